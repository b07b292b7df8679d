import QtQuick
import Yarnelit

// The report book: one of three server-computed reports (sales, stock,
// movement costs) for a period and a set of filters, read page by page with
// its summary, scope, row detail and, for sales, a bar chart, and saved
// whole as an Excel workbook or a PDF. The server computes every figure; the
// page keeps the filters and asks the reports controller.
//
// The filters live here, so that a load needs nothing of the body. What the
// page shows (ReportsPageBody) is built the first time the page is shown,
// each dialog the first time it is opened.
Item {
    id: root
    objectName: "reportsPage"

    required property ReportsController controller
    required property LookupController lookup
    required property SessionManager session

    readonly property bool narrow: width < 700
    // The tab: 0 sales, 1 stock, 2 movements.
    property int reportType: 0
    readonly property string kind: kindOf(reportType)
    // The filters changed since the last apply().
    property bool dirty: true
    // The records chosen in the pickers (a project is an HR job).
    property var warehouse: ({})
    property var product: ({})
    property var category: ({})
    property var customer: ({})
    property var project: ({})
    // The report row shown in the detail dialog.
    property var detailRow: ({})
    // The format the save dialog saves: "xlsx" or "pdf".
    property string exportFormat: "xlsx"
    // The values of the filter dialog's fields: the wire texts of the two
    // dates, the grouping (0 by day, 1 by month), the stock view (0 all,
    // 1 low, 2 idle) and the search text.
    property string startDate: ""
    property string endDate: ""
    property int grouping: 0
    property int stockView: 0
    property string searchText: ""

    readonly property var reportData: controller.report
    readonly property string filterSummary: {
        const names = [warehouse.name, product.name, category.name]
        if (kind === "sales")
            names.push(customer.name, project.name)
        names.push(searchText)
        return names.filter(present).map(String).join(" · ")
    }
    readonly property bool ready: !dirty && reportData.kind === kind
    readonly property bool canRefresh: session.canWrite
    readonly property bool refreshBusy: controller.busy

    // Read through this, not `kind`, where the tab may have just changed: a
    // handler of the change can run before the binding follows.
    function kindOf(type) {
        return type === 1 ? "stock" : type === 2 ? "movements" : "sales"
    }
    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function idOf(record) {
        return record && present(record.id) ? String(record.id) : ""
    }

    // The filter map of every load.
    function filters() {
        const kind = kindOf(reportType)
        return {
            "start_date": startDate,
            "end_date": endDate,
            "group_by": grouping === 0 ? "DAY" : "MONTH",
            "search": searchText,
            "warehouse_id": idOf(warehouse),
            "product_id": idOf(product),
            "category_id": idOf(category),
            "customer_id": kind === "sales" ? idOf(customer) : "",
            "project_id": kind === "sales" && session.canHr ? idOf(project) : "",
            "stock_filter": ["ALL", "LOW", "IDLE"][stockView] || "ALL"
        }
    }

    // Page 1 of the current tab's report with the filters as they are now.
    function apply() {
        if (!session.canWrite || controller.busy)
            return
        dirty = false
        controller.load(kindOf(reportType), filters())
    }

    // Sets the period: 0 today, 1 this month, 2 the last 30 days. Loads nothing.
    function preset(mode) {
        const end = controller.defaultEnd
        endDate = end
        if (mode === 0) {
            startDate = end
        } else if (mode === 1) {
            startDate = controller.defaultStart
        } else {
            // At noon, so that no change of clocks moves the day.
            const day = new Date(end + "T12:00:00")
            day.setDate(day.getDate() - 29)
            startDate = DateFormat.pad(day.getFullYear(), 4) + "-" + DateFormat.pad(day.getMonth() + 1)
                      + "-" + DateFormat.pad(day.getDate())
        }
        dirty = true
    }

    // "Seçimleri temizle": the records, the search and the stock view; the
    // dates and the grouping stay.
    function clearSelections() {
        warehouse = ({})
        product = ({})
        category = ({})
        customer = ({})
        project = ({})
        searchText = ""
        stockView = 0
        dirty = true
    }

    // The main window's refresh.
    function refreshPage() {
        if (dirty)
            apply()
        else
            controller.reload()
    }

    function resetPage() {
        clearSelections()
        detailRow = ({})
        startDate = controller.defaultStart
        endDate = controller.defaultEnd
        grouping = 0
        reportType = 0
        dirty = true
        if (body.built)
            body.item.closeDialogs()
    }

    onReportTypeChanged: {
        dirty = true
        if (visible)
            apply()
    }
    onVisibleChanged: {
        if (visible && session.authenticated && session.canWrite && dirty)
            apply()
    }
    Component.onCompleted: {
        startDate = controller.defaultStart
        endDate = controller.defaultEnd
        if (visible && session.authenticated && session.canWrite && dirty)
            apply()
    }

    Connections {
        target: root.controller
        function onChanged() {
            if (!root.present(root.controller.exportResult.file_name) && body.built)
                body.item.closeExportDialog()
        }
        function onFileSaved() {
            if (root.visible)
                body.ensure().openExportDialog()
        }
        function onReset() {
            root.resetPage()
        }
    }

    PageBody {
        id: body
        objectName: "reportsBody"
        file: Qt.resolvedUrl("ReportsPageBody.qml")
    }
}
