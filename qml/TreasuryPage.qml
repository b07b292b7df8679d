import QtQuick
import Yarnelit

// Placeholder for the cash, bank and card ledger: it declares what the main window hands it, reads
// and calls, and the requests it can make, and says that the screen is not ready yet. The real
// page replaces this file under the same name.
Item {
    id: page

    required property FinanceController controller
    required property LookupController lookup
    required property SessionManager session
    readonly property bool canRefresh: true
    readonly property bool refreshBusy: controller.pending

    signal partyRequested(var id)
    signal purchaseRequested(var id)

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage(number) {
        _record("refreshPage", [number === undefined ? 1 : number])
    }

    PageBody {
        PendingPageBody {
            section: "22 / KASA VE BANKA"
            title: "Kasa, banka ve kart defteri"
            subtitle: "Nakit, EFT/havale, kredi kartı ve POS bakiyeleri; devir, gelir/gider ve hesaplar arası aktarım."
        }
    }
}
