import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the product list as a person sees it: the bulk menu, the row
// command menu, narrow cards and the empty state, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    ProductsPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        fx: backend.fx
        controller: backend.inventory
        session: backend.session
        scanner: backend.scanner
        photos: backend.photos
    }

    property var listed: [
        { "id": "prd-nym-3x25", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²", "unit_id": "unit-mt",
          "category_name": "Kablo", "sale_price_net": "27.9000", "is_active": true, "catalog_pending": false },
        { "id": "prd-katalog-led", "sku": "AYD-LED-18", "name": "LED panel 60x60 <b>18 W</b> & sıva altı",
          "unit_id": "unit-adet", "category_name": "Aydınlatma", "sale_price_net": "0.0000", "is_active": true,
          "catalog_pending": true },
        { "id": "prd-eski-nyaf", "sku": "KBL-NYAF-1", "name": "NYAF kablo 1 mm² (eski seri)", "unit_id": "unit-mt",
          "category_name": null, "sale_price_net": "1234.5", "is_active": false, "catalog_pending": false },
        { "id": "prd-rekor-m20", "sku": "BGL-REK-M20", "name": "Plastik rakor M20 (100'lü)", "unit_id": "unit-kutu",
          "category_name": "Bağlantı", "sale_price_net": "229.0000", "is_active": true, "catalog_pending": false }
    ]

    TestCase {
        name: "ProductsPageScreenshot"
        when: windowShown

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function loaded() {
            tryCompare(backend.inventory, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [{ "id": "unit-mt", "code": "MT", "name": "Metre" },
                                                   { "id": "unit-adet", "code": "ADET", "name": "Adet" },
                                                   { "id": "unit-kutu", "code": "KUTU", "name": "Kutu" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.routeFunction("GET", "/api/v1/products", request => ({
                "json": { "items": scene.listed, "total": scene.listed.length } }))
            backend.route("GET", "/api/v1/stock/balances", { "items": [
                { "product_id": "prd-nym-3x25", "quantity": "1250.500" },
                { "product_id": "prd-rekor-m20", "quantity": "42.000" }] })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.inventory, "ready", true, 15000)
            loaded()
        }

        function cleanup() {
            // The menus exist once they were first opened.
            const bulk = findChild(page, "productBulkMenu")
            if (bulk)
                bulk.close()
            const row = findChild(page, "productRowMenu")
            if (row)
                row.dismiss()
            resizeScene(1280, 820)
        }

        function test_bulkMenu() {
            tryVerify(() => findChild(page, "productRow3") !== null)
            Clicks.at(this, findChild(page, "productBulkActions"))
            tryCompare(findChild(page, "productBulkMenu"), "opened", true)
            save("products-bulk-menu")
        }

        function test_rowMenu() {
            tryVerify(() => findChild(page, "productRow1") !== null)
            // Clicked where the new rows are laid out: the menu opens below the button.
            Clicks.press(this, findChild(page, "productActionsOpen1"))
            tryCompare(findChild(page, "productRowMenu"), "opened", true)
            save("products-row-menu")
        }

        function test_narrowCards() {
            resizeScene(560, 900)
            tryCompare(page, "narrow", true)
            save("products-narrow")
        }

        function test_emptyState() {
            const kept = scene.listed
            scene.listed = []
            backend.inventory.searchProducts("vida M8")
            loaded()
            save("products-empty-search")
            backend.inventory.searchProducts("")
            loaded()
            save("products-empty-inventory")
            scene.listed = kept
            backend.inventory.refresh()
            loaded()
        }
    }
}
