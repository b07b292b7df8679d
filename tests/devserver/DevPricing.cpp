/*
 * Turns a draft document into the priced answer that the client shows and a save is checked
 * against. calculate() leads: it passes each input line through pricedLine() for names and prices
 * from the fixtures, through amounts() for rounded figures, and adds these into the document's
 * sums. The party, the stock sentence and the currency snapshot follow, and a hash over the draft
 * and the finished answer closes it. Apart from the fixtures, which have to be set first, nothing
 * is kept between calls, so the same draft and fixtures price alike on the same day.
 */
#include "DevPricing.h"

#include "DevDecimal.h"

#include "DevServerKeys.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

} // namespace

namespace {

// `plain` ("-1234.50") with its whole digits grouped by "." and a decimal
// comma, as the client shows a figure.
QString turkish(const QString &plain)
{
    // The sign is taken off before grouping and put back last, or "-123" would become "-.123".
    // "-1234.50" splits into "1234" and "50", gets its point at index 1, and comes out as
    // "-1.234,50".
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? plain : plain.left(point);
    const bool negative = whole.startsWith(QLatin1Char('-'));
    if (negative)
        whole.remove(0, 1);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole
        + (point < 0 ? QString() : QLatin1Char(',') + plain.mid(point + 1));
}

} // namespace

// "12.500,00" as the documents' sentences write an amount.
QString DevPricing::turkishAmount(DevDecimal::Value value)
{
    return turkish(DevDecimal::format(value, 2));
}

QString DevPricing::turkishQuantity(DevDecimal::Value value)
{
    // The chopping relies on the three decimals being written: "10.000" loses its zeros down to
    // "10." and then the point, whereas a bare "10" would shrink to "1". A negative zero is shown
    // as "0".
    QString plain = DevDecimal::format(value, 3);
    while (plain.endsWith(QLatin1Char('0')))
        plain.chop(1);
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    return turkish(plain == QLatin1String("-0") ? QStringLiteral("0") : plain);
}

// The customer or supplier the body names, as a document's snapshot shows it.
QJsonObject DevPricing::party(const QJsonObject &body) const
{
    // A supplier takes precedence when the body names both.
    const QString supplier = text(body, QStringLiteral("supplier_id"));
    const QJsonObject row = supplier.isEmpty()
        ? m_fixtures.row(
            kApi + QStringLiteral("/customers"), text(body, QStringLiteral("customer_id")))
        : m_fixtures.row(kApi + QStringLiteral("/suppliers"), supplier);
    QJsonObject snapshot { { QStringLiteral("name"), row.value(QStringLiteral("name")) } };
    // Tax details are copied only when they are texts, so a party without them has no such keys in
    // its snapshot, rather than null ones.
    for (const char *key : { "tax_office", "tax_number" }) {
        if (row.value(QLatin1String(key)).isString())
            snapshot.insert(QLatin1String(key), row.value(QLatin1String(key)));
    }
    return snapshot;
}

// Works on ten-thousandths, so rounding to 2 decimals uses a step of 100: 1.2350 is 12350, which
// gives whole 123 and rest 50; twice the rest reaches the step, and the result is 12400, or 1.24.
// With 4 decimals the step is 1 and the value returns unchanged.
DevDecimal::Value DevPricing::rounded(DevDecimal::Value value, int decimals)
{
    DevDecimal::Value step = 1;
    for (int i = qBound(0, decimals, 4); i < 4; ++i)
        step *= 10;
    const DevDecimal::Value whole = value / step;
    const DevDecimal::Value rest = value % step;
    const DevDecimal::Value twice = (rest < 0 ? -rest : rest) * 2;
    if (twice < step)
        return whole * step;
    // The direction comes from the sign of the value, not of the whole part, which is 0 for small
    // figures: -0.0050 has whole 0 and rest -50, and must become -0.01.
    return (value < 0 ? whole - 1 : whole + 1) * step;
}

