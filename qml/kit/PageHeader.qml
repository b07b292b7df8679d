import QtQuick
import QtQuick.Layouts

// The top strip of a page and the source of the screen title: the main window
// reads `title` from the first item named "pageHeader" in the shown page.
// Outside the workspace it shows section, title and subtitle; inside it the
// top bar carries the title, so the header keeps its subtitle (only while
// screen descriptions are on), its action row and the closing rule. Every
// item declared inside the header goes into the action row.
Item {
    id: header
    objectName: "pageHeader"

    property string title: ""
    property string subtitle: ""
    property string section: "ENVANTER"
    default property alias actions: actionRow.data

    readonly property bool showHeading: !Theme.inWorkspace || Theme.helpVisible
    readonly property bool hasActions: actionRow.children.length > 0

    readonly property bool _twoColumns: width >= 650
    readonly property real _contentHeight: {
        const headingHeight = headingColumn.implicitHeight
        const actionHeight = hasActions ? actionRow.implicitHeight : 0
        if (!showHeading)
            return actionHeight
        if (!_twoColumns)
            return headingHeight + (hasActions ? actionHeight + 6 : 0)
        return Math.max(headingHeight, actionHeight)
    }

    implicitHeight: _contentHeight + (showHeading || hasActions ? 7 : 1)
    Layout.fillWidth: true
    Layout.fillHeight: false
    Layout.minimumHeight: 0
    Layout.preferredHeight: implicitHeight
    Layout.maximumHeight: implicitHeight

    GridLayout {
        id: grid
        objectName: "pageHeaderGrid"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(0, header.height - 7)
        visible: header.showHeading || header.hasActions
        columns: header._twoColumns ? 2 : 1
        columnSpacing: 8
        rowSpacing: 6

        Column {
            id: headingColumn
            objectName: "pageHeaderHeading"
            visible: header.showHeading
            spacing: 5
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignLeft | Qt.AlignTop

            Text {
                objectName: "pageHeaderSection"
                // A Column skips zero-width items, which would keep the header
                // from ever growing: start from one pixel.
                width: Math.max(1, parent.width)
                visible: !Theme.inWorkspace
                text: header.section
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.monoFont
                font.pixelSize: 10
                font.letterSpacing: 1
                color: Theme.muted
            }
            Text {
                objectName: "pageHeaderTitle"
                width: Math.max(1, parent.width)
                visible: !Theme.inWorkspace
                text: header.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: header.width < 500 ? 20 : 22
                font.weight: Font.Medium
                color: Theme.ink
            }
            Text {
                objectName: "pageHeaderSubtitle"
                width: Math.max(1, parent.width)
                text: header.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
        }

        // The action row lays its items out itself. A positioner misses an
        // action hidden while its page is hidden (the item's visibility as
        // drawn does not change then) and keeps its old place and height.
        Item {
            id: actionRow
            objectName: "pageHeaderActions"
            readonly property real spacing: 6
            // The actions that are drawn, in the order written; read through
            // `visible`, which changes when the page is shown again.
            readonly property var shown: {
                const list = []
                for (let i = 0; i < children.length; ++i) {
                    if (children[i].visible)
                        list.push(children[i])
                }
                return list
            }
            readonly property var offsets: {
                const list = []
                let x = 0
                for (const item of shown) {
                    list.push(x)
                    x += item.width + spacing
                }
                return list
            }

            visible: header.hasActions
            implicitWidth: shown.length > 0
                           ? offsets[offsets.length - 1] + shown[shown.length - 1].width : 0
            implicitHeight: {
                let tallest = 0
                for (const item of shown)
                    tallest = Math.max(tallest, item.height)
                return tallest
            }
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignLeft | Qt.AlignTop

            onOffsetsChanged: {
                for (let i = 0; i < shown.length; ++i) {
                    shown[i].x = offsets[i]
                    shown[i].y = 0
                }
            }
        }
    }

    Rectangle {
        objectName: "pageHeaderRule"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.line
    }
}
