import QtQuick
import Yarnelit

// Placeholder for the product list: it declares what the main window hands it, reads and calls,
// and the requests it can make, and says that the screen is not ready yet. The real page replaces
// this file under the same name.
Item {
    id: page

    required property FxController fx
    required property InventoryController controller
    required property SessionManager session
    required property ScannerController scanner
    required property PhotoController photos

    signal detailRequested(var product)
    signal editRequested(var product)
    signal actionRequested(string command, var product)
    signal bulkRequested(int page)

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function clearSearch() {
        _record("clearSearch", [])
    }

    PageBody {
        PendingPageBody {
            section: "01 / ÜRÜNLER"
            title: "Ürün kartları"
            subtitle: "Ad, SKU veya barkodla arayın; stok, alış ve geçmişi tek kartta inceleyin."
        }
    }
}
