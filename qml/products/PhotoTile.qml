import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One photo of a product's gallery or one picture of an image search: the
// picture (or "Önizleme yok" while there is none), a caption and a detail
// line, the "KAPAK" badge on the cover and an accent border while chosen.
// The picture is decoded at most 320 × 320 pixels and never cached.
Button {
    id: tile

    property string imageSource: ""
    property string caption: ""
    property string detail: ""
    property bool selected: false
    property bool cover: false

    padding: 8
    hoverEnabled: true
    // A caption cut short shows whole on hover.
    PlainToolTip {
        shown: tile.hovered && (captionText.truncated || detailText.truncated)
        text: tile.caption + "\n" + tile.detail
    }
    Accessible.name: caption + (cover ? " · Kapak fotoğrafı" : "")

    background: Rectangle {
        radius: 8
        color: Theme.paper
        border.width: tile.selected ? 2 : 1
        border.color: tile.selected ? Theme.accent : tile.visualFocus ? Theme.focus : Theme.line
    }

    contentItem: ColumnLayout {
        spacing: 6

        Rectangle {
            objectName: "photoTilePicture"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 70
            radius: 4
            color: "#FFFFFF"

            Image {
                objectName: "photoTileImage"
                anchors.fill: parent
                anchors.margins: 4
                source: tile.imageSource
                fillMode: Image.PreserveAspectFit
                sourceSize: Qt.size(320, 320)
                cache: false
                visible: tile.imageSource !== ""
            }
            Text {
                objectName: "photoTilePlaceholder"
                anchors.centerIn: parent
                visible: tile.imageSource === ""
                text: "Önizleme yok"
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
            Rectangle {
                objectName: "photoTileCover"
                visible: tile.cover
                x: 4
                y: 4
                width: badgeText.implicitWidth + 10
                height: badgeText.implicitHeight + 10
                radius: 4
                color: Theme.accentLight

                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "KAPAK"
                    textFormat: Text.PlainText
                    font.family: Theme.bodyFont
                    font.pixelSize: 10
                    font.bold: true
                    color: Theme.accent
                }
            }
        }

        Text {
            id: captionText
            objectName: "photoTileCaption"
            Layout.fillWidth: true
            text: tile.caption
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.bodyFont
            font.pixelSize: 12
            font.bold: true
            color: Theme.ink
        }
        Text {
            id: detailText
            objectName: "photoTileDetail"
            Layout.fillWidth: true
            text: tile.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }
    }
}
