/*
 * Builds the parts of a product's page as JSON rows (purchases, sales, an analysis by period, the
 * price history) and records changes of its card prices. answer() picks a part, filters its rows
 * and pages what is left. analysis() sums up the rows that purchases() and sales() make, so a
 * change to their keys or units reaches it too. The price change functions write to the same
 * history path that analysis() and answer() read, though in the fixtures handed to them and not
 * through the member that load() sets. load() has to come before the parts are asked for.
 */
#include "DevProductSections.h"

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevListQuery.h"
#include "DevServerReports.h"
#include "DevServerStock.h"
#include "DevStockCosts.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QMap>

namespace {

using DevDecimal::Value;

const QString kApi = QStringLiteral("/api/v1");

// A plain function pointer used as a short name; it compiles only while DevFixtures::text has a
// single overload.
const auto text = &DevFixtures::text;

// The one place that spells the path, so that changes are written where they are later read.
QString historyPath(const QString &productId)
{
    return kApi + QStringLiteral("/products/") + productId + QStringLiteral("/price-history");
}

// Sends JSON null for an empty text, so the key stays in the row without a value.
QJsonValue orNull(const QString &value)
{
    return value.isEmpty() ? QJsonValue() : QJsonValue(value);
}

// `later` against `earlier` in per cent, with two decimals; null when the
// earlier figure is zero or unknown.
QJsonValue change(const QJsonValue &earlier, const QJsonValue &later)
{
    // A `later` that is no string gives null as well. From "80.0000" to "100.0000" the result is
    // (100 - 80) / 80 × 100, "25.00"; a fall comes out negative.
    const Value first = DevDecimal::parse(earlier.toString());
    if (!earlier.isString() || !later.isString() || first == 0)
        return QJsonValue();
    return DevDecimal::format(DevDecimal::multiply(DevDecimal::divide(
                                  DevDecimal::parse(later.toString()) - first, first),
                                  DevDecimal::units(100)),
        2);
}

} // namespace

void DevProductSections::load(const DevFixtures &fixtures, const DevServerStock *stock)
{
    // The stock is kept as a pointer and not owned, so it has to outlive the calls made here. It
    // may be null; purchases then have no movement ids.
    m_fixtures = fixtures;
    m_stock = stock;
}

