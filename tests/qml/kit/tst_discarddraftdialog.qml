import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

Item {
    id: scene
    width: 900
    height: 700

    TestCase {
        name: "DiscardDraftDialog"
        when: windowShown

        Component {
            id: dialogComponent
            DiscardDraftDialog {
                property var log: []
                onAccepted: log.push("accepted")
                onRejected: log.push("rejected")
                onDiscardConfirmed: log.push("discardConfirmed")
            }
        }

        function init() {
            resizeWindow(900, 700)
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
        function nextTurn() {
            let passed = false
            Qt.callLater(function() { passed = true })
            tryVerify(function() { return passed })
        }

        function test_texts_data() {
            return [
                { tag: "default subject", props: {},
                  text: "Bu formda kaydedilmemiş değişiklikler var. Taslağı bırakırsanız bu değişiklikler kaybolur." },
                { tag: "page subject", props: { subject: "Satış / proforma taslağında" },
                  text: "Satış / proforma taslağında kaydedilmemiş değişiklikler var. Taslağı bırakırsanız bu değişiklikler kaybolur." },
                { tag: "markup stays text", props: { subject: "<b>Bu</b> kalemde" },
                  text: "<b>Bu</b> kalemde kaydedilmemiş değişiklikler var. Taslağı bırakırsanız bu değişiklikler kaybolur." },
            ]
        }
        function test_texts(data) {
            const dialog = make(data.props)
            openDialog(dialog)
            compare(dialog.title, "Kaydedilmemiş bilgiler")
            const question = findChild(dialog.contentItem, "discardQuestion")
            compare(question.text, data.text)
            compare(question.textFormat, Text.PlainText)
            verify(Qt.colorEqual(question.color, Theme.ink))
            compare(findChild(dialog.footer, "discardBackButton").text, "Düzenlemeye dön")
            const confirm = findChild(dialog.footer, "discardConfirmButton")
            compare(confirm.text, "Taslağı bırak")
            compare(confirm.destructive, true)
        }

        // As tall as the question needs, at most 300 pixels, and never
        // more than the window less 24.
        function test_size_data() {
            const longSubject = "Bu çok uzun bir form adında ".repeat(30)
            return [
                { tag: "roomy window", width: 900, height: 700, subject: "Teklifte", dialogWidth: 480, capped: false },
                { tag: "small window", width: 400, height: 250, subject: "Teklifte", dialogWidth: 376, capped: false },
                { tag: "long question", width: 900, height: 700, subject: longSubject, dialogWidth: 480, capped: true,
                  dialogHeight: 300 },
                { tag: "low window", width: 400, height: 110, subject: "Teklifte", dialogWidth: 376, capped: true,
                  dialogHeight: 86 },
            ]
        }
        function test_size(data) {
            resizeWindow(data.width, data.height)
            const dialog = make({ subject: data.subject })
            openDialog(dialog)
            tryCompare(dialog, "width", data.dialogWidth)
            const question = findChild(dialog.contentItem, "discardQuestion")
            if (data.capped) {
                tryCompare(dialog, "height", data.dialogHeight)
                verify(question.height > question.parent.parent.height, "the question scrolls")
            } else {
                // No empty band under the question.
                tryVerify(() => dialog.height < 300)
                const room = dialog.contentItem.height
                verify(room >= question.height, room + " < " + question.height)
                verify(room - question.height <= 12, "empty band of " + (room - question.height))
            }
            compare(dialog.modal, true)
            compare(dialog.x, (data.width - dialog.width) / 2)
            compare(dialog.y, (data.height - dialog.height) / 2)
        }

        // The keyboard starts on "Düzenlemeye dön", with its focus frame;
        // Escape answers the same, a press outside does nothing.
        function test_keyboard_data() {
            return [
                { tag: "escape", keys: [Qt.Key_Escape], log: ["rejected"] },
                { tag: "enter on the back button", keys: [Qt.Key_Return], log: ["rejected"] },
                { tag: "keypad enter", keys: [Qt.Key_Enter], log: ["rejected"] },
                { tag: "space on the back button", keys: [Qt.Key_Space], log: ["rejected"] },
                { tag: "tab then enter", keys: [Qt.Key_Tab, Qt.Key_Return],
                  log: ["accepted", "discardConfirmed"] },
            ]
        }
        function test_keyboard(data) {
            const dialog = make({})
            openDialog(dialog)
            const back = findChild(dialog.footer, "discardBackButton")
            tryCompare(back, "activeFocus", true)
            compare(back.visualFocus, true)
            const frame = findChild(back, "actionButtonBackground")
            compare(frame.border.width, 2)
            verify(Qt.colorEqual(frame.border.color, Theme.focus))
            for (const key of data.keys)
                keyClick(key)
            compare(dialog.visible, false)
            tryCompare(dialog.log, "length", data.log.length)
            nextTurn()
            compare(dialog.log, data.log)
        }

        function test_outsidePressDoesNothing() {
            const dialog = make({})
            openDialog(dialog)
            mouseClick(scene, 5, 5)
            nextTurn()
            compare(dialog.visible, true)
            compare(dialog.log, [])
        }

        function test_discardConfirmedFollowsOnce() {
            const dialog = make({})
            openDialog(dialog)
            Clicks.at(this, findChild(dialog.footer, "discardConfirmButton"))
            // The accepted notification comes first; the confirmation waits
            // for the next pass of the event loop.
            compare(dialog.log, ["accepted"])
            compare(dialog.visible, false)
            tryCompare(dialog.log, "length", 2)
            compare(dialog.log, ["accepted", "discardConfirmed"])
            nextTurn()
            compare(dialog.log.length, 2)

            // Each acceptance gives its own confirmation.
            openDialog(dialog)
            Clicks.at(this, findChild(dialog.footer, "discardConfirmButton"))
            tryCompare(dialog.log, "length", 4)
            compare(dialog.log, ["accepted", "discardConfirmed", "accepted", "discardConfirmed"])
        }

        function test_backNeverConfirms() {
            const dialog = make({})
            openDialog(dialog)
            Clicks.at(this, findChild(dialog.footer, "discardBackButton"))
            compare(dialog.visible, false)
            nextTurn()
            nextTurn()
            compare(dialog.log, ["rejected"])
        }

        function test_callerCloseGivesNothing() {
            const dialog = make({})
            openDialog(dialog)
            dialog.close()
            nextTurn()
            compare(dialog.visible, false)
            compare(dialog.log, [])
        }
    }
}
