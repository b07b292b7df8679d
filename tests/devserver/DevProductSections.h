#pragma once

#include "DevFixtures.h"
#include "DevLink.h"
#include "FakeServer.h"

#include <QJsonObject>
#include <QString>

class DevServerStock;

// The sections of a product's card, worked out from the store when asked:
// its purchases (the lines of the purchase receipts that bought it), its
// sales (the lines of the sales and invoices that sold it), the period
// analysis of both by month or year ("grain"), and the history of its card
// prices (records of the store, one for every change of its prices). Each
// answers the page, the warehouse and the search asked.
class DevProductSections
{
public:
    void load(const DevFixtures &fixtures, const DevServerStock *stock);

    // Answers the section `part` of `product` ("purchases", "sales",
    // "analysis", "price-history"); false for another part.
    bool answer(const QJsonObject &product, const QString &part, const FakeRequest &request,
        FakeResponse *response) const;

    // Records a change of the card prices of a product, from `before` to
    // `after` (its records), made by `source` ("CARD", "FX", "CATALOG"):
    // nothing when no price changed.
    static void notePriceChange(DevFixtures &fixtures, const QJsonObject &before,
        const QJsonObject &after, const QString &source);
    // The record of that change, under the id `id`, at `time`, by `actor`,
    // or an empty object when no price changed; and that record kept in
    // the history of the product with `productId`.
    static QJsonObject priceChange(const QJsonObject &before, const QJsonObject &after,
        const QString &source, const QString &id, const QString &time, const QString &actor);
    static void keepPriceChange(
        DevFixtures &fixtures, const QString &productId, const QJsonObject &change);
    // A card waiting for its catalog price (`before`) stops waiting once a
    // write gives it a sale price above zero (`after`, as it is stored).
    static void settleCatalogWait(const QJsonObject &before, QJsonObject *after);

    // The rows of each section, newest first.
    QJsonArray purchases(const QString &productId) const;
    QJsonArray sales(const QString &productId) const;
    QJsonArray analysis(const QString &productId, const QString &grain) const;

private:
    DevFixtures m_fixtures;
    DevLink<const DevServerStock> m_stock;
};
