#include "DevServerStock.h"

#include "DevDecimal.h"
#include "DevListQuery.h"
#include "DevPricing.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString kApi = QStringLiteral("/api/v1");
// The fixtures' first movement numbers and the time of a movement saved here.
const int kFirstMovement = 415;
const QString kNow = DevFixtures::now();

const auto text = &DevFixtures::text;

} // namespace

void DevServerStock::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
    m_balances.clear();
    m_movements = QJsonArray();
    m_imports.clear();
    m_lastMovement = kFirstMovement - 1;
}

QStringList DevServerStock::fixedRoutes()
{
    return {
        QStringLiteral("POST /api/v1/stock/conversion"),
        QStringLiteral("POST /api/v1/stock/receipts"),
        QStringLiteral("POST /api/v1/stock/issues"),
        QStringLiteral("GET /api/v1/stock/movements"),
        QStringLiteral("GET /api/v1/stock/summary"),
    };
}

QJsonObject DevServerStock::convert(const QJsonObject &body, QString *error) const
{
    const QString productId = text(body, QStringLiteral("product_id"));
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    if (product.isEmpty()) {
        *error = QStringLiteral("Ürün bulunamadı.");
        return {};
    }
    const QString unitId = text(product, QStringLiteral("unit_id"));
    const QString expected = text(body, QStringLiteral("expected_unit_id"));
    if (!expected.isEmpty() && expected != unitId) {
        *error = QStringLiteral("Ürünün temel birimi değişti; miktarı yeniden kontrol edin.");
        return {};
    }
    const QString unitCode = m_fixtures.row(kApi + QStringLiteral("/lookups/units"), unitId)
                                 .value(QStringLiteral("code"))
                                 .toString();
    const DevDecimal::Value quantity = DevDecimal::parse(text(body, QStringLiteral("quantity")));
    if (quantity <= 0) {
        *error = QStringLiteral("Miktar sıfırdan büyük olmalı.");
        return {};
    }
    DevDecimal::Value base = quantity;
    QString unitInput = unitCode;
    const QString packagingId = text(body, QStringLiteral("packaging_id"));
    if (!packagingId.isEmpty()) {
        QJsonObject packaging;
        for (const QJsonValue &row : m_fixtures.rows(
                 kApi + QStringLiteral("/products/") + productId + QStringLiteral("/packagings"))) {
            if (row.toObject().value(QStringLiteral("id")).toString() == packagingId)
                packaging = row.toObject();
        }
        if (packaging.isEmpty() || !packaging.value(QStringLiteral("is_active")).toBool()) {
            *error = QStringLiteral("Ambalaj bulunamadı veya kullanımda değil.");
            return {};
        }
        base = DevDecimal::multiply(
            quantity, DevDecimal::parse(text(packaging, QStringLiteral("base_quantity"))));
        unitInput = text(packaging, QStringLiteral("code"));
    }
    return QJsonObject {
        { QStringLiteral("product_id"), productId },
        { QStringLiteral("quantity_input"), text(body, QStringLiteral("quantity")) },
        { QStringLiteral("unit_input"), unitInput },
        { QStringLiteral("quantity_base"), DevDecimal::format(base, 3) },
        { QStringLiteral("unit_base"), unitCode },
        { QStringLiteral("unit_id"), unitId },
        { QStringLiteral("packaging_id"),
            packagingId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(packagingId) },
    };
}

