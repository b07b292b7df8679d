pragma Singleton
import QtQuick

// The client's local input checks. For one field it answers with one
// complete Turkish sentence, or "" when the value passes. Values are examined
// as text; decimals are compared digit by digit, never calculated.
QtObject {
    // -1, 0 or 1 as `left` is smaller than, equal to or greater than `right`.
    // Made for unsigned decimal strings with "." or "," before the fraction;
    // exact for them at any number of fraction digits. A "-" or "+" sign is
    // honoured; a text that is no decimal at all (the empty text included)
    // counts as smaller than every decimal.
    function compareDecimal(left, right) {
        const a = _readDecimal(left), b = _readDecimal(right)
        if (a === null || b === null) {
            if (a !== null)
                return 1
            if (b !== null)
                return -1
            const x = String(left), y = String(right)
            return x === y ? 0 : (x < y ? -1 : 1)
        }
        const magnitude = _compareMagnitude(a, b)
        if (magnitude === 0 && a.integer === "0" && a.fraction.replace(/0+$/, "") === "")
            return 0  // "-0" and "0"
        if (a.negative !== b.negative)
            return a.negative ? -1 : 1
        return a.negative ? -magnitude : magnitude
    }

    function _readDecimal(value) {
        const match = /^([+-]?)(\d+)(?:[.,](\d+))?$/.exec(String(value).trim())
        if (!match)
            return null
        return {
            negative: match[1] === "-",
            integer: match[2].replace(/^0+(?=\d)/, ""),
            fraction: match[3] === undefined ? "" : match[3]
        }
    }

    function _compareMagnitude(a, b) {
        if (a.integer.length !== b.integer.length)
            return a.integer.length < b.integer.length ? -1 : 1
        if (a.integer !== b.integer)
            return a.integer < b.integer ? -1 : 1
        let x = a.fraction, y = b.fraction
        while (x.length < y.length || x.length < 4)
            x += "0"
        while (y.length < x.length)
            y += "0"
        return x === y ? 0 : (x < y ? -1 : 1)
    }

    function _isTime(text) {
        const match = /^(\d{2}):(\d{2})$/.exec(text)
        return match !== null && Number(match[1]) <= 23 && Number(match[2]) <= 59
    }

    function _isDateShape(text) {
        return /^\d{4}-\d{2}-\d{2}$/.test(text)
    }

    function _isRealDay(text) {
        return _isDateShape(text) && DateFormat.parts(text) !== null
    }

    function _isInstant(text) {
        const shape = /^\d{4}-\d{2}-\d{2}T([01]\d|2[0-3]):[0-5]\d(:[0-5]\d)?(Z|[+-]\d{2}:\d{2})$/
        return shape.test(text) && DateFormat.parts(text.substring(0, 10)) !== null
                && DateFormat.dateTime(text) !== text  // unchanged: not readable as an instant
    }

    function _trimmed(value) {
        return value === undefined || value === null ? "" : String(value).trim()
    }

    // The sentence of the first check that `value` fails, or "".
    function errorFor(field, value, values) {
        const f = field || {}
        const others = values || {}
        const text = _trimmed(value)

        if (text === "")
            return f.required ? "Bu alanı doldurun." : ""
        if (f.maxLength && text.length > f.maxLength)
            return "En fazla " + f.maxLength + " karakter girin."
        if (f.minLength && text.length < f.minLength)
            return "En az " + f.minLength + " karakter girin."

        if (f.format === "time") {
            if (!_isTime(text))
                return "Saati SS:DD biçiminde girin; örn. 09:30."
            const start = f.after ? _trimmed(others[f.after]) : ""
            if (start !== "" && _isTime(start) && text <= start)
                return "Bitiş saati başlangıçtan sonra olmalı."
        } else if (f.format === "datetime") {
            if (!_isInstant(text))
                return "Tarih ve saati GG.AA.YYYY SS:DD biçiminde girin."
        } else if (f.format === "date" || f.format === "month") {
            if (!_isDateShape(text))
                return "Tarihi GG.AA.YYYY biçiminde girin veya takvimden seçin."
            if (!_isRealDay(text))
                return "Geçerli bir takvim tarihi girin."
            if (f.format === "month" && text.substring(8, 10) !== "01")
                return "Maaş ayı için ayın ilk gününü seçin; örn. 01.10.2026."
            const start = f.notBefore ? _trimmed(others[f.notBefore]) : ""
            if (start !== "" && _isRealDay(start) && text < start)
                return typeof f.dateOrderMessage === "string" && f.dateOrderMessage !== ""
                        ? f.dateOrderMessage : "Bitiş tarihi başlangıçtan önce olamaz."
        }

        if (f.scale !== undefined && f.scale !== null) {
            const shape = f.scale > 0
                    ? new RegExp("^\\d+([.,]\\d{1," + Math.floor(f.scale) + "})?$")
                    : /^\d+$/
            if (!shape.test(text))
                return f.scale > 0
                        ? "En fazla " + f.scale + " ondalık basamak kullanın; binlik ayırıcı eklemeyin."
                        : "Tam sayı girin."
            if (f.positive && compareDecimal(text, "0") <= 0)
                return "Bu değer sıfırdan büyük olmalı."
            if (f.maximum !== undefined && f.maximum !== null && f.maximum !== ""
                    && compareDecimal(text, f.maximum) > 0)
                return "En fazla " + f.maximum + " girin."
        }
        return ""
    }
}
