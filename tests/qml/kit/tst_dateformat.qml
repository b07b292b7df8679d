import QtQuick
import QtTest
import Yarnelit

// Runs under several machine time zones; every answer must be the same.
TestCase {
    name: "DateFormat"

    function test_parts_data() {
        return [
            { tag: "leap day", value: "2024-02-29", expected: [2024, 2, 29] },
            { tag: "first year", value: "0001-01-01", expected: [1, 1, 1] },
            { tag: "two-digit year stays", value: "0099-12-31", expected: [99, 12, 31] },
            { tag: "last day", value: "9999-12-31", expected: [9999, 12, 31] },
            { tag: "common year 29 February", value: "2026-02-29", expected: null },
            { tag: "1900 not a leap year", value: "1900-02-29", expected: null },
            { tag: "2000 a leap year", value: "2000-02-29", expected: [2000, 2, 29] },
            { tag: "31 April", value: "2026-04-31", expected: null },
            { tag: "month 13", value: "2026-13-01", expected: null },
            { tag: "month 00", value: "2026-00-10", expected: null },
            { tag: "day 00", value: "2026-01-00", expected: null },
            { tag: "year 0000", value: "0000-01-01", expected: null },
            { tag: "one-digit month", value: "2026-1-05", expected: null },
            { tag: "date-time", value: "2026-01-05T00:00", expected: null },
            { tag: "null", value: null, expected: null },
            { tag: "zero", value: 0, expected: null },
        ]
    }
    function test_parts(data) {
        compare(DateFormat.parts(data.value), data.expected)
    }

    function test_pad_data() {
        return [
            { tag: "one digit", value: 5, length: undefined, expected: "05" },
            { tag: "already long", value: 123, length: undefined, expected: "123" },
            { tag: "year", value: 26, length: 4, expected: "0026" },
        ]
    }
    function test_pad(data) {
        compare(data.length === undefined ? DateFormat.pad(data.value) : DateFormat.pad(data.value, data.length),
                data.expected)
    }

    function test_iso_data() {
        return [
            { tag: "typed day", value: "05.03.2026", withTime: false, expected: "2026-03-05" },
            { tag: "typed day with spaces", value: "  05.03.2026 ", withTime: false, expected: "2026-03-05" },
            { tag: "typed date-time", value: "05.03.2026 10:30", withTime: true, expected: "2026-03-05T10:30:00+03:00" },
            { tag: "typed date-time with spaces", value: " 05.03.2026 23:59 ", withTime: true,
              expected: "2026-03-05T23:59:00+03:00" },
            { tag: "time without withTime", value: "05.03.2026 10:30", withTime: false, expected: "05.03.2026 10:30" },
            { tag: "time required", value: "05.03.2026", withTime: true, expected: "05.03.2026" },
            { tag: "hour 24", value: "05.03.2026 24:00", withTime: true, expected: "05.03.2026 24:00" },
            { tag: "minute 60", value: "05.03.2026 10:60", withTime: true, expected: "05.03.2026 10:60" },
            { tag: "31 February", value: "31.02.2026", withTime: false, expected: "31.02.2026" },
            { tag: "one-digit parts", value: "5.3.2026", withTime: false, expected: "5.3.2026" },
            { tag: "slashes", value: "05/03/2026", withTime: false, expected: "05/03/2026" },
            { tag: "two spaces before time", value: "05.03.2026  10:30", withTime: true, expected: "05.03.2026  10:30" },
            { tag: "seconds typed", value: "05.03.2026 10:30:00", withTime: true, expected: "05.03.2026 10:30:00" },
            { tag: "ISO day", value: "2026-03-05", withTime: false, expected: "2026-03-05" },
            { tag: "ISO day with withTime", value: "2026-03-05", withTime: true, expected: "2026-03-05" },
            { tag: "ISO date-time unchanged", value: "2026-03-05T10:30:00Z", withTime: true,
              expected: "2026-03-05T10:30:00Z" },
            { tag: "typed first year", value: "01.01.0001", withTime: false, expected: "0001-01-01" },
            { tag: "null", value: null, withTime: false, expected: "" },
            { tag: "blank", value: "   ", withTime: true, expected: "" },
        ]
    }
    function test_iso(data) {
        compare(DateFormat.iso(data.value, data.withTime), data.expected)
    }

    function test_isoWithoutSecondArgument() {
        compare(DateFormat.iso("05.03.2026"), "2026-03-05")
        compare(DateFormat.iso("05.03.2026 10:30"), "05.03.2026 10:30")
    }

    function test_day_data() {
        return [
            { tag: "ISO day", value: "2026-03-05", expected: "05.03.2026" },
            { tag: "first year", value: "0001-01-01", expected: "01.01.0001" },
            { tag: "instant after 21:00 UTC is the next day", value: "2026-03-05T22:30:00Z", expected: "06.03.2026" },
            { tag: "instant with offset", value: "2026-03-05T00:30:00+03:00", expected: "05.03.2026" },
            { tag: "unreadable date-time keeps its first ten characters", value: "2026-02-30T10:00Z",
              expected: "2026-02-30" },
            { tag: "year 9999 rolling into 10000 in Turkey time", value: "9999-12-31T22:00:00Z",
              expected: "01.01.10000" },
            { tag: "other text", value: "abc", expected: "abc" },
            { tag: "impossible day unchanged", value: "2026-02-30", expected: "2026-02-30" },
            { tag: "empty", value: "", expected: "—" },
            { tag: "null", value: null, expected: "—" },
        ]
    }
    function test_day(data) {
        compare(DateFormat.day(data.value), data.expected)
    }

    function test_dayMissingText() {
        compare(DateFormat.day("", ""), "")
        compare(DateFormat.day(undefined, "yok"), "yok")
    }

    function test_dateTime_data() {
        return [
            { tag: "UTC evening", value: "2026-03-05T22:30:00Z", expected: "06.03.2026 01:30" },
            { tag: "summer, no daylight saving", value: "2026-07-01T09:00:00+03:00", expected: "01.07.2026 09:00" },
            { tag: "winter with offset", value: "2026-01-15T09:00:00+03:00", expected: "15.01.2026 09:00" },
            { tag: "Los Angeles summer offset", value: "2026-07-01T09:00:00-07:00", expected: "01.07.2026 19:00" },
            { tag: "Tokyo offset", value: "2026-03-05T09:00:00+09:00", expected: "05.03.2026 03:00" },
            { tag: "across the year", value: "2025-12-31T21:00:00Z", expected: "01.01.2026 00:00" },
            { tag: "across a leap day", value: "2024-02-28T22:00:00Z", expected: "29.02.2024 01:00" },
            { tag: "fractional seconds", value: "2026-03-05T10:30:59.999Z", expected: "05.03.2026 13:30" },
            { tag: "no seconds", value: "2026-03-05T10:30Z", expected: "05.03.2026 13:30" },
            { tag: "compact offset", value: "2026-03-05T10:30:00+0300", expected: "05.03.2026 10:30" },
            { tag: "daylight-saving night in Europe", value: "2026-03-29T01:30:00Z", expected: "29.03.2026 04:30" },
            { tag: "without offset read as Turkey time", value: "2026-03-05T10:30:00", expected: "05.03.2026 10:30" },
            { tag: "impossible day unchanged", value: "2026-02-30T10:00Z", expected: "2026-02-30T10:00Z" },
            { tag: "hour 25 unchanged", value: "2026-03-05T25:00:00Z", expected: "2026-03-05T25:00:00Z" },
            { tag: "plain day is no instant", value: "2026-03-05", expected: "2026-03-05" },
            { tag: "year 9999 rolling into 10000 in Turkey time", value: "9999-12-31T22:00:00Z",
              expected: "01.01.10000 01:00" },
            { tag: "other text", value: "abc", expected: "abc" },
            { tag: "empty", value: "", expected: "—" },
        ]
    }
    function test_dateTime(data) {
        compare(DateFormat.dateTime(data.value), data.expected)
    }

    function test_dateTimeMissingText() {
        compare(DateFormat.dateTime(null, ""), "")
    }

    function test_display_data() {
        return [
            { tag: "instant", value: "2026-03-05T22:30:00Z", expected: "06.03.2026 01:30" },
            { tag: "day", value: "2026-03-05", expected: "05.03.2026" },
            { tag: "month", value: "2026-05", expected: "05.2026" },
            { tag: "month 13 unchanged", value: "2026-13", expected: "2026-13" },
            { tag: "impossible day unchanged", value: "2026-02-30", expected: "2026-02-30" },
            { tag: "other text", value: "Ekim", expected: "Ekim" },
            { tag: "null", value: null, expected: "—" },
            { tag: "undefined", value: undefined, expected: "—" },
            { tag: "empty", value: "", expected: "—" },
            { tag: "number 0", value: 0, expected: "0" },
        ]
    }
    function test_display(data) {
        compare(DateFormat.display(data.value), data.expected)
    }

    function test_keys_data() {
        return [
            { tag: "issue_date", key: "issue_date", date: true, temporal: true },
            { tag: "delivery_on", key: "delivery_on", date: true, temporal: true },
            { tag: "valid_from", key: "valid_from", date: true, temporal: true },
            { tag: "valid_until", key: "valid_until", date: true, temporal: true },
            { tag: "effective_from", key: "effective_from", date: true, temporal: true },
            { tag: "effective_to", key: "effective_to", date: true, temporal: true },
            { tag: "period", key: "period", date: true, temporal: true },
            { tag: "created_at", key: "created_at", date: false, temporal: true },
            { tag: "name", key: "name", date: false, temporal: false },
            { tag: "period inside a word", key: "periods", date: false, temporal: false },
            { tag: "date alone", key: "date", date: false, temporal: false },
        ]
    }
    function test_keys(data) {
        compare(DateFormat.isDateKey(data.key), data.date)
        compare(DateFormat.isTemporalKey(data.key), data.temporal)
    }

    function test_plain_data() {
        return [
            { tag: "text", value: "Depo", expected: "Depo" },
            { tag: "zero", value: 0, expected: "0" },
            { tag: "false", value: false, expected: "false" },
            { tag: "null", value: null, expected: "—" },
            { tag: "empty", value: "", expected: "—" },
        ]
    }
    function test_plain(data) {
        compare(DateFormat.plain(data.value), data.expected)
    }

    function test_factValue_data() {
        return [
            { tag: "month fact with a full date", fact: { format: "month", value: "2026-05-01" }, expected: "01.05.2026" },
            { tag: "period fact with a month", fact: { format: "period", value: "2026-05" }, expected: "05.2026" },
            { tag: "date fact", fact: { format: "date", value: "2026-03-05" }, expected: "05.03.2026" },
            { tag: "datetime fact", fact: { format: "datetime", value: "2026-03-05T22:30:00Z" },
              expected: "06.03.2026 01:30" },
            { tag: "no format holding 0", fact: { value: 0 }, expected: "0" },
            { tag: "no format holding empty", fact: { value: "" }, expected: "—" },
            { tag: "no format keeps date text", fact: { value: "2026-03-05" }, expected: "2026-03-05" },
            { tag: "other format", fact: { format: "money", value: "12.5" }, expected: "12.5" },
            { tag: "date fact without value", fact: { format: "date" }, expected: "—" },
        ]
    }
    function test_factValue(data) {
        compare(DateFormat.factValue(data.fact), data.expected)
    }
}
