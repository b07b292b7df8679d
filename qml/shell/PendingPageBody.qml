import QtQuick
import QtQuick.Layouts

// The body of a page slot whose screen is not built yet: the page's header,
// which names the screen, and a sentence that says the screen is not ready.
ColumnLayout {
    property alias section: header.section
    property alias title: header.title
    property alias subtitle: header.subtitle

    spacing: 8

    PageHeader {
        id: header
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
