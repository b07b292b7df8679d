import QtQuick
import QtQuick.Layouts
import Yarnelit

// The create mode of the document centre: a new document of the page's kind.
Item {
    id: wizard
    objectName: "accountingWizard"

    required property DocumentsPage page

    readonly property DocumentsController controller: page.controller
    readonly property bool dirty: false

    function start(value, initialSource) {
        controller.clearDraft()
        page.kind = value
        page.step = 0
        page.mode = "create"
        page.lines = []
        page.product = ({})
        sourcePicker.selection = initialSource || ({})
    }

    function cancel() {
        controller.clearDraft()
        page.lines = []
        page.showList()
    }

    function closeEditor() {
    }

    function clearAll() {
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        SearchPicker {
            id: sourcePicker
            objectName: "documentSourcePicker"
            Layout.fillWidth: true
            visible: wizard.page.kind === "DISPATCH"
            lookup: wizard.page.lookup
            kind: "dispatchSources"
            title: "Stok çıkışı yapılan satış / teklif teslimini ara"
        }
        Item {
            Layout.fillHeight: true
        }

        WizardSteps {
            Layout.fillWidth: true
            cancelObjectName: "accountingCancelWizard"
            cancelAvailable: true
            cancelBusy: wizard.page.locked
            cancelDirty: wizard.dirty
            onCancelRequested: wizard.cancel()
            onLeaveRequested: wizard.page.wizardExitRequested()
        }
    }
}
