import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// Controllers that several screens share, over a fake server: a screen that
// opens shows only the outcomes of its own requests. An outcome told on one
// screen is not shown by another screen of the same controller, nor by a
// later opening of the same screen; and a list that reads again takes away
// the failure of its earlier read.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    CatalogsPage {
        id: catalogsPage
        anchors.fill: parent
        visible: false
        controller: backend.catalogs
        lookup: backend.lookup
        fx: backend.fx
        session: backend.session
    }

    CommercePage {
        id: commercePage
        anchors.fill: parent
        visible: false
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        lookup: backend.lookup
        controller: backend.commerce
        purchases: backend.purchases
        inventory: backend.inventory
        session: backend.session
    }

    // The workspace's inventory notice; its page index is the page shown.
    InventoryNotice {
        id: notice
        width: root.width
        inventory: backend.inventory
        pageIndex: 0
    }

    TestCase {
        id: test
        name: "OwnOutcomes"
        when: windowShown

        readonly property var quoteRow: ({
            "id": "q-7", "quote_no": "TKL-2026-0007", "customer_name": "Anadolu Yapı Market",
            "title": "Mutfak dolabı", "status": "DRAFT", "grand_total": "3600.00", "is_archived": false,
            "current_revision": 2, "revision": 2, "visibility_revision": 1, "lines": [] })
        readonly property var customer: ({ "id": "cus-1", "name": "Anadolu Yapı Market", "type": "COMPANY",
                                           "is_active": true })
        readonly property var cable: ({ "id": "p-1", "sku": "KBL-1", "name": "NYM kablo", "unit_id": "u-m",
                                        "is_active": true })

        function quotesPage() {
            return findChild(commercePage, "quotesPage")
        }
        function lineDialog() {
            return findChild(commercePage, "quoteLineEditorDialog")
        }
        function textOf(item) {
            return item !== null && item.visible ? item.text : ""
        }

        // The screens, each opened, closed and read the way a person meets it.
        readonly property var screens: ({
            "catalogs": {
                "open": function () { catalogsPage.visible = true },
                "close": function () { catalogsPage.visible = false },
                "banner": function () { return test.textOf(findChild(catalogsPage, "catalogBanner")) }
            },
            "quoteLine": {
                "open": function () {
                    commercePage.visible = true
                    commercePage.sectionIndex = 1
                    const quotes = test.quotesPage()
                    quotes.editing = true
                    quotes.beginLine()
                    tryCompare(test.lineDialog(), "opened", true)
                },
                "close": function () {
                    test.lineDialog().close()
                    tryCompare(test.lineDialog(), "visible", false)
                    commercePage.visible = false
                },
                "banner": function () {
                    return test.textOf(findChild(test.lineDialog().contentItem, "quoteLineCatalogMessage"))
                }
            },
            "customers": {
                "open": function () {
                    commercePage.visible = true
                    commercePage.sectionIndex = 0
                },
                "close": function () { commercePage.visible = false },
                "banner": function () { return test.textOf(findChild(commercePage, "commerceMessage")) }
            },
            "quotes": {
                "open": function () {
                    commercePage.visible = true
                    commercePage.sectionIndex = 1
                },
                "close": function () { commercePage.visible = false },
                "banner": function () { return test.textOf(findChild(commercePage, "commerceMessage")) }
            },
            "stockMovement": {
                "open": function () { notice.pageIndex = 2 },
                "close": function () { notice.pageIndex = 0 },
                "banner": function () { return test.textOf(notice) }
            },
            "stockHistory": {
                "open": function () { notice.pageIndex = 3 },
                "close": function () { notice.pageIndex = 0 },
                "banner": function () { return test.textOf(notice) }
            }
        })

        // What is done on a screen, and what that screen then says.
        readonly property var actions: ({
            "codeLinkRefused": {
                "screen": "catalogs",
                "run": function () {
                    backend.catalogs.link({ "id": "e-1", "link_revision": 1 }, { "id": "p-1", "unit_id": "u-m" })
                },
                "says": "Kaynak bulunamadı."
            },
            "codeNotFound": {
                "screen": "quoteLine",
                "run": function () { backend.catalogs.resolveCode("YOK-1") },
                "says": "Ürün bulunamadı."
            },
            "quoteOpened": {
                "screen": "quotes",
                "run": function () { backend.commerce.openQuote("q-7") },
                "says": "İşlem tamamlandı."
            },
            "customerSaved": {
                "screen": "customers",
                "run": function () { backend.commerce.saveCustomer("", { "name": "Marmara Ahşap", "type": "COMPANY" }) },
                "says": "İşlem tamamlandı."
            },
            "stockReceived": {
                "screen": "stockMovement",
                "run": function () { backend.inventory.submitMovement(true, "p-1", "12.5", "", "") },
                "says": "Stok hareketi kaydedildi. Yeni bakiye: 1263.000"
            }
        })

        function settle() {
            tryVerify(() => !backend.commerce.busy && !backend.catalogs.busy && !backend.inventory.busy
                      && !backend.inventory.saving && backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [{ "id": "u-m", "code": "M", "name": "Metre" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("POST", "/api/v1/stock/receipts", {
                "id": "mov-1", "movement_type": "RECEIPT", "warehouse_id": "w1", "quantity_delta": "12.500",
                "balance_before": "1250.500", "balance_after": "1263.000" })
            backend.route("GET", "/api/v1/customers", { "items": [customer], "total": 1 })
            backend.route("POST", "/api/v1/customers", customer)
            backend.route("GET", "/api/v1/quotes", { "items": [quoteRow], "total": 1 })
            backend.route("GET", "/api/v1/quotes/q-7", quoteRow)
            backend.route("GET", "/api/v1/quotes/q-7/revisions", [])
            backend.route("GET", "/api/v1/suppliers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/catalogs", { "items": [], "total": 0, "page": 1 })
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 404, "Kaynak bulunamadı.")
            backend.routeError("POST", "/api/v1/products/resolve", 404, "Ürün bulunamadı.")
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            backend.inventory.refresh()
            tryCompare(backend.inventory, "ready", true, 15000)
            settle()
        }

        function cleanup() {
            if (lineDialog() !== null && lineDialog().visible)
                lineDialog().close()
            catalogsPage.visible = false
            commercePage.visible = false
            notice.pageIndex = 0
            settle()
        }

        // Each outcome shows on its own screen first; then another screen of
        // the same controller opens, or the same screen opens again after a
        // visit elsewhere, and shows nothing of it.
        function test_screenOpensWithoutOthersOutcomes_data() {
            return [
                { tag: "code link on the catalogs page, then the quote line dialog",
                  action: "codeLinkRefused", then: "quoteLine" },
                { tag: "code link on the catalogs page, then the catalogs page again",
                  action: "codeLinkRefused", then: "catalogs" },
                { tag: "code lookup in the quote line dialog, then the catalogs page",
                  action: "codeNotFound", then: "catalogs" },
                { tag: "code lookup in the quote line dialog, then the dialog again",
                  action: "codeNotFound", then: "quoteLine" },
                { tag: "quote opened, then the customers", action: "quoteOpened", then: "customers" },
                { tag: "customer saved, then the quotes", action: "customerSaved", then: "quotes" },
                { tag: "customer saved, then the customers again", action: "customerSaved", then: "customers" },
                { tag: "stock receipt saved, then the stock history",
                  action: "stockReceived", then: "stockHistory" },
                { tag: "stock receipt saved, then the stock movements again",
                  action: "stockReceived", then: "stockMovement" }
            ]
        }
        function test_screenOpensWithoutOthersOutcomes(data) {
            const action = actions[data.action]
            const first = screens[action.screen]
            first.open()
            settle()
            action.run()
            tryVerify(() => first.banner() === action.says, 15000, "told on its own screen")
            settle()
            first.close()
            if (data.then === action.screen) {
                // A visit elsewhere in between.
                screens[action.screen === "catalogs" ? "customers" : "catalogs"].open()
                screens[action.screen === "catalogs" ? "customers" : "catalogs"].close()
            }
            const next = screens[data.then]
            next.open()
            settle()
            compare(next.banner(), "", "nothing of it on " + data.then)
            next.close()
        }

        // An answer that comes after another screen opened belongs to the
        // screen that asked: the quote line dialog opened meanwhile shows
        // nothing of it.
        function test_lateAnswerStaysWithTheScreenThatAsked() {
            screens.catalogs.open()
            settle()
            backend.route("PUT", "/api/v1/catalogs/entries/e-1/product", {},
                          { "status": 404, "error": "Kaynak bulunamadı.", "held": true })
            actions.codeLinkRefused.run()
            tryVerify(() => backend.heldCount() === 1, 15000)
            screens.catalogs.close()
            screens.quoteLine.open()
            backend.releaseAll()
            settle()
            compare(backend.catalogs.message, "Kaynak bulunamadı.")
            compare(screens.quoteLine.banner(), "")
            screens.quoteLine.close()
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 404, "Kaynak bulunamadı.")
        }

        // A held write stays with the screens it locks: the catalogs page
        // opened again shows it with its retry; the quote line dialog, which
        // it does not lock, shows nothing of it.
        function test_heldWriteStaysWhereItLocks() {
            screens.catalogs.open()
            settle()
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 503, "Sunucu yanıt vermedi.")
            actions.codeLinkRefused.run()
            tryCompare(backend.catalogs, "pending", true, 15000)
            settle()
            const held = screens.catalogs.banner()
            verify(held.indexOf("Sunucu yanıt vermedi.") === 0, held)
            screens.catalogs.close()

            screens.quoteLine.open()
            settle()
            compare(screens.quoteLine.banner(), "")
            screens.quoteLine.close()

            screens.catalogs.open()
            settle()
            compare(screens.catalogs.banner(), held)
            compare(findChild(catalogsPage, "catalogRetry").visible, true)
            backend.route("PUT", "/api/v1/catalogs/entries/e-1/product", { "id": "e-1", "product_id": "p-1" })
            backend.catalogs.retry()
            tryCompare(backend.catalogs, "pending", false, 15000)
            settle()
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 404, "Kaynak bulunamadı.")
        }

        // A list that fails shows why; the same list read again with success
        // takes the failure away.
        function test_productListFailureGoesWithAGoodReload() {
            notice.pageIndex = 1
            backend.routeError("GET", "/api/v1/products", 500, "Ürün listesi alınamadı.")
            backend.inventory.refresh()
            settle()
            compare(textOf(notice), "Ürün listesi alınamadı.")
            compare(notice.severity, "error")

            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.inventory.refresh()
            settle()
            compare(textOf(notice), "")
            compare(backend.inventory.notification, "")
        }

        function test_customerListFailureGoesWithAGoodReload() {
            screens.customers.open()
            backend.routeError("GET", "/api/v1/customers", 500, "Müşteri listesi alınamadı.")
            backend.commerce.loadCustomers("", 1)
            settle()
            compare(screens.customers.banner(), "Müşteri listesi alınamadı.")

            // Another list's good read leaves it.
            backend.commerce.loadQuotes("", 1)
            settle()
            compare(screens.customers.banner(), "Müşteri listesi alınamadı.")

            backend.route("GET", "/api/v1/customers", { "items": [customer], "total": 1 })
            backend.commerce.loadCustomers("", 1)
            settle()
            compare(screens.customers.banner(), "")
            compare(backend.commerce.failed, false)
        }
    }
}
