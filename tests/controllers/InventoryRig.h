#pragma once

#include "InventoryController.h"
#include "SessionRig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

// Flips the write state of the inventory controller as a product save or a
// stock movement does, and ends it as their answers do, so that the rules
// that depend on it can be tested on their own. Header only: each test
// program that needs it includes it once.
class ControllerTestAccess
{
public:
    static void setMovementPending(InventoryController &inventory, bool pending)
    {
        inventory.setMovementPending(pending);
        inventory.resumeDeferredReload();
    }
    static void setSaving(InventoryController &inventory, bool saving)
    {
        inventory.m_saving = saving;
        emit inventory.stateChanged();
        inventory.resumeDeferredReload();
    }
};

namespace InventoryFixture {

inline const QString kUnits = QStringLiteral("/api/v1/units");
inline const QString kCategories = QStringLiteral("/api/v1/lookups/categories");
inline const QString kTaxes = QStringLiteral("/api/v1/tax-rates");
inline const QString kWarehouses = QStringLiteral("/api/v1/lookups/warehouses");
inline const QString kProducts = QStringLiteral("/api/v1/products");
inline const QString kBalances = QStringLiteral("/api/v1/stock/balances");
inline const QString kResolve = QStringLiteral("/api/v1/products/resolve");
inline const QString kMovements = QStringLiteral("/api/v1/stock/movements");
inline const QString kReceipts = QStringLiteral("/api/v1/stock/receipts");
inline const QString kIssues = QStringLiteral("/api/v1/stock/issues");
inline const QString kSummary = QStringLiteral("/api/v1/stock/summary");

inline QJsonObject warehouse(const QString &id, const QString &code, bool active = true)
{
    return QJsonObject { { "id", id }, { "code", code }, { "name", QStringLiteral("Depo ") + id },
        { "is_active", active } };
}

inline QJsonObject envelope(const QJsonArray &items, int total = -1)
{
    return QJsonObject { { "items", items }, { "total", total < 0 ? int(items.size()) : total } };
}

inline QJsonArray warehouseList(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(warehouse(QStringLiteral("w%1").arg(i), QStringLiteral("D%1").arg(i)));
    return list;
}

// Product n ("p<n>") of unit "u1" in category "c1", as the product list sends it.
inline QJsonObject product(int n)
{
    return QJsonObject { { "id", QStringLiteral("p%1").arg(n) },
        { "sku", QStringLiteral("SKU-%1").arg(n) }, { "name", QStringLiteral("Ürün %1").arg(n) },
        { "unit_id", "u1" }, { "category_id", "c1" }, { "sale_price_net", "10.0000" },
        { "purchase_price_net", "7.5000" }, { "is_active", true }, { "catalog_pending", false } };
}

inline QStringList ids(const QVariantList &records)
{
    QStringList out;
    for (const QVariant &record : records)
        out.append(record.toMap().value(QStringLiteral("id")).toString());
    return out;
}

// The ids of a list model's rows, in order.
inline QStringList rowIds(const RowsModel &model)
{
    QStringList out;
    for (int i = 0; i < model.count(); ++i)
        out.append(model.at(i).value(QStringLiteral("id")).toString());
    return out;
}

} // namespace InventoryFixture

// The core signed in against a fake server, with an inventory controller on
// top that is destroyed before the rest.
class InventoryRig : public SessionRig
{
public:
    InventoryRig()
        : inventory(std::make_unique<InventoryController>(&api, session.get()))
    {
    }

    // The four reference reads, empty product and movement lists and the
    // summary, answered well.
    void serveReference(const QJsonArray &warehouses = InventoryFixture::warehouseList(2))
    {
        serveReference(server, warehouses);
    }
    static void serveReference(
        FakeServer &server, const QJsonArray &warehouses = InventoryFixture::warehouseList(2))
    {
        using namespace InventoryFixture;
        server.on("GET", kUnits,
            FakeResponse::json(QJsonArray {
                QJsonObject { { "id", "u1" }, { "code", "ADET" }, { "name", "Adet" } } }));
        server.on("GET", kCategories,
            FakeResponse::json(envelope({ QJsonObject { { "id", "c1" }, { "name", "Vida" } } })));
        server.on("GET", kTaxes,
            FakeResponse::json(QJsonArray { QJsonObject { { "id", "t1" }, { "name", "KDV 20" },
                { "rate_percent", "20.0000" }, { "is_active", true } } }));
        server.on("GET", kWarehouses, FakeResponse::json(envelope(warehouses)));
        server.on("GET", kProducts, FakeResponse::json(envelope({})));
        server.on("GET", kMovements, FakeResponse::json(envelope({})));
        server.on("GET", kSummary, [](const FakeRequest &request) {
            return FakeResponse::json(QJsonObject {
                { "warehouse", request.queryValue("warehouse_id") }, { "active_products", 12 },
                { "critical_products", 0 }, { "movement_count", 7 } });
        });
    }

    // `total` products ("p1" … "p<total>"), paged as the request asks.
    void serveProducts(int total)
    {
        server.on("GET", InventoryFixture::kProducts, [total](const FakeRequest &request) {
            const int page = request.queryValue("page").toInt();
            const int size = request.queryValue("page_size").toInt();
            QJsonArray items;
            for (int n = (page - 1) * size + 1; n <= qMin(total, page * size); ++n)
                items.append(InventoryFixture::product(n));
            return FakeResponse::json(InventoryFixture::envelope(items, total));
        });
    }

    // A balance for every product asked for: "p<n>" holds "<n>.500".
    void serveBalances()
    {
        server.on("GET", InventoryFixture::kBalances, [](const FakeRequest &request) {
            QJsonArray items;
            for (const QString &id :
                request.query.allQueryItemValues(QStringLiteral("product_ids"), QUrl::FullyDecoded))
                items.append(QJsonObject {
                    { "product_id", id }, { "quantity", id.mid(1) + QStringLiteral(".500") } });
            return FakeResponse::json(InventoryFixture::envelope(items));
        });
    }

    bool signInAndSettle() { return signIn() && drained() && !inventory->busy(); }

    // Runs `action` and waits until every read and write it started is over.
    bool settle(const std::function<void()> &action)
    {
        action();
        return drained() && !inventory->busy() && !inventory->saving();
    }

    int reads(const QString &path) const { return server.requestCount("GET", path); }
    // The latest request to `path`.
    FakeRequest last(const QString &path) const
    {
        const QList<FakeRequest> requests = server.requestsTo(path);
        return requests.isEmpty() ? FakeRequest() : requests.constLast();
    }
    // The requests sent after sign-in, as "METHOD target", in sorted order:
    // reads sent together may reach the server in any order.
    QStringList sentSorted() const
    {
        QStringList out = sent();
        out.sort();
        return out;
    }

    // The products of each balance read, in the order they were asked for.
    QList<QStringList> balanceReads() const
    {
        QList<QStringList> out;
        for (const FakeRequest &request : server.requestsTo(InventoryFixture::kBalances))
            out.append(request.query.allQueryItemValues(
                QStringLiteral("product_ids"), QUrl::FullyDecoded));
        return out;
    }

    std::unique_ptr<InventoryController> inventory;
};

// The base of the inventory test classes: a fresh rig for every test function.
class InventoryTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<InventoryRig> rig;
    InventoryController *inventory = nullptr;

private slots:
    void init()
    {
        rig = std::make_unique<InventoryRig>();
        inventory = rig->inventory.get();
    }

    void cleanup()
    {
        inventory = nullptr;
        rig.reset();
    }
};
