/*
 * Runs one test body over two sets of data rows. A static table holds, for each read, a good
 * answer, the fields it decides by, and functions that start the read and tell what its controller
 * then says and holds. One data function sends each good answer and copies of it with a single
 * field retyped; the other sends copies with a single place set to a chosen value. The body builds
 * a fresh signed-in client, brings it to the starting place, routes the answer, starts the read,
 * waits until the traffic stops and checks both the sentence and the state. The order matters: the
 * answer under test is routed after the preparation and before the start.
 */
#include "QmlTestBackend.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

// The reads whose fields decide what a page shows as a decision or sends
// next (a product's own name, code, unit and prices taken into a line or a
// form, a revision or version that goes back with a save, a status or an
// amount that decides what is offered), each answered as the server answers
// it and then once for each deciding field with a value of another JSON type.
// The good answer is taken; a wrong-typed one is a failed read that says the
// same sentence as a server error does, where that read's failures are said,
// and nothing of it is taken.
namespace {

using namespace Qt::StringLiterals;

// A signed-in client over a fake server, with what its controllers told.
struct Client
{
    // The controllers and the fake server behind them. deciding() makes a new Client for each data
    // row, so no route, message or list of one row reaches the next.
    QmlTestBackend backend;
    // The answers of the inventory's product read and of a code resolution.
    QVariantMap productRecord;
    // Filled by the connection inventoryReady() makes; the "product's own record" row takes it as
    // the sentence said, so an empty text means that no failure was told.
    QString productError;
    // Kept apart from the record so that a signal that never came can be told from one that came
    // with an empty record. The good row asks for both an answer and a record that is not empty.
    bool productAnswered = false;
    // How often a code resolution was told, counted by the connection the "line code" row makes in
    // its preparation. That row wants exactly 1, so a resolution told twice fails it just as one
    // never told does.
    int resolved = 0;

    // The rows route their extra answers through this, and deciding() the answer under test.
    FakeServer &server() { return backend.rig().server; }

    // Signs in and waits, since the session becomes authenticated only as answers are handled.
    // False when that does not happen in time, which deciding() turns into a failed row before any
    // read is started.
    bool signIn()
    {
        // What a read leads to and nothing routes answers an empty page.
        server().setFallback([](const FakeRequest &) {
            // An empty list with a total of 0 is a well-formed page, so for a controller that
            // reads pages a side request brings no rows. The rows count on this: a list that must
            // hold one row afterwards can have got it only from the routed answer.
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() }, { "total", 0 } });
        });
        backend.signIn(u"ayse"_s, u"MASTER"_s);
        return TestSupport::waitUntil([this] { return backend.session()->authenticated(); });
    }

    // Every answer awaited has come and been handled, those it led to as well.
    bool settled()
    {
        // Handling one answer may send another read, so a single look at a count of 0 proves
        // little. Each round waits for the count to reach 0 and then lets pending events run, and
        // the next round waits for what those events sent. A round gives up after 10000 ms and the
        // whole wait is then false.
        for (int round = 0; round < 3; ++round) {
            if (!TestSupport::waitUntil([this] { return backend.repliesAwaited() == 0; }, 10000))
                return false;
            // Work queued by an answer that has already been counted as handled runs here, before
            // the next look at the count.
            QCoreApplication::processEvents();
        }
        // The last processEvents() may itself have sent a read. Looking once more makes that a
        // false result instead of letting the checks run while an answer is still on its way.
        return backend.repliesAwaited() == 0;
    }

    // The inventory's reference data answered and read, so that its lists read.
    bool inventoryReady()
    {
        // Units and tax rates are answered as a bare list, categories and warehouses as a page
        // with "items" and "total". The ids match the product's own fields: "u1" is its unit_id,
        // "c1" its category_id and "tax-20" its sale_tax_rate_id. Changing one here without the
        // other would leave the product pointing at a record that the reference data does not
        // hold.
        server().on("GET", u"/api/v1/units"_s,
            FakeResponse::json(QJsonArray {
                QJsonObject { { "id", "u1" }, { "code", "ADET" }, { "name", "Adet" } } }));
        server().on("GET", u"/api/v1/lookups/categories"_s,
            FakeResponse::json(QJsonObject {
                { "items", QJsonArray { QJsonObject { { "id", "c1" }, { "name", "Mobilya" } } } },
                { "total", 1 } }));
        server().on("GET", u"/api/v1/tax-rates"_s,
            FakeResponse::json(QJsonArray { QJsonObject { { "id", "tax-20" }, { "name", "KDV %20" },
                { "rate_percent", "20.0000" }, { "is_active", true } } }));
        server().on("GET", u"/api/v1/lookups/warehouses"_s,
            FakeResponse::json(
                QJsonObject { { "items",
                                  QJsonArray { QJsonObject { { "id", "w1" }, { "code", "MERKEZ" },
                                      { "name", "Merkez depo" }, { "is_active", true } } } },
                    { "total", 1 } }));
        server().on("GET", u"/api/v1/stock/summary"_s, FakeResponse::json(QJsonObject()));
        InventoryController *inventory = backend.inventory();
        // Connected before anything is read, so that no productRead is missed. The lambda holds
        // `this`, so the Client must stay where it is; the rows get it by reference and never copy
        // it.
        QObject::connect(inventory, &InventoryController::productRead, inventory,
            [this](const QString &, const QVariantMap &record, const QString &error) {
                productAnswered = true;
                productRecord = record;
                productError = error;
            });
        // What this refresh reads beyond the routes above gets the fallback's empty page, because
        // deciding() routes the answer under test only after the preparation has returned.
        inventory->refresh();
        // Being ready is not enough: reads of the same refresh may still be under way. Settling as
        // well keeps a late answer of the preparation from being taken for the outcome of the read
        // under test.
        return TestSupport::waitUntil([inventory] { return inventory->ready(); }) && settled();
    }

    // The inventory's notification, when it is one of `context`.
    QString notified(const QString &context)
    {
        // Both conditions count. A notice of another context belongs to another read, and a notice
        // that is no error, such as one of success, must not be taken for a failure; either gives
        // an empty text, which is what a good row expects.
        InventoryController *inventory = backend.inventory();
        return inventory->notificationContext() == context && inventory->notificationError()
            ? inventory->notification()
            : QString();
    }
};

