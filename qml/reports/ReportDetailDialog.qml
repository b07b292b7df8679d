import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// One row of a report, field by field as the report's "detail_columns" name
// them. A value the server left null or out reads "Belirlenemedi"; any other
// value, 0 and the empty text included, shows as it came.
DialogFrame {
    id: dialog

    property var report: ({})
    property var row: ({})

    readonly property var fields: Lists.items(report.detail_columns)

    function valueText(field) {
        const value = row ? row[field.key] : undefined
        return value === undefined || value === null ? "Belirlenemedi" : String(value)
    }

    objectName: "reportDetailDialog"
    title: report.title !== undefined && report.title !== null && String(report.title) !== ""
           ? String(report.title) : "Rapor satırı"
    preferredWidth: 720
    preferredHeight: 650
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    rejectText: "Kapat"
    rejectObjectName: "reportDetailClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        Column {
            id: detailFields
            width: scroll.availableWidth
            spacing: 6

            Repeater {
                objectName: "reportDetailFields"
                model: dialog.fields

                ColumnLayout {
                    required property var modelData
                    width: detailFields.width
                    spacing: 4

                    Text {
                        Layout.fillWidth: true
                        text: String(modelData.label)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        color: Theme.muted
                    }
                    Text {
                        objectName: "reportDetailValue"
                        Layout.fillWidth: true
                        text: dialog.valueText(modelData)
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        font.family: Theme.monoFont
                        font.pixelSize: 13
                        color: Theme.ink
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: Theme.line
                    }
                }
            }
        }
    }
}
