import QtQuick
import Yarnelit

// Placeholder for sales and invoices: it declares what the main window hands it, reads and calls,
// and the requests it can make, and says that the screen is not ready yet. The real page replaces
// this file under the same name.
Item {
    id: page

    // The working warehouse's record; an empty map when there is none.
    property var defaultWarehouse: ({})
    required property CatalogController catalogs
    required property ScannerController scanner
    required property FxController fx
    required property PosController pos
    required property LookupController lookup
    required property BusinessController controller
    required property SessionManager session
    // 0 list, 1 customer and warehouse, 2 products, 3 review, 4 saved, 5 opened document.
    property int step: 0
    readonly property bool canRefresh: step === 0
    readonly property bool refreshBusy: controller.pending || pos.busy

    signal wizardExitRequested()

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [])
    }

    function beginFromStock(record, ready, initialWarehouse) {
        _record("beginFromStock", [record, ready, initialWarehouse === undefined ? ({}) : initialWarehouse])
        step = 1
        if (typeof ready === "function")
            ready()
    }

    PageBody {
        PendingPageBody {
            section: "12 / SATIŞ"
            title: "Hızlı satış ve faturalar"
            subtitle: "Ürün, satış fiyatı ve iskontoyu seçin; satış veya fatura hazırlayın."
        }
    }
}
