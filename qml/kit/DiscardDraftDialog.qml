import QtQuick
import QtQuick.Controls.Basic

// Asks before unsaved changes are thrown away. It discards nothing itself:
// after "Taslağı bırak" it reports `discardConfirmed` once control has
// returned to the event loop. Only its two buttons (or the caller) close it.
DialogFrame {
    id: dialog

    // Opening words of the question, naming where the unsaved changes are.
    property string subject: "Bu formda"

    signal discardConfirmed()

    function _confirm() {
        discardConfirmed()
    }

    title: "Kaydedilmemiş bilgiler"
    preferredWidth: 480
    preferredHeight: 300
    closePolicy: Popup.NoAutoClose
    titleObjectName: "discardDialogTitle"
    rejectText: "Düzenlemeye dön"
    rejectObjectName: "discardBackButton"
    footerButtons: ActionButton {
        objectName: "discardConfirmButton"
        text: "Taslağı bırak"
        destructive: true
        onClicked: dialog.accept()
    }

    onAccepted: Qt.callLater(_confirm)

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
}
