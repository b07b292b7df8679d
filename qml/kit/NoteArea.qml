import QtQuick
import QtQuick.Controls.Basic

// A plain-text area of a form: wrapping, on the paper colour with a
// strong-line border while it takes typing, with a field's locked look while
// disabled or read-only. Its height is the form's to choose.
TextArea {
    id: area

    // Takes typing: neither disabled (a held write locks its fields so) nor
    // read-only.
    readonly property bool takesInput: enabled && !readOnly

    implicitHeight: 75
    font.family: Theme.bodyFont
    font.pixelSize: 14
    color: Theme.fieldText(takesInput)
    placeholderTextColor: Theme.muted
    selectionColor: Theme.selection
    selectedTextColor: Theme.ink
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    Accessible.name: placeholderText

    background: Rectangle {
        objectName: "noteAreaBackground"
        implicitWidth: 200
        radius: 8
        color: Theme.fieldFill(area.takesInput)
        border.width: 1
        border.color: area.activeFocus ? Theme.focus : Theme.fieldBorder(area.takesInput)
    }
}
