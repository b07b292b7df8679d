/*
 * Runs lookup searches against a fake HTTP server and checks both ends: the request that goes out,
 * and the rows, counts, message and signals that come of the answer. A test builds a Rig, which
 * ties the controller to a session and logs its signals, sets the server's answer, calls search
 * and waits until busy falls. Held answers and a gate on the reader thread stop a search midway,
 * so that a newer search, clear or logout can overtake it. The log is emptied before the step
 * under test, as it is compared exactly. Page counting and text trimming are checked directly,
 * with no server.
 */
#include "AnswerReader.h"
#include "AnswerRoutes.h"
#include "ListEnvelope.h"
#include "LookupController.h"
#include "LookupKind.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>

// Pulls in the statically linked QML plugin, which uncreatableInQml needs: without the reference
// the linker may drop the plugin, and "import Yarnelit" would fail for the wrong reason.
Q_IMPORT_QML_PLUGIN(YarnelitPlugin)
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// Expected when the page shown lies past the last page the total allows, as with page 3 of a total
// of 30, which fills two pages. The tests compare the full wording, so a change of the sentence in
// the application must be made here too.
const QString kListChanged = QStringLiteral("Liste değişti; ilk sayfadan yeniden arayın.");
// Expected when a failed answer carries no message of its own, such as an empty 404 or an HTML
// page sent with status 200.
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
// A list answered in a shape it cannot be read in.
const QString kUnusable
    = AnswerReader::unusableSentence(QStringLiteral("Sunucunun yanıtı beklenen biçimde değil."));

// Builds a paged answer whose records are numbered from r0, so that a test can tell which rows
// were kept and in what order. The default page is a JSON null, not Undefined: a call without page
// still writes the key, with null in it. Passing Undefined leaves a key out.
QJsonObject envelope(int itemCount, const QJsonValue &total, const QJsonValue &page = {})
{
    QJsonArray items;
    for (int i = 0; i < itemCount; ++i)
        items.append(QJsonObject { { "id", QStringLiteral("r%1").arg(i) },
            { "name", QStringLiteral("Kayıt %1").arg(i) } });
    QJsonObject answer { { "items", items } };
    // Null and Undefined differ here: a null total is written into the answer, an Undefined one
    // gives an answer with no total key.
    if (!total.isUndefined())
        answer.insert(QStringLiteral("total"), total);
    if (!page.isUndefined())
        answer.insert(QStringLiteral("page"), page);
    return answer;
}

// The lookup service on the shared core, with a log of what it announces.
struct Rig : SessionRig
{
    Rig()
    {
        // The controller borrows the api and session of the SessionRig base, which are already
        // built when this body runs.
        lookup = std::make_unique<LookupController>(&api, session.get());
        // The lambdas keep the address of this Rig, so it must not be copied or moved once built;
        // the tests hold it through a unique_ptr for that reason.
        QObject::connect(lookup.get(), &LookupController::changed, [this] { log << "changed"; });
        QObject::connect(
            lookup.get(), &LookupController::sessionEnded, [this] { log << "sessionEnded"; });
        // Enough records that every requested page exists.
        server.setFallback(
            [](const FakeRequest &) { return FakeResponse::json(envelope(0, 100)); });
    }

    // Runs a search and waits for its answer; false when none came.
    bool searchAndWait(const QString &kind, const QString &text = QString(), int page = 1,
        const QString &scope = QString())
    {
        // The wait relies on busy being set before search returns, otherwise it would end at once.
        // A search that is refused leaves busy false, so true here does not prove that a request
        // was sent; tests that care count the server's requests.
        lookup->search(kind, text, page, scope);
        return TestSupport::waitUntil([this] { return !lookup->busy(); });
    }

    // As a member of the derived struct it is destroyed before the base's api and session, to
    // which it holds pointers.
    std::unique_ptr<LookupController> lookup;
    QStringList log;
};

} // namespace

// Qt Test calls a slot named with _data first and then runs its namesake once for each row of the
// table. A column is fetched by its name and type, so both must agree between the two slots.
class TestLookupController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageCount_data();
    void pageCount();
    void searchText_data();
    void searchText();

    void requestPerKind_data();
    void requestPerKind();
    void searchTextSent();
    void nothingSent_data();
    void nothingSent();

    void answers_data();
    void answers();
    void dispatchSourceKinds_data();
    void dispatchSourceKinds();
    void displayFields_data();
    void displayFields();
    void failedSearch_data();
    void failedSearch();
    void signalsOfASearch();

    void staleAnswerDropped_data();
    void staleAnswerDropped();
    void signOutEmptiesList();
    void signOutDuringSearch_data();
    void signOutDuringSearch();

    void uncreatableInQml();

private:
    // Gives a fresh signed-in Rig with an empty log, or null when the sign-in fails. Callers must
    // check the pointer with QVERIFY before using it, which ends the test there instead of
    // crashing.
    std::unique_ptr<Rig> signedInRig()
    {
        auto r = std::make_unique<Rig>();
        if (!r->signIn())
            return nullptr;
        // Drops whatever the sign-in announced, so that the exact log comparisons see the signals
        // of the search alone.
        r->log.clear();
        return r;
    }
};

void TestLookupController::initTestCase()
{
    // A default-constructed QSettings finds its store by these two names, so they must be set
    // before init first clears it. This slot runs once, ahead of all tests.
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
}

void TestLookupController::init()
{
    // Runs before each data row, so a row cannot start from settings that an earlier one, or an
    // interrupted run, left behind.
    QSettings().clear();
}

