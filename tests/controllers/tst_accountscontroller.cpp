/*
 * Drives the accounts controller against a fake HTTP server and checks the requests it sends, the
 * signals it raises and the sentences it shows. A test builds a rig, signs in so that the first
 * list load settles, empties the logs, sets the routes it needs, calls the controller, waits for
 * it to be idle and then compares requests, log and state. The later tests are about writes whose
 * answer is lost: they keep the fake server's records in shared state, so that what was stored,
 * what a read shows and what the controller claims can differ. Routes must be set before the call
 * that needs them, and request counts start again at each reset of the rig.
 */
#include "AccountsController.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// The list is read from this path and new accounts are posted to it, so counts taken on it have to
// name the method to tell the two apart.
const QString kUsers = QStringLiteral("/api/v1/users");
const QString kChangePassword = QStringLiteral("/api/v1/auth/change-password");
// One sentence serves every kind of account write in the write table: create, rights, HR access
// and password reset. It also has to survive the reload that follows the write.
const QString kSaved = QStringLiteral("Kullanıcı işlemi kaydedildi.");
const QString kPasswordChanged
    = QStringLiteral("Parolanız değiştirildi. Yeni parolanızla giriş yapın.");
// Shown when the server's error brings no sentence of its own, as the 503 with an empty text in
// failedLoadAfterSuccessfulWrite does.
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
const QString kPassword = QStringLiteral("uzun-ve-guvenli-parola");

// The record depends on the number alone, so a test can build the expected row again:
// userRecord(0) is "u-0", "kullanici0", and must equal the first row the controller shows for a
// list made by listAnswer.
QJsonObject userRecord(int i)
{
    return QJsonObject { { "id", QStringLiteral("u-%1").arg(i) },
        { "username", QStringLiteral("kullanici%1").arg(i) }, { "role", "USER" },
        { "is_active", true }, { "hr_access", false } };
}

// Builds `count` rows numbered from 0 beside a total that need not agree with them, so a page of a
// longer list can be served: listAnswer(20, 41) is a full first page of three.
QJsonObject listAnswer(int count, const QJsonValue &total)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(userRecord(i));
    QJsonObject answer { { "items", items } };
    // An undefined total leaves the key out altogether, which is a different answer from a total
    // of null or 0.
    if (!total.isUndefined())
        answer.insert(QStringLiteral("total"), total);
    return answer;
}

// QJsonObject keeps its keys sorted, so two objects with the same content give the same bytes
// whatever order they were written in. That lets request bodies be compared byte for byte, which
// also catches a field too many.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The user accounts controller on the shared core, with a log of what it and
// the session announce. The signed-in user is "u-self", never one of the
// accounts a test edits.
struct Rig : SessionRig
{
    // The controller is built before sign-in, so the sign-in itself sets off its first list load.
    // The default routes, a MASTER sign-in and a list of three, are enough for tests that don't
    // care about either.
    Rig()
    {
        accounts = std::make_unique<AccountsController>(&api, session.get());
        // The busy state is read at the moment of the signal, not afterwards. The log can then
        // prove an order such as "changed:idle", "saved", "changed:busy", where the write has
        // ended before its reload begins.
        QObject::connect(accounts.get(), &AccountsController::changed, [this] {
            log << (accounts->busy() ? QStringLiteral("changed:busy")
                                     : QStringLiteral("changed:idle"));
        });
        QObject::connect(accounts.get(), &AccountsController::saved, [this] { log << "saved"; });
        // Logged beside the controller's own signals, so that signOutResets can check that the
        // controller has gone idle before the sign-out is announced.
        QObject::connect(session.get(), &SessionManager::signedOut, [this] { log << "signedOut"; });
        serveSignIn(self(QStringLiteral("MASTER")));
        server.on("GET", kUsers, FakeResponse::json(listAnswer(3, 3)));
    }

    static FakeAccount self(const QString &role) { return { role, QStringLiteral("u-self") }; }

    // Signs in and waits for the first list load (if any) to settle.
    bool signIn(const QString &role = QStringLiteral("MASTER"), bool remember = false)
    {
        // The sign-in route is set again for the role asked for, which must happen before the
        // request goes out. When the sign-in fails, the wait for idle is skipped and the result is
        // false.
        serveSignIn(self(role));
        return SessionRig::signIn(remember ? SavedLogin::Save : SavedLogin::Forget) && idle();
    }

    // Waits for the controller first and for the rig's drain second, and returns false if either
    // fails, so callers wrap it in QVERIFY. When a write is followed by a reload, the controller
    // is busy again straight after `saved`, so the wait covers both.
    bool idle()
    {
        return TestSupport::waitUntil([this] { return !accounts->busy(); }) && drained();
    }

    // Forgets what was sent and announced but leaves the routes, the session and the controller's
    // state as they are. Counts after it concern later calls alone: in signOutResets a load, a
    // create and its reload make three requests from here.
    void reset()
    {
        server.clearRequests();
        log.clear();
    }

    // Held by the derived struct, so it is destroyed before the base's api and session, to which
    // it was given pointers.
    std::unique_ptr<AccountsController> accounts;
    QStringList log;
};

using Call = std::function<void(AccountsController *)>;

} // namespace

// Lets a data table carry a call as a column, to be fetched by QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)

class TestAccountsController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests, and the next two around every test function and
    // every row of its data. A slot whose name ends in _data fills the rows for the slot of the
    // same name without that ending.
    void initTestCase();
    void init();
    void cleanup();

    void listPath_data();
    void listPath();
    void userPath_data();
    void userPath();

    void initialState();
    void signedInLoadsForManagers_data();
    void signedInLoadsForManagers();
    void loadSendsExactQuery_data();
    void loadSendsExactQuery();
    void listAnswers_data();
    void listAnswers();
    void failedLoadKeepsOnlyTheRowsOfItsQuery_data();
    void failedLoadKeepsOnlyTheRowsOfItsQuery();
    void outcomesCarryTheirVisit();
    void nothingBeforeSignIn();

    void writes_data();
    void writes();
    void writeIdsEncoded();
    void emptyIdSendsNothing_data();
    void emptyIdSendsNothing();
    void hrAccessOnlyForMaster_data();
    void hrAccessOnlyForMaster();
    void writesRefusedForOtherRoles_data();
    void writesRefusedForOtherRoles();
    void failedWrite();
    void failedLoadAfterSuccessfulWrite();
    void updateWithPasswordRightsFail();
    void updateWithPasswordPasswordFails();

    void callsRefusedWhileBusy_data();
    void callsRefusedWhileBusy();

    void changePasswordEndsSession();
    void changePasswordFailure();
    void changePasswordForEveryRole();
    void changePasswordAnswerLost();

    void createWhoseOutcomeIsUnknown_data();
    void createWhoseOutcomeIsUnknown();
    void aColleaguesAccountOfTheNameIsAnother_data();
    void aColleaguesAccountOfTheNameIsAnother();
    void createAgainLooksFirst();
    void unresolvedCreateIsSentOnlyByChoice();

    void createFoundBesideTheSend();
    void rightsSentAgainOnTheAccountAsRead_data();
    void rightsSentAgainOnTheAccountAsRead();

    void signOutResets();

private:
    // A fresh server, session and controller for the test that asks, not signed in yet. Tests that
    // care about the moment of sign-in start from here and set their routes first.
    std::unique_ptr<Rig> rig() { return std::make_unique<Rig>(); }
    // A rig signed in with `role`, its first load done and its logs empty.
    std::unique_ptr<Rig> signedIn(const QString &role = QStringLiteral("MASTER"))
    {
        // A failed sign-in gives a null pointer instead of a rig, so the calling test must check
        // it with QVERIFY before any use. The check belongs in the test slot, where a failure ends
        // the test.
        auto r = rig();
        if (!r->signIn(role))
            return nullptr;
        r->reset();
        return r;
    }
};

void TestAccountsController::initTestCase()
{
    // QSettings built without arguments finds its store by these two names, so they must be set
    // before the first test clears it.
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
}

void TestAccountsController::init()
{
    // Starts from an empty store, so that a remembered sign-in or another setting from an earlier
    // run can't change what this test sees.
    QSettings().clear();
}

void TestAccountsController::cleanup()
{
    // The vault's jobs run on a thread pool and may be waiting at a gate, so the wait is longer
    // than the gate's own timeout by five seconds. A job still running would reach into the next
    // test.
    QVERIFY(SessionManager::vaultPool()->waitForDone(FakeVault::GateTimeoutMs + 5000));
    // Delivers what the finished jobs posted to this thread. The settings are cleared after it, so
    // anything written during this step goes as well.
    QCoreApplication::processEvents();
    QSettings store;
    store.clear();
    store.sync();
}

// ---------------------------------------------------------------------------
// Paths

void TestAccountsController::listPath_data()
{
    // The expected paths are written out by hand rather than built with the same encoding calls,
    // so a change in the encoding shows up as a different string.
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("path");

    QTest::newRow("empty search still sent") << QString() << 1 << "/api/v1/users?search=&page=1";
    QTest::newRow("untrimmed") << QStringLiteral(" ali ") << 2
                               << "/api/v1/users?search=%20ali%20&page=2";
    QTest::newRow("turkish letters in UTF-8")
        << QStringLiteral("Ayşe") << 1 << "/api/v1/users?search=Ay%C5%9Fe&page=1";
    // Each of these characters would change the request if sent bare: "&page=9" would add a second
    // page, "#" would cut off the rest of the query, and "+" may be read as a space. Encoded, the
    // search stays one value and the page stays 3.
    QTest::newRow("query delimiters and plus") << QStringLiteral(
        "a&page=9#x+y=z") << 3 << "/api/v1/users?search=a%26page%3D9%23x%2By%3Dz&page=3";
    // A bare "%" would be taken as the start of an escape. It has to become "%25" once, and not be
    // escaped a second time.
    QTest::newRow("percent and slash")
        << QStringLiteral("50%/x") << 1 << "/api/v1/users?search=50%25%2Fx&page=1";
}

