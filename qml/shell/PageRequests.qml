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
    // The application object, whose controllers hold the writes.
    property var backend: null

    // Why the last request was not carried out: its page holds a write whose
    // outcome is not known yet, of another record. The window shows it until
    // the person closes it, another page shows, or a request is carried out.
    // "" when nothing was refused.
    property string refusal: ""
    readonly property int shownPage: window ? window.pageIndex : 0
    onShownPageChanged: refusal = ""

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

    // The name of the record whose held write keeps `controller`'s page from
    // taking a request for the record `id` ("" for a new one): null when no
    // write is held there or the held write is that record's own; "" when
    // the held write names no record.
    function _heldOther(controller, id) {
        if (!controller || controller.pending !== true)
            return null
        const record = controller.heldRecord || ({})
        const heldId = record.id === undefined || record.id === null ? "" : String(record.id)
        if (id !== "" && heldId === id)
            return null
        return record.name === undefined || record.name === null ? "" : String(record.name)
    }

    // Refuses a request, `what` (its action: "Cari hesap", "Kart düzenleme"),
    // because the page it needs holds the write of the record named `held`
    // ("" when the write names none), which is retried on `screens` (a
    // screen's title, or a list of those where it may have been sent).
    // Returns true when it refused; with `held` null nothing is refused.
    function _refused(held, what, screens) {
        if (held === null || held === undefined) {
            refusal = ""
            return false
        }
        const named = (Array.isArray(screens) ? screens : [screens]).map(screen => "“" + screen + "”")
        refusal = what + " açılmadı: " + (held !== "" ? held + " için bekleyen" : "Bekleyen")
                  + " işlemin sonucu henüz belli değil. Önce " + named.join(" ya da ")
                  + " ekranında o işlemi yeniden deneyip sonucunu öğrenin."
        return true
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
        // The editor shows the product whose save is held, and no other.
        const held = editPage && editPage.held === true ? editPage.original || ({}) : null
        if (_refused(held !== null && productId(held) !== id
                     ? (String(held.name || editPage.nameText || "")) : null,
                     "Kart düzenleme", "Ürün kartları"))
            return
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
            // The stock movement page shows the product whose movement is
            // held, and no other.
            const heldMovement = backend && backend.inventory.movementPending === true
                                 && stockPage && String(stockPage.productId) !== productId(product)
            if (_refused(heldMovement ? String(stockPage.selectedProduct.name || "") : null,
                         "Stok işlemi", "Stok işlemi başlat"))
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
        if (_refused(_heldOther(backend ? backend.purchases : null, ""), "Satın alma", "Satın alma ve stok girişi"))
            return
        commercePage.beginPurchase(product, function () { routes.navigate(8) })
    }

    // A sale of `product` from the working warehouse (`warehouse`, an empty
    // map when there is none).
    function saleFromStock(product, warehouse) {
        if (!routes.canShow(12, 0))
            return
        if (_refused(_heldOther(backend ? backend.business : null, ""), "Satış", "Hızlı satış ve faturalar"))
            return
        salesPage.beginFromStock(product, function () { routes.navigate(12) },
                                 warehouse === undefined || warehouse === null ? ({}) : warehouse)
    }

    // A sales document on the sales page's document step; a draft with
    // unsaved input is dropped only when the user agrees.
    function openSalesDocument(id) {
        if (!_present(id) || !routes.canShow(12, 0))
            return
        if (_refused(_heldOther(backend ? backend.business : null, String(id)), "Satış belgesi",
                     "Hızlı satış ve faturalar"))
            return
        salesPage.showDocument(String(id), function () { routes.navigate(12) })
    }

    // A quote ("QUOTE") or a purchase receipt on the commerce page.
    function beginDocumentTask(kind) {
        if (!routes.canShow(8, kind === "QUOTE" ? 1 : 3))
            return
        const quote = kind === "QUOTE"
        if (_refused(_heldOther(backend ? (quote ? backend.commerce : backend.purchases) : null, ""),
                     quote ? "Yeni teklif" : "Yeni satın alma", quote ? "Teklifler" : "Satın alma ve stok girişi"))
            return
        commercePage.beginDocumentTask(kind)
        routes.navigate(8)
    }

    // A recorded purchase receipt on the commerce page.
    function openPurchase(id) {
        if (!_present(id) || !routes.canShow(8, 3))
            return
        if (_refused(_heldOther(backend ? backend.purchases : null, String(id)), "Satın alma belgesi",
                     "Satın alma ve stok girişi"))
            return
        commercePage.openPurchase(id)
        routes.navigate(8)
    }

    // The finance page is shown first; it opens the account itself.
    function openFinanceAccount(id) {
        if (!_present(id) || !routes.canShow(20, 0))
            return
        if (_refused(_heldOther(backend ? backend.finance : null, String(id)), "Cari hesap",
                     "Cari hesaplar ve vadeler"))
            return
        routes.navigate(20)
        financePage.beginAccount(id)
    }

    // The finance page is shown first; it holds the payment until it can
    // open it.
    function beginPurchasePayment(context) {
        if (!routes.canShow(20, 0))
            return
        if (_refused(_heldOther(backend ? backend.finance : null, ""), "Ödeme", "Cari hesaplar ve vadeler"))
            return
        routes.navigate(20)
        financePage.beginPurchasePayment(context)
    }

    // The price worksheet on `catalog`.
    function openPriceSheet(catalog) {
        if (!routes.canShow(24, 0))
            return
        // The worksheet takes no catalog while any catalog write is held.
        if (_refused(_heldOther(backend ? backend.catalogs : null, ""), "Fiyat çalışma sayfası",
                     ["Kataloglar", "Toplu katalog fiyatı hesapla"]))
            return
        catalogPriceSheet.beginCatalog(catalog, function () { routes.navigate(24) })
    }
}