QJsonArray DevProductSections::purchases(const QString &productId) const
{
    // Makes one row for each receipt line of the product, so a receipt that lists it twice gives
    // two rows.
    QJsonArray rows;
    const QJsonArray movements = m_stock ? m_stock->movementsOfProduct(productId) : QJsonArray();
    for (const QJsonValue &value : m_fixtures.rows(kApi + QStringLiteral("/purchase-receipts"))) {
        const QString id = text(value.toObject(), QStringLiteral("id"));
        // The receipt stored under its own path is preferred; the list's row stands in where there
        // is none.
        QJsonObject receipt = m_fixtures.object(kApi + QStringLiteral("/purchase-receipts/") + id);
        if (receipt.isEmpty())
            receipt = value.toObject();
        const QJsonObject fx = receipt.value(QStringLiteral("fx_snapshot")).toObject();
        // The lines in the original currency are matched to the receipt's lines by index, so both
        // lists must be in the same order.
        const QJsonArray originals = fx.value(QStringLiteral("original_lines")).toArray();
        const QJsonArray lines = receipt.value(QStringLiteral("lines")).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines.at(i).toObject();
            if (text(line, QStringLiteral("product_id")) != productId)
                continue;
            Value net = 0;
            Value tax = 0;
            Value grand = 0;
            DevServerReports::lineAmounts(line, &net, &tax, &grand);
            const Value price = DevDecimal::parse(text(line, QStringLiteral("unit_price_net")));
            // What the line cost a unit, as the stock is costed: its net
            // TRY amount over its quantity.
            const Value cost = DevStockCosts::lineCost(line).unit;
            // The stock movement that names this receipt and this product. The loop runs to the
            // end, so of several matches the last one stays.
            QString movement;
            for (const QJsonValue &moved : movements) {
                if (text(moved.toObject(), QStringLiteral("reference_id")) == id
                    && text(moved.toObject(), QStringLiteral("product_id")) == productId)
                    movement = text(moved.toObject(), QStringLiteral("id"));
            }
            // No currency in the snapshot means the receipt was in TRY, and the original price is
            // then the line's own price.
            const QString currency = text(fx, QStringLiteral("currency"));
            // Values a receipt lacks are undefined, and QJsonObject leaves undefined values out: a
            // TRY receipt without a snapshot has no exchange rate keys at all, while those passed
            // through orNull() are there as null. A receipt counts as reversed by its flag or by
            // its status, whichever says so.
            rows.append(QJsonObject {
                { QStringLiteral("receipt_id"), id },
                { QStringLiteral("supplier_name"),
                    receipt.contains(QStringLiteral("party_name"))
                        ? receipt.value(QStringLiteral("party_name"))
                        : receipt.value(QStringLiteral("supplier_snapshot"))
                              .toObject()
                              .value(QStringLiteral("name")) },
                { QStringLiteral("receipt_no"), receipt.value(QStringLiteral("receipt_no")) },
                { QStringLiteral("reference_number"),
                    receipt.value(QStringLiteral("reference_number")) },
                { QStringLiteral("created_at"), receipt.value(QStringLiteral("created_at")) },
                { QStringLiteral("created_by_username"),
                    orNull(text(receipt, QStringLiteral("created_by_username"))) },
                { QStringLiteral("quantity"),
                    DevDecimal::format(DevDecimal::parse(text(line, QStringLiteral("quantity"))), 3) },
                { QStringLiteral("unit_snapshot"), line.value(QStringLiteral("unit_snapshot")) },
                { QStringLiteral("unit_price_net"), DevDecimal::format(price, 4) },
                { QStringLiteral("discount_rate"), line.value(QStringLiteral("discount_rate")) },
                { QStringLiteral("unit_cost_net"), DevDecimal::format(cost, 4) },
                { QStringLiteral("net_total"), DevDecimal::format(net, 2) },
                { QStringLiteral("tax_total"), DevDecimal::format(tax, 2) },
                { QStringLiteral("grand_total"), DevDecimal::format(grand, 2) },
                { QStringLiteral("warehouse_id"), receipt.value(QStringLiteral("warehouse_id")) },
                { QStringLiteral("warehouse_code"), receipt.value(QStringLiteral("warehouse_code")) },
                { QStringLiteral("warehouse_name"), receipt.value(QStringLiteral("warehouse_name")) },
                { QStringLiteral("original_currency"),
                    currency.isEmpty() ? QStringLiteral("TRY") : currency },
                { QStringLiteral("original_unit_price_net"),
                    currency.isEmpty() ? QJsonValue(DevDecimal::format(price, 4))
                                       : originals.at(i).toObject().value(
                                           QStringLiteral("unit_price_net")) },
                { QStringLiteral("exchange_rate"), fx.value(QStringLiteral("rate")) },
                { QStringLiteral("exchange_rate_date"), fx.value(QStringLiteral("rate_date")) },
                { QStringLiteral("exchange_rate_source"), fx.value(QStringLiteral("source")) },
                { QStringLiteral("movement_id"), orNull(movement) },
                { QStringLiteral("reversed"),
                    receipt.value(QStringLiteral("reversed")).toBool()
                        || text(receipt, QStringLiteral("status")) == QLatin1String("REVERSED") },
            });
        }
    }
    return rows;
}

