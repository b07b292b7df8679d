/*
 * Serves the product list, code lookup, balances, product cards and currency repricing from the
 * fixtures, with quantities worked out from the stock server's movements. answer() matches the
 * path and method, passes the request to one handler and returns false for what it does not take,
 * so load() has to run first. Reads are put together anew on each request. The writes keep their
 * results in memory: saved currency references in m_bases, price plans in m_fxPlans, and new
 * prices in the product rows of m_fixtures, where later reads find them. Repricing takes two
 * requests: a preview stores a plan, and an apply carries that plan out once.
 */
#include "DevServerProducts.h"

#include "DevDecimal.h"
#include "DevListQuery.h"
#include "DevServerKeys.h"
#include "DevServerStock.h"

namespace {

const QString kApi = QStringLiteral("/api/v1");
const QString kProducts = QStringLiteral("/api/v1/products");

// Shorthand for the static function, so that a field is read as text(row, key) throughout.
const auto text = &DevFixtures::text;

// A decimal string, or null when the record has none.
QJsonValue amountOrNull(DevDecimal::Value value, bool present)
{
    // Presence is told apart from the value, so that a price of zero stays "0.0000" and only a
    // missing one becomes null.
    return present ? QJsonValue(DevDecimal::format(value, 4)) : QJsonValue(QJsonValue::Null);
}

// "20", "10", "1.5": a tax percentage without trailing zeros.
QString percentText(DevDecimal::Value rate)
{
    // The four decimals guarantee a point for the zeros to stop at: "20.0000" loses its zeros to
    // "20." and then the point, giving "20". Trimming zeros from a bare "20" would leave "2".
    QString plain = DevDecimal::format(rate, 4);
    while (plain.endsWith(QLatin1Char('0')))
        plain.chop(1);
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    return plain;
}

// Zero and negative quantities are EMPTY whatever the minimum. With a minimum of 5, a quantity of
// 3 is LOW and 5 is already AVAILABLE; with a minimum of 0, nothing is LOW.
QString stockState(DevDecimal::Value quantity, DevDecimal::Value minimum)
{
    if (quantity <= 0)
        return QStringLiteral("EMPTY");
    return quantity < minimum ? QStringLiteral("LOW") : QStringLiteral("AVAILABLE");
}

} // namespace

// Starts a run over: references and plans of an earlier load are dropped, and because plan ids are
// numbered from the count of plans, they begin again at fxp-1001.
void DevServerProducts::load(const DevFixtures &fixtures, const DevServerStock *stock)
{
    m_fixtures = fixtures;
    // May be null: the readers below then report no stocked warehouses, no movements and zero
    // balances.
    m_stock = stock;
    m_sections.load(fixtures, stock);
    m_bases.clear();
    m_fxPlans.clear();
    m_fxApplied.clear();
}

// Only paths without an id can be listed as fixed strings; answer() takes the ones with an id
// apart itself.
QStringList DevServerProducts::fixedRoutes()
{
    return {
        QStringLiteral("GET /api/v1/products"),
        QStringLiteral("POST /api/v1/products/resolve"),
        QStringLiteral("GET /api/v1/stock/balances"),
    };
}

// An empty object means there is no such product, which is how the callers test for it with
// isEmpty().
QJsonObject DevServerProducts::product(const QString &id) const
{
    if (id.isEmpty())
        return {};
    return m_fixtures.row(kProducts, id);
}

QString DevServerProducts::unitCode(const QJsonObject &product) const
{
    return text(m_fixtures.row(kApi + QStringLiteral("/lookups/units"),
                    text(product, QStringLiteral("unit_id"))),
        QStringLiteral("code"));
}

QJsonArray DevServerProducts::warehouses() const
{
    return m_fixtures.rows(kApi + QStringLiteral("/lookups/warehouses"));
}

