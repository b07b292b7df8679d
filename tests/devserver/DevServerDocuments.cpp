#include "DevServerDocuments.h"

#include "DevDecimal.h"
#include "DevListQuery.h"
#include "DevPdf.h"
#include "DevServerStock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kApi = QStringLiteral("/api/v1");
// The time of every document saved here, on the fixtures' today.
const QString kNow = DevFixtures::now();

// Number prefix, id prefix and first number of each kind saved here: the
// first number follows the fixtures' own documents of that kind.
struct Numbering
{
    QString prefix;
    QString idPrefix;
    int first;
};

const QHash<QString, Numbering> &numberings()
{
    static const QHash<QString, Numbering> table {
        { QStringLiteral("SALE"), { QStringLiteral("SAT"), QStringLiteral("sat"), 44 } },
        { QStringLiteral("PROFORMA"), { QStringLiteral("PRF"), QStringLiteral("prf"), 13 } },
        { QStringLiteral("INVOICE"), { QStringLiteral("FTR"), QStringLiteral("ftr"), 43 } },
        { QStringLiteral("DISPATCH"), { QStringLiteral("IRS"), QStringLiteral("irs"), 2 } },
        { QStringLiteral("SALES_ORDER"), { QStringLiteral("SIP"), QStringLiteral("sip"), 4 } },
        { QStringLiteral("PURCHASE_ORDER"), { QStringLiteral("ASP"), QStringLiteral("asp"), 1 } },
        { QStringLiteral("COLLECTION"), { QStringLiteral("TAH"), QStringLiteral("mkb"), 8 } },
        { QStringLiteral("PAYMENT"), { QStringLiteral("ODM"), QStringLiteral("odm"), 3 } },
        { QStringLiteral("REVERSAL"), { QStringLiteral("TRK"), QStringLiteral("trk"), 1 } },
        { QStringLiteral("PURCHASE_RECEIPT"),
            { QStringLiteral("ALS"), QStringLiteral("pr"), 143 } },
    };
    return table;
}

const QHash<QString, QString> &kindNames()
{
    static const QHash<QString, QString> names {
        { QStringLiteral("SALE"), QStringLiteral("Satış") },
        { QStringLiteral("PROFORMA"), QStringLiteral("Proforma fatura") },
        { QStringLiteral("INVOICE"), QStringLiteral("Fatura") },
        { QStringLiteral("DISPATCH"), QStringLiteral("Sevk irsaliyesi") },
        { QStringLiteral("SALES_ORDER"), QStringLiteral("Satış siparişi") },
        { QStringLiteral("PURCHASE_ORDER"), QStringLiteral("Alış siparişi") },
        { QStringLiteral("COLLECTION"), QStringLiteral("Tahsilat makbuzu") },
        { QStringLiteral("PAYMENT"), QStringLiteral("Ödeme makbuzu") },
    };
    return names;
}

const auto text = &DevFixtures::text;

FakeResponse notFound()
{
    return FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı."));
}

} // namespace

void DevServerDocuments::load(const DevFixtures &fixtures, DevServerStock *stock)
{
    m_stock = stock;
    m_fixtures = fixtures;
    m_pricing.setFixtures(m_fixtures);
    m_created.clear();
    m_order.clear();
    m_eDocuments.clear();
    m_numbers.clear();
}

QStringList DevServerDocuments::fixedRoutes()
{
    return {
        QStringLiteral("POST /api/v1/sales/calculate"),
        QStringLiteral("POST /api/v1/sales"),
        QStringLiteral("POST /api/v1/sales/invoice"),
        QStringLiteral("POST /api/v1/documents/forms/calculate"),
        QStringLiteral("POST /api/v1/documents/forms"),
        QStringLiteral("POST /api/v1/purchase-receipts/calculate"),
        QStringLiteral("POST /api/v1/purchase-receipts"),
    };
}

// The saved record of `family` ("sales" or "forms"), or its fixture.
QJsonObject DevServerDocuments::record(const QString &family, const QString &id) const
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return {};
    const QJsonObject saved = m_created.value(family + QLatin1Char('/') + id);
    if (!saved.isEmpty())
        return saved;
    QJsonObject found
        = m_fixtures.object(kApi + QStringLiteral("/documents/") + family + QLatin1Char('/') + id);
    if (found.isEmpty() && family == QLatin1String("sales"))
        found = m_fixtures.object(kApi + QStringLiteral("/sales/") + id);
    if (!found.isEmpty() && !found.contains(QStringLiteral("family")))
        found.insert(QStringLiteral("family"), family);
    return found;
}

