import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

Item {
    id: scene
    width: 1000
    height: 800

    TestCase {
        name: "WizardSteps"
        when: windowShown

        Component {
            id: wizardComponent
            WizardSteps {
                property var log: []
                width: 800
                onCancelRequested: log.push("cancel")
                onLeaveRequested: log.push("leave")
            }
        }
        Component {
            id: hostedComponent
            Item {
                property alias wizard: hostedWizard
                property alias host: slot
                width: 800
                height: 200
                WizardSteps {
                    id: hostedWizard
                    width: 800
                    actionHost: slot
                    cancelAvailable: true
                }
                Row {
                    y: 100
                    spacing: 6
                    Item { id: slot; width: 96; height: 44 }
                    ActionButton { text: "Kaydet" }
                }
            }
        }

        function make(properties) {
            const wizard = createTemporaryObject(wizardComponent, scene, properties || {})
            verify(wizard !== null)
            return wizard
        }
        function named(root, name) {
            const found = []
            const visit = function(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === name)
                        found.push(child)
                    visit(child)
                }
            }
            visit(root)
            return found
        }
        // A question of the wizard; null until it was first asked.
        function dialogOf(wizard, name) {
            return findChild(wizard, name)
        }
        function shown(dialog) {
            return dialog !== null && dialog.visible
        }
        function nextTurn() {
            let passed = false
            Qt.callLater(function() { passed = true })
            tryVerify(function() { return passed })
        }
        function pressCancel(wizard) {
            const button = findChild(wizard, wizard.cancelObjectName)
            verify(button !== null)
            Clicks.at(this, button)
        }

        function test_height_data() {
            return [
                { tag: "nothing shown", progress: false, cancel: false, empty: true },
                { tag: "button only", progress: false, cancel: true, empty: false },
                { tag: "progress only", progress: true, cancel: false, empty: false },
                { tag: "both", progress: true, cancel: true, empty: false },
            ]
        }
        function test_height(data) {
            const wizard = make({ showProgress: data.progress, cancelAvailable: data.cancel })
            const content = findChild(wizard, "wizardContent")
            if (data.empty) {
                compare(wizard.implicitHeight, 0)
                compare(wizard.height, 0)
            } else {
                tryCompare(wizard, "implicitHeight", content.implicitHeight + 8)
                verify(wizard.implicitHeight >= 44 + 8 || data.progress)
            }
            compare(content.x, 4)
            compare(content.y, 4)
            compare(content.width, 800 - 8)
            verify(Qt.colorEqual(wizard.color, Theme.paper))
            compare(findChild(wizard, "wizardSegments").visible, data.progress)
            compare(findChild(wizard, "wizardCurrentStep").visible, data.progress)
        }

        function test_actionHost() {
            const holder = createTemporaryObject(hostedComponent, scene)
            const wizard = holder.wizard
            compare(wizard.implicitHeight, 0)
            compare(wizard.height, 0)
            const button = findChild(holder.host, "wizardCancelButton")
            verify(button !== null)
            compare(button.visible, true)
            const content = findChild(holder.host, "wizardContent")
            compare(content.parent, holder.host)
            compare(content.x, 0)
            compare(content.y, 0)
            compare(content.width, 96)
            // The moved content follows the component's own visibility.
            wizard.visible = false
            compare(content.visible, false)
            compare(button.visible, false)
            wizard.visible = true
            compare(button.visible, true)
            // Without the host the content comes back.
            wizard.actionHost = null
            compare(content.parent, wizard)
            compare(content.x, 4)
            tryCompare(wizard, "implicitHeight", content.implicitHeight + 8)
        }

        function test_buttonInTheHostCancels() {
            const holder = createTemporaryObject(hostedComponent, scene)
            const spy = []
            holder.wizard.cancelRequested.connect(function() { spy.push("cancel") })
            Clicks.at(this, findChild(holder.host, "wizardCancelButton"))
            compare(spy, ["cancel"])
        }

        function test_guard_data() {
            return [
                { tag: "neither flag cancels at once", busy: false, dirty: false, dialog: "", result: ["cancel"] },
                { tag: "dirty asks to discard", busy: false, dirty: true, dialog: "Confirm", result: ["cancel"] },
                { tag: "busy asks to leave", busy: true, dirty: false, dialog: "Pending", result: ["leave"] },
                { tag: "busy wins over dirty", busy: true, dirty: true, dialog: "Pending", result: ["leave"] },
            ]
        }
        function test_guard(data) {
            const wizard = make({ cancelAvailable: true, cancelBusy: data.busy, cancelDirty: data.dirty })
            pressCancel(wizard)
            const discard = dialogOf(wizard, "wizardCancelButtonConfirm")
            const leave = dialogOf(wizard, "wizardCancelButtonPending")
            if (data.dialog === "") {
                compare(wizard.log, data.result)
                compare(shown(discard), false)
                compare(shown(leave), false)
                return
            }
            const open = data.dialog === "Confirm" ? discard : leave
            const other = data.dialog === "Confirm" ? leave : discard
            verify(open !== null)
            tryCompare(open, "opened", true)
            compare(shown(other), false)
            compare(wizard.log, [])
            if (open === leave)
                Clicks.at(this, findChild(leave.footer, "confirmReviewButton"))
            else
                Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            // Either answer reaches the page on a later turn of the event loop.
            compare(wizard.log, [])
            tryCompare(wizard.log, "length", 1)
            compare(wizard.log, data.result)
            nextTurn()
            compare(wizard.log, data.result)
        }

        function test_guardBackOut_data() {
            return [
                { tag: "leave dialog, back", busy: true, name: "wizardCancelButtonPending", how: "reviewBackButton" },
                { tag: "leave dialog, escape", busy: true, name: "wizardCancelButtonPending", how: "escape" },
                { tag: "discard dialog, back", busy: false, name: "wizardCancelButtonConfirm", how: "discardBackButton" },
            ]
        }
        function test_guardBackOut(data) {
            const wizard = make({ cancelAvailable: true, cancelBusy: data.busy, cancelDirty: true })
            pressCancel(wizard)
            const dialog = dialogOf(wizard, data.name)
            tryCompare(dialog, "opened", true)
            if (data.how === "escape")
                keyClick(Qt.Key_Escape)
            else
                Clicks.at(this, findChild(dialog.footer, data.how))
            tryCompare(dialog, "visible", false)
            nextTurn()
            nextTurn()
            compare(wizard.log, [])
        }

        function test_openDialogOutlivesFlagChanges() {
            const wizard = make({ cancelAvailable: true, cancelDirty: true })
            pressCancel(wizard)
            const discard = dialogOf(wizard, "wizardCancelButtonConfirm")
            tryCompare(discard, "opened", true)
            wizard.cancelBusy = true
            wizard.cancelDirty = false
            compare(discard.visible, true)
            Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            tryCompare(wizard.log, "length", 1)
            compare(wizard.log, ["cancel"])
        }

        function test_dialogTexts() {
            const wizard = make({ cancelAvailable: true, cancelObjectName: "stockMovementPageCancelWizard" })
            const button = findChild(wizard, "stockMovementPageCancelWizard")
            compare(button.text, "Vazgeç")
            compare(button.Accessible.name, "İşlemden vazgeç")
            compare(button.primary, false)
            compare(button.destructive, false)
            wizard.cancelBusy = true
            pressCancel(wizard)
            const leave = dialogOf(wizard, "stockMovementPageCancelWizardPending")
            tryCompare(leave, "opened", true)
            compare(leave.title, "İşlem sürerken ekrandan çık")
            compare(leave.confirmText, "Ekrandan çık")
            compare(leave.confirmObjectName, "confirmReviewButton")
            compare(leave.notice, "İstek gönderilmiş olabilir. Ekrandan çıkmak sunucudaki kaydı, stok hareketini veya cihaz işlemini iptal etmez. Taslak ve aynı işlem anahtarı korunur; geri dönerek sonucu kontrol edebilirsiniz.")
            // A question, not a review: the person reads its title, the
            // notice and the two buttons; no heading, badge, icon or facts.
            const card = findChild(leave.contentItem, "reviewCard")
            verify(card !== null)
            const shown = function(name) {
                const item = findChild(card, name)
                return item !== null && item.visible
            }
            for (const name of ["outcomeBadge", "outcomeTitle", "outcomeSubtitle", "outcomeIconTile",
                                "outcomeAmountBlock", "outcomeFacts", "outcomeTotals", "outcomeNoteTitle"])
                verify(!shown(name), name + " is shown")
            verify(shown("outcomeNoteText"))
            compare(findChild(card, "outcomeNoteText").text, leave.notice)
            compare(findChild(leave.footer, "reviewBackButton").text, "Geri dön")
            compare(findChild(leave.footer, "confirmReviewButton").text, "Ekrandan çık")
            keyClick(Qt.Key_Escape)
            tryCompare(leave, "visible", false)
            wizard.cancelBusy = false
            wizard.cancelDirty = true
            pressCancel(wizard)
            const discard = dialogOf(wizard, "stockMovementPageCancelWizardConfirm")
            tryCompare(discard, "opened", true)
            compare(discard.subject, "Bu işlemde")
        }

        // Neither question is built before it is asked, and no step segment
        // while the progress is hidden.
        function test_builtWhenNeeded() {
            const wizard = make({ cancelAvailable: true, cancelDirty: true })
            compare(dialogOf(wizard, "wizardCancelButtonConfirm"), null)
            compare(dialogOf(wizard, "wizardCancelButtonPending"), null)
            compare(named(wizard, "wizardSegmentCaption").length, 0)
            pressCancel(wizard)
            tryCompare(dialogOf(wizard, "wizardCancelButtonConfirm"), "opened", true)
            compare(dialogOf(wizard, "wizardCancelButtonPending"), null)
            wizard.showProgress = true
            compare(named(wizard, "wizardSegmentCaption").length, 4)
        }

        function test_cancelHiddenWhenNotAvailable() {
            const wizard = make({ cancelAvailable: false, showProgress: true })
            compare(findChild(wizard, "wizardCancelButton").visible, false)
        }

        function test_stepTexts() {
            const wizard = make({ showProgress: true, currentStep: 1 })
            const line = findChild(wizard, "wizardCurrentStep")
            compare(line.text, "Adım 2 / 4 · Bilgiler")
            compare(line.Accessible.name, "Adım 2 / 4 · Bilgiler")
            compare(line.textFormat, Text.PlainText)
            compare(line.font.bold, true)
            compare(line.font.pixelSize, 13)
            const captions = named(wizard, "wizardSegmentCaption").map(function(c) { return c.text })
            compare(captions, ["✓ Seçim", "2. Bilgiler", "3. Kontrol", "4. Tamamlandı"])
            const bars = named(wizard, "wizardSegmentBar")
            const accents = bars.map(function(bar) { return Qt.colorEqual(bar.color, Theme.accent) })
            compare(accents, [true, true, false, false])
            verify(Qt.colorEqual(bars[2].color, Theme.line))
            compare(bars[0].height, 3)
            const captionColours = named(wizard, "wizardSegmentCaption").map(function(c) {
                return Qt.colorEqual(c.color, Theme.accent) ? "accent" : Qt.colorEqual(c.color, Theme.muted) ? "muted" : "?"
            })
            compare(captionColours, ["muted", "accent", "muted", "muted"])
            // The columns share the row's width.
            compare(bars[0].width, (792 - 3 * 4) / 4)
            tryCompare(bars[3].parent, "x", 3 * ((792 - 3 * 4) / 4 + 4))
        }

        function test_outOfRange_data() {
            return [
                { tag: "beyond the last", step: 4, line: "Adım 5 / 4 · ", accents: [true, true, true, true] },
                { tag: "far beyond", step: 9, line: "Adım 10 / 4 · ", accents: [true, true, true, true] },
                { tag: "last", step: 3, line: "Adım 4 / 4 · Tamamlandı", accents: [true, true, true, true] },
                { tag: "before the first", step: -1, line: "Adım 0 / 4 · ", accents: [false, false, false, false] },
            ]
        }
        function test_outOfRange(data) {
            const wizard = make({ showProgress: true, currentStep: data.step })
            compare(findChild(wizard, "wizardCurrentStep").text, data.line)
            const accents = named(wizard, "wizardSegmentBar").map(function(bar) {
                return Qt.colorEqual(bar.color, Theme.accent)
            })
            compare(accents, data.accents)
        }

        function test_captionsFromWidth_data() {
            return [
                { tag: "679 px", width: 679, captions: false },
                { tag: "680 px", width: 680, captions: true },
            ]
        }
        function test_captionsFromWidth(data) {
            const wizard = make({ showProgress: true, width: data.width })
            const captions = named(wizard, "wizardSegmentCaption")
            compare(captions.length, 4)
            for (let i = 0; i < captions.length; ++i)
                compare(captions[i].visible, data.captions)
            const bars = named(wizard, "wizardSegmentBar")
            for (let j = 0; j < bars.length; ++j)
                compare(bars[j].visible, true)
            const content = findChild(wizard, "wizardContent")
            tryCompare(wizard, "implicitHeight", content.implicitHeight + 8)
        }

        function test_ownSteps() {
            const wizard = make({ showProgress: true, steps: ["Dosya / işlem", "Satır kontrolü", "Tamamlandı"],
                                  currentStep: 2 })
            compare(findChild(wizard, "wizardCurrentStep").text, "Adım 3 / 3 · Tamamlandı")
            compare(named(wizard, "wizardSegmentCaption").map(function(c) { return c.text }),
                    ["✓ Dosya / işlem", "✓ Satır kontrolü", "3. Tamamlandı"])
        }
    }
}
