import QtQuick
import Yarnelit

// The one way to send again a create whose earlier send may have been
// carried out and whose record was not found: a question that says a second
// record may come of it. It opens on "Vazgeç", so Return and Space answer
// with the safe choice; only a press of "Yine de gönder" sends.
DialogFrame {
    id: question

    // What may come of sending again, as plain text.
    property string text: ""
    property bool busy: false
    // The words of the choice that sends.
    property string confirmText: "Yine de gönder"

    signal confirmed()

    title: "Yeniden gönder"
    preferredWidth: 460
    preferredHeight: 270
    rejectText: "Vazgeç"
    rejectObjectName: objectName + "Cancel"
    onOpened: focusReject()
    footerButtons: ActionButton {
        objectName: question.objectName + "Confirm"
        destructive: true
        text: question.confirmText
        enabled: !question.busy
        onClicked: {
            question.close()
            question.confirmed()
        }
    }

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: words.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: words
            objectName: "resendQuestionText"
            width: parent.width
            text: question.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            color: Theme.ink
        }
    }
}