void TestLookupController::cleanup()
{
    // Clears again after each row, so that the last test leaves nothing stored either. The sync
    // writes the cleared state out at once instead of leaving it to a later moment.
    QSettings store;
    store.clear();
    store.sync();
}

// ---------------------------------------------------------------------------

void TestLookupController::pageCount_data()
{
    // The column is qint64, and Qt Test checks the type of each value put into a row, so the
    // literals below need the cast; a plain 0 would be an int and be refused.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("pages");

    // An empty list still has one page, so "page 1 of 1" can be shown and page 1 is never out of
    // range.
    QTest::newRow("nothing") << qint64(0) << 20 << 1;
    QTest::newRow("one") << qint64(1) << 20 << 1;
    QTest::newRow("one full page") << qint64(20) << 20 << 1;
    // A started page counts as a whole one: 20 records fill one page, the 21st opens a second, and
    // 45 give three, the last with 5 rows.
    QTest::newRow("one more") << qint64(21) << 20 << 2;
    QTest::newRow("45") << qint64(45) << 20 << 3;
    QTest::newRow("30") << qint64(30) << 20 << 2;
    QTest::newRow("negative") << qint64(-5) << 20 << 1;
    // 2147483647 / 20 is 107374182.35, which rounds up to 107374183.
    QTest::newRow("int limit") << qint64(std::numeric_limits<int>::max()) << 20 << 107374183;
    // With one record to a page the count would equal the total and not fit an int, so the result
    // stops at the largest int instead of wrapping round to a negative page count.
    QTest::newRow("beyond int") << std::numeric_limits<qint64>::max() << 1
                                << std::numeric_limits<int>::max();
    // A page size of 0 must not reach the division; the answer is one page whatever the total.
    QTest::newRow("no page size") << qint64(45) << 0 << 1;
    QTest::newRow("other size") << qint64(101) << 50 << 3;
}

void TestLookupController::pageCount()
{
    QFETCH(qint64, total);
    QFETCH(int, pageSize);
    QFETCH(int, pages);
    QCOMPARE(ListEnvelope::pageCount(total, pageSize), pages);
}

void TestLookupController::searchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");

    // 200 letters, well over the limit of 128. The pattern repeats every ten letters, so a cut
    // taken from the wrong end would begin with c, not a, and be noticed.
    const QString letters = QStringLiteral("abcdefghij").repeated(20);
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one pair of UTF-16 units
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("spaces only") << QStringLiteral(" \t\n ") << QString();
    QTest::newRow("trimmed") << QStringLiteral("  vida M8 ") << QStringLiteral("vida M8");
    // Trimming comes before the cut. Were it the other way round, the three leading spaces would
    // use up part of the 128 and only 125 letters would remain.
    QTest::newRow("200 characters with spaces")
        << QStringLiteral("   ") + letters + QStringLiteral("  ") << letters.left(128);
    QTest::newRow("exactly 128") << letters.left(128) << letters.left(128);
    // The pair would fill units 128 and 129. A cut at 128 would leave half of it, which is no
    // valid character, so the whole pair goes and 127 letters remain.
    QTest::newRow("pair across the cut") << QString(127, QLatin1Char('a')) + face
            + QStringLiteral("b") << QString(127, QLatin1Char('a'));
    // Here the pair fills units 127 and 128, so it fits whole, and the b after it is what the cut
    // removes.
    QTest::newRow("pair ends at the cut") << QString(126, QLatin1Char('a')) + face
            + QStringLiteral("b") << QString(126, QLatin1Char('a')) + face;
    QTest::newRow("inner spaces kept") << QStringLiteral(" a  b ") << QStringLiteral("a  b");
}

void TestLookupController::searchText()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QCOMPARE(LookupKind::searchText(text), sent);
}

// ---------------------------------------------------------------------------

