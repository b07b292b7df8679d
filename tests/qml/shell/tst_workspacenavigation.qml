import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The navigation column as sidebar (full and compact) and as the drawer's
// content, over a real session signed in with a chosen role and the real
// settings: what each user sees, what is marked and opened on each page,
// the group popup, the account menu and the scrolling to the current row.
Item {
    id: scene
    width: 900
    height: 700

    QmlTestBackend { id: backend }

    NavigationCatalog {
        id: testCatalog
        session: backend.session
    }

    Component {
        id: navComponent
        WorkspaceNavigation {
            width: 216
            height: 700
            catalog: testCatalog
            settings: backend.settings
            session: backend.session
        }
    }

    // Settings with a server line of our choosing.
    Component {
        id: fakeSettingsComponent
        QtObject {
            property var favoriteScreens: []
            property string serverName: ""
            property string serverHost: ""
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        id: testCase
        name: "WorkspaceNavigation"
        when: windowShown

        readonly property var allGroups: ["stock", "sales", "purchasing", "finance", "people", "reports", "settings"]

        function signInAs(role, hr, username) {
            if (backend.session.authenticated)
                backend.signOut()
            const name = username === undefined ? "ayse" : username
            backend.route("POST", "/api/v1/auth/login", { access_token: "tok-nav", expires_in: 900 })
            backend.route("GET", "/api/v1/auth/me", { username: name, role: role, id: "u-1", hr_access: !!hr })
            backend.session.login(backend.serverAddress, name === "" ? "bos" : name, "parola")
            tryCompare(backend.session, "authenticated", true)
        }

        function make(properties) {
            const nav = createTemporaryObject(navComponent, scene, properties || {})
            verify(nav !== null)
            settle(nav)
            return nav
        }
        function part(nav, name) {
            return findChild(nav, name)
        }
        function need(nav, name) {
            const found = findChild(nav, name)
            verify(found !== null, name)
            return found
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
        }
        function shown(nav, name) {
            const found = findChild(nav, name)
            return found !== null && found.visible
        }
        function overlayY(item) {
            return item.mapToItem(item.Window.contentItem, 0, 0).y
        }
        function polishPending(item) {
            if (isPolishScheduled(item))
                return true
            for (let i = 0; i < item.children.length; ++i) {
                if (polishPending(item.children[i]))
                    return true
            }
            return false
        }
        // Lets the deferred scrolling to the current row run and the rows
        // take their places, as they have by the next frame a person sees.
        function settle(item) {
            wait(0)
            tryVerify(() => !polishPending(item))
        }
        function openedPopup(popup) {
            tryCompare(popup, "opened", true)
            settle(popup.contentItem)
        }

        function init() {
            backend.settings.favoriteScreens = ["products", "sales", "finance", "hr"]
            backend.settings.sidebarCompact = false
            Theme.helpVisible = false
            signInAs("MASTER")
        }

        function test_groupsPerRights_data() {
            return [
                { tag: "MASTER", role: "MASTER", hr: false, groups: allGroups,
                  stock: ["quick-shelf", "products", "movement", "history", "counts", "labels", "excel"],
                  settings: ["definitions", "company", "users", "connection", "about"] },
                { tag: "read-only user", role: "USER", hr: false, groups: ["stock", "settings"],
                  stock: ["products", "history", "labels"], settings: ["connection", "about"] },
                { tag: "seller", role: "SELLER", hr: false, groups: ["stock", "sales", "settings"],
                  stock: ["products", "history", "labels"], settings: ["connection", "about"] },
                { tag: "user with HR", role: "USER", hr: true, groups: ["stock", "people", "settings"],
                  stock: ["products", "history", "labels"], settings: ["connection", "about"] },
                { tag: "admin", role: "ADMIN", hr: false, groups: allGroups,
                  stock: ["quick-shelf", "products", "movement", "history", "counts", "labels", "excel"],
                  settings: ["definitions", "users", "connection", "about"] },
            ]
        }
        function test_groupsPerRights(data) {
            signInAs(data.role, data.hr)
            const nav = make()
            for (const key of allGroups)
                compare(shown(nav, "navigationArea_" + key), data.groups.indexOf(key) >= 0, key)
            nav.expandedGroups = ["stock", "settings"]
            for (const item of testCatalog.destinations) {
                const expected = (item.group === "stock" && data.stock.indexOf(item.key) >= 0)
                    || (item.group === "settings" && data.settings.indexOf(item.key) >= 0)
                if (item.group === "stock" || item.group === "settings")
                    compare(shown(nav, "navigationTask_" + item.key), expected, item.key)
            }
            // The rows follow a change of user without a new component.
            signInAs("USER")
            compare(shown(nav, "navigationArea_finance"), false)
            compare(shown(nav, "navigationTask_movement"), false)
        }

        function test_favorites_data() {
            return [
                { tag: "defaults for MASTER", role: "MASTER", hr: false, stored: ["products", "sales", "finance", "hr"],
                  rows: ["products", "sales"] },
                { tag: "user with HR only", role: "USER", hr: true, stored: ["products", "sales", "finance", "hr"],
                  rows: ["products", "hr"] },
                { tag: "read-only user", role: "USER", hr: false, stored: ["products", "sales", "finance", "hr"],
                  rows: ["products"] },
                { tag: "unknown keys and repeats", role: "MASTER", hr: false,
                  stored: ["nothing", "reports", "reports", "about"], rows: ["reports", "about"] },
                { tag: "none allowed", role: "USER", hr: false, stored: ["company", "finance"], rows: [] },
                { tag: "none stored", role: "MASTER", hr: false, stored: [], rows: [] },
            ]
        }
        function test_favorites(data) {
            signInAs(data.role, data.hr)
            backend.settings.favoriteScreens = data.stored
            const nav = make()
            compare(nav.favorites.map(item => item.key).slice(0, 2), data.rows)
            for (const item of testCatalog.destinations)
                compare(shown(nav, "navigationFavorite_" + item.key), data.rows.indexOf(item.key) >= 0, item.key)
            const header = need(nav, "navigationFavoritesHeader")
            compare(header.visible, data.rows.length > 0)
            if (data.rows.length === 0) {
                settle(nav)
                compare(need(nav, "navigationAreasHeader").y, 0, "the list begins with İŞ ALANLARI")
            }
        }

        // However many are stored, two rows; "Tümü" leads to the search.
        function test_twoFavoritesAndAll() {
            backend.settings.favoriteScreens = ["hr", "reports", "products", "sales", "finance", "about", "users",
                                                "labels"]
            const nav = make()
            compare(nav.favorites.length, 8)
            compare(shown(nav, "navigationFavorite_hr"), true)
            compare(shown(nav, "navigationFavorite_reports"), true)
            compare(shown(nav, "navigationFavorite_products"), false)
            const searches = spy(nav, "searchRequested")
            const all = need(nav, "navigationAllFavorites")
            compare(all.text, "Tümü")
            compare(all.Accessible.name, "Bütün favori ekranları göster")
            Clicks.at(this, all)
            compare(searches.count, 1)
            // Favourites follow the stored list at once.
            backend.settings.toggleFavoriteScreen("hr")
            compare(shown(nav, "navigationFavorite_hr"), false)
            compare(shown(nav, "navigationFavorite_products"), true)
        }

        function test_startPage() {
            const nav = make({ page: 0, activeArea: "" })
            settle(nav)
            compare(need(nav, "navigationHome").selected, true)
            for (const key of allGroups)
                compare(need(nav, "navigationArea_" + key).selected, false, key)
            compare(nav.expandedGroups, [])
            compare(need(nav, "navigationFavorite_products").selected, false)
        }

        function test_productEditorAndCard_data() {
            return [{ tag: "editor", page: 5 }, { tag: "card", page: 17 }, { tag: "list", page: 1 }]
        }
        function test_productEditorAndCard(data) {
            const nav = make({ page: data.page, activeArea: "stock" })
            settle(nav)
            compare(nav.expandedGroups, ["stock"])
            compare(need(nav, "navigationTask_products").selected, true)
            compare(need(nav, "navigationFavorite_products").selected, true)
            compare(need(nav, "navigationArea_stock").selected, true)
            compare(need(nav, "navigationHome").selected, false)
            compare(need(nav, "navigationTask_history").selected, false)
        }

        function test_commerceTab_data() {
            return [
                { tag: "customers", tab: 0, group: "sales", task: "customers" },
                { tag: "quotes", tab: 1, group: "sales", task: "quotes" },
                { tag: "suppliers", tab: 2, group: "purchasing", task: "suppliers" },
                { tag: "purchases", tab: 3, group: "purchasing", task: "purchases" },
            ]
        }
        function test_commerceTab(data) {
            const nav = make({ page: 8, commerceTab: 0, activeArea: "sales" })
            nav.commerceTab = data.tab
            nav.activeArea = data.group
            settle(nav)
            for (const key of ["customers", "quotes", "suppliers", "purchases"]) {
                const row = part(nav, "navigationTask_" + key)
                compare(row !== null && row.selected, key === data.task, key)
            }
            compare(need(nav, "navigationArea_sales").selected, data.group === "sales")
            compare(need(nav, "navigationArea_purchasing").selected, data.group === "purchasing")
            verify(nav.expandedGroups.indexOf(data.group) >= 0)
        }

        // One allowed screen: no chevron, no task rows, the row opens it.
        function test_singleDestinationGroup() {
            const nav = make()
            const requests = spy(nav, "destinationRequested")
            const reports = need(nav, "navigationArea_reports")
            compare(reports.trailingVisible, false)
            compare(need(nav, "navigationArea_stock").trailingVisible, true)
            mouseClick(reports, 40, 20)
            compare(requests.count, 1)
            compare(requests.signalArguments[0][0].key, "reports")
            verify(nav.expandedGroups.indexOf("reports") >= 0)
            compare(part(nav, "navigationTask_reports"), null, "never lists task rows")
        }

        function test_groupRowOpensTheLandingAndKeepsTheGroupOpen() {
            const nav = make()
            const requests = spy(nav, "destinationRequested")
            const sales = need(nav, "navigationArea_sales")
            compare(sales.trailing, "⌄")
            compare(sales.trailingName, "Satış ve belgeler alt menüsünü aç")
            mouseClick(sales, 40, 20)
            settle(nav)
            compare(nav.expandedGroups, ["sales"])
            compare(sales.trailing, "⌃")
            compare(sales.trailingName, "Satış ve belgeler alt menüsünü kapat")
            mouseClick(sales, 40, 20)
            compare(nav.expandedGroups, ["sales"], "a click on the row never closes the group")
            compare(requests.count, 2)
            compare(requests.signalArguments[1][0].key, "sales")
            // Only the chevron closes it, and opens nothing.
            Clicks.at(this, findChild(sales, "navigationRowTrailing"))
            settle(nav)
            compare(nav.expandedGroups, [])
            compare(requests.count, 2)
            compare(part(nav, "navigationTask_customers"), null)
            Clicks.at(this, findChild(sales, "navigationRowTrailing"))
            settle(nav)
            compare(nav.expandedGroups, ["sales"])
            compare(requests.count, 2)
            verify(shown(nav, "navigationTask_customers"))
        }

        // A landing the session may not open falls back to the first allowed.
        function test_landingFallsBack() {
            signInAs("ADMIN")
            const nav = make()
            const requests = spy(nav, "destinationRequested")
            mouseClick(need(nav, "navigationArea_people"), 40, 20)
            compare(requests.signalArguments[0][0].key, "field")
        }

        function test_taskRowOpensItsScreen() {
            const nav = make({ page: 1, activeArea: "stock" })
            settle(nav)
            const requests = spy(nav, "destinationRequested")
            const task = need(nav, "navigationTask_counts")
            compare(task.indented, true)
            mouseClick(task, 40, 20)
            compare(requests.count, 1)
            compare(requests.signalArguments[0][0].key, "counts")
            const homes = spy(nav, "homeRequested")
            mouseClick(need(nav, "navigationHome"), 40, 20)
            compare(homes.count, 1)
        }

        function test_collapseAll() {
            const nav = make({ height: 420, page: 1, activeArea: "stock" })
            settle(nav)
            nav.toggleGroup("settings")
            settle(nav)
            const list = need(nav, "desktopNavigation")
            // Scrolled a little, with the button still in view.
            list.contentY = 30
            const collapse = need(nav, "navigationCollapseGroups")
            compare(collapse.text, "−")
            compare(collapse.enabled, true)
            compare(collapse.Accessible.name, "Açık alt menüleri kapat")
            compare(collapse.ToolTip.text, "Menüyü toparla")
            Clicks.at(this, collapse)
            compare(nav.expandedGroups, [])
            compare(collapse.enabled, false)
            compare(list.contentY, 0)
            // The active group stays closed until something changes.
            settle(nav)
            compare(nav.expandedGroups, [])
            nav.page = 3
            compare(nav.expandedGroups, ["stock"])
        }

        // Leaving the compact form shows what was opened, the active group too.
        function test_compactKeepsTheOpenGroups() {
            const nav = make({ compact: true, width: 64, page: 1, activeArea: "stock" })
            nav.toggleGroup("finance")
            nav.page = 20
            nav.activeArea = "finance"
            compare(nav.expandedGroups, ["stock", "finance"])
            compare(part(nav, "navigationTask_products"), null)
            nav.compact = false
            nav.width = 216
            verify(shown(nav, "navigationTask_products"))
            verify(shown(nav, "navigationTask_finance"))
        }

        function test_compactForm() {
            const nav = make({ compact: true, width: 64, page: 1, activeArea: "stock" })
            settle(nav)
            compare(need(nav, "brandLogo").visible, false)
            compare(shown(nav, "navigationFavoritesHeader"), false)
            compare(shown(nav, "navigationAreasHeader"), false)
            compare(shown(nav, "navigationFavorite_products"), false)
            compare(part(nav, "navigationTask_products"), null)
            compare(shown(nav, "navigationServer"), false)
            compare(need(nav, "zuvSoftwareBrand").visible, false)
            const mark = need(nav, "navigationCompactMark")
            compare(mark.visible, true)
            compare(mark.text, "ZUV")
            for (const key of allGroups) {
                const row = need(nav, "navigationArea_" + key)
                compare(row.compact, true)
                compare(shown(row, "navigationRowTrailing"), false, key)
            }
            const account = need(nav, "navigationAccount")
            compare(account.height, 44)
            compare(account.detail, "")
            compare(shown(account, "navigationRowTrailing"), false)
            compare(shown(need(nav, "navigationSearch"), "navigationRowTrailing"), false)
            const toggle = need(nav, "sidebarToggle")
            compare(toggle.text, "›")
            compare(toggle.Accessible.name, "Menüyü genişlet")
            compare(need(nav, "navigationArea_stock").selected, true)
        }

        function test_fullForm() {
            const nav = make()
            compare(need(nav, "brandLogo").visible, true)
            const account = need(nav, "navigationAccount")
            compare(account.height, 58)
            compare(account.text, "ayse")
            compare(account.detail, "Master")
            compare(account.trailing, "⌄")
            compare(account.trailingName, "Oturum menüsünü aç")
            const search = need(nav, "navigationSearch")
            compare(search.text, "Ekran bul")
            compare(search.trailing, Qt.platform.os === "osx" ? "⌘K" : "Ctrl K")
            compare(search.trailingWidth, Qt.platform.os === "osx" ? 40 : 56)
            compare(search.trailingName, "Ekran aramasını aç")
            compare(shown(nav, "navigationServer"), true)
            compare(need(nav, "navigationCompactMark").visible, false)
            compare(need(nav, "zuvSoftwareBrand").visible, true)
        }

        function test_toggle_data() {
            return [
                { tag: "full sidebar", props: {}, name: "sidebarToggle", glyph: "‹", label: "Menüyü daralt",
                  signal: "collapseRequested" },
                { tag: "compact sidebar", props: { compact: true, width: 64 }, name: "sidebarToggle", glyph: "›",
                  label: "Menüyü genişlet", signal: "collapseRequested" },
                { tag: "drawer", props: { mobile: true, width: 320 }, name: "mobileNavigationClose", glyph: "×",
                  label: "Menüyü kapat", signal: "closeRequested" },
                { tag: "drawer told to be compact", props: { mobile: true, compact: true, width: 320 },
                  name: "mobileNavigationClose", glyph: "×", label: "Menüyü kapat", signal: "closeRequested" },
            ]
        }
        function test_toggle(data) {
            const nav = make(data.props)
            const toggle = need(nav, data.name)
            compare(toggle.text, data.glyph)
            compare(toggle.Accessible.name, data.label)
            compare(need(toggle, "plainToolTip").text, data.label)
            compare(toggle.width, nav.compactForm ? nav.width - 12 : 38)
            compare(toggle.height, 38)
            const other = data.signal === "closeRequested" ? "collapseRequested" : "closeRequested"
            const wanted = spy(nav, data.signal)
            const unwanted = spy(nav, other)
            Clicks.at(this, toggle)
            compare(wanted.count, 1)
            compare(unwanted.count, 0)
        }

        function test_searchRow() {
            const nav = make()
            const searches = spy(nav, "searchRequested")
            const row = need(nav, "navigationSearch")
            mouseClick(row, 40, 20)
            Clicks.at(this, findChild(row, "navigationRowTrailing"))
            compare(searches.count, 2)
            // Its own look: never marked.
            const background = findChild(row, "navigationSearchBackground")
            verify(Qt.colorEqual(background.color, Theme.background))
            verify(Qt.colorEqual(background.border.color, Theme.line))
            row.forceActiveFocus()
            verify(Qt.colorEqual(background.border.color, Theme.focus))
        }

        // The drawer's instance names its parts "mobile…".
        function test_drawerNames() {
            backend.settings.favoriteScreens = ["products"]
            const nav = make({ mobile: true, width: 320, page: 1, activeArea: "stock" })
            settle(nav)
            for (const name of ["mobileNavigationClose", "mobileScreenSearch", "mobileHome", "mobileNavigationScroll",
                                "mobileFavorite_products", "mobileArea_stock", "mobileTask_products", "mobileAccount"])
                verify(shown(nav, name), name)
            for (const name of ["sidebarToggle", "navigationSearch", "navigationHome", "desktopNavigation",
                                "navigationFavorite_products", "navigationArea_stock", "navigationTask_products",
                                "navigationAccount"])
                compare(part(nav, name), null, name)
            compare(nav.groupMenu.objectName, "mobileGroupPopup")
            compare(nav.accountMenu.objectName, "mobileAccountMenu")
            const wide = make()
            compare(wide.groupMenu.objectName, "navigationGroupPopup")
            compare(wide.accountMenu.objectName, "navigationAccountMenu")
        }

        function test_groupPopup_data() {
            return [
                { tag: "first group", group: "stock", clamp: "none" },
                { tag: "last group", group: "settings", clamp: "bottom" },
                { tag: "single destination", group: "reports", clamp: "none" },
            ]
        }
        function test_groupPopup(data) {
            // Low in the window, so that the last group's popup meets the
            // bottom edge.
            const nav = make({ compact: true, width: 64, y: 150, height: 550, page: 1, activeArea: "stock" })
            const requests = spy(nav, "destinationRequested")
            const row = need(nav, "navigationArea_" + data.group)
            mouseClick(row, 20, 20)
            const popup = nav.groupMenu
            openedPopup(popup)
            compare(requests.count, 0, "nothing opens before an item is chosen")
            compare(popup.groupKey, data.group)
            compare(popup.width, 270)
            compare(popup.x, nav.width + 4)
            const entries = testCatalog.entriesFor(data.group)
            compare(popup.count, entries.length)
            const overlayHeight = nav.overlayHeight
            verify(popup.y >= 8)
            verify(popup.y + popup.height <= overlayHeight - 8)
            if (data.clamp === "none")
                compare(popup.y, overlayY(row))
            else
                compare(popup.y, overlayHeight - popup.height - 8)
            for (let i = 0; i < entries.length; ++i) {
                const item = popup.itemAt(i)
                compare(item.objectName, "navigationPopup_" + entries[i].key)
                compare(item.text, entries[i].title)
                compare(item.height, 44)
            }
            Clicks.at(this, popup.itemAt(entries.length - 1))
            tryCompare(popup, "visible", false)
            compare(requests.count, 1)
            compare(requests.signalArguments[0][0].key, entries[entries.length - 1].key)
            compare(popup.groupKey, data.group, "kept after closing")
        }

        function test_groupPopupStaysInsideAtTheTop() {
            const nav = make({ compact: true, width: 64 })
            nav.groupMenu.groupKey = "settings"
            nav.groupMenu.originY = -40
            nav.groupMenu.open()
            openedPopup(nav.groupMenu)
            compare(nav.groupMenu.y, 8)
            nav.closePopups()
            tryCompare(nav.groupMenu, "visible", false)
        }

        // The popup's items follow what the session may open.
        function test_groupPopupFollowsTheRights() {
            const nav = make({ compact: true, width: 64 })
            mouseClick(need(nav, "navigationArea_settings"), 20, 20)
            openedPopup(nav.groupMenu)
            compare(nav.groupMenu.count, 5)
            signInAs("USER")
            compare(nav.groupMenu.count, 2)
            compare(nav.groupMenu.itemAt(0).objectName, "navigationPopup_connection")
            compare(nav.groupMenu.itemAt(1).objectName, "navigationPopup_about")
            nav.closePopups()
            tryCompare(nav.groupMenu, "visible", false)
        }

        function test_accountMenu_data() {
            return [
                { tag: "sidebar", mobile: false, x: 220, name: "navigationAccount" },
                { tag: "drawer", mobile: true, x: 20, name: "mobileAccount" },
            ]
        }
        function test_accountMenu(data) {
            const nav = make({ mobile: data.mobile, width: data.mobile ? 320 : 216 })
            const requests = spy(nav, "destinationRequested")
            const logouts = spy(nav, "logoutRequested")
            const menu = nav.accountMenu
            const open = function (viaTrailing) {
                const row = need(nav, data.name)
                if (viaTrailing)
                    Clicks.at(testCase, findChild(row, "navigationRowTrailing"))
                else
                    mouseClick(row, 40, 20)
                openedPopup(menu)
            }
            open(false)
            compare(menu.width, 260)
            compare(menu.x, data.x)
            compare(menu.y, Math.max(8, nav.overlayHeight - menu.height - 18))
            const texts = []
            for (let i = 0; i < menu.count; ++i)
                texts.push(menu.itemAt(i).text === undefined ? "—" : menu.itemAt(i).text)
            compare(texts, ["Bağlantı ve oturum", "Hakkında / ZUV", "Ekran açıklamalarını göster", "—",
                            "Oturumu kapat"])
            for (let i = 0; i < menu.count; ++i) {
                if (i !== 3)
                    compare(menu.itemAt(i).height, 44)
            }

            Clicks.at(this, menu.itemAt(0))
            tryCompare(menu, "visible", false)
            compare(requests.signalArguments[0][0].key, "connection")
            open(true)
            Clicks.at(this, menu.itemAt(1))
            tryCompare(menu, "visible", false)
            compare(requests.signalArguments[1][0].key, "about")

            // The help switch is the workspace's one switch.
            open(false)
            const help = menu.itemAt(2)
            compare(help.checkable, true)
            compare(help.checked, false)
            Clicks.at(this, help)
            tryCompare(menu, "visible", false)
            compare(Theme.helpVisible, true)
            compare(help.checked, true)
            Theme.helpVisible = false
            compare(help.checked, false, "follows the top bar's switch too")
            Theme.helpVisible = true
            open(false)
            Clicks.at(this, help)
            tryCompare(menu, "visible", false)
            compare(Theme.helpVisible, false)
            compare(help.checked, false)

            open(false)
            Clicks.at(this, menu.itemAt(4))
            tryCompare(menu, "visible", false)
            compare(logouts.count, 1)
            compare(requests.count, 2)
        }

        function test_closePopups() {
            const nav = make()
            nav.openAccountMenu()
            openedPopup(nav.accountMenu)
            nav.closePopups()
            tryCompare(nav.accountMenu, "visible", false)
            const compact = make({ compact: true, width: 64 })
            mouseClick(need(compact, "navigationArea_stock"), 20, 20)
            openedPopup(compact.groupMenu)
            compact.closePopups()
            tryCompare(compact.groupMenu, "visible", false)
        }

        function test_accountRow_data() {
            return [
                { tag: "markup in the name", username: "<b>ayşe</b>", role: "SELLER", label: "Satıcı" },
                { tag: "empty name", username: "", role: "ADMIN", label: "Yönetici" },
            ]
        }
        function test_accountRow(data) {
            signInAs(data.role, false, data.username)
            const nav = make()
            const account = need(nav, "navigationAccount")
            compare(account.text, data.username)
            compare(findChild(account, "navigationRowTitle").text, data.username)
            compare(findChild(account, "navigationRowTitle").textFormat, Text.PlainText)
            compare(account.detail, data.label)
        }

        function test_serverLine_data() {
            return [
                { tag: "name", serverName: "Merkez <b>sunucu</b>", serverHost: "10.0.0.5", text: "Merkez <b>sunucu</b>" },
                { tag: "no name", serverName: "", serverHost: "10.0.0.5", text: "10.0.0.5" },
                { tag: "nothing", serverName: "", serverHost: "", text: "" },
            ]
        }
        function test_serverLine(data) {
            const settings = createTemporaryObject(fakeSettingsComponent, testCase,
                                                   { serverName: data.serverName, serverHost: data.serverHost })
            const nav = make({ settings: settings })
            const label = need(nav, "navigationServerName")
            compare(label.text, data.text)
            compare(label.textFormat, Text.PlainText)
            compare(label.elide, Text.ElideRight)
            compare(label.font.pixelSize, 10)
        }

        // The current task row below the view scrolls up to end 6 pixels
        // above the view's bottom edge; one above it scrolls down to 6 below
        // the top.
        function test_revealsTheCurrentRow() {
            const nav = make({ height: 380, page: 0, activeArea: "" })
            nav.toggleGroup("stock")
            nav.toggleGroup("sales")
            nav.toggleGroup("purchasing")
            settle(nav)
            const list = need(nav, "desktopNavigation")
            compare(list.contentY, 0)
            verify(list.contentHeight > list.height)
            compare(need(nav, "navigationScrollBar").policy, ScrollBar.AlwaysOn)

            nav.page = 8
            nav.commerceTab = 3
            nav.activeArea = "purchasing"
            settle(nav)
            const row = need(nav, "navigationTask_purchases")
            verify(row.selected)
            const top = row.mapToItem(list.contentItem, 0, 0).y
            compare(list.contentY, top + row.height - list.height + 6)

            nav.page = 3
            nav.activeArea = "stock"
            settle(nav)
            const history = need(nav, "navigationTask_history")
            compare(list.contentY, history.mapToItem(list.contentItem, 0, 0).y - 6)

            // A row already in view leaves the list where it is.
            const before = list.contentY
            nav.page = 10
            settle(nav)
            verify(need(nav, "navigationTask_counts").selected)
            compare(list.contentY, before)
        }

        // Without a listed task row the group row is the one shown.
        function test_revealsTheGroupRow() {
            const nav = make({ height: 330, page: 0, activeArea: "" })
            nav.toggleGroup("stock")
            settle(nav)
            const list = need(nav, "desktopNavigation")
            nav.page = 15
            nav.activeArea = "reports"
            settle(nav)
            const row = need(nav, "navigationArea_reports")
            const top = row.mapToItem(list.contentItem, 0, 0).y
            compare(list.contentY, Math.min(list.contentHeight - list.height, top + row.height - list.height + 6))
        }

        function test_scrollBarOnlyWhenNeeded() {
            signInAs("USER")
            backend.settings.favoriteScreens = []
            const nav = make({ height: 700 })
            settle(nav)
            const list = need(nav, "desktopNavigation")
            verify(list.contentHeight <= list.height)
            compare(need(nav, "navigationScrollBar").policy, ScrollBar.AlwaysOff)
            compare(list.boundsBehavior, Flickable.StopAtBounds)
            compare(list.flickableDirection, Flickable.VerticalFlick)
            compare(list.clip, true)
        }

        // The drawer reveals its current row each time it is shown.
        function test_revealWhenShown() {
            const nav = make({ mobile: true, width: 320, visible: false, page: 22, activeArea: "finance" })
            nav.expandedGroups = []
            nav.visible = true
            settle(nav)
            compare(nav.expandedGroups, ["finance"])
            verify(shown(nav, "mobileTask_treasury"))
            verify(need(nav, "mobileTask_treasury").selected)
        }
    }
}