// Each figure is rounded before the next one is built on it, so the order matters. 3 × 19.99 with
// 10% discount and 20% tax gives a subtotal of 59.97, a discount of 5.997 rounded to 6.00, a tax
// on 53.97 of 10.794 rounded to 10.79, and a total of 64.76. The total needs no rounding of its
// own.
DevPricing::Amounts DevPricing::amounts(DevDecimal::Value quantity, DevDecimal::Value unitPrice,
    DevDecimal::Value discountRate, DevDecimal::Value taxRate)
{
    Amounts line;
    line.subtotal = rounded(DevDecimal::multiply(quantity, unitPrice), 2);
    line.discount = rounded(DevDecimal::percentOf(line.subtotal, discountRate), 2);
    line.tax = rounded(DevDecimal::percentOf(line.subtotal - line.discount, taxRate), 2);
    line.total = line.subtotal - line.discount + line.tax;
    return line;
}

// A product line without a line type counts as material; only an explicit "LABOR" takes it out.
bool DevPricing::movesStock(const QJsonObject &line)
{
    return !text(line, QStringLiteral("product_id")).isEmpty()
        && text(line, QStringLiteral("line_type")) != QLatin1String("LABOR");
}

// One line of a document as the server prices it: a product line takes its
// name, code, unit and (unless the line brings its own price) its card or
// cash sale price, or for a purchase its purchase price, from the product;
// a line without a product keeps the description and unit it brings.
QJsonObject DevPricing::pricedLine(const QJsonObject &input, const QString &kind) const
{
    // Starting from the input carries every field not replaced below through to the answer, among
    // them the product id that movesStock() reads later.
    QJsonObject line = input;
    const QString productId = text(input, QStringLiteral("product_id"));
    const QJsonObject product = productId.isEmpty()
        ? QJsonObject()
        : m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    QString price = text(input, QStringLiteral("unit_price_net"));
    // An empty product row takes the other branch even when the line names an id, so such a line
    // keeps its own texts.
    if (!product.isEmpty()) {
        // A description typed on the line names it; else the product's name.
        const QString described = text(input, QStringLiteral("description")).trimmed();
        line.insert(QStringLiteral("description_snapshot"),
            described.isEmpty() ? product.value(QStringLiteral("name")) : QJsonValue(described));
        line.insert(QStringLiteral("sku_snapshot"), product.value(QStringLiteral("sku")));
        const QJsonObject unit = m_fixtures.row(
            kApi + QStringLiteral("/lookups/units"), text(product, QStringLiteral("unit_id")));
        line.insert(QStringLiteral("unit_snapshot"), unit.value(QStringLiteral("name")));
        line.insert(QStringLiteral("unit_code_snapshot"), unit.value(QStringLiteral("code")));
        line.insert(QStringLiteral("brand_snapshot"), product.value(QStringLiteral("brand")));
        line.insert(QStringLiteral("model_snapshot"), product.value(QStringLiteral("model")));
        // A price on the line wins over the card. Otherwise purchases take the purchase price
        // whatever the price mode, and a cash sale takes the cash price only when the card has
        // one: with 100 as sale price and 95 as cash price a cash line gets 95, and without the
        // cash price it gets 100.
        if (price.isEmpty()) {
            const bool purchase = kind.startsWith(QLatin1String("PURCHASE_"));
            const bool cash = text(input, QStringLiteral("price_mode")) == QLatin1String("CASH");
            price = text(product,
                purchase ? QStringLiteral("purchase_price_net") : QStringLiteral("sale_price_net"));
            if (!purchase && cash
                && !text(product, QStringLiteral("cash_sale_price_net")).isEmpty())
                price = text(product, QStringLiteral("cash_sale_price_net"));
        }
    } else {
        // The existing snapshot is the fallback for a line that was priced before and carries no
        // description. It applies only when the description is not a text; an empty text stays
        // empty.
        line.insert(QStringLiteral("description_snapshot"),
            input.value(QStringLiteral("description"))
                .toString(input.value(QStringLiteral("description_snapshot")).toString()));
        if (!line.contains(QStringLiteral("unit_snapshot")))
            line.insert(QStringLiteral("unit_snapshot"),
                input.value(QStringLiteral("unit")).toString(QStringLiteral("Adet")));
    }
    // Set after the product is looked up, since the default depends on it. It also decides whether
    // movesStock() counts the line.
    if (!line.contains(QStringLiteral("line_type")))
        line.insert(QStringLiteral("line_type"),
            product.isEmpty() ? QStringLiteral("LABOR") : QStringLiteral("PRODUCT"));
    const QString taxId = text(input, QStringLiteral("tax_rate_id"));
    // calculate() parses the quantity and the price back from these texts, so the figures come
    // from the values as written here, not from the raw input: "2" becomes "2.000".
    line.insert(QStringLiteral("quantity"),
        DevDecimal::format(DevDecimal::parse(text(input, QStringLiteral("quantity"))), 3));
    line.insert(QStringLiteral("unit_price_net"), DevDecimal::format(DevDecimal::parse(price), 4));
    line.insert(QStringLiteral("discount_rate"),
        input.value(QStringLiteral("discount_rate")).toString(QStringLiteral("0")));
    line.insert(QStringLiteral("tax_rate_id"), taxId.isEmpty() ? QJsonValue() : QJsonValue(taxId));
    // A text for showing, without decimals; calculate() reads the percentage from the fixtures
    // again for its figures.
    line.insert(QStringLiteral("tax_rate_snapshot"),
        DevDecimal::format(
            DevDecimal::parse(text(m_fixtures.row(kApi + QStringLiteral("/tax-rates"), taxId),
                QStringLiteral("rate_percent"))),
            0));
    return line;
}

