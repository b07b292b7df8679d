import QtQuick
import Yarnelit
import "Lists.js" as Lists

// Counter sales and proformas: a draft of customer, warehouse, optional
// currency and description, payment terms (sales only) and product lines is
// calculated by the server, reviewed and saved once. The same page lists the
// sales documents and shows a saved or opened one.
//
// The page keeps only the draft; the calculation, its token and every saved
// record belong to the sales controller. Every action that would replace a
// draft with unsaved input asks first (`runWithDraftGuard`).
//
// The root keeps the page contract, the draft and the line being entered;
// what the page shows (SalesPageBody), the line editor and the dialogs are
// built the first time they are needed.
Item {
    id: root
    objectName: "salesPage"

    // The working warehouse's record; an empty map when there is none.
    property var defaultWarehouse: ({})
    required property CatalogController catalogs
    required property ScannerController scanner
    required property FxController fx
    required property PosController pos
    required property LookupController lookup
    required property BusinessController controller
    required property SessionManager session

    // 0 list, 1 draft, 2 draft again (back from 3), 3 review, 4 saved, 5 opened document.
    property int step: 0
    // "SALE" or "PROFORMA"; only starting a draft changes it.
    property string kind: "SALE"
    property var customer: ({})
    property var warehouse: ({})
    // The draft rows: {name, sku, unit, card_price, cash_price, price_version,
    // input, offer}. `offer` is the converted figure (CurrencyConversion.offer)
    // a row's price came from, null for none: the row's price follows the
    // draft's rate from it (`followRate`).
    property var lines: []
    // The description as typed; the body's field follows it.
    property string draftTitle: ""
    // Next asked for a preview, and its answer opens the review.
    property bool reviewing: false
    // The action waiting for the discard question.
    property var deferredAction: null

    // The line being entered in the line editor.
    property var product: ({})
    property int editingLine: -1
    // The row as it was when its edit began; the edit is refused once the
    // row was replaced meanwhile.
    property var expectedLine: null
    // The line editor's error (its banner), with the field it refuses.
    readonly property LineRefusal lineRefusal: LineRefusal {}
    readonly property string lineError: lineRefusal.text
    // The line editor's fields (JSON) at its last reset or load.
    property string lineBaseline: ""
    // The code typed or scanned last, where it came from ("quick": the
    // page's code row, "editor": the line editor's), and the sentence of a
    // code that found no product, shown where it was typed.
    property string lookedUpCode: ""
    property string codeSource: ""
    property string codeMessage: ""

    readonly property int maxLines: 100
    // The company page shares the controller: each opening of the page shows
    // only the outcomes of its own requests, and a held sale's sentence with
    // its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "sales"
        showHeld: true
        open: root.visible
        // The document shown, or a new sale: a held write of another is told
        // under its own name.
        record: root.step === 4 ? root.textOf(root.record(root.controller.document).id) : ""
    }
    // The same for the cash register's receipt, whose settings the company
    // page edits; an unresolved receipt stays told with the page.
    readonly property OutcomeVisit posOutcome: OutcomeVisit {
        controller: root.pos
        name: "sales"
        showHeld: true
        open: root.visible
        // The receipt panel shows only the receipt of the sale open.
        record: root.pos.saleId
    }
    readonly property var savedSnapshot: record(record(controller.document).snapshot)
    readonly property bool locked: controller.busy || controller.pending || pos.busy
    readonly property bool inDraft: step >= 1 && step <= 3
    readonly property bool dirty: inDraft
                                  && (present(customer.id)
                                      || (present(warehouse.id) && textOf(warehouse.id) !== textOf(defaultWarehouse.id))
                                      || lines.length > 0
                                      || draftTitle !== defaultTitle(kind))
    readonly property string currency: body.built ? body.item.currency : "TRY"
    // The draft's currency and rate (FxEditor.conversion); null in TRY.
    readonly property var conversion: body.built ? body.item.conversion : null
    // The first row whose converted price cannot stand at the draft's rate
    // (it cannot be read), -1 for none: it is refused at the line, and
    // nothing is calculated or saved until it has its price.
    readonly property int waitingLine: lines.findIndex(row => row.offer && !present(record(row.input).unit_price_net))
    readonly property bool pricesWaiting: waitingLine >= 0
    readonly property bool saleCurrencyIsTry: currency === "TRY"
    // The catalog's prices while they are the current product's.
    readonly property var productPrices: {
        const prices = record(catalogs.prices)
        return textOf(prices.product_id) === textOf(product.id) ? prices : ({})
    }
    readonly property bool canRefresh: step === 0
    readonly property bool refreshBusy: locked

    signal wizardExitRequested()
    // The code typed or scanned at `source` found its product.
    signal codeFound(string source)

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function textOf(value) {
        return present(value) ? String(value) : ""
    }
    function record(value) {
        return value !== undefined && value !== null && typeof value === "object" && !Lists.isList(value)
               ? value : ({})
    }
    function defaultTitle(mode) {
        return mode === "PROFORMA" ? "Proforma" : "Tezgâh satışı"
    }
    function kindName(value) {
        switch (value) {
        case "SALE": return "Satış kaydı"
        case "PROFORMA": return "Proforma"
        case "INVOICE": return "Fatura taslağı"
        default: return "Belge"
        }
    }

    // The three total rows of a totals record.
    function moneyRows(data) {
        const totals = record(data)
        return [
            { "label": "Ara toplam / TRY", "value": totals.subtotal },
            { "label": "İskonto / TRY", "value": totals.discount_total },
            { "label": "KDV / TRY", "value": totals.tax_total }
        ]
    }

    // Runs `action` now, or once the user agrees to drop a draft with unsaved input.
    function runWithDraftGuard(action) {
        if (locked)
            return
        if (dirty) {
            deferredAction = action
            body.ensure().askDiscard()
            return
        }
        action()
    }
    function runDeferred() {
        const action = deferredAction
        deferredAction = null
        if (typeof action === "function")
            action()
    }

    function start(mode) {
        runWithDraftGuard(() => root.startUnchecked(mode))
    }

    function startUnchecked(mode) {
        if (locked)
            return
        controller.clearDraft()
        kind = mode
        customer = ({})
        warehouse = Object.assign({}, record(defaultWarehouse))
        const view = body.ensure()
        view.closeLineEditor()
        resetLine()
        lines = []
        view.resetDraftEditors()
        forgetCode()
        draftTitle = defaultTitle(mode)
        step = 1
    }

    // A sale of `product` from the stock page: the line editor holds the
    // product when the user first opens it.
    function beginFromStock(product, ready, initialWarehouse) {
        body.ensure()
        runWithDraftGuard(function () {
            root.startUnchecked("SALE")
            root.selectProduct(product)
            const chosen = root.record(initialWarehouse)
            root.warehouse = Object.assign({}, root.present(chosen.id) ? chosen : root.record(root.defaultWarehouse))
            root.lineBaseline = JSON.stringify(root.lineFields())
            if (typeof ready === "function")
                ready()
        })
    }

    // A sales document that another page asks for, at step 5; `ready` shows the page.
    function showDocument(id, ready) {
        runWithDraftGuard(function () {
            root.step = 5
            root.controller.openDocument(String(id))
            if (typeof ready === "function")
                ready()
        })
    }

    // The request body of the draft.
    function payload() {
        const view = body.ensure()
        return {
            "kind": kind,
            "allow_negative_stock": kind === "SALE",
            "fx": view.fxValues(),
            "payment_terms": kind === "SALE" ? view.termsValues() : { "mode": "UNREVIEWED" },
            "customer_id": textOf(customer.id),
            "warehouse_id": present(warehouse.id) ? String(warehouse.id) : null,
            "title": draftTitle,
            "notes": null,
            "lines": lines.map(row => root.sentLine(row))
        }
    }

    // The net unit price a row shows when it goes at the product's card or
    // cash price; "" for a row with its own price.
    function shownPrice(row) {
        const input = record(row.input)
        if (present(input.unit_price_net) || row.offer)
            return ""
        return textOf(input.price_mode === "CASH" ? row.cash_price : row.card_price)
    }
    // A row's line as the preview takes it: with the price it showed when
    // that is the card's or cash price, so that a card that moved since is
    // told at the line (the controller sends the line without it).
    function sentLine(row) {
        const shown = shownPrice(row)
        return shown === "" ? row.input : Object.assign({}, row.input, { "price_shown": shown })
    }

    // The person takes the price the server gave row `index` in place of
    // the one it showed; the controller reads the version it goes with.
    function confirmPrice(index) {
        if (locked || index < 0 || index >= lines.length)
            return
        controller.confirmPrice(index)
    }
    // The confirmation of row `index` is taken: the row shows `price` from
    // now on and goes with `version` of the product's prices.
    function takeConfirmedPrice(index, price, version) {
        if (index < 0 || index >= lines.length)
            return
        const row = lines[index]
        const input = record(row.input)
        const key = input.price_mode === "CASH" ? "cash_price" : "card_price"
        const taken = { [key]: String(price) }
        if (present(input.price_mode) && version !== undefined && version !== null) {
            taken.input = Object.assign({}, input, { "expected_price_version": version })
            taken.price_version = version
        }
        const rows = lines.slice()
        rows[index] = Object.assign({}, row, taken)
        lines = rows
    }

    // Any edit of the draft drops the calculation made from it.
    function draftEdited() {
        controller.invalidate()
    }

    // Every converted price follows the draft's rate: converted again from
    // its source, or taken out of the row while the rate cannot be read.
    function followRate() {
        if (!lines.some(row => row.offer))
            return
        let changed = false
        const rows = lines.map(row => {
            if (!row.offer)
                return row
            const now = CurrencyConversion.follow(row.offer, conversion)
            const input = Object.assign({}, record(row.input))
            if (now.error === "")
                input.unit_price_net = now.amount
            else
                delete input.unit_price_net
            if (textOf(input.unit_price_net) === textOf(record(row.input).unit_price_net))
                return row
            changed = true
            return Object.assign({}, row, { "input": input })
        })
        if (!changed)
            return
        lines = rows
        controller.invalidate()
    }
    onConversionChanged: followRate()

    function next() {
        if (pricesWaiting)
            return
        if (lines.length === 0) {
            beginLine()
            return
        }
        if (step === 3 && present(controller.calculation.expected_hash)) {
            // A line whose price moved is saved only at the price taken.
            if (controller.pricesToConfirm === 0)
                controller.save()
            return
        }
        reviewing = true
        controller.preview(payload())
    }

    function back() {
        reviewing = false
        if (step === 3 || (step === 2 && kind === "PROFORMA")) {
            step -= 1
            controller.invalidate()
            return
        }
        const draft = inDraft
        runWithDraftGuard(function () {
            const current = root.controller.page
            if (draft)
                root.controller.clearDraft()
            root.step = 0
            root.reload(current)
        })
    }

    function removeLine(index) {
        if (locked || index < 0 || index >= lines.length)
            return
        const rows = lines.slice()
        rows.splice(index, 1)
        lines = rows
        controller.invalidate()
    }

    // The sales list at `page`; the search and kind filter are the body's.
    function reload(page) {
        if (body.built)
            body.item.reload(page === undefined ? 1 : page)
        else
            controller.loadDocuments("", page === undefined ? 1 : page, "")
    }
    function refreshPage() {
        reload(controller.page)
    }

    // ---- The line editor

    // What the line editor holds, to tell unsaved input.
    function lineFields() {
        const editor = body.built ? body.item.lineEditorIfBuilt() : null
        return {
            "product": textOf(product.id),
            "quantity": editor ? editor.quantityText : "1.000",
            "price": editor ? editor.pricing.unitPrice : "",
            "price_mode": editor ? editor.pricing.priceMode : "",
            "discount": editor ? editor.pricing.discountRate : "0"
        }
    }

    function selectProduct(record) {
        product = Object.assign({}, root.record(record))
        body.ensure().lineEditor().pricing.reset()
        catalogs.loadPrices(textOf(product.id))
    }

    // `source` tells where the code was typed or scanned ("quick" or "editor").
    function scanCode(code, source) {
        const text = String(code === undefined || code === null ? "" : code).trim()
        if (locked || text === "")
            return
        lookedUpCode = text
        codeSource = source === undefined ? "" : String(source)
        codeMessage = ""
        // A code of the page's own row is looked up for the line editor it
        // opens: the look-up and the price read after it are the editor's,
        // so that the editor tells a price read that fails.
        if (codeSource === "quick") {
            const editor = body.ensure().lineEditor()
            if (!editor.opened)
                editor.outcome.begin()
        }
        catalogs.resolveCode(text)
    }
    function forgetCode() {
        lookedUpCode = ""
        codeSource = ""
        codeMessage = ""
    }

    function resetLine() {
        editingLine = -1
        expectedLine = null
        lineRefusal.clear()
        product = ({})
        catalogs.loadPrices("")
        if (codeSource === "editor")
            forgetCode()
        body.ensure().lineEditor().resetFields()
        lineBaseline = JSON.stringify(lineFields())
    }

    function beginLine() {
        if (locked || !inDraft || lines.length >= maxLines)
            return
        const editor = body.ensure().lineEditor()
        editor.outcome.begin()
        if (lineBaseline === "")
            resetLine()
        editor.open()
    }

    function editLine(index) {
        if (locked || !inDraft || index < 0 || index >= lines.length)
            return
        body.ensure().lineEditor().outcome.begin()
        resetLine()
        const row = lines[index]
        const input = record(row.input)
        editingLine = index
        expectedLine = row
        if (present(input.product_id))
            product = {
                "id": input.product_id, "name": row.name, "sku": row.sku, "unit_code": row.unit,
                "sale_price_net": row.card_price, "cash_sale_price_net": row.cash_price,
                "price_version": row.price_version, "sale_tax_rate_id": input.tax_rate_id,
                "catalog_pending": row.catalog_pending === true
            }
        const editor = body.ensure().lineEditor()
        editor.loadInput(input, row.offer ? row.offer : null)
        catalogs.loadPrices(textOf(input.product_id))
        lineBaseline = JSON.stringify(lineFields())
        editor.open()
    }

    function addLine() {
        if (locked)
            return
        const editor = body.ensure().lineEditor()
        const prices = record(catalogs.prices)
        if (textOf(prices.product_id) !== textOf(product.id)) {
            lineRefusal.refuse("Ürün fiyatları henüz alınamadı; bağlantıyı kontrol edip ürünü yeniden seçin.", "")
            return
        }
        const quantityError = editor.checkQuantity()
        if (quantityError !== "") {
            lineRefusal.refuse("Miktar: " + quantityError, "quantity")
            return
        }
        lineRefusal.clear()
        if (!editor.pricing.validate()) {
            editor.revealActiveField()
            return
        }
        const pricing = editor.pricing
        if (pricing.priceMode === "CASH" && !present(prices.sale_tax_rate_id)) {
            lineRefusal.refuse("Peşin fiyat için ürün kartında satış vergisi belirleyin.", "pricing")
            return
        }
        if (editingLine >= 0 && lines[editingLine] !== expectedLine) {
            lineRefusal.refuse("Satır değişti. Pencereyi kapatıp satırı yeniden açın.", "")
            return
        }
        if (!present(product.id) || (editingLine < 0 && lines.length >= maxLines))
            return

        const input = {
            "line_type": "PRODUCT",
            "product_id": product.id,
            // Trimmed, so that the value sent is the value checked.
            "quantity": editor.quantityText.trim().replace(",", "."),
            "discount_rate": pricing.discountRate,
            "tax_rate_id": present(product.sale_tax_rate_id) ? product.sale_tax_rate_id : null
        }
        if (pricing.customPrice)
            input.unit_price_net = pricing.unitPrice
        else if (pricing.priceMode !== "" && present(prices.sale_tax_rate_id)) {
            input.price_mode = pricing.priceMode
            input.expected_price_version = prices.price_version
            input.tax_rate_id = prices.sale_tax_rate_id
        }
        // The prices the editor showed: the product's prices as read for
        // the line, else its record's.
        const row = {
            "name": product.name, "sku": product.sku, "unit": textOf(product.unit_code),
            "card_price": present(prices.card_price_net) ? prices.card_price_net : product.sale_price_net,
            "cash_price": present(prices.cash_price_net) ? prices.cash_price_net : product.cash_sale_price_net,
            "price_version": product.price_version, "input": input,
            // A card waiting for its catalog price, the line at a typed price.
            "catalog_pending": product.catalog_pending === true || prices.catalog_pending === true,
            "offer": pricing.customPrice ? pricing.takenOffer : null
        }
        const rows = lines.slice()
        let index
        if (editingLine >= 0) {
            index = editingLine
            rows[index] = row
        } else {
            rows.push(row)
            index = rows.length - 1
        }
        lines = rows
        editor.close()
        resetLine()
        controller.invalidate()
        Qt.callLater(() => body.item.revealLine(index))
    }

    Connections {
        target: root.controller
        function onPreviewed() {
            if (!root.reviewing)
                return
            root.reviewing = false
            root.step = 3
            // The first line whose price moved is brought into view.
            const moved = Lists.items(root.controller.movedPrices)
            if (moved.length > 0)
                Qt.callLater(() => body.item.revealLine(moved[0].index))
        }
        function onSaved() {
            root.step = 4
        }
        function onPriceConfirmed(index, price, version) {
            root.takeConfirmedPrice(index, price, version)
        }
        function onReset() {
            if (body.built) {
                body.item.closeAll()
                root.resetLine()
            }
            root.step = 0
            root.lines = []
            root.product = ({})
            root.customer = ({})
            root.warehouse = ({})
            root.reviewing = false
            root.draftTitle = ""
            root.deferredAction = null
            root.forgetCode()
        }
    }

    Connections {
        target: root.catalogs
        function onProductResolved(product) {
            if (!root.visible || !root.inDraft)
                return
            const source = root.codeSource
            root.forgetCode()
            // The line editor's opening owns the price read it shows.
            body.ensure().lineEditor().outcome.begin()
            root.selectProduct(product)
            body.item.showLineEditor()
            root.codeFound(source)
        }
        function onCodeUnresolved(code, sentence) {
            if (!root.visible || !root.inDraft || code !== root.lookedUpCode)
                return
            // The row tells it; the editor that was to open shows nothing of it later.
            if (root.codeSource === "quick" && body.built && !body.item.lineEditor().opened)
                body.item.lineEditor().outcome.end()
            root.codeMessage = sentence
        }
    }

    onVisibleChanged: {
        if (!visible) {
            outcome.end()
            posOutcome.end()
            if (body.built)
                body.item.closeLineEditor()
            return
        }
        outcome.begin()
        posOutcome.begin()
        if (step === 0 && session.authenticated)
            reload(controller.page)
    }

    PageBody {
        id: body
        objectName: "salesBody"
        file: Qt.resolvedUrl("SalesPageBody.qml")
    }
}
