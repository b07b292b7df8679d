/*
 * Keeps stock as a list of movement records and works out balances, costs and critical counts from
 * that list whenever they are asked for. answer() sends a request to the history, the summary, the
 * conversion or movement(), which takes both receipts and issues. A new movement is built by
 * made() and stored by keep(); move() does both at once, while transfer() and reverse() change the
 * record in between. Since each balance and cost is read back from the store, a movement has to be
 * kept before the next one that depends on it is built.
 */
#include "DevServerStock.h"

#include "DevDocumentChecks.h"

#include "DevDecimal.h"
#include "DevListQuery.h"
#include "DevPricing.h"
#include "DevStockCosts.h"

namespace {

const QString kApi = QStringLiteral("/api/v1");
const QString kMovements = QStringLiteral("/api/v1/stock/movements");

const auto text = &DevFixtures::text;

} // namespace

void DevServerStock::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
}

QStringList DevServerStock::fixedRoutes()
{
    // The same five method and path pairs that answer() tests; a route added or renamed in one
    // place has to follow in the other.
    return {
        QStringLiteral("POST /api/v1/stock/conversion"),
        QStringLiteral("POST /api/v1/stock/receipts"),
        QStringLiteral("POST /api/v1/stock/issues"),
        QStringLiteral("GET /api/v1/stock/movements"),
        QStringLiteral("GET /api/v1/stock/summary"),
    };
}

