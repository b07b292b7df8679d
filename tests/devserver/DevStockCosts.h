#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The one cost rule of the development server, by which every stock
// movement is costed and every stock is valued, worked out from the store
// when asked: the movement history, the purchase receipts and the product
// cards. Each product is costed in each warehouse on its own, in the order
// of the movements' times:
// - a receipt of a purchase comes in at the net TRY amount of its line on
//   the receipt (after the line's discount; a receipt in another currency
//   at the TRY figures of its rate), so its unit cost is that amount over
//   the quantity;
// - another receipt with a cost of its own (a manual receipt or an opening
//   stock with a cost typed) comes in at that cost;
// - a reversal goes back at the unit cost of the movement it reverses;
// - every other movement (an issue, a sale, a count difference, a receipt
//   without a cost) moves at the moving weighted average cost of the stock
//   before it: its value over its quantity (or, while there is none, the
//   last average, else the card's purchase price); an issue of the whole
//   stock takes its whole value;
// - a stock below zero is valued at its quantity at the average it went
//   out at, with its sign: what goes out below zero is owed at that
//   average until a receipt covers it, oldest first; the movements that
//   took it then cost what that receipt paid for it, and the receipt keeps
//   its own cost (what it brings beyond the shortage stays at that cost).
// The value of a product's stock in a warehouse is the sum of the costs of
// its movements there, so what the cost report books and what the stock
// report values always agree.
class DevStockCosts
{
public:
    // The cost of one movement: a unit cost (four decimals) and a total
    // (kuruş), signed as the movement.
    struct Cost
    {
        DevDecimal::Value unit = 0;
        DevDecimal::Value total = 0;
    };
    // What a product holds in a warehouse after all its movements.
    struct Holding
    {
        DevDecimal::Value quantity = 0;
        DevDecimal::Value value = 0;
        // The moving weighted average unit cost; 0 while there is none.
        DevDecimal::Value average = 0;
    };

    // Costs `movements` (records of the store, in any order).
    DevStockCosts(const DevFixtures &fixtures, const QJsonArray &movements);

    // The cost of the movement with `id`.
    Cost cost(const QString &movementId) const { return m_costs.value(movementId); }
    // The product's stock in the warehouse with its value.
    Holding holding(const QString &productId, const QString &warehouseId) const;
    // `movement` with its cost: "unit_cost_net" and "total_cost_net".
    QJsonObject costed(const QJsonObject &movement) const;

    // The net TRY amount of a line of a purchase receipt and its unit cost.
    static Cost lineCost(const QJsonObject &line);
    // The movements of `movements` oldest first (by their times; those of one
    // moment in the order they were made, the newest listed first).
    static QList<QJsonObject> oldestFirst(const QJsonArray &movements);

private:
    // The cost of a receipt that a purchase receipt's line made, when the
    // receipt is in the store: its `nth` line of the product.
    bool receiptCost(const QJsonObject &movement, int nth, Cost *cost) const;

    DevFixtures m_fixtures;
    QHash<QString, Cost> m_costs;
    QHash<QString, DevDecimal::Value> m_quantities; // movement id → its quantity
    QHash<QString, Holding> m_holdings;
};