void TestAccountsController::listPath()
{
    QFETCH(QString, search);
    QFETCH(int, page);
    QFETCH(QString, path);
    QCOMPARE(AccountsController::listPath(search, page), path);
}

void TestAccountsController::userPath_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << "u-1" << QString() << "/api/v1/users/u-1";
    QTest::newRow("password") << "u-1"
                              << "/password"
                              << "/api/v1/users/u-1/password";
    // The id must stay one path segment: "/" becomes %2F, the space %20, "?" %3F and "#" %23. Left
    // as they are, they would address another resource or cut the path short.
    QTest::newRow("slash, space, query and fragment")
        << "a/b c?d#e" << QString() << "/api/v1/users/a%2Fb%20c%3Fd%23e";
    // Resolved as a URL, "users/../password" would lead to "/api/v1/password", outside the users.
    // An empty path is the sign that nothing may be sent, and escaping wouldn't help here because
    // dots aren't escaped.
    QTest::newRow("dot-dot sends nothing") << ".."
                                           << "/password" << QString();
    QTest::newRow("dot sends nothing") << "." << QString() << QString();
    // Dots are refused when they are the whole segment; inside a longer id they have no meaning
    // for the path and pass unchanged.
    QTest::newRow("dots inside kept") << "a..b" << QString() << "/api/v1/users/a..b";
    // Without this rule the path would be "/api/v1/users//password", with the id's segment
    // missing.
    QTest::newRow("empty sends nothing") << QString() << "/password" << QString();
}

void TestAccountsController::userPath()
{
    QFETCH(QString, id);
    QFETCH(QString, suffix);
    QFETCH(QString, path);
    QCOMPARE(AccountsController::userPath(id, suffix), path);
}

// ---------------------------------------------------------------------------
// The list

void TestAccountsController::initialState()
{
    auto r = rig();
    QCOMPARE(r->accounts->users(), QVariantList());
    QCOMPARE(r->accounts->page(), 1);
    QCOMPARE(r->accounts->total(), 0);
    // An empty list still counts as one page, so page 1 of 1 is a valid state for the pager before
    // anything was read.
    QCOMPARE(r->accounts->pages(), 1);
    QVERIFY(!r->accounts->busy());
    QVERIFY(!r->accounts->failed());
    QCOMPARE(r->accounts->message(), QString());
}

void TestAccountsController::signedInLoadsForManagers_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("loads");

    // The role is compared exactly: the three manager roles load the list, while "admin" in lower
    // case and " ADMIN" with a space do not.
    QTest::newRow("MASTER") << "MASTER" << true;
    QTest::newRow("ADMIN") << "ADMIN" << true;
    QTest::newRow("MANAGER") << "MANAGER" << true;
    QTest::newRow("SELLER") << "SELLER" << false;
    QTest::newRow("USER") << "USER" << false;
    QTest::newRow("lower-case admin") << "admin" << false;
    QTest::newRow("padded ADMIN") << " ADMIN" << false;
}

void TestAccountsController::signedInLoadsForManagers()
{
    QFETCH(QString, role);
    QFETCH(bool, loads);

    auto r = rig();
    // The sign-in helper returns once any first load has settled, so the count after it is final:
    // one request for a role that may load, none for another.
    QVERIFY(r->signIn(role));
    QCOMPARE(r->server.requestCount("GET", kUsers), loads ? 1 : 0);
    if (loads) {
        QCOMPARE(r->server.requestsTo(kUsers).first().target,
            QByteArray("/api/v1/users?search=&page=1"));
        QCOMPARE(r->accounts->users().size(), 3);
    } else {
        QCOMPARE(r->accounts->users(), QVariantList());
    }

    // A direct call obeys the same gate.
    r->reset();
    // The logs were emptied just before, so the same expectation of one or none now counts this
    // call alone, not the load at sign-in.
    r->accounts->load(QStringLiteral("x"), 2);
    QVERIFY(r->idle());
    QCOMPARE(r->server.requestCount("GET", kUsers), loads ? 1 : 0);
}

void TestAccountsController::loadSendsExactQuery_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("pageAfter");

    // A page below 1 is raised to 1 both in the request and in page(), so the pager and the server
    // agree on which page is meant.
    QTest::newRow("page 0 asks for 1")
        << QString() << 0 << QByteArray("/api/v1/users?search=&page=1") << 1;
    QTest::newRow("page -3 asks for 1")
        << QStringLiteral("ali") << -3 << QByteArray("/api/v1/users?search=ali&page=1") << 1;
    QTest::newRow("page 4") << QStringLiteral("Ayşe K") << 4
                            << QByteArray("/api/v1/users?search=Ay%C5%9Fe%20K&page=4") << 4;
    QTest::newRow("plus sign") << QStringLiteral("a+b") << 2
                               << QByteArray("/api/v1/users?search=a%2Bb&page=2") << 2;
}

void TestAccountsController::loadSendsExactQuery()
{
    QFETCH(QString, search);
    QFETCH(int, page);
    QFETCH(QByteArray, target);
    QFETCH(int, pageAfter);

    auto r = signedIn();
    QVERIFY(r);
    r->accounts->load(search, page);
    QVERIFY(r->accounts->busy());
    // The page changes as soon as the load starts, before any answer. With "page -3 asks for 1" it
    // is already 1 here, not -3.
    QCOMPARE(r->accounts->page(), pageAfter);
    QCOMPARE(r->log, QStringList { "changed:busy" });
    QVERIFY(r->idle());

    QCOMPARE(r->server.requestCount(), 1);
    const FakeRequest request = r->server.lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, target);
    // The raw target is compared above; this decodes it again and must give back the search
    // exactly as typed, so "a+b" does not come back as "a b".
    QCOMPARE(request.queryValue(QStringLiteral("search")), search);
    QCOMPARE(request.body, QByteArray());
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-1"));
}

void TestAccountsController::listAnswers_data()
{
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("failed");

    // The page count comes from the total at 20 rows to a page, rounded up and at least 1: 0 and
    // 20 give 1, 21 gives 2 and 41 gives 3.
    QTest::newRow("total 0") << QJsonValue(listAnswer(0, 0)) << 0 << 0 << 1 << false;
    QTest::newRow("total 20") << QJsonValue(listAnswer(20, 20)) << 20 << 20 << 1 << false;
    QTest::newRow("total 21") << QJsonValue(listAnswer(20, 21)) << 20 << 21 << 2 << false;
    QTest::newRow("total 41") << QJsonValue(listAnswer(20, 41)) << 20 << 41 << 3 << false;
    // A count never stands below the rows shown.
    QTest::newRow("no total") << QJsonValue(listAnswer(2, QJsonValue::Undefined)) << 2 << 2 << 1
                              << false;
    // A total sent as text is not read as a number: "45" is ignored and the two rows given are
    // counted instead, which leaves one page and not three.
    QTest::newRow("total as text")
        << QJsonValue(listAnswer(2, QStringLiteral("45"))) << 2 << 2 << 1 << false;
    // Rows not given are none: the search found no account.
    QTest::newRow("no items, total 0")
        << QJsonValue(QJsonObject { { "total", 0 }, { "page", 1 } }) << 0 << 0 << 1 << false;
    QTest::newRow("null items, no total")
        << QJsonValue(QJsonObject { { "items", QJsonValue::Null } }) << 0 << 0 << 1 << false;
    // Answers of the wrong shape fail and keep the rows shown before: rows
    // not given beside a total that counts some disagree with it.
    QTest::newRow("no items") << QJsonValue(QJsonObject { { "total", 5 } }) << 3 << 3 << 1 << true;
    QTest::newRow("null items beside a total")
        << QJsonValue(QJsonObject { { "items", QJsonValue::Null }, { "total", 4 } }) << 3 << 3 << 1
        << true;
    QTest::newRow("items not a list")
        << QJsonValue(QJsonObject { { "items", "x" }, { "total", 2 } }) << 3 << 3 << 1 << true;
    QTest::newRow("answer is a list")
        << QJsonValue(QJsonArray { userRecord(1) }) << 3 << 3 << 1 << true;
}

void TestAccountsController::listAnswers()
{
    QFETCH(QJsonValue, answer);
    QFETCH(int, rows);
    QFETCH(int, total);
    QFETCH(int, pages);
    QFETCH(bool, failed);

    auto r = signedIn();
    QVERIFY(r);
    // The route is replaced after the sign-in load, so the list already shows three rows with a
    // total of 3. Those are the numbers the failing rows of the table expect to find kept.
    r->server.on("GET", kUsers, FakeResponse::json(answer));
    r->accounts->load();
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->users().size(), rows);
    QCOMPARE(r->accounts->total(), total);
    QCOMPARE(r->accounts->pages(), pages);
    QCOMPARE(r->accounts->failed(), failed);
    if (failed)
        QVERIFY2(WrongShapes::unusable(r->accounts->message()), qPrintable(r->accounts->message()));
    // Holds for the failed answers too, where the first row is still "u-0" from sign-in. The bare
    // list in the table carries "u-1" on purpose, so showing it by mistake would be noticed here.
    if (rows > 0) {
        // Records pass through unchanged.
        QCOMPARE(r->accounts->users().first().toMap(), userRecord(0).toVariantMap());
    }
}

// A failed read of the list shown keeps its rows; one of another search or
// page shows none of them. The total known stays for the pager.
void TestAccountsController::failedLoadKeepsOnlyTheRowsOfItsQuery_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::newRow("the same list") << QString() << 1 << 3;
    QTest::newRow("another search") << QStringLiteral("veli") << 1 << 0;
    QTest::newRow("another page") << QString() << 2 << 0;
}

