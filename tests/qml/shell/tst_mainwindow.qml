import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit

// The main window before sign-in: its title, size, look, the derived
// properties that the rest of the window reads, the title search, the
// refresh of the shown page, and a workspace not yet built.
TestCase {
    id: testCase
    name: "MainWindow"

    Component {
        id: mainComponent
        Main {}
    }

    Component {
        id: dialogComponent
        Dialog {
            modal: true
            width: 200
            height: 100
        }
    }

    Component {
        id: drawerComponent
        Drawer {
            width: 200
            height: 300
        }
    }

    Component {
        id: popupComponent
        Popup {
            width: 100
            height: 50
        }
    }

    Component {
        id: treeComponent
        Item {
            property alias headerHolder: holder
            property alias redirected: redirect
            Item {
                Item {
                    id: holder
                    PageHeader {
                        objectName: "pageHeader"
                        title: "İlk başlık"
                    }
                }
                PageHeader {
                    title: "İkinci başlık"
                }
            }
            Item {
                id: redirect
                property Item navigationContent: null
            }
        }
    }

    property var window: null
    readonly property string savedVersion: Qt.application.version

    function init() {
        window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
    }

    function cleanup() {
        Qt.application.version = savedVersion
    }

    function test_windowProperties() {
        compare(window.objectName, "mainWindow")
        compare(window.width, 1280)
        compare(window.height, 820)
        compare(window.minimumWidth, 360)
        compare(window.minimumHeight, 480)
        compare(window.visible, true)
        compare(Qt.colorEqual(window.color, Theme.background), true)
        compare(window.font.pixelSize, 14)
        compare(window.font.family, Theme.bodyFont)
        compare(window.pageIndex, 0)
    }

    function test_palette_data() {
        return [
            { tag: "highlight", role: "highlight", token: "selection" },
            { tag: "text", role: "text", token: "ink" },
            { tag: "windowText", role: "windowText", token: "ink" },
            { tag: "base", role: "base", token: "paper" },
            { tag: "window", role: "window", token: "background" },
            { tag: "button", role: "button", token: "panel" },
            { tag: "buttonText", role: "buttonText", token: "ink" },
            { tag: "placeholderText", role: "placeholderText", token: "muted" },
            { tag: "highlightedText", role: "highlightedText", token: "ink" },
            { tag: "light", role: "light", token: "panel" },
            { tag: "mid", role: "mid", token: "line" },
        ]
    }

    function test_palette(data) {
        verify(Qt.colorEqual(window.palette[data.role], Theme[data.token]),
               data.role + " " + window.palette[data.role] + " != " + Theme[data.token])
    }

    function test_titleBeforeSignIn_data() {
        return [
            { tag: "with version", version: "0.39.0", title: "Yarnelit 0.39.0 · Güvenli giriş | ZUV Software" },
            { tag: "without version", version: "", title: "Yarnelit · Güvenli giriş | ZUV Software" },
        ]
    }

    function test_titleBeforeSignIn(data) {
        Qt.application.version = data.version
        compare(window.title, data.title)
        // Whatever page the index names, the sign-in title stays.
        for (const slot of [1, 14, 19, 26]) {
            window.pageIndex = slot
            compare(window.title, data.title)
        }
    }

    function test_signInPageShowsBeforeSignIn() {
        const backend = findChild(window, "appController")
        compare(backend.session.authenticated, false)
        compare(Theme.inWorkspace, false)
        const workspace = findChild(window.contentItem, "workspace")
        compare(workspace.visible, false)
        // Nothing of the workspace is built before the first sign-in: no
        // page slot, navigation or top bar, and so none of their types load.
        compare(window.workspaceParts, null)
        for (const name of ["workspacePages", "workspaceSidebar", "workspaceTopBar", "workspaceLayout"])
            compare(findChild(window, name), null, name)
        compare(window.activePage, undefined)
        const login = findChild(window.contentItem, "loginButton")
        verify(login !== null)
        compare(login.visible, true)
        compare(backend.discovery.searching, false, "loading the window starts no search")
    }

    // The footer mark and the bottom bar belong to a signed-in narrow window.
    function test_noFooterBeforeSignIn() {
        window.width = 420
        tryCompare(window, "narrow", true)
        const footer = findChild(window, "windowFooter")
        verify(footer !== null)
        compare(footer.visible, false)
        compare(footer.height, 0)
        // Its mark is built the first time it shows.
        compare(findChild(footer, "zuvSoftwareBrand"), null)
    }

    function test_narrow_data() {
        return [
            { tag: "899", width: 899, narrow: true },
            { tag: "900", width: 900, narrow: false },
            { tag: "360", width: 360, narrow: true },
            { tag: "1280", width: 1280, narrow: false },
        ]
    }

    function test_narrow(data) {
        window.pageIndex = 20
        window.width = data.width
        tryCompare(window.contentItem, "width", data.width)
        compare(window.narrow, data.narrow)
        compare(window.pageIndex, 20, "the shown page stays")
    }

    function test_modalOpen_data() {
        return [
            { tag: "dialog", component: dialogComponent },
            { tag: "drawer", component: drawerComponent },
            { tag: "popup", component: popupComponent },
        ]
    }

    function test_modalOpen(data) {
        compare(window.modalOpen, false)
        const popup = createTemporaryObject(data.component, window.contentItem)
        verify(popup !== null)
        compare(window.modalOpen, false, "a closed popup counts for nothing")
        popup.open()
        tryCompare(window, "modalOpen", true)
        popup.close()
        tryCompare(window, "modalOpen", false)
    }

    function test_findHeader() {
        const tree = createTemporaryObject(treeComponent, testCase)
        compare(window.findHeader(null), null)
        compare(window.findHeader(undefined), null)
        const first = window.findHeader(tree)
        verify(first !== null)
        compare(first.title, "İlk başlık", "depth first, pre-order")
        compare(window.findHeader(tree.headerHolder).title, "İlk başlık")
        compare(window.findHeader(tree.redirected), null, "an item without content and children finds nothing")
        // A set navigationContent stands for that content alone, even when
        // the content has no header.
        tree.redirected.navigationContent = tree.headerHolder
        compare(window.findHeader(tree.redirected).title, "İlk başlık")
        const empty = createTemporaryObject(treeComponent, testCase)
        tree.redirected.navigationContent = empty.redirected
        compare(window.findHeader(tree.redirected), null)
    }

    // Before sign-in nothing of the workspace is built (above). Built, as at
    // the first sign-in, it has its 27 slots, but no page body (so no page
    // header either) before a page is shown, and its dialogs are not open.
    function test_workspaceBuiltWithoutPageBodies() {
        for (const name of ["workspaceSidebar", "workspaceTopBar", "mobileNavigation", "workspaceMenu",
                            "mobileSidebar", "navigationSearchDialog", "logoutConfirm"])
            compare(findChild(window, name), null, name)
        window.buildWorkspace()
        verify(window.workspaceParts !== null)
        const pages = findChild(window.contentItem, "workspacePages")
        compare(pages.children.length, 27)
        for (let slot = 0; slot < 27; ++slot) {
            window.pageIndex = slot
            compare(window.findHeader(pages.children[slot]), null, "slot " + slot)
            compare(window.currentScreenTitle, "Yarnelit çalışma alanı")
        }
        window.pageIndex = 0
        for (const name of ["workspaceMenu", "navigationSearchDialog", "logoutConfirm"]) {
            const dialog = findChild(window, name)
            verify(!dialog || !dialog.visible, name)
        }
    }

    function test_refreshAvailable_data() {
        return [
            { tag: "start page (inventory)", slot: 0, available: true },
            { tag: "product list (inventory)", slot: 1, available: true },
            { tag: "stock movement (no hook)", slot: 2, available: false },
            { tag: "history (inventory)", slot: 3, available: true },
            { tag: "settings (no hook)", slot: 4, available: false },
            { tag: "users (no hook)", slot: 7, available: false },
            { tag: "about (no hook)", slot: 14, available: false },
            { tag: "finance", slot: 20, available: true },
            { tag: "definitions without refreshBusy", slot: 21, available: true },
            { tag: "supplier import (never)", slot: 26, available: false },
        ]
    }

    function test_refreshAvailable(data) {
        window.buildWorkspace()
        window.pageIndex = data.slot
        compare(window.inventoryScreen, data.slot === 0 || data.slot === 1 || data.slot === 3)
        compare(window.refreshAvailable, data.available)
        if (data.slot === 21)
            compare(window.activePage.refreshBusy, undefined, "no busy state: never shown as busy")
    }

    function test_pagesWithoutARefresh() {
        window.buildWorkspace()
        // The quick shelf count offers no refresh before a supplier is chosen.
        window.pageIndex = 25
        verify(!window.activePage.canRefresh)
        verify(!window.refreshAvailable)

        // An inventory screen has no hook of its own: the window refreshes the controller.
        window.pageIndex = 1
        compare(window.activePage.refreshPage, undefined)
        compare(window.activePage.canRefresh, undefined)
    }

    function test_workingWarehouseWithoutWarehouses() {
        window.buildWorkspace()
        compare(JSON.stringify(window.workingWarehouse), "{}")
        window.pageIndex = 12
        compare(JSON.stringify(window.activePage.defaultWarehouse), "{}")
    }

    function test_areaAndDestinationFollowThePage() {
        window.buildWorkspace()
        window.pageIndex = 0
        compare(window.currentArea, "")
        compare(window.currentDestination, null)
        window.pageIndex = 1
        compare(window.currentArea, "stock")
        compare(window.currentDestination.key, "products")
        window.pageIndex = 0
    }
}