QString DevServerDocuments::nextNumber(const QString &kind, QString *id)
{
    const Numbering numbering = numberings().value(kind);
    const int number = m_numbers.contains(kind) ? m_numbers.value(kind) + 1 : numbering.first;
    m_numbers.insert(kind, number);
    const QString digits = QString::number(number).rightJustified(4, QLatin1Char('0'));
    *id = numbering.idPrefix + QLatin1Char('-') + digits;
    return numbering.prefix + QStringLiteral("/2026/") + digits;
}

// The sale that a dispatch note ships.
QJsonObject DevServerDocuments::dispatchSource(const QJsonObject &body, const QString &kind) const
{
    return kind == QLatin1String("DISPATCH")
        ? record(QStringLiteral("sales"), text(body, QStringLiteral("source_sale_id")))
        : QJsonObject();
}

// A document saved in `family` ("sales" or "forms"): the server's own
// calculation of the body, numbered, with the company's name, the keys of
// `copied` taken from the body and those of `extra` in its snapshot.
QJsonObject DevServerDocuments::saveDocument(const QString &family, const QJsonObject &body,
    const QString &kind, const QJsonObject &calculation, std::initializer_list<const char *> copied,
    const QJsonObject &extra)
{
    QString id;
    const QString number = nextNumber(kind, &id);
    QJsonObject snapshot = calculation;
    snapshot.remove(QStringLiteral("expected_hash"));
    snapshot.insert(QStringLiteral("company"),
        QJsonObject { { QStringLiteral("legal_name"),
            m_fixtures.object(kApi + QStringLiteral("/company/profile"))
                .value(QStringLiteral("legal_name")) } });
    for (const char *key : copied) {
        if (body.contains(QLatin1String(key)))
            snapshot.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    for (auto it = extra.begin(); it != extra.end(); ++it)
        snapshot.insert(it.key(), it.value());
    const QJsonObject saved {
        { QStringLiteral("family"), family },
        { QStringLiteral("id"), id },
        { QStringLiteral("kind"), kind },
        { QStringLiteral("document_no"), number },
        { QStringLiteral("grand_total"), calculation.value(QStringLiteral("grand_total")) },
        { QStringLiteral("reversed_by"), QJsonValue::Null },
        { QStringLiteral("created_at"), kNow },
        { QStringLiteral("snapshot"), snapshot },
    };
    m_created.insert(family + QLatin1Char('/') + id, saved);
    m_order.append(family + QLatin1Char('/') + id);
    return saved;
}

// The product lines of `document` (its snapshot's lines) into (sign 1) or
// out of (-1) the body's warehouse, recorded as the document's movements:
// each line gets the balances before and after it, and the products left
// below zero are named with their balance.
QJsonObject DevServerDocuments::moveStock(QJsonObject document, const QJsonObject &body, int sign)
{
    if (!m_stock)
        return document;
    const QString warehouse = text(body, QStringLiteral("warehouse_id"));
    const DevServerStock::Reference reference { text(document, QStringLiteral("kind")),
        text(document, QStringLiteral("document_no")), text(document, QStringLiteral("id")) };
    QJsonObject snapshot = document.value(QStringLiteral("snapshot")).toObject();
    QJsonArray lines = snapshot.value(QStringLiteral("lines")).toArray();
    QHash<QString, QString> below; // product → sku and balance, when below zero
    QStringList order;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject line = lines.at(i).toObject();
        const QString product = text(line, QStringLiteral("product_id"));
        if (product.isEmpty())
            continue;
        const QJsonObject moved = m_stock->move(product, warehouse,
            sign * DevDecimal::parse(text(line, QStringLiteral("quantity"))), reference);
        line.insert(
            QStringLiteral("balance_before"), moved.value(QStringLiteral("balance_before")));
        line.insert(QStringLiteral("balance_after"), moved.value(QStringLiteral("balance_after")));
        lines.replace(i, line);
        if (!order.contains(product))
            order.append(product);
        below.insert(product,
            DevDecimal::parse(text(moved, QStringLiteral("balance_after"))) < 0
                ? text(line, QStringLiteral("sku_snapshot")) + QLatin1Char('|')
                    + text(moved, QStringLiteral("balance_after"))
                : QString());
    }
    snapshot.insert(QStringLiteral("lines"), lines);
    if (snapshot.contains(QStringLiteral("negative_stock"))) {
        QJsonArray negative;
        for (const QString &product : order) {
            const QString entry = below.value(product);
            if (!entry.isEmpty())
                negative.append(
                    QJsonObject { { QStringLiteral("sku"), entry.section(QLatin1Char('|'), 0, 0) },
                        { QStringLiteral("balance"), entry.section(QLatin1Char('|'), 1) } });
        }
        snapshot.insert(QStringLiteral("negative_stock"), negative);
    }
    document.insert(QStringLiteral("snapshot"), snapshot);
    return document;
}

