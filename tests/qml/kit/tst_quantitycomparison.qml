import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

Item {
    id: scene
    width: 900
    height: 700

    Component {
        id: cardComponent
        QuantityComparison {}
    }

    TestCase {
        name: "QuantityComparison"
        when: windowShown

        function make(properties) {
            const card = createTemporaryObject(cardComponent, scene, properties || {})
            verify(card !== null)
            return card
        }
        function named(root, name) {
            const found = []
            const visit = function(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === name)
                        found.push(child)
                    visit(child)
                }
            }
            visit(root)
            return found
        }
        function one(card, name) {
            const found = named(card, name)
            compare(found.length, 1, name)
            return found[0]
        }
        function texts(card, name) {
            return named(card, name).map(label => label.text)
        }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function test_emptyRecord() {
            const card = make()
            compare(card.counted, false)
            compare(one(card, "countLineTitle").text, "Sayım satırı")
            compare(one(card, "countLineState").text, " · Henüz sayılmadı")
            compare(texts(card, "countQuantityCaption"), ["SAYIM AÇILIŞINDA", "SAYILAN", "SAYIM FARKI"])
            compare(texts(card, "countQuantityValue"), ["—", "Sayılmadı", "—"])
            compare(texts(card, "countQuantityUnit"), ["Temel birim", "Temel birim", "Temel birim"])
            sameColour(card.border.color, Theme.line, "border")
            sameColour(one(card, "countLineState").color, Theme.muted, "state line")
            verify(!one(card, "countLineProblem").visible)
        }

        function test_states_data() {
            const base = { sku_snapshot: "VDA-8", name_snapshot: "Vida M8", expected_quantity: "12.000",
                           difference: "-2.500", unit_code: "ADET" }
            return [
                { tag: "uncounted", record: Object.assign({ counted_quantity: null }, base),
                  counted: false, state: "Henüz sayılmadı", shown: "Sayılmadı", stale: false },
                { tag: "zero is a count", record: Object.assign({ counted_quantity: "0.000" }, base),
                  counted: true, state: "Sayım girildi", shown: "0.000", stale: false },
                { tag: "empty text is a count", record: Object.assign({ counted_quantity: "" }, base),
                  counted: true, state: "Sayım girildi", shown: "", stale: false },
                { tag: "stale with a count",
                  record: Object.assign({ counted_quantity: "9.500", stale: true }, base),
                  counted: true, state: "Yeniden sayılmalı", shown: "9.500", stale: true },
                { tag: "stale without a count", record: Object.assign({ stale: true }, base),
                  counted: false, state: "Yeniden sayılmalı", shown: "Sayılmadı", stale: true },
                // Only true itself asks for a recount.
                { tag: "stale as text", record: Object.assign({ counted_quantity: "1", stale: "true" }, base),
                  counted: true, state: "Sayım girildi", shown: "1", stale: false }
            ]
        }
        function test_states(data) {
            const card = make({ record: data.record })
            compare(card.counted, data.counted)
            compare(card.stateText, data.state)
            compare(one(card, "countLineTitle").text, "Vida M8")
            compare(one(card, "countLineState").text, "VDA-8 · " + data.state)
            // Values as sent: the minus sign stays, nothing is rounded or regrouped.
            compare(texts(card, "countQuantityValue"), ["12.000", data.shown, "-2.500"])
            compare(texts(card, "countQuantityUnit"), ["ADET", "ADET", "ADET"])
            const tone = data.stale ? Theme.warning : Theme.line
            sameColour(card.border.color, tone, "border")
            sameColour(one(card, "countLineState").color, data.stale ? Theme.warning : Theme.muted, "state line")
        }

        function test_reviewOnlyParts_data() {
            return [
                { tag: "count", review: false, captions: ["SAYIM AÇILIŞINDA", "SAYILAN", "SAYIM FARKI"],
                  values: ["5", "6", "1"], problem: false },
                { tag: "review", review: true,
                  captions: ["SAYIM AÇILIŞINDA", "SAYILAN", "SAYIM FARKI", "GÜNCEL STOK"],
                  values: ["5", "6", "1", "7"], problem: true }
            ]
        }
        function test_reviewOnlyParts(data) {
            const card = make({ review: data.review, width: 700, record: {
                sku_snapshot: "KBL-2", expected_quantity: "5", counted_quantity: "6", difference: "1",
                current_quantity: "7", problem: "Sayımdan sonra stok hareketi oldu." } })
            compare(texts(card, "countQuantityCaption"), data.captions)
            compare(texts(card, "countQuantityValue"), data.values)
            compare(one(card, "countLineTitle").text, "KBL-2")
            const problem = one(card, "countLineProblem")
            compare(problem.visible, data.problem)
            if (data.problem) {
                compare(problem.text, "Sayımdan sonra stok hareketi oldu.")
                sameColour(problem.color, Theme.warning, "problem")
            }
            // An empty problem shows no line.
            card.record = Object.assign({}, card.record, { problem: "" })
            verify(!problem.visible)
        }

        function test_columns_data() {
            return [
                { tag: "review 615", review: true, width: 615, columns: 2 },
                { tag: "review 616", review: true, width: 616, columns: 4 },
                { tag: "count 615", review: false, width: 615, columns: 2 },
                { tag: "count 616", review: false, width: 616, columns: 3 }
            ]
        }
        function test_columns(data) {
            const card = make({ review: data.review, width: data.width,
                                record: { expected_quantity: "1", counted_quantity: "2", difference: "1",
                                          current_quantity: "1" } })
            const grid = one(card, "countLineCells")
            compare(grid.columns, data.columns)
            const cells = named(card, "countQuantityValue").map(label => label.parent)
            Frames.next(card)
            const firstRow = cells.filter(cell => cell.y === cells[0].y)
            compare(firstRow.length, data.columns)
            // Uniform cells that fill the grid.
            const width = (data.width - 16 - 8 * (data.columns - 1)) / data.columns
            for (const cell of cells)
                fuzzyCompare(cell.width, width, 0.01)
        }

        function test_longValueWrapsInsideTheCell() {
            const longValue = "123456789012345678901234567890123456789012345678901234567890.123"
            const card = make({ width: 400, record: { expected_quantity: longValue } })
            const value = named(card, "countQuantityValue")[0]
            compare(value.text, longValue)
            verify(value.lineCount > 1)
            verify(value.width <= (400 - 16) / 2)
            const shortCard = make({ width: 400, record: { expected_quantity: "1" } })
            tryVerify(() => card.implicitHeight > shortCard.implicitHeight)
            compare(card.width, 400)
        }

        function test_markupShownLiterally() {
            const card = make({ review: true, record: {
                name_snapshot: "<b>Vida</b> &amp; somun", sku_snapshot: "<i>V-1</i>",
                expected_quantity: "<u>5</u>", unit_code: "<s>AD</s>", problem: "<a href='x'>bak</a>" } })
            compare(one(card, "countLineTitle").text, "<b>Vida</b> &amp; somun")
            compare(one(card, "countLineState").text, "<i>V-1</i> · Henüz sayılmadı")
            compare(one(card, "countLineProblem").text, "<a href='x'>bak</a>")
            const labels = [one(card, "countLineTitle"), one(card, "countLineState"), one(card, "countLineProblem")]
                .concat(named(card, "countQuantityCaption"), named(card, "countQuantityValue"),
                        named(card, "countQuantityUnit"))
            for (const label of labels)
                compare(label.textFormat, Text.PlainText, label.objectName)
            // The tags take room on screen: they are shown, not read.
            const plain = make({ record: { name_snapshot: "Vida", expected_quantity: "5" } })
            verify(one(card, "countLineTitle").contentWidth > one(plain, "countLineTitle").contentWidth + 20)
            verify(named(card, "countQuantityValue")[0].contentWidth
                   > named(plain, "countQuantityValue")[0].contentWidth + 10)
        }

        function test_size() {
            const card = make({ record: { name_snapshot: "Vida" } })
            compare(card.implicitWidth, 320)
            const content = one(card, "countLineTitle").parent
            compare(card.implicitHeight, content.implicitHeight + 28)
        }
    }
}
