/*
 * Keeps commercial documents as JSON records in the fixtures and derives from them the rows of the
 * lists that show them. Reading and writing both go through detailPath(), which turns a family and
 * an id into the path of a record. index() builds the lists from the records already held, and
 * put() adds or updates a single record afterwards; both shape their rows with centreRow() and
 * familyRow(), so a document written later looks the same as one listed at the start. centreView()
 * reshapes a record when it is asked for and stores nothing.
 */
#include "DevDocumentStore.h"

#include "DevDocumentPrint.h"

namespace {

const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

QString sales()
{
    return QStringLiteral("sales");
}
QString forms()
{
    return QStringLiteral("forms");
}
QString purchases()
{
    return QStringLiteral("purchases");
}
QString quotes()
{
    return QStringLiteral("quotes");
}

// The rows newest first; rows of the same moment keep their order.
QJsonArray newestFirst(const QList<QJsonObject> &rows)
{
    QJsonArray list;
    for (const QJsonObject &row : DevFixtures::newestFirst(rows))
        list.append(row);
    return list;
}

} // namespace

// Doubles as the list of accepted names, which record() checks. Its order settles ties in the
// document centre: index() gathers rows family by family, so a sale comes before a quote of the
// same moment.
QStringList DevDocumentStore::families()
{
    return { sales(), forms(), purchases(), quotes() };
}

// An empty id gives the bare prefix of the family, which ids() relies on to find its records and
// to cut their ids out. An unknown family gives an empty path.
QString DevDocumentStore::detailPath(const QString &family, const QString &id)
{
    if (family == sales())
        return kApi + QStringLiteral("/sales/") + id;
    if (family == forms())
        return kApi + QStringLiteral("/documents/forms/") + id;
    if (family == purchases())
        return kApi + QStringLiteral("/purchase-receipts/") + id;
    if (family == quotes())
        return kApi + QStringLiteral("/quotes/") + id;
    return {};
}

// Revision 2 of "q-1" is kept at "/api/v1/quotes/q-1~revision=2". The "~" keeps it apart from the
// quote itself, as record() refuses an id that contains one.
QString DevDocumentStore::revisionPath(const QString &id, int revision)
{
    return detailPath(quotes(), id) + QStringLiteral("~revision=%1").arg(revision);
}

QString DevDocumentStore::listPath(const QString &family)
{
    if (family == sales())
        return kApi + QStringLiteral("/sales");
    if (family == purchases())
        return kApi + QStringLiteral("/purchase-receipts");
    if (family == quotes())
        return kApi + QStringLiteral("/quotes");
    return {};
}

// A kind without a name here is returned as it was given, so a row still shows something.
QString DevDocumentStore::kindName(const QString &kind)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("SALE"), QStringLiteral("Satış kaydı") },
        { QStringLiteral("PROFORMA"), QStringLiteral("Proforma fatura") },
        { QStringLiteral("INVOICE"), QStringLiteral("Fatura") },
        { QStringLiteral("DISPATCH"), QStringLiteral("Sevk irsaliyesi") },
        { QStringLiteral("QUOTE"), QStringLiteral("Teklif") },
        { QStringLiteral("SALES_ORDER"), QStringLiteral("Satış siparişi") },
        { QStringLiteral("PURCHASE_ORDER"), QStringLiteral("Alış siparişi") },
        { QStringLiteral("COLLECTION"), QStringLiteral("Tahsilat makbuzu") },
        { QStringLiteral("PAYMENT"), QStringLiteral("Ödeme makbuzu") },
        { QStringLiteral("PURCHASE_RECEIPT"), QStringLiteral("Alış teslimi") },
        { QStringLiteral("REVERSAL"), QStringLiteral("Makbuz ters kaydı") },
    };
    return names.value(kind, kind);
}

