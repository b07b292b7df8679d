#include "CountAnswers.h"

#include "DecimalFigure.h"

#include <QJsonArray>

#include <algorithm>

namespace CountAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;
using AnswerRoutes::under;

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

// A quantity of a count line: a decimal of at most 3 decimals, the ledger's
// below zero too, within what a count holds.
bool lineQuantity(const QJsonValue &value, std::optional<DecimalFigure> *figure)
{
    static const DecimalFigure most = *DecimalFigure::read(QStringLiteral("999999999999999.999"));
    *figure = DecimalFigure::read(value);
    return *figure && DecimalFigure::decimalsOf(value.toString()) <= 3
        && (*figure)->withinSizeOf(most);
}

// One count line's figures as the card shows them side by side: what the
// ledger held and the difference are quantities, and a counted line's
// difference is its counted quantity less what the ledger held. A line whose
// figures say two things is no line to count on.
bool lineAgrees(const QJsonValue &entry)
{
    const QJsonObject line = entry.toObject();
    const QJsonValue expected = line.value(QLatin1String("expected_quantity"));
    const QJsonValue counted = line.value(QLatin1String("counted_quantity"));
    const QJsonValue difference = line.value(QLatin1String("difference"));
    std::optional<DecimalFigure> held;
    std::optional<DecimalFigure> found;
    std::optional<DecimalFigure> moved;
    if ((!expected.isUndefined() && !expected.isNull() && !lineQuantity(expected, &held))
        || (!difference.isUndefined() && !difference.isNull() && !lineQuantity(difference, &moved)))
        return false;
    if (!moved || counted.isUndefined() || counted.isNull())
        return true;
    found = DecimalFigure::read(counted);
    return held && found && *moved == *found - *held;
}

bool linesAgree(const QJsonValue &lines)
{
    const QJsonArray all = lines.toArray();
    return std::all_of(all.begin(), all.end(), lineAgrees);
}

// The lines of a count, of its review or of an entry's answer.
bool countLinesAgree(const QJsonValue &answer, const QJsonObject &)
{
    return linesAgree(answer.toObject().value(QLatin1String("lines")));
}
bool entryLineAgrees(const QJsonValue &answer, const QJsonObject &)
{
    const QJsonValue line = answer.toObject().value(QLatin1String("line"));
    return !line.isObject() || lineAgrees(line);
}

// What is wrong with a line whose figures say two things.
constexpr const char *lineTold = "Sunucunun yanıtındaki bir sayım satırının beklenen miktarı, "
                                 "sayılan miktarı ve farkı birbirini tutmuyor.";

const QList<AnswerRoutes::Agreement> &countLines()
{
    static const QList<AnswerRoutes::Agreement> agreements { { "a count line's difference is "
                                                               "its count less the ledger's",
        countLinesAgree, lineTold } };
    return agreements;
}

} // namespace

const Fields &review()
{
    // The review of a count's differences, as the page shows it and applies
    // it: a count never finds less than nothing.
    // It lists the lines it shows (those with a difference or a problem)
    // and counts the others.
    static const Fields fields
        = Fields { { "can_apply", Kind::Flag, true }, { "revision", Kind::Count, true },
              { "expected_hash", Kind::Text, true }, { "errors.*", Kind::Text, true },
              { "lines", Kind::Records, true }, { "lines.*.product_id", Kind::Id, true },
              { "lines.*.expected_quantity", Kind::Decimal, true },
              { "lines.*.counted_quantity", Kind::Measure, true },
              { "lines.*.difference", Kind::Decimal, true }, { "changed_lines", Kind::Count, true },
              { "unchanged_lines", Kind::Count, true } }
        + under("lines.*", lineShown());
    return fields;
}

const Fields &document()
{
    // A count as it is opened: its revision goes with every entry and with
    // its completion, and its state decides what is offered. A line's counted
    // quantity that is no quantity fails the open: shown as missing, the line
    // would read as not counted yet beside the difference the server worked
    // out from it. What the ledger held and the difference are shown beside
    // it as missing when they are no figures; a counted line's difference
    // that its count and the ledger's quantity do not make fails the open.
    static const Fields fields = Fields { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "state", Kind::Text, true }, { "lines.*.product_id", Kind::Text, true, {}, true },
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
        AnswerRoutes::Route {
            "GET", "/api/v1/stock-counts/{}", Shape::Object, document(), countLines() }
            .about("sayımda"),
        { "POST", "/api/v1/stock-counts", Shape::Object, written(), countLines() },
        { "POST", "/api/v1/stock-counts/{}/preview", Shape::Object, review(), countLines() },
        { "POST", "/api/v1/stock-counts/{}/entries", Shape::Object, entry(),
            { { "a count line's difference is its count less the ledger's", entryLineAgrees,
                lineTold } } },
        { "POST", "/api/v1/stock-counts/{}/apply", Shape::Object, written(), countLines() },
        { "POST", "/api/v1/stock-counts/{}/cancel", Shape::Object, written(), countLines() },
        { "POST", "/api/v1/product-labels/preview", Shape::Object,
            { { "preview_png", Kind::Text, true }, { "label_count", Kind::Count, true },
                { "page_count", Kind::Count, true }, { "expected_hash", Kind::Text, true },
                shown("columns", Kind::Count), shown("rows", Kind::Count), shown("paper") } },
        { "POST", "/api/v1/product-labels/pdf", std::nullopt },
    };
}

} // namespace CountAnswers
