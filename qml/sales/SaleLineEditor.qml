import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The line editor of the sales page: a product found by search, typed code or
// camera, its price facts, the quantity in the base unit and the line's price
// and discount. The page keeps the product and the checks (SalesPage.addLine);
// the dialog holds the fields.
LineEntryDialog {
    id: dialog

    required property SalesPage page
    readonly property alias pricing: linePricing
    readonly property string quantityText: quantity.text
    // The chosen product's sale prices are in.
    readonly property bool pricesReady: page.present(page.product.id)
                                        && page.textOf(page.productPrices.product_id) === page.textOf(page.product.id)

    signal scannerRequested()
    signal calculatorRequested()

    // Empties the fields; the page empties the product.
    function resetFields() {
        code.clear()
        quantity.errorText = ""
        quantity.text = "1.000"
        linePricing.reset()
    }
    // The fields of a row being changed.
    // `offer`: the converted figure the row's price came from, or null.
    function loadInput(input, offer) {
        quantity.text = page.textOf(input.quantity)
        linePricing.load(input.unit_price_net, input.discount_rate, input.price_mode, offer)
    }
    // The quantity's error sentence ("" when it is fine); a wrong quantity takes the focus.
    function checkQuantity() {
        const message = FormValidation.errorFor(
            { "required": true, "scale": 3, "positive": true, "maximum": "999999999999999.999" }, quantity.text)
        quantity.errorText = message
        if (message !== "") {
            quantity.forceActiveFocus()
            revealField(quantity)
        }
        return message
    }
    function focusQuantity() {
        quantity.forceActiveFocus()
        quantity.selectAll()
    }
    // A scanned code, shown as if typed into the code field.
    function showCode(text) {
        code.text = text
    }

    prefix: "saleLineEditor"
    title: page.editingLine >= 0 ? "Satış kalemini düzenle"
                                 : page.kind === "PROFORMA" ? "Proformaya ürün ekle" : "Satışa ürün ekle"
    context: page.textOf(page.customer.name)
    hint: ""
    submitObjectName: "addSaleLineButton"
    submitText: page.editingLine >= 0 ? "Değişiklikleri uygula" : "Sepete ekle"
    submitIcon: page.editingLine >= 0 ? "save" : "plus"
    busy: page.locked
    // A field's refusal is told under the field, not a second time above.
    errorText: quantity.errorText !== "" ? "" : page.lineError
    dirty: JSON.stringify(page.lineFields()) !== page.lineBaseline
    valid: pricesReady
           && (page.editingLine >= 0 || page.lines.length < page.maxLines)
           && linePricing.valid && quantity.text.trim() !== ""

    onSubmitRequested: page.addLine()
    onCancelled: page.resetLine()
    onClosed: picker.dismiss()

    Connections {
        target: dialog.page
        function onCodeFound(source) {
            if (source === "editor")
                code.clear()
        }
    }

    // The catalog controller serves other screens too: each opening of the
    // dialog shows only the outcomes of its own requests.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.catalogs
        name: "saleLine"
        open: dialog.visible
    }

    SearchPicker {
        id: picker
        objectName: "saleProductPicker"
        Layout.fillWidth: true
        lookup: dialog.page.lookup
        kind: "products"
        title: "Barkod, SKU veya ürün adıyla ara"
        showSalePrice: true
        followInitial: true
        initialSelection: dialog.page.product
        onPicked: record => {
            // A product picked here replaces the code that found none: its
            // refusal no longer says anything about the line.
            if (dialog.page.codeSource === "editor") {
                dialog.page.forgetCode()
                code.clear()
            }
            dialog.page.selectProduct(record)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        FormField {
            id: code
            objectName: "saleBarcodeInput"
            Layout.fillWidth: true
            placeholderText: "Barkodu okut / kodu yaz ve Enter"
            maximumLength: 160
            errorText: dialog.page.codeSource === "editor" ? dialog.page.codeMessage : ""
            // A code that finds its product leaves the field; one that
            // finds none stays for the person to correct.
            onAccepted: dialog.page.scanCode(text, "editor")
            onTextEdited: {
                if (dialog.page.codeSource === "editor")
                    dialog.page.forgetCode()
            }
        }
        ActionButton {
            objectName: "saleLineCamera"
            iconName: "barcode"
            text: "Kamera"
            enabled: !dialog.page.locked
            onClicked: dialog.scannerRequested()
        }
    }

    FeedbackBanner {
        objectName: "saleCatalogBanner"
        Layout.fillWidth: true
        // A product chosen whose prices did not come: the line cannot be
        // priced, and the banner says so above the reason.
        title: dialog.outcome.failed && dialog.page.present(dialog.page.product.id) && !dialog.pricesReady
               ? "Ürünün fiyatları okunamadı" : ""
        text: dialog.outcome.message
        severity: dialog.outcome.failed ? "error" : "info"
    }

    ProductPriceFacts {
        Layout.fillWidth: true
        product: dialog.page.product
        prices: dialog.page.productPrices
        thumbnails: dialog.page.catalogs.thumbnails
    }

    Text {
        Layout.fillWidth: true
        text: "Satılacak miktar · temel birim"
        textFormat: Text.PlainText
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }

    FormField {
        id: quantity
        objectName: "saleQuantity"
        Layout.fillWidth: true
        text: "1.000"
        placeholderText: "Miktar · temel birim"
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        maximumLength: 24
        onTextEdited: {
            errorText = ""
            dialog.page.lineRefusal.fieldEdited("quantity")
        }
        onAccepted: dialog.page.addLine()
    }
    FieldMessage {
        objectName: "saleQuantityMessage"
        field: quantity
    }

    LinePricing {
        id: linePricing
        Layout.fillWidth: true
        prefix: "sale"
        currency: dialog.page.currency
        rate: dialog.page.conversion ? String(dialog.page.conversion.rate) : ""
        cardPrice: dialog.page.present(dialog.page.productPrices.card_price_net)
                   ? String(dialog.page.productPrices.card_price_net) : dialog.page.textOf(dialog.page.product.sale_price_net)
        pricesKnown: dialog.pricesReady
        // The card waits for its catalog price, as its record or its prices say.
        pricePending: dialog.page.product.catalog_pending === true
                      || (dialog.pricesReady && dialog.page.productPrices.catalog_pending === true)
        cashPrice: dialog.page.textOf(dialog.page.productPrices.cash_price_net)
        cardGross: dialog.page.textOf(dialog.page.productPrices.card_price_gross)
        cashGross: dialog.page.textOf(dialog.page.productPrices.cash_price_gross)
        showPaymentSummary: false
        separatePaymentPrices: dialog.page.saleCurrencyIsTry
        onEdited: dialog.page.lineRefusal.fieldEdited("pricing")
    }

    ActionButton {
        objectName: "saleLineCalculator"
        visible: dialog.page.session.canWrite
        enabled: dialog.page.present(dialog.page.product.id)
        text: "Katalog / iskonto / kâr hesabı"
        onClicked: dialog.calculatorRequested()
    }
}
