import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The delivery of an accepted quote over the commerce controller and a fake
// server: who may deliver, the warehouse and the payment terms that the
// button waits for, the confirmation and the body it sends, the recorded
// delivery's stock lines, the reset on another revision and the retry of an
// uncertain delivery.
Item {
    id: root
    width: 1100
    height: 1000

    QmlTestBackend {
        id: backend
    }

    QuotesPage {
        id: page
        width: root.width
        height: root.height
        controller: backend.commerce
        inventory: backend.inventory
        session: backend.session
        lookup: backend.lookup
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        canDeliver: backend.session.canWrite
    }

    TestCase {
        name: "QuoteDelivery"
        when: windowShown

        readonly property var warehouses: [
            { "id": "wh-1", "code": "MRK", "name": "Merkez depo", "is_active": true },
            { "id": "wh-2", "code": "ANK", "name": "Ankara şube", "is_active": true }]
        function quote(changes) {
            return Object.assign({ "id": "q-40", "quote_no": "TKL-2026-0040", "revision": 2, "current_revision": 2,
                                   "status": "ACCEPTED", "is_archived": false, "customer_id": "c-2",
                                   "customer_snapshot": { "name": "Ege Cam ve Alüminyum San. A.Ş." },
                                   "title": "Vitrin camı", "issuer_name": "Yarnelit Mobilya", "lines": [],
                                   "grand_total": "38160.00" }, changes)
        }
        readonly property var delivery: ({
            "delivery_no": "TSL-2026-0012", "revision": 2, "warehouse_code": "MRK", "warehouse_name": "Merkez depo",
            "reference_number": null, "note": null,
            "lines": [{ "sku": "VC-100", "quantity": "4", "unit": "Adet", "balance_before": "26",
                        "balance_after": "22" }] })

        function control(name) {
            const found = findChild(page, name)
            if (found !== null)
                return found
            const frame = findChild(page, "deliveryConfirmDialog")
            return frame === null ? null : findChild(frame.contentItem, name) || findChild(frame.footer, name)
        }
        function settle() {
            tryVerify(() => !backend.commerce.busy && backend.repliesAwaited() === 0, 15000)
        }
        function deliveries() {
            return backend.requestsTo("/api/v1/quotes/q-40/delivery")
        }
        function signIn(role) {
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", role)
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.inventory.warehouses, "length", 2, 15000)
            settle()
        }
        function open(revision) {
            if (page.editing) {
                backend.commerce.newQuote()
                page.editing = false
            }
            backend.commerce.openQuote("q-40", revision === undefined ? 0 : revision)
            tryCompare(page, "editing", true, 15000)
            settle()
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": warehouses, "total": 2 })
            backend.route("GET", "/api/v1/quotes", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/customers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/quotes/q-40/revisions", [{ "revision": 2 }, { "revision": 1 }])
        }
        function init() {
            backend.route("GET", "/api/v1/quotes/q-40", quote({}))
            backend.route("POST", "/api/v1/quotes/q-40/delivery", delivery)
            backend.inventory.warehouseId = ""
            signIn("MASTER")
            backend.clearRequests()
        }

        function test_withoutRights() {
            signIn("SELLER")
            open()
            compare(control("quoteDeliverySection").visible, true)
            compare(control("quoteDeliveryHint").text, "Teslim kaydını master veya yönetici oluşturur.")
            compare(control("quoteDeliveryForm").visible, false)
            compare(control("deliverQuoteButton").visible, false)
        }

        function test_confirmationAndRecord() {
            open()
            const button = control("deliverQuoteButton")
            compare(button.text, "Teslimi kaydet ve stoktan düş")
            compare(button.enabled, false, "no working warehouse, none picked")
            control("deliveryWarehouse").choose(warehouses[1])
            compare(button.enabled, true)

            // Term payment waits for its due date, here and in the confirmation.
            const mode = control("deliveryTermsMode")
            mode.currentIndex = 1
            compare(button.enabled, false)
            mode.currentIndex = 0
            compare(button.enabled, true)

            control("deliveryNote").text = "  Yükleme rampası 2  "
            button.clicked()
            const dialog = control("deliveryConfirmDialog")
            tryCompare(dialog, "opened", true)
            const facts = dialog.facts
            compare(facts[0].value, "TKL-2026-0040 / 2")
            compare(facts[1].value, "Ankara şube")
            compare(facts[2].value, "Belirtilmedi")
            compare(dialog.amount, "38160.00")
            mode.currentIndex = 1
            compare(control("confirmDeliveryButton").enabled, false)
            mode.currentIndex = 0
            control("confirmDeliveryButton").clicked()
            tryCompare(dialog, "opened", false)
            tryVerify(() => deliveries().length === 1, 15000)
            const body = deliveries()[0].json
            compare(body.warehouse_id, "wh-2")
            compare(body.reference_number, null)
            compare(body.note, "Yükleme rampası 2")
            compare(body.allow_negative_stock, true)
            compare(body.expected_revision, 2)
            compare(body.payment_terms.mode, "CASH")
            settle()

            compare(control("quoteDeliveryTitle").text, "TESLİM KAYDI / TSL-2026-0012")
            compare(control("quoteDeliveryForm").visible, false)
            compare(control("quoteDeliveryCard").visible, true)
            const line = findChild(control("quoteDeliverySection"), "quoteDeliveryLine")
            compare(line.text, "VC-100 · \u22124 Adet\n26 → 22 Adet")
        }

        function test_workingWarehouseAndReset() {
            backend.inventory.warehouseId = "wh-1"
            open()
            compare(control("deliveryWarehouse").currentText, "Merkez depo")
            control("deliveryWarehouse").choose(warehouses[1])
            control("deliveryReference").text = "IRS-58120"
            control("deliveryNote").text = "Rampa 2"
            control("deliveryTermsMode").currentIndex = 1
            backend.route("GET", "/api/v1/quotes/q-40",
                          quote({ "revision": 1, "current_revision": 2 }))
            backend.commerce.openQuote("q-40", 1)
            settle()
            compare(control("quoteDeliveryHint").text, "Teslim için güncel kabul edilmiş sürümü açın.")
            compare(control("deliveryReference").text, "")
            compare(control("deliveryNote").text, "")
            compare(control("deliveryTermsMode").currentIndex, 0)
            compare(control("deliveryWarehouse").currentText, "Ankara şube", "the warehouse stays")
        }

        function test_uncertainDeliveryIsResent() {
            backend.inventory.warehouseId = "wh-1"
            backend.routeError("POST", "/api/v1/quotes/q-40/delivery", 503, "Sunucu yanıt vermedi.")
            open()
            control("deliverQuoteButton").clicked()
            const dialog = control("deliveryConfirmDialog")
            tryCompare(dialog, "opened", true)
            control("confirmDeliveryButton").clicked()
            tryCompare(backend.commerce, "deliveryPending", true, 15000)
            settle()
            const button = control("deliverQuoteButton")
            compare(button.text, "Aynı teslimi yeniden dene")
            compare(button.enabled, true)
            backend.route("POST", "/api/v1/quotes/q-40/delivery", delivery)
            button.clicked()
            compare(dialog.opened, false, "no second confirmation")
            tryVerify(() => deliveries().length === 2, 15000)
            compare(deliveries()[1].body, deliveries()[0].body)
            tryCompare(backend.commerce, "pending", false, 15000)
            settle()
        }
    }
}
