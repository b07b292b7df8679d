#include "DevServerDocuments.h"

#include "DevDecimal.h"
#include "DevDocumentPrint.h"
#include "DevListQuery.h"
#include "DevServerStock.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

QString sales()
{
    return QStringLiteral("sales");
}

// The refusal of a second invoice of `sale`, which has `invoice`: its number
// in the sentence and, with its id, in the answer ("error.invoice"), so that
// it can be opened.
FakeResponse secondInvoice(const QJsonObject &sale, const QJsonObject &invoice)
{
    const QString number = DevFixtures::text(invoice, QStringLiteral("document_no"));
    const QJsonObject error {
        { QStringLiteral("message"),
            QStringLiteral("%1 satışının faturası zaten kesildi: %2. Bir satış bir kez "
                           "faturalanır; faturayı açıp kontrol edin.")
                .arg(DevFixtures::text(sale, QStringLiteral("document_no")), number) },
        { QStringLiteral("invoice"),
            QJsonObject { { QStringLiteral("id"), invoice.value(QStringLiteral("id")) },
                { QStringLiteral("document_no"), number } } },
    };
    return FakeResponse::json(QJsonObject { { QStringLiteral("error"), error } }, 409);
}

// The id prefix and the number prefix of each kind saved here; the year of
// a number is the business day's.
struct Numbering
{
    QString idPrefix;
    QString numberPrefix;
};

const QHash<QString, Numbering> &numberings()
{
    const QString year = DevFixtures::today().left(4);
    static const QHash<QString, Numbering> table {
        { QStringLiteral("SALE"), { QStringLiteral("sat-"), QStringLiteral("SAT/%1/").arg(year) } },
        { QStringLiteral("PROFORMA"),
            { QStringLiteral("prf-"), QStringLiteral("PRF/%1/").arg(year) } },
        { QStringLiteral("INVOICE"),
            { QStringLiteral("ftr-"), QStringLiteral("FTR/%1/").arg(year) } },
        { QStringLiteral("DISPATCH"),
            { QStringLiteral("irs-"), QStringLiteral("IRS/%1/").arg(year) } },
        { QStringLiteral("SALES_ORDER"),
            { QStringLiteral("sip-"), QStringLiteral("SIP/%1/").arg(year) } },
        { QStringLiteral("PURCHASE_ORDER"),
            { QStringLiteral("asp-"), QStringLiteral("ASP/%1/").arg(year) } },
        { QStringLiteral("COLLECTION"),
            { QStringLiteral("mkb-"), QStringLiteral("TAH/%1/").arg(year) } },
        { QStringLiteral("PAYMENT"),
            { QStringLiteral("odm-"), QStringLiteral("ODM/%1/").arg(year) } },
        { QStringLiteral("REVERSAL"),
            { QStringLiteral("trk-"), QStringLiteral("TRK/%1/").arg(year) } },
        { QStringLiteral("PURCHASE_RECEIPT"),
            { QStringLiteral("pr-"), QStringLiteral("ALS-%1-").arg(year) } },
    };
    return table;
}

// The kinds of form the document centre saves.
bool formKind(const QString &kind)
{
    return numberings().contains(kind) && kind != QLatin1String("SALE")
        && kind != QLatin1String("PROFORMA") && kind != QLatin1String("INVOICE")
        && kind != QLatin1String("REVERSAL") && kind != QLatin1String("PURCHASE_RECEIPT");
}

FakeResponse wrongKind()
{
    return DevFixtures::refused(QStringLiteral("Belge türü geçersiz."), QStringLiteral("kind"));
}

// The currency a calculation is in: its snapshot's, else TRY.
QString currencyOf(const QJsonObject &calculation)
{
    const QString currency = text(
        calculation.value(QStringLiteral("fx_snapshot")).toObject(), QStringLiteral("currency"));
    return currency.isEmpty() ? QStringLiteral("TRY") : currency;
}

} // namespace

void DevServerDocuments::load(const DevFixtures &fixtures, DevServerStock *stock)
{
    m_stock = stock;
    m_fixtures = fixtures;
    m_store.setFixtures(m_fixtures);
    m_pricing.setFixtures(m_fixtures);
    m_checks.setFixtures(m_fixtures);
    m_fiscal.load(m_fixtures);
    m_store.index();
}

