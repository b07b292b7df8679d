/*
 * Answers the quote requests of the development server: list, price calculation, creation,
 * revision, status, archiving, delivery, reading and PDF. answer() sorts each request by method
 * and path, and hands drafts through the checks and the pricing before create() or change() stores
 * them. A quote lives as one current record in m_store, with its revision list and the older
 * revisions kept beside it in m_fixtures, and quoteAt() joins the two for reading. deliver() also
 * moves stock through the object given to load(), which has to run before any request is answered.
 */
#include "DevServerQuotes.h"

#include "DevDecimal.h"
#include "DevDocumentPrint.h"
#include "DevListQuery.h"
#include "DevRecordsInUse.h"
#include "DevServerStock.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Used just for the warehouse lookup in deliver(); the routes below spell out their own paths, so
// changing this does not move them.
const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

// The collection name that every read and write of m_store here shares; the list and detail paths
// are derived from it.
QString quotes()
{
    return QStringLiteral("quotes");
}

// The values a status change accepts, compared exactly, case included. New quotes and new
// revisions start at DRAFT, and deliver() asks for ACCEPTED.
const QStringList &statuses()
{
    static const QStringList list { QStringLiteral("DRAFT"), QStringLiteral("SENT"),
        QStringLiteral("ACCEPTED"), QStringLiteral("REJECTED"), QStringLiteral("EXPIRED") };
    return list;
}

// create() and change() write the revision list under this path and revisions() reads it, so all
// three have to go through here.
QString revisionsPath(const QString &id)
{
    return DevDocumentStore::detailPath(quotes(), id) + QStringLiteral("/revisions");
}

// Where an older revision of a quote is kept.
QString olderPath(const QString &id, int revision)
{
    return DevDocumentStore::revisionPath(id, revision);
}

QJsonObject revisionEntry(const QJsonObject &quote)
{
    // The entry's time is revision_created_at, because created_at keeps the time of the first
    // revision. The quote passed in must therefore already have gone through written() and carry
    // its final revision number.
    return QJsonObject { { QStringLiteral("revision"), quote.value(QStringLiteral("revision")) },
        { QStringLiteral("grand_total"), quote.value(QStringLiteral("grand_total")) },
        { QStringLiteral("created_at"), quote.value(QStringLiteral("revision_created_at")) } };
}

} // namespace

void DevServerQuotes::load(const DevFixtures &fixtures, DevServerStock *stock)
{
    m_fixtures = fixtures;
    m_stock = stock;
    // The store, the pricing and the checks are all given m_fixtures, so it has to be assigned
    // before these calls.
    m_store.setFixtures(m_fixtures);
    m_pricing.setFixtures(m_fixtures);
    m_checks.setFixtures(m_fixtures);
}

// Lists the routes without a quote id; those with an id are recognised by the pattern in answer().
QStringList DevServerQuotes::fixedRoutes()
{
    return { QStringLiteral("POST /api/v1/quotes/calculate"), QStringLiteral("POST /api/v1/quotes"),
        QStringLiteral("GET /api/v1/quotes") };
}

// An empty object stands for an unknown id, which answer() relies on to leave the request alone.
QJsonObject DevServerQuotes::quote(const QString &id) const
{
    return m_store.record(quotes(), id);
}

// Revisions saved during the run come newest first, since change() puts each new entry at the
// front.
QJsonArray DevServerQuotes::revisions(const QString &id) const
{
    return m_fixtures.rows(revisionsPath(id));
}

// Revision `revision` of the quote: its own lines, header and totals, with
// what belongs to the quote as a whole (status, archive, newest revision,
// delivery) as it stands now; empty when the quote has no such revision.
QJsonObject DevServerQuotes::quoteAt(const QString &id, int revision) const
{
    const QJsonObject current = quote(id);
    if (current.isEmpty() || revision == current.value(QStringLiteral("revision")).toInt())
        return current;
    // An older revision is served only when the revision list names it, so both the list entry and
    // the kept copy must exist.
    bool listed = false;
    for (const QJsonValue &entry : revisions(id))
        listed = listed || entry.toObject().value(QStringLiteral("revision")).toInt() == revision;
    QJsonObject older = listed ? m_fixtures.object(olderPath(id, revision)) : QJsonObject();
    if (older.isEmpty())
        return {};
    // A copy kept while revision 1 was the newest says current_revision 1. With the quote now at
    // revision 3, reading revision 1 gives revision 1 and current_revision 3.
    for (const char *key :
        { "id", "quote_no", "current_revision", "status", "is_archived", "visibility_revision" })
        older.insert(QLatin1String(key), current.value(QLatin1String(key)));
    // Inserting a missing value into a QJsonObject removes the key, so the delivery is copied only
    // when the quote has one.
    if (current.contains(QStringLiteral("delivery")))
        older.insert(QStringLiteral("delivery"), current.value(QStringLiteral("delivery")));
    older.insert(QStringLiteral("revision"), revision);
    return older;
}

