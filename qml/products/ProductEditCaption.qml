import QtQuick
import QtQuick.Layouts
import Yarnelit

// The label above a picker of the product editor.
Text {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.family: Theme.bodyFont
    font.pixelSize: 11
    color: Theme.muted
}
