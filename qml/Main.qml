import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Yarnelit

// The client's one window. It creates the application object, shows the
// sign-in page while no session exists and, after sign-in, the workspace with
// its 27 page slots. Which page shows is one integer, `pageIndex`. Pages get
// their services from here, are read through a small contract (a header that
// names the screen, an optional refresh hook) and never switch pages
// themselves: their requests are answered here.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1280
    height: 820
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    color: Theme.background

    // Every control in the window inherits the font and the palette. The
    // embedded font's default digits are tabular already.
    font.family: Theme.bodyFont
    font.pixelSize: 14
    Component.onCompleted: Theme.applyPalette(palette)

    title: "Yarnelit" + (Qt.application.version ? " " + Qt.application.version : "") + " · "
           + (backend.session.authenticated ? currentScreenTitle : "Güvenli giriş")
           + " | ZUV Software"

    // The current page slot, 0 to 26.
    property int pageIndex: 0
    // The open logout confirmation came from closing the window, so its Ok
    // also ends the application.
    property bool quitAfterConfirmation: false

    // True only while restoreRoute applies a route.
    readonly property bool restoringRoute: routes.restoringRoute
    // The destinations last shown, newest first, at most six.
    readonly property var recentDestinations: routes.recentDestinations

    // Below 900 pixels of width the window uses its narrow layout.
    readonly property bool narrow: window.width < 900
    // A popup of any kind is showing. A closed drawer stays registered with
    // the overlay and keeps it visible, so the overlay's children are asked.
    readonly property bool modalOpen: {
        const layer = window._overlayLayer
        if (!layer)
            return false
        const items = layer.children
        for (let i = 0; i < items.length; ++i) {
            if (items[i] && items[i].visible)
                return true
        }
        return false
    }
    readonly property var activePage: pageIndex >= 0 && pageIndex < workspacePages.children.length
                                      ? workspacePages.children[pageIndex] : undefined
    readonly property var activeHeader: findHeader(activePage)
    readonly property string currentScreenTitle: activeHeader && activeHeader.title
                                                 ? activeHeader.title : "Yarnelit çalışma alanı"
    readonly property bool inventoryScreen: pageIndex === 0 || pageIndex === 1 || pageIndex === 3
    readonly property bool refreshAvailable: inventoryScreen || (!!activePage && activePage.canRefresh === true)
    readonly property string currentArea: navigationCatalog.groupForPage(pageIndex, commercePage.sectionIndex,
                                                                        workspaceHub.area)
    readonly property var currentDestination: navigationCatalog.destinationFor(pageIndex, commercePage.sectionIndex)
    // The page slots that show the inventory notification, by its context.
    readonly property var noticePages: workspaceHead.item ? workspaceHead.item.noticePages : ({})
    // The working warehouse's record, or an empty map when there is none.
    readonly property var workingWarehouse: {
        const id = backend.inventory.warehouseId
        const list = backend.inventory.warehouses
        if (id === "")
            return ({})
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && list[i].id === id)
                return list[i]
        }
        return ({})
    }

    // Some controller holds a write whose outcome the server has not
    // confirmed; logging out or closing the window asks first.
    readonly property bool unresolvedWrites: backend.inventory.movementPending
                                             || backend.imports.pending
                                             || backend.commerce.pending
                                             || backend.purchases.pending
                                             || backend.counts.pending
                                             || backend.hr.pending
                                             || backend.business.pending
                                             || backend.pos.pending
                                             || backend.field.pending
                                             || backend.documents.pending
                                             || backend.finance.pending
                                             || backend.treasury.pending
                                             || backend.photos.pending
                                             || backend.fx.pending
                                             || backend.references.pending
                                             || backend.catalogs.pending

    // The workspace's own parts (navigation, top bar, banners, bottom bar and
    // their dialogs) are built when the workspace is first shown, at the
    // first sign-in, and kept: the sign-in window does not wait for them.
    // The pages build their bodies when each is first shown.
    property bool workspaceBuilt: false

    // The window's popup layer.
    readonly property Item _overlayLayer: T.Overlay.overlay

    // The first item named "pageHeader" in a depth-first walk of the visual
    // children; an item with a `navigationContent` stands for that content
    // alone.
    function findHeader(item) {
        if (item === null || item === undefined)
            return null
        if (item.navigationContent)
            return findHeader(item.navigationContent)
        if (item.objectName === "pageHeader")
            return item
        const children = item.children
        if (!children)
            return null
        for (let i = 0; i < children.length; ++i) {
            const found = findHeader(children[i])
            if (found)
                return found
        }
        return null
    }

    // The top bar's refresh: the inventory controller on the inventory
    // screens, otherwise the shown page's own hook when it offers one.
    function refreshCurrentPage() {
        if (inventoryScreen) {
            backend.inventory.refresh()
            return
        }
        if (activePage && activePage.canRefresh === true)
            activePage.refreshPage()
    }

    // Every change of page goes through these and ends in restoreRoute.
    function currentRoute() { return routes.currentRoute() }
    function restoreRoute(route) { routes.restoreRoute(route) }
    function navigate(index) { routes.navigate(index) }
    function goBack(fallback) { routes.goBack(fallback) }
    function returnTo(page) { routes.returnTo(page) }
    function openDestination(entry) { routes.openDestination(entry) }
    function navigateArea(area) { routes.navigateArea(area) }

    // Opens the screen search; the navigation closes its own popups first.
    function showScreenSearch() {
        closeNavigationPopups()
        navigationDrawer.close()
        screenSearch.open()
    }

    // Closes the popups of the sidebar and of the drawer's navigation.
    function closeNavigationPopups() {
        if (sidebar.item)
            sidebar.item.closePopups()
        if (navigationDrawer.item)
            navigationDrawer.item.closePopups()
    }

    function buildWorkspace() {
        workspaceBuilt = true
        navigationDrawer.ensure()
        screenSearch.ensure()
        logoutConfirm.ensure()
    }

    // Opens the navigation drawer; only the narrow window has one.
    function openNavigationDrawer() {
        if (narrow)
            navigationDrawer.open()
    }

    // Answers to pages that need another page.
    function openProductCard(product) { requests.openProductCard(product) }
    function returnToProductCard(product) { requests.returnToProductCard(product) }
    function ensureProductParent(product) { requests.ensureProductParent(product) }
    function openProductEditor(product) { requests.openProductEditor(product) }
    function productAction(command, product) { requests.productAction(command, product) }

    // Logout as the navigation and the settings page ask for it: at once, or
    // after a confirmation while a write is unresolved.
    function requestLogout() {
        quitAfterConfirmation = false
        if (unresolvedWrites)
            logoutConfirm.open()
        else
            backend.session.logout()
    }

    // Closing the window ends the client at once; while a write is
    // unresolved it asks first, and its Ok signs out and then quits.
    onClosing: close => {
        if (!unresolvedWrites)
            return
        close.accepted = false
        quitAfterConfirmation = true
        logoutConfirm.open()
    }

    // Every end of a session, whatever ended it: the next session, maybe of
    // another user, starts on the start page with no trace of this one's
    // navigation and product forms. The pages and controllers reset the rest
    // themselves.
    function resetAfterSignOut() {
        pageIndex = 0
        workspaceHub.area = "stock"
        navigationDrawer.close()
        screenSearch.close()
        closeNavigationPopups()
        routes.reset()
        productsPage.clearSearch()
        stockPage.resetForm()
        editPage.loadProduct({})
        historyPage.filterName = ""
        // A confirmation asked in the ended session must not act in the next.
        logoutConfirm.close()
    }

    // The maker's mark under a narrow workspace.
    footer: Rectangle {
        objectName: "windowFooter"
        visible: backend.session.authenticated && window.narrow
        implicitHeight: visible ? 28 : 0
        color: Theme.panel

        ZuvBrand {
            anchors.centerIn: parent
            compact: true
        }
    }

    AppController {
        id: backend
        objectName: "appController"
    }

    NavigationCatalog {
        id: navigationCatalog
        objectName: "navigationCatalog"
        session: backend.session
    }

    NavigationHistory {
        id: history
        objectName: "navigationHistory"
    }

    NavigationRoutes {
        id: routes
        objectName: "navigationRoutes"
        history: history
        catalog: navigationCatalog
        session: backend.session
        window: window
        commercePage: commercePage
        workspaceHub: workspaceHub
        productDetailsPage: productDetailsPage
        catalogsPage: catalogsPage
    }

    // Going back to the previous route (the screen search's shortcut joins
    // it with the search itself).
    Shortcut {
        sequence: routes.backSequence
        enabled: routes.backShortcutEnabled
        onActivated: window.goBack()
    }

    // The screen search, over the whole window.
    LazyDialog {
        id: screenSearch

        NavigationSearch {
            catalog: navigationCatalog
            settings: backend.settings
            recentKeys: window.recentDestinations
            onDestinationRequested: (entry) => window.openDestination(entry)
        }
    }

    Shortcut {
        objectName: "screenSearchShortcut"
        sequence: "Ctrl+K"
        enabled: routes.searchShortcutEnabled
        onActivated: window.showScreenSearch()
    }

    // The narrow window's navigation: the same list as the sidebar, opened
    // from the bottom bar's "Menü" tab only (never pulled from the edge).
    LazyDialog {
        id: navigationDrawer

        Drawer {
            id: drawer
            objectName: "workspaceMenu"
            edge: Qt.LeftEdge
            modal: true
            dragMargin: 0
            padding: 0
            width: Math.min(320, window.width - 28)
            height: window.height
            onClosed: mobileSidebar.closePopups()

            function closePopups() {
                mobileSidebar.closePopups()
            }

            WorkspaceNavigation {
                id: mobileSidebar
                objectName: "mobileSidebar"
                anchors.fill: parent
                mobile: true
                catalog: navigationCatalog
                settings: backend.settings
                session: backend.session
                page: window.pageIndex
                commerceTab: commercePage.sectionIndex
                activeArea: window.currentArea
                onDestinationRequested: (entry) => {
                    drawer.close()
                    window.openDestination(entry)
                }
                onHomeRequested: {
                    drawer.close()
                    window.navigate(0)
                }
                onSearchRequested: window.showScreenSearch()
                onLogoutRequested: {
                    drawer.close()
                    window.requestLogout()
                }
                onCloseRequested: drawer.close()
            }
        }
    }

    Binding {
        target: Theme
        property: "inWorkspace"
        value: backend.session.authenticated
    }

    PageRequests {
        id: requests
        objectName: "pageRequests"
        routes: routes
        window: window
        session: backend.session
        productDetails: backend.productDetails
        stockPage: stockPage
        editPage: editPage
        labelsPage: labelsPage
        commercePage: commercePage
        salesPage: salesPage
        financePage: financePage
        catalogPriceSheet: catalogPriceSheet
    }

    // Asks before a logout or a close would drop unconfirmed writes.
    LazyDialog {
        id: logoutConfirm

        LogoutConfirmDialog {
            objectName: "logoutConfirm"
            preferredWidth: Math.min(window.width - 32, 420)
            // The sign-out (and the quit) follow once the dialog has closed.
            onAccepted: {
                const quit = window.quitAfterConfirmation
                Qt.callLater(function () {
                    backend.session.logout()
                    if (quit)
                        Qt.quit()
                })
            }
        }
    }

    Connections {
        target: backend.session
        function onSignedOut() {
            window.resetAfterSignOut()
        }
    }

    LoginPage {
        id: loginPage
        anchors.fill: parent
        visible: !backend.session.authenticated
        session: backend.session
        settings: backend.settings
        discovery: backend.discovery
        scanner: backend.scanner
    }

    RowLayout {
        id: workspace
        objectName: "workspace"
        anchors.fill: parent
        visible: backend.session.authenticated
        spacing: 0
        onVisibleChanged: {
            if (visible && !window.workspaceBuilt)
                window.buildWorkspace()
        }

        Loader {
            id: sidebar
            visible: !window.narrow
            Layout.preferredWidth: backend.settings.sidebarCompact ? 64 : 216
            Layout.fillHeight: true
            active: window.workspaceBuilt

            sourceComponent: WorkspaceNavigation {
                objectName: "workspaceSidebar"
                catalog: navigationCatalog
                settings: backend.settings
                session: backend.session
                page: window.pageIndex
                commerceTab: commercePage.sectionIndex
                activeArea: window.currentArea
                compact: backend.settings.sidebarCompact
                onDestinationRequested: (entry) => window.openDestination(entry)
                onHomeRequested: window.navigate(0)
                onSearchRequested: window.showScreenSearch()
                onCollapseRequested: backend.settings.sidebarCompact = !backend.settings.sidebarCompact
                onLogoutRequested: window.requestLogout()
            }
        }

        // From top to bottom: the top bar, the progress bar, the two banners,
        // the page area and the narrow window's bottom bar. A hidden element
        // takes no room. The fixed parts are placed by anchors and a column:
        // Qt 6.4's layouts miss changes of their items' sizes and visibility
        // that arrive together with a change of their own width, as the
        // switch between the wide and the narrow layout brings.
        Item {
            id: workspaceColumn
            objectName: "workspaceColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0

            Loader {
                id: workspaceHead
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                active: window.workspaceBuilt

                sourceComponent: Column {
                    readonly property var noticePages: notificationBanner.noticePages
                    spacing: 0

                    WorkspaceTopBar {
                        id: topBar
                        objectName: "workspaceTopBar"
                        width: parent.width
                        height: implicitHeight
                        narrow: window.narrow
                        history: routes.history
                        catalog: navigationCatalog
                        settings: backend.settings
                        inventory: backend.inventory
                        lookup: backend.lookup
                        pageIndex: window.pageIndex
                        stockStep: stockPage.step
                        currentArea: window.currentArea
                        currentDestination: window.currentDestination
                        screenTitle: window.currentScreenTitle
                        workingWarehouse: window.workingWarehouse
                        refreshAvailable: window.refreshAvailable
                        refreshEnabled: window.inventoryScreen ? !backend.inventory.busy
                                                               : !!window.activePage && window.activePage.refreshBusy !== true
                        onBackRequested: window.goBack()
                        onRefreshRequested: window.refreshCurrentPage()
                    }

                    // Any of the inventory controller's loads is running.
                    ProgressBar {
                        objectName: "inventoryProgress"
                        width: parent.width
                        height: 3
                        implicitHeight: 3
                        padding: 0
                        clip: true
                        indeterminate: true
                        visible: backend.inventory.busy
                    }

                    // The remembered password could not be stored or deleted.
                    FeedbackBanner {
                        objectName: "credentialNotice"
                        width: parent.width
                        text: backend.session.credentialMessage
                        title: "Parola kaydı"
                        severity: "error"
                        dismissible: true
                        onDismissed: backend.session.dismissCredentialMessage()
                    }

                    InventoryNotice {
                        id: notificationBanner
                        objectName: "notification"
                        width: parent.width
                        inventory: backend.inventory
                        pageIndex: window.pageIndex
                    }
                }
            }

            // The page area: exactly the 27 pages in slot order, so that a
            // page's position among the children is its slot number.
            Item {
                id: workspacePages
                objectName: "workspacePages"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: workspaceHead.bottom
                anchors.bottom: mobileBar.visible ? mobileBar.top : parent.bottom
                anchors.margins: window.narrow ? 6 : 8

                DashboardPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 0
                    fx: backend.fx
                    controller: backend.inventory
                    catalog: navigationCatalog
                    onAreaRequested: area => window.navigateArea(area)
                }
                ProductsPage {
                    id: productsPage
                    anchors.fill: parent
                    visible: window.pageIndex === 1
                    fx: backend.fx
                    controller: backend.inventory
                    session: backend.session
                    scanner: backend.scanner
                    photos: backend.photos
                    onDetailRequested: product => window.openProductCard(product)
                    // "Yeni ürün" sends an empty record.
                    onEditRequested: product => window.openProductEditor(product)
                    onActionRequested: (command, product) => window.productAction(command, product)
                    onBulkRequested: page => window.navigate(page)
                }
                StockMovementPage {
                    id: stockPage
                    anchors.fill: parent
                    visible: window.pageIndex === 2
                    lookup: backend.lookup
                    controller: backend.inventory
                    session: backend.session
                    packaging: backend.packaging
                    onPurchaseRequested: product => requests.purchaseFromStock(product)
                    onSaleRequested: product => requests.saleFromStock(product, window.workingWarehouse)
                    onCardRequested: product => window.returnToProductCard(product)
                    onListRequested: window.returnTo(1)
                    onActionRequested: (command, product) => window.productAction(command, product)
                    onWizardExitRequested: window.goBack()
                }
                StockHistoryPage {
                    id: historyPage
                    anchors.fill: parent
                    visible: window.pageIndex === 3
                    session: backend.session
                    lookup: backend.lookup
                    controller: backend.inventory
                }
                SettingsPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 4
                    session: backend.session
                    settings: backend.settings
                    accounts: backend.accounts
                    onDefinitionsRequested: window.navigate(21)
                    onAboutRequested: window.navigate(14)
                    onLogoutRequested: window.requestLogout()
                }
                ProductEditPage {
                    id: editPage
                    anchors.fill: parent
                    visible: window.pageIndex === 5
                    catalogs: backend.catalogs
                    fx: backend.fx
                    lookup: backend.lookup
                    controller: backend.inventory
                    packaging: backend.packaging
                    session: backend.session
                    opener: backend.opener
                    onDefinitionsRequested: window.navigate(21)
                    onCardRequested: product => window.returnToProductCard(product)
                    onActionRequested: (command, product) => window.productAction(command, product)
                    // Back, or to the product list when there is no way back.
                    onCancelled: window.goBack(1)
                    onListRequested: window.returnTo(1)
                    onWizardExitRequested: window.goBack()
                }
                ExcelImportPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 6
                    session: backend.session
                    controller: backend.imports
                    onSupplierImportRequested: window.navigate(26)
                    onWizardExitRequested: window.goBack()
                }
                UsersPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 7
                    controller: backend.accounts
                    session: backend.session
                }
                CommercePage {
                    id: commercePage
                    anchors.fill: parent
                    visible: window.pageIndex === 8
                    catalogs: backend.catalogs
                    scanner: backend.scanner
                    fx: backend.fx
                    lookup: backend.lookup
                    controller: backend.commerce
                    purchases: backend.purchases
                    inventory: backend.inventory
                    session: backend.session
                    // The history records the section the user leaves.
                    onSectionLeaving: (number, label) => routes.sectionLeft(number, label)
                    onAccountRequested: id => requests.openFinanceAccount(id)
                    onPaymentRequested: context => requests.beginPurchasePayment(context)
                    onWizardExitRequested: window.goBack()
                }
                LabelsPage {
                    id: labelsPage
                    anchors.fill: parent
                    visible: window.pageIndex === 9
                    session: backend.session
                    lookup: backend.lookup
                    controller: backend.labels
                    inventory: backend.inventory
                    onCardRequested: product => window.returnToProductCard(product)
                    onListRequested: window.returnTo(1)
                    onActionRequested: (command, product) => window.productAction(command, product)
                    onWizardExitRequested: window.goBack()
                }
                CountsPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 10
                    lookup: backend.lookup
                    controller: backend.counts
                    inventory: backend.inventory
                    scanner: backend.scanner
                    onWizardExitRequested: window.goBack()
                }
                HrPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 11
                    lookup: backend.lookup
                    controller: backend.hr
                    onWizardExitRequested: window.goBack()
                }
                SalesPage {
                    id: salesPage
                    anchors.fill: parent
                    visible: window.pageIndex === 12
                    defaultWarehouse: window.workingWarehouse
                    catalogs: backend.catalogs
                    scanner: backend.scanner
                    fx: backend.fx
                    pos: backend.pos
                    lookup: backend.lookup
                    controller: backend.business
                    session: backend.session
                    onWizardExitRequested: window.goBack()
                }
                CompanyPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 13
                    photos: backend.photos
                    pos: backend.pos
                    controller: backend.business
                    opener: backend.opener
                    onWizardExitRequested: window.goBack()
                }
                AboutPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 14
                }
                ReportsPage {
                    id: reportsPage
                    anchors.fill: parent
                    visible: window.pageIndex === 15
                    controller: backend.reports
                    lookup: backend.lookup
                    session: backend.session
                }
                FieldWorkspace {
                    id: fieldPage
                    anchors.fill: parent
                    visible: window.pageIndex === 16
                    controller: backend.field
                    inventory: backend.inventory
                    lookup: backend.lookup
                    session: backend.session
                    onHrRequested: window.navigate(11)
                    onDocumentRequested: id => requests.openSalesDocument(id)
                    onWizardExitRequested: window.goBack()
                }
                ProductDetailsPage {
                    id: productDetailsPage
                    anchors.fill: parent
                    visible: window.pageIndex === 17
                    fx: backend.fx
                    photos: backend.photos
                    controller: backend.productDetails
                    session: backend.session
                    lookup: backend.lookup
                    opener: backend.opener
                    onBackRequested: window.returnTo(1)
                    onActionRequested: (command, product) => window.productAction(command, product)
                }
                DocumentsPage {
                    id: documentsPage
                    anchors.fill: parent
                    visible: window.pageIndex === 18
                    controller: backend.documents
                    lookup: backend.lookup
                    inventory: backend.inventory
                    session: backend.session
                    onLegacyTaskRequested: kind => requests.beginDocumentTask(kind)
                    onSalesRequested: id => requests.openSalesDocument(id)
                    onWizardExitRequested: window.goBack()
                }
                WorkspaceHub {
                    id: workspaceHub
                    objectName: "workspaceHub"
                    anchors.fill: parent
                    visible: window.pageIndex === 19
                    catalog: navigationCatalog
                    onDestinationRequested: entry => window.openDestination(entry)
                }
                FinancePage {
                    id: financePage
                    anchors.fill: parent
                    visible: window.pageIndex === 20
                    controller: backend.finance
                    lookup: backend.lookup
                    session: backend.session
                }
                ProductSettingsPage {
                    id: definitionsPage
                    anchors.fill: parent
                    visible: window.pageIndex === 21
                    controller: backend.references
                    lookup: backend.lookup
                    session: backend.session
                }
                TreasuryPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 22
                    controller: backend.treasury
                    lookup: backend.lookup
                    session: backend.session
                    onPartyRequested: id => requests.openFinanceAccount(id)
                    onPurchaseRequested: id => requests.openPurchase(id)
                }
                CatalogsPage {
                    id: catalogsPage
                    anchors.fill: parent
                    visible: window.pageIndex === 23
                    controller: backend.catalogs
                    lookup: backend.lookup
                    session: backend.session
                    fx: backend.fx
                    onXlsxRequested: window.navigate(26)
                    onPricesRequested: catalog => requests.openPriceSheet(catalog)
                }
                SupplierSheetPage {
                    id: catalogPriceSheet
                    anchors.fill: parent
                    visible: window.pageIndex === 24
                    fx: backend.fx
                    inventory: backend.inventory
                    controller: backend.catalogs
                    lookup: backend.lookup
                    session: backend.session
                }
                SupplierSheetPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 25
                    inventory: backend.inventory
                    stockMode: true
                    controller: backend.catalogs
                    lookup: backend.lookup
                    session: backend.session
                }
                SupplierImportPage {
                    anchors.fill: parent
                    visible: window.pageIndex === 26
                    controller: backend.catalogs
                    session: backend.session
                    onPricesRequested: window.navigate(24)
                }
            }

            Loader {
                id: mobileBar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: window.narrow
                active: window.workspaceBuilt

                sourceComponent: MobileNavigationBar {
                    objectName: "mobileNavigation"
                    catalog: navigationCatalog
                    pageIndex: window.pageIndex
                    currentArea: window.currentArea
                    // The drawer is the navigation's; while it is open its tab is the selected one.
                    menuOpen: navigationDrawer.opened
                    onHomeRequested: window.navigate(0)
                    onAreaRequested: area => window.navigateArea(area)
                    onMenuRequested: window.openNavigationDrawer()
                }
            }
        }
    }
}
