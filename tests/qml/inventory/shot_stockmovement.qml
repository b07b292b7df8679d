import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of a manual receipt as a person sees it: the details with the
// product's packagings, the confirmation after the check, the state that
// waits for an uncertain write, and the outcome; wide and below 600 px.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    StockMovementPage {
        id: page
        anchors.fill: parent
        anchors.margins: 16
        lookup: backend.lookup
        controller: backend.inventory
        session: backend.session
        packaging: backend.packaging
    }

    readonly property var cable: ({ "id": "prd-nym-3x25", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²",
                                    "unit_id": "unit-mt", "is_active": true })

    TestCase {
        name: "StockMovementScreenshot"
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
        function part(name) { return findChild(page, name) }
        function confirmation() { return findChild(page, "stockConfirmDialog") }
        function idle() {
            tryCompare(backend.packaging, "busy", false)
            tryCompare(backend.inventory, "busy", false)
            tryCompare(backend.inventory, "saving", false)
        }
        function type(name, text) {
            const input = part(name)
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [
                { "id": "unit-mt", "code": "MT", "name": "Metre" },
                { "id": "unit-kutu", "code": "KUTU", "name": "Kutu" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/products/prd-nym-3x25/packagings", [
                { "id": "pkg-1", "code": "TOP-100", "is_active": true, "unit_code": "RULO",
                  "base_quantity": "100.000", "base_unit_code": "MT" },
                { "id": "pkg-2", "code": "KUTU-20", "is_active": true, "unit_code": "KUTU",
                  "base_quantity": "20.000", "base_unit_code": "MT" },
                { "id": "pkg-3", "code": "TOP-50", "is_active": false, "unit_code": "RULO",
                  "base_quantity": "50.000", "base_unit_code": "MT" }])
            backend.route("POST", "/api/v1/stock/conversion", {
                "product_id": "prd-nym-3x25", "quantity_input": "3", "unit_input": "KUTU-20",
                "quantity_base": "60.000", "unit_base": "MT", "unit_id": "unit-mt" })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.inventory, "ready", true)
            idle()
        }

        function init() {
            page.resetForm()
            page.selectProduct(scene.cable, null, "receipt")
            idle()
            page.chooseManual(true)
            compare(page.step, 1)
            type("stockQuantity", "3")
            part("stockMeasure").activated(2)
            page.noteText = "Sayım farkı & açılış"
        }

        function cleanup() {
            if (confirmation())
                confirmation().close()
            resizeScene(1280, 820)
        }

        function check() {
            verify(part("submitStockButton").enabled)
            page.prepare()
            tryVerify(() => confirmation() !== null && confirmation().opened)
        }

        function test_states_data() {
            return [
                { tag: "details, wide", width: 1280, state: "details", name: "stock-movement-details" },
                { tag: "details, narrow", width: 560, state: "details", name: "stock-movement-details-narrow" },
                { tag: "confirmation, wide", width: 1280, state: "confirm", name: "stock-movement-confirm" },
                { tag: "confirmation, narrow", width: 560, state: "confirm", name: "stock-movement-confirm-narrow" },
                { tag: "pending, wide", width: 1280, state: "pending", name: "stock-movement-pending" },
                { tag: "pending, narrow", width: 560, state: "pending", name: "stock-movement-pending-narrow" },
                { tag: "outcome, wide", width: 1280, state: "outcome", name: "stock-movement-outcome" },
                { tag: "outcome, narrow", width: 560, state: "outcome", name: "stock-movement-outcome-narrow" }
            ]
        }

        function test_states(data) {
            resizeScene(data.width, 820)
            if (data.state !== "details")
                check()
            if (data.state === "pending" || data.state === "outcome") {
                if (data.state === "pending")
                    backend.routeError("POST", "/api/v1/stock/receipts", 503, "Sunucu şu an yanıt vermiyor.")
                else
                    backend.route("POST", "/api/v1/stock/receipts", {
                        "id": "mov-0413", "movement_type": "RECEIPT", "warehouse_id": "wh-merkez",
                        "quantity_delta": "60.000", "balance_before": "1250.500", "balance_after": "1310.500" })
                confirmation().accept()
                idle()
                if (data.state === "pending")
                    tryCompare(backend.inventory, "movementPending", true)
                else
                    tryCompare(page, "step", 3)
            }
            save(data.name)
            if (data.state === "pending") {
                // Resolve it so the next picture starts clean.
                backend.route("POST", "/api/v1/stock/receipts", {
                    "id": "mov-x", "movement_type": "RECEIPT", "warehouse_id": "wh-merkez",
                    "quantity_delta": "60.000", "balance_before": "1250.500", "balance_after": "1310.500" })
                backend.inventory.retryMovement()
                tryCompare(backend.inventory, "movementPending", false)
                idle()
            }
        }
    }
}
