import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The keyboard and the mouse wheel as people use them, in a real window:
// Enter and Return press every kind of focused button as Space does, Enter
// in a dialog's field runs the dialog's main button, a key never presses a
// focused button scrolled out of sight, and the wheel scrolls the record
// picker's results and the record table.
Rectangle {
    id: scene
    width: 1100
    height: 760
    color: Theme.background

    QmlTestBackend { id: backend }

    property var clicks: ({})
    function count(name) {
        const next = Object.assign({}, clicks)
        next[name] = (next[name] || 0) + 1
        clicks = next
    }

    Column {
        x: 20
        y: 20
        spacing: 8

        ActionButton { objectName: "plainButton"; text: "Kaydet"; onClicked: scene.count(objectName) }
        ActionButton { objectName: "primaryButton"; text: "Onayla"; primary: true; onClicked: scene.count(objectName) }
        FlatTextButton { objectName: "flatButton"; text: "Sunucu profili"; onClicked: scene.count(objectName) }
        NavigationRow { objectName: "navigationRow"; width: 220; text: "Ürün kartları"; iconName: "inventory"
            onClicked: scene.count(objectName) }
        NavigationToolButton { objectName: "toolButton"; text: "Tümü"; onClicked: scene.count(objectName) }
        TabBar {
            width: 300
            TabButton { text: "01 · Plan" }
            TabButton { objectName: "tabButton"; text: "02 · Ekip"; onClicked: scene.count(objectName) }
        }
        FormCheckBox { objectName: "checkBox"; text: "Beni hatırla"; onClicked: scene.count(objectName) }
    }

    SearchPicker {
        id: picker
        objectName: "productPicker"
        x: 420
        y: 20
        width: 360
        kind: "products"
        lookup: backend.lookup
        title: "Ürün ara"
    }

    RecordTable {
        id: table
        objectName: "wheelTable"
        read: true
        x: 420
        y: 90
        width: 660
        height: 360
        columns: [{ key: "name", label: "Ad", width: 240 }, { key: "code", label: "Kod", width: 120, mono: true }]
        rows: {
            const list = []
            for (let i = 0; i < 20; ++i)
                list.push({ id: "r" + i, name: "Kayıt " + i, code: "K-" + i })
            return list
        }
        page: 1
        pages: 1
        total: 20
    }

    // A scrolled form whose last button keeps the focus while the person
    // scrolls back up to its first field.
    Flickable {
        id: unseen
        objectName: "unseenForm"
        x: 20
        y: 470
        width: 380
        height: 200
        clip: true
        contentWidth: width
        contentHeight: 940
        boundsBehavior: Flickable.StopAtBounds

        FormField { objectName: "unseenNote"; width: parent.width; placeholderText: "Teslim açıklaması" }
        ActionButton {
            objectName: "unseenRetry"
            y: 800
            text: "Aynı alışı yeniden dene"
            onClicked: scene.count(objectName)
        }
        FormCheckBox { objectName: "unseenCheck"; y: 860; text: "Kayıtlı bilgileri sil"; onClicked: scene.count(objectName) }
    }

    property var log: []

    DialogFrame {
        id: dialog
        objectName: "enterDialog"
        title: "Yeni kayıt"
        preferredWidth: 460
        property bool ready: true
        footerButtons: ActionButton {
            objectName: "dialogSave"
            text: "Kaydet"
            primary: true
            enabled: dialog.ready
            onClicked: scene.log = scene.log.concat(["primary"])
        }

        Column {
            anchors.fill: parent
            spacing: 6
            FormField { objectName: "plainField"; width: parent.width; placeholderText: "Ad" }
            DateField { objectName: "dateField"; width: parent.width }
            FormField {
                objectName: "searchField"
                width: parent.width
                placeholderText: "Ara"
                onAccepted: scene.log = scene.log.concat(["search"])
            }
            NoteArea { objectName: "noteArea"; width: parent.width; height: 60 }
            FormCheckBox { objectName: "dialogCheck"; text: "Etkin" }
            SearchPicker {
                id: nestedPicker
                objectName: "nestedPicker"
                width: parent.width
                kind: "products"
                lookup: backend.lookup
                title: "Ürün ara"
            }
        }
    }

    DiscardDraftDialog {
        id: discard
        subject: "Alış taslağında"
        onRejected: scene.log = scene.log.concat(["back"])
        onDiscardConfirmed: scene.log = scene.log.concat(["discard"])
    }

    TestCase {
        name: "KeyboardAndWheel"
        when: windowShown

        function initTestCase() {
            backend.signIn()
            tryCompare(backend.session, "authenticated", true)
            scene.Window.window.requestActivate()
            tryCompare(scene.Window.window, "active", true)
        }
        function init() {
            scene.clicks = ({})
            scene.log = []
        }
        function cleanup() {
            unseen.contentY = 0
            discard.close()
            picker.dismiss()
            nestedPicker.dismiss()
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        function press(item, key) {
            item.forceActiveFocus(Qt.TabFocusReason)
            tryCompare(item, "activeFocus", true)
            keyClick(key)
        }

        // Every kind of push button takes Enter, Return and Space alike;
        // a check box keeps to Space.
        function test_buttons_data() {
            const rows = []
            for (const name of ["plainButton", "primaryButton", "flatButton", "navigationRow", "toolButton", "tabButton"]) {
                rows.push({ tag: name + " return", name: name, key: Qt.Key_Return, clicks: 1 })
                rows.push({ tag: name + " keypad enter", name: name, key: Qt.Key_Enter, clicks: 1 })
                rows.push({ tag: name + " space", name: name, key: Qt.Key_Space, clicks: 1 })
            }
            rows.push({ tag: "check box return", name: "checkBox", key: Qt.Key_Return, clicks: 0 })
            rows.push({ tag: "check box space", name: "checkBox", key: Qt.Key_Space, clicks: 1 })
            return rows
        }
        function test_buttons(data) {
            const button = findChild(scene, data.name)
            verify(button !== null, data.name)
            press(button, data.key)
            compare(scene.clicks[data.name] || 0, data.clicks)
        }

        // A focused button the person scrolled away from is not pressed by
        // a key meant for what is in view: the key brings it into view with
        // its focus, and only the next press presses it.
        function test_unseenButton_data() {
            return [
                { tag: "space", name: "unseenRetry", key: Qt.Key_Space },
                { tag: "return", name: "unseenRetry", key: Qt.Key_Return },
                { tag: "keypad enter", name: "unseenRetry", key: Qt.Key_Enter },
                { tag: "check box space", name: "unseenCheck", key: Qt.Key_Space },
            ]
        }
        function test_unseenButton(data) {
            const shows = item => {
                const top = item.mapToItem(unseen, 0, 0).y
                return top >= 0 && top + item.height <= unseen.height
            }
            const button = findChild(unseen, data.name)
            findChild(unseen, "unseenNote").forceActiveFocus(Qt.TabFocusReason)
            button.forceActiveFocus(Qt.TabFocusReason)
            tryCompare(button, "activeFocus", true)
            verify(shows(button), "Tab shows the button it reaches")
            unseen.contentY = 0
            verify(!shows(button))
            keyClick(data.key)
            compare(scene.clicks[data.name] || 0, 0, "pressed out of sight")
            verify(shows(button), "the key brings the button into view")
            verify(button.activeFocus)
            Settle.window(this, scene)
            grabImage(scene).save(testArtifacts + "/keyboardwheel-unseen-" + data.name + ".png")
            keyClick(data.key)
            compare(scene.clicks[data.name] || 0, 1, "pressed in view")
        }

        // The discard question opens on "Düzenlemeye dön" with its focus
        // frame, is no taller than its text, and Escape answers it so.
        function test_discardQuestion_data() {
            return [
                { tag: "escape", keys: [Qt.Key_Escape], log: ["back"] },
                { tag: "enter", keys: [Qt.Key_Return], log: ["back"] },
                { tag: "tab and enter", keys: [Qt.Key_Tab, Qt.Key_Return], log: ["discard"] },
            ]
        }
        function test_discardQuestion(data) {
            discard.open()
            tryCompare(discard, "opened", true)
            const back = findChild(discard.footer, "discardBackButton")
            tryCompare(back, "activeFocus", true)
            compare(back.visualFocus, true)
            const question = findChild(discard.contentItem, "discardQuestion")
            verify(discard.contentItem.height - question.height <= 12,
                   "empty band of " + (discard.contentItem.height - question.height))
            Settle.window(this, scene)
            grabImage(scene).save(testArtifacts + "/keyboardwheel-discard.png")
            for (const key of data.keys)
                keyClick(key)
            tryCompare(discard, "visible", false)
            tryCompare(scene.log, "length", 1)
            compare(scene.log, data.log)
        }

        // Like Space: down while the key is held, clicked when it comes up;
        // a held key does not repeat the click, and Ctrl+Return is no press.
        function test_enterHeld() {
            const button = findChild(scene, "plainButton")
            button.forceActiveFocus(Qt.TabFocusReason)
            keyPress(Qt.Key_Return)
            compare(button.down, true)
            compare(scene.clicks.plainButton || 0, 0)
            keyRelease(Qt.Key_Return)
            compare(button.down, false)
            compare(scene.clicks.plainButton, 1)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            compare(scene.clicks.plainButton, 1)
        }

        // Enter in a single-line field runs the dialog's main button while
        // it is enabled; a field that searches on Enter keeps it, a note
        // takes a new line and a check box is no field.
        function test_dialogEnter_data() {
            return [
                { tag: "field", field: "plainField", ready: true, log: ["primary"] },
                { tag: "keypad enter", field: "plainField", ready: true, key: Qt.Key_Enter, log: ["primary"] },
                { tag: "date field", field: "dateFieldInput", ready: true, log: ["primary"] },
                { tag: "main button disabled", field: "plainField", ready: false, log: [] },
                { tag: "field with its own action", field: "searchField", ready: true, log: ["search"] },
                { tag: "note", field: "noteArea", ready: true, log: [] },
                { tag: "check box", field: "dialogCheck", ready: true, log: [] },
            ]
        }
        function test_dialogEnter(data) {
            dialog.ready = data.ready
            dialog.open()
            tryCompare(dialog, "opened", true)
            const field = findChild(dialog.contentItem, data.field)
            verify(field !== null, data.field)
            field.forceActiveFocus(Qt.TabFocusReason)
            tryCompare(field, "activeFocus", true)
            keyClick(data.key || Qt.Key_Return)
            compare(scene.log, data.log)
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        // The wheel scrolls the picker's result list: a picker on a page and
        // one inside a dialog, whose own dialog opens over the first.
        function test_pickerWheel_data() {
            return [
                { tag: "on a page", inDialog: false },
                { tag: "inside a dialog", inDialog: true },
            ]
        }
        function test_pickerWheel(data) {
            const rows = []
            for (let i = 0; i < 20; ++i)
                rows.push({ id: "p" + i, name: "Pamuk ipliği " + i, sku: "IP-" + (3000 + i), barcode: "86900000000" + i })
            backend.route("GET", "/api/v1/products", { items: rows, total: 20, page: 1 })
            let chooser = picker
            if (data.inDialog) {
                dialog.open()
                tryCompare(dialog, "opened", true)
                chooser = nestedPicker
            }
            const name = chooser.objectName
            Clicks.at(this, findChild(chooser, name + "Open"))
            const frame = findChild(chooser, name + "Dialog")
            tryCompare(frame, "opened", true)
            const list = findChild(frame.contentItem, name + "Results")
            tryCompare(list, "count", 20)
            Settle.window(this, scene)
            compare(list.contentY, 0)
            const row = findChild(list, name + "Row1")
            verify(row !== null)
            const point = row.mapToItem(list, row.width / 2, row.height / 2)
            mouseMove(list, point.x, point.y)
            mouseWheel(list, point.x, point.y, 0, -120)
            tryVerify(() => list.contentY > 0, 2000, "the result list scrolls under the wheel")
            const scrolled = list.contentY
            mouseWheel(list, point.x, point.y, 0, 120)
            tryVerify(() => list.contentY < scrolled, 2000, "and back")
            grabImage(scene).save(testArtifacts + "/keyboardwheel-picker-" + (data.inDialog ? "dialog" : "page") + ".png")
            chooser.dismiss()
            tryCompare(frame, "visible", false)
        }

        // The record table scrolls with the wheel over its cells and over
        // its row buttons, by the notches turned, and stops with the wheel.
        function test_tableWheel_data() {
            return [
                { tag: "over a cell", part: "cell" },
                { tag: "over a row button", part: "button" },
            ]
        }
        function test_tableWheel(data) {
            const list = findChild(table, "wheelTableList")
            verify(list !== null)
            list.contentY = 0
            Settle.window(this, scene)
            const target = data.part === "button" ? findChild(list, "wheelTableOpen1") : findChild(list, "wheelTableOpen1").parent.parent
            const point = target.mapToItem(list, data.part === "button" ? target.width / 2 : 40, target.height / 2)
            mouseWheel(list, point.x, point.y, 0, -120)
            const notch = list.contentY
            verify(notch > 0, "one notch moves the table at once")
            mouseWheel(list, point.x, point.y, 0, -120)
            mouseWheel(list, point.x, point.y, 0, -120)
            compare(list.contentY, 3 * notch)
            verify(!list.moving)
            Settle.window(this, scene)
            compare(list.contentY, 3 * notch, "no momentum after the last notch")
        }
    }
}
