/*
 * Runs the development server as a program of its own, fills it to the size of a large store and
 * holds each request to a time measured in that run. The set-up applies a big catalog, takes that
 * time as the budget, then adds stock and notes the ids that later requests need. A table of
 * requests is sent in order by one account, while a small read of a second account runs beside
 * each. Answers are kept by row name and fill the placeholders of later rows, so a row can depend
 * on earlier ones. Last, the table is compared with the server's own routes.
 */
#include "DevSampleFiles.h"
#include "DevSampleForms.h"
#include "DevServer.h"
#include "DevServerProcess.h"
#include "DevWriteKeys.h"
#include "DevXlsx.h"
#include "DevZip.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// A trading company's store: its catalog of products, each with its stock,
// and some thousands of movements.
constexpr int kProducts = 30000;
// The client's most rows of a stock workbook, and the workbooks of stock:
// 5 000 movements.
constexpr int kWorkbookRows = 500;
// The workbooks start 3 000 codes apart (six workbooks' rows), so ten of them begin at codes 1, 3
// 001 and so on to 27 001, and the last ends at 27 500. An eleventh would begin at 30 001, past
// the end of the catalog, so this number, the step in initTestCase and kProducts have to change
// together.
constexpr int kStockWorkbooks = 10;

// A new idempotency key at each call, so that two writes of the run are not taken for one sent
// twice. The one key that is shared on purpose is made in initTestCase and named "{store.key}" in
// the table.
QString key()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A route the client calls, as the client calls it at that scale: its
// method, its path with a star for each id, the ids (a record of the
// fixtures, or "{row.key}": what an earlier row answered at "key"; "{store.
// product}" names a product of the catalog with stock), its query, and its
// body (JSON, or a file of `type`).
struct Route
{
    // Both the tag of the QtTest row and the key under which its answer is kept. A row that others
    // refer to can have no dot or brace in its name, since a placeholder is split at its first
    // dot.
    QString name;
    // "GET" is compared with this text to choose how the request is sent: a GET goes out without a
    // body and its timing starts at once.
    QByteArray method;
    QString route;
    // Taken in the order of the stars, from left to right. Each may be a fixed id or a
    // placeholder, and is percent-encoded once it is filled.
    QStringList ids;
    // Written without its question mark and already percent-encoded, because pathOf fills its
    // placeholders but encodes nothing in it.
    QString query;
    // May hold placeholders at any depth, in objects and in lists. They are filled when the row is
    // sent, not when the table is made, as no answer is known by then.
    QJsonObject body;
    // When it isn't empty, these bytes are the request's body as they stand: `body` is left out,
    // and no idempotency key is added, so a row that needs one names it in its query.
    QByteArray file;
    // Used for a file only; a JSON body gets its content type when the row is sent.
    QByteArray type;
};

QByteArray xlsxType()
{
    return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
}

// The heading row of a stock workbook. The rows made here fill only the first three columns, the
// stock code, the warehouse code and the quantity, so these three must stay first and in this
// order.
QStringList stockHeadings()
{
    return { "Stok kodu", "Depo kodu", "Miktar", "Birim", "Ürün adı", "Alış net", "Satış net",
        "Kritik stok", "Barkod", "Marka", "Model" };
}

// The stock code of the catalog's `n`th product.
QString code(int n)
{
    // Padded with zeros to six digits: code(1) is "SC-000001" and code(30000) is "SC-030000". With
    // a fixed width no code is a part of another one, so a search for code(1) can't also hit the
    // code of product 10 or 100.
    return QStringLiteral("SC-%1").arg(n, 6, 10, QLatin1Char('0'));
}

// A line of a quote or a sale. Its price version comes from the row "product: prices of the
// documents", so a row that uses this line has to stand after that one in the table; before it the
// version would be filled with an empty text.
QJsonObject productLine(const QString &product, const char *quantity)
{
    return { { "line_type", "PRODUCT" }, { "product_id", product }, { "quantity", quantity },
        { "discount_rate", "0" }, { "tax_rate_id", "tax-20" }, { "price_mode", "CARD" },
        { "expected_price_version", "{product: prices of the documents.price_version}" } };
}

