import QtQuick

// One fact of a fact list (a map with `label`, `value`, and optionally
// `format` and `mono`): its caption above its value, shown as plain text.
// The value is written as DateFormat.factValue gives it, "—" when missing.
Column {
    id: row

    property var fact: ({})
    property string labelObjectName: "factLabel"
    property string valueObjectName: "factValue"
    property int valueWrapMode: Text.Wrap
    // A thin rule under the value, closing the fact in a list.
    property bool ruled: false

    spacing: 4

    Text {
        objectName: row.labelObjectName
        width: parent.width
        text: row.fact && row.fact.label !== undefined && row.fact.label !== null ? String(row.fact.label) : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }
    Text {
        objectName: row.valueObjectName
        width: parent.width
        text: DateFormat.factValue(row.fact)
        textFormat: Text.PlainText
        wrapMode: row.valueWrapMode
        font.family: row.fact && row.fact.mono === true ? Theme.monoFont : Theme.bodyFont
        font.pixelSize: 14
        color: Theme.ink
    }
    Rectangle {
        visible: row.ruled
        width: parent.width
        height: 1
        color: Theme.line
    }
}
