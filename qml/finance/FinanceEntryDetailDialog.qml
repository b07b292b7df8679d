import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// One entry of a current account, read-only: its amount, dates, what remains
// of a charge, what is reserved on cheques or notes and what a payment has
// not yet allocated.
DialogFrame {
    id: dialog
    objectName: "financeEntryDetail"

    // A copy of the entry.
    property var entry: ({})

    readonly property string kind: text(entry.kind)

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    title: "Cari kayıt ayrıntısı"
    preferredWidth: 580
    preferredHeight: 520
    rejectText: "Kapat"
    rejectObjectName: "financeEntryDetailClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            objectName: "financeEntryCard"
            width: scroll.availableWidth
            title: dialog.text(dialog.entry.description) !== "" ? dialog.text(dialog.entry.description) : "Kayıt"
            badge: dialog.entry.is_reversed === true ? "TERS KAYITLI" : "HESAP HAREKETİ"
            amountLabel: "TUTAR"
            amount: dialog.text(dialog.entry.amount) !== "" ? dialog.text(dialog.entry.amount) : ValueFormat.missing
            currency: "TRY"
            facts: [
                { "label": "Tarih", "value": dialog.entry.entry_date, "format": "date" },
                { "label": "Vade", "value": dialog.entry.due_date, "format": "date" },
                { "label": "Borçta kalan", "value": dialog.kind === "CHARGE" ? dialog.entry.remaining : null,
                  "mono": true },
                { "label": "Çek / senette", "value": dialog.entry.reserved, "mono": true },
                { "label": "Ödemede dağıtılmayan",
                  "value": dialog.kind === "SETTLEMENT" ? dialog.entry.unallocated : null, "mono": true }
            ]
            nextStep: "Pozitif tutar firma alacağını, negatif tutar firma borcunu artırır. "
                      + "Ödeme ve belge eşleştirmesi kalan vadeyi belirler."
        }
    }
}