void TestAccountsController::failedLoadKeepsOnlyTheRowsOfItsQuery()
{
    QFETCH(QString, search);
    QFETCH(int, page);
    QFETCH(int, rows);
    auto r = signedIn();
    QVERIFY(r);
    QCOMPARE(r->accounts->users().size(), 3);
    // Set after the three rows were read, so there is something to keep or to drop when the next
    // load fails.
    r->server.on("GET", kUsers, FakeResponse::error(500, QStringLiteral("Liste okunamadı.")));
    r->accounts->load(search, page);
    QVERIFY(r->idle());
    QVERIFY(r->accounts->failed());
    QCOMPARE(r->accounts->message(), QStringLiteral("Liste okunamadı."));
    // Rows of the old query must not stand under a new search or page, where they would pass for
    // its result. Asking for "veli" leaves 0 rows, asking for the same list again leaves 3.
    QCOMPARE(r->accounts->users().size(), rows);
    QCOMPARE(r->accounts->total(), 3);
    // The page asked for stays even though its read failed, so the page shown and a later retry
    // refer to the same request.
    QCOMPARE(r->accounts->page(), page);

    // A later good load shows its rows and takes the list's failure away.
    r->server.on("GET", kUsers, FakeResponse::json(listAnswer(1, 1)));
    r->accounts->load();
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->users().size(), 1);
    QVERIFY(!r->accounts->failed());
    QCOMPARE(r->accounts->message(), QString());
}

// The users page and the settings page show this controller's outcome: each
// outcome carries the visit whose request it answers, and the list read at
// sign-in is the users page's.
void TestAccountsController::outcomesCarryTheirVisit()
{
    auto r = rig();
    // The failing route is in place before sign-in, so the first load fails while no page has
    // begun a visit. The users page, opened afterwards, must still find that outcome as its own.
    r->server.on("GET", kUsers, FakeResponse::error(500, QStringLiteral("Liste okunamadı.")));
    QVERIFY(r->signIn());
    QVERIFY(r->accounts->failed());
    const QString users = r->accounts->beginVisit(QStringLiteral("users"));
    QCOMPARE(r->accounts->outcomeOwner(), users);

    // The password dialog opens over the settings page: its change is its own.
    r->accounts->endVisit(users);
    const QString password = r->accounts->beginVisit(QStringLiteral("password"));
    QVERIFY(password != users);
    // Beginning a visit does not take over the outcome already there: the list's failure stays
    // with the users visit, so the password dialog doesn't open with someone else's error.
    QCOMPARE(r->accounts->outcomeOwner(), users);
    r->server.on("POST", QStringLiteral("/api/v1/auth/change-password"),
        FakeResponse::error(400, QStringLiteral("Mevcut parola hatalı.")));
    // The owner is settled when the request starts. The visit is ended and another begun while the
    // answer is still on its way, and neither moves the outcome to the new visit.
    r->accounts->changePassword(QStringLiteral("eski"), QStringLiteral("yeni-parola-1234567"));
    // Answered after the dialog closed and the users page opened again: it
    // stays the dialog's.
    r->accounts->endVisit(password);
    const QString usersAgain = r->accounts->beginVisit(QStringLiteral("users"));
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->message(), QStringLiteral("Mevcut parola hatalı."));
    QCOMPARE(r->accounts->outcomeOwner(), password);

    // A write of the users page is the page's, and so is the reload after it.
    r->server.on("PATCH", QStringLiteral("/api/v1/users/u-2"),
        FakeResponse::json(QJsonObject { { "id", "u-2" } }));
    // The list must be readable again here, because the reload after the write would otherwise
    // fail and replace the saved sentence compared below.
    r->server.on("GET", kUsers, FakeResponse::json(listAnswer(3, 3)));
    r->accounts->update(QStringLiteral("u-2"), QStringLiteral("SELLER"), true);
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->message(), QStringLiteral("Kullanıcı işlemi kaydedildi."));
    QCOMPARE(r->accounts->outcomeOwner(), usersAgain);
}

void TestAccountsController::nothingBeforeSignIn()
{
    // Without a session the calls are dropped at once, not kept for later: no change is announced,
    // nothing is in flight and the server sees no request.
    auto r = rig();
    r->accounts->load();
    r->accounts->changePassword(QStringLiteral("eski"), kPassword);
    r->accounts->create(QStringLiteral("yeni"), kPassword, QStringLiteral("USER"));
    QVERIFY(!r->accounts->busy());
    QVERIFY(r->log.isEmpty());
    QCOMPARE(r->api.inFlightCount(), 0);
    QCOMPARE(r->server.requestCount(), 0);
}

// ---------------------------------------------------------------------------
// Writes

void TestAccountsController::writes_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");

    // The user name goes out with its spaces, untouched by the client, and the body holds just the
    // three fields given. Whether the account is active is not sent.
    QTest::newRow("create") << Call([](AccountsController *a) {
        a->create(QStringLiteral(" Mehmet "), kPassword, QStringLiteral("SELLER"));
    }) << QByteArray("POST") << QByteArray("/api/v1/users")
                            << compact({ { "username", " Mehmet " }, { "password", kPassword },
                                   { "role", "SELLER" } });
    QTest::newRow("update") << Call([](AccountsController *a) {
        a->update(QStringLiteral("u-2"), QStringLiteral("ADMIN"), false);
    }) << QByteArray("PATCH")
                            << QByteArray("/api/v1/users/u-2")
                            << compact({ { "role", "ADMIN" }, { "is_active", false } });
    // An empty password means that no password change was asked for, so this is the same single
    // PATCH as without the argument, and no second request follows.
    QTest::newRow("update with an empty password")
        << Call([](AccountsController *a) {
               a->update(QStringLiteral("u-2"), QStringLiteral("USER"), true, QString());
           })
        << QByteArray("PATCH") << QByteArray("/api/v1/users/u-2")
        << compact({ { "role", "USER" }, { "is_active", true } });
    // HR access travels alone. Sending the role and the active state with it could overwrite a
    // change of those fields that this client has not read.
    QTest::newRow("grant HR access")
        << Call([](AccountsController *a) { a->setHrAccess(QStringLiteral("u-3"), true); })
        << QByteArray("PATCH") << QByteArray("/api/v1/users/u-3")
        << compact({ { "hr_access", true } });
    QTest::newRow("withdraw HR access")
        << Call([](AccountsController *a) { a->setHrAccess(QStringLiteral("u-3"), false); })
        << QByteArray("PATCH") << QByteArray("/api/v1/users/u-3")
        << compact({ { "hr_access", false } });
    QTest::newRow("reset password")
        << Call([](AccountsController *a) { a->resetPassword(QStringLiteral("u-4"), kPassword); })
        << QByteArray("POST") << QByteArray("/api/v1/users/u-4/password")
        << compact({ { "password", kPassword } });
}

void TestAccountsController::writes()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);

    auto r = signedIn();
    QVERIFY(r);
    // The page last shown is the one reloaded after the write.
    r->accounts->load(QStringLiteral("ali veli"), 2);
    QVERIFY(r->idle());
    r->reset();
    r->server.on(method, QUrl::fromPercentEncoding(target), FakeResponse::json(QJsonObject()));
    // The list is held back so that the reload started by the write is still running when the test
    // looks. An immediate answer could hide whether the controller became busy again.
    r->server.on("GET", kUsers, FakeResponse::json(listAnswer(5, 25)).held());

    // A reload that the write starts at once, seen when `saved` arrives.
    bool busyAtSaved = false;
    QString messageAtSaved;
    // Takes the state from inside the signal, because by the time the test function goes on the
    // reload has already begun and busy() is true again.
    connect(r->accounts.get(), &AccountsController::saved, this, [&] {
        busyAtSaved = r->accounts->busy();
        messageAtSaved = r->accounts->message();
    });

    call(r->accounts.get());
    QVERIFY(r->accounts->busy());
    // The message of an earlier action is gone as soon as the write starts, so an old sentence
    // can't be taken for this write's result.
    QCOMPARE(r->accounts->message(), QString());
    // The two requests are the write and, after its answer, the reload with the search and page
    // last shown.
    QVERIFY(r->server.waitForRequests(2));
    QCOMPARE(r->server.requests().at(0).method, method);
    QCOMPARE(r->server.requests().at(0).target, target);
    QCOMPARE(r->server.requests().at(0).body, body);
    QCOMPARE(r->server.requests().at(0).header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(
        r->server.requests().at(1).target, QByteArray("/api/v1/users?search=ali%20veli&page=2"));

    // `saved` comes after the change that reports success and before the reload.
    QCOMPARE(r->log, QStringList({ "changed:busy", "changed:idle", "saved", "changed:busy" }));
    QCOMPARE(messageAtSaved, kSaved);
    QVERIFY(!busyAtSaved);
    QVERIFY(r->accounts->busy());
    QVERIFY(!r->accounts->failed());

    r->server.releaseAll();
    QVERIFY(r->idle());
    // Matches a last page: 25 accounts at 20 to a page leave 5 on page 2.
    QCOMPARE(r->accounts->users().size(), 5);
    QCOMPARE(r->accounts->total(), 25);
    // A reload that succeeds leaves the write's sentence in place; a reload that fails replaces
    // it, as failedLoadAfterSuccessfulWrite shows.
    QCOMPARE(r->accounts->message(), kSaved);
}

void TestAccountsController::writeIdsEncoded()
{
    auto r = signedIn();
    QVERIFY(r);
    // Answers whatever path arrives, so the test depends on the raw target it compares and not on
    // how a route would match an encoded id.
    r->server.setFallback([](const FakeRequest &) { return FakeResponse::json(QJsonObject()); });
    r->accounts->update(QStringLiteral("a/b c?x#y"), QStringLiteral("USER"), true);
    QVERIFY(r->server.waitForRequests(1));
    QCOMPARE(r->server.requests().at(0).target, QByteArray("/api/v1/users/a%2Fb%20c%3Fx%23y"));
    QVERIFY(r->idle());

    // An id that URL resolution would turn into a step up the path.
    r->reset();
    r->accounts->resetPassword(QStringLiteral(".."), kPassword);
    r->accounts->update(QStringLiteral("."), QStringLiteral("USER"), true);
    QVERIFY(!r->accounts->busy());
    QVERIFY(r->idle());
    QCOMPARE(r->server.requestCount(), 0);
}

