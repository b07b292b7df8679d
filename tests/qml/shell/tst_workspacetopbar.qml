import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The top bar on its own: the back button, the area and screen names, the
// working-warehouse chooser and the rules that enable it, the favourite star,
// the help toggle and the refresh button, in the wide and the narrow form.
Item {
    id: root
    width: 1200
    height: 200

    QmlTestBackend {
        id: backend
    }

    NavigationCatalog {
        id: catalog
        session: backend.session
    }

    NavigationHistory {
        id: history
    }

    // What the bar reads of the inventory controller, and the warehouses it
    // was asked to choose.
    QtObject {
        id: inventory
        property bool ready: true
        property bool movementPending: false
        property bool saving: false
        property var chosen: []
        function chooseWarehouse(record) {
            chosen = chosen.concat([record])
        }
    }

    WorkspaceTopBar {
        id: bar
        width: root.width
        history: history
        catalog: catalog
        settings: backend.settings
        inventory: inventory
        lookup: backend.lookup
        screenTitle: "Ürün kartları"
    }

    SignalSpy {
        id: backSpy
        target: bar
        signalName: "backRequested"
    }

    SignalSpy {
        id: refreshSpy
        target: bar
        signalName: "refreshRequested"
    }

    TestCase {
        name: "WorkspaceTopBar"
        when: windowShown

        function part(name) {
            return findChild(bar, name)
        }

        function init() {
            bar.narrow = false
            bar.pageIndex = 1
            bar.stockStep = 0
            bar.currentArea = ""
            bar.currentDestination = null
            bar.screenTitle = "Ürün kartları"
            bar.refreshAvailable = false
            bar.refreshEnabled = true
            bar.workingWarehouse = ({})
            inventory.ready = true
            inventory.movementPending = false
            inventory.saving = false
            inventory.chosen = []
            history.clear()
            backend.settings.favoriteScreens = ["products", "sales", "finance", "hr"]
            Theme.helpVisible = false
            backSpy.clear()
            refreshSpy.clear()
        }

        function initTestCase() {
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }

        function test_height_data() {
            return [
                { tag: "wide", narrow: false, height: 52 },
                { tag: "narrow", narrow: true, height: 56 },
            ]
        }

        function test_height(data) {
            bar.narrow = data.narrow
            compare(bar.height, data.height)
            verify(Qt.colorEqual(bar.color, Theme.panel))
            const rule = part("workspaceTopBarRule")
            compare(rule.height, 1)
            compare(rule.y, data.height - 1)
            verify(Qt.colorEqual(rule.color, Theme.line))
        }

        function test_backButtonHiddenWithoutHistory() {
            compare(part("workspaceBackButton").visible, false)
            history.push({ "page": 0, "title": "Başlangıç", "context": {} })
            compare(part("workspaceBackButton").visible, true)
        }

        function test_backButton_data() {
            return [
                { tag: "wide", narrow: false, text: "‹ Başlangıç", width: 180 },
                { tag: "narrow", narrow: true, text: "‹", width: 44 },
            ]
        }

        function test_backButton(data) {
            bar.narrow = data.narrow
            history.push({ "page": 0, "title": "Başlangıç", "context": {} })
            const button = part("workspaceBackButton")
            compare(button.text, data.text)
            compare(button.width, data.width)
            compare(button.Accessible.name, "Önceki ekran: Başlangıç")
            waitForItemPolished(button.parent)
            Clicks.at(this, button)
            compare(backSpy.count, 1)
        }

        function test_longPreviousTitleIsCutAt180Pixels() {
            const title = "Müşteri ve tedarikçi bakiyeleri, vadeler, çek ve senetler ile uzun bir ekran adı"
            history.push({ "page": 20, "title": title, "context": {} })
            const button = part("workspaceBackButton")
            compare(button.text, "‹ " + title)
            compare(button.width, 180)
            const label = findChild(button, "actionButtonLabel")
            verify(label.truncated, "the title ends in an ellipsis")
            verify(label.width <= 180)
            compare(button.Accessible.name, "Önceki ekran: " + title)
        }

        function test_areaLabel_data() {
            return [
                { tag: "no area", area: "", label: "YARNELIT" },
                { tag: "stock", area: "stock", label: "Depo ve ürünler" },
                { tag: "finance", area: "finance", label: "Finans ve Cari" },
                { tag: "unknown area", area: "nowhere", label: "YARNELIT" },
            ]
        }

        function test_areaLabel(data) {
            bar.currentArea = data.area
            const label = part("workspaceAreaLabel")
            compare(label.text, data.label)
            compare(label.visible, true)
            compare(label.font.pixelSize, 10)
            compare(label.elide, Text.ElideRight)
            compare(part("workspaceTopBarLogo").visible, false)
        }

        function test_screenTitle_data() {
            return [
                { tag: "wide", narrow: false, size: 14 },
                { tag: "narrow", narrow: true, size: 12 },
            ]
        }

        function test_screenTitle(data) {
            bar.narrow = data.narrow
            bar.screenTitle = "<b>Ürün</b> kartları"
            const title = part("currentScreenTitle")
            compare(title.text, "<b>Ürün</b> kartları")
            compare(title.textFormat, Text.PlainText)
            compare(title.font.pixelSize, data.size)
            compare(title.font.weight, Font.DemiBold)
            compare(title.elide, Text.ElideRight)
            compare(title.Accessible.name, "Açık ekran: <b>Ürün</b> kartları")
            // The narrow bar shows the logo in place of the area label.
            compare(part("workspaceTopBarLogo").visible, data.narrow)
            compare(part("workspaceAreaLabel").visible, !data.narrow)
        }

        function test_warehouseColumnOnStockPages_data() {
            const rows = []
            for (let slot = 0; slot < 27; ++slot)
                rows.push({ tag: "slot " + slot, slot: slot, shown: [0, 1, 2, 3, 9, 10].indexOf(slot) >= 0 })
            return rows
        }

        function test_warehouseColumnOnStockPages(data) {
            bar.pageIndex = data.slot
            compare(part("workspaceWarehouseColumn").visible, data.shown)
            compare(part("warehouseChooser").visible, data.shown)
        }

        function test_warehouseCaptionAndWidth_data() {
            return [
                { tag: "wide", narrow: false, caption: true, width: 166 },
                { tag: "narrow", narrow: true, caption: false, width: 124 },
            ]
        }

        function test_warehouseCaptionAndWidth(data) {
            bar.narrow = data.narrow
            bar.pageIndex = 0
            compare(part("workspaceWarehouseCaption").visible, data.caption)
            compare(part("workspaceWarehouseCaption").text, "ÇALIŞMA DEPOSU")
            const chooser = part("warehouseChooser")
            compare(chooser.width, data.width)
            compare(chooser.kind, "warehouses")
            compare(chooser.title, "Çalışma deposunu ara")
            compare(chooser.followInitial, true)
            // The whole column stays inside the bar.
            const column = part("workspaceWarehouseColumn")
            const top = column.mapToItem(bar, 0, 0).y
            verify(top >= 0 && top + column.height <= bar.height, top + " + " + column.height)
        }

        function test_chooserEnabled_data() {
            return [
                { tag: "ready", slot: 1, step: 0, ready: true, pending: false, saving: false, enabled: true },
                { tag: "not ready", slot: 1, step: 0, ready: false, pending: false, saving: false, enabled: false },
                { tag: "movement pending", slot: 1, step: 0, ready: true, pending: true, saving: false, enabled: false },
                { tag: "saving", slot: 0, step: 0, ready: true, pending: false, saving: true, enabled: false },
                { tag: "movement step 0", slot: 2, step: 0, ready: true, pending: false, saving: false, enabled: true },
                { tag: "movement step 1", slot: 2, step: 1, ready: true, pending: false, saving: false, enabled: true },
                { tag: "movement step 2", slot: 2, step: 2, ready: true, pending: false, saving: false, enabled: false },
                { tag: "movement step 3", slot: 2, step: 3, ready: true, pending: false, saving: false, enabled: false },
                { tag: "other page at step 3", slot: 3, step: 3, ready: true, pending: false, saving: false, enabled: true },
                { tag: "labels", slot: 9, step: 0, ready: true, pending: false, saving: false, enabled: true },
                { tag: "counts", slot: 10, step: 0, ready: true, pending: false, saving: false, enabled: true },
            ]
        }

        function test_chooserEnabled(data) {
            bar.pageIndex = data.slot
            bar.stockStep = data.step
            inventory.ready = data.ready
            inventory.movementPending = data.pending
            inventory.saving = data.saving
            compare(part("warehouseChooser").enabled, data.enabled)
        }

        function test_chooserShowsTheWorkingWarehouse() {
            bar.pageIndex = 0
            const chooser = part("warehouseChooser")
            const button = findChild(chooser, "warehouseChooserOpen")
            compare(button.text, "Çalışma deposunu ara", "no working warehouse: the title")
            const merkez = { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }
            bar.workingWarehouse = merkez
            compare(button.text, "Merkez depo")

            // A picked record goes to the controller unchanged; the button
            // shows what the controller made the working warehouse.
            const picked = { "id": "w9", "code": "UZAK", "name": "Uzak depo", "is_active": true }
            chooser.choose(picked)
            compare(inventory.chosen.length, 1)
            compare(JSON.stringify(inventory.chosen[0]), JSON.stringify(picked))
            compare(button.text, "Merkez depo")
            bar.workingWarehouse = picked
            compare(button.text, "Uzak depo")
        }

        function test_chooserDialogClosesWhenDisabled() {
            bar.pageIndex = 1
            const chooser = part("warehouseChooser")
            waitForItemPolished(chooser.parent.parent)
            Clicks.at(this, findChild(chooser, "warehouseChooserOpen"))
            const dialog = findChild(chooser, "warehouseChooserDialog")
            tryCompare(dialog, "opened", true)
            inventory.movementPending = true
            tryCompare(dialog, "visible", false)
        }

        function test_star_data() {
            return [
                { tag: "favourite", key: "products", text: "★", enabled: true,
                  name: "Bu ekranı favorilerden çıkar" },
                { tag: "not a favourite", key: "history", text: "☆", enabled: true,
                  name: "Bu ekranı favorilere ekle" },
            ]
        }

        function test_star(data) {
            bar.currentDestination = catalog.entry(data.key)
            const star = part("favoriteCurrentScreen")
            compare(star.visible, true)
            compare(star.text, data.text)
            compare(star.enabled, data.enabled)
            compare(star.Accessible.name, data.name)
            compare(star.font.pixelSize, 22)
            compare(star.width, 40)
        }

        function test_starToggles() {
            bar.currentDestination = catalog.entry("history")
            const star = part("favoriteCurrentScreen")
            waitForItemPolished(star.parent)
            Clicks.at(this, star)
            compare(backend.settings.favoriteScreens.indexOf("history") >= 0, true)
            compare(star.text, "★")
            Clicks.at(this, star)
            compare(backend.settings.favoriteScreens.indexOf("history"), -1)
            compare(star.text, "☆")
        }

        function test_starAtEightFavourites() {
            backend.settings.favoriteScreens = ["products", "sales", "finance", "hr", "reports", "users", "labels", "counts"]
            compare(backend.settings.favoriteScreens.length, 8)
            bar.currentDestination = catalog.entry("history")
            const star = part("favoriteCurrentScreen")
            compare(star.text, "☆")
            compare(star.enabled, false, "a ninth favourite is refused")
            bar.currentDestination = catalog.entry("reports")
            compare(star.text, "★")
            compare(star.enabled, true)
            waitForItemPolished(star.parent)
            Clicks.at(this, star)
            compare(backend.settings.favoriteScreens.length, 7)
            compare(backend.settings.favoriteScreens.indexOf("reports"), -1)
        }

        function test_starHidden_data() {
            return [
                { tag: "no destination", narrow: false, key: "" },
                { tag: "narrow", narrow: true, key: "products" },
            ]
        }

        function test_starHidden(data) {
            bar.narrow = data.narrow
            bar.currentDestination = data.key ? catalog.entry(data.key) : null
            compare(part("favoriteCurrentScreen").visible, false)
        }

        function test_helpToggle() {
            const help = part("workspaceHelpToggle")
            compare(help.visible, true)
            compare(help.text, "?")
            compare(help.width, 44)
            compare(help.Accessible.name, "Ekran açıklamalarını göster / gizle")
            compare(Theme.helpVisible, false)
            waitForItemPolished(help.parent)
            Clicks.at(this, help)
            compare(Theme.helpVisible, true)
            Clicks.at(this, help)
            compare(Theme.helpVisible, false)
            bar.narrow = true
            compare(help.visible, false)
        }

        function test_refreshButton_data() {
            return [
                { tag: "wide", narrow: false, text: "Yenile", width: 88 },
                { tag: "narrow", narrow: true, text: "", width: 44 },
            ]
        }

        function test_refreshButton(data) {
            bar.narrow = data.narrow
            const refresh = part("workspaceRefreshButton")
            compare(refresh.visible, false)
            bar.refreshAvailable = true
            compare(refresh.visible, true)
            compare(refresh.text, data.text)
            compare(refresh.width, data.width)
            compare(refresh.iconName, "refresh")
            compare(refresh.Accessible.name, "Ürün kartları verilerini yenile")
            // Aligned to the bottom of the row, inside the bar.
            tryVerify(() => refresh.mapToItem(bar, 0, refresh.height).y === bar.height - 8)
            const label = findChild(refresh, "actionButtonLabel")
            compare(label.truncated, false, "the text fits")
            waitForItemPolished(refresh.parent)
            Clicks.at(this, refresh)
            compare(refreshSpy.count, 1)
            bar.refreshEnabled = false
            compare(refresh.enabled, false)
            Clicks.at(this, refresh)
            compare(refreshSpy.count, 1)
        }

        function test_titleTakesTheFreeWidth() {
            bar.pageIndex = 1
            bar.refreshAvailable = true
            bar.currentDestination = catalog.entry("products")
            history.push({ "page": 0, "title": "Başlangıç", "context": {} })
            const column = part("workspaceTitleColumn")
            const refresh = part("workspaceRefreshButton")
            tryVerify(() => refresh.mapToItem(bar, refresh.width, 0).x === bar.width - 10)
            const back = part("workspaceBackButton")
            compare(column.mapToItem(bar, 0, 0).x, back.mapToItem(bar, back.width, 0).x + 6)
            const chooser = part("workspaceWarehouseColumn")
            compare(chooser.mapToItem(bar, 0, 0).x, column.mapToItem(bar, column.width, 0).x + 6)
        }
    }
}
