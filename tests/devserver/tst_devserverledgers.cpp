#include "DevDecimal.h"
#include "DevPdf.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

// The books of the development server as a person reads them after each
// write of the finance, treasury, HR, field and directory areas: every place
// the record shows (the account and its balance, the ledger, the dues, the
// directory's card, the treasury's balance and period totals, the
// statement, the vehicle ledger's tiles) gives the figure worked out by hand
// from the fixtures below. The fixtures add up: every balance is the sum of
// its ledger. What a server refuses is refused with the field named.
//
// The fixtures' figures the rows start from, worked out by hand:
// - fa-0001 Anadolu Yapı Malzemeleri: 36500 − 15000 + 27250 − 4000 − 1500
//   + 1500 − 2750 − 950 + 950 + 2000 = 44000; SF-2026-0142 (fe-1001) owes
//   36500 − 15000 = 21500.
// - fa-0011 Anadolu Yapı Market (cus-anadolu): the sale SAT/2026/0041
//   18432.50 on term, less the collection TAH/2026/0007 12500.00: 5932.50;
//   SAT/2026/0043 (16227.00) was paid by card at the counter.
// - fa-0013 Karadeniz Otel (cus-karadeniz): SF-2026-0233 73200.40.
// - fa-0012 Ege Cam (the customer cus-ege-cam and the supplier
//   sup-ege-cam): the delivery of its quote TKL-2026-0041, TSL-2026-0012
//   of 17 February, 246000.00 on term to 19 March; SAT/2026/0044 5022.00 on
//   term; the payment ODM/2026/0002 of 4000.00 made to it; ALS-2026-0015
//   9840.00 bought from it and paid at once: 246000 + 5022 + 4000 =
//   255022.00.
// - The open dues: 12, the delivery TSL-2026-0012, and the two of 2 March
//   on term, SAT/2026/0044 of Ege Cam 5022.00 to 15 May and ALS-2026-0143
//   of Anadolu Elektrik (fa-0017) 14880.00 to 29 May: 15 (SAT/2026/0043,
//   paid by card, owes nothing).
// - ta-0001 Merkez kasa: 15000 + 4000 + 1500 − 1500 − 579.50 − 4000
//   (ODM/2026/0002) − 9840 (ALS-2026-0015 paid in cash) = 4580.50.
// - ta-0002 Garanti BBVA: 178590.75 + 15000 − 4000 − 50000 − 7500 − 250 + 250
//   + 12500 (TAH/2026/0007) − 7380 (ALS-2026-0139 by transfer) = 137210.75.
// - ta-0003 Ziraat Bankası: 46800.00.
// - ta-0004 İş Bankası şirket kartı, the company's card: −16715.30 + 7500
//   − 8736 (ALS-2026-0141, paid with this card) = −17951.30.
// - ta-0005 Mağaza POS alacakları, the card terminal's receivables, where
//   card money that comes in goes when no account is named: 6730 + 9348
//   (FTS/2026/0007 paid by card) + 16227 (SAT/2026/0043 paid by card) =
//   32305.00.
// - The sales of 2 March: SAT/2026/0043 of Anadolu Yapı Market (13522.50
//   net, 16227.00) and SAT/2026/0044 of Ege Cam (4185.00 net, 5022.00): two
//   documents of two customers, 17707.50 net, 21249.00. Merkez depo has 29
//   movements, 7 of its stocks critical (VC-100 stands at 40).
// - emp-0001 Ayşe Yılmaz: 31000 − 31000 + 38500 − 46475 − 5000 + 5000 + 38500
//   + 1925 − 20000 = 12450.00.
// - The fuel of March 2026 (ve-0301, 1 March): 2150.00 TRY, 45.300 L.
class TestDevServerLedgers : public QObject
{
    Q_OBJECT

private:
    using Run = DevServerRun;

    static std::unique_ptr<Run> start() { return DevServerRun::start(); }

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // One write as the client sends it: its preview first when it has one,
    // then the save with the preview's token and a key of its own.
    static QJsonObject step(const QString &path, const QJsonObject &body,
        const QString &preview = QString(), const QString &token = QStringLiteral("expected_hash"))
    {
        return QJsonObject { { "path", path }, { "body", body }, { "preview", preview },
            { "token", token } };
    }

    // A change of a record's state, as the client sends it: a PATCH of the
    // body alone.
    static QJsonObject patch(const QString &path, const QJsonObject &body)
    {
        return QJsonObject { { "path", path }, { "body", body }, { "method", "PATCH" } };
    }

    static DevServerCalls::Answer send(DevServerCalls &calls, const QJsonObject &write)
    {
        QJsonObject body = write.value("body").toObject();
        if (write.contains("method"))
            return calls.send(
                write.value("method").toString().toLatin1(), write.value("path").toString(), body);
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const QString preview = write.value("preview").toString();
        if (!preview.isEmpty()) {
            const DevServerCalls::Answer previewed = calls.send("POST", preview, body);
            if (previewed.status != 200)
                return previewed;
            // A quote is saved without the calculation's hash, as the client
            // saves it.
            if (!write.value("token").toString().isEmpty())
                body.insert(
                    write.value("token").toString(), previewed.object.value("expected_hash"));
        }
        return calls.send("POST", write.value("path").toString(), body);
    }

    // The value at `path` of `value`: "items.0.balance", or with a row
    // picked by one of its keys, "items[id=fe-1001].remaining".
    static QJsonValue at(QJsonValue value, const QString &path)
    {
        for (const QString &part : path.split(QLatin1Char('.'))) {
            const qsizetype open = part.indexOf(QLatin1Char('['));
            if (open > 0) {
                const QString key = part.mid(open + 1).section(QLatin1Char('='), 0, 0);
                QString wanted = part.mid(open + 1).section(QLatin1Char('='), 1);
                wanted.chop(1);
                QJsonValue found;
                for (const QJsonValue row : value.toObject().value(part.left(open)).toArray()) {
                    if (row.toObject().value(key).toString() == wanted)
                        found = row;
                }
                value = found;
                continue;
            }
            bool index = false;
            const int number = part.toInt(&index);
            value = index ? value.toArray().at(number) : value.toObject().value(part);
        }
        return value;
    }

    static QString shown(const QJsonValue &value)
    {
        if (value.isUndefined())
            return QStringLiteral("[missing]");
        if (value.isString())
            return value.toString();
        if (value.isBool())
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (value.isDouble())
            return QString::number(value.toDouble());
        return QString::fromUtf8(
            QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact));
    }

    // The checks "path=value" of `reads` (a read's path to its checks) that
    // the answers fail.
    static QStringList failed(DevServerCalls &calls, const QJsonObject &reads)
    {
        QStringList failures;
        for (auto read = reads.begin(); read != reads.end(); ++read) {
            const DevServerCalls::Answer answer = calls.get(read.key());
            if (answer.status != 200) {
                failures << QStringLiteral("%1 answered %2").arg(read.key()).arg(answer.status);
                continue;
            }
            for (const QJsonValue check : read.value().toArray()) {
                // "path=value"; a row picked by a key holds its own "=".
                const QString text = check.toString();
                const qsizetype equals
                    = text.indexOf(QLatin1Char('='), qMax<qsizetype>(0, text.lastIndexOf(']')));
                const QString path = text.left(equals);
                const QString expected = text.mid(equals + 1);
                const QString value = shown(at(QJsonValue(answer.object), path));
                if (value != expected)
                    failures << QStringLiteral("%1: %2 is %3, not %4")
                                    .arg(read.key(), path, value, expected);
            }
        }
        return failures;
    }

    static QJsonArray readRows(DevServerCalls &calls, const QString &path)
    {
        return calls.get(path).object.value(QStringLiteral("items")).toArray();
    }

private slots:
    void writesShowWhereTheirRecordsShow_data();
    void writesShowWhereTheirRecordsShow();
    void fixturesAddUp();
    void refusalsNameTheField_data();
    void refusalsNameTheField();
    void keysBelongToTheirUser();
    void statementsAnswerTheirPageAndSearch();
    void newRecordsDateOnTheBusinessDay();
    void everyWorkOrderHasItsServiceReport();
    void workOrderWithoutASiteTakesItsCustomersAddress_data();
    void workOrderWithoutASiteTakesItsCustomersAddress();
    void plusInAQueryIsASpace();
};

