import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The price-by-rate and currency-basis dialogs in a test host, over the real
// exchange-rate controller and the fake server.
Item {
    id: root
    width: 1200
    height: 900

    QmlTestBackend {
        id: backend
    }

    Component {
        id: priceComponent
        FxPriceDialog {
            controller: backend.fx
        }
    }
    Component {
        id: basisComponent
        FxBasisDialog {
            controller: backend.fx
            productId: "p-1"
        }
    }

    readonly property string previewPath: "/api/v1/fx/prices/preview"
    readonly property var rates: ({
        id: "snap-7", available: true, rate_date: "2025-01-31",
        rates: [{ currency: "USD", buy: "35.0000", sell: "35.2100" }]
    })

    TestCase {
        name: "FxDialogs"
        when: windowShown

        property var dialog: null

        function today() {
            const now = new Date()
            const pad = n => (n < 10 ? "0" : "") + n
            return now.getFullYear() + "-" + pad(now.getMonth() + 1) + "-" + pad(now.getDate())
        }

        function items(count, page) {
            const out = []
            for (let i = 0; i < count; ++i)
                out.push({ name: "Vida " + page + "-" + i, sku: "VD-" + i, old_price: "100.00", base_price: "3.00",
                           currency: "USD", new_price: "105.63", change_percent: "5.63" })
            return out
        }
        function plan(extra) {
            return Object.assign({ id: "pl-1", expected_hash: "h-1", total: 41, page: 1, items: items(20, 1),
                                   parameters: { field: "SALE", fx: { currency: "USD", rate: "35.2100",
                                                                      rate_date: "2025-01-31" } } },
                                 extra || {})
        }

        function init() {
            if (!backend.session.authenticated) {
                backend.route("GET", "/api/v1/fx/rates", root.rates)
                backend.route("POST", "/api/v1/fx/rates/refresh", root.rates)
                // Built before the sign-in, so that it reads the rates as it starts.
                verify(backend.fx !== null)
                backend.signIn("ayse", "MASTER")
                tryCompare(backend.session, "authenticated", true)
                tryVerify(() => backend.requestsTo("/api/v1/fx/rates/refresh").length === 1
                          && !backend.fx.ratesBusy)
            }
        }
        function cleanup() {
            if (dialog)
                dialog.close()
            dialog = null
            tryVerify(() => backend.repliesAwaited() === 0)
            // A held write of one test never locks the next.
            if (backend.fx.pending) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            } else {
                backend.fx.resetPlan()
            }
            backend.clearRequests()
        }

        function openPrice(properties) {
            dialog = createTemporaryObject(priceComponent, root, properties || {})
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function openBasis(properties) {
            dialog = createTemporaryObject(basisComponent, root, properties || {})
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function part(name) {
            return findChild(dialog, name)
        }
        function typeInto(name, text) {
            const field = part(name)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function choose(name, index) {
            const select = part(name)
            select.currentIndex = index
            select.activated(index)
        }
        function previewed(answer) {
            backend.route("POST", root.previewPath, answer)
            part("fxPricePreviewButton").clicked()
            tryCompare(backend.fx, "busy", false)
        }
        function sentPreview() {
            const sent = backend.requestsTo(root.previewPath)
            return sent.length > 0 ? sent[sent.length - 1].json : null
        }

        // --- price dialog --------------------------------------------------

        function test_openingResetsThePlanAndTakesTheSellRate() {
            openPrice({ productSearch: "vida" })
            previewed(plan())
            verify(backend.fx.plan.id === "pl-1")
            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(backend.fx.plan, {})
            const editor = findChild(dialog, "bulkFxEditor")
            compare(editor.values(), { currency: "USD", rate: "35.2100", rate_date: "2025-01-31", side: "SELL",
                                       source: "TCMB", snapshot_id: "snap-7" })
            compare(part("fxPriceSearch").text, "vida")
            verify(part("fxPricePreviewButton").enabled)
            // The rate fields that appear at the opening are placed beside the currency.
            tryVerify(() => findChild(dialog, "bulkFxRate").x > findChild(dialog, "bulkFxCurrency").width)
            verify(findChild(dialog, "bulkFxRateDate").x > findChild(dialog, "bulkFxRate").x)
        }

        function test_openingWithoutRatesLeavesTheRateToType() {
            backend.route("POST", "/api/v1/fx/rates/refresh", {})
            backend.fx.loadRates(true)
            tryCompare(backend.fx, "ratesBusy", false)
            openPrice()
            const editor = findChild(dialog, "bulkFxEditor")
            compare(editor.currency, "USD")
            compare(findChild(dialog, "bulkFxRate").text, "")
            compare(findChild(dialog, "bulkFxRateDate").text, today())
            verify(!part("fxPricePreviewButton").enabled)
            typeInto("bulkFxRate", "35,5")
            verify(part("fxPricePreviewButton").enabled)
            backend.route("POST", "/api/v1/fx/rates/refresh", root.rates)
            backend.fx.loadRates(true)
            tryCompare(backend.fx, "ratesBusy", false)
        }

        function test_previewButtonGate() {
            openPrice()
            verify(part("fxPricePreviewButton").enabled)
            choose("bulkFxCurrency", 0)
            verify(!part("fxPricePreviewButton").enabled, "TRY")
            choose("bulkFxCurrency", 1)
            verify(part("fxPricePreviewButton").enabled)
            choose("fxPriceMethod", 1)
            verify(part("fxPriceOldRate").visible)
            verify(!part("fxPricePreviewButton").enabled, "second method, no old rate")
            typeInto("fxPriceOldRate", "   ")
            verify(!part("fxPricePreviewButton").enabled, "second method, blank old rate")
            typeInto("fxPriceOldRate", " 34,5 ")
            verify(part("fxPricePreviewButton").enabled)
            choose("fxPriceField", 1)
            previewed(plan())
            const body = sentPreview()
            compare(body.mode, "RATIO")
            compare(body.reference_rate, "34.5")
            compare(body.field, "PURCHASE")
            choose("fxPriceMethod", 0)
            choose("fxPriceField", 0)
        }

        function test_scope_data() {
            return [
                { tag: "one product", properties: { productId: "p-1", productSearch: "yok sayılır" },
                  search: "", ids: ["p-1"], searchShown: false },
                { tag: "the list's search, untrimmed", properties: { productSearch: "  vida " },
                  search: "  vida ", ids: [], searchShown: true }
            ]
        }
        function test_scope(data) {
            openPrice(data.properties)
            compare(part("fxPriceSearch").visible, data.searchShown)
            previewed(plan())
            const body = sentPreview()
            compare(body.search, data.search)
            compare(body.product_ids, data.ids)
            compare(body.mode, "SAVED")
            compare(body.reference_rate, null)
            compare(body.field, "SALE")
            compare(body.fx.currency, "USD")
            verify(body.idempotency_key.length === 36)
        }

        function test_planShownPageByPage() {
            openPrice()
            previewed(plan())
            verify(!part("fxPriceForm").visible)
            compare(part("fxPriceSummary").text, "Satış fiyatı · 41 ürün · 1 USD = 35.2100 TRY · 31.01.2025")
            const table = part("fxPricePreviewTable")
            compare(table.pages, 3)
            compare(table.rows.length, 20)
            backend.route("GET", "/api/v1/fx/prices/pl-1", plan({ page: 3, items: items(1, 3) }))
            table.pageRequested(3)
            tryCompare(backend.fx, "busy", false)
            compare(backend.lastRequest().target, "/api/v1/fx/prices/pl-1?page=3")
            compare(table.page, 3)
            compare(table.rows.length, 1)

            table.openRequested(table.rows[0])
            const row = part("fxPriceRowDialog")
            tryCompare(row, "opened", true)
            compare(row.heading, "Vida 3-0")
            compare(row.facts.map(fact => fact.value),
                    ["VD-0", "100.00", "3.00 USD", "105.63", "5.63", "35.2100 TRY · 31.01.2025"])
            row.close()
            tryCompare(dialog, "selectedRow", {})

            // The settings come back with their values.
            part("fxPriceChangeSettings").clicked()
            verify(part("fxPriceForm").visible)
            compare(backend.fx.plan, {})
        }

        function test_planWithoutTotalHasOnePage() {
            openPrice()
            previewed(plan({ total: undefined, page: undefined }))
            compare(part("fxPricePreviewTable").pages, 1)
            compare(part("fxPricePreviewTable").page, 1)
        }

        function test_applyAfterTheConfirmation() {
            openPrice()
            previewed(plan({ parameters: { field: "PURCHASE", fx: { currency: "USD", rate: "35" } } }))
            part("fxPriceApplyButton").clicked()
            const confirm = part("fxPriceConfirm")
            tryCompare(confirm, "opened", true)
            compare(part("fxPriceConfirmText").text,
                    "41 ürünün alış fiyatı önizlemedeki TRY değerleriyle güncellenecek. İşlemi onaylıyor musunuz?")
            backend.route("POST", "/api/v1/fx/prices/pl-1/apply", { updated: 38 })
            part("fxPriceConfirmAccept").clicked()
            tryCompare(backend.fx, "busy", false)
            const outcome = part("fxPriceOutcome")
            verify(outcome.visible)
            compare(outcome.facts, [{ label: "Değişen ürün", value: "38" }])
            verify(!part("fxPriceApplyButton").visible)
            verify(!part("fxPricePreviewTable").visible)
            compare(part("fxPriceBanner").text, "38 ürünün fiyatı güncellendi.")
            part("fxPriceNewCalculation").clicked()
            verify(part("fxPriceForm").visible)
        }

        function test_uncertainApplyLocksAndRetries() {
            openPrice()
            previewed(plan())
            backend.routeError("POST", "/api/v1/fx/prices/pl-1/apply", 503, "Bakımda.")
            part("fxPriceApplyButton").clicked()
            tryCompare(part("fxPriceConfirm"), "opened", true)
            part("fxPriceConfirmAccept").clicked()
            tryCompare(backend.fx, "busy", false)
            verify(backend.fx.pending)
            compare(part("fxPriceBanner").severity, "pending")
            verify(!part("fxPriceApplyButton").visible)
            verify(part("fxPriceRetry").visible)
            verify(part("fxPriceRetry").enabled)
            verify(!part("fxPriceChangeSettings").enabled)

            // Opening again while the write is held changes nothing.
            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog.productSearch = "başka"
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(backend.fx.plan.id, "pl-1")
            compare(part("fxPriceSearch").text, "")
            verify(part("fxPriceRetry").visible)

            backend.route("POST", "/api/v1/fx/prices/pl-1/apply", { updated: 3 })
            part("fxPriceRetry").clicked()
            tryCompare(backend.fx, "busy", false)
            verify(!backend.fx.pending)
            const sent = backend.requestsTo("/api/v1/fx/prices/pl-1/apply")
            compare(sent.length, 2)
            compare(sent[1].json, sent[0].json)
            verify(part("fxPriceOutcome").visible)
        }

        function test_editsDropAFailedPreviewsMessage() {
            openPrice()
            backend.routeError("POST", root.previewPath, 422, "Kur geçersiz.")
            part("fxPricePreviewButton").clicked()
            tryCompare(backend.fx, "busy", false)
            compare(part("fxPriceBanner").severity, "error")
            verify(part("fxPriceForm").visible)
            typeInto("bulkFxRate", "36")
            compare(backend.fx.message, "")
            verify(!backend.fx.failed)
        }

        // --- basis dialog --------------------------------------------------

        function basis(productId, extra) {
            return Object.assign({ product_id: productId, revision: 4, purchase_currency: "USD",
                                   purchase_price: "12.5000", sale_currency: "EUR", sale_price: "20.0000",
                                   unit_matches: true }, extra || {})
        }

        function test_basisShownAndSaved() {
            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis("p-1"))
            openBasis()
            tryCompare(part("fxBasisSalePrice"), "text", "20.0000")
            compare(part("fxBasisPurchaseCurrency").currentText, "USD")
            compare(part("fxBasisSaleCurrency").currentText, "EUR")
            compare(part("fxBasisPurchasePrice").text, "12.5000")
            compare(part("fxBasisNote").text, "Referans kaydetmek mevcut TRY fiyatları değiştirmez. "
                                              + "Fiyatı değiştirmek için Kur ile fiyat güncelle işlemini kullanın.")
            verify(part("fxBasisSave").enabled)

            typeInto("fxBasisSalePrice", " 21,5 ")
            backend.route("PUT", "/api/v1/fx/products/p-1/basis", basis("p-1", { revision: 5, sale_price: "21.5" }))
            part("fxBasisSave").clicked()
            tryCompare(backend.fx, "busy", false)
            const body = backend.lastRequest().json
            compare(body.sale_price, "21.5")
            compare(body.purchase_price, "12.5000")
            compare(body.purchase_currency, "USD")
            compare(body.sale_currency, "EUR")
            compare(body.expected_revision, 4)
            compare(part("fxBasisSalePrice").text, "21.5")
            compare(part("fxBasisBanner").text, "Döviz referansları kaydedildi. TRY kart fiyatları değişmedi.")

            typeInto("fxBasisSalePrice", "")
            verify(!part("fxBasisSave").enabled, "an empty price")
        }

        function test_basisEdgeValues() {
            backend.route("GET", "/api/v1/fx/products/p-1/basis",
                          basis("p-1", { sale_currency: "CHF", unit_matches: false, purchase_price: undefined }))
            openBasis()
            tryCompare(part("fxBasisPurchaseCurrency"), "currentIndex", 1)
            compare(part("fxBasisSaleCurrency").currentIndex, -1)
            compare(part("fxBasisPurchasePrice").text, "")
            verify(part("fxBasisNote").text.startsWith(
                       "Ürün birimi değişmiş; referans fiyatlarını yeni birim için kontrol edip kaydedin. "))
        }

        // A price is saved only with its currency: "Kaydet" waits until both
        // selects hold one, and then sends what they show.
        function test_saveWaitsForBothCurrencies_data() {
            return [
                { tag: "no reference yet", changes: { purchase_currency: null, purchase_price: null,
                                                      sale_currency: null, sale_price: null } },
                { tag: "unknown sale currency", changes: { sale_currency: "CHF" } }
            ]
        }
        function test_saveWaitsForBothCurrencies(data) {
            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis("p-1", data.changes))
            openBasis()
            tryCompare(backend.fx, "busy", false)
            tryCompare(part("fxBasisSaleCurrency"), "currentIndex", -1)
            typeInto("fxBasisPurchasePrice", "12,5")
            typeInto("fxBasisSalePrice", "20")
            verify(!part("fxBasisSave").enabled, "no sale currency")
            choose("fxBasisPurchaseCurrency", 1)
            verify(!part("fxBasisSave").enabled, "still no sale currency")
            choose("fxBasisSaleCurrency", 2)
            verify(part("fxBasisSave").enabled)

            backend.route("PUT", "/api/v1/fx/products/p-1/basis", basis("p-1", { revision: 5 }))
            part("fxBasisSave").clicked()
            tryCompare(backend.fx, "busy", false)
            const body = backend.lastRequest().json
            compare(body.purchase_currency, "USD")
            compare(body.sale_currency, "EUR")
            compare(body.purchase_price, "12.5")
            compare(body.sale_price, "20")
        }

        function test_anotherProductsBasisIsIgnored() {
            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis("p-9"))
            openBasis()
            tryCompare(backend.fx, "busy", false)
            compare(backend.fx.basis.product_id, "p-9")
            compare(part("fxBasisSalePrice").text, "")
            compare(part("fxBasisSaleCurrency").currentIndex, -1)
            verify(!part("fxBasisSave").enabled)
        }

        function test_openedForAnotherProductShowsNothingOfTheFirst_data() {
            return [{ tag: "read answered", fails: false }, { tag: "read fails", fails: true }]
        }
        function test_openedForAnotherProductShowsNothingOfTheFirst(data) {
            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis("p-1"))
            openBasis()
            tryCompare(part("fxBasisSalePrice"), "text", "20.0000")
            dialog.close()
            tryCompare(dialog, "visible", false)
            if (data.fails)
                backend.routeError("GET", "/api/v1/fx/products/p-2/basis", 404, "Ürün bulunamadı.")
            else
                backend.route("GET", "/api/v1/fx/products/p-2/basis", basis("p-2", { sale_price: "7" }),
                              { held: true })
            dialog.productId = "p-2"
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(part("fxBasisSalePrice").text, "")
            compare(part("fxBasisPurchasePrice").text, "")
            compare(part("fxBasisPurchaseCurrency").currentIndex, -1)
            compare(part("fxBasisSaleCurrency").currentIndex, -1)
            if (!data.fails) {
                tryVerify(() => backend.heldCount() === 1)
                backend.releaseAll()
                tryCompare(part("fxBasisSalePrice"), "text", "7")
            } else {
                tryCompare(backend.fx, "failed", true)
                compare(part("fxBasisSalePrice").text, "")
                verify(!part("fxBasisSave").enabled)
            }
        }

        function test_pendingWriteOfTheOtherDialogLocksTheBasis() {
            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis("p-1"))
            openBasis()
            tryCompare(part("fxBasisSalePrice"), "text", "20.0000")
            backend.routeError("PUT", "/api/v1/fx/products/p-1/basis", 500, "Sunucu hatası.")
            part("fxBasisSave").clicked()
            tryCompare(backend.fx, "busy", false)
            verify(backend.fx.pending)
            verify(!part("fxBasisGrid").enabled)
            verify(!part("fxBasisSave").enabled)
            verify(part("fxBasisRetry").visible)
            compare(part("fxBasisBanner").severity, "pending")
            dialog.close()
            tryCompare(dialog, "visible", false)

            // The price dialog shows the same held write and resets nothing.
            openPrice()
            verify(part("fxPriceBanner").text.startsWith("Sunucu hatası."))
            verify(part("fxPriceRetry").visible)
            verify(!part("fxPriceField").enabled)
            verify(!part("fxPriceMethod").enabled)
            verify(part("fxPriceForm").enabled, "the locked form still scrolls")
        }

        // A basis save held, retried from the price dialog opened over it:
        // the saved sentence shows there, and the dialog is left as an
        // opening leaves it, on USD at the day's rate, ready to preview.
        // The basis dialog opened next says the same.
        function test_basisRetriedInThePriceDialog() {
            const saved = "Döviz referansları kaydedildi. TRY kart fiyatları değişmedi."
            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis("p-1"))
            openBasis()
            tryCompare(part("fxBasisSalePrice"), "text", "20.0000")
            backend.route("PUT", "/api/v1/fx/products/p-1/basis", {}, { "hangUp": true })
            part("fxBasisSave").clicked()
            tryCompare(backend.fx, "busy", false)
            verify(backend.fx.pending)
            dialog.close()
            tryCompare(dialog, "visible", false)

            openPrice({ productId: "p-1" })
            compare(part("bulkFxCurrency").currentIndex, 0)
            verify(!part("fxPricePreviewButton").enabled)
            backend.route("PUT", "/api/v1/fx/products/p-1/basis", basis("p-1", { revision: 5 }))
            part("fxPriceRetry").clicked()
            tryCompare(backend.fx, "pending", false)
            tryCompare(backend.fx, "busy", false)
            compare(part("fxPriceBanner").text, saved)
            compare(part("fxPriceBanner").severity, "info")
            verify(!part("fxPriceRetry").visible)
            compare(part("bulkFxCurrency").currentIndex, 1)
            compare(part("bulkFxRate").text, "35.2100")
            verify(part("fxPriceField").enabled)
            verify(part("fxPricePreviewButton").enabled)
            dialog.close()
            tryCompare(dialog, "visible", false)

            openBasis()
            compare(part("fxBasisBanner").text, saved)
            tryCompare(backend.fx, "busy", false)
            compare(part("fxBasisSalePrice").text, "20.0000")
            verify(part("fxBasisSave").enabled)
        }

        // A preview held, retried from the basis dialog opened over it: the
        // dialog tells the preview's outcome and then reads its product's
        // references, which it could not read while the write was held.
        // A price preview whose answer was lost records nothing: it holds
        // nothing, so the basis dialog opened next reads its basis and takes
        // edits at once.
        function test_lostPreviewHoldsNothing() {
            openPrice({ productId: "p-1" })
            backend.route("POST", root.previewPath, {}, { "hangUp": true })
            part("fxPricePreviewButton").clicked()
            tryCompare(backend.fx, "busy", false)
            verify(!backend.fx.pending)
            verify(backend.fx.failed)
            verify(backend.fx.message.indexOf("kaydedilmiş olabilir") < 0, backend.fx.message)
            dialog.close()
            tryCompare(dialog, "visible", false)

            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis("p-1"))
            openBasis()
            tryCompare(part("fxBasisSalePrice"), "text", "20.0000")
            tryCompare(backend.fx, "busy", false)
            compare(backend.requestsTo("/api/v1/fx/products/p-1/basis").length, 1)
            verify(!part("fxBasisRetry") || !part("fxBasisRetry").visible)
        }
    }
}
