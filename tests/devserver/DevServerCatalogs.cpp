/*
 * Answers the development server's requests for catalogs, worksheets, pricing rules, supplier
 * discounts and price or stock plans. Reads start from the fixtures, and what the run has saved in
 * m_rules, m_discounts, m_productRules and m_priced is laid over them. Prices and shelf counts
 * change in two steps: a preview computes rows, keepPlan stores them under an id with a hash, and
 * apply books the stored plan once when that hash comes back. ladder() is the shared price
 * calculation behind example and previewPrices. load() has to run before the first request,
 * because it sets the fixtures and the stock and count stores the handlers use.
 */
#include "DevServerCatalogs.h"

#include "DevListQuery.h"
#include "DevPricing.h"
#include "DevProductSections.h"
#include "DevRecordsInUse.h"
#include "DevServerCounts.h"
#include "DevServerKeys.h"
#include "DevServerStock.h"

#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kApi = QStringLiteral("/api/v1");
const QString kCatalogs = QStringLiteral("/api/v1/catalogs");

using DevDecimal::Value;

// Both point to static functions of DevFixtures, so they are called like free functions without an
// object.
const auto text = &DevFixtures::text;
const auto refused = &DevFixtures::refused;

const QString kBeyondKept
    = QStringLiteral("Hesaplanan fiyat sunucunun tutabileceği sınırı aşıyor.");

Value hundred()
{
    return DevDecimal::units(100);
}

// `value` raised by `percent`.
Value raised(Value value, Value percent)
{
    // 200 raised by 20 is 200 + 40 = 240.
    return value + DevDecimal::percentOf(value, percent);
}

// `value` without the `percent` that raised it.
Value unraised(Value value, Value percent)
{
    // Undoes raised(): 240 without 20 is 240 * 100 / 120 = 200. Taking 20 percent off 240 would
    // give 192 instead, which is why this divides rather than subtracts.
    return DevDecimal::divide(DevDecimal::multiply(value, hundred()), hundred() + percent);
}

} // namespace

void DevServerCatalogs::load(const DevFixtures &fixtures, DevServerStock *stock,
    DevServerCounts *counts, DevServerPhotos *photos, DevPreviewBudget *previews)
{
    // Loading again starts a fresh run: saved rules, discounts and plans are dropped and the plan
    // numbers restart. The stock and count stores are kept as pointers and must outlive this
    // object's use of them. The stock may be null, and balances then read as zero; the counts must
    // be there before a shelf count is applied.
    m_fixtures = fixtures;
    m_imports.load(fixtures, photos, previews);
    m_stock = stock;
    m_counts = counts;
    m_discounts.clear();
    m_rules.clear();
    m_productRules.clear();
    m_plans.clear();
    m_applied.clear();
    m_priced.clear();
    m_lastPlan = 0;
}

QStringList DevServerCatalogs::fixedRoutes()
{
    // These are the routes answer() compares as whole paths. Those it matches by a pattern, such
    // as the ones with an id in them, are not listed.
    return QStringList { QStringLiteral("POST /api/v1/catalogs/stock/preview"),
        QStringLiteral("POST /api/v1/catalogs/prices/preview"),
        QStringLiteral("POST /api/v1/catalogs/manual-prices/preview"),
        QStringLiteral("POST /api/v1/catalogs/prices/example"),
        QStringLiteral("GET /api/v1/catalogs"), QStringLiteral("POST /api/v1/fx/rates/refresh") }
    + DevCatalogImports::fixedRoutes();
}

// Works from the catalog price to six prices. Take price 100, rate 1, discount 10, purchase tax
// 20, basis NET, markup 50, sale tax 20 and a cash discount of 10 from the card price: purchase
// net 90 and gross 108, marked 135, card gross 162, cash gross 145.8, card net 135, cash net
// 121.5.
DevServerCatalogs::Ladder DevServerCatalogs::ladder(
    Value catalogPrice, Value rate, const QJsonObject &rule, Value purchaseTax, Value saleTax)
{
    // Going through QVariant lets a figure be written in the rule either as a JSON number or as a
    // string.
    const auto percent = [&rule](const char *key) {
        return DevDecimal::parse(rule.value(QLatin1String(key)).toVariant().toString());
    };
    Ladder prices;
    prices.purchaseNet = DevDecimal::multiply(catalogPrice, rate);
    prices.purchaseNet -= DevDecimal::percentOf(prices.purchaseNet, percent("discount_rate"));
    prices.purchaseGross = raised(prices.purchaseNet, purchaseTax);
    // Whatever is not "NET", a missing basis included, counts as gross. The two bases agree when
    // both taxes are equal and part when they differ: with purchase tax 20 and sale tax 10, a
    // purchase net of 90 and a markup of 50, NET gives 148.5 and gross gives 162.
    const bool gross = text(rule, QStringLiteral("profit_basis")) != QLatin1String("NET");
    // The markup lies over the purchase price with or without its tax.
    const Value marked
        = raised(gross ? prices.purchaseGross : prices.purchaseNet, percent("markup_rate"));
    // On the gross basis the marked price already stands for the price with tax, so adding the
    // sale tax here would tax it twice.
    const Value markedGross = gross ? marked : raised(marked, saleTax);
    // CASH_BASE takes the marked price as the cash price and raises it for cards; other modes take
    // it as the card price and lower it for cash. The rule's card_markup_rate therefore matters
    // only in the first case and its cash_discount_rate only in the second.
    if (text(rule, QStringLiteral("pricing_mode")) == QLatin1String("CASH_BASE")) {
        prices.cashGross = markedGross;
        prices.cardGross = raised(markedGross, percent("card_markup_rate"));
    } else {
        prices.cardGross = markedGross;
        prices.cashGross
            = markedGross - DevDecimal::percentOf(markedGross, percent("cash_discount_rate"));
    }
    // The net sale prices come last, out of the gross ones, so they follow whichever mode set
    // those. previewPrices repeats this step after it replaces a gross price.
    prices.cardNet = unraised(prices.cardGross, saleTax);
    prices.cashNet = unraised(prices.cashGross, saleTax);
    return prices;
}

bool DevServerCatalogs::Ladder::held() const
{
    // Checks the results and not the inputs, since a catalog price that fits can still grow past
    // the limit through the rate, the markup or a tax. One price beyond it is enough to fail.
    for (const Value price :
        { purchaseNet, purchaseGross, cardNet, cardGross, cashNet, cashGross }) {
        if (!DevDecimal::holds(price))
            return false;
    }
    return true;
}

Value DevServerCatalogs::taxRate(const QString &id) const
{
    return DevDecimal::parse(text(
        m_fixtures.row(kApi + QStringLiteral("/tax-rates"), id), QStringLiteral("rate_percent")));
}

Value DevServerCatalogs::rateOf(const QString &currency, const QJsonArray &rates) const
{
    // An empty currency is taken as lira, at rate 1. Otherwise the rates sent with the request
    // come before the stored selling rates: a sent 40 wins over a stored 41.
    if (currency.isEmpty() || currency == QLatin1String("TRY"))
        return DevDecimal::units(1);
    for (const QJsonValue &entry : rates) {
        if (text(entry.toObject(), QStringLiteral("currency")) == currency)
            return DevDecimal::parse(text(entry.toObject(), QStringLiteral("rate")));
    }
    for (const QJsonValue &entry : m_fixtures.object(kApi + QStringLiteral("/fx/rates"))
                                       .value(QStringLiteral("rates"))
                                       .toArray()) {
        if (text(entry.toObject(), QStringLiteral("currency")) == currency)
            return DevDecimal::parse(text(entry.toObject(), QStringLiteral("sell")));
    }
    // Zero stands for a currency without a rate. previewPrices relies on it to flag the row, so it
    // must not become 1.
    return 0;
}

QString DevServerCatalogs::ruleKey(const QString &supplier, const QString &manufacturer,
    const QString &product, const QString &category) const
{
    // Empty parts keep their place between the bars, so a rule of product p gives "s|m|p|" and one
    // of category c gives "s|m||c", and the two stay apart.
    return QStringList { supplier, manufacturer, product, category }.join(QLatin1Char('|'));
}