// Every route the client calls, in an order in which each row finds the
// records that the rows before it made: the reads first, then the writes,
// each preview before its save or apply.
QList<Route> routes()
{
    // The three helpers below append to this list by reference, so the order of the calls is the
    // order in which the rows are sent. Moving a call can part a row from the answer it needs.
    QList<Route> table;
    const auto read = [&table](const char *name, const char *route, const QStringList &ids = {},
                          const char *query = "") {
        table.append({ QString::fromUtf8(name), "GET", QString::fromLatin1(route), ids,
            QString::fromUtf8(query), {}, {}, {} });
    };
    // The method is given, as these rows are POST, PUT and PATCH alike. The body is kept as an
    // object rather than as bytes, so that its placeholders can still be filled and an idempotency
    // key added at sending.
    const auto write
        = [&table](const char *name, const char *method, const char *route, const QStringList &ids,
              const QJsonObject &body, const char *query = "") {
              table.append({ QString::fromUtf8(name), method, QString::fromLatin1(route), ids,
                  QString::fromUtf8(query), body, {}, {} });
          };
    // Always a POST. The bytes are made here, with the table, and not at sending, which keeps the
    // making of workbooks and pictures out of the measured time.
    const auto file = [&table](const char *name, const char *route, const QStringList &ids,
                          const char *query, const QByteArray &bytes, const QByteArray &type) {
        table.append({ QString::fromUtf8(name), "POST", QString::fromLatin1(route), ids,
            QString::fromUtf8(query), {}, bytes, type });
    };
    // The placeholder and not an id: the table knows nothing of the store when it is made. It
    // stands for the product with code(1), which initTestCase looks up once the stock is in.
    const QString product = QStringLiteral("{store.product}");

    // Sign-in and the session.
    write("sign-in", "POST", "/api/v1/auth/login", {},
        { { "username", "depo" }, { "password", "yarnelit-gelistirme" } });
    // The row before this one signs in as another user, but its token isn't taken over: this row
    // and those after it still go out with the token that the writer got in initTestCase.
    read("profile", "/api/v1/auth/me");
    read("company name", "/api/v1/company/profile");
    // Its revision is sent back by "company settings: saved" near the end of the table. The two
    // settings reads below serve their own saving rows in the same way.
    read("company settings", "/api/v1/company/settings");
    read("users", "/api/v1/users", {}, "search=&page=1");
    read("point of sale settings", "/api/v1/pos/settings");
    read("photo search settings", "/api/v1/photo-search/settings");

    // Reference data and lookups.
    read("units", "/api/v1/units");
    read("tax rates", "/api/v1/tax-rates");
    read("lookup: warehouses", "/api/v1/lookups/warehouses", {},
        "page=1&page_size=20&is_active=true");
    read("lookup: categories", "/api/v1/lookups/categories", {}, "page=1&page_size=100");
    read("lookup: units", "/api/v1/lookups/units", {}, "page=1&page_size=100");
    read("lookup: tax rates", "/api/v1/lookups/tax-rates", {}, "page=1&page_size=100");
    read("definitions: units", "/api/v1/reference-data/units", {}, "page=1&page_size=20");
    read("definitions: categories", "/api/v1/reference-data/categories", {}, "page=1&page_size=20");
    read("definitions: warehouses", "/api/v1/reference-data/warehouses", {}, "page=1&page_size=20");
    read("definitions: tax rates", "/api/v1/reference-data/tax-rates", {}, "page=1&page_size=20");

    // Products and stock, at the store's scale.
    read("products", "/api/v1/products", {}, "search=&page=1&page_size=20&warehouse_id=wh-merkez");
    // SC-029999 is the last but one code of the catalog, so a search that walks the products in
    // their order has nearly all of them to pass.
    read("products: a code searched", "/api/v1/products", {},
        "search=SC-029999&page=1&page_size=20&warehouse_id=wh-merkez");
    // The search text is "ölçek ürünü 14", percent-encoded here as UTF-8. It is in small letters
    // while the catalog's names begin with a capital "Ö", and letters outside ASCII are in three
    // of the places that have to match.
    read("products: a name searched", "/api/v1/products", {},
        "search=%C3%B6l%C3%A7ek%20%C3%BCr%C3%BCn%C3%BC%2014&page=1&page_size=20");
    // The catalog's 30 000 products fill 300 pages of 100, so page 301 begins after as many rows,
    // with what the store holds beside the catalog.
    read("products: the last page", "/api/v1/products", {}, "search=&page=301&page_size=100");
    read("stock balances", "/api/v1/stock/balances", {}, "warehouse_id=wh-merkez&page=1");
    read("stock summary", "/api/v1/stock/summary", {}, "warehouse_id=wh-merkez");
    read("stock history", "/api/v1/stock/movements", {},
        "warehouse_id=wh-merkez&page_size=20&page=1");
    read("stock history of a product", "/api/v1/stock/movements", {},
        "product_id={store.product}&page_size=20&page=1");
    read("product card", "/api/v1/products/*/overview", { product });
    read("product: stock by warehouse", "/api/v1/products/*/warehouse-stocks", { product });
    // "product: card saved" sends this price version back. The later readings of the same route
    // have names of their own, so that each writing row can name the version that was current just
    // before it.
    read("product: sale prices", "/api/v1/products/*/sale-prices", { product });
    read("product: purchases", "/api/v1/products/*/purchases", { product }, "page=1");
    read("product: sales", "/api/v1/products/*/sales", { product }, "page=1");
    read("product: analysis", "/api/v1/products/*/analysis", { product });
    read("product: price history", "/api/v1/products/*/price-history", { product });
    read("product: packagings", "/api/v1/products/*/packagings", { product });
    // Read for its version too, which "photo: taken from the search" sends back for this same
    // product. The upload and the cover further down are of another product.
    read("product: photos", "/api/v1/products/*/photos", { "prd-nym-3x25" },
        "archived=false&page=1");
    read(
        "product: a photo", "/api/v1/products/*/photos/*/file", { "prd-nym-3x25", "ph-nym-kapak" });
    read("product: a thumbnail", "/api/v1/products/*/photos/*/file",
        { "prd-nym-3x25", "ph-nym-makara" }, "thumbnail=true");
    // Gives the revision that "currency basis: saved" expects, so no row between the two may
    // change the basis of this product.
    read("product: currency basis", "/api/v1/fx/products/*/basis", { product });
    read("stock counts", "/api/v1/stock-counts", {}, "page=1");
    read("stock count", "/api/v1/stock-counts/*", { "cnt-0008" });
    read("stock workbook template", "/api/v1/imports/template");
    // Among the catalog's codes this text is found in SC-000001 to SC-000099 only, which are 99
    // products out of 30 000.
    read("photo mapping workbook", "/api/v1/photo-import/mapping.xlsx", {}, "search=SC-0000");

    // Catalogs and exchange rates.
    read("catalogs", "/api/v1/catalogs", {}, "page=1&page_size=20");
    // The first entry of this page is linked to the product by "catalog: a code linked", which
    // takes both the entry's id and its link revision from here through "items.0".
    read("catalog entries", "/api/v1/catalogs/*/entries", { "{store.catalog}" },
        "search=&page=1&page_size=20");
    read("catalog categories", "/api/v1/catalogs/*/categories", { "cat-noas-2026" });
    read("catalog worksheet", "/api/v1/catalogs/*/worksheet", { "{store.catalog}" },
        "supplier_id=sup-anadolu-elektrik&search=&page=1&page_size=20&warehouse_id=wh-merkez");
    // Carries the supplier's discount revision for the row "catalog: supplier discount".
    read("supplier worksheet", "/api/v1/catalogs/worksheet", {},
        "supplier_id=sup-anadolu-elektrik&search=&page=1&page_size=20");
    read("catalog categories of all", "/api/v1/catalogs/categories");
    read("manufacturers", "/api/v1/catalogs/manufacturers", {}, "page=1&page_size=100");
    // The rule's revision goes back in "catalog: price rule saved", which names the same supplier
    // and manufacturer.
    read("price rule", "/api/v1/catalogs/rules/*/*", { "sup-anadolu-elektrik", "man-noas" });
    read("exchange rates", "/api/v1/fx/rates");

    // Customers, suppliers, quotes, sales and the document centre.
    read("customers", "/api/v1/customers", {}, "search=&page=1&page_size=20&is_active=");
    read("customer", "/api/v1/customers/*", { "cus-anadolu" });
    read("suppliers", "/api/v1/suppliers", {}, "page=1&page_size=20&search=&is_active=true");
    read("supplier", "/api/v1/suppliers/*", { "sup-ege-cam" });
    read("quotes", "/api/v1/quotes", {}, "page=1&is_archived=false");
    read("quote", "/api/v1/quotes/*", { "tkl-0040" });
    read("quote revision", "/api/v1/quotes/*", { "tkl-0037" }, "revision=1");
    read("quote revisions", "/api/v1/quotes/*/revisions", { "tkl-0037" });
    read("sales", "/api/v1/sales", {}, "page=1&page_size=20");
    read("sale", "/api/v1/sales/*", { "sat-0041" });
    // Answers with a file and not with JSON, as the other PDF, picture and workbook rows do.
    // Nothing is kept of it but an empty object, so no placeholder can draw on such a row.
    read("sale: PDF", "/api/v1/sales/*/pdf", { "sat-0041" });
    read("sale: electronic document", "/api/v1/sales/*/e-document", { "fat-0007" });
    read("sale: fiscal receipt", "/api/v1/sales/*/pos-receipt", { "sat-0043" });
    read("documents", "/api/v1/documents", {}, "kind=&page=1&page_size=20");
    read("document types", "/api/v1/documents/types");
    read("dispatch sources", "/api/v1/documents/dispatch-sources", {}, "page=1");
    read("document form", "/api/v1/documents/forms/*", { "mkb-0007" });
    read("document form: PDF", "/api/v1/documents/forms/*/pdf", { "irs-0001" });
    read("purchase receipts", "/api/v1/purchase-receipts", {}, "page=1");
    read("purchase receipt", "/api/v1/purchase-receipts/*", { "pr-0143" });

    // Finance and the treasury.
    read("finance accounts", "/api/v1/finance/accounts", {}, "page=1");
    read("finance ledger", "/api/v1/finance/accounts/*/entries", { "fa-0001" }, "page=1");
    read("finance dues", "/api/v1/finance/dues", {}, "page=1");
    read("finance allocations", "/api/v1/finance/entries/*/allocations", { "fe-1002" }, "page=1");
    read("finance instruments", "/api/v1/finance/instruments", {}, "page=1");
    read("instrument events", "/api/v1/finance/instruments/*/events", { "ins-0002" }, "page=1");
    read("finance loans", "/api/v1/finance/loans", {}, "page=1");
    read("legacy documents", "/api/v1/finance/sources", {}, "page=1");
    read("treasury accounts", "/api/v1/treasury/accounts", {}, "page=1");
    read("treasury ledger", "/api/v1/treasury/accounts/*/entries", { "ta-0001" },
        "start=2026-03-01&end=2026-03-31&page=1");

    // Personnel and field work.
    read("employees", "/api/v1/hr/employees", {}, "page_number=1");
    read("employee", "/api/v1/hr/employees/*", { "emp-0001" });
    read("employee rates", "/api/v1/hr/employees/*/rates", { "emp-0001" });
    read("employee statement", "/api/v1/hr/employees/*/statement", { "emp-0001" }, "page_number=1");
    read("jobs", "/api/v1/hr/jobs", {}, "page_number=1");
    read("job", "/api/v1/hr/jobs/*", { "job-0001" });
    read("assignments", "/api/v1/hr/assignments", {}, "job_id=job-0001&page_number=1");
    read("attendance", "/api/v1/hr/attendance", {},
        "start_date=2026-03-01&end_date=2026-03-31&page_number=1");
    read("HR customers", "/api/v1/hr/customers", {}, "search=&page_number=1");
    read("payroll", "/api/v1/hr/payroll", {}, "period=2026-03&page_number=1");
    read("teams", "/api/v1/field/teams", {}, "page_number=1");
    read("team", "/api/v1/field/teams/*", { "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" });
    read("team memberships", "/api/v1/field/teams/*/memberships",
        { "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" }, "page_number=1");
    read("field employees", "/api/v1/field/employees", {}, "page_number=1");
    read("field jobs", "/api/v1/field/jobs", {}, "page_number=1");
    read("vehicles", "/api/v1/field/vehicles", {}, "page_number=1");
    read("vehicle", "/api/v1/field/vehicles/*", { "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" });
    read("vehicle ledger", "/api/v1/field/vehicle-entries", {},
        "start_date=2026-03-01&end_date=2026-03-31&page_number=1");
    read("dispatches", "/api/v1/field/dispatches", {}, "page_number=1");
    read("dispatch", "/api/v1/field/dispatches/*", { "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01" });
    read("work orders", "/api/v1/field/work-orders", {}, "page_number=1");
    // A work order of the fixtures, read here and given a material further down. The revision that
    // "work order" reads is the one the material rows send, so no row between them may change this
    // order.
    const QString order = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
    read("work order", "/api/v1/field/work-orders/*", { order });
    read("work order entries", "/api/v1/field/work-orders/*/entries", { order }, "page_number=1");
    read("work order events", "/api/v1/field/work-orders/*/events", { order }, "page=1");
    read("work order visits", "/api/v1/field/work-orders/*/visits", { order }, "page_number=1");
    read("work order allocations", "/api/v1/field/work-orders/*/allocations", { order },
        "page_number=1");

    // The reports, and their files, over every product.
    read("report: sales", "/api/v1/reports/sales", {},
        "start_date=2026-03-01&end_date=2026-03-31&page=1");
    read("report: sales PDF", "/api/v1/reports/sales/export/pdf", {},
        "start_date=2026-03-01&end_date=2026-03-31");
    read("report: sales workbook", "/api/v1/reports/sales/export/xlsx", {},
        "start_date=2026-03-01&end_date=2026-03-31");
    read("report: stock", "/api/v1/reports/stock", {},
        "start_date=2026-03-01&end_date=2026-03-31&page=1");
    read("report: stock of a warehouse", "/api/v1/reports/stock", {},
        "warehouse_id=wh-merkez&start_date=2026-03-01&end_date=2026-03-31&page=1");
    read("report: stock PDF", "/api/v1/reports/stock/export/pdf", {},
        "start_date=2026-03-01&end_date=2026-03-31");
    read("report: stock workbook", "/api/v1/reports/stock/export/xlsx", {},
        "start_date=2026-03-01&end_date=2026-03-31");
    read("report: cost", "/api/v1/reports/movements", {},
        "start_date=2026-03-01&end_date=2026-03-31&page=1");
    read("report: cost PDF", "/api/v1/reports/movements/export/pdf", {},
        "start_date=2026-03-01&end_date=2026-03-31");
    read("report: cost workbook", "/api/v1/reports/movements/export/xlsx", {},
        "start_date=2026-03-01&end_date=2026-03-31");

    // Writes of products and stock.
    write("product: a code read", "POST", "/api/v1/products/resolve", {},
        { { "code", code(29999) } });
    write("product: new card", "POST", "/api/v1/products", {},
        { { "sku", "OLC-YENI-1" }, { "name", "Ölçek deneme ürünü" }, { "unit_id", "unit-adet" } });
    // The catalog opened the card waiting for its price: its prices saved
    // with it, the documents below take it at its card price.
    write("product: card saved", "PATCH", "/api/v1/products/*", { product },
        { { "name", "Ölçek ürünü · yeni adı" }, { "purchase_price_net", "42.5000" },
            { "sale_price_net", "64.9000" },
            { "expected_price_version", "{product: sale prices.price_version}" } });
    // "catalog: manual prices previewed" sends this version. The one read as "product: sale
    // prices" dates from before the card was saved with its new prices.
    read("product: sale prices after its card", "/api/v1/products/*/sale-prices", { product });
    // Read for the product's unit, which the new packaging below has to name as the unit it
    // expects.
    read("product: its record", "/api/v1/products/*", { product });
    write("product: new packaging", "POST", "/api/v1/products/*/packagings", { product },
        { { "code", "KOLI-12" }, { "unit_id", "unit-kutu" }, { "base_quantity", "12" },
            { "expected_unit_id", "{product: its record.unit_id}" } });
    write("product: packaging stopped", "PATCH", "/api/v1/products/*/packagings/*",
        { product, "{product: new packaging.id}" }, { { "is_active", false } });
    write("stock: conversion", "POST", "/api/v1/stock/conversion", {},
        { { "product_id", product }, { "quantity", "2" } });
    write("stock: receipt", "POST", "/api/v1/stock/receipts", {},
        { { "product_id", product }, { "warehouse_id", "wh-merkez" }, { "quantity", "25" },
            { "unit_cost_net", "10.5" }, { "note", "Ölçek denemesi" } });
    write("stock: issue", "POST", "/api/v1/stock/issues", {},
        { { "product_id", product }, { "warehouse_id", "wh-merkez" }, { "quantity", "3" },
            { "note", "Ölçek denemesi" } });
    // The heading, then codes 1 to 12 at warehouse MERKEZ with a quantity of 7 each. The first of
    // them is the product that most rows here name. A short workbook shows whether its time
    // follows its own rows or the size of the store.
    QList<QStringList> twelve { stockHeadings() };
    for (int n = 1; n <= 12; ++n)
        twelve.append({ code(n), "MERKEZ", "7" });
    file("stock workbook: 12 rows previewed", "/api/v1/imports/preview", {},
        "kind=STOCK&mode=BALANCE&document_reference=SAYIM-OLCEK-12&file_name=sayim.xlsx",
        DevXlsx::workbook(QStringLiteral("Stok"), twelve), xlsxType());
    // The id comes from the answer of the preview, as in the other pairs of preview and apply. If
    // the preview failed, the id is filled with an empty text and this row fails as well.
    write("stock workbook: 12 rows applied", "POST", "/api/v1/imports/*/apply",
        { "{stock workbook: 12 rows previewed.id}" }, {});
    write("stock count: new", "POST", "/api/v1/stock-counts", {},
        { { "warehouse_id", "wh-merkez" }, { "title", "Ölçek sayımı" }, { "scope", "EMPTY" } });
    // Counts on a new stock count being at revision 1. The rows that follow don't guess the number
    // but take it from an answer.
    write("stock count: a product counted", "POST", "/api/v1/stock-counts/*/entries",
        { "{stock count: new.id}" },
        { { "product_id", product }, { "mode", "SET" }, { "expected_revision", 1 },
            { "quantity", "40" } });
    write("stock count: differences", "POST", "/api/v1/stock-counts/*/preview",
        { "{stock count: new.id}" }, {});
    // Sends back both the revision and the hash that the differences were answered with, so
    // nothing may change the count between that row and this one.
    write("stock count: completed", "POST", "/api/v1/stock-counts/*/apply",
        { "{stock count: new.id}" },
        { { "expected_revision", "{stock count: differences.revision}" },
            { "expected_hash", "{stock count: differences.expected_hash}" } });
    // A second count, since the first one is completed by now: cancelling needs a count that is
    // still open. Its name says what becomes of it; the row itself only makes it.
    write("stock count: another, cancelled", "POST", "/api/v1/stock-counts", {},
        { { "warehouse_id", "wh-sube" }, { "title", "İptal edilecek sayım" },
            { "scope", "EMPTY" } });
    write("stock count: cancelled", "POST", "/api/v1/stock-counts/*/cancel",
        { "{stock count: another, cancelled.id}" }, { { "expected_revision", 1 } });
    const QJsonObject labels { { "code_type", "QR" }, { "paper", "A4" }, { "include_price", true },
        { "width_mm", "64" }, { "height_mm", "40" }, { "margin_mm", "5" }, { "gap_mm", "2" },
        { "items", QJsonArray { QJsonObject { { "product_id", product }, { "copies", 4 } } } } };
    write("labels: preview", "POST", "/api/v1/product-labels/preview", {}, labels);
    // A copy with the hash added, so that the PDF asks for exactly what was previewed. The same
    // step returns for quotes, purchases, sales, finance, payroll and field work: a change to the
    // first object reaches both requests, and the hash goes into the copy alone.
    QJsonObject labelsSaved = labels;
    labelsSaved.insert("expected_hash", "{labels: preview.expected_hash}");
    write("labels: PDF", "POST", "/api/v1/product-labels/pdf", {}, labelsSaved);

    // Photos.
    file("photo: upload", "/api/v1/products/*/photos", { product },
        "filename=kapak.png&expected_version=1&idempotency_key={store.key}",
        DevSampleFiles::picture(1600, 1200, "PNG"), "application/octet-stream");
    write("photo: cover", "POST", "/api/v1/products/*/photos/*/action",
        { product, "{photo: upload.photo_id}" },
        { { "action", "COVER" }, { "expected_version", "{photo: upload.version}" } });
    write("photo: search", "POST", "/api/v1/products/*/photo-search", { "prd-nym-3x25" },
        { { "provider", "YANDEX" }, { "query", "NYM kablo" } });
    // The last id is the place of the picture among the search's results, counted from 0. "photo:
    // taken from the search" takes the same first candidate.
    read("photo: a search thumbnail", "/api/v1/products/*/photo-search/*/*/thumbnail",
        { "prd-nym-3x25", "{photo: search.id}", "0" });
    write("photo: taken from the search", "POST", "/api/v1/products/*/photos/from-search",
        { "prd-nym-3x25" },
        { { "expected_version", "{product: photos.version}" },
            { "search_id", "{photo: search.id}" }, { "candidate", 0 },
            { "rights_confirmed", true } });
    // The archive holds one picture, named after a product of the fixtures. The key stands in the
    // query because the body is the archive itself.
    file("photo archive: previewed", "/api/v1/photo-import/preview", {},
        "idempotency_key={store.key}",
        DevZip::archive({ { "prd-cat6.png", DevSampleFiles::picture(800, 600, "PNG") } }),
        "application/zip");
    // Stands between the preview and the apply, while the plan is still waiting, and so does the
    // page of a price plan and that of a repricing below.
    read("photo archive: a page", "/api/v1/photo-import/*", { "{photo archive: previewed.id}" },
        "page=1");
    write("photo archive: applied", "POST", "/api/v1/photo-import/*/apply",
        { "{photo archive: previewed.id}" },
        { { "expected_hash", "{photo archive: previewed.expected_hash}" } });
    write("photo search settings: saved", "PUT", "/api/v1/photo-search/settings", {},
        { { "expected_revision", "{photo search settings.revision}" }, { "enabled", true },
            { "folder_id", "b1g-olcek" }, { "clear_key", false } });

    // Catalogs, prices and exchange rates.
    write("catalog: price example", "POST", "/api/v1/catalogs/prices/example", {},
        { { "catalog_price", "100" }, { "discount_rate", "10" }, { "markup_rate", "50" },
            { "profit_basis", "NET" }, { "cash_discount_rate", "0" }, { "purchase_tax", "20" },
            { "sale_tax", "20" }, { "fx", QJsonValue() } });
    // Works on a catalog, a supplier and a product of the fixtures, so the prices of the store's
    // own product, whose version later rows send, aren't touched by it.
    write("catalog: prices previewed", "POST", "/api/v1/catalogs/prices/preview", {},
        { { "catalog_id", "cat-noas-2026" }, { "supplier_id", "sup-anadolu-elektrik" },
            { "pricing_date", "2026-03-02" }, { "category", "" },
            { "product_ids", QJsonArray { "prd-katalog-led" } },
            { "use_manufacturer_discounts", true }, { "use_supplier_discount", true } });
    read("catalog: a plan's page", "/api/v1/catalogs/plans/*", { "{catalog: prices previewed.id}" },
        "page=1&page_size=20");
    write("catalog: prices applied", "POST", "/api/v1/catalogs/prices/*/apply",
        { "{catalog: prices previewed.id}" },
        { { "expected_hash", "{catalog: prices previewed.expected_hash}" } });
    // A preview followed by an apply, like the others, but for one product: besides the hash for
    // the apply it needs the price version that is current after the card was saved.
    write("catalog: manual prices previewed", "POST", "/api/v1/catalogs/manual-prices/preview", {},
        { { "product_id", product },
            { "expected_price_version", "{product: sale prices after its card.price_version}" },
            { "card_price_net", "21.50" }, { "cash_price_net", "20.00" },
            { "sale_tax_rate_id", "tax-20" } });
    write("catalog: manual prices applied", "POST", "/api/v1/catalogs/manual-prices/*/apply",
        { "{catalog: manual prices previewed.id}" },
        { { "expected_hash", "{catalog: manual prices previewed.expected_hash}" } });
    // The catalog is sent as a null and not left out. The rows are a list even for one product,
    // and the quantity is a text, like the other amounts in this table.
    write("catalog: shelf count previewed", "POST", "/api/v1/catalogs/stock/preview", {},
        { { "catalog_id", QJsonValue() }, { "supplier_id", "sup-anadolu-elektrik" },
            { "warehouse_id", "wh-merkez" },
            { "rows",
                QJsonArray { QJsonObject { { "product_id", product }, { "unit_id", "unit-adet" },
                    { "counted_quantity", "30" } } } } });
    write("catalog: shelf count applied", "POST", "/api/v1/catalogs/stock/*/apply",
        { "{catalog: shelf count previewed.id}" },
        { { "expected_hash", "{catalog: shelf count previewed.expected_hash}" } });
    write("catalog: price rule saved", "PUT", "/api/v1/catalogs/rules/*/*",
        { "sup-anadolu-elektrik", "man-noas" },
        { { "expected_revision", "{price rule.revision}" }, { "discount_rate", "12" },
            { "markup_rate", "40" }, { "profit_basis", "NET" }, { "cash_discount_rate", "3" } });
    write("catalog: supplier discount", "POST", "/api/v1/catalogs/suppliers/*/discount",
        { "sup-anadolu-elektrik" },
        { { "discount_rate", "7.5" },
            { "expected_revision", "{supplier worksheet.supplier_discount_revision}" } });
    // "items.0.id" is walked part by part: the list "items" of the answer, its element 0, then
    // that element's "id".
    write("catalog: a code linked", "PUT", "/api/v1/catalogs/entries/*/product",
        { "{catalog entries.items.0.id}" },
        { { "product_id", product }, { "unit_id", "unit-adet" },
            { "expected_revision", "{catalog entries.items.0.link_revision}" },
            { "acknowledged_warnings", QJsonArray() } });
    // Codes 1 to 100, which the first catalog holds already under the same manufacturer, now at
    // 13,75 instead of 12,50. This import therefore meets existing codes, though it is allowed to
    // create products.
    QJsonArray items;
    for (int n = 0; n < 100; ++n)
        items.append(QJsonObject { { "manufacturer_code", code(n + 1) },
            { "name", QStringLiteral("Ölçek ürünü %1").arg(n + 1) }, { "unit_price", "13,75" },
            { "currency", "TRY" }, { "unit_code", "ADET" } });
    write("catalog JSON: previewed", "POST", "/api/v1/catalogs/imports/preview", {},
        { { "manufacturer_code", "NOAS" }, { "title", "NOAS güncelleme" }, { "price_basis", "NET" },
            { "currency", "TRY" }, { "items", items }, { "create_products", true } });
    write("catalog JSON: applied", "POST", "/api/v1/catalogs/imports/*/apply",
        { "{catalog JSON: previewed.id}" },
        { { "expected_hash", "{catalog JSON: previewed.expected_hash}" } });
    QList<QStringList> supplierRows { { "Tedarikçi", "Ürün kodu", "Ürün adı", "Kategori", "Fiyat",
        "Döviz", "Not" } };
    // Takes each sixth code: n = 0 gives SC-000001 and n = 4999 gives SC-029995. The 5 000 rows
    // are thus spread over the whole catalog and still all name codes that it has.
    for (int n = 0; n < 5000; ++n)
        supplierRows.append({ "Anadolu Elektrik Toptan A.Ş.", code(n * 6 + 1),
            QStringLiteral("Ölçek ürünü %1").arg(n * 6 + 1), "Aydınlatma", "11,90", "TRY", "" });
    file("supplier workbook: 5 000 rows previewed", "/api/v1/catalogs/imports/xlsx", {},
        "idempotency_key={store.key}&filename=tedarikci.xlsx&mode=PRICES",
        DevXlsx::workbook(QStringLiteral("Tedarikçi"), supplierRows), xlsxType());
    write("supplier workbook: applied", "POST", "/api/v1/catalogs/imports/xlsx/*/apply",
        { "{supplier workbook: 5 000 rows previewed.id}" },
        { { "expected_hash", "{supplier workbook: 5 000 rows previewed.expected_hash}" } });
    // Previewed only; no later row applies it. Each line of the list is a code, a name and a price
    // with its currency, the form "SC-000002 Ölçek ürünü 2 14,20 TL".
    file("price list PDF: previewed", "/api/v1/catalogs/imports/pdf", {},
        "manufacturer_code=NOAS&price_basis=NET&filename=liste.pdf&idempotency_key={store.key}",
        DevSampleFiles::priceList({ QStringLiteral("NOAS Fiyat Listesi"),
            code(2) + QStringLiteral(" Ölçek ürünü 2 14,20 TL"),
            code(3) + QStringLiteral(" Ölçek ürünü 3 9,80 TL") }),
        "application/pdf");
    // A package of one catalog with one item. The item's picture is filed below under "NOAS/" and
    // the same code(4), so the code has to be changed in both places.
    const QJsonArray packaged { DevSampleFiles::catalogJson(QStringLiteral("NOAS"),
        QStringLiteral("Paket"),
        { DevSampleFiles::catalogItem(code(4), QStringLiteral("Ölçek ürünü 4"),
            QStringLiteral("15,10"), QStringLiteral("TRY")) }) };
    file("catalog package: previewed", "/api/v1/catalogs/packages/preview", {},
        "idempotency_key={store.key}",
        DevSampleFiles::catalogPackage(QStringLiteral("2026.03"), packaged,
            { { QStringLiteral("NOAS/") + code(4), DevSampleFiles::picture(1000, 1000, "PNG") } }),
        "application/zip");
    write("catalog package: applied", "POST", "/api/v1/catalogs/packages/*/apply",
        { "{catalog package: previewed.id}" },
        { { "expected_hash", "{catalog package: previewed.expected_hash}" } });
    write("exchange rates: refreshed", "POST", "/api/v1/fx/rates/refresh", {}, {});
    write("currency basis: saved", "PUT", "/api/v1/fx/products/*/basis", { product },
        { { "purchase_currency", "USD" }, { "purchase_price", "1.25" }, { "sale_currency", "USD" },
            { "sale_price", "2.10" },
            { "expected_revision", "{product: currency basis.revision}" } });
    // A rate given by hand, with a null for the snapshot. As the rate is in the request, the
    // repricing doesn't hang on what the refresh two rows above brought in.
    const QJsonObject usd { { "currency", "USD" }, { "rate", "35.6421" },
        { "rate_date", "2026-03-02" }, { "side", "SELL" }, { "source", "MANUAL" },
        { "snapshot_id", QJsonValue() } };
    write("repricing: previewed", "POST", "/api/v1/fx/prices/preview", {},
        { { "field", "SALE" }, { "mode", "SAVED" }, { "reference_rate", QJsonValue() },
            { "search", "" }, { "product_ids", QJsonArray { product } }, { "fx", usd } });
    read("repricing: a page", "/api/v1/fx/prices/*", { "{repricing: previewed.id}" }, "page=1");
    write("repricing: applied", "POST", "/api/v1/fx/prices/*/apply",
        { "{repricing: previewed.id}" },
        { { "expected_hash", "{repricing: previewed.expected_hash}" } });

    // Reference data.
    write("unit: new", "POST", "/api/v1/reference-data/units", {},
        { { "code", "M3" }, { "name", "Metreküp" }, { "decimal_places", 3 } });
    // Changes the unit that the row before made and sends back its time of change. The category,
    // the warehouse and the tax rate below go the same way: each new record is the one saved next,
    // and the fixtures' records stay as they are.
    write("unit: saved", "PATCH", "/api/v1/reference-data/units/*", { "{unit: new.id}" },
        { { "name", "Metreküp (m³)" }, { "expected_updated_at", "{unit: new.updated_at}" } });
    write("category: new", "POST", "/api/v1/reference-data/categories", {},
        { { "name", "Ölçek kategorisi" }, { "parent_id", QJsonValue() } });
    write("category: saved", "PATCH", "/api/v1/reference-data/categories/*",
        { "{category: new.id}" },
        { { "name", "Ölçek kategorisi 2" },
            { "expected_updated_at", "{category: new.updated_at}" } });
    write("warehouse: new", "POST", "/api/v1/reference-data/warehouses", {},
        { { "code", "OLCEK" }, { "name", "Ölçek deposu" } });
    write("warehouse: saved", "PATCH", "/api/v1/reference-data/warehouses/*",
        { "{warehouse: new.id}" },
        { { "name", "Ölçek deposu 2" }, { "expected_updated_at", "{warehouse: new.updated_at}" } });
    write("tax rate: new", "POST", "/api/v1/reference-data/tax-rates", {},
        { { "code", "KDV-5" }, { "name", "KDV %5" }, { "rate_percent", "5" } });
    write("tax rate: saved", "PATCH", "/api/v1/reference-data/tax-rates/*",
        { "{tax rate: new.id}" },
        { { "name", "KDV yüzde 5" }, { "expected_updated_at", "{tax rate: new.updated_at}" } });

    // Customers, suppliers, quotes, purchases, sales and documents: the lines
    // at the card's price as it stands after the catalog's writes.
    read("product: prices of the documents", "/api/v1/products/*/sale-prices", { product });
    // The customer and the supplier made here are saved once and then left alone; the quote, the
    // purchase and the sale below name records of the fixtures.
    write("customer: new", "POST", "/api/v1/customers", {},
        { { "name", "Ölçek Müşterisi Ltd" }, { "type", "COMPANY" } });
    write("customer: saved", "PATCH", "/api/v1/customers/*", { "{customer: new.id}" },
        { { "phone", "0212 555 00 00" }, { "expected_updated_at", "{customer: new.updated_at}" } });
    write("supplier: new", "POST", "/api/v1/suppliers", {}, { { "name", "Ölçek Tedarik" } });
    write("supplier: saved", "PATCH", "/api/v1/suppliers/*", { "{supplier: new.id}" },
        { { "phone", "0212 555 00 01" }, { "expected_updated_at", "{supplier: new.updated_at}" } });
    // Sent unchanged to be calculated and then to be saved. Its one line takes the price version
    // of the row just above this group, so that row has to stay after the price changes and before
    // this one.
    const QJsonObject quote { { "customer_id", "cus-anadolu" }, { "title", "Ölçek teklifi" },
        { "issuer_name", "Yarnelit Örnek Ticaret Ltd. Şti." }, { "valid_until", "2026-03-31" },
        { "fx", QJsonValue() }, { "lines", QJsonArray { productLine(product, "4") } } };
    write("quote: calculated", "POST", "/api/v1/quotes/calculate", {}, quote);
    write("quote: new", "POST", "/api/v1/quotes", {}, quote);
    QJsonObject quoteSaved = quote;
    quoteSaved.insert("title", "Ölçek teklifi · 2");
    quoteSaved.insert("expected_revision", "{quote: new.revision}");
    // Begins a chain of revisions: the quote is new, saved, sent, accepted and delivered, and each
    // step sends the revision that the step before answered. A row put in between that changes the
    // quote breaks the step after it.
    write("quote: saved", "PATCH", "/api/v1/quotes/*", { "{quote: new.id}" }, quoteSaved);
    write("quote: sent", "PATCH", "/api/v1/quotes/*/status", { "{quote: new.id}" },
        { { "status", "SENT" }, { "expected_revision", "{quote: saved.revision}" } });
    write("quote: accepted", "PATCH", "/api/v1/quotes/*/status", { "{quote: new.id}" },
        { { "status", "ACCEPTED" }, { "expected_revision", "{quote: sent.revision}" } });
    // A quote is delivered once it is accepted, so this row stands after the two changes of
    // status. Negative stock is allowed, so the row doesn't depend on how much the rows above have
    // left of the product.
    write("quote: delivered", "POST", "/api/v1/quotes/*/delivery", { "{quote: new.id}" },
        { { "allow_negative_stock", true }, { "warehouse_id", "wh-merkez" },
            { "expected_revision", "{quote: accepted.revision}" },
            { "reference_number", "IRS-OLCEK" }, { "note", QJsonValue() },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } });
    // "quote archived before" is no row of this table: initTestCase reads that quote and keeps the
    // answer under this name. It is another quote than the one delivered above, and has a revision
    // of its visibility beside its own.
    write("quote: archived", "PATCH", "/api/v1/quotes/*/visibility", { "tkl-0031" },
        { { "is_archived", true }, { "expected_revision", "{quote archived before.revision}" },
            { "expected_visibility_revision", "{quote archived before.visibility_revision}" } });
    const QJsonObject purchase { { "supplier_id", "sup-anadolu-elektrik" },
        { "warehouse_id", "wh-merkez" }, { "reference_number", "ALIS-OLCEK-1" },
        { "document_date", "2026-03-02" }, { "fx", QJsonValue() },
        { "payment_terms",
            QJsonObject {
                { "mode", "TERM" }, { "due_date", "2026-04-01" }, { "method", "BANK" } } },
        { "lines",
            QJsonArray { QJsonObject { { "product_id", product }, { "quantity", "20" },
                { "unit_price_net", "9.40" }, { "discount_rate", "0" },
                { "tax_rate_id", "tax-20" } } } } };
    write("purchase: calculated", "POST", "/api/v1/purchase-receipts/calculate", {}, purchase);
    // The purchase's hash is called "calculation_hash" in the answer and
    // "expected_calculation_hash" in the request, unlike the other pairs, where it is
    // "expected_hash" on both sides.
    QJsonObject purchaseSaved = purchase;
    purchaseSaved.insert("expected_calculation_hash", "{purchase: calculated.calculation_hash}");
    write("purchase: saved", "POST", "/api/v1/purchase-receipts", {}, purchaseSaved);
    // Calculated once and used for two documents, the sale and the invoice. Both are copies of
    // this object with the same hash added, so a change here reaches all three requests.
    const QJsonObject sale { { "kind", "SALE" }, { "allow_negative_stock", true },
        { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
        { "title", "Ölçek satışı" }, { "fx", QJsonValue() },
        { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CARD" } } },
        { "lines", QJsonArray { productLine(product, "2") } } };
    write("sale: calculated", "POST", "/api/v1/sales/calculate", {}, sale);
    QJsonObject saleSaved = sale;
    saleSaved.insert("expected_hash", "{sale: calculated.expected_hash}");
    write("sale: saved", "POST", "/api/v1/sales", {}, saleSaved);
    // Makes a draft from the saved sale. The row "invoice: saved" doesn't build on it: it sends
    // the sale's own content again as an invoice.
    write("sale: invoice draft", "POST", "/api/v1/sales/*/invoice", { "{sale: saved.id}" }, {});
    QJsonObject invoice = sale;
    invoice.insert("expected_hash", "{sale: calculated.expected_hash}");
    write("invoice: saved", "POST", "/api/v1/sales/invoice", {}, invoice);
    // A read further up has this same name. The answer kept last replaces the earlier one, so from
    // here on the name gives the id of the receipt made by this row, which the next row cancels.
    write("sale: fiscal receipt", "POST", "/api/v1/sales/*/pos-receipt", { "{sale: saved.id}" },
        { { "payment", "CARD" } });
    write("fiscal receipt: cancelled", "POST", "/api/v1/pos/receipts/*/cancel",
        { "{sale: fiscal receipt.id}" }, {});
    // Made for the same sale after its first receipt was cancelled. It is the one that is then
    // claimed, set to unknown and reported.
    write("sale: another fiscal receipt", "POST", "/api/v1/sales/*/pos-receipt",
        { "{sale: saved.id}" }, { { "payment", "CARD" } });
    // The claim, the unknown outcome and the report carry the same attempt_id, and the report
    // comes last. A different id in one of them would speak of another attempt.
    write("fiscal receipt: claimed", "POST", "/api/v1/pos/receipts/*/claim",
        { "{sale: another fiscal receipt.id}" },
        { { "attempt_id", "olcek-1" }, { "confirm_send", true } });
    write("fiscal receipt: unknown", "POST", "/api/v1/pos/receipts/*/unknown",
        { "{sale: another fiscal receipt.id}" }, { { "attempt_id", "olcek-1" } });
    write("fiscal receipt: reported", "POST", "/api/v1/pos/receipts/*/report",
        { "{sale: another fiscal receipt.id}" },
        { { "attempt_id", "olcek-1" }, { "status", "PRINTED" }, { "fiscal_no", "0001" } });
    // This is made for the invoice saved above and not for the plain sale. It shares its name with
    // a read near the top, whose answer it replaces, and the two rows below send and query the
    // document by this id.
    write("sale: electronic document", "POST", "/api/v1/sales/*/e-document",
        { "{invoice: saved.id}" }, { { "kind", "EARSIV" }, { "receiver_alias", QJsonValue() } });
    write("electronic document: sent", "POST", "/api/v1/e-documents/*/send",
        { "{sale: electronic document.id}" },
        { { "confirm_send", true }, { "confirm_live", false } });
    write("electronic document: queried", "POST", "/api/v1/e-documents/*/query",
        { "{sale: electronic document.id}" }, {});
    write("document: calculated", "POST", "/api/v1/documents/forms/calculate", {},
        DevSampleForms::collection());
    QJsonObject form = DevSampleForms::collection();
    form.insert("expected_hash", "{document: calculated.expected_hash}");
    // Saves the form with the hash of its calculation; the next row then reverses the document by
    // the id answered here.
    write("document: saved", "POST", "/api/v1/documents/forms", {}, form);
    write("document: reversed", "POST", "/api/v1/documents/forms/*/reverse",
        { "{document: saved.id}" }, { { "reason", "Ölçek denemesi" } });

    // Finance and the treasury.
    const QJsonObject payment { { "kind", "PAYMENT" }, { "amount", "150" },
        { "entry_date", "2026-03-02" }, { "direction", "IN" }, { "method", "CASH" },
        { "description", "Ölçek tahsilatı" }, { "account_id", "fa-0001" },
        { "allocations", QJsonArray() } };
    // The list of allocations is empty, so the whole amount stays unallocated. The preview's hash
    // goes into the copy that is saved, and the treasury transfer below is done in the same two
    // steps.
    write("finance: previewed", "POST", "/api/v1/finance/preview", {}, payment);
    QJsonObject paid = payment;
    paid.insert("expected_hash", "{finance: previewed.expected_hash}");
    write("finance: saved", "POST", "/api/v1/finance/operations", {}, paid);
    const QJsonObject transfer { { "kind", "TRANSFER" }, { "entry_date", "2026-03-02" },
        { "amount", "100" }, { "description", "Ölçek aktarımı" }, { "reference", "" },
        { "account_id", "ta-0002" }, { "destination_id", "ta-0003" } };
    write("treasury: previewed", "POST", "/api/v1/treasury/preview", {}, transfer);
    QJsonObject transferred = transfer;
    transferred.insert("expected_hash", "{treasury: previewed.expected_hash}");
    write("treasury: saved", "POST", "/api/v1/treasury/operations", {}, transferred);

    // Personnel.
    write("employee: new", "POST", "/api/v1/hr/employees", {},
        { { "employee_no", "P-0777" }, { "full_name", "Ölçek Çalışanı" },
            { "employment_type", "PROJECT" }, { "start_date", "2026-03-02" },
            { "is_active", true } });
    // A PUT sends the whole record again with the one field changed, and so do those of the job,
    // the team and the vehicle below. The PATCH of a customer or a supplier sends only its new
    // phone number.
    write("employee: saved", "PUT", "/api/v1/hr/employees/*", { "{employee: new.id}" },
        { { "employee_no", "P-0777" }, { "full_name", "Ölçek Çalışanı 2" },
            { "employment_type", "PROJECT" }, { "start_date", "2026-03-02" }, { "is_active", true },
            { "expected_revision", "{employee: new.revision}" } });
    write("employee: wage", "POST", "/api/v1/hr/employees/*/rates", { "{employee: new.id}" },
        { { "effective_from", "2026-03-01" }, { "basis", "DAILY" }, { "net_rate", "1500" },
            { "gross_monthly", QJsonValue() }, { "note", QJsonValue() } });
    write("job: new", "POST", "/api/v1/hr/jobs", {},
        { { "code", "IS-OLCEK" }, { "name", "Ölçek işi" }, { "customer_id", "cus-0012" },
            { "start_date", "2026-03-02" } });
    write("job: saved", "PUT", "/api/v1/hr/jobs/*", { "{job: new.id}" },
        { { "code", "IS-OLCEK" }, { "name", "Ölçek işi 2" }, { "customer_id", "cus-0012" },
            { "start_date", "2026-03-02" }, { "expected_revision", "{job: new.revision}" } });
    // Joins the employee and the job made above, so it has to follow both. The revision is 0, as
    // for the other records here that don't exist yet.
    write("job: assignment", "POST", "/api/v1/hr/jobs/*/assignments", { "{job: new.id}" },
        { { "employee_id", "{employee: new.id}" }, { "duty", "Montaj" },
            { "start_date", "2026-03-02" }, { "end_date", QJsonValue() },
            { "expected_revision", 0 } });
    // The employee's id is a placeholder inside a constant object; it is filled at sending, in the
    // preview and in the saving request alike, and so both name the employee made a few rows
    // above.
    const QJsonObject day { { "employee_id", "{employee: new.id}" }, { "job_id", QJsonValue() },
        { "work_date", "2026-03-02" }, { "status", "WORKED" }, { "days", "1" }, { "hours", "8" },
        { "note", "Ölçek günü" } };
    write("attendance: previewed", "POST", "/api/v1/hr/attendance/preview", {}, day);
    QJsonObject worked = day;
    worked.insert("expected_hash", "{attendance: previewed.expected_hash}");
    write("attendance: saved", "POST", "/api/v1/hr/attendance", {}, worked);
    // Takes back the day that was just saved, by the id of that answer, so the payroll below is
    // calculated without it standing.
    write("attendance: voided", "POST", "/api/v1/hr/attendance/*/void",
        { "{attendance: saved.id}" }, { { "reason", "Ölçek denemesi" } });
    // The period is given as the first day of its month, while the read "payroll" at the top asks
    // for it as a year and a month.
    const QJsonObject payroll { { "period", "2026-03-01" }, { "net_salary", "40000" },
        { "employee_id", "{employee: new.id}" }, { "job_id", QJsonValue() } };
    write("payroll: previewed", "POST", "/api/v1/hr/payroll/preview", {}, payroll);
    QJsonObject payrollSaved = payroll;
    payrollSaved.insert("expected_hash", "{payroll: previewed.expected_hash}");
    write("payroll: saved", "POST", "/api/v1/hr/payroll", {}, payrollSaved);
    const QJsonObject wage { { "employee_id", "emp-0001" }, { "job_id", QJsonValue() },
        { "entry_date", "2026-03-02" }, { "kind", "PAYMENT" }, { "amount", "200" },
        { "note", "Ölçek ödemesi" } };
    write("employee payment: previewed", "POST", "/api/v1/hr/payments/preview", {}, wage);
    QJsonObject wagePaid = wage;
    wagePaid.insert("expected_hash", "{employee payment: previewed.expected_hash}");
    write("employee payment: saved", "POST", "/api/v1/hr/payments", {}, wagePaid);
    // The entry to reverse is named by "entry_id" of the payment's answer, not by "id" as in most
    // rows.
    write("employee payment: reversed", "POST", "/api/v1/hr/entries/*/reverse",
        { "{employee payment: saved.entry_id}" }, { { "reason", "Ölçek denemesi" } });

    // Field work.
    write("team: new", "POST", "/api/v1/field/teams", {},
        { { "code", "EK-OLC" }, { "name", "Ölçek ekibi" }, { "is_active", true },
            { "expected_revision", 0 } });
    write("team: saved", "PUT", "/api/v1/field/teams/*", { "{team: new.id}" },
        { { "code", "EK-OLC" }, { "name", "Ölçek ekibi 2" }, { "is_active", true },
            { "expected_revision", "{team: new.revision}" } });
    write("team: member", "POST", "/api/v1/field/teams/*/memberships", { "{team: new.id}" },
        { { "employee_id", "5c7e9a1b-3d5f-4a6c-8e0a-2b4d6f8a0c01" }, { "duty", "MEMBER" },
            { "start_date", "2026-03-02" }, { "end_date", QJsonValue() },
            { "expected_revision", 0 } });
    // Two stars and two ids: the first star takes the team and the second the membership. Swapped,
    // each id would land in the other's place.
    write("team: member saved", "PUT", "/api/v1/field/teams/*/memberships/*",
        { "{team: new.id}", "{team: member.id}" },
        { { "employee_id", "5c7e9a1b-3d5f-4a6c-8e0a-2b4d6f8a0c01" }, { "duty", "LEADER" },
            { "start_date", "2026-03-02" }, { "end_date", QJsonValue() },
            { "expected_revision", "{team: member.revision}" } });
    write("vehicle: new", "POST", "/api/v1/field/vehicles", {},
        { { "plate", "34 OLC 01" }, { "name", "Ölçek aracı" }, { "vehicle_type", "VAN" },
            { "is_active", true }, { "expected_revision", 0 } });
    write("vehicle: saved", "PUT", "/api/v1/field/vehicles/*", { "{vehicle: new.id}" },
        { { "plate", "34 OLC 01" }, { "name", "Ölçek aracı 2" }, { "vehicle_type", "VAN" },
            { "is_active", true }, { "expected_revision", "{vehicle: new.revision}" } });
    // Sends the revision answered by "vehicle: saved" and not that of "vehicle: new", since the
    // saving came in between.
    write("vehicle: its warehouse", "POST", "/api/v1/field/vehicles/*/warehouse",
        { "{vehicle: new.id}" }, { { "expected_revision", "{vehicle: saved.revision}" } });
    const QJsonObject fuel { { "kind", "FUEL" }, { "vehicle_id", "{vehicle: new.id}" },
        { "work_order_id", QJsonValue() }, { "occurred_on", "2026-03-02" }, { "note", "" },
        { "amount_total", "1500.50" }, { "merchant", "Opet" }, { "document_no", "FİŞ 1" },
        { "liters", "30.5" }, { "start_km", QJsonValue() } };
    write("vehicle entry: previewed", "POST", "/api/v1/field/vehicle-entries/preview", {}, fuel);
    QJsonObject fuelSaved = fuel;
    fuelSaved.insert("expected_hash", "{vehicle entry: previewed.expected_hash}");
    write("vehicle entry: saved", "POST", "/api/v1/field/vehicle-entries", {}, fuelSaved);
    write("work order: new", "POST", "/api/v1/field/work-orders", {},
        { { "title", "Ölçek iş emri" }, { "customer_id", "cus-anadolu" },
            { "job_id", QJsonValue() }, { "start_date", "2026-03-02" },
            { "end_date", QJsonValue() } });
    // Sets the new work order to READY before the dispatch below plans it.
    write("work order: status", "POST", "/api/v1/field/work-orders/*/status",
        { "{work order: new.id}" },
        { { "status", "READY" }, { "reason", QJsonValue() },
            { "expected_revision", "{work order: new.revision}" } });
    // Given to the work order of the fixtures that was read as "work order", with the revision of
    // that read. The preview and the saving send the same revision, so the preview has to leave
    // the order as it is.
    const QJsonObject material { { "expected_revision", "{work order.revision}" },
        { "action", "USE" }, { "reason", "Ölçek" }, { "quantity", "2" },
        { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" }, { "product_id", "prd-nym-3x25" },
        { "expected_unit_id", "unit-mt" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
        { "billable", true } };
    write("work order entry: previewed", "POST", "/api/v1/field/work-orders/*/entries/preview",
        { order }, material);
    QJsonObject materialSaved = material;
    materialSaved.insert("expected_hash", "{work order entry: previewed.expected_hash}");
    write("work order entry: saved", "POST", "/api/v1/field/work-orders/*/entries", { order },
        materialSaved);
    // Brings together the work order, the team and the vehicle made above, so it must come after
    // all three. If one of those rows fails, its id is an empty text here and the dispatch fails
    // too.
    const QJsonObject dispatch { { "work_date", "2026-03-02" }, { "start_time", "08:00" },
        { "end_time", "09:00" }, { "note", "" }, { "work_order_id", "{work order: new.id}" },
        { "team_id", "{team: new.id}" }, { "vehicle_id", "{vehicle: new.id}" } };
    write("dispatch: previewed", "POST", "/api/v1/field/dispatches/preview", {}, dispatch);
    QJsonObject dispatched = dispatch;
    dispatched.insert("expected_hash", "{dispatch: previewed.expected_hash}");
    write("dispatch: saved", "POST", "/api/v1/field/dispatches", {}, dispatched);
    write("dispatch: status", "POST", "/api/v1/field/dispatches/*/status",
        { "{dispatch: saved.id}" },
        { { "status", "CANCELLED" }, { "reason", "Ölçek denemesi" },
            { "expected_revision", "{dispatch: saved.revision}" } });
    // "completed work order" is read by initTestCase and isn't a row. This is a work order of the
    // fixtures, as the one made above has only reached READY.
    write("work order: billing previewed", "POST", "/api/v1/field/work-orders/*/billing/preview",
        { "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505" },
        { { "kind", "INVOICE" }, { "expected_revision", "{completed work order.revision}" },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } });
    // The same content as the preview with its hash added, written out again here. A change to the
    // kind or to the terms of payment has to be made in both rows.
    write("work order: billed", "POST", "/api/v1/field/work-orders/*/billing",
        { "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505" },
        { { "kind", "INVOICE" }, { "expected_revision", "{completed work order.revision}" },
            { "expected_hash", "{work order: billing previewed.expected_hash}" },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } });

    // Accounts and the company.
    write("user: new", "POST", "/api/v1/users", {},
        { { "username", "olcek.kullanici" }, { "password", "uzun-bir-parola-1" },
            { "role", "USER" } });
    write("user: saved", "PATCH", "/api/v1/users/*", { "{user: new.id}" },
        { { "role", "SELLER" }, { "is_active", true } });
    write("user: password set", "POST", "/api/v1/users/*/password", { "{user: new.id}" },
        { { "password", "baska-uzun-parola-2" } });
    // The revision is the one read at the top of the table. The credentials aren't cleared, and
    // the integration is sent empty.
    write("company settings: saved", "PUT", "/api/v1/company/settings", {},
        { { "expected_revision", "{company settings.revision}" },
            { "profile", QJsonObject { { "legal_name", "Yarnelit Deneme A.Ş." } } },
            { "integration", QJsonObject() }, { "clear_credentials", false } });
    write("company: integration test", "POST", "/api/v1/company/integration/test", {}, {});
    write("point of sale settings: saved", "PUT", "/api/v1/pos/settings", {},
        { { "expected_revision", "{point of sale settings.revision}" }, { "enabled", true },
            { "terminal_id", "TRM-OLCEK" }, { "departments", QJsonArray() } });
    // The last row, as it changes the password of the very account that sends the table. No later
    // row has to sign in or go on with that account afterwards.
    write("own password", "POST", "/api/v1/auth/change-password", {},
        { { "current_password", "yarnelit-gelistirme" },
            { "new_password", "yarnelit-gelistirme-2" } });
    return table;
}

// The table, made once: its files (workbooks, packages, pictures) take a
// while to make.
const QList<Route> &table()
{
    // Kept to the program's end and never changed, so the reference that a test takes to one of
    // its rows stays good, and both tests look at the same table.
    static const QList<Route> made = routes();
    return made;
}

} // namespace

