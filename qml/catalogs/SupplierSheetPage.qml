import QtQuick
import Yarnelit
import "Lists.js" as Lists

// The supplier worksheet in two modes. In price mode a writer picks a
// supplier (optionally a catalog and a category), sets the pricing criteria
// once, overrides single markups or final prices, has the server compute a
// "PRICES" plan, reviews it and applies it. In stock mode (the quick shelf
// count) the same sheet takes shelf counts for a warehouse and applies them
// as a "QUICK_STOCK" plan. The server does every calculation; the page only
// collects, normalises and forwards what the user typed.
//
// The scope, the draft, the criteria and the flow flags live here on the
// root, so that the main window's `beginCatalog` works before the page was
// ever shown; what the page shows (SupplierSheetPageBody) is built the first
// time it is shown. Two instances share the one catalog controller: each acts
// on its announcements only while visible and takes only its own plan kind.
Item {
    id: page
    objectName: stockMode ? "quickShelfPage" : "supplierPricingPage"

    required property CatalogController controller
    required property LookupController lookup
    required property SessionManager session
    property FxController fx: null
    property InventoryController inventory: null
    property bool stockMode: false

    // At most this many products carry a markup of their own.
    readonly property int maxMarkups: 5000
    // A shelf count preview takes this many counted products at most.
    readonly property int maxCounts: 500

    // ---- Scope
    property var supplier: ({})
    property var catalog: ({})
    property var warehouse: ({})
    // The chosen category's name; it travels by name.
    property string category: ""
    property int currentPage: 1
    property string searchText: ""
    readonly property string scopeKey: text(supplier.id) + ":" + text(catalog.id)

    // ---- Draft: product id to entry, and the ids in the order of entry.
    property var edits: ({})
    property var editOrder: []
    property var priceEdits: ({})
    property var priceOrder: []
    property bool settingsTouched: false
    property bool previewEdited: false
    property bool manualRates: false
    property var rateSnapshot: ({})
    readonly property bool dirty: editOrder.length > 0 || priceOrder.length > 0 || settingsTouched

    // ---- Criteria (price mode)
    property string discountText: ""
    property string markupText: ""
    property string cardMarkupText: ""
    // 0 "Seçin", 1 "KDV hariç alış fiyatı", 2 "KDV dahil alış fiyatı".
    property int profitBasis: 2
    property var purchaseTax: ({})
    property var saleTax: ({})
    property string validFrom: today()
    property string validUntil: ""
    property bool saveGeneralRule: true
    property bool matchedOnly: true
    property string usdText: ""
    property string eurText: ""
    property string rateDate: today()
    property bool moreSettings: false

    // ---- Taken from the server
    property var generalRecord: ({})
    property var scopeRevisions: ({})
    property string initializedScope: ""
    property var categoryRecord: ({})
    property var worksheetRows: []
    property string worksheetSignature: ""
    property var previewRows: []
    property string previewSignature: ""
    property var savedResult: ({})

    // ---- Flow
    property bool awaitingPreview: false
    // Shown while the shared controller was busy with another page's work:
    // the worksheet is read once it is idle.
    property bool reloadWhenIdle: false
    property bool confirmAfterPreview: false
    property bool previewAfterDiscount: false
    // The scope change that waits for the discard confirmation.
    property var deferredAction: null

    readonly property string planKind: stockMode ? "QUICK_STOCK" : "PRICES"
    readonly property bool locked: controller.busy || controller.pending
    // The controller's list while it is this sheet's: the worksheet of the
    // catalog and supplier the page names, never another page's rows.
    readonly property var worksheet: {
        const scope = controller.dataScope
        return scope && scope.list === "worksheet" && String(scope.catalog) === text(catalog.id)
               && String(scope.supplier) === text(supplier.id) ? controller.data : ({})
    }
    readonly property var plan: controller.plan
    readonly property bool hasPreview: planShown()
    readonly property var visibleRows: hasPreview ? previewRows : worksheetRows
    readonly property int listTotal: Number((hasPreview ? plan.total : worksheet.total) || 0)

    // ---- Discount
    readonly property bool supplierDataReady: present(supplier.id) && text(worksheet.supplier_id) === text(supplier.id)
    readonly property var storedDiscount: supplierDataReady ? worksheet.supplier_discount_rate : null
    readonly property int discountRevision: supplierDataReady ? Number(worksheet.supplier_discount_revision || 0) : 0
    readonly property bool discountChanged: rateKey(discountText) !== rateKey(storedDiscount)

    // ---- Page contract
    readonly property bool canRefresh: !locked && (!stockMode || present(supplier.id))
    readonly property bool refreshBusy: controller.busy

    // The foreign currencies of the sheet whose rate field is empty: their
    // catalog prices cannot be converted, so no price preview goes without
    // them, and the rate fields say which rate is missing.
    readonly property var missingRates: stockMode || !supplierDataReady ? []
        : ["USD", "EUR"].filter(code => Lists.items(worksheet.currencies).indexOf(code) >= 0
                                && (code === "USD" ? usdText : eurText).trim() === "")
    readonly property string missingRatesText: {
        if (missingRates.length === 0 || (fx && fx.ratesBusy))
            return ""
        const codes = missingRates.join(" ve ")
        if (!manualRates && Object.keys(rateSnapshot).length > 0)
            return "TCMB kurunda " + codes + " satış kuru yok. Fiyatlar bu kur olmadan hesaplanmaz; kuru elle girin."
        return codes + " kuru boş. Fiyatlar bu kur olmadan hesaplanmaz; kuru girin veya güncel TCMB kurunu alın."
    }
    readonly property bool previewEnabled: stockMode
        ? !locked && present(supplier.id) && present(warehouse.id) && editOrder.length >= 1
          && editOrder.length <= maxCounts
        : !locked && present(supplier.id) && missingRates.length === 0
          && discountText !== "" && cardMarkupText !== "" && profitBasis !== 0
          && (markupText !== "" || editOrder.length > 0) && present(purchaseTax.id) && present(saleTax.id)

    // The controller serves other screens too: the page and its review show
    // only the outcomes of this opening's requests.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        showHeld: true
        name: "supplierSheet"
        open: page.visible
    }

    function refreshPage() {
        reload(currentPage)
    }

    // ---- Small helpers

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function text(value) {
        return ValueFormat.text(value, "")
    }
    function copy(value) {
        return value === undefined || value === null ? ({}) : JSON.parse(JSON.stringify(value))
    }
    function today() {
        return Qt.formatDate(new Date(), "yyyy-MM-dd")
    }
    // Trimmed, the first comma made a point; nothing else is checked.
    function normalise(value) {
        return text(value).trim().replace(",", ".")
    }
    function productId(row) {
        return row ? text(row.product_id) : ""
    }

    // A discount rate as a comparable key: "50", "50,0" and "050.0000" all give
    // "50.0000"; the fraction is padded to four digits and never cut.
    function rateKey(value) {
        if (value === undefined || value === null)
            return ""
        const parts = normalise(value).split(".")
        const whole = parts[0].replace(/^0+(?=\d)/, "")
        let fraction = parts.length > 1 ? parts[1] : ""
        while (fraction.length < 4)
            fraction += "0"
        return whole + "." + fraction
    }

    // A plan item as a sheet row: the plan's prices under the worksheet's keys.
    function previewRow(item) {
        const row = Object.assign({}, item)
        const previous = item.previous !== undefined && item.previous !== null ? item.previous : null
        const rule = item.rule !== undefined && item.rule !== null ? item.rule : null
        const next = item.new !== undefined && item.new !== null ? item.new : null
        row.product_id = previous && present(previous.product_id) ? previous.product_id : ""
        row.product_rule_revision = present(item.product_rule_revision) ? item.product_rule_revision : 0
        row.unit_price = item.catalog_price
        row.markup_rate = rule ? rule.markup_rate : null
        row.discount_rate = rule ? rule.discount_rate : null
        row.purchase_price_net = next ? next.purchase_price_net : null
        row.card_price_gross = next ? next.card_price_gross : null
        row.cash_price_gross = next ? next.cash_price_gross : null
        return row
    }

    // What every rule draft of a price preview starts from.
    function baseValues() {
        return {
            "discount_rate": normalise(discountText),
            "markup_rate": normalise(markupText),
            "profit_basis": profitBasis === 1 ? "NET" : "GROSS",
            "cash_discount_rate": "0",
            "pricing_mode": "CASH_BASE",
            "card_markup_rate": normalise(cardMarkupText),
            "purchase_tax_rate_id": text(purchaseTax.id),
            "sale_tax_rate_id": text(saleTax.id),
            "valid_from": validFrom,
            "valid_until": validUntil === "" ? null : validUntil
        }
    }

    function rateInput(currency, value) {
        return {
            "currency": currency,
            "rate": normalise(value),
            "rate_date": rateDate,
            "side": "SELL",
            "source": manualRates ? "MANUAL" : "TCMB",
            "snapshot_id": manualRates || !present(rateSnapshot.id) ? null : rateSnapshot.id
        }
    }

    // The standard VAT: the first active tax rate of "20.0000", else {}.
    function standardVat() {
        const taxes = inventory ? inventory.taxes : []
        for (let i = 0; i < taxes.length; ++i) {
            if (taxes[i].is_active === true && text(taxes[i].rate_percent) === "20.0000")
                return copy(taxes[i])
        }
        return {}
    }
    function taxRecord(id, fallbackName) {
        const taxes = inventory ? inventory.taxes : []
        for (let i = 0; i < taxes.length; ++i) {
            if (text(taxes[i].id) === text(id))
                return copy(taxes[i])
        }
        return { "id": id, "name": fallbackName }
    }

    // Read straight from the controller: inside its announcement the
    // bindings above may not have caught up yet.
    function planShown() {
        const current = controller.plan
        return !stockMode && current.kind === "PRICES" && present(current.id)
            && (current.result === undefined || current.result === null)
    }
    function lockedNow() {
        return controller.busy || controller.pending
    }

    // ---- Scope and loading

    function reload(number) {
        if (lockedNow()) {
            // A search or a page asked while the sheet is busy is read once
            // it is idle, never dropped.
            currentPage = number === undefined ? 1 : number
            reloadWhenIdle = true
            return
        }
        load(number === undefined ? 1 : number)
    }
    // The worksheet load itself; the reload after an apply goes out here
    // while `locked` has not caught up with the idle controller.
    function load(number) {
        if (!present(supplier.id) || (stockMode && !present(warehouse.id)))
            return
        currentPage = number
        controller.loadWorksheet(text(catalog.id), text(supplier.id), searchText, number, category,
                                 stockMode ? text(warehouse.id) : "")
    }

    function goToPage(number) {
        if (locked)
            return
        currentPage = number
        if (hasPreview)
            controller.planPage(number)
        else
            reload(number)
    }

    function changePageSize(size) {
        if (locked)
            return
        const shown = hasPreview
        controller.setPageSize(size)
        currentPage = 1
        if (shown)
            controller.planPage(1)
        else
            reload(1)
    }

    function scopeChange(action) {
        if (locked)
            return
        if (dirty) {
            deferredAction = action
            discard.open()
        } else {
            action()
        }
    }

    function confirmDiscard() {
        clearDraft()
        const action = deferredAction
        deferredAction = null
        if (action)
            action()
    }

    function pickSupplier(record) {
        scopeChange(function () {
            clearDraft()
            supplier = copy(record)
            catalog = {}
            category = ""
            reload()
        })
    }

    function pickCatalog(record) {
        scopeChange(function () {
            clearDraft()
            catalog = copy(record)
            category = ""
            reload()
        })
    }

    function pickWarehouse(record) {
        scopeChange(function () {
            clearDraft()
            warehouse = copy(record)
            reload()
        })
    }

    // A category keeps the draft: it only narrows the sheet.
    function pickCategory(record) {
        if (locked)
            return
        controller.invalidatePlan()
        category = record && present(record.name) ? String(record.name) : ""
        reload()
        if (category !== "" && present(catalog.manufacturer_id) && present(supplier.id))
            controller.loadRule(text(supplier.id), text(catalog.manufacturer_id), "", category)
    }

    // The catalogs page asks for a catalog's prices; `ready` shows the page.
    function beginCatalog(record, ready) {
        scopeChange(function () {
            clearDraft()
            catalog = copy(record)
            if (record && present(record.supplier_id))
                supplier = { "id": record.supplier_id, "name": record.manufacturer_name }
            category = ""
            if (typeof ready === "function")
                ready()
        })
    }

    // ---- Draft

    function clearDraft() {
        edits = {}
        editOrder = []
        priceEdits = {}
        priceOrder = []
        initializedScope = ""
        previewEdited = false
        settingsTouched = false
        savedResult = {}
        previewAfterDiscount = false
        if (!stockMode) {
            manualRates = false
            rateSnapshot = {}
            usdText = ""
            eurText = ""
            if (fx && visible)
                fx.loadRates(true)
        }
        controller.invalidatePlan()
    }

    function touchSettings() {
        settingsTouched = true
        savedResult = {}
        controller.invalidatePlan()
    }

    // A typed rate or rate date: from now on the rates go as typed.
    function touchRates() {
        manualRates = true
        touchSettings()
    }

    // A map entry set or removed, keeping the order of entry.
    function withEntry(map, order, id, entry) {
        const next = Object.assign({}, map)
        let nextOrder = order
        if (entry === null) {
            delete next[id]
            nextOrder = order.filter(held => held !== id)
        } else {
            if (!next.hasOwnProperty(id))
                nextOrder = order.concat([id])
            next[id] = entry
        }
        return { "map": next, "order": nextOrder }
    }

    function editMarkup(row, value) {
        const id = productId(row)
        if (id === "")
            return
        if (editOrder.length >= maxMarkups && !edits.hasOwnProperty(id))
            return
        const typed = normalise(value)
        const changed = withEntry(edits, editOrder, id, typed === "" ? null : {
            "markup_rate": typed,
            "expected_revision": present(row.product_rule_revision) ? row.product_rule_revision : 0,
            "product_id": row.product_id,
            "manufacturer_id": row.manufacturer_id === undefined ? null : row.manufacturer_id,
            "category": null
        })
        edits = changed.map
        editOrder = changed.order
        if (hasPreview)
            previewEdited = true
        else
            controller.invalidatePlan()
    }

    function editPrice(row, field, value) {
        const id = productId(row)
        if (id === "")
            return
        const entry = priceEdits.hasOwnProperty(id) ? Object.assign({}, priceEdits[id]) : { "product_id": row.product_id }
        const typed = normalise(value)
        if (typed === "")
            delete entry[field]
        else
            entry[field] = typed
        const keep = entry.card_price_gross !== undefined || entry.cash_price_gross !== undefined
        const changed = withEntry(priceEdits, priceOrder, id, keep ? entry : null)
        priceEdits = changed.map
        priceOrder = changed.order
        previewEdited = true
    }

    function editQuantity(row, value) {
        const id = productId(row)
        if (id === "")
            return
        const typed = normalise(value)
        const changed = withEntry(edits, editOrder, id, typed === "" ? null : {
            "product_id": row.product_id,
            "unit_id": row.product_unit_id === undefined ? null : row.product_unit_id,
            "observed_quantity": row.observed_quantity === undefined ? null : row.observed_quantity,
            "observed_balance_at": row.observed_balance_at === undefined ? null : row.observed_balance_at,
            "counted_quantity": typed
        })
        edits = changed.map
        editOrder = changed.order
        controller.invalidatePlan()
    }

    // What a sheet field shows: the draft's value, else the row's own.
    function markupShown(row) {
        const id = productId(row)
        if (id !== "" && edits.hasOwnProperty(id))
            return text(edits[id].markup_rate)
        return text(row.markup_rate)
    }
    function priceShown(row, field) {
        const id = productId(row)
        if (id !== "" && priceEdits.hasOwnProperty(id) && priceEdits[id][field] !== undefined)
            return text(priceEdits[id][field])
        // A price is text; one of another kind (a number, a record) is missing.
        return typeof row[field] === "string" ? row[field] : ""
    }
    function countShown(row) {
        const id = productId(row)
        return id !== "" && edits.hasOwnProperty(id) ? text(edits[id].counted_quantity) : ""
    }

    // ---- Rates

    function useCurrentRates() {
        // A held snapshot, even one without an id, is kept: taking it again
        // would drop the plan on every announcement.
        if (!fx || fx.ratesBusy || fx.rates.available !== true || manualRates || lockedNow()
                || present(rateSnapshot.id) || Object.keys(rateSnapshot).length > 0)
            return
        const snapshot = copy(fx.rates)
        rateSnapshot = snapshot
        // Each rate comes from this snapshot: one it does not give is no
        // longer sent as the central bank's, and the rate fields name it.
        const rows = Lists.items(snapshot.rates)
        const sell = code => {
            const row = rows.find(candidate => candidate && candidate.currency === code)
            return row && present(row.sell) ? text(row.sell) : ""
        }
        usdText = sell("USD")
        eurText = sell("EUR")
        if (present(snapshot.rate_date))
            rateDate = String(snapshot.rate_date)
        controller.invalidatePlan()
    }

    function takeCurrentRates() {
        manualRates = false
        rateSnapshot = {}
        if (fx)
            fx.loadRates(true)
    }

    // The preview with the discount typed: saved first, then calculated.
    function previewWithTypedDiscount() {
        if (locked || !supplierDataReady || normalise(discountText) === "")
            return
        previewAfterDiscount = true
        controller.saveSupplierDiscount(text(supplier.id), normalise(discountText), discountRevision)
    }
    // The preview with the discount the supplier has now, in place of the
    // one typed.
    function previewWithStoredDiscount() {
        if (locked || !supplierDataReady)
            return
        discountText = storedDiscount === undefined || storedDiscount === null ? "" : String(storedDiscount)
        preview()
    }

    function saveDiscount() {
        if (locked || !supplierDataReady || !discountChanged || normalise(discountText) === "")
            return
        previewAfterDiscount = false
        controller.saveSupplierDiscount(text(supplier.id), normalise(discountText), discountRevision)
    }

    // ---- Preview and apply

    function preview() {
        if (locked)
            return
        if (stockMode) {
            if (editOrder.length < 1 || editOrder.length > maxCounts)
                return
            controller.invalidatePlan()
            previewEdited = false
            awaitingPreview = true
            controller.previewShelf({
                "catalog_id": present(catalog.id) ? catalog.id : null,
                "supplier_id": text(supplier.id),
                "warehouse_id": text(warehouse.id),
                "rows": editOrder.map(id => edits[id])
            })
            return
        }
        // A foreign price without its rate is never sent to be priced; the
        // rate fields say which rate is missing.
        if (missingRates.length > 0)
            return
        if (discountChanged) {
            // Another change of the discount was told: the rate typed is
            // saved over it only on the person's word.
            const told = controller.discountConflict
            if (present(told.supplier_id) && text(told.supplier_id) === text(supplier.id)) {
                body.ensure().askDiscount()
                return
            }
            previewWithTypedDiscount()
            return
        }
        controller.invalidatePlan()
        previewEdited = false
        awaitingPreview = true
        const base = baseValues()
        const drafts = []
        if (saveGeneralRule && normalise(markupText) !== "") {
            const held = category !== "" ? categoryRecord : generalRecord
            drafts.push(Object.assign({}, base, {
                "expected_revision": present(held.revision) ? held.revision : 0,
                "product_id": null,
                "category": category !== "" ? category : null
            }))
        }
        for (const id of editOrder)
            drafts.push(Object.assign({}, base, edits[id]))
        const ids = normalise(markupText) !== "" ? [] : editOrder.concat(priceOrder.filter(id => !edits.hasOwnProperty(id)))
        const rates = []
        if (usdText.trim() !== "")
            rates.push(rateInput("USD", usdText))
        if (eurText.trim() !== "")
            rates.push(rateInput("EUR", eurText))
        controller.previewPrices({
            "catalog_id": present(catalog.id) ? catalog.id : null,
            "supplier_id": present(supplier.id) ? supplier.id : null,
            "pricing_date": validFrom,
            "category": category !== "" ? category : null,
            "product_ids": ids.map(id => edits.hasOwnProperty(id) ? edits[id].product_id : priceEdits[id].product_id),
            "use_manufacturer_discounts": false,
            "use_supplier_discount": true,
            "scope_revisions": scopeRevisions,
            "matched_only": matchedOnly,
            "rule_drafts": drafts,
            "price_overrides": priceOrder.map(id => priceEdits[id]),
            "fx_rates": rates
        })
    }

    // "Hesaplanan fiyatları kaydet": the shown plan's review, or a fresh plan
    // whose review opens when it arrives.
    function savePrices() {
        if (locked)
            return
        if (hasPreview && !previewEdited) {
            openReview()
        } else {
            confirmAfterPreview = true
            preview()
        }
    }

    function openReview() {
        body.ensure().openReview()
    }

    function applyPlan() {
        controller.applyPlan()
    }

    // ---- Filling the criteria from the worksheet, once per scope

    function fillCriteria() {
        const sheet = controller.data
        // A sheet read again stays in view until its answer: the criteria
        // fill from the answer.
        if (controller.busy || text(sheet.supplier_id) !== text(supplier.id))
            return
        const matches = present(catalog.id) ? text(sheet.manufacturer_id) === text(catalog.manufacturer_id)
                                            : sheet.scope === "ALL"
        if (!matches || initializedScope === scopeKey)
            return
        const general = copy(sheet.general_rule)
        generalRecord = general
        scopeRevisions = copy(sheet.scope_revisions)
        const rows = Lists.items(sheet.items)
        const discounts = [sheet.supplier_discount_rate, general.discount_rate, sheet.default_discount_rate,
                           rows.length > 0 ? rows[0].discount_rate : undefined]
        const discount = discounts.find(value => value !== undefined && value !== null)
        discountText = discount === undefined ? "" : String(discount)
        markupText = text(general.markup_rate)
        cardMarkupText = general.pricing_mode === "CASH_BASE"
            ? (present(general.card_markup_rate) ? String(general.card_markup_rate) : "0") : ""
        profitBasis = general.profit_basis === "NET" ? 1 : 2
        purchaseTax = present(general.purchase_tax_rate_id)
            ? taxRecord(general.purchase_tax_rate_id, "Seçili alış vergisi") : standardVat()
        saleTax = present(general.sale_tax_rate_id)
            ? taxRecord(general.sale_tax_rate_id, "Seçili satış vergisi") : standardVat()
        validFrom = present(general.valid_from) ? String(general.valid_from) : today()
        validUntil = text(general.valid_until)
        initializedScope = scopeKey
        settingsTouched = false
    }

    // ---- The catalog controller's announcements

    function handleChange() {
        if (!visible)
            return
        if (controller.failed && !controller.pending)
            previewAfterDiscount = false
        const sheet = controller.data
        const current = controller.plan
        const shown = planShown()
        if (shown)
            currentPage = present(current.page) ? Number(current.page) : 1
        else if (present(supplier.id) && text(sheet.supplier_id) === text(supplier.id) && present(sheet.page))
            currentPage = Number(sheet.page)

        // The catalogs page answers through the same controller; only a
        // worksheet of this supplier fills the rows.
        const items = present(supplier.id) && text(sheet.supplier_id) === text(supplier.id)
            ? Lists.items(sheet.items) : []
        const signature = JSON.stringify(items)
        if (signature !== worksheetSignature) {
            worksheetSignature = signature
            worksheetRows = items
        }
        const planItems = Lists.items(current.items)
        const planSignature = JSON.stringify(planItems)
        if (planSignature !== previewSignature) {
            previewSignature = planSignature
            previewRows = planItems.map(item => previewRow(item))
        }
        if (!stockMode)
            useCurrentRates()
        fillCriteria()
        if (reloadWhenIdle && !lockedNow()) {
            reloadWhenIdle = false
            Qt.callLater(page.reloadIfShown)
        }
        const rule = controller.rule
        if (category !== "" && rule.category === category && text(rule.supplier_id) === text(supplier.id))
            categoryRecord = copy(rule)
        // Taking a rates snapshot above may have dropped the plan.
        const arrived = controller.plan
        if (awaitingPreview && present(arrived.id) && arrived.kind === planKind && !controller.busy) {
            awaitingPreview = false
            currentPage = 1
            if (confirmAfterPreview || stockMode)
                openReview()
            confirmAfterPreview = false
        }
    }

    function handleSaved() {
        if (!visible)
            return
        const result = controller.plan.result
        if (!result || result.kind !== planKind)
            return
        if (!stockMode)
            savedResult = copy(result)
        if (body.built)
            body.item.closeReview()
        edits = {}
        editOrder = []
        priceEdits = {}
        priceOrder = []
        settingsTouched = false
        initializedScope = ""
        reloadWhenIdle = false
        load(currentPage)
    }

    function handleDiscountSaved(result) {
        if (!result || text(result.supplier_id) !== text(supplier.id))
            return
        if (result.discount_rate !== undefined && result.discount_rate !== null)
            discountText = String(result.discount_rate)
        const continuePreview = previewAfterDiscount
        previewAfterDiscount = false
        // The controller announces that it is idle after this signal.
        if (continuePreview && visible)
            Qt.callLater(preview)
    }

    function becameVisible() {
        outcome.sync()
        if (!stockMode && fx)
            fx.loadRates(!present(rateSnapshot.id) && !manualRates)
        reloadWhenIdle = lockedNow()
        reload(currentPage)
    }
    function reloadIfShown() {
        if (visible)
            reload(currentPage)
    }

    function fillStandardVat() {
        if (stockMode)
            return
        const vat = standardVat()
        if (!present(vat.id))
            return
        if (!present(purchaseTax.id))
            purchaseTax = vat
        if (!present(saleTax.id))
            saleTax = copy(vat)
    }

    function signOutReset() {
        supplier = {}
        catalog = {}
        warehouse = {}
        category = ""
        worksheetSignature = ""
        previewSignature = ""
        initializedScope = ""
        edits = {}
        editOrder = []
        priceEdits = {}
        priceOrder = []
        savedResult = {}
        worksheetRows = []
        previewRows = []
        settingsTouched = false
        awaitingPreview = false
        reloadWhenIdle = false
        previewAfterDiscount = false
        manualRates = false
        rateSnapshot = {}
        usdText = ""
        eurText = ""
        markupText = ""
        discountText = ""
        cardMarkupText = ""
        // The pickers of the old session come back empty.
        purchaseTax = {}
        saleTax = {}
        // No scope change of the previous user may run for the next one.
        deferredAction = null
        if (body.built)
            body.item.closeReview()
    }

    onVisibleChanged: {
        if (visible)
            becameVisible()
    }
    Component.onCompleted: {
        fillStandardVat()
        if (visible)
            becameVisible()
    }

    Connections {
        target: page.controller
        function onChanged() { page.handleChange() }
        function onSaved() { page.handleSaved() }
        function onSupplierDiscountSaved(result) { page.handleDiscountSaved(result) }
    }
    Connections {
        target: page.fx
        ignoreUnknownSignals: true
        function onRatesChanged() {
            if (page.visible)
                page.useCurrentRates()
        }
    }
    Connections {
        target: page.inventory
        ignoreUnknownSignals: true
        function onStateChanged() { page.fillStandardVat() }
    }
    Connections {
        target: page.session
        function onSignedOut() { page.signOutReset() }
    }

    PageBody {
        id: body
        objectName: page.objectName + "Body"
        file: Qt.resolvedUrl("SupplierSheetPageBody.qml")
    }

    // Asks before a scope change throws the draft away; it may show over the
    // catalogs page, before this page was ever shown.
    LazyDialog {
        id: discard
        DiscardDraftDialog {
            objectName: page.objectName + "Discard"
            onDiscardConfirmed: page.confirmDiscard()
            onRejected: page.deferredAction = null
        }
    }
}
