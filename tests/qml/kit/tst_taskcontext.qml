import QtQuick
import QtTest
import Yarnelit

Item {
    id: scene
    width: 900
    height: 600

    TestCase {
        name: "TaskContext"
        when: windowShown

        Component {
            id: panelComponent
            TaskContext {}
        }

        function make(properties) {
            const panel = createTemporaryObject(panelComponent, scene, properties || {})
            verify(panel !== null)
            return panel
        }
        function values(panel) {
            const found = []
            const visit = function(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "taskContextValue")
                        found.push(child)
                    visit(child)
                }
            }
            visit(panel)
            return found
        }
        function facts(count) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push({ label: "Bilgi " + i, value: "değer " + i })
            return list
        }

        // The grid is the panel's width less its two 8-pixel margins.
        function test_columns_data() {
            return [
                { tag: "299 px, three facts", gridWidth: 299, count: 3, columns: 1 },
                { tag: "300 px, three facts", gridWidth: 300, count: 3, columns: 2 },
                { tag: "599 px, three facts", gridWidth: 599, count: 3, columns: 2 },
                { tag: "600 px, three facts", gridWidth: 600, count: 3, columns: 3 },
                { tag: "600 px, five facts", gridWidth: 600, count: 5, columns: 3 },
                { tag: "wide, two facts", gridWidth: 800, count: 2, columns: 2 },
                { tag: "wide, one fact", gridWidth: 800, count: 1, columns: 1 },
                { tag: "wide, no facts", gridWidth: 800, count: 0, columns: 1 },
            ]
        }
        function test_columns(data) {
            const panel = make({ width: data.gridWidth + 16, facts: facts(data.count) })
            const grid = findChild(panel, "taskContextFacts")
            compare(grid.width, data.gridWidth)
            compare(grid.columns, data.columns)
            compare(grid.visible, data.count > 0)
            const cells = values(panel)
            compare(cells.length, data.count)
            const cellWidth = (data.gridWidth - 8 * (data.columns - 1)) / data.columns
            for (let i = 0; i < cells.length; ++i) {
                compare(cells[i].parent.width, cellWidth)
                compare(cells[i].text, "değer " + i)
            }
        }

        function test_values_data() {
            return [
                { tag: "zero", fact: { value: 0 }, text: "0" },
                { tag: "false", fact: { value: false }, text: "false" },
                { tag: "null", fact: { value: null }, text: "—" },
                { tag: "undefined", fact: {}, text: "—" },
                { tag: "empty", fact: { value: "" }, text: "—" },
                { tag: "optional and empty is still shown", fact: { value: "", optional: true }, text: "—" },
                { tag: "date format", fact: { value: "2026-03-05", format: "date" }, text: "05.03.2026" },
                { tag: "date without format", fact: { value: "2026-03-05" }, text: "2026-03-05" },
                { tag: "markup", fact: { value: "<u>x</u>" }, text: "<u>x</u>" },
            ]
        }
        function test_values(data) {
            const panel = make({ facts: [Object.assign({ label: "Etiket" }, data.fact)] })
            const value = values(panel)[0]
            compare(value.text, data.text)
            compare(value.textFormat, Text.PlainText)
            compare(value.font.family, Theme.bodyFont)
        }

        function test_monoFact() {
            const panel = make({ facts: [{ label: "Kod", value: "IP-20/1", mono: true }] })
            compare(values(panel)[0].font.family, Theme.monoFont)
        }

        function test_longValueWrapsInsideItsCell() {
            const longName = "stok_aktarim_dosyasi_2026_03_05_merkez_depo_tum_urunler_son_hali.xlsx"
            const panel = make({ width: 320, facts: [{ label: "Dosya", value: longName },
                                                     { label: "Satır", value: "1200" }] })
            compare(panel.implicitWidth, 420)
            const cell = values(panel)[0]
            compare(cell.wrapMode, Text.WrapAnywhere)
            verify(cell.width <= (320 - 16 - 8) / 2)
            tryVerify(function() { return cell.lineCount > 1 })
            compare(panel.width, 320)
        }

        function test_emptyLinesLeaveNoGap() {
            const bare = make({})
            compare(findChild(bare, "taskContextTitle").visible, false)
            compare(findChild(bare, "taskContextNotice").visible, false)
            compare(findChild(bare, "taskContextBadge").text, "İŞLEM BAĞLAMI")
            const badge = findChild(bare, "taskContextBadge")
            tryCompare(bare, "implicitHeight", badge.height + 28)

            const full = make({ title: "plan.xlsx", notice: "En fazla 5000 satır." })
            compare(findChild(full, "taskContextTitle").visible, true)
            compare(findChild(full, "taskContextNotice").visible, true)
            const title = findChild(full, "taskContextTitle")
            const notice = findChild(full, "taskContextNotice")
            tryCompare(full, "implicitHeight", badge.height + 6 + title.height + 6 + notice.height + 28)
        }

        function test_look() {
            const panel = make({ title: "Etiket seçimi", notice: "Not" })
            verify(Qt.colorEqual(panel.color, Theme.raised))
            verify(Qt.colorEqual(panel.border.color, Theme.line))
            const bar = findChild(panel, "taskContextBar")
            compare(bar.width, 3)
            compare(bar.height, panel.height)
            verify(Qt.colorEqual(bar.color, Theme.accent))
            const badge = findChild(panel, "taskContextBadge")
            compare(badge.font.family, Theme.monoFont)
            compare(badge.font.pixelSize, 10)
            const title = findChild(panel, "taskContextTitle")
            compare(title.font.pixelSize, 16)
            compare(title.font.bold, true)
            compare(title.wrapMode, Text.WrapAnywhere)
            compare(findChild(panel, "taskContextNotice").font.pixelSize, 12)
        }
    }
}