// One read of the table.
struct Read
{
    // Starts the label of the test rows and is also the key by which Ranged::read finds this
    // entry. The search stops at the first match, so two entries of the same name would leave the
    // second one out of the range tests.
    const char *name;
    QByteArray method;
    // The route the answer is put under, together with the method. Several reads share one, as the
    // product's own record, the product list and the product search do; they do not disturb each
    // other because each row has its own server.
    QString path;
    // The answer as the server gives it.
    QJsonObject answer;
    // The fields the read decides by: a path of keys, a number picking an
    // element of a list.
    QStringList deciding;
    // Brings the client to where the read is sent (nothing by default).
    std::function<bool(Client &)> prepare;
    // Only sends the read. Waiting for the answer is left to deciding(), so a start function must
    // not check anything itself.
    std::function<void(Client &)> start;
    // The sentence the read's place says of a failure, "" when it says none.
    std::function<QString(Client &)> said;
    // Whether the answer was taken: the place shows it or holds it to send.
    std::function<bool(Client &)> taken;
    // The server answers the bare list of the answer's "items".
    bool bare = false;
};

// Wraps one row the way a paged list is answered, with a total that agrees with it. The paths in
// the table therefore begin with "items.0.", also for a read marked bare, whose list is taken out
// of the page just before it is sent.
QJsonObject page(const QJsonObject &row)
{
    return QJsonObject { { "items", QJsonArray { row } }, { "total", 1 } };
}

// Gives the controller's message only while it reports a failure. A message that stands there
// after a success would otherwise make a good row fail, since that row expects an empty text.
QString message(AreaController *controller)
{
    return controller->failed() ? controller->message() : QString();
}

// The product the line editors and the product editor take, as its own
// record, a list row, a code resolution or a search row gives it.
const QJsonObject kProduct { { "id", "p-1" }, { "sku", "OM-120" },
    { "name", "Otel odası mobilya takımı" }, { "unit_id", "u1" }, { "category_id", "c1" },
    { "sale_price_net", "15300.0000" }, { "purchase_price_net", "11200.0000" },
    { "sale_tax_rate_id", "tax-20" }, { "min_stock", "0.000" }, { "is_active", true },
    { "price_version", 2 } };