void TestDevServerLedgers::writesShowWhereTheirRecordsShow_data()
{
    QTest::addColumn<QJsonArray>("writes");
    QTest::addColumn<QJsonObject>("reads");
    const QString financePreview = QStringLiteral("/api/v1/finance/preview");
    const QString finance = QStringLiteral("/api/v1/finance/operations");
    const QString treasuryPreview = QStringLiteral("/api/v1/treasury/preview");
    const QString treasury = QStringLiteral("/api/v1/treasury/operations");
    const QString fuelLedger = QStringLiteral("/api/v1/field/vehicle-entries?end_date=2026-03-31"
                                              "&kind=FUEL&start_date=2026-03-01&page_number=1");
    const QJsonObject collection { { "kind", "COLLECTION" }, { "title", "Tahsilat makbuzu" },
        { "notes", QJsonValue() }, { "document_date", "2026-03-02" },
        { "customer_id", "cus-karadeniz" }, { "amount", "250" }, { "payment_method", "CASH" },
        { "reference", "" } };
    const QJsonObject payment { { "kind", "PAYMENT" }, { "amount", "1500" },
        { "entry_date", "2026-03-02" }, { "direction", "IN" }, { "method", "CASH" },
        { "description", "Kısmi tahsilat" }, { "account_id", "fa-0001" },
        { "allocations",
            QJsonArray { QJsonObject { { "charge_id", "fe-1001" }, { "amount", "1500" } } } } };
    const QJsonObject fuel { { "kind", "FUEL" },
        { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" }, { "work_order_id", QJsonValue() },
        { "occurred_on", "2026-03-02" }, { "note", "" }, { "amount_total", "1500.50" },
        { "merchant", "Opet Ataşehir" }, { "document_no", "FİŞ 7781" }, { "liters", "30.5" },
        { "start_km", QJsonValue() } };

    QTest::newRow("collection receipt of the document centre")
        << QJsonArray { step(QStringLiteral("/api/v1/documents/forms"), collection,
               QStringLiteral("/api/v1/documents/forms/calculate")) }
        << QJsonObject { // 73200.40 − 250 = 72950.40; the cash box 4580.50 + 250.
               { "/api/v1/customers/cus-karadeniz", QJsonArray { "balance=72950.40" } },
               { "/api/v1/customers?search=Karadeniz&page=1",
                   QJsonArray { "items[id=cus-karadeniz].balance=72950.40" } },
               { "/api/v1/finance/accounts/fa-0013", QJsonArray { "balance=72950.4000" } },
               { "/api/v1/finance/accounts?page=1",
                   QJsonArray { "items[id=fa-0013].balance=72950.4000" } },
               { "/api/v1/finance/accounts/fa-0013/entries?page=1",
                   QJsonArray { "items.0.kind=SETTLEMENT", "items.0.amount=-250.0000",
                       "items.0.document_no=TAH/2026/0008", "items.0.unallocated=250.0000" } },
               { "/api/v1/treasury/accounts/ta-0001",
                   QJsonArray { "balance=4830.5000", "entry_count=8" } },
               { "/api/v1/treasury/accounts/ta-0001/entries?start=2026-03-01&end=2026-03-02&page=1",
                   QJsonArray { "items.0.amount=250.0000", "summary.opening=4580.5000",
                       "summary.incoming=250.0000", "summary.closing=4830.5000" } }
           };
    QTest::newRow("collection receipt reversed")
        << QJsonArray { step(QStringLiteral("/api/v1/documents/forms"), collection,
                            QStringLiteral("/api/v1/documents/forms/calculate")),
               step(QStringLiteral("/api/v1/documents/forms/mkb-0008/reverse"),
                   QJsonObject { { "reason", "Yanlış müşteri" } }) }
        << QJsonObject { { "/api/v1/customers/cus-karadeniz", QJsonArray { "balance=73200.40" } },
               { "/api/v1/finance/accounts/fa-0013/entries?page=1",
                   QJsonArray { "total=3", "items[kind=REVERSAL].amount=250.0000",
                       "items[kind=SETTLEMENT].is_reversed=true",
                       "items[kind=SETTLEMENT].unallocated=0.0000" } },
               { "/api/v1/treasury/accounts/ta-0001",
                   QJsonArray { "balance=4580.5000", "entry_count=9" } } };
    // A receipt's reference (the bank's slip) stands on its ledger line,
    // which the treasury's card of the movement shows.
    QJsonObject byBank = collection;
    byBank.insert("payment_method", "BANK");
    byBank.insert("reference", "DEK-99117");
    QJsonObject paidOut { { "kind", "PAYMENT" }, { "title", "Ödeme makbuzu" },
        { "notes", QJsonValue() }, { "document_date", "2026-03-02" },
        { "supplier_id", "sup-egeelektrik" }, { "amount", "400" }, { "payment_method", "CASH" },
        { "reference", "KASA FİŞİ 18" } };
    QTest::newRow("receipts with their references")
        << QJsonArray { step(QStringLiteral("/api/v1/documents/forms"), byBank,
                            QStringLiteral("/api/v1/documents/forms/calculate")),
               step(QStringLiteral("/api/v1/documents/forms"), paidOut,
                   QStringLiteral("/api/v1/documents/forms/calculate")) }
        << QJsonObject {
               { "/api/v1/treasury/accounts/ta-0002/entries?page=1",
                   QJsonArray { "items.0.document_no=TAH/2026/0008", "items.0.reference=DEK-99117",
                       "items.0.amount=250.0000" } },
               { "/api/v1/treasury/accounts/ta-0001/entries?page=1",
                   QJsonArray { "items.0.document_no=ODM/2026/0003",
                       "items.0.reference=KASA FİŞİ 18", "items.0.amount=-400.0000" } },
           };
    QTest::newRow("collection settling a due")
        << QJsonArray { step(finance, payment, financePreview) }
        << QJsonObject { // 44000 − 1500; what SF-2026-0142 owes: 21500 − 1500.
               { "/api/v1/finance/accounts/fa-0001",
                   QJsonArray { "balance=42500.0000", "balance_meaning=Firma alacaklı" } },
               { "/api/v1/finance/dues?page=1",
                   QJsonArray { "items[id=fe-1001].remaining=20000.0000", "total=15" } },
               { "/api/v1/finance/accounts/fa-0001/entries?page=1",
                   QJsonArray { "items.0.id=fe-8002", "items.0.amount=-1500.0000",
                       "items.0.unallocated=0.0000", "items[id=fe-1001].remaining=20000.0000" } },
               { "/api/v1/finance/entries/fe-8002/allocations?page=1",
                   QJsonArray { "total=1", "items.0.charge_id=fe-1001", "items.0.amount=1500.0000",
                       "items.0.id=al-0092" } },
               { "/api/v1/treasury/accounts/ta-0001",
                   QJsonArray { "balance=6080.5000", "entry_count=8" } },
               { "/api/v1/treasury/accounts/ta-0001/entries?page=1",
                   QJsonArray { "items.0.amount=1500.0000", "items.0.finance_entry_id=fe-8002",
                       "items.0.party_name=Anadolu Yapı Malzemeleri A.Ş.",
                       "items.0.operation_id=op-0486" } }
           };
    QTest::newRow("collection reversed")
        << QJsonArray { step(finance, payment, financePreview),
               step(finance,
                   QJsonObject { { "kind", "REVERSE" }, { "entry_date", "2026-03-02" },
                       { "description", "Yanlış hesap" }, { "target_id", "op-0486" },
                       { "entry_id", "fe-8002" } },
                   financePreview) }
        << QJsonObject { { "/api/v1/finance/accounts/fa-0001",
                             QJsonArray { "balance=44000.0000" } },
               { "/api/v1/finance/dues?page=1",
                   QJsonArray { "items[id=fe-1001].remaining=21500.0000" } },
               { "/api/v1/finance/entries/fe-8002/allocations?page=1", QJsonArray { "total=0" } },
               { "/api/v1/treasury/accounts/ta-0001",
                   QJsonArray { "balance=4580.5000", "entry_count=9" } } };
    QTest::newRow("opening balance of a customer")
        << QJsonArray { step(finance,
               QJsonObject { { "kind", "OPENING" }, { "amount", "1000" },
                   { "entry_date", "2026-03-02" }, { "due_date", "2026-04-01" },
                   { "direction", "OUT" }, { "description", "Avans iadesi borcu" },
                   { "account_id", "fa-0016" } },
               financePreview) }
        << QJsonObject { { "/api/v1/customers/cus-ayse-demir", QJsonArray { "balance=-1000.00" } },
               { "/api/v1/finance/accounts/fa-0016",
                   QJsonArray { "balance=-1000.0000", "balance_meaning=Firma borçlu" } },
               { "/api/v1/finance/dues?page=1&account_id=fa-0016",
                   QJsonArray { "total=1", "items.0.remaining=-1000.0000",
                       "items.0.due_date=2026-04-01" } } };
    QTest::newRow("loan") << QJsonArray { step(finance,
        QJsonObject { { "kind", "LOAN" }, { "bank", "Garanti BBVA" },
            { "contract_no", "KR-2026-0001" }, { "amount", "100000" },
            { "entry_date", "2026-03-02" },
            { "installments",
                QJsonArray { QJsonObject { { "due_date", "2026-04-02" }, { "principal", "50000" },
                                 { "interest", "1250" }, { "fee", "100" } },
                    QJsonObject { { "due_date", "2026-05-02" }, { "principal", "50000" },
                        { "interest", "625" }, { "fee", "100" } } } } },
        financePreview) }
                          << QJsonObject {
                                 { "/api/v1/finance/loans?page=1",
                                     QJsonArray { "total=3",
                                         "items[contract_no=KR-2026-0001].balance=-100000.0000",
                                         "items[contract_no=KR-2026-0001].principal=100000.0000",
                                         "items[contract_no=KR-2026-0001].account_id=fa-0018" } },
                                 { "/api/v1/finance/accounts?page=1&kind=LENDER",
                                     QJsonArray { "total=3", "items[id=fa-0018].name=Garanti BBVA",
                                         "items[id=fa-0018].balance=-100000.0000" } },
                                 // The principal paid into the bank: 137210.75 + 100000.
                                 { "/api/v1/treasury/accounts/ta-0002",
                                     QJsonArray { "balance=237210.7500" } },
                                 { "/api/v1/finance/dues?page=1", QJsonArray { "total=15" } }
                             };
    QTest::newRow("cheque received and cleared")
        << QJsonArray { step(finance,
                            QJsonObject { { "kind", "INSTRUMENT" }, { "instrument_kind", "CHECK" },
                                { "direction", "IN" }, { "amount", "5000" },
                                { "entry_date", "2026-03-02" }, { "due_date", "2026-04-15" },
                                { "number", "ÇEK 7700001" }, { "bank", "Akbank" },
                                { "drawer", "Anadolu Yapı Market" }, { "account_id", "fa-0011" } },
                            financePreview),
               step(finance,
                   QJsonObject { { "kind", "INSTRUMENT_EVENT" }, { "entry_date", "2026-03-02" },
                       { "description", "Tahsil edildi" }, { "target_id", "ins-0013" },
                       { "transition", "CLEAR" }, { "expected_revision", 1 } },
                   financePreview) }
        << QJsonObject { // 5932.50 − 5000; the bank 137210.75 + 5000.
               { "/api/v1/customers/cus-anadolu", QJsonArray { "balance=932.50" } },
               { "/api/v1/finance/accounts/fa-0011", QJsonArray { "balance=932.5000" } },
               { "/api/v1/treasury/accounts/ta-0002", QJsonArray { "balance=142210.7500" } },
               { "/api/v1/finance/instruments?page=1",
                   QJsonArray {
                       "items[id=ins-0013].status=CLEARED", "items[id=ins-0013].revision=2" } },
               { "/api/v1/finance/instruments/ins-0013/events?page=1",
                   QJsonArray { "total=2", "items.1.status=CLEARED" } }
           };
    QTest::newRow("payment matched to a due")
        << QJsonArray { step(finance,
               QJsonObject { { "kind", "MATCH" }, { "entry_date", "2026-03-02" },
                   { "target_id", "fe-1004" },
                   { "allocations",
                       QJsonArray {
                           QJsonObject { { "charge_id", "fe-1003" }, { "amount", "4000" } } } } },
               financePreview) }
        << QJsonObject { // 27250 − 4000 remain, 10000 of it on a cheque.
               { "/api/v1/finance/dues?page=1",
                   QJsonArray { "items[id=fe-1003].remaining=23250.0000",
                       "items[id=fe-1003].available=13250.0000" } },
               { "/api/v1/finance/accounts/fa-0001/entries?page=1",
                   QJsonArray { "items[id=fe-1004].unallocated=0.0000" } },
               { "/api/v1/finance/accounts/fa-0001", QJsonArray { "balance=44000.0000" } }
           };
    QTest::newRow("legacy document classified")
        << QJsonArray { step(finance,
               QJsonObject { { "kind", "CLASSIFY" }, { "entry_date", "2026-03-02" },
                   { "source_id", "src-0022" },
                   { "terms",
                       QJsonObject { { "mode", "TERM" }, { "due_date", "2026-04-30" },
                           { "method", "CASH" } } } },
               financePreview) }
        << QJsonObject { // 5932.50 + 6480 (SF-2025-1188), no document left to review.
               { "/api/v1/customers/cus-anadolu",
                   QJsonArray { "balance=12412.50", "finance_unreviewed=0" } },
               { "/api/v1/finance/accounts/fa-0011",
                   QJsonArray { "balance=12412.5000", "unreviewed=0" } },
               { "/api/v1/finance/sources?page=1", QJsonArray { "total=5" } },
               { "/api/v1/finance/dues?page=1",
                   QJsonArray { "items[description=SF-2025-1188].remaining=6480.0000",
                       "items[description=SF-2025-1188].due_date=2026-04-30" } }
           };
    QTest::newRow("treasury transfer")
        << QJsonArray { step(treasury,
               QJsonObject { { "kind", "TRANSFER" }, { "entry_date", "2026-03-02" },
                   { "amount", "1000" }, { "description", "Ziraat hesabına aktarım" },
                   { "reference", "" }, { "account_id", "ta-0002" },
                   { "destination_id", "ta-0003" } },
               treasuryPreview) }
        << QJsonObject { { "/api/v1/treasury/accounts/ta-0002",
                             QJsonArray { "balance=136210.7500", "entry_count=10" } },
               { "/api/v1/treasury/accounts/ta-0003", QJsonArray { "balance=47800.0000" } },
               { "/api/v1/treasury/accounts/ta-0003/entries?start=2026-03-01&end=2026-03-02&page=1",
                   QJsonArray { "total=1", "summary.opening=46800.0000",
                       "summary.incoming=1000.0000", "summary.outgoing=0.0000",
                       "summary.closing=47800.0000" } } };
    QTest::newRow("treasury account opened")
        << QJsonArray { step(treasury,
               QJsonObject { { "kind", "ACCOUNT" }, { "entry_date", "2026-03-02" },
                   { "code", "KASA-02" }, { "name", "Şube kasası" }, { "account_kind", "CASH" } },
               treasuryPreview) }
        << QJsonObject { { "/api/v1/treasury/accounts?page=1",
               QJsonArray { "total=7", "items[id=ta-0007].code=KASA-02",
                   "items[id=ta-0007].balance=0.0000", "items[id=ta-0007].entry_count=0" } } };
    QTest::newRow("payment to an employee")
        << QJsonArray { step(QStringLiteral("/api/v1/hr/payments"),
               QJsonObject { { "employee_id", "emp-0001" }, { "job_id", QJsonValue() },
                   { "entry_date", "2026-03-02" }, { "kind", "PAYMENT" }, { "amount", "200" },
                   { "note", "Yol avansı kapanışı" } },
               QStringLiteral("/api/v1/hr/payments/preview")) }
        << QJsonObject { { "/api/v1/hr/employees/emp-0001", QJsonArray { "balance=12250.00" } },
               { "/api/v1/hr/employees?search=Ayşe&page_number=1",
                   QJsonArray { "items.0.balance=12250.00" } },
               { "/api/v1/hr/employees/emp-0001/statement?page_number=1",
                   QJsonArray { "total=10", "balance=12250.00", "items.0.amount_delta=-200.00",
                       "items.0.balance_after=12250.00", "items.1.balance_after=12450.00" } } };
    QTest::newRow("new employee with a wage")
        << QJsonArray { step(QStringLiteral("/api/v1/hr/employees"),
                            QJsonObject { { "employee_no", "P-0099" },
                                { "full_name", "Deniz Acar" }, { "employment_type", "PROJECT" },
                                { "phone", QJsonValue() }, { "start_date", "2026-03-02" },
                                { "end_date", QJsonValue() }, { "is_active", true },
                                { "is_insured", QJsonValue() } }),
               step(QStringLiteral("/api/v1/hr/employees/emp-0007/rates"),
                   QJsonObject { { "effective_from", "2026-03-01" }, { "basis", "DAILY" },
                       { "net_rate", "1500" }, { "gross_monthly", QJsonValue() },
                       { "note", QJsonValue() } }),
               step(QStringLiteral("/api/v1/hr/attendance"),
                   QJsonObject { { "employee_id", "emp-0007" }, { "job_id", QJsonValue() },
                       { "work_date", "2026-03-02" }, { "status", "WORKED" }, { "days", "1" },
                       { "hours", "8" }, { "note", "İlk gün" } },
                   QStringLiteral("/api/v1/hr/attendance/preview")) }
        << QJsonObject { { "/api/v1/hr/employees?search=&page_number=1",
                             QJsonArray { "total=7", "items[id=emp-0007].employee_no=P-0099",
                                 "items[id=emp-0007].balance=1500.00",
                                 "items[id=emp-0006].full_name=Burak Öztürk",
                                 "items[id=emp-0006].balance=0.00" } },
               { "/api/v1/hr/employees/emp-0007/statement?page_number=1",
                   QJsonArray { "total=1", "balance=1500.00", "items.0.amount_delta=1500.00" } },
               { "/api/v1/hr/employees/emp-0006/statement?page_number=1",
                   QJsonArray { "total=0", "balance=0.00" } } };
    QTest::newRow("fuel entry reversed")
        << QJsonArray { step(QStringLiteral("/api/v1/field/vehicle-entries"), fuel,
                            QStringLiteral("/api/v1/field/vehicle-entries/preview")),
               step(QStringLiteral("/api/v1/field/vehicle-entries"),
                   QJsonObject { { "kind", "REVERSE" },
                       { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                       { "reversal_of_id", "ve-0307" }, { "note", "Yanlış araç" } },
                   QStringLiteral("/api/v1/field/vehicle-entries/preview")) }
        << QJsonObject { // The fuel of the month: the 2150.00 TRY / 45.300 L of 1 March,
               // the new entry and its reversal cancelling out.
               { fuelLedger,
                   QJsonArray { "total=3", "summary.amount_total=2150.00", "summary.liters=45.300",
                       "summary.active_records=1", "items[id=ve-0308].amount_total=-1500.50",
                       "items[id=ve-0308].liters=-30.500", "items[id=ve-0308].direction=-1",
                       "items[id=ve-0307].reversed=true" } }
           };

    // Deliveries of accepted quotes and a quick sale, each booked on its
    // payment terms as a sale is: on term a charge owed to its due day, paid
    // at once a charge settled by the money in the account chosen, else in
    // the main account of its method. TKL-2026-0040 of Ege Cam: 4 × VC-100
    // at 6500.00 and a day of fitting at 5800.00, 31800.00 net, 38160.00.
    const QString delivery = QStringLiteral("/api/v1/quotes/tkl-0040/delivery");
    const auto delivered = [](const QJsonObject &terms) {
        return QJsonObject { { "allow_negative_stock", true }, { "payment_terms", terms },
            { "warehouse_id", "wh-merkez" }, { "expected_revision", 1 },
            { "reference_number", "IRS-58177" }, { "note", QJsonValue() } };
    };
    const auto paid = [](const char *method, const char *account = nullptr) {
        QJsonObject terms { { "mode", "CASH" }, { "due_date", QJsonValue() },
            { "method", method } };
        if (account)
            terms.insert("treasury_account_id", account);
        return terms;
    };
    const QJsonObject onTerm { { "mode", "TERM" }, { "due_date", "2026-04-15" },
        { "method", "CASH" } };
    const QString today
        = QStringLiteral("/api/v1/reports/sales?start_date=2026-03-02&end_date=2026-03-02&page=1");
    const QString startPage = QStringLiteral("/api/v1/stock/summary?warehouse_id=wh-merkez");
    const QString glass
        = QStringLiteral("/api/v1/stock/balances?warehouse_id=wh-merkez&product_ids=prd-vc100");
    // The day's sales with the delivery: three documents of the same two
    // customers, 17707.50 + 31800.00 net, 21249.00 + 38160.00.
    const QJsonArray soldToday { "total=1", "items.0.document_count=3", "items.0.customer_count=2",
        "items.0.net_total=49507.50", "items.0.grand_total=59409.00" };
    QTest::newRow("quote delivered on term")
        << QJsonArray { step(delivery, delivered(onTerm)) }
        << QJsonObject { // Ege Cam owes 255022.00 + 38160.00 to 15 April.
               { "/api/v1/customers/cus-ege-cam", QJsonArray { "balance=293182.00" } },
               { "/api/v1/finance/accounts/fa-0012",
                   QJsonArray { "balance=293182.0000", "balance_meaning=Firma alacaklı" } },
               { "/api/v1/finance/accounts/fa-0012/entries?page=1",
                   QJsonArray { "total=6", "items[id=fe-tsl-0013].kind=CHARGE",
                       "items[id=fe-tsl-0013].amount=38160.0000",
                       "items[id=fe-tsl-0013].remaining=38160.0000",
                       "items[id=fe-tsl-0013].due_date=2026-04-15",
                       "items[id=fe-tsl-0013].entry_date=2026-03-02",
                       "items[id=fe-tsl-0013].document_no=TSL-2026-0013",
                       "items[id=fe-tsl-0013].description=Satış teslimi TSL-2026-0013",
                       "items[id=fe-tsl-0013].source_family=DELIVERY" } },
               { "/api/v1/finance/dues?page=1&account_id=fa-0012",
                   QJsonArray { "total=3", "items[id=fe-tsl-0013].remaining=38160.0000",
                       "items[id=fe-tsl-0013].due_date=2026-04-15",
                       "items[id=fe-tsl-0012].remaining=246000.0000",
                       "items[id=fe-tsl-0012].due_date=2026-03-19" } },
               { "/api/v1/finance/dues?page=1", QJsonArray { "total=16" } },
               // No money moved.
               { "/api/v1/treasury/accounts/ta-0001",
                   QJsonArray { "balance=4580.5000", "entry_count=7" } },
               { today, soldToday },
               // One movement more on the start page; the glass 40 → 36.
               { startPage, QJsonArray { "movement_count=30", "critical_products=7" } },
               { glass, QJsonArray { "items.0.quantity=36.000" } }
           };
    QTest::newRow("quote delivered for cash")
        << QJsonArray { step(delivery, delivered(paid("CASH"))) }
        << QJsonObject { // Settled at once: the balance stays 255022.00.
               { "/api/v1/customers/cus-ege-cam", QJsonArray { "balance=255022.00" } },
               { "/api/v1/finance/accounts/fa-0012/entries?page=1",
                   QJsonArray { "total=7", "items[id=fe-tsl-0013].amount=38160.0000",
                       "items[id=fe-tsl-0013].remaining=0.0000", "items[id=fe-tsl-0013].due_date=",
                       "items[id=fe-tsl-0013-odeme].kind=SETTLEMENT",
                       "items[id=fe-tsl-0013-odeme].amount=-38160.0000",
                       "items[id=fe-tsl-0013-odeme].unallocated=0.0000" } },
               { "/api/v1/finance/entries/fe-tsl-0013-odeme/allocations?page=1",
                   QJsonArray {
                       "total=1", "items.0.charge_id=fe-tsl-0013", "items.0.amount=38160.0000" } },
               { "/api/v1/finance/dues?page=1&account_id=fa-0012", QJsonArray { "total=2" } },
               // Into Merkez kasa, the main cash box: 4580.50 + 38160.00.
               { "/api/v1/treasury/accounts/ta-0001",
                   QJsonArray { "balance=42740.5000", "entry_count=8" } },
               { "/api/v1/treasury/accounts/ta-0001/entries?start=2026-03-01&end=2026-03-02&page=1",
                   QJsonArray { "total=1", "items.0.amount=38160.0000",
                       "items.0.document_no=TSL-2026-0013", "items.0.family=DELIVERY",
                       "items.0.source_id=tsl-0013",
                       "items.0.reference=", "items.0.party_name=Ege Cam ve Alüminyum San. A.Ş.",
                       "items.0.party_account_id=fa-0012",
                       "items.0.finance_entry_id=fe-tsl-0013-odeme", "summary.opening=4580.5000",
                       "summary.incoming=38160.0000", "summary.outgoing=0.0000",
                       "summary.closing=42740.5000" } },
               { today, soldToday }, { startPage, QJsonArray { "movement_count=30" } }
           };
    QTest::newRow("quote delivered by transfer into the bank chosen")
        << QJsonArray { step(delivery, delivered(paid("BANK", "ta-0003"))) }
        << QJsonObject { { "/api/v1/customers/cus-ege-cam", QJsonArray { "balance=255022.00" } },
               // Ziraat 46800.00 + 38160.00; Garanti, the main bank, untouched.
               { "/api/v1/treasury/accounts/ta-0003",
                   QJsonArray { "balance=84960.0000", "entry_count=2" } },
               { "/api/v1/treasury/accounts/ta-0002", QJsonArray { "balance=137210.7500" } },
               { "/api/v1/treasury/accounts/ta-0001", QJsonArray { "balance=4580.5000" } },
               { today, soldToday } };
    QTest::newRow("quote delivered by card, no account named")
        << QJsonArray { step(delivery, delivered(paid("CARD"))) }
        << QJsonObject { { "/api/v1/customers/cus-ege-cam", QJsonArray { "balance=255022.00" } },
               // The card terminal's receivables 32305.00 + 38160.00; the
               // company's own card untouched.
               { "/api/v1/treasury/accounts/ta-0005",
                   QJsonArray { "balance=70465.0000", "entry_count=4" } },
               { "/api/v1/treasury/accounts/ta-0004",
                   QJsonArray { "balance=-17951.3000", "entry_count=3" } },
               { "/api/v1/treasury/accounts/ta-0005/entries?start=2026-03-02&end=2026-03-02&page=1",
                   // SAT/2026/0043 of the same day beside it: 16078.00 before
                   // the day, 16078.00 + 16227.00 + 38160.00 after it.
                   QJsonArray { "total=2", "items[document_no=TSL-2026-0013].amount=38160.0000",
                       "items[document_no=SAT/2026/0043].amount=16227.0000",
                       "summary.closing=70465.0000" } },
               { today, soldToday } };
    // The quick sale of the demo: 10 rolls of tape at 16.50, 165.00 net,
    // 198.00, paid "Kredi kartı / POS" with no account chosen.
    QTest::newRow("quick sale by card, no account named")
        << QJsonArray { step(QStringLiteral("/api/v1/sales"),
               QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                   { "customer_id", "cus-karadeniz" }, { "warehouse_id", "wh-merkez" },
                   { "title", "Tezgâh satışı" }, { "fx", QJsonValue() },
                   { "payment_terms", paid("CARD") },
                   { "lines",
                       QJsonArray { QJsonObject { { "line_type", "PRODUCT" },
                           { "product_id", "prd-bant-19" }, { "quantity", "10" },
                           { "unit_price_net", "16.50" }, { "discount_rate", "0" },
                           { "tax_rate_id", "tax-20" } } } } },
               QStringLiteral("/api/v1/sales/calculate")) }
        << QJsonObject { { "/api/v1/customers/cus-karadeniz", QJsonArray { "balance=73200.40" } },
               // 32305.00 + 198.00 on the terminal's receivables.
               { "/api/v1/treasury/accounts/ta-0005",
                   QJsonArray { "balance=32503.0000", "entry_count=4" } },
               { "/api/v1/treasury/accounts/ta-0004",
                   QJsonArray { "balance=-17951.3000", "entry_count=3" } },
               { "/api/v1/treasury/accounts/ta-0005/entries?start=2026-03-02&end=2026-03-02&page=1",
                   QJsonArray { "total=2", "items.0.amount=198.0000",
                       "items.0.document_no=SAT/2026/0045", "items.0.family=SALE",
                       "items.1.document_no=SAT/2026/0043", "summary.closing=32503.0000",
                       "items.0.party_account_id=fa-0013" } },
               // Three documents of three customers: 17707.50 + 165.00 net,
               // 21249.00 + 198.00.
               { today,
                   QJsonArray { "items.0.document_count=3", "items.0.customer_count=3",
                       "items.0.net_total=17872.50", "items.0.grand_total=21447.00" } },
               { startPage, QJsonArray { "movement_count=30", "critical_products=7" } } };
    // A quote in EUR as a person makes it: 2 × VC-100 at 150.00 EUR at
    // 40.0000 is 6000.0000 TRY each, 12000.00 net, 14400.00 (360.00 EUR);
    // sent, accepted and delivered on term.
    const QJsonObject euro { { "currency", "EUR" }, { "rate", "40.0000" },
        { "rate_date", "2026-03-02" }, { "side", "SELL" }, { "source", "TCMB" },
        { "snapshot_id", "fx-20260302" } };
    QTest::newRow("quote in EUR sent, accepted and delivered on term")
        << QJsonArray { step(QStringLiteral("/api/v1/quotes"),
                            QJsonObject { { "customer_id", "cus-ege-cam" },
                                { "title", "Vitrin camı" }, { "issuer_name", "Yarnelit" },
                                { "issuer_details", QJsonValue() }, { "valid_until", "2026-03-31" },
                                { "notes", QJsonValue() }, { "currency", "TRY" }, { "fx", euro },
                                { "lines",
                                    QJsonArray { QJsonObject { { "line_type", "PRODUCT" },
                                        { "product_id", "prd-vc100" }, { "quantity", "2" },
                                        { "unit_price_net", "150" }, { "discount_rate", "0" },
                                        { "tax_rate_id", "tax-20" } } } } },
                            QStringLiteral("/api/v1/quotes/calculate"), QString()),
               patch(QStringLiteral("/api/v1/quotes/tkl-0044/status"),
                   QJsonObject { { "status", "SENT" }, { "expected_revision", 1 } }),
               patch(QStringLiteral("/api/v1/quotes/tkl-0044/status"),
                   QJsonObject { { "status", "ACCEPTED" }, { "expected_revision", 1 } }),
               step(QStringLiteral("/api/v1/quotes/tkl-0044/delivery"),
                   delivered(QJsonObject {
                       { "mode", "TERM" }, { "due_date", "2026-04-01" }, { "method", "CASH" } })) }
        << QJsonObject { // 255022.00 + 14400.00, in TRY.
               { "/api/v1/customers/cus-ege-cam", QJsonArray { "balance=269422.00" } },
               { "/api/v1/finance/dues?page=1&account_id=fa-0012",
                   QJsonArray { "total=3", "items[id=fe-tsl-0013].remaining=14400.0000",
                       "items[id=fe-tsl-0013].due_date=2026-04-01" } },
               { "/api/v1/quotes/tkl-0044",
                   QJsonArray { "grand_total=14400.00", "delivery.delivery_no=TSL-2026-0013",
                       "delivery.payment_terms.due_date=2026-04-01" } },
               { today,
                   QJsonArray { "items.0.document_count=3", "items.0.customer_count=2",
                       "items.0.net_total=29707.50", "items.0.grand_total=35649.00" } },
               { glass, QJsonArray { "items.0.quantity=38.000" } }
           };
}

void TestDevServerLedgers::writesShowWhereTheirRecordsShow()
{
    QFETCH(QJsonArray, writes);
    QFETCH(QJsonObject, reads);
    const auto run = start();
    QVERIFY(run);
    for (const QJsonValue write : writes) {
        const DevServerCalls::Answer answer = send(*run->calls, write.toObject());
        QVERIFY2(answer.status == 200 || answer.status == 201, answer.body.constData());
    }
    const QStringList failures = failed(*run->calls, reads);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    QCOMPARE(run->server.missing(), QStringList());
}

void TestDevServerLedgers::fixturesAddUp()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &calls = *run->calls;
    const auto amount = [](const QJsonValue &row, const char *key = "amount") {
        return DevDecimal::parse(row.toObject().value(QLatin1String(key)).toString());
    };
    const auto format = [](DevDecimal::Value value) { return DevDecimal::format(value, 4); };

    // Every current account: its balance is the sum of its entries; what a
    // charge has left is its amount less what was allocated to it; what a
    // settlement has not allocated is its amount less its allocations.
    QHash<QString, DevDecimal::Value> allocatedTo;
    QHash<QString, QJsonObject> charges;
    const QJsonArray accounts
        = readRows(calls, QStringLiteral("/api/v1/finance/accounts?page_size=100"));
    QCOMPARE(accounts.size(), 17);
    for (const QJsonValue account : accounts) {
        const QString id = account.toObject().value("id").toString();
        const QJsonArray entries = readRows(
            calls, QStringLiteral("/api/v1/finance/accounts/%1/entries?page_size=100").arg(id));
        DevDecimal::Value sum = 0;
        for (const QJsonValue entry : entries) {
            sum += amount(entry);
            const QJsonObject row = entry.toObject();
            if (row.value("kind") == QLatin1String("CHARGE"))
                charges.insert(row.value("id").toString(), row);
            if (row.value("kind") != QLatin1String("SETTLEMENT")
                || row.value("is_reversed").toBool())
                continue;
            DevDecimal::Value allocated = 0;
            for (const QJsonValue allocation : readRows(calls,
                     QStringLiteral("/api/v1/finance/entries/%1/allocations?page=1")
                         .arg(row.value("id").toString()))) {
                allocated += amount(allocation);
                allocatedTo[allocation.toObject().value("charge_id").toString()]
                    += amount(allocation);
            }
            const DevDecimal::Value paid = amount(entry) < 0 ? -amount(entry) : amount(entry);
            QCOMPARE(row.value("unallocated").toString(), format(paid - allocated));
        }
        QCOMPARE(account.toObject().value("balance").toString(), format(sum));
        QCOMPARE(calls.get(QStringLiteral("/api/v1/finance/accounts/") + id)
                     .object.value("balance")
                     .toString(),
            format(sum));
    }
    for (const QJsonObject &charge : std::as_const(charges)) {
        const DevDecimal::Value total = amount(charge);
        const DevDecimal::Value paid = allocatedTo.value(charge.value("id").toString());
        if (charge.value("is_reversed").toBool())
            continue;
        QCOMPARE(
            charge.value("remaining").toString(), format(total < 0 ? total + paid : total - paid));
    }
    // Every treasury account: its balance and movement count are its ledger's.
    for (const QJsonValue account :
        readRows(calls, QStringLiteral("/api/v1/treasury/accounts?page=1"))) {
        const QString id = account.toObject().value("id").toString();
        const QJsonArray rows = readRows(
            calls, QStringLiteral("/api/v1/treasury/accounts/%1/entries?page_size=100").arg(id));
        DevDecimal::Value sum = 0;
        for (const QJsonValue row : rows)
            sum += amount(row);
        QCOMPARE(account.toObject().value("balance").toString(), format(sum));
        QCOMPARE(account.toObject().value("entry_count").toInt(), int(rows.size()));
    }
    // Every customer and supplier: its balance is its account's.
    for (const char *list : { "customers", "suppliers" }) {
        for (const QJsonValue card :
            readRows(calls, QStringLiteral("/api/v1/%1?page=1").arg(QLatin1String(list)))) {
            const QString account = card.toObject().value("finance_account_id").toString();
            QVERIFY2(!account.isEmpty(), qPrintable(card.toObject().value("id").toString()));
            QCOMPARE(card.toObject().value("balance").toString(),
                DevDecimal::format(
                    amount(calls.get(QStringLiteral("/api/v1/finance/accounts/") + account).object,
                        "balance"),
                    2));
        }
    }
    // Every employee: the balance is the statement's, each row the balance
    // it left.
    const QJsonArray employees
        = readRows(calls, QStringLiteral("/api/v1/hr/employees?page_number=1"));
    QCOMPARE(employees.size(), 6);
    for (const QJsonValue employee : employees) {
        const QString id = employee.toObject().value("id").toString();
        const QJsonObject statement
            = calls.get(QStringLiteral("/api/v1/hr/employees/%1/statement?page_size=100").arg(id))
                  .object;
        const QJsonArray rows = statement.value("items").toArray();
        DevDecimal::Value running = 0;
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            running += amount(rows.at(i), "amount_delta");
            QCOMPARE(rows.at(i).toObject().value("balance_after").toString(),
                DevDecimal::format(running, 2));
        }
        QCOMPARE(statement.value("balance").toString(), DevDecimal::format(running, 2));
        QCOMPARE(employee.toObject().value("balance").toString(), DevDecimal::format(running, 2));
    }
    // The figures the demo starts from, worked out by hand (above).
    const QJsonObject reads {
        { "/api/v1/finance/accounts/fa-0001", QJsonArray { "balance=44000.0000" } },
        { "/api/v1/customers/cus-anadolu", QJsonArray { "balance=5932.50" } },
        { "/api/v1/customers/cus-karadeniz", QJsonArray { "balance=73200.40" } },
        { "/api/v1/treasury/accounts/ta-0001",
            QJsonArray { "balance=4580.5000", "entry_count=7" } },
        { "/api/v1/treasury/accounts/ta-0002", QJsonArray { "balance=137210.7500" } },
        { "/api/v1/treasury/accounts/ta-0003", QJsonArray { "balance=46800.0000" } },
        { "/api/v1/treasury/accounts/ta-0004",
            QJsonArray { "balance=-17951.3000", "entry_count=3" } },
        { "/api/v1/treasury/accounts/ta-0005",
            QJsonArray { "balance=32305.0000", "entry_count=3" } },
        { "/api/v1/treasury/accounts/ta-0005/entries?page=1",
            QJsonArray { "items[document_no=FTS/2026/0007].amount=9348.0000",
                "items[document_no=FTS/2026/0007].party_account_id=fa-0011" } },
        { "/api/v1/treasury/accounts/ta-0004/entries?page=1",
            QJsonArray { "items[document_no=ALS-2026-0141].amount=-8736.0000" } },
        { "/api/v1/treasury/accounts?page=1", QJsonArray { "unbooked_settlements=2" } },
        { "/api/v1/customers/cus-ege-cam", QJsonArray { "balance=255022.00" } },
        { "/api/v1/finance/accounts/fa-0012/entries?page=1",
            QJsonArray { "total=5", "items[id=fe-tsl-0012].kind=CHARGE",
                "items[id=fe-tsl-0012].amount=246000.0000",
                "items[id=fe-tsl-0012].due_date=2026-03-19",
                "items[id=fe-tsl-0012].entry_date=2026-02-17",
                "items[id=fe-tsl-0012].document_no=TSL-2026-0012" } },
        { "/api/v1/finance/dues?page=1", QJsonArray { "total=15" } },
        // The delivery counts among the sales of February: SAT/2026/0041
        // 18432.50 and TSL-2026-0012 246000.00.
        { "/api/v1/reports/sales?start_date=2026-02-01&end_date=2026-02-28&group_by=MONTH"
          "&page=1",
            QJsonArray { "total=1", "items.0.document_count=2", "items.0.grand_total=264432.50" } },
        { "/api/v1/hr/employees/emp-0001", QJsonArray { "balance=12450.00" } },
        { "/api/v1/field/"
          "vehicle-entries?end_date=2026-03-31&kind=FUEL&start_date=2026-03-01&page_number=1",
            QJsonArray { "summary.amount_total=2150.00", "summary.liters=45.300" } },
        { "/api/v1/field/teams?page_number=1",
            QJsonArray { "items[code=EK-01].member_count=3", "items[code=EK-02].member_count=2" } },
        { "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501",
            QJsonArray { "visits.total=2", "visits.PLANNED=1", "visits.COMPLETED=1",
                "billable_lines=4", "unreturned_groups=2" } },
    };
    const QStringList failures = failed(calls, reads);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
}