// calculate() does not return this itself; it only reports through `held`, and still gives a full
// answer.
FakeResponse DevPricing::refusal()
{
    return FakeResponse::error(422,
        QStringLiteral("Belgenin toplamı sunucunun tutabileceği sınırı aşıyor; satırları "
                       "bölün."),
        { QStringLiteral("lines") });
}

FakeResponse DevPricing::stale()
{
    return FakeResponse::error(409,
        QStringLiteral("Belge hesaplandıktan sonra değişti; toplamı yeniden hesaplayıp "
                       "kontrol edin."));
}

namespace {

// Serves both the TRY sums and those in the document's currency, so the two sets of totals have
// the same keys.
QJsonObject totalsOf(const DevPricing::Amounts &sum)
{
    return QJsonObject { { QStringLiteral("subtotal"), DevDecimal::format(sum.subtotal, 2) },
        { QStringLiteral("discount_total"), DevDecimal::format(sum.discount, 2) },
        { QStringLiteral("tax_total"), DevDecimal::format(sum.tax, 2) },
        { QStringLiteral("grand_total"), DevDecimal::format(sum.total, 2) } };
}

// Adds figures already rounded per line. Two lines of 1 × 0.125 add up to 0.26, where rounding
// their sum would give 0.25; the document has to match the lines printed above its total.
void add(DevPricing::Amounts *sum, const DevPricing::Amounts &line)
{
    sum->subtotal += line.subtotal;
    sum->discount += line.discount;
    sum->tax += line.tax;
    sum->total += line.total;
}

bool holds(const DevPricing::Amounts &sum)
{
    return DevDecimal::holds(sum.subtotal) && DevDecimal::holds(sum.total);
}

// The currency of a foreign-currency body, or an empty string for TRY.
QString foreignCurrency(const QJsonObject &body)
{
    // An empty result means TRY, whether the body has no "fx", names no currency or writes " try
    // ".
    const QJsonObject fx = body.value(QStringLiteral("fx")).toObject();
    const QString currency = text(fx, QStringLiteral("currency")).trimmed().toUpper();
    return currency == QLatin1String("TRY") ? QString() : currency;
}

} // namespace

