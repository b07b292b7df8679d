import QtQuick
import QtTest
import Yarnelit

Item {
    id: scene
    width: 400
    height: 300

    function route(page, title, context) {
        return { page: page, title: title === undefined ? "" : title, context: context === undefined ? {} : context }
    }
    function productRoute(id, section) {
        return route(17, "Ürün " + id, { product: { state: { id: id, section: section || "summary" }, search: "" } })
    }

    TestCase {
        id: historyCase
        name: "NavigationHistory"

        Component {
            id: historyComponent
            NavigationHistory {}
        }
        Component {
            id: catalogComponent
            NavigationCatalog {
                session: QtObject {
                    property bool authenticated: true
                    property string role: "MASTER"
                    property bool canWrite: true
                    property bool canCommerce: true
                    property bool canHr: true
                    property bool canManageUsers: true
                }
            }
        }

        function make(routes) {
            const history = createTemporaryObject(historyComponent, historyCase)
            verify(history !== null)
            for (const item of routes || [])
                history.push(item)
            return history
        }
        function pages(history) {
            return history.entries.map(function (item) { return item.page })
        }

        function test_push_data() {
            const cyclic = route(3)
            cyclic.context.self = cyclic
            return [
                { tag: "equal to the newest", routes: [route(1), route(1)], pages: [1] },
                { tag: "equal to an older one", routes: [route(1), route(3), route(1)], pages: [1, 3, 1] },
                { tag: "same page, other title", routes: [route(1, "A"), route(1, "B")], pages: [1, 1] },
                { tag: "same page, other context",
                  routes: [route(8, "", { commerceTab: 0 }), route(8, "", { commerceTab: 1 })], pages: [8, 8] },
                { tag: "equal product card", routes: [productRoute("A"), productRoute("A")], pages: [17] },
                { tag: "null", routes: [route(1), null], pages: [1] },
                { tag: "undefined", routes: [route(1), undefined], pages: [1] },
                { tag: "not a map", routes: [route(1), "3"], pages: [1] },
                { tag: "cyclic", routes: [route(1), cyclic], pages: [1] },
            ]
        }
        function test_push(data) {
            compare(pages(make(data.routes)), data.pages)
        }

        function test_keepsTheNewest32_data() {
            return [
                { tag: "32", count: 32, first: 0 },
                { tag: "33", count: 33, first: 1 },
                { tag: "40", count: 40, first: 8 },
            ]
        }
        function test_keepsTheNewest32(data) {
            const list = []
            for (let i = 0; i < data.count; ++i)
                list.push(route(i % 27, "Ekran " + i))
            const history = make(list)
            compare(history.entries.length, Math.min(data.count, 32))
            compare(history.entries[0].title, "Ekran " + data.first)
            compare(history.previousTitle, "Ekran " + (data.count - 1))
        }

        // A recorded route is a copy: what the page changes later, in place,
        // never reaches it.
        function test_pushCopies() {
            const item = productRoute("A", "movements")
            const history = make([item])
            item.context.product.state.section = "photos"
            item.title = "changed"
            compare(history.entries[0].context.product.state.section, "movements")
            compare(history.previousTitle, "Ürün A")
            const taken = history.takePrevious()
            compare(taken, productRoute("A", "movements"))
        }

        function test_takePrevious() {
            const history = make([route(1, "Ürün kartları"), route(3, "Stok hareketleri")])
            verify(history.canGoBack)
            compare(history.previousTitle, "Stok hareketleri")
            compare(history.takePrevious().page, 3)
            compare(history.previousTitle, "Ürün kartları")
            compare(history.takePrevious().page, 1)
            verify(!history.canGoBack)
            compare(history.previousTitle, "")
            compare(history.takePrevious(), null)
        }

        function test_takePage_data() {
            return [
                { tag: "newest of the page, with what came after", page: 1, found: "second list",
                  left: [0, 1, 3] },
                { tag: "oldest entry", page: 0, found: "start", left: [] },
                { tag: "newest entry", page: 2, found: "movement", left: [0, 1, 3, 1] },
                { tag: "page never recorded", page: 9, found: null, left: [0, 1, 3, 1, 2] },
                { tag: "page given as text", page: "1", found: null, left: [0, 1, 3, 1, 2] },
            ]
        }
        function test_takePage(data) {
            const history = make([route(0, "start"), route(1, "first list"), route(3, "history"),
                                  route(1, "second list"), route(2, "movement")])
            const taken = history.takePage(data.page)
            compare(taken === null ? null : taken.title, data.found)
            compare(pages(history), data.left)
        }

        function test_takeProduct_data() {
            return [
                { tag: "newest card of the product", id: "A", found: 3, section: "second", left: 3 },
                { tag: "other product", id: "B", found: 1, section: "summary", left: 1 },
                { tag: "number is not the text id", id: 7, found: null, left: 6 },
                { tag: "text id of a number", id: "7", found: null, left: 6 },
                { tag: "unknown product", id: "C", found: null, left: 6 },
                { tag: "undefined id", id: undefined, found: null, left: 6 },
            ]
        }
        function test_takeProduct(data) {
            const history = make([
                productRoute("A", "first"),                     // 0
                productRoute("B"),                              // 1
                route(3, "", { product: { state: { id: "A" } } }),  // 2: not the product card
                productRoute("A", "second"),                    // 3
                route(17, "", {}),                              // 4: no product context
                route(17, "", { product: { search: "" } }),     // 5: no state
            ])
            const numbered = make([route(17, "", { product: { state: { id: 7 } } })])
            verify(numbered.takeProduct(7) !== null)
            const taken = history.takeProduct(data.id)
            if (data.found === null) {
                compare(taken, null)
            } else {
                compare(taken.context.product.state.id, data.id)
                compare(taken.context.product.state.section, data.section)
            }
            compare(history.entries.length, data.left)
        }

        function test_clear() {
            const history = make([route(1), route(2)])
            history.clear()
            compare(history.entries, [])
            verify(!history.canGoBack)
            compare(history.previousTitle, "")
        }

        function test_freshRoute() {
            compare(make().freshRoute(12), { page: 12, title: "", context: {} })
        }

        // Recent screens: the newest first, each once, at most six.
        function test_withRecent_data() {
            return [
                { tag: "first", keys: [], key: "products", result: ["products"] },
                { tag: "new key in front", keys: ["sales", "hr"], key: "products", result: ["products", "sales", "hr"] },
                { tag: "known key moves to the front", keys: ["sales", "hr", "products"], key: "products",
                  result: ["products", "sales", "hr"] },
                { tag: "already in front", keys: ["products", "sales"], key: "products", result: ["products", "sales"] },
                { tag: "seventh pushes the oldest out", keys: ["a", "b", "c", "d", "e", "f"], key: "g",
                  result: ["g", "a", "b", "c", "d", "e"] },
                { tag: "known key of six", keys: ["a", "b", "c", "d", "e", "f"], key: "f",
                  result: ["f", "a", "b", "c", "d", "e"] },
                { tag: "empty key", keys: ["a"], key: "", result: ["a"] },
                { tag: "no key", keys: ["a"], key: undefined, result: ["a"] },
                { tag: "no list", keys: null, key: "a", result: ["a"] },
            ]
        }
        function test_withRecent(data) {
            const history = make()
            const before = data.keys === null ? null : data.keys.slice()
            compare(history.withRecent(data.keys, data.key), data.result)
            compare(data.keys, before)
        }

        // The destinations of shown pages, as the window takes them from the
        // catalog: the product editor and card count as the product list, the
        // start page and the hub count as nothing.
        function test_recentOfShownPages_data() {
            return [
                { tag: "product pages", pages: [1, 5, 17], result: ["products"] },
                { tag: "start page and hub change nothing", pages: [3, 0, 1, 19], result: ["products", "history"] },
                { tag: "six newest", pages: [1, 2, 3, 4, 6, 7, 9], result: ["labels", "users", "excel", "connection",
                                                                            "history", "movement"] },
                { tag: "commerce sections", pages: [8, [8, 1], 5], result: ["products", "quotes", "customers"] },
            ]
        }
        function test_recentOfShownPages(data) {
            const history = make()
            const catalog = createTemporaryObject(catalogComponent, historyCase)
            let recent = []
            for (const shown of data.pages) {
                const destination = Array.isArray(shown) ? catalog.destinationFor(shown[0], shown[1])
                                                         : catalog.destinationFor(shown)
                if (destination)
                    recent = history.withRecent(recent, destination.key)
            }
            compare(recent, data.result)
        }
    }

    // The window's route functions over stand-ins of the window and of the
    // four pages whose state a route carries. Every change the functions make
    // lands in `log`, in order, marked while a route is being restored.
    Component {
        id: fixtureComponent
        Item {
            id: fixture
            anchors.fill: parent
            property var log: []
            property int searches: 0
            readonly property alias session: sessionObject
            readonly property alias catalog: catalogObject
            readonly property alias history: historyObject
            readonly property alias routes: routesObject
            readonly property alias shell: shellObject
            readonly property alias commerce: commerceObject
            readonly property alias hub: hubObject
            readonly property alias product: productObject
            readonly property alias catalogs: catalogsObject

            function note(text) {
                log = log.concat([text + (routesObject.restoringRoute ? " (restoring)" : "")])
            }

            QtObject {
                id: sessionObject
                property bool authenticated: true
                property string role: "MASTER"
                property bool canWrite: true
                property bool canCommerce: true
                property bool canHr: true
                property bool canManageUsers: true
            }
            NavigationCatalog {
                id: catalogObject
                session: sessionObject
            }
            NavigationHistory {
                id: historyObject
            }
            QtObject {
                id: shellObject
                property int pageIndex: 0
                property bool modalOpen: false
                readonly property string currentScreenTitle: pageIndex === 0 ? "Başlangıç" : "Sayfa " + pageIndex
                readonly property var currentDestination: catalogObject.destinationFor(pageIndex,
                                                                                       commerceObject.sectionIndex)
                onPageIndexChanged: fixture.note("page " + pageIndex)
            }
            QtObject {
                id: commerceObject
                property int sectionIndex: 0
                property int shownSection: 0
                readonly property var labels: ["Müşteri listesi", "Teklif listesi", "Tedarikçi listesi", "Alış geçmişi"]
                signal sectionLeaving(int number, string label)
                onSectionIndexChanged: {
                    fixture.note("tab " + sectionIndex + " on page " + shellObject.pageIndex)
                    const left = shownSection
                    shownSection = sectionIndex
                    sectionLeaving(left, labels[left])
                }
                // As the window answers the commerce page.
                onSectionLeaving: (number, label) => routesObject.sectionLeft(number, label)
            }
            QtObject {
                id: hubObject
                property string area: "stock"
                onAreaChanged: fixture.note("area " + area + " on page " + shellObject.pageIndex)
            }
            QtObject {
                id: productObject
                property var state: ({ id: "A", section: "summary", page: 1 })
                property var warehouse: ({ id: "w1" })
                function navigationState() {
                    return { state: state, warehouse: warehouse, search: "", movementIndex: 0 }
                }
                function restoreNavigation(value) {
                    fixture.note("product " + value.state.id + " " + value.state.section)
                    state = value.state
                }
            }
            QtObject {
                id: catalogsObject
                property var catalog: ({})
                property int page: 1
                function navigationState() {
                    return { catalog: catalog, search: "", page: page, status: "" }
                }
                function restoreNavigation(value) {
                    fixture.note("catalogs page " + value.page)
                    page = value.page
                }
            }
            NavigationRoutes {
                id: routesObject
                history: historyObject
                catalog: catalogObject
                session: sessionObject
                window: shellObject
                commercePage: commerceObject
                workspaceHub: hubObject
                productDetailsPage: productObject
                catalogsPage: catalogsObject
            }
            // The window's two shortcuts.
            Shortcut {
                sequence: routesObject.backSequence
                enabled: routesObject.backShortcutEnabled
                onActivated: routesObject.goBack()
            }
            Shortcut {
                sequence: "Ctrl+K"
                enabled: routesObject.searchShortcutEnabled
                onActivated: fixture.searches += 1
            }
        }
    }

    TestCase {
        id: routesCase
        name: "NavigationRoutes"
        when: windowShown

        readonly property var noRight: ({ role: "USER", canWrite: false, canCommerce: false, canHr: false,
                                          canManageUsers: false })
        readonly property var seller: Object.assign({}, noRight, { role: "SELLER", canCommerce: true })

        function make(rights) {
            const fixture = createTemporaryObject(fixtureComponent, scene)
            verify(fixture !== null)
            for (const name in rights || {})
                fixture.session[name] = rights[name]
            return fixture
        }
        // Puts the window on `page` (and the commerce page on `section`)
        // without the route functions, and forgets what that logged.
        function place(fixture, page, section) {
            if (section !== undefined)
                fixture.commerce.sectionIndex = section
            fixture.shell.pageIndex = page
            fixture.history.clear()
            fixture.log = []
        }
        function pages(fixture) {
            return fixture.history.entries.map(function (item) { return item.page })
        }

        // The steps of a restore in their order: the hub's area before the hub
        // shows, the commerce section after the page, the product card and the
        // catalog page once the restore is over.
        function test_restoreOrder_data() {
            return [
                { tag: "hub area before the hub shows", from: 1, route: route(19, "", { area: "finance" }),
                  log: ["area finance on page 1 (restoring)", "page 19 (restoring)"], area: "finance" },
                { tag: "hub route without an area", from: 1, route: route(19, "", { area: "" }),
                  log: ["page 19 (restoring)"], area: "stock" },
                { tag: "commerce section after the page", from: 1, route: route(8, "", { commerceTab: 2 }),
                  log: ["page 8 (restoring)", "tab 2 on page 8 (restoring)"], section: 2 },
                { tag: "commerce section 0 counts", from: 1, before: 3, route: route(8, "", { commerceTab: 0 }),
                  log: ["page 8 (restoring)", "tab 0 on page 8 (restoring)"], section: 0 },
                { tag: "commerce page fresh keeps its section", from: 1, before: 3, route: route(8),
                  log: ["page 8 (restoring)"], section: 3 },
                { tag: "product card state after the page", from: 1,
                  route: route(17, "", { product: { state: { id: "B", section: "photos" } } }),
                  log: ["page 17 (restoring)", "product B photos"] },
                { tag: "product card fresh", from: 1, route: route(17), log: ["page 17 (restoring)"] },
                { tag: "catalog page state after the page", from: 1,
                  route: route(23, "", { catalogs: { catalog: {}, search: "", page: 4, status: "" } }),
                  log: ["page 23 (restoring)", "catalogs page 4"] },
                { tag: "route without context map", from: 3, route: { page: 1, title: "" },
                  log: ["page 1 (restoring)"] },
                { tag: "same page", from: 1, route: route(1), log: [] },
            ]
        }
        function test_restoreOrder(data) {
            const fixture = make()
            place(fixture, data.from, data.before)
            fixture.routes.restoreRoute(data.route)
            compare(fixture.log, data.log)
            compare(fixture.shell.pageIndex, data.route.page)
            verify(!fixture.routes.restoringRoute)
            compare(fixture.history.entries, [])
            if (data.area !== undefined)
                compare(fixture.hub.area, data.area)
            if (data.section !== undefined)
                compare(fixture.commerce.sectionIndex, data.section)
        }

        function test_restoreIgnores_data() {
            return [
                { tag: "null", route: null },
                { tag: "undefined", route: undefined },
                { tag: "page as text", route: { page: "3", title: "", context: {} } },
                { tag: "page out of range", route: route(27) },
                { tag: "page the session may not see", rights: noRight, route: route(7) },
                { tag: "commerce section the session may not see", rights: seller,
                  route: route(8, "", { commerceTab: 3 }) },
                { tag: "signed out", rights: { authenticated: false }, route: route(3) },
            ]
        }
        function test_restoreIgnores(data) {
            const fixture = make(data.rights)
            place(fixture, 1)
            fixture.routes.restoreRoute(data.route)
            compare(fixture.shell.pageIndex, 1)
            compare(fixture.log, [])
        }

        function test_navigateRecordsTheRouteLeft() {
            const fixture = make()
            place(fixture, 0)
            fixture.routes.openDestination(fixture.catalog.entry("products"))
            compare(fixture.shell.pageIndex, 1)
            compare(fixture.history.entries, [route(0, "Başlangıç")])
            compare(fixture.history.previousTitle, "Başlangıç")
            verify(fixture.routes.backShortcutEnabled)
            fixture.routes.goBack()
            compare(fixture.shell.pageIndex, 0)
            compare(fixture.history.entries, [])
            verify(!fixture.history.canGoBack)
        }

        function test_navigateToTheShownPage() {
            const fixture = make()
            place(fixture, 3)
            fixture.routes.navigate(3)
            fixture.routes.openDestination(fixture.catalog.entry("history"))
            compare(fixture.history.entries, [])
            compare(fixture.log, [])
        }

        function test_historyKeepsTheNewest32Routes() {
            const fixture = make()
            place(fixture, 0)
            const cycle = [1, 2, 3, 4]
            for (let i = 0; i < 33; ++i)
                fixture.routes.navigate(cycle[i % cycle.length])
            compare(fixture.history.entries.length, 32)
            compare(fixture.history.entries[0].page, 1)
            compare(fixture.history.entries[31].page, 4)
        }

        // Product A's card, another page, product B's card, back twice: A's
        // card comes back as it was left.
        function test_productCardComesBack() {
            const fixture = make()
            place(fixture, 1)
            fixture.product.state = { id: "A", section: "movements", page: 3 }
            fixture.routes.navigate(17)
            fixture.routes.navigate(9)
            fixture.product.state.section = "changed in place"
            fixture.product.state = { id: "B", section: "summary", page: 1 }
            fixture.routes.navigate(17)
            compare(pages(fixture), [1, 17, 9])
            fixture.log = []
            fixture.routes.goBack()
            compare(fixture.shell.pageIndex, 9)
            fixture.routes.goBack()
            compare(fixture.shell.pageIndex, 17)
            compare(fixture.product.state, { id: "A", section: "movements", page: 3 })
            compare(fixture.log, ["page 9 (restoring)", "page 17 (restoring)", "product A movements"])
            compare(pages(fixture), [1])
        }

        function test_catalogPageComesBack() {
            const fixture = make()
            place(fixture, 23)
            fixture.catalogs.page = 5
            fixture.routes.navigate(24)
            fixture.catalogs.page = 1
            fixture.routes.goBack()
            compare(fixture.shell.pageIndex, 23)
            compare(fixture.catalogs.page, 5)
        }

        function test_hubAreaComesBack() {
            const fixture = make()
            place(fixture, 19)
            fixture.hub.area = "finance"
            fixture.routes.openDestination(fixture.catalog.entry("treasury"))
            fixture.hub.area = "people"
            fixture.log = []
            fixture.routes.goBack()
            compare(fixture.log, ["area finance on page 22 (restoring)", "page 19 (restoring)"])
        }

        // On the commerce page, another section in the sidebar records the
        // section left; going back shows it again and records nothing.
        function test_sectionChangeOnCommercePage() {
            const fixture = make()
            place(fixture, 8, 0)
            fixture.routes.openDestination(fixture.catalog.entry("quotes"))
            compare(fixture.commerce.sectionIndex, 1)
            compare(fixture.history.entries, [route(8, "Müşteri listesi", { commerceTab: 0 })])
            compare(fixture.history.previousTitle, "Müşteri listesi")
            fixture.routes.goBack()
            compare(fixture.shell.pageIndex, 8)
            compare(fixture.commerce.sectionIndex, 0)
            compare(fixture.history.entries, [])
            fixture.routes.openDestination(fixture.catalog.entry("customers"))
            compare(fixture.history.entries, [])
        }

        function test_commerceSectionFromAnotherPage() {
            const fixture = make()
            place(fixture, 1, 0)
            fixture.routes.openDestination(fixture.catalog.entry("quotes"))
            compare(fixture.shell.pageIndex, 8)
            compare(fixture.commerce.sectionIndex, 1)
            compare(fixture.history.entries, [route(1, "Sayfa 1")])
            fixture.routes.goBack()
            compare(fixture.shell.pageIndex, 1)
            compare(fixture.commerce.sectionIndex, 1)
        }

        function test_sectionChangesNotRecorded_data() {
            return [
                { tag: "on another page", page: 12 },
                { tag: "after sign-out", page: 8, signedOut: true },
            ]
        }
        function test_sectionChangesNotRecorded(data) {
            const fixture = make()
            place(fixture, data.page, 0)
            if (data.signedOut)
                fixture.session.authenticated = false
            fixture.commerce.sectionIndex = 3
            compare(fixture.history.entries, [])
        }

        function test_openDestinationRefuses_data() {
            return [
                { tag: "null", key: null },
                { tag: "refused right", rights: noRight, key: "users" },
                { tag: "refused commerce section", rights: noRight, key: "quotes" },
                { tag: "refused on the commerce page", rights: seller, key: "purchases",
                  page: 8 },
                { tag: "signed out", rights: { authenticated: false }, key: "products" },
            ]
        }
        function test_openDestinationRefuses(data) {
            const fixture = make(data.rights)
            const page = data.page === undefined ? 3 : data.page
            place(fixture, page, 0)
            fixture.routes.openDestination(data.key === null ? null : fixture.catalog.entry(data.key))
            compare(fixture.shell.pageIndex, page)
            compare(fixture.commerce.sectionIndex, 0)
            compare(fixture.history.entries, [])
            compare(fixture.log, [])
        }

        function test_navigateArea_data() {
            return [
                { tag: "landing", area: "sales", page: 12 },
                { tag: "landing on the commerce page", area: "purchasing", page: 8, section: 3 },
                { tag: "first allowed member without the landing's right",
                  rights: { role: "ADMIN", canHr: false }, area: "people", page: 16 },
                { tag: "no allowed member", rights: noRight, area: "finance", page: 3 },
                { tag: "no such area", area: "nothing", page: 3 },
            ]
        }
        function test_navigateArea(data) {
            const fixture = make(data.rights)
            place(fixture, 3, 0)
            fixture.routes.navigateArea(data.area)
            compare(fixture.shell.pageIndex, data.page)
            compare(fixture.history.entries.length, data.page === 3 ? 0 : 1)
            if (data.section !== undefined)
                compare(fixture.commerce.sectionIndex, data.section)
        }

        function test_returnTo() {
            const fixture = make()
            place(fixture, 0)
            for (const page of [1, 3, 1, 2])
                fixture.routes.navigate(page)
            compare(pages(fixture), [0, 1, 3, 1])
            fixture.routes.returnTo(1)
            compare(fixture.shell.pageIndex, 1)
            compare(pages(fixture), [0, 1, 3])
            fixture.routes.navigate(2)
            fixture.routes.returnTo(9)
            compare(fixture.shell.pageIndex, 9)
            compare(pages(fixture), [0, 1, 3, 1])
        }

        function test_goBackWithoutHistory_data() {
            return [
                { tag: "start page", fallback: undefined, page: 0 },
                { tag: "product list", fallback: 1, page: 1 },
            ]
        }
        function test_goBackWithoutHistory(data) {
            const fixture = make()
            place(fixture, 5)
            if (data.fallback === undefined)
                fixture.routes.goBack()
            else
                fixture.routes.goBack(data.fallback)
            compare(fixture.shell.pageIndex, data.page)
            compare(fixture.history.entries, [])
        }

        // A page asking for another page gets it only where the session may
        // go, and never after sign-out (a late draft-guard callback).
        function test_pageRequestsHonourRights_data() {
            return [
                { tag: "users without the right", rights: noRight, page: 7, opens: false },
                { tag: "HR without the right", rights: { role: "ADMIN", canHr: false }, page: 11, opens: false },
                { tag: "definitions without write", rights: noRight, page: 21, opens: false },
                { tag: "company without MASTER", rights: { role: "ADMIN" }, page: 13, opens: false },
                { tag: "purchases section for a seller", rights: seller,
                  page: 8, section: 3, opens: false },
                { tag: "quotes section for a seller", rights: seller,
                  page: 8, section: 1, opens: true },
                { tag: "product card without rights", rights: noRight, page: 17, opens: true },
                { tag: "product editor without rights", rights: noRight, page: 5, opens: true },
                { tag: "hub", rights: noRight, page: 19, opens: true },
                { tag: "not a page", page: 31, opens: false },
                { tag: "signed out", rights: { authenticated: false }, page: 1, opens: false },
            ]
        }
        function test_pageRequestsHonourRights(data) {
            const fixture = make(data.rights)
            place(fixture, 3, data.section)
            fixture.routes.navigate(data.page)
            compare(fixture.shell.pageIndex, data.opens ? data.page : 3)
            compare(fixture.history.entries.length, data.opens ? 1 : 0)
        }

        function test_recentDestinations() {
            const fixture = make()
            place(fixture, 0)
            compare(fixture.routes.recentDestinations, [])
            for (const page of [1, 5, 17])
                fixture.routes.navigate(page)
            compare(fixture.routes.recentDestinations, ["products"])
            fixture.routes.navigate(0)
            fixture.routes.navigate(19)
            compare(fixture.routes.recentDestinations, ["products"])
            for (const page of [2, 3, 4, 6, 7, 9])
                fixture.routes.navigate(page)
            compare(fixture.routes.recentDestinations, ["labels", "users", "excel", "connection", "history",
                                                        "movement"])
            fixture.routes.navigate(3)
            compare(fixture.routes.recentDestinations, ["history", "labels", "users", "excel", "connection",
                                                        "movement"])
        }

        // Opening a commerce section from elsewhere shows that section only;
        // the section the page held before is never counted as shown.
        function test_recentCommerceSections() {
            const fixture = make()
            place(fixture, 1, 0)
            fixture.routes.openDestination(fixture.catalog.entry("quotes"))
            compare(fixture.routes.recentDestinations, ["quotes", "products"])
            fixture.routes.openDestination(fixture.catalog.entry("purchases"))
            compare(fixture.routes.recentDestinations, ["purchases", "quotes", "products"])
            fixture.routes.goBack()
            compare(fixture.commerce.sectionIndex, 1)
            compare(fixture.routes.recentDestinations, ["quotes", "purchases", "products"])
        }

        function test_resetAtSignOut() {
            const fixture = make()
            place(fixture, 0)
            fixture.routes.navigate(1)
            fixture.routes.navigate(3)
            fixture.session.authenticated = false
            fixture.shell.pageIndex = 0
            fixture.commerce.sectionIndex = 2
            compare(fixture.routes.recentDestinations, ["history", "products"])
            fixture.routes.reset()
            compare(fixture.routes.recentDestinations, [])
            compare(fixture.history.entries, [])
            verify(!fixture.routes.backShortcutEnabled)
            fixture.session.authenticated = true
            compare(fixture.routes.recentDestinations, [])
        }

        function test_shortcutsEnabled_data() {
            return [
                { tag: "signed in, way back", signedIn: true, back: true, modal: false, search: true, goesBack: true },
                { tag: "no way back", signedIn: true, back: false, modal: false, search: true, goesBack: false },
                { tag: "popup open", signedIn: true, back: true, modal: true, search: false, goesBack: false },
                { tag: "signed out", signedIn: false, back: true, modal: false, search: false, goesBack: false },
            ]
        }
        function test_shortcutsEnabled(data) {
            const fixture = make()
            place(fixture, 0)
            if (data.back)
                fixture.history.push(route(1))
            fixture.shell.modalOpen = data.modal
            fixture.session.authenticated = data.signedIn
            compare(fixture.routes.searchShortcutEnabled, data.search)
            compare(fixture.routes.backShortcutEnabled, data.goesBack)
        }

        // The keys themselves, as a person presses them in the window.
        function test_keys() {
            const fixture = make()
            compare(fixture.routes.backSequence, Qt.platform.os === "osx" ? "Ctrl+[" : "Alt+Left")
            place(fixture, 0)
            fixture.routes.navigate(1)
            fixture.routes.navigate(3)
            fixture.shell.modalOpen = true
            keyClick(Qt.Key_Left, Qt.AltModifier)
            keyClick(Qt.Key_K, Qt.ControlModifier)
            compare(fixture.shell.pageIndex, 3)
            compare(fixture.searches, 0)
            fixture.shell.modalOpen = false
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(fixture.shell.pageIndex, 1)
            keyClick(Qt.Key_K, Qt.ControlModifier)
            compare(fixture.searches, 1)
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(fixture.shell.pageIndex, 0)
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(fixture.shell.pageIndex, 0)
        }
    }
}
