import QtQuick

// Cards in a grid of equal cells: two columns from a width of 760 pixels, one
// below. Each card is described by a plain record (objectName, heading,
// purpose, iconName, actionText); the cards are numbered "01", "02", … in
// order, and choosing one reports its position. The cards of a row are as
// high as its highest card.
CellGrid {
    id: grid

    property var cards: []
    // Raised whenever the Repeater adds or removes a card.
    property int built: 0

    signal chosen(int index)

    function number(index) {
        const n = index + 1
        return n < 10 ? "0" + n : String(n)
    }

    // The height of the row that holds the card at `index`.
    function rowHeight(index) {
        built
        const first = index - index % usedColumns
        let highest = 0
        for (let i = first; i < Math.min(first + usedColumns, cardRepeater.count); ++i) {
            const card = cardRepeater.itemAt(i)
            if (card)
                highest = Math.max(highest, card.implicitHeight)
        }
        return highest
    }

    columns: width >= 760 ? 2 : 1
    columnSpacing: 8
    rowSpacing: 6
    itemCount: cardRepeater.count

    Repeater {
        id: cardRepeater
        model: grid.cards ? grid.cards.length : 0
        onItemAdded: grid.built += 1
        onItemRemoved: grid.built += 1

        WorkspaceCard {
            required property int index
            readonly property var card: grid.cards[index] || ({})
            objectName: card.objectName || ""
            width: grid.cellWidth(index)
            height: grid.rowHeight(index)
            heading: card.heading || ""
            purpose: card.purpose || ""
            iconName: card.iconName || ""
            number: grid.number(index)
            actionText: card.actionText || ""
            onClicked: grid.chosen(index)
        }
    }
}
