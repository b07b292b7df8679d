import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The main window signed in against a fake server: the screen title follows
// the shown page's header, the top bar names the screen and leads back, the working-warehouse chooser on the stock screens,
// the banners on the pages of their context, the progress bar, the refresh,
// the narrow layout with its bottom bar and footer, and the cards of the
// start page and the hub opening their areas and screens.
TestCase {
    id: testCase
    name: "WorkspaceShell"
    when: windowShown

    QmlTestBackend {
        id: server
    }

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var app: null

    readonly property var warehouses: [
        { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true },
        { "id": "w2", "code": "SUBE", "name": "Şube deposu", "is_active": true }
    ]

    function part(name) {
        return findChild(window.contentItem, name)
    }

    function serveWorkspace() {
        server.route("GET", "/api/v1/units", [{ "id": "u1", "code": "ADET", "name": "Adet" }])
        server.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
        server.route("GET", "/api/v1/tax-rates", [])
        server.route("GET", "/api/v1/lookups/warehouses", { "items": warehouses, "total": 2 })
        server.routeFunction("GET", "/api/v1/stock/summary", request => ({
            "json": { "active_products": request.query.warehouse_id === "w2" ? 2 : 1, "critical_products": 0,
                      "movement_count": 3 } }))
        server.route("GET", "/api/v1/fx/rates", { "available": false })
        server.route("POST", "/api/v1/fx/rates/refresh", { "available": false })
    }

    function settle() {
        tryCompare(app.inventory, "busy", false)
        tryVerify(() => !app.fx.ratesBusy)
    }

    function show(slot) {
        window.pageIndex = slot
    }

    function initTestCase() {
        window = mainComponent.createObject(null)
        verify(window !== null)
        app = findChild(window, "appController")
        serveWorkspace()
        server.signIn("ayse", "MASTER")
        tryCompare(server.session, "authenticated", true)
        app.session.login(server.serverAddress, "ayse", "parola")
        tryCompare(app.session, "authenticated", true)
        tryCompare(app.inventory, "ready", true)
        settle()
    }

    function cleanupTestCase() {
        app.session.logout()
        window.destroy()
    }

    function init() {
        window.width = 1280
        tryCompare(window, "narrow", false)
        serveWorkspace()
        if (app.inventory.notification !== "")
            app.inventory.dismissNotification()
        window.goBack()
        while (findChild(window, "navigationHistory").canGoBack)
            window.goBack()
        show(0)
        // A list page shown by the test before reads again after a failed read.
        settle()
    }

    function test_topBarNamesTheScreenAndLeadsBack() {
        compare(part("currentScreenTitle").text, "Başlangıç")
        compare(part("workspaceAreaLabel").text, "YARNELIT")
        compare(part("workspaceBackButton").visible, false)
        window.navigate(1)
        compare(part("currentScreenTitle").text, "Ürün kartları")
        compare(part("workspaceAreaLabel").text, "Depo ve ürünler")
        const back = part("workspaceBackButton")
        compare(back.visible, true)
        compare(back.text, "‹ Başlangıç")
        waitForItemPolished(back.parent)
        Clicks.at(this, back)
        compare(window.pageIndex, 0)
        compare(back.visible, false)
    }

    function test_screenTitleFollowsTheHeader() {
        show(14)
        compare(window.currentScreenTitle, "Yarnelit hakkında")
        show(0)
        compare(window.currentScreenTitle, "Başlangıç")
        // A header without a title falls back.
        show(19)
        compare(window.currentScreenTitle, "Depo ve ürünler")
        window.activeHeader.title = ""
        compare(window.currentScreenTitle, "Yarnelit çalışma alanı")
        window.activeHeader.title = "Depo ve ürünler"
        compare(window.currentScreenTitle, "Depo ve ürünler")
    }

    function test_fieldWorkspaceTitleFollowsItsTab() {
        show(16)
        const field = window.activePage
        compare(window.currentScreenTitle, "Saha iş dosyaları")
        field.planning = true
        compare(window.currentScreenTitle, "Günlük saha planı")
        let owner = window.activeHeader
        while (owner && owner !== field.navigationContent)
            owner = owner.parent
        verify(owner !== null && owner !== undefined, "the header of the shown tab")
        field.ledger = true
        compare(window.currentScreenTitle, "Yakıt, kilometre ve araç giderleri")
        field.ledger = false
        field.planning = false
        compare(window.currentScreenTitle, "Saha iş dosyaları")
    }

    function test_chooserOnTheStockScreens() {
        const chooser = part("warehouseChooser")
        for (let slot = 0; slot < 27; ++slot) {
            show(slot)
            compare(chooser.visible, [0, 1, 2, 3, 9, 10].indexOf(slot) >= 0, "slot " + slot)
        }
        show(2)
        const stockPage = window.activePage
        for (const step of [0, 1, 2, 3]) {
            stockPage.step = step
            compare(chooser.enabled, step <= 1, "step " + step)
        }
        stockPage.step = 0
    }

    function test_chooserChangesTheWorkingWarehouse() {
        show(1)
        const chooser = part("warehouseChooser")
        const button = findChild(chooser, "warehouseChooserOpen")
        compare(button.text, "Merkez depo")
        server.clearRequests()
        chooser.choose(warehouses[1])
        compare(app.inventory.warehouseId, "w2")
        compare(button.text, "Şube deposu")
        settle()
        compare(server.lastRequest().target, "/api/v1/stock/summary?warehouse_id=w2")
        // The sales page takes the working warehouse as its default.
        compare(findChild(window.contentItem, "workspacePages").children[12].defaultWarehouse.id, "w2")
        chooser.choose(warehouses[0])
        settle()
        compare(button.text, "Merkez depo")
    }

    function test_refreshOnTheStartPage() {
        const refresh = part("workspaceRefreshButton")
        compare(refresh.visible, true)
        compare(refresh.enabled, true)
        compare(refresh.Accessible.name, "Başlangıç verilerini yenile")
        server.route("GET", "/api/v1/stock/summary", { "active_products": 9 }, { "held": true })
        server.clearRequests()
        waitForItemPolished(refresh.parent)
        Clicks.at(this, refresh)
        compare(app.inventory.busy, true)
        compare(refresh.enabled, false, "disabled while the inventory loads")
        compare(part("inventoryProgress").visible, true)
        compare(part("inventoryProgress").height, 3)
        tryVerify(() => server.heldCount() === 1)
        server.releaseAll()
        settle()
        compare(part("inventoryProgress").visible, false)
        compare(refresh.enabled, true)
        compare(app.inventory.summary.active_products, 9)
    }

    function test_refreshOfOtherPages_data() {
        return [
            { tag: "finance", slot: 20, shown: true },
            { tag: "settings", slot: 4, shown: false },
            { tag: "supplier import", slot: 26, shown: false },
            { tag: "history", slot: 3, shown: true },
        ]
    }

    function test_refreshOfOtherPages(data) {
        show(data.slot)
        compare(part("workspaceRefreshButton").visible, data.shown)
    }

    function test_summaryNoticeOnTheStartPageOnly() {
        server.routeError("GET", "/api/v1/stock/summary", 503, "Özet hazırlanamadı.")
        const notice = part("notification")
        // Read from each page: only the start page tells of it.
        for (let slot = 0; slot < 27; ++slot) {
            show(slot)
            app.inventory.refresh()
            settle()
            compare(notice.visible, slot === 0, "slot " + slot)
        }
        // Shown when it was told, not to a later opening of the page.
        show(0)
        compare(notice.visible, false)
        app.inventory.refresh()
        settle()
        compare(notice.text, "Özet hazırlanamadı.")
        compare(notice.title, "Depo özeti")
        compare(notice.severity, "error")
        compare(JSON.stringify(window.noticePages.summary), "[0]")
        // The banner pushes the page down and closing it clears it.
        const pages = part("workspacePages")
        tryVerify(() => pages.y >= notice.mapToItem(pages.parent, 0, notice.height).y)
        waitForItemPolished(notice)
        Clicks.at(this, findChild(notice, "feedbackClose"))
        compare(app.inventory.notification, "")
        compare(notice.visible, false)
    }

    function test_inventoryNoticePages() {
        server.routeError("GET", "/api/v1/units", 500, "Birimler okunamadı.")
        const notice = part("notification")
        for (let slot = 0; slot < 27; ++slot) {
            show(slot)
            app.inventory.reloadReferenceData()
            settle()
            compare(app.inventory.notificationContext, "inventory")
            compare(notice.visible, [0, 1, 2, 3, 5].indexOf(slot) >= 0, "slot " + slot)
        }
        show(1)
        app.inventory.reloadReferenceData()
        settle()
        compare(notice.title, "Depo defteri")
        compare(notice.severity, "error")
        // The reference data stay ready; the chooser stays enabled.
        compare(app.inventory.ready, true)
        compare(part("warehouseChooser").enabled, true)
    }

    function test_favouriteStar_data() {
        return [
            { tag: "start page", slot: 0, shown: false },
            { tag: "products", slot: 1, shown: true, text: "★" },
            { tag: "product card counts as products", slot: 17, shown: true, text: "★" },
            { tag: "history", slot: 3, shown: true, text: "☆" },
            { tag: "hub", slot: 19, shown: false },
        ]
    }

    function test_favouriteStar(data) {
        app.settings.favoriteScreens = ["products", "sales", "finance", "hr"]
        show(data.slot)
        const star = part("favoriteCurrentScreen")
        compare(star.visible, data.shown)
        if (data.shown)
            compare(star.text, data.text)
    }

    function test_helpToggleShowsSubtitles() {
        compare(Theme.helpVisible, false)
        const header = window.activeHeader
        compare(findChild(header, "pageHeaderGrid").visible, false)
        waitForItemPolished(part("workspaceHelpToggle").parent)
        Clicks.at(this, part("workspaceHelpToggle"))
        compare(Theme.helpVisible, true)
        compare(findChild(header, "pageHeaderGrid").visible, true)
        Clicks.at(this, part("workspaceHelpToggle"))
        compare(Theme.helpVisible, false)
    }

    function test_narrowLayout_data() {
        return [
            { tag: "899", width: 899, narrow: true },
            { tag: "900", width: 900, narrow: false },
            { tag: "360", width: 360, narrow: true },
        ]
    }

    function test_narrowLayout(data) {
        window.width = data.width
        tryCompare(window, "narrow", data.narrow)
        show(1)
        const bar = part("mobileNavigation")
        compare(bar.visible, data.narrow)
        const footer = findChild(window, "windowFooter")
        compare(footer.visible, data.narrow)
        compare(footer.height, data.narrow ? 28 : 0)
        if (data.narrow) {
            const mark = findChild(footer, "zuvSoftwareBrand")
            verify(mark !== null)
            compare(mark.visible, true)
            compare(mark.compact, true)
            compare(mark.height, 20)
        }
        compare(part("workspaceTopBar").height, data.narrow ? 56 : 52)
        compare(part("favoriteCurrentScreen").visible, !data.narrow)
        compare(part("workspaceHelpToggle").visible, !data.narrow)
        compare(part("workspaceTopBarLogo").visible, data.narrow)
        compare(part("workspaceBackButton").width, data.narrow ? 44 : 180)
        compare(part("warehouseChooser").width, data.narrow ? 124 : 166)
        const pages = part("workspacePages")
        const margin = data.narrow ? 6 : 8
        tryCompare(pages, "x", margin)
        if (data.narrow) {
            // The page area ends above the bottom bar, which closes the column.
            const column = pages.parent
            const barTop = () => bar.mapToItem(column, 0, 0).y
            tryVerify(() => barTop() === column.height - 60)
            compare(pages.y + pages.height + margin, barTop())
            compare(bar.width, window.width)
        } else {
            compare(pages.y + pages.height + margin, pages.parent.height)
        }
        compare(window.pageIndex, 1, "the page stays")
    }

    function test_bottomBarOpensAreas() {
        window.width = 420
        tryCompare(window, "narrow", true)
        const tab = index => part("mobileNav" + index)
        tryVerify(() => tab(1).width > 0)
        waitForItemPolished(tab(1).parent)
        Clicks.at(this, tab(1))
        compare(window.pageIndex, 1)
        compare(part("mobileNavigation").selectedIndex, 1)
        Clicks.at(this, tab(2))
        compare(window.pageIndex, 12)
        Clicks.at(this, tab(3))
        compare(window.pageIndex, 11, "the people area lands on HR for a master")
        compare(part("mobileNavigation").selectedIndex, 3)
        Clicks.at(this, tab(0))
        compare(window.pageIndex, 0)
        compare(part("mobileNavigation").selectedIndex, 0)
        show(20)
        compare(part("mobileNavigation").selectedIndex, 4)
    }

    function test_hubFollowsItsArea_data() {
        return [
            { tag: "people", area: "people", label: "İş ve personel", tab: 3 },
            { tag: "finance", area: "finance", label: "Finans ve Cari", tab: 4 },
            { tag: "stock", area: "stock", label: "Depo ve ürünler", tab: 1 },
        ]
    }

    function test_hubFollowsItsArea(data) {
        window.restoreRoute({ "page": 19, "title": "", "context": { "area": data.area } })
        compare(window.pageIndex, 19)
        compare(window.currentScreenTitle, data.label)
        compare(part("currentScreenTitle").text, data.label)
        compare(part("workspaceAreaLabel").text, data.label)
        compare(part("mobileNavigation").selectedIndex, data.tab)
    }

    function test_startPageCardOpensTheArea() {
        // The start page shows its cards once its body is made.
        Settle.pageBuilt(testCase, window.activePage)
        tryVerify(() => findChild(window.activePage, "workspaceArea_finance") !== null)
        const card = findChild(window.activePage, "workspaceArea_finance")
        tryVerify(() => card.width > 0 && card.y > 0)
        Clicks.at(this, card)
        compare(window.pageIndex, 20)
        compare(findChild(window, "navigationHistory").previousTitle, "Başlangıç")
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_credentialBanner() {
        const banner = part("credentialNotice")
        compare(banner.title, "Parola kaydı")
        compare(banner.severity, "error")
        compare(banner.dismissible, true)
        compare(app.session.credentialMessage, "")
        compare(banner.visible, false)
        // Closing it asks the session to forget the message.
        const spy = createTemporaryObject(spyComponent, testCase, { "target": app.session, "signalName": "changed" })
        banner.dismissed()
        compare(spy.count, 1)
        spy.target = null
    }

    function test_hubCardOpensTheDestination() {
        window.restoreRoute({ "page": 19, "title": "", "context": { "area": "sales" } })
        // The hub shows its cards once its body is made.
        Settle.pageBuilt(testCase, window.activePage)
        tryVerify(() => findChild(window.activePage, "workspaceTask_quotes") !== null)
        const card = findChild(window.activePage, "workspaceTask_quotes")
        card.clicked()
        compare(window.pageIndex, 8)
        compare(window.activePage.sectionIndex, 1)
        compare(part("currentScreenTitle").text, window.currentScreenTitle)
    }
}
