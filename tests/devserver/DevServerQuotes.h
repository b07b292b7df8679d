#pragma once

#include "DevFixtures.h"
#include "DevPricing.h"
#include "FakeServer.h"

#include <QHash>
#include <QStringList>

// The quotes of the development server, computed from each request: a
// calculation prices the lines sent, a save makes a quote (or the next
// revision of one) with those lines, and a quote's status, archive flag,
// delivery (which takes its products out of the warehouse) and PDF follow
// the requests; every revision stays readable with its PDF. The fixtures'
// quotes are the starting point (an older revision of one is the fixture
// "<id>~revision=<n>"); changes live in memory for the run.
class DevServerStock;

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
    FakeResponse change(const QString &id, const QString &action, const QJsonObject &body,
        const QJsonObject &calculation);
    // The quote list: the fixtures' current and archived quotes with the
    // quotes of the run as they stand, narrowed as the query asks.
    FakeResponse listing(const FakeRequest &request) const;

    DevFixtures m_fixtures;
    DevPricing m_pricing;
    QHash<QString, QJsonObject> m_quotes; // id → quote at its current revision
    QStringList m_created; // ids of the quotes made in the run, oldest first
    QHash<QString, QJsonArray> m_revisions; // id → its revision list
    // id → the revisions the run's saves were made after, by number
    QHash<QString, QHash<int, QJsonObject>> m_older;
    int m_lastNumber = 0;
    DevServerStock *m_stock = nullptr;
};