QStringList DevServerDocuments::fixedRoutes()
{
    return {
        QStringLiteral("POST /api/v1/sales/calculate"),
        QStringLiteral("POST /api/v1/sales"),
        QStringLiteral("POST /api/v1/sales/invoice"),
        QStringLiteral("GET /api/v1/sales"),
        QStringLiteral("GET /api/v1/documents"),
        QStringLiteral("GET /api/v1/documents/dispatch-sources"),
        QStringLiteral("POST /api/v1/documents/forms/calculate"),
        QStringLiteral("POST /api/v1/documents/forms"),
        QStringLiteral("POST /api/v1/purchase-receipts/calculate"),
        QStringLiteral("POST /api/v1/purchase-receipts"),
        QStringLiteral("GET /api/v1/purchase-receipts"),
        QStringLiteral("GET /api/v1/company/profile"),
    };
}

QString DevServerDocuments::company() const
{
    return DevDocumentPrint::issuerOf(DevDocumentPrint::companyProfile(m_fixtures)).name;
}

QString DevServerDocuments::claimNumber(const QString &kind, QString *id) const
{
    const Numbering numbering = numberings().value(kind);
    *id = m_fixtures.claim(numbering.idPrefix);
    return m_fixtures.claim(numbering.numberPrefix);
}

// What a dispatch note ships: the sale it names, or the quote delivery, as
// a source with its number, its customer and its material lines.
QJsonObject DevServerDocuments::dispatchSource(const QJsonObject &body, const QString &kind) const
{
    if (kind != QLatin1String("DISPATCH"))
        return {};
    const QString sale = text(body, QStringLiteral("source_sale_id"));
    if (!sale.isEmpty())
        return m_store.record(sales(), sale);
    const QString delivery = text(body, QStringLiteral("source_delivery_id"));
    for (const QString &id : m_store.ids(QStringLiteral("quotes"))) {
        const QJsonObject quote = m_store.record(QStringLiteral("quotes"), id);
        const QJsonObject delivered = quote.value(QStringLiteral("delivery")).toObject();
        if (delivery.isEmpty() || text(delivered, QStringLiteral("id")) != delivery)
            continue;
        return QJsonObject { { QStringLiteral("document_no"),
                                 delivered.value(QStringLiteral("delivery_no")) },
            { QStringLiteral("customer_id"), quote.value(QStringLiteral("customer_id")) },
            { QStringLiteral("snapshot"),
                QJsonObject { { QStringLiteral("customer_snapshot"),
                                  quote.value(QStringLiteral("customer_snapshot")) },
                    { QStringLiteral("lines"), quote.value(QStringLiteral("lines")) } } } };
    }
    return {};
}

// What a dispatch note ships, by the key it names it under: a delivery as
// itself, a sale as itself, and an invoice made from a sale as that sale.
QString DevServerDocuments::shipment(const QString &key, const QString &id) const
{
    if (id.isEmpty())
        return {};
    if (key == QLatin1String("source_delivery_id"))
        return QStringLiteral("delivery/") + id;
    const QString sale = text(m_store.record(sales(), id), QStringLiteral("source_sale_id"));
    return QStringLiteral("sale/") + (sale.isEmpty() ? id : sale);
}

// The number of the dispatch note that shipped `wanted` (a shipment);
// empty when none did.
QString DevServerDocuments::shippedBy(const QString &wanted) const
{
    if (wanted.isEmpty())
        return {};
    for (const QString &id : m_store.ids(QStringLiteral("forms"))) {
        const QJsonObject note = m_store.record(QStringLiteral("forms"), id);
        if (text(note, QStringLiteral("kind")) != QLatin1String("DISPATCH"))
            continue;
        for (const char *key : { "source_sale_id", "source_delivery_id" }) {
            if (shipment(QLatin1String(key), text(note, QLatin1String(key))) == wanted)
                return text(note, QStringLiteral("document_no"));
        }
    }
    return {};
}

