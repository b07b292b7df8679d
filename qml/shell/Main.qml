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
    // The signed-in workspace (Workspace.qml): built at each sign-in, with the
    // types of its pages, navigation and dialogs, and kept for the session;
    // null before the first one and after a session's end.
    readonly property var workspaceParts: workspaceLoader.item
    readonly property var activePage: workspaceParts && pageIndex >= 0
                                      && pageIndex < workspaceParts.pages.children.length
                                      ? workspaceParts.pages.children[pageIndex] : undefined
    readonly property var activeHeader: findHeader(activePage)
    readonly property string currentScreenTitle: activeHeader && activeHeader.title
                                                 ? activeHeader.title : "Yarnelit çalışma alanı"
    readonly property bool inventoryScreen: pageIndex === 0 || pageIndex === 1 || pageIndex === 3
    // The inventory's reference data could not be read: the other pages that
    // wait on them read them again from the top bar as well.
    readonly property bool referenceWait: backend.inventory.ready !== true && backend.inventory.referenceError !== ""
                                          && [2, 5, 9, 10].indexOf(pageIndex) >= 0
    readonly property bool refreshAvailable: inventoryScreen || referenceWait
                                             || (!!activePage && activePage.canRefresh === true)
    readonly property int commerceSection: workspaceParts ? workspaceParts.commercePage.sectionIndex : 0
    readonly property string currentArea: navigationCatalog.groupForPage(pageIndex, commerceSection,
                                                                        workspaceParts ? workspaceParts.workspaceHub.area
                                                                                       : "stock")
    readonly property var currentDestination: navigationCatalog.destinationFor(pageIndex, commerceSection)
    // The page slots that show the inventory notification, by its context.
    readonly property var noticePages: workspaceParts ? workspaceParts.noticePages : ({})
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

    // The workspace (navigation, top bar, banners, the page slots, bottom bar
    // and their dialogs) is loaded when it is first shown, at a sign-in: the
    // sign-in window neither waits for it nor loads its types. The pages
    // build their bodies when each is first shown. It belongs to one session:
    // at the session's end it is dropped, so that the next sign-in finds
    // every page, form, field and dialog as a fresh workspace has them.
    property bool workspaceBuilt: false
    // The groups open in the sidebar and in the drawer: kept from the
    // window's start to its end, across sessions, although the workspace
    // that lists them is built anew at each sign-in.
    property var sidebarGroups: []
    property var drawerGroups: []
    // The session of the loaded workspace has ended; it goes once the
    // sign-out has run its course.
    property bool _workspaceEnded: false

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
        if (inventoryScreen || referenceWait) {
            backend.inventory.reloadAll()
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
        buildWorkspace()
        workspaceParts.showScreenSearch()
    }

    // Closes the popups of the sidebar and of the drawer's navigation.
    function closeNavigationPopups() {
        if (workspaceParts)
            workspaceParts.closeNavigationPopups()
    }

    function buildWorkspace() {
        if (_workspaceEnded)
            dropWorkspace()
        if (workspaceBuilt)
            return
        workspaceBuilt = true
        workspaceLoader.setSource(Qt.resolvedUrl("Workspace.qml"), {
                                      window: window,
                                      backend: backend,
                                      navigationCatalog: navigationCatalog,
                                      routes: routes,
                                      requests: requests
                                  })
    }

    // Opens the navigation drawer; only the narrow window has one.
    function openNavigationDrawer() {
        if (narrow && workspaceParts)
            workspaceParts.openNavigationDrawer()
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
            confirmLogout()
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
        confirmLogout()
    }

    // After a page change, and at sign-in, the keyboard starts at the shown
    // page: the next Tab goes to its first control, not through the
    // navigation and the top bar again. Focus that the page, a dialog or a
    // menu has taken meanwhile stays where it is.
    function focusActivePage() {
        const page = activePage
        if (!page || !page.visible || !backend.session.authenticated)
            return
        const overlay = window._overlayLayer
        for (let item = window.activeFocusItem; item; item = item.parent) {
            if (item === page || item === overlay)
                return
        }
        page.forceActiveFocus()
    }
    onPageIndexChanged: {
        Qt.callLater(focusActivePage)
        _collectAfterFrame = true
    }

    // A page change makes garbage (rows, delegates, bindings). The engine
    // sweeps it in one full pass once enough has piled up, and when that
    // pass falls inside the next page change, that change misses its frame.
    // The garbage is swept right after the new page's first frame is shown
    // instead, while the person is looking at the page.
    property bool _collectAfterFrame: false
    Connections {
        target: window
        enabled: window._collectAfterFrame
        function onFrameSwapped() {
            window._collectAfterFrame = false
            Qt.callLater(window._collectGarbage)
        }
    }
    function _collectGarbage() { gc() }

    // Every end of a session, whatever ended it: the next session, maybe of
    // another user, starts on the start page with no trace of this one's
    // navigation and product forms. The pages and controllers reset the rest
    // themselves.
    function resetAfterSignOut() {
        pageIndex = 0
        if (workspaceParts)
            workspaceParts.resetAfterSignOut()
        routes.reset()
        // Nothing a person typed, scanned or chose in this session may meet
        // the next one: not a search, a code, a picker, a filter or a form,
        // whether its page was ever shown or not. The workspace goes whole,
        // after the handlers of this sign-out (a button of the workspace may
        // have started it) have returned.
        if (workspaceBuilt) {
            _workspaceEnded = true
            Qt.callLater(dropWorkspace)
        }
    }

    // Drops the workspace of an ended session; the next sign-in builds anew.
    function dropWorkspace() {
        if (!_workspaceEnded)
            return
        _workspaceEnded = false
        workspaceBuilt = false
        workspaceLoader.source = ""
    }

    // Asks before a logout or a close would drop unconfirmed writes; its Ok
    // signs out (and quits when the window's close asked).
    function confirmLogout() {
        buildWorkspace()
        workspaceParts.confirmLogout()
    }

    // The maker's mark under a narrow workspace.
    footer: Rectangle {
        objectName: "windowFooter"
        visible: backend.session.authenticated && window.narrow
        implicitHeight: visible ? 28 : 0
        color: Theme.panel

        LazySection {
            anchors.centerIn: parent
            shown: parent.visible
            sourceComponent: ZuvBrand {
                compact: true
            }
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
        commercePage: window.workspaceParts ? window.workspaceParts.commercePage : null
        workspaceHub: window.workspaceParts ? window.workspaceParts.workspaceHub : null
        productDetailsPage: window.workspaceParts ? window.workspaceParts.productDetailsPage : null
        catalogsPage: window.workspaceParts ? window.workspaceParts.catalogsPage : null
    }

    // Going back to the previous route (the screen search's shortcut joins
    // it with the search itself).
    Shortcut {
        sequence: routes.backSequence
        enabled: routes.backShortcutEnabled
        onActivated: window.goBack()
    }

    Shortcut {
        objectName: "screenSearchShortcut"
        sequence: "Ctrl+K"
        enabled: routes.searchShortcutEnabled
        onActivated: window.showScreenSearch()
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
        stockPage: window.workspaceParts ? window.workspaceParts.stockPage : null
        editPage: window.workspaceParts ? window.workspaceParts.editPage : null
        labelsPage: window.workspaceParts ? window.workspaceParts.labelsPage : null
        commercePage: window.workspaceParts ? window.workspaceParts.commercePage : null
        salesPage: window.workspaceParts ? window.workspaceParts.salesPage : null
        financePage: window.workspaceParts ? window.workspaceParts.financePage : null
        catalogPriceSheet: window.workspaceParts ? window.workspaceParts.catalogPriceSheet : null
        backend: backend
    }

    Connections {
        target: backend.session
        function onSignedOut() {
            window.resetAfterSignOut()
        }
    }

    // The sign-in page, from its own file: start-up loads its types while
    // this window's own objects are being created, and the page is created
    // here, in the same turn, before the window's first frame.
    Loader {
        id: loginPage
        objectName: "signInPage"
        anchors.fill: parent
        visible: !backend.session.authenticated
        Component.onCompleted: setSource(Qt.resolvedUrl("LoginPage.qml"), {
            "session": backend.session,
            "settings": backend.settings,
            "discovery": backend.discovery,
            "scanner": backend.scanner
        })
    }

    // The signed-in workspace: loaded by buildWorkspace, from its own file so
    // that none of its types load before the first sign-in.
    Loader {
        id: workspaceLoader
        objectName: "workspace"
        anchors.fill: parent
        visible: backend.session.authenticated
        onVisibleChanged: {
            if (!visible)
                return
            window.buildWorkspace()
            Qt.callLater(window.focusActivePage)
        }
        Component.onCompleted: {
            if (visible)
                window.buildWorkspace()
        }
    }
}
