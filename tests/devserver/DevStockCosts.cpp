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

// Units that went out below zero and that no receipt has covered yet: the
// movement that took them, and how many of them.
struct Owed
{
    QString movementId;
    Value quantity = 0;
};

// A receipt of `unit` covers `quantity` of the oldest units owed, which
// went out at `owedAt`: those movements cost what the receipt paid for
// them, `change` in all (the last one takes what rounding leaves). What no
// owed unit takes is returned.
Value cover(QList<Owed> *owed, Value quantity, Value owedAt, Value unit, Value change,
    QHash<QString, DevStockCosts::Cost> *costs, const QHash<QString, Value> &quantities)
{
    while (quantity > 0 && !owed->isEmpty()) {
        Owed &oldest = owed->first();
        const Value taken = qMin(quantity, oldest.quantity);
        quantity -= taken;
        oldest.quantity -= taken;
        const Value share = quantity > 0 && owed->size() > 1
            ? rounded(DevDecimal::multiply(taken, owedAt - unit), 2)
            : change;
        DevStockCosts::Cost &cost = (*costs)[oldest.movementId];
        cost.total += share;
        cost.unit = DevDecimal::divide(cost.total, quantities.value(oldest.movementId));
        change -= share;
        if (oldest.quantity == 0)
            owed->removeFirst();
    }
    return change;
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
    // What each stock owes, oldest first.
    QHash<QString, QList<Owed>> owed;
    for (const QJsonObject &movement : oldestFirst(movements)) {
        const QString id = text(movement, QStringLiteral("id"));
        const QString productId = text(movement, QStringLiteral("product_id"));
        const QString stock = key(productId, text(movement, QStringLiteral("warehouse_id")));
        Holding &held = m_holdings[stock];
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
        } else {
            cost.unit = average;
            cost.total = rounded(DevDecimal::multiply(quantity, average), 2);
        }

        // Below zero a stock is valued at its quantity at the average it
        // went out at, with its sign: what goes out below zero is owed at
        // that average until a receipt covers it, and then costs what that
        // receipt paid. What the receipt brings beyond stays at its own cost.
        const Value after = held.quantity + quantity;
        QList<Owed> &owes = owed[stock];
        Value value = held.value + cost.total;
        if (quantity < 0 && after <= 0) {
            // The stock there was goes with its whole value.
            value = rounded(DevDecimal::multiply(after, average), 2);
            cost.total = value - held.value;
            cost.unit = DevDecimal::divide(cost.total, quantity);
            if (after < 0)
                owes.append({ id, qMin(-quantity, -after) });
        } else if (quantity > 0 && held.quantity < 0) {
            const Value covered = qMin(quantity, -held.quantity);
            value = after <= 0 ? rounded(DevDecimal::multiply(after, average), 2)
                               : cost.total - rounded(DevDecimal::multiply(covered, cost.unit), 2);
            // Owed units are always there to cover; were any missing, the
            // receipt would take the difference, so that the value holds.
            cost.total += cover(&owes, covered, average, cost.unit, value - held.value - cost.total,
                &m_costs, m_quantities);
        }
        m_costs.insert(id, cost);
        m_quantities.insert(id, quantity);

        held.quantity = after;
        held.value = value;
        held.average = held.quantity > 0 ? DevDecimal::divide(held.value, held.quantity) : average;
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
