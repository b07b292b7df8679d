import QtQuick
import QtQuick.Layouts
import Yarnelit

// A field's error sentence in the product editor; hidden while there is none.
Text {
    Layout.fillWidth: true
    visible: text !== ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: Theme.bodyFont
    font.pixelSize: 11
    color: Theme.danger
}
