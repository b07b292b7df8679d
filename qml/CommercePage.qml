import QtQuick
import Yarnelit

// Placeholder for customers, quotes, suppliers and purchases: it declares what the main window
// hands it, reads and calls, and the requests it can make, and says that the screen is not ready
// yet. The real page replaces this file under the same name.
Item {
    id: page

    required property CatalogController catalogs
    required property ScannerController scanner
    required property FxController fx
    required property LookupController lookup
    required property CommerceController controller
    required property PurchaseController purchases
    required property InventoryController inventory
    required property SessionManager session
    // 0 customers, 1 quotes, 2 suppliers, 3 purchases.
    property int sectionIndex: 0
    readonly property var sectionTitles: ["Müşteriler", "Teklifler", "Tedarikçiler", "Satın alma ve stok girişi"]
    readonly property var sectionLabels: ["Müşteri listesi", "Teklif listesi", "Tedarikçi listesi", "Alış geçmişi"]
    // No section page exists yet, so there is nothing to refresh.
    readonly property bool canRefresh: false
    readonly property bool refreshBusy: true
    property int _shownSection: 0

    signal accountRequested(var id)
    signal paymentRequested(var context)
    signal wizardExitRequested()
    signal sectionLeaving(int number, string label)

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [])
    }

    function beginPurchase(product, ready) {
        _record("beginPurchase", [product, ready])
        sectionIndex = 3
        if (typeof ready === "function")
            ready()
    }

    function beginDocumentTask(kind) {
        _record("beginDocumentTask", [kind])
        sectionIndex = kind === "QUOTE" ? 1 : 3
    }

    function openPurchase(id) {
        _record("openPurchase", [id])
        sectionIndex = 3
    }

    onSectionIndexChanged: {
        const left = _shownSection
        _shownSection = sectionIndex
        sectionLeaving(left, sectionLabels[left] || "")
    }

    PageBody {
        PendingPageBody {
            section: "08 / TİCARİ İŞLEMLER"
            title: page.sectionTitles[page.sectionIndex] || "Ticari işlemler"
            subtitle: "Müşteri, teklif, tedarikçi ve alış kayıtları."
        }
    }
}