// Gives -1 when the id is empty, not a string or unknown. Zero cannot stand for that, as 0 percent
// is a real rate, so callers test for >= 0 before they show a tax or a gross price.
DevDecimal::Value DevServerProducts::taxRate(const QJsonValue &id) const
{
    if (!id.isString() || id.toString().isEmpty())
        return -1;
    const QJsonObject rate = m_fixtures.row(kApi + QStringLiteral("/tax-rates"), id.toString());
    return rate.isEmpty() ? -1 : DevDecimal::parse(text(rate, QStringLiteral("rate_percent")));
}

// The product's prices with and without tax; its price calculation, where
// the fixtures keep one, comes with them.
QJsonObject DevServerProducts::salePrices(const QJsonObject &product) const
{
    const QString id = text(product, QStringLiteral("id"));
    // The fixture is only the base. The net and gross prices, tax fields and version are
    // overwritten below from the product record, so a price changed in the run shows here, while
    // the catalog prices and the ladder stay as the fixture has them.
    QJsonObject prices
        = m_fixtures.object(kProducts + QLatin1Char('/') + id + QStringLiteral("/sale-prices"));
    if (prices.isEmpty()) {
        prices.insert(QStringLiteral("cover_photo_id"), QString());
        prices.insert(QStringLiteral("catalog_prices"), QJsonArray());
        prices.insert(QStringLiteral("pricing_ladder"), QJsonValue::Null);
        prices.insert(QStringLiteral("ladder_matches_current"), false);
    }
    // A cover chosen in the run.
    if (product.value(QStringLiteral("cover_photo_id")).isString())
        prices.insert(
            QStringLiteral("cover_photo_id"), product.value(QStringLiteral("cover_photo_id")));
    const DevDecimal::Value saleRate = taxRate(product.value(QStringLiteral("sale_tax_rate_id")));
    const DevDecimal::Value purchaseRate
        = taxRate(product.value(QStringLiteral("purchase_tax_rate_id")));
    // Adds the tax to the net price: 100 at 20 percent gives 120. It is also called with the rate
    // -1 of a missing tax, but amountOrNull() then drops the result, because its presence flag
    // asks for a rate >= 0.
    const auto gross = [](DevDecimal::Value net, DevDecimal::Value rate) {
        return net + DevDecimal::percentOf(net, rate);
    };
    // A card waiting for its catalog price has no price yet.
    const bool pending = product.value(QStringLiteral("catalog_pending")).toBool();
    // Emptying the three texts is what turns both the net and the gross prices into null below,
    // since presence is judged by the text and not by the parsed amount.
    const QString card = pending ? QString() : text(product, QStringLiteral("sale_price_net"));
    const QString cash = pending ? QString() : text(product, QStringLiteral("cash_sale_price_net"));
    const QString purchase
        = pending ? QString() : text(product, QStringLiteral("purchase_price_net"));
    prices.insert(QStringLiteral("catalog_pending"), pending);
    const DevDecimal::Value cardNet = DevDecimal::parse(card);
    const DevDecimal::Value cashNet = DevDecimal::parse(cash);
    const DevDecimal::Value purchaseNet = DevDecimal::parse(purchase);
    prices.insert(QStringLiteral("product_id"), id);
    // A record without a version counts as version 1. applyFxPrices() assumes the same, so its
    // first repricing moves such a product to 2.
    prices.insert(
        QStringLiteral("price_version"), product.value(QStringLiteral("price_version")).toInt(1));
    prices.insert(QStringLiteral("card_price_net"), amountOrNull(cardNet, !card.isEmpty()));
    prices.insert(QStringLiteral("card_price_gross"),
        amountOrNull(gross(cardNet, saleRate), !card.isEmpty() && saleRate >= 0));
    prices.insert(QStringLiteral("cash_price_net"), amountOrNull(cashNet, !cash.isEmpty()));
    prices.insert(QStringLiteral("cash_price_gross"),
        amountOrNull(gross(cashNet, saleRate), !cash.isEmpty() && saleRate >= 0));
    prices.insert(
        QStringLiteral("purchase_price_net"), amountOrNull(purchaseNet, !purchase.isEmpty()));
    prices.insert(QStringLiteral("purchase_price_gross"),
        amountOrNull(gross(purchaseNet, purchaseRate), !purchase.isEmpty() && purchaseRate >= 0));
    prices.insert(QStringLiteral("purchase_tax_percent"),
        purchaseRate >= 0 ? QJsonValue(percentText(purchaseRate)) : QJsonValue(QJsonValue::Null));
    prices.insert(QStringLiteral("sale_tax_percent"),
        saleRate >= 0 ? QJsonValue(percentText(saleRate)) : QJsonValue(QJsonValue::Null));
    // Without a known rate the id is an empty string, not null as the percentage above is.
    prices.insert(QStringLiteral("sale_tax_rate_id"),
        saleRate >= 0 ? product.value(QStringLiteral("sale_tax_rate_id")) : QJsonValue(QString()));
    return prices;
}