// `quote` with the header and the lines of a save's body, as `calculation`
// priced them.
QJsonObject DevServerQuotes::written(
    const QJsonObject &body, const QJsonObject &calculation, QJsonObject quote) const
{
    // A header field that was not sent keeps the value already in `quote`, while one sent as null
    // is stored as null. This lets a revision send only the header fields it changes.
    for (const char *key :
        { "customer_id", "title", "issuer_name", "issuer_details", "valid_until", "notes" }) {
        if (body.contains(QLatin1String(key)))
            quote.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    // The customer's details come from the calculation and not from the body, so party_name agrees
    // with the snapshot saved next to it.
    const QJsonObject customer = calculation.value(QStringLiteral("customer_snapshot")).toObject();
    quote.insert(QStringLiteral("customer_snapshot"), customer);
    quote.insert(QStringLiteral("party_name"), customer.value(QStringLiteral("name")));
    // Lines and totals are replaced together from one calculation, never from the body, so the
    // stored totals belong to the stored lines.
    for (const char *key :
        { "subtotal", "discount_total", "tax_total", "grand_total", "lines", "fx_snapshot" })
        quote.insert(QLatin1String(key), calculation.value(QLatin1String(key)));
    const QString currency = text(
        calculation.value(QStringLiteral("fx_snapshot")).toObject(), QStringLiteral("currency"));
    // A calculation whose fx_snapshot is missing or names no currency gives a quote in TRY.
    quote.insert(QStringLiteral("currency"), currency.isEmpty() ? QStringLiteral("TRY") : currency);
    // Each save renews this time, while created_at is left as it was.
    quote.insert(QStringLiteral("revision_created_at"), DevFixtures::now());
    quote.insert(QStringLiteral("document_date"), DevFixtures::today());
    return quote;
}

FakeResponse DevServerQuotes::create(const QJsonObject &body, const QJsonObject &calculation)
{
    const QString id = m_fixtures.claim(QStringLiteral("tkl-"));
    // The number's prefix holds the first four characters of today's date: a date starting with
    // 2031 gives TKL-2031-.
    const QString number
        = m_fixtures.claim(QStringLiteral("TKL-%1-").arg(DevFixtures::today().left(4)));
    // The fields seeded here are ones written() does not touch, so the body cannot set the id, the
    // numbers, the status or the revision of a new quote.
    const QJsonObject created = written(body, calculation,
        QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("kind"), QStringLiteral("QUOTE") },
            { QStringLiteral("quote_no"), number }, { QStringLiteral("document_no"), number },
            { QStringLiteral("revision"), 1 }, { QStringLiteral("current_revision"), 1 },
            { QStringLiteral("status"), QStringLiteral("DRAFT") },
            { QStringLiteral("is_archived"), false }, { QStringLiteral("visibility_revision"), 1 },
            { QStringLiteral("created_at"), DevFixtures::now() },
            { QStringLiteral("warehouse_id"), QJsonValue::Null },
            { QStringLiteral("payment_terms"), QJsonValue::Null } });
    m_store.put(quotes(), created);
    // The list starts with revision 1, so that quoteAt() still finds it once a later revision has
    // replaced it as the current one.
    m_fixtures.putRows(revisionsPath(id), QJsonArray { revisionEntry(created) });
    return FakeResponse::json(created, 201);
}

