import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

Item {
    id: scene
    width: 900
    height: 700

    Component {
        id: frameComponent
        DialogFrame {
            title: "Kaydı sil"
            preferredWidth: 520
            preferredHeight: 400
            footerButtons: [
                ActionButton { objectName: "second"; text: "Taslak" },
                ActionButton { objectName: "last"; text: "Sil"; destructive: true }
            ]
            Text { objectName: "body"; anchors.fill: parent; text: "Kayıt silinecek." }
        }
    }
    // A form: its first field is hidden, its second disabled.
    Component {
        id: formComponent
        DialogFrame {
            id: formFrame
            property int saved: 0
            property alias ready: save.enabled
            footerButtons: ActionButton { id: save; objectName: "save"; text: "Kaydet"; primary: true
                onClicked: formFrame.saved++ }
            Column {
                anchors.fill: parent
                FormField { objectName: "hidden"; visible: false }
                FormField { objectName: "disabled"; enabled: false }
                FormField { objectName: "name" }
                FormField { objectName: "code" }
            }
        }
    }
    // A question: a body without controls.
    Component {
        id: questionComponent
        DialogFrame {
            id: questionFrame
            property int saved: 0
            property alias ready: yes.enabled
            footerButtons: ActionButton { id: yes; objectName: "save"; text: "Evet"; primary: true
                onClicked: questionFrame.saved++ }
            Text { anchors.fill: parent; text: "Sayım tamamlanacak." }
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    // Every dialog of the kit, as a page would declare it.
    Component { id: reviewComponent; ReviewDialog { title: "Kontrol" } }
    Component { id: discardComponent; DiscardDraftDialog {} }
    Component { id: factsComponent; RecordFactsDialog {} }
    Component { id: entryComponent; LineEntryDialog { title: "Kalem"; dirty: true } }
    Component {
        id: pickerComponent
        SearchPicker { objectName: "picker"; width: 300; kind: "products"; lookup: idleLookup }
    }
    // A lookup service that never answers: the picker's dialog stays open.
    QtObject {
        id: idleLookup
        property var rows: []
        property bool busy: false
        property string message: ""
        property int page: 1
        property int pages: 1
        property int total: 0
        property int sent: 0
        property bool read: false
        signal changed()
        signal sessionEnded()
        function search(kind, text, page, scope) {}
        function clear() {}
    }
    Component { id: dateComponent; DateField { objectName: "due" } }

    TestCase {
        name: "DialogFrame"
        when: windowShown

        function make(component, properties) {
            const made = createTemporaryObject(component, scene, properties || {})
            verify(made !== null)
            return made
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function openFrame(frame) {
            frame.open()
            tryCompare(frame, "opened", true)
        }
        function cleanup() {
            Theme.inWorkspace = false
        }

        function test_chrome() {
            const frame = make(frameComponent, { title: "<b>Kaydı</b> sil", titleObjectName: "deleteTitle" })
            openFrame(frame)
            compare(frame.header.objectName, "deleteTitle")
            compare(frame.header.text, "<b>Kaydı</b> sil")
            compare(frame.header.textFormat, Text.PlainText)
            compare(frame.header.font.pixelSize, 16)
            compare(frame.header.font.weight, Font.DemiBold)
            compare(frame.modal, true)
            verify(findChild(frame.contentItem, "body") !== null)
            // The reject button stands left of the dialog's own buttons, in their order.
            const reject = findChild(frame.footer, "dialogReject")
            const second = findChild(frame.footer, "second"), last = findChild(frame.footer, "last")
            compare(reject.text, "Vazgeç")
            verify(reject.x < second.x && second.x < last.x, [reject.x, second.x, last.x].join(" < "))
            compare(last.mapToItem(frame.footer, last.width, 0).x, frame.footer.width - 12)
        }

        function test_size_data() {
            return [
                { tag: "room enough", width: 900, height: 700, frameWidth: 520, frameHeight: 400 },
                { tag: "narrow and low window", width: 400, height: 300, frameWidth: 376, frameHeight: 276 },
            ]
        }
        function test_size(data) {
            scene.width = data.width
            scene.height = data.height
            tryCompare(scene.Window.window, "width", data.width)
            const frame = make(frameComponent)
            openFrame(frame)
            tryCompare(frame, "width", data.frameWidth)
            compare(frame.height, data.frameHeight)
            compare(frame.x, (data.width - data.frameWidth) / 2)
            scene.width = 900
            scene.height = 700
        }

        // Where the footer's buttons do not fit side by side they stand one
        // below the other, each as wide as the footer, all inside the frame.
        function test_footerStacksWhenNarrow() {
            scene.width = 360
            scene.height = 480
            tryCompare(scene.Window.window, "width", 360)
            const frame = make(frameComponent, { rejectText: "Seçimleri bırak ve kapat" })
            openFrame(frame)
            tryCompare(frame, "footerStacked", true)
            const reject = findChild(frame.footer, "dialogReject")
            const second = findChild(frame.footer, "second"), last = findChild(frame.footer, "last")
            tryVerify(() => reject.y < second.y && second.y < last.y, 2000,
                      [reject.y, second.y, last.y].join(" < "))
            for (const button of [reject, second, last]) {
                compare(button.width, frame.footer.width - 24)
                const left = button.mapToItem(frame.footer, 0, 0)
                verify(left.x >= 0 && left.x + button.width <= frame.footer.width)
                verify(left.y >= 0 && left.y + button.height <= frame.footer.height)
            }
            scene.width = 900
            scene.height = 700
            tryCompare(frame, "footerStacked", false)
            tryVerify(() => reject.x < second.x && second.x < last.x && second.y === last.y)
        }

        function test_noRejectButton() {
            const frame = make(frameComponent, { rejectText: "" })
            openFrame(frame)
            compare(findChild(frame.footer, "dialogReject").visible, false)
        }

        function test_reject_data() {
            return [
                { tag: "button rejects", guarded: false, action: "button", rejected: 1, requested: 0, open: false },
                { tag: "escape rejects", guarded: false, action: "escape", rejected: 1, requested: 0, open: false },
                { tag: "guarded button only asks", guarded: true, action: "button", rejected: 0, requested: 1,
                  open: true },
                { tag: "guarded escape only asks", guarded: true, action: "escape", rejected: 0, requested: 1,
                  open: true },
            ]
        }
        function test_reject(data) {
            const frame = make(frameComponent, { guardedReject: data.guarded })
            const rejected = spy(frame, "rejected")
            const requested = spy(frame, "rejectRequested")
            openFrame(frame)
            if (data.action === "button")
                Clicks.at(this, findChild(frame.footer, "dialogReject"))
            else
                keyClick(Qt.Key_Escape)
            compare(requested.count, data.requested)
            tryCompare(frame, "visible", data.open)
            compare(rejected.count, data.rejected)
        }

        // Each opening puts the keyboard on the first control the person
        // can use; a body without one takes the keyboard itself, so that
        // Return runs the enabled main button there too.
        function test_openingFocus_data() {
            return [
                { tag: "form", component: formComponent, focused: "name", ready: true, saved: 1 },
                { tag: "question", component: questionComponent, focused: "", ready: true, saved: 1 },
                { tag: "question, main button disabled", component: questionComponent, focused: "",
                  ready: false, saved: 0 },
            ]
        }
        function test_openingFocus(data) {
            const frame = make(data.component)
            frame.ready = data.ready
            for (let opening = 0; opening < 2; ++opening) {
                openFrame(frame)
                const focused = frame.contentItem.Window.activeFocusItem
                if (data.focused === "")
                    compare(focused, frame.contentItem)
                else
                    compare(focused.objectName, data.focused)
                // Tab goes on to the next control.
                if (data.focused !== "") {
                    keyClick(Qt.Key_Tab)
                    compare(frame.contentItem.Window.activeFocusItem.objectName, "code")
                }
                frame.close()
                tryCompare(frame, "visible", false)
            }
            openFrame(frame)
            keyClick(Qt.Key_Return)
            compare(frame.saved, data.saved)
        }

        function test_disabledRejectButton() {
            const frame = make(frameComponent, { rejectEnabled: false })
            openFrame(frame)
            compare(findChild(frame.footer, "dialogReject").enabled, false)
        }

        // The end of a session closes an open frame without accepting or
        // rejecting it; a frame opened while nobody is signed in stays.
        function test_sessionEndCloses() {
            Theme.inWorkspace = true
            const frame = make(frameComponent)
            const accepted = spy(frame, "accepted"), rejected = spy(frame, "rejected")
            const ended = spy(frame, "sessionEnded")
            openFrame(frame)
            Theme.inWorkspace = false
            tryCompare(frame, "visible", false)
            compare(accepted.count + rejected.count, 0)
            compare(ended.count, 1)
            openFrame(frame)
            compare(frame.visible, true, "the sign-in page's own dialogs stay open")
        }

        // No dialog of the kit stays open over the sign-in page.
        function test_kitDialogsCloseWhenTheSessionEnds_data() {
            return [
                { tag: "review", component: reviewComponent },
                { tag: "discard", component: discardComponent },
                { tag: "record facts", component: factsComponent },
                { tag: "line entry", component: entryComponent },
                { tag: "record picker", component: pickerComponent, dialog: "pickerDialog", button: "pickerOpen" },
                { tag: "calendar", component: dateComponent, dialog: "dueCalendar" },
            ]
        }
        function test_kitDialogsCloseWhenTheSessionEnds(data) {
            Theme.inWorkspace = true
            const made = make(data.component)
            // A dialog built when first opened is opened by its button.
            if (data.button) {
                Clicks.at(this, findChild(made, data.button))
                tryVerify(() => findChild(made, data.dialog) !== null)
            }
            const dialog = data.dialog ? findChild(made, data.dialog) : made
            verify(dialog !== null)
            openFrame(dialog)
            Theme.inWorkspace = false
            tryCompare(dialog, "visible", false)
        }
    }
}
