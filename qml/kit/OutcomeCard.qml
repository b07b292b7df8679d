import QtQuick
import QtQuick.Layouts
import "WholeValues.js" as WholeValues

// One record, server preview or write outcome: heading, optional headline
// amount, facts, total rows and a closing note. The card shows what it is
// given as plain text and never converts, rounds or judges a value; only
// dates in facts get their display form.
//
// A fact is a map with `label`, `value`, and optionally `format` ("date",
// "datetime", "month", "period"), `mono` and `optional` (left out while its
// value is undefined, null or empty). A total row is a map with `label` and
// `value`.
Rectangle {
    id: card

    property string title: ""
    property string subtitle: ""
    property string badge: ""
    property string severity: "info"
    property string iconName: "inventory"
    property var facts: []
    property var totals: []
    property string amount: ""
    property string amountLabel: "GENEL TOPLAM"
    property string currency: "TRY"
    property string nextStep: ""
    property string nextStepTitle: "BİLGİ"

    readonly property var visibleFacts: {
        const shown = []
        const list = card.facts || []
        for (let i = 0; i < list.length; ++i) {
            const fact = list[i]
            if (fact && fact.optional === true
                    && (fact.value === undefined || fact.value === null || fact.value === ""))
                continue
            shown.push(fact)
        }
        return shown
    }
    readonly property color tone: severity === "error" ? Theme.danger
                                : severity === "warning" || severity === "pending" ? Theme.warning
                                : severity === "success" ? Theme.positive
                                : Theme.accent

    readonly property int _factColumns: factGrid.width >= 640 ? 2 : 1
    readonly property real _factWidth: _factColumns === 2 ? (factGrid.width - 8) / 2 : factGrid.width

    function _text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    implicitWidth: 420
    implicitHeight: content.implicitHeight + 16
    Layout.minimumWidth: 0

    color: Theme.paper
    border.width: 1
    border.color: Theme.line

    Rectangle {
        objectName: "outcomeStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 3
        color: card.tone
    }

    Column {
        id: content
        x: 8
        y: 8
        width: Math.max(0, card.width - 16)
        spacing: 8

        // A card with nothing to head it (a bare question) shows no heading.
        Row {
            id: headingRow
            width: parent.width
            visible: card.title !== "" || card.subtitle !== "" || card.badge !== ""
            spacing: 6

            Rectangle {
                objectName: "outcomeIconTile"
                width: 40
                height: 40
                color: Theme.raised
                AssetIcon {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: card.iconName
                }
            }

            Column {
                width: Math.max(0, headingRow.width - 40 - headingRow.spacing)
                spacing: 5

                Text {
                    objectName: "outcomeBadge"
                    width: parent.width
                    visible: card.badge !== ""
                    text: card.badge
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 11
                    font.bold: true
                    color: card.tone
                }
                Text {
                    objectName: "outcomeTitle"
                    width: parent.width
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 19
                    font.bold: true
                    color: Theme.ink
                }
                Text {
                    objectName: "outcomeSubtitle"
                    width: parent.width
                    visible: card.subtitle !== ""
                    text: card.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 14
                    color: Theme.muted
                }
            }
        }

        Column {
            objectName: "outcomeAmountBlock"
            width: parent.width
            visible: card.amount !== ""
            spacing: 6

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.strongLine
            }
            Text {
                objectName: "outcomeAmountLabel"
                width: parent.width
                text: card.amountLabel
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
            // The amount in its size, to measure it.
            FontMetrics {
                id: amountMetrics
                font: Qt.font({ "family": Theme.monoFont, "pixelSize": card.width < 420 ? 25 : 32,
                                "bold": true })
            }
            // A figure is never broken across lines: one wider than the card
            // is set smaller, down to the size of a heading, and moves whole
            // to the next line beside a word.
            Text {
                objectName: "outcomeAmount"
                // Measured again when the size changes.
                readonly property real widest: amountMetrics.font.pixelSize > 0
                                               ? WholeValues.widest(amountMetrics, [card.amount]) : 0
                width: parent.width
                text: card.amount
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.monoFont
                font.pixelSize: widest > width && width > 0
                                ? Math.max(16, Math.floor(amountMetrics.font.pixelSize * width / widest))
                                : amountMetrics.font.pixelSize
                font.bold: true
                color: Theme.ink
            }
            Text {
                objectName: "outcomeCurrency"
                width: parent.width
                visible: card.currency !== ""
                text: card.currency
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.monoFont
                font.pixelSize: 12
                color: Theme.muted
            }
        }

        Grid {
            id: factGrid
            objectName: "outcomeFacts"
            width: parent.width
            visible: card.visibleFacts.length > 0
            columns: card._factColumns
            columnSpacing: 8
            rowSpacing: 6

            Repeater {
                model: card.visibleFacts
                delegate: FactRow {
                    required property var modelData
                    width: card._factWidth
                    fact: modelData
                    labelObjectName: "outcomeFactLabel"
                    valueObjectName: "outcomeFactValue"
                    ruled: true
                }
            }
        }

        Column {
            objectName: "outcomeTotals"
            width: parent.width
            visible: card.totals && card.totals.length > 0
            spacing: 8

            Repeater {
                model: card.totals
                delegate: Item {
                    id: totalRow
                    required property var modelData
                    width: parent.width
                    height: Math.max(totalLabel.height, totalValue.height)

                    Text {
                        id: totalLabel
                        objectName: "outcomeTotalLabel"
                        width: Math.max(0, totalRow.width - totalValue.width - 8)
                        text: card._text(totalRow.modelData ? totalRow.modelData.label : undefined)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 14
                        color: Theme.muted
                    }
                    Text {
                        id: totalValue
                        objectName: "outcomeTotalValue"
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, content.width * 0.62)
                        text: {
                            const value = totalRow.modelData ? totalRow.modelData.value : undefined
                            return value === undefined || value === null ? ValueFormat.missing : String(value)
                        }
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        horizontalAlignment: Text.AlignRight
                        font.family: Theme.monoFont
                        font.pixelSize: 14
                        color: Theme.ink
                    }
                }
            }
        }

        Column {
            objectName: "outcomeNote"
            width: parent.width
            visible: card.nextStep !== ""
            spacing: 8

            // The rule parts the note from what stands above it.
            Rectangle {
                width: parent.width
                height: 1
                visible: headingRow.visible || card.amount !== "" || card.visibleFacts.length > 0
                         || (card.totals && card.totals.length > 0)
                color: Theme.line
            }
            Text {
                objectName: "outcomeNoteTitle"
                width: parent.width
                visible: card.nextStepTitle !== ""
                text: card.nextStepTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 10
                font.bold: true
                color: card.tone
            }
            Text {
                objectName: "outcomeNoteText"
                width: parent.width
                text: card.nextStep
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.ink
            }
        }
    }
}