// The development server at a trading company's scale, as the demo runs
// it (the server as a program of its own, optimised): a catalog of 30 000
// products imported and their stock given by workbooks of 500 rows, some
// 5 000 movements; then every route the client calls. Each request is
// answered within the time the whole catalog took to apply in the same run,
// and another account's read meanwhile too. Looking a product, a stock code or a
// product's movements up by going through the whole store made a 12-row
// stock workbook take 13 s, a 5 000-row supplier workbook minutes, and the
// cost report 28 s at this scale.
class TestDevServerScale : public QObject
{
    Q_OBJECT

private:
    // A signed-in account with a network manager of its own, so the writer and the reader share
    // neither connections nor tokens.
    struct Client
    {
        QNetworkAccessManager network;
        QByteArray token;
    };

    std::unique_ptr<DevServerProcess> m_server;
    // Sends the set-up's requests and the rows of the table; its account has to be allowed to call
    // all of them.
    std::unique_ptr<Client> m_writer;
    // The other account, whose small read runs beside each request to show whether the server
    // still answers others. It never writes.
    std::unique_ptr<Client> m_reader;
    // What each row answered, by its name; "store" holds the records of the
    // store that the rows name.
    QHash<QString, QJsonObject> m_answers;
    // What one request may take, measured in this run: what the whole
    // catalog of the store took to apply (some seconds on a machine of no
    // load), so that a loaded machine slows both alike. A request that goes
    // through the whole store for each row it touches takes many times that.
    qint64 m_budget = 0;