void TestLookupController::requestPerKind_data()
{
    // The target is compared byte for byte, so the order of the query parameters and their
    // percent-encoding are part of what these rows fix, not just the values.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QByteArray>("target");

    const QString none;
    const auto row = [](const char *name, const char *kind, int page, const QString &text,
                         const QString &scope, const char *target) {
        QTest::newRow(name) << QString::fromLatin1(kind) << page << text << scope
                            << QByteArray(target);
    };
    row("products", "products", 1, none, none,
        "/api/v1/products?page=1&page_size=20&search=&is_active=true");
    row("customers", "customers", 2, "ali", none,
        "/api/v1/customers?page=2&page_size=20&search=ali&is_active=true");
    row("suppliers", "suppliers", 1, none, none,
        "/api/v1/suppliers?page=1&page_size=20&search=&is_active=true");
    row("catalogs", "catalogs", 1, none, none, "/api/v1/catalogs?page=1&page_size=20&search=");
    row("manufacturers", "manufacturers", 1, none, none,
        "/api/v1/catalogs/manufacturers?page=1&page_size=20&search=");
    row("catalogCategories scoped", "catalogCategories", 1, none, "c-7",
        "/api/v1/catalogs/c-7/categories?page=1&page_size=20&search=");
    // The scope must stay one path segment. Left as it is, the slash would open another path
    // level, the question mark would start the query and the hash would end the address.
    row("catalogCategories scope encoded as one segment", "catalogCategories", 1, none, "a/b ?#%",
        "/api/v1/catalogs/a%2Fb%20%3F%23%25/categories?page=1&page_size=20&search=");
    // This kind has an address for no scope as well, so an empty scope drops the segment and the
    // search is still sent. Visits have no such address, see nothingSent_data.
    row("catalogCategories without scope", "catalogCategories", 1, none, none,
        "/api/v1/catalogs/categories?page=1&page_size=20&search=");
    row("warehouses", "warehouses", 1, none, none,
        "/api/v1/lookups/warehouses?page=1&page_size=20&search=&is_active=true");
    row("categories", "categories", 1, none, none,
        "/api/v1/lookups/categories?page=1&page_size=20&search=");
    row("units", "units", 1, none, none, "/api/v1/lookups/units?page=1&page_size=20&search=");
    row("tax-rates", "tax-rates", 1, none, none,
        "/api/v1/lookups/tax-rates?page=1&page_size=20&search=&is_active=true");
    row("counts", "counts", 1, none, none, "/api/v1/stock-counts?page=1&page_size=20&search=");
    row("dispatchSources", "dispatchSources", 1, none, none,
        "/api/v1/documents/dispatch-sources?page=1&page_size=20&search=");
    // The hr and field addresses name the page page_number, where the other kinds say page.
    row("employees", "employees", 3, none, none,
        "/api/v1/hr/employees?page_number=3&page_size=20&search=");
    row("jobs", "jobs", 1, none, none, "/api/v1/hr/jobs?page_number=1&page_size=20&search=");
    row("hrCustomers", "hrCustomers", 1, none, none,
        "/api/v1/hr/customers?page_number=1&page_size=20&search=");
    row("financeAccounts", "financeAccounts", 1, none, none,
        "/api/v1/finance/accounts?page=1&page_size=20&search=");
    // Shares the address of financeAccounts but adds a fixed kind=SUPPLIER. The scope given here
    // must leave no trace in the request.
    row("financeSuppliers", "financeSuppliers", 1, none, "ignored",
        "/api/v1/finance/accounts?page=1&page_size=20&kind=SUPPLIER&search=");
    // For this kind the scope is a query value, not a path segment. The plus becomes %2B because a
    // bare plus in a query is commonly read as a space. With no scope, as in the next row, the
    // parameter is left out and not sent empty.
    row("financeDues scoped", "financeDues", 1, none, "acc 1+2",
        "/api/v1/finance/dues?page=1&page_size=20&account_id=acc%201%2B2&search=");
    row("financeDues without scope", "financeDues", 1, none, none,
        "/api/v1/finance/dues?page=1&page_size=20&search=");
    row("treasuryAccounts scoped", "treasuryAccounts", 1, none, "CASH",
        "/api/v1/treasury/accounts?page=1&page_size=20&kind=CASH&search=");
    row("treasuryAccounts without scope", "treasuryAccounts", 1, none, none,
        "/api/v1/treasury/accounts?page=1&page_size=20&search=");
    row("fieldTeams", "fieldTeams", 1, none, none,
        "/api/v1/field/teams?page_number=1&page_size=20&search=&is_active=true");
    row("fieldVehicles", "fieldVehicles", 1, none, none,
        "/api/v1/field/vehicles?page_number=1&page_size=20&search=&is_active=true");
    row("fieldEmployees", "fieldEmployees", 1, none, none,
        "/api/v1/field/employees?page_number=1&page_size=20&search=&is_active=true");
    // Unlike the search text, a scope is sent as given: its outer spaces are kept and encoded as
    // %20, not trimmed.
    row("fieldJobs scoped", "fieldJobs", 1, none, " 42 ",
        "/api/v1/field/jobs?page_number=1&page_size=20&customer_id=%2042%20&search=");
    row("fieldJobs without scope", "fieldJobs", 1, none, none,
        "/api/v1/field/jobs?page_number=1&page_size=20&search=");
    row("fieldWorkOrders", "fieldWorkOrders", 1, none, none,
        "/api/v1/field/work-orders?page_number=1&page_size=20&search=");
    row("fieldWorkVisits", "fieldWorkVisits", 1, none, "wo/7",
        "/api/v1/field/work-orders/wo%2F7/visits?page_number=1&page_size=20&search=");

    row("scope of another kind ignored", "products", 1, none, "x",
        "/api/v1/products?page=1&page_size=20&search=&is_active=true");
    // Pages count from 1, so 0 and the negative page below are raised to 1 before the request is
    // built.
    row("page 0 asks for 1", "units", 0, none, none,
        "/api/v1/lookups/units?page=1&page_size=20&search=");
    row("negative page asks for 1", "jobs", -4, none, none,
        "/api/v1/hr/jobs?page_number=1&page_size=20&search=");
    // The outer spaces are trimmed first, then the rest is encoded. A bare & would start a new
    // parameter and a bare # would cut the query short; ç becomes its two UTF-8 bytes, %C3%A7.
    row("search text encoded", "units", 1, QString::fromUtf8("  a+b & c=d ç#  "), none,
        "/api/v1/lookups/units?page=1&page_size=20&search=a%2Bb%20%26%20c%3Dd%20%C3%A7%23");
}

void TestLookupController::requestPerKind()
{
    QFETCH(QString, kind);
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(QString, scope);
    QFETCH(QByteArray, target);

    auto r = signedInRig();
    QVERIFY(r);
    // Counted after the sign-in, so that requests made before this point do not matter and exactly
    // one more is expected.
    const int before = r->server.requestCount();
    QVERIFY(r->searchAndWait(kind, text, page, scope));
    QCOMPARE(r->server.requestCount(), before + 1);
    const FakeRequest request = r->server.lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, target);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-1"));
    QVERIFY(request.body.isEmpty());
    // Holds because the rig's fallback answers with a total of 100, which is five pages, and the
    // highest page asked in the table is 3. A page past the last would bring the list-changed
    // message.
    QCOMPARE(r->lookup->message(), QString());
}

