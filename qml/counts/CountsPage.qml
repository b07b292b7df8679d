import QtQuick
import Yarnelit

// Physical stock counts: a count of a warehouse is started or a saved one
// opened, products are counted one at a time (by code, scan, search or a
// click on a line), the server's review of the differences is shown, and
// after a confirmation the differences go to the stock ledger or the count
// is cancelled. Everything shown is the count controller's state; every
// action is one call of it.
//
// What the page shows (CountsPageBody) is built the first time the page is
// shown; the line editor, the scanner and the confirmations when first opened.
Item {
    id: page
    objectName: "countsPage"

    required property LookupController lookup
    required property CountController controller
    required property InventoryController inventory
    required property ScannerController scanner

    // The new-count form is shown instead of the saved-count view.
    property bool creating: false
    // A quantity saved from the line editor waits for its final answer.
    property bool savingLine: false
    // The quantity text the line editor was filled with.
    property string countLineBaseline: ""

    readonly property bool openDocument: String(controller.documentHeader.state) === "OPEN"
    readonly property bool editable: openDocument && !controller.busy && !controller.pending

    // Each opening of the page shows only the outcomes of its own requests
    // and of its line editor's; a held write's sentence stays while it locks
    // the page.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "counts"
        showHeld: true
        nested: true
        open: page.visible
        // The count open: a held write of another is told under its own name.
        record: page.controller.documentHeader.id !== undefined
                && page.controller.documentHeader.id !== null
                ? String(page.controller.documentHeader.id) : ""
    }

    signal wizardExitRequested()

    function countedText(record) {
        const value = record ? record.counted_quantity : undefined
        return value === undefined || value === null ? "" : String(value)
    }

    Connections {
        target: page.controller

        function onProductSelected() {
            if (page.savingLine)
                return
            page.countLineBaseline = page.countedText(page.controller.product)
            if (body.built)
                body.item.showProduct()
        }
        function onChanged() {
            if (!page.savingLine || page.controller.busy || page.controller.pending)
                return
            page.savingLine = false
            if (!page.controller.failed && body.built)
                body.item.closeLineEditor()
        }
        function onDocumentLoaded() {
            page.creating = false
            if (String(page.controller.documentHeader.id || "") !== "")
                return
            // The session ended: nothing of it stays on the page.
            page.savingLine = false
            page.countLineBaseline = ""
            if (body.built)
                body.item.clearFields()
        }
        function onApplied() {
            if (body.built)
                Qt.callLater(body.item.scrollToTop)
        }
    }

    // The new count's form opens as a view of its own: nothing the count
    // shown before was told comes with it.
    onCreatingChanged: {
        if (creating && visible) {
            outcome.end()
            outcome.begin()
        }
    }

    onVisibleChanged: {
        if (visible)
            outcome.begin()
        if (!visible && body.built)
            body.item.closeLineEditor()
    }

    PageBody {
        id: body
        objectName: "countsBody"
        file: Qt.resolvedUrl("CountsPageBody.qml")
    }
}
