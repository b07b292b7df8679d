import QtQuick

// The mark at the right edge of a view that scrolls sideways while columns
// lie beyond that edge: a shadow along the edge and, in the header band at
// its top, an accent tab with a chevron. A view that ends at a column's edge
// would otherwise read as the whole table. It is drawn only (no text, no
// control) and takes no click: the view under it scrolls as before.
Item {
    id: mark

    // The view whose content may go on past its right edge.
    property Flickable view: null
    // The height of the header band that carries the tab; none when 0.
    property real bandHeight: 42
    // More of the view's content lies beyond its right edge.
    readonly property bool more: !!view && view.contentWidth > view.width + 0.5
                                 && view.contentX - view.originX + view.width < view.contentWidth - 0.5

    objectName: "sidewaysMark"
    width: 20
    visible: more

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 8
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.22) }
        }
    }

    Rectangle {
        objectName: "sidewaysMarkTab"
        anchors.right: parent.right
        anchors.top: parent.top
        width: mark.width
        height: mark.bandHeight
        visible: mark.bandHeight > 0
        color: Theme.accent
        radius: 3

        // A chevron pointing right, drawn as two bars, as the selects draw
        // theirs.
        Item {
            anchors.centerIn: parent
            width: 6
            height: 10
            Rectangle {
                x: -1
                y: 2
                width: 7
                height: 2
                rotation: 45
                color: Theme.accentText
                antialiasing: true
            }
            Rectangle {
                x: -1
                y: 6
                width: 7
                height: 2
                rotation: -45
                color: Theme.accentText
                antialiasing: true
            }
        }
    }
}
