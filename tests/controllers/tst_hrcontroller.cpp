/*
 * Drives HrController against the scripted HTTP server of a SessionRig and checks three things:
 * the requests that reached the server, the state the controller then shows, and the signals it
 * sent. A test scripts its answers first, brings the controller to a known state through signIn(),
 * openCards() or prepare(), makes its calls, waits in settled() and then compares. The helpers
 * empty the request list, and the first two the signal log as well, so that a comparison sees the
 * test's own traffic. Reads that leave together are compared sorted, while a write is looked for
 * in first place, ahead of the reads that follow it.
 */
#include "HrController.h"
#include "HrFields.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// Prefix of the scripted routes and of the lookups by path. The expected request lines mostly
// spell the path out in full, so a changed prefix has to be changed in those strings too.
const QString kHr = QStringLiteral("/api/v1/hr");
const QString kSaved = QStringLiteral("İK kaydı kaydedildi.");
// The controller's words after a good preview, compared letter for letter; a changed wording in
// the controller has to be changed here as well.
const QString kPreviewReady
    = QStringLiteral("Önizleme hazır; kişi, dönem, net tutar ve bakiyeyi kontrol edin.");
// Added by the tests to the sentence that says what went wrong, hence the space it starts with. It
// is expected wherever a write is held for retry(): after a lost answer, after certain error
// answers, and after an answer of the wrong shape.
const QString kAdvice
    = QStringLiteral(" “Aynı kaydı kontrol et / tekrar dene” ile tamamlayın; yeni kayıt girmeyin.");
// The first sentence expected when the connection closes without a reply. With an error answer the
// server's own sentence stands in this place instead.
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");

// The four reads a session with HR rights starts with. They leave together, so the tests compare
// this list sorted and not in the order written here.
const QStringList kStartReads { "GET /api/v1/hr/context",
    "GET /api/v1/hr/employees?search=&page_number=1", "GET /api/v1/hr/jobs?search=&page_number=1",
    "GET /api/v1/hr/customers?search=&page_number=1" };

// `total` is given apart from the rows, so an answer can claim more rows than it carries, as
// listAnswer({}, 5) does. The page is fixed at 1 and the page size at 20; a test that needs other
// paging writes its answer out itself.
QJsonObject listAnswer(const QJsonArray &items, int total)
{
    return QJsonObject { { "items", items }, { "total", total }, { "page", 1 },
        { "page_size", 20 } };
}

// Only the id varies. Revision 7 is the value a later update of this card must send as
// expected_revision, and the name is the one the card tests look for, so changing either breaks
// those tests.
QJsonObject employeeRecord(const QString &id)
{
    return QJsonObject { { "id", id }, { "employee_no", "P-014" }, { "full_name", "Ayşe Yılmaz" },
        { "revision", 7 }, { "balance", "1250.00" } };
}

// Revision 3 and quote "q-9" are what jobWriteKeepsItsQuote() expects to find in the update of an
// open job.
QJsonObject jobRecord(const QString &id)
{
    return QJsonObject { { "id", id }, { "code", "IS-2025-03" },
        { "name", "Kadıköy mağaza tadilatı" }, { "revision", 3 }, { "quote_id", "q-9" } };
}

// Gives a value as bytes that can be compared with a literal. QJsonObject keeps its keys sorted,
// so the expected literals must list their keys in alphabetical order. A value that is neither
// object nor array would come out as an empty array.
QByteArray compact(const QJsonValue &value)
{
    return value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
}

// Lets a test write form fields in the short brace form of QJsonObject while the controller gets
// the QVariantMap it takes.
QVariantMap fields(const QJsonObject &object)
{
    return object.toVariantMap();
}

// The request reaches the server, but the connection closes with no reply. From the controller's
// side a write may or may not have been carried out, which is the case the pending state exists
// for.
FakeResponse noAnswer()
{
    FakeResponse response;
    response.delivery = FakeResponse::Delivery::CloseWithoutReply;
    return response;
}

} // namespace

// Needed for the FakeResponse column in uncertainPostingIsCompletedByRetry_data(): QTest carries
// column values in the meta-type system.
Q_DECLARE_METATYPE(FakeResponse)

class TestHrController : public QObject
{
    Q_OBJECT

private:
    // The controller is built on pointers to the rig's api and session, so the rig has to outlive
    // it. The order of these two members keeps that on destruction as well, since members go in
    // reverse order.
    std::unique_ptr<SessionRig> rig;
    std::unique_ptr<HrController> hr;
    // Names of the controller's signals in the order they came; `saved` with its kind.
    QStringList log;
    // The records that came with `saved`, in the order of the "saved:" entries in the log.
    // signIn() and openCards() empty the log but not this list; init() empties it before a test.
    QVariantList savedRecords;

    // Answers for the four reads of kStartReads: two employees, one job, one customer. A route is
    // given without its query, so it answers for whatever search or page is asked. Tests change an
    // answer later by giving the same route again, and they rely on these row counts to tell kept
    // rows from replaced ones.
    void serveStart()
    {
        rig->server.on(
            "GET", kHr + "/context", FakeResponse::json(QJsonObject { { "today", "2025-03-14" } }));
        rig->server.on("GET", kHr + "/employees",
            FakeResponse::json(listAnswer({ employeeRecord("e-1"), employeeRecord("e-2") }, 2)));
        rig->server.on(
            "GET", kHr + "/jobs", FakeResponse::json(listAnswer({ jobRecord("j-1") }, 1)));
        rig->server.on("GET", kHr + "/customers",
            FakeResponse::json(
                listAnswer({ QJsonObject { { "id", "c-1" }, { "name", "Deniz Yapı" } } }, 1)));
    }

    // The card and history reads of employee "e-1" and job "j-1"; the assignment
    // lookup finds `assignment` (none when empty).
    void serveCards(const QJsonObject &assignment = QJsonObject())
    {
        rig->server.on("GET", kHr + "/employees/e-1", FakeResponse::json(employeeRecord("e-1")));
        rig->server.on("GET", kHr + "/jobs/j-1", FakeResponse::json(jobRecord("j-1")));
        // A total of 41 and no page size, so that the number of pages has to be worked out: at 20
        // rows a page, 41 rows make 3 pages, the figure openingAnEmployeeChainsItsHistories()
        // expects.
        rig->server.on("GET", kHr + "/employees/e-1/rates",
            FakeResponse::json(QJsonObject {
                { "items", QJsonArray { QJsonObject { { "net_rate", "1500.0000" } } } },
                { "total", 41 }, { "page", 1 } }));
        // The balance stands beside the rows and not in them. The tests use it to see that the
        // statement keeps the fields around its rows, where the other histories are shown as plain
        // lists.
        rig->server.on("GET", kHr + "/employees/e-1/statement",
            FakeResponse::json(
                QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "st-1" } } } },
                    { "total", 1 }, { "balance", "1250.00" } }));
        rig->server.on("GET", kHr + "/attendance", FakeResponse::json(listAnswer({}, 0)));
        rig->server.on("GET", kHr + "/payroll", FakeResponse::json(listAnswer({}, 0)));
        // One path serves two questions. With employee_id in the query it is the lookup for the
        // open employee on the open job, answered with `assignment` or no row; without it, it is
        // the list of the job's assignments, answered with "a-1". The handler holds its own copy
        // of `assignment`, since it is called after serveCards() has returned.
        rig->server.on("GET", kHr + "/assignments", [assignment](const FakeRequest &request) {
            if (request.query.hasQueryItem("employee_id")) {
                QJsonArray items;
                if (!assignment.isEmpty())
                    items.append(assignment);
                return FakeResponse::json(
                    QJsonObject { { "items", items }, { "total", items.size() } });
            }
            return FakeResponse::json(listAnswer({ QJsonObject { { "id", "a-1" } } }, 1));
        });
    }

    // Both halves are needed: the rig must have no request open and the controller must have
    // finished with the answers. busy() is read after drained() has returned true, so it is not
    // looked at while answers are still coming. Call this after an action and before comparing its
    // result.
    bool settled() { return rig->drained() && !hr->busy(); }

    // Signed in as a MASTER, with what the sign-in loaded left out of the logs.
    bool signIn()
    {
        // serveStart() or other answers for the start reads must be in place before this, because
        // the controller sends those reads as soon as the session is there.
        if (!rig->signIn())
            return false;
        if (!settled())
            return false;
        // Cleared once all is settled, not before: a start read that arrived later would otherwise
        // be counted among the requests of the test.
        rig->server.clearRequests();
        log.clear();
        return true;
    }

    // Signed in as a MASTER with the lists loaded and, as asked, the job and the employee open.
    bool openCards(bool employee, bool job, const QJsonObject &assignment = QJsonObject())
    {
        // Leaves the request list and the log empty, so a test that follows may take the first
        // request sent as its own. Returns false as soon as one step does not settle; callers wrap
        // it in QVERIFY, since nothing after it makes sense then.
        serveStart();
        serveCards(assignment);
        if (!signIn())
            return false;
        // The job goes first. When the employee is opened after it, both halves of the pair are
        // known and the lookup leaves with the histories, so assignment() already holds what the
        // server gave when a test starts.
        if (job) {
            hr->openJob("j-1");
            if (!settled())
                return false;
        }
        if (employee) {
            hr->openEmployee("e-1");
            if (!settled())
                return false;
        }
        rig->server.clearRequests();
        log.clear();
        return true;
    }

    // A successful attendance preview of the open employee, answered with hash "h-1".
    bool prepare()
    {
        // Needs an open employee, as a preview is not sent without one, and then returns false
        // through canPost(). The hash "h-1" is what the posting must carry as expected_hash. The
        // requests are cleared but the log is not, so tests that count signals after this look for
        // entries by name.
        rig->server.on("POST", kHr + "/attendance/preview",
            FakeResponse::json(
                QJsonObject { { "expected_hash", "h-1" }, { "amount_net", "1500.00" },
                    { "balance_before", "0.00" }, { "balance_after", "1500.00" } }));
        hr->preview("attendance", fields({ { "work_date", "2025-03-14" }, { "days", "1" } }));
        if (!settled() || !hr->canPost())
            return false;
        rig->server.clearRequests();
        return true;
    }

    // The first request of `method` to `path`.
    FakeRequest requestOf(const QByteArray &method, const QString &path) const
    {
        // The method has to be checked because a card is written and read at the same path: after
        // a save, /employees/e-1 has a PUT and the GET that follows it. If nothing matches, an
        // empty request comes back, so callers compare its method or its body to notice that.
        for (const FakeRequest &request : rig->server.requestsTo(path)) {
            if (request.method == method)
                return request;
        }
        return FakeRequest();
    }

    // What was sent, sorted: requests that leave together may reach the
    // server in any order over parallel connections.
    QStringList sentSorted() const
    {
        QStringList sent = rig->sent();
        sent.sort();
        return sent;
    }

    // Takes the list by value, so shared lists such as kStartReads keep their order.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    // Useful after a preview, which is followed by no read. After a save the last request is one
    // of the follow-up reads, and requestOf() has to be used instead.
    QJsonObject lastBody() const { return rig->server.lastRequest().json().toObject(); }

