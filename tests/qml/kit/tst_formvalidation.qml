import QtQuick
import QtTest
import Yarnelit

// Runs under several machine time zones; every answer must be the same.
TestCase {
    name: "FormValidation"

    readonly property string fill: "Bu alanı doldurun."
    readonly property string timeShape: "Saati SS:DD biçiminde girin; örn. 09:30."
    readonly property string timeOrder: "Bitiş saati başlangıçtan sonra olmalı."
    readonly property string dateTimeShape: "Tarih ve saati GG.AA.YYYY SS:DD biçiminde girin."
    readonly property string dateShape: "Tarihi GG.AA.YYYY biçiminde girin veya takvimden seçin."
    readonly property string realDay: "Geçerli bir takvim tarihi girin."
    readonly property string monthDay: "Maaş ayı için ayın ilk gününü seçin; örn. 01.10.2026."
    readonly property string dateOrder: "Bitiş tarihi başlangıçtan önce olamaz."
    readonly property string wholeNumber: "Tam sayı girin."
    readonly property string positive: "Bu değer sıfırdan büyük olmalı."

    function decimalShape(scale) {
        return "En fazla " + scale + " ondalık basamak kullanın; binlik ayırıcı eklemeyin."
    }

    function test_errorFor_data() {
        return [
            // Empty values
            { tag: "required spaces", field: { required: true }, value: "   ", expected: fill },
            { tag: "required null", field: { required: true }, value: null, expected: fill },
            { tag: "required undefined", field: { required: true }, value: undefined, expected: fill },
            { tag: "optional spaces with format and scale", field: { format: "date", scale: 2 }, value: "  ",
              expected: "" },
            { tag: "optional null", field: {}, value: null, expected: "" },
            { tag: "number zero is a value", field: { required: true }, value: 0, expected: "" },
            // Lengths
            { tag: "too long, spaces trimmed", field: { maxLength: 5 }, value: "  abcdef ",
              expected: "En fazla 5 karakter girin." },
            { tag: "exactly the maximum", field: { maxLength: 5 }, value: " abcde ", expected: "" },
            { tag: "maxLength 0 sets no limit", field: { maxLength: 0 }, value: "abcdefghijklmnop", expected: "" },
            { tag: "too short", field: { minLength: 3 }, value: "ab", expected: "En az 3 karakter girin." },
            { tag: "long before short", field: { maxLength: 2, minLength: 3 }, value: "abcd",
              expected: "En fazla 2 karakter girin." },
            { tag: "length counts UTF-16 units", field: { maxLength: 1 }, value: "\uD83D\uDE00",
              expected: "En fazla 1 karakter girin." },
            { tag: "required passes length", field: { required: true, minLength: 2 }, value: "ab", expected: "" },
            // Time
            { tag: "time one-digit hour", field: { format: "time" }, value: "9:30", expected: timeShape },
            { tag: "time 24:00", field: { format: "time" }, value: "24:00", expected: timeShape },
            { tag: "time 12:60", field: { format: "time" }, value: "12:60", expected: timeShape },
            { tag: "time 23:59", field: { format: "time" }, value: "23:59", expected: "" },
            { tag: "time 00:00", field: { format: "time" }, value: "00:00", expected: "" },
            { tag: "time with seconds", field: { format: "time" }, value: "10:00:00", expected: timeShape },
            { tag: "end equal to start", field: { format: "time", after: "start" }, value: "09:30",
              values: { start: "09:30" }, expected: timeOrder },
            { tag: "end before start", field: { format: "time", after: "start" }, value: "08:00",
              values: { start: " 09:30 " }, expected: timeOrder },
            { tag: "end after start", field: { format: "time", after: "start" }, value: "09:31",
              values: { start: "09:30" }, expected: "" },
            { tag: "invalid start disables order", field: { format: "time", after: "start" }, value: "08:00",
              values: { start: "9:30" }, expected: "" },
            { tag: "missing start disables order", field: { format: "time", after: "start" }, value: "08:00",
              values: {}, expected: "" },
            { tag: "no values given", field: { format: "time", after: "start" }, value: "08:00",
              values: undefined, expected: "" },
            // Date-time
            { tag: "date-time with seconds and offset", field: { format: "datetime" },
              value: "2026-03-05T10:30:00+03:00", expected: "" },
            { tag: "date-time without seconds", field: { format: "datetime" }, value: "2026-03-05T10:30+03:00",
              expected: "" },
            { tag: "date-time UTC", field: { format: "datetime" }, value: "2026-03-05T07:30:00Z", expected: "" },
            { tag: "date-time negative offset", field: { format: "datetime" }, value: "2026-03-05T07:30:00-05:00",
              expected: "" },
            { tag: "date-time without offset", field: { format: "datetime" }, value: "2026-03-05T10:30",
              expected: dateTimeShape },
            { tag: "date-time is only a day", field: { format: "datetime" }, value: "2026-03-05",
              expected: dateTimeShape },
            { tag: "date-time impossible day", field: { format: "datetime" }, value: "2026-02-30T10:00Z",
              expected: dateTimeShape },
            { tag: "date-time hour 24", field: { format: "datetime" }, value: "2026-03-05T24:00Z",
              expected: dateTimeShape },
            { tag: "date-time with fraction", field: { format: "datetime" }, value: "2026-03-05T10:30:00.5Z",
              expected: dateTimeShape },
            { tag: "date-time typed", field: { format: "datetime" }, value: "05.03.2026 10:30",
              expected: dateTimeShape },
            // Date
            { tag: "date 29 February common year", field: { format: "date" }, value: "2026-02-29", expected: realDay },
            { tag: "date year 0000", field: { format: "date" }, value: "0000-01-01", expected: realDay },
            { tag: "date typed text", field: { format: "date" }, value: "05.03.2026", expected: dateShape },
            { tag: "date leap day", field: { format: "date" }, value: "2024-02-29", expected: "" },
            { tag: "date with time", field: { format: "date" }, value: "2026-03-05T10:00Z", expected: dateShape },
            // Month
            { tag: "month mid-month", field: { format: "month" }, value: "2026-10-15", expected: monthDay },
            { tag: "month first day", field: { format: "month" }, value: "2026-10-01", expected: "" },
            { tag: "month impossible day", field: { format: "month" }, value: "2026-02-30", expected: realDay },
            { tag: "month start on any day", field: { format: "month", notBefore: "from" }, value: "2026-10-01",
              values: { from: "2026-09-15" }, expected: "" },
            { tag: "month before its start", field: { format: "month", notBefore: "from" }, value: "2026-09-01",
              values: { from: "2026-09-15" }, expected: dateOrder },
            // Date order
            { tag: "end same day as start", field: { format: "date", notBefore: "start" }, value: "2026-03-05",
              values: { start: "2026-03-05" }, expected: "" },
            { tag: "end a day early", field: { format: "date", notBefore: "start" }, value: "2026-03-04",
              values: { start: "2026-03-05" }, expected: dateOrder },
            { tag: "end a day early, own sentence",
              field: { format: "date", notBefore: "start", dateOrderMessage: "Bitiş, başlangıçtan önce olamaz." },
              value: "2026-03-04", values: { start: "2026-03-05" }, expected: "Bitiş, başlangıçtan önce olamaz." },
            { tag: "invalid start disables order", field: { format: "date", notBefore: "start" },
              value: "2026-03-04", values: { start: "05.03.2026" }, expected: "" },
            { tag: "impossible start disables order", field: { format: "date", notBefore: "start" },
              value: "2026-03-04", values: { start: "2026-02-30" }, expected: "" },
            { tag: "start with spaces", field: { format: "date", notBefore: "start" },
              value: "2026-03-04", values: { start: " 2026-03-05 " }, expected: dateOrder },
            // Whole numbers
            { tag: "scale 0 passes 12", field: { scale: 0 }, value: "12", expected: "" },
            { tag: "scale 0 fails 12.0", field: { scale: 0 }, value: "12.0", expected: wholeNumber },
            { tag: "scale 0 fails -1", field: { scale: 0 }, value: "-1", expected: wholeNumber },
            // Decimals
            { tag: "scale 2 comma", field: { scale: 2 }, value: "1,25", expected: "" },
            { tag: "scale 2 point", field: { scale: 2 }, value: "1.25", expected: "" },
            { tag: "scale 2 three digits", field: { scale: 2 }, value: "1.255", expected: decimalShape(2) },
            { tag: "scale 2 group separator", field: { scale: 2 }, value: "1.234,5", expected: decimalShape(2) },
            { tag: "scale 2 trailing point", field: { scale: 2 }, value: "1.", expected: decimalShape(2) },
            { tag: "scale 2 leading point", field: { scale: 2 }, value: ".5", expected: decimalShape(2) },
            { tag: "scale 2 sign", field: { scale: 2 }, value: "+1", expected: decimalShape(2) },
            { tag: "scale 3 inner space", field: { scale: 3 }, value: "1 000", expected: decimalShape(3) },
            // Positive
            { tag: "positive 0", field: { scale: 2, positive: true }, value: "0", expected: positive },
            { tag: "positive 0.00", field: { scale: 2, positive: true }, value: "0.00", expected: positive },
            { tag: "positive 000", field: { scale: 0, positive: true }, value: "000", expected: positive },
            { tag: "positive 0,00", field: { scale: 2, positive: true }, value: "0,00", expected: positive },
            { tag: "positive 0.0001", field: { scale: 4, positive: true }, value: "0.0001", expected: "" },
            // Maximum
            { tag: "maximum equal with zeros", field: { scale: 4, maximum: "100" }, value: "100.0000", expected: "" },
            { tag: "maximum equal with leading zero", field: { scale: 4, maximum: "100" }, value: "0100",
              expected: "" },
            { tag: "maximum just above", field: { scale: 4, maximum: "100" }, value: "100.0001",
              expected: "En fazla 100 girin." },
            { tag: "maximum far above", field: { scale: 0, maximum: "100" }, value: "1000",
              expected: "En fazla 100 girin." },
            { tag: "maximum with comma", field: { scale: 3, maximum: "99999.999" }, value: "99999,999",
              expected: "" },
            { tag: "maximum beyond double precision", field: { scale: 0, maximum: "9007199254740993" },
              value: "9007199254740994", expected: "En fazla 9007199254740993 girin." },
            { tag: "positive before maximum", field: { scale: 2, positive: true, maximum: "100" }, value: "0",
              expected: positive },
            // Format and scale together
            { tag: "format and scale both checked", field: { format: "time", scale: 0 }, value: "10:30",
              expected: wholeNumber },
            { tag: "format fails first", field: { format: "time", scale: 0 }, value: "abc", expected: timeShape },
            { tag: "unknown format checks nothing", field: { format: "colour" }, value: "abc", expected: "" },
            { tag: "no descriptor", field: null, value: "abc", expected: "" },
        ]
    }
    function test_errorFor(data) {
        const result = data.values === undefined ? FormValidation.errorFor(data.field, data.value)
                                                 : FormValidation.errorFor(data.field, data.value, data.values)
        compare(result, data.expected)
    }

    // Every sentence the validator gives, in the order of its checks.
    function test_sentences() {
        const seen = [
            FormValidation.errorFor({ required: true }, ""),
            FormValidation.errorFor({ maxLength: 3 }, "abcd"),
            FormValidation.errorFor({ minLength: 3 }, "ab"),
            FormValidation.errorFor({ format: "time" }, "x"),
            FormValidation.errorFor({ format: "time", after: "a" }, "09:00", { a: "10:00" }),
            FormValidation.errorFor({ format: "datetime" }, "x"),
            FormValidation.errorFor({ format: "date" }, "x"),
            FormValidation.errorFor({ format: "date" }, "2026-02-30"),
            FormValidation.errorFor({ format: "month" }, "2026-02-02"),
            FormValidation.errorFor({ format: "date", notBefore: "a" }, "2026-01-01", { a: "2026-01-02" }),
            FormValidation.errorFor({ scale: 4 }, "x"),
            FormValidation.errorFor({ scale: 0 }, "x"),
            FormValidation.errorFor({ scale: 0, positive: true }, "0"),
            FormValidation.errorFor({ scale: 0, maximum: "9" }, "10"),
        ]
        compare(seen, [
            "Bu alanı doldurun.",
            "En fazla 3 karakter girin.",
            "En az 3 karakter girin.",
            "Saati SS:DD biçiminde girin; örn. 09:30.",
            "Bitiş saati başlangıçtan sonra olmalı.",
            "Tarih ve saati GG.AA.YYYY SS:DD biçiminde girin.",
            "Tarihi GG.AA.YYYY biçiminde girin veya takvimden seçin.",
            "Geçerli bir takvim tarihi girin.",
            "Maaş ayı için ayın ilk gününü seçin; örn. 01.10.2026.",
            "Bitiş tarihi başlangıçtan önce olamaz.",
            "En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin.",
            "Tam sayı girin.",
            "Bu değer sıfırdan büyük olmalı.",
            "En fazla 9 girin.",
        ])
    }

    function test_compareDecimal_data() {
        return [
            { tag: "leading zeros", left: "007", right: "7", expected: 0 },
            { tag: "comma and trailing zero", left: "1,5", right: "1.50", expected: 0 },
            { tag: "longer integer wins", left: "10", right: "9.9999", expected: 1 },
            { tag: "empty below zero", left: "", right: "0", expected: -1 },
            { tag: "zero above empty", left: "0", right: "", expected: 1 },
            { tag: "both empty", left: "", right: "", expected: 0 },
            { tag: "all zeros", left: "000", right: "0.0000", expected: 0 },
            { tag: "smaller fraction", left: "1.0999", right: "1.1", expected: -1 },
            { tag: "last fraction digit", left: "0.0001", right: "0", expected: 1 },
            { tag: "equal length integers", left: "123", right: "124", expected: -1 },
            { tag: "beyond double precision", left: "9007199254740993", right: "9007199254740992", expected: 1 },
            { tag: "more than four fraction digits stays exact", left: "1.00001", right: "1", expected: 1 },
            { tag: "numbers as values", left: 5, right: "4.9", expected: 1 },
            { tag: "negative below positive", left: "-5", right: "3", expected: -1 },
            { tag: "negatives reversed", left: "-5", right: "-3", expected: -1 },
            { tag: "minus zero equals zero", left: "-0", right: "0.00", expected: 0 },
            { tag: "text below any number", left: "abc", right: "0", expected: -1 },
            { tag: "two separators is no number", left: "1.2.3", right: "0", expected: -1 },
        ]
    }
    function test_compareDecimal(data) {
        compare(FormValidation.compareDecimal(data.left, data.right), data.expected)
        compare(FormValidation.compareDecimal(data.right, data.left), -data.expected)
    }
}
