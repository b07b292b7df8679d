#include "DevStockCosts.h"

#include "DevServerReports.h"

#include <algorithm>

namespace {

using DevDecimal::Value;

const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

// `value` rounded half away from zero to `decimals` places.
Value rounded(Value value, int decimals)
{
    return DevDecimal::parse(DevDecimal::format(value, decimals));
}

QString key(const QString &productId, const QString &warehouseId)
{
    return productId + QLatin1Char('/') + warehouseId;
}

} // namespace

QList<QJsonObject> DevStockCosts::oldestFirst(const QJsonArray &movements)
{
    QList<QJsonObject> rows;
    rows.reserve(movements.size());
    for (const QJsonValue &movement : movements)
        rows.append(movement.toObject());
    // The newest-first order backwards: those of one moment, listed newest
    // first, come out in the order they were made.
    QList<QJsonObject> ordered = DevFixtures::newestFirst(rows);
    std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

DevStockCosts::Cost DevStockCosts::lineCost(const QJsonObject &line)
{
    Value net = 0;
    Value tax = 0;
    Value grand = 0;
    DevServerReports::lineAmounts(line, &net, &tax, &grand);
    const Value quantity = DevDecimal::parse(text(line, QStringLiteral("quantity")));
    Cost cost;
    cost.total = rounded(net, 2);
    cost.unit = quantity != 0 ? DevDecimal::divide(cost.total, quantity) : 0;
    return cost;
}

bool DevStockCosts::receiptCost(const QJsonObject &movement, int nth, Cost *cost) const
{
    if (text(movement, QStringLiteral("reference_type")) != QLatin1String("PURCHASE_RECEIPT"))
        return false;
    const QJsonObject receipt = m_fixtures.object(kApi + QStringLiteral("/purchase-receipts/")
        + text(movement, QStringLiteral("reference_id")));
    const QString productId = text(movement, QStringLiteral("product_id"));
    int seen = 0;
    for (const QJsonValue &value : receipt.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        if (text(line, QStringLiteral("product_id")) != productId || seen++ != nth)
            continue;
        *cost = lineCost(line);
        // The movement brings in the line's quantity; a line it brings in
        // only in part is costed at its unit cost.
        const Value quantity = DevDecimal::parse(text(movement, QStringLiteral("quantity_delta")));
        if (quantity != DevDecimal::parse(text(line, QStringLiteral("quantity"))))
            cost->total = rounded(DevDecimal::multiply(quantity, cost->unit), 2);
        return true;
    }
    return false;
}

DevStockCosts::DevStockCosts(const DevFixtures &fixtures, const QJsonArray &movements)
    : m_fixtures(fixtures)
{
    // The lines of a receipt already costed, by receipt and product.
    QHash<QString, int> receiptLines;
    for (const QJsonObject &movement : oldestFirst(movements)) {
        const QString id = text(movement, QStringLiteral("id"));
        const QString productId = text(movement, QStringLiteral("product_id"));
        Holding &held = m_holdings[key(productId, text(movement, QStringLiteral("warehouse_id")))];
        const Value quantity = DevDecimal::parse(text(movement, QStringLiteral("quantity_delta")));
        // The average the movement meets: the stock's, else the last one,
        // else the card's purchase price.
        Value average = held.average;
        if (held.quantity > 0)
            average = DevDecimal::divide(held.value, held.quantity);
        if (average == 0)
            average = DevDecimal::parse(
                text(m_fixtures.row(kApi + QStringLiteral("/products"), productId),
                    QStringLiteral("purchase_price_net")));

        Cost cost;
        const QString reversed = text(movement, QStringLiteral("reverses_movement_id"));
        const QString own = text(movement, QStringLiteral("unit_cost_net"));
        Value ownCost = 0;
        const QString lineKey
            = text(movement, QStringLiteral("reference_id")) + QLatin1Char('/') + productId;
        if (!reversed.isEmpty() && m_costs.contains(reversed)) {
            // The whole of a movement goes back at its whole cost.
            const Cost undone = m_costs.value(reversed);
            cost.unit = undone.unit;
            cost.total = quantity == -m_quantities.value(reversed)
                ? -undone.total
                : rounded(DevDecimal::multiply(quantity, cost.unit), 2);
        } else if (quantity > 0 && receiptCost(movement, receiptLines.value(lineKey), &cost)) {
            ++receiptLines[lineKey];
        } else if (quantity > 0 && !own.isEmpty() && DevDecimal::read(own, &ownCost)) {
            cost.unit = ownCost;
            cost.total = rounded(DevDecimal::multiply(quantity, ownCost), 2);
        } else if (quantity < 0 && held.quantity > 0 && -quantity == held.quantity) {
            // The whole stock leaves with its whole value.
            cost.unit = average;
            cost.total = -held.value;
        } else {
            cost.unit = average;
            cost.total = rounded(DevDecimal::multiply(quantity, average), 2);
        }
        m_costs.insert(id, cost);
        m_quantities.insert(id, quantity);

        held.quantity += quantity;
        held.value += cost.total;
        if (held.quantity > 0)
            held.average = DevDecimal::divide(held.value, held.quantity);
        else if (held.average == 0)
            held.average = cost.unit;
    }
}

DevStockCosts::Holding DevStockCosts::holding(
    const QString &productId, const QString &warehouseId) const
{
    return m_holdings.value(key(productId, warehouseId));
}

QJsonObject DevStockCosts::costed(const QJsonObject &movement) const
{
    QJsonObject shown = movement;
    const Cost cost = m_costs.value(text(movement, QStringLiteral("id")));
    shown.insert(QStringLiteral("unit_cost_net"), DevDecimal::format(cost.unit, 4));
    shown.insert(QStringLiteral("total_cost_net"), DevDecimal::format(cost.total, 2));
    return shown;
}
