import QtQuick
import QtQuick.Controls.Basic

// A glyph button of the top bar (the favourite star, the help toggle): the
// glyph in ink whatever the state, greyed while disabled, a light fill under
// the pointer and while pressed, and the focus frame of the kit's buttons
// while the keyboard has it. The style's own label takes the highlight
// colour with the focus, which on the bar's panel draws an empty frame.
ToolButton {
    id: control

    hoverEnabled: true
    font.family: Theme.bodyFont

    contentItem: Text {
        objectName: "topBarGlyph"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? Theme.ink : Theme.disabledText
    }

    background: Rectangle {
        objectName: "topBarGlyphBackground"
        radius: 8
        color: control.down ? Theme.selection : control.hovered ? Theme.raised : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.focus
    }
}
