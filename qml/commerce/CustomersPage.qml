import QtQuick
import Yarnelit

// The customer cards of the commerce page: the contact directory over the
// commerce controller's customer list and save.
ContactDirectory {
    id: page
    objectName: "customersPage"

    required property CommerceController controller

    noun: "Müşteri"
    prefix: "customer"
    rows: controller.customers
    total: controller.customerTotal
    page: controller.customerPage
    pages: controller.customerPages
    busy: controller.busy
    read: controller.customersRead
    sent: controller.customersSent
    // The controller serves other sections too: only this opening's outcomes show.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "customers"
        open: page.visible
    }

    message: outcome.message
    refusedFields: outcome.refusedFields
    refusals: outcome.refusals
    listFailure: outcome.listFailure
    outcomeUnknown: outcome.failed && controller.outcomeUnknown
    // Only the held write's own sentence is told in its tone.
    messageSeverity: outcome.held || outcomeUnknown ? "pending" : outcome.failed ? "error" : "info"
    unresolved: controller.customerUnresolved
    held: controller.cardHeld
    newer: controller.newerCustomer

    onSearchRequested: (query, number, activity) => controller.loadCustomers(query, number, activity)
    onSaveRequested: (id, fields) => controller.saveCustomer(id, fields)
    onLookRequested: controller.lookForCustomer()
    onResendRequested: controller.sendCustomerAgain()
    onUnresolvedLeft: controller.leaveUnresolvedCustomer()

    // Shown again after a failed read, the list is read afresh: what the
    // failure left is not shown without its message.
    function readAgainIfFailed() {
        if (page.visible)
            page.controller.readAgainIfFailed("customers")
    }
    onVisibleChanged: {
        if (visible)
            Qt.callLater(readAgainIfFailed)
    }

    Connections {
        target: page.controller
        function onCustomerSaved(card) {
            page.noteSaved(card)
            page.clearForm()
        }
    }
}
