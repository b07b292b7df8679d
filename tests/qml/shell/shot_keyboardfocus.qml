import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Where the keyboard is, in the main window on a real display: the sign-in
// page starts on the user name (on the password once the user name is
// remembered) and signs in with the keyboard alone; after sign-in and after
// each page change the first Tab lands on the shown page's first control,
// and every Tab stop on the way shows that it has the focus.
TestCase {
    id: testCase
    name: "KeyboardFocus"
    when: windowShown

    QmlTestBackend { id: server }

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var app: null

    function item(name) {
        const found = findChild(window.contentItem, name)
        verify(found !== null, name)
        return found
    }
    function inside(child, ancestor) {
        for (let it = child; it; it = it.parent) {
            if (it === ancestor)
                return true
        }
        return false
    }
    function focused() {
        return window.activeFocusItem
    }
    function typeText(text) {
        for (const letter of text)
            keyClick(letter)
    }
    // The pixels of `rect` in two pictures differ somewhere.
    function differs(before, after, rect) {
        const left = Math.max(0, Math.floor(rect.x)), top = Math.max(0, Math.floor(rect.y))
        const right = Math.min(before.width, Math.ceil(rect.x + rect.width))
        const bottom = Math.min(before.height, Math.ceil(rect.y + rect.height))
        for (let y = top; y < bottom; ++y) {
            for (let x = left; x < right; ++x) {
                if (before.pixel(x, y) !== after.pixel(x, y))
                    return true
            }
        }
        return false
    }
    function describe(it) {
        return it ? String(it).split("(")[0] + " '" + it.objectName + "'" : "nothing"
    }

    // The focused control looks different from the same control without
    // the focus.
    function showsFocus(stop, what) {
        Settle.window(this, window.contentItem)
        const withFocus = grabImage(window.contentItem)
        const rect = stop.mapToItem(window.contentItem, -3, -3, stop.width + 6, stop.height + 6)
        stop.focus = false
        window.contentItem.forceActiveFocus()
        Settle.window(this, window.contentItem)
        const without = grabImage(window.contentItem)
        verify(differs(withFocus, without, rect), what + ": " + describe(stop) + " shows no focus")
        stop.forceActiveFocus(Qt.TabFocusReason)
        return withFocus
    }

    // Tabs through the first `stops` controls of the shown page: each is
    // inside the page and shows its focus.
    function tabThroughPage(stops, tag) {
        const page = window.activePage
        for (let i = 0; i < stops; ++i) {
            keyClick(Qt.Key_Tab)
            const stop = focused()
            if (!inside(stop, page))
                break
            const picture = showsFocus(stop, tag + " stop " + i)
            if (i === 0)
                picture.save(testArtifacts + "/keyboardfocus-" + tag + ".png")
        }
    }

    function init() {
        window = mainComponent.createObject(null)
        verify(window !== null)
        app = findChild(window, "appController")
        verify(app !== null)
        app.settings.sidebarCompact = false
        window.requestActivate()
        tryCompare(window, "active", true)
        server.route("POST", "/api/v1/auth/login", { access_token: "tok-keys", expires_in: 900 })
        server.route("GET", "/api/v1/auth/me", { username: "ayse", role: "MASTER", id: "u-1" })
    }
    function cleanup() {
        if (window)
            window.destroy()
        window = null
        app = null
        wait(0)
    }

    function test_keyboardOnly() {
        // A first sign-in: the user name has the keyboard.
        compare(app.settings.lastUsername, "")
        tryCompare(item("loginUsername"), "activeFocus", true)
        compare(app.settings.selectServer(server.serverAddress, ""), "")
        typeText("ayse")
        keyClick(Qt.Key_Return)
        tryCompare(item("loginPassword"), "activeFocus", true)
        typeText("parola")
        keyClick(Qt.Key_Return)
        tryCompare(app.session, "authenticated", true)

        // The workspace takes the keyboard from the hidden sign-in page.
        tryVerify(() => inside(focused(), window.activePage), 3000, "focus on the start page, not " + describe(focused()))
        keyClick(Qt.Key_Tab)
        verify(inside(focused(), window.activePage), "first Tab on the start page: " + describe(focused()))

        // A page chosen with the mouse in the sidebar.
        Clicks.at(this, item("navigationArea_stock"))
        tryCompare(window, "pageIndex", 1)
        tryVerify(() => inside(focused(), window.activePage), 3000, "focus on the products page")
        // The page shows once its body is made, over a few frames.
        Settle.pageBuilt(this, window.activePage)
        tabThroughPage(8, "products")
        // Back from the page: the top bar's controls show their focus too.
        const firstControl = window.activePage.nextItemInFocusChain(true)
        firstControl.forceActiveFocus(Qt.TabFocusReason)
        for (let i = 0; i < 4; ++i) {
            keyClick(Qt.Key_Backtab)
            showsFocus(focused(), "top bar stop " + i)
        }

        // A page chosen with the keyboard in the sidebar.
        item("navigationArea_sales").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        tryVerify(() => window.pageIndex !== 1)
        tryVerify(() => inside(focused(), window.activePage), 3000, "focus on the sales page")
        Settle.pageBuilt(this, window.activePage)
        keyClick(Qt.Key_Tab)
        verify(inside(focused(), window.activePage), "first Tab on the sales page: " + describe(focused()))

        // Signed out, the remembered user name leaves the password to type.
        app.session.logout()
        tryCompare(app.session, "authenticated", false)
        compare(item("loginUsername").text, "ayse")
        tryCompare(item("loginPassword"), "activeFocus", true)
    }
}
