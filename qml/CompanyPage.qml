import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for company settings and integrations: it declares what the main window hands it,
// reads and calls, and the requests it can make, and says that the screen is not ready yet. The
// real page replaces this file under the same name.
ColumnLayout {
    id: page
    spacing: 8

    required property PhotoController photos
    required property PosController pos
    required property BusinessController controller

    signal wizardExitRequested()

    PageHeader {
        section: "13 / FİRMA"
        title: "Firma ve entegrasyonlar"
        subtitle: "Firma bilgileri, yazarkasa ve e-belge ayarları."
    }

    Text {
        objectName: "pendingPageNotice"
        Layout.fillWidth: true
        text: "Bu bölüm henüz hazır değil."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.bodyFont
        font.pixelSize: 15
        color: Theme.muted
    }

    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 0
    }
}
