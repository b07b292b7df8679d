import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The commerce page over both controllers and a fake server: the tabs in
// pairs and by rights, the one banner that belongs to the pair, the section
// change announced on every change, the entry functions with a draft or a
// busy controller in the way, the refresh that follows the shown section,
// and the reset at sign-out.
Item {
    id: root
    width: 1100
    height: 800

    QmlTestBackend {
        id: backend
    }

    CommercePage {
        id: page
        anchors.fill: parent
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        lookup: backend.lookup
        controller: backend.commerce
        purchases: backend.purchases
        inventory: backend.inventory
        session: backend.session
    }

    Component {
        id: freshPage
        CommercePage {
            anchors.fill: parent
            catalogs: backend.catalogs
            scanner: backend.scanner
            fx: backend.fx
            lookup: backend.lookup
            controller: backend.commerce
            purchases: backend.purchases
            inventory: backend.inventory
            session: backend.session
        }
    }

    SignalSpy {
        id: leaving
        target: page
        signalName: "sectionLeaving"
    }

    TestCase {
        name: "CommercePage"
        when: windowShown

        readonly property var customer: ({
            "id": "cus-anadolu", "name": "Anadolu Yapı Market Ltd. Şti.", "type": "COMPANY", "phone": "0216 555 01 02",
            "is_active": true, "updated_at": "2025-02-18T11:42:10+03:00", "balance": "18450.75" })
        readonly property var quoteRow: ({
            "id": "q-7", "quote_no": "TKL-2026-0007", "customer_name": "Anadolu Yapı Market Ltd. Şti.",
            "title": "Mutfak dolabı", "status": "DRAFT", "grand_total": "3600.00", "is_archived": false,
            "current_revision": 2, "visibility_revision": 1 })

        function control(name) {
            return findChild(page, name)
        }
        function tab(index) {
            return findChild(control("commerceTabs"), "commerceTab" + index)
        }
        function banner() {
            return control("commerceMessage")
        }
        function settle() {
            tryVerify(() => !backend.commerce.busy && !backend.purchases.busy && backend.repliesAwaited() === 0,
                      15000)
        }
        function signIn(role) {
            backend.signIn("ayse", role)
            tryCompare(backend.session, "authenticated", true)
            settle()
        }
        function signOut() {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/customers", { "items": [customer], "total": 1 })
            backend.route("GET", "/api/v1/quotes", { "items": [quoteRow], "total": 1 })
            backend.route("GET", "/api/v1/suppliers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [], "total": 0 })
            backend.route("POST", "/api/v1/customers", customer)
            signIn("MASTER")
        }
        function init() {
            leaving.clear()
        }
        function cleanup() {
            page.visible = true
            settle()
            if (!backend.session.authenticated || backend.session.role !== "MASTER") {
                signOut()
                signIn("MASTER")
            }
            page.sectionIndex = 0
            backend.clearRequests()
        }

        function test_tabsInPairsAndByRights() {
            tryVerify(() => tab(3) !== null)
            compare([0, 1, 2, 3].map(index => tab(index).visible), [true, true, false, false])
            compare(tab(0).width, control("commerceTabs").width / 2)
            compare(tab(2).width, 0)
            page.sectionIndex = 2
            compare([0, 1, 2, 3].map(index => tab(index).visible), [false, false, true, true])
            compare(tab(2).checked, true)
            compare(findChild(page, "pageHeader").section, "07 / SATIN ALMA")
            compare(findChild(page, "pageHeader").title, "Tedarikçi defteri")
            Clicks.at(this, tab(3))
            compare(page.sectionIndex, 3)
            compare(tab(3).checked, true)
            compare(tab(2).checked, false)

            signOut()
            compare(page.sectionIndex, 0)
            signIn("SELLER")
            tryVerify(() => tab(2) === null)
            compare(tab(1).visible, true)
            // The entry functions do not look at the rights.
            page.beginDocumentTask("PURCHASE_RECEIPT")
            compare(page.sectionIndex, 3)
            compare(control("purchasesPage").visible, true)
        }

        function test_bannerBelongsToThePair() {
            page.sectionIndex = 1
            backend.commerce.saveCustomer("", { "name": "Marmara Ahşap", "type": "COMPANY" })
            tryCompare(banner(), "text", "İşlem tamamlandı.", 15000)
            compare(banner().visible, true)
            compare(banner().title, "Teklif işlemi")
            compare(banner().severity, "info")
            // The purchasing pair has its own controller, with no message.
            page.sectionIndex = 3
            compare(banner().visible, false)

            settle()
            page.sectionIndex = 1
            backend.routeError("PATCH", "/api/v1/quotes/q-7/visibility", 503, "Sunucu yanıt vermedi.")
            backend.commerce.setQuoteArchived(quoteRow, true)
            tryCompare(backend.commerce, "pending", true, 15000)
            settle()
            compare(banner().severity, "pending")
            compare(banner().visible, true)
            // The held write is the quotes section's: the customers do not
            // show it, and the quotes show it again when they open again.
            page.sectionIndex = 0
            compare(banner().title, "Müşteri işlemi")
            compare(banner().visible, false)
            page.sectionIndex = 1
            compare(banner().severity, "pending")
            compare(banner().visible, true)
            // The held write is dropped by the sign-out of cleanup().
            signOut()
        }

        function test_sectionLeaving() {
            page.sectionIndex = 2
            page.sectionIndex = 2
            page.sectionIndex = 1
            compare(leaving.count, 2, "setting the current section again says nothing")
            compare(Array.from(leaving.signalArguments[0]), [0, "Müşteri listesi"])
            compare(Array.from(leaving.signalArguments[1]), [2, "Tedarikçi listesi"])
            // The supplier-directory request of the purchases page goes to section 2.
            page.sectionIndex = 3
            control("purchasesPage").supplierDirectoryRequested()
            compare(page.sectionIndex, 2)
            compare(Array.from(leaving.signalArguments[3]), [3, "Alış geçmişi"])
        }

        function test_quoteTaskOverADirtyDraft() {
            backend.commerce.newQuote()
            backend.commerce.addLine({ "line_type": "LABOR", "description": "Montaj", "unit": "saat",
                                       "quantity": "4", "unit_price_net": "750", "discount_rate": "0" })
            compare(backend.commerce.dirty, true)
            page.beginDocumentTask("QUOTE")
            compare(page.sectionIndex, 1)
            const question = findChild(control("quotesPage"), "quoteDiscardDialog")
            verify(question !== null)
            tryCompare(question, "opened", true)
            question.close()
            backend.commerce.newQuote()
        }

        function test_openPurchaseRefusedWhileBusy() {
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [], "total": 0 }, { "held": true })
            backend.purchases.loadReceipts("", 1)
            tryCompare(backend.purchases, "busy", true, 15000)
            page.openPurchase("pr-4")
            compare(page.sectionIndex, 0)
            compare(leaving.count, 0)
            backend.releaseAll()
            settle()
            compare(backend.requestsTo("/api/v1/purchase-receipts/pr-4").length, 0)
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [], "total": 0 })

            // Once idle the same call opens the receipt on section 3.
            page.openPurchase("pr-4")
            compare(page.sectionIndex, 3)
            tryVerify(() => backend.requestsTo("/api/v1/purchase-receipts/pr-4").length === 1, 15000)
        }

        function test_refreshFollowsTheSection() {
            compare(page.canRefresh, true)
            control("quotesPage").editing = false
            control("customersPage").edit(customer)
            compare(page.canRefresh, false, "not with the customer editor open")
            page.sectionIndex = 1
            compare(page.canRefresh, true, "the quotes section decides on its own")
            control("quotesPage").editing = true
            compare(page.canRefresh, false)
            control("quotesPage").editing = false
            page.refreshPage()
            tryVerify(() => backend.requestsTo("/api/v1/quotes").length === 1, 15000)
            page.sectionIndex = 0
            control("customersPage").clearForm()
        }

        function test_signOutResets() {
            const search = findChild(control("customersPage"), "customerSearch")
            search.text = "anadolu"
            findChild(control("customersPage"), "customerActivity").currentIndex = 2
            page.sectionIndex = 3
            signOut()
            signIn("MASTER")
            compare(page.sectionIndex, 0)
            compare(search.text, "")
            compare(findChild(control("customersPage"), "customerActivity").currentText, "Etkin kayıtlar")
        }

        // The customers show at the first visit; the other sections are built
        // the first time each shows or an entry function needs one, and keep
        // what was typed in them from then on.
        function test_sectionsBuiltWhenFirstShown() {
            page.visible = false
            const fresh = createTemporaryObject(freshPage, root)
            tryVerify(() => findChild(fresh, "customersPage") !== null)
            for (const name of ["quotesPage", "suppliersPage", "purchasesPage"])
                compare(findChild(fresh, name), null, name)
            verify(fresh.canRefresh)

            fresh.sectionIndex = 2
            const suppliers = findChild(fresh, "suppliersPage")
            verify(suppliers !== null)
            verify(suppliers.visible)
            compare(findChild(fresh, "pageHeader").title, "Tedarikçi defteri")
            verify(fresh.canRefresh)
            findChild(fresh, "supplierSearch").text = "Demir"

            fresh.sectionIndex = 1
            const quotes = findChild(fresh, "quotesPage")
            verify(quotes.visible)
            verify(!suppliers.visible)
            compare(findChild(fresh, "pageHeader").title, "Teklif listesi")
            fresh.sectionIndex = 2
            compare(findChild(fresh, "suppliersPage"), suppliers, "kept")
            compare(findChild(fresh, "supplierSearch").text, "Demir")
            compare(findChild(fresh, "purchasesPage"), null)

            // An entry function builds the section it needs.
            fresh.beginDocumentTask("PURCHASE_RECEIPT")
            compare(fresh.sectionIndex, 3)
            verify(findChild(fresh, "purchasesPage").visible)
            compare(findChild(fresh, "pageHeader").title, "Yeni satın alma")
            compare(findChild(fresh, "quotesPage"), quotes, "kept")
        }
    }
}
