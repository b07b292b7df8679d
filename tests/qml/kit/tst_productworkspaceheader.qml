import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The product command menu and the product task header in a small host: the
// entries each state enables, the copy the menu works on, where it opens,
// and what the header shows with and without a product.
Item {
    id: root
    width: 900
    height: 600

    property var commands: []
    property var rows: [({ "id": "p-1", "sku": "SKU-1", "name": "Birinci", "is_active": true }),
                        ({ "id": "p-2", "sku": "SKU-2", "name": "İkinci", "is_active": true })]

    ProductActionsMenu {
        id: menu
        prefix: "productRow"
        onCommandRequested: (command, product) => root.commands = root.commands.concat([{
            "command": command, "product": product, "menuOpen": menu.opened }])
    }

    // Stands in for a list row's "⋮" button, bound to the list's record.
    Rectangle {
        id: rowButton
        property var record: root.rows[0]
        x: 20
        y: 20
        width: 40
        height: 30
    }

    ProductWorkspaceHeader {
        id: header
        width: root.width
        y: 100
        prefix: "productStock"
        hint: "İşlemin amacını seçin."
        canWrite: true
        onCommandRequested: (command, product) => root.commands = root.commands.concat([{
            "command": command, "product": product }])
    }

    TestCase {
        name: "ProductWorkspaceHeader"
        when: windowShown

        function entry(name) { return findChild(menu, "productRow" + name) }
        function entries() {
            return ["Edit", "Receipt", "Issue", "Labels"].map(name => entry(name).enabled)
        }

        function init() {
            root.commands = []
            menu.canWrite = true
            menu.busy = false
            menu.stockHeld = false
            menu.currentTask = ""
            header.product = ({})
            header.task = ""
            header.busy = false
            header.heading = "Stok işlemi başlat"
        }
        function cleanup() {
            menu.dismiss()
            tryCompare(menu, "visible", false)
            const headerMenu = findChild(header, "productStockMenu")
            if (headerMenu)
                headerMenu.dismiss()
            root.rows = [({ "id": "p-1", "sku": "SKU-1", "name": "Birinci", "is_active": true }),
                         ({ "id": "p-2", "sku": "SKU-2", "name": "İkinci", "is_active": true })]
        }

        function test_entriesFollowStateRightAndTask_data() {
            const active = { "id": "p-1", "name": "Kablo", "is_active": true }
            const inactive = { "id": "p-1", "name": "Kablo", "is_active": false }
            return [
                { tag: "writer, active product", product: active, canWrite: true, task: "",
                  enabled: [true, true, true, true] },
                { tag: "no write right: labels only", product: active, canWrite: false, task: "",
                  enabled: [false, false, false, true] },
                { tag: "no write right, inactive: nothing", product: inactive, canWrite: false, task: "",
                  enabled: [false, false, false, false] },
                { tag: "inactive: edit only", product: inactive, canWrite: true, task: "",
                  enabled: [true, false, false, false] },
                { tag: "missing state counts as inactive", product: { "id": "p-1" }, canWrite: true, task: "",
                  enabled: [true, false, false, false] },
                { tag: "busy: nothing", product: active, canWrite: true, task: "", busy: true,
                  enabled: [false, false, false, false] },
                { tag: "no id: nothing", product: { "is_active": true }, canWrite: true, task: "",
                  enabled: [false, false, false, false] },
                { tag: "editing", product: active, canWrite: true, task: "edit",
                  enabled: [false, true, true, true] },
                { tag: "during a receipt", product: active, canWrite: true, task: "receipt",
                  enabled: [true, false, true, true] },
                { tag: "labels", product: active, canWrite: true, task: "labels",
                  enabled: [true, true, true, false] },
                { tag: "saved disables nothing", product: active, canWrite: true, task: "saved",
                  enabled: [true, true, true, true] },
                { tag: "a stock movement held: no receipt or issue", product: active, canWrite: true, task: "",
                  stockHeld: true, enabled: [true, false, false, true] }
            ]
        }
        function test_entriesFollowStateRightAndTask(data) {
            menu.canWrite = data.canWrite
            menu.busy = data.busy === true
            menu.stockHeld = data.stockHeld === true
            menu.currentTask = data.task
            menu.present(data.product, rowButton)
            tryCompare(menu, "opened", true)
            compare(entries(), data.enabled)
            // Why the two stock entries wait is said in the menu, and only then.
            const why = entry("StockHeld")
            compare(why.visible, data.stockHeld === true)
            compare(why.height > 0, data.stockHeld === true)
        }

        function test_headingEntry() {
            menu.present({ "id": "p-1", "is_active": true }, rowButton)
            tryCompare(menu, "opened", true)
            compare(findChild(menu, "productRowMenuName").text, "Ürün")
            compare(findChild(menu, "productRowMenuSku").text, "")
            menu.dismiss()
            menu.present({ "id": "p-1", "sku": "A&B-1", "name": "Vida & somun" }, rowButton)
            compare(findChild(menu, "productRowMenuName").text, "Vida & somun")
            compare(findChild(menu, "productRowMenuSku").text, "A&B-1")
        }

        // The list reloads and the row item shows another product while the
        // menu is open: the command still carries the clicked product, and it
        // arrives after the menu has closed.
        function test_commandCarriesTheCopyAfterClosing() {
            menu.present(rowButton.record, rowButton)
            tryCompare(menu, "opened", true)
            root.rows = [({ "id": "p-9", "name": "Başka", "is_active": true })]
            rowButton.record = root.rows[0]
            Clicks.at(this, entry("Edit"))
            compare(root.commands.length, 0)
            tryVerify(() => root.commands.length === 1)
            compare(root.commands[0].command, "edit")
            compare(root.commands[0].product.id, "p-1")
            compare(root.commands[0].menuOpen, false)
            // The menu lets its product go once it has closed.
            tryVerify(() => menu.product.id === undefined)
        }

        function test_staysInsideTheWindow_data() {
            return [
                { tag: "near the bottom right corner", x: 880, y: 590, corner: "far" },
                { tag: "beyond the top left corner", x: -50, y: -50, corner: "near" }
            ]
        }
        function test_staysInsideTheWindow(data) {
            rowButton.x = data.x
            rowButton.y = data.y
            menu.present(rows[0], rowButton)
            tryCompare(menu, "opened", true)
            const overlay = menu.parent
            if (data.corner === "far") {
                fuzzyCompare(menu.x, overlay.width - menu.width - 12, 0.5)
                fuzzyCompare(menu.y, overlay.height - menu.height - 12, 0.5)
            } else {
                compare(menu.x, 12)
                compare(menu.y, 12)
            }
            rowButton.x = 20
            rowButton.y = 20
        }

        // Opened from a button, the menu starts below its left end.
        function test_opensBelowTheButton() {
            menu.present(rows[0], rowButton)
            tryCompare(menu, "opened", true)
            compare(menu.x, 20)
            compare(menu.y, 50)
        }

        function test_headerWithoutProduct() {
            compare(header.hasProduct, false)
            compare(findChild(header, "productStockBackToList").visible, true)
            compare(findChild(header, "productStockBackToCard").visible, false)
            compare(findChild(header, "productStockActions").visible, false)
            compare(findChild(header, "pageHeader").subtitle, "İşlemin amacını seçin.")
        }

        function test_headerProductLineAndSubtitle_data() {
            return [
                { tag: "missing state reads inactive", product: { "id": "p-1", "sku": "S-1", "name": "Kablo" },
                  heading: "Stok işlemi başlat", line: "S-1 · Kablo · PASİF", subtitle: "S-1 · Kablo" },
                { tag: "active, heading is the name", product: { "id": "p-1", "sku": "S-1", "name": "Kablo", "is_active": true },
                  heading: "Kablo", line: "S-1 · Kablo", subtitle: "S-1" }
            ]
        }
        function test_headerProductLineAndSubtitle(data) {
            header.product = data.product
            header.heading = data.heading
            compare(findChild(header, "productStockProductLine").text, data.line)
            compare(findChild(header, "pageHeader").subtitle, data.subtitle)
            compare(findChild(header, "productStockBackToCard").visible, true)
            compare(findChild(header, "productStockBackToList").visible, false)
            header.task = "card"
            compare(findChild(header, "productStockBackToCard").visible, false)
            compare(findChild(header, "productStockBackToList").visible, true)
        }

        function test_headerButtons() {
            const product = { "id": "p-1", "sku": "S-1", "name": "Kablo", "is_active": true }
            header.product = product
            header.task = "receipt"
            const spy = createTemporaryObject(signalSpy, header, { target: header, signalName: "cardRequested" })
            Clicks.at(this, findChild(header, "productStockBackToCard"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0].id, "p-1")
            header.busy = true
            compare(findChild(header, "productStockActions").enabled, false)
            header.busy = false
            Clicks.at(this, findChild(header, "productStockActions"))
            const headerMenu = findChild(header, "productStockMenu")
            tryCompare(headerMenu, "opened", true)
            compare(findChild(headerMenu, "productStockReceipt").enabled, false)
            compare(findChild(headerMenu, "productStockIssue").enabled, true)
            Clicks.at(this, findChild(headerMenu, "productStockIssue"))
            tryVerify(() => root.commands.length === 1)
            compare(root.commands[0].command, "issue")
            compare(root.commands[0].product.id, "p-1")
        }

        function test_anotherProductClosesTheHeadersMenu() {
            header.product = { "id": "p-1", "name": "Kablo", "is_active": true }
            Clicks.at(this, findChild(header, "productStockActions"))
            const headerMenu = findChild(header, "productStockMenu")
            tryCompare(headerMenu, "opened", true)
            header.product = { "id": "p-1", "name": "Kablo (yeni)", "is_active": true }
            compare(headerMenu.opened, true)
            header.product = { "id": "p-2", "name": "Conta", "is_active": true }
            tryCompare(headerMenu, "visible", false)
            compare(headerMenu.product, {})
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
