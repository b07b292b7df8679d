pragma Singleton
import QtQuick

// Turkish display of decimal strings (money, quantities, percentages).
// Works on the text alone: no value passes through a floating-point number,
// so no digit is rounded away or invented.
QtObject {
    // The mark of a missing or unreadable value in every formatter, card and
    // table of the client: an em dash.
    readonly property string missing: "\u2014"
    // The most fraction digits a caller may ask for; a larger minimum (or
    // Infinity) is read as this many.
    readonly property int maximumFraction: 100

    // The text of a server value as a person reads it: a text as it is, a
    // finite number or a truth value written out, and "—" (or `empty`, such
    // as "" for a field the user edits) for anything else: a missing or empty
    // value, a record, a list or a number that is none.
    function text(value, empty) {
        const none = empty === undefined ? missing : empty
        if (typeof value === "string")
            return value === "" ? none : value
        if (typeof value === "number")
            return isFinite(value) ? String(value) : none
        if (typeof value === "boolean")
            return String(value)
        return none
    }

    // The records of a list, a JavaScript array and a list handed over by a
    // controller alike; entries that are no record are left out, and
    // anything that is no list gives none.
    function records(value) {
        if (value === undefined || value === null || typeof value !== "object"
                || typeof value.length !== "number")
            return []
        return Array.from(value).filter(entry => entry !== null && entry !== undefined
                                        && typeof entry === "object" && !Array.isArray(entry))
    }

    // The display of a decimal string ("-1234.5" -> "-1.234,5") with at least
    // `minimumFraction` fraction digits; "—" for anything that is not one.
    function decimal(value, minimumFraction) {
        if (typeof value !== "string" || !/^-?\d+(\.\d+)?$/.test(value))
            return missing
        const point = value.indexOf(".")
        let integer = point < 0 ? value : value.substring(0, point)
        let fraction = point < 0 ? "" : value.substring(point + 1)
        let sign = ""
        if (integer.charAt(0) === "-") {
            sign = "-"
            integer = integer.substring(1)
        }
        const groups = []
        for (let end = integer.length; end > 0; end -= 3)
            groups.push(integer.substring(Math.max(0, end - 3), end))
        const grouped = groups.reverse().join(".")
        fraction = fraction.replace(/0+$/, "")
        const minimum = typeof minimumFraction === "number" && minimumFraction > 0
                ? Math.min(Math.floor(minimumFraction), maximumFraction) : 0
        fraction = fraction.padEnd(minimum, "0")
        return sign + grouped + (fraction === "" ? "" : "," + fraction)
    }

    // "1.234,50 TL": the amount with two fraction digits and the currency's
    // sign after it. A missing currency means Turkish lira.
    function money(value, currency) {
        const amount = decimal(value, 2)
        if (amount === missing)
            return missing
        const code = currency === undefined || currency === null || currency === "" ? "TRY" : String(currency)
        const signs = { "TRY": "TL", "USD": "$", "EUR": "\u20AC", "GBP": "\u00A3" }
        return amount + " " + (signs.hasOwnProperty(code) ? signs[code] : code)
    }

    function quantity(value) {
        return decimal(value, 0)
    }

    function percent(value) {
        const amount = decimal(value, 0)
        return amount === missing ? missing : "%" + amount
    }

    // A text as a left-to-right line shows it, whatever right-to-left marks
    // (U+200F, pasted names bring them) it holds: the marks are left out. A
    // line that starts at such a mark, the last line of a wrapped text cut
    // short included, would otherwise turn right-to-left and lose its end
    // instead of its start.
    function leftToRight(value) {
        return String(value).replace(/\u200F/g, "")
    }
}
