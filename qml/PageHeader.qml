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

        Row {
            id: actionRow
            objectName: "pageHeaderActions"
            visible: header.hasActions
            spacing: 6
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignLeft | Qt.AlignTop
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
