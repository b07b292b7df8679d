import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The sign-in page's server chooser: servers found on the local network, a
// typed address and the certificate section. It asks its page to take a
// server (`chooseRequested`); the page answers through `connectionError` and
// closes the chooser on success. Opening starts a network search, closing
// ends it.
DialogFrame {
    id: dialog

    required property AppSettings settings
    required property ServerDiscovery discovery
    required property SessionManager session

    property string connectionError: ""
    property bool caExpanded: false

    readonly property alias addressField: server

    signal chooseRequested(string address, string name)

    // "Bu sunucuyu kullan" or Enter in the address field: the stored address
    // stays as it is (scheme and port) while the field still shows its host.
    function useTypedAddress() {
        if (server.text.trim() === settings.serverHost)
            chooseRequested(settings.serverUrl, "")
        else
            chooseRequested(server.text, "")
    }

    objectName: "serverSelectionDialog"
    preferredWidth: 540
    preferredHeight: 680
    height: parent ? Math.min(preferredHeight, parent.height - 32) : preferredHeight
    title: "İşletme sunucusunu seçin"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    leftPadding: 8
    rightPadding: 8
    rejectText: "Vazgeç"
    rejectObjectName: "cancelServerSelection"

    onAboutToShow: {
        server.text = settings.serverHost
        connectionError = ""
        discovery.start()
    }
    onClosed: discovery.stop()

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 6

            Text {
                Layout.fillWidth: true
                text: "Aynı ağdaki sunucunuzu seçin. Seçiminiz sonraki girişlerde hazır olur."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.muted
            }

            ActionButton {
                objectName: "discoverServersButton"
                Layout.fillWidth: true
                iconName: "search"
                text: dialog.discovery.searching ? "Ağda aranıyor…" : "Tekrar ara"
                enabled: !dialog.discovery.searching && !dialog.session.busy
                onClicked: dialog.discovery.start()
            }

            Text {
                objectName: "discoveryStatus"
                Layout.fillWidth: true
                text: discoveredList.count > 0 ? "BULUNAN SUNUCULAR"
                    : dialog.discovery.searching ? "Sunucular aranıyor…"
                    : "Sunucu bulunamadı. IP adresini aşağıya yazabilirsiniz."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }

            ListView {
                id: discoveredList
                objectName: "discoveredServers"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(count, 3) * 64
                visible: count > 0
                clip: true
                spacing: 6
                boundsBehavior: Flickable.StopAtBounds
                model: dialog.discovery.servers
                ScrollBar.vertical: ScrollBar {
                    policy: discoveredList.count > 3 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: ActionButton {
                    required property int index
                    required property var modelData

                    objectName: "discoveredServer" + index
                    width: ListView.view.width - (ListView.view.count > 3 ? 12 : 0)
                    height: 58
                    iconName: "settings"
                    text: String(modelData.name || "") + " · "
                          + dialog.settings.hostForAddress(String(modelData.url))
                    onClicked: dialog.chooseRequested(String(modelData.url), String(modelData.name || ""))
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.line
            }

            Text {
                Layout.fillWidth: true
                text: "IP adresi veya sunucu adı"
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.ink
            }

            FormField {
                id: server
                objectName: "loginServer"
                Layout.fillWidth: true
                maximumLength: 512
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
                placeholderText: "192.168.1.20 veya depo-sunucusu.local"
                Accessible.name: "IP adresi veya sunucu adı"
                onAccepted: dialog.useTypedAddress()
            }

            FeedbackBanner {
                objectName: "serverSelectionError"
                Layout.fillWidth: true
                title: "Sunucu seçilemedi"
                severity: "error"
                text: dialog.connectionError
            }

            ActionButton {
                id: useServer
                objectName: "useServerButton"
                Layout.fillWidth: true
                primary: true
                text: "Bu sunucuyu kullan"
                enabled: server.text.trim() !== ""
                onClicked: dialog.useTypedAddress()
            }

            FlatTextButton {
                objectName: "connectionHelpToggle"
                Layout.fillWidth: true
                textAlignment: Text.AlignLeft
                text: (dialog.caExpanded ? "\u2212" : "+") + "  Bağlantı yardımı ve sertifika"
                onClicked: dialog.caExpanded = !dialog.caExpanded
            }

            CertificateSettings {
                objectName: "certificateSettings"
                Layout.fillWidth: true
                settings: dialog.settings
                visible: dialog.caExpanded
                enabled: !dialog.session.busy
            }
        }
    }
}
