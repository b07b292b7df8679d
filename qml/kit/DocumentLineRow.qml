import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One row of `DocumentLines`: title and buttons, tags, four value cells and,
// for calculated lines with stock balances, the stock line.
Rectangle {
    id: row

    required property var lines
    property var line: ({})
    // The server's calculation of this line, or null while there is none.
    property var computed: null
    property int position: 0
    property int sourceIndex: 0

    readonly property bool recent: lines.recentIndex === sourceIndex
    readonly property bool wide: width >= 500
    // The cell grid's own width, taken from the row.
    readonly property real cellsWidth: Math.max(0, width - 16)

    function first(keys) {
        for (const key of keys) {
            const value = line ? line[key] : undefined
            if (value !== undefined && value !== null && value !== "")
                return String(value)
        }
        return ""
    }
    function present(key) {
        return line && line[key] !== undefined && line[key] !== null
    }
    // The line's own value of `key`, else its calculated line's.
    function figure(key) {
        const own = line ? line[key] : undefined
        if ((own !== undefined && own !== null && own !== "") || !computed)
            return own
        return computed[key]
    }
    // The line's product waits for its catalog price and the line has no
    // price of its own, or the server refused the card price it went at:
    // there is no card price it could go at.
    readonly property bool pricePending: (note !== null && note.pricePending === true)
                                         || (!!line && line.catalog_pending === true
                                             && !(line.unit_price_net !== undefined && line.unit_price_net !== null
                                                  && line.unit_price_net !== ""))
    // The server has priced this line: a figure it lacks is not pending.
    readonly property bool settled: lines.calculated || (computed !== null && computed !== undefined)
    // What the page says under this line, or null.
    readonly property var note: {
        const given = lines.noteList[sourceIndex]
        return given && typeof given === "object" && given.text !== undefined && given.text !== null
               && String(given.text) !== "" ? given : null
    }
    readonly property var taxRate: figure("tax_rate_snapshot")
    readonly property string discountAndTax: {
        const discount = line ? line.discount_rate : undefined
        const taxed = taxRate !== undefined && taxRate !== null
        // A priced line with neither (a dispatch note's) has nothing to show.
        if (settled && !taxed && lines.display(discount, "") === "")
            return lines.display(undefined)
        return "%" + lines.display(discount) + " / "
               + (taxed ? "%" + lines.display(taxRate) : settled ? lines.display(undefined) : "Hesaplanmadı")
    }
    readonly property string title: first(["description_snapshot", "description", "name"]) || "Ürün"
    readonly property string tags: {
        let text = line && line.line_type === "LABOR" ? "İŞÇİLİK" : "MALZEME"
        for (const tag of [first(["sku", "sku_snapshot"]), first(["brand_snapshot"]),
                           first(["model_snapshot"]), first(["price_source"])]) {
            if (tag !== "")
                text += " · " + tag
        }
        return text
    }
    readonly property string unitName: first(["unit_snapshot", "unit_code_snapshot", "unit_code", "unit"])
                                       || "temel birim"

    objectName: "documentLine" + sourceIndex
    implicitHeight: content.implicitHeight + 24
    color: recent ? Theme.accentLight : position % 2 === 0 ? Theme.paper : Theme.raised
    border.width: recent ? 1 : 0
    border.color: Theme.accent

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 8

        GridLayout {
            Layout.fillWidth: true
            columns: row.wide ? 2 : 1
            columnSpacing: 8
            rowSpacing: 8

            Text {
                objectName: "documentLineTitle"
                Layout.fillWidth: true
                text: (row.sourceIndex + 1) + " / " + row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 14
                font.weight: Font.Bold
                color: Theme.ink
            }
            RowLayout {
                spacing: 6
                visible: row.lines.editable
                ActionButton {
                    objectName: row.lines.objectName + "Edit" + row.sourceIndex
                    visible: row.lines.editable && row.lines.canEdit
                    enabled: !row.lines.locked
                    text: "Düzenle"
                    Accessible.name: (row.sourceIndex + 1) + ". satırı düzenle"
                    onClicked: row.lines.editRequested(row.sourceIndex, row.line)
                }
                ActionButton {
                    objectName: "removeDocumentLine" + row.sourceIndex
                    visible: row.lines.editable
                    enabled: !row.lines.locked
                    text: "Kaldır"
                    Accessible.name: (row.sourceIndex + 1) + ". satırı kaldır"
                    onClicked: row.lines.removeRequested(row.sourceIndex)
                }
            }
        }

        Text {
            objectName: "documentLineTags"
            Layout.fillWidth: true
            text: row.tags
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }

        Text {
            objectName: "documentLineNote"
            visible: row.note !== null
            Layout.fillWidth: true
            text: row.note !== null ? String(row.note.text) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: row.note === null ? Theme.muted
                 : row.note.severity === "error" ? Theme.danger
                 : row.note.severity === "warning" ? Theme.warning : Theme.muted
        }

        ActionButton {
            objectName: row.note !== null && row.note.actionName !== undefined ? String(row.note.actionName) : ""
            visible: row.note !== null && row.note.action !== undefined && row.note.action !== null
                     && String(row.note.action) !== ""
            enabled: !row.lines.locked
            // Read from the note itself, which `visible` may not have
            // followed yet.
            text: row.note !== null && row.note.action !== undefined && row.note.action !== null
                  ? String(row.note.action) : ""
            onClicked: row.lines.noteActionRequested(row.sourceIndex)
        }

        // A positioner, not a layout: the cells' widths come from the row, so
        // a change of the column count never leaves the grid mid-relayout.
        Grid {
            id: cells
            objectName: "documentLineCells"
            Layout.fillWidth: true
            columns: row.cellsWidth >= 500 ? 4 : 2
            columnSpacing: 8
            rowSpacing: 8

            Repeater {
                model: [
                    { caption: "MİKTAR · " + row.unitName,
                      value: row.lines.display(row.line ? row.line.quantity : undefined) },
                    { caption: "BİRİM NET / " + row.lines.currency,
                      value: row.pricePending ? "Fiyat bekliyor"
                                              : row.lines.display(row.figure("unit_price_net"),
                                                                  row.settled || row.note !== null
                                                                  ? undefined : "Kart fiyatı · hesapla") },
                    { caption: "İSKONTO / KDV", value: row.discountAndTax },
                    { caption: "SATIR TOPLAMI / " + row.lines.currency,
                      value: row.lines.display(row.figure("grand_total"),
                                               row.settled ? undefined : "Hesaplanmadı") }
                ]
                Column {
                    required property var modelData
                    required property int index
                    objectName: "documentLineCell" + index
                    width: Math.max(0, (row.cellsWidth - cells.columnSpacing * (cells.columns - 1)) / cells.columns)
                    spacing: 2
                    Text {
                        width: parent.width
                        text: modelData.caption
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 10
                        color: Theme.muted
                    }
                    Text {
                        objectName: "documentLineValue"
                        width: parent.width
                        text: modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        font.family: Theme.monoFont
                        font.pixelSize: 13
                        color: Theme.ink
                    }
                }
            }
        }

        Text {
            objectName: "documentLineUnpriced"
            // A price dropped with its reason (the note above) is told by
            // that reason alone.
            visible: row.lines.unpricedLine === row.sourceIndex
                     && !(row.note !== null && row.note.severity === "error")
            Layout.fillWidth: true
            text: "Bu satırın fiyatı okunamıyor; satır fiyatı olmadan gönderilmez. "
                  + "“Düzenle” ile fiyatını girin."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.danger
        }

        Text {
            objectName: "documentLineStock"
            visible: row.present("balance_after")
            Layout.fillWidth: true
            text: "STOK / " + row.lines.display(row.line ? row.line.balance_before : undefined) + " → "
                  + row.lines.display(row.line ? row.line.balance_after : undefined) + " "
                  + (row.present("unit_snapshot") ? String(row.line.unit_snapshot) : "")
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.family: Theme.monoFont
            font.pixelSize: 12
            color: Theme.muted
        }
    }
}
