/*
 * Drives a development server through HTTP-like calls and compares what it answers with figures
 * worked out by hand from its fixtures. Helper functions send a person's writes, pick values out
 * of JSON answers by a dotted path, and read workbooks and PDFs back into text. Most tests start a
 * server of their own, so a write made in one row of test data never shifts the figures of
 * another. Writes that need a calculation go in two steps, first a preview and then the save with
 * the hash the preview gave. The later tests turn to the files: label pictures and PDFs are
 * rendered, decoded and measured, and exports are searched for their rows.
 */
#include "BarcodeDecoder.h"
#include "DevPdf.h"
#include "DevSampleForms.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevStockImports.h"
#include "DevXlsx.h"
#include "DevZip.h"

#include <QHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

// Every figure the development server answers follows from its records:
// after each write, every place that shows what it moved (balances, the
// product's card and sections, the start page, the reports) says what a
// person works out by hand; the fixtures add up; reference records that a
// server refuses are refused; files show what was asked.
class TestDevServerFigures : public QObject
{
    Q_OBJECT

private:
    using Run = DevServerRun;

    // The result owns both the server and the client that calls it, so it has to stay alive for as
    // long as a test uses run->calls. Callers check it for null right away, before they
    // dereference it. The tests call it once for each data row, which gives every row the same
    // untouched fixtures to start from.
    static std::unique_ptr<Run> start() { return DevServerRun::start(); }

    // A fresh key for every request that changes something. Two writes with the same body, such as
    // a calculation and the save after it, or the same packaging posted twice, still go out under
    // different keys, so the second is a request of its own and not a repeat of the first.
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The value at `path` ("items.0.quantity") of `value`.
    static QJsonValue at(QJsonValue value, const QString &path)
    {
        for (const QString &part : path.split(QLatin1Char('.'))) {
            bool index = false;
            const int number = part.toInt(&index);
            value = index ? value.toArray().at(number) : value.toObject().value(part);
        }
        return value;
    }

    static QString shown(const QJsonValue &value)
    {
        // QString::number keeps six significant digits for a double: 11.6 and 100 come out as
        // written, but a JSON number such as -194862.92 would become "-194863". Amounts with more
        // digits can only match a check when the server sends them as strings.
        if (value.isDouble())
            return QString::number(value.toDouble());
        if (value.isString())
            return value.toString();
        if (value.isNull())
            return QStringLiteral("null");
        return QStringLiteral("<none>");
    }

    // The cells of a workbook's sheet as a spreadsheet keeps them, by
    // reference ("B9"): a text as "text <the text>", a number as "<the
    // number format it is shown with> <the number>" ("dd.mm.yyyy 46083",
    // "#,##0.00 21249.00").
    static QHash<QString, QString> storedCells(const QByteArray &workbook)
    {
        // Works in two passes over the unpacked workbook: first the styles part, to learn which
        // number format each cell style stands for, and then the first sheet, whose cells name
        // their style by index. Only sheet1.xml is read, so further sheets would be left out of
        // the result.
        QHash<QString, QString> cells;
        QList<DevZip::Entry> entries;
        // A body that is no zip, for instance a JSON refusal, gives an empty table. Every cell
        // looked up in it is then an empty text, which matches no expected cell, so the caller
        // fails on its first comparison.
        if (!DevZip::read(workbook, &entries, nullptr))
            return cells;
        QHash<QString, QByteArray> parts;
        for (const DevZip::Entry &entry : std::as_const(entries))
            parts.insert(entry.name, entry.data);
        // Excel's own formats, and those the workbook defines.
        QHash<int, QString> formats { { 0, "General" }, { 1, "0" }, { 2, "0.00" }, { 3, "#,##0" },
            { 4, "#,##0.00" }, { 14, "mm-dd-yy" } };
        // The numFmtId of each cell style, in file order. A cell points to a style by its position
        // here, and the style points to a format by id. If styles held { 0, 14 }, a cell with
        // s="1" would get format 14 and so be shown as "mm-dd-yy".
        QList<int> styles;
        QXmlStreamReader xml(parts.value(QStringLiteral("xl/styles.xml")));
        // True only between the start and the end of cellXfs. The same xf elements also stand
        // under cellStyleXfs, and counting those as well would shift every index that a cell uses.
        // The branch below sees both the start and the end tag by name, and isStartElement()
        // switches the flag on at the first and off at the second.
        bool cellStyles = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
                formats.insert(xml.attributes().value("numFmtId").toInt(),
                    xml.attributes().value("formatCode").toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                cellStyles = xml.isStartElement();
            else if (cellStyles && xml.isStartElement() && xml.name() == QLatin1String("xf"))
                styles << xml.attributes().value("numFmtId").toInt();
        }
        QXmlStreamReader sheet(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
        while (!sheet.atEnd()) {
            // readNextStartElement() returns false when it meets an end tag, which here means only
            // that an element is finished and not that the sheet is. Going on until atEnd() walks
            // the whole tree flat, so rows need no loop of their own. A parse error makes atEnd()
            // true as well, so broken XML ends the loop.
            if (!sheet.readNextStartElement() || sheet.name() != QLatin1String("c"))
                continue;
            const QString reference = sheet.attributes().value("r").toString();
            const QString type = sheet.attributes().value("t").toString();
            const int style = sheet.attributes().value("s").toInt();
            // The attributes above have to be read first, because this call moves the reader to
            // the cell's end tag. Child elements are included since the value stands in a nested
            // element, whether that is a number or an inline text. A cell that pointed into a
            // shared string table would come back as its index there, not as its text.
            const QString value = sheet.readElementText(QXmlStreamReader::IncludeChildElements);
            // A cell without a type, or with type "n", is a number and is shown with its format;
            // every other type counts as text. A style index past the list falls back to format 0,
            // "General", and a format id found in neither source shows as "?", which no expected
            // cell contains.
            cells.insert(reference,
                (type.isEmpty() || type == QLatin1String("n")
                        ? formats.value(styles.value(style), QStringLiteral("?"))
                        : QStringLiteral("text"))
                    + QLatin1Char(' ') + value);
        }
        return cells;
    }

    // Checks "GET-path | field.path=value; field.path=value" against the
    // server; the ones that fail, with what was answered.
    static QStringList failures(DevServerCalls &calls, const QStringList &checks)
    {
        // Collects every mismatch and does not stop at the first, so one run shows all the places
        // that a write left wrong. An empty list means that all the checks held.
        QStringList failed;
        for (const QString &check : checks) {
            // The path ends at the first '|', so the '=' signs of its query do not get mixed up
            // with those of the expectations. A check without any '|' would test only that the
            // path answers with status 200.
            const QString path = check.section(QLatin1Char('|'), 0, 0).trimmed();
            const DevServerCalls::Answer answer = calls.get(path);
            if (answer.status != 200) {
                failed << QStringLiteral("%1: status %2").arg(path).arg(answer.status);
                continue;
            }
            // Expectations are split at ';', so an expected value cannot hold one. It can hold
            // '=', since only the first one separates field and value. A list that ended in "; "
            // would leave a blank part behind, which would be compared as a field without a name
            // and fail; the lists here end with their last value.
            for (const QString &expectation :
                check.section(QLatin1Char('|'), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString field = expectation.section(QLatin1Char('='), 0, 0).trimmed();
                const QString wanted = expectation.section(QLatin1Char('='), 1).trimmed();
                const QString got = shown(at(answer.object, field));
                if (got != wanted)
                    failed << QStringLiteral("%1 %2: %3, expected %4").arg(path, field, got, wanted);
            }
        }
        return failed;
    }

    // Every check holds; the test fails with the ones that do not.
    static void verifyAll(DevServerCalls &calls, const QStringList &checks)
    {
        // QVERIFY2 returns only from this helper and not from the test that called it. The test is
        // marked as failed, but its next lines still run, so code after a verifyAll() must not
        // depend on its checks having held.
        const QStringList failed = failures(calls, checks);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    }

    // The text a PDF of the server shows, as a reader reads it back.
    static QString pdfText(const QByteArray &pdf) { return DevPdf::textOf(pdf); }

    // The body is taken by value, so the key goes into a copy and the caller's object can be
    // posted again, as saved() does for the calculation and the save. Requests that carry no key,
    // such as those for label previews and label PDFs, go through calls.send() directly.
    static DevServerCalls::Answer post(
        DevServerCalls &calls, const QString &path, QJsonObject body)
    {
        body.insert(QStringLiteral("idempotency_key"), newKey());
        return calls.change("POST", path, body);
    }

    // The draft `body` calculated at `preview`, then saved at `path` with
    // the calculation's token (under `token`); the saved record, or the
    // refusal.
    static DevServerCalls::Answer saved(DevServerCalls &calls, const QString &preview,
        const QString &path, QJsonObject body,
        const QString &token = QStringLiteral("expected_hash"))
    {
        // A refused calculation is returned as it stands, and the save is not sent. The caller
        // expects 201 and therefore reports the calculation's status and message, which is the
        // real cause, and not a complaint about a missing hash.
        const DevServerCalls::Answer priced = post(calls, preview, body);
        if (priced.status != 200)
            return priced;
        // The field to read depends on the name to send. With the default token the calculation
        // answers its hash as expected_hash, the same name the save takes. With another token, as
        // the purchase receipts use, the hash comes as calculation_hash and is sent under the
        // token's name. The rest of the body has to stay as it was calculated, since the hash
        // stands for it.
        body.insert(token,
            priced.object.value(token == QLatin1String("expected_hash")
                    ? QStringLiteral("expected_hash")
                    : QStringLiteral("calculation_hash")));
        return post(calls, path, body);
    }

    // One product line with 20 % tax and no discount. Quantities and prices are passed as text, so
    // that "36.22" reaches the server with exactly these digits and not as the nearest binary
    // fraction.
    static QJsonObject line(const char *product, const char *quantity, const char *price = nullptr)
    {
        QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", product },
            { "quantity", quantity }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } };
        // Without a price the line leaves the field out altogether, and the server takes the price
        // from the product's card. The sale of 40 m relies on this: the sale sends no price, and
        // its checks expect 27,90 a metre.
        if (price)
            line.insert("unit_price_net", price);
        return line;
    }

