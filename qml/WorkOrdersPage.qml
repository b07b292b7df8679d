import QtQuick
import Yarnelit

// Placeholder of the field work orders tab: the contract the field workspace
// uses (its collaborators, the refresh and show hooks, the requests for the
// vehicle ledger of a work order and for the sales document of its billing)
// and a header with the sentence that the screen is not ready yet. The real
// page replaces this file under the same name.
Item {
    id: page
    objectName: "workOrdersPage"

    required property FieldController controller
    required property InventoryController inventory
    required property LookupController lookup
    required property SessionManager session

    readonly property bool canRefresh: true

    signal vehicleLedgerRequested(var record)
    signal documentRequested(string id)
    signal hrRequested()
    signal wizardExitRequested()

    function refreshPage() {
    }

    // The show hook: the business day first, then the page's own data.
    onVisibleChanged: {
        if (visible && session.authenticated && session.canWrite) {
            controller.context()
            refreshPage()
        }
    }

    PageBody {
        PendingPageBody {
            section: "16 / SAHA"
            title: "Saha işleri ve ziyaretler"
            subtitle: "İş emirleri, ziyaretler ve faturalama."
        }
    }
}
