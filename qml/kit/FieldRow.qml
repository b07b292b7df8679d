import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import "Lists.js" as Lists

// One row of an HrForm: the label, the editor that the descriptor asks for
// and the field's message. Every editor offers value() and resetValue().
ColumnLayout {
    id: row

    // The field descriptor of this row.
    required property var modelData
    // The HrForm that owns the row.
    property Item form: null

    readonly property var field: modelData !== undefined && modelData !== null ? modelData : ({})
    readonly property string key: field.key === undefined || field.key === null ? "" : String(field.key)
    readonly property Item control: editor.item
    // "select", "textarea", "date" or "text": the first that matches.
    readonly property string kind: field.choices !== undefined && field.choices !== null ? "select"
        : field.multiline ? "textarea"
        : field.format === "date" || field.format === "month" || field.format === "datetime"
          || DateFormat.isDateKey(key) ? "date"
        : "text"
    readonly property string labelText: {
        const label = field.label === undefined || field.label === null ? "" : String(field.label)
        return field.required && label.indexOf("*") < 0 ? label + " *" : label
    }
    // The form's own check first, else the server's refusal of the field.
    readonly property string message: {
        const errors = form ? form.errors : null
        const text = errors && Object.prototype.hasOwnProperty.call(errors, key) ? errors[key] : ""
        if (text !== undefined && text !== null && String(text) !== "")
            return String(text)
        return form ? form.refusalFor(key) : ""
    }
    readonly property string editorName: (form ? form.prefix : "") + "_" + key
    readonly property int textLimit: typeof field.maxLength === "number" && field.maxLength > 0
                                     ? field.maxLength : 2000
    // A stored value longer than the limit is shown whole and left as it is
    // (the length rule reports it on validate): the editors' limit then
    // follows that value's length and only comes down as the user shortens it.
    function editLimit(storedLength) {
        return Math.max(textLimit, storedLength)
    }

    spacing: 6
    visible: !field.advanced || (form !== null && form.showAdvanced)

    function startValue() {
        return form ? form.initial(field) : ""
    }
    // The start value as text: empty for null and undefined, and with
    // `blankFalsy` (text areas) also for "", 0 and false.
    function startText(blankFalsy) {
        const start = startValue()
        if (start === undefined || start === null || (blankFalsy && !start))
            return ""
        return String(start)
    }
    function edited() {
        if (form)
            form.fieldEdited(key)
    }
    function changed() {
        if (form)
            form.noteChange()
    }

    Connections {
        target: row.form
        function onResetTokenChanged() {
            if (row.control)
                row.control.resetValue()
        }
    }

    Text {
        objectName: row.editorName + "Label"
        Layout.fillWidth: true
        text: row.labelText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Theme.ink
    }

    Loader {
        id: editor
        Layout.fillWidth: true
        sourceComponent: row.kind === "select" ? selectEditor
                       : row.kind === "textarea" ? textAreaEditor
                       : row.kind === "date" ? dateEditor
                       : textEditor
        onLoaded: item.resetValue()
    }

    Text {
        objectName: row.editorName + "Message"
        Layout.fillWidth: true
        visible: row.message !== ""
        text: row.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.danger
    }

    Component {
        id: selectEditor

        FormSelect {
            objectName: row.editorName
            model: row.field.choices
            textRole: "label"
            Accessible.name: row.field.label === undefined ? "" : String(row.field.label)

            // The chosen entry's value with its own type; null while none is chosen.
            function value() {
                const choices = Lists.items(row.field.choices)
                if (currentIndex < 0 || currentIndex >= choices.length)
                    return null
                return choices[currentIndex].value
            }
            // The first entry whose value is identical to the start value,
            // else the first entry.
            function resetValue() {
                const start = row.startValue()
                const choices = Lists.items(row.field.choices)
                let index = choices.findIndex(choice => choice !== null && choice !== undefined
                                                         && choice.value === start)
                if (index < 0)
                    index = choices.length > 0 ? 0 : -1
                currentIndex = index
            }

            onCurrentIndexChanged: row.changed()
            onActivated: row.edited()
        }
    }

    Component {
        id: textAreaEditor

        NoteArea {
            objectName: row.editorName
            implicitHeight: 110
            Accessible.name: row.field.label === undefined ? "" : String(row.field.label)

            property int storedLength: 0

            function value() {
                return text
            }
            function resetValue() {
                const start = row.startText(true)
                storedLength = start.length
                text = start
            }

            // Text typed or pasted past the limit is cut; a cut never splits a
            // surrogate pair.
            onTextChanged: {
                const limit = row.editLimit(storedLength)
                if (text.length > limit) {
                    let end = limit
                    const last = text.charCodeAt(end - 1)
                    if (last >= 0xD800 && last <= 0xDBFF)
                        end -= 1
                    remove(end, length)
                    return
                }
                storedLength = Math.min(storedLength, text.length)
                row.changed()
                row.edited()
            }
        }
    }

    Component {
        id: dateEditor

        DateField {
            objectName: row.editorName
            monthOnly: row.field.format === "month"
            withTime: row.field.format === "datetime"
            placeholderText: typeof row.field.placeholder === "string" ? row.field.placeholder
                           : row.field.format === "month" ? "01.AA.YYYY"
                           : row.field.format === "datetime" ? "GG.AA.YYYY SS:DD"
                           : "GG.AA.YYYY"
            // The form validates on submit: no live check while typing.
            errorText: row.message
            Accessible.name: row.field.label === undefined ? "" : String(row.field.label)

            function value() {
                return text
            }
            function resetValue() {
                text = row.startText(false)
                syncDisplay()
            }

            onTextChanged: row.changed()
            onTextEdited: row.edited()
        }
    }

    Component {
        id: textEditor

        FormField {
            objectName: row.editorName
            placeholderText: typeof row.field.placeholder === "string" ? row.field.placeholder : ""
            property int storedLength: 0

            maximumLength: row.editLimit(storedLength)
            inputMethodHints: row.field.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            errorText: row.message
            Accessible.name: row.field.label === undefined ? "" : String(row.field.label)
            Accessible.description: row.message

            function value() {
                return text
            }
            // The limit is raised before the text is set, which would cut it.
            function resetValue() {
                const start = row.startText(false)
                storedLength = start.length
                text = start
            }

            onTextChanged: row.changed()
            onTextEdited: {
                storedLength = Math.min(storedLength, text.length)
                row.edited()
            }
        }
    }
}
