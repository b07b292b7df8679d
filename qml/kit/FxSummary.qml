import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The currency a document was calculated or stored in, as the server's
// snapshot says: the total in that currency against the TRY total, the rate
// and where it came from, and on demand the lines in that currency. Every
// amount is the server's text; the panel computes nothing but the pages.
Rectangle {
    id: summary

    // The server's "fx_snapshot".
    property var snapshot: ({})
    // The document's grand total in TRY, given by the host.
    property string tryTotal: ""
    property int originalPage: 1
    property var selectedRow: ({})

    readonly property var source: snapshot ? snapshot : ({})
    readonly property string currency: textOf(source.currency)
    readonly property var lines: Lists.items(source.original_lines)
    readonly property int pageCount: Math.max(1, Math.ceil(lines.length / pageSize))
    readonly property int pageSize: 20

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function totalsText() {
        const totals = source.original_totals
        const foreignTotal = totals ? textOf(totals.grand_total) : ""
        return foreignTotal + " " + currency + "  →  " + tryTotal + " TRY"
    }

    function rateText() {
        const origin = source.source === "TCMB" ? "TCMB " + (source.side === "BUY" ? "alış" : "satış")
                                               : "Elle girilen kur"
        return "1 " + currency + " = " + textOf(source.rate) + " TRY · " + origin + " · "
               + DateFormat.day(source.rate_date, "")
    }

    function pageRows() {
        const start = (originalPage - 1) * pageSize
        return lines.slice(start, start + pageSize)
    }

    function openLines() {
        originalPage = 1
        lineList.open()
    }

    function openLine(row) {
        selectedRow = row
        lineFacts.open()
    }

    function closeDialogs() {
        lineFacts.close()
        lineList.close()
        selectedRow = ({})
    }

    objectName: "fxSummary"
    visible: currency !== ""
    implicitHeight: content.implicitHeight + 24
    color: Theme.accentLight
    radius: 8
    border.width: 1
    border.color: Theme.line

    onVisibleChanged: {
        if (!visible)
            closeDialogs()
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 5

        Text {
            objectName: "fxSummaryHeading"
            Layout.fillWidth: true
            text: "Dövizli belge · " + summary.currency
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.weight: Font.Bold
            color: Theme.accent
        }
        Text {
            objectName: "fxSummaryTotals"
            Layout.fillWidth: true
            text: summary.totalsText()
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.family: Theme.monoFont
            font.weight: Font.Bold
            color: Theme.ink
        }
        Text {
            objectName: "fxSummaryRate"
            Layout.fillWidth: true
            text: summary.rateText()
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.ink
        }
        Text {
            Layout.fillWidth: true
            text: "TRY birim fiyatı 4 ondalığa yuvarlanır; cari ve stok bu karşılığı kullanır. "
                  + "Belgenin özgün döviz tutarı saklanır."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }
        ActionButton {
            objectName: "fxSummaryLines"
            text: "Özgün döviz kalemlerini göster…"
            onClicked: summary.openLines()
        }
    }

    LazyDialog {
        id: lineList

        DialogFrame {
            id: listDialog
            objectName: "fxSummaryLineList"
            title: "Özgün döviz kalemleri"
            preferredWidth: 900
            preferredHeight: 640
            rejectText: "Kapat"
            rejectObjectName: "fxSummaryLineListClose"

            RecordTable {
                objectName: "fxSummaryLineTable"
                anchors.fill: parent
                rows: summary.pageRows()
                total: summary.lines.length
                page: summary.originalPage
                pages: summary.pageCount
                pageSize: summary.pageSize
                // The document's own lines, all at hand.
                read: true
                emptyTitle: "Özgün döviz kalemi yok"
                emptyHint: ""
                columns: [
                    { key: "position", label: "KALEM", width: 80, mobile: true },
                    { key: "quantity", label: "MİKTAR", width: 110, mono: true, mobile: true },
                    { key: "unit_price_net", label: "BİRİM / " + summary.currency, width: 150, mono: true,
                      mobile: true },
                    { key: "net_total", label: "NET / " + summary.currency, width: 150, mono: true },
                    { key: "grand_total", label: "TOPLAM / " + summary.currency, width: 150, mono: true,
                      mobile: true }
                ]
                onPageRequested: number => summary.originalPage = number
                onOpenRequested: record => summary.openLine(record)
            }
        }
    }

    LazyDialog {
        id: lineFacts

        RecordFactsDialog {
            objectName: "fxSummaryLineFacts"
            heading: "Özgün döviz kalemi"
            badge: summary.currency
            facts: [
                { label: "Kalem", value: summary.selectedRow.position },
                { label: "Miktar", value: summary.selectedRow.quantity },
                { label: "Net birim fiyat", value: summary.selectedRow.unit_price_net },
                { label: "İskonto", value: summary.selectedRow.discount_total },
                { label: "Net tutar", value: summary.selectedRow.net_total },
                { label: "KDV", value: summary.selectedRow.tax_total },
                { label: "Genel toplam", value: summary.selectedRow.grand_total }
            ]
            note: "Bu alanlar belgenin özgün döviz kaydıdır; geçmiş tutarlar yeni kurla değişmez."
            onClosed: summary.selectedRow = ({})
        }
    }
}
