import QtQuick

// The product symbol alone, without the name.
Item {
    id: mark
    objectName: "brandMark"
    implicitWidth: 36
    implicitHeight: 36

    Accessible.ignored: true

    Image {
        objectName: "brandMarkImage"
        anchors.fill: parent
        source: "qrc:/visual/brand/symbol-primary-128.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        Accessible.ignored: true
    }
}
