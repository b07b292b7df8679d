#include "DevFixtures.h"
#include "DevSampleFiles.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevVersions.h"
#include "DevXlsx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUuid>

#include <memory>

// A write of the development server is made on the version it was shown:
// every version changes with every write, no two writes share a stamp, a
// write the client sends with a version is refused without it, and a
// stale one is refused before anything else of the body is looked at. An
// idempotency key is a text, in a body or in the query of a file; a sale
// has one invoice.
class TestDevServerVersions : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    static QJsonArray fieldsOf(const Answer &answer)
    {
        return answer.object.value("error").toObject().value("fields").toArray();
    }

    static QString messageOf(const Answer &answer)
    {
        return answer.object.value("error").toObject().value("message").toString();
    }

    // A quote line at the card price, as the quote editor adds it.
    static QJsonObject cardLine(const char *product, int version)
    {
        return QJsonObject { { "line_type", "PRODUCT" }, { "product_id", product },
            { "quantity", "2" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
            { "price_mode", "CARD" }, { "expected_price_version", version } };
    }

private slots:
    void initTestCase() { qputenv("TZ", "Europe/Istanbul"); }

    // Stamps of the business clock taken one after another are each later
    // than the one before, however fast they come.
    void stampsAreUnique()
    {
        QSet<QString> seen;
        QString last;
        for (int i = 0; i < 2000; ++i) {
            const QString stamp = DevFixtures::stamp();
            QVERIFY2(!seen.contains(stamp), qPrintable(stamp));
            QVERIFY2(DevFixtures::instant(stamp) > DevFixtures::instant(last) || last.isEmpty(),
                qPrintable(last + QStringLiteral(" → ") + stamp));
            seen.insert(stamp);
            last = stamp;
        }
    }

    // Twenty writers holding one version of a record guarded by its time
    // of change, one after another as fast as they come: the first is
    // taken, the nineteen others are refused and store nothing.
    void oneWriterOfAVersionIsTaken_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("customer") << "/api/v1/customers/cus-anadolu"
                                  << "phone"
                                  << "0216 555 00 %1";
        QTest::newRow("supplier") << "/api/v1/suppliers/sup-ege-cam"
                                  << "phone"
                                  << "0232 444 77 %1";
        QTest::newRow("category") << "/api/v1/reference-data/categories/cat-aksesuar"
                                  << "name"
                                  << "Aksesuar %1";
        QTest::newRow("unit") << "/api/v1/reference-data/units/unit-kutu"
                              << "name"
                              << "Kutu %1";
        QTest::newRow("warehouse") << "/api/v1/reference-data/warehouses/wh-sube"
                                   << "name"
                                   << "Şube deposu %1";
        QTest::newRow("tax rate") << "/api/v1/reference-data/tax-rates/tax-10"
                                  << "name"
                                  << "KDV %1";
    }

    void oneWriterOfAVersionIsTaken()
    {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // A change of now: the version the writers hold is a time of this
        // very run, not a fixture's.
        QCOMPARE(calls.change("PATCH", path, { { field, value.arg("00") } }).status, 200);
        const QString version = calls.get(path).object.value("updated_at").toString();
        QVERIFY(!version.isEmpty());
        QList<int> statuses;
        for (int i = 1; i <= 20; ++i)
            statuses << calls
                            .send("PATCH", path,
                                { { field, value.arg(i, 2, 10, QLatin1Char('0')) },
                                    { "expected_updated_at", version } })
                            .status;
        QCOMPARE(statuses.count(200), 1);
        QCOMPARE(statuses.count(409), 19);
        QCOMPARE(statuses.first(), 200);
        const QJsonObject now = calls.get(path).object;
        QCOMPARE(now.value(field).toString(), value.arg("01"));
        QVERIFY(now.value("updated_at").toString() != version);
    }

    // A write the client sends with a version or a calculation's token is
    // refused without it, left out or null, naming it, and nothing changes;
    // the same write with its version is taken.
    void aWriteWithoutItsVersionIsRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("preview");
        const auto row
            = [](const char *name, const char *method, const QString &path, const QJsonObject &body,
                  const char *token, const QString &read, const QString &preview = QString()) {
                  for (const bool null : { false, true }) {
                      QJsonObject sent = body;
                      if (null)
                          sent.insert(QLatin1String(token), QJsonValue());
                      QTest::newRow(qPrintable(QString::fromLatin1(name)
                          + (null ? QStringLiteral(", null") : QStringLiteral(", left out"))))
                          << QByteArray(method) << path << sent << QString::fromLatin1(token)
                          << read << preview;
                  }
              };
        const QString cards = QStringLiteral("?search=&page=1&page_size=100&is_active=");
        row("customer", "PATCH", "/api/v1/customers/cus-anadolu", { { "phone", "0216 000 00 00" } },
            "expected_updated_at", "/api/v1/customers" + cards);
        row("supplier", "PATCH", "/api/v1/suppliers/sup-ege-cam", { { "phone", "0232 000 00 00" } },
            "expected_updated_at", "/api/v1/suppliers" + cards);
        row("product", "PATCH", "/api/v1/products/prd-cat6", { { "name", "Cat6 kablo (yeni)" } },
            "expected_price_version", "/api/v1/products/prd-cat6");
        for (const char *kind : { "categories/cat-aksesuar", "units/unit-kutu",
                 "warehouses/wh-sube", "tax-rates/tax-10" })
            row(kind, "PATCH", QStringLiteral("/api/v1/reference-data/") + QLatin1String(kind),
                { { "name", "Yeni ad" } }, "expected_updated_at",
                QStringLiteral("/api/v1/reference-data/") + QLatin1String(kind));
        row("company settings", "PUT", "/api/v1/company/settings",
            { { "profile",
                QJsonObject { { "legal_name", "Yarnelit Örnek Ticaret Ltd. Şti." },
                    { "phone", "+90 216 000 00 00" } } } },
            "expected_revision", "/api/v1/company/settings");
        row("point-of-sale settings", "PUT", "/api/v1/pos/settings",
            { { "enabled", false }, { "terminal_id", "AV00012345" },
                { "departments",
                    QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } } } } },
            "expected_revision", "/api/v1/pos/settings");
        row("catalog rule", "PUT", "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas",
            { { "markup_rate", "45" } }, "expected_revision",
            "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas");
        row("HR employee", "PUT", "/api/v1/hr/employees/emp-0002",
            { { "employee_no", "P-0021" }, { "full_name", "Mehmet Kaya" },
                { "phone", "0532 000 00 00" } },
            "expected_revision", "/api/v1/hr/employees/emp-0002");
        row("HR job", "PUT", "/api/v1/hr/jobs/job-0001",
            { { "code", "IS-2025-0042" }, { "name", "Yeni ad" } }, "expected_revision",
            "/api/v1/hr/jobs/job-0001");
        row("field team", "PUT", "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01",
            { { "code", "EK-01" }, { "name", "Yeni ekip adı" }, { "is_active", true } },
            "expected_revision", "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01");
        row("vehicle", "PUT", "/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01",
            { { "plate", "34ABC123" }, { "name", "Yeni araç adı" }, { "vehicle_type", "VAN" },
                { "is_active", true } },
            "expected_revision", "/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01");
        row("quote status", "PATCH", "/api/v1/quotes/tkl-0042/status", { { "status", "ACCEPTED" } },
            "expected_revision", "/api/v1/quotes/tkl-0042");
        row("quote archived, its revision", "PATCH", "/api/v1/quotes/tkl-0042/visibility",
            { { "is_archived", true }, { "expected_visibility_revision", 1 },
                { "idempotency_key", newKey() } },
            "expected_revision", "/api/v1/quotes/tkl-0042");
        row("quote archived, its visibility", "PATCH", "/api/v1/quotes/tkl-0042/visibility",
            { { "is_archived", true }, { "expected_revision", 2 },
                { "idempotency_key", newKey() } },
            "expected_visibility_revision", "/api/v1/quotes/tkl-0042");
        row("quote delivery", "POST", "/api/v1/quotes/tkl-0040/delivery",
            { { "allow_negative_stock", true }, { "warehouse_id", "wh-merkez" },
                { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                { "reference_number", QJsonValue() }, { "note", QJsonValue() },
                { "idempotency_key", newKey() } },
            "expected_revision", "/api/v1/quotes/tkl-0040");
        const QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
            { "quantity", "1" }, { "unit_price_net", "16.50" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" } };
        row("sale", "POST", "/api/v1/sales",
            { { "kind", "SALE" }, { "customer_id", "cus-karadeniz" },
                { "warehouse_id", "wh-merkez" }, { "allow_negative_stock", true },
                { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                { "lines", QJsonArray { line } }, { "idempotency_key", newKey() } },
            "expected_hash", "/api/v1/sales?search=&page=1&page_size=100",
            "/api/v1/sales/calculate");
        row("document-centre form", "POST", "/api/v1/documents/forms",
            { { "kind", "SALES_ORDER" }, { "customer_id", "cus-karadeniz" },
                { "warehouse_id", "wh-merkez" }, { "lines", QJsonArray { line } },
                { "idempotency_key", newKey() } },
            "expected_hash", "/api/v1/documents?search=&kind=&page=1&page_size=100",
            "/api/v1/documents/forms/calculate");
        QJsonObject bought = line;
        bought.remove("line_type");
        row("purchase receipt", "POST", "/api/v1/purchase-receipts",
            { { "supplier_id", "sup-marmara-kablo" }, { "warehouse_id", "wh-merkez" },
                { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                { "lines", QJsonArray { bought } }, { "idempotency_key", newKey() } },
            "expected_calculation_hash", "/api/v1/purchase-receipts?search=&page=1",
            "/api/v1/purchase-receipts/calculate");
    }

    void aWriteWithoutItsVersionIsRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, token);
        QFETCH(QString, read);
        QFETCH(QString, preview);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QByteArray before = calls.get(read).body;
        const Answer refused = calls.send(method, path, body);
        QVERIFY2(refused.status == 422, refused.body.constData());
        QVERIFY2(fieldsOf(refused).contains(token), refused.body.constData());
        QVERIFY2(messageOf(refused).contains(token), refused.body.constData());
        QCOMPARE(calls.get(read).body, before);

        // With its version, as the client sends it, the same write is taken:
        // the version its record shows, or a calculation's token.
        body.remove(token);
        body = calls.withVersions(method, path, body);
        if (preview.isEmpty() && !body.contains(token))
            body.insert(token, calls.get(read).object.value("revision"));
        const Answer taken = preview.isEmpty() ? calls.send(method, path, body)
                                               : calls.reviewed(preview, path, body);
        QVERIFY2(taken.status >= 200 && taken.status < 300, taken.body.constData());
    }

    // A version that is no longer the record's is a conflict, nothing
    // changed, on every route: a packaging made on the unit the product
    // no longer has, a quote line at a card price that moved, a receipt in
    // a packaging of the unit the product no longer has, a revision moved
    // on by another account.
    void aStaleVersionChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("said");
        // KBL-NYM-325 is kept in metres.
        QTest::newRow("packaging on a unit since changed")
            << QByteArray("POST") << "/api/v1/products/prd-nym-3x25/packagings"
            << QJsonObject { { "code", "KOLI-10" }, { "unit_id", "unit-kutu" },
                   { "base_quantity", "10" }, { "expected_unit_id", "unit-adet" } }
            << "/api/v1/products/prd-nym-3x25/packagings"
            << "temel birimi değişti";
        QTest::newRow("receipt in a packaging on a unit since changed")
            << QByteArray("POST") << "/api/v1/stock/receipts"
            << QJsonObject { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                   { "quantity", "2" }, { "note", "" }, { "packaging_id", "pkg-nym325-top100" },
                   { "expected_unit_id", "unit-adet" } }
            << "/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1"
            << "temel birimi değişti";
        // The card of MD-080 is at version 3.
        QTest::newRow("quote line at an older card price")
            << QByteArray("POST") << "/api/v1/quotes"
            << QJsonObject { { "customer_id", "cus-anadolu" }, { "title", "Dolap" },
                   { "issuer_name", "Yarnelit" }, { "currency", "TRY" },
                   { "lines", QJsonArray { cardLine("prd-md080", 2) } } }
            << "/api/v1/quotes?search=&page=1&is_archived=false"
            << "fiyatı";
        QTest::newRow("quote revision at an older card price")
            << QByteArray("PATCH") << "/api/v1/quotes/tkl-0042"
            << QJsonObject { { "customer_id", "cus-anadolu" }, { "title", "Dolap" },
                   { "expected_revision", 2 },
                   { "lines", QJsonArray { cardLine("prd-md080", 2) } } }
            << "/api/v1/quotes/tkl-0042"
            << "fiyatı";
        QTest::newRow("HR employee at an older revision")
            << QByteArray("PUT") << "/api/v1/hr/employees/emp-0002"
            << QJsonObject { { "employee_no", "P-0021" }, { "full_name", "Mehmet Kaya" },
                   { "expected_revision", 2 } }
            << "/api/v1/hr/employees/emp-0002"
            << "değişti";
        QTest::newRow("product at an older price version")
            << QByteArray("PATCH") << "/api/v1/products/prd-md080"
            << QJsonObject { { "name", "Dolap" }, { "expected_price_version", 2 } }
            << "/api/v1/products/prd-md080"
            << "değişti";
        QTest::newRow("vehicle at an older revision")
            << QByteArray("PUT") << "/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01"
            << QJsonObject { { "plate", "34ABC123" }, { "name", "Yeni" }, { "vehicle_type", "VAN" },
                   { "expected_revision", 2 } }
            << "/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01"
            << "değişti";
    }

    void aStaleVersionChangesNothing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, read);
        QFETCH(QString, said);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QByteArray before = calls.get(read).body;
        body.insert("idempotency_key", newKey());
        const Answer refused = calls.send(method, path, body);
        QVERIFY2(refused.status == 409, refused.body.constData());
        QVERIFY2(messageOf(refused).contains(said), refused.body.constData());
        QCOMPARE(calls.get(read).body, before);
    }

    // The checks come in the order 401, 403, 404, 409, 422: a save on a
    // version that moved is a conflict even when its customer was archived
    // since and its values are wrong; a record that is not there is missing
    // whatever its version; an account without the right is refused first.
    void theChecksComeInTheirOrder()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString quote = QStringLiteral("/api/v1/quotes/tkl-0042");
        const QJsonObject shown = calls.get(quote).object;
        const QJsonObject line { { "line_type", "LABOR" }, { "description", "Montaj" },
            { "unit", "Saat" }, { "quantity", "2" }, { "unit_price_net", "600" },
            { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } };
        QJsonObject revision { { "customer_id", "cus-anadolu" }, { "title", "Mutfak" },
            { "expected_revision", shown.value("current_revision").toInt() },
            { "lines", QJsonArray { line } } };
        // Another account revises the quote; then its customer is archived.
        QCOMPARE(calls.send("PATCH", quote, revision).status, 200);
        QCOMPARE(calls
                     .change("PATCH", QStringLiteral("/api/v1/customers/cus-anadolu"),
                         { { "is_active", false } })
                     .status,
            200);
        const QByteArray before = calls.get(quote).body;
        // The save on the version shown first: a conflict, not the archive.
        Answer answer = calls.send("PATCH", quote, revision);
        QVERIFY2(answer.status == 409, answer.body.constData());
        // Also with a discount that no line may have.
        QJsonObject wrong = revision;
        QJsonObject discounted = line;
        discounted.insert("discount_rate", "150");
        wrong.insert("lines", QJsonArray { discounted });
        answer = calls.send("PATCH", quote, wrong);
        QVERIFY2(answer.status == 409, answer.body.constData());
        QCOMPARE(calls.get(quote).body, before);
        // On the version it is at now, the archived customer is refused.
        revision.insert("expected_revision", calls.get(quote).object.value("current_revision"));
        answer = calls.send("PATCH", quote, revision);
        QVERIFY2(answer.status == 422, answer.body.constData());
        QCOMPARE(fieldsOf(answer), QJsonArray { "customer_id" });
        // A record that is not there is missing, whatever version and values.
        answer = calls.send("PATCH", QStringLiteral("/api/v1/quotes/tkl-9999"), wrong);
        QVERIFY2(answer.status == 404, answer.body.constData());
        answer = calls.send("PATCH", QStringLiteral("/api/v1/users/usr-yok"),
            { { "role", "ROBOT" }, { "is_active", true } });
        QVERIFY2(answer.status == 404, answer.body.constData());
        answer = calls.send(
            "PATCH", QStringLiteral("/api/v1/customers/cus-yok"), { { "type", "ROBOT" } });
        QVERIFY2(answer.status == 404, answer.body.constData());
        // A seller may not change the company's settings: refused before the
        // settings are looked at.
        DevServerCalls seller(run->server);
        QVERIFY(seller.signIn(QStringLiteral("satis")));
        answer = seller.send("PUT", QStringLiteral("/api/v1/company/settings"),
            { { "expected_revision", 1 }, { "profile", QJsonValue() } });
        QCOMPARE(answer.status, 403);
        // Without a session, nothing else is looked at.
        DevServerCalls nobody(run->server);
        answer = nobody.send("PUT", QStringLiteral("/api/v1/company/settings"),
            { { "expected_revision", 1 }, { "profile", QJsonValue() } });
        QCOMPARE(answer.status, 401);
    }

    // Every write that changes a record moves its version on, so that a
    // write made on the version before is refused.
    void everyWriteMovesItsVersion_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("version");
        const auto row = [](const char *name, const char *method, const char *path,
                             const QJsonObject &body, const char *read, const char *version) {
            QTest::newRow(name) << QByteArray(method) << QString::fromUtf8(path) << body
                                << QString::fromUtf8(read) << QString::fromUtf8(version);
        };
        row("customer archived", "PATCH", "/api/v1/customers/cus-ege-cam",
            { { "is_active", false } }, "/api/v1/customers/cus-ege-cam", "updated_at");
        row("supplier renamed", "PATCH", "/api/v1/suppliers/sup-ege-cam", { { "name", "Ege Cam" } },
            "/api/v1/suppliers/sup-ege-cam", "updated_at");
        row("product renamed", "PATCH", "/api/v1/products/prd-cat6", { { "name", "Cat6" } },
            "/api/v1/products/prd-cat6", "price_version");
        row("unit renamed", "PATCH", "/api/v1/reference-data/units/unit-kutu",
            { { "name", "Koli" } }, "/api/v1/reference-data/units/unit-kutu", "updated_at");
        row("company settings", "PUT", "/api/v1/company/settings",
            { { "profile",
                QJsonObject {
                    { "legal_name", "Yarnelit Örnek Ticaret Ltd. Şti." }, { "city", "İzmir" } } } },
            "/api/v1/company/settings", "revision");
        row("point-of-sale settings", "PUT", "/api/v1/pos/settings",
            { { "enabled", true }, { "terminal_id", "AV00012345" },
                { "departments",
                    QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } } } } },
            "/api/v1/pos/settings", "revision");
        row("HR employee", "PUT", "/api/v1/hr/employees/emp-0002",
            { { "employee_no", "P-0021" }, { "full_name", "Mehmet Kaya" }, { "note", "Yeni" } },
            "/api/v1/hr/employees/emp-0002", "revision");
        row("HR job", "PUT", "/api/v1/hr/jobs/job-0001",
            { { "code", "IS-2025-0042" }, { "name", "Yeni ad" } }, "/api/v1/hr/jobs/job-0001",
            "revision");
        row("field team", "PUT", "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01",
            { { "code", "EK-01" }, { "name", "Yeni ad" }, { "is_active", true } },
            "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "revision");
        row("quote archived", "PATCH", "/api/v1/quotes/tkl-0042/visibility",
            { { "is_archived", true } }, "/api/v1/quotes/tkl-0042", "visibility_revision");
    }

    void everyWriteMovesItsVersion()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, read);
        QFETCH(QString, version);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // The write as the client sends it, on the versions it read.
        const QJsonObject sent = calls.withVersions(method, path, body);
        const QJsonValue before = calls.get(read).object.value(version);
        const Answer first = calls.send(method, path, sent);
        QVERIFY2(first.status == 200, first.body.constData());
        const QJsonValue after = calls.get(read).object.value(version);
        QVERIFY2(after != before && !after.isUndefined() && !after.isNull(),
            qPrintable(QStringLiteral("%1 → %2").arg(
                before.toVariant().toString(), after.toVariant().toString())));
        // Another write on the version before the first is refused.
        QJsonObject again = sent;
        again.insert("idempotency_key", newKey());
        const Answer stale = calls.send(method, path, again);
        QVERIFY2(stale.status == 409, stale.body.constData());
    }

    // An idempotency key is a text that is not empty: a figure, a record, a
    // list, a truth value or an empty text is refused naming the key, as
    // often as it is sent, and makes nothing.
    void aKeyIsAText_data()
    {
        QTest::addColumn<QJsonValue>("key");
        QTest::newRow("a number") << QJsonValue(12345);
        QTest::newRow("a record") << QJsonValue(QJsonObject { { "id", "k-1" } });
        QTest::newRow("a list") << QJsonValue(QJsonArray { "k-1" });
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("an empty text") << QJsonValue(QString());
        QTest::newRow("blanks") << QJsonValue(QStringLiteral("   "));
    }

    void aKeyIsAText()
    {
        QFETCH(QJsonValue, key);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString sales = QStringLiteral("/api/v1/sales?search=&page=1&page_size=100");
        const QByteArray before = calls.get(sales).body;
        QJsonObject sale { { "kind", "SALE" }, { "customer_id", "cus-karadeniz" },
            { "warehouse_id", "wh-merkez" }, { "allow_negative_stock", true },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
            { "lines",
                QJsonArray {
                    QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
                        { "quantity", "1" }, { "unit_price_net", "16.50" },
                        { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } } } } };
        sale.insert("expected_hash",
            calls.send("POST", QStringLiteral("/api/v1/sales/calculate"), sale)
                .object.value("expected_hash"));
        sale.insert("idempotency_key", key);
        for (int send = 0; send < 2; ++send) {
            const Answer answer = calls.send("POST", QStringLiteral("/api/v1/sales"), sale);
            QVERIFY2(answer.status == 422, answer.body.constData());
            QCOMPARE(fieldsOf(answer), QJsonArray { "idempotency_key" });
        }
        QCOMPARE(calls.get(sales).body, before);
    }

    // A file sent as the body carries its idempotency key, and the
    // version it is made on, in its query, held to the rules of a JSON
    // body: an empty key or one of blanks is refused naming it, as often as
    // it is sent, and so is a version left out, empty or no number (not
    // taken for a version that moved). The file as the client sends it is
    // taken. Nothing of the gallery changes by a refusal.
    void aQueryKeepsTheRulesOfABody_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("field");
        const QByteArray xlsx("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        const QJsonArray catalogs { DevSampleFiles::catalogJson(QStringLiteral("NOAS"),
            QStringLiteral("Paket"),
            QJsonArray { DevSampleFiles::catalogItem(QStringLiteral("NS-PKT-1"),
                QStringLiteral("Paket ürünü"), QStringLiteral("10,00")) }) };
        const struct
        {
            const char *name;
            const char *path;
            const char *query;
            QByteArray file;
            QByteArray type;
        } files[] = {
            { "photo upload", "/api/v1/products/prd-cat6/photos",
                "idempotency_key={key}&expected_version={version}&filename=raf.jpg",
                DevSampleFiles::picture(64, 48), "application/octet-stream" },
            { "photo archive preview", "/api/v1/photo-import/preview", "idempotency_key={key}",
                DevSampleFiles::photoArchive({ { QStringLiteral("prd-cat6"), 1 } }),
                "application/zip" },
            { "catalog workbook preview", "/api/v1/catalogs/imports/xlsx",
                "idempotency_key={key}&filename=tedarik.xlsx&mode=CATALOG",
                DevSampleFiles::supplierWorkbook(
                    { { "Tedarikçi", "Ürün kodu", "Ürün adı", "Kategori", "Fiyat", "Döviz", "Not" },
                        { "Marmara Kablo ve Elektrik Malz. Ltd. Şti.", "KBL-NYM-325",
                            "NYM kablo 3x2,5 mm²", "Kablo", "19,40", "TRY", "" } }),
                xlsx },
            { "catalog price list preview", "/api/v1/catalogs/imports/pdf",
                "idempotency_key={key}&manufacturer_code=NOAS&filename=liste.pdf&price_basis=NET",
                DevSampleFiles::priceList({ QStringLiteral("NOAS 2026 Mart Fiyat Listesi"),
                    QStringLiteral("NS-LP6060-40  LED Panel 60x60 40W Beyaz Işık  14,90 $") }),
                "application/pdf" },
            { "catalog package preview", "/api/v1/catalogs/packages/preview",
                "idempotency_key={key}",
                DevSampleFiles::catalogPackage(QStringLiteral("1"), catalogs), "application/zip" },
            { "stock workbook preview", "/api/v1/imports/preview",
                "kind=STOCK&mode=RECEIPT&document_reference=IRS-77&idempotency_key={key}",
                DevXlsx::workbook(QStringLiteral("Stok"),
                    { { "Stok kodu", "Depo kodu", "Miktar" }, { "KBL-NYM-325", "MERKEZ", "5" } }),
                xlsx },
        };
        for (const auto &file : files) {
            const QString query = QString::fromUtf8(file.query);
            const auto row = [&](const char *what, const QString &sent, const char *field) {
                QTest::addRow("%s: %s", file.name, what)
                    << QString::fromUtf8(file.path) << sent << file.file << file.type
                    << QString::fromUtf8(field);
            };
            row("as the client sends it", query, "");
            row("an empty key", QString(query).replace("{key}", ""), "idempotency_key");
            row("a key of blanks", QString(query).replace("{key}", "%20%20"), "idempotency_key");
            if (!query.contains(QLatin1String("{version}")))
                continue;
            row("no version", QString(query).remove("&expected_version={version}"),
                "expected_version");
            row("an empty version", QString(query).replace("{version}", ""), "expected_version");
            row("a version of blanks", QString(query).replace("{version}", "%20"),
                "expected_version");
            row("a version that is no number", QString(query).replace("{version}", "bir"),
                "expected_version");
        }
    }

    void aQueryKeepsTheRulesOfABody()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, type);
        QFETCH(QString, field);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString gallery = QStringLiteral("/api/v1/products/prd-cat6/photos");
        const Answer before = calls.get(gallery);
        QCOMPARE(before.status, 200);
        const QString target = path + QLatin1Char('?')
            + QString(query)
                  .replace("{key}", newKey())
                  .replace(
                      "{version}", QString::number(before.object.value("version").toInteger()));
        if (field.isEmpty()) {
            const Answer taken = calls.sendBytes("POST", target, file, type);
            QVERIFY2(taken.status >= 200 && taken.status < 300, taken.body.constData());
            return;
        }
        for (int send = 0; send < 2; ++send) {
            const Answer answer = calls.sendBytes("POST", target, file, type);
            QVERIFY2(answer.status == 422, answer.body.constData());
            QCOMPARE(fieldsOf(answer), QJsonArray { field });
            QVERIFY(!messageOf(answer).isEmpty());
        }
        QCOMPARE(calls.get(gallery).body, before.body);
    }

    // A sale has at most one invoice: a second, from another account with
    // a key of its own, is refused naming the first by its number, in the
    // sentence and in the answer, so that the client can open it.
    void aSaleIsInvoicedOnce()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString sales = QStringLiteral("/api/v1/sales?search=&page=1&page_size=100");
        const QString invoice = QStringLiteral("/api/v1/sales/sat-0044/invoice");
        const QString key = newKey();
        const Answer first = calls.send("POST", invoice, { { "idempotency_key", key } });
        QVERIFY2(first.status == 201, first.body.constData());
        const QString number = first.object.value("document_no").toString();
        QVERIFY(number.startsWith(QLatin1String("FTR/")));
        const QByteArray listed = calls.get(sales).body;

        DevServerCalls seller(run->server);
        QVERIFY(seller.signIn(QStringLiteral("satis")));
        const Answer second = seller.send("POST", invoice, { { "idempotency_key", newKey() } });
        QVERIFY2(second.status == 409, second.body.constData());
        QVERIFY2(messageOf(second).contains(number), second.body.constData());
        const QJsonObject named
            = second.object.value("error").toObject().value("invoice").toObject();
        QCOMPARE(named.value("document_no").toString(), number);
        QCOMPARE(named.value("id"), first.object.value("id"));
        QCOMPARE(calls.get(sales).body, listed);
        // The first send again, with its own key, is answered as it was.
        const Answer again = calls.send("POST", invoice, { { "idempotency_key", key } });
        QCOMPARE(again.status, 201);
        QCOMPARE(again.body, first.body);
        // A sale of the fixtures invoiced already names its invoice too.
        const Answer fixture = calls.send("POST", QStringLiteral("/api/v1/sales/sat-0041/invoice"),
            { { "idempotency_key", newKey() } });
        QVERIFY2(fixture.status == 409, fixture.body.constData());
        QVERIFY2(
            messageOf(fixture).contains(QStringLiteral("FTR/2026/0042")), fixture.body.constData());
    }
};

QTEST_GUILESS_MAIN(TestDevServerVersions)
#include "tst_devserverversions.moc"
