import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// Interim sign-in form: server address, user name and password. The full
// sign-in page replaces this file under the same name.
Item {
    id: page

    required property SessionManager session
    required property AppSettings settings
    required property ServerDiscovery discovery
    required property ScannerController scanner

    property string connectionError: ""

    function signIn() {
        connectionError = settings.selectServer(server.text, "")
        if (connectionError !== "")
            return
        session.loginWithOptions(settings.serverUrl, username.text, password.text, false)
        password.clear()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panel
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 8

        BrandLogo {
            Layout.preferredWidth: 230
            Layout.preferredHeight: 70
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            Layout.fillWidth: true
            text: "Güvenli giriş"
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: 22
            font.weight: Font.Medium
            color: Theme.ink
        }
        FormField {
            id: server
            objectName: "loginServer"
            Layout.fillWidth: true
            placeholderText: "Sunucu adresi"
            maximumLength: 512
            text: page.settings.serverUrl
        }
        FormField {
            id: username
            objectName: "loginUsername"
            Layout.fillWidth: true
            placeholderText: "Kullanıcı adı"
            maximumLength: 64
            text: page.settings.lastUsername
        }
        FormField {
            id: password
            objectName: "loginPassword"
            Layout.fillWidth: true
            placeholderText: "Parolanızı girin"
            maximumLength: 128
            echoMode: TextInput.Password
            onAccepted: page.signIn()
        }
        FeedbackBanner {
            objectName: "loginError"
            Layout.fillWidth: true
            severity: "error"
            title: "Oturum açılamadı"
            text: page.connectionError !== "" ? page.connectionError : page.session.error
        }
        ActionButton {
            objectName: "loginButton"
            Layout.fillWidth: true
            primary: true
            text: page.session.busy ? "Giriş yapılıyor…" : "Giriş yap"
            enabled: !page.session.busy
            onClicked: page.signIn()
        }
        ZuvBrand {
            compact: true
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
