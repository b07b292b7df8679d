import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// One product of the product list: stock code with its state, name and
// category, balance, net sale price and the two row buttons. Wide, one line
// of five cells on alternating backgrounds; narrow, a card of four lines with
// a strip along its left edge that tells an active product from an inactive one.
Rectangle {
    id: row

    required property int index
    required property var sku
    required property var productName
    required property var quantity
    required property var unitCode
    required property var salePrice
    required property var categoryName
    required property var active
    required property var catalogPending
    property bool narrow: false
    property bool busy: false

    signal detailRequested(int index)
    signal actionsRequested(int index, Item origin)

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    readonly property bool pending: catalogPending === true
    readonly property bool isActive: active === true
    readonly property string codeLine: text(sku) + (pending ? " / KATALOG" : !isActive ? " / PASİF" : "")
    readonly property string categoryLine: text(categoryName) === "" || text(categoryName) === "null"
                                           ? "Kategori tanımsız" : text(categoryName)
    // The balance as the server wrote it, its decimal point shown as a comma.
    readonly property string balanceLine: text(quantity).replace(".", ",") + " " + text(unitCode)
    readonly property string priceLine: pending ? "Fiyat bekliyor"
        : ValueFormat.money(typeof salePrice === "string" ? salePrice : text(salePrice))
          + (narrow ? " / net" : "")

    objectName: "productRow" + index
    implicitHeight: narrow ? 172 : 68
    color: narrow || index % 2 === 0 ? Theme.panel : Theme.background
    border.width: narrow ? 1 : 0
    border.color: Theme.line

    Rectangle {
        objectName: "productRowStrip"
        visible: row.narrow
        width: 3
        height: parent.height
        color: row.isActive ? Theme.ink : Theme.line
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.line
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: row.narrow ? 2 : 5
        columnSpacing: 8
        rowSpacing: 6

        Text {
            objectName: "productRowCode"
            Layout.row: 0
            Layout.column: 0
            Layout.fillWidth: row.narrow
            Layout.preferredWidth: row.narrow ? -1 : 145
            Layout.minimumWidth: 0
            text: row.codeLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.monoFont
            font.pixelSize: 10
            color: Theme.muted
        }

        Column {
            Layout.row: row.narrow ? 1 : 0
            Layout.column: row.narrow ? 0 : 1
            Layout.columnSpan: row.narrow ? 2 : 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 5

            Text {
                objectName: "productRowName"
                // Cut short, the whole text shows on hover.
                PlainToolTip {
                    shown: nameArea.containsMouse && parent.truncated
                    text: parent.text
                }
                width: parent.width
                text: row.text(row.productName)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.ink

                MouseArea {
                    id: nameArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.detailRequested(row.index)
                }
            }
            Text {
                objectName: "productRowCategory"
                // Cut short, the whole text shows on hover.
                HoverHandler { id: categoryHover }
                PlainToolTip {
                    shown: categoryHover.hovered && parent.truncated
                    text: parent.text
                }
                width: parent.width
                text: row.categoryLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
        }

        Text {
            objectName: "productRowBalance"
            Layout.row: 0
            Layout.column: row.narrow ? 1 : 2
            Layout.preferredWidth: row.narrow ? -1 : 116
            Layout.maximumWidth: row.narrow ? Number.POSITIVE_INFINITY : 116
            Layout.fillHeight: !row.narrow
            Layout.alignment: row.narrow ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignLeft | Qt.AlignVCenter
            text: row.balanceLine
            textFormat: Text.PlainText
            horizontalAlignment: row.narrow ? Text.AlignRight : Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            // A long balance stays whole inside its column: the unit moves to
            // a second line, and a still longer figure is drawn smaller.
            wrapMode: row.narrow ? Text.NoWrap : Text.WordWrap
            fontSizeMode: row.narrow ? Text.FixedSize : Text.Fit
            minimumPixelSize: 8
            font.family: Theme.monoFont
            font.pixelSize: row.narrow ? 17 : 15
            font.weight: Font.DemiBold
            color: Theme.ink
        }

        Text {
            objectName: "productSalePrice" + row.index
            Layout.row: row.narrow ? 2 : 0
            Layout.column: row.narrow ? 0 : 3
            Layout.preferredWidth: row.narrow ? -1 : 116
            text: row.priceLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.monoFont
            font.pixelSize: 11
            color: Theme.muted
        }

        RowLayout {
            Layout.row: row.narrow ? 3 : 0
            Layout.column: row.narrow ? 0 : 4
            Layout.columnSpan: row.narrow ? 2 : 1
            Layout.fillWidth: row.narrow
            Layout.preferredWidth: row.narrow ? -1 : 182
            spacing: 6

            ActionButton {
                objectName: "productDetailsOpen" + row.index
                Layout.fillWidth: true
                implicitWidth: 132
                text: "Ürün kartı"
                primary: true
                enabled: !row.busy
                onClicked: row.detailRequested(row.index)
            }
            ActionButton {
                id: actionsButton
                objectName: "productActionsOpen" + row.index
                Layout.preferredWidth: 44
                text: "⋮"
                enabled: !row.busy
                Accessible.name: "Ürün işlemleri: " + row.text(row.productName)
                onClicked: row.actionsRequested(row.index, actionsButton)

                // Made while the pointer is over the button: a list has many rows.
                Loader {
                    active: actionsButton.hovered
                    sourceComponent: ToolTip {
                        parent: actionsButton
                        visible: true
                        delay: 500
                        contentItem: Text {
                            text: "Ürün işlemleri: " + row.text(row.productName)
                            textFormat: Text.PlainText
                            font.family: Theme.bodyFont
                            font.pixelSize: 12
                            color: Theme.accentText
                        }
                        background: Rectangle {
                            radius: 4
                            color: Theme.ink
                        }
                    }
                }
            }
        }
    }
}
