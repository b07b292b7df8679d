import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// Goods received from a supplier into a warehouse: the list of recorded
// receipts, the draft of a new one (lines, the server's calculation and the
// recording) and a recorded receipt with its supplier account. Every read and
// write goes through the purchase controller; the amounts are the server's.
//
// The root keeps what the commerce page reads and calls and the draft's
// working state; the views (PurchasesPageBody) are built on first show.
Item {
    id: root
    objectName: "purchasesPage"
    Layout.minimumHeight: 0

    required property bool signedIn
    required property LookupController lookup
    required property FxController fx
    required property PurchaseController controller
    required property InventoryController inventory

    // 1 from the first load on; lines are edited only on step 1.
    property int step: 0
    // The editor (draft or recorded receipt) instead of the list.
    property bool editing: false
    // The form is being filled from the controller: currency edits then keep the calculation.
    property bool loading: false
    property var deferredAction: null
    // The draft line open in the line editor (-1 for a new one), as it was stored.
    property int editingLine: -1
    property var expectedLine: ({})
    // The line editor's error (its banner), with the field it refuses.
    readonly property LineRefusal lineRefusal: LineRefusal {}
    readonly property string lineError: lineRefusal.text
    // JSON of the line editor's fields when it was last filled.
    property string lineBaseline: ""
    // The list's search text.
    property string searchText: ""

    readonly property var receipt: controller.receipt
    readonly property bool recorded: present(receipt.id)
    readonly property var rows: controller.calculation.lines !== undefined
                                ? Lists.items(controller.calculation.lines)
                                : controller.lines
    readonly property bool locked: controller.busy || controller.pending
    // Warehouse, date, currency and payment terms alone do not make a draft worth keeping.
    readonly property bool dirty: editing && !recorded
                                  && (controller.lines.length > 0 || (body.built && body.item.headerDirty))
    readonly property string taskTitle: !editing ? "Satın alma ve stok girişi"
                                      : recorded ? "Satın alma belgesi" : "Yeni satın alma"
    readonly property bool canRefresh: !editing
    readonly property bool refreshBusy: locked

    signal wizardExitRequested()
    signal accountRequested(string id)
    signal paymentRequested(var context)
    signal supplierDirectoryRequested()

    // This opening of the section: the commerce banner shows only its outcomes.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "purchases"
        open: root.visible
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function present(value) {
        return text(value) !== ""
    }

    function runWithDraftGuard(action) {
        // An entry from another page may come before the section shows.
        outcome.begin()
        if (locked)
            return
        if (dirty) {
            deferredAction = action
            body.ensure().askDiscard()
            return
        }
        action()
    }

    function answerDiscard(discard) {
        const action = deferredAction
        deferredAction = null
        if (discard && typeof action === "function")
            action()
    }

    function beginNew() {
        runWithDraftGuard(() => controller.newReceipt())
    }

    // A purchase of `record` (a product) asked for from elsewhere: a fresh
    // draft whose line editor already holds the product.
    function beginFromStock(record, ready) {
        runWithDraftGuard(function () {
            controller.newReceipt()
            if (record && present(record.id)) {
                body.ensure().preselectProduct(Object.assign({}, record))
                lineBaseline = JSON.stringify(lineFields())
            }
            if (typeof ready === "function")
                ready()
        })
    }

    function refreshPage() {
        controller.loadReceipts(searchText, controller.receiptPage)
    }

    // Back to the list, as the top row's history button does.
    function showList() {
        runWithDraftGuard(function () {
            controller.newReceipt()
            editing = false
            controller.loadReceipts(searchText, controller.receiptPage)
        })
    }

    function fields() {
        return body.ensure().fields()
    }

    function lineFields() {
        if (body.built)
            return body.item.lineFields()
        return { "product_id": "", "description": "", "quantity": "", "unit_price_net": "",
                 "discount_rate": "0", "tax_rate_id": "" }
    }

    function load() {
        step = 1
        loading = true
        // A body built later fills itself.
        if (body.built)
            body.item.fill()
        resetLine()
        editing = signedIn
        loading = false
    }

    function resetLine() {
        editingLine = -1
        expectedLine = ({})
        lineRefusal.clear()
        if (body.built)
            body.item.clearLine()
        lineBaseline = JSON.stringify(lineFields())
    }

    function beginLine() {
        if (recorded || locked || step !== 1 || controller.lines.length >= 100)
            return
        if (lineBaseline === "")
            resetLine()
        body.ensure().openLineEditor()
    }

    function editLine(index, display) {
        const lines = controller.lines
        if (recorded || locked || step !== 1 || index < 0 || index >= lines.length)
            return
        resetLine()
        const input = lines[index]
        const shown = display || ({})
        editingLine = index
        expectedLine = input
        body.ensure().fillLine(input, shown)
        lineBaseline = JSON.stringify(lineFields())
        body.item.openLineEditor()
    }

    // What the finance area needs to open a payment for this receipt.
    function paymentContext() {
        const context = Object.assign({}, receipt.finance || ({}))
        context.name = text((receipt.supplier_snapshot || ({})).name)
        return context
    }

    onVisibleChanged: {
        if (!visible) {
            if (body.built)
                body.item.closeLineEditor()
            return
        }
        // A recorded receipt shows its account as it stands now.
        if (editing && recorded && signedIn && !locked)
            controller.openReceipt(text(receipt.id))
        // Shown again after a failed read, the list is read afresh.
        if (!editing)
            Qt.callLater(readAgainIfFailed)
    }
    function readAgainIfFailed() {
        if (visible && !editing)
            controller.readAgainIfFailed("receipts")
    }

    onSignedInChanged: {
        if (signedIn)
            return
        if (body.built)
            body.item.endSession()
        searchText = ""
        editing = false
        deferredAction = null
    }

    Connections {
        target: root.controller
        function onReceiptLoaded() {
            root.load()
        }
    }

    PageBody {
        id: body
        objectName: "purchasesBody"
        file: Qt.resolvedUrl("PurchasesPageBody.qml")
    }
}
