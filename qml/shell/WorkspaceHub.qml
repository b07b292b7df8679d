import QtQuick
import Yarnelit

// The overview of one work area: the area's usual order of work on a banner,
// and one card for every screen of the area that the user may open. Choosing
// a card asks the window to open that screen.
Item {
    id: page
    objectName: "workspaceHub"

    // The navigation catalog; null until the window has one.
    required property var catalog
    // The key of the group the hub shows.
    property string area: "stock"
    readonly property var group: catalog && typeof catalog.group === "function"
                                 ? (catalog.group(area) || ({})) : ({})
    readonly property var entries: catalog && typeof catalog.entriesFor === "function"
                                   ? (catalog.entriesFor(area) || []) : []

    signal destinationRequested(var entry)

    function destinationCards() {
        return entries.map(function (entry) {
            return {
                "objectName": "workspaceTask_" + entry.key,
                "heading": entry.title,
                "purpose": entry.purpose,
                "iconName": entry.icon,
                "actionText": "Bölümü aç ›"
            }
        })
    }

    PageBody {
        id: body
        file: Qt.resolvedUrl("WorkspaceHubBody.qml")
    }
}