void TestDevServerLedgers::refusalsNameTheField_data()
{
    QTest::addColumn<QJsonArray>("before");
    QTest::addColumn<QJsonObject>("write");
    QTest::addColumn<QString>("field");
    const QString financePreview = QStringLiteral("/api/v1/finance/preview");
    const QString treasuryPreview = QStringLiteral("/api/v1/treasury/preview");
    const auto payment = [](const char *account, const char *charge, const char *amount,
                             const char *allocated) {
        return QJsonObject { { "kind", "PAYMENT" }, { "amount", amount },
            { "entry_date", "2026-03-02" }, { "direction", "IN" }, { "method", "CASH" },
            { "description", "" }, { "account_id", account },
            { "allocations",
                QJsonArray { QJsonObject { { "charge_id", charge }, { "amount", allocated } } } } };
    };
    const auto income = [](const char *day) {
        return QJsonObject { { "kind", "INCOME" }, { "entry_date", day }, { "amount", "10" },
            { "description", "Faiz geliri" }, { "reference", "" }, { "account_id", "ta-0002" } };
    };
    const auto user = [](const char *name, const char *password) {
        return QJsonObject { { "username", name }, { "password", password }, { "role", "USER" } };
    };
    // A new card goes with the revision 0, as the field plan sends it.
    const auto card = [](const char *path, QJsonObject body) {
        if (QByteArray(path).startsWith("/api/v1/field/"))
            body.insert(QStringLiteral("expected_revision"), 0);
        return step(QString::fromLatin1(path), body);
    };
    const auto row = [](const char *tag, const QJsonObject &write, const char *field,
                         const QJsonArray &before = {}) {
        QTest::newRow(tag) << before << write << QString::fromLatin1(field);
    };
    row("a user name taken", card("/api/v1/users", user("yonetici", "yeni-parola-1")), "username");
    row("a user name taken in other letters",
        card("/api/v1/users", user("YONETICI", "yeni-parola-1")), "username");
    row("a user without a name", card("/api/v1/users", user("  ", "yeni-parola-1")), "username");
    row("a user with a short password", card("/api/v1/users", user("deneme1", "kisa")), "password");
    row("a customer without a name",
        card("/api/v1/customers", QJsonObject { { "name", " " }, { "type", "COMPANY" } }), "name");
    row("a supplier without a name",
        card("/api/v1/suppliers", QJsonObject { { "name", "" }, { "type", "COMPANY" } }), "name");
    row("an employee without a name",
        card("/api/v1/hr/employees",
            QJsonObject { { "employee_no", "P-0100" }, { "full_name", QJsonValue() } }),
        "full_name");
    row("an employee number taken",
        card("/api/v1/hr/employees",
            QJsonObject { { "employee_no", "P-0031" }, { "full_name", "Yeni Personel" } }),
        "employee_no");
    row("an employee starting on no day",
        card("/api/v1/hr/employees",
            QJsonObject { { "employee_no", "P-0100" }, { "full_name", "Yeni Personel" },
                { "start_date", "2026-02-30" } }),
        "start_date");
    row("a job without a code",
        card("/api/v1/hr/jobs", QJsonObject { { "code", "" }, { "name", "Depo boyası" } }), "code");
    row("a team code taken",
        card("/api/v1/field/teams", QJsonObject { { "code", "ek-01" }, { "name", "Yeni ekip" } }),
        "code");
    row("a vehicle without a plate",
        card("/api/v1/field/vehicles", QJsonObject { { "plate", "" }, { "name", "Kamyonet" } }),
        "plate");
    row("a plate taken",
        card("/api/v1/field/vehicles",
            QJsonObject { { "plate", "34 ABC 123" }, { "name", "Kamyonet" } }),
        "plate");
    row("a treasury day that does not exist",
        step(QStringLiteral("/api/v1/treasury/operations"), income("2026-02-30"), treasuryPreview),
        "entry_date");
    row("a treasury day in words",
        step(QStringLiteral("/api/v1/treasury/operations"), income("dün"), treasuryPreview),
        "entry_date");
    QJsonObject yesterday = payment("fa-0001", "fe-1001", "100", "100");
    yesterday.insert("entry_date", "dün");
    row("a finance day in words",
        step(QStringLiteral("/api/v1/finance/operations"), yesterday, financePreview),
        "entry_date");
    row("an allocation above the payment",
        step(QStringLiteral("/api/v1/finance/operations"),
            payment("fa-0001", "fe-1001", "100", "5000"), financePreview),
        "allocations.0.amount");
    row("an allocation to another account's due",
        step(QStringLiteral("/api/v1/finance/operations"),
            payment("fa-0001", "fe-2001", "100", "100"), financePreview),
        "allocations.0.charge_id");
    row("a negative allocation",
        step(QStringLiteral("/api/v1/finance/operations"),
            payment("fa-0001", "fe-1001", "100", "-500"), financePreview),
        "allocations.0.amount");
    row("a payment of an account that does not exist",
        step(QStringLiteral("/api/v1/finance/operations"),
            payment("fa-yok", "fe-1001", "100", "100"), financePreview),
        "account_id");
    QJsonObject unknownCash = payment("fa-0001", "fe-1001", "100", "100");
    unknownCash.insert("treasury_account_id", "ta-yok");
    row("a payment into no treasury account",
        step(QStringLiteral("/api/v1/finance/operations"), unknownCash, financePreview),
        "treasury_account_id");
    row("a loan without its contract",
        step(QStringLiteral("/api/v1/finance/operations"),
            QJsonObject { { "kind", "LOAN" }, { "bank", "Akbank" }, { "contract_no", "" },
                { "amount", "1000" }, { "entry_date", "2026-03-02" },
                { "installments", QJsonArray() } },
            financePreview),
        "contract_no");
    row("a loan without installments",
        step(QStringLiteral("/api/v1/finance/operations"),
            QJsonObject { { "kind", "LOAN" }, { "bank", "Akbank" }, { "contract_no", "AK-1" },
                { "amount", "1000" }, { "entry_date", "2026-03-02" },
                { "installments", QJsonArray() } },
            financePreview),
        "installments");
    row("a cheque due on no day",
        step(QStringLiteral("/api/v1/finance/operations"),
            QJsonObject { { "kind", "INSTRUMENT" }, { "instrument_kind", "CHECK" },
                { "direction", "IN" }, { "amount", "1000" }, { "entry_date", "2026-03-02" },
                { "due_date", "2026-02-30" }, { "number", "ÇEK 1" }, { "bank", "" },
                { "drawer", "" }, { "account_id", "fa-0001" } },
            financePreview),
        "due_date");
    row("a legacy document that is not there",
        step(QStringLiteral("/api/v1/finance/operations"),
            QJsonObject { { "kind", "CLASSIFY" }, { "entry_date", "2026-03-02" },
                { "source_id", "src-yok" },
                { "terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } },
            financePreview),
        "source_id");
    row("a treasury account code taken",
        step(QStringLiteral("/api/v1/treasury/operations"),
            QJsonObject { { "kind", "ACCOUNT" }, { "entry_date", "2026-03-02" },
                { "code", "kasa-01" }, { "name", "İkinci kasa" }, { "account_kind", "CASH" } },
            treasuryPreview),
        "code");
    row("an employee payment on no day",
        step(QStringLiteral("/api/v1/hr/payments"),
            QJsonObject { { "employee_id", "emp-0001" }, { "job_id", QJsonValue() },
                { "entry_date", "2026-02-30" }, { "kind", "PAYMENT" }, { "amount", "100" },
                { "note", QJsonValue() } },
            QStringLiteral("/api/v1/hr/payments/preview")),
        "entry_date");
    row("a vehicle entry of no work order",
        step(QStringLiteral("/api/v1/field/vehicle-entries"),
            QJsonObject { { "kind", "PARKING" },
                { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                { "work_order_id", "9e8d7c6b-0000-0000-0000-000000000000" },
                { "occurred_on", "2026-03-02" }, { "note", "" }, { "amount_total", "50" },
                { "merchant", "" }, { "document_no", "" } },
            QStringLiteral("/api/v1/field/vehicle-entries/preview")),
        "work_order_id");
    row("a work order of no customer",
        step(QStringLiteral("/api/v1/field/work-orders"),
            QJsonObject { { "title", "Pano bakımı" }, { "customer_id", "cus-yok" },
                { "job_id", QJsonValue() }, { "start_date", "2026-03-02" },
                { "end_date", QJsonValue() } }),
        "customer_id");
    row("a second reversal of one fuel entry",
        step(QStringLiteral("/api/v1/field/vehicle-entries"),
            QJsonObject { { "kind", "REVERSE" },
                { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e02" },
                { "reversal_of_id", "ve-0303" }, { "note", "Tekrar" } },
            QStringLiteral("/api/v1/field/vehicle-entries/preview")),
        "reason");
    // A delivery or a sale books on its payment terms, so terms that cannot
    // be booked are refused before any stock moves.
    const auto delivery = [](const QJsonValue &terms) {
        return step(QStringLiteral("/api/v1/quotes/tkl-0040/delivery"),
            QJsonObject { { "allow_negative_stock", true }, { "payment_terms", terms },
                { "warehouse_id", "wh-merkez" }, { "expected_revision", 1 },
                { "reference_number", QJsonValue() }, { "note", QJsonValue() } });
    };
    row("a delivery without payment terms", delivery(QJsonObject()), "payment_terms.mode");
    row("a delivery with no terms at all", delivery(QJsonValue()), "payment_terms");
    row("a delivery with terms still to review", delivery(QJsonObject { { "mode", "UNREVIEWED" } }),
        "payment_terms.mode");
    row("a delivery on term without a due day",
        delivery(QJsonObject { { "mode", "TERM" }, { "due_date", "" }, { "method", "CASH" } }),
        "payment_terms.due_date");
    row("a delivery on term to no day",
        delivery(
            QJsonObject { { "mode", "TERM" }, { "due_date", "2026-02-30" }, { "method", "CASH" } }),
        "payment_terms.due_date");
    row("a delivery paid by no method",
        delivery(QJsonObject { { "mode", "CASH" }, { "method", "CHEQUE" } }),
        "payment_terms.method");
    row("a delivery paid into an account of nothing",
        delivery(QJsonObject {
            { "mode", "CASH" }, { "method", "CASH" }, { "treasury_account_id", "ta-9999" } }),
        "payment_terms.treasury_account_id");
    row("a card delivery into the cash box",
        delivery(QJsonObject {
            { "mode", "CASH" }, { "method", "CARD" }, { "treasury_account_id", "ta-0001" } }),
        "payment_terms.treasury_account_id");
    row("a card sale onto the bank account",
        step(QStringLiteral("/api/v1/sales"),
            QJsonObject { { "kind", "SALE" }, { "customer_id", "cus-karadeniz" },
                { "warehouse_id", "wh-merkez" }, { "fx", QJsonValue() },
                { "payment_terms",
                    QJsonObject { { "mode", "CASH" }, { "method", "CARD" },
                        { "treasury_account_id", "ta-0002" } } },
                { "lines",
                    QJsonArray { QJsonObject { { "line_type", "PRODUCT" },
                        { "product_id", "prd-bant-19" }, { "quantity", "1" },
                        { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } } } } },
            QStringLiteral("/api/v1/sales/calculate")),
        "payment_terms.treasury_account_id");
}

void TestDevServerLedgers::refusalsNameTheField()
{
    QFETCH(QJsonArray, before);
    QFETCH(QJsonObject, write);
    QFETCH(QString, field);
    const auto run = start();
    QVERIFY(run);
    const QByteArray books = run->calls->get(QStringLiteral("/api/v1/finance/accounts?page=1")).body
        + run->calls->get(QStringLiteral("/api/v1/treasury/accounts?page=1")).body;
    const DevServerCalls::Answer answer = send(*run->calls, write);
    QVERIFY2(answer.status == 422, answer.body.constData());
    const QJsonObject error = answer.object.value("error").toObject();
    QVERIFY(!error.value("message").toString().isEmpty());
    QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
    // Nothing was booked, nor delivered.
    QCOMPARE(run->calls->get(QStringLiteral("/api/v1/finance/accounts?page=1")).body
            + run->calls->get(QStringLiteral("/api/v1/treasury/accounts?page=1")).body,
        books);
    QVERIFY(!run->calls->get(QStringLiteral("/api/v1/quotes/tkl-0040"))
                 .object.contains(QStringLiteral("delivery")));
}

void TestDevServerLedgers::keysBelongToTheirUser()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &calls = *run->calls;
    // A user created again with the same key (a retry) is the first one.
    const QJsonObject user { { "username", "deneme1" }, { "password", "deneme-parola" },
        { "role", "SELLER" }, { "idempotency_key", newKey() } };
    const DevServerCalls::Answer first = calls.send("POST", QStringLiteral("/api/v1/users"), user);
    QCOMPARE(first.status, 201);
    QCOMPARE(first.object.value("id").toString(), QStringLiteral("usr-0005"));
    const DevServerCalls::Answer retried
        = calls.send("POST", QStringLiteral("/api/v1/users"), user);
    QCOMPARE(retried.status, 201);
    QCOMPARE(retried.body, first.body);
    QCOMPARE(
        calls.get(QStringLiteral("/api/v1/users?search=&page=1")).object.value("total").toInt(), 5);
    // The new user signs in; the same key from that user is another write.
    DevServerCalls other(run->server);
    QVERIFY(other.signIn(QStringLiteral("deneme1"), QStringLiteral("deneme-parola")));
    QJsonObject customer { { "name", "Boğaziçi Yapı" }, { "type", "COMPANY" },
        { "idempotency_key", user.value("idempotency_key") } };
    const DevServerCalls::Answer made
        = calls.send("POST", QStringLiteral("/api/v1/customers"), customer);
    QCOMPARE(made.status, 201);
    customer.insert("name", "Kuzey Ticaret");
    const DevServerCalls::Answer theirs
        = other.send("POST", QStringLiteral("/api/v1/customers"), customer);
    QCOMPARE(theirs.status, 201);
    QCOMPARE(theirs.object.value("name").toString(), QStringLiteral("Kuzey Ticaret"));
    QVERIFY(theirs.object.value("id") != made.object.value("id"));
    // Each new card has an account of its own.
    QVERIFY(theirs.object.value("finance_account_id") != made.object.value("finance_account_id"));
    QCOMPARE(theirs.object.value("balance").toString(), QStringLiteral("0.00"));
}

void TestDevServerLedgers::statementsAnswerTheirPageAndSearch()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &calls = *run->calls;
    // Nine rows in the fixtures and fourteen payments: 23 rows.
    for (int i = 1; i <= 14; ++i) {
        const DevServerCalls::Answer paid = send(calls,
            step(QStringLiteral("/api/v1/hr/payments"),
                QJsonObject { { "employee_id", "emp-0001" }, { "job_id", QJsonValue() },
                    { "entry_date", "2026-03-02" },
                    { "kind", i % 2 ? QStringLiteral("PAYMENT") : QStringLiteral("ADVANCE") },
                    { "amount", "10" }, { "note", QStringLiteral("Ödeme %1").arg(i) } },
                QStringLiteral("/api/v1/hr/payments/preview")));
        QCOMPARE(paid.status, 201);
    }
    const QString statement = QStringLiteral("/api/v1/hr/employees/emp-0001/statement");
    const QJsonObject first = calls.get(statement + QStringLiteral("?page_number=1")).object;
    QCOMPARE(first.value("total").toInt(), 23);
    QCOMPARE(first.value("items").toArray().size(), 20);
    QCOMPARE(first.value("page").toInt(), 1);
    // 12450 − 14 × 10.
    QCOMPARE(first.value("balance").toString(), QStringLiteral("12310.00"));
    const QJsonObject second = calls.get(statement + QStringLiteral("?page_number=2")).object;
    QCOMPARE(second.value("total").toInt(), 23);
    QCOMPARE(second.value("page").toInt(), 2);
    const QJsonArray last = second.value("items").toArray();
    QCOMPARE(last.size(), 3);
    // The oldest three, ending with the first entry of the history.
    QCOMPARE(last.at(2).toObject().value("id").toString(), QStringLiteral("ent-0071"));
    QCOMPARE(last.at(2).toObject().value("balance_after").toString(), QStringLiteral("31000.00"));
    const QJsonObject found
        = calls.get(statement + QStringLiteral("?search=maaşı&page_number=1")).object;
    QCOMPARE(found.value("total").toInt(), 3);
    QCOMPARE(calls.get(statement + QStringLiteral("?search=Ödeme+12&page_number=1"))
                 .object.value("total")
                 .toInt(),
        1);
}

void TestDevServerLedgers::newRecordsDateOnTheBusinessDay()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &calls = *run->calls;
    for (const char *context : { "/api/v1/hr/context", "/api/v1/field/context" })
        QCOMPARE(calls.get(QLatin1String(context)).object.value("today").toString(),
            QStringLiteral("2026-03-02"));
    // An operation without a day is booked on the business day; one with a
    // day keeps it.
    QJsonObject income { { "kind", "INCOME" }, { "amount", "10" }, { "description", "Faiz" },
        { "reference", "" }, { "account_id", "ta-0003" } };
    QCOMPARE(send(calls,
                 step(QStringLiteral("/api/v1/treasury/operations"), income,
                     QStringLiteral("/api/v1/treasury/preview")))
                 .status,
        201);
    income.insert("entry_date", "2026-02-27");
    income.insert("amount", "20");
    QCOMPARE(send(calls,
                 step(QStringLiteral("/api/v1/treasury/operations"), income,
                     QStringLiteral("/api/v1/treasury/preview")))
                 .status,
        201);
    const QJsonArray rows
        = readRows(calls, QStringLiteral("/api/v1/treasury/accounts/ta-0003/entries?page=1"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).toObject().value("entry_date").toString(), QStringLiteral("2026-03-02"));
    QCOMPARE(rows.at(0).toObject().value("amount").toString(), QStringLiteral("10.0000"));
    QCOMPARE(rows.at(1).toObject().value("entry_date").toString(), QStringLiteral("2026-02-27"));
    // A reversal names no day: it is the business day's.
    const DevServerCalls::Answer reversed = send(calls,
        step(QStringLiteral("/api/v1/field/vehicle-entries"),
            QJsonObject { { "kind", "REVERSE" },
                { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                { "reversal_of_id", "ve-0306" }, { "note", "Yanlış fiş" } },
            QStringLiteral("/api/v1/field/vehicle-entries/preview")));
    QCOMPARE(reversed.status, 201);
    QCOMPARE(reversed.object.value("entry").toObject().value("occurred_on").toString(),
        QStringLiteral("2026-03-02"));
}

void TestDevServerLedgers::everyWorkOrderHasItsServiceReport()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &calls = *run->calls;
    const QJsonArray works
        = readRows(calls, QStringLiteral("/api/v1/field/work-orders?page_number=1"));
    QCOMPARE(works.size(), 6);
    for (const QJsonValue work : works) {
        const QString id = work.toObject().value("id").toString();
        const DevServerCalls::Answer report
            = calls.get(QStringLiteral("/api/v1/field/work-orders/%1/report.pdf").arg(id));
        QCOMPARE(report.status, 200);
        QVERIFY(report.body.startsWith("%PDF"));
        // The report names its work order and the site it was done at.
        const QString printed = DevPdf::textOf(report.body).simplified();
        QVERIFY2(printed.contains(work.toObject().value("work_no").toString()), qPrintable(id));
        const QString address = calls.get(QStringLiteral("/api/v1/field/work-orders/") + id)
                                    .object.value("address")
                                    .toString();
        QVERIFY2(!address.isEmpty(), qPrintable(id));
        QVERIFY2(printed.contains(address.simplified()), qPrintable(id + ": " + address));
    }
    QCOMPARE(run->server.missing(), QStringList());
}

void TestDevServerLedgers::workOrderWithoutASiteTakesItsCustomersAddress_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("address");
    // Ege Cam's card: "Kazımdirik Mah. 372. Sok. No: 4" over "Bornova",
    // in Bornova, İzmir.
    QTest::newRow("left empty") << "cus-ege-cam"
                                << ""
                                << "Kazımdirik Mah. 372. Sok. No: 4, Bornova / İzmir";
    QTest::newRow("only blanks") << "cus-ayse-demir"
                                 << " \n  "
                                 << "Bahçelievler Mah. Gül Sok. No: 7/3, Çankaya / Ankara";
    QTest::newRow("a customer with no street on its card") << "cus-karadeniz"
                                                           << ""
                                                           << "Ortahisar / Trabzon";
    QTest::newRow("a site of its own") << "cus-ege-cam"
                                       << "Atatürk OSB 10003 Sk. No: 8, Çiğli / İzmir"
                                       << "Atatürk OSB 10003 Sk. No: 8, Çiğli / İzmir";
}

