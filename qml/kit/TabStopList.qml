import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// A list of rows that is one stop of the Tab order however many rows it
// holds, so that the controls after it stay a Tab away: Tab passes from the
// list to the next control, the arrow keys, Page Up, Page Down, Home and End
// move its current row (and scroll it into view), and Return, Enter and
// Space act on that row as a click does (`activated`). Its rows take no
// focus of their own; a row clicked becomes the current one (`pick`). The
// current row wears the focus frame while the list holds the keyboard focus.
ListView {
    id: list

    // Return, Enter or Space on the current row.
    signal activated(int index)

    // Makes `index` the current row, as a click on it does.
    function pick(index) {
        currentIndex = index
    }
    // Moves the current row by `rows` (negative: up), kept within the list.
    function moveBy(rows) {
        if (count === 0)
            return
        currentIndex = Math.max(0, Math.min(count - 1, (currentIndex < 0 ? 0 : currentIndex) + rows))
    }
    // The rows one page of the list shows, at least one.
    function rowsPerPage() {
        const row = currentItem ? currentItem.height + spacing : 0
        return row > 0 ? Math.max(1, Math.floor(height / row)) : 1
    }

    // An empty list is no stop; one that empties while it holds the focus
    // stays one until the focus moves on.
    activeFocusOnTab: count > 0 || activeFocus
    keyNavigationEnabled: true
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    highlightFollowsCurrentItem: true
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    Accessible.role: Accessible.List

    highlight: Rectangle {
        // Over the rows, which paint their own background.
        z: 2
        visible: list.activeFocus
        color: "transparent"
        border.width: 2
        border.color: Theme.focus
        radius: 6
    }

    // The keyboard comes to a list with nothing current yet (its rows just
    // came): the first row is, so that the frame shows and Return acts.
    onActiveFocusChanged: {
        if (activeFocus && currentIndex < 0 && count > 0)
            currentIndex = 0
    }

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            if (currentIndex >= 0 && currentIndex < count)
                activated(currentIndex)
            break
        case Qt.Key_PageDown:
            moveBy(rowsPerPage())
            break
        case Qt.Key_PageUp:
            moveBy(-rowsPerPage())
            break
        case Qt.Key_Home:
            moveBy(-count)
            break
        case Qt.Key_End:
            moveBy(count)
            break
        default:
            return
        }
        event.accepted = true
    }
}
