import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The overview of one work area: the area's usual order of work on a banner,
// and one card for every screen of the area that the user may open. Choosing
// a card asks the window to open that screen.
ColumnLayout {
    id: page
    objectName: "workspaceHub"
    spacing: 8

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

    PageHeader {
        section: "ÇALIŞMA ALANLARI"
        title: page.group.title ? page.group.title : "Çalışma alanı"
        subtitle: page.group.purpose ? page.group.purpose : "Yapmak istediğiniz işlemi seçin."
    }

    ScrollView {
        id: scroller
        objectName: "workspaceHubScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 8

            FeedbackBanner {
                objectName: "workspaceFlow"
                Layout.fillWidth: true
                title: "Çalışma sırası"
                text: page.group.flow ? page.group.flow : ""
            }

            WorkspaceCardGrid {
                objectName: "workspaceHubGrid"
                Layout.fillWidth: true
                cards: page.destinationCards()
                // The record itself, as the catalog holds it.
                onChosen: index => page.destinationRequested(page.entries[index])
            }
        }
    }
}
