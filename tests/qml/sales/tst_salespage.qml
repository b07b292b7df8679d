import QtQuick
import QtQuick.Controls
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The sales page's draft over the real sales and catalog controllers and a
// fake server: the Next button's rules, the request body, the steps and the
// draft guard, the save with its retry, the end of a session, and the line
// editor with its checks.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    SalesPage {
        id: page
        anchors.fill: parent
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        pos: backend.pos
        lookup: backend.lookup
        controller: backend.business
        session: backend.session
        defaultWarehouse: ({ "id": "wh-merkez", "name": "Merkez depo" })
    }

    Component {
        id: freshPage
        SalesPage {
            anchors.fill: parent
            catalogs: backend.catalogs
            scanner: backend.scanner
            fx: backend.fx
            pos: backend.pos
            lookup: backend.lookup
            controller: backend.business
            session: backend.session
        }
    }

    TestCase {
        name: "SalesPage"
        when: windowShown

        readonly property var customer: ({ "id": "cus-anadolu", "name": "Anadolu Yapı Market Ltd. Şti." })
        readonly property var cable: ({ "id": "prd-nym", "name": "NYM kablo 3x2,5 mm²", "sku": "KBL-NYM-325",
                                        "unit_code": "MT", "sale_price_net": "27.9000",
                                        "cash_sale_price_net": "26.5000", "price_version": 4,
                                        "sale_tax_rate_id": "tax-20" })
        readonly property var cablePrices: ({ "product_id": "prd-nym", "price_version": 4,
                                              "sale_tax_rate_id": "tax-20", "card_price_net": "27.9000",
                                              "card_price_gross": "33.4800", "cash_price_net": "26.5000",
                                              "cash_price_gross": "31.8000" })
        readonly property var calculation: ({
            "expected_hash": "5be20d9a", "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." },
            "warehouse_name": "Merkez depo", "payment_terms": { "mode": "CASH", "method": "CASH" },
            "subtotal": "279.00", "discount_total": "0.00", "tax_total": "55.80", "grand_total": "334.80",
            "lines": []
        })

        // The calculation above, with every line sent priced: at its own
        // price, or at the cable's card price where the card decides.
        function serveCalculation(options) {
            backend.routeFunction("POST", "/api/v1/sales/calculate", request => Object.assign({
                "json": Object.assign({}, calculation, { "lines": (request.json.lines || []).map(line => ({
                    "line_type": line.line_type, "product_id": line.product_id, "quantity": line.quantity,
                    "unit_price_net": line.unit_price_net || "27.9000",
                    "discount_rate": line.discount_rate })) }) }, options || {}))
        }

        function part(name) {
            return findChild(page, name)
        }
        function editor() {
            return findChild(page, "saleLineEditorDialog")
        }
        function inEditor(name) {
            return findChild(editor().contentItem, name) || findChild(editor().footer, name)
        }
        function idle() {
            tryCompare(backend.business, "busy", false, 15000)
            tryCompare(backend.catalogs, "busy", false, 15000)
        }
        function signIn() {
            if (backend.session.authenticated)
                return
            backend.route("GET", "/api/v1/company/settings", { "revision": 1 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            idle()
        }
        function routePrices(product, prices) {
            backend.route("GET", "/api/v1/products/" + product.id + "/sale-prices", prices)
        }
        // Starts a draft of `mode` for the test customer.
        function startDraft(mode) {
            signIn()
            // Showing the page at the list reloads it.
            idle()
            page.startUnchecked(mode || "SALE")
            compare(page.step, 1)
            page.customer = customer
        }
        // Adds `product` through the line editor with `quantity`.
        function addLine(product, prices, quantity) {
            routePrices(product, prices)
            page.selectProduct(product)
            tryVerify(() => page.productPrices.product_id === prices.product_id, 15000)
            editor().open()
            if (quantity !== undefined)
                findChild(editor().contentItem, "saleQuantity").text = quantity
            page.addLine()
        }
        function posts(path) {
            return backend.requestsTo(path).filter(request => request.method === "POST")
        }
        function next() {
            Clicks.at(this, part("saleNextButton"))
        }

        function init() {
            page.visible = true
        }
        function cleanup() {
            backend.releaseAll()
            idle()
            if (editor())
                editor().close()
            if (backend.business.pending) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            page.step = 0
            page.lines = []
            page.deferredAction = null
            const discard = findChild(page, "saleDiscardDialog")
            if (discard)
                discard.close()
            backend.clearRoutes()
            backend.clearRequests()
        }

        // The page first shows its document list alone: the draft's form,
        // review and document panel are built when the first sale starts and
        // kept for the next one.
        function test_draftBuiltAtTheFirstSale() {
            signIn()
            page.visible = false
            const fresh = createTemporaryObject(freshPage, root)
            tryVerify(() => findChild(fresh, "salesView") !== null)
            compare(findChild(fresh, "saleScroll"), null)
            compare(findChild(fresh, "saleDraftLines"), null)
            compare(fresh.currency, "TRY")

            fresh.startUnchecked("SALE")
            compare(fresh.step, 1)
            const scroll = findChild(fresh, "saleScroll")
            verify(scroll !== null)
            verify(scroll.visible)
            verify(findChild(fresh, "saleDraftLines") !== null)

            fresh.step = 0
            compare(findChild(fresh, "saleScroll"), scroll, "kept")
            verify(!scroll.visible)
        }

        function test_nextWithoutLinesOpensTheEditor() {
            startDraft("SALE")
            verify(part("saleNextButton").enabled)
            compare(part("saleNextButton").text, "Ürün ekle")
            next()
            tryVerify(() => editor() !== null && editor().opened, 15000)
            compare(backend.requestsTo("/api/v1/sales/calculate").length, 0)
        }

        function test_nextNeedsWhatTheKindNeeds() {
            startDraft("SALE")
            verify(part("saleNextButton").enabled)
            page.warehouse = ({})
            verify(!part("saleNextButton").enabled, "a sale needs a warehouse")
            page.warehouse = page.defaultWarehouse
            findChild(page, "saleTermsMode").currentIndex = 1
            verify(!part("saleNextButton").enabled, "a term needs its due date")
            page.customer = ({})
            page.kind = "PROFORMA"
            verify(!part("saleNextButton").enabled, "a proforma needs its customer")
            page.customer = customer
            page.warehouse = ({})
            verify(part("saleNextButton").enabled, "a proforma needs no warehouse nor terms")
            findChild(page, "saleFxCurrency").currentIndex = 1
            verify(!part("saleNextButton").enabled, "a foreign currency needs its rate")
            findChild(page, "saleFxCurrency").currentIndex = 0
        }

        function test_payload_data() {
            return [
                { tag: "sale", kind: "SALE", warehouse: { "id": "wh-merkez", "name": "Merkez depo" },
                  negative: true, terms: { "mode": "CASH", "due_date": null, "method": "CASH" },
                  warehouseId: "wh-merkez" },
                { tag: "proforma with the working warehouse", kind: "PROFORMA",
                  warehouse: { "id": "wh-merkez", "name": "Merkez depo" }, negative: false,
                  terms: { "mode": "UNREVIEWED" }, warehouseId: "wh-merkez" },
                { tag: "proforma without a warehouse", kind: "PROFORMA", warehouse: {}, negative: false,
                  terms: { "mode": "UNREVIEWED" }, warehouseId: null }
            ]
        }
        function test_payload(data) {
            signIn()
            page.defaultWarehouse = data.warehouse
            page.startUnchecked(data.kind)
            page.customer = customer
            page.draftTitle = "  Vitrin satışı "
            addLine(cable, cablePrices, "2")
            const body = page.payload()
            compare(body.kind, data.kind)
            compare(body.allow_negative_stock, data.negative)
            compare(body.fx, null)
            compare(body.payment_terms, data.terms)
            compare(body.customer_id, "cus-anadolu")
            compare(body.warehouse_id, data.warehouseId)
            compare(body.title, "  Vitrin satışı ")
            compare(body.notes, null)
            compare(body.lines.length, 1)
            compare(body.lines[0].product_id, "prd-nym")
            if (data.kind === "PROFORMA")
                compare(part("proformaContext").text, "Anadolu Yapı Market Ltd. Şti. · "
                        + (data.warehouseId ? "Merkez depo" : "Stok değiştirmez"))
            page.defaultWarehouse = { "id": "wh-merkez", "name": "Merkez depo" }
        }

        // Preview, an edit at the review, the save and Back to the list.
        function test_reviewEditAndSave() {
            startDraft("SALE")
            addLine(cable, cablePrices, "10")
            serveCalculation()
            compare(part("saleNextButton").text, "Toplamı hesapla")
            next()
            tryCompare(page, "step", 3, 15000)
            const card = part("saleReviewSummary")
            verify(card.visible)
            compare(card.facts[0].value, "Anadolu Yapı Market Ltd. Şti.")
            compare(card.facts[1].value, "Merkez depo")
            compare(card.amount, "334,80 TL")
            compare(card.totals.map(row => row.label + "=" + row.value),
                    ["Ara toplam / TRY=279.00", "İskonto / TRY=0.00", "KDV / TRY=55.80"])
            compare(card.nextStep, "Satış ve ödemenin tamamı kaydedilecek.")
            compare(part("saleNextButton").text, "Satışı kaydet")

            // An edit at the review drops the calculation; Next previews again in place.
            page.editLine(0)
            tryVerify(() => editor().opened)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            page.addLine()
            compare(part("saleNextButton").text, "Toplamı hesapla")
            compare(JSON.stringify(backend.business.calculation), "{}")
            serveCalculation({ "held": true })
            next()
            tryVerify(() => backend.heldCount() === 1, 15000)
            compare(page.step, 3)
            backend.release()
            idle()
            compare(page.step, 3)
            compare(backend.requestsTo("/api/v1/sales/calculate").length, 2)

            backend.route("POST", "/api/v1/sales", { "id": "sat-0042", "kind": "SALE", "document_no": "SAT/2026/0042",
                                                     "grand_total": "334.80", "snapshot": {} })
            next()
            tryCompare(page, "step", 4, 15000)
            verify(!part("saleNextButton").visible)
            const saved = posts("/api/v1/sales")[0].json
            compare(saved.expected_hash, "5be20d9a")
            compare(saved.lines[0].quantity, "10")

            backend.clearRequests()
            Clicks.at(this, part("saleBackButton"))
            compare(page.step, 0)
            tryVerify(() => backend.requests().some(request => request.path === "/api/v1/sales"), 15000)
            compare(backend.business.document.id, "sat-0042", "the list keeps the saved document")
        }

        // Once the server has calculated the draft, its rows show the tax
        // rate and total it computed, as the calculated lines below do.
        function test_calculatedDraftRowsShowTheirFigures() {
            startDraft("SALE")
            addLine(cable, cablePrices, "10")
            const draftLines = part("saleDraftLines")
            const cells = () => [1, 2, 3].map(cell => findChild(findChild(findChild(draftLines, "documentLine0"),
                                                         "documentLineCell" + cell), "documentLineValue").text)
            compare(cells(), ["27.9000", "%0 / Hesaplanmadı", "Hesaplanmadı"])
            backend.route("POST", "/api/v1/sales/calculate", Object.assign({}, calculation, { "lines": [
                { "line_type": "PRODUCT", "product_id": "prd-nym", "quantity": "10.000",
                  "unit_price_net": "27.9000", "discount_rate": "0", "tax_rate_snapshot": "20",
                  "grand_total": "334.80", "description_snapshot": "NYM kablo 3x2,5 mm²" }] }))
            next()
            tryCompare(page, "step", 3, 15000)
            verify(draftLines.visible)
            compare(cells(), ["27.9000", "%0 / %20", "334.80"])

            // An edit drops the calculation, and the figures with it.
            page.editLine(0)
            tryVerify(() => editor().opened)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            page.addLine()
            compare(JSON.stringify(backend.business.calculation), "{}")
            compare(cells(), ["27.9000", "%0 / Hesaplanmadı", "Hesaplanmadı"])
        }

        // A draft in another currency keeps its rows in that currency: the
        // calculated lines are TRY figures, so its rows take their price and
        // total from the currency snapshot's lines and only the tax rate
        // from the calculated line; without the snapshot's lines they show
        // no total rather than a TRY one. The calculated lines below are
        // labelled TRY.
        function test_foreignDraftRowsKeepTheirCurrency_data() {
            return [
                { tag: "with the snapshot's lines", originals: true, cells: ["10.0000", "%0 / %20", "12.00"] },
                { tag: "without them", originals: false, cells: ["10.0000", "%0 / %20", "\u2014"] }
            ]
        }
        function test_foreignDraftRowsKeepTheirCurrency(data) {
            startDraft("SALE")
            part("saleMoreDetails").checked = true
            findChild(page, "saleFxCurrency").currentIndex = 1
            findChild(page, "saleFxRate").text = "35.7058"
            routePrices(cable, cablePrices)
            page.selectProduct(cable)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            editor().open()
            findChild(editor().contentItem, "saleQuantity").text = "1"
            findChild(editor().contentItem, "salePrice").text = "10.0000"
            page.addLine()
            const snapshot = { "currency": "USD", "rate": "35.7058", "source": "MANUAL", "side": "SELL",
                               "rate_date": "2026-11-20",
                               "original_totals": { "subtotal": "10.00", "discount_total": "0.00",
                                                    "tax_total": "2.00", "grand_total": "12.00" } }
            if (data.originals)
                snapshot.original_lines = [{ "position": 1, "quantity": "1.000", "unit_price_net": "10.0000",
                                             "discount_total": "0.00", "net_total": "10.00", "tax_total": "2.00",
                                             "grand_total": "12.00" }]
            backend.route("POST", "/api/v1/sales/calculate", Object.assign({}, calculation, {
                "subtotal": "357.06", "tax_total": "71.41", "grand_total": "428.47", "fx_snapshot": snapshot,
                "lines": [{ "line_type": "PRODUCT", "product_id": "prd-nym", "quantity": "1.000",
                            "unit_price_net": "357.0580", "discount_rate": "0", "tax_rate_snapshot": "20",
                            "grand_total": "428.47", "description_snapshot": "NYM kablo 3x2,5 mm²" }] }))
            next()
            tryCompare(page, "step", 3, 15000)
            const row = findChild(part("saleDraftLines"), "documentLine0")
            const cell = (index, name) => findChild(findChild(row, "documentLineCell" + index), name).text
            compare([1, 2, 3].map(index => cell(index, "documentLineValue")), data.cells)
            const captions = [1, 3].map(index => findChild(row, "documentLineCell" + index).children[0].text)
            compare(captions, ["BİRİM NET / USD", "SATIR TOPLAMI / USD"])
            const calculated = part("saleCalculatedLines")
            compare(calculated.currency, "TRY")
            compare(findChild(findChild(findChild(calculated, "documentLine0"), "documentLineCell3"),
                              "documentLineValue").text, "428.47")
            part("saleMoreDetails").checked = false
        }

        function test_backTakesAProformaOneStepAndASaleToTheList() {
            startDraft("PROFORMA")
            page.step = 2
            Clicks.at(this, part("saleBackButton"))
            compare(page.step, 1)

            startDraft("SALE")
            page.step = 2
            Clicks.at(this, part("saleBackButton"))
            const discard = findChild(page, "saleDiscardDialog")
            tryCompare(discard, "opened", true)
            compare(page.step, 2)
            Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            tryCompare(page, "step", 0)
        }

        function test_currencyOrTermsAloneAreNoUnsavedInput() {
            startDraft("SALE")
            page.customer = ({})
            findChild(page, "saleTermsMode").currentIndex = 1
            part("saleMoreDetails").checked = true
            findChild(page, "saleFxCurrency").currentIndex = 2
            verify(!page.dirty)
            Clicks.at(this, part("saleBackButton"))
            compare(page.step, 0)
            part("saleMoreDetails").checked = false
        }

        function test_stockSaleOverADirtyDraftAsks() {
            startDraft("SALE")
            let readyCalls = 0
            page.beginFromStock(cable, () => ++readyCalls, {})
            const discard = findChild(page, "saleDiscardDialog")
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardBackButton"))
            tryCompare(discard, "visible", false)
            wait(0)
            compare(readyCalls, 0)
            compare(page.deferredAction, null)
            compare(page.customer.id, "cus-anadolu")
            compare(page.product.id, undefined)

            routePrices(cable, cablePrices)
            page.beginFromStock(cable, () => ++readyCalls, { "id": "wh-sube", "name": "Şube depo" })
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            tryCompare(page, "step", 1)
            tryVerify(() => readyCalls === 1)
            compare(page.customer.id, undefined)
            compare(page.product.id, "prd-nym")
            compare(page.warehouse.id, "wh-sube")
            verify(editor() === null || !editor().opened, "the editor opens at the first Ürün ekle")
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            verify(editor() === null || !editor().dirty)
        }

        function test_documentFromElsewhereOverADirtyDraft() {
            startDraft("SALE")
            backend.route("GET", "/api/v1/sales/sat-0041", { "id": "sat-0041", "kind": "PROFORMA" })
            let shown = 0
            page.showDocument("sat-0041", () => ++shown)
            const discard = findChild(page, "saleDiscardDialog")
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardBackButton"))
            tryCompare(discard, "visible", false)
            compare(page.step, 1)
            compare(shown, 0)
            compare(backend.requestsTo("/api/v1/sales/sat-0041").length, 0)

            // While a request runs nothing changes at all.
            serveCalculation({ "held": true })
            addLine(cable, cablePrices, "1")
            next()
            tryVerify(() => backend.heldCount() === 1, 15000)
            page.showDocument("sat-0041", () => ++shown)
            compare(page.step, 1)
            compare(shown, 0)
            verify(!discard.opened)
            backend.releaseAll()
            idle()
        }

        function test_uncertainSaveAndItsRetry() {
            startDraft("SALE")
            addLine(cable, cablePrices, "1")
            serveCalculation()
            next()
            tryCompare(page, "step", 3, 15000)

            backend.routeError("POST", "/api/v1/sales", 503, "Sunucu şu anda yanıt veremiyor.")
            next()
            idle()
            verify(backend.business.pending)
            const retry = part("retrySaleButton")
            verify(retry.visible)
            compare(retry.text, "Aynı belgeyi kontrol et / tekrar dene")
            verify(!part("saleNextButton").enabled)
            verify(!part("saleBackButton").enabled)
            compare(part("salesBanner").severity, "pending")

            backend.route("POST", "/api/v1/sales", { "id": "sat-0050", "kind": "SALE", "document_no": "SAT/2026/0050", "grand_total": "2160.00",
                                                    "snapshot": {} })
            Clicks.at(this, retry)
            tryCompare(page, "step", 4, 15000)
            const sent = posts("/api/v1/sales")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body)
        }

        // A held save of the company settings (on the company page) locks
        // the sales page: its retry says which write it sends again.
        function test_heldCompanySaveNamesItsRetry() {
            signIn()
            backend.route("PUT", "/api/v1/company/settings", { "revision": "2" })
            backend.business.saveCompany({}, {}, "", "", false)
            idle()
            verify(backend.business.pending)
            const retry = part("retrySaleButton")
            verify(retry.visible)
            compare(retry.text, "Firma ayarları kaydını kontrol et / tekrar dene")
            backend.route("PUT", "/api/v1/company/settings",
                          { "revision": 2, "credentials_configured": false, "profile": {}, "integration": {} })
            Clicks.at(this, retry)
            idle()
            verify(!backend.business.pending)
            verify(!retry.visible)
        }

        // A refusal as stale (the sale changed after its calculation)
        // withdraws the save: the button asks for a new calculation, which
        // is what it sends, never the refused draft again.
        function test_staleRefusalAsksForANewCalculation() {
            startDraft("SALE")
            addLine(cable, cablePrices, "1")
            serveCalculation()
            next()
            tryCompare(page, "step", 3, 15000)
            backend.routeError("POST", "/api/v1/sales", 409, "Fiyatlar değişti.")
            next()
            idle()
            verify(!backend.business.pending)
            compare(part("saleNextButton").text, "Toplamı hesapla")
            const calculations = posts("/api/v1/sales/calculate").length
            next()
            idle()
            compare(posts("/api/v1/sales").length, 1)
            compare(posts("/api/v1/sales/calculate").length, calculations + 1)
            compare(part("saleNextButton").text, "Satışı kaydet")
        }

        function test_definiteFailureSavesWithANewKey() {
            startDraft("SALE")
            addLine(cable, cablePrices, "1")
            serveCalculation()
            next()
            tryCompare(page, "step", 3, 15000)
            backend.routeError("POST", "/api/v1/sales", 422, "Depo seçin.")
            next()
            idle()
            verify(!backend.business.pending)
            compare(part("saleNextButton").text, "Satışı kaydet")
            backend.route("POST", "/api/v1/sales", { "id": "sat-0051", "kind": "SALE", "document_no": "SAT/2026/0051", "grand_total": "2160.00",
                                                    "snapshot": {} })
            next()
            tryCompare(page, "step", 4, 15000)
            const sent = posts("/api/v1/sales")
            verify(sent[0].json.idempotency_key !== sent[1].json.idempotency_key)
        }

        function test_signOutEmptiesTheDraft() {
            startDraft("SALE")
            addLine(cable, cablePrices, "1")
            page.draftTitle = "Özel"
            page.editLine(0)
            tryVerify(() => editor().opened)
            findChild(editor().contentItem, "saleQuantity").text = "7"
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(page.step, 0)
            compare(page.lines.length, 0)
            compare(JSON.stringify(page.customer), "{}")
            compare(JSON.stringify(page.warehouse), "{}")
            compare(JSON.stringify(page.product), "{}")
            compare(page.draftTitle, "")
            verify(!editor().visible)
            compare(findChild(editor().contentItem, "saleQuantity").text, "1.000")
        }

        // ---- The line editor

        function test_quantityIsCheckedAndStoredTrimmed_data() {
            return [
                { tag: "comma", typed: "2,5", stored: "2.5" },
                { tag: "blanks", typed: " 2 ", stored: "2" },
                { tag: "zero", typed: "0", error: "Bu değer sıfırdan büyük olmalı." },
                { tag: "four decimals", typed: "1.2345",
                  error: "En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "thousands", typed: "1.000,5",
                  error: "En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." }
            ]
        }
        function test_quantityIsCheckedAndStoredTrimmed(data) {
            startDraft("SALE")
            addLine(cable, cablePrices, data.typed)
            if (data.error) {
                compare(page.lineError, "Miktar: " + data.error)
                compare(page.lines.length, 0)
                verify(editor().opened)
                return
            }
            compare(page.lineError, "")
            compare(page.lines[0].input.quantity, data.stored)
        }

        // A card waiting for its catalog price, in a sale and a proforma:
        // the editor says "Fiyat bekliyor" at the pricing and the price
        // facts, offers no card or cash price, and takes the line only at
        // the price typed.
        function test_pendingCardGoesAtATypedPrice_data() {
            return [{ tag: "sale", kind: "SALE" }, { tag: "proforma", kind: "PROFORMA" }]
        }
        function test_pendingCardGoesAtATypedPrice(data) {
            const card = Object.assign({}, cable, { "sale_price_net": "0.0000", "cash_sale_price_net": null,
                                                    "price_version": 0, "catalog_pending": true })
            const waiting = Object.assign({}, cablePrices, { "price_version": 0, "catalog_pending": true,
                                                             "card_price_net": null, "card_price_gross": null,
                                                             "cash_price_net": null, "cash_price_gross": null })
            startDraft(data.kind)
            routePrices(card, waiting)
            page.selectProduct(card)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            editor().open()
            const priceLine = inEditor("saleCardPrice")
            verify(priceLine.visible)
            verify(priceLine.text.startsWith("Kart satış fiyatı: Fiyat bekliyor"), priceLine.text)
            compare(inEditor("salePriceMode").parent.visible, false)
            compare(findChild(editor().contentItem, "priceFactsAmount_card").text, "Fiyat bekliyor")
            compare(findChild(editor().contentItem, "priceFactsAmount_cash").text, "Fiyat bekliyor")
            verify(!editor().valid, "no line without a typed price")
            page.addLine()
            compare(page.lines.length, 0)
            inEditor("salePrice").text = "25,5"
            verify(editor().valid)
            page.addLine()
            compare(page.lines.length, 1)
            const input = page.lines[0].input
            compare(input.unit_price_net, "25.5")
            verify(!("price_mode" in input))
            verify(!("expected_price_version" in input))
        }

        // A line taken at the card price while the card was priced, whose
        // card waits for its catalog price by the calculation: the refusal
        // is told at that line, and nothing is saved.
        function test_cardFoundWaitingAtTheCalculation() {
            const sentence = "KBL-NYM-325 kartı katalog fiyatını bekliyor; kartın fiyatı yok. Satırın fiyatını yazın."
            startDraft("SALE")
            addLine(cable, cablePrices, "2")
            compare(page.lines.length, 1)
            backend.route("POST", "/api/v1/sales/calculate",
                          { "error": { "code": "VALIDATION_ERROR", "message": sentence,
                                       "fields": ["lines.0.unit_price_net"] } }, { "status": 422 })
            next()
            idle()
            const row = findChild(part("saleDraftLines"), "documentLine0")
            const note = findChild(row, "documentLineNote")
            tryCompare(note, "visible", true, 15000)
            verify(note.text.indexOf(sentence) >= 0, note.text)
            compare(findChild(findChild(row, "documentLineCell1"), "documentLineValue").text, "Fiyat bekliyor")
            compare(posts("/api/v1/sales").length, 0)
            verify(page.step !== 3, "no review of a refused calculation")
        }

        // The editor's banner tells only what the values now in the fields
        // are refused for: a quantity fixed by typing takes its refusal off.
        function test_bannerTellsOnlyTheCurrentRefusal() {
            startDraft("SALE")
            addLine(cable, cablePrices, "1.2345")
            compare(page.lineError, "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin.")
            verify(editor().opened)
            const quantity = inEditor("saleQuantity")
            quantity.forceActiveFocus()
            quantity.selectAll()
            for (const character of " 2,5 ")
                keyClick(character)
            compare(quantity.errorText, "")
            compare(page.lineError, "")
            compare(editor().errorText, "")
        }

        function test_priceModes() {
            startDraft("SALE")
            const untaxed = Object.assign({}, cablePrices, { "sale_tax_rate_id": null })
            routePrices(cable, untaxed)
            page.selectProduct(cable)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            editor().open()
            findChild(editor().contentItem, "salePriceMode").currentIndex = 1
            page.addLine()
            compare(page.lineError, "Peşin fiyat için ürün kartında satış vergisi belirleyin.")
            findChild(editor().contentItem, "salePriceMode").currentIndex = 0
            page.addLine()
            compare(page.lines.length, 1)
            verify(!("price_mode" in page.lines[0].input))
            verify(!("unit_price_net" in page.lines[0].input))

            // With a sale tax rate the cash line carries its mode and shows its cash price.
            addLine(cable, cablePrices, "1")
            compare(page.lines.length, 2)
            page.editLine(1)
            tryVerify(() => editor().opened)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            findChild(editor().contentItem, "salePriceMode").currentIndex = 1
            page.addLine()
            const input = page.lines[1].input
            compare(input.price_mode, "CASH")
            compare(input.expected_price_version, 4)
            compare(input.tax_rate_id, "tax-20")
            const rows = findChild(page, "saleDraftLines").lines
            compare(rows[1].unit_price_net, "26.5000")
            compare(rows[1].price_source, "Peşin net fiyatı")
            compare(rows[0].unit_price_net, "27.9000")
            compare(rows[0].price_source, "Kart net fiyatı")
        }

        // "Peşin fiyatı" for a product without a cash price: "Sepete ekle"
        // is off, and the editor says why under the pricing.
        function test_cashPriceMissingSaysWhy() {
            startDraft("SALE")
            routePrices(cable, Object.assign({}, cablePrices, { "cash_price_net": null, "cash_price_gross": null }))
            page.selectProduct(cable)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            editor().open()
            const message = findChild(editor().contentItem, "saleValidationMessage")
            verify(editor().valid)
            compare(message.visible, false)
            findChild(editor().contentItem, "salePriceMode").currentIndex = 1
            verify(!editor().valid)
            compare(message.visible, true)
            compare(message.text, "Bu ürünün ayrı peşin fiyatı henüz belirlenmedi.")
            findChild(editor().contentItem, "salePriceMode").currentIndex = 0
            compare(message.visible, false)
            routePrices(cable, cablePrices)
        }

        function test_foreignCurrencyNeedsATypedPrice() {
            startDraft("SALE")
            part("saleMoreDetails").checked = true
            findChild(page, "saleFxCurrency").currentIndex = 1
            compare(page.currency, "USD")
            routePrices(cable, cablePrices)
            page.selectProduct(cable)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            editor().open()
            verify(!editor().valid)
            findChild(editor().contentItem, "salePrice").text = "0,85"
            verify(editor().valid)
            page.addLine()
            compare(page.lines[0].input.unit_price_net, "0.85")
            verify(!("price_mode" in page.lines[0].input))
            part("saleMoreDetails").checked = false
        }

        // The pricing calculator's 75.0000 TRY card price taken into a row
        // of a EUR sale at a mistyped rate of 3,7589, then the central
        // bank's 37.5890 taken: the row's price is converted again from its
        // source, the row says so with both figures, and the calculation is
        // asked with that price. While the rate cannot be read the row has
        // no price, says why and nothing is calculated; a readable rate
        // brings the price back from its source. Opened again, the row's
        // price goes on following the rate.
        function test_calculatedPriceFollowsTheRate() {
            startDraft("SALE")
            backend.route("GET", "/api/v1/fx/rates", {
                "id": "fx-0302", "available": true, "rate_date": "2026-03-02",
                "rates": [{ "currency": "EUR", "buy": "37.5214", "sell": "37.5890" }] })
            backend.fx.loadRates(false)
            tryVerify(() => backend.fx.rates.id === "fx-0302", 15000)
            part("saleMoreDetails").checked = true
            findChild(page, "saleFxCurrency").currentIndex = 2
            findChild(page, "saleFxRate").text = "3,7589"
            routePrices(cable, cablePrices)
            page.selectProduct(cable)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            editor().open()

            // The calculator, opened from the line editor.
            Clicks.press(this, inEditor("saleLineCalculator"))
            const calculator = findChild(page, "pricingCalculator")
            tryCompare(calculator, "opened", true)
            backend.route("POST", "/api/v1/catalogs/prices/example", {
                "purchase_price_net": "50.00", "purchase_price_gross": "60.00", "card_price_net": "75.0000",
                "card_price_gross": "90.00", "cash_price_net": "67.50", "cash_price_gross": "81.00",
                "gross_margin_percent": "33.33", "request": { "catalog_price": "50" } })
            findChild(calculator.contentItem, "ladderCatalogPrice").text = "50"
            findChild(calculator.contentItem, "ladderMarkup").text = "50"
            Clicks.press(this, findChild(calculator.contentItem, "ladderCalculate"))
            Clicks.press(this, findChild(calculator.footer, "ladderUsePrices"))
            tryCompare(calculator, "visible", false)
            compare(inEditor("salePrice").text, "19.9526")
            Clicks.press(this, inEditor("addSaleLineButton"))
            tryVerify(() => page.lines.length === 1)
            compare(page.lines[0].input.unit_price_net, "19.9526")
            const note = () => findChild(findChild(part("saleDraftLines"), "documentLine0"), "documentLineNote")
            compare(note().text, "Hesaplanan fiyattan çevrildi: 75.0000 TRY → 19.9526 EUR · 1 EUR = 3.7589 TRY")

            Clicks.press(this, part("saleFxTakeSell"))
            compare(findChild(page, "saleFxRate").text, "37.5890")
            compare(page.lines[0].input.unit_price_net, "1.9953")
            compare(note().text, "Belgenin kuru değişti; fiyat yeniden çevrildi: 75.0000 TRY → 1.9953 EUR · "
                    + "1 EUR = 37.5890 TRY (önceki kurla 19.9526 EUR).")
            compare(note().color, Theme.warning)
            serveCalculation()
            next()
            tryVerify(() => posts("/api/v1/sales/calculate").length === 1, 15000)
            const sent = posts("/api/v1/sales/calculate")[0].json
            compare(sent.lines[0].unit_price_net, "1.9953")
            compare(sent.lines[0].offer, undefined)
            compare(sent.fx.rate, "37.5890")
            tryCompare(page, "step", 3, 15000)

            // A rate that cannot be read: the price is out until one can.
            findChild(page, "saleFxRate").text = "0"
            verify(!("unit_price_net" in page.lines[0].input))
            const shownPrice = findChild(findChild(findChild(part("saleDraftLines"), "documentLine0"),
                                                   "documentLineCell1"), "documentLineValue")
            compare(shownPrice.text, "\u2014", "never the card's TRY price under EUR")
            compare(note().text, "Belgenin kuru (0) sıfırdan büyük bir sayı değil; 75.0000 TRY fiyat EUR olarak "
                    + "alınamaz. Kuru düzeltin. Fiyat, geçerli bir kur girildiğinde yeniden çevrilir.")
            compare(note().color, Theme.danger)
            verify(!part("saleNextButton").enabled)
            // The row is the one refused, with that reason and no other.
            compare(part("saleDraftLines").unpricedLine, 0)
            verify(!findChild(findChild(part("saleDraftLines"), "documentLine0"), "documentLineUnpriced").visible)
            page.next()
            compare(posts("/api/v1/sales/calculate").length, 1, "nothing is calculated")
            findChild(page, "saleFxRate").text = "40"
            compare(page.lines[0].input.unit_price_net, "1.8750")
            verify(part("saleNextButton").enabled)
            compare(part("saleDraftLines").unpricedLine, -1)

            // Opened again, then the rate changed once more.
            page.editLine(0)
            tryVerify(() => editor().opened)
            compare(inEditor("salePrice").text, "1.8750")
            page.addLine()
            compare(page.lines[0].offer.source_amount, "75.0000")
            findChild(page, "saleFxRate").text = "50"
            compare(page.lines[0].input.unit_price_net, "1.5000")
            part("saleMoreDetails").checked = false
        }

        function test_aHundredRows() {
            startDraft("SALE")
            addLine(cable, cablePrices, "1")
            const rows = []
            for (let i = 0; i < 100; ++i)
                rows.push(page.lines[0])
            page.lines = rows
            verify(!part("openSaleLineEditor").enabled)
            page.beginLine()
            verify(!editor().opened)

            backend.route("POST", "/api/v1/products/resolve", cable)
            routePrices(cable, cablePrices)
            page.scanCode(" 8691234500019 ")
            tryVerify(() => editor().opened, 15000)
            compare(backend.requestsTo("/api/v1/products/resolve")[0].json.code, "8691234500019")
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            verify(!inEditor("addSaleLineButton").enabled)
            page.addLine()
            compare(page.lines.length, 100)
            editor().close()

            // An existing row can still change; an unchanged edit still replaces it.
            backend.business.preview(page.payload())
            idle()
            page.editLine(42)
            tryVerify(() => editor().opened)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            page.addLine()
            compare(page.lines.length, 100)
            verify(page.lines[42] !== rows[42], "the row is a new copy")
            compare(JSON.stringify(page.lines[42]), JSON.stringify(rows[42]))
            compare(JSON.stringify(backend.business.calculation), "{}")
        }

        function test_resolvedProductIgnoredOutsideTheDraft_data() {
            return [
                { tag: "list", step: 0, visible: true },
                { tag: "saved", step: 4, visible: true },
                { tag: "opened", step: 5, visible: true },
                { tag: "hidden", step: 1, visible: false }
            ]
        }
        function test_resolvedProductIgnoredOutsideTheDraft(data) {
            startDraft("SALE")
            page.step = data.step
            page.visible = data.visible
            backend.route("POST", "/api/v1/products/resolve", cable)
            backend.catalogs.resolveCode("8691234500019")
            idle()
            compare(JSON.stringify(page.product), "{}")
            verify(editor() === null || !editor().opened)
        }

        // A row changed to another product, picked or found by its code,
        // names that product and carries its code and its price.
        function test_changedProductNamesTheRow_data() {
            return [{ tag: "picked", byCode: false }, { tag: "found by its code", byCode: true }]
        }
        function test_changedProductNamesTheRow(data) {
            const socket = { "id": "prd-priz", "name": "Topraklı priz beyaz", "sku": "AKS-PRZ-01",
                             "unit_code": "ADET", "sale_price_net": "79.9000",
                             "cash_sale_price_net": "75.9000", "price_version": 2,
                             "sale_tax_rate_id": "tax-20" }
            startDraft("SALE")
            addLine(cable, cablePrices, "1")
            routePrices(socket, { "product_id": "prd-priz", "price_version": 2, "sale_tax_rate_id": "tax-20",
                                  "card_price_net": "79.9000", "card_price_gross": "95.8800",
                                  "cash_price_net": "75.9000", "cash_price_gross": "91.0800" })
            page.editLine(0)
            tryVerify(() => editor().opened)
            if (data.byCode) {
                backend.route("POST", "/api/v1/products/resolve", socket)
                page.scanCode("AKS-PRZ-01", "editor")
            } else {
                inEditor("saleProductPicker").choose(socket)
            }
            tryVerify(() => page.productPrices.product_id === "prd-priz", 15000)
            compare(editor().pricing.cardPrice, "79.9000")
            compare(editor().pricing.cashPrice, "75.9000")
            page.addLine()
            compare(page.lines.length, 1)
            compare(page.lines[0].name, "Topraklı priz beyaz")
            compare(page.lines[0].sku, "AKS-PRZ-01")
            compare(page.lines[0].input.product_id, "prd-priz")
            compare(page.lines[0].card_price, "79.9000")
            compare(page.lines[0].cash_price, "75.9000")
            compare(page.lines[0].input.expected_price_version, 2)
            // The row shows the socket's price.
            const shownPrice = () => {
                const row = findChild(part("saleDraftLines"), "documentLine0")
                const value = row ? findChild(findChild(row, "documentLineCell1"), "documentLineValue") : null
                return value ? value.text : ""
            }
            tryVerify(() => shownPrice() === "79.9000", 5000)
        }

        // A code that finds no product says so under the field it was typed
        // or scanned into, and stays there to be corrected: in the server's
        // words where it gives them (a product out of use), else "no
        // product". Editing the code drops the sentence, and a code that
        // finds its product leaves the field.
        function test_unknownCodeInTheCodeRow_data() {
            return [
                { tag: "typed, the server's sentence", scanned: false, message: "Bu kodla eşleşen ürün bulunamadı." },
                { tag: "typed, other words", scanned: false, message: "Ürün kartı bulunamadı.",
                  shown: "Ürün kartı bulunamadı." },
                { tag: "typed, a product out of use", scanned: false,
                  message: "Pasif ürün yeni işlemlerde seçilemez: XYZ-YOK-1.",
                  shown: "Pasif ürün yeni işlemlerde seçilemez: XYZ-YOK-1." },
                { tag: "typed, no sentence", scanned: false, message: "" },
                { tag: "scanned", scanned: true, message: "Bu kodla eşleşen ürün bulunamadı." }
            ]
        }
        function test_unknownCodeInTheCodeRow(data) {
            startDraft("SALE")
            backend.routeError("POST", "/api/v1/products/resolve", 404, data.message)
            const field = part("quickSaleBarcode")
            const sentence = part("quickSaleCodeMessage")
            if (data.scanned) {
                findChild(page, "salesView").takeScannedCode("XYZ-YOK-1")
            } else {
                field.forceActiveFocus()
                for (const character of "XYZ-YOK-1")
                    keyClick(character)
                keyClick(Qt.Key_Return)
            }
            idle()
            compare(backend.requestsTo("/api/v1/products/resolve")[0].json.code, "XYZ-YOK-1")
            tryCompare(sentence, "visible", true)
            const shown = data.shown === undefined ? "Bu kodla eşleşen ürün bulunamadı." : data.shown
            compare(sentence.text, shown)
            compare(field.text, "XYZ-YOK-1", "the code stays to be corrected")
            compare(field.errorText, shown)
            verify(editor() === null || !editor().opened)

            field.forceActiveFocus()
            keyClick(Qt.Key_Backspace)
            compare(sentence.visible, false)
            compare(field.errorText, "")

            backend.route("POST", "/api/v1/products/resolve", cable)
            routePrices(cable, cablePrices)
            field.text = "KBL-NYM-325"
            keyClick(Qt.Key_Return)
            tryVerify(() => editor() !== null && editor().opened, 15000)
            compare(field.text, "")
            compare(sentence.visible, false)
            compare(page.product.id, "prd-nym")
        }

        // A code typed in the page's own row finds its product whose prices
        // cannot be read: the line editor that opens says so, not "—" prices
        // with "Sepete ekle" off and no word.
        function test_codeRowProductWhosePricesFail() {
            startDraft("SALE")
            backend.route("POST", "/api/v1/products/resolve", cable)
            backend.routeError("GET", "/api/v1/products/" + cable.id + "/sale-prices", 503,
                               "Fiyatlar şu anda okunamıyor.")
            const field = part("quickSaleBarcode")
            field.forceActiveFocus()
            for (const character of "KBL-NYM-325")
                keyClick(character)
            keyClick(Qt.Key_Return)
            tryVerify(() => editor() !== null && editor().opened, 15000)
            idle()
            const banner = inEditor("saleCatalogBanner")
            tryCompare(banner, "text", "Fiyatlar şu anda okunamıyor.")
            verify(banner.visible)
            compare(banner.severity, "error")
            compare(banner.title, "Ürünün fiyatları okunamadı")
            verify(!inEditor("addSaleLineButton").enabled)
        }

        // The same in the line editor's own code field: the code stays, its
        // frame marks it, and the editor's banner gives the sentence.
        function test_unknownCodeInTheEditor() {
            startDraft("SALE")
            page.beginLine()
            tryVerify(() => editor().opened)
            backend.routeError("POST", "/api/v1/products/resolve", 404, "Bu kodla eşleşen ürün bulunamadı.")
            const field = inEditor("saleBarcodeInput")
            field.forceActiveFocus()
            for (const character of "XYZ-YOK-1")
                keyClick(character)
            keyClick(Qt.Key_Return)
            idle()
            compare(field.text, "XYZ-YOK-1")
            compare(field.errorText, "Bu kodla eşleşen ürün bulunamadı.")
            compare(inEditor("saleCatalogBanner").text, "Bu kodla eşleşen ürün bulunamadı.")
            compare(part("quickSaleCodeMessage").visible, false, "the page's row did not send it")
            page.resetLine()
            compare(field.text, "")
            compare(field.errorText, "")
        }

        // A product picked from the search after a code that found none:
        // the code and its refusal go, the field is no longer marked.
        function test_aPickedProductReplacesTheUnknownCode() {
            startDraft("SALE")
            page.beginLine()
            tryVerify(() => editor().opened)
            backend.routeError("POST", "/api/v1/products/resolve", 404, "Bu kodla eşleşen ürün bulunamadı.")
            const field = inEditor("saleBarcodeInput")
            field.forceActiveFocus()
            for (const character of "XYZ-YOK-1")
                keyClick(character)
            keyClick(Qt.Key_Return)
            idle()
            compare(field.errorText, "Bu kodla eşleşen ürün bulunamadı.")
            routePrices(cable, cablePrices)
            inEditor("saleProductPicker").choose(cable)
            tryVerify(() => page.productPrices.product_id === cablePrices.product_id, 15000)
            compare(field.errorText, "")
            compare(field.text, "")
            compare(page.product.id, cable.id)
        }

        function test_aRowReplacedMeanwhile() {
            startDraft("SALE")
            addLine(cable, cablePrices, "1")
            page.editLine(0)
            tryVerify(() => editor().opened)
            tryVerify(() => page.productPrices.product_id === "prd-nym", 15000)
            page.lines = [Object.assign({}, page.lines[0])]
            page.addLine()
            compare(page.lineError, "Satır değişti. Pencereyi kapatıp satırı yeniden açın.")
        }
    }
}
