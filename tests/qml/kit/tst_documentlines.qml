import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The lines view: paging, the reveal highlight, the fallback texts, the row
// buttons and the two layouts. It only shows and announces.
Item {
    id: scene
    width: 900
    height: 900

    Component {
        id: viewComponent
        DocumentLines { objectName: "quoteLines"; width: 800; highlightInterval: 300 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    // The controllers whose lists the view shows.
    QmlTestBackend {
        id: backend
    }

    function numbered(count) {
        const lines = []
        for (let i = 0; i < count; ++i)
            lines.push({ name: "Kalem " + (i + 1), quantity: String(i + 1), unit_price_net: "10.00",
                         discount_rate: "0", tax_rate_snapshot: "20", grand_total: "12.00" })
        return lines
    }

    TestCase {
        name: "DocumentLines"
        when: windowShown

        function make(properties) {
            const view = createTemporaryObject(viewComponent, scene, properties || {})
            verify(view !== null)
            return view
        }
        function rowCount(view) {
            let rows = 0
            for (let i = 0; i < view.count; ++i)
                rows += findChild(view, "documentLine" + i) ? 1 : 0
            return rows
        }
        function pager(view) {
            return findChild(view, "documentLines")
        }
        function cellValue(view, index, cell) {
            const row = findChild(view, "documentLine" + index)
            return findChild(findChild(row, "documentLineCell" + cell), "documentLineValue").text
        }
        function turn() {
            wait(0)
            wait(0)
        }

        function test_pagesAndPager_data() {
            return [
                { tag: "empty", count: 0, pager: false, pages: 1, rows: 0 },
                { tag: "five", count: 5, pager: false, pages: 1, rows: 5 },
                { tag: "six", count: 6, pager: true, pages: 2, rows: 5 },
                { tag: "hundred", count: 100, pager: true, pages: 20, rows: 5 }
            ]
        }
        function test_pagesAndPager(data) {
            const view = make({ lines: numbered(data.count) })
            compare(view.pages, data.pages)
            compare(pager(view).visible, data.pager)
            compare(findChild(view, "documentLinesHeader").text, "BELGE SATIRLARI / " + data.count)
            if (data.pager) {
                compare(pager(view).pages, data.pages)
                compare(pager(view).total, data.count)
                compare(pager(view).pageSize, 5)
            }
            // Only the shown page's rows exist.
            let built = 0
            for (let i = 0; i < data.count; ++i)
                built += findChild(view, "documentLine" + i) ? 1 : 0
            compare(built, data.rows)
        }

        function test_emptyTexts_data() {
            return [
                { tag: "editable", editable: true, text: "Henüz kalem eklenmedi." },
                { tag: "read-only", editable: false, text: "Bu belgede kalem yok." }
            ]
        }
        function test_emptyTexts(data) {
            const view = make({ lines: [], editable: data.editable })
            const empty = findChild(view, "documentLinesEmpty")
            compare(empty.visible, true)
            compare(empty.text, data.text)
        }

        function test_removingTheLastPagesOnlyLineGoesBack() {
            const view = make({ lines: numbered(6) })
            pager(view).pageRequested(2)
            compare(view.page, 1)
            verify(findChild(view, "documentLine5") !== null)
            view.lines = numbered(5)
            turn()
            compare(view.page, 0)
            verify(findChild(view, "documentLine0") !== null)
            view.lines = []
            turn()
            compare(view.page, 0)
        }

        function test_revealHighlightsAndRestarts() {
            const view = make({ lines: numbered(9) })
            view.reveal(7)
            compare(view.page, 1)
            compare(view.recentIndex, 7)
            const row = findChild(view, "documentLine7")
            compare(row.color, Theme.accentLight)
            compare(row.border.width, 1)
            // Paging away and back within the interval shows it again.
            view.page = 0
            view.page = 1
            compare(findChild(view, "documentLine7").color, Theme.accentLight)
            // A second reveal restarts the whole interval: the highlight ends
            // an interval after it, not an interval after the first.
            wait(200)
            view.reveal(7)
            const revealedAgain = Date.now()
            let ended = 0
            const noteEnd = () => { if (ended === 0) ended = Date.now() }
            view.recentIndexChanged.connect(noteEnd)
            // The view's interval is the short one this test gives it.
            verify(view.highlightInterval < 1000, "interval " + view.highlightInterval)
            tryVerify(() => ended > 0, 10 * view.highlightInterval, "the highlight ends")
            view.recentIndexChanged.disconnect(noteEnd)
            compare(view.recentIndex, -1)
            verify(ended - revealedAgain >= view.highlightInterval - 50,
                   "the highlight ended " + (ended - revealedAgain) + " ms after the second reveal")
            // Other rows alternate paper and raised.
            compare(findChild(view, "documentLine5").color, Theme.paper)
            compare(findChild(view, "documentLine6").color, Theme.raised)
        }

        // The line refused for lacking its price is brought into view and
        // says so; the others say nothing, and nothing once it is cleared.
        function test_unpricedLineSaysSo() {
            const view = make({ lines: numbered(8) })
            const note = index => findChild(findChild(view, "documentLine" + index), "documentLineUnpriced")
            verify(!note(0).visible)
            view.unpricedLine = 6
            compare(view.page, 1)
            verify(note(6).visible)
            compare(note(6).text, "Bu satırın fiyatı okunamıyor; satır fiyatı olmadan gönderilmez. "
                                  + "“Düzenle” ile fiyatını girin.")
            verify(!note(5).visible)
            view.unpricedLine = -1
            verify(!note(6).visible)
        }

        // A line whose converted price was dropped is refused with the
        // reason its own note gives, not with a second, other sentence.
        function test_refusedLineWithItsReason() {
            const reason = "Belgenin EUR kuru girilmedi; fiyat EUR olarak alınamaz."
            const view = make({ lines: numbered(8), notes: [null, null, null, null, null, null,
                                                            { text: reason, severity: "error" }] })
            view.unpricedLine = 6
            compare(view.page, 1)
            const row = findChild(view, "documentLine6")
            verify(findChild(row, "documentLineNote").visible)
            compare(findChild(row, "documentLineNote").text, reason)
            verify(!findChild(row, "documentLineUnpriced").visible)
        }

        function test_revealLastOnAnEmptyList() {
            const view = make({ lines: [] })
            view.revealLast()
            compare(view.page, 0)
            turn()
            compare(view.page, 0)
            compare(findChild(view, "documentLine-1"), null)
        }

        function test_fallbacks_data() {
            return [
                { tag: "no unit price", line: { quantity: "2" }, cell: 1, value: "Kart fiyatı · hesapla" },
                { tag: "no tax rate", line: { discount_rate: "5" }, cell: 2, value: "%5 / Hesaplanmadı" },
                { tag: "discount 0", line: { discount_rate: 0, tax_rate_snapshot: 20 }, cell: 2, value: "%0 / %20" },
                { tag: "no discount", line: { tax_rate_snapshot: "10" }, cell: 2, value: "%— / %10" },
                { tag: "no total", line: {}, cell: 3, value: "Hesaplanmadı" },
                { tag: "no quantity", line: {}, cell: 0, value: "—" },
                { tag: "value as sent", line: { unit_price_net: "1234.5000" }, cell: 1, value: "1234.5000" }
            ]
        }
        function test_fallbacks(data) {
            const view = make({ lines: [data.line] })
            compare(cellValue(view, 0, data.cell), data.value)
        }

        // What a row shows once the server has priced it: a read-only view of
        // the server's lines, or draft lines beside their calculation. Cells:
        // unit price, discount and tax, total.
        function test_pricedLinesShowTheirFigures_data() {
            const calculated = { quantity: "10.000", unit_price_net: "27.9000", discount_rate: "0",
                                 tax_rate_snapshot: "20", grand_total: "334.80" }
            return [
                { tag: "draft before its calculation", line: { quantity: "10", discount_rate: "0" },
                  cells: ["Kart fiyatı · hesapla", "%0 / Hesaplanmadı", "Hesaplanmadı"] },
                { tag: "draft beside its calculation", line: { quantity: "10", discount_rate: "0" },
                  computed: [calculated], cells: ["27.9000", "%0 / %20", "334.80"] },
                { tag: "the draft's own price stays", line: { quantity: "10", discount_rate: "5",
                                                                unit_price_net: "30.00" },
                  computed: [calculated], cells: ["30.00", "%5 / %20", "334.80"] },
                { tag: "a calculation of another length is not this draft's",
                  line: { quantity: "10", discount_rate: "0" }, computed: [calculated, calculated],
                  cells: ["Kart fiyatı · hesapla", "%0 / Hesaplanmadı", "Hesaplanmadı"] },
                { tag: "server line without prices", calculated: true,
                  line: { quantity: "3.000", description_snapshot: "Kablo", unit_snapshot: "MT" },
                  cells: ["—", "—", "—"] },
                { tag: "server line with a discount but no tax", calculated: true,
                  line: { quantity: "1", discount_rate: "5", grand_total: "95.00" },
                  cells: ["—", "%5 / —", "95.00"] },
                { tag: "server line with every figure", calculated: true, line: calculated,
                  cells: ["27.9000", "%0 / %20", "334.80"] }
            ]
        }
        function test_pricedLinesShowTheirFigures(data) {
            const computed = data.computed || []
            const view = make({ lines: [data.line], computedLines: computed,
                                calculated: data.calculated === true })
            compare([1, 2, 3].map(cell => cellValue(view, 0, cell)), data.cells)
        }

        function test_titleTagsUnitAndStock_data() {
            return [
                { tag: "labour", line: { line_type: "LABOR", description: "Montaj" },
                  title: "1 / Montaj", tags: "İŞÇİLİK", unit: "MİKTAR · temel birim", stock: false },
                { tag: "material with tags", line: { description_snapshot: "Kablo", description: "x", sku: "KBL-3X2.5",
                    brand_snapshot: "Öznur", model_snapshot: "NYM", price_source: "Kart fiyatı",
                    unit_code: "MT", balance_before: "120.000", balance_after: "95.000", unit_snapshot: "MT" },
                  title: "1 / Kablo", tags: "MALZEME · KBL-3X2.5 · Öznur · NYM · Kart fiyatı", unit: "MİKTAR · MT",
                  stock: true, stockText: "STOK / 120.000 → 95.000 MT" },
                { tag: "no name at all", line: { line_type: "OTHER", sku_snapshot: "X-1" },
                  title: "1 / Ürün", tags: "MALZEME · X-1", unit: "MİKTAR · temel birim", stock: false },
                { tag: "stock without unit", line: { name: "Vida", balance_after: "4" },
                  title: "1 / Vida", tags: "MALZEME", unit: "MİKTAR · temel birim", stock: true,
                  stockText: "STOK / — → 4 " },
                { tag: "markup literal", line: { name: "<b>Kalın</b> & Ortak" },
                  title: "1 / <b>Kalın</b> & Ortak", tags: "MALZEME", unit: "MİKTAR · temel birim", stock: false }
            ]
        }
        function test_titleTagsUnitAndStock(data) {
            const view = make({ lines: [data.line] })
            const row = findChild(view, "documentLine0")
            const title = findChild(row, "documentLineTitle")
            compare(title.text, data.title)
            compare(title.textFormat, Text.PlainText)
            compare(findChild(row, "documentLineTags").text, data.tags)
            compare(findChild(row, "documentLineCell0").children[0].text, data.unit)
            compare(findChild(row, "documentLineStock").visible, data.stock)
            if (data.stock)
                compare(findChild(row, "documentLineStock").text, data.stockText)
        }

        function test_buttons_data() {
            return [
                { tag: "read-only", editable: false, canEdit: true, locked: false, edit: false, remove: false },
                { tag: "editable only", editable: true, canEdit: false, locked: false, edit: false, remove: true },
                { tag: "editable and can edit", editable: true, canEdit: true, locked: false, edit: true, remove: true },
                { tag: "locked", editable: true, canEdit: true, locked: true, edit: true, remove: true }
            ]
        }
        function test_buttons(data) {
            const view = make({ lines: numbered(7), editable: data.editable, canEdit: data.canEdit,
                                locked: data.locked })
            const edit = findChild(view, "quoteLinesEdit1")
            const remove = findChild(view, "removeDocumentLine1")
            compare(edit.visible, data.edit)
            compare(remove.visible, data.remove)
            compare(edit.enabled, !data.locked)
            compare(remove.enabled, !data.locked)
            compare(remove.Accessible.name, "2. satırı kaldır")
            if (data.locked) {
                pager(view).pageRequested(2)
                compare(view.page, 0, "a locked pager ignores requests")
            }
        }

        function test_signalsCarryTheSourceIndexAndRecord() {
            const lines = numbered(8)
            const view = make({ lines: lines, editable: true, canEdit: true })
            const edits = createTemporaryObject(spyComponent, scene, { target: view, signalName: "editRequested" })
            const removals = createTemporaryObject(spyComponent, scene, { target: view, signalName: "removeRequested" })
            pager(view).pageRequested(2)
            Frames.next(view)
            Clicks.at(this, findChild(view, "quoteLinesEdit6"))
            compare(edits.count, 1)
            compare(edits.signalArguments[0][0], 6)
            compare(edits.signalArguments[0][1].name, "Kalem 7")
            Clicks.at(this, findChild(view, "removeDocumentLine7"))
            compare(removals.signalArguments[0][0], 7)
            compare(view.lines.length, 8, "the view changes nothing itself")
        }

        // The lists of the controllers themselves, as the document pages bind
        // them: a list of a C++ property is no JavaScript array in QML.
        function test_controllerLists_data() {
            return [
                { tag: "quote draft", controller: "commerce",
                  line: { "line_type": "LABOR", "description": "İşçilik", "unit": "saat", "quantity": "2.5",
                          "unit_price_net": "750.5", "discount_rate": "0" } },
                { tag: "purchase draft", controller: "purchases",
                  line: { "product_id": "p-1", "description": "Vida", "quantity": "4", "unit_price_net": "1.25",
                          "discount_rate": "0", "tax_rate_id": "" } }
            ]
        }
        function test_controllerLists(data) {
            if (!backend.session.authenticated) {
                backend.signIn("ayse", "MASTER")
                tryCompare(backend.session, "authenticated", true)
            }
            const controller = backend[data.controller]
            if (data.controller === "commerce")
                controller.newQuote()
            else
                controller.newReceipt()
            const view = make({ editable: true, canEdit: true })
            view.lines = Qt.binding(() => controller.lines)
            compare(findChild(view, "documentLinesHeader").text, "BELGE SATIRLARI / 0")

            controller.addLine(data.line)
            compare(controller.lines.length, 1)
            compare(view.count, 1)
            compare(findChild(view, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            compare(findChild(view, "documentLinesEmpty").visible, false)
            compare(cellValue(view, 0, 0), data.line.quantity)
            compare(cellValue(view, 0, 1), data.line.unit_price_net)

            for (let i = 0; i < 5; ++i)
                controller.addLine(data.line)
            compare(view.count, 6)
            compare(view.pages, 2)
            compare(rowCount(view), 5)
            pager(view).pageRequested(2)
            compare(view.page, 1)
            verify(findChild(view, "documentLine5") !== null)
            const edits = createTemporaryObject(spyComponent, scene, { target: view, signalName: "editRequested" })
            Frames.next(view)
            Clicks.at(this, findChild(view, "quoteLinesEdit5"))
            compare(edits.count, 1)
            compare(edits.signalArguments[0][0], 5)
            compare(edits.signalArguments[0][1].quantity, data.line.quantity)

            controller.removeLine(5)
            turn()
            compare(view.count, 5)
            compare(view.page, 0)
            compare(rowCount(view), 5)
        }

        function test_layoutWidths_data() {
            return [
                { tag: "499", width: 499, cellColumns: 2, wide: false },
                { tag: "500", width: 500, cellColumns: 4, wide: true }
            ]
        }
        function test_layoutWidths(data) {
            const view = make({ lines: numbered(1), editable: true, width: data.width + 16 })
            const row = findChild(view, "documentLine0")
            compare(findChild(row, "documentLineCells").columns, data.cellColumns)
            view.width = data.width
            compare(row.wide, data.wide)
        }

        // A line added after the view was built must lay its cells out side by
        // side in one row, not stacked over each other.
        function test_cellsOfALineAddedLater() {
            const view = make({ lines: [], editable: true })
            turn()
            view.lines = numbered(1)
            const row = findChild(view, "documentLine0")
            verify(row !== null)
            tryVerify(() => findChild(row, "documentLineCell3").x > 0, 15000)
            const cells = [0, 1, 2, 3].map(i => findChild(row, "documentLineCell" + i))
            for (let i = 1; i < 4; ++i) {
                compare(cells[i].y, cells[0].y, "cell " + i + " in the first row")
                verify(cells[i].x >= cells[i - 1].x + cells[i - 1].width, "cell " + i + " right of the one before")
            }
            for (const cell of cells)
                tryVerify(() => cell.height >= cell.children[0].implicitHeight + cell.children[1].implicitHeight,
                          15000, "cell " + cell.objectName + " as tall as its caption and value")
        }
    }
}
