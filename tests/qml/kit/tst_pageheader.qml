import QtQuick
import QtQuick.Layouts
import QtTest
import Yarnelit

Item {
    id: scene
    width: 900
    height: 700

    TestCase {
        name: "PageHeader"
        when: windowShown

        Component {
            id: bareComponent
            PageHeader {
                width: 800
                section: "03 / HAREKET DÖKÜMÜ"
                title: "Hareket dökümü"
                subtitle: "Depodaki giriş ve çıkışları tarih sırasıyla gösterir."
            }
        }
        Component {
            id: actionsComponent
            PageHeader {
                width: 800
                title: "Ürünler"
                subtitle: "Ürün kartları"
                ActionButton { objectName: "newButton"; text: "Yeni ürün" }
                ActionButton { objectName: "resetButton"; text: "Filtreyi sıfırla" }
            }
        }
        Component {
            id: hiddenActionsComponent
            PageHeader {
                width: 800
                title: "Ürünler"
                ActionButton { text: "Yeni ürün"; visible: false }
                Timer {}
            }
        }
        // A page whose header actions follow rights that can change while
        // the page is not shown.
        Component {
            id: pageComponent
            Item {
                property alias header: pageHeader
                property bool canCreate: true
                property bool canReset: true
                width: 800
                height: 200
                PageHeader {
                    id: pageHeader
                    width: 800
                    title: "Bağlantı ve oturum"
                    ActionButton { objectName: "newButton"; text: "Yeni"; visible: canCreate }
                    ActionButton { objectName: "resetButton"; text: "Sıfırla"; visible: canReset }
                }
            }
        }
        Component {
            id: nonVisualComponent
            PageHeader {
                width: 800
                title: "Ürünler"
                Timer {}
                QtObject {}
            }
        }
        Component {
            id: layoutComponent
            ColumnLayout {
                property alias header: layoutHeader
                width: 700
                height: 600
                PageHeader { id: layoutHeader; title: "Sayfa"; subtitle: "Açıklama" }
                Rectangle { Layout.fillWidth: true; Layout.fillHeight: true }
            }
        }

        function cleanup() {
            Theme.inWorkspace = false
            Theme.helpVisible = false
        }
        function make(component, properties) {
            const header = createTemporaryObject(component, scene, properties || {})
            verify(header !== null)
            return header
        }
        function part(header, name) {
            return findChild(header, name)
        }
        function expectedHeight(header) {
            const heading = part(header, "pageHeaderHeading").implicitHeight
            const actions = part(header, "pageHeaderActions").implicitHeight
            let content = 0
            if (!header.showHeading)
                content = header.hasActions ? actions : 0
            else if (header.width < 650)
                content = heading + (header.hasActions ? actions + 6 : 0)
            else
                content = Math.max(heading, header.hasActions ? actions : 0)
            return content + (header.showHeading || header.hasActions ? 7 : 1)
        }

        function test_visibility_data() {
            return [
                { tag: "signed out", workspace: false, help: false, actions: false,
                  section: true, title: true, subtitle: true, heading: true },
                { tag: "signed out, help on", workspace: false, help: true, actions: false,
                  section: true, title: true, subtitle: true, heading: true },
                { tag: "signed out with actions", workspace: false, help: false, actions: true,
                  section: true, title: true, subtitle: true, heading: true },
                { tag: "workspace, help on", workspace: true, help: true, actions: false,
                  section: false, title: false, subtitle: true, heading: true },
                { tag: "workspace, help on, actions", workspace: true, help: true, actions: true,
                  section: false, title: false, subtitle: true, heading: true },
                { tag: "workspace, help off", workspace: true, help: false, actions: false,
                  section: false, title: false, subtitle: false, heading: false },
                { tag: "workspace, help off, actions", workspace: true, help: false, actions: true,
                  section: false, title: false, subtitle: false, heading: false },
            ]
        }
        function test_visibility(data) {
            Theme.inWorkspace = data.workspace
            Theme.helpVisible = data.help
            const header = make(data.actions ? actionsComponent : bareComponent)
            compare(header.objectName, "pageHeader")
            compare(header.showHeading, data.heading)
            compare(header.hasActions, data.actions)
            compare(part(header, "pageHeaderHeading").visible, data.heading)
            if (data.heading) {
                compare(part(header, "pageHeaderSection").visible, data.section)
                compare(part(header, "pageHeaderTitle").visible, data.title)
                compare(part(header, "pageHeaderSubtitle").visible, data.subtitle)
            }
            compare(part(header, "pageHeaderActions").visible, data.actions)
            compare(part(header, "pageHeaderGrid").visible, data.heading || data.actions)
            compare(part(header, "pageHeaderRule").visible, true)
            tryCompare(header, "implicitHeight", expectedHeight(header))
            if (!data.heading && data.actions)
                compare(header.implicitHeight, 44 + 7)
        }

        function test_switchesFollowTheTheme() {
            const header = make(bareComponent)
            compare(part(header, "pageHeaderTitle").visible, true)
            Theme.inWorkspace = true
            compare(part(header, "pageHeaderHeading").visible, false)
            tryCompare(header, "implicitHeight", 1)
            Theme.helpVisible = true
            compare(part(header, "pageHeaderSubtitle").visible, true)
            compare(part(header, "pageHeaderTitle").visible, false)
            tryCompare(header, "implicitHeight", part(header, "pageHeaderHeading").implicitHeight + 7)
        }

        function test_emptyHeaderIsTheRule() {
            Theme.inWorkspace = true
            const header = make(bareComponent)
            compare(header.implicitHeight, 1)
            compare(header.height, 1)
            const rule = part(header, "pageHeaderRule")
            compare(rule.height, 1)
            compare(rule.y, 0)
            compare(rule.width, header.width)
            verify(Qt.colorEqual(rule.color, Theme.line))
            // The screen title is still there to be read.
            compare(header.title, "Hareket dökümü")
        }

        function test_hiddenHeaderGivesItsTitle() {
            Theme.inWorkspace = true
            const header = make(bareComponent, { visible: false })
            compare(header.visible, false)
            compare(header.title, "Hareket dökümü")
            compare(findChild(scene, "pageHeader"), header)
        }

        function test_hiddenActionsStillCount() {
            Theme.inWorkspace = true
            const header = make(hiddenActionsComponent)
            compare(header.hasActions, true)
            compare(part(header, "pageHeaderActions").implicitHeight, 0)
            compare(header.implicitHeight, 7)
            Theme.helpVisible = true
            header.width = 600
            tryCompare(header, "implicitHeight", part(header, "pageHeaderHeading").implicitHeight + 6 + 7)
        }

        // Actions hidden or shown while their page is hidden: the row takes
        // its new size and places when the page is shown again.
        function test_actionsChangedWhileThePageIsHidden() {
            Theme.inWorkspace = true
            const page = make(pageComponent)
            const header = page.header
            const row = part(header, "pageHeaderActions")
            const reset = part(header, "resetButton")
            tryCompare(header, "implicitHeight", reset.height + 7)
            compare(reset.x, part(header, "newButton").width + 6)

            page.visible = false
            page.canCreate = false
            page.visible = true
            compare(reset.x, 0)
            compare(row.implicitWidth, reset.width)

            page.visible = false
            page.canReset = false
            page.visible = true
            compare(header.hasActions, true)
            compare(row.implicitHeight, 0)
            tryCompare(header, "implicitHeight", 7)
            compare(header.height, 7)

            page.visible = false
            page.canCreate = true
            page.canReset = true
            page.visible = true
            tryCompare(header, "implicitHeight", reset.height + 7)
            compare(reset.x, part(header, "newButton").width + 6)
        }

        function test_nonVisualObjectsAreNoActions() {
            Theme.inWorkspace = true
            const header = make(nonVisualComponent)
            compare(header.hasActions, false)
            compare(header.implicitHeight, 1)
        }

        function test_columns_data() {
            return [
                { tag: "649 px", width: 649, columns: 1 },
                { tag: "650 px", width: 650, columns: 2 },
            ]
        }
        function test_columns(data) {
            const header = make(actionsComponent, { width: data.width })
            const grid = part(header, "pageHeaderGrid")
            const heading = part(header, "pageHeaderHeading")
            const row = part(header, "pageHeaderActions")
            compare(grid.columns, data.columns)
            tryCompare(header, "implicitHeight", expectedHeight(header))
            compare(header.height, header.implicitHeight)
            compare(grid.height, header.height - 7)
            waitForItemPolished(grid)
            if (data.columns === 1) {
                compare(row.x, 0)
                compare(row.y, heading.height + 6)
                compare(heading.width, data.width)
                compare(header.implicitHeight, heading.implicitHeight + 6 + row.implicitHeight + 7)
            } else {
                compare(row.y, 0)
                compare(row.x + row.width, data.width)
                compare(heading.x, 0)
                compare(heading.width, data.width - 8 - row.width)
                compare(header.implicitHeight, Math.max(heading.implicitHeight, row.implicitHeight) + 7)
            }
        }

        function test_actionsStartAtTheLeftWithoutHeading() {
            Theme.inWorkspace = true
            const header = make(actionsComponent, { width: 800 })
            const row = part(header, "pageHeaderActions")
            waitForItemPolished(part(header, "pageHeaderGrid"))
            compare(row.x, 0)
            compare(row.y, 0)
            compare(part(header, "resetButton").x, part(header, "newButton").width + 6)
        }

        function test_titleSize_data() {
            return [
                { tag: "499 px", width: 499, size: 20 },
                { tag: "500 px", width: 500, size: 22 },
            ]
        }
        function test_titleSize(data) {
            const header = make(bareComponent, { width: data.width })
            const title = part(header, "pageHeaderTitle")
            compare(title.font.pixelSize, data.size)
            compare(title.font.weight, Font.Medium)
            compare(title.textFormat, Text.PlainText)
            const section = part(header, "pageHeaderSection")
            compare(section.font.family, Theme.monoFont)
            compare(section.font.pixelSize, 10)
            compare(section.font.letterSpacing, 1)
            compare(part(header, "pageHeaderSubtitle").font.pixelSize, 12)
        }

        function test_defaults() {
            const header = make(actionsComponent)
            compare(header.section, "ENVANTER")
            compare(part(header, "newButton").parent, part(header, "pageHeaderActions"))
        }

        function test_layoutNeverStretches() {
            const holder = createTemporaryObject(layoutComponent, scene)
            const header = holder.header
            waitForItemPolished(holder)
            compare(header.width, 700)
            compare(header.height, header.implicitHeight)
            Theme.inWorkspace = true
            waitForItemPolished(holder)
            tryCompare(header, "height", 1)
        }
    }
}
