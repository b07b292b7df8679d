import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The start page over the real inventory and exchange-rate controllers and
// a fake server: the three warehouse figures, the area cards per rights, the
// two-column grid from 760 pixels and the periodic rate refresh.
Item {
    id: root
    width: 1000
    height: 900

    QmlTestBackend {
        id: backend
    }

    NavigationCatalog {
        id: catalog
        session: backend.session
    }

    DashboardPage {
        id: page
        width: root.width
        height: root.height
        fx: backend.fx
        controller: backend.inventory
        catalog: catalog
    }

    SignalSpy {
        id: areaSpy
        target: page
        signalName: "areaRequested"
    }

    TestCase {
        name: "DashboardPage"
        when: windowShown

        function figure(name) {
            return findChild(findChild(page, name), "summaryFigureValue").text
        }

        function figures() {
            return [figure("summaryActiveProducts"), figure("summaryCriticalProducts"), figure("summaryMovementCount")]
        }

        function serveReference(summary) {
            backend.route("GET", "/api/v1/units", [{ "id": "u1", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez", "is_active": true },
                { "id": "w2", "code": "SUBE", "name": "Şube", "is_active": true }], "total": 2 })
            backend.route("GET", "/api/v1/stock/summary", summary)
            backend.route("GET", "/api/v1/fx/rates", {})
            backend.route("POST", "/api/v1/fx/rates/refresh", {})
        }

        function signInAs(role) {
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.clearRequests()
            backend.signIn("ayse", role)
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.inventory, "ready", true)
            tryCompare(backend.inventory, "busy", false)
            tryVerify(() => backend.repliesAwaited() === 0)
        }

        function reloadSummary(summary) {
            backend.route("GET", "/api/v1/stock/summary", summary)
            backend.inventory.refresh()
            tryCompare(backend.inventory, "busy", false)
        }

        function init() {
            page.visible = true
            page.width = root.width
            areaSpy.clear()
        }

        function test_header() {
            const header = findChild(page, "pageHeader")
            compare(header.section, "00 / BAŞLANGIÇ")
            compare(header.title, "Başlangıç")
            compare(header.subtitle,
                    "Kayıtlarınıza doğrudan ulaşın. Ekran bul ile arayın, sık kullandıklarınızı favorilere ekleyin.")
        }

        function test_figures() {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(JSON.stringify(figures()), JSON.stringify(["—", "—", "—"]), "before any answer")
            compare(findChild(findChild(page, "summaryActiveProducts"), "summaryFigureCaption").text, "Aktif ürün")
            compare(findChild(findChild(page, "summaryCriticalProducts"), "summaryFigureCaption").text, "Kritik stok")
            compare(findChild(findChild(page, "summaryMovementCount"), "summaryFigureCaption").text, "Hareket")
            compare(findChild(page, "dashboardSummaryCaption").text, "SEÇİLİ DEPONUN ÖZETİ")

            serveReference({ "active_products": 1284, "critical_products": 0, "movement_count": 37 })
            signInAs("USER")
            compare(JSON.stringify(figures()), JSON.stringify(["1284", "0", "37"]), "a zero shows as 0")

            reloadSummary({ "movement_count": 5 })
            compare(JSON.stringify(figures()), JSON.stringify(["—", "—", "5"]))

            reloadSummary({ "active_products": 1234567, "critical_products": 12.5, "movement_count": "bin" })
            compare(JSON.stringify(figures()), JSON.stringify(["1234567", "—", "—"]),
                    "no grouping, no comma; what is no count shows as missing")

            reloadSummary({ "active_products": null, "critical_products": 3, "movement_count": 0 })
            compare(JSON.stringify(figures()), JSON.stringify(["—", "3", "0"]))

            // A failed summary empties the figures.
            backend.routeError("GET", "/api/v1/stock/summary", 500, "Özet hazırlanamadı.")
            backend.inventory.refresh()
            tryCompare(backend.inventory, "busy", false)
            compare(JSON.stringify(figures()), JSON.stringify(["—", "—", "—"]))
            compare(backend.inventory.notificationContext, "summary")

            // At sign-out the figures fall back as well.
            reloadSummary({ "active_products": 1, "critical_products": 2, "movement_count": 3 })
            compare(JSON.stringify(figures()), JSON.stringify(["1", "2", "3"]))
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(JSON.stringify(figures()), JSON.stringify(["—", "—", "—"]))
        }

        function test_figuresKeepTheLastAnswerWhileLoading() {
            serveReference({ "active_products": 10, "critical_products": 1, "movement_count": 2 })
            signInAs("USER")
            backend.route("GET", "/api/v1/stock/summary", { "active_products": 20 }, { "held": true })
            backend.inventory.chooseWarehouse({ "id": "w2", "is_active": true })
            compare(backend.inventory.busy, true)
            compare(JSON.stringify(figures()), JSON.stringify(["10", "1", "2"]))
            tryVerify(() => backend.heldCount() === 1)
            backend.releaseAll()
            tryCompare(backend.inventory, "busy", false)
            compare(JSON.stringify(figures()), JSON.stringify(["20", "—", "—"]))
        }

        function test_areaCards_data() {
            return [
                { tag: "read only", role: "USER", cards: [
                    ["stock", "01", "Ürün kartları  ›"],
                    ["settings", "02", "Bağlantı ve oturum  ›"]] },
                { tag: "seller", role: "SELLER", cards: [
                    ["stock", "01", "Ürün kartları  ›"],
                    ["sales", "02", "Hızlı satış ve faturalar  ›"],
                    ["settings", "03", "Bağlantı ve oturum  ›"]] },
                { tag: "admin without HR", role: "ADMIN", cards: [
                    ["stock", "01", "Ürün kartları  ›"],
                    ["sales", "02", "Hızlı satış ve faturalar  ›"],
                    ["purchasing", "03", "Satın alma ve stok girişi  ›"],
                    ["finance", "04", "Cari hesaplar ve vadeler  ›"],
                    ["people", "05", "Saha işleri ve ziyaretler  ›"],
                    ["reports", "06", "Rapor defteri  ›"],
                    ["settings", "07", "Bağlantı ve oturum  ›"]] },
                { tag: "master", role: "MASTER", cards: [
                    ["stock", "01", "Ürün kartları  ›"],
                    ["sales", "02", "Hızlı satış ve faturalar  ›"],
                    ["purchasing", "03", "Satın alma ve stok girişi  ›"],
                    ["finance", "04", "Cari hesaplar ve vadeler  ›"],
                    ["people", "05", "Personel ve hakediş  ›"],
                    ["reports", "06", "Rapor defteri  ›"],
                    ["settings", "07", "Bağlantı ve oturum  ›"]] },
            ]
        }

        function test_areaCards(data) {
            serveReference({})
            signInAs(data.role)
            const grid = findChild(page, "dashboardAreaGrid")
            compare(grid.cards.length, data.cards.length)
            for (const expected of data.cards) {
                const card = findChild(page, "workspaceArea_" + expected[0])
                verify(card !== null, expected[0])
                const group = catalog.group(expected[0])
                compare(card.heading, group.title)
                compare(card.purpose, group.purpose)
                compare(card.iconName, group.icon)
                compare(card.number, expected[1])
                compare(card.actionText, expected[2])
            }
            const hidden = ["stock", "sales", "purchasing", "finance", "people", "reports", "settings"]
                .filter(key => !data.cards.some(row => row[0] === key))
            for (const key of hidden)
                compare(findChild(page, "workspaceArea_" + key), null, key)
        }

        function test_choosingACardAsksForTheArea() {
            serveReference({})
            signInAs("ADMIN")
            const card = findChild(page, "workspaceArea_people")
            Clicks.at(this, card)
            compare(areaSpy.count, 1)
            compare(areaSpy.signalArguments[0][0], "people")
            // The destination the window then opens is the one the card names.
            compare(catalog.landingFor("people").title + "  ›", card.actionText)
        }

        function test_columns_data() {
            return [
                { tag: "760", width: 760, columns: 2 },
                { tag: "759", width: 759, columns: 1 },
                { tag: "1000", width: 1000, columns: 2 },
                { tag: "360", width: 360, columns: 1 },
            ]
        }

        function test_columns(data) {
            serveReference({})
            if (!backend.session.authenticated)
                signInAs("MASTER")
            const grid = findChild(page, "dashboardAreaGrid")
            page.width = data.width
            tryCompare(grid, "width", data.width)
            compare(grid.columns, data.columns)
            compare(grid.columnSpacing, 8)
            compare(grid.rowSpacing, 6)
            const first = findChild(page, "workspaceArea_stock")
            const second = findChild(page, "workspaceArea_sales")
            if (data.columns === 2) {
                tryCompare(second, "y", first.y)
                compare(first.width, (data.width - 8) / 2)
                compare(second.width, first.width)
            } else {
                tryVerify(() => second.y > first.y)
                compare(first.width, data.width)
            }
            // The content never scrolls sideways.
            const content = findChild(page, "dashboardContent")
            compare(content.width, data.width)
        }

        function test_rateTimer() {
            const timer = findChild(page, "rateRefreshTimer")
            compare(page.rateRefreshInterval, 900000, "every 15 minutes")
            compare(timer.interval, 900000)
            compare(timer.repeat, true)
            compare(timer.running, true, "runs while the page is shown")
            page.visible = false
            compare(timer.running, false)
            page.visible = true
            compare(timer.running, true, "starts again when the page shows again")

            serveReference({})
            signInAs("USER")
            tryVerify(() => backend.requestsTo("/api/v1/fx/rates/refresh").length === 1 && !backend.fx.ratesBusy)
            compare(backend.requestsTo("/api/v1/fx/rates").length, 1)
            page.rateRefreshInterval = 100
            tryVerify(() => backend.requestsTo("/api/v1/fx/rates/refresh").length >= 3, 3000,
                      "each tick asks for a refresh")
            compare(backend.requestsTo("/api/v1/fx/rates").length, 1, "the ticks refresh only")

            // A tick while a refresh is under way asks for nothing more.
            backend.route("POST", "/api/v1/fx/rates/refresh", {}, { "held": true })
            tryVerify(() => backend.heldCount() === 1)
            const sent = backend.requestsTo("/api/v1/fx/rates/refresh").length
            const ticks = { "count": 0 }
            timer.triggered.connect(() => ++ticks.count)
            tryVerify(() => ticks.count >= 2, 3000)
            compare(backend.requestsTo("/api/v1/fx/rates/refresh").length, sent)
            backend.route("POST", "/api/v1/fx/rates/refresh", {})
            backend.releaseAll()
            tryCompare(backend.fx, "ratesBusy", false)

            // Hidden, the page asks for nothing.
            page.visible = false
            compare(timer.running, false)
            page.rateRefreshInterval = 900000
            page.visible = true
        }
    }
}
