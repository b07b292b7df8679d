import QtQuick
import QtTest
import Yarnelit

TestCase {
    name: "ValueFormat"

    function test_text_data() {
        return [
            { tag: "text", value: "Bora İplik", text: "Bora İplik" },
            { tag: "markup stays text", value: "<b>x</b>", text: "<b>x</b>" },
            { tag: "zero", value: 0, text: "0" },
            { tag: "number", value: 12.5, text: "12.5" },
            { tag: "false", value: false, text: "false" },
            { tag: "empty text", value: "", text: "—" },
            { tag: "null", value: null, text: "—" },
            { tag: "absent", value: undefined, text: "—" },
            { tag: "record", value: { "amount": "1" }, text: "—" },
            { tag: "list", value: ["a"], text: "—" },
            { tag: "not a number", value: NaN, text: "—" },
            { tag: "infinite", value: Infinity, text: "—" }
        ]
    }
    function test_text(data) {
        compare(ValueFormat.text(data.value), data.text)
        compare(ValueFormat.text(data.value, ""), data.text === "—" ? "" : data.text, "with an empty fallback")
    }

    function test_records_data() {
        return [
            { tag: "records", value: [{ "id": 1 }, { "id": 2 }], ids: [1, 2] },
            { tag: "holes and texts", value: [null, { "id": 1 }, "x", 3, [], undefined, { "id": 2 }], ids: [1, 2] },
            { tag: "text", value: "abc", ids: [] },
            { tag: "record", value: { "id": 1 }, ids: [] },
            { tag: "null", value: null, ids: [] },
            { tag: "absent", value: undefined, ids: [] }
        ]
    }
    function test_records(data) {
        compare(ValueFormat.records(data.value).map(record => record.id), data.ids)
    }

    function test_decimal_data() {
        return [
            { tag: "grouping with a long fraction", value: "1234567.891", minimum: 2, expected: "1.234.567,891" },
            { tag: "negative", value: "-1234", minimum: 0, expected: "-1.234" },
            { tag: "leading zeros are grouped", value: "0001234", minimum: 0, expected: "0.001.234" },
            { tag: "trailing zeros dropped", value: "12.3400", minimum: 0, expected: "12,34" },
            { tag: "no minimum", value: "7", minimum: undefined, expected: "7" },
            { tag: "three digits stay one group", value: "999", minimum: 0, expected: "999" },
            { tag: "negative three digits", value: "-100", minimum: 0, expected: "-100" },
            { tag: "negative four digits", value: "-1000.5", minimum: 0, expected: "-1.000,5" },
            { tag: "minimum fills zeros", value: "5.1", minimum: 3, expected: "5,100" },
            { tag: "all-zero fraction", value: "5.000", minimum: 0, expected: "5" },
            { tag: "many digits beyond double", value: "123456789012345678.123456789", minimum: 2,
              expected: "123.456.789.012.345.678,123456789" },
            { tag: "number value", value: 12.5, minimum: 0, expected: "—" },
            { tag: "empty text", value: "", minimum: 0, expected: "—" },
            { tag: "comma", value: "1,5", minimum: 0, expected: "—" },
            { tag: "plus sign", value: "+1", minimum: 0, expected: "—" },
            { tag: "exponent", value: "1e5", minimum: 0, expected: "—" },
            { tag: "group separator", value: "1.234.5", minimum: 0, expected: "—" },
            { tag: "null", value: null, minimum: 0, expected: "—" },
        ]
    }
    function test_decimal(data) {
        compare(ValueFormat.decimal(data.value, data.minimum), data.expected)
    }

    // A minimum beyond any real need is read as the most fraction digits the
    // formatter writes; it answers at once instead of filling for ever.
    function test_decimalBoundsTheMinimum_data() {
        return [
            { tag: "infinity", minimum: Infinity },
            { tag: "a billion", minimum: 1e9 },
            { tag: "just above the bound", minimum: ValueFormat.maximumFraction + 1 },
        ]
    }
    function test_decimalBoundsTheMinimum(data) {
        compare(ValueFormat.decimal("1234.5", data.minimum),
                "1.234," + "5".padEnd(ValueFormat.maximumFraction, "0"))
    }

    function test_money_data() {
        return [
            { tag: "lira by default", value: "1234.5", currency: undefined, expected: "1.234,50 TL" },
            { tag: "zero", value: "0", currency: undefined, expected: "0,00 TL" },
            { tag: "TRY named", value: "3", currency: "TRY", expected: "3,00 TL" },
            { tag: "negative dollars", value: "-15.5", currency: "USD", expected: "-15,50 $" },
            { tag: "euro", value: "12", currency: "EUR", expected: "12,00 €" },
            { tag: "pound", value: "12", currency: "GBP", expected: "12,00 £" },
            { tag: "other code unchanged", value: "12", currency: "CHF", expected: "12,00 CHF" },
            { tag: "no rounding", value: "1.23456", currency: undefined, expected: "1,23456 TL" },
            { tag: "missing currency means lira", value: "2", currency: null, expected: "2,00 TL" },
            { tag: "number value", value: 12.5, currency: undefined, expected: "—" },
            { tag: "number value in dollars", value: 12.5, currency: "USD", expected: "—" },
            { tag: "empty text", value: "", currency: undefined, expected: "—" },
            { tag: "comma", value: "1,5", currency: undefined, expected: "—" },
            { tag: "trailing point", value: "1.", currency: undefined, expected: "—" },
            { tag: "leading point", value: ".5", currency: undefined, expected: "—" },
            { tag: "plus sign", value: "+1", currency: undefined, expected: "—" },
            { tag: "space inside", value: "1 000", currency: undefined, expected: "—" },
            { tag: "spaces around", value: " 10 ", currency: undefined, expected: "—" },
        ]
    }
    function test_money(data) {
        const result = data.currency === undefined ? ValueFormat.money(data.value)
                                                   : ValueFormat.money(data.value, data.currency)
        compare(result, data.expected)
    }

    function test_quantity_data() {
        return [
            { tag: "whole with zeros", value: "10.000", expected: "10" },
            { tag: "half", value: "2.500", expected: "2,5" },
            { tag: "thousand", value: "1000", expected: "1.000" },
            { tag: "not a decimal", value: "abc", expected: "—" },
        ]
    }
    function test_quantity(data) {
        compare(ValueFormat.quantity(data.value), data.expected)
    }

    function test_percent_data() {
        return [
            { tag: "whole", value: "18.00", expected: "%18" },
            { tag: "fraction", value: "7.5", expected: "%7,5" },
            { tag: "negative", value: "-2", expected: "%-2" },
            { tag: "null", value: null, expected: "—" },
            { tag: "number", value: 18, expected: "—" },
        ]
    }
    function test_percent(data) {
        compare(ValueFormat.percent(data.value), data.expected)
    }
}
