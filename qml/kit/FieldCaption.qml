import QtQuick
import QtQuick.Layouts

// The caption above a field of the sign-in form.
Text {
    Layout.fillWidth: true
    Layout.topMargin: 4
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: Theme.bodyFont
    font.pixelSize: 12
    color: Theme.ink
}
