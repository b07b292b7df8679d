import QtQuick
import QtQuick.Controls.Basic

// Asks before unsaved changes are thrown away. It discards nothing itself:
// after "Taslağı bırak" it reports `discardConfirmed` once control has
// returned to the event loop. It opens with the keyboard on "Düzenlemeye
// dön", and Escape answers the same; a press outside does nothing. It is as
// tall as its question needs, at most 300 pixels.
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
    // Summed from its parts rather than read from the frame's implicit
    // height: the frame announces its footer's height anew whenever its own
    // height is set, so a height bound to the frame's size would be asked
    // for again while it is being set (a binding loop at every resize of
    // the window, also while the question is closed).
    preferredHeight: Math.min(300, topPadding + questionArea.implicitHeight + bottomPadding
                                   + (header && header.visible ? header.implicitHeight + spacing : 0)
                                   + (footer ? footer.implicitHeight + spacing : 0))
    closePolicy: Popup.CloseOnEscape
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
    onOpened: focusReject()

    Flickable {
        id: questionArea
        anchors.fill: parent
        implicitHeight: question.implicitHeight + 8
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
