import QtQuick
import QtQuick.Layouts

// The heading of one block of a long form.
Text {
    Layout.fillWidth: true
    Layout.topMargin: 4
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: Theme.bodyFont
    font.pixelSize: 14
    font.weight: Font.DemiBold
    color: Theme.ink
}
