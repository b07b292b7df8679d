import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The latest exchange rates the server gave, exactly as it wrote them, with a
// button that asks it to refresh them. The footer says why the rates may be
// old or missing.
Rectangle {
    id: card
    objectName: "currencyRates"

    required property FxController controller

    readonly property var rates: controller && controller.rates ? controller.rates : ({})
    readonly property bool busy: !!controller && controller.ratesBusy === true
    readonly property string rateMessage: controller && controller.rateMessage ? controller.rateMessage : ""
    readonly property var rows: Lists.items(rates.rates)
    readonly property string title: rates.available === true ? "TCMB · " + DateFormat.day(rates.rate_date)
                                                             : "Döviz kurları"
    readonly property string footerText: rateMessage !== "" ? rateMessage
                                       : present(rates.message) ? String(rates.message)
                                       : "Kurlar henüz alınmadı. Kurları yenile seçin."
    readonly property bool warning: rateMessage !== "" || rates.stale === true

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    // The display form when the server sent one, else the rate itself.
    function shown(row, display, plain) {
        if (!row)
            return ValueFormat.missing
        if (present(row[display]))
            return String(row[display])
        return present(row[plain]) ? String(row[plain]) : ValueFormat.missing
    }

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 24
    color: Theme.paper
    radius: 8
    border.width: 1
    border.color: Theme.line

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "currencyRatesTitle"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 14
                font.bold: true
                color: Theme.ink
            }
            ActionButton {
                objectName: "refreshExchangeRatesButton"
                text: card.busy ? "Alınıyor…" : "Kurları yenile"
                enabled: !card.busy
                onClicked: card.controller.loadRates(true)
            }
        }

        Grid {
            id: grid
            objectName: "currencyRatesGrid"
            Layout.fillWidth: true
            columns: 3
            columnSpacing: 6
            rowSpacing: 6
            visible: card.rows.length > 0

            Repeater {
                model: card.rows.length

                Column {
                    required property int index
                    readonly property var row: card.rows[index]
                    objectName: "currencyRate" + index
                    width: Math.max(0, (grid.width - 2 * grid.columnSpacing) / 3)
                    spacing: 3

                    Text {
                        objectName: "currencyRateCode"
                        width: parent.width
                        text: parent.row && card.present(parent.row.currency) ? String(parent.row.currency) : ValueFormat.missing
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.bodyFont
                        font.pixelSize: 14
                        font.bold: true
                        color: Theme.accent
                    }
                    Text {
                        objectName: "currencyRateBuy"
                        width: parent.width
                        text: "Alış " + card.shown(parent.row, "buy_display", "buy")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.monoFont
                        font.pixelSize: 12
                        color: Theme.ink
                    }
                    Text {
                        objectName: "currencyRateSell"
                        width: parent.width
                        text: "Satış " + card.shown(parent.row, "sell_display", "sell")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.monoFont
                        font.pixelSize: 12
                        color: Theme.ink
                    }
                }
            }
        }

        Text {
            objectName: "currencyRatesFooter"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: card.footerText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: card.warning ? Theme.warning : Theme.muted
        }
    }
}
