import QtQuick
import Yarnelit

// Test stand-in for the maker's wordmark, used only while the module has none.
Item {
    objectName: "zuvSoftwareBrand"
    property bool compact: false
    implicitWidth: row.implicitWidth
    implicitHeight: compact ? 20 : 28

    Row {
        id: row
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: compact ? 4 : 6
        Rectangle { width: 3; height: compact ? 12 : 18; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
        Text { text: "ZUV"; font.family: Theme.bodyFont; font.bold: true; font.pixelSize: compact ? 11 : 18; color: Theme.ink }
        Text { text: "Software"; font.family: Theme.bodyFont; font.pixelSize: compact ? 11 : 16; color: Theme.muted }
    }
}
