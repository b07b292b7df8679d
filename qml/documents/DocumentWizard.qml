import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "MovedPrices.js" as MovedPrices
import "Refusals.js" as Refusals

// The create mode of the document centre: one form whose fields follow the
// kind, the draft lines with their editor, the server's calculation for
// review and the save. The page computes nothing: every "Toplamı hesapla"
// sends the form to the controller's preview, and "Kaydet" saves exactly
// what was previewed. Any edit drops the preview.
Item {
    id: wizard
    objectName: "accountingWizard"

    required property DocumentsPage page

    readonly property DocumentsController controller: page.controller
    readonly property var calculation: controller.calculation
    readonly property bool previewed: page.present(calculation.expected_hash)
    readonly property bool dispatch: page.kind === "DISPATCH"
    readonly property bool purchase: page.kind === "PURCHASE_ORDER"
    readonly property bool warehouseShown: ["INVOICE", "SALES_ORDER", "PURCHASE_ORDER"].indexOf(page.kind) >= 0
    readonly property bool referenceShown: !page.nativeSale && !dispatch
    readonly property var paymentMethods: ["CASH", "BANK", "CARD", "OTHER"]
    readonly property string effectText: {
        if (page.kind === "INVOICE")
            return "Fatura kaydında kaynak satış ve stok çıkışı bir kez birlikte kaydedilir. E-belge gönderimi ayrı adımdır."
        if (dispatch)
            return "Kaynak teslimin tüm ürünleri kullanılır. Yeni stok çıkışı yapılmaz; kısmi sevk desteklenmez."
        if (page.receiptKind)
            return "Elle girilen ticari makbuz kaydıdır. Banka veya yazarkasa işlemi başlatılmaz."
        return "Bu belge stok hareketi veya ödeme oluşturmaz."
    }
    // The draft rows as the draft list shows them. A row at the card price
    // shows the price it is calculated at once the calculation prices it,
    // so that its price and its total agree; a card that moved meanwhile is
    // told under it (`lineNote`).
    readonly property var draftRows: {
        const calculated = page.listOf(calculation.lines)
        return page.lines.map((row, index) => {
            const input = row.input || {}
            const ownPrice = page.present(input.unit_price_net)
            const priced = calculated.length === page.lines.length && calculated[index]
                           ? calculated[index].unit_price_net : undefined
            return Object.assign({}, input, {
                "name": row.name,
                "sku": row.sku,
                "unit_code": row.unit,
                "unit_price_net": ownPrice ? input.unit_price_net
                                           : page.present(priced) ? String(priced) : row.card_price,
                "price_source": ownPrice ? "Özel fiyat" : "Kart fiyatı"
            })
        })
    }
    // What the calculation says of a row whose card price moved since the
    // row was entered, by row, or null.
    readonly property var movedRows: MovedPrices.byLine(controller.movedPrices, page.lines.length)
    readonly property var lineNotes: page.lines.map((row, index) =>
        MovedPrices.note(movedRows[index], index, purchase ? "Kart alış" : "Kart", "Belge", "confirmDocumentPrice")
        || Refusals.priceNote(refusedFields, page.outcome.message, index,
                              page.present((row.input || {}).unit_price_net)))
    // The sentence beside "Kaydet" while moved prices wait to be taken.
    readonly property string confirmHint: previewed ? MovedPrices.hint(controller.pricesToConfirm) : ""

    // The fields the server refused in this opening's last check or save:
    // each is told under its field until the person changes it.
    readonly property var refusedFields: page.outcome.refusedFields
    property var refusalsSeen: ({})
    Connections {
        target: wizard.page.outcome
        function onRefusalsChanged() {
            wizard.refusalsSeen = ({})
        }
    }
    Connections {
        target: wizard.controller
        function onPriceConfirmed(index, price, version) {
            wizard.takeConfirmedPrice(index, price, version)
        }
    }
    // The refusal of the field sent under any of `keys`; "" when there is
    // none or the person changed the field since.
    function refusal(keys) {
        return keys.some(key => !refusalsSeen[key] && Refusals.names(refusedFields, key)) ? Refusals.text : ""
    }
    function editedField(keys) {
        if (refusal(keys) === "")
            return
        const seen = Object.assign({}, refusalsSeen)
        for (const key of keys)
            seen[key] = true
        refusalsSeen = seen
    }

    readonly property bool dirty: page.mode === "create"
        && (partyPicker.currentValue !== "" || sourcePicker.currentValue !== "" || warehousePicker.currentValue !== ""
            || page.lines.length > 0 || page.present(page.product.id)
            || notesField.text !== "" || amountField.text !== "" || addressField.text !== ""
            || plateField.text !== "" || driverField.text !== "" || receiverField.text !== ""
            || referenceField.text !== ""
            || (lineEditor.built && lineEditor.item.descriptionText !== "")
            || titleField.text !== page.nameOf(page.kind)
            || dateField.text !== controller.today
            || paymentBox.currentIndex !== 0
            || shipmentField.text !== controller.today + "T09:00:00+03:00")

    readonly property bool canProceed: {
        if (page.locked)
            return false
        if (page.step === 0) {
            if (dispatch) {
                if (sourcePicker.currentValue === "" || addressField.text.trim() === "")
                    return false
            } else {
                if (partyPicker.currentValue === "")
                    return false
                if ((page.kind === "INVOICE" || purchase) && warehousePicker.currentValue === "")
                    return false
            }
        }
        if (page.step <= 1 && page.order && page.lines.length === 0)
            return false
        if (page.step === 2 && page.kind === "INVOICE" && !terms.valid)
            return false
        // The save waits until every moved price was taken at its line.
        if (page.step === 2 && previewed && controller.pricesToConfirm > 0)
            return false
        return true
    }

    function decimalText(text) {
        return String(text).trim().replace(",", ".")
    }

    function orNull(value) {
        return value === "" ? null : value
    }

    // Resets the wizard for a new document of kind `value`.
    function start(value, initialSource) {
        controller.clearDraft()
        page.kind = value
        page.step = 0
        page.mode = "create"
        page.lines = []
        page.product = ({})
        partyPicker.selection = ({})
        warehousePicker.selection = ({})
        sourcePicker.selection = initialSource || ({})
        titleField.text = page.nameOf(value)
        dateField.text = controller.today
        notesField.text = ""
        amountField.text = ""
        referenceField.text = ""
        closeEditor()
        resetLine()
        terms.reset()
        paymentBox.currentIndex = 0
        shipmentField.text = controller.today + "T09:00:00+03:00"
        addressField.text = ""
        plateField.text = ""
        driverField.text = ""
        receiverField.text = ""
        form.contentY = 0
    }

    // A row's line as the preview takes it: a line at the card price with
    // the price it showed, so that a card that moved since is told at the
    // line (the controller sends the line without it).
    function sentLine(row) {
        const input = row.input || {}
        if (page.present(input.unit_price_net) || !page.present(input.product_id) || !page.present(row.card_price))
            return input
        return Object.assign({}, input, { "price_shown": String(row.card_price) })
    }

    // The person takes the price the server gave row `index` in place of the
    // one it showed; the controller reads the version it goes with.
    function confirmPrice(index) {
        if (page.locked || index < 0 || index >= page.lines.length)
            return
        const moved = movedRows[index]
        if (!moved || moved.confirmed)
            return
        controller.confirmPrice(index)
    }
    // The confirmation of row `index` is taken: the row shows `price` from
    // now on and goes with `version` of the product's prices.
    function takeConfirmedPrice(index, price, version) {
        if (index < 0 || index >= page.lines.length)
            return
        const row = page.lines[index]
        const input = row.input || {}
        const taken = { "card_price": String(price) }
        if (page.present(input.price_mode) && version !== undefined && version !== null)
            taken.input = Object.assign({}, input, { "expected_price_version": version })
        const rows = page.lines.slice()
        rows[index] = Object.assign({}, row, taken)
        page.lines = rows
    }

    // Brings the first line whose price moved into view.
    function revealMovedPrice() {
        const first = movedRows.findIndex(moved => moved !== null)
        if (first >= 0)
            draftLines.reveal(first)
    }

    // The body of the preview.
    function fields() {
        const kind = page.kind
        const body = { "title": titleField.text, "notes": orNull(notesField.text) }
        const lines = page.lines.map(row => sentLine(row))
        if (page.nativeSale) {
            body.payment_terms = kind === "INVOICE" ? terms.values() : { "mode": "UNREVIEWED" }
            body.customer_id = partyPicker.currentValue
            body.warehouse_id = kind === "INVOICE" ? orNull(warehousePicker.currentValue) : null
            body.lines = lines
            return body
        }
        body.document_date = dateField.text
        if (dispatch) {
            const source = sourcePicker.selection || {}
            const key = page.textOf(source.source_kind) === "delivery" ? "source_delivery_id" : "source_sale_id"
            body[key] = sourcePicker.currentValue
            body.shipment_at = shipmentField.text
            body.shipping_address = addressField.text
            body.plate = plateField.text
            body.driver = driverField.text
            body.receiver = receiverField.text
            return body
        }
        body[page.supplierKind ? "supplier_id" : "customer_id"] = partyPicker.currentValue
        if (page.order) {
            body.lines = lines
            body.warehouse_id = orNull(warehousePicker.currentValue)
        } else if (page.receiptKind) {
            body.amount = decimalText(amountField.text)
            body.payment_method = paymentMethods[Math.max(0, paymentBox.currentIndex)]
        }
        body.reference = referenceField.text
        return body
    }

    // Previews until the calculation holds, then saves.
    function next() {
        if (page.step < 2 || !previewed)
            controller.preview(page.kind, fields())
        else
            controller.save()
    }

    function editDetails() {
        if (page.locked)
            return
        page.step = 1
        controller.invalidate()
    }

    function cancel() {
        controller.clearDraft()
        page.lines = []
        page.showList()
    }

    function removeLine(index) {
        page.lines = page.lines.filter((row, at) => at !== index)
        controller.invalidate()
    }

    // The line editor.

    function lineFields() {
        return lineEditor.built ? lineEditor.item.fieldRecord() : ({})
    }

    function resetLine() {
        page.editingLine = -1
        page.expectedLine = null
        page.lineRefusal.clear()
        page.product = ({})
        if (!lineEditor.built)
            return
        lineEditor.item.resetFields()
        page.lineBaseline = JSON.stringify(lineEditor.item.fieldRecord())
    }

    function beginLine() {
        if (page.locked || page.mode !== "create" || page.step === 2 || page.lines.length >= 100)
            return
        if (page.lineBaseline === "") {
            lineEditor.ensure()
            resetLine()
        }
        lineEditor.open()
    }

    function editLine(index) {
        if (page.locked || page.mode !== "create" || page.step === 2 || index < 0 || index >= page.lines.length)
            return
        const editor = lineEditor.ensure()
        resetLine()
        const row = page.lines[index]
        const input = row.input || {}
        page.editingLine = index
        page.expectedLine = row
        page.product = page.present(input.product_id)
            ? { "id": input.product_id, "name": row.name, "sku": row.sku, "unit_code": row.unit,
                "sale_price_net": row.card_price, "purchase_price_net": row.card_price,
                "sale_tax_rate_id": input.tax_rate_id, "catalog_pending": row.catalog_pending === true }
            : ({})
        editor.loadRow(row)
        page.lineBaseline = JSON.stringify(editor.fieldRecord())
        lineEditor.open()
    }

    function productPicked(record) {
        const editor = lineEditor.item
        page.product = record && typeof record === "object" ? record : ({})
        editor.pricing.reset()
        editor.selectTax(purchase ? page.product.purchase_tax_rate_id : page.product.sale_tax_rate_id)
    }

    function addLine() {
        const editor = lineEditor.item
        if (page.locked || !editor)
            return
        const quantityError = FormValidation.errorFor(
            { "required": true, "scale": 3, "positive": true, "maximum": "999999999999999.999" },
            editor.quantityText)
        if (quantityError !== "") {
            page.lineRefusal.refuse("Miktar: " + quantityError, "quantity")
            editor.showQuantityError(quantityError)
            return
        }
        editor.clearQuantityError()
        page.lineRefusal.clear()
        if (!editor.pricing.validate()) {
            editor.revealActiveField()
            return
        }
        const editing = page.editingLine
        if (editing >= 0 && page.lines[editing] !== page.expectedLine) {
            page.lineRefusal.refuse("Satır değişti. Pencereyi kapatıp satırı yeniden açın.", "")
            return
        }
        const labor = editor.labor
        const product = page.product
        if (!labor && !page.present(product.id))
            return
        if (labor && (editor.descriptionText.trim() === "" || editor.unitText.trim() === ""))
            return
        if (!editor.pricing.valid || (editing < 0 && page.lines.length >= 100))
            return

        const input = {
            "line_type": labor ? "LABOR" : "PRODUCT",
            "product_id": labor ? null : String(product.id),
            "quantity": decimalText(editor.quantityText),
            "discount_rate": editor.pricing.discountRate,
            "tax_rate_id": orNull(editor.taxId)
        }
        if (editor.pricing.unitPrice !== "")
            input.unit_price_net = editor.pricing.unitPrice
        if (labor) {
            input.description = editor.descriptionText
            input.unit = editor.unitText
        }
        const row = {
            "name": labor ? editor.descriptionText : page.textOf(product.name),
            "sku": page.textOf(product.sku),
            "unit": labor ? editor.unitText : page.textOf(product.unit_code),
            "card_price": page.textOf(purchase ? product.purchase_price_net : product.sale_price_net),
            // A card waiting for its catalog price, the line at a typed price.
            "catalog_pending": !labor && product.catalog_pending === true,
            "input": input
        }
        const changed = page.lines.slice()
        let index = editing
        if (editing >= 0) {
            changed[editing] = row
        } else {
            changed.push(row)
            index = changed.length - 1
        }
        page.lines = changed
        controller.invalidate()
        lineEditor.close()
        resetLine()
        Qt.callLater(() => draftLines.reveal(index))
    }

    function closeEditor() {
        lineEditor.close()
    }

    // The session ended: nothing of the last user stays.
    function clearAll() {
        closeEditor()
        partyPicker.selection = ({})
        warehousePicker.selection = ({})
        sourcePicker.selection = ({})
        for (const field of [titleField, notesField, amountField, referenceField, addressField, plateField,
                             driverField, receiverField])
            field.text = ""
        dateField.text = ""
        shipmentField.text = ""
        paymentBox.currentIndex = 0
        terms.reset()
        page.editingLine = -1
        page.expectedLine = null
        page.lineRefusal.clear()
        page.lineBaseline = ""
        if (lineEditor.built)
            lineEditor.item.clearFields()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Flickable {
            id: form
            objectName: "accountingFormScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: formColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            // Locked while the page is, the fields with a held write among
            // them; the view still scrolls.
            ColumnLayout {
                id: formColumn
                width: form.width
                spacing: 6
                enabled: !wizard.page.locked

                SearchPicker {
                    id: partyPicker
                    objectName: "documentPartyPicker"
                    Layout.fillWidth: true
                    visible: !wizard.dispatch
                    lookup: wizard.page.lookup
                    kind: wizard.page.supplierKind ? "suppliers" : "customers"
                    title: wizard.page.supplierKind ? "Tedarikçi ara ve seç" : "Müşteri ara ve seç"
                    onPicked: {
                        wizard.editedField(["customer_id", "supplier_id"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentPartyPickerMessage"
                    visible: text !== "" && partyPicker.visible
                    text: wizard.refusal(["customer_id", "supplier_id"])
                }
                SearchPicker {
                    id: sourcePicker
                    objectName: "documentSourcePicker"
                    Layout.fillWidth: true
                    visible: wizard.dispatch
                    lookup: wizard.page.lookup
                    kind: "dispatchSources"
                    title: "Stok çıkışı yapılan satış / teklif teslimini ara"
                    onPicked: {
                        wizard.editedField(["source_sale_id", "source_delivery_id"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentSourcePickerMessage"
                    visible: text !== "" && sourcePicker.visible
                    text: wizard.refusal(["source_sale_id", "source_delivery_id"])
                }
                SearchPicker {
                    id: warehousePicker
                    objectName: "documentWarehousePicker"
                    Layout.fillWidth: true
                    visible: wizard.warehouseShown
                    lookup: wizard.page.lookup
                    kind: "warehouses"
                    title: wizard.page.kind === "INVOICE" ? "Stok çıkış deposu" : "Planlanan depo"
                    onPicked: {
                        wizard.editedField(["warehouse_id"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentWarehousePickerMessage"
                    visible: text !== "" && warehousePicker.visible
                    text: wizard.refusal(["warehouse_id"])
                }
                PaymentTermsSummary {
                    objectName: "documentTermsSummary"
                    Layout.fillWidth: true
                    visible: wizard.page.kind === "INVOICE" && wizard.page.step === 2
                    terms: wizard.calculation.payment_terms || wizard.page.snapshot.payment_terms || ({})
                }
                FormField {
                    id: titleField
                    objectName: "documentTitle"
                    Layout.fillWidth: true
                    maximumLength: 255
                    placeholderText: "Belge açıklaması"
                    errorText: wizard.refusal(["title"])
                    onTextEdited: {
                        wizard.editedField(["title"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentTitleMessage"
                    visible: text !== "" && titleField.visible
                    field: titleField
                }
                DateField {
                    id: dateField
                    objectName: "documentDate"
                    Layout.fillWidth: true
                    visible: !wizard.page.nativeSale
                    placeholderText: "Belge tarihi · GG.AA.YYYY"
                    onTextEdited: {
                        wizard.editedField(["document_date"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentDateMessage"
                    visible: text !== "" && dateField.visible
                    text: wizard.refusal(["document_date"])
                }
                FormField {
                    id: referenceField
                    objectName: "documentReference"
                    Layout.fillWidth: true
                    visible: wizard.referenceShown
                    maximumLength: 120
                    placeholderText: "Referans / sipariş / banka işlem no"
                    errorText: wizard.refusal(["reference"])
                    onTextEdited: {
                        wizard.editedField(["reference"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentReferenceMessage"
                    visible: text !== "" && referenceField.visible
                    field: referenceField
                }
                FormField {
                    id: notesField
                    objectName: "documentNotes"
                    Layout.fillWidth: true
                    maximumLength: 2000
                    placeholderText: "Not / açıklama"
                    errorText: wizard.refusal(["notes"])
                    onTextEdited: {
                        wizard.editedField(["notes"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentNotesMessage"
                    visible: text !== "" && notesField.visible
                    field: notesField
                }
                FormField {
                    id: amountField
                    objectName: "documentAmount"
                    Layout.fillWidth: true
                    visible: wizard.page.receiptKind
                    maximumLength: 24
                    placeholderText: "Tutar (TRY) *"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    errorText: wizard.refusal(["amount"])
                    onTextEdited: {
                        wizard.editedField(["amount"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentAmountMessage"
                    visible: text !== "" && amountField.visible
                    field: amountField
                }
                FormSelect {
                    id: paymentBox
                    objectName: "documentPayment"
                    Layout.fillWidth: true
                    visible: wizard.page.receiptKind
                    model: ["Nakit", "Banka", "Kart (elle kayıt)", "Diğer"]
                    onActivated: {
                        wizard.editedField(["payment_method"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentPaymentMessage"
                    visible: text !== "" && paymentBox.visible
                    text: wizard.refusal(["payment_method"])
                }
                DateField {
                    id: shipmentField
                    objectName: "documentShipmentAt"
                    Layout.fillWidth: true
                    visible: wizard.dispatch
                    withTime: true
                    maximumLength: 40
                    placeholderText: "Sevk zamanı · GG.AA.YYYY SS:DD"
                    onTextEdited: {
                        wizard.editedField(["shipment_at"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentShipmentAtMessage"
                    visible: text !== "" && shipmentField.visible
                    text: wizard.refusal(["shipment_at"])
                }
                FormField {
                    id: addressField
                    objectName: "documentShippingAddress"
                    Layout.fillWidth: true
                    visible: wizard.dispatch
                    maximumLength: 2000
                    placeholderText: "Teslimat adresi *"
                    errorText: wizard.refusal(["shipping_address"])
                    onTextEdited: {
                        wizard.editedField(["shipping_address"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentShippingAddressMessage"
                    visible: text !== "" && addressField.visible
                    field: addressField
                }
                FormField {
                    id: plateField
                    objectName: "documentPlate"
                    Layout.fillWidth: true
                    visible: wizard.dispatch
                    maximumLength: 32
                    placeholderText: "Araç plakası"
                    errorText: wizard.refusal(["plate"])
                    onTextEdited: {
                        wizard.editedField(["plate"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentPlateMessage"
                    visible: text !== "" && plateField.visible
                    field: plateField
                }
                FormField {
                    id: driverField
                    objectName: "documentDriver"
                    Layout.fillWidth: true
                    visible: wizard.dispatch
                    maximumLength: 255
                    placeholderText: "Şoför / taşıyan"
                    errorText: wizard.refusal(["driver"])
                    onTextEdited: {
                        wizard.editedField(["driver"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentDriverMessage"
                    visible: text !== "" && driverField.visible
                    field: driverField
                }
                FormField {
                    id: receiverField
                    objectName: "documentReceiver"
                    Layout.fillWidth: true
                    visible: wizard.dispatch
                    maximumLength: 255
                    placeholderText: "Teslim alacak kişi"
                    errorText: wizard.refusal(["receiver"])
                    onTextEdited: {
                        wizard.editedField(["receiver"])
                        wizard.controller.invalidate()
                    }
                }
                FieldMessage {
                    objectName: "documentReceiverMessage"
                    visible: text !== "" && receiverField.visible
                    field: receiverField
                }
                FeedbackBanner {
                    objectName: "documentEffect"
                    Layout.fillWidth: true
                    title: "Stok / ödeme etkisi"
                    text: wizard.effectText
                    severity: "info"
                }
                ActionButton {
                    objectName: "openAccountingLineEditor"
                    visible: wizard.page.order
                    primary: true
                    iconName: "plus"
                    text: wizard.purchase ? "Ürün ekle" : "Ürün / hizmet ekle"
                    enabled: !wizard.page.locked && wizard.page.lines.length < 100
                    onClicked: wizard.beginLine()
                }
                DocumentLines {
                    id: draftLines
                    objectName: "accountingDraftLines"
                    Layout.fillWidth: true
                    visible: wizard.page.order
                    editable: true
                    canEdit: true
                    locked: wizard.page.locked
                    lines: wizard.draftRows
                    unpricedLine: wizard.controller.unpricedLine
                    notes: wizard.lineNotes
                    // Once the draft is calculated its rows show the figures.
                    computedLines: wizard.page.listOf(wizard.calculation.lines)
                    onEditRequested: index => wizard.editLine(index)
                    onRemoveRequested: index => wizard.removeLine(index)
                    onNoteActionRequested: index => wizard.confirmPrice(index)
                }
                OutcomeCard {
                    objectName: "accountingReview"
                    Layout.fillWidth: true
                    visible: wizard.page.step === 2
                    badge: "KAYDETMEDEN ÖNCE KONTROL"
                    iconName: "quote"
                    title: wizard.page.nameOf(wizard.page.kind) || "Belge"
                    subtitle: {
                        const party = wizard.calculation.customer_snapshot
                        return party && typeof party === "object" ? wizard.page.textOf(party.name) : ""
                    }
                    amount: wizard.page.textOf(wizard.calculation.grand_total)
                    amountLabel: "GENEL TOPLAM / TRY"
                    facts: [
                        { "label": "Stok etkisi",
                          "value": wizard.page.present(wizard.calculation.stock_effect)
                                   ? String(wizard.calculation.stock_effect)
                                   : wizard.page.kind === "INVOICE" ? "Bir kez satış çıkışı" : "Stok değiştirmez" },
                        { "label": "Belge tarihi",
                          "value": wizard.page.present(wizard.calculation.document_date)
                                   ? DateFormat.day(wizard.calculation.document_date) : "Kayıt zamanı" }
                    ]
                }
                PaymentTermsEditor {
                    id: terms
                    objectName: "documentTerms"
                    Layout.fillWidth: true
                    prefix: "documentTerms"
                    lookup: wizard.page.lookup
                    visible: wizard.page.kind === "INVOICE"
                    enabled: !wizard.page.locked
                    onEdited: wizard.controller.invalidate()
                }
                DocumentLines {
                    objectName: "accountingCalculatedLines"
                    Layout.fillWidth: true
                    visible: wizard.page.step === 2 && wizard.page.order
                    lines: wizard.page.listOf(wizard.calculation.lines)
                    calculated: true
                }
            }
        }

        Text {
            objectName: "documentPriceConfirmHint"
            Layout.fillWidth: true
            visible: text !== ""
            text: wizard.confirmHint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.warning
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Item {
                id: cancelHost
                Layout.preferredWidth: 96
                Layout.preferredHeight: 44
            }
            ActionButton {
                objectName: "accountingEditDetails"
                visible: wizard.page.step === 2
                enabled: !wizard.page.locked
                text: "Bilgileri düzenle"
                onClicked: wizard.editDetails()
            }
            Item {
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "accountingNextButton"
                primary: true
                text: wizard.previewed ? "Kaydet" : "Toplamı hesapla"
                enabled: wizard.canProceed
                onClicked: wizard.next()
            }
        }
    }

    WizardSteps {
        actionHost: cancelHost
        steps: ["Belge bilgileri", "Kalemler", wizard.page.kind === "INVOICE" ? "Ödeme / kontrol" : "Kontrol"]
        currentStep: wizard.page.step
        cancelObjectName: "accountingCancelWizard"
        cancelAvailable: true
        cancelBusy: wizard.page.locked
        cancelDirty: wizard.dirty
        onCancelRequested: wizard.cancel()
        onLeaveRequested: wizard.page.wizardExitRequested()
    }

    LazyDialog {
        id: lineEditor

        DocumentLineEditor {
            page: wizard.page
            partyText: partyPicker.currentText
            onProductChosen: record => wizard.productPicked(record)
        }
    }
}
