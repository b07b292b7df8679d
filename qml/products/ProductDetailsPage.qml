import QtQuick
import Yarnelit
import "Lists.js" as Lists

// The product card: one product's overview with its commands and currency
// actions, and eight sections below it (stock by warehouse, purchases,
// movements, the card's facts, photos, sales, a period analysis and the price
// history). The product-detail controller reads everything; the page chooses
// the section, page, grain and filters, and keeps them for the navigation
// history.
//
// The root keeps the filter widgets' state, so that a route can be stored and
// restored before the body is ever shown; the body (ProductDetailsPageBody)
// is built the first time the page is shown.
Item {
    id: page
    objectName: "productDetailsPage"

    required property FxController fx
    required property PhotoController photos
    required property ProductDetailsController controller
    required property SessionManager session
    required property LookupController lookup
    // Opens the photo sources in the system's browser.
    required property FileOpener opener
    // A stock receipt or issue is held until its outcome is known: the
    // card's stock commands wait, and say so.
    property bool stockHeld: false

    readonly property var sections: ["stock", "purchases", "movements", "card", "photos", "sales",
                                     "analysis", "price-history"]
    readonly property var sectionTitles: ["Stok durumu", "Alış / tedarik", "Hareketler", "Kart bilgileri",
                                          "Fotoğraflar", "Son satışlar", "Dönem analizi", "Fiyat geçmişi"]
    // Sections open to writers only, by tab index.
    readonly property var gatedTabs: [1, 5, 6, 7]
    readonly property var movementTypes: [
        { "name": "Tüm hareketler", "id": "" },
        { "name": "Giriş", "id": "RECEIPT" },
        { "name": "Çıkış", "id": "ISSUE" },
        { "name": "Ters kayıt", "id": "REVERSAL" }
    ]
    readonly property var card: controller.overview && controller.overview.product
                                ? controller.overview.product : ({})
    readonly property var records: controller.listing ? Lists.items(controller.listing.items) : []
    // The records table's columns for the current section.
    readonly property var recordColumns: recordFacts.columns(controller.section, width < 650)
    readonly property var stockLabels: recordFacts.stockLabels
    readonly property var movementLabels: recordFacts.movementLabels
    readonly property bool canRefresh: controller.productId !== ""
    readonly property bool refreshBusy: controller.busy || photos.busy

    // The record shown in the record dialog and the section it came from.
    property var selectedRecord: ({})
    property string recordSection: ""
    // The product for which the filter widgets were last reset.
    property string openedProductId: ""
    // The filter widgets: the chosen warehouse record, the purchase search
    // text and the movement select's index.
    property var warehouseSelection: ({})
    property string searchText: ""
    property int movementIndex: 0
    // The chosen tab; it follows the controller's section.
    property int tabIndex: 0

    signal backRequested()
    signal actionRequested(string command, var product)

    function value(data) {
        return recordFacts.value(data)
    }

    function time(data) {
        return recordFacts.time(data)
    }

    function extraColumns() {
        return recordFacts.extraColumns(controller.section)
    }

    function factsForRecord() {
        return recordFacts.factsFor(selectedRecord, recordSection)
    }

    function applyFilters() {
        const movement = movementTypes[movementIndex]
        controller.filter(warehouseSelection && warehouseSelection.id !== undefined && warehouseSelection.id !== null
                          ? String(warehouseSelection.id) : "",
                          searchText, movement ? movement.id : "")
    }

    // A pick of the warehouse picker; the empty record for "Tüm depolar".
    function chooseWarehouse(record) {
        warehouseSelection = record ? record : ({})
        applyFilters()
    }

    // A keystroke in the purchase search: the search goes after a pause.
    function editSearch(text) {
        searchText = text
        searchDelay.restart()
    }

    // Return in the purchase search: the search goes at once.
    function submitSearch(text) {
        searchText = text
        searchDelay.stop()
        applyFilters()
    }

    function chooseMovementType(index) {
        movementIndex = index
        applyFilters()
    }

    function chooseTab(index) {
        tabIndex = index
    }

    function revealTab() {
        if (body.built)
            body.item.revealTab()
    }

    function openRecord(record) {
        selectedRecord = record ? record : ({})
        recordSection = controller.section
        body.ensure().openRecord()
    }

    function closeRecord() {
        if (body.built)
            body.item.closeRecord()
        selectedRecord = ({})
    }

    function refreshPage() {
        controller.reload()
        if (controller.section === "photos")
            photos.openProduct(controller.productId)
    }

    function navigationState() {
        return {
            "state": controller.navigationState(),
            "warehouse": warehouseSelection ? warehouseSelection : ({}),
            "search": searchText,
            "movementIndex": movementIndex
        }
    }

    function restoreNavigation(route) {
        const stored = route ? route : ({})
        controller.restoreNavigation(stored.state ? stored.state : ({}))
        warehouseSelection = stored.warehouse ? stored.warehouse : ({})
        searchText = stored.search !== undefined && stored.search !== null ? String(stored.search) : ""
        movementIndex = typeof stored.movementIndex === "number" ? stored.movementIndex : 0
    }

    onTabIndexChanged: {
        Qt.callLater(revealTab)
        const section = sections[tabIndex]
        if (section !== undefined && section !== controller.section)
            controller.showSection(section)
    }

    Timer {
        id: searchDelay
        objectName: "productSearchDelay"
        interval: 300
        onTriggered: page.applyFilters()
    }

    ProductRecordFacts {
        id: recordFacts
    }

    Connections {
        target: page.controller
        function onChanged() {
            if (page.controller.productId !== page.openedProductId) {
                page.openedProductId = page.controller.productId
                if (page.openedProductId !== "")
                    page.photos.openProduct(page.openedProductId)
                searchDelay.stop()
                page.searchText = ""
                page.warehouseSelection = ({})
                page.movementIndex = 0
                page.closeRecord()
            }
            const index = page.sections.indexOf(page.controller.section)
            if (index >= 0)
                page.tabIndex = index
        }
    }

    // Brings the photo controller back to this product once it is free.
    Connections {
        target: page.photos
        function onChanged() {
            if (page.visible && page.controller.productId !== ""
                    && page.photos.productId !== page.controller.productId
                    && !page.photos.busy && !page.photos.pending)
                page.photos.openProduct(page.controller.productId)
        }
    }

    Connections {
        target: page.session
        function onSignedOut() {
            if (body.built)
                body.item.closeCurrencyDialogs()
        }
    }

    PageBody {
        id: body
        objectName: "productDetailsBody"
        file: Qt.resolvedUrl("ProductDetailsPageBody.qml")
    }
}