// The products of a sale's lines that would go below zero in the body's
// warehouse, by stock code.
QStringList DevServerDocuments::shortOf(const QJsonObject &body) const
{
    QStringList short_;
    if (!m_stock)
        return short_;
    const QString warehouse = text(body, QStringLiteral("warehouse_id"));
    QHash<QString, DevDecimal::Value> sold;
    for (const QJsonValue &value : body.value(QStringLiteral("lines")).toArray()) {
        const QString product = text(value.toObject(), QStringLiteral("product_id"));
        if (!product.isEmpty())
            sold[product] += DevDecimal::parse(text(value.toObject(), QStringLiteral("quantity")));
    }
    for (auto it = sold.cbegin(); it != sold.cend(); ++it) {
        if (m_stock->balance(it.key(), warehouse) - it.value() < 0)
            short_.append(text(m_fixtures.row(kApi + QStringLiteral("/products"), it.key()),
                QStringLiteral("sku")));
    }
    short_.sort();
    return short_;
}

QJsonObject DevServerDocuments::recordSale(const QJsonObject &body, const QJsonObject &calculation,
    const QString &kind, const QJsonObject &extra)
{
    QJsonObject snapshot = extra;
    snapshot.insert(QStringLiteral("negative_stock"), QJsonArray());
    return saveDocument(QStringLiteral("sales"), body, kind, calculation, { "title" }, snapshot);
}

FakeResponse DevServerDocuments::saveSale(
    const QJsonObject &body, const QString &kind, const QJsonObject &calculation)
{
    const bool sale = kind == QLatin1String("SALE");
    if (sale && !body.value(QStringLiteral("allow_negative_stock")).toBool()) {
        const QStringList short_ = shortOf(body);
        if (!short_.isEmpty())
            return FakeResponse::error(409,
                QStringLiteral("Yetersiz stok: %1. Eksi stoka izin vererek yeniden kaydedin.")
                    .arg(short_.join(QStringLiteral(", "))));
    }
    QJsonObject saved = saveDocument(QStringLiteral("sales"), body, kind, calculation, { "title" },
        { { QStringLiteral("negative_stock"), QJsonArray() } });
    if (sale) {
        saved = moveStock(saved, body, -1);
        m_created.insert(QStringLiteral("sales/") + text(saved, QStringLiteral("id")), saved);
    }
    return FakeResponse::json(saved, 201);
}

QJsonObject DevServerDocuments::saveForm(const QJsonObject &body, const QJsonObject &calculation)
{
    return saveDocument(QStringLiteral("forms"), body, text(body, QStringLiteral("kind")),
        calculation, { "title", "shipment_at", "plate", "driver", "receiver", "shipping_address" });
}

// A purchase received into stock: the supplier, the warehouse and the
// lines sent at their own prices.
QJsonObject DevServerDocuments::receivePurchase(
    const QJsonObject &body, const QJsonObject &calculation)
{
    QString id;
    QString number = nextNumber(QStringLiteral("PURCHASE_RECEIPT"), &id);
    const QJsonObject warehouse = m_fixtures.row(
        kApi + QStringLiteral("/lookups/warehouses"), text(body, QStringLiteral("warehouse_id")));
    QJsonObject receipt {
        { QStringLiteral("family"), QStringLiteral("purchases") },
        { QStringLiteral("id"), id },
        { QStringLiteral("kind"), QStringLiteral("PURCHASE_RECEIPT") },
        { QStringLiteral("receipt_no"),
            QString(number).replace(QLatin1Char('/'), QLatin1Char('-')) },
        { QStringLiteral("document_no"), number },
        { QStringLiteral("created_at"), kNow },
        { QStringLiteral("supplier_id"), body.value(QStringLiteral("supplier_id")) },
        { QStringLiteral("supplier_snapshot"),
            calculation.value(QStringLiteral("customer_snapshot")) },
        { QStringLiteral("warehouse_id"), body.value(QStringLiteral("warehouse_id")) },
        { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
        { QStringLiteral("warehouse_name"), warehouse.value(QStringLiteral("name")) },
        { QStringLiteral("reference_number"), body.value(QStringLiteral("reference_number")) },
        { QStringLiteral("document_date"), calculation.value(QStringLiteral("document_date")) },
        { QStringLiteral("note"), body.value(QStringLiteral("note")) },
        { QStringLiteral("fx_snapshot"), QJsonValue::Null },
        { QStringLiteral("payment_terms"), calculation.value(QStringLiteral("payment_terms")) },
    };
    for (const char *key : { "subtotal", "discount_total", "tax_total", "grand_total", "lines" })
        receipt.insert(QLatin1String(key), calculation.value(QLatin1String(key)));
    QJsonObject snapshot { { QStringLiteral("customer_snapshot"),
                               calculation.value(QStringLiteral("customer_snapshot")) },
        { QStringLiteral("stock_effect"), calculation.value(QStringLiteral("stock_effect")) },
        { QStringLiteral("lines"), calculation.value(QStringLiteral("lines")) } };
    receipt.insert(QStringLiteral("snapshot"), snapshot);
    receipt = moveStock(receipt, body, 1);
    receipt.insert(QStringLiteral("lines"),
        receipt.value(QStringLiteral("snapshot")).toObject().value(QStringLiteral("lines")));
    m_created.insert(QStringLiteral("purchases/") + id, receipt);
    m_fixtures.putRow(kApi + QStringLiteral("/purchase-receipts"),
        QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("receipt_no"), receipt.value(QStringLiteral("receipt_no")) },
            { QStringLiteral("supplier_name"),
                calculation.value(QStringLiteral("customer_snapshot"))
                    .toObject()
                    .value(QStringLiteral("name")) },
            { QStringLiteral("reference_number"), body.value(QStringLiteral("reference_number")) },
            { QStringLiteral("grand_total"), receipt.value(QStringLiteral("grand_total")) },
            { QStringLiteral("payment_terms"), receipt.value(QStringLiteral("payment_terms")) },
            { QStringLiteral("created_at"), kNow } });
    m_order.append(QStringLiteral("purchases/") + id);
    return receipt;
}

