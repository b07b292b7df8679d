/*
 * Drives a ReferenceController against a fake HTTP server and checks what it sends, what it shows
 * and which signals it emits while reading lists and writing records. A test builds a fresh Rig,
 * sets the server's routes, calls the controller and usually waits with idle() before reading its
 * state. The rig's signal log and the server's request list are the two records most assertions
 * compare, so tests clear them after setup when only the next step should count. A function ending
 * in _data fills the table for the test of the same name, which then runs once per row. Routes
 * must be in place before the call that needs them, since unrouted requests get an empty list.
 */
#include "ControllerRig.h"
#include "ReferenceController.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

const QString kBase = QStringLiteral("/api/v1/reference-data/");
// The leading space is part of the value: the sentence is appended directly to the message that
// explains the failure.
const QString kUncertain = QStringLiteral(" Sonuç belirsiz; aynı işlemi tekrar kontrol edin.");
// Expected when the connection ends without an answer, as opposed to kUnreadable, which is
// expected for a success status whose body cannot be taken as a saved record.
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");

// Count and total are independent, so a page can claim more records than it carries:
// listAnswer(20, 45) holds the ids r-0 to r-19 and says 45. A different prefix lets a test tell
// which of two answers filled the rows.
QJsonObject listAnswer(int count, int total, const QString &prefix = QStringLiteral("r"))
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "id", QStringLiteral("%1-%2").arg(prefix).arg(i) },
            { "name", QStringLiteral("Tanım %1").arg(i) } });
    return QJsonObject { { "items", items }, { "total", total } };
}

// A row without an id adds an empty string instead of being skipped, so the result has one entry
// per row and its size can stand for the row count.
QStringList ids(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value("id").toString();
    return out;
}

// Used on both sides: as the server's answer to a write, and through toVariantMap() as the record
// given to save(), where its id selects the PATCH path and its updated_at becomes
// expected_updated_at.
QJsonObject unitRecord()
{
    return QJsonObject { { "id", "unit-m2" }, { "code", "M2" }, { "name", "Metrekare" },
        { "decimal_places", 2 }, { "usage_count", 0 }, { "updated_at", "2026-03-14T12:30:00Z" } };
}

// Only the delivery mode sets this apart from a plain empty 200. The tests expect kUnknownOutcome
// for this response and kUnreadable for the plain one.
FakeResponse noReply()
{
    FakeResponse response = FakeResponse::empty(200);
    response.delivery = FakeResponse::Delivery::CloseWithoutReply;
    return response;
}

// The controller on the shared core, with a log of its signals. Every list
// without a route of its own answers one empty page.
struct Rig : ControllerRig
{
    Rig()
    {
        // The controller takes pointers to the base rig's api and session, which exist by now
        // because the base is constructed first.
        references = std::make_unique<ReferenceController>(&api, session.get());
        busy = [this] { return references->busy(); };
        // The handler ignores the request, so an unrouted write would get a list envelope too, and
        // that is no saved record. Tests that expect a write to succeed therefore route it
        // themselves.
        server.setFallback(
            [](const FakeRequest &) { return FakeResponse::json(listAnswer(0, 0)); });
        // The pending state is read while the signal is emitted, so the log shows whether a write
        // was still unresolved at that moment and not just that something changed.
        QObject::connect(references.get(), &ReferenceController::changed,
            [this] { log << (references->pending() ? "changed pending" : "changed"); });
        QObject::connect(
            references.get(), &ReferenceController::saved, [this](const QVariantMap &record) {
                // The in-flight count is taken inside the handler. A 0 here proves that the write
                // has finished and that the reload following it has not started yet.
                log << "saved " + record.value("id").toString()
                        + QStringLiteral(" with %1 in flight").arg(api.inFlightCount());
            });
    }

    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        // The account has to be served before signIn() asks for it. The default role is one of
        // those the controller lets list and write.
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // The writes of reference records, oldest first.
    QList<FakeRequest> writes() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &request : server.requests()) {
            // Reads and requests outside the base path are left out, so sizes and positions in the
            // result refer to reference writes alone. It covers what the server has recorded since
            // the last clearRequests().
            if (request.method != "GET" && request.path.startsWith(kBase))
                out << request;
        }
        return out;
    }

    // Leaves a unit update held on the server with an unknown outcome.
    bool unresolved()
    {
        // This route stays set after the helper returns. A test that wants the retry to end
        // differently has to register the PATCH route again first.
        server.on("PATCH", kBase + "units/unit-m2", noReply());
        // save() takes no kind and writes to the one last loaded. The load must also have
        // finished, because a save made during a list read is dropped.
        references->load("units");
        if (!idle())
            return false;
        references->save(unitRecord().toVariantMap(),
            { { "name", "Metre kare" }, { "code", "M2" }, { "decimal_places", 2 } });
        // The order matters: pending() is also true while a write is merely in flight, so it means
        // an unknown outcome only once idle() has returned true.
        return idle() && references->pending();
    }

    // As a member of the derived struct it is destroyed before the base rig, so the api and
    // session it points to outlive it.
    std::unique_ptr<ReferenceController> references;
};

} // namespace

