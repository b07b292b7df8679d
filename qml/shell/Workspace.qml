import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The signed-in workspace of the main window: the navigation (sidebar, or
// the narrow window's drawer and bottom bar), the top bar with its banners,
// the 27 page slots and the workspace's dialogs. The window loads this file
// at a sign-in, so that the sign-in window loads none of these types, and
// drops it when the session ends; it hands in itself, the application
// object, the navigation catalog and its route and page-request helpers. The
// functions below are what the window asks of its workspace.
Item {
    id: parts

    required property var window
    required property AppController backend
    required property NavigationCatalog navigationCatalog
    required property NavigationRoutes routes
    required property PageRequests requests

    // The page area: exactly the 27 pages in slot order.
    readonly property Item pages: workspacePages
    // The page slots that show the inventory notification, by its context.
    readonly property var noticePages: workspaceHead.item ? workspaceHead.item.noticePages : ({})
    // The pages whose state the window's routes and page requests carry.
    readonly property Item commercePage: commercePage
    readonly property Item workspaceHub: workspaceHub
    readonly property Item productDetailsPage: productDetailsPage
    readonly property Item catalogsPage: catalogsPage
    readonly property Item stockPage: stockPage
    readonly property Item editPage: editPage
    readonly property Item labelsPage: labelsPage
    readonly property Item salesPage: salesPage
    readonly property Item financePage: financePage
    readonly property Item catalogPriceSheet: catalogPriceSheet

    // The dialogs are ready before their first use, as before.
    Component.onCompleted: {
        navigationDrawer.ensure()
        screenSearch.ensure()
        logoutConfirm.ensure()
    }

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

    function openNavigationDrawer() {
        navigationDrawer.open()
    }

    function confirmLogout() {
        logoutConfirm.open()
    }

    // Moves the focus from the focused item of a page to the next (or the
    // previous) control.
    function tabOn(event, forward) {
        const focused = window.activeFocusItem
        const next = focused ? focused.nextItemInFocusChain(forward) : null
        if (!next || next === focused) {
            event.accepted = false
            return
        }
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // The workspace's part of the reset at every end of a session.
    function resetAfterSignOut() {
        workspaceHub.area = "stock"
        navigationDrawer.close()
        screenSearch.close()
        closeNavigationPopups()
        productsPage.clearSearch()
        stockPage.resetForm()
        editPage.loadProduct({})
        historyPage.filterName = ""
        // A confirmation asked in the ended session must not act in the next.
        logoutConfirm.close()
    }

    RowLayout {
        id: workspace
        objectName: "workspaceLayout"
        anchors.fill: parent
        spacing: 0

        Loader {
            id: sidebar
            visible: !window.narrow
            Layout.preferredWidth: backend.settings.sidebarCompact ? 64 : 216
            Layout.fillHeight: true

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
                // The open groups belong to the window, not to a session: a
                // new workspace starts with them, and each change goes back.
                expandedGroups: window.sidebarGroups
                onExpandedGroupsChanged: {
                    // Written back only when it differs: the binding above
                    // reads it again, and the same list is no change.
                    if (JSON.stringify(window.sidebarGroups) !== JSON.stringify(expandedGroups))
                        window.sidebarGroups = expandedGroups
                }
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
                        refreshEnabled: window.inventoryScreen || window.referenceWait ? !backend.inventory.busy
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

                    // A request another page made for a record that the page
                    // it needs cannot take while a write of another record
                    // is held there.
                    FeedbackBanner {
                        objectName: "heldRequestNotice"
                        width: parent.width
                        text: requests.refusal
                        title: "Bekleyen işlem"
                        severity: "warning"
                        dismissible: true
                        onDismissed: requests.refusal = ""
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
                // A page's body is made a little in each frame the first
                // time the page shows, so the window keeps answering while a
                // large page is built (see PageBody).
                readonly property bool buildsPagesInFrames: true
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: workspaceHead.bottom
                anchors.bottom: mobileBar.visible ? mobileBar.top : parent.bottom
                anchors.margins: window.narrow ? 6 : 8

                // A Tab that no control took (the focus rests on a page
                // itself after a page change) goes on from where the focus
                // is, not from the top of the window.
                Keys.onTabPressed: (event) => parts.tabOn(event, true)
                Keys.onBacktabPressed: (event) => parts.tabOn(event, false)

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
                    stockHeld: backend.inventory.movementPending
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
                expandedGroups: window.drawerGroups
                onExpandedGroupsChanged: {
                    // Written back only when it differs: the binding above
                    // reads it again, and the same list is no change.
                    if (JSON.stringify(window.drawerGroups) !== JSON.stringify(expandedGroups))
                        window.drawerGroups = expandedGroups
                }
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
}
