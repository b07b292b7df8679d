import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the report book as a person sees it: the sales report with its
// cards and table, its scope, its chart and its filters, and the narrow layout with one
// summary line, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    ReportsPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        visible: false
        session: backend.session
        lookup: backend.lookup
        controller: backend.reports
    }

    readonly property var salesReport: ({
        "kind": "sales", "title": "Günlük satış satırı", "period_label": "01.03.2026 - 15.03.2026",
        "page": 1, "pages": 1, "total": 6,
        "columns": [
            { "key": "period", "label": "Dönem", "width": 120, "format": "period", "mobile": true,
              "mobileDetail": "grand_total", "suffix": " TRY" },
            { "key": "document_count", "label": "Belge", "width": 80, "mono": true },
            { "key": "net_total", "label": "Net TRY", "width": 120, "mono": true },
            { "key": "tax_total", "label": "KDV TRY", "width": 110, "mono": true },
            { "key": "grand_total", "label": "KDV dahil TRY", "width": 130, "mono": true, "mobile": true }],
        "summary": [
            { "label": "Net satış", "value": "58.420,00 TRY", "hint": "KDV hariç, iadeler düşülmüş" },
            { "label": "KDV dahil satış", "value": "70.104,00 TRY", "hint": "Kesinleşmiş satış belgeleri" },
            { "label": "Belge sayısı", "value": "17", "hint": "Satış ve fatura belgeleri" },
            { "label": "Ortalama sepet", "value": "3.436,47 TRY", "hint": "Belge başına net tutar" }],
        "detail_columns": [{ "label": "Dönem", "key": "period" }, { "label": "KDV dahil TRY", "key": "grand_total" }],
        "comparison": { "change_net": "", "change_percent": null },
        "notes": ["İade ve iptal belgeleri net satıştan düşülmüştür.",
                  "Proforma & taslak belgeler rapora alınmaz."],
        "items": [
            { "period": "2026-03-02", "document_count": 3, "net_total": "14250.00", "tax_total": "2850.00",
              "grand_total": "17100.00", "bar_percent": 100 },
            { "period": "2026-03-03", "document_count": 2, "net_total": "9830.00", "tax_total": "1966.00",
              "grand_total": "11796.00", "bar_percent": 69 },
            { "period": "2026-03-05", "document_count": 4, "net_total": "11200.00", "tax_total": "2240.00",
              "grand_total": "13440.00", "bar_percent": 78.6 },
            { "period": "2026-03-09", "document_count": 1, "net_total": "1840.00", "tax_total": "368.00",
              "grand_total": "2208.00", "bar_percent": 12.9 },
            { "period": "2026-03-11", "document_count": 5, "net_total": "15900.00", "tax_total": "3180.00",
              "grand_total": "19080.00", "bar_percent": 100 },
            { "period": "2026-03-14", "document_count": 2, "net_total": "5400.00", "tax_total": "1080.00",
              "grand_total": "6480.00", "bar_percent": 37.9 }]
    })

    TestCase {
        name: "ReportsScreenshot"
        when: windowShown

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function openDialog(button, name) {
            const item = findChild(page, button)
            waitForItemPolished(item)
            Clicks.at(this, item)
            const dialog = findChild(page, name)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function initTestCase() {
            backend.setReportsNow("2026-03-15T09:00:00Z")
            backend.route("GET", "/api/v1/reports/sales", scene.salesReport)
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page.visible = true
            tryCompare(page, "ready", true)
        }

        function cleanup() {
            for (const name of ["reportScopeDialog", "reportChartDialog", "reportFiltersDialog"]) {
                const dialog = findChild(page, name)
                if (dialog)
                    dialog.close()
            }
            resizeScene(1280, 820)
        }

        function test_salesReport() {
            save("reports-sales")
        }

        // A report the server could not give again: the error above the
        // rows it gave before; another page that could not be read: the
        // error, and a table that says nothing of an empty period.
        function test_failedReport() {
            backend.routeError("GET", "/api/v1/reports/sales", 500, "Rapor şu an hazırlanamıyor.")
            page.refreshPage()
            tryCompare(page.controller, "busy", false)
            verify(page.controller.failed)
            save("reports-failed")
            page.controller.page(2)
            tryCompare(page.controller, "busy", false)
            verify(page.controller.failed)
            save("reports-failed-page")
            backend.route("GET", "/api/v1/reports/sales", scene.salesReport)
            page.controller.page(1)
            tryCompare(page.controller, "busy", false)
            tryCompare(page, "ready", true)
        }

        function test_scope() {
            openDialog("reportScopeButton", "reportScopeDialog")
            save("reports-scope")
        }

        function test_chart() {
            openDialog("reportChartButton", "reportChartDialog")
            save("reports-chart")
        }

        function test_filters() {
            openDialog("reportFiltersButton", "reportFiltersDialog")
            save("reports-filters")
        }

        function test_narrow() {
            resizeScene(420, 820)
            tryCompare(page, "narrow", true)
            save("reports-narrow")
        }
    }
}