// An empty `action` means a new revision, the one case that uses `calculation`. The record is
// stored at the end, so every refusal leaves the quote as it was.
FakeResponse DevServerQuotes::change(const QString &id, const QString &action,
    const QJsonObject &body, const QJsonObject &calculation)
{
    QJsonObject current = quote(id);
    // Every change is made on the versions it was shown: a new revision, a
    // status and an archive alike. A visibility change is also refused when
    // another account archived or restored the quote meanwhile.
    const bool revisionMoved
        = action.isEmpty() || body.contains(QStringLiteral("expected_revision"));
    // A new revision must send expected_revision: when missing it reads as -1, matches nothing and
    // gives 409. Status and archive changes are compared only on the numbers they send. For
    // example, expected_revision 2 on a quote now at 3 is refused.
    if ((revisionMoved
            && body.value(QStringLiteral("expected_revision")).toInt(-1)
                != current.value(QStringLiteral("current_revision")).toInt())
        || (body.contains(QStringLiteral("expected_visibility_revision"))
            && body.value(QStringLiteral("expected_visibility_revision")).toInt(-1)
                != current.value(QStringLiteral("visibility_revision")).toInt()))
        return FakeResponse::error(
            409, QStringLiteral("Teklif başka bir kullanıcı tarafından değiştirildi."));
    if (action.isEmpty()) {
        // A new revision of the quote; the one it follows stays readable.
        const int revision = current.value(QStringLiteral("current_revision")).toInt() + 1;
        // The outgoing revision is kept under its own number before written() overwrites
        // `current`; done later, the copy would hold the new lines.
        m_fixtures.putObject(
            olderPath(id, current.value(QStringLiteral("revision")).toInt()), current);
        // Starting from the current record carries over the id, the quote number, the archive
        // state and any delivery.
        current = written(body, calculation, current);
        current.insert(QStringLiteral("revision"), revision);
        current.insert(QStringLiteral("current_revision"), revision);
        // A revised quote has to be accepted again before deliver() takes it. quoteAt() shows this
        // status for older revisions too.
        current.insert(QStringLiteral("status"), QStringLiteral("DRAFT"));
        QJsonArray listed = revisions(id);
        // The entry is built after the new number is set, as it copies the revision from
        // `current`.
        listed.prepend(revisionEntry(current));
        m_fixtures.putRows(revisionsPath(id), listed);
    } else if (action == QLatin1String("status")) {
        const QString status = text(body, QStringLiteral("status"));
        if (!statuses().contains(status))
            return DevFixtures::refused(
                QStringLiteral("Teklif durumu geçersiz."), QStringLiteral("status"));
        current.insert(QStringLiteral("status"), status);
    } else if (action == QLatin1String("visibility")) {
        // A missing or non-boolean is_archived counts as false, which takes the quote out of the
        // archive.
        current.insert(
            QStringLiteral("is_archived"), body.value(QStringLiteral("is_archived")).toBool());
        // The counter goes up on every visibility change, even when the flag keeps its value, so a
        // client still sending the former number gets 409.
        current.insert(QStringLiteral("visibility_revision"),
            current.value(QStringLiteral("visibility_revision")).toInt() + 1);
    } else {
        return FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı."));
    }
    m_store.put(quotes(), current);
    return FakeResponse::json(current);
}

