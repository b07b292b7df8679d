import QtQuick
import QtQuick.Controls.Basic

// One tab of the narrow window's bottom bar: an icon over a short text. A
// selected tab is tinted and carries a thick accent line on top. A disabled
// tab looks like the others; it only ignores clicks.
Button {
    id: tab

    property string iconName: ""
    property bool selected: false

    hoverEnabled: true
    padding: 4
    implicitWidth: 72
    implicitHeight: 60

    Accessible.role: Accessible.PageTab
    Accessible.name: text

    contentItem: Item {
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 4

            AssetIcon {
                objectName: "mobileTabIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                name: tab.iconName
                width: 20
                height: 20
            }
            Text {
                objectName: "mobileTabLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.text
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 11
                font.weight: tab.selected ? Font.DemiBold : Font.Normal
                color: Theme.ink
            }
        }
    }

    background: Rectangle {
        objectName: "mobileTabBackground"
        color: tab.selected ? Theme.accentLight : Theme.panel
        border.width: tab.visualFocus ? 2 : 0
        border.color: Theme.focus

        Rectangle {
            objectName: "mobileTabLine"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: tab.selected ? 3 : 1
            color: tab.selected ? Theme.accent : Theme.line
        }
    }
}