QJsonArray DevProductSections::sales(const QString &productId) const
{
    QJsonArray rows;
    for (const DevServerReports::Sale &sale : DevServerReports::sales(m_fixtures)) {
        // As with purchases, original prices are found by the index of the sale's line, which is
        // why the inner loop counts `i` over all lines and skips other products instead of
        // filtering them first.
        const QJsonArray originals = sale.fx.value(QStringLiteral("original_lines")).toArray();
        const QString currency = text(sale.fx, QStringLiteral("currency"));
        for (qsizetype i = 0; i < sale.lines.size(); ++i) {
            const QJsonObject line = sale.lines.at(i);
            if (text(line, QStringLiteral("product_id")) != productId)
                continue;
            // Formatted once, as it serves both as the unit price and, for a sale without a
            // currency, as the original price.
            const QString price = DevDecimal::format(
                DevDecimal::parse(text(line, QStringLiteral("unit_price_net"))), 4);
            rows.append(QJsonObject {
                { QStringLiteral("sale_id"), sale.id },
                { QStringLiteral("customer_name"), sale.customerName },
                { QStringLiteral("document_no"), sale.number },
                { QStringLiteral("created_at"), sale.createdAt },
                { QStringLiteral("warehouse_id"), sale.warehouse },
                { QStringLiteral("quantity"),
                    DevDecimal::format(DevDecimal::parse(text(line, QStringLiteral("quantity"))), 3) },
                { QStringLiteral("unit_price_net"), price },
                { QStringLiteral("original_unit_price_net"),
                    currency.isEmpty()
                        ? QJsonValue(price)
                        : originals.at(i).toObject().value(QStringLiteral("unit_price_net")) },
                { QStringLiteral("original_currency"),
                    currency.isEmpty() ? QStringLiteral("TRY") : currency },
                { QStringLiteral("exchange_rate"), sale.fx.value(QStringLiteral("rate")) },
                { QStringLiteral("exchange_rate_date"), sale.fx.value(QStringLiteral("rate_date")) },
                { QStringLiteral("exchange_rate_source"), sale.fx.value(QStringLiteral("source")) },
                { QStringLiteral("net_total"), line.value(QStringLiteral("net")) },
                { QStringLiteral("grand_total"), line.value(QStringLiteral("grand")) },
            });
        }
    }
    return rows;
}

