import QtQuick
import Yarnelit

// The supplier cards of the commerce page: the contact directory over the
// purchase controller's supplier list and save.
ContactDirectory {
    id: page
    objectName: "suppliersPage"

    required property PurchaseController controller

    noun: "Tedarikçi"
    prefix: "supplier"
    rows: controller.suppliers
    total: controller.supplierTotal
    page: controller.supplierPage
    pages: controller.supplierPages
    busy: controller.busy
    read: controller.suppliersRead
    sent: controller.suppliersSent
    // The controller serves other sections too: only this opening's outcomes show.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "suppliers"
        open: page.visible
    }

    message: outcome.message
    refusedFields: outcome.refusedFields
    refusals: outcome.refusals
    listFailure: outcome.listFailure
    outcomeUnknown: outcome.failed && controller.outcomeUnknown
    // Only the held write's own sentence is told in its tone.
    messageSeverity: outcome.held || outcomeUnknown ? "pending" : outcome.failed ? "error" : "info"
    unresolved: controller.supplierUnresolved
    held: controller.cardHeld
    newer: controller.newerSupplier

    onSearchRequested: (query, number, activity) => controller.loadSuppliers(query, number, activity)
    onSaveRequested: (id, fields) => controller.saveSupplier(id, fields)
    onLookRequested: controller.lookForSupplier()
    onResendRequested: controller.sendSupplierAgain()
    onUnresolvedLeft: controller.leaveUnresolvedSupplier()

    // Shown again after a failed read, the list is read afresh: what the
    // failure left is not shown without its message.
    function readAgainIfFailed() {
        if (page.visible)
            page.controller.readAgainIfFailed("suppliers")
    }
    onVisibleChanged: {
        if (visible)
            Qt.callLater(readAgainIfFailed)
    }

    Connections {
        target: page.controller
        function onSupplierSaved(card) {
            page.noteSaved(card)
            page.clearForm()
        }
    }
}