void TestAccountsController::emptyIdSendsNothing_data()
{
    QTest::addColumn<Call>("call");
    QTest::newRow("update") << Call(
        [](AccountsController *a) { a->update(QString(), QStringLiteral("USER"), true); });
    QTest::newRow("update with password") << Call([](AccountsController *a) {
        a->update(QString(), QStringLiteral("USER"), true, kPassword);
    });
    QTest::newRow("HR access") << Call(
        [](AccountsController *a) { a->setHrAccess(QString(), true); });
    QTest::newRow("reset") << Call(
        [](AccountsController *a) { a->resetPassword(QString(), kPassword); });
}

void TestAccountsController::emptyIdSendsNothing()
{
    QFETCH(Call, call);
    auto r = signedIn();
    QVERIFY(r);
    call(r->accounts.get());
    // A refused call is refused before it changes anything: there is no busy state and no change
    // signal, so a page bound to the controller doesn't flicker.
    QVERIFY(!r->accounts->busy());
    QVERIFY(r->log.isEmpty());
    QVERIFY(r->idle());
    QCOMPARE(r->server.requestCount(), 0);
}

void TestAccountsController::hrAccessOnlyForMaster_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("sent");
    QTest::newRow("MASTER") << "MASTER" << true;
    QTest::newRow("ADMIN") << "ADMIN" << false;
    QTest::newRow("MANAGER") << "MANAGER" << false;
    QTest::newRow("lower-case master") << "master" << false;
}

void TestAccountsController::hrAccessOnlyForMaster()
{
    QFETCH(QString, role);
    QFETCH(bool, sent);
    auto r = rig();
    QVERIFY(r->signIn(role));
    r->reset();
    // The route is served for the refused roles as well, so a request sent by mistake would
    // succeed and show up in the count and the log.
    r->server.on("PATCH", QStringLiteral("/api/v1/users/u-1"), FakeResponse::json(QJsonObject()));
    r->accounts->setHrAccess(QStringLiteral("u-1"), true);
    // Read straight after the call: a request that was accepted makes the controller busy at once,
    // before the event loop runs.
    QCOMPARE(r->accounts->busy(), sent);
    QVERIFY(r->idle());
    QCOMPARE(r->server.requestCount("PATCH", QStringLiteral("/api/v1/users/u-1")), sent ? 1 : 0);
    QCOMPARE(r->log.contains(QStringLiteral("saved")), sent);
}

void TestAccountsController::writesRefusedForOtherRoles_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("sent");
    // The managers' rows use a role above their own on purpose. The client sends it unchanged,
    // while SELLER and USER send nothing at all.
    QTest::newRow("ADMIN creates a master") << "ADMIN" << true;
    QTest::newRow("MANAGER creates a master") << "MANAGER" << true;
    QTest::newRow("SELLER") << "SELLER" << false;
    QTest::newRow("USER") << "USER" << false;
}

void TestAccountsController::writesRefusedForOtherRoles()
{
    QFETCH(QString, role);
    QFETCH(bool, sent);
    auto r = rig();
    QVERIFY(r->signIn(role));
    r->reset();
    r->server.on("POST", kUsers, FakeResponse::json(QJsonObject()));
    r->server.on("PATCH", QStringLiteral("/api/v1/users/u-1"), FakeResponse::json(QJsonObject()));
    r->server.on(
        "POST", QStringLiteral("/api/v1/users/u-1/password"), FakeResponse::json(QJsonObject()));

    // The role code is the caller's business; the server enforces its rules.
    r->accounts->create(QStringLiteral("yeni"), kPassword, QStringLiteral("MASTER"));
    // Each call has to finish before the next, since a busy controller drops calls. Without the
    // waits the later writes would be missing for the allowed roles too.
    QVERIFY(r->idle());
    r->accounts->update(QStringLiteral("u-1"), QStringLiteral("USER"), true);
    QVERIFY(r->idle());
    r->accounts->resetPassword(QStringLiteral("u-1"), kPassword);
    QVERIFY(r->idle());

    QCOMPARE(r->server.requestCount("POST", kUsers), sent ? 1 : 0);
    QCOMPARE(r->server.requestCount("PATCH", QStringLiteral("/api/v1/users/u-1")), sent ? 1 : 0);
    QCOMPARE(
        r->server.requestCount("POST", QStringLiteral("/api/v1/users/u-1/password")), sent ? 1 : 0);
    // The first request to the users path is the POST, because the reset cleared the load of the
    // sign-in and the create comes before its own reload.
    if (sent)
        QCOMPARE(r->server.requestsTo(kUsers).first().json().toObject().value("role"),
            QJsonValue("MASTER"));
    else
        QVERIFY(r->log.isEmpty());
}

void TestAccountsController::failedWrite()
{
    auto r = signedIn();
    QVERIFY(r);
    // A 409 is a clear refusal: nothing was stored, so the outcome is known, the list is not read
    // again and the server's own sentence is shown.
    r->server.on("POST", kUsers,
        FakeResponse::error(409, QStringLiteral("Bu kullanıcı adı zaten kullanılıyor.")));
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    QVERIFY(r->accounts->failed());
    QCOMPARE(r->accounts->message(), QStringLiteral("Bu kullanıcı adı zaten kullanılıyor."));
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
    QCOMPARE(r->server.requestCount("GET", kUsers), 0);

    QVERIFY(!r->accounts->outcomeUnknown());

    // A connection that closes after the request went out: the change may
    // have been saved, and the list is read again to show it.
    r->reset();
    // The status 200 never reaches the client, as the connection closes without a reply. To the
    // controller this is a request that went out and may or may not have been carried out.
    FakeResponse closed = FakeResponse::empty(200);
    closed.delivery = FakeResponse::Delivery::CloseWithoutReply;
    r->server.on("PATCH", QStringLiteral("/api/v1/users/u-1"), closed);
    r->accounts->update(QStringLiteral("u-1"), QStringLiteral("SELLER"), true);
    QVERIFY(r->idle());
    QVERIFY(r->accounts->failed());
    QVERIFY(r->accounts->outcomeUnknown());
    QCOMPARE(r->accounts->message(),
        QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. Kullanıcı listesi "
                       "yeniden okundu; hesabı açıp kontrol edin, gerekirse değişikliği yeniden "
                       "kaydedin: kaydetmeden önce hesap yeniden okunur."));
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
    QCOMPARE(r->server.requestCount("GET", kUsers), 1);

    // The next success clears the verdict: the account read before the
    // change goes again is as it was read, so the change goes.
    r->server.on("PATCH", QStringLiteral("/api/v1/users/u-1"), FakeResponse::json(QJsonObject()));
    // After an unknown outcome the same change first reads the account. The list still shows "u-1"
    // as USER while SELLER was sent, so the change isn't there yet and the PATCH goes out.
    r->accounts->update(QStringLiteral("u-1"), QStringLiteral("SELLER"), true);
    QVERIFY(r->idle());
    QVERIFY(!r->accounts->failed());
    QCOMPARE(r->accounts->message(), kSaved);
}

void TestAccountsController::failedLoadAfterSuccessfulWrite()
{
    auto r = signedIn();
    QVERIFY(r);
    r->server.on("POST", kUsers, FakeResponse::json(QJsonObject()));
    // The create succeeds and its reload fails without a sentence from the server. `saved` is
    // still raised, but the message and the failed state then belong to the reload.
    r->server.on("GET", kUsers, FakeResponse::error(503, QString()));
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    QTRY_VERIFY(r->log.contains(QStringLiteral("saved")));
    QVERIFY(r->idle());
    QVERIFY(r->accounts->failed());
    QCOMPARE(r->accounts->message(), kGeneric);
}

void TestAccountsController::updateWithPasswordRightsFail()
{
    auto r = signedIn();
    QVERIFY(r);
    // The rights go first and the password second. When the rights are refused the password is not
    // sent, so one request is all the server sees and nothing is half done.
    r->server.on("PATCH", QStringLiteral("/api/v1/users/u-1"),
        FakeResponse::error(422, QStringLiteral("Rol geçersiz.")));
    r->accounts->update(QStringLiteral("u-1"), QStringLiteral("SELLER"), true, kPassword);
    QVERIFY(r->idle());
    QCOMPARE(r->server.requestCount(), 1);
    QVERIFY(r->accounts->failed());
    QVERIFY(r->accounts->message().startsWith(QStringLiteral("Rol geçersiz.")));
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
}

void TestAccountsController::updateWithPasswordPasswordFails()
{
    auto r = signedIn();
    QVERIFY(r);
    r->server.on("PATCH", QStringLiteral("/api/v1/users/u-1"), FakeResponse::json(QJsonObject()));
    // Held, so that the test can look at the moment between the two parts, when the rights are
    // stored and the password is not yet answered.
    r->server.on("POST", QStringLiteral("/api/v1/users/u-1/password"),
        FakeResponse::error(400, QStringLiteral("Parola çok zayıf.")).held());

    r->accounts->update(QStringLiteral("u-1"), QStringLiteral("SELLER"), false, kPassword);
    QVERIFY(r->server.waitForRequests(2));
    // Both parts are one save: busy throughout, nothing else may start.
    QVERIFY(r->accounts->busy());
    // A single change signal: finishing the first part is not announced, since an idle state in
    // between would let another call start and would look like a finished save.
    QCOMPARE(r->log, QStringList { "changed:busy" });
    r->accounts->load();
    QCOMPARE(r->server.requestCount(), 2);
    QCOMPARE(
        r->server.requests().at(0).body, compact({ { "role", "SELLER" }, { "is_active", false } }));
    QCOMPARE(r->server.requests().at(1).target, QByteArray("/api/v1/users/u-1/password"));
    QCOMPARE(r->server.requests().at(1).body, compact({ { "password", kPassword } }));

    r->server.releaseAll();
    // The list is read again although the save failed as a whole, because the rights part was
    // stored and the rows shown would otherwise be out of date.
    QTRY_COMPARE(r->server.requestCount("GET", kUsers), 1);
    QVERIFY(r->idle());
    // The rights are saved and the list shows them, but the user is told
    // plainly that the password did not change.
    QVERIFY(r->accounts->failed());
    QCOMPARE(r->accounts->message(),
        QStringLiteral("Yetkiler kaydedildi, ancak parola değiştirilemedi. Parola çok zayıf."));
    QVERIFY(!r->log.contains(QStringLiteral("saved")));

    // Both parts succeeding is one success.
    r->reset();
    r->server.on(
        "POST", QStringLiteral("/api/v1/users/u-1/password"), FakeResponse::json(QJsonObject()));
    r->accounts->update(QStringLiteral("u-1"), QStringLiteral("USER"), true, kPassword);
    QTRY_COMPARE(r->server.requestCount("GET", kUsers), 1);
    QVERIFY(r->idle());
    // One PATCH, one POST and one reload. No look at the account comes first, since the failure
    // before was a plain refusal and left nothing unknown about it.
    QCOMPARE(r->server.requestCount(), 3);
    QCOMPARE(r->log.count(QStringLiteral("saved")), 1);
    QVERIFY(!r->accounts->failed());
    QCOMPARE(r->accounts->message(), kSaved);
}

