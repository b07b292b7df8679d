import QtQuick
import QtTest
import Yarnelit

// Equal cells on a positioner: the grid that takes the place of grid layouts
// around repeated items, and the workspace cards built on it.
Item {
    id: scene
    width: 1100
    height: 800

    Component {
        id: gridComponent
        CellGrid {
            id: grid
            property alias count: cells.model
            columns: 3
            columnSpacing: 6
            rowSpacing: 6
            itemCount: cells.count

            Repeater {
                id: cells
                model: 3
                Rectangle {
                    required property int index
                    objectName: "cell" + index
                    width: grid.cellWidth(index)
                    height: 20 + 10 * index
                }
            }
        }
    }
    Component {
        id: cardsComponent
        WorkspaceCardGrid {}
    }

    TestCase {
        name: "CellGrid"
        when: windowShown

        function make(properties) {
            const grid = createTemporaryObject(gridComponent, scene, properties)
            verify(grid !== null)
            waitForItemPolished(grid)
            return grid
        }
        function cell(grid, index) {
            return findChild(grid, "cell" + index)
        }

        // Cells start and end on whole pixels, and the last one ends at the
        // grid's edge, whatever the width.
        function test_cellsFillTheWidth_data() {
            return [
                { tag: "even", width: 906, columns: 3, count: 3 },
                { tag: "a third of a pixel over", width: 1001, columns: 3, count: 3 },
                { tag: "two columns", width: 421, columns: 2, count: 4 },
                { tag: "fewer items than columns share the width", width: 900, columns: 4, count: 3 },
                { tag: "one column", width: 400, columns: 1, count: 2 },
            ]
        }
        function test_cellsFillTheWidth(data) {
            const grid = make({ width: data.width, columns: data.columns, count: data.count })
            const used = Math.min(data.columns, data.count)
            for (let i = 0; i < data.count; ++i) {
                const item = cell(grid, i)
                compare(item.width, Math.round(item.width), "cell " + i + " is whole pixels wide")
                compare(item.x, Math.round(item.x), "cell " + i + " starts on a whole pixel")
                verify(Math.abs(item.width - (data.width - 6 * (used - 1)) / used) < 1, "cells share the width")
                if (i % used === used - 1)
                    compare(item.x + item.width, data.width, "the row ends at the edge")
            }
        }

        // A grid whose items come later takes them into its cells, and a row
        // is as high as its highest item.
        function test_itemsArrivingLater() {
            const grid = make({ width: 906, count: 0 })
            compare(grid.implicitHeight, 0)
            grid.count = 5
            waitForItemPolished(grid)
            const middle = index => cell(grid, index).y + cell(grid, index).height / 2
            compare(cell(grid, 3).x, 0)
            compare(cell(grid, 4).x, cell(grid, 1).x)
            compare(middle(0), 20, "the first row is 40 high; its items in its middle")
            compare(middle(2), 20)
            compare(middle(3), 40 + 6 + 30, "the second row is 60 high")
            compare(middle(4), 40 + 6 + 30)
            compare(grid.implicitHeight, 40 + 6 + 60)
        }

        // Workspace cards: two columns from 760 pixels, one below; the cards
        // of a row are as high as the highest.
        function test_workspaceCards() {
            const story = "Bu kartın açıklaması uzun: birkaç satıra yayılan bir metin, "
                         + "kartı komşusundan daha yüksek yapar ve satırın yüksekliğini belirler."
            const grid = createTemporaryObject(cardsComponent, scene, {
                width: 800,
                cards: [{ objectName: "cardA", heading: "A", purpose: story + " " + story },
                        { objectName: "cardB", heading: "B", purpose: "Kısa." },
                        { objectName: "cardC", heading: "C", purpose: "Kısa." }]
            })
            verify(grid !== null)
            waitForItemPolished(grid)
            const a = findChild(grid, "cardA"), b = findChild(grid, "cardB"), c = findChild(grid, "cardC")
            compare(a.y, b.y)
            verify(b.implicitHeight < a.implicitHeight, "the short card needs less room")
            compare(b.height, a.height)
            compare(c.x, 0)
            compare(c.y, a.height + 6)
            compare(c.height, c.implicitHeight)
            compare(b.x, a.width + 8)
            grid.width = 700
            waitForItemPolished(grid)
            compare(a.width, 700)
            compare(b.y, a.height + 6)
            compare(b.height, b.implicitHeight)
        }
    }
}
