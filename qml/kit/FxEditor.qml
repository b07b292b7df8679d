import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The currency block of a document form: the currency, its rate to TRY and
// the rate's day, typed or taken from the central bank's rates that the
// exchange-rate controller holds. `values()` gives the "fx" object a request
// carries: null in TRY, else the currency, the rate as typed with a decimal
// point, its day, the side last taken and where the rate came from.
ColumnLayout {
    id: editor

    required property FxController controller
    // Names the block's parts: prefix + "Editor", "Currency", "Rate", "RateDate".
    property string prefix: "fx"
    // The host's document lines; while there are any the currency stays.
    property int lineCount: 0
    // The rate is the user's own, not one taken from the rates.
    property bool manual: true
    // The rates snapshot whose rate was taken.
    property string snapshotId: ""
    // The central-bank side taken last: "SELL" or "BUY".
    property string side: "SELL"
    // Why the last take left the rate as it was: the rates have no rate of
    // that side for the currency. "" otherwise.
    property string takeMessage: ""

    readonly property var codes: ["TRY", "USD", "EUR", "GBP"]
    readonly property string currency: currencySelect.currentIndex >= 0
                                       && currencySelect.currentIndex < codes.length
                                       ? codes[currencySelect.currentIndex] : "TRY"
    readonly property bool foreign: currency !== "TRY"
    // TRY for one unit of the currency as the "fx" object carries it: the
    // typed text with a decimal point; "" in TRY.
    readonly property string rate: foreign ? rateField.text.trim().replace(",", ".") : ""
    // The currency and rate a price offered into the document is converted
    // at (CurrencyConversion): null in TRY.
    readonly property var conversion: foreign ? ({ "currency": currency, "rate": rate }) : null
    readonly property bool valid: !foreign
                                  || (rateField.text.trim() !== "" && /^\d{4}-\d{2}-\d{2}$/.test(dateField.text))
    readonly property var rates: controller && controller.rates ? controller.rates : ({})

    // After each change the user makes; never after load() or reset().
    signal edited()

    function today() {
        return Qt.formatDate(new Date(), "yyyy-MM-dd")
    }

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function values() {
        if (!foreign)
            return null
        return {
            currency: currency,
            rate: editor.rate,
            rate_date: dateField.text,
            side: side,
            source: manual ? "MANUAL" : "TCMB",
            snapshot_id: manual ? null : snapshotId
        }
    }

    function reset() {
        takeMessage = ""
        currencySelect.currentIndex = 0
        rateField.text = ""
        dateField.text = today()
        manual = true
        snapshotId = ""
        side = "SELL"
    }

    // Fills the block from a stored currency object or snapshot.
    function load(value) {
        reset()
        if (!value || textOf(value.currency) === "")
            return
        currencySelect.currentIndex = codes.indexOf(String(value.currency))
        rateField.text = textOf(value.rate)
        dateField.text = textOf(value.rate_date)
        side = textOf(value.side) !== "" ? String(value.side) : "SELL"
        manual = value.source !== "TCMB"
        snapshotId = textOf(value.snapshot_id)
    }

    // Takes the central bank's "SELL" or "BUY" rate of the chosen currency.
    function takeRate(which) {
        const rows = Lists.items(rates.rates)
        const row = rows.find(entry => entry && entry.currency === currency)
        if (!row || textOf(rates.id) === "")
            return
        // A side the rates do not state takes nothing: the rate stays.
        const taken = textOf(which === "BUY" ? row.buy : row.sell)
        if (taken === "") {
            takeMessage = "TCMB " + currency + " " + (which === "BUY" ? "döviz alış" : "döviz satış")
                          + " kuru okunamadı; kur alanı değiştirilmedi. Kuru elle girin veya kurları yenileyin."
            return
        }
        takeMessage = ""
        side = which
        rateField.text = taken
        dateField.text = textOf(rates.rate_date)
        snapshotId = String(rates.id)
        manual = false
        edited()
    }

    function typedByUser() {
        takeMessage = ""
        manual = true
        snapshotId = ""
        edited()
    }

    objectName: prefix + "Editor"
    spacing: 8

    Component.onCompleted: reset()

    GridLayout {
        Layout.fillWidth: true
        // One column while only the currency shows. Inside a dialog that is not
        // open yet, Qt 6.4's grid leaves fields that turn visible unplaced until
        // something of its own changes; its columns change with them.
        columns: editor.width < 560 || !editor.foreign ? 1 : 3
        columnSpacing: 8
        rowSpacing: 8

        FormSelect {
            id: currencySelect
            objectName: editor.prefix + "Currency"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 1
            model: ["TRY · Türk lirası", "USD · Dolar", "EUR · Euro", "GBP · Sterlin"]
            enabled: editor.lineCount === 0
            onActivated: {
                editor.takeMessage = ""
                editor.manual = true
                editor.snapshotId = ""
                rateField.text = ""
                if (editor.foreign)
                    editor.takeRate("SELL")
                editor.edited()
            }
        }

        FormField {
            id: rateField
            objectName: editor.prefix + "Rate"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 1
            visible: editor.foreign
            placeholderText: "1 " + editor.currency + " = … TRY *"
            maximumLength: 18
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: editor.typedByUser()
        }

        DateField {
            id: dateField
            objectName: editor.prefix + "RateDate"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 1
            visible: editor.foreign
            placeholderText: "Kur tarihi · GG.AA.YYYY"
            maximumLength: 10
            onTextEdited: editor.typedByUser()
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        visible: editor.foreign

        ActionButton {
            objectName: editor.prefix + "TakeSell"
            text: "TCMB döviz satışını al"
            enabled: editor.rates.available === true
            onClicked: editor.takeRate("SELL")
        }
        ActionButton {
            objectName: editor.prefix + "TakeBuy"
            text: "TCMB döviz alışını al"
            enabled: editor.rates.available === true
            onClicked: editor.takeRate("BUY")
        }
        ActionButton {
            objectName: editor.prefix + "ReloadRates"
            text: "Kurları yenile"
            iconName: "refresh"
            enabled: !editor.controller.ratesBusy
            onClicked: editor.controller.loadRates(true)
        }
    }

    Text {
        objectName: editor.prefix + "TakeMessage"
        Layout.fillWidth: true
        visible: editor.foreign && editor.takeMessage !== ""
        text: editor.takeMessage
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.danger
    }

    Text {
        objectName: editor.prefix + "Hint"
        Layout.fillWidth: true
        text: editor.foreign
              ? "Kalemlerin net fiyatını " + editor.currency + " olarak girin. Kur kaynağı: "
                + (editor.manual ? "elle girilen" : "TCMB · " + dateField.text)
                + ". Cari bakiye ve stok maliyeti TRY karşılığıyla kaydedilir."
              : editor.lineCount > 0 ? "Para birimini değiştirmek için önce kalemleri kaldırın."
                                     : "Belgedeki fiyatlar TRY olarak girilir."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }
}