// The invoice draft of a saved sale: the sale's lines and totals, and the
// sale's number as its source.
QJsonObject DevServerDocuments::invoiceFromSale(const QJsonObject &sale)
{
    QString id;
    const QString number = nextNumber(QStringLiteral("INVOICE"), &id);
    QJsonObject snapshot = sale.value(QStringLiteral("snapshot")).toObject();
    snapshot.insert(QStringLiteral("source_number"), sale.value(QStringLiteral("document_no")));
    snapshot.insert(QStringLiteral("stock_effect"), QStringLiteral("Stok kaynak satışta düşüldü."));
    snapshot.remove(QStringLiteral("negative_stock"));
    const QJsonObject invoice {
        { QStringLiteral("family"), QStringLiteral("sales") },
        { QStringLiteral("id"), id },
        { QStringLiteral("kind"), QStringLiteral("INVOICE") },
        { QStringLiteral("document_no"), number },
        { QStringLiteral("source_sale_id"), sale.value(QStringLiteral("id")) },
        { QStringLiteral("grand_total"), sale.value(QStringLiteral("grand_total")) },
        { QStringLiteral("reversed_by"), QJsonValue::Null },
        { QStringLiteral("created_at"), kNow },
        { QStringLiteral("snapshot"), snapshot },
    };
    m_created.insert(QStringLiteral("sales/") + id, invoice);
    m_order.append(QStringLiteral("sales/") + id);
    return invoice;
}

// The sales list or the document centre's list: the documents saved here,
// newest first, above the fixtures' own, as the query asks for them.
FakeResponse DevServerDocuments::listing(const FakeRequest &request) const
{
    const QString &path = request.path;
    const bool sales = path.endsWith(QLatin1String("/sales"));
    QJsonArray rows;
    for (int i = m_order.size() - 1; i >= 0; --i) {
        const QJsonObject document = m_created.value(m_order.at(i));
        const QString family = text(document, QStringLiteral("family"));
        if (sales && family != QLatin1String("sales"))
            continue;
        // The customer of a sale or form, the supplier of a purchase.
        QString party = document.value(QStringLiteral("snapshot"))
                            .toObject()
                            .value(QStringLiteral("customer_snapshot"))
                            .toObject()
                            .value(QStringLiteral("name"))
                            .toString();
        if (party.isEmpty())
            party = text(document.value(QStringLiteral("supplier_snapshot")).toObject(),
                QStringLiteral("name"));
        QJsonObject row { { QStringLiteral("id"), document.value(QStringLiteral("id")) },
            { QStringLiteral("kind"), document.value(QStringLiteral("kind")) },
            { QStringLiteral("document_no"), document.value(QStringLiteral("document_no")) },
            { QStringLiteral("grand_total"), document.value(QStringLiteral("grand_total")) },
            { QStringLiteral("created_at"), document.value(QStringLiteral("created_at")) } };
        if (sales) {
            row.insert(QStringLiteral("customer_name"), party);
        } else {
            row.insert(QStringLiteral("family"), family);
            row.insert(QStringLiteral("kind_name"),
                kindNames().value(text(document, QStringLiteral("kind"))));
            row.insert(QStringLiteral("party_name"), party);
        }
        rows.append(row);
    }
    for (const QJsonValue &row : m_fixtures.rows(path))
        rows.append(row);
    return DevListQuery::of(path)->respond(rows, request, m_fixtures.object(path));
}

