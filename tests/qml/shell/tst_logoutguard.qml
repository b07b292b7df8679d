import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// Logging out and closing the window while a controller holds a write whose
// outcome is unknown, signed in through a fake server with pending writes
// flipped through a test seam; and the reset of the workspace at every end of
// a session.
TestCase {
    id: testCase
    name: "LogoutGuard"
    when: windowShown

    QmlTestBackend { id: server }
    PendingWrites { id: pendingWrites }

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var app: null

    readonly property string unresolvedSentence:
        "Sonucu belirsiz işlemi yeniden girmeden önce belge ve hesap/hareket geçmişini kontrol edin."

    function item(name) {
        const found = findChild(window, name)
        verify(found !== null, name)
        return found
    }
    function page(slot) {
        return findChild(window.contentItem, "workspacePages").children[slot]
    }
    function settle() {
        wait(0)
        waitForItemPolished(window.contentItem)
    }

    function signIn(role) {
        server.route("POST", "/api/v1/auth/login", { access_token: "tok-guard", expires_in: 900 })
        server.route("GET", "/api/v1/auth/me", { username: "ayse", role: role || "MASTER", id: "u-1" })
        app.session.login(server.serverAddress, "ayse", "parola")
        tryCompare(app.session, "authenticated", true)
        // The loads that a sign-in starts have answered.
        tryVerify(() => !app.inventory.busy && !app.fx.ratesBusy)
        window.requestActivate()
        tryCompare(window, "active", true)
        settle()
    }

    // The workspace's state as the window's own sign-out reset leaves it:
    // read right after it, while the ended session's workspace still exists.
    property var atSignOut: null
    Connections {
        target: testCase.app ? testCase.app.session : null
        function onSignedOut() {
            if (!testCase.window.workspaceParts)
                return
            testCase.atSignOut = {
                area: testCase.item("workspaceHub").area,
                menus: [testCase.item("workspaceMenu").opened, testCase.item("navigationSearchDialog").opened,
                        testCase.item("workspaceSidebar").accountMenu.opened,
                        testCase.item("workspaceSidebar").groupMenu.opened,
                        testCase.item("mobileSidebar").accountMenu.opened],
                productSearch: testCase.page(1).searchText,
                showInactive: testCase.page(1).showInactive,
                step: testCase.page(2).step,
                manualChosen: testCase.page(2).manualChosen,
                selectedProduct: JSON.stringify(testCase.page(2).selectedProduct),
                original: JSON.stringify(testCase.page(5).original),
                nameText: testCase.page(5).nameText,
                dirty: testCase.page(5).dirty,
                filterName: testCase.page(3).filterName
            }
        }
    }

    function init() {
        atSignOut = null
        window = mainComponent.createObject(null)
        verify(window !== null)
        app = findChild(window, "appController")
        app.settings.sidebarCompact = false
        signIn("MASTER")
    }
    function cleanup() {
        for (const name of pendingWrites.names)
            pendingWrites.set(app, name, false)
        window.destroy()
        window = null
        app = null
        wait(0)
    }

    // "Oturumu kapat" in the sidebar's account menu.
    function logOutFromTheSidebar() {
        const sidebar = item("workspaceSidebar")
        mouseClick(findChild(sidebar, "navigationAccount"), 40, 20)
        tryCompare(sidebar.accountMenu, "opened", true)
        settle()
        Clicks.at(this, sidebar.accountMenu.itemAt(4))
    }
    function answer(button) {
        const dialog = item("logoutConfirm")
        tryCompare(dialog, "opened", true)
        settle()
        Clicks.at(this, findChild(dialog.footer, button === Dialog.Ok ? "logoutConfirmOk" : "logoutConfirmCancel"))
        tryCompare(dialog, "visible", false)
    }

    function test_everyPendingWriteCounts_data() {
        return pendingWrites.names.map(name => ({ tag: name, name: name }))
    }
    function test_everyPendingWriteCounts(data) {
        compare(pendingWrites.names.length, 16)
        compare(window.unresolvedWrites, false)
        verify(pendingWrites.set(app, data.name, true))
        compare(window.unresolvedWrites, true)
        verify(pendingWrites.set(app, data.name, false))
        compare(window.unresolvedWrites, false)
    }

    function test_logoutWithoutPendingWrite() {
        window.navigate(20)
        logOutFromTheSidebar()
        compare(app.session.authenticated, false)
        compare(item("logoutConfirm").visible, false)
        compare(window.pageIndex, 0)
        compare(app.session.error, "")
    }

    function test_logoutAsksFirst_data() {
        return [
            { tag: "treasury posting", name: "treasury" },
            { tag: "stock movement", name: "inventory" },
            { tag: "cash register receipt", name: "pos" },
        ]
    }
    function test_logoutAsksFirst(data) {
        const dialog = item("logoutConfirm")
        window.navigate(22)
        verify(pendingWrites.set(app, data.name, true))
        logOutFromTheSidebar()
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Oturumu kapat")
        compare(window.quitAfterConfirmation, false)
        compare(window.modalOpen, true)
        answer(Dialog.Cancel)
        compare(app.session.authenticated, true)
        compare(window.pageIndex, 22)
        compare(window.unresolvedWrites, true)

        // The settings page's logout asks the same; Ok signs out and the
        // window stays, on the sign-in page.
        page(4).logoutRequested()
        answer(Dialog.Ok)
        tryCompare(app.session, "authenticated", false)
        compare(window.visible, true)
        compare(window.pageIndex, 0)
        compare(window.unresolvedWrites, false, "the controllers dropped their writes")
        // A sign-out is no failure to sign in: its sentence is the notice.
        compare(app.session.notice, unresolvedSentence)
        compare(app.session.noticeWarns, true)
        compare(app.session.error, "")
    }

    // A close with a pending write is refused and asks; Cancel keeps
    // everything. A logout after it asks again, and its Ok only signs out.
    function test_closeAsksFirst() {
        const dialog = item("logoutConfirm")
        window.navigate(11)
        verify(pendingWrites.set(app, "hr", true))
        window.close()
        tryCompare(dialog, "opened", true)
        compare(window.visible, true)
        compare(window.quitAfterConfirmation, true)
        answer(Dialog.Cancel)
        compare(window.visible, true)
        compare(app.session.authenticated, true)
        compare(window.pageIndex, 11)
        compare(window.quitAfterConfirmation, true)

        window.width = 600
        tryCompare(window, "narrow", true)
        window.openNavigationDrawer()
        tryCompare(item("workspaceMenu"), "opened", true)
        settle()
        const mobile = item("mobileSidebar")
        mouseClick(findChild(mobile, "mobileAccount"), 40, 20)
        tryCompare(mobile.accountMenu, "opened", true)
        settle()
        Clicks.at(this, mobile.accountMenu.itemAt(4))
        tryCompare(item("workspaceMenu"), "visible", false)
        tryCompare(dialog, "opened", true)
        compare(window.quitAfterConfirmation, false)
        answer(Dialog.Ok)
        tryCompare(app.session, "authenticated", false)
        compare(window.visible, true)
    }

    // Without a pending write the window closes at once, and the session is
    // not ended for it.
    function test_closeWithoutPendingWrite() {
        window.close()
        tryCompare(window, "visible", false)
        compare(item("logoutConfirm").visible, false)
        compare(app.session.authenticated, true)
    }

    // A write settled while the question is open leaves it open; the next
    // logout decides anew.
    function test_writeSettledWhileAsking() {
        const dialog = item("logoutConfirm")
        verify(pendingWrites.set(app, "catalogs", true))
        window.requestLogout()
        tryCompare(dialog, "opened", true)
        verify(pendingWrites.set(app, "catalogs", false))
        compare(window.unresolvedWrites, false)
        compare(dialog.opened, true)
        answer(Dialog.Cancel)
        compare(app.session.authenticated, true)
        window.requestLogout()
        compare(app.session.authenticated, false)
    }

    // An end of the session that the user did not ask for closes an open
    // question, so that it cannot act in the next session.
    function test_signOutClosesTheQuestion() {
        const dialog = item("logoutConfirm")
        verify(pendingWrites.set(app, "documents", true))
        window.close()
        tryCompare(dialog, "opened", true)
        app.session.logout()
        compare(dialog.opened, false)
        tryCompare(window, "modalOpen", false)
        compare(window.visible, true)
        signIn("MASTER")
        compare(item("logoutConfirm").visible, false)
        compare(app.session.authenticated, true)
    }

    function test_questionWidth_data() {
        return [
            { tag: "1280", width: 1280, dialog: 420 },
            { tag: "452", width: 452, dialog: 420 },
            { tag: "400", width: 400, dialog: 368 },
            { tag: "360", width: 360, dialog: 328 },
        ]
    }
    function test_questionWidth(data) {
        window.width = data.width
        tryCompare(window.contentItem, "width", data.width)
        verify(pendingWrites.set(app, "fx", true))
        window.requestLogout()
        const dialog = item("logoutConfirm")
        tryCompare(dialog, "opened", true)
        compare(dialog.width, data.dialog)
        compare(dialog.height, 240)
        compare(dialog.modal, true)
        compare(dialog.x + dialog.width / 2, window.width / 2)
        compare(findChild(dialog.contentItem, "logoutConfirmText").text,
                "Sonucu doğrulanamamış stok, Excel, teklif, teslim, İK, satış veya yazarkasa POS işlemi var. "
                + "Çıkıştan sonra yeniden kayıt girmeden önce ilgili belgeyi kontrol edin. "
                + "POS işlemini yeniden göndermeyin; cihazın fiş/işlem geçmişini doğrulayın.")
        answer(Dialog.Cancel)
    }

    // Whatever ended the session, the next one starts on the start page with
    // no way back, no recent screens, the hub on "stock", every navigation
    // popup closed and the product forms empty.
    function test_signOutReset_data() {
        return [
            { tag: "logout with the drawer open", open: "drawer", end: "logout" },
            { tag: "logout with the drawer's menu open", open: "drawer menu", end: "logout" },
            { tag: "rejected with the screen search open", open: "search", end: "rejected" },
            { tag: "rejected with the sidebar menu open", open: "sidebar menu", end: "rejected" },
        ]
    }
    function test_signOutReset(data) {
        const hub = item("workspaceHub")
        const history = item("navigationHistory")
        const sidebar = item("workspaceSidebar")
        const mobile = item("mobileSidebar")
        const drawer = item("workspaceMenu")
        const search = item("navigationSearchDialog")
        window.navigate(19)
        hub.area = "finance"
        window.navigate(22)
        window.navigate(1)
        page(3).filterName = "Conta"
        page(1).searchText = "Conta"
        page(1).showInactive = true
        page(2).manualChosen = true
        page(2).selectedProduct = ({ "id": "p-a", "name": "Conta" })
        page(2).step = 2
        page(5).nameText = "Taslak ürün"
        page(1).codeText = "8690000000017"
        // A page never shown in the session holds a choice all the same.
        page(25).supplier = ({ "id": "s-1", "name": "Anadolu Elektrik" })
        verify(history.canGoBack)
        verify(window.recentDestinations.length > 0)

        if (data.open === "drawer" || data.open === "drawer menu") {
            window.width = 600
            tryCompare(window, "narrow", true)
            window.openNavigationDrawer()
            tryCompare(drawer, "opened", true)
            if (data.open === "drawer menu") {
                mobile.openAccountMenu()
                tryCompare(mobile.accountMenu, "opened", true)
            }
        } else if (data.open === "search") {
            window.showScreenSearch()
            tryCompare(search, "opened", true)
        } else {
            sidebar.openAccountMenu()
            tryCompare(sidebar.accountMenu, "opened", true)
        }

        if (data.end === "logout") {
            app.session.logout()
        } else {
            // The server turns the session down on an authorized request.
            server.routeError("POST", "/api/v1/fx/rates/refresh", 401, "Oturum geçersiz")
            tryVerify(() => !app.fx.ratesBusy)
            app.fx.loadRates(true)
            tryCompare(app.session, "authenticated", false)
            compare(app.session.error, "Oturumunuz geçersiz. Yeniden giriş yapın.")
        }
        compare(app.session.authenticated, false)
        compare(window.pageIndex, 0)
        compare(window.recentDestinations, [])
        compare(history.canGoBack, false)
        // What the reset left at the end of the session, before the ended
        // session's workspace went.
        const reset = atSignOut
        verify(reset !== null)
        compare(reset.area, "stock")
        compare(reset.menus, [false, false, false, false, false])
        compare(reset.productSearch, "")
        compare(reset.showInactive, false)
        compare(reset.step, 0)
        compare(reset.manualChosen, false)
        compare(reset.selectedProduct, "{}")
        compare(reset.original, "{}")
        compare(reset.nameText, "")
        compare(reset.dirty, false)
        compare(reset.filterName, "")
        // Then the workspace goes, with its drawer and its screen search:
        // nothing of it stays over the sign-in page.
        tryCompare(window, "workspaceParts", null)
        tryCompare(window, "modalOpen", false)

        window.width = 1280
        tryCompare(window, "narrow", false)
        server.clearRoutes()
        signIn("MASTER")
        compare(window.pageIndex, 0)
        compare(page(0).visible, true)
        compare(item("workspaceBackButton").visible, false)
        // The next session has a workspace of its own: what the last one
        // typed or scanned is nowhere, the code field's scan included.
        verify(item("workspaceHub") !== hub)
        compare(item("workspaceHub").area, "stock")
        compare(page(1).codeText, "")
        compare(page(1).searchText, "")
        compare(page(5).nameText, "")
        compare(page(3).filterName, "")
        compare(JSON.stringify(page(25).supplier), "{}")
        const nextSearch = item("navigationSearchDialog")
        compare(nextSearch.recentKeys, [])
        window.showScreenSearch()
        tryCompare(nextSearch, "opened", true)
        compare(nextSearch.results[0].key, app.settings.favoriteScreens[0])
        nextSearch.close()
        tryCompare(nextSearch, "visible", false)
    }

    // The groups open in the sidebar and in the drawer belong to the window:
    // the next session's navigation lists them open, although its workspace
    // is new.
    function test_openGroupsOutliveTheSession() {
        // The groups go back to the window without the window's list
        // coming back to them again and again.
        failOnWarning(/Binding loop/)
        const sidebar = item("workspaceSidebar")
        sidebar.toggleGroup("finance")
        item("mobileSidebar").toggleGroup("hr")
        verify(sidebar.expandedGroups.indexOf("finance") >= 0)
        app.session.logout()
        tryCompare(window, "workspaceParts", null)
        server.clearRoutes()
        signIn("MASTER")
        verify(item("workspaceSidebar") !== sidebar)
        verify(item("workspaceSidebar").expandedGroups.indexOf("finance") >= 0)
        verify(item("mobileSidebar").expandedGroups.indexOf("hr") >= 0)
    }
}
