/*
 * Turns stored sales, quote deliveries, purchase receipts and money receipts into signed bookings
 * in the order of their days. The documents of a family are gathered with their detail records,
 * and one local function in read() fills a booking from each, finds its account, and drops it when
 * there is no account or no amount. Deliveries are first put into the same record shape. Money
 * receipts take a further step that pairs each with its reversal, so the reversals are indexed
 * before the receipts are booked. Nothing is kept between two calls.
 */
#include "DevBookings.h"

#include "DevDocumentStore.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

const QString kApi = QStringLiteral("/api/v1");
const auto text = &DevFixtures::text;

// The text of a key that may hold a string or a record with an "id".
QString idOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return value.toObject().value(QStringLiteral("id")).toString();
}

// A document's record: its own, with the keys of its list row it lacks.
QJsonObject recordOf(const DevFixtures &fixtures, const QStringList &paths, const QJsonObject &row)
{
    // The first path that holds a record wins. When none does, the record stays empty and the list
    // row supplies the keys below.
    QJsonObject record;
    for (const QString &path : paths) {
        record = fixtures.object(path);
        if (!record.isEmpty())
            break;
    }
    // contains() asks for the key, not for a value: a key the record holds as null is not filled
    // from the row.
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!record.contains(it.key()))
            record.insert(it.key(), it.value());
    }
    return record;
}

// The payment terms a document was saved with: its own, else those of its
// stored picture.
QJsonObject termsOf(const QJsonObject &record)
{
    // An empty object still counts as the document's own terms; the snapshot is read when the key
    // is absent or holds something else.
    const QJsonValue own = record.value(QStringLiteral("payment_terms"));
    if (own.isObject())
        return own.toObject();
    return record.value(QStringLiteral("snapshot"))
        .toObject()
        .value(QStringLiteral("payment_terms"))
        .toObject();
}

// The first ten characters of a stamp are its day: "2024-03-05T10:00:00" gives "2024-03-05". The
// document's date goes before the time it was created, and a record with neither books today.
QString dayOf(const QJsonObject &record)
{
    const QString date = text(record, QStringLiteral("document_date"));
    if (!date.isEmpty())
        return date.left(10);
    const QString created = text(record, QStringLiteral("created_at"));
    return created.isEmpty() ? DevFixtures::today() : created.left(10);
}

// Goes from the pictures saved with the document to the plain name keys; the first name that is
// not empty is taken. An empty result leaves the account to be found by the party's id.
QString partyNameOf(const QJsonObject &record)
{
    for (const char *key : { "customer_snapshot", "supplier_snapshot" }) {
        const QString name
            = record.value(QLatin1String(key)).toObject().value(QStringLiteral("name")).toString();
        if (!name.isEmpty())
            return name;
    }
    const QJsonObject snapshot = record.value(QStringLiteral("snapshot")).toObject();
    const QString pictured
        = snapshot.value(QStringLiteral("customer_snapshot")).toObject().value("name").toString();
    if (!pictured.isEmpty())
        return pictured;
    for (const char *key : { "customer_name", "supplier_name", "party_name" }) {
        if (!text(record, QLatin1String(key)).isEmpty())
            return text(record, QLatin1String(key));
    }
    return {};
}

// The rows of the lists that hold a family's documents, each once.
QList<QJsonObject> documentsOf(
    const DevFixtures &fixtures, const QString &list, const QString &family)
{
    QList<QJsonObject> found;
    // The family's own list is gone through first, so a document that also stands in the general
    // list is taken from the former. A row without an id is left out.
    QSet<QString> seen;
    const auto add = [&](const QJsonObject &row) {
        const QString id = text(row, QStringLiteral("id"));
        if (id.isEmpty() || seen.contains(id))
            return;
        seen.insert(id);
        QStringList paths;
        if (!list.isEmpty())
            paths << list + QLatin1Char('/') + id;
        paths << kApi + QStringLiteral("/documents/") + family + QLatin1Char('/') + id;
        found.append(recordOf(fixtures, paths, row));
    };
    if (!list.isEmpty()) {
        for (const QJsonValue &row : fixtures.rows(list))
            add(row.toObject());
    }
    for (const QJsonValue &row : fixtures.rows(kApi + QStringLiteral("/documents"))) {
        if (text(row.toObject(), QStringLiteral("family")) == family)
            add(row.toObject());
    }
    return found;
}

} // namespace