// One row a period (month or year) of the last 12 months or 5 years in which
// the product was bought or sold, newest first: quantities, amounts,
// averages and extremes of the unit prices, and the card prices at the
// period's start and end, from the price history.
QJsonArray DevProductSections::analysis(const QString &productId, const QString &grain) const
{
    // Any grain other than "year" is taken as months.
    const bool yearly = grain == QLatin1String("year");
    const QDate today = QDate::fromString(DevFixtures::today(), Qt::ISODate);
    // The running period counts as one of the 12 or 5. With today at 2026-03-15 months begin at
    // 2025-04-01 and years at 2022-01-01. Going to the first of the month before stepping back
    // takes in the oldest month whole.
    const QDate since
        = yearly ? QDate(today.year() - 4, 1, 1) : QDate(today.year(), today.month(), 1).addMonths(-11);
    // These keys sort as text in the order of time, which the map relies on to give the periods in
    // order.
    const auto periodOf = [yearly](const QDate &day) {
        return day.toString(yearly ? QStringLiteral("yyyy") : QStringLiteral("yyyy-MM"));
    };
    // What one period adds up for one side. A price of -1 means none was seen yet, since 0 is a
    // price that can occur.
    struct Side
    {
        Value quantity = 0;
        Value net = 0;
        Value lowest = -1;
        Value highest = -1;
    };
    QMap<QString, QPair<Side, Side>> periods; // period → purchases, sales
    const auto add = [&](Side *side, const QJsonObject &row, const char *priceKey) {
        const Value price = DevDecimal::parse(text(row, QLatin1String(priceKey)));
        side->quantity += DevDecimal::parse(text(row, QStringLiteral("quantity")));
        side->net += DevDecimal::parse(text(row, QStringLiteral("net_total")));
        // The first price has to be taken as it is, or -1 would stay the lowest; for the highest,
        // qMax() gets past -1 by itself. Prices 12 and then 10 leave 10 and 12.
        side->lowest = side->lowest < 0 ? price : qMin(side->lowest, price);
        side->highest = qMax(side->highest, price);
    };
    // Purchases are compared by what a unit really cost, sales by the line's unit price. Reversed
    // receipts are left out before the map is touched, so a month with nothing else gets no row.
    for (const QJsonValue &row : purchases(productId)) {
        const QDate day = DevFixtures::day(text(row.toObject(), QStringLiteral("created_at")));
        if (day >= since && day <= today && !row.toObject().value(QStringLiteral("reversed")).toBool())
            add(&periods[periodOf(day)].first, row.toObject(), "unit_cost_net");
    }
    for (const QJsonValue &row : sales(productId)) {
        const QDate day = DevFixtures::day(text(row.toObject(), QStringLiteral("created_at")));
        // Looking a period up creates both sides, so a month with sales alone still has a purchase
        // side, with quantity zero and no prices.
        if (day >= since && day <= today)
            add(&periods[periodOf(day)].second, row.toObject(), "unit_price_net");
    }
    // The card prices in force on a day: the last change up to it, else the
    // price before the first change, else the card's own.
    const QJsonArray history = m_fixtures.rows(historyPath(productId));
    // The card itself is needed only when the product has no price history.
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    // With changes from 100 to 120 on 10 March and to 130 on 20 March, 15 March gives 120, 31
    // March gives 130, and 5 March gives 100, the previous price of the first change.
    const auto priceOn = [&](const QDate &day, const char *key) -> QJsonValue {
        QJsonValue found;
        QDate latest;
        QJsonValue before;
        QDate earliest;
        for (const QJsonValue &value : history) {
            const QJsonObject change = value.toObject();
            const QDate changed = DevFixtures::day(text(change, QStringLiteral("created_at")));
            // Of several changes on one day the one further down the list wins here, while the
            // first one listed counts as the earliest below. The order of the history therefore
            // matters within a day.
            if (changed <= day && (!latest.isValid() || changed >= latest)) {
                latest = changed;
                found = change.value(QLatin1String(key));
            }
            if (!earliest.isValid() || changed < earliest) {
                earliest = changed;
                before = change.value(QStringLiteral("previous_") + QLatin1String(key));
            }
        }
        if (latest.isValid())
            return found;
        return history.isEmpty() ? product.value(QLatin1String(key)) : before;
    };
    QJsonArray rows;
    // Walks the map backwards for the newest period first. The step comes before the first read,
    // because constEnd() points past the last entry.
    for (auto it = periods.constEnd(); it != periods.constBegin();) {
        --it;
        const QDate start = yearly ? QDate(it.key().toInt(), 1, 1)
                                   : QDate::fromString(it.key() + QStringLiteral("-01"), Qt::ISODate);
        // A running period ends today: for "2026-03" on 2026-03-15 the end is the 15th, not the
        // 31st.
        const QDate end = qMin(today, (yearly ? start.addYears(1) : start.addMonths(1)).addDays(-1));
        QJsonObject row { { QStringLiteral("label"), it.key() } };
        // Each side's name becomes the prefix of its keys, as in "purchase_quantity" and
        // "sale_average". The pointers into the map hold because nothing is added to it in this
        // loop.
        const QPair<const char *, const Side *> sides[]
            = { { "purchase", &it->first }, { "sale", &it->second } };
        for (const auto &[name, side] : sides) {
            const QString prefix = QLatin1String(name) + QLatin1Char('_');
            row.insert(prefix + QStringLiteral("quantity"), DevDecimal::format(side->quantity, 3));
            row.insert(prefix + QStringLiteral("net"), DevDecimal::format(side->net, 2));
            // The average is weighted by quantity: 10 units for 100 and 30 for 240 give 340 / 40,
            // "8.5000", not the mean of the two prices. With no quantity it is null, which also
            // avoids dividing by zero.
            row.insert(prefix + QStringLiteral("average"),
                side->quantity > 0
                    ? QJsonValue(DevDecimal::format(DevDecimal::divide(side->net, side->quantity), 4))
                    : QJsonValue());
            // A side that still has its -1 had no purchase or sale in the period, and its extremes
            // are sent as null.
            row.insert(prefix + QStringLiteral("min"),
                side->lowest >= 0 ? QJsonValue(DevDecimal::format(side->lowest, 4)) : QJsonValue());
            row.insert(prefix + QStringLiteral("max"),
                side->highest >= 0 ? QJsonValue(DevDecimal::format(side->highest, 4)) : QJsonValue());
        }
        const QPair<const char *, const char *> cards[] = { { "card_sale", "sale_price_net" },
            { "card_purchase", "purchase_price_net" } };
        for (const auto &[name, key] : cards) {
            // The opening price is the one in force the day before the period, so a change made on
            // its first day counts within it: 100 raised to 120 on 1 March shows 100, 120 and
            // "20.00" for March.
            const QJsonValue first = priceOn(start.addDays(-1), key);
            const QJsonValue last = priceOn(end, key);
            row.insert(QLatin1String(name) + QStringLiteral("_first"), first);
            row.insert(QLatin1String(name) + QStringLiteral("_last"), last);
            row.insert(QLatin1String(name) + QStringLiteral("_change"), change(first, last));
        }
        rows.append(row);
    }
    return rows;
}

