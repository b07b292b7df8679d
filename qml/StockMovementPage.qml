import QtQuick
import Yarnelit

// Placeholder for the stock movement wizard: it declares what the main window hands it, reads and
// calls, and the requests it can make, and says that the screen is not ready yet. The real page
// replaces this file under the same name.
Item {
    id: page

    required property LookupController lookup
    required property InventoryController controller
    required property SessionManager session
    required property PackagingController packaging
    // 0 product, 1 movement details, 2 review, 3 done.
    property int step: 0

    signal purchaseRequested(var product)
    signal saleRequested(var product)
    signal cardRequested(var product)
    signal listRequested()
    signal actionRequested(string command, var product)
    signal wizardExitRequested()

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function selectProduct(product, afterSelection, direction) {
        _record("selectProduct", [product, afterSelection, direction === undefined ? "" : direction])
        // Nothing changes while a movement awaits its outcome or is saved.
        if (controller.movementPending || controller.saving)
            return
        step = 1
        if (typeof afterSelection === "function")
            afterSelection()
    }

    function resetForm() {
        _record("resetForm", [])
        step = 0
    }

    PageBody {
        PendingPageBody {
            section: "02 / STOK İŞLEMİ"
            title: "Stok işlemi başlat"
            subtitle: "Satın alma veya satışla stok ve cari hesabı birlikte kaydedin. Belgesiz açılış ve fire ayrı işlemdir."
        }
    }
}
