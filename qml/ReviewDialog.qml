import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// Confirmation of one write: an outcome card of what is about to be written
// and the buttons "Geri dön" and the confirm button. The dialog sends
// nothing; the caller starts its write on `accepted`. Escape rejects it, a
// press outside does nothing.
Dialog {
    id: dialog

    property alias heading: card.title
    property alias facts: card.facts
    property alias amount: card.amount
    property alias amountLabel: card.amountLabel
    property alias notice: card.nextStep
    property alias iconName: card.iconName
    property alias severity: card.severity
    property alias currency: card.currency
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

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(600, parent.width - 24) : 600
    height: parent ? Math.min(parent.height - 24, contentDesiredHeight) : contentDesiredHeight
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    // The frame around the card (title, margins, footer) stays within the 100
    // pixels that fitContent() adds to the card's height.
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 0

    onOpened: Qt.callLater(fitContent)
    onWidthChanged: {
        if (visible)
            Qt.callLater(fitContent)
    }

    background: Rectangle {
        color: Theme.panel
        border.color: Theme.line
        radius: 8
    }

    header: Label {
        objectName: "reviewDialogTitle"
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

    // "Geri dön" rejects, the confirm button accepts; always in this order.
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
                objectName: "reviewBackButton"
                text: "Geri dön"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: dialog.reject()
            }
            ActionButton {
                objectName: dialog.confirmObjectName
                text: dialog.confirmText
                primary: true
                enabled: dialog.confirmEnabled
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: dialog.accept()
            }
        }
    }
}
