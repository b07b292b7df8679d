#pragma once

#include "DevDocumentChecks.h"
#include "DevDocumentStore.h"
#include "DevFixtures.h"
#include "DevLink.h"
#include "DevPricing.h"
#include "FakeServer.h"

#include <QStringList>

class DevServerStock;

// The quotes of the development server, records of the document store
// (DevDocumentStore): a calculation prices the lines sent, a save makes a
// quote (or the next revision of one) with those lines, priced and checked
// as every document is (DevPricing, DevDocumentChecks), and a quote's
// status, archive flag, delivery (which takes its material out of the
// warehouse and books the sale on its payment terms) and PDF follow the
// requests; every revision stays readable with its PDF.
class DevServerQuotes
{
public:
    // A delivery takes the quote's products out of `stock`'s balances
    // (`stock` outlives this object).
    void load(const DevFixtures &fixtures, DevServerStock *stock = nullptr);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

private:
    QJsonObject quote(const QString &id) const;
    // The quote's revision list, newest first.
    QJsonArray revisions(const QString &id) const;
    QJsonObject quoteAt(const QString &id, int revision) const;
    QJsonObject written(
        const QJsonObject &body, const QJsonObject &calculation, QJsonObject quote) const;
    FakeResponse create(const QJsonObject &body, const QJsonObject &calculation);
    FakeResponse change(const QString &id, const QString &action, const QJsonObject &body,
        const QJsonObject &calculation);
    FakeResponse deliver(QJsonObject quote, const QJsonObject &body);
    FakeResponse read(const FakeRequest &request, const QString &id, const QString &action) const;

    DevFixtures m_fixtures;
    DevDocumentStore m_store;
    DevPricing m_pricing;
    DevDocumentChecks m_checks;
    DevLink<DevServerStock> m_stock;
};
