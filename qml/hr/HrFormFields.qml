import QtQuick

// The field descriptors of the seven HR entry forms. Dates start on the
// server's business day (`today`), the payroll month on its first day.
QtObject {
    id: sets

    // The business day, yyyy-MM-dd; empty until the server has said it. Set
    // by the form's owner when it resets the forms, not bound: a new day
    // rebuilds every editor.
    property string today: ""
    readonly property string firstOfMonth: today.length >= 7 ? today.substring(0, 7) + "-01" : ""

    readonly property var employee: [
        { "key": "employee_no", "label": "Personel numarası", "required": true, "maxLength": 64 },
        { "key": "full_name", "label": "Ad soyad", "required": true, "maxLength": 255 },
        { "key": "employment_type", "label": "Çalışan türü", "initial": "PERMANENT",
          "choices": [{ "label": "Daimi personel", "value": "PERMANENT" },
                      { "label": "Proje personeli", "value": "PROJECT" }] },
        { "key": "phone", "label": "Telefon", "maxLength": 64 },
        { "key": "start_date", "label": "İşe giriş · GG.AA.YYYY", "required": true, "format": "date",
          "maxLength": 10, "initial": today },
        { "key": "end_date", "label": "İşten çıkış · isteğe bağlı", "format": "date", "maxLength": 10,
          "notBefore": "start_date" },
        { "key": "is_active", "label": "Etkinlik", "initial": true,
          "choices": [{ "label": "Etkin", "value": true }, { "label": "Pasif", "value": false }] },
        { "key": "is_insured", "label": "SGK durumu · bilgi kaydı", "advanced": true, "initial": null,
          "choices": [{ "label": "Belirtilmedi", "value": null }, { "label": "Sigortalı", "value": true },
                      { "label": "Sigortasız", "value": false }] },
        { "key": "sgk_number", "label": "SGK sicil numarası", "advanced": true, "maxLength": 64 },
        { "key": "sgk_start_date", "label": "SGK giriş tarihi · isteğe bağlı", "advanced": true,
          "format": "date", "maxLength": 10 },
        { "key": "sgk_end_date", "label": "SGK çıkış tarihi · isteğe bağlı", "advanced": true,
          "format": "date", "maxLength": 10, "notBefore": "sgk_start_date",
          "dateOrderMessage": "SGK çıkış tarihi girişten önce olamaz." },
        { "key": "note", "label": "Personel notu", "multiline": true }
    ]

    readonly property var job: [
        { "key": "code", "label": "İş kodu", "required": true, "maxLength": 64 },
        { "key": "name", "label": "İş adı", "required": true, "maxLength": 255 },
        { "key": "start_date", "label": "Başlangıç · GG.AA.YYYY", "required": true, "format": "date",
          "maxLength": 10, "initial": today },
        { "key": "end_date", "label": "Bitiş · isteğe bağlı", "format": "date", "maxLength": 10,
          "notBefore": "start_date" },
        { "key": "status", "label": "Durum", "initial": "OPEN",
          "choices": [{ "label": "Planlandı / açık", "value": "OPEN" },
                      { "label": "Devam ediyor", "value": "IN_PROGRESS" },
                      { "label": "Tamamlandı", "value": "COMPLETED" }, { "label": "İptal", "value": "CANCELLED" }] },
        { "key": "address", "label": "İş adresi", "advanced": true, "multiline": true, "maxLength": 500 },
        { "key": "description", "label": "İş açıklaması", "advanced": true, "multiline": true }
    ]

    readonly property var assignment: [
        { "key": "duty", "label": "Görev", "required": true, "maxLength": 120 },
        { "key": "start_date", "label": "Göreve başlangıç · GG.AA.YYYY", "required": true, "format": "date",
          "maxLength": 10, "initial": today },
        { "key": "end_date", "label": "Görev bitişi · isteğe bağlı", "format": "date", "maxLength": 10,
          "notBefore": "start_date" }
    ]

    readonly property var rate: [
        { "key": "effective_from", "label": "Geçerlilik · GG.AA.YYYY", "required": true, "format": "date",
          "maxLength": 10, "initial": today },
        { "key": "basis", "label": "Ücret türü", "initial": "DAILY",
          "choices": [{ "label": "Günlük", "value": "DAILY" }, { "label": "Saatlik", "value": "HOURLY" },
                      { "label": "Sabit aylık", "value": "MONTHLY" }] },
        { "key": "net_rate", "label": "Net ücret · TRY", "required": true, "numeric": true, "scale": 4,
          "positive": true, "maxLength": 20 },
        { "key": "gross_monthly", "label": "Brüt aylık · isteğe bağlı TRY", "numeric": true, "scale": 4,
          "maxLength": 20 },
        { "key": "note", "label": "Ücret açıklaması" }
    ]

    readonly property var attendance: [
        { "key": "work_date", "label": "Çalışma tarihi · GG.AA.YYYY", "required": true, "format": "date",
          "maxLength": 10, "initial": today },
        { "key": "status", "label": "Gün durumu", "initial": "WORKED",
          "choices": [{ "label": "Çalıştı", "value": "WORKED" }, { "label": "Ücretli izin", "value": "PAID_LEAVE" },
                      { "label": "Ücretsiz izin", "value": "UNPAID_LEAVE" }, { "label": "Devamsız", "value": "ABSENT" }] },
        { "key": "days", "label": "Gün · örn. 0,500 yarım gün", "required": true, "numeric": true, "scale": 3,
          "positive": true, "maximum": "1", "maxLength": 8, "initial": "1.000" },
        { "key": "hours", "label": "Saat · örn. 7,500", "required": true, "numeric": true, "scale": 3,
          "maximum": "24", "maxLength": 8, "initial": "8.000" },
        { "key": "note", "label": "Puantaj açıklaması" }
    ]

    readonly property var payroll: [
        { "key": "period", "label": "Maaş ayı · 01.AA.YYYY", "required": true, "format": "month",
          "maxLength": 10, "initial": firstOfMonth },
        { "key": "net_salary", "label": "Onaylanan net maaş · TRY", "required": true, "numeric": true,
          "scale": 4, "maxLength": 20 },
        { "key": "gross_salary", "label": "Brüt maaş · isteğe bağlı TRY", "advanced": true, "numeric": true,
          "scale": 4, "maxLength": 20 },
        { "key": "sgk_days", "label": "SGK gün · isteğe bağlı", "advanced": true, "numeric": true, "scale": 0,
          "maximum": "31", "maxLength": 2 },
        { "key": "sgk_employee_premium", "label": "SGK personel primi · elle girilen TRY", "advanced": true,
          "numeric": true, "scale": 4, "maxLength": 20 },
        { "key": "sgk_employer_premium", "label": "SGK işveren primi · elle girilen TRY", "advanced": true,
          "numeric": true, "scale": 4, "maxLength": 20 },
        { "key": "note", "label": "Maaş açıklaması" }
    ]

    readonly property var payment: [
        { "key": "entry_date", "label": "Ödeme tarihi · GG.AA.YYYY", "required": true, "format": "date",
          "maxLength": 10, "initial": today },
        { "key": "kind", "label": "İşlem", "initial": "PAYMENT",
          "choices": [{ "label": "Personel ödemesi", "value": "PAYMENT" },
                      { "label": "Personel avansı", "value": "ADVANCE" }] },
        { "key": "amount", "label": "Ödenen tutar · TRY", "required": true, "numeric": true, "scale": 4,
          "positive": true, "maxLength": 20 },
        { "key": "note", "label": "Yöntem / belge / açıklama" }
    ]
}
