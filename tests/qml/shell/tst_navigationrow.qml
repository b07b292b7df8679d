import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The navigation row: its sizes and forms, its look by state, the trailing
// button that acts apart from the row, its tooltips and its keyboard use.
Item {
    id: scene
    width: 400
    height: 300

    Component {
        id: rowComponent
        NavigationRow {
            x: 20
            y: 20
            width: 240
            iconName: "inventory"
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        id: testCase
        name: "NavigationRow"
        when: windowShown

        function make(properties) {
            const row = createTemporaryObject(rowComponent, scene, properties || {})
            verify(row !== null)
            return row
        }
        function part(row, name) {
            const found = findChild(row, name)
            verify(found !== null, name)
            return found
        }
        // The tool tip of `item` itself, not one of a part inside it.
        function tipOf(item) {
            for (let i = 0; i < item.children.length; ++i) {
                if (item.children[i].objectName === "plainToolTip")
                    return item.children[i]
            }
            fail("no tool tip")
            return null
        }
        // A part built the first time it shows counts as hidden before that.
        function shown(row, name) {
            const found = findChild(row, name)
            return found !== null && found.visible
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
        }
        function colour(row) {
            return part(row, "navigationRowBackground").color
        }

        function test_height_data() {
            return [
                { tag: "title only", properties: { text: "Ürün kartları" }, height: 44, detailShown: false },
                { tag: "with detail", properties: { text: "Ürün kartları", detail: "Depo ve ürünler" },
                  height: 62, detailShown: true },
                { tag: "host sets the height", properties: { text: "ayse", detail: "Master", height: 58 },
                  height: 58, detailShown: true },
            ]
        }
        function test_height(data) {
            const row = make(data.properties)
            compare(row.implicitWidth, 200)
            compare(row.height, data.height)
            compare(part(row, "navigationRowDetail").visible, data.detailShown)
        }

        function test_forms_data() {
            return [
                { tag: "full", compact: false, indented: false, icon: true, texts: true, left: 10, size: 13,
                  trailing: true, right: 38 },
                { tag: "compact", compact: true, indented: false, icon: true, texts: false, left: 12, size: 13,
                  trailing: false, right: 10 },
                { tag: "indented", compact: false, indented: true, icon: false, texts: true, left: 18, size: 12,
                  trailing: true, right: 38 },
                { tag: "indented but compact", compact: true, indented: true, icon: true, texts: false, left: 12,
                  size: 12, trailing: false, right: 10 },
            ]
        }
        function test_forms(data) {
            const row = make({ text: "Stok sayımı", detail: "Depo", compact: data.compact, indented: data.indented,
                               trailing: "⌄", trailingVisible: true })
            compare(shown(row, "navigationRowIcon"), data.icon)
            compare(part(row, "navigationRowTexts").visible, data.texts)
            compare(part(row, "navigationRowTitle").font.pixelSize, data.size)
            compare(row.leftPadding, data.left)
            compare(row.rightPadding, data.right, "the title never runs under the trailing button")
            compare(shown(row, "navigationRowTrailing"), data.trailing)
        }

        // A screen row under its group builds neither an icon nor a trailing
        // button until it shows one.
        function test_screenRowBuildsOnlyWhatItShows() {
            const row = make({ text: "Stok sayımı", indented: true })
            compare(findChild(row, "navigationRowIcon"), null)
            compare(findChild(row, "navigationRowTrailing"), null)
            compare(findChild(row, "navigationRowTrailingGuard"), null)
            row.trailing = "☆"
            row.trailingVisible = true
            verify(shown(row, "navigationRowTrailing"))
            verify(shown(row, "navigationRowTrailingGuard"))
            row.compact = true
            verify(shown(row, "navigationRowIcon"))
            compare(shown(row, "navigationRowTrailing"), false)
        }

        function test_rightPaddingFollowsTheTrailingWidth() {
            const row = make({ text: "Ekran bul", trailing: "Ctrl K", trailingVisible: true, trailingWidth: 56,
                               trailingFontSize: 11 })
            compare(row.rightPadding, 58)
            const trailing = part(row, "navigationRowTrailing")
            compare(trailing.width, 56)
            compare(trailing.height, 36)
            compare(trailing.font.pixelSize, 11)
            compare(part(trailing, "navigationToolButtonText").text, "Ctrl K")
            row.trailingVisible = false
            compare(row.rightPadding, 10)
        }

        function test_emptyIconKeepsItsPlace() {
            const row = make({ text: "Başlık", iconName: "" })
            const icon = part(row, "navigationRowIcon")
            compare(icon.visible, true)
            compare(icon.width, 19)
            compare(icon.height, 19)
            compare(part(icon, "assetIconImage").source.toString(), "")
        }

        // A user name or any other text with markup is shown as typed.
        function test_markupShownLiterally() {
            const plain = make({ text: "ayse", detail: "Master" })
            const row = make({ text: "<b>ayse</b>", detail: "<i>Master</i>", y: 100 })
            const title = part(row, "navigationRowTitle")
            const detail = part(row, "navigationRowDetail")
            compare(title.textFormat, Text.PlainText)
            compare(detail.textFormat, Text.PlainText)
            compare(title.text, "<b>ayse</b>")
            compare(detail.text, "<i>Master</i>")
            verify(title.contentWidth > part(plain, "navigationRowTitle").contentWidth + 20,
                   "the tags take room as text")
            compare(row.Accessible.name, "<b>ayse</b>")
            compare(row.Accessible.description, "<i>Master</i>")
        }

        function test_look_data() {
            return [
                { tag: "plain", selected: false, state: "", fill: "transparent" },
                { tag: "hovered", selected: false, state: "hover", fill: "background" },
                { tag: "pressed", selected: false, state: "press", fill: "raised" },
                { tag: "selected", selected: true, state: "", fill: "accentLight" },
                { tag: "selected and hovered", selected: true, state: "hover", fill: "accentLight" },
                { tag: "selected and pressed", selected: true, state: "press", fill: "accentLight" },
            ]
        }
        function test_look(data) {
            const row = make({ text: "Ürün kartları", selected: data.selected })
            mouseMove(scene, 390, 290)
            if (data.state === "hover") {
                mouseMove(row, 60, 20)
                tryCompare(row, "hovered", true)
            } else if (data.state === "press") {
                mousePress(row, 60, 20)
                tryCompare(row, "down", true)
            }
            if (data.fill === "transparent")
                compare(colour(row).a, 0)
            else
                verify(Qt.colorEqual(colour(row), Theme[data.fill]), String(colour(row)))
            compare(part(row, "navigationRowMarker").visible, data.selected)
            const title = part(row, "navigationRowTitle")
            compare(title.font.weight, data.selected ? Font.DemiBold : Font.Normal)
            verify(Qt.colorEqual(title.color, data.selected ? Theme.accentPressed : Theme.ink))
            if (data.state === "press")
                mouseRelease(row, 60, 20)
        }

        function test_selectedMarker() {
            const row = make({ text: "Ürün kartları", selected: true })
            const marker = part(row, "navigationRowMarker")
            compare(marker.width, 3)
            compare(marker.height, 20)
            compare(marker.radius, 1)
            verify(Qt.colorEqual(marker.color, Theme.accent))
            compare(marker.mapToItem(row, 0, 0).x, 0)
            compare(marker.mapToItem(row, 0, 0).y, (row.height - 20) / 2)
        }

        function test_trailingActsApart() {
            const row = make({ text: "Satış ve belgeler", trailing: "⌄", trailingVisible: true,
                               trailingName: "Satış ve belgeler alt menüsünü aç" })
            const rowClicks = spy(row, "clicked")
            const trailingClicks = spy(row, "trailingClicked")
            const trailing = part(row, "navigationRowTrailing")
            compare(trailing.Accessible.name, "Satış ve belgeler alt menüsünü aç")
            Clicks.at(this, trailing)
            compare(trailingClicks.count, 1)
            compare(rowClicks.count, 0, "the row underneath hears nothing")
            mouseClick(row, 40, 20)
            compare(rowClicks.count, 1)
            compare(trailingClicks.count, 1)
        }

        // A disabled star stays drawn and answers no click, neither its own
        // nor the row's.
        function test_disabledTrailingEmitsNothing() {
            const row = make({ text: "Cari hesaplar", detail: "Finans", trailing: "☆", trailingVisible: true,
                               trailingEnabled: false })
            const rowClicks = spy(row, "clicked")
            const trailingClicks = spy(row, "trailingClicked")
            const trailing = part(row, "navigationRowTrailing")
            compare(trailing.visible, true)
            compare(trailing.enabled, false)
            verify(Qt.colorEqual(part(trailing, "navigationToolButtonText").color, Theme.disabledText))
            Clicks.at(this, trailing)
            mouseDoubleClickSequence(trailing)
            compare(trailingClicks.count, 0)
            compare(rowClicks.count, 0)
        }

        function test_compactHidesTheTrailingButton() {
            const row = make({ text: "Satış", trailing: "⌄", trailingVisible: true, compact: true })
            const trailingClicks = spy(row, "trailingClicked")
            const rowClicks = spy(row, "clicked")
            compare(shown(row, "navigationRowTrailing"), false)
            mouseClick(row, row.width - 10, row.height / 2)
            compare(trailingClicks.count, 0)
            compare(rowClicks.count, 1, "its place belongs to the row")
        }

        function test_tooltip_data() {
            return [
                { tag: "compact", text: "Ürün kartları", compact: true, tip: true },
                { tag: "elided title", text: "Çok uzun bir ekran başlığı ki bu satıra hiçbir zaman sığmaz", compact: false,
                  tip: true },
                { tag: "title that fits", text: "Stok", compact: false, tip: false },
            ]
        }
        function test_tooltip(data) {
            const row = make({ text: data.text, compact: data.compact, width: data.compact ? 52 : 200 })
            compare(row.titleElided, !data.compact && data.tip)
            const tip = tipOf(row)
            compare(tip.delay, 500)
            compare(tip.text, data.text)
            mouseMove(scene, 390, 290)
            compare(row.tooltipShown, false)
            mouseMove(row, 20, 20)
            tryCompare(row, "hovered", true)
            compare(row.tooltipShown, data.tip)
            if (data.tip) {
                tryVerify(() => tip.item !== null && tip.item.visible, 2000, "shown after the delay")
                compare(tip.item.contentItem.textFormat, Text.PlainText)
            }
        }

        function test_trailingTooltip() {
            const row = make({ text: "ayse", trailing: "⌄", trailingVisible: true, trailingName: "Oturum menüsünü aç" })
            const trailing = part(row, "navigationRowTrailing")
            mouseMove(trailing, 10, 10)
            tryCompare(trailing, "hovered", true)
            const tip = tipOf(trailing)
            compare(tip.text, "Oturum menüsünü aç")
            tryVerify(() => tip.item !== null && tip.item.visible)
            compare(row.tooltipShown, false, "the title fits")
        }

        function test_keyboard() {
            const row = make({ text: "Başlangıç" })
            const clicks = spy(row, "clicked")
            compare(row.activeFocusOnTab, true)
            compare(row.Accessible.role, Accessible.Button)
            row.forceActiveFocus()
            compare(part(row, "navigationRowBackground").border.width, 2)
            verify(Qt.colorEqual(part(row, "navigationRowBackground").border.color, Theme.focus))
            keyClick(Qt.Key_Space)
            compare(clicks.count, 1)
            row.focus = false
            compare(part(row, "navigationRowBackground").border.width, 0)
        }

        function test_tabReachesTheTrailingButton() {
            const row = make({ text: "ayse", trailing: "⌄", trailingVisible: true })
            const trailingClicks = spy(row, "trailingClicked")
            row.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            const trailing = part(row, "navigationRowTrailing")
            tryCompare(trailing, "activeFocus", true)
            compare(part(trailing, "navigationToolButtonBackground").border.width, 2)
            keyClick(Qt.Key_Space)
            compare(trailingClicks.count, 1)
        }
    }
}
