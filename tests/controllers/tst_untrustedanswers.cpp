/*
 * Signs a client in against a fake server, serves one answer to a controller, and checks that a
 * good answer is taken and a spoilt one refused. `cases()` is the shared table: `read_data()`
 * makes from each entry one row with the answer as it stands and one row for each change, and
 * `read()` runs a row with a `Client` of its own. `changed()` builds the spoilt answer, so a row
 * differs from the accepted one in one place. Within a row the order matters: sign in, settle,
 * prepare, register the answer, start the read, settle again, then look. Where an entry has a
 * follow-up, the row also tries to write from the failed read and counts that no such request went
 * out.
 */
#include "QmlTestBackend.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

// Answers whose fields have their JSON types but values the client cannot
// trust, each read by the controller that asks for it: a price or a count
// below zero, a discount past 100 %, a currency that disagrees with its
// snapshot, a total without its currency, a calculation that leaves a line
// unpriced, rates without their selling side, a list that is no list, a
// code the client does not know. The answer as the server gives it is
// taken; the changed one is a failed read that says so where the read's
// failures are said (what was wrong with it, and that a retry would not
// mend it), and nothing of it is taken, shown or sent.
namespace {

using namespace Qt::StringLiterals;

// The work order's id. The billing and work order cases build their paths from it and give it as
// the record's `id`, so the record served is the one asked for.
const QString kWork = u"9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503"_s;

// Holds the whole client side of one row. `read()` makes it afresh, so controller state and the
// server's counts do not pass from one row to the next.
struct Client
{
    QmlTestBackend backend;

    FakeServer &server() { return backend.rig().server; }

    // Returns as soon as the session is authenticated, while requests begun by signing in may
    // still be awaiting their replies. A caller has to run `settled()` next, as `read()` does,
    // before it relies on a quiet client.
    bool signIn()
    {
        // Set before signing in, so that requests made from then on have an answer. It ignores
        // which request it is given: a path with no answer of its own gets an empty list with a
        // total of 0.
        server().setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() }, { "total", 0 } });
        });
        backend.signIn(u"ayse"_s, u"MASTER"_s);
        return TestSupport::waitUntil([this] { return backend.session()->authenticated(); });
    }

    // Waits until no reply is awaited, and goes on for three rounds, because handling one reply
    // can start the next request: the rates case, for one, reads the stored rates and then
    // refreshes them. A single wait could stop in the gap between the two. False means that a
    // round timed out or that replies were still awaited after the third.
    bool settled()
    {
        for (int round = 0; round < 3; ++round) {
            if (!TestSupport::waitUntil([this] { return backend.repliesAwaited() == 0; }, 10000))
                return false;
            // Lets queued work run once the replies are in. A request it starts raises the count
            // again, and the next round, or the final check, sees it.
            QCoreApplication::processEvents();
        }
        return backend.repliesAwaited() == 0;
    }

    // Counts over the whole life of the row, since no row clears the server's requests. A
    // `prepare` step must therefore not make the case's own request, or the check for exactly one
    // in `read()` fails.
    int sent(const QByteArray &method, const QString &path)
    {
        return server().requestCount(method, path);
    }
};

// The controller's message if it stands as failed, else an empty string. A message shown beside a
// success thus does not count as a failure said, and the accepted rows can compare with an empty
// string.
QString message(AreaController *controller)
{
    return controller->failed() ? controller->message() : QString();
}

