import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for the server and session page: it declares what the main window hands it, reads
// and calls, and the requests it can make, and says that the screen is not ready yet. The real
// page replaces this file under the same name.
ColumnLayout {
    id: page
    spacing: 8

    required property SessionManager session
    required property AppSettings settings
    required property AccountsController accounts

    signal definitionsRequested()
    signal logoutRequested()
    signal aboutRequested()

    PageHeader {
        section: "04 / BAĞLANTI VE GÜVENLİK"
        title: "Sunucu ve oturum"
        subtitle: "Cihaz bağlantısı, erişim yetkileri ve hesap güvenliğiniz."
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