// The table both data functions draw from; the test rows carry an index into it. Each entry gives
// its values in the order in which Read declares its fields, with nullptr where there is nothing
// to prepare and a closing true where the answer is a bare list. The table outlives every Client,
// so its functions capture nothing and get the client as an argument.
const QList<Read> &reads()
{
    // Built at the first call and not at program start, so kProduct, which many entries copy, has
    // been set up by then.
    static const QList<Read> table {
        { "product's own record", "GET", u"/api/v1/products"_s, page(kProduct),
            { u"items.0.name"_s, u"items.0.sku"_s, u"items.0.unit_id"_s,
                u"items.0.sale_price_net"_s, u"items.0.sale_tax_rate_id"_s,
                u"items.0.price_version"_s, u"items.0.is_active"_s },
            [](Client &c) { return c.inventoryReady(); },
            [](Client &c) { c.backend.inventory()->readProduct(u"p-1"_s); },
            [](Client &c) { return c.productError; },
            [](Client &c) { return c.productAnswered && !c.productRecord.isEmpty(); } },
        { "product list", "GET", u"/api/v1/products"_s, page(kProduct),
            { u"items.0.name"_s, u"items.0.unit_id"_s, u"items.0.price_version"_s,
                u"items.0.is_active"_s, u"items.0.sale_price_net"_s },
            [](Client &c) { return c.inventoryReady(); },
            [](Client &c) { c.backend.inventory()->refresh(); },
            [](Client &c) { return c.notified(u"products"_s); },
            [](Client &c) { return c.backend.inventory()->products()->count() == 1; } },
        { "product list code", "POST", u"/api/v1/products/resolve"_s, kProduct,
            { u"id"_s, u"sku"_s }, [](Client &c) { return c.inventoryReady(); },
            [](Client &c) { c.backend.inventory()->resolveCode(u"OM-120"_s); },
            [](Client &c) { return c.notified(u"products"_s); },
            [](Client &c) {
                // The search was started with the code "OM-120", while this text ends in "p-1",
                // the id of the routed answer. It can be there only if the id was read from that
                // answer.
                return c.backend.inventory()->productSearch() == "yarnelit:product:p-1"_L1;
            } },
        { "stock history", "GET", u"/api/v1/stock/movements"_s,
            page(QJsonObject { { "id", "m-1" }, { "movement_type", "ISSUE" },
                { "product_id", "p-1" }, { "product_name", "Otel odası mobilya takımı" },
                { "quantity_delta", "-2.000" }, { "balance_before", "12.000" },
                { "balance_after", "10.000" }, { "unit_code", "ADET" } }),
            { u"items.0.quantity_delta"_s, u"items.0.balance_after"_s, u"items.0.id"_s },
            [](Client &c) { return c.inventoryReady(); },
            [](Client &c) { c.backend.inventory()->showHistory(); },
            [](Client &c) { return c.notified(u"history"_s); },
            [](Client &c) { return c.backend.inventory()->history()->count() == 1; } },
        { "product search", "GET", u"/api/v1/products"_s, page(kProduct),
            { u"items.0.name"_s, u"items.0.sku"_s, u"items.0.sale_price_net"_s,
                u"items.0.price_version"_s, u"items.0.sale_tax_rate_id"_s },
            nullptr, [](Client &c) { c.backend.lookup()->search(u"products"_s, u"OM"_s); },
            [](Client &c) { return c.backend.lookup()->message(); },
            [](Client &c) { return c.backend.lookup()->rows().size() == 1; } },
        { "line code", "POST", u"/api/v1/products/resolve"_s, kProduct,
            { u"name"_s, u"sku"_s, u"unit_id"_s, u"sale_price_net"_s, u"price_version"_s },
            [](Client &c) {
                // The good answer of this read leaves a signal and no lasting state that the row
                // looks at, so the signal is counted. It has to be connected here, before the
                // start; the reference to the client holds because the client lives until
                // deciding() ends.
                QObject::connect(c.backend.catalogs(), &CatalogController::productResolved,
                    c.backend.catalogs(), [&c] { ++c.resolved; });
                // Nothing was sent, so there is nothing to wait for.
                return true;
            },
            [](Client &c) { c.backend.catalogs()->resolveCode(u"OM-120"_s); },
            [](Client &c) { return message(c.backend.catalogs()); },
            [](Client &c) { return c.resolved == 1; } },
        { "sale prices", "GET", u"/api/v1/products/p-1/sale-prices"_s,
            QJsonObject { { "product_id", "p-1" }, { "price_version", 2 },
                { "card_price_net", "15300.0000" }, { "cash_price_net", "14800.0000" },
                { "sale_tax_rate_id", "tax-20" }, { "sale_tax_percent", "20" },
                { "catalog_prices",
                    QJsonArray { QJsonObject { { "price", "425.0000" }, { "currency", "USD" },
                        { "discount_rate", "15" } } } } },
            { u"product_id"_s, u"price_version"_s, u"card_price_net"_s, u"cash_price_net"_s,
                u"sale_tax_rate_id"_s, u"catalog_prices.0.price"_s },
            nullptr, [](Client &c) { c.backend.catalogs()->loadPrices(u"p-1"_s); },
            [](Client &c) { return message(c.backend.catalogs()); },
            [](Client &c) { return !c.backend.catalogs()->prices().isEmpty(); } },
        { "pricing rule", "GET", u"/api/v1/catalogs/rules/s-1/m-1"_s,
            QJsonObject {
                { "revision", 5 }, { "discount_rate", "42.5000" }, { "markup_rate", "35.0000" } },
            { u"revision"_s, u"discount_rate"_s, u"markup_rate"_s }, nullptr,
            [](Client &c) { c.backend.catalogs()->loadRule(u"s-1"_s, u"m-1"_s); },
            [](Client &c) { return message(c.backend.catalogs()); },
            [](Client &c) { return !c.backend.catalogs()->rule().isEmpty(); } },
        { "supplier worksheet", "GET", u"/api/v1/catalogs/c-1/worksheet"_s,
            QJsonObject { { "supplier_id", "s-1" }, { "supplier_discount_rate", "42.5000" },
                { "supplier_discount_revision", 3 },
                { "general_rule", QJsonObject { { "revision", 5 }, { "markup_rate", "35.0000" } } },
                { "items",
                    QJsonArray { QJsonObject { { "product_id", "p-1" }, { "unit_price", "24.8000" },
                        { "discount_rate", "42.5000" }, { "markup_rate", "38.0000" },
                        { "product_rule_revision", 3 } } } },
                { "total", 1 } },
            { u"supplier_discount_revision"_s, u"general_rule.revision"_s,
                u"items.0.product_rule_revision"_s, u"items.0.markup_rate"_s },
            nullptr, [](Client &c) { c.backend.catalogs()->loadWorksheet(u"c-1"_s, u"s-1"_s); },
            [](Client &c) { return message(c.backend.catalogs()); },
            [](Client &c) { return c.backend.catalogs()->data().contains(u"items"_s); } },
        { "catalog entries", "GET", u"/api/v1/catalogs/c-1/entries"_s,
            page(QJsonObject { { "id", "e-1" }, { "product_id", "p-1" }, { "link_revision", 2 } }),
            { u"items.0.link_revision"_s, u"items.0.product_id"_s }, nullptr,
            [](Client &c) { c.backend.catalogs()->load(u"c-1"_s); },
            [](Client &c) { return message(c.backend.catalogs()); },
            [](Client &c) { return c.backend.catalogs()->data().contains(u"items"_s); } },
        { "product card", "GET", u"/api/v1/products/p-1/overview"_s,
            QJsonObject {
                { "product", kProduct }, { "unit_code", "ADET" }, { "total_stock", "12.000" } },
            { u"product.name"_s, u"product.price_version"_s, u"product.is_active"_s,
                u"total_stock"_s },
            nullptr, [](Client &c) { c.backend.productDetails()->openProduct(u"p-1"_s); },
            [](Client &c) { return c.backend.productDetails()->error(); },
            [](Client &c) { return !c.backend.productDetails()->overview().isEmpty(); } },
        { "currency basis", "GET", u"/api/v1/fx/products/p-1/basis"_s,
            QJsonObject { { "product_id", "p-1" }, { "revision", 2 },
                { "purchase_currency", "USD" }, { "purchase_price", "0.5150" },
                { "sale_currency", "USD" }, { "sale_price", "0.7810" }, { "unit_matches", true } },
            { u"revision"_s, u"sale_currency"_s, u"sale_price"_s, u"unit_matches"_s }, nullptr,
            [](Client &c) { c.backend.fx()->loadBasis(u"p-1"_s); },
            [](Client &c) { return message(c.backend.fx()); },
            [](Client &c) { return !c.backend.fx()->basis().isEmpty(); } },
        { "quote", "GET", u"/api/v1/quotes/q-1"_s,
            QJsonObject { { "id", "q-1" }, { "quote_no", "TKL-2026-0043" }, { "revision", 1 },
                { "current_revision", 1 }, { "visibility_revision", 1 }, { "status", "SENT" },
                { "is_archived", false }, { "grand_total", "183600.00" },
                { "fx_snapshot",
                    QJsonObject { { "currency", "USD" }, { "rate", "36.0000" },
                        { "original_lines",
                            QJsonArray { QJsonObject { { "unit_price_net", "425.0000" } } } } } },
                { "lines",
                    QJsonArray { QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "p-1" },
                        { "quantity", "10.000" }, { "unit_price_net", "15300.0000" },
                        { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
                        { "description_snapshot", "Otel odası mobilya takımı" } } } } },
            { u"revision"_s, u"visibility_revision"_s, u"lines.0.product_id"_s,
                u"lines.0.quantity"_s, u"lines.0.description_snapshot"_s,
                u"fx_snapshot.original_lines.0.unit_price_net"_s },
            [](Client &c) {
                // Opening a quote reads its revisions too, which the "quote revisions" entry
                // relies on. They get a good bare list here, so that a failure told by the
                // controller comes from the quote and not from the read beside it.
                c.server().on("GET", u"/api/v1/quotes/q-1/revisions"_s,
                    FakeResponse::json(QJsonArray { QJsonObject { { "revision", 1 } } }));
                return true;
            },
            [](Client &c) { c.backend.commerce()->openQuote(u"q-1"_s); },
            [](Client &c) { return message(c.backend.commerce()); },
            [](Client &c) { return !c.backend.commerce()->quote().isEmpty(); } },
        { "quote revisions", "GET", u"/api/v1/quotes/q-1/revisions"_s,
            QJsonObject { { "items",
                QJsonArray {
                    QJsonObject { { "revision", 1 } }, QJsonObject { { "revision", 2 } } } } },
            { u"items.0.revision"_s },
            [](Client &c) {
                // The reverse of the "quote" entry: the quote itself is answered well, and only
                // the list of its revisions is under test. The quote stands at revision 2 and the
                // good list holds 1 and 2, so two entries can be shown only after the list was
                // taken.
                c.server().on("GET", u"/api/v1/quotes/q-1"_s,
                    FakeResponse::json(QJsonObject { { "id", "q-1" }, { "quote_no", "TKL-1" },
                        { "revision", 2 }, { "status", "DRAFT" }, { "grand_total", "0.00" },
                        { "lines", QJsonArray() } }));
                return true;
            },
            [](Client &c) { c.backend.commerce()->openQuote(u"q-1"_s); },
            [](Client &c) { return message(c.backend.commerce()); },
            // The open revision is listed by itself until the list comes.
            [](Client &c) { return c.backend.commerce()->revisions().size() == 2; }, true },
        { "quote list", "GET", u"/api/v1/quotes"_s,
            page(QJsonObject { { "id", "q-1" }, { "quote_no", "TKL-2026-0043" },
                { "current_revision", 2 }, { "visibility_revision", 1 }, { "is_archived", false },
                { "status", "SENT" } }),
            { u"items.0.id"_s, u"items.0.current_revision"_s, u"items.0.visibility_revision"_s,
                u"items.0.is_archived"_s },
            nullptr, [](Client &c) { c.backend.commerce()->loadQuotes(); },
            [](Client &c) { return message(c.backend.commerce()); },
            [](Client &c) { return !c.backend.commerce()->quotes().isEmpty(); } },
        { "customer search", "GET", u"/api/v1/customers"_s,
            page(QJsonObject { { "id", "cus-1" }, { "name", "Karadeniz Otel" } }),
            { u"items.0.id"_s }, nullptr,
            [](Client &c) { c.backend.lookup()->search(u"customers"_s, u"Kara"_s); },
            [](Client &c) { return c.backend.lookup()->message(); },
            [](Client &c) { return c.backend.lookup()->rows().size() == 1; } },
        { "quote calculation", "POST", u"/api/v1/quotes/calculate"_s,
            QJsonObject { { "subtotal", "153000.00" }, { "grand_total", "183600.00" },
                { "lines",
                    QJsonArray {
                        QJsonObject { { "quantity", "10.000" }, { "unit_price_net", "15300.0000" },
                            { "discount_rate", "0" }, { "grand_total", "183600.00" } } } } },
            { u"grand_total"_s, u"lines.0.quantity"_s }, nullptr,
            [](Client &c) { c.backend.commerce()->calculate({}); },
            [](Client &c) { return message(c.backend.commerce()); },
            [](Client &c) { return !c.backend.commerce()->calculation().isEmpty(); } },
        { "sale preview", "POST", u"/api/v1/sales/calculate"_s,
            QJsonObject { { "expected_hash", "h-1" }, { "subtotal", "1000.00" },
                { "grand_total", "1200.00" },
                { "lines",
                    QJsonArray {
                        QJsonObject { { "quantity", "2.000" }, { "unit_price_net", "500.0000" },
                            { "discount_rate", "0" }, { "grand_total", "1200.00" } } } } },
            { u"expected_hash"_s, u"grand_total"_s, u"lines.0.quantity"_s }, nullptr,
            [](Client &c) {
                // The fake server answers by method and path, so what is sent here does not shape
                // the answer. The numbers still agree with it: a quantity of 2 at 500 is the
                // subtotal of 1000.00 in the routed answer.
                c.backend.business()->preview(
                    QVariantMap { { "kind", "SALE" }, { "customer_id", "cus-1" },
                        { "lines",
                            QVariantList { QVariantMap { { "line_type", "PRODUCT" },
                                { "product_id", "p-1" }, { "quantity", "2" },
                                { "unit_price_net", "500" }, { "discount_rate", "0" } } } } });
            },
            [](Client &c) { return message(c.backend.business()); },
            [](Client &c) { return !c.backend.business()->calculation().isEmpty(); } },
        { "customer directory", "GET", u"/api/v1/customers"_s,
            page(QJsonObject { { "id", "cus-1" }, { "name", "Karadeniz Otel" },
                { "phone", "0462 555 01 02" }, { "is_active", true },
                { "updated_at", "2026-02-06T11:42:10+03:00" } }),
            { u"items.0.updated_at"_s, u"items.0.name"_s, u"items.0.is_active"_s }, nullptr,
            [](Client &c) { c.backend.commerce()->loadCustomers(); },
            [](Client &c) { return message(c.backend.commerce()); },
            [](Client &c) { return !c.backend.commerce()->customers().isEmpty(); } },
        { "purchase receipt", "GET", u"/api/v1/purchase-receipts/pr-1"_s,
            QJsonObject { { "id", "pr-1" }, { "receipt_no", "ALS-2026-0087" },
                { "grand_total", "14220.00" },
                { "finance",
                    QJsonObject { { "status", "OPEN" }, { "account_id", "fa-1" },
                        { "remaining", "14220.00" } } } },
            // What remains to be paid is only shown, as missing when it is
            // no amount.
            { u"finance.status"_s, u"finance.account_id"_s }, nullptr,
            [](Client &c) { c.backend.purchases()->openReceipt(u"pr-1"_s); },
            [](Client &c) { return message(c.backend.purchases()); },
            [](Client &c) { return !c.backend.purchases()->receipt().isEmpty(); } },
        { "supplier directory", "GET", u"/api/v1/suppliers"_s,
            page(QJsonObject { { "id", "sup-1" }, { "name", "Ege Elektrik" },
                { "updated_at", "2026-01-03T14:30:00+03:00" } }),
            { u"items.0.updated_at"_s, u"items.0.id"_s }, nullptr,
            [](Client &c) { c.backend.purchases()->loadSuppliers(); },
            [](Client &c) { return message(c.backend.purchases()); },
            [](Client &c) { return !c.backend.purchases()->suppliers().isEmpty(); } },
        { "company settings", "GET", u"/api/v1/company/settings"_s,
            QJsonObject { { "revision", 4 }, { "credentials_configured", false },
                { "profile", QJsonObject { { "legal_name", "Yarnelit Mobilya" } } },
                { "integration", QJsonObject { { "provider", "PARASUT" } } } },
            { u"revision"_s, u"profile.legal_name"_s, u"credentials_configured"_s }, nullptr,
            [](Client &c) { c.backend.business()->loadCompany(); },
            [](Client &c) { return message(c.backend.business()); },
            [](Client &c) { return !c.backend.business()->company().isEmpty(); } },
        { "sale", "GET", u"/api/v1/sales/sat-1"_s,
            QJsonObject { { "id", "sat-1" }, { "kind", "SALE" }, { "document_no", "SAT/2026/0041" },
                { "grand_total", "1200.00" } },
            { u"id"_s, u"kind"_s, u"grand_total"_s }, nullptr,
            [](Client &c) { c.backend.business()->openDocument(u"sat-1"_s); },
            [](Client &c) { return message(c.backend.business()); },
            [](Client &c) { return !c.backend.business()->document().isEmpty(); } },
        { "point-of-sale settings", "GET", u"/api/v1/pos/settings"_s,
            QJsonObject { { "revision", 1 }, { "enabled", true }, { "terminal_id", "AB123" },
                { "departments", QJsonArray() } },
            { u"revision"_s, u"enabled"_s, u"departments"_s }, nullptr,
            [](Client &c) { c.backend.pos()->loadSettings(); },
            [](Client &c) {
                // The same condition as in message(), written out for this controller: the text
                // counts only while a failure is reported.
                return c.backend.pos()->failed() ? c.backend.pos()->message() : QString();
            },
            [](Client &c) { return !c.backend.pos()->settings().isEmpty(); } },
        { "stock count", "GET", u"/api/v1/stock-counts/cnt-1"_s,
            QJsonObject { { "id", "cnt-1" }, { "revision", 1 }, { "state", "OPEN" },
                { "lines", QJsonArray() } },
            { u"id"_s, u"revision"_s, u"state"_s }, nullptr,
            [](Client &c) { c.backend.counts()->open(u"cnt-1"_s); },
            [](Client &c) { return message(c.backend.counts()); },
            [](Client &c) { return !c.backend.counts()->document().isEmpty(); } },
        { "employee card", "GET", u"/api/v1/hr/employees/emp-1"_s,
            QJsonObject { { "id", "emp-1" }, { "revision", 2 }, { "full_name", "Ayşe Yılmaz" } },
            { u"id"_s, u"revision"_s }, nullptr,
            [](Client &c) { c.backend.hr()->openEmployee(u"emp-1"_s); },
            [](Client &c) { return message(c.backend.hr()); },
            [](Client &c) { return !c.backend.hr()->employee().isEmpty(); } },
        { "work order", "GET", u"/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503"_s,
            QJsonObject { { "id", "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503" }, { "revision", 3 },
                { "status", "OPEN" }, { "work_no", "IS-2025-0045" },
                { "visits",
                    QJsonObject { { "total", 0 }, { "PLANNED", 0 }, { "IN_PROGRESS", 0 } } },
                { "billable_lines", 0 }, { "unreturned_groups", 0 } },
            // A status of another kind is one the client does not know:
            // shown as missing, it offers nothing.
            { u"id"_s, u"revision"_s, u"billable_lines"_s, u"visits.PLANNED"_s }, nullptr,
            [](Client &c) {
                // The id stands in the entry's path and answer as well, and all three must stay
                // the same. With another id the request would miss the route and get the
                // fallback's empty page.
                c.backend.field()->open(
                    u"work-orders"_s, u"9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503"_s);
            },
            [](Client &c) { return message(c.backend.field()); },
            [](Client &c) { return !c.backend.field()->workOrder().isEmpty(); } },
        { "finance instruments", "GET", u"/api/v1/finance/instruments"_s,
            page(QJsonObject { { "id", "ins-1" }, { "operation_id", "op-1" }, { "revision", 2 },
                { "remaining", "2500.00" } }),
            { u"items.0.revision"_s, u"items.0.remaining"_s, u"items.0.operation_id"_s }, nullptr,
            [](Client &c) { c.backend.finance()->load(u"instruments"_s); },
            [](Client &c) { return message(c.backend.finance()); },
            [](Client &c) {
                // Looks at the rows inside the listing and not at the listing itself, so a listing
                // that has some keys but no rows counts as nothing taken. A missing "items"
                // becomes an empty list here.
                return !c.backend.finance()->listing().value(u"items"_s).toList().isEmpty();
            } },
        { "reference records", "GET", u"/api/v1/reference-data/units"_s,
            page(QJsonObject { { "id", "u1" }, { "code", "ADET" }, { "name", "Adet" },
                { "updated_at", "2026-01-10T09:00:00+03:00" } }),
            { u"items.0.updated_at"_s, u"items.0.id"_s, u"items.0.name"_s }, nullptr,
            [](Client &c) { c.backend.references()->load(u"units"_s); },
            [](Client &c) { return message(c.backend.references()); },
            [](Client &c) { return !c.backend.references()->rows().isEmpty(); } },
        { "product photos", "GET", u"/api/v1/products/p-1/photos"_s,
            QJsonObject { { "version", 3 },
                { "items", QJsonArray { QJsonObject { { "id", "ph-1" }, { "is_cover", true } } } },
                { "total", 1 } },
            { u"version"_s, u"items.0.id"_s, u"items.0.is_cover"_s },
            [](Client &c) {
                // What opening the product reads is answered by the fallback and settled here,
                // before the answer under test has a route. The gallery checked afterwards is then
                // the one that loadGallery() brought.
                c.backend.photos()->openProduct(u"p-1"_s);
                return c.settled();
            },
            [](Client &c) { c.backend.photos()->loadGallery(); },
            [](Client &c) { return message(c.backend.photos()); },
            [](Client &c) {
                // Asks for photos in the gallery, not just for a gallery record, which could hold
                // a version or a total without any photo.
                return !c.backend.photos()->gallery().value(u"items"_s).toList().isEmpty();
            } },
        { "packagings", "GET", u"/api/v1/products/p-1/packagings"_s,
            page(QJsonObject { { "id", "pkg-1" }, { "code", "TOP-100" }, { "unit_id", "unit-rulo" },
                { "base_quantity", "100.000" }, { "is_active", true } }),
            { u"items.0.id"_s, u"items.0.base_quantity"_s, u"items.0.unit_id"_s,
                u"items.0.is_active"_s },
            nullptr, [](Client &c) { c.backend.packaging()->load(u"p-1"_s); },
            [](Client &c) { return message(c.backend.packaging()); },
            [](Client &c) {
                // The packagings are kept by product id, so the check looks under the id that was
                // loaded; a product with no entry gives an empty list and counts as not taken.
                return !c.backend.packaging()->catalogs().value(u"p-1"_s).toList().isEmpty();
            },
            true },
        { "document", "GET", u"/api/v1/documents/forms/mkb-1"_s,
            QJsonObject { { "id", "mkb-1" }, { "family", "forms" }, { "kind", "COLLECTION" },
                { "document_no", "TAH/2026/0007" }, { "grand_total", "12500.00" } },
            { u"id"_s, u"family"_s, u"kind"_s, u"grand_total"_s }, nullptr,
            [](Client &c) { c.backend.documents()->open(u"forms"_s, u"mkb-1"_s); },
            [](Client &c) { return message(c.backend.documents()); },
            [](Client &c) { return !c.backend.documents()->document().isEmpty(); } },
    };
    return table;
}