    // An answer, and another account's read sent once the request was
    // with the server, on a connection of its own opened then.
    struct Sent
    {
        int status = 0;
        QByteArray body;
        // The body read as a JSON object. It is empty when the answer is a file or a list, and a
        // placeholder that draws on it comes out as an empty text.
        QJsonObject object;
        // Milliseconds from the moment the request was wholly sent, so a large upload isn't
        // counted as work of the server; -1 until the answer is complete.
        qint64 answeredAfter = -1;
        int readStatus = 0;
        // Milliseconds from the same moment as answeredAfter, so the two can be compared; -1 until
        // the read is complete.
        qint64 readAfter = -1;
    };

    QNetworkRequest request(const Client &client, const QString &target) const
    {
        // The target begins with a slash, so resolving it keeps the server's host and port and
        // replaces the path and the query.
        QNetworkRequest request(m_server->url().resolved(QUrl(target)));
        // Without a token the header is left out, which is the case while signing in.
        if (!client.token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + client.token);
        return request;
    }

    // The answer's body, however long the work took: a report of 30 000
    // rows and its files are long answers.
    static QByteArray finished(QNetworkReply *reply)
    {
        TestSupport::awaitFinished(reply);
        return reply->readAll();
    }

    // Keeps the token for the requests to come. An answer that is no JSON or has no "access_token"
    // gives an empty token, and that is what the return value tells; the HTTP status isn't looked
    // at.
    bool signIn(Client *client, const QString &username)
    {
        QNetworkRequest login = request(*client, QStringLiteral("/api/v1/auth/login"));
        login.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(client->network.post(login,
            QJsonDocument(
                QJsonObject { { QStringLiteral("username"), username },
                    { QStringLiteral("password"), QStringLiteral("yarnelit-gelistirme") } })
                .toJson(QJsonDocument::Compact)));
        client->token = QJsonDocument::fromJson(finished(reply.get()))
                            .object()
                            .value(QLatin1String("access_token"))
                            .toString()
                            .toLatin1();
        return !client->token.isEmpty();
    }

