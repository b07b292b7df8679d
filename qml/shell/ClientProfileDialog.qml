import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// Takes a server set-up profile from a ".yclient" file or a server QR code,
// shows what it holds and, on "Bu sunucuyu kullan", makes its server the
// chosen one and its certificate authority the trusted one. The settings
// read, check and store; the dialog only shows their answers. It always opens
// empty unless its opener inspected a profile first.
DialogFrame {
    id: dialog

    required property AppSettings settings
    required property ScannerController scanner

    property string source: ""
    property var preview: ({})
    property string message: ""

    readonly property bool previewOk: preview !== undefined && preview !== null && preview.ok === true
    // Scanned text is a profile only with this prefix; anything else is never
    // taken for the address of a file.
    readonly property string qrPrefix: "yarnelit:client:"

    signal profileImported()

    // Reads the profile at `value` (a file URL as text, or QR text) for review.
    function inspect(value) {
        source = value
        preview = settings.inspectClientProfile(value)
        message = previewOk ? "Sunucu adı, adresi ve sertifika kimliğini kontrol edin."
                            : String(preview.error || "")
    }

    function inspectScanned(code) {
        const text = String(code)
        if (text.startsWith(qrPrefix)) {
            inspect(text)
            return
        }
        // A product barcode or a web address: refused without reading anything.
        source = text
        preview = { ok: false, error: "Yerel .yclient sunucu profilini seçin." }
        message = preview.error
    }

    function applyProfile() {
        if (!previewOk)
            return
        const answer = settings.importClientProfile(source, String(preview.sha256 || ""))
        if (answer !== "") {
            message = answer
            return
        }
        profileImported()
        close()
    }

    objectName: "clientProfileDialog"
    preferredWidth: 660
    preferredHeight: 720
    title: "Sunucu kurulum profili"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // "Vazgeç" rejects (and so closes); "Bu sunucuyu kullan" closes only
    // after a successful import.
    rejectText: "Vazgeç"
    rejectObjectName: "cancelClientProfileButton"
    footerButtons: ActionButton {
        objectName: "applyClientProfileButton"
        text: "Bu sunucuyu kullan"
        primary: true
        enabled: dialog.previewOk
        onClicked: dialog.applyProfile()
    }

    onClosed: {
        profileChooser.close()
        codeScanner.close()
        source = ""
        preview = ({})
        message = ""
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: "Sunucu yöneticinizin verdiği .yclient dosyasını seçin veya sunucu profili QR kodunu okutun. Parola bu dosyada bulunmaz."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "chooseClientProfileButton"
                text: "Profil dosyası seç…"
                iconName: "upload"
                onClicked: profileChooser.open()
            }
            ActionButton {
                objectName: "scanClientProfileButton"
                text: "Sunucu QR kodunu oku…"
                iconName: "scan"
                onClicked: codeScanner.open()
            }
        }

        FeedbackBanner {
            objectName: "clientProfileMessage"
            Layout.fillWidth: true
            severity: dialog.previewOk ? "info" : "error"
            text: dialog.message
        }

        ScrollView {
            id: previewScroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            OutcomeCard {
                objectName: "clientProfilePreview"
                width: previewScroll.availableWidth
                visible: dialog.previewOk
                title: dialog.previewOk ? String(dialog.preview.server_name) : ""
                badge: "BAĞLANTI PROFİLİ"
                facts: dialog.previewOk ? [
                    { label: "HTTPS adresi", value: String(dialog.preview.server_url) },
                    { label: "CA SHA-256", value: String(dialog.preview.ca_sha256) },
                    { label: "Kurulum kimliği", value: String(dialog.preview.installation_id) }
                ] : []
                nextStep: "Bu sunucuyu kullan dediğinizde yalnız Yarnelit bağlantısı ve uygulamaya özel sertifika ayarı değişir. Windows/Android kök sertifika deposu değiştirilmez. Mevcut kayıtlı parolanız başka sunucuya taşınmaz."
            }
        }
    }

    FileChooser {
        id: profileChooser
        objectName: "clientProfileFileChooser"
        title: "Yarnelit sunucu profilini seçin"
        nameFilters: ["Yarnelit sunucu profili (*.yclient)"]
        onChosen: file => dialog.inspect(file.toString())
    }

    CodeScanner {
        id: codeScanner
        controller: dialog.scanner
        onCodeScanned: code => dialog.inspectScanned(code)
    }
}