// A value of the right type that a read still cannot decide by, or can: a
// rate that is no rate (missing, null, zero, below zero), a version,
// revision or count beyond what the client keeps (1e20 would be kept as 0
// and sent back as a conflict no one caused), or one at the edge it keeps.
struct Ranged
{
    // Compared as text with Read::name. A name that fits no entry fails ranges_data() at that row,
    // and the rows after it are not added.
    const char *read; // the name of a read of `reads()`
    const char *path; // where in its answer, keys joined by "."
    // A null value keeps the key with null in it, while an undefined one removes the key. The two
    // are different answers, and the table tries both for several fields.
    QJsonValue value; // the value there; undefined: the key is left out
    // Only the second half of the row's label; it takes no part in the check, so it must be kept
    // in step with the value by hand.
    const char *what;
    bool good = false;
};

// Not the same as QJsonValue(), which is null. placed(), usdAt() and fxIn() each test for it and
// leave the key out.
const QJsonValue kMissing = QJsonValue(QJsonValue::Undefined);
// Beyond even a 64-bit integer, whose largest value is about 9.2e18, so no integer type of the
// client could hold it.
const QJsonValue kHuge = QJsonValue(1e20);
// One more than 2147483647, the largest 32-bit int. Together with the row that takes 2147483647 it
// pins the limit to that exact number.
const QJsonValue kPastInt = QJsonValue(2147483648.0);