    // The writes of a person, each as the client sends it; what went wrong,
    // or nothing.
    static QString written(DevServerCalls &calls, const QString &write)
    {
        // Gives an empty text when the answer has the expected status, and otherwise the status
        // with the body. Because success is empty, the results of several steps can be joined with
        // + and the whole is still empty only if each step succeeded.
        const auto expect = [](const DevServerCalls::Answer &answer, int status) {
            return answer.status == status ? QString()
                                           : QStringLiteral("status %1: %2")
                                                 .arg(answer.status)
                                                 .arg(QString::fromUtf8(answer.body));
        };
        // A receipt into Merkez depo. The unit cost is sent only when one is given; it is what the
        // moving average of the warehouse is built from, so the rows below choose it with care,
        // for example 12,50 for a product that had no stock there.
        const auto receipt = [&](const char *product, const char *quantity, const char *cost) {
            QJsonObject body { { "product_id", product }, { "warehouse_id", "wh-merkez" },
                { "quantity", quantity }, { "note", "Teslimat" } };
            if (cost)
                body.insert("unit_cost_net", cost);
            return expect(post(calls, "/api/v1/stock/receipts", body), 201);
        };
        // An issue sends no cost at all. What the goods left at has to come from the server's own
        // average of the warehouse, and that is what the rows with an issue check.
        const auto issue = [&](const char *product, const char *quantity) {
            return expect(post(calls, "/api/v1/stock/issues",
                              { { "product_id", product }, { "warehouse_id", "wh-merkez" },
                                  { "quantity", quantity }, { "note", "Şantiye" } }),
                201);
        };
        // Paid at once in cash. The sales, the invoice and the purchase share these terms; the
        // quote delivery has terms of its own, with a due date.
        const QJsonObject cash { { "mode", "CASH" }, { "method", "CASH" } };
        if (write == QLatin1String("receipt"))
            return receipt("prd-nym-3x25", "7", "18.40");
        if (write == QLatin1String("issue"))
            return issue("prd-nym-3x15", "2.5");
        // The issue is sent only if the receipt went through. Otherwise the message would be about
        // an issue from a stock that was never filled, and the refused receipt behind it would be
        // lost.
        if (write == QLatin1String("receipt and issue of the same 5")) {
            const QString failed = receipt("prd-anahtar", "5", "12.50");
            return failed.isEmpty() ? issue("prd-anahtar", "5") : failed;
        }
        if (write == QLatin1String("receipt and issue at other costs")) {
            const QString failed = receipt("prd-ttr-2x1", "10", "1300");
            return failed.isEmpty() ? issue("prd-ttr-2x1", "4") : failed;
        }
        // The four steps of a stock count: open it for the branch, enter what was counted, preview
        // the differences, and apply them. The entry of 172,5 m stands against the 180 m of the
        // fixtures, so applying the count moves -7,5 m, which at 18,40 a metre is worth -138,00.
        if (write == QLatin1String("count")) {
            const DevServerCalls::Answer count = post(calls, "/api/v1/stock-counts",
                { { "title", "Şube rafı" }, { "warehouse_id", "wh-sube" }, { "scope", "EMPTY" } });
            if (count.status != 201)
                return expect(count, 201);
            // The count's id is known only from the answer that opened it, and the three steps
            // after it are addressed below this path.
            const QString path
                = QStringLiteral("/api/v1/stock-counts/") + count.object.value("id").toString();
            const DevServerCalls::Answer entry = post(calls, path + "/entries",
                { { "product_id", "prd-nym-3x25" }, { "mode", "SET" }, { "expected_revision", 1 },
                    { "quantity", "172.5" } });
            const DevServerCalls::Answer review = post(calls, path + "/preview", {});
            // Both answers are looked at together. The one that succeeded adds an empty text, so
            // the message holds only what failed, and both texts if the entry was refused and the
            // preview after it as well.
            if (entry.status != 200 || review.status != 200)
                return expect(entry, 200) + expect(review, 200);
            // Applying names the state that was previewed in two ways: the revision after the one
            // entry, 2, where the entry itself was sent against revision 1, and the hash that the
            // preview answered. A change made to the steps above has to be carried over into both.
            return expect(post(calls, path + "/apply",
                              { { "expected_revision", 2 },
                                  { "expected_hash", review.object.value("expected_hash") } }),
                200);
        }
        // The line names no price and fx is null, so the sale is in TRY at the price of the
        // product's card. The customer has no other sale in March, which lets the report's
        // customer count go from two to three.
        if (write == QLatin1String("sale")) {
            return expect(saved(calls, "/api/v1/sales/calculate", "/api/v1/sales",
                              { { "kind", "SALE" }, { "allow_negative_stock", true },
                                  { "customer_id", "cus-karadeniz" },
                                  { "warehouse_id", "wh-merkez" }, { "title", "Otel kablosu" },
                                  { "fx", QJsonValue() }, { "payment_terms", cash },
                                  { "lines", QJsonArray { line("prd-nym-3x25", "40") } } }),
                201);
        }
        // The connector in Merkez depo, 42 at 145,00, sold below zero and
        // received at other costs.
        if (write.startsWith(QLatin1String("sales below zero"))) {
            // Both write names that begin with "sales below zero" come here and share the first
            // four steps. Negative stock has to be allowed in the request, because the first sale
            // of 60 already exceeds the 42 in the warehouse.
            const auto sale = [&](const char *quantity) {
                return expect(
                    saved(calls, "/api/v1/sales/calculate", "/api/v1/sales",
                        { { "kind", "SALE" }, { "allow_negative_stock", true },
                            { "customer_id", "cus-karadeniz" }, { "warehouse_id", "wh-merkez" },
                            { "title", "Rekor" }, { "fx", QJsonValue() }, { "payment_terms", cash },
                            { "lines", QJsonArray { line("prd-rekor-m20", quantity) } } }),
                    201);
            };
            // One after the other, in this order.
            QString failed = sale("60");
            // Every step is sent, even after one that failed, and the messages are joined. The
            // order decides the figures: the stock goes 42, -18, -8, -44,22 and -14,22, and a
            // receipt is set against the oldest quantity still owed. Swapping two steps would
            // leave the same quantity at the end but other costs for the sales.
            failed += receipt("prd-rekor-m20", "10", "250");
            failed += sale("36.22");
            failed += receipt("prd-rekor-m20", "30", "300");
            // The fifth step belongs only to the row that ends above zero: 20 received on -14,22
            // leave 5,78. The other row stops before it, so that the value of a stock below zero
            // can be seen.
            if (write.endsWith(QLatin1String("covered")))
                failed += receipt("prd-rekor-m20", "20", "200");
            return failed;
        }
        // An invoice is calculated at the same address as a sale and saved at one of its own. It
        // does not ask for negative stock, since the 2 pieces are well within the 42 of the
        // fixtures.
        if (write == QLatin1String("invoice")) {
            return expect(saved(calls, "/api/v1/sales/calculate", "/api/v1/sales/invoice",
                              { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
                                  { "warehouse_id", "wh-merkez" }, { "title", "Fatura" },
                                  { "notes", QJsonValue() }, { "payment_terms", cash },
                                  { "lines", QJsonArray { line("prd-rekor-m20", "2") } } }),
                201);
        }
        // 100 m of the cable at 1,25 USD, at the day's selling rate 36,1578:
        // 1,25 × 36,1578 = 45,1973 TRY a metre, 4 519,73 TRY.
        if (write == QLatin1String("purchase in USD")) {
            // The rate travels with the document: its date, side, source and the snapshot it was
            // taken from. The cost in TRY can therefore be worked out from the request alone,
            // whatever rates the server would answer at the time.
            const QJsonObject usd { { "currency", "USD" }, { "rate", "36.1578" },
                { "rate_date", "2026-03-02" }, { "side", "SELL" }, { "source", "TCMB" },
                { "snapshot_id", "fx-snap-20260302" } };
            // The purchase takes its calculation hash under another name than the sales do, so the
            // token is passed here and saved() reads the value from calculation_hash. The price of
            // the line, 1,25, is in the currency of fx and not in TRY.
            return expect(
                saved(calls, "/api/v1/purchase-receipts/calculate", "/api/v1/purchase-receipts",
                    { { "supplier_id", "sup-marmara-kablo" }, { "warehouse_id", "wh-merkez" },
                        { "reference_number", "MKE-2026-USD-7" }, { "document_date", "2026-03-02" },
                        { "fx", usd }, { "note", QJsonValue() }, { "payment_terms", cash },
                        { "lines", QJsonArray { line("prd-nym-3x25", "100", "1.25") } } },
                    QStringLiteral("expected_calculation_hash")),
                201);
        }
        // Delivers a quote of the fixtures, against its revision 1, and payable at a later date.
        // No lines are sent: what leaves the warehouse follows from the quote itself.
        if (write == QLatin1String("quote delivery")) {
            return expect(post(calls, "/api/v1/quotes/tkl-0040/delivery",
                              { { "allow_negative_stock", true }, { "warehouse_id", "wh-merkez" },
                                  { "expected_revision", 1 },
                                  { "payment_terms",
                                      QJsonObject { { "mode", "TERM" },
                                          { "due_date", "2026-04-15" }, { "method", "CASH" } } },
                                  { "reference_number", QJsonValue() }, { "note", QJsonValue() } }),
                201);
        }
        // A count through the plans of the catalogs and not through a stock count: a preview makes
        // a plan, and the plan is applied by its id and hash. The counted 5 differs from the 3.000
        // that the fixtures hold in Merkez depo, so there is a difference to write.
        if (write == QLatin1String("shelf count")) {
            const DevServerCalls::Answer plan = post(calls, "/api/v1/catalogs/stock/preview",
                { { "catalog_id", QJsonValue() }, { "supplier_id", "sup-anadolu-elektrik" },
                    { "warehouse_id", "wh-merkez" },
                    { "rows",
                        QJsonArray { QJsonObject { { "product_id", "prd-cat6" },
                            { "unit_id", "unit-rulo" }, { "counted_quantity", "5" } } } } });
            if (plan.status != 200)
                return expect(plan, 200);
            return expect(
                post(calls,
                    "/api/v1/catalogs/stock/" + plan.object.value("id").toString() + "/apply",
                    { { "expected_hash", plan.object.value("expected_hash") } }),
                200);
        }
        // Uploads a workbook made on the spot, with the headings the importer expects and a single
        // row. Its 725 differs from the 720 of the fixtures. The reference given in the query is
        // the number that the movement has to carry, which everyMovementOpensItsDocument compares
        // with the import's own record.
        if (write == QLatin1String("stock import")) {
            const DevServerCalls::Answer preview = calls.sendBytes("POST",
                "/api/v1/imports/preview?kind=STOCK&mode=BALANCE&document_reference=SAYIM-2026-11",
                DevXlsx::workbook(QStringLiteral("Stok"),
                    { DevStockImports::headings(), { "KBL-NYM-315", "MERKEZ", "725" } }),
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
            if (preview.status != 200)
                return expect(preview, 200);
            // An import is applied by the id that its preview answered. This request has neither a
            // body nor a key, so it goes through send() and not through post().
            return expect(
                calls.send(
                    "POST", "/api/v1/imports/" + preview.object.value("id").toString() + "/apply"),
                200);
        }
        // A name that matches no branch comes back as a message, so a typing error in a data row
        // fails that row. Without this the row would run its checks on unchanged fixtures.
        return QStringLiteral("no write named ") + write;
    }

private slots:
    // After each write, every place its record shows, against figures worked
    // out by hand from the fixtures: NYM 3x2,5 holds 1250,5 m in Merkez
    // depo and 180 m in the branch; NYM 3x1,5 720 m in Merkez depo (320
    // opened, 400 received in February) and 300 m in the branch; Merkez
    // depo has 29 movements, the branch 6; 19 products are active, and 7 of
    // them are critical in Merkez depo: 6 below their minimum and the
    // kitchen module below zero.
    // The costs, by the moving weighted average of each warehouse: NYM 3x2,5
    // in Merkez depo opened 925,5 m at 18,40 (17 029,20) and received
    // 500 m at 66,00 (33 000,00): 50 029,20 / 1 425,5 = 35,0959 a metre,
    // which SAT/2026/0043 (25 m, 877,40) and SAT/2026/0044 (150 m,
    // 5 264,39) left unchanged: 1 250,5 m worth 43 887,41. NYM 3x1,5 there
    // opened 320 m at 12,10 (3 872,00) and received 400 m at 18,20
    // (7 280,00): 11 152,00 / 720 = 15,4889. In the branch NYM 3x2,5 is
    // 430 m at 18,40, less 250 m invoiced: 18,40.
    void writesShowEverywhere_data()
    {
        // The first column is a name that written() knows, and the second holds checks in the form
        // that failures() reads. A new row needs both, and a new kind of write needs its branch in
        // written() first.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("checks");
        // Query parts for the month and for the business day of the fixtures, 2 March 2026. The
        // dates are fixed and do not follow the calendar of the machine, so the figures hold on
        // whatever day the tests run.
        const QString march = QStringLiteral("start_date=2026-03-01&end_date=2026-03-31");
        const QString today = QStringLiteral("start_date=2026-03-02&end_date=2026-03-02");
        // Movements are listed newest first, so items.0 is the write just made and what the
        // fixtures held on that day follows. The summary of the movement report is read by
        // position: 0 is the value that came in, 1 the value that went out, 2 the number of
        // movements and 3 the difference. Here 7 × 18,40 = 128,80 came in, and the total stock
        // goes from 1480,5 to 1487,5.
        QTest::newRow("receipt of 7 m at 18,40")
            << "receipt"
            << QStringList {
                   "/api/v1/stock/balances?warehouse_id=wh-merkez&product_ids=prd-nym-3x25"
                   "&product_ids=prd-nym-3x15 | items.0.quantity=1257.500; "
                   "items.1.quantity=720.000",
                   "/api/v1/products/prd-nym-3x25/warehouse-stocks | "
                   "items.0.quantity=1257.500; items.1.quantity=180.000; "
                   "items.2.quantity=50.000; total=3",
                   "/api/v1/products/prd-nym-3x25/overview | total_stock=1487.500; "
                   "movement_count=8; stocked_warehouses=3",
                   "/api/v1/stock/summary?warehouse_id=wh-merkez | movement_count=30; "
                   "active_products=19; critical_products=7",
                   "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-nym-3x25"
                   "&page_size=20&page=1 | total=5; items.0.quantity_delta=7.000; "
                   "items.0.balance_before=1250.500; items.0.balance_after=1257.500",
                   // 43 887,41 + 7 × 18,40 = 44 016,21.
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-merkez&product_id=prd-nym-3x25 | total=1; "
                         "items.0.quantity=1257.500; items.0.stock_state=OK; "
                         "items.0.stock_value_net=44016.21",
                   "/api/v1/reports/movements?" + today
                       + "&product_id=prd-nym-3x25 | total=3; items.0.movement_type=RECEIPT; "
                         "items.0.quantity_delta=7.000; items.0.total_cost_net=128.80; "
                         "items.1.document_no=SAT/2026/0044; "
                         "items.2.document_no=SAT/2026/0043; "
                         "summary.0.value=128,80 TRY; summary.2.value=3",
               };
        // The product has no other movement on the business day, because its stock was opened and
        // received earlier. The report of the day therefore holds this issue alone, and its
        // difference is the whole outgoing value with a minus sign.
        QTest::newRow("issue of 2,5 m without a cost")
            << "issue"
            << QStringList {
                   "/api/v1/stock/balances?warehouse_id=wh-merkez&product_ids=prd-nym-3x15 | "
                   "items.0.quantity=717.500",
                   "/api/v1/stock/summary?warehouse_id=wh-merkez | movement_count=30; "
                   "critical_products=7",
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-merkez&product_id=prd-nym-3x15 | "
                         "items.0.quantity=717.500; items.0.stock_state=OK",
                   // At the average, 2,5 × 15,4889 = 38,72.
                   "/api/v1/reports/movements?" + today
                       + "&product_id=prd-nym-3x15 | total=1; items.0.movement_type=ISSUE; "
                         "items.0.quantity_delta=-2.500; items.0.unit_cost_net=15.4889; "
                         "items.0.total_cost_net=-38.72; summary.1.value=38,72 TRY; "
                         "summary.3.value=-38,72 TRY",
               };
        // The stock of the branch was already below its minimum at 180 m, so the state stays LOW
        // at 172,5 m and the number of critical products stays at 11. The total over all
        // warehouses falls by the same 7,5 m, from 1480,5 to 1473.
        QTest::newRow("count applied in the branch")
            << "count"
            << QStringList {
                   "/api/v1/products/prd-nym-3x25/warehouse-stocks?warehouse_id=wh-sube | "
                   "total=1; items.0.quantity=172.500; items.0.stock_state=LOW",
                   "/api/v1/products/prd-nym-3x25/overview | total_stock=1473.000; "
                   "movement_count=8",
                   "/api/v1/stock/summary?warehouse_id=wh-sube | movement_count=7; "
                   "critical_products=11",
                   "/api/v1/reports/movements?" + today
                       + "&warehouse_id=wh-sube | total=1; items.0.movement_type=COUNT; "
                         "items.0.quantity_delta=-7.500; items.0.total_cost_net=-138.00",
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-sube&product_id=prd-nym-3x25 | "
                         "items.0.quantity=172.500",
               };
        // 40 m at the card's 27,90: 1116,00 net, 223,20 tax, 1339,20; the
        // day already holds SAT/2026/0043 of Anadolu Yapı (13522,50 net,
        // 16227,00) and SAT/2026/0044 of Ege Cam (150 m: 4185,00 net,
        // 5022,00), March also FTS/2026/0007 of Anadolu Yapı (9348,00). The
        // 40 m leave at the average, 40 × 35,0959 = 1403,84.
        QTest::newRow("sale of 40 m to another customer")
            << "sale"
            << QStringList {
                   "/api/v1/stock/balances?warehouse_id=wh-merkez&product_ids=prd-nym-3x25 | "
                   "items.0.quantity=1210.500",
                   "/api/v1/stock/summary?warehouse_id=wh-merkez | movement_count=30",
                   "/api/v1/products/prd-nym-3x25/sales?page=1 | total=4; "
                   "items.0.quantity=40.000; items.0.unit_price_net=27.9000; "
                   "items.0.net_total=1116.00; items.0.grand_total=1339.20; "
                   "items.0.customer_name=Karadeniz Otel İşletmeleri Tic. Ltd. Şti.",
                   "/api/v1/reports/sales?" + today
                       + " | total=1; items.0.document_count=3; items.0.customer_count=3; "
                         "items.0.net_total=18823.50; items.0.grand_total=22588.20; "
                         "items.0.bar_percent=100; summary.2.value=3",
                   "/api/v1/reports/sales?" + march
                       + "&group_by=MONTH | total=1; items.0.document_count=4; "
                         "items.0.customer_count=3; items.0.grand_total=31936.20",
                   // The cable's lines of the day: 697,50 + 4185,00 + 1116,00.
                   "/api/v1/reports/sales?" + march
                       + "&product_id=prd-nym-3x25 | total=2; items.0.net_total=5998.50",
                   "/api/v1/reports/movements?" + today
                       + "&product_id=prd-nym-3x25 | total=3; items.0.movement_type=SALE; "
                         "items.0.quantity_delta=-40.000; items.0.unit_cost_net=35.0959; "
                         "items.0.total_cost_net=-1403.84",
               };
        // The tester's receipt in dollars: one unit cost of the cable in
        // every place. 100 m at 45,1973 TRY (1,25 USD at 36,1578) come in at
        // their receipt's 4 519,73; Merkez depo then holds 1 350,5 m worth
        // 43 887,41 + 4 519,73 = 48 407,14, 35,8439 a metre.
        QTest::newRow("purchase in USD of 100 m at 1,25")
            << "purchase in USD"
            << QStringList {
                   "/api/v1/products/prd-nym-3x25/purchases?page=1 | total=2; "
                   "items.0.unit_price_net=45.1973; items.0.unit_cost_net=45.1973; "
                   "items.0.net_total=4519.73; items.0.original_currency=USD; "
                   "items.0.original_unit_price_net=1.2500; items.0.exchange_rate=36.1578; "
                   "items.1.receipt_no=ALS-2026-0142; items.1.unit_cost_net=66.0000",
                   "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-nym-3x25"
                   "&page_size=20&page=1 | total=5; items.0.quantity_delta=100.000; "
                   "items.0.reference_type=PURCHASE_RECEIPT; items.0.unit_cost_net=45.1973; "
                   "items.0.total_cost_net=4519.73; items.1.reference_number=SAT/2026/0044; "
                   "items.1.unit_cost_net=35.0959; items.1.total_cost_net=-5264.39",
                   "/api/v1/products/prd-nym-3x25/overview | total_stock=1580.500; "
                   "movement_count=8",
                   "/api/v1/stock/summary?warehouse_id=wh-merkez | movement_count=30; "
                   "active_products=19; critical_products=7",
                   // In 4 519,73; out 5 264,39 + 877,40 = 6 141,79.
                   "/api/v1/reports/movements?" + today
                       + "&product_id=prd-nym-3x25 | total=3; items.0.movement_type=PURCHASE; "
                         "items.0.unit_cost_net=45.1973; items.0.total_cost_net=4519.73; "
                         "summary.0.value=4.519,73 TRY; summary.1.value=6.141,79 TRY; "
                         "summary.3.value=-1.622,06 TRY",
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-merkez&product_id=prd-nym-3x25 | total=1; "
                         "items.0.quantity=1350.500; items.0.unit_cost_net=35.8439; "
                         "items.0.stock_value_net=48407.14; items.0.stock_state=OK; "
                         "summary.0.value=48.407,14 TRY",
               };
        // A receipt of 5 switches at 12,50 into Merkez depo, where there were
        // none, and an issue of the same 5: they leave at what they came in
        // at, 62,50, and nothing is left.
        QTest::newRow("receipt of 5 at 12,50 and an issue of the same 5")
            << "receipt and issue of the same 5"
            << QStringList {
                   "/api/v1/reports/movements?" + today
                       + "&product_id=prd-anahtar&warehouse_id=wh-merkez | total=2; "
                         "items.0.movement_type=ISSUE; items.0.unit_cost_net=12.5000; "
                         "items.0.total_cost_net=-62.50; items.1.total_cost_net=62.50; "
                         "summary.0.value=62,50 TRY; summary.1.value=62,50 TRY; "
                         "summary.3.value=0,00 TRY",
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-merkez&product_id=prd-anahtar | total=1; "
                         "items.0.quantity=0.000; items.0.stock_value_net=0.00; "
                         "items.0.stock_state=OK",
                   "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-anahtar"
                   "&page_size=20&page=1 | total=2; items.0.unit_cost_net=12.5000; "
                   "items.0.balance_after=0.000",
                   "/api/v1/stock/summary?warehouse_id=wh-merkez | movement_count=31; "
                   "critical_products=7",
               };
        // The cord in Merkez depo: 4 opened and 10 bought (ALS-2026-0143),
        // all at 1 240,00: 17 360,00. 10 more at 1 300,00 (13 000,00) make
        // 24 worth 30 360,00, 1 265,00 each; the 4 issued leave at that,
        // 5 060,00, and 20 stay, worth 25 300,00.
        QTest::newRow("receipt at 1 300 and issue of 4 at the average")
            << "receipt and issue at other costs"
            << QStringList {
                   "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-ttr-2x1"
                   "&page_size=20&page=1 | total=4; items.0.quantity_delta=-4.000; "
                   "items.0.unit_cost_net=1265.0000; items.0.total_cost_net=-5060.00; "
                   "items.1.unit_cost_net=1300.0000; items.2.reference_number=ALS-2026-0143; "
                   "items.2.unit_cost_net=1240.0000",
                   "/api/v1/products/prd-ttr-2x1/overview | total_stock=20.000; "
                   "movement_count=4",
                   "/api/v1/reports/movements?" + today
                       + "&product_id=prd-ttr-2x1 | total=3; items.0.movement_type=ISSUE; "
                         "items.1.movement_type=RECEIPT; items.2.movement_type=PURCHASE; "
                         "summary.0.value=25.400,00 TRY; summary.1.value=5.060,00 TRY; "
                         "summary.3.value=20.340,00 TRY",
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-merkez&product_id=prd-ttr-2x1 | total=1; "
                         "items.0.quantity=20.000; items.0.unit_cost_net=1265.0000; "
                         "items.0.stock_value_net=25300.00; items.0.stock_state=OK",
                   "/api/v1/stock/summary?warehouse_id=wh-merkez | movement_count=31; "
                   "critical_products=7",
               };
        // Below zero a stock is valued at its quantity at the average it
        // went out at, 145,00, with its sign: 60 sold leave 18 owed
        // (-2 610,00); 10 received at 250,00 cover 10 of them (-8:
        // -1 160,00), and the sale's 10 cost 2 500,00 instead of 1 450,00;
        // 36,22 sold make -44,22 (-6 411,90); 30 received at 300,00 cover
        // the 8 left of the first sale and 22 of the second (-14,22:
        // -2 061,90). The first sale cost 6 090,00 + 2 500,00 + 8 × 300,00
        // = 10 990,00, the second so far 22 × 300,00 + 14,22 × 145,00 =
        // 8 661,90; the receipts stay at their own costs.
        QTest::newRow("sales below zero, a receipt leaving it there")
            << "sales below zero"
            << QStringList {
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-merkez&product_id=prd-rekor-m20 | total=1; "
                         "items.0.quantity=-14.220; items.0.unit_cost_net=145.0000; "
                         "items.0.stock_value_net=-2061.90; items.0.stock_state=LOW; "
                         "summary.2.value=1",
                   // In 3 480,00 (the morning's 24) + 2 500,00 + 9 000,00
                   // = 14 980,00; out 10 990,00 + 8 661,90 = 19 651,90:
                   // 2 610,00 at the start of the day less 4 671,90.
                   "/api/v1/reports/movements?" + today
                       + "&warehouse_id=wh-merkez&product_id=prd-rekor-m20 | total=5; "
                         "items.0.unit_cost_net=300.0000; items.0.total_cost_net=9000.00; "
                         "items.1.total_cost_net=-8661.90; items.2.unit_cost_net=250.0000; "
                         "items.2.total_cost_net=2500.00; items.3.total_cost_net=-10990.00; "
                         "summary.0.value=14.980,00 TRY; summary.1.value=19.651,90 TRY; "
                         "summary.3.value=-4.671,90 TRY",
                   "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-rekor-m20"
                   "&page_size=20&page=1 | items.0.unit_cost_net=300.0000; "
                   "items.0.balance_after=-14.220",
                   "/api/v1/stock/summary?warehouse_id=wh-merkez | critical_products=8",
               };
        // 20 received at 200,00 cover the 14,22 still owed (the second sale
        // then cost 22 × 300,00 + 14,22 × 200,00 = 9 444,00) and leave 5,78
        // at their own cost, 1 156,00.
        QTest::newRow("sales below zero, then covered")
            << "sales below zero, then covered"
            << QStringList {
                   "/api/v1/reports/stock?" + march
                       + "&warehouse_id=wh-merkez&product_id=prd-rekor-m20 | total=1; "
                         "items.0.quantity=5.780; items.0.unit_cost_net=200.0000; "
                         "items.0.stock_value_net=1156.00",
                   "/api/v1/reports/movements?" + today
                       + "&warehouse_id=wh-merkez&product_id=prd-rekor-m20 | total=6; "
                         "items.0.total_cost_net=4000.00; items.2.total_cost_net=-9444.00; "
                         "items.4.total_cost_net=-10990.00; summary.3.value=-1.454,00 TRY",
               };
    }

    // Each row runs on a server of its own, so its figures start from the fixtures and not from
    // the row before. The write has to succeed before anything is compared, since a refused one
    // would show up as a long list of unchanged balances and hide its own message.
    void writesShowEverywhere()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, checks);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString failed = written(calls, write);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        verifyAll(calls, checks);
        QCOMPARE(run->server.missing(), QStringList());
    }

    // The fixtures add up: each movement's balances follow the movements
    // before it, the balances are those the fixtures were made with, and
    // every report row stands for its records.
    void fixturesAddUp()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // One page of 100 has to hold all the movements, as the sums below start from nothing. The
        // exact count guards this, and also shows at once when a movement was added to the
        // fixtures: 29 are in Merkez depo, 6 in the branch and the other 2 elsewhere.
        const QJsonArray movements
            = calls.get("/api/v1/stock/movements?page_size=100").object.value("items").toArray();
        QCOMPARE(movements.size(), 37);
        // The stock that the movements alone lead to, one sum for each product in each warehouse.
        // A key seen for the first time counts as zero, which is what a warehouse holds before the
        // opening. The sums are used again at the end of the test, against the rows of the stock
        // report.
        QHash<QString, qint64> running; // thousandths, by product and warehouse
        QStringList wrong;
        // The list is newest first, so it is walked from its end to go forward in time. Walking it
        // the other way would compare each balance with movements that came later.
        for (qsizetype i = movements.size() - 1; i >= 0; --i) {
            const QJsonObject movement = movements.at(i).toObject();
            const QString key = movement.value("product_id").toString() + '/'
                + movement.value("warehouse_id").toString();
            // Quantities come as text with three decimals and are compared as whole thousandths,
            // "1250.500" as 1250500. Adding them up as doubles would let small rounding errors
            // build up and make equal stocks look different.
            const auto thousandths = [&movement](const char *field) {
                return qRound64(movement.value(QLatin1String(field)).toString().toDouble() * 1000);
            };
            // Two rules for each movement: it starts at what the earlier ones left, and it ends at
            // that plus its own quantity. The facade glass goes 0 → 64000 when it is opened, and
            // its delivery must then start at 64000 and end at 64000 - 40000 = 24000.
            if (thousandths("balance_before") != running.value(key)
                || thousandths("balance_after")
                    != running.value(key) + thousandths("quantity_delta"))
                wrong << movement.value("id").toString();
            // The sum follows the quantities and never the balances that the records claim. A
            // movement with a wrong balance is listed by its id, and the ones after it are still
            // measured against the right stock.
            running[key] += thousandths("quantity_delta");
        }
        QCOMPARE(wrong, QStringList());

        // The balances come back in the order in which the products are asked for, so items.4 is
        // the fifth product_ids of the query. Inserting a product in the middle would shift all
        // the positions after it.
        verifyAll(calls,
            { "/api/v1/stock/balances?warehouse_id=wh-merkez&product_ids=prd-nym-3x25"
              "&product_ids=prd-nym-3x15&product_ids=prd-ttr-2x1&product_ids=prd-cat6"
              "&product_ids=prd-rekor-m20&product_ids=prd-klemens-4"
              "&product_ids=prd-dubel-8&product_ids=prd-spiral-16"
              "&product_ids=prd-priz-ak&product_ids=prd-bant-19"
              "&product_ids=prd-kanal-40&product_ids=prd-iplik-pamuk | "
              "items.0.quantity=1250.500; items.1.quantity=720.000; "
              "items.2.quantity=14.000; items.3.quantity=3.000; "
              "items.4.quantity=42.000; items.5.quantity=18.000; "
              "items.6.quantity=0.000; items.7.quantity=2400.000; "
              "items.8.quantity=-2.000; items.9.quantity=96.000; "
              "items.10.quantity=185.250; items.11.quantity=412.750",
                "/api/v1/stock/balances?warehouse_id=wh-sube&product_ids=prd-nym-3x25 | "
                "items.0.quantity=180.000",
                // The card of the cable: both warehouses and the montage van,
                // its three openings, the receipt, the sale, the invoice and
                // the issue.
                "/api/v1/products/prd-nym-3x25/overview | total_stock=1480.500; "
                "movement_count=7",
                "/api/v1/stock/summary?warehouse_id=wh-merkez | active_products=19; "
                "critical_products=7; movement_count=29",
                // The facade glass: 64 opened, 40 delivered on TSL-2026-0012,
                // as the delivery's lines say (64 → 24).
                "/api/v1/stock/balances?warehouse_id=wh-merkez&product_ids=prd-cc200 | "
                "items.0.quantity=24.000",
                "/api/v1/quotes/tkl-0041 | delivery.lines.0.balance_after=24.000",
                // The kitchen module: 5, less 3 sold twice.
                "/api/v1/stock/balances?warehouse_id=wh-merkez&product_ids=prd-md080"
                "&product_ids=prd-vc100 | items.0.quantity=-1.000; "
                "items.1.quantity=40.000",
                // NYM 3x1,5 stands at what its balance says; the Cat6
                // cable is listed.
                "/api/v1/reports/stock?start_date=2026-03-01&end_date=2026-03-31"
                "&warehouse_id=wh-merkez&product_id=prd-nym-3x15 | total=1; "
                "items.0.quantity=720.000",
                "/api/v1/reports/stock?start_date=2026-03-01&end_date=2026-03-31"
                "&product_id=prd-cat6 | total=1; items.0.quantity=3.000; "
                "items.0.stock_state=LOW",
                // March holds twelve movements, and so does its report.
                "/api/v1/reports/movements?start_date=2026-03-01&end_date=2026-03-31"
                " | total=12; summary.2.value=12" });

        // Every row of the stock report is a balance of the store.
        const QJsonArray stock = calls.get("/api/v1/reports/stock?start_date=2026-03-01"
                                           "&end_date=2026-03-31&page_size=100")
                                     .object.value("items")
                                     .toArray();
        // Makes sure that the loop below has something to look at, because an empty report would
        // pass it without a single comparison. No warehouse is given here, so the rows cover more
        // than one and outnumber the 19 active products of Merkez depo.
        QVERIFY(stock.size() >= 20);
        for (const QJsonValue &value : stock) {
            const QJsonObject row = value.toObject();
            const QString key
                = row.value("product_id").toString() + '/' + row.value("warehouse_id").toString();
            // A row whose product never moved in its warehouse has no entry in the sums. value()
            // then gives 0, so such a row passes only if the report shows it at zero.
            QVERIFY2(qRound64(row.value("quantity").toString().toDouble() * 1000)
                    == running.value(key),
                qPrintable(key));
        }
    }

    // The stock report of a warehouse counts as the start page does: every
    // active product (one that never moved there at zero), and every stock
    // below zero or below its minimum critical. In Merkez depo the dowels
    // stand at 0 of a minimum of 25 and the kitchen module at −1 of none:
    // both critical.
    void stockReportCountsAsTheStartPage_data()
    {
        // The codes stand in the order in which the report lists its rows, because the test
        // compares the lists as they are. When a product is added to the fixtures its code has to
        // go into its place here, not at the end.
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("critical");
        QTest::newRow("Merkez depo") << "wh-merkez"
                                     << QStringList { "KBL-CAT6-305", "BGL-KLM-4", "BGL-DBL-8",
                                            "AKS-PRZ-01", "AKS-BNT-19", "BGL-KNL-4016", "MD-080" };
        QTest::newRow("the branch")
            << "wh-sube"
            << QStringList { "KBL-NYM-325", "KBL-NYM-315", "KBL-TTR-21", "KBL-CAT6-305",
                   "BGL-REK-M20", "BGL-KLM-4", "BGL-SPR-16", "AKS-PRZ-01", "AKS-BNT-19",
                   "BGL-KNL-4016", "IPL-PMK-30" };
    }

    void stockReportCountsAsTheStartPage()
    {
        // Asks the start page and the report about the same warehouse and compares them three
        // ways: by the codes of the critical products, by the totals, and by the texts of the
        // report's summary. Comparing the two with each other alone would not do, as both could be
        // wrong in the same way, so the expected codes are given from outside.
        QFETCH(QString, warehouse);
        QFETCH(QStringList, critical);
        const auto run = start();
        QVERIFY(run);
        const QJsonObject summary
            = run->calls->get("/api/v1/stock/summary?warehouse_id=" + warehouse).object;
        // A page of 100 holds every row, so the critical products collected below are all there
        // are. With a smaller page the list would be cut and the comparison with the count would
        // fail for the wrong reason.
        const QJsonObject report = run->calls
                                       ->get("/api/v1/reports/stock?start_date=2026-03-01"
                                             "&end_date=2026-03-31&page_size=100&warehouse_id="
                                           + warehouse)
                                       .object;
        QStringList low;
        for (const QJsonValue &row : report.value("items").toArray()) {
            if (row.toObject().value("stock_state") == QStringLiteral("LOW"))
                low << row.toObject().value("product_code").toString();
            // Every row has to belong to the warehouse asked for. A row that slipped in from the
            // other one could otherwise go unnoticed as long as its state was not LOW.
            QCOMPARE(row.toObject().value("warehouse_id").toString(), warehouse);
        }
        QCOMPARE(low, critical);
        QCOMPARE(report.value("total").toInt(), summary.value("active_products").toInt());
        QCOMPARE(int(critical.size()), summary.value("critical_products").toInt());
        // The summary is read by position: the second entry is the number of products and the
        // third the number of critical ones. Its values are texts made for reading, so the numbers
        // of the start page are turned into text before they are compared.
        const QJsonArray cards = report.value("summary").toArray();
        QCOMPARE(cards.at(1).toObject().value("value").toString(),
            QString::number(summary.value("active_products").toInt()));
        QCOMPARE(cards.at(2).toObject().value("value").toString(),
            QString::number(summary.value("critical_products").toInt()));
    }

    // The reports say what their codes mean in Turkish, in their table, in
    // the detail of a row and in their files: a reversal is "Ters kayıt", a
    // critical stock "Kritik", a time a Turkish date and hour.
    void reportsSayTheirCodesInTurkish()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString march = QStringLiteral("start_date=2026-03-01&end_date=2026-03-31");
        // The reports that have a column of codes, each with the name of that column. The loop
        // puts both through the same checks, and another report with codes needs only a pair here.
        const struct
        {
            const char *kind;
            const char *code;
        } reports[] = { { "movements", "movement_type" }, { "stock", "stock_state" } };
        for (const auto &report : reports) {
            const QJsonObject answer
                = calls
                      .get(QStringLiteral("/api/v1/reports/%1?%2&page_size=100")
                               .arg(QLatin1String(report.kind), march))
                      .object;
            // The translations come with the column's own description. If the column or its labels
            // are missing, this stays empty and every code found in the rows is reported as
            // unnamed.
            QJsonObject labels;
            for (const QJsonValue &column : answer.value("columns").toArray()) {
                if (column.toObject().value("key") == QLatin1String(report.code))
                    labels = column.toObject().value("labels").toObject();
            }
            // Collects two kinds of gaps under one message: codes that have no label, and keys
            // that the detail of a row names but the row does not hold. In either case the client
            // would have nothing to show for that field.
            QStringList unnamed;
            for (const QJsonValue &value : answer.value("items").toArray()) {
                const QJsonObject row = value.toObject();
                const QString code = row.value(QLatin1String(report.code)).toString();
                if (!labels.value(code).isString())
                    unnamed << code;
                // Every fact of a row's detail is there.
                for (const QJsonValue &detail : answer.value("detail_columns").toArray()) {
                    const QString key = detail.toObject().value("key").toString();
                    if (!row.contains(key))
                        unnamed << key;
                }
            }
            QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
        }
        // The labels as they stand in the rows, for records of the fixtures whose content is
        // known. A movement made by hand has no document number, so its document label is a
        // phrase, and the reversal names the movement that it takes back.
        verifyAll(calls,
            { "/api/v1/reports/movements?" + march
                    + "&product_id=prd-priz-ak&page_size=100 | total=3; "
                      "items.0.movement_type=REVERSAL; items.0.movement_label=Ters kayıt; "
                      "items.0.time_label=02.03.2026 08:00; "
                      "items.0.document_label=mov-0402 hareketinin ters kaydı; "
                      "items.1.movement_label=Çıkış; "
                      "items.1.document_label=Elle girilen stok fişi",
                "/api/v1/reports/stock?" + march
                    + "&warehouse_id=wh-merkez&product_id=prd-md080 | items.0.stock_state=LOW; "
                      "items.0.stock_state_label=Kritik; "
                      "items.0.last_movement_label=02.03.2026 07:14" });
        // The file goes through a different writer than the JSON, so its labels are checked
        // separately. The raw code must not appear anywhere in it: a file that printed both the
        // label and the code would still pass the checks for the label.
        const QString movements = pdfText(
            calls.get("/api/v1/reports/movements/export/pdf?" + march + "&page=1&page_size=20")
                .body);
        // The file's table: its cells two spaces apart.
        QVERIFY(movements.contains(QStringLiteral("02.03.2026 08:00  Ters kayıt  ")));
        QVERIFY(movements.contains(QStringLiteral("02.03.2026 08:42  Satış  SAT/2026/0044")));
        QVERIFY(!movements.contains(QStringLiteral("REVERSAL")));
        // Only the values are kept, since it does not matter here in which cell the label stands.
        // storedCells() puts "text " before them, so the match is on a whole cell and not on a
        // part of one.
        const QList<QString> stock = storedCells(
            calls.get("/api/v1/reports/stock/export/xlsx?" + march + "&page=1&page_size=20").body)
                                         .values();
        QVERIFY(stock.contains(QStringLiteral("text Kritik")));
        QVERIFY(!stock.contains(QStringLiteral("text LOW")));
    }

    // Every movement names a document that exists, and opens: the
    // fixtures' and those of every kind of write that moves stock; the
    // document names the movement's number, and the history lists them
    // newest first by their times.
    void everyMovementOpensItsDocument()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // All the writes go to one server, one after the other, so the list read afterwards holds
        // the movements of every kind next to those of the fixtures. A refused write ends the test
        // with its name, because its kind of document might then be missing further down.
        for (const char *write : { "receipt", "count", "sale", "invoice", "purchase in USD",
                 "quote delivery", "shelf count", "stock import" }) {
            const QString failed = written(calls, QLatin1String(write));
            QVERIFY2(failed.isEmpty(), qPrintable(QLatin1String(write) + ": " + failed));
        }
        // The deliveries of the quotes, by their ids.
        QHash<QString, QJsonObject> deliveries;
        // A movement of a delivery names the delivery's id, but the delivery is read as a part of
        // its quote. Every quote is therefore opened once, and the deliveries found are kept by
        // their own ids for the lookup below. Quotes that were not delivered have an empty object
        // and are left out.
        for (const QJsonValue &row : calls.get("/api/v1/quotes?search=&page=1&page_size=100")
                                         .object.value("items")
                                         .toArray()) {
            const QJsonObject quote
                = calls.get("/api/v1/quotes/" + row.toObject().value("id").toString()).object;
            const QJsonObject delivery = quote.value("delivery").toObject();
            if (!delivery.isEmpty())
                deliveries.insert(delivery.value("id").toString(), delivery);
        }
        const QJsonArray movements
            = calls.get("/api/v1/stock/movements?page_size=100").object.value("items").toArray();
        // The fixtures alone hold 37 movements, so a list that came back empty or cut short stops
        // the test here and does not pass the loop below unseen.
        QVERIFY(movements.size() > 35);
        QStringList wrong;
        QSet<QString> kinds;
        // The time of the movement before, invalid until the first one was read. It carries the
        // order check through the loop.
        QDateTime before;
        for (const QJsonValue &value : movements) {
            const QJsonObject movement = value.toObject();
            const QString id = movement.value("id").toString();
            const QDateTime at
                = QDateTime::fromString(movement.value("created_at").toString(), Qt::ISODateWithMs);
            // Newest first means that no movement may be later than the one before it in the list.
            // Equal times are allowed. A time that cannot be read counts as wrong too, as it could
            // not be put in any order.
            if (!at.isValid() || (before.isValid() && at > before))
                wrong << id + QStringLiteral(": listed out of its time");
            before = at;
            const QString kind = movement.value("reference_type").toString();
            const QString number = movement.value("reference_number").toString();
            const QString document = movement.value("reference_id").toString();
            // A movement without a kind of document is one entered by hand. It must then have
            // neither a number nor an id, since either would promise a document that cannot be
            // opened.
            if (kind.isEmpty()) {
                if (!number.isEmpty() || !document.isEmpty())
                    wrong << id + QStringLiteral(": a number without a document");
                continue;
            }
            kinds.insert(kind);
            // The number that the opened document gives for itself. It stays empty when the
            // document is not found and also when the kind matches none of the branches, so a new
            // kind of document fails here until it gets a branch of its own.
            QString shown;
            if (kind == QLatin1String("SALE") || kind == QLatin1String("INVOICE")) {
                const DevServerCalls::Answer sale = calls.get("/api/v1/sales/" + document);
                shown
                    = sale.status == 200 ? sale.object.value("document_no").toString() : QString();
            } else if (kind == QLatin1String("PURCHASE_RECEIPT")) {
                shown = calls.get("/api/v1/purchase-receipts/" + document)
                            .object.value("receipt_no")
                            .toString();
            } else if (kind == QLatin1String("COUNT")) {
                shown = calls.get("/api/v1/stock-counts/" + document)
                            .object.value("count_no")
                            .toString();
            } else if (kind == QLatin1String("QUOTE_DELIVERY")) {
                shown = deliveries.value(document).value("delivery_no").toString();
            } else if (kind == QLatin1String("STOCK_IMPORT")) {
                shown = calls.get("/api/v1/imports/" + document)
                            .object.value("document_reference")
                            .toString();
            }
            // The number in the movement and the number in the document come from two separate
            // answers, and both have to agree. The message names the movement, its document and
            // what was found, so a wrong link can be followed without running the test again.
            if (shown.isEmpty() || shown != number)
                wrong << QStringLiteral("%1: %2 %3 (%4) opens as \"%5\"")
                             .arg(id, kind, number, document, shown);
        }
        QCOMPARE(wrong, QStringList());
        // Shows that each branch above was really taken. Without this comparison a kind that never
        // turned up would count as correct.
        QCOMPARE(kinds,
            QSet<QString>({ "SALE", "INVOICE", "PURCHASE_RECEIPT", "COUNT", "QUOTE_DELIVERY",
                "STOCK_IMPORT" }));
    }

    // The goods of a sale ship on one dispatch note: a second one, before
    // its calculation or at its save, is refused naming the note that
    // shipped them, and what was shipped is no longer offered. IRS/2026/0001
    // shipped SAT/2026/0041 through its invoice FTR/2026/0042.
    void dispatchShipsOnce_data()
    {
        // An empty shippedBy means that nothing has shipped the source yet. The test then ships it
        // itself and takes the number of the new note. In the other rows the note of the fixtures
        // is the one that the refusal has to name.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shippedBy");
        QTest::newRow("the sale of the fixture's note") << "source_sale_id"
                                                        << "sat-0041"
                                                        << "IRS/2026/0001";
        QTest::newRow("its invoice") << "source_sale_id"
                                     << "sat-0042"
                                     << "IRS/2026/0001";
        QTest::newRow("a sale shipped in the run") << "source_sale_id"
                                                   << "sat-0043"
                                                   << "";
        QTest::newRow("an invoice of its own shipped in the run") << "source_sale_id"
                                                                  << "fat-0007"
                                                                  << "";
        QTest::newRow("a delivery shipped in the run") << "source_delivery_id"
                                                       << "tsl-0012"
                                                       << "";
    }

    // Brings every source to the same state, shipped once, and then tries to ship it again. The
    // rows differ only in how they get there, so the checks after the first block are the same for
    // all of them.
    void dispatchShipsOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, source);
        QFETCH(QString, shippedBy);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonObject note = DevSampleForms::dispatchNote(key, source);
        const QString sources = QStringLiteral("/api/v1/documents/dispatch-sources?page=1");
        // Reads the offered sources anew at each call, because the answer has to change once the
        // source has been shipped.
        const auto offered = [&] {
            QStringList ids;
            for (const QJsonValue &row : calls.get(sources).object.value("items").toArray())
                ids << row.toObject().value("id").toString();
            return ids;
        };
        // For a source not yet shipped, it has to be on offer first. Otherwise its absence after
        // the shipment would prove nothing. The new note's number then takes the place of the
        // empty one, and the refusal is compared with it.
        if (shippedBy.isEmpty()) {
            QVERIFY(offered().contains(source));
            const DevServerCalls::Answer first = saved(
                calls, "/api/v1/documents/forms/calculate", "/api/v1/documents/forms", note);
            QVERIFY2(first.status == 201, first.body.constData());
            shippedBy = first.object.value("document_no").toString();
        }
        QVERIFY(!offered().contains(source));
        // The same note again, under a new key. It has to be refused because its goods have left
        // and not because the request was seen before.
        const DevServerCalls::Answer again = post(calls, "/api/v1/documents/forms/calculate", note);
        QCOMPARE(again.status, 422);
        const QJsonObject error = again.object.value("error").toObject();
        // The error names the field that chose the source, source_sale_id or source_delivery_id,
        // so that the form can mark the right input.
        QCOMPARE(error.value("fields").toArray(), QJsonArray { key });
        QVERIFY2(error.value("message").toString().contains(shippedBy),
            qPrintable(error.value("message").toString()));
        QVERIFY(error.value("message").toString().contains(QStringLiteral("Kısmi sevk")));
        QCOMPARE(post(calls, "/api/v1/documents/forms", note).status, 422);
        // Nothing more was written: the notes of the store are those there were.
        int notes = 0;
        for (const QJsonValue &row : calls.get("/api/v1/documents?kind=DISPATCH&page_size=100")
                                         .object.value("items")
                                         .toArray())
            notes += row.toObject().value("kind") == QStringLiteral("DISPATCH");
        // The fixtures hold one dispatch note, IRS/2026/0001. The rows that start from it must
        // still find one, and those that shipped their source in the run must find two. A refused
        // attempt that had been stored all the same would make it one more.
        QCOMPARE(notes,
            source == QLatin1String("sat-0041") || source == QLatin1String("sat-0042") ? 1 : 2);
    }

    // A catalog's product count is the number of its entries, in the list
    // and in its entries' own list.
    void catalogsCountTheirEntries()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // The number of entries in each catalog of the fixtures. Comparing the whole table at the
        // end also notices a catalog that is missing from the list or one too many, which the
        // check inside the loop cannot see.
        const QHash<QString, int> expected { { "cat-noas-2026", 6 }, { "cat-viko-2026", 5 },
            { "cat-oznur-2026", 4 }, { "cat-cetsan-2025", 3 }, { "cat-oztas-2026", 6 } };
        QHash<QString, int> counted;
        for (const QJsonValue &value :
            calls.get("/api/v1/catalogs?page=1").object.value("items").toArray()) {
            const QJsonObject catalog = value.toObject();
            const QString id = catalog.value("id").toString();
            counted.insert(id, catalog.value("row_count").toInt(-1));
            // A row_count that is missing reads as -1, while a missing total reads as 0. The two
            // can therefore never agree by both being absent.
            QCOMPARE(calls.get("/api/v1/catalogs/" + id + "/entries?search=&page=1")
                         .object.value("total")
                         .toInt(),
                catalog.value("row_count").toInt(-1));
        }
        QCOMPARE(counted, expected);
    }

    // The rates are those of the business day, read and refreshed alike; a
    // store whose last rates are of an earlier day answers a refresh with
    // them marked stale, and says so.
    void ratesOfTheBusinessDay()
    {
        const auto run = start();
        QVERIFY(run);
        // Reading and refreshing go through the same checks, since both have to answer the rates
        // of the business day and not of the day on which the test runs.
        for (const char *method : { "GET", "POST" }) {
            const bool read = qstrcmp(method, "GET") == 0;
            const DevServerCalls::Answer rates = run->calls->send(method,
                read ? QStringLiteral("/api/v1/fx/rates")
                     : QStringLiteral("/api/v1/fx/rates/refresh"));
            QCOMPARE(rates.status, 200);
            QCOMPARE(rates.object.value("rate_date").toString(), DevFixtures::today());
            // The default of true makes a missing field fail. Were it false, an answer that said
            // nothing about its age would pass as fresh.
            QCOMPARE(rates.object.value("stale").toBool(true), false);
            QCOMPARE(rates.object.value("rates").toArray().size(), 3);
        }

        // The second half needs fixtures with older rates, so they are copied to a temporary
        // directory and changed there; those shared by the other tests stay as they are. The
        // directory is declared before the server that reads from it, and so is removed only after
        // that server is gone.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(DevServerRun::copyFixtures(dir.path()));
        const QString rates = QStringLiteral("resources/GET/api/v1/fx/rates.json");
        QJsonObject older = DevServerRun::readFixture(dir.path(), rates);
        // Checks that the field is there before it is replaced. If the fixture ever named its date
        // differently, insert() would only add a field that nothing reads, and the rates would
        // still count as those of the day.
        QVERIFY(older.contains("rate_date"));
        older.insert("rate_date", "2026-02-27");
        QVERIFY(DevServerRun::writeFixture(dir.path(), rates, older));
        const auto stale = DevServerRun::start(dir.path());
        QVERIFY(stale);
        const QJsonObject refreshed = stale->calls->send("POST", "/api/v1/fx/rates/refresh").object;
        // The old date stays on the rates and is not replaced by that of the refresh, and the
        // message names both days: the one that was asked for and the one of the last record.
        QCOMPARE(refreshed.value("rate_date").toString(), QStringLiteral("2026-02-27"));
        QCOMPARE(refreshed.value("stale").toBool(), true);
        QCOMPARE(refreshed.value("message").toString(),
            QStringLiteral("TCMB'nin 02.03.2026 tarihli kurları alınamadı; son kayıt 27.02.2026 "
                           "tarihli."));
    }

    // A write is stamped with the business clock: on the business day at
    // the clock's time of day (the demo's 09:00), never before the day's
    // newest record (SAT/2026/0044's movement at 08:42:10), so it is listed
    // as the newest.
    void writesAreStampedByTheBusinessClock_data()
    {
        // The second column is the earliest time a write may carry. In the first two rows that is
        // the clock itself. At 06:00 the clock lies before the newest record of the day, 08:42:10,
        // so the stamp has to be one second after that record, 08:42:11.
        QTest::addColumn<QTime>("clock");
        QTest::addColumn<QString>("earliest");
        QTest::newRow("the demo's morning") << QTime(9, 0) << "2026-03-02T09:00:00+03:00";
        QTest::newRow("the afternoon") << QTime(15, 40) << "2026-03-02T15:40:00+03:00";
        QTest::newRow("before the day's records") << QTime(6, 0) << "2026-03-02T08:42:11+03:00";
    }

    void writesAreStampedByTheBusinessClock()
    {
        QFETCH(QTime, clock);
        QFETCH(QString, earliest);
        const auto run = start();
        QVERIFY(run);
        // The clock is set once the server is running and before either write, so that both are
        // stamped from it. The fixtures keep the times they have.
        DevFixtures::setClock(clock);
        DevServerCalls &calls = *run->calls;
        // The id of the newest movement before anything is written. Finding it in third place
        // afterwards shows that the two writes stand directly above it, with nothing else between
        // them.
        const QString receipt = calls.get("/api/v1/stock/movements?page_size=1")
                                    .object.value("items")[0]
                                    .toObject()
                                    .value("id")
                                    .toString();
        // written() answers with an empty text when the write succeeded. The receipt comes first
        // and the sale second, and the checks on the order of the list below rely on that.
        QVERIFY(written(calls, "receipt").isEmpty());
        QVERIFY(written(calls, "sale").isEmpty());
        const QJsonArray newest
            = calls.get("/api/v1/stock/movements?page_size=3").object.value("items").toArray();
        const QDateTime from = QDateTime::fromString(earliest, Qt::ISODate);
        const QStringList stamps { newest.at(0).toObject().value("created_at").toString(),
            newest.at(1).toObject().value("created_at").toString() };
        // The stamp may be up to a minute later than the earliest time, because the clock can go
        // on while the requests run. The lower bound is exact: a stamp even a second before it
        // would put the write below an older record.
        for (const QString &stamp : stamps) {
            const QDateTime at = QDateTime::fromString(stamp, Qt::ISODate);
            // A minute is more than the test takes.
            QVERIFY2(at >= from && at < from.addSecs(60), qPrintable(stamp));
            QVERIFY2(stamp.endsWith(QLatin1String("+03:00")), qPrintable(stamp));
        }
        // The stamps are compared as texts. That works because both have the same layout and, as
        // checked above, the same offset, so their order as text is their order in time.
        QVERIFY(stamps.at(0) >= stamps.at(1));
        // The sale was written last and has to come first. The movement below it is recognised as
        // the receipt by its unit cost of 18,40.
        QCOMPARE(
            newest.at(0).toObject().value("reference_type").toString(), QStringLiteral("SALE"));
        QCOMPARE(
            newest.at(1).toObject().value("unit_cost_net").toString(), QStringLiteral("18.4000"));
        QCOMPARE(newest.at(2).toObject().value("id").toString(), receipt);
        const QJsonObject sale
            = calls.get("/api/v1/sales?page=1&page_size=1").object.value("items")[0].toObject();
        // The document and the movement it caused carry the very same stamp, compared as text, so
        // the list of sales and the list of movements cannot tell two different times.
        QCOMPARE(sale.value("created_at").toString(), stamps.at(0));
    }

    // The sales report counts the sales, invoices and quote deliveries of
    // the store (an invoice made from a sale, a proforma, are no second
    // sale): March holds FTS/2026/0007 on the 1st (7790,00 net, 9348,00) and
    // SAT/2026/0043 on the 2nd (13522,50 net, 16227,00), both of Anadolu
    // Yapı, and SAT/2026/0044 of Ege Cam on the 2nd (4185,00 net, 5022,00);
    // February SAT/2026/0041 on the 27th (15360,42 net, 18432,50) and the
    // delivery TSL-2026-0012 of Ege Cam on the 17th (40 facade glasses,
    // 205000,00 net, 246000,00). The 2nd makes 17707,50 net and 21249,00,
    // the 1st 9348 / 21249 = 44,0 % of it; March 25497,50 net, 30597,00, a
    // basket of 25497,50 / 3 = 8499,17.
    void salesReportFollowsTheDocuments()
    {
        const auto run = start();
        QVERIFY(run);
        const QString march = QStringLiteral("start_date=2026-03-01&end_date=2026-03-31");
        // Periods are listed newest first, and bar_percent measures each one against the highest
        // grand total among the rows. The summary is read by position: 0 is the net total, 1 the
        // total with tax, 2 the number of documents and 3 the average basket. The comparison sets
        // March against the month before it.
        verifyAll(*run->calls,
            { "/api/v1/reports/sales?" + march
                    + " | total=2; items.0.period=2026-03-02; items.0.grand_total=21249.00; "
                      "items.0.bar_percent=100; items.1.period=2026-03-01; "
                      "items.1.customer_count=1; items.1.bar_percent=44; "
                      "summary.0.value=25.497,50 TRY; summary.1.value=30.597,00 TRY; "
                      "summary.2.value=3; summary.3.value=8.499,17 TRY; "
                      "comparison.change_net=-194862.92; comparison.change_percent=-88.43",
                // Three documents of two customers in the month. February
                // holds SAT/2026/0041 (15360,42 net, 18432,50) and the
                // delivery TSL-2026-0012 (205000,00 net, 246000,00):
                // 220360,42 net, against which March's 25497,50 is
                // 194862,92 less, -88,43 %; its 264432,50 is the highest
                // month, of which March's 30597,00 is 11,6 %.
                "/api/v1/reports/sales?start_date=2026-02-01&end_date=2026-03-31&group_by=MONTH"
                " | total=2; items.0.period=2026-03; items.0.document_count=3; "
                "items.0.customer_count=2; items.0.grand_total=30597.00; "
                "items.0.bar_percent=11.6; items.1.period=2026-02; items.1.document_count=2; "
                "items.1.customer_count=2; items.1.grand_total=264432.50; "
                "items.1.bar_percent=100; title=Aylık satış satırı",
                "/api/v1/reports/sales?start_date=2026-02-01&end_date=2026-02-28"
                "&customer_id=cus-ege-cam | total=1; items.0.period=2026-02-17; "
                "items.0.net_total=205000.00; items.0.grand_total=246000.00",
                "/api/v1/products/prd-cc200/sales?page=1 | total=1; "
                "items.0.document_no=TSL-2026-0012; items.0.quantity=40.000; "
                "items.0.grand_total=246000.00",
                "/api/v1/reports/sales?" + march + "&customer_id=cus-karadeniz | total=0",
                // Only the switch's line of the invoice.
                "/api/v1/reports/sales?" + march
                    + "&product_id=prd-anahtar | total=1; items.0.period=2026-03-01; "
                      "items.0.net_total=815.00; items.0.grand_total=978.00",
                "/api/v1/reports/sales?" + march + "&search=FTS/2026/0007 | total=1",
                "/api/v1/products/prd-nym-3x25/sales?page=1 | total=3; "
                "items.0.document_no=SAT/2026/0044; items.1.document_no=SAT/2026/0043; "
                "items.2.document_no=FTS/2026/0007",
                "/api/v1/products/prd-nym-3x25/sales?page=2&page_size=1 | total=3; "
                "items.0.document_no=SAT/2026/0043",
                "/api/v1/products/prd-md080/analysis?page=1&grain=year | total=1; "
                "items.0.label=2026; items.0.sale_quantity=6.000",
                "/api/v1/products/prd-md080/analysis?page=1&grain=month | total=2; "
                "items.0.label=2026-03; items.1.label=2026-02" });
        // The workbook: its days as dates, its amounts as numbers (2 March
        // 2026 is day 46083 of a spreadsheet).
        const QHash<QString, QString> workbook = storedCells(
            run->calls->get("/api/v1/reports/sales/export/xlsx?" + march + "&page=1&page_size=20")
                .body);
        // The summary above the table is text, written as the page shows it with the decimal
        // comma. The cells of the table are real numbers with a format. Row 9 is the first day
        // listed, 2 March, and row 10 is 1 March, one day less.
        QCOMPARE(workbook.value("A3"), QStringLiteral("text Net satış: 25.497,50 TRY"));
        QCOMPARE(workbook.value("A9"), QStringLiteral("dd.mm.yyyy 46083"));
        QCOMPARE(workbook.value("F9"), QStringLiteral("#,##0.00 21249.00"));
        QCOMPARE(workbook.value("A10"), QStringLiteral("dd.mm.yyyy 46082"));
        QCOMPARE(workbook.value("F10"), QStringLiteral("#,##0.00 9348.00"));
    }

    // A report's workbook keeps what a spreadsheet sums and sorts: counts,
    // quantities and amounts as numbers shown with their decimals, days,
    // months and times as dates; codes, names and labels as text. Below the
    // title, period and summary lines and the headings, row 9 is the first.
    void reportWorkbooksStoreNumbersAndDates_data()
    {
        // Each expected cell is written as its reference, '=', and then the text that
        // storedCells() gives for it: the number format, a space and the raw value. The test
        // splits it at the first '='.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("cells");
        const QString march = QStringLiteral("start_date=2026-03-01&end_date=2026-03-31");
        // A month is stored as the date of its first day and shown without the day. 1 March 2026
        // is 46082, and 1 February is 28 days earlier, 46054. Stored this way the months sort by
        // time, which texts such as "02.2026" would not do across years.
        QTest::newRow("sales by month")
            << "/api/v1/reports/sales/export/xlsx?start_date=2026-02-01&end_date=2026-03-31"
               "&group_by=MONTH"
            // March: FTS/2026/0007, SAT/2026/0043 and SAT/2026/0044 of two
            // customers, 7790.00 + 13522.50 + 4185.00 net, 9348.00 +
            // 16227.00 + 5022.00.
            << QStringList { "A8=text Dönem", "A9=mm.yyyy 46082", "B9=General 3", "C9=General 2",
                   "D9=#,##0.00 25497.50", "F9=#,##0.00 30597.00", "A10=mm.yyyy 46054" };
        // SAT/2026/0044 at 08:42:10 on 2 March.
        QTest::newRow("stock") << "/api/v1/reports/stock/export/xlsx?" + march
                               << QStringList { "A9=text KBL-NYM-325",
                                      "B9=text NYM kablo 3x2,5 mm²", "D9=#,##0.000 1250.500",
                                      "E9=text MT", "F9=text Yeterli",
                                      "G9=dd.mm.yyyy hh:mm 46083.36261574" };
        // The time of day is the fraction of a date's number: 08:42:10 is 8 × 3600 + 42 × 60 + 10
        // = 31 330 seconds, and 31 330 / 86 400 = 0,36261574. The quantity has three decimals, the
        // unit cost four and the amount two, and an outgoing movement keeps its minus sign in both
        // the quantity and the amount.
        QTest::newRow("movement costs")
            << "/api/v1/reports/movements/export/xlsx?" + march
            << QStringList { "A9=dd.mm.yyyy hh:mm 46083.36261574", "B9=text Satış",
                   "C9=text SAT/2026/0044", "E9=#,##0.000 -150.000", "F9=#,##0.0000 35.0959",
                   "G9=#,##0.00 -5264.39" };
    }

    // Puts the reference and the cell found together again in the form of the expected text. A
    // failure then shows the cell with both its values, and a cell that is missing from the sheet
    // shows as the bare reference.
    void reportWorkbooksStoreNumbersAndDates()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, cells);
        const auto run = start();
        QVERIFY(run);
        const DevServerCalls::Answer file = run->calls->get(path + "&page=1&page_size=20");
        QCOMPARE(file.status, 200);
        const QHash<QString, QString> stored = storedCells(file.body);
        for (const QString &cell : cells) {
            const QString reference = cell.section(QLatin1Char('='), 0, 0);
            QCOMPARE(reference + QLatin1Char('=') + stored.value(reference), cell);
        }
    }

    // Reference records a server refuses, with the field named; and the
    // writes next to them that it takes.
    void refusals_data()
    {
        // An empty field in the last column stands for a write that is accepted. The accepted ones
        // sit next to the refused ones on purpose: a server that refused everything would pass the
        // others but fail these.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        const QString units = QStringLiteral("/api/v1/reference-data/units");
        const QString warehouses = QStringLiteral("/api/v1/reference-data/warehouses");
        const QString rates = QStringLiteral("/api/v1/reference-data/tax-rates");
        const QString products = QStringLiteral("/api/v1/products");
        const QString packagings = QStringLiteral("/api/v1/products/prd-nym-3x25/packagings");
        // A product that lacks only its stock code. The rows that create a product add to it just
        // what they are about, so that the field named in the refusal can have one cause only.
        const QJsonObject product { { "name", "Yeni ürün" }, { "unit_id", "unit-adet" } };
        // Works on a copy, so the base product stays as it is for the next row. A field that is in
        // both takes the value of the second object.
        const auto with = [](QJsonObject body, const QJsonObject &more) {
            for (auto it = more.begin(); it != more.end(); ++it)
                body.insert(it.key(), it.value());
            return body;
        };
        // The unit MT exists in the fixtures. Codes that differ only in upper and lower case count
        // as the same, otherwise a list could hold two units that a person cannot tell apart.
        QTest::newRow("unit code of another, other case")
            << QByteArray("POST") << units << QJsonObject { { "code", "mt" }, { "name", "Metre 2" } }
            << 422 << "code";
        // A code of blanks alone counts as no code. The check has to look at the text without its
        // surrounding blanks.
        QTest::newRow("unit without a code")
            << QByteArray("POST") << units << QJsonObject { { "code", " " }, { "name", "Koli" } }
            << 422 << "code";
        QTest::newRow("unit without a name")
            << QByteArray("POST") << units << QJsonObject { { "code", "KOLI" }, { "name", "" } }
            << 422 << "name";
        QTest::newRow("new unit") << QByteArray("POST") << units
                                  << QJsonObject { { "code", "KOLI" }, { "name", "Koli" } } << 201
                                  << "";
        QTest::newRow("warehouse code of another")
            << QByteArray("POST") << warehouses
            << QJsonObject { { "code", "MERKEZ" }, { "name", "İkinci merkez" } } << 422 << "code";
        // The warehouse sends back the code that it already has. The search for duplicates must
        // leave out the record being changed, or no record could be saved again without a new
        // code.
        QTest::newRow("warehouse renamed, its own code")
            << QByteArray("PATCH") << warehouses + "/wh-sube"
            << QJsonObject { { "code", "SUBE1" }, { "name", "Kadıköy deposu" } } << 200 << "";
        QTest::newRow("tax rate KDV20 again")
            << QByteArray("POST") << rates
            << QJsonObject { { "code", "KDV20" }, { "name", "KDV yüzde yirmi" },
                   { "rate_percent", "20" } }
            << 422 << "code";
        // The two ends of the range are tried from both sides: -5 and 150 are refused, and 100, in
        // a row below, is still accepted as the upper limit. The 150 comes as a change to an
        // existing rate, so creating and changing must follow the same rule.
        QTest::newRow("tax rate of -5 %")
            << QByteArray("POST") << rates
            << QJsonObject { { "code", "KDV-5" }, { "name", "Eksi" }, { "rate_percent", "-5" } }
            << 422 << "rate_percent";
        QTest::newRow("tax rate of 150 %")
            << QByteArray("PATCH") << rates + "/tax-10" << QJsonObject { { "rate_percent", "150" } }
            << 422 << "rate_percent";
        QTest::newRow("tax rate of 100 %")
            << QByteArray("POST") << rates
            << QJsonObject { { "code", "OTV100" }, { "name", "ÖTV" }, { "rate_percent", "100" } }
            << 201 << "";
        // The name is left out of the request here, whereas the unit above sends an empty one.
        // Both have to be refused with the field's name.
        QTest::newRow("tax rate without a name")
            << QByteArray("POST") << rates
            << QJsonObject { { "code", "KDV18" }, { "rate_percent", "18" } } << 422 << "name";
        QTest::newRow("product with another's stock code")
            << QByteArray("POST") << products << with(product, { { "sku", "kbl-nym-325" } }) << 422
            << "sku";
        // The stock code is new, so the barcode is the only reason for a refusal. With a code
        // already in use the answer could name sku, and the rule for barcodes would go untested.
        QTest::newRow("product with another's barcode")
            << QByteArray("POST") << products
            << with(product, { { "sku", "YENI-01" }, { "barcode", "8691234500019" } }) << 422
            << "barcode";
        QTest::newRow("product recoded to another's stock code")
            << QByteArray("PATCH") << products + "/prd-cat6"
            << QJsonObject { { "sku", "KBL-NYM-315" } } << 422 << "sku";
        // As with the warehouse, a product's own stock code and barcode must not count as taken.
        // The expected price version goes with the change, as a product carries its prices too.
        QTest::newRow("product saved with its own codes")
            << QByteArray("PATCH") << products + "/prd-cat6"
            << QJsonObject { { "sku", "KBL-CAT6-305" }, { "barcode", "8691234500040" },
                   { "expected_price_version", 1 } }
            << 200 << "";
        QTest::newRow("product without a stock code")
            << QByteArray("POST") << products << with(product, { { "sku", "" } }) << 422 << "sku";
        QTest::newRow("negative sale price")
            << QByteArray("POST") << products
            << with(product, { { "sku", "YENI-02" }, { "sale_price_net", "-1" } }) << 422
            << "sale_price_net";
        // Blanks around the code do not make it a new one. It is compared as it would be stored,
        // so " TOP-100 " meets the TOP-100 that the product already has.
        QTest::newRow("packaging code of another, with blanks")
            << QByteArray("POST") << packagings
            << QJsonObject { { "code", " TOP-100 " }, { "unit_id", "unit-rulo" },
                   { "base_quantity", "100" } }
            << 422 << "code";
        // The rate stands inside a list, so the field is named with its place,
        // departments.0.tax_rate, and the form can mark the first department and not merely the
        // list as a whole.
        QTest::newRow("point-of-sale tax rate that is no number")
            << QByteArray("PUT") << "/api/v1/pos/settings"
            << QJsonObject { { "enabled", true },
                   { "departments",
                       QJsonArray { QJsonObject { { "tax_rate", "12\n.5,7" }, { "section_no", 1 } } } } }
            << 422 << "departments.0.tax_rate";
        QTest::newRow("point-of-sale tax rates")
            << QByteArray("PUT") << "/api/v1/pos/settings"
            << QJsonObject { { "enabled", true },
                   { "departments",
                       QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } },
                           QJsonObject { { "tax_rate", "10" }, { "section_no", 2 } } } } }
            << 200 << "";
    }

    // Sends the request itself, with its key, and not through post(), because the rows also use
    // PATCH and PUT. A refusal has to name exactly one field and must come with a message for the
    // person at the form.
    void refusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        const auto run = start();
        QVERIFY(run);
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const DevServerCalls::Answer answer = run->calls->change(method, path, body);
        QCOMPARE(answer.status, status);
        if (!field.isEmpty()) {
            QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
                QJsonArray { field });
            QVERIFY(!answer.object.value("error").toObject().value("message").toString().isEmpty());
        }
    }

    // A packaging code is kept without the blanks around it, so the code
    // typed later finds it.
    void packagingCodeTrimmed()
    {
        const auto run = start();
        QVERIFY(run);
        const DevServerCalls::Answer created
            = post(*run->calls, "/api/v1/products/prd-nym-3x25/packagings",
                { { "code", "  KANGAL-25 " }, { "unit_id", "unit-rulo" }, { "base_quantity", "25" } });
        QCOMPARE(created.status, 201);
        QCOMPARE(created.object.value("code").toString(), QStringLiteral("KANGAL-25"));
        // The code is typed again in lower case and without blanks, and has to be recognised as
        // the one just stored. Had it been kept with its blanks, this second packaging would have
        // been accepted.
        QCOMPARE(post(*run->calls, "/api/v1/products/prd-nym-3x25/packagings",
                     { { "code", "kangal-25" }, { "unit_id", "unit-rulo" },
                         { "base_quantity", "25" } })
                     .status,
            422);
    }

    // The preview draws the label of the product, code type and price asked,
    // and its code reads back with the program's own reader.
    void labelPreviewScans_data()
    {
        // What a code holds depends on its type: a QR code holds a fixed prefix and the product's
        // id, a Code 128 the stock code, and an EAN-13 the barcode.
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("codeType");
        QTest::addColumn<QString>("code");
        QTest::newRow("QR of the cable")
            << "prd-nym-3x25" << "QR" << "yarnelit:product:prd-nym-3x25";
        QTest::newRow("QR of the data cable") << "prd-cat6" << "QR" << "yarnelit:product:prd-cat6";
        QTest::newRow("Code 128 of its stock code") << "prd-priz-ak" << "CODE128" << "AKS-PRZ-01";
        QTest::newRow("EAN-13 of its barcode") << "prd-bant-19" << "EAN13" << "8691234500088";
    }

    // Goes the whole way round: the server draws the code, and the reader that the program itself
    // uses has to find exactly the expected text in the picture. A code that merely looked right
    // would not pass.
    void labelPreviewScans()
    {
        QFETCH(QString, product);
        QFETCH(QString, codeType);
        QFETCH(QString, code);
        const auto run = start();
        QVERIFY(run);
        const QJsonObject body { { "code_type", codeType }, { "paper", "A4" },
            { "include_price", true }, { "width_mm", "60" }, { "height_mm", "40" },
            { "margin_mm", "5" }, { "gap_mm", "2" },
            { "items", QJsonArray { QJsonObject { { "product_id", product }, { "copies", 2 } } } } };
        const DevServerCalls::Answer preview
            = run->calls->send("POST", "/api/v1/product-labels/preview", body);
        QCOMPARE(preview.status, 200);
        const QImage picture = QImage::fromData(
            QByteArray::fromBase64(preview.object.value("preview_png").toString().toLatin1()), "PNG");
        QVERIFY(!picture.isNull());
        // A label of 60 × 40 mm is drawn at ten pixels a millimetre, which makes 600 × 400. The
        // two copies asked for do not change the picture, which shows one label.
        QCOMPARE(picture.size(), QSize(600, 400));
        QCOMPARE(BarcodeDecoder::decode(picture, 1), QStringList { code });

        // The PDF of the previewed labels prints the price asked for, and
        // none when it was not.
        QJsonObject prepared = body;
        // The PDF is asked for with the same options plus the hash of the preview, which ties the
        // print to what was shown.
        prepared.insert("expected_hash", preview.object.value("expected_hash"));
        const DevServerCalls::Answer pdf
            = run->calls->send("POST", "/api/v1/product-labels/pdf", prepared);
        QCOMPARE(pdf.status, 200);
        QVERIFY(pdfText(pdf.body).contains(QStringLiteral(" TRY / ")));
        // Leaving out the price changes the options, so this version needs a preview and a hash of
        // its own. The hash from above belongs to the labels with a price.
        QJsonObject plain = body;
        plain.insert("include_price", false);
        plain.insert("expected_hash",
            run->calls->send("POST", "/api/v1/product-labels/preview", plain)
                .object.value("expected_hash"));
        QVERIFY(!pdfText(run->calls->send("POST", "/api/v1/product-labels/pdf", plain).body)
                     .contains(QStringLiteral("TRY")));
    }

