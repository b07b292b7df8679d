import QtQuick
import Yarnelit

// Placeholder for supplier catalogs: it declares what the main window hands it, reads and calls,
// and the requests it can make, and says that the screen is not ready yet. The real page replaces
// this file under the same name.
Item {
    id: page

    required property CatalogController controller
    required property LookupController lookup
    required property FxController fx
    required property SessionManager session
    readonly property bool canRefresh: !controller.pending
    readonly property bool refreshBusy: false
    property var _state: ({ "catalog": {}, "search": "", "page": 1, "status": "" })

    signal xlsxRequested()
    signal pricesRequested(var catalog)

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [])
    }

    function navigationState() {
        _record("navigationState", [])
        return JSON.parse(JSON.stringify(_state))
    }

    function restoreNavigation(value) {
        _record("restoreNavigation", [value])
        const v = value || ({})
        _state = {
            "catalog": v.catalog !== undefined ? v.catalog : ({}),
            "search": v.search !== undefined ? v.search : "",
            "page": v.page !== undefined ? v.page : 1,
            "status": v.status !== undefined ? v.status : ""
        }
    }

    PageBody {
        PendingPageBody {
            section: "23 / KATALOGLAR"
            title: "Kataloglar"
            subtitle: "Marka, kategori, katalog fiyatı, dönemlik tedarikçi ve ürüne özel kâr kuralları."
        }
    }
}
