import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// Shows one record read-only as an outcome card. "Kapat", Escape and a press
// outside close it as a rejection.
Dialog {
    id: dialog

    property alias heading: card.title
    property alias badge: card.badge
    property alias severity: card.severity
    property alias facts: card.facts
    property alias note: card.nextStep

    title: "Kayıt ayrıntısı"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(680, parent.width - 24) : 680
    height: parent ? Math.min(650, parent.height - 24) : 650
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 0

    background: Rectangle {
        color: Theme.panel
        border.color: Theme.line
        radius: 8
    }

    header: Label {
        objectName: "recordFactsTitle"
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

            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "recordFactsCloseButton"
                text: "Kapat"
                onClicked: dialog.reject()
            }
        }
    }
}
