import QtQuick
import QtQuick.Layouts
import Yarnelit

// Field operations: three tab pages on the one field controller, the work
// orders, the plan of dispatches with its teams and vehicles, and the vehicle
// ledger. Exactly one is shown; it names the screen (`navigationContent`) and
// answers the window's refresh. The workspace itself loads nothing: a tab page
// loads its own data each time it is shown.
Item {
    id: workspace

    required property FieldController controller
    required property InventoryController inventory
    required property LookupController lookup
    required property SessionManager session

    // The shown tab: neither flag the work orders, `planning` the plan,
    // `ledger` the vehicle ledger (it wins over `planning`).
    property bool planning: false
    property bool ledger: false

    readonly property Item navigationContent: ledger ? ledgerPage : planning ? planPage : ordersPage
    readonly property bool canRefresh: navigationContent.canRefresh === true
    readonly property bool refreshBusy: controller.busy || controller.pending

    signal hrRequested()
    signal wizardExitRequested()
    signal documentRequested(string id)

    function refreshPage() {
        navigationContent.refreshPage()
    }

    // Both flags change in one step, so that no other tab page is shown on
    // the way and only the chosen page's show hook runs. The tab shown
    // already changes nothing.
    function showTab(planningTab, ledgerTab) {
        if (planning === planningTab && ledger === ledgerTab)
            return
        // The order of the two writes keeps every page in between hidden:
        // `ledger` first when it turns on, last when it turns off.
        if (ledgerTab) {
            ledger = true
            planning = planningTab
        } else {
            planning = planningTab
            ledger = false
        }
    }

    // Shows the ledger narrowed to one vehicle or one work order ({} for none).
    function showLedger(vehicle, work) {
        showTab(false, true)
        ledgerPage.openContext(vehicle || ({}), work || ({}))
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Flow {
            objectName: "fieldTabs"
            Layout.fillWidth: true
            spacing: 8
            enabled: !workspace.refreshBusy

            ActionButton {
                objectName: "fieldOrdersTab"
                text: "İş dosyaları"
                primary: !workspace.planning && !workspace.ledger
                onClicked: workspace.showTab(false, false)
            }
            ActionButton {
                objectName: "fieldPlanningTab"
                text: "Plan / ekip / araç"
                primary: workspace.planning && !workspace.ledger
                onClicked: workspace.showTab(true, false)
            }
            ActionButton {
                objectName: "fieldVehicleLedgerTab"
                text: "Yakıt / gider"
                primary: workspace.ledger
                onClicked: workspace.showTab(false, true)
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0

            WorkOrdersPage {
                id: ordersPage
                anchors.fill: parent
                visible: !workspace.planning && !workspace.ledger
                controller: workspace.controller
                inventory: workspace.inventory
                lookup: workspace.lookup
                session: workspace.session
                onVehicleLedgerRequested: work => workspace.showLedger({}, work)
                onDocumentRequested: id => workspace.documentRequested(id)
            }
            FieldPage {
                id: planPage
                anchors.fill: parent
                visible: workspace.planning && !workspace.ledger
                controller: workspace.controller
                lookup: workspace.lookup
                session: workspace.session
                onVehicleLedgerRequested: vehicle => workspace.showLedger(vehicle, {})
                onHrRequested: workspace.hrRequested()
                onWizardExitRequested: workspace.wizardExitRequested()
            }
            VehicleLedgerPage {
                id: ledgerPage
                anchors.fill: parent
                visible: workspace.ledger
                controller: workspace.controller
                lookup: workspace.lookup
                session: workspace.session
            }
        }
    }
}