// The product's stock in every warehouse where it moved, from its
// movements: the balance, and the time of the last movement.
QJsonObject DevServerProducts::warehouseStocks(
    const QJsonObject &product, const QString &warehouseId) const
{
    const QString id = text(product, QStringLiteral("id"));
    const DevDecimal::Value minimum = DevDecimal::parse(text(product, QStringLiteral("min_stock")));
    const QString unit = unitCode(product);
    QHash<QString, QString> lastMoved; // warehouse → time of its newest movement
    if (m_stock) {
        // Only the first movement met for a warehouse is kept, so the time is right only as long
        // as the stock server lists a product's movements newest first.
        for (const QJsonValue &value : m_stock->movementsOfProduct(id)) {
            const QJsonObject movement = value.toObject();
            const QString warehouse = text(movement, QStringLiteral("warehouse_id"));
            if (!lastMoved.contains(warehouse))
                lastMoved.insert(warehouse, text(movement, QStringLiteral("created_at")));
        }
    }
    QJsonArray items;
    for (const QJsonValue &value : warehouses()) {
        const QJsonObject warehouse = value.toObject();
        const QString stockedId = text(warehouse, QStringLiteral("id"));
        // Warehouses where the product never moved are left out, and an empty warehouseId asks for
        // all the others. This check also guards the call below: without a stock server lastMoved
        // is empty, so m_stock is not reached while null.
        if (!lastMoved.contains(stockedId) || (!warehouseId.isEmpty() && stockedId != warehouseId))
            continue;
        const DevDecimal::Value quantity = m_stock->balance(id, stockedId);
        // The state is judged on this warehouse's quantity alone, against the minimum that the
        // product has as a whole.
        items.append(QJsonObject { { QStringLiteral("warehouse_id"), stockedId },
            { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
            { QStringLiteral("warehouse_name"), warehouse.value(QStringLiteral("name")) },
            { QStringLiteral("quantity"), DevDecimal::format(quantity, 3) },
            { QStringLiteral("unit_code"), unit },
            { QStringLiteral("stock_state"), stockState(quantity, minimum) },
            { QStringLiteral("is_active"), warehouse.value(QStringLiteral("is_active")) },
            { QStringLiteral("updated_at"), lastMoved.value(stockedId) } });
    }
    // All rows go out at once, so the page is fixed at 1 and the total is the number of rows sent.
    return QJsonObject { { QStringLiteral("items"), items },
        { QStringLiteral("total"), items.size() }, { QStringLiteral("page"), 1 } };
}

// The card of the product: its record, its unit and category, and its
// stock across the warehouses.
QJsonObject DevServerProducts::overview(const QJsonObject &product) const
{
    const QString id = text(product, QStringLiteral("id"));
    QJsonObject overview
        = m_fixtures.object(kProducts + QLatin1Char('/') + id + QStringLiteral("/overview"));
    // The fixture's card is laid down first and the product record over it, so the record wins
    // wherever both have a field. Fields that only the fixture card has remain.
    QJsonObject card = overview.value(QStringLiteral("product")).toObject();
    for (auto it = product.begin(); it != product.end(); ++it)
        card.insert(it.key(), it.value());
    // Reached only when neither the card nor the record names a cover; the one of the sale prices
    // is used then, or an empty string.
    if (!card.contains(QStringLiteral("cover_photo_id")))
        card.insert(QStringLiteral("cover_photo_id"),
            salePrices(product).value(QStringLiteral("cover_photo_id")).toString());
    overview.insert(QStringLiteral("product"), card);
    overview.insert(QStringLiteral("unit_code"), unitCode(product));
    // A category name in the record itself goes before the lookup by category_id; with neither,
    // the answer holds null.
    QJsonValue category = product.value(QStringLiteral("category_name"));
    if (!category.isString())
        category = m_fixtures
                       .row(kApi + QStringLiteral("/lookups/categories"),
                           text(product, QStringLiteral("category_id")))
                       .value(QStringLiteral("name"));
    overview.insert(QStringLiteral("category_name"),
        category.isString() ? category : QJsonValue(QJsonValue::Null));
    // Negative balances lower the total but do not count as stocked: 5, 0 and -2 give a total of 3
    // in 1 stocked warehouse. The quantities are read back from the rows of warehouseStocks(), so
    // the total adds up the figures that a client sees there.
    DevDecimal::Value total = 0;
    int stocked = 0;
    for (const QJsonValue &row :
        warehouseStocks(product).value(QStringLiteral("items")).toArray()) {
        const DevDecimal::Value quantity
            = DevDecimal::parse(text(row.toObject(), QStringLiteral("quantity")));
        total += quantity;
        stocked += quantity > 0 ? 1 : 0;
    }
    overview.insert(QStringLiteral("total_stock"), DevDecimal::format(total, 3));
    overview.insert(QStringLiteral("stocked_warehouses"), stocked);
    overview.insert(QStringLiteral("movement_count"), m_stock ? m_stock->movementsOf(id) : 0);
    // Judged on the sum, so it can differ from the states of the single warehouses: 3 in each of
    // two warehouses with a minimum of 5 is LOW in both, but 6 together is AVAILABLE.
    overview.insert(QStringLiteral("stock_state"),
        stockState(total, DevDecimal::parse(text(product, QStringLiteral("min_stock")))));
    // The figures above were worked out now.
    overview.insert(QStringLiteral("checked_at"), DevFixtures::now());
    return overview;
}

// One page of the products that the query asks for.
FakeResponse DevServerProducts::list(const FakeRequest &request) const
{
    // The rows are fetched on each request, so prices that applyFxPrices() put back show in the
    // next list.
    return DevListQuery::of(kProducts)->respond(m_fixtures.rows(kProducts), request);
}

// The one product whose stock code or barcode is the code sent.
FakeResponse DevServerProducts::resolve(const QJsonObject &body) const
{
    const QString code = text(body, QStringLiteral("code")).trimmed();
    const bool inactive = body.value(QStringLiteral("include_inactive")).toBool();
    for (const QJsonValue &value : m_fixtures.rows(kProducts)) {
        const QJsonObject row = value.toObject();
        // A record without is_active counts as active.
        if (!inactive && !row.value(QStringLiteral("is_active")).toBool(true))
            continue;
        // The stock code is compared without regard to case, the barcode exactly, and the first
        // match in row order wins. The test for an empty code is needed because a product without
        // a barcode reads as empty text too and would match it.
        if (!code.isEmpty()
            && (text(row, QStringLiteral("sku")).compare(code, Qt::CaseInsensitive) == 0
                || text(row, QStringLiteral("barcode")) == code))
            return FakeResponse::json(row);
    }
    return FakeResponse::error(404, QStringLiteral("Bu kodla eşleşen ürün bulunamadı."));
}

// The balances of the products asked for in one warehouse.
FakeResponse DevServerProducts::balances(const FakeRequest &request) const
{
    const QString warehouseId = request.queryValue(QStringLiteral("warehouse_id"));
    QJsonArray items;
    // The parameter is repeated once for each product. An id asked for twice is answered twice.
    for (const QString &id :
        request.query.allQueryItemValues(QStringLiteral("product_ids"), QUrl::FullyDecoded)) {
        // Unknown ids are dropped silently, so the answer can hold fewer rows than were asked for.
        // A known product gets its row even where it has no stock, unlike in warehouseStocks().
        if (product(id).isEmpty())
            continue;
        items.append(QJsonObject { { QStringLiteral("product_id"), id },
            { QStringLiteral("quantity"),
                DevDecimal::format(m_stock ? m_stock->balance(id, warehouseId) : 0, 3) } });
    }
    return FakeResponse::json(QJsonObject { { QStringLiteral("items"), items },
        { QStringLiteral("total"), items.size() }, { QStringLiteral("page"), 1 } });
}

// The product's currency references: saved in this run, from its fixture,
// or none yet.
QJsonObject DevServerProducts::basis(const QString &productId) const
{
    // What was saved in the run has to be looked up first, or the fixture would hide it.
    if (m_bases.contains(productId))
        return m_bases.value(productId);
    const QJsonObject fixture = m_fixtures.object(
        kApi + QStringLiteral("/fx/products/") + productId + QStringLiteral("/basis"));
    if (!fixture.isEmpty())
        return fixture;
    // Revision 0 is what the first save of such a product has to send as its expected revision;
    // that save then stores revision 1.
    return QJsonObject {
        { QStringLiteral("product_id"), productId },
        { QStringLiteral("revision"), 0 },
        { QStringLiteral("purchase_currency"), QStringLiteral("TRY") },
        { QStringLiteral("purchase_price"), QJsonValue::Null },
        { QStringLiteral("sale_currency"), QStringLiteral("TRY") },
        { QStringLiteral("sale_price"), QJsonValue::Null },
        { QStringLiteral("unit_matches"), true },
        { QStringLiteral("updated_at"), QJsonValue::Null },
    };
}

FakeResponse DevServerProducts::saveBasis(const QString &productId, const QJsonObject &body)
{
    // Works on a copy of the current references, so a field that the body leaves out keeps its
    // value, and a refusal further down leaves nothing half saved.
    QJsonObject saved = basis(productId);
    // A body without expected_revision reads as -1, which matches no revision counted from 0, so
    // it is refused like an outdated one.
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != saved.value(QStringLiteral("revision")).toInt())
        return FakeResponse::error(
            409, QStringLiteral("Döviz referansları başka bir işlemle değişti; yeniden açın."));
    static const QStringList currencies { QStringLiteral("TRY"), QStringLiteral("USD"),
        QStringLiteral("EUR"), QStringLiteral("GBP") };
    // The same checks run for both sides by building the field names: "purchase" gives
    // purchase_currency and purchase_price. The field at fault is named in the refusal.
    for (const char *side : { "purchase", "sale" }) {
        const QString currency = QLatin1String(side) + QStringLiteral("_currency");
        const QString price = QLatin1String(side) + QStringLiteral("_price");
        if (body.contains(currency)) {
            if (!currencies.contains(text(body, currency)))
                return FakeResponse::error(
                    422, QStringLiteral("Para birimi geçersiz."), { currency });
            saved.insert(currency, body.value(currency));
        }
        // A field that is absent and one that is null differ: absent keeps the stored price, null
        // clears it. Any other value has to be above zero.
        if (body.contains(price)) {
            const QJsonValue value = body.value(price);
            if (!value.isNull() && DevDecimal::parse(value.toString()) <= 0)
                return FakeResponse::error(
                    422, QStringLiteral("Referans fiyat sıfırdan büyük olmalı."), { price });
            saved.insert(price,
                value.isNull()
                    ? value
                    : QJsonValue(DevDecimal::format(DevDecimal::parse(value.toString()), 4)));
        }
    }
    saved.insert(QStringLiteral("revision"), saved.value(QStringLiteral("revision")).toInt() + 1);
    saved.insert(QStringLiteral("unit_matches"), true);
    saved.insert(QStringLiteral("updated_at"), DevFixtures::now());
    // Stored only after both sides have passed; from here on basis() returns this object instead
    // of the fixture's.
    m_bases.insert(productId, saved);
    return FakeResponse::json(saved);
}

