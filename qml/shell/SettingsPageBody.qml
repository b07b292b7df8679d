import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the settings page shows: the session's rights, this device's server
// and remembered sign-in, the version, and the dialog that changes the
// user's own password. Built when the page is first shown.
Item {
    id: view

    required property SettingsPage page

    // Copies that notify only on a real change of the session or settings.
    readonly property string sessionRole: view.page.session.role
    readonly property bool canWrite: view.page.session.canWrite
    readonly property bool canCommerce: view.page.session.canCommerce
    readonly property bool canHr: view.page.session.canHr
    readonly property string caFingerprint: view.page.settings.trustedCaFingerprint
    readonly property bool loginRemembered: view.page.settings.savedLoginKey !== ""

    // Leaving the page or the session drops what the dialog holds.
    function dropPasswordDialog() {
        passwordDialog.close()
        if (passwordDialog.item)
            passwordDialog.item.clearPasswords()
    }

    onVisibleChanged: {
        if (!visible)
            dropPasswordDialog()
    }

    Connections {
        target: view.page.session
        function onSignedOut() {
            view.dropPasswordDialog()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "04 / BAĞLANTI VE GÜVENLİK"
            title: "Sunucu ve oturum"
            subtitle: "Cihaz bağlantısı, erişim yetkileri ve hesap güvenliğiniz."

            ActionButton {
                objectName: "openProductSettings"
                visible: view.canWrite
                text: "Ürün ve stok tanımları"
                iconName: "settings"
                onClicked: view.page.definitionsRequested()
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
                    title: view.page.session.username
                    subtitle: view.page.session.roleLabel
                    facts: [
                        { "label": "Ürün ve stok", "value": view.canWrite ? "Görüntüleme ve kayıt" : "Görüntüleme" },
                        { "label": "Müşteri ve teklif", "value": view.canCommerce ? "İşlem yapabilir" : "Yetki yok" },
                        { "label": "Personel / ücret", "value": view.canHr ? "İK erişimi var" : "İK erişimi yok" },
                        { "label": "Firma ayarları", "value": view.sessionRole === "MASTER" ? "Master erişimi" : "Yalnız Master" }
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
                        onClicked: view.page.logoutRequested()
                    }
                }

                OutcomeCard {
                    objectName: "connectionCard"
                    Layout.fillWidth: true
                    badge: "02 / BU CİHAZIN SUNUCUSU"
                    iconName: "settings"
                    title: "Bağlantı bilgileri"
                    facts: [
                        { "label": "Sunucu adresi", "value": view.page.settings.serverHost },
                        { "label": "Sertifika kaynağı",
                          "value": view.caFingerprint !== "" ? "Bu cihaza yüklenen yerel CA" : "Sistem sertifika deposu" },
                        { "label": "Yerel CA / SHA-256", "value": view.caFingerprint, "optional": true, "mono": true }
                    ]
                    nextStepTitle: "BAĞLANTI AYARLARI"
                    nextStep: "Adres ve sertifika giriş ekranından değiştirilir. Bu bilgiler kayıtlı ayarları gösterir; anlık sunucu sağlık testi değildir."
                }

                FeedbackBanner {
                    objectName: "credentialBanner"
                    Layout.fillWidth: true
                    text: view.page.session.credentialMessage
                    title: "Parola kaydı"
                    severity: "error"
                }

                OutcomeCard {
                    objectName: "rememberedCard"
                    Layout.fillWidth: true
                    badge: "BU CİHAZDA GİRİŞ"
                    iconName: "lock"
                    title: view.loginRemembered ? "Kayıtlı parola var" : "Parola kayıtlı değil"
                    subtitle: "Beni hatırla seçeneği giriş ekranından yönetilir."
                    nextStepTitle: "CİHAZ GÜVENLİĞİ"
                    nextStep: "Oturumu kapatmak kayıtlı parolayı korur. Bu cihazı unut, güvenli depodaki kaydı siler. Parolanız değiştiğinde kayıt kaldırılır."
                }

                ActionButton {
                    objectName: "settingsForgetSavedLoginButton"
                    Layout.fillWidth: true
                    visible: view.loginRemembered
                    enabled: !view.page.session.busy
                    text: "Bu cihazı unut"
                    iconName: "lock"
                    onClicked: view.page.session.forgetSavedLogin()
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
                    onClicked: view.page.aboutRequested()
                }
            }
        }
    }

    LazyDialog {
        id: passwordDialog

        LineEntryDialog {
            id: dialog

            readonly property bool passwordsMismatch: repeatPasswordField.text.length > 0
                                                      && repeatPasswordField.text !== newPasswordField.text

            function clearPasswords() {
                currentPasswordField.clear()
                newPasswordField.clear()
                repeatPasswordField.clear()
            }

            // The users page shows the same controller's outcomes: each
            // opening shows only what its own change was told.
            readonly property OutcomeVisit outcome: OutcomeVisit {
                controller: view.page.accounts
                name: "password"
                open: dialog.visible
            }

            prefix: "passwordEditor"
            title: "Parolamı değiştir"
            context: view.page.session.username
            hint: "En az 16 karakter kullanın. Başarılı değişiklikten sonra yeniden giriş yapacaksınız."
            submitObjectName: "changePasswordButton"
            submitText: "Parolayı değiştir"
            submitIcon: "lock"
            discardSubject: "Parola formunda"
            busy: view.page.accounts.busy
            dirty: currentPasswordField.text.length > 0 || newPasswordField.text.length > 0
                   || repeatPasswordField.text.length > 0
            valid: currentPasswordField.text.length > 0 && newPasswordField.text.length >= 16
                   && repeatPasswordField.text === newPasswordField.text
            errorText: outcome.failed ? outcome.message : ""
            // A change whose answer was lost is no failure: the new password
            // may already be in force.
            outcomeUnknown: outcome.failed && view.page.accounts.outcomeUnknown

            onSubmitRequested: {
                view.page.accounts.changePassword(currentPasswordField.text, newPasswordField.text)
                dialog.clearPasswords()
            }
            onClosed: dialog.clearPasswords()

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
                errorText: dialog.passwordsMismatch ? "Yeni parolalar eşleşmiyor." : ""
                Accessible.name: "Yeni parola tekrar"
            }
            Text {
                objectName: "passwordMismatch"
                Layout.fillWidth: true
                visible: dialog.passwordsMismatch
                text: "Yeni parolalar eşleşmiyor."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.danger
            }
        }
    }
}
