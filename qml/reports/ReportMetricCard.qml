import QtQuick

// One figure of a report's summary: its label, its value as the server wrote
// it and the hint that says what it covers, each cut at the right edge.
Rectangle {
    id: card

    property var label
    property var value
    property var hint

    function textOf(part) {
        return ValueFormat.text(part, "")
    }

    implicitHeight: 90
    implicitWidth: 160
    radius: 8
    color: Theme.panel
    border.color: Theme.line

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        Text {
            objectName: "reportMetricLabel"
            width: parent.width
            text: card.textOf(card.label)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }
        Text {
            objectName: "reportMetricValue"
            width: parent.width
            text: ValueFormat.text(card.value)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.monoFont
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.ink
        }
        Text {
            objectName: "reportMetricHint"
            width: parent.width
            text: card.textOf(card.hint)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.bodyFont
            font.pixelSize: 10
            color: Theme.muted
        }
    }
}
