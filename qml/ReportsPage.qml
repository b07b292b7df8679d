import QtQuick
import Yarnelit

// Placeholder for the report book: it declares what the main window hands it, reads and calls, and
// the requests it can make, and says that the screen is not ready yet. The real page replaces this
// file under the same name.
Item {
    id: page

    required property ReportsController controller
    required property LookupController lookup
    required property SessionManager session
    readonly property bool canRefresh: session.canWrite
    readonly property bool refreshBusy: controller.busy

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
            section: "15 / RAPORLAR"
            title: "Rapor defteri"
            subtitle: "Stok, satış ve maliyetleri dönem ve filtrelerle inceleyin."
        }
    }
}
