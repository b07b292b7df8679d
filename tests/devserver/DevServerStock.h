#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "FakeServer.h"

#include <QHash>
#include <QStringList>

// Stock receipts and issues of the development server, computed from each
// request: a quantity in a packaging is converted to the product's base
// unit with the packaging's fixture, and a movement changes the balance of
// the product in the warehouse, starting from the fixtures' balances. An
// issue beyond the balance is refused. Balances live in memory for the run.
class DevServerStock
{
public:
    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

    // The product's balance in the warehouse, in ten-thousandths of its
    // base unit: the fixtures' balance until a movement changed it.
    DevDecimal::Value balance(const QString &productId, const QString &warehouseId) const;
    // Changes that balance by `delta` (a count's difference).
    void adjust(const QString &productId, const QString &warehouseId, DevDecimal::Value delta);

private:
    DevDecimal::Value startingBalance(const QString &productId, const QString &warehouseId) const;

    // The conversion of the body's quantity; an error text when it fails.
    QJsonObject convert(const QJsonObject &body, QString *error) const;
    FakeResponse movement(const QJsonObject &body, bool receipt);

    DevFixtures m_fixtures;
    QHash<QString, DevDecimal::Value> m_balances; // "product/warehouse" → base quantity
    int m_lastMovement = 0;
};
