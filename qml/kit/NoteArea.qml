import QtQuick
import QtQuick.Controls.Basic

// A plain-text area of a document form: wrapping, on the paper colour with a
// strong-line border. Its height is the form's to choose.
TextArea {
    id: area

    implicitHeight: 75
    font.family: Theme.bodyFont
    font.pixelSize: 14
    color: Theme.ink
    placeholderTextColor: Theme.muted
    selectionColor: Theme.selection
    selectedTextColor: Theme.ink
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    Accessible.name: placeholderText

    background: Rectangle {
        radius: 8
        color: area.enabled ? Theme.paper : Theme.background
        border.width: 1
        border.color: area.activeFocus ? Theme.focus : Theme.strongLine
    }
}
