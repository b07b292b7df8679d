import QtQuick
import QtQuick.Controls.Basic

// Confirmation of one write: an outcome card of what is about to be written
// and the buttons "Geri dön" and the confirm button. The dialog sends
// nothing; the caller starts its write on `accepted`. Escape rejects it, a
// press outside does nothing.
DialogFrame {
    id: dialog

    property alias heading: card.title
    property alias facts: card.facts
    property alias amount: card.amount
    property alias amountLabel: card.amountLabel
    property alias notice: card.nextStep
    property alias iconName: card.iconName
    property alias severity: card.severity
    property alias currency: card.currency
    // "KONTROL EDİN" over what is about to be written; a bare question
    // (leaving while a request is under way) clears it and the note's title.
    property alias badge: card.badge
    property alias noticeTitle: card.nextStepTitle
    property string confirmText: "Kaydet"
    property string confirmObjectName: "confirmReviewButton"
    property bool confirmEnabled: true
    // The height the dialog asks for; refitted to the card after opening.
    property real contentDesiredHeight: 420

    function fitContent() {
        _settle(card)
        contentDesiredHeight = Math.max(220, card.implicitHeight + 100)
    }
    // Completes pending layouts inside the card, innermost first, so that its
    // implicit height is current.
    function _settle(item) {
        const children = item.children
        for (let i = 0; i < children.length; ++i)
            _settle(children[i])
        item.ensurePolished()
    }

    // The frame around the card (title, margins, footer) stays within the 100
    // pixels that fitContent() adds to the card's height.
    preferredWidth: 600
    preferredHeight: contentDesiredHeight
    titleObjectName: "reviewDialogTitle"
    rejectText: "Geri dön"
    rejectObjectName: "reviewBackButton"
    footerButtons: ActionButton {
        objectName: dialog.confirmObjectName
        text: dialog.confirmText
        primary: true
        enabled: dialog.confirmEnabled
        onClicked: dialog.accept()
    }

    onOpened: Qt.callLater(fitContent)
    onWidthChanged: {
        if (visible)
            Qt.callLater(fitContent)
    }

    ScrollView {
        id: scroll
        objectName: "reviewScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            id: card
            objectName: "reviewCard"
            width: scroll.availableWidth
            badge: "KONTROL EDİN"
        }
    }
}