void TestLookupController::searchTextSent()
{
    auto r = signedInRig();
    QVERIFY(r);
    // Checks that search really applies the trimming and the cut that searchText tests on their
    // own. The letters run through the alphabet, so the last 128 of the 200 would begin with u and
    // not pass for the first 128.
    QString letters;
    for (int i = 0; i < 200; ++i)
        letters += QChar(u'a' + i % 26);
    QVERIFY(r->searchAndWait(QStringLiteral("products"), QStringLiteral("  ") + letters + " "));
    QCOMPARE(r->server.lastRequest().queryValue(QStringLiteral("search")), letters.left(128));
}

void TestLookupController::nothingSent_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("scope");

    // These searches are refused before any request is built: there is no session, the kind is not
    // known exactly as written, or the scope cannot form a path.
    QTest::newRow("signed out") << false << QStringLiteral("products") << QString();
    QTest::newRow("unknown kind") << true << QStringLiteral("vehicles") << QString();
    QTest::newRow("kind differs in case") << true << QStringLiteral("Products") << QString();
    QTest::newRow("empty kind") << true << QString() << QString();
    QTest::newRow("visits without work order")
        << true << QStringLiteral("fieldWorkVisits") << QString();
    // Percent-encoding leaves dots as they are, and ".." as a path segment means one level up:
    // work-orders/../visits would resolve to visits, another address. A single dot, as in the last
    // row, would vanish from the path in the same way.
    QTest::newRow("visits of a dot-dot work order")
        << true << QStringLiteral("fieldWorkVisits") << QStringLiteral("..");
    QTest::newRow("categories of a dot catalog")
        << true << QStringLiteral("catalogCategories") << QStringLiteral(".");
}

void TestLookupController::nothingSent()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, kind);
    QFETCH(QString, scope);

    // Builds the Rig itself instead of calling signedInRig, because the first row must stay signed
    // out.
    auto r = std::make_unique<Rig>();
    if (signedIn)
        QVERIFY(r->signIn());
    const int before = r->server.requestCount();
    r->log.clear();

    // Asks for page 3 with a text, so that the checks below show the refused search falling back
    // to page 1 instead of keeping what was asked.
    r->lookup->search(kind, QStringLiteral("vida"), 3, scope);
    // A refused search announces one change, where a search that is sent announces two before it
    // returns, see signalsOfASearch.
    QCOMPARE(r->log, QStringList { "changed" });
    QCOMPARE(r->api.inFlightCount(), 0);
    QVERIFY(r->lookup->rows().isEmpty());
    QCOMPARE(r->lookup->page(), 1);
    QCOMPARE(r->lookup->pages(), 1);
    QCOMPARE(r->lookup->total(), 0);
    QCOMPARE(r->lookup->busy(), false);
    QCOMPARE(r->lookup->message(), QString());
    // Lets queued work run before the last count, so that a request started late would have a
    // chance to show up.
    QCoreApplication::processEvents();
    QCOMPARE(r->server.requestCount(), before);
}

// ---------------------------------------------------------------------------

