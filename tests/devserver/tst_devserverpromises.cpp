#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <QUuid>
#include <tuple>

#include <memory>

// What the development server promises as a server would: a write sent
// again with its idempotency key answers the first record and changes
// nothing more, decimals are exact over the client's whole range or refused
// with 422 naming the field, every id that a fixture names is a record of
// its list, and previews and answers follow what was sent.
class TestDevServerPromises : public QObject
{
    Q_OBJECT

private:
    // A fresh server on the fixtures, signed in as the development master.
    struct Run
    {
        DevServer server;
        std::unique_ptr<DevServerCalls> calls;
    };

    static std::unique_ptr<Run> start()
    {
        auto run = std::make_unique<Run>();
        QString error;
        if (!run->server.load(DevServer::defaultFixtures(), &error) || !run->server.listen())
            return nullptr;
        run->calls = std::make_unique<DevServerCalls>(run->server);
        if (!run->calls->signIn())
            return nullptr;
        return run;
    }

    // Every string under `key` anywhere in `value`, with where it stands.
    static void collect(
        const QJsonValue &value, const QSet<QString> &keys, QList<QPair<QString, QString>> *found)
    {
        if (value.isArray()) {
            for (const QJsonValue item : value.toArray())
                collect(item, keys, found);
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (keys.contains(it.key()) && it.value().isString()
                    && !it.value().toString().isEmpty())
                    found->append({ it.key(), it.value().toString() });
                else
                    collect(it.value(), keys, found);
            }
        }
    }

    static QJsonArray lineOf(
        const char *product, const QString &quantity, const QString &price = QString())
    {
        QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", product },
            { "quantity", quantity }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } };
        if (!price.isEmpty())
            line.insert(QStringLiteral("unit_price_net"), price);
        return QJsonArray { line };
    }

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The answers to `reads`, in order.
    static QList<QByteArray> readAll(DevServerCalls &calls, const QStringList &reads)
    {
        QList<QByteArray> answers;
        for (const QString &path : reads)
            answers.append(calls.get(path).body);
        return answers;
    }

    // The value at `path` ("effects.0.after") of `value`.
    static QJsonValue at(QJsonValue value, const QString &path)
    {
        for (const QString &part : path.split(QLatin1Char('.'))) {
            bool index = false;
            const int number = part.toInt(&index);
            value = index ? value.toArray().at(number) : value.toObject().value(part);
        }
        return value;
    }

    // Checks of the form "path=value" against `answer`; the failures.
    static QStringList mismatches(const QJsonObject &answer, const QStringList &checks)
    {
        QStringList failures;
        for (const QString &check : checks) {
            const QString path = check.section(QLatin1Char('='), 0, 0);
            const QString expected = check.section(QLatin1Char('='), 1);
            const QJsonValue value = at(answer, path);
            const QString shown = value.isString() ? value.toString()
                : value.isBool() ? QString::fromLatin1(value.toBool() ? "true" : "false")
                : value.isDouble()
                ? QString::number(value.toDouble())
                : QString::fromUtf8(
                    QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact));
            if (shown != expected)
                failures << QStringLiteral("%1 is %2, not %3").arg(path, shown, expected);
        }
        return failures;
    }