// A USD record in which everything but the rate is in order, so a refused answer can be laid to
// the rate. Its single original line matches the one line of an ordinary document in the table.
QJsonObject usdAt(const QJsonValue &rate)
{
    QJsonObject fx { { "currency", "USD" }, { "rate_date", "2026-03-02" },
        { "original_lines", QJsonArray { QJsonObject { { "unit_price_net", "425.0000" } } } } };
    // With kMissing the record has no "rate" at all; with QJsonValue() it has one that is null.
    if (!rate.isUndefined())
        fx.insert("rate", rate);
    return fx;
}

// A currency record in `currency` at a rate that prices: a code the client
// knows, one it does not, none at all.
QJsonObject fxIn(const QJsonValue &currency)
{
    // The rate is a good one, so that only the currency can be the reason for a refusal. The
    // record already says USD, which is why a missing currency has to be removed below and not
    // just left unset.
    QJsonObject fx = usdAt(QJsonValue("36.0000"));
    if (currency.isUndefined())
        fx.remove("currency");
    else
        fx.insert("currency", currency);
    return fx;
}

// Each row changes one place of an otherwise good answer from reads(). Limits come in pairs where
// both sides matter: a quantity of 999999999999999.999 is taken and 1000000000000000 is not, a
// discount of 100.0000 is taken and 100.0001 is not. Where the good answer has no currency record,
// as in a sale or a receipt, the whole record is placed; in a quote, which has one, mostly a
// single key of it is changed.
const QList<Ranged> &ranged()
{
    static const QList<Ranged> table {
        // A document priced in a currency the client cannot name is taken
        // for a TRY one: its prices would go back as TRY prices.
        { "quote", "fx_snapshot.currency", QJsonValue(), "currency null" },
        { "quote", "fx_snapshot.currency", kMissing, "currency missing" },
        { "quote", "fx_snapshot.currency", QJsonValue(""), "currency empty" },
        { "quote", "fx_snapshot.currency", QJsonValue("CHF"), "currency CHF" },
        { "quote", "fx_snapshot.currency", QJsonValue("usd"), "currency usd" },
        { "quote", "fx_snapshot.currency", QJsonValue("EUR"), "currency EUR", true },
        { "quote", "fx_snapshot", QJsonObject(), "no currency record", true },
        { "quote", "fx_snapshot", QJsonValue(), "currency record null", true },
        { "quote calculation", "fx_snapshot", fxIn(QJsonValue("CHF")), "in CHF" },
        { "quote calculation", "fx_snapshot", fxIn(QJsonValue()), "currency null" },
        { "quote calculation", "fx_snapshot", fxIn(QJsonValue("GBP")), "in GBP", true },
        { "sale preview", "fx_snapshot", fxIn(QJsonValue("CHF")), "in CHF" },
        { "sale preview", "fx_snapshot", fxIn(kMissing), "currency missing" },
        { "sale", "snapshot.fx_snapshot", fxIn(QJsonValue("CHF")), "in CHF" },
        { "sale", "snapshot.fx_snapshot", fxIn(QJsonValue()), "currency null" },
        { "purchase receipt", "fx_snapshot", fxIn(QJsonValue("CHF")), "in CHF" },
        { "purchase receipt", "fx_snapshot", fxIn(kMissing), "currency missing" },
        { "document", "snapshot.fx_snapshot", fxIn(QJsonValue("JPY")), "in JPY" },
        { "document", "fx_snapshot", fxIn(QJsonValue()), "currency null" },
        // A line's quantity and discount out of what a line may hold would
        // go back with the next save as if typed.
        { "quote", "lines.0.quantity", QJsonValue("-2"), "quantity -2" },
        { "quote", "lines.0.quantity", QJsonValue("0.000"), "quantity 0" },
        { "quote", "lines.0.quantity", QJsonValue("1.2345"), "quantity with 4 decimals" },
        { "quote", "lines.0.quantity", QJsonValue("1000000000000000"), "quantity past the most" },
        { "quote", "lines.0.quantity", QJsonValue("999999999999999.999"), "the most quantity",
            true },
        { "quote", "lines.0.quantity", QJsonValue("0.001"), "the least quantity", true },
        { "quote", "lines.0.discount_rate", QJsonValue("150"), "discount 150" },
        { "quote", "lines.0.discount_rate", QJsonValue("100.0001"), "discount above 100" },
        { "quote", "lines.0.discount_rate", QJsonValue("-5"), "discount below zero" },
        { "quote", "lines.0.discount_rate", QJsonValue("12.34567"), "discount with 5 decimals" },
        { "quote", "lines.0.discount_rate", QJsonValue("100.0000"), "discount 100", true },
        { "quote", "lines.0.discount_rate", QJsonValue("-0"), "discount -0", true },
        { "quote calculation", "lines.0.quantity", QJsonValue("-2.000"), "quantity -2" },
        { "quote calculation", "lines.0.discount_rate", QJsonValue("150"), "discount 150" },
        { "sale preview", "lines.0.quantity", QJsonValue("-1"), "quantity -1" },
        { "sale preview", "lines.0.discount_rate", QJsonValue("101"), "discount 101" },
        // A row without its id would be picked and sent as an empty id; a
        // list that is no list is no answer to the search.
        { "customer search", "items.0.id", QJsonValue(), "id null" },
        { "customer search", "items.0.id", QJsonValue(""), "id empty" },
        { "customer search", "items.0.id", kMissing, "id missing" },
        { "customer search", "items", QJsonObject { { "id", "cus-1" } }, "items an object" },
        { "customer search", "items", QJsonValue(), "items null" },
        { "product search", "items.0.id", QJsonValue(), "id null" },
        { "product search", "items", QJsonValue("2 kayıt"), "items a text" },
        { "product search", "items", QJsonObject { { "0", kProduct } }, "items an object" },
        { "quote", "fx_snapshot.rate", kMissing, "rate missing" },
        { "quote", "fx_snapshot.rate", QJsonValue(), "rate null" },
        { "quote", "fx_snapshot.rate", QJsonValue("0"), "rate 0" },
        { "quote", "fx_snapshot.rate", QJsonValue("0.0000"), "rate 0.0000" },
        { "quote", "fx_snapshot.rate", QJsonValue("-36.0000"), "rate below zero" },
        { "quote", "fx_snapshot.rate", QJsonValue("0.0001"), "rate 0.0001", true },
        { "quote", "fx_snapshot.original_lines.0.unit_price_net", kMissing,
            "line price in the currency missing" },
        { "quote", "lines.0.unit_price_net", kMissing, "line price missing" },
        { "quote", "revision", kHuge, "revision 1e20" },
        { "quote", "revision", kPastInt, "revision past an int" },
        { "quote", "revision", QJsonValue(-1), "revision below zero" },
        { "quote", "revision", QJsonValue(2147483647), "revision the largest int", true },
        { "quote", "visibility_revision", kHuge, "visibility revision 1e20" },
        { "quote revisions", "items.0.revision", kHuge, "revision 1e20" },
        { "quote list", "items.0.current_revision", kHuge, "current revision 1e20" },
        { "quote list", "items.0.visibility_revision", QJsonValue(-3), "visibility below zero" },
        { "product's own record", "items.0.price_version", kHuge, "price version 1e20" },
        { "product's own record", "items.0.price_version", QJsonValue(0), "price version 0", true },
        { "product list", "items.0.price_version", kPastInt, "price version past an int" },
        { "product search", "items.0.price_version", kHuge, "price version 1e20" },
        { "line code", "price_version", kHuge, "price version 1e20" },
        { "sale prices", "price_version", kHuge, "price version 1e20" },
        { "product card", "product.price_version", kHuge, "price version 1e20" },
        { "pricing rule", "revision", QJsonValue(-1), "revision below zero" },
        { "supplier worksheet", "supplier_discount_revision", kHuge, "revision 1e20" },
        { "supplier worksheet", "items.0.product_rule_revision", kHuge, "rule revision 1e20" },
        { "catalog entries", "items.0.link_revision", kHuge, "link revision 1e20" },
        { "currency basis", "revision", kHuge, "revision 1e20" },
        { "company settings", "revision", kHuge, "revision 1e20" },
        { "company settings", "revision", QJsonValue(-1), "revision below zero" },
        { "point-of-sale settings", "revision", kHuge, "revision 1e20" },
        { "stock count", "revision", kHuge, "revision 1e20" },
        { "employee card", "revision", kHuge, "revision 1e20" },
        { "work order", "revision", kHuge, "revision 1e20" },
        { "finance instruments", "items.0.revision", kHuge, "revision 1e20" },
        { "product photos", "version", kHuge, "version 1e20" },
        { "sale", "snapshot.fx_snapshot", usdAt(QJsonValue("36.0000")), "in USD", true },
        { "sale", "snapshot.fx_snapshot", usdAt(QJsonValue()), "in USD, rate null" },
        { "sale", "snapshot.fx_snapshot", usdAt(QJsonValue("0")), "in USD, rate 0" },
        { "purchase receipt", "fx_snapshot", usdAt(QJsonValue("36.0000")), "in USD", true },
        { "purchase receipt", "fx_snapshot", usdAt(kMissing), "in USD, rate missing" },
        { "purchase receipt", "fx_snapshot", usdAt(QJsonValue("-1")), "in USD, rate below zero" },
        { "document", "snapshot.fx_snapshot", usdAt(QJsonValue("36.0000")), "in USD", true },
        { "document", "snapshot.fx_snapshot", usdAt(QJsonValue("0.00")), "in USD, rate 0.00" },
        { "document", "fx_snapshot", usdAt(QJsonValue()), "in USD, rate null" },
    };
    return table;
}

