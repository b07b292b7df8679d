import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for the supplier catalog import: it declares what the main window hands it, reads
// and calls, and the requests it can make, and says that the screen is not ready yet. The real
// page replaces this file under the same name.
ColumnLayout {
    id: page
    spacing: 8

    required property CatalogController controller
    required property SessionManager session
    readonly property bool canRefresh: false
    readonly property bool refreshBusy: false

    signal pricesRequested()

    PageHeader {
        section: "26 / TEDARİKÇİ KATALOĞU"
        title: "Excel tedarikçi kataloğu"
        subtitle: "Ortak kategori, ürün, fotoğraf ve tedarikçi fiyatlarını Excel şablonundan önizleyip kaydedin."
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
