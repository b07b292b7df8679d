import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The product card over the real product-detail, photo and exchange-rate
// controllers and a fake server: the overview strip, the sections with their
// filters and the route cycle, and the record dialog of every listed section.
// Runs in a zone far from Turkey, so that a day shown in Turkey time differs
// from the machine's own.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    ProductDetailsPage {
        id: page
        width: 1100
        height: 900
        fx: backend.fx
        photos: backend.photos
        controller: backend.productDetails
        session: backend.session
        lookup: backend.lookup
        opener: backend.opener
    }

    SignalSpy {
        id: actionSpy
        target: page
        signalName: "actionRequested"
    }

    TestCase {
        name: "ProductDetailsPage"
        when: windowShown

        readonly property string base: "/api/v1/products/p-1"
        readonly property string coverFile: "../../devserver/fixtures/resources/GET/api/v1/products/prd-nym-3x25/photos/ph-nym-kapak/file.jpg"

        readonly property var product: ({
            "id": "p-1", "name": "NYM kablo 3x2,5 mm²", "sku": "KBL-NYM-325", "barcode": "8691234500019",
            "brand": "Öznur", "model": "NYM 3x2,5", "description": "Sıva altı tesisat kablosu",
            "min_stock": "500.000", "sale_price_net": "27.9000", "purchase_price_net": "18.4000",
            "catalog_pending": false, "is_active": true, "cover_photo_id": "ph-1",
            "created_at": "2025-06-02T08:15:00Z", "updated_at": "2026-03-10T13:20:41Z"
        })
        readonly property var purchase: ({
            "supplier_name": "Öznur Kablo A.Ş.", "receipt_no": "AF-2026-000044", "reference_number": "ÖZN-101",
            "created_at": "2026-01-21T21:30:00Z", "created_by_username": "depo", "quantity": "200.000",
            "unit_snapshot": "MT", "unit_price_net": "18.9000", "discount_rate": "0", "unit_cost_net": "18.9000",
            "net_total": "3780.00", "tax_total": "756.00", "grand_total": "4536.00", "warehouse_code": "MERKEZ",
            "warehouse_name": "Merkez depo", "original_currency": "EUR", "original_unit_price_net": "0.5300",
            "exchange_rate": "35.6604", "exchange_rate_date": "2026-01-21", "exchange_rate_source": "MANUAL",
            "movement_id": "mov-0311", "reversed": true
        })

        function copyWith(record, changes) {
            const copy = JSON.parse(JSON.stringify(record))
            for (const key in changes)
                copy[key] = changes[key]
            return copy
        }
        function listing(items, extra) {
            return copyWith({ "items": items, "total": items.length, "page": 1 }, extra || {})
        }
        function overview(changes) {
            return copyWith({ "product": product, "unit_code": "MT", "category_name": "Kablo",
                          "total_stock": "1430.500", "stocked_warehouses": 2, "movement_count": 14,
                          "stock_state": "AVAILABLE", "checked_at": "2026-03-14T12:05:00Z" }, changes)
        }
        function routeProduct(overviewRecord) {
            backend.route("GET", base + "/overview", overviewRecord || overview())
            backend.route("GET", base + "/warehouse-stocks", listing([{ "warehouse_name": "Merkez depo",
                          "warehouse_code": "MERKEZ", "quantity": "1250.500", "unit_code": "MT",
                          "stock_state": "AVAILABLE", "is_active": true }]))
            backend.route("GET", base + "/purchases", listing([purchase]))
            backend.route("GET", "/api/v1/stock/movements", listing([]))
            backend.route("GET", base + "/sales", listing([]))
            backend.route("GET", base + "/analysis", listing([]))
            backend.route("GET", base + "/price-history", listing([]))
            backend.route("GET", base + "/photos", { "items": [{ "id": "ph-1", "filename": "kapak.jpg",
                          "is_cover": true }], "total": 1, "page": 1, "version": 3 })
            backend.route("GET", base + "/photos/ph-1/file", null,
                          { "contentType": "image/jpeg", "bodyFile": Qt.resolvedUrl(coverFile) })
        }
        function signInAs(role) {
            if (backend.session.authenticated && backend.session.role === role)
                return
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn(role === "USER" ? "veli" : "ayse", role)
            tryCompare(backend.session, "authenticated", true, 15000)
        }
        function settle() {
            tryCompare(backend.productDetails, "busy", false, 15000)
            tryCompare(backend.photos, "busy", false, 15000)
        }
        // Opens p-1 on the card as `role`; the overview as given.
        function opened(role, overviewRecord) {
            signInAs(role || "MASTER")
            routeProduct(overviewRecord)
            backend.productDetails.openProduct("p-1")
            settle()
            compare(backend.productDetails.productId, "p-1")
        }
        function part(name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            return item
        }
        function header() {
            return findChild(page, "pageHeader")
        }
        function tab(index) {
            return part("productDetailsTab" + index)
        }
        function table() {
            return part("productDetailTable")
        }
        function requestsTo(path) {
            return backend.requests().filter(request => request.path === path)
        }
        function recordCard() {
            const dialog = findChild(page, "productRecordDialog")
            verify(dialog !== null)
            tryCompare(dialog, "opened", true)
            return findChild(dialog.contentItem, "productRecordCard")
        }
        // The shown value of the fact labelled `label`; undefined when it is left out.
        function shownFact(card, label) {
            const fact = card.visibleFacts.find(entry => entry.label === label)
            return fact === undefined ? undefined : DateFormat.factValue(fact)
        }

        function init() {
            page.width = 1100
            page.visible = true
        }

        function cleanup() {
            const dialog = findChild(page, "productRecordDialog")
            if (dialog)
                dialog.close()
            page.closeRecord()
            settle()
            backend.productDetails.clear()
            backend.clearRoutes()
            backend.clearRequests()
        }

        // Every section tab shows whole in the strip under the stock line,
        // its top edge included, wide and narrow.
        function test_tabsShowWholeInTheirStrip_data() {
            return [{ tag: "wide", width: 1100 }, { tag: "narrow", width: 420 }]
        }
        function test_tabsShowWholeInTheirStrip(data) {
            page.width = data.width
            opened("MASTER")
            Frames.next(page)
            const strip = part("productDetailsTabStrip")
            const stock = part("productStockState")
            const top = strip.mapToItem(page, 0, 0).y
            verify(top >= stock.mapToItem(page, 0, 0).y + stock.height, "the strip starts under the stock line")
            for (let i = 0; i < 8; ++i) {
                const button = tab(i)
                const at = button.mapToItem(strip, 0, 0)
                compare(at.y, 0, "tab " + i + " starts at the strip's top")
                verify(at.y + button.height <= strip.height + 0.5, "tab " + i + " ends inside the strip")
            }
        }

        function test_1_noProductOpen() {
            signInAs("MASTER")
            backend.productDetails.clear()
            compare(header().title, "Ürün kartı")
            compare(header().subtitle, "Ürün listesinden bir kart açın.")
            compare(page.canRefresh, false)
            backend.clearRequests()
            Clicks.at(this, tab(2))
            Clicks.at(this, tab(6))
            wait(0)
            // Only the exchange rates of the sign-in may still arrive.
            compare(backend.requests().filter(request => request.path.indexOf("/api/v1/fx/") !== 0).length, 0)
            compare(backend.productDetails.section, "stock")
        }

        // A stock entry from the card names the card's unit, which the
        // overview carries beside the product; other commands get the card as it is.
        function test_stockCommandsCarryTheUnit_data() {
            return [
                { tag: "receipt", command: "Receipt", sent: "receipt", unit: "MT" },
                { tag: "issue", command: "Issue", sent: "issue", unit: "MT" },
                { tag: "edit", command: "Edit", sent: "edit", unit: undefined }
            ]
        }
        function test_stockCommandsCarryTheUnit(data) {
            opened("MASTER")
            const spy = actionSpy
            spy.clear()
            Clicks.at(this, part("productDetailsActions"))
            const menu = findChild(page, "productDetailsMenu")
            tryCompare(menu, "opened", true)
            const entry = findChild(menu.contentItem, "productDetails" + data.command)
            verify(entry !== null && entry.enabled)
            Clicks.at(this, entry)
            tryCompare(spy, "count", 1)
            compare(spy.signalArguments[0][0], data.sent)
            compare(spy.signalArguments[0][1].id, "p-1")
            compare(spy.signalArguments[0][1].unit_code, data.unit)
        }

        function test_refreshBusyFollowsPhotoReadsOnly() {
            opened("MASTER")
            backend.route("GET", base + "/photos", { "items": [], "total": 0, "page": 1, "version": 3 },
                          { "delayMs": 1500 })
            backend.photos.loadGallery(false)
            tryCompare(backend.photos, "busy", true)
            compare(backend.productDetails.busy, false)
            compare(page.refreshBusy, true)
            settle()
            compare(backend.photos.gallery.version, 3)
            compare(page.refreshBusy, false)

            // A write whose outcome is unknown waits for a retry, not for a reply.
            backend.route("POST", base + "/photos/ph-1/action", null, { "hangUp": true })
            backend.photos.action("ph-1", "COVER")
            tryCompare(backend.photos, "pending", true, 15000)
            tryCompare(backend.photos, "busy", false)
            compare(page.refreshBusy, false)
            backend.signOut()
            tryCompare(backend.photos, "pending", false)
        }

        function test_overviewWhileLoading() {
            signInAs("MASTER")
            routeProduct()
            backend.route("GET", base + "/overview", overview(), { "held": true })
            backend.productDetails.openProduct("p-1")
            tryVerify(() => backend.heldCount() === 1, 15000)
            compare(header().title, "Ürün kartı")
            compare(header().subtitle, "Ürün bilgileri yükleniyor…")
            compare(part("productSaleLine").text, "Satış: — TRY / ")
            compare(part("productStockState").text, "Kontrol bekleniyor · Son kontrol: —")
            backend.releaseAll()
            settle()
            compare(header().title, "NYM kablo 3x2,5 mm²")
            compare(part("productSaleLine").text, "Satış: 27.9000 TRY / MT")
            compare(part("productPurchaseLine").text, "Alış kartı: 18.4000 TRY · KDV hariç")
            compare(part("productStockLine").text, "Stok: 1430.500 MT · 2 depo")
            compare(part("productStockState").text, "Stok var · Son kontrol: 14.03.2026 15:05")
        }

        // The stock figures stand side by side while each fits its third of
        // the strip; a longer one moves whole to a line of its own, never
        // broken inside itself.
        function test_stockFiguresStayWhole_data() {
            return [
                { tag: "wide", width: 1100, stock: "1430.500", columns: 3 },
                { tag: "narrow", width: 420, stock: "1430.500", columns: 3 },
                { tag: "a long figure, wide", width: 1100, stock: "123456789012345.500", columns: 3 },
                { tag: "a long figure, narrow", width: 420, stock: "123456789012345.500", columns: 1 }
            ]
        }
        function test_stockFiguresStayWhole(data) {
            page.width = data.width
            opened("MASTER", overview({ "total_stock": data.stock }))
            const figures = part("productStockFigures")
            waitForItemPolished(figures)
            compare(figures.columns, data.columns)
            const texts = []
            for (let i = 0; i < figures.children.length; ++i) {
                const cell = figures.children[i]
                for (let j = 0; cell.children && j < cell.children.length; ++j) {
                    if (cell.children[j].text === data.stock + " MT")
                        texts.push(cell.children[j])
                }
            }
            compare(texts.length, 1)
            const figure = texts[0]
            compare(figure.wrapMode, Text.Wrap)
            const metrics = Qt.createQmlObject("import QtQuick; FontMetrics {}", figure)
            metrics.font = figure.font
            verify(figure.width >= metrics.advanceWidth(data.stock),
                   data.stock + " needs " + metrics.advanceWidth(data.stock) + " px, has " + figure.width)
            metrics.destroy()
        }

        function test_catalogPendingCard() {
            opened("MASTER", overview({ "product": copyWith(product, { "catalog_pending": true }) }))
            compare(part("productSaleLine").text, "Katalog ürünü · Fiyat bekliyor")
            compare(part("productPurchaseLine").text, "Alış ve satış fiyatları henüz kaydedilmedi.")
            Clicks.at(this, tab(3))
            tryCompare(backend.productDetails, "section", "card")
            const card = part("productCardOutcome")
            compare(card.badge, "FİYAT BEKLEYEN KATALOG KARTI")
            compare(shownFact(card, "Kart satış net fiyatı / TRY"), "Fiyat bekliyor")
            compare(shownFact(card, "Kart alış net fiyatı / TRY"), "Fiyat bekliyor")
            compare(shownFact(card, "Marka / model"), "Öznur / NYM 3x2,5")
            compare(shownFact(card, "Oluşturulma"), "02.06.2025 11:15")
        }

        function test_readerSeesNoPricesOrWrites() {
            opened("USER")
            verify(!part("productPurchaseLine").visible)
            verify(!part("productCurrencyActions").visible)
            page.width = 640
            verify(!part("productNarrowCurrencyActions").visible)
            for (const index of [1, 5, 6, 7])
                verify(!tab(index).enabled, "tab " + index)
            for (const index of [0, 2, 3, 4])
                verify(tab(index).enabled, "tab " + index)
            Clicks.at(this, tab(3))
            tryCompare(backend.productDetails, "section", "card")
            compare(shownFact(part("productCardOutcome"), "Kart alış net fiyatı / TRY"), "Yönetim yetkisi gerekir")

            // A stored route to a writers' section.
            page.restoreNavigation({ "state": { "id": "p-1", "section": "sales" } })
            settle()
            compare(page.tabIndex, 5)
            compare(part("productDetailsError").text, "Alış ve tedarikçi kayıtları için yönetim yetkisi gereklidir.")
            verify(part("productDetailsError").visible)
            verify(table().visible)
            compare(page.records.length, 0)
            compare(requestsTo(base + "/sales").length, 0)
        }

        function test_currencyActionsFollowWidthAndSection_data() {
            return [
                { tag: "640 stock", width: 640, section: "stock", narrow: true },
                { tag: "640 card", width: 640, section: "card", narrow: true },
                { tag: "640 price history", width: 640, section: "price-history", narrow: true },
                { tag: "640 purchases", width: 640, section: "purchases", narrow: false },
                { tag: "640 analysis", width: 640, section: "analysis", narrow: false },
                { tag: "650 purchases", width: 650, section: "purchases", column: true },
                { tag: "650 photos", width: 650, section: "photos", column: true },
                { tag: "650 stock", width: 650, section: "stock", column: true }
            ]
        }
        function test_currencyActionsFollowWidthAndSection(data) {
            opened("MASTER")
            page.width = data.width
            backend.productDetails.showSection(data.section)
            settle()
            compare(part("productNarrowCurrencyActions").visible, data.narrow === true)
            compare(part("productCurrencyActions").visible, data.column === true)
            if (data.narrow)
                compare(part("productNarrowPriceButton").text, "Kur ile fiyat…")
            if (data.column)
                compare(part("productPriceButton").text, "Kur ile fiyat güncelle…")
        }

        function test_currencyDialogsOpenForTheProductAndCloseAtSignOut() {
            opened("MASTER")
            backend.route("GET", "/api/v1/fx/products/p-1/basis", { "product_id": "p-1" })
            Clicks.at(this, part("productBasisButton"))
            const basis = findChild(page, "productBasisDialog")
            tryCompare(basis, "opened", true)
            compare(basis.productId, "p-1")
            basis.close()
            tryCompare(basis, "opened", false)
            Clicks.at(this, part("productPriceButton"))
            const price = findChild(page, "productPriceDialog")
            tryCompare(price, "opened", true)
            compare(price.productId, "p-1")
            backend.signOut()
            tryCompare(price, "opened", false)
            tryCompare(backend.productDetails, "productId", "")
        }

        function test_coverNeedsTheHeldProductAndItsThumbnail() {
            opened("MASTER")
            const cover = part("productCoverImage")
            compare(cover.width, 100)
            compare(cover.cache, false)
            compare(cover.sourceSize.width, 320)
            tryVerify(() => String(cover.source).indexOf("image://pictures/") === 0, 15000)
            tryCompare(cover, "status", Image.Ready, 15000)
            verify(!part("productCoverPlaceholder").visible)

            // Another page took the photo controller: no cover until it comes back.
            page.visible = false
            backend.route("GET", "/api/v1/products/p-2/photos", { "items": [], "total": 0, "page": 1, "version": 1 })
            backend.photos.openProduct("p-2")
            settle()
            compare(String(cover.source), "")
            page.visible = true
            verify(part("productCoverPlaceholder").visible)
            // Once the photo controller is free again, the card takes it back.
            backend.photos.loadGallery(true)
            tryCompare(backend.photos, "productId", "p-1", 15000)
            settle()

            tryVerify(() => String(cover.source).indexOf("image://pictures/") === 0, 15000)
            tryCompare(cover, "status", Image.Ready, 15000)
            // The archived photos carry no thumbnails: the card keeps the cover it drew.
            const drawn = String(cover.source)
            backend.route("GET", base + "/photos", { "items": [], "total": 0, "page": 1, "version": 3 })
            backend.photos.loadGallery(true)
            settle()
            compare(backend.photos.archived, true)
            compare(String(cover.source), drawn)
            verify(!part("productCoverPlaceholder").visible)
            // The cover opens the photos.
            page.width = 590
            tryCompare(cover, "width", 70)
            Clicks.at(this, part("productCoverButton"))
            tryCompare(backend.productDetails, "section", "photos")
            compare(page.tabIndex, 4)
            verify(part("productDetailPhotos").visible)
        }

        function test_rateLine() {
            opened("MASTER")
            const line = part("productRateLine")
            backend.route("GET", "/api/v1/fx/rates", { "available": false })
            backend.route("POST", "/api/v1/fx/rates/refresh", { "available": false })
            backend.fx.loadRates(true)
            tryCompare(backend.fx, "ratesBusy", false, 15000)
            compare(line.text, "Döviz kuru henüz alınmadı")

            const snapshot = { "available": true, "rate_date": "2026-03-13", "stale": true, "rates": [
                { "currency": "USD", "sell": "36.1200", "sell_display": "36,1200" },
                { "currency": "EUR", "sell": "39.0410", "sell_display": "" }] }
            backend.route("POST", "/api/v1/fx/rates/refresh", snapshot)
            backend.fx.loadRates(true)
            tryCompare(line, "text", "TCMB 13.03.2026 · Satış / TRY: USD 36,1200 · EUR 39.0410", 15000)
            compare(line.color, Theme.warning)
            backend.route("POST", "/api/v1/fx/rates/refresh", copyWith(snapshot, { "stale": false }))
            backend.fx.loadRates(true)
            tryCompare(line, "color", Theme.muted, 15000)
        }

        function test_filtersAndPurchaseSearch() {
            opened("MASTER")
            const warehouse = { "id": "wh-2", "name": "Kadıköy şube", "code": "SUBE1" }
            const allWarehouses = part("productAllWarehouses")
            verify(!allWarehouses.enabled)
            part("productDetailWarehouse").choose(warehouse)
            tryVerify(() => requestsTo(base + "/warehouse-stocks").some(r => r.query.warehouse_id === "wh-2"))
            settle()
            verify(allWarehouses.enabled)

            Clicks.at(this, tab(1))
            tryCompare(backend.productDetails, "section", "purchases")
            settle()
            compare(requestsTo(base + "/purchases").pop().query.warehouse_id, "wh-2")
            compare(part("productDetailWarehouse").currentValue, "wh-2")

            // Keystrokes wait for a pause; one request for the last text.
            const field = part("productPurchaseSearch")
            field.forceActiveFocus()
            backend.clearRequests()
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_Z)
            compare(requestsTo(base + "/purchases").length, 0)
            tryVerify(() => requestsTo(base + "/purchases").length === 1, 15000)
            compare(requestsTo(base + "/purchases")[0].query.search, "oz")
            settle()
            // Return goes at once and cancels the waiting search.
            backend.clearRequests()
            keyClick(Qt.Key_N)
            keyClick(Qt.Key_Return)
            compare(part("productSearchDelay").running, false)
            tryVerify(() => requestsTo(base + "/purchases").length === 1)
            compare(requestsTo(base + "/purchases")[0].query.search, "ozn")
            wait(400)
            compare(requestsTo(base + "/purchases").length, 1)
            settle()

            Clicks.at(this, tab(2))
            tryVerify(() => requestsTo("/api/v1/stock/movements").length === 1)
            compare(requestsTo("/api/v1/stock/movements")[0].query.warehouse_id, "wh-2")
            settle()
            Clicks.at(this, allWarehouses)
            tryVerify(() => requestsTo("/api/v1/stock/movements").length === 2)
            verify(!("warehouse_id" in requestsTo("/api/v1/stock/movements")[1].query))
            settle()

            // Another product starts without filters.
            part("productDetailWarehouse").choose(warehouse)
            settle()
            backend.route("GET", "/api/v1/products/p-2/overview", overview({ "product": copyWith(product, { "id": "p-2" }) }))
            backend.route("GET", "/api/v1/products/p-2/warehouse-stocks", listing([]))
            backend.route("GET", "/api/v1/products/p-2/photos", { "items": [], "total": 0, "page": 1, "version": 1 })
            backend.productDetails.openProduct("p-2")
            settle()
            compare(part("productDetailWarehouse").currentValue, "")
            compare(page.searchText, "")
            compare(field.text, "")
            verify(!allWarehouses.enabled)
        }

        function test_routeComesBackWithItsPlace() {
            opened("MASTER")
            part("productDetailWarehouse").choose({ "id": "wh-2", "name": "Kadıköy şube" })
            settle()
            Clicks.at(this, tab(2))
            settle()
            const select = part("productMovementType")
            select.forceActiveFocus()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(page.movementIndex, 2)
            settle()
            Clicks.at(this, tab(6))
            settle()
            Clicks.at(this, part("productAnalysisYears"))
            settle()
            const route = JSON.parse(JSON.stringify(page.navigationState()))
            compare(route.state.grain, "year")
            compare(route.state.warehouse_id, "wh-2")
            compare(route.state.type, "ISSUE")
            compare(route.movementIndex, 2)

            backend.productDetails.openProduct("p-1")
            settle()
            compare(select.currentIndex, 0)
            backend.clearRequests()
            page.restoreNavigation(route)
            settle()
            compare(backend.productDetails.section, "analysis")
            compare(backend.productDetails.grain, "year")
            compare(page.tabIndex, 6)
            verify(part("productAnalysisYears").primary)
            compare(part("productDetailWarehouse").currentValue, "wh-2")
            compare(select.currentIndex, 2)
            const analysis = requestsTo(base + "/analysis")
            compare(analysis.length, 1)
            compare(analysis[0].query.grain, "year")
            compare(analysis[0].query.warehouse_id, "wh-2")
            // The controller reads the overview and the section (the photo controller its
            // gallery); the picker sends no search.
            compare(backend.requests().filter(request => request.path.indexOf("/photos") < 0).length, 2)
        }

        function test_twoFailuresShowOnTwoLines() {
            signInAs("MASTER")
            routeProduct()
            backend.routeError("GET", base + "/overview", 500, "Ürün okunamadı.")
            backend.routeError("GET", base + "/warehouse-stocks", 503, "Stok okunamadı.")
            backend.productDetails.openProduct("p-1")
            settle()
            const banner = part("productDetailsError")
            verify(banner.visible)
            compare(banner.title, "Ürün ayrıntısı yüklenemedi")
            const lines = banner.text.split("\n")
            compare(lines.length, 2)
            verify(lines[0].indexOf("Ürün okunamadı.") >= 0, lines[0])
            verify(lines[1].indexOf("Stok okunamadı.") >= 0, lines[1])
            compare(header().title, "Ürün kartı")
            compare(header().subtitle, "Ürün bilgileri yükleniyor…")
        }

        // Each listed section: a record, its cells in the table, and its dialog.
        function test_recordsOfTheSections_data() {
            const day = "22.01.2026"
            return [
                { tag: "reversed purchase", section: "purchases", record: purchase,
                  cells: { "created_at": day, "unit_cost_net": "18.9000" },
                  title: "Ürünün alış satırı", badge: "HAREKET TERS KAYITLI", severity: "warning", amount: "4536.00",
                  facts: { "Özgün döviz birim fiyatı": "0.5300 EUR",
                           "İşlem kuru / tarihi / kaynak": "35.6604 TRY · 21.01.2026 · Elle girilen",
                           "Tarih / kaydeden": "22.01.2026 00:30 / depo" },
                  note: "Stok hareketi ters kaydedilmiş. Alış belgesi geçmişi korunur; stok ters kaydı ticari iade değildir." },
                { tag: "lira purchase", section: "purchases",
                  record: copyWith(purchase, { "reversed": false, "original_currency": "TRY", "exchange_rate": null }),
                  title: "Ürünün alış satırı", badge: "KAYIT AYRINTISI", severity: "info", amount: "4536.00",
                  facts: { "Özgün döviz birim fiyatı": undefined, "İşlem kuru / tarihi / kaynak": undefined },
                  note: "Birim maliyet indirim sonrası, KDV hariçtir. Bu belge kalan stok için parti tahsisi değildir." },
                { tag: "movement without packaging", section: "movements",
                  record: { "id": "mov-1", "movement_type": "ADJUST", "warehouse_code": "MERKEZ",
                            "quantity_delta": "-4.000", "unit_code": "MT", "balance_before": "10",
                            "balance_after": null, "created_at": "2026-03-01T21:30:00Z" },
                  cells: { "movement_type": "ADJUST", "created_at": "02.03.2026" },
                  title: "Stok hareketi ayrıntısı", badge: "KAYIT AYRINTISI", severity: "info", amount: "",
                  facts: { "İşlem": "—", "Ambalaj / girilen miktar": "Temel birim girişi",
                           "Önceki → sonraki bakiye": "10 → —", "Tarih / kaydeden": "02.03.2026 00:30 / —" } },
                { tag: "packaged receipt", section: "movements",
                  record: { "movement_type": "RECEIPT", "quantity_delta": "24.000", "packaging_code": "K12",
                            "entered_quantity": "2", "packaging_unit_code": "KOLI" },
                  cells: { "movement_type": "Giriş" },
                  facts: { "İşlem": "Giriş", "Ambalaj / girilen miktar": "K12 / 2 KOLI",
                           "Miktar / temel birim": "24.000 " } },
                { tag: "stock of an unknown state", section: "stock",
                  record: { "warehouse_code": "SUBE1", "warehouse_name": "Şube", "quantity": "0",
                            "stock_state": "FROZEN", "is_active": false },
                  cells: { "stock_state": "FROZEN", "quantity": "0" },
                  title: "Depo stok ayrıntısı",
                  facts: { "Stok durumu": "—", "Depo kartı": "Pasif", "Depo": "SUBE1 / Şube",
                           "Bakiye güncellemesi": "Henüz stok hareketi yok" } },
                { tag: "rate update in the price history", section: "price-history",
                  record: { "created_at": "2026-03-10T21:30:00Z", "purchase_price_net": "18.4000",
                            "sale_price_net": "27.9000", "source": "FX", "actor": "yonetici" },
                  cells: { "source": "Kur güncellemesi", "created_at": "11.03.2026" },
                  title: "Kart fiyat değişikliği", facts: { "Kaynak": "FX", "Önceki alış / TRY": "—" } },
                { tag: "unknown price source", section: "price-history", record: { "source": "IMPORT" },
                  cells: { "source": "IMPORT" }, facts: { "Kaynak": "IMPORT" } },
                { tag: "month period", section: "analysis",
                  record: { "label": "2024-03", "sale_min": "10", "card_sale_change": "5.28" },
                  cells: { "label": "03.2024" }, title: "Dönem ve fiyat analizi",
                  facts: { "Dönem": "03.2024", "Satış en düşük / en yüksek": "10 / —" },
                  note: "Ters kaydedilen alışlar dönem toplamlarına katılmaz." },
                { tag: "year period", section: "analysis", record: { "label": "2025" },
                  cells: { "label": "2025" }, facts: { "Dönem": "2025" } },
                { tag: "sale without a rate", section: "sales",
                  record: { "customer_name": "Anadolu Yapı", "document_no": "SF-1", "exchange_rate": null,
                            "original_unit_price_net": "27.9000", "original_currency": "TRY" },
                  title: "Ürünün satış satırı",
                  facts: { "İşlem kuru": "—", "Kur tarihi / kaynak": undefined, "Özgün birim fiyat": "27.9000 TRY" },
                  note: "Gerçekleşmiş satışlar gösterilir. Teklif, proforma ve fatura ikinci kez satış sayılmaz." },
                { tag: "sale price without its currency", section: "sales",
                  record: { "customer_name": "Anadolu Yapı", "original_unit_price_net": "27.9000" },
                  facts: { "Özgün birim fiyat": "—" } },
                { tag: "sale currency without its price", section: "sales",
                  record: { "customer_name": "Anadolu Yapı", "original_currency": "USD" },
                  facts: { "Özgün birim fiyat": "—" } },
                { tag: "sale at a central-bank rate", section: "sales",
                  record: { "exchange_rate": "36.1", "exchange_rate_date": "2026-03-02", "exchange_rate_source": "TCMB" },
                  facts: { "Kur tarihi / kaynak": "02.03.2026 · TCMB" } }
            ]
        }
        function test_recordsOfTheSections(data) {
            opened("MASTER")
            const path = data.section === "movements" ? "/api/v1/stock/movements"
                       : data.section === "stock" ? base + "/warehouse-stocks" : base + "/" + data.section
            backend.route("GET", path, listing([data.record], data.section === "analysis"
                          ? { "note": "Ters kaydedilen alışlar dönem toplamlarına katılmaz." } : {}))
            if (data.section === "stock")
                backend.productDetails.showSection("stock")
            else
                Clicks.at(this, tab(page.sections.indexOf(data.section)))
            settle()
            compare(backend.productDetails.section, data.section)
            compare(page.records.length, 1)
            const columns = table().columnList
            for (const key in data.cells) {
                const column = columns.find(entry => entry.key === key)
                verify(column !== undefined, key)
                compare(table().cell(data.record, column), data.cells[key], key)
            }

            tryVerify(() => findChild(table(), "productDetailTableOpen0") !== null)
            Clicks.at(this, findChild(table(), "productDetailTableOpen0"))
            const card = recordCard()
            compare(page.recordSection, data.section)
            compare(card.title, "NYM kablo 3x2,5 mm²")
            const dialog = findChild(page, "productRecordDialog")
            if (data.title !== undefined)
                compare(dialog.title, data.title)
            if (data.badge !== undefined)
                compare(card.badge, data.badge)
            if (data.severity !== undefined)
                compare(card.severity, data.severity)
            if (data.amount !== undefined)
                compare(card.amount, data.amount)
            for (const label in data.facts)
                compare(shownFact(card, label), data.facts[label], label)
            if (data.note !== undefined)
                compare(card.nextStep, data.note)
            Clicks.at(this, findChild(dialog.footer, "productRecordClose"))
            tryCompare(dialog, "opened", false)
        }

        function test_narrowPurchaseTable() {
            opened("MASTER")
            page.width = 640
            Clicks.at(this, tab(1))
            settle()
            const columns = table().columnList
            compare(columns.map(column => column.label).join("|"),
                    "TEDARİKÇİ|TARİH|MİKTAR|NET / TRY|DEPO")
            verify(table().narrow)
            compare(columns.filter(column => table().columnShown(column)).map(column => column.key).join("|"),
                    "supplier_name|quantity|unit_cost_net")
            compare(table().cell(purchase, columns[0]), "Öznur Kablo A.Ş.\nAF-2026-000044")
            compare(table().cell(purchase, columns[2]), "200.000\nMT")
            page.width = 1100
            compare(table().columnList[3].label, "BİRİM MALİYET / TRY")
        }

        function test_reloadKeepsTheDialogAnotherProductClosesIt() {
            const markup = "<b>Kablo</b> & <i>Co</i>"
            opened("MASTER", overview({ "product": copyWith(product, { "name": markup }) }))
            compare(header().title, markup)
            Clicks.at(this, tab(1))
            settle()
            table().openRequested(page.records[0])
            const card = recordCard()
            const title = findChild(card, "outcomeTitle")
            compare(title.text, markup)
            compare(title.textFormat, Text.PlainText)
            backend.productDetails.reload()
            settle()
            verify(findChild(page, "productRecordDialog").opened)
            compare(page.selectedRecord.receipt_no, "AF-2026-000044")
            backend.route("GET", "/api/v1/products/p-2/overview", overview())
            backend.route("GET", "/api/v1/products/p-2/photos", { "items": [], "total": 0, "page": 1, "version": 1 })
            backend.productDetails.openProduct("p-2")
            tryCompare(findChild(page, "productRecordDialog"), "opened", false)
            compare(Object.keys(page.selectedRecord).length, 0)
        }

        function test_refreshReadsTheCardAndThePhotos() {
            opened("MASTER")
            Clicks.at(this, tab(4))
            settle()
            backend.clearRequests()
            page.refreshPage()
            settle()
            compare(requestsTo(base + "/overview").length, 1)
            compare(requestsTo(base + "/photos").length, 1)
        }
    }
}