// `record` with `value` at `path` (keys joined by ".", a number picking an
// element of a list), the records on the way made where missing; an
// undefined value leaves the key out.
QJsonObject placed(const QJsonObject &record, const QString &path, const QJsonValue &value)
{
    // Works down the path one key at a time, calling itself for the rest. For "lines.0.quantity"
    // the key is "lines" and the rest "0.quantity"; the list branch uses up the number and the
    // last call sees only "quantity".
    const qsizetype dot = path.indexOf(u'.');
    // Works on a copy, since the record comes from the static table, and the other rows still need
    // the good answer unchanged.
    QJsonObject changed = record;
    // The last key of the path. Whatever stood there is replaced as a whole, so the path "items"
    // can turn a list into an object, a text or null.
    if (dot < 0) {
        if (value.isUndefined())
            changed.remove(path);
        else
            changed.insert(path, value);
        return changed;
    }
    const QString key = path.left(dot);
    const QString rest = path.mid(dot + 1);
    const QJsonValue inner = record.value(key);
    if (inner.isArray()) {
        // The number ends at the next dot: in "0.quantity" that dot is at 1, so the index is 0 and
        // "quantity" is left. A path must go on with a key after the number, because the element
        // is changed as a record and not replaced by the value.
        const qsizetype next = rest.indexOf(u'.');
        const int at = rest.left(next).toInt();
        QJsonArray entries = inner.toArray();
        // Arrays and objects here are values, so the changed element has to be put back into the
        // list and the list into the record. The index must lie within the list; elements are not
        // added.
        entries.replace(at, placed(entries.at(at).toObject(), rest.mid(next + 1), value));
        changed.insert(key, entries);
    } else {
        // A key that is missing reads as undefined, and toObject() makes an empty record of it. A
        // sale has no "snapshot", so "snapshot.fx_snapshot" first makes that record and then puts
        // the currency record into it.
        changed.insert(key, placed(inner.toObject(), rest, value));
    }
    return changed;
}

} // namespace

