import QtQuick
import Yarnelit

// Placeholder for the document centre: it declares what the main window hands it, reads and calls,
// and the requests it can make, and says that the screen is not ready yet. The real page replaces
// this file under the same name.
Item {
    id: page

    required property DocumentsController controller
    required property LookupController lookup
    required property InventoryController inventory
    required property SessionManager session
    readonly property bool canRefresh: true
    readonly property bool refreshBusy: controller.pending

    signal wizardExitRequested()
    signal legacyTaskRequested(string kind)
    signal salesRequested(var id)

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [])
    }

    PageBody {
        PendingPageBody {
            section: "18 / BELGE MERKEZİ"
            title: "Belge merkezi"
            subtitle: "Proforma, fatura taslağı, sipariş, irsaliye ve makbuz oluşturun."
        }
    }
}