FakeResponse DevServerProducts::previewFxPrices(const QJsonObject &body)
{
    const QJsonObject fx = body.value(QStringLiteral("fx")).toObject();
    const QString currency = text(fx, QStringLiteral("currency"));
    DevDecimal::Value rate = 0;
    // The new price is worked out in TRY, so TRY itself needs no rate and is refused as the
    // foreign currency. A rate that is unreadable, zero or negative is refused as well.
    if (currency.isEmpty() || currency == QLatin1String("TRY")
        || !DevDecimal::read(text(fx, QStringLiteral("rate")), &rate) || rate <= 0)
        return FakeResponse::error(
            422, QStringLiteral("Döviz ve kur gerekli."), { QStringLiteral("rate") });
    // Whatever is not PURCHASE means the sale price, and whatever is not RATIO means the saved
    // references, including when the field is missing.
    const bool sale = text(body, QStringLiteral("field")) != QLatin1String("PURCHASE");
    const bool saved = text(body, QStringLiteral("mode")) != QLatin1String("RATIO");
    DevDecimal::Value reference = 0;
    // Only RATIO needs the old rate. Refusing zero here is also what keeps the division by it
    // below from dividing by zero.
    if (!saved
        && (!DevDecimal::read(text(body, QStringLiteral("reference_rate")), &reference)
            || reference <= 0))
        return FakeResponse::error(
            422, QStringLiteral("Eski kur gerekli."), { QStringLiteral("reference_rate") });
    QStringList wanted;
    for (const QJsonValue &id : body.value(QStringLiteral("product_ids")).toArray())
        wanted.append(id.toString());
    const QString search = text(body, QStringLiteral("search")).trimmed();
    const QString side = sale ? QStringLiteral("sale") : QStringLiteral("purchase");
    QJsonArray items;
    for (const QJsonValue &value : m_fixtures.rows(kProducts)) {
        const QJsonObject product = value.toObject();
        const QString id = text(product, QStringLiteral("id"));
        // Ids that were sent decide alone: the search is ignored and inactive products are taken
        // too. Without ids, the active products that the search finds are taken, by the same query
        // rules as the product list.
        if (!wanted.isEmpty() ? !wanted.contains(id)
                              : (!product.value(QStringLiteral("is_active")).toBool(true)
                                  || !DevListQuery::of(kProducts)->finds(product, search)))
            continue;
        const DevDecimal::Value old = DevDecimal::parse(text(product,
            sale ? QStringLiteral("sale_price_net") : QStringLiteral("purchase_price_net")));
        DevDecimal::Value base = 0;
        // With saved references, a product whose reference is in another currency or has no
        // readable price is left out of the plan rather than refused.
        if (saved) {
            // The product's own reference price in this currency.
            const QJsonObject reference = basis(id);
            if (text(reference, side + QStringLiteral("_currency")) != currency
                || !DevDecimal::read(text(reference, side + QStringLiteral("_price")), &base))
                continue;
        } else {
            // The old price taken back to the currency at the old rate: 1000 at 40 is a base of
            // 25, and at a new rate of 44 the price becomes 1100, a change of 10.00 percent.
            base = DevDecimal::divide(old, reference);
        }
        const DevDecimal::Value price = DevDecimal::multiply(base, rate);
        // The change is null for an old price of zero, as there is nothing to divide by.
        items.append(QJsonObject { { QStringLiteral("product_id"), id },
            { QStringLiteral("name"), product.value(QStringLiteral("name")) },
            { QStringLiteral("sku"), product.value(QStringLiteral("sku")) },
            { QStringLiteral("old_price"), DevDecimal::format(old, 4) },
            { QStringLiteral("base_price"), DevDecimal::format(base, 4) },
            { QStringLiteral("currency"), currency },
            { QStringLiteral("new_price"), DevDecimal::format(price, 4) },
            { QStringLiteral("change_percent"),
                old == 0 ? QJsonValue()
                         : QJsonValue(DevDecimal::format(
                             DevDecimal::multiply(
                                 DevDecimal::divide(price - old, old), DevDecimal::units(100)),
                             2)) } });
    }
    // The first plan is fxp-1001, the next fxp-1002. The numbers do not repeat because plans are
    // not removed one by one; a plan deleted singly would let a later one overwrite another.
    const QString id = QStringLiteral("fxp-%1").arg(1001 + m_fxPlans.size());
    // The plan keeps its full list of items, which applyFxPrices() goes through; the client is
    // sent a page of it at a time. The hash is made from the request body and has to come back
    // with the apply.
    m_fxPlans.insert(id,
        QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) },
            { QStringLiteral("total"), items.size() }, { QStringLiteral("items"), items },
            { QStringLiteral("parameters"),
                QJsonObject { { QStringLiteral("field"),
                                  sale ? QStringLiteral("SALE") : QStringLiteral("PURCHASE") },
                    { QStringLiteral("mode"), body.value(QStringLiteral("mode")) },
                    { QStringLiteral("fx"), fx },
                    { QStringLiteral("reference_rate"),
                        body.value(QStringLiteral("reference_rate")) },
                    { QStringLiteral("search"), search } } } });
    return fxPlanPage(id, 1);
}