// `record` with `value` at `path` (keys joined by ".", a number picking an
// element of a list); an undefined value removes the key.
QJsonValue changed(const QJsonValue &record, const QStringList &path, const QJsonValue &value)
{
    // The end of the recursion: the path is used up, and the value takes the place of what stood
    // here. Called with an empty path from outside, it would replace the whole record, so the
    // accepted rows do not go through this function.
    if (path.isEmpty())
        return value;
    // One step is taken per call and the rest of the path handed down. For `lines`, `1`,
    // `unit_price_net` the calls go into the object, then the second element of its list, then
    // that element's key, and each level puts the changed part back on the way out.
    const QString step = path.first();
    bool index = false;
    const int at = step.toInt(&index);
    // A step that reads as a number is taken as a place in a list, so a key made of digits in an
    // object cannot be reached.
    if (index) {
        // A copy, as is the object below: the record passed in stays as it was, and the table's
        // answer can serve the other rows of its case.
        QJsonArray entries = record.toArray();
        // `replace()` needs an element already at this place; a path may change an entry of a list
        // but not append one.
        entries.replace(at, changed(entries.at(at), path.mid(1), value));
        return entries;
    }
    QJsonObject object = record.toObject();
    // Undefined and null differ here: undefined takes the key out, while null leaves the key in
    // place with no value. The table uses both, as in a total without its currency and a line
    // whose price is null.
    if (path.size() == 1 && value.isUndefined())
        object.remove(step);
    else
        object.insert(step, changed(object.value(step), path.mid(1), value));
    return object;
}

// A priced product line as the sale calculation gives it back. The prices have four decimals and
// the quantity three, unlike the shorter figures the client sends in `kSale`.
QJsonObject line(const char *product, const char *price)
{
    return QJsonObject { { "line_type", "PRODUCT" }, { "product_id", product },
        { "quantity", "2.000" }, { "unit_price_net", price }, { "discount_rate", "0" },
        { "tax_rate_snapshot", "20" }, { "grand_total", "360.00" } };
}

// The sale the preview sends. Its two lines have the products, quantities and prices of the lines
// in `kSaleCalculation`, in the same order; change one and the other has to follow, or the answer
// no longer fits what was asked.
const QVariantMap kSale { { "kind", "SALE" }, { "customer_id", "cus-1" },
    { "lines",
        QVariantList {
            QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "p-1" }, { "quantity", "2" },
                { "unit_price_net", "150" }, { "discount_rate", "0" } },
            QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "p-2" }, { "quantity", "2" },
                { "unit_price_net", "170.85" }, { "discount_rate", "0" } } } } };

// The figures agree with the two lines: 2 × 150.00 + 2 × 170.85 is 641.70, and 20 % tax on it
// makes 770.04.
const QJsonObject kSaleCalculation { { "expected_hash", "h-1" }, { "subtotal", "641.70" },
    { "grand_total", "770.04" },
    { "lines", QJsonArray { line("p-1", "150.0000"), line("p-2", "170.8500") } } };

// 3 × 129.0000 is 387.00, less 10 % is 348.30, and with 20 % tax 417.96, which is also the total
// of the sale that holds it. That answer carries the line twice, in `lines` and in
// `snapshot.lines`; the quantity is changed in the first and the discount in the second, so both
// copies have to be checked.
const QJsonObject kDocumentLine { { "line_type", "PRODUCT" }, { "product_id", "p-1" },
    { "quantity", "3.000" }, { "unit_price_net", "129.0000" }, { "discount_rate", "10" },
    { "grand_total", "417.96" } };

