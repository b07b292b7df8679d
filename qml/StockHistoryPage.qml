import QtQuick
import Yarnelit

// Placeholder for the movement history: it declares what the main window hands it, reads and
// calls, and the requests it can make, and says that the screen is not ready yet. The real page
// replaces this file under the same name.
Item {
    id: page

    required property SessionManager session
    required property LookupController lookup
    required property InventoryController controller
    // The product the list is filtered to, shown as the subtitle.
    property string filterName: ""

    PageBody {
        PendingPageBody {
            section: "03 / STOK HAREKETLERİ"
            title: "Stok hareketleri"
            subtitle: "Depodaki değişimleri arayın; eski hareketlerin ayrıntısını inceleyin."
        }
    }
}
