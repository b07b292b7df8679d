import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The product list over the real inventory controller and a fake server: the
// delayed text search, the exact code search (typed and scanned), the rows in
// both widths, the empty state, the read-only user, the row command menu and
// the end of a session.
Item {
    id: root
    width: 1100
    height: 800

    QmlTestBackend {
        id: backend
    }

    ProductsPage {
        id: page
        width: root.width
        height: root.height
        fx: backend.fx
        controller: backend.inventory
        session: backend.session
        scanner: backend.scanner
        photos: backend.photos
    }

    SignalSpy { id: actions; target: page; signalName: "actionRequested" }
    SignalSpy { id: details; target: page; signalName: "detailRequested" }
    SignalSpy { id: edits; target: page; signalName: "editRequested" }

    TestCase {
        name: "ProductsPage"
        when: windowShown

        readonly property var cable: ({
            "id": "p-1", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5", "unit_id": "u-m",
            "category_id": "c-1", "category_name": "Kablolar", "sale_price_net": "1234.5",
            "is_active": true, "catalog_pending": false, "price_version": 3
        })
        readonly property var relay: ({
            "id": "p-2", "sku": "OTM-SIG-16", "name": "Otomat sigorta 16A", "unit_id": "u-a",
            "category_id": "c-9", "sale_price_net": "abc", "is_active": false, "catalog_pending": true
        })
        readonly property var plug: ({
            "id": "p-3", "sku": "PRZ-TOP", "name": "Topraklı priz", "unit_id": "u-a",
            "category_name": "null", "sale_price_net": "89.9000", "is_active": false
        })

        property var listed: []

        function part(name) { return findChild(page, name) }
        function row(index) { return findChild(part("productList"), "productRow" + index) }
        function rowPart(index, name) { return findChild(row(index), name) }
        function productReads() { return backend.requestsTo("/api/v1/products") }
        function lastProductQuery() {
            const reads = productReads()
            return reads[reads.length - 1].query
        }

        function settle() {
            tryCompare(backend.inventory, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function signIn(role) {
            backend.clearRoutes()
            backend.route("GET", "/api/v1/units", [{ "id": "u-m", "code": "M", "name": "Metre" },
                                                   { "id": "u-a", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [{ "id": "c-1", "name": "Kablolar" }],
                                                                 "total": 1 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez", "is_active": true }], "total": 1 })
            backend.routeFunction("GET", "/api/v1/products",
                                  request => ({ "json": { "items": listed, "total": listed.length } }))
            backend.route("GET", "/api/v1/stock/balances", { "items": [
                { "product_id": "p-1", "quantity": "12.500" }, { "product_id": "p-3", "quantity": "1500.000" }] })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", role === undefined ? "MASTER" : role)
            tryCompare(backend.inventory, "ready", true, 15000)
            settle()
        }

        function init() {
            page.width = root.width
            listed = [cable, relay, plug]
            page.codeText = ""
            signIn()
            tryVerify(() => row(2) !== null)
            backend.clearRequests()
            actions.clear()
            details.clear()
            edits.clear()
        }

        function typeInto(field, text) {
            Clicks.at(this, field)
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const letter of text)
                keyClick(letter)
        }

        function test_typingSendsOneSearchAfterThePause() {
            typeInto(part("productSearch"), "nym ")
            // Nothing goes out while the user types.
            compare(productReads().length, 0)
            tryVerify(() => productReads().length === 1, 15000)
            compare(lastProductQuery().search, "nym ", "the text as typed, not trimmed")
            settle()
            compare(productReads().length, 1)
            compare(backend.inventory.productSearch, "nym ")
            compare(part("productSearch").text, "nym ")
        }

        function test_togglingTwiceSendsOneSearchWithTheFinalState() {
            const box = part("productInactive")
            Clicks.at(this, box)
            Clicks.at(this, box)
            compare(box.checked, false)
            tryVerify(() => productReads().length === 1, 15000)
            settle()
            compare(productReads().length, 1)
            compare(lastProductQuery().is_active, "true")

            Clicks.at(this, box)
            tryVerify(() => productReads().length === 2, 15000)
            settle()
            compare(lastProductQuery().is_active, undefined, "inactive products included")
            compare(backend.inventory.includeInactive, true)
        }

        function test_exactCodeMatch() {
            backend.route("POST", "/api/v1/products/resolve", cable)
            // A toggle still waiting does not change the flag of the match.
            Clicks.at(this, part("productInactive"))
            typeInto(part("productCode"), " 8690000000017 ")
            keyClick(Qt.Key_Return)
            tryVerify(() => backend.requestsTo("/api/v1/products/resolve").length === 1, 15000)
            const resolve = backend.requestsTo("/api/v1/products/resolve")[0]
            compare(resolve.json, { "code": "8690000000017", "include_inactive": false })
            settle()
            compare(part("productSearch").text, "yarnelit:product:p-1")
            compare(backend.inventory.notification, "Tam kod eşleşmesi: KBL-NYM-325")
            compare(backend.inventory.notificationContext, "products")
            // One list read, by the controller, with the key; no search of the page follows.
            compare(productReads().length, 1)
            compare(lastProductQuery().search, "yarnelit:product:p-1")
            compare(part("productSearchDelay").running, false)
            compare(part("productInactive").checked, false)
            compare(part("productCode").text, " 8690000000017 ", "the code field keeps the code")
        }

        function test_blankCodeSendsNothing() {
            typeInto(part("productCode"), "   ")
            compare(part("resolveProductCodeButton").enabled, false)
            keyClick(Qt.Key_Return)
            settle()
            compare(backend.requests().length, 0)
            typeInto(part("productCode"), "A1")
            compare(part("resolveProductCodeButton").enabled, true)
        }

        function test_scannedCodeIsResolvedAtOnce() {
            backend.route("POST", "/api/v1/products/resolve", relay)
            Clicks.at(this, part("productScanButton"))
            const scanner = findChild(page, "productCodeScanner")
            tryCompare(scanner, "opened", true)
            backend.scanner.decoded("OTM-SIG-16")
            tryCompare(scanner, "visible", false)
            compare(part("productCode").text, "OTM-SIG-16")
            tryVerify(() => backend.requestsTo("/api/v1/products/resolve").length === 1, 15000)
            compare(backend.requestsTo("/api/v1/products/resolve")[0].json.code, "OTM-SIG-16")
            settle()
        }

        function test_rows_data() {
            return [
                { tag: "wide", width: 1100, code: ["KBL-NYM-325", "OTM-SIG-16 / KATALOG", "PRZ-TOP / PASİF"],
                  price: ["1.234,50 TL", "Fiyat bekliyor", "89,90 TL"] },
                { tag: "narrow", width: 700, code: ["KBL-NYM-325", "OTM-SIG-16 / KATALOG", "PRZ-TOP / PASİF"],
                  price: ["1.234,50 TL / net", "Fiyat bekliyor", "89,90 TL / net"] },
            ]
        }
        function test_rows(data) {
            page.width = data.width
            tryCompare(page, "narrow", data.width < 820)
            for (let index = 0; index < 3; ++index) {
                compare(rowPart(index, "productRowCode").text, data.code[index])
                compare(rowPart(index, "productSalePrice" + index).text, data.price[index])
            }
            compare(rowPart(0, "productRowBalance").text, "12,500 M")
            compare(rowPart(1, "productRowBalance").text, "0.000".replace(".", ",") + " ADET")
            compare(rowPart(2, "productRowBalance").text, "1500,000 ADET", "not grouped, not trimmed")
            compare(rowPart(0, "productRowCategory").text, "Kablolar")
            // No category name: looked up, not among the categories.
            compare(rowPart(1, "productRowCategory").text, "Kategori tanımsız")
            compare(rowPart(2, "productRowCategory").text, "Kategori tanımsız")
            compare(part("productColumns").visible, !page.narrow)
            compare(row(0).height, page.narrow ? 172 : 68)
            const strip = rowPart(0, "productRowStrip")
            compare(strip.visible, page.narrow)
            if (page.narrow) {
                verify(Qt.colorEqual(strip.color, Theme.ink))
                verify(Qt.colorEqual(rowPart(2, "productRowStrip").color, Theme.line))
            }
        }

        function test_nonDecimalPriceNarrow() {
            listed = [Object.assign({}, cable, { "sale_price_net": "12,5" })]
            backend.inventory.refresh()
            settle()
            compare(rowPart(0, "productSalePrice0").text, "—")
            page.width = 700
            tryCompare(rowPart(0, "productSalePrice0"), "text", "— / net")
        }

        function test_emptyState() {
            const empty = part("productEmpty")
            compare(empty.visible, false)
            compare(String(findChild(empty, "productEmptyPicture").source), "", "a full list loads no picture")
            listed = []
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 }, { "held": true })
            backend.inventory.refresh()
            tryCompare(backend.inventory, "busy", true)
            compare(empty.visible, false, "not while loading")
            // Released only once the server holds it, or it would stay held.
            tryVerify(() => backend.heldCount() === 1, 15000)
            backend.releaseAll()
            settle()
            compare(empty.visible, true)
            compare(findChild(empty, "productEmptyPicture").source,
                    "qrc:/visual/illustrations/light/empty-inventory.svg")
            compare(findChild(empty, "productEmptyPicture").status, Image.Ready)

            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.inventory.searchProducts("yok böyle")
            settle()
            compare(findChild(empty, "productEmptyPicture").source,
                    "qrc:/visual/illustrations/light/no-results.svg")
            compare(findChild(empty, "productEmptyPicture").status, Image.Ready)
        }

        // A code the server has no product for empties the list; the banner
        // says so, and the list adds no sentence of its own beside it.
        function test_noEmptySentenceBesideAFailure() {
            const empty = part("productEmpty")
            backend.routeError("POST", "/api/v1/products/resolve", 404, "Kod bulunamadı.")
            backend.inventory.resolveCode("8690000000999")
            settle()
            compare(part("productList").count, 0)
            compare(backend.inventory.notification, "Kod bulunamadı.")
            compare(empty.visible, false)
        }

        function test_readOnlyUser() {
            signIn("USER")
            tryVerify(() => row(0) !== null)
            compare(part("newProductButton").enabled, false)
            compare(part("productCatalogsOpen").enabled, false)
            compare(part("productBulkActions").enabled, true)
            compare(part("productSearch").enabled, true)
            compare(part("productCode").enabled, true)
            compare(rowPart(0, "productDetailsOpen0").enabled, true)
            compare(rowPart(0, "productActionsOpen0").enabled, true)
            Clicks.at(this, part("productBulkActions"))
            const menu = part("productBulkMenu")
            tryCompare(menu, "opened", true)
            compare(findChild(menu, "productBulkExcel").enabled, false)
            compare(findChild(menu, "productBulkPhotos").enabled, false)
            compare(findChild(menu, "productBulkCount").enabled, false)
            compare(findChild(menu, "productBulkLabels").enabled, true)
            menu.close()
        }

        function test_newProductWaitsForReadyAndSaving() {
            compare(part("newProductButton").enabled, true)
            Clicks.at(this, part("newProductButton"))
            compare(edits.count, 1)
            compare(edits.signalArguments[0][0], {})
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(part("newProductButton").enabled, false)
        }

        function test_rowOpensTheCardWithTheClickedRecord() {
            Clicks.at(this, rowPart(1, "productDetailsOpen1"))
            compare(details.count, 1)
            compare(details.signalArguments[0][0].id, "p-2")
            compare(details.signalArguments[0][0].sku, "OTM-SIG-16")
            Clicks.at(this, rowPart(0, "productRowName"))
            compare(details.signalArguments[1][0].id, "p-1")
        }

        function test_rowMenuActsOnTheClickedProductThroughAReload() {
            Clicks.at(this, rowPart(0, "productActionsOpen0"))
            const menu = findChild(page, "productRowMenu")
            tryCompare(menu, "opened", true)
            // The list reloads with another product in the first row.
            listed = [relay, plug]
            backend.inventory.refresh()
            settle()
            tryCompare(rowPart(0, "productRowCode"), "text", "OTM-SIG-16 / KATALOG")
            Clicks.at(this, findChild(menu, "productRowEdit"))
            tryCompare(actions, "count", 1)
            compare(actions.signalArguments[0][0], "edit")
            compare(actions.signalArguments[0][1].id, "p-1")
        }

        function test_signOutClosesTheDialogsAndTheBulkMenu_data() {
            return [
                { tag: "repricing", entry: "productBulkFx", dialog: "fxPriceDialog" },
                { tag: "photo import", entry: "productBulkPhotos", dialog: "photoImportDialog" },
            ]
        }
        function test_signOutClosesTheDialogsAndTheBulkMenu(data) {
            backend.route("GET", "/api/v1/products", { "items": [cable], "total": 1 })
            backend.inventory.searchProducts("NYM")
            settle()
            Clicks.at(this, part("productBulkActions"))
            const bulk = part("productBulkMenu")
            tryCompare(bulk, "opened", true)
            Clicks.at(this, findChild(bulk, data.entry))
            const dialog = findChild(page, data.dialog)
            tryCompare(dialog, "opened", true)
            compare(dialog.productSearch, "NYM", "the dialog gets the controller's search")
            bulk.open()
            tryCompare(bulk, "opened", true)

            backend.signOut()
            tryCompare(dialog, "visible", false)
            tryCompare(bulk, "visible", false)
        }

        function test_signOutClosesTheMenus() {
            Clicks.at(this, rowPart(0, "productActionsOpen0"))
            const menu = findChild(page, "productRowMenu")
            tryCompare(menu, "opened", true)
            compare(menu.product.id, "p-1")
            backend.signOut()
            tryCompare(menu, "visible", false)
            compare(menu.product, {})
        }

        function test_clearSearchEmptiesFieldAndBoxAndSendsNothing() {
            typeInto(part("productSearch"), "vida")
            Clicks.at(this, part("productInactive"))
            page.clearSearch()
            compare(part("productSearch").text, "")
            compare(part("productInactive").checked, false)
            // The waiting search was dropped with the field.
            compare(part("productSearchDelay").running, false)
            compare(productReads().length, 0)
        }
    }
}
