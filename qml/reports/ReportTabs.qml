import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// The three reports of the report book as tabs, each 42 pixels high. A tab
// the user chooses is announced through `tabChosen`; `shown` is the page's.
ShownTabBar {
    id: bar

    signal tabChosen(int index)

    spacing: 4
    font.family: Theme.bodyFont
    font.pixelSize: 13
    font.weight: Font.DemiBold

    background: Rectangle {
        color: "transparent"
    }

    Repeater {
        model: ["01 · Satış", "02 · Stok", "03 · Maliyet"]

        TabButton {
            id: tab
            required property string modelData
            required property int index

            objectName: "reportTab" + index
            implicitHeight: 42
            text: modelData
            hoverEnabled: true
            onClicked: bar.tabChosen(index)

            contentItem: Text {
                text: tab.text
                textFormat: Text.PlainText
                font: tab.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: !tab.enabled ? Theme.disabledText : tab.checked ? Theme.accent : Theme.ink
            }
            background: Rectangle {
                radius: 8
                color: tab.checked ? Theme.accentLight : tab.hovered ? Theme.raised : Theme.panel
                border.width: tab.visualFocus ? 2 : 1
                border.color: tab.visualFocus ? Theme.focus : tab.checked ? Theme.accent : Theme.line

                Rectangle {
                    visible: tab.checked
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 1
                    height: 3
                    color: Theme.accent
                }
            }
        }
    }
}
