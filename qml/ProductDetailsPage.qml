import QtQuick
import Yarnelit

// Placeholder for the product card: it declares what the main window hands it, reads and calls,
// and the requests it can make, and says that the screen is not ready yet. The real page replaces
// this file under the same name.
Item {
    id: page

    required property FxController fx
    required property PhotoController photos
    required property ProductDetailsController controller
    required property SessionManager session
    required property LookupController lookup
    readonly property bool canRefresh: controller.productId !== ""
    readonly property bool refreshBusy: controller.busy || photos.pending
    property var _route: ({})

    signal backRequested()
    signal actionRequested(string command, var product)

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
        return {
            "state": controller.navigationState(),
            "warehouse": _route.warehouse !== undefined ? _route.warehouse : ({}),
            "search": _route.search !== undefined ? _route.search : "",
            "movementIndex": _route.movementIndex !== undefined ? _route.movementIndex : 0
        }
    }

    function restoreNavigation(route) {
        _record("restoreNavigation", [route])
        _route = route ? JSON.parse(JSON.stringify(route)) : ({})
        controller.restoreNavigation(_route.state !== undefined && _route.state !== null ? _route.state : ({}))
    }

    PageBody {
        PendingPageBody {
            section: "17 / ÜRÜN KARTI"
            title: "Ürün kartı"
            subtitle: "Stok, alış, satış ve geçmiş tek kartta."
        }
    }
}