// A PDF of the document: its kind, number, party, lines and total.
FakeResponse DevServerDocuments::pdfOf(const QJsonObject &document) const
{
    const QJsonObject snapshot = document.value(QStringLiteral("snapshot")).toObject();
    QStringList lines {
        m_fixtures.object(kApi + QStringLiteral("/company/profile"))
            .value(QStringLiteral("legal_name"))
            .toString(),
        QString(),
        kindNames().value(
            text(document, QStringLiteral("kind")), text(document, QStringLiteral("kind")))
            + QStringLiteral("  ") + text(document, QStringLiteral("document_no")),
        QStringLiteral("Tarih: ") + text(document, QStringLiteral("created_at")).left(10),
        QStringLiteral("Cari: ")
            + snapshot.value(QStringLiteral("customer_snapshot"))
                  .toObject()
                  .value(QStringLiteral("name"))
                  .toString(),
        QString(),
    };
    for (const QJsonValue &value : snapshot.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        lines.append(QStringLiteral("%1 %2  %3  %4")
                         .arg(text(line, QStringLiteral("quantity")),
                             text(line, QStringLiteral("unit_snapshot")),
                             text(line, QStringLiteral("description_snapshot")),
                             text(line, QStringLiteral("grand_total")))
                         .trimmed());
    }
    lines.append(QString());
    lines.append(QStringLiteral("Genel toplam: ") + text(document, QStringLiteral("grand_total"))
        + QStringLiteral(" TRY"));
    return FakeResponse::text(DevPdf::textPage(lines), "application/pdf");
}

// The fiscal receipt of a sale: its basket, each line at its price with
// tax, in the device section of its tax rate.
FakeResponse DevServerDocuments::prepareReceipt(const QJsonObject &sale, const QJsonObject &body)
{
    const QString path = kApi + QStringLiteral("/sales/") + text(sale, QStringLiteral("id"))
        + QStringLiteral("/pos-receipt");
    const QString status = text(m_fixtures.object(path), QStringLiteral("status"));
    if (status == QLatin1String("SENDING") || status == QLatin1String("UNKNOWN")
        || status == QLatin1String("COMPLETED"))
        return FakeResponse::error(
            409, QStringLiteral("Bu satışın fişi gönderildi veya sonucu bekleniyor."));
    const QString payment = text(body, QStringLiteral("payment"));
    if (payment != QLatin1String("CASH") && payment != QLatin1String("CARD"))
        return FakeResponse::error(422, QStringLiteral("Ödeme türü geçersiz."));
    const QJsonObject settings = m_fixtures.object(kApi + QStringLiteral("/pos/settings"));
    QJsonArray lines;
    for (const QJsonValue &value : sale.value(QStringLiteral("snapshot"))
                                       .toObject()
                                       .value(QStringLiteral("lines"))
                                       .toArray()) {
        const QJsonObject line = value.toObject();
        const DevDecimal::Value quantity
            = DevDecimal::parse(text(line, QStringLiteral("quantity")));
        const QString rate = text(line, QStringLiteral("tax_rate_snapshot"));
        int section = 1;
        for (const QJsonValue &department :
            settings.value(QStringLiteral("departments")).toArray()) {
            if (DevDecimal::parse(text(department.toObject(), QStringLiteral("tax_rate")))
                == DevDecimal::parse(rate))
                section = department.toObject().value(QStringLiteral("section_no")).toInt(1);
        }
        lines.append(QJsonObject {
            { QStringLiteral("name"), line.value(QStringLiteral("description_snapshot")) },
            { QStringLiteral("quantity"), line.value(QStringLiteral("quantity")) },
            { QStringLiteral("unit_price"),
                DevDecimal::format(quantity == 0
                        ? 0
                        : DevDecimal::divide(
                            DevDecimal::parse(text(line, QStringLiteral("grand_total"))), quantity),
                    2) },
            { QStringLiteral("tax_rate"), rate }, { QStringLiteral("section_no"), section } });
    }
    const QString total = text(sale, QStringLiteral("grand_total"));
    const QJsonObject device = body.value(QStringLiteral("device")).toObject();
    const QJsonObject receipt {
        { QStringLiteral("id"),
            QStringLiteral("pos-")
                + text(sale, QStringLiteral("id")).section(QLatin1Char('-'), -1) },
        { QStringLiteral("sale_id"), sale.value(QStringLiteral("id")) },
        { QStringLiteral("status"), QStringLiteral("PREPARED") },
        { QStringLiteral("attempt_id"), QJsonValue::Null },
        { QStringLiteral("terminal_id"),
            text(device, QStringLiteral("terminal_id")).isEmpty()
                ? settings.value(QStringLiteral("terminal_id"))
                : device.value(QStringLiteral("terminal_id")) },
        { QStringLiteral("payment"), payment }, { QStringLiteral("total"), total },
        { QStringLiteral("basket"),
            QJsonObject {
                { QStringLiteral("document_no"), sale.value(QStringLiteral("document_no")) },
                { QStringLiteral("lines"), lines }, { QStringLiteral("total"), total } } }
    };
    m_fixtures.putObject(path, receipt);
    return FakeResponse::json(receipt, 201);
}

