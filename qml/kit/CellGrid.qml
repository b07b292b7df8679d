import QtQuick

// Items that a Repeater makes, in rows of `columns` cells of equal width:
// give each item the width `cellWidth(index)`. Fewer items than columns share
// the whole width, as they do in a grid layout, and cell edges fall on whole
// pixels. This is a positioner on purpose: a Qt Quick layout that arranges
// while a Repeater among its children replaces its items can read an item
// already freed, which crashes the process in a real window.
Grid {
    id: grid

    // How many items the Repeater makes.
    property int itemCount: columns
    readonly property int usedColumns: Math.max(1, Math.min(columns, itemCount))
    readonly property real columnWidth: Math.max(0, (width - columnSpacing * (usedColumns - 1)) / usedColumns)

    // The width of the item at `index`, rounded so that its column starts and
    // ends on whole pixels.
    function cellWidth(index) {
        const column = Math.max(0, index) % usedColumns
        const left = column * (columnWidth + columnSpacing)
        return Math.max(0, Math.round(left + columnWidth) - Math.round(left))
    }

    verticalItemAlignment: Grid.AlignVCenter
}
