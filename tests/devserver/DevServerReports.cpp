/*
 * Works out the sales, stock and movement reports from the records each time one is asked for.
 * answer() reads the kind and the export format off the path, report() checks the period, and the
 * method of the kind fills rows, total and summary cards into the report's fixture object.
 * answer() then either cuts the rows to a page or hands all of them to exported(). Filters are
 * applied before anything is summed, so the cards speak for all the filtered rows and not for the
 * page shown. load() has to come first, with a stock for the stock and movement reports.
 */
#include "DevServerReports.h"

#include "DevDocumentPrint.h"
#include "DevDocumentStore.h"
#include "DevFixtures.h"
#include "DevListQuery.h"
#include "DevPricing.h"
#include "DevReportPrint.h"
#include "DevServerStock.h"
#include "DevStockCosts.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

using DevDecimal::Value;

const QString kApi = QStringLiteral("/api/v1");
const QString kReports = QStringLiteral("/api/v1/reports/");

const auto text = &DevFixtures::text;

// A record's time as a person in Turkey reads it: "02.03.2026 09:05".
QString timeLabel(const QString &time)
{
    // A time that cannot be read gives an empty label.
    const QDateTime at = DevFixtures::instant(time);
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

// What a movement is in the cost report: the kind of the document that made
// it (a sale, an invoice, a purchase, a count, a quote's delivery), else a
// receipt, an issue or a reversal.
QString movementKind(const QJsonObject &movement)
{
    // The reference types that have a name of their own in the report; two are renamed,
    // PURCHASE_RECEIPT to PURCHASE and QUOTE_DELIVERY to DELIVERY.
    static const QHash<QString, QString> documents {
        { QStringLiteral("SALE"), QStringLiteral("SALE") },
        { QStringLiteral("INVOICE"), QStringLiteral("INVOICE") },
        { QStringLiteral("PURCHASE_RECEIPT"), QStringLiteral("PURCHASE") },
        { QStringLiteral("COUNT"), QStringLiteral("COUNT") },
        { QStringLiteral("QUOTE_DELIVERY"), QStringLiteral("DELIVERY") },
    };
    const QString type = text(movement, QStringLiteral("movement_type"));
    // Tested before the reference type is looked at, so the movement that takes back a sale shows
    // as REVERSAL and not as SALE.
    if (type != QLatin1String("RECEIPT") && type != QLatin1String("ISSUE"))
        return QStringLiteral("REVERSAL");
    // The movement type is the fallback: a receipt entered by hand, with no document behind it,
    // stays RECEIPT.
    return documents.value(text(movement, QStringLiteral("reference_type")), type);
}

QString movementLabel(const QString &kind)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("RECEIPT"), QStringLiteral("Giriş") },
        { QStringLiteral("ISSUE"), QStringLiteral("Çıkış") },
        { QStringLiteral("SALE"), QStringLiteral("Satış") },
        { QStringLiteral("INVOICE"), QStringLiteral("Fatura") },
        { QStringLiteral("PURCHASE"), QStringLiteral("Alış") },
        { QStringLiteral("COUNT"), QStringLiteral("Sayım") },
        { QStringLiteral("DELIVERY"), QStringLiteral("Teklif teslimi") },
        { QStringLiteral("REVERSAL"), QStringLiteral("Ters kayıt") },
    };
    // A kind without a label is shown as it stands rather than as an empty cell.
    return labels.value(kind, kind);
}

// The document of a movement as its detail names it: its number, else what
// the movement is without one.
QString documentLabel(const QJsonObject &movement)
{
    const QString number = text(movement, QStringLiteral("reference_number"));
    if (!number.isEmpty())
        return number;
    // Only a movement without a number gets here. One that reverses "M7" reads "M7 hareketinin
    // ters kaydı"; the rest are called slips entered by hand.
    const QString reversed = text(movement, QStringLiteral("reverses_movement_id"));
    return reversed.isEmpty() ? QStringLiteral("Elle girilen stok fişi")
                              : QStringLiteral("%1 hareketinin ters kaydı").arg(reversed);
}

QString stockLabel(const QString &state)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("OK"), QStringLiteral("Yeterli") },
        { QStringLiteral("LOW"), QStringLiteral("Kritik") },
        { QStringLiteral("IDLE"), QStringLiteral("Hareketsiz") },
    };
    return labels.value(state, state);
}

QString money(Value value)
{
    // Adds the currency to the formatted amount and converts nothing.
    return DevPricing::turkishAmount(value) + QStringLiteral(" TRY");
}

