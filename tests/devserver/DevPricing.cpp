#include "DevPricing.h"

#include "DevDecimal.h"

#include "DevServerKeys.h"

namespace {

const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

} // namespace

namespace {

// `plain` ("-1234.50") with its whole digits grouped by "." and a decimal
// comma, as the client shows a figure.
QString turkish(const QString &plain)
{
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
    const QString supplier = text(body, QStringLiteral("supplier_id"));
    const QJsonObject row = supplier.isEmpty()
        ? m_fixtures.row(
            kApi + QStringLiteral("/customers"), text(body, QStringLiteral("customer_id")))
        : m_fixtures.row(kApi + QStringLiteral("/suppliers"), supplier);
    QJsonObject snapshot { { QStringLiteral("name"), row.value(QStringLiteral("name")) } };
    for (const char *key : { "tax_office", "tax_number" }) {
        if (row.value(QLatin1String(key)).isString())
            snapshot.insert(QLatin1String(key), row.value(QLatin1String(key)));
    }
    return snapshot;
}

// One line of a document as the server prices it: a product line takes its
// name, code, unit and (unless the line brings its own price) its card or
// cash sale price from the product; the tax rate the line names comes from
// the reference data, and a line that names none is priced without tax.
QJsonObject DevPricing::pricedLine(const QJsonObject &input) const
{
    QJsonObject line = input;
    const QString productId = text(input, QStringLiteral("product_id"));
    const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
    QString price = text(input, QStringLiteral("unit_price_net"));
    QString taxId = text(input, QStringLiteral("tax_rate_id"));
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
        if (price.isEmpty()) {
            const bool cash = text(input, QStringLiteral("price_mode")) == QLatin1String("CASH");
            price = text(product, QStringLiteral("sale_price_net"));
            if (cash && !text(product, QStringLiteral("cash_sale_price_net")).isEmpty())
                price = text(product, QStringLiteral("cash_sale_price_net"));
        }
    } else {
        line.insert(QStringLiteral("description_snapshot"),
            input.value(QStringLiteral("description"))
                .toString(input.value(QStringLiteral("description_snapshot")).toString()));
        if (!line.contains(QStringLiteral("unit_snapshot")))
            line.insert(QStringLiteral("unit_snapshot"),
                input.value(QStringLiteral("unit")).toString(QStringLiteral("Adet")));
    }
    const DevDecimal::Value rate
        = DevDecimal::parse(m_fixtures.row(kApi + QStringLiteral("/tax-rates"), taxId)
                                .value(QStringLiteral("rate_percent"))
                                .toString());
    const DevDecimal::Value quantity = DevDecimal::parse(text(input, QStringLiteral("quantity")));
    const DevDecimal::Value unitPrice = DevDecimal::parse(price);
    const DevDecimal::Value gross = DevDecimal::multiply(quantity, unitPrice);
    const DevDecimal::Value discount = DevDecimal::percentOf(
        gross, DevDecimal::parse(text(input, QStringLiteral("discount_rate"))));
    const DevDecimal::Value tax = DevDecimal::percentOf(gross - discount, rate);
    line.insert(QStringLiteral("quantity"), DevDecimal::format(quantity, 3));
    line.insert(QStringLiteral("unit_price_net"), DevDecimal::format(unitPrice, 4));
    line.insert(QStringLiteral("discount_rate"),
        input.value(QStringLiteral("discount_rate")).toString(QStringLiteral("0")));
    line.insert(QStringLiteral("tax_rate_id"), taxId.isEmpty() ? QJsonValue() : QJsonValue(taxId));
    line.insert(QStringLiteral("tax_rate_snapshot"), DevDecimal::format(rate, 0));
    line.insert(QStringLiteral("line_subtotal"), DevDecimal::format(gross, 2));
    line.insert(QStringLiteral("line_discount"), DevDecimal::format(discount, 2));
    line.insert(QStringLiteral("line_tax"), DevDecimal::format(tax, 2));
    line.insert(QStringLiteral("grand_total"), DevDecimal::format(gross - discount + tax, 2));
    return line;
}

FakeResponse DevPricing::refusal()
{
    return FakeResponse::error(422,
        QStringLiteral("Belgenin toplamı sunucunun tutabileceği sınırı aşıyor; satırları "
                       "bölün."),
        { QStringLiteral("lines") });
}

bool DevPricing::linesHold(const QJsonObject &body, FakeResponse *refusal) const
{
    const QJsonArray lines = body.value(QStringLiteral("lines")).toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        const QString at = QStringLiteral("lines.%1.").arg(i);
        if (DevDecimal::parse(text(line, QStringLiteral("quantity"))) <= 0) {
            *refusal = DevFixtures::refused(
                QStringLiteral("Miktar sıfırdan büyük olmalı."), at + QStringLiteral("quantity"));
            return false;
        }
        const QString tax = text(line, QStringLiteral("tax_rate_id"));
        if (!tax.isEmpty() && m_fixtures.row(kApi + QStringLiteral("/tax-rates"), tax).isEmpty()) {
            *refusal = DevFixtures::refused(
                QStringLiteral("Vergi oranı bulunamadı."), at + QStringLiteral("tax_rate_id"));
            return false;
        }
    }
    return true;
}

