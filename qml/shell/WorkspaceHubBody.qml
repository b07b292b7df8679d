import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the workspace hub shows: the area's order of work and a card for
// each of its screens. Built when the hub is first shown.
ColumnLayout {
    id: view

    required property WorkspaceHub page

    spacing: 8

    PageHeader {
        section: "ÇALIŞMA ALANLARI"
        title: view.page.group.title ? view.page.group.title : "Çalışma alanı"
        subtitle: view.page.group.purpose ? view.page.group.purpose : "Yapmak istediğiniz işlemi seçin."
    }

    PageScroll {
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
                text: view.page.group.flow ? view.page.group.flow : ""
            }

            WorkspaceCardGrid {
                objectName: "workspaceHubGrid"
                Layout.fillWidth: true
                cards: view.page.destinationCards()
                // The record itself, as the catalog holds it.
                onChosen: index => view.page.destinationRequested(view.page.entries[index])
            }
        }
    }
}
