import QtQuick

// The finance operation kinds: their titles, the fields of each kind's short
// form and the fields of one loan installment.
QtObject {
    readonly property var labels: ({
        "PAYMENT": "Tahsilat / ödeme",
        "OPENING": "Devir / düzeltme bakiyesi",
        "INSTRUMENT": "Çek / senet kaydı",
        "LOAN": "Kredi ve taksit planı",
        "CLASSIFY": "Eski belge koşulu",
        "INSTRUMENT_EVENT": "Çek / senet işlemi",
        "REVERSE": "Bağlantılı ters kayıt",
        "MATCH": "Ödemeyi belgeye dağıt",
        "UNMATCH": "Belge dağıtımını çöz"
    })

    readonly property string maximumAmount: "99999999999999.9999"

    readonly property var installment: [
        { "key": "due_date", "label": "Vade · GG.AA.YYYY", "required": true, "format": "date", "maxLength": 10 },
        money("principal", "Anapara · TRY", false),
        money("interest", "Faiz · TRY", false),
        money("fee", "Masraf · TRY", false)
    ]

    function money(key, label, positive) {
        return { "key": key, "label": label, "numeric": true, "required": true, "scale": 4,
                 "positive": positive, "maximum": maximumAmount, "maxLength": 24 }
    }

    function fieldsFor(kind) {
        const amount = money("amount", kind === "LOAN" ? "Kredi anaparası · TRY" : "Tutar · TRY", true)
        const date = { "key": "entry_date", "label": "İşlem tarihi · GG.AA.YYYY", "required": true,
                       "format": "date", "maxLength": 10 }
        const due = { "key": "due_date", "label": "Vade tarihi · GG.AA.YYYY", "format": "date", "maxLength": 10,
                      "required": kind === "INSTRUMENT" }
        const note = { "key": "description", "maxLength": 255,
                       "label": kind === "REVERSE" ? "Düzeltme gerekçesi · en az 5 karakter" : "Açıklama" }
        switch (kind) {
        case "PAYMENT":
            return [amount, date,
                    { "key": "direction", "label": "İşlem yönü",
                      "choices": [{ "label": "Tahsilat · para alındı", "value": "IN" },
                                  { "label": "Ödeme · para verildi", "value": "OUT" }] },
                    { "key": "method", "label": "Gerçekleşen yöntem",
                      "choices": [{ "label": "Nakit", "value": "CASH" }, { "label": "EFT / havale", "value": "BANK" },
                                  { "label": "Kredi kartı / POS", "value": "CARD" }, { "label": "Diğer", "value": "OTHER" }] },
                    note]
        case "OPENING":
            return [amount, date, due,
                    { "key": "direction", "label": "Bakiye yönü",
                      "choices": [{ "label": "Firma alacaklı", "value": "IN" }, { "label": "Firma borçlu", "value": "OUT" }] },
                    note]
        case "INSTRUMENT":
            return [{ "key": "instrument_kind", "label": "Belge türü",
                      "choices": [{ "label": "Çek", "value": "CHECK" }, { "label": "Senet", "value": "NOTE" }] },
                    { "key": "direction", "label": "Yön",
                      "choices": [{ "label": "Alınan", "value": "IN" }, { "label": "Verilen", "value": "OUT" }] },
                    amount, date, due,
                    { "key": "number", "label": "Çek / senet numarası", "required": true, "maxLength": 120 },
                    { "key": "bank", "label": "Banka / şube", "maxLength": 255 },
                    { "key": "drawer", "label": "Düzenleyen / borçlu", "maxLength": 255 }]
        case "LOAN":
            return [{ "key": "bank", "label": "Banka / kredi kuruluşu", "maxLength": 255 },
                    { "key": "contract_no", "label": "Sözleşme no", "required": true, "maxLength": 120 },
                    amount, date]
        case "MATCH":
            return [amount, date]
        case "CLASSIFY":
            return []
        default:
            return [date, note]
        }
    }
}
