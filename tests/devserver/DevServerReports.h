#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevLink.h"
#include "DevReportPrint.h"
#include "FakeServer.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class DevServerStock;

// The management reports of the development server, worked out from the
// store when asked, with the filters, grouping and page the query asks
// for:
// - sales: the sales, invoices and quote deliveries of the store, one row
//   a day (or a month with "group_by" "MONTH"): documents, customers, net,
//   tax and totals, each bar measured against the highest period of the
//   filtered report;
// - stock: each product's balance in each warehouse where it moved (and
//   every active product that never moved, at zero; in the warehouse asked
//   every active product), from the movements, valued by the one cost rule
//   (DevStockCosts), its state critical by the start page's rule;
// - movements: every stock movement, newest first, with its cost by that
//   rule and its kind in Turkish.
// A report's fixture file gives only its shape (columns, the labels and
// hints of its summary, notes); every figure is computed. The exports (PDF
// and Excel) hold every filtered row, the summary and the period.
class DevServerReports
{
public:
    // `stock` outlives this object.
    void load(const DevFixtures &fixtures, const DevServerStock *stock);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response) const;

    // A sale, invoice or quote delivery of the store as the reports count it.
    struct Sale
    {
        QString id;
        QString number;
        QString kind;
        QDate day;
        QString customer; // the customer's id, else its name
        QString customerName;
        QString project;
        QString warehouse;
        QString createdAt;
        QJsonObject fx; // the document's "fx_snapshot", or empty
        // Each line: "product_id", "quantity", "unit_price_net", "net",
        // "tax", "grand" (amounts in TRY, ten-thousandths).
        QList<QJsonObject> lines;
    };
    // Every sale, invoice and quote delivery of the store, as the documents
    // stand (an invoice made from a sale is that sale, not another), the
    // newest first.
    static QList<Sale> sales(const DevFixtures &fixtures);
    // The net, tax and total of a line of a sale, in TRY.
    static void lineAmounts(const QJsonObject &line, DevDecimal::Value *net,
        DevDecimal::Value *tax, DevDecimal::Value *grand);

private:
    // The rows of a report that a page shows: from `first`, at most
    // `count` (all of them unless a count is given).
    struct Window
    {
        explicit Window(qsizetype from = 0, qsizetype rows = -1)
            : first(from)
            , count(rows)
        {
        }
        qsizetype first;
        qsizetype count;
        bool holds(qsizetype row) const
        {
            return count < 0 || (row >= first && row < first + count);
        }
    };
    // `lines` with the net, tax and total of each, as lines of `sale`.
    static void priceLines(const QJsonArray &lines, Sale *sale);
    // The whole report of `kind` (its summary and total of every filtered
    // row, and the rows of `window`; the stock report's rows made in
    // `made` instead where given), or a refusal.
    bool report(const QString &kind, const FakeRequest &request, QJsonObject *answer,
        FakeResponse *refusal, const Window &window = Window(),
        DevReportPrint::Rows *made = nullptr) const;
    bool salesReport(const FakeRequest &request, QJsonObject *answer, FakeResponse *refusal) const;
    bool stockReport(const FakeRequest &request, QJsonObject *answer, FakeResponse *refusal,
        const Window &window, DevReportPrint::Rows *made = nullptr) const;
    bool movementReport(
        const FakeRequest &request, QJsonObject *answer, FakeResponse *refusal) const;
    FakeResponse exported(const QString &kind, const QString &format, const QJsonObject &report,
        const DevReportPrint::Rows &rows) const;

    DevFixtures m_fixtures;
    DevLink<const DevServerStock> m_stock;
};