// A step of a fiscal receipt: claimed for an attempt, its device's answer
// recorded, its attempt marked unknown, or cancelled before it was sent.
FakeResponse DevServerDocuments::receiptStep(
    const QString &receiptId, const QString &step, const QJsonObject &body)
{
    QStringList sales;
    for (const QJsonValue &row : m_fixtures.rows(kApi + QStringLiteral("/sales")))
        sales.append(text(row.toObject(), QStringLiteral("id")));
    for (const QString &created : m_order)
        sales.append(created.section(QLatin1Char('/'), 1));
    for (const QString &saleId : sales) {
        const QString path
            = kApi + QStringLiteral("/sales/") + saleId + QStringLiteral("/pos-receipt");
        QJsonObject receipt = m_fixtures.object(path);
        if (receipt.isEmpty() || text(receipt, QStringLiteral("id")) != receiptId)
            continue;
        const QString status = text(receipt, QStringLiteral("status"));
        const QString attempt = text(body, QStringLiteral("attempt_id"));
        if (step == QLatin1String("cancel") || step == QLatin1String("claim")) {
            if (status != QLatin1String("PREPARED"))
                return FakeResponse::error(409,
                    step == QLatin1String("cancel")
                        ? QStringLiteral("Yalnız cihaza gönderilmemiş fiş iptal edilir.")
                        : QStringLiteral("Fiş gönderime hazır değil."));
            if (step == QLatin1String("claim")
                && !body.value(QStringLiteral("confirm_send")).toBool())
                return FakeResponse::error(422, QStringLiteral("Gönderimi onaylayın."));
            receipt.insert(QStringLiteral("status"),
                step == QLatin1String("cancel") ? QStringLiteral("CANCELLED")
                                                : QStringLiteral("SENDING"));
            if (step == QLatin1String("claim"))
                receipt.insert(QStringLiteral("attempt_id"), attempt);
        } else {
            if ((status != QLatin1String("SENDING") && status != QLatin1String("UNKNOWN"))
                || attempt != text(receipt, QStringLiteral("attempt_id")))
                return FakeResponse::error(
                    409, QStringLiteral("Bu gönderim denemesi fişin denemesi değil."));
            if (step == QLatin1String("unknown")) {
                receipt.insert(QStringLiteral("status"), QStringLiteral("UNKNOWN"));
            } else {
                const bool done = body.value(QStringLiteral("ok")).toBool(true)
                    && !text(body, QStringLiteral("receipt_no")).isEmpty();
                receipt.insert(QStringLiteral("status"),
                    done ? QStringLiteral("COMPLETED") : QStringLiteral("UNKNOWN"));
                receipt.insert(QStringLiteral("result"),
                    QJsonObject {
                        { QStringLiteral("receipt_no"), body.value(QStringLiteral("receipt_no")) },
                        { QStringLiteral("z_no"), body.value(QStringLiteral("z_no")) } });
            }
        }
        m_fixtures.putObject(path, receipt);
        return FakeResponse::json(receipt);
    }
    return FakeResponse::error(404, QStringLiteral("Fiş bulunamadı."));
}

