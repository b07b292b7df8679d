#include "DevServerStock.h"

#include "DevDecimal.h"

namespace {

const QString kApi = QStringLiteral("/api/v1");
// The fixtures' first movement numbers and the time of a movement saved here.
const int kFirstMovement = 415;
const QString kNow = QStringLiteral("2026-03-02T08:30:00Z");

QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

void DevServerStock::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
    m_balances.clear();
    m_lastMovement = kFirstMovement - 1;
}

QStringList DevServerStock::fixedRoutes()
{
    return {
        QStringLiteral("POST /api/v1/stock/conversion"),
        QStringLiteral("POST /api/v1/stock/receipts"),
        QStringLiteral("POST /api/v1/stock/issues"),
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
    const QString key = productId + QLatin1Char('/') + warehouseId;
    const DevDecimal::Value before = balance(productId, warehouseId);
    const DevDecimal::Value delta = DevDecimal::parse(text(conversion, QStringLiteral("quantity_base")));
    const DevDecimal::Value after = receipt ? before + delta : before - delta;
    if (after < 0)
        return FakeResponse::error(409,
            QStringLiteral("Yetersiz stok: depoda %1 %2 var.")
                .arg(DevDecimal::format(before, 3), text(conversion, QStringLiteral("unit_base"))));
    m_balances.insert(key, after);
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    const QJsonValue cost = body.value(QStringLiteral("unit_cost_net"));
    return FakeResponse::json(
        QJsonObject {
            { QStringLiteral("id"),
                QStringLiteral("mov-%1").arg(++m_lastMovement, 4, 10, QLatin1Char('0')) },
            { QStringLiteral("movement_type"),
                receipt ? QStringLiteral("RECEIPT") : QStringLiteral("ISSUE") },
            { QStringLiteral("product_id"), productId },
            { QStringLiteral("product_sku"), product.value(QStringLiteral("sku")) },
            { QStringLiteral("product_name"), product.value(QStringLiteral("name")) },
            { QStringLiteral("warehouse_id"), warehouseId },
            { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
            { QStringLiteral("quantity_delta"), DevDecimal::format(receipt ? delta : -delta, 3) },
            { QStringLiteral("balance_before"), DevDecimal::format(before, 3) },
            { QStringLiteral("balance_after"), DevDecimal::format(after, 3) },
            { QStringLiteral("unit_code"), conversion.value(QStringLiteral("unit_base")) },
            { QStringLiteral("unit_cost_net"),
                cost.isString() && !cost.toString().isEmpty()
                    ? QJsonValue(DevDecimal::format(DevDecimal::parse(cost.toString()), 4))
                    : QJsonValue(QJsonValue::Null) },
            { QStringLiteral("reference_type"), QJsonValue::Null },
            { QStringLiteral("reference_number"), QJsonValue::Null },
            { QStringLiteral("reference_id"), QJsonValue::Null },
            { QStringLiteral("reverses_movement_id"), QJsonValue::Null },
            { QStringLiteral("note"), body.value(QStringLiteral("note")) },
            { QStringLiteral("created_at"), kNow },
            { QStringLiteral("created_by_username"), QStringLiteral("yonetici") },
        },
        201);
}

// A product's balance where no movement of this run changed it: the row of
// its stock by warehouse, or else, in the main warehouse, its entry in the
// balance list.
DevDecimal::Value DevServerStock::startingBalance(const QString &productId, const QString &warehouseId) const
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

DevDecimal::Value DevServerStock::balance(const QString &productId, const QString &warehouseId) const
{
    const QString key = productId + QLatin1Char('/') + warehouseId;
    return m_balances.contains(key) ? m_balances.value(key)
                                    : startingBalance(productId, warehouseId);
}

void DevServerStock::adjust(const QString &productId, const QString &warehouseId, DevDecimal::Value delta)
{
    m_balances.insert(
        productId + QLatin1Char('/') + warehouseId, balance(productId, warehouseId) + delta);
}

bool DevServerStock::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method != "POST")
        return false;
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
