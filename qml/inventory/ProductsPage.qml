import QtQuick
import Yarnelit

// The product list: the products of the inventory controller with their
// balance in the working warehouse, a text search, an exact code search
// (typed, pasted or scanned), the pager and the way to the bulk tools. The
// controller holds the list and its search; the page keeps only what the user
// is typing, and hands on a copy of the row read at the moment of the click.
//
// What the page shows (ProductsPageBody) is built the first time the page is
// shown, its dialogs the first time they are opened.
Item {
    id: root
    objectName: "productsPage"

    required property FxController fx
    required property InventoryController controller
    required property SessionManager session
    required property ScannerController scanner
    required property PhotoController photos

    readonly property bool narrow: width < 820

    // What the search field and the "Diğer pasifler" box show; both follow
    // the controller whenever it changes its own values.
    property string searchText: controller.productSearch
    property bool showInactive: controller.includeInactive
    // The code field: only typing and a scan change it.
    property string codeText: ""

    readonly property string _controllerSearch: controller.productSearch
    readonly property bool _controllerInactive: controller.includeInactive
    on_ControllerSearchChanged: searchText = _controllerSearch
    on_ControllerInactiveChanged: showInactive = _controllerInactive

    signal detailRequested(var product)
    signal editRequested(var product)
    signal actionRequested(string command, var product)
    signal bulkRequested(int page)

    // The record of the row at `index`, copied now.
    function productAt(index) {
        return Object.assign({}, controller.products.at(index))
    }

    // A change of the search field; a text the controller brought in starts nothing.
    function editSearch(text) {
        searchText = text
        if (text !== controller.productSearch)
            searchDelay.restart()
    }

    // A toggle of "Diğer pasifler" by the user.
    function toggleInactive(checked) {
        showInactive = checked
        searchDelay.restart()
    }

    function codeUsable(text) {
        return !controller.busy && String(text).trim() !== ""
    }

    // Asks for the one product with `code`. A search still waiting is dropped:
    // the controller lists the match under the flag of the search it last sent.
    function resolve(code) {
        if (String(code).trim() === "")
            return
        if (searchDelay.running) {
            searchDelay.stop()
            showInactive = controller.includeInactive
        }
        controller.resolveCode(code)
    }

    // A code read by the scanner: into the code field and looked up at once.
    function scanned(code) {
        codeText = code
        resolve(code)
    }

    function clearSearch() {
        searchText = ""
        showInactive = false
        searchDelay.stop()
    }

    Timer {
        id: searchDelay
        objectName: "productSearchDelay"
        interval: 300
        onTriggered: root.controller.searchProducts(root.searchText, root.showInactive)
    }

    // Shown again after a failed read, the list is read afresh: what the
    // failure left is not shown without its message, which stayed with the
    // earlier visit. The read goes once the window's notice has opened this
    // visit, so that it tells this visit of its outcome.
    function readAgainIfFailed() {
        if (visible && controller.ready && controller.productsFailed && !controller.busy)
            controller.setProductsPage(controller.productsPage)
    }
    onVisibleChanged: {
        if (visible)
            Qt.callLater(readAgainIfFailed)
    }

    Connections {
        target: root.session
        function onSignedOut() {
            searchDelay.stop()
            if (body.built)
                body.item.closeAll()
        }
    }

    PageBody {
        id: body
        objectName: "productsBody"
        file: Qt.resolvedUrl("ProductsPageBody.qml")
    }
}
