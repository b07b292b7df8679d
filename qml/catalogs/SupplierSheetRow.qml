import QtQuick
import "Lists.js" as Lists

// One product row of the supplier worksheet: in price mode the catalog price,
// discount, markup and the planned or stored prices with the three editable
// fields; in stock mode the current stock, the shelf count and the base unit.
Rectangle {
    id: row

    required property var page
    required property var modelData
    required property int index
    // The product column's extra width beyond its 250 pixels.
    property real extraWidth: 0

    readonly property var record: modelData
    readonly property string productId: page.productId(record)
    readonly property bool editable: productId !== "" && !page.locked
    readonly property var errors: Lists.items(record.errors)
    readonly property string thumbnail: productId !== "" && page.controller.thumbnails[productId] !== undefined
                                        ? String(page.controller.thumbnails[productId]) : ""

    width: cells.width
    height: 72
    color: index % 2 === 0 ? Theme.paper : Theme.background

    Row {
        id: cells
        height: parent.height

        Rectangle {
            width: 64
            height: parent.height
            color: "white"
            border.color: Theme.line
            border.width: 1
            Image {
                objectName: "sheetPhoto-" + row.productId
                anchors.fill: parent
                anchors.margins: 4
                visible: row.thumbnail !== ""
                source: row.thumbnail
                cache: false
                asynchronous: true
                fillMode: Image.PreserveAspectFit
            }
            Text {
                anchors.centerIn: parent
                width: parent.width - 6
                visible: row.thumbnail === ""
                text: "Görsel yok"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.bodyFont
                font.pixelSize: 10
                color: Theme.muted
            }
        }
        SheetCell {
            objectName: "sheetProduct-" + row.productId
            width: 250 + row.extraWidth
            height: parent.height
            value: row.page.text(row.record.manufacturer_code) + "\n"
                   + (row.errors.length > 0 ? row.errors.join(" · ") : row.page.text(row.record.name))
        }
        SheetCell {
            width: 180
            height: parent.height
            value: row.record.category
        }

        // Price mode
        SheetCell {
            visible: !row.page.stockMode
            width: visible ? 130 : 0
            height: parent.height
            value: row.record.unit_price
            format: "money"
            currency: row.page.present(row.record.currency) ? String(row.record.currency) : "TRY"
        }
        SheetCell {
            visible: !row.page.stockMode
            width: visible ? 88 : 0
            height: parent.height
            value: row.record.discount_rate
            format: "percent"
        }
        SheetInputCell {
            visible: !row.page.stockMode
            width: visible ? 100 : 0
            height: parent.height
            fieldWidth: 84
            fieldName: "sheetMarkup-" + row.productId
            maximumLength: 8
            placeholderText: "Kâr %"
            editable: row.editable
            shown: row.page.stockMode ? "" : row.page.markupShown(row.record)
            onEdited: typed => row.page.editMarkup(row.record, typed)
        }
        SheetCell {
            visible: !row.page.stockMode
            width: visible ? 145 : 0
            height: parent.height
            value: !row.page.hasPreview && row.record.catalog_pending === true ? "Hesaplanmadı"
                                                                              : row.record.purchase_price_net
            format: !row.page.hasPreview && row.record.catalog_pending === true ? "" : "money"
        }
        SheetInputCell {
            visible: !row.page.stockMode
            width: visible ? 145 : 0
            height: parent.height
            fieldWidth: 129
            fieldName: "sheetCard-" + row.productId
            maximumLength: 19
            placeholderText: "Kart · TL"
            editable: row.editable
            shown: row.page.stockMode ? "" : row.page.priceShown(row.record, "card_price_gross")
            onEdited: typed => row.page.editPrice(row.record, "card_price_gross", typed)
        }
        SheetInputCell {
            visible: !row.page.stockMode
            width: visible ? 145 : 0
            height: parent.height
            fieldWidth: 129
            fieldName: "sheetCash-" + row.productId
            maximumLength: 19
            placeholderText: "Peşin · TL"
            editable: row.editable
            shown: row.page.stockMode ? "" : row.page.priceShown(row.record, "cash_price_gross")
            onEdited: typed => row.page.editPrice(row.record, "cash_price_gross", typed)
        }

        // Stock mode
        SheetCell {
            visible: row.page.stockMode
            width: visible ? 120 : 0
            height: parent.height
            value: row.record.observed_quantity
            format: "quantity"
        }
        SheetInputCell {
            visible: row.page.stockMode
            width: visible ? 140 : 0
            height: parent.height
            fieldWidth: 124
            fieldName: "sheetCount-" + row.productId
            maximumLength: 24
            placeholderText: "Sayılmadı"
            editable: row.editable && row.record.catalog_pending !== true
            shown: row.page.stockMode ? row.page.countShown(row.record) : ""
            onEdited: typed => row.page.editQuantity(row.record, typed)
        }
        SheetCell {
            visible: row.page.stockMode
            width: visible ? 100 : 0
            height: parent.height
            value: row.page.present(row.record.unit_code) ? row.record.unit_code : "Temel birim incelenmeli"
        }
    }
}
