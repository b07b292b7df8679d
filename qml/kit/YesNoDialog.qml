import QtQuick

// A question answered with "Evet" or "Hayır": only "Evet" acts, through the
// dialog's `accepted`; "Hayır" and Escape close it.
DialogFrame {
    id: dialog

    // The question, shown as plain text.
    property string text: ""

    preferredWidth: parent ? Math.min(420, parent.width - 32) : 420
    preferredHeight: 240
    rejectText: "Hayır"
    rejectObjectName: objectName + "No"
    footerButtons: ActionButton {
        objectName: dialog.objectName + "Yes"
        text: "Evet"
        primary: true
        onClicked: dialog.accept()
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
            objectName: "yesNoQuestion"
            width: parent.width
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            color: Theme.ink
        }
    }
}
