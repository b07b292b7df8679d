import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// "Sunucu ve oturum": what this session may do, which server and certificate
// source this device uses, whether a sign-in is remembered here, and the
// application's version. The user changes their own password here, forgets
// the remembered sign-in or logs out. Apart from forgetting the remembered
// sign-in the page changes no settings.
ColumnLayout {
    id: root

    required property SessionManager session
    required property AppSettings settings
    required property AccountsController accounts

    signal aboutRequested()
    signal definitionsRequested()
    signal logoutRequested()

    // Copies that notify only on a real change of the session or settings.
    readonly property string sessionRole: session.role
    readonly property bool canWrite: session.canWrite
    readonly property bool canCommerce: session.canCommerce
    readonly property bool canHr: session.canHr
    readonly property string caFingerprint: settings.trustedCaFingerprint
    readonly property bool loginRemembered: settings.savedLoginKey !== ""

    readonly property bool passwordsMismatch: repeatPasswordField.text.length > 0
                                              && repeatPasswordField.text !== newPasswordField.text

    function clearPasswords() {
        currentPasswordField.clear()
        newPasswordField.clear()
        repeatPasswordField.clear()
    }

    spacing: 8

    onVisibleChanged: {
        if (!visible) {
            passwordDialog.close()
            clearPasswords()
        }
    }

    Connections {
        target: root.session
        function onSignedOut() {
            passwordDialog.close()
            root.clearPasswords()
        }
    }

    PageHeader {
        section: "04 / BAĞLANTI VE GÜVENLİK"
        title: "Sunucu ve oturum"
        subtitle: "Cihaz bağlantısı, erişim yetkileri ve hesap güvenliğiniz."

        ActionButton {
            objectName: "openProductSettings"
            visible: root.canWrite
            text: "Ürün ve stok tanımları"
            iconName: "settings"
            onClicked: root.definitionsRequested()
        }
    }

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroll.width
            spacing: 8

            OutcomeCard {
                objectName: "sessionCard"
                Layout.fillWidth: true
                badge: "01 / OTURUM"
                iconName: "lock"
                title: root.session.username
                subtitle: root.session.roleLabel
                facts: [
                    { "label": "Ürün ve stok", "value": root.canWrite ? "Görüntüleme ve kayıt" : "Görüntüleme" },
                    { "label": "Müşteri ve teklif", "value": root.canCommerce ? "İşlem yapabilir" : "Yetki yok" },
                    { "label": "Personel / ücret", "value": root.canHr ? "İK erişimi var" : "İK erişimi yok" },
                    { "label": "Firma ayarları", "value": root.sessionRole === "MASTER" ? "Master erişimi" : "Yalnız Master" }
                ]
                nextStepTitle: "ERİŞİM KAPSAMI"
                nextStep: "İşlem yetkileri sunucuda her istekte yeniden kontrol edilir."
            }

            GridLayout {
                id: sessionButtons
                Layout.fillWidth: true
                columns: width < 560 ? 1 : 2
                columnSpacing: 8
                rowSpacing: 8

                ActionButton {
                    objectName: "openPasswordDialog"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: "Parolamı değiştir"
                    iconName: "lock"
                    onClicked: passwordDialog.open()
                }
                ActionButton {
                    objectName: "logoutButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    destructive: true
                    text: "Oturumu kapat"
                    onClicked: root.logoutRequested()
                }
            }

            OutcomeCard {
                objectName: "connectionCard"
                Layout.fillWidth: true
                badge: "02 / BU CİHAZIN SUNUCUSU"
                iconName: "settings"
                title: "Bağlantı bilgileri"
                facts: [
                    { "label": "Sunucu adresi", "value": root.settings.serverHost },
                    { "label": "Sertifika kaynağı",
                      "value": root.caFingerprint !== "" ? "Bu cihaza yüklenen yerel CA" : "Sistem sertifika deposu" },
                    { "label": "Yerel CA / SHA-256", "value": root.caFingerprint, "optional": true, "mono": true }
                ]
                nextStepTitle: "BAĞLANTI AYARLARI"
                nextStep: "Adres ve sertifika giriş ekranından değiştirilir. Bu bilgiler kayıtlı ayarları gösterir; anlık sunucu sağlık testi değildir."
            }

            FeedbackBanner {
                objectName: "credentialBanner"
                Layout.fillWidth: true
                text: root.session.credentialMessage
                title: "Parola kaydı"
                severity: "error"
            }

            OutcomeCard {
                objectName: "rememberedCard"
                Layout.fillWidth: true
                badge: "BU CİHAZDA GİRİŞ"
                iconName: "lock"
                title: root.loginRemembered ? "Kayıtlı parola var" : "Parola kayıtlı değil"
                subtitle: "Beni hatırla seçeneği giriş ekranından yönetilir."
                nextStepTitle: "CİHAZ GÜVENLİĞİ"
                nextStep: "Oturumu kapatmak kayıtlı parolayı korur. Bu cihazı unut, güvenli depodaki kaydı siler. Parolanız değiştiğinde kayıt kaldırılır."
            }

            ActionButton {
                objectName: "settingsForgetSavedLoginButton"
                Layout.fillWidth: true
                visible: root.loginRemembered
                enabled: !root.session.busy
                text: "Bu cihazı unut"
                iconName: "lock"
                onClicked: root.session.forgetSavedLogin()
            }

            OutcomeCard {
                objectName: "applicationCard"
                Layout.fillWidth: true
                badge: "03 / UYGULAMA"
                iconName: "info"
                title: "Yarnelit"
                subtitle: "Sürüm " + Qt.application.version
                facts: [{ "label": "Yazılım", "value": "ZUV Software" }]
                nextStepTitle: "VERİLERİNİZ"
                nextStep: "Ürün ve hareket kayıtları işletme sunucusunda saklanır."
            }

            ActionButton {
                objectName: "openAboutButton"
                Layout.fillWidth: true
                text: "Hakkında / ZUV iletişim"
                iconName: "info"
                onClicked: root.aboutRequested()
            }
        }
    }

    LineEntryDialog {
        id: passwordDialog
        prefix: "passwordEditor"
        title: "Parolamı değiştir"
        context: root.session.username
        hint: "En az 16 karakter kullanın. Başarılı değişiklikten sonra yeniden giriş yapacaksınız."
        submitObjectName: "changePasswordButton"
        submitText: "Parolayı değiştir"
        submitIcon: "lock"
        busy: root.accounts.busy
        dirty: currentPasswordField.text.length > 0 || newPasswordField.text.length > 0
               || repeatPasswordField.text.length > 0
        valid: currentPasswordField.text.length > 0 && newPasswordField.text.length >= 16
               && repeatPasswordField.text === newPasswordField.text
        errorText: root.accounts.failed ? root.accounts.message : ""

        onSubmitRequested: {
            root.accounts.changePassword(currentPasswordField.text, newPasswordField.text)
            root.clearPasswords()
        }
        onClosed: root.clearPasswords()

        Text {
            Layout.fillWidth: true
            text: "Mevcut parola"
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
        FormField {
            id: currentPasswordField
            objectName: "currentPassword"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            maximumLength: 128
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            Accessible.name: "Mevcut parola"
        }
        Text {
            Layout.fillWidth: true
            text: "Yeni parola · 16–128 karakter"
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
        FormField {
            id: newPasswordField
            objectName: "newPassword"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            maximumLength: 128
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            Accessible.name: "Yeni parola"
        }
        Text {
            Layout.fillWidth: true
            text: "Yeni parola tekrar"
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
        FormField {
            id: repeatPasswordField
            objectName: "repeatPassword"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            maximumLength: 128
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            errorText: root.passwordsMismatch ? "Yeni parolalar eşleşmiyor." : ""
            Accessible.name: "Yeni parola tekrar"
        }
        Text {
            objectName: "passwordMismatch"
            Layout.fillWidth: true
            visible: root.passwordsMismatch
            text: "Yeni parolalar eşleşmiyor."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.danger
        }
    }
}
