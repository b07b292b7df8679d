#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"

#include "FakeServer.h"

#include <QJsonObject>

// How the development server prices a draft: the lines of a sale, quote,
// order or receipt with the products' names, units, prices and tax rates
// of the fixtures, the totals, the party and what saving it does to stock,
// with a token that depends only on the draft.
class DevPricing
{
public:
    void setFixtures(const DevFixtures &fixtures) { m_fixtures = fixtures; }

    // The calculation of a draft of `kind` ("SALE", "QUOTE", "COLLECTION",
    // …). A dispatch note takes its lines from `source`, the sale it ships.
    // `held` tells whether its totals are within what the server keeps.
    QJsonObject calculate(const QJsonObject &body, const QString &kind,
        const QJsonObject &source = QJsonObject(), bool *held = nullptr) const;
    // The refusal of a draft whose totals the server cannot keep.
    static FakeResponse refusal();
    // Whether the server takes every line `body` sends: a quantity above
    // zero, and no tax rate or one of the reference data; false, with the
    // 422 that names the first field it refuses, otherwise.
    bool linesHold(const QJsonObject &body, FakeResponse *refusal) const;
    // The customer or supplier the body names, as a snapshot shows it.
    QJsonObject party(const QJsonObject &body) const;
    // "12.500,00": an amount as a sentence writes it.
    static QString turkishAmount(DevDecimal::Value value);
    // "1", "7,5", "1.240": a quantity, a number of days or hours as a
    // sentence writes it, the way the client shows a quantity (no trailing
    // zeros, "." between thousands).
    static QString turkishQuantity(DevDecimal::Value value);

private:
    QJsonObject pricedLine(const QJsonObject &input) const;

    DevFixtures m_fixtures;
};
