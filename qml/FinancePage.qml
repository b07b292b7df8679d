import QtQuick
import Yarnelit

// Placeholder for customer and supplier accounts: it declares what the main window hands it, reads
// and calls, and the requests it can make, and says that the screen is not ready yet. The real
// page replaces this file under the same name.
Item {
    id: page

    required property FinanceController controller
    required property LookupController lookup
    required property SessionManager session
    readonly property bool canRefresh: true
    readonly property bool refreshBusy: controller.pending

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage(number) {
        _record("refreshPage", [number === undefined ? 1 : number])
    }

    function beginAccount(id) {
        _record("beginAccount", [id])
    }

    function beginPurchasePayment(context) {
        _record("beginPurchasePayment", [context])
    }

    PageBody {
        PendingPageBody {
            section: "20 / CARİ"
            title: "Cari hesaplar ve vadeler"
            subtitle: "Bakiyeler, tahsilat/ödeme, çek/senet, kredi taksitleri ve eski kayıt incelemesi."
        }
    }
}
