import QtQuick
import Yarnelit
import "Lists.js" as Lists

// Current accounts: the accounts of customers, suppliers and lenders, the open
// dues, cheques and notes, loans and legacy documents awaiting review, and one
// account opened as a profile with its entries, dues, instruments and legacy
// documents. Every write is one finance operation started through the draft
// guard; the finance controller holds the lists and the operation.
//
// The root keeps what the main window and the controller's signals need: the
// view (section, profile, filters), the queued purchase payment and the
// operation state. What the page shows (FinancePageBody) is built the first
// time the page is shown, its dialogs the first time they open.
Item {
    id: root
    objectName: "financePage"

    required property FinanceController controller
    required property LookupController lookup
    required property SessionManager session

    // The view.
    property string section: "accounts"
    property bool profile: false
    // The record that the last row action, menu or operation works on.
    property var selected: ({})
    // The action waiting for the discard confirmation.
    property var deferredAction: null
    // A purchase payment context waiting to be opened.
    property var queuedPurchase: ({})
    // The settlement whose allocations the allocations dialog pages through.
    property string allocationSettlementId: ""
    // The text of the information dialog.
    property string eventNote: ""

    // The filters; only the search text is ever cleared by the page.
    property string searchText: ""
    // "", "CUSTOMER", "SUPPLIER" or "LENDER".
    property string partyKind: ""
    property bool overdueOnly: false

    // The operation being prepared.
    property string action: "PAYMENT"
    property bool editing: false
    property bool reviewing: false
    // The operation's payload as JSON text when its form was loaded, and as
    // it stands now (kept by the entry dialog).
    property string draftBaseline: ""
    property string currentPayload: ""
    property string formError: ""
    // A LOAN's installments in the order they were entered.
    property var installments: []
    // The values the form was last loaded with.
    property var initialFields: ({})
    // The charge a PAYMENT settles: a copy of its starting record when that
    // carries `charge_id`.
    property var purchaseContext: ({})
    // Dropping the operation would lose a reviewed preview or typed changes.
    readonly property bool dirty: editing && (reviewing || currentPayload !== draftBaseline)
    readonly property var fields: operations.fieldsFor(action)
    readonly property var labels: operations.labels

    readonly property var sectionKeys: profile ? ["entries", "dues", "instruments", "sources"]
                                               : ["accounts", "dues", "instruments", "loans", "sources"]
    // Each opening of the page, with its dialogs, shows only the outcomes of
    // its own requests, and a held operation's sentence with its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "finance"
        showHeld: true
        open: root.visible
        record: root.profile ? root.textOf(root.controller.account.id) : ""
    }
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool canRefresh: !editing
    readonly property bool refreshBusy: locked
    readonly property bool narrow: width < 650

    readonly property var titles: ({
        "accounts": "Cari hesaplar",
        "dues": "Vade takibi",
        "instruments": "Çek ve senetler",
        "loans": "Krediler",
        "sources": "Eski kayıt incelemesi",
        "entries": "Hesap hareketleri"
    })
    readonly property var states: ({
        "PORTFOLIO": "Portföyde",
        "ISSUED": "Verildi",
        "DEPOSITED": "Bankada",
        "ENDORSED": "Ciro edildi",
        "CLEARED": "Tahsil / ödendi",
        "BOUNCED": "Karşılıksız / iade",
        "RETURNED": "Geri verildi",
        "CANCELLED": "İptal"
    })
    readonly property var parties: ({
        "CUSTOMER": "Müşteri",
        "SUPPLIER": "Tedarikçi",
        "LENDER": "Banka / kredi"
    })
    readonly property var kinds: ({
        "CHARGE": "Borç / alacak",
        "SETTLEMENT": "Tahsilat / ödeme",
        "REVERSAL": "Ters kayıt"
    })
    // The party select's choices, in order.
    readonly property var partyChoices: [
        { "label": "Tüm cariler", "value": "" },
        { "label": "Müşteriler", "value": "CUSTOMER" },
        { "label": "Tedarikçiler", "value": "SUPPLIER" },
        { "label": "Banka / kredi", "value": "LENDER" }
    ]

    // The status changes `selected` (an instrument) allows, in this order.
    readonly property var transitions: transitionsOf(selected)

    readonly property string screenTitle: {
        if (profile) {
            const name = controller.account.name
            return present(name) ? String(name) : "Cari hesap"
        }
        return titles[section] !== undefined ? titles[section] : ""
    }

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function textOf(value) {
        return present(value) ? String(value) : ""
    }

    // A due's figure without its sign: a payable's amounts are negative, and
    // it is judged and paid by their size.
    function magnitude(value) {
        const text = textOf(value).trim()
        return text.startsWith("-") ? text.slice(1) : text
    }

    function transitionsOf(instrument) {
        const status = instrument ? textOf(instrument.status) : ""
        const received = instrument && textOf(instrument.direction) === "IN"
        const offered = [
            { "value": "DEPOSIT", "label": "Bankaya ver", "when": status === "PORTFOLIO" && received },
            { "value": "ENDORSE", "label": "Tedarikçiye ciro et", "when": status === "PORTFOLIO" && received },
            { "value": "CLEAR", "label": "Tahsil / ödendi olarak kaydet",
              "when": ["PORTFOLIO", "ISSUED", "DEPOSITED", "ENDORSED"].indexOf(status) >= 0 },
            { "value": "BOUNCE", "label": "Karşılıksız / banka iadesi",
              "when": ["PORTFOLIO", "ISSUED", "DEPOSITED", "ENDORSED", "CLEARED"].indexOf(status) >= 0 },
            { "value": "RETURN", "label": "Geri verildi olarak kaydet",
              "when": ["PORTFOLIO", "DEPOSITED", "ENDORSED"].indexOf(status) >= 0 },
            { "value": "CANCEL", "label": "Verilen belgeyi iptal et", "when": status === "ISSUED" }
        ]
        return offered.filter(item => item.when).map(item => ({ "value": item.value, "label": item.label }))
    }

    // What the entry menu offers on `entry`.
    function settlementOpen(entry) {
        return !!entry && textOf(entry.kind) === "SETTLEMENT" && entry.is_reversed !== true
    }
    function reversible(entry) {
        if (!entry || entry.is_reversed === true)
            return false
        const operation = textOf(entry.operation_kind)
        if (operation === "PAYMENT" || operation === "OPENING")
            return true
        return operation === "CLASSIFY" && textOf(entry.kind) === "SETTLEMENT"
               && textOf(entry.source_family) !== "RECEIPT"
    }

    // Loads page `number` of the current section with the current filters.
    function refreshPage(number) {
        if (!visible || !session.canWrite)
            return
        // A typed search still waiting is part of this load.
        searchTimer.stop()
        const filters = {}
        if (section === "accounts" || section === "instruments" || section === "dues")
            filters.search = searchText
        if (profile)
            filters.account_id = textOf(controller.account.id)
        if (section === "dues" && overdueOnly)
            filters.overdue = "true"
        if (section === "accounts" && partyKind !== "")
            filters.kind = partyKind
        controller.load(section, filters, number === undefined ? 1 : number)
    }

    function switchSection(value) {
        if (locked)
            return
        section = value
        searchText = ""
        refreshPage()
    }

    // The search field's text as the user left it; loads after a pause.
    function searchEdited(text) {
        searchText = text
        searchTimer.restart()
    }
    function choosePartyKind(value) {
        partyKind = value
        refreshPage()
    }
    function chooseOverdue(value) {
        overdueOnly = value
        refreshPage()
    }

    function beginAccount(id) {
        if (controller.pending)
            return
        profile = true
        section = "entries"
        searchText = ""
        searchTimer.stop()
        controller.openAccount(textOf(id))
    }

    function leaveProfile() {
        if (locked)
            return
        profile = false
        section = "accounts"
        refreshPage()
    }

    // Leaves the profile for the accounts list and opens the payment as soon
    // as the page can. Page 1 of the accounts is loaded here, so that an
    // answer still on its way for what was shown before (a profile's entries)
    // never fills the table under the accounts columns.
    function beginPurchasePayment(context) {
        if (controller.pending)
            return
        queuedPurchase = Object.assign({}, context || {})
        profile = false
        section = "accounts"
        refreshPage()
        openQueuedPayment()
    }

    function openQueuedPayment() {
        if (!visible || locked || !present(queuedPurchase.charge_id))
            return
        const context = queuedPurchase
        queuedPurchase = ({})
        begin("PAYMENT", context)
    }

    // Runs `callback` now, or after the user agrees to drop the operation
    // being prepared.
    function runWithDraftGuard(callback) {
        if (locked)
            return
        if (dirty) {
            deferredAction = callback
            body.ensure().openDiscard()
            return
        }
        callback()
    }
    function discardConfirmed() {
        const callback = deferredAction
        deferredAction = null
        if (callback)
            callback()
    }
    function discardDeclined() {
        deferredAction = null
    }

    // Starts an operation of kind `value` on `record`.
    function begin(value, record) {
        runWithDraftGuard(() => beginUnchecked(value, record))
    }
    function beginUnchecked(value, record) {
        const start = record ? Object.assign({}, record) : ({})
        controller.clearDraft()
        editing = true
        reviewing = false
        formError = ""
        action = value
        selected = start
        installments = []
        purchaseContext = value === "PAYMENT" && present(start.charge_id) ? Object.assign({}, start) : ({})
        body.ensure().resetOperation()

        const today = controller.today
        const values = {
            "entry_date": today,
            "due_date": today,
            "direction": profile && textOf(controller.account.party_kind) !== "CUSTOMER" ? "OUT" : "IN",
            "instrument_kind": "CHECK",
            "method": "BANK",
            "interest": "0",
            "fee": "0"
        }
        if (present(purchaseContext.charge_id)) {
            const context = purchaseContext
            values.amount = context.remaining
            values.direction = present(context.direction) ? String(context.direction) : "OUT"
            values.description = (present(context.document_no) ? String(context.document_no) : "Belge")
                                 + (textOf(context.direction) === "IN" ? " tahsilatı" : " ödemesi")
        }
        initialFields = values
        // The form is rebuilt for the new kind first.
        Qt.callLater(loadOperation)
    }
    function loadOperation() {
        if (!editing)
            return
        body.item.loadOperation(initialFields)
        draftBaseline = JSON.stringify(payload())
        if (visible)
            body.item.openEntry()
    }

    // The operation as the form and pickers stand now.
    function payload() {
        return body.ensure().payload()
    }
    // A decimal text as it is sent: "0" when empty, trimmed, the first
    // comma a point.
    function numeric(value) {
        if (value === undefined || value === null || String(value).trim() === "")
            return "0"
        return String(value).trim().replace(",", ".")
    }

    function confirmOperation() {
        if (locked)
            return
        reviewing = false
        controller.save(body.ensure().operationSubject())
    }
    function backToEntry() {
        reviewing = false
        if (visible && editing)
            body.ensure().openEntry()
    }
    function cancelOperation() {
        editing = false
        reviewing = false
        controller.clearDraft()
    }
    // Shows the operation's dialog again: the review while it is due and no
    // write waits, else the entry dialog.
    function reopenOperation() {
        if (reviewing && !controller.pending)
            body.ensure().openReview()
        else
            body.ensure().openEntry()
    }

    // The row button of the main table.
    function openRow(record) {
        const row = record || {}
        if (section === "dues") {
            // A due is paid the way its amount goes: a receivable's above
            // zero comes in, a payable's below zero goes out, and what is
            // left of it is judged that way. Nothing left to pay once the rest
            // is reserved on cheques or notes.
            const payable = textOf(row.amount).trim().startsWith("-")
            const left = (value) => payable ? FormValidation.compareDecimal("0", value)
                                            : FormValidation.compareDecimal(value, "0")
            if (present(row.available) && left(textOf(row.available).trim()) <= 0) {
                eventNote = "Bu belgenin kalan tutarı çek veya senede ayrılmıştır. Yeni ödeme kaydetmeden önce "
                            + "Çek ve senetler ekranındaki belge durumunu kontrol edin."
                body.ensure().openInformation()
                return
            }
            const context = Object.assign({}, row)
            context.charge_id = row.id
            context.document_no = row.description
            context.remaining = magnitude(present(row.available) ? row.available : row.remaining)
            context.direction = payable ? "OUT" : "IN"
            begin("PAYMENT", context)
        } else if (section === "sources") {
            begin("CLASSIFY", row)
        } else if (section === "instruments") {
            selected = Object.assign({}, row)
            controller.loadEvents(textOf(row.id), 1)
            body.ensure().popInstrumentMenu()
        } else if (section === "entries") {
            selected = Object.assign({}, row)
            body.ensure().popEntryMenu()
        } else if (section === "accounts") {
            beginAccount(row.id)
        } else {
            beginAccount(row.account_id)
        }
    }

    // Scrolls the section strip to the current section's button.
    function revealSection() {
        if (body.built)
            body.item.revealSection()
    }

    function closeDialogs() {
        if (body.built)
            body.item.closeDialogs()
    }

    onVisibleChanged: {
        if (!visible)
            outcome.end()
        else
            outcome.begin()
        if (visible && session.canWrite) {
            // An operation in preparation keeps its own dialogs.
            if (!editing && !reviewing)
                refreshPage(present(controller.listing.page) ? Number(controller.listing.page) : 1)
            else
                reopenOperation()
            return
        }
        searchTimer.stop()
        closeDialogs()
    }

    Timer {
        id: searchTimer
        interval: 300
        onTriggered: root.refreshPage()
    }

    // The instrument worked on follows its row as the list reads it again
    // (after an event of it was refused, say): the events offered are those
    // its status allows now.
    function followSelected() {
        if (section !== "instruments" || !present(selected.id) || present(controller.calculation.expected_hash))
            return
        const row = Lists.items(controller.listing.items).find(item => textOf(item.id) === textOf(selected.id))
        if (row && (textOf(row.revision) !== textOf(selected.revision) || textOf(row.status) !== textOf(selected.status)))
            selected = Object.assign({}, row)
    }

    Connections {
        target: root.controller
        function onChanged() {
            root.openQueuedPayment()
            root.followSelected()
        }
        function onPreviewed() {
            if (!root.editing)
                return
            root.reviewing = true
            if (!body.built)
                return
            body.item.closeEntry()
            if (root.visible)
                body.item.openReview()
        }
        function onSaved() {
            root.editing = false
            root.reviewing = false
            if (body.built) {
                body.item.closeEntry()
                body.item.closeReview()
                body.item.closeAllocations()
                if (root.visible)
                    body.item.openResult()
            }
            if (root.profile) {
                root.section = "entries"
                root.controller.openAccount(root.textOf(root.controller.account.id))
            } else {
                root.refreshPage()
            }
        }
        function onReset() {
            root.editing = false
            root.reviewing = false
            root.draftBaseline = ""
            root.installments = []
            root.initialFields = ({})
            if (body.built)
                body.item.clearOperation()
            root.deferredAction = null
            root.formError = ""
            root.closeDialogs()
            root.profile = false
            root.section = "accounts"
            root.searchText = ""
            searchTimer.stop()
            root.selected = ({})
            root.purchaseContext = ({})
            root.queuedPurchase = ({})
            root.allocationSettlementId = ""
            root.eventNote = ""
        }
    }

    FinanceOperationFields {
        id: operations
    }

    PageBody {
        id: body
        objectName: "financeBody"
        file: Qt.resolvedUrl("FinancePageBody.qml")
    }
}
