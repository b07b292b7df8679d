import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: qsTr("Yarnelit")

    Label {
        anchors.centerIn: parent
        text: "Yarnelit"
    }
}