QJsonObject DevPricing::calculate(
    const QJsonObject &body, const QString &kind, const QJsonObject &source, bool *held) const
{
    QJsonObject answer;
    QJsonArray lines;
    DevDecimal::Value subtotal = 0;
    DevDecimal::Value discounts = 0;
    DevDecimal::Value taxes = 0;
    const bool receipt = kind == QLatin1String("COLLECTION") || kind == QLatin1String("PAYMENT");
    const bool dispatch = kind == QLatin1String("DISPATCH");
    // A receipt is an amount; it has no lines.
    QJsonArray inputs = receipt ? QJsonArray() : body.value(QStringLiteral("lines")).toArray();
    if (dispatch) {
        inputs = source.value(QStringLiteral("snapshot"))
                     .toObject()
                     .value(QStringLiteral("lines"))
                     .toArray();
        answer.insert(QStringLiteral("source_number"), source.value(QStringLiteral("document_no")));
    }
    for (const QJsonValue &value : inputs) {
        QJsonObject line = pricedLine(value.toObject());
        if (dispatch) {
            for (const char *key :
                { "unit_price_net", "discount_rate", "tax_rate_id", "tax_rate_snapshot",
                    "line_subtotal", "line_discount", "line_tax", "grand_total" })
                line.remove(QLatin1String(key));
        } else {
            subtotal += DevDecimal::parse(text(line, QStringLiteral("line_subtotal")));
            discounts += DevDecimal::parse(text(line, QStringLiteral("line_discount")));
            taxes += DevDecimal::parse(text(line, QStringLiteral("line_tax")));
        }
        lines.append(line);
    }
    DevDecimal::Value total = subtotal - discounts + taxes;
    if (held)
        *held = DevDecimal::holds(subtotal) && DevDecimal::holds(total);
    QString stockEffect;
    if (receipt) {
        total = DevDecimal::parse(text(body, QStringLiteral("amount")));
        subtotal = total;
        stockEffect = kind == QLatin1String("COLLECTION")
            ? QStringLiteral("Stok değişmez; cari hesaba %1 TRY alacak işlenir.")
                  .arg(turkishAmount(total))
            : QStringLiteral("Stok değişmez; tedarikçi hesabına %1 TRY ödeme işlenir.")
                  .arg(turkishAmount(total));
        answer.insert(QStringLiteral("payment_terms"),
            QJsonObject { { QStringLiteral("mode"), QStringLiteral("CASH") },
                { QStringLiteral("method"),
                    body.value(QStringLiteral("payment_method"))
                        .toString(QStringLiteral("CASH")) } });
    } else if (dispatch) {
        stockEffect = QStringLiteral("Stok kaynak satışta işlendi; irsaliye stok değiştirmez.");
    } else if (kind == QLatin1String("SALE") || kind == QLatin1String("INVOICE")) {
        stockEffect = QStringLiteral("Kayıtta %1 kalem %2 stoktan düşülür.")
                          .arg(lines.size())
                          .arg(m_fixtures
                                   .row(kApi + QStringLiteral("/lookups/warehouses"),
                                       text(body, QStringLiteral("warehouse_id")))
                                   .value(QStringLiteral("name"))
                                   .toString(QStringLiteral("depodan")));
    } else if (kind == QLatin1String("PROFORMA")) {
        stockEffect = QStringLiteral("Proforma stok değiştirmez.");
    } else if (kind == QLatin1String("PURCHASE_RECEIPT")) {
        stockEffect = QStringLiteral("Kayıtta %1 kalem %2 girer.")
                          .arg(lines.size())
                          .arg(m_fixtures
                                   .row(kApi + QStringLiteral("/lookups/warehouses"),
                                       text(body, QStringLiteral("warehouse_id")))
                                   .value(QStringLiteral("name"))
                                   .toString(QStringLiteral("depoya")));
    } else if (kind == QLatin1String("QUOTE")) {
        stockEffect = QStringLiteral("Teklif stok değiştirmez.");
    } else {
        stockEffect = QStringLiteral("Sipariş stok hareketi oluşturmaz.");
    }
    if (!answer.contains(QStringLiteral("payment_terms")))
        answer.insert(QStringLiteral("payment_terms"),
            body.value(QStringLiteral("payment_terms")).isObject()
                ? body.value(QStringLiteral("payment_terms"))
                : QJsonValue(
                    QJsonObject { { QStringLiteral("mode"), QStringLiteral("UNREVIEWED") } }));
    answer.insert(QStringLiteral("document_date"),
        body.value(QStringLiteral("document_date")).toString(DevFixtures::today()));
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
    answer.insert(QStringLiteral("stock_effect"), stockEffect);
    answer.insert(QStringLiteral("subtotal"), DevDecimal::format(dispatch ? 0 : subtotal, 2));
    answer.insert(QStringLiteral("discount_total"), DevDecimal::format(discounts, 2));
    answer.insert(QStringLiteral("tax_total"), DevDecimal::format(taxes, 2));
    answer.insert(QStringLiteral("grand_total"), DevDecimal::format(dispatch ? 0 : total, 2));
    answer.insert(QStringLiteral("fx_snapshot"), QJsonValue::Null);
    answer.insert(QStringLiteral("lines"), lines);
    answer.insert(QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body));
    return answer;
}