QJsonObject DevServerDocuments::invoiceOf(const QString &saleId) const
{
    // Found through the index of the sales' list by the sale each names.
    for (const QJsonObject &row : m_fixtures.rowsWhere(
             DevDocumentStore::listPath(sales()), QStringLiteral("source_sale_id"), saleId)) {
        const QJsonObject record = m_store.record(sales(), text(row, QStringLiteral("id")));
        if (text(record, QStringLiteral("kind")) == QLatin1String("INVOICE")
            && text(record, QStringLiteral("source_sale_id")) == saleId)
            return record;
    }
    return {};
}

QJsonObject DevServerDocuments::saleRead(const QJsonObject &sale) const
{
    if (text(sale, QStringLiteral("kind")) != QLatin1String("SALE"))
        return sale;
    const QJsonObject invoice = invoiceOf(text(sale, QStringLiteral("id")));
    QJsonObject read = sale;
    read.insert(QStringLiteral("invoice_id"),
        invoice.isEmpty() ? QJsonValue() : invoice.value(QStringLiteral("id")));
    read.insert(QStringLiteral("invoice_no"),
        invoice.isEmpty() ? QJsonValue() : invoice.value(QStringLiteral("document_no")));
    return read;
}

// The sales and quote deliveries a dispatch note can ship, newest first:
// every sale and every invoice made without a sale (an invoice of a sale
// ships as its sale), and every recorded delivery of a quote, that no note
// shipped yet.
QJsonArray DevServerDocuments::dispatchSources() const
{
    QList<QJsonObject> found;
    for (const QString &id : m_store.ids(sales())) {
        const QJsonObject sale = m_store.record(sales(), id);
        const QString kind = text(sale, QStringLiteral("kind"));
        if (kind != QLatin1String("SALE")
            && (kind != QLatin1String("INVOICE")
                || !text(sale, QStringLiteral("source_sale_id")).isEmpty()))
            continue;
        if (!shippedBy(shipment(QStringLiteral("source_sale_id"), id)).isEmpty())
            continue;
        const QString code = text(sale, QStringLiteral("document_no"));
        found.append(QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("source_kind"), QStringLiteral("sale") },
            { QStringLiteral("code"), code },
            { QStringLiteral("name"),
                code + QStringLiteral(" · ") + text(sale, QStringLiteral("party_name")) },
            { QStringLiteral("created_at"), text(sale, QStringLiteral("created_at")) } });
    }
    for (const QString &id : m_store.ids(QStringLiteral("quotes"))) {
        const QJsonObject quote = m_store.record(QStringLiteral("quotes"), id);
        const QJsonObject delivery = quote.value(QStringLiteral("delivery")).toObject();
        if (text(delivery, QStringLiteral("id")).isEmpty()
            || !shippedBy(shipment(QStringLiteral("source_delivery_id"),
                              text(delivery, QStringLiteral("id"))))
                    .isEmpty())
            continue;
        const QString code = text(delivery, QStringLiteral("delivery_no"));
        found.append(QJsonObject { { QStringLiteral("id"), delivery.value(QStringLiteral("id")) },
            { QStringLiteral("source_kind"), QStringLiteral("delivery") },
            { QStringLiteral("code"), code },
            { QStringLiteral("name"),
                code + QStringLiteral(" · ") + text(quote, QStringLiteral("party_name")) },
            { QStringLiteral("created_at"), text(delivery, QStringLiteral("created_at")) } });
    }
    // The time orders the sources; it is no part of the answer.
    QJsonArray rows;
    for (QJsonObject row : DevFixtures::newestFirst(found)) {
        row.remove(QStringLiteral("created_at"));
        rows.append(row);
    }
    return rows;
}

