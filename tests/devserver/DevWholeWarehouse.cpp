/*
 * Builds a fixture folder for a large warehouse on top of the copied fixtures. The write copies
 * the folder, reads the product, movement and stock count lists, and appends generated rows to
 * what they already hold. Each generated product gets one opening movement and one line in every
 * generated count, tied together by the same product id and by a quantity worked out from the same
 * number. The lists are written back last, after the file of each count they name.
 */
#include "DevWholeWarehouse.h"

#include "DevServerCalls.h"

#include <QJsonArray>
#include <QList>

#include <utility>

namespace DevWholeWarehouse {

QString productId(int n)
{
    // Padded to six digits, so 42 gives prd-olc-000042; a longer number is widened, not cut, and
    // ids stay distinct.
    return QStringLiteral("prd-olc-%1").arg(n, 6, 10, QLatin1Char('0'));
}

QJsonObject countedLine(int n, int differing)
{
    // Runs from 10 to 49 and has to follow the same formula as the opening movement in write(), or
    // the count would expect a stock the movements do not add up to.
    const int expected = 10 + n % 40;
    const int counted = expected + (n % differing == 0 ? 1 : 0);
    return { { "product_id", productId(n) },
        { "sku_snapshot", QStringLiteral("OL-%1").arg(n, 6, 10, QLatin1Char('0')) },
        { "name_snapshot", QStringLiteral("Ölçek ürünü %1").arg(n) },
        { "expected_quantity", QStringLiteral("%1.000").arg(expected) },
        { "counted_quantity", QStringLiteral("%1.000").arg(counted) },
        { "difference", QStringLiteral("%1.000").arg(counted - expected) }, { "unit_code", "ADET" },
        { "stale", false } };
}

QString countedCount(int n)
{
    // The first count has the fixed id; the others are numbered on from 93, so 1 gives cnt-0093.
    return n == 0 ? Counted : QStringLiteral("cnt-%1").arg(92 + n, 4, 10, QLatin1Char('0'));
}

bool write(const QString &folder, int products, int differing, int countedCounts)
{
    // Must come first, since the lists read below are taken from this folder and extended.
    if (!DevServerRun::copyFixtures(folder))
        return false;
    const QString productFile = QStringLiteral("resources/GET/api/v1/products.json");
    const QString movementFile = QStringLiteral("resources/GET/api/v1/stock/movements.json");
    const QString countFile = QStringLiteral("resources/GET/api/v1/stock-counts.json");
    QJsonObject productList = DevServerRun::readFixture(folder, productFile);
    QJsonObject movementList = DevServerRun::readFixture(folder, movementFile);
    QJsonObject countList = DevServerRun::readFixture(folder, countFile);
    QJsonArray productRows = productList.value("items").toArray();
    QJsonArray movementRows = movementList.value("items").toArray();
    QJsonArray counted;
    QJsonArray uncounted;
    for (int n = 1; n <= products; ++n) {
        const QString sku = QStringLiteral("OL-%1").arg(n, 6, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("Ölçek ürünü %1").arg(n);
        // The receipt starts from a zero balance, so this is both its delta and the balance after
        // it: product 45 opens with 15.000.
        const QString quantity = QStringLiteral("%1.000").arg(10 + n % 40);
        productRows.append(QJsonObject { { "id", productId(n) }, { "sku", sku }, { "name", name },
            { "barcode", QJsonValue::Null }, { "unit_id", "unit-adet" },
            { "category_id", "cat-aksesuar" }, { "category_name", "Aksesuar" },
            { "purchase_price_net", "10.0000" }, { "sale_price_net", "12.5000" },
            { "cash_sale_price_net", "12.0000" }, { "purchase_tax_rate_id", "tax-20" },
            { "sale_tax_rate_id", "tax-20" }, { "min_stock", "0.000" },
            { "brand", QJsonValue::Null }, { "model", QJsonValue::Null },
            { "description", QJsonValue::Null }, { "is_active", true },
            { "catalog_pending", false }, { "price_version", 1 } });
        movementRows.append(QJsonObject { { "id", QStringLiteral("mov-olc-%1").arg(n) },
            { "movement_type", "RECEIPT" }, { "product_id", productId(n) }, { "product_sku", sku },
            { "product_name", name }, { "warehouse_id", "wh-merkez" },
            { "warehouse_code", "MERKEZ" }, { "quantity_delta", quantity },
            { "balance_before", "0.000" }, { "balance_after", quantity }, { "unit_code", "ADET" },
            { "unit_cost_net", "10.0000" }, { "reference_type", QJsonValue::Null },
            { "reference_number", QJsonValue::Null }, { "reference_id", QJsonValue::Null },
            { "reverses_movement_id", QJsonValue::Null }, { "note", "Açılış" },
            { "created_at", "2026-03-01T06:00:00Z" }, { "created_by_username", "yonetici" } });
        counted.append(countedLine(n, differing));
        // The same line before anyone has counted it: the expected quantity stays, while the count
        // and its difference are null rather than zero.
        QJsonObject open = countedLine(n, differing);
        open.insert("counted_quantity", QJsonValue::Null);
        open.insert("difference", QJsonValue::Null);
        uncounted.append(open);
    }
    productList.insert("items", productRows);
    // The total covers the copied rows as well as the generated ones, so it is taken from the
    // finished array.
    productList.insert("total", productRows.size());
    movementList.insert("items", movementRows);
    movementList.insert("total", movementRows.size());
    QJsonArray countRows = countList.value("items").toArray();
    QList<std::pair<QString, QJsonArray>> counts { { Counted, counted }, { Uncounted, uncounted } };
    // Starts at 1 because the first counted count is already in the list; it is written even when
    // `countedCounts` is 0. With 3, cnt-0093 and cnt-0094 are added, holding the same lines.
    for (int n = 1; n < countedCounts; ++n)
        counts.append({ countedCount(n), counted });
    for (const auto &[id, lines] : std::as_const(counts)) {
        const QJsonObject row { { "id", id },
            { "count_no", QStringLiteral("SAY-2026-%1").arg(id.right(4)) },
            { "title", "Bütün depo" }, { "state", "OPEN" }, { "warehouse_code", "MERKEZ" },
            { "revision", 1 }, { "created_at", "2026-03-02T08:00:00+03:00" } };
        countRows.append(row);
        // The file of a count is its list row plus the scope, warehouse and lines, so the two
        // agree on state and revision.
        QJsonObject count = row;
        count.insert("scope", "WAREHOUSE");
        count.insert("warehouse_id", "wh-merkez");
        count.insert("lines", lines);
        if (!DevServerRun::writeFixture(
                folder, QStringLiteral("resources/GET/api/v1/stock-counts/%1.json").arg(id), count))
            return false;
    }
    countList.insert("items", countRows);
    countList.insert("total", countRows.size());
    // Stops at the first list that fails; what was written before it stays in the folder.
    return DevServerRun::writeFixture(folder, productFile, productList)
        && DevServerRun::writeFixture(folder, movementFile, movementList)
        && DevServerRun::writeFixture(folder, countFile, countList);
}

} // namespace DevWholeWarehouse
