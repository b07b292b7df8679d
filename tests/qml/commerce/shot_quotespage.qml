import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the quotes page: the list, a saved quote with its totals, the
// line dialog for a material line (also of a card waiting for its catalog
// price) and a labour line, and the delivery of an
// accepted quote before and after it is recorded, wide and in a narrow
// window, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 900
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    QuotesPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.commerce
        inventory: backend.inventory
        session: backend.session
        lookup: backend.lookup
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        canDeliver: backend.session.canWrite
    }

    readonly property var rows: [
        { "id": "tkl-0043", "quote_no": "TKL-2025-0043", "customer_name": "Karadeniz Otel İşletmeleri Tic. Ltd. Şti.",
          "title": "Oda mobilyası yenileme (USD)", "status": "SENT", "grand_total": "183600.00",
          "created_at": "2025-03-06T10:20:00+03:00", "is_archived": false, "current_revision": 1, "visibility_revision": 1 },
        { "id": "tkl-0042", "quote_no": "TKL-2025-0042", "customer_name": "Anadolu Yapı Market Ltd. Şti.",
          "title": "Mutfak dolabı & montaj", "status": "SENT", "grand_total": "17910.00",
          "created_at": "2025-03-03T14:05:00+03:00", "is_archived": false, "current_revision": 2, "visibility_revision": 1 },
        { "id": "tkl-0040", "quote_no": "TKL-2025-0040", "customer_name": "Ege Cam ve Alüminyum San. A.Ş.",
          "title": "Vitrin camı ve montaj", "status": "ACCEPTED", "grand_total": "38160.00",
          "created_at": "2025-02-24T15:40:00+03:00", "is_archived": false, "current_revision": 1, "visibility_revision": 1 },
        { "id": "tkl-0039", "quote_no": "TKL-2025-0039", "customer_name": "Ayşe Demir", "title": "Banyo dolabı",
          "status": "DRAFT", "grand_total": "8640.00", "created_at": "2025-02-20T17:12:00+03:00", "is_archived": false,
          "current_revision": 1, "visibility_revision": 1 },
        { "id": "tkl-0037", "quote_no": "TKL-2025-0037", "customer_name": "Ayşe Demir", "title": "Vestiyer ve ayakkabılık",
          "status": "REJECTED", "grand_total": "5280.00", "created_at": "2025-02-10T13:25:00+03:00", "is_archived": false,
          "current_revision": 2, "visibility_revision": 1 },
        { "id": "tkl-0035", "quote_no": "TKL-2025-0035", "customer_name": "Karadeniz Otel İşletmeleri Tic. Ltd. Şti.",
          "title": "Lobi mobilyaları (USD)", "status": "EXPIRED", "grand_total": "412500.00",
          "created_at": "2025-01-15T11:00:00+03:00", "is_archived": false, "current_revision": 3, "visibility_revision": 1 }
    ]
    readonly property var savedQuote: ({
        "id": "tkl-0042", "quote_no": "TKL-2025-0042", "revision": 2, "current_revision": 2, "status": "SENT",
        "is_archived": false, "customer_id": "cus-anadolu",
        "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." }, "title": "Mutfak dolabı & montaj",
        "issuer_name": "Yarnelit Mobilya", "issuer_details": "Atatürk Cad. No: 21 Ümraniye / İstanbul",
        "valid_until": "2025-03-31", "notes": "Fiyatlara nakliye dahildir.",
        "lines": [
            { "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "3.000", "unit_price_net": "4500.0000",
              "discount_rate": "5", "tax_rate_id": "tax-20", "description_snapshot": "Mutfak dolabı modülü 80 cm",
              "unit_snapshot": "Adet", "sku_snapshot": "MD-080", "tax_rate_snapshot": "20", "grand_total": "15390.00" },
            { "line_type": "LABOR", "product_id": null, "quantity": "2", "unit_price_net": "1050.0000",
              "discount_rate": "0", "tax_rate_id": "tax-20", "description_snapshot": "Montaj işçiliği",
              "unit_snapshot": "Saat", "tax_rate_snapshot": "20", "grand_total": "2520.00" }
        ],
        "subtotal": "15600.00", "discount_total": "675.00", "tax_total": "2985.00", "grand_total": "17910.00"
    })
    readonly property var prices: ({
        "product_id": "prd-md080", "price_version": 7, "sale_tax_rate_id": "tax-20",
        "card_price_net": "4500.0000", "card_price_gross": "5400.00", "cash_price_net": "4275.0000",
        "cash_price_gross": "5130.00", "purchase_tax_percent": "20", "sale_tax_percent": "20",
        "catalog_prices": [] })
    readonly property var cashlessPrices: Object.assign({}, prices, { "cash_price_net": null, "cash_price_gross": null })
    // A card waiting for its catalog price: no card or cash price.
    readonly property var pendingPrices: Object.assign({}, prices, {
        "catalog_pending": true, "price_version": 0, "card_price_net": null, "card_price_gross": null,
        "cash_price_net": null, "cash_price_gross": null })
    readonly property var delivery: ({
        "delivery_no": "TSL-2025-0012", "revision": 1, "warehouse_code": "MRK", "warehouse_name": "Merkez depo",
        "reference_number": "IRS-58120", "note": "Müşteri deposuna teslim edildi.",
        "lines": [{ "sku": "VC-100", "quantity": "4", "unit": "Adet", "balance_before": "26", "balance_after": "22" }]
    })

    TestCase {
        name: "QuotesPageScreenshot"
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
        function idle() {
            tryCompare(backend.commerce, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }
        function open(id) {
            if (page.editing) {
                backend.commerce.newQuote()
                page.editing = false
            }
            page.openRow({ "id": id })
            tryCompare(page, "editing", true, 15000)
            idle()
        }
        function scrollTo(name) {
            const scroll = findChild(page, "quoteEditorScroll")
            const item = findChild(page, name)
            scroll.contentY = Math.max(0, Math.min(scroll.contentHeight - scroll.height,
                                                   item.mapToItem(scroll.contentItem, 0, 0).y - 8))
        }

        function initTestCase() {
            const accepted = Object.assign({}, scene.savedQuote, {
                "id": "tkl-0040", "quote_no": "TKL-2025-0040", "revision": 1, "current_revision": 1,
                "status": "ACCEPTED", "customer_snapshot": { "name": "Ege Cam ve Alüminyum San. A.Ş." },
                "title": "Vitrin camı ve montaj", "grand_total": "38160.00" })
            backend.route("GET", "/api/v1/quotes", { "items": scene.rows, "total": 26, "page": 1 })
            backend.route("GET", "/api/v1/customers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/quotes/tkl-0042", scene.savedQuote)
            backend.route("GET", "/api/v1/quotes/tkl-0042/revisions", [{ "revision": 2 }, { "revision": 1 }])
            backend.route("GET", "/api/v1/quotes/tkl-0040", accepted)
            backend.route("GET", "/api/v1/quotes/tkl-0041", Object.assign({}, accepted, {
                "id": "tkl-0041", "quote_no": "TKL-2025-0041", "delivery": scene.delivery }))
            backend.route("GET", "/api/v1/quotes/tkl-0040/revisions", [{ "revision": 1 }])
            backend.route("GET", "/api/v1/quotes/tkl-0041/revisions", [{ "revision": 1 }])
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", scene.prices)
            backend.route("GET", "/api/v1/units", [])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "tax-20", "name": "KDV %20", "rate_percent": "20.0000", "is_active": true },
                { "id": "tax-10", "name": "KDV %10", "rate_percent": "10.0000", "is_active": true }])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "wh-1", "code": "MRK", "name": "Merkez depo", "is_active": true },
                { "id": "wh-2", "code": "ANK", "name": "Ankara şube", "is_active": true }], "total": 2 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.inventory.warehouses, "length", 2, 15000)
            backend.inventory.warehouseId = "wh-1"
            idle()
        }

        function cleanup() {
            const line = findChild(page, "quoteLineEditorDialog")
            if (line)
                line.close()
            resizeScene(1280, 900)
        }

        function pictures(suffix) {
            if (page.editing) {
                backend.commerce.newQuote()
                page.editing = false
            }
            tryVerify(() => findChild(page, "quoteTable") !== null && backend.commerce.quotes.length === 6)
            save("quotes-list" + suffix)

            open("tkl-0042")
            save("quotes-editor" + suffix)
            scrollTo("quoteTotals")
            save("quotes-editor-totals" + suffix)

            page.editLine(0, backend.commerce.calculation.lines[0])
            const dialog = findChild(page, "quoteLineEditorDialog")
            tryCompare(dialog, "opened", true)
            tryVerify(() => backend.catalogs.prices.product_id === "prd-md080")
            save("quotes-line-material" + suffix)
            dialog.close()
            tryCompare(dialog, "opened", false)

            // The cash price of a product that has none: the line cannot be
            // added, and the dialog says why.
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", scene.cashlessPrices)
            page.editLine(0, backend.commerce.calculation.lines[0])
            tryCompare(dialog, "opened", true)
            tryVerify(() => backend.catalogs.prices.product_id === "prd-md080"
                      && !backend.catalogs.prices.cash_price_net, 15000)
            findChild(dialog.contentItem, "quoteLinePriceMode").currentIndex = 1
            compare(findChild(dialog.footer, "addQuoteLineButton").enabled, false)
            compare(findChild(dialog.contentItem, "quoteLineValidationMessage").text,
                    "Bu ürünün ayrı peşin fiyatı henüz belirlenmedi.")
            const messageShown = findChild(dialog.contentItem, "quoteLineValidationMessage")
            const scroll = findChild(dialog.contentItem, "quoteLineEditorScroll")
            if (scroll)
                scroll.contentY = Math.max(0, Math.min(scroll.contentHeight - scroll.height,
                    messageShown.mapToItem(scroll.contentItem, 0, 0).y - scroll.height / 2))
            save("quotes-line-cash-missing" + suffix)
            dialog.close()
            tryCompare(dialog, "opened", false)
            // A card waiting for its catalog price: "Fiyat bekliyor" in the
            // pricing and the price facts, the line only at a typed price.
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", scene.pendingPrices)
            page.editLine(0, backend.commerce.calculation.lines[0])
            tryCompare(dialog, "opened", true)
            tryVerify(() => backend.catalogs.prices.product_id === "prd-md080"
                      && backend.catalogs.prices.catalog_pending === true, 15000)
            const pendingLine = findChild(dialog.contentItem, "quoteLineCardPrice")
            tryCompare(pendingLine, "visible", true)
            verify(pendingLine.text.startsWith("Kart satış fiyatı: Fiyat bekliyor"))
            if (scroll)
                scroll.contentY = Math.max(0, Math.min(scroll.contentHeight - scroll.height,
                    pendingLine.mapToItem(scroll.contentItem, 0, 0).y - 40))
            save("quotes-line-pending-card" + suffix)
            dialog.close()
            tryCompare(dialog, "opened", false)
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", scene.prices)
            page.editLine(1, backend.commerce.calculation.lines[1])
            tryCompare(dialog, "opened", true)
            save("quotes-line-labour" + suffix)
            dialog.close()
            tryCompare(dialog, "opened", false)

            open("tkl-0040")
            scrollTo("quoteDeliverySection")
            save("quotes-delivery-form" + suffix)
            open("tkl-0041")
            scrollTo("quoteDeliverySection")
            save("quotes-delivery-recorded" + suffix)
        }

        function test_wide() {
            pictures("")
        }

        function test_narrow() {
            resizeScene(460, 900)
            pictures("-narrow")
        }
    }
}
