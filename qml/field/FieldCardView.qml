import QtQuick
import QtQuick.Layouts
import Yarnelit

// An opened team or vehicle card: its name, code or plate and state, and
// the ways on: edit it, the members of a team, the ledger of a vehicle.
ColumnLayout {
    id: cardView

    required property FieldPage page
    readonly property var card: page.card
    readonly property bool team: page.task === "teams"

    spacing: 8

    Text {
        objectName: "fieldCardText"
        Layout.fillWidth: true
        text: cardView.page.text(cardView.card.name) + "\n"
              + cardView.page.text(cardView.team ? cardView.card.code : cardView.card.plate) + "\n"
              + (cardView.card.is_active === true ? "Etkin" : "Pasif")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 19
        color: Theme.ink
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        ActionButton {
            objectName: "fieldEditCardButton"
            text: "Kartı düzenle"
            iconName: "edit"
            enabled: !cardView.page.locked
            onClicked: cardView.page.begin(cardView.page.task, cardView.card)
        }
        ActionButton {
            objectName: "fieldMembersButton"
            visible: cardView.team
            text: "Ekip üyeleri"
            enabled: !cardView.page.locked
            onClicked: cardView.page.showMembers()
        }
        ActionButton {
            objectName: "fieldVehicleLedgerButton"
            visible: !cardView.team
            text: "Yakıt / gider defteri"
            enabled: !cardView.page.locked
            onClicked: cardView.page.vehicleLedgerRequested(cardView.card)
        }
    }
}
