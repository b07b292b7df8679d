import QtQuick
import Yarnelit

// Placeholder for the supplier price worksheet and the quick shelf count: it declares what the
// main window hands it, reads and calls, and the requests it can make, and says that the screen is
// not ready yet. The real page replaces this file under the same name.
Item {
    id: page

    required property CatalogController controller
    required property LookupController lookup
    required property SessionManager session
    property InventoryController inventory: null
    property FxController fx: null
    // The quick shelf count instead of the price worksheet.
    property bool stockMode: false
    // The quick shelf count has no supplier chosen here, so it offers no refresh.
    readonly property bool canRefresh: !stockMode && !controller.pending
    readonly property bool refreshBusy: false

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [])
    }

    function beginCatalog(record, ready) {
        _record("beginCatalog", [record, ready])
        if (typeof ready === "function")
            ready()
    }

    PageBody {
        PendingPageBody {
            section: "24 / TEDARİKÇİ FİYATLARI"
            title: page.stockMode ? "Hızlı stok sayımı" : "Toplu katalog fiyatı hesapla"
            subtitle: "Tedarikçi kataloğundan fiyat ve stok tablosu."
        }
    }
}