QString DevPricing::stockEffect(const QJsonObject &body, const QString &kind,
    const QJsonArray &lines, DevDecimal::Value total) const
{
    // Counts lines, not pieces: a line of 5 and a line of 3 are reported as 2.
    int material = 0;
    for (const QJsonValue &line : lines)
        material += movesStock(line.toObject());
    const QString warehouse = m_fixtures
                                  .row(kApi + QStringLiteral("/lookups/warehouses"),
                                      text(body, QStringLiteral("warehouse_id")))
                                  .value(QStringLiteral("name"))
                                  .toString();
    // Only the two receipt kinds use the total, so it must already be the received or paid amount
    // when this is called.
    if (kind == QLatin1String("COLLECTION"))
        return QStringLiteral("Stok değişmez; cari hesaba %1 TRY alacak işlenir.")
            .arg(turkishAmount(total));
    if (kind == QLatin1String("PAYMENT"))
        return QStringLiteral("Stok değişmez; tedarikçi hesabına %1 TRY ödeme işlenir.")
            .arg(turkishAmount(total));
    if (kind == QLatin1String("DISPATCH"))
        return QStringLiteral("Stok kaynak satışta işlendi; irsaliye stok değiştirmez.");
    if (kind == QLatin1String("SALE") || kind == QLatin1String("INVOICE")) {
        if (material == 0)
            return QStringLiteral("Belgede malzeme kalemi yok; stok değişmez.");
        return QStringLiteral("Kayıtta %1 kalem %2 stoktan düşülür.")
            .arg(material)
            .arg(warehouse.isEmpty() ? QStringLiteral("depodan") : warehouse);
    }
    if (kind == QLatin1String("PROFORMA"))
        return QStringLiteral("Proforma stok değiştirmez.");
    if (kind == QLatin1String("PURCHASE_RECEIPT")) {
        if (material == 0)
            return QStringLiteral("Belgede malzeme kalemi yok; stok değişmez.");
        return QStringLiteral("Kayıtta %1 kalem %2 girer.")
            .arg(material)
            .arg(warehouse.isEmpty() ? QStringLiteral("depoya") : warehouse);
    }
    if (kind == QLatin1String("QUOTE"))
        return QStringLiteral("Teklif stok değiştirmez.");
    // The answer for every kind not named above, so a new kind that moves stock needs a branch of
    // its own.
    return QStringLiteral("Sipariş stok hareketi oluşturmaz.");
}