private slots:
    // Every write the client sends with an idempotency key, sent again with
    // the same key and body (a retry after a lost answer): the second answer
    // is the first one, status and all, and the lists and balances read
    // afterwards are as the first write left them: one record, stock moved
    // once. The same key with another body is refused with 409 and changes
    // nothing either.
    void repeatedKeyChangesNothingAgain_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QStringList>("reads");
        const QString movements
            = QStringLiteral("/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1");
        const QString cable = QStringLiteral("/api/v1/products/prd-nym-3x25/warehouse-stocks");
        QTest::newRow("stock receipt")
            << QByteArray("POST") << "/api/v1/stock/receipts"
            << QJsonObject { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                   { "quantity", "25" }, { "note", "Teslimat" } }
            << QString() << QStringList { movements, cable };
        QTest::newRow("stock issue")
            << QByteArray("POST") << "/api/v1/stock/issues"
            << QJsonObject { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                   { "quantity", "12.5" }, { "note", "Şantiye" } }
            << QString() << QStringList { movements, cable };
        QTest::newRow("sale") << QByteArray("POST") << "/api/v1/sales"
                              << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                                     { "customer_id", "cus-anadolu" },
                                     { "warehouse_id", "wh-merkez" },
                                     { "lines", lineOf("prd-nym-3x25", "40") } }
                              << QString() << QStringList { "/api/v1/sales", movements, cable };
        QTest::newRow("document form")
            << QByteArray("POST") << "/api/v1/documents/forms"
            << QJsonObject { { "kind", "SALES_ORDER" }, { "customer_id", "cus-ege-cam" },
                   { "lines", lineOf("prd-cat6", "2") } }
            << QString() << QStringList { "/api/v1/documents" };
        QTest::newRow("purchase receipt")
            << QByteArray("POST") << "/api/v1/purchase-receipts"
            << QJsonObject { { "supplier_id", "sup-anadolu-elektrik" },
                   { "warehouse_id", "wh-merkez" },
                   { "lines", lineOf("prd-nym-3x25", "500", "18.4") } }
            << QString() << QStringList { "/api/v1/purchase-receipts", movements, cable };
        QTest::newRow("quote") << QByteArray("POST") << "/api/v1/quotes"
                               << QJsonObject { { "customer_id", "cus-karadeniz" },
                                      { "title", "Aydınlatma" },
                                      { "lines", lineOf("prd-priz-ak", "12") } }
                               << QString()
                               << QStringList { "/api/v1/quotes?search=&page=1&is_archived=false" };
        QTest::newRow("quote delivery")
            << QByteArray("POST") << "/api/v1/quotes/tkl-0041/delivery"
            << QJsonObject { { "allow_negative_stock", true }, { "warehouse_id", "wh-merkez" },
                   { "expected_revision", 2 }, { "payment_terms", QJsonObject() },
                   { "reference_number", QJsonValue() }, { "note", QJsonValue() } }
            << QString() << QStringList { "/api/v1/quotes/tkl-0041", movements };
        QTest::newRow("quote archived")
            << QByteArray("PATCH") << "/api/v1/quotes/tkl-0037/visibility"
            << QJsonObject { { "is_archived", true }, { "expected_revision", 1 },
                   { "expected_visibility_revision", 1 } }
            << QString()
            << QStringList { "/api/v1/quotes?search=&page=1&is_archived=false",
                   "/api/v1/quotes?search=&page=1&is_archived=true" };
        QTest::newRow("stock count") << QByteArray("POST") << "/api/v1/stock-counts"
                                     << QJsonObject { { "title", "Raf sayımı" },
                                            { "warehouse_id", "wh-sube" }, { "scope", "EMPTY" } }
                                     << QString() << QStringList { "/api/v1/stock-counts" };
        QTest::newRow("finance payment")
            << QByteArray("POST") << "/api/v1/finance/operations"
            << QJsonObject { { "kind", "PAYMENT" }, { "amount", "150" },
                   { "entry_date", "2026-03-02" }, { "direction", "IN" }, { "method", "CASH" },
                   { "description", "Tahsilat" }, { "account_id", "fa-0006" } }
            << "/api/v1/finance/preview"
            << QStringList { "/api/v1/finance/accounts", "/api/v1/treasury/accounts",
                   "/api/v1/finance/accounts/fa-0006/entries?page=1" };
        QTest::newRow("treasury income")
            << QByteArray("POST") << "/api/v1/treasury/operations"
            << QJsonObject { { "kind", "INCOME" }, { "amount", "12.5" },
                   { "entry_date", "2026-03-02" }, { "description", "Faiz geliri" },
                   { "reference", "" }, { "account_id", "ta-0002" } }
            << "/api/v1/treasury/preview"
            << QStringList { "/api/v1/treasury/accounts",
                   "/api/v1/treasury/accounts/ta-0002/entries?page=1" };
        QTest::newRow("count entry")
            << QByteArray("POST") << "/api/v1/stock-counts/cnt-0008/entries"
            << QJsonObject { { "product_id", "prd-nym-3x25" }, { "mode", "SET" },
                   { "quantity", "12.5" }, { "expected_revision", 1 } }
            << QString() << QStringList { "/api/v1/stock-counts/cnt-0008" };
        QTest::newRow("HR payment")
            << QByteArray("POST") << "/api/v1/hr/payments"
            << QJsonObject { { "employee_id", "emp-0001" }, { "job_id", QJsonValue() },
                   { "entry_date", "2026-03-02" }, { "kind", "PAYMENT" }, { "amount", "1000" } }
            << "/api/v1/hr/payments/preview"
            << QStringList { "/api/v1/hr/employees",
                   "/api/v1/hr/employees/emp-0001/statement?page=1" };
        QTest::newRow("field entry")
            << QByteArray("POST")
            << "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501/entries"
            << QJsonObject { { "expected_revision", 7 }, { "action", "USE" }, { "reason", "Pano" },
                   { "quantity", "5" }, { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                   { "product_id", "prd-nym-3x25" }, { "expected_unit_id", "unit-mt" },
                   { "discount_rate", "0" }, { "tax_rate_id", "tax-20" }, { "billable", true } }
            << "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501/entries/preview"
            << QStringList {
                   "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501/entries",
                   "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501/allocations"
               };
        QTest::newRow("catalog code link")
            << QByteArray("PUT") << "/api/v1/catalogs/entries/ent-noas-0102/product"
            << QJsonObject { { "product_id", "prd-katalog-led" }, { "unit_id", "unit-adet" },
                   { "expected_revision", 1 }, { "acknowledged_warnings", QJsonArray() } }
            << QString() << QStringList { "/api/v1/catalogs/cat-noas-2026/entries?page=1" };
        QTest::newRow("currency basis")
            << QByteArray("PUT") << "/api/v1/fx/products/prd-ttr-2x1/basis"
            << QJsonObject { { "sale_currency", "USD" }, { "sale_price", "52.5" },
                   { "expected_revision", 0 } }
            << QString() << QStringList { "/api/v1/fx/products/prd-ttr-2x1/basis" };
        QTest::newRow("definition")
            << QByteArray("POST") << "/api/v1/reference-data/units"
            << QJsonObject { { "code", "M2" }, { "name", "Metrekare" }, { "decimal_places", 2 } }
            << QString() << QStringList { "/api/v1/reference-data/units" };
    }

    void repeatedKeyChangesNothingAgain()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, preview);
        QFETCH(QStringList, reads);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        body.insert(QStringLiteral("idempotency_key"), newKey());
        if (!preview.isEmpty()) {
            const DevServerCalls::Answer previewed = calls.send("POST", preview, body);
            QCOMPARE(previewed.status, 200);
            body.insert(QStringLiteral("expected_hash"), previewed.object.value("expected_hash"));
        }
        const QList<QByteArray> before = readAll(calls, reads);
        const DevServerCalls::Answer first = calls.send(method, path, body);
        QVERIFY2(first.status >= 200 && first.status < 300, first.body.constData());
        const QList<QByteArray> after = readAll(calls, reads);
        QVERIFY2(after != before, "the first write changed nothing that is read");

        const DevServerCalls::Answer again = calls.send(method, path, body);
        QCOMPARE(again.status, first.status);
        QCOMPARE(again.body, first.body);
        QCOMPARE(readAll(calls, reads), after);

        QJsonObject other = body;
        other.insert(QStringLiteral("note"), QStringLiteral("başka bir istek"));
        const DevServerCalls::Answer conflict = calls.send(method, path, other);
        QCOMPARE(conflict.status, 409);
        QVERIFY(!conflict.object.value("error").toObject().value("message").toString().isEmpty());
        QCOMPARE(readAll(calls, reads), after);
        QCOMPARE(run->server.missing(), QStringList());
    }

    // Quantities and prices over the client's whole range are computed
    // exactly: the largest quantity times the largest price, and values that
    // a 64-bit sum of ten-thousandths would wrap or a twelve-digit reader
    // would read as zero. One past the range, or one decimal too many, is
    // refused with 422 naming the field as the client's reply handling reads
    // it; so is a document whose total the server cannot keep.
    void decimalsAreExactOrRefused_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>(
            "answered"); // "quantity unit_price_net line_subtotal grand_total"
        QTest::addColumn<QString>("field");
        QTest::newRow("largest quantity and price")
            << "999999999999999.999"
            << "99999999999999.9999" << 200
            << "999999999999999.999 99999999999999.9999 99999999999999999800000000000.00 "
               "119999999999999999760000000000.00"
            << QString();
        QTest::newRow("a trillion")
            << "1000000000000"
            << "1" << 200 << "1000000000000.000 1.0000 1000000000000.00 1200000000000.00"
            << QString();
        QTest::newRow("thirteen-digit price")
            << "1"
            << "1234567890123.5" << 200
            << "1.000 1234567890123.5000 1234567890123.50 1481481468148.20" << QString();
        QTest::newRow("product beyond 64 bits")
            << "100000"
            << "100000000" << 200 << "100000.000 100000000.0000 10000000000000.00 12000000000000.00"
            << QString();
        QTest::newRow("smallest") << "0.001"
                                  << "0.0001" << 200 << "0.001 0.0001 0.00 0.00" << QString();
        QTest::newRow("quantity one past") << "1000000000000000"
                                           << "1" << 422 << QString() << "lines.0.quantity";
        QTest::newRow("quantity with four decimals")
            << "1.0001"
            << "1" << 422 << QString() << "lines.0.quantity";
        QTest::newRow("price one past")
            << "1"
            << "100000000000000" << 422 << QString() << "lines.0.unit_price_net";
        QTest::newRow("price with five decimals")
            << "1"
            << "1.00001" << 422 << QString() << "lines.0.unit_price_net";
        QTest::newRow("quantity that is no number")
            << "12a"
            << "1" << 422 << QString() << "lines.0.quantity";
    }

    void decimalsAreExactOrRefused()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(int, status);
        QFETCH(QString, answered);
        QFETCH(QString, field);
        const auto run = start();
        QVERIFY(run);
        const QJsonObject body { { "customer_id", "cus-anadolu" },
            { "lines",
                QJsonArray { QJsonObject { { "line_type", "LABOR" }, { "description", "İşçilik" },
                    { "quantity", quantity }, { "unit_price_net", price }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } } } } };
        const DevServerCalls::Answer answer
            = run->calls->send("POST", QStringLiteral("/api/v1/quotes/calculate"), body);
        QCOMPARE(answer.status, status);
        if (status == 422) {
            const QJsonObject error = answer.object.value("error").toObject();
            QVERIFY(!error.value("message").toString().isEmpty());
            QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
            return;
        }
        const QJsonObject line = answer.object.value("lines").toArray().first().toObject();
        const QStringList figures { line.value("quantity").toString(),
            line.value("unit_price_net").toString(), line.value("line_subtotal").toString(),
            answer.object.value("grand_total").toString() };
        QCOMPARE(figures.join(QLatin1Char(' ')), answered);
    }

    // The limits hold for every write: a stock receipt, a sale and a count
    // at the largest quantity are booked exactly, one past is refused, and a
    // quote of lines whose total the server cannot keep is refused naming the
    // lines.
    void decimalLimitsHoldForEveryWrite()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString largest = QStringLiteral("999999999999999.999");
        DevServerCalls::Answer answer = calls.send("POST", QStringLiteral("/api/v1/stock/receipts"),
            { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-sube" },
                { "quantity", largest }, { "note", "" }, { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.object.value("quantity_delta").toString(), largest);
        answer = calls.send("POST", QStringLiteral("/api/v1/sales"),
            { { "kind", "SALE" }, { "allow_negative_stock", true },
                { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-sube" },
                { "lines", lineOf("prd-bant-19", largest) }, { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 201);
        const QJsonObject sold = answer.object.value("snapshot")
                                     .toObject()
                                     .value("lines")
                                     .toArray()
                                     .first()
                                     .toObject();
        QCOMPARE(sold.value("quantity").toString(), largest);
        QCOMPARE(sold.value("balance_after").toString(), QStringLiteral("0.000"));
        answer = calls.send("POST", QStringLiteral("/api/v1/stock/issues"),
            { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-sube" },
                { "quantity", "1000000000000000" }, { "note", "" },
                { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "quantity" });

        QJsonArray lines;
        for (int i = 0; i < 9; ++i)
            lines.append(
                lineOf("prd-priz-ak", largest, QStringLiteral("99999999999999.9999")).first());
        answer = calls.send("POST", QStringLiteral("/api/v1/quotes"),
            { { "customer_id", "cus-anadolu" }, { "lines", lines },
                { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "lines" });
        lines.removeLast();
        QCOMPARE(calls
                     .send("POST", QStringLiteral("/api/v1/quotes/calculate"),
                         { { "customer_id", "cus-anadolu" }, { "lines", lines } })
                     .status,
            200);
    }

    // Every preview and write answer follows what was sent: the account,
    // customer, amounts, dates and times, counts, rates, markups and
    // discounts. (Each row was answered by a fixed file before, whatever
    // was sent.)
    void answersFollowWhatWasSent_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("checks");
        QTest::newRow("collection of a current account")
            << QByteArray("POST") << "/api/v1/finance/preview"
            << QJsonObject { { "kind", "PAYMENT" }, { "amount", "150" },
                   { "entry_date", "2026-03-02" }, { "direction", "IN" }, { "method", "CASH" },
                   { "description", "" }, { "account_id", "fa-0006" } }
            << QStringList { "effects.0.name=Karadeniz Elektrik Taahhüt", "effects.0.before=0.0000",
                   "effects.0.after=-150.0000", "treasury_effects.0.name=Merkez kasa",
                   "treasury_effects.0.before=18420.5000", "treasury_effects.0.after=18570.5000" };
        QTest::newRow("treasury income")
            << QByteArray("POST") << "/api/v1/treasury/preview"
            << QJsonObject { { "kind", "INCOME" }, { "amount", "12.5" },
                   { "entry_date", "2026-03-02" }, { "description", "Faiz" }, { "reference", "" },
                   { "account_id", "ta-0002" } }
            << QStringList { "effects.0.before=182340.7500", "effects.0.after=182353.2500" };
        QTest::newRow("visit of a free team")
            << QByteArray("POST") << "/api/v1/field/dispatches/preview"
            << QJsonObject { { "work_date", "2025-03-14" }, { "start_time", "08:00" },
                   { "end_time", "12:00" }, { "note", "" },
                   { "work_order_id", "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503" },
                   { "team_id", "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02" },
                   { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e02" } }
            << QStringList { "period=14.03.2025 08:00 – 12:00", "team_name=Servis Ekibi · Kadıköy",
                   "plate=34DFR482", "customer_name=Karadeniz Elektrik Taahhüt", "can_save=true" };
        QTest::newRow("visit that clashes")
            << QByteArray("POST") << "/api/v1/field/dispatches/preview"
            << QJsonObject { { "work_date", "2025-03-14" }, { "start_time", "11:00" },
                   { "end_time", "13:30" }, { "team_id", "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" },
                   { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" } }
            << QStringList { "period=14.03.2025 11:00 – 13:30", "can_save=false",
                   "conflicts.0.dispatch_no=SG-2025-0131" };
        QTest::newRow("cash billing")
            << QByteArray("POST")
            << "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505/billing/preview"
            << QJsonObject { { "expected_revision", 6 }, { "kind", "INVOICE" },
                   { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } }
            << QStringList { "snapshot.payment_terms.mode=CASH", "snapshot.subtotal=10650.00",
                   "snapshot.grand_total=12780.00", "snapshot.lines.1.line_total=3800.00" };
        QTest::newRow("two labels")
            << QByteArray("POST") << "/api/v1/product-labels/preview"
            << QJsonObject { { "code_type", "QR" }, { "paper", "A4" }, { "include_price", true },
                   { "width_mm", "70" }, { "height_mm", "40" }, { "margin_mm", "5" },
                   { "gap_mm", "2" },
                   { "items",
                       QJsonArray {
                           QJsonObject { { "product_id", "prd-nym-3x25" }, { "copies", 2 } } } } }
            << QStringList { "label_count=2", "page_count=1", "columns=2", "rows=6" };
        QTest::newRow("shelf count")
            << QByteArray("POST") << "/api/v1/catalogs/stock/preview"
            << QJsonObject { { "catalog_id", QJsonValue() },
                   { "supplier_id", "sup-anadolu-elektrik" }, { "warehouse_id", "wh-merkez" },
                   { "rows",
                       QJsonArray { QJsonObject { { "product_id", "prd-nym-3x25" },
                                        { "unit_id", "unit-mt" }, { "counted_quantity", "12.5" } },
                           QJsonObject { { "product_id", "prd-cat6" }, { "unit_id", "unit-rulo" },
                               { "counted_quantity", "10" } } } } }
            << QStringList { "kind=QUICK_STOCK", "items.0.counted_quantity=12.5",
                   "items.0.unit_code=MT", "items.1.counted_quantity=10", "items.1.unit_code=RULO",
                   "can_apply=true" };
        QTest::newRow("supplier discount")
            << QByteArray("POST") << "/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount"
            << QJsonObject { { "discount_rate", "40.5" }, { "expected_revision", 3 } }
            << QStringList { "discount_rate=40.5000", "revision=4" };
        QTest::newRow("rule markup")
            << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas"
            << QJsonObject { { "markup_rate", "45" }, { "discount_rate", "35" },
                   { "expected_revision", 3 } }
            << QStringList { "rule.markup_rate=45", "rule.revision=4" };
        QTest::newRow("payroll") << QByteArray("POST") << "/api/v1/hr/payroll/preview"
                                 << QJsonObject { { "period", "2026-02-01" },
                                        { "net_salary", "40000" }, { "employee_id", "emp-0001" },
                                        { "job_id", QJsonValue() } }
                                 << QStringList { "amount_net=40000.00", "balance_before=12450.00",
                                        "balance_after=52450.00" };
        QTest::newRow("price example")
            << QByteArray("POST") << "/api/v1/catalogs/prices/example"
            << QJsonObject { { "catalog_price", "100" }, { "discount_rate", "10" },
                   { "markup_rate", "50" }, { "profit_basis", "NET" },
                   { "cash_discount_rate", "0" }, { "purchase_tax", "20" }, { "sale_tax", "20" },
                   { "fx", QJsonValue() } }
            << QStringList { "purchase_price_net=90.0000", "card_price_net=135.0000",
                   "card_price_gross=162.0000" };
    }

    void answersFollowWhatWasSent()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, checks);
        const auto run = start();
        QVERIFY(run);
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const DevServerCalls::Answer answer = run->calls->send(method, path, body);
        QVERIFY2(answer.status >= 200 && answer.status < 300, answer.body.constData());
        const QStringList failures = mismatches(answer.object, checks);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QCOMPARE(run->server.missing(), QStringList());
    }

    // What a write changed shows in what is read afterwards: the catalog
    // code link, a discount and a markup in the worksheet, a packaging, a
    // visit started, a stock entry in the history, a shelf count in the
    // stock, a sale below zero with its warning.
    void writesShowInWhatIsReadAfterwards_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("checks");
        QTest::newRow("catalog code link")
            << QByteArray("PUT") << "/api/v1/catalogs/entries/ent-noas-0102/product"
            << QJsonObject { { "product_id", "prd-katalog-led" }, { "unit_id", "unit-adet" },
                   { "expected_revision", 1 }, { "acknowledged_warnings", QJsonArray() } }
            << "/api/v1/catalogs/cat-noas-2026/entries?page=1"
            << QStringList { "items.1.product_id=prd-katalog-led",
                   "items.1.product_sku=AKS-LED-10W", "items.1.link_revision=2" };
        QTest::newRow("supplier discount in the worksheet")
            << QByteArray("POST") << "/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount"
            << QJsonObject { { "discount_rate", "40.5" }, { "expected_revision", 3 } }
            << "/api/v1/catalogs/cat-noas-2026/worksheet?supplier_id=sup-anadolu-elektrik&page=1"
            << QStringList { "supplier_discount_rate=40.5000", "supplier_discount_revision=4",
                   "items.0.discount_rate=40.5000" };
        QTest::newRow("product markup in the worksheet")
            << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas"
            << QJsonObject { { "product_id", "prd-katalog-led" }, { "markup_rate", "45" } }
            << "/api/v1/catalogs/cat-noas-2026/worksheet?supplier_id=sup-anadolu-elektrik&page=1"
            << QStringList { "items.0.markup_rate=45.0000", "items.0.product_rule_revision=2" };
        QTest::newRow("rule read back")
            << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas"
            << QJsonObject { { "markup_rate", "45" }, { "expected_revision", 3 } }
            << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas?"
            << QStringList { "markup_rate=45", "revision=4" };
        QTest::newRow("packaging change")
            << QByteArray("PATCH") << "/api/v1/products/prd-nym-3x25/packagings/pkg-nym325-top50"
            << QJsonObject { { "is_active", true }, { "base_quantity", "55" } }
            << "/api/v1/products/prd-nym-3x25/packagings"
            << QStringList { "2.is_active=true", "2.base_quantity=55.000", "2.base_unit_code=MT" };
        QTest::newRow("new packaging")
            << QByteArray("POST") << "/api/v1/products/prd-nym-3x15/packagings"
            << QJsonObject { { "code", "TOP-250" }, { "unit_id", "unit-rulo" },
                   { "base_quantity", "250" } }
            << "/api/v1/products/prd-nym-3x15/packagings"
            << QStringList { "1.code=TOP-250", "1.unit_code=RULO", "1.base_quantity=250.000" };
        QTest::newRow("visit started")
            << QByteArray("POST")
            << "/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01/status"
            << QJsonObject { { "expected_revision", 1 }, { "status", "IN_PROGRESS" },
                   { "reason", "Ekip yolda" } }
            << "/api/v1/field/dispatches?page=1" << QStringList { "items.0.status=IN_PROGRESS" };
        QTest::newRow("stock entry in the history")
            << QByteArray("POST") << "/api/v1/stock/receipts"
            << QJsonObject { { "product_id", "prd-priz-ak" }, { "warehouse_id", "wh-merkez" },
                   { "quantity", "24" }, { "note", "Sayım fazlası" } }
            << "/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1"
            << QStringList { "items.0.product_sku=AKS-PRZ-01", "items.0.quantity_delta=24.000",
                   "items.0.note=Sayım fazlası" };
        QTest::newRow("sale below zero")
            << QByteArray("POST") << "/api/v1/sales"
            << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                   { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
                   { "lines", lineOf("prd-bd060", "5") } }
            << "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-bd060"
            << QStringList { "items.0.reference_type=SALE", "items.0.quantity_delta=-5.000",
                   "items.0.balance_after=-5.000" };
    }

    void writesShowInWhatIsReadAfterwards()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, read);
        QFETCH(QStringList, checks);
        const auto run = start();
        QVERIFY(run);
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const DevServerCalls::Answer written = run->calls->send(method, path, body);
        QVERIFY2(written.status >= 200 && written.status < 300, written.body.constData());
        const DevServerCalls::Answer answer = run->calls->get(read);
        QCOMPARE(answer.status, 200);
        const QJsonDocument document = QJsonDocument::fromJson(answer.body);
        const QStringList failures = document.isArray()
            ? mismatches(QJsonObject { { "list", document.array() } },
                [&checks] {
                    QStringList prefixed;
                    for (const QString &check : checks)
                        prefixed << QStringLiteral("list.") + check;
                    return prefixed;
                }())
            : mismatches(answer.object, checks);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QCOMPARE(run->server.missing(), QStringList());
    }

    // A sale that takes a product below zero names it with its balance, as
    // the sales page warns; without leave to go below zero it is refused.
    void saleBelowZeroCarriesTheWarning()
    {
        const auto run = start();
        QVERIFY(run);
        // BD-060 has none in the main warehouse.
        QJsonObject sale { { "kind", "SALE" }, { "allow_negative_stock", false },
            { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
            { "lines", lineOf("prd-bd060", "5") }, { "idempotency_key", newKey() } };
        DevServerCalls::Answer answer
            = run->calls->send("POST", QStringLiteral("/api/v1/sales"), sale);
        QCOMPARE(answer.status, 409);
        QVERIFY(
            answer.object.value("error").toObject().value("message").toString().contains("BD-060"));
        sale.insert(QStringLiteral("allow_negative_stock"), true);
        sale.insert(QStringLiteral("idempotency_key"), newKey());
        answer = run->calls->send("POST", QStringLiteral("/api/v1/sales"), sale);
        QCOMPARE(answer.status, 201);
        const QStringList failures = mismatches(answer.object,
            { "snapshot.negative_stock.0.sku=BD-060", "snapshot.negative_stock.0.balance=-5.000",
                "snapshot.lines.0.balance_before=0.000", "snapshot.lines.0.balance_after=-5.000" });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // Every write resource the pages send, with the records of the demo, is
    // answered: no request of a page ends in "Kaynak bulunamadı." because
    // the server has no resource for it (the answer may still refuse what
    // was sent).
    void everyWriteOfThePagesIsAnswered_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        const QString team = QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f03");
        const QString vehicle = QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e03");
        const QString work = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a504");
        const QList<std::tuple<const char *, QByteArray, QString, QJsonObject>> rows {
            { "own password", "POST", "/api/v1/auth/change-password",
                { { "current_password", "yanlış" }, { "new_password", "Yeni-parola-1" } } },
            { "user", "POST", "/api/v1/users",
                { { "username", "kasa" }, { "password", "Kasa-2026!" }, { "role", "USER" } } },
            { "user rights", "PATCH", "/api/v1/users/usr-0003",
                { { "role", "ADMIN" }, { "is_active", true } } },
            { "user password", "POST", "/api/v1/users/usr-0003/password",
                { { "password", "Depo-2026!" } } },
            { "customer", "PATCH", "/api/v1/customers/cus-ege-cam",
                { { "phone", "0232 444 00 00" } } },
            { "supplier", "POST", "/api/v1/suppliers",
                { { "name", "Trakya Kablo" }, { "type", "COMPANY" } } },
            { "product", "POST", "/api/v1/products",
                { { "sku", "KBL-NYM-34" }, { "name", "NYM 3x4" }, { "unit_id", "unit-mt" } } },
            { "product change", "PATCH", "/api/v1/products/prd-cat6",
                { { "name", "Cat6 kablo" } } },
            { "definition", "PATCH", "/api/v1/reference-data/units/unit-kutu",
                { { "name", "Kutu (karton)" } } },
            { "packaging", "POST", "/api/v1/products/prd-priz-ak/packagings",
                { { "code", "KOLI-10" }, { "unit_id", "unit-kutu" }, { "base_quantity", "10" } } },
            { "conversion", "POST", "/api/v1/stock/conversion",
                { { "product_id", "prd-nym-3x25" }, { "quantity", "2" } } },
            { "photo cover", "POST", "/api/v1/products/prd-cat6/photos/ph-cat6-kapak/action",
                { { "expected_version", 1 }, { "action", "ARCHIVE" } } },
            { "photo search", "POST", "/api/v1/products/prd-priz-ak/photo-search",
                { { "provider", "COMMONS" }, { "query", "priz" } } },
            { "photo search settings", "PUT", "/api/v1/photo-search/settings",
                { { "expected_revision", 1 }, { "enabled", true }, { "folder_id", "b1g" },
                    { "clear_key", false }, { "api_key", "gizli" } } },
            { "pos settings", "PUT", "/api/v1/pos/settings",
                { { "expected_revision", 3 }, { "enabled", false } } },
            { "company settings", "PUT", "/api/v1/company/settings",
                { { "expected_revision", 5 } } },
            { "fiscal receipt", "POST", "/api/v1/sales/sat-0043/pos-receipt",
                { { "payment", "CASH" },
                    { "device", QJsonObject { { "terminal_id", "AV00012345" } } } } },
            { "fiscal receipt cancelled", "POST", "/api/v1/pos/receipts/pos-0041/cancel",
                QJsonObject() },
            { "fiscal receipt unknown", "POST", "/api/v1/pos/receipts/pos-0041/unknown",
                { { "attempt_id", "a" } } },
            { "e-document", "POST", "/api/v1/sales/fat-0007/e-document", { { "kind", "EARSIV" } } },
            { "sale invoice", "POST", "/api/v1/sales/sat-0041/invoice", QJsonObject() },
            { "receipt reversal", "POST", "/api/v1/documents/forms/mkb-0007/reverse",
                { { "reason", "Yanlış tutar" } } },
            { "quote status", "PATCH", "/api/v1/quotes/tkl-0039/status",
                { { "status", "SENT" }, { "expected_revision", 1 } } },
            { "count entry", "POST", "/api/v1/stock-counts/cnt-0008/entries",
                { { "product_id", "prd-nym-3x25" }, { "mode", "SET" }, { "quantity", "10" },
                    { "expected_revision", 1 } } },
            { "count cancel", "POST", "/api/v1/stock-counts/cnt-0008/cancel",
                { { "expected_revision", 1 } } },
            { "field team", "POST", "/api/v1/field/teams",
                { { "code", "EK-04" }, { "name", "Gece ekibi" } } },
            { "field team change", "PUT", "/api/v1/field/teams/" + team,
                { { "name", "Yapı Ekibi" } } },
            { "membership", "POST", "/api/v1/field/teams/" + team + "/memberships",
                { { "employee_id", "5c7e9a1b-3d5f-4a6c-8e0a-2b4d6f8a0c05" },
                    { "duty", "MEMBER" } } },
            { "field vehicle", "PUT", "/api/v1/field/vehicles/" + vehicle,
                { { "name", "Isuzu D-Max" } } },
            { "vehicle warehouse", "POST", "/api/v1/field/vehicles/" + vehicle + "/warehouse",
                { { "expected_revision", 5 } } },
            { "work order", "POST", "/api/v1/field/work-orders",
                { { "title", "Pano bakımı" }, { "kind", "MAINTENANCE" } } },
            { "work status", "POST", "/api/v1/field/work-orders/" + work + "/status",
                { { "status", "IN_PROGRESS" }, { "reason", "Başlandı" },
                    { "expected_revision", 1 } } },
            { "vehicle entry", "POST", "/api/v1/field/vehicle-entries/preview",
                { { "kind", "FUEL" }, { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                    { "occurred_on", "2025-03-14" }, { "amount_total", "1980" },
                    { "liters", "41.25" } } },
            { "employee", "PUT", "/api/v1/hr/employees/emp-0002",
                { { "phone", "0541 000 00 00" }, { "expected_revision", 0 } } },
            { "job", "POST", "/api/v1/hr/jobs",
                { { "code", "IS-2026-001" }, { "name", "Depo aydınlatması" } } },
            { "wage rate", "POST", "/api/v1/hr/employees/emp-0002/rates",
                { { "effective_from", "2026-03-01" }, { "basis", "DAILY" },
                    { "net_rate", "2000" } } },
            { "assignment", "POST", "/api/v1/hr/jobs/job-0002/assignments",
                { { "employee_id", "emp-0003" }, { "duty", "Usta" }, { "start_date", "2026-03-02" },
                    { "expected_revision", 0 } } },
            { "attendance", "POST", "/api/v1/hr/attendance/preview",
                { { "employee_id", "emp-0002" }, { "job_id", "job-0001" },
                    { "work_date", "2025-03-14" }, { "status", "WORKED" }, { "days", "1" },
                    { "hours", "8" } } },
            { "attendance void", "POST", "/api/v1/hr/attendance/att-0318/void",
                { { "reason", "Yanlış gün" } } },
            { "entry reversal", "POST", "/api/v1/hr/entries/ent-0112/reverse",
                { { "reason", "Mükerrer" } } },
            { "payment", "POST", "/api/v1/hr/payments/preview",
                { { "employee_id", "emp-0001" }, { "entry_date", "2026-03-02" },
                    { "kind", "ADVANCE" }, { "amount", "500" } } },
            { "currency repricing", "POST", "/api/v1/fx/prices/preview",
                { { "fx", QJsonObject { { "currency", "USD" }, { "rate", "36.5" } } },
                    { "field", "SALE" }, { "mode", "SAVED" }, { "search", "" },
                    { "product_ids", QJsonArray() } } },
            { "treasury account", "POST", "/api/v1/treasury/preview",
                { { "kind", "ACCOUNT" }, { "code", "KASA-02" }, { "name", "Şube kasası" },
                    { "account_kind", "CASH" } } },
            { "cheque", "POST", "/api/v1/finance/preview",
                { { "kind", "INSTRUMENT" }, { "instrument_kind", "CHECK" }, { "direction", "IN" },
                    { "amount", "1000" }, { "number", "ÇEK 1" }, { "account_id", "fa-0001" } } },
            { "manual price", "POST", "/api/v1/catalogs/manual-prices/preview",
                { { "product_id", "prd-priz-ak" }, { "expected_price_version", 1 },
                    { "card_price_net", "90" }, { "cash_price_net", QJsonValue() },
                    { "sale_tax_rate_id", "tax-20" } } },
        };
        for (const auto &[name, method, path, body] : rows)
            QTest::newRow(name) << method << path << body;
    }

    void everyWriteOfThePagesIsAnswered()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        const auto run = start();
        QVERIFY(run);
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const DevServerCalls::Answer answer = run->calls->send(method, path, body);
        QCOMPARE(run->server.missing(), QStringList());
        QVERIFY2(answer.status != 0 && answer.status != 500, answer.body.constData());
    }

    // A keyed write to a path that no resource answers is missing every
    // time it is sent: the retry with the same key and body is not answered
    // as a success, and the walk that sent it hears of it again.
    void keyedWriteWithoutResourceIsMissingEachTime()
    {
        const auto run = start();
        QVERIFY(run);
        const QJsonObject body { { "name", "Deneme" }, { "idempotency_key", newKey() } };
        const QString path = QStringLiteral("/api/v1/nothing-here");
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DevServerCalls::Answer answer = run->calls->send("POST", path, body);
            QCOMPARE(answer.status, 404);
            QCOMPARE(answer.object.value("error").toObject().value("message").toString(),
                QStringLiteral("Kaynak bulunamadı."));
        }
        QCOMPARE(run->server.missing(),
            QStringList({ "POST /api/v1/nothing-here", "POST /api/v1/nothing-here" }));
    }

    // A current-account entry or a treasury operation is reversed once: the
    // reversal moves the balance and marks the original, and a second
    // reversal of it is refused with 409, in its preview and in its save,
    // and moves nothing.
    void reversalIsBookedOnce_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("ledger");
        QTest::addColumn<QString>("reversed");
        QTest::newRow("current account entry")
            << "/api/v1/finance/"
            << QJsonObject { { "kind", "REVERSE" }, { "entry_date", "2026-03-02" },
                   { "description", "Mükerrer kayıt" }, { "target_id", "op-0417" },
                   { "entry_id", "fe-1002" } }
            << "/api/v1/finance/accounts/fa-0001"
            << "59750.0000"
            << "/api/v1/finance/accounts/fa-0001/entries?page=1"
            << "fe-1002";
        QTest::newRow("treasury operation")
            << "/api/v1/treasury/"
            << QJsonObject { { "kind", "REVERSE" }, { "entry_date", "2026-03-02" },
                   { "description", "Yanlış fiş" }, { "reference", "" },
                   { "target_id", "top-0107" } }
            << "/api/v1/treasury/accounts/ta-0001"
            << "19000.0000"
            << "/api/v1/treasury/accounts/ta-0001/entries?page=1"
            << "top-0107";
    }

    void reversalIsBookedOnce()
    {
        QFETCH(QString, area);
        QFETCH(QJsonObject, body);
        QFETCH(QString, account);
        QFETCH(QString, balance);
        QFETCH(QString, ledger);
        QFETCH(QString, reversed);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const DevServerCalls::Answer previewed = calls.send("POST", area + "preview", body);
        QCOMPARE(previewed.status, 200);
        body.insert(QStringLiteral("expected_hash"), previewed.object.value("expected_hash"));
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const DevServerCalls::Answer first = calls.send("POST", area + "operations", body);
        QVERIFY2(first.status == 201, first.body.constData());
        QCOMPARE(calls.get(account).object.value("balance").toString(), balance);
        // The original shows as reversed.
        bool marked = false;
        for (const QJsonValue entry : calls.get(ledger).object.value("items").toArray()) {
            const QJsonObject row = entry.toObject();
            if (row.value("id").toString() == reversed
                || row.value("operation_id").toString() == reversed)
                marked = row.value("is_reversed").toBool();
        }
        QVERIFY(marked);

        const DevServerCalls::Answer again = calls.send("POST", area + "preview", body);
        QCOMPARE(again.status, 409);
        QVERIFY(!again.object.value("error").toObject().value("message").toString().isEmpty());
        body.insert(QStringLiteral("idempotency_key"), newKey());
        QCOMPARE(calls.send("POST", area + "operations", body).status, 409);
        QCOMPARE(calls.get(account).object.value("balance").toString(), balance);
    }

    // A completed work order is billed at the amounts its billing preview
    // showed: an entry whose total its quantity does not divide evenly
    // (100.00 over 3 hours) is billed at that total, and an entry keeps the
    // tax rate it was recorded with. The invoice saved has the preview's
    // totals.
    void billedInvoiceHasThePreviewsTotals()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString work
            = QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505");
        QJsonObject entry { { "expected_revision", 6 }, { "action", "LABOR" },
            { "description", "Ek işçilik" }, { "unit", "saat" }, { "quantity", "3" },
            { "unit_price_net", "33.3334" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-10" },
            { "billable", true }, { "reason", "Ek çalışma" } };
        const DevServerCalls::Answer entryPreview
            = calls.send("POST", work + "/entries/preview", entry);
        QCOMPARE(entryPreview.status, 200);
        entry.insert("expected_hash", entryPreview.object.value("expected_hash"));
        entry.insert("idempotency_key", newKey());
        const DevServerCalls::Answer posted = calls.send("POST", work + "/entries", entry);
        QVERIFY2(posted.status == 201, posted.body.constData());
        QCOMPARE(posted.object.value("entry").toObject().value("total").toString(),
            QStringLiteral("100.00"));

        QJsonObject billing { { "expected_revision", 7 }, { "kind", "INVOICE" },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } };
        const DevServerCalls::Answer preview
            = calls.send("POST", work + "/billing/preview", billing);
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonObject shown = preview.object.value("snapshot").toObject();
        // 10650.00 at 20 % and 100.00 at 10 %.
        QCOMPARE(shown.value("subtotal").toString(), QStringLiteral("10750.00"));
        QCOMPARE(shown.value("grand_total").toString(), QStringLiteral("12890.00"));
        billing.insert("expected_hash", preview.object.value("expected_hash"));
        billing.insert("idempotency_key", newKey());
        const DevServerCalls::Answer billed = calls.send("POST", work + "/billing", billing);
        QVERIFY2(billed.status == 200, billed.body.constData());
        const QString invoiceId
            = billed.object.value("billing").toObject().value("invoice_id").toString();
        QVERIFY(!invoiceId.isEmpty());
        const DevServerCalls::Answer invoice = calls.get("/api/v1/sales/" + invoiceId);
        QCOMPARE(invoice.status, 200);
        const QJsonObject saved = invoice.object.value("snapshot").toObject();
        QCOMPARE(invoice.object.value("grand_total").toString(), QStringLiteral("12890.00"));
        for (const char *key : { "subtotal", "tax_total", "grand_total" })
            QCOMPARE(saved.value(key).toString(), shown.value(key).toString());
        const QJsonArray lines = saved.value("lines").toArray();
        QCOMPARE(lines.size(), shown.value("lines").toArray().size());
        DevDecimal::Value sum = 0;
        for (const QJsonValue line : lines) {
            const QJsonObject billedLine = line.toObject();
            // Each line bills its quantity at its price, exactly.
            QCOMPARE(
                DevDecimal::format(
                    DevDecimal::multiply(DevDecimal::parse(billedLine.value("quantity").toString()),
                        DevDecimal::parse(billedLine.value("unit_price_net").toString())),
                    2),
                billedLine.value("line_subtotal").toString());
            sum += DevDecimal::parse(billedLine.value("line_subtotal").toString());
        }
        QCOMPARE(DevDecimal::format(sum, 2), QStringLiteral("10750.00"));
    }

    // Every decimal the client sends has the limit of its kind: a rate, a
    // price, a tax or a quantity one digit past it is refused with 422
    // naming the field, and so is a price example whose result the server
    // cannot keep.
    void decimalsOfEveryKindAreLimited_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        const QString tooLong = QStringLiteral("1000000000000000");
        const QString largest = QStringLiteral("99999999999999.9999");
        const QString example = QStringLiteral("/api/v1/catalogs/prices/example");
        const QJsonObject ladder { { "catalog_price", "100" }, { "discount_rate", "10" },
            { "markup_rate", "50" }, { "profit_basis", "NET" }, { "cash_discount_rate", "0" },
            { "purchase_tax", "20" }, { "sale_tax", "20" }, { "fx", QJsonValue() } };
        const auto with = [](QJsonObject body, const QString &key, const QJsonValue &value) {
            body.insert(key, value);
            return body;
        };
        const auto usd = [](const QString &rate) {
            return QJsonObject { { "currency", "USD" }, { "rate", rate },
                { "rate_date", "2026-03-02" }, { "side", "SELL" }, { "source", "MANUAL" } };
        };
        QTest::newRow("catalog price")
            << example << with(ladder, "catalog_price", tooLong) << "catalog_price";
        QTest::newRow("exchange rate") << example << with(ladder, "fx", usd(tooLong)) << "fx.rate";
        QTest::newRow("purchase tax")
            << example << with(ladder, "purchase_tax", tooLong) << "purchase_tax";
        QTest::newRow("cash discount")
            << example << with(ladder, "cash_discount_rate", tooLong) << "cash_discount_rate";
        QTest::newRow("price beyond what the server keeps")
            << example
            << with(with(with(ladder, "catalog_price", largest), "fx", usd(largest)), "markup_rate",
                   largest)
            << "catalog_price";
        QTest::newRow("old rate of a repricing")
            << "/api/v1/fx/prices/preview"
            << QJsonObject { { "fx", usd("36.5") }, { "field", "SALE" }, { "mode", "RATIO" },
                   { "reference_rate", tooLong }, { "search", "" },
                   { "product_ids", QJsonArray() } }
            << "reference_rate";
        QTest::newRow("rate of a repricing")
            << "/api/v1/fx/prices/preview"
            << QJsonObject { { "fx", usd(tooLong) }, { "field", "SALE" }, { "mode", "SAVED" },
                   { "search", "" }, { "product_ids", QJsonArray() } }
            << "fx.rate";
        QTest::newRow("manual card price")
            << "/api/v1/catalogs/manual-prices/preview"
            << QJsonObject { { "product_id", "prd-priz-ak" }, { "expected_price_version", 1 },
                   { "card_price_net", tooLong }, { "cash_price_net", QJsonValue() },
                   { "sale_tax_rate_id", "tax-20" } }
            << "card_price_net";
        const QJsonObject fuel { { "kind", "FUEL" },
            { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
            { "occurred_on", "2025-03-14" }, { "amount_total", "1980" }, { "liters", "41.25" } };
        QTest::newRow("fuel litres") << "/api/v1/field/vehicle-entries/preview"
                                     << with(fuel, "liters", tooLong + "0") << "liters";
        QTest::newRow("odometer") << "/api/v1/field/vehicle-entries/preview"
                                  << with(with(fuel, "kind", "TRIP"), "start_km", tooLong + "0")
                                  << "start_km";
        QTest::newRow("quantity seen on the sheet")
            << "/api/v1/catalogs/stock/preview"
            << QJsonObject { { "catalog_id", QJsonValue() },
                   { "supplier_id", "sup-anadolu-elektrik" }, { "warehouse_id", "wh-merkez" },
                   { "rows",
                       QJsonArray { QJsonObject { { "product_id", "prd-nym-3x25" },
                           { "unit_id", "unit-mt" }, { "observed_quantity", tooLong + "0" },
                           { "counted_quantity", "12.5" } } } } }
            << "rows.0.observed_quantity";
    }

    void decimalsOfEveryKindAreLimited()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const auto run = start();
        QVERIFY(run);
        const DevServerCalls::Answer answer = run->calls->send("POST", path, body);
        QVERIFY2(answer.status == 422, answer.body.constData());
        const QJsonObject error = answer.object.value("error").toObject();
        QVERIFY(!error.value("message").toString().isEmpty());
        QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
    }

    // An attendance posted with a note keeps it on the employee's statement.
    void attendanceKeepsItsNote()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        QJsonObject body { { "employee_id", "emp-0002" }, { "job_id", "job-0001" },
            { "work_date", "2025-03-14" }, { "status", "WORKED" }, { "days", "1" },
            { "hours", "8" }, { "note", "Gece vardiyası" } };
        const DevServerCalls::Answer previewed
            = calls.send("POST", QStringLiteral("/api/v1/hr/attendance/preview"), body);
        QCOMPARE(previewed.status, 200);
        body.insert("expected_hash", previewed.object.value("expected_hash"));
        body.insert("idempotency_key", newKey());
        const DevServerCalls::Answer posted
            = calls.send("POST", QStringLiteral("/api/v1/hr/attendance"), body);
        QVERIFY2(posted.status == 201, posted.body.constData());
        const QJsonObject entry
            = calls.get(QStringLiteral("/api/v1/hr/employees/emp-0002/statement?page=1"))
                  .object.value("items")
                  .toArray()
                  .first()
                  .toObject();
        QCOMPARE(entry.value("id").toString(), posted.object.value("entry_id").toString());
        QCOMPARE(entry.value("note").toString(), QStringLiteral("Gece vardiyası"));
    }

    // Records made in a list are numbered in turn after its largest number,
    // whichever part of the server makes them: two users, then two
    // warehouses defined and a vehicle's own warehouse, each with an id of
    // its own.
    void newRecordsAreNumberedInTurn()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        QStringList users;
        for (const char *name : { "kasa1", "kasa2" }) {
            users << calls
                         .send("POST", QStringLiteral("/api/v1/users"),
                             { { "username", name }, { "password", "Kasa-2026!" },
                                 { "role", "USER" }, { "idempotency_key", newKey() } })
                         .object.value("id")
                         .toString();
        }
        QCOMPARE(users, QStringList({ "usr-0005", "usr-0006" }));
        QStringList warehouses;
        for (const char *code : { "DEPO-6", "DEPO-7" }) {
            warehouses << calls
                              .send("POST", QStringLiteral("/api/v1/reference-data/warehouses"),
                                  { { "code", code }, { "name", code },
                                      { "idempotency_key", newKey() } })
                              .object.value("id")
                              .toString();
        }
        const DevServerCalls::Answer bound = calls.send("POST",
            QStringLiteral("/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e03/warehouse"),
            { { "expected_revision", 5 }, { "idempotency_key", newKey() } });
        QCOMPARE(bound.status, 200);
        warehouses << bound.object.value("warehouse_id").toString();
        QCOMPARE(warehouses, QStringList({ "wh-0006", "wh-0007", "wh-0008" }));
    }

    // A stock workbook applied again (its apply carries no key: the import
    // names itself) is recognised and writes nothing.
    void stockWorkbookAppliedAgainIsReplayed()
    {
        const auto run = start();
        QVERIFY(run);
        const QString apply = QStringLiteral("/api/v1/imports/imp-nym-0001/apply");
        const DevServerCalls::Answer first = run->calls->send("POST", apply);
        QCOMPARE(first.status, 200);
        QVERIFY(!first.object.value("replayed").toBool());
        QVERIFY(!first.object.value("movements").toArray().isEmpty());
        const DevServerCalls::Answer again = run->calls->send("POST", apply);
        QCOMPARE(again.status, 200);
        QVERIFY(again.object.value("replayed").toBool());
        QVERIFY(again.object.value("movements").toArray().isEmpty());
    }

    // Every id that a fixture file names (a customer, supplier, product,
    // warehouse, unit, tax rate, category, employee, team, vehicle, job,
    // catalog, manufacturer or catalog entry) is a row of its list, the
    // list of the file's own area where the area keeps one.
    void fixturesNameOnlyListedRecords()
    {
        const QString resources = DevServer::defaultFixtures() + QStringLiteral("/resources");
        DevFixtures fixtures;
        fixtures.setFolder(resources);
        struct Reference
        {
            QString key;
            QString area; // the folder under /api/v1 whose files it covers; empty: all
            QStringList lists;
        };
        const QString api = QStringLiteral("/api/v1/");
        const QList<Reference> references {
            { "customer_id", "hr/", { "hr/customers" } },
            { "customer_id", QString(), { "customers" } },
            { "supplier_id", QString(), { "suppliers" } },
            { "product_id", QString(), { "products" } },
            { "warehouse_id", QString(), { "lookups/warehouses" } },
            { "unit_id", QString(), { "lookups/units" } },
            { "product_unit_id", QString(), { "lookups/units" } },
            { "tax_rate_id", QString(), { "tax-rates" } },
            { "sale_tax_rate_id", QString(), { "tax-rates" } },
            { "purchase_tax_rate_id", QString(), { "tax-rates" } },
            { "category_id", QString(), { "lookups/categories" } },
            { "employee_id", "field/", { "field/employees" } },
            { "employee_id", QString(), { "hr/employees" } },
            { "team_id", QString(), { "field/teams" } },
            { "vehicle_id", QString(), { "field/vehicles" } },
            { "job_id", "field/", { "field/jobs" } },
            { "job_id", QString(), { "hr/jobs" } },
            { "catalog_id", QString(), { "catalogs" } },
            { "manufacturer_id", QString(), { "catalogs/manufacturers" } },
            { "entry_id", "catalogs/", {} },
        };
        QSet<QString> keys;
        for (const Reference &reference : references)
            keys.insert(reference.key);
        // The entries of every listed catalog.
        QSet<QString> catalogEntries;
        for (const QJsonValue catalog : fixtures.rows(api + QStringLiteral("catalogs"))) {
            for (const QJsonValue entry : fixtures.rows(api + QStringLiteral("catalogs/")
                     + catalog.toObject().value(QStringLiteral("id")).toString()
                     + QStringLiteral("/entries")))
                catalogEntries.insert(entry.toObject().value(QStringLiteral("id")).toString());
        }

        QStringList dangling;
        int named = 0;
        QDirIterator files(
            resources, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString relative = file.mid(resources.size() + 1);
            const QString area = relative.mid(relative.indexOf(api) + api.size());
            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
            QList<QPair<QString, QString>> found;
            collect(
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
                keys, &found);
            for (const auto &[key, id] : found) {
                const Reference *reference = nullptr;
                for (const Reference &candidate : references) {
                    if (!reference && candidate.key == key && area.startsWith(candidate.area))
                        reference = &candidate;
                }
                bool listed = false;
                if (key == QLatin1String("entry_id")) {
                    listed = !area.startsWith(QLatin1String("catalogs/"))
                        || catalogEntries.contains(id);
                } else if (reference->lists.isEmpty()) {
                    listed = true;
                } else {
                    for (const QString &list : reference->lists)
                        listed = listed || !fixtures.row(api + list, id).isEmpty();
                }
                ++named;
                if (!listed)
                    dangling.append(QStringLiteral("%1: %2 %3").arg(relative, key, id));
            }
        }
        QVERIFY(named > 100);
        for (const QString &line : dangling)
            qWarning("dangling id in %s", qPrintable(line));
        QVERIFY2(dangling.isEmpty(), "fixtures name records that their lists lack");
    }
};

QTEST_GUILESS_MAIN(TestDevServerPromises)

#include "tst_devserverpromises.moc"
