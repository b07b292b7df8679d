#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>

// Stock receipts and issues of the development server, computed from each
// request: a quantity in a packaging is converted to the product's base
// unit with the packaging's record, and a movement changes the balance of
// the product in the warehouse, starting from the fixtures' balances. A
// manual issue beyond the balance is refused. Every movement of the run
// (a manual one, or one that a sale, a purchase, a delivery or a count
// made) is recorded and listed in the stock history, newest first, above
// the fixtures' own; the warehouse summary counts them. An applied stock
// workbook answers its fixture's result and records no movement; applied
// again it is recognised and writes nothing. Balances and movements live in
// memory for the run.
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

    // The product's balance in the warehouse, in ten-thousandths of its
    // base unit: the fixtures' balance until a movement changed it.
    DevDecimal::Value balance(const QString &productId, const QString &warehouseId) const;
    // Moves `delta` of the product into (positive) or out of (negative) the
    // warehouse and records the movement; its record.
    QJsonObject move(const QString &productId, const QString &warehouseId, DevDecimal::Value delta,
        const Reference &reference = Reference(), const QJsonValue &note = QJsonValue::Null);
    // How many movements of the run touched the product.
    int movementsOf(const QString &productId) const;

private:
    DevDecimal::Value startingBalance(const QString &productId, const QString &warehouseId) const;

    // The conversion of the body's quantity; an error text when it fails.
    QJsonObject convert(const QJsonObject &body, QString *error) const;
    FakeResponse movement(const QJsonObject &body, bool receipt);
    FakeResponse history(const FakeRequest &request) const;
    FakeResponse summary(const FakeRequest &request) const;
    bool applyImport(const QString &importId, FakeResponse *response);

    DevFixtures m_fixtures;
    QHash<QString, DevDecimal::Value> m_balances; // "product/warehouse" → base quantity
    QJsonArray m_movements; // the run's movements, newest first
    QStringList m_imports; // the stock workbooks applied
    int m_lastMovement = 0;
};
