/*
 * Sends writes to a development server over its HTTP API and checks which ones are refused because
 * a record they use is out of use. The table test starts a run for each row, takes the row's
 * listed records out of use, sends one request, then compares the status and, on a 422, the fields
 * and message. Records that the fixtures already hold out of use need no such step. Two further
 * tests cover sequences that one request can't show: a job that outlives its customer's archiving,
 * and stale or repeated writes. They depend on order, since versions, hashes and keys from earlier
 * answers feed the later requests.
 */
#include "DevServer.h"
#include "DevServerCalls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

// Records out of use take no new work on the development server: a person
// who left, a team or vehicle out of service, an archived customer or
// supplier, a retired warehouse or tax rate are refused wherever something
// new would be made with them, each named in its kind's sentence; what
// settles what they owe or are owed, and a change of what exists that
// keeps them, are taken.
class TestDevServerOutOfUse : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    // Every call gives a different key, so a test that repeats a write has to keep the body it
    // sent, key included.
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The montage van, the service van's team and the pickup taken out of
    // service with its team, as the fixtures hold them.
    static inline const QString kVan = QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01");
    // Differs from kVan in the last digit alone, 03 against 01, as kOldTeam does from kTeam;
    // swapping a pair turns a refusal into an ordinary request.
    static inline const QString kPickup = QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e03");
    static inline const QString kTeam = QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01");
    static inline const QString kOldTeam = QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f03");
    // A base path: rows append "/entries/preview" to it. The bodies sent there carry
    // expected_revision 7, so they depend on the revision the fixtures give this work order.
    static inline const QString kWork
        = QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");

    // Takes the record at `path` out of use as its page does: a directory
    // card archived, a person's card made inactive, each on the version it
    // was read at.
    static bool takeOutOfUse(DevServerCalls &calls, const QString &path)
    {
        // Read afresh just before the change, because the version sent back has to be the record's
        // current one. Should the record lack that value, inserting an undefined value leaves the
        // key out of the change.
        const QJsonObject record = calls.get(path).object;
        QJsonObject change { { "is_active", false } };
        const bool person = path.contains(QLatin1String("/hr/employees/"));
        if (person)
            change.insert("expected_revision", record.value("revision"));
        else
            change.insert("expected_updated_at", record.value("updated_at"));
        // Anything but 200 becomes false, so callers stop at the preparation instead of testing
        // against a record that is still in use.
        return calls.send(person ? "PUT" : "PATCH", path, change).status == 200;
    }

    // `body` sent to `path` with a key of its own.
    static Answer sent(
        DevServerCalls &calls, const QByteArray &method, const QString &path, QJsonObject body)
    {
        // The body is a copy, so the caller's object stays without a key. An existing key would be
        // overwritten, which makes this helper unfit for sending the same write twice.
        body.insert("idempotency_key", newKey());
        return calls.send(method, path, body);
    }

    // A default QJsonValue is JSON null, so job_id is sent as null rather than left out. The body
    // has no expected_hash: it fits the preview as it is, and saving needs the hash added.
    static QJsonObject attendance(const char *employee)
    {
        return { { "employee_id", employee }, { "job_id", QJsonValue() },
            { "work_date", "2026-03-02" }, { "status", "WORKED" }, { "days", "1" },
            { "hours", "8" }, { "note", "" } };
    }

    // Amounts travel as decimal text, so 12450.01 reaches the server with exactly those digits and
    // a limit can be tested to the last hundredth.
    static QJsonObject hrPayment(const char *employee, const char *kind, const char *amount)
    {
        return { { "employee_id", employee }, { "job_id", QJsonValue() },
            { "entry_date", "2026-03-02" }, { "kind", kind }, { "amount", amount },
            { "note", "Son ödeme" } };
    }

    // Rows pass one record out of service and one in service, kOldTeam with kVan or kTeam with
    // kPickup, so the field named in the refusal shows which of the two caused it.
    static QJsonObject visit(const QString &team, const QString &vehicle)
    {
        return { { "work_date", "2026-03-05" }, { "start_time", "08:00" }, { "end_time", "12:00" },
            { "note", "" }, { "work_order_id", "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503" },
            { "team_id", team }, { "vehicle_id", vehicle } };
    }

    // The kind is fixed to PAYMENT, the one that may settle an archived party's balance; the
    // direction decides which side's debt is being settled. The OPENING row builds its own body.
    static QJsonObject financePayment(
        const char *account, const char *direction, const char *amount)
    {
        return { { "kind", "PAYMENT" }, { "account_id", account }, { "amount", amount },
            { "direction", direction }, { "method", "BANK" }, { "entry_date", "2026-03-02" },
            { "description", "Hesap kapama" } };
    }

    // The kind also picks the key that holds the party: COLLECTION puts it under customer_id, any
    // other kind under supplier_id.
    static QJsonObject receipt(const char *kind, const char *party, const char *amount)
    {
        // Wrapped in QByteArray so that the text is compared; == between two char pointers would
        // compare addresses.
        const bool collection = QByteArray(kind) == "COLLECTION";
        return { { "kind", kind }, { "title", "Makbuz" }, { "notes", QJsonValue() },
            { "document_date", "2026-03-02" },
            { collection ? "customer_id" : "supplier_id", party }, { "amount", amount },
            { "payment_method", "BANK" }, { "reference", "" } };
    }

    // Only the tax rate varies, so the tax-8 row (422) and the tax-20 row (200) differ in nothing
    // else but the key, and the rate alone accounts for the refusal.
    static QJsonObject labour(const char *tax)
    {
        return { { "expected_revision", 7 }, { "action", "LABOR" }, { "description", "Ek işçilik" },
            { "unit", "saat" }, { "quantity", "2" }, { "unit_price_net", "450" },
            { "discount_rate", "0" }, { "tax_rate_id", tax }, { "billable", true },
            { "reason", "Ek çalışma yapıldı" }, { "dispatch_id", QJsonValue() } };
    }