private:
    // The pages of `pdf` as pdftoppm (poppler) renders them at `dpi`, as a
    // printer at 100 % prints them; none when it cannot.
    static QList<QImage> rendered(const QByteArray &pdf, int dpi)
    {
        // Without the tool, or when it fails, the list stays empty. The caller compares the number
        // of pages with the one from the server, so the test stops there with a plain message
        // above it.
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            qWarning("pdftoppm is missing: scripts/yarnelit.sh installs poppler-utils");
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("labels.pdf")));
        if (pdftoppm.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return {};
        // Closing writes out what is still held in the buffer. The other process opens the file by
        // its name and would otherwise find it cut short or empty.
        file.close();
        QProcess render;
        render.start(pdftoppm,
            { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                QStringLiteral("-png"), file.fileName(), dir.filePath(QStringLiteral("page")) });
        // waitForFinished() is also false when the program could not start or took longer than a
        // minute. The pages are looked for only after a normal end, because an aborted run can
        // leave some of them behind.
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return {};
        QList<QImage> pages;
        QStringList names = QDir(dir.path()).entryList({ QStringLiteral("page-*.png") });
        // page-1.png … page-10.png in their order.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            // Shorter names first, and names of equal length by their text, so page-2.png comes
            // before page-10.png. By text alone page-10.png would come first, and each label would
            // be looked for on the wrong sheet.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        // The pictures are loaded before the temporary directory goes away at the return. The
        // format with one byte a pixel is what inked() relies on when it reads the lines directly.
        for (const QString &name : std::as_const(names))
            pages << QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
        return pages;
    }

    // Whether `image` holds a dark pixel inside `area`.
    static bool inked(const QImage &image, const QRect &area)
    {
        // Cutting the area down to the picture keeps the direct access to its lines within bounds.
        // An area that lies wholly outside becomes empty, neither loop runs, and the answer is
        // false.
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            // Each byte is the brightness of one pixel, 0 for black and 255 for white, which holds
            // only for the 8-bit grey format that rendered() returns. Values under 128 count as
            // ink, so the light grey at a smoothed edge does not.
            const uchar *line = image.constScanLine(y);
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (line[x] < 128)
                    return true;
            }
        }
        return false;
    }

    // The words of each page of `pdf` as poppler's pdftotext reads them,
    // with their boxes in points from the page's top left corner.
    struct Word
    {
        QRectF box;
        QString text;
    };
    static QList<QList<Word>> words(const QByteArray &pdf)
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QProcess reader;
        // The two dashes make the tool read the PDF from its standard input and write to its
        // standard output, so no file is needed. With -bbox it answers XML that has a box for
        // every word.
        reader.start(pdftotext, { QStringLiteral("-bbox"), QStringLiteral("-"), QStringLiteral("-") });
        if (pdftotext.isEmpty() || !reader.waitForStarted())
            return {};
        reader.write(pdf);
        // Tells the tool that the PDF is complete. Without this it would go on waiting for more
        // input, and the call below would end only after its minute had passed.
        reader.closeWriteChannel();
        if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
            return {};
        QList<QList<Word>> pages;
        QXmlStreamReader xml(reader.readAllStandardOutput());
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement())
                continue;
            // A page gets its list even when it has no words, so the position in the result is
            // always the number of the sheet and matches the picture of the same sheet from
            // rendered().
            if (xml.name() == QLatin1String("page")) {
                pages.append(QList<Word>());
            } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
                // Reads the corner values from the word's start tag. The box has to be complete
                // before readElementText() is called, because that moves the reader on to the end
                // tag, where no attributes are left.
                const auto at = [&xml](const char *key) {
                    return xml.attributes().value(QLatin1String(key)).toDouble();
                };
                const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
                pages.last().append(Word { box, xml.readElementText() });
            }
        }
        return pages;
    }

