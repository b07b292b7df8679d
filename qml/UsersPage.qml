import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for user administration: it declares what the main window hands it, reads and calls,
// and the requests it can make, and says that the screen is not ready yet. The real page replaces
// this file under the same name.
ColumnLayout {
    id: page
    objectName: "usersPage"
    spacing: 8

    required property AccountsController controller
    required property SessionManager session

    PageHeader {
        section: "07 / KULLANICILAR"
        title: "Kullanıcılar ve yetkiler"
        subtitle: "Kullanıcı hesaplarını, rollerini ve parolalarını yönetin."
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
