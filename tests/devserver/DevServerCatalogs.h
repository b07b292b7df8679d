#pragma once

#include "DevCatalogImports.h"
#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevLink.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

class DevServerCounts;
class DevPreviewBudget;
class DevServerPhotos;
class DevServerStock;

// The catalog writes of the development server, computed from each
// request: the link of a catalog entry to a product, the price rules of a
// supplier and manufacturer, the supplier's discount, the price example,
// and the plans of catalog prices, manual prices and quick shelf counts
// (previewed from what was sent, paged and applied by their token). An
// applied price plan changes the products' prices and an applied shelf
// count their stock. The worksheets and rules read afterwards show what
// was written: the discount, the markups, the prices and the stock. The
// plans of imported files are read from the files (DevCatalogImports).
// The catalog list counts each catalog's entries, and a refresh of the
// exchange rates answers the rates of the business day.
class DevServerCatalogs
{
public:
    // `stock` holds the balances of the run, `counts` numbers the counts a
    // shelf count is booked as, and `photos` takes a catalog package's
    // pictures, `previews` counts what the file previews keep; they outlive
    // this object.
    void load(const DevFixtures &fixtures, DevServerStock *stock, DevServerCounts *counts,
        DevServerPhotos *photos = nullptr, DevPreviewBudget *previews = nullptr);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);
    // The work of applying a long plan of an imported file, done apart
    // (DevCatalogImports::applyApart); empty for any other request.
    std::function<void(const FakeRequest &)> applyApart(const FakeRequest &request)
    {
        return m_imports.applyApart(request);
    }

    // The prices of a product from a catalog price, as the server's pricing
    // ladder makes them: the purchase price after the discount, the cash
    // price with the markup over the net or gross purchase price, the card
    // price over the cash price, each without and with tax.
    struct Ladder
    {
        DevDecimal::Value purchaseNet = 0;
        DevDecimal::Value purchaseGross = 0;
        DevDecimal::Value cardNet = 0;
        DevDecimal::Value cardGross = 0;
        DevDecimal::Value cashNet = 0;
        DevDecimal::Value cashGross = 0;
        // Every price within what the server keeps.
        bool held() const;
    };
    static Ladder ladder(DevDecimal::Value catalogPrice, DevDecimal::Value rate,
        const QJsonObject &rule, DevDecimal::Value purchaseTax, DevDecimal::Value saleTax);

private:
    FakeResponse catalogs(const FakeRequest &request) const;
    FakeResponse refreshRates() const;
    FakeResponse link(const QString &entryId, const QJsonObject &body);
    FakeResponse rule(
        const QString &supplierId, const QString &manufacturerId, const FakeRequest &request);
    FakeResponse saveRule(
        const QString &supplierId, const QString &manufacturerId, const QJsonObject &body);
    FakeResponse saveDiscount(const QString &supplierId, const QJsonObject &body);
    FakeResponse example(const QJsonObject &body) const;
    FakeResponse worksheet(const FakeRequest &request, const QJsonObject &base) const;
    FakeResponse previewShelf(const QJsonObject &body);
    FakeResponse previewPrices(const QJsonObject &body);
    FakeResponse previewManual(const QJsonObject &body);
    FakeResponse planPage(const QString &id, int page, int size) const;
    FakeResponse apply(const QString &kind, const QString &id, const QJsonObject &body);
    FakeResponse keepPlan(QJsonObject plan, const QJsonObject &body);

    // The worksheet at `path` as the fixtures hold it, for `supplierId`.
    QJsonObject sheetFor(const QString &path, const QString &supplierId) const;
    // The key of a product's own markup under a supplier's rules.
    static QString ownKey(const QString &supplierId, const QString &productId);
    // The supplier's discount as it stands: rate, revision and time.
    QJsonObject discountOf(const QString &supplierId) const;
    DevDecimal::Value taxRate(const QString &id) const;
    DevDecimal::Value rateOf(const QString &currency, const QJsonArray &rates) const;
    QString ruleKey(const QString &supplier, const QString &manufacturer, const QString &product,
        const QString &category) const;
    void setProductPrices(const QString &productId, const Ladder &prices, const QString &saleTaxId);

    DevFixtures m_fixtures;
    DevCatalogImports m_imports;
    DevLink<DevServerStock> m_stock;
    DevLink<DevServerCounts> m_counts;
    QHash<QString, QJsonObject> m_discounts; // supplier → discount answer
    QHash<QString, QJsonObject> m_rules; // rule key → rule
    // supplier and product (ownKey) → the product's markup and revision
    QHash<QString, QJsonObject> m_productRules;
    QHash<QString, QJsonObject> m_plans; // plan id → the whole plan, every row
    QHash<QString, QJsonObject> m_applied; // plan id → its apply answer
    QSet<QString> m_priced; // products whose prices a plan of the run set
    int m_lastPlan = 0;
};
