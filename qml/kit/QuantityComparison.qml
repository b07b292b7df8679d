import QtQuick

// One line of a stock count: the quantity the ledger held when the count was
// opened, the counted quantity and the difference, and in the review of the
// differences also the current stock and the server's note on the line. The
// card shows the record as the server sent it and never computes a quantity;
// it has no state of its own, so a recycled card follows its new record.
Rectangle {
    id: card

    // The count line record to show.
    property var record: ({})
    // The record comes from the difference review.
    property bool review: false

    readonly property bool counted: card._has("counted_quantity")
    readonly property bool stale: !!card.record && card.record.stale === true
    readonly property string stateText: stale ? "Yeniden sayılmalı"
                                              : (counted ? "Sayım girildi" : "Henüz sayılmadı")

    readonly property real _gridWidth: Math.max(0, width - 16)
    readonly property int _columns: _gridWidth < 600 ? 2 : (review ? 4 : 3)
    readonly property var _cells: {
        const cells = [
            { caption: "SAYIM AÇILIŞINDA", value: card._value("expected_quantity") },
            { caption: "SAYILAN", value: counted ? card._value("counted_quantity") : "Sayılmadı" },
            { caption: "SAYIM FARKI", value: card._value("difference") }
        ]
        if (review)
            cells.push({ caption: "GÜNCEL STOK", value: card._value("current_quantity") })
        return cells
    }

    function _has(key) {
        return !!record && record[key] !== undefined && record[key] !== null
    }
    function _text(key) {
        return _has(key) ? ValueFormat.text(record[key], "") : ""
    }
    // Quantities come as text; anything else (a number, a record) is missing.
    function _value(key) {
        const value = _has(key) ? record[key] : undefined
        return typeof value === "string" ? value : ValueFormat.missing
    }

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 28
    color: Theme.paper
    border.width: 1
    border.color: stale ? Theme.warning : Theme.line
    radius: 6

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 8
        spacing: 6

        Text {
            objectName: "countLineTitle"
            width: parent.width
            text: card._text("name_snapshot") || card._text("sku_snapshot") || "Sayım satırı"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            font.bold: true
            color: Theme.ink
        }
        Text {
            objectName: "countLineState"
            width: parent.width
            text: card._text("sku_snapshot") + " · " + card.stateText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: card.stale ? Theme.warning : Theme.muted
        }
        Grid {
            id: grid
            objectName: "countLineCells"
            width: parent.width
            columns: card._columns
            columnSpacing: 8
            rowSpacing: 6

            Repeater {
                model: card._cells
                delegate: Column {
                    required property var modelData
                    width: (grid.width - grid.columnSpacing * (grid.columns - 1)) / grid.columns
                    spacing: 4

                    Text {
                        objectName: "countQuantityCaption"
                        width: parent.width
                        text: modelData.caption
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 10
                        color: Theme.muted
                    }
                    Text {
                        objectName: "countQuantityValue"
                        width: parent.width
                        text: modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        font.family: Theme.monoFont
                        font.pixelSize: 15
                        color: Theme.ink
                    }
                    Text {
                        objectName: "countQuantityUnit"
                        width: parent.width
                        text: card._text("unit_code") || "Temel birim"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        color: Theme.muted
                    }
                }
            }
        }
        Text {
            objectName: "countLineProblem"
            width: parent.width
            visible: card.review && card._text("problem") !== ""
            text: card._text("problem")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.warning
        }
    }
}
