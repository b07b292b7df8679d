#include "DevServerQuotes.h"

#include "DevDecimal.h"
#include "DevListQuery.h"
#include "DevPdf.h"
#include "DevServerStock.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

const QString kApi = QStringLiteral("/api/v1");
const QString kNow = DevFixtures::now();
// The fixtures' last quote is TKL-2025-0043.
const int kFirstNumber = 44;

const auto text = &DevFixtures::text;

const QStringList &statuses()
{
    static const QStringList list { QStringLiteral("DRAFT"), QStringLiteral("SENT"),
        QStringLiteral("ACCEPTED"), QStringLiteral("REJECTED"), QStringLiteral("EXPIRED") };
    return list;
}

} // namespace

void DevServerQuotes::load(const DevFixtures &fixtures, DevServerStock *stock)
{
    m_fixtures = fixtures;
    m_stock = stock;
    m_pricing.setFixtures(m_fixtures);
    m_quotes.clear();
    m_created.clear();
    m_revisions.clear();
    m_older.clear();
    m_lastNumber = kFirstNumber - 1;
}

QStringList DevServerQuotes::fixedRoutes()
{
    return { QStringLiteral("POST /api/v1/quotes/calculate"), QStringLiteral("POST /api/v1/quotes"),
        QStringLiteral("GET /api/v1/quotes") };
}

// The quote as it stands: changed here, or as its fixture has it.
QJsonObject DevServerQuotes::quote(const QString &id) const
{
    if (m_quotes.contains(id))
        return m_quotes.value(id);
    // "~" marks a fixture of one revision, which is no quote of its own.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('~'))
        || id.contains(QLatin1String("..")))
        return {};
    const QJsonObject record = m_fixtures.object(kApi + QStringLiteral("/quotes/") + id);
    if (!record.isEmpty())
        return record;
    // A listed quote without a record of its own: its row.
    for (const QString &file :
        { QStringLiteral("/quotes"), QStringLiteral("/quotes~is_archived=true") }) {
        QJsonObject row = m_fixtures.row(kApi + file, id);
        if (!row.isEmpty()) {
            row.insert(QStringLiteral("revision"), row.value(QStringLiteral("current_revision")));
            row.insert(QStringLiteral("customer_snapshot"),
                QJsonObject {
                    { QStringLiteral("name"), row.value(QStringLiteral("customer_name")) } });
            row.insert(QStringLiteral("lines"), QJsonArray());
            return row;
        }
    }
    return {};
}

QJsonArray DevServerQuotes::revisions(const QString &id) const
{
    if (m_revisions.contains(id))
        return m_revisions.value(id);
    const QJsonArray listed
        = m_fixtures.rows(kApi + QStringLiteral("/quotes/") + id + QStringLiteral("/revisions"));
    if (!listed.isEmpty())
        return listed;
    // A quote whose fixtures list no revisions has its current one.
    const QJsonObject current = quote(id);
    if (current.isEmpty())
        return {};
    return QJsonArray { QJsonObject {
        { QStringLiteral("revision"), current.value(QStringLiteral("revision")) },
        { QStringLiteral("grand_total"), current.value(QStringLiteral("grand_total")) },
        { QStringLiteral("created_at"),
            current.value(QStringLiteral("revision_created_at"))
                .toString(text(current, QStringLiteral("created_at"))) } } };
}

