import QtQuick
import QtQuick.Layouts
import Yarnelit

// The chosen business server on the sign-in page: its name, its host when
// that differs, and the button that opens the server chooser.
Rectangle {
    id: summary

    required property AppSettings settings
    property bool busy: false

    signal chooseRequested()

    readonly property string host: settings.serverHost

    implicitHeight: content.implicitHeight + 28
    color: Theme.background
    border.width: 1
    border.color: Theme.line

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 8
        spacing: 6

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: "İŞLETME SUNUCUSU"
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 10
                font.letterSpacing: 1
                color: Theme.muted
            }
            Text {
                objectName: "selectedServerLabel"
                Layout.fillWidth: true
                text: summary.settings.serverName !== "" ? summary.settings.serverName : "Sunucu seçin"
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.family: Theme.bodyFont
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Theme.ink
            }
            Text {
                objectName: "selectedServerHost"
                Layout.fillWidth: true
                visible: summary.host !== "" && summary.host !== summary.settings.serverName
                text: summary.host
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
        }

        ActionButton {
            objectName: "chooseServerButton"
            iconName: "search"
            text: summary.settings.serverUrl !== "" ? "Değiştir" : "Sunucu bul"
            enabled: !summary.busy
            onClicked: summary.chooseRequested()
        }
    }
}
