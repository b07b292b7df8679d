import QtQuick
import QtQuick.Controls.Basic

// The small text-only tool button of the navigation (the sidebar's toggle,
// its header buttons, a row's trailing button, the search's close button):
// the text shown literally, a light fill under the pointer and a focus frame.
ToolButton {
    id: control

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    leftPadding: 6
    rightPadding: 6
    font.family: Theme.bodyFont

    Accessible.role: Accessible.Button

    contentItem: Text {
        objectName: "navigationToolButtonText"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? Theme.ink : Theme.disabledText
    }

    background: Rectangle {
        objectName: "navigationToolButtonBackground"
        implicitWidth: 28
        implicitHeight: 28
        radius: 5
        color: control.hovered ? Theme.raised : "transparent"
        border.width: control.activeFocus ? 2 : 0
        border.color: Theme.focus
    }
}
