import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// The sign-in page's dialogs: the server chooser, the server profile and the
// about box. The page builds this file when it first needs one of them.
Item {
    id: dialogs

    required property LoginPage page

    readonly property alias serverDialog: serverDialog
    readonly property alias profileDialog: profileDialog
    readonly property alias aboutDialog: aboutDialog

    // The server chooser and the about box are centred on the page.
    ServerSelectionDialog {
        id: serverDialog
        parent: dialogs
        settings: dialogs.page.settings
        discovery: dialogs.page.discovery
        session: dialogs.page.session
        Binding on connectionError {
            value: dialogs.page.connectionError
        }
        Binding on caExpanded {
            value: dialogs.page.caExpanded
        }
        onConnectionErrorChanged: dialogs.page.connectionError = connectionError
        onCaExpandedChanged: dialogs.page.caExpanded = caExpanded
        onChooseRequested: (address, name) => dialogs.page.chooseServer(address, name)
    }

    ClientProfileDialog {
        id: profileDialog
        settings: dialogs.page.settings
        scanner: dialogs.page.scanner
        onProfileImported: dialogs.page.profileImported()
    }

    DialogFrame {
        id: aboutDialog
        objectName: "loginAboutDialog"
        parent: dialogs
        preferredWidth: 680
        preferredHeight: 620
        title: "Yarnelit hakkında"
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        rejectText: "Kapat"

        AboutPage {
            anchors.fill: parent
        }
    }
}
