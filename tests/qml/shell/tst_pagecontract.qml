import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The contract between the main window and its 27 pages: for every slot, the
// component, what the window hands it, what it reads and calls on it, and the
// signals it answers. Placeholder pages and the real pages that replace them
// must both pass.
TestCase {
    id: testCase
    name: "PageContract"

    QmlTestBackend {
        id: server
    }

    Component {
        id: mainComponent
        Main {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Sample arguments for emitting each page signal.
    readonly property var signalArguments: ({
        "areaRequested": ["stock"],
        "detailRequested": [{ "id": "p-1" }],
        "editRequested": [{}],
        "actionRequested": ["edit", { "id": "p-1", "is_active": true }],
        "bulkRequested": [23],
        "purchaseRequested": ["r-1"],
        "saleRequested": [{ "id": "p-1" }],
        "cardRequested": [{ "id": "p-1" }],
        "accountRequested": ["a-1"],
        "paymentRequested": [{ "charge_id": "c-1" }],
        "sectionLeaving": [0, "Müşteri listesi"],
        "documentRequested": ["d-1"],
        "legacyTaskRequested": ["QUOTE"],
        "salesRequested": ["d-1"],
        "destinationRequested": [{ "key": "products", "page": 1 }],
        "partyRequested": ["a-1"],
        "pricesRequested": []
    })

    property var window: null
    property var backend: null

    function initTestCase() {
        // One window for every test function; a temporary object would not
        // outlive initTestCase.
        window = mainComponent.createObject(null)
        verify(window !== null)
        backend = findChild(window, "appController")
        verify(backend !== null)
        // The workspace as the first sign-in builds it.
        window.buildWorkspace()
    }

    function cleanupTestCase() {
        window.destroy()
    }

    // The pages of the workspace; a sign-out drops the workspace, which is
    // then built again as the next sign-in builds it.
    function pages() {
        window.buildWorkspace()
        return findChild(window.contentItem, "workspacePages")
    }
    function pageAt(slot) {
        return pages().children[slot]
    }

    // sets: page property → application object property ("=" + JSON for a
    // fixed value, "@catalog" for the window's navigation catalog, "@warehouse"
    // for the working warehouse record).
    function test_slot_data() {
        return [
            { tag: "00 DashboardPage", slot: 0, component: "DashboardPage",
              sets: { fx: "fx", controller: "inventory", catalog: "@catalog" },
              reads: [], calls: [], signals: ["areaRequested"] },
            { tag: "01 ProductsPage", slot: 1, component: "ProductsPage",
              sets: { fx: "fx", controller: "inventory", session: "session", scanner: "scanner", photos: "photos" },
              reads: [], calls: ["clearSearch"],
              signals: ["detailRequested", "editRequested", "actionRequested", "bulkRequested"] },
            { tag: "02 StockMovementPage", slot: 2, component: "StockMovementPage",
              sets: { lookup: "lookup", controller: "inventory", session: "session", packaging: "packaging" },
              reads: ["step"], calls: ["selectProduct", "resetForm"],
              signals: ["purchaseRequested", "saleRequested", "cardRequested", "listRequested",
                        "actionRequested", "wizardExitRequested"] },
            { tag: "03 StockHistoryPage", slot: 3, component: "StockHistoryPage",
              sets: { session: "session", lookup: "lookup", controller: "inventory" },
              reads: ["filterName"], calls: [], signals: [] },
            { tag: "04 SettingsPage", slot: 4, component: "SettingsPage",
              sets: { session: "session", settings: "settings", accounts: "accounts" },
              reads: [], calls: [], signals: ["definitionsRequested", "logoutRequested", "aboutRequested"] },
            { tag: "05 ProductEditPage", slot: 5, component: "ProductEditPage",
              sets: { catalogs: "catalogs", fx: "fx", lookup: "lookup", controller: "inventory",
                      packaging: "packaging", session: "session", opener: "opener" },
              reads: ["dirty", "original"], calls: ["runWithDraftGuard", "loadProduct"],
              signals: ["definitionsRequested", "cardRequested", "actionRequested", "wizardExitRequested",
                        "cancelled", "listRequested"] },
            { tag: "06 ExcelImportPage", slot: 6, component: "ExcelImportPage",
              sets: { session: "session", controller: "imports" },
              reads: [], calls: [], signals: ["wizardExitRequested", "supplierImportRequested"] },
            { tag: "07 UsersPage", slot: 7, component: "UsersPage",
              sets: { controller: "accounts", session: "session" },
              reads: [], calls: [], signals: [] },
            { tag: "08 CommercePage", slot: 8, component: "CommercePage",
              sets: { catalogs: "catalogs", scanner: "scanner", fx: "fx", lookup: "lookup",
                      controller: "commerce", purchases: "purchases", inventory: "inventory", session: "session" },
              reads: ["sectionIndex", "canRefresh", "refreshBusy"],
              calls: ["refreshPage", "beginPurchase", "beginDocumentTask", "openPurchase"],
              signals: ["accountRequested", "paymentRequested", "wizardExitRequested", "sectionLeaving"] },
            { tag: "09 LabelsPage", slot: 9, component: "LabelsPage",
              sets: { session: "session", lookup: "lookup", controller: "labels", inventory: "inventory" },
              reads: [], calls: ["beginForProduct"],
              signals: ["cardRequested", "listRequested", "actionRequested", "wizardExitRequested"] },
            { tag: "10 CountsPage", slot: 10, component: "CountsPage",
              sets: { lookup: "lookup", controller: "counts", inventory: "inventory", scanner: "scanner" },
              reads: [], calls: [], signals: ["wizardExitRequested"] },
            { tag: "11 HrPage", slot: 11, component: "HrPage",
              sets: { lookup: "lookup", controller: "hr" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage"], signals: ["wizardExitRequested"] },
            { tag: "12 SalesPage", slot: 12, component: "SalesPage",
              sets: { defaultWarehouse: "@warehouse", catalogs: "catalogs", scanner: "scanner", fx: "fx",
                      pos: "pos", lookup: "lookup", controller: "business", session: "session" },
              reads: ["step", "canRefresh", "refreshBusy"], calls: ["refreshPage", "beginFromStock"],
              signals: ["wizardExitRequested"] },
            { tag: "13 CompanyPage", slot: 13, component: "CompanyPage",
              sets: { photos: "photos", pos: "pos", controller: "business" },
              reads: [], calls: [], signals: ["wizardExitRequested"] },
            { tag: "14 AboutPage", slot: 14, component: "AboutPage",
              sets: {}, reads: [], calls: [], signals: [] },
            { tag: "15 ReportsPage", slot: 15, component: "ReportsPage",
              sets: { controller: "reports", lookup: "lookup", session: "session" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage"], signals: [] },
            { tag: "16 FieldWorkspace", slot: 16, component: "FieldWorkspace",
              sets: { controller: "field", inventory: "inventory", lookup: "lookup", session: "session" },
              reads: ["navigationContent", "canRefresh", "refreshBusy"], calls: ["refreshPage"],
              signals: ["wizardExitRequested", "hrRequested", "documentRequested"] },
            { tag: "17 ProductDetailsPage", slot: 17, component: "ProductDetailsPage",
              sets: { fx: "fx", photos: "photos", controller: "productDetails", session: "session", lookup: "lookup",
                      opener: "opener" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage", "navigationState", "restoreNavigation"],
              signals: ["backRequested", "actionRequested"] },
            { tag: "18 DocumentsPage", slot: 18, component: "DocumentsPage",
              sets: { controller: "documents", lookup: "lookup", inventory: "inventory", session: "session" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage"],
              signals: ["wizardExitRequested", "legacyTaskRequested", "salesRequested"] },
            { tag: "19 WorkspaceHub", slot: 19, component: "WorkspaceHub",
              sets: { catalog: "@catalog" }, reads: ["area", "group", "entries"], calls: [],
              signals: ["destinationRequested"] },
            { tag: "20 FinancePage", slot: 20, component: "FinancePage",
              sets: { controller: "finance", lookup: "lookup", session: "session" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage", "beginAccount", "beginPurchasePayment"],
              signals: [] },
            { tag: "21 ProductSettingsPage", slot: 21, component: "ProductSettingsPage",
              sets: { controller: "references", lookup: "lookup", session: "session" },
              reads: ["canRefresh"], calls: ["refreshPage"], signals: [] },
            { tag: "22 TreasuryPage", slot: 22, component: "TreasuryPage",
              sets: { controller: "treasury", lookup: "lookup", session: "session" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage"],
              signals: ["partyRequested", "purchaseRequested"] },
            { tag: "23 CatalogsPage", slot: 23, component: "CatalogsPage",
              sets: { controller: "catalogs", lookup: "lookup", session: "session", fx: "fx" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage", "navigationState", "restoreNavigation"],
              signals: ["xlsxRequested", "pricesRequested"] },
            { tag: "24 SupplierSheetPage (price worksheet)", slot: 24, component: "SupplierSheetPage",
              sets: { fx: "fx", inventory: "inventory", controller: "catalogs", lookup: "lookup", session: "session",
                      stockMode: "=false" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage", "beginCatalog"], signals: [] },
            { tag: "25 SupplierSheetPage (quick shelf count)", slot: 25, component: "SupplierSheetPage",
              sets: { inventory: "inventory", stockMode: "=true", fx: "=null", controller: "catalogs",
                      lookup: "lookup", session: "session" },
              reads: ["canRefresh", "refreshBusy"], calls: ["refreshPage"], signals: [] },
            { tag: "26 SupplierImportPage", slot: 26, component: "SupplierImportPage",
              sets: { controller: "catalogs", session: "session" },
              reads: ["canRefresh", "refreshBusy"], calls: [], signals: ["pricesRequested"], refreshNever: true },
        ]
    }

    function test_slot(data) {
        compare(pages().children.length, 27, "the page area holds exactly the 27 pages")
        const page = pageAt(data.slot)
        verify(page, "slot " + data.slot)
        const typeName = String(page)
        verify(typeName.indexOf(data.component + "_QML") === 0 || typeName.indexOf(data.component + "(") === 0,
               typeName + " is not a " + data.component)

        for (const property in data.sets) {
            verify(property in page, data.component + " declares " + property)
            const source = data.sets[property]
            if (source === "@catalog")
                compare(page[property], findChild(window, "navigationCatalog"), property)
            else if (source === "@warehouse")
                compare(JSON.stringify(page[property]), JSON.stringify(window.workingWarehouse), property)
            else if (source.charAt(0) === "=")
                compare(page[property], JSON.parse(source.slice(1)), property)
            else
                verify(page[property] === backend[source], property + " ← " + source)
        }
        for (const property of data.reads)
            verify(property in page, data.component + " declares " + property)
        if ("canRefresh" in page) {
            compare(typeof page.canRefresh, "boolean", "canRefresh is a bool")
            // A page whose canRefresh is constantly false needs no hook.
            if (data.refreshNever)
                compare(page.canRefresh, false, "never offers a refresh")
            else
                compare(typeof page.refreshPage, "function", "a page with canRefresh has refreshPage()")
        }
        if ("refreshBusy" in page)
            compare(typeof page.refreshBusy, "boolean", "refreshBusy is a bool")
        for (const name of data.calls)
            compare(typeof page[name], "function", data.component + "." + name + "()")
        for (const name of data.signals) {
            compare(typeof page[name], "function", data.component + " signal " + name)
            compare(typeof page[name].connect, "function", name + " is a signal")
        }
    }

    // Every signal that the window answers can be emitted, with its arguments.
    function test_signalsCanBeEmitted_data() {
        return test_slot_data().filter(row => row.signals.length > 0)
    }

    function test_signalsCanBeEmitted(data) {
        const page = pageAt(data.slot)
        for (const name of data.signals) {
            const spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
            verify(spy.valid, name)
            let args = signalArguments[name] || []
            if (data.component === "CatalogsPage" && name === "pricesRequested")
                args = [{ "id": "k-1" }]
            page[name].apply(page, args)
            compare(spy.count, 1, name)
            compare(spy.signalArguments[0].length, args.length, name + " arguments")
        }
        window.pageIndex = 0
    }

    // The active page is the child of the page area at `pageIndex`.
    function test_activePageFollowsPageIndex() {
        const area = pages()
        for (let slot = 0; slot < 27; ++slot) {
            window.pageIndex = slot
            verify(window.activePage === area.children[slot], "active page of slot " + slot)
        }
        window.pageIndex = 27
        compare(window.activePage, undefined)
        compare(window.activeHeader, null)
        compare(window.currentScreenTitle, "Yarnelit çalışma alanı")
        window.pageIndex = -1
        compare(window.activePage, undefined)
        window.pageIndex = 0
    }

    // Every page names its screen through a header (slot 16 through its
    // shown sub-page) once it is shown in the workspace.
    function test_everySlotHasAHeaderTitle() {
        server.route("POST", "/api/v1/auth/login", { access_token: "tok-contract", expires_in: 900 })
        server.route("GET", "/api/v1/auth/me", { username: "ayse", role: "MASTER", id: "u-1", hr_access: true })
        backend.session.login(server.serverAddress, "ayse", "parola")
        tryCompare(backend.session, "authenticated", true)
        for (let slot = 0; slot < 27; ++slot) {
            window.pageIndex = slot
            tryVerify(() => window.activeHeader !== null, 5000, "slot " + slot + " has a page header")
            verify(window.activeHeader.title !== "", "slot " + slot + " header title")
            compare(window.currentScreenTitle, window.activeHeader.title)
        }
        backend.session.logout()
        compare(window.pageIndex, 0)
    }
}