// A document saved in `family` ("sales" or "forms"): the server's own
// calculation of the body, numbered, with the company's name, the keys of
// `copied` taken from the body and those of `extra` in its snapshot, and
// the keys every record of the store carries at its top.
QJsonObject DevServerDocuments::saveDocument(const QString &family, const QJsonObject &body,
    const QString &kind, const QJsonObject &calculation, std::initializer_list<const char *> copied,
    const QJsonObject &extra)
{
    QString id;
    const QString number = claimNumber(kind, &id);
    QJsonObject snapshot = calculation;
    snapshot.remove(QStringLiteral("expected_hash"));
    snapshot.insert(
        QStringLiteral("company"), QJsonObject { { QStringLiteral("legal_name"), company() } });
    for (const char *key : copied) {
        if (body.contains(QLatin1String(key)))
            snapshot.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    for (auto it = extra.begin(); it != extra.end(); ++it)
        snapshot.insert(it.key(), it.value());
    const bool supplier = !text(body, QStringLiteral("supplier_id")).isEmpty();
    const QString party = supplier ? QStringLiteral("supplier_id") : QStringLiteral("customer_id");
    QJsonValue partyId = body.value(party);
    if (text(body, party).isEmpty())
        partyId = extra.value(QStringLiteral("customer_id")).isString()
            ? extra.value(QStringLiteral("customer_id"))
            : QJsonValue();
    snapshot.remove(QStringLiteral("customer_id"));
    const QString warehouse = text(body, QStringLiteral("warehouse_id"));
    QJsonObject saved {
        { QStringLiteral("family"), family },
        { QStringLiteral("id"), id },
        { QStringLiteral("kind"), kind },
        { QStringLiteral("document_no"), number },
        { QStringLiteral("status"), QStringLiteral("RECORDED") },
        { QStringLiteral("created_at"), DevFixtures::now() },
        { QStringLiteral("document_date"), snapshot.value(QStringLiteral("document_date")) },
        { party, partyId },
        { QStringLiteral("party_name"),
            snapshot.value(QStringLiteral("customer_snapshot"))
                .toObject()
                .value(QStringLiteral("name")) },
        { QStringLiteral("warehouse_id"), warehouse.isEmpty() ? QJsonValue() : warehouse },
        { QStringLiteral("currency"), currencyOf(calculation) },
        { QStringLiteral("reversed_by"), QJsonValue::Null },
    };
    for (const char *key : { "fx_snapshot", "payment_terms", "subtotal", "discount_total",
             "tax_total", "grand_total", "lines" })
        saved.insert(QLatin1String(key), snapshot.value(QLatin1String(key)));
    for (const char *source : { "source_sale_id", "source_delivery_id" }) {
        if (!text(body, QLatin1String(source)).isEmpty())
            saved.insert(QLatin1String(source), body.value(QLatin1String(source)));
    }
    saved.insert(QStringLiteral("snapshot"), snapshot);
    m_store.put(family, saved);
    return saved;
}

// The material lines of `document` into (sign 1) or out of (-1) its
// warehouse, recorded as the document's movements: each line gets the
// balances before and after it, and a sale names the products left below
// zero with their balance.
QJsonObject DevServerDocuments::moveStock(QJsonObject document, int sign)
{
    if (!m_stock)
        return document;
    const QString warehouse = text(document, QStringLiteral("warehouse_id"));
    const DevServerStock::Reference reference { text(document, QStringLiteral("kind")),
        text(document, QStringLiteral("document_no")), text(document, QStringLiteral("id")) };
    QJsonArray lines = document.value(QStringLiteral("lines")).toArray();
    QHash<QString, QString> below; // product → sku and balance, when below zero
    QStringList order;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject line = lines.at(i).toObject();
        if (!DevPricing::movesStock(line))
            continue;
        const QString product = text(line, QStringLiteral("product_id"));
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
    document.insert(QStringLiteral("lines"), lines);
    QJsonObject snapshot = document.value(QStringLiteral("snapshot")).toObject();
    if (!snapshot.isEmpty()) {
        snapshot.insert(QStringLiteral("lines"), lines);
        if (snapshot.contains(QStringLiteral("negative_stock"))) {
            QJsonArray negative;
            for (const QString &product : order) {
                const QString entry = below.value(product);
                if (!entry.isEmpty())
                    negative.append(QJsonObject {
                        { QStringLiteral("sku"), entry.section(QLatin1Char('|'), 0, 0) },
                        { QStringLiteral("balance"), entry.section(QLatin1Char('|'), 1) } });
            }
            snapshot.insert(QStringLiteral("negative_stock"), negative);
        }
        document.insert(QStringLiteral("snapshot"), snapshot);
    }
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
        if (DevPricing::movesStock(value.toObject()))
            sold[text(value.toObject(), QStringLiteral("product_id"))]
                += DevDecimal::parse(text(value.toObject(), QStringLiteral("quantity")));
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
    return saveDocument(sales(), body, kind, calculation, { "title" }, snapshot);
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
    QJsonObject saved = saveDocument(sales(), body, kind, calculation, { "title" },
        { { QStringLiteral("negative_stock"), QJsonArray() } });
    // A sale and an invoice of the document centre issue their material
    // lines once; a proforma moves nothing.
    if (sale || kind == QLatin1String("INVOICE")) {
        saved = moveStock(saved, -1);
        m_store.put(sales(), saved);
    }
    return FakeResponse::json(saved, 201);
}

// The invoice draft of a saved sale: the sale's lines and totals, and the
// sale's number as its source. The sale issued the stock; the invoice moves
// nothing again.
QJsonObject DevServerDocuments::invoiceFromSale(const QJsonObject &sale)
{
    QString id;
    const QString number = claimNumber(QStringLiteral("INVOICE"), &id);
    QJsonObject invoice = sale;
    QJsonObject snapshot = sale.value(QStringLiteral("snapshot")).toObject();
    snapshot.insert(QStringLiteral("source_number"), sale.value(QStringLiteral("document_no")));
    snapshot.insert(QStringLiteral("stock_effect"), QStringLiteral("Stok kaynak satışta düşüldü."));
    snapshot.remove(QStringLiteral("negative_stock"));
    invoice.insert(QStringLiteral("id"), id);
    invoice.insert(QStringLiteral("kind"), QStringLiteral("INVOICE"));
    invoice.insert(QStringLiteral("document_no"), number);
    invoice.insert(QStringLiteral("source_sale_id"), sale.value(QStringLiteral("id")));
    invoice.insert(QStringLiteral("status"), QStringLiteral("RECORDED"));
    invoice.insert(QStringLiteral("created_at"), DevFixtures::now());
    invoice.insert(QStringLiteral("document_date"), DevFixtures::today());
    invoice.insert(QStringLiteral("reversed_by"), QJsonValue::Null);
    invoice.insert(QStringLiteral("snapshot"), snapshot);
    m_store.put(sales(), invoice);
    return invoice;
}

// A purchase received into stock: the supplier, the warehouse and the
// lines at the prices of its calculation. The supplier's document number
// is its own: a second receipt of the same supplier with the same number
// is refused.
FakeResponse DevServerDocuments::receivePurchase(
    const QJsonObject &body, const QJsonObject &calculation)
{
    const QString supplier = text(body, QStringLiteral("supplier_id"));
    const QString reference = text(body, QStringLiteral("reference_number")).trimmed();
    if (!reference.isEmpty()) {
        for (const QJsonValue &value :
            m_fixtures.rows(DevDocumentStore::listPath(QStringLiteral("purchases")))) {
            const QJsonObject row = value.toObject();
            if (text(row, QStringLiteral("supplier_id")) == supplier
                && text(row, QStringLiteral("reference_number"))
                        .trimmed()
                        .compare(reference, Qt::CaseInsensitive)
                    == 0)
                return DevFixtures::refused(
                    QStringLiteral("Bu tedarikçinin %1 numaralı belgesi %2 ile kaydedildi.")
                        .arg(reference, text(row, QStringLiteral("receipt_no"))),
                    QStringLiteral("reference_number"));
        }
    }
    QString id;
    const QString number = claimNumber(QStringLiteral("PURCHASE_RECEIPT"), &id);
    const QJsonObject warehouse = m_fixtures.row(
        kApi + QStringLiteral("/lookups/warehouses"), text(body, QStringLiteral("warehouse_id")));
    const QJsonObject party = calculation.value(QStringLiteral("customer_snapshot")).toObject();
    QJsonObject receipt {
        { QStringLiteral("id"), id },
        { QStringLiteral("kind"), QStringLiteral("PURCHASE_RECEIPT") },
        { QStringLiteral("receipt_no"), number },
        { QStringLiteral("document_no"), number },
        { QStringLiteral("status"), QStringLiteral("RECORDED") },
        { QStringLiteral("created_at"), DevFixtures::now() },
        { QStringLiteral("created_by_username"), m_fixtures.actor() },
        { QStringLiteral("document_date"), calculation.value(QStringLiteral("document_date")) },
        { QStringLiteral("supplier_id"), supplier },
        { QStringLiteral("supplier_snapshot"), party },
        { QStringLiteral("party_name"), party.value(QStringLiteral("name")) },
        { QStringLiteral("warehouse_id"), body.value(QStringLiteral("warehouse_id")) },
        { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
        { QStringLiteral("warehouse_name"), warehouse.value(QStringLiteral("name")) },
        { QStringLiteral("reference_number"),
            reference.isEmpty() ? QJsonValue() : QJsonValue(reference) },
        { QStringLiteral("note"), body.value(QStringLiteral("note")) },
        { QStringLiteral("currency"), currencyOf(calculation) },
        { QStringLiteral("stock_effect"), calculation.value(QStringLiteral("stock_effect")) },
    };
    for (const char *key : { "fx_snapshot", "payment_terms", "subtotal", "discount_total",
             "tax_total", "grand_total", "lines" })
        receipt.insert(QLatin1String(key), calculation.value(QLatin1String(key)));
    receipt = moveStock(receipt, 1);
    m_store.put(QStringLiteral("purchases"), receipt);
    return FakeResponse::json(receipt, 201);
}

// The reversal of a collection or payment receipt: a record of its own,
// of the same amount and party, that names the receipt it corrects; the
// receipt then names it and is listed as reversed. The answer is the
// receipt.
FakeResponse DevServerDocuments::reverse(QJsonObject receipt, const QJsonObject &body)
{
    const QString kind = text(receipt, QStringLiteral("kind"));
    if (kind != QLatin1String("COLLECTION") && kind != QLatin1String("PAYMENT"))
        return FakeResponse::error(409, QStringLiteral("Yalnız makbuzlar ters kayıtla kapatılır."));
    if (!receipt.value(QStringLiteral("reversed_by")).isNull())
        return FakeResponse::error(409, QStringLiteral("Makbuz zaten ters kayıtla kapatıldı."));
    QString id;
    const QString number = claimNumber(QStringLiteral("REVERSAL"), &id);
    QJsonObject reversal = receipt;
    QJsonObject snapshot = receipt.value(QStringLiteral("snapshot")).toObject();
    snapshot.insert(QStringLiteral("reversal_of"), receipt.value(QStringLiteral("document_no")));
    snapshot.insert(QStringLiteral("reason"), body.value(QStringLiteral("reason")));
    snapshot.insert(QStringLiteral("stock_effect"),
        QStringLiteral("Stok değişmez; %1 makbuzunun %2 TRY tutarı ters kayıtla kapatılır.")
            .arg(text(receipt, QStringLiteral("document_no")),
                DevPricing::turkishAmount(
                    DevDecimal::parse(text(receipt, QStringLiteral("grand_total"))))));
    reversal.insert(QStringLiteral("id"), id);
    reversal.insert(QStringLiteral("kind"), QStringLiteral("REVERSAL"));
    reversal.insert(QStringLiteral("document_no"), number);
    reversal.insert(QStringLiteral("created_at"), DevFixtures::now());
    reversal.insert(QStringLiteral("document_date"), DevFixtures::today());
    reversal.insert(QStringLiteral("reversal_of_id"), receipt.value(QStringLiteral("id")));
    reversal.insert(QStringLiteral("reversal_of_kind"), kind);
    reversal.insert(QStringLiteral("snapshot"), snapshot);
    m_store.put(QStringLiteral("forms"), reversal);
    receipt.insert(QStringLiteral("reversed_by"), number);
    receipt.insert(QStringLiteral("reversed_by_id"), id);
    receipt.insert(QStringLiteral("status"), QStringLiteral("REVERSED"));
    m_store.put(QStringLiteral("forms"), receipt);
    return FakeResponse::json(receipt);
}

// A list of the store as the query asks for it: the sales, the purchase
// receipts or the document centre's list of every family.
FakeResponse DevServerDocuments::listing(const FakeRequest &request) const
{
    return DevListQuery::of(request.path)->respond(m_fixtures.rows(request.path), request);
}

// A PDF of the document: its kind, number, party, lines and totals.
FakeResponse DevServerDocuments::pdfOf(const QJsonObject &document) const
{
    const QString heading = DevDocumentStore::kindName(text(document, QStringLiteral("kind")))
        + QStringLiteral("  ") + text(document, QStringLiteral("document_no"));
    return FakeResponse::text(
        DevDocumentPrint::pdf(document, heading,
            DevDocumentPrint::issuerOf(DevDocumentPrint::companyProfile(m_fixtures))),
        "application/pdf");
}

// A draft sent to `path`, of `kind`: checked, priced, and answered with its
// calculation or saved.
FakeResponse DevServerDocuments::priced(
    const QString &path, const QJsonObject &sent, const QString &kind)
{
    const bool calculation = path.endsWith(QLatin1String("/calculate"));
    const bool salesPath = path.startsWith(QLatin1String("/api/v1/sales"));
    if (salesPath && path != QLatin1String("/api/v1/sales/invoice") && kind != QLatin1String("SALE")
        && kind != QLatin1String("PROFORMA"))
        return wrongKind();
    if (path.startsWith(QLatin1String("/api/v1/documents/forms")) && !formKind(kind))
        return wrongKind();
    FakeResponse refusal;
    if (!m_checks.accepts(sent, kind, &refusal))
        return refusal;
    const QJsonObject source = dispatchSource(sent, kind);
    QJsonObject body = sent;
    if (kind == QLatin1String("DISPATCH")) {
        const QString key = text(sent, QStringLiteral("source_delivery_id")).isEmpty()
            ? QStringLiteral("source_sale_id")
            : QStringLiteral("source_delivery_id");
        if (source.isEmpty())
            return DevFixtures::refused(
                QStringLiteral("Sevk edilecek satış veya teslim bulunamadı."), key);
        // The goods of a sale or delivery ship once, and whole: a second
        // note of them is refused while no note ships a part.
        const QString shipped = shippedBy(shipment(key, text(sent, key)));
        if (!shipped.isEmpty())
            return DevFixtures::refused(
                QStringLiteral("%1 belgesinin ürünleri %2 irsaliyesiyle sevk edildi. Kısmi sevk "
                               "desteklenmediğinden aynı ürünler için ikinci irsaliye "
                               "düzenlenemez.")
                    .arg(text(source, QStringLiteral("document_no")), shipped),
                key);
        // The note ships to the customer of what it ships.
        body.insert(QStringLiteral("customer_id"), source.value(QStringLiteral("customer_id")));
    }
    bool held = true;
    QJsonObject priced = m_pricing.calculate(body, kind, source, &held);
    if (!held)
        return DevPricing::refusal();
    const bool purchase = kind == QLatin1String("PURCHASE_RECEIPT");
    if (calculation) {
        if (purchase)
            priced.insert(
                QStringLiteral("calculation_hash"), priced.take(QStringLiteral("expected_hash")));
        return FakeResponse::json(priced);
    }
    // A line at a card or cash price is kept only at the prices it was shown.
    if (!m_checks.pricesHold(body, &refusal))
        return refusal;
    // A save repeats the token of the calculation it was reviewed with; one
    // that no longer matches what the draft comes to now is stale.
    const QJsonValue expected = body.value(
        purchase ? QStringLiteral("expected_calculation_hash") : QStringLiteral("expected_hash"));
    if (!expected.isUndefined()
        && expected.toString() != text(priced, QStringLiteral("expected_hash")))
        return DevPricing::stale();
    if (purchase)
        return receivePurchase(body, priced);
    if (salesPath)
        return saveSale(body, kind, priced);
    return FakeResponse::json(saveDocument(QStringLiteral("forms"), body, kind, priced,
                                  { "title", "shipment_at", "plate", "driver", "receiver",
                                      "shipping_address", "reference", "notes" }),
        201);
}

bool DevServerDocuments::answer(const FakeRequest &request, FakeResponse *response)
{
    static const QRegularExpression salePath(
        QStringLiteral("^/api/v1/sales/([^/]+)(?:/(invoice|pdf))?$"));
    static const QRegularExpression centrePath(QStringLiteral(
        "^/api/v1/documents/(forms|sales|quotes|purchases)/([^/]+)(?:/(pdf|reverse))?$"));
    static const QRegularExpression purchasePath(
        QStringLiteral("^/api/v1/purchase-receipts/([^/]+)$"));
    const QJsonObject body = request.json().toObject();
    const bool post = request.method == "POST";
    const bool get = request.method == "GET";
    const QString &path = request.path;
    // The drafts priced here, by path, with the kind each is priced as
    // (none: the kind the body names).
    static const QHash<QString, QString> drafts {
        { QStringLiteral("/api/v1/sales/calculate"), QString() },
        { QStringLiteral("/api/v1/sales"), QString() },
        { QStringLiteral("/api/v1/sales/invoice"), QStringLiteral("INVOICE") },
        { QStringLiteral("/api/v1/documents/forms/calculate"), QString() },
        { QStringLiteral("/api/v1/documents/forms"), QString() },
        { QStringLiteral("/api/v1/purchase-receipts/calculate"),
            QStringLiteral("PURCHASE_RECEIPT") },
        { QStringLiteral("/api/v1/purchase-receipts"), QStringLiteral("PURCHASE_RECEIPT") },
    };
    if (post && drafts.contains(path)) {
        const QString kind = drafts.value(path).isEmpty() ? text(body, QStringLiteral("kind"))
                                                          : drafts.value(path);
        *response = priced(path, body, kind);
        return true;
    }
    // The company's profile is the one its settings keep, so the name on
    // every document is the one the settings show.
    if (get && path == QLatin1String("/api/v1/company/profile")) {
        *response = FakeResponse::json(DevDocumentPrint::companyProfile(m_fixtures));
        return true;
    }
    if (get
        && (path == QLatin1String("/api/v1/sales") || path == QLatin1String("/api/v1/documents")
            || path == QLatin1String("/api/v1/purchase-receipts"))) {
        *response = listing(request);
        return true;
    }
    if (get && path == QLatin1String("/api/v1/documents/dispatch-sources")) {
        *response = DevListQuery::of(path)->respond(dispatchSources(), request);
        return true;
    }
    if (m_fiscal.answer(request, response))
        return true;

    QRegularExpressionMatch match = purchasePath.match(path);
    if (get && match.hasMatch()) {
        const QJsonObject receipt = m_store.record(QStringLiteral("purchases"), match.captured(1));
        if (receipt.isEmpty())
            return false;
        *response = FakeResponse::json(receipt);
        return true;
    }

    match = salePath.match(path);
    if (match.hasMatch()) {
        const QJsonObject sale = m_store.record(sales(), match.captured(1));
        const QString action = match.captured(2);
        if (sale.isEmpty())
            return false;
        const QJsonObject invoiced = invoiceOf(text(sale, QStringLiteral("id")));
        if (get && action.isEmpty()) {
            *response = FakeResponse::json(saleRead(sale));
        } else if (get && action == QLatin1String("pdf")) {
            *response = pdfOf(sale);
        } else if (post && action == QLatin1String("invoice")) {
            // A sale is invoiced once: a second invoice of it is refused,
            // naming the first.
            *response = text(sale, QStringLiteral("kind")) != QLatin1String("SALE")
                ? FakeResponse::error(
                    409, QStringLiteral("Yalnız satıştan fatura taslağı oluşturulur."))
                : !invoiced.isEmpty() ? secondInvoice(sale, invoiced)
                                      : FakeResponse::json(invoiceFromSale(sale), 201);
        } else {
            return false;
        }
        return true;
    }

    match = centrePath.match(path);
    if (match.hasMatch()) {
        const QString family = match.captured(1);
        const QString action = match.captured(3);
        const QJsonObject record = m_store.record(family, match.captured(2));
        if (record.isEmpty())
            return false;
        const QJsonObject document = m_store.centreView(family, record);
        if (get && action.isEmpty())
            *response = FakeResponse::json(document);
        else if (get && action == QLatin1String("pdf"))
            *response = pdfOf(document);
        else if (post && action == QLatin1String("reverse") && family == QLatin1String("forms"))
            *response = reverse(record, body);
        else
            return false;
        return true;
    }
    return false;
}