QList<DevBooking> DevBookings::read(const DevFixtures &fixtures, const AccountOf &accountOf)
{
    QList<DevBooking> bookings;
    // Appends one booking or none, so a caller can tell from the size of the list whether the
    // document booked.
    const auto book = [&](const QJsonObject &record, const QString &family, const QString &kind,
                          const QString &partyKey, DevDecimal::Value sign) {
        DevBooking booking;
        booking.id = text(record, QStringLiteral("id"));
        booking.family = family;
        booking.kind = kind;
        booking.number = text(record, QStringLiteral("document_no"));
        if (booking.number.isEmpty())
            booking.number = text(record, QStringLiteral("receipt_no"));
        booking.partyName = partyNameOf(record);
        booking.accountId = accountOf(text(record, partyKey), booking.partyName);
        booking.date = dayOf(record);
        const QJsonObject terms = termsOf(record);
        booking.mode = text(terms, QStringLiteral("mode"));
        booking.dueDate = text(terms, QStringLiteral("due_date"));
        booking.method = text(terms, QStringLiteral("method"));
        booking.treasuryId = text(terms, QStringLiteral("treasury_account_id"));
        booking.reference = text(terms, QStringLiteral("payment_reference"));
        if (booking.reference.isEmpty())
            booking.reference = text(terms, QStringLiteral("reference"));
        QString total = text(record, QStringLiteral("grand_total"));
        if (total.isEmpty())
            total = text(record, QStringLiteral("amount"));
        // The sign is 1 for what raises the party's debt and -1 for what lowers it: a purchase of
        // 250 books as -250 and a payment of 250 to that supplier as 250, which settles it.
        booking.amount = sign * DevDecimal::parse(total);
        if (booking.accountId.isEmpty() || booking.amount == 0)
            return;
        bookings.append(booking);
    };

    for (const QJsonObject &sale :
        documentsOf(fixtures, kApi + QStringLiteral("/sales"), QStringLiteral("sales"))) {
        const QString kind = text(sale, QStringLiteral("kind"));
        // An invoice made from a sale books nothing of its own; a proforma
        // is no sale.
        if ((kind != QLatin1String("SALE") && kind != QLatin1String("INVOICE"))
            || !idOf(sale.value(QStringLiteral("source_sale_id"))).isEmpty())
            continue;
        book(sale, QStringLiteral("sales"), kind, QStringLiteral("customer_id"), 1);
    }
    // A quote's delivery sells what the quote offered: the customer, and
    // the total of the revision delivered, on the terms of the delivery.
    DevDocumentStore store;
    store.setFixtures(fixtures);
    for (const DevDocumentStore::Delivery &delivered : store.deliveries()) {
        const QJsonObject &delivery = delivered.delivery;
        // The delivery's number takes the key that book() reads, and the money comes from the
        // quote, since the record needs a "grand_total".
        QJsonObject record { { QStringLiteral("id"), delivery.value(QStringLiteral("id")) },
            { QStringLiteral("document_no"), delivery.value(QStringLiteral("delivery_no")) },
            { QStringLiteral("created_at"), delivery.value(QStringLiteral("created_at")) },
            { QStringLiteral("payment_terms"), delivery.value(QStringLiteral("payment_terms")) },
            { QStringLiteral("grand_total"),
                delivered.quote.value(QStringLiteral("grand_total")) } };
        for (const char *key : { "customer_id", "customer_snapshot", "party_name" })
            record.insert(QLatin1String(key), delivered.quote.value(QLatin1String(key)));
        book(record, QStringLiteral("quotes"), QStringLiteral("DELIVERY"),
            QStringLiteral("customer_id"), 1);
    }
    for (const QJsonObject &receipt : documentsOf(
             fixtures, kApi + QStringLiteral("/purchase-receipts"), QStringLiteral("purchases")))
        book(receipt, QStringLiteral("purchases"), QStringLiteral("PURCHASE_RECEIPT"),
            QStringLiteral("supplier_id"), -1);

    const auto forms = documentsOf(fixtures, QString(), QStringLiteral("forms"));
    QHash<QString, QJsonObject> reversals; // the receipt's id or number → its reversal
    for (const QJsonObject &form : forms) {
        if (text(form, QStringLiteral("kind")) != QLatin1String("REVERSAL"))
            continue;
        const QJsonObject snapshot = form.value(QStringLiteral("snapshot")).toObject();
        // A reversal may name its receipt under any of these keys, by id or by number. When two
        // reversals name the same receipt, the later one replaces the earlier in the index.
        for (const QJsonValue &of : { form.value(QStringLiteral("reversal_of")),
                 form.value(QStringLiteral("reversal_of_id")),
                 snapshot.value(QStringLiteral("reversal_of")) }) {
            if (!idOf(of).isEmpty())
                reversals.insert(idOf(of), form);
        }
    }
    for (const QJsonObject &form : forms) {
        const QString kind = text(form, QStringLiteral("kind"));
        const bool collection = kind == QLatin1String("COLLECTION");
        if (!collection && kind != QLatin1String("PAYMENT"))
            continue;
        // A receipt is money that moved: settled at once.
        QJsonObject paid = form;
        QJsonObject terms = termsOf(form);
        terms.insert(QStringLiteral("mode"), QStringLiteral("CASH"));
        if (!text(form, QStringLiteral("payment_method")).isEmpty())
            terms.insert(QStringLiteral("method"), form.value(QStringLiteral("payment_method")));
        // The reference the receipt was saved with (its bank slip, its
        // receipt number): on the record or in its snapshot.
        QString reference = text(form, QStringLiteral("reference"));
        if (reference.isEmpty())
            reference = text(
                form.value(QStringLiteral("snapshot")).toObject(), QStringLiteral("reference"));
        if (!reference.isEmpty())
            terms.insert(QStringLiteral("payment_reference"), reference);
        paid.insert(QStringLiteral("payment_terms"), terms);
        // book() may have dropped the receipt. Without this check bookings.last() below would be
        // another document's booking, or there would be none to take.
        const qsizetype before = bookings.size();
        // Money collected lowers what a customer owes, hence -1; money paid lowers what the
        // company owes a supplier, hence 1.
        book(paid, QStringLiteral("forms"), kind,
            collection ? QStringLiteral("customer_id") : QStringLiteral("supplier_id"),
            collection ? -1 : 1);
        if (bookings.size() == before)
            continue;
        DevBooking &booking = bookings.last();
        const QString reversedBy = idOf(form.value(QStringLiteral("reversed_by")));
        QJsonObject reversal = reversals.value(booking.id);
        if (reversal.isEmpty())
            reversal = reversals.value(booking.number);
        // No reversal names this receipt, but the receipt names its reversal: that form is looked
        // for by id or number, and the last match is taken.
        if (reversal.isEmpty() && !reversedBy.isEmpty()) {
            for (const QJsonObject &other : forms) {
                if (text(other, QStringLiteral("id")) == reversedBy
                    || text(other, QStringLiteral("document_no")) == reversedBy)
                    reversal = other;
            }
        }
        if (!reversal.isEmpty()) {
            booking.reversalId = text(reversal, QStringLiteral("id"));
            booking.reversalNumber = text(reversal, QStringLiteral("document_no"));
            booking.reversalDate = dayOf(reversal);
        } else if (!reversedBy.isEmpty()) {
            // The named reversal is not among the forms: its name serves as both id and number,
            // and the receipt's own day as the day of the reversal.
            booking.reversalId = reversedBy;
            booking.reversalNumber = reversedBy;
            booking.reversalDate = booking.date;
        }
    }
    // Days written as "yyyy-MM-dd" sort as text in the order of time. The sort is stable, so
    // documents of one day stay as they were read: sales, deliveries, purchases, then receipts.
    std::stable_sort(bookings.begin(), bookings.end(),
        [](const DevBooking &a, const DevBooking &b) { return a.date < b.date; });
    return bookings;
}