// Revision `revision` of the quote: its own lines, header and totals, with
// what belongs to the quote as a whole (status, archive, newest revision,
// delivery) as it stands now; empty when the quote has no such revision.
QJsonObject DevServerQuotes::quoteAt(const QString &id, int revision) const
{
    const QJsonObject current = quote(id);
    if (current.isEmpty() || revision == current.value(QStringLiteral("revision")).toInt())
        return current;
    bool listed = false;
    for (const QJsonValue &entry : revisions(id))
        listed = listed || entry.toObject().value(QStringLiteral("revision")).toInt() == revision;
    if (!listed)
        return {};
    QJsonObject older = m_older.value(id).value(revision);
    if (older.isEmpty())
        older = m_fixtures.object(
            kApi + QStringLiteral("/quotes/") + id + QStringLiteral("~revision=%1").arg(revision));
    if (older.isEmpty())
        return {};
    for (const char *key :
        { "id", "quote_no", "current_revision", "status", "is_archived", "visibility_revision" })
        older.insert(QLatin1String(key), current.value(QLatin1String(key)));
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
    for (const char *key :
        { "customer_id", "title", "issuer_name", "issuer_details", "valid_until", "notes", "fx" }) {
        if (body.contains(QLatin1String(key)))
            quote.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    quote.remove(QStringLiteral("fx"));
    quote.insert(QStringLiteral("fx_snapshot"), QJsonValue::Null);
    quote.insert(QStringLiteral("customer_snapshot"), m_pricing.party(body));
    for (const char *key : { "subtotal", "discount_total", "tax_total", "grand_total", "lines" })
        quote.insert(QLatin1String(key), calculation.value(QLatin1String(key)));
    quote.insert(QStringLiteral("revision_created_at"), kNow);
    return quote;
}

FakeResponse DevServerQuotes::change(const QString &id, const QString &action,
    const QJsonObject &body, const QJsonObject &calculation)
{
    QJsonObject current = quote(id);
    if (current.isEmpty())
        return FakeResponse::error(404, QStringLiteral("Teklif bulunamadı."));
    QJsonArray revisions = this->revisions(id);
    if (action.isEmpty()) {
        // A new revision of the quote; the one it follows stays readable.
        if (body.value(QStringLiteral("expected_revision")).toInt()
            != current.value(QStringLiteral("current_revision")).toInt())
            return FakeResponse::error(
                409, QStringLiteral("Teklif başka bir kullanıcı tarafından değiştirildi."));
        m_older[id].insert(current.value(QStringLiteral("revision")).toInt(), current);
        const int revision = current.value(QStringLiteral("current_revision")).toInt() + 1;
        current = written(body, calculation, current);
        current.insert(QStringLiteral("revision"), revision);
        current.insert(QStringLiteral("current_revision"), revision);
        current.insert(QStringLiteral("status"), QStringLiteral("DRAFT"));
        revisions.prepend(QJsonObject { { QStringLiteral("revision"), revision },
            { QStringLiteral("grand_total"), current.value(QStringLiteral("grand_total")) },
            { QStringLiteral("created_at"), kNow } });
    } else if (action == QLatin1String("status")) {
        const QString status = text(body, QStringLiteral("status"));
        if (!statuses().contains(status))
            return FakeResponse::error(
                422, QStringLiteral("Teklif durumu geçersiz."), { QStringLiteral("status") });
        current.insert(QStringLiteral("status"), status);
    } else if (action == QLatin1String("visibility")) {
        current.insert(
            QStringLiteral("is_archived"), body.value(QStringLiteral("is_archived")).toBool());
        current.insert(QStringLiteral("visibility_revision"),
            current.value(QStringLiteral("visibility_revision")).toInt() + 1);
    } else if (action == QLatin1String("delivery")) {
        if (text(current, QStringLiteral("status")) != QLatin1String("ACCEPTED"))
            return FakeResponse::error(
                409, QStringLiteral("Yalnız kabul edilen teklif teslim edilir."));
        const QJsonObject warehouse = m_fixtures.row(kApi + QStringLiteral("/lookups/warehouses"),
            text(body, QStringLiteral("warehouse_id")));
        QJsonArray lines;
        const DevServerStock::Reference reference { QStringLiteral("QUOTE_DELIVERY"),
            QStringLiteral("TSL-2026-") + id.section(QLatin1Char('-'), -1),
            QStringLiteral("tsl-") + id };
        for (const QJsonValue &value : current.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject line = value.toObject();
            const QString product = text(line, QStringLiteral("product_id"));
            if (product.isEmpty() || !m_stock)
                continue;
            const QJsonObject moved
                = m_stock->move(product, text(body, QStringLiteral("warehouse_id")),
                    -DevDecimal::parse(text(line, QStringLiteral("quantity"))), reference,
                    body.value(QStringLiteral("note")));
            lines.append(QJsonObject {
                { QStringLiteral("sku"), line.value(QStringLiteral("sku_snapshot")) },
                { QStringLiteral("quantity"), line.value(QStringLiteral("quantity")) },
                { QStringLiteral("unit"), line.value(QStringLiteral("unit_snapshot")) },
                { QStringLiteral("balance_before"), moved.value(QStringLiteral("balance_before")) },
                { QStringLiteral("balance_after"),
                    moved.value(QStringLiteral("balance_after")) } });
        }
        const QJsonObject delivery {
            { QStringLiteral("id"), QStringLiteral("tsl-") + id },
            { QStringLiteral("lines"), lines },
            { QStringLiteral("delivery_no"),
                QStringLiteral("TSL-2026-") + id.section(QLatin1Char('-'), -1) },
            { QStringLiteral("revision"), current.value(QStringLiteral("revision")) },
            { QStringLiteral("quote_id"), id },
            { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
            { QStringLiteral("warehouse_id"), body.value(QStringLiteral("warehouse_id")) },
            { QStringLiteral("warehouse_name"), warehouse.value(QStringLiteral("name")) },
            { QStringLiteral("reference_number"), body.value(QStringLiteral("reference_number")) },
            { QStringLiteral("note"), body.value(QStringLiteral("note")) },
            { QStringLiteral("grand_total"), current.value(QStringLiteral("grand_total")) },
            { QStringLiteral("created_at"), kNow },
        };
        current.insert(QStringLiteral("delivery"), delivery);
        m_quotes.insert(id, current);
        return FakeResponse::json(delivery, 201);
    } else {
        return FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı."));
    }
    m_quotes.insert(id, current);
    m_revisions.insert(id, revisions);
    return FakeResponse::json(current);
}

FakeResponse DevServerQuotes::listing(const FakeRequest &request) const
{
    QJsonArray rows;
    for (auto id = m_created.crbegin(); id != m_created.crend(); ++id)
        rows.append(QJsonObject { { QStringLiteral("id"), *id } });
    for (const QString &file :
        { QStringLiteral("/quotes"), QStringLiteral("/quotes~is_archived=true") }) {
        for (const QJsonValue &row : m_fixtures.rows(kApi + file))
            rows.append(row);
    }
    QJsonArray listed;
    for (const QJsonValue &value : rows) {
        QJsonObject row = value.toObject();
        const QString id = text(row, QStringLiteral("id"));
        if (m_quotes.contains(id)) {
            const QJsonObject quote = m_quotes.value(id);
            for (const char *key : { "quote_no", "title", "status", "grand_total", "is_archived",
                     "current_revision", "visibility_revision" })
                row.insert(QLatin1String(key), quote.value(QLatin1String(key)));
            row.insert(QStringLiteral("customer_name"),
                quote.value(QStringLiteral("customer_snapshot"))
                    .toObject()
                    .value(QStringLiteral("name")));
            if (!row.contains(QStringLiteral("created_at")))
                row.insert(QStringLiteral("created_at"), kNow);
        }
        listed.append(row);
    }
    return DevListQuery::of(request.path)->respond(listed, request);
}

bool DevServerQuotes::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET" && request.path == QLatin1String("/api/v1/quotes")) {
        *response = listing(request);
        return true;
    }
    static const QRegularExpression quotePath(
        QStringLiteral("^/api/v1/quotes/([^/]+)(?:/(revisions|pdf|status|visibility|delivery))?$"));
    const QJsonObject body = request.json().toObject();
    // A write's lines are priced once: the calculation answers, or is what
    // the quote saved holds.
    QJsonObject calculation;
    if (request.method != "GET" && request.path.startsWith(QLatin1String("/api/v1/quotes"))) {
        if (!m_pricing.linesHold(body, response))
            return true;
        bool held = true;
        calculation = m_pricing.calculate(body, QStringLiteral("QUOTE"), QJsonObject(), &held);
        if (!held) {
            *response = DevPricing::refusal();
            return true;
        }
    }
    if (request.method == "POST" && request.path == QLatin1String("/api/v1/quotes/calculate")) {
        *response = FakeResponse::json(calculation);
        return true;
    }
    if (request.method == "POST" && request.path == QLatin1String("/api/v1/quotes")) {
        const QString number = QString::number(++m_lastNumber).rightJustified(4, QLatin1Char('0'));
        const QString id = QStringLiteral("tkl-") + number;
        QJsonObject created = written(body, calculation,
            QJsonObject { { QStringLiteral("id"), id },
                { QStringLiteral("quote_no"), QStringLiteral("TKL-2026-") + number },
                { QStringLiteral("revision"), 1 }, { QStringLiteral("current_revision"), 1 },
                { QStringLiteral("status"), QStringLiteral("DRAFT") },
                { QStringLiteral("is_archived"), false },
                { QStringLiteral("visibility_revision"), 1 } });
        m_quotes.insert(id, created);
        m_created.append(id);
        m_revisions.insert(id,
            QJsonArray { QJsonObject { { QStringLiteral("revision"), 1 },
                { QStringLiteral("grand_total"), created.value(QStringLiteral("grand_total")) },
                { QStringLiteral("created_at"), kNow } } });
        *response = FakeResponse::json(created, 201);
        return true;
    }
    const QRegularExpressionMatch match = quotePath.match(request.path);
    if (!match.hasMatch() || match.captured(1) == QLatin1String("calculate"))
        return false;
    const QString id = match.captured(1);
    const QString action = match.captured(2);
    if (request.method == "GET") {
        QJsonObject current = quote(id);
        if (current.isEmpty())
            return false;
        // The quote and its PDF answer the revision asked for, or 404.
        const QString asked = request.queryValue(QStringLiteral("revision"));
        if (!asked.isNull() && (action.isEmpty() || action == QLatin1String("pdf"))) {
            bool number = false;
            const int revision = asked.toInt(&number);
            current = number && revision > 0 ? quoteAt(id, revision) : QJsonObject();
            if (current.isEmpty()) {
                *response = FakeResponse::error(404, QStringLiteral("Teklif sürümü bulunamadı."));
                return true;
            }
        }
        if (action.isEmpty()) {
            *response = FakeResponse::json(current);
        } else if (action == QLatin1String("revisions")) {
            *response = FakeResponse::json(revisions(id));
        } else if (action == QLatin1String("pdf")) {
            QStringList lines { QStringLiteral("Teklif  ")
                    + text(current, QStringLiteral("quote_no"))
                    + QStringLiteral("  (revizyon %1)")
                          .arg(current.value(QStringLiteral("revision")).toInt()),
                QStringLiteral("Müşteri: ")
                    + current.value(QStringLiteral("customer_snapshot"))
                          .toObject()
                          .value(QStringLiteral("name"))
                          .toString(),
                text(current, QStringLiteral("title")), QString() };
            for (const QJsonValue &value : current.value(QStringLiteral("lines")).toArray()) {
                const QJsonObject line = value.toObject();
                // Quantity, unit, name, code, net unit price, line total.
                lines << QStringLiteral("%1 %2  %3  %4  %5  %6")
                             .arg(text(line, QStringLiteral("quantity")),
                                 text(line, QStringLiteral("unit_snapshot")),
                                 text(line, QStringLiteral("description_snapshot")),
                                 text(line, QStringLiteral("sku_snapshot")),
                                 text(line, QStringLiteral("unit_price_net")),
                                 text(line, QStringLiteral("grand_total")));
            }
            lines << QString()
                  << QStringLiteral("Genel toplam: ")
                    + text(current, QStringLiteral("grand_total"));
            *response = FakeResponse::text(DevPdf::textPage(lines), "application/pdf");
        } else {
            return false;
        }
        return true;
    }
    const bool patch = request.method == "PATCH";
    if ((patch
            && (action.isEmpty() || action == QLatin1String("status")
                || action == QLatin1String("visibility")))
        || (request.method == "POST" && action == QLatin1String("delivery"))) {
        if (quote(id).isEmpty())
            return false;
        *response = change(id, action, body, calculation);
        return true;
    }
    return false;
}
