import QtQuick
import QtQuick.Controls.Basic

// One plain cell of the supplier worksheet: its value as wrapped plain text
// in the monospaced face, "Belirlenmedi" when there is none. `format` shows a
// present value as "money" (in `currency`), "percent" or "quantity".
Rectangle {
    id: cell

    property var value
    property string format: ""
    property string currency: "TRY"
    readonly property bool missing: value === undefined || value === null || String(value) === ""
    readonly property string shownText: missing ? "Belirlenmedi"
        : format === "money" ? ValueFormat.money(value, currency)
        : format === "percent" ? ValueFormat.percent(value)
        : format === "quantity" ? ValueFormat.quantity(value)
        : String(value)

    implicitHeight: 72
    color: "transparent"
    border.color: Theme.line
    border.width: 1

    Text {
        objectName: "sheetCellText"
        // Cut short, the whole text shows on hover.
        HoverHandler { id: textHover }
        PlainToolTip {
            shown: textHover.hovered && parent.truncated
            text: parent.text
        }
        anchors.fill: parent
        anchors.margins: 10
        text: cell.shownText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.monoFont
        font.pixelSize: 12
        color: Theme.ink
    }
}
