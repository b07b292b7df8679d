import QtQuick
import QtQuick.Layouts
import Yarnelit

// One text field of the product editor: its label, the field with its typing
// cap and example, and under it the field's error sentence. The host keeps the
// text; the field reports what the user types.
ColumnLayout {
    id: box

    // The object name of the field itself; its error line adds "Error".
    property string fieldName: ""
    property string label: ""
    property string hint: ""
    property string value: ""
    property string error: ""
    property int cap: 32767
    property bool numeric: false
    property string accessibleName: label
    property alias field: input

    signal edited(string text)

    spacing: 4
    Layout.fillWidth: true
    // Cells of a grid share its width evenly and line up at the top.
    Layout.preferredWidth: parent && parent.cellWidth !== undefined ? parent.cellWidth : -1
    Layout.alignment: Qt.AlignTop

    ProductEditCaption {
        text: box.label
    }
    FormField {
        id: input
        objectName: box.fieldName
        Layout.fillWidth: true
        floatingLabel: false
        placeholderText: box.hint
        text: box.value
        maximumLength: box.cap
        errorText: box.error
        inputMethodHints: box.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        Accessible.name: box.accessibleName
        onTextEdited: box.edited(text)
    }
    ProductEditError {
        objectName: box.fieldName + "Error"
        text: box.error
    }
}
