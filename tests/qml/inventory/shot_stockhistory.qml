import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the stock history's slip as a person sees it: a receipt with
// its packaging, and an old record without balances in a narrow window,
// saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    StockHistoryPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        session: backend.session
        lookup: backend.lookup
        controller: backend.inventory
    }

    readonly property var movements: [
        { "id": "mov-0411", "movement_type": "RECEIPT", "product_id": "prd-rekor-m20",
          "product_sku": "BGL-REK-M20", "product_name": "Plastik rakor M20 (100'lü)",
          "warehouse_id": "wh-merkez", "warehouse_code": "MERKEZ", "quantity_delta": "24.000",
          "balance_before": "18.000", "balance_after": "42.000", "unit_code": "KUTU",
          "unit_cost_net": "145.0000", "entered_quantity": "2", "packaging_code": "KOLI12",
          "packaging_unit_code": "KOLI", "packaging_base_quantity": "12", "reference_type": "PURCHASE",
          "reference_number": "AL-2026-000077", "reference_id": "pur-77", "reverses_movement_id": null,
          "note": "Tedarikçi irsaliyesi <b>7781</b>", "created_at": "2026-03-14T08:15:00Z",
          "created_by_username": "yonetici" },
        { "id": "mov-0101", "movement_type": "RECEIPT", "product_sku": "IPL-PMK-30",
          "product_name": "Pamuk iplik Ne 30/1 (bobin)", "warehouse_code": "MERKEZ",
          "quantity_delta": "412.750", "unit_code": "KG", "note": "Açılış stoku (eski sistemden aktarıldı)",
          "created_at": "2024-11-05T13:12:00Z", "created_by_username": "yonetici" }
    ]

    TestCase {
        name: "StockHistoryScreenshot"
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
            backend.route("GET", "/api/v1/units", [{ "id": "u1", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": scene.movements, "total": 2 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.inventory, "ready", true)
            tryCompare(backend.inventory, "busy", false)
            tryVerify(() => findChild(page, "historyList").itemAtIndex(1) !== null)
        }

        function cleanup() {
            const dialog = findChild(page, "stockHistoryDetailDialog")
            if (dialog)
                dialog.close()
            resizeScene(1280, 820)
        }

        function test_slip() {
            page.openMovement(0)
            const dialog = findChild(page, "stockHistoryDetailDialog")
            tryCompare(dialog, "opened", true)
            save("stock-history-slip")
        }

        function test_oldSlipNarrow() {
            resizeScene(420, 820)
            page.openMovement(1)
            const dialog = findChild(page, "stockHistoryDetailDialog")
            tryCompare(dialog, "opened", true)
            save("stock-history-slip-old-narrow")
        }
    }
}