// Runs in a fixed order: choose the lines, price and sum them, replace the sums for a receipt,
// then fill in the remaining fields, and hash last. The sums are final only after the receipt
// step, which the stock sentence and the totals depend on.
QJsonObject DevPricing::calculate(
    const QJsonObject &body, const QString &kind, const QJsonObject &source, bool *held) const
{
    QJsonObject answer;
    QJsonArray lines;
    QJsonArray originalLines;
    Amounts sum;
    Amounts originalSum;
    const bool receipt = kind == QLatin1String("COLLECTION") || kind == QLatin1String("PAYMENT");
    const bool dispatch = kind == QLatin1String("DISPATCH");
    const QString currency = foreignCurrency(body);
    const QJsonObject fx = body.value(QStringLiteral("fx")).toObject();
    const DevDecimal::Value rate = DevDecimal::parse(text(fx, QStringLiteral("rate")));
    // The positive rate also guards the division of card prices below. Receipts and dispatch notes
    // never get a currency snapshot.
    const bool foreign = !currency.isEmpty() && rate > 0 && !receipt && !dispatch;
    // A receipt is an amount; it has no lines.
    QJsonArray inputs = receipt ? QJsonArray() : body.value(QStringLiteral("lines")).toArray();
    // The lines in the body are ignored here; a dispatch note repeats what its source's snapshot
    // holds.
    if (dispatch) {
        inputs = source.value(QStringLiteral("snapshot"))
                     .toObject()
                     .value(QStringLiteral("lines"))
                     .toArray();
        answer.insert(QStringLiteral("source_number"), source.value(QStringLiteral("document_no")));
    }
    for (const QJsonValue &value : inputs) {
        // A dispatch note ships the material of its source, not its labour.
        if (dispatch && !movesStock(value.toObject()))
            continue;
        QJsonObject line = pricedLine(value.toObject(), kind);
        // pricedLine() has just filled in prices and rates, so they are removed again along with
        // the figures copied from the source. Skipping the rest of the loop leaves the sums at
        // zero, and the note's totals are 0.00.
        if (dispatch) {
            for (const char *key :
                { "unit_price_net", "discount_rate", "tax_rate_id", "tax_rate_snapshot",
                    "line_subtotal", "line_discount", "line_tax", "grand_total" })
                line.remove(QLatin1String(key));
            lines.append(line);
            continue;
        }
        const DevDecimal::Value quantity
            = DevDecimal::parse(text(line, QStringLiteral("quantity")));
        const DevDecimal::Value discountRate
            = DevDecimal::parse(text(line, QStringLiteral("discount_rate")));
        const DevDecimal::Value taxRate = DevDecimal::parse(
            m_fixtures
                .row(kApi + QStringLiteral("/tax-rates"), text(line, QStringLiteral("tax_rate_id")))
                .value(QStringLiteral("rate_percent"))
                .toString());
        DevDecimal::Value price = DevDecimal::parse(text(line, QStringLiteral("unit_price_net")));
        if (foreign) {
            // A price the line brings is in the document's currency; a card
            // price is in TRY and stands for its share of the rate.
            const bool own = !text(value.toObject(), QStringLiteral("unit_price_net")).isEmpty();
            // At a rate of 40, a price of 10 on the line stays 10 in the currency and becomes 400
            // TRY, while a card price of 1000 TRY becomes 25 in the currency. The card price is
            // not multiplied back, because the division may have rounded it: 100 at a rate of 30
            // is 3.3333, which would return as 99.999.
            const DevDecimal::Value original = own ? price : DevDecimal::divide(price, rate);
            if (own)
                price = DevDecimal::multiply(original, rate);
            const Amounts inCurrency = amounts(quantity, original, discountRate, taxRate);
            add(&originalSum, inCurrency);
            originalLines.append(QJsonObject {
                { QStringLiteral("position"), int(originalLines.size() + 1) },
                { QStringLiteral("quantity"), DevDecimal::format(quantity, 3) },
                { QStringLiteral("unit_price_net"), DevDecimal::format(original, 4) },
                { QStringLiteral("discount_total"), DevDecimal::format(inCurrency.discount, 2) },
                { QStringLiteral("net_total"),
                    DevDecimal::format(inCurrency.subtotal - inCurrency.discount, 2) },
                { QStringLiteral("tax_total"), DevDecimal::format(inCurrency.tax, 2) },
                { QStringLiteral("grand_total"), DevDecimal::format(inCurrency.total, 2) } });
            // Replaces the price pricedLine() wrote, which for a price typed on the line is still
            // in the foreign currency, so the answer's own lines are in TRY throughout.
            line.insert(QStringLiteral("unit_price_net"), DevDecimal::format(price, 4));
        }
        // The TRY figures come from the TRY price, not from converting the currency figures. One
        // piece at a card price of 100 and a rate of 30 is 100.00 here and 3.33 in the currency,
        // though 3.33 × 30 is 99.90.
        const Amounts figures = amounts(quantity, price, discountRate, taxRate);
        add(&sum, figures);
        line.insert(QStringLiteral("line_subtotal"), DevDecimal::format(figures.subtotal, 2));
        line.insert(QStringLiteral("line_discount"), DevDecimal::format(figures.discount, 2));
        line.insert(QStringLiteral("line_tax"), DevDecimal::format(figures.tax, 2));
        line.insert(QStringLiteral("grand_total"), DevDecimal::format(figures.total, 2));
        lines.append(line);
    }
    // Both sums must fit, since both are written into the answer. For a TRY document the currency
    // sum stays zero.
    if (held)
        *held = holds(sum) && holds(originalSum);
    if (receipt) {
        // The amount stands as subtotal and total alike, with zero discount and tax: "1500" gives
        // 1500.00 for both.
        sum = Amounts();
        sum.total = DevDecimal::parse(text(body, QStringLiteral("amount")));
        sum.subtotal = sum.total;
        answer.insert(QStringLiteral("payment_terms"),
            QJsonObject { { QStringLiteral("mode"), QStringLiteral("CASH") },
                { QStringLiteral("method"),
                    body.value(QStringLiteral("payment_method"))
                        .toString(QStringLiteral("CASH")) } });
    }
    // A receipt has its terms already and keeps them; any other draft without a terms object is
    // marked as unreviewed.
    if (!answer.contains(QStringLiteral("payment_terms")))
        answer.insert(QStringLiteral("payment_terms"),
            body.value(QStringLiteral("payment_terms")).isObject()
                ? body.value(QStringLiteral("payment_terms"))
                : QJsonValue(
                    QJsonObject { { QStringLiteral("mode"), QStringLiteral("UNREVIEWED") } }));
    // The filled-in date is part of the hashed answer, so the token of an undated draft changes
    // with the day.
    const QString date = text(body, QStringLiteral("document_date"));
    answer.insert(QStringLiteral("document_date"), date.isEmpty() ? DevFixtures::today() : date);
    // A dispatch note keeps the party as its source recorded it, even if the fixtures' row has
    // changed since. For other kinds the key holds a supplier too, when the body names one.
    answer.insert(QStringLiteral("customer_snapshot"),
        dispatch ? source.value(QStringLiteral("snapshot"))
                       .toObject()
                       .value(QStringLiteral("customer_snapshot"))
                 : QJsonValue(party(body)));
    const QString warehouse = text(body, QStringLiteral("warehouse_id"));
    if (!warehouse.isEmpty())
        answer.insert(QStringLiteral("warehouse_name"),
            m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"), warehouse)
                .value(QStringLiteral("name")));
    answer.insert(QStringLiteral("stock_effect"), stockEffect(body, kind, lines, sum.total));
    const QJsonObject totals = totalsOf(sum);
    for (auto it = totals.begin(); it != totals.end(); ++it)
        answer.insert(it.key(), it.value());
    if (foreign) {
        QJsonObject snapshot {
            { QStringLiteral("currency"), currency },
            { QStringLiteral("rate"), DevDecimal::format(rate, 4) },
            { QStringLiteral("rate_date"), fx.value(QStringLiteral("rate_date")) },
            { QStringLiteral("side"),
                fx.value(QStringLiteral("side")).toString(QStringLiteral("SELL")) },
            { QStringLiteral("source"),
                fx.value(QStringLiteral("source")).toString(QStringLiteral("MANUAL")) },
            { QStringLiteral("snapshot_id"),
                fx.value(QStringLiteral("snapshot_id")).isString()
                    ? fx.value(QStringLiteral("snapshot_id"))
                    : QJsonValue() },
            { QStringLiteral("original_totals"), totalsOf(originalSum) },
            { QStringLiteral("original_lines"), originalLines },
        };
        answer.insert(QStringLiteral("fx_snapshot"), snapshot);
    } else {
        // Written as an explicit null, so the key is present for every document.
        answer.insert(QStringLiteral("fx_snapshot"), QJsonValue::Null);
    }
    answer.insert(QStringLiteral("lines"), lines);
    // The token of the draft and of what it came to: a save brings it back,
    // and a draft that now comes to something else (another price, another
    // name) is stale.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Whatever the token should cover has to be in the answer by now. QJsonObject keeps its keys
    // sorted, so equal answers give equal bytes whatever order they were filled in.
    hash.addData(DevServerKeys::tokenOf(body).toLatin1());
    hash.addData(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    // Inserted after hashing, as the token cannot cover itself. The first 16 of the 40 hex digits
    // are kept.
    answer.insert(
        QStringLiteral("expected_hash"), QString::fromLatin1(hash.result().toHex().left(16)));
    return answer;
}
