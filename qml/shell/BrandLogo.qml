import QtQuick

// The product logo: the symbol followed by the product name. Hosts size it
// through their layouts; the picture keeps its proportions inside the box.
Item {
    id: logo
    objectName: "brandLogo"
    implicitWidth: 164
    implicitHeight: 48

    Accessible.role: Accessible.Graphic
    Accessible.name: "Yarnelit"

    Image {
        objectName: "brandLogoImage"
        anchors.fill: parent
        source: "qrc:/visual/brand/logo-primary.png"
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
        mipmap: true
        Accessible.ignored: true
    }
}
