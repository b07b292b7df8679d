import QtQuick
import Yarnelit

// The company's own money accounts: cash boxes, bank accounts, company cards
// and POS receivables. The list shows every account with its balance; an
// opened account shows its ledger for a period with the period's totals and
// the treasury operations (opening balance, other income and expense,
// transfer, linked reversal). Every write is one server preview, a review and
// a confirmed save on the treasury instance of the finance controller.
//
// The root keeps what the main window and the controller's signals need: the
// view, the period and direction, the search and the operation state. What the
// page shows (TreasuryPageBody) is built the first time the page is shown, its
// dialogs the first time they open.
Item {
    id: root
    objectName: "treasuryPage"

    required property FinanceController controller
    required property LookupController lookup
    required property SessionManager session

    signal partyRequested(var id)
    signal purchaseRequested(var id)

    // false: the account list; true: the ledger of `controller.account`.
    property bool profile: false
    // The ledger page that the next ledger load asks for.
    property int requestedPage: 1
    // The operation kind being prepared.
    property string action: "OPENING"
    // A copy of the ledger row in the detail dialog; the target of a reversal.
    property var selected: ({})
    property bool reviewing: false
    property bool editing: false
    // The period error of the last ledger load.
    property string filterError: ""
    property string startError: ""
    property string endError: ""

    // The search text and the ledger's period ("yyyy-MM-dd") and direction
    // (an index into `directions`); the period and direction outlive a
    // sign-out.
    property string searchText: ""
    property string startText: ""
    property string endText: ""
    property int directionIndex: 0

    // Each opening of the page, with its dialogs, shows only the outcomes of
    // its own requests, and a held operation's sentence with its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "treasury"
        showHeld: true
        open: root.visible
        record: root.profile ? root.textOf(root.controller.account.id) : ""
    }
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool canRefresh: !body.built || (!body.item.entryOpened && !body.item.reviewOpened)
    readonly property bool refreshBusy: locked
    readonly property bool narrow: width < 650

    readonly property var kinds: ({
        "CASH": "Nakit kasa",
        "BANK": "Banka / EFT",
        "CARD": "Kart / POS",
        "OTHER": "Diğer"
    })
    readonly property var titles: ({
        "ACCOUNT": "Kasa / banka / kart hesabı aç",
        "OPENING": "Devir bakiyesi",
        "INCOME": "Diğer para girişi",
        "EXPENSE": "Diğer para çıkışı",
        "TRANSFER": "Hesaplar arası aktarım",
        "REVERSE": "Bağlantılı ters kayıt"
    })
    readonly property var directions: [
        { "label": "Tüm hareketler", "value": "" },
        { "label": "Para girişleri", "value": "IN" },
        { "label": "Para çıkışları", "value": "OUT" }
    ]
    readonly property var fields: fieldsFor(action)

    readonly property string screenTitle: {
        if (!profile)
            return "Kasa, banka ve kart hesapları"
        return present(controller.account.name) ? String(controller.account.name) : "Hesap defteri"
    }

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function textOf(value) {
        return present(value) ? String(value) : ""
    }

    function fieldsFor(kind) {
        if (kind === "ACCOUNT")
            return [
                { "key": "code", "label": "Hesap kodu", "required": true, "maxLength": 32 },
                { "key": "name", "label": "Hesap adı", "required": true, "maxLength": 120 },
                { "key": "account_kind", "label": "Hesap türü", "choices": [
                    { "label": "Nakit kasa", "value": "CASH" },
                    { "label": "Banka / EFT", "value": "BANK" },
                    { "label": "Firma kredi kartı / POS", "value": "CARD" },
                    { "label": "Diğer", "value": "OTHER" }
                ] }
            ]
        const list = []
        if (kind !== "REVERSE")
            list.push({ "key": "amount", "label": "Tutar · TRY", "required": true, "numeric": true, "scale": 4,
                        "positive": true, "maximum": "99999999999999.9999", "maxLength": 24 })
        list.push({ "key": "entry_date", "label": "İşlem tarihi · GG.AA.YYYY", "required": true, "format": "date",
                    "maxLength": 10 })
        if (kind === "OPENING")
            list.push({ "key": "direction", "label": "Devir yönü", "choices": [
                { "label": "Pozitif bakiye / varlık", "value": "IN" },
                { "label": "Negatif bakiye / kart borcu", "value": "OUT" }
            ] })
        list.push({ "key": "description", "required": true, "maxLength": 255,
                    "label": kind === "REVERSE" ? "Düzeltme gerekçesi · en az 5 karakter"
                                                : "Açıklama · en az 5 karakter" })
        list.push({ "key": "reference", "label": "Dekont / fiş / ekstre numarası", "maxLength": 120 })
        return list
    }

    // Reloads the current view at page `number`; in the ledger the account is
    // read again first and its `accountLoaded` loads the ledger, which the
    // opening names so that its failure shows no rows of another query.
    function refreshPage(number) {
        if (!visible || !session.canWrite)
            return
        searchTimer.stop()
        requestedPage = number === undefined ? 1 : number
        if (profile) {
            controller.openAccount(textOf(controller.account.id), ledgerFilters(), requestedPage)
            return
        }
        const filters = {}
        if (searchText !== "")
            filters.search = searchText
        controller.load("accounts", filters, requestedPage)
    }

    // Checks the period and loads one page of the opened account's ledger.
    function loadBook() {
        startError = FormValidation.errorFor({ "required": true, "format": "date" }, startText)
        endError = FormValidation.errorFor({ "required": true, "format": "date", "notBefore": "start" }, endText,
                                           { "start": startText })
        filterError = startError !== "" ? "Başlangıç: " + startError
                    : endError !== "" ? "Bitiş: " + endError : ""
        if (filterError !== "")
            return
        controller.load("entries", ledgerFilters(), requestedPage)
    }

    // The filters of the opened account's ledger as the fields give them.
    function ledgerFilters() {
        const wanted = {
            "account_id": textOf(controller.account.id),
            "search": searchText,
            "start": startText,
            "end": endText,
            "direction": directions[Math.max(0, Math.min(2, directionIndex))].value
        }
        const filters = {}
        for (const key in wanted) {
            if (wanted[key] !== "")
                filters[key] = wanted[key]
        }
        return filters
    }

    function searchEdited(text) {
        searchText = text
        searchTimer.restart()
    }

    function setPeriod(start, end) {
        startText = start
        endText = end
    }

    function chooseDirection(index) {
        directionIndex = index
        refreshPage()
    }

    // The row's open button: an account's ledger in the list, the movement's
    // detail in the ledger.
    function openRow(record) {
        const row = record || {}
        if (profile) {
            selected = Object.assign({}, row)
            body.ensure().openDetail()
            return
        }
        searchText = ""
        searchTimer.stop()
        requestedPage = 1
        controller.openAccount(textOf(row.id))
    }

    function leaveLedger() {
        if (locked)
            return
        profile = false
        searchText = ""
        refreshPage()
    }

    // Starts preparing an operation of `kind`; `record` is the row a reversal
    // targets.
    function begin(kind, record) {
        if (locked)
            return
        action = kind
        selected = record ? Object.assign({}, record) : ({})
        reviewing = false
        editing = true
        controller.clearDraft()
        body.ensure().startEntry({ "entry_date": controller.today, "direction": "IN", "account_kind": "CASH" })
    }

    // The field map that goes to the preview.
    function payload() {
        const result = { "kind": action, "entry_date": controller.today }
        const view = body.ensure()
        Object.assign(result, view.entryValues())
        if (Object.prototype.hasOwnProperty.call(result, "amount"))
            result.amount = String(result.amount === null ? "" : result.amount).trim().replace(",", ".")
        if (action !== "ACCOUNT" && action !== "REVERSE")
            result.account_id = textOf(controller.account.id)
        if (action === "TRANSFER")
            result.destination_id = view.destinationId()
        if (action === "REVERSE")
            result.target_id = textOf(selected.operation_id)
        return result
    }

    function entryCancelled() {
        if (controller.pending)
            return
        editing = false
        controller.clearDraft()
    }

    function reviewConfirmed() {
        reviewing = false
        // An operation on the open account is held under its name.
        controller.save(action !== "ACCOUNT" && action !== "REVERSE" ? textOf(controller.account.name) : "")
    }

    function reviewRejected() {
        reviewing = false
        body.ensure().openEntry()
    }

    function closeDialogs() {
        if (body.built)
            body.item.closeDialogs()
    }

    Component.onCompleted: {
        const today = controller.today
        startText = today.length === 10 ? today.substring(0, 8) + "01" : ""
        endText = today
    }

    onVisibleChanged: {
        if (!visible)
            outcome.end()
        else
            outcome.begin()
        if (visible && session.authenticated) {
            if (reviewing && !controller.pending)
                body.ensure().openReview()
            else if (editing)
                body.ensure().openEntry()
            else if (!(body.built && body.item.entryOpened) && !controller.pending)
                refreshPage()
            return
        }
        closeDialogs()
    }

    Timer {
        id: searchTimer
        interval: 300
        onTriggered: root.refreshPage()
    }

    Connections {
        target: root.controller
        function onAccountLoaded() {
            root.profile = true
            root.loadBook()
        }
        function onPreviewed() {
            root.reviewing = true
            if (root.visible)
                body.ensure().openReview()
        }
        function onSaved() {
            root.reviewing = false
            root.editing = false
            const view = body.ensure()
            view.closeOperation()
            if (root.profile)
                root.controller.openAccount(root.textOf(root.controller.account.id), root.ledgerFilters(),
                                            root.requestedPage)
            else
                root.refreshPage()
            view.openResult()
        }
        function onReset() {
            searchTimer.stop()
            root.profile = false
            root.filterError = ""
            root.startError = ""
            root.endError = ""
            root.reviewing = false
            root.editing = false
            root.selected = ({})
            root.searchText = ""
            if (body.built)
                body.item.clearForms()
        }
    }

    PageBody {
        id: body
        objectName: "treasuryBody"
        file: Qt.resolvedUrl("TreasuryPageBody.qml")
    }
}
