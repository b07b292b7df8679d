import QtQuick

// The maker's wordmark: an accent bar, "ZUV" and "Software", drawn from text
// so it stays sharp at any density. The compact form fits bars and the
// sidebar.
Item {
    id: brand
    objectName: "zuvSoftwareBrand"

    property bool compact: false

    implicitWidth: row.implicitWidth
    implicitHeight: compact ? 20 : 28

    Accessible.role: Accessible.StaticText
    Accessible.name: "ZUV Software"

    Row {
        id: row
        objectName: "zuvBrandRow"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: brand.compact ? 4 : 6

        Rectangle {
            objectName: "zuvBrandBar"
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: brand.compact ? 12 : 18
            color: Theme.accent
            Accessible.ignored: true
        }
        Text {
            objectName: "zuvBrandName"
            anchors.verticalCenter: parent.verticalCenter
            text: "ZUV"
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: brand.compact ? 11 : 18
            font.bold: true
            color: Theme.ink
            Accessible.ignored: true
        }
        Text {
            objectName: "zuvBrandSuffix"
            anchors.verticalCenter: parent.verticalCenter
            text: "Software"
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: brand.compact ? 11 : 16
            font.weight: Font.Normal
            color: Theme.muted
            Accessible.ignored: true
        }
    }
}
