import QtQuick
import QtQuick.Layouts

// What is wrong with one field, told under that field: the field's own
// `errorText`, or `text` given by its owner. Hidden while there is nothing
// to tell.
Text {
    // The field told about (a FormField or anything with `errorText`).
    property Item field: null

    Layout.fillWidth: true
    visible: text !== ""
    text: field && field.errorText ? String(field.errorText) : ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: Theme.bodyFont
    font.pixelSize: 12
    color: Theme.danger
}
