import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// The rows of a server plan as a scrolling list, three plain-text lines per
// row; the dialog that shows the plan says what the lines read.
ListView {
    id: list

    // One list of three texts per row.
    property var lines: []

    clip: true
    spacing: 6
    implicitHeight: 240
    model: lines
    ScrollBar.vertical: ScrollBar {}

    delegate: Rectangle {
        required property var modelData
        required property int index

        objectName: "planRow" + index
        width: ListView.view.width
        implicitHeight: column.implicitHeight + 12
        color: Theme.paper
        border.width: 1
        border.color: Theme.line
        radius: 4

        Column {
            id: column
            x: 8
            y: 6
            width: parent.width - 16
            spacing: 2

            Repeater {
                model: modelData
                Text {
                    required property string modelData
                    required property int index
                    width: column.width
                    visible: modelData !== ""
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: index === 0 ? 13 : 12
                    font.weight: index === 0 ? Font.DemiBold : Font.Normal
                    color: index === 2 ? Theme.warning : index === 0 ? Theme.ink : Theme.muted
                }
            }
        }
    }
}