// ---------------------------------------------------------------------------
// One request at a time

void TestAccountsController::callsRefusedWhileBusy_data()
{
    QTest::addColumn<Call>("call");
    QTest::newRow("load") << Call([](AccountsController *a) { a->load(QStringLiteral("x"), 2); });
    QTest::newRow("create") << Call([](AccountsController *a) {
        a->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    });
    QTest::newRow("update") << Call([](AccountsController *a) {
        a->update(QStringLiteral("u-1"), QStringLiteral("USER"), true);
    });
    QTest::newRow("update with password") << Call([](AccountsController *a) {
        a->update(QStringLiteral("u-1"), QStringLiteral("USER"), true, kPassword);
    });
    QTest::newRow("HR access") << Call(
        [](AccountsController *a) { a->setHrAccess(QStringLiteral("u-1"), true); });
    QTest::newRow("reset") << Call(
        [](AccountsController *a) { a->resetPassword(QStringLiteral("u-1"), kPassword); });
    QTest::newRow("own password while the list loads") << Call(
        [](AccountsController *a) { a->changePassword(QStringLiteral("eski"), kPassword); });
}

void TestAccountsController::callsRefusedWhileBusy()
{
    QFETCH(Call, call);
    auto r = signedIn();
    QVERIFY(r);
    r->server.on("GET", kUsers, FakeResponse::json(listAnswer(1, 1)).held());
    r->accounts->load(QStringLiteral("ilk"), 1);
    QVERIFY(r->server.waitForRequests(1));
    // Clears the log alone and not the requests, so that the held load still counts in the total
    // of one checked at the end.
    r->log.clear();

    call(r->accounts.get());
    QVERIFY(r->log.isEmpty());
    // The refused load asked for page 2. The page must not move, or it would no longer match the
    // rows that the running load brings.
    QCOMPARE(r->accounts->page(), 1);
    r->server.releaseAll();
    QVERIFY(r->idle());
    // Checked after the held answer was released: a call refused while busy is dropped for good,
    // not queued to run once the controller is free.
    QCOMPARE(r->server.requestCount(), 1);
    QCOMPARE(r->log, QStringList { "changed:idle" });
}

// ---------------------------------------------------------------------------
// The own password

void TestAccountsController::changePasswordEndsSession()
{
    auto r = rig();
    // Signs in with the login remembered, so that there is a vault entry and a settings key whose
    // removal can be checked after the password change.
    QVERIFY(r->signIn(QStringLiteral("MASTER"), true));
    const QString key = r->settings.savedLoginKey();
    QVERIFY(!key.isEmpty());
    QVERIFY(r->vault->contains(key));
    r->reset();
    r->server.on("POST", kChangePassword, FakeResponse::json(QJsonObject { { "ok", true } }));

    r->accounts->changePassword(QStringLiteral("eski parola"), kPassword);
    QVERIFY(r->accounts->busy());
    // Success is seen by the sign-out and not by `saved`: the old session ends, and the person
    // signs in again with the new password.
    QTRY_VERIFY(r->log.contains(QStringLiteral("signedOut")));
    QCOMPARE(r->server.requestCount(), 1);
    const FakeRequest request = r->server.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/api/v1/auth/change-password"));
    QCOMPARE(request.body,
        compact({ { "current_password", "eski parola" }, { "new_password", kPassword } }));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-1"));

    // No `saved`: the session ends and the controller resets with it.
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
    QVERIFY(!r->session->authenticated());
    // The sentence is the session's notice and not an error, since the controller's own message is
    // emptied by the reset and the sign-in page is what the person sees next.
    QCOMPARE(r->session->notice(), kPasswordChanged);
    QCOMPARE(r->session->error(), QString());
    QCOMPARE(r->accounts->users(), QVariantList());
    QCOMPARE(r->accounts->total(), 0);
    QCOMPARE(r->accounts->page(), 1);
    QCOMPARE(r->accounts->message(), QString());
    QVERIFY(!r->accounts->busy());
    QVERIFY(!r->accounts->failed());

    // The remembered sign-in is deleted.
    QTRY_VERIFY(!r->session->busy());
    QVERIFY(!r->vault->contains(key));
    QCOMPARE(r->settings.savedLoginKey(), QString());
    QCOMPARE(r->server.requestCount("GET", kUsers), 0);
}

void TestAccountsController::changePasswordFailure()
{
    auto r = signedIn();
    QVERIFY(r);
    r->server.on(
        "POST", kChangePassword, FakeResponse::error(400, QStringLiteral("Mevcut parola hatalı.")));
    // A refused change leaves everything as it was: the session stays signed in and the three rows
    // of the list stay shown.
    r->accounts->changePassword(QStringLiteral("yanlis"), kPassword);
    QVERIFY(r->idle());
    QVERIFY(r->accounts->failed());
    QCOMPARE(r->accounts->message(), QStringLiteral("Mevcut parola hatalı."));
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->accounts->users().size(), 3);
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
    QVERIFY(!r->log.contains(QStringLiteral("signedOut")));
}

void TestAccountsController::changePasswordForEveryRole()
{
    auto r = rig();
    // A SELLER may not read or change the users list, but the own password is outside that gate
    // and its change is sent.
    QVERIFY(r->signIn(QStringLiteral("SELLER")));
    r->reset();
    r->server.on("POST", kChangePassword, FakeResponse::json(QJsonObject()));
    r->accounts->changePassword(QStringLiteral("eski"), kPassword);
    QTRY_VERIFY(r->log.contains(QStringLiteral("signedOut")));
    QCOMPARE(r->server.requestCount("POST", kChangePassword), 1);
    QCOMPARE(r->session->notice(), kPasswordChanged);
    QCOMPARE(r->session->error(), QString());
}

// The own password's change whose answer is lost: the dialog has no list, and
// the new password may already be in force. The same change sent again is
// refused for its current password: the first one may have gone through, or
// another session's or an administrator's change: not known.
void TestAccountsController::changePasswordAnswerLost()
{
    auto r = signedIn();
    QVERIFY(r);
    // Loses one answer; the POST after it gets the route set below. The session must not end on
    // the lost answer, since the old password may still be the valid one.
    r->server.hangUpOnce("POST", kChangePassword);
    r->accounts->changePassword(QStringLiteral("eski-parola"), kPassword);
    QVERIFY(r->idle());
    QVERIFY(r->accounts->failed());
    QVERIFY(r->accounts->outcomeUnknown());
    QCOMPARE(r->accounts->message(),
        QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. Yeni parolanız "
                       "geçerli olabilir; bir sonraki girişte önce yeni parolanızı deneyin."));
    QVERIFY(r->session->authenticated());
    // Unlike a lost write on the users page, no list is read here: it would tell nothing about
    // whether the password changed.
    QCOMPARE(r->server.requestCount("GET", kUsers), 0);

    // The same refusal is a known outcome in changePasswordFailure. After an unknown change it
    // isn't, because the current password may be wrong precisely because the first change went
    // through.
    r->server.on(
        "POST", kChangePassword, FakeResponse::error(422, QStringLiteral("Mevcut parola hatalı.")));
    r->accounts->changePassword(QStringLiteral("eski-parola"), kPassword);
    QVERIFY(r->idle());
    QVERIFY(r->accounts->failed());
    QVERIFY(r->accounts->outcomeUnknown());
    QCOMPARE(r->accounts->message(),
        QStringLiteral("Mevcut parola hatalı. Parola değişikliğinizin sonucu bilinmiyor: "
                       "gönderdiğiniz mevcut parola artık geçerli değil; önceki değişikliğiniz ya "
                       "da başka bir işlem parolanızı değiştirmiş olabilir. Oturumu kapatıp önce "
                       "yeni parolanızla giriş yapmayı deneyin; olmazsa yöneticinizden parolanızı "
                       "yenilemesini isteyin."));
    QVERIFY(r->session->authenticated());

    // A server error is no refusal: the change may have gone through again.
    r->server.on("POST", kChangePassword, FakeResponse::error(500, QStringLiteral("Bakımdayız.")));
    r->accounts->changePassword(QStringLiteral("eski-parola"), kPassword);
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->message(),
        QStringLiteral("Bakımdayız. İşlem yine de kaydedilmiş olabilir. Yeni parolanız geçerli "
                       "olabilir; bir sonraki girişte önce yeni parolanızı deneyin."));
}

namespace {

// The accounts list of the fake server: the accounts made so far, searched by
// name; with `readable` false every read of it fails.
struct MadeAccounts
{
    // A name is added for every create carried out and duplicates are kept, so a second account of
    // the same name would show up as a longer list.
    QStringList names;
    bool readable = true;
    // The user names listed as lists, as a careless server sends them.
    bool namesAsLists = false;

