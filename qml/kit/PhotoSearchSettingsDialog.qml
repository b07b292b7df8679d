import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The company's connection to the Yandex image search, for the master user:
// on or off, the folder id, and the API key stored (or removed) on the
// server. The settings are loaded each time the dialog opens. The key is
// typed into a masked field that is never filled from the server and is
// emptied when the dialog opens, closes and right after each save; while the
// removal of the stored key is ticked the field is empty, so a typed key never
// travels with a removal.
DialogFrame {
    id: dialog

    required property PhotoController controller
    // Opens the service's guide in the system's browser.
    required property FileOpener opener

    readonly property var settings: controller.searchSettings
    readonly property bool idle: !controller.busy && !controller.pending
    // The settings were read: only then can they be saved.
    readonly property bool loaded: Object.prototype.hasOwnProperty.call(settings, "revision")
    // The controller serves the product photos and the ZIP import too: each
    // opening shows only the outcomes of its own requests, and a settings
    // save kept unresolved with its retry, also after a reopening.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.controller
        name: "photoSearchSettings"
        open: dialog.visible
    }
    readonly property bool heldShown: outcome.owned && controller.pending

    function save() {
        controller.saveSettings(enabledBox.checked, folderField.text,
                                clearBox.checked ? "" : keyField.text, clearBox.checked)
        keyField.clear()
    }

    objectName: "photoSearchSettingsDialog"
    title: "İnternetten görsel arama"
    titleObjectName: "photoSearchSettingsTitle"
    preferredWidth: 620
    preferredHeight: 680
    rejectText: "Kapat"
    rejectObjectName: "photoSearchSettingsClose"

    // The form shows the settings the controller holds: none after a
    // sign-out, so nothing of an earlier session stays in it.
    function showSettings(loaded) {
        enabledBox.checked = loaded.enabled === true
        folderField.text = typeof loaded.folder_id === "string" ? loaded.folder_id : ""
    }

    onAboutToShow: {
        outcome.begin()
        keyField.clear()
        clearBox.checked = false
        if (!controller.pending)
            showSettings(controller.searchSettings)
        controller.loadSettings()
    }
    onClosed: keyField.clear()

    Connections {
        target: dialog.controller
        // Reads the controller itself: the bindings above follow only its next `changed`.
        function onSettingsLoaded() {
            const controller = dialog.controller
            if (!dialog.visible || controller.busy || controller.pending)
                return
            dialog.showSettings(controller.searchSettings)
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: "Wikimedia Commons anahtarsız kullanılabilir. Yandex Images için resmî Yandex Cloud Search "
                      + "API hesabınızı bağlayın. Aramalar servis kotanızdan ücretlendirilebilir."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.ink
            }
            FeedbackBanner {
                objectName: "photoSearchSettingsBanner"
                Layout.fillWidth: true
                text: dialog.outcome.message
                severity: dialog.heldShown ? "pending" : dialog.outcome.failed ? "error" : "info"
            }
            FormCheckBox {
                id: enabledBox
                objectName: "photoYandexEnabled"
                Layout.fillWidth: true
                enabled: dialog.idle
                text: "Yandex görsel aramasını etkinleştir"
            }
            FormField {
                id: folderField
                objectName: "photoYandexFolder"
                Layout.fillWidth: true
                enabled: dialog.idle
                maximumLength: 50
                placeholderText: "Yandex Cloud klasör kimliği (folderId)"
            }
            FormField {
                id: keyField
                objectName: "photoYandexApiKey"
                Layout.fillWidth: true
                enabled: dialog.idle && !clearBox.checked
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText
                maximumLength: 1000
                placeholderText: dialog.settings.key_configured === true
                                 ? "Anahtar kayıtlı · Değiştirmek için yenisini girin"
                                 : "Yandex Search API anahtarı"
            }
            FormCheckBox {
                id: clearBox
                objectName: "photoYandexClearKey"
                Layout.fillWidth: true
                enabled: dialog.idle
                text: "Kayıtlı API anahtarını kaldır"
                onCheckedChanged: {
                    if (checked)
                        keyField.clear()
                }
            }
            Text {
                Layout.fillWidth: true
                text: "Anahtar sunucuda şifreli saklanır ve geri gösterilmez. Görsel seçildiğinde dosya sunucuya "
                      + "indirilir; kaynak ve kullanım bilgisi ürün fotoğrafında korunur. Arama sonuçları ürün "
                      + "doğrulaması değildir."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8

                ActionButton {
                    objectName: "photoSearchSettingsSave"
                    primary: true
                    enabled: dialog.idle && dialog.loaded
                    text: "Ayarları kaydet"
                    onClicked: dialog.save()
                }
                ActionButton {
                    objectName: "photoSearchSettingsRetry"
                    visible: dialog.heldShown
                    enabled: !dialog.controller.busy
                    text: "Aynı işlemi tekrar dene"
                    onClicked: dialog.controller.retry()
                }
                ActionButton {
                    objectName: "photoYandexGuide"
                    text: "Yandex kurulum kılavuzu ↗"
                    onClicked: dialog.opener.open("https://yandex.cloud/en/docs/search-api/operations/search-images")
                }
            }
        }
    }
}
