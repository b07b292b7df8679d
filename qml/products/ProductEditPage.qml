import QtQuick
import Yarnelit

// The one screen on which a product card is created or edited, then shown as
// saved. The page holds only the draft: the inventory controller saves it and
// answers with `productSaved`, or with its notification when the server
// refused. Stock quantities never change here.
//
// The draft lives on this root so that the main window can load a product
// and ask whether the draft is dirty before the page was ever shown; what the
// page shows (ProductEditPageBody) is built the first time it is shown.
Item {
    id: root
    objectName: "productEditPage"

    required property CatalogController catalogs
    required property FxController fx
    required property LookupController lookup
    required property InventoryController controller
    required property PackagingController packaging
    required property SessionManager session
    required property FileOpener opener

    // The public GS1 search of verified products; nothing of the product goes with it.
    readonly property string gs1Address: "https://www.gs1tr.org/view/verified/search.php"

    // 0, 1 or 2 while editing (the group the last check stopped at); 4 after a save.
    property int step: 0
    // The record the form was loaded from; empty for a new card.
    property var original: ({})
    property var savedProduct: ({})
    // The inputs of the last prices taken from the calculator, or null.
    property var priceCalculation: null
    property bool submitting: false
    property var fieldErrors: ({})
    property var revealTarget: null
    property string initialValues: ""
    property bool formLoaded: false
    property var deferredAction: null
    // An existing product handed over without all of its keys is read whole
    // before the form shows it: true while that read runs, and the read's
    // sentence when it failed. No save is offered until the record is in.
    property bool recordLoading: false
    property string recordError: ""
    readonly property bool recordReady: !recordLoading && recordError === ""
    // A save whose outcome is unknown is held: the form it carries stays as
    // sent, locked, until the same save is sent again and answered.
    readonly property bool held: controller.productPending
    // The held save is a new product that may have been saved and was not
    // found under its stock code: "Kaydet" only looks for it again (Return
    // and Space send nothing), and a second send is the person's choice
    // after a question that says a second product may come of it.
    readonly property bool unresolved: controller.productUnresolved
    readonly property bool locked: controller.saving || held
    // The server refused the last save because the record had changed since
    // it was read: the draft rests on an old version. Opening the product
    // again reads the server's record first.
    property bool stale: false
    // While the server's record is read again, the draft that was open
    // ({"values", "picks", "initial"}); null otherwise.
    property var reopenedDraft: null
    // The person's changes that the record read again does not hold, offered
    // to be laid over it: {"draft", "fields": [{"key", "label", "server",
    // "yours"}]}; null when there is nothing to offer.
    property var offer: null

    // The form, as typed.
    property string skuText: ""
    property string nameText: ""
    property string purchaseText: ""
    property string saleText: ""
    property string cashText: ""
    property string minimumText: ""
    property string barcodeText: ""
    property string brandText: ""
    property string modelText: ""
    property string descriptionText: ""
    property bool activeChecked: true
    // The picked records ({"id", "name"}), empty when none.
    property var unitPick: ({})
    property var categoryPick: ({})
    property var purchaseTaxPick: ({})
    property var saleTaxPick: ({})

    readonly property string validationMessage: Object.keys(fieldErrors).length > 0
        ? "İşaretlenen alanları kontrol edin; bilgileriniz korunuyor." : ""
    readonly property bool dirty: formLoaded && step < 4
                                  && (JSON.stringify(formValues()) !== initialValues || offer !== null)
    readonly property bool hasOriginal: text(original ? original.id : undefined) !== ""
    readonly property string unitId: idOf(unitPick)
    // What the form shows or sends of a product record; a record without
    // any of them is read whole first.
    readonly property var recordKeys: ["sku", "name", "barcode", "unit_id", "category_id",
        "purchase_price_net", "sale_price_net", "cash_sale_price_net", "purchase_tax_rate_id",
        "sale_tax_rate_id", "min_stock", "brand", "model", "description", "is_active", "price_version"]

    readonly property var fieldLabels: ({
        "sku": "Stok kodu", "name": "Ürün adı", "unit_id": "Birim", "category_id": "Kategori",
        "purchase_price_net": "Alış fiyatı", "sale_price_net": "Kart fiyatı",
        "cash_sale_price_net": "Peşin fiyatı", "purchase_tax_rate_id": "Alış KDV",
        "sale_tax_rate_id": "Satış KDV", "min_stock": "Az stok uyarısı", "barcode": "Barkod",
        "brand": "Marka", "model": "Model", "description": "Açıklama", "is_active": "Durum",
        "price_calculation": "Fiyat hesabı"
    })

    readonly property string priceMaximum: "99999999999999.9999"
    readonly property string stockMaximum: "999999999999999.999"
    // The checked fields in the order their errors are reported.
    readonly property var formFields: [
        { "key": "sku", "group": 0, "required": true, "maxLength": 64 },
        { "key": "name", "group": 0, "required": true, "maxLength": 255 },
        { "key": "unit_id", "group": 0, "required": true },
        { "key": "purchase_price_net", "group": 1, "required": true, "scale": 4, "maximum": priceMaximum },
        { "key": "sale_price_net", "group": 1, "required": true, "scale": 4, "maximum": priceMaximum },
        { "key": "cash_sale_price_net", "group": 1, "required": false, "scale": 4, "maximum": priceMaximum },
        { "key": "min_stock", "group": 2, "required": true, "scale": 3, "maximum": stockMaximum },
        { "key": "barcode", "group": 2, "required": false, "maxLength": 128 },
        { "key": "brand", "group": 2, "required": false, "maxLength": 120 },
        { "key": "model", "group": 2, "required": false, "maxLength": 120 },
        { "key": "description", "group": 2, "required": false, "maxLength": 2000 }
    ]

    signal definitionsRequested()
    signal cardRequested(var product)
    signal actionRequested(string command, var product)
    signal wizardExitRequested()
    signal cancelled()
    signal listRequested()

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    function has(record, key) {
        return record !== undefined && record !== null && Object.prototype.hasOwnProperty.call(record, key)
    }
    function idOf(record) {
        return text(record ? record.id : undefined)
    }
    // The `field` of the entry of `list` whose id is `id`, or "".
    function listed(list, id, field) {
        for (const entry of list || []) {
            if (id !== "" && text(entry.id) === id)
                return text(entry[field])
        }
        return ""
    }
    // A picked record for the id under `key` of `record`, shown by the name
    // found, else by `fallback`; empty when the record has no such id.
    function pickFor(record, key, name, fallback) {
        const id = text(record[key])
        if (id === "")
            return ({})
        return { "id": id, "name": name !== "" ? name : fallback }
    }

    function formValues() {
        const values = {
            "sku": skuText,
            "name": nameText,
            "barcode": barcodeText,
            "unit_id": idOf(unitPick),
            "category_id": idOf(categoryPick),
            "purchase_price_net": purchaseText,
            "sale_price_net": saleText,
            "cash_sale_price_net": cashText,
            "purchase_tax_rate_id": idOf(purchaseTaxPick),
            "sale_tax_rate_id": idOf(saleTaxPick),
            "min_stock": minimumText,
            "brand": brandText,
            "model": modelText,
            "description": descriptionText,
            "is_active": activeChecked
        }
        if (priceCalculation !== null && priceCalculation !== undefined)
            values.price_calculation = priceCalculation
        return values
    }

    // The editor on `product`: at once when the record is whole (or new),
    // else after the whole record was read.
    function loadProduct(product) {
        const record = product ? product : ({})
        // A message of an earlier save is no news for this edit.
        if (controller.notificationContext === "product-edit" && !controller.saving)
            controller.dismissNotification()
        const id = text(record.id)
        const partial = id !== "" && recordKeys.some(key => !has(record, key))
        recordLoading = partial
        recordError = ""
        stale = false
        reopenedDraft = null
        offer = null
        fillForm(partial ? ({ "id": id }) : record, true)
        if (!partial)
            return
        original = record
        formLoaded = false
        controller.readProduct(id)
    }

    // What the person has in the form, to be offered again over a record
    // read anew.
    function draftState() {
        return {
            "values": formValues(),
            "picks": { "unit_id": unitPick, "category_id": categoryPick,
                       "purchase_tax_rate_id": purchaseTaxPick, "sale_tax_rate_id": saleTaxPick },
            "initial": JSON.parse(initialValues)
        }
    }

    // `key` of a draft state as a person reads it.
    function shownValue(state, key) {
        const value = state.values[key]
        if (state.picks.hasOwnProperty(key))
            return idOf(state.picks[key]) !== "" ? text(state.picks[key].name) : ValueFormat.missing
        if (key === "is_active")
            return value === true ? "Etkin" : "Pasif"
        if (key === "price_calculation")
            return value !== undefined && value !== null ? "hesaplanan fiyatlar" : ValueFormat.missing
        return text(value) !== "" ? text(value) : ValueFormat.missing
    }

    // Opens the server's record of the product in place of a draft that
    // rests on an old version; the person's changes are offered over it.
    function reopenFromServer() {
        const id = text(original ? original.id : undefined)
        if (id === "" || locked || recordLoading)
            return
        if (controller.notificationContext === "product-edit")
            controller.dismissNotification()
        reopenedDraft = draftState()
        stale = false
        offer = null
        recordError = ""
        recordLoading = true
        controller.readProduct(id)
    }

    // The record read anew is in the form: the changes of the draft that it
    // does not hold are offered.
    function offerDraft(draft) {
        const current = draftState()
        const fields = []
        for (const key of Object.keys(fieldLabels)) {
            const yours = JSON.stringify(draft.values[key])
            if (yours === JSON.stringify(draft.initial[key]) || yours === JSON.stringify(current.values[key]))
                continue
            fields.push({ "key": key, "label": fieldLabels[key], "server": shownValue(current, key),
                          "yours": shownValue(draft, key) })
        }
        offer = fields.length > 0 ? { "draft": draft, "fields": fields } : null
    }

    // Lays the offered changes over the record read anew; the form is then
    // the person's to check and save.
    function applyOffer() {
        if (!offer || locked)
            return
        const draft = offer.draft
        const keys = offer.fields.map(field => field.key)
        offer = null
        for (const key of keys) {
            const value = draft.values[key]
            if (draft.picks.hasOwnProperty(key)) {
                const pick = draft.picks[key]
                if (key === "unit_id") unitPick = pick
                else if (key === "category_id") categoryPick = pick
                else if (key === "purchase_tax_rate_id") purchaseTaxPick = pick
                else saleTaxPick = pick
            } else if (key === "sku") skuText = value
            else if (key === "name") nameText = value
            else if (key === "barcode") barcodeText = value
            else if (key === "brand") brandText = value
            else if (key === "model") modelText = value
            else if (key === "description") descriptionText = value
            else if (key === "purchase_price_net") purchaseText = value
            else if (key === "sale_price_net") saleText = value
            else if (key === "cash_sale_price_net") cashText = value
            else if (key === "min_stock") minimumText = value
            else if (key === "is_active") activeChecked = value === true
        }
        if (keys.indexOf("price_calculation") >= 0)
            priceCalculation = draft.values.price_calculation
    }

    function dropOffer() {
        offer = null
    }

    // Reads the record again after a failed read.
    function retryRecord() {
        const id = text(original ? original.id : undefined)
        if (id === "" || recordLoading || recordError === "")
            return
        recordError = ""
        recordLoading = true
        controller.readProduct(id)
    }

    // The form from `record`; `withPackaging` loads the packagings of a saved product.
    function fillForm(record, withPackaging) {
        step = 0
        savedProduct = ({})
        submitting = false
        fieldErrors = ({})
        revealTarget = null
        revealDelay.stop()
        original = record
        priceCalculation = null
        skuText = text(record.sku)
        nameText = text(record.name)
        barcodeText = text(record.barcode)
        brandText = text(record.brand)
        modelText = text(record.model)
        descriptionText = text(record.description)
        purchaseText = has(record, "purchase_price_net") ? text(record.purchase_price_net) : "0.0000"
        saleText = has(record, "sale_price_net") ? text(record.sale_price_net) : "0.0000"
        cashText = has(record, "cash_sale_price_net") ? text(record.cash_sale_price_net) : ""
        minimumText = has(record, "min_stock") ? text(record.min_stock) : "0.000"
        activeChecked = has(record, "is_active") ? record.is_active === true : true
        const unitName = listed(controller.units, text(record.unit_id), "name")
        unitPick = pickFor(record, "unit_id", unitName !== "" ? unitName : text(record.unit_code),
                           "Seçili temel birim")
        const categoryName = has(record, "category_name") ? text(record.category_name)
                                                           : listed(controller.categories, text(record.category_id), "name")
        categoryPick = pickFor(record, "category_id", categoryName, "Seçili kategori")
        purchaseTaxPick = pickFor(record, "purchase_tax_rate_id",
                                  listed(controller.taxes, text(record.purchase_tax_rate_id), "name"),
                                  "Seçili alış vergisi")
        saleTaxPick = pickFor(record, "sale_tax_rate_id",
                              listed(controller.taxes, text(record.sale_tax_rate_id), "name"),
                              "Seçili satış vergisi")
        if (withPackaging && text(record.id) !== "")
            packaging.load(text(record.id))
        initialValues = JSON.stringify(formValues())
        formLoaded = true
    }

    // Runs `action` now, after the user agreed to drop the draft, or, while
    // a save runs, not at all.
    function runWithDraftGuard(action) {
        // Nothing replaces a form whose save is under way or held.
        if (locked)
            return
        if (dirty) {
            deferredAction = action
            body.ensure().askDiscard()
            return
        }
        if (typeof action === "function")
            action()
    }

    function answerDiscard(discard) {
        const action = deferredAction
        deferredAction = null
        if (discard && typeof action === "function")
            action()
    }

    function valueOf(key) {
        return formValues()[key]
    }

    // Checks the groups up to `throughStep`; on a failure the first failing
    // field's group becomes the step and that field gets the focus.
    function validate(throughStep) {
        const last = throughStep === undefined ? 2 : throughStep
        const errors = {}
        let first = null
        for (const field of formFields) {
            if (field.group > last)
                continue
            const message = FormValidation.errorFor(field, valueOf(field.key))
            if (message === "")
                continue
            errors[field.key] = message
            if (first === null)
                first = field
        }
        fieldErrors = errors
        if (first === null)
            return true
        step = first.group
        const key = first.key
        Qt.callLater(() => {
            const control = body.ensure().focusField(key)
            root.revealTarget = control
            revealDelay.restart()
        })
        return false
    }

    function save() {
        if (held) {
            // The held save again, as it was sent; a new product that may
            // have been saved is only looked for again.
            submitting = true
            controller.retryProduct()
            return
        }
        // A draft on an old version waits for the person's choice.
        if (!recordReady || stale || offer !== null || !validate())
            return
        submitting = true
        controller.saveProduct(original, formValues(), JSON.parse(initialValues))
    }

    // The person chose to send the unresolved new product again.
    function sendAgain() {
        if (!unresolved)
            return
        submitting = true
        controller.sendProductAgain()
    }

    function clearFieldError(key) {
        if (!fieldErrors.hasOwnProperty(key))
            return
        const errors = Object.assign({}, fieldErrors)
        delete errors[key]
        fieldErrors = errors
    }

    function revealField(control) {
        if (control && body.built)
            body.item.revealField(control)
    }

    // A price typed by the user: the calculator's inputs no longer hold.
    function editPrice(key, value) {
        if (key === "purchase_price_net")
            purchaseText = value
        else if (key === "sale_price_net")
            saleText = value
        else
            cashText = value
        priceCalculation = null
        clearFieldError(key)
    }

    function pickTax(purchase, record) {
        const picked = record && idOf(record) !== "" ? record : ({})
        if (purchase)
            purchaseTaxPick = picked
        else
            saleTaxPick = picked
        priceCalculation = null
    }

    function taxPercent(record) {
        return listed(controller.taxes, idOf(record), "rate_percent")
    }

    // The calculator's result: three net prices and the inputs behind them.
    function takePrices(result) {
        const chosen = result || ({})
        purchaseText = text(chosen.purchase_price_net)
        saleText = text(chosen.card_price_net)
        cashText = text(chosen.cash_price_net)
        priceCalculation = chosen.request === undefined ? null : chosen.request
        clearFieldError("purchase_price_net")
        clearFieldError("sale_price_net")
        clearFieldError("cash_sale_price_net")
    }

    function openGs1() {
        opener.open(gs1Address)
    }

    Timer {
        id: revealDelay
        objectName: "productEditorRevealDelay"
        interval: 32
        onTriggered: {
            const target = root.revealTarget
            root.revealTarget = null
            if (root.visible)
                root.revealField(target)
        }
    }

    Connections {
        target: root.controller
        function onStateChanged() {
            // Only the save's own failure ends the wait; a failed read of
            // another view says nothing about it.
            if (root.submitting && !root.controller.saving && root.controller.notificationError
                    && root.controller.notificationContext === "product-edit") {
                root.submitting = false
                root.stale = root.controller.productConflict
            }
        }
        function onProductRead(id, product, error) {
            if (!root.recordLoading || id !== root.text(root.original ? root.original.id : undefined))
                return
            root.recordLoading = false
            if (error !== "" || !product || root.text(product.id) === "") {
                root.recordError = error !== "" ? error : "Ürün kartı okunamadı; yeniden deneyin."
                return
            }
            const draft = root.reopenedDraft
            root.reopenedDraft = null
            root.fillForm(product, draft !== null)
            if (draft !== null)
                root.offerDraft(draft)
        }
        function onProductSaved(product) {
            if (!root.submitting)
                return
            root.submitting = false
            root.savedProduct = Object.assign({}, product)
            root.step = 4
        }
    }

    // Opened again over a draft that rests on an old version: the server's
    // record comes first.
    onVisibleChanged: {
        if (visible && stale)
            Qt.callLater(reopenFromServer)
    }

    Connections {
        target: root.session
        function onSignedOut() {
            if (body.built)
                body.item.closeDialogs()
            root.deferredAction = null
            root.loadProduct({})
        }
    }

    PageBody {
        id: body
        objectName: "productEditBody"
        file: Qt.resolvedUrl("ProductEditPageBody.qml")
    }
}
