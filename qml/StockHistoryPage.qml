import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for the movement history: it declares what the main window hands it, reads and
// calls, and the requests it can make, and says that the screen is not ready yet. The real page
// replaces this file under the same name.
ColumnLayout {
    id: page
    spacing: 8

    required property SessionManager session
    required property LookupController lookup
    required property InventoryController controller
    // The product the list is filtered to, shown as the subtitle.
    property string filterName: ""

    PageHeader {
        section: "03 / STOK HAREKETLERİ"
        title: "Stok hareketleri"
        subtitle: "Depodaki değişimleri arayın; eski hareketlerin ayrıntısını inceleyin."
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
