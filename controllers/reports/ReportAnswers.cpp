#include "ReportAnswers.h"

namespace ReportAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerRoutes::rows;

namespace {

// The figures of each report's rows: shown in the table, the detail and
// (for sales) the chart, as missing when they are no figures.
Fields figures(const QByteArray &kind)
{
    const auto shown = [](std::initializer_list<std::pair<QByteArray, Kind>> keys) {
        Fields fields;
        for (const auto &[key, kind] : keys)
            fields.append({ key, kind, true, {}, true });
        return rows(fields);
    };
    if (kind == "sales")
        return shown({ { "document_count", Kind::Count }, { "customer_count", Kind::Count },
            { "net_total", Kind::Decimal }, { "tax_total", Kind::Decimal },
            { "grand_total", Kind::Decimal }, { "return_total", Kind::Decimal } });
    if (kind == "stock")
        return shown({ { "quantity", Kind::Decimal }, { "min_stock", Kind::Measure },
            { "unit_cost_net", Kind::Price }, { "stock_value_net", Kind::Decimal } });
    return shown({ { "quantity_delta", Kind::Decimal }, { "unit_cost_net", Kind::Price },
        { "total_cost_net", Kind::Decimal } });
}

} // namespace

AnswerRoutes::Routes routes()
{
    // What every report carries beside its rows: the kind it answers, its
    // count and pages, its totals as the server words them, and what the
    // sales report compares with the period before.
    const Fields report { { "kind", Kind::Code, true,
                              { QStringLiteral("sales"), QStringLiteral("stock"),
                                  QStringLiteral("movements") } },
        { "total", Kind::Count, true }, { "page", Kind::Count, true },
        { "pages", Kind::Count, true }, { "summary", Kind::Records, true },
        { "summary.*.label", Kind::Text, true }, { "summary.*.value", Kind::Text, true },
        { "summary.*.hint", Kind::Text, true }, { "columns", Kind::Records, true },
        { "detail_columns", Kind::Records, true }, { "comparison", Kind::Record, true },
        { "comparison.change_net", Kind::Decimal, true, {}, true },
        // A change in percent that is not given says the period before sold
        // nothing: one that is no figure is never read as that.
        { "comparison.change_percent", Kind::Decimal, true } };
    AnswerRoutes::Routes routes;
    for (const QByteArray kind : { "sales", "stock", "movements" }) {
        routes.append({ "GET", "/api/v1/reports/" + kind, Shape::Envelope, report + figures(kind) });
        routes.append({ "GET", "/api/v1/reports/" + kind + "/export/{}", std::nullopt });
    }
    return routes;
}

} // namespace ReportAnswers