// The period the query asks for: both days, either, or none; false with
// the refusal when a day is no "yyyy-MM-dd" date or the period cannot be
// answered.
bool periodOf(const FakeRequest &request, QDate *first, QDate *last, FakeResponse *refusal)
{
    // Fixes the form of four, two and two digits before QDate reads the text. A day that has the
    // form but does not exist, such as "2026-02-30", is caught afterwards by isValid().
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    // The start is checked first, so when both days are wrong the refusal names "start_date".
    const QPair<const char *, QDate *> ends[] = { { "start_date", first }, { "end_date", last } };
    for (const auto &[key, day] : ends) {
        const QString asked = request.queryValue(QLatin1String(key)).trimmed();
        *day = pattern.match(asked).hasMatch() ? QDate::fromString(asked, Qt::ISODate) : QDate();
        // A blank day is not an error: it stays a null date, which within() takes as an open end.
        if (!asked.isEmpty() && !day->isValid()) {
            *refusal = DevFixtures::refused(
                QStringLiteral("Tarihi GG.AA.YYYY biçiminde girin."), QLatin1String(key));
            return false;
        }
    }
    if (first->isValid() && last->isValid() && *last < *first) {
        *refusal = DevFixtures::refused(
            QStringLiteral("Bitiş tarihi başlangıçtan önce olamaz."), QStringLiteral("end_date"));
        return false;
    }
    // daysTo() leaves out the first day, hence the 1 added. From 1 January to 31 December 2024 it
    // gives 365, so the period is 366 days and just passes. With one end open there is no length
    // to check.
    if (first->isValid() && last->isValid() && first->daysTo(*last) + 1 > 366) {
        *refusal = DevFixtures::refused(
            QStringLiteral("Dönem en fazla 366 gün olabilir."), QStringLiteral("end_date"));
        return false;
    }
    return true;
}

bool within(const QDate &day, const QDate &first, const QDate &last)
{
    // Both ends belong to the period, and a null end sets no limit. A null day is never within,
    // even when no period is asked, so records without a readable day stay out of the figures.
    return day.isValid() && (!first.isValid() || day >= first) && (!last.isValid() || day <= last);
}

QString periodLabel(const QDate &first, const QDate &last)
{
    const auto shown = [](const QDate &day) {
        // An open end is shown as an ellipsis: a period from 1 March 2026 on reads "01.03.2026 -
        // …".
        return day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("…");
    };
    return shown(first) + QStringLiteral(" - ") + shown(last);
}

// The report's summary cards, each with the figure of its label.
QJsonArray summarised(const QJsonObject &shape, const QHash<QString, QString> &figures)
{
    // The fixture decides which cards there are and in what order; only their values are replaced.
    QJsonArray cards = shape.value(QStringLiteral("summary")).toArray();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        QJsonObject card = cards.at(i).toObject();
        // The label is the key, so the labels given by the report methods must match the fixture's
        // letter for letter. A card whose label has no figure gets an empty value.
        card.insert(QStringLiteral("value"), figures.value(text(card, QStringLiteral("label"))));
        cards.replace(i, card);
    }
    return cards;
}

// Whether `row` is found by the query's search in `fields`.
bool searched(const QJsonObject &row, const QStringList &fields, const QString &search)
{
    // A blank search finds every row.
    if (search.trimmed().isEmpty())
        return true;
    QStringList texts;
    for (const QString &field : fields)
        texts << text(row, field);
    // The fields are joined by line breaks, so that the end of one and the start of the next do
    // not run together into a word that neither has.
    return DevListQuery::holds(texts.join(QLatin1Char('\n')), search.trimmed());
}

// Whether the row has the value the query asks for at each of `keys`.
bool filtered(const QJsonObject &row, const FakeRequest &request, const QStringList &keys)
{
    for (const QString &key : keys) {
        // An empty filter asks for nothing; any other must equal the row's value exactly. A row
        // therefore has to carry each id it can be filtered by, "category_id" included.
        const QString asked = request.queryValue(key).trimmed();
        if (!asked.isEmpty() && text(row, key) != asked)
            return false;
    }
    return true;
}

} // namespace

// Works nothing out yet: balances, costs and movements are read from `stock` at each stock or
// movement report.
void DevServerReports::load(const DevFixtures &fixtures, const DevServerStock *stock)
{
    m_fixtures = fixtures;
    m_stock = stock;
}

QStringList DevServerReports::fixedRoutes()
{
    QStringList routes;
    // Three kinds, each with its page and two export formats, make nine routes. The names here
    // have to agree with those answer() accepts.
    for (const char *kind : { "sales", "stock", "movements" }) {
        routes << QStringLiteral("GET ") + kReports + QLatin1String(kind);
        for (const char *format : { "pdf", "xlsx" })
            routes << QStringLiteral("GET ") + kReports + QLatin1String(kind)
                    + QStringLiteral("/export/") + QLatin1String(format);
    }
    return routes;
}