// Needed for FakeResponse to be a test data column. The macro specializes a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FakeResponse)

class TestReferenceController : public QObject
{
    Q_OBJECT

private slots:
    // The target is the encoded form expected on the wire, while kept is the plain text search()
    // has to return for the same input.
    void listRequests_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target"); // after the base path
        QTest::addColumn<QString>("kept");

        QTest::newRow("tax rates searched, page 2")
            << "tax-rates"
            << "kdv" << 2 << "tax-rates?search=kdv&page=2&page_size=20"
            << "kdv";
        QTest::newRow("empty search still sent")
            << "categories"
            << "" << 1 << "categories?search=&page=1&page_size=20"
            << "";
        QTest::newRow("page 0 reads 1") << "units"
                                        << "" << 0 << "units?search=&page=1&page_size=20"
                                        << "";
        QTest::newRow("negative page reads 1")
            << "warehouses"
            << "" << -4 << "warehouses?search=&page=1&page_size=20"
            << "";
        // The outer spaces go, the inner ones become %20, and the plus, ampersand and equals sign
        // are escaped so they cannot be read as query syntax. The ç becomes its two UTF-8 bytes,
        // C3 A7.
        QTest::newRow("search trimmed and encoded")
            << "warehouses"
            << "  a+b & ç=d  " << 3
            << "warehouses?search=a%2Bb%20%26%20%C3%A7%3Dd&page=3&page_size=20"
            << "a+b & ç=d";
        // The leading space makes the order of the steps visible. Trimming first leaves 200
        // letters, cut to 128; cutting first would keep the space and 127 letters, and trimming
        // would then leave only 127.
        const QString longSearch = " " + QString(200, QLatin1Char('k'));
        QTest::newRow("200 characters send 128 after trimming")
            << "categories" << longSearch << 1
            << "categories?search=" + QString(128, QLatin1Char('k')) + "&page=1&page_size=20"
            << QString(128, QLatin1Char('k'));
    }

    void listRequests()
    {
        QFETCH(QString, kind);
        QFETCH(QString, search);
        QFETCH(int, page);
        QFETCH(QString, target);
        QFETCH(QString, kept);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.references->load(kind, search, page);
        // Kind, search and page are checked before idle(), so they have to be set by load() itself
        // and not when the answer arrives.
        QCOMPARE(rig.references->kind(), kind);
        QCOMPARE(rig.references->search(), kept);
        QCOMPARE(rig.references->page(), qMax(1, page));
        QVERIFY(rig.references->busy());
        QVERIFY(rig.idle());
        // The whole list is compared, so an additional request would fail the test just as a wrong
        // target would.
        QCOMPARE(rig.sent(), QStringList { "GET " + kBase + target });
        QVERIFY(!rig.references->failed());
    }

    // Kinds are matched exactly: neither letter case nor an underscore in place of the hyphen of
    // tax-rates is forgiven.
    void refusedLoadsSendAndChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("capital C") << "Categories";
        QTest::newRow("unknown kind") << "brands";
        QTest::newRow("empty kind") << "";
        QTest::newRow("underscore") << "tax_rates";
    }

    void refusedLoadsSendAndChangeNothing()
    {
        QFETCH(QString, kind);
        Rig rig;
        QVERIFY(rig.signInAs());
        // An accepted load comes first so there is a known state to keep: kind units, search a and
        // three rows. On a fresh controller an unwanted reset could go unnoticed.
        rig.server.on("GET", kBase + "units", FakeResponse::json(listAnswer(3, 3)));
        rig.references->load("units", "a", 1);
        QVERIFY(rig.idle());
        rig.log.clear();
        rig.server.clearRequests();
        rig.references->load(kind, "b", 2);
        // Checked without waiting, because a refused load must return before it starts a request
        // or emits a signal.
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        QCOMPARE(rig.references->kind(), QStringLiteral("units"));
        QCOMPARE(rig.references->search(), QStringLiteral("a"));
        QCOMPARE(ids(rig.references->rows()).size(), 3);
        QVERIFY(rig.sent().isEmpty());
    }

    // Pages are the total divided by 20 and rounded up, but at least 1: 0 gives 1, 20 gives 1 and
    // 21 gives 2.
    void pagesAndRowsFollowTheAnswer_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        QTest::newRow("total 0") << QJsonValue(listAnswer(0, 0)) << 0 << 0 << 1;
        QTest::newRow("total 20") << QJsonValue(listAnswer(20, 20)) << 20 << 20 << 1;
        QTest::newRow("total 21") << QJsonValue(listAnswer(20, 21)) << 20 << 21 << 2;
        // An answer with too many items is cut to the page size, yet the total stays as the server
        // gave it, so 20 rows are shown and 25 still makes 2 pages.
        QTest::newRow("25 items show 20") << QJsonValue(listAnswer(25, 25)) << 20 << 25 << 2;
        QTest::newRow("no total counts the rows")
            << QJsonValue(QJsonObject { { "items", listAnswer(2, 0).value("items") } }) << 2 << 2
            << 1;
    }

    void pagesAndRowsFollowTheAnswer()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(int, rows);
        QFETCH(int, total);
        QFETCH(int, pages);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "tax-rates", FakeResponse::json(answer));
        rig.references->load("tax-rates");
        QVERIFY(rig.idle());
        QCOMPARE(rig.references->rows().size(), rows);
        QCOMPARE(rig.references->total(), total);
        QCOMPARE(rig.references->pages(), pages);
        // The first row is looked at only when one is expected, because first() must not be called
        // on an empty list. It also shows that an oversized answer is cut at its end, not at its
        // start.
        if (rows > 0)
            QCOMPARE(rig.references->rows().first().toMap().value("id").toString(),
                QStringLiteral("r-0"));
    }

    void failedReadKeepsTheLastTotal()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "units", FakeResponse::json(listAnswer(20, 45)));
        rig.references->load("units");
        QVERIFY(rig.idle());
        rig.server.on("GET", kBase + "units",
            FakeResponse::error(503, QStringLiteral("Birimler okunamadı.")));
        // Page 3 exists according to the 45 records told before, so this is an ordinary page
        // change that happens to fail.
        rig.references->load("units", "", 3);
        // Asking for another page empties the rows at once, before any answer. Reading the same
        // page again keeps them, as wrongShapedAnswersFailAndKeepState expects.
        QVERIFY(rig.references->rows().isEmpty());
        QVERIFY(rig.idle());
        QVERIFY(rig.references->failed());
        QCOMPARE(rig.references->message(), QStringLiteral("Birimler okunamadı."));
        QVERIFY(rig.references->rows().isEmpty());
        // The total survives the failure, so the page count stays at 45 / 20 rounded up, which is
        // 3, instead of falling back to 1.
        QCOMPARE(rig.references->total(), 45);
        QCOMPARE(rig.references->pages(), 3);
        QVERIFY(!rig.references->pending());

        // Clearing the message leaves the list as it is.
        rig.references->clearMessage();
        QVERIFY(!rig.references->failed());
        QVERIFY(rig.references->message().isEmpty());
        QCOMPARE(rig.references->total(), 45);
    }

    void theNewestLoadWins_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("answers in order") << false;
        QTest::newRow("answers reversed") << true;
    }

    // Both answers are held on the server and released in either order. Whichever comes first,
    // only the warehouses asked for last may fill the rows.
    void theNewestLoadWins()
    {
        QFETCH(bool, newestFirst);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "units", FakeResponse::json(listAnswer(2, 2, "old")).held());
        rig.server.on(
            "GET", kBase + "warehouses", FakeResponse::json(listAnswer(3, 3, "new")).held());
        rig.references->load("units");
        // Waiting for the first request to be held before sending the second fixes their order on
        // the server: index 0 is units and index 1 is warehouses.
        QVERIFY(rig.held(1));
        rig.references->load("warehouses", "merkez");
        QVERIFY(rig.held(2));
        rig.server.release(newestFirst ? 1 : 0);
        // One answer is still held at this point, so the wait is for a count of 1 and not for
        // everything to finish.
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 1; }));
        // Busy follows the newest load alone. Once the warehouses have answered it is false,
        // although the older request is still in flight; when the units answer first, it stays
        // true and their rows are not shown.
        QCOMPARE(rig.references->busy(), !newestFirst);
        QCOMPARE(ids(rig.references->rows()),
            newestFirst ? QStringList({ "new-0", "new-1", "new-2" }) : QStringList());
        // In the reversed case this lets the outdated units answer arrive last, and it must not
        // replace the rows already shown.
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.references->kind(), QStringLiteral("warehouses"));
        QCOMPARE(ids(rig.references->rows()), QStringList({ "new-0", "new-1", "new-2" }));
        QCOMPARE(rig.references->total(), 3);
    }

    // An empty record means a new one and gives a POST to the kind. A record with an id gives a
    // PATCH to that id, with expected_updated_at added to the body.
    void writeRequests_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path"); // after the base path
        QTest::addColumn<QJsonObject>("body"); // without the idempotency key

        QTest::newRow("new main category")
            << "categories" << QVariantMap()
            << QVariantMap { { "name", "Aydınlatma" },
                   { "parent_id", QVariant::fromValue(nullptr) } }
            << "POST"
            << "categories"
            << QJsonObject { { "name", "Aydınlatma" }, { "parent_id", QJsonValue::Null } };
        // The rate travels as text. Only its decimal comma is changed, so 7,5 is sent as the
        // string 7.5 and not as a number.
        QTest::newRow("new tax rate with a decimal comma")
            << "tax-rates" << QVariantMap()
            << QVariantMap { { "name", "KDV %7,5" }, { "code", "KDV7-5" },
                   { "rate_percent", "7,5" } }
            << "POST"
            << "tax-rates"
            << QJsonObject { { "name", "KDV %7,5" }, { "code", "KDV7-5" },
                   { "rate_percent", "7.5" } };
        // The number 7.5 is not converted to text: a rate that is not a string is sent as an empty
        // one, and the request still goes out.
        QTest::newRow("rate that is no text goes empty")
            << "tax-rates" << QVariantMap()
            << QVariantMap { { "name", "KDV" }, { "code", "K" }, { "rate_percent", 7.5 } } << "POST"
            << "tax-rates"
            << QJsonObject { { "name", "KDV" }, { "code", "K" }, { "rate_percent", "" } };
        // The record supplies only the id and the time. Its old name, Metrekare, does not reach
        // the body, which takes its fields from the values.
        QTest::newRow("unit update carries the record's time")
            << "units"
            << QVariantMap { { "id", "unit-m2" }, { "updated_at", "2026-03-14T12:30:00Z" },
                   { "name", "Metrekare" } }
            << QVariantMap { { "name", "Metre kare" }, { "code", "M2" }, { "decimal_places", 2 } }
            << "PATCH"
            << "units/unit-m2"
            << QJsonObject { { "name", "Metre kare" }, { "code", "M2" }, { "decimal_places", 2 },
                   { "expected_updated_at", "2026-03-14T12:30:00Z" } };
        // The slash in the id is escaped as %2F so that the id stays one path segment. A missing
        // time is sent as an empty string; the field is not left out.
        QTest::newRow("update of a record without a time")
            << "warehouses" << QVariantMap { { "id", "wh 1/a" } }
            << QVariantMap { { "name", "Merkez" }, { "code", "MERKEZ" } } << "PATCH"
            << "warehouses/wh%201%2Fa"
            << QJsonObject { { "name", "Merkez" }, { "code", "MERKEZ" },
                   { "expected_updated_at", "" } };
        // The trailing zeros of 8,00 survive as 8.00, which shows the text is edited and not
        // parsed into a number and written out again.
        QTest::newRow("tax rate update keeps its rate, comma made a point")
            << "tax-rates" << QVariantMap { { "id", "tax-8" }, { "updated_at", "t1" } }
            << QVariantMap { { "name", "KDV 8" }, { "code", "KDV8" }, { "rate_percent", "8,00" } }
            << "PATCH"
            << "tax-rates/tax-8"
            << QJsonObject { { "name", "KDV 8" }, { "code", "KDV8" }, { "rate_percent", "8.00" },
                   { "expected_updated_at", "t1" } };
    }

    void writeRequests()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, record);
        QFETCH(QVariantMap, values);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The route is registered with the decoded path, such as warehouses/wh 1/a, whereas the
        // target compared below is the encoded one. The same unit record answers writes of every
        // kind, since here it only has to pass as a saved record.
        rig.server.on(method.toLatin1(), kBase + QUrl::fromPercentEncoding(path.toLatin1()),
            FakeResponse::json(unitRecord()));
        rig.references->load(kind);
        QVERIFY(rig.idle());
        rig.references->save(record, values);
        // Both flags must be set by save() itself, before the server has answered.
        QVERIFY(rig.references->busy());
        QVERIFY(rig.references->pending());
        QVERIFY(rig.idle());
        const QList<FakeRequest> writes = rig.writes();
        QCOMPARE(writes.size(), 1);
        const FakeRequest write = writes.first();
        QCOMPARE(QString::fromLatin1(write.method), method);
        QCOMPARE(QString::fromLatin1(write.target), kBase + path);
        QCOMPARE(write.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(write.header("Accept"), QByteArray("application/json"));
        // The body has to be compact JSON: an object on a single line.
        QVERIFY(write.body.startsWith('{') && !write.body.contains('\n'));
        QJsonObject sent = write.json().toObject();
        // The key differs from write to write, so it is taken out and checked on its own, and the
        // remaining body can be compared exactly with the table.
        const QString key = sent.take("idempotency_key").toString();
        // A UUID without braces is 32 hex digits and 4 hyphens, 36 characters in all; with braces
        // it would be 38.
        QCOMPARE(key.size(), 36);
        QVERIFY(!QUuid::fromString(key).isNull());
        QCOMPARE(sent, body);
        QVERIFY(!rig.references->pending());
        QVERIFY(!rig.references->failed());
    }

    // Dot segments have a meaning in URL paths: units/.. would resolve to the path above units and
    // no longer name a record. Such ids are refused before a write is kept, so nothing is pending
    // and no signal is emitted.
    void anIdThatIsNoSegmentSendsNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.references->save({ { "id", ".." } }, { { "name", "x" } });
        rig.references->save({ { "id", "." } }, { { "name", "x" } });
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        QVERIFY(!rig.references->pending());
        QVERIFY(rig.sent().isEmpty());
    }

    void savedComesBeforeTheReloadOfTheSameList()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // With 41 records page 3 is the last one. The reload must return to this page and this
        // search, not to the first page.
        rig.server.on("GET", kBase + "units", FakeResponse::json(listAnswer(20, 41)));
        rig.references->load("units", " metre ", 3);
        QVERIFY(rig.idle());
        rig.server.on("POST", kBase + "units", FakeResponse::json(unitRecord()));
        QVariantMap savedRecord;
        // This handler runs in addition to the rig's own, which logs only the id, so that the
        // complete record can be compared.
        QObject::connect(rig.references.get(), &ReferenceController::saved,
            [&savedRecord](const QVariantMap &record) { savedRecord = record; });
        rig.server.clearRequests();
        rig.log.clear();
        rig.references->save(
            {}, { { "name", "Metrekare" }, { "code", "M2" }, { "decimal_places", 2 } });
        QVERIFY(rig.idle());
        QCOMPARE(savedRecord, unitRecord().toVariantMap());
        // The reload repeats the trimmed search and the page of the last load.
        QCOMPARE(rig.sent(),
            QStringList({ "POST " + kBase + "units",
                "GET " + kBase + "units?search=metre&page=3&page_size=20" }));
        // Handlers of `saved` see the write resolved and the reload not yet sent.
        QCOMPARE(rig.log,
            QStringList({ "changed pending", "changed", "saved unit-m2 with 0 in flight", "changed",
                "changed" }));
        QCOMPARE(rig.references->total(), 41);
    }

    // In every row the server may have stored the record although the controller cannot tell, so
    // the write is kept and kUncertain follows the message. A 500 counts as uncertain too, unlike
    // the 422 in definiteFailureDropsTheWrite.
    void unknownOutcomeKeepsTheWriteForARetry_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no reply at all") << noReply() << kUnknownOutcome;
        QTest::newRow("server error")
            << FakeResponse::error(500, QStringLiteral("Geçici sunucu hatası."))
            << QStringLiteral("Geçici sunucu hatası. İşlem yine de kaydedilmiş olabilir.");
        QTest::newRow("success with an empty body") << FakeResponse::empty(200) << kUnreadable;
        QTest::newRow("success that is no JSON")
            << FakeResponse::text("kaydedildi", "text/plain") << kUnreadable;
        // A list where the saved record belongs is no success either.
        QTest::newRow("success that is no record")
            << FakeResponse::json(QJsonArray()) << kUnreadable;
        // The numeric id 7 is not turned into text; an answer without a string id is not accepted
        // as a saved record.
        QTest::newRow("record whose id is no text")
            << FakeResponse::json(QJsonObject { { "id", 7 }, { "code", "M2" } }) << kUnreadable;
    }

    void unknownOutcomeKeepsTheWriteForARetry()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("PATCH", kBase + "units/unit-m2", answer);
        rig.references->load("units", "m", 2);
        QVERIFY(rig.idle());
        rig.references->save(unitRecord().toVariantMap(),
            { { "name", "Metre kare" }, { "code", "M2" }, { "decimal_places", 2 } });
        QVERIFY(rig.idle());
        QVERIFY(rig.references->pending());
        QVERIFY(rig.references->failed());
        QCOMPARE(rig.references->message(), message + kUncertain);
        // Copied before the request list is cleared, because the retry is compared with it further
        // down. Using value(0) gives an empty request instead of an invalid access if no write was
        // sent.
        const FakeRequest first = rig.writes().value(0);

        // Nothing new starts while the write is kept.
        rig.server.clearRequests();
        rig.log.clear();
        rig.references->save({}, { { "name", "Başka" } });
        rig.references->load("units");
        rig.references->load("categories");
        // All three calls must be refused on the spot. They are not queued either, since the retry
        // below leads to exactly one write.
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        QCOMPARE(rig.references->kind(), QStringLiteral("units"));

        // A retry sends the same bytes; refused, it is no outcome of its
        // own: the records of its name are read, and the write is dropped.
        rig.server.on("PATCH", kBase + "units/unit-m2",
            FakeResponse::error(409, QStringLiteral("Kayıt başka biri tarafından değiştirildi.")));
        rig.references->retry();
        QVERIFY(rig.references->busy());
        // The old message and failure go away as soon as the retry starts, not when it is
        // answered.
        QVERIFY(rig.references->message().isEmpty());
        QVERIFY(!rig.references->failed());
        // A second retry while the first is in flight does nothing, which is why only one write is
        // counted below.
        rig.references->retry();
        QVERIFY(rig.idle());
        const QList<FakeRequest> retried = rig.writes();
        QCOMPARE(retried.size(), 1);
        QCOMPARE(retried.first().method, first.method);
        QCOMPARE(retried.first().target, first.target);
        // Equal bytes include the idempotency key, by which the server can recognise the write as
        // one it has already seen.
        QCOMPARE(retried.first().body, first.body);
        QVERIFY(!rig.references->pending());
        QVERIFY(rig.references->failed());
        QVERIFY2(rig.references->message().contains(
                     QStringLiteral("Kayıt başka biri tarafından değiştirildi.")),
            qPrintable(rig.references->message()));
        // The list read after the refusal gets the fallback's empty page, so it shows no record
        // with the new name. The message therefore opens with the statement that the record was
        // not saved and also carries the server's reason.
        QVERIFY2(rig.references->message().startsWith(QStringLiteral("Tanım kaydedilmedi")),
            qPrintable(rig.references->message()));
        // One PATCH for the retry and one GET for the list that is read to settle the outcome.
        QCOMPARE(rig.sent().size(), 2);
        QVERIFY(rig.sent().last().startsWith(QStringLiteral("GET /api/v1/reference-data/units?")));

        // Loads and new writes are accepted again, the latter with a new key.
        rig.references->load("units", "m", 2);
        QVERIFY(rig.idle());
        rig.server.on("PATCH", kBase + "units/unit-m2", FakeResponse::json(unitRecord()));
        rig.references->save(unitRecord().toVariantMap(), { { "name", "Metre kare" } });
        QVERIFY(rig.idle());
        // A reused key could make the server take this save for a repeat of the dropped one.
        QVERIFY(rig.writes().last().json().toObject().value("idempotency_key")
            != first.json().toObject().value("idempotency_key"));
    }

    void retryThatSucceedsReloads()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.unresolved());
        // Replaces the route left by unresolved(), which would otherwise close the connection
        // again.
        rig.server.on("PATCH", kBase + "units/unit-m2", FakeResponse::json(unitRecord()));
        rig.server.clearRequests();
        rig.log.clear();
        rig.references->retry();
        QVERIFY(rig.idle());
        QVERIFY(!rig.references->pending());
        QVERIFY(!rig.references->failed());
        QVERIFY(rig.references->message().isEmpty());
        // Counted in the log, so that a retried write is reported as saved once and, as with a
        // first attempt, before the reload goes out.
        QCOMPARE(rig.log.count("saved unit-m2 with 0 in flight"), 1);
        QCOMPARE(rig.sent(),
            QStringList({ "PATCH " + kBase + "units/unit-m2",
                "GET " + kBase + "units?search=&page=1&page_size=20" }));
    }

    // A rename sent again by its key after another account renamed the
    // record once more: the server answers the rename as first saved, and
    // the list read after it shows what the record holds now. Told as saved
    // and changed since, never as the record's present name.
    void aReplayedAnswerOverANewerRecordSaysItChangedSince_data()
    {
        QTest::addColumn<QString>("listedName");
        QTest::addColumn<bool>("moved");
        QTest::newRow("renamed again since") << "Metrekare Başka" << true;
        QTest::newRow("as saved") << "Metre kare" << false;
    }

    void aReplayedAnswerOverANewerRecordSaysItChangedSince()
    {
        QFETCH(QString, listedName);
        QFETCH(bool, moved);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.unresolved());
        QJsonObject answered = unitRecord();
        answered.insert("name", "Metre kare");
        rig.server.on("PATCH", kBase + "units/unit-m2", FakeResponse::json(answered));
        QJsonObject listed = answered;
        listed.insert("name", listedName);
        // The listed time is later in both rows of the table, including the one that expects no
        // notice. A newer time alone is therefore not reported as a change; the differing name is.
        listed.insert("updated_at", "2026-03-14T13:00:00Z");
        rig.server.on("GET", kBase + "units",
            FakeResponse::json(QJsonObject { { "items", QJsonArray { listed } }, { "total", 1 } }));
        rig.references->retry();
        QVERIFY(rig.idle());
        QVERIFY(!rig.references->pending());
        QVERIFY(!rig.references->failed());
        // When nothing was changed, changedSince() has no name, which reads as an empty string.
        QCOMPARE(rig.references->changedSince().value("name").toString(),
            moved ? listedName : QString());
        QCOMPARE(rig.references->message(),
            moved ? QStringLiteral("Tanım kaydedilmiş; ardından başka bir işlemle yeniden "
                                   "değişti. Şimdiki hâli: “Metrekare Başka”.")
                  : QString());
        // The next write starts afresh.
        rig.server.on("POST", kBase + "units", FakeResponse::json(unitRecord()));
        rig.references->save({}, { { "name", "Koli" }, { "code", "KOLI" } });
        QVERIFY(rig.idle());
        // The POST is answered with the name Metrekare while the list still shows another name
        // under the same id. Nothing is reported all the same, because this write was answered at
        // its first attempt and was not sent again.
        QVERIFY(rig.references->changedSince().isEmpty());
    }

    // A 422 on the first attempt is a clear refusal, so there is nothing left to repeat: the write
    // is dropped, and the message carries no hint of an uncertain outcome.
    void definiteFailureDropsTheWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kBase + "warehouses",
            FakeResponse::error(
                422, QStringLiteral("Depo kaydedilemedi."), QStringList { "code" }));
        rig.references->load("warehouses");
        QVERIFY(rig.idle());
        rig.references->save({}, { { "name", "Tuzla" }, { "code", "MERKEZ" } });
        QVERIFY(rig.idle());
        QVERIFY(!rig.references->pending());
        QVERIFY(rig.references->failed());
        // Only the start is compared, as the message may go on after the server's text.
        QVERIFY(rig.references->message().startsWith(QStringLiteral("Depo kaydedilemedi.")));
        QVERIFY(!rig.references->message().contains(kUncertain));
        rig.references->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
        // Still the single write from before, so the retry had nothing to send.
        QCOMPARE(rig.writes().size(), 1);
    }

    // The page's openings: an answer is told to the opening that asked, also
    // when it comes after the page was left and opened again.
    void outcomeBelongsToTheOpeningThatAsked()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Both openings pass the same name, so it is the returned value that identifies an opening
        // and is later compared with outcomeOwner().
        const QString first = rig.references->beginVisit("references");
        rig.references->load("warehouses");
        QVERIFY(rig.idle());
        rig.server.on("POST", kBase + "warehouses",
            FakeResponse::error(409, QStringLiteral("Depo kodu kullanımda.")).held());
        rig.references->save({}, { { "name", "Tuzla" }, { "code", "MERKEZ" } });
        // The write must have reached the server before the opening ends; otherwise this would not
        // test an answer that arrives late.
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.server.heldCount() == 1; }));
        rig.references->endVisit(first);
        const QString again = rig.references->beginVisit("references");
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(rig.references->failed());
        // The owner is fixed when the write is sent. The second opening is current by now, but the
        // failure is still told to the first.
        QCOMPARE(rig.references->outcomeOwner(), first);

        // A list read of the new opening is its own.
        rig.server.on(
            "GET", kBase + "warehouses", FakeResponse::error(500, QStringLiteral("Olmadı.")));
        rig.references->load("warehouses");
        QVERIFY(rig.idle());
        QCOMPARE(rig.references->message(), QStringLiteral("Olmadı."));
        QCOMPARE(rig.references->outcomeOwner(), again);
        rig.references->endVisit(again);
    }

    // Clearing affects only what is shown. The unresolved write stays pending, so it can still be
    // retried and continues to block new loads and saves.
    void clearMessageKeepsAKeptWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.unresolved());
        rig.references->clearMessage();
        QVERIFY(rig.references->message().isEmpty());
        QVERIFY(!rig.references->failed());
        QVERIFY(rig.references->pending());
    }

    void writesWaitForTheListRead()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "categories", FakeResponse::json(listAnswer(1, 1)).held());
        rig.references->load("categories");
        QVERIFY(rig.held(1));
        // A save during a list read is dropped, not queued: no write appears even after the held
        // answer has been released. The retry has nothing to repeat either.
        rig.references->save({}, { { "name", "Aydınlatma" } });
        rig.references->retry();
        QVERIFY(!rig.references->pending());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(rig.writes().isEmpty());
    }

    // Roles are compared with their exact case, so manager is refused although MANAGER is allowed.
    void rolesOutsideTheGateListAndWriteNothing_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        QTest::newRow("manager in lower case") << "manager" << false;
        QTest::newRow("SELLER") << "SELLER" << false;
        QTest::newRow("USER") << "USER" << false;
    }

    void rolesOutsideTheGateListAndWriteNothing()
    {
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        Rig rig;
        QVERIFY(rig.signInAs(role));
        rig.references->load("units");
        QVERIFY(rig.idle());
        rig.server.on("POST", kBase + "units", FakeResponse::json(unitRecord()));
        rig.references->save({}, { { "name", "Koli" } });
        QVERIFY(rig.idle());
        rig.references->retry();
        // An allowed role sends three requests: the load, the POST and the reload after it. The
        // final retry adds none, as the write is already resolved. The other roles send nothing
        // and get no signal.
        QCOMPARE(rig.sent().size(), allowed ? 3 : 0);
        QCOMPARE(rig.log.isEmpty(), !allowed);
        QVERIFY(rig.references->message().isEmpty() || allowed);
    }

    void signedOutControllerSendsNothing()
    {
        Rig rig;
        rig.references->load("units");
        rig.references->save({}, { { "name", "Koli" } });
        rig.references->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        // The server's unfiltered request list can be checked here, since without a sign-in there
        // should be no request of any sort.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // The write is either already kept with an unknown outcome or being retried when the session
    // ends. In the second case its answer arrives only after the sign-out.
    void signOutResetsEverything_data()
    {
        QTest::addColumn<bool>("writeInFlight");
        QTest::newRow("write unresolved") << false;
        QTest::newRow("write in flight") << true;
    }

    void signOutResetsEverything()
    {
        QFETCH(bool, writeInFlight);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A total of 45 and five rows make sure there is something to reset; with the fallback's
        // empty page the total and page checks below would hold anyway.
        rig.server.on("GET", kBase + "units", FakeResponse::json(listAnswer(5, 45)));
        QVERIFY(rig.unresolved());
        if (writeInFlight) {
            rig.server.on(
                "PATCH", kBase + "units/unit-m2", FakeResponse::json(unitRecord()).held());
            rig.references->retry();
            QVERIFY(rig.held(1));
        }
        rig.log.clear();
        rig.session->logout();
        // Checked straight after logout(), so the reset has to be signalled during the call and
        // not by a later event.
        QVERIFY(!rig.log.isEmpty());
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        // Exactly one change in total: the reset sends a single signal, and the late success of a
        // write in flight adds neither a saved nor another change.
        QCOMPARE(rig.log, QStringList { "changed" });
        QVERIFY(rig.references->rows().isEmpty());
        QVERIFY(rig.references->search().isEmpty());
        // The kind returns to categories, not to an empty string.
        QCOMPARE(rig.references->kind(), QStringLiteral("categories"));
        QVERIFY(rig.references->message().isEmpty());
        QCOMPARE(rig.references->page(), 1);
        QCOMPARE(rig.references->total(), 0);
        QCOMPARE(rig.references->pages(), 1);
        QVERIFY(!rig.references->busy());
        QVERIFY(!rig.references->failed());
        QVERIFY(!rig.references->pending());

        // Signed in again, nothing of the old write is left to retry.
        QVERIFY(rig.signInAs());
        rig.server.clearRequests();
        rig.references->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.sent().isEmpty());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        // Columns and bodies come from a shared table. The op value picks the branch of the test
        // below, and each op gets the bodies that are wrong for the shape it expects.
        WrongShapes::addColumns();
        WrongShapes::addRows("list", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("save", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // The content type is the right one, so a refusal can only be due to the body.
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "units", FakeResponse::json(listAnswer(3, 3)));
        rig.references->load("units");
        QVERIFY(rig.idle());
        // Kept for comparison at the end: after a bad answer the same rows must still be shown,
        // not merely the same number of them.
        const QVariantList rows = rig.references->rows();
        QCOMPARE(rows.size(), 3);

        if (op == "list") {
            rig.server.on("GET", kBase + "units", wrong);
            // An empty search and page 1 are what the first load used, so this reads the same list
            // again. Another page would have emptied the rows.
            rig.references->load("units", QString(), 1);
            QVERIFY(rig.idle());
            QVERIFY2(WrongShapes::unusable(rig.references->message()),
                qPrintable(rig.references->message()));
            QVERIFY(!rig.references->pending());
        } else {
            rig.server.on("PATCH", kBase + "units/unit-m2", wrong);
            rig.references->save(unitRecord().toVariantMap(),
                { { "name", "Metre kare" }, { "code", "M2" }, { "decimal_places", 2 } });
            QVERIFY(rig.idle());
            // A success status with an unusable body leaves open whether the record was stored, so
            // the write stays pending, unlike the failed list read above.
            QCOMPARE(rig.references->message(), WrongShapes::writeSentence() + kUncertain);
            QVERIFY(rig.references->pending());
            QVERIFY(rig.log.filter("saved").isEmpty());
        }
        QVERIFY(rig.references->failed());
        // A read of the same list keeps its rows, as a write does.
        QCOMPARE(rig.references->rows(), rows);
        QCOMPARE(rig.references->total(), 3);
        if (op == "save") {
            // Taken before the retry adds its own request, which then becomes the last one in the
            // list.
            const QByteArray sent = rig.writes().constLast().body;
            rig.server.on("PATCH", kBase + "units/unit-m2", FakeResponse::json(unitRecord()));
            rig.references->retry();
            QVERIFY(rig.idle());
            // The requests were not cleared, so the two are the first attempt and its retry, and
            // equal bodies mean that the same key was sent again.
            QCOMPARE(rig.writes().size(), 2);
            QCOMPARE(rig.writes().constLast().body, sent);
            QVERIFY(!rig.references->pending());
        }
    }

    // The null item is skipped without failing the whole answer. As the body has no total, the two
    // rows shown are counted, not the three items received.
    void listCountsOnlyTheRecordsShown()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "units",
            FakeResponse::text(
                R"({"items":[{"id":"r-1"},null,{"id":"r-2"}]})", "application/json"));
        rig.references->load("units");
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.references->rows()), QStringList({ "r-1", "r-2" }));
        QCOMPARE(rig.references->total(), 2);
    }
};

// Runs the tests with a core application, which provides the event loop without needing a display.
// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestReferenceController)

#include "tst_referencecontroller.moc"
