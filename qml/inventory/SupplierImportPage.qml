import QtQuick
import Yarnelit

// A supplier's Excel workbook brought in through a server plan: the user
// picks the workbook and whether it creates products or only updates catalog
// prices, has the server preview it, pages through the rows and their facts,
// and applies the plan after a review. The upload, the plan, its pages, the
// apply, the retry and every message belong to the catalog controller; the
// page only binds and asks.
//
// What the page shows (SupplierImportPageBody) is built the first time the
// page is shown, the review and the row facts the first time they are opened.
Item {
    id: root
    objectName: "supplierImportPage"

    required property CatalogController controller
    required property SessionManager session

    // The chosen workbook; empty until the user picks one.
    property url selectedFile: ""
    readonly property bool locked: controller.busy || controller.pending
    // The controller's plan while it is a workbook plan; another screen's
    // plan shows here as none.
    readonly property var plan: controller.plan.kind === "SUPPLIER_XLSX" ? controller.plan : ({})
    readonly property var meta: plan.parameters !== undefined && plan.parameters !== null
                                ? plan.parameters : ({})
    readonly property bool canRefresh: false
    readonly property bool refreshBusy: controller.busy

    signal pricesRequested()

    // The file dialog, the review and the row facts; nothing to do while the
    // body was never built.
    function closeDialogs() {
        if (body.built)
            body.item.closeDialogs()
    }

    function openReview() {
        body.ensure().openReview()
    }

    function openRow(row) {
        body.ensure().openRow(row)
    }

    // The controller serves other screens too: the page shows only the
    // outcomes of this opening's requests.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        showHeld: true
        name: "supplierImport"
        open: root.visible
    }

    onVisibleChanged: {
        outcome.sync()
        if (!visible)
            closeDialogs()
    }

    Connections {
        target: root.session
        function onSignedOut() {
            root.selectedFile = ""
            root.closeDialogs()
        }
    }

    PageBody {
        id: body
        objectName: "supplierWorkbookBody"
        file: Qt.resolvedUrl("SupplierImportPageBody.qml")
    }
}