FakeResponse DevServerStock::movement(const QJsonObject &body, bool receipt)
{
    QString error;
    const QJsonObject conversion = convert(body, &error);
    if (conversion.isEmpty())
        return FakeResponse::error(422, error, { QStringLiteral("quantity") });
    const QString productId = text(body, QStringLiteral("product_id"));
    const QString warehouseId = text(body, QStringLiteral("warehouse_id"));
    const QJsonObject warehouse
        = m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"), warehouseId);
    if (warehouse.isEmpty())
        return FakeResponse::error(
            422, QStringLiteral("Depo bulunamadı."), { QStringLiteral("warehouse_id") });
    const DevDecimal::Value before = balance(productId, warehouseId);
    const DevDecimal::Value delta
        = DevDecimal::parse(text(conversion, QStringLiteral("quantity_base")));
    if (!receipt && before - delta < 0)
        return FakeResponse::error(409,
            QStringLiteral("Yetersiz stok: depoda %1 %2 var.")
                .arg(DevPricing::turkishQuantity(before),
                    text(conversion, QStringLiteral("unit_base"))));
    QJsonObject moved = move(productId, warehouseId, receipt ? delta : -delta, Reference(),
        body.value(QStringLiteral("note")));
    const QJsonValue cost = body.value(QStringLiteral("unit_cost_net"));
    DevDecimal::Value unitCost = 0;
    moved.insert(QStringLiteral("unit_cost_net"),
        cost.isString() && DevDecimal::read(cost.toString(), &unitCost)
            ? QJsonValue(DevDecimal::format(unitCost, 4))
            : QJsonValue(QJsonValue::Null));
    const QString packagingId = text(body, QStringLiteral("packaging_id"));
    if (!packagingId.isEmpty()) {
        const QJsonObject packaging = m_fixtures.row(
            kApi + QStringLiteral("/products/") + productId + QStringLiteral("/packagings"),
            packagingId);
        moved.insert(QStringLiteral("entered_quantity"),
            DevDecimal::format(DevDecimal::parse(text(body, QStringLiteral("quantity"))), 3));
        moved.insert(QStringLiteral("packaging_code"), packaging.value(QStringLiteral("code")));
        moved.insert(QStringLiteral("packaging_unit_code"),
            m_fixtures
                .row(kApi + QStringLiteral("/lookups/units"),
                    text(packaging, QStringLiteral("unit_id")))
                .value(QStringLiteral("code")));
        moved.insert(QStringLiteral("packaging_base_quantity"),
            DevDecimal::format(
                DevDecimal::parse(text(packaging, QStringLiteral("base_quantity"))), 3));
    }
    m_movements.replace(0, moved);
    return FakeResponse::json(moved, 201);
}

QJsonObject DevServerStock::move(const QString &productId, const QString &warehouseId,
    DevDecimal::Value delta, const Reference &reference, const QJsonValue &note)
{
    const DevDecimal::Value before = balance(productId, warehouseId);
    const DevDecimal::Value after = before + delta;
    m_balances.insert(productId + QLatin1Char('/') + warehouseId, after);
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    const QJsonObject warehouse
        = m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"), warehouseId);
    const auto orNull
        = [](const QString &value) { return value.isEmpty() ? QJsonValue() : QJsonValue(value); };
    const QJsonObject moved {
        { QStringLiteral("id"),
            QStringLiteral("mov-%1").arg(++m_lastMovement, 4, 10, QLatin1Char('0')) },
        { QStringLiteral("movement_type"),
            delta >= 0 ? QStringLiteral("RECEIPT") : QStringLiteral("ISSUE") },
        { QStringLiteral("product_id"), productId },
        { QStringLiteral("product_sku"), product.value(QStringLiteral("sku")) },
        { QStringLiteral("product_name"), product.value(QStringLiteral("name")) },
        { QStringLiteral("warehouse_id"), warehouseId },
        { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
        { QStringLiteral("quantity_delta"), DevDecimal::format(delta, 3) },
        { QStringLiteral("balance_before"), DevDecimal::format(before, 3) },
        { QStringLiteral("balance_after"), DevDecimal::format(after, 3) },
        { QStringLiteral("unit_code"),
            m_fixtures
                .row(kApi + QStringLiteral("/lookups/units"),
                    text(product, QStringLiteral("unit_id")))
                .value(QStringLiteral("code")) },
        { QStringLiteral("unit_cost_net"), QJsonValue::Null },
        { QStringLiteral("reference_type"), orNull(reference.type) },
        { QStringLiteral("reference_number"), orNull(reference.number) },
        { QStringLiteral("reference_id"), orNull(reference.id) },
        { QStringLiteral("reverses_movement_id"), QJsonValue::Null },
        { QStringLiteral("note"), note },
        { QStringLiteral("created_at"), kNow },
        { QStringLiteral("created_by_username"), QStringLiteral("yonetici") },
    };
    m_movements.prepend(moved);
    return moved;
}

int DevServerStock::movementsOf(const QString &productId) const
{
    int count = 0;
    for (const QJsonValue &movement : m_movements)
        count += text(movement.toObject(), QStringLiteral("product_id")) == productId;
    return count;
}

// One page of the history as the query asks for it (a warehouse, a
// product, a kind of movement): the movements of the run first, then the
// fixtures' own.
FakeResponse DevServerStock::history(const FakeRequest &request) const
{
    QJsonArray movements = m_movements;
    for (const QJsonValue &movement : m_fixtures.rows(kApi + QStringLiteral("/stock/movements")))
        movements.append(movement);
    return DevListQuery::of(request.path)->respond(movements, request);
}

// The fixtures' summary of the warehouse with the movements of the run in
// it counted.
FakeResponse DevServerStock::summary(const FakeRequest &request) const
{
    const QString warehouseId = request.queryValue(QStringLiteral("warehouse_id"));
    QJsonObject summary = m_fixtures.object(kApi + QStringLiteral("/stock/summary"));
    int moved = 0;
    for (const QJsonValue &movement : m_movements)
        moved += text(movement.toObject(), QStringLiteral("warehouse_id")) == warehouseId;
    summary.insert(QStringLiteral("movement_count"),
        summary.value(QStringLiteral("movement_count")).toInt() + moved);
    return FakeResponse::json(summary);
}

// The apply of a stock workbook: the answer of the workbook's fixture (the
// server's reading of the file, which no record can give) the first time;
// the same import applied again is recognised and writes nothing.
bool DevServerStock::applyImport(const QString &importId, FakeResponse *response)
{
    QFile file(m_fixtures.folder() + QStringLiteral("/POST/api/v1/imports/") + importId
        + QStringLiteral("/apply.json"));
    if (importId.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly))
        return false;
    if (m_imports.contains(importId)) {
        *response = FakeResponse::json(QJsonObject { { QStringLiteral("created"), 0 },
            { QStringLiteral("updated"), 0 }, { QStringLiteral("movements"), QJsonArray() },
            { QStringLiteral("replayed"), true } });
        return true;
    }
    m_imports.append(importId);
    *response = FakeResponse::json(QJsonDocument::fromJson(file.readAll()).object());
    return true;
}

