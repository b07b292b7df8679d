import QtQuick
import QtQuick.Layouts
import Yarnelit

// One purchase line being added to the draft or changed in it: the product,
// the quantity in its base unit, the net purchase price (left to the card's
// TRY price when empty in a TRY receipt), the discount and the tax. The
// checks run on submit; the controller stores the line.
LineEntryDialog {
    id: dialog

    required property PurchasesPage page
    property string currency: "TRY"
    readonly property PurchaseController controller: page.controller
    readonly property bool existing: page.editingLine >= 0
    readonly property var taxChoices: [{ "id": "", "name": "Vergi uygulanmaz" }].concat(page.inventory.taxes || [])
    property alias product: productPicker

    // The index of the line that a submit stored; -1 for the last one.
    signal added(int index)

    // The product picked waits for its catalog price: its card has no
    // purchase price, and the line goes only at a typed one.
    readonly property bool pricePending: (productPicker.selection || ({})).catalog_pending === true
    // The line needs a price of its own: in another currency, or for a card
    // without a purchase price.
    readonly property bool priceRequired: currency !== "TRY" || pricePending
    // The card's TRY purchase price of the product picked, which a TRY line
    // without a price of its own goes at; "" when none applies.
    readonly property string cardPrice: {
        const selection = productPicker.selection || ({})
        return currency === "TRY" && !pricePending && price.text.trim() === ""
               ? page.text(selection.purchase_price_net) : ""
    }

    // The line as it is added: a line left to the card's price carries the
    // price shown here, so that a card that moved before the calculation is
    // told at the line (the controller never sends it).
    function takenValues() {
        const values = lineValues()
        if (cardPrice !== "")
            values.price_shown = cardPrice
        return values
    }

    function lineValues() {
        const selection = productPicker.selection || ({})
        return {
            "product_id": productPicker.currentValue,
            "description": page.text(selection.name),
            "quantity": quantity.text,
            "unit_price_net": price.text,
            "discount_rate": discount.text !== "" ? discount.text : "0",
            "tax_rate_id": page.text(tax.currentValue)
        }
    }

    function clear() {
        productPicker.selection = ({})
        quantity.errorText = ""
        price.errorText = ""
        discount.errorText = ""
        quantity.text = ""
        price.text = ""
        discount.text = "0"
        tax.currentIndex = 0
    }

    // `input` is the stored line, `display` the row as the lines view shows it.
    function fill(input, display) {
        if (page.present(input.product_id)) {
            const name = page.text(display.description_snapshot) || page.text(display.description)
                       || page.text(input.description) || "Ürün"
            productPicker.selection = { "id": input.product_id, "name": name, "sku": page.text(display.sku) }
        } else {
            productPicker.selection = ({})
        }
        quantity.text = page.text(input.quantity)
        price.text = page.text(input.unit_price_net)
        discount.text = page.present(input.discount_rate) ? page.text(input.discount_rate) : "0"
        tax.currentIndex = Math.max(0, taxChoices.findIndex(entry => page.text(entry.id) !== ""
                                                             && page.text(entry.id) === page.text(input.tax_rate_id)))
    }

    // The first failing check marks its field and names it in the banner.
    function check() {
        const checks = [
            [quantity, "Miktar", { "required": true, "scale": 3, "positive": true, "maximum": "999999999999999.999" },
             "quantity"],
            [price, "Birim fiyat", { "required": priceRequired, "scale": 4, "maximum": "99999999999999.9999" },
             "price"],
            [discount, "İskonto", { "scale": 4, "maximum": "100" }, "discount"]
        ]
        let first = ""
        let field = ""
        for (const entry of checks) {
            const error = FormValidation.errorFor(entry[2], entry[0].text)
            entry[0].errorText = error
            if (error !== "" && first === "") {
                first = entry[1] + ": " + error
                field = entry[3]
                entry[0].forceActiveFocus()
                revealField(entry[0])
            }
        }
        page.lineRefusal.refuse(first, field)
        return first === ""
    }

    function submit() {
        page.lineRefusal.clear()
        if (!check())
            return
        const index = page.editingLine
        if (existing) {
            if (!controller.replaceLine(index, page.expectedLine, takenValues())) {
                page.lineRefusal.refuse("Satır değişti veya işlem kilitli. Pencereyi kapatıp satırı yeniden açın.", "")
                return
            }
        } else {
            const before = controller.lines.length
            controller.addLine(takenValues())
            if (controller.lines.length !== before + 1)
                return
        }
        close()
        page.resetLine()
        Qt.callLater(() => added(index))
    }

    prefix: "purchaseLineEditor"
    title: existing ? "Alış kalemini düzenle" : "Alışa ürün ekle"
    submitText: existing ? "Değişiklikleri uygula" : "Listeye ekle"
    submitIcon: existing ? "save" : "plus"
    submitObjectName: "addPurchaseLineButton"
    hint: existing ? "Değişiklikler seçili taslak satırına uygulanır. Belge toplamı kontrol adımında yeniden hesaplanır."
                   : "Bilgileri girip listeye ekleyin. Belgenin tamamını kontrol adımında kaydedebilirsiniz."
    // A field's refusal is told under the field, not a second time above.
    errorText: quantity.errorText !== "" || price.errorText !== "" || discount.errorText !== ""
               ? "" : page.lineError
    busy: controller.busy || controller.pending
    dirty: JSON.stringify(lineValues()) !== page.lineBaseline
    valid: (existing || controller.lines.length < 100) && productPicker.currentValue !== ""
           && quantity.text.trim() !== "" && (!priceRequired || price.text.trim() !== "")

    onSubmitRequested: submit()
    onCancelled: page.resetLine()
    onClosed: productPicker.dismiss()

    GridLayout {
        id: grid
        Layout.fillWidth: true
        columns: width < 650 ? 1 : 2
        columnSpacing: 8
        rowSpacing: 8

        SearchPicker {
            id: productPicker
            objectName: "purchaseProduct"
            Layout.fillWidth: true
            lookup: dialog.page.lookup
            kind: "products"
            title: "Malzeme ara ve seç"
        }
        Text {
            objectName: "purchaseProductBrand"
            Layout.fillWidth: true
            readonly property var selection: productPicker.selection || ({})
            readonly property string brandModel: [dialog.page.text(selection.brand), dialog.page.text(selection.model)]
                                                 .filter(part => part !== "").join(" · ")
            text: brandModel !== "" ? brandModel : "Marka / model ürün kartından belgeye alınır."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.muted
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            FormField {
                id: quantity
                objectName: "purchaseQuantity"
                Layout.fillWidth: true
                onTextEdited: {
                    errorText = ""
                    dialog.page.lineRefusal.fieldEdited("quantity")
                }
                placeholderText: "Miktar · Temel stok birimi *"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            FieldMessage {
                objectName: "purchaseQuantityMessage"
                field: quantity
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            FormField {
                id: price
                objectName: "purchasePrice"
                Layout.fillWidth: true
                onTextEdited: {
                    errorText = ""
                    dialog.page.lineRefusal.fieldEdited("price")
                }
                placeholderText: !dialog.priceRequired ? "Net alış birim fiyatı · boşsa TRY kart fiyatı"
                                                       : "Net alış birim fiyatı (" + dialog.currency + ") *"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            FieldMessage {
                objectName: "purchasePriceMessage"
                field: price
            }
            Text {
                objectName: "purchaseCardPrice"
                Layout.fillWidth: true
                visible: dialog.cardPrice !== "" || dialog.pricePending
                text: dialog.pricePending
                      ? "Kart alış fiyatı: Fiyat bekliyor · kartın fiyatları henüz kaydedilmedi; satırın fiyatını yazın."
                      : "Kart alış fiyatı: " + dialog.cardPrice + " TRY / temel birim · KDV hariç"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            FormField {
                id: discount
                objectName: "purchaseDiscount"
                Layout.fillWidth: true
                onTextEdited: {
                    errorText = ""
                    dialog.page.lineRefusal.fieldEdited("discount")
                }
                placeholderText: "İndirim %"
                text: "0"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            FieldMessage {
                objectName: "purchaseDiscountMessage"
                field: discount
            }
        }
        FormSelect {
            id: tax
            objectName: "purchaseTax"
            Layout.fillWidth: true
            model: dialog.taxChoices
            textRole: "name"
            valueRole: "id"
        }
    }
}
