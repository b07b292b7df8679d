import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The overview of one work area: header and banner from the group, one card
// per allowed destination, numbered without gaps, and the destination record
// itself handed on when a card is chosen.
Item {
    id: root
    width: 1000
    height: 900

    QmlTestBackend {
        id: backend
    }

    NavigationCatalog {
        id: catalog
        session: backend.session
    }

    WorkspaceHub {
        id: hub
        width: root.width
        height: root.height
        catalog: catalog
    }

    SignalSpy {
        id: destinationSpy
        target: hub
        signalName: "destinationRequested"
    }

    TestCase {
        name: "WorkspaceHub"
        when: windowShown

        function signInAs(role) {
            if (backend.session.authenticated && backend.session.role === role)
                return
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", role)
            tryCompare(backend.session, "authenticated", true)
        }

        function cardKeys() {
            return hub.entries.map(entry => entry.key)
        }

        function init() {
            hub.area = "stock"
            hub.width = root.width
            destinationSpy.clear()
        }

        function test_defaultArea() {
            const fresh = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Yarnelit/WorkspaceHub.qml"), root,
                                                { "catalog": catalog })
            compare(fresh.area, "stock")
            compare(fresh.objectName, "workspaceHub")
        }

        function test_headerAndBanner_data() {
            return [
                { tag: "stock", area: "stock", title: "Depo ve ürünler",
                  subtitle: "Ürün kartları, stok hareketleri, sayım ve etiketler.",
                  flow: "Ürünü bul → Kartı incele → Stok işlemini kaydet" },
                { tag: "finance", area: "finance", title: "Finans ve Cari",
                  subtitle: "Müşteri ve tedarikçi bakiyeleri, vadeler, çek/senet ve krediler.",
                  flow: "Hesabı bul → Kayıtları incele → Tahsilat veya ödeme kaydet" },
                { tag: "unknown", area: "nowhere", title: "Çalışma alanı",
                  subtitle: "Yapmak istediğiniz işlemi seçin.", flow: "" },
            ]
        }

        function test_headerAndBanner(data) {
            signInAs("MASTER")
            hub.area = data.area
            const header = findChild(hub, "pageHeader")
            compare(header.section, "ÇALIŞMA ALANLARI")
            compare(header.title, data.title)
            compare(header.subtitle, data.subtitle)
            const banner = findChild(hub, "workspaceFlow")
            compare(banner.text, data.flow)
            compare(banner.visible, data.flow !== "")
            compare(banner.title, "Çalışma sırası")
            compare(banner.severity, "info")
            compare(banner.dismissible, false)
            if (data.flow === "")
                compare(findChild(hub, "workspaceHubGrid").cards.length, 0)
        }

        function test_cards_data() {
            return [
                { tag: "read-only stock", role: "USER", area: "stock", keys: ["products", "history", "labels"] },
                { tag: "master stock", role: "MASTER", area: "stock",
                  keys: ["quick-shelf", "products", "movement", "history", "counts", "labels", "excel"] },
                { tag: "admin settings", role: "ADMIN", area: "settings",
                  keys: ["definitions", "users", "connection", "about"] },
                { tag: "master settings", role: "MASTER", area: "settings",
                  keys: ["definitions", "company", "users", "connection", "about"] },
                { tag: "seller sales", role: "SELLER", area: "sales", keys: ["sales", "customers", "quotes", "documents"] },
                { tag: "read-only finance", role: "USER", area: "finance", keys: [] },
                { tag: "admin people", role: "ADMIN", area: "people", keys: ["field"] },
            ]
        }

        function test_cards(data) {
            signInAs(data.role)
            hub.area = data.area
            compare(JSON.stringify(cardKeys()), JSON.stringify(data.keys))
            for (let i = 0; i < data.keys.length; ++i) {
                const card = findChild(hub, "workspaceTask_" + data.keys[i])
                verify(card !== null, data.keys[i])
                const entry = catalog.entry(data.keys[i])
                compare(card.heading, entry.title)
                compare(card.purpose, entry.purpose)
                compare(card.iconName, entry.icon)
                compare(card.number, (i < 9 ? "0" : "") + (i + 1))
                compare(card.actionText, "Bölümü aç ›")
            }
            // A group without allowed destinations keeps its banner.
            compare(findChild(hub, "workspaceFlow").visible, true)
        }

        function test_choosingACardHandsOnTheRecord_data() {
            return [
                { tag: "products", key: "products" },
                { tag: "quotes (commerce tab)", key: "quotes", area: "sales", tab: 1 },
                { tag: "purchases (commerce tab)", key: "purchases", area: "purchasing", tab: 3 },
            ]
        }

        function test_choosingACardHandsOnTheRecord(data) {
            signInAs("MASTER")
            hub.area = data.area || "stock"
            const card = findChild(hub, "workspaceTask_" + data.key)
            card.clicked()
            compare(destinationSpy.count, 1)
            const entry = destinationSpy.signalArguments[0][0]
            verify(entry === catalog.entry(data.key), "the catalog's own record")
            if (data.tab !== undefined)
                compare(entry.tab, data.tab)
        }

        function test_clickOnACard() {
            signInAs("MASTER")
            const card = findChild(hub, "workspaceTask_history")
            tryVerify(() => card.y > 0)
            Clicks.at(this, card)
            compare(destinationSpy.count, 1)
            verify(destinationSpy.signalArguments[0][0] === catalog.entry("history"))
        }

        function test_areaChangeReplacesEverything() {
            signInAs("ADMIN")
            hub.area = "stock"
            verify(findChild(hub, "workspaceTask_products") !== null)
            hub.area = "finance"
            compare(findChild(hub, "pageHeader").title, "Finans ve Cari")
            compare(findChild(hub, "workspaceFlow").text, "Hesabı bul → Kayıtları incele → Tahsilat veya ödeme kaydet")
            compare(findChild(hub, "workspaceTask_products"), null)
            compare(findChild(hub, "workspaceTask_treasury").number, "01")
            compare(findChild(hub, "workspaceTask_finance").number, "02")
        }

        function test_rightsChangeTheCards() {
            signInAs("MASTER")
            hub.area = "settings"
            verify(findChild(hub, "workspaceTask_company") !== null)
            signInAs("ADMIN")
            compare(findChild(hub, "workspaceTask_company"), null)
            compare(findChild(hub, "workspaceTask_users").number, "02")
        }

        function test_columns_data() {
            return [
                { tag: "760", width: 760, columns: 2 },
                { tag: "759", width: 759, columns: 1 },
            ]
        }

        function test_columns(data) {
            signInAs("MASTER")
            const grid = findChild(hub, "workspaceHubGrid")
            hub.width = data.width
            tryCompare(grid, "width", data.width)
            compare(grid.columns, data.columns)
        }
    }
}
