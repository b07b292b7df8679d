import QtQuick

// One icon of the client's set, drawn from its SVG at the item's size in
// physical pixels so it stays sharp at any screen density.
Item {
    id: root

    required property string name
    // "light" (dark strokes), "white" (on filled surfaces) or "disabled".
    property string variant: "light"

    implicitWidth: 20
    implicitHeight: 20

    Image {
        id: image
        objectName: "assetIconImage"
        anchors.fill: parent
        source: root.name === "" ? "" : "qrc:/visual/icons/" + root.variant + "/" + root.name + ".svg"
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        sourceSize.width: Math.ceil(root.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(root.height * Screen.devicePixelRatio)
        smooth: true
        Accessible.ignored: true
    }
}
