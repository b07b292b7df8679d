import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The screen search over a real session and the real settings: the blank
// list (favourites, recent screens, the rest), typed queries, the keys of the
// query field, choosing a screen and the favourite stars with their limit.
Item {
    id: scene
    width: 1000
    height: 760

    QmlTestBackend { id: backend }

    NavigationCatalog {
        id: testCatalog
        session: backend.session
    }

    NavigationSearch {
        id: search
        catalog: testCatalog
        settings: backend.settings
    }

    SignalSpy {
        id: requests
        target: search
        signalName: "destinationRequested"
    }

    TestCase {
        id: testCase
        name: "NavigationSearch"
        when: windowShown

        readonly property var defaultFavorites: ["products", "sales", "finance", "hr"]
        readonly property var catalogOrder: testCatalog.destinations.map(item => item.key)

        function signInAs(role) {
            if (backend.session.authenticated)
                backend.signOut()
            backend.route("POST", "/api/v1/auth/login", { access_token: "tok-search", expires_in: 900 })
            backend.route("GET", "/api/v1/auth/me", { username: "ayse", role: role, id: "u-1" })
            backend.session.login(backend.serverAddress, "ayse", "parola")
            tryCompare(backend.session, "authenticated", true)
        }
        function part(name) {
            const found = findChild(search.contentItem, name)
            verify(found !== null, name)
            return found
        }
        function keys() {
            return search.results.map(item => item.key)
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
        // The row of `key`, scrolled into view and in its place.
        function row(key) {
            const list = part("navigationSearchResults")
            tryVerify(() => !polishPending(search.contentItem))
            const index = keys().indexOf(key)
            verify(index >= 0, key)
            list.positionViewAtIndex(index, ListView.Contain)
            tryVerify(() => !polishPending(search.contentItem))
            const found = findChild(list, "navigationResult_" + key)
            verify(found !== null, key)
            return found
        }
        function star(key) {
            return findChild(row(key), "navigationRowTrailing")
        }
        function open() {
            search.open()
            tryCompare(search, "opened", true)
            tryCompare(part("navigationSearchQuery"), "activeFocus", true)
        }
        function type(text) {
            for (const character of text)
                keyClick(character)
        }
        function footer(count) {
            return "↑ ↓ Seç    Enter Aç    Esc Kapat · " + count + "/8 favori"
        }

        function init() {
            signInAs("MASTER")
            backend.settings.favoriteScreens = defaultFavorites
            search.recentKeys = []
            requests.clear()
        }
        function cleanup() {
            search.close()
            tryCompare(search, "visible", false)
        }

        // The closed search holds no rows, so a change of the recent screens
        // (at every change of page) builds none; opening it lists them all.
        function test_closedSearchHoldsNoRows() {
            const list = part("navigationSearchResults")
            search.recentKeys = ["counts", "sales"]
            compare(list.count, 0)
            compare(search.results.length, 26)
            open()
            compare(list.count, 26)
            compare(row("counts").text, search.results[4].title)
            search.close()
            tryCompare(search, "visible", false)
            search.recentKeys = ["sales"]
            compare(list.count, 0)
        }

        function test_blankList() {
            open()
            const titles = search.results.map(item => item.title)
            compare(titles.length, 26)
            compare(titles.slice(0, 4), ["Ürün kartları", "Hızlı satış ve faturalar", "Cari hesaplar ve vadeler",
                                         "Personel ve hakediş"])
            compare(titles[4], "Excel tedarikçi kataloğu")
            compare(titles[25], "Hakkında / ZUV")
            compare(keys().slice(4), catalogOrder.filter(key => defaultFavorites.indexOf(key) < 0))
            compare(search.searching, false)
            compare(part("navigationSearchStatus").text, "Favorileriniz ve son ekranlarınız önce gösterilir")
            compare(part("navigationSearchFooter").text, footer(4))
            compare(search.currentRow, 0)
            compare(part("navigationSearchEmpty").visible, false)
        }

        function test_blankOrder_data() {
            return [
                { tag: "recent after favourites", role: "MASTER", favorites: defaultFavorites,
                  recent: ["treasury", "sales", "about"],
                  head: ["products", "sales", "finance", "hr", "treasury", "about", "supplier-import"], count: 26 },
                { tag: "recent favourite listed once", role: "MASTER", favorites: ["hr"], recent: ["hr", "products"],
                  head: ["hr", "products", "supplier-import"], count: 26 },
                { tag: "read-only user", role: "USER", favorites: defaultFavorites, recent: ["finance", "labels"],
                  head: ["products", "labels", "history", "connection", "about"], count: 5 },
                { tag: "nothing stored", role: "MASTER", favorites: [], recent: [], head: catalogOrder.slice(0, 3),
                  count: 26 },
            ]
        }
        function test_blankOrder(data) {
            signInAs(data.role)
            backend.settings.favoriteScreens = data.favorites
            search.recentKeys = data.recent
            open()
            compare(keys().slice(0, data.head.length), data.head)
            compare(search.results.length, data.count)
            compare(new Set(keys()).size, data.count, "each screen once")
            compare(part("navigationSearchFooter").text, footer(data.favorites.length),
                    "stored favourites count, allowed or not")
        }

        function test_spacesOnlyIsBlank() {
            open()
            type("   ")
            compare(search.searching, false)
            compare(keys().slice(0, 4), defaultFavorites)
            compare(part("navigationSearchStatus").text, "Favorileriniz ve son ekranlarınız önce gösterilir")
        }

        function test_pos_data() {
            return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Enter", key: Qt.Key_Enter }]
        }
        function test_pos(data) {
            open()
            let openWhenRequested = null
            const note = function () { openWhenRequested = search.visible }
            search.destinationRequested.connect(note)
            type("pos")
            compare(keys(), ["treasury", "sales", "company"])
            compare(part("navigationSearchStatus").text, "3 ekran bulundu")
            compare(search.currentRow, 0)
            verify(row("treasury").selected)
            keyClick(data.key)
            search.destinationRequested.disconnect(note)
            compare(requests.count, 1)
            compare(requests.signalArguments[0][0].key, "treasury")
            compare(openWhenRequested, false, "closed before the host hears of it")
            compare(search.visible, false)
            compare(part("navigationSearchQuery").text, "")
            // The next opening starts blank.
            open()
            compare(part("navigationSearchQuery").text, "")
            compare(keys().slice(0, 4), defaultFavorites)
        }

        function test_nothingFound() {
            open()
            type("qqq")
            compare(search.results.length, 0)
            compare(search.currentRow, -1)
            compare(part("navigationSearchStatus").text, "0 ekran bulundu")
            const empty = part("navigationSearchEmpty")
            compare(empty.visible, true)
            compare(empty.text, "Bu adla bir ekran bulunamadı.\nÖrneğin ürün, satış veya personel arayın.")
            compare(empty.width, part("navigationSearchResults").width - 30)
            compare(empty.y, 18)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Return)
            compare(requests.count, 0)
            compare(search.opened, true)
            compare(search.height, 266)
        }

        function test_upAndDownStopAtTheEnds() {
            open()
            keyClick(Qt.Key_Up)
            compare(search.currentRow, 0)
            for (let i = 0; i < 30; ++i)
                keyClick(Qt.Key_Down)
            compare(search.currentRow, 25)
            verify(row("about").selected)
            keyClick(Qt.Key_Up)
            compare(search.currentRow, 24)
            // A new query starts at the first row again.
            type("pos")
            compare(search.currentRow, 0)
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Down)
            compare(search.currentRow, 2)
            keyClick(Qt.Key_Return)
            compare(requests.signalArguments[0][0].key, "company")
            // Every opening starts at the first row.
            open()
            compare(search.currentRow, 0)
        }

        function test_clickChooses() {
            open()
            type("stok say")
            compare(keys(), ["counts", "quick-shelf"])
            mouseClick(row("quick-shelf"), 60, 20)
            compare(requests.count, 1)
            compare(requests.signalArguments[0][0].key, "quick-shelf")
            compare(search.visible, false)
        }

        function test_rowContent() {
            open()
            const list = part("navigationSearchResults")
            const first = row("products")
            compare(first.text, "Ürün kartları")
            compare(first.detail, "Depo ve ürünler · Ad, SKU veya barkodla arayın; stok, alış ve geçmişi tek kartta inceleyin.")
            compare(first.iconName, "inventory")
            compare(first.height, 62)
            compare(first.width, list.width - 10)
            compare(first.trailingVisible, true)
            compare(first.trailing, "★")
            compare(first.trailingName, "Favorilerden çıkar: Ürün kartları")
            const other = row("treasury")
            compare(other.trailing, "☆")
            compare(other.trailingName, "Favorilere ekle: Kasa, banka ve kart defteri")
            compare(list.spacing, 4)
            compare(list.boundsBehavior, Flickable.StopAtBounds)
        }

        // The star adds and removes; the blank list is rebuilt favourites first.
        function test_starsWhileBlank() {
            open()
            keyClick(Qt.Key_Down)
            Clicks.at(this, star("treasury"))
            compare(backend.settings.favoriteScreens, ["products", "sales", "finance", "hr", "treasury"])
            compare(search.opened, true, "the popup stays open")
            compare(requests.count, 0)
            compare(keys().slice(0, 5), ["products", "sales", "finance", "hr", "treasury"])
            compare(search.currentRow, 0)
            compare(part("navigationSearchFooter").text, footer(5))
            compare(row("treasury").trailing, "★")
            tryCompare(part("navigationSearchQuery"), "activeFocus", true)
            Clicks.at(this, star("sales"))
            compare(backend.settings.favoriteScreens, ["products", "finance", "hr", "treasury"])
            compare(keys().slice(0, 4), ["products", "finance", "hr", "treasury"])
        }

        // While searching, the results keep their order.
        function test_starsWhileSearching() {
            open()
            type("pos")
            keyClick(Qt.Key_Down)
            Clicks.at(this, star("sales"))
            compare(backend.settings.favoriteScreens, ["products", "finance", "hr"])
            compare(keys(), ["treasury", "sales", "company"])
            compare(search.currentRow, 1)
            compare(row("sales").trailing, "☆")
            compare(part("navigationSearchFooter").text, footer(3))
        }

        function test_eightFavorites() {
            backend.settings.favoriteScreens = ["products", "sales", "finance", "hr", "reports", "about", "users",
                                                "labels"]
            open()
            compare(part("navigationSearchFooter").text, footer(8))
            for (const key of keys().slice(0, 12)) {
                const favorite = backend.settings.favoriteScreens.indexOf(key) >= 0
                compare(row(key).trailingEnabled, favorite, key)
            }
            Clicks.at(this, star("treasury"))
            compare(backend.settings.favoriteScreens.length, 8, "a disabled star adds nothing")
            compare(search.opened, true)
            compare(requests.count, 0, "nor opens the row")
            Clicks.at(this, star("labels"))
            compare(backend.settings.favoriteScreens.length, 7)
            compare(row("treasury").trailingEnabled, true)
            compare(part("navigationSearchFooter").text, footer(7))
        }

        // Favourites the session may not open are not listed but still count.
        function test_hiddenFavoritesCount() {
            signInAs("USER")
            backend.settings.favoriteScreens = ["products", "sales", "finance", "hr", "reports", "company", "users",
                                                "counts"]
            open()
            compare(keys(), ["products", "history", "labels", "connection", "about"])
            compare(part("navigationSearchFooter").text, footer(8))
            compare(row("history").trailingEnabled, false)
            compare(row("products").trailingEnabled, true)
        }

        function test_queryIsCutAt100() {
            open()
            const query = part("navigationSearchQuery")
            compare(query.maximumLength, 100)
            query.text = "ürün ".repeat(30)
            compare(query.text.length, 100)
            compare(query.placeholderText, "Ekran veya işlem ara…")
            compare(query.Accessible.name, "Menü ekranlarını ara")
        }

        function test_closingClearsTheQuery_data() {
            return [
                { tag: "Escape", how: "escape" },
                { tag: "close button", how: "button" },
                { tag: "press outside", how: "outside" },
            ]
        }
        function test_closingClearsTheQuery(data) {
            open()
            type("havale")
            compare(keys(), ["treasury"])
            if (data.how === "escape") {
                keyClick(Qt.Key_Escape)
            } else if (data.how === "button") {
                const button = part("navigationSearchClose")
                compare(button.Accessible.name, "Ekran aramasını kapat")
                Clicks.at(this, button)
            } else {
                mouseClick(scene, 5, 5)
            }
            tryCompare(search, "visible", false)
            compare(requests.count, 0)
            compare(part("navigationSearchQuery").text, "")
            open()
            compare(search.searching, false)
        }

        function test_geometry_data() {
            return [
                { tag: "no result", query: "qqq", height: 266 },
                { tag: "one result", query: "havale", height: 266 },
                { tag: "two results", query: "stok say", height: 332 },
                { tag: "many", query: "", height: 596 },
            ]
        }
        function test_geometry(data) {
            open()
            type(data.query)
            const overlay = search.parent
            compare(overlay.width, scene.width)
            compare(search.width, 620)
            compare(search.height, data.height)
            compare(search.x, (overlay.width - 620) / 2)
            compare(search.y, Math.max(18, (overlay.height - 600) / 2))
            compare(search.modal, true)
            compare(search.padding, 8)
        }
    }
}
