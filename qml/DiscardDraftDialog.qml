import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// Asks before unsaved changes are thrown away. It discards nothing itself:
// after "Taslağı bırak" it reports `discardConfirmed` once control has
// returned to the event loop. Only its two buttons (or the caller) close it.
Dialog {
    id: dialog

    // Opening words of the question, naming where the unsaved changes are.
    property string subject: "Bu formda"

    signal discardConfirmed()

    function _confirm() {
        discardConfirmed()
    }

    title: "Kaydedilmemiş bilgiler"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(480, parent.width - 24) : 480
    height: parent ? Math.min(300, parent.height - 24) : 300
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 0

    onAccepted: Qt.callLater(_confirm)

    background: Rectangle {
        color: Theme.panel
        border.color: Theme.line
        radius: 8
    }

    header: Label {
        objectName: "discardDialogTitle"
        visible: dialog.title !== ""
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 12
        bottomPadding: 0
        font.family: Theme.bodyFont
        font.pixelSize: 15
        font.bold: true
        color: Theme.ink
    }

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: question.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: question
            objectName: "discardQuestion"
            width: parent.width
            text: dialog.subject + " kaydedilmemiş değişiklikler var. Taslağı bırakırsanız bu değişiklikler kaybolur."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            color: Theme.ink
        }
    }

    // "Düzenlemeye dön" rejects, "Taslağı bırak" accepts; always in this order.
    footer: Item {
        implicitHeight: footerRow.implicitHeight + 16
        RowLayout {
            id: footerRow
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 6
            anchors.bottomMargin: 10
            spacing: 6

            ActionButton {
                objectName: "discardBackButton"
                text: "Düzenlemeye dön"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: dialog.reject()
            }
            ActionButton {
                objectName: "discardConfirmButton"
                text: "Taslağı bırak"
                destructive: true
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: dialog.accept()
            }
        }
    }
}