bool DevServerReports::answer(const FakeRequest &request, FakeResponse *response) const
{
    // False means the request is not for a report and `response` is untouched; true means
    // `response` is filled, be it with a report or a refusal.
    if (request.method != "GET" || !request.path.startsWith(kReports))
        return false;
    const QStringList parts = request.path.mid(kReports.size()).split(QLatin1Char('/'));
    // There is a first part even when nothing follows the prefix, as splitting an empty text gives
    // one empty part; that is no known kind and is turned away below.
    const QString kind = parts.first();
    static const QStringList kinds { QStringLiteral("sales"), QStringLiteral("stock"),
        QStringLiteral("movements") };
    // An export has exactly three parts, as in "stock/export/pdf". "stock/export/csv" is neither
    // an export nor a plain report and is left unanswered.
    const bool exporting = parts.size() == 3 && parts.at(1) == QLatin1String("export")
        && (parts.at(2) == QLatin1String("pdf") || parts.at(2) == QLatin1String("xlsx"));
    if (!kinds.contains(kind) || (parts.size() != 1 && !exporting))
        return false;
    QJsonObject whole;
    // A refused period is still an answer: report() has put the refusal in `response`.
    if (!report(kind, request, &whole, response))
        return true;
    // Taken before any paging, so that the page count further down goes by all the rows.
    const QJsonArray rows = whole.value(QStringLiteral("items")).toArray();
    if (exporting) {
        *response = exported(kind, parts.at(2), whole);
        return true;
    }
    const QJsonObject envelope = DevFixtures::envelope(rows,
        request.queryValue(QStringLiteral("page")), request.queryValue(QStringLiteral("page_size")));
    // The envelope's keys replace those of the same name in the report, while keys it does not
    // have are kept.
    for (auto it = envelope.begin(); it != envelope.end(); ++it)
        whole.insert(it.key(), it.value());
    // Read back from the envelope rather than from the query, so both go by one page size. It is
    // the divisor in the next step and must be above zero.
    const int size = envelope.value(QStringLiteral("page_size")).toInt();
    // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages. No rows give 0, which is
    // raised to 1 so that there is a page to stand on.
    whole.insert(QStringLiteral("pages"), qMax(1, int((rows.size() + size - 1) / size)));
    *response = FakeResponse::json(whole);
    return true;
}

bool DevServerReports::report(const QString &kind, const FakeRequest &request,
    QJsonObject *answer, FakeResponse *refusal) const
{
    *answer = m_fixtures.object(kReports + kind);
    // The fixture object read before this gives the parts that are not worked out, among them the
    // labels of the summary cards.
    answer->insert(QStringLiteral("kind"), kind);
    QDate first;
    QDate last;
    // The one place where a bad period turns the request away. The methods of the kinds read the
    // period again and may ignore the result, as it has passed here.
    if (!periodOf(request, &first, &last, refusal))
        return false;
    answer->insert(QStringLiteral("period_label"), periodLabel(first, last));
    if (kind == QLatin1String("sales"))
        return salesReport(request, answer, refusal);
    if (kind == QLatin1String("stock"))
        return stockReport(request, answer, refusal);
    // Whatever is neither sales nor stock is movements, since answer() lets only the three kinds
    // through.
    return movementReport(request, answer, refusal);
}

// Takes the amounts of a line from whichever of two stored forms it has, and calculates them from
// quantity and price only when it has neither, so that the report agrees with what the document
// says.
void DevServerReports::lineAmounts(
    const QJsonObject &line, Value *net, Value *tax, Value *grand)
{
    // Here the subtotal is before the discount. A subtotal of 100.00, a discount of 10.00 and a
    // grand total of 108.00 give a net of 90.00; without a stored tax the difference, 18.00, is
    // taken as the tax.
    if (line.value(QStringLiteral("line_subtotal")).isString()
        && line.value(QStringLiteral("grand_total")).isString()) {
        *net = DevDecimal::parse(text(line, QStringLiteral("line_subtotal")))
            - DevDecimal::parse(text(line, QStringLiteral("line_discount")));
        *grand = DevDecimal::parse(text(line, QStringLiteral("grand_total")));
        *tax = line.value(QStringLiteral("line_tax")).isString()
            ? DevDecimal::parse(text(line, QStringLiteral("line_tax")))
            : *grand - *net;
        return;
    }
    // In this form the net total is used as it stands, with no discount taken off.
    if (line.value(QStringLiteral("net_total")).isString()
        && line.value(QStringLiteral("grand_total")).isString()) {
        *net = DevDecimal::parse(text(line, QStringLiteral("net_total")));
        *grand = DevDecimal::parse(text(line, QStringLiteral("grand_total")));
        *tax = line.value(QStringLiteral("tax_total")).isString()
            ? DevDecimal::parse(text(line, QStringLiteral("tax_total")))
            : *grand - *net;
        return;
    }
    // Each figure of a line rounded half away from zero to the kuruş.
    const auto cents = [](Value value) { return DevDecimal::parse(DevDecimal::format(value, 2)); };
    // For a quantity of 3 at 10.00 with 10 % discount and 20 % tax, gross is 30.00, net 27.00, tax
    // 5.40 and grand 32.40. The tax is taken from the net already rounded, and the grand total
    // adds two rounded figures, so the three always agree to the kuruş.
    const Value gross = DevDecimal::multiply(DevDecimal::parse(text(line, QStringLiteral("quantity"))),
        DevDecimal::parse(text(line, QStringLiteral("unit_price_net"))));
    const Value discount = DevDecimal::parse(text(line, QStringLiteral("discount_rate")));
    *net = cents(gross - DevDecimal::percentOf(gross, discount));
    *tax = cents(DevDecimal::percentOf(
        *net, DevDecimal::parse(text(line, QStringLiteral("tax_rate_snapshot")))));
    *grand = *net + *tax;
}