// A quote in TRY, whose `fx_snapshot` is null. Changing the currency alone to USD leaves that null
// in place, and this is the disagreement the row tests. One line at 5800.0000 with 20 % tax makes
// the total of 6960.00.
const QJsonObject kQuote { { "id", "q-1" }, { "quote_no", "TKL-2026-0044" }, { "revision", 1 },
    { "current_revision", 1 }, { "visibility_revision", 1 }, { "status", "DRAFT" },
    { "is_archived", false }, { "grand_total", "6960.00" }, { "currency", "TRY" },
    { "fx_snapshot", QJsonValue() },
    { "lines",
        QJsonArray { QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "p-1" },
            { "quantity", "1.000" }, { "unit_price_net", "5800.0000" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" } } } } };

// Served for the stored rates and for their refresh alike. The changes aim at the first entry,
// USD, or at the whole list.
const QJsonObject kRates {
    { "id", "fx-1" }, { "available", true }, { "rate_date", "2026-03-02" },
    { "rates",
        QJsonArray {
            QJsonObject { { "currency", "USD" }, { "buy", "36.0927" }, { "sell", "36.1578" } },
            QJsonObject { { "currency", "EUR" }, { "buy", "37.5214" }, { "sell", "37.5890" } } } }
};

// One answer of the table, and the changes that make it untrusted.
struct Case
{
    // Opens the name of each row made from the case, followed by the name of the change.
    const char *name;
    QByteArray method;
    // With `method`, both registers the answer and counts the requests, so it has to be the exact
    // path the controller asks for.
    QString path;
    // Has to be an answer the controller takes as it stands. If it were refused for some other
    // reason, the changed rows would prove nothing about their changes; the case's first row
    // guards against that.
    QJsonValue answer;
    // Each change: its name, the path of keys it changes and the value put there.
    QList<std::tuple<QString, QStringList, QJsonValue>> changes;
    // Brings the client to where the read can be asked for, or registers further answers the read
    // needs. It runs before the case's own answer is registered. Null skips it, and false fails
    // the row.
    std::function<bool(Client &)> prepare;
    // Makes the one request under test. It does not wait; `read()` settles afterwards.
    std::function<void(Client &)> start;
    // The failure as the controller tells it, empty when there is none.
    std::function<QString(Client &)> said;
    // Whether the controller now holds something from the answer. It has to be false before
    // `start`, or a refused row would fail on what was left from earlier.
    std::function<bool(Client &)> taken;
    // After a failed read: what would send a write from it, and that write's
    // request, which is never made.
    std::function<void(Client &)> follow = nullptr;
    // Read only when `follow` is set; a case without a follow-up leaves this and the path empty.
    QByteArray followMethod = {};
    QString followPath = {};
};

// Rows carry an index into this list and not the case itself, so `read_data()` and `read()` have
// to see the same list in the same order.
const QList<Case> &cases()
{
    // Built on the first call and kept for the run. An entry's changes start from its unchanged
    // answer and do not add up. In the first entry a list of one line is well formed in itself,
    // and is refused because the sale sent two.
    static const QList<Case> table {
        { "quick sale calculation", "POST", u"/api/v1/sales/calculate"_s, kSaleCalculation,
            { { u"a line's price null"_s, { u"lines"_s, u"1"_s, u"unit_price_net"_s },
                  QJsonValue() },
                { u"one line of two"_s, { u"lines"_s }, QJsonArray { line("p-1", "150.0000") } },
                { u"a line's price below zero"_s, { u"lines"_s, u"0"_s, u"unit_price_net"_s },
                    u"-150.0000"_s } },
            nullptr, [](Client &c) { c.backend.business()->preview(kSale); },
            [](Client &c) { return message(c.backend.business()); },
            [](Client &c) { return !c.backend.business()->calculation().isEmpty(); },
            [](Client &c) { c.backend.business()->save(); }, "POST", u"/api/v1/sales"_s },
        { "count preview", "POST", u"/api/v1/stock-counts/cnt-1/preview"_s,
            QJsonObject { { "can_apply", true }, { "revision", 2 }, { "expected_hash", "h-2" },
                { "lines",
                    QJsonArray {
                        QJsonObject { { "product_id", "p-1" }, { "expected_quantity", "1250.500" },
                            { "counted_quantity", "1200.000" }, { "difference", "-50.500" } } } } },
            { { u"counted -1200"_s, { u"lines"_s, u"0"_s, u"counted_quantity"_s },
                u"-1200.000"_s } },
            [](Client &c) {
                // The preview is asked for on an open count, so the count is served and opened
                // first, at the same revision 2 that the preview gives back. In that preview
                // 1200.000 counted against 1250.500 expected makes the difference of -50.500.
                c.server().on("GET", u"/api/v1/stock-counts/cnt-1"_s,
                    FakeResponse::json(QJsonObject { { "id", "cnt-1" }, { "revision", 2 },
                        { "state", "OPEN" }, { "lines", QJsonArray() } }));
                c.backend.counts()->open(u"cnt-1"_s);
                // Checks that the count did open, so that a failure there shows in the preparation
                // and is not mistaken for a refused preview.
                return c.settled() && !c.backend.counts()->document().isEmpty();
            },
            [](Client &c) { c.backend.counts()->preview(); },
            [](Client &c) { return message(c.backend.counts()); },
            [](Client &c) { return !c.backend.counts()->review().isEmpty(); },
            [](Client &c) { c.backend.counts()->apply(); }, "POST",
            u"/api/v1/stock-counts/cnt-1/apply"_s },
        { "quote", "GET", u"/api/v1/quotes/q-1"_s, kQuote,
            { { u"a line's price below zero"_s, { u"lines"_s, u"0"_s, u"unit_price_net"_s },
                  u"-5800.0000"_s },
                { u"USD without its snapshot"_s, { u"currency"_s }, u"USD"_s } },
            [](Client &c) {
                // Revisions come as a bare list, a shape the fallback's object does not have. With
                // this answer in place, a failure said in the row comes from the quote itself.
                c.server().on("GET", u"/api/v1/quotes/q-1/revisions"_s,
                    FakeResponse::json(QJsonArray { QJsonObject { { "revision", 1 } } }));
                return true;
            },
            [](Client &c) { c.backend.commerce()->openQuote(u"q-1"_s); },
            [](Client &c) { return message(c.backend.commerce()); },
            [](Client &c) { return !c.backend.commerce()->quote().isEmpty(); } },
        { "document centre sale", "GET", u"/api/v1/documents/sales/sat-1"_s,
            QJsonObject { { "id", "sat-1" }, { "family", "sales" }, { "kind", "SALES_ORDER" },
                { "document_no", "SIP/2026/0004" }, { "currency", "TRY" },
                { "grand_total", "417.96" }, { "lines", QJsonArray { kDocumentLine } },
                { "snapshot", QJsonObject { { "lines", QJsonArray { kDocumentLine } } } } },
            { { u"quantity -3"_s, { u"lines"_s, u"0"_s, u"quantity"_s }, u"-3.000"_s },
                { u"discount 150 %"_s, { u"snapshot"_s, u"lines"_s, u"0"_s, u"discount_rate"_s },
                    u"150"_s } },
            nullptr, [](Client &c) { c.backend.documents()->open(u"sales"_s, u"sat-1"_s); },
            [](Client &c) { return message(c.backend.documents()); },
            [](Client &c) { return !c.backend.documents()->document().isEmpty(); } },
        { "recorded receipt", "GET", u"/api/v1/purchase-receipts/pr-1"_s,
            QJsonObject { { "id", "pr-1" }, { "receipt_no", "ALS-2026-0087" },
                { "grand_total", "14220.00" }, { "currency", "TRY" },
                { "lines",
                    QJsonArray { QJsonObject { { "product_id", "p-1" }, { "quantity", "5.000" },
                        { "unit_price_net", "2370.0000" } } } } },
            { { u"quantity -5"_s, { u"lines"_s, u"0"_s, u"quantity"_s }, u"-5.000"_s } }, nullptr,
            [](Client &c) { c.backend.purchases()->openReceipt(u"pr-1"_s); },
            [](Client &c) { return message(c.backend.purchases()); },
            [](Client &c) { return !c.backend.purchases()->receipt().isEmpty(); } },
        { "work order billing preview", "POST",
            u"/api/v1/field/work-orders/"_s + kWork + u"/billing/preview"_s,
            QJsonObject { { "expected_hash", "h-3" },
                { "snapshot",
                    QJsonObject { { "currency", "TRY" }, { "subtotal", "10650.00" },
                        { "tax_total", "2130.00" }, { "grand_total", "12780.00" },
                        { "lines",
                            QJsonArray {
                                QJsonObject { { "description", "Kombi bakımı" },
                                    { "quantity", "1.000" }, { "unit_price_net", "2650.0000" },
                                    { "line_total", "2650.00" } },
                                QJsonObject { { "description", "Petek temizliği" },
                                    { "quantity", "4.000" }, { "unit_price_net", "2000.0000" },
                                    { "line_total", "8000.00" } } } } } } },
            { { u"without its currency"_s, { u"snapshot"_s, u"currency"_s },
                  QJsonValue(QJsonValue::Undefined) },
                { u"a total its lines do not make"_s, { u"snapshot"_s, u"grand_total"_s },
                    u"14780.00"_s },
                { u"a line more than its subtotal holds"_s,
                    { u"snapshot"_s, u"lines"_s, u"1"_s, u"line_total"_s }, u"9000.00"_s },
                { u"without its lines"_s, { u"snapshot"_s, u"lines"_s },
                    QJsonValue(QJsonValue::Undefined) } },
            [](Client &c) {
                // A finished work order with two lines to bill, no visit planned or in progress
                // and nothing left on a vehicle. Its revision 3 is the one the billing preview
                // sends as `expected_revision`.
                c.server().on("GET", u"/api/v1/field/work-orders/"_s + kWork,
                    FakeResponse::json(QJsonObject { { "id", kWork }, { "revision", 3 },
                        { "status", "COMPLETED" }, { "work_no", "IS-2025-0045" },
                        { "visits",
                            QJsonObject {
                                { "total", 2 }, { "PLANNED", 0 }, { "IN_PROGRESS", 0 } } },
                        { "billable_lines", 2 }, { "unreturned_groups", 0 } }));
                c.backend.field()->open(u"work-orders"_s, kWork);
                // The billing preview starts from the open work order, so the row stops here if
                // that was not taken.
                return c.settled() && !c.backend.field()->workOrder().isEmpty();
            },
            [](Client &c) {
                // The preview's figures add up: 2650.00 + 8000.00 is the subtotal of 10650.00, and
                // 2130.00 tax makes 12780.00. Two changes break one sum each: a total of 14780.00
                // no longer matches subtotal and tax, and a second line of 9000.00 brings the
                // lines to 11650.00, above the subtotal.
                c.backend.field()->prepareWork(u"billing"_s,
                    { { "expected_revision", 3 }, { "kind", "SALE" },
                        { "payment_terms", QVariantMap { { "mode", "CASH" } } } });
            },
            [](Client &c) { return message(c.backend.field()); },
            [](Client &c) { return !c.backend.field()->preview().isEmpty(); },
            [](Client &c) { c.backend.field()->postWork(); }, "POST",
            u"/api/v1/field/work-orders/"_s + kWork + u"/billing"_s },
        { "vehicle ledger preview", "POST", u"/api/v1/field/vehicle-entries/preview"_s,
            QJsonObject { { "expected_hash", "h-4" }, { "kind", "FUEL" },
                { "occurred_on", "2026-03-02" }, { "amount_total", "2450.00" },
                { "liters", "48.000" }, { "direction", 1 },
                { "snapshot", QJsonObject { { "currency", "TRY" }, { "plate", "34ABC123" } } } },
            { { u"without its currency"_s, { u"snapshot"_s, u"currency"_s },
                  QJsonValue(QJsonValue::Undefined) },
                { u"a day that does not exist"_s, { u"occurred_on"_s }, u"2026-02-30"_s },
                { u"a direction neither an entry's nor a reversal's"_s, { u"direction"_s }, 3 },
                { u"without its direction"_s, { u"direction"_s },
                    QJsonValue(QJsonValue::Undefined) },
                { u"an entry's amount below zero"_s, { u"amount_total"_s }, u"-2450.00"_s },
                { u"an entry's litres below zero"_s, { u"liters"_s }, u"-48.000"_s },
                { u"a reversal's amount above zero"_s, { u"direction"_s }, -1 } },
            nullptr,
            [](Client &c) {
                // The answer is an entry, with direction 1 and amounts above zero. Turning the
                // direction alone to -1 leaves 2450.00 standing on a reversal, whose amount may
                // not be above zero, so sign and direction are checked together. The follow-up is
                // the same `postWork()` as for billing; the path it would post to differs.
                c.backend.field()->prepareVehicleEntry(
                    { { "kind", "FUEL" }, { "amount_total", "2450.00" } });
            },
            [](Client &c) { return message(c.backend.field()); },
            [](Client &c) { return !c.backend.field()->preview().isEmpty(); },
            [](Client &c) { c.backend.field()->postWork(); }, "POST",
            u"/api/v1/field/vehicle-entries"_s },
        { "count", "GET", u"/api/v1/stock-counts/cnt-7"_s,
            QJsonObject { { "id", "cnt-7" }, { "revision", 3 }, { "state", "OPEN" },
                { "count_no", "SAY-2026-0007" },
                { "lines",
                    QJsonArray {
                        QJsonObject { { "product_id", "p-1" }, { "sku_snapshot", "KBL-NYM-325" },
                            { "expected_quantity", "150.000" }, { "counted_quantity", "146.500" },
                            { "difference", "-3.500" } },
                        QJsonObject { { "product_id", "p-2" }, { "sku_snapshot", "KBL-TTR-21" },
                            { "expected_quantity", "-4.000" }, { "counted_quantity", QJsonValue() },
                            { "difference", QJsonValue() } } } } },
            { { u"the ledger's quantity no figure"_s,
                  { u"lines"_s, u"0"_s, u"expected_quantity"_s }, u"abc"_s },
                { u"a difference the count does not make"_s,
                    { u"lines"_s, u"0"_s, u"difference"_s }, u"-99999.000"_s },
                { u"a difference of four decimals"_s, { u"lines"_s, u"0"_s, u"difference"_s },
                    u"-3.5000"_s },
                { u"a difference beside no ledger quantity"_s,
                    { u"lines"_s, u"0"_s, u"expected_quantity"_s }, QJsonValue() } },
            nullptr, [](Client &c) { c.backend.counts()->open(u"cnt-7"_s); },
            [](Client &c) { return message(c.backend.counts()); },
            [](Client &c) { return !c.backend.counts()->document().isEmpty(); },
            [](Client &c) {
                // `save()` is given a quantity and no product, so the line has to be selected
                // first. In the answer 146.500 - 150.000 makes -3.500; the same figure written
                // -3.5000 is refused for its fourth decimal. The second line shows what is
                // accepted: a ledger quantity below zero, and a line not yet counted, with both
                // its count and its difference null.
                c.backend.counts()->select(QVariantMap { { "product_id", "p-1" } });
                c.backend.counts()->save(u"140"_s);
            },
            "POST", u"/api/v1/stock-counts/cnt-7/entries"_s },
        { "dues", "GET", u"/api/v1/finance/dues"_s,
            QJsonObject { { "total", 2 }, { "page", 1 },
                { "items",
                    QJsonArray { QJsonObject { { "id", "fe-1001" }, { "account_id", "fa-0001" },
                                     { "description", "SF-2026-0142" }, { "amount", "36500.0000" },
                                     { "remaining", "21500.0000" }, { "reserved", "0.0000" },
                                     { "available", "21500.0000" }, { "due_date", "2026-02-21" } },
                        QJsonObject { { "id", "fe-2002" }, { "account_id", "fa-0002" },
                            { "description", "ALF-2026-0031" }, { "amount", "-18410.5000" },
                            { "remaining", "-18410.5000" }, { "reserved", "-5000.0000" },
                            { "available", "-13410.5000" } } } } },
            { { u"a receivable with a payable's amount unreserved"_s,
                  { u"items"_s, u"0"_s, u"available"_s }, u"-21500.0000"_s },
                { u"a payable with a receivable's amount left"_s,
                    { u"items"_s, u"1"_s, u"remaining"_s }, u"18410.5000"_s },
                { u"more unreserved than left"_s, { u"items"_s, u"0"_s, u"available"_s },
                    u"36500.0000"_s },
                { u"without its amount"_s, { u"items"_s, u"1"_s, u"amount"_s },
                    QJsonValue(QJsonValue::Undefined) } },
            nullptr, [](Client &c) { c.backend.finance()->load(u"dues"_s); },
            [](Client &c) { return message(c.backend.finance()); },
            [](Client &c) {
                // Looks at the items and not at the listing as a whole. In them what is available
                // is what remains less what is reserved, with a payable's figures below zero:
                // -18410.5000 - (-5000.0000) is -13410.5000.
                return !c.backend.finance()->listing().value(u"items"_s).toList().isEmpty();
            } },
        { "work order", "GET", u"/api/v1/field/work-orders/"_s + kWork,
            QJsonObject { { "id", kWork }, { "revision", 3 }, { "status", "COMPLETED" },
                { "work_no", "IS-2025-0045" },
                { "visits",
                    QJsonObject { { "total", 2 }, { "PLANNED", 0 }, { "IN_PROGRESS", 0 } } },
                { "billable_lines", 2 }, { "unreturned_groups", 0 } },
            { { u"without its revision"_s, { u"revision"_s }, QJsonValue(QJsonValue::Undefined) },
                // A count it does not give is 0 (and lines to bill not
                // given offer no billing); one given as text is no count.
                { u"what it has to bill as text"_s, { u"billable_lines"_s }, u"2"_s },
                { u"its open visits as text"_s, { u"visits"_s, u"PLANNED"_s }, u"1"_s },
                { u"what is left on a vehicle as text"_s, { u"unreturned_groups"_s }, u"2"_s } },
            nullptr, [](Client &c) { c.backend.field()->open(u"work-orders"_s, kWork); },
            [](Client &c) { return message(c.backend.field()); },
            [](Client &c) { return !c.backend.field()->workOrder().isEmpty(); },
            [](Client &c) { c.backend.field()->workStatus(u"IN_PROGRESS"_s, u"Yeniden açıldı"_s); },
            "POST", u"/api/v1/field/work-orders/"_s + kWork + u"/status"_s },
        { "rates", "GET", u"/api/v1/fx/rates"_s, kRates,
            { { u"a rate without its currency"_s, { u"rates"_s },
                  QJsonArray { QJsonObject { { "buy", "36.0927" }, { "sell", "36.1578" } } } },
                { u"a selling rate of zero"_s, { u"rates"_s, u"0"_s, u"sell"_s }, u"0"_s },
                { u"a list of rates that is no list"_s, { u"rates"_s }, u"USD 36,1578"_s } },
            [](Client &c) {
                // The stored rates are read, then refreshed: both alike.
                c.server().on("POST", u"/api/v1/fx/rates/refresh"_s, FakeResponse::json(kRates));
                // The refresh is given the unchanged rates in the changed rows too. If it were
                // made after a refused read and its answer taken, the list would fill and the row
                // would fail.
                return true;
            },
            [](Client &c) { c.backend.fx()->loadRates(false); },
            [](Client &c) { return c.backend.fx()->rateMessage(); },
            [](Client &c) {
                // Asks for entries in the list, so an answer object whose `rates` is a text does
                // not count as taken.
                return !c.backend.fx()->rates().value(u"rates"_s).toList().isEmpty();
            } },
        { "photo search", "POST", u"/api/v1/products/p-1/photo-search"_s,
            QJsonObject { { "id", "srch-1" },
                { "items",
                    QJsonArray { QJsonObject {
                        { "title", "NYM 3x2,5" }, { "source", "example.test" } } } } },
            { { u"items no list"_s, { u"items"_s }, u"abc"_s } },
            [](Client &c) {
                // The search belongs to the open product. Settling lets the requests made by
                // opening it finish before the search is started.
                c.backend.photos()->openProduct(u"p-1"_s);
                return c.settled();
            },
            [](Client &c) { c.backend.photos()->search(u"YANDEX"_s, u"NYM 3x2,5"_s); },
            [](Client &c) { return message(c.backend.photos()); },
            [](Client &c) {
                // `items` given as text reads as an empty list here, so this alone would not show
                // the refusal; the message checked beside it does.
                return !c.backend.photos()->searchResults().value(u"items"_s).toList().isEmpty();
            } },
        { "employee card", "GET", u"/api/v1/hr/employees/emp-1"_s,
            QJsonObject { { "id", "emp-1" }, { "revision", 2 }, { "full_name", "Ayşe Yılmaz" },
                { "employment_type", "PERMANENT" }, { "phone", "0532 418 27 90" } },
            { { u"employment CONTRACT"_s, { u"employment_type"_s }, u"CONTRACT"_s } }, nullptr,
            [](Client &c) { c.backend.hr()->openEmployee(u"emp-1"_s); },
            [](Client &c) { return message(c.backend.hr()); },
            [](Client &c) { return !c.backend.hr()->employee().isEmpty(); },
            [](Client &c) {
                // The number differs from the card's in its last digit, so the save is given a
                // real change, and the PUT that does not come cannot be put down to an unchanged
                // card.
                c.backend.hr()->saveEmployee({ { "phone", "0532 418 27 91" } });
            },
            "PUT", u"/api/v1/hr/employees/emp-1"_s },
    };
    return table;
}

} // namespace

class TestUntrustedAnswers : public QObject
{
    Q_OBJECT

private slots:
    // The quick sale calculation, with three changes, gives four rows: one trusted and three not.
    void read_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("trusted");
        for (int i = 0; i < cases().size(); ++i) {
            const Case &entry = cases().at(i);
            // The path and value of this row are placeholders; `read()` does not use them when
            // `trusted` is true.
            QTest::newRow((QByteArray(entry.name) + ": as the server answers").constData())
                << i << QStringList() << QJsonValue() << true;
            for (const auto &[name, path, value] : entry.changes)
                QTest::newRow((QByteArray(entry.name) + ": " + name.toUtf8()).constData())
                    << i << path << value << false;
        }
    }

    // Runs one row in two halves: the accepted answer has to be taken with no failure said, and
    // the changed one has to leave nothing behind but its message.
    void read()
    {
        QFETCH(int, index);
        QFETCH(QStringList, path);
        QFETCH(QJsonValue, value);
        QFETCH(bool, trusted);
        const Case &entry = cases().at(index);
        Client client;
        QVERIFY(client.signIn());
        // Lets the requests begun at sign-in end first, so that their replies do not arrive in the
        // middle of the read.
        QVERIFY(client.settled());
        if (entry.prepare)
            QVERIFY(entry.prepare(client));
        // The flag decides, not the path: an empty path given to `changed()` would turn the answer
        // into the row's null value.
        const QJsonValue answer = trusted ? entry.answer : changed(entry.answer, path, value);
        client.server().on(entry.method, entry.path, FakeResponse::json(answer));
        entry.start(client);
        QVERIFY(client.settled());
        // Shows that the read was made, without which a changed row could pass because nothing was
        // asked, and that it was made once, with no retry after the refusal.
        QCOMPARE(client.sent(entry.method, entry.path), 1);
        if (trusted) {
            // Shows that the unchanged answer is accepted, so that a refusal in the case's other
            // rows is down to the change.
            QVERIFY(entry.taken(client));
            QCOMPARE(entry.said(client), QString());
            return;
        }
        QVERIFY2(!entry.taken(client), "nothing of the answer is taken");
        QVERIFY2(WrongShapes::unusable(entry.said(client)), qPrintable(entry.said(client)));
        if (entry.follow) {
            // Run from the state the refused read left. The write is attempted through the
            // controller as usual, and settling gives a request wrongly sent the time to be
            // counted.
            entry.follow(client);
            QVERIFY(client.settled());
            QCOMPARE(client.sent(entry.followMethod, entry.followPath), 0);
        }
    }
};

QTEST_MAIN(TestUntrustedAnswers)
#include "tst_untrustedanswers.moc"
