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
    property string lineError: ""
    property string lineBaseline: ""
    // The chosen product's own name, from the picker's record or the product
    // record: a description that reads it follows the next product chosen,
    // one the person typed stays. "" while it is not known: a line opened
    // for editing names its product only by the line's description, which
    // after a calculation or a save is the typed name, so the product's
    // record is read.
    property string productName: ""
    // The product whose record is being read for its own name ("" for none).
    property string namedProductId: ""
    // A product chosen before the own name of the one before it came: the
    // description as it was then, and the new product's name. The
    // description is decided when the name comes.
    property var followingName: null
    readonly property var selectedPriceProduct: product.selection ? product.selection : ({})
    readonly property var productPrices: {
        const prices = catalogs.prices
        return prices && page.present(selectedPriceProduct.id) && page.present(prices.product_id)
               && String(prices.product_id) === String(selectedPriceProduct.id) ? prices : ({})
    }
    readonly property bool labor: lineType.currentIndex === 1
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
        if (productTaxApplies) {
            fields.price_mode = pricing.priceMode
            fields.expected_price_version = productPrices.price_version
            fields.tax_rate_id = String(productPrices.sale_tax_rate_id)
        }
        return fields
    }

    function resetLine() {
        editingLine = -1
        expectedLine = ({})
        lineError = ""
        product.selection = ({})
        productName = ""
        namedProductId = ""
        followingName = null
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
            namedProductId = String(input.product_id)
            page.inventory.readProduct(namedProductId)
        }
        quantity.text = textOf(input.quantity)
        lineType.currentIndex = input.line_type === "LABOR" ? 1 : 0
        description.text = textOf(input.description)
        unit.text = textOf(input.unit)
        catalogs.loadPrices(page.present(input.product_id) ? String(input.product_id) : "")
        pricing.load(input.unit_price_net, input.discount_rate, textOf(input.price_mode))
        const tax = taxChoices.findIndex(choice => choice.id !== "" && choice.id === textOf(input.tax_rate_id))
        taxSelect.currentIndex = Math.max(0, tax)
        lineBaseline = JSON.stringify(lineFields())
        open()
    }

    // A product chosen by the picker, or found by its code.
    function takeProduct(record) {
        const name = textOf(record.name)
        const text = description.text
        if (namedProductId !== "" && text.trim() !== "") {
            // The previous product's own name is still being read.
            followingName = { "id": namedProductId, "text": text, "name": name }
        } else if (followingName !== null && text === followingName.text) {
            followingName = Object.assign({}, followingName, { "name": name })
        } else {
            followingName = null
            description.text = followedDescription(text, productName, name)
        }
        namedProductId = ""
        productName = name
        // A material line's unit is not typed: the unit an earlier product
        // gave the line goes with it.
        if (!labor)
            unit.text = ""
        pricing.reset()
        catalogs.loadPrices(page.present(record.id) ? String(record.id) : "")
    }

    // The own name of the product of a line opened for editing. When another
    // product was chosen meanwhile, the description that was left untouched
    // since follows it if it was the old product's name; without the record
    // the description stays, as a typed one does.
    function takeProductRecord(id, record, error) {
        const waited = namedProductId !== "" ? namedProductId : followingName ? followingName.id : ""
        if (waited === "" || id !== waited)
            return
        const name = error === "" && record ? textOf(record.name) : ""
        if (namedProductId !== "") {
            namedProductId = ""
            if (name === "" || product.currentValue !== id)
                return
            productName = name
            // The picker names the product by its own record.
            const clean = !dirty
            product.selection = Object.assign({}, record)
            if (clean)
                lineBaseline = JSON.stringify(lineFields())
            return
        }
        const following = followingName
        followingName = null
        if (name !== "" && description.text === following.text)
            description.text = followedDescription(following.text, name, following.name)
    }

    function submit() {
        if (!labor && !pricesReady) {
            lineError = "Ürün fiyatları alınamadı; ürünü yeniden seçin."
            return
        }
        if (pricing.priceMode === "CASH" && !saleTaxKnown) {
            lineError = "Peşin fiyat için ürün kartında satış vergisi belirleyin."
            return
        }
        const quantityError = FormValidation.errorFor(
            { required: true, scale: 3, positive: true, maximum: "999999999999999.999" }, quantity.text)
        quantity.errorText = quantityError
        if (quantityError !== "") {
            lineError = "Miktar: " + quantityError
            quantity.forceActiveFocus()
            revealField(quantity)
            return
        }
        lineError = ""
        if (!pricing.validate()) {
            revealActiveField()
            return
        }
        const edited = editingLine
        if (edited >= 0) {
            if (!controller.replaceLine(edited, expectedLine, lineFields())) {
                lineError = "Satır değişti veya işlem kilitli. Pencereyi kapatıp satırı yeniden açın."
                return
            }
        } else {
            const before = controller.lines.length
            controller.addLine(lineFields())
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

    // Prices taken from the pricing calculator become a typed price.
    function takeCalculatedPrices(result) {
        pricing.load(result ? result.card_price_net : "", "0", "")
    }

    prefix: "quoteLineEditor"
    title: editingLine >= 0 ? "Teklif kalemini düzenle" : "Teklife ürün / hizmet ekle"
    context: [editor.customerText, editor.titleText].filter(part => part !== "").join(" · ")
    hint: ""
    submitObjectName: "addQuoteLineButton"
    submitText: editingLine >= 0 ? "Değişiklikleri uygula" : "Listeye ekle"
    submitIcon: editingLine >= 0 ? "save" : "plus"
    errorText: lineError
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
        }
        FormField {
            id: quantity
            objectName: "quoteLineQuantity"
            Layout.fillWidth: true
            placeholderText: "Miktar · Malzemede temel birim *"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: errorText = ""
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
            separatePaymentPrices: dialog.editor.currency === "TRY"
            showPaymentSummary: false
            labor: dialog.labor
            cashPrice: dialog.textOf(dialog.productPrices.cash_price_net)
            cardPrice: dialog.textOf(dialog.selectedPriceProduct.sale_price_net)
            cardGross: dialog.textOf(dialog.productPrices.card_price_gross)
            cashGross: dialog.textOf(dialog.productPrices.cash_price_gross)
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
                "initialCurrency": dialog.textOf(catalog.currency) || "TRY",
                "initialDiscount": dialog.textOf(catalog.discount_rate),
                "purchaseTaxPercent": dialog.textOf(prices.purchase_tax_percent) || "20",
                "saleTaxPercent": dialog.textOf(prices.sale_tax_percent) || "20"
            })
        }
    }
}
