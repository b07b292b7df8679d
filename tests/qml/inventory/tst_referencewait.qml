import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The product list and the stock history wait on the inventory's reference
// data. When their read fails at sign-in, neither list says it is empty nor
// counts its records: no read of theirs was sent. The window's inventory
// notice says what failed on every page that waits, whichever page was open
// when it failed; the refresh reads the reference data again, and then the
// lists, which only now may say that they are empty.
Item {
    id: root
    width: 1100
    height: 800

    QmlTestBackend {
        id: backend
    }

    InventoryNotice {
        id: notice
        objectName: "notification"
        width: root.width
        inventory: backend.inventory
        pageIndex: 0
    }

    ProductsPage {
        id: products
        y: notice.visible ? notice.height : 0
        width: root.width
        height: root.height - y
        visible: notice.pageIndex === 1
        fx: backend.fx
        controller: backend.inventory
        session: backend.session
        scanner: backend.scanner
        photos: backend.photos
    }

    StockHistoryPage {
        id: history
        y: notice.visible ? notice.height : 0
        width: root.width
        height: root.height - y
        visible: notice.pageIndex === 3
        session: backend.session
        lookup: backend.lookup
        controller: backend.inventory
    }

    TestCase {
        name: "ReferenceWait"
        when: windowShown

        readonly property string failure: "Kategoriler şu anda okunamıyor (deneme)."

        function settle() {
            tryCompare(backend.inventory, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        // The reference data answer, but for the categories when `failing`;
        // the product list and the stock history are empty.
        function route(failing) {
            backend.clearRoutes()
            backend.route("GET", "/api/v1/units", [{ "id": "u-a", "code": "ADET", "name": "Adet" }])
            if (failing)
                backend.routeError("GET", "/api/v1/lookups/categories", 500, failure)
            else
                backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/balances", { "items": [] })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
        }

        function part(page, name) {
            return findChild(page, name)
        }

        // What the page's list claims: its empty sentence and its pager's count.
        function claims(page) {
            const isProducts = page === products
            const empty = part(page, isProducts ? "productEmpty" : "historyEmpty")
            const pager = part(page, isProducts ? "productsPaginationSummary" : "stockHistoryPaginationSummary")
            verify(empty !== null, "empty state")
            verify(pager !== null, "pager")
            return { "empty": empty.visible, "count": pager.text }
        }

        function init() {
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            notice.pageIndex = 0
            route(true)
            backend.clearRequests()
            // The start page is open when the sign-in reads the reference data.
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            settle()
            compare(backend.inventory.ready, false)
            compare(backend.inventory.notification, failure)
        }

        function test_listsWaitOnTheReferenceData_data() {
            return [
                { tag: "product list", slot: 1, page: products, read: "/api/v1/products" },
                { tag: "stock history", slot: 3, page: history, read: "/api/v1/stock/movements" }
            ]
        }
        function test_listsWaitOnTheReferenceData(data) {
            notice.pageIndex = data.slot
            tryVerify(() => data.page.visible)
            Frames.next(data.page)

            // The failure is said on this page too; the list claims nothing.
            compare(notice.visible, true)
            compare(notice.text, failure)
            compare(notice.title, "Depo defteri")
            compare(notice.severity, "error")
            compare(claims(data.page), { "empty": false, "count": "" })
            compare(backend.requestsTo(data.read).length, 0, "no read of the list was sent")

            // Shown again later, it still says so, and claims nothing.
            notice.pageIndex = 0
            notice.pageIndex = data.slot
            compare(notice.visible, true)
            compare(claims(data.page), { "empty": false, "count": "" })

            // The refresh reads the reference data again; once they are in,
            // the list is read, and its empty answer is said.
            route(false)
            backend.inventory.refresh()
            settle()
            compare(backend.inventory.ready, true)
            verify(backend.requestsTo(data.read).length > 0)
            tryCompare(notice, "visible", false)
            tryCompare(part(data.page, data.slot === 1 ? "productEmpty" : "historyEmpty"), "visible", true)
            compare(claims(data.page).count, "Sayfa 1 / 1 · 0 kayıt")
        }

        // The failure of the reference data is told on the pages that wait on
        // them and no others.
        function test_toldOnThePagesThatWait() {
            for (let slot = 0; slot < 27; ++slot) {
                notice.pageIndex = slot
                compare(notice.visible, [0, 1, 2, 3, 5].indexOf(slot) >= 0, "slot " + slot)
            }
        }
    }
}
