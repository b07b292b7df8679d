import QtQuick
import QtQuick.Controls.Basic

// The client's check box: a 22-pixel box, accent with a white check mark
// while checked, and its text after it.
CheckBox {
    id: control

    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    spacing: 6

    indicator: Rectangle {
        objectName: "formCheckBoxBox"
        implicitWidth: 22
        implicitHeight: 22
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: 4
        // Locked, a ticked box keeps its mark on the fill of a locked field.
        color: !control.enabled ? Theme.fieldFill(false) : control.checked ? Theme.accent : Theme.paper
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.focus : Theme.fieldBorder(control.enabled)

        Text {
            objectName: "formCheckBoxMark"
            anchors.centerIn: parent
            visible: control.checked
            text: "\u2713"
            color: control.enabled ? Theme.accentText : Theme.disabledText
            font.family: Theme.bodyFont
            font.pixelSize: 16
        }
    }

    contentItem: Text {
        objectName: "formCheckBoxLabel"
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.ink : Theme.muted
        verticalAlignment: Text.AlignVCenter
        // A long sentence wraps inside the control's width.
        wrapMode: Text.Wrap
    }
}