bool DevProductSections::answer(const QJsonObject &product, const QString &part,
    const FakeRequest &request, FakeResponse *response) const
{
    // An unknown part returns false and leaves `response` untouched, so the caller can tell that
    // nothing was answered.
    const QString id = text(product, QStringLiteral("id"));
    QJsonArray rows;
    QStringList searched;
    // Collects keys that go beside the paged rows; only the analysis adds one, its note.
    QJsonObject shape;
    if (part == QLatin1String("purchases")) {
        rows = purchases(id);
        searched = { QStringLiteral("supplier_name"), QStringLiteral("receipt_no"),
            QStringLiteral("reference_number") };
    } else if (part == QLatin1String("sales")) {
        rows = sales(id);
        searched = { QStringLiteral("customer_name"), QStringLiteral("document_no") };
    } else if (part == QLatin1String("analysis")) {
        const QString grain = request.queryValue(QStringLiteral("grain"));
        // A missing or unknown grain falls back to months.
        rows = analysis(id, grain == QLatin1String("year") ? grain : QStringLiteral("month"));
        searched = { QStringLiteral("label") };
        shape.insert(QStringLiteral("note"),
            QStringLiteral("Ters kaydedilen alışlar dönem toplamlarına katılmaz. Kart fiyatları, "
                           "fiyat geçmişinin tutulmaya başladığı tarihten itibaren bilinir."));
    } else if (part == QLatin1String("price-history")) {
        rows = m_fixtures.rows(historyPath(id));
        searched = { QStringLiteral("source"), QStringLiteral("actor") };
    } else {
        return false;
    }
    const QString warehouse = request.queryValue(QStringLiteral("warehouse_id")).trimmed();
    const QString search = request.queryValue(QStringLiteral("search")).trimmed();
    QJsonArray matches;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        QStringList texts;
        // The fields are searched as one text; the line break put between them keeps the end of
        // one and the start of the next from reading as one word.
        for (const QString &field : searched)
            texts << text(row, field);
        // The warehouse narrows only rows that name one. Analysis rows do not, so their totals
        // still cover every warehouse whatever the query asks.
        if ((!warehouse.isEmpty() && row.contains(QStringLiteral("warehouse_id"))
                && text(row, QStringLiteral("warehouse_id")) != warehouse)
            || !DevListQuery::holds(texts.join(QLatin1Char('\n')), search))
            continue;
        matches.append(row);
    }
    // Paging comes after the filters, so the pages are cut from the matches and not from all rows.
    const QJsonObject envelope = DevFixtures::envelope(matches,
        request.queryValue(QStringLiteral("page")), request.queryValue(QStringLiteral("page_size")));
    // The envelope's keys are added last and would replace a key of the same name set above.
    for (auto it = envelope.begin(); it != envelope.end(); ++it)
        shape.insert(it.key(), it.value());
    *response = FakeResponse::json(shape);
    return true;
}

