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

    ServerSelectionDialog {
        id: serverDialog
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

    Dialog {
        id: aboutDialog
        objectName: "loginAboutDialog"
        anchors.centerIn: parent
        width: Math.min(dialogs.page.width - 24, 680)
        height: Math.min(dialogs.page.height - 24, 620)
        modal: true
        title: "Yarnelit hakkında"
        standardButtons: Dialog.Close
        padding: 12

        background: Rectangle {
            color: Theme.panel
            border.color: Theme.line
            radius: 8
        }

        footer: DialogButtonBox {
            padding: 12
            topPadding: 0
            background: Item {}
            delegate: ActionButton {}
        }

        AboutPage {
            anchors.fill: parent
        }
    }
}
