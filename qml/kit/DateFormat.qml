pragma Singleton
import QtQuick

// Conversions between the server's ISO values and the Turkish display.
// Calendar dates stay "yyyy-MM-dd" text and never pass through a time zone;
// instants are shown in Turkey time, a fixed UTC+3 with no daylight saving,
// whatever the machine's own zone is.
QtObject {
    // The mark of a missing or unreadable value, the one of ValueFormat.
    readonly property string missing: ValueFormat.missing
    readonly property int turkeyOffsetMinutes: 180

    // A value that counts as false (not given, null, "", 0) reads as "".
    function _text(value) {
        return value ? String(value) : ""
    }

    // [year, month, day] for a real day "yyyy-MM-dd" in the years 0001-9999,
    // else null.
    function parts(value) {
        const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(_text(value))
        if (!match)
            return null
        const y = Number(match[1]), m = Number(match[2]), d = Number(match[3])
        if (y < 1 || y > 9999)
            return null
        // setUTCFullYear, unlike Date.UTC, keeps the years 0-99 as they are.
        const built = new Date(0)
        built.setUTCFullYear(y, m - 1, d)
        if (built.getUTCFullYear() !== y || built.getUTCMonth() !== m - 1 || built.getUTCDate() !== d)
            return null
        return [y, m, d]
    }

    function pad(value, length) {
        const size = length === undefined ? 2 : length
        let text = String(value)
        while (text.length < size)
            text = "0" + text
        return text
    }

    // The server value of a typed date ("05.03.2026" -> "2026-03-05") or, with
    // `withTime`, date-time ("05.03.2026 10:30" -> "2026-03-05T10:30:00+03:00").
    // Anything else comes back trimmed, for the validator to report.
    function iso(value, withTime) {
        const text = _text(value).trim()
        if (text === "" || parts(text) !== null)
            return text
        const match = /^(\d{2})\.(\d{2})\.(\d{4})(?: (\d{2}):(\d{2}))?$/.exec(text)
        if (!match)
            return text
        const dayValue = match[3] + "-" + match[2] + "-" + match[1]
        if (parts(dayValue) === null)
            return text
        const hasTime = match[4] !== undefined
        if (!withTime)
            return hasTime ? text : dayValue
        if (!hasTime || Number(match[4]) > 23 || Number(match[5]) > 59)
            return text
        return dayValue + "T" + match[4] + ":" + match[5] + ":00+03:00"
    }

    // Milliseconds since the epoch of an ISO 8601 date-time, or NaN.
    // Accepts "yyyy-MM-ddTHH:mm", optional seconds and fraction, and "Z" or an
    // offset "+HH:MM", "+HHMM" or "+HH". A date-time without an offset is read
    // as Turkey time, the client's and the server's own wall clock.
    function _instant(value) {
        const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$/
                .exec(String(value))
        if (!match)
            return NaN
        const date = parts(match[1] + "-" + match[2] + "-" + match[3])
        const hour = Number(match[4]), minute = Number(match[5])
        const second = match[6] === undefined ? 0 : Number(match[6])
        if (date === null || hour > 23 || minute > 59 || second > 59)
            return NaN
        const millis = match[7] === undefined ? 0 : Math.floor(Number("0." + match[7]) * 1000)
        let offset = turkeyOffsetMinutes
        if (match[8] === "Z") {
            offset = 0
        } else if (match[8] !== undefined) {
            const digits = match[8].substring(1).replace(":", "")
            const offsetHours = Number(digits.substring(0, 2))
            const offsetMinutes = digits.length > 2 ? Number(digits.substring(2, 4)) : 0
            if (offsetHours > 23 || offsetMinutes > 59)
                return NaN
            offset = (match[8].charAt(0) === "-" ? -1 : 1) * (offsetHours * 60 + offsetMinutes)
        }
        const built = new Date(0)
        built.setUTCFullYear(date[0], date[1] - 1, date[2])
        built.setUTCHours(hour, minute, second, millis)
        return built.getTime() - offset * 60000
    }

    // "dd.MM.yyyy" of an ISO date, or the Turkey-time day of an ISO date-time.
    function day(value, missingText) {
        const text = _text(value)
        const date = parts(text)
        if (date !== null)
            return pad(date[2]) + "." + pad(date[1]) + "." + pad(date[0], 4)
        if (/^\d{4}-\d{2}-\d{2}T/.test(text)) {
            // The date part of the Turkey-time display, whatever the year's width.
            const shown = dateTime(text)
            return shown === text ? text.substring(0, 10) : shown.substring(0, shown.lastIndexOf(" "))
        }
        if (text === "")
            return missingText === undefined ? missing : missingText
        return text
    }

    // "dd.MM.yyyy HH:mm" of an instant in Turkey time; text that is not an
    // instant comes back unchanged.
    function dateTime(value, missingText) {
        const text = _text(value)
        if (text === "")
            return missingText === undefined ? missing : missingText
        const time = _instant(text)
        if (isNaN(time))
            return text
        const shown = new Date(time + turkeyOffsetMinutes * 60000)
        return pad(shown.getUTCDate()) + "." + pad(shown.getUTCMonth() + 1) + "." + pad(shown.getUTCFullYear(), 4)
                + " " + pad(shown.getUTCHours()) + ":" + pad(shown.getUTCMinutes())
    }

    // The display of any date-like value: instants, days and months; other
    // values as their text.
    function display(value) {
        if (value === undefined || value === null || value === "")
            return missing
        const text = String(value)
        if (/^\d{4}-\d{2}-\d{2}T/.test(text))
            return dateTime(text)
        if (/^\d{4}-\d{2}-\d{2}$/.test(text))
            return day(text)
        const month = /^(\d{4})-(0[1-9]|1[0-2])$/.exec(text)
        if (month)
            return month[2] + "." + month[1]
        return text
    }

    function isDateKey(key) {
        const text = String(key)
        return text.endsWith("_date") || text.endsWith("_on")
                || ["effective_from", "effective_to", "valid_until", "valid_from", "period"].indexOf(text) >= 0
    }

    function isTemporalKey(key) {
        return isDateKey(key) || String(key).endsWith("_at")
    }

    function plain(value) {
        return value === undefined || value === null || value === "" ? missing : String(value)
    }

    // The display text of a fact's value: dates by their shape, the rest as text.
    function factValue(fact) {
        if (fact === undefined || fact === null)
            return missing
        const format = fact.format
        if (format === "date" || format === "datetime" || format === "month" || format === "period")
            return display(fact.value)
        return plain(fact.value)
    }
}
