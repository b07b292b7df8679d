import QtQuick
import Yarnelit

// Customers, quotes, suppliers and purchases on one page, one section a tab:
// sections 0 and 1 over the commerce controller, 2 and 3 over the purchase
// controller. The page forwards the window's refresh and title to the shown
// section, relays the sections' requests upward and offers the window the
// entry functions other pages use to start or open a quote or a purchase.
//
// The root keeps the current section and what the window reads and calls;
// the header, the tab bar, the shared busy bar and banner and the four
// section pages (CommercePageBody) are built on first show or first entry,
// each section page the first time it shows or is needed.
Item {
    id: page
    objectName: "commercePage"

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
    property int previousSection: 0
    readonly property var sectionLabels: ["Müşteri listesi", "Teklif listesi", "Tedarikçi listesi", "Alış geçmişi"]
    readonly property var sectionPage: body.built && sectionIndex >= 0 && sectionIndex < 4
                                       ? body.item.sections[sectionIndex] : null
    readonly property bool canRefresh: sectionPage !== null && sectionPage.canRefresh
    readonly property bool refreshBusy: sectionPage === null || sectionPage.refreshBusy

    signal accountRequested(string id)
    signal paymentRequested(var context)
    signal wizardExitRequested()
    signal sectionLeaving(int number, string label)

    function refreshPage() {
        if (sectionPage !== null)
            sectionPage.refreshPage()
    }

    // A document task from the document centre: the section is shown first,
    // even when its page then asks about a draft or refuses.
    function beginDocumentTask(kind) {
        const view = body.ensure()
        if (kind === "QUOTE") {
            sectionIndex = 1
            view.section(1).beginNew()
        } else {
            sectionIndex = 3
            view.section(3).beginNew()
        }
    }

    // A purchase of `product` from the stock page; the section and `ready`
    // follow only when the purchases page's draft guard lets the draft start.
    function beginPurchase(product, ready) {
        body.ensure().section(3).beginFromStock(product, function () {
            page.sectionIndex = 3
            if (typeof ready === "function")
                ready()
        })
    }

    function openPurchase(id) {
        const receiptId = id === undefined || id === null ? "" : String(id)
        body.ensure().section(3).runWithDraftGuard(function () {
            page.sectionIndex = 3
            page.purchases.openReceipt(receiptId)
        })
    }

    onSectionIndexChanged: {
        if (sectionIndex === previousSection)
            return
        const left = previousSection
        sectionLeaving(left, sectionLabels[left] || "")
        previousSection = sectionIndex
    }

    Connections {
        target: page.session
        function onSignedOut() {
            if (body.built)
                body.item.resetDirectories()
            page.sectionIndex = 0
        }
    }

    PageBody {
        id: body
        objectName: "commerceBody"
        file: Qt.resolvedUrl("CommercePageBody.qml")
    }
}