    // Sends one request as the writer and, once it has been wholly sent, the reader's read beside
    // it. It waits for both before it returns, as the handlers below write to this function's own
    // variables. The answer is not judged here: a status of an error comes back like any other.
    Sent send(const QByteArray &method, const QString &target, const QByteArray &body,
        const QByteArray &type)
    {
        QNetworkRequest sending = request(*m_writer, target);
        if (!type.isEmpty())
            sending.setHeader(QNetworkRequest::ContentTypeHeader, type);
        const QNetworkRequest read = request(*m_reader, QStringLiteral("/api/v1/auth/me"));
        // Made anew for each request, so the read opens a connection and can't reuse a waiting
        // one. It must be declared before `reading`: locals go in reverse order, so the reply is
        // deleted first and its manager after it. The other way round the manager would delete the
        // reply as its child and the pointer would delete it again.
        QNetworkAccessManager fresh;
        Sent sent;
        QElapsedTimer sendingTimer;
        QElapsedTimer readingTimer;
        std::unique_ptr<QNetworkReply> reading;
        std::unique_ptr<QNetworkReply> reply(method == "GET"
                ? m_writer->network.get(sending)
                : m_writer->network.sendCustomRequest(sending, method, body));
        // Starts both clocks and the read, once: the first call makes `reading`, and later calls
        // return at once. It can be called from three places, the start of a GET, the end of an
        // upload and the end of the answer.
        const auto sentWhole = [&] {
            if (reading)
                return;
            sendingTimer.start();
            readingTimer.start();
            reading.reset(fresh.get(read));
            connect(reading.get(), &QNetworkReply::finished, this,
                [&] { sent.readAfter = readingTimer.elapsed(); });
        };
        // A GET has no body whose upload could be waited for, so its read goes out right away.
        if (method == "GET")
            sentWhole();
        // Reports the upload in steps, and the step in which all bytes are out starts the clocks.
        // A total of 0 or -1, which Qt gives for an unknown size, doesn't count as the end.
        connect(reply.get(), &QNetworkReply::uploadProgress, this, [&](qint64 done, qint64 total) {
            if (total > 0 && done == total)
                sentWhole();
        });
        connect(reply.get(), &QNetworkReply::finished, this, [&] {
            // If no step of the upload was reported as the last, the read is started here, so
            // `reading` is never null when it is waited for below. The clock then starts here as
            // well, and answeredAfter is close to 0.
            sentWhole();
            sent.answeredAfter = sendingTimer.elapsed();
        });
        sent.body = finished(reply.get());
        // Without an HTTP answer, for instance when the connection is lost, the attribute is
        // missing and the status becomes 0, which no caller accepts.
        sent.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        sent.object = QJsonDocument::fromJson(sent.body).object();
        finished(reading.get());
        sent.readStatus = reading->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return sent;
    }