// Tries the routes in turn and returns whether one took the request. A route whose method, path or
// plan id does not fit falls through to the next, so the result is false when none fits.
bool DevServerCatalogs::answer(const FakeRequest &request, FakeResponse *response)
{
    static const QRegularExpression linkPath(
        QStringLiteral("^/api/v1/catalogs/entries/([^/]+)/product$"));
    static const QRegularExpression rulePath(
        QStringLiteral("^/api/v1/catalogs/rules/([^/]+)/([^/]+)$"));
    static const QRegularExpression discountPath(
        QStringLiteral("^/api/v1/catalogs/suppliers/([^/]+)/discount$"));
    // The catalog segment is optional: the pattern takes both "/api/v1/catalogs/worksheet" and the
    // worksheet below a catalog id.
    static const QRegularExpression worksheetPath(
        QStringLiteral("^/api/v1/catalogs(?:/([^/]+))?/worksheet$"));
    static const QRegularExpression planPath(QStringLiteral("^/api/v1/catalogs/plans/([^/]+)$"));
    // The first capture is the kind of plan the caller means to apply; apply() holds it against
    // the kind the plan was stored with.
    static const QRegularExpression applyPath(
        QStringLiteral("^/api/v1/catalogs/(stock|prices|manual-prices)/([^/]+)/apply$"));
    // The imports are asked first, so a request they answer does not reach the routes below.
    if (m_imports.answer(request, response))
        return true;
    const QJsonObject body = request.json().toObject();
    const bool post = request.method == "POST";
    const bool get = request.method == "GET";
    // One match object serves the whole chain. A condition assigns it just before its own branch
    // reads the captures, so a new branch must run its own pattern before it uses them.
    QRegularExpressionMatch match;
    if (request.method == "PUT" && (match = linkPath.match(request.path)).hasMatch()) {
        *response = link(match.captured(1), body);
    } else if ((match = rulePath.match(request.path)).hasMatch()
        && (get || request.method == "PUT")) {
        *response = get ? rule(match.captured(1), match.captured(2), request)
                        : saveRule(match.captured(1), match.captured(2), body);
    } else if (post && (match = discountPath.match(request.path)).hasMatch()) {
        *response = saveDiscount(match.captured(1), body);
    } else if (get && (match = worksheetPath.match(request.path)).hasMatch()) {
        // A worksheet path without a fixture is not this class's to answer; returning here leaves
        // the response unset by this branch.
        if (m_fixtures.object(request.path).isEmpty())
            return false;
        const QString supplierId = request.queryValue(QStringLiteral("supplier_id"));
        // Without a supplier the catalog's own sheet answers; a supplier
        // the server does not know is refused.
        if (!supplierId.isEmpty()
            && m_fixtures.row(kApi + QStringLiteral("/suppliers"), supplierId).isEmpty())
            *response
                = refused(QStringLiteral("Tedarikçi bulunamadı."), QStringLiteral("supplier_id"));
        else
            *response = worksheet(request, sheetFor(request.path, supplierId));
    } else if (get && request.path == kCatalogs) {
        *response = catalogs(request);
    } else if (post && request.path == kApi + QStringLiteral("/fx/rates/refresh")) {
        *response = refreshRates();
    } else if (post && request.path == kCatalogs + QStringLiteral("/prices/example")) {
        *response = example(body);
    } else if (post && request.path == kCatalogs + QStringLiteral("/stock/preview")) {
        *response = previewShelf(body);
    } else if (post && request.path == kCatalogs + QStringLiteral("/prices/preview")) {
        *response = previewPrices(body);
    } else if (post && request.path == kCatalogs + QStringLiteral("/manual-prices/preview")) {
        *response = previewManual(body);
    } else if (get && (match = planPath.match(request.path)).hasMatch()
        && m_plans.contains(match.captured(1))) {
        *response = planPage(match.captured(1), request.queryValue(QStringLiteral("page")).toInt(),
            request.queryValue(QStringLiteral("page_size")).toInt());
    } else if (post && (match = applyPath.match(request.path)).hasMatch()
        && m_plans.contains(match.captured(2))) {
        *response = apply(match.captured(1), match.captured(2), body);
    } else {
        // A plan id that was not stored ends here too, because the plan branches test for it in
        // their conditions and not in the handlers.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Catalogs and rates

// The catalogs, each with the number of its entries: a catalog counts the
// products it lists, whatever the file it came from said.
FakeResponse DevServerCatalogs::catalogs(const FakeRequest &request) const
{
    QJsonArray rows;
    for (const QJsonValue &value : m_fixtures.rows(kCatalogs)) {
        QJsonObject catalog = value.toObject();
        // Set before the list query runs, so that respond() works on the counted figure and not on
        // the one in the fixture.
        catalog.insert(QStringLiteral("row_count"),
            int(m_fixtures
                    .rows(kCatalogs + QLatin1Char('/') + text(catalog, QStringLiteral("id"))
                        + QStringLiteral("/entries"))
                    .size()));
        rows.append(catalog);
    }
    return DevListQuery::of(kCatalogs)->respond(rows, request);
}

// A refresh of the rates answers the central bank's rates of the business
// day. The store holds the rates it took last; when they are of an earlier
// day, the refresh says so and answers them as stale rather than as the
// day's.
FakeResponse DevServerCatalogs::refreshRates() const
{
    // The changes below go into a copy. The stored rates keep their own day and gain no stale
    // mark, so a later refresh compares the same day again.
    QJsonObject rates = m_fixtures.object(kApi + QStringLiteral("/fx/rates"));
    const QString day = text(rates, QStringLiteral("rate_date"));
    // Both days are compared as ISO text, so a stored day in another form would count as stale.
    if (day != DevFixtures::today()) {
        rates.insert(QStringLiteral("stale"), true);
        rates.insert(QStringLiteral("message"),
            QStringLiteral("TCMB'nin %1 tarihli kurları alınamadı; son kayıt %2 tarihli.")
                .arg(QDate::fromString(DevFixtures::today(), Qt::ISODate)
                         .toString(QStringLiteral("dd.MM.yyyy")),
                    QDate::fromString(day, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"))));
    }
    return FakeResponse::json(rates);
}

// ---------------------------------------------------------------------------
// Links, rules and discounts

FakeResponse DevServerCatalogs::link(const QString &entryId, const QJsonObject &body)
{
    // The route names an entry but not its catalog, so the catalogs are searched in order and the
    // first one that holds the id is used. The checks come before the write, so a refused link
    // leaves the entry as it was.
    for (const QJsonValue &catalog : m_fixtures.rows(kCatalogs)) {
        const QString entries = kCatalogs + QLatin1Char('/')
            + text(catalog.toObject(), QStringLiteral("id")) + QStringLiteral("/entries");
        QJsonObject entry = m_fixtures.row(entries, entryId);
        if (entry.isEmpty())
            continue;
        // A request without expected_revision counts as -1, while an entry never linked counts as
        // 0. Leaving the revision out is therefore a conflict and not a way around the check.
        if (body.value(QStringLiteral("expected_revision")).toInt(-1)
            != entry.value(QStringLiteral("link_revision")).toInt(0))
            return FakeResponse::error(
                409, QStringLiteral("Katalog kaydı başka bir işlemle değişti; listeyi yenileyin."));
        const QJsonObject product = m_fixtures.row(
            kApi + QStringLiteral("/products"), text(body, QStringLiteral("product_id")));
        if (product.isEmpty())
            return refused(QStringLiteral("Ürün bulunamadı."), QStringLiteral("product_id"));
        // The unit is checked only when it is sent as a string. It then has to be the product's
        // present base unit, since the caller chose the product by it.
        const QJsonValue unit = body.value(QStringLiteral("unit_id"));
        if (unit.isString() && unit.toString() != text(product, QStringLiteral("unit_id")))
            return refused(QStringLiteral("Ürünün temel birimi değişti; ürünü yeniden seçin."),
                QStringLiteral("unit_id"));
        // The warnings the entry holds now must all be among the acknowledged ones. With warnings
        // A and B and only A acknowledged, the link is refused and names B; an acknowledged
        // warning the entry does not hold has no effect.
        QSet<QString> acknowledged;
        for (const QJsonValue &warning :
            body.value(QStringLiteral("acknowledged_warnings")).toArray())
            acknowledged.insert(warning.toString());
        for (const QJsonValue &warning : entry.value(QStringLiteral("warnings")).toArray()) {
            if (!acknowledged.contains(warning.toString()))
                return FakeResponse::error(409,
                    QStringLiteral("Katalog kaydının uyarıları onaylanmadı: %1")
                        .arg(warning.toString()));
        }
        entry.insert(QStringLiteral("product_id"), product.value(QStringLiteral("id")));
        entry.insert(QStringLiteral("product_name"), product.value(QStringLiteral("name")));
        entry.insert(QStringLiteral("product_sku"), product.value(QStringLiteral("sku")));
        entry.insert(QStringLiteral("product_unit_id"), product.value(QStringLiteral("unit_id")));
        // The higher revision makes a second link sent with the old one a conflict.
        entry.insert(QStringLiteral("link_revision"),
            entry.value(QStringLiteral("link_revision")).toInt(0) + 1);
        // The warnings were acknowledged above, so they are cleared and the next link of this
        // entry need not name them again.
        entry.insert(QStringLiteral("warnings"), QJsonArray());
        m_fixtures.putRow(entries, entry);
        return FakeResponse::json(entry);
    }
    return FakeResponse::error(404, QStringLiteral("Katalog kaydı bulunamadı."));
}

FakeResponse DevServerCatalogs::rule(
    const QString &supplierId, const QString &manufacturerId, const FakeRequest &request)
{
    // A rule may be narrowed by a product or a category in the query. Both are part of the key, so
    // a narrowed rule and the general one are stored side by side.
    const QString product = request.queryValue(QStringLiteral("product_id"));
    const QString category = request.queryValue(QStringLiteral("category"));
    const QString key = ruleKey(supplierId, manufacturerId, product, category);
    // A rule saved in this run comes before the fixture at the same path.
    if (m_rules.contains(key))
        return FakeResponse::json(m_rules.value(key));
    // The path holds only supplier and manufacturer, so the fixture is their general rule. It is
    // the answer itself when neither product nor category is asked, and otherwise the starting
    // point for a narrower rule.
    QJsonObject rule = m_fixtures.object(request.path);
    if (!rule.isEmpty() && product.isEmpty() && category.isEmpty())
        return FakeResponse::json(rule);
    // No rule of its own yet: the general one's figures, at revision 0.
    rule.insert(QStringLiteral("id"), QJsonValue::Null);
    // Revision 0 and the null id mark a rule that is not saved yet: saveRule tells a new rule by
    // that id and compares the expected revision with this one. Without a fixture the answer holds
    // just these members and no figures.
    rule.insert(QStringLiteral("revision"), 0);
    rule.insert(QStringLiteral("supplier_id"), supplierId);
    rule.insert(QStringLiteral("manufacturer_id"), manufacturerId);
    rule.insert(
        QStringLiteral("product_id"), product.isEmpty() ? QJsonValue() : QJsonValue(product));
    rule.insert(
        QStringLiteral("category"), category.isEmpty() ? QJsonValue() : QJsonValue(category));
    return FakeResponse::json(rule);
}

FakeResponse DevServerCatalogs::saveRule(
    const QString &supplierId, const QString &manufacturerId, const QJsonObject &body)
{
    const QString product = text(body, QStringLiteral("product_id"));
    const QString category = text(body, QStringLiteral("category"));
    // Builds the read a client would make for the same rule, so that the save starts from what
    // rule() answers, a saved rule, the fixture or a draft at revision 0.
    FakeRequest read;
    read.method = "GET";
    read.path
        = kCatalogs + QStringLiteral("/rules/") + supplierId + QLatin1Char('/') + manufacturerId;
    if (!product.isEmpty())
        read.query.addQueryItem(QStringLiteral("product_id"), product);
    if (!category.isEmpty())
        read.query.addQueryItem(QStringLiteral("category"), category);
    // `this->` is needed because the variable being declared hides the method of the same name.
    QJsonObject rule
        = QJsonDocument::fromJson(this->rule(supplierId, manufacturerId, read).body).object();
    // The revision is compared only when it is sent as a number; a body without one is saved over
    // whatever stands.
    const QJsonValue expected = body.value(QStringLiteral("expected_revision"));
    if (expected.isDouble() && expected.toInt() != rule.value(QStringLiteral("revision")).toInt())
        return FakeResponse::error(
            409, QStringLiteral("Kural başka bir işlemle değişti; kuralı yeniden açın."));
    // A new rule takes only records in use; a rule that stands may be
    // changed keeping what it holds, and takes nothing out of use anew.
    using Kind = DevRecordsInUse::Kind;
    // Decides how strict the checks below are: a new rule has its supplier and its records
    // checked, a standing one only the fields that change. A standing rule whose tax rate went out
    // of use can thus still be saved with it, but not moved to another rate that is out of use.
    const bool stands = !rule.value(QStringLiteral("id")).isNull();
    FakeResponse outOfUse;
    if (!stands
        && DevRecordsInUse::outOfUse(m_fixtures, Kind::Supplier, supplierId, QString(), &outOfUse))
        return outOfUse;
    for (const auto &[key, kind] : { std::pair(QStringLiteral("product_id"), Kind::Product),
             std::pair(QStringLiteral("purchase_tax_rate_id"), Kind::TaxRate),
             std::pair(QStringLiteral("sale_tax_rate_id"), Kind::TaxRate) }) {
        if ((!stands || body.value(key) != rule.value(key))
            && DevRecordsInUse::outOfUse(m_fixtures, kind, body.value(key), key, &outOfUse))
            return outOfUse;
    }
    // The rule keeps its own id.
    for (auto it = body.begin(); it != body.end(); ++it) {
        // The idempotency key and the expected_ members belong to the request and not to the rule,
        // so they are not stored. Members the body leaves out keep the values read above.
        if (it.key() != QLatin1String("idempotency_key") && it.key() != QLatin1String("id")
            && !it.key().startsWith(QLatin1String("expected_")))
            rule.insert(it.key(), it.value());
    }
    const int revision = rule.value(QStringLiteral("revision")).toInt() + 1;
    rule.insert(QStringLiteral("revision"), revision);
    // The number is one more than the rules kept so far, padded to four digits: with two kept, the
    // next new rule is "rule-0003".
    if (rule.value(QStringLiteral("id")).isNull())
        rule.insert(QStringLiteral("id"),
            QStringLiteral("rule-%1").arg(m_rules.size() + 1, 4, 10, QLatin1Char('0')));
    // Stored under the key rule() looks up, with the product and category of the body, so the next
    // read finds it before the fixture.
    m_rules.insert(ruleKey(supplierId, manufacturerId, product, category), rule);
    // A product's rule also has to show in the worksheet and the price preview, which read
    // m_productRules and not m_rules. `saves` counts the saves of this run, and worksheet() adds
    // it to the fixture's revision: 3 in the fixture and two saves show as 5.
    if (!product.isEmpty()) {
        const QString key = ownKey(supplierId, product);
        QJsonObject own = m_productRules.value(key);
        own.insert(QStringLiteral("markup_rate"), rule.value(QStringLiteral("markup_rate")));
        own.insert(QStringLiteral("saves"), own.value(QStringLiteral("saves")).toInt() + 1);
        m_productRules.insert(key, own);
    }
    // The save answers the rule inside a "rule" member, while the read answers it bare.
    return FakeResponse::json(QJsonObject { { QStringLiteral("rule"), rule } });
}

QJsonObject DevServerCatalogs::discountOf(const QString &supplierId) const
{
    // A discount saved in this run comes first, then the one on the general worksheet if that
    // sheet is this supplier's, then none at all.
    if (m_discounts.contains(supplierId))
        return m_discounts.value(supplierId);
    const QJsonObject sheet = m_fixtures.object(kCatalogs + QStringLiteral("/worksheet"));
    if (text(sheet, QStringLiteral("supplier_id")) == supplierId)
        return QJsonObject { { QStringLiteral("supplier_id"), supplierId },
            { QStringLiteral("discount_rate"),
                sheet.value(QStringLiteral("supplier_discount_rate")) },
            { QStringLiteral("revision"),
                sheet.value(QStringLiteral("supplier_discount_revision")) },
            { QStringLiteral("updated_at"),
                sheet.value(QStringLiteral("supplier_discount_updated_at")) } };
    // No discount yet: the rate is null and not zero, and the revision 0 is what the first save
    // has to expect.
    return QJsonObject { { QStringLiteral("supplier_id"), supplierId },
        { QStringLiteral("discount_rate"), QJsonValue::Null }, { QStringLiteral("revision"), 0 },
        { QStringLiteral("updated_at"), QJsonValue::Null } };
}

FakeResponse DevServerCatalogs::saveDiscount(const QString &supplierId, const QJsonObject &body)
{
    if (m_fixtures.row(kApi + QStringLiteral("/suppliers"), supplierId).isEmpty())
        return FakeResponse::error(404, QStringLiteral("Tedarikçi bulunamadı."));
    QJsonObject discount = discountOf(supplierId);
    // A missing expected_revision becomes -1 and so does not match the 0 a supplier without a
    // discount starts from.
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != discount.value(QStringLiteral("revision")).toInt())
        return FakeResponse::error(
            409, QStringLiteral("Tedarikçinin iskontosu başka bir işlemle değişti; yeniden açın."));
    // A discount prices what is bought from now on.
    FakeResponse outOfUse;
    if (DevRecordsInUse::outOfUse(
            m_fixtures, DevRecordsInUse::Kind::Supplier, supplierId, QString(), &outOfUse))
        return outOfUse;
    Value rate = 0;
    // Unreadable text is refused like a rate out of range. Both ends are allowed: 0 takes nothing
    // off and 100 makes the purchase price zero.
    if (!DevDecimal::read(text(body, QStringLiteral("discount_rate")), &rate, DevDecimal::kAmount)
        || rate < 0 || rate > hundred())
        return refused(
            QStringLiteral("İskonto 0 ile 100 arasında olmalı."), QStringLiteral("discount_rate"));
    discount.insert(QStringLiteral("discount_rate"), DevDecimal::format(rate, 4));
    discount.insert(
        QStringLiteral("revision"), discount.value(QStringLiteral("revision")).toInt() + 1);
    discount.insert(QStringLiteral("updated_at"), DevFixtures::now());
    // From here on discountOf() answers this discount, and worksheet() and previewPrices() take
    // their rate from it.
    m_discounts.insert(supplierId, discount);
    return FakeResponse::json(discount);
}

FakeResponse DevServerCatalogs::example(const QJsonObject &body) const
{
    // Works out one example price and stores nothing. The body doubles as the rule, so the
    // discount, markup, basis and mode are read straight from it.
    const Value catalogPrice = DevDecimal::parse(text(body, QStringLiteral("catalog_price")));
    if (catalogPrice <= 0)
        return refused(QStringLiteral("Katalog fiyatı sıfırdan büyük olmalı."),
            QStringLiteral("unit_price_net"));
    // Without an "fx" object the price counts as lira, at rate 1.
    const QJsonObject fx = body.value(QStringLiteral("fx")).toObject();
    const Value rate
        = fx.isEmpty() ? DevDecimal::units(1) : DevDecimal::parse(text(fx, QStringLiteral("rate")));
    // The taxes come as percentages in the body, unlike in previewPrices, where the rule names tax
    // rates by id.
    const Ladder prices = ladder(catalogPrice, rate, body,
        DevDecimal::parse(body.value(QStringLiteral("purchase_tax")).toVariant().toString()),
        DevDecimal::parse(body.value(QStringLiteral("sale_tax")).toVariant().toString()));
    if (!prices.held())
        return refused(kBeyondKept, QStringLiteral("catalog_price"));
    // The margin is the profit as a share of the net card price, not of the purchase price: with
    // card net 135 and purchase net 90 it is 45 / 135, about 33.33 percent, where the markup was
    // 50. The test for zero keeps the division from failing.
    const Value margin = prices.cardNet == 0
        ? 0
        : DevDecimal::multiply(
            DevDecimal::divide(prices.cardNet - prices.purchaseNet, prices.cardNet), hundred());
    return FakeResponse::json(QJsonObject {
        { QStringLiteral("purchase_price_net"), DevDecimal::format(prices.purchaseNet, 4) },
        { QStringLiteral("purchase_price_gross"), DevDecimal::format(prices.purchaseGross, 4) },
        { QStringLiteral("card_price_net"), DevDecimal::format(prices.cardNet, 4) },
        { QStringLiteral("card_price_gross"), DevDecimal::format(prices.cardGross, 4) },
        { QStringLiteral("cash_price_net"), DevDecimal::format(prices.cashNet, 4) },
        { QStringLiteral("cash_price_gross"), DevDecimal::format(prices.cashGross, 4) },
        { QStringLiteral("gross_margin_percent"), DevDecimal::format(margin, 2) },
        { QStringLiteral("request"), body } });
}

QString DevServerCatalogs::ownKey(const QString &supplierId, const QString &productId)
{
    // The manufacturer is not part of this key: a product's markup is kept once per supplier,
    // whichever manufacturer's rule it was saved under.
    return supplierId + QLatin1Char('|') + productId;
}

QJsonObject DevServerCatalogs::sheetFor(const QString &path, const QString &supplierId) const
{
    QJsonObject sheet = m_fixtures.object(path);
    // The sheet is returned untouched for its own supplier. A discount saved for that supplier is
    // laid over it later, by worksheet() or previewPrices().
    if (sheet.isEmpty() || supplierId.isEmpty()
        || text(sheet, QStringLiteral("supplier_id")) == supplierId)
        return sheet;
    // Another supplier's sheet: the same catalog rows, bought at that
    // supplier's discount (none until one is saved), under no rule yet.
    const QJsonObject discount = discountOf(supplierId);
    // The sheet now names the asked supplier, so worksheet(), which reads the id from it, looks up
    // that supplier's discount and product markups.
    sheet.insert(QStringLiteral("supplier_id"), supplierId);
    sheet.insert(QStringLiteral("supplier_name"),
        m_fixtures.row(kApi + QStringLiteral("/suppliers"), supplierId)
            .value(QStringLiteral("name")));
    sheet.insert(
        QStringLiteral("supplier_discount_rate"), discount.value(QStringLiteral("discount_rate")));
    sheet.insert(
        QStringLiteral("supplier_discount_revision"), discount.value(QStringLiteral("revision")));
    sheet.insert(QStringLiteral("supplier_discount_updated_at"),
        discount.value(QStringLiteral("updated_at")));
    sheet.insert(QStringLiteral("default_discount_rate"), QJsonValue());
    sheet.insert(QStringLiteral("general_rule"), QJsonObject());
    // The scope revisions have to agree with the members above: the discount at its own revision,
    // and the rules at 0 because this supplier has none here.
    sheet.insert(QStringLiteral("scope_revisions"),
        QJsonObject { { QStringLiteral("supplier"), discount.value(QStringLiteral("revision")) },
            { QStringLiteral("general"), 0 }, { QStringLiteral("catalogs"), QJsonObject() } });
    const Value rate
        = DevDecimal::parse(discount.value(QStringLiteral("discount_rate")).toVariant().toString());
    QJsonArray items;
    for (const QJsonValue &value : sheet.value(QStringLiteral("items")).toArray()) {
        QJsonObject row = value.toObject();
        row.insert(
            QStringLiteral("discount_rate"), discount.value(QStringLiteral("discount_rate")));
        // The markup and its revision came from the fixture supplier's rule and do not hold for
        // this one.
        row.insert(QStringLiteral("markup_rate"), QJsonValue());
        row.insert(QStringLiteral("product_rule_revision"), 0);
        // Converts first and then takes the discount off: 10 at a rate of 40 is 400, and less 25
        // percent it is 300. The empty array means no rates were sent with the request, so the
        // stored ones apply.
        Value price
            = DevDecimal::multiply(DevDecimal::parse(text(row, QStringLiteral("unit_price"))),
                rateOf(text(row, QStringLiteral("currency")), QJsonArray()));
        price -= DevDecimal::percentOf(price, rate);
        // A row without a catalog price gets a null purchase price, so that it does not look like
        // one bought for nothing.
        row.insert(QStringLiteral("purchase_price_net"),
            row.value(QStringLiteral("unit_price")).isNull() ? QJsonValue()
                                                             : DevDecimal::format(price, 4));
        items.append(row);
    }
    sheet.insert(QStringLiteral("items"), items);
    return sheet;
}

// The worksheet as it stands: the supplier's discount, the products' own
// markups and prices as the run left them, and in a warehouse the stock.
FakeResponse DevServerCatalogs::worksheet(const FakeRequest &request, const QJsonObject &base) const
{
    // Works on a copy, so the base sheet stays as the fixtures give it and the saved state is laid
    // over it afresh on each read.
    QJsonObject sheet = base;
    const QString supplierId = text(sheet, QStringLiteral("supplier_id"));
    // Tells only of a discount saved in this run; without one the rates already in the sheet and
    // its rows stand.
    const bool discounted = m_discounts.contains(supplierId);
    if (discounted) {
        const QJsonObject discount = m_discounts.value(supplierId);
        sheet.insert(QStringLiteral("supplier_discount_rate"),
            discount.value(QStringLiteral("discount_rate")));
        sheet.insert(QStringLiteral("supplier_discount_revision"),
            discount.value(QStringLiteral("revision")));
        sheet.insert(QStringLiteral("supplier_discount_updated_at"),
            discount.value(QStringLiteral("updated_at")));
    }
    const QString warehouseId = request.queryValue(QStringLiteral("warehouse_id"));
    QJsonArray items;
    for (const QJsonValue &value : sheet.value(QStringLiteral("items")).toArray()) {
        QJsonObject row = value.toObject();
        const QString productId = text(row, QStringLiteral("product_id"));
        if (discounted)
            row.insert(QStringLiteral("discount_rate"),
                sheet.value(QStringLiteral("supplier_discount_rate")));
        // Lays the markup saved for this supplier and product over the row. One that cannot be
        // read leaves the row's own markup, while the revision still goes up by the number of
        // saves.
        if (m_productRules.contains(ownKey(supplierId, productId))) {
            const QJsonObject own = m_productRules.value(ownKey(supplierId, productId));
            Value markup = 0;
            if (DevDecimal::read(
                    own.value(QStringLiteral("markup_rate")).toVariant().toString(), &markup))
                row.insert(QStringLiteral("markup_rate"), DevDecimal::format(markup, 4));
            row.insert(QStringLiteral("product_rule_revision"),
                row.value(QStringLiteral("product_rule_revision")).toInt()
                    + own.value(QStringLiteral("saves")).toInt(1));
        }
        const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
        // A product priced in this run takes its prices from the product record; the others keep
        // those of the sheet. The record holds net sale prices and the sheet shows gross ones, so
        // they are raised by the product's present sale tax: net 135 at 20 shows as 162.
        if (m_priced.contains(productId)) {
            const Value tax = taxRate(text(product, QStringLiteral("sale_tax_rate_id")));
            row.insert(QStringLiteral("purchase_price_net"),
                product.value(QStringLiteral("purchase_price_net")));
            row.insert(QStringLiteral("card_price_gross"),
                DevDecimal::format(
                    raised(DevDecimal::parse(text(product, QStringLiteral("sale_price_net"))), tax),
                    4));
            row.insert(QStringLiteral("cash_price_gross"),
                DevDecimal::format(
                    raised(DevDecimal::parse(text(product, QStringLiteral("cash_sale_price_net"))),
                        tax),
                    4));
        }
        // The stock is that of the warehouse asked, read now; without a
        // warehouse there is none to show.
        const bool stocked = !warehouseId.isEmpty() && !productId.isEmpty() && m_stock;
        // Written even when there is no stock to show, so that a quantity standing in the fixture
        // does not pass for one read now. previewShelf later compares the observed quantity sent
        // to it with the balance.
        row.insert(QStringLiteral("observed_quantity"),
            stocked ? QJsonValue(DevDecimal::format(m_stock->balance(productId, warehouseId), 3))
                    : QJsonValue());
        row.insert(QStringLiteral("observed_balance_at"),
            stocked ? QJsonValue(DevFixtures::now()) : QJsonValue());
        items.append(row);
    }
    // The rows of the search, category and page asked.
    return DevListQuery::of(request.path)->respond(items, request, sheet);
}

// ---------------------------------------------------------------------------
// Plans

FakeResponse DevServerCatalogs::keepPlan(QJsonObject plan, const QJsonObject &body)
{
    // Turns the rows of a preview into a stored plan and answers its first page. The three
    // previews all end here, so the id, the counts, the hash and the rule for applying are set in
    // one place.
    const QString kind = text(plan, QStringLiteral("kind"));
    // The kind becomes part of the id: the first plan after load, if QUICK_STOCK, is
    // "plan-quick-stock-1001". The counter is shared by the kinds.
    const QString id = QStringLiteral("plan-%1-%2")
                           .arg(kind.toLower().replace(QLatin1Char('_'), QLatin1Char('-')))
                           .arg(++m_lastPlan + 1000);
    const QJsonArray items = plan.value(QStringLiteral("items")).toArray();
    // Counts the rows that have errors and not the messages, so a row with three messages adds 1.
    int errors = 0;
    for (const QJsonValue &item : items)
        errors += !item.toObject().value(QStringLiteral("errors")).toArray().isEmpty();
    plan.insert(QStringLiteral("id"), id);
    plan.insert(QStringLiteral("total"), items.size());
    plan.insert(QStringLiteral("error_count"), errors);
    // A price plan skips the rows with errors; a shelf count is booked whole.
    const bool skips = kind != QLatin1String("QUICK_STOCK");
    // Of three price rows, two with errors still leave a plan that can be applied, and three do
    // not. One error stops a shelf count. An empty plan cannot be applied in either case.
    plan.insert(QStringLiteral("can_apply"),
        skips ? errors < items.size() : errors == 0 && !items.isEmpty());
    // Made from the body of the preview request. apply() compares it with the hash sent back, so a
    // caller has to have seen this plan's answer.
    plan.insert(QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body));
    plan.insert(QStringLiteral("created_at"), DevFixtures::now());
    // The whole plan is stored before a page is cut from it, since apply() books the rows of all
    // pages.
    m_plans.insert(id, plan);
    return planPage(id, 1, body.value(QStringLiteral("page_size")).toInt());
}

FakeResponse DevServerCatalogs::planPage(const QString &id, int page, int size) const
{
    QJsonObject plan = m_plans.value(id);
    // Taken out of a copy that is only answered: the stored plan keeps its drafts, which apply()
    // needs.
    plan.remove(QStringLiteral("drafts"));
    return FakeResponse::json(
        DevCatalogImports::planPageOf(plan, page, size, m_applied.contains(id)));
}

FakeResponse DevServerCatalogs::previewShelf(const QJsonObject &body)
{
    const QString warehouseId = text(body, QStringLiteral("warehouse_id"));
    FakeResponse outOfUse;
    // This check comes before the plain lookup below, so a warehouse out of use is reported as
    // such.
    if (DevRecordsInUse::outOfUse(m_fixtures, DevRecordsInUse::Kind::Warehouse,
            body.value(QStringLiteral("warehouse_id")), QStringLiteral("warehouse_id"), &outOfUse))
        return outOfUse;
    if (m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"), warehouseId).isEmpty())
        return refused(QStringLiteral("Depo bulunamadı."), QStringLiteral("warehouse_id"));
    if (m_fixtures
            .row(kApi + QStringLiteral("/suppliers"), text(body, QStringLiteral("supplier_id")))
            .isEmpty())
        return refused(QStringLiteral("Tedarikçi bulunamadı."), QStringLiteral("supplier_id"));
    const QJsonArray rows = body.value(QStringLiteral("rows")).toArray();
    // The limits are inclusive: a count of 1 or of 500 rows passes.
    if (rows.isEmpty() || rows.size() > 500)
        return refused(
            QStringLiteral("Bir sayımda 1 ile 500 ürün olmalı."), QStringLiteral("quantity"));
    // The catalog codes of the supplier's worksheet rows.
    QHash<QString, QString> codes;
    const QString catalogId = text(body, QStringLiteral("catalog_id"));
    // The chosen catalog's sheet is read second, so its code replaces the general sheet's where
    // both list a product.
    for (const QString &sheet : { kCatalogs + QStringLiteral("/worksheet"),
             kCatalogs + QLatin1Char('/') + catalogId + QStringLiteral("/worksheet") }) {
        for (const QJsonValue &row : m_fixtures.rows(sheet))
            codes.insert(text(row.toObject(), QStringLiteral("product_id")),
                text(row.toObject(), QStringLiteral("manufacturer_code")));
    }
    QJsonArray items;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString productId = text(row, QStringLiteral("product_id"));
        const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
        // The balance is read at the time of the preview and shown as "previous"; apply() reads it
        // again.
        const Value balance = m_stock ? m_stock->balance(productId, warehouseId) : 0;
        // A row's errors are collected and not answered at once, so the plan shows what is wrong
        // in all its rows together.
        QJsonArray errors;
        Value counted = 0;
        if (product.isEmpty())
            errors.append(QStringLiteral("Ürün bulunamadı."));
        else if (text(row, QStringLiteral("unit_id")) != text(product, QStringLiteral("unit_id")))
            errors.append(QStringLiteral("Ürünün temel birimi değişti; yeniden sayın."));
        // Zero is a valid count, of an empty shelf; only text that cannot be read as a quantity or
        // a negative number is an error.
        if (!DevDecimal::read(
                text(row, QStringLiteral("counted_quantity")), &counted, DevDecimal::kQuantity)
            || counted < 0)
            errors.append(QStringLiteral("Sayılan miktar geçersiz."));
        // The observed quantity is what the caller saw while counting. If it can be read and
        // differs from the balance now, say 10 seen and 8 held, goods moved in between and the row
        // has to be counted again. Without a readable one this check is left out.
        Value observed = 0;
        if (DevDecimal::read(text(row, QStringLiteral("observed_quantity")), &observed)
            && observed != balance)
            errors.append(
                QStringLiteral("Sayım yazıldıktan sonra stok değişti (%1); yeniden sayın.")
                    .arg(DevPricing::turkishQuantity(balance)));
        items.append(QJsonObject { { QStringLiteral("product_id"), productId },
            { QStringLiteral("sku"), product.value(QStringLiteral("sku")) },
            { QStringLiteral("manufacturer_code"), codes.value(productId) },
            { QStringLiteral("name"), product.value(QStringLiteral("name")) },
            { QStringLiteral("previous"), DevDecimal::format(balance, 3) },
            { QStringLiteral("counted_quantity"), text(row, QStringLiteral("counted_quantity")) },
            { QStringLiteral("unit_code"),
                m_fixtures
                    .row(kApi + QStringLiteral("/lookups/units"),
                        text(product, QStringLiteral("unit_id")))
                    .value(QStringLiteral("code")) },
            { QStringLiteral("errors"), errors } });
    }
    // The warehouse is stored with the plan because apply() takes it from there and not from its
    // own request.
    return keepPlan(
        QJsonObject { { QStringLiteral("kind"), QStringLiteral("QUICK_STOCK") },
            { QStringLiteral("warehouse_id"), warehouseId }, { QStringLiteral("items"), items } },
        body);
}

FakeResponse DevServerCatalogs::previewPrices(const QJsonObject &body)
{
    const QString catalogId = text(body, QStringLiteral("catalog_id"));
    const QString category = text(body, QStringLiteral("category"));
    const QString supplierId = text(body, QStringLiteral("supplier_id"));
    // The general sheet is used unless the body names a catalog. For a supplier other than the
    // sheet's own, sheetFor() has already cleared the general rule and the product markups.
    const QJsonObject sheet = sheetFor(catalogId.isEmpty()
            ? kCatalogs + QStringLiteral("/worksheet")
            : kCatalogs + QLatin1Char('/') + catalogId + QStringLiteral("/worksheet"),
        supplierId);
    QStringList wanted;
    for (const QJsonValue &id : body.value(QStringLiteral("product_ids")).toArray())
        wanted.append(id.toString());
    // The general draft, then each product's own.
    QJsonObject general = sheet.value(QStringLiteral("general_rule")).toObject();
    // The discount saved for the supplier goes over the rate in the sheet's general rule; a null
    // one leaves that rate alone.
    const QJsonObject discount = discountOf(supplierId);
    if (!discount.value(QStringLiteral("discount_rate")).isNull())
        general.insert(
            QStringLiteral("discount_rate"), discount.value(QStringLiteral("discount_rate")));
    QHash<QString, QJsonObject> drafts;
    // A draft without a product id is the general one and replaces the general rule whole, the
    // discount laid in above included. If several are sent, the last one counts.
    for (const QJsonValue &value : body.value(QStringLiteral("rule_drafts")).toArray()) {
        const QJsonObject draft = value.toObject();
        if (draft.value(QStringLiteral("product_id")).isString())
            drafts.insert(text(draft, QStringLiteral("product_id")), draft);
        else
            general = draft;
    }
    QHash<QString, QJsonObject> overrides;
    for (const QJsonValue &value : body.value(QStringLiteral("price_overrides")).toArray())
        overrides.insert(text(value.toObject(), QStringLiteral("product_id")), value.toObject());
    const QJsonArray rates = body.value(QStringLiteral("fx_rates")).toArray();
    QJsonArray items;
    for (const QJsonValue &value : sheet.value(QStringLiteral("items")).toArray()) {
        const QJsonObject row = value.toObject();
        const QString productId = text(row, QStringLiteral("product_id"));
        // Rows without a linked product have nothing to price. An empty category or an empty list
        // of ids sets no limit.
        if (productId.isEmpty()
            || (!category.isEmpty() && text(row, QStringLiteral("category")) != category)
            || (!wanted.isEmpty() && !wanted.contains(productId)))
            continue;
        QJsonObject rule = general;
        const QString own = ownKey(supplierId, productId);
        // The rule of a row is built in layers: the general rule, then the markup saved for the
        // product, then the product's draft. With markups of 30, 40 and 50 in these layers the row
        // is priced at 50.
        if (m_productRules.contains(own))
            rule.insert(QStringLiteral("markup_rate"),
                m_productRules.value(own).value(QStringLiteral("markup_rate")));
        const QJsonObject draft = drafts.value(productId);
        // A product's draft goes in member by member, so what it leaves out stays as the layers
        // below set it.
        for (auto it = draft.begin(); it != draft.end(); ++it)
            rule.insert(it.key(), it.value());
        const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
        const Value saleTax = taxRate(text(rule, QStringLiteral("sale_tax_rate_id")));
        // What the worksheet flags stays flagged, and a catalog price of
        // zero prices nothing.
        QJsonArray errors = row.value(QStringLiteral("errors")).toArray();
        // A missing price and a price of zero have separate messages, and the one for zero is
        // added only to a row without other errors.
        if (row.value(QStringLiteral("unit_price")).isNull())
            errors.append(QStringLiteral("Katalog fiyatı yok."));
        else if (DevDecimal::parse(text(row, QStringLiteral("unit_price"))) <= 0
            && errors.isEmpty())
            errors.append(QStringLiteral("Katalog fiyatı sıfır; fiyatlanmaz."));
        if (row.value(QStringLiteral("catalog_pending")).toBool())
            errors.append(QStringLiteral("Katalog eşleştirmesi incelenmeli."));
        const Value rate = rateOf(text(row, QStringLiteral("currency")), rates);
        // rateOf() answers 0 for a currency it has no rate for, and the row is flagged instead of
        // being priced at zero.
        if (rate <= 0)
            errors.append(
                QStringLiteral("%1 kuru yok.").arg(text(row, QStringLiteral("currency"))));
        // The prices are worked out for rows with errors too, so that the plan can show them;
        // apply() skips those rows.
        Ladder prices = ladder(DevDecimal::parse(text(row, QStringLiteral("unit_price"))), rate,
            rule, taxRate(text(rule, QStringLiteral("purchase_tax_rate_id"))), saleTax);
        // An override sets a gross price by hand. The purchase prices are left as calculated.
        const QJsonObject override = overrides.value(productId);
        if (override.contains(QStringLiteral("card_price_gross")))
            prices.cardGross
                = DevDecimal::parse(text(override, QStringLiteral("card_price_gross")));
        if (override.contains(QStringLiteral("cash_price_gross")))
            prices.cashGross
                = DevDecimal::parse(text(override, QStringLiteral("cash_price_gross")));
        // Derived again, since an override changed the gross price and apply() books the net one:
        // a card price of 150 at a tax of 20 becomes 125 net.
        prices.cardNet = unraised(prices.cardGross, saleTax);
        prices.cashNet = unraised(prices.cashGross, saleTax);
        // Checked after the overrides, because a price set by hand can pass the limit as well.
        if (!prices.held())
            errors.append(kBeyondKept);
        // Added only where nothing else is wrong, since a missing price or rate would bring about
        // a zero by itself. A cash price of zero is let through: setProductPrices stores it as no
        // cash price.
        if (errors.isEmpty() && (prices.cardNet <= 0 || prices.cashNet < 0))
            errors.append(QStringLiteral("Satış fiyatı sıfırdan büyük olmalı."));
        // The product id stands inside "previous" and not on the row itself, which is why apply()
        // looks in both places. The old price is raised by the product's present tax, the new one
        // by that of the rule.
        items.append(QJsonObject {
            { QStringLiteral("previous"),
                QJsonObject { { QStringLiteral("product_id"), productId },
                    { QStringLiteral("card_price_gross"),
                        DevDecimal::format(
                            raised(
                                DevDecimal::parse(text(product, QStringLiteral("sale_price_net"))),
                                taxRate(text(product, QStringLiteral("sale_tax_rate_id")))),
                            4) } } },
            { QStringLiteral("product_rule_revision"),
                row.value(QStringLiteral("product_rule_revision")) },
            { QStringLiteral("catalog_price"),
                DevDecimal::format(DevDecimal::parse(text(row, QStringLiteral("unit_price"))), 4) },
            { QStringLiteral("rule"),
                QJsonObject {
                    { QStringLiteral("markup_rate"),
                        DevDecimal::format(
                            DevDecimal::parse(
                                rule.value(QStringLiteral("markup_rate")).toVariant().toString()),
                            4) },
                    { QStringLiteral("discount_rate"),
                        DevDecimal::format(
                            DevDecimal::parse(
                                rule.value(QStringLiteral("discount_rate")).toVariant().toString()),
                            4) } } },
            { QStringLiteral("new"),
                QJsonObject { { QStringLiteral("purchase_price_net"),
                                  DevDecimal::format(prices.purchaseNet, 4) },
                    { QStringLiteral("card_price_gross"), DevDecimal::format(prices.cardGross, 4) },
                    { QStringLiteral("cash_price_gross"), DevDecimal::format(prices.cashGross, 4) },
                    { QStringLiteral("card_price_net"), DevDecimal::format(prices.cardNet, 4) },
                    { QStringLiteral("cash_price_net"), DevDecimal::format(prices.cashNet, 4) },
                    { QStringLiteral("sale_tax_rate_id"),
                        text(rule, QStringLiteral("sale_tax_rate_id")) } } },
            { QStringLiteral("sku"), product.value(QStringLiteral("sku")) },
            { QStringLiteral("manufacturer_code"), row.value(QStringLiteral("manufacturer_code")) },
            { QStringLiteral("name"), row.value(QStringLiteral("name")) },
            { QStringLiteral("category"), row.value(QStringLiteral("category")) },
            { QStringLiteral("currency"), row.value(QStringLiteral("currency")) },
            { QStringLiteral("manufacturer_id"), row.value(QStringLiteral("manufacturer_id")) },
            { QStringLiteral("errors"), errors } });
    }
    // The drafts travel with the plan, so that applying it can also save the product markups they
    // hold; planPage() leaves them out of its answers.
    QJsonObject plan { { QStringLiteral("kind"), QStringLiteral("PRICES") },
        { QStringLiteral("catalog_id"), body.value(QStringLiteral("catalog_id")) },
        { QStringLiteral("supplier_id"), body.value(QStringLiteral("supplier_id")) },
        { QStringLiteral("items"), items },
        { QStringLiteral("drafts"), body.value(QStringLiteral("rule_drafts")) } };
    return keepPlan(plan, body);
}

FakeResponse DevServerCatalogs::previewManual(const QJsonObject &body)
{
    const QString productId = text(body, QStringLiteral("product_id"));
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    if (product.isEmpty())
        return refused(QStringLiteral("Ürün bulunamadı."), QStringLiteral("product_id"));
    // A product without a price_version counts as version 1, the same start setProductPrices uses,
    // while a request without one counts as -1 and is a conflict.
    if (body.value(QStringLiteral("expected_price_version")).toInt(-1)
        != product.value(QStringLiteral("price_version")).toInt(1))
        return FakeResponse::error(
            409, QStringLiteral("Ürünün fiyatları başka bir işlemle değişti; yeniden açın."));
    const Value card = DevDecimal::parse(text(body, QStringLiteral("card_price_net")));
    if (card <= 0)
        return refused(
            QStringLiteral("Kart fiyatı sıfırdan büyük olmalı."), QStringLiteral("sale_price_net"));
    // The cash price is optional: unless it is sent as a string, the plan holds null for it.
    const bool hasCash = body.value(QStringLiteral("cash_price_net")).isString();
    const Value cash = DevDecimal::parse(text(body, QStringLiteral("cash_price_net")));
    const QString taxId = text(body, QStringLiteral("sale_tax_rate_id"));
    if (m_fixtures.row(kApi + QStringLiteral("/tax-rates"), taxId).isEmpty())
        return refused(QStringLiteral("Satış vergisi bulunamadı."), QStringLiteral("tax_rate_id"));
    // The tax may change together with the price, so the old prices are shown with the old tax and
    // the new ones with the new: a net 100 going from 10 to 20 percent reads 110 and 120.
    const Value newTax = taxRate(taxId);
    const Value oldTax = taxRate(text(product, QStringLiteral("sale_tax_rate_id")));
    // A price the product does not have stays null, so that it is not shown as zero.
    const auto gross = [](const QString &net, Value tax) {
        return net.isEmpty()
            ? QJsonValue()
            : QJsonValue(DevDecimal::format(raised(DevDecimal::parse(net), tax), 2));
    };
    // One row without errors, so the plan can be applied. It holds no purchase price, and
    // setProductPrices then keeps the product's own.
    const QJsonObject item { { QStringLiteral("product_id"), productId },
        { QStringLiteral("name"), product.value(QStringLiteral("name")) },
        { QStringLiteral("old"),
            QJsonObject { { QStringLiteral("card_price_gross"),
                              gross(text(product, QStringLiteral("sale_price_net")), oldTax) },
                { QStringLiteral("cash_price_gross"),
                    gross(text(product, QStringLiteral("cash_sale_price_net")), oldTax) } } },
        { QStringLiteral("new"),
            QJsonObject {
                { QStringLiteral("card_price_gross"), DevDecimal::format(raised(card, newTax), 2) },
                { QStringLiteral("cash_price_gross"),
                    hasCash ? QJsonValue(DevDecimal::format(raised(cash, newTax), 2))
                            : QJsonValue() },
                { QStringLiteral("card_price_net"), DevDecimal::format(card, 4) },
                { QStringLiteral("cash_price_net"),
                    hasCash ? QJsonValue(DevDecimal::format(cash, 4)) : QJsonValue() },
                { QStringLiteral("sale_tax_rate_id"), taxId } } },
        { QStringLiteral("errors"), QJsonArray() } };
    return keepPlan(QJsonObject { { QStringLiteral("kind"), QStringLiteral("MANUAL") },
                        { QStringLiteral("items"), QJsonArray { item } } },
        body);
}

void DevServerCatalogs::setProductPrices(
    const QString &productId, const Ladder &prices, const QString &saleTaxId)
{
    const QString list = kApi + QStringLiteral("/products");
    // A changed copy is built first and written at the end, so that the old row can still be read
    // from the fixtures in between.
    QJsonObject product = m_fixtures.row(list, productId);
    // A product is never priced at zero.
    if (product.isEmpty() || prices.cardNet <= 0)
        return;
    // Zero means that the plan gave no purchase price, and the product keeps the one it has.
    if (prices.purchaseNet != 0)
        product.insert(
            QStringLiteral("purchase_price_net"), DevDecimal::format(prices.purchaseNet, 4));
    product.insert(QStringLiteral("sale_price_net"), DevDecimal::format(prices.cardNet, 4));
    // A cash price of zero is stored as null, which stands for a product without a cash price.
    product.insert(QStringLiteral("cash_sale_price_net"),
        prices.cashNet == 0 ? QJsonValue() : QJsonValue(DevDecimal::format(prices.cashNet, 4)));
    if (!saleTaxId.isEmpty())
        product.insert(QStringLiteral("sale_tax_rate_id"), saleTaxId);
    // A product without a version goes from 1 to 2. previewManual then refuses a request that
    // still expects the older version.
    product.insert(QStringLiteral("price_version"),
        product.value(QStringLiteral("price_version")).toInt(1) + 1);
    // Tells worksheet() to show this product's prices from its record instead of those in the
    // sheet.
    m_priced.insert(productId);
    // This call and the next compare the old row with the new one, so both have to run before
    // putRow() below replaces the old row.
    DevProductSections::settleCatalogWait(m_fixtures.row(list, productId), &product);
    DevProductSections::notePriceChange(
        m_fixtures, m_fixtures.row(list, productId), product, QStringLiteral("CARD"));
    m_fixtures.putRow(list, product);
}

FakeResponse DevServerCatalogs::apply(
    const QString &kind, const QString &id, const QJsonObject &body)
{
    // Books a stored plan. The checks come first and the plan is marked as applied last; the rows,
    // the warehouse and the supplier are taken from the plan, and from the request only the hash.
    const QJsonObject plan = m_plans.value(id);
    // Maps the word in the path to the kind stored in the plan. A price plan sent to the stock
    // route is answered as not found and is not booked as a count.
    static const QHash<QString, QString> kinds { { QStringLiteral("stock"),
                                                     QStringLiteral("QUICK_STOCK") },
        { QStringLiteral("prices"), QStringLiteral("PRICES") },
        { QStringLiteral("manual-prices"), QStringLiteral("MANUAL") } };
    if (text(plan, QStringLiteral("kind")) != kinds.value(kind))
        return FakeResponse::error(404, QStringLiteral("Plan bulunamadı."));
    // Asked before the hash, so repeating an applied request is told that it was applied and books
    // nothing twice.
    if (m_applied.contains(id))
        return FakeResponse::error(409, QStringLiteral("Plan zaten uygulandı."));
    if (text(body, QStringLiteral("expected_hash")) != text(plan, QStringLiteral("expected_hash")))
        return FakeResponse::error(409, QStringLiteral("Plan değişti; yeniden önizleyin."));
    if (!plan.value(QStringLiteral("can_apply")).toBool())
        return FakeResponse::error(
            409, QStringLiteral("Plandaki hatalar düzeltilmeden uygulanamaz."));
    const QJsonArray items = plan.value(QStringLiteral("items")).toArray();
    QJsonObject result { { QStringLiteral("kind"), plan.value(QStringLiteral("kind")) } };
    if (kind == QLatin1String("stock")) {
        const QString warehouseId = text(plan, QStringLiteral("warehouse_id"));
        // A shelf count is a count among the counts, applied at once: its
        // movements name it.
        const QString number = m_counts->takeNumber();
        const QString countId = m_counts->recordApplied(
            number, warehouseId, QStringLiteral("Hızlı raf sayımı"), items);
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            const QString productId = text(item, QStringLiteral("product_id"));
            // Taken from the balance now and not from the preview, so the stock ends at the
            // counted figure: with 12 counted and 9 held, 3 are added, even if the preview saw 10.
            // For a product listed twice, the later row decides.
            const Value difference
                = DevDecimal::parse(text(item, QStringLiteral("counted_quantity")))
                - (m_stock ? m_stock->balance(productId, warehouseId) : 0);
            // A count that agrees with the balance makes no movement, but its row is still in the
            // recorded count and in "counted".
            if (difference != 0 && m_stock)
                m_stock->move(productId, warehouseId, difference,
                    DevServerStock::Reference { QStringLiteral("COUNT"), number, countId });
        }
        result.insert(QStringLiteral("count_no"), number);
        result.insert(QStringLiteral("counted"), items.size());
    } else {
        int skipped = 0;
        for (const QJsonValue &value : items) {
            // The rows with errors that keepPlan() allowed in a price plan are left out here, and
            // their products keep their prices.
            if (!value.toObject().value(QStringLiteral("errors")).toArray().isEmpty()) {
                ++skipped;
                continue;
            }
            const QJsonObject prices = value.toObject().value(QStringLiteral("new")).toObject();
            // Only the three net prices are filled in, as setProductPrices reads no others.
            Ladder ladder;
            ladder.purchaseNet
                = DevDecimal::parse(text(prices, QStringLiteral("purchase_price_net")));
            ladder.cardNet = DevDecimal::parse(text(prices, QStringLiteral("card_price_net")));
            ladder.cashNet = DevDecimal::parse(text(prices, QStringLiteral("cash_price_net")));
            // A manual plan names the product on the row, a price plan inside "previous".
            setProductPrices(text(value.toObject(), QStringLiteral("product_id")).isEmpty()
                    ? text(value.toObject().value(QStringLiteral("previous")).toObject(),
                        QStringLiteral("product_id"))
                    : text(value.toObject(), QStringLiteral("product_id")),
                ladder, text(prices, QStringLiteral("sale_tax_rate_id")));
        }
        // Saves the markup of each product draft for the plan's supplier, also where the product's
        // row was skipped. General drafts have no product id and are passed over; a manual plan
        // has no drafts.
        for (const QJsonValue &value : plan.value(QStringLiteral("drafts")).toArray()) {
            const QJsonObject draft = value.toObject();
            const QString productId = text(draft, QStringLiteral("product_id"));
            if (productId.isEmpty())
                continue;
            const QString key = ownKey(text(plan, QStringLiteral("supplier_id")), productId);
            QJsonObject own = m_productRules.value(key);
            own.insert(QStringLiteral("markup_rate"), draft.value(QStringLiteral("markup_rate")));
            // Counts as one more save, just as in saveRule(), so the revision in the worksheet
            // goes up by one.
            own.insert(QStringLiteral("saves"), own.value(QStringLiteral("saves")).toInt() + 1);
            m_productRules.insert(key, own);
        }
        // Five rows of which two have errors answer 3 updated and, for a price plan, 2 skipped.
        result.insert(QStringLiteral("updated"), items.size() - skipped);
        if (kind == QLatin1String("prices"))
            result.insert(QStringLiteral("skipped"), skipped);
    }
    // From here on a second apply is refused, and planPage() passes on that the plan was applied.
    m_applied.insert(id, result);
    return FakeResponse::json(result);
}
