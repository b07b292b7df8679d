#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"

#include "FakeServer.h"

#include <QJsonObject>

// How the development server prices a draft: the lines of a sale, quote,
// order or receipt with the products' names, units, prices and tax rates
// of the fixtures, the totals, the party and what saving it does to stock,
// with a token that depends on the draft and on its calculation.
//
// The one rule for money, the same for every kind of document, its
// calculation and its save:
// - a line's subtotal is its quantity × its net unit price, rounded half
//   away from zero to 2 decimals; its discount is the discount rate of that
//   subtotal, rounded the same way; its tax is the tax rate of the subtotal
//   less the discount, rounded the same way; its total is the subtotal less
//   the discount plus the tax, so its parts always add up to it;
// - a document's subtotal, discount, tax and grand total are the sums of
//   its lines' rounded figures, so its total is the sum of its lines.
// A document in a foreign currency ("fx" with its rate) has its net unit
// prices in that currency: each is converted to TRY at the rate and rounded
// to 4 decimals, and the TRY lines follow the rule above. The same rule in
// the document's currency gives the lines and totals kept beside them in
// "fx_snapshot" ("original_lines", "original_totals").
class DevPricing
{
public:
    // One line's figures by the rule above.
    struct Amounts
    {
        DevDecimal::Value subtotal = 0;
        DevDecimal::Value discount = 0;
        DevDecimal::Value tax = 0;
        DevDecimal::Value total = 0;
    };

    void setFixtures(const DevFixtures &fixtures) { m_fixtures = fixtures; }

    // The figures of a line of `quantity` at `unitPrice` with
    // `discountRate` and `taxRate` (percentages).
    static Amounts amounts(DevDecimal::Value quantity, DevDecimal::Value unitPrice,
        DevDecimal::Value discountRate, DevDecimal::Value taxRate);
    // `value` rounded half away from zero to `decimals` places (0 to 4).
    static DevDecimal::Value rounded(DevDecimal::Value value, int decimals);

    // The calculation of a draft of `kind` ("SALE", "QUOTE", "COLLECTION",
    // …). A dispatch note takes its lines from `source`, the sale it ships.
    // `held` tells whether its totals are within what the server keeps.
    // Its "expected_hash" is the token that a save of the same draft must
    // bring back while the calculation still stands.
    QJsonObject calculate(const QJsonObject &body, const QString &kind,
        const QJsonObject &source = QJsonObject(), bool *held = nullptr) const;
    // The refusal of a draft whose totals the server cannot keep.
    static FakeResponse refusal();
    // The refusal of a save whose draft changed since it was calculated.
    static FakeResponse stale();
    // The customer or supplier the body names, as a snapshot shows it.
    QJsonObject party(const QJsonObject &body) const;
    // Whether `line` (of a document or its calculation) moves stock: a
    // material line, one with a product that is no labour line.
    static bool movesStock(const QJsonObject &line);
    // "12.500,00": an amount as a sentence writes it.
    static QString turkishAmount(DevDecimal::Value value);
    // "1", "7,5", "1.240": a quantity, a number of days or hours as a
    // sentence writes it, the way the client shows a quantity (no trailing
    // zeros, "." between thousands).
    static QString turkishQuantity(DevDecimal::Value value);

private:
    // The line with its product's snapshots and its net unit price in TRY
    // (the price it brings, else the product's card price for `kind`).
    QJsonObject pricedLine(const QJsonObject &input, const QString &kind) const;
    QString stockEffect(const QJsonObject &body, const QString &kind, const QJsonArray &lines,
        DevDecimal::Value total) const;

    DevFixtures m_fixtures;
};