    // For a GET the body passed in is ignored and no content type is set. No idempotency key is
    // added here, so a caller that needs one puts it into the body.
    Sent sendJson(const QByteArray &method, const QString &target, const QJsonObject &body)
    {
        return send(method, target,
            method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
            method == "GET" ? QByteArray() : QByteArrayLiteral("application/json"));
    }

    // `text` with each "{row.key}" in it replaced by what that row
    // answered at "key" ("items.0.id" goes into lists).
    QString filled(const QString &text) const
    {
        // The name runs to the first dot and the rest is the way into the answer: "{catalog
        // entries.items.0.id}" gives "catalog entries" and "items.0.id". Names can therefore hold
        // spaces and colons, but no dots.
        static const QRegularExpression placeholder(QStringLiteral("\\{([^{}.]+)\\.([^{}]+)\\}"));
        QString result = text;
        QRegularExpressionMatch match;
        // Searches from the start again after each replacement, until no placeholder is left. The
        // text put in is searched as well, so an answer that held a placeholder would be filled in
        // its turn.
        while ((match = placeholder.match(result)).hasMatch()) {
            QJsonValue value = m_answers.value(match.captured(1));
            for (const QString &part : match.captured(2).split(QLatin1Char('.'))) {
                // A part that is a number is taken as a place in a list, and other parts as a key
                // of an object. A step that leads nowhere gives an undefined value, and the steps
                // after it stay undefined.
                bool index = false;
                const int at = part.toInt(&index);
                value = index ? value.toArray().at(at) : value.toObject().value(part);
            }
            // A number is written as a whole number, so a revision of 3 becomes "3"; one with a
            // fraction would become 0. Whatever is neither a number nor a text, a missing value or
            // a boolean, becomes an empty text.
            const QString shown
                = value.isDouble() ? QString::number(value.toInteger()) : value.toString();
            result.replace(match.capturedStart(), match.capturedLength(), shown);
        }
        return result;
    }

