import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The editor of one quote line, material or labour: the product by lookup,
// typed or scanned code, its sale prices, the pricing, the tax and the
// quantity. It checks the line and hands it to the commerce controller,
// which keeps the quote's lines; nothing of the quote is sent from here.
// The entries stay while the dialog is closed with the page hidden; a
// submit, a cancel or a loaded quote resets them.
LineEntryDialog {
    id: dialog

    required property QuotesPage page
    // The editor column: the quote's currency, customer and title, and the
    // lines view that shows a submitted line.
    required property QuoteEditor editor

    readonly property CommerceController controller: page.controller
    readonly property CatalogController catalogs: page.catalogs

    property int editingLine: -1
    property var expectedLine: ({})
    // The line editor's error (its banner), with the field it refuses.
    readonly property LineRefusal lineRefusal: LineRefusal {}
    readonly property string lineError: lineRefusal.text
    property string lineBaseline: ""
    // The chosen product's own name, from the picker's record or the product
    // record: a description that reads it follows the next product chosen,
    // one the person typed stays. "" while it is not known: a line opened
    // for editing names its product only by the line's description, which
    // after a calculation or a save is the typed name, so the product's
    // record is read.
    property string productName: ""
    // The product the line is for ("" for none), as the dialog last took it.
    property string productId: ""
    // The product whose record is being read for its own name ("" for none).
    property string nameReading: ""
    // The person typed in the description since the dialog was filled.
    property bool descriptionTyped: false
    // Another product was chosen while the own name of the one before it was
    // not known: whether the description is that product's name or one the
    // person typed is still open. {id: the earlier product, text: the
    // description then, name: the new product's own name, failed: the read
    // of the earlier product's record failed, error: its sentence}. The line
    // is not taken until the read answers or the person decides.
    property var undecidedName: null
    readonly property var selectedPriceProduct: product.selection ? product.selection : ({})
    readonly property var productPrices: {
        const prices = catalogs.prices
        return prices && page.present(selectedPriceProduct.id) && page.present(prices.product_id)
               && String(prices.product_id) === String(selectedPriceProduct.id) ? prices : ({})
    }
    readonly property bool labor: lineType.currentIndex === 1
    // The chosen product's card waits for its catalog price, as its record
    // or its prices say: the line goes only at a typed price.
    readonly property bool pricePending: selectedPriceProduct.catalog_pending === true
                                         || productPrices.catalog_pending === true
    readonly property bool pricesReady: page.present(productPrices.product_id)
    readonly property bool saleTaxKnown: page.present(productPrices.sale_tax_rate_id)
    // A material line at the product's own price goes with the product's
    // sale tax; the tax selector is then locked and shows that rate.
    readonly property bool productTaxApplies: !labor && pricing.unitPrice === "" && pricing.priceMode !== ""
                                              && saleTaxKnown
    readonly property string productTaxText: {
        const id = textOf(productPrices.sale_tax_rate_id)
        const choice = taxChoices.find(entry => entry.id !== "" && entry.id === id)
        if (choice && choice.name !== "")
            return choice.name
        const percent = textOf(productPrices.sale_tax_percent)
        return percent !== "" ? "KDV %" + percent : "Ürünün satış vergisi"
    }
    readonly property var taxChoices: {
        const choices = [{ "name": "Vergi uygulanmaz", "id": "" }]
        const taxes = page.inventory.taxes
        for (let i = 0; i < taxes.length; ++i)
            choices.push({ "name": textOf(taxes[i].name), "id": textOf(taxes[i].id) })
        return choices
    }
    readonly property bool lineValid: (editingLine >= 0 || controller.lines.length < 100)
                                      && quantity.text.trim() !== ""
                                      && (labor ? description.text.trim() !== "" && unit.text.trim() !== ""
                                                : page.present(selectedPriceProduct.id) && pricesReady)
                                      && pricing.valid
                                      && (labor || undecidedName === null)

    // The catalog controller serves other screens too: each opening of the
    // dialog shows only the outcomes of its own requests.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.catalogs
        name: "quoteLine"
        open: dialog.visible
    }

    signal scanRequested()
    signal calculatorRequested(var settings)

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // The line as the controller receives it.
    function lineFields() {
        const fields = {
            "line_type": labor ? "LABOR" : "PRODUCT",
            "product_id": labor ? "" : product.currentValue,
            "description": labor || description.text !== "" ? description.text : product.currentText,
            "unit": unit.text,
            "quantity": quantity.text,
            "unit_price_net": pricing.unitPrice,
            "discount_rate": pricing.discountRate,
            "tax_rate_id": textOf(taxSelect.currentValue)
        }
        // The converted figure the price came from stays with the line.
        if (pricing.customPrice && pricing.takenOffer)
            fields.price_offer = pricing.takenOffer
        if (productTaxApplies) {
            fields.price_mode = pricing.priceMode
            fields.expected_price_version = productPrices.price_version
            fields.tax_rate_id = String(productPrices.sale_tax_rate_id)
        }
        return fields
    }

    // The line as it is added: a product line at the card or cash price
    // carries the price the dialog showed, so that a card that moved before
    // the calculation is told at the line (the controller never sends it).
    function takenFields() {
        const fields = lineFields()
        if (labor || pricing.customPrice)
            return fields
        const shown = pricing.priceMode === "CASH" ? pricing.cashPrice : pricing.cardPrice
        if (shown !== "")
            fields.price_shown = shown
        return fields
    }

    function resetLine() {
        editingLine = -1
        expectedLine = ({})
        lineRefusal.clear()
        product.selection = ({})
        productName = ""
        productId = ""
        nameReading = ""
        descriptionTyped = false
        undecidedName = null
        catalogs.loadPrices("")
        lineType.currentIndex = 0
        description.text = ""
        quantity.text = ""
        quantity.errorText = ""
        unit.text = ""
        codeField.text = ""
        pricing.reset()
        taxSelect.currentIndex = 0
        lineBaseline = JSON.stringify(lineFields())
    }

    function allowed() {
        return !page.readOnlyQuote && !page.locked && page.step === 1
    }

    function beginLine() {
        if (!allowed() || controller.lines.length >= 100)
            return
        outcome.begin()
        if (lineBaseline === "")
            resetLine()
        open()
    }

    function editLine(index, display) {
        const lines = controller.lines
        if (!allowed() || index < 0 || index >= lines.length)
            return
        outcome.begin()
        resetLine()
        const input = lines[index]
        const shown = display ? display : ({})
        editingLine = index
        expectedLine = input
        if (page.present(input.product_id)) {
            const name = textOf(shown.description_snapshot) || textOf(shown.description)
                         || textOf(input.description) || "Ürün"
            product.selection = { "id": input.product_id, "name": name, "sku": textOf(shown.sku) }
            productId = String(input.product_id)
            readOwnName(productId)
        }
        quantity.text = textOf(input.quantity)
        lineType.currentIndex = input.line_type === "LABOR" ? 1 : 0
        description.text = textOf(input.description)
        unit.text = textOf(input.unit)
        catalogs.loadPrices(page.present(input.product_id) ? String(input.product_id) : "")
        pricing.load(input.unit_price_net, input.discount_rate, textOf(input.price_mode),
                     input.price_offer ? input.price_offer : null)
        const tax = taxChoices.findIndex(choice => choice.id !== "" && choice.id === textOf(input.tax_rate_id))
        taxSelect.currentIndex = Math.max(0, tax)
        lineBaseline = JSON.stringify(lineFields())
        open()
    }

    function readOwnName(id) {
        nameReading = id
        page.inventory.readProduct(id)
    }

    // A product chosen by the picker, or found by its code.
    function takeProduct(record) {
        const name = textOf(record.name)
        const text = description.text
        const previous = productId
        productId = page.present(record.id) ? String(record.id) : ""
        if (undecidedName !== null && text === undecidedName.text) {
            // Still open: the description now stands against this product.
            undecidedName = Object.assign({}, undecidedName, { "name": name })
        } else if (descriptionTyped || text.trim() === "" || previous === "" || productName !== "") {
            // A typed description stays, an empty one names the product, and
            // one that reads the earlier product's known name follows.
            undecidedName = null
            description.text = followedDescription(text, productName, name)
        } else {
            // The earlier product's own name is not known: its record is read
            // (again) before the description is decided.
            undecidedName = { "id": previous, "text": text, "name": name, "failed": false, "error": "" }
            if (nameReading !== previous)
                readOwnName(previous)
        }
        productName = name
        // A material line's unit is not typed: the unit an earlier product
        // gave the line goes with it.
        if (!labor)
            unit.text = ""
        pricing.reset()
        catalogs.loadPrices(page.present(record.id) ? String(record.id) : "")
    }

    // The record read for a product's own name. An open description is
    // decided by it: it follows the new product when it reads the earlier
    // product's name, and stays otherwise; without the record the dialog
    // says so and waits for a read again or the person's choice.
    function takeProductRecord(id, record, error) {
        if (id === "" || id !== nameReading)
            return
        nameReading = ""
        const name = error === "" && record ? textOf(record.name) : ""
        const undecided = undecidedName
        if (undecided !== null && undecided.id === id) {
            if (name === "") {
                undecidedName = Object.assign({}, undecided, {
                    "failed": true,
                    "error": error !== "" ? error : "Ürün kaydında ad yok."
                })
                return
            }
            undecidedName = null
            if (description.text === undecided.text)
                description.text = followedDescription(undecided.text, name, undecided.name)
            return
        }
        if (name === "" || id !== productId || product.currentValue !== id)
            return
        productName = name
        // The picker names the product by its own record.
        const clean = !dirty
        product.selection = Object.assign({}, record)
        if (clean)
            lineBaseline = JSON.stringify(lineFields())
    }

    // The person's answers to an open description.
    function readNameAgain() {
        if (undecidedName === null || nameReading !== "")
            return
        undecidedName = Object.assign({}, undecidedName, { "failed": false, "error": "" })
        readOwnName(undecidedName.id)
    }
    function keepDescription() {
        undecidedName = null
        descriptionTyped = true
    }
    function useProductName() {
        if (undecidedName === null)
            return
        description.text = undecidedName.name
        undecidedName = null
    }

    function submit() {
        if (!labor && undecidedName !== null)
            return
        if (!labor && !pricesReady) {
            lineRefusal.refuse("Ürün fiyatları alınamadı; ürünü yeniden seçin.", "")
            return
        }
        if (pricing.priceMode === "CASH" && !saleTaxKnown) {
            lineRefusal.refuse("Peşin fiyat için ürün kartında satış vergisi belirleyin.", "pricing")
            return
        }
        const quantityError = FormValidation.errorFor(
            { required: true, scale: 3, positive: true, maximum: "999999999999999.999" }, quantity.text)
        quantity.errorText = quantityError
        if (quantityError !== "") {
            lineRefusal.refuse("Miktar: " + quantityError, "quantity")
            quantity.forceActiveFocus()
            revealField(quantity)
            return
        }
        lineRefusal.clear()
        if (!pricing.validate()) {
            revealActiveField()
            return
        }
        const edited = editingLine
        if (edited >= 0) {
            if (!controller.replaceLine(edited, expectedLine, takenFields())) {
                lineRefusal.refuse("Satır değişti veya işlem kilitli. Pencereyi kapatıp satırı yeniden açın.", "")
                return
            }
        } else {
            const before = controller.lines.length
            controller.addLine(takenFields())
            if (controller.lines.length !== before + 1)
                return
        }
        close()
        resetLine()
        Qt.callLater(function () {
            if (edited >= 0)
                dialog.editor.linesView.reveal(edited)
            else
                dialog.editor.linesView.revealLast()
        })
    }

    // The card price taken from the pricing calculator becomes a typed
    // price, in the quote's currency (`offer`, converted by the calculator).
    function takeCalculatedPrices(offer) {
        pricing.takeOffer(offer)
    }

    prefix: "quoteLineEditor"
    title: editingLine >= 0 ? "Teklif kalemini düzenle" : "Teklife ürün / hizmet ekle"
    context: [editor.customerText, editor.titleText].filter(part => part !== "").join(" · ")
    hint: ""
    submitObjectName: "addQuoteLineButton"
    submitText: editingLine >= 0 ? "Değişiklikleri uygula" : "Listeye ekle"
    submitIcon: editingLine >= 0 ? "save" : "plus"
    // A field's refusal is told under the field, not a second time above.
    errorText: quantity.errorText !== "" ? "" : lineError
    busy: page.locked
    valid: lineValid
    dirty: lineBaseline !== "" && JSON.stringify(lineFields()) !== lineBaseline

    onSubmitRequested: submit()
    onCancelled: resetLine()
    onClosed: product.dismiss()

    Connections {
        target: dialog.page.inventory
        function onProductRead(id, record, error) {
            dialog.takeProductRecord(id, record, error)
        }
    }

    Connections {
        target: dialog.catalogs
        function onProductResolved(record) {
            if (!dialog.page.visible || !dialog.visible || !record)
                return
            dialog.product.selection = Object.assign({}, record)
            dialog.takeProduct(record)
            dialog.quantity.forceActiveFocus()
        }
    }

    readonly property alias product: product
    readonly property alias quantity: quantity

    GridLayout {
        id: grid
        Layout.fillWidth: true
        columns: width < 650 ? 1 : 2
        columnSpacing: 8
        rowSpacing: 8

        FormSelect {
            id: lineType
            objectName: "quoteLineType"
            Layout.fillWidth: true
            model: ["Malzeme", "İşçilik"]
            Accessible.name: "Kalem türü"
        }
        SearchPicker {
            id: product
            objectName: "quoteProduct"
            Layout.fillWidth: true
            visible: !dialog.labor
            lookup: dialog.page.lookup
            kind: "products"
            title: "Malzeme ara ve seç"
            showSalePrice: true
            onPicked: record => dialog.takeProduct(record)
        }
        FormField {
            id: description
            objectName: "quoteLineDescription"
            Layout.fillWidth: true
            maximumLength: 1000
            placeholderText: dialog.labor ? "İşçilik açıklaması *" : "Açıklama · boşsa ürün adı"
            onTextEdited: {
                dialog.descriptionTyped = true
                dialog.undecidedName = null
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            FormField {
                id: quantity
                objectName: "quoteLineQuantity"
                Layout.fillWidth: true
                placeholderText: "Miktar · Malzemede temel birim *"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: {
                    errorText = ""
                    dialog.lineRefusal.fieldEdited("quantity")
                }
            }
            FieldMessage {
                objectName: "quoteLineQuantityMessage"
                field: quantity
            }
        }
        FormField {
            id: unit
            objectName: "quoteLineUnit"
            Layout.fillWidth: true
            visible: dialog.labor
            maximumLength: 64
            placeholderText: "İşçilik birimi · saat / iş *"
        }
        LinePricing {
            id: pricing
            Layout.fillWidth: true
            Layout.columnSpan: grid.columns
            prefix: "quoteLine"
            currency: dialog.editor.currency
            rate: dialog.editor.conversion ? String(dialog.editor.conversion.rate) : ""
            separatePaymentPrices: dialog.editor.currency === "TRY"
            showPaymentSummary: false
            labor: dialog.labor
            pricesKnown: dialog.pricesReady
            pricePending: dialog.pricePending
            cashPrice: dialog.textOf(dialog.productPrices.cash_price_net)
            // The card price of the prices read, which the line's version
            // goes with; the picked row's until they come.
            cardPrice: dialog.textOf(dialog.page.present(dialog.productPrices.card_price_net)
                                     ? dialog.productPrices.card_price_net
                                     : dialog.selectedPriceProduct.sale_price_net)
            cardGross: dialog.textOf(dialog.productPrices.card_price_gross)
            cashGross: dialog.textOf(dialog.productPrices.cash_price_gross)
            onEdited: dialog.lineRefusal.fieldEdited("pricing")
        }
        FormSelect {
            id: taxSelect
            objectName: "quoteLineTax"
            Layout.fillWidth: true
            model: dialog.taxChoices
            textRole: "name"
            valueRole: "id"
            enabled: !dialog.productTaxApplies
            displayText: dialog.productTaxApplies ? dialog.productTaxText : currentText
            Accessible.name: "Vergi oranı"
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: !dialog.labor
        spacing: 8

        FormField {
            id: codeField
            objectName: "quoteLineCode"
            Layout.fillWidth: true
            maximumLength: 160
            placeholderText: "Barkodu okut / ürün kodu + Enter"
            onAccepted: {
                const code = text
                text = ""
                dialog.catalogs.resolveCode(code)
            }
        }
        ActionButton {
            objectName: "quoteLineCamera"
            iconName: "barcode"
            text: "Kamera"
            onClicked: dialog.scanRequested()
        }
    }

    // Whose name the description is, while another product was chosen and
    // the earlier product's own name is not known.
    FeedbackBanner {
        objectName: "quoteLineNameNotice"
        Layout.fillWidth: true
        readonly property var undecided: dialog.undecidedName
        readonly property bool failed: undecided !== null && undecided.failed === true
        visible: undecided !== null && !dialog.labor
        severity: failed ? "warning" : "info"
        title: failed ? "Ürünün kendi adı okunamadı" : "Ürünün kendi adı okunuyor"
        text: undecided === null ? ""
              : failed ? "\"" + undecided.text + "\" önceki ürünün adı olabilir. "
                         + "Yeniden okuyun veya açıklamayı siz seçin. "
                         + dialog.textOf(undecided.error)
              : "\"" + undecided.text + "\" önceki ürünün adıysa yeni ürünün adıyla değişecek, "
                + "yazılmış bir açıklamaysa kalacak. Beklemeden de seçebilirsiniz."
    }
    Flow {
        objectName: "quoteLineNameChoices"
        Layout.fillWidth: true
        visible: dialog.undecidedName !== null && !dialog.labor
        spacing: 8

        ActionButton {
            objectName: "quoteLineNameReadAgain"
            visible: dialog.undecidedName !== null && dialog.undecidedName.failed === true
            enabled: dialog.nameReading === ""
            iconName: "refresh"
            text: "Yeniden oku"
            onClicked: dialog.readNameAgain()
        }
        ActionButton {
            objectName: "quoteLineNameKeep"
            text: "Açıklamayı koru"
            onClicked: dialog.keepDescription()
        }
        ActionButton {
            objectName: "quoteLineNameUseProduct"
            text: "Yeni ürünün adını kullan"
            onClicked: dialog.useProductName()
        }
    }

    ProductPriceFacts {
        objectName: "quoteLinePriceFacts"
        Layout.fillWidth: true
        visible: !dialog.labor
        product: dialog.selectedPriceProduct
        prices: dialog.productPrices
        thumbnails: dialog.catalogs.thumbnails
    }

    FeedbackBanner {
        objectName: "quoteLineCatalogMessage"
        Layout.fillWidth: true
        text: dialog.outcome.message
        severity: dialog.outcome.failed ? "error" : "info"
    }

    ActionButton {
        objectName: "quoteLinePricingCalculator"
        visible: !dialog.labor && dialog.page.session.canWrite
        enabled: dialog.page.present(dialog.selectedPriceProduct.id)
        text: "Katalog / iskonto / kâr hesabı"
        onClicked: {
            const prices = dialog.productPrices
            const catalog = Lists.items(prices.catalog_prices).length > 0
                          ? prices.catalog_prices[0] : ({})
            dialog.calculatorRequested({
                "initialPrice": dialog.textOf(catalog.price),
                // A catalog price comes with its currency; without one the
                // calculation starts in lira.
                "initialCurrency": catalog.price !== undefined ? dialog.textOf(catalog.currency) : "TRY",
                "initialDiscount": dialog.textOf(catalog.discount_rate),
                "purchaseTaxPercent": dialog.textOf(prices.purchase_tax_percent) || "20",
                "saleTaxPercent": dialog.textOf(prices.sale_tax_percent) || "20",
                "documentFx": dialog.editor.fxValues()
            })
        }
    }
}
