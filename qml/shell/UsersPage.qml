import QtQuick
import Yarnelit

// User administration: the server's accounts with search and paging, and a
// modal editor for one account at a time (a new account; an existing
// account's role, activity, password and, for a master, HR access). Every
// request goes through the accounts controller; the page validates, shows
// and confirms.
Item {
    id: root
    objectName: "usersPage"

    required property AccountsController controller
    required property SessionManager session

    // The settings page shows the accounts controller's outcomes too: each
    // opening of this page shows only those of its own requests, its
    // editor's included.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "users"
        nested: true
        open: root.visible
    }

    // Shown again after a failed read, the list is read afresh: what the
    // failure left is not shown without its message.
    function readAgainIfFailed() {
        if (visible)
            controller.readAgainIfFailed()
    }
    onVisibleChanged: {
        if (visible)
            Qt.callLater(readAgainIfFailed)
    }

    PageBody {
        id: body
        file: Qt.resolvedUrl("UsersPageBody.qml")
    }
}