// Brings two sources into one list of sales: the recorded documents, and the deliveries of quotes.
// The list is built anew at each call, and the query's filters are left to salesReport().
QList<DevServerReports::Sale> DevServerReports::sales(const DevFixtures &fixtures)
{
    // What the books count as sold, as the report's notes tell the reader:
    // a sale, and an invoice recorded on its own (it issued its stock and
    // booked its money, as DevBookings books it). An invoice draft made
    // from a sale is its sale's second paper and a proforma sells nothing.
    static const QStringList counted { QStringLiteral("SALE"), QStringLiteral("INVOICE") };
    const QJsonArray rows = fixtures.rows(kApi + QStringLiteral("/sales"));
    QList<Sale> found;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString id = text(row, QStringLiteral("id"));
        // The document's own record is preferred to its row in the list; the row stands in when
        // there is no such record.
        QJsonObject document = fixtures.object(kApi + QStringLiteral("/sales/") + id);
        if (document.isEmpty())
            document = row;
        const QJsonObject snapshot = document.value(QStringLiteral("snapshot")).toObject();
        Sale sale;
        sale.id = id;
        sale.kind = text(document, QStringLiteral("kind"));
        // A cancelled document, and one made from another sale, would count money that was not
        // earned or was counted already.
        if (!counted.contains(sale.kind)
            || text(document, QStringLiteral("status")) == QLatin1String("CANCELLED")
            || !text(document, QStringLiteral("source_sale_id")).isEmpty())
            continue;
        sale.number = text(document, QStringLiteral("document_no"));
        const QString date = text(document, QStringLiteral("document_date"));
        // The date on the document decides the day, and the time it was recorded only when it has
        // none.
        sale.day = DevFixtures::day(
            date.isEmpty() ? text(document, QStringLiteral("created_at")) : date);
        const QJsonObject party = snapshot.value(QStringLiteral("customer_snapshot")).toObject();
        // The name is looked for in three places, ending with the customer as the snapshot holds
        // it.
        sale.customerName = text(document, QStringLiteral("party_name"));
        if (sale.customerName.isEmpty())
            sale.customerName = text(document, QStringLiteral("customer_name"));
        if (sale.customerName.isEmpty())
            sale.customerName = text(party, QStringLiteral("name"));
        sale.customer = text(document, QStringLiteral("customer_id"));
        // Without an id the name stands in for it, so that sales to unregistered customers are
        // still told apart when customers are counted.
        if (sale.customer.isEmpty())
            sale.customer = sale.customerName;
        sale.createdAt = text(document, QStringLiteral("created_at"));
        sale.warehouse = text(document, QStringLiteral("warehouse_id"));
        for (const QJsonValue &warehouse :
            fixtures.rows(kApi + QStringLiteral("/lookups/warehouses"))) {
            // Only for a document without a warehouse id. The first warehouse with the name wins,
            // as `sale.warehouse` is no longer empty for the ones after it.
            if (sale.warehouse.isEmpty()
                && text(warehouse.toObject(), QStringLiteral("name"))
                    == text(snapshot, QStringLiteral("warehouse_name")))
                sale.warehouse = text(warehouse.toObject(), QStringLiteral("id"));
        }
        // The rates on the document come first, then those in its snapshot.
        sale.fx = document.value(QStringLiteral("fx_snapshot")).isObject()
            ? document.value(QStringLiteral("fx_snapshot")).toObject()
            : snapshot.value(QStringLiteral("fx_snapshot")).toObject();
        sale.project = text(document, QStringLiteral("project_id"));
        if (sale.project.isEmpty())
            sale.project = text(document, QStringLiteral("job_id"));
        // Lines on the document are used even when the list is empty; the snapshot is asked only
        // when the document has no list at all.
        priceLines(document.value(QStringLiteral("lines")).isArray()
                ? document.value(QStringLiteral("lines")).toArray()
                : snapshot.value(QStringLiteral("lines")).toArray(),
            &sale);
        // The report groups by day, so a sale without a readable day has no row to go to.
        if (sale.day.isValid())
            found.append(sale);
    }
    // A quote's delivery sells the revision it delivered, on its own day.
    DevDocumentStore store;
    // A store made for this call alone, to pair each delivery with its quote by the same rules as
    // the store has elsewhere.
    store.setFixtures(fixtures);
    for (const DevDocumentStore::Delivery &delivered : store.deliveries()) {
        const QJsonObject &delivery = delivered.delivery;
        const QJsonObject &quote = delivered.quote;
        Sale sale;
        sale.id = text(delivery, QStringLiteral("id"));
        sale.kind = QStringLiteral("DELIVERY");
        sale.number = text(delivery, QStringLiteral("delivery_no"));
        sale.createdAt = text(delivery, QStringLiteral("created_at"));
        // Goes by when the delivery was recorded, not by the date of the quote.
        sale.day = DevFixtures::day(sale.createdAt);
        sale.customerName = text(quote, QStringLiteral("party_name"));
        if (sale.customerName.isEmpty())
            sale.customerName = text(quote.value(QStringLiteral("customer_snapshot")).toObject(),
                QStringLiteral("name"));
        sale.customer = text(quote, QStringLiteral("customer_id"));
        // The same fallback as for the documents above, so that a customer who bought in both ways
        // is counted once.
        if (sale.customer.isEmpty())
            sale.customer = sale.customerName;
        sale.warehouse = text(delivery, QStringLiteral("warehouse_id"));
        sale.fx = quote.value(QStringLiteral("fx_snapshot")).toObject();
        // The quote's lines are priced like those of a sale. No project is set for a delivery, so
        // a report filtered by project passes it over.
        priceLines(quote.value(QStringLiteral("lines")).toArray(), &sale);
        if (sale.day.isValid())
            found.append(sale);
    }
    // The newest first, as the documents are listed.
    std::stable_sort(found.begin(), found.end(), [](const Sale &a, const Sale &b) {
        // The sort is stable, so sales of the same instant keep the order they were found in,
        // documents before deliveries.
        return DevFixtures::instant(a.createdAt) > DevFixtures::instant(b.createdAt);
    });
    return found;
}

