import QtQuick
import QtQuick.Window
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the workspace navigation as a signed-in MASTER sees it: the
// full sidebar on the product editor (its group opened, its task marked),
// the compact sidebar with a group's popup beside it, the drawer's form, and
// the screen search blank and with a query.
Rectangle {
    id: scene
    width: 1100
    height: 760
    color: Theme.background

    QmlTestBackend { id: backend }

    NavigationCatalog {
        id: navigationCatalog
        session: backend.session
    }

    WorkspaceNavigation {
        id: full
        objectName: "fullSidebar"
        x: 0
        y: 0
        width: 216
        height: scene.height
        catalog: navigationCatalog
        settings: backend.settings
        session: backend.session
        page: 5
        activeArea: "stock"
    }

    WorkspaceNavigation {
        id: compact
        objectName: "compactSidebar"
        x: 240
        y: 0
        width: 64
        height: scene.height
        compact: true
        catalog: navigationCatalog
        settings: backend.settings
        session: backend.session
        page: 8
        commerceTab: 1
        activeArea: "sales"
    }

    WorkspaceNavigation {
        id: drawerForm
        objectName: "drawerForm"
        x: 760
        y: 0
        width: 320
        height: scene.height
        mobile: true
        catalog: navigationCatalog
        settings: backend.settings
        session: backend.session
        page: 22
        activeArea: "finance"
    }

    NavigationSearch {
        id: search
        catalog: navigationCatalog
        settings: backend.settings
        recentKeys: ["treasury", "products"]
    }

    TestCase {
        name: "NavigationScreenshot"
        when: windowShown

        function save(tag) {
            const root = scene.Window.contentItem
            Settle.window(this, root)
            grabImage(root).save(testArtifacts + "/" + tag + ".png")
            const unfit = FitCheck.check(root, tag)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function initTestCase() {
            backend.settings.selectServer(backend.serverAddress, "Merkez <b>sunucu</b>")
            backend.signIn("ayşe <i>yılmaz</i>", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            backend.settings.favoriteScreens = ["products", "sales", "finance", "hr"]
        }

        function test_pictures() {
            // The full sidebar with the stock group opened on its own and the
            // purchasing group opened by the user.
            full.toggleGroup("purchasing")
            // The pointer goes where the row lies once the opened group is laid out.
            Settle.window(this, full)
            mouseMove(findChild(full, "navigationTask_history"), 60, 20)
            save("navigation-sidebar")
            // The pointer leaves the row before the rail is clicked (a click
            // alone does not move it), so no later picture shows its hover.
            mouseMove(scene, scene.width / 2, scene.height - 40)

            const salesRow = findChild(compact, "navigationArea_sales")
            Clicks.at(this, salesRow)
            tryCompare(compact.groupMenu, "opened", true)
            save("navigation-sidebar-compact")
            compact.closePopups()
            tryCompare(compact.groupMenu, "visible", false)

            findChild(full, "navigationAccount").clicked()
            tryCompare(full.accountMenu, "opened", true)
            save("navigation-account-menu")
            full.closePopups()
            tryCompare(full.accountMenu, "visible", false)

            search.open()
            tryCompare(search, "opened", true)
            keyClick(Qt.Key_Down)
            save("navigation-search")
            keyClick(Qt.Key_P)
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_S)
            tryCompare(findChild(search.contentItem, "navigationSearchStatus"), "text", "3 ekran bulundu")
            save("navigation-search-pos")
            keyClick(Qt.Key_X)
            save("navigation-search-nothing")
            search.close()
        }
    }
}
