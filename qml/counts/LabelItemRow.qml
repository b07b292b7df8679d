import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One product of the label list: its SKU and name, the copies and "Kaldır".
// Side by side, or stacked in a narrow list.
Rectangle {
    id: row

    required property int index
    required property var modelData
    property bool stacked: false

    signal copiesChosen(int index, int copies)
    signal removeRequested(int index)

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    height: stacked ? 130 : 86
    color: index % 2 === 1 ? Theme.raised : Theme.paper
    border.color: Theme.line
    border.width: 1

    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: row.stacked ? 1 : 2
        rowSpacing: 4
        columnSpacing: 8

        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                width: parent.width
                text: row.text(row.modelData.sku)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.monoFont
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.ink
            }
            Text {
                objectName: "labelItemName"
                width: parent.width
                text: row.text(row.modelData.name)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.ink
            }
        }
        RowLayout {
            spacing: 8
            Text {
                text: "Kopya"
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
            SpinBox {
                objectName: "labelCopies-" + row.index
                from: 1
                to: 100
                value: Number(row.modelData.copies) || 1
                editable: true
                font.family: Theme.bodyFont
                Accessible.name: row.text(row.modelData.name) + " etiket kopya sayısı"
                onValueModified: row.copiesChosen(row.index, value)
            }
            ActionButton {
                objectName: "labelRemove-" + row.index
                text: "Kaldır"
                onClicked: row.removeRequested(row.index)
            }
        }
    }
}