    // The search matches a part of the name, and an empty search matches every account. One
    // handler therefore serves both the look for a new account by its name and the reload of the
    // whole list.
    FakeResponse answer(const FakeRequest &request) const
    {
        if (!readable)
            return FakeResponse::error(503, QStringLiteral("Liste okunamıyor."));
        QJsonArray items;
        const QString search = request.queryValue(QStringLiteral("search"));
        for (const QString &name : names) {
            // The id is derived from the name, so a test can tell which account was found: "ali"
            // is "u-ali".
            if (name.contains(search))
                items.append(QJsonObject { { "id", "u-" + name },
                    { "username",
                        namesAsLists ? QJsonValue(QJsonArray { name }) : QJsonValue(name) },
                    { "role", "USER" }, { "is_active", true }, { "hr_access", false } });
        }
        return FakeResponse::json(QJsonObject { { "items", items }, { "total", items.size() } });
    }
};

} // namespace

void TestAccountsController::createWhoseOutcomeIsUnknown_data()
{
    // `fault` chooses how the POST is answered: "lost" hangs up, "error" gives a 500, and any
    // other value a 201 with a body that is not JSON. `made` says whether the account was stored
    // all the same.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("message");
    // True where the look did not settle whether the account is listed, so it can be looked for or
    // sent again. False once an account of the name was found, although its origin is still not
    // known.
    QTest::addColumn<bool>("unresolved");
    QTest::addColumn<bool>("namesAsLists");
    // The password sent is never shown again: an account of the name with
    // the role sent is not known to be this create's.
    const QString made = QStringLiteral(
        "ali hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor, ama sunucu her "
        "bilgiyi geri göstermiyor (Parola): hesabın bu gönderimle oluşturulup oluşturulmadığı "
        "bilinmiyor; bu ad başka birinin hesabı olabilir. Hesap yeniden gönderilmedi. Sunucu "
        "hesabın ne zaman oluşturulduğunu göstermiyor. Hesap sizinse “Hesabı aç” ile açıp "
        "“Parolayı yenile” ile parolasını yeniden belirleyin; değilse başka bir kullanıcı adı "
        "seçin ya da hesabın sahibine sorun.");
    // The three faults with a stored account expect the same sentence, because it rests on what
    // the list shows and not on how the answer went missing.
    QTest::newRow("answer lost, account made") << "lost" << true << true << made << false << false;
    QTest::newRow("server error, account made")
        << "error" << true << true << made << false << false;
    QTest::newRow("unreadable answer, account made")
        << "unreadable" << true << true << made << false << false;
    QTest::newRow("answer lost, account not made")
        << "lost" << false << true
        << QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. ali hesabı "
                          "kullanıcı listesinde henüz görünmüyor; sunucu kaydı geç tamamlayabilir. "
                          "“Hesabı yeniden ara” ile yeniden bakın. Hesap yine yoksa “Yeniden "
                          "gönder…” ile gönderin; göndermeden önce hesap listede bir kez daha "
                          "aranır.")
        << true << false;
    QTest::newRow("answer lost, list not read")
        << "lost" << true << false
        << QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. ali hesabı "
                          "kullanıcı listesinde aranamadı: Liste okunamıyor. “Hesabı yeniden ara” "
                          "ile yeniden bakın.")
        << true << false;
    // A listed row whose user name cannot be read could be the account: the
    // look failed, never "not listed".
    QTest::newRow("answer lost, listed name unreadable")
        << "lost" << true << true
        << QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. ali hesabı "
                          "kullanıcı listesinde aranamadı: Sunucunun gönderdiği kullanıcı "
                          "listesindeki Satır 1 · Kullanıcı adı geçerli bir değer değil. Yanıt "
                          "kullanılmadı; yeniden "
                          "denemek bunu düzeltmez, sunucu yöneticinize bildirin. “Hesabı yeniden "
                          "ara” ile yeniden bakın.")
        << true << true;
}

// A new account whose outcome is unknown is looked for in the list: never
// told as made, since its password is not shown again; the sentence says
// what is known, never "the list" of nothing.
void TestAccountsController::createWhoseOutcomeIsUnknown()
{
    QFETCH(QString, fault);
    QFETCH(bool, made);
    QFETCH(bool, readable);
    QFETCH(bool, unresolved);
    QFETCH(bool, namesAsLists);
    auto r = signedIn();
    QVERIFY(r);
    // Shared with the route handlers, which the server keeps and calls later, so a change made in
    // the POST is what the next GET lists.
    auto accounts = std::make_shared<MadeAccounts>();
    accounts->readable = readable;
    accounts->namesAsLists = namesAsLists;
    r->server.on("GET", kUsers,
        [accounts](const FakeRequest &request) { return accounts->answer(request); });
    r->server.on("POST", kUsers, [accounts, fault, made](const FakeRequest &) {
        // The account is stored before the fault is chosen, as on a server that did its work and
        // then failed to say so.
        if (made)
            accounts->names.append(QStringLiteral("ali"));
        if (fault == QLatin1String("lost"))
            return FakeResponse::hangUp();
        if (fault == QLatin1String("error"))
            return FakeResponse::error(500, QStringLiteral("Sunucu hatası."));
        // The status says created but the body can't be read, so it is no proof: the controller
        // treats it like a lost answer and looks the account up.
        return FakeResponse::text("<html>", "text/html", 201);
    });
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    QTEST(r->accounts->message(), "message");
    QVERIFY(r->accounts->failed());
    QVERIFY(r->accounts->outcomeUnknown());
    QCOMPARE(r->accounts->createUnresolved(), unresolved);
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
    // The account was looked for by its name, and the list shown read again.
    const QStringList reads = r->sent().filter(QStringLiteral("GET /api/v1/users"));
    // The look asks for the name sent, on page 1, not for the list as the page shows it, where the
    // new account could be on another page.
    QCOMPARE(reads.first(), QStringLiteral("GET ") + AccountsController::listPath("ali", 1));
    // Two reads when the look succeeded: the search for "ali", then the list shown. When the list
    // failed or its names couldn't be read, the second read is not made and the count is 1.
    const bool looked = readable && !namesAsLists;
    QCOMPARE(reads.size(), looked ? 2 : 1);
    if (looked)
        QCOMPARE(reads.last(), QStringLiteral("GET ") + AccountsController::listPath(QString(), 1));
}

void TestAccountsController::aColleaguesAccountOfTheNameIsAnother_data()
{
    // Whether the answers carry the server's date. Without it, the creation time in the record
    // can't be placed before or after the send.
    QTest::addColumn<bool>("clock");
    QTest::addColumn<QString>("message");
    // Made before the send by the server's clock: a colleague's account.
    QTest::newRow("made before the send")
        << true
        << QStringLiteral(
               "Sunucuda “depo” kullanıcı adlı başka bir hesap zaten vardı (gönderimden önce "
               "oluşturulmuş); hesap bu gönderimle oluşturulmadı. Girdikleriniz "
               "düzenleyicide duruyor; başka bir kullanıcı adı seçin ya da hesabın "
               "sahibine sorun.");
    // The server's clock not known: whose account it is is not known. When
    // it was made tells the person; its password is set only by one who
    // knows it is theirs.
    QTest::newRow("clock not known")
        << false
        << QStringLiteral(
               "depo hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor, ama sunucu "
               "her bilgiyi geri göstermiyor (Parola): hesabın bu gönderimle "
               "oluşturulup oluşturulmadığı bilinmiyor; bu ad başka birinin hesabı "
               "olabilir. Hesap yeniden gönderilmedi. Hesap sunucuda 01.02.2025 "
               "11:00:00 tarihinde oluşturulmuş. Hesap sizinse “Hesabı aç” ile açıp "
               "“Parolayı yenile” ile parolasını yeniden belirleyin; değilse başka bir "
               "kullanıcı adı seçin ya da hesabın sahibine sorun.");
}