private slots:
    // Each route that makes something new, with a record out of use: 422
    // naming the field (none for a record the path names) and the record.
    // What settles or changes what exists is taken beside it.
    void newWorkTakesOnlyRecordsInUse_data()
    {
        // Paths of records the test takes out of use before the request. Values are streamed into
        // a row in the order of these columns, and their types must match.
        QTest::addColumn<QStringList>("outOfUse");
        // A bare string literal streamed into a row becomes a QString, hence the explicit
        // QByteArray around each method below.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        // Empty on a 422 row means that the error's list of fields must be empty too; on a 200 row
        // it isn't looked at.
        QTest::addColumn<QString>("field");
        // Part of the message is enough, so some rows give the whole sentence and others just the
        // record's name or the limit.
        QTest::addColumn<QString>("named");
        // For rows whose record is already out of use in the fixtures: emp-0005, the old team, the
        // pickup, tax-8 and wh-eski. It also serves the row with a rate in use.
        const QStringList none;
        // Card paths as takeOutOfUse() needs them. The finance rows reach the same parties through
        // account ids instead: fa-0013 for this customer, fa-0009 for Ege Elektrik.
        const QString karadeniz = QStringLiteral("/api/v1/customers/cus-karadeniz");
        const QString yildiz = QStringLiteral("/api/v1/suppliers/sup-yildiz");
        const QString egeElektrik = QStringLiteral("/api/v1/suppliers/sup-egeelektrik");
        const QString elif
            = QStringLiteral("Ayrılan personel yeni işlemlerde seçilemez: Elif Şahin");

        // A person who left: no day's work, pay, advance, job or team.
        QTest::newRow("attendance of a person who left")
            << none << QByteArray("POST") << "/api/v1/hr/attendance/preview"
            << attendance("emp-0005") << 422 << "employee_id" << elif;
        // The hash comes from no preview, so the row passes only if the refusal is about the
        // person and not about the hash.
        QJsonObject saved = attendance("emp-0005");
        saved.insert("expected_hash", "0123456789abcdef");
        QTest::newRow("attendance saved") << none << QByteArray("POST") << "/api/v1/hr/attendance"
                                          << saved << 422 << "employee_id" << elif;
        QTest::newRow("payroll") << none << QByteArray("POST") << "/api/v1/hr/payroll/preview"
                                 << QJsonObject { { "employee_id", "emp-0005" },
                                        { "job_id", QJsonValue() }, { "period", "2026-03-01" },
                                        { "net_salary", "30000" } }
                                 << 422 << "employee_id" << elif;
        // An advance creates a new debt, so the person is refused as such, on employee_id. The
        // PAYMENT row after it is refused on the amount instead.
        QTest::newRow("advance") << none << QByteArray("POST") << "/api/v1/hr/payments/preview"
                                 << hrPayment("emp-0005", "ADVANCE", "500") << 422 << "employee_id"
                                 << elif;
        // A payment is measured against the open balance: 500 is over a limit of 0,00, so the
        // field is amount. The expected text still opens with the sentence about the person,
        // followed by the limit.
        QTest::newRow("payment to a person owed nothing")
            << none << QByteArray("POST") << "/api/v1/hr/payments/preview"
            << hrPayment("emp-0005", "PAYMENT", "500") << 422 << "amount"
            << elif
                + QStringLiteral(". Yalnız açık bakiyesi kapatılabilir: bu yönde en fazla "
                                 "0,00 TRY.");
        QTest::newRow("assignment to a job")
            << none << QByteArray("POST") << "/api/v1/hr/jobs/job-0002/assignments"
            << QJsonObject { { "employee_id", "emp-0005" }, { "duty", "Usta" },
                   { "start_date", "2026-03-02" }, { "end_date", QJsonValue() },
                   { "expected_revision", 0 } }
            << 422 << "employee_id" << elif;
        // kTeam is in service, which leaves the person as the record to refuse.
        QTest::newRow("team membership")
            << none << QByteArray("POST") << "/api/v1/field/teams/" + kTeam + "/memberships"
            << QJsonObject { { "employee_id", "emp-0005" }, { "duty", "MEMBER" },
                   { "start_date", "2026-03-02" }, { "end_date", QJsonValue() },
                   { "expected_revision", 0 } }
            << 422 << "employee_id" << elif;
        // A leaving person's last payment, up to what they are owed (12 450,00).
        QTest::newRow("last payment of a person who left")
            << QStringList { "/api/v1/hr/employees/emp-0001" } << QByteArray("POST")
            << "/api/v1/hr/payments/preview" << hrPayment("emp-0001", "PAYMENT", "12450") << 200
            << QString() << QString();
        // One hundredth over the 12450 that the row before has accepted, so the limit itself is
        // still allowed. The body writes 12450.01, while the message uses Turkish notation,
        // 12.450,00.
        QTest::newRow("more than a person who left is owed")
            << QStringList { "/api/v1/hr/employees/emp-0001" } << QByteArray("POST")
            << "/api/v1/hr/payments/preview" << hrPayment("emp-0001", "PAYMENT", "12450.01") << 422
            << "amount"
            << "en fazla 12.450,00 TRY";
        // An assignment that stands is changed, whoever holds it.
        QTest::newRow("an assignment of a person who left changed")
            << QStringList { "/api/v1/hr/employees/emp-0002" } << QByteArray("POST")
            << "/api/v1/hr/jobs/job-0001/assignments"
            << QJsonObject { { "employee_id", "emp-0002" }, { "duty", "Elektrik ustası" },
                   { "start_date", "2026-02-19" }, { "end_date", "2026-02-28" },
                   { "expected_revision", 2 } }
            << 200 << QString() << QString();

        // Teams and vehicles out of service.
        QTest::newRow("membership of a team out of service")
            << none << QByteArray("POST") << "/api/v1/field/teams/" + kOldTeam + "/memberships"
            << QJsonObject { { "employee_id", "5c7e9a1b-3d5f-4a6c-8e0a-2b4d6f8a0c05" },
                   { "duty", "MEMBER" }, { "start_date", "2026-03-02" },
                   { "end_date", QJsonValue() }, { "expected_revision", 0 } }
            << 422 << QString() << "Pasif ekip yeni işlemlerde seçilemez: Yapı Ekibi · Ümraniye";
        QTest::newRow("visit of a team out of service")
            << none << QByteArray("POST") << "/api/v1/field/dispatches/preview"
            << visit(kOldTeam, kVan) << 422 << "team_id"
            << "Yapı Ekibi · Ümraniye";
        // The mirror of the row before: the team is in service and the vehicle is not, so the
        // field moves from team_id to vehicle_id.
        QTest::newRow("visit with a vehicle out of service")
            << none << QByteArray("POST") << "/api/v1/field/dispatches/preview"
            << visit(kTeam, kPickup) << 422 << "vehicle_id"
            << "Pasif araç yeni işlemlerde seçilemez: 06KLM907";
        QTest::newRow("ledger entry of a vehicle out of service")
            << none << QByteArray("POST") << "/api/v1/field/vehicle-entries/preview"
            << QJsonObject { { "kind", "FUEL" }, { "vehicle_id", kPickup },
                   { "occurred_on", "2026-03-02" }, { "amount_total", "1980" },
                   { "liters", "41.25" }, { "merchant", "Opet" }, { "document_no", "F-1" },
                   { "note", "" } }
            << 422 << "vehicle_id"
            << "06KLM907";
        // Sent to the same route as the labour rows, but a LOAD names a vehicle, and that is what
        // gets refused.
        QTest::newRow("load onto a vehicle out of service")
            << none << QByteArray("POST") << kWork + "/entries/preview"
            << QJsonObject { { "expected_revision", 7 }, { "action", "LOAD" },
                   { "reason", "Malzeme yüklendi" }, { "dispatch_id", QJsonValue() },
                   { "quantity", "2" }, { "vehicle_id", kPickup }, { "product_id", "prd-nym-3x25" },
                   { "expected_unit_id", "unit-mt" }, { "warehouse_id", "wh-merkez" } }
            << 422 << "vehicle_id"
            << "06KLM907";

        // Archived customers and suppliers take nothing new, and settle what
        // stands open: Karadeniz Otel owes 73 200,40, the company owes Ege
        // Elektrik 52 840,00.
        QTest::newRow("HR job of an archived customer")
            << QStringList { karadeniz } << QByteArray("POST") << "/api/v1/hr/jobs"
            << QJsonObject { { "code", "IS-2026-020" }, { "name", "Otel kazan dairesi" },
                   { "start_date", "2026-03-02" }, { "status", "OPEN" },
                   { "customer_id", "cus-karadeniz" } }
            << 422 << "customer_id"
            << "Arşivlenen müşteri yeni işlemlerde seçilemez: Karadeniz Otel";
        // The same account and direction as the collection below, with a smaller amount, yet
        // refused on account_id: an opening balance is something new, whereas a payment settles.
        QTest::newRow("opening balance of an archived customer")
            << QStringList { karadeniz } << QByteArray("POST") << "/api/v1/finance/preview"
            << QJsonObject { { "kind", "OPENING" }, { "account_id", "fa-0013" },
                   { "amount", "100" }, { "direction", "IN" }, { "entry_date", "2026-03-02" },
                   { "description", "Açılış" } }
            << 422 << "account_id"
            << "Karadeniz Otel";
        QTest::newRow("collection from an archived customer")
            << QStringList { karadeniz } << QByteArray("POST") << "/api/v1/finance/preview"
            << financePayment("fa-0013", "IN", "1000") << 200 << QString() << QString();
        // The debt is 73 200,40, so 73200.41 is one hundredth too much. The refusal falls on the
        // amount, not on the account.
        QTest::newRow("collection beyond what an archived customer owes")
            << QStringList { karadeniz } << QByteArray("POST") << "/api/v1/finance/preview"
            << financePayment("fa-0013", "IN", "73200.41") << 422 << "amount"
            << "en fazla 73.200,40 TRY";
        // The limit depends on the direction. This customer owes the company and is owed nothing,
        // so going OUT even 10 is over a limit of 0,00.
        QTest::newRow("payment to an archived customer")
            << QStringList { karadeniz } << QByteArray("POST") << "/api/v1/finance/preview"
            << financePayment("fa-0013", "OUT", "10") << 422 << "amount"
            << "en fazla 0,00 TRY";
        // OUT is the settling direction for a supplier the company owes: 2000 lies within the open
        // 52 840,00.
        QTest::newRow("payment of what the company owes an archived supplier")
            << QStringList { egeElektrik } << QByteArray("POST") << "/api/v1/finance/preview"
            << financePayment("fa-0009", "OUT", "2000") << 200 << QString() << QString();
        QTest::newRow("receipt of a collection from an archived customer")
            << QStringList { karadeniz } << QByteArray("POST")
            << "/api/v1/documents/forms/calculate" << receipt("COLLECTION", "cus-karadeniz", "500")
            << 200 << QString() << QString();
        // The receipt names the customer rather than an account, but the same debt bounds it:
        // 90000 is over 73 200,40, where the 500 of the row before is within it.
        QTest::newRow("receipt beyond what an archived customer owes")
            << QStringList { karadeniz } << QByteArray("POST")
            << "/api/v1/documents/forms/calculate"
            << receipt("COLLECTION", "cus-karadeniz", "90000") << 422 << "amount"
            << "Karadeniz Otel";
        // The supplier stands in the path and not in the body, so there is no field to point at
        // and the expected field is empty.
        QTest::newRow("price rule of an archived supplier")
            << QStringList { yildiz } << QByteArray("PUT")
            << "/api/v1/catalogs/rules/sup-yildiz/man-noas"
            << QJsonObject { { "expected_revision", 0 }, { "discount_rate", "10" },
                   { "markup_rate", "25" }, { "profit_basis", "NET" } }
            << 422 << QString() << "Arşivlenen tedarikçi yeni işlemlerde seçilemez: Mehmet Yıldız";
        QTest::newRow("discount of an archived supplier")
            << QStringList { yildiz } << QByteArray("POST")
            << "/api/v1/catalogs/suppliers/sup-yildiz/discount"
            << QJsonObject { { "discount_rate", "5" }, { "expected_revision", 0 } } << 422
            << QString() << "Mehmet Yıldız";

        // Retired rates and warehouses.
        QTest::newRow("price rule at a retired rate")
            << none << QByteArray("PUT") << "/api/v1/catalogs/rules/sup-marmara-kablo/man-noas"
            << QJsonObject { { "expected_revision", 0 }, { "markup_rate", "25" },
                   { "purchase_tax_rate_id", "tax-20" }, { "sale_tax_rate_id", "tax-8" } }
            << 422 << "sale_tax_rate_id"
            << "Kullanımdan kaldırılan vergi oranı yeni işlemlerde seçilemez: KDV %8 (eski oran)";
        QTest::newRow("labour at a retired rate")
            << none << QByteArray("POST") << kWork + "/entries/preview" << labour("tax-8") << 422
            << "tax_rate_id"
            << "KDV %8 (eski oran)";
        // The counterpart to the row before: the same body at a rate in use goes through, which
        // shows that the rest of the labour entry is acceptable.
        QTest::newRow("labour at a rate in use")
            << none << QByteArray("POST") << kWork + "/entries/preview" << labour("tax-20") << 200
            << QString() << QString();
        // Shared by the two rows below, so a delivery and a stock count must refuse the warehouse
        // in the same words.
        const QString oldStore = QStringLiteral(
            "Kullanımdan kaldırılan depo yeni işlemlerde seçilemez: Eski Ümraniye deposu");
        // The refusal has to name warehouse_id even though the body allows negative stock.
        QTest::newRow("quote delivered from a retired warehouse")
            << none << QByteArray("POST") << "/api/v1/quotes/tkl-0040/delivery"
            << QJsonObject { { "allow_negative_stock", true }, { "warehouse_id", "wh-eski" },
                   { "expected_revision", 1 },
                   { "payment_terms",
                       QJsonObject { { "mode", "TERM" }, { "due_date", "2026-04-15" },
                           { "method", "CASH" } } },
                   { "reference_number", "IRS-1" }, { "note", QJsonValue() } }
            << 422 << "warehouse_id" << oldStore;
        QTest::newRow("count of a retired warehouse")
            << none << QByteArray("POST") << "/api/v1/stock-counts"
            << QJsonObject { { "title", "Yıl sonu" }, { "warehouse_id", "wh-eski" },
                   { "scope", "EMPTY" } }
            << 422 << "warehouse_id" << oldStore;
    }

    // Qt Test calls this once for each row of the table above. A failed check returns from the
    // current call, and the remaining rows still run.
    void newWorkTakesOnlyRecordsInUse()
    {
        QFETCH(QStringList, outOfUse);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        QFETCH(QString, named);
        // Started anew for each row, so a row relies on its own outOfUse list and not on what an
        // earlier row archived.
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Has to come before the request, since the rows expect the answer given once these
        // records are out of use. The check stands here and not in the helper because QVERIFY2
        // returns from the function it is in.
        for (const QString &record : outOfUse)
            QVERIFY2(takeOutOfUse(calls, record), qPrintable(record));
        const Answer answer = sent(calls, method, path, body);
        QVERIFY2(answer.status == status, answer.body.constData());
        // Placed before the early return, so it holds for accepted requests as well as refused
        // ones.
        QCOMPARE(run->server.missing(), QStringList());
        // Accepted rows end here; their field and named columns are empty and there is no error to
        // read.
        if (status != 422)
            return;
        const QJsonObject error = answer.object.value("error").toObject();
        // Compares the whole array, so a refusal that lists a second field fails as well.
        QCOMPARE(
            error.value("fields").toArray(), field.isEmpty() ? QJsonArray() : QJsonArray { field });
        const QString message = error.value("message").toString();
        QVERIFY2(message.contains(named), qPrintable(message));
        // A name that ends in a point ends the sentence once.
        QVERIFY2(!message.contains(QLatin1String("..")), qPrintable(message));
    }

    // A job keeps the customer it has after the customer is archived, and
    // a change of it that keeps the customer is taken; another archived
    // customer is not.
    void aJobKeepsItsArchivedCustomer()
    {
        // The order matters: the job is made while its customer is still in use, and the customers
        // are archived afterwards. The other way round, making the job would be refused, as the
        // table's HR job row shows.
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const Answer made = sent(calls, "POST", QStringLiteral("/api/v1/hr/jobs"),
            { { "code", "IS-2026-021" }, { "name", "Otel pompa dairesi" },
                { "start_date", "2026-03-02" }, { "status", "OPEN" },
                { "customer_id", "cus-karadeniz" } });
        QVERIFY2(made.status == 201, made.body.constData());
        // The id comes from the answer, as does the revision used for the first change.
        const QString job = QStringLiteral("/api/v1/hr/jobs/") + made.object.value("id").toString();
        for (const char *card :
            { "/api/v1/customers/cus-karadeniz", "/api/v1/customers/cus-anadolu" })
            QVERIFY(takeOutOfUse(calls, QLatin1String(card)));
        // Sends customer_id along with the new name, so the archived customer does appear in the
        // body; it is taken because it is the one the job already has.
        const Answer renamed = sent(calls, "PUT", job,
            { { "name", "Otel pompa ve kazan dairesi" }, { "customer_id", "cus-karadeniz" },
                { "expected_revision", made.object.value("revision") } });
        QVERIFY2(renamed.status == 200, renamed.body.constData());
        // Uses the revision from the rename, not from the creation. An outdated one would be
        // answered 409, as the next test shows, and would hide the 422 about the customer.
        const Answer moved = sent(calls, "PUT", job,
            { { "customer_id", "cus-anadolu" },
                { "expected_revision", renamed.object.value("revision") } });
        QVERIFY2(moved.status == 422, moved.body.constData());
        QCOMPARE(moved.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "customer_id" });
        // Reads the job back to show that the refused change left its customer as it was.
        QCOMPARE(
            calls.get(job).object.value("customer_id").toString(), QStringLiteral("cus-karadeniz"));
    }

    // A change sent on a version its record no longer has is refused as
    // stale before any value is looked at, a record out of use included;
    // a write sent again with its key after its person left answers as it
    // did the first time.
    void staleAndRepeatedWritesAnswerAsBefore()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // emp-0005 alone would earn a 422, as the table's team membership row shows. A 409 here
        // therefore proves that the revision is checked first.
        const Answer stale = sent(calls, "PUT",
            "/api/v1/field/teams/" + kTeam + "/memberships/2b4d6f81-0a3c-4e5f-9b7d-1c3e5a7f9b01",
            { { "employee_id", "emp-0005" }, { "duty", "LEADER" }, { "start_date", "2025-08-20" },
                { "end_date", QJsonValue() }, { "expected_revision", 7 } });
        QVERIFY2(stale.status == 409, stale.body.constData());

        // Kept and extended step by step, then sent with calls.send(): sent() would put a new key
        // into each request, and the repeat would no longer be a repeat.
        QJsonObject day = attendance("emp-0001");
        // The preview goes out without a key and yields the expected_hash that the save has to
        // carry.
        const Answer previewed
            = calls.send("POST", QStringLiteral("/api/v1/hr/attendance/preview"), day);
        QVERIFY2(previewed.status == 200, previewed.body.constData());
        day.insert("expected_hash", previewed.object.value("expected_hash"));
        day.insert("idempotency_key", newKey());
        const Answer first = calls.send("POST", QStringLiteral("/api/v1/hr/attendance"), day);
        QVERIFY2(first.status == 201, first.body.constData());
        // Done between the first write and its repeat, so the repeat meets a person who can no
        // longer be given new work.
        QVERIFY(takeOutOfUse(calls, QStringLiteral("/api/v1/hr/employees/emp-0001")));
        // The same body with the same key. Judged as a new write it would get a 422; the 201 shows
        // that the key is recognised first.
        const Answer again = calls.send("POST", QStringLiteral("/api/v1/hr/attendance"), day);
        QCOMPARE(again.status, 201);
        // The same id means the first record was answered again and no second one was made.
        QCOMPARE(again.object.value("id"), first.object.value("id"));
        // A new day's work of that person is not taken.
        day.insert("idempotency_key", newKey());
        // Only the key has changed since the repeat that got a 201, so it was the key that let
        // that one through.
        QCOMPARE(calls.send("POST", QStringLiteral("/api/v1/hr/attendance"), day).status, 422);
    }
};

// Supplies main() with an application object and runs the private slots. The .moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDevServerOutOfUse)

#include "tst_devserveroutofuse.moc"
