import QtQuick

// One line of text for a `payment_terms` record that the server returned.
// Terms still to be reviewed (or no mode at all) show in the warning colour.
Text {
    id: summary

    property var terms: ({})
    property bool active: true
    readonly property var methods: ({ "CASH": "Nakit", "BANK": "EFT / havale", "CARD": "Kredi kartı / POS",
                                      "OTHER": "Diğer" })
    readonly property string mode: terms && typeof terms.mode === "string" ? terms.mode : ""

    function textOf(record) {
        const r = record || {}
        let text
        if (r.mode === "TERM")
            text = "Vadeli · Vade: " + DateFormat.day(r.due_date, ValueFormat.missing) + " · Cari borç / alacak"
        else if (r.mode === "CASH")
            text = "Tamamı tahsil / ödendi · "
                   + (typeof r.method === "string" && methods.hasOwnProperty(r.method)
                      ? methods[r.method] : "Yöntem belirtilmedi")
        else
            text = "Ödeme koşulu incelenmeli · Cari bakiyeye henüz dahil değil"
        if (r.payment_reference !== undefined && r.payment_reference !== null && String(r.payment_reference) !== "")
            text += " · Referans: " + r.payment_reference
        return text
    }

    visible: active
    text: textOf(terms)
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: Theme.bodyFont
    font.pixelSize: 12
    color: mode === "" || mode === "UNREVIEWED" ? Theme.warning : Theme.ink
}
