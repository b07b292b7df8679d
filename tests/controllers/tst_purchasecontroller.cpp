/*
 * Exercises PurchaseController against a scripted server: a test sets the answer for a method and
 * path, calls the controller, waits with settle(), and compares the requests sent, the state shown
 * and the signals logged. Each test gets a new rig and controller from init(). Most start with
 * signIn(), which lets the first list reads finish and then empties the logs, and those about
 * recording continue with calculated(), since a receipt needs a calculation hash. The central rule
 * is the difference between a definite refusal, which drops the write, and an unknown outcome,
 * which holds it for an identical retry.
 */
#include "PurchaseController.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kSuppliers = QStringLiteral("/api/v1/suppliers");
const QString kReceipts = QStringLiteral("/api/v1/purchase-receipts");
const QString kCalculate = QStringLiteral("/api/v1/purchase-receipts/calculate");
const QString kDone = QStringLiteral("İşlem tamamlandı.");
// Starts with a space because it is appended to the sentence that tells the failure, as in the
// comparison after the 500 answer below.
const QString kUncertain = QStringLiteral(" Sonuç belirsiz. Aynı alış teslimini yeniden deneyin.");
// Equals what a JSON null becomes when a body is read into a QVariantMap. A key that is absent
// gives an invalid QVariant instead, so comparing with this value tells \"sent as null\" apart
// from \"not sent\".
const QVariant kNull = QVariant::fromValue(nullptr);

// The total is given separately from the items, so a test can pretend that a long list exists
// without building it: an empty array with 25 is an empty page of a list of 25 records.
QJsonObject listOf(const QJsonArray &items, int total)
{
    return QJsonObject { { "items", items }, { "total", total } };
}

// The account id is derived from the card id, \"s-1\" giving \"acc-s-1\". That is the account
// recorded() charges, so the two fixtures have to be changed together.
QJsonObject supplierCard(const QString &id, const QString &name)
{
    return QJsonObject { { "id", id }, { "name", name }, { "type", "COMPANY" },
        { "phone", "0232 441 20 30" }, { "email", "satis@egeboya.com.tr" },
        { "tax_office", "Konak" }, { "tax_number", "3210987654" }, { "address", "İzmir" },
        { "is_active", true }, { "updated_at", "2025-03-01T09:30:00+03:00" },
        { "finance_account_id", "acc-" + id }, { "balance", "-18450.00" },
        { "finance_unreviewed", 0 } };
}

// The tests tell rows apart by id. The receipt number is only a label made from the last three
// characters of that id.
QJsonObject receiptRow(const QString &id)
{
    return QJsonObject { { "id", id }, { "receipt_no", "ALS-2025-0" + id.right(3) },
        { "supplier_name", "Ege Boya Kimya San. A.Ş." }, { "reference_number", "EGB2025000142" },
        { "grand_total", "18450.00" },
        { "payment_terms", QJsonObject { { "mode", "TERM" }, { "due_date", "2025-04-15" } } },
        { "created_at", "2025-03-12T14:20:00+03:00" } };
}

QVariantMap line(const QString &product, const QString &quantity)
{
    return { { "product_id", product }, { "description", "Plastik boya 15 L" },
        { "quantity", quantity }, { "unit_price_net", "" }, { "discount_rate", "0" },
        { "tax_rate_id", "kdv-20" } };
}

// The note holds two blanks on purpose: calculationSendsTheDraft expects it to leave as null. The
// payment terms are the same as those in the calculation fixture.
QVariantMap header()
{
    return { { "fx", kNull }, { "supplier_id", "s-1" }, { "warehouse_id", "w-1" },
        { "reference_number", "EGB2025000142" }, { "document_date", "2025-03-12" },
        { "payment_terms", QVariantMap { { "mode", "TERM" }, { "due_date", "2025-04-15" } } },
        { "note", "  " } };
}

// The figures agree with a draft of three p-1: 3 x 5125 = 15375 net, plus 3075 tax (20 percent),
// gives 18450. The hash is a parameter so that receiveWithoutHashSendsNothing can serve an
// otherwise complete calculation whose hash is empty.
QJsonObject calculation(const QString &hash = QStringLiteral("h-71c2"))
{
    return QJsonObject { { "subtotal", "15375.00" }, { "discount_total", "0.00" },
        { "tax_total", "3075.00" }, { "grand_total", "18450.00" },
        { "lines",
            QJsonArray { QJsonObject { { "product_id", "p-1" }, { "quantity", "3.000" },
                { "unit_price_net", "5125.0000" } } } },
        { "payment_terms", QJsonObject { { "mode", "TERM" }, { "due_date", "2025-04-15" } } },
        { "calculation_hash", hash } };
}

// A recorded receipt is the calculation with its identity, supplier and finance data added.
// Building it from calculation() keeps the totals and the hash equal in both, and the remaining
// amount equals the grand total.
QJsonObject recorded()
{
    QJsonObject record = calculation();
    record.insert("id", "pr-9");
    record.insert("receipt_no", "ALS-2025-0009");
    record.insert("supplier_id", "s-1");
    record.insert("supplier_snapshot", QJsonObject { { "name", "Ege Boya Kimya San. A.Ş." } });
    record.insert("finance",
        QJsonObject {
            { "account_id", "acc-s-1" }, { "status", "OPEN" }, { "remaining", "18450.00" } });
    return record;
}

// Reads a request body into a sorted map, so comparisons do not depend on the order in which the
// keys were written, and keys() comes out alphabetically.
QVariantMap json(const FakeRequest &request)
{
    return request.json().toObject().toVariantMap();
}

} // namespace

class TestPurchaseController : public QObject
{
    Q_OBJECT

private:
    // The controller is built with pointers to the api and session of the rig. It is declared
    // after the rig because members are destroyed in reverse order, which removes the controller
    // first.
    std::unique_ptr<SessionRig> rig;
    std::unique_ptr<PurchaseController> purchases;
    // What the controller announced, in order.
    QStringList log;

    // Waits until the controller reports no work, then until the rig has drained. The second part
    // matters for answers the controller no longer waits for, which could otherwise arrive after a
    // test has made its checks.
    bool settle()
    {
        return TestSupport::waitUntil([this] { return !purchases->busy(); }) && rig->drained();
    }

