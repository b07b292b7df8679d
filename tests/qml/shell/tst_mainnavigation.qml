import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The main window's navigation, signed in through a fake server: the
// sidebar and what it opens, its compact form kept across a restart, the
// drawer of a narrow window, and the screen search on Ctrl+K.
TestCase {
    id: testCase
    name: "MainNavigation"
    when: windowShown

    QmlTestBackend { id: server }

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var app: null

    function polishPending(item) {
        if (isPolishScheduled(item))
            return true
        for (let i = 0; i < item.children.length; ++i) {
            if (polishPending(item.children[i]))
                return true
        }
        return false
    }
    function settle() {
        wait(0)
        tryVerify(() => !polishPending(window.contentItem) && !polishPending(window.contentItem.parent))
    }
    function item(name) {
        const found = findChild(window, name)
        verify(found !== null, name)
        return found
    }

    function openWindow() {
        window = mainComponent.createObject(null)
        verify(window !== null)
        app = findChild(window, "appController")
        verify(app !== null)
    }
    function closeWindow() {
        if (window) {
            window.destroy()
            window = null
            app = null
            wait(0)
        }
    }
    function signIn(role) {
        server.route("POST", "/api/v1/auth/login", { access_token: "tok-main", expires_in: 900 })
        server.route("GET", "/api/v1/auth/me", { username: "ayse", role: role || "MASTER", id: "u-1" })
        app.session.login(server.serverAddress, "ayse", "parola")
        tryCompare(app.session, "authenticated", true)
        window.requestActivate()
        tryCompare(window, "active", true)
        settle()
    }

    function init() {
        openWindow()
        app.settings.sidebarCompact = false
        app.settings.favoriteScreens = ["products", "sales", "finance", "hr"]
        signIn("MASTER")
    }
    function cleanup() {
        closeWindow()
    }

    function test_members() {
        const sidebar = item("workspaceSidebar")
        compare(sidebar.visible, true)
        compare(sidebar.mobile, false)
        compare(sidebar.width, 216)
        compare(sidebar.height, window.contentItem.height)
        const drawer = item("workspaceMenu")
        compare(drawer.dragMargin, 0)
        compare(drawer.modal, true)
        compare(drawer.edge, Qt.LeftEdge)
        compare(drawer.opened, false)
        const mobile = item("mobileSidebar")
        compare(mobile.mobile, true)
        const shortcut = item("screenSearchShortcut")
        compare(shortcut.sequence, "Ctrl+K")
        compare(shortcut.enabled, true)
        compare(item("navigationSearchDialog").opened, false)
    }

    // Ctrl+K, "pos", Enter: the treasury page.
    function test_searchByKeyboard() {
        const search = item("navigationSearchDialog")
        keyClick(Qt.Key_K, Qt.ControlModifier)
        tryCompare(search, "opened", true)
        tryCompare(findChild(search.contentItem, "navigationSearchQuery"), "activeFocus", true)
        keyClick("p")
        keyClick("o")
        keyClick("s")
        compare(findChild(search.contentItem, "navigationSearchStatus").text, "3 ekran bulundu")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Return)
        compare(window.pageIndex, 22)
        tryCompare(search, "visible", false)
        compare(window.currentDestination.key, "treasury")
        // The recent screens come after the favourites at the next opening.
        keyClick(Qt.Key_K, Qt.ControlModifier)
        tryCompare(search, "opened", true)
        compare(search.recentKeys, ["treasury"])
        compare(search.results[4].key, "treasury")
        keyClick(Qt.Key_Escape)
        tryCompare(search, "visible", false)
    }

    function test_searchShortcutWaitsForPopups() {
        const search = item("navigationSearchDialog")
        const sidebar = item("workspaceSidebar")
        sidebar.openAccountMenu()
        tryCompare(sidebar.accountMenu, "opened", true)
        compare(window.modalOpen, true)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        compare(search.visible, false)
        sidebar.closePopups()
        tryCompare(window, "modalOpen", false)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        tryCompare(search, "opened", true)
        search.close()
        tryCompare(search, "visible", false)
        app.session.logout()
        compare(item("screenSearchShortcut").enabled, false)
    }

    // The search closes both instances' popups and the drawer first.
    function test_showScreenSearchClosesPopups() {
        const sidebar = item("workspaceSidebar")
        const mobile = item("mobileSidebar")
        const drawer = item("workspaceMenu")
        const search = item("navigationSearchDialog")
        sidebar.openAccountMenu()
        tryCompare(sidebar.accountMenu, "opened", true)
        window.showScreenSearch()
        tryCompare(search, "opened", true)
        compare(sidebar.accountMenu.visible, false)
        search.close()
        tryCompare(search, "visible", false)

        window.width = 600
        tryCompare(window, "narrow", true)
        window.openNavigationDrawer()
        tryCompare(drawer, "opened", true)
        mobile.openAccountMenu()
        tryCompare(mobile.accountMenu, "opened", true)
        window.showScreenSearch()
        tryCompare(search, "opened", true)
        compare(mobile.accountMenu.visible, false)
        tryCompare(drawer, "visible", false)
        search.close()
        tryCompare(search, "visible", false)
        window.width = 1280
        tryCompare(window, "narrow", false)
        settle()

        mouseClick(findChild(sidebar, "navigationSearch"), 40, 20)
        tryCompare(search, "opened", true)
        search.close()
        tryCompare(search, "visible", false)
    }

    function test_sidebarOpensScreens() {
        const sidebar = item("workspaceSidebar")
        mouseClick(findChild(sidebar, "navigationArea_finance"), 40, 20)
        compare(window.pageIndex, 20)
        settle()
        verify(findChild(sidebar, "navigationTask_finance").selected)
        mouseClick(findChild(sidebar, "navigationTask_treasury"), 40, 20)
        compare(window.pageIndex, 22)
        mouseClick(findChild(sidebar, "navigationFavorite_sales"), 40, 20)
        compare(window.pageIndex, 12)
        mouseClick(findChild(sidebar, "navigationHome"), 40, 20)
        compare(window.pageIndex, 0)
        sidebar.openAccountMenu()
        tryCompare(sidebar.accountMenu, "opened", true)
        settle()
        Clicks.at(this, sidebar.accountMenu.itemAt(1))
        compare(window.pageIndex, 14)
        compare(item("navigationHistory").canGoBack, true)
    }

    function test_logoutFromTheAccountMenu() {
        const sidebar = item("workspaceSidebar")
        mouseClick(findChild(sidebar, "navigationAccount"), 40, 20)
        tryCompare(sidebar.accountMenu, "opened", true)
        settle()
        Clicks.at(this, sidebar.accountMenu.itemAt(4))
        compare(app.session.authenticated, false)
    }

    // The compact form is the stored setting: it survives a restart.
    function test_compactSurvivesARestart() {
        let sidebar = item("workspaceSidebar")
        Clicks.at(this, findChild(sidebar, "sidebarToggle"))
        compare(app.settings.sidebarCompact, true)
        compare(sidebar.compact, true)
        settle()
        compare(sidebar.width, 64)

        closeWindow()
        openWindow()
        compare(app.settings.sidebarCompact, true)
        signIn("MASTER")
        sidebar = item("workspaceSidebar")
        compare(sidebar.compact, true)
        compare(sidebar.width, 64)
        const toggle = findChild(sidebar, "sidebarToggle")
        compare(toggle.text, "›")
        Clicks.at(this, toggle)
        compare(app.settings.sidebarCompact, false)
        settle()
        compare(sidebar.width, 216)
    }

    // Every group popup of the compact sidebar stays 8 pixels inside.
    function test_groupPopupInsideTheWindow() {
        window.height = 480
        app.settings.sidebarCompact = true
        settle()
        const sidebar = item("workspaceSidebar")
        const list = findChild(sidebar, "desktopNavigation")
        let checked = 0
        for (const group of item("navigationCatalog").visibleGroups) {
            const row = findChild(sidebar, "navigationArea_" + group.key)
            const top = row.mapToItem(list, 0, 0).y
            if (top < 0 || top + row.height > list.height)
                continue
            mouseClick(row, 20, 20)
            tryCompare(sidebar.groupMenu, "opened", true)
            settle()
            verify(sidebar.groupMenu.y >= 8, group.key)
            verify(sidebar.groupMenu.y + sidebar.groupMenu.height <= window.height - 8, group.key)
            compare(sidebar.groupMenu.x, 68)
            sidebar.closePopups()
            tryCompare(sidebar.groupMenu, "visible", false)
            ++checked
        }
        verify(checked >= 3)
    }

    function test_narrowWindowHidesTheSidebar_data() {
        return [
            { tag: "899", width: 899, sidebar: false },
            { tag: "900", width: 900, sidebar: true },
        ]
    }
    function test_narrowWindowHidesTheSidebar(data) {
        window.width = data.width
        tryCompare(window.contentItem, "width", data.width)
        compare(item("workspaceSidebar").visible, data.sidebar)
        window.openNavigationDrawer()
        compare(item("workspaceMenu").visible, !data.sidebar, "the drawer belongs to the narrow window")
        item("workspaceMenu").close()
        tryCompare(item("workspaceMenu"), "visible", false)
    }

    function test_drawer() {
        window.width = 600
        tryCompare(window, "narrow", true)
        const drawer = item("workspaceMenu")
        const mobile = item("mobileSidebar")
        const openDrawer = function () {
            window.openNavigationDrawer()
            tryCompare(drawer, "opened", true)
            settle()
        }
        openDrawer()
        compare(drawer.width, 320)
        compare(drawer.height, window.height)
        compare(window.modalOpen, true)

        mouseClick(findChild(mobile, "mobileArea_finance"), 40, 20)
        compare(window.pageIndex, 20)
        tryCompare(drawer, "visible", false)

        openDrawer()
        verify(findChild(mobile, "mobileTask_finance").selected, "the current screen is marked")
        mouseClick(findChild(mobile, "mobileHome"), 40, 20)
        compare(window.pageIndex, 0)
        tryCompare(drawer, "visible", false)

        openDrawer()
        Clicks.at(this, findChild(mobile, "mobileNavigationClose"))
        tryCompare(drawer, "visible", false)

        // Closing the drawer closes its menus.
        openDrawer()
        mouseClick(findChild(mobile, "mobileAccount"), 40, 20)
        tryCompare(mobile.accountMenu, "opened", true)
        compare(mobile.accountMenu.x, 20)
        drawer.close()
        tryCompare(drawer, "visible", false)
        compare(mobile.accountMenu.visible, false)

        openDrawer()
        mouseClick(findChild(mobile, "mobileScreenSearch"), 40, 20)
        tryCompare(item("navigationSearchDialog"), "opened", true)
        tryCompare(drawer, "visible", false)
        item("navigationSearchDialog").close()
        tryCompare(item("navigationSearchDialog"), "visible", false)

        openDrawer()
        mouseClick(findChild(mobile, "mobileAccount"), 40, 20)
        tryCompare(mobile.accountMenu, "opened", true)
        settle()
        Clicks.at(this, mobile.accountMenu.itemAt(4))
        compare(drawer.opened, false)
        compare(app.session.authenticated, false)
        // The ended session's workspace goes with its drawer; nothing of it
        // stays over the sign-in page.
        tryCompare(window, "workspaceParts", null)
        tryCompare(window, "modalOpen", false)
    }

    // The drawer's copy follows the groups opened in the wide window, but
    // lists their screens only once the drawer has first opened.
    function test_drawerListsScreensOnceOpened() {
        const sidebar = item("workspaceSidebar")
        const mobile = item("mobileSidebar")
        mouseClick(findChild(sidebar, "navigationArea_finance"), 40, 20)
        compare(window.pageIndex, 20)
        settle()
        verify(findChild(sidebar, "navigationTask_finance") !== null)
        verify(mobile.expandedGroups.indexOf("finance") >= 0, "the drawer follows the open group")
        compare(findChild(mobile, "mobileTask_finance"), null, "nothing listed in a drawer never opened")

        window.width = 600
        tryCompare(window, "narrow", true)
        window.openNavigationDrawer()
        tryCompare(item("workspaceMenu"), "opened", true)
        settle()
        const row = findChild(mobile, "mobileTask_finance")
        verify(row !== null)
        verify(row.selected)
        item("workspaceMenu").close()
        tryCompare(item("workspaceMenu"), "visible", false)
        verify(findChild(mobile, "mobileTask_finance") !== null, "kept once listed")
    }

    function test_drawerWidthInTheSmallestWindow() {
        window.width = 360
        tryCompare(window, "narrow", true)
        compare(item("workspaceMenu").width, 320)
    }

    // The current task row is revealed in the sidebar and in the drawer.
    function test_currentRowRevealed() {
        window.height = 520
        settle()
        const sidebar = item("workspaceSidebar")
        window.navigate(7)
        settle()
        const list = findChild(sidebar, "desktopNavigation")
        const row = findChild(sidebar, "navigationTask_users")
        verify(row.selected)
        let top = row.mapToItem(list, 0, 0).y
        verify(top >= 0 && top + row.height <= list.height, "in view at " + top)
        compare(top + row.height, list.height - 6)

        window.width = 600
        tryCompare(window, "narrow", true)
        window.openNavigationDrawer()
        tryCompare(item("workspaceMenu"), "opened", true)
        settle()
        const mobile = item("mobileSidebar")
        const mobileList = findChild(mobile, "mobileNavigationScroll")
        const mobileRow = findChild(mobile, "mobileTask_users")
        verify(mobileRow.selected)
        top = mobileRow.mapToItem(mobileList, 0, 0).y
        verify(top >= 0 && top + mobileRow.height <= mobileList.height, "in view at " + top)
        item("workspaceMenu").close()
        tryCompare(item("workspaceMenu"), "visible", false)
    }

    // A read-only user's sidebar shows only what that user may open.
    function test_readOnlyUser() {
        app.session.logout()
        signIn("USER")
        const sidebar = item("workspaceSidebar")
        const shown = ["stock", "settings"]
        for (const key of ["stock", "sales", "purchasing", "finance", "people", "reports", "settings"]) {
            const row = findChild(sidebar, "navigationArea_" + key)
            compare(row !== null && row.visible, shown.indexOf(key) >= 0, key)
        }
        compare(findChild(sidebar, "navigationFavorite_sales"), null)
        verify(findChild(sidebar, "navigationFavorite_products").visible)
    }
}
