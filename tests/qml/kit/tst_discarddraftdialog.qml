import QtQuick
import QtTest
import Yarnelit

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

        function test_size_data() {
            return [
                { tag: "roomy window", width: 900, height: 700, dialogWidth: 480, dialogHeight: 300 },
                { tag: "small window", width: 400, height: 250, dialogWidth: 376, dialogHeight: 226 },
            ]
        }
        function test_size(data) {
            resizeWindow(data.width, data.height)
            const dialog = make({})
            openDialog(dialog)
            tryCompare(dialog, "width", data.dialogWidth)
            tryCompare(dialog, "height", data.dialogHeight)
            compare(dialog.modal, true)
            compare(dialog.x, (data.width - data.dialogWidth) / 2)
            compare(dialog.y, (data.height - data.dialogHeight) / 2)
        }

        function test_escapeAndOutsidePressDoNothing() {
            const dialog = make({})
            openDialog(dialog)
            keyClick(Qt.Key_Escape)
            mouseClick(scene, 5, 5)
            nextTurn()
            compare(dialog.visible, true)
            compare(dialog.log, [])
        }

        function test_discardConfirmedFollowsOnce() {
            const dialog = make({})
            openDialog(dialog)
            mouseClick(findChild(dialog.footer, "discardConfirmButton"))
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
            mouseClick(findChild(dialog.footer, "discardConfirmButton"))
            tryCompare(dialog.log, "length", 4)
            compare(dialog.log, ["accepted", "discardConfirmed", "accepted", "discardConfirmed"])
        }

        function test_backNeverConfirms() {
            const dialog = make({})
            openDialog(dialog)
            mouseClick(findChild(dialog.footer, "discardBackButton"))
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