    // `value` with its texts filled; a text that is all one placeholder of
    // a number or a boolean takes that value itself.
    QJsonValue filled(const QJsonValue &value) const
    {
        // Objects and lists are walked into, so a placeholder is filled at any depth. Each works
        // on a copy, and the table's own row is left as it was.
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                it.value() = filled(QJsonValue(it.value()));
            return object;
        }
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            for (qsizetype i = 0; i < array.size(); ++i)
                array.replace(i, filled(array.at(i)));
            return array;
        }
        if (!value.isString())
            return value;
        // Anchored at both ends, unlike the pattern for texts: "{quote: new.revision}" alone can
        // become the number 2, whereas "page={a.b}" has to stay a text.
        static const QRegularExpression whole(QStringLiteral("^\\{([^{}.]+)\\.([^{}]+)\\}$"));
        const QRegularExpressionMatch match = whole.match(value.toString());
        if (match.hasMatch()) {
            QJsonValue found = m_answers.value(match.captured(1));
            for (const QString &part : match.captured(2).split(QLatin1Char('.'))) {
                bool index = false;
                const int at = part.toInt(&index);
                found = index ? found.toArray().at(at) : found.toObject().value(part);
            }
            // Keeps the JSON type, as a revision sent back as the text "2" would not be the number
            // that was answered. Texts, and values that aren't found, go on to the filling below.
            if (found.isDouble() || found.isBool())
                return found;
        }
        return filled(value.toString());
    }

    // The path of `route` with its stars filled with `ids`.
    QString pathOf(const Route &route) const
    {
        // The path begins with a slash, so the first part is empty, and joining puts that slash
        // back. The stars are replaced part by part, and a slash inside an id can't add a part,
        // because it is percent-encoded.
        QStringList parts = route.route.split(QLatin1Char('/'));
        qsizetype next = 0;
        for (QString &part : parts) {
            // If there are more stars than ids, the last stars stay in the path; surplus ids are
            // not used.
            if (part == QLatin1String("*") && next < route.ids.size())
                part = QString::fromUtf8(QUrl::toPercentEncoding(filled(route.ids.at(next++))));
        }
        QString path = parts.join(QLatin1Char('/'));
        if (!route.query.isEmpty())
            path += QLatin1Char('?') + filled(route.query);
        return path;
    }

    // Whether the route pattern `route` names `path`: each segment the
    // same, or a star on either side.
    static bool names(const QString &route, const QString &path)
    {
        const QStringList ours = route.split(QLatin1Char('/'));
        const QStringList theirs = path.split(QLatin1Char('/'));
        if (ours.size() != theirs.size())
            return false;
        for (qsizetype i = 0; i < ours.size(); ++i) {
            if (ours.at(i) != theirs.at(i) && ours.at(i) != QLatin1String("*")
                && theirs.at(i) != QLatin1String("*"))
                return false;
        }
        return true;
    }

    // A stock workbook of `rows` of the catalog's codes from `first`.
    static QByteArray stockWorkbook(int first, int rows)
    {
        QList<QStringList> sheet { stockHeadings() };
        for (int n = first; n < first + rows; ++n)
            sheet.append({ code(n), n % 3 ? "MERKEZ" : "SUBE1", QString::number(10 + n % 40) });
        return DevXlsx::workbook(QStringLiteral("Stok"), sheet);
    }

    // `sent` answered as it should be, and another account's read answered
    // meanwhile: an empty sentence, or what went wrong. Their times are the
    // bench's to hold (TestSupport::inTime): `sent` within `within` when one
    // is given, the read within a request's time (before that is known,
    // within a third of what `sent` took).
    QString judged(const QString &what, const Sent &sent, int status, qint64 within) const
    {
        if (sent.status != status)
            return QStringLiteral("%1 answered %2, not %3: %4")
                .arg(what)
                .arg(sent.status)
                .arg(status)
                .arg(QString::fromUtf8(sent.body.left(400)));
        if (sent.readStatus != 200)
            return QStringLiteral("%1: another account's read answered %2")
                .arg(what)
                .arg(sent.readStatus);
        // Before the budget is known, a request of 9 000 ms leaves the read 3 000 ms; afterwards
        // the read has the whole budget, whatever `sent` took.
        const qint64 readWithin = m_budget > 0 ? m_budget : sent.answeredAfter / 3;
        const QString measured
            = QStringLiteral("%1 answered after %2 ms%3, another account's "
                             "read after %4 ms of %5 ms")
                  .arg(what)
                  .arg(sent.answeredAfter)
                  .arg(within > 0 ? QStringLiteral(" of %1 ms").arg(within) : QString())
                  .arg(sent.readAfter)
                  .arg(readWithin);
        // The sentence is made beforehand for good times and bad, since inTime takes it in both
        // cases. Its result alone decides whether the times count as a failure.
        if (!TestSupport::inTime(
                (within <= 0 || sent.answeredAfter <= within) && sent.readAfter <= readWithin,
                measured))
            return measured;
        return QString();
    }