FakeResponse DevServerProducts::fxPlanPage(const QString &id, int page) const
{
    QJsonObject plan = m_fxPlans.value(id);
    const QJsonArray all = plan.value(QStringLiteral("items")).toArray();
    const int size = 20;
    // A missing page parameter arrives as 0 and is raised to the first page.
    page = qMax(1, page);
    const QJsonArray items = DevFixtures::page(all, page, size);
    // Changes only the local copy, so the stored plan keeps all its items. The total is left alone
    // and still counts the whole plan: of 45 items, page 1 carries 20 and says 45.
    plan.insert(QStringLiteral("items"), items);
    plan.insert(QStringLiteral("page"), page);
    plan.insert(QStringLiteral("page_size"), size);
    return FakeResponse::json(plan);
}

// Expects the id of a stored plan, which answer() checks before it calls this.
FakeResponse DevServerProducts::applyFxPrices(const QString &id, const QJsonObject &body)
{
    const QJsonObject plan = m_fxPlans.value(id);
    // Tested before the hash, so a repeated apply is told that the plan was already applied
    // whatever hash it sends, and prices and versions do not move twice.
    if (m_fxApplied.contains(id))
        return FakeResponse::error(409, QStringLiteral("Plan zaten uygulandı."));
    if (text(body, QStringLiteral("expected_hash")) != text(plan, QStringLiteral("expected_hash")))
        return FakeResponse::error(409, QStringLiteral("Plan değişti; yeniden önizleyin."));
    const bool sale
        = plan.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("field"))
        != QLatin1String("PURCHASE");
    int updated = 0;
    // Goes through the whole plan, not a page, and takes the new prices as previewed instead of
    // working them out again.
    for (const QJsonValue &value : plan.value(QStringLiteral("items")).toArray()) {
        QJsonObject repriced = product(text(value.toObject(), QStringLiteral("product_id")));
        if (repriced.isEmpty())
            continue;
        repriced.insert(
            sale ? QStringLiteral("sale_price_net") : QStringLiteral("purchase_price_net"),
            value.toObject().value(QStringLiteral("new_price")));
        repriced.insert(QStringLiteral("price_version"),
            repriced.value(QStringLiteral("price_version")).toInt(1) + 1);
        // This and the next call compare the stored record with the new one, so both have to come
        // before putRow(): afterwards product() would return the new prices as the old ones. This
        // one comes first because it gets a pointer to the new record and may still change it
        // before the change is noted.
        DevProductSections::settleCatalogWait(
            product(text(value.toObject(), QStringLiteral("product_id"))), &repriced);
        DevProductSections::notePriceChange(
            m_fixtures, product(text(value.toObject(), QStringLiteral("product_id"))), repriced,
            QStringLiteral("FX"));
        // Puts the record back among the product rows, which the list, the code lookup, the prices
        // and the card all read.
        m_fixtures.putRow(kProducts, repriced);
        ++updated;
    }
    m_fxApplied.append(id);
    return FakeResponse::json(QJsonObject { { QStringLiteral("updated"), updated },
        { QStringLiteral("skipped"), 0 }, { QStringLiteral("plan_id"), id } });
}

