import QtQuick
import Yarnelit

// "Sunucu ve oturum": what this session may do, which server and certificate
// source this device uses, whether a sign-in is remembered here, and the
// application's version. The user changes their own password here, forgets
// the remembered sign-in or logs out. Apart from forgetting the remembered
// sign-in the page changes no settings.
Item {
    id: root

    required property SessionManager session
    required property AppSettings settings
    required property AccountsController accounts

    signal aboutRequested()
    signal definitionsRequested()
    signal logoutRequested()

    PageBody {
        id: body
        file: Qt.resolvedUrl("SettingsPageBody.qml")
    }
}
