import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Yarnelit

// The one command menu for a product: edit the card, a receipt, an issue or
// labels, each enabled by the product's state, the write right and the task
// already on screen. It works on its own copy of the product, so a list that
// reloads or reuses the row behind it changes nothing, and it emits the
// chosen command one event-loop turn after it has closed.
Menu {
    id: menu

    property string prefix: "product"
    // The copy of the product the menu acts on.
    property var product: ({})
    property bool canWrite: false
    property bool busy: false
    property string currentTask: ""
    // A stock receipt or issue is held until its outcome is known: no new
    // one can start, and the menu says so under its two entries.
    property bool stockHeld: false
    // The wanted top-left point in the window overlay.
    property real anchorX: 12
    property real anchorY: 12

    signal commandRequested(string command, var product)

    readonly property bool _hasId: _set(product ? product.id : undefined)
    readonly property bool _active: _set(product ? product.is_active : undefined)

    function _set(value) {
        return value !== undefined && value !== null && value !== "" && value !== false && value !== 0
    }
    function _text(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    function _copy(record) {
        return Object.assign({}, record || ({}))
    }
    function _allowed(command, needsActive, needsWrite) {
        return _hasId && (!needsActive || _active) && (!needsWrite || canWrite) && !busy
               && currentTask !== command
    }

    // Opens the menu for a copy of `record`, below the left end of `origin`.
    function present(record, origin) {
        product = _copy(record)
        const overlay = menu.parent
        if (origin && overlay) {
            const point = origin.mapToItem(overlay, 0, origin.height)
            anchorX = point.x
            anchorY = point.y
        }
        open()
    }

    function request(command) {
        const chosen = _copy(product)
        close()
        Qt.callLater(() => menu.commandRequested(command, chosen))
    }

    function dismiss() {
        product = ({})
        close()
    }

    objectName: prefix + "Menu"
    parent: T.Overlay.overlay
    modal: false
    width: Math.min(320, (parent ? parent.width : 344) - 24)
    x: Math.max(12, Math.min(anchorX, (parent ? parent.width : 0) - width - 12))
    y: Math.max(12, Math.min(anchorY, (parent ? parent.height : 0) - height - 12))
    padding: 4
    font.pixelSize: 13
    background: Rectangle {
        color: Theme.paper
        border.color: Theme.line
        border.width: 1
        radius: 8
    }

    // A menu opened again within the same turn keeps its new product.
    onClosed: Qt.callLater(() => {
        if (!menu.opened && !menu.visible)
            menu.product = ({})
    })

    MenuItem {
        objectName: menu.prefix + "MenuHeading"
        enabled: false
        height: 64
        contentItem: Column {
            spacing: 3
            Text {
                objectName: menu.prefix + "MenuSku"
                width: parent.width
                text: menu._text(menu.product.sku)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.monoFont
                font.pixelSize: 10
                color: Theme.muted
            }
            Text {
                objectName: menu.prefix + "MenuName"
                width: parent.width
                text: menu._text(menu.product.name) !== "" ? menu._text(menu.product.name) : "Ürün"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 12
                font.bold: true
                color: Theme.ink
            }
        }
        background: Item {}
    }
    MenuSeparator {}
    ProductMenuEntry {
        objectName: menu.prefix + "Edit"
        text: "Kartı düzenle"
        iconName: "edit"
        enabled: menu._allowed("edit", false, true)
        onTriggered: menu.request("edit")
    }
    ProductMenuEntry {
        objectName: menu.prefix + "Receipt"
        text: "Giriş · satın alma / düzeltme"
        iconName: "stock-in"
        enabled: menu._allowed("receipt", true, true) && !menu.stockHeld
        onTriggered: menu.request("receipt")
    }
    ProductMenuEntry {
        objectName: menu.prefix + "Issue"
        text: "Çıkış · satış / fire"
        iconName: "stock-out"
        enabled: menu._allowed("issue", true, true) && !menu.stockHeld
        onTriggered: menu.request("issue")
    }
    MenuItem {
        objectName: menu.prefix + "StockHeld"
        enabled: false
        visible: menu.stockHeld
        height: visible ? implicitHeight : 0
        contentItem: Text {
            text: "Bekleyen stok işleminin sonucu netleşmeden yeni giriş veya çıkış açılamaz. "
                  + "Stok işlemi ekranında “Aynı işlemi yeniden dene” ile sonucunu öğrenin."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }
        background: Item {}
    }
    MenuSeparator {}
    ProductMenuEntry {
        objectName: menu.prefix + "Labels"
        text: "QR / barkod etiketi"
        iconName: "barcode"
        enabled: menu._allowed("labels", true, false)
        onTriggered: menu.request("labels")
    }
}
