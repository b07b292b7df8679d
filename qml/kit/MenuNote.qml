import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// A line of a menu that is no command: it says why the commands beside it
// wait. It takes the menu's width and no room while it has nothing to say.
MenuItem {
    id: line

    property string reason: ""

    enabled: false
    visible: reason !== ""
    // Its text wraps in the width the menu gives it, never widens the menu.
    implicitWidth: 0
    height: visible ? implicitHeight : 0
    contentItem: Text {
        objectName: line.objectName + "Text"
        text: line.reason
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }
    background: Item {}
}
