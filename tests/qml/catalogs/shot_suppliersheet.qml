import QtQuick
import QtQuick.Controls
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The supplier price worksheet in a real window, at the size the main window
// gives it at 1280 × 820 and at 420 pixels wide: its actions, its banner and
// its result stay in view while the criteria and the sheet scroll, the
// scroll bar shows while there is more to see, and the wheel over the
// criteria or the sheet scrolls the page. Saved as suppliersheet-*.png.
Rectangle {
    id: scene
    width: 1064
    height: 768
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    SupplierSheetPage {
        id: page
        anchors.fill: parent
        objectName: "supplierPricingPage"
        controller: backend.catalogs
        lookup: backend.lookup
        session: backend.session
        fx: backend.fx
        inventory: backend.inventory
    }

    readonly property string sheetPath: "/api/v1/catalogs/worksheet"
    readonly property string previewPath: "/api/v1/catalogs/prices/preview"

    function row(id, extra) {
        return Object.assign({ "product_id": id, "manufacturer_id": "m-1", "manufacturer_code": "NYM-" + id,
                               "name": "NYM kablo " + id, "category": "Kablolar", "catalog_id": "cat-1",
                               "unit_price": "12.50", "currency": "USD", "discount_rate": "50.0000",
                               "markup_rate": null, "product_rule_revision": 2, "catalog_pending": false,
                               "purchase_price_net": "210.40", "card_price_gross": "330.00",
                               "cash_price_gross": "315.00", "errors": [] }, extra || {})
    }
    function worksheet() {
        const items = []
        for (let i = 1; i <= 8; ++i)
            items.push(row("p-" + i))
        return { "supplier_id": "sup-1", "scope": "ALL", "manufacturer_id": null, "page": 1, "page_size": 20,
                 "total": 8, "currencies": ["TRY", "USD"], "supplier_discount_rate": "50.0000",
                 "supplier_discount_revision": 3,
                 "general_rule": { "discount_rate": "45", "markup_rate": "40", "pricing_mode": "CASH_BASE",
                                   "card_markup_rate": "5", "profit_basis": "GROSS",
                                   "purchase_tax_rate_id": "t-20", "sale_tax_rate_id": "t-20",
                                   "valid_from": "2026-12-01", "valid_until": null, "revision": 7 },
                 "scope_revisions": { "general": 7 }, "items": items }
    }
    function planItem(id) {
        return { "previous": { "product_id": id }, "product_rule_revision": 2, "catalog_price": "12.50",
                 "rule": { "markup_rate": "40", "discount_rate": "50" },
                 "new": { "purchase_price_net": "220.00", "card_price_gross": "350.00", "cash_price_gross": "300.00" },
                 "sku": "SKU-" + id, "manufacturer_code": "NYM-" + id, "name": "NYM kablo " + id,
                 "category": "Kablolar", "currency": "USD", "errors": [] }
    }

    TestCase {
        name: "SupplierSheetScreenshot"
        when: windowShown

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/suppliersheet-" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, "suppliersheet-" + name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function part(name) {
            const found = findChild(page, name)
            verify(found !== null, name)
            return found
        }
        function idle() {
            tryCompare(backend.catalogs, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }
        function scroller() {
            return part("supplierPricingPageScroll")
        }
        // `item` lies whole inside the window and is not hidden under the
        // scrolled part's clip.
        function inView(item, what) {
            verify(item.visible && item.width > 0 && item.height > 0, what + " is shown")
            const top = item.mapToItem(scene, 0, 0)
            verify(top.x >= 0 && top.y >= 0 && top.x + item.width <= scene.width + 0.5
                   && top.y + item.height <= scene.height + 0.5, what + " lies inside the window")
        }
        function signIn() {
            backend.route("GET", "/api/v1/units", [{ "id": "u1", "code": "MT", "name": "Metre" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "t-20", "name": "KDV %20", "rate_percent": "20.0000", "is_active": true }])
            backend.route("GET", "/api/v1/lookups/warehouses", {
                "items": [{ "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }],
                "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            const rates = { "id": "snap-9", "available": true, "rate_date": "2026-12-11",
                            "rates": [{ "currency": "USD", "buy": "34.1000", "sell": "34.2500" }] }
            backend.route("GET", "/api/v1/fx/rates", rates)
            backend.route("POST", "/api/v1/fx/rates/refresh", rates)
            backend.route("GET", scene.sheetPath, worksheet())
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.inventory, "ready", true, 15000)
        }

        function initTestCase() {
            Theme.inWorkspace = true
            signIn()
            part("supplierPricingPageSupplier").choose({ "id": "sup-1", "name": "Anadolu Elektrik Toptan A.Ş." })
            idle()
            tryVerify(() => page.worksheetRows.length === 8, 15000)
        }

        function test_1_actionsInView_data() {
            return [
                { tag: "wide", width: 1064, height: 768 },
                { tag: "narrow", width: 420, height: 676 }
            ]
        }
        function test_1_actionsInView(data) {
            resizeScene(data.width, data.height)
            Settle.window(this, scene)
            verify(scroller().contentHeight > scroller().height, "the page has more than it shows")
            inView(part("previewSupplierPricesButton"), "Fiyatları hesapla")
            compare(part("supplierPricingPageScrollBar").policy, ScrollBar.AlwaysOn)
            inView(part("supplierPricingPageScrollBar"), "the scroll bar")
            save("sheet-" + data.tag)
        }

        // A worksheet that cannot be read leaves an empty sheet: why is in view.
        function test_2_failedReadIsInView() {
            resizeScene(1064, 768)
            backend.routeError("GET", scene.sheetPath, 500, "Fiyat çalışma sayfası okunamadı.")
            part("supplierPricingPageRefresh").clicked()
            idle()
            tryCompare(part("sheetBanner"), "visible", true)
            compare(part("sheetBanner").text, "Fiyat çalışma sayfası okunamadı.")
            inView(part("sheetBanner"), "the error banner")
            inView(part("previewSupplierPricesButton"), "Fiyatları hesapla")
            save("failed-read")
            backend.route("GET", scene.sheetPath, worksheet())
            part("supplierPricingPageRefresh").clicked()
            idle()
            tryVerify(() => page.worksheetRows.length === 8, 15000)
        }

        // The preview's save and the result card of the saved prices.
        function test_3_saveAndResultInView_data() {
            return [
                { tag: "wide", width: 1064, height: 768 },
                { tag: "narrow", width: 420, height: 676 }
            ]
        }
        function test_3_saveAndResultInView(data) {
            resizeScene(data.width, data.height)
            backend.route("POST", scene.previewPath, { "id": "plan-" + data.tag, "kind": "PRICES", "page": 1,
                                                       "page_size": 20, "total": 2, "error_count": 0,
                                                       "can_apply": true, "expected_hash": "h",
                                                       "items": [planItem("p-1"), planItem("p-2")] })
            part("previewSupplierPricesButton").clicked()
            idle()
            tryVerify(() => page.hasPreview, 15000)
            Settle.window(this, scene)
            inView(part("saveSupplierPricesButton"), "Hesaplanan fiyatları kaydet")
            backend.route("POST", "/api/v1/catalogs/prices/plan-" + data.tag + "/apply", { "kind": "PRICES", "updated": 2 })
            Clicks.at(this, part("saveSupplierPricesButton"))
            const review = part("supplierPriceReviewDialog")
            tryCompare(review, "opened", true)
            const confirm = findChild(review, "sheetReviewConfirm")
            tryVerify(() => confirm.enabled)
            Clicks.at(this, confirm)
            tryCompare(review, "opened", false, 15000)
            idle()
            tryCompare(part("supplierPricesOutcome"), "visible", true)
            Settle.window(this, scene)
            inView(part("supplierPricesOutcome"), "the result card")
            inView(part("previewSupplierPricesButton"), "Fiyatları hesapla beside the result")
            save("result-" + data.tag)
            page.touchSettings()
            idle()
        }

        // The wheel over the criteria or over the sheet scrolls the page
        // while neither has more of its own to show: the criteria fit in
        // their panel, and the sheet, as tall as the view, shows (nearly) all
        // eight rows of its page.
        // A new rates snapshot without the selling rate of the sheet's
        // currency: the rate field is emptied and says why, in view, and
        // the prices are not calculated without it.
        function test_5_missingRateIsToldAtTheField() {
            resizeScene(1064, 768)
            const bare = { "id": "snap-10", "available": true, "rate_date": "2026-12-12",
                           "rates": [{ "currency": "USD", "buy": "34.1000" }] }
            backend.route("GET", "/api/v1/fx/rates", bare)
            backend.route("POST", "/api/v1/fx/rates/refresh", bare)
            compare(page.usdText, "34.2500")
            const previews = backend.requestsTo(scene.previewPath).length
            part("supplierTakeRates").clicked()
            tryVerify(() => page.rateSnapshot.id === "snap-10", 15000)
            idle()
            compare(page.usdText, "")
            const note = part("supplierMissingRates")
            compare(note.text, "TCMB kurunda USD satış kuru yok. "
                    + "Fiyatlar bu kur olmadan hesaplanmaz; kuru elle girin.")
            scroller().contentItem.contentY = 0
            inView(note, "the missing rate's sentence")
            inView(part("supplierUsdRate"), "the USD rate field")
            verify(!part("previewSupplierPricesButton").enabled)
            save("missing-rate")
            compare(backend.requestsTo(scene.previewPath).length, previews)
        }

        function test_4_wheelScrollsThePage_data() {
            return [
                { tag: "over the criteria", target: "supplierPricingCriteria" },
                { tag: "over the sheet's header", target: "sheetHeader" },
                { tag: "over the sheet's rows", target: "sheetRows" }
            ]
        }
        function test_4_wheelScrollsThePage(data) {
            resizeScene(1064, 768)
            Settle.window(this, scene)
            const flick = scroller()
            flick.contentY = 0
            Settle.window(this, scene)
            const target = part(data.target)
            const spot = target.mapToItem(scene, target.width / 2, Math.min(target.height / 2, 60))
            verify(spot.y > 0 && spot.y < flick.height, "the spot is in view")
            // Rows that overrun their view by a few pixels take the first
            // notch; the next one, with the rows at their end, moves the page.
            const rows = part("sheetRows")
            for (let notch = 0; notch < 2 && flick.contentY === 0; ++notch) {
                mouseWheel(scene, spot.x, spot.y, 0, -120)
                tryVerify(() => !rows.moving && !flick.moving, 3000, "the wheel's scroll ended")
            }
            verify(flick.contentY > 0, "the page scrolled down")
        }
    }
}