// Qt Test runs each private slot as a test and takes a slot ending in _data as the source of its
// rows. The two data functions here feed the same checks, so they must declare the same columns
// with the same types.
class TestWrongTypedReads : public QObject
{
    Q_OBJECT

private slots:
    // Adds one row with the good answer and one for each deciding field of every read. The
    // product's own record has seven such fields and so gives eight rows.
    void deciding_data()
    {
        // The index of the read travels in the row, not the read itself, which holds functions and
        // is not a type that test columns know.
        QTest::addColumn<int>("read");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("good");
        for (int i = 0; i < reads().size(); ++i) {
            const Read &read = reads().at(i);
            // The field is changed while the answer is still a record with "items", and the list
            // is taken out only here. That way a path such as "items.0.revision" works for bare
            // lists and for pages alike.
            const auto body = [&read](const QJsonObject &answer) {
                return read.bare ? QJsonDocument(answer.value(u"items"_s).toArray())
                                       .toJson(QJsonDocument::Compact)
                                 : QJsonDocument(answer).toJson(QJsonDocument::Compact);
            };
            // The good answer is tried as well because the refusals mean little without it: a read
            // that failed on everything would pass all the wrong-typed rows.
            QTest::addRow("%s: as the server answers", read.name) << i << body(read.answer) << true;
            for (const QString &key : read.deciding) {
                QString type;
                // One field is changed at a time, always starting from the good answer, so a
                // failing row points at a single field. The text filled into `type` goes into the
                // label below.
                const QJsonObject wrong = WrongShapes::retyped(read.answer, key, &type);
                QTest::addRow("%s: %s as %s", read.name, qPrintable(key), qPrintable(type))
                    << i << body(wrong) << false;
            }
        }
    }

