import QtQuick
import QtQuick.Layouts

// A small read-only panel that tells what a task works on: a badge, an
// optional title, a grid of facts (label above value) and an optional notice.
// Every fact of the list is shown, optional or not; an empty value shows "—".
Rectangle {
    id: panel

    property string title: ""
    property string badge: "İŞLEM BAĞLAMI"
    property var facts: []
    property string notice: ""

    readonly property int _factCount: facts ? facts.length : 0
    readonly property int _columns: {
        const byWidth = factGrid.width < 300 ? 1 : factGrid.width < 600 ? 2 : 3
        return Math.max(1, Math.min(byWidth, _factCount))
    }

    implicitWidth: 420
    implicitHeight: content.implicitHeight + 28
    Layout.minimumWidth: 0

    color: Theme.raised
    border.width: 1
    border.color: Theme.line

    Rectangle {
        objectName: "taskContextBar"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 3
        color: Theme.accent
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 6

        Text {
            objectName: "taskContextBadge"
            width: parent.width
            text: panel.badge
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.monoFont
            font.pixelSize: 10
            color: Theme.accent
        }
        Text {
            objectName: "taskContextTitle"
            width: parent.width
            visible: panel.title !== ""
            text: panel.title
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.family: Theme.bodyFont
            font.pixelSize: 16
            font.bold: true
            color: Theme.ink
        }
        Grid {
            id: factGrid
            objectName: "taskContextFacts"
            width: parent.width
            visible: panel._factCount > 0
            columns: panel._columns
            columnSpacing: 8
            rowSpacing: 6

            Repeater {
                model: panel.facts
                delegate: FactRow {
                    required property var modelData
                    width: (factGrid.width - factGrid.columnSpacing * (panel._columns - 1)) / panel._columns
                    spacing: 3
                    fact: modelData
                    labelObjectName: "taskContextLabel"
                    valueObjectName: "taskContextValue"
                    valueWrapMode: Text.WrapAnywhere
                }
            }
        }
        Text {
            objectName: "taskContextNotice"
            width: parent.width
            visible: panel.notice !== ""
            text: panel.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
    }
}