void TestLookupController::answers_data()
{
    // The answers are wrapped in QJsonValue below because a row's value must have the column's
    // exact type; a bare QJsonObject would be refused.
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<int>("requestedPage");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("message");
    // What sent() must say: the number of rows received when they were more than a page of 20 can
    // show, as with 35, and 0 when nothing was cut off.
    QTest::addColumn<int>("sent");

    QTest::newRow("35 items give 20 rows")
        << QJsonValue(envelope(35, 35, 1)) << 1 << 20 << 35 << 1 << 2 << QString() << 35;
    QTest::newRow("20 items are the page")
        << QJsonValue(envelope(20, 35, 1)) << 1 << 20 << 35 << 1 << 2 << QString() << 0;
    // Read on the reader thread, as an answer of this length is.
    QTest::newRow("3000 items give 20 rows")
        << QJsonValue(envelope(3000, 3000, 1)) << 1 << 20 << 3000 << 1 << 150 << QString() << 3000;
    QTest::newRow("total 45 on page 3")
        << QJsonValue(envelope(5, 45, 3)) << 3 << 5 << 45 << 3 << 3 << QString() << 0;
    // 30 records fill two pages, so page 3 no longer exists. The rows and the page number are
    // still shown as received, and the message tells the user to search again.
    QTest::newRow("total 30 on page 3 keeps its rows")
        << QJsonValue(envelope(2, 30, 3)) << 3 << 2 << 30 << 3 << 2 << kListChanged << 0;
    // The page named in the answer wins over the one asked for: 5 was requested, 2 is shown. As 2
    // lies within the three pages of 45 records, there is no message.
    QTest::newRow("server serves another page")
        << QJsonValue(envelope(20, 45, 2)) << 5 << 20 << 45 << 2 << 3 << QString() << 0;
    // The page sent here is null, which is no page number, so the requested 2 stands.
    QTest::newRow("no page keeps the requested one")
        << QJsonValue(envelope(20, 45)) << 2 << 20 << 45 << 2 << 3 << QString() << 0;
    // A total that does not read counts the rows received, as every list
    // counts them: a count never says less than the rows shown.
    QTest::newRow("no total") << QJsonValue(envelope(3, QJsonValue::Undefined, 1)) << 1 << 3 << 3
                              << 1 << 1 << QString() << 0;
    // Three rows counted make one page, while page 2 was asked for and is kept, so the list is
    // taken to have changed.
    QTest::newRow("no total beyond page 1") << QJsonValue(envelope(3, QJsonValue::Undefined)) << 2
                                            << 3 << 3 << 2 << 1 << kListChanged << 0;
    QTest::newRow("total as text") << QJsonValue(envelope(3, QStringLiteral("45"), 1)) << 1 << 3
                                   << 3 << 1 << 1 << QString() << 0;
    QTest::newRow("total with a fraction")
        << QJsonValue(envelope(3, 4.5, 1)) << 1 << 3 << 3 << 1 << 1 << QString() << 0;
    QTest::newRow("total below the rows")
        << QJsonValue(envelope(3, 1, 1)) << 1 << 3 << 3 << 1 << 1 << QString() << 0;
    // 1.5 is not rounded to a page; the requested 2 is kept, as if the answer had named none.
    QTest::newRow("page with a fraction")
        << QJsonValue(envelope(3, 45, 1.5)) << 2 << 3 << 45 << 2 << 3 << QString() << 0;
    // 1e12 does not fit the int total, so it is treated like one that does not read and the single
    // row is counted instead.
    QTest::newRow("total beyond int")
        << QJsonValue(envelope(1, 1e12, 1)) << 1 << 1 << 1 << 1 << 1 << QString() << 0;
    // An answer that is no paged list is no answer to the search: no rows,
    // no total, and the search says it failed.
    QTest::newRow("bare array is a failed search")
        << QJsonValue(QJsonArray { QJsonObject { { "id", "1" } } }) << 1 << 0 << 0 << 1 << 1
        << kUnusable << 0;
    QTest::newRow("items not an array is a failed search")
        << QJsonValue(QJsonObject { { "items", QJsonObject { { "id", "1" } } }, { "total", 2 } })
        << 1 << 0 << 0 << 1 << 1
        << AnswerRoutes::unusableSentence(
               QStringLiteral("Sunucunun yanıtındaki liste satırları bir liste değil."))
        << 0;
    // Rows not given are none, unless the total counts some.
    QTest::newRow("items null beside a total is a failed search")
        << QJsonValue(QJsonObject { { "items", QJsonValue() }, { "total", 2 } }) << 1 << 0 << 0 << 1
        << 1
        << AnswerRoutes::unusableSentence(
               QStringLiteral("Sunucunun yanıtında liste satırları yok, ama toplam kayıt sayısı "
                              "sıfırdan büyük: ikisi birbirini tutmuyor."))
        << 0;
    QTest::newRow("items null, total 0")
        << QJsonValue(QJsonObject { { "items", QJsonValue() }, { "total", 0 } }) << 1 << 0 << 0 << 1
        << 1 << QString() << 0;
    QTest::newRow("neither items nor total")
        << QJsonValue(QJsonObject { { "page", 1 } }) << 1 << 0 << 0 << 1 << 1 << QString() << 0;
    // An entry that is no record is left out, and not counted.
    const QJsonArray mixed { QStringLiteral("adet"),
        QJsonObject { { "id", "r0" }, { "name", "Kayıt 0" } } };
    // The text entry is dropped and taken off the total as well, so 2 becomes 1. The record that
    // remains is r0, which lets the row checks in answers hold for this case too.
    QTest::newRow("entries that are no records")
        << QJsonValue(QJsonObject { { "items", mixed }, { "total", 2 }, { "page", 1 } }) << 1 << 1
        << 1 << 1 << 1 << QString() << 0;
    QTest::newRow("empty page") << QJsonValue(envelope(0, 0, 1)) << 1 << 0 << 0 << 1 << 1
                                << QString() << 0;
}

void TestLookupController::answers()
{
    QFETCH(QJsonValue, answer);
    QFETCH(int, requestedPage);
    QFETCH(int, rows);
    QFETCH(int, total);
    QFETCH(int, page);
    QFETCH(int, pages);
    QFETCH(QString, message);

    auto r = signedInRig();
    QVERIFY(r);
    // This route replaces the rig's fallback for the products address. It is set after the sign-in
    // and must be in place before the search.
    r->server.on("GET", QStringLiteral("/api/v1/products"), FakeResponse::json(answer));
    QVERIFY(r->searchAndWait(QStringLiteral("products"), QString(), requestedPage));

    QCOMPARE(r->lookup->rows().size(), rows);
    QCOMPARE(r->lookup->total(), total);
    QCOMPARE(r->lookup->page(), page);
    QCOMPARE(r->lookup->pages(), pages);
    QCOMPARE(r->lookup->message(), message);
    // Compares with the column of that name directly, so sent needs no QFETCH above.
    QTEST(r->lookup->sent(), "sent");
    if (rows > 0) {
        const QVariantMap first = r->lookup->rows().first().toMap();
        QCOMPARE(first.value("id").toString(), QStringLiteral("r0"));
        QCOMPARE(first.value("name").toString(), QStringLiteral("Kayıt 0"));
        // With 35 items and 20 rows shown the last must be r19: the first rows are kept, in the
        // order received.
        QCOMPARE(r->lookup->rows().last().toMap().value("id").toString(),
            QStringLiteral("r%1").arg(rows - 1));
    }
}