// Adds each line to the sale with "net", "tax" and "grand" beside its own keys, so that
// salesReport() can sum just the lines it keeps without knowing which form they were stored in.
void DevServerReports::priceLines(const QJsonArray &lines, Sale *sale)
{
    for (const QJsonValue &line : lines) {
        Value net = 0;
        Value tax = 0;
        Value grand = 0;
        lineAmounts(line.toObject(), &net, &tax, &grand);
        QJsonObject priced = line.toObject();
        priced.insert(QStringLiteral("net"), DevDecimal::format(net, 2));
        priced.insert(QStringLiteral("tax"), DevDecimal::format(tax, 2));
        priced.insert(QStringLiteral("grand"), DevDecimal::format(grand, 2));
        sale->lines.append(priced);
    }
}

bool DevServerReports::salesReport(
    const FakeRequest &request, QJsonObject *answer, FakeResponse *refusal) const
{
    QDate first;
    QDate last;
    // Cannot fail here: report() has already accepted the same query.
    periodOf(request, &first, &last, refusal);
    const QString customer = request.queryValue(QStringLiteral("customer_id")).trimmed();
    const QString product = request.queryValue(QStringLiteral("product_id")).trimmed();
    const QString category = request.queryValue(QStringLiteral("category_id")).trimmed();
    const QString project = request.queryValue(QStringLiteral("project_id")).trimmed();
    const QString search = request.queryValue(QStringLiteral("search")).trimmed();
    // Any other value, or none, groups by day.
    const bool monthly = request.queryValue(QStringLiteral("group_by")) == QLatin1String("MONTH");

    // A period's figures: its documents and customers, and its amounts.
    struct Period
    {
        QSet<QString> documents;
        QSet<QString> customers;
        Value net = 0;
        Value tax = 0;
        Value grand = 0;
    };
    // Sorted by key, and a year-first key sorts as its date does, so walking the map is walking
    // through time.
    QMap<QString, Period> periods;
    Value earlierNet = 0;
    const QDate earlierLast = first.isValid() ? first.addDays(-1) : QDate();
    // The period of the same length that ends the day before this one. For 1 to 10 March 2026
    // daysTo() is 9, so it starts 10 days earlier, on 19 February, and ends on 28 February. With
    // either end open there is nothing to compare with.
    const QDate earlierFirst
        = first.isValid() && last.isValid() ? first.addDays(-(first.daysTo(last) + 1)) : QDate();
    for (const Sale &sale : sales(m_fixtures)) {
        if (!customer.isEmpty() && sale.customer != customer)
            continue;
        if (!project.isEmpty() && sale.project != project)
            continue;
        // The lines the query asks for: of the product, or of the category.
        QList<QJsonObject> lines;
        // Gathers the names of all the lines, also of those the filters then drop. A search may
        // thus find a document by one product while only the lines of another are summed.
        QStringList names { sale.number, sale.customerName };
        for (const QJsonObject &line : sale.lines) {
            const QString productId = text(line, QStringLiteral("product_id"));
            const QJsonObject record = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
            names << text(record, QStringLiteral("name")) << text(record, QStringLiteral("sku"))
                  << text(line, QStringLiteral("description_snapshot"));
            if ((!product.isEmpty() && productId != product)
                || (!category.isEmpty() && text(record, QStringLiteral("category_id")) != category))
                continue;
            lines.append(line);
        }
        // A document without lines is left out only when a product or category is asked for;
        // otherwise it still counts as a document, with zero amounts.
        if (lines.isEmpty() && (!product.isEmpty() || !category.isEmpty()))
            continue;
        if (!DevListQuery::holds(names.join(QLatin1Char('\n')), search))
            continue;
        Value net = 0;
        Value tax = 0;
        Value grand = 0;
        for (const QJsonObject &line : lines) {
            net += DevDecimal::parse(text(line, QStringLiteral("net")));
            tax += DevDecimal::parse(text(line, QStringLiteral("tax")));
            grand += DevDecimal::parse(text(line, QStringLiteral("grand")));
        }
        // Has to come before the check of the asked period, which skips every sale of the earlier
        // one.
        if (earlierFirst.isValid() && within(sale.day, earlierFirst, earlierLast))
            earlierNet += net;
        if (!within(sale.day, first, last))
            continue;
        // The first sale of a day or month creates its entry, so periods without sales have no
        // row.
        Period &period = periods[sale.day.toString(
            monthly ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"))];
        period.documents.insert(sale.id);
        // A set, so a customer who buys three times in a period counts once.
        period.customers.insert(sale.customer);
        period.net += net;
        period.tax += tax;
        period.grand += grand;
    }

    // The largest grand total of the periods, which gets the full bar in the rows below.
    Value highest = 0;
    Value net = 0;
    Value grand = 0;
    qsizetype documents = 0;
    for (const Period &period : periods) {
        highest = qMax(highest, period.grand);
        net += period.net;
        grand += period.grand;
        // Each document falls in one period, so the counts add up to the number of documents.
        // Customers may come back in several periods, and so are not added up.
        documents += period.documents.size();
    }
    // The newest period first.
    QJsonArray rows;
    // Steps back before each use, because the end of a map has no entry to read.
    for (auto it = periods.constEnd(); it != periods.constBegin();) {
        --it;
        // The bar is rounded to one decimal: 50.00 against a highest of 150.00 gives 333.3,
        // rounded to 333 and divided by 10 to 33.3. When the highest is zero the bar is 0 and
        // nothing is divided.
        rows.append(QJsonObject { { QStringLiteral("period"), it.key() },
            { QStringLiteral("document_count"), int(it->documents.size()) },
            { QStringLiteral("customer_count"), int(it->customers.size()) },
            { QStringLiteral("net_total"), DevDecimal::format(it->net, 2) },
            { QStringLiteral("tax_total"), DevDecimal::format(it->tax, 2) },
            { QStringLiteral("grand_total"), DevDecimal::format(it->grand, 2) },
            { QStringLiteral("return_total"), QStringLiteral("0.00") },
            { QStringLiteral("bar_percent"),
                highest > 0 ? double(qRound64(double(it->grand) * 1000 / double(highest))) / 10
                            : 0.0 } });
    }
    answer->insert(QStringLiteral("title"),
        monthly ? QStringLiteral("Aylık satış satırı") : QStringLiteral("Günlük satış satırı"));
    answer->insert(QStringLiteral("items"), rows);
    answer->insert(QStringLiteral("total"), rows.size());
    // The average is of the net amount: 300.00 over 4 documents is 75.00. units() brings the count
    // to the scale of the amounts before the division, and without documents the average is zero.
    answer->insert(QStringLiteral("summary"),
        summarised(*answer,
            { { QStringLiteral("Net satış"), money(net) },
                { QStringLiteral("KDV dahil satış"), money(grand) },
                { QStringLiteral("Belge sayısı"), QString::number(documents) },
                { QStringLiteral("Ortalama sepet"),
                    money(documents ? DevDecimal::divide(net, DevDecimal::units(documents))
                                    : 0) } }));
    if (earlierFirst.isValid()) {
        // A net of 250.00 after 200.00 is a change of 50.00, or 25.00 %. After an earlier net of
        // zero there is no percentage, so it is sent as null.
        const Value change = net - earlierNet;
        answer->insert(QStringLiteral("comparison"),
            QJsonObject { { QStringLiteral("change_net"), DevDecimal::format(change, 2) },
                { QStringLiteral("change_percent"),
                    earlierNet == 0 ? QJsonValue()
                                    : QJsonValue(DevDecimal::format(
                                        DevDecimal::multiply(
                                            DevDecimal::divide(change, earlierNet),
                                            DevDecimal::units(100)),
                                        2)) } });
    } else {
        // The fixture object may bring a comparison of its own, which would not belong to the
        // period asked.
        answer->remove(QStringLiteral("comparison"));
    }
    return true;
}

// Shows the balances as they stand now, whatever the period; the period only decides whether a
// product counts as idle. Rows are made for pairs of product and warehouse and then filtered.
bool DevServerReports::stockReport(
    const FakeRequest &request, QJsonObject *answer, FakeResponse *refusal) const
{
    QDate first;
    QDate last;
    periodOf(request, &first, &last, refusal);
    const QHash<QString, Value> balances = m_stock->balances();
    const DevStockCosts costs = m_stock->costs();
    // The newest movement of each product in each warehouse, and whether
    // any of them falls in the period.
    QHash<QString, QString> lastMoved;
    QSet<QString> movedInPeriod;
    QSet<QString> movedProducts;
    for (const QJsonValue &value : m_stock->movements()) {
        const QJsonObject movement = value.toObject();
        const QString productId = text(movement, QStringLiteral("product_id"));
        const QString key
            = DevServerStock::pair(productId, text(movement, QStringLiteral("warehouse_id")));
        const QString time = text(movement, QStringLiteral("created_at"));
        // The list is newest first: the first movement met is the newest.
        if (!lastMoved.contains(key))
            lastMoved.insert(key, time);
        if (within(DevFixtures::day(time), first, last))
            movedInPeriod.insert(key);
        // Kept without warehouse or period, to tell a product that never moved at all from one
        // that moved in another warehouse.
        movedProducts.insert(productId);
    }
    const QJsonArray warehouses = m_fixtures.rows(kApi + QStringLiteral("/lookups/warehouses"));
    const QString askedWarehouse = request.queryValue(QStringLiteral("warehouse_id")).trimmed();
    const QString view = request.queryValue(QStringLiteral("stock_filter")).trimmed();
    QJsonArray rows;
    QSet<QString> products;
    Value value = 0;
    int low = 0;
    int idle = 0;
    for (const QJsonValue &productValue : m_fixtures.rows(kApi + QStringLiteral("/products"))) {
        const QJsonObject product = productValue.toObject();
        // An archived product has no row, and its stock is not in the value either. A product that
        // does not say counts as active.
        if (!product.value(QStringLiteral("is_active")).toBool(true))
            continue;
        const QString productId = text(product, QStringLiteral("id"));
        const Value minimum = DevDecimal::parse(text(product, QStringLiteral("min_stock")));
        // Counted by index, because the first warehouse is where a product that never moved is
        // listed.
        for (qsizetype w = 0; w < warehouses.size(); ++w) {
            const QJsonObject warehouse = warehouses.at(w).toObject();
            const QString warehouseId = text(warehouse, QStringLiteral("id"));
            const QString key = DevServerStock::pair(productId, warehouseId);
            // In the warehouse asked every active product stands, at zero
            // where it never moved, as the start page counts them; over
            // all warehouses each where it moved, and one that never moved
            // anywhere at zero in the first.
            const bool listed = askedWarehouse.isEmpty()
                ? lastMoved.contains(key) || (!movedProducts.contains(productId) && w == 0)
                : warehouseId == askedWarehouse;
            if (!listed)
                continue;
            // A pair without a balance reads as zero.
            const Value quantity = balances.value(key);
            // Critical comes first: a product below its minimum that also stood still counts as
            // LOW and not as IDLE. With no period asked, any dated movement is enough for OK.
            const QString state = DevServerStock::critical(quantity, minimum)
                ? QStringLiteral("LOW")
                : movedInPeriod.contains(key) ? QStringLiteral("OK")
                                              : QStringLiteral("IDLE");
            // Where the product never moved, the time and the unit cost are null rather than zero,
            // so that the reader can tell "unknown" from "nothing".
            const QJsonObject row {
                { QStringLiteral("product_code"), product.value(QStringLiteral("sku")) },
                { QStringLiteral("product_name"), product.value(QStringLiteral("name")) },
                { QStringLiteral("product_id"), productId },
                { QStringLiteral("category_id"), product.value(QStringLiteral("category_id")) },
                { QStringLiteral("warehouse_name"), warehouse.value(QStringLiteral("name")) },
                { QStringLiteral("warehouse_id"), warehouseId },
                { QStringLiteral("quantity"), DevDecimal::format(quantity, 3) },
                { QStringLiteral("unit_code"),
                    m_fixtures
                        .row(kApi + QStringLiteral("/lookups/units"),
                            text(product, QStringLiteral("unit_id")))
                        .value(QStringLiteral("code")) },
                { QStringLiteral("min_stock"), DevDecimal::format(minimum, 3) },
                { QStringLiteral("stock_state"), state },
                { QStringLiteral("stock_state_label"), stockLabel(state) },
                { QStringLiteral("last_movement_at"),
                    lastMoved.contains(key) ? QJsonValue(lastMoved.value(key)) : QJsonValue() },
                { QStringLiteral("last_movement_label"),
                    lastMoved.contains(key) ? QJsonValue(timeLabel(lastMoved.value(key)))
                                            : QJsonValue() },
                { QStringLiteral("unit_cost_net"),
                    lastMoved.contains(key) ? QJsonValue(
                        DevDecimal::format(costs.holding(productId, warehouseId).average, 4))
                                            : QJsonValue() },
                { QStringLiteral("stock_value_net"),
                    DevDecimal::format(costs.holding(productId, warehouseId).value, 2) },
            };
            // Tested on the finished row, as the search and the filters read its keys. For
            // "stock_filter" both an empty value and "ALL" mean every state.
            if (!searched(row, { QStringLiteral("product_code"), QStringLiteral("product_name"),
                                   QStringLiteral("warehouse_name") },
                    request.queryValue(QStringLiteral("search")))
                || !filtered(row, request,
                    { QStringLiteral("warehouse_id"), QStringLiteral("product_id"),
                        QStringLiteral("category_id") })
                || (!view.isEmpty() && view != QLatin1String("ALL") && view != state))
                continue;
            rows.append(row);
            // A set, so a product with rows in two warehouses is one product on the card.
            products.insert(productId);
            // Summed from the rounded text of the row, so that the card equals the sum of the
            // values shown.
            value += DevDecimal::parse(text(row, QStringLiteral("stock_value_net")));
            // Adds 1 when true. These count rows, not products: one product critical in two
            // warehouses adds 2.
            low += state == QLatin1String("LOW");
            idle += state == QLatin1String("IDLE");
        }
    }
    answer->insert(QStringLiteral("items"), rows);
    answer->insert(QStringLiteral("total"), rows.size());
    answer->insert(QStringLiteral("summary"),
        summarised(*answer,
            { { QStringLiteral("Stok değeri"), money(value) },
                { QStringLiteral("Ürün sayısı"), QString::number(products.size()) },
                { QStringLiteral("Kritik stok"), QString::number(low) },
                { QStringLiteral("Dönemde hareketsiz"), QString::number(idle) } }));
    return true;
}

// Lists the movements of the period with what each cost, and adds up costs in and out over the
// rows that pass the filters.
bool DevServerReports::movementReport(
    const FakeRequest &request, QJsonObject *answer, FakeResponse *refusal) const
{
    QDate first;
    QDate last;
    periodOf(request, &first, &last, refusal);
    const DevStockCosts costs = m_stock->costs();
    QJsonArray rows;
    Value incoming = 0;
    Value outgoing = 0;
    // Newest first, by their times.
    for (const QJsonValue &value : m_stock->movements()) {
        const QJsonObject movement = value.toObject();
        // A movement without a readable time is left out even when no period is asked.
        if (!within(DevFixtures::day(text(movement, QStringLiteral("created_at"))), first, last))
            continue;
        const QString productId = text(movement, QStringLiteral("product_id"));
        // The movement does not supply the category here; it comes from the product, and the
        // category filter needs it in the row.
        const QJsonObject product = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
        const DevStockCosts::Cost cost = costs.cost(text(movement, QStringLiteral("id")));
        // The row is sent under the report's own kind, so "movement_type" here may be SALE where
        // the movement itself says ISSUE.
        const QString kind = movementKind(movement);
        const QJsonObject row {
            { QStringLiteral("id"), movement.value(QStringLiteral("id")) },
            { QStringLiteral("created_at"), movement.value(QStringLiteral("created_at")) },
            { QStringLiteral("time_label"),
                timeLabel(text(movement, QStringLiteral("created_at"))) },
            { QStringLiteral("movement_type"), kind },
            { QStringLiteral("movement_label"), movementLabel(kind) },
            { QStringLiteral("document_no"), movement.value(QStringLiteral("reference_number")) },
            { QStringLiteral("document_label"), documentLabel(movement) },
            { QStringLiteral("product_name"), movement.value(QStringLiteral("product_name")) },
            { QStringLiteral("product_id"), productId },
            { QStringLiteral("category_id"), product.value(QStringLiteral("category_id")) },
            { QStringLiteral("warehouse_name"),
                m_fixtures
                    .row(kApi + QStringLiteral("/lookups/warehouses"),
                        text(movement, QStringLiteral("warehouse_id")))
                    .value(QStringLiteral("name")) },
            { QStringLiteral("warehouse_id"), movement.value(QStringLiteral("warehouse_id")) },
            { QStringLiteral("quantity_delta"), movement.value(QStringLiteral("quantity_delta")) },
            { QStringLiteral("unit_cost_net"), DevDecimal::format(cost.unit, 4) },
            { QStringLiteral("total_cost_net"), DevDecimal::format(cost.total, 2) },
        };
        if (!searched(row, { QStringLiteral("document_no"), QStringLiteral("product_name"),
                               QStringLiteral("warehouse_name") },
                request.queryValue(QStringLiteral("search")))
            || !filtered(row, request,
                { QStringLiteral("warehouse_id"), QStringLiteral("product_id"),
                    QStringLiteral("category_id") }))
            continue;
        rows.append(row);
        // The sign of the cost tells the direction. Subtracting a negative cost makes `outgoing` a
        // positive sum: +500.00 and -120.00 give 500.00 in, 120.00 out and a net change of 380.00.
        if (cost.total > 0)
            incoming += cost.total;
        else
            outgoing -= cost.total;
    }
    answer->insert(QStringLiteral("items"), rows);
    answer->insert(QStringLiteral("total"), rows.size());
    answer->insert(QStringLiteral("summary"),
        summarised(*answer,
            { { QStringLiteral("Giriş maliyeti"), money(incoming) },
                { QStringLiteral("Çıkış maliyeti"), money(outgoing) },
                { QStringLiteral("Hareket sayısı"), QString::number(rows.size()) },
                { QStringLiteral("Net maliyet değişimi"), money(incoming - outgoing) } }));
    return true;
}

// The report as a file, with every filtered row: the PDF and the workbook
// as DevReportPrint makes them, a page at a time while the file goes out,
// so that a report of tens of thousands of rows keeps no other request
// waiting.
FakeResponse DevServerReports::exported(
    const QString &kind, const QString &format, const QJsonObject &report) const
{
    // Anything but "xlsx" is the PDF, as answer() lets only these two formats through.
    if (format == QLatin1String("xlsx"))
        return FakeResponse::made(DevReportPrint::workbookMaker(report, kind),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    // The PDF also names the issuer, read from the company profile in the fixtures.
    return FakeResponse::made(
        DevReportPrint::pdfMaker(
            report, DevDocumentPrint::issuerOf(DevDocumentPrint::companyProfile(m_fixtures)).name),
        "application/pdf");
}