private slots:
    // Runs before each test and before each data row, so no state passes from one row to the next.
    // The controller is made while nobody is signed in; that way it hears the sign-in and sends
    // its start reads.
    void init()
    {
        rig = std::make_unique<SessionRig>();
        hr = std::make_unique<HrController>(&rig->api, rig->session.get());
        log.clear();
        savedRecords.clear();
        HrController *c = hr.get();
        connect(c, &HrController::changed, this, [this] { log << "changed"; });
        connect(c, &HrController::employeeLoaded, this, [this] { log << "employeeLoaded"; });
        connect(c, &HrController::jobLoaded, this, [this] { log << "jobLoaded"; });
        connect(c, &HrController::assignmentLoaded, this, [this] { log << "assignmentLoaded"; });
        connect(c, &HrController::reset, this, [this] { log << "reset"; });
        // The kind becomes part of the log entry, so a test can check in one list both that a save
        // was announced and where it stood among the other signals.
        connect(
            c, &HrController::saved, this, [this](const QString &kind, const QVariantMap &record) {
                log << "saved:" + kind;
                savedRecords << record;
            });
    }

    void cleanup()
    {
        // The controller goes first, while the api and session it points to still exist.
        hr.reset();
        rig.reset();
    }

    // ---------------------------------------------------------------------
    // Rights and the start of a session

    void rightsDecideEverySend_data()
    {
        // A MASTER needs no flag, an ADMIN or a USER does. The role is compared with its case, so
        // "master" in small letters without the flag opens nothing.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("hrAccess");
        QTest::addColumn<bool>("loads");
        QTest::newRow("master") << "MASTER" << false << true;
        QTest::newRow("admin with the HR flag") << "ADMIN" << true << true;
        QTest::newRow("user with the HR flag") << "USER" << true << true;
        QTest::newRow("admin without the flag") << "ADMIN" << false << false;
        QTest::newRow("master in lower case") << "master" << false << false;
    }

    void rightsDecideEverySend()
    {
        // Checks the rights at both places they count: the reads at sign-in, and calls made later
        // on a session that lacks them.
        QFETCH(QString, role);
        QFETCH(bool, hrAccess);
        QFETCH(bool, loads);
        serveStart();
        serveCards();
        FakeAccount account;
        account.role = role;
        account.hrAccess = hrAccess;
        rig->serveSignIn(account);
        // Signs in through the rig and not through this class's signIn(), which would clear the
        // very requests compared two lines below.
        QVERIFY(rig->signIn());
        QVERIFY(settled());
        QCOMPARE(sentSorted(), loads ? sorted(kStartReads) : QStringList());
        QCOMPARE(hr->today(), loads ? QStringLiteral("2025-03-14") : QString());
        QCOMPARE(hr->employees().size(), loads ? 2 : 0);
        QCOMPARE(hr->jobs().size(), loads ? 1 : 0);
        QCOMPARE(hr->customers().size(), loads ? 1 : 0);
        if (loads)
            return;

        // Later calls stay silent too.
        hr->refresh();
        hr->loadEmployees("a");
        hr->loadJobs();
        hr->loadCustomers();
        hr->openEmployee("e-1");
        hr->openJob("j-1");
        hr->history("rates");
        hr->saveEmployee(fields({ { "full_name", "Ali" } }));
        hr->saveJob(fields({ { "name", "İş" } }));
        hr->voidAttendance("att-1", "yanlış gün");
        hr->reverse(QVariantMap { { "id", "st-1" } }, "yanlış tutar");
        QVERIFY(settled());
        // The start reads were already shown to be absent, so an empty list here covers the calls
        // above. A call without rights is dropped silently: it leaves no message and no failure
        // for the page to show.
        QCOMPARE(rig->sent(), QStringList());
        QVERIFY(hr->message().isEmpty());
        QVERIFY(!hr->failed());
    }

    // Without a session there are no rights to go by, so reads and writes alike send nothing, and
    // the controller does not stay busy over a call it dropped.
    void nothingIsSentSignedOut()
    {
        hr->refresh();
        hr->loadCustomers();
        hr->saveEmployee(fields({ { "full_name", "Ali" } }));
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount(), 0);
        QVERIFY(!hr->busy());
    }

    // ---------------------------------------------------------------------
    // Lists

    void listRequestsCarryEncodedSearchAndPage_data()
    {
        // Pages below 1 are sent as 1. The search goes out untrimmed, as " Deniz " shows. A plus
        // must become %2B, since a bare one can be read as a space in a query, and & and # would
        // end the value early. The page of the customers row is not passed on, because
        // loadCustomers() takes no page.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");
        QTest::newRow("empty search, page 0")
            << "employees"
            << "" << 0 << "/api/v1/hr/employees?search=&page_number=1";
        QTest::newRow("space and ampersand")
            << "employees"
            << "a b&c" << 2 << "/api/v1/hr/employees?search=a%20b%26c&page_number=2";
        QTest::newRow("plus, hash and Turkish letters")
            << "jobs"
            << "Şişli+#3" << -4 << "/api/v1/hr/jobs?search=%C5%9Ei%C5%9Fli%2B%233&page_number=1";
        QTest::newRow("customers always page 1")
            << "customers"
            << " Deniz " << 7 << "/api/v1/hr/customers?search=%20Deniz%20&page_number=1";
    }

    void listRequestsCarryEncodedSearchAndPage()
    {
        QFETCH(QString, list);
        QFETCH(QString, search);
        QFETCH(int, page);
        QFETCH(QString, target);
        serveStart();
        QVERIFY(signIn());
        if (list == "employees")
            hr->loadEmployees(search, page);
        else if (list == "jobs")
            hr->loadJobs(search, page);
        else
            hr->loadCustomers(search);
        QVERIFY(settled());
        QCOMPARE(rig->sent(), QStringList { "GET " + target });
        // The line above checks the raw bytes of the target; this checks that decoding them gives
        // back the search exactly as it was passed in.
        QCOMPARE(rig->server.lastRequest().queryValue("search"), search);
    }

    // refresh() keeps the searches but not the pages: the employees were on page 3 and the jobs on
    // page 2, and both are asked for page 1. The customers were not searched, so theirs stays
    // empty.
    void refreshReusesTheStoredSearches()
    {
        serveStart();
        QVERIFY(signIn());
        hr->loadEmployees(" Ayşe ", 3);
        hr->loadJobs("tadilat", 2);
        QVERIFY(settled());
        rig->server.clearRequests();
        hr->refresh();
        QVERIFY(settled());
        QCOMPARE(sentSorted(),
            sorted({ "GET /api/v1/hr/context",
                "GET /api/v1/hr/employees?search=%20Ay%C5%9Fe%20&page_number=1",
                "GET /api/v1/hr/jobs?search=tadilat&page_number=1",
                "GET /api/v1/hr/customers?search=&page_number=1" }));
    }

    // Pages are the total divided by the page size, rounded up, with 1 as the least: 101 rows at
    // 50 a page give 3, and a total of 0 still gives 1. A page size of 0 counts as 1, so 5 rows
    // give 5 pages and nothing is divided by zero. In the last row two of three entries are no
    // records; the total then comes out as the 1 row shown, not the 3 stated.
    void pagesFollowTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        QTest::newRow("total 41 without page_size")
            << QByteArray(R"({"items":[{"id":"e-1"}],"total":41,"page":2})") << 1 << 2 << 41 << 3;
        QTest::newRow("page_size 0 counts one a page")
            << QByteArray(R"({"items":[],"total":5,"page":1,"page_size":0})") << 0 << 1 << 5 << 5;
        QTest::newRow("page_size 50")
            << QByteArray(R"({"items":[],"total":101,"page":3,"page_size":50})") << 0 << 3 << 101
            << 3;
        QTest::newRow("total 0") << QByteArray(R"({"items":[],"total":0})") << 0 << 1 << 0 << 1;
        QTest::newRow("no page, no total counts the rows")
            << QByteArray(R"({"items":[{"id":"e-1"},{"id":"e-2"}]})") << 2 << 1 << 2 << 1;
        QTest::newRow("rows that are no records are left out")
            << QByteArray(R"({"items":[null,{"id":"e-1"},"e-2"],"total":3})") << 1 << 1 << 1 << 1;
    }

    void pagesFollowTheAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, rows);
        QFETCH(int, page);
        QFETCH(int, total);
        QFETCH(int, pages);
        serveStart();
        QVERIFY(signIn());
        rig->server.on("GET", kHr + "/employees", FakeResponse::text(answer, "application/json"));
        // Page 9 is asked for, yet none of the rows expects 9: the page shown is the one the
        // answer names, or 1 when it names none.
        hr->loadEmployees("", 9);
        QVERIFY(settled());
        QVERIFY(!hr->failed());
        QCOMPARE(hr->employees().size(), rows);
        QCOMPARE(hr->pagination().value("employeesPage").toInt(), page);
        QCOMPARE(hr->pagination().value("employeesTotal").toInt(), total);
        QCOMPARE(hr->pagination().value("employeesPages").toInt(), pages);
        // The other channels keep their own entries.
        QCOMPARE(hr->pagination().value("jobsTotal").toInt(), 1);
    }

    // The late answer is tried both as a success and as an error, as either could spoil what the
    // newer read has put in place.
    void onlyTheNewestReadOfAChannelApplies_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::newRow("first answers late") << false;
        QTest::newRow("first fails late") << true;
    }

    void onlyTheNewestReadOfAChannelApplies()
    {
        QFETCH(bool, firstFails);
        serveStart();
        QVERIFY(signIn());
        // The handler tells the two reads apart by their search and holds back the older one, so
        // the answers arrive in the opposite order to the requests.
        rig->server.on("GET", kHr + "/jobs", [firstFails](const FakeRequest &request) {
            if (request.queryValue("search") == "eski")
                return (firstFails ? FakeResponse::error(500, "Sunucu hatası.")
                                   : FakeResponse::json(listAnswer({ jobRecord("j-old") }, 1)))
                    .held();
            return FakeResponse::json(listAnswer({ jobRecord("j-new"), jobRecord("j-2") }, 2));
        });
        hr->loadJobs("eski");
        hr->loadJobs("yeni");
        // Waits for both facts at once: the old request has reached the server and is held, and
        // the new answer is already shown. Released earlier, the old answer might come first and
        // the test would prove nothing.
        QVERIFY(TestSupport::waitUntil(
            [this] { return rig->server.heldCount() == 1 && hr->jobs().size() == 2; }));
        // A read that is out of date still counts as running until its answer is in.
        QVERIFY(hr->busy());
        rig->server.releaseAll();
        QVERIFY(settled());
        // The held answer would have shown "j-old" with a total of 1, or the message of the 500;
        // neither must appear.
        QCOMPARE(hr->jobs().value(0).toMap().value("id").toString(), QStringLiteral("j-new"));
        QCOMPARE(hr->pagination().value("jobsTotal").toInt(), 2);
        QVERIFY(!hr->failed());
        QVERIFY(hr->message().isEmpty());
    }

    // A failed read of the list shown keeps its rows; a failed read of
    // another search shows none of them under it.
    void failedReadKeepsOnlyTheRowsOfItsQuery_data()
    {
        // The list on show was read with the empty search of the sign-in, so the empty search
        // repeats that query and "x" is another one.
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("rows");
        QTest::newRow("the same search") << QString() << 2;
        QTest::newRow("another search") << QStringLiteral("x") << 0;
    }
    void failedReadKeepsOnlyTheRowsOfItsQuery()
    {
        QFETCH(QString, search);
        QFETCH(int, rows);
        serveStart();
        QVERIFY(signIn());
        rig->server.on("GET", kHr + "/employees", FakeResponse::error(503, "Bakım çalışması var."));
        // Not used by the read below; it makes the context fail in the refresh() at the end of
        // this test.
        rig->server.on("GET", kHr + "/context", FakeResponse::error(500, "Sunucu hatası."));
        hr->loadEmployees(search);
        QVERIFY(settled());
        QVERIFY(hr->failed());
        QCOMPARE(hr->message(), QStringLiteral("Bakım çalışması var."));
        QCOMPARE(hr->employees().size(), rows);
        // The total of the last good answer stays at 2 in both rows, even where the rows
        // themselves are taken away.
        QCOMPARE(hr->pagination().value("employeesTotal").toInt(), 2);

        // The next read starts with a clean report; today stays as it was.
        hr->loadJobs();
        // Checked before settled(): the old failure is cleared when the call is made, not when its
        // answer comes.
        QVERIFY(!hr->failed());
        QVERIFY(hr->message().isEmpty());
        QVERIFY(settled());
        // The employees and the context both fail in this refresh. The day read at sign-in must
        // survive it, as the forms take their date from there.
        hr->refresh();
        QVERIFY(settled());
        QCOMPARE(hr->today(), QStringLiteral("2025-03-14"));
    }

    // The business day the forms start from is taken only as a day: a
    // context without one, or with another kind of value, leaves the day
    // as it was.
    void businessDayIsTakenOnlyAsADay_data()
    {
        // A day is taken when it is text in the form year-month-day and exists in the calendar.
        // The rows that carry a value name another date than 14 March, so a value wrongly taken
        // would show.
        QTest::addColumn<QJsonObject>("context");
        QTest::newRow("missing") << QJsonObject();
        QTest::newRow("null") << QJsonObject { { "today", QJsonValue::Null } };
        QTest::newRow("a number") << QJsonObject { { "today", 20250315 } };
        QTest::newRow("no such day") << QJsonObject { { "today", "2025-02-30" } };
        QTest::newRow("another form") << QJsonObject { { "today", "15.03.2025" } };
    }
    void businessDayIsTakenOnlyAsADay()
    {
        QFETCH(QJsonObject, context);
        serveStart();
        QVERIFY(signIn());
        QCOMPARE(hr->today(), QStringLiteral("2025-03-14"));
        rig->server.on("GET", kHr + "/context", FakeResponse::json(context));
        hr->refresh();
        QVERIFY(settled());
        QCOMPARE(hr->today(), QStringLiteral("2025-03-14"));
        // Without this the test could pass with no read at all, since the day is expected to stay
        // the same. signIn() cleared the earlier context read, so a request found here is that of
        // refresh().
        QVERIFY(!rig->server.requestsTo(kHr + "/context").isEmpty());
    }

    // A statement row whose amount or balance is no figure is listed
    // without it, so that nothing shows or carries it; a row whose reversal
    // mark is no flag is not listed, as it would offer a reversal again.
    void statementFiguresAreFiguresOrMissing()
    {
        // Signs in without opening a card, because the statement's answer has to be replaced
        // before the employee is opened and the statement read. The delta is the number 1250 where
        // a figure is expected as text, so that key is dropped while balance_after stays.
        serveStart();
        serveCards();
        QVERIFY(signIn());
        rig->server.on("GET", kHr + "/employees/e-1/statement",
            FakeResponse::json(QJsonObject {
                { "items",
                    QJsonArray { QJsonObject { { "id", "st-1" }, { "amount_delta", 1250 },
                        { "balance_after", "1250.00" } } } },
                { "total", 1 } }));
        hr->openEmployee("e-1");
        QVERIFY(settled());
        const QVariantList rows = hr->statement().value("items").toList();
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.at(0).toMap().contains("amount_delta"));
        QCOMPARE(rows.at(0).toMap().value("balance_after").toString(), QStringLiteral("1250.00"));

        // The mark is the text "false", not the JSON value. Read loosely it could pass for a flag
        // either way, so the row is refused.
        rig->server.on("GET", kHr + "/employees/e-1/statement",
            FakeResponse::json(QJsonObject {
                { "items",
                    QJsonArray { QJsonObject { { "id", "st-1" }, { "is_reversed", "false" } } } },
                { "total", 1 } }));
        // Asks for page 2, which is another query than the page shown. The read fails, and the row
        // of page 1 is not kept under it, so the list ends empty.
        hr->history("statement", 2);
        QVERIFY(settled());
        QVERIFY(hr->failed());
        QVERIFY(hr->statement().value("items").toList().isEmpty());
    }

    // ---------------------------------------------------------------------
    // Cards and histories

    void openingAnEmployeeChainsItsHistories_data()
    {
        // An open job adds a single request, the lookup for the pair. The histories are the same
        // in both rows.
        QTest::addColumn<bool>("jobOpen");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("assignmentId");
        const QStringList histories { "GET /api/v1/hr/employees/e-1",
            "GET /api/v1/hr/employees/e-1/rates?page_number=1",
            "GET /api/v1/hr/attendance?employee_id=e-1&page_number=1",
            "GET /api/v1/hr/payroll?employee_id=e-1&page_number=1",
            "GET /api/v1/hr/employees/e-1/statement?page_number=1" };
        QTest::newRow("without a job") << false << histories << QString();
        QTest::newRow("with a job open")
            << true
            << (QStringList(histories) << "GET /api/v1/hr/assignments?employee_id=e-1&job_id=j-1")
            << "a-7";
    }

    void openingAnEmployeeChainsItsHistories()
    {
        QFETCH(bool, jobOpen);
        QFETCH(QStringList, requests);
        QFETCH(QString, assignmentId);
        // The server has assignment "a-7" ready in both rows. Without an open job the lookup is
        // not sent, so assignment() has to stay empty all the same.
        QVERIFY(openCards(false, jobOpen, QJsonObject { { "id", "a-7" }, { "revision", 4 } }));

        hr->openEmployee("e-1");
        QVERIFY(settled());
        // The employee first; its histories and the lookup leave together once it is in.
        QCOMPARE(rig->sent().value(0), requests.value(0));
        QCOMPARE(sentSorted(), sorted(requests));
        QCOMPARE(hr->employee().value("full_name").toString(), QStringLiteral("Ayşe Yılmaz"));
        // Rates are shown as a plain list of rows; their paging goes to pagination(), where the
        // total of 41 gives the 3 pages checked next.
        QCOMPARE(hr->rates().size(), 1);
        QCOMPARE(hr->pagination().value("ratesPages").toInt(), 3);
        // The statement keeps the whole answer, envelope included.
        QCOMPARE(hr->statement().value("balance").toString(), QStringLiteral("1250.00"));
        QCOMPARE(hr->statement().value("items").toList().size(), 1);
        QCOMPARE(hr->assignment().value("id").toString(), assignmentId);
        // Both signals must come once, even where no lookup is sent, so that a form waiting for
        // assignmentLoaded is not left waiting.
        QCOMPARE(log.count("employeeLoaded"), 1);
        QCOMPARE(log.count("assignmentLoaded"), 1);
        const qsizetype loaded = log.indexOf("employeeLoaded");
        const qsizetype looked = log.indexOf("assignmentLoaded");
        QVERIFY(loaded < looked);
        // Skipped, it is announced at once: only the four history starts come between.
        if (!jobOpen)
            QCOMPARE(log.mid(loaded + 1, looked - loaded - 1), QStringList(4, "changed"));
    }

    // With no employee open there is no pair to look up, so the two reads listed are the whole
    // traffic. assignments(), the job's list, gets its row, while assignment(), the one for the
    // pair, stays empty; assignmentLoaded still comes once.
    void openingAJobReadsItsAssignments()
    {
        QVERIFY(openCards(false, false));
        hr->openJob("j-1");
        QVERIFY(settled());
        QCOMPARE(rig->sent(),
            QStringList({ "GET /api/v1/hr/jobs/j-1",
                "GET /api/v1/hr/assignments?job_id=j-1&page_number=1" }));
        QCOMPARE(hr->job().value("code").toString(), QStringLiteral("IS-2025-03"));
        QCOMPARE(hr->assignments().size(), 1);
        QCOMPARE(log.count("jobLoaded"), 1);
        QCOMPARE(log.count("assignmentLoaded"), 1);
        QVERIFY(hr->assignment().isEmpty());
    }

    // Here the employee is open first and the job second, the reverse of openCards(), and the
    // lookup leaves all the same. The route now answers both the job's list and the lookup with no
    // rows.
    void assignmentLookupWithoutMatchIsEmpty()
    {
        QVERIFY(openCards(true, false, QJsonObject { { "id", "a-7" } }));
        rig->server.on("GET", kHr + "/assignments",
            FakeResponse::json(QJsonObject { { "items", QJsonArray() }, { "total", 0 } }));
        // The empty answer must still be announced once, so that a form can fall back to a new
        // assignment.
        hr->openJob("j-1");
        QVERIFY(settled());
        QVERIFY(rig->sent().contains("GET /api/v1/hr/assignments?employee_id=e-1&job_id=j-1"));
        QVERIFY(hr->assignment().isEmpty());
        QCOMPARE(log.count("assignmentLoaded"), 1);
    }

    // An empty target means that nothing may be sent. Assignments belong to the open job, the
    // other histories to the open employee; kinds are compared with their case, and page 0 is sent
    // as 1.
    void historyNeedsWhatItBelongsTo_data()
    {
        QTest::addColumn<bool>("employeeOpen");
        QTest::addColumn<bool>("jobOpen");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");
        QTest::newRow("assignments without a job") << true << false << "assignments" << 1 << "";
        QTest::newRow("rates without an employee") << false << true << "rates" << 1 << "";
        QTest::newRow("statement without an employee") << false << true << "statement" << 1 << "";
        QTest::newRow("unknown kind") << true << true << "entries" << 1 << "";
        QTest::newRow("kind in another case") << true << true << "Rates" << 1 << "";
        QTest::newRow("assignments") << false << true << "assignments" << 2
                                     << "/api/v1/hr/assignments?job_id=j-1&page_number=2";
        QTest::newRow("payroll page 0") << true << false << "payroll" << 0
                                        << "/api/v1/hr/payroll?employee_id=e-1&page_number=1";
        QTest::newRow("statement") << true << false << "statement" << 4
                                   << "/api/v1/hr/employees/e-1/statement?page_number=4";
    }

    void historyNeedsWhatItBelongsTo()
    {
        QFETCH(bool, employeeOpen);
        QFETCH(bool, jobOpen);
        QFETCH(QString, kind);
        QFETCH(int, page);
        QFETCH(QString, target);
        QVERIFY(openCards(employeeOpen, jobOpen));
        hr->history(kind, page);
        QVERIFY(settled());
        QCOMPARE(rig->sent(), target.isEmpty() ? QStringList() : QStringList { "GET " + target });
    }

    // An id must stay one segment of the path, so a slash, question mark or hash in it is encoded.
    // Encoding leaves dots alone, and a segment that is just "." or ".." means a step in the path,
    // so those ids are not sent at all. "../x" is fine, because its slash is encoded and it is no
    // longer such a step.
    void idsStandAsOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("slash") << "a/b" << QStringList { "GET /api/v1/hr/employees/a%2Fb" };
        QTest::newRow("query and fragment")
            << "x?y#z" << QStringList { "GET /api/v1/hr/employees/x%3Fy%23z" };
        QTest::newRow("dot dot and more")
            << "../x" << QStringList { "GET /api/v1/hr/employees/..%2Fx" };
        QTest::newRow("dot dot") << ".." << QStringList();
        QTest::newRow("dot") << "." << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }

    void idsStandAsOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, requests);
        serveStart();
        QVERIFY(signIn());
        hr->openEmployee(id);
        QVERIFY(settled());
        QCOMPARE(rig->sent(), requests);
    }

    // The card is asked for as "e 1" but names itself "e/1&x". What follows must use the id from
    // the answer, encoded both inside a path and inside a query, where a bare & would begin a new
    // parameter.
    void serverGivenIdsAreEncodedToo()
    {
        serveStart();
        QVERIFY(signIn());
        rig->server.on("GET", kHr + "/employees/e 1",
            FakeResponse::json(QJsonObject { { "id", "e/1&x" }, { "revision", 2 } }));
        // Answers whatever has no route of its own with an empty object. The test looks at the
        // targets of the history reads and not at their contents.
        rig->server.setFallback(
            [](const FakeRequest &) { return FakeResponse::json(QJsonObject()); });
        hr->openEmployee("e 1");
        QVERIFY(settled());
        QCOMPARE(sentSorted(),
            sorted({ "GET /api/v1/hr/employees/e%201",
                "GET /api/v1/hr/employees/e%2F1%26x/rates?page_number=1",
                "GET /api/v1/hr/attendance?employee_id=e%2F1%26x&page_number=1",
                "GET /api/v1/hr/payroll?employee_id=e%2F1%26x&page_number=1",
                "GET /api/v1/hr/employees/e%2F1%26x/statement?page_number=1" }));
        rig->server.clearRequests();
        // The update of the open card takes its id from the record too, not from what
        // openEmployee() was called with.
        hr->saveEmployee(fields({ { "full_name", "Ali" } }));
        QVERIFY(settled());
        QCOMPARE(rig->sent().value(0), QStringLiteral("PUT /api/v1/hr/employees/e%2F1%26x"));
    }

    // Clearing a card while a read is running is ignored without a signal. Once all is settled it
    // works at once and sends nothing.
    void clearingWaitsForReadsAndKeepsTheLists()
    {
        QVERIFY(openCards(true, true, QJsonObject { { "id", "a-7" } }));
        rig->server.on("GET", kHr + "/customers", FakeResponse::json(listAnswer({}, 0)).held());
        hr->loadCustomers("d");
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // loadCustomers() has already logged its own signals; they are removed so that the empty
        // log below speaks for the two clear calls alone.
        log.clear();
        hr->clearEmployee();
        hr->clearJob();
        QVERIFY(log.isEmpty());
        QVERIFY(!hr->employee().isEmpty());
        rig->server.releaseAll();
        QVERIFY(settled());

        log.clear();
        hr->clearEmployee();
        // The whole log is compared, so the order counts: by the time a form hears employeeLoaded,
        // the state has already been announced as changed.
        QCOMPARE(log, QStringList({ "changed", "employeeLoaded", "assignmentLoaded" }));
        QVERIFY(hr->employee().isEmpty());
        QVERIFY(hr->rates().isEmpty());
        QVERIFY(hr->statement().isEmpty());
        // The assignment belongs to the pair of employee and job, so it goes with either of them.
        // The job itself stays open until clearJob().
        QVERIFY(hr->assignment().isEmpty());
        QVERIFY(!hr->job().isEmpty());
        QCOMPARE(hr->employees().size(), 2);

        log.clear();
        hr->clearJob();
        QCOMPARE(log, QStringList({ "changed", "jobLoaded", "assignmentLoaded" }));
        QVERIFY(hr->job().isEmpty());
        QVERIFY(hr->assignments().isEmpty());
        QCOMPARE(hr->jobs().size(), 1);
        // The customers' read is the one request of the whole test: neither clearing nor its
        // refusal asks the server for anything.
        QCOMPARE(rig->sent(), QStringList { "GET /api/v1/hr/customers?search=d&page_number=1" });
    }

    // ---------------------------------------------------------------------
    // Field normalisation

    void fieldsAreNormalised_data()
    {
        // Text is trimmed, and blank text becomes null. For the decimal keys each comma becomes a
        // point and nothing else is touched, so "1.234,5" turns into "1.234.5". sgk_days becomes a
        // number if it is a whole number that fits 32 bits: " 12 " gives 12, while "1.5" and
        // 3000000000, above 2147483647, stay text. Values that are not text pass as they are.
        QTest::addColumn<QVariantMap>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("decimal key takes a point")
            << QVariantMap { { "net_rate", " 1,5 " } } << QByteArray(R"({"net_rate":"1.5"})");
        QTest::newRow("other key keeps its comma")
            << QVariantMap { { "note", " 1,5 " } } << QByteArray(R"({"note":"1,5"})");
        QTest::newRow("every decimal key")
            << QVariantMap { { "gross_monthly", "1,2" }, { "net_salary", "3,4" },
                   { "gross_salary", "5,6" }, { "sgk_employee_premium", "7,8" },
                   { "sgk_employer_premium", "9,1" }, { "amount", "1.234,5" }, { "days", "0,500" },
                   { "hours", "7,5" } }
            << QByteArray(
                   R"({"amount":"1.234.5","days":"0.500","gross_monthly":"1.2","gross_salary":"5.6","hours":"7.5","net_salary":"3.4","sgk_employee_premium":"7.8","sgk_employer_premium":"9.1"})");
        QTest::newRow("blank text is null under any key")
            << QVariantMap { { "note", "   " }, { "amount", "\t" }, { "end_date", "" } }
            << QByteArray(R"({"amount":null,"end_date":null,"note":null})");
        QTest::newRow("sgk_days whole")
            << QVariantMap { { "sgk_days", " 12 " } } << QByteArray(R"({"sgk_days":12})");
        QTest::newRow("sgk_days empty")
            << QVariantMap { { "sgk_days", "" } } << QByteArray(R"({"sgk_days":null})");
        QTest::newRow("sgk_days not whole stays text")
            << QVariantMap { { "sgk_days", "1.5" } } << QByteArray(R"({"sgk_days":"1.5"})");
        QTest::newRow("sgk_days beyond 32 bits stays text")
            << QVariantMap { { "sgk_days", "3000000000" } }
            << QByteArray(R"({"sgk_days":"3000000000"})");
        QTest::newRow("sgk_days as a number")
            << QVariantMap { { "sgk_days", 30 } } << QByteArray(R"({"sgk_days":30})");
        QTest::newRow("booleans, null and numbers pass")
            << QVariantMap { { "is_active", false }, { "is_insured", QVariant::fromValue(nullptr) },
                   { "amount", 12.5 }, { "link_job", true } }
            << QByteArray(R"({"amount":12.5,"is_active":false,"is_insured":null,"link_job":true})");
    }

    void fieldsAreNormalised()
    {
        QFETCH(QVariantMap, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(compact(HrFields::normalise(input)), expected);
    }

    // ---------------------------------------------------------------------
    // Card, rate and assignment writes

    void cardWritesPostNewAndPutOpenCards()
    {
        // No card is open, so the first save creates one with POST. What decides between creating
        // and updating is the open card, not a field in the form.
        QVERIFY(openCards(false, false));
        rig->server.on("POST", kHr + "/employees", FakeResponse::json(employeeRecord("e-1")));
        hr->saveEmployee(fields({ { "full_name", " Ayşe Yılmaz " }, { "is_active", true } }));
        QVERIFY(settled());
        const FakeRequest created = requestOf("POST", kHr + "/employees");
        QCOMPARE(created.method, QByteArray("POST"));
        QJsonObject body = created.json().toObject();
        // A new record has no earlier revision to be checked against, so the key must be absent
        // and not merely zero.
        QVERIFY(!body.contains("expected_revision"));
        // take() removes the random key, so that the rest of the body can be compared whole below.
        // 36 characters is a UUID with its dashes and without braces.
        const QString firstKey = body.take("idempotency_key").toString();
        QCOMPARE(firstKey.size(), 36);
        QVERIFY(!QUuid::fromString(firstKey).isNull());
        QCOMPARE(body, QJsonObject({ { "full_name", "Ayşe Yılmaz" }, { "is_active", true } }));

        // The answer opened the card: the next save is an update of revision 7.
        QCOMPARE(hr->employee().value("id").toString(), QStringLiteral("e-1"));
        rig->server.on("PUT", kHr + "/employees/e-1", FakeResponse::json(employeeRecord("e-1")));
        hr->saveEmployee(fields({ { "phone", "0532 000 00 00" } }));
        QVERIFY(settled());
        const FakeRequest updated = requestOf("PUT", kHr + "/employees/e-1");
        QCOMPARE(updated.method, QByteArray("PUT"));
        // 7 is the revision in the answer to the POST. The server can compare it with its own and
        // notice a change made in between.
        QCOMPARE(updated.json()["expected_revision"], QJsonValue(7));
        // A new save has a new key. Using the old one would mark it as a repeat of the first
        // write.
        QVERIFY(updated.json()["idempotency_key"].toString() != firstKey);
    }

    // The open job's own quote "q-9" wins over the "q-other" in the fields, so editing a job
    // cannot move it to another quote. The remaining fields go out as given.
    void jobWriteKeepsItsQuote()
    {
        QVERIFY(openCards(false, true));
        rig->server.on("PUT", kHr + "/jobs/j-1", FakeResponse::json(jobRecord("j-1")));
        hr->saveJob(
            fields({ { "name", "Tadilat" }, { "quote_id", "q-other" }, { "customer_id", "c-1" } }));
        QVERIFY(settled());
        QCOMPARE(rig->sent().value(0), QStringLiteral("PUT /api/v1/hr/jobs/j-1"));
        const QJsonObject body = requestOf("PUT", kHr + "/jobs/j-1").json().toObject();
        QCOMPARE(body["quote_id"], QJsonValue("q-9"));
        QCOMPARE(body["expected_revision"], QJsonValue(3));
        QCOMPARE(body["customer_id"], QJsonValue("c-1"));
    }

    // With no job open there is no quote to keep, so the one from the fields is sent.
    void newJobSendsTheQuoteOfTheFields()
    {
        QVERIFY(openCards(false, false));
        rig->server.on("POST", kHr + "/jobs", FakeResponse::json(jobRecord("j-1")));
        hr->saveJob(fields({ { "name", "Tadilat" }, { "quote_id", "q-1" } }));
        QVERIFY(settled());
        const FakeRequest request = requestOf("POST", kHr + "/jobs");
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.json()["quote_id"], QJsonValue("q-1"));
        QVERIFY(!request.json().toObject().contains("expected_revision"));
    }

    // Revision 0 stands for a pair that has no assignment yet; otherwise the revision found by the
    // lookup is sent.
    void assignCarriesTheAssignmentRevision_data()
    {
        QTest::addColumn<QJsonObject>("existing");
        QTest::addColumn<int>("revision");
        QTest::newRow("no assignment yet") << QJsonObject() << 0;
        QTest::newRow("assignment revision 4")
            << QJsonObject { { "id", "a-7" }, { "revision", 4 } } << 4;
    }

    void assignCarriesTheAssignmentRevision()
    {
        QFETCH(QJsonObject, existing);
        QFETCH(int, revision);
        // Both cards must be open: the job gives the path, the employee goes into the body, and
        // the lookup made on opening gives the revision.
        QVERIFY(openCards(true, true, existing));
        rig->server.on("POST", kHr + "/jobs/j-1/assignments",
            FakeResponse::json(QJsonObject { { "id", "a-7" } }));
        hr->assign(
            fields({ { "duty", " Usta " }, { "start_date", "2025-03-14" }, { "end_date", "" } }));
        QVERIFY(settled());
        QCOMPARE(rig->sent().value(0), QStringLiteral("POST /api/v1/hr/jobs/j-1/assignments"));
        QJsonObject body = requestOf("POST", kHr + "/jobs/j-1/assignments").json().toObject();
        // The key differs from run to run, so it is taken out and the other fields are compared as
        // a whole. That also shows the trimmed duty and the blank end date sent as null.
        body.remove("idempotency_key");
        QCOMPARE(body,
            QJsonObject({ { "duty", "Usta" }, { "start_date", "2025-03-14" },
                { "end_date", QJsonValue::Null }, { "employee_id", "e-1" },
                { "expected_revision", revision } }));
    }

    void writesNeedWhatTheyBelongTo()
    {
        // A job is open but no employee, so the rate, the assignment and the preview have nobody
        // to belong to; the void lacks its id. None of the four may leave something behind for
        // retry() to send.
        QVERIFY(openCards(false, true));
        hr->saveRate(fields({ { "net_rate", "1500" } }));
        hr->assign(fields({ { "duty", "Usta" } }));
        hr->preview("attendance", fields({ { "days", "1" } }));
        hr->voidAttendance("", "yanlış");
        QVERIFY(settled());
        QCOMPARE(rig->sent(), QStringList());
        QVERIFY(!hr->pending());
    }

    void employeeSaveOpensTheAnswerAndReloadsItsList()
    {
        QVERIFY(openCards(false, true));
        // Puts the list on page 3 of a search. The reload after the save must keep the search and
        // go back to page 1.
        hr->loadEmployees("Ayşe", 3);
        QVERIFY(settled());
        rig->server.clearRequests();
        rig->server.on("POST", kHr + "/employees", FakeResponse::json(employeeRecord("e-1")));
        // Notes whether the controller is still busy at the moment `saved` is sent, which cannot
        // be seen afterwards.
        bool busyAtSaved = false;
        connect(hr.get(), &HrController::saved, this, [&] { busyAtSaved = hr->busy(); });

        hr->saveEmployee(fields({ { "full_name", "Ayşe Yılmaz" } }));
        QVERIFY(settled());
        const QStringList sent = rig->sent();
        QCOMPARE(sent.value(0), QStringLiteral("POST /api/v1/hr/employees"));
        // After the POST come three reads that leave together: the card, its list and the open
        // job. Their order among themselves is free, so just this slice is sorted; the histories
        // follow later, once the card is in.
        QCOMPARE(sorted(sent.mid(1, 3)),
            sorted({ "GET /api/v1/hr/employees/e-1",
                "GET /api/v1/hr/employees?search=Ay%C5%9Fe&page_number=1",
                "GET /api/v1/hr/jobs/j-1" }));
        QCOMPARE(log.count("saved:employee"), 1);
        QCOMPARE(savedRecords.value(0).toMap().value("id").toString(), QStringLiteral("e-1"));
        // Saved comes after the follow-up reads left, which keep the save's word.
        QVERIFY(busyAtSaved);
        // employeeLoaded belongs to the read after the save. A form that reacts to `saved`
        // therefore does so before the fresh card arrives.
        QVERIFY(log.indexOf("saved:employee") < log.indexOf("employeeLoaded"));
        QCOMPARE(hr->message(), QStringLiteral("İK kaydı kaydedildi."));
        QVERIFY(!hr->failed());
        QVERIFY(!hr->pending());
        QCOMPARE(hr->employee().value("id").toString(), QStringLiteral("e-1"));
    }

    // A rate changes neither a name nor a number in the employees' list, so the list is not read
    // again, in contrast to a save of the card itself.
    void rateSaveReadsBothCardsAgain()
    {
        QVERIFY(openCards(true, true));
        rig->server.on("POST", kHr + "/employees/e-1/rates",
            FakeResponse::json(QJsonObject { { "id", "r-1" }, { "net_rate", "1500.0000" } }));
        hr->saveRate(fields({ { "effective_from", "2025-03-01" }, { "basis", "DAILY" },
            { "net_rate", "1500,00" } }));
        QVERIFY(settled());
        const QStringList sent = rig->sent();
        QCOMPARE(sent.value(0), QStringLiteral("POST /api/v1/hr/employees/e-1/rates"));
        // The comma typed as "1500,00" is sent as a point with its zeros kept. The answer writes
        // the same rate as "1500.0000", and the write still counts as saved.
        QCOMPARE(requestOf("POST", kHr + "/employees/e-1/rates").json()["net_rate"],
            QJsonValue("1500.00"));
        QCOMPARE(sorted(sent.mid(1, 2)),
            sorted({ "GET /api/v1/hr/employees/e-1", "GET /api/v1/hr/jobs/j-1" }));
        QVERIFY(!sent.contains("GET /api/v1/hr/employees?search=&page_number=1"));
        QCOMPARE(log.count("saved:rate"), 1);
        QCOMPARE(log.filter(QStringLiteral("saved:")).size(), 1);
    }

    // ---------------------------------------------------------------------
    // Previews and postings

    void previewLinksTheJobByKind_data()
    {
        // Attendance takes the open job whatever link_job says. Payroll and payments take it if
        // link_job is the boolean true; the text "true" does not count. An invalid QVariant stands
        // for a form that leaves the field out.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("linkJob");
        QTest::addColumn<bool>("jobOpen");
        QTest::addColumn<QJsonValue>("jobId");
        QTest::newRow("attendance always linked")
            << "attendance" << QVariant(false) << true << QJsonValue("j-1");
        QTest::newRow("attendance without a job")
            << "attendance" << QVariant() << false << QJsonValue(QJsonValue::Null);
        QTest::newRow("payroll unlinked")
            << "payroll" << QVariant(false) << true << QJsonValue(QJsonValue::Null);
        QTest::newRow("payroll linked") << "payroll" << QVariant(true) << true << QJsonValue("j-1");
        QTest::newRow("payroll link as text")
            << "payroll" << QVariant("true") << true << QJsonValue(QJsonValue::Null);
        QTest::newRow("payments linked, no job")
            << "payments" << QVariant(true) << false << QJsonValue(QJsonValue::Null);
    }

    void previewLinksTheJobByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, linkJob);
        QFETCH(bool, jobOpen);
        QFETCH(QJsonValue, jobId);
        QVERIFY(openCards(true, jobOpen));
        rig->server.on("POST", kHr + "/" + kind + "/preview",
            FakeResponse::json(
                QJsonObject { { "expected_hash", "h-1" }, { "amount_net", "100.00" } }));
        QVariantMap input { { "note", " Mart " }, { "amount", "100,5" } };
        // An invalid value is left out altogether, so the controller sees a missing key and not an
        // empty one.
        if (linkJob.isValid())
            input.insert("link_job", linkJob);
        hr->preview(kind, input);
        // Read straight after the call, before the server can have been heard: a preview still
        // under way must not allow a posting.
        QVERIFY(hr->busy());
        QVERIFY(!hr->canPost());
        QVERIFY(settled());

        QCOMPARE(rig->sent(), QStringList { "POST /api/v1/hr/" + kind + "/preview" });
        const QJsonObject sent = lastBody();
        // The whole body is compared, so link_job must not be in it: it decides what job_id holds
        // and is not sent itself.
        QCOMPARE(sent,
            QJsonObject({ { "note", "Mart" }, { "amount", "100.5" }, { "employee_id", "e-1" },
                { "job_id", jobId } }));
        QCOMPARE(hr->calculation().value("amount_net").toString(), QStringLiteral("100.00"));
        QCOMPARE(hr->message(), kPreviewReady);
        QVERIFY(!hr->failed());
        QVERIFY(hr->canPost());
        // A preview records nothing, so there is nothing to complete by retry().
        QVERIFY(!hr->pending());

        // Posting sends the previewed body with its token to the kind's own path.
        rig->server.clearRequests();
        rig->server.on(
            "POST", kHr + "/" + kind, FakeResponse::json(QJsonObject { { "id", "x-1" } }));
        hr->post();
        QVERIFY(settled());
        QCOMPARE(rig->sent().value(0), "POST /api/v1/hr/" + kind);
        // The posting is the previewed body with two additions, the key and the hash from the
        // preview's answer. What is booked is therefore what the person was shown, even if the
        // form has changed since.
        QJsonObject posted = requestOf("POST", kHr + "/" + kind).json().toObject();
        QCOMPARE(posted.take("idempotency_key").toString().size(), 36);
        QJsonObject expected = sent;
        expected.insert("expected_hash", "h-1");
        QCOMPARE(posted, expected);
        QCOMPARE(log.count("saved:" + kind), 1);
        // A posting uses up the preparation, so a second post() cannot book the same thing under a
        // new key.
        QVERIFY(!hr->canPost());
        QVERIFY(hr->calculation().isEmpty());
    }

    void unknownPreviewKindKeepsThePreparedRequest()
    {
        // A kind that is not known is refused before anything is touched, so the good preview made
        // earlier stays ready to be posted. "Payroll" shows that the case counts.
        QVERIFY(openCards(true, false));
        QVERIFY(prepare());
        for (const char *kind : { "payment", "Payroll", "entries", "" })
            hr->preview(kind, fields({ { "amount", "1" } }));
        QVERIFY(settled());
        QCOMPARE(rig->sent(), QStringList());
        QVERIFY(hr->canPost());
        QCOMPARE(hr->calculation().value("expected_hash").toString(), QStringLiteral("h-1"));
    }

    void postNeedsAPreparedRequest()
    {
        QVERIFY(openCards(true, false));
        hr->post();
        QVERIFY(prepare());
        // invalidate() withdraws the prepared request, as when a form is edited after its preview.
        // The post() that follows has nothing to send.
        hr->invalidate();
        QVERIFY(!hr->canPost());
        hr->post();
        QVERIFY(settled());
        QCOMPARE(rig->sent(), QStringList());
    }

    void latePreviewAnswerStillPrepares()
    {
        QVERIFY(openCards(true, false));
        // Held back, so that invalidate() can be called while the preview is on its way.
        rig->server.on("POST", kHr + "/payroll/preview",
            FakeResponse::json(
                QJsonObject { { "expected_hash", "h-2" }, { "amount_net", "30000.00" } })
                .held());
        hr->preview("payroll", fields({ { "period", "2025-03-01" }, { "net_salary", "30000" } }));
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // This clears what is shown but does not call off the preview already sent: once its
        // answer is in, the figures appear and can be posted.
        hr->invalidate();
        QVERIFY(hr->calculation().isEmpty());
        QVERIFY(!hr->canPost());
        rig->server.releaseAll();
        QVERIFY(settled());
        QCOMPARE(hr->calculation().value("amount_net").toString(), QStringLiteral("30000.00"));
        QVERIFY(hr->canPost());
    }

    void failedPreviewPreparesNothing()
    {
        QVERIFY(openCards(true, false));
        // Starts from a good preview on purpose. The figures and the hash of the first one must
        // not remain to be posted after the second was refused.
        QVERIFY(prepare());
        rig->server.on("POST", kHr + "/attendance/preview",
            FakeResponse::error(422, "Bu gün için puantaj var."));
        hr->preview("attendance", fields({ { "days", "1" } }));
        QVERIFY(settled());
        QVERIFY(hr->failed());
        QCOMPARE(hr->message(), QStringLiteral("Bu gün için puantaj var."));
        QVERIFY(hr->calculation().isEmpty());
        QVERIFY(!hr->canPost());
        QVERIFY(!hr->pending());
    }

    // A preview the server refuses names the fields refused, for the form to
    // mark; the same refusal again counts as a new one; a good preview takes
    // them away.
    void refusedPreviewNamesItsFields()
    {
        QVERIFY(openCards(true, false));
        // The server names "days" twice; the controller lists a field once, in the order of first
        // mention.
        const FakeResponse refusal
            = FakeResponse::error(422, "Gün sayısı geçersiz.", { "days", "days", "work_date" });
        rig->server.on("POST", kHr + "/attendance/preview", refusal);
        // The count is compared with its value before the test's calls and not with a fixed
        // number.
        const int before = hr->refusals();
        hr->preview("attendance", fields({ { "days", "40" } }));
        QVERIFY(settled());
        QCOMPARE(hr->refusedFields(), QStringList({ "days", "work_date" }));
        QCOMPARE(hr->refusals(), before + 1);
        hr->preview("attendance", fields({ { "days", "40" } }));
        QVERIFY(settled());
        QCOMPARE(hr->refusedFields(), QStringList({ "days", "work_date" }));
        // The field list is the same as before, so the count is what tells a form that it was
        // refused again.
        QCOMPARE(hr->refusals(), before + 2);
        QVERIFY(prepare());
        QVERIFY(hr->refusedFields().isEmpty());
        QCOMPARE(hr->refusals(), before + 2);
    }

    void uncertainPostingIsCompletedByRetry_data()
    {
        // In all three cases the write may have been carried out. With an error answer the
        // server's sentence comes first, followed by the warning that the write may be saved all
        // the same. The 409 in definiteFailureDropsTheWriteAndThePreview() is the opposite case,
        // where the write is dropped.
        QTest::addColumn<FakeResponse>("first");
        QTest::addColumn<QString>("message");
        QTest::newRow("no answer") << noAnswer() << kUnknownOutcome + kAdvice;
        QTest::newRow("server error")
            << FakeResponse::error(500, "Veritabanı meşgul.")
            << "Veritabanı meşgul. İşlem yine de kaydedilmiş olabilir." + kAdvice;
        QTest::newRow("payment required")
            << FakeResponse::error(402, "Lisans süresi doldu.")
            << "Lisans süresi doldu. İşlem yine de kaydedilmiş olabilir." + kAdvice;
    }

    void uncertainPostingIsCompletedByRetry()
    {
        QFETCH(FakeResponse, first);
        QFETCH(QString, message);
        QVERIFY(openCards(true, false));
        QVERIFY(prepare());
        const QString path = kHr + "/attendance";
        rig->server.on("POST", path, first);
        hr->post();
        QVERIFY(settled());
        // The request is kept for retry(). canPost() turns false, since a fresh posting would
        // carry a new key and could book the same work twice, while the figures stay in view for
        // the person to check.
        QVERIFY(hr->pending());
        QVERIFY(hr->failed());
        QCOMPARE(hr->message(), message);
        QVERIFY(!hr->canPost());
        QCOMPARE(hr->calculation().value("expected_hash").toString(), QStringLiteral("h-1"));

        // Nothing else starts while the outcome is unknown, but the customers.
        rig->server.clearRequests();
        hr->refresh();
        hr->loadEmployees();
        hr->loadJobs();
        hr->history("rates");
        hr->openEmployee("e-1");
        hr->openJob("j-1");
        hr->clearEmployee();
        hr->post();
        hr->saveEmployee(fields({ { "full_name", "Ali" } }));
        hr->voidAttendance("att-1", "yanlış");
        hr->loadCustomers("Deniz");
        QVERIFY(settled());
        // The nine calls before loadCustomers() are dropped, not queued: nothing of them may turn
        // up once the outcome is known either.
        QCOMPARE(
            rig->sent(), QStringList { "GET /api/v1/hr/customers?search=Deniz&page_number=1" });
        QVERIFY(!hr->employee().isEmpty());

        rig->server.clearRequests();
        rig->server.on("POST", path, FakeResponse::json(QJsonObject { { "id", "att-1" } }));
        log.clear();
        hr->retry();
        QVERIFY(settled());
        // The requests were cleared before the retry, so the count is 1 and does not include the
        // first attempt.
        QCOMPARE(rig->server.requestCount("POST", path), 1);
        const QJsonObject body = requestOf("POST", path).json().toObject();
        QCOMPARE(body["expected_hash"], QJsonValue("h-1"));
        QCOMPARE(body["idempotency_key"].toString().size(), 36);
        QCOMPARE(log.count("saved:attendance"), 1);
        QVERIFY(!hr->pending());
        QVERIFY(!hr->canPost());
        QVERIFY(hr->calculation().isEmpty());
        // With the write completed nothing is held any more, so one more retry() leaves the count
        // at 1.
        hr->retry();
        QVERIFY(settled());
        QCOMPARE(rig->server.requestCount("POST", path), 1);
    }

    // A card's change whose outcome was not known, sent again by its key:
    // the server answers the card as first saved. The card read after it
    // tells whether another change came since: if so, the page says so with
    // the name the card holds now; otherwise the card is simply saved.
    void cardSentAgainByItsKey_data()
    {
        // In the first row the card read after the retry has the name that was sent; in the second
        // it has a newer one, which the message must quote.
        QTest::addColumn<QString>("nameNow");
        QTest::addColumn<QString>("said");
        QTest::newRow("as first saved") << "Ali Yılmaz"
                                        << "İK kaydı kaydedildi.";
        QTest::newRow("renamed since by another account")
            << "Ali Yılmaz Demir"
            << "İK kaydı kaydedilmiş; ardından başka bir işlemle yeniden değişti. Kart şimdiki "
               "hâliyle gösteriliyor: “Ali Yılmaz Demir”.";
    }

    void cardSentAgainByItsKey()
    {
        QFETCH(QString, nameNow);
        QFETCH(QString, said);
        QVERIFY(openCards(true, false));
        const QString path = kHr + "/employees/e-1";
        QJsonObject saved = employeeRecord("e-1");
        saved.insert("full_name", "Ali Yılmaz");
        // One more than the 7 of the open card, as the server would count this write.
        saved.insert("revision", 8);
        rig->server.on("PUT", path, noAnswer());
        hr->saveEmployee(fields({ { "full_name", "Ali Yılmaz" } }));
        QVERIFY(settled());
        QVERIFY(hr->pending());
        // A copy of the saved record in which only the name may differ. The revision stays at 8 in
        // both, so it is the name that gives the other change away.
        QJsonObject now = saved;
        now.insert("full_name", nameNow);
        // The same path answers two ways: PUT repeats the record as it was first saved, GET gives
        // the card as it is now. The page must end up showing the second.
        rig->server.on("PUT", path, FakeResponse::json(saved));
        rig->server.on("GET", path, FakeResponse::json(now));
        hr->retry();
        QVERIFY(settled());
        QVERIFY(!hr->pending());
        QVERIFY(!hr->failed());
        QCOMPARE(hr->message(), said);
        QCOMPARE(hr->employee().value("full_name").toString(), nameNow);
        QCOMPARE(rig->server.requestCount("PUT", path), 2);
        QList<QByteArray> bodies;
        for (const FakeRequest &request : rig->server.requestsTo(path)) {
            if (request.method == "PUT")
                bodies.append(request.body);
        }
        QCOMPARE(bodies.size(), 2);
        // The same bytes mean the same key, by which the server can recognise the second request
        // as the first one sent again.
        QCOMPARE(bodies.first(), bodies.last());
    }

    // A write is the person's only when the record it is answered with
    // carries back the values sent, as the server keeps them.
    void savedOnlyWhenTheRecordCarriesWhatWasSent_data()
    {
        // Outer spaces do not count as a difference, since the text is sent trimmed; another name
        // does.
        QTest::addColumn<QString>("nameAnswered");
        QTest::addColumn<bool>("saved");
        QTest::newRow("as sent") << "Ali Yılmaz" << true;
        QTest::newRow("as the server keeps it") << " Ali Yılmaz " << true;
        QTest::newRow("another name") << "Veli Yılmaz" << false;
    }

    void savedOnlyWhenTheRecordCarriesWhatWasSent()
    {
        QFETCH(QString, nameAnswered);
        QFETCH(bool, saved);
        QVERIFY(openCards(true, false));
        const QString path = kHr + "/employees/e-1";
        QJsonObject answered = employeeRecord("e-1");
        answered.insert("full_name", nameAnswered);
        answered.insert("revision", 8);
        rig->server.on("PUT", path, FakeResponse::json(answered));
        log.clear();
        hr->saveEmployee(fields({ { "full_name", "Ali Yılmaz" } }));
        QVERIFY(settled());
        QVERIFY(!hr->pending());
        const QString said = hr->message();
        if (saved) {
            QCOMPARE(said, QStringLiteral("İK kaydı kaydedildi."));
            QCOMPARE(log.count("saved:employee"), 1);
            return;
        }
        // Unlike a lost answer, this one did come, so the outcome is reported as unknown but the
        // write is not held as pending.
        QVERIFY2(hr->failed() && hr->outcomeUnknown(), qPrintable(said));
        // The sentence must say that the outcome is not known and name the field that differs by
        // its label, so that the person knows what to check.
        QVERIFY2(said.contains(QStringLiteral("bilinmiyor"))
                && said.contains(QStringLiteral("Personel adı")),
            qPrintable(said));
        // "kaydedil" is the stem of the Turkish words for being saved. The sentence must not use
        // it, as it could be read as a confirmation.
        QVERIFY2(!said.contains(QStringLiteral("kaydedil")), qPrintable(said));
        QCOMPARE(log.count("saved:employee"), 0);
        // Nothing is held to send again: the key is spent.
        hr->retry();
        QVERIFY(settled());
        QCOMPARE(rig->server.requestCount("PUT", path), 1);
    }

    void retrySendsTheSameBytes()
    {
        // Three attempts fail in the same way. The body must be kept as bytes and not built again,
        // because a new key or a changed field would make it another request for the server. A
        // retry that fails leaves the write pending, so it can be tried as often as needed.
        QVERIFY(openCards(true, false));
        QVERIFY(prepare());
        const QString path = kHr + "/attendance";
        rig->server.on("POST", path, FakeResponse::error(503, "Yoğunluk var."));
        hr->post();
        QVERIFY(settled());
        hr->retry();
        QVERIFY(settled());
        hr->retry();
        QVERIFY(settled());
        const QList<FakeRequest> sent = rig->server.requestsTo(path);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.value(1).body, sent.value(0).body);
        QCOMPARE(sent.value(2).body, sent.value(0).body);
        QVERIFY(hr->pending());
        QCOMPARE(log.filter(QStringLiteral("saved:")).size(), 0);
    }

    void definiteFailureDropsTheWriteAndThePreview()
    {
        // A 409 says plainly that nothing was booked, so there is nothing to hold. The preview
        // goes too, because its hash is the one the server has just turned down.
        QVERIFY(openCards(true, false));
        QVERIFY(prepare());
        rig->server.on("POST", kHr + "/attendance",
            FakeResponse::error(409, "Önizleme eskidi; yeniden kontrol edin."));
        hr->post();
        QVERIFY(settled());
        QVERIFY(!hr->pending());
        QVERIFY(hr->failed());
        QCOMPARE(hr->message(), QStringLiteral("Önizleme eskidi; yeniden kontrol edin."));
        QVERIFY(!hr->canPost());
        QVERIFY(hr->calculation().isEmpty());
        hr->retry();
        hr->post();
        QVERIFY(settled());
        // Neither the retry nor the new posting was sent; the 1 is the attempt the server refused.
        QCOMPARE(rig->server.requestCount("POST", kHr + "/attendance"), 1);
        QCOMPARE(log.filter(QStringLiteral("saved:")).size(), 0);
    }

    // ---------------------------------------------------------------------
    // Corrections

    void correctionsTargetTheirRecord_data()
    {
        // A statement entry that comes from attendance is corrected by voiding the attendance
        // record under source_id; other entries are reversed under their own id. The source type
        // is compared with its case. If the id needed is missing, empty or "..", nothing is sent:
        // an attendance entry without source_id is not reversed by its entry id instead.
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kind");
        QTest::newRow("attendance entry voids its record") << QVariantMap { { "id", "st-1" },
            { "source_type", "ATTENDANCE" }, { "source_id", "att-7" } }
                                                           << "/api/v1/hr/attendance/att-7/void"
                                                           << "void";
        QTest::newRow("payroll entry is reversed") << QVariantMap { { "id", "st-2" },
            { "source_type", "PAYROLL" }, { "source_id", "pr-1" } }
                                                   << "/api/v1/hr/entries/st-2/reverse"
                                                   << "reverse";
        QTest::newRow("source type in lower case is reversed") << QVariantMap { { "id", "st-3" },
            { "source_type", "attendance" }, { "source_id", "att-7" } }
                                                               << "/api/v1/hr/entries/st-3/reverse"
                                                               << "reverse";
        QTest::newRow("entry id with a path inside")
            << QVariantMap { { "id", "../x" } } << "/api/v1/hr/entries/..%2Fx/reverse"
            << "reverse";
        QTest::newRow("attendance id with a query inside") << QVariantMap { { "id", "st-1" },
            { "source_type", "ATTENDANCE" }, { "source_id", "a?b#c" } }
                                                           << "/api/v1/hr/attendance/a%3Fb%23c/void"
                                                           << "void";
        QTest::newRow("numeric entry id")
            << QVariantMap { { "id", 42 } } << "/api/v1/hr/entries/42/reverse"
            << "reverse";
        QTest::newRow("empty entry id") << QVariantMap { { "id", "" } } << ""
                                        << "";
        QTest::newRow("entry id ..") << QVariantMap { { "id", ".." } } << ""
                                     << "";
        QTest::newRow("attendance without its id")
            << QVariantMap { { "id", "st-1" }, { "source_type", "ATTENDANCE" } } << ""
            << "";
    }

    void correctionsTargetTheirRecord()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(QString, target);
        QFETCH(QString, kind);
        QVERIFY(openCards(true, false));
        // Answers a correction at whatever path it goes to, so that a wrong target shows in the
        // comparison below and not as a missing route. The record needs an id to count as an
        // answer to a write; the reads afterwards make do with an empty object.
        rig->server.setFallback([](const FakeRequest &request) {
            if (request.method == "POST")
                return FakeResponse::json(QJsonObject { { "id", "rv-1" } });
            return FakeResponse::json(QJsonObject());
        });
        hr->reverse(entry, "  Yanlış gün girilmiş \n");
        QVERIFY(settled());
        if (target.isEmpty()) {
            QCOMPARE(rig->sent(), QStringList());
            QVERIFY(!hr->pending());
            return;
        }
        QCOMPARE(rig->sent().value(0), "POST " + target);
        // The correction is the first request, ahead of the reads that follow it. Its body holds
        // the trimmed reason and the key, and no expected_revision.
        QJsonObject body = rig->server.requests().value(0).json().toObject();
        QCOMPARE(body.take("idempotency_key").toString().size(), 36);
        QCOMPARE(body, QJsonObject({ { "reason", "Yanlış gün girilmiş" } }));
        QCOMPARE(log.filter(QStringLiteral("saved:")), QStringList { "saved:" + kind });
        // The employee and its histories are read again.
        QVERIFY(rig->sent().contains("GET /api/v1/hr/employees/e-1/statement?page_number=1"));
    }

    void voidAttendanceSendsOnlyTheReason()
    {
        QVERIFY(openCards(true, false));
        // Routes are given in plain form, "att 1", while the sent request is compared in its
        // encoded form, "att%201".
        rig->server.on("POST", kHr + "/attendance/att 1/void",
            FakeResponse::json(QJsonObject { { "id", "att 1" } }));
        hr->voidAttendance("", "neden");
        QVERIFY(settled());
        QCOMPARE(rig->sent(), QStringList());
        hr->voidAttendance("att 1", " Çift giriş ");
        QVERIFY(settled());
        QCOMPARE(rig->sent().value(0), QStringLiteral("POST /api/v1/hr/attendance/att%201/void"));
        QCOMPARE(rig->server.requests().value(0).json()["reason"], QJsonValue("Çift giriş"));
        QCOMPARE(log.count("saved:void"), 1);
    }

    // ---------------------------------------------------------------------
    // Sign-out

    void signOutDropsEverything()
    {
        // Builds up as much state as possible before signing out: both cards, a preview, a write
        // with unknown outcome and a read still on its way.
        QVERIFY(openCards(true, true, QJsonObject { { "id", "a-7" } }));
        QVERIFY(prepare());
        // A 500 without any text is enough to leave the posting pending.
        rig->server.on("POST", kHr + "/attendance", FakeResponse::empty(500));
        hr->post();
        QVERIFY(settled());
        QVERIFY(hr->pending());
        rig->server.on("GET", kHr + "/customers", FakeResponse::json(listAnswer({}, 5)).held());
        hr->loadCustomers("late");
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        QVERIFY(hr->busy());

        log.clear();
        rig->session->logout();
        QVERIFY(!rig->session->authenticated());
        // One `changed` may come first as `pending` falls.
        QVERIFY(log.size() >= 5);
        QCOMPARE(log.mid(log.size() - 5),
            QStringList({ "changed", "reset", "employeeLoaded", "jobLoaded", "assignmentLoaded" }));
        for (const QVariantList &list : { hr->employees(), hr->jobs(), hr->customers(), hr->rates(),
                 hr->assignments(), hr->attendance(), hr->payroll() })
            QVERIFY(list.isEmpty());
        for (const QVariantMap &map : { hr->employee(), hr->job(), hr->assignment(),
                 hr->statement(), hr->calculation(), hr->pagination() })
            QVERIFY(map.isEmpty());
        QVERIFY(hr->today().isEmpty());
        QVERIFY(hr->message().isEmpty());
        QVERIFY(!hr->failed());
        // The customers' read has not been answered yet. Signing out gives it up, so the
        // controller does not stay busy for a session that is gone.
        QVERIFY(!hr->busy());
        QVERIFY(!hr->pending());
        QVERIFY(!hr->canPost());

        // The held answer arrives too late to change anything.
        log.clear();
        // The late answer carries a total of 5. Neither that nor a signal may come through, or
        // data of the old session would show up after it ended.
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QVERIFY(hr->customers().isEmpty());
        QVERIFY(hr->pagination().isEmpty());
        QVERIFY(log.isEmpty());
    }

    void signOutSignalsInOrder()
    {
        // With nothing pending the list is exact, without the extra `changed` allowed above.
        // `reset` comes before the three loaded signals, so a form hears of the end of the session
        // first.
        QVERIFY(openCards(false, false));
        rig->session->logout();
        QCOMPARE(log,
            QStringList({ "changed", "reset", "employeeLoaded", "jobLoaded", "assignmentLoaded" }));
    }

    void nextSessionStartsAfresh()
    {
        QVERIFY(openCards(true, false));
        // Leaves a stored search and an open employee behind; without the reset the next session
        // would ask for both.
        hr->loadEmployees("eski arama");
        QVERIFY(settled());
        rig->session->logout();
        rig->server.clearRequests();
        // Through the rig again, so that the start reads stay in the list to be compared.
        QVERIFY(rig->signIn());
        QVERIFY(settled());
        // The stored searches went with the session.
        QCOMPARE(sentSorted(), sorted(kStartReads));
        QCOMPARE(hr->employees().size(), 2);
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        WrongShapes::addColumns();
        // The shape says what the answer should have been: lists and statements an envelope with
        // rows, the others a single object. The name given here is the `op` by which the test
        // chooses its call.
        WrongShapes::addRows("employees", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("statement", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
        WrongShapes::addRows("post", AnswerReader::Shape::Object);
        // No review is opened from figures or a hash of other types.
        const QJsonObject calculation { { "expected_hash", "h-1" }, { "employee_id", "e-1" },
            { "amount_net", "1500.00" }, { "balance_before", "0.00" },
            { "balance_after", "1500.00" }, { "message", "1 gün hakediş yazılacak." } };
        const QStringList keys { "expected_hash", "employee_id", "amount_net", "balance_before",
            "balance_after", "message" };
        // Each of the three kinds is previewed with the wrong types, under names such as "preview
        // payroll", from which the test takes the kind again.
        for (const char *kind : { "attendance", "payroll", "payments" })
            WrongShapes::addTypedRows(QStringLiteral("preview ") + kind, calculation, keys);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        QVERIFY(openCards(true, false));
        // Copies taken before the bad answer. The checks at the end compare against them, and the
        // two counts make sure that there is something to lose.
        const QVariantList employees = hr->employees();
        const QVariantMap statement = hr->statement();
        QCOMPARE(employees.size(), 2);
        QCOMPARE(statement.value("items").toList().size(), 1);
        QVariantMap employee = hr->employee();

        if (op == "employees") {
            rig->server.on("GET", kHr + "/employees", wrong);
            // Asks for the same empty search as the list on show, so the rows must stay.
            // history("statement") below likewise repeats the page shown.
            hr->loadEmployees();
        } else if (op == "statement") {
            rig->server.on("GET", kHr + "/employees/e-1/statement", wrong);
            hr->history("statement");
        } else if (op == "open") {
            rig->server.on("GET", kHr + "/employees/e-2", wrong);
            hr->openEmployee("e-2");
            // The card shown before goes with its histories: nothing is
            // posted for another person than the one asked for.
            employee.clear();
        } else if (op.startsWith("preview")) {
            // Cuts "preview " off the name, 8 characters with the space: "preview payroll" gives
            // "payroll". The plain "preview" rows use attendance.
            const QString kind = op == "preview" ? QStringLiteral("attendance") : op.mid(8);
            rig->server.on("POST", kHr + "/" + kind + "/preview", wrong);
            hr->preview(kind, fields({ { "work_date", "2025-03-14" }, { "days", "1" } }));
            QVERIFY(settled());
            QVERIFY(!hr->canPost());
            QVERIFY(hr->calculation().isEmpty());
        } else if (op == "post") {
            // Writes differ from reads: an answer that cannot be read says nothing about whether
            // the booking was made. The write is held, and this branch returns early, because the
            // checks at the end expect nothing pending.
            QVERIFY(prepare());
            rig->server.on("POST", kHr + "/attendance", wrong);
            hr->post();
            QVERIFY(settled());
            QCOMPARE(hr->message(), WrongShapes::writeSentence() + kAdvice);
            QVERIFY(hr->failed());
            QVERIFY(hr->pending());
            QVERIFY(log.filter("saved").isEmpty());
            // The posting is still the last request, since no reads follow an answer that cannot
            // be used. Its bytes are kept to compare with the retry.
            const QByteArray sent = rig->server.lastRequest().body;
            rig->server.on(
                "POST", kHr + "/attendance", FakeResponse::json(QJsonObject { { "id", "x-1" } }));
            rig->server.clearRequests();
            hr->retry();
            QVERIFY(settled());
            QCOMPARE(requestOf("POST", kHr + "/attendance").body, sent);
            QVERIFY(!hr->pending());
            return;
        }
        QVERIFY(settled());
        QVERIFY2(WrongShapes::unusable(hr->message()), qPrintable(hr->message()));
        QVERIFY(hr->failed());
        QVERIFY(!hr->pending());
        QCOMPARE(hr->employees(), employees);
        QCOMPARE(hr->employee(), employee);
        // Where the card was dropped for another employee, its statement must be gone with it;
        // otherwise it is unchanged.
        QCOMPARE(hr->statement(), employee.isEmpty() ? QVariantMap() : statement);
    }

    // A payment answered with a record whose id is of another type, or with
    // no record, is held like an answer that never came: the same request
    // completes it, and the card and the preview stay as they were.
    void wrongTypedPaymentIsHeld_data()
    {
        WrongShapes::addColumns();
        // Just the id is varied in type: it is what shows that the answer is a record at all. An
        // empty text is no id either and is added by hand.
        WrongShapes::addTypedRows("payment",
            QJsonObject { { "id", "pay-1" }, { "amount", "2500.00" }, { "kind", "PAYMENT" } },
            { "id" });
        QTest::newRow("payment: empty id") << QString("payment") << QByteArray(R"({"id":""})");
    }

    void wrongTypedPaymentIsHeld()
    {
        QFETCH(QByteArray, body);
        QVERIFY(openCards(true, false));
        const QString path = kHr + "/payments";
        rig->server.on("POST", path + "/preview",
            FakeResponse::json(
                QJsonObject { { "expected_hash", "h-2" }, { "amount_net", "2500.00" },
                    { "balance_before", "0.00" }, { "balance_after", "-2500.00" } }));
        // Payments go through the same path of preview and posting as attendance. The preview is
        // kept good here, so that the posting's answer is the one thing wrong.
        hr->preview("payments",
            fields(
                { { "entry_date", "2025-03-14" }, { "kind", "PAYMENT" }, { "amount", "2500" } }));
        QVERIFY(settled());
        QVERIFY(hr->canPost());
        const QVariantMap employee = hr->employee();
        rig->server.clearRequests();
        rig->server.on("POST", path, FakeResponse::text(body, "application/json"));
        hr->post();
        QVERIFY(settled());
        QVERIFY(log.filter("saved").isEmpty());
        QVERIFY(hr->pending());
        QVERIFY(hr->failed());
        QCOMPARE(hr->message(), WrongShapes::writeSentence() + kAdvice);
        QCOMPARE(hr->calculation().value("expected_hash").toString(), QStringLiteral("h-2"));
        QCOMPARE(hr->employee(), employee);
        // Nothing was read again on the strength of that answer.
        QCOMPARE(rig->sent(), QStringList { "POST " + path });

        // Taken before the requests are cleared, as requestOf() would find nothing afterwards.
        const QByteArray sent = requestOf("POST", path).body;
        rig->server.on("POST", path, FakeResponse::json(QJsonObject { { "id", "pay-1" } }));
        rig->server.clearRequests();
        hr->retry();
        QVERIFY(settled());
        QCOMPARE(requestOf("POST", path).body, sent);
        QVERIFY(!hr->pending());
        QCOMPARE(log.count("saved:payments"), 1);
    }

    // A statement counts the rows it shows, whatever its total says.
    void statementCountsTheRowsShown()
    {
        // Six entries, one of them null, make five rows. The answer names no total, and the 5 is
        // filled in both in the statement itself and in pagination(), while the balance passes
        // through untouched.
        serveStart();
        serveCards();
        rig->server.on("GET", kHr + "/employees/e-1/statement",
            FakeResponse::text(
                R"({"items":[{"id":"st-1"},null,{"id":"st-2"},{"id":"st-3"},{"id":"st-4"},{"id":"st-5"}],"balance":"1250.00"})",
                "application/json"));
        QVERIFY(signIn());
        hr->openEmployee("e-1");
        QVERIFY(settled());
        QCOMPARE(hr->statement().value("items").toList().size(), 5);
        QCOMPARE(hr->statement().value("total").toInt(), 5);
        QCOMPARE(hr->pagination().value("statementTotal").toInt(), 5);
        QCOMPARE(hr->statement().value("balance").toString(), QStringLiteral("1250.00"));
    }
};

// Makes the application object, whose event loop the network and the waiting need, and runs the
// private slots as tests. The class with Q_OBJECT is declared in this source file, so the moc file
// has to be included below it.
QTEST_MAIN(TestHrController)
#include "tst_hrcontroller.moc"
