import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The report book over the real reports controller and a fake server: when
// it loads and with which filters, the presets and the filter dialog, what it
// shows of a report, its dialogs, the export and the end of a session.
Item {
    id: root
    width: 1100
    height: 820

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: pageComponent
        ReportsPage {}
    }

    TestCase {
        id: test
        name: "ReportsPage"
        when: windowShown

        readonly property string salesQuery: "end_date=2026-03-15&group_by=DAY&start_date=2026-03-01"
                                             + "&stock_filter=ALL&page=1&page_size=20"
        readonly property string periodSentence: "Tarihleri GG.AA.YYYY biçiminde girin; başlangıç ≤ bitiş ve en fazla "
                                                 + "366 gün olmalı."
        property var backend: null
        property var page: null

        function report(kind, overrides) {
            const answer = {
                "kind": kind, "title": "Günlük satış satırı", "period_label": "01.03.2026 - 15.03.2026",
                "page": 1, "pages": 2, "total": 26,
                "columns": [{ "key": "period", "label": "Dönem", "format": "period", "mobile": true },
                            { "key": "grand_total", "label": "KDV dahil TRY", "mono": true, "mobile": true }],
                "summary": [{ "label": "Net satış", "value": "301.650,00 TRY", "hint": "KDV hariç" },
                            { "label": "Belge sayısı", "value": "71", "hint": "Satış belgeleri" }],
                "detail_columns": [{ "label": "Dönem", "key": "period" },
                                   { "label": "İade TRY", "key": "return_total" },
                                   { "label": "Belge sayısı", "key": "document_count" },
                                   { "label": "Not", "key": "note" }],
                "comparison": { "change_net": "18420.00", "change_percent": "6.50" },
                "notes": ["İadeler net satıştan düşülmüştür."],
                "items": [
                    { "period": "2026-03-02", "grand_total": "17100.00", "bar_percent": 62.5,
                      "return_total": null, "document_count": 0, "note": "" },
                    { "period": "2026-03-03", "grand_total": "11796.00", "bar_percent": 43.1,
                      "return_total": "120.00", "document_count": 4, "note": "<b>Kampanya</b>" },
                ]
            }
            return Object.assign(answer, overrides || {})
        }

        function init() {
            backend = createTemporaryObject(backendComponent, test)
            backend.setReportsNow("2026-03-15T09:00:00Z")
            for (const kind of ["sales", "stock", "movements"])
                backend.route("GET", "/api/v1/reports/" + kind, report(kind))
        }
        // The page goes before the controller it reads.
        function cleanup() {
            if (page)
                page.destroy()
            page = null
            wait(0)
        }

        function signIn(role, options) {
            backend.signIn("ayse", role || "MASTER", options || {})
            tryCompare(backend.session, "authenticated", true)
            backend.clearRequests()
        }
        function makePage(shown, width) {
            page = pageComponent.createObject(root, {
                controller: backend.reports, lookup: backend.lookup, session: backend.session,
                width: width || root.width, height: root.height, visible: shown === undefined ? true : shown })
            return page
        }
        // A page shown with this month's sales report.
        function shownPage(width) {
            makePage(true, width)
            tryCompare(page, "ready", true)
            backend.clearRequests()
            return page
        }
        function child(name) { return findChild(page, name) }
        function reportRequests() {
            return backend.requests().filter(request => request.path.indexOf("/api/v1/reports") === 0)
        }
        function targets() {
            return reportRequests().map(request => request.target)
        }
        function click(name) {
            const item = child(name)
            verify(item !== null, name)
            waitForItemPolished(item)
            Clicks.at(this, item)
        }
        function typeText(text) {
            for (const character of text)
                keyClick(character)
        }
        function openFilters() {
            click("reportFiltersButton")
            const dialog = child("reportFiltersDialog")
            tryCompare(dialog, "opened", true)
            // The preset buttons stand where they are drawn before a click.
            waitForItemPolished(dialogChild(dialog, "reportPreset0").parent)
            return dialog
        }
        function dialogChild(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }

        // -- when the page loads --------------------------------------------------

        function test_firstShowingLoadsThisMonthsSalesByDay() {
            signIn()
            makePage(false)
            wait(0)
            compare(reportRequests().length, 0, "nothing while hidden")
            page.visible = true
            tryCompare(page, "ready", true)
            compare(targets(), ["/api/v1/reports/sales?" + salesQuery])
            compare(child("reportStatusLine").text, "01.03.2026 - 15.03.2026 · Europe/Istanbul · 26 kayıt")
            compare(child("reportRefreshButton").text, "Yenile")
            compare(child("reportTable").rows.length, 2)
            compare(child("reportTable").total, 26)
            compare(child("reportTable").pages, 2)
            verify(child("reportMetrics").visible)
            compare(child("reportBanner").text, "Rapor hazır · 26 kayıt · Europe/Istanbul")

            page.visible = false
            page.visible = true
            wait(0)
            compare(reportRequests().length, 1, "showing it again loads nothing")
        }

        function test_withoutWriteRightsNothingLoads_data() {
            return [{ tag: "USER", role: "USER" }, { tag: "SELLER", role: "SELLER" }]
        }
        function test_withoutWriteRightsNothingLoads(data) {
            signIn(data.role)
            makePage(true)
            compare(page.canRefresh, false)
            page.apply()
            page.reportType = 1
            wait(0)
            compare(reportRequests().length, 0)
            compare(child("reportStatusLine").text, "Filtreler değişti; raporu yeniden getirin.")
        }

        function test_stockTabLoadsAtOnceWithTheSameRecords() {
            signIn("MASTER")
            shownPage()
            page.warehouse = { "id": "wh 1", "name": "Merkez depo" }
            page.category = { "id": "cat-1", "name": "Kablo" }
            page.customer = { "id": "cus-1", "name": "Ak Tekstil" }
            page.project = { "id": "job-1", "name": "Otel şantiyesi" }
            page.searchText = "NYM & kablo"
            page.stockView = 1
            click("reportTab1")
            compare(page.kind, "stock")
            tryCompare(page, "ready", true)
            compare(targets(), ["/api/v1/reports/stock?category_id=cat-1&end_date=2026-03-15&group_by=DAY"
                                + "&search=NYM%20%26%20kablo&start_date=2026-03-01&stock_filter=LOW"
                                + "&warehouse_id=wh%201&page=1&page_size=20"])
            compare(page.filters().customer_id, "")
            compare(page.filters().project_id, "")
            compare(child("reportStatusLine").text, "01.03.2026 - 15.03.2026 · Europe/Istanbul · 26 kayıt"
                                                    + " · Merkez depo · Kablo · NYM & kablo")
        }

        function test_refreshAndPaging() {
            signIn()
            shownPage()
            page.refreshPage()
            tryCompare(page.controller, "busy", false)
            compare(targets(), ["/api/v1/reports/sales?" + salesQuery], "the same page again")
            backend.clearRequests()
            findChild(page, "reportTable").pageRequested(2)
            tryCompare(page.controller, "busy", false)
            compare(reportRequests()[0].query.page, "2")
            backend.clearRequests()
            page.grouping = 1
            page.dirty = true
            page.refreshPage()
            tryCompare(page.controller, "busy", false)
            compare(reportRequests()[0].query.group_by, "MONTH", "a dirty page applies its filters")
            compare(reportRequests()[0].query.page, "1")
        }

        function test_busyDisablesTheActions() {
            signIn()
            shownPage()
            backend.route("GET", "/api/v1/reports/sales", report("sales"), { held: true })
            click("reportRefreshButton")
            tryCompare(page, "refreshBusy", true)
            tryVerify(() => backend.heldCount() === 1)
            for (const name of ["reportTabs", "reportFiltersButton", "reportRefreshButton", "reportXlsxButton",
                                "reportPdfButton"])
                compare(child(name).enabled, false, name)
            compare(child("reportBanner").title, "İşlem sürüyor")
            backend.releaseAll()
            tryCompare(page, "refreshBusy", false)
            compare(child("reportTabs").enabled, true)
        }

        // -- the filter dialog --------------------------------------------------

        function test_presets_data() {
            return [
                { tag: "Bugün", mode: 0, now: "2026-03-15T09:00:00Z", start: "2026-03-15", end: "2026-03-15" },
                { tag: "Bu ay", mode: 1, now: "2026-03-15T09:00:00Z", start: "2026-03-01", end: "2026-03-15" },
                { tag: "Son 30 gün on 1 March", mode: 2, now: "2026-03-01T09:00:00Z", start: "2026-01-31",
                  end: "2026-03-01" },
                { tag: "Son 30 gün over New Year", mode: 2, now: "2026-01-10T22:30:00Z", start: "2025-12-13",
                  end: "2026-01-11" },
            ]
        }
        function test_presets(data) {
            signIn()
            shownPage()
            backend.setReportsNow(data.now)
            const dialog = openFilters()
            Clicks.at(this, dialogChild(dialog, "reportPreset" + data.mode))
            compare(page.startDate, data.start)
            compare(page.endDate, data.end)
            compare(dialogChild(dialog, "reportStartDate").displayText, DateFormat.day(data.start))
            compare(dialogChild(dialog, "reportEndDate").displayText, DateFormat.day(data.end))
            verify(page.dirty)
            compare(child("reportStatusLine").text, "Filtreler değişti; raporu yeniden getirin.")
            compare(child("reportRefreshButton").text, "Raporu getir")
            compare(child("reportXlsxButton").enabled, false)
            wait(0)
            compare(reportRequests().length, 0, "a preset loads nothing")
        }

        function test_invalidTypedDateIsSentAsTyped() {
            signIn()
            shownPage()
            const dialog = openFilters()
            const input = dialogChild(dialog, "reportStartDateInput")
            input.forceActiveFocus()
            input.selectAll()
            typeText("32.01.2026")
            compare(page.startDate, "32.01.2026")
            verify(page.dirty)
            Clicks.at(this, dialogChild(dialog, "reportApplyButton"))
            tryCompare(dialog, "opened", false)
            compare(page.filters().start_date, "32.01.2026")
            compare(reportRequests().length, 0, "the controller refuses the period")
            compare(child("reportBanner").text, periodSentence)
            compare(child("reportBanner").severity, "error")
            compare(child("reportStatusLine").text, "Rapor için dönem ve filtre seçin.")
            // The banner says what happened; the table claims no empty period beside it.
            compare(child("reportTableEmpty").visible, false)
        }

        // A report that could not be read says so, never that the period is
        // empty: read again, it keeps its rows beside the failure; another
        // page shows none of them.
        function test_failedLoadSaysNothingOfThePeriod_data() {
            return [
                { tag: "server error", status: 500, body: null },
                { tag: "not a report", status: 200, body: ["2026-03-02"] },
                { tag: "rows of the wrong type", status: 200, body: { "items": "yok", "total": 26 } },
            ]
        }
        function test_failedLoadSaysNothingOfThePeriod(data) {
            signIn()
            shownPage()
            if (data.body === null)
                backend.routeError("GET", "/api/v1/reports/sales", data.status, "Rapor hazırlanamadı.")
            else
                backend.route("GET", "/api/v1/reports/sales", data.body)
            const shown = child("reportTable").rows.length
            verify(shown > 0)
            page.refreshPage()
            tryCompare(page.controller, "busy", false)
            verify(page.controller.failed)
            compare(child("reportBanner").severity, "error")
            compare(child("reportBanner").visible, true)
            compare(child("reportTable").rows.length, shown)
            page.controller.page(2)
            tryCompare(page.controller, "busy", false)
            verify(page.controller.failed)
            compare(child("reportBanner").visible, true)
            compare(child("reportTable").rows.length, 0)
            compare(child("reportTableEmpty").visible, false)
            // The page asked for was not read: no period is left to choose.
            compare(child("reportStatusLine").text, "")
            // The next good read brings the period's own sentence back.
            backend.route("GET", "/api/v1/reports/sales", report("sales", { "items": [], "total": 0 }))
            page.refreshPage()
            tryCompare(page.controller, "busy", false)
            compare(child("reportTable").emptyTitle, "Bu dönemde kayıt yok")
            compare(child("reportTableEmpty").visible, true)
        }

        function test_typedDatesAndChoicesReachTheLoad() {
            signIn()
            shownPage()
            const dialog = openFilters()
            const input = dialogChild(dialog, "reportEndDateInput")
            input.forceActiveFocus()
            input.selectAll()
            typeText("10.03.2026")
            const grouping = dialogChild(dialog, "reportGrouping")
            grouping.currentIndex = 1
            grouping.activated(1)
            const search = dialogChild(dialog, "reportSearch")
            compare(search.maximumLength, 120)
            search.forceActiveFocus()
            typeText("iplik")
            Clicks.at(this, dialogChild(dialog, "reportApplyButton"))
            tryCompare(page, "ready", true)
            compare(targets(), ["/api/v1/reports/sales?end_date=2026-03-10&group_by=MONTH&search=iplik"
                                + "&start_date=2026-03-01&stock_filter=ALL&page=1&page_size=20"])
        }

        function test_clearSelectionsKeepsDatesAndGrouping() {
            signIn()
            shownPage()
            page.reportType = 1
            tryCompare(page, "ready", true)
            const dialog = openFilters()
            page.startDate = "2026-02-01"
            page.grouping = 1
            page.stockView = 2
            page.warehouse = { "id": "wh-1", "name": "Merkez depo" }
            page.product = { "id": "p-1", "name": "Kablo" }
            page.category = { "id": "c-1", "name": "Elektrik" }
            page.customer = { "id": "cus-1", "name": "Ak" }
            page.project = { "id": "job-1", "name": "Otel" }
            page.searchText = "nym"
            page.dirty = false
            Clicks.at(this, dialogChild(dialog, "reportClearButton"))
            for (const record of ["warehouse", "product", "category", "customer", "project"])
                compare(JSON.stringify(page[record]), "{}", record)
            compare(page.searchText, "")
            compare(dialogChild(dialog, "reportSearch").text, "")
            compare(page.stockView, 0)
            compare(dialogChild(dialog, "reportStockFilter").currentIndex, 0)
            compare(page.startDate, "2026-02-01")
            compare(page.grouping, 1)
            verify(page.dirty)
        }

        function test_projectPickerNeedsHrRights_data() {
            return [
                { tag: "master", role: "MASTER", options: {}, shown: true, sent: "job-1" },
                { tag: "admin with HR access", role: "ADMIN", options: { hrAccess: true }, shown: true, sent: "job-1" },
                { tag: "admin without HR access", role: "ADMIN", options: {}, shown: false, sent: "" },
            ]
        }
        function test_projectPickerNeedsHrRights(data) {
            signIn(data.role, data.options)
            shownPage()
            const dialog = openFilters()
            compare(dialogChild(dialog, "reportProject").visible, data.shown)
            compare(dialogChild(dialog, "reportCustomer").visible, true)
            page.project = { "id": "job-1", "name": "Otel şantiyesi" }
            compare(page.filters().project_id, data.sent)
            page.reportType = 2
            compare(dialogChild(dialog, "reportProject").visible, false, "sales only")
            compare(dialogChild(dialog, "reportCustomer").visible, false, "sales only")
            compare(page.filters().project_id, "")
        }

        // -- what the page shows ----------------------------------------------------

        function test_reportOfAnotherKindIsNotShown() {
            backend.route("GET", "/api/v1/reports/sales", report("stock"))
            signIn()
            makePage(true)
            tryCompare(page.controller, "busy", false)
            compare(page.ready, false)
            compare(child("reportStatusLine").text, "Rapor için dönem ve filtre seçin.")
            compare(child("reportTable").rows.length, 0)
            compare(child("reportTable").emptyTitle, "Bu dönemde kayıt yok")
            compare(child("reportMetrics").visible, false)
            compare(child("reportScopeButton").enabled, false)
            compare(child("reportPdfButton").enabled, false)
        }

        function test_narrowShowsOneSummaryLine() {
            signIn()
            shownPage(640)
            verify(page.narrow)
            compare(child("reportMetrics").visible, false)
            verify(child("reportNarrowSummary").visible)
            compare(child("reportNarrowSummary").text, "Net satış: 301.650,00 TRY")
        }

        function test_scopeComparison_data() {
            return [
                { tag: "a rate", comparison: { "change_net": "18420.00", "change_percent": "6.50" },
                  text: "Önceki döneme göre net fark: 18420.00 TRY · %6.50" },
                { tag: "previous period zero", comparison: { "change_net": "", "change_percent": null },
                  text: "Önceki döneme göre net fark: — TRY · Oran hesaplanamaz (önceki dönem sıfır)." },
                { tag: "nothing known", comparison: {},
                  text: "Önceki döneme göre net fark: — TRY · Oran hesaplanamaz (önceki dönem sıfır)." },
            ]
        }
        function test_scopeComparison(data) {
            backend.route("GET", "/api/v1/reports/sales", report("sales", { "comparison": data.comparison }))
            signIn()
            shownPage()
            click("reportScopeButton")
            const dialog = child("reportScopeDialog")
            tryCompare(dialog, "opened", true)
            compare(dialogChild(dialog, "reportScopeComparison").text, data.text)
            compare(dialogChild(dialog, "reportScopeSummary").text, "Net satış: 301.650,00 TRY\nKDV hariç")
            compare(dialogChild(dialog, "reportScopeNote").text, "İadeler net satıştan düşülmüştür.")
        }

        function test_chartOnTheSalesTabOnly() {
            signIn()
            shownPage()
            verify(child("reportChartButton").visible)
            click("reportChartButton")
            const dialog = child("reportChartDialog")
            tryCompare(dialog, "opened", true)
            const list = dialogChild(dialog, "reportChartList")
            compare(list.count, 2)
            const first = Settle.row(this, list, 0)
            compare(findChild(first, "reportChartText").text, "02.03.2026 · 17100.00 TRY")
            const bar = findChild(first, "reportChartBar")
            compare(findChild(first, "reportChartFill").width, bar.width * 0.625)
            dialog.close()
            page.reportType = 1
            tryCompare(page, "ready", true)
            compare(child("reportChartButton").visible, false)
        }

        function test_detailShowsNullAsUnknownAndZeroAsIs() {
            signIn()
            shownPage()
            click("reportTableOpen0")
            const dialog = child("reportDetailDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Günlük satış satırı")
            compare(page.detailRow.period, "2026-03-02")
            const fields = findChild(dialog.contentItem, "reportDetailFields")
            compare(fields.count, 4)
            const texts = []
            for (let i = 0; i < fields.count; ++i)
                texts.push(findChild(fields.itemAt(i), "reportDetailValue").text)
            compare(texts, ["2026-03-02", "Belirlenemedi", "0", ""])
            dialog.close()
            tryCompare(dialog, "opened", false)
            click("reportTableOpen1")
            tryCompare(dialog, "opened", true)
            compare(findChild(fields.itemAt(3), "reportDetailValue").text, "<b>Kampanya</b>")
            compare(findChild(fields.itemAt(3), "reportDetailValue").textFormat, Text.PlainText)
        }

        // -- export ---------------------------------------------------------------------

        function test_saveAsksForAFileInSaveMode_data() {
            return [
                { tag: "xlsx", button: "reportXlsxButton", format: "xlsx", title: "Excel raporunu kaydet",
                  filters: ["Excel (*.xlsx)"] },
                { tag: "pdf", button: "reportPdfButton", format: "pdf", title: "Rapor PDF'ini kaydet",
                  filters: ["PDF (*.pdf)"] },
            ]
        }
        function test_saveAsksForAFileInSaveMode(data) {
            signIn()
            shownPage()
            let question = null
            child("reportFileChooser").answer = request => { question = request; return "" }
            click(data.button)
            compare(page.exportFormat, data.format)
            compare(question.title, data.title)
            compare(question.nameFilters, data.filters)
            compare(question.saveMode, true)
            compare(question.defaultSuffix, data.format)
            compare(String(question.proposedFile), "", "no name is proposed")
            wait(0)
            compare(reportRequests().length, 0, "a cancel sends nothing")
        }

        function test_exportOpensTheFactsOnlyWhileShown() {
            signIn()
            shownPage()
            backend.route("GET", "/api/v1/reports/sales/export/pdf", null,
                          { body: "%PDF-1.4\n%%EOF\n", contentType: "application/pdf", held: true })
            const target = "file://" + testArtifacts + "/rapor-sayfa-testi.pdf"
            child("reportFileChooser").answer = () => target
            click("reportPdfButton")
            tryCompare(backend, "requestCount", backend.requestCount + 1)
            compare(child("reportBanner").text, "Filtreli rapor dosyası hazırlanıyor…")
            page.visible = false
            backend.releaseAll()
            tryCompare(page.controller, "busy", false)
            compare(page.controller.exportResult.file_name, "rapor-sayfa-testi.pdf")
            const lazy = child("reportExportDialog")
            verify(lazy === null || !lazy.opened, "not opened while hidden")

            page.visible = true
            const facts = child("reportFileFactsButton")
            verify(facts.visible)
            Clicks.at(this, facts)
            const dialog = child("reportExportDialog")
            tryCompare(dialog, "opened", true)
            const card = findChild(dialog.contentItem, "reportExportCard")
            compare(card.title, "rapor-sayfa-testi.pdf")
            compare(card.iconName, "pdf")
            compare(card.facts.map(fact => fact.value),
                    [testArtifacts + "/rapor-sayfa-testi.pdf", "Satış analizi", "01.03.2026 - 15.03.2026", "PDF"],
                    "the location is a path, not an address")

            // A new load clears the facts and closes the dialog.
            page.refreshPage()
            tryCompare(dialog, "opened", false)
            tryCompare(page.controller, "busy", false)
            compare(facts.visible, false)
        }

        function test_exportWhileShownOpensTheFacts() {
            signIn()
            shownPage()
            backend.route("GET", "/api/v1/reports/sales/export/xlsx", null,
                          { body: "PK\u0003\u0004", contentType:
                                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" })
            child("reportFileChooser").answer = () => "file://" + testArtifacts + "/rapor-sayfa-testi.xlsx"
            click("reportXlsxButton")
            tryCompare(page.controller, "busy", false)
            const dialog = child("reportExportDialog")
            verify(dialog !== null)
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "reportExportCard").iconName, "download")
        }

        // -- the end of a session ---------------------------------------------------------

        function test_resetAtSignOut() {
            signIn()
            shownPage()
            page.reportType = 1
            tryCompare(page, "ready", true)
            const dialog = openFilters()
            page.startDate = "2026-02-01"
            page.endDate = "2026-02-28"
            page.grouping = 1
            page.stockView = 2
            page.warehouse = { "id": "wh-1", "name": "Merkez depo" }
            page.searchText = "nym"
            page.detailRow = { "period": "2026-03-02" }
            backend.setReportsNow("2026-04-02T09:00:00Z")
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(dialog, "opened", false)
            compare(page.reportType, 0)
            verify(page.dirty)
            compare(page.startDate, "2026-04-01")
            compare(page.endDate, "2026-04-02")
            compare(page.grouping, 0)
            compare(page.stockView, 0)
            compare(page.searchText, "")
            compare(JSON.stringify(page.warehouse), "{}")
            compare(JSON.stringify(page.detailRow), "{}")
            compare(child("reportTable").rows.length, 0)
            compare(child("reportBanner").text, "")
        }
    }
}
