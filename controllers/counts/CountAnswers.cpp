#include "CountAnswers.h"

namespace CountAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;

namespace {

// What a count's line shows of its product, as it was when it was counted.
Fields lineShown()
{
    return shownTexts({ "name_snapshot", "sku_snapshot", "unit_code", "problem" })
        + Fields { shown("stale", Kind::Flag), shown("current_quantity", Kind::Decimal) };
}

// What a count shows of itself.
Fields countShown()
{
    return shownTexts(
               { "applied_at", "created_at", "scope", "title", "count_no", "warehouse_code" })
        + Fields { { "warehouse_id", Kind::Text, true } };
}

} // namespace
using AnswerRoutes::rows;
using AnswerRoutes::under;

const Fields &review()
{
    // The review of a count's differences, as the page shows it and applies
    // it: a count never finds less than nothing.
    static const Fields fields = Fields { { "can_apply", Kind::Flag, true },
        { "revision", Kind::Count, true }, { "expected_hash", Kind::Text, true },
        { "lines", Kind::Records, true }, { "lines.*.product_id", Kind::Id, true },
        { "lines.*.expected_quantity", Kind::Decimal, true },
        { "lines.*.counted_quantity", Kind::Measure, true },
        { "lines.*.difference", Kind::Decimal, true }, { "changed_lines", Kind::Count, true } }
        + under("lines.*", lineShown()) + Fields { { "errors", Kind::Texts, true } };
    return fields;
}

const Fields &document()
{
    // A count as it is opened: its revision goes with every entry and with
    // its completion, and its state decides what is offered. A line's counted
    // quantity that is no quantity fails the open: shown as missing, the line
    // would read as not counted yet beside the difference the server worked
    // out from it. What was expected and the difference are shown, as missing
    // when they are no figures.
    static const Fields fields = Fields { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "state", Kind::Text, true }, { "lines", Kind::Records, true },
        { "lines.*.product_id", Kind::Text, true },
        { "lines.*.counted_quantity", Kind::Measure, true },
        shown("lines.*.expected_quantity", Kind::Decimal),
        shown("lines.*.difference", Kind::Decimal) }
        + countShown() + under("lines.*", lineShown());
    return fields;
}

const Fields &entry()
{
    // An entry's new revision and line.
    static const Fields fields = Fields { { "revision", Kind::Count }, { "line", Kind::Record },
        { "line.product_id", Kind::Id }, { "line.expected_quantity", Kind::Decimal, true },
        { "line.counted_quantity", Kind::Measure, true },
        { "line.difference", Kind::Decimal, true }, { "line.stale", Kind::Flag, true } }
        + under("line", lineShown());
    return fields;
}

const Fields &written()
{
    // The whole count document of a creation, an apply or a cancel.
    static const Fields fields = Fields { { "id", Kind::Id }, { "state", Kind::Text },
        { "revision", Kind::Count }, { "lines", Kind::Records }, { "lines.*.product_id", Kind::Id },
        { "lines.*.expected_quantity", Kind::Decimal, true },
        { "lines.*.counted_quantity", Kind::Measure, true },
        { "lines.*.difference", Kind::Decimal, true }, { "count_no", Kind::Text, true },
        { "title", Kind::Text, true }, { "warehouse_code", Kind::Text, true } }
        + countShown() + under("lines.*", lineShown());
    return fields;
}

AnswerRoutes::Routes routes()
{
    return {
        { "GET", "/api/v1/stock-counts", Shape::Envelope,
            rows(Fields { { "id", Kind::Id }, { "count_no", Kind::Text, true },
                     { "name", Kind::Text, true }, { "title", Kind::Text, true },
                     { "state", Kind::Text, true }, { "revision", Kind::Count, true } }
                + countShown()) },
        { "GET", "/api/v1/stock-counts/{}", Shape::Object, document() },
        { "POST", "/api/v1/stock-counts", Shape::Object, written() },
        { "POST", "/api/v1/stock-counts/{}/preview", Shape::Object, review() },
        { "POST", "/api/v1/stock-counts/{}/entries", Shape::Object, entry() },
        { "POST", "/api/v1/stock-counts/{}/apply", Shape::Object, written() },
        { "POST", "/api/v1/stock-counts/{}/cancel", Shape::Object, written() },
        { "POST", "/api/v1/product-labels/preview", Shape::Object,
            { { "preview_png", Kind::Text, true }, { "label_count", Kind::Count, true },
                { "page_count", Kind::Count, true }, { "expected_hash", Kind::Text, true },
                shown("columns", Kind::Count), shown("rows", Kind::Count), shown("paper") } },
        { "POST", "/api/v1/product-labels/pdf", std::nullopt },
    };
}

} // namespace CountAnswers
