import QtQuick
import Yarnelit

// The manufacturers' price catalogs: the catalog list, one catalog's entries
// by match status, the code link of an entry to a stock product, the pricing
// calculator, the supplier's price rule, a product's own card and cash prices
// and the catalog package and catalog update uploads with their previews.
// Every list, plan, rule and message is the catalog controller's, which other
// screens share; the page keeps only what the user has chosen, also across
// sign-out.
//
// What the page shows (CatalogsPageBody) is built the first time the page is
// shown, each dialog the first time it is opened.
Item {
    id: page
    objectName: "catalogsPage"

    required property CatalogController controller
    required property LookupController lookup
    required property FxController fx
    required property SessionManager session

    // The open catalog (a copy of its row), {} for the catalog list.
    property var catalog: ({})
    property string search: ""
    // "", "UNMATCHED", "REVIEW" or "MATCHED".
    property string entryStatus: ""
    // The entry shown in the entry dialog, the catalog it belongs to and the
    // product its code goes to.
    property var entry: ({})
    property var entryCatalog: ({})
    property var linkedProduct: ({})
    // A link was sent from the entry dialog; its `saved` is awaited.
    property bool confirmingLink: false
    // Choices of the rule, manual price and catalog update dialogs.
    property var supplier: ({})
    property var ruleProduct: ({})
    property var manualProduct: ({})
    property var importManufacturer: ({})
    // A package or catalog update preview was asked for and opens when it lands.
    property bool awaitingPackage: false
    property bool awaitingImport: false

    readonly property bool catalogOpen: catalog.id !== undefined && catalog.id !== null && catalog.id !== ""
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool canRefresh: !locked
    readonly property bool refreshBusy: controller.busy
    readonly property int currentPage: controller.data.page !== undefined && controller.data.page !== null
                                       ? Number(controller.data.page) : 1
    // The rows the controller holds are those of the list the header names:
    // the catalogs, or the entries of the open catalog. Rows of another list
    // (another catalog's, the price worksheet's) are never shown under it.
    readonly property bool rowsBelong: {
        const scope = controller.dataScope
        if (!scope || scope.list !== (catalogOpen ? "entries" : "catalogs"))
            return false
        return !catalogOpen || String(scope.catalog) === String(catalog.id)
    }
    // While a write is held the controller reads no list: what would change
    // the list shown (another catalog, the catalog list, a search, a filter,
    // a page, a step back through the history) is refused with this
    // sentence, so that the header and the rows stay of one record.
    readonly property string heldReason: controller.pending
        ? "Bekleyen işlemin sonucu netleşene kadar bu sayfada başka bir katalog, arama, filtre veya "
          + "sayfa açılmaz; geri gitmek de bu listede bırakır. Önce “Aynı işlemi tekrar kontrol et” "
          + "ile sonucunu öğrenin."
        : ""

    // The controller serves other screens too: the page shows only the
    // outcomes of this opening's requests. The entry dialog shares the
    // page's visit, its link being told in the page's banner; the other
    // dialogs begin visits of their own, named under this one's tag.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        showHeld: true
        name: "catalogs"
        open: page.visible
        // The catalog open: a held write of another is told under its own name.
        record: page.catalogOpen ? String(page.catalog.id) : ""
    }

    signal pricesRequested(var catalog)
    signal xlsxRequested()

    function copy(record) {
        return record ? JSON.parse(JSON.stringify(record)) : ({})
    }

    function reload(number) {
        controller.load(catalogOpen ? String(catalog.id) : "", search, number === undefined ? 1 : number,
                        entryStatus)
    }

    function refreshPage() {
        reload(currentPage)
    }

    function navigationState() {
        return { catalog: copy(catalog), search: search, page: currentPage, status: entryStatus }
    }

    function restoreNavigation(value) {
        const state = value || ({})
        if (controller.pending) {
            // The list shown stays with its header; only the same list is
            // asked again (which the controller then refuses).
            const wanted = state.catalog && state.catalog.id !== undefined && state.catalog.id !== null
                           ? String(state.catalog.id) : ""
            if (wanted !== (catalogOpen ? String(catalog.id) : "") || String(state.search || "") !== search
                    || String(state.status || "") !== entryStatus)
                return
        }
        catalog = state.catalog ? copy(state.catalog) : ({})
        search = state.search ? String(state.search) : ""
        entryStatus = state.status ? String(state.status) : ""
        reload(state.page ? Number(state.page) : 1)
    }

    function openCatalog(record) {
        if (controller.pending)
            return
        catalog = copy(record)
        search = ""
        entryStatus = ""
        reload()
    }

    // Back to the catalog list ("Kataloglar"); refused while a write is held.
    function showCatalogList() {
        if (controller.pending)
            return
        catalog = ({})
        search = ""
        reload()
    }

    function closeDialogs() {
        if (body.built)
            body.item.closeDialogs()
    }

    // A dialog never stays over another page.
    onVisibleChanged: {
        // The visit starts here, before the reload it owns is sent: the
        // binding of its `open` may follow this handler.
        if (visible)
            outcome.begin()
        else
            outcome.end()
        if (!visible)
            closeDialogs()
        else if (session.authenticated && session.canWrite)
            reload()
    }

    // Another screen's announcements are not this page's business: the page
    // listens only while it is shown, and reloads when it is shown again.
    Connections {
        target: page.controller
        enabled: page.visible

        function onSaved() {
            if (!page.confirmingLink)
                return
            page.confirmingLink = false
            if (body.built)
                body.item.closeEntry()
            page.reload(page.currentPage)
        }

        function onChanged() {
            const plan = page.controller.plan
            if (page.awaitingPackage && plan.kind === "CATALOG_PACKAGE" && !page.controller.busy) {
                page.awaitingPackage = false
                body.ensure().openPackagePreview()
            }
            if (page.awaitingImport && plan.kind === "IMPORT" && !page.controller.busy) {
                page.awaitingImport = false
                body.ensure().openUpdatePreview()
            }
        }
    }

    PageBody {
        id: body
        objectName: "catalogsBody"
        file: Qt.resolvedUrl("CatalogsPageBody.qml")
    }
}
