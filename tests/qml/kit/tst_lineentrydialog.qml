import QtQuick
import QtQuick.Layouts
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

Item {
    id: scene
    width: 1000
    height: 900

    TestCase {
        name: "LineEntryDialog"
        when: windowShown

        Component {
            id: entryComponent
            LineEntryDialog {
                property var log: []
                title: "Teklif kalemini düzenle"
                onSubmitRequested: log.push("submit")
                onCancelled: log.push("cancelled")
                onRetryRequested: log.push("retry")
                onClosed: log.push("closed")

                FormField { objectName: "productField"; placeholderText: "Ürün"; Layout.fillWidth: true }
                FormField { objectName: "quantityField"; placeholderText: "Miktar"; Layout.fillWidth: true }
            }
        }
        // Thirty rows of 50 pixels, 6 apart: row i starts at i * 56.
        Component {
            id: tallComponent
            LineEntryDialog {
                property alias spacer: spacerItem
                Rectangle {
                    id: spacerItem
                    objectName: "spacer"
                    visible: false
                    implicitHeight: 600
                    Layout.fillWidth: true
                }
                Repeater {
                    model: 30
                    delegate: FormField {
                        required property int index
                        objectName: "row" + index
                        implicitHeight: 50
                        placeholderText: "Alan " + index
                        Layout.fillWidth: true
                    }
                }
            }
        }
        Component {
            id: sizedComponent
            LineEntryDialog {
                property alias formHeight: block.implicitHeight
                Item { id: block; implicitHeight: 10; Layout.fillWidth: true }
            }
        }

        function init() {
            resizeWindow(1000, 900)
        }
        function resizeWindow(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function make(component, properties) {
            const dialog = createTemporaryObject(component, scene, properties || {})
            verify(dialog !== null)
            return dialog
        }
        function openDialog(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        function nextTurn() {
            let passed = false
            Qt.callLater(function() { passed = true })
            tryVerify(function() { return passed })
        }
        function nested(dialog, suffix) {
            const name = dialog.prefix + suffix
            for (let i = 0; i < dialog.contentItem.data.length; ++i) {
                if (dialog.contentItem.data[i].objectName === name)
                    return dialog.contentItem.data[i]
            }
            return null
        }
        function part(dialog, suffix) {
            const name = dialog.prefix + suffix
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }
        function scrollArea(dialog) {
            return findChild(dialog.contentItem, dialog.prefix + "Scroll")
        }
        function form(dialog) {
            return findChild(dialog.contentItem, "entryForm")
        }
        function topInForm(dialog, item) {
            return item.mapToItem(form(dialog), 0, 0).y
        }

        // The four flags and what the dialog makes of them.
        function test_stateTable_data() {
            return [
                { tag: "busy", flags: { busy: true }, form: false, submit: false,
                  cancel: false, cancelText: "Vazgeç", escape: "nothing" },
                { tag: "busy and pending", flags: { busy: true, pending: true }, form: false, submit: false,
                  cancel: false, cancelText: "Ekrandan çık", escape: "nothing" },
                { tag: "busy and dirty", flags: { busy: true, dirty: true }, form: false, submit: false,
                  cancel: false, cancelText: "Vazgeç", escape: "nothing" },
                { tag: "pending", flags: { pending: true }, form: false, submit: false,
                  cancel: true, cancelText: "Ekrandan çık", escape: "leave" },
                { tag: "pending and dirty", flags: { pending: true, dirty: true }, form: false, submit: false,
                  cancel: true, cancelText: "Ekrandan çık", escape: "leave" },
                { tag: "dirty", flags: { dirty: true }, form: true, submit: true,
                  cancel: true, cancelText: "Vazgeç", escape: "discard" },
                { tag: "dirty, not valid", flags: { dirty: true, valid: false }, form: true, submit: false,
                  cancel: true, cancelText: "Vazgeç", escape: "discard" },
                { tag: "none", flags: {}, form: true, submit: true,
                  cancel: true, cancelText: "Vazgeç", escape: "cancelled" },
                { tag: "none, not valid", flags: { valid: false }, form: true, submit: false,
                  cancel: true, cancelText: "Vazgeç", escape: "cancelled" },
            ]
        }
        function test_stateTable(data) {
            const dialog = make(entryComponent, data.flags)
            openDialog(dialog)
            compare(form(dialog).enabled, data.form)
            compare(findChild(dialog.contentItem, "productField").enabled, data.form)
            const submit = part(dialog, "Add")
            compare(submit.enabled, data.submit)
            compare(submit.primary, true)
            const cancel = part(dialog, "Cancel")
            compare(cancel.enabled, data.cancel)
            compare(cancel.text, data.cancelText)
            compare(part(dialog, "Retry").visible, false)

            keyClick(Qt.Key_Escape)
            nextTurn()
            const discard = nested(dialog, "Discard")
            const leave = nested(dialog, "Pending")
            if (data.escape === "cancelled") {
                compare(dialog.log, ["cancelled", "closed"])
                compare(dialog.visible, false)
                return
            }
            compare(dialog.visible, true)
            compare(dialog.log, [])
            compare(discard.visible, data.escape === "discard")
            compare(leave.visible, data.escape === "leave")
        }

        function test_escapeFromTheFooter() {
            const dialog = make(entryComponent)
            openDialog(dialog)
            part(dialog, "Cancel").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Escape)
            compare(dialog.log, ["cancelled", "closed"])
        }

        function test_escapeFromAField() {
            const dialog = make(entryComponent, { dirty: true })
            openDialog(dialog)
            const field = findChild(dialog.contentItem, "quantityField")
            field.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryCompare(nested(dialog, "Discard"), "opened", true)
        }

        function test_cancelButton() {
            const dialog = make(entryComponent)
            openDialog(dialog)
            Clicks.at(this, part(dialog, "Cancel"))
            compare(dialog.log, ["cancelled", "closed"])
        }

        function test_submitOnlyAsks() {
            const dialog = make(entryComponent, { submitText: "Sayımı kaydet", submitIcon: "save" })
            openDialog(dialog)
            const submit = part(dialog, "Add")
            compare(submit.text, "Sayımı kaydet")
            compare(submit.iconName, "save")
            Clicks.at(this, submit)
            Clicks.at(this, submit)
            compare(dialog.log, ["submit", "submit"])
            compare(dialog.visible, true)
        }

        function test_retry_data() {
            return [
                { tag: "pending with retry", flags: { pending: true, retryAvailable: true }, shown: true, enabled: true },
                { tag: "pending without retry", flags: { pending: true }, shown: false },
                { tag: "retry without pending", flags: { retryAvailable: true }, shown: false },
                { tag: "busy, pending with retry", flags: { busy: true, pending: true, retryAvailable: true },
                  shown: true, enabled: false },
                { tag: "busy with retry", flags: { busy: true, retryAvailable: true }, shown: false },
            ]
        }
        function test_retry(data) {
            const dialog = make(entryComponent, data.flags)
            openDialog(dialog)
            const retry = part(dialog, "Retry")
            compare(retry.visible, data.shown)
            if (!data.shown)
                return
            compare(retry.text, "Aynı kaydı kontrol et / tekrar dene")
            compare(retry.enabled, data.enabled)
            compare(retry.width, dialog.contentItem.width)
            Clicks.at(this, retry)
            compare(dialog.log, data.enabled ? ["retry"] : [])
        }

        function test_lines() {
            const dialog = make(entryComponent, { context: "<b>TKL-1</b> · Müşteri" })
            openDialog(dialog)
            const context = findChild(dialog.contentItem, "entryContextLine")
            compare(context.visible, true)
            compare(context.text, "<b>TKL-1</b> · Müşteri")
            compare(context.textFormat, Text.PlainText)
            compare(context.font.bold, true)
            const hint = findChild(dialog.contentItem, "entryHintLine")
            compare(hint.text, "Bilgileri girip listeye ekleyin. Belgenin tamamını kontrol adımında kaydedebilirsiniz.")
            compare(hint.font.pixelSize, 12)
            dialog.context = ""
            dialog.hint = ""
            compare(context.visible, false)
            compare(hint.visible, false)
            compare(dialog.header.text, "Teklif kalemini düzenle")
            compare(dialog.header.textFormat, Text.PlainText)
        }

        function test_errorBanner() {
            const dialog = make(entryComponent)
            openDialog(dialog)
            const banner = findChild(dialog.contentItem, "entryErrorBanner")
            compare(banner.visible, false)
            dialog.errorText = "Miktar sıfırdan büyük olmalı."
            compare(banner.visible, true)
            compare(banner.severity, "error")
            compare(banner.heading, "İşlem tamamlanamadı")
            compare(findChild(banner, "feedbackText").text, "Miktar sıfırdan büyük olmalı.")
            dialog.errorTitle = "Kalem eklenemedi"
            compare(banner.heading, "Kalem eklenemedi")
            compare(banner.width, dialog.contentItem.width)

            // A held write's sentence is not a failure: its outcome is not known.
            dialog.pending = true
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            dialog.pending = false
            compare(banner.heading, "Kalem eklenemedi")
        }

        function test_leaveDialog() {
            const dialog = make(entryComponent, { pending: true, dirty: true })
            openDialog(dialog)
            const leave = nested(dialog, "Pending")
            compare(leave.title, "Sonucu beklenen işlem")
            // The card under "KONTROL EDİN" names the held operation.
            compare(leave.heading, dialog.title)
            verify(leave.heading !== "")
            compare(leave.confirmText, "Ekrandan çık")
            compare(leave.notice, "İstek gönderilmiş olabilir. Ekrandan çıkmak kaydı iptal etmez. Aynı işlem ve bilgiler korunur; sonucu ana ekrandan kontrol edebilirsiniz.")

            // Escape rejects the leave dialog and nothing else.
            Clicks.at(this, part(dialog, "Cancel"))
            tryCompare(leave, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(leave, "visible", false)
            nextTurn()
            compare(leave.visible, false)
            compare(dialog.visible, true)
            compare(dialog.log, [])

            // "Geri dön" leaves it open too; accepting closes without `cancelled`.
            Clicks.at(this, part(dialog, "Cancel"))
            tryCompare(leave, "opened", true)
            Clicks.at(this, findChild(leave.footer, "reviewBackButton"))
            tryCompare(leave, "visible", false)
            compare(dialog.visible, true)
            Clicks.at(this, part(dialog, "Cancel"))
            tryCompare(leave, "opened", true)
            Clicks.at(this, findChild(leave.footer, "confirmReviewButton"))
            tryCompare(dialog, "visible", false)
            nextTurn()
            compare(dialog.log, ["closed"])
        }

        function test_discardDialog() {
            const dialog = make(entryComponent, { dirty: true })
            openDialog(dialog)
            const discard = nested(dialog, "Discard")
            compare(discard.subject, "Bu kalemde")

            Clicks.at(this, part(dialog, "Cancel"))
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardBackButton"))
            tryCompare(discard, "visible", false)
            nextTurn()
            compare(dialog.visible, true)
            compare(dialog.log, [])

            Clicks.at(this, part(dialog, "Cancel"))
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            // `cancelled` and the close follow on the next pass of the loop.
            compare(dialog.log, [])
            compare(dialog.visible, true)
            tryCompare(dialog.log, "length", 2)
            compare(dialog.log, ["cancelled", "closed"])
        }

        function test_closeByThePage_data() {
            return [
                { tag: "leave dialog open", flags: { pending: true }, nested: "Pending" },
                { tag: "discard dialog open", flags: { dirty: true }, nested: "Discard" },
            ]
        }
        function test_closeByThePage(data) {
            const dialog = make(entryComponent, data.flags)
            openDialog(dialog)
            Clicks.at(this, part(dialog, "Cancel"))
            const inner = nested(dialog, data.nested)
            tryCompare(inner, "opened", true)
            dialog.close()
            compare(inner.visible, false)
            compare(dialog.visible, false)
            nextTurn()
            nextTurn()
            compare(dialog.log, ["closed"])
            compare(nested(dialog, "Pending").visible, false)
            compare(nested(dialog, "Discard").visible, false)
        }

        function test_closeByThePageAfterDiscardIsNoCancel() {
            const dialog = make(entryComponent, { dirty: true })
            openDialog(dialog)
            Clicks.at(this, part(dialog, "Cancel"))
            const discard = nested(dialog, "Discard")
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            dialog.close()
            nextTurn()
            nextTurn()
            compare(dialog.log, ["closed"])
        }

        function test_objectNames_data() {
            return [
                { tag: "default prefix", props: {}, prefix: "lineEntry", submit: "lineEntryAdd" },
                { tag: "page prefix", props: { prefix: "countLineEditor" }, prefix: "countLineEditor",
                  submit: "countLineEditorAdd" },
                { tag: "own submit name", props: { prefix: "countLineEditor", submitObjectName: "saveCountLineButton" },
                  prefix: "countLineEditor", submit: "saveCountLineButton" },
            ]
        }
        function test_objectNames(data) {
            const dialog = make(entryComponent, data.props)
            compare(dialog.prefix, data.prefix)
            compare(dialog.objectName, data.prefix + "Dialog")
            compare(dialog.submitObjectName, data.submit)
            verify(findChild(dialog.footer, data.submit) !== null)
            verify(findChild(dialog.footer, data.prefix + "Cancel") !== null)
            verify(findChild(dialog.contentItem, data.prefix + "Retry") !== null)
            verify(findChild(dialog.contentItem, data.prefix + "Scroll") !== null)
            verify(nested(dialog, "Discard") !== null)
            verify(nested(dialog, "Pending") !== null)
        }

        function test_sizes_data() {
            return [
                { tag: "small form, tall window", windowHeight: 2000, form: 10, height: 300 },
                { tag: "1500 px form, 2000 px window", windowHeight: 2000, form: 1500, height: 720 },
                { tag: "1500 px form, 900 px window", windowHeight: 900, form: 1500, height: 720 },
                { tag: "1500 px form, 700 px window", windowHeight: 700, form: 1500, height: 676 },
                { tag: "small form, tiny window", windowHeight: 250, form: 10, height: 226 },
            ]
        }
        function test_sizes(data) {
            resizeWindow(1000, data.windowHeight)
            const dialog = make(sizedComponent, { formHeight: data.form })
            openDialog(dialog)
            if (data.form < 100)
                verify(dialog.implicitHeight < 300)
            else
                verify(dialog.implicitHeight > 1500)
            tryCompare(dialog, "height", data.height)
            compare(dialog.width, 760)
            const area = scrollArea(dialog)
            compare(area.contentHeight, data.form)
            if (data.height < dialog.implicitHeight)
                verify(area.height < area.contentHeight)
        }

        // Resizing the window between its least and a wide size, with the
        // dialog closed, open, and asking its discard question, sizes every
        // dialog once per change: none of them is asked for its size again
        // while it is being set.
        function test_resizeRaisesNoBindingLoop() {
            failOnWarning(/Binding loop/)
            const dialog = make(entryComponent, { dirty: true })
            const discard = nested(dialog, "Discard")
            const steps = [() => {}, () => openDialog(dialog), () => {
                dialog.requestCancel()
                tryCompare(discard, "opened", true)
            }]
            for (const step of steps) {
                step()
                for (const size of [[360, 480], [1280, 820], [800, 600], [360, 480], [1000, 900]]) {
                    resizeWindow(size[0], size[1])
                    wait(0)
                    verify(discard.width <= Math.min(480, size[0] - 24))
                }
            }
            compare(discard.opened, true)
            verify(discard.height <= 300)
        }

        function test_width_data() {
            return [
                { tag: "wide window", windowWidth: 1000, width: 760 },
                { tag: "784 px window", windowWidth: 784, width: 760 },
                { tag: "narrow window", windowWidth: 500, width: 476 },
            ]
        }
        function test_width(data) {
            resizeWindow(data.windowWidth, 900)
            const dialog = make(entryComponent)
            openDialog(dialog)
            tryCompare(dialog, "width", data.width)
            compare(dialog.x, (data.windowWidth - data.width) / 2)
            compare(findChild(dialog.contentItem, "productField").width, form(dialog).width)
        }

        // Each opening starts at the top, on the form's first field, also
        // when another field had the focus at the last closing.
        function test_openingScrollsToTopAndFocusesTheFirstField() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const first = findChild(dialog.contentItem, "row0")
            compare(first.activeFocus, true)
            const area = scrollArea(dialog)
            findChild(dialog.contentItem, "row12").forceActiveFocus()
            area.contentY = 300
            dialog.close()
            openDialog(dialog)
            compare(area.contentY, 0)
            compare(first.activeFocus, true)
        }

        // Rows are 50 px high and 56 px apart; the margin is 12 px.
        function test_scrollToField_data() {
            return [
                { tag: "5 px above the visible part", row: 10, from: "rowTop+5", to: "top-12" },
                { tag: "first row above", row: 0, from: "20", to: "0" },
                { tag: "below the visible part", row: 20, from: "0", to: "bottom-height+12" },
                { tag: "last row stops at the end", row: 29, from: "0", to: "end" },
                { tag: "already visible", row: 2, from: "0", to: "0" },
                { tag: "first row past the bottom edge", row: -1, from: "0", to: "bottom-height+12" },
            ]
        }
        function test_scrollToField(data) {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const area = scrollArea(dialog)
            const visibleHeight = area.height
            verify(visibleHeight > 100)
            // The first row whose bottom edge lies past the visible part.
            const rowIndex = data.row >= 0 ? data.row : Math.floor((visibleHeight - 50) / 56) + 1
            const row = findChild(dialog.contentItem, "row" + rowIndex)
            tryCompare(row, "y", rowIndex * 56)
            const top = topInForm(dialog, row)
            compare(top, rowIndex * 56)
            const bottom = top + 50
            area.contentY = data.from === "rowTop+5" ? top + 5 : Number(data.from)
            dialog.scrollToField(row)
            let expected = 0
            if (data.to === "top-12")
                expected = top - 12
            else if (data.to === "bottom-height+12")
                expected = bottom - visibleHeight + 12
            else if (data.to === "end")
                expected = area.contentHeight - visibleHeight
            else
                expected = Number(data.to)
            compare(area.contentY, expected)
            if (data.to === "end")
                verify(bottom - visibleHeight + 12 > expected)
        }

        function test_scrollToNothing() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const area = scrollArea(dialog)
            area.contentY = 40
            dialog.scrollToField(null)
            compare(area.contentY, 40)
        }

        function test_scrollToAFreshlyShownItem() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const area = scrollArea(dialog)
            const row = findChild(dialog.contentItem, "row3")
            // The spacer pushes the row down; its new place is laid out first.
            dialog.spacer.visible = true
            dialog.scrollToField(row)
            compare(topInForm(dialog, row), 600 + 6 + 3 * 56)
            compare(area.contentY, 600 + 6 + 3 * 56 + 50 - area.height + 12)
        }

        function test_revealCoalesces() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const area = scrollArea(dialog)
            const far = findChild(dialog.contentItem, "row25")
            const near = findChild(dialog.contentItem, "row1")
            dialog.revealField(far)
            compare(dialog.revealTarget, far)
            dialog.revealField(near)
            compare(dialog.revealTarget, near)
            compare(area.contentY, 0)
            tryCompare(dialog, "revealTarget", null)
            // Only the last target was revealed, and it was already in view.
            compare(area.contentY, 0)

            dialog.revealField(far)
            compare(area.contentY, 0)
            tryCompare(dialog, "revealTarget", null)
            compare(area.contentY, topInForm(dialog, far) + 50 - area.height + 12)
        }

        function test_revealWhileClosed() {
            const dialog = make(tallComponent)
            const area = scrollArea(dialog)
            dialog.revealField(findChild(dialog.contentItem, "row25"))
            tryCompare(dialog, "revealTarget", null)
            compare(area.contentY, 0)
        }

        function test_closingDropsTheReveal() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            dialog.revealField(findChild(dialog.contentItem, "row25"))
            dialog.close()
            compare(dialog.revealTarget, null)
            openDialog(dialog)
            nextTurn()
            compare(scrollArea(dialog).contentY, 0)
        }

        function test_revealActiveField() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const area = scrollArea(dialog)
            const field = findChild(dialog.contentItem, "row20")
            field.forceActiveFocus()
            dialog.revealActiveField()
            compare(dialog.revealTarget, field)
            tryCompare(dialog, "revealTarget", null)
            compare(area.contentY, topInForm(dialog, field) + 50 - area.height + 12)

            // Focus outside the form reveals nothing.
            area.contentY = 0
            part(dialog, "Cancel").forceActiveFocus()
            dialog.revealActiveField()
            compare(dialog.revealTarget, null)
        }

        function test_revealActiveFieldOnlyWhileOpen() {
            const dialog = make(tallComponent)
            findChild(dialog.contentItem, "row20").forceActiveFocus()
            dialog.revealActiveField()
            compare(dialog.revealTarget, null)
        }

        function test_focusedFieldStaysInViewWhenTheWindowShrinks() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const area = scrollArea(dialog)
            const field = findChild(dialog.contentItem, "row8")
            field.forceActiveFocus()
            const bottom = topInForm(dialog, field) + 50
            verify(bottom < area.contentY + area.height)
            resizeWindow(1000, 400)
            tryVerify(function() { return area.height < bottom })
            tryVerify(function() { return bottom <= area.contentY + area.height })
            tryCompare(dialog, "revealTarget", null)
            compare(area.contentY, bottom - area.height + 12)
        }

        function test_focusedFieldStaysInViewWhenTheFormGrows() {
            const dialog = make(tallComponent)
            openDialog(dialog)
            const area = scrollArea(dialog)
            const field = findChild(dialog.contentItem, "row1")
            field.forceActiveFocus()
            dialog.spacer.visible = true
            tryVerify(function() { return area.contentY > 0 })
            tryCompare(dialog, "revealTarget", null)
            const bottom = topInForm(dialog, field) + 50
            compare(area.contentY, bottom - area.height + 12)
        }
    }
}
