import QtQuick
import Yarnelit
import "Lists.js" as Lists

// The document centre: one list of the commercial documents of every family,
// the choice of a kind to prepare, the creation wizard, and one document with
// its PDF, its dispatch note and the reversal of a receipt. Every change goes
// through the documents controller; quotes and purchase receipts are handed
// to the commerce page.
//
// The root keeps what the main window and the controller's signals need: the
// mode, the wizard's kind, step and lines, the list's search and filter, and
// the draft guard. What the page shows (DocumentsPageBody) is built the first
// time the page is shown, its dialogs the first time they open.
Item {
    id: root
    objectName: "documentsPage"

    required property DocumentsController controller
    required property LookupController lookup
    required property InventoryController inventory
    required property SessionManager session

    signal wizardExitRequested()
    signal legacyTaskRequested(string kind)
    signal salesRequested(string id)

    // "list", "choose", "create" or "detail".
    property string mode: "list"
    // The mode shown before the last change.
    property string _shownMode: "list"
    // The wizard: the kind being prepared, its step, its draft rows and the
    // product picked in the line editor.
    property string kind: "INVOICE"
    property int step: 0
    property var lines: []
    property var product: ({})
    // The line editor: the row being edited (-1 for a new line), that row as
    // it was opened, the editor's error and its fields when last reset.
    property int editingLine: -1
    property var expectedLine: null
    // The line editor's error (its banner), with the field it refuses.
    readonly property LineRefusal lineRefusal: LineRefusal {}
    readonly property string lineError: lineRefusal.text
    property string lineBaseline: ""
    // The action the draft guard holds while its question is open.
    property var deferredAction: null

    // The list's search text and the index of its kind filter.
    property string searchText: ""
    property int filterIndex: 0

    // Each opening of the page shows only the outcomes of its own requests,
    // and a held document's sentence with its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "documents"
        showHeld: true
        open: root.visible
        // The document open: a held write of another is told under its own name.
        record: root.mode === "detail" && root.present(root.controller.document.id)
                ? String(root.controller.document.id) : ""
    }
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool canRefresh: mode === "list"
    readonly property bool refreshBusy: locked
    readonly property var record: controller.document
    readonly property var snapshot: record && record.snapshot && typeof record.snapshot === "object"
                                    ? record.snapshot : ({})
    readonly property bool narrow: width < 650

    // Kind flags of the wizard.
    readonly property bool order: ["INVOICE", "PROFORMA", "SALES_ORDER", "PURCHASE_ORDER"].indexOf(kind) >= 0
    readonly property bool supplierKind: kind === "PURCHASE_ORDER" || kind === "PAYMENT"
    readonly property bool receiptKind: kind === "COLLECTION" || kind === "PAYMENT"
    readonly property bool nativeSale: kind === "INVOICE" || kind === "PROFORMA"
    // Leaving the wizard would lose what the user entered.
    readonly property bool dirty: mode === "create" && body.built && body.item !== null && body.item.wizardDirty

    readonly property var names: ({
        "INVOICE": "Fatura",
        "PROFORMA": "Proforma fatura",
        "DISPATCH": "Sevk irsaliyesi",
        "QUOTE": "Teklif",
        "SALES_ORDER": "Satış siparişi",
        "PURCHASE_ORDER": "Alış siparişi",
        "COLLECTION": "Tahsilat makbuzu",
        "PAYMENT": "Ödeme makbuzu",
        "PURCHASE_RECEIPT": "Alış teslimi",
        "SALE": "Satış kaydı",
        "REVERSAL": "Makbuz ters kaydı"
    })
    readonly property var documentPurposes: ({
        "INVOICE": "Kayıtlı satıştan veya doğrudan satışla fatura taslağı hazırlayın.",
        "PROFORMA": "Müşteriye fiyat ve koşulları gösterin; stok değişmez.",
        "DISPATCH": "Kayıtlı satış veya teklif tesliminden fiyat içermeyen sevk belgesi hazırlayın.",
        "QUOTE": "Müşteriye ürün ve hizmet fiyatı sunun; stok değişmez.",
        "SALES_ORDER": "Müşteri siparişini kaydedin; stok hareketi oluşturmaz.",
        "COLLECTION": "Müşteriden alınan tutarı tahsilat makbuzuna kaydedin.",
        "PURCHASE_ORDER": "Tedarikçiye verilecek siparişi kaydedin; stok hareketi oluşturmaz.",
        "PAYMENT": "Tedarikçiye yapılan ödemeyi makbuza kaydedin.",
        "PURCHASE_RECEIPT": "Alış belgesini ve ürünleri kontrol ederek depoya stok ekleyin."
    })
    // Why a kind the server offers cannot be prepared with this account:
    // its task is done on a page the account's rights do not open. A kind
    // without an entry is prepared here, with the document centre's own right.
    readonly property var taskRights: ({
        "PURCHASE_RECEIPT": { "right": "canWrite",
                              "reason": "alış kayıtları yazma yetkisi olan hesaplarla girilir." }
    })
    // The kinds offered for creation, and those the account cannot prepare.
    readonly property var startableTypes: typeList().filter(type => canStart(type.kind))
    readonly property var withheldTypes: typeList().filter(
        type => session.canCommerce === true && taskRights[textOf(type.kind)] !== undefined && !canStart(type.kind))
    readonly property string withheldNote: withheldTypes.map(
        type => textOf(type.name) + " bu hesapla hazırlanamaz; "
                + taskRights[textOf(type.kind)].reason).join("\n")
    readonly property var filterKinds: [""].concat(typeList().map(type => textOf(type.kind)), ["SALE", "REVERSAL"])
    readonly property var filterNames: ["Tüm belgeler"].concat(typeList().map(type => textOf(type.name)),
                                                               ["Satış kaydı", "Makbuz ters kaydı"])

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function textOf(value) {
        return present(value) ? String(value) : ""
    }

    // A list property of a controller as a JavaScript array.
    function listOf(value) {
        return Lists.items(value)
    }

    function typeList() {
        return listOf(controller.types)
    }

    // The Turkish name of a kind; a kind only the server knows has the name
    // the server gives it.
    function nameOf(value) {
        const kind = textOf(value)
        const name = names[kind]
        if (name !== undefined)
            return name
        const type = typeList().find(entry => textOf(entry.kind) === kind)
        return type === undefined ? "" : textOf(type.name)
    }

    function listedPage() {
        const page = Number(controller.listing.page)
        return page >= 1 ? page : 1
    }

    // One page of the list with the search text and the chosen kind.
    function loadPage(page) {
        searchTimer.stop()
        const filter = filterKinds[filterIndex]
        controller.load(searchText, filter === undefined ? "" : filter, page === undefined ? 1 : page)
    }

    function refreshPage() {
        loadPage(listedPage())
    }

    function showList() {
        mode = "list"
        loadPage(listedPage())
    }

    // The search field's text as the user left it; loads after a pause.
    function searchEdited(text) {
        searchText = text
        searchTimer.restart()
    }

    function searchAccepted(text) {
        searchText = text
        loadPage(1)
    }

    function chooseFilter(index) {
        filterIndex = index
        loadPage(1)
    }

    // Runs `action` now, or after the user agrees to drop the draft.
    function runWithDraftGuard(action) {
        if (locked)
            return
        if (dirty) {
            deferredAction = action
            body.ensure().openDiscard()
            return
        }
        action()
    }

    function discardConfirmed() {
        const action = deferredAction
        deferredAction = null
        if (action)
            action()
    }

    function discardDeclined() {
        deferredAction = null
    }

    function openRecord(family, id) {
        runWithDraftGuard(() => controller.open(textOf(family), textOf(id)))
    }

    // Whether the signed-in account may prepare a document of `kind`.
    function canStart(kind) {
        const needs = taskRights[textOf(kind)]
        return session.canCommerce === true && (needs === undefined || session[needs.right] === true)
    }

    // Quotes and purchase receipts are prepared on the commerce page; every
    // other kind starts the wizard. A kind the account cannot prepare is
    // not started.
    function start(value, initialSource) {
        const chosen = textOf(value)
        if (!canStart(chosen))
            return
        if (chosen === "QUOTE" || chosen === "PURCHASE_RECEIPT") {
            legacyTaskRequested(chosen)
            return
        }
        const source = initialSource && typeof initialSource === "object" ? Object.assign({}, initialSource) : ({})
        runWithDraftGuard(() => body.ensure().startWizard(chosen, source))
    }

    // The wizard's body, preview and line editor.
    function fields() {
        return body.ensure().ensureWizard().fields()
    }
    function next() {
        body.ensure().ensureWizard().next()
    }
    function lineFields() {
        return body.ensure().ensureWizard().lineFields()
    }
    function resetLine() {
        body.ensure().ensureWizard().resetLine()
    }
    function beginLine() {
        body.ensure().ensureWizard().beginLine()
    }
    function editLine(index) {
        body.ensure().ensureWizard().editLine(index)
    }
    function addLine() {
        body.ensure().ensureWizard().addLine()
    }

    // The wizard opens as a view of its own: it shows only what its own
    // requests were told, nothing of the list it was opened from.
    onModeChanged: {
        const entered = mode === "choose" || (mode === "create" && _shownMode !== "choose")
        _shownMode = mode
        if (entered && visible) {
            outcome.end()
            outcome.begin()
        }
    }

    onVisibleChanged: {
        if (!visible) {
            outcome.end()
            if (body.built)
                body.item.pageHidden()
            return
        }
        outcome.begin()
        if (session.authenticated && mode === "list") {
            if (typeList().length === 0)
                controller.loadTypes()
            refreshPage()
        }
    }

    Timer {
        id: searchTimer
        interval: 300
        onTriggered: root.loadPage(1)
    }

    Connections {
        target: root.controller
        function onDocumentLoaded() {
            root.mode = "detail"
        }
        function onPreviewed() {
            root.step = 2
            // The first line whose price moved is brought into view.
            if (body.built && body.item.wizard)
                Qt.callLater(() => body.item.wizard.revealMovedPrice())
        }
        function onReset() {
            searchTimer.stop()
            root.deferredAction = null
            root.mode = "list"
            root.step = 0
            root.lines = []
            root.product = ({})
            root.searchText = ""
            root.filterIndex = 0
            if (body.built)
                body.item.resetView()
        }
    }

    PageBody {
        id: body
        objectName: "documentsBody"
        file: Qt.resolvedUrl("DocumentsPageBody.qml")
    }
}
