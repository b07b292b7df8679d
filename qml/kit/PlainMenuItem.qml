import QtQuick
import QtQuick.Controls.Basic

// A menu command whose text comes from a list: shown as it is, never read as
// markup or as a shortcut mark. Looks like the style's own item without an
// icon.
MenuItem {
    id: control

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.palette.windowText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
