import QtQuick
import QtQuick.Controls.Basic

// The tool tip of a text that can carry data (a record name, a cell, a title):
// over the item it is declared in, drawn as plain text, never as markup. The
// style's shared tool tip reads its text as markup. The pop-up is made only
// while it shows, so the rows and cells of a list carry none.
Loader {
    id: tip

    // The fit check knows a tip that is made only while it shows by this name.
    objectName: "plainToolTip"

    property string text: ""
    // While true (the pointer rests on the item), the tip shows after `delay`.
    property bool shown: false
    property int delay: 500

    // A tip whose item is hidden (its page left, its dialog closed) goes
    // with it, even while the pointer has not moved since.
    active: shown && text !== "" && !!parent && parent.visible

    sourceComponent: ToolTip {
        id: popup

        parent: tip.parent
        text: tip.text
        delay: tip.delay

        contentItem: Text {
            text: popup.text
            textFormat: Text.PlainText
            font: popup.font
            wrapMode: Text.Wrap
            color: popup.palette.toolTipText
        }

        // Opened once made, so that the delay applies.
        Component.onCompleted: visible = true
    }
}
