import QtQuick
import QtQuick.Layouts

// Cards in a grid of equal cells: two columns from a width of 760 pixels, one
// below. Each card is described by a plain record (objectName, heading,
// purpose, iconName, actionText); the cards are numbered "01", "02", … in
// order, and choosing one reports its position.
GridLayout {
    id: grid

    property var cards: []

    signal chosen(int index)

    function number(index) {
        const n = index + 1
        return n < 10 ? "0" + n : String(n)
    }

    columns: width >= 760 ? 2 : 1
    columnSpacing: 8
    rowSpacing: 6

    Repeater {
        model: grid.cards ? grid.cards.length : 0

        WorkspaceCard {
            required property int index
            readonly property var card: grid.cards[index] || ({})
            objectName: card.objectName || ""
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 300
            Layout.minimumWidth: 0
            heading: card.heading || ""
            purpose: card.purpose || ""
            iconName: card.iconName || ""
            number: grid.number(index)
            actionText: card.actionText || ""
            onClicked: grid.chosen(index)
        }
    }
}
