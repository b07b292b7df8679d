import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The test case itself is invisible; tables live in this visible item.
Item {
    id: scene
    width: 1000
    height: 700

    Component {
        id: tableComponent
        // A table of a list that was read, unless a test says otherwise.
        RecordTable { objectName: "quotes"; width: 900; height: 500; read: true }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    readonly property var quoteColumns: [
        { key: "quote_no", label: "Teklif", width: 140, mobile: true, mobileDetail: "grand_total", suffix: " TRY",
          mono: true },
        { key: "customer_name", label: "Müşteri", width: 220, mobile: true, mobileDetail: "valid_until" },
        { key: "status", label: "Durum", labels: { "DRAFT": "Taslak", "SENT": "Gönderildi" }, mobile: true,
          mobileDetail: "channel", mobileLabels: { "mail": "E-posta" } },
        { key: "created_at", label: "Oluşturma", width: 150 },
        { key: "grand_total", label: "Tutar", mono: true },
    ]
    readonly property var quoteRows: [
        { quote_no: "T-0001", customer_name: "Ak Tekstil", status: "DRAFT", created_at: "2026-03-05T07:30:00Z",
          grand_total: "1250.50", valid_until: "2026-04-01", channel: "mail", is_archived: false },
        { quote_no: "T-0002", customer_name: "<b>Bora</b> İplik", status: "SENT",
          created_at: "2026-03-06T22:30:00Z", grand_total: "", valid_until: null, channel: "fax", is_archived: true },
    ]

    TestCase {
        name: "RecordTable"
        when: windowShown

        function make(properties) {
            const table = createTemporaryObject(tableComponent, scene, properties || {})
            verify(table !== null)
            return table
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function part(table, suffix) {
            return findChild(table, table.objectName + suffix)
        }
        // The content of row `index` (its cells and its buttons), found
        // through its open button.
        function rowLayout(table, index) {
            tryVerify(() => part(table, "Open" + index) !== null, 2000, "row " + index + " exists")
            const open = part(table, "Open" + index)
            waitForItemPolished(open.parent.parent)
            return open.parent.parent
        }
        // The visible cell texts of row `index`, left to right: below the
        // row's content, not in its buttons.
        function cells(table, index) {
            const layout = rowLayout(table, index)
            const found = []
            const visit = (item, depth) => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    waitForItemPolished(child)
                    if (child.visible && child.text !== undefined && child.maximumLineCount !== undefined)
                        found.push(child)
                    else if (depth > 0 && child.checkable === undefined)
                        visit(child, depth - 1)
                }
            }
            visit(layout, 3)
            found.sort((a, b) => a.mapToItem(layout, 0, 0).x - b.mapToItem(layout, 0, 0).x)
            return found
        }

        function test_cell_data() {
            const statusLabels = { "true": "Etkin", "false": "Arşiv" }
            return [
                { tag: "zero", column: { key: "count" }, record: { count: 0 }, text: "0" },
                { tag: "false without labels", column: { key: "is_active" }, record: { is_active: false },
                  text: "false" },
                { tag: "false with labels", column: { key: "is_active", labels: statusLabels },
                  record: { is_active: false }, text: "Arşiv" },
                { tag: "true with labels", column: { key: "is_active", labels: statusLabels },
                  record: { is_active: true }, text: "Etkin" },
                { tag: "number keyed by digits", column: { key: "level", labels: { "1": "Bir" } },
                  record: { level: 1 }, text: "Bir" },
                { tag: "value not listed", column: { key: "status", labels: { "DRAFT": "Taslak" } },
                  record: { status: "VOID" }, text: "VOID" },
                { tag: "empty label entry", column: { key: "status", labels: { "VOID": "" } },
                  record: { status: "VOID" }, text: "VOID" },
                { tag: "inherited name is no label", column: { key: "status", labels: { "DRAFT": "Taslak" } },
                  record: { status: "constructor" }, text: "constructor" },
                { tag: "null", column: { key: "note" }, record: { note: null }, text: "—" },
                { tag: "absent", column: { key: "note" }, record: {}, text: "—" },
                { tag: "empty text", column: { key: "note", labels: { "": "Boş" } }, record: { note: "" }, text: "—" },
                { tag: "instant key", column: { key: "created_at" }, record: { created_at: "2026-03-05T22:30:00Z" },
                  text: "06.03.2026 01:30" },
                { tag: "instant key as date", column: { key: "created_at", format: "date" },
                  record: { created_at: "2026-03-05T22:30:00Z" }, text: "06.03.2026" },
                { tag: "date key", column: { key: "issue_date" }, record: { issue_date: "2026-03-05" },
                  text: "05.03.2026" },
                { tag: "period month", column: { key: "month", format: "period" }, record: { month: "2026-05" },
                  text: "05.2026" },
                { tag: "labels before format", column: { key: "created_at", format: "date", labels: { "x": "y" } },
                  record: { created_at: "2026-03-05" }, text: "2026-03-05" },
                { tag: "amount as held", column: { key: "total" }, record: { total: "1250.50" }, text: "1250.50" },
                { tag: "markup stays text", column: { key: "name" }, record: { name: "<b>Bora</b>" },
                  text: "<b>Bora</b>" },
                { tag: "nested record", column: { key: "name" }, record: { name: { "tr": "Bora" } }, text: "—" },
                { tag: "list", column: { key: "name" }, record: { name: ["Bora"] }, text: "—" },
                { tag: "nested record with labels", column: { key: "status", labels: { "DRAFT": "Taslak" } },
                  record: { status: { "code": "DRAFT" } }, text: "—" },
                { tag: "nested record as date", column: { key: "issue_date" }, record: { issue_date: {} },
                  text: "—" },
                { tag: "not a number", column: { key: "count" }, record: { count: NaN }, text: "—" },
                { tag: "no record", column: { key: "name" }, record: null, text: "" },
                { tag: "no column", column: null, record: { name: "x" }, text: "" },
            ]
        }
        function test_cell(data) {
            const table = make()
            compare(table.cell(data.record, data.column), data.text)
            table.width = 500
            compare(table.cell(data.record, data.column), data.text, "the same in the narrow layout")
        }

        function test_mobileDetail_data() {
            return [
                { tag: "suffix", column: scene.quoteColumns[0], record: scene.quoteRows[0],
                  narrow: "T-0001\n1250.50 TRY" },
                { tag: "empty detail", column: scene.quoteColumns[0], record: scene.quoteRows[1], narrow: "T-0002" },
                { tag: "temporal detail", column: scene.quoteColumns[1], record: scene.quoteRows[0],
                  narrow: "Ak Tekstil\n01.04.2026" },
                { tag: "null detail", column: scene.quoteColumns[1], record: scene.quoteRows[1],
                  narrow: "<b>Bora</b> İplik" },
                { tag: "mobile labels", column: scene.quoteColumns[2], record: scene.quoteRows[0],
                  narrow: "Taslak\nE-posta" },
                { tag: "detail not in mobile labels", column: scene.quoteColumns[2], record: scene.quoteRows[1],
                  narrow: "Gönderildi\nfax" },
                { tag: "labels and format never apply to the detail",
                  column: { key: "state", labels: { "1": "Açık" }, format: "date", mobileDetail: "code" },
                  record: { state: 1, code: "1" }, narrow: "Açık\n1" },
            ]
        }
        function test_mobileDetail(data) {
            const table = make({ width: 700 })
            const wide = table.cell(data.record, data.column)
            compare(wide.indexOf("\n"), -1, "the wide layout never shows the detail")
            table.width = 699
            compare(table.narrow, true)
            compare(table.cell(data.record, data.column), data.narrow)
        }

        function test_archived_data() {
            return [
                { tag: "is_active false", field: "is_active", record: { is_active: false }, archived: true },
                { tag: "is_active absent", field: "is_active", record: {}, archived: true },
                { tag: "is_active true", field: "is_active", record: { is_active: true }, archived: false },
                { tag: "is_active ignores is_archived", field: "is_active",
                  record: { is_active: true, is_archived: true }, archived: false },
                { tag: "is_archived true", field: "is_archived", record: { is_archived: true }, archived: true },
                { tag: "is_archived absent", field: "is_archived", record: {}, archived: false },
                { tag: "is_archived false", field: "is_archived", record: { is_archived: false }, archived: false },
                { tag: "is_archived ignores is_active", field: "is_archived", record: { is_active: false },
                  archived: false },
                { tag: "other field reads is_archived", field: "state", record: { is_archived: true, state: false },
                  archived: true },
                { tag: "is_archived text is not true", field: "is_archived", record: { is_archived: "true" },
                  archived: false },
            ]
        }
        function test_archived(data) {
            const table = make({ archiveField: data.field, archiveActions: true, rows: [data.record] })
            compare(table.archived(data.record), data.archived)
            tryVerify(() => part(table, "Archive0") !== null)
            compare(part(table, "Archive0").text, data.archived ? "Geri al" : "Arşivle")
        }

        function test_rowsAndCells() {
            const table = make({ columns: scene.quoteColumns, rows: scene.quoteRows, openText: "İncele" })
            waitForItemPolished(table)
            const first = cells(table, 0)
            compare(first.length, 5)
            compare(first.map(cell => cell.text),
                    ["T-0001", "Ak Tekstil", "Taslak", "05.03.2026 10:30", "1250.50"])
            compare(cells(table, 1)[4].text, "—")
            compare(cells(table, 1)[1].text, "<b>Bora</b> İplik")
            for (let i = 0; i < first.length; ++i) {
                compare(first[i].textFormat, Text.PlainText)
                compare(first[i].font.pixelSize, 12)
                compare(first[i].maximumLineCount, 2)
                compare(first[i].elide, Text.ElideRight)
                verify(Qt.colorEqual(first[i].color, Theme.ink))
            }
            compare(first[0].font.family, Theme.monoFont)
            compare(first[1].font.family, Theme.bodyFont)
            compare(part(table, "Open0").text, "İncele")
            const row0 = rowLayout(table, 0).parent, row1 = rowLayout(table, 1).parent
            compare(row0.height, 58)
            verify(Qt.colorEqual(row0.color, Theme.panel))
            verify(Qt.colorEqual(row1.color, Theme.background))
            compare(part(table, "Empty").visible, false)
        }

        // Rows that are no records are not drawn, whether the list is a
        // JavaScript array or a controller's list.
        function test_rowsThatAreNoRecords() {
            const table = make({ columns: scene.quoteColumns,
                                 rows: [null, scene.quoteRows[0], "T-0002", 7, scene.quoteRows[1], undefined] })
            waitForItemPolished(table)
            compare(table.rowList.length, 2)
            compare(cells(table, 0)[0].text, "T-0001")
            compare(table.rowList[1], scene.quoteRows[1])
        }

        function test_layoutWidths_data() {
            return [
                { tag: "700 wide", width: 700, narrow: false, archive: false, cells: 5, action: 94, height: 58 },
                { tag: "699 narrow", width: 699, narrow: true, archive: false, cells: 3, action: 94, height: 124 },
                { tag: "700 wide with archive", width: 700, narrow: false, archive: true, cells: 5, action: 190,
                  height: 58 },
                { tag: "699 narrow with archive", width: 699, narrow: true, archive: true, cells: 3, action: 94,
                  height: 124 },
            ]
        }
        function test_layoutWidths(data) {
            const table = make({ width: data.width, columns: scene.quoteColumns, rows: scene.quoteRows,
                                 archiveActions: data.archive })
            waitForItemPolished(table)
            compare(table.narrow, data.narrow)
            tryVerify(() => part(table, "Open1") !== null)
            waitForItemPolished(rowLayout(table, 0))
            compare(cells(table, 0).length, data.cells)
            compare(rowLayout(table, 0).parent.height, data.height)
            const open = part(table, "Open0")
            compare(open.height, 44)
            compare(open.parent.width, data.action)
            if (data.archive) {
                const archive = part(table, "Archive0")
                verify(archive !== null)
                compare(archive.height, 44)
                const openPos = open.mapToItem(table, 0, 0), archivePos = archive.mapToItem(table, 0, 0)
                if (data.narrow) {
                    compare(archivePos.x, openPos.x, "stacked")
                    compare(archivePos.y, openPos.y + 50)
                    compare(open.width, 94)
                } else {
                    compare(archivePos.y, openPos.y, "side by side")
                    compare(archivePos.x, openPos.x + open.width + 6)
                }
            } else {
                compare(part(table, "Archive0"), null, "absent, not merely disabled")
            }
            if (data.narrow) {
                compare(cells(table, 0)[0].text, "T-0001\n1250.50 TRY")
                compare(cells(table, 0)[0].maximumLineCount, 4)
            }
        }

        function test_longOpenTextStaysWhole_data() {
            return [
                { tag: "wide", width: 900 },
                { tag: "narrow", width: 600 }
            ]
        }
        function test_longOpenTextStaysWhole(data) {
            const table = make({ width: data.width, columns: scene.quoteColumns, rows: scene.quoteRows,
                                 openText: "İade hazırla" })
            waitForItemPolished(table)
            tryVerify(() => part(table, "Open0") !== null)
            waitForItemPolished(rowLayout(table, 0))
            const open = part(table, "Open0")
            verify(open.parent.width > 94)
            verify(!findChild(open, "actionButtonLabel").truncated)
        }

        function test_headerFollowsColumns() {
            const table = make({ width: 900, columns: scene.quoteColumns, rows: scene.quoteRows })
            waitForItemPolished(table)
            const rowCells = cells(table, 0)
            // Every header label sits over its column.
            const labels = []
            const all = []
            collectTexts(table, all)
            for (let i = 0; i < all.length; ++i) {
                if (all[i].font.pixelSize === 10 && all[i].visible)
                    labels.push(all[i])
            }
            labels.sort((a, b) => a.mapToItem(table, 0, 0).x - b.mapToItem(table, 0, 0).x)
            compare(labels.map(label => label.text), ["Teklif", "Müşteri", "Durum", "Oluşturma", "Tutar", "İŞLEMLER"])
            for (let i = 0; i < rowCells.length; ++i) {
                compare(labels[i].mapToItem(table, 0, 0).x, rowCells[i].mapToItem(table, 0, 0).x, labels[i].text)
                compare(labels[i].width, rowCells[i].width, labels[i].text)
                compare(labels[i].textFormat, Text.PlainText)
                compare(labels[i].elide, Text.ElideRight)
            }
            table.width = 600
            waitForItemPolished(table)
            const narrowLabels = []
            for (let i = 0; i < labels.length; ++i) {
                if (labels[i].visible)
                    narrowLabels.push(labels[i].text)
            }
            compare(narrowLabels, ["Teklif", "Müşteri", "Durum", "İŞLEMLER"])
        }
        function collectTexts(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.text !== undefined && child.font !== undefined && child.textFormat !== undefined)
                    found.push(child)
                collectTexts(child, found)
            }
        }

        function test_actions() {
            const table = make({ columns: scene.quoteColumns, rows: scene.quoteRows, archiveActions: true })
            const opened = spy(table, "openRequested")
            const archivedSpy = spy(table, "archiveRequested")
            tryVerify(() => part(table, "Archive1") !== null)
            Clicks.at(this, part(table, "Open1"))
            compare(opened.count, 1)
            compare(opened.signalArguments[0][0].quote_no, "T-0002")
            Clicks.at(this, part(table, "Archive0"))
            compare(archivedSpy.count, 1)
            compare(archivedSpy.signalArguments[0][0].quote_no, "T-0001")
            compare(part(table, "Archive0").text, "Arşivle")
            compare(part(table, "Archive1").text, "Geri al")
        }

        function test_busy_data() {
            return [
                { tag: "busy with rows", busy: true, rows: scene.quoteRows, indicator: false, empty: false },
                { tag: "busy without rows", busy: true, rows: [], indicator: true, empty: false },
                { tag: "idle without rows", busy: false, rows: [], indicator: false, empty: true },
                { tag: "idle with rows", busy: false, rows: scene.quoteRows, indicator: false, empty: false },
            ]
        }
        function test_busy(data) {
            const table = make({ columns: scene.quoteColumns, rows: data.rows, busy: data.busy, archiveActions: true,
                                 page: 2, pages: 3, total: 45 })
            compare(part(table, "Busy").visible, data.indicator)
            compare(part(table, "Busy").running, data.indicator)
            compare(part(table, "Empty").visible, data.empty)
            if (data.rows.length > 0) {
                tryVerify(() => part(table, "Archive0") !== null)
                compare(part(table, "Open0").visible, true)
                compare(part(table, "Open0").enabled, !data.busy)
                compare(part(table, "Archive0").enabled, !data.busy)
            }
            compare(part(table, "PaginationNext").enabled, !data.busy)
            compare(part(table, "PaginationSummary").text,
                    data.busy ? "Kayıtlar yükleniyor…" : "Sayfa 2 / 3 · 45 kayıt")
        }

        // A row's open button that would do nothing now is disabled, with
        // the reason above the rows; the pages wait with theirs.
        function test_lockReasons() {
            const table = make({ columns: scene.quoteColumns, rows: scene.quoteRows, page: 2, pages: 3, total: 45,
                                 openLockReason: "Açılamaz: bekleyen işlem.",
                                 pageLockReason: "Sayfalar bekliyor." })
            tryVerify(() => part(table, "Open1") !== null)
            compare(part(table, "Open0").enabled, false)
            compare(part(table, "Open1").enabled, false)
            compare(part(table, "OpenLock").visible, true)
            compare(part(table, "OpenLock").text, "Açılamaz: bekleyen işlem.")
            compare(part(table, "PaginationNext").enabled, false)
            compare(part(table, "PaginationLock").text, "Sayfalar bekliyor.")
            compare(part(table, "PaginationSummary").text, "Sayfa 2 / 3 · 45 kayıt")
            table.openLockReason = ""
            compare(part(table, "Open0").enabled, true)
            compare(part(table, "OpenLock").visible, false)
            table.rows = []
            table.openLockReason = "Açılamaz: bekleyen işlem."
            compare(part(table, "OpenLock").visible, false, "no reason beside no rows")
        }

        // Columns beyond the right edge of the cells: the mark stands at
        // that edge until the rows are scrolled to their end.
        function test_sidewaysMark() {
            // Codes that never break need more than the cells' room.
            const rows = scene.quoteRows.map(row => Object.assign({}, row, {
                "quote_no": "TKL-2026-000000000000000000000000" + row.quote_no,
                "grand_total": "123456789012345678901234567890.00" }))
            const table = make({ columns: scene.quoteColumns, rows: rows, width: 760 })
            const list = part(table, "List")
            tryVerify(() => list.contentWidth > list.width + 1)
            const marks = []
            const visit = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    if (item.children[i].objectName === "sidewaysMark")
                        marks.push(item.children[i])
                    visit(item.children[i])
                }
            }
            visit(table)
            compare(marks.length, 2)
            for (const mark of marks)
                compare(mark.visible, true)
            list.contentX = list.contentWidth - list.width + list.originX
            for (const mark of marks)
                tryCompare(mark, "visible", false)
            const narrow = make({ columns: scene.quoteColumns.slice(0, 2), rows: scene.quoteRows, width: 900 })
            const none = []
            const look = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    if (item.children[i].objectName === "sidewaysMark" && item.children[i].visible)
                        none.push(item.children[i])
                    look(item.children[i])
                }
            }
            look(narrow)
            compare(none.length, 0)
        }

        // The empty state and the count claim only what a read answered: a
        // list not read yet (waiting on another read), or whose read failed,
        // shows neither; its own failure shows above the rows.
        function test_claimsOnlyWhatAReadAnswered_data() {
            return [
                { tag: "read, no rows", read: true, rows: [], empty: true, summary: "Sayfa 1 / 1 · 0 kayıt" },
                { tag: "not read yet", read: false, rows: [], empty: false, summary: "" },
                { tag: "read failed", read: true, failed: true, rows: [], empty: false, summary: "" },
                { tag: "read failed with rows kept", read: true, failed: true, rows: scene.quoteRows, empty: false,
                  summary: "Sayfa 1 / 1 · 2 kayıt" },
                { tag: "its own failure", read: false, failure: "Liste okunamadı (deneme).", rows: [],
                  empty: false, summary: "" },
                { tag: "its own failure with rows kept", read: true, failure: "Liste okunamadı (deneme).",
                  rows: scene.quoteRows, empty: false, summary: "Sayfa 1 / 1 · 2 kayıt" }
            ]
        }
        function test_claimsOnlyWhatAReadAnswered(data) {
            const table = make({ columns: scene.quoteColumns, rows: data.rows, read: data.read,
                                 failed: data.failed === true, failure: data.failure || "",
                                 total: data.rows.length })
            compare(part(table, "Empty").visible, data.empty)
            compare(part(table, "PaginationSummary").text, data.summary)
            const failure = part(table, "Failure")
            compare(failure.visible, data.failure !== undefined)
            if (data.failure) {
                compare(findChild(failure, "feedbackText").text, data.failure)
                compare(failure.severity, "error")
                verify(failure.y + failure.height <= part(table, "List").mapToItem(table, 0, 0).y,
                       "above the rows")
            }
        }

        function test_emptyState() {
            const table = make({ width: 300, emptyTitle: "Teklif yok", emptyHint: "Yeni teklif oluşturun." })
            const empty = part(table, "Empty")
            compare(empty.visible, true)
            compare(empty.width, Math.min(part(table, "List").width - 24, 360))
            compare(empty.children[0].text, "Teklif yok")
            compare(empty.children[0].font.pixelSize, 20)
            compare(empty.children[1].text, "Yeni teklif oluşturun.")
            verify(Qt.colorEqual(empty.children[1].color, Theme.muted))
            const defaults = make()
            compare(defaults.emptyTitle, "Kayıt bulunamadı")
            compare(defaults.emptyHint, "Aramayı veya filtreleri değiştirin.")
            compare(defaults.openText, "Ayrıntı")
        }

        function test_emptyColumns() {
            const table = make({ columns: [], rows: scene.quoteRows })
            tryVerify(() => part(table, "Open0") !== null)
            compare(cells(table, 0).length, 0)
            compare(part(table, "Open0").visible, true)
        }

        function test_pager() {
            const table = make({ page: 2, pages: 5, total: 90, pageSize: 50, pageSizes: [20, 50, 100] })
            const pager = part(table, "Pagination")
            verify(pager !== null)
            compare(pager.page, 2)
            compare(pager.pages, 5)
            compare(pager.total, 90)
            compare(pager.pageSize, 50)
            compare(pager.pageSizes, [20, 50, 100])
            const pageSpy = spy(table, "pageRequested")
            const sizeSpy = spy(table, "pageSizeRequested")
            Clicks.at(this, part(table, "PaginationNext"))
            compare(pageSpy.count, 1)
            compare(pageSpy.signalArguments[0][0], 3)
            const size = part(table, "PaginationSize")
            size.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(sizeSpy.count, 1)
            compare(sizeSpy.signalArguments[0][0], 100)
            compare(table.page, 2, "the table changes nothing itself")
        }

        function test_unnamedTableUsesBareSuffixes() {
            const table = make({ objectName: "", rows: scene.quoteRows, pages: 2 })
            verify(findChild(table, "List") !== null)
            verify(findChild(table, "Pagination") !== null)
            verify(findChild(table, "PaginationNext") !== null)
            tryVerify(() => findChild(table, "Open0") !== null)
        }

        // A code, a date, a figure or a phone number is never broken inside
        // itself: its column takes the width its longest value needs, and
        // the other columns share what is left. Words still wrap at spaces.
        function test_valuesStayWhole_data() {
            const purchaseColumns = [
                { key: "receipt_no", label: "ALIŞ NO", width: 160, mono: true, mobile: true,
                  mobileDetail: "grand_total", suffix: " TRY" },
                { key: "supplier_name", label: "TEDARİKÇİ", width: 240, mobile: true },
                { key: "phone", label: "TELEFON", width: 120 },
                { key: "grand_total", label: "TOPLAM", width: 160, mono: true },
                { key: "document_date", label: "TARİH", width: 100 }
            ]
            const row = { receipt_no: "EGE2026000871", grand_total: "123456789012345.5000",
                          phone: "0216 555 01 02", document_date: "2026-12-08",
                          supplier_name: "Ege Elektrik Malzemeleri Sanayi ve Ticaret Anonim Şirketi" }
            return [
                { tag: "wide, in less than the columns prefer", width: 760, columns: purchaseColumns, row: row,
                  whole: ["EGE2026000871", "0216 555 01 02", "123456789012345.5000", "08.12.2026"],
                  wraps: "Ege Elektrik Malzemeleri Sanayi ve Ticaret Anonim Şirketi" },
                { tag: "narrow, the number over its amount", width: 360, columns: purchaseColumns, row: row,
                  whole: ["EGE2026000871\n123456789012345.5000 TRY"],
                  wraps: "Ege Elektrik Malzemeleri Sanayi ve Ticaret Anonim Şirketi" }
            ]
        }
        function test_valuesStayWhole(data) {
            const table = make({ width: data.width, columns: data.columns, rows: [data.row] })
            waitForItemPolished(table)
            const shown = cells(table, 0)
            for (const value of data.whole) {
                const cell = shown.find(candidate => candidate.text === value)
                verify(cell !== undefined, value)
                for (const line of value.split("\n")) {
                    const amount = line.split(" ")[0]
                    verify(cell.width >= Math.ceil(fontMetrics(cell).advanceWidth(amount)),
                           amount + " needs " + fontMetrics(cell).advanceWidth(amount) + " px, has " + cell.width)
                }
                if (value.indexOf("\n") < 0)
                    compare(cell.lineCount, 1, value)
                verify(!cell.truncated, value)
            }
            const name = shown.find(candidate => candidate.text === data.wraps)
            verify(name.lineCount > 1, "a name still wraps at its spaces")
        }
        Component {
            id: metricsComponent
            FontMetrics {}
        }
        function fontMetrics(text) {
            return createTemporaryObject(metricsComponent, scene, { font: text.font })
        }

        // Columns that need more than the table's width make it scroll
        // sideways, the header with the rows, with a scroll bar under the
        // rows; columns that fit do not.
        function test_scrollsSidewaysWhenColumnsNeedMore() {
            const columns = [
                { key: "name", label: "Hesap", width: 200, mobile: true },
                { key: "balance", label: "Bakiye", width: 100, mono: true, mobile: true },
                { key: "iban", label: "IBAN", width: 100, mono: true, mobile: true }
            ]
            const rows = [{ name: "Merkez kasa", balance: "-123456789012345.5000", iban: "TR120006400000011234567890" }]
            const table = make({ width: 360, columns: columns, rows: rows })
            waitForItemPolished(table)
            const list = part(table, "List")
            const bar = part(table, "Sideways")
            verify(table.rowWidth > list.width, table.rowWidth + " in " + list.width)
            verify(bar.visible)
            compare(bar.policy, ScrollBar.AlwaysOn)
            verify(bar.mapToItem(table, 0, 0).y >= list.mapToItem(table, 0, list.height).y, "under the rows")
            compare(list.contentWidth, table.rowWidth)
            const open = part(table, "Open0")
            const balance = cells(table, 0).find(cell => cell.text === rows[0].balance)
            compare(balance.lineCount, 1)
            const labels = []
            collectTexts(table, labels)
            const header = labels.find(label => label.text === "Bakiye")
            compare(header.mapToItem(table, 0, 0).x, balance.mapToItem(table, 0, 0).x)
            bar.position = 1 - bar.size
            tryVerify(() => list.contentX > 0)
            waitForItemPolished(table)
            compare(header.mapToItem(table, 0, 0).x, balance.mapToItem(table, 0, 0).x, "the header follows")
            const openRight = open.mapToItem(table, open.width, 0).x
            verify(openRight <= list.mapToItem(table, list.width, 0).x + 1, "the buttons come into view")

            table.rows = [{ name: "Merkez kasa", balance: "10.00", iban: "—" }]
            waitForItemPolished(table)
            compare(table.rowWidth, list.width)
            verify(!bar.visible)
            compare(list.flickableDirection, Flickable.VerticalFlick)
        }

        // A table that needs more than its width shows first the columns
        // that fit whole, sharing the room: its edge cuts no value, the
        // others follow beyond it. The buttons stay at the right edge,
        // wherever the cells are scrolled.
        function test_edgeFallsBetweenColumns_data() {
            const name = { key: "name", label: "Hesap", width: 250, mobile: true }
            const balance = { key: "balance", label: "Bakiye", width: 150, mono: true, mobile: true }
            const code = { key: "code", label: "Kod", width: 90, mono: true, mobile: true }
            return [
                { tag: "the figure moves whole beyond the edge", columns: [name, balance], whole: 1 },
                { tag: "two fit whole, the third beyond", columns: [code, name, balance], whole: 2 },
            ]
        }
        function test_edgeFallsBetweenColumns(data) {
            const rows = [{ name: "Anadolu Yapı Market", balance: "-123456789012345.5000", code: "CARI-000123" }]
            const table = make({ width: 300, columns: data.columns, rows: rows, archiveActions: true })
            waitForItemPolished(table)
            const list = part(table, "List")
            verify(table.rowWidth > list.width, "the table scrolls sideways")
            const row = cells(table, 0)
            compare(row.length, data.columns.length)
            // Where the cells end in view: before the buttons.
            const edge = part(table, "Open0").parent.mapToItem(table, 0, 0).x - table.cellSpacing
            for (let i = 0; i < row.length; ++i) {
                const left = row[i].mapToItem(table, 0, 0).x
                const right = left + row[i].width
                if (i < data.whole)
                    verify(right <= edge + 0.5, row[i].text + " ends before the edge")
                else
                    verify(left >= edge - 0.5, row[i].text + " begins beyond the edge")
            }
            fuzzyCompare(row[data.whole - 1].mapToItem(table, row[data.whole - 1].width, 0).x, edge, 0.5)
            const open = part(table, "Open0")
            const archive = part(table, "Archive0")
            const listRight = list.mapToItem(table, list.width, 0).x
            const at = open.mapToItem(table, 0, 0).x
            verify(archive.mapToItem(table, archive.width, 0).x <= listRight + 0.5, "the buttons show whole")
            list.contentX = list.contentWidth - list.width
            waitForItemPolished(table)
            compare(open.mapToItem(table, 0, 0).x, at, "the buttons stay where they were")
            const last = row[row.length - 1]
            verify(last.mapToItem(table, last.width, 0).x <= edge + 0.5, "the last column shows whole at the end")
            list.contentX = 0
        }

        // At its implicit height, the height a page that scrolls gives it,
        // the table shows three rows whole.
        function test_threeRowsAtItsImplicitHeight_data() {
            return [
                { tag: "wide", width: 900, row: 58, pages: 1 },
                { tag: "narrow", width: 360, row: 124, pages: 1 },
                { tag: "narrow with pages to go to", width: 360, row: 124, pages: 12 }
            ]
        }
        function test_threeRowsAtItsImplicitHeight(data) {
            const many = []
            for (let i = 0; i < 10; ++i)
                many.push({ quote_no: "T-" + i, customer_name: "Ak Tekstil" })
            const table = make({ width: data.width, columns: scene.quoteColumns, rows: many, pages: data.pages,
                                 page: 1, total: 10 * data.pages })
            table.height = Qt.binding(() => table.implicitHeight)
            waitForItemPolished(table)
            const list = part(table, "List")
            tryVerify(() => list.height >= 3 * data.row, 2000, list.height + " px for rows of " + data.row)
        }

        // A page reads its list again at each showing: the same answer once
        // more keeps the rows where the person left them, built as they
        // were; another answer shows its own rows.
        function test_sameRowsAgainKeepTheList() {
            const rows = []
            for (let i = 0; i < 30; ++i)
                rows.push({ quote_no: "T-" + i, customer_name: "Müşteri " + i })
            const table = make({ columns: scene.quoteColumns.slice(0, 2) })
            table.rows = rows
            const list = part(table, "List")
            waitForItemPolished(list)
            list.positionViewAtIndex(20, ListView.Beginning)
            waitForItemPolished(list)
            const scrolled = list.contentY
            verify(scrolled > 0)
            const shown = part(table, "Open20")
            verify(shown !== null)
            const rebuilt = spy(table, "rowListChanged")

            table.rows = JSON.parse(JSON.stringify(rows))
            waitForItemPolished(list)
            compare(rebuilt.count, 0, "the same rows are not shown anew")
            compare(list.contentY, scrolled)
            verify(part(table, "Open20") === shown, "the row items stay")
            table.rows = rows.map(row => ({ "customer_name": row.customer_name, "quote_no": row.quote_no }))
            compare(rebuilt.count, 0, "nor when their keys come in another order")

            const changed = JSON.parse(JSON.stringify(rows))
            changed[20].customer_name = "Yeni müşteri"
            table.rows = changed
            compare(rebuilt.count, 1)
            waitForItemPolished(list)
            list.positionViewAtIndex(20, ListView.Beginning)
            waitForItemPolished(list)
            tryCompare(cells(table, 20)[1], "text", "Yeni müşteri")
        }

        function test_onlyVisibleRowsAreBuilt() {
            const many = []
            for (let i = 0; i < 500; ++i)
                many.push({ quote_no: "T-" + i })
            const table = make({ columns: [scene.quoteColumns[0]], rows: many })
            const list = part(table, "List")
            waitForItemPolished(list)
            compare(list.count, 500)
            let built = 0
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                if (list.contentItem.children[i].visible)
                    ++built
            }
            verify(built < 40, built + " rows built for a list about 8 rows tall")
            verify(list.clip)
            verify(list.reuseItems)
            list.positionViewAtEnd()
            waitForItemPolished(list)
            tryVerify(() => part(table, "Open499") !== null)
            compare(cells(table, 499)[0].text, "T-499")
        }
    }
}