    // Returns a bool in place of using QVERIFY, because QVERIFY only leaves the function it stands
    // in and the test would go on. The reads that a sign-in starts are settled before the logs are
    // emptied. In the other order they would show up among the requests of the test.
    bool signIn(const QString &role = QStringLiteral("MASTER"))
    {
        rig->serveSignIn(FakeAccount { role });
        if (!rig->signIn() || !settle())
            return false;
        rig->server.clearRequests();
        log.clear();
        return true;
    }

    // A draft of one line with a calculation; logs start empty.
    bool calculated()
    {
        // The answer stays registered after this helper returns, so a later calculate() in the
        // same test succeeds unless the test sets another answer for the path.
        rig->server.on("POST", kCalculate, FakeResponse::json(calculation()));
        purchases->newReceipt();
        purchases->addLine(line("p-1", "3"));
        purchases->calculate(header());
        // A calculation without a hash counts as a failed preparation. receive() sends nothing in
        // that case, and the tests built on this helper would fail later for a reason that is hard
        // to see.
        if (!settle() || purchases->calculation().value("calculation_hash").toString().isEmpty())
            return false;
        rig->server.clearRequests();
        log.clear();
        return true;
    }

    // Gathers the visible state into one list so that \"nothing changed\" is a single comparison.
    // Totals, page numbers and the list failure are not part of it, and a test that depends on
    // those has to compare them itself.
    QVariantList snapshot() const
    {
        return { purchases->suppliers(), purchases->receipts(), purchases->lines(),
            purchases->calculation(), purchases->receipt(), purchases->message(),
            purchases->failed(), purchases->busy(), purchases->pending() };
    }

private slots:
    void init()
    {
        rig = std::make_unique<SessionRig>();
        // Default answers with one record for each list. Tests rely on these counts after
        // signIn(), for example when a total of 1 has to survive a failed read.
        rig->server.on("GET", kSuppliers,
            FakeResponse::json(listOf({ supplierCard("s-1", "Ege Boya Kimya San. A.Ş.") }, 1)));
        rig->server.on("GET", kReceipts, FakeResponse::json(listOf({ receiptRow("pr-1") }, 1)));
        purchases = std::make_unique<PurchaseController>(&rig->api, rig->session.get());
        log.clear();
        // The connections end with the controller they belong to. As init() builds a new one for
        // each test, a signal is logged once and not once for each test run so far.
        connect(purchases.get(), &PurchaseController::changed, this, [this] { log << "changed"; });
        connect(purchases.get(), &PurchaseController::supplierSaved, this,
            [this] { log << "supplierSaved"; });
        connect(purchases.get(), &PurchaseController::receiptLoaded, this,
            [this] { log << "receiptLoaded"; });
        connect(
            purchases.get(), &PurchaseController::received, this, [this] { log << "received"; });
    }

    void cleanup()
    {
        // The controller goes first because it was given pointers to parts of the rig.
        purchases.reset();
        rig.reset();
    }

    // -- role gate -----------------------------------------------------------

