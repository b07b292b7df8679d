import QtQuick
import QtQuick.Layouts

// One input of the Excel import's source panel: a small caption above the
// control that is declared as its child.
ColumnLayout {
    id: input

    property string label: ""

    Layout.fillWidth: true
    spacing: 4

    Text {
        Layout.fillWidth: true
        text: input.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }
}
