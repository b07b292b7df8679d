import QtQuick
import QtQuick.Layouts
import Yarnelit

// The editor of one draft line of the document wizard: a product or a labour
// line, its quantity, price, discount and tax rate. It holds the fields; the
// wizard checks them, builds the line and keeps the list.
LineEntryDialog {
    id: editor

    required property DocumentsPage page
    // The chosen party as the wizard shows it.
    property string partyText: ""

    readonly property bool purchase: page.kind === "PURCHASE_ORDER"
    readonly property bool editing: page.editingLine >= 0
    readonly property bool labor: !purchase && typeBox.currentIndex === 1
    readonly property var product: page.product
    readonly property bool hasProduct: page.present(product.id)
    readonly property alias pricing: pricing
    readonly property alias quantityText: quantityField.text
    readonly property alias descriptionText: descriptionField.text
    readonly property alias unitText: unitField.text
    readonly property var taxChoices: {
        const choices = [{ "label": "Vergi yok", "value": "" }]
        for (const tax of page.listOf(page.inventory.taxes))
            choices.push({ "label": page.textOf(tax.name) + " · %" + page.textOf(tax.rate_percent),
                           "value": page.textOf(tax.id) })
        return choices
    }
    readonly property string taxId: {
        const choice = taxChoices[taxBox.currentIndex]
        return choice === undefined ? "" : choice.value
    }

    signal productChosen(var record)

    // The field record that tells whether the open editor has changes.
    function fieldRecord() {
        return {
            "type": typeBox.currentIndex,
            "product": hasProduct ? String(product.id) : "",
            "description": descriptionField.text,
            "unit": unitField.text,
            "quantity": quantityField.text,
            "price": pricing.unitPrice,
            "discount": pricing.discountRate,
            "tax": taxId
        }
    }

    function selectTax(id) {
        const index = taxChoices.findIndex(choice => choice.value !== "" && choice.value === page.textOf(id))
        taxBox.currentIndex = Math.max(0, index)
    }

    // A new line's starting values.
    function resetFields() {
        quantityField.errorText = ""
        productPicker.selection = ({})
        typeBox.currentIndex = 0
        descriptionField.text = ""
        unitField.text = "adet"
        quantityField.text = "1.000"
        pricing.reset()
        taxBox.currentIndex = 0
    }

    // Nothing of the last user stays.
    function clearFields() {
        resetFields()
        unitField.text = ""
        quantityField.text = ""
    }

    // The fields of draft row `row`, whose product (if any) the page holds.
    function loadRow(row) {
        const input = row.input || {}
        typeBox.currentIndex = page.textOf(input.line_type) === "LABOR" && !purchase ? 1 : 0
        productPicker.selection = product
        descriptionField.text = page.textOf(input.description)
        unitField.text = page.present(input.unit) ? String(input.unit) : "adet"
        selectTax(input.tax_rate_id)
        quantityField.text = page.textOf(input.quantity)
        pricing.load(input.unit_price_net, input.discount_rate)
    }

    function showQuantityError(message) {
        quantityField.errorText = message
        quantityField.forceActiveFocus()
        revealField(quantityField)
    }

    function clearQuantityError() {
        quantityField.errorText = ""
    }

    prefix: "accountingLineEditor"
    submitObjectName: "addAccountingLine"
    title: editing ? "Belge kalemini düzenle" : purchase ? "Alış siparişine ürün ekle" : "Belgeye ürün / hizmet ekle"
    context: page.nameOf(page.kind) + " · " + partyText
    hint: editing ? "Değişiklikler seçili taslak satırına uygulanır. Belge toplamı kontrol adımında yeniden hesaplanır."
                  : "Bilgileri girip listeye ekleyin. Belgenin tamamını kontrol adımında kaydedebilirsiniz."
    submitText: editing ? "Değişiklikleri uygula" : "Listeye ekle"
    submitIcon: editing ? "save" : "plus"
    busy: page.locked
    // A field's refusal is told under the field, not a second time above.
    errorText: quantityField.errorText !== "" ? "" : page.lineError
    dirty: JSON.stringify(fieldRecord()) !== page.lineBaseline
    valid: (editing || page.lines.length < 100) && pricing.valid && quantityField.text.trim() !== ""
           && (labor ? descriptionField.text.trim() !== "" && unitField.text.trim() !== "" : hasProduct)

    onSubmitRequested: page.addLine()
    onCancelled: page.resetLine()
    onClosed: productPicker.dismiss()

    FormSelect {
        id: typeBox
        objectName: "documentLineType"
        Layout.fillWidth: true
        visible: !editor.purchase
        model: ["Ürün", "Hizmet / işçilik"]
        onActivated: pricing.reset()
    }

    SearchPicker {
        id: productPicker
        objectName: "documentProductPicker"
        Layout.fillWidth: true
        visible: !editor.labor
        lookup: editor.page.lookup
        kind: "products"
        title: "Ürün adı, stok kodu veya barkod ara"
        showSalePrice: !editor.purchase
        onPicked: record => editor.productChosen(record)
    }

    FormField {
        id: descriptionField
        objectName: "documentLineDescription"
        Layout.fillWidth: true
        visible: editor.labor
        maximumLength: 1000
        placeholderText: "Hizmet açıklaması"
    }

    FormField {
        id: unitField
        objectName: "documentLineUnit"
        Layout.fillWidth: true
        visible: editor.labor
        maximumLength: 64
        placeholderText: "Hizmet birimi"
    }

    FormField {
        id: quantityField
        objectName: "documentQuantity"
        Layout.fillWidth: true
        maximumLength: 24
        placeholderText: "Miktar · temel birim"
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onTextEdited: {
            errorText = ""
            editor.page.lineRefusal.fieldEdited("quantity")
        }
    }
    FieldMessage {
        objectName: "documentQuantityMessage"
        field: quantityField
    }

    LinePricing {
        id: pricing
        objectName: "documentLinePricing"
        Layout.fillWidth: true
        prefix: "documentLine"
        labor: editor.labor
        // A card waiting for its catalog price has neither a sale nor a
        // purchase price.
        pricePending: editor.hasProduct && editor.product.catalog_pending === true
        cardPrice: editor.page.textOf(editor.purchase ? editor.product.purchase_price_net
                                                      : editor.product.sale_price_net)
        priceTitle: editor.purchase ? "Kart alış fiyatı" : "Kart satış fiyatı"
        cardOption: editor.purchase ? "Kart alış fiyatını kullan" : "Kart satış fiyatını kullan"
    }

    FormSelect {
        id: taxBox
        objectName: "documentTax"
        Layout.fillWidth: true
        model: editor.taxChoices
        textRole: "label"
        valueRole: "value"
    }
}