QJsonObject DevDocumentStore::record(const QString &family, const QString &id) const
{
    // The id becomes part of a path, so one that could point elsewhere is refused: "q-1/revisions"
    // would reach a quote's revision list and "q-1~revision=1" an older revision. Each refusal
    // gives the same empty object as a record that isn't there.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('~'))
        || id.startsWith(QLatin1Char('.')) || !families().contains(family))
        return {};
    QJsonObject found = m_fixtures.object(detailPath(family, id));
    // Only the returned copy gets the family. An empty result stays empty, since callers take that
    // as "no such record".
    if (!found.isEmpty() && !found.contains(QStringLiteral("family")))
        found.insert(QStringLiteral("family"), family);
    return found;
}

QStringList DevDocumentStore::ids(const QString &family) const
{
    QStringList found;
    const QString prefix = detailPath(family, QString());
    for (const QString &path : m_fixtures.records(prefix))
        found.append(path.mid(prefix.size()));
    return found;
}

QList<DevDocumentStore::Delivery> DevDocumentStore::deliveries() const
{
    QList<Delivery> found;
    for (const QString &id : ids(quotes())) {
        const QJsonObject quote = record(quotes(), id);
        const QJsonObject delivery = quote.value(QStringLiteral("delivery")).toObject();
        if (delivery.isEmpty())
            continue;
        // The revision delivered: the quote's own, or an older one kept
        // when a newer revision followed it.
        const int revision = delivery.value(QStringLiteral("revision")).toInt();
        QJsonObject delivered = quote;
        // A delivery without a revision, or with the quote's current one, uses the quote as it
        // stands. With the quote at revision 3 and the delivery at 1, the record at "~revision=1"
        // is used; if none is kept there, the newest revision stands in.
        if (revision > 0 && revision != quote.value(QStringLiteral("revision")).toInt()) {
            const QJsonObject older = m_fixtures.object(revisionPath(id, revision));
            if (!older.isEmpty())
                delivered = older;
        }
        found.append({ delivery, delivered });
    }
    return found;
}

// Each record is read once and feeds both the centre's list and that of its family. The lists are
// written only after their rows are gathered, because they are sorted as a whole.
void DevDocumentStore::index()
{
    QList<QJsonObject> centre;
    for (const QString &family : families()) {
        QList<QJsonObject> own;
        for (const QString &id : ids(family)) {
            const QJsonObject found = record(family, id);
            centre.append(centreRow(family, found));
            if (!listPath(family).isEmpty())
                own.append(familyRow(family, found));
            // A quote's revisions: those its fixtures list, else its one.
            const QString revisions = detailPath(family, id) + QStringLiteral("/revisions");
            if (family == quotes() && m_fixtures.rows(revisions).isEmpty())
                m_fixtures.putRows(revisions,
                    QJsonArray { QJsonObject {
                        { QStringLiteral("revision"), found.value(QStringLiteral("revision")) },
                        { QStringLiteral("grand_total"),
                            found.value(QStringLiteral("grand_total")) },
                        { QStringLiteral("created_at"),
                            found.value(QStringLiteral("revision_created_at")) } } });
        }
        if (!listPath(family).isEmpty())
            m_fixtures.putRows(listPath(family), newestFirst(own));
    }
    m_fixtures.putRows(kApi + QStringLiteral("/documents"), newestFirst(centre));
}

// The record must carry its "id", as its path is built from it. The family given here replaces
// whatever the record says of itself. A form has no list of its own and is listed in the centre
// alone.
void DevDocumentStore::put(const QString &family, const QJsonObject &record)
{
    QJsonObject kept = record;
    kept.insert(QStringLiteral("family"), family);
    m_fixtures.putObject(detailPath(family, text(kept, QStringLiteral("id"))), kept);
    if (!listPath(family).isEmpty())
        m_fixtures.putRow(listPath(family), familyRow(family, kept));
    m_fixtures.putRow(kApi + QStringLiteral("/documents"), centreRow(family, kept));
}

