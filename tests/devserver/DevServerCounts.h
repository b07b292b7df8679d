#pragma once

#include "DevFixtures.h"
#include "DevLink.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

class DevServerProducts;
class DevServerStock;

// The stock counts of the development server, computed from each request:
// a new count has the title, warehouse and scope sent (a whole-warehouse
// count lists every product the warehouse holds), an entry records the
// quantity sent against the product's balance, the review and the apply
// follow the entries, and an applied count moves the balances. The
// fixtures' counts are the starting point; changes live in memory for the
// run, and a new count is listed first.
//
// An entry costs one line, whatever the count's size: the count's line of
// each product is found by an index and changed in place. The review lists
// the lines it shows (those with a difference or a problem) and the number
// of the others, so that a whole warehouse counted is reviewed in an answer
// the size of its differences; its token and the apply cover every line.
class DevServerCounts
{
public:
    // `products` and `stock` outlive this object.
    void load(
        const DevFixtures &fixtures, const DevServerProducts *products, DevServerStock *stock);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);
    // The next count number ("SAY-2026-0009"), never given before.
    QString takeNumber();
    // Keeps a count that was applied as it was made (a quick shelf count):
    // numbered `number`, in the warehouse, with a line for each product of
    // `counted` ({"product_id", "counted_quantity"}) against its balance
    // now, before the count moves it; its id, which its movements name.
    QString recordApplied(const QString &number, const QString &warehouseId, const QString &title,
        const QJsonArray &counted);

private:
    QJsonObject document(const QString &id) const;
    FakeResponse create(const QJsonObject &body);
    // The entry `body` into the count `id` (as it stands, `count`).
    FakeResponse entry(const QString &id, const QJsonObject &body);
    QJsonObject review(const QJsonObject &count) const;
    FakeResponse apply(QJsonObject count, const QJsonObject &body);
    FakeResponse cancel(QJsonObject count, const QJsonObject &body);
    QJsonObject line(const QString &productId, const QString &warehouseId) const;
    FakeResponse listing(const FakeRequest &request) const;

    DevFixtures m_fixtures;
    DevLink<const DevServerProducts> m_products;
    DevLink<DevServerStock> m_stock;
    QHash<QString, QJsonObject> m_counts; // id → count as it stands
    // id → the row of each product's line in the count's lines, made at the
    // count's first entry and kept with its lines.
    QHash<QString, QHash<QString, qsizetype>> m_rows;
    QStringList m_created; // ids of the counts made in this run, oldest first
    int m_lastNumber = 0;
};
