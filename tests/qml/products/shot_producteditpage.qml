import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the product editor as a person sees it: a saved cable with its
// packagings in a window below 700 px, a failed check, and the saved card,
// saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 900
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    ProductEditPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        catalogs: backend.catalogs
        fx: backend.fx
        lookup: backend.lookup
        controller: backend.inventory
        packaging: backend.packaging
        session: backend.session
        opener: backend.opener
    }

    readonly property var cable: ({
        "id": "prd-nym-3x25", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²", "barcode": "8691234500019",
        "unit_id": "unit-mt", "category_id": "cat-kablo", "category_name": "Kablo",
        "purchase_price_net": "18.4000", "sale_price_net": "27.9000", "cash_sale_price_net": "26.5000",
        "purchase_tax_rate_id": "tax-20", "sale_tax_rate_id": "tax-20", "min_stock": "500.000",
        "brand": "Öznur", "model": "NYM 3x2,5", "description": "Bakır iletkenli, PVC yalıtımlı tesisat kablosu.",
        "is_active": true, "price_version": 4
    })

    TestCase {
        name: "ProductEditPageScreenshot"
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

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [{ "id": "unit-mt", "code": "MT", "name": "Metre" },
                                                   { "id": "unit-adet", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "tax-20", "name": "KDV %20", "rate_percent": "20.0000", "is_active": true }])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/products/prd-nym-3x25/packagings", [
                { "id": "pkg-1", "code": "TOP100", "unit_id": "unit-top", "unit_code": "TOP", "base_quantity": "100.000",
                  "base_unit_code": "MT", "is_active": true },
                { "id": "pkg-2", "code": "TOP50", "unit_id": "unit-top", "unit_code": "TOP", "base_quantity": "50.000",
                  "base_unit_code": "MT", "is_active": false }])
            backend.routeFunction("PATCH", "/api/v1/products/prd-nym-3x25",
                                  request => ({ "json": Object.assign({}, scene.cable, request.json) }))
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.inventory, "ready", true, 15000)
            tryCompare(backend.inventory, "busy", false, 15000)
        }

        function test_narrowWithPackagings() {
            resizeScene(640, 1400)
            page.loadProduct(scene.cable)
            tryVerify(() => !backend.packaging.busy && backend.repliesAwaited() === 0, 15000)
            const scroll = findChild(page, "productEditorScroll")
            scroll.contentItem.contentY = scroll.contentItem.contentHeight - scroll.contentItem.height
            save("product-editor-packagings-narrow")
        }

        // A new card lays its cells out for the width it has, from its
        // first showing on: two even columns when wide, one when narrow,
        // never the columns of an earlier width.
        function test_cardColumns_data() {
            return [
                { tag: "wide", size: [1280, 900], columns: 2 },
                { tag: "narrow", size: [420, 800], columns: 1 }
            ]
        }
        function test_cardColumns(data) {
            resizeScene(data.size[0], data.size[1])
            page.loadProduct({})
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
            const grid = findChild(page, "productEditorGrid")
            tryCompare(grid, "columns", data.columns)
            const sku = findChild(page, "editSku").parent
            const name = findChild(page, "editName").parent
            const share = (grid.width - grid.columnSpacing * (data.columns - 1)) / data.columns
            tryVerify(() => Math.abs(sku.width - share) < 1 && Math.abs(name.width - share) < 1, 5000,
                      "even cells: " + sku.width + " and " + name.width + " for " + share)
            if (data.columns === 1)
                compare(name.x, sku.x, "one column")
            else
                verify(name.x > sku.x + sku.width, "side by side")
            save("product-editor-new-" + data.tag)
        }

        function test_checkFailed() {
            resizeScene(1280, 900)
            page.loadProduct(scene.cable)
            page.nameText = ""
            page.saleText = "1.234,50"
            page.save()
            tryVerify(() => findChild(page, "editName").activeFocus)
            save("product-editor-check")
        }

        // A product handed over in part whose whole record could not be
        // read: the read's sentence and the retry, no form to save.
        function test_recordReadFailed_data() {
            return [
                { tag: "wide", size: [1280, 900] },
                { tag: "narrow", size: [360, 480] }
            ]
        }
        function test_recordReadFailed(data) {
            resizeScene(data.size[0], data.size[1])
            backend.routeError("GET", "/api/v1/products", 503, "Sunucu şu anda yanıt vermiyor; biraz sonra yeniden deneyin.")
            page.loadProduct({ "id": "prd-nym-3x25", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²", "is_active": true })
            tryCompare(page, "recordLoading", false, 15000)
            verify(findChild(page, "productRecordRetry").visible)
            compare(findChild(page, "saveProductButton").enabled, false)
            save("product-editor-read-failed-" + data.tag)
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            page.loadProduct({})
        }

        function test_result() {
            resizeScene(1280, 900)
            page.loadProduct(scene.cable)
            page.saleText = "29,5"
            page.save()
            tryCompare(page, "step", 4, 15000)
            save("product-editor-result")
        }
    }
}
