#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevStockCosts.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>

// Stock movements of the development server and every balance that follows
// from them. A movement is a record of the store ("/api/v1/stock/movements",
// newest first, and "/api/v1/stock/movements/<id>"): the fixtures' own,
// opening stock included, and every movement of the run (a manual receipt
// or issue, or one that a sale, a purchase, a delivery or a count made). A
// balance is never kept: the balance of a product in a warehouse is the sum
// of its movements there, worked out when asked, and so are the warehouse
// summary and the balances of the product list. A quantity in a packaging
// is converted to the product's base unit with the packaging's record. A
// manual issue beyond the balance is refused. Every movement is costed and
// every stock valued by one rule (DevStockCosts): the history shows each
// movement's cost, the reports and the product card the same.
class DevServerStock
{
public:
    // The document that made a movement.
    struct Reference
    {
        QString type;
        QString number;
        QString id;
    };

    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

    // Every movement of the store, newest first (by their times; those of
    // one moment as they were made).
    QJsonArray movements() const;
    // The movements of one product, newest first, found by their product.
    QJsonArray movementsOfProduct(const QString &productId) const;
    // The cost of every movement and the value of every stock, by the one
    // cost rule (DevStockCosts).
    DevStockCosts costs() const;
    // The same for the movements and stocks of one product, which are
    // costed on their own: what a request about one product needs.
    DevStockCosts costsOf(const QString &productId) const;
    // Whether a stock is critical: below zero, or below the product's
    // minimum (a minimum of zero asks for none).
    static bool critical(DevDecimal::Value quantity, DevDecimal::Value minimum);
    // The balance of every product in every warehouse where it moved, in
    // ten-thousandths of its base unit, by "product/warehouse".
    QHash<QString, DevDecimal::Value> balances() const;
    // The product's balance in the warehouse: the sum of its movements there.
    DevDecimal::Value balance(const QString &productId, const QString &warehouseId) const;
    // Moves `delta` of the product into (positive) or out of (negative) the
    // warehouse: a new movement in the store; its record.
    QJsonObject move(const QString &productId, const QString &warehouseId, DevDecimal::Value delta,
        const Reference &reference = Reference(), const QJsonValue &note = QJsonValue::Null);
    // Moves stock from one warehouse into another (a load onto a vehicle, a
    // return from it): an issue there and a receipt here, the receipt at the
    // cost the issue went out at; the two records, the issue first.
    QList<QJsonObject> transfer(const QString &productId, const QString &from, const QString &to,
        DevDecimal::Value quantity, const Reference &reference, const QJsonValue &note);
    // Undoes the movement `moved` of the store: its quantity back in its
    // warehouse, at its cost; the record of the reversal.
    QJsonObject reverse(
        const QJsonObject &moved, const Reference &reference, const QJsonValue &note);
    // How many movements of the store touched the product.
    int movementsOf(const QString &productId) const;

    // The key of a product's balance in a warehouse.
    static QString pair(const QString &productId, const QString &warehouseId);

private:
    // The conversion of the body's quantity; on failure an empty object,
    // with the sentence in `error` and the field at fault in `field`.
    QJsonObject convert(const QJsonObject &body, QString *error, QString *field) const;
    FakeResponse movement(const QJsonObject &body, bool receipt);
    FakeResponse history(const FakeRequest &request) const;
    FakeResponse summary(const FakeRequest &request) const;
    // Puts `movement` in the store, in place of its record when it has one.
    void keep(const QJsonObject &movement);
    // The record of a new movement of `delta` of the product in the
    // warehouse, made by `reference`; not yet kept.
    QJsonObject made(const QString &productId, const QString &warehouseId, DevDecimal::Value delta,
        const Reference &reference, const QJsonValue &note) const;

    DevFixtures m_fixtures;
};
