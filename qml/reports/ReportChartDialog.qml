import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The periods of the sales report page shown, each with a bar as long as the
// server's "bar_percent", which it measures against the highest period of
// the whole filtered report.
DialogFrame {
    id: dialog

    property var items: []

    objectName: "reportChartDialog"
    title: "Dönem satış grafiği · KDV dahil TRY"
    preferredWidth: 720
    preferredHeight: 650
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    rejectText: "Kapat"
    rejectObjectName: "reportChartClose"

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: "Görünen sayfadaki dönemler. Çubuk ölçeği filtreli raporun en yüksek dönemine göredir; "
                  + "satış olmayan günler listelenmez."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }

        ListView {
            objectName: "reportChartList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.items
            ScrollBar.vertical: ScrollBar {}

            delegate: ReportChartRow {
                required property var modelData
                width: ListView.view.width
                period: modelData.period
                total: modelData.grand_total
                percent: modelData.bar_percent
            }
        }
    }
}
