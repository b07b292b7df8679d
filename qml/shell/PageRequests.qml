import QtQml

// The main window's answers to pages that need another page: the product
// card as the parent of a product's tasks, the product commands, and the
// tasks that another page prepares before it is shown. Every change of page
// goes through the route functions. A request for a page the session may not
// open is dropped before anything is prepared, so a refused page is never
// left half set up behind the one shown.
//
// A task on another page is prepared first and shown last: with a callback,
// the target page calls it once its own draft guard has let the preparation
// run (and never when it refuses); without one, the window prepares the page
// and then navigates. A callback may run much later, after a discard dialog;
// it then navigates from whatever is shown at that moment.
QtObject {
    id: requests

    required property NavigationRoutes routes
    property var window: null
    property var session: null
    // The product-detail controller.
    property var productDetails: null
    property var stockPage: null
    property var editPage: null
    property var labelsPage: null
    property var commercePage: null
    property var salesPage: null
    property var financePage: null
    property var catalogPriceSheet: null

    // The product pages: the stock movement, the editor, the labels and the
    // product card.
    readonly property var productPages: [2, 5, 9, 17]

    function _signedIn() {
        return session !== null && session !== undefined && session.authenticated === true
    }

    // The id of a product record as text; "" when it has none.
    function productId(product) {
        if (product === null || product === undefined || typeof product !== "object")
            return ""
        const id = product.id
        return id === undefined || id === null ? "" : String(id)
    }

    function _present(id) {
        return id !== undefined && id !== null && String(id) !== ""
    }

    function _shownPage() {
        return window ? window.pageIndex : 0
    }

    // Opens the card of `product`, fresh data each time.
    function openProductCard(product) {
        const id = productId(product)
        if (!_signedIn() || id === "" || !routes.canShow(17, 0))
            return
        if (productDetails.productId !== id)
            productDetails.openProduct(id)
        else
            productDetails.reload()
        routes.navigate(17)
    }

    // Back to the newest recorded card of `product`, dropping what was
    // recorded after it; without one, the card opens fresh.
    function returnToProductCard(product) {
        const id = productId(product)
        if (!_signedIn() || id === "")
            return
        const recorded = routes.history.takeProduct(id)
        if (recorded !== null)
            routes.restoreRoute(recorded)
        else
            openProductCard(product)
    }

    // The card of `product` becomes the route under the task about to open,
    // unless the user is already inside this product's card or tasks.
    function ensureProductParent(product) {
        if (productDetails.productId === productId(product) && productPages.indexOf(_shownPage()) >= 0)
            return
        openProductCard(product)
    }

    // The editor on `product`, or on a new product when it has no id. Unsaved
    // changes of the same product stay; those of another product are
    // discarded only after the editor's own question.
    function openProductEditor(product) {
        if (!routes.canShow(5, 0))
            return
        const id = productId(product)
        const show = function () {
            if (id !== "")
                ensureProductParent(product)
            routes.navigate(5)
        }
        if (editPage.dirty === true && productId(editPage.original) === id) {
            show()
            return
        }
        editPage.runWithDraftGuard(function () {
            // The question may have been answered after the session ended.
            if (!routes.canShow(5, 0))
                return
            if (id !== "")
                ensureProductParent(product)
            editPage.loadProduct(product)
            routes.navigate(5)
        })
    }

    // "edit", "receipt", "issue" or "labels" for `product`; anything else is
    // ignored.
    function productAction(command, product) {
        if (!_signedIn() || productId(product) === "")
            return
        if (command === "edit") {
            if (session.canWrite === true)
                openProductEditor(product)
        } else if (command === "receipt" || command === "issue") {
            if (session.canWrite !== true || product.is_active === false || !routes.canShow(2, 0))
                return
            stockPage.selectProduct(product, function () {
                ensureProductParent(product)
                routes.navigate(2)
            }, command)
        } else if (command === "labels") {
            if (product.is_active !== true || !routes.canShow(9, 0))
                return
            if (labelsPage.beginForProduct(product) === true) {
                ensureProductParent(product)
                routes.navigate(9)
            }
        }
    }

    // A purchase receipt of `product` on the commerce page's purchases.
    function purchaseFromStock(product) {
        if (!routes.canShow(8, 3))
            return
        commercePage.beginPurchase(product, function () { routes.navigate(8) })
    }

    // A sale of `product` from the working warehouse (`warehouse`, an empty
    // map when there is none).
    function saleFromStock(product, warehouse) {
        if (!routes.canShow(12, 0))
            return
        salesPage.beginFromStock(product, function () { routes.navigate(12) },
                                 warehouse === undefined || warehouse === null ? ({}) : warehouse)
    }

    // A sales document on the sales page's document step; a draft with
    // unsaved input is dropped only when the user agrees.
    function openSalesDocument(id) {
        if (!_present(id) || !routes.canShow(12, 0))
            return
        salesPage.showDocument(String(id), function () { routes.navigate(12) })
    }

    // A quote ("QUOTE") or a purchase receipt on the commerce page.
    function beginDocumentTask(kind) {
        if (!routes.canShow(8, kind === "QUOTE" ? 1 : 3))
            return
        commercePage.beginDocumentTask(kind)
        routes.navigate(8)
    }

    // A recorded purchase receipt on the commerce page.
    function openPurchase(id) {
        if (!_present(id) || !routes.canShow(8, 3))
            return
        commercePage.openPurchase(id)
        routes.navigate(8)
    }

    // The finance page is shown first; it opens the account itself.
    function openFinanceAccount(id) {
        if (!_present(id) || !routes.canShow(20, 0))
            return
        routes.navigate(20)
        financePage.beginAccount(id)
    }

    // The finance page is shown first; it holds the payment until it can
    // open it.
    function beginPurchasePayment(context) {
        if (!routes.canShow(20, 0))
            return
        routes.navigate(20)
        financePage.beginPurchasePayment(context)
    }

    // The price worksheet on `catalog`.
    function openPriceSheet(catalog) {
        if (!routes.canShow(24, 0))
            return
        catalogPriceSheet.beginCatalog(catalog, function () { routes.navigate(24) })
    }
}