    void signInLoadsForWritingRolesOnly_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("loads");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        QTest::newRow("SELLER") << "SELLER" << false;
        // The role is matched exactly as written: \"master\" in small letters gets no more than
        // SELLER does.
        QTest::newRow("lower-case master") << "master" << false;
    }

    void signInLoadsForWritingRolesOnly()
    {
        QFETCH(QString, role);
        QFETCH(bool, loads);
        rig->serveSignIn(FakeAccount { role });
        QVERIFY(rig->signIn());
        QVERIFY(settle());
        const QStringList expected = loads
            ? QStringList { "GET /api/v1/suppliers?search=&page=1&is_active=true",
                  "GET /api/v1/purchase-receipts?search=&page=1" }
            : QStringList();
        // The whole list of requests is compared, so a repeated read, an extra one or a change in
        // their order fails as well. For the roles that do not load, the list has to be empty.
        QCOMPARE(rig->sent(), expected);
        QCOMPARE(purchases->suppliers().size(), loads ? 1 : 0);
        QCOMPARE(purchases->receipts().size(), loads ? 1 : 0);
        QVERIFY(purchases->message().isEmpty());
    }

    // Without the role only a fresh draft, removing a line and dropping the
    // calculation work; everything else sends and changes nothing.
    void otherRolesOnlyKeepTheDraftTidy_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("SELLER") << "SELLER";
        QTest::newRow("lower-case master") << "master";
    }

    void otherRolesOnlyKeepTheDraftTidy()
    {
        QFETCH(QString, role);
        QVERIFY(signIn(role));
        // Taken after sign-in, when these roles have loaded nothing. The calls that follow must
        // leave this state alone and also stay silent, which the empty log confirms.
        const QVariantList before = snapshot();
        purchases->loadSuppliers();
        purchases->loadReceipts();
        purchases->saveSupplier(QString(), { { "name", "Yeni firma" } });
        purchases->openReceipt("pr-1");
        purchases->addLine(line("p-1", "1"));
        QVERIFY(!purchases->replaceLine(0, {}, line("p-1", "1")));
        purchases->calculate(header());
        purchases->receive(header());
        purchases->retry();
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
        QCOMPARE(snapshot(), before);
        QVERIFY(log.isEmpty());

        purchases->newReceipt();
        purchases->invalidateCalculation();
        // The first two entries come from newReceipt(), the state change before the loaded signal.
        // The last one is from invalidateCalculation(), which announces a change even though there
        // was no calculation to drop.
        QCOMPARE(log, (QStringList { "changed", "receiptLoaded", "changed" }));
    }

    // -- lists ---------------------------------------------------------------

    void listQueries_data()
    {
        QTest::addColumn<bool>("receipts");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("target");
        // An empty activity leaves is_active out of the query, which asks for active and archived
        // cards together. Pages below 1 are raised to 1, so both 0 and -3 ask for page 1.
        QTest::newRow("suppliers, all cards")
            << false << QVariantList { "", 1, "" } << "/api/v1/suppliers?search=&page=1";
        QTest::newRow("suppliers, archived, page 0")
            << false << QVariantList { "", 0, "false" }
            << "/api/v1/suppliers?search=&page=1&is_active=false";
        // The blank, the ampersand and the plus have to be escaped as %20, %26 and %2B. Unescaped,
        // the ampersand would end the search value early and the plus could be read as a blank.
        QTest::newRow("suppliers, negative page, typed search")
            << false << QVariantList { "Ege & Boya+", -3, "true" }
            << "/api/v1/suppliers?search=Ege%20%26%20Boya%2B&page=1&is_active=true";
        QTest::newRow("receipts, page 2") << true << QVariantList { "ALS-2025", 2 }
                                          << "/api/v1/purchase-receipts?search=ALS-2025&page=2";
    }

    void listQueries()
    {
        QFETCH(bool, receipts);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, target);
        QVERIFY(signIn());
        // A total of 100 keeps page 2 inside the list although no rows are returned. With a small
        // total the controller could step back to an earlier page, and a second supplier request
        // would break the comparison below.
        rig->server.on("GET", kSuppliers, FakeResponse::json(listOf({}, 100)));
        rig->server.on("GET", kReceipts, FakeResponse::json(listOf({}, 100)));
        if (receipts)
            purchases->loadReceipts(arguments.at(0).toString(), arguments.at(1).toInt());
        else
            purchases->loadSuppliers(
                arguments.at(0).toString(), arguments.at(1).toInt(), arguments.at(2).toString());
        QVERIFY(settle());
        QCOMPARE(rig->sent(), QStringList { "GET " + target });
        // The target above is compared in its escaped form. This reads the value back decoded and
        // has to give the text exactly as it was typed.
        QCOMPARE(rig->server.lastRequest().queryValue("search"), arguments.at(0).toString());
    }

    // Page 3 of a list that shrank to 25 records: suppliers ask for page 2
    // with the same search and activity, receipts stay where they are.
    void shrunkenList_data()
    {
        QTest::addColumn<bool>("receipts");
        QTest::newRow("suppliers") << false;
        QTest::newRow("receipts") << true;
    }

    void shrunkenList()
    {
        QFETCH(bool, receipts);
        QVERIFY(signIn());
        // 25 records fill two pages, so page 3 lies past the end. The repeated read gets this same
        // answer, but page 2 exists, so the supplier list stops after two requests and does not go
        // on stepping back.
        rig->server.on(
            "GET", receipts ? kReceipts : kSuppliers, FakeResponse::json(listOf({}, 25)));
        if (receipts)
            purchases->loadReceipts("boya", 3);
        else
            purchases->loadSuppliers("boya", 3, "false");
        QVERIFY(settle());
        const QStringList expected = receipts
            ? QStringList { "GET /api/v1/purchase-receipts?search=boya&page=3" }
            : QStringList { "GET /api/v1/suppliers?search=boya&page=3&is_active=false",
                  "GET /api/v1/suppliers?search=boya&page=2&is_active=false" };
        QCOMPARE(rig->sent(), expected);
        QCOMPARE(receipts ? purchases->receiptPage() : purchases->supplierPage(), receipts ? 3 : 2);
        QCOMPARE(receipts ? purchases->receiptPages() : purchases->supplierPages(), 2);
    }

    // Two quick searches: only the newer answer is kept, both end the busy state.
    void staleReceiptListIsDropped()
    {
        QVERIFY(signIn());
        // One handler serves both searches and names the row after the search, so the row that
        // remains tells which answer was used. Only the answer to \"old\" is kept back.
        rig->server.on("GET", kReceipts, [](const FakeRequest &request) {
            const QString search = request.queryValue("search");
            FakeResponse answer = FakeResponse::json(listOf({ receiptRow("pr-" + search) }, 1));
            if (search == "old")
                answer.held();
            return answer;
        });
        purchases->loadReceipts("old");
        // Makes sure the first request has reached the server before the second one is sent, so
        // that there really are two reads under way.
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        purchases->loadReceipts("new");
        QTRY_COMPARE(purchases->receipts().size(), 1);
        // The older read is still unanswered, and the controller stays busy until that one has
        // ended too.
        QVERIFY(purchases->busy());
        // The answer let go here carries pr-old. The row checked after settling must still be
        // pr-new.
        rig->server.releaseAll();
        QVERIFY(settle());
        QCOMPARE(purchases->receipts().first().toMap().value("id").toString(), QString("pr-new"));
    }

    // A failed read of the list shown keeps its rows; one of another search
    // shows none of them. The total known stays.
    void failedListKeepsOnlyTheRowsOfItsQuery_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("rows");
        // Sign-in has already read page 1 with an empty search and shows one row. Repeating that
        // query and failing leaves the row in place, while failing with \"x\" must not leave a row
        // that was found by a different search.
        QTest::newRow("the same search") << QString() << 1;
        QTest::newRow("another search") << QStringLiteral("x") << 0;
    }
    void failedListKeepsOnlyTheRowsOfItsQuery()
    {
        QFETCH(QString, search);
        QFETCH(int, rows);
        QVERIFY(signIn());
        rig->server.on("GET", kReceipts, FakeResponse::error(503, "Sunucu bakımda."));
        purchases->loadReceipts(search, 1);
        QVERIFY(settle());
        QVERIFY(purchases->failed());
        QCOMPARE(purchases->message(), QString("Sunucu bakımda."));
        QCOMPARE(purchases->receipts().size(), rows);
        QCOMPARE(purchases->receiptTotal(), 1);
    }

    // -- suppliers -------------------------------------------------------------

    void supplierSaveBodies_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QVariantMap>("body");
        // A new card goes without is_active even though the editor supplied it. The blank phone
        // becomes null, and the optional fields that were not given are added as null.
        QTest::newRow("new card, blank phone")
            << QString()
            << QVariantMap { { "name", "Marmara Hırdavat" }, { "type", "COMPANY" },
                   { "phone", "   " }, { "is_active", false } }
            << "POST /api/v1/suppliers"
            << QVariantMap { { "name", "Marmara Hırdavat" }, { "type", "COMPANY" },
                   { "phone", kNull }, { "tax_office", kNull }, { "tax_number", kNull },
                   { "email", kNull }, { "address", kNull } };
        // The slash in the id has to travel as %2F, or it would split the path into another
        // segment. A phone that is not blank is sent exactly as typed, blanks included, and a
        // field such as city, which has no special treatment, is passed on.
        QTest::newRow("update keeps a typed phone and the activity")
            << "s/1"
            << QVariantMap { { "name", "Ege Boya" }, { "phone", " 0232 441 20 30 " },
                   { "is_active", false }, { "expected_updated_at", "2025-03-01" },
                   { "city", "İzmir" } }
            << "PATCH /api/v1/suppliers/s%2F1"
            << QVariantMap { { "name", "Ege Boya" }, { "phone", " 0232 441 20 30 " },
                   { "is_active", false }, { "expected_updated_at", "2025-03-01" },
                   { "city", "İzmir" }, { "tax_office", kNull }, { "tax_number", kNull },
                   { "email", kNull }, { "address", kNull } };
    }

    void supplierSaveBodies()
    {
        QFETCH(QString, id);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, request);
        QFETCH(QVariantMap, body);
        QVERIFY(signIn());
        const QJsonObject saved = supplierCard("s-1", "Ege Boya");
        rig->server.on("POST", kSuppliers, FakeResponse::json(saved, 201));
        // The answer is registered under the decoded path, while the request line compared below
        // keeps the escape.
        rig->server.on("PATCH", kSuppliers + "/s/1", FakeResponse::json(saved));
        QSignalSpy spy(purchases.get(), &PurchaseController::supplierSaved);
        purchases->saveSupplier(id, fields);
        QVERIFY(settle());
        const QStringList sent = rig->sent();
        // value() gives an empty string when there is no such entry, so a missing request ends in
        // a failed comparison and not in an index out of range.
        QCOMPARE(sent.value(0), request);
        QCOMPARE(json(rig->server.requests().first()), body);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toMap().value("id").toString(), QString("s-1"));
        // The list is read again as it was last asked for.
        QCOMPARE(sent.value(1), QString("GET /api/v1/suppliers?search=&page=1&is_active=true"));
        QCOMPARE(purchases->message(), kDone);
    }

    // A new supplier card whose answer was lost is looked for, among cards
    // of every activity, before anything goes again: listed, it is told as
    // saved; not listed, the same card saved again is looked for and not
    // sent, and only the person's choice sends it, looking once more first.
    void newSupplierOfUnknownOutcome_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed") << true;
        QTest::newRow("not listed") << false;
    }

    void newSupplierOfUnknownOutcome()
    {
        QFETCH(bool, listed);
        QVERIFY(signIn());
        const QJsonObject card { { "id", "s-9" }, { "name", "Trakya Kablo" }, { "phone", "" },
            { "email", QJsonValue::Null }, { "tax_office", QJsonValue::Null },
            { "tax_number", QJsonValue::Null }, { "address", QJsonValue::Null },
            { "is_active", true } };
        // A card whose name only holds the one sent.
        const QJsonObject other = supplierCard("s-1", "Trakya Kablo Sanayi");
        FakeResponse lost;
        // The request reaches the server but no answer comes back, so the controller cannot know
        // whether the card was stored.
        lost.delivery = FakeResponse::Delivery::CloseWithoutReply;
        rig->server.on("POST", kSuppliers, lost);
        rig->server.on("GET", kSuppliers,
            FakeResponse::json(
                listOf(listed ? QJsonArray { other, card } : QJsonArray { other }, 2)));
        QSignalSpy saved(purchases.get(), &PurchaseController::supplierSaved);
        const QVariantMap fields { { "name", "Trakya Kablo" }, { "is_active", true } };
        purchases->saveSupplier(QString(), fields);
        QVERIFY(settle());
        QCOMPARE(rig->sent().value(1),
            QStringLiteral("GET /api/v1/suppliers?search=Trakya%20Kablo&page=1"));
        // When the card is found, the signal is raised as for an ordinary save. When it is not,
        // both flags below stay set and the card remains open.
        QCOMPARE(saved.size(), listed ? 1 : 0);
        QCOMPARE(purchases->supplierUnresolved(), !listed);
        QCOMPARE(purchases->outcomeUnknown(), !listed);
        if (listed) {
            QCOMPARE(purchases->message(),
                QStringLiteral(
                    "“Trakya Kablo” kartı kaydedilmiş; tedarikçi listesinde görünüyor."));
            return;
        }
        QVERIFY2(purchases->message().contains(
                     "“Trakya Kablo” kartı tedarikçi listesinde henüz görünmüyor"),
            qPrintable(purchases->message()));
        // The first send is cleared from the record, so the count of zero below speaks for the
        // second save alone.
        rig->server.clearRequests();
        purchases->saveSupplier(QString(), fields);
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount("POST", kSuppliers), 0);
        QVERIFY(purchases->supplierUnresolved());
        // Saved again, it is looked for and not sent, and the editor says why.
        QVERIFY2(purchases->message().startsWith(
                     "“Trakya Kablo” kartının önceki kaydının sonucu bilinmiyor; kart "
                     "gönderilmedi. “Trakya Kablo” kartı tedarikçi listesinde henüz görünmüyor"),
            qPrintable(purchases->message()));

        // Only the POST answer is replaced. The list still holds just the other card, so the
        // look-up misses again and the card is then sent, exactly once.
        rig->server.on("POST", kSuppliers, FakeResponse::json(card, 201));
        purchases->sendSupplierAgain();
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount("POST", kSuppliers), 1);
        QCOMPARE(saved.size(), 1);
        QVERIFY(!purchases->supplierUnresolved());
        QCOMPARE(purchases->message(), kDone);
    }

    // A supplier card's change whose answer was lost, saved again and
    // refused as a conflict: told as saved only by a listed card that holds
    // it, as the server keeps it (an e-mail address in small letters);
    // otherwise the edit stays with the card as it is now offered, and the
    // sentence names what the card holds otherwise.
    void cardChangeSentAgainMeetsAConflict_data()
    {
        QTest::addColumn<QString>("sentEmail");
        QTest::addColumn<QString>("listedEmail");
        QTest::addColumn<bool>("saved");
        // The card is listed with "satis@egeboya.com.tr"; the person changes
        // the e-mail address.
        QTest::newRow("earlier send saved") << "siparis@egeboya.com.tr"
                                            << "siparis@egeboya.com.tr" << true;
        // The typed address differs from the listed one by a leading blank as well as by its
        // capitals. Neither may count as a difference, or a save that did succeed would be
        // reported as someone else's change.
        QTest::newRow("earlier send saved, its e-mail kept in small letters")
            << " Siparis@EgeBoya.com.tr"
            << "siparis@egeboya.com.tr" << true;
        QTest::newRow("another person's e-mail") << "siparis@egeboya.com.tr"
                                                 << "muhasebe@egeboya.com.tr" << false;
    }

    void cardChangeSentAgainMeetsAConflict()
    {
        QFETCH(QString, sentEmail);
        QFETCH(QString, listedEmail);
        QFETCH(bool, saved);
        QVERIFY(signIn());
        FakeResponse lost;
        lost.delivery = FakeResponse::Delivery::CloseWithoutReply;
        rig->server.on("PATCH", kSuppliers + "/s-1", lost);
        // The editor's values: every field of the card.
        QVariantMap fields = supplierCard("s-1", "Ege Boya").toVariantMap();
        // What is removed is not part of the edit: the id goes as its own argument, and the
        // version the person started from is sent as expected_updated_at further down.
        for (const char *key :
            { "id", "updated_at", "balance", "finance_account_id", "finance_unreviewed" })
            fields.remove(key);
        fields.insert("email", sentEmail);
        fields.insert("expected_updated_at", "2025-03-01T09:30:00+03:00");
        purchases->saveSupplier("s-1", fields);
        QVERIFY(settle());
        // The first round ends here with the outcome open. The list read after it still shows the
        // card without the new address, so it cannot prove that the change was stored.
        QVERIFY(purchases->outcomeUnknown());
        QVERIFY2(purchases->message().contains(
                     "Tedarikçi listesi yeniden okundu. Düzenlemeniz düzenleyicide duruyor"),
            qPrintable(purchases->message()));

        // Second round: the card now has a later timestamp and the address of the data row, and
        // the server refuses the change. Its other values equal those that were sent, which is why
        // the sentence can name E-posta alone.
        QJsonObject card = supplierCard("s-1", "Ege Boya");
        card.insert("email", listedEmail);
        card.insert("updated_at", "2025-03-02T10:00:00+03:00");
        rig->server.on("GET", kSuppliers, FakeResponse::json(listOf({ card }, 1)));
        rig->server.on("PATCH", kSuppliers + "/s-1", FakeResponse::error(409, "Kayıt değişti."));
        QSignalSpy savedCards(purchases.get(), &PurchaseController::supplierSaved);
        purchases->saveSupplier("s-1", fields);
        QVERIFY(settle());
        // The requests have not been cleared since sign-in, so the two are the lost send and the
        // refused one. A card that exists must never be sent as a new one, hence the zero for
        // POST.
        QCOMPARE(rig->server.requestCount("PATCH", kSuppliers + "/s-1"), 2);
        QCOMPARE(rig->server.requestCount("POST", kSuppliers), 0);
        QCOMPARE(savedCards.size(), saved ? 1 : 0);
        QCOMPARE(purchases->failed(), !saved);
        QCOMPARE(purchases->message(),
            saved ? QStringLiteral("Önceki gönderim kaydedilmiş: “Ege Boya” kartı gönderdiğiniz "
                                   "bilgilerle listede.")
                  // A card counts no changes: another e-mail is not known
                  // to be a refusal.
                  : QStringLiteral("Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: "
                                   "“Ege Boya” kartında değiştirdiğiniz E-posta şimdi başka bir "
                                   "değerde; kart başka bir işlemle de değişti. Düzenlemeniz "
                                   "düzenleyicide duruyor; kartın güncel hâlini açmak "
                                   "düzenlemenizi bırakır."));
        QCOMPARE(purchases->outcomeUnknown(), !saved);
        // The listed card is offered as the newer version only while the edit is unresolved. After
        // a save that turned out to have worked there is nothing to offer.
        QCOMPARE(
            purchases->newerSupplier().value("email").toString(), saved ? QString() : listedEmail);
    }

    // -- lines -----------------------------------------------------------------

    void linesAreNormalised()
    {
        QVERIFY(signIn());
        purchases->newReceipt();
        // Blanks around a number are cut and the decimal comma becomes a point: \" 2,5 \" is
        // stored as \"2.5\" and \" 12,25\" as \"12.25\". A price of blanks only becomes null, as
        // do the description and tax rate that were not given.
        purchases->addLine({ { "product_id", "p-1" }, { "quantity", " 2,5 " },
            { "discount_rate", " 12,25" }, { "unit_price_net", "  " } });
        purchases->addLine({ { "product_id", "p-2" }, { "quantity", "1" } });
        const QVariantMap first = purchases->lines().at(0).toMap();
        QCOMPARE(first,
            (QVariantMap { { "product_id", "p-1" }, { "quantity", "2.5" },
                { "discount_rate", "12.25" }, { "unit_price_net", kNull }, { "description", kNull },
                { "tax_rate_id", kNull } }));
        // An absent discount stays absent; an absent price becomes null.
        const QVariantMap second = purchases->lines().at(1).toMap();
        QVERIFY(!second.contains("discount_rate"));
        QCOMPARE(second.value("unit_price_net"), kNull);
        QVERIFY(!second.contains("line_type"));
    }

    void replaceLineNeedsTheLineAsItWas()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        const QVariantMap stored = purchases->lines().first().toMap();
        // The stored line has quantity 3 and this copy has 4, so it no longer describes what is in
        // the draft.
        QVariantMap other = stored;
        other.insert("quantity", "4");
        const QVariantList before = snapshot();
        // A replacement needs both the right position and the line as it is stored. The first call
        // fails on the content, the second on the index, because a draft of one line has no index
        // 1. Neither may alter the state or raise a signal.
        QVERIFY(!purchases->replaceLine(0, other, line("p-1", "9")));
        QVERIFY(!purchases->replaceLine(1, stored, line("p-1", "9")));
        QCOMPARE(snapshot(), before);
        QVERIFY(log.isEmpty());

        QVERIFY(purchases->replaceLine(0, stored, line("p-1", "9")));
        QCOMPARE(purchases->lines().first().toMap().value("quantity").toString(), QString("9"));
        // The figures were worked out for the old quantity, so an accepted replacement drops them
        // and the draft has to be calculated again before it can be received.
        QVERIFY(purchases->calculation().isEmpty());
    }

    void hundredthLineIsTheLast()
    {
        QVERIFY(signIn());
        purchases->newReceipt();
        // Fills the draft with p-0 to p-99, which is exactly the limit and must not fail. The next
        // line is refused with a message, and the list stays at 100.
        for (int i = 0; i < 100; ++i)
            purchases->addLine(line("p-" + QString::number(i), "1"));
        QVERIFY(!purchases->failed());
        purchases->addLine(line("p-100", "1"));
        QCOMPARE(purchases->lines().size(), 100);
        QVERIFY(purchases->failed());
        QCOMPARE(purchases->message(), QString("Alış teslimi en fazla 100 satır olabilir."));
    }

    // -- calculation and recording --------------------------------------------

    void calculationSendsTheDraft()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        QCOMPARE(purchases->message(),
            QString("Önizleme hazır. Henüz alış, stok veya ödeme kaydedilmedi."));
        rig->server.on("POST", kCalculate, FakeResponse::json(calculation()));
        purchases->calculate(header());
        QVERIFY(settle());
        const QVariantMap body = json(rig->server.lastRequest());
        // The exact set of keys is compared, in alphabetical order because the map is sorted. A
        // field added to or dropped from the request therefore fails here.
        QCOMPARE(body.keys(),
            (QStringList { "document_date", "fx", "lines", "note", "payment_terms",
                "reference_number", "supplier_id", "warehouse_id" }));
        QCOMPARE(body.value("note"), kNull);
        // The lines go out as the controller stores them after normalising, not as they were
        // typed.
        QCOMPARE(body.value("lines").toList(), purchases->lines());
        QVERIFY(!body.contains("currency"));

        // A valid calculation exists at this point. The refusal has to remove it, so that nobody
        // can receive goods on figures the server has just rejected.
        rig->server.on(
            "POST", kCalculate, FakeResponse::error(422, "Tedarikçi seçin.", { "supplier_id" }));
        purchases->calculate(header());
        QVERIFY(settle());
        QVERIFY(purchases->failed());
        QVERIFY(purchases->calculation().isEmpty());
    }

    void receiveWithoutHashSendsNothing()
    {
        QVERIFY(signIn());
        purchases->newReceipt();
        purchases->addLine(line("p-1", "1"));
        purchases->receive(header());
        // The second way to have no hash: the server answers with a calculation, but its hash is
        // empty. The first receive() above was made without any calculation.
        rig->server.on("POST", kCalculate, FakeResponse::json(calculation(QString())));
        purchases->calculate(header());
        QVERIFY(settle());
        // Drops the calculate request from the record, so the count below is about the receive()
        // that follows.
        rig->server.clearRequests();
        purchases->receive(header());
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
        QVERIFY(!purchases->pending());
    }

    // The connection closes without an answer, then the server fails: both
    // sends are the same write, with one key and the reviewed hash.
    void uncertainRecordingIsResentUnchanged()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        rig->server.on("POST", kReceipts, FakeResponse::hangUp());
        purchases->receive(header());
        QVERIFY(settle());
        QVERIFY(purchases->pending());
        // Only the ending is compared, because the sentence before it describes the connection
        // failure.
        QVERIFY(purchases->message().endsWith(kUncertain));
        // The calculation stays with the held write. It is what the person reviewed, and its hash
        // is part of the request that will be repeated.
        QCOMPARE(purchases->calculation().value("calculation_hash").toString(), QString("h-71c2"));

        // Nothing else may start while the outcome is open.
        purchases->newReceipt();
        purchases->openReceipt("pr-1");
        purchases->saveSupplier(QString(), { { "name", "X" } });
        purchases->addLine(line("p-2", "1"));
        purchases->invalidateCalculation();
        // One line left means that newReceipt() did not empty the draft and addLine() did not
        // extend it.
        QCOMPARE(purchases->lines().size(), 1);

        // A 500 leaves the outcome as open as a lost connection does, since the server may have
        // stored the receipt before it failed. Compare the 409 in
        // definiteFailureDropsWriteAndCalculation, which settles the matter.
        rig->server.on("POST", kReceipts, FakeResponse::error(500, "Beklenmeyen sunucu hatası."));
        purchases->retry();
        QVERIFY(settle());
        QVERIFY(purchases->pending());
        QCOMPARE(purchases->message(),
            QString("Beklenmeyen sunucu hatası. İşlem yine de kaydedilmiş olabilir.") + kUncertain);

        const QList<FakeRequest> sent = rig->server.requestsTo(kReceipts);
        QCOMPARE(sent.size(), 2);
        // Comparing the raw bytes proves that a retry repeats the stored request and does not
        // build a new one. With the same idempotency key the server can recognise the second send
        // as the same receipt, whereas a new key could record it twice.
        QCOMPARE(sent.at(0).body, sent.at(1).body);
        const QVariantMap body = json(sent.at(0));
        QCOMPARE(body.value("expected_calculation_hash").toString(), QString("h-71c2"));
        QCOMPARE(body.value("idempotency_key").toString().size(), 36);
        QVERIFY(!body.contains("expected_revision"));

        rig->server.on("POST", kReceipts, FakeResponse::json(recorded(), 201));
        purchases->retry();
        QVERIFY(settle());
        // The third send is still the first body, and only this successful answer ends the held
        // state.
        QCOMPARE(rig->server.requestsTo(kReceipts).at(2).body, sent.at(0).body);
        QVERIFY(!purchases->pending());
    }

    // A held write's sentence belongs to that write: a list read that fails
    // meanwhile is the list's own failure, not a line of that sentence, and
    // the next read that succeeds ends it.
    void heldSentenceOutlivesListReads()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        rig->server.on("POST", kReceipts, FakeResponse::hangUp());
        purchases->receive(header());
        QVERIFY(settle());
        QVERIFY(purchases->pending());
        const QString held = purchases->message();
        QVERIFY(held.endsWith(kUncertain));

        rig->server.on("GET", kSuppliers, FakeResponse::error(500, "Liste okunamadı."));
        purchases->loadSuppliers();
        QVERIFY(settle());
        // failed() reports the list read while message() still holds the sentence of the receipt.
        // The text of the list's own failure has to be taken from listFailure().
        QVERIFY(purchases->failed());
        QCOMPARE(purchases->message(), held);
        QCOMPARE(purchases->listFailure(), QStringLiteral("Liste okunamadı."));

        // An empty list is still a successful read: it clears the list failure and sets
        // suppliersRead(), and the receipt stays pending.
        rig->server.on("GET", kSuppliers, FakeResponse::json(listOf({}, 0)));
        purchases->loadSuppliers();
        QVERIFY(settle());
        QVERIFY(purchases->pending());
        QCOMPARE(purchases->message(), held);
        QCOMPARE(purchases->listFailure(), QString());
        QVERIFY(purchases->suppliersRead());
    }

    // A supplier archived while a receipt is held: nothing is sent, and the
    // refusal says where the held receipt is retried. It is told as its own
    // outcome: the held receipt's sentence stays with the receipt.
    void supplierSaveWhileAReceiptIsHeldSaysWhere()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        rig->server.on("POST", kReceipts, FakeResponse::hangUp());
        purchases->receive(header());
        QVERIFY(settle());
        QVERIFY(purchases->pending());
        const QString held = purchases->message();
        // The name is taken from the held record and used to build the expected sentence, so the
        // test does not fix how a held receipt is named, only that it has a name.
        const QString name = purchases->heldRecord().value("name").toString();
        QVERIFY(!name.isEmpty());

        rig->server.clearRequests();
        purchases->saveSupplier("s-1", { { "name", "Anadolu Elektrik" }, { "is_active", false } });
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
        QVERIFY(purchases->failed());
        QCOMPARE(purchases->message(),
            QStringLiteral("Tedarikçi kartı kaydedilmedi: “") + name
                + QStringLiteral("” için bekleyen alış işleminin sonucu henüz belli değil. Önce "
                                 "“Alışlar” sekmesinde “Aynı alışı yeniden dene” ile sonucunu "
                                 "öğrenin."));
        // From here there are two sentences: message() carries the refusal of the supplier card
        // and heldMessage() the unchanged sentence of the receipt. Merging them would lose the one
        // that explains the retry.
        QVERIFY(purchases->outcomeBesideHeld());
        QVERIFY(purchases->outcomeRecord().isEmpty());
        QCOMPARE(purchases->heldMessage(), held);
        QVERIFY(purchases->pending());
    }

    void definiteFailureDropsWriteAndCalculation()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        // A conflict is a definite answer: nothing was recorded, so there is nothing to hold. The
        // calculation goes because it was the thing refused, but the line stays so that the draft
        // can be calculated again.
        rig->server.on("POST", kReceipts, FakeResponse::error(409, "Hesaplama değişti."));
        purchases->receive(header());
        QVERIFY(settle());
        QVERIFY(!purchases->pending());
        QVERIFY(purchases->failed());
        QCOMPARE(purchases->message(), QString("Hesaplama değişti."));
        QVERIFY(purchases->calculation().isEmpty());
        QCOMPARE(purchases->lines().size(), 1);
        // With no write held, retry() has nothing to send, and the count stays at the one refused
        // request.
        purchases->retry();
        QVERIFY(settle());
        QCOMPARE(rig->server.requestsTo(kReceipts).size(), 1);
    }

    void recordingOpensTheReceiptAndLocksTheDraft()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        rig->server.on("POST", kReceipts, FakeResponse::json(recorded(), 201));
        purchases->receive(header());
        QVERIFY(settle());
        // Cuts out the entry before \"received\" and the two from it on, which pins the order:
        // state first, then the two announcements. If \"received\" was never logged, the slice
        // holds one entry at most and the comparison fails.
        QCOMPARE(log.mid(log.indexOf("received") - 1, 3),
            (QStringList { "changed", "received", "receiptLoaded" }));
        QCOMPARE(purchases->message(), QString("Alış teslimi kaydedildi. Stoklar güncellendi."));
        QCOMPARE(purchases->receipt().value("id").toString(), QString("pr-9"));
        // The supplier account it was charged to is there at once: the page
        // offers it before the receipt is opened again.
        QCOMPARE(purchases->receipt().value("finance").toMap().value("account_id").toString(),
            QString("acc-s-1"));
        // After recording, the figures shown come from the receipt the server returned and no
        // longer from the preview.
        QCOMPARE(purchases->calculation(), purchases->receipt());
        QCOMPARE(rig->sent().last(), QString("GET /api/v1/purchase-receipts?search=&page=1"));

        rig->server.clearRequests();
        // The recorded receipt is now on show, and the four calls that follow must neither send
        // nor change anything. Without this lock a second receive() could record the same delivery
        // again. newReceipt() is what lifts it.
        const QVariantList before = snapshot();
        purchases->addLine(line("p-2", "1"));
        purchases->removeLine(0);
        purchases->calculate(header());
        purchases->receive(header());
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
        QCOMPARE(snapshot(), before);

        purchases->newReceipt();
        QVERIFY(purchases->receipt().isEmpty());
        QVERIFY(purchases->lines().isEmpty());
        purchases->addLine(line("p-2", "1"));
        QCOMPARE(purchases->lines().size(), 1);
    }

    void openingReplacesTheDraft()
    {
        QVERIFY(signIn());
        QVERIFY(calculated());
        rig->server.on("GET", kReceipts + "/pr-9", FakeResponse::json(recorded()));
        purchases->openReceipt("pr-9");
        QVERIFY(settle());
        QCOMPARE(purchases->receipt().value("receipt_no").toString(), QString("ALS-2025-0009"));
        // The receipt that was opened takes the place of the draft, so the line added by
        // calculated() is gone.
        QVERIFY(purchases->lines().isEmpty());
        QCOMPARE(purchases->message(), kDone);
        QVERIFY(log.contains("receiptLoaded"));

        // An open that fails must leave the receipt already on show in place: pr-9 is still there
        // afterwards, together with the failure.
        rig->server.on("GET", kReceipts + "/gone", FakeResponse::error(404, "Alış bulunamadı."));
        purchases->openReceipt("gone");
        QVERIFY(settle());
        QCOMPARE(purchases->receipt().value("id").toString(), QString("pr-9"));
        QVERIFY(purchases->failed());
    }

    // -- sign-out ----------------------------------------------------------------

    void signOutDuringCalculationDropsItsAnswer()
    {
        QVERIFY(signIn());
        purchases->newReceipt();
        purchases->addLine(line("p-1", "1"));
        // The answer is held so that the sign-out falls between the request and its reply.
        rig->server.on("POST", kCalculate, FakeResponse::json(calculation()).held());
        purchases->calculate(header());
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        log.clear();
        rig->session->logout();
        // Both signals are already logged when logout() returns, with no wait in between, and
        // busy() is false although the calculation has not been answered.
        QCOMPARE(log, (QStringList { "changed", "receiptLoaded" }));
        QVERIFY(!purchases->busy());
        // The late answer is let go into a signed-out session. The rig is drained before the
        // checks, so that the answer has had its chance to bring back a calculation or to upset
        // the busy state.
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QVERIFY(purchases->calculation().isEmpty());
        QVERIFY(purchases->lines().isEmpty());
        QVERIFY(purchases->suppliers().isEmpty());
        QVERIFY(purchases->receipts().isEmpty());
        QCOMPARE(purchases->receiptTotal(), 0);
        QVERIFY(!purchases->busy());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        // The first argument of each addRows() call becomes the op column, which selects the
        // branch in the test of the same name. Lists are expected as an envelope of items and
        // total, single records as an object.
        WrongShapes::addColumns();
        WrongShapes::addRows("suppliers", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("receipts", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        WrongShapes::addRows("calculate", AnswerReader::Shape::Object);
        // A calculation whose figures or hash have other types is not shown
        // either, and nothing can be received on it.
        WrongShapes::addTypedRows("calculate", calculation(),
            { "subtotal", "discount_total", "tax_total", "grand_total", "lines", "payment_terms",
                "calculation_hash" });
        WrongShapes::addRows("receive", AnswerReader::Shape::Object);
    }

    // A receipt answered with values of other types than a receipt has is
    // held as one whose outcome is unknown: the draft, its lines and its
    // calculation stay, nothing is announced as received, and the same
    // request completes it.
    void wrongTypedReceiptIsHeld_data()
    {
        WrongShapes::addColumns();
        // Starts from a complete receipt and names the keys to be given other types. The dotted
        // name reaches into the finance object.
        WrongShapes::addTypedRows("receipt", recorded(),
            { "id", "receipt_no", "grand_total", "tax_total", "lines", "supplier_snapshot",
                "finance", "finance.remaining" });
    }

    void wrongTypedReceiptIsHeld()
    {
        QFETCH(QByteArray, body);
        QVERIFY(signIn());
        QVERIFY(calculated());
        // This local hides the helper function calculation() for the rest of the test. It keeps
        // the state from before the send for the comparison below.
        const QVariantMap calculation = purchases->calculation();
        const QVariantList lines = purchases->lines();
        rig->server.on("POST", kReceipts, FakeResponse::text(body, "application/json"));
        purchases->receive(header());
        QVERIFY(settle());
        QVERIFY(purchases->pending());
        QVERIFY(purchases->failed());
        QCOMPARE(purchases->message(), WrongShapes::writeSentence() + kUncertain);
        QVERIFY(!log.contains("received"));
        QVERIFY(purchases->receipt().isEmpty());
        QCOMPARE(purchases->calculation(), calculation);
        QCOMPARE(purchases->lines(), lines);
        // Only the write was sent. The receipt list is read again after a recording that is known
        // to have worked, which this one is not.
        QCOMPARE(rig->sent(), QStringList { "POST " + kReceipts });

        const QByteArray sent = rig->server.lastRequest().body;
        rig->server.on("POST", kReceipts, FakeResponse::json(recorded(), 201));
        purchases->retry();
        QVERIFY(settle());
        QByteArrayList posted;
        for (const FakeRequest &request : rig->server.requestsTo(kReceipts))
            if (request.method == "POST")
                posted << request.body;
        QCOMPARE(posted, QByteArrayList({ sent, sent }));
        QVERIFY(!purchases->pending());
        QCOMPARE(purchases->receipt().value("id").toString(), QStringLiteral("pr-9"));
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        QVERIFY(signIn());
        // The rows from sign-in are the baseline. They have to be there first, or the comparison
        // at the end would only compare empty lists.
        const QVariantList suppliers = purchases->suppliers();
        const QVariantList receipts = purchases->receipts();
        QCOMPARE(suppliers.size(), 1);
        QCOMPARE(receipts.size(), 1);

        if (op == "suppliers") {
            rig->server.on("GET", kSuppliers, wrong);
            purchases->loadSuppliers();
        } else if (op == "receipts") {
            rig->server.on("GET", kReceipts, wrong);
            purchases->loadReceipts();
        } else if (op == "open") {
            rig->server.on("GET", kReceipts + "/pr-1", wrong);
            purchases->openReceipt("pr-1");
        } else if (op == "calculate") {
            rig->server.on("POST", kCalculate, wrong);
            // Builds the draft directly, because calculated() would register its own valid answer
            // for the path and replace the wrong one.
            purchases->newReceipt();
            purchases->addLine(line("p-1", "3"));
            purchases->calculate(header());
        } else if (op == "receive") {
            // Receiving is checked on its own and returns early. For a read or a calculation an
            // unusable answer is simply a failure, but here the server may have recorded the
            // receipt, so pending() has to be true where the shared checks below want it false.
            QVERIFY(calculated());
            rig->server.on("POST", kReceipts, wrong);
            purchases->receive(header());
            QVERIFY(settle());
            QCOMPARE(purchases->message(), WrongShapes::writeSentence() + kUncertain);
            QVERIFY(purchases->failed());
            // The receipt may have been recorded: it is held for the same retry.
            QVERIFY(purchases->pending());
            QVERIFY(purchases->receipt().isEmpty());
            QVERIFY(!log.contains("received"));
            const QByteArray sent = rig->server.lastRequest().body;
            rig->server.on("POST", kReceipts, FakeResponse::json(recorded()));
            // Emptied after the first body has been copied, so that the first request found below
            // is the retry.
            rig->server.clearRequests();
            purchases->retry();
            QVERIFY(settle());
            QCOMPARE(rig->server.requestsTo(kReceipts).value(0).body, sent);
            QVERIFY(!purchases->pending());
            QCOMPARE(purchases->receipt().value("id").toString(), QStringLiteral("pr-9"));
            return;
        }
        QVERIFY(settle());
        // The shared end for the four operations that write nothing: the message says the answer
        // was unusable, nothing is held, and the lists with their totals are those from before the
        // call.
        QVERIFY2(WrongShapes::unusable(purchases->message()), qPrintable(purchases->message()));
        QVERIFY(purchases->failed());
        QVERIFY(!purchases->pending());
        QCOMPARE(purchases->suppliers(), suppliers);
        QCOMPARE(purchases->receipts(), receipts);
        QCOMPARE(purchases->supplierTotal(), 1);
        QCOMPARE(purchases->receiptTotal(), 1);
        QVERIFY(purchases->receipt().isEmpty());
        QVERIFY(purchases->calculation().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPurchaseController)
#include "tst_purchasecontroller.moc"
