import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for stock counts: it declares what the main window hands it, reads and calls, and
// the requests it can make, and says that the screen is not ready yet. The real page replaces this
// file under the same name.
ColumnLayout {
    id: page
    spacing: 8

    required property LookupController lookup
    required property CountController controller
    required property InventoryController inventory
    required property ScannerController scanner

    signal wizardExitRequested()

    PageHeader {
        section: "10 / SAYIM"
        title: "Stok sayımı"
        subtitle: "Depo sayımını açın, sayılan miktarları kontrol edip farkları işleyin."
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
