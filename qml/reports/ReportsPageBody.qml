import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// What the report book shows: the tabs, the actions, the status line with the
// scope and chart, the metric cards, the controller's message and the report
// table, with the filter, detail, scope, chart and export dialogs and the
// save dialog.
Item {
    id: view

    required property ReportsPage page
    // A short window scrolls the page to give the table a few rows.
    readonly property real minimumHeight: reportColumn.implicitHeight

    readonly property var controller: page.controller
    readonly property var report: page.reportData
    readonly property var summary: ValueFormat.records(report.summary)
    readonly property var items: ValueFormat.records(report.items)
    readonly property var subtitles: ["Gerçekleşmiş satış · günlük / aylık", "Güncel stok ve dönem hareketleri",
                                      "Değişmez hareket maliyetleri"]
    readonly property string statusText: {
        if (page.dirty)
            return "Filtreler değişti; raporu yeniden getirin."
        // A report asked for and not read is no period to choose: the
        // banner says what failed.
        if (!page.ready)
            return controller.readFailed ? "" : "Rapor için dönem ve filtre seçin."
        const line = ValueFormat.text(report.period_label, "")
                   + " · Europe/Istanbul · " + view.total + " kayıt"
        return page.filterSummary !== "" ? line + " · " + page.filterSummary : line
    }

    // The records counted, never fewer than the rows shown.
    readonly property int total: {
        const told = report.total
        return Math.max(typeof told === "number" && isFinite(told) ? Math.floor(told) : 0, items.length)
    }

    function listOf(value) {
        return Lists.items(value)
    }

    function openFilters() {
        filtersDialog.open()
    }
    // Asks where to save the report in `format` ("xlsx" or "pdf").
    function chooseFile(format) {
        page.exportFormat = format
        fileChooser.open()
    }
    function openExportDialog() {
        exportDialog.open()
    }
    function closeExportDialog() {
        exportDialog.close()
    }
    function closeDialogs() {
        filtersDialog.close()
        detailDialog.close()
        scopeDialog.close()
        chartDialog.close()
        exportDialog.close()
        fileChooser.close()
    }

    ColumnLayout {
        id: reportColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            Layout.fillWidth: true
            section: "15 / YÖNETİM RAPORLARI"
            title: "Rapor defteri"
            subtitle: view.subtitles[view.page.reportType] || ""
        }

        ReportTabs {
            objectName: "reportTabs"
            Layout.fillWidth: true
            enabled: !view.controller.busy
            shown: view.page.reportType
            onTabChosen: index => view.page.reportType = index
        }

        GridLayout {
            Layout.fillWidth: true
            columns: view.page.narrow ? 2 : 4
            columnSpacing: 6
            rowSpacing: 6

            ActionButton {
                objectName: "reportFiltersButton"
                Layout.fillWidth: true
                text: "Dönem / filtreler"
                iconName: "search"
                enabled: !view.controller.busy
                onClicked: view.openFilters()
            }
            ActionButton {
                objectName: "reportRefreshButton"
                Layout.fillWidth: true
                primary: true
                text: view.page.dirty ? "Raporu getir" : "Yenile"
                enabled: !view.controller.busy
                onClicked: view.page.apply()
            }
            ActionButton {
                objectName: "reportXlsxButton"
                Layout.fillWidth: true
                text: "Excel kaydet"
                enabled: view.page.ready && !view.controller.busy
                onClicked: view.chooseFile("xlsx")
            }
            ActionButton {
                objectName: "reportPdfButton"
                Layout.fillWidth: true
                text: "PDF kaydet"
                enabled: view.page.ready && !view.controller.busy
                onClicked: view.chooseFile("pdf")
            }
        }

        ActionButton {
            objectName: "reportFileFactsButton"
            Layout.fillWidth: true
            visible: view.page.present(view.controller.exportResult.file_name)
            text: "Kaydedilen rapor / dosya bilgileri"
            iconName: "download"
            onClicked: view.openExportDialog()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Text {
                objectName: "reportStatusLine"
                Layout.fillWidth: true
                text: view.statusText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
            ActionButton {
                objectName: "reportScopeButton"
                text: "Kapsam"
                enabled: view.page.ready
                onClicked: scopeDialog.open()
            }
            ActionButton {
                objectName: "reportChartButton"
                visible: view.page.kind === "sales"
                text: "Grafik"
                enabled: view.page.ready && view.items.length > 0
                onClicked: chartDialog.open()
            }
        }

        CellGrid {
            id: reportMetrics
            objectName: "reportMetrics"
            Layout.fillWidth: true
            visible: view.page.ready && !view.page.narrow
            columns: 4
            columnSpacing: 6
            rowSpacing: 6
            itemCount: metricCards.count

            Repeater {
                id: metricCards
                model: view.summary
                ReportMetricCard {
                    required property var modelData
                    required property int index
                    width: reportMetrics.cellWidth(index)
                    label: modelData.label
                    value: modelData.value
                    hint: modelData.hint
                }
            }
        }

        Text {
            objectName: "reportNarrowSummary"
            Layout.fillWidth: true
            visible: view.page.ready && view.page.narrow
            text: view.summary.length > 0 ? ValueFormat.text(view.summary[0].label, "") + ": "
                                            + ValueFormat.text(view.summary[0].value) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.bodyFont
            font.pixelSize: 15
            color: Theme.ink
        }

        FeedbackBanner {
            objectName: "reportBanner"
            Layout.fillWidth: true
            text: view.controller.message
            title: view.controller.busy ? "İşlem sürüyor" : "Rapor bilgisi"
            severity: view.controller.failed ? "error" : "info"
        }

        RecordTable {
            objectName: "reportTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            rows: view.page.ready ? view.items : []
            columns: view.page.ready ? view.listOf(view.report.columns) : []
            total: view.page.ready ? view.total : 0
            sent: view.page.ready ? Number(view.report.items_sent || 0) : 0
            page: view.report.page !== undefined ? view.report.page : 1
            pages: view.report.pages !== undefined ? view.report.pages : 1
            busy: view.controller.busy
            // After a failure nothing was read: the banner says so, and the
            // period is not said to be empty.
            failed: view.controller.failed && !view.page.dirty
            // A report not fetched yet asks for it in place of the rows.
            read: view.page.dirty || (view.page.ready && view.controller.reportRead)
            emptyTitle: view.page.dirty ? "Raporu getirin" : "Bu dönemde kayıt yok"
            emptyHint: "Dönem ve filtreleri değiştirerek yeniden deneyin."
            onPageRequested: number => view.controller.page(number)
            onOpenRequested: record => {
                view.page.detailRow = record
                detailDialog.open()
            }
        }
    }

    FileChooser {
        id: fileChooser
        objectName: "reportFileChooser"
        saveMode: true
        title: view.page.exportFormat === "pdf" ? "Rapor PDF'ini kaydet" : "Excel raporunu kaydet"
        nameFilters: view.page.exportFormat === "pdf" ? ["PDF (*.pdf)"] : ["Excel (*.xlsx)"]
        defaultSuffix: view.page.exportFormat
        onChosen: file => view.controller.save(view.page.exportFormat, file)
    }

    LazyDialog {
        id: filtersDialog
        ReportFiltersDialog {
            page: view.page
        }
    }
    LazyDialog {
        id: detailDialog
        ReportDetailDialog {
            report: view.report
            row: view.page.detailRow
        }
    }
    LazyDialog {
        id: scopeDialog
        ReportScopeDialog {
            report: view.report
            sales: view.page.kind === "sales"
        }
    }
    LazyDialog {
        id: chartDialog
        ReportChartDialog {
            items: view.items
        }
    }
    LazyDialog {
        id: exportDialog
        ReportExportDialog {
            exportResult: view.controller.exportResult
        }
    }
}
