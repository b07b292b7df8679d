import QtQuick
import QtQuick.Controls.Basic

// The client's button: plain, primary (filled accent) or destructive (danger
// colours, filled while under the pointer or pressed), with an optional icon
// before its text.
Button {
    id: control

    property bool primary: false
    property bool destructive: false
    property string iconName: ""
    property bool wrapText: false
    readonly property bool filled: primary || (destructive && (hovered || down))

    hoverEnabled: true
    horizontalPadding: 14
    implicitWidth: Math.max(88, implicitContentWidth + 28)
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)

    // A label cut short shows whole on hover; a page may show a text of its
    // own there (`toolTip.text`, `toolTip.shown`).
    property alias toolTip: labelTip
    PlainToolTip {
        id: labelTip
        shown: control.hovered && label.truncated
        text: control.text
    }

    font.family: Theme.bodyFont
    font.pixelSize: 13
    font.weight: Font.DemiBold

    // The text fills the row; the icon sits in the text's left padding, or in
    // the middle of a button without text.
    contentItem: Text {
        id: label
        objectName: "actionButtonLabel"
        leftPadding: control.iconName !== "" && control.text !== "" ? 18 + 8 : 0
        // Pickers show record names here.
        text: ValueFormat.leftToRight(control.text)
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: control.wrapText ? Text.WordWrap : Text.NoWrap
        elide: control.wrapText ? Text.ElideNone : Text.ElideRight
        color: !control.enabled ? Theme.disabledText
             : control.filled ? Theme.accentText
             : control.destructive ? Theme.danger
             : Theme.ink

        AssetIcon {
            objectName: "actionButtonIcon"
            name: control.iconName
            visible: control.iconName !== ""
            width: 18
            height: 18
            // Stays just before the centred text, also in a wide button.
            x: control.text === "" ? Math.floor((parent.width - width) / 2)
               : Math.max(0, Math.floor((parent.width - parent.leftPadding - parent.contentWidth) / 2))
            anchors.verticalCenter: parent.verticalCenter
            variant: !control.enabled ? "disabled" : control.filled ? "white" : "light"
        }
    }

    background: Rectangle {
        objectName: "actionButtonBackground"
        radius: 8
        color: !control.enabled ? Theme.disabled
             : control.destructive ? (control.hovered || control.down ? Theme.dangerHover : Theme.dangerLight)
             : control.primary ? (control.down ? Theme.accentPressed : control.hovered ? Theme.accentHover : Theme.accent)
             : control.down ? Theme.selection : control.hovered ? Theme.raised : Theme.panel
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.focus
                    : control.destructive && control.enabled ? Theme.danger
                    : control.primary ? "transparent"
                    : Theme.line
    }
}