// A dispatch's source is sent under the key its kind names, so a source is
// offered only with a kind the client knows: never taken for a sale.
void TestLookupController::dispatchSourceKinds_data()
{
    QTest::addColumn<QJsonValue>("kind");
    QTest::addColumn<bool>("offered");
    QTest::newRow("sale") << QJsonValue(QStringLiteral("sale")) << true;
    QTest::newRow("delivery") << QJsonValue(QStringLiteral("delivery")) << true;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("unknown") << QJsonValue(QStringLiteral("return")) << false;
    QTest::newRow("other letter case") << QJsonValue(QStringLiteral("DELIVERY")) << false;
}

void TestLookupController::dispatchSourceKinds()
{
    QFETCH(QJsonValue, kind);
    QFETCH(bool, offered);
    auto r = signedInRig();
    QVERIFY(r);
    QJsonObject source { { "id", "s-1" }, { "code", "SAT-1" } };
    // A kind of Undefined leaves the key out of the record, which sets the "missing" row apart
    // from the one that sends null.
    if (!kind.isUndefined())
        source.insert(QStringLiteral("source_kind"), kind);
    r->server.on("GET", QStringLiteral("/api/v1/documents/dispatch-sources"),
        FakeResponse::json(QJsonObject { { "items", QJsonArray { source } }, { "total", 1 } }));
    QVERIFY(r->searchAndWait(QStringLiteral("dispatchSources")));
    QCOMPARE(r->lookup->rows().size(), offered ? 1 : 0);
    // With its one source turned down, the search must not look like an empty but good list: the
    // message has to be one for an unusable answer. An offered source leaves the message empty.
    QVERIFY2(offered ? r->lookup->message().isEmpty() : WrongShapes::unusable(r->lookup->message()),
        qPrintable(r->lookup->message()));
}

void TestLookupController::displayFields_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QJsonValue>("item");
    QTest::addColumn<QVariantMap>("expected"); // keys that must read so

    // The plate and the name are joined into the shown name, and the plate also takes the place of
    // the code, so "old" must not be seen.
    QTest::newRow("vehicle") << QStringLiteral("fieldVehicles") << QString()
                             << QJsonValue(QJsonObject { { "id", "v1" }, { "plate", "34 ABC 12" },
                                    { "name", "Kamyon" }, { "code", "old" } })
                             << QVariantMap { { "name", QString::fromUtf8("34 ABC 12 · Kamyon") },
                                    { "code", "34 ABC 12" }, { "id", "v1" } };
    // The separator stays even when a part is not given, so the name ends in a dot and a space.
    // The due with neither text, further down, shows the separator alone.
    QTest::newRow("vehicle without name")
        << QStringLiteral("fieldVehicles") << QString()
        << QJsonValue(QJsonObject { { "id", "v2" }, { "plate", "34 ABC 12" } })
        << QVariantMap { { "name", QString::fromUtf8("34 ABC 12 · ") }, { "code", "34 ABC 12" } };
    QTest::newRow("work order") << QStringLiteral("fieldWorkOrders") << QString()
                                << QJsonValue(QJsonObject { { "id", "wo-12" },
                                       { "work_no", "İE-12" }, { "title", "Çatı onarımı" } })
                                << QVariantMap { { "name",
                                                     QString::fromUtf8("İE-12 · Çatı onarımı") },
                                       { "code", QString::fromUtf8("İE-12") } };
    // Name and customer are joined here as well, but the record's own code is left as it came.
    QTest::newRow("job keeps its code")
        << QStringLiteral("fieldJobs") << QString()
        << QJsonValue(QJsonObject { { "id", "job-9" }, { "name", "Montaj" },
               { "customer_name", "Acar Ltd." }, { "code", "J-9" } })
        << QVariantMap { { "name", QString::fromUtf8("Montaj · Acar Ltd.") }, { "code", "J-9" } };
    QTest::newRow("visit") << QStringLiteral("fieldWorkVisits") << QStringLiteral("wo-1")
                           << QJsonValue(QJsonObject { { "id", "vs-3" }, { "period", "2024-05" },
                                  { "team_name", "Ekip A" }, { "dispatch_no", "SV-3" } })
                           << QVariantMap { { "name", QString::fromUtf8("2024-05 · Ekip A") },
                                  { "code", "SV-3" } };
    // The code shows what remains, not the full amount. The decimal string is passed on as text:
    // read as a number and printed again, 1234.50 could lose its last zero.
    QTest::newRow("due with a decimal string")
        << QStringLiteral("financeDues") << QStringLiteral("acc-1")
        << QJsonValue(QJsonObject { { "id", "due-12" }, { "description", "Fatura 12" },
               { "name", "Acar" }, { "amount", "1500.00" }, { "remaining", "1234.50" } })
        << QVariantMap { { "name", QString::fromUtf8("Fatura 12 · Acar") },
               { "code", "1234.50 TRY" } };
    QTest::newRow("due without its texts")
        << QStringLiteral("financeDues") << QString()
        << QJsonValue(QJsonObject {
               { "id", "due-13" }, { "amount", "-10.00" }, { "remaining", "-10.00" } })
        << QVariantMap { { "name", QString::fromUtf8(" · ") }, { "code", "-10.00 TRY" } };
    // A key the products' answer does not declare reaches no row.
    QTest::newRow("other kinds untouched")
        << QStringLiteral("products") << QString()
        << QJsonValue(QJsonObject {
               { "id", "p-1" }, { "name", "Vida" }, { "sku", "V-1" }, { "plate", "x" } })
        << QVariantMap { { "name", "Vida" }, { "sku", "V-1" } };
}

