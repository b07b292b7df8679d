import QtQuick

// Where the keyboard focus rests when a button lets it go (a save that
// turned into the retry of its held write): a spot just before the button.
// Return, Enter and Space press nothing here; Tab moves on to the button,
// which then shows its focus frame, and Shift+Tab to the control before it.
// Other keys go on to the page or dialog around it (Escape closes a dialog).
Item {
    id: rest
    objectName: "buttonKeyRest"

    required property Item button

    width: 0
    height: 0
    activeFocusOnTab: false

    function _presses(event) {
        return event.key === Qt.Key_Space || event.key === Qt.Key_Return
            || event.key === Qt.Key_Enter || event.key === Qt.Key_Select
    }

    Keys.onPressed: event => {
        if (_presses(event))
            event.accepted = true
    }
    Keys.onReleased: event => {
        if (_presses(event))
            event.accepted = true
    }
    Keys.onTabPressed: event => {
        if (!rest.button.enabled || !rest.button.visible) {
            event.accepted = false
            return
        }
        event.accepted = true
        rest.button.forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onBacktabPressed: event => {
        const before = rest.button.nextItemInFocusChain(false)
        event.accepted = true
        if (before && before !== rest.button && before !== rest)
            before.forceActiveFocus(Qt.BacktabFocusReason)
    }
}
