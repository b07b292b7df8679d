import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// A pasted name with a right-to-left mark is still cut at its end, on a real
// display: a record table's cell whose last line starts at the mark.
Rectangle {
    id: scene
    width: 900
    height: 700
    color: Theme.panel

    readonly property string cellName: "Bora Tekstil\n\u200FTicaret Sanayi ve Dış Ticaret Anonim Şirketi İstanbul Anadolu Yakası Şubesi"

    RecordTable {
        id: table
        objectName: "marks"
        width: 900
        height: 300
        columns: [{ key: "customer_name", label: "Müşteri", width: 160 }, { key: "quote_no", label: "Teklif", width: 400 }]
        rows: [{ customer_name: scene.cellName, quote_no: "T-0001" }]
    }

    // The same text without its marks, laid out as the cell lays it out.
    Text {
        id: reference
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.ink
        text: scene.cellName.replace(/[\u200E\u200F]/g, "")
    }

    TestCase {
        name: "NameMarks"
        when: windowShown

        function grey(image, x, y) {
            return (image.red(x, y) + image.green(x, y) + image.blue(x, y)) / 3
        }
        // How many pixels of the start of `item`'s last line clearly differ
        // from those of `other`, at the best of a few one-pixel shifts (the
        // two may be placed a fraction of a pixel apart).
        function differing(image, item, other) {
            const a = item.mapToItem(scene, 0, 0), b = other.mapToItem(scene, 0, 0)
            let best = -1
            for (let dy = -2; dy <= 2; ++dy) {
                for (let dx = -2; dx <= 2; ++dx) {
                    let count = 0
                    for (let y = Math.floor(item.height / 2); y < Math.floor(item.height) - 2; ++y) {
                        for (let x = 2; x < 40; ++x) {
                            if (Math.abs(grey(image, Math.round(a.x) + x, Math.round(a.y) + y)
                                         - grey(image, Math.round(b.x) + x + dx, Math.round(b.y) + y + dy)) > 96)
                                ++count
                        }
                    }
                    if (best < 0 || count < best)
                        best = count
                }
            }
            return best
        }

        function test_cellKeepsTheEnd() {
            const open = findChild(table, "marksOpen0")
            tryVerify(() => open !== null)
            let cell = null
            const cells = open.parent.parent.children[0].children
            for (let i = 0; i < cells.length; ++i) {
                if (cells[i].visible && cells[i].maximumLineCount !== undefined && cells[i].x === 0)
                    cell = cells[i]
            }
            verify(cell !== null)
            // At the same fraction of a pixel as the cell, 400 pixels lower.
            const origin = cell.mapToItem(scene, 0, 0)
            reference.x = origin.x
            reference.y = origin.y + 400
            reference.width = cell.width
            reference.height = cell.height
            reference.maximumLineCount = cell.maximumLineCount
            Settle.window(this, scene)
            verify(cell.truncated)
            verify(reference.truncated)
            const picture = grabImage(scene)
            picture.save(testArtifacts + "/namemarks-cell.png")
            // A line cut at its start begins with "…".
            const count = differing(picture, cell, reference)
            const same = count < 10
            verify(same, count + " pixels differ from the same text cut without the mark")
        }
    }
}
