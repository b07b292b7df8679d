import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The kit's fields in a form that a held write locks, as pages and dialogs
// lock the fields the write carries: by disabling what holds them. Locked,
// every kind of field looks like a disabled button (never white and
// editable) and takes neither a click nor a key; the same form open takes
// both.
Item {
    id: scene
    width: 800
    height: 900

    Component {
        id: formComponent

        Column {
            property bool held: false
            enabled: !held
            x: 10
            y: 10
            width: 700
            spacing: 8

            FormField { objectName: "text"; width: parent.width; text: "Kadıköy" }
            NoteArea { objectName: "note"; width: parent.width; text: "Teslim" }
            FormSelect { objectName: "select"; width: parent.width; model: ["Nakit", "Kart"] }
            FormCheckBox { objectName: "check"; text: "Kayıtlı bilgileri sil" }
            DateField { objectName: "date"; width: parent.width; text: "2026-03-02" }
            HrForm {
                width: parent.width
                prefix: "held"
                fields: [
                    { "key": "office", "label": "Vergi dairesi", "initial": "Kadıköy" },
                    { "key": "remark", "label": "Not", "multiline": true },
                    { "key": "kind", "label": "Tür", "choices": [{ "label": "Günlük", "value": "DAILY" },
                                                                 { "label": "Saatlik", "value": "HOURLY" }] },
                    { "key": "paid_on", "label": "Ödeme tarihi", "initial": "2026-03-02" }
                ]
            }
        }
    }

    TestCase {
        name: "LockedFields"
        when: windowShown

        function fields_data() {
            // `target` is where a person clicks and types; `fill` draws the
            // field; `keys` change its value once it takes them.
            const typing = [Qt.Key_X]
            const choosing = [Qt.Key_Escape, Qt.Key_Down]
            const erasing = [Qt.Key_End, Qt.Key_Backspace]
            return [
                { tag: "text field", name: "text", value: "text", keys: typing },
                { tag: "note area", name: "note", value: "text", keys: typing },
                { tag: "select", name: "select", value: "currentIndex", keys: choosing },
                { tag: "check box", name: "check", value: "checked", fill: "formCheckBoxBox", keys: [] },
                { tag: "date field", name: "date", value: "text", target: "dateInput", keys: erasing },
                { tag: "declarative text field", name: "held_office", value: "text", keys: typing },
                { tag: "declarative text area", name: "held_remark", value: "text", keys: typing },
                { tag: "declarative select", name: "held_kind", value: "currentIndex", keys: choosing },
                { tag: "declarative date field", name: "held_paid_on", value: "text",
                  target: "held_paid_onInput", keys: erasing },
            ]
        }

        function parts(form, data) {
            const field = findChild(form, data.name)
            verify(field !== null, data.name)
            const target = data.target ? findChild(form, data.target) : field
            const fill = data.fill ? findChild(field, data.fill) : target.background
            verify(target !== null && fill !== null)
            return { field: field, target: target, fill: fill }
        }

        // A person clicks the field and presses `keys`.
        function handle(target, keys) {
            Clicks.at(this, target)
            for (const key of keys)
                keyClick(key)
            wait(0)
        }

        function test_lockedFieldTakesNothing_data() {
            return fields_data()
        }
        function test_lockedFieldTakesNothing(data) {
            const form = createTemporaryObject(formComponent, scene, { held: true })
            const part = parts(form, data)
            verify(!part.field.enabled, "locked")
            verify(Qt.colorEqual(part.fill.color, Theme.disabled),
                   "drawn " + part.fill.color + ", not with the fill of a disabled button")
            const before = part.field[data.value]
            handle(part.target, [Qt.Key_X, Qt.Key_Space, Qt.Key_Down, Qt.Key_End, Qt.Key_Backspace])
            compare(part.field[data.value], before, "typing changes nothing")
        }

        function test_openFieldTakesTyping_data() {
            return fields_data()
        }
        function test_openFieldTakesTyping(data) {
            const form = createTemporaryObject(formComponent, scene, { held: false })
            const part = parts(form, data)
            verify(part.field.enabled)
            if (data.name !== "check")
                verify(Qt.colorEqual(part.fill.color, Theme.paper), "white while it takes typing")
            const before = part.field[data.value]
            handle(part.target, data.keys)
            verify(part.field[data.value] !== before, data.value + " stays " + before)
        }
    }
}