void TestLookupController::displayFields()
{
    QFETCH(QString, kind);
    QFETCH(QString, scope);
    QFETCH(QJsonValue, item);
    QFETCH(QVariantMap, expected);

    auto r = signedInRig();
    QVERIFY(r);
    // Answers whatever address the kind uses, so the table need not name it. The sign-in is
    // already over and is not affected.
    r->server.setFallback([item](const FakeRequest &) {
        return FakeResponse::json(QJsonObject { { "items", QJsonArray { item } }, { "total", 1 } });
    });
    QVERIFY(r->searchAndWait(kind, QString(), 1, scope));
    QCOMPARE(r->lookup->rows().size(), 1);
    const QVariantMap row = r->lookup->rows().first().toMap();
    // Checks just the keys the row of the table names; other keys in the shown record are not
    // looked at here.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(row.value(it.key()).toString(), it.value().toString());
    // A QVariantMap returns its keys sorted, so the list is in alphabetical order. It proves that
    // plate was dropped, which the loop above could not show.
    if (kind == QLatin1String("products"))
        QCOMPARE(row.keys(), QStringList({ "id", "name", "sku" }));
}

void TestLookupController::failedSearch_data()
{
    // A FakeResponse can be a column because Q_DECLARE_METATYPE makes it known to QVariant near
    // the top.
    QTest::addColumn<FakeResponse>("response");
    QTest::addColumn<QString>("message");

    QTest::newRow("server error with its message")
        << FakeResponse::error(500, QStringLiteral("Veritabanı meşgul.")) << "Veritabanı meşgul.";
    QTest::newRow("not found without a message") << FakeResponse::empty(404) << kGeneric;
    // Status 200 alone is no success: a body that is not JSON fails the search and gets the
    // general sentence, never the raw text.
    QTest::newRow("success without JSON")
        << FakeResponse::text("<html>", "text/html", 200) << kGeneric;
}

void TestLookupController::failedSearch()
{
    QFETCH(FakeResponse, response);
    QFETCH(QString, message);

    auto r = signedInRig();
    QVERIFY(r);
    r->server.on("GET", QStringLiteral("/api/v1/customers"), response);
    // Asks for page 2, so that the single page checked below comes from the failure and not from
    // what was requested.
    QVERIFY(r->searchAndWait(QStringLiteral("customers"), QStringLiteral("x"), 2));
    QCOMPARE(r->lookup->message(), message);
    QVERIFY(r->lookup->rows().isEmpty());
    QCOMPARE(r->lookup->total(), 0);
    QCOMPARE(r->lookup->pages(), 1);
    // Two changes come as the search starts and the third with the failure, the same three as for
    // a search that succeeds.
    QCOMPARE(r->log, QStringList({ "changed", "changed", "changed" }));
    // A failed lookup never ends the sign-in.
    QVERIFY(r->session->authenticated());
}

void TestLookupController::signalsOfASearch()
{
    auto r = signedInRig();
    QVERIFY(r);
    // The held answer keeps the search unfinished, so the state between the start and the answer
    // can be looked at without a race.
    r->server.on(
        "GET", QStringLiteral("/api/v1/products"), FakeResponse::json(envelope(3, 3, 1)).held());

    r->lookup->search(QStringLiteral("products"), QStringLiteral("vida"), 1, QString());
    QCOMPARE(r->log, QStringList({ "changed", "changed" }));
    QVERIFY(r->lookup->busy());
    QVERIFY(r->lookup->rows().isEmpty());
    // Waits until the request has reached the server, so that the release has an answer to let go.
    QTRY_COMPARE(r->server.heldCount(), 1);
    r->server.release();
    QTRY_VERIFY(!r->lookup->busy());
    // The rows, the total and the end of busy arrive under one change, so a view never needs to
    // show the rows while the search still counts as running.
    QCOMPARE(r->log, QStringList({ "changed", "changed", "changed" }));
    QCOMPARE(r->lookup->rows().size(), 3);
    QCOMPARE(r->lookup->total(), 3);
}

// ---------------------------------------------------------------------------

void TestLookupController::staleAnswerDropped_data()
{
    QTest::addColumn<bool>("newerSearch"); // else clear()
    QTest::addColumn<int>("oldRows");

    QTest::newRow("after a newer search") << true << 7;
    QTest::newRow("after clear") << false << 7;
    // The old answer is read on the reader thread and comes back after the
    // newer one was shown.
    QTest::newRow("read aside, after a newer search") << true << 3000;
    QTest::newRow("read aside, after clear") << false << 3000;
}

void TestLookupController::staleAnswerDropped()
{
    QFETCH(bool, newerSearch);
    QFETCH(int, oldRows);

    auto r = signedInRig();
    QVERIFY(r);
    // The answer is chosen by the search text: the old search is held back while a newer one is
    // answered at once. Their row counts differ, 2 against 7 or 3000, so it is plain whose rows
    // are shown.
    r->server.on("GET", QStringLiteral("/api/v1/products"), [oldRows](const FakeRequest &request) {
        if (request.queryValue(QStringLiteral("search")) == QLatin1String("old"))
            return FakeResponse::json(envelope(oldRows, oldRows, 1)).held();
        return FakeResponse::json(envelope(2, 2, 1));
    });

    r->lookup->search(QStringLiteral("products"), QStringLiteral("old"));
    // The old request must be at the server before it is overtaken, otherwise there would be no
    // late answer to drop.
    QTRY_COMPARE(r->server.heldCount(), 1);
    if (newerSearch) {
        QVERIFY(r->searchAndWait(QStringLiteral("products"), QStringLiteral("new")));
        QCOMPARE(r->lookup->rows().size(), 2);
    } else {
        r->lookup->clear();
        QVERIFY(!r->lookup->busy());
    }
    // Forgets the changes made by the searches and by clear, so that anything in the log from here
    // on comes from the late answer.
    r->log.clear();

    r->server.release();
    // The late answer must have run its full course before the checks, since nothing having
    // happened yet would look the same as its being dropped.
    QVERIFY(r->drained());
    QCoreApplication::processEvents();
    // The late answer is not even announced: no change is signalled, as neither the rows nor busy
    // moved.
    QCOMPARE(r->log, QStringList());
    QCOMPARE(r->lookup->rows().size(), newerSearch ? 2 : 0);
    QCOMPARE(r->lookup->total(), newerSearch ? 2 : 0);
    QVERIFY(!r->lookup->busy());
}

