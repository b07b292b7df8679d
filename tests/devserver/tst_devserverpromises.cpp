/*
 * Runs the development server on its fixtures and holds its HTTP answers to what a real server
 * would give, row by row from data tables. A test starts a server of its own, sends requests
 * through the calls object of that run and compares the status, the JSON fields named as dotted
 * paths and what later reads return. A write that has a preview goes in two steps, since the save
 * must bring back the token that the preview answered, and a retry must repeat the idempotency key
 * of the first attempt. Some tests need no server: they walk the fixture files themselves for
 * dangling ids, missing picker records and unreadable barcodes. Expected figures and ids rest on
 * the fixture data, so a changed fixture can move them.
 */
#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevPdf.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevStockImports.h"
#include "DevXlsx.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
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
    using Run = DevServerRun;

    // Called inside each test that needs the plain fixtures, once for every data row, so that no
    // row sees what another one wrote. Callers check the pointer with QVERIFY before they use it.
    static std::unique_ptr<Run> start() { return DevServerRun::start(); }

    // Every string under `key` anywhere in `value`, with where it stands.
    static void collect(
        const QJsonValue &value, const QSet<QString> &keys, QList<QPair<QString, QString>> *found)
    {
        // Arrays and objects are descended to any depth. A scalar reached here adds nothing,
        // because whether a string counts is decided one level up, where its key is known.
        if (value.isArray()) {
            // The loop variable is a QJsonValue and not a reference, since iterating a QJsonArray
            // yields proxy objects that convert to it.
            for (const QJsonValue item : value.toArray())
                collect(item, keys, found);
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // A key that matches but holds null, an empty string or a number names no record
                // and is passed over. One that holds an object or a list is descended like any
                // other value, so ids nested below it are still found.
                if (keys.contains(it.key()) && it.value().isString()
                    && !it.value().toString().isEmpty())
                    found->append({ it.key(), it.value().toString() });
                else
                    collect(it.value(), keys, found);
            }
        }
    }

    // Gives a list of one row, ready to stand as the `lines` of a body. Callers that need several
    // rows take `first()` of it and append that to a list of their own.
    static QJsonArray lineOf(
        const char *product, const QString &quantity, const QString &price = QString())
    {
        QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", product },
            { "quantity", quantity }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } };
        // Without a price the key is left out altogether instead of being sent empty, so that the
        // request is one that names no price.
        if (!price.isEmpty())
            line.insert(QStringLiteral("unit_price_net"), price);
        return QJsonArray { line };
    }

    // Gives a different text at each call. A test that means to repeat a request must therefore
    // keep the key, or the body that holds it, and not call this again.
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The token that `previewed` answered, into `body` under the key its
    // save at `path` brings it back as.
    static void insertToken(
        QJsonObject *body, const QString &path, const DevServerCalls::Answer &previewed)
    {
        // The path is compared whole, so only the save of a purchase receipt takes this branch.
        // Should the preview answer lack its hash, `value()` gives an undefined value and
        // `insert()` then removes the key: the save goes out without a token and not with an empty
        // one.
        if (path == QLatin1String("/api/v1/purchase-receipts"))
            body->insert(QStringLiteral("expected_calculation_hash"),
                previewed.object.value("calculation_hash"));
        else
            body->insert(QStringLiteral("expected_hash"), previewed.object.value("expected_hash"));
    }

    // `body` sent as the client sends a write: with a key of its own and,
    // when it has a preview, with the token that its preview answered; the
    // answer (the preview's when the preview failed).
    static DevServerCalls::Answer write(DevServerCalls &calls, const QByteArray &method,
        const QString &path, QJsonObject body, const QString &preview)
    {
        // The body is a copy, so the key and the token added here do not reach the caller's
        // object. The key goes in ahead of the preview, which is therefore sent with it too.
        body.insert(QStringLiteral("idempotency_key"), newKey());
        if (!preview.isEmpty()) {
            // The preview is sent from the same body that is saved below. Anything changed between
            // the two would make the token belong to another request.
            const DevServerCalls::Answer previewed = calls.send("POST", preview, body);
            // Stops before the save, so the caller's own status check reports the refusal of the
            // preview with its body.
            if (previewed.status != 200)
                return previewed;
            insertToken(&body, path, previewed);
        }
        return calls.change(method, path, body);
    }

    // A new count made now gets the id and number `number`.
    static void verifyNewCount(DevServerCalls &calls, int number)
    {
        // The checks in this helper end only the helper when they fail, though the test still
        // counts as failed. Both callers have it as their last step, so nothing runs on after a
        // failure.
        const DevServerCalls::Answer created
            = calls.send("POST", QStringLiteral("/api/v1/stock-counts"),
                { { "title", "Raf sayımı" }, { "warehouse_id", "wh-sube" }, { "scope", "EMPTY" },
                    { "idempotency_key", newKey() } });
        QCOMPARE(created.status, 201);
        // Pads to four digits: 9 becomes 0009 and 10 becomes 0010. The id and the count number end
        // in the same digits.
        const QString digits = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
        QCOMPARE(created.object.value("id").toString(), QStringLiteral("cnt-") + digits);
        QCOMPARE(created.object.value("count_no").toString(), QStringLiteral("SAY-2026-") + digits);
    }

    // The answers to `reads`, in order.
    static QList<QByteArray> readAll(DevServerCalls &calls, const QStringList &reads)
    {
        // The bodies are kept as raw bytes, so comparing two results shows a change of any field,
        // of the order of rows or of a total, without the caller naming what to look at.
        QList<QByteArray> answers;
        for (const QString &path : reads)
            answers.append(calls.get(path).body);
        return answers;
    }

    // The value at `path` ("effects.0.after") of `value`.
    static QJsonValue at(QJsonValue value, const QString &path)
    {
        // Each part leads one level down. For "effects.0.after" that is the key `effects`, then
        // row 0, then the key `after`.
        for (const QString &part : path.split(QLatin1Char('.'))) {
            // A part that reads as a whole number is an index into a list, so an object's key made
            // of digits alone cannot be reached this way.
            bool index = false;
            const int number = part.toInt(&index);
            // A wrong turn does not fail here. A missing key, an index past the end or a step into
            // a scalar gives an undefined value, which stays undefined through the parts that
            // follow and is reported by mismatches().
            value = index ? value.toArray().at(number) : value.toObject().value(part);
        }
        return value;
    }

    // The JSON an answer holds: a list or a record.
    static QJsonValue rootOf(const DevServerCalls::Answer &answer)
    {
        // Parsed again from the bytes because the object kept in the answer cannot stand for a
        // list. Checks against a list then begin with an index, as in "2.is_active=true".
        const QJsonDocument document = QJsonDocument::fromJson(answer.body);
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(answer.object);
    }

    // Checks of the form "path=value" against `answer`; the failures.
    static QStringList mismatches(const QJsonValue &answer, const QStringList &checks)
    {
        // All the checks are run and the failures gathered, so one run shows every figure that is
        // off and not just the first.
        QStringList failures;
        for (const QString &check : checks) {
            const QString path = check.section(QLatin1Char('='), 0, 0);
            // Everything after the first equals sign is the expected text, so a value may hold
            // further equals signs of its own.
            const QString expected = check.section(QLatin1Char('='), 1);
            // Strings are compared letter by letter, trailing zeros included: "40.5" does not pass
            // for "40.5000". A JSON number is written in its short form, so revision 4 is "4".
            // What is left, null, objects and lists, is shown inside a list: null is written as
            // [null] and an empty object as [{}] in the checks.
            const QJsonValue value = at(answer, path);
            // A key the answer lacks is no null.
            const QString shown = value.isUndefined() ? QStringLiteral("[missing]")
                : value.isString()                    ? value.toString()
                : value.isBool() ? QString::fromLatin1(value.toBool() ? "true" : "false")
                : value.isDouble()
                ? QString::number(value.toDouble())
                : QString::fromUtf8(
                    QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact));
            // A path that leads nowhere shows as [missing], which no check in the tables expects,
            // so it fails even where a null would have passed.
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
        // The body columns hold no key and no token. The test adds both, since the token comes
        // from the running server and the key must be the same in each repeat.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        // Empty for a write that has no preview. The test then saves at once.
        QTest::addColumn<QString>("preview");
        // Reads that the write must change. The test fails when their answers are the same before
        // and after the first write, so a read that the write does not touch cannot stand here
        // alone.
        QTest::addColumn<QStringList>("reads");
        // The first page of the warehouse's movements. A second booking of the same write would
        // add a row to it and raise its total.
        const QString movements
            = QStringLiteral("/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1");
        const QString cable = QStringLiteral("/api/v1/products/prd-nym-3x25/warehouse-stocks");
        // With no preview, the repeat rests on the key alone. The movement list shows whether a
        // second row was booked and the product's stocks whether the quantity was added twice.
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
        // The sale is priced by its preview and saved with that token. It touches the list of
        // sales as well as the stock, so a repeat that made a second record and one that moved the
        // stock again would both show.
        QTest::newRow("sale") << QByteArray("POST") << "/api/v1/sales"
                              << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                                     { "customer_id", "cus-anadolu" },
                                     { "warehouse_id", "wh-merkez" },
                                     { "lines", lineOf("prd-nym-3x25", "40") } }
                              << "/api/v1/sales/calculate"
                              << QStringList { "/api/v1/sales", movements, cable };
        QTest::newRow("document form")
            << QByteArray("POST") << "/api/v1/documents/forms"
            << QJsonObject { { "kind", "SALES_ORDER" }, { "customer_id", "cus-ege-cam" },
                   { "lines", lineOf("prd-cat6", "2") } }
            << "/api/v1/documents/forms/calculate" << QStringList { "/api/v1/documents" };
        // The one row whose token travels under the other name, `calculation_hash` answered and
        // `expected_calculation_hash` sent, and so the one that takes the first branch of
        // insertToken().
        QTest::newRow("purchase receipt")
            << QByteArray("POST") << "/api/v1/purchase-receipts"
            << QJsonObject { { "supplier_id", "sup-anadolu-elektrik" },
                   { "warehouse_id", "wh-merkez" },
                   { "lines", lineOf("prd-nym-3x25", "500", "18.4") } }
            << "/api/v1/purchase-receipts/calculate"
            << QStringList { "/api/v1/purchase-receipts", movements, cable };
        QTest::newRow("quote") << QByteArray("POST") << "/api/v1/quotes"
                               << QJsonObject { { "customer_id", "cus-karadeniz" },
                                      { "title", "Aydınlatma" },
                                      { "issuer_name", "Yarnelit Örnek Ticaret Ltd. Şti." },
                                      { "lines", lineOf("prd-priz-ak", "12") } }
                               << QString()
                               << QStringList { "/api/v1/quotes?search=&page=1&is_archived=false" };
        // The delivery changes the quote and moves stock, so both are read. Its null fields and
        // its nested payment terms also put such values through the reordered body further down.
        QTest::newRow("quote delivery")
            << QByteArray("POST") << "/api/v1/quotes/tkl-0040/delivery"
            << QJsonObject { { "allow_negative_stock", true }, { "warehouse_id", "wh-merkez" },
                   { "expected_revision", 1 },
                   { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                   { "reference_number", QJsonValue() }, { "note", QJsonValue() } }
            << QString() << QStringList { "/api/v1/quotes/tkl-0040", movements };
        // Archiving moves the quote from one list to the other, so both lists are read: a half
        // done change would show in one of them.
        QTest::newRow("quote archived")
            << QByteArray("PATCH") << "/api/v1/quotes/tkl-0037/visibility"
            << QJsonObject { { "is_archived", true }, { "expected_revision", 2 },
                   { "expected_visibility_revision", 1 } }
            << QString()
            << QStringList { "/api/v1/quotes?search=&page=1&is_archived=false",
                   "/api/v1/quotes?search=&page=1&is_archived=true" };
        QTest::newRow("stock count") << QByteArray("POST") << "/api/v1/stock-counts"
                                     << QJsonObject { { "title", "Raf sayımı" },
                                            { "warehouse_id", "wh-sube" }, { "scope", "EMPTY" } }
                                     << QString() << QStringList { "/api/v1/stock-counts" };
        // One payment shows in three places: the customer's account, the treasury accounts and the
        // entries of the account. All three must stay still when the request comes again.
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
        // In this mode the quantity is sent with the revision it was based on. A repeat that was
        // taken as a new entry would meet a count that has moved on, whereas the retry has to get
        // the first answer.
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
        // An entry of a work order is read back in two lists, the entries and the allocations, as
        // the material is used from a vehicle.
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
        // The list of warnings is empty on purpose as far as the test below is concerned: an empty
        // list has no row to double, so the altered request of this row changes the revision
        // instead.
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
        // Added once and kept in `body`, so that every later send in this test carries the same
        // key. The altered copy further down keeps it as well.
        body.insert(QStringLiteral("idempotency_key"), newKey());
        // The preview runs ahead of the first reading. Whatever it might leave behind is then part
        // of `before` and is not taken for an effect of the write.
        if (!preview.isEmpty()) {
            const DevServerCalls::Answer previewed = calls.send("POST", preview, body);
            QCOMPARE(previewed.status, 200);
            insertToken(&body, path, previewed);
        }
        const QList<QByteArray> before = readAll(calls, reads);
        const DevServerCalls::Answer first = calls.send(method, path, body);
        QVERIFY2(first.status >= 200 && first.status < 300, first.body.constData());
        const QList<QByteArray> after = readAll(calls, reads);
        // Without this check the test could pass on reads that the write never touches, and the
        // comparisons that follow would prove nothing.
        QVERIFY2(after != before, "the first write changed nothing that is read");

        const DevServerCalls::Answer again = calls.send(method, path, body);
        // The status is compared too: a creation answered with 201 must come back as 201 and not
        // turn into a plain 200.
        QCOMPARE(again.status, first.status);
        QCOMPARE(again.body, first.body);
        QCOMPARE(readAll(calls, reads), after);
        // The same body with its keys in another order and other spacing is
        // the same request.
        QByteArray reordered("{ ");
        // `keys()` is in alphabetical order. Walking it backwards reverses the top level of the
        // object, while nested objects keep the order they have.
        const QStringList keys = body.keys();
        for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
            // Each member is written as an object of its own, which loses its two braces and gets
            // spaces round its colons. A body {"a":1,"b":2} comes out as { "b" : 2 ,\n "a" : 1 },
            // with a real line break after the comma.
            reordered += QJsonDocument(QJsonObject { { *key, body.value(*key) } })
                             .toJson(QJsonDocument::Compact)
                             .mid(1)
                             .chopped(1)
                             .replace("\":", "\" : ");
            // On a reverse iterator `key + 1` is the next member to be written, so the closing
            // brace comes after the alphabetically first key and a comma after every other.
            reordered += key + 1 == keys.crend() ? " }" : " ,\n ";
        }
        // Makes sure that the bytes do differ from the compact form. Otherwise the send below
        // would repeat the earlier one and say nothing about order or spacing.
        QVERIFY(reordered != QJsonDocument(body).toJson(QJsonDocument::Compact));
        // Sent as bytes, because a QJsonObject would put its keys back in alphabetical order when
        // it is written out.
        const DevServerCalls::Answer reorderedAgain = calls.sendBytes(method, path, reordered);
        QCOMPARE(reorderedAgain.status, first.status);
        QCOMPARE(reorderedAgain.body, first.body);
        QCOMPARE(readAll(calls, reads), after);

        // Another request under the same key: one of its values changed (the
        // keys a route takes are its own, so none is added): a text, else a
        // number, else a list with one more of its rows.
        QJsonObject other = body;
        for (const QString &key : keys) {
            const QJsonValue value = body.value(key);
            // The key has to stay, or the request would be a new one and not a conflict. Ids and
            // tokens are passed over so that the altered value is part of the content of the
            // request.
            if (key.endsWith(QLatin1String("_id")) || key == QLatin1String("idempotency_key")
                || key == QLatin1String("expected_hash") || key.endsWith(QLatin1String("_hash")))
                continue;
            // The altered text need not be a valid value. In the payment rows the amount becomes
            // "150 (başka)" or the like and 409 is still expected, so the server has to compare
            // the request with the first one before it judges its values.
            if (value.isString())
                other.insert(key, value.toString() + QStringLiteral(" (başka)"));
            else if (value.isDouble())
                other.insert(key, value.toInt() + 1000);
            else if (value.isArray() && !value.toArray().isEmpty())
                other.insert(key, QJsonArray(value.toArray()) << value.toArray().first());
            // Stops at the first value that could be altered. True and false, null, nested objects
            // and empty lists leave `other` as it was, and the loop goes on to the next key.
            if (other != body)
                break;
        }
        // Fails for a row whose body offers nothing to alter, instead of sending the same request
        // again and expecting a conflict.
        QVERIFY(other != body);
        const DevServerCalls::Answer conflict = calls.send(method, path, other);
        QCOMPARE(conflict.status, 409);
        QVERIFY(!conflict.object.value("error").toObject().value("message").toString().isEmpty());
        QCOMPARE(readAll(calls, reads), after);
        // The server keeps a list of the requests that no resource answered. It must be empty, or
        // one of the reads compared above was only the same refusal each time.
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
        // Quantity and price stay text from this table to the answer. As doubles they could not
        // hold the eighteen digits of the largest values.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>(
            "answered"); // "quantity unit_price_net line_subtotal grand_total"
        QTest::addColumn<QString>("field");
        // The product is (10^15 - 0.001) times (10^14 - 0.0001), which is 10^29 - 2 * 10^11 and a
        // ten-millionth that two decimals drop. The 20 % tax makes it 1.2 * 10^29 - 2.4 * 10^11,
        // the last figure of the row.
        QTest::newRow("largest quantity and price")
            << "999999999999999.999"
            << "99999999999999.9999" << 200
            << "999999999999999.999 99999999999999.9999 99999999999999999800000000000.00 "
               "119999999999999999760000000000.00"
            << QString();
        // Thirteen digits before the point, one more than a reader limited to twelve would take.
        // The answer is written with the decimals of each kind: three for a quantity, four for a
        // price, two for a sum.
        QTest::newRow("a trillion")
            << "1000000000000"
            << "1" << 200 << "1000000000000.000 1.0000 1000000000000.00 1200000000000.00"
            << QString();
        // The same size on the price's side, with a fraction: 1234567890123.50 and a fifth of it,
        // 246913578024.70, give 1481481468148.20.
        QTest::newRow("thirteen-digit price")
            << "1"
            << "1234567890123.5" << 200
            << "1.000 1234567890123.5000 1234567890123.50 1481481468148.20" << QString();
        // The result is only 10^13, but the way there is longer: in thousandths and
        // ten-thousandths the factors are 10^8 and 10^12, and their product 10^20 is past the 9.2
        // * 10^18 that a signed 64-bit number holds.
        QTest::newRow("product beyond 64 bits")
            << "100000"
            << "100000000" << 200 << "100000.000 100000000.0000 10000000000000.00 12000000000000.00"
            << QString();
        // One step of each kind gives 0.0000001, which rounds to 0.00. The line is accepted: only
        // a quantity of zero is refused, not a sum that rounds to nothing.
        QTest::newRow("smallest") << "0.001"
                                  << "0.0001" << 200 << "0.001 0.0001 0.00 0.00" << QString();
        // One thousandth above the largest quantity of the first row. Together the two rows fix
        // the limit from both sides.
        QTest::newRow("quantity one past") << "1000000000000000"
                                           << "1" << 422 << QString() << "lines.0.quantity";
        // The value is small, so it is the fourth decimal alone that is refused. Rounding it to
        // 1.000 without a word would change what the client sent.
        QTest::newRow("quantity with four decimals")
            << "1.0001"
            << "1" << 422 << QString() << "lines.0.quantity";
        // One ten-thousandth above the largest price. The limit of a price is a digit shorter than
        // that of a quantity, and the field named is the price.
        QTest::newRow("price one past")
            << "1"
            << "100000000000000" << 422 << QString() << "lines.0.unit_price_net";
        // A price takes four decimals where a quantity takes three, so the fifth is the first to
        // be refused here.
        QTest::newRow("price with five decimals")
            << "1"
            << "1.00001" << 422 << QString() << "lines.0.unit_price_net";
        // A number followed by a letter is refused as a whole. Reading the leading 12 and dropping
        // the rest would book a quantity nobody typed.
        QTest::newRow("quantity that is no number")
            << "12a"
            << "1" << 422 << QString() << "lines.0.quantity";
        // Thirty-one characters that are worth 5. The limit is on the value and not on the length
        // of the text, so this gives 5 times 10 and, with tax, 60.00.
        QTest::newRow("thirty leading zeros")
            << "0000000000000000000000000000005"
            << "10" << 200 << "5.000 10.0000 50.00 60.00" << QString();
        // Within the range and with no excess decimals, yet refused: a line has to have a quantity
        // above zero.
        QTest::newRow("zero quantity") << "0"
                                       << "10" << 422 << QString() << "lines.0.quantity";
        QTest::newRow("negative quantity") << "-5"
                                           << "10" << 422 << QString() << "lines.0.quantity";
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
        // A line of labour names no product, so the price comes from the row alone and no record
        // of the fixtures has a part in the sums.
        const QJsonObject body { { "customer_id", "cus-anadolu" },
            { "lines",
                QJsonArray { QJsonObject { { "line_type", "LABOR" }, { "description", "İşçilik" },
                    { "quantity", quantity }, { "unit_price_net", price }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } } } } };
        const DevServerCalls::Answer answer
            = run->calls->send("POST", QStringLiteral("/api/v1/quotes/calculate"), body);
        QCOMPARE(answer.status, status);
        // A refused request has no lines or totals to compare, so the test ends here for these
        // rows.
        if (status == 422) {
            const QJsonObject error = answer.object.value("error").toObject();
            QVERIFY(!error.value("message").toString().isEmpty());
            // The whole list is compared: the field at fault must be named and no other beside it.
            // The number in the path counts the lines from zero.
            QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
            return;
        }
        // Four figures are joined in the order that the `answered` column lists them, so a failure
        // shows them side by side.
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
        // The top of the range for quantities. The sum of what follows works out only if no step
        // goes through a double, whose sixteen or so digits would round it up to 10^15.
        const QString largest = QStringLiteral("999999999999999.999");
        DevServerCalls::Answer answer = calls.send("POST", QStringLiteral("/api/v1/stock/receipts"),
            { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-sube" },
                { "quantity", largest }, { "note", "" }, { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 201);
        // The movement answers the quantity to the last thousandth and as text.
        QCOMPARE(answer.object.value("quantity_delta").toString(), largest);
        // Sells all that was just received. This goes through write(), as a sale must bring the
        // token of its calculation.
        answer = write(calls, "POST", QStringLiteral("/api/v1/sales"),
            { { "kind", "SALE" }, { "allow_negative_stock", true },
                { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-sube" },
                { "lines", lineOf("prd-bant-19", largest) } },
            QStringLiteral("/api/v1/sales/calculate"));
        QCOMPARE(answer.status, 201);
        const QJsonObject sold = answer.object.value("snapshot")
                                     .toObject()
                                     .value("lines")
                                     .toArray()
                                     .first()
                                     .toObject();
        QCOMPARE(sold.value("quantity").toString(), largest);
        // Receiving and selling the same amount leaves exactly nothing, which shows both that the
        // warehouse held none before and that no thousandth was lost on the way.
        QCOMPARE(sold.value("balance_after").toString(), QStringLiteral("0.000"));
        // One thousandth more than the largest. The body of an issue is flat, so the field is
        // named `quantity` with no line before it.
        answer = calls.send("POST", QStringLiteral("/api/v1/stock/issues"),
            { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-sube" },
                { "quantity", "1000000000000000" }, { "note", "" },
                { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "quantity" });

        // Each line is valid by itself and comes to about 1.2 * 10^29 with tax. Nine of them make
        // 1.08 * 10^30, eight make 9.6 * 10^29, and the largest total that is kept lies between
        // the two.
        QJsonArray lines;
        for (int i = 0; i < 9; ++i)
            lines.append(
                lineOf("prd-priz-ak", largest, QStringLiteral("99999999999999.9999")).first());
        answer = calls.send("POST", QStringLiteral("/api/v1/quotes"),
            { { "customer_id", "cus-anadolu" }, { "issuer_name", "Yarnelit" }, { "title", "Kablo" },
                { "lines", lines }, { "idempotency_key", newKey() } });
        // No single line is at fault, so `lines` is named without an index.
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "lines" });
        // With one line less the same values are taken. That shows the refusal above came from the
        // total and from nothing in the lines themselves.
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
        // The body is sent with nothing but a key added, previews included. The checks are in the
        // form that mismatches() reads.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("checks");
        // Money coming in lowers what the customer owes, 400 less 150, and raises the till by the
        // same amount, 4580.50 to 4730.50. The two effects stand in lists of their own.
        QTest::newRow("collection of a current account")
            << QByteArray("POST") << "/api/v1/finance/preview"
            << QJsonObject { { "kind", "PAYMENT" }, { "amount", "150" },
                   { "entry_date", "2026-03-02" }, { "direction", "IN" }, { "method", "CASH" },
                   { "description", "" }, { "account_id", "fa-0006" } }
            << QStringList { "effects.0.name=Karadeniz Elektrik Taahhüt", "effects.0.before=400.0000",
                   "effects.0.after=250.0000", "treasury_effects.0.name=Merkez kasa",
                   "treasury_effects.0.before=4580.5000", "treasury_effects.0.after=4730.5000" };
        // 137210.75 and 12.50 make 137223.25. An income has no current account on the other side,
        // so the one effect is that of the treasury account.
        QTest::newRow("treasury income")
            << QByteArray("POST") << "/api/v1/treasury/preview"
            << QJsonObject { { "kind", "INCOME" }, { "amount", "12.5" },
                   { "entry_date", "2026-03-02" }, { "description", "Faiz" }, { "reference", "" },
                   { "account_id", "ta-0002" } }
            << QStringList { "effects.0.before=137210.7500", "effects.0.after=137223.2500" };
        // The period is put together from three fields that were sent and written in the Turkish
        // form of a date. The names come from the ids, so a wrong lookup would show as another
        // team, plate or customer.
        QTest::newRow("visit of a free team")
            << QByteArray("POST") << "/api/v1/field/dispatches/preview"
            << QJsonObject { { "work_date", "2026-03-02" }, { "start_time", "08:00" },
                   { "end_time", "12:00" }, { "note", "" },
                   { "work_order_id", "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503" },
                   { "team_id", "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02" },
                   { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e02" } }
            << QStringList { "period=02.03.2026 08:00 – 12:00", "team_name=Servis Ekibi · Kadıköy",
                   "plate=34DFR482", "customer_name=Karadeniz Elektrik Taahhüt", "can_save=true" };
        // A clash is no error: the preview is answered as usual, with `can_save` false and the
        // visit that stands in the way. The date and times are still the ones that were sent.
        QTest::newRow("visit that clashes")
            << QByteArray("POST") << "/api/v1/field/dispatches/preview"
            << QJsonObject { { "work_date", "2026-03-02" }, { "start_time", "11:00" },
                   { "end_time", "13:30" }, { "team_id", "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" },
                   { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" } }
            << QStringList { "period=02.03.2026 11:00 – 13:30", "can_save=false",
                   "conflicts.0.dispatch_no=SG-2025-0131" };
        QTest::newRow("cash billing")
            << QByteArray("POST")
            << "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505/billing/preview"
            << QJsonObject { { "expected_revision", 6 }, { "kind", "INVOICE" },
                   { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } }
            << QStringList { "snapshot.payment_terms.mode=CASH", "snapshot.subtotal=10650.00",
                   "snapshot.grand_total=12780.00", "snapshot.lines.1.line_total=3800.00" };
        // An A4 sheet of 210 by 297 mm keeps 200 by 287 within margins of 5. Labels of 70 by 40
        // with gaps of 2 take 72 and 42 each: (200 + 2) / 72 gives 2 columns and (287 + 2) / 42
        // gives 6 rows. Two copies fit on one page.
        QTest::newRow("two labels")
            << QByteArray("POST") << "/api/v1/product-labels/preview"
            << QJsonObject { { "code_type", "QR" }, { "paper", "A4" }, { "include_price", true },
                   { "width_mm", "70" }, { "height_mm", "40" }, { "margin_mm", "5" },
                   { "gap_mm", "2" },
                   { "items",
                       QJsonArray {
                           QJsonObject { { "product_id", "prd-nym-3x25" }, { "copies", 2 } } } } }
            << QStringList { "label_count=2", "page_count=1", "columns=2", "rows=6" };
        // Two rows with products of different units. Each unit is answered beside its own product
        // and in the order sent, so rows that were mixed up would fail.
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
        // The revision goes up by one from the 3 that was sent, and the rate is answered with four
        // decimals whatever the client wrote.
        QTest::newRow("supplier discount")
            << QByteArray("POST") << "/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount"
            << QJsonObject { { "discount_rate", "40.5" }, { "expected_revision", 3 } }
            << QStringList { "discount_rate=40.5000", "revision=4" };
        // In this answer the rate comes back as it was written, "45", while the worksheet shows
        // the same kind of rate as 45.0000. The checks compare text, so the two forms cannot be
        // exchanged.
        QTest::newRow("rule markup")
            << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas"
            << QJsonObject { { "markup_rate", "45" }, { "discount_rate", "35" },
                   { "expected_revision", 3 } }
            << QStringList { "rule.markup_rate=45", "rule.revision=4" };
        // The salary is added to what the employee is already owed: 12450 and 40000 make 52450.
        QTest::newRow("payroll") << QByteArray("POST") << "/api/v1/hr/payroll/preview"
                                 << QJsonObject { { "period", "2026-02-01" },
                                        { "net_salary", "40000" }, { "employee_id", "emp-0001" },
                                        { "job_id", QJsonValue() } }
                                 << QStringList { "amount_net=40000.00", "balance_before=12450.00",
                                        "balance_after=52450.00" };
        // The rates apply one after the other: 100 less 10 % is 90, half as much again is 135, and
        // the 20 % sale tax makes 162. Taking the markup on the catalog price first would still
        // give 135, so the purchase price is checked by itself.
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
        // The key is sent with previews too, so the rows need not say which of them save
        // something.
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const DevServerCalls::Answer answer = run->calls->send(method, path, body);
        // Any answer from 200 to 299 will do, since the rows mix previews with writes that may
        // answer 200 or 201. The body is printed when it is neither.
        QVERIFY2(answer.status >= 200 && answer.status < 300, answer.body.constData());
        // These answers are all records, so the object is checked directly and no rootOf() is
        // needed.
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
        // Each row is one write and one read. The checks are made on the read, so an answer that
        // only repeats what was sent is not enough to pass.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("checks");
        // The link is found on the second entry of the page. Its stock code was not sent and has
        // to come from the product that was linked, and the link's revision goes from 1 to 2.
        QTest::newRow("catalog code link")
            << QByteArray("PUT") << "/api/v1/catalogs/entries/ent-noas-0102/product"
            << QJsonObject { { "product_id", "prd-katalog-led" }, { "unit_id", "unit-adet" },
                   { "expected_revision", 1 }, { "acknowledged_warnings", QJsonArray() } }
            << "/api/v1/catalogs/cat-noas-2026/entries?page=1"
            << QStringList { "items.1.product_id=prd-katalog-led",
                   "items.1.product_sku=AKS-LED-10W", "items.1.link_revision=2" };
        // The discount is set on the supplier and read in the sheet of a catalog, both as the
        // supplier's rate and as the rate of a row that follows it.
        QTest::newRow("supplier discount in the worksheet")
            << QByteArray("POST") << "/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount"
            << QJsonObject { { "discount_rate", "40.5" }, { "expected_revision", 3 } }
            << "/api/v1/catalogs/cat-noas-2026/worksheet?supplier_id=sup-anadolu-elektrik&page=1"
            << QStringList { "supplier_discount_rate=40.5000", "supplier_discount_revision=4",
                   "items.0.discount_rate=40.5000" };
        // With a `product_id` the same path writes the rule of that product. It counts its
        // revisions apart: it is read at 2 here, while the rule without a product, in the next
        // row, goes from 3 to 4.
        QTest::newRow("product markup in the worksheet")
            << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas"
            << QJsonObject { { "product_id", "prd-katalog-led" }, { "markup_rate", "45" },
                   { "expected_revision", 0 } }
            << "/api/v1/catalogs/cat-noas-2026/worksheet?supplier_id=sup-anadolu-elektrik&page=1"
            << QStringList { "items.0.markup_rate=45.0000", "items.0.product_rule_revision=2" };
        QTest::newRow("rule read back")
            << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas"
            << QJsonObject { { "markup_rate", "45" }, { "expected_revision", 3 } }
            << "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas?"
            << QStringList { "markup_rate=45", "revision=4" };
        // Only the activity is sent. The quantity and the unit are checked as well because a
        // change must leave the fields it does not name as they were. The answer is a bare list,
        // so the path starts with an index.
        QTest::newRow("packaging change")
            << QByteArray("PATCH") << "/api/v1/products/prd-nym-3x25/packagings/pkg-nym325-top50"
            << QJsonObject { { "is_active", true } } << "/api/v1/products/prd-nym-3x25/packagings"
            << QStringList { "2.is_active=true", "2.base_quantity=50.000", "2.base_unit_code=MT" };
        // The new packaging comes after the one the product had. The unit is sent as an id and
        // read as a code, and 250 is kept with three decimals.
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
        // Movements are listed with the newest first, so the entry just made is row 0. Product
        // code, quantity and note are checked together to be sure that it is this one.
        QTest::newRow("stock entry in the history")
            << QByteArray("POST") << "/api/v1/stock/receipts"
            << QJsonObject { { "product_id", "prd-priz-ak" }, { "warehouse_id", "wh-merkez" },
                   { "quantity", "24" }, { "note", "Sayım fazlası" } }
            << "/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1"
            << QStringList { "items.0.product_sku=AKS-PRZ-01", "items.0.quantity_delta=24.000",
                   "items.0.note=Sayım fazlası" };
        // Five are sold from a stock of none, so the movement and the balance after it are both
        // -5.000. The read is narrowed to the product, which keeps other movements of the
        // warehouse out.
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
        // A sale has to be calculated before it is saved, so it takes the call that is given the
        // calculation's path as well. The other rows have no preview.
        const DevServerCalls::Answer written = path == QLatin1String("/api/v1/sales")
            ? run->calls->reviewed(QStringLiteral("/api/v1/sales/calculate"), path, body)
            : run->calls->change(method, path, body);
        QVERIFY2(written.status >= 200 && written.status < 300, written.body.constData());
        const DevServerCalls::Answer answer = run->calls->get(read);
        QCOMPARE(answer.status, 200);
        // Some of the reads answer a record and some a bare list of packagings, so the root is
        // worked out from the answer.
        const QStringList failures = mismatches(rootOf(answer), checks);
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
        const QString sales = QStringLiteral("/api/v1/sales");
        const QString calculation = QStringLiteral("/api/v1/sales/calculate");
        // The body is valid and its calculation is made, so the refusal is about the stock alone:
        // 409 and not 422, with the product's stock code in the sentence.
        DevServerCalls::Answer answer = run->calls->reviewed(calculation, sales, sale);
        QCOMPARE(answer.status, 409);
        QVERIFY(
            answer.object.value("error").toObject().value("message").toString().contains("BD-060"));
        sale.insert(QStringLiteral("allow_negative_stock"), true);
        // The body has changed, so this is another request and needs a key of its own. Under the
        // old one it could be taken for an altered repeat and refused for that.
        sale.insert(QStringLiteral("idempotency_key"), newKey());
        answer = run->calls->reviewed(calculation, sales, sale);
        QCOMPARE(answer.status, 201);
        // The warning list names the product and the balance it would end at. The line itself
        // shows both ends, 0.000 before and -5.000 after.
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
        // Ids that several rows build their paths from. They name records of the fixtures, so that
        // a request gets past the lookup of its record to the resource behind it.
        const QString team = QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f03");
        const QString vehicle = QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e03");
        const QString work = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a504");
        // A body here need not be one that is accepted: several leave out fields or use a wrong
        // password or revision. What counts is that method and path lead to a resource, so a new
        // write of the pages is covered by adding its line.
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
            { "fiscal receipt cancelled", "POST", "/api/v1/pos/receipts/pos-0043/cancel",
                QJsonObject() },
            { "fiscal receipt unknown", "POST", "/api/v1/pos/receipts/pos-0043/unknown",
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
                    { "occurred_on", "2026-03-02" }, { "amount_total", "1980" },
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
                    { "work_date", "2026-03-02" }, { "status", "WORKED" }, { "days", "1" },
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
        // The name is a plain C string because that is what newRow() takes. The path and the
        // method carry what is tested.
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
        // Checked ahead of the status, because a refusal may have the same status as a path
        // without a resource. Only this list tells the two apart.
        QCOMPARE(run->server.missing(), QStringList());
        // A refusal with 4xx passes. A status of 0 or 500 does not: there the request was not
        // answered as the server means to answer it.
        QVERIFY2(answer.status != 0 && answer.status != 500, answer.body.constData());
    }

    // A keyed write to a path that no resource answers is missing every
    // time it is sent: the retry with the same key and body is not answered
    // as a success, and the walk that sent it hears of it again.
    void keyedWriteWithoutResourceIsMissingEachTime()
    {
        const auto run = start();
        QVERIFY(run);
        // Built once before the loop, so both attempts have the same key and the same bytes and
        // the second is a true retry.
        const QJsonObject body { { "name", "Deneme" }, { "idempotency_key", newKey() } };
        const QString path = QStringLiteral("/api/v1/nothing-here");
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DevServerCalls::Answer answer = run->calls->send("POST", path, body);
            QCOMPARE(answer.status, 404);
            QCOMPARE(answer.object.value("error").toObject().value("message").toString(),
                QStringLiteral("Kaynak bulunamadı."));
        }
        // One entry for each attempt, in order. Were the first 404 kept under its key and
        // replayed, the second request would not be recorded here.
        QCOMPARE(run->server.missing(),
            QStringList({ "POST /api/v1/nothing-here", "POST /api/v1/nothing-here" }));
    }

    // A current-account entry or a treasury operation is reversed once: the
    // reversal moves the balance and marks the original, and a second
    // reversal of it is refused with 409, in its preview and in its save,
    // and moves nothing.
    void reversalIsBookedOnce_data()
    {
        // Ends in a slash: the test adds `preview` and `operations` to it. Both kinds of reversal
        // share that pair of resources.
        QTest::addColumn<QString>("area");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("ledger");
        // The id by which the original is found in the ledger: the entry's for a current account,
        // the operation's for the treasury.
        QTest::addColumn<QString>("reversed");
        // A current-account entry is named twice, by its operation and by the entry within it. The
        // balance of 59000.0000 is the one after the reversal has put back the amount of that
        // payment.
        QTest::newRow("current account entry")
            << "/api/v1/finance/"
            << QJsonObject { { "kind", "REVERSE" }, { "entry_date", "2026-03-02" },
                   { "description", "Mükerrer kayıt" }, { "target_id", "op-0417" },
                   { "entry_id", "fe-1002" } }
            << "/api/v1/finance/accounts/fa-0001"
            << "59000.0000"
            << "/api/v1/finance/accounts/fa-0001/entries?page=1"
            << "fe-1002";
        // A treasury operation is named by its target alone. Its ledger rows have ids of their
        // own, so the original is recognised by the operation it belongs to.
        QTest::newRow("treasury operation")
            << "/api/v1/treasury/"
            << QJsonObject { { "kind", "REVERSE" }, { "entry_date", "2026-03-02" },
                   { "description", "Yanlış fiş" }, { "reference", "" },
                   { "target_id", "top-0107" } }
            << "/api/v1/treasury/accounts/ta-0001"
            << "5160.0000"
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
        // The preview of the first reversal is made without a token or a key. Both go into `body`
        // afterwards and stay there for the second attempt.
        const DevServerCalls::Answer previewed = calls.send("POST", area + "preview", body);
        QCOMPARE(previewed.status, 200);
        body.insert(QStringLiteral("expected_hash"), previewed.object.value("expected_hash"));
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const DevServerCalls::Answer first = calls.send("POST", area + "operations", body);
        QVERIFY2(first.status == 201, first.body.constData());
        // Read from the account and not taken from the answer, so the balance is the one that
        // later pages will show.
        QCOMPARE(calls.get(account).object.value("balance").toString(), balance);
        // The original shows as reversed.
        bool marked = false;
        for (const QJsonValue entry : calls.get(ledger).object.value("items").toArray()) {
            const QJsonObject row = entry.toObject();
            // The two ledgers name their rows differently, so either id will do. If no row
            // matches, `marked` stays false and the test fails just as it does for an unmarked
            // original.
            if (row.value("id").toString() == reversed
                || row.value("operation_id").toString() == reversed)
                marked = row.value("is_reversed").toBool();
        }
        QVERIFY(marked);

        // A preview carries no hash: that is its answer's.
        QJsonObject draft = body;
        draft.remove(QStringLiteral("expected_hash"));
        const DevServerCalls::Answer again = calls.send("POST", area + "preview", draft);
        // The preview refuses the second reversal already, so a user learns of it before trying to
        // save.
        QCOMPARE(again.status, 409);
        QVERIFY(!again.object.value("error").toObject().value("message").toString().isEmpty());
        // A new key is needed to ask for a second reversal at all. With the first key the same
        // body would count as a retry and get the first answer, 201, again.
        body.insert(QStringLiteral("idempotency_key"), newKey());
        QCOMPARE(calls.send("POST", area + "operations", body).status, 409);
        // The balance is still the one after a single reversal, so neither of the two refused
        // requests booked anything.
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
        // Three hours at 33.3334 make 100.0002, which is kept as 100.00. The 10 % rate differs
        // from the 20 % of the other entries, so a bill that used one rate for all would miss the
        // total.
        QJsonObject entry { { "expected_revision", 6 }, { "action", "LABOR" },
            { "description", "Ek işçilik" }, { "unit", "saat" }, { "quantity", "3" },
            { "unit_price_net", "33.3334" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-10" },
            { "billable", true }, { "reason", "Ek çalışma" } };
        // The entry's preview token is needed for the save just as with a sale. The same object is
        // sent both times, the second time with the hash and the key added.
        const DevServerCalls::Answer entryPreview
            = calls.send("POST", work + "/entries/preview", entry);
        QCOMPARE(entryPreview.status, 200);
        entry.insert("expected_hash", entryPreview.object.value("expected_hash"));
        entry.insert("idempotency_key", newKey());
        const DevServerCalls::Answer posted = calls.send("POST", work + "/entries", entry);
        QVERIFY2(posted.status == 201, posted.body.constData());
        QCOMPARE(posted.object.value("entry").toObject().value("total").toString(),
            QStringLiteral("100.00"));

        // The entry just posted has taken the work order from revision 6 to 7, so the billing has
        // to name 7.
        QJsonObject billing { { "expected_revision", 7 }, { "kind", "INVOICE" },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } };
        const DevServerCalls::Answer preview
            = calls.send("POST", work + "/billing/preview", billing);
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonObject shown = preview.object.value("snapshot").toObject();
        // 10650.00 at 20 % and 100.00 at 10 %.
        QCOMPARE(shown.value("subtotal").toString(), QStringLiteral("10750.00"));
        // The tax is 2130.00 on the older entries and 10.00 on the new one: 10750.00 and 2140.00
        // make 12890.00. At 20 % for all it would have been 12900.00.
        QCOMPARE(shown.value("grand_total").toString(), QStringLiteral("12890.00"));
        billing.insert("expected_hash", preview.object.value("expected_hash"));
        billing.insert("idempotency_key", newKey());
        const DevServerCalls::Answer billed = calls.send("POST", work + "/billing", billing);
        QVERIFY2(billed.status == 200, billed.body.constData());
        // The bill becomes a sale of its own. It is read back by this id, so the figures compared
        // are those that were stored and not those of the billing answer.
        const QString invoiceId
            = billed.object.value("billing").toObject().value("invoice_id").toString();
        QVERIFY(!invoiceId.isEmpty());
        const DevServerCalls::Answer invoice = calls.get("/api/v1/sales/" + invoiceId);
        QCOMPARE(invoice.status, 200);
        const QJsonObject saved = invoice.object.value("snapshot").toObject();
        QCOMPARE(invoice.object.value("grand_total").toString(), QStringLiteral("12890.00"));
        // Compared with the preview key by key, as text: the invoice must not be calculated anew
        // with another rounding.
        for (const char *key : { "subtotal", "tax_total", "grand_total" })
            QCOMPARE(saved.value(key).toString(), shown.value(key).toString());
        const QJsonArray lines = saved.value("lines").toArray();
        // No line may be joined with another or dropped on the way to the invoice, even where the
        // totals would still agree.
        QCOMPARE(lines.size(), shown.value("lines").toArray().size());
        // Summed in the decimals of the server's own arithmetic and formatted only at the end, so
        // the check adds no rounding that the invoice does not have.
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
        // The lines have to add up to the subtotal as well: 10650.00 and 100.00.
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
        // This is 10^15, ten times the first value that is too large for a price. It is used for
        // the rates, taxes and discounts as well.
        const QString tooLong = QStringLiteral("1000000000000000");
        // The largest value that is still taken. One row uses it three times over to go wrong in
        // the result and not in any one field.
        const QString largest = QStringLiteral("99999999999999.9999");
        const QString example = QStringLiteral("/api/v1/catalogs/prices/example");
        // The same values as the price example that is answered further up, so in each row below
        // the one field that is replaced is what gets refused.
        const QJsonObject ladder { { "catalog_price", "100" }, { "discount_rate", "10" },
            { "markup_rate", "50" }, { "profit_basis", "NET" }, { "cash_discount_rate", "0" },
            { "purchase_tax", "20" }, { "sale_tax", "20" }, { "fx", QJsonValue() } };
        // Takes the body by value and gives the changed copy back. `ladder` stays as it is and
        // calls can be nested to change several fields.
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
        // A field inside an object is named with a dot, `fx.rate`, in the way the lines are named
        // by their index.
        QTest::newRow("exchange rate") << example << with(ladder, "fx", usd(tooLong)) << "fx.rate";
        QTest::newRow("purchase tax")
            << example << with(ladder, "purchase_tax", tooLong) << "purchase_tax";
        QTest::newRow("cash discount")
            << example << with(ladder, "cash_discount_rate", tooLong) << "cash_discount_rate";
        // Each value is within its limit. Together they give about 10^14 * 0.9 * 10^14 * 10^12,
        // near 10^40, since a markup of 10^14 % multiplies by 10^12. The catalog price is the
        // field that is named for it.
        QTest::newRow("price beyond what the server keeps")
            << example
            << with(with(with(ladder, "catalog_price", largest), "fx", usd(largest)), "markup_rate",
                   largest)
            << "catalog_price";
        // This mode compares the saved prices with an older rate, so the rate at fault is the one
        // sent beside `fx` and not the one inside it.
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
        // The cash price is null and may be: the refusal has to name the card price only.
        QTest::newRow("manual card price")
            << "/api/v1/catalogs/manual-prices/preview"
            << QJsonObject { { "product_id", "prd-priz-ak" }, { "expected_price_version", 1 },
                   { "card_price_net", tooLong }, { "cash_price_net", QJsonValue() },
                   { "sale_tax_rate_id", "tax-20" } }
            << "card_price_net";
        // A valid fuel entry, with the values of the vehicle entry in the table of the pages'
        // writes. The rows below change what they need in copies of it.
        const QJsonObject fuel { { "kind", "FUEL" },
            { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
            { "occurred_on", "2026-03-02" }, { "amount_total", "1980" }, { "liters", "41.25" } };
        // The extra zero makes it 10^16, a digit longer than the value used for prices and rates
        // above. The rest of the entry is valid, so only the litres can be named.
        QTest::newRow("fuel litres") << "/api/v1/field/vehicle-entries/preview"
                                     << with(fuel, "liters", tooLong + "0") << "liters";
        // The kind is changed too, as the starting kilometres belong to a trip. The fuel fields
        // stay in the body and must not be the ones that are refused.
        QTest::newRow("odometer") << "/api/v1/field/vehicle-entries/preview"
                                  << with(with(fuel, "kind", "TRIP"), "start_km", tooLong + "0")
                                  << "start_km";
        // The counted quantity of the row is valid, so the limit is shown to hold for the quantity
        // observed as well, which the count itself does not book.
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
        // Sent without a key: every path in the table is a preview or an example and saves
        // nothing.
        const DevServerCalls::Answer answer = run->calls->send("POST", path, body);
        QVERIFY2(answer.status == 422, answer.body.constData());
        const QJsonObject error = answer.object.value("error").toObject();
        QVERIFY(!error.value("message").toString().isEmpty());
        // Exactly one field in the list. A server that gave up on the whole body and named several
        // would fail here.
        QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
    }

    // An attendance posted with a note keeps it on the employee's statement.
    void attendanceKeepsItsNote()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // The note is part of the body from the preview on, so the token covers it and the save
        // must bring the same text.
        QJsonObject body { { "employee_id", "emp-0002" }, { "job_id", "job-0001" },
            { "work_date", "2026-03-02" }, { "status", "WORKED" }, { "days", "1" },
            { "hours", "8" }, { "note", "Gece vardiyası" } };
        const DevServerCalls::Answer previewed
            = calls.send("POST", QStringLiteral("/api/v1/hr/attendance/preview"), body);
        QCOMPARE(previewed.status, 200);
        body.insert("expected_hash", previewed.object.value("expected_hash"));
        body.insert("idempotency_key", newKey());
        const DevServerCalls::Answer posted
            = calls.send("POST", QStringLiteral("/api/v1/hr/attendance"), body);
        QVERIFY2(posted.status == 201, posted.body.constData());
        // The statement lists the newest entry first. The id is compared with the one that was
        // posted before the note is read, so the note of another entry cannot pass for it.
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
        // The status is not checked within the loop. A refused request would give an empty id, and
        // the comparison of the two ids below would fail on it.
        for (const char *name : { "kasa1", "kasa2" }) {
            users << calls
                         .send("POST", QStringLiteral("/api/v1/users"),
                             { { "username", name }, { "password", "Kasa-2026!" },
                                 { "role", "USER" }, { "idempotency_key", newKey() } })
                         .object.value("id")
                         .toString();
        }
        // They go on from the largest number in the list of users, so that is 4. Two are made,
        // because a number taken afresh from the fixtures each time would give usr-0005 twice.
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
        // This warehouse is made by the field part of the server, as a side effect of giving the
        // vehicle one of its own, and not by the definitions page.
        const DevServerCalls::Answer bound = calls.send("POST",
            QStringLiteral("/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e03/warehouse"),
            { { "expected_revision", 5 }, { "idempotency_key", newKey() } });
        QCOMPARE(bound.status, 200);
        warehouses << bound.object.value("warehouse_id").toString();
        // The third one follows the two made by the definitions. Were the two parts to count for
        // themselves, the vehicle's warehouse would get wh-0006 and share it with another.
        QCOMPARE(warehouses, QStringList({ "wh-0006", "wh-0007", "wh-0008" }));
    }

    // A stock workbook applied again (its apply carries no key: the import
    // names itself) is recognised: it answers what the first apply wrote,
    // and writes nothing.
    void stockWorkbookAppliedAgainIsReplayed()
    {
        const auto run = start();
        QVERIFY(run);
        // The workbook is sent as bytes with its own content type. It has a row of headings and
        // one row of data, so applying it books one movement. The mode and the reference of the
        // document travel in the query.
        const DevServerCalls::Answer preview = run->calls->sendBytes("POST",
            QStringLiteral(
                "/api/v1/imports/preview?kind=STOCK&mode=RECEIPT&document_reference=IRS-1"),
            DevXlsx::workbook(QStringLiteral("Stok"),
                { DevStockImports::headings(), { "KBL-NYM-325", "MERKEZ", "5" } }),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        QCOMPARE(preview.status, 200);
        // The id of the preview is part of the path. That is how the server knows the second apply
        // to be the same one, with no key and no body sent.
        const QString apply
            = QStringLiteral("/api/v1/imports/%1/apply").arg(preview.object.value("id").toString());
        const DevServerCalls::Answer first = run->calls->send("POST", apply);
        QCOMPARE(first.status, 200);
        // The first answer must say that it is no replay, or the same flag in the second would
        // mean nothing.
        QVERIFY(!first.object.value("replayed").toBool());
        QCOMPARE(first.object.value("movements").toArray().size(), 1);
        // Only the total is used, so a page of one row is enough. It counts the movements of all
        // warehouses, and one booked in the wrong place would show too.
        const auto movements = [&run] {
            return run->calls->get("/api/v1/stock/movements?page_size=1").object.value("total");
        };
        // Read after the first apply. A second booking would raise it by one.
        const QJsonValue written = movements();
        const DevServerCalls::Answer again = run->calls->send("POST", apply);
        QCOMPARE(again.status, 200);
        QVERIFY(again.object.value("replayed").toBool());
        // The replay lists the same movements with the same ids as the first answer, not just as
        // many of them.
        QCOMPARE(again.object.value("movements"), first.object.value("movements"));
        QCOMPARE(movements(), written);
    }

    // Every id that a fixture file names (a customer, supplier, product,
    // warehouse, unit, tax rate, category, employee, team, vehicle, job,
    // catalog, manufacturer or catalog entry, a current or treasury
    // account, a current-account entry or charge) is a row of its list, the
    // list of the file's own area where the area keeps one.
    void fixturesNameOnlyListedRecords()
    {
        // No server is started here. The files are read as they lie on disk, so a fixture that no
        // request would open is checked as well.
        const QString resources = DevServer::defaultFixtures() + QStringLiteral("/resources");
        DevFixtures fixtures;
        fixtures.setFolder(resources);
        // One rule: an id under this key, in a file of this area, must be a row of one of these
        // lists.
        struct Reference
        {
            QString key;
            QString area; // the folder under /api/v1 whose files it covers; empty: all
            // The lists whose rows it may name; "<list>/*/<part>": that
            // part of every row of the list. None: any id.
            QStringList lists;
        };
        const QString api = QStringLiteral("/api/v1/");
        // The first rule that fits is taken, so one for an area has to stand before the general
        // one of the same key: an `employee_id` under field/ is looked up among the field
        // employees, any other among those of hr/. Each key also needs a rule with an empty area,
        // as the search below relies on finding one.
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
            { "entry_id", "catalogs/", { "catalogs/*/entries" } },
            { "entry_id", QString(), {} },
            { "account_id", QString(), { "finance/accounts" } },
            { "finance_account_id", QString(), { "finance/accounts" } },
            { "party_account_id", QString(), { "finance/accounts" } },
            { "endorsed_account_id", QString(), { "finance/accounts" } },
            { "treasury_account_id", QString(), { "treasury/accounts" } },
            { "charge_id", QString(), { "finance/accounts/*/entries" } },
            { "finance_entry_id", QString(), { "finance/accounts/*/entries" } },
        };
        // Only keys named in the table are collected. An id under a key that has no rule is not
        // checked at all.
        QSet<QString> keys;
        for (const Reference &reference : references)
            keys.insert(reference.key);
        // The ids of the rows of each list named.
        QHash<QString, QSet<QString>> listed;
        const auto idsOf = [&](const QString &list) {
            QSet<QString> ids;
            const QStringList parts = list.split(QStringLiteral("/*/"));
            const QJsonArray owners = fixtures.rows(api + parts.first());
            for (const QJsonValue owner : owners) {
                const QString id = owner.toObject().value(QStringLiteral("id")).toString();
                // For a plain list the owner is itself the row. Wrapping it in a list of one lets
                // both kinds go through the same loop.
                const QJsonArray rows = parts.size() == 1
                    ? QJsonArray { owner }
                    : fixtures.rows(api + parts.first() + QLatin1Char('/') + id + QLatin1Char('/')
                        + parts.last());
                for (const QJsonValue row : rows)
                    ids.insert(row.toObject().value(QStringLiteral("id")).toString());
            }
            return ids;
        };
        // All lists are read before the walk begins. Several keys share a list, such as the four
        // that name a current account, so it is read once and kept under its name.
        for (const Reference &reference : references) {
            for (const QString &list : reference.lists) {
                if (!listed.contains(list))
                    listed.insert(list, idsOf(list));
            }
        }

        QStringList dangling;
        int named = 0;
        QDirIterator files(
            resources, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // The path below the resources folder, without its leading slash. It is also what the
            // warning prints.
            const QString relative = file.mid(resources.size() + 1);
            // What follows /api/v1/ in the path: GET/api/v1/hr/employees.json gives
            // hr/employees.json. The areas of the table are matched against the start of this.
            const QString area = relative.mid(relative.indexOf(api) + api.size());
            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
            // The keys come back with their ids, since the same id text could be right under one
            // key and dangling under another.
            QList<QPair<QString, QString>> found;
            collect(
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
                keys, &found);
            for (const auto &[key, id] : found) {
                const Reference *reference = nullptr;
                // The loop runs on after a hit but keeps the first one. An empty area is the start
                // of every path, so the general rule always fits and the pointer is set when it is
                // used below.
                for (const Reference &candidate : references) {
                    if (!reference && candidate.key == key && area.startsWith(candidate.area))
                        reference = &candidate;
                }
                // A rule without lists takes any id. It is there so that `entry_id` outside the
                // catalogs is not held against the catalog entries.
                bool known = reference->lists.isEmpty();
                // With several lists it is enough to be in one of them.
                for (const QString &list : reference->lists)
                    known = known || listed.value(list).contains(id);
                ++named;
                if (!known)
                    dangling.append(QStringLiteral("%1: %2 %3").arg(relative, key, id));
            }
        }
        // Guards against a walk that finds nothing, for instance after the folder has moved.
        // Without it an empty result would pass.
        QVERIFY(named > 100);
        // Every dangling id is printed with its file and key before the test fails, so that they
        // can be put right in one go.
        for (const QString &line : dangling)
            qWarning("dangling id in %s", qPrintable(line));
        QVERIFY2(dangling.isEmpty(), "fixtures name records that their lists lack");
    }

    // Every reference record that is in use is offered where the other
    // pages and the server's own checks pick it from (an archived one only
    // where the inactive are listed too), so a definition of the settings
    // page is never missing from a picker.
    void referenceRecordsAreOfferedWhereTheyArePicked_data()
    {
        // The folder of the settings page's own list, below reference-data/. Its records are what
        // the other lists are measured against.
        QTest::addColumn<QString>("kind");
        // Lists that must have every record, the inactive ones as well. Those under `activeOnly`
        // must have the active ones and no other.
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QStringList>("activeOnly");
        QTest::newRow("categories")
            << "categories" << QStringList { "lookups/categories" } << QStringList();
        QTest::newRow("warehouses")
            << "warehouses" << QStringList() << QStringList { "lookups/warehouses" };
        // Units are offered in two places, a lookup and a list of their own, and both have to hold
        // all of them.
        QTest::newRow("units") << "units" << QStringList { "lookups/units", "units" }
                               << QStringList();
        // An archived tax rate or warehouse must not be offered for new documents, so these lists
        // are held to the active records.
        QTest::newRow("tax rates")
            << "tax-rates" << QStringList() << QStringList { "lookups/tax-rates", "tax-rates" };
    }

    void referenceRecordsAreOfferedWhereTheyArePicked()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, all);
        QFETCH(QStringList, activeOnly);
        DevFixtures fixtures;
        fixtures.setFolder(DevServer::defaultFixtures() + QStringLiteral("/resources"));
        const QString api = QStringLiteral("/api/v1/");
        QStringList wrong;
        for (const QJsonValue value :
            fixtures.rows(api + QStringLiteral("reference-data/") + kind)) {
            const QJsonObject record = value.toObject();
            const QString id = record.value(QStringLiteral("id")).toString();
            // A record without the field counts as in use, so leaving it out of a fixture does not
            // excuse the record from being listed.
            const bool active = record.value(QStringLiteral("is_active")).toBool(true);
            for (const QString &list : all + activeOnly) {
                // An empty row means that the list does not have the id.
                const bool offered = !fixtures.row(api + list, id).isEmpty();
                // Wrong in either direction. An active record has to be offered in each list. An
                // archived one has to be offered in a list of `all` and must be absent from the
                // others, so an archived warehouse found in the lookup is reported as offered.
                if (offered != (active || all.contains(list)))
                    wrong << QStringLiteral("%1 %2 in %3")
                                 .arg(id,
                                     offered ? QStringLiteral("offered")
                                             : QStringLiteral("missing"),
                                     list);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // What a server refuses is refused with 422 naming the field, with a
    // sentence that says what is wrong: a product without its name or stock
    // code, a quantity of zero or below, a decimal sent as a number (which
    // a server reads from text only), a tax rate or parent that is not
    // there, a reversal of nothing, a worksheet of no supplier. A reversed
    // entry, or a reversal, is not reversed again (409).
    void refusalsNameTheRealFault_data()
    {
        // The method matters beyond the request itself: PATCH and PUT go through the call that
        // adds the record's versions, and GET gets no key.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        // Compared whole and in order. It is empty for the 409 rows, where the state of a record
        // is the reason and no field of the request is to blame.
        QTest::addColumn<QStringList>("fields");
        // A part of the sentence, not all of it, so that a row can leave out names or amounts that
        // the sentence may also carry.
        QTest::addColumn<QString>("reason");
        const QString work
            = QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
        // Quantity and tax are JSON values and not strings, which lets a row send the number 5
        // where the text "5" is asked for.
        const auto quote = [](const QJsonValue &quantity, const QJsonValue &tax) {
            return QJsonObject { { "customer_id", "cus-anadolu" }, { "title", "Priz" },
                { "lines",
                    QJsonArray { QJsonObject { { "line_type", "PRODUCT" },
                        { "product_id", "prd-priz-ak" }, { "quantity", quantity },
                        { "discount_rate", "0" }, { "tax_rate_id", tax } } } } };
        };
        const auto movement = [](const QJsonValue &quantity) {
            return QJsonObject { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                { "quantity", quantity }, { "note", "" } };
        };
        // Revision 7 is the one that the work order is at, so a refusal comes from the entry to be
        // reversed and not from an old version.
        const auto reversal = [](const char *entry) {
            return QJsonObject { { "expected_revision", 7 }, { "action", "REVERSE" },
                { "reason", "Yanlış giriş düzeltmesi" }, { "dispatch_id", QJsonValue() },
                { "quantity", "1" }, { "reversal_of_id", entry } };
        };
        // The part of the sentence that asks for the decimal as text. It belongs to the rows that
        // send a JSON number.
        const QString number = QStringLiteral("metin olarak");
        const QString positive = QStringLiteral("Miktar sıfırdan büyük olmalı.");
        // Three fields are missing and all of them are named at once, in this order, although the
        // sentence speaks only of the name and the code.
        QTest::newRow("product without name or code")
            << QByteArray("POST") << "/api/v1/products" << QJsonObject() << 422
            << QStringList { "name", "sku", "unit_id" } << "Ürün adı ve stok kodu gerekli.";
        // Two spaces are no code: the text is judged without its blanks.
        QTest::newRow("product without code")
            << QByteArray("POST") << "/api/v1/products"
            << QJsonObject { { "name", "Sıva altı priz" }, { "sku", "  " },
                   { "unit_id", "unit-adet" } }
            << 422 << QStringList { "sku" } << "Ürün adı ve stok kodu gerekli.";
        // A change may leave the name out, but it may not send an empty one. Only `name` is
        // refused, since the code is not in the body.
        QTest::newRow("product name blanked")
            << QByteArray("PATCH") << "/api/v1/products/prd-nym-3x25"
            << QJsonObject { { "name", "" }, { "expected_price_version", 4 } } << 422
            << QStringList { "name" } << "Ürün adı ve stok kodu gerekli.";
        QTest::newRow("quote quantity zero")
            << QByteArray("POST") << "/api/v1/quotes" << quote("0", "tax-20") << 422
            << QStringList { "lines.0.quantity" } << positive;
        QTest::newRow("quote quantity negative")
            << QByteArray("POST") << "/api/v1/quotes/calculate" << quote("-5", "tax-20") << 422
            << QStringList { "lines.0.quantity" } << positive;
        // The number 5 would be a valid quantity as text. It is refused for its type, on the save
        // as on any other write, because a double cannot carry every decimal exactly.
        QTest::newRow("quote quantity as a number")
            << QByteArray("POST") << "/api/v1/quotes" << quote(5, "tax-20") << 422
            << QStringList { "lines.0.quantity" } << number;
        // The rate is looked up while calculating. An unknown id is refused, unlike a null, which
        // means a line without tax.
        QTest::newRow("quote line of no tax rate")
            << QByteArray("POST") << "/api/v1/quotes/calculate" << quote("2", "tax-99") << 422
            << QStringList { "lines.0.tax_rate_id" } << "Vergi oranı bulunamadı.";
        QTest::newRow("stock receipt quantity as a number")
            << QByteArray("POST") << "/api/v1/stock/receipts" << movement(2) << 422
            << QStringList { "quantity" } << number;
        QTest::newRow("stock receipt quantity zero")
            << QByteArray("POST") << "/api/v1/stock/receipts" << movement("0") << 422
            << QStringList { "quantity" } << positive;
        QTest::newRow("stock issue quantity negative")
            << QByteArray("POST") << "/api/v1/stock/issues" << movement("-3") << 422
            << QStringList { "quantity" } << positive;
        // Sent with a valid name, so it is the parent alone that cannot be found.
        QTest::newRow("category under a missing parent")
            << QByteArray("POST") << "/api/v1/reference-data/categories"
            << QJsonObject { { "name", "Aydınlatma" }, { "parent_id", "cat-yok" } } << 422
            << QStringList { "parent_id" } << "Üst kategori bulunamadı.";
        // The parent asked for is a child of the category that is changed. Accepting it would
        // close a circle, and neither would hang below the top any more.
        QTest::newRow("category under its own child")
            << QByteArray("PATCH") << "/api/v1/reference-data/categories/cat-kablo"
            << QJsonObject { { "name", "Kablo" }, { "parent_id", "cat-kablo-enerji" } } << 422
            << QStringList { "parent_id" } << "alt kategorisinin altına";
        // Names are one a category each, as a person reads them.
        QTest::newRow("category of a name taken")
            << QByteArray("POST") << "/api/v1/reference-data/categories"
            << QJsonObject { { "name", "kablo" }, { "parent_id", QJsonValue() } } << 422
            << QStringList { "name" } << "kablo adında bir kategori zaten var.";
        // A rename is held to the same rule as a new name, and the sentence repeats the name as it
        // was sent. The letters are Turkish, with a dotted capital İ.
        QTest::newRow("category renamed to a name taken")
            << QByteArray("PATCH") << "/api/v1/reference-data/categories/cat-kumas"
            << QJsonObject { { "name", "İPLİK" } } << 422 << QStringList { "name" }
            << "İPLİK adında bir kategori zaten var.";
        // The definitions' sentences in their own letters.
        QTest::newRow("unit without a name")
            << QByteArray("POST") << "/api/v1/reference-data/units"
            << QJsonObject { { "code", "PAKET" }, { "name", " " }, { "decimal_places", 0 } } << 422
            << QStringList { "name" } << "Birim adı gerekli.";
        // The sentence names the kind of record, here the warehouse, in the way that the unit
        // above and the tax rate below have theirs.
        QTest::newRow("warehouse without a name")
            << QByteArray("POST") << "/api/v1/reference-data/warehouses"
            << QJsonObject { { "code", "DEPO9" }, { "name", "" } } << 422 << QStringList { "name" }
            << "Depo adı gerekli.";
        QTest::newRow("tax rate without a code")
            << QByteArray("POST") << "/api/v1/reference-data/tax-rates"
            << QJsonObject { { "code", "" }, { "name", "KDV %5" }, { "rate_percent", "5" } } << 422
            << QStringList { "code" } << "Vergi oranı kodu gerekli.";
        // The code is refused and not the name, which is new. The rate of 20 may well exist
        // already: only codes have to differ.
        QTest::newRow("tax rate of a code taken")
            << QByteArray("POST") << "/api/v1/reference-data/tax-rates"
            << QJsonObject { { "code", "kdv20" }, { "name", "KDV yirmi" },
                   { "rate_percent", "20" } }
            << 422 << QStringList { "code" } << "Vergi oranı kodu kdv20 zaten kullanılıyor.";
        // 422 for an entry that is not there. The two rows after it are 409, because there the
        // entry is found and its state forbids the reversal.
        QTest::newRow("reversal of no entry")
            << QByteArray("POST") << work + "/entries/preview" << reversal("fe-9999") << 422
            << QStringList { "reversal_of_id" } << "Ters kaydı yapılacak kalem bulunamadı.";
        QTest::newRow("reversal of a reversed entry")
            << QByteArray("POST") << work + "/entries/preview" << reversal("fe-0103") << 409
            << QStringList() << "zaten";
        // Reversing a reversal would bring the first entry back by a side door, so it has a
        // sentence of its own and is not reported as already reversed.
        QTest::newRow("reversal of a reversal")
            << QByteArray("POST") << work + "/entries/preview" << reversal("fe-0104") << 409
            << QStringList() << "Ters kaydın kendisi";
        const QString finance = QStringLiteral("/api/v1/finance/preview");
        // Gives an amount of a settlement to a due. The settlement is the target and the due the
        // charge, and each of them can be at fault in its own way.
        const auto match = [](const char *settlement, const char *charge, const char *amount) {
            return QJsonObject {
                { "kind", "MATCH" }, { "entry_date", "2026-03-02" }, { "target_id", settlement },
                { "allocations",
                    QJsonArray { QJsonObject { { "charge_id", charge }, { "amount", amount } } } }
            };
        };
        // One ten-thousandth more than the 4000 that this settlement still has to give. Matching
        // exactly 4000 is accepted in the table of later reads.
        QTest::newRow("match of more than is unallocated")
            << QByteArray("POST") << finance << match("fe-1004", "fe-1003", "4000.0001") << 422
            << QStringList { "allocations.0.amount" } << "dağıtılmayan tutarı aşıyor";
        // An empty id gets the sentence that asks for a choice, and not the one of the next row,
        // which says that the document was not found.
        QTest::newRow("match without a due")
            << QByteArray("POST") << finance << match("fe-1004", "", "100") << 422
            << QStringList { "allocations.0.charge_id" } << "borç / alacak belgesini seçin";
        // The due exists, but on another account. It is refused as not found in this one.
        QTest::newRow("match to another account's due")
            << QByteArray("POST") << finance << match("fe-1004", "fe-2001", "100") << 422
            << QStringList { "allocations.0.charge_id" } << "belgesi bu hesapta bulunamadı";
        // Here it is the settlement that cannot be used, so the target is named and the allocation
        // is left alone.
        QTest::newRow("match of a reversed payment")
            << QByteArray("POST") << finance << match("fe-1005", "fe-1003", "100") << 422
            << QStringList { "target_id" } << "tahsilat / ödeme bulunamadı";
        QTest::newRow("unmatch of no allocation")
            << QByteArray("POST") << finance
            << QJsonObject { { "kind", "UNMATCH" }, { "entry_date", "2026-03-02" },
                   { "description", "" }, { "target_id", "al-9999" } }
            << 422 << QStringList { "target_id" } << "belge dağıtımı bulunamadı";
        // The operation is a real one, and only the entry within it is unknown. The field named
        // must therefore be `entry_id` and not `target_id`.
        QTest::newRow("current-account reversal of no entry")
            << QByteArray("POST") << finance
            << QJsonObject { { "kind", "REVERSE" }, { "entry_date", "2026-03-02" },
                   { "description", "" }, { "target_id", "op-0417" }, { "entry_id", "fe-9999" } }
            << 422 << QStringList { "entry_id" } << "Ters kaydı yapılacak kayıt bulunamadı.";
        // The only read in this table. The test sends it without a key, and the supplier comes
        // from the query.
        QTest::newRow("worksheet of no supplier")
            << QByteArray("GET") << "/api/v1/catalogs/worksheet?supplier_id=sup-yok&page=1"
            << QJsonObject() << 422 << QStringList { "supplier_id" } << "Tedarikçi bulunamadı.";

        // The field at fault is the one named, and values stay in their range.
        QJsonObject unknownProduct = movement("5");
        unknownProduct.insert("product_id", "prd-yok");
        QTest::newRow("stock receipt of no product")
            << QByteArray("POST") << "/api/v1/stock/receipts" << unknownProduct << 422
            << QStringList { "product_id" } << "Ürün bulunamadı.";
        // A conversion writes no record but looks its product up in the same way and says the same
        // sentence.
        QTest::newRow("conversion of no product")
            << QByteArray("POST") << "/api/v1/stock/conversion"
            << QJsonObject { { "product_id", "prd-yok" }, { "quantity", "5" } } << 422
            << QStringList { "product_id" } << "Ürün bulunamadı.";
        QJsonObject otherUnit = movement("5");
        // The unit that the client believes the product to have. A difference means that the
        // product has changed since the page was loaded, so the answer is 409 without a field and
        // the user has to look again.
        otherUnit.insert("expected_unit_id", "unit-kg");
        QTest::newRow("stock receipt in a unit changed since")
            << QByteArray("POST") << "/api/v1/stock/receipts" << otherUnit << 409 << QStringList()
            << "temel birimi değişti";
        // The places are a JSON value, because a count is sent as a number. Decimals are the ones
        // that have to be text.
        const auto unit = [](const QJsonValue &places) {
            return QJsonObject { { "code", "M3" }, { "name", "Metreküp" },
                { "decimal_places", places } };
        };
        const QString places = QStringLiteral("0 ile 3 ondalık");
        QTest::newRow("unit of 9 decimal places")
            << QByteArray("POST") << "/api/v1/reference-data/units" << unit(9) << 422
            << QStringList { "decimal_places" } << places;
        QTest::newRow("unit of negative decimal places")
            << QByteArray("POST") << "/api/v1/reference-data/units" << unit(-1) << 422
            << QStringList { "decimal_places" } << places;
        // Half a place is refused and not cut down to 1, which would pass the range of 0 to 3
        // without anybody noticing.
        QTest::newRow("unit of half a decimal place")
            << QByteArray("POST") << "/api/v1/reference-data/units" << unit(1.5) << 422
            << QStringList { "decimal_places" } << places;
        // The limit holds for a change as well as for a new unit. Only this field is sent.
        QTest::newRow("unit changed to 4 decimal places")
            << QByteArray("PATCH") << "/api/v1/reference-data/units/unit-kutu"
            << QJsonObject { { "decimal_places", 4 } } << 422 << QStringList { "decimal_places" }
            << places;
        // Days and hours are sent side by side and each has its own limit. In each row one of them
        // is within it, so the field that is named shows which check refused.
        const auto attendance = [](const char *days, const char *hours) {
            return QJsonObject { { "employee_id", "emp-0002" }, { "job_id", "job-0001" },
                { "work_date", "2026-03-02" }, { "status", "WORKED" }, { "days", days },
                { "hours", hours }, { "note", "" } };
        };
        const QString attendancePreview = QStringLiteral("/api/v1/hr/attendance/preview");
        QTest::newRow("attendance of 30 hours a day")
            << QByteArray("POST") << attendancePreview << attendance("1", "30") << 422
            << QStringList { "hours" } << "24 saattir";
        // A thousandth of an hour too much. Together with the row above it shows that 24 is a
        // limit on the value and not on whole hours.
        QTest::newRow("attendance of 24 and a bit hours")
            << QByteArray("POST") << attendancePreview << attendance("1", "24.001") << 422
            << QStringList { "hours" } << "24 saattir";
        QTest::newRow("attendance of negative hours")
            << QByteArray("POST") << attendancePreview << attendance("1", "-1") << 422
            << QStringList { "hours" } << "24 saattir";
        QTest::newRow("attendance of two days on one day")
            << QByteArray("POST") << attendancePreview << attendance("2", "8") << 422
            << QStringList { "days" } << "0 ile 1";
        // Zero is refused although the sentence speaks of 0 to 1: a day worked has to be more than
        // none. The zero hours of the same row are not named.
        QTest::newRow("attendance of no day")
            << QByteArray("POST") << attendancePreview << attendance("0", "0") << 422
            << QStringList { "days" } << "0 ile 1";
        // The days of social security are a count and come as a number. No month has more than 31.
        QTest::newRow("payroll of 40 social security days")
            << QByteArray("POST") << "/api/v1/hr/payroll/preview"
            << QJsonObject { { "period", "2026-02-01" }, { "net_salary", "40000" },
                   { "employee_id", "emp-0001" }, { "job_id", QJsonValue() }, { "sgk_days", 40 } }
            << 422 << QStringList { "sgk_days" } << "0 ile 31";

        // A name is one line of text, and no text carries a NUL or an escape.
        const QString oneLine = QStringLiteral("tek satır");
        // The NUL is added as a QChar, since in a plain C string it would end the text and the
        // name would arrive without it.
        QTest::newRow("customer name with a NUL")
            << QByteArray("POST") << "/api/v1/customers"
            << QJsonObject { { "name", QStringLiteral("Boğaziçi") + QChar(0) + "Yapı" },
                   { "type", "COMPANY" } }
            << 422 << QStringList { "name" } << oneLine;
        QTest::newRow("product name over two lines")
            << QByteArray("PATCH") << "/api/v1/products/prd-cat6"
            << QJsonObject { { "name", "Cat6 kablo\nSahte satır" } } << 422
            << QStringList { "name" } << oneLine;
        // The row is named a code, but it is the tax number that holds the tab. The name beside it
        // is valid and must not be listed.
        QTest::newRow("supplier code with a tab")
            << QByteArray("POST") << "/api/v1/suppliers"
            << QJsonObject { { "name", "Trakya Kablo" }, { "tax_number", "123\t456" } } << 422
            << QStringList { "tax_number" } << oneLine;
        // Changed in three steps, since the values taken out of a JSON object are copies: the line
        // is read, altered and put back, and the list with it.
        QJsonObject escaped = quote("1", "tax-20");
        QJsonObject line = escaped.value("lines").toArray().first().toObject();
        // The escape begins a colour sequence of a terminal. It would be invisible in a list and
        // act on any console the text is printed to.
        line.insert("description", QStringLiteral("Priz \x1b[31mkırmızı"));
        escaped.insert("lines", QJsonArray { line });
        QTest::newRow("quote line with an escape")
            << QByteArray("POST") << "/api/v1/quotes/calculate" << escaped << 422
            << QStringList { "lines.0.description" } << "kontrol karakteri";
    }

    void refusalsNameTheRealFault()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QStringList, fields);
        QFETCH(QString, reason);
        const auto run = start();
        QVERIFY(run);
        // Given even to rows that expect a refusal, so that no write is turned away for the lack
        // of a key and not for the fault it is about.
        if (method != "GET")
            body.insert(QStringLiteral("idempotency_key"), newKey());
        // A change goes with the versions the record is at.
        const DevServerCalls::Answer answer = method == "PATCH" || method == "PUT"
            ? run->calls->change(method, path, body)
            : run->calls->send(method, path, body);
        QVERIFY2(answer.status == status, answer.body.constData());
        const QJsonObject error = answer.object.value("error").toObject();
        // The whole body is printed on a failure. It holds the sentence that was given and the
        // fields that were named.
        QVERIFY2(error.value("message").toString().contains(reason), answer.body.constData());
        QStringList named;
        for (const QJsonValue field : error.value("fields").toArray())
            named << field.toString();
        // More fields than expected fail just as fewer do: the pages mark what is listed here, and
        // a right value must not be marked.
        QCOMPARE(named, fields);
        QCOMPARE(run->server.missing(), QStringList());
    }

    // A fiscal receipt takes each line into the device section of its tax
    // rate: a line of a rate the point-of-sale table does not map is refused
    // with a sentence naming it, and no receipt is prepared.
    void receiptLineOfAnUnmappedRateIsRefused()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // The table without the 1 % section.
        const DevServerCalls::Answer settings
            = calls.send("PUT", QStringLiteral("/api/v1/pos/settings"),
                { { "expected_revision", 3 }, { "enabled", true }, { "terminal_id", "AV00012345" },
                    { "departments",
                        QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } },
                            QJsonObject { { "tax_rate", "10" }, { "section_no", 2 } },
                            QJsonObject { { "tax_rate", "0" }, { "section_no", 4 } } } },
                    { "idempotency_key", newKey() } });
        // The settings are saved before the sale is made. If that failed, the old table with its
        // section for the rate would stay in force and the refusal below would not come.
        QVERIFY2(settings.status == 200, settings.body.constData());
        // One line at the 1 % rate, which is the one left out of the table above. The sale itself
        // is valid, as a rate without a section matters only to the fiscal receipt.
        QJsonObject sale { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
            { "warehouse_id", "wh-merkez" },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
            { "lines",
                QJsonArray {
                    QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
                        { "quantity", "2" }, { "unit_price_net", "12.50" },
                        { "discount_rate", "0" }, { "tax_rate_id", "tax-1" } } } } };
        const DevServerCalls::Answer calculated
            = calls.send("POST", QStringLiteral("/api/v1/sales/calculate"), sale);
        QVERIFY2(calculated.status == 200, calculated.body.constData());
        sale.insert("expected_hash", calculated.object.value("expected_hash"));
        sale.insert("idempotency_key", newKey());
        const DevServerCalls::Answer saved
            = calls.send("POST", QStringLiteral("/api/v1/sales"), sale);
        // The sale has to be saved for the receipt to have something to refer to. Its id is taken
        // from this answer.
        QVERIFY2(saved.status == 201, saved.body.constData());
        const QString receipt = QStringLiteral("/api/v1/sales/%1/pos-receipt")
                                    .arg(saved.object.value("id").toString());
        // The terminal is the one that the settings name, so the only thing left to refuse is the
        // tax rate.
        const DevServerCalls::Answer refused = calls.send("POST", receipt,
            { { "payment", "CASH" }, { "device", QJsonObject { { "terminal_id", "AV00012345" } } },
                { "idempotency_key", newKey() } });
        QCOMPARE(refused.status, 422);
        const QString said = refused.object.value("error").toObject().value("message").toString();
        // The line is named by its product, so the user can find it in a sale of many lines.
        QVERIFY2(said.contains(QStringLiteral("İzole bant 19 mm siyah")), qPrintable(said));
        // The %1 is no placeholder: nothing is filled in here. It is one per cent as Turkish
        // writes it, with the sign in front, and has to stand in the sentence just so.
        QVERIFY2(said.contains(QStringLiteral("KDV oranı (%1) yazarkasa bölüm tablosunda yok")),
            qPrintable(said));
        // The receipt is asked for at the same path it would have been made at. 404 shows that the
        // refusal left no half prepared one behind.
        QCOMPARE(calls.get(receipt).status, 404);
    }

    // Reads answer what was asked: a quote's revision as it was saved (an
    // older one with its own lines and totals), a revision the quote does
    // not have is 404, and the worksheet of the supplier asked for.
    void readsAnswerWhatWasAsked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("checks");
        // Without a revision the newest is answered, and `revision` and `current_revision` are
        // then the same.
        QTest::newRow("current revision")
            << "/api/v1/quotes/tkl-0042" << 200
            << QStringList { "revision=2", "current_revision=2", "grand_total=17910.00" };
        // The older revision says which one is current, 2, while its own number and total are
        // those of the first. A quantity of its second line is checked as well, so the newer lines
        // under an older number would fail.
        QTest::newRow("older revision")
            << "/api/v1/quotes/tkl-0042?revision=1" << 200
            << QStringList { "id=tkl-0042", "revision=1", "current_revision=2",
                   "grand_total=16740.00", "lines.1.quantity=1.000", "status=SENT" };
        QTest::newRow("revision past the newest")
            << "/api/v1/quotes/tkl-0042?revision=3" << 404 << QStringList();
        // Far past the end, to rule out that the newest is given for any number that is too large.
        QTest::newRow("revision 97 of a quote of one")
            << "/api/v1/quotes/tkl-0039?revision=97" << 404 << QStringList();
        // Revisions count from 1, so 0 is no way to ask for the newest.
        QTest::newRow("revision 0") << "/api/v1/quotes/tkl-0039?revision=0" << 404 << QStringList();
        // The document is held to the same rule as the record: no PDF of a revision that was not
        // saved.
        QTest::newRow("PDF of a revision past the newest")
            << "/api/v1/quotes/tkl-0039/pdf?revision=2" << 404 << QStringList();
        // This supplier has no rates of its own: the discount and the markup are JSON null,
        // written [null], and the general rule is an empty object. The purchase price is then the
        // bare 24.8000, and nothing of the other supplier's sheet may show through.
        QTest::newRow("worksheet of another supplier")
            << "/api/v1/catalogs/worksheet?supplier_id=sup-marmara-kablo&page=1" << 200
            << QStringList { "supplier_id=sup-marmara-kablo",
                   "supplier_name=Marmara Kablo ve Elektrik Malz. Ltd. Şti.",
                   "supplier_discount_rate=[null]", "general_rule=[{}]",
                   "items.0.product_id=prd-nym-3x25", "items.0.discount_rate=[null]",
                   "items.0.markup_rate=[null]", "items.0.purchase_price_net=24.8000" };
        // The other side of the row above: the supplier that has a discount shows it at the top
        // and in the rows that follow it.
        QTest::newRow("worksheet of its own supplier")
            << "/api/v1/catalogs/worksheet?supplier_id=sup-anadolu-elektrik&page=1" << 200
            << QStringList { "supplier_id=sup-anadolu-elektrik", "supplier_discount_rate=42.5000",
                   "items.0.discount_rate=42.5000", "items.0.markup_rate=38.0000" };
    }

    void readsAnswerWhatWasAsked()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QStringList, checks);
        const auto run = start();
        QVERIFY(run);
        const DevServerCalls::Answer answer = run->calls->get(path);
        QVERIFY2(answer.status == status, answer.body.constData());
        // The rows that expect 404 have no checks, and the list of failures is then empty.
        const QStringList failures = mismatches(answer.object, checks);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // Every revision that a listed quote lists opens as itself, with the
    // total its entry shows, and its PDF is of that revision; after a new
    // revision is saved, the one before it still opens as it was.
    void everyListedRevisionOpensAsItself()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        int opened = 0;
        // Archived quotes are listed apart from the others but have to open just the same.
        for (const char *archive : { "false", "true" }) {
            const QJsonArray quotes
                = calls.get(QStringLiteral("/api/v1/quotes?search=&page=1&is_archived=") + archive)
                      .object.value("items")
                      .toArray();
            for (const QJsonValue quote : quotes) {
                const QString id = quote.toObject().value("id").toString();
                const QString base = QStringLiteral("/api/v1/quotes/") + id;
                // The revisions come as a bare list, so it is parsed from the body below and not
                // taken from the answer's object.
                const DevServerCalls::Answer listed = calls.get(base + "/revisions");
                QCOMPARE(listed.status, 200);
                const QJsonArray entries = QJsonDocument::fromJson(listed.body).array();
                // Every quote has at least the revision it was made with. An empty list would skip
                // the loop and leave the quote unchecked.
                QVERIFY2(!entries.isEmpty(), qPrintable(id));
                for (const QJsonValue entry : entries) {
                    const int revision = entry.toObject().value("revision").toInt();
                    const QString asked = QStringLiteral("?revision=%1").arg(revision);
                    const DevServerCalls::Answer read = calls.get(base + asked);
                    QVERIFY2(read.status == 200, qPrintable(id + asked));
                    QCOMPARE(read.object.value("revision").toInt(), revision);
                    // The total in the list is compared with that of the record. The two may come
                    // from different fixtures and have to agree.
                    QCOMPARE(
                        read.object.value("grand_total"), entry.toObject().value("grand_total"));
                    const DevServerCalls::Answer pdf = calls.get(base + "/pdf" + asked);
                    QCOMPARE(pdf.status, 200);
                    // The number is looked for in the text of the PDF, as the status would be 200
                    // for a document of the wrong revision too.
                    QVERIFY2(DevPdf::textOf(pdf.body).contains(
                                 QStringLiteral("revizyon %1").arg(revision)),
                        qPrintable(id + asked));
                    ++opened;
                }
            }
        }
        // A lower bound, so that a list which comes back empty does not let the test pass without
        // having opened anything.
        QVERIFY(opened >= 8);

        // This quote has only its first revision. The save changes title, customer and lines, so
        // the two revisions differ in all that is checked below.
        const DevServerCalls::Answer saved
            = calls.send("PATCH", QStringLiteral("/api/v1/quotes/tkl-0039"),
                { { "customer_id", "cus-anadolu" }, { "title", "İkinci sürüm" },
                    { "lines", lineOf("prd-priz-ak", "2") }, { "expected_revision", 1 } });
        QVERIFY2(saved.status == 200, saved.body.constData());
        QCOMPARE(saved.object.value("revision").toInt(), 2);
        const DevServerCalls::Answer first
            = calls.get(QStringLiteral("/api/v1/quotes/tkl-0039?revision=1"));
        QCOMPARE(first.status, 200);
        // Revision 1 keeps the old title and total. Only `current_revision` has moved, which tells
        // the reader that a newer one exists.
        const QStringList failures = mismatches(first.object,
            { "revision=1", "current_revision=2", "grand_total=8640.00", "title=Banyo dolabı" });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        // Both documents are read after the save, so the older one must still be made from its own
        // revision.
        QVERIFY(DevPdf::textOf(calls.get(QStringLiteral("/api/v1/quotes/tkl-0039/pdf?revision=1")).body)
                    .contains(QStringLiteral("revizyon 1")));
        QVERIFY(DevPdf::textOf(calls.get(QStringLiteral("/api/v1/quotes/tkl-0039/pdf?revision=2")).body)
                    .contains(QStringLiteral("revizyon 2")));
        const QJsonArray revisions = QJsonDocument::fromJson(
            calls.get(QStringLiteral("/api/v1/quotes/tkl-0039/revisions")).body)
                                         .array();
        // The new revision is added to the list and stands first, ahead of the one it follows.
        QCOMPARE(revisions.size(), 2);
        QCOMPARE(revisions.first().toObject().value("revision").toInt(), 2);
    }

    // What a write changed shows in what is read afterwards: a category's
    // parent name follows its parent, open dues follow a payment, a match,
    // an unmatch and a reversal (with the account's entries, the
    // settlement's allocations and the purchase charged), a work-order
    // entry and its reversal are listed in their section, the worksheet
    // keeps each supplier's discount and markups apart, a reference record
    // shows in the lists it is picked from, and new records get ids and
    // numbers of their own. Some writes follow others (`earlier`: each
    // {"method", "path", "body", "preview"}).
    void writesShowInLaterReads_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("checks");
        // Steps that have to come first, on the same server. Most rows have none and give an empty
        // list.
        QTest::addColumn<QJsonArray>("earlier");
        const QString categories = QStringLiteral("/api/v1/reference-data/categories?page=1");
        const QString work
            = QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
        // The amount is used both for the payment and for its allocation, so the payment is given
        // to the due in full and nothing of it stays unallocated.
        const auto payment = [](const char *account, const char *direction, const char *charge,
                                 const char *amount) {
            return QJsonObject { { "kind", "PAYMENT" }, { "amount", amount },
                { "entry_date", "2026-03-02" }, { "direction", direction }, { "method", "CASH" },
                { "description", "Belge ödemesi" }, { "account_id", account },
                { "allocations",
                    QJsonArray {
                        QJsonObject { { "charge_id", charge }, { "amount", amount } } } } };
        };
        // As in the table of refusals, but here with entries that can be reversed.
        const auto reversal = [](const char *entry) {
            return QJsonObject { { "expected_revision", 7 }, { "action", "REVERSE" },
                { "reason", "Yanlış giriş düzeltmesi" }, { "dispatch_id", QJsonValue() },
                { "quantity", "1" }, { "reversal_of_id", entry } };
        };
        // A null parent means the top level. Name and id of the parent have to go together, and
        // null is written [null] in the checks.
        QTest::newRow("category moved to the top")
            << QByteArray("PATCH") << "/api/v1/reference-data/categories/cat-kablo-enerji"
            << QJsonObject { { "name", "Enerji kabloları" }, { "parent_id", QJsonValue() } }
            << QString() << categories
            << QStringList { "items.4.id=cat-kablo-enerji", "items.4.parent_id=[null]",
                   "items.4.parent_name=[null]" }
            << QJsonArray();
        // The name of the new parent was not sent. It has to be looked up when the list is read or
        // updated with the change.
        QTest::newRow("category moved under another")
            << QByteArray("PATCH") << "/api/v1/reference-data/categories/cat-kablo-enerji"
            << QJsonObject { { "name", "Enerji kabloları" }, { "parent_id", "cat-aksesuar" } }
            << QString() << categories
            << QStringList { "items.4.parent_id=cat-aksesuar", "items.4.parent_name=Aksesuar" }
            << QJsonArray();
        // The write touches the parent and the check is on its child: a name copied into the
        // child's row would still be the old one.
        QTest::newRow("parent renamed")
            << QByteArray("PATCH") << "/api/v1/reference-data/categories/cat-kablo"
            << QJsonObject { { "name", "Kablolar" }, { "parent_id", QJsonValue() } } << QString()
            << categories << QStringList { "items.3.name=Kablolar", "items.4.parent_name=Kablolar" }
            << QJsonArray();
        // The list had six categories, so the new one is row 6.
        QTest::newRow("new category under a parent")
            << QByteArray("POST") << "/api/v1/reference-data/categories"
            << QJsonObject { { "name", "Aydınlatma" }, { "parent_id", "cat-kablo" } } << QString()
            << categories << QStringList { "items.6.name=Aydınlatma", "items.6.parent_name=Kablo" }
            << QJsonArray();
        // The due had 21500 left, and 1500 of it is paid. It is not settled, so it stays in the
        // list and the total of 15 does not change.
        QTest::newRow("due paid in part")
            << QByteArray("POST") << "/api/v1/finance/operations"
            << payment("fa-0001", "IN", "fe-1001", "1500") << "/api/v1/finance/preview"
            << "/api/v1/finance/dues?page=1"
            << QStringList { "items.1.id=fe-1001", "items.1.remaining=20000.0000",
                   "items.1.available=20000.0000", "total=15" }
            << QJsonArray();
        // The newest entry, the payment, is row 0 and has nothing left to allocate. The charge it
        // paid shows the same 20000.0000 here as in the list of dues.
        QTest::newRow("charge in its account's entries")
            << QByteArray("POST") << "/api/v1/finance/operations"
            << payment("fa-0001", "IN", "fe-1001", "1500") << "/api/v1/finance/preview"
            << "/api/v1/finance/accounts/fa-0001/entries?page=1"
            << QStringList { "items.0.kind=SETTLEMENT", "items.0.unallocated=0.0000",
                   "items.6.id=fe-1001", "items.6.remaining=20000.0000" }
            << QJsonArray();
        // Nothing remains of the due, so it leaves the list: 14 are left, and the one after it
        // moves up to row 2.
        QTest::newRow("due paid in full")
            << QByteArray("POST") << "/api/v1/finance/operations"
            << payment("fa-0002", "OUT", "fe-2002", "5000") << "/api/v1/finance/preview"
            << "/api/v1/finance/dues?page=1"
            << QStringList { "total=14", "items.1.id=fe-1001", "items.2.id=fe-tsl-0012",
                   "items.3.id=fe-1501" }
            << QJsonArray();
        // The 400 of this due less 150 leaves 250.0000. What is still available to be paid is a
        // figure of its own, 0.0000 here, and must not be taken for what remains.
        QTest::newRow("payment entry numbered after every entry")
            << QByteArray("POST") << "/api/v1/finance/operations"
            << payment("fa-0006", "IN", "fe-6002", "150") << "/api/v1/finance/preview"
            << "/api/v1/finance/dues?page=1"
            << QStringList { "items.11.id=fe-6002", "items.11.remaining=250.0000",
                   "items.11.available=0.0000" }
            << QJsonArray();
        // The reversal is a new row with the amount turned round, and the original stays and is
        // marked. Each row of this table has a server of its own, so fe-8002 here is not the
        // payment of that id further down.
        QTest::newRow("labour entry reversed")
            << QByteArray("POST") << work + "/entries" << reversal("fe-0106")
            << work + "/entries/preview"
            << work + "/entries?page_size=20&page_number=1&category=LABOR"
            << QStringList { "total=3", "items.0.id=fe-8002", "items.0.reversal_of_id=fe-0106",
                   "items.0.total=-2700.00", "items.1.id=fe-0106", "items.1.reversed=true" }
            << QJsonArray();
        // Another entry stands between the reversal and its original here, so the original is row
        // 2. The list is narrowed to the material, and the reversal has to be in that section too.
        QTest::newRow("material entry reversed")
            << QByteArray("POST") << work + "/entries" << reversal("fe-0102")
            << work + "/entries/preview"
            << work + "/entries?page_size=20&page_number=1&category=MATERIAL"
            << QStringList { "total=6", "items.0.reversal_of_id=fe-0102", "items.0.total=-1140.00",
                   "items.2.id=fe-0102", "items.2.reversed=true" }
            << QJsonArray();
        // Two hours at 500 make 1000.00. A null rate is kept as null and is not replaced by a
        // usual rate.
        QTest::newRow("labour entry without tax")
            << QByteArray("POST") << work + "/entries"
            << QJsonObject { { "expected_revision", 7 }, { "action", "LABOR" },
                   { "reason", "Ek işçilik" }, { "dispatch_id", QJsonValue() }, { "quantity", "2" },
                   { "description", "Ek montaj" }, { "unit", "saat" }, { "unit_price_net", "500" },
                   { "discount_rate", "0" }, { "tax_rate_id", QJsonValue() }, { "billable", true } }
            << work + "/entries/preview" << work + "/entries?page_size=20&page_number=1"
            << QStringList { "total=8", "items.0.category=LABOR", "items.0.total=1000.00",
                   "items.0.tax_rate_id=[null]" }
            << QJsonArray();
        // The numbers follow the largest one that the list holds, 8, and the newest count comes
        // first.
        QTest::newRow("count numbered after every count")
            << QByteArray("POST") << "/api/v1/stock-counts"
            << QJsonObject { { "title", "Raf sayımı" }, { "warehouse_id", "wh-sube" },
                   { "scope", "EMPTY" } }
            << QString() << "/api/v1/stock-counts?page=1"
            << QStringList { "total=5", "items.0.id=cnt-0009", "items.0.count_no=SAY-2026-0009",
                   "items.1.id=cnt-0008" }
            << QJsonArray();
        // The price of 24.8000 less 30 % is 17.3600. The supplier had no discount before, so the
        // revision goes from 0 to 1.
        QTest::newRow("another supplier's discount")
            << QByteArray("POST") << "/api/v1/catalogs/suppliers/sup-marmara-kablo/discount"
            << QJsonObject { { "discount_rate", "30" }, { "expected_revision", 0 } } << QString()
            << "/api/v1/catalogs/worksheet?supplier_id=sup-marmara-kablo&page=1"
            << QStringList { "supplier_discount_rate=30.0000", "supplier_discount_revision=1",
                   "items.0.discount_rate=30.0000", "items.0.purchase_price_net=17.3600" }
            << QJsonArray();
        // The same write as above, read in the sheet of the other supplier, where the rate has to
        // stay at 42.5.
        QTest::newRow("another supplier's discount leaves this sheet")
            << QByteArray("POST") << "/api/v1/catalogs/suppliers/sup-marmara-kablo/discount"
            << QJsonObject { { "discount_rate", "30" }, { "expected_revision", 0 } } << QString()
            << "/api/v1/catalogs/worksheet?supplier_id=sup-anadolu-elektrik&page=1"
            << QStringList { "supplier_discount_rate=42.5000", "items.0.discount_rate=42.5000" }
            << QJsonArray();
        // The rule is for a product that both sheets show. The 45 belongs to the one supplier, and
        // the sheet of the other keeps its 35.
        QTest::newRow("another supplier's markup leaves this sheet")
            << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-marmara-kablo/man-noas"
            << QJsonObject { { "product_id", "prd-katalog-led" }, { "markup_rate", "45" },
                   { "expected_revision", 0 } }
            << QString()
            << "/api/v1/catalogs/cat-noas-2026/worksheet?supplier_id=sup-anadolu-elektrik&page=1"
            << QStringList { "items.0.markup_rate=35.0000" } << QJsonArray();

        // Dues given back, and settled again.
        const QString finance = QStringLiteral("/api/v1/finance/operations");
        const QString financePreview = QStringLiteral("/api/v1/finance/preview");
        const QString dues = QStringLiteral("/api/v1/finance/dues?page=1");
        // Puts a finance body into the form that the test takes its earlier steps in. Path and
        // preview are the same for all of them.
        const auto operation = [&](const QJsonObject &body) {
            return QJsonObject { { "method", "POST" }, { "path", finance },
                { "preview", financePreview }, { "body", body } };
        };
        // Needs the operation and the entry within it, as the treasury's own reversal does not.
        const auto reverse = [](const char *operationId, const char *entry) {
            return QJsonObject { { "kind", "REVERSE" }, { "entry_date", "2026-03-02" },
                { "description", "Yanlış tahsilat" }, { "target_id", operationId },
                { "entry_id", entry } };
        };
        // Names the allocation itself, and not the payment or the due that it joins.
        const auto unmatch = [](const char *allocation) {
            return QJsonObject { { "kind", "UNMATCH" }, { "entry_date", "2026-03-02" },
                { "description", "Yanlış belge" }, { "target_id", allocation } };
        };
        // The settlement has exactly this amount unallocated, so matching it uses up the whole.
        const QJsonObject match { { "kind", "MATCH" }, { "entry_date", "2026-03-02" },
            { "target_id", "fe-1004" },
            { "allocations",
                QJsonArray { QJsonObject { { "charge_id", "fe-1003" }, { "amount", "4000" } } } } };
        // The payment of the whole of fe-2002 made first below is operation
        // op-0486, entry fe-8002, allocation al-0092: each numbered after
        // the largest of its kind that the fixtures hold.
        const QJsonArray paidInFull { operation(payment("fa-0002", "OUT", "fe-2002", "5000")) };
        // The reversed payment had given 15000 to this due. The 21500 that remained and these make
        // 36500, for what remains and for what is available.
        QTest::newRow("payment reversed owes its due again")
            << QByteArray("POST") << finance << reverse("op-0417", "fe-1002") << financePreview
            << dues
            << QStringList { "total=15", "items.1.id=fe-1001", "items.1.remaining=36500.0000",
                   "items.1.available=36500.0000" }
            << QJsonArray();
        // The reversal is added on top, so the rows below move down by one: the charge is row 6
        // here and row 5 in the unmatch further down, which adds no entry.
        QTest::newRow("payment reversed in its account's entries")
            << QByteArray("POST") << finance << reverse("op-0417", "fe-1002") << financePreview
            << "/api/v1/finance/accounts/fa-0001/entries?page=1"
            << QStringList { "items.0.kind=REVERSAL", "items.0.amount=15000.0000",
                   "items.6.id=fe-1001", "items.6.remaining=36500.0000", "items.5.id=fe-1002",
                   "items.5.is_reversed=true" }
            << QJsonArray();
        // The allocations go with the payment. One that was left would count towards the due a
        // second time if the due was paid again.
        QTest::newRow("payment reversed has no allocations")
            << QByteArray("POST") << finance << reverse("op-0417", "fe-1002") << financePreview
            << "/api/v1/finance/entries/fe-1002/allocations?page=1" << QStringList { "total=0" }
            << QJsonArray();
        // The payment had come in through the bank. Its reversal takes the 15000 back out:
        // 137210.75 becomes 122210.75.
        QTest::newRow("payment reversed with its bank movement")
            << QByteArray("POST") << finance << reverse("op-0417", "fe-1002") << financePreview
            << "/api/v1/treasury/accounts/ta-0002" << QStringList { "balance=122210.7500" }
            << QJsonArray();
        // The earlier step pays the due in full and takes it off the list. The reversal brings it
        // back at its old place, with a negative amount, as it is money owed to a supplier.
        QTest::newRow("due paid in full and reversed is listed again")
            << QByteArray("POST") << finance << reverse("op-0486", "fe-8002") << financePreview
            << dues
            << QStringList { "total=15", "items.2.id=fe-2002", "items.2.remaining=-5000.0000" }
            << paidInFull;
        // Reads the payment by the number it gets on a fresh server. Its one allocation is the
        // amount and the due that were sent with it.
        QTest::newRow("payment lists what it allocated")
            << QByteArray("POST") << finance << payment("fa-0001", "IN", "fe-1001", "1500")
            << financePreview << "/api/v1/finance/entries/fe-8002/allocations?page=1"
            << QStringList { "total=1", "items.0.charge_id=fe-1001", "items.0.amount=1500.0000" }
            << QJsonArray();
        // Takes the allocation away without touching the payment, and the due owes as much as it
        // does after a reversal.
        QTest::newRow("unmatch owes the due again")
            << QByteArray("POST") << finance << unmatch("al-0091") << financePreview << dues
            << QStringList { "items.1.id=fe-1001", "items.1.remaining=36500.0000",
                   "items.1.available=36500.0000" }
            << QJsonArray();
        // The payment itself stays booked, so its 15000 are now unallocated and can be matched to
        // another due.
        QTest::newRow("unmatched amount is unallocated")
            << QByteArray("POST") << finance << unmatch("al-0091") << financePreview
            << "/api/v1/finance/accounts/fa-0001/entries?page=1"
            << QStringList { "items.5.remaining=36500.0000", "items.4.id=fe-1002",
                   "items.4.unallocated=15000.0000" }
            << QJsonArray();
        // The allocation made by the earlier step is undone. The due had left the list and must be
        // found again, although nothing in the list told of it.
        QTest::newRow("unmatch of a due paid in full lists it again")
            << QByteArray("POST") << finance << unmatch("al-0092") << financePreview << dues
            << QStringList { "total=15", "items.2.id=fe-2002", "items.2.remaining=-5000.0000" }
            << paidInFull;
        // The due goes from 27250 to 23250. What is available stays 10000 below what remains, so
        // both have to be lowered by the 4000.
        QTest::newRow("match settles the due")
            << QByteArray("POST") << finance << match << financePreview << dues
            << QStringList { "items.8.id=fe-1003", "items.8.remaining=23250.0000",
                   "items.8.available=13250.0000" }
            << QJsonArray();
        // The same match from the side of the account: the settlement has nothing left, and the
        // due is lowered in the entries as it is in the list of dues.
        QTest::newRow("match allocates what was unallocated")
            << QByteArray("POST") << finance << match << financePreview
            << "/api/v1/finance/accounts/fa-0001/entries?page=1"
            << QStringList { "items.3.id=fe-1003", "items.3.remaining=23250.0000",
                   "items.2.id=fe-1004", "items.2.unallocated=0.0000" }
            << QJsonArray();
        // This settlement had no allocation until now, so the one listed is the one just made.
        QTest::newRow("match listed among the allocations")
            << QByteArray("POST") << finance << match << financePreview
            << "/api/v1/finance/entries/fe-1004/allocations?page=1"
            << QStringList { "total=1", "items.0.charge_id=fe-1003", "items.0.amount=4000.0000" }
            << QJsonArray();
        // The charge belongs to a purchase, which has to show as paid when it is opened. The
        // purchase writes its sums with two decimals, and the ledger with four.
        QTest::newRow("purchase paid")
            << QByteArray("POST") << finance << payment("fa-0009", "OUT", "fe-pr-0142", "52840")
            << financePreview << "/api/v1/purchase-receipts/pr-0142"
            << QStringList { "finance.status=PAID", "finance.remaining=0.00",
                   "finance.paid=52840.00" }
            << QJsonArray();

        // Reference records in the lists they are picked from.
        const QString references = QStringLiteral("/api/v1/reference-data/");
        // The write goes to the definitions and the read to the lookup that other pages pick from,
        // so a list kept apart would still show six.
        QTest::newRow("new category offered")
            << QByteArray("POST") << references + "categories"
            << QJsonObject { { "name", "Aydınlatma" }, { "parent_id", "cat-kablo" } } << QString()
            << "/api/v1/lookups/categories?page_size=20"
            << QStringList { "total=7", "items.6.name=Aydınlatma" } << QJsonArray();
        // A rename must not add a row: the total stays at 6 and the new name stands where the old
        // one was.
        QTest::newRow("category renamed where it is offered")
            << QByteArray("PATCH") << references + "categories/cat-kablo"
            << QJsonObject { { "name", "Kablolar" }, { "parent_id", QJsonValue() } } << QString()
            << "/api/v1/lookups/categories?page_size=20"
            << QStringList { "total=6", "items.3.name=Kablolar" } << QJsonArray();
        // No activity is sent with a new warehouse. It has to count as active, or the list asked
        // for here would leave it out.
        QTest::newRow("new warehouse offered")
            << QByteArray("POST") << references + "warehouses"
            << QJsonObject { { "name", "Ankara depo" }, { "code", "ANK" } } << QString()
            << "/api/v1/lookups/warehouses?is_active=true&page_size=20"
            << QStringList { "total=5", "items.4.code=ANK", "items.4.is_active=true" }
            << QJsonArray();
        // Its activity is not the settings page's to change: the archived
        // one of the fixtures (wh-eski) stays out of the active list.
        QTest::newRow("renamed warehouse offered, the archived one not")
            << QByteArray("PATCH") << references + "warehouses/wh-sube"
            << QJsonObject { { "name", "Kadıköy şube deposu" }, { "code", "SUBE1" } } << QString()
            << "/api/v1/lookups/warehouses?is_active=true&page_size=20"
            << QStringList { "total=4", "items.1.name=Kadıköy şube deposu", "items.2.id=wh-0004" }
            << QJsonArray();
        // This list is a bare one, without a total, so the path begins with the index of the new
        // unit.
        QTest::newRow("new unit offered")
            << QByteArray("POST") << references + "units"
            << QJsonObject { { "name", "Paket" }, { "code", "PKT" }, { "decimal_places", 0 } }
            << QString() << "/api/v1/units" << QStringList { "6.code=PKT", "6.name=Paket" }
            << QJsonArray();
        // The rate is sent as "5" and offered as "5.0000", and the new rate is active from the
        // start.
        QTest::newRow("new tax rate offered")
            << QByteArray("POST") << references + "tax-rates"
            << QJsonObject { { "name", "KDV %5" }, { "code", "KDV5" }, { "rate_percent", "5" } }
            << QString() << "/api/v1/tax-rates"
            << QStringList { "4.name=KDV %5", "4.rate_percent=5.0000", "4.is_active=true" }
            << QJsonArray();
        // The lookup has pages and a total and is read apart from the list above, as a new rate
        // could be added to one and not to the other.
        QTest::newRow("new tax rate among the active ones")
            << QByteArray("POST") << references + "tax-rates"
            << QJsonObject { { "name", "KDV %5" }, { "code", "KDV5" }, { "rate_percent", "5" } }
            << QString() << "/api/v1/lookups/tax-rates?is_active=true&page=1"
            << QStringList { "total=5", "items.4.code=KDV5" } << QJsonArray();
    }

    void writesShowInLaterReads()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, preview);
        QFETCH(QString, read);
        QFETCH(QStringList, checks);
        QFETCH(QJsonArray, earlier);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // The earlier steps go through the same write(), each with a key and a token of its own,
        // so they are real requests and not data put in from outside.
        for (const QJsonValue step : earlier) {
            const QJsonObject before = step.toObject();
            const DevServerCalls::Answer done = write(calls,
                before.value("method").toString().toLatin1(), before.value("path").toString(),
                before.value("body").toObject(), before.value("preview").toString());
            // A step that fails is reported here with its answer. Otherwise the checks of the
            // write that relies on it would fail without a hint.
            QVERIFY2(done.status >= 200 && done.status < 300, done.body.constData());
        }
        // An empty preview means that the write is sent at once. If the preview is refused, its
        // answer is what comes back and the check below prints it.
        const DevServerCalls::Answer written = write(calls, method, path, body, preview);
        QVERIFY2(written.status >= 200 && written.status < 300, written.body.constData());
        const DevServerCalls::Answer answer = calls.get(read);
        QCOMPARE(answer.status, 200);
        const QStringList failures = mismatches(rootOf(answer), checks);
        // The whole answer is printed under the failures, because a row that has moved shows as
        // several wrong values and is easier to see in the list.
        QVERIFY2(failures.isEmpty(),
            qPrintable(failures.join(QStringLiteral("; ")) + QLatin1Char('\n') + answer.body));
        QCOMPARE(run->server.missing(), QStringList());
    }

    // A line sent without a tax rate is priced without tax, in a purchase
    // receipt and in a quote alike.
    void lineWithoutTaxIsPricedWithoutTax_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        // Ten at 20 with no discount. The price is sent, so the total does not hang on what the
        // product costs in the fixtures.
        const QJsonArray lines { QJsonObject { { "product_id", "prd-nym-3x25" },
            { "description", QJsonValue() }, { "quantity", "10" }, { "unit_price_net", "20" },
            { "discount_rate", "0" }, { "tax_rate_id", QJsonValue() } } };
        QTest::newRow("purchase receipt")
            << "/api/v1/purchase-receipts/calculate"
            << QJsonObject { { "supplier_id", "sup-anadolu-elektrik" },
                   { "warehouse_id", "wh-merkez" }, { "lines", lines } };
        // The same line with the one field that a quote asks for in addition, so both rows price
        // the same thing.
        QJsonObject quoteLine = lines.first().toObject();
        quoteLine.insert(QStringLiteral("line_type"), QStringLiteral("PRODUCT"));
        QTest::newRow("quote") << "/api/v1/quotes/calculate"
                               << QJsonObject { { "customer_id", "cus-anadolu" },
                                      { "lines", QJsonArray { quoteLine } } };
    }

    void lineWithoutTaxIsPricedWithoutTax()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        const auto run = start();
        QVERIFY(run);
        const DevServerCalls::Answer answer = run->calls->send("POST", path, body);
        QVERIFY2(answer.status == 200, answer.body.constData());
        // The total equals the 200.00 of the lines. The rate kept with the line is 0 while its id
        // stays null, so a line without tax can be told from one with a rate of 0 %.
        const QStringList failures = mismatches(answer.object,
            { "tax_total=0.00", "grand_total=200.00", "lines.0.line_tax=0.00",
                "lines.0.tax_rate_snapshot=0", "lines.0.tax_rate_id=[null]" });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // A count that no list shows (its record left in the fixtures) cannot
    // be read or cancelled, and the next new count gets a number after it.
    void countNoListShowsIsNone()
    {
        // The fixtures are copied because the test alters one of them. The folder is declared
        // before the server and is therefore removed after it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(DevServerRun::copyFixtures(dir.path()));
        // The list without its first count, whose record stays.
        const QString list = QStringLiteral("resources/GET/api/v1/stock-counts.json");
        QJsonObject counts = DevServerRun::readFixture(dir.path(), list);
        QJsonArray items = counts.value("items").toArray();
        // The test relies on this count being the first one. If the fixtures change, it fails here
        // and not further down for a reason that is harder to see.
        QCOMPARE(items.first().toObject().value("id").toString(), QStringLiteral("cnt-0008"));
        items.removeFirst();
        // `items` is a copy, so it has to be put back, and the total is set with it to keep the
        // file in agreement with itself.
        counts.insert(QStringLiteral("items"), items);
        counts.insert(QStringLiteral("total"), items.size());
        QVERIFY(DevServerRun::writeFixture(dir.path(), list, counts));

        const auto run = DevServerRun::start(dir.path());
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // The list decides. The file of the record is still there and would answer if it were read
        // by its path alone.
        QCOMPARE(calls.get(QStringLiteral("/api/v1/stock-counts/cnt-0008")).status, 404);
        // The cancellation names the right revision and is still refused with 404, so a record
        // that cannot be read cannot be changed either.
        QCOMPARE(calls
                     .send("POST", QStringLiteral("/api/v1/stock-counts/cnt-0008/cancel"),
                         { { "expected_revision", 1 }, { "idempotency_key", newKey() } })
                     .status,
            404);
        // The number is 9 although the list no longer shows 8: the record that is left still holds
        // its number, and a new count must not take it again.
        verifyNewCount(calls, 9);
    }

    // A shelf count is numbered among the counts: the count made after it
    // gets the number that follows, never one it took.
    void shelfCountIsNumberedAmongCounts()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // A shelf count is planned first and applied by the id of that plan. Only the apply books
        // anything, so only it carries a key.
        const DevServerCalls::Answer plan
            = calls.send("POST", QStringLiteral("/api/v1/catalogs/stock/preview"),
                { { "catalog_id", QJsonValue() }, { "supplier_id", "sup-anadolu-elektrik" },
                    { "warehouse_id", "wh-merkez" },
                    { "rows",
                        QJsonArray { QJsonObject { { "product_id", "prd-cat6" },
                            { "unit_id", "unit-rulo" }, { "counted_quantity", "12" } } } } });
        QVERIFY2(plan.status == 200, plan.body.constData());
        const DevServerCalls::Answer applied = calls.send("POST",
            QStringLiteral("/api/v1/catalogs/stock/%1/apply")
                .arg(plan.object.value("id").toString()),
            { { "expected_hash", plan.object.value("expected_hash") },
                { "idempotency_key", newKey() } });
        QVERIFY2(applied.status == 200, applied.body.constData());
        // It takes the number after the 8 of the fixtures, in the same series as the counts made
        // by hand.
        QCOMPARE(applied.object.value("count_no").toString(), QStringLiteral("SAY-2026-0009"));
        // Were the two kinds counted apart, this count would be given 9 as well.
        verifyNewCount(calls, 10);
    }

    // Sentences of the server write days, hours and quantities as the
    // client shows a quantity: "1 gün", "8 saat", "7,5 saat", never
    // "1.000 gün" (which reads as a thousand).
    void sentencesWriteQuantitiesAsTheClientDoes_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        // Begins with a blank, so that the number is compared from its first digit: " 1 gün" does
        // not match inside a longer number that happens to end in 1.
        QTest::addColumn<QString>("sentence");
        // This employee earns by the day and the one of the last two rows by the hour, which is
        // why the same attendance is written once in days and once in hours.
        QTest::newRow("one day") << "emp-0002"
                                 << "1"
                                 << "8"
                                 << " 1 gün hakediş";
        // The decimal point that was sent becomes a comma in the sentence. The hours are sent too
        // but play no part in it.
        QTest::newRow("half a day") << "emp-0002"
                                    << "0.5"
                                    << "4"
                                    << " 0,5 gün hakediş";
        // Sent with three decimals and written without them. Left as they are, they would read as
        // eight thousand in Turkish, where the point parts the thousands.
        QTest::newRow("eight hours") << "emp-0004"
                                     << "1"
                                     << "8.000"
                                     << " 8 saat hakediş";
        // Only the zeros at the end are dropped: 7.50 becomes 7,5.
        QTest::newRow("seven and a half hours") << "emp-0004"
                                                << "1"
                                                << "7.50"
                                                << " 7,5 saat hakediş";
    }

    void sentencesWriteQuantitiesAsTheClientDoes()
    {
        QFETCH(QString, employee);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QFETCH(QString, sentence);
        const auto run = start();
        QVERIFY(run);
        const DevServerCalls::Answer answer = run->calls->send("POST",
            QStringLiteral("/api/v1/hr/attendance/preview"),
            { { "employee_id", employee }, { "job_id", "job-0001" }, { "work_date", "2026-03-02" },
                { "status", "WORKED" }, { "days", days }, { "hours", hours }, { "note", "" } });
        QVERIFY2(answer.status == 200, answer.body.constData());
        const QString message = answer.object.value("message").toString();
        QVERIFY2(message.contains(sentence), qPrintable(message));
        // The sentence goes on with the wage that the amount is worked out from, so it has to name
        // the currency too.
        QVERIFY2(message.contains(QStringLiteral(" TRY üzerinden")), qPrintable(message));
    }

    // Every barcode that a fixture holds can be read by a scanner as the
    // symbology its digits make it: 8, 12 or 13 digits are EAN-8, UPC-A or
    // EAN-13 and carry their check digit; anything else is Code 128, which
    // takes printable ASCII.
    void fixtureBarcodesAreReadable()
    {
        // For 96385074 the digits before the last are weighed from the right: 7*3 + 0 + 5*3 + 8 +
        // 3*3 + 6 + 9*3 = 86, and 10 - 6 is 4, the last digit.
        const auto checkDigitHolds = [](const QString &code) {
            int sum = 0;
            // From the right, the digit before the check digit weighs 3.
            for (qsizetype i = code.size() - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
                sum += code.at(i).digitValue() * int(weight);
            // The outer remainder turns 10 into 0 for a sum that is a multiple of ten. The code
            // needs at least two digits, which the lengths tested below ensure.
            return (10 - sum % 10) % 10 == code.back().digitValue();
        };
        // The check itself is tried first, on one code of each length and on one that is wrong.
        // Were it to accept everything, the fixtures would pass unseen.
        QVERIFY(checkDigitHolds(QStringLiteral("4006381333931")));
        QVERIFY(checkDigitHolds(QStringLiteral("96385074")));
        QVERIFY(checkDigitHolds(QStringLiteral("036000291452")));
        // The digits before the last add up to 71 with their weights, so the check digit would
        // have to be 9 and not 7.
        QVERIFY(!checkDigitHolds(QStringLiteral("8691234500017")));

        // The whole fixtures folder and not only the resources, as a barcode can stand in any of
        // the files.
        const QString folder = DevServer::defaultFixtures();
        QStringList unreadable;
        int read = 0;
        QDirIterator files(
            folder, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
            QList<QPair<QString, QString>> found;
            collect(
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
                { QStringLiteral("barcode") }, &found);
            for (const auto &[key, code] : found) {
                ++read;
                // Compiled once and used for every code of every file.
                static const QRegularExpression digits(QStringLiteral("^\\d+$"));
                // Printable ASCII from the blank to the tilde, 48 characters at the most. An empty
                // barcode does not come this far, since collect() leaves it out.
                static const QRegularExpression ascii(QStringLiteral("^[\\x20-\\x7e]{1,48}$"));
                // The length decides as well as the digits. A number of, say, ten digits is none
                // of the three and is judged as Code 128, with no check digit asked for.
                const bool gs1 = digits.match(code).hasMatch()
                    && (code.size() == 8 || code.size() == 12 || code.size() == 13);
                // Each code is judged by one rule only: the check digit where the length calls for
                // it, the allowed characters everywhere else.
                if (gs1 ? !checkDigitHolds(code) : !ascii.match(code).hasMatch())
                    unreadable << file.mid(folder.size() + 1) + QStringLiteral(": ") + code;
            }
        }
        // At least ten codes must have been read, or a renamed key would let the test pass without
        // looking at any.
        QVERIFY(read >= 10);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
    }
};

// Runs the private slots with a core application and no window system, so the tests work on a
// machine without a display. A slot whose name ends in _data fills the table of the slot it is
// named after.
QTEST_GUILESS_MAIN(TestDevServerPromises)

#include "tst_devserverpromises.moc"
