import QtQuick

// One opening of a page or dialog over a controller that other views share.
// While it is open the requests sent through the controller belong to this
// opening, and `owned` tells whether the outcome the controller shows answers
// one of them (or a request of a dialog opened within it). Every opening is
// new, so nothing of another view or of an earlier opening is shown. A view
// that sends requests while it opens calls `begin()` first.
QtObject {
    id: visit

    // The controller (its `beginVisit`, `endVisit` and `outcomeOwner`).
    property var controller: null
    property string name: ""
    // The opening of the page that this dialog belongs to, if any.
    property var within: null
    property bool open: false
    // A view that a held write of the controller locks shows that write's
    // sentence whoever sent it: it says why nothing can be done and what to retry.
    property bool showHeld: false
    // The owner of the outcome shown; the controller's own by default.
    property string owner: controller && controller.outcomeOwner !== undefined
                           ? String(controller.outcomeOwner) : ""
    // This opening's tag, "" while closed.
    property string tag: ""
    readonly property bool owned: tag !== "" && (owner === tag || owner.startsWith(tag + "/")
                                                 || (showHeld && !!controller && controller.pending === true))
    // The controller's outcome, when it is this opening's.
    readonly property string message: owned && controller && controller.message
                                      ? String(controller.message) : ""
    readonly property bool failed: owned && !!controller && controller.failed === true

    function begin() {
        if (tag !== "" || !controller || name === "")
            return
        const prefix = within && within.tag !== "" ? within.tag + "/" : ""
        tag = controller.beginVisit(prefix + name)
    }
    function end() {
        if (tag === "")
            return
        if (controller)
            controller.endVisit(tag)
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
        tag = ""
        sync()
    }
    Component.onCompleted: sync()
    Component.onDestruction: end()
}