// Sending hands the document to the integrator's test environment; a query
// then finds it accepted.
FakeResponse DevServerDocuments::eDocumentAction(const QString &id, const QString &action)
{
    QString saleId;
    for (auto it = m_eDocuments.cbegin(); it != m_eDocuments.cend(); ++it) {
        if (it.value().value(QStringLiteral("id")).toString() == id)
            saleId = it.key();
    }
    QJsonObject document = m_eDocuments.value(saleId);
    if (document.isEmpty()) {
        // The fixtures' own electronic documents.
        QDirIterator files(m_fixtures.folder() + QStringLiteral("/GET/api/v1/sales"),
            { QStringLiteral("e-document.json") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile in(files.next());
            const QJsonObject read = in.open(QIODevice::ReadOnly)
                ? QJsonDocument::fromJson(in.readAll()).object()
                : QJsonObject();
            if (read.value(QStringLiteral("id")).toString() == id) {
                document = read;
                saleId = text(read, QStringLiteral("sale_id"));
            }
        }
    }
    if (document.isEmpty() || saleId.isEmpty())
        return notFound();
    if (action == QLatin1String("send")) {
        if (text(document, QStringLiteral("status")) != QLatin1String("PREPARED"))
            return FakeResponse::error(409, QStringLiteral("E-belge zaten gönderildi."));
        document.insert(QStringLiteral("status"), QStringLiteral("SENDING"));
        document.insert(QStringLiteral("sent_at"), kNow);
    } else if (text(document, QStringLiteral("status")) == QLatin1String("SENDING")) {
        document.insert(QStringLiteral("status"), QStringLiteral("SUBMITTED"));
        document.insert(QStringLiteral("provider_number"),
            QStringLiteral("TST2026")
                + QString::number(qHash(id) % 1000000000).rightJustified(9, QLatin1Char('0')));
    }
    m_eDocuments.insert(saleId, document);
    return FakeResponse::json(document);
}

FakeResponse DevServerDocuments::pricedAnswer(const QString &path, const QJsonObject &body,
    const QString &kind, const QJsonObject &calculation)
{
    if (path.endsWith(QLatin1String("/calculate"))) {
        if (!path.startsWith(QLatin1String("/api/v1/purchase-receipts/")))
            return FakeResponse::json(calculation);
        QJsonObject answer = calculation;
        answer.insert(
            QStringLiteral("calculation_hash"), answer.take(QStringLiteral("expected_hash")));
        return FakeResponse::json(answer);
    }
    if (path == QLatin1String("/api/v1/sales")) {
        if (kind != QLatin1String("SALE") && kind != QLatin1String("PROFORMA"))
            return FakeResponse::error(
                422, QStringLiteral("Belge türü geçersiz."), { QStringLiteral("kind") });
        return saveSale(body, kind, calculation);
    }
    if (path == QLatin1String("/api/v1/sales/invoice"))
        return saveSale(body, kind, calculation);
    if (path == QLatin1String("/api/v1/documents/forms")) {
        if (!numberings().contains(kind))
            return FakeResponse::error(
                422, QStringLiteral("Belge türü geçersiz."), { QStringLiteral("kind") });
        return FakeResponse::json(saveForm(body, calculation), 201);
    }
    return FakeResponse::json(receivePurchase(body, calculation), 201);
}

bool DevServerDocuments::answer(const FakeRequest &request, FakeResponse *response)
{
    static const QRegularExpression salePath(
        QStringLiteral("^/api/v1/sales/([^/]+)(?:/(invoice|pdf|e-document|pos-receipt))?$"));
    static const QRegularExpression formPath(QStringLiteral(
        "^/api/v1/documents/(forms|sales|quotes|purchases)/([^/]+)(?:/(pdf|reverse))?$"));
    static const QRegularExpression eDocumentPath(
        QStringLiteral("^/api/v1/e-documents/([^/]+)/(send|query)$"));
    const QJsonObject body = request.json().toObject();
    const bool post = request.method == "POST";
    const bool get = request.method == "GET";
    const QString &path = request.path;
    // The drafts priced here, by path, with the kind each is priced as
    // (none: the kind the body names). Each is priced once: the
    // calculation answers, or is what the saved record holds.
    static const QHash<QString, QString> priced {
        { QStringLiteral("/api/v1/sales/calculate"), QString() },
        { QStringLiteral("/api/v1/sales"), QString() },
        { QStringLiteral("/api/v1/sales/invoice"), QStringLiteral("INVOICE") },
        { QStringLiteral("/api/v1/documents/forms/calculate"), QString() },
        { QStringLiteral("/api/v1/documents/forms"), QString() },
        { QStringLiteral("/api/v1/purchase-receipts/calculate"),
            QStringLiteral("PURCHASE_RECEIPT") },
        { QStringLiteral("/api/v1/purchase-receipts"), QStringLiteral("PURCHASE_RECEIPT") },
    };
    if (post && priced.contains(path)) {
        const QString kind = priced.value(path).isEmpty() ? text(body, QStringLiteral("kind"))
                                                          : priced.value(path);
        if (!m_pricing.linesHold(body, response))
            return true;
        bool held = true;
        const QJsonObject calculation
            = m_pricing.calculate(body, kind, dispatchSource(body, kind), &held);
        *response = held ? pricedAnswer(path, body, kind, calculation) : DevPricing::refusal();
        return true;
    }

    if (get
        && (path == QLatin1String("/api/v1/sales") || path == QLatin1String("/api/v1/documents"))) {
        *response = listing(request);
        return true;
    }

    if (get && path.startsWith(QLatin1String("/api/v1/purchase-receipts/"))) {
        const QJsonObject receipt
            = m_created.value(QStringLiteral("purchases/") + path.section(QLatin1Char('/'), 4));
        if (receipt.isEmpty())
            return false;
        *response = FakeResponse::json(receipt);
        return true;
    }

    QRegularExpressionMatch match = salePath.match(path);
    if (match.hasMatch()) {
        const QString id = match.captured(1);
        const QString action = match.captured(2);
        const QJsonObject sale = record(QStringLiteral("sales"), id);
        if (sale.isEmpty())
            return false;
        const QString kind = text(sale, QStringLiteral("kind"));
        if (get && action.isEmpty()) {
            *response = FakeResponse::json(sale);
        } else if (get && action == QLatin1String("pdf")) {
            *response = pdfOf(sale);
        } else if (post && action == QLatin1String("invoice")) {
            *response = kind == QLatin1String("SALE")
                ? FakeResponse::json(invoiceFromSale(sale), 201)
                : FakeResponse::error(
                    409, QStringLiteral("Yalnız satıştan fatura taslağı oluşturulur."));
        } else if (get && action == QLatin1String("e-document")
            && kind == QLatin1String("INVOICE")) {
            // An invoice without one yet answers 404, as the client expects.
            const QJsonObject document = m_eDocuments.contains(id)
                ? m_eDocuments.value(id)
                : m_fixtures.object(
                    kApi + QStringLiteral("/sales/") + id + QStringLiteral("/e-document"));
            *response = document.isEmpty()
                ? FakeResponse::error(404, QStringLiteral("Bu faturanın e-belgesi yok."))
                : FakeResponse::json(document);
        } else if (get && action == QLatin1String("pos-receipt") && kind == QLatin1String("SALE")) {
            // The sale's fiscal receipt as its preparation and steps left
            // it, or the fixture's; a sale without one answers 404.
            const QJsonObject receipt = m_fixtures.object(
                kApi + QStringLiteral("/sales/") + id + QStringLiteral("/pos-receipt"));
            *response = receipt.isEmpty()
                ? FakeResponse::error(404, QStringLiteral("Bu satışın fişi yok."))
                : FakeResponse::json(receipt);
        } else if (post && action == QLatin1String("pos-receipt")
            && kind == QLatin1String("SALE")) {
            *response = prepareReceipt(sale, body);
        } else if (post && action == QLatin1String("e-document")) {
            if (kind != QLatin1String("INVOICE")) {
                *response = FakeResponse::error(
                    409, QStringLiteral("Yalnız faturanın e-belgesi hazırlanır."));
                return true;
            }
            const QJsonObject document {
                { QStringLiteral("id"), QStringLiteral("edoc-") + id },
                { QStringLiteral("sale_id"), id },
                { QStringLiteral("kind"), body.value(QStringLiteral("kind")) },
                { QStringLiteral("status"), QStringLiteral("PREPARED") },
                { QStringLiteral("environment"), QStringLiteral("TEST") },
                { QStringLiteral("external_id"),
                    QUuid::createUuidV5(QUuid(), id).toString(QUuid::WithoutBraces) },
                { QStringLiteral("provider_number"), QJsonValue::Null },
                { QStringLiteral("receiver_alias"), body.value(QStringLiteral("receiver_alias")) },
                { QStringLiteral("prepared_at"), kNow },
            };
            m_eDocuments.insert(id, document);
            *response = FakeResponse::json(document, 201);
        } else {
            return false;
        }
        return true;
    }

    match = formPath.match(path);
    if (match.hasMatch()) {
        const QString family = match.captured(1);
        const QString id = match.captured(2);
        const QString action = match.captured(3);
        QJsonObject document = record(family, id);
        if (document.isEmpty())
            return false;
        if (get && action.isEmpty()) {
            *response = FakeResponse::json(document);
        } else if (get && action == QLatin1String("pdf")) {
            *response = pdfOf(document);
        } else if (post && action == QLatin1String("reverse") && family == QLatin1String("forms")) {
            const QString kind = text(document, QStringLiteral("kind"));
            if (kind != QLatin1String("COLLECTION") && kind != QLatin1String("PAYMENT")) {
                *response = FakeResponse::error(
                    409, QStringLiteral("Yalnız makbuzlar ters kayıtla kapatılır."));
            } else if (!document.value(QStringLiteral("reversed_by")).isNull()) {
                *response = FakeResponse::error(
                    409, QStringLiteral("Makbuz zaten ters kayıtla kapatıldı."));
            } else {
                QString reversalId;
                document.insert(QStringLiteral("reversed_by"),
                    nextNumber(QStringLiteral("REVERSAL"), &reversalId));
                m_created.insert(QStringLiteral("forms/") + id, document);
                *response = FakeResponse::json(document);
            }
        } else {
            return false;
        }
        return true;
    }

    static const QRegularExpression receiptAction(
        QStringLiteral("^/api/v1/pos/receipts/([^/]+)/(cancel|claim|report|unknown)$"));
    match = receiptAction.match(path);
    if (post && match.hasMatch()) {
        *response = receiptStep(match.captured(1), match.captured(2), body);
        return true;
    }

    match = eDocumentPath.match(path);
    if (post && match.hasMatch()) {
        *response = eDocumentAction(match.captured(1), match.captured(2));
        return true;
    }
    return false;
}