void DevProductSections::notePriceChange(DevFixtures &fixtures, const QJsonObject &before,
    const QJsonObject &after, const QString &source)
{
    // Built with an empty id, because only the comparison inside priceChange() shows whether there
    // is anything to record.
    QJsonObject change
        = priceChange(before, after, source, QString(), DevFixtures::now(), fixtures.actor());
    // An empty object means neither price changed; saving a card with other edits leaves no trace
    // in the history.
    if (change.isEmpty())
        return;
    // An id is given out only to a change that is kept.
    change.insert(QLatin1String("id"), fixtures.claim(QStringLiteral("prh-")));
    keepPriceChange(fixtures, text(after, QStringLiteral("id")), change);
}

void DevProductSections::settleCatalogWait(const QJsonObject &before, QJsonObject *after)
{
    // Ends a card's wait for its catalog price once a new sale price above zero is set. Prices are
    // compared as numbers, so "15" over "15.00" is no change and the card goes on waiting, while a
    // first price of "15" over an empty one ends the wait. The purchase price plays no part.
    const QString sale = text(*after, QStringLiteral("sale_price_net"));
    if (!after->value(QStringLiteral("catalog_pending")).toBool() || sale.isEmpty()
        || DevDecimal::parse(sale) <= 0
        || (!text(before, QStringLiteral("sale_price_net")).isEmpty()
            && DevDecimal::parse(text(before, QStringLiteral("sale_price_net")))
                == DevDecimal::parse(sale)))
        return;
    // Only `*after` is altered, so this has to run before the caller stores that object.
    after->insert(QStringLiteral("catalog_pending"), false);
}

QJsonObject DevProductSections::priceChange(const QJsonObject &before, const QJsonObject &after,
    const QString &source, const QString &id, const QString &time, const QString &actor)
{
    // Brings prices to four decimals so that they can be compared as JSON values: "12.5" and
    // "12.5000" become the same text. An empty price is null, so setting or clearing a price
    // counts as a change, and empty to empty does not.
    const auto price = [](const QJsonObject &product, const char *key) {
        const QString value = text(product, QLatin1String(key));
        return value.isEmpty() ? QJsonValue() : QJsonValue(DevDecimal::format(DevDecimal::parse(value), 4));
    };
    const QJsonValue purchaseBefore = price(before, "purchase_price_net");
    const QJsonValue purchaseAfter = price(after, "purchase_price_net");
    const QJsonValue saleBefore = price(before, "sale_price_net");
    const QJsonValue saleAfter = price(after, "sale_price_net");
    // One changed price is enough for an entry, which then carries both prices, the unchanged one
    // with equal values before and after.
    if (purchaseBefore == purchaseAfter && saleBefore == saleAfter)
        return {};
    // Every change starts as one shape, its values set: a catalog's apply
    // notes tens of thousands of them.
    static const QJsonObject shape { { QStringLiteral("id"), QJsonValue() },
        { QStringLiteral("created_at"), QJsonValue() },
        { QStringLiteral("previous_purchase_price_net"), QJsonValue() },
        { QStringLiteral("purchase_price_net"), QJsonValue() },
        { QStringLiteral("previous_sale_price_net"), QJsonValue() },
        { QStringLiteral("sale_price_net"), QJsonValue() }, { QStringLiteral("source"), QJsonValue() },
        { QStringLiteral("actor"), QJsonValue() } };
    // Qt shares the data until the first insert, which gives this copy its own; the static shape
    // stays as it was for the next call.
    QJsonObject change = shape;
    // Id, time and actor come from the caller, and nothing is stored here, so a change can be
    // built first and kept later through keepPriceChange().
    change.insert(QLatin1String("id"), id);
    change.insert(QLatin1String("created_at"), time);
    change.insert(QLatin1String("previous_purchase_price_net"), purchaseBefore);
    change.insert(QLatin1String("purchase_price_net"), purchaseAfter);
    change.insert(QLatin1String("previous_sale_price_net"), saleBefore);
    change.insert(QLatin1String("sale_price_net"), saleAfter);
    change.insert(QLatin1String("source"), source);
    change.insert(QLatin1String("actor"), actor);
    return change;
}

void DevProductSections::keepPriceChange(
    DevFixtures &fixtures, const QString &productId, const QJsonObject &change)
{
    // The product's id is part of the path only; the entry itself does not name its product.
    fixtures.putRow(historyPath(productId), change);
}
