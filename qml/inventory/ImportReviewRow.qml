import QtQuick
import QtQuick.Layouts
import Yarnelit

// One entry of the Excel import's review list: a row in error with its
// message, a stock row with its quantities before and after, or a
// product-card row with its changed fields.
Rectangle {
    id: row

    required property ExcelImportPage page
    required property var modelData
    required property int index
    readonly property var entry: modelData || ({})
    readonly property bool inError: entry.message !== undefined
    readonly property bool stock: page.present(entry.warehouse)

    objectName: "importReviewRow" + index
    implicitHeight: column.implicitHeight + 20
    color: index % 2 === 1 ? Theme.raised : Theme.paper
    border.width: 1
    border.color: inError ? Theme.danger : Theme.line

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 4

        Text {
            objectName: "importRowTitle"
            Layout.fillWidth: true
            text: row.inError ? "Excel satırı " + row.page.text(row.entry.row)
                              : row.page.text(row.entry.sku) + " · " + row.page.operationName(row.entry.operation)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            font.bold: true
            color: row.inError ? Theme.danger : Theme.ink
        }
        Text {
            objectName: "importRowMessage"
            Layout.fillWidth: true
            visible: row.inError
            text: row.page.text(row.entry.message)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }
        Text {
            objectName: "importRowPlace"
            Layout.fillWidth: true
            visible: !row.inError
            text: "EXCEL SATIRI " + row.page.text(row.entry.row)
                  + (row.stock ? " · " + String(row.entry.warehouse) + " · "
                                 + (row.page.present(row.entry.unit_code) ? String(row.entry.unit_code) : "temel birim")
                               : "")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }
        CellGrid {
            id: quantities
            objectName: "importRowQuantities"
            Layout.fillWidth: true
            visible: !row.inError && row.stock
            columns: row.width < 500 ? 1 : 3
            columnSpacing: 8
            rowSpacing: 4
            itemCount: 3

            Repeater {
                model: [
                    { label: "ÖNCEKİ STOK", key: "before" },
                    { label: "SONRAKİ STOK", key: "after" },
                    { label: "FARK", key: "delta" }
                ]
                delegate: ColumnLayout {
                    required property var modelData
                    required property int index
                    width: quantities.cellWidth(index)
                    spacing: 2
                    // Figures end at the cell's right edge, so that the
                    // digits of one column line up from row to row.
                    Text {
                        Layout.fillWidth: true
                        text: modelData.label
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignRight
                        font.family: Theme.bodyFont
                        font.pixelSize: 10
                        color: Theme.muted
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.page.text(row.entry[modelData.key])
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.WrapAnywhere
                        font.family: Theme.monoFont
                        font.pixelSize: 13
                        color: Theme.ink
                    }
                }
            }
        }
        Text {
            objectName: "importRowChanges"
            Layout.fillWidth: true
            visible: !row.inError && !row.stock
            text: row.page.productChanges(row.entry)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.ink
        }
    }
}
