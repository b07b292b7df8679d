import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for the start page: it declares what the main window hands it, reads and calls, and
// the requests it can make, and says that the screen is not ready yet. The real page replaces this
// file under the same name.
ColumnLayout {
    id: page
    spacing: 8

    required property FxController fx
    required property InventoryController controller
    // The navigation catalog; null until the window has one.
    required property var catalog

    signal areaRequested(string area)

    PageHeader {
        section: "00 / BAŞLANGIÇ"
        title: "Başlangıç"
        subtitle: "Kayıtlarınıza doğrudan ulaşın. Ekran bul ile arayın, sık kullandıklarınızı favorilere ekleyin."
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