// Turns an entered quantity into the product's base unit. An empty object means a refusal, with
// `error` and `field` telling why, so callers test isEmpty() before they use the result. `field`
// starts as "quantity" and the other refusals overwrite it.
QJsonObject DevServerStock::convert(const QJsonObject &body, QString *error, QString *field) const
{
    const QString productId = text(body, QStringLiteral("product_id"));
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    *field = QStringLiteral("quantity");
    if (product.isEmpty()) {
        *error = QStringLiteral("Ürün bulunamadı.");
        *field = QStringLiteral("product_id");
        return {};
    }
    const QString unitId = text(product, QStringLiteral("unit_id"));
    const QString expected = text(body, QStringLiteral("expected_unit_id"));
    // The expected unit is optional. When sent, it has to be the product's present unit, so that a
    // number typed for one unit is not booked in another.
    if (!expected.isEmpty() && expected != unitId) {
        *error = QStringLiteral("Ürünün temel birimi değişti; miktarı yeniden kontrol edin.");
        *field = QStringLiteral("unit_id");
        return {};
    }
    const QString unitCode = m_fixtures.row(kApi + QStringLiteral("/lookups/units"), unitId)
                                 .value(QStringLiteral("code"))
                                 .toString();
    const DevDecimal::Value quantity = DevDecimal::parse(text(body, QStringLiteral("quantity")));
    // Zero and negative quantities stop here, so the direction of a movement comes from the route
    // alone and never from the sign of the input.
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
        // A packaging without an "is_active" value counts as out of use, unlike a product in
        // summary(), which counts as active without one.
        if (packaging.isEmpty() || !packaging.value(QStringLiteral("is_active")).toBool()) {
            *error = QStringLiteral("Ambalaj bulunamadı veya kullanımda değil.");
            *field = QStringLiteral("packaging_id");
            return {};
        }
        // "base_quantity" is how much of the base unit one package holds: 3 packages of 12.5 make
        // 37.5. Without a packaging the quantity is already in the base unit and stays as entered.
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

// Books a receipt or an issue. Every refusal comes before move(), so a refused request leaves no
// movement behind.
FakeResponse DevServerStock::movement(const QJsonObject &body, bool receipt)
{
    FakeResponse outOfUse;
    if (!DevDocumentChecks::inUse(m_fixtures, body, &outOfUse))
        return outOfUse;
    QString error;
    QString field;
    const QJsonObject conversion = convert(body, &error, &field);
    if (conversion.isEmpty())
        return FakeResponse::error(422, error, { field });
    const QString productId = text(body, QStringLiteral("product_id"));
    const QString warehouseId = text(body, QStringLiteral("warehouse_id"));
    const QJsonObject warehouse
        = m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"), warehouseId);
    if (warehouse.isEmpty())
        return FakeResponse::error(
            422, QStringLiteral("Depo bulunamadı."), { QStringLiteral("warehouse_id") });
    // The amount is read back from the three-decimal text of the conversion, so the stock moves by
    // exactly the figure that the conversion gives.
    const DevDecimal::Value before = balance(productId, warehouseId);
    const DevDecimal::Value delta
        = DevDecimal::parse(text(conversion, QStringLiteral("quantity_base")));
    // An issue may empty the warehouse but not overdraw it: with 5 in stock, an issue of 5 leaves
    // 0 and passes, while 6 would leave -1 and is refused with 409. A receipt skips the test, so
    // it is accepted even where the balance is below zero.
    if (!receipt && before - delta < 0)
        return FakeResponse::error(409,
            QStringLiteral("Yetersiz stok: depoda %1 %2 var.")
                .arg(DevPricing::turkishQuantity(before),
                    text(conversion, QStringLiteral("unit_base"))));
    // move() has already stored the record. The cost and packaging fields added from here on are
    // only in this copy until keep() puts it in the store under the same id.
    QJsonObject moved = move(productId, warehouseId, receipt ? delta : -delta, Reference(),
        body.value(QStringLiteral("note")));
    const QJsonValue cost = body.value(QStringLiteral("unit_cost_net"));
    DevDecimal::Value unitCost = 0;
    // Only a string that reads as a decimal is taken as the cost. A missing value or a JSON number
    // gives null, which is not the same as a cost of zero.
    moved.insert(QStringLiteral("unit_cost_net"),
        cost.isString() && DevDecimal::read(cost.toString(), &unitCost)
            ? QJsonValue(DevDecimal::format(unitCost, 4))
            : QJsonValue(QJsonValue::Null));
    const QString packagingId = text(body, QStringLiteral("packaging_id"));
    if (!packagingId.isEmpty()) {
        const QJsonObject packaging = m_fixtures.row(
            kApi + QStringLiteral("/products/") + productId + QStringLiteral("/packagings"),
            packagingId);
        // The quantity as entered stays beside the converted one: an issue of 3 packages of 12 has
        // an "entered_quantity" of 3 and a "quantity_delta" of -36. Without a packaging these four
        // fields are absent.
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
    keep(moved);
    // costsOf() reads the stored movements, so this has to come after keep() for the new movement
    // to be among them.
    return FakeResponse::json(costsOf(productId).costed(moved), 201);
}

// The key of the balances() table, product first. Look-ups have to build it here too, as summary()
// does, or they miss the entry and read zero.
QString DevServerStock::pair(const QString &productId, const QString &warehouseId)
{
    return productId + QLatin1Char('/') + warehouseId;
}

QJsonArray DevServerStock::movements() const
{
    QList<QJsonObject> rows;
    for (const QJsonValue &movement : m_fixtures.rows(kMovements))
        rows.append(movement.toObject());
    QJsonArray newest;
    for (const QJsonObject &movement : DevFixtures::newestFirst(rows))
        newest.append(movement);
    return newest;
}

QJsonArray DevServerStock::movementsOfProduct(const QString &productId) const
{
    QJsonArray newest;
    for (const QJsonObject &movement : DevFixtures::newestFirst(
             m_fixtures.rowsWhere(kMovements, QStringLiteral("product_id"), productId)))
        newest.append(movement);
    return newest;
}

DevStockCosts DevServerStock::costs() const
{
    return DevStockCosts(m_fixtures, m_fixtures.rows(kMovements));
}

// Built from one product's movements, in all warehouses, so ask it only about movements of that
// product; costs() covers every product.
DevStockCosts DevServerStock::costsOf(const QString &productId) const
{
    return DevStockCosts(m_fixtures, movementsOfProduct(productId));
}

// A balance equal to the minimum is not critical: with a minimum of 10, 10 passes and 9.999 does
// not. A minimum of zero sets no limit, so a balance of 0 is then fine, but one below zero is
// critical whatever the minimum.
bool DevServerStock::critical(DevDecimal::Value quantity, DevDecimal::Value minimum)
{
    return quantity < 0 || (minimum > 0 && quantity < minimum);
}

// Sums the signed deltas in one pass over the movements. A product that never moved in a warehouse
// has no entry, so read with value(), which gives zero for it.
QHash<QString, DevDecimal::Value> DevServerStock::balances() const
{
    QHash<QString, DevDecimal::Value> balances;
    for (const QJsonValue &value : m_fixtures.rows(kMovements)) {
        const QJsonObject movement = value.toObject();
        balances[pair(text(movement, QStringLiteral("product_id")),
            text(movement, QStringLiteral("warehouse_id")))]
            += DevDecimal::parse(text(movement, QStringLiteral("quantity_delta")));
    }
    return balances;
}

// The same sum as in balances(), for one pair and from that product's movements only. It gives
// zero when there are none.
DevDecimal::Value DevServerStock::balance(
    const QString &productId, const QString &warehouseId) const
{
    DevDecimal::Value sum = 0;
    for (const QJsonObject &movement :
        m_fixtures.rowsWhere(kMovements, QStringLiteral("product_id"), productId)) {
        if (text(movement, QStringLiteral("warehouse_id")) == warehouseId)
            sum += DevDecimal::parse(text(movement, QStringLiteral("quantity_delta")));
    }
    return sum;
}

// Stores the movement twice, as a row of the list and as an object under its own path. Change a
// stored movement through here, or the two will differ.
void DevServerStock::keep(const QJsonObject &movement)
{
    m_fixtures.putRow(kMovements, movement);
    m_fixtures.putObject(
        kMovements + QLatin1Char('/') + text(movement, QStringLiteral("id")), movement);
}

// Builds a movement without storing it, so that a caller can still change fields before keep().
// The balances are those of this moment: with 10 in stock, a delta of -4 records 10 before and 6
// after. A movement of the same product and warehouse that is not yet kept would be missing from
// them.
QJsonObject DevServerStock::made(const QString &productId, const QString &warehouseId,
    DevDecimal::Value delta, const Reference &reference, const QJsonValue &note) const
{
    const DevDecimal::Value before = balance(productId, warehouseId);
    const DevDecimal::Value after = before + delta;
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    const QJsonObject warehouse
        = m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"), warehouseId);
    const auto orNull
        = [](const QString &value) { return value.isEmpty() ? QJsonValue() : QJsonValue(value); };
    // The type follows the sign of the delta, with zero counted as a receipt. The cost stays null
    // unless the caller fills it in.
    return QJsonObject {
        { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("mov-")) },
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
        { QStringLiteral("created_at"), DevFixtures::now() },
        { QStringLiteral("created_by_username"), m_fixtures.actor() },
    };
}

// Tests no balance itself; movement() refuses a shortage before it calls this.
QJsonObject DevServerStock::move(const QString &productId, const QString &warehouseId,
    DevDecimal::Value delta, const Reference &reference, const QJsonValue &note)
{
    const QJsonObject moved = made(productId, warehouseId, delta, reference, note);
    keep(moved);
    return moved;
}

QList<QJsonObject> DevServerStock::transfer(const QString &productId, const QString &from,
    const QString &to, DevDecimal::Value quantity, const Reference &reference,
    const QJsonValue &note)
{
    // The issue is kept first because its cost is looked up below by its id among the stored
    // movements.
    const QJsonObject out = move(productId, from, -quantity, reference, note);
    // The receipt brings in what the issue took out, at its cost.
    QJsonObject in = made(productId, to, quantity, reference, note);
    const DevStockCosts::Cost cost = costsOf(productId).cost(text(out, QStringLiteral("id")));
    in.insert(QStringLiteral("unit_cost_net"), DevDecimal::format(cost.unit, 4));
    keep(in);
    return { out, in };
}

// Cancels a movement by adding its opposite, so an issue of -4 comes back as +4; the first
// movement stays as it was. The balances recorded are today's, not those from before the first
// movement.
QJsonObject DevServerStock::reverse(
    const QJsonObject &moved, const Reference &reference, const QJsonValue &note)
{
    QJsonObject back = made(text(moved, QStringLiteral("product_id")),
        text(moved, QStringLiteral("warehouse_id")),
        -DevDecimal::parse(text(moved, QStringLiteral("quantity_delta"))), reference, note);
    // Replaces the type that made() chose from the sign, which would show the record as a plain
    // receipt or issue.
    back.insert(QStringLiteral("movement_type"), QStringLiteral("REVERSAL"));
    back.insert(QStringLiteral("reverses_movement_id"), moved.value(QStringLiteral("id")));
    keep(back);
    return back;
}

int DevServerStock::movementsOf(const QString &productId) const
{
    return int(m_fixtures.rowsWhere(kMovements, QStringLiteral("product_id"), productId).size());
}

// One page of the history as the query asks for it (a warehouse, a
// product, a kind of movement), newest first.
FakeResponse DevServerStock::history(const FakeRequest &request) const
{
    // The history of one product reads that product's movements only.
    const QString productId = request.queryValue(QStringLiteral("product_id"));
    const DevStockCosts costed = productId.isEmpty() ? costs() : costsOf(productId);
    // Rows are costed before the list query picks its page, and the costs come from the movements
    // of all warehouses, so asking for one warehouse does not change a cost.
    QJsonArray rows;
    for (const QJsonValue &movement :
        productId.isEmpty() ? movements() : movementsOfProduct(productId))
        rows.append(costed.costed(movement.toObject()));
    return DevListQuery::of(request.path)->respond(rows, request);
}

// The warehouse's summary, from the records: the active products, those
// whose stock in the warehouse is critical (below zero, or below their
// minimum), and the movements there (of every warehouse when none is
// asked).
FakeResponse DevServerStock::summary(const FakeRequest &request) const
{
    const QString warehouseId = request.queryValue(QStringLiteral("warehouse_id"));
    const QHash<QString, DevDecimal::Value> stock = balances();
    // One list serves both cases: the warehouse asked for, or every warehouse of the lookup.
    QStringList warehouses;
    if (!warehouseId.isEmpty()) {
        warehouses.append(warehouseId);
    } else {
        for (const QJsonValue &row : m_fixtures.rows(kApi + QStringLiteral("/lookups/warehouses")))
            warehouses.append(text(row.toObject(), QStringLiteral("id")));
    }
    int active = 0;
    int critical = 0;
    for (const QJsonValue &value : m_fixtures.rows(kApi + QStringLiteral("/products"))) {
        const QJsonObject product = value.toObject();
        if (!product.value(QStringLiteral("is_active")).toBool(true))
            continue;
        ++active;
        const DevDecimal::Value minimum
            = DevDecimal::parse(text(product, QStringLiteral("min_stock")));
        // The minimum is compared with the sum over the listed warehouses, not with each one. With
        // a minimum of 10, stocks of 6 and 5 make 11 and are not critical together, but the
        // warehouse holding 6 is critical when asked for alone.
        DevDecimal::Value quantity = 0;
        for (const QString &warehouse : warehouses)
            quantity += stock.value(pair(text(product, QStringLiteral("id")), warehouse));
        // The bool adds 0 or 1. The class name is needed because the local counter hides the
        // method.
        critical += DevServerStock::critical(quantity, minimum);
    }
    int moved = 0;
    // Movements of inactive products count here too, although those products are left out of the
    // two counts above.
    for (const QJsonValue &movement : m_fixtures.rows(kMovements))
        moved += warehouses.contains(text(movement.toObject(), QStringLiteral("warehouse_id")));
    return FakeResponse::json(QJsonObject { { QStringLiteral("active_products"), active },
        { QStringLiteral("critical_products"), critical },
        { QStringLiteral("movement_count"), moved } });
}

// True means that `response` is filled, also when it holds a refusal; false leaves the request
// unanswered and `response` untouched.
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
    const QJsonObject body = request.json().toObject();
    if (request.path == QLatin1String("/api/v1/stock/conversion")) {
        QString error;
        QString field;
        const QJsonObject conversion = convert(body, &error, &field);
        *response = conversion.isEmpty() ? FakeResponse::error(422, error, { field })
                                         : FakeResponse::json(conversion);
        return true;
    }
    // Only these two paths get this far, so the ending of the path is enough to tell a receipt
    // from an issue.
    if (request.path == QLatin1String("/api/v1/stock/receipts")
        || request.path == QLatin1String("/api/v1/stock/issues")) {
        *response = movement(body, request.path.endsWith(QLatin1String("receipts")));
        return true;
    }
    return false;
}