// A product's balance where no movement of this run changed it: the row of
// its stock by warehouse, or else, in the main warehouse, its entry in the
// balance list.
DevDecimal::Value DevServerStock::startingBalance(
    const QString &productId, const QString &warehouseId) const
{
    const QJsonArray rows = m_fixtures.rows(
        kApi + QStringLiteral("/products/") + productId + QStringLiteral("/warehouse-stocks"));
    if (!rows.isEmpty()) {
        for (const QJsonValue &row : rows) {
            if (row.toObject().value(QStringLiteral("warehouse_id")).toString() == warehouseId)
                return DevDecimal::parse(text(row.toObject(), QStringLiteral("quantity")));
        }
        return 0;
    }
    const QJsonArray warehouses = m_fixtures.rows(kApi + QStringLiteral("/lookups/warehouses"));
    if (warehouses.isEmpty()
        || warehouses.first().toObject().value(QStringLiteral("id")).toString() != warehouseId)
        return 0;
    for (const QJsonValue &row : m_fixtures.rows(kApi + QStringLiteral("/stock/balances"))) {
        if (row.toObject().value(QStringLiteral("product_id")).toString() == productId)
            return DevDecimal::parse(text(row.toObject(), QStringLiteral("quantity")));
    }
    return 0;
}

DevDecimal::Value DevServerStock::balance(
    const QString &productId, const QString &warehouseId) const
{
    const QString key = productId + QLatin1Char('/') + warehouseId;
    return m_balances.contains(key) ? m_balances.value(key)
                                    : startingBalance(productId, warehouseId);
}

bool DevServerStock::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET" && request.path == QLatin1String("/api/v1/stock/movements")) {
        *response = history(request);
        return true;
    }
    if (request.method == "GET" && request.path == QLatin1String("/api/v1/stock/summary")) {
        *response = summary(request);
        return true;
    }
    if (request.method != "POST")
        return false;
    static const QRegularExpression importApply(QStringLiteral("^/api/v1/imports/([^/]+)/apply$"));
    const QRegularExpressionMatch imported = importApply.match(request.path);
    if (imported.hasMatch())
        return applyImport(imported.captured(1), response);
    const QJsonObject body = request.json().toObject();
    if (request.path == QLatin1String("/api/v1/stock/conversion")) {
        QString error;
        const QJsonObject conversion = convert(body, &error);
        *response = conversion.isEmpty()
            ? FakeResponse::error(422, error, { QStringLiteral("quantity") })
            : FakeResponse::json(conversion);
        return true;
    }
    if (request.path == QLatin1String("/api/v1/stock/receipts")
        || request.path == QLatin1String("/api/v1/stock/issues")) {
        *response = movement(body, request.path.endsWith(QLatin1String("receipts")));
        return true;
    }
    return false;
}
