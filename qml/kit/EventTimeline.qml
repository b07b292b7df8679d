import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// A status history drawn top to bottom: a dot per entry (the warning colour
// for a warning), joined to the next one by a line, and beside it the
// entry's title, date and detail.
Column {
    id: timeline

    // Entries of {"title", "date", "detail", "warning"}.
    property var entries: []
    readonly property var entryList: Lists.items(entries)

    spacing: 0

    Repeater {
        model: timeline.entryList

        RowLayout {
            id: entryRow
            required property var modelData
            required property int index
            readonly property bool last: index === timeline.entryList.length - 1
            readonly property string title: modelData && modelData.title !== undefined && modelData.title !== null
                                            && String(modelData.title) !== "" ? String(modelData.title) : "İşlem"
            readonly property string date: modelData && modelData.date !== undefined && modelData.date !== null
                                           && String(modelData.date) !== "" ? DateFormat.display(modelData.date) : ""
            readonly property string detail: modelData && modelData.detail !== undefined && modelData.detail !== null
                                             ? String(modelData.detail) : ""

            objectName: "timelineEntry" + index
            width: timeline.width
            spacing: 6

            Item {
                Layout.preferredWidth: 20
                Layout.fillHeight: true
                Layout.minimumHeight: 20

                Rectangle {
                    objectName: "timelineDot"
                    x: 4
                    y: 5
                    width: 12
                    height: 12
                    radius: 6
                    color: entryRow.modelData && entryRow.modelData.warning === true ? Theme.warning : Theme.accent
                }
                Rectangle {
                    objectName: "timelineLine"
                    visible: !entryRow.last
                    x: 9
                    y: 12
                    width: 2
                    height: Math.max(0, parent.height - 12)
                    color: Theme.line
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.bottomMargin: 8
                spacing: 5
                Text {
                    objectName: "timelineTitle"
                    Layout.fillWidth: true
                    text: entryRow.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.ink
                }
                Text {
                    objectName: "timelineDate"
                    Layout.fillWidth: true
                    text: entryRow.date
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 12
                    color: Theme.muted
                }
                Text {
                    objectName: "timelineDetail"
                    Layout.fillWidth: true
                    visible: entryRow.detail !== ""
                    text: entryRow.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 13
                    color: Theme.ink
                }
            }
        }
    }
}
