import QtQuick
import Yarnelit

// The quotes section of the commerce page: the quote list with its search,
// status and archive filters, and the editor of the open quote or of a new
// draft, with its revisions, totals, save, status actions and delivery. The
// commerce controller holds every record and every write; the page keeps
// its filters, the row the archive question is about, the action waiting
// for the discard question and a few view flags.
//
// What the page shows (QuotesPageBody) is built the first time the page is
// shown; the list is filled by the controller at sign-in.
Item {
    id: root
    objectName: "quotesPage"

    required property CommerceController controller
    required property InventoryController inventory
    required property SessionManager session
    required property LookupController lookup
    required property CatalogController catalogs
    required property ScannerController scanner
    required property FxController fx
    property bool canDeliver: false

    // false: the list; true: the editor of the open quote or a new draft.
    property bool editing: false
    // True while load() fills the form, whose controls then report no edit.
    property bool loading: false
    property int step: 0
    property var archiveTarget: ({})
    property var deferredAction: null

    // The list's filters as the controls show them.
    property string searchText: ""
    property int statusIndex: 0
    property int archiveIndex: 0

    readonly property var statusChoices: [
        { "label": "Tüm durumlar", "value": "" }, { "label": "Taslak", "value": "DRAFT" },
        { "label": "Gönderildi", "value": "SENT" }, { "label": "Kabul edildi", "value": "ACCEPTED" },
        { "label": "Reddedildi", "value": "REJECTED" }, { "label": "Süresi doldu", "value": "EXPIRED" }]
    readonly property var archiveChoices: [
        { "label": "Güncel teklifler", "value": "false" }, { "label": "Arşiv", "value": "true" }]
    readonly property var statusLabels: ({ "DRAFT": "Taslak", "SENT": "Gönderildi", "ACCEPTED": "Kabul",
                                           "REJECTED": "Red", "EXPIRED": "Süresi doldu" })

    readonly property var quote: controller.quote ? controller.quote : ({})
    readonly property bool saved: present(quote.id)
    // An older revision of a saved quote is shown.
    readonly property bool archived: saved && String(quote.revision) !== String(quote.current_revision)
    readonly property bool readOnlyQuote: quote.is_archived === true || archived
                                          || (saved && quote.status !== "DRAFT" && quote.status !== "SENT")
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool canRefresh: !editing
    readonly property bool refreshBusy: locked
    readonly property string taskTitle: !editing ? "Teklif listesi"
                                      : saved ? "Teklif · " + (present(quote.quote_no) ? String(quote.quote_no) : "Kayıt")
                                      : "Yeni teklif"

    signal wizardExitRequested()

    // This opening of the section: the commerce banner shows only its outcomes.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "quotes"
        open: root.visible
    }
    // The outcome shown is a write's that may have been carried out.
    readonly property bool outcomeUnknown: outcome.failed && controller.outcomeUnknown

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function reloadQuotes(number) {
        searchTimer.stop()
        controller.loadQuotes(searchText, number === undefined ? 1 : number,
                              statusChoices[statusIndex].value, archiveChoices[archiveIndex].value)
    }
    function refreshPage() {
        reloadQuotes(controller.quotePage)
    }

    // The search text as the user typed it; the list follows 300 ms after
    // the last key.
    function searchEdited(text) {
        searchText = text
        searchTimer.restart()
    }
    function searchNow() {
        reloadQuotes()
    }

    // The draft guard: unsaved changes are confirmed before `action` runs.
    function runOrConfirm(action) {
        // An entry from another page may come before the section shows.
        outcome.begin()
        if (controller.dirty) {
            deferredAction = action
            body.ensure().askDiscard()
        } else {
            action()
        }
    }
    function runDeferred() {
        const action = deferredAction
        deferredAction = null
        if (typeof action === "function")
            action()
    }

    function beginNew() {
        runOrConfirm(function () {
            root.controller.newQuote()
            root.editing = true
        })
    }
    function showList() {
        runOrConfirm(function () {
            root.controller.newQuote()
            root.editing = false
            root.reloadQuotes(root.controller.quotePage)
        })
    }
    function openRow(record) {
        const id = record && present(record.id) ? String(record.id) : ""
        runOrConfirm(function () {
            root.controller.openQuote(id)
        })
    }
    function askArchive(record) {
        archiveTarget = Object.assign({}, record)
        body.ensure().openArchive()
    }

    // The editor's header fields, as the controls hold them.
    function fields() {
        return body.ensure().fields()
    }
    // Fills the form from the open quote.
    function load() {
        body.ensure().load()
    }
    // Opens the line dialog for a new line, or on the controller's line at
    // `index` (`display` is the row the lines view showed).
    function beginLine() {
        body.ensure().beginLine()
    }
    function editLine(index, display) {
        body.ensure().editLine(index, display)
    }
    // The line the dialog holds, and its reset.
    function lineFields() {
        return body.ensure().lineDialog().lineFields()
    }
    function resetLine() {
        body.ensure().lineDialog().resetLine()
    }

    // The editor's own cancel, once it has asked what it had to.
    function cancelEditing() {
        controller.newQuote()
        editing = false
        reloadQuotes(controller.quotePage)
    }

    // Whether the open quote belongs in the editor; the form's load() uses
    // the same rule.
    function editorWanted() {
        return session.authenticated && (saved || controller.lines.length === 0)
    }

    // An uncertain archive write can be retried only from its question: when
    // the list is shown again while it is held, the question is back.
    function reopenHeldArchive() {
        if (visible && !editing && controller.pending && !controller.deliveryPending
                && present(archiveTarget.id))
            body.ensure().openArchive()
    }
    // Shown again after a failed read, the list is read afresh: what the
    // failure left is not shown without its message.
    function readAgainIfFailed() {
        if (visible && !editing)
            controller.readAgainIfFailed("quotes")
    }
    onVisibleChanged: {
        if (visible) {
            reopenHeldArchive()
            Qt.callLater(readAgainIfFailed)
        } else if (body.built) {
            body.item.pageHidden()
        }
    }
    onEditingChanged: reopenHeldArchive()

    Timer {
        id: searchTimer
        interval: 300
        onTriggered: root.reloadQuotes()
    }

    Connections {
        target: root.controller
        function onQuoteLoaded() {
            if (body.built) {
                body.item.load()
            } else {
                root.step = 1
                root.editing = root.editorWanted()
            }
        }
        // Nothing is open after a failed open: the list shows the error.
        function onOpenFailed() {
            root.editing = false
        }
        function onVisibilitySaved() {
            if (body.built)
                body.item.closeArchive()
            root.archiveTarget = ({})
            root.editing = false
        }
    }

    Connections {
        target: root.session
        function onSignedOut() {
            searchTimer.stop()
            root.searchText = ""
            root.statusIndex = 0
            root.archiveIndex = 0
            root.archiveTarget = ({})
            root.deferredAction = null
            if (body.built)
                body.item.closeDialogs()
            root.editing = false
        }
    }

    PageBody {
        id: body
        objectName: "quotesBody"
        file: Qt.resolvedUrl("QuotesPageBody.qml")
    }
}