// A key missing from the record is missing from the row too: inserting an undefined value into a
// QJsonObject leaves the key out and doesn't write null.
QJsonObject DevDocumentStore::centreRow(const QString &family, const QJsonObject &record)
{
    const QString kind = text(record, QStringLiteral("kind"));
    return QJsonObject {
        { QStringLiteral("family"), family },
        { QStringLiteral("id"), record.value(QStringLiteral("id")) },
        { QStringLiteral("kind"), kind },
        { QStringLiteral("document_no"), record.value(QStringLiteral("document_no")) },
        { QStringLiteral("kind_name"), kindName(kind) },
        { QStringLiteral("party_name"), record.value(QStringLiteral("party_name")) },
        { QStringLiteral("grand_total"), record.value(QStringLiteral("grand_total")) },
        { QStringLiteral("created_at"), record.value(QStringLiteral("created_at")) },
    };
}

// The party is stored as "party_name" in every family, but the lists name it by its role, so it is
// copied under "customer_name" or "supplier_name".
QJsonObject DevDocumentStore::familyRow(const QString &family, const QJsonObject &record)
{
    QJsonObject row;
    const auto copy = [&row, &record](std::initializer_list<const char *> keys) {
        for (const char *key : keys)
            row.insert(QLatin1String(key), record.value(QLatin1String(key)));
    };
    if (family == sales()) {
        copy({ "id", "kind", "document_no", "customer_id", "grand_total", "currency",
            "document_date", "created_at", "source_sale_id" });
        row.insert(QStringLiteral("customer_name"), record.value(QStringLiteral("party_name")));
    } else if (family == purchases()) {
        copy({ "id", "receipt_no", "supplier_id", "reference_number", "grand_total",
            "payment_terms", "warehouse_id", "currency", "document_date", "created_at" });
        row.insert(QStringLiteral("supplier_name"), record.value(QStringLiteral("party_name")));
    } else if (family == quotes()) {
        copy({ "id", "quote_no", "customer_id", "title", "status", "grand_total", "created_at",
            "is_archived", "current_revision", "visibility_revision" });
        row.insert(QStringLiteral("customer_name"), record.value(QStringLiteral("party_name")));
    }
    return row;
}

// Sales and forms already hold their snapshot and pass through unchanged. For a purchase or a
// quote the snapshot is put together from the keys at the record's top, on a copy.
QJsonObject DevDocumentStore::centreView(const QString &family, const QJsonObject &record) const
{
    if (family == sales() || family == forms())
        return record;
    QJsonObject view = record;
    const bool purchase = family == purchases();
    view.insert(QStringLiteral("family"), family);
    // The key is made present even when nothing reversed the document, so a reader finds null and
    // not a gap.
    if (!view.contains(QStringLiteral("reversed_by")))
        view.insert(QStringLiteral("reversed_by"), QJsonValue::Null);
    // A purchase puts its supplier under "customer_snapshot", so the centre reads the other party
    // from one key whatever the family.
    QJsonObject snapshot {
        { QStringLiteral("customer_snapshot"),
            record.value(purchase ? QStringLiteral("supplier_snapshot")
                                  : QStringLiteral("customer_snapshot")) },
        { QStringLiteral("company"),
            QJsonObject { { QStringLiteral("legal_name"),
                DevDocumentPrint::companyProfile(m_fixtures)
                    .value(QStringLiteral("legal_name")) } } },
        { QStringLiteral("stock_effect"),
            purchase ? record.value(QStringLiteral("stock_effect"))
                     : QJsonValue(QStringLiteral("Teklif stok değiştirmez.")) },
    };
    if (purchase)
        snapshot.insert(
            QStringLiteral("source_number"), record.value(QStringLiteral("reference_number")));
    for (const char *key : { "title", "warehouse_name", "payment_terms", "fx_snapshot", "subtotal",
             "discount_total", "tax_total", "lines" }) {
        if (record.contains(QLatin1String(key)))
            snapshot.insert(QLatin1String(key), record.value(QLatin1String(key)));
    }
    view.insert(QStringLiteral("snapshot"), snapshot);
    return view;
}
