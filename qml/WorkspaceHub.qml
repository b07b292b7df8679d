import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for the overview of one work area: it declares what the main
// window hands it, reads and sets, and the request it can make, and says that
// the screen is not ready yet. The real page replaces this file under the
// same name.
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

    PageHeader {
        section: "ÇALIŞMA ALANLARI"
        title: page.group.title ? page.group.title : "Çalışma alanı"
        subtitle: page.group.purpose ? page.group.purpose : "Yapmak istediğiniz işlemi seçin."
    }

    Text {
        objectName: "pendingPageNotice"
        Layout.fillWidth: true
        text: "Bu bölüm henüz hazır değil."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.bodyFont
        font.pixelSize: 15
        color: Theme.muted
    }

    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 0
    }
}