// The delivery of an accepted quote: its material lines leave the
// warehouse once, and the quote keeps the delivery, whose payment terms
// book the sale (DevBookings) as a sale's do.
FakeResponse DevServerQuotes::deliver(QJsonObject quote, const QJsonObject &body)
{
    // All refusals come before the first claim and the first stock movement, so a refused delivery
    // leaves the balances and the quote unchanged.
    if (text(quote, QStringLiteral("status")) != QLatin1String("ACCEPTED"))
        return FakeResponse::error(
            409, QStringLiteral("Yalnız kabul edilen teklif teslim edilir."));
    // An absent, null or empty delivery counts as not delivered yet.
    if (!quote.value(QStringLiteral("delivery")).toObject().isEmpty())
        return FakeResponse::error(409, QStringLiteral("Teklif zaten teslim edildi."));
    const QString warehouseId = text(body, QStringLiteral("warehouse_id"));
    const QJsonObject warehouse
        = m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"), warehouseId);
    FakeResponse refusal;
    // Asked before the test for a missing warehouse, so when both apply the answer is the one
    // outOfUse() put in `refusal`.
    if (DevRecordsInUse::outOfUse(m_fixtures, DevRecordsInUse::Kind::Warehouse,
            body.value(QStringLiteral("warehouse_id")), QStringLiteral("warehouse_id"), &refusal))
        return refusal;
    if (warehouse.isEmpty())
        return DevFixtures::refused(
            QStringLiteral("Depo bulunamadı."), QStringLiteral("warehouse_id"));
    // The delivery books the sale on its terms: paid now, or owed to a day.
    if (!m_checks.termsHold(body.value(QStringLiteral("payment_terms")), true, &refusal))
        return refusal;
    const QString id = m_fixtures.claim(QStringLiteral("tsl-"));
    const QString number
        = m_fixtures.claim(QStringLiteral("TSL-%1-").arg(DevFixtures::today().left(4)));
    // Every stock movement of this delivery carries the same reference, which ties it to the
    // delivery's number and id.
    const DevServerStock::Reference reference { QStringLiteral("QUOTE_DELIVERY"), number, id };
    QJsonArray lines;
    for (const QJsonValue &value : quote.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        // Lines that move no stock are left out of the delivery's lines. Without a stock object no
        // line is moved, and the delivery is saved with an empty list.
        if (!DevPricing::movesStock(line) || !m_stock)
            continue;
        // The sign is turned because goods leave the warehouse: a quantity of 5 is moved as minus
        // 5. The balances returned go into the delivery line.
        const QJsonObject moved = m_stock->move(text(line, QStringLiteral("product_id")),
            warehouseId, -DevDecimal::parse(text(line, QStringLiteral("quantity"))), reference,
            body.value(QStringLiteral("note")));
        // The sku and unit are the snapshots in the quote's line, so the delivery shows them as
        // they were quoted.
        lines.append(QJsonObject {
            { QStringLiteral("product_id"), line.value(QStringLiteral("product_id")) },
            { QStringLiteral("sku"), line.value(QStringLiteral("sku_snapshot")) },
            { QStringLiteral("quantity"), line.value(QStringLiteral("quantity")) },
            { QStringLiteral("unit"), line.value(QStringLiteral("unit_snapshot")) },
            { QStringLiteral("balance_before"), moved.value(QStringLiteral("balance_before")) },
            { QStringLiteral("balance_after"), moved.value(QStringLiteral("balance_after")) } });
    }
    // The delivery records which revision was delivered. Its grand_total is that of the whole
    // quote, including lines that moved no stock.
    const QJsonObject delivery {
        { QStringLiteral("id"), id },
        { QStringLiteral("lines"), lines },
        { QStringLiteral("delivery_no"), number },
        { QStringLiteral("revision"), quote.value(QStringLiteral("revision")) },
        { QStringLiteral("quote_id"), quote.value(QStringLiteral("id")) },
        { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
        { QStringLiteral("warehouse_id"), warehouseId },
        { QStringLiteral("warehouse_name"), warehouse.value(QStringLiteral("name")) },
        { QStringLiteral("reference_number"), body.value(QStringLiteral("reference_number")) },
        { QStringLiteral("note"), body.value(QStringLiteral("note")) },
        { QStringLiteral("payment_terms"), body.value(QStringLiteral("payment_terms")) },
        { QStringLiteral("grand_total"), quote.value(QStringLiteral("grand_total")) },
        { QStringLiteral("created_at"), DevFixtures::now() },
    };
    // Storing the delivery inside the quote is what makes a second attempt end in 409.
    quote.insert(QStringLiteral("delivery"), delivery);
    m_store.put(quotes(), quote);
    return FakeResponse::json(delivery, 201);
}

// A quote, its revision list or its PDF; the quote and its PDF answer the
// revision asked for, or 404.
FakeResponse DevServerQuotes::read(
    const FakeRequest &request, const QString &id, const QString &action) const
{
    QJsonObject current = quote(id);
    const QString asked = request.queryValue(QStringLiteral("revision"));
    // The test is isNull(), so a value that is empty but not null goes on to the number check and
    // gives 404. The revision list ignores the parameter.
    if (!asked.isNull() && (action.isEmpty() || action == QLatin1String("pdf"))) {
        bool number = false;
        const int revision = asked.toInt(&number);
        // Text that is no number, zero and negative numbers all end as an empty object, and so as
        // 404.
        current = number && revision > 0 ? quoteAt(id, revision) : QJsonObject();
        if (current.isEmpty())
            return FakeResponse::error(404, QStringLiteral("Teklif sürümü bulunamadı."));
    }
    if (action.isEmpty())
        return FakeResponse::json(current);
    if (action == QLatin1String("revisions"))
        return FakeResponse::json(revisions(id));
    // What is left is the PDF, since answer() lets no other action through. The heading takes its
    // number from the chosen record, so an older revision prints its own.
    const QString heading = QStringLiteral("Teklif  ") + text(current, QStringLiteral("quote_no"))
        + QStringLiteral("  (revizyon %1)").arg(current.value(QStringLiteral("revision")).toInt());
    return FakeResponse::text(
        DevDocumentPrint::pdf(current, heading,
            DevDocumentPrint::issuerOf(DevDocumentPrint::companyProfile(m_fixtures))),
        "application/pdf");
}

// False means the request is not answered here, and `response` is then untouched. The cases are
// tried in order, and each one relies on those before it having returned.
bool DevServerQuotes::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET" && request.path == QLatin1String("/api/v1/quotes")) {
        *response = DevListQuery::of(request.path)
                        ->respond(m_fixtures.rows(DevDocumentStore::listPath(quotes())), request);
        return true;
    }
    // The first capture is the id, the second the action, which stays empty for the quote itself.
    // Any other word after the id does not match.
    static const QRegularExpression quotePath(
        QStringLiteral("^/api/v1/quotes/([^/]+)(?:/(revisions|pdf|status|visibility|delivery))?$"));
    const QJsonObject body = request.json().toObject();
    // This path also fits the pattern above, with "calculate" as the id, so it needs its own flag
    // to get past the test for an existing quote.
    const bool calculate
        = request.method == "POST" && request.path == QLatin1String("/api/v1/quotes/calculate");
    // This local name hides the create() method, hence the `this->` in the call below.
    const bool create = request.method == "POST" && request.path == QLatin1String("/api/v1/quotes");
    const QRegularExpressionMatch match = quotePath.match(request.path);
    // Past this point a request either has one of the two fixed POST paths or names a quote that
    // exists.
    if (!calculate && !create && (!match.hasMatch() || quote(match.captured(1)).isEmpty()))
        return false;
    const QString id = match.captured(1);
    const QString action = match.captured(2);
    if (request.method == "GET") {
        // These actions only change a quote, so a GET on them is not answered.
        if (action == QLatin1String("status") || action == QLatin1String("visibility")
            || action == QLatin1String("delivery"))
            return false;
        *response = read(request, id, action);
        return true;
    }
    if (request.method == "POST" && action == QLatin1String("delivery")) {
        *response = deliver(quote(id), body);
        return true;
    }
    const bool revise = request.method == "PATCH" && action.isEmpty();
    // Status and archive changes leave before the draft checks, as they have no lines to price;
    // change() does not read the empty calculation for them.
    if (request.method == "PATCH"
        && (action == QLatin1String("status") || action == QLatin1String("visibility"))) {
        *response = change(id, action, body, QJsonObject());
        return true;
    }
    // Stops the remaining combinations, such as a DELETE, or a POST to a quote's own path.
    if (!calculate && !create && !revise)
        return false;
    // A draft's lines are priced once: the calculation answers, or is what
    // the quote saved holds.
    if (!m_checks.accepts(body, QStringLiteral("QUOTE"), response))
        return true;
    // A quote that is kept names the business that issues it: a new one,
    // and a revision whether it sends the name again or keeps its own.
    if (create || revise) {
        // A revision that sends a blank name is refused even when the stored quote has one; only
        // leaving the field out falls back to the stored name.
        const QJsonValue issuer = create || body.contains(QStringLiteral("issuer_name"))
            ? body.value(QStringLiteral("issuer_name"))
            : quote(id).value(QStringLiteral("issuer_name"));
        // Null, a missing value and a name of spaces alone all count as no name.
        if (!issuer.isString() || issuer.toString().trimmed().isEmpty()) {
            *response = DevFixtures::refused(
                QStringLiteral("Düzenleyen işletmeyi yazın."), QStringLiteral("issuer_name"));
            return true;
        }
    }
    // A line at a card or cash price is kept only at the prices it was shown.
    if ((create || revise) && !m_checks.pricesHold(body, response))
        return true;
    // Starts as true and is handed to calculate() by address; if it comes back false, the refusal
    // goes out and nothing is stored, whichever request it was.
    bool held = true;
    // change() compares expected_revision only after this, so a stale revision with a faulty draft
    // is answered with the draft's refusal and not with 409.
    const QJsonObject calculation
        = m_pricing.calculate(body, QStringLiteral("QUOTE"), QJsonObject(), &held);
    if (!held)
        *response = DevPricing::refusal();
    else if (calculate)
        *response = FakeResponse::json(calculation);
    else if (create)
        *response = this->create(body, calculation);
    else
        *response = change(id, QString(), body, calculation);
    return true;
}
