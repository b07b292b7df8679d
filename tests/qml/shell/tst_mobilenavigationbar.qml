import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The narrow window's bottom bar: five tabs, the selected one following the
// page, the area and the drawer, and the area tabs enabled by the rights.
Item {
    id: root
    width: 420
    height: 100

    QmlTestBackend {
        id: backend
    }

    NavigationCatalog {
        id: catalog
        session: backend.session
    }

    MobileNavigationBar {
        id: bar
        width: root.width
        catalog: catalog
    }

    SignalSpy {
        id: homeSpy
        target: bar
        signalName: "homeRequested"
    }
    SignalSpy {
        id: areaSpy
        target: bar
        signalName: "areaRequested"
    }
    SignalSpy {
        id: menuSpy
        target: bar
        signalName: "menuRequested"
    }

    TestCase {
        name: "MobileNavigationBar"
        when: windowShown

        function tab(index) {
            return findChild(bar, "mobileNav" + index)
        }

        function signInAs(role) {
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", role)
            tryCompare(backend.session, "authenticated", true)
        }

        function init() {
            bar.pageIndex = 0
            bar.currentArea = ""
            bar.menuOpen = false
            homeSpy.clear()
            areaSpy.clear()
            menuSpy.clear()
        }

        function initTestCase() {
            signInAs("MASTER")
        }

        function test_tabs_data() {
            return [
                { tag: "0", index: 0, text: "Başlangıç", icon: "dashboard" },
                { tag: "1", index: 1, text: "Depo", icon: "inventory" },
                { tag: "2", index: 2, text: "Satış", icon: "cart" },
                { tag: "3", index: 3, text: "İşler", icon: "calendar" },
                { tag: "4", index: 4, text: "Menü", icon: "menu" },
            ]
        }

        function test_tabs(data) {
            const item = tab(data.index)
            verify(item !== null)
            tryCompare(item, "x", data.index * root.width / 5)
            compare(item.text, data.text)
            compare(item.iconName, data.icon)
            compare(findChild(item, "mobileTabIcon").width, 20)
            compare(findChild(item, "mobileTabLabel").font.pixelSize, 11)
            compare(item.height, 60)
            compare(item.width, root.width / 5, "five tabs of equal width")
            compare(item.x, data.index * root.width / 5)
        }

        function test_bar() {
            compare(bar.height, 60)
            verify(Qt.colorEqual(bar.color, Theme.panel))
        }

        function test_selectedTab_data() {
            return [
                { tag: "start page", page: 0, area: "", menu: false, selected: 0 },
                { tag: "stock", page: 1, area: "stock", menu: false, selected: 1 },
                { tag: "sales", page: 12, area: "sales", menu: false, selected: 2 },
                { tag: "people", page: 11, area: "people", menu: false, selected: 3 },
                { tag: "purchasing", page: 26, area: "purchasing", menu: false, selected: 4 },
                { tag: "finance", page: 20, area: "finance", menu: false, selected: 4 },
                { tag: "reports", page: 15, area: "reports", menu: false, selected: 4 },
                { tag: "settings", page: 4, area: "settings", menu: false, selected: 4 },
                { tag: "no area", page: 14, area: "", menu: false, selected: 4 },
                { tag: "hub on people", page: 19, area: "people", menu: false, selected: 3 },
                { tag: "drawer open", page: 1, area: "stock", menu: true, selected: 4 },
                { tag: "drawer open on the start page", page: 0, area: "", menu: true, selected: 4 },
            ]
        }

        function test_selectedTab(data) {
            bar.pageIndex = data.page
            bar.currentArea = data.area
            bar.menuOpen = data.menu
            compare(bar.selectedIndex, data.selected)
            for (let i = 0; i < 5; ++i) {
                const item = tab(i)
                const selected = i === data.selected
                compare(item.selected, selected, "tab " + i)
                const background = findChild(item, "mobileTabBackground")
                verify(Qt.colorEqual(background.color, selected ? Theme.accentLight : Theme.panel), "tab " + i)
                const line = findChild(item, "mobileTabLine")
                compare(line.height, selected ? 3 : 1)
                verify(Qt.colorEqual(line.color, selected ? Theme.accent : Theme.line))
                compare(findChild(item, "mobileTabLabel").font.weight, selected ? Font.DemiBold : Font.Normal)
            }
        }

        function test_clicks() {
            Clicks.at(this, tab(0))
            compare(homeSpy.count, 1)
            Clicks.at(this, tab(1))
            Clicks.at(this, tab(2))
            Clicks.at(this, tab(3))
            compare(areaSpy.count, 3)
            compare(areaSpy.signalArguments[0][0], "stock")
            compare(areaSpy.signalArguments[1][0], "sales")
            compare(areaSpy.signalArguments[2][0], "people")
            Clicks.at(this, tab(4))
            compare(menuSpy.count, 1)
        }

        function test_enabledByRights_data() {
            return [
                { tag: "MASTER", role: "MASTER", enabled: [true, true, true, true, true] },
                // Read-only: stock has screens, sales and people none.
                { tag: "USER", role: "USER", enabled: [true, true, false, false, true] },
                { tag: "SELLER", role: "SELLER", enabled: [true, true, true, false, true] },
                { tag: "ADMIN without HR", role: "ADMIN", enabled: [true, true, true, true, true] },
            ]
        }

        function test_enabledByRights(data) {
            signInAs(data.role)
            for (let i = 0; i < 5; ++i)
                compare(tab(i).enabled, data.enabled[i], "tab " + i)
            // A disabled tab looks like the others and ignores clicks.
            if (!data.enabled[3]) {
                verify(Qt.colorEqual(findChild(tab(3), "mobileTabBackground").color, Theme.panel))
                verify(Qt.colorEqual(findChild(tab(3), "mobileTabLabel").color, Theme.ink))
                Clicks.at(this, tab(3))
                compare(areaSpy.count, 0)
            }
            signInAs("MASTER")
        }

        function test_signedOutAreasAreDisabled() {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(tab(0).enabled, true)
            compare(tab(1).enabled, false)
            compare(tab(4).enabled, true)
            signInAs("MASTER")
        }

        function test_keyboardFocusBorder() {
            const item = tab(2)
            item.forceActiveFocus(Qt.TabFocusReason)
            tryCompare(item, "visualFocus", true)
            const background = findChild(item, "mobileTabBackground")
            compare(background.border.width, 2)
            verify(Qt.colorEqual(background.border.color, Theme.focus))
            tab(0).forceActiveFocus(Qt.MouseFocusReason)
            compare(background.border.width, 0)
        }
    }
}