private slots:
    // QtTest runs this before the tests, and when a check in it fails the tests aren't run. Its
    // order matters: the catalog first, as its apply gives the budget; then the stock, which names
    // the catalog's codes; last the records that the table's rows refer to.
    void initTestCase()
    {
        m_server = std::make_unique<DevServerProcess>();
        m_writer = std::make_unique<Client>();
        m_reader = std::make_unique<Client>();
        QString error;
        // The path of the server's program is a string literal set by the build, as QStringLiteral
        // needs one.
        QVERIFY2(m_server->start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM),
                     { QStringLiteral("--clock"), QStringLiteral("09:00") }, &error),
            qPrintable(error));
        QVERIFY(signIn(m_writer.get(), QStringLiteral("yonetici")));
        QVERIFY(signIn(m_reader.get(), QStringLiteral("satis")));

        // The catalog of the company's products: 30 000 items, 3 MB of
        // JSON, previewed and applied as new product cards.
        QJsonArray items;
        for (int n = 1; n <= kProducts; ++n)
            items.append(QJsonObject { { "manufacturer_code", code(n) },
                { "name", QStringLiteral("Ölçek ürünü %1").arg(n) }, { "unit_price", "12,50" },
                { "currency", "TRY" }, { "unit_code", "ADET" }, { "category", "Aydınlatma" } });
        // Sent with sendJson and not as a row of the table, so the idempotency key has to be put
        // in by hand, here and in the apply below. With create_products each of the items becomes
        // a product card, which the two counts check.
        const Sent previewed = sendJson("POST", QStringLiteral("/api/v1/catalogs/imports/preview"),
            { { "manufacturer_code", "NOAS" }, { "title", "NOAS ana katalog" },
                { "price_basis", "NET" }, { "currency", "TRY" }, { "items", items },
                { "create_products", true }, { "idempotency_key", key() } });
        // A file of 30 000 rows, and keeps no other request waiting. Its
        // apply sets the time any one request may take.
        QString judgement = judged(QStringLiteral("catalog preview"), previewed, 200, 0);
        QVERIFY2(judgement.isEmpty(), qPrintable(judgement));
        QCOMPARE(previewed.object.value("total").toInt(), kProducts);
        const Sent applied = sendJson("POST",
            QStringLiteral("/api/v1/catalogs/imports/%1/apply")
                .arg(previewed.object.value("id").toString()),
            { { "expected_hash", previewed.object.value("expected_hash") },
                { "idempotency_key", key() } });
        judgement = judged(QStringLiteral("catalog apply"), applied, 200, 0);
        QVERIFY2(judgement.isEmpty(), qPrintable(judgement));
        QCOMPARE(applied.object.value("created").toInt(), kProducts);
        // At least 1, because 0 means "not known yet" in judged() and would lift the limit from
        // the requests after it. From here on this number is the limit of a request and of the
        // read beside it.
        m_budget = qMax<qint64>(1, applied.answeredAfter);

        // Their stock: workbooks of the client's 500 rows, each previewed and
        // applied within a request's time.
        for (int book = 0; book < kStockWorkbooks; ++book) {
            const Sent preview = send("POST",
                QStringLiteral("/api/v1/imports/preview?kind=STOCK&mode=RECEIPT"
                               "&document_reference=IRS-OLCEK-%1&file_name=stok.xlsx")
                    .arg(book),
                stockWorkbook(1 + book * kWorkbookRows * 6, kWorkbookRows), xlsxType());
            judgement = judged(
                QStringLiteral("stock workbook %1 preview").arg(book), preview, 200, m_budget);
            QVERIFY2(judgement.isEmpty(), qPrintable(judgement));
            // A preview can answer 200 and still find rows that can't be applied, so its own word
            // is checked as well before its id is used.
            QVERIFY2(
                preview.object.value("can_apply").toBool(), preview.body.left(400).constData());
            const Sent apply = send("POST",
                QStringLiteral("/api/v1/imports/%1/apply")
                    .arg(preview.object.value("id").toString()),
                "{}", "application/json");
            judgement
                = judged(QStringLiteral("stock workbook %1 apply").arg(book), apply, 200, m_budget);
            QVERIFY2(judgement.isEmpty(), qPrintable(judgement));
        }

        // The records the rows name: a product of the catalog with stock,
        // the catalog, and values read before the rows that send them back.
        const Sent found = sendJson("GET",
            QStringLiteral("/api/v1/products?search=%1&page=1&page_size=20").arg(code(1)), {});
        const QJsonObject product = found.object.value("items").toArray().first().toObject();
        // Makes sure that the first hit is the product meant: code 1, which the first workbook
        // gave 11 at MERKEZ. An empty list fails here too, as its sku is empty.
        QCOMPARE(product.value("sku").toString(), code(1));
        const Sent catalogs
            = sendJson("GET", QStringLiteral("/api/v1/catalogs?page=1&page_size=20"), {});
        QString catalog;
        // The server has other catalogs as well, so the new one is picked by the title given in
        // the import above. The two titles have to stay the same.
        for (const QJsonValue &row : catalogs.object.value("items").toArray()) {
            if (row.toObject().value("title").toString() == QLatin1String("NOAS ana katalog"))
                catalog = row.toObject().value("id").toString();
        }
        QVERIFY(!catalog.isEmpty());
        // "store" is looked up like the name of a row, so no row may be called that. Its key is
        // one for the run: the file rows that name it each post to a different route.
        m_answers.insert(QStringLiteral("store"),
            { { "product", product.value("id") }, { "catalog", catalog }, { "key", key() } });
        // Keeps an answer under a name as if a row had given it. It doesn't check the status; a
        // failed read shows later, when the row that needs its revision is refused.
        const auto remember = [this](const char *name, const QString &target) {
            m_answers.insert(QString::fromUtf8(name), sendJson("GET", target, {}).object);
        };
        remember("quote archived before", QStringLiteral("/api/v1/quotes/tkl-0031"));
        remember("completed work order",
            QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505"));
    }

    void cleanupTestCase()
    {
        // The clients go first, so their connections are closed before the server's program is
        // ended.
        m_writer.reset();
        m_reader.reset();
        m_server.reset();
    }

    void everyRouteIsAnsweredInARequestsTime_data()
    {
        QTest::addColumn<int>("row");
        // One test row for each entry, in the table's order, as QtTest runs them in the order in
        // which they are added. Run alone, a row that draws on another's answer finds nothing
        // there and sends an empty text.
        for (qsizetype i = 0; i < table().size(); ++i)
            QTest::newRow(qPrintable(table().at(i).name)) << int(i);
    }

    void everyRouteIsAnsweredInARequestsTime()
    {
        QFETCH(int, row);
        const Route &route = table().at(row);
        // The path and the body are filled now, right before sending, when the answers of all
        // earlier rows are in.
        const QString path = pathOf(route);
        QByteArray body = route.file;
        QByteArray type = route.type;
        // Three cases: a file goes out as it is with its own type, a GET keeps an empty body and
        // no type, and the rest becomes JSON.
        if (route.file.isEmpty() && route.method != "GET") {
            QJsonObject json = filled(QJsonValue(route.body)).toObject();
            // A row may bring its own key, which is then kept; otherwise it gets a new one, so a
            // repeated run of the same content is a new write. Signing in is the one JSON request
            // without a key.
            if (!json.contains("idempotency_key")
                && route.route != QLatin1String("/api/v1/auth/login"))
                json.insert("idempotency_key", key());
            body = QJsonDocument(json).toJson(QJsonDocument::Compact);
            type = "application/json";
        }
        const Sent sent = send(route.method, path, body, type);
        // Kept before the checks, which leave the function when they fail. A row whose write went
        // through but took too long has then still left its id for the rows after it.
        m_answers.insert(route.name, sent.object);
        // Any status of success will do, since some writes answer with one for a created record
        // and others not. That is why judged() is handed the row's own status below and there
        // looks only at the read and the times.
        QVERIFY2(sent.status >= 200 && sent.status < 300,
            qPrintable(QStringLiteral("%1 %2: %3 %4")
                           .arg(QString::fromLatin1(route.method), path)
                           .arg(sent.status)
                           .arg(QString::fromUtf8(sent.body.left(400)))));
        // A report's file holds every one of its rows, 30 000 of the stock
        // report: it is made while it goes out, and keeps no other request
        // waiting; its time is up to two requests'.
        const bool file = route.route.contains(QLatin1String("/export/"));
        const QString judgement
            = judged(QString::fromLatin1(route.method) + QLatin1Char(' ') + path, sent, sent.status,
                file ? 2 * m_budget : m_budget);
        QVERIFY2(judgement.isEmpty(), qPrintable(judgement));
    }

    // Every route of the server (its resources and the routes it writes
    // by) has its row above: a route the client calls is timed at scale.
    void everyRouteHasItsRow()
    {
        // A server inside this process, loaded from the same default fixtures only to ask for its
        // list of routes. No request is sent to it, and the program started in initTestCase isn't
        // used here.
        DevServer server;
        QString error;
        QVERIFY2(server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QStringList routesOfTheServer;
        // Each entry is a method, a space and a path, perhaps with a query and a mark at its end.
        // The mark is taken off first, as a path without a query would otherwise keep it; then all
        // from the question mark on is cut. The entry is taken by copy because it is changed.
        for (QString resource : server.resources()) {
            resource.remove(QStringLiteral(" (computed)"));
            routesOfTheServer << resource.section(QLatin1Char('?'), 0, 0);
        }
        // Adds the routes that are written to, in the same form of method, space and path, so that
        // both lists can be split alike below.
        for (const DevWriteKeys::Rule &rule : DevWriteKeys::rules())
            routesOfTheServer << QString::fromLatin1(rule.method) + QLatin1Char(' ') + rule.path;
        QStringList without;
        for (const QString &served : std::as_const(routesOfTheServer)) {
            const QByteArray method = served.section(QLatin1Char(' '), 0, 0).toLatin1();
            const QString path = served.section(QLatin1Char(' '), 1);
            bool found = false;
            // A row counts when both the method and the path agree. So a GET row doesn't stand for
            // a PATCH of the same path, and each of them needs its own.
            for (const Route &route : table())
                found = found || (route.method == method && names(route.route, path));
            // Entries that differ only in their query have become the same text by now, so each
            // missing route is listed once.
            if (!found && !without.contains(served))
                without << served;
        }
        // Lists all missing routes in one message, one to a line, instead of stopping at the
        // first. A route added to the server fails here until routes() has a row for it.
        QVERIFY2(without.isEmpty(), qPrintable(without.join(QStringLiteral("\n"))));
    }
};

// Runs on a QCoreApplication, so no display is needed. The class is declared in this source file
// and not in a header, so its moc output has to be included at the end.
QTEST_GUILESS_MAIN(TestDevServerScale)
#include "tst_devserverscale.moc"
