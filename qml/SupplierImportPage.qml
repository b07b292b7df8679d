import QtQuick
import Yarnelit

// Placeholder for the supplier catalog import: it declares what the main window hands it, reads
// and calls, and the requests it can make, and says that the screen is not ready yet. The real
// page replaces this file under the same name.
Item {
    id: page

    required property CatalogController controller
    required property SessionManager session
    readonly property bool canRefresh: false
    readonly property bool refreshBusy: false

    signal pricesRequested()

    PageBody {
        PendingPageBody {
            section: "26 / TEDARİKÇİ KATALOĞU"
            title: "Excel tedarikçi kataloğu"
            subtitle: "Ortak kategori, ürün, fotoğraf ve tedarikçi fiyatlarını Excel şablonundan önizleyip kaydedin."
        }
    }
}
