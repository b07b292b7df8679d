import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One stock movement in the history list: type and stock code with the
// button that opens its slip, the product and the signed quantity, time and
// user with the balance after it, and the packaging used. An outgoing row
// (its quantity begins with "-") is drawn in the danger colour, any other in
// the positive one. On a narrow list the balance takes a line of its own.
Rectangle {
    id: row

    required property int index
    required property var typeLabel
    required property var productSku
    required property var productName
    required property var quantityDelta
    required property var unitCode
    required property var timeLabel
    required property var actorName
    required property var balanceAfter
    required property var packagingLabel
    // The width of the whole list, which bounds the quantity.
    property real listWidth: width
    property bool narrow: false

    signal openRequested(int index)

    readonly property bool outgoing: text(quantityDelta).startsWith("-")
    readonly property color tone: outgoing ? Theme.danger : Theme.positive
    readonly property string unit: text(unitCode)
    readonly property string balance: balanceAfter === undefined || balanceAfter === null
                                      || balanceAfter === "" ? DateFormat.missing : withComma(balanceAfter)
    readonly property string packaging: text(packagingLabel)

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    // Upper case by the Turkish rule, whatever the machine's language: i → İ.
    function upper(value) {
        return text(value).replace(/i/g, "İ").toUpperCase()
    }
    // The server's decimal with its first point shown as a comma.
    function withComma(value) {
        return text(value).replace(".", ",")
    }

    implicitHeight: Math.max(narrow ? 154 : 114, lines.implicitHeight + 28)
    color: narrow || index % 2 === 0 ? Theme.panel : "transparent"

    Rectangle {
        objectName: "historyRowBar"
        width: 3
        height: parent.height
        color: row.tone
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.line
    }

    ColumnLayout {
        id: lines
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 8
        spacing: 9

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "historyRowType"
                text: row.upper(row.typeLabel)
                textFormat: Text.PlainText
                font.family: Theme.monoFont
                font.pixelSize: 10
                font.letterSpacing: 1
                color: row.tone
            }
            Text {
                objectName: "historyRowSku"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: row.text(row.productSku)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.monoFont
                font.pixelSize: 10
                color: Theme.muted
            }
            ToolButton {
                id: openButton
                objectName: "historyDetails" + row.index
                Layout.preferredHeight: 44
                text: "Fişi aç"
                font.family: Theme.bodyFont
                font.pixelSize: 12
                font.weight: Font.DemiBold
                Accessible.name: "Stok fişini aç · " + row.text(row.productName)
                contentItem: Text {
                    text: openButton.text
                    textFormat: Text.PlainText
                    font: openButton.font
                    color: Theme.accent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: openButton.down ? Theme.selection
                         : openButton.hovered ? Theme.raised : "transparent"
                    border.width: openButton.visualFocus ? 2 : 1
                    border.color: openButton.visualFocus ? Theme.focus : Theme.line
                }
                onClicked: row.openRequested(row.index)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "historyRowName"
                // Cut short, the whole text shows on hover.
                HoverHandler { id: nameHover }
                PlainToolTip {
                    shown: nameHover.hovered && parent.truncated
                    text: parent.text
                }
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignTop
                text: row.text(row.productName)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.ink
            }
            Text {
                objectName: "historyRowQuantity"
                Layout.maximumWidth: row.listWidth * 0.6
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                text: (row.outgoing ? "" : "+") + row.withComma(row.quantityDelta) + " " + row.unit
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                horizontalAlignment: Text.AlignRight
                font.family: Theme.monoFont
                font.pixelSize: row.narrow ? 13 : 17
                font.weight: Font.DemiBold
                color: row.tone
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "historyRowWhen"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: row.text(row.timeLabel) + " / " + row.text(row.actorName)
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.monoFont
                font.pixelSize: 10
                color: Theme.muted
            }
            Text {
                objectName: "historyRowBalance"
                visible: !row.narrow
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                text: "BAKİYE  " + row.balance + " " + row.unit
                textFormat: Text.PlainText
                font.family: Theme.monoFont
                font.pixelSize: 11
                color: Theme.ink
            }
        }

        Text {
            objectName: "historyRowNextBalance"
            visible: row.narrow
            Layout.fillWidth: true
            text: "SONRAKİ BAKİYE  " + row.balance + " " + row.unit
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.family: Theme.monoFont
            font.pixelSize: 11
            color: Theme.ink
        }

        Text {
            objectName: "historyRowPackaging"
            visible: row.packaging !== ""
            Layout.fillWidth: true
            text: row.packaging
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.monoFont
            font.pixelSize: 10
            color: Theme.muted
        }
    }
}
