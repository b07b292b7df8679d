import QtQuick

// One opening of a page or dialog over a controller that other views share.
// While it is open the requests sent through the controller belong to this
// opening, and `owned` tells whether the outcome the controller shows answers
// one of them. Every opening is new, so nothing of another view or of an
// earlier opening is shown. A view that sends requests while it opens calls
// `begin()` first.
QtObject {
    id: visit

    // The controller (its `beginVisit`, `endVisit` and `outcomeOwner`).
    property var controller: null
    property string name: ""
    property bool open: false
    // A view that a held write of the controller locks shows that write's
    // sentence whoever sent it: it says why nothing can be done and what to retry.
    property bool showHeld: false
    // The visit of the page a dialog opens over: the dialog's tag then
    // carries the page's ("page#3/dialog#4"), so that the page can show what
    // its dialogs were told.
    property var within: null
    // The outcomes of the visits within this one are this one's too.
    property bool nested: false
    // The owner of the outcome shown; the controller's own by default.
    property string owner: controller && controller.outcomeOwner !== undefined
                           ? String(controller.outcomeOwner) : ""
    // This opening's tag, "" while closed, and the controller it was given by.
    property string tag: ""
    property var visited: null
    readonly property bool owned: tag !== "" && (owner === tag
                                                 || (nested && owner.startsWith(tag + "/"))
                                                 || (showHeld && !!controller && controller.pending === true))
    // The id of the record this view shows; "" for a view of no one record
    // (a list, a new record, every product). A held write of another record
    // is told under that record's name, and so is its outcome. A dialog
    // within a page shows the page's record unless it says otherwise.
    property string record: within && within.record !== undefined ? within.record : ""
    // The record the outcome shown is about, when it is not this view's:
    // {"id", "name"}, else null.
    readonly property var otherRecord: {
        const about = controller && controller.outcomeRecord ? controller.outcomeRecord : null
        if (!about || about.name === undefined || about.name === null || String(about.name) === "")
            return null
        const id = about.id === undefined || about.id === null ? "" : String(about.id)
        return id !== record ? about : null
    }
    // The write held by the controller was sent from this opening, and the
    // outcome shown now is another request's: this opening shows the held
    // write's own sentence, which stands until the write is answered.
    readonly property bool heldHere: {
        if (owned || tag === "" || !controller || controller.pending !== true || !controller.heldMessage)
            return false
        const from = controller.heldOwner !== undefined ? String(controller.heldOwner) : ""
        return from === tag || (nested && from.startsWith(tag + "/"))
    }
    // What this opening shows is the held write's sentence: in the pending
    // tone, never another write's outcome told in it.
    readonly property bool held: !!controller && controller.pending === true
                                 && ((owned && controller.outcomeBesideHeld !== true) || heldHere)
    // The controller's outcome, when it is this opening's; an outcome of
    // another record's write carries that record's name before it.
    readonly property string message: {
        if (heldHere) {
            const heldRecord = controller.heldRecord || ({})
            const heldId = heldRecord.id === undefined || heldRecord.id === null ? "" : String(heldRecord.id)
            const named = heldRecord.name !== undefined && heldRecord.name !== null
                          && String(heldRecord.name) !== "" && heldId !== record
            return (named ? String(heldRecord.name) + " için bekleyen işlem: " : "") + String(controller.heldMessage)
        }
        if (!owned || !controller || !controller.message)
            return ""
        const said = String(controller.message)
        if (!otherRecord)
            return said
        return String(otherRecord.name) + (controller.pending ? " için bekleyen işlem: " : " için işlem: ") + said
    }
    readonly property bool failed: (owned && !!controller && controller.failed === true) || heldHere
    // The fields this opening's refused request named (HTTP 422), for its
    // form to tell at each field.
    readonly property var refusedFields: failed && controller.refusedFields ? controller.refusedFields : []
    // Changes with every answer that refuses fields, the same ones included.
    readonly property int refusals: controller && controller.refusals !== undefined ? controller.refusals : 0
    // A list read of this opening that failed while a write is held: the
    // list's own sentence, apart from the held write's `message`.
    readonly property string listFailure: {
        if (tag === "" || !controller || !controller.listFailure)
            return ""
        const from = controller.listFailureOwner !== undefined ? String(controller.listFailureOwner) : ""
        return from === tag || (nested && from.startsWith(tag + "/")) ? String(controller.listFailure) : ""
    }

    function begin() {
        if (tag !== "" || !controller || name === "")
            return
        if (within && within.open)
            within.begin()
        visited = controller
        tag = controller.beginVisit(within && within.tag !== "" ? within.tag + "/" + name : name)
    }
    function end() {
        if (tag === "")
            return
        if (visited)
            visited.endVisit(tag)
        visited = null
        tag = ""
    }
    function sync() {
        if (open)
            begin()
        else
            end()
    }

    onOpenChanged: sync()
    onControllerChanged: {
        end()
        sync()
    }
    Component.onCompleted: sync()
    Component.onDestruction: end()
}
