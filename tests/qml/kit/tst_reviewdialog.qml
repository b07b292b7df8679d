import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

Item {
    id: scene
    width: 900
    height: 900

    TestCase {
        name: "ReviewDialog"
        when: windowShown

        Component {
            id: dialogComponent
            ReviewDialog { title: "Stok girişini kontrol et" }
        }
        Component {
            id: spyComponent
            SignalSpy {}
        }

        function init() {
            resizeWindow(900, 900)
        }
        // The window follows the scene's size once its resize has been handled.
        function resizeWindow(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function make(properties) {
            const dialog = createTemporaryObject(dialogComponent, scene, properties || {})
            verify(dialog !== null)
            return dialog
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function openDialog(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        function card(dialog) {
            return findChild(dialog.contentItem, "reviewCard")
        }
        function scroll(dialog) {
            return findChild(dialog.contentItem, "reviewScroll")
        }
        function manyFacts(count) {
            const facts = []
            for (let i = 0; i < count; ++i)
                facts.push({ label: "Bakiye " + i, value: i + ".00" })
            return facts
        }
        // Lets one full turn of the event loop pass, so that anything
        // scheduled with Qt.callLater before this call has run.
        function nextTurn() {
            let passed = false
            Qt.callLater(function() { passed = true })
            tryVerify(function() { return passed })
        }

        function test_cardDefaults() {
            const dialog = make({ notice: "Stok hareketi oluşturur." })
            openDialog(dialog)
            const inner = card(dialog)
            compare(inner.badge, "KONTROL EDİN")
            compare(inner.title, "")
            compare(inner.subtitle, "")
            compare(inner.totals.length, 0)
            compare(inner.iconName, "inventory")
            compare(inner.severity, "info")
            compare(inner.amountLabel, "GENEL TOPLAM")
            compare(findChild(inner, "outcomeBadge").visible, true)
            compare(findChild(inner, "outcomeNote").visible, true)
            compare(findChild(inner, "outcomeNoteTitle").text, "BİLGİ")
            compare(findChild(inner, "outcomeNoteText").text, "Stok hareketi oluşturur.")
            compare(findChild(inner, "outcomeFacts").visible, false)
            compare(findChild(inner, "outcomeAmountBlock").visible, false)
            compare(dialog.confirmText, "Kaydet")
            compare(dialog.confirmEnabled, true)
            compare(dialog.contentDesiredHeight, 420)
        }

        function test_amountAndCurrency_data() {
            return [
                { tag: "default currency", props: { amount: "1250.00" }, currency: "TRY" },
                { tag: "given currency", props: { amount: "1250.00", currency: "USD" }, currency: "USD" },
            ]
        }
        function test_amountAndCurrency(data) {
            const dialog = make(data.props)
            openDialog(dialog)
            const inner = card(dialog)
            compare(findChild(inner, "outcomeAmount").text, "1250.00")
            compare(findChild(inner, "outcomeCurrency").text, data.currency)
            compare(findChild(inner, "outcomeCurrency").visible, true)
        }

        function test_aliases() {
            const dialog = make({ heading: "Pamuk iplik", facts: [{ label: "Depo", value: "MERKEZ" }],
                                  amountLabel: "İŞLENEN MİKTAR", iconName: "stock-in", severity: "warning" })
            const inner = card(dialog)
            compare(inner.title, "Pamuk iplik")
            compare(findChild(inner, "outcomeFactValue").text, "MERKEZ")
            compare(inner.amountLabel, "İŞLENEN MİKTAR")
            compare(inner.iconName, "stock-in")
            verify(Qt.colorEqual(inner.tone, Theme.warning))
        }

        function test_titleIsPlain() {
            const dialog = make({ title: "<b>Başlık</b>" })
            openDialog(dialog)
            compare(dialog.header.text, "<b>Başlık</b>")
            compare(dialog.header.textFormat, Text.PlainText)
        }

        function test_closing_data() {
            return [
                { tag: "confirm accepts", action: "confirm", accepted: 1, rejected: 0 },
                { tag: "back rejects", action: "back", accepted: 0, rejected: 1 },
                { tag: "escape rejects", action: "escape", accepted: 0, rejected: 1 },
                { tag: "escape rejects with confirm disabled", action: "escape", disabled: true,
                  accepted: 0, rejected: 1 },
                { tag: "back rejects with confirm disabled", action: "back", disabled: true,
                  accepted: 0, rejected: 1 },
                { tag: "caller close gives neither", action: "close", accepted: 0, rejected: 0 },
            ]
        }
        function test_closing(data) {
            const dialog = make({ confirmEnabled: !data.disabled })
            const accepted = spy(dialog, "accepted")
            const rejected = spy(dialog, "rejected")
            openDialog(dialog)
            if (data.action === "confirm")
                Clicks.at(this, findChild(dialog.footer, "confirmReviewButton"))
            else if (data.action === "back")
                Clicks.at(this, findChild(dialog.footer, "reviewBackButton"))
            else if (data.action === "escape")
                keyClick(Qt.Key_Escape)
            else
                dialog.close()
            tryCompare(dialog, "visible", false)
            compare(accepted.count, data.accepted)
            compare(rejected.count, data.rejected)
        }

        function test_pressOutsideDoesNothing() {
            const dialog = make({})
            const rejected = spy(dialog, "rejected")
            openDialog(dialog)
            mouseClick(scene, 5, 5)
            nextTurn()
            compare(dialog.visible, true)
            compare(rejected.count, 0)
        }

        function test_disabledConfirm() {
            const dialog = make({ confirmEnabled: false, confirmText: "Alışı kaydet", confirmObjectName: "savePurchase" })
            const accepted = spy(dialog, "accepted")
            openDialog(dialog)
            const confirm = findChild(dialog.footer, "savePurchase")
            verify(confirm !== null)
            compare(confirm.text, "Alışı kaydet")
            compare(confirm.primary, true)
            compare(confirm.enabled, false)
            Clicks.at(this, confirm)
            compare(accepted.count, 0)
            compare(dialog.visible, true)
            dialog.confirmEnabled = true
            Clicks.at(this, confirm)
            compare(accepted.count, 1)
        }

        function test_buttonsInOrder() {
            const dialog = make({})
            openDialog(dialog)
            const back = findChild(dialog.footer, "reviewBackButton")
            const confirm = findChild(dialog.footer, "confirmReviewButton")
            compare(back.text, "Geri dön")
            compare(back.primary, false)
            verify(back.x < confirm.x)
        }

        // The card's preferred height is forced to the row's value; fitContent
        // then asks for it plus 100 pixels, at least 220.
        function test_fitArithmetic_data() {
            return [
                { tag: "150 px card", cardHeight: 150, desired: 250, height: 250 },
                { tag: "100 px card", cardHeight: 100, desired: 220, height: 220 },
                { tag: "120 px card", cardHeight: 120, desired: 220, height: 220 },
                { tag: "2000 px card", cardHeight: 2000, desired: 2100, height: 876 },
            ]
        }
        function test_fitArithmetic(data) {
            const dialog = make({})
            openDialog(dialog)
            const inner = card(dialog)
            tryVerify(function() { return dialog.contentDesiredHeight !== 420 })
            inner.implicitHeight = data.cardHeight
            dialog.fitContent()
            compare(dialog.contentDesiredHeight, data.desired)
            compare(dialog.height, data.height)
        }

        function test_firstHeightBeforeFitting() {
            resizeWindow(900, 300)
            const dialog = make({})
            tryCompare(dialog, "height", 276)
            resizeWindow(900, 900)
            tryCompare(dialog, "height", 420)
        }

        function test_fitsSmallCardAfterOpening() {
            const dialog = make({ heading: "Giriş", facts: manyFacts(2), amount: "10.00" })
            openDialog(dialog)
            const inner = card(dialog)
            tryVerify(function() { return dialog.contentDesiredHeight === Math.max(220, inner.implicitHeight + 100) })
            verify(dialog.height < 420)
            compare(dialog.height, dialog.contentDesiredHeight)
            // The frame takes no more than the 100 pixels: nothing scrolls.
            const view = scroll(dialog)
            waitForItemPolished(view)
            verify(view.contentHeight <= view.height, view.contentHeight + " > " + view.height)
        }

        function test_largeCardScrolls() {
            const dialog = make({ heading: "Uzun önizleme", facts: manyFacts(120) })
            openDialog(dialog)
            const inner = card(dialog)
            tryVerify(function() { return dialog.contentDesiredHeight > 2000 })
            compare(dialog.contentDesiredHeight, inner.implicitHeight + 100)
            compare(dialog.height, 900 - 24)
            const view = scroll(dialog)
            verify(view.contentHeight > view.height)
            compare(view.contentWidth, view.availableWidth)
            compare(inner.width, view.availableWidth)
            compare(view.clip, true)
        }

        function test_width_data() {
            return [
                { tag: "wide window", windowWidth: 900, width: 600 },
                { tag: "624 px window", windowWidth: 624, width: 600 },
                { tag: "narrow window", windowWidth: 500, width: 476 },
            ]
        }
        function test_width(data) {
            resizeWindow(data.windowWidth, 900)
            const dialog = make({})
            openDialog(dialog)
            tryCompare(dialog, "width", data.width)
            compare(dialog.x, (data.windowWidth - data.width) / 2)
        }

        function test_refitsWhenWidthChangesWhileOpen() {
            const text = "Bu kayıt onaylandığında stok defterine işlenir ve depo bakiyesi değişir. "
            const dialog = make({ heading: "Giriş", notice: text + text + text + text })
            openDialog(dialog)
            const inner = card(dialog)
            tryVerify(function() { return dialog.contentDesiredHeight === Math.max(220, inner.implicitHeight + 100) })
            const wide = dialog.contentDesiredHeight
            resizeWindow(300, 900)
            tryCompare(dialog, "width", 276)
            tryVerify(function() { return dialog.contentDesiredHeight > wide })
            compare(dialog.contentDesiredHeight, inner.implicitHeight + 100)

            // A change of content at the same width does not refit.
            const fitted = dialog.contentDesiredHeight
            dialog.facts = manyFacts(10)
            nextTurn()
            compare(dialog.contentDesiredHeight, fitted)

            // The value survives closing and is refitted after each opening.
            dialog.close()
            tryCompare(dialog, "visible", false)
            compare(dialog.contentDesiredHeight, fitted)
            openDialog(dialog)
            tryVerify(function() { return dialog.contentDesiredHeight > fitted })
        }

        function test_closedDialogDoesNotRefit() {
            const dialog = make({ heading: "Giriş" })
            resizeWindow(400, 900)
            compare(dialog.width, 376)
            nextTurn()
            compare(dialog.contentDesiredHeight, 420)
        }
    }
}