void TestDevServerLedgers::workOrderWithoutASiteTakesItsCustomersAddress()
{
    QFETCH(QString, customer);
    QFETCH(QString, sent);
    QFETCH(QString, address);
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &calls = *run->calls;
    // The creation form as the client sends it.
    const DevServerCalls::Answer opened = send(calls,
        step(QStringLiteral("/api/v1/field/work-orders"),
            QJsonObject { { "title", "Otomatik kapı bakımı" }, { "duration_model", "SERVICE" },
                { "source", "DIRECT" }, { "kind", "MAINTENANCE" }, { "priority", "NORMAL" },
                { "start_date", "2026-03-02" }, { "end_date", QJsonValue() },
                { "request_reference", "" }, { "equipment", "" }, { "address", sent },
                { "description", "" }, { "customer_id", customer }, { "job_id", QJsonValue() } }));
    QVERIFY2(opened.status == 201, opened.body.constData());
    QCOMPARE(opened.object.value("address").toString(), address);
    // The card opens with it, and the service report prints it.
    const QString id = opened.object.value("id").toString();
    QCOMPARE(calls.get(QStringLiteral("/api/v1/field/work-orders/") + id)
                 .object.value("address")
                 .toString(),
        address);
    const DevServerCalls::Answer report
        = calls.get(QStringLiteral("/api/v1/field/work-orders/%1/report.pdf").arg(id));
    QCOMPARE(report.status, 200);
    const QString printed = DevPdf::textOf(report.body).simplified();
    QVERIFY2(printed.contains(QStringLiteral("Adres: ") + address), qPrintable(printed));
}

void TestDevServerLedgers::plusInAQueryIsASpace()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &calls = *run->calls;
    const QJsonObject spaced
        = calls.get(QStringLiteral("/api/v1/customers?search=Karadeniz+Otel&page=1")).object;
    QCOMPARE(spaced.value("total").toInt(), 1);
    QCOMPARE(at(spaced, QStringLiteral("items.0.id")).toString(), QStringLiteral("cus-karadeniz"));
    // A plus itself travels encoded.
    QCOMPARE(calls.get(QStringLiteral("/api/v1/customers?search=Karadeniz%2BOtel&page=1"))
                 .object.value("total")
                 .toInt(),
        0);
}

QTEST_MAIN(TestDevServerLedgers)
#include "tst_devserverledgers.moc"
