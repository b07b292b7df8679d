import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The stock movement page over the real inventory and packaging controllers
// and a fake server: the unit choices, the check and its confirmation, the
// write with its failures and its outcome, the product selection the main
// window makes, and sign-out.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    StockMovementPage {
        id: page
        anchors.fill: parent
        lookup: backend.lookup
        controller: backend.inventory
        session: backend.session
        packaging: backend.packaging
    }

    TestCase {
        name: "StockMovementPage"
        when: windowShown

        readonly property string listPath: "/api/v1/products/p-1/packagings"
        readonly property var cable: ({ "id": "p-1", "sku": "KBL-1", "name": "NYM kablo", "unit_id": "u-m",
                                        "is_active": true })
        readonly property var other: ({ "id": "p-2", "sku": "CNT-1", "name": "Conta", "unit_id": "u-m",
                                        "is_active": true })
        readonly property var box: ({ "id": "pk-box", "code": "KUTU-20", "is_active": true, "unit_code": "KUTU",
                                      "base_quantity": "20", "base_unit_code": "M" })
        readonly property var oldRoll: ({ "id": "pk-roll", "code": "TOP-50", "is_active": false, "unit_code": "TOP",
                                          "base_quantity": "50.000", "base_unit_code": "M" })
        readonly property var conversion: ({ "product_id": "p-1", "quantity_input": "2", "unit_input": "KUTU-20",
                                             "quantity_base": "40.000", "unit_base": "M", "unit_id": "u-m-server" })
        readonly property var movement: ({ "id": "mov-1", "movement_type": "RECEIPT", "warehouse_id": "w1",
                                           "quantity_delta": "40.000", "balance_before": "10.000",
                                           "balance_after": "50.000" })

        function part(name) { return findChild(page, name) }
        // A section built the first time it shows counts as hidden before that.
        function shown(name) { return part(name) !== null && part(name).visible }
        function confirmation() { return findChild(page, "stockConfirmDialog") }
        function discard() { return findChild(page, "stockDiscardDialog") }

        function settle() {
            tryCompare(backend.packaging, "busy", false)
            tryCompare(backend.inventory, "busy", false)
            tryVerify(() => backend.repliesAwaited() === 0)
        }

        function signIn(role) {
            backend.clearRoutes()
            backend.route("GET", "/api/v1/units", [{ "id": "u-m", "code": "M", "name": "Metre" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", listPath, [box, oldRoll])
            backend.route("GET", "/api/v1/products/p-2/packagings", [])
            backend.route("POST", "/api/v1/stock/conversion", conversion)
            backend.route("POST", "/api/v1/stock/receipts", movement)
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", role === undefined ? "MASTER" : role)
            tryCompare(backend.inventory, "ready", true)
            settle()
        }

        function press(item) {
            Clicks.press(this, item)
        }

        function type(name, text) {
            const input = part(name)
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }

        // The cable chosen for a manual receipt, at step 1.
        function manualReceipt(product) {
            signIn()
            page.selectProduct(product === undefined ? cable : product, null, "receipt")
            settle()
            press(part("stockManualReceiptButton"))
            compare(page.manualChosen, true)
            compare(page.step, 1)
            backend.clearRequests()
        }

        // Through the check to the open confirmation, in a box.
        function toConfirmation() {
            manualReceipt()
            type("stockQuantity", "2")
            part("stockMeasure").activated(1)
            press(part("submitStockButton"))
            tryVerify(() => confirmation() !== null && confirmation().opened)
        }

        function init() {
            page.visible = true
        }

        function cleanup() {
            page.visible = true
            if (confirmation())
                confirmation().close()
            if (discard())
                discard().close()
            if (backend.heldCount() > 0)
                backend.releaseAll()
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            settle()
        }

        function test_purposeChoiceFirst() {
            signIn()
            compare(findChild(page, "pageHeader").title, "Stok işlemi başlat")
            compare(part("stockPurposeChoice").visible, true)
            compare(part("stockProductChooser").visible, false)
            compare(shown("stockForm"), false)
            compare(part("stockChangeProductButton").visible, false)
        }

        function test_measuresOfferActivePackagingsOnly() {
            manualReceipt()
            compare(page.measures.map(entry => entry.name), ["Temel birim · M", "KUTU-20 · 1 KUTU = 20 M"])
            compare(part("stockCostCaption").text, "1 M için net maliyet · TRY (isteğe bağlı)")
            compare(findChild(page, "pageHeader").title, "Belgesiz stok açılışı / düzeltmesi")
        }

        // The unit box never ends in a separator with nothing after it; a
        // record without a unit id (the product card's) names its unit by code.
        function test_unitBoxNamesTheUnitItKnows_data() {
            return [
                { tag: "unit not among the units",
                  product: { "id": "p-2", "name": "Conta", "unit_id": "u-gone", "is_active": true },
                  box: "Temel birim", cost: "1 temel birim için net maliyet · TRY (isteğe bağlı)" },
                { tag: "card record with its unit code only",
                  product: { "id": "p-2", "name": "Conta", "unit_code": "M", "is_active": true },
                  box: "Temel birim · M", cost: "1 M için net maliyet · TRY (isteğe bağlı)" },
                { tag: "unit id wins over a stale code",
                  product: { "id": "p-2", "name": "Conta", "unit_id": "u-m", "unit_code": "KG", "is_active": true },
                  box: "Temel birim · M", cost: "1 M için net maliyet · TRY (isteğe bağlı)" }
            ]
        }
        function test_unitBoxNamesTheUnitItKnows(data) {
            manualReceipt(data.product)
            compare(page.measures[0].name, data.box)
            compare(part("stockMeasure").displayText, data.box)
            compare(part("stockCostCaption").text, data.cost)
        }

        function test_checkNeedsAQuantity_data() {
            return [
                { tag: "empty", quantity: "", enabled: false },
                { tag: "spaces", quantity: "   ", enabled: false },
                { tag: "a number", quantity: "12,5", enabled: true }
            ]
        }
        function test_checkNeedsAQuantity(data) {
            manualReceipt()
            type("stockQuantity", data.quantity)
            compare(part("submitStockButton").enabled, data.enabled)
        }

        function test_theCheckAsksForTheTypedQuantityInTheChosenUnit() {
            toConfirmation()
            compare(page.step, 2)
            const check = backend.requestsTo("/api/v1/stock/conversion")
            compare(check.length, 1)
            compare(check[0].json, { "product_id": "p-1", "quantity": "2", "packaging_id": "pk-box",
                                     "expected_unit_id": "u-m" })
            compare(confirmation().title, "Belgesiz stok girişini onayla")
            compare(confirmation().facts.map(fact => fact.label + ": " + fact.value), [
                "Depo: Merkez depo", "Girilen miktar: 2 KUTU-20", "Stoka işlenecek temel miktar: 40.000 M",
                "Temel birim net maliyeti / TRY: Belirtilmedi", "Açıklama: Belirtilmedi"])
        }

        function test_escapeReturnsToTheDetailsWithTheFields() {
            toConfirmation()
            keyClick(Qt.Key_Escape)
            tryCompare(confirmation(), "visible", false)
            compare(page.step, 1)
            compare(part("stockQuantity").text, "2")
            compare(part("stockMeasure").currentValue, "pk-box")
        }

        function test_aConversionThatDoesNotFitOpensNothing_data() {
            return [
                { tag: "for another product", answer: { "product_id": "p-9", "unit_id": "u" }, hide: false },
                { tag: "while the page is hidden", answer: null, hide: true }
            ]
        }
        function test_aConversionThatDoesNotFitOpensNothing(data) {
            manualReceipt()
            backend.route("POST", "/api/v1/stock/conversion", data.answer || conversion, { "held": true })
            type("stockQuantity", "2")
            press(part("submitStockButton"))
            tryVerify(() => backend.heldCount() === 1)
            if (data.hide)
                page.visible = false
            backend.releaseAll()
            settle()
            compare(page.step, 2)
            verify(confirmation() === null || !confirmation().opened)
        }

        function test_confirmSendsTheConversionsUnitAndShowsTheOutcome() {
            toConfirmation()
            type("stockCost", "4,5")
            press(findChild(confirmation(), "stockConfirmButton"))
            tryCompare(page, "step", 3)
            const write = backend.requestsTo("/api/v1/stock/receipts")
            compare(write.length, 1)
            compare(write[0].json.expected_unit_id, "u-m-server")
            compare(write[0].json.packaging_id, "pk-box")
            compare(write[0].json.quantity, "2")
            compare(part("stockResultCard").facts.map(fact => fact.label + ": " + fact.value), [
                "Stok kodu: KBL-1", "Depo: Merkez depo", "İşlenen miktar · M: 40.000",
                "Önceki bakiye: 10.000", "Yeni bakiye · M: 50.000", "Hareket kimliği: mov-1"])
            compare(part("stockResultCard").title, "NYM kablo")
            compare(page.quantityText, "")
            compare(page.costText, "")
            compare(page.noteText, "")
            compare(findChild(page, "pageHeader").title, "Manuel stok işlemi kaydedildi")
            compare(part("stockChangeProductButton").text, "Başka ürünle yeni işlem")
        }

        function test_aRefusedWriteStaysOnTheCheck() {
            toConfirmation()
            backend.routeError("POST", "/api/v1/stock/receipts", 422, "Yetersiz stok.")
            press(findChild(confirmation(), "stockConfirmButton"))
            settle()
            compare(page.step, 2)
            compare(part("stockQuantity").text, "2")
            compare(part("submitStockButton").visible, true)
            compare(part("retryStockButton").visible, false)
            compare(shown("stockPendingBanner"), false)
        }

        function test_anUncertainWriteWaitsForItsRetry() {
            toConfirmation()
            backend.routeError("POST", "/api/v1/stock/receipts", 500, "Sunucu hatası.")
            press(findChild(confirmation(), "stockConfirmButton"))
            tryCompare(backend.inventory, "movementPending", true)
            settle()
            compare(part("stockPendingBanner").visible, true)
            compare(part("retryStockButton").visible, true)
            compare(part("submitStockButton").visible, false)
            compare(part("stockForm").enabled, false)
            compare(part("stockProductChooser").enabled, false)
            compare(part("stockChooseFlowButton").enabled, false)
            compare(part("stockChangeProductButton").visible, false)

            backend.route("POST", "/api/v1/stock/receipts", movement)
            press(part("retryStockButton"))
            tryCompare(page, "step", 3)
            const writes = backend.requestsTo("/api/v1/stock/receipts")
            compare(writes.length, 2)
            compare(writes[1].json.idempotency_key, writes[0].json.idempotency_key)
        }

        function test_noSelectionWhileAWriteIsOpen() {
            toConfirmation()
            backend.routeError("POST", "/api/v1/stock/receipts", 500, "Sunucu hatası.")
            press(findChild(confirmation(), "stockConfirmButton"))
            tryCompare(backend.inventory, "movementPending", true)
            settle()
            let ran = 0
            page.selectProduct(other, () => ++ran, "issue")
            compare(ran, 0)
            compare(page.selectedProduct.id, "p-1")
            compare(page.directionIndex, 0)
        }

        function test_theSameProductAndDirectionOnlyRunsTheAfterStep_data() {
            return [ { tag: "no direction", direction: "" }, { tag: "same direction", direction: "receipt" } ]
        }
        function test_theSameProductAndDirectionOnlyRunsTheAfterStep(data) {
            manualReceipt()
            type("stockQuantity", "7")
            let ran = 0
            page.selectProduct(cable, () => ++ran, data.direction)
            compare(ran, 1)
            compare(page.manualChosen, true)
            compare(page.quantityText, "7")
            verify(discard() === null || !discard().opened)
        }

        function test_anotherProductOverTypedTextAsksFirst() {
            manualReceipt()
            type("stockQuantity", "7")
            let ran = 0
            page.selectProduct(other, () => ++ran, "issue")
            tryVerify(() => discard() !== null && discard().opened)
            press(findChild(discard(), "discardBackButton"))
            tryCompare(discard(), "visible", false)
            compare(ran, 0)
            compare(page.selectedProduct.id, "p-1")
            compare(page.quantityText, "7")
            compare(page.manualChosen, true)

            page.selectProduct(other, () => ++ran, "issue")
            tryVerify(() => discard().opened)
            press(findChild(discard(), "discardConfirmButton"))
            tryVerify(() => page.selectedProduct.id === "p-2")
            compare(ran, 1)
            compare(page.directionIndex, 1)
            compare(page.manualChosen, false)
            compare(page.quantityText, "")
        }

        // A box chosen before the page was left is still chosen after the
        // list was read again on its return.
        function test_theChosenPackagingSurvivesAReload() {
            manualReceipt()
            part("stockMeasure").activated(1)
            // Meanwhile another packaging was defined ahead of the box.
            backend.route("GET", listPath, [{ "id": "pk-top", "code": "TOP-100", "is_active": true,
                                              "unit_code": "TOP", "base_quantity": "100", "base_unit_code": "M" },
                                            box])
            page.visible = false
            page.visible = true
            tryCompare(backend.packaging, "busy", false)
            compare(backend.requestsTo(listPath).length, 1)
            tryCompare(part("stockMeasure"), "currentIndex", 2)
            compare(part("stockMeasure").currentValue, "pk-box")
            // Gone from the list, it falls back to the base unit.
            backend.route("GET", listPath, [oldRoll])
            page.visible = false
            page.visible = true
            settle()
            compare(part("stockMeasure").currentIndex, 0)
            compare(page.measureId, "")
        }

        function test_signOutReturnsToThePurposeChoice() {
            manualReceipt()
            type("stockQuantity", "7")
            page.selectProduct(other, null, "")
            tryVerify(() => discard() !== null && discard().opened)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(discard(), "visible", false)
            compare(page.step, 0)
            compare(page.manualChosen, false)
            compare(page.selectedProduct, {})
            compare(page.deferredAction, null)
            compare(part("stockPurposeChoice").visible, true)
        }

        function test_signOutClosesTheConfirmation() {
            toConfirmation()
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(confirmation(), "visible", false)
            compare(page.step, 0)
        }
    }
}
