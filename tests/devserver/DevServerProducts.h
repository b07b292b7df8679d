#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevLink.h"
#include "DevProductSections.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class DevServerStock;

// The products of the development server, answered from the records of
// its product list: the list answers its search and pages, and every
// listed product has its overview, its stock by warehouse, its sale prices
// (computed from its prices and tax rates), a code resolution and its
// currency references (a save echoes what was sent), and products are
// repriced by an exchange rate. The balances follow
// the stock movements of the run. What no record can give (a product's
// price calculation, its creation time) comes from the product's fixture
// file when it has one.
class DevServerProducts
{
public:
    // `stock` holds the balances of the run; it outlives this object.
    void load(const DevFixtures &fixtures, const DevServerStock *stock);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

    // The record of the product list with `id`, or an empty object.
    QJsonObject product(const QString &id) const;
    // The code of the product's base unit.
    QString unitCode(const QJsonObject &product) const;
    // The warehouses of the reference data.
    QJsonArray warehouses() const;

    QJsonObject salePrices(const QJsonObject &product) const;
    QJsonObject overview(const QJsonObject &product) const;
    // The product's stock by warehouse (of the one warehouse asked, when
    // one is).
    QJsonObject warehouseStocks(
        const QJsonObject &product, const QString &warehouseId = QString()) const;

private:
    FakeResponse resolve(const QJsonObject &body) const;
    FakeResponse balances(const FakeRequest &request) const;
    FakeResponse list(const FakeRequest &request) const;
    QJsonObject basis(const QString &productId) const;
    FakeResponse saveBasis(const QString &productId, const QJsonObject &body);
    // The repricing of products by an exchange rate: from each product's
    // saved reference price in the currency, or from its price and the old
    // rate; kept as a plan, paged and applied by its token.
    FakeResponse previewFxPrices(const QJsonObject &body);
    FakeResponse fxPlanPage(const QString &id, int page) const;
    FakeResponse applyFxPrices(const QString &id, const QJsonObject &body);
    // The rate of a tax rate record in ten-thousandths of a percent, or -1.
    DevDecimal::Value taxRate(const QJsonValue &id) const;

    DevFixtures m_fixtures;
    DevLink<const DevServerStock> m_stock;
    DevProductSections m_sections;
    QHash<QString, QJsonObject> m_bases; // product id → currency references saved
    QHash<QString, QJsonObject> m_fxPlans; // plan id → the whole plan
    QStringList m_fxApplied; // plan ids applied
};