// False means that the request is not one of this class's and is left to the caller. An unknown
// product or plan id is treated so as well, not answered with an error here.
bool DevServerProducts::answer(const FakeRequest &request, FakeResponse *response)
{
    const QString prices = kApi + QStringLiteral("/fx/prices/");
    if (request.path.startsWith(prices)) {
        const QString rest = request.path.mid(prices.size());
        // Has to be tested before the plan ids, since "preview" would otherwise be looked up as
        // one and turned away.
        if (request.method == "POST" && rest == QLatin1String("preview")) {
            *response = previewFxPrices(request.json().toObject());
            return true;
        }
        // The part up to the first slash: both "fxp-1001" and "fxp-1001/apply" give fxp-1001. The
        // comparisons below use the whole rest, so a longer path matches neither.
        const QString id = rest.section(QLatin1Char('/'), 0, 0);
        if (!m_fxPlans.contains(id))
            return false;
        if (request.method == "GET" && rest == id)
            *response = fxPlanPage(id, request.queryValue(QStringLiteral("page")).toInt());
        else if (request.method == "POST" && rest == id + QStringLiteral("/apply"))
            *response = applyFxPrices(id, request.json().toObject());
        else
            return false;
        return true;
    }
    const QString fx = kApi + QStringLiteral("/fx/products/");
    if (request.path.startsWith(fx) && request.path.endsWith(QStringLiteral("/basis"))) {
        const QString id = request.path.mid(fx.size()).chopped(int(qstrlen("/basis")));
        // A slash left in the id means a deeper path that only happens to end in /basis.
        if (id.contains(QLatin1Char('/')) || product(id).isEmpty())
            return false;
        if (request.method == "GET")
            *response = FakeResponse::json(basis(id));
        else if (request.method == "PUT")
            *response = saveBasis(id, request.json().toObject());
        else
            return false;
        return true;
    }
    if (request.method == "POST" && request.path == kProducts + QStringLiteral("/resolve")) {
        *response = resolve(request.json().toObject());
        return true;
    }
    // From here on only reads are left, so a write has to be matched above this line. What
    // m_sections is handed further down is therefore always a GET.
    if (request.method != "GET")
        return false;
    if (request.path == kProducts) {
        *response = list(request);
        return true;
    }
    if (request.path == kApi + QStringLiteral("/stock/balances")) {
        *response = balances(request);
        return true;
    }
    if (!request.path.startsWith(kProducts + QLatin1Char('/')))
        return false;
    // Exactly an id and one part are taken, as in "p-7/overview"; the bare product path and
    // anything deeper return false.
    const QStringList parts = request.path.mid(kProducts.size() + 1).split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    const QJsonObject record = product(parts.at(0));
    if (record.isEmpty())
        return false;
    const QString part = parts.at(1);
    // Three parts are answered here from the record just read. Any other goes to m_sections, whose
    // own result tells whether it knew the part.
    if (part == QLatin1String("sale-prices"))
        *response = FakeResponse::json(salePrices(record));
    else if (part == QLatin1String("overview"))
        *response = FakeResponse::json(overview(record));
    else if (part == QLatin1String("warehouse-stocks"))
        *response = FakeResponse::json(
            warehouseStocks(record, request.queryValue(QStringLiteral("warehouse_id")).trimmed()));
    else
        return m_sections.answer(record, part, request, response);
    return true;
}
