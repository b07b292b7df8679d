import QtQuick

// Test stand-in for the product logo, used only while the module has none.
Item {
    objectName: "brandLogoStandIn"
    implicitWidth: 164
    implicitHeight: 48
    Accessible.role: Accessible.Graphic
    Accessible.name: "Yarnelit"

    Image {
        anchors.fill: parent
        source: "qrc:/visual/brand/logo-primary@2x.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
