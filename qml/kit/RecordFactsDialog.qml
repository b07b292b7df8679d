import QtQuick
import QtQuick.Controls.Basic

// Shows one record read-only as an outcome card. "Kapat", Escape and a press
// outside close it as a rejection. Pages that offer an action on the record
// put its button into `footerButtons`.
DialogFrame {
    id: dialog

    property alias heading: card.title
    property alias badge: card.badge
    property alias severity: card.severity
    property alias facts: card.facts
    property alias note: card.nextStep

    title: "Kayıt ayrıntısı"
    preferredWidth: 680
    preferredHeight: 650
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    titleObjectName: "recordFactsTitle"
    rejectText: "Kapat"
    rejectObjectName: "recordFactsCloseButton"

    ScrollView {
        id: scroll
        objectName: "recordFactsScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            id: card
            objectName: "recordFactsCard"
            width: scroll.availableWidth
            title: "Kayıt ayrıntısı"
        }
    }
}
