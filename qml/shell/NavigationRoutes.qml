import QtQml

// The main window's route functions: every change of page goes through them
// and ends in restoreRoute, so the history knows where the user came from.
// The window hands in itself and the four pages whose navigation state a
// route carries; the functions never show a page the session may not open.
//
// What is read and written:
// - window: `pageIndex` (set only here, apart from the sign-out reset),
//   `currentScreenTitle`, `currentDestination`, `modalOpen`;
// - commercePage: `sectionIndex`;
// - workspaceHub: `area`;
// - productDetailsPage, catalogsPage: `navigationState()`,
//   `restoreNavigation(state)`.
QtObject {
    id: routes

    required property NavigationHistory history
    required property NavigationCatalog catalog
    property var session: null
    property var window: null
    property var commercePage: null
    property var workspaceHub: null
    property var productDetailsPage: null
    property var catalogsPage: null

    property bool _restoring: false
    property var _recent: []

    // True only while restoreRoute applies a route.
    readonly property bool restoringRoute: _restoring
    // The destinations last shown, newest first, each once, at most six.
    readonly property var recentDestinations: _recent

    readonly property bool _signedIn: session !== null && session !== undefined && session.authenticated === true
    readonly property bool _modalOpen: window !== null && window !== undefined && window.modalOpen === true
    // The screen search and the back key work in the workspace only, and
    // never while a popup or dialog is showing.
    readonly property bool searchShortcutEnabled: _signedIn && !_modalOpen
    readonly property bool backShortcutEnabled: _signedIn && history.canGoBack && !_modalOpen
    readonly property string backSequence: Qt.platform.os === "osx" ? "Ctrl+[" : "Alt+Left"

    readonly property var shownDestination: window ? window.currentDestination : null
    onShownDestinationChanged: {
        if (!_restoring)
            _noteShown()
    }

    function _page() {
        return window ? window.pageIndex : 0
    }

    function _commerceTab() {
        return commercePage ? commercePage.sectionIndex : 0
    }

    function _noteShown() {
        const shown = shownDestination
        if (_signedIn && shown)
            _recent = history.withRecent(_recent, shown.key)
    }

    // Whether the session may see page slot `page` (commerce section `tab`
    // on page 8): the start page and the hub always, every other page as its
    // destination in the catalog allows; nothing before sign-in.
    function canShow(page, tab) {
        if (!_signedIn)
            return false
        if (page === 0 || page === 19)
            return true
        const shown = catalog.destinationFor(page, tab === undefined ? 0 : tab)
        return shown !== null && catalog.allowed(shown)
    }

    // The route of what is shown now.
    function currentRoute() {
        const page = _page()
        const context = {}
        if (page === 8 && commercePage)
            context.commerceTab = commercePage.sectionIndex
        else if (page === 17 && productDetailsPage)
            context.product = productDetailsPage.navigationState()
        else if (page === 23 && catalogsPage)
            context.catalogs = catalogsPage.navigationState()
        else if (page === 19 && workspaceHub)
            context.area = workspaceHub.area
        const title = window ? window.currentScreenTitle : ""
        return { page: page, title: title === undefined || title === null ? "" : String(title), context: context }
    }

    // Shows `route`. The hub's area is set before the hub shows, the commerce
    // section after the page, and the product card and the catalog page get
    // their state back once the page is shown. Records nothing.
    function restoreRoute(route) {
        if (!window || !route || typeof route.page !== "number")
            return
        const context = route.context ? route.context : {}
        const tab = context.commerceTab !== undefined ? context.commerceTab : _commerceTab()
        if (!canShow(route.page, route.page === 8 ? tab : 0))
            return
        _restoring = true
        try {
            if (route.page === 19 && workspaceHub && context.area)
                workspaceHub.area = context.area
            window.pageIndex = route.page
            if (route.page === 8 && commercePage && context.commerceTab !== undefined)
                commercePage.sectionIndex = context.commerceTab
        } finally {
            _restoring = false
        }
        _noteShown()
        if (route.page === 17 && productDetailsPage && context.product)
            productDetailsPage.restoreNavigation(context.product)
        if (route.page === 23 && catalogsPage && context.catalogs)
            catalogsPage.restoreNavigation(context.catalogs)
    }

    // Opens page slot `index` fresh and records the route left. The page
    // already shown, and a page the session may not see, change nothing.
    function navigate(index) {
        if (index === _page() || !canShow(index, _commerceTab()))
            return
        history.push(currentRoute())
        restoreRoute(history.freshRoute(index))
    }

    // Back to the newest recorded route, or to page `fallback` (0 when not
    // given) when there is none. There is no way forward again.
    function goBack(fallback) {
        const previous = history.takePrevious()
        restoreRoute(previous !== null ? previous : history.freshRoute(fallback === undefined ? 0 : fallback))
    }

    // Back to the newest recorded route of `page`, dropping what was recorded
    // after it, or to that page fresh.
    function returnTo(page) {
        const found = history.takePage(page)
        restoreRoute(found !== null ? found : history.freshRoute(page))
    }

    // Opens a destination of the catalog when the session may. The commerce
    // sections share one page: on that page only the section changes (the
    // commerce page reports the section left); from elsewhere the page opens
    // on the destination's section.
    function openDestination(entry) {
        if (!catalog.allowed(entry))
            return
        if (entry.page === 8) {
            if (_page() === 8) {
                if (commercePage)
                    commercePage.sectionIndex = entry.tab
                return
            }
            history.push(currentRoute())
            restoreRoute({ page: 8, title: entry.title, context: { commerceTab: entry.tab } })
            return
        }
        navigate(entry.page)
    }

    // Opens the landing destination of a work area.
    function navigateArea(area) {
        const landing = catalog.landingFor(area)
        if (landing !== null)
            openDestination(landing)
    }

    // The commerce page left section `number` (list title `label`): one step
    // back, but only for a change the user sees on the commerce page.
    function sectionLeft(number, label) {
        if (_signedIn && _page() === 8 && !_restoring)
            history.push({ page: 8, title: label, context: { commerceTab: number } })
    }

    // Sign-out: no way back and no recent screens for the next session.
    function reset() {
        history.clear()
        _recent = []
    }
}
