import QtQuick
import Yarnelit

// Placeholder of the field plan tab: the contract the field workspace uses
// (its collaborators, the refresh and show hooks, the requests for the
// vehicle ledger of a vehicle, for the HR page and for leaving the form
// wizard) and a header with the sentence that the screen is not ready yet.
// The real page replaces this file under the same name.
Item {
    id: page
    objectName: "fieldPlanPage"

    required property FieldController controller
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
            title: "Saha planlaması"
            subtitle: "Ekiplerin günlük görevlendirmesi, ekipler ve araçlar."
        }
    }
}
