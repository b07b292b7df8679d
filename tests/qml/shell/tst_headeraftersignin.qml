import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The main window signed in as a manager and then as a seller: the settings
// page, shown again, keeps no room in its header for the manager's action,
// which the seller does not have.
TestCase {
    name: "HeaderAfterSignIn"
    when: windowShown

    QmlTestBackend {
        id: server
    }
    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property var app: null

    function serveWorkspace() {
        server.route("GET", "/api/v1/units", [])
        server.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
        server.route("GET", "/api/v1/tax-rates", [])
        server.route("GET", "/api/v1/lookups/warehouses", { "items": [
            { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
        server.route("GET", "/api/v1/stock/summary",
                     { "active_products": 0, "critical_products": 0, "movement_count": 0 })
        server.route("GET", "/api/v1/fx/rates", { "available": false })
        server.route("POST", "/api/v1/fx/rates/refresh", { "available": false })
    }
    function signIn(username, role) {
        server.signIn(username, role)
        tryCompare(server.session, "authenticated", true)
        app.session.login(server.serverAddress, username, "parola")
        tryCompare(app.session, "authenticated", true)
        tryCompare(app.session, "busy", false)
    }
    function part(name) {
        return findChild(window.contentItem, name)
    }

    function init() {
        window = mainComponent.createObject(null)
        verify(window !== null)
        app = findChild(window, "appController")
        serveWorkspace()
    }
    function cleanup() {
        if (app.session.authenticated)
            app.session.logout()
        window.destroy()
        window = null
    }

    function test_settingsHeaderOfASeller() {
        signIn("yonetici", "MASTER")
        window.navigate(4)
        tryVerify(() => window.activeHeader !== null, 5000, "the settings page shows")
        const header = window.activeHeader
        const action = findChild(header, "openProductSettings")
        compare(action.visible, true)
        tryCompare(header, "implicitHeight", action.height + 7)
        waitForItemPolished(part("workspaceHelpToggle").parent)
        Clicks.at(this, part("workspaceHelpToggle"))
        Clicks.at(this, part("workspaceHelpToggle"))
        compare(Theme.helpVisible, false)
        Frames.next(window.contentItem)
        window.navigate(0)
        Frames.next(window.contentItem)
        app.session.logout()
        tryCompare(app.session, "authenticated", false)

        signIn("satis", "SELLER")
        window.navigate(4)
        // The seller's session shows a settings page of its own.
        tryVerify(() => window.activeHeader !== null, 5000, "the settings page shows")
        const sellerHeader = window.activeHeader
        verify(sellerHeader !== null && sellerHeader !== header)
        compare(findChild(sellerHeader, "openProductSettings").visible, false)
        tryCompare(sellerHeader, "implicitHeight", 7)
        // Laid out before the next frame.
        tryCompare(sellerHeader, "height", 7)
    }
}
