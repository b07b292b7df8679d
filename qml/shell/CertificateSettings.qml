import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The one certificate authority the client trusts besides the system's: its
// fingerprint, a file chooser to replace it and "Kaldır" to remove it. The
// settings read, check and store the file; a refusal stays in the banner
// until the next import or a removal.
ColumnLayout {
    id: section

    required property AppSettings settings
    property string error: ""

    readonly property string fingerprint: settings.trustedCaFingerprint

    spacing: 8

    Text {
        Layout.fillWidth: true
        text: "Yerel ağ sertifikası (isteğe bağlı)"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }

    Text {
        objectName: "trustedCaFingerprint"
        Layout.fillWidth: true
        visible: section.fingerprint !== ""
        text: "Güvenilen CA · SHA-256\n" + section.fingerprint
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        font.family: Theme.monoFont
        font.pixelSize: 10
        color: Theme.muted
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8

        ActionButton {
            objectName: "importCaButton"
            text: "CA sertifikası seç"
            onClicked: caChooser.open()
        }
        ActionButton {
            objectName: "removeCaButton"
            text: "Kaldır"
            visible: section.fingerprint !== ""
            onClicked: {
                section.settings.removeTrustedCa()
                section.error = ""
            }
        }
    }

    FeedbackBanner {
        objectName: "caImportError"
        Layout.fillWidth: true
        title: "Sertifika içe aktarılamadı"
        severity: "error"
        text: section.error
    }

    Text {
        Layout.fillWidth: true
        text: "İşletmenizin yöneticisinden aldığınız CA dosyasını seçin ve parmak izini doğrulayın. Güven yalnız Yarnelit içinde uygulanır."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }

    FileChooser {
        id: caChooser
        objectName: "caFileChooser"
        title: "İşletmenizin CA sertifikasını seçin"
        nameFilters: ["PEM sertifikaları (*.pem *.crt)", "Tüm dosyalar (*)"]
        onChosen: file => section.error = section.settings.importTrustedCa(file)
    }
}
