import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the start page as a signed-in user sees it, in a wide and a
// narrow window, with the warehouse summary and the exchange rates that the
// fake server answers.
TestCase {
    id: testCase
    name: "DashboardShots"
    when: windowShown

    QmlTestBackend {
        id: server
    }

    Component {
        id: mainComponent
        Main {}
    }

    function serveWorkspace() {
        server.route("GET", "/api/v1/units", [{ "id": "u1", "code": "ADET", "name": "Adet" }])
        server.route("GET", "/api/v1/lookups/categories", { "items": [{ "id": "c1", "name": "Bağlantı" }], "total": 1 })
        server.route("GET", "/api/v1/tax-rates", [{ "id": "t1", "name": "KDV 20", "rate_percent": "20.0000", "is_active": true }])
        server.route("GET", "/api/v1/lookups/warehouses", { "items": [
            { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true },
            { "id": "wh-sube", "code": "SUBE1", "name": "Kadıköy şube deposu", "is_active": true }], "total": 2 })
        server.route("GET", "/api/v1/stock/summary", { "active_products": 1284, "critical_products": 0, "movement_count": 37 })
        const rates = {
            "available": true, "rate_date": "2025-01-31", "stale": true,
            "message": "Kurlar 31.01.2025 tarihli TCMB kayıtlarından gösteriliyor.",
            "rates": [
                { "currency": "USD", "buy": "35.6421", "sell": "35.7063", "buy_display": "35,6421", "sell_display": "35,7063" },
                { "currency": "EUR", "buy": "37.0198", "sell": "37.0865", "buy_display": "37,0198", "sell_display": "37,0865" },
                { "currency": "GBP", "buy": "44.2310", "sell": "44.4616", "buy_display": "", "sell_display": "44,4616" },
                { "currency": "CHF", "buy": "39.1088", "sell": "39.3602", "buy_display": "39,1088", "sell_display": "39,3602" }
            ]
        }
        server.route("GET", "/api/v1/fx/rates", rates)
        server.route("POST", "/api/v1/fx/rates/refresh", rates)
    }

    function test_startPage() {
        serveWorkspace()
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        const app = findChild(window, "appController")
        server.signIn("yonetici", "MASTER")
        app.session.login(server.serverAddress, "yonetici", "parola")
        tryCompare(app.session, "authenticated", true)
        tryCompare(app.inventory, "ready", true)
        tryCompare(app.inventory, "busy", false)
        tryVerify(() => server.requestsTo("/api/v1/fx/rates/refresh").length === 1 && !app.fx.ratesBusy)
        const bottomBar = findChild(window.contentItem, "mobileNavigation")
        const pages = findChild(window.contentItem, "workspacePages")
        // The pointer rests on the top bar, away from the cards.
        mouseMove(window.contentItem, 400, 20)
        Settle.window(testCase, window.contentItem)
        grabImage(window.contentItem.parent).save(testArtifacts + "/start-page-wide.png")
        const unfit = FitCheck.check(window.contentItem.parent, "start-page-wide")
        verify(unfit.length === 0, unfit.join("\n"))

        window.width = 420
        window.height = 860
        tryCompare(window.contentItem, "width", 420)
        // The bar is laid out below the page area before the picture is taken.
        tryVerify(() => bottomBar.visible && bottomBar.mapToItem(pages.parent, 0, 0).y >= pages.y + pages.height)
        Settle.window(testCase, window.contentItem)
        grabImage(window.contentItem.parent).save(testArtifacts + "/start-page-narrow.png")
        const unfitNarrow = FitCheck.check(window.contentItem.parent, "start-page-narrow")
        verify(unfitNarrow.length === 0, unfitNarrow.join("\n"))
        app.session.logout()
    }
}
