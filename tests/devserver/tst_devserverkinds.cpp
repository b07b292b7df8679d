/*
 * Sends writes to a development server and checks which ones it takes, which it refuses and what
 * each refusal names. One group of rows is generated from the route rules: for a key of a rule a
 * value of the wrong kind is built, placed in a body and sent, so a new rule gets its rows without
 * a change here. The other tests use handwritten bodies built on the demo's records. A refused
 * value is expected as 422 with exactly one entry in error.fields, a stale version as 409. The
 * generated rows and the trimming test share one server; the other tests that send writes start
 * their own, because they compare or change its records.
 */
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevWriteKeys.h"
#include "DevWriteKinds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

// A write of the development server stores only values of the kinds its
// keys take, so that no write makes a list unreadable for others; a new
// document takes only records in use; a write is carried out only on the
// versions it was shown.
class TestDevServerKinds : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;
    using Rule = DevWriteKeys::Rule;
    using Kind = DevWriteKinds::Kind;

    // Started once in initTestCase(). textsAreStoredTrimmed() adds a customer to it, so a test
    // that uses it must not count on the customer list being the demo's.
    std::unique_ptr<DevServerRun> m_run;

    // A fresh key for each send keeps a write from being taken for a repeat of an earlier one,
    // which would hide the answer under test.
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // Leaves out rules that take a file and rules whose key list is exactly the one entry "*",
    // since these name no keys to look up a kind for. The comparison is with the whole list: "*"
    // beside other keys still leaves the rule checked.
    static bool checked(const Rule &rule)
    {
        return !rule.file && rule.keys != QStringList { QStringLiteral("*") };
    }

    // A value that `kind` never takes.
    static QJsonValue wrongFor(const DevWriteKinds::KindOf &kind)
    {
        // Without a default label, a compiler that warns about unhandled enumerators points here
        // when a kind is added.
        switch (kind.kind) {
        case Kind::Text:
        case Kind::Secret:
        case Kind::Required:
            return QJsonObject { { "n", 1 } };
        // Text is the right JSON type for a code, so only a comparison with the words the key
        // takes can refuse this one.
        case Kind::Code:
            return QStringLiteral("ROBOT");
        // Neither a number nor a text: decimals travel as text in this file, such as "16.50", so a
        // text would not be wrong by its type.
        case Kind::Decimal:
            return true;
        case Kind::Number:
            return QStringLiteral("bir");
        case Kind::Scalar:
            return QJsonArray { 1 };
        case Kind::Record:
        case Kind::Records:
        case Kind::Lines:
        case Kind::List:
            return QStringLiteral("metin");
        // These two get no wrong value and so no refusal row; everyKeyOfEveryRouteHasAKind() still
        // covers their keys.
        case Kind::Flag:
        case Kind::Routes:
            break;
        }
        // Undefined rather than null, because null is a value that can be sent in a body. The data
        // function skips the key when it sees Undefined.
        return QJsonValue(QJsonValue::Undefined);
    }

    // The body that holds `value` at the table key `key` of `rule`, and
    // the place the refusal names.
    static QJsonObject holding(
        const Rule &rule, const QString &key, const QJsonValue &value, QString *place)
    {
        // Takes keys of one or two parts. Only the first and the last part are used, so a middle
        // part of a deeper key would be lost.
        const QStringList parts = key.split(QLatin1Char('.'));
        if (parts.size() == 1) {
            *place = key;
            return QJsonObject { { key, value } };
        }
        // The parent's kind decides the shape. Under a parent of kind Records, "lines.quantity"
        // becomes {"lines":[{"quantity":value}]} with the place "lines.0.quantity"; under another
        // kind, "payment_terms.method" becomes an object in an object and the place is the key
        // itself. A parent without a kind is treated like the second case.
        const DevWriteKinds::KindOf *parent = DevWriteKinds::kindOf(rule, parts.first());
        const QJsonObject inner { { parts.last(), value } };
        if (parent && parent->kind == Kind::Records) {
            *place = parts.first() + QStringLiteral(".0.") + parts.last();
            return QJsonObject { { parts.first(), QJsonArray { inner } } };
        }
        *place = key;
        return QJsonObject { { parts.first(), inner } };
    }

    // Every account of the demo, signed in on `run`.
    static QList<QByteArray> tokens(DevServerRun &run)
    {
        QList<QByteArray> signedIn;
        for (const char *user : { "yonetici", "satis", "depo" }) {
            // Each account signs in through its own calls object, so the token that run.calls
            // holds stays as it is. The caller sets the returned tokens on run.calls itself. An
            // account whose sign-in fails adds no token.
            DevServerCalls calls(run.server);
            if (calls.signIn(QString::fromLatin1(user)))
                signedIn << calls.token();
        }
        return signedIn;
    }