private slots:
    // The label PDF is the labels: on the paper asked, in the grid of its
    // size, margins and gap, a label for each copy in the order of the
    // items, each with its code of the type asked (read back at 300 dpi by
    // the program's own reader), its name, stock code and, when asked, its
    // price; the places after the last label stay blank.
    void labelPdfHoldsTheLabels_data()
    {
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<QJsonArray>("items");
        // Each label in order: the code it reads, then the texts it shows.
        QTest::addColumn<QList<QStringList>>("labels");
        // All measures are texts, as in a person's form, so 48.5 reaches the server as typed. The
        // test turns them into numbers itself to work out where each label must be.
        const auto options = [](const char *code, const char *paper, const char *width,
                                 const char *height, const char *margin, const char *gap,
                                 bool price) {
            return QJsonObject { { "code_type", code }, { "paper", paper },
                { "include_price", price }, { "width_mm", width }, { "height_mm", height },
                { "margin_mm", margin }, { "gap_mm", gap } };
        };
        const auto item = [](const char *product, int copies) {
            return QJsonObject { { "product_id", product }, { "copies", copies } };
        };
        // The same label several times over. The order of these lists is the order of the places
        // on the paper, all copies of the first item and then those of the second.
        const auto copies = [](int count, const QStringList &label) {
            return QList<QStringList>(count, label);
        };
        QTest::newRow("QR, A4, 64 × 40, four copies of the cable")
            << options("QR", "A4", "64", "40", "5", "2", true)
            << QJsonArray { item("prd-nym-3x25", 4) }
            << copies(4,
                   { "yarnelit:product:prd-nym-3x25", "NYM kablo 3x2,5 mm²", "KBL-NYM-325",
                       "27,90 TRY / MT (KDV hariç)" });
        // Three labels of 70 mm fill the 210 mm of the paper exactly, and eight of 37 mm take 296
        // of its 297 mm. The row shows that a label which just fits is not dropped, and that two
        // products follow one another on one sheet.
        QTest::newRow("Code 128, A4, 70 × 37 without margin or gap, two products")
            << options("CODE128", "A4", "70", "37", "0", "0", false)
            << QJsonArray { item("prd-priz-ak", 2), item("prd-nym-3x25", 1) }
            << copies(2, { "AKS-PRZ-01", "Topraklı priz beyaz", "AKS-PRZ-01" })
                + copies(1, { "KBL-NYM-325", "NYM kablo 3x2,5 mm²", "KBL-NYM-325" });
        // Across, (210 - 9 + 1,5) / 50 = 4,05 makes 4 columns; down, (297 - 9 + 1,5) / 31,5 = 9,19
        // makes 9 rows. That is 36 places, which the 36 copies of the first product fill to the
        // last, so both labels of the second have to begin a new sheet. The digits of the barcode
        // are expected as text under the bars too.
        QTest::newRow("EAN-13, A4, 48,5 × 30 with decimals, onto a second sheet")
            << options("EAN13", "A4", "48.5", "30", "4.5", "1.5", true)
            << QJsonArray { item("prd-bant-19", 36), item("prd-anahtar", 2) }
            << copies(36,
                   { "8691234500088", "İzole bant 19 mm siyah", "AKS-BNT-19",
                       "16,50 TRY / RULO (KDV hariç)", "8691234500088" })
                + copies(2,
                    { "8691234500255", "Sıva altı anahtar, beyaz", "ANH-SA-01",
                        "40,75 TRY / ADET (KDV hariç)" });
        // On the label printer each label is a page of its own in the label's size, so the two
        // copies make two pages and there is no grid.
        QTest::newRow("QR, thermal, 50 × 30, a label a page")
            << options("QR", "THERMAL", "50", "30", "0", "0", false)
            << QJsonArray { item("prd-cat6", 2) }
            << copies(2,
                   { "yarnelit:product:prd-cat6", "Cat6 U/UTP data kablosu 305 m",
                       "KBL-CAT6-305" });
    }

    // Takes the PDF apart in two ways, as pictures for the codes and as words for the texts, and
    // works out from the options alone where each label has to be. The server's columns and rows
    // are checked against the same arithmetic before they are used to find the places.
    void labelPdfHoldsTheLabels()
    {
        QFETCH(QJsonObject, options);
        QFETCH(QJsonArray, items);
        QFETCH(QList<QStringList>, labels);
        const auto run = start();
        QVERIFY(run);
        QJsonObject body = options;
        body.insert("items", items);
        const DevServerCalls::Answer preview
            = run->calls->send("POST", "/api/v1/product-labels/preview", body);
        QVERIFY2(preview.status == 200, preview.body.constData());
        body.insert("expected_hash", preview.object.value("expected_hash"));
        const DevServerCalls::Answer pdf
            = run->calls->send("POST", "/api/v1/product-labels/pdf", body);
        QCOMPARE(pdf.status, 200);
        QVERIFY(pdf.body.startsWith("%PDF-"));

        const int dpi = 300;
        const QList<QImage> pages = rendered(pdf.body, dpi);
        const QList<QList<Word>> read = words(pdf.body);
        // This comes before the first use of a page. If a tool is missing, its list is empty and
        // the test ends here, not at pages.first(), which must not be called on an empty list.
        QCOMPARE(pages.size(), preview.object.value("page_count").toInt());
        QCOMPARE(read.size(), pages.size());
        const auto measure
            = [&options](const char *key) { return options.value(key).toString().toDouble(); };
        const bool thermal = options.value("paper") == QStringLiteral("THERMAL");
        const double width = measure("width_mm");
        const double height = measure("height_mm");
        // On the label printer the page is the label, so margins and gaps count as nothing,
        // whatever the request says.
        const double margin = thermal ? 0 : measure("margin_mm");
        const double gap = thermal ? 0 : measure("gap_mm");
        // The paper at its real size.
        const QSizeF paper = thermal ? QSizeF(width, height) : QSizeF(210, 297);
        // At 300 dpi a millimetre is 300 / 25,4 = 11,81 pixels, so 210 mm are 2480,3. The
        // comparison allows one pixel of difference, since a picture has only whole ones.
        const auto pixels = [dpi](double millimetres) { return millimetres * dpi / 25.4; };
        QVERIFY2(qAbs(pages.first().width() - pixels(paper.width())) <= 1
                && qAbs(pages.first().height() - pixels(paper.height())) <= 1,
            qPrintable(QStringLiteral("%1 × %2").arg(pages.first().width()).arg(pages.first().height())));
        const int columns = preview.object.value("columns").toInt();
        const int rows = preview.object.value("rows").toInt();
        // n labels need n widths and n - 1 gaps between the margins. Adding one gap to the free
        // width and dividing by width plus gap gives n, and the cast to int drops the part of a
        // label that no longer fits. For 64 mm with margins of 5 and gaps of 2: (210 - 10 + 2) /
        // 66 = 3,06, so 3.
        QCOMPARE(columns, thermal ? 1 : int((210 - 2 * margin + gap) / (width + gap)));
        QCOMPARE(rows, thermal ? 1 : int((297 - 2 * margin + gap) / (height + gap)));
        // Also decides what is looked at after the last label. With 36 places and 38 labels,
        // places 38 to 71 have to be blank; when the labels fill their last sheet, as on the label
        // printer, there is nothing left to look at.
        const int perPage = columns * rows;
        // Each place of the grid in millimetres from the page's top left
        // corner, a little inside its edges.
        const auto place = [&](int index) {
            // The place on its own sheet, counted along a row and then down. In a grid of 4 × 9,
            // index 37 is slot 1 of the second sheet: column 1, row 0, so with a margin of 4,5, a
            // width of 48,5 and a gap of 1,5 its left edge is at 4,5 + 50 = 54,5 mm.
            const int slot = index % perPage;
            const double x = margin + (slot % columns) * (width + gap);
            const double y = margin + (slot / columns) * (height + gap);
            return QRectF(x + 0.6, y + 0.6, width - 1.2, height - 1.2);
        };
        // The same rectangle serves two measures: pixels for the pictures, at dpi / 25,4, and
        // points for the words, at 72 / 25,4.
        const auto scaled = [](const QRectF &area, double by) {
            return QRectF(area.topLeft() * by, area.size() * by);
        };
        for (int i = 0; i < labels.size(); ++i) {
            // The first text is what the code has to read. The rest have to be printed in the same
            // label.
            const QStringList &label = labels.at(i);
            const QRect area = scaled(place(i), dpi / 25.4).toRect();
            QCOMPARE(BarcodeDecoder::decode(pages.at(i / perPage).copy(area), 1),
                QStringList { label.first() });
            // Its texts, inside it.
            const QRectF box = scaled(place(i), 72 / 25.4);
            QStringList inside;
            for (const Word &word : read.at(i / perPage)) {
                // A word belongs to the label that holds its centre. Asking for the whole box
                // would lose words whose box reaches slightly over the edge, though the print
                // itself is in its place.
                if (box.contains(word.box.center()))
                    inside << word.text;
            }
            // The tool gives single words, so a name such as "NYM kablo 3x2,5 mm²" comes in
            // pieces. Joined with blanks they can be compared with the whole text, even when the
            // name was broken over two lines.
            const QString shown = inside.join(QLatin1Char(' '));
            for (const QString &text : label.mid(1))
                QVERIFY2(shown.contains(text), qPrintable(text + QStringLiteral(" in ") + shown));
            // Works both ways: the price has to be there when it was asked for, and no trace of
            // the currency may be left when it was not.
            QCOMPARE(shown.contains(QStringLiteral("TRY")), options.value("include_price").toBool());
        }
        // Nothing printed past the last label on its sheet.
        for (int i = int(labels.size()); i % perPage != 0; ++i)
            QVERIFY2(!inked(pages.last(), scaled(place(i), dpi / 25.4).toRect()),
                qPrintable(QString::number(i)));
    }

    // A label of a price prints the product's net price and unit; an EAN-13
    // of a product without a barcode is refused before anything prints.
    void labelPriceAndMissingBarcode()
    {
        const auto run = start();
        QVERIFY(run);
        QJsonObject body { { "code_type", "CODE128" }, { "paper", "THERMAL" },
            { "include_price", true }, { "width_mm", "60" }, { "height_mm", "40" },
            { "margin_mm", "0" }, { "gap_mm", "0" },
            { "items",
                QJsonArray { QJsonObject { { "product_id", "prd-nym-3x25" }, { "copies", 1 } } } } };
        // The hash is that of the body without it, so it is added only after the preview has
        // answered. Any change to the body from here on needs a new preview.
        body.insert("expected_hash",
            run->calls->send("POST", "/api/v1/product-labels/preview", body)
                .object.value("expected_hash"));
        const QString printed
            = pdfText(run->calls->send("POST", "/api/v1/product-labels/pdf", body).body);
        QVERIFY2(printed.contains(QStringLiteral("KBL-NYM-325"))
                && printed.contains(QStringLiteral("27,90 TRY / MT (KDV hariç)")),
            qPrintable(printed));
        // The same request turned to another code type and product. The dowels have no barcode in
        // the fixtures, so there is nothing that an EAN-13 could hold.
        body.insert("code_type", "EAN13");
        body.insert("items",
            QJsonArray { QJsonObject { { "product_id", "prd-dubel-8" }, { "copies", 1 } } });
        // A preview carries no hash: that is its answer's.
        body.remove("expected_hash");
        const DevServerCalls::Answer refused
            = run->calls->send("POST", "/api/v1/product-labels/preview", body);
        // The refusal comes from the preview, the step before the PDF, and names the list of
        // items, because the product chosen there is what does not suit the code type.
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "items" });
    }

    // Every PDF the server writes carries the program's typeface, so that
    // Turkish letters print and read back as they were written.
    void pdfsPrintTurkishLetters()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // A product made only for its name, which holds the Turkish letters in both cases, with
        // the dotless ı and the dotted İ among them. Its id is not known in advance and is taken
        // from the answer for the label.
        const DevServerCalls::Answer created = post(calls, "/api/v1/products",
            { { "name", "ğüşıöç ĞÜŞİÖÇ" }, { "sku", "TR-HARF-1" }, { "unit_id", "unit-adet" },
                { "sale_price_net", "12.5000" } });
        QCOMPARE(created.status, 201);
        QJsonObject labels { { "code_type", "QR" }, { "paper", "A4" }, { "include_price", false },
            { "width_mm", "60" }, { "height_mm", "40" }, { "margin_mm", "5" }, { "gap_mm", "2" },
            { "items",
                QJsonArray { QJsonObject {
                    { "product_id", created.object.value("id") }, { "copies", 1 } } } } };
        labels.insert("expected_hash",
            calls.send("POST", "/api/v1/product-labels/preview", labels)
                .object.value("expected_hash"));
        const QByteArray pdf = calls.send("POST", "/api/v1/product-labels/pdf", labels).body;
        QVERIFY(pdf.startsWith("%PDF-"));
        // Looks in the raw bytes of the PDF. /FontFile2 is the entry of an embedded TrueType font;
        // without it a reader would put in a font of its own, which might not have these letters.
        QVERIFY(pdf.contains("/FontFile2"));
        QVERIFY(pdf.contains("/BaseFont /GoogleSansFlex-Regular"));
        // The name, in bold, as wide as the label lets it.
        QVERIFY(pdf.contains("/BaseFont /GoogleSansFlex-Bold"));
        // The two halves of the name are looked for separately, so it does not matter whether the
        // label breaks the line between them.
        for (const char *shown : { "ğüşıöç", "ĞÜŞİÖÇ", "TR-HARF-1" })
            QVERIFY2(pdfText(pdf).contains(QString::fromUtf8(shown)), shown);

        // A report is laid out differently from a label, so its file is checked for the embedded
        // font and for its letters as well, with names from the fixtures.
        const QByteArray report = calls.get("/api/v1/reports/stock/export/pdf?start_date=2026-03-01"
                                            "&end_date=2026-03-31&page=1&page_size=20")
                                      .body;
        QVERIFY(report.contains("/FontFile2"));
        QVERIFY(pdfText(report).contains(QStringLiteral("İzole bant 19 mm siyah")));
        QVERIFY(pdfText(report).contains(QStringLiteral("Dübel 8 mm (kutu 250 adet)")));
    }

    // The exports hold every filtered row of the report with its summary,
    // not only its title: 8 movements of March, more than one page's worth
    // of stock rows.
    void exportsHoldTheRows()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Begins with the question mark, unlike the query parts of the same name in the other
        // tests, and is added directly to an address. The page size of 20 is sent as the client
        // does, and the files have to hold all the rows regardless.
        const QString march = QStringLiteral("?start_date=2026-03-01&end_date=2026-03-31&page=1&page_size=20");
        const QString pdf = pdfText(calls.get("/api/v1/reports/movements/export/pdf" + march).body);
        for (const char *number : { "SAT/2026/0044", "ALS-2026-0143" })
            QVERIFY2(pdf.contains(QLatin1String(number)), number);
        QVERIFY(pdf.contains(QStringLiteral("Dönem:  01.03.2026 - 31.03.2026")));
        // The count in the summary agrees with the twelve movements that fixturesAddUp finds in
        // March, so the file sums up the whole report and not one page of it.
        QVERIFY(pdf.contains(QStringLiteral("Hareket sayısı:  12")));
        // The cells of a row are two spaces apart in the text read back, so this matches product,
        // quantity and unit cost as neighbours. Both of the issues of 6 sockets have to be there,
        // each in a line of its own.
        QCOMPARE(pdf.count(QStringLiteral("Topraklı priz beyaz  -6  48,00 TRY")), 2);

        const DevServerCalls::Answer workbook
            = calls.get("/api/v1/reports/stock/export/xlsx" + march);
        QCOMPARE(workbook.status, 200);
        // A workbook is a zip archive, and these are the first two bytes of one. An error sent as
        // JSON would begin differently and be noticed before it is unpacked.
        QVERIFY(workbook.body.startsWith("PK"));
        // Every row, the last product listed too, and the summary.
        QList<DevXlsx::Row> rows;
        QString error;
        QVERIFY2(DevXlsx::sheet(workbook.body, &rows, &error), qPrintable(error));
        QStringList cells;
        // All cells go into one list, as the position of a row does not matter here. The product
        // codes have to match a cell as a whole; the summary lines are looked for as parts of the
        // joined text, because their cells also hold the figures.
        for (const DevXlsx::Row &row : std::as_const(rows))
            cells << row.cells;
        for (const char *text : { "KBL-NYM-325", "ANH-SA-01", "IPL-PMK-30" })
            QVERIFY2(cells.contains(QLatin1String(text)), text);
        for (const char *text : { "Stok değeri: ", "Ürün sayısı: 19" })
            QVERIFY2(cells.join(QLatin1Char('|')).contains(QString::fromUtf8(text)), text);
    }

    // A plan with a profit of 50 % flags the product whose catalog price is
    // zero, never prices it, and saving it leaves that product's prices as
    // they were; the products it prices right change, with their history.
    void pricePlanNeverPricesAtZero()
    {
        // Previews a price plan, reads its rows, applies it, and then looks at two products: one
        // that the plan could not price and one that it could. Both sides are needed, since a plan
        // that changed nothing at all would also leave the first one as it was.
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const DevServerCalls::Answer plan = post(calls, "/api/v1/catalogs/prices/preview",
            { { "catalog_id", "cat-oztas-2026" }, { "supplier_id", "sup-anadolu-elektrik" },
                { "rule_drafts", QJsonArray { QJsonObject { { "markup_rate", "50" } } } },
                { "fx_rates",
                    QJsonArray {
                        QJsonObject { { "currency", "USD" }, { "rate", "35.6421" } } } } });
        QCOMPARE(plan.status, 200);
        // Its rows as the client reads them, a page at a time.
        const DevServerCalls::Answer rows = calls.get("/api/v1/catalogs/plans/"
            + plan.object.value("id").toString() + "?page=1&page_size=100");
        QCOMPARE(rows.status, 200);
        // The row of the product without a usable catalog price. If it is not among the rows, this
        // stays empty and has no errors, so the check below fails as it should.
        QJsonObject socket;
        for (const QJsonValue &item : rows.object.value("items").toArray()) {
            if (item.toObject().value("manufacturer_code") == QStringLiteral("OZT-PRZ-01"))
                socket = item.toObject();
        }
        QVERIFY(!socket.value("errors").toArray().isEmpty());
        // A flagged row does not hold up the rest. The plan can still be applied, and only that
        // row is left out.
        QVERIFY(plan.object.value("can_apply").toBool());
        QCOMPARE(post(calls,
                     "/api/v1/catalogs/prices/" + plan.object.value("id").toString() + "/apply",
                     { { "expected_hash", plan.object.value("expected_hash") } })
                     .status,
            200);
        // The stock code is used as the search, and the first product found is taken. Both of its
        // prices, the ordinary one and the one for cash, have to be those of the fixtures.
        const QJsonObject priced
            = calls.get("/api/v1/products?search=AKS-PRZ-01").object.value("items")[0].toObject();
        QCOMPARE(priced.value("sale_price_net").toString(), QStringLiteral("79.9000"));
        QCOMPARE(priced.value("cash_sale_price_net").toString(), QStringLiteral("76.0000"));
        const QJsonObject cable
            = calls.get("/api/v1/products?search=KBL-NYM-325").object.value("items")[0].toObject();
        // Only asks that the price has moved. Its new value is read from the card and used below,
        // so that the history is compared with what the card shows and not with a second
        // calculation.
        QVERIFY(cable.value("sale_price_net").toString() != QStringLiteral("27.9000"));
        // The cable had three entries before, as productSectionsPageAndGrain finds, and applying
        // the plan adds the fourth at the top, with the old price beside the new one. The socket
        // has no entry at all: a price that did not change must not leave a trace.
        verifyAll(calls,
                     { "/api/v1/products/prd-nym-3x25/price-history | total=4; "
                       "items.0.source=CARD; items.0.previous_sale_price_net=27.9000; "
                       "items.0.sale_price_net="
                             + cable.value("sale_price_net").toString(),
                         "/api/v1/products/prd-priz-ak/price-history | total=0" });
    }

    // A product's sections answer the page, the search and the grain asked.
    void productSectionsPageAndGrain()
    {
        const auto run = start();
        QVERIFY(run);
        // Paging is tried with a size that leaves a remainder: of three entries, page 2 with two a
        // page holds only the third and oldest one. The total stays that of the whole list,
        // because the client works out its number of pages from it, whereas a search or a
        // warehouse narrows the total as well.
        verifyAll(*run->calls,
                     { "/api/v1/products/prd-nym-3x25/price-history?page=2&page_size=2 | "
                       "total=3; page=2; items.0.source=BASELINE",
                         "/api/v1/products/prd-nym-3x25/price-history?page=1&search=fx | "
                         "total=1; items.0.sale_price_net=27.9000",
                         // The receipts of the store that bought NYM 3x1,5: 400 m into
                         // Merkez depo, 300 m into the branch.
                         "/api/v1/products/prd-nym-3x15/purchases?page=1 | total=2; "
                         "items.0.receipt_no=ALS-2026-0141; items.0.quantity=400.000; "
                         "items.0.unit_cost_net=18.2000; items.0.net_total=7280.00; "
                         "items.1.receipt_no=ALS-2026-0087",
                         "/api/v1/products/prd-nym-3x15/purchases?page=1&search=0087 | total=1; "
                         "items.0.warehouse_code=SUBE1",
                         "/api/v1/products/prd-nym-3x15/purchases?page=1&warehouse_id=wh-sube | "
                         "total=1; items.0.receipt_no=ALS-2026-0087",
                         "/api/v1/products/prd-nym-3x15/purchases?page=2&page_size=1 | total=2; "
                         "items.0.receipt_no=ALS-2026-0087" });
    }

    // The photo-mapping workbook lists the products that the list's search
    // finds, and only those.
    void photoWorkbookAnswersTheSearch()
    {
        // Asks twice, with a search and without. The second answer shows that the data cable is
        // normally part of the workbook, so its absence from the first is due to the search.
        const auto run = start();
        QVERIFY(run);
        const DevServerCalls::Answer cables
            = run->calls->get("/api/v1/photo-import/mapping.xlsx?search=NYM%20kablo");
        QCOMPARE(cables.status, 200);
        QVERIFY(cables.body.startsWith("PK"));
        // The names are looked for in the bytes of the archive as it was sent, without unpacking
        // it. This works as long as its parts are stored uncompressed; with compression the names
        // could no longer be found this way.
        QVERIFY(cables.body.contains("prd-nym-3x25.jpg"));
        QVERIFY(cables.body.contains("prd-nym-3x15.jpg"));
        QVERIFY(!cables.body.contains("prd-cat6"));
        const QByteArray all = run->calls->get("/api/v1/photo-import/mapping.xlsx?search=").body;
        QVERIFY(all.contains("prd-cat6.jpg"));
        QVERIFY(all.contains("prd-anahtar.jpg"));
    }
};

// Supplies main() and runs the private slots in the order in which they are declared. A slot whose
// name ends in _data is not a test itself but fills the rows for the slot it is named after, so
// the two names have to be changed together. The include below is needed because a class with
// Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestDevServerFigures)
#include "tst_devserverfigures.moc"
