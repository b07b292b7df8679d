#include "ReportAnswers.h"

namespace ReportAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;
using AnswerRoutes::under;

namespace {

// The figures of each report's rows: shown in the table, the detail and
// (for sales) the chart, as missing when they are no figures. The report is
// kept as it comes: a figure may come as a decimal string or as a number,
// and is taken once as its decimal text.
Fields figures(const QByteArray &kind)
{
    const auto shown = [](std::initializer_list<std::pair<QByteArray, Kind>> keys) {
        Fields fields;
        for (const auto &[key, kind] : keys)
            fields.append(kind == Kind::Count ? AnswerReader::shown(key, kind)
                                              : AnswerReader::shownFigure(key, kind));
        return rows(fields);
    };
    // The texts a row names itself by, which the columns show by their keys;
    // a period may come as a number, and is its text.
    const auto texts = [](std::initializer_list<const char *> keys) {
        return rows(shownTexts(keys) + shownTexts({ "label", "note" })
            + Fields { AnswerReader::shownFigure("period", Kind::TextOrNumber) });
    };
    if (kind == "sales")
        return shown({ { "document_count", Kind::Count }, { "customer_count", Kind::Count },
                   { "net_total", Kind::Decimal }, { "tax_total", Kind::Decimal },
                   { "grand_total", Kind::Decimal }, { "return_total", Kind::Decimal },
                   { "bar_percent", Kind::Share } })
            + texts({ "customer_id", "customer_name", "product_id", "product_name", "category_id",
                "project_id", "name" });
    if (kind == "stock")
        return shown({ { "quantity", Kind::Decimal }, { "min_stock", Kind::Measure },
                   { "unit_cost_net", Kind::Price }, { "stock_value_net", Kind::Decimal } })
            + texts({ "category_id", "last_movement_at", "last_movement_label", "product_code",
                "product_id", "product_name", "stock_state", "stock_state_label", "unit_code",
                "warehouse_id", "warehouse_name" });
    return shown({ { "quantity_delta", Kind::Decimal }, { "unit_cost_net", Kind::Price },
               { "total_cost_net", Kind::Decimal } })
        + texts({ "id", "category_id", "created_at", "document_label", "document_no",
            "movement_label", "movement_type", "product_id", "product_name", "time_label",
            "warehouse_id", "warehouse_name", "unit_code" });
}

// A column as the report lays it out: the row's key it shows, its heading,
// width and form, and the label of each code it may hold.
Fields columnFields()
{
    return { { "key", Kind::Text, true }, { "label", Kind::Text, true },
        { "width", Kind::Count, true }, { "mono", Kind::Flag, true },
        { "mobile", Kind::Flag, true }, { "mobileDetail", Kind::Text, true },
        { "format", Kind::Text, true }, { "suffix", Kind::Text, true },
        { "labels", Kind::Labels, true }, { "mobileLabels", Kind::Labels, true } };
}

} // namespace

AnswerRoutes::Routes routes()
{
    // What every report carries beside its rows: the kind it answers, its
    // count and pages, its totals as the server words them, and what the
    // sales report compares with the period before.
    const Fields report = Fields { { "kind", Kind::Code, true,
                                       { QStringLiteral("sales"), QStringLiteral("stock"),
                                           QStringLiteral("movements") } },
        { "total", Kind::Count, true }, { "page", Kind::Count, true },
        { "pages", Kind::Count, true }, { "summary", Kind::Records, true },
        // A summary's value is shown as it comes: a number as its text.
        { "summary.*.label", Kind::Text, true },
        AnswerReader::shownFigure("summary.*.value", Kind::Cell),
        { "summary.*.hint", Kind::Text, true }, { "columns", Kind::Records, true },
        { "detail_columns", Kind::Records, true }, { "comparison", Kind::Record, true },
        { "title", Kind::Text, true }, { "period_label", Kind::Text, true },
        shown("notes", Kind::Texts), { "comparison.change_net", Kind::Decimal, true, {}, true },
        // A change in percent that is not given says the period before sold
        // nothing: one that is no figure is never read as that.
        { "comparison.change_percent", Kind::Decimal, true } }
        + under("columns.*", columnFields()) + under("detail_columns.*", columnFields());
    AnswerRoutes::Routes routes;
    for (const QByteArray kind : { "sales", "stock", "movements" }) {
        // The columns are the server's: a row keeps every key they name.
        AnswerRoutes::Route page = AnswerRoutes::Route { "GET", "/api/v1/reports/" + kind,
            Shape::Envelope, report + figures(kind) }
                                       .about("raporda");
        page.rows = "items.*";
        page.namedBy = { "columns.*.key", "detail_columns.*.key" };
        routes.append(page);
        routes.append({ "GET", "/api/v1/reports/" + kind + "/export/{}", std::nullopt });
    }
    return routes;
}

} // namespace ReportAnswers
