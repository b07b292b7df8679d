import QtQuick
import QtQuick.Controls.Basic

// A flat push button of the sign-in screens: accent text without a frame,
// a light fill only under the pointer or while pressed.
Button {
    id: control

    property int textAlignment: Text.AlignHCenter

    flat: true
    hoverEnabled: true
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: 10
    font.family: Theme.bodyFont
    font.pixelSize: 13
    font.weight: Font.DemiBold

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.accent : Theme.disabledText
        horizontalAlignment: control.textAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 8
        color: control.down ? Theme.selection : control.hovered && control.enabled ? Theme.raised : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.focus
    }
}
