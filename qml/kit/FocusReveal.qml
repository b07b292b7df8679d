import QtQuick
import "Reveal.js" as Reveal

// Keeps the control with the keyboard focus in sight. Each time the focus
// moves in `window`, every scrolled view around the focused item scrolls
// just enough to show it whole, the nearest view first: Tab goes down a
// long page to its last control, and a control that a page focuses is
// brought into view.
QtObject {
    id: reveal

    required property Window window

    readonly property Connections follower: Connections {
        target: reveal.window
        function onActiveFocusItemChanged() {
            Reveal.show(reveal.window.activeFocusItem)
        }
    }
}
