import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// What a report covers and how it is computed: its summary with the hints,
// on the sales report the change against the previous period, the server's
// notes and what an export holds.
DialogFrame {
    id: dialog

    property var report: ({})
    // The sales report shows its comparison.
    property bool sales: false

    readonly property var comparison: report.comparison !== undefined && report.comparison !== null
                                      ? report.comparison : null
    readonly property string comparisonText: {
        if (!comparison)
            return ""
        const net = comparison.change_net
        const percent = comparison.change_percent
        return "Önceki döneme göre net fark: "
               + (net === undefined || net === null || String(net) === "" ? "—" : String(net)) + " TRY · "
               + (percent === undefined || percent === null ? "Oran hesaplanamaz (önceki dönem sıfır)."
                                                           : "%" + String(percent))
    }

    function listOf(value) {
        return Lists.items(value)
    }
    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    objectName: "reportScopeDialog"
    title: "Rapor kapsamı ve hesaplama"
    preferredWidth: 720
    preferredHeight: 690
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    rejectText: "Kapat"
    rejectObjectName: "reportScopeClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            Column {
                id: summaryLines
                Layout.fillWidth: true
                visible: summaryRepeater.count > 0
                spacing: 8

                Repeater {
                    id: summaryRepeater
                    model: dialog.listOf(dialog.report.summary)
                    Text {
                        required property var modelData
                        objectName: "reportScopeSummary"
                        width: summaryLines.width
                        text: dialog.textOf(modelData.label) + ": " + dialog.textOf(modelData.value) + "\n"
                              + dialog.textOf(modelData.hint)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.ink
                    }
                }
            }

            Text {
                objectName: "reportScopeComparison"
                Layout.fillWidth: true
                visible: dialog.sales && dialog.comparison !== null
                text: dialog.comparisonText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.accent
            }

            Column {
                id: noteLines
                Layout.fillWidth: true
                visible: noteRepeater.count > 0
                spacing: 8

                Repeater {
                    id: noteRepeater
                    model: dialog.listOf(dialog.report.notes)
                    Text {
                        required property var modelData
                        objectName: "reportScopeNote"
                        width: noteLines.width
                        text: dialog.textOf(modelData)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                }
            }

            Text {
                Layout.fillWidth: true
                text: "Dışa aktarım bütün filtreli kayıtları içerir; en fazla 5000 satır. Excel para/miktarları "
                      + "hassasiyeti koruyan metindir. PDF, okunabilir sütun gruplarıyla A4 yataydır."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.ink
            }
        }
    }
}