// A new account "depo" with the role of a colleague's account of that name,
// whose send failed without being stored: never told as made, and never
// advised to reset the password of what may be a colleague's account but on
// the person's knowing it is theirs.
void TestAccountsController::aColleaguesAccountOfTheNameIsAnother()
{
    QFETCH(bool, clock);
    QFETCH(QString, message);
    auto r = signedIn();
    QVERIFY(r);
    // The stamp is 08:00 in UTC and the expected sentence says 11:00, so the time is shown three
    // hours ahead of UTC. The role is the one the create will send, so the role gives no hint that
    // the account is another's.
    const QJsonObject colleague { { "id", "u-depo" }, { "username", "depo" }, { "role", "USER" },
        { "is_active", true }, { "hr_access", false }, { "created_at", "2025-02-01T08:00:00Z" } };
    FakeResponse list
        = FakeResponse::json(QJsonObject { { "items", QJsonArray { colleague } }, { "total", 1 } });
    // One way the list answer carries a date more than a year after the account was made, so the
    // account clearly stood before the send. The other way an invalid QDateTime leaves the server
    // without a clock to show.
    if (clock)
        list.headers.append(
            qMakePair(QByteArray("Date"), QByteArray("Fri, 10 Apr 2026 10:00:00 GMT")));
    else
        r->server.setDateClock([] { return QDateTime(); });
    r->server.on("GET", kUsers, list);
    // Gives the client an answer from this server, with or without its date, before the create
    // goes out.
    r->accounts->load();
    QVERIFY(r->idle());
    r->server.on("POST", kUsers, FakeResponse::error(500, QStringLiteral("Sunucu hatası.")));
    r->accounts->create(QStringLiteral("depo"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->message(), message);
    QVERIFY(r->accounts->failed());
    // With the clock known the case is settled: the account is another's and this create made
    // nothing. Without it, the outcome stays open.
    QCOMPARE(r->accounts->outcomeUnknown(), !clock);
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
    const QString said = r->accounts->message();
    // Resetting the password of someone else's account would lock that person out. The sentence
    // for the unknown clock therefore puts the condition, that the account is the person's, ahead
    // of the advice; the other sentence gives no such advice.
    QVERIFY(!said.contains(QStringLiteral("Parolayı yenile"))
        || said.indexOf(QStringLiteral("Hesap sizinse"))
            < said.indexOf(QStringLiteral("Parolayı yenile")));
    // The account is offered for opening when it may be the person's. One proven to be older than
    // the send is not offered, and the id comes back empty.
    QCOMPARE(r->accounts->foundAccount().value(QStringLiteral("id")).toString(),
        clock ? QString() : QStringLiteral("u-depo"));
    // Neither outcome may lead to a second send: the server refused nothing, so another POST could
    // make a second account.
    QCOMPARE(r->server.requestCount("POST", kUsers), 1);
}

// A retry of a new account whose outcome was unknown looks for it first and
// never makes it twice; one not found is made.
void TestAccountsController::createAgainLooksFirst()
{
    auto r = signedIn();
    QVERIFY(r);
    auto accounts = std::make_shared<MadeAccounts>();
    // The list can't be read at first, so the look after the lost answer fails and the controller
    // has to remember that "ali" is still open.
    accounts->readable = false;
    r->server.on("GET", kUsers,
        [accounts](const FakeRequest &request) { return accounts->answer(request); });
    // The first create is stored and its answer lost; a later one would be stored and answered. A
    // repeated send would therefore look like success to the client and show up here as a second
    // name.
    r->server.on("POST", kUsers, [accounts](const FakeRequest &request) {
        accounts->names.append(request.json().toObject().value("username").toString());
        return accounts->names.size() == 1
            ? FakeResponse::hangUp()
            : FakeResponse::json(QJsonObject { { "id", "u-x" } }, 201);
    });
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    QVERIFY(r->accounts->outcomeUnknown());

    accounts->readable = true;
    r->reset();
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    // The second create turns into a look, which finds the account, so nothing is posted and the
    // server still holds one "ali".
    QCOMPARE(r->server.requestCount("POST", kUsers), 0);
    QCOMPARE(accounts->names, QStringList { QStringLiteral("ali") });
    // Listed with the role sent; whether its password is the one sent is
    // not known.
    QVERIFY(r->accounts->outcomeUnknown());
    QVERIFY(!r->accounts->createUnresolved());
    QVERIFY(!r->log.contains(QStringLiteral("saved")));

    // Another name is made at once.
    r->reset();
    // The open question is tied to the name. "veli" has nothing to look for, so the POST is the
    // very first request, with no read ahead of it.
    r->accounts->create(QStringLiteral("veli"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    QCOMPARE(r->server.requestCount("POST", kUsers), 1);
    QCOMPARE(r->sent().first(), QStringLiteral("POST /api/v1/users"));
}

// A new account that the server makes only after the client gave up on the
// answer, with a server that would make a second account of the same name:
// not listed yet, it is sent again neither by a look nor by the same create
// asked for again; once the server has finished, the look finds it. Only
// the person's choice sends an unresolved account again, after one more look.
void TestAccountsController::unresolvedCreateIsSentOnlyByChoice()
{
    auto r = signedIn();
    QVERIFY(r);
    auto accounts = std::make_shared<MadeAccounts>();
    r->server.on("GET", kUsers,
        [accounts](const FakeRequest &request) { return accounts->answer(request); });
    r->server.on("POST", kUsers, [accounts](const FakeRequest &request) {
        const QString name = request.json().toObject().value("username").toString();
        accounts->names.append(name);
        return FakeResponse::json(QJsonObject { { "id", "u-" + name } }, 201);
    });
    // The server takes the request but carries it out when told to, further down. Until then no
    // read can list the account, however often it is looked for.
    r->server.carryOutLateOnce("POST", kUsers);
    // Shortens the client's wait so that it gives up while the server is still holding the create.
    // The limit is lifted again below, before the calls that must get their answers.
    r->api.setDeadlineLimit(1000);
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    r->api.setDeadlineLimit(0);
    QVERIFY(accounts->names.isEmpty());
    QVERIFY(r->accounts->createUnresolved());
    QVERIFY(r->accounts->outcomeUnknown());
    QVERIFY2(r->accounts->message().contains(QStringLiteral("henüz görünmüyor")),
        qPrintable(r->accounts->message()));

    r->accounts->lookForAccount();
    QVERIFY(r->idle());
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    // One POST in total after the first create, one look and the same create asked for again. That
    // the account isn't listed yet is no proof that it won't be made.
    QCOMPARE(r->server.requestCount("POST", kUsers), 1);
    QVERIFY(r->accounts->createUnresolved());
    QVERIFY2(r->accounts->message().startsWith(QStringLiteral(
                 "ali hesabının önceki kaydının sonucu bilinmiyor; hesap gönderilmedi.")),
        qPrintable(r->accounts->message()));

    r->server.carryOutLate();
    // The late create runs after the call returns, so the test waits for the name to appear before
    // it looks again.
    QTRY_COMPARE(accounts->names, QStringList { QStringLiteral("ali") });
    r->reset();
    r->accounts->lookForAccount();
    QVERIFY(r->idle());
    QVERIFY(!r->accounts->createUnresolved());
    // Finding the account ends the search but not the doubt: its password isn't shown, so it is
    // not announced as saved.
    QVERIFY(r->accounts->outcomeUnknown());
    QVERIFY(!r->log.contains(QStringLiteral("saved")));
    QCOMPARE(r->server.requestCount("POST", kUsers), 0);
    QCOMPARE(accounts->names, QStringList { QStringLiteral("ali") });
    // Found: nothing is left to send again.
    const int sent = r->server.requestCount();
    // Takes no arguments because it works on the create the controller still holds. With none held
    // it does nothing, not even a read.
    r->accounts->sendAccountAgain();
    QVERIFY(r->idle());
    QCOMPARE(r->server.requestCount(), sent);

    // Not made at all: the person's choice sends it, after one more look.
    r->server.hangUpOnce("POST", kUsers);
    // This route answers without adding to the shared names, so "veli" is not listed by any look
    // and the case stays "not made" until the person sends it.
    r->server.on("POST", kUsers, FakeResponse::json(QJsonObject { { "id", "u-veli" } }, 201));
    r->accounts->create(QStringLiteral("veli"), kPassword, QStringLiteral("USER"));
    QVERIFY(r->idle());
    QVERIFY(r->accounts->createUnresolved());
    r->reset();
    r->accounts->sendAccountAgain();
    QVERIFY(r->idle());
    // The order matters: the look by name goes out first and the POST follows once the name is not
    // found, in case the account appeared since the last look.
    QCOMPARE(r->sent().first(), QStringLiteral("GET ") + AccountsController::listPath("veli", 1));
    QCOMPARE(r->server.requestCount("POST", kUsers), 1);
    // The password has to be the one first typed. The controller keeps it with the unresolved
    // create, since the page gives it no values when it asks to send again.
    for (const FakeRequest &request : r->server.requestsTo(kUsers)) {
        if (request.method == "POST")
            QCOMPARE(request.json().toObject().value("password").toString(), kPassword);
    }
    QVERIFY(!r->accounts->createUnresolved());
    QVERIFY(r->log.contains(QStringLiteral("saved")));
}

// ---------------------------------------------------------------------------

// "mudur2", Yönetici, made by the person's own send whose answer was lost,
// with the answers' "Date" a second ahead of the clock that stamped it: not
// another account made before the send, and not proven the person's (its
// password is never shown again). The person is told when it was made and
// when the send reached the server, and is offered the account itself, to
// set its password once they know it is theirs.
void TestAccountsController::createFoundBesideTheSend()
{
    auto r = signedIn();
    QVERIFY(r);
    // With the answers' date one second ahead, an account stamped at 10:00:00 is made while the
    // date says 10:00:01. A strict comparison would call the person's own account older than the
    // send.
    r->server.setDateClock([] { return QDateTime::currentDateTimeUtc().addSecs(1); });
    // Gives the client an answer with the shifted date before the create, so the send is placed by
    // that clock.
    r->accounts->load();
    QVERIFY(r->idle());
    // An empty object means that no account was made yet, and the list route then answers with no
    // rows.
    auto made = std::make_shared<QJsonObject>();
    r->server.on("GET", kUsers, [made](const FakeRequest &) {
        const QJsonArray items = made->isEmpty() ? QJsonArray() : QJsonArray { *made };
        return FakeResponse::json(QJsonObject { { "items", items }, { "total", items.size() } });
    });
    // The role is copied from the request, so the record found agrees with what was sent. The time
    // is written in whole seconds, which can make the stamp up to a second older still.
    r->server.on("POST", kUsers, [made](const FakeRequest &request) {
        *made = QJsonObject { { "id", "u-mudur2" }, { "username", "mudur2" },
            { "role", request.json().toObject().value("role") }, { "is_active", true },
            { "hr_access", false },
            { "created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate) } };
        return FakeResponse::hangUp();
    });
    r->accounts->create(QStringLiteral("mudur2"), kPassword, QStringLiteral("ADMIN"));
    QVERIFY(r->idle());
    const QString said = r->accounts->message();
    // These words tell of an account that stood before the send. They must not appear here, where
    // a gap of a second between clocks proves nothing.
    QVERIFY2(!said.contains(QStringLiteral("zaten vardı")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
    QVERIFY2(
        said.contains(QStringLiteral(" tarihinde oluşturulmuş; gönderiminiz ")), qPrintable(said));
    QVERIFY2(
        said.endsWith(QStringLiteral("Hesap sizinse “Hesabı aç” ile açıp “Parolayı yenile” ile "
                                     "parolasını yeniden belirleyin; değilse başka bir "
                                     "kullanıcı adı seçin ya da hesabın sahibine sorun.")),
        qPrintable(said));
    QVERIFY(r->accounts->outcomeUnknown());
    QCOMPARE(r->accounts->foundAccount().value(QStringLiteral("id")).toString(),
        QStringLiteral("u-mudur2"));
    QCOMPARE(r->server.requestCount("POST", kUsers), 1);
    // Leaving the new account's editor leaves the account found.
    r->accounts->leaveUnresolvedAccount();
    QVERIFY(r->accounts->foundAccount().isEmpty());
}

void TestAccountsController::rightsSentAgainOnTheAccountAsRead_data()
{
    // Whether the first PATCH, the one whose answer is lost, changed the record. The client can't
    // see this and has to tell it from the record it reads.
    QTest::addColumn<bool>("stored");
    // The role another account gives "depo" after the lost answer; "" for none.
    QTest::addColumn<QString>("between");
    // Makes the list fail for the second save, so the account can't be compared with what was
    // sent.
    QTest::addColumn<bool>("lookFails");
    // How many times the change went, and whether the person was asked.
    QTest::addColumn<int>("sends");
    // `sends` counts the first, lost PATCH too: 1 means that the second save sent nothing, 2 that
    // it went again.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("told");
    QTest::newRow("stored, nothing since: told saved, not sent again")
        << true << QString() << false << 1 << false
        << QStringLiteral("Önceki gönderiminiz kaydedilmiş: hesap sunucuda gönderdiğiniz gibi "
                          "görünüyor; değişiklik yeniden gönderilmedi.");
    QTest::newRow("not stored, nothing since: sent again")
        << false << QString() << false << 2 << false << kSaved;
    QTest::newRow("stored, then Yönetici by another account: asked, then sent")
        << true << QStringLiteral("ADMIN") << false << 2 << true
        << QStringLiteral(
               "Kullanıcı işlemi kaydedildi. Hesap, önceki gönderiminizden sonra başka bir "
               "işlemle de değişti (Rol “Yönetici”). Listede hesabın şimdiki hâline bakın.");
    // Expects the same as the row before it. Once another account has set the role, the record no
    // longer shows whether the first send was stored, so both cases have to ask.
    QTest::newRow("not stored, then Yönetici by another account: asked, then sent")
        << false << QStringLiteral("ADMIN") << false << 2 << true
        << QStringLiteral(
               "Kullanıcı işlemi kaydedildi. Hesap, önceki gönderiminizden sonra başka bir "
               "işlemle de değişti (Rol “Yönetici”). Listede hesabın şimdiki hâline bakın.");
    QTest::newRow("the account cannot be read: not sent")
        << true << QString() << true << 1 << false
        << QStringLiteral(
               "Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. Kullanıcı listesi "
               "yeniden okundu; hesabı açıp kontrol edin, gerekirse değişikliği yeniden "
               "kaydedin: kaydetmeden önce hesap yeniden okunur. Kayıt okunamadı: Sunucu "
               "hatası. Sonuç hâlâ bilinmiyor. Hesap okunamadığı için değişiklik yeniden "
               "gönderilmedi. “Yetkileri kaydet” ile yeniden bakın.");
}

// "depo" set to Satıcı, the answer lost; the same change saved again from
// the open editor. It goes with no version, so the server would take it
// over anything: the account is read first. Holding it, it is told saved;
// unmoved, it goes; moved by another account, the person sees what it
// holds now and what the save would change, and it goes only on their word.
void TestAccountsController::rightsSentAgainOnTheAccountAsRead()
{
    QFETCH(bool, stored);
    QFETCH(QString, between);
    QFETCH(bool, lookFails);
    QFETCH(int, sends);
    QFETCH(bool, asked);
    QFETCH(QString, told);
    auto r = signedIn();
    QVERIFY(r);
    auto depo
        = std::make_shared<QJsonObject>(QJsonObject { { "id", "u-depo" }, { "username", "depo" },
            { "role", "USER" }, { "is_active", true }, { "hr_access", false } });
    auto failing = std::make_shared<bool>(false);
    // Lists the account as it stands at that moment, whatever was searched for, so changes made by
    // the PATCH and by the test itself are seen by the next read.
    r->server.on("GET", kUsers, [depo, failing](const FakeRequest &) {
        if (*failing)
            return FakeResponse::error(500, QStringLiteral("Sunucu hatası."));
        return FakeResponse::json(
            QJsonObject { { "items", QJsonArray { *depo } }, { "total", 1 } });
    });
    const QString path = kUsers + QStringLiteral("/u-depo");
    auto patches = std::make_shared<int>(0);
    // The first PATCH is always left without an answer and is stored only where the row says so.
    // Any later one is stored and answered with the record.
    r->server.on("PATCH", path, [depo, patches, stored](const FakeRequest &request) {
        ++*patches;
        if (*patches > 1 || stored) {
            for (const QString &key : request.json().toObject().keys())
                depo->insert(key, request.json().toObject().value(key));
        }
        return *patches == 1 ? FakeResponse::hangUp() : FakeResponse::json(*depo);
    });
    // Reads "depo" as USER before the change, which is the state a later read is compared with to
    // tell whether another account moved it.
    r->accounts->load();
    QVERIFY(r->idle());
    r->accounts->update(QStringLiteral("u-depo"), QStringLiteral("SELLER"), true);
    QVERIFY(r->idle());
    // The list was readable while the first save ended, so the reload after the lost answer
    // worked. The failing read begins below, with the second save.
    QVERIFY(r->accounts->outcomeUnknown());

    // Another account's write goes straight into the record without a request, so the client can
    // learn of it by reading alone.
    if (!between.isEmpty())
        depo->insert("role", between);
    *failing = lookFails;
    r->reset();
    r->accounts->update(QStringLiteral("u-depo"), QStringLiteral("SELLER"), true);
    QVERIFY(r->idle());
    const QString question = r->accounts->resendQuestion();
    // A question is put only where the record differs both from what was first read and from what
    // was sent: here ADMIN, between USER and SELLER.
    QCOMPARE(!question.isEmpty(), asked);
    if (asked) {
        // Nothing is sent while the question is open. The sentence names the role alone, because
        // the active state is the same in the record and in the save.
        QCOMPARE(r->server.requestCount("PATCH", path), 0);
        QCOMPARE(question,
            QStringLiteral("depo hesabı, siz açtıktan sonra başka bir işlemle değişti: şimdi Rol "
                           "“Yönetici”. Önceki gönderiminizin sonucu bilinmiyor. Kaydederseniz "
                           "sunucuda şu olur: Rol “Satıcı”. Değişikliği yine de göndermek istiyor "
                           "musunuz?"));
        // What was said of the earlier send stays while the person decides.
        QVERIFY(r->accounts->outcomeUnknown());
        QVERIFY(!r->log.contains(QStringLiteral("saved")));
        // The change goes out without being typed again, as the controller kept it with the
        // question, and the question is then empty.
        r->accounts->confirmResend();
        QVERIFY(r->idle());
        QVERIFY(r->accounts->resendQuestion().isEmpty());
    }
    // This counter lives in the route and isn't cleared by the rig's reset, so it includes the
    // first PATCH, unlike the server's own count used above.
    QCOMPARE(*patches, sends);
    QCOMPARE(r->accounts->message(), told);
    QCOMPARE(r->accounts->failed(), lookFails);
    // `saved` is raised for a change found already stored as well, although nothing was sent the
    // second time; the page may close its editor either way.
    QCOMPARE(r->log.contains(QStringLiteral("saved")), !lookFails);
}

void TestAccountsController::signOutResets()
{
    auto r = signedIn();
    QVERIFY(r);
    r->server.on("POST", kUsers, FakeResponse::json(QJsonObject()));
    r->server.on("GET", kUsers, FakeResponse::json(listAnswer(20, 41)));
    r->accounts->load(QStringLiteral("ali"), 3);
    QVERIFY(r->idle());
    r->accounts->create(QStringLiteral("ali"), kPassword, QStringLiteral("USER"));
    // The load, the create and the reload after it. Waiting for the third makes sure that the
    // reload has been sent before the idle state is trusted.
    QVERIFY(r->server.waitForRequests(3));
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->message(), kSaved);
    QCOMPARE(r->accounts->pages(), 3);

    // A reply in flight at sign-out leaves no trace.
    r->server.on("GET", kUsers, FakeResponse::json(listAnswer(5, 5)).held());
    r->accounts->load(QStringLiteral("veli"), 2);
    QVERIFY(r->server.waitForRequests(4));
    r->log.clear();
    r->session->logout();
    // Compared right after the call, with no waiting: the controller has reset itself by the time
    // logout() returns, so no page can show the old rows in between.
    QCOMPARE(r->log, QStringList({ "changed:idle", "signedOut" }));
    QCOMPARE(r->accounts->users(), QVariantList());
    QCOMPARE(r->accounts->page(), 1);
    QCOMPARE(r->accounts->total(), 0);
    QCOMPARE(r->accounts->pages(), 1);
    QCOMPARE(r->accounts->message(), QString());
    QVERIFY(!r->accounts->busy());

    // The sign-out aborted it; nothing is left to arrive.
    QCOMPARE(r->api.inFlightCount(), 0);
    // Lets go of the answer held for the aborted read. If it still reached the controller, five
    // rows and another change signal would appear below.
    r->server.releaseAll();
    QVERIFY(r->idle());
    QCOMPARE(r->accounts->users(), QVariantList());
    QCOMPARE(r->log, QStringList({ "changed:idle", "signedOut" }));

    // The next session starts from the first page with an empty search.
    r->server.on("GET", kUsers, FakeResponse::json(listAnswer(2, 2)));
    r->server.clearRequests();
    // Signs in on the same rig, so the controller is the one that last searched for "veli" on page
    // 2. Neither may carry over to the next person's first load.
    QVERIFY(r->signIn());
    QCOMPARE(
        r->server.requestsTo(kUsers).first().target, QByteArray("/api/v1/users?search=&page=1"));
}

// Runs the tests with a QCoreApplication and its event loop but no GUI. The class with Q_OBJECT is
// declared in this source file, so its generated moc code has to be included at the end.
QTEST_GUILESS_MAIN(TestAccountsController)
#include "tst_accountscontroller.moc"
