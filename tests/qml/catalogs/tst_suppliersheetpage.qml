import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The supplier price worksheet and the quick shelf count against the real
// catalog, exchange-rate and inventory controllers and the fake server.
Item {
    id: scene
    width: 1400
    height: 1000

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: pageComponent
        SupplierSheetPage { anchors.fill: parent }
    }

    readonly property string sheetPath: "/api/v1/catalogs/worksheet"
    readonly property string previewPath: "/api/v1/catalogs/prices/preview"
    readonly property string shelfPath: "/api/v1/catalogs/stock/preview"
    readonly property string discountPath: "/api/v1/catalogs/suppliers/sup-1/discount"
    readonly property var supplierA: ({ "id": "sup-1", "name": "Anadolu Elektrik Toptan" })
    readonly property var supplierB: ({ "id": "sup-2", "name": "Marmara Kablo" })
    readonly property var depot: ({ "id": "wh-merkez", "name": "Merkez depo" })

    function row(id, extra) {
        const base = { "product_id": id, "manufacturer_id": "m-1", "manufacturer_code": "NYM-" + id,
                       "name": "NYM kablo " + id, "category": "Kablolar", "catalog_id": "cat-1",
                       "unit_price": "12.50", "currency": "USD", "discount_rate": "50.0000", "markup_rate": null,
                       "product_rule_revision": 2, "catalog_pending": false, "purchase_price_net": "210.40",
                       "card_price_gross": "330.00", "cash_price_gross": "315.00", "errors": [],
                       "observed_quantity": "40", "observed_balance_at": "2026-12-01T09:00:00Z",
                       "product_unit_id": "pu-" + id, "unit_code": "MT" }
        return Object.assign(base, extra || {})
    }
    function worksheet(extra) {
        const base = { "supplier_id": "sup-1", "scope": "ALL", "manufacturer_id": null, "page": 1, "page_size": 20,
                       "total": 3, "currencies": ["TRY", "USD"], "supplier_discount_rate": "50.0000",
                       "supplier_discount_revision": 3,
                       "general_rule": { "discount_rate": "45", "markup_rate": "40", "pricing_mode": "CASH_BASE",
                                         "card_markup_rate": "5", "profit_basis": "GROSS",
                                         "purchase_tax_rate_id": "t-20", "sale_tax_rate_id": "t-20",
                                         "valid_from": "2026-12-01", "valid_until": null, "revision": 7 },
                       "scope_revisions": { "general": 7 },
                       "items": [row("p-1"), row("p-2"), row("", { "manufacturer_code": "NYM-YENI",
                                                                     "name": "Eşleşmemiş kod" })] }
        return Object.assign(base, extra || {})
    }
    function planItem(id, card) {
        return { "previous": { "product_id": id }, "product_rule_revision": 2, "catalog_price": "12.50",
                 "rule": { "markup_rate": "40", "discount_rate": "50" },
                 "new": { "purchase_price_net": "220.00", "card_price_gross": card, "cash_price_gross": "300.00" },
                 "sku": "SKU-" + id, "manufacturer_code": "NYM-" + id, "name": "NYM kablo " + id,
                 "category": "Kablolar", "currency": "USD", "errors": [] }
    }
    function pricePlan(id, extra) {
        const base = { "id": id, "kind": "PRICES", "page": 1, "page_size": 20, "total": 2, "error_count": 0,
                       "can_apply": true, "expected_hash": "hash-" + id,
                       "items": [planItem("p-1", "350.00"), planItem("p-2", "360.00")] }
        return Object.assign(base, extra || {})
    }

    TestCase {
        name: "SupplierSheetPage"
        when: windowShown

        property var backend: null
        property var page: null
        property var other: null

        function serveBasics() {
            backend.route("GET", "/api/v1/units", [{ "id": "u1", "code": "MT", "name": "Metre" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "t-10", "name": "KDV %10", "rate_percent": "10.0000", "is_active": true },
                { "id": "t-20-old", "name": "Eski KDV %20", "rate_percent": "20.0000", "is_active": false },
                { "id": "t-20", "name": "KDV %20", "rate_percent": "20.0000", "is_active": true }])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [depot], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            const rates = { "id": "snap-9", "available": true, "rate_date": "2026-12-11",
                            "rates": [{ "currency": "USD", "buy": "34.1000", "sell": "34.2500" },
                                      { "currency": "EUR", "buy": "37.0000", "sell": "37.1500" }] }
            backend.route("GET", "/api/v1/fx/rates", rates)
            backend.route("POST", "/api/v1/fx/rates/refresh", rates)
            backend.route("GET", scene.sheetPath, worksheet())
        }

        function make(properties) {
            return pageComponent.createObject(scene, Object.assign({
                controller: backend.catalogs, lookup: backend.lookup, session: backend.session,
                fx: backend.fx, inventory: backend.inventory }, properties || {}))
        }

        function setup(properties) {
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            serveBasics()
            backend.inventory
            backend.fx
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.inventory, "ready", true, 15000)
            page = make(properties)
            verify(page !== null)
            idle()
        }
        function cleanup() {
            Theme.inWorkspace = false
            for (const item of [page, other]) {
                if (item) {
                    const review = findChild(item, item.stockMode ? "shelfReviewDialog" : "supplierPriceReviewDialog")
                    if (review)
                        review.close()
                    const discard = findChild(item, item.objectName + "Discard")
                    if (discard)
                        discard.close()
                    item.destroy()
                }
            }
            if (backend)
                backend.destroy()
            page = null
            other = null
            backend = null
        }

        function controller() { return backend.catalogs }
        function idle() {
            tryCompare(backend.catalogs, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
            wait(0)
        }
        function child(name, root) { return findChild(root || page, name) }
        // A section built the first time it shows counts as hidden before that.
        function shown(name) { return child(name) !== null && child(name).visible }
        function pick(name, record, root) {
            const picker = child(name, root)
            verify(picker !== null, name)
            picker.choose(record)
        }
        function chooseSupplier(record) {
            pick(page.objectName + "Supplier", record || scene.supplierA)
            idle()
        }
        // Clicks `item` after scrolling the page to it, as a person would.
        function click(item) {
            verify(item !== null)
            for (let parent = item.parent; parent && parent !== page; parent = parent.parent)
                waitForItemPolished(parent)
            const flick = child(page.objectName + "Scroll")
            const top = item.mapToItem(flick.contentItem, 0, 0).y
            flick.contentY = Math.max(0, Math.min(top - 20, flick.contentHeight - flick.height))
            Clicks.at(this, item)
        }
        function rowsOf(path) { return backend.requestsTo(path || scene.sheetPath) }
        function field(name) {
            tryVerify(() => child(name) !== null, 15000, name)
            return child(name)
        }
        function type(name, text) {
            const target = field(name)
            target.forceActiveFocus()
            target.selectAll()
            if (text === "")
                keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }
        function reviewDialog() {
            return child(page.stockMode ? "shelfReviewDialog" : "supplierPriceReviewDialog")
        }
        function confirmButton() { return findChild(reviewDialog(), "sheetReviewConfirm") }
        function previewButton() {
            return child(page.stockMode ? "previewShelfButton" : "previewSupplierPricesButton")
        }
        // Entries for `count` products, as the page keeps them.
        function manyEdits(count, entry) {
            const map = {}
            const order = []
            for (let i = 0; i < count; ++i) {
                const id = "x-" + i
                map[id] = entry(id)
                order.push(id)
            }
            page.edits = map
            page.editOrder = order
        }

        // -------------------------------------------------------------------
        // Pure helpers

        function test_rateKey_data() {
            return [
                { tag: "whole", value: "50", key: "50.0000" },
                { tag: "comma", value: "50,0", key: "50.0000" },
                { tag: "leading zero, long fraction", value: "050.0000", key: "50.0000" },
                { tag: "below one", value: "0,5", key: "0.5000" },
                { tag: "fraction never cut", value: "50.12345", key: "50.12345" },
                { tag: "blanks around", value: " 7 ", key: "7.0000" },
                { tag: "empty text", value: "", key: ".0000" },
                { tag: "null", value: null, key: "" },
                { tag: "absent", value: undefined, key: "" },
            ]
        }
        function test_rateKey(data) {
            setup()
            compare(page.rateKey(data.value), data.key)
        }

        function test_previewRowAndInputs() {
            setup()
            const mapped = page.previewRow(planItem("p-1", "350.00"))
            compare(mapped.product_id, "p-1")
            compare(mapped.unit_price, "12.50")
            compare(mapped.markup_rate, "40")
            compare(mapped.card_price_gross, "350.00")
            compare(mapped.sku, "SKU-p-1")
            const bare = page.previewRow({ "manufacturer_code": "X", "errors": ["Kur eksik"] })
            compare(bare.product_id, "")
            compare(bare.product_rule_revision, 0)
            compare(bare.markup_rate, null)
            compare(bare.cash_price_gross, null)
            compare(bare.errors, ["Kur eksik"])

            page.markupText = " 40,5 "
            page.discountText = "50,25"
            page.validUntil = ""
            const base = page.baseValues()
            compare(base.markup_rate, "40.5")
            compare(base.discount_rate, "50.25")
            compare(base.valid_until, null)
            compare(base.cash_discount_rate, "0")
            compare(base.pricing_mode, "CASH_BASE")
            page.profitBasis = 1
            compare(page.baseValues().profit_basis, "NET")
        }

        // -------------------------------------------------------------------
        // Scope and criteria

        function test_contractAndCriteriaFill() {
            setup()
            compare(page.objectName, "supplierPricingPage")
            compare(child("pageHeader").title, "Toplu katalog fiyatı hesapla")
            verify(page.canRefresh, "price mode offers a refresh without a supplier")
            compare(rowsOf().length, 0, "nothing loads without a supplier")
            compare(child("sheetHint").text, "Hesaplanacak tedarikçiyi seçin.")

            chooseSupplier()
            compare(rowsOf().length, 1)
            compare(rowsOf()[0].query.supplier_id, "sup-1")
            compare(rowsOf()[0].query.page, "1")
            compare(child(page.objectName + "Supplier").currentText, "Anadolu Elektrik Toptan")
            compare(page.worksheetRows.length, 3)
            compare(page.discountText, "50.0000", "the stored discount comes first")
            compare(page.markupText, "40")
            compare(page.cardMarkupText, "5")
            compare(page.purchaseTax.name, "KDV %20")
            compare(page.validFrom, "2026-12-01")
            compare(page.initializedScope, "sup-1:")
            verify(!page.dirty)
            verify(!page.discountChanged)
            compare(child("storedDiscount").text, "Kayıtlı iskonto: %50")
            verify(page.previewEnabled)

            // The sheet is wider than the window and its cells read the rows.
            const sheet = child("supplierPricesTableViewport")
            verify(sheet.contentWidth >= 1247)
            compare(findChild(field("sheetProduct-p-1"), "sheetCellText").text, "NYM-p-1\nNYM kablo p-1")
            compare(field("sheetCard-p-1").text, "330.00")
            verify(!field("sheetMarkup-").enabled, "a row without a product cannot be edited")
        }

        function test_emptyTaxPickersTakeTheStandardRate() {
            setup()
            compare(page.purchaseTax.id, "t-20", "the active 20 % rate, not the passive one")
            compare(page.saleTax.id, "t-20")
            // A chosen rate is kept when the inventory announces again.
            page.purchaseTax = { "id": "t-10", "name": "KDV %10" }
            backend.inventory.reloadReferenceData()
            tryCompare(backend.inventory, "busy", false, 15000)
            compare(page.purchaseTax.id, "t-10")
        }

        function test_otherSupplierWithADraftAsksFirst() {
            setup()
            chooseSupplier()
            type("sheetMarkup-p-1", "55")
            compare(page.editOrder, ["p-1"])
            verify(page.dirty)

            pick(page.objectName + "Supplier", scene.supplierB)
            const discard = child(page.objectName + "Discard")
            verify(discard !== null)
            tryCompare(discard, "opened", true)
            compare(page.supplier.id, "sup-1")
            compare(child(page.objectName + "Supplier").currentText, "Anadolu Elektrik Toptan")
            Clicks.at(this, findChild(discard, "discardBackButton"))
            tryCompare(discard, "opened", false)
            compare(page.deferredAction, null)
            compare(page.editOrder, ["p-1"])
            compare(page.supplier.id, "sup-1")
            compare(rowsOf().length, 1)

            pick(page.objectName + "Supplier", scene.supplierB)
            tryCompare(discard, "opened", true)
            backend.route("GET", scene.sheetPath, worksheet({ "supplier_id": "sup-2", "items": [] }))
            Clicks.at(this, findChild(discard, "discardConfirmButton"))
            tryVerify(() => page.supplier.id === "sup-2")
            idle()
            compare(page.editOrder, [])
            compare(rowsOf().length, 2)
            compare(rowsOf()[1].query.supplier_id, "sup-2")
        }

        function test_categoryKeepsTheDraftAndPicksWaitWhileLocked() {
            setup()
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            type("sheetMarkup-p-2", "60")
            page.markupText = "40"
            click(previewButton())
            idle()
            verify(page.hasPreview)
            page.currentPage = 3

            pick(page.objectName + "Category", { "id": "k-7", "name": "Kablolar" })
            idle()
            compare(page.category, "Kablolar")
            verify(!page.hasPreview, "the plan is dropped")
            compare(page.editOrder, ["p-2"], "the draft stays")
            const last = rowsOf()[rowsOf().length - 1]
            compare(last.query.category, "Kablolar")
            compare(last.query.page, "1")

            // While a write is on its way every pick is ignored.
            backend.route("POST", scene.previewPath, pricePlan("plan-2"), { held: true })
            page.preview()
            tryVerify(() => backend.heldCount() === 1)
            verify(page.locked)
            const before = rowsOf().length
            pick(page.objectName + "Category", { "id": "k-8", "name": "Priz" })
            page.pickSupplier(scene.supplierB)
            compare(page.category, "Kablolar")
            compare(page.supplier.id, "sup-1")
            compare(child(page.objectName + "Supplier").currentText, "Anadolu Elektrik Toptan")
            backend.releaseAll()
            idle()
            compare(rowsOf().length, before)
        }

        // -------------------------------------------------------------------
        // Preview body and discount

        function test_discountDecidesWhetherThePreviewWaits() {
            setup()
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))

            // "50" against the stored "50.0000": no save, the preview at once.
            type("supplierDiscount", "50")
            verify(!page.discountChanged)
            click(previewButton())
            idle()
            compare(backend.requestsTo(scene.discountPath).length, 0)
            compare(backend.requestsTo(scene.previewPath).length, 1)

            // A changed discount is saved first; the preview follows by itself.
            backend.route("POST", scene.discountPath, { "supplier_id": "sup-1", "discount_rate": "45.0000",
                                                         "revision": 4 })
            type("supplierDiscount", "45")
            verify(page.discountChanged)
            click(previewButton())
            tryVerify(() => backend.requestsTo(scene.previewPath).length === 2, 15000)
            idle()
            const saved = backend.requestsTo(scene.discountPath)
            compare(saved.length, 1)
            compare(saved[0].json.discount_rate, "45")
            compare(saved[0].json.expected_revision, 3)
            compare(page.discountText, "45.0000")
            verify(!page.discountChanged)
            compare(backend.requestsTo(scene.previewPath)[1].json.rule_drafts[0].discount_rate, "45.0000")

            // A refused save previews nothing.
            backend.routeError("POST", scene.discountPath, 409, "İskonto başka bir kullanıcı tarafından değişti.")
            type("supplierDiscount", "40")
            click(previewButton())
            idle()
            compare(page.previewAfterDiscount, false)
            wait(50)
            compare(backend.requestsTo(scene.previewPath).length, 2)
            compare(child("sheetBanner").severity, "error")
        }

        function test_productIdsFollowTheDraft() {
            setup()
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            type("sheetCash-p-1", "310")
            type("sheetMarkup-p-2", "35")
            type("sheetMarkup-p-1", "30")
            type("sheetCard-p-2", "400,5")

            page.markupText = "40"
            page.preview()
            idle()
            let body = backend.requestsTo(scene.previewPath)[0].json
            compare(body.product_ids, [], "a markup criterion covers every product")
            compare(body.rule_drafts.length, 3)
            compare(body.rule_drafts[0].product_id, null)
            compare(body.rule_drafts[0].expected_revision, 7)
            compare(body.rule_drafts[1].product_id, "p-2")
            compare(body.rule_drafts[1].markup_rate, "35")
            compare(body.rule_drafts[1].expected_revision, 2)
            compare(body.rule_drafts[2].product_id, "p-1")
            compare(body.price_overrides, [{ "product_id": "p-1", "cash_price_gross": "310" },
                                           { "product_id": "p-2", "card_price_gross": "400.5" }])
            compare(body.scope_revisions, { "general": 7 })
            compare(body.supplier_id, "sup-1")
            compare(body.catalog_id, null)

            page.markupText = ""
            page.preview()
            idle()
            body = backend.requestsTo(scene.previewPath)[1].json
            compare(body.product_ids, ["p-2", "p-1"], "markups first, then overrides, each once")
            compare(body.rule_drafts.length, 2, "no general draft without a markup criterion")
        }

        function test_markupLimit() {
            setup()
            chooseSupplier()
            manyEdits(5000, id => ({ "markup_rate": "10", "expected_revision": 0, "product_id": id,
                                    "manufacturer_id": "m-1", "category": null }))
            page.editMarkup(row("p-1"), "25")
            compare(page.editOrder.length, 5000)
            verify(!page.edits.hasOwnProperty("p-1"), "the 5001st markup is ignored")
            page.editMarkup(row("x-7"), "12,5")
            compare(page.edits["x-7"].markup_rate, "12.5", "a held markup still changes")
            page.editMarkup(row("x-8"), "  ")
            compare(page.editOrder.length, 4999, "clearing removes its entry")
            page.editMarkup(row("p-1"), "25")
            compare(page.editOrder[page.editOrder.length - 1], "p-1")
        }

        // -------------------------------------------------------------------
        // Preview, review and apply

        function test_previewReviewAndApply() {
            setup()
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            click(previewButton())
            idle()
            verify(page.hasPreview)
            compare(reviewDialog(), null, "a preview alone opens no review")
            compare(field("sheetCard-p-1").text, "350.00")
            compare(child("sheetHint").text,
                    "Önizleme · 2 ürün · 0 hatalı. Bir ürünün kârını değiştirirseniz yeniden hesaplayın.")

            // A markup edit keeps the preview but the shown plan may not be saved.
            type("sheetMarkup-p-1", "45")
            verify(page.hasPreview)
            verify(page.previewEdited)
            page.openReview()
            tryVerify(() => reviewDialog() !== null && reviewDialog().opened, 15000)
            verify(!confirmButton().enabled)
            reviewDialog().close()
            tryCompare(reviewDialog(), "opened", false)

            // "Hesaplanan fiyatları kaydet" computes anew and reviews on arrival.
            backend.route("POST", scene.previewPath, pricePlan("plan-2"))
            const save = child("saveSupplierPricesButton")
            verify(save.visible && save.enabled)
            click(save)
            tryVerify(() => reviewDialog() !== null && reviewDialog().opened, 15000)
            idle()
            compare(backend.requestsTo(scene.previewPath).length, 2)
            compare(page.plan.id, "plan-2")
            verify(confirmButton().enabled)
            compare(findChild(reviewDialog(), "sheetReviewSummary").text, "Toplam 2 satır · 0 hatalı")

            const sheetsBefore = rowsOf().length
            backend.route("POST", "/api/v1/catalogs/prices/plan-2/apply", { "kind": "PRICES", "updated": 2 })
            backend.route("GET", scene.sheetPath, worksheet({ "general_rule": { "markup_rate": "45",
                "pricing_mode": "CASH_BASE", "card_markup_rate": "6", "purchase_tax_rate_id": "t-20",
                "sale_tax_rate_id": "t-20", "revision": 8 } }))
            Clicks.at(this, confirmButton())
            tryCompare(reviewDialog(), "opened", false, 15000)
            idle()
            compare(backend.requestsTo("/api/v1/catalogs/prices/plan-2/apply")[0].json.expected_hash, "hash-plan-2")
            compare(rowsOf().length, sheetsBefore + 1, "the sheet reloads at once")
            compare(page.editOrder, [])
            verify(!page.dirty)
            const card = child("supplierPricesOutcome")
            verify(card.visible)
            compare(card.facts[1].label, "Güncellenen ürün")
            compare(card.facts[1].value, 2)
            compare(page.markupText, "45", "the criteria refill from the reloaded sheet")
            compare(page.cardMarkupText, "6")

            // Editing a criterion hides the outcome.
            type("supplierMarkup", "50")
            verify(!card.visible)
        }

        function test_savedOfAnotherKindChangesNothing() {
            setup()
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            page.confirmAfterPreview = true
            page.preview()
            tryVerify(() => reviewDialog() !== null && reviewDialog().opened, 15000)
            idle()
            page.editPrice(row("p-1"), "card_price_gross", "333")
            backend.route("PUT", "/api/v1/catalogs/entries/e-1/product", { "id": "e-1" })
            const sheets = rowsOf().length
            controller().link({ "id": "e-1", "link_revision": 1 }, { "id": "p-9" })
            idle()
            compare(controller().message, "Üretici kodu ürünle eşleştirildi.")
            verify(reviewDialog().opened)
            compare(page.priceOrder, ["p-1"])
            compare(rowsOf().length, sheets)
        }

        function test_uncertainApplyStaysLocked() {
            setup()
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            page.confirmAfterPreview = true
            page.preview()
            tryVerify(() => reviewDialog() !== null && reviewDialog().opened, 15000)
            idle()
            const applyPath = "/api/v1/catalogs/prices/plan-1/apply"
            backend.routeError("POST", applyPath, 503, "Sunucu yanıt vermedi.")
            Clicks.at(this, confirmButton())
            idle()
            verify(page.locked)
            verify(!page.canRefresh)
            compare(child("sheetBanner").severity, "pending")
            verify(!previewButton().enabled)
            const retry = child("sheetRetry")
            verify(retry.visible && retry.enabled)
            verify(!field("sheetMarkup-p-1").enabled)

            backend.route("POST", applyPath, { "kind": "PRICES", "updated": 2 })
            reviewDialog().close()
            click(retry)
            idle()
            const sent = backend.requestsTo(applyPath)
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body)
            verify(!page.locked)
            compare(page.savedResult.updated, 2)
        }

        // The banner and the buttons stay under the scrolled part of a tall
        // page; on a short one they would leave the form no room, so they
        // scroll at its end.
        function test_actionsOfAShortPageScrollWithIt_data() {
            return [
                { tag: "tall", width: 1400, height: 1000, pinned: true },
                { tag: "short and narrow", width: 360, height: 330, pinned: false }
            ]
        }
        function test_actionsOfAShortPageScrollWithIt(data) {
            setup()
            page.anchors.fill = undefined
            page.width = data.width
            page.height = data.height
            backend.routeError("GET", scene.sheetPath, 500,
                               "Çalışma sayfası okunamadı. Bağlantınızı kontrol edip yeniden deneyin.")
            chooseSupplier()
            tryVerify(() => shown("sheetBanner"))
            const footer = child(page.objectName + "Actions")
            const flick = child(page.objectName + "Scroll")
            waitForItemPolished(flick)
            let inside = false
            for (let item = footer.parent; item; item = item.parent)
                inside = inside || item === flick.contentItem
            compare(inside, !data.pinned)
            verify(flick.height > data.height / 2, flick.height + " of " + data.height)
            if (!data.pinned) {
                flick.contentY = flick.contentHeight - flick.height
                waitForItemPolished(flick)
                const button = previewButton().mapToItem(flick, 0, 0)
                verify(button.y >= 0 && button.y + previewButton().height <= flick.height + 1,
                       "the button comes into view at the end")
            }
        }

        // A sheet wider than its view shows its sideways scroll bar all the
        // time, under the rows; one that fits shows none.
        function test_sidewaysBarOfAWideSheet_data() {
            return [
                { tag: "fits", width: 1400, shown: false },
                { tag: "wider than the view", width: 1100, shown: true }
            ]
        }
        function test_sidewaysBarOfAWideSheet(data) {
            setup()
            page.anchors.fill = undefined
            page.width = data.width
            page.height = 1000
            chooseSupplier()
            const bar = child("sheetSidewaysBar")
            const rows = child("sheetRows")
            waitForItemPolished(rows)
            compare(bar.policy === ScrollBar.AlwaysOn, data.shown)
            compare(bar.visible, data.shown)
            if (data.shown)
                verify(rows.mapToItem(bar.parent, 0, rows.height).y <= bar.y + 0.5, "the rows end above the bar")
        }

        // The apply held in the review: said as not known, not failed, with
        // the same request's retry in the review itself.
        function test_heldApplyRetriesInTheReview() {
            setup()
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            page.confirmAfterPreview = true
            page.preview()
            tryVerify(() => reviewDialog() !== null && reviewDialog().opened, 15000)
            idle()
            const applyPath = "/api/v1/catalogs/prices/plan-1/apply"
            backend.routeFunction("POST", applyPath, request => (
                backend.requestsTo(applyPath).length === 1
                    ? { "hangUp": true } : { "json": { "kind": "PRICES", "updated": 2 } }))
            Clicks.at(this, confirmButton())
            idle()
            verify(controller().pending)
            verify(reviewDialog().opened)
            const banner = findChild(reviewDialog(), "sheetReviewBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(banner.text.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            verify(!confirmButton().enabled)
            const retry = findChild(reviewDialog(), "sheetReviewRetry")
            verify(retry.visible && retry.enabled)
            waitForItemPolished(retry.parent)
            Clicks.at(this, retry)
            idle()
            const sent = backend.requestsTo(applyPath)
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body)
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            verify(!page.locked)
            compare(page.savedResult.updated, 2)
        }

        // -------------------------------------------------------------------
        // Exchange rates

        function test_ratesSnapshotAndTypedRates() {
            setup()
            chooseSupplier()
            tryVerify(() => page.rateSnapshot.id === "snap-9", 15000)
            compare(page.usdText, "34.2500")
            compare(page.rateDate, "2026-12-11")
            page.moreSettings = true
            verify(child("supplierRateFields").visible)
            verify(child("supplierUsdRate").visible)
            compare(child("supplierRateSource").text, "TCMB · 11.12.2026 · döviz satış / günlük gösterge")

            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            type("supplierUsdRate", "35,10")
            verify(page.manualRates)
            compare(child("supplierRateSource").text, "Elle girilen kur")
            page.preview()
            idle()
            let rates = backend.requestsTo(scene.previewPath)[0].json.fx_rates
            compare(rates.length, 2)
            compare(rates[0], { "currency": "USD", "rate": "35.10", "rate_date": "2026-12-11", "side": "SELL",
                                "source": "MANUAL", "snapshot_id": null })
            compare(rates[1].currency, "EUR")

            // A new snapshot is not taken while the rates are typed.
            backend.fx.loadRates(true)
            tryCompare(backend.fx, "ratesBusy", false, 15000)
            compare(page.usdText, "35,10")

            child("supplierTakeRates").clicked()
            tryVerify(() => page.rateSnapshot.id === "snap-9", 15000)
            idle()
            verify(!page.manualRates)
            compare(page.usdText, "34.2500")
            page.preview()
            idle()
            rates = backend.requestsTo(scene.previewPath)[1].json.fx_rates
            compare(rates[0].source, "TCMB")
            compare(rates[0].snapshot_id, "snap-9")
        }

        // A snapshot without selling rates empties no field and drops no
        // currency: the missing rates are named at the rate fields, and no
        // preview goes without them, until each is typed.
        function test_missingRatesAreToldAndHoldThePreview() {
            setup()
            const bare = { "id": "snap-10", "available": true, "rate_date": "2026-12-12",
                           "rates": [{ "currency": "USD", "buy": "34.1000" }, { "currency": "EUR" }] }
            backend.route("GET", "/api/v1/fx/rates", bare)
            backend.route("POST", "/api/v1/fx/rates/refresh", bare)
            backend.route("GET", scene.sheetPath, worksheet({ "currencies": ["TRY", "USD", "EUR"] }))
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            backend.fx.loadRates(true)
            chooseSupplier()
            tryVerify(() => page.rateSnapshot.id === "snap-10", 15000)
            idle()
            compare(page.usdText, "")
            compare(page.eurText, "")
            verify(!page.moreSettings)
            const note = child("supplierMissingRates")
            verify(note.visible)
            compare(note.text, "TCMB kurunda USD ve EUR satış kuru yok. "
                    + "Fiyatlar bu kur olmadan hesaplanmaz; kuru elle girin.")
            verify(child("supplierUsdRate").visible)
            verify(child("supplierEurRate").visible)
            verify(!child("previewSupplierPricesButton").enabled)
            page.preview()
            idle()
            compare(backend.requestsTo(scene.previewPath).length, 0)

            type("supplierUsdRate", "35,10")
            compare(note.text, "EUR kuru boş. Fiyatlar bu kur olmadan hesaplanmaz; "
                    + "kuru girin veya güncel TCMB kurunu alın.")
            verify(!child("previewSupplierPricesButton").enabled)
            type("supplierEurRate", "37,20")
            verify(!note.visible)
            verify(child("previewSupplierPricesButton").enabled)
            page.preview()
            idle()
            const rates = backend.requestsTo(scene.previewPath)[0].json.fx_rates
            compare(rates.map(rate => rate.currency + " " + rate.rate + " " + rate.source),
                    ["USD 35.10 MANUAL", "EUR 37.20 MANUAL"])
        }

        function test_liraOnlySheetHidesTheRateFields() {
            setup()
            backend.route("GET", scene.sheetPath, worksheet({ "currencies": ["TRY"] }))
            chooseSupplier()
            page.moreSettings = true
            page.manualRates = true
            page.usdText = ""
            page.eurText = ""
            verify(!shown("supplierRateFields"))
            page.eurText = "37"
            verify(child("supplierRateFields").visible)
            verify(child("supplierEurRate").visible)
            verify(!child("supplierUsdRate").visible)
        }

        // -------------------------------------------------------------------
        // Rows kept while the controller announces other changes

        // A price of the wrong kind is an empty field, never "[object Object]"
        // or a number read as some other amount.
        function test_pricesOfTheWrongKindAreEmpty() {
            setup()
            backend.route("GET", scene.sheetPath, worksheet({ "items": [
                row("p-1", { "card_price_gross": { "amount": "330.00" }, "cash_price_gross": 315 }),
                null, "p-3", row("p-2")] }))
            pick(page.objectName + "Supplier", scene.supplierA)
            idle()
            compare(field("sheetCard-p-1").text, "")
            compare(field("sheetCash-p-1").text, "")
            compare(field("sheetCard-p-2").text, "330.00")
            compare(controller().data.items.length, 2)
        }

        function test_typedCellKeepsItsTextWhileThumbnailsArrive() {
            setup()
            const jpeg = Qt.resolvedUrl("../../devserver/fixtures/resources/GET/api/v1/products/prd-nym-3x25/photos/ph-nym-kapak/file.jpg")
            backend.route("GET", "/api/v1/products/p-1/photos/ph-1/file", null,
                          { "bodyFile": jpeg, "contentType": "image/jpeg", "held": true })
            backend.route("GET", scene.sheetPath, worksheet({ "items": [row("p-1", { "cover_photo_id": "ph-1" }),
                                                                       row("p-2")] }))
            pick(page.objectName + "Supplier", scene.supplierA)
            tryVerify(() => backend.heldCount() === 1, 15000)
            const cell = field("sheetMarkup-p-1")
            type("sheetMarkup-p-1", "12,")
            compare(page.edits["p-1"].markup_rate, "12.")
            backend.releaseAll()
            tryVerify(() => controller().thumbnails["p-1"] !== undefined, 15000)
            compare(field("sheetMarkup-p-1"), cell, "the row item stays")
            verify(cell.activeFocus)
            compare(cell.text, "12,")
            tryCompare(child("sheetPhoto-p-1"), "status", Image.Ready, 15000)
        }

        // -------------------------------------------------------------------
        // The quick shelf count

        function test_shelfCount() {
            setup({ stockMode: true, fx: null })
            compare(page.objectName, "quickShelfPage")
            compare(child("pageHeader").title, "Hızlı stok sayımı")
            compare(child("supplierPricingCriteria"), null)
            verify(!page.canRefresh)
            backend.route("GET", scene.sheetPath, worksheet())
            chooseSupplier()
            compare(rowsOf().length, 0, "a supplier without a warehouse loads nothing")
            verify(child(page.objectName + "Category").enabled)
            pick("quickShelfPageWarehouse", scene.depot)
            idle()
            compare(rowsOf().length, 1)
            compare(rowsOf()[0].query.warehouse_id, "wh-merkez")
            verify(child("shelfTableViewport").contentWidth >= 854)

            type("sheetCount-p-1", "12,5")
            compare(page.edits["p-1"], { "product_id": "p-1", "unit_id": "pu-p-1", "observed_quantity": "40",
                                         "observed_balance_at": "2026-12-01T09:00:00Z", "counted_quantity": "12.5" })
            compare(previewButton().text, "Stokları kaydet (1 ürün)")
            verify(previewButton().enabled)
            type("sheetCount-p-2", "3")
            type("sheetCount-p-2", "")
            compare(page.editOrder, ["p-1"])

            const shelfPlan = { "id": "plan-s", "kind": "QUICK_STOCK", "page": 1, "page_size": 20, "total": 45,
                                "error_count": 1, "can_apply": true, "expected_hash": "hs",
                                "items": [{ "sku": "SKU-1", "name": "NYM kablo", "previous": "40",
                                            "counted_quantity": "12.5", "unit_code": "MT", "errors": [] },
                                          { "sku": "SKU-2", "name": "Priz", "errors": ["Birim eksik"] }] }
            backend.route("POST", scene.shelfPath, shelfPlan)
            click(previewButton())
            tryVerify(() => reviewDialog() !== null && reviewDialog().opened, 15000)
            idle()
            compare(backend.requestsTo(scene.shelfPath)[0].json.rows, [page.edits["p-1"]])
            compare(backend.requestsTo(scene.shelfPath)[0].json.warehouse_id, "wh-merkez")

            // The dialog's pager pages the plan; the sheet stays where it is.
            const sheets = rowsOf().length
            backend.route("GET", "/api/v1/catalogs/plans/plan-s", Object.assign({}, shelfPlan, { "page": 2 }))
            findChild(reviewDialog(), "supplierPricesReviewPagination").pageRequested(2)
            idle()
            compare(controller().plan.page, 2)
            compare(backend.requestsTo("/api/v1/catalogs/plans/plan-s")[0].query.page, "2")
            compare(rowsOf().length, sheets)
            compare(page.currentPage, 1)

            backend.route("POST", "/api/v1/catalogs/stock/plan-s/apply", { "kind": "QUICK_STOCK", "count_no": "SAY-12" })
            Clicks.at(this, confirmButton())
            tryCompare(reviewDialog(), "opened", false, 15000)
            idle()
            compare(page.editOrder, [])
            compare(rowsOf().length, sheets + 1)
        }

        function test_shelfCountLimit() {
            setup({ stockMode: true, fx: null })
            chooseSupplier()
            pick("quickShelfPageWarehouse", scene.depot)
            idle()
            const entry = id => ({ "product_id": id, "unit_id": "u", "observed_quantity": "1",
                                   "observed_balance_at": null, "counted_quantity": "2" })
            manyEdits(500, entry)
            verify(previewButton().enabled)
            manyEdits(501, entry)
            verify(!previewButton().enabled)
            compare(previewButton().text, "Stokları kaydet (501 ürün)")
        }

        // -------------------------------------------------------------------
        // Two instances, the host's entry and sign-out

        function test_hiddenInstanceIgnoresTheOther() {
            setup()
            other = make({ stockMode: true, fx: null, visible: false })
            chooseSupplier()
            backend.route("POST", scene.previewPath, pricePlan("plan-1"))
            page.preview()
            idle()
            verify(page.hasPreview)
            compare(other.worksheetRows, [])
            compare(other.previewRows, [])
            compare(child("quickShelfPageBody", other).item, null, "a page never shown is not built")

            backend.route("POST", "/api/v1/catalogs/prices/plan-1/apply", { "kind": "PRICES", "updated": 2 })
            other.edits = { "p-1": { "product_id": "p-1", "counted_quantity": "4" } }
            other.editOrder = ["p-1"]
            page.applyPlan()
            idle()
            compare(other.editOrder, ["p-1"], "the shelf count ignores an applied price plan")
            compare(page.savedResult.updated, 2)
        }

        function test_beginCatalogBeforeFirstShow() {
            backend = backendComponent.createObject(scene)
            serveBasics()
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page = make({ visible: false })
            let readyCalls = 0
            page.beginCatalog({ "id": "cat-5", "supplier_id": "sup-9", "manufacturer_id": "m-5",
                                "manufacturer_name": "Öztürk Kablo" }, () => ++readyCalls)
            compare(readyCalls, 1)
            compare(page.catalog.id, "cat-5")
            compare(page.supplier, { "id": "sup-9", "name": "Öztürk Kablo" })
            compare(child("supplierPricingPageBody").item, null)
            compare(rowsOf().length, 0, "beginCatalog loads nothing itself")

            // A catalog without a supplier keeps the chosen one.
            page.beginCatalog({ "id": "cat-6" }, () => ++readyCalls)
            compare(readyCalls, 2)
            compare(page.supplier.id, "sup-9")

            // With a draft, the discard dialog asks over whatever is shown.
            page.edits = { "p-1": {} }
            page.editOrder = ["p-1"]
            page.beginCatalog({ "id": "cat-7", "supplier_id": "sup-1" }, () => ++readyCalls)
            const discard = child("supplierPricingPageDiscard")
            tryCompare(discard, "opened", true)
            compare(readyCalls, 2)
            Clicks.at(this, findChild(discard, "discardConfirmButton"))
            tryVerify(() => page.catalog.id === "cat-7")
            compare(readyCalls, 3)
            compare(page.editOrder, [])
        }

        // The catalogs page shares the controller: a person who opens the
        // worksheet while that page's list is still on its way gets the
        // worksheet once the list has come, never the list's rows.
        function test_shownWhileTheCatalogListLoads() {
            setup()
            page.visible = false
            page.beginCatalog({ "id": "cat-5", "supplier_id": "sup-1", "manufacturer_id": "m-1",
                                "manufacturer_name": "Anadolu Elektrik Toptan" })
            const catalogList = { "items": [{ "id": "cat-5", "supplier_id": "sup-1",
                                              "manufacturer_name": "Anadolu Elektrik Toptan" }],
                                  "total": 1, "page": 1, "page_size": 20 }
            backend.route("GET", "/api/v1/catalogs", catalogList, { held: true })
            backend.catalogs.load("", "", 1, "")
            tryVerify(() => backend.heldCount() === 1)
            const sheetOfCatalog = "/api/v1/catalogs/cat-5/worksheet"
            backend.route("GET", sheetOfCatalog, worksheet({ "scope": "CATALOG", "manufacturer_id": "m-1" }),
                          { held: true })

            const shown = []
            page.worksheetRowsChanged.connect(() => shown.push(page.worksheetRows.length))
            page.visible = true
            backend.releaseAll()
            tryVerify(() => rowsOf(sheetOfCatalog).length === 1, 15000,
                      "the worksheet is read once the list has come")
            compare(shown, [], "the list's rows are no worksheet rows")
            backend.releaseAll()
            idle()
            compare(rowsOf(sheetOfCatalog).length, 1)
            compare(page.worksheetRows.length, 3)
            compare(page.worksheetRows[0].product_id, "p-1")
        }

        function test_signOutResetsBothAndDropsTheWaitingChange() {
            setup()
            other = make({ stockMode: true, fx: null, visible: false })
            chooseSupplier()
            type("sheetMarkup-p-1", "55")
            other.warehouse = scene.depot
            other.supplier = scene.supplierA
            other.edits = { "p-1": {} }
            other.editOrder = ["p-1"]
            Theme.inWorkspace = true
            pick(page.objectName + "Supplier", scene.supplierB)
            const discard = child(page.objectName + "Discard")
            tryCompare(discard, "opened", true)
            verify(page.deferredAction !== null)

            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            Theme.inWorkspace = false
            tryCompare(discard, "opened", false)
            compare(page.deferredAction, null)
            for (const item of [page, other]) {
                compare(item.supplier, {})
                compare(item.warehouse, {})
                compare(item.editOrder, [])
                compare(item.worksheetRows, [])
                compare(item.discountText, "")
                compare(item.markupText, "")
            }
            compare(page.purchaseTax, {})
            compare(child(page.objectName + "Supplier").currentText, "")
        }
    }
}
