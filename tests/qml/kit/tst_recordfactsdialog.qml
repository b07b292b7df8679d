import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

Item {
    id: scene
    width: 900
    height: 800

    TestCase {
        name: "RecordFactsDialog"
        when: windowShown

        Component {
            id: dialogComponent
            RecordFactsDialog {}
        }
        Component {
            id: spyComponent
            SignalSpy {}
        }

        function init() {
            resizeWindow(900, 800)
        }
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
        function openDialog(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        function card(dialog) {
            return findChild(dialog.contentItem, "recordFactsCard")
        }

        function test_defaults() {
            const dialog = make({})
            openDialog(dialog)
            compare(dialog.title, "Kayıt ayrıntısı")
            compare(dialog.heading, "Kayıt ayrıntısı")
            const inner = card(dialog)
            compare(inner.title, "Kayıt ayrıntısı")
            compare(inner.iconName, "inventory")
            compare(inner.subtitle, "")
            compare(inner.amount, "")
            compare(inner.totals.length, 0)
            compare(inner.nextStepTitle, "BİLGİ")
            compare(inner.severity, "info")
            compare(findChild(dialog.footer, "recordFactsCloseButton").text, "Kapat")
        }

        function test_showsTheRecord() {
            const dialog = make({ title: "Araç defteri kaydı", heading: "34 ABC 123", badge: "TERS KAYIT",
                                  severity: "warning", note: "Kayıt ters kayıtla düzeltildi.",
                                  facts: [{ label: "Tarih", value: "2026-03-05", format: "date" },
                                          { label: "Not", value: "", optional: true },
                                          { label: "Tutar", value: "1250.00", mono: true }] })
            openDialog(dialog)
            const inner = card(dialog)
            compare(inner.title, "34 ABC 123")
            compare(inner.badge, "TERS KAYIT")
            verify(Qt.colorEqual(inner.tone, Theme.warning))
            compare(inner.nextStep, "Kayıt ters kayıtla düzeltildi.")
            // The empty optional fact is left out, as the card does.
            compare(inner.visibleFacts.length, 2)
            tryCompare(findChild(inner, "outcomeFacts").children, "length", 3)
            compare(findChild(inner, "outcomeFactValue").text, "05.03.2026")
            compare(dialog.header.text, "Araç defteri kaydı")
            compare(dialog.header.textFormat, Text.PlainText)
        }

        function test_closing_data() {
            return [
                { tag: "close button", action: "button" },
                { tag: "escape", action: "escape" },
                { tag: "press outside", action: "outside" },
            ]
        }
        function test_closing(data) {
            const dialog = make({})
            const rejected = createTemporaryObject(spyComponent, scene, { target: dialog, signalName: "rejected" })
            openDialog(dialog)
            if (data.action === "button")
                Clicks.at(this, findChild(dialog.footer, "recordFactsCloseButton"))
            else if (data.action === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(scene, 5, 5)
            tryCompare(dialog, "visible", false)
            compare(rejected.count, 1)
        }

        function test_size_data() {
            return [
                { tag: "roomy window", width: 900, height: 800, dialogWidth: 680, dialogHeight: 650 },
                { tag: "small window", width: 500, height: 400, dialogWidth: 476, dialogHeight: 376 },
            ]
        }
        function test_size(data) {
            resizeWindow(data.width, data.height)
            const dialog = make({})
            openDialog(dialog)
            tryCompare(dialog, "width", data.dialogWidth)
            tryCompare(dialog, "height", data.dialogHeight)
            compare(dialog.modal, true)
        }

        function test_sizeWithoutParent() {
            const dialog = createTemporaryObject(dialogComponent, null)
            verify(dialog !== null)
            compare(dialog.parent, null)
            compare(dialog.width, 680)
            compare(dialog.height, 650)
        }

        function test_longRecordScrolls() {
            const facts = []
            for (let i = 0; i < 80; ++i)
                facts.push({ label: "Alan " + i, value: "değer " + i })
            const dialog = make({ facts: facts })
            openDialog(dialog)
            const view = findChild(dialog.contentItem, "recordFactsScroll")
            tryVerify(function() { return view.contentHeight > view.height })
            compare(view.contentWidth, view.availableWidth)
            compare(card(dialog).width, view.availableWidth)
        }
    }
}