private slots:
    void initTestCase()
    {
        // Has to come before the first server starts, so that code reading TZ works in one time
        // zone, whatever the machine is set to.
        qputenv("TZ", "Europe/Istanbul");
        m_run = DevServerRun::start();
        // When this fails, Qt Test runs none of the test functions, which is why they use m_run
        // without checking it.
        QVERIFY(m_run);
    }
    // Stops the shared server once the last test function is done, not only when the test object
    // is destroyed.
    void cleanupTestCase() { m_run.reset(); }

    // Every key of every write route has its kind: a key without one fails.
    void everyKeyOfEveryRouteHasAKind()
    {
        for (const Rule &rule : DevWriteKeys::rules()) {
            if (!checked(rule))
                continue;
            for (const QString &key : rule.keys) {
                // kindOf() returns a pointer that is null for a key without a kind. QVERIFY2
                // leaves the function at the first such key, so one run names one key: its method,
                // path and name are in the message.
                QVERIFY2(DevWriteKinds::kindOf(rule, key),
                    qPrintable(rule.method + ' ' + rule.path + ' ' + key));
                // A dotted key needs a kind for its parent as well, because holding() chooses
                // between a record and a list of records by it. section() with 0, 0 gives the
                // first part: "payment_terms" of "payment_terms.method".
                if (key.contains(QLatin1Char('.')))
                    QVERIFY2(DevWriteKinds::kindOf(rule, key.section(QLatin1Char('.'), 0, 0)),
                        qPrintable(rule.method + ' ' + rule.path + ' ' + key));
            }
        }
    }

    // Every route refuses a value of another kind than its key takes,
    // naming the key, and changes nothing.
    void aValueOfAnotherKindIsRefused_data()
    {
        // The column names and types must match the QFETCH lines of the test function, which look
        // a column up by both.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("place");
        for (const Rule &rule : DevWriteKeys::rules()) {
            if (!checked(rule))
                continue;
            for (const QString &key : rule.keys) {
                const DevWriteKinds::KindOf *kind = DevWriteKinds::kindOf(rule, key);
                // Not reported here, since everyKeyOfEveryRouteHasAKind() already fails for such a
                // key.
                if (!kind)
                    continue;
                const QJsonValue wrong = wrongFor(*kind);
                if (wrong.isUndefined())
                    continue;
                QString place;
                const QJsonObject body = holding(rule, key, wrong, &place);
                // The tag joins method, path and key, so a failing row tells which entry of the
                // rules it came from. newRow() copies the tag, so the temporary string behind
                // qPrintable may go at the end of the statement.
                QTest::newRow(qPrintable(rule.method + ' ' + rule.path + ' ' + key))
                    << rule.method << rule.path << body << place;
            }
        }
    }

    void aValueOfAnotherKindIsRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QJsonObject, body);
        QFETCH(QString, place);
        const QString path = m_run->calls->filled(route);
        m_run->server.clearMissing();
        // Apart from this key the body holds only the wrong value, without the route's other
        // fields. A 422 that names just that place therefore also shows that the kind is judged
        // before missing fields are reported.
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const Answer answer = m_run->calls->send(method, path, body);
        QVERIFY2(answer.status == 422, answer.body.constData());
        const QJsonObject error = answer.object.value("error").toObject();
        // The whole array is compared, so a refusal that names a second field fails as well.
        QCOMPARE(error.value("fields").toArray(), QJsonArray { place });
        QVERIFY(!error.value("message").toString().isEmpty());
    }

    // The writes of the issue, each refused naming its key; afterwards the
    // customer, supplier and product lists read back, for every account, in
    // the shape the client takes them.
    void theListsStayReadableForEveryone_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        const auto row = [](const char *tag, const char *method, const char *path,
                             const QJsonObject &body, const char *field) {
            QTest::newRow(tag) << QByteArray(method) << QString::fromLatin1(path) << body
                               << QString::fromLatin1(field);
        };
        const QJsonObject card { { "name", "Deneme Ltd." }, { "type", "COMPANY" } };
        // Takes the body by value, so card stays as it is and each row built from it differs from
        // a valid customer in one key.
        const auto with = [](QJsonObject body, const char *key, const QJsonValue &value) {
            body.insert(QLatin1String(key), value);
            return body;
        };
        row("customer name true", "PATCH", "/api/v1/customers/cus-anadolu",
            QJsonObject { { "name", true } }, "name");
        // The right JSON type but not one of the two words, COMPANY and PERSON, that the read-back
        // in the test function takes.
        row("customer type ROBOT", "PATCH", "/api/v1/customers/cus-anadolu",
            QJsonObject { { "type", "ROBOT" } }, "type");
        // Null is not taken for type, while textsAreStoredTrimmed() sends a null phone and expects
        // it to be stored: whether a field can be emptied depends on its key.
        row("customer type null", "PATCH", "/api/v1/customers/cus-anadolu",
            QJsonObject { { "type", QJsonValue() } }, "type");
        row("customer phone record", "PATCH", "/api/v1/customers/cus-anadolu",
            QJsonObject { { "phone", QJsonObject { { "n", 1 } } } }, "phone");
        // 33 digits form a text, so the value has the right type and it is the length that has to
        // be refused.
        row("customer tax number too long", "PATCH", "/api/v1/customers/cus-anadolu",
            QJsonObject { { "tax_number", QString(33, QLatin1Char('1')) } }, "tax_number");
        row("new customer name number", "POST", "/api/v1/customers", with(card, "name", 12345),
            "name");
        row("new customer city list", "POST", "/api/v1/customers",
            with(card, "city", QJsonArray { "İzmir" }), "city");
        row("product name number", "PATCH", "/api/v1/products/prd-cat6",
            QJsonObject { { "name", 9 } }, "name");
        row("supplier name number", "PATCH", "/api/v1/suppliers/sup-marmara-kablo",
            QJsonObject { { "name", 7 } }, "name");
        row("warehouse name number", "PATCH", "/api/v1/reference-data/warehouses/wh-merkez",
            QJsonObject { { "name", 3 } }, "name");
        // Stored, this text would replace the record that the test function reads back as a
        // non-empty object at the end of its loop.
        row("company profile text", "PUT", "/api/v1/company/settings",
            QJsonObject { { "expected_revision", 5 }, { "profile", "metin" } }, "profile");
        // Password and role are well formed, so that username is the only field the refusal can
        // name.
        row("user name number", "POST", "/api/v1/users",
            QJsonObject { { "username", 5 }, { "password", "uzun-bir-parola-1" },
                { "role", "USER" } },
            "username");
        const QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
            { "quantity", "1" }, { "unit_price_net", "16.50" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" } };
        // Everything but payment_reference is valid. The wrong value sits one level down, so the
        // expected place is dotted, and without an index because payment_terms is a record and not
        // a list.
        const QJsonObject sale { { "kind", "SALE" }, { "customer_id", "cus-karadeniz" },
            { "warehouse_id", "wh-merkez" },
            { "payment_terms",
                QJsonObject { { "mode", "CASH" }, { "method", "CARD" },
                    { "payment_reference", 5 } } },
            { "lines", QJsonArray { line } } };
        row("sale payment reference number", "POST", "/api/v1/sales/calculate", sale,
            "payment_terms.payment_reference");
        // Here the key is what has to be refused, not the type of its value: customer_id, for one,
        // belongs to the sale itself but not to its line.
        for (const char *key :
            { "id", "document_id", "customer_id", "is_active", "revision", "unit_cost_net" }) {
            QJsonObject carrying = line;
            carrying.insert(QLatin1String(key), QStringLiteral("x"));
            QJsonObject body = sale;
            // Replaces the terms of sale, whose numeric payment_reference would otherwise be a
            // second reason for refusal and spoil the comparison of fields.
            body.insert("payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CARD" } });
            body.insert("lines", QJsonArray { carrying });
            // The index 0 in the place stands for the only line in the body.
            QTest::newRow(qPrintable(QStringLiteral("sale line with ") + QLatin1String(key)))
                << QByteArray("POST") << QStringLiteral("/api/v1/sales/calculate") << body
                << QStringLiteral("lines.0.") + QLatin1String(key);
        }
    }

    void theListsStayReadableForEveryone()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        // A new server for each row, so that what is read back below can only show the effect of
        // this row's write.
        const auto run = DevServerRun::start();
        QVERIFY(run);
        const Answer answer = run->calls->send(method, path, body);
        QVERIFY2(answer.status == 422, answer.body.constData());
        QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { field });
        // What the client reads of each card, by its kinds.
        for (const QByteArray &token : tokens(*run)) {
            // From here until the next round run->calls reads as this account, including the
            // company settings after the inner loop.
            run->calls->setToken(token);
            for (const char *list : { "/api/v1/customers", "/api/v1/suppliers",
                     "/api/v1/products" }) {
                const Answer read = run->calls->get(QLatin1String(list) + QStringLiteral("?page=1"));
                // An account that may not see a list is passed over; another status than 200 fails
                // the test.
                if (read.status == 403)
                    continue;
                QCOMPARE(read.status, 200);
                for (const QJsonValue &value : read.object.value("items").toArray()) {
                    const QJsonObject card = value.toObject();
                    QVERIFY(card.value("id").isString());
                    QVERIFY2(card.value("name").isString()
                            && !card.value("name").toString().trimmed().isEmpty(),
                        list);
                    // One set of keys serves all three lists. A key that a card does not have
                    // reads as Undefined and passes, so sku can be asked of a customer; a number,
                    // a flag, a list or a record fails.
                    for (const char *text : { "phone", "email", "tax_office", "tax_number",
                             "address", "city", "district", "country", "sku", "barcode" })
                        QVERIFY2(card.value(QLatin1String(text)).isString()
                                || card.value(QLatin1String(text)).isNull()
                                || card.value(QLatin1String(text)).isUndefined(),
                            text);
                    // Cards without a type are passed over. toString() gives an empty text for a
                    // value that is not a string, which is neither of the two words, so a wrong
                    // type fails here too.
                    if (card.contains("type"))
                        QVERIFY(QStringList({ "COMPANY", "PERSON" })
                                    .contains(card.value("type").toString()));
                }
            }
            // Only the accounts that may read the settings check the profile. An empty record
            // fails too, as toObject() would also give one for a text.
            const Answer profile = run->calls->get(QStringLiteral("/api/v1/company/settings"));
            if (profile.status == 200)
                QVERIFY(profile.object.value("profile").isObject()
                    && !profile.object.value("profile").toObject().isEmpty());
        }
    }

    // Texts are stored trimmed.
    void textsAreStoredTrimmed()
    {
        // The answer to the write is what gets checked. Only the outer spaces go: the one inside
        // "Boşluklu Ticaret" stays. The null phone must not stop the save.
        const Answer saved = m_run->calls->send("POST", QStringLiteral("/api/v1/customers"),
            QJsonObject { { "name", "  Boşluklu Ticaret  " }, { "type", "COMPANY" },
                { "city", " İzmir " }, { "phone", QJsonValue() } });
        QCOMPARE(saved.status, 201);
        QCOMPARE(saved.object.value("name").toString(), QStringLiteral("Boşluklu Ticaret"));
        QCOMPARE(saved.object.value("city").toString(), QStringLiteral("İzmir"));
    }

    // An archived customer and an inactive product are refused on every
    // route that makes a document, naming the record; an inactive
    // warehouse and tax rate too. A product cannot take tax-8 (out of use),
    // but keeps a rate it already has.
    void aNewDocumentTakesOnlyRecordsInUse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("named");
        const QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
            { "quantity", "1" }, { "unit_price_net", "10.00" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" } };
        // Works on a copy of line and returns it as a one-line array, so a row has one key changed
        // and its place is always "lines.0." and that key.
        const auto lineWith = [&line](const char *key, const char *value) {
            QJsonObject changed = line;
            changed.insert(QLatin1String(key), QLatin1String(value));
            return QJsonArray { changed };
        };
        const QJsonObject cash { { "mode", "CASH" }, { "method", "CASH" } };
        const QJsonObject sale { { "kind", "SALE" }, { "customer_id", "cus-karadeniz" },
            { "warehouse_id", "wh-merkez" }, { "payment_terms", cash },
            { "lines", QJsonArray { line } } };
        const QJsonObject quote { { "customer_id", "cus-karadeniz" }, { "title", "Teklif" },
            { "issuer_name", "Yarnelit" }, { "valid_until", "2026-03-31" },
            { "currency", "TRY" }, { "lines", QJsonArray { line } } };
        // A purchase line carries no line_type. Left in, it would be a second thing to refuse, so
        // the lambda further down removes it for purchases as well.
        QJsonObject purchaseLine = line;
        purchaseLine.remove("line_type");
        const QJsonObject purchase { { "supplier_id", "sup-marmara-kablo" },
            { "warehouse_id", "wh-merkez" }, { "payment_terms", cash },
            { "lines", QJsonArray { purchaseLine } } };
        const QJsonObject form { { "kind", "SALES_ORDER" }, { "customer_id", "cus-karadeniz" },
            { "warehouse_id", "wh-merkez" }, { "lines", QJsonArray { line } } };
        // party is the key that holds the other side of the document; it is both the key to
        // replace and the field the refusal has to name.
        struct Document
        {
            const char *name;
            const char *path;
            QJsonObject body;
            const char *party;
        };
        // Each document gets a row for an archived party, an inactive product and a tax rate out
        // of use, and one for the warehouse if its body has one. With nine documents, three of
        // them quotes, that makes 9 × 3 + 6 = 33 rows. Routes that only calculate are held to the
        // same rule as those that save.
        const Document documents[] = {
            { "sale", "/api/v1/sales/calculate", sale, "customer_id" },
            { "sale saved", "/api/v1/sales", sale, "customer_id" },
            { "quote", "/api/v1/quotes/calculate", quote, "customer_id" },
            { "quote saved", "/api/v1/quotes", quote, "customer_id" },
            { "quote revised", "/api/v1/quotes/tkl-0042", quote, "customer_id" },
            { "purchase", "/api/v1/purchase-receipts/calculate", purchase, "supplier_id" },
            { "purchase saved", "/api/v1/purchase-receipts", purchase, "supplier_id" },
            { "document centre", "/api/v1/documents/forms/calculate", form, "customer_id" },
            { "document centre saved", "/api/v1/documents/forms", form, "customer_id" },
        };
        for (const Document &document : documents) {
            // Wrapped in a QByteArray to compare the characters; == on two const char pointers
            // would compare addresses.
            const bool supplier = QByteArray(document.party) == "supplier_id";
            QJsonObject archived = document.body;
            // insert() replaces the value already under the key. These two records are archived by
            // the test function before it sends, so the row does not hold without that step.
            archived.insert(QLatin1String(document.party),
                supplier ? QStringLiteral("sup-yildiz") : QStringLiteral("cus-ayse-demir"));
            QTest::newRow(qPrintable(QStringLiteral("%1: archived party").arg(document.name)))
                << QString::fromLatin1(document.path) << archived
                << QString::fromLatin1(document.party)
                << (supplier ? QStringLiteral("Mehmet Yıldız") : QStringLiteral("Ayşe Demir"));
            const auto lineRow = [&](const char *what, const char *key, const char *value,
                                     const char *name) {
                QJsonObject body = document.body;
                QJsonArray lines = lineWith(key, value);
                if (supplier) {
                    // at() returns the element by value, so the line is taken out, changed and put
                    // into a new array; a change to the copy alone would not reach lines.
                    QJsonObject only = lines.at(0).toObject();
                    only.remove("line_type");
                    lines = QJsonArray { only };
                }
                body.insert("lines", lines);
                // The record's name is read as UTF-8, since it holds characters such as ² and ı;
                // the path and the keys are plain ASCII, for which Latin-1 is enough.
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(document.name, what)))
                    << QString::fromLatin1(document.path) << body
                    << QStringLiteral("lines.0.") + QLatin1String(key) << QString::fromUtf8(name);
            };
            lineRow("inactive product", "product_id", "prd-eski-nyaf", "NYAF kablo 1,5 mm²");
            lineRow("tax rate out of use", "tax_rate_id", "tax-8", "KDV %8 (eski oran)");
            // A quote names no warehouse.
            if (!document.body.contains("warehouse_id"))
                continue;
            QJsonObject oldStore = document.body;
            oldStore.insert("warehouse_id", "wh-eski");
            QTest::newRow(qPrintable(QStringLiteral("%1: warehouse out of use").arg(document.name)))
                << QString::fromLatin1(document.path) << oldStore << QStringLiteral("warehouse_id")
                << QStringLiteral("Eski Ümraniye deposu");
        }
        // Stock moved by hand and the work of the field: what starts
        // something new takes only records in use too.
        const QJsonObject moved { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-merkez" },
            { "quantity", "1" }, { "note", "Sayım farkı" } };
        // These bodies are flat, so the refusal names the bare key, without "lines.0.".
        for (const char *path : { "/api/v1/stock/receipts", "/api/v1/stock/issues" }) {
            QJsonObject oldProduct = moved;
            oldProduct.insert("product_id", "prd-eski-nyaf");
            QTest::newRow(qPrintable(QStringLiteral("%1: inactive product").arg(path)))
                << QString::fromLatin1(path) << oldProduct << QStringLiteral("product_id")
                << QStringLiteral("NYAF kablo 1,5 mm²");
            QJsonObject oldStore = moved;
            oldStore.insert("warehouse_id", "wh-eski");
            QTest::newRow(qPrintable(QStringLiteral("%1: warehouse out of use").arg(path)))
                << QString::fromLatin1(path) << oldStore << QStringLiteral("warehouse_id")
                << QStringLiteral("Eski Ümraniye deposu");
        }
        QTest::newRow("work order: archived customer")
            << QStringLiteral("/api/v1/field/work-orders")
            << QJsonObject { { "title", "Pano bakımı" }, { "customer_id", "cus-ayse-demir" },
                   { "job_id", QJsonValue() }, { "start_date", "2026-03-02" },
                   { "end_date", QJsonValue() } }
            << QStringLiteral("customer_id") << QStringLiteral("Ayşe Demir");
        // The refusal is expected at the preview already, as it is at the calculate routes of the
        // documents.
        QTest::newRow("work order material: inactive product")
            << QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501/entries/preview")
            << QJsonObject { { "expected_revision", 7 }, { "action", "USE" }, { "reason", "Pano" },
                   { "quantity", "5" }, { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                   { "product_id", "prd-eski-nyaf" }, { "discount_rate", "0" },
                   { "tax_rate_id", "tax-20" }, { "billable", true } }
            << QStringLiteral("product_id") << QStringLiteral("NYAF kablo 1,5 mm²");
        // The other half of this rule, a product that keeps the old rate it has, is in
        // recordsInUseAreTaken().
        QTest::newRow("product given tax-8")
            << QStringLiteral("/api/v1/products/prd-cat6")
            << QJsonObject { { "sale_tax_rate_id", "tax-8" } } << QStringLiteral("sale_tax_rate_id")
            << QStringLiteral("KDV %8 (eski oran)");
    }

    void aNewDocumentTakesOnlyRecordsInUse()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        QFETCH(QString, named);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        // Both cards are archived for every row, though only the rows with an archived party need
        // it. Each archiving must itself answer 200, so a failed setup is not mistaken for a
        // missing refusal.
        DevServerCalls &calls = *run->calls;
        // Ayşe Demir and Mehmet Yıldız archived, as the directory archives.
        for (const char *card :
            { "/api/v1/customers/cus-ayse-demir", "/api/v1/suppliers/sup-yildiz" })
            QCOMPARE(
                calls.change("PATCH", QLatin1String(card), QJsonObject { { "is_active", false } })
                    .status,
                200);
        // The prefix includes "tkl-" because /api/v1/quotes/calculate also lies below
        // /api/v1/quotes/ and is a POST.
        const bool revision = path.startsWith(QLatin1String("/api/v1/quotes/tkl-"));
        // || binds tighter than ?:, so either condition gives PATCH. The other paths of the table
        // are POST.
        const QByteArray method
            = revision || path.startsWith(QLatin1String("/api/v1/products/")) ? "PATCH" : "POST";
        // Sent as the client sends it: with the versions it was made on and,
        // for a save, a calculation's token, which a record refused before
        // any calculation leaves unread.
        body = calls.withVersions(method, path, body);
        // The full path is compared, not a prefix, so the calculate routes get no token. Purchases
        // carry it under another key than sales and forms do.
        if (path == QLatin1String("/api/v1/purchase-receipts"))
            body.insert("expected_calculation_hash", "hesap");
        else if (path == QLatin1String("/api/v1/sales")
            || path == QLatin1String("/api/v1/documents/forms"))
            body.insert("expected_hash", "hesap");
        body.insert("idempotency_key", newKey());
        const Answer answer = calls.send(method, path, body);
        QVERIFY2(answer.status == 422, answer.body.constData());
        const QJsonObject error = answer.object.value("error").toObject();
        QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
        // Only the record's display name has to occur in the message; the rest of its wording is
        // free to change.
        QVERIFY2(error.value("message").toString().contains(named),
            qPrintable(error.value("message").toString()));
    }

    // The same documents of records in use are taken; a product keeps the
    // rate it has.
    void recordsInUseAreTaken()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
            { "quantity", "1" }, { "unit_price_net", "10.00" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" } };
        // The same shape of sale as in the refused rows, with nothing replaced. That it is taken
        // shows that those rows fail because of the one record they change.
        QCOMPARE(calls.send("POST", QStringLiteral("/api/v1/sales/calculate"),
                          QJsonObject { { "kind", "SALE" }, { "customer_id", "cus-karadeniz" },
                              { "warehouse_id", "wh-merkez" },
                              { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                              { "lines", QJsonArray { line } } })
                     .status,
            200);
        // The product is itself inactive, so this also shows that such a product can still be
        // edited.
        const QJsonObject old = calls.get(QStringLiteral("/api/v1/products/prd-eski-nyaf")).object;
        QJsonObject keep;
        // Sends back the rates just read, whatever they are. If the product lacked one of them,
        // its value would be Undefined, and insert() then leaves the key out.
        for (const char *key : { "sale_tax_rate_id", "purchase_tax_rate_id" })
            keep.insert(QLatin1String(key), old.value(QLatin1String(key)));
        keep.insert("name", old.value("name"));
        const Answer kept
            = calls.change("PATCH", QStringLiteral("/api/v1/products/prd-eski-nyaf"), keep);
        QVERIFY2(kept.status == 200, kept.body.constData());
    }

    // Every write that carries an expected version is refused with 409
    // when the version moved: the stale archive of a quote that another
    // account archived meanwhile, a stale status, a stale restore.
    void aStaleVersionIsRefused()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString quote = QStringLiteral("/api/v1/quotes/tkl-0042");
        // Read before any write: these two numbers are what the later sends carry as the versions
        // they were shown. The steps below build on each other, so their order matters.
        const QJsonObject shown = calls.get(quote).object;
        const int revision = shown.value("current_revision").toInt();
        const int visibility = shown.value("visibility_revision").toInt();
        // Holds no idempotency key, so that each copy made of it can get its own.
        const QJsonObject archive { { "is_archived", true }, { "expected_revision", revision },
            { "expected_visibility_revision", visibility } };
        // Another account archives it first: visibility revision + 1.
        QJsonObject first = archive;
        first.insert("idempotency_key", newKey());
        const Answer archived = calls.send("PATCH", quote + QStringLiteral("/visibility"), first);
        QCOMPARE(archived.status, 200);
        QCOMPARE(archived.object.value("visibility_revision").toInt(), visibility + 1);
        // The lost send retried with the versions it was shown, under a new
        // key: refused, and the quote stays as the other account left it.
        QJsonObject retried = archive;
        // Under the first key this could be taken for a repeat of the send that went through, and
        // the version check would not be put to the test.
        retried.insert("idempotency_key", newKey());
        QCOMPARE(calls.send("PATCH", quote + QStringLiteral("/visibility"), retried).status, 409);
        // Asks for the opposite of the present state, so the refusal cannot come from the quote
        // already being as requested; only the old visibility revision is left as the reason.
        QJsonObject restore { { "is_archived", false }, { "expected_revision", revision },
            { "expected_visibility_revision", visibility }, { "idempotency_key", newKey() } };
        QCOMPARE(calls.send("PATCH", quote + QStringLiteral("/visibility"), restore).status, 409);
        // Still one step on: if the quote was shown at visibility 3, the first send made it 4 and
        // the two refused ones must leave it at 4.
        QCOMPARE(calls.get(quote).object.value("visibility_revision").toInt(), visibility + 1);
        QCOMPARE(calls.get(quote).object.value("is_archived").toBool(), true);
        // A status on a revision that is no longer the quote's.
        QCOMPARE(calls.send("PATCH", quote + QStringLiteral("/status"),
                          QJsonObject { { "status", "ACCEPTED" },
                              { "expected_revision", revision - 1 } })
                     .status,
            409);
        // A refusal must not leave the new status behind, so it is compared with the one read at
        // the start.
        QCOMPARE(calls.get(quote).object.value("status").toString(),
            shown.value("status").toString());
        // The same write with the right number is taken, which shows that the 409 above came from
        // the version alone. revision was read before the archiving and still holds: archiving
        // moves visibility_revision, not current_revision.
        QCOMPARE(calls.send("PATCH", quote + QStringLiteral("/status"),
                          QJsonObject { { "status", "ACCEPTED" }, { "expected_revision", revision } })
                     .status,
            200);
        // Settings shown at an older revision.
        const QJsonObject settings = calls.get(QStringLiteral("/api/v1/company/settings")).object;
        // One less than the revision just read is sent, so settings at 5 get a write made on 4.
        // The profile is a proper record, which leaves the version as the only reason to refuse.
        const int settingsRevision = settings.value("revision").toInt();
        QCOMPARE(calls.send("PUT", QStringLiteral("/api/v1/company/settings"),
                          QJsonObject { { "expected_revision", settingsRevision - 1 },
                              { "profile", QJsonObject { { "city", "İzmir" } } } })
                     .status,
            409);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include below is required
// because the Q_OBJECT class is declared in a .cpp file: its generated code has to be compiled
// where the class is visible.
QTEST_GUILESS_MAIN(TestDevServerKinds)
#include "tst_devserverkinds.moc"
