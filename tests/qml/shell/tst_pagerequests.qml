import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The main window answering its pages, signed in through a fake server: the
// product card as the parent of a product's tasks, the product commands, the
// editor's draft, the tasks prepared on another page before it shows, and the
// requests for pages the session may not open. What the target pages did
// (the section shown, the draft begun, the requests sent) shows what the
// window asked of them.
TestCase {
    id: testCase
    name: "PageRequests"
    when: windowShown

    QmlTestBackend { id: server }
    PendingWrites { id: pendingWrites }
    SignalSpy { id: detailChanges; signalName: "changed" }

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var app: null
    property var history: null

    readonly property var productA: ({ "id": "p-a", "name": "Bağlantı elemanı", "is_active": true })
    readonly property var productB: ({ "id": "p-b", "name": "Conta", "is_active": true })
    // A product as the product list holds it: the editor edits it as it is.
    function whole(product) {
        return Object.assign({ "sku": "SKU-" + product.id, "barcode": null, "unit_id": "u1",
                               "category_id": null, "purchase_price_net": "1.0000", "sale_price_net": "2.0000",
                               "cash_sale_price_net": null, "purchase_tax_rate_id": null,
                               "sale_tax_rate_id": null, "min_stock": "0.000", "brand": null, "model": null,
                               "description": null, "price_version": 1 }, product)
    }

    function page(slot) {
        return findChild(window.contentItem, "workspacePages").children[slot]
    }
    // The commerce page's section pages.
    function commerceSection(name) {
        return findChild(page(8), name)
    }
    // The purchase controller answers its sign-in reads before a purchase
    // task may begin.
    function purchasesIdle() {
        tryVerify(() => !app.purchases.busy && !app.commerce.busy, 15000)
    }
    // The slots of the recorded routes, oldest first.
    function recorded() {
        return history.entries.map(route => route.page)
    }

    function signIn(role) {
        server.route("POST", "/api/v1/auth/login", { access_token: "tok-requests", expires_in: 900 })
        server.route("GET", "/api/v1/auth/me", { username: "ayse", role: role, id: "u-1" })
        app.session.login(server.serverAddress, "ayse", "parola")
        tryCompare(app.session, "authenticated", true)
        // The reads of the sign-in (the company, the point-of-sale settings)
        // keep the sales page locked until they answer.
        tryCompare(app.business, "busy", false, 15000)
        tryCompare(page(12), "locked", false, 15000)
    }

    function open(role) {
        window = mainComponent.createObject(null)
        verify(window !== null)
        app = findChild(window, "appController")
        history = findChild(window, "navigationHistory")
        signIn(role === undefined ? "MASTER" : role)
        compare(window.pageIndex, 0)
    }

    function cleanup() {
        if (window) {
            window.destroy()
            window = null
            app = null
            history = null
            wait(0)
        }
    }

    // From the product list, a receipt opens the card and then the movement;
    // going back twice leads through the card to the list.
    function test_receiptFromTheList() {
        open()
        window.navigate(1)
        page(1).actionRequested("receipt", productA)
        compare(window.pageIndex, 2)
        compare(recorded(), [0, 1, 17])
        compare(app.productDetails.productId, "p-a")
        compare(page(2).selectedProduct.id, "p-a")
        compare(page(2).directionIndex, 0)
        compare(page(2).step, 1)
        window.goBack()
        compare(window.pageIndex, 17)
        compare(app.productDetails.productId, "p-a")
        window.goBack()
        compare(window.pageIndex, 1)
        compare(recorded(), [0])
    }

    // On the card of the product, a task adds only the card to the history;
    // on the editor of the held product, "labels" adds only the editor.
    function test_tasksInsideTheProduct() {
        open()
        window.navigate(1)
        page(1).detailRequested(productA)
        compare(window.pageIndex, 17)
        compare(recorded(), [0, 1])
        page(17).actionRequested("issue", productA)
        compare(window.pageIndex, 2)
        compare(recorded(), [0, 1, 17])
        compare(page(2).selectedProduct.id, "p-a")
        compare(page(2).directionIndex, 1)

        window.goBack()
        page(17).actionRequested("edit", productA)
        compare(window.pageIndex, 5)
        compare(recorded(), [0, 1, 17])
        compare(page(5).original.id, "p-a")
        page(5).actionRequested("labels", productA)
        compare(window.pageIndex, 9)
        compare(recorded(), [0, 1, 17, 5])
        compare(app.labels.items.map(item => item.product_id), ["p-a"])
    }

    // A command on a product page for another product than the card holds
    // opens that product's card first: the history gains the page left and
    // then that card.
    function test_commandForAnotherProduct() {
        open()
        window.navigate(1)
        page(1).actionRequested("receipt", productA)
        compare(recorded(), [0, 1, 17])
        page(2).actionRequested("labels", productB)
        compare(window.pageIndex, 9)
        compare(recorded(), [0, 1, 17, 2, 17])
        compare(history.entries[2].context.product.state.id, "p-a")
        compare(history.entries[4].context.product.state.id, "p-b")
        compare(app.productDetails.productId, "p-b")
    }

    function test_commandsThatChangeNothing_data() {
        const inactive = { "id": "p-c", "is_active": false }
        return [
            { tag: "receipt for an inactive product", role: "MASTER", command: "receipt", product: inactive },
            { tag: "issue for an inactive product", role: "MASTER", command: "issue", product: inactive },
            { tag: "labels for an inactive product", role: "USER", command: "labels", product: inactive },
            { tag: "edit without the write right", role: "USER", command: "edit", product: productA },
            { tag: "receipt without the write right", role: "SELLER", command: "receipt", product: productA },
            { tag: "issue without the write right", role: "USER", command: "issue", product: productA },
            { tag: "a product without id", role: "MASTER", command: "receipt", product: { "is_active": true } },
            { tag: "a product with an empty id", role: "MASTER", command: "labels", product: { "id": "", "is_active": true } },
            { tag: "no product", role: "MASTER", command: "edit", product: null },
            { tag: "an unknown command", role: "MASTER", command: "delete", product: productA },
            { tag: "before sign-in", role: "MASTER", command: "labels", product: productA, signedOut: true },
        ]
    }
    function test_commandsThatChangeNothing(data) {
        open(data.role)
        window.navigate(1)
        if (data.signedOut)
            app.session.logout()
        const before = recorded()
        const shown = window.pageIndex
        window.productAction(data.command, data.product)
        compare(window.pageIndex, shown)
        compare(recorded(), before)
        compare(app.productDetails.productId, "")
        compare(page(2).step, 0)
        compare(page(2).selectedProduct, {})
        compare(page(5).text(page(5).original.id), "", "no product loaded into the editor")
        compare(app.labels.items.length, 0)
    }

    // Labels need no write right; the list holds at most 50 products.
    function test_labels() {
        open("USER")
        window.navigate(1)
        page(1).actionRequested("labels", productA)
        compare(window.pageIndex, 9)
        compare(recorded(), [0, 1, 17])
        window.returnTo(1)
        for (let i = 1; i < 50; ++i)
            verify(page(9).beginForProduct({ "id": "other-" + i, "is_active": true }))
        page(1).actionRequested("labels", productB)
        compare(window.pageIndex, 1)
        compare(recorded(), [0])
        // A product already on the full list still opens its task.
        page(1).actionRequested("labels", productA)
        compare(window.pageIndex, 9)
    }

    // The movement page refusing the selection leaves everything as it was.
    function test_refusedSelection() {
        open()
        window.navigate(1)
        verify(pendingWrites.set(app, "inventory", true))
        page(1).actionRequested("receipt", productA)
        compare(page(2).selectedProduct, {})
        compare(window.pageIndex, 1)
        compare(recorded(), [0])
        compare(app.productDetails.productId, "")
        verify(pendingWrites.set(app, "inventory", false))
    }

    // Opening the held product's card again reloads it; from the card itself
    // nothing is recorded.
    function test_cardOpenedAgain() {
        open()
        window.openProductCard(productA)
        const changes = detailChanges
        changes.target = app.productDetails
        page(17).restoreNavigation({ "state": { "id": "p-a", "section": "sales" } })
        changes.clear()
        window.openProductCard(productA)
        // A reload keeps the section; opening anew would start on "stock".
        compare(app.productDetails.navigationState().section, "sales")
        verify(changes.count > 0)
        compare(recorded(), [0])
        window.openProductCard(productB)
        compare(app.productDetails.productId, "p-b")
        compare(app.productDetails.navigationState().section, "stock")
        compare(recorded(), [0])
    }

    // "Kartına dön" restores the newest recorded card of the product and drops
    // what came after it; without one the card opens fresh.
    function test_backToTheCard_data() {
        return [
            { tag: "stock movement", slot: 2 },
            { tag: "product editor", slot: 5 },
            { tag: "labels", slot: 9 },
        ]
    }
    function test_backToTheCard(data) {
        open()
        window.navigate(1)
        page(1).detailRequested(productA)
        page(17).restoreNavigation({ "state": { "id": "p-a", "section": "purchases" }, "search": "vida" })
        window.navigate(3)
        window.navigate(data.slot)
        compare(recorded(), [0, 1, 17, 3])
        page(data.slot).cardRequested(productA)
        compare(window.pageIndex, 17)
        compare(recorded(), [0, 1])
        compare(app.productDetails.navigationState().section, "purchases")
        compare(page(17).navigationState().search, "vida")

        // Nothing recorded for B: its card opens fresh over the task page.
        window.navigate(data.slot)
        page(data.slot).cardRequested(productB)
        compare(window.pageIndex, 17)
        compare(app.productDetails.productId, "p-b")
        compare(recorded(), [0, 1, 17, data.slot])
    }

    // The editor keeps unsaved changes of the same product; for another
    // product its discard question comes first.
    function test_editorDraft() {
        open()
        window.navigate(1)
        page(1).actionRequested("edit", whole(productA))
        compare(window.pageIndex, 5)
        compare(recorded(), [0, 1, 17])
        const editor = page(5)
        editor.nameText = "Bağlantı elemanı (taslak)"
        window.returnTo(1)

        page(1).actionRequested("edit", whole(productA))
        compare(window.pageIndex, 5)
        compare(editor.dirty, true)
        compare(editor.nameText, "Bağlantı elemanı (taslak)", "the draft is kept")
        window.returnTo(1)

        page(1).actionRequested("edit", whole(productB))
        const question = findChild(editor, "productDiscardDialog")
        tryCompare(question, "opened", true)
        compare(window.pageIndex, 1, "the question comes first")
        Clicks.at(this, findChild(question, "discardBackButton"))
        tryCompare(question, "visible", false)
        compare(window.pageIndex, 1)
        compare(editor.original.id, "p-a")
        compare(editor.nameText, "Bağlantı elemanı (taslak)")

        page(1).actionRequested("edit", whole(productB))
        tryCompare(question, "opened", true)
        compare(window.pageIndex, 1)
        Clicks.at(this, findChild(question, "discardConfirmButton"))
        tryCompare(window, "pageIndex", 5)
        compare(editor.original.id, "p-b")
        compare(editor.dirty, false)
        compare(recorded(), [0, 1, 17])
        compare(app.productDetails.productId, "p-b")
    }

    // "Yeni ürün" opens an empty editor and shows an unsaved new product
    // again without asking; with an empty history, cancelling leads to the
    // product list.
    function test_newProduct() {
        open()
        window.navigate(1)
        page(1).editRequested({})
        compare(window.pageIndex, 5)
        compare(recorded(), [0, 1])
        compare(JSON.stringify(page(5).original), "{}")
        compare(page(5).formLoaded, true)
        compare(app.productDetails.productId, "")
        page(5).skuText = "YENİ-1"
        window.goBack()
        page(1).editRequested({})
        compare(window.pageIndex, 5)
        compare(page(5).skuText, "YENİ-1", "the unsaved new product is shown again")
        compare(page(5).dirty, true)

        history.clear()
        page(5).cancelled()
        compare(window.pageIndex, 1)
        page(1).editRequested({})
        page(5).cancelled()
        compare(window.pageIndex, 1)
        compare(recorded(), [])
    }

    // Document requests show the sales page on its opened document, also
    // when it showed its list.
    function test_documentRequests_data() {
        return [
            { tag: "field work", slot: 16, signal: "documentRequested" },
            { tag: "document centre", slot: 18, signal: "salesRequested" },
        ]
    }
    function test_documentRequests(data) {
        open()
        window.navigate(data.slot)
        compare(page(12).step, 0)
        let stepWhenShown = -1
        const watch = () => { if (window.pageIndex === 12) stepWhenShown = page(12).step }
        window.pageIndexChanged.connect(watch)
        page(data.slot)[data.signal]("d-1")
        window.pageIndexChanged.disconnect(watch)
        compare(window.pageIndex, 12)
        compare(stepWhenShown, 5, "the step is set before the page shows")
        compare(recorded(), [0, data.slot])
    }

    // A document asked for over a sale draft with unsaved input waits for
    // the sales page's discard question: turned down, nothing changes.
    function test_documentRequestOverADirtyDraft() {
        open()
        window.navigate(18)
        const sales = page(12)
        sales.startUnchecked("SALE")
        sales.customer = { "id": "cus-anadolu", "name": "Anadolu Yapı Market Ltd. Şti." }
        page(18).salesRequested("d-1")
        // The question is built the first time it is asked.
        tryVerify(() => findChild(sales, "saleDiscardDialog") !== null, 15000)
        const question = findChild(sales, "saleDiscardDialog")
        tryCompare(question, "opened", true)
        compare(window.pageIndex, 18)
        Clicks.press(this, findChild(question.footer, "discardBackButton"))
        tryCompare(question, "visible", false)
        compare(window.pageIndex, 18)
        compare(sales.step, 1)
        compare(sales.customer.id, "cus-anadolu")

        page(18).salesRequested("d-1")
        tryCompare(question, "opened", true)
        Clicks.press(this, findChild(question.footer, "discardConfirmButton"))
        tryCompare(window, "pageIndex", 12)
        compare(sales.step, 5)
        compare(recorded(), [0, 18])
    }

    // Account requests show the finance page and then have it open the
    // account; a purchase payment likewise, which the page opens once its
    // list has answered.
    function test_accountRequests_data() {
        return [
            { tag: "customer or supplier", slot: 8, signal: "accountRequested", argument: "a-1", change: "profile",
              check: finance => finance.profile && server.requestsTo("/api/v1/finance/accounts/a-1").length === 1 },
            { tag: "treasury entry", slot: 22, signal: "partyRequested", argument: "a-2", change: "profile",
              check: finance => finance.profile && server.requestsTo("/api/v1/finance/accounts/a-2").length === 1 },
            { tag: "purchase payment", slot: 8, signal: "paymentRequested", argument: { "charge_id": "c-1" },
              change: "queuedPurchase", check: finance => finance.purchaseContext.charge_id === "c-1" },
        ]
    }
    function test_accountRequests(data) {
        open()
        window.navigate(data.slot)
        const finance = page(20)
        let shownWhenCalled = -1
        const watch = () => { shownWhenCalled = window.pageIndex }
        finance[data.change + "Changed"].connect(watch)
        page(data.slot)[data.signal](data.argument)
        finance[data.change + "Changed"].disconnect(watch)
        compare(window.pageIndex, 20)
        compare(shownWhenCalled, 20, "the finance page shows before it is asked")
        tryVerify(() => data.check(finance), 5000, "the finance page acted on the request")
        compare(recorded()[recorded().length - 1], data.slot)
    }

    // The top bar's refresh on the commerce page asks the shown section again.
    function test_refreshOnTheCommercePage() {
        open()
        window.navigate(8)
        page(8).sectionIndex = 2
        purchasesIdle()
        tryVerify(() => window.refreshAvailable, 5000, "the shown page offers its refresh")
        server.clearRequests()
        window.refreshCurrentPage()
        tryVerify(() => server.requestsTo("/api/v1/suppliers").length === 1, 15000)
        compare(server.requestsTo("/api/v1/customers").length, 0)
    }

    // The top bar's refresh on the finance page loads page 1 of the list shown.
    function test_refreshOnTheFinancePage() {
        open()
        window.navigate(20)
        tryVerify(() => !app.finance.busy)
        server.clearRequests()
        window.refreshCurrentPage()
        tryVerify(() => server.requestsTo("/api/v1/finance/accounts").length === 1)
        compare(server.requestsTo("/api/v1/finance/accounts")[0].query.page, "1")
    }

    // A purchase from the treasury page: the purchases section with that
    // receipt, and no commerce section in the history.
    function test_purchaseFromTheTreasury() {
        open()
        window.navigate(8)
        page(8).sectionIndex = 1
        window.navigate(22)
        compare(recorded(), [0, 8, 8])
        purchasesIdle()
        page(22).purchaseRequested("r-7")
        compare(window.pageIndex, 8)
        compare(page(8).sectionIndex, 3)
        tryVerify(() => server.requestsTo("/api/v1/purchase-receipts/r-7").length === 1, 15000)
        compare(recorded(), [0, 8, 8, 22])
    }

    function test_documentTasks_data() {
        return [
            { tag: "quote", kind: "QUOTE", section: 1, shown: "quotesPage" },
            { tag: "purchase receipt", kind: "PURCHASE_RECEIPT", section: 3, shown: "purchasesPage" },
        ]
    }
    function test_documentTasks(data) {
        open()
        window.navigate(18)
        purchasesIdle()
        page(18).legacyTaskRequested(data.kind)
        compare(window.pageIndex, 8)
        compare(page(8).sectionIndex, data.section)
        tryCompare(commerceSection(data.shown), "editing", true, 15000)
        compare(window.currentScreenTitle, data.section === 1 ? "Yeni teklif" : "Yeni satın alma")
        compare(recorded(), [0, 18])
    }

    // Purchases and sales from the stock movement page: the target page
    // prepares the task, then the window shows it. Without a working
    // warehouse the sale starts with none.
    function test_tasksFromTheMovementPage() {
        open()
        window.navigate(2)
        purchasesIdle()
        page(2).purchaseRequested(productA)
        compare(window.pageIndex, 8)
        compare(page(8).sectionIndex, 3)
        compare(commerceSection("purchasesPage").lineFields().product_id, "p-a")
        compare(recorded(), [0, 2])

        window.goBack()
        page(2).saleRequested(productB)
        // The sales page builds its body first, which may take a moment.
        tryCompare(window, "pageIndex", 12, 15000)
        compare(page(12).product.id, "p-b")
        compare(JSON.stringify(page(12).warehouse), "{}")
        compare(page(12).step, 1)
        compare(recorded(), [0, 2])
    }

    function test_priceSheetFromACatalog() {
        open()
        window.navigate(23)
        // The catalogs page loads its list first; its request follows that.
        tryVerify(() => !app.catalogs.busy, 15000)
        page(23).pricesRequested({ "id": "k-1", "supplier_id": "s-1" })
        compare(window.pageIndex, 24)
        compare(page(24).catalog.id, "k-1")
        compare(page(24).supplier.id, "s-1")
        compare(recorded(), [0, 23])
    }

    // Requests answered by a plain change of page.
    function test_pageRequests_data() {
        return [
            { tag: "settings: definitions", slot: 4, signal: "definitionsRequested", args: [], shows: 21 },
            { tag: "settings: about", slot: 4, signal: "aboutRequested", args: [], shows: 14 },
            { tag: "editor: definitions", slot: 5, signal: "definitionsRequested", args: [], shows: 21 },
            { tag: "excel: supplier import", slot: 6, signal: "supplierImportRequested", args: [], shows: 26 },
            { tag: "field: hr", slot: 16, signal: "hrRequested", args: [], shows: 11 },
            { tag: "products: catalogs", slot: 1, signal: "bulkRequested", args: [23], shows: 23 },
            { tag: "products: excel", slot: 1, signal: "bulkRequested", args: [6], shows: 6 },
            { tag: "products: labels", slot: 1, signal: "bulkRequested", args: [9], shows: 9 },
            { tag: "products: counts", slot: 1, signal: "bulkRequested", args: [10], shows: 10 },
            { tag: "catalogs: xlsx", slot: 23, signal: "xlsxRequested", args: [], shows: 26 },
            { tag: "supplier import: prices", slot: 26, signal: "pricesRequested", args: [], shows: 24 },
        ]
    }
    function test_pageRequests(data) {
        open()
        window.navigate(data.slot)
        page(data.slot)[data.signal].apply(page(data.slot), data.args)
        compare(window.pageIndex, data.shows)
        compare(recorded(), [0, data.slot])
    }

    // Returns to the product list: the newest list route, or the list fresh.
    function test_backToTheList_data() {
        return [
            { tag: "movement", slot: 2, signal: "listRequested" },
            { tag: "editor", slot: 5, signal: "listRequested" },
            { tag: "labels", slot: 9, signal: "listRequested" },
            { tag: "card", slot: 17, signal: "backRequested" },
        ]
    }
    function test_backToTheList(data) {
        open()
        window.navigate(1)
        window.navigate(3)
        window.navigate(data.slot)
        page(data.slot)[data.signal]()
        compare(window.pageIndex, 1)
        compare(recorded(), [0])
        window.navigate(data.slot)
        history.clear()
        page(data.slot)[data.signal]()
        compare(window.pageIndex, 1)
        compare(recorded(), [])
    }

    // Leaving a wizard goes one step back.
    function test_wizardExit_data() {
        return [2, 5, 6, 8, 9, 10, 11, 12, 13, 16, 18].map(slot => ({ tag: "slot " + slot, slot: slot }))
    }
    function test_wizardExit(data) {
        open()
        window.navigate(3)
        window.navigate(data.slot)
        page(data.slot).wizardExitRequested()
        compare(window.pageIndex, 3)
        compare(recorded(), [0])
    }

    // Requests for a page the session may not open prepare nothing on it.
    function test_refusedDestinations_data() {
        return [
            { tag: "document centre sale, no commerce right", role: "USER", slot: 18, signal: "salesRequested",
              args: ["d-1"], target: 12, check: () => page(12).step === 0 },
            { tag: "field document, no commerce right", role: "USER", slot: 16, signal: "documentRequested",
              args: ["d-1"], target: 12, check: () => page(12).step === 0 },
            { tag: "treasury account, no write right", role: "SELLER", slot: 22, signal: "partyRequested",
              args: ["a-1"], target: 20, check: () => !page(20).profile },
            { tag: "commerce account, no write right", role: "SELLER", slot: 8, signal: "accountRequested",
              args: ["a-1"], target: 20, check: () => !page(20).profile },
            { tag: "purchase payment, no write right", role: "SELLER", slot: 8, signal: "paymentRequested",
              args: [{ "charge_id": "c-1" }], target: 20,
              check: () => JSON.stringify(page(20).queuedPurchase) === "{}" },
            { tag: "treasury purchase, no write right", role: "SELLER", slot: 22, signal: "purchaseRequested",
              args: ["r-1"], target: 8,
              check: () => page(8).sectionIndex === 0 && server.requestsTo("/api/v1/purchase-receipts/r-1").length === 0 },
            { tag: "purchase receipt task, no write right", role: "SELLER", slot: 18,
              signal: "legacyTaskRequested", args: ["PURCHASE_RECEIPT"], target: 8,
              check: () => page(8).sectionIndex === 0 },
            { tag: "purchase from stock, no write right", role: "USER", slot: 2, signal: "purchaseRequested",
              args: [{ "id": "p-a" }], target: 8,
              check: () => page(8).sectionIndex === 0 && !commerceSection("purchasesPage") },
            { tag: "sale from stock, no commerce right", role: "USER", slot: 2, signal: "saleRequested",
              args: [{ "id": "p-a" }], target: 12, check: () => page(12).step === 0 && page(12).product.id === undefined },
            { tag: "price worksheet, no write right", role: "USER", slot: 23, signal: "pricesRequested",
              args: [{ "id": "k-1" }], target: 24, check: () => JSON.stringify(page(24).catalog) === "{}" },
            { tag: "hr, no hr right", role: "ADMIN", slot: 16, signal: "hrRequested", args: [], target: 11,
              check: () => true },
            { tag: "document without id", role: "MASTER", slot: 18, signal: "salesRequested", args: [""],
              target: 12, check: () => page(12).step === 0 },
            { tag: "account without id", role: "MASTER", slot: 22, signal: "partyRequested", args: [null],
              target: 20, check: () => !page(20).profile },
        ]
    }
    function test_refusedDestinations(data) {
        open(data.role)
        // The requesting page is shown as it would be; a session without the
        // right could still hold it from an earlier screen.
        window.pageIndex = data.slot
        page(data.slot)[data.signal].apply(page(data.slot), data.args)
        compare(window.pageIndex, data.slot)
        compare(recorded(), [])
        verify(data.check(), "the target page was left alone")
    }

    // With the right, the same quote task goes through for a seller.
    function test_quoteTaskForASeller() {
        open("SELLER")
        window.navigate(18)
        page(18).legacyTaskRequested("QUOTE")
        compare(window.pageIndex, 8)
        compare(page(8).sectionIndex, 1)
    }
}
