import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A clickable card that leads to an area or a screen: icon, title and a short
// number on the first line, a sentence on what it leads to, and a call to
// action. It only emits `clicked`; the page that holds it decides the rest.
Button {
    id: card

    property string heading: ""
    property string purpose: ""
    property string iconName: "inventory"
    property string number: ""
    property string actionText: "Alanı aç ›"

    hoverEnabled: true
    padding: 8
    implicitWidth: 300
    implicitHeight: Math.max(100, content.implicitHeight + 16)

    Accessible.role: Accessible.Button
    Accessible.name: heading + ". " + purpose

    background: Rectangle {
        objectName: "workspaceCardBackground"
        radius: 0
        color: card.hovered ? Theme.accentLight : Theme.paper
        border.width: card.activeFocus ? 2 : 1
        border.color: card.activeFocus ? Theme.focus : card.hovered ? Theme.accent : Theme.line

        Rectangle {
            objectName: "workspaceCardStripe"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 3
            color: Theme.accent
        }
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AssetIcon {
                objectName: "workspaceCardIcon"
                name: card.iconName
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                Layout.alignment: Qt.AlignTop
            }
            Text {
                objectName: "workspaceCardHeading"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignTop
                text: card.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 17
                font.bold: true
                color: Theme.ink
            }
            Text {
                objectName: "workspaceCardNumber"
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                text: card.number
                textFormat: Text.PlainText
                font.family: Theme.monoFont
                font.pixelSize: 11
                color: Theme.muted
            }
        }

        Text {
            objectName: "workspaceCardPurpose"
            Layout.fillWidth: true
            text: card.purpose
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.muted
        }

        Text {
            objectName: "workspaceCardAction"
            Layout.fillWidth: true
            Layout.topMargin: 2
            text: card.actionText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            font.bold: true
            color: Theme.accent
        }
    }
}