    // The same reads with values of the right type out of the range they
    // decide by: a failed read like a wrong type; and at its edges, taken.
    void ranges_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("good");
        for (const Ranged &row : ranged()) {
            // The names are plain character pointers, for which == would compare addresses;
            // qstrcmp compares the text.
            const auto found = std::find_if(reads().begin(), reads().end(),
                [&row](const Read &read) { return qstrcmp(read.name, row.read) == 0; });
            // Stops at a misspelt name and shows it, before the iterator is used below.
            QVERIFY2(found != reads().end(), row.read);
            // The table's answer stays as it is; the row gets a changed copy. For the "quote
            // revisions" row the list is then 1e20 and 2, with only the first entry out of range.
            const QJsonObject answer = placed(found->answer, QLatin1String(row.path), row.value);
            const QByteArray body = found->bare
                ? QJsonDocument(answer.value(u"items"_s).toArray()).toJson(QJsonDocument::Compact)
                : QJsonDocument(answer).toJson(QJsonDocument::Compact);
            // The distance from the start is the same index that deciding_data() counts. It is
            // cast because the value streamed in must have the exact type of its column, and a
            // difference of iterators is wider than int.
            QTest::addRow("%s: %s", row.read, row.what)
                << int(found - reads().begin()) << body << row.good;
        }
    }
    // The checks fetch their values by column name from the current row, so they work unchanged
    // when called from here, where the current row comes from ranges_data().
    void ranges() { deciding(); }

    // Checks one answer of one read from sign-in to outcome. A step that fails ends the row at
    // once, so the checks at the end run only on a client that was signed in, prepared and
    // settled.
    void deciding()
    {
        QFETCH(int, read);
        QFETCH(QByteArray, body);
        QFETCH(bool, good);
        const Read &r = reads().at(read);
        Client client;
        QVERIFY(client.signIn());
        // Most entries have no preparation, and calling an empty std::function would throw.
        if (r.prepare)
            QVERIFY(r.prepare(client));
        // Routed after the preparation, so that reads sent there cannot use up or show this
        // answer, and before the start, so that the read does not meet the fallback. The body goes
        // out as the bytes made by the data function, labelled as JSON.
        client.server().on(r.method, r.path, FakeResponse::text(body, "application/json"));
        r.start(client);
        // Both outcomes need this wait. Before the answer is handled no failure has been told and
        // nothing has been taken, which would look like half of either result.
        QVERIFY(client.settled());
        QVERIFY2(client.server().requests().size() > 0, "the read was sent");
        // Each outcome is checked from two sides: a good answer must be taken and leave no failure
        // told, since a read could show its data and still complain.
        if (good) {
            QCOMPARE(r.said(client), QString());
            QVERIFY2(r.taken(client), "the answer is taken");
        } else {
            QVERIFY2(WrongShapes::unusable(r.said(client)), qPrintable(r.said(client)));
            // Checked apart from the sentence, because a controller could tell of the failure and
            // still keep part of the answer, to be shown or sent back with the next save.
            QVERIFY2(!r.taken(client), "nothing of the answer is taken");
        }
    }
};

// The test class is defined in a source file and not in a header, so the code moc generates for
// its Q_OBJECT has to be included after it, at the end.
QTEST_MAIN(TestWrongTypedReads)
#include "tst_wrongtypedreads.moc"