void TestLookupController::signOutEmptiesList()
{
    auto r = signedInRig();
    QVERIFY(r);
    // Page 3 of 45 records, so that page, pages and total all differ from their resting values of
    // 1, 1 and 0 and the reset can be seen. The 25 items are cut to 20 rows.
    r->server.on(
        "GET", QStringLiteral("/api/v1/products"), FakeResponse::json(envelope(25, 45, 3)));
    QVERIFY(r->searchAndWait(QStringLiteral("products"), QString(), 3));
    QCOMPARE(r->lookup->rows().size(), 20);
    r->log.clear();

    r->session->logout();
    // Checked right after logout with no event loop in between, so both signals come within the
    // call. The list is emptied first, so whoever hears sessionEnded finds no rows of the old
    // session.
    QCOMPARE(r->log, QStringList({ "changed", "sessionEnded" }));
    QVERIFY(r->lookup->rows().isEmpty());
    QCOMPARE(r->lookup->page(), 1);
    QCOMPARE(r->lookup->total(), 0);
    QCOMPARE(r->lookup->pages(), 1);
    QCOMPARE(r->lookup->message(), QString());

    // Signed out, a search sends nothing.
    const int before = r->server.requestCount();
    r->lookup->search(QStringLiteral("products"), QStringLiteral("vida"));
    QCOMPARE(r->api.inFlightCount(), 0);
    QCOMPARE(r->server.requestCount(), before);
}

void TestLookupController::signOutDuringSearch_data()
{
    QTest::addColumn<bool>("reading"); // else while the reply is awaited

    QTest::newRow("reply awaited") << false;
    QTest::newRow("answer being read") << true;
}

void TestLookupController::signOutDuringSearch()
{
    QFETCH(bool, reading);

    auto r = signedInRig();
    QVERIFY(r);
    // A long answer is read on the reader thread, held at the gate.
    QSemaphore gate;
    // The semaphore starts at 0, so the reader stops here until the test releases it, which keeps
    // an answer in the middle of being read for as long as needed.
    r->api.setBeforeReading([&gate] { gate.acquire(); });
    // A failed check returns from the test early, and the reader would then wait at the gate for
    // ever. The guard is declared after the rig, so it opens the gate before the rig is taken
    // down.
    auto openGate = qScopeGuard([&gate] { gate.release(100); });
    // 3000 records are enough to be read on the reader thread; for the other row the length does
    // not matter, as its reply is still held at logout.
    const int rows = reading ? 3000 : 4;
    r->server.on("GET", QStringLiteral("/api/v1/lookups/warehouses"),
        FakeResponse::json(envelope(rows, rows, 1)).held());
    r->lookup->search(QStringLiteral("warehouses"), QStringLiteral("depo"));
    QTRY_COMPARE(r->server.heldCount(), 1);
    if (reading) {
        r->server.release();
        // From here the reply has arrived and its reading has begun, so the logout below falls
        // between the two.
        QTRY_COMPARE(r->api.readingCount(), 1);
    }
    r->log.clear();

    r->session->logout();
    // Logout ends busy at once and does not wait for the reader, which in one of the rows is still
    // stopped at the gate.
    QVERIFY(!r->lookup->busy());
    QCOMPARE(r->log, QStringList({ "changed", "sessionEnded" }));

    // Lets the old work finish in both rows: the server's release is for the reply still awaited,
    // the gate's for the answer being read.
    r->server.release();
    gate.release();
    QTRY_COMPARE(r->server.heldCount(), 0);
    QTRY_COMPARE(r->api.readingCount(), 0);
    // The checks below mean something only once the reply and its reading are both over; a result
    // that is merely late would pass them by chance.
    QVERIFY(r->drained());
    QCoreApplication::processEvents();
    // Still just the two signals of the logout, so rows of the ended session neither come back nor
    // are announced.
    QCOMPARE(r->log, QStringList({ "changed", "sessionEnded" }));
    QVERIFY(r->lookup->rows().isEmpty());
}

void TestLookupController::uncreatableInQml()
{
    QQmlEngine engine;
    // The module's files are compiled into the resources under this path, so the engine has to
    // search there to resolve the import.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Yarnelit\nLookupController {}\n", QUrl());
    QVERIFY(component.isError());
    // An import that cannot be found is an error too, so isError alone proves little. The text
    // shows that the type was found and that creating it was refused, with the hint to reach it
    // through AppController.
    QVERIFY2(component.errorString().contains(QStringLiteral("AppController üzerinden erişilir")),
        qPrintable(component.errorString()));
}

// Unlike the appless macro, this one creates an application object, which the network requests,
// the QTRY waits and the QML engine rely on.
QTEST_MAIN(TestLookupController)
#include "tst_lookupcontroller.moc"
