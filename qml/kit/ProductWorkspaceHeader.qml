import QtQuick
import QtQuick.Layouts
import Yarnelit

// The header of a page that works on one product: the page and task names,
// the product on screen, the ways back to its card or to the product list,
// and "İşlemler ▾" with the product's command menu. It only emits; the host
// page forwards the signals.
ColumnLayout {
    id: header

    property string prefix: "productWorkspace"
    property var product: ({})
    property string heading: "Ürün kartı"
    property string task: ""
    property string taskName: "Ürün kartı"
    // The subtitle while no product is set.
    property string hint: ""
    property bool canWrite: false
    property bool busy: false
    // A stock receipt or issue is held (see ProductActionsMenu).
    property bool stockHeld: false
    readonly property bool hasProduct: _text(product ? product.id : undefined) !== ""

    signal cardRequested(var product)
    signal listRequested()
    signal commandRequested(string command, var product)

    function _text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    readonly property string _sku: _text(product ? product.sku : undefined)
    readonly property string _name: _text(product ? product.name : undefined)

    spacing: 8

    // Another product closes the menu; a fresher record of the same one does not.
    onProductChanged: {
        const menu = actions.item
        if (menu && _text(product ? product.id : undefined) !== _text(menu.product.id))
            menu.dismiss()
    }

    PageHeader {
        Layout.fillWidth: true
        section: "01 / ÜRÜNLER · " + header.taskName
        title: header.heading
        subtitle: !header.hasProduct ? header.hint
                : header._sku + (header.heading === header._name ? "" : " · " + header._name)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        ActionButton {
            objectName: header.prefix + "BackToCard"
            visible: header.hasProduct && header.task !== "card"
            text: "‹ Ürün kartı"
            onClicked: header.cardRequested(header.product)
        }
        ActionButton {
            objectName: header.prefix + "BackToList"
            visible: header.task === "card" || !header.hasProduct
            text: "‹ Ürün listesi"
            onClicked: header.listRequested()
        }
        Text {
            objectName: header.prefix + "ProductLine"
            Layout.fillWidth: true
            visible: header.hasProduct
            text: header._sku + " · " + header._name
                  + (header.product.is_active === false || header.product.is_active === undefined
                     || header.product.is_active === null ? " · PASİF" : "")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }
        Item {
            Layout.fillWidth: true
            visible: !header.hasProduct
        }
        ActionButton {
            id: actionsButton
            objectName: header.prefix + "Actions"
            visible: header.hasProduct
            enabled: !header.busy
            text: "İşlemler ▾"
            onClicked: {
                actions.active = true
                actions.item.present(header.product, actionsButton)
            }
        }
    }

    // Hidden, so that the column leaves no room for it; the menu shows on
    // the window's overlay.
    Loader {
        id: actions
        visible: false
        active: false
        sourceComponent: ProductActionsMenu {
            prefix: header.prefix
            canWrite: header.canWrite
            busy: header.busy
            stockHeld: header.stockHeld
            currentTask: header.task
            onCommandRequested: (command, record) => header.commandRequested(command, record)
        }
    }
}
