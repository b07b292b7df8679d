/*
 * Drives a FinanceController against a fake server and checks the requests it sends, the signals
 * it emits and the state it shows, for a finance and a treasury instance. Most tests build a Rig,
 * sign in, set routes on the server, call the controller and wait until it is idle. Reads fill the
 * listing, the account or the events. A write goes from a preview, whose hash and key make the
 * draft, through a save to an answer that either settles it or leaves it pending for a retry.
 * Routes have to be set before the call that uses them, and the log is often cleared first so that
 * it holds just the step under test.
 */
#include "BusinessDay.h"
#include "ControllerRig.h"
#include "FinanceController.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

using TestSupport::utc;

// Both base paths end in a slash, so tests join the rest of a path straight onto them. Request
// lines are compared as whole text, such as "GET /api/v1/finance/dues?page=1".
const QString kFinance = QStringLiteral("/api/v1/finance/");
const QString kTreasury = QStringLiteral("/api/v1/treasury/");
const QString kSaved = QStringLiteral("İşlem ve bağlantılı defter kayıtları kaydedildi.");
// The text expected when a failure brings no sentence of its own, as with the empty 404 in
// definiteFailureDropsTheWrite_data.
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
// A held operation that may have been carried out: what came back, then
// where to look and that its retry sends the same operation.
const QString kAdvice = QStringLiteral(
    " Hesap hareketlerinde kontrol edin; işlemi yeniden girmeyin, aynı işlemi yeniden deneyin.");
// The advice starts with a space so that it can follow a full sentence. It has to be defined above
// this line, because constants of one source file are initialised in the order they are written.
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.") + kAdvice;
// Expected when a success status arrives with a body that is no JSON. JSON of the wrong shape has
// its own sentence, from WrongShapes::writeSentence().
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.") + kAdvice;

// Rows are numbered from 0 under the prefix, so listAnswer(2, "B") holds B-0 and B-1. Different
// prefixes let a test tell from the ids alone which answer reached the screen. The total equals
// the number of rows, and amounts are text, not numbers.
QJsonObject listAnswer(int count, const QString &prefix = QStringLiteral("r"))
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "id", QStringLiteral("%1-%2").arg(prefix).arg(i) },
            { "name", QStringLiteral("Kayıt %1").arg(i) }, { "amount", "100.00" },
            { "remaining", "100.00" } });
    return QJsonObject { { "items", items }, { "total", count }, { "page", 1 } };
}

// Keeps the order of the rows. A map without "items" gives an empty list, so this can't tell a
// cleared listing from one that was read and had no rows; tests that need the difference check the
// map itself.
QStringList ids(const QVariantMap &answer)
{
    QStringList out;
    for (const QVariant &item : answer.value("items").toList())
        out << item.toMap().value("id").toString();
    return out;
}

// A collection on a customer's account that settles one invoice.
QVariantMap paymentFields()
{
    // The allocation covers the whole amount. The figures agree with previewAnswer: 4800.0000 less
    // 1250.5000 leaves 3549.5000.
    return QVariantMap { { "kind", "PAYMENT" }, { "amount", "1250.5000" },
        { "entry_date", "2025-03-14" }, { "direction", "IN" }, { "method", "BANK" },
        { "description", "FTR-2025-0042 tahsilatı" }, { "account_id", "fa-1" },
        { "allocations",
            QVariantList { QVariantMap { { "charge_id", "ch-3" }, { "amount", "1250.5000" } } } } };
}

// The default hash lets a save follow. Passing another value lets saveNeedsTheHashOfAPreview try a
// hash that is missing, null or empty.
QJsonObject previewAnswer(const QJsonValue &hash = QStringLiteral("h-1"))
{
    QJsonObject answer { { "effects",
        QJsonArray { QJsonObject {
            { "name", "Anadolu Yapı" }, { "before", "4800.0000" }, { "after", "3549.5000" } } } } };
    // Undefined leaves the key out altogether, while a null value is inserted as a JSON null, so
    // the two cases reach the controller as different answers.
    if (!hash.isUndefined())
        answer.insert(QStringLiteral("expected_hash"), hash);
    return answer;
}

// The kind matches the one in paymentFields, and neither amount nor entry_date is listed. A save
// of that payment therefore finds nothing that differs and counts as saved;
// savedOnlyWhenTheRecordCarriesWhatWasSent adds such values itself.
QJsonObject operationAnswer()
{
    return QJsonObject { { "id", "op-77" }, { "kind", "PAYMENT" },
        { "created_at", "2025-03-14T10:12:00+03:00" },
        { "entries", QJsonArray { QJsonObject { { "id", "fe-900" } } } }, { "allocation_count", 1 },
        { "instrument_event_count", 0 } };
}

// One instance of the controller on the shared core, with a log of its
// signals. Every request without a route gets an empty list.
struct Rig : ControllerRig
{
    // The flag picks both the base path and the mode of the controller, so the two have to come
    // from the same argument for requests to match the routes a test sets.
    explicit Rig(bool treasury)
        : base(treasury ? kTreasury : kFinance)
    {
        finance = std::make_unique<FinanceController>(&api, session.get(), nullptr, treasury);
        // The shared rig knows nothing of this controller, so it is handed a way to ask whether
        // the controller is still busy.
        busy = [this] { return finance->busy(); };
        // The fallback answers any method, so a preview without a route also gets this object,
        // which has no hash. Tests that want a draft to save must go through previewed() or set
        // the route themselves.
        server.setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() } });
        });
        QObject::connect(finance.get(), &FinanceController::changed, [this] { log << "changed"; });
        QObject::connect(
            finance.get(), &FinanceController::previewed, [this] { log << "previewed"; });
        // Records whether the write was still held when the handler ran. If the controller emitted
        // the signal before letting go of the write, the log would read "saved while pending", and
        // checks that count or compare "saved" would fail.
        QObject::connect(finance.get(), &FinanceController::saved,
            [this] { log << (finance->pending() ? "saved while pending" : "saved"); });
        QObject::connect(
            finance.get(), &FinanceController::accountLoaded, [this] { log << "accountLoaded"; });
        QObject::connect(finance.get(), &FinanceController::reset, [this] { log << "reset"; });
    }

    // The account has to be served before the sign-in asks for it. The role is passed as written,
    // which lets a test try one in lower case.
    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // Previews the payment against an answer and waits for it.
    bool previewed(const QJsonObject &answer = previewAnswer())
    {
        // The route stays in place after this call and answers later previews too, until a test
        // sets another one for the same path.
        server.on("POST", base + "preview", FakeResponse::json(answer));
        finance->preview(paymentFields());
        // The result says that the controller came to rest, not that the preview succeeded. Tests
        // that pass an unusable hash rely on this and still get true.
        return idle();
    }

    // Opens an account that the server answers with `record`, and waits.
    bool opened(const QJsonObject &record)
    {
        // The id goes into the route unencoded, so records used here need ids made of plain path
        // characters. The finance instance also reads the entries after the account, and the
        // fallback answers those with an empty list.
        server.on(
            "GET", base + "accounts/" + record.value("id").toString(), FakeResponse::json(record));
        finance->openAccount(record.value("id").toString());
        return idle();
    }

    // Requests come back in the order they were sent, so value(0) is the first save and last() the
    // newest retry.
    QList<FakeRequest> operations() const { return server.requestsTo(base + "operations"); }

    // Declared before the controller and set in the initialiser list, so it is ready when the
    // constructor body runs and for every route built from it.
    const QString base;
    // The controller is given pointers to the rig's api and session. As a member of the derived
    // struct it is destroyed before the members of ControllerRig, so it doesn't outlive what it
    // points to.
    std::unique_ptr<FinanceController> finance;
};

// Runs the same row builder once per instance. The instance name is meant to go into the row name,
// so that the two rows made from one case can be told apart in the test output.
void addInstanceRows(const std::function<void(bool, const QString &)> &rows)
{
    rows(false, QStringLiteral("finance"));
    rows(true, QStringLiteral("treasury"));
}

} // namespace

// QTest can only carry a type in a data column when the meta-type system knows it. The declaration
// has to stand at global scope and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(FakeResponse)

class TestFinanceController : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a call to load() and the exact request it has to produce, including the order
    // and the encoding of the query.
    void listRequests_data()
    {
        QTest::addColumn<bool>("treasury");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target"); // after the base path

        addInstanceRows([](bool treasury, const QString &instance) {
            // The helper has already streamed the treasury column when it returns the row. What
            // follows a call must be the remaining columns in the order they were added, here
            // section, filters, page and target; another order fails at run time, not when
            // compiling.
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(instance + QLatin1Char(' ') + name)) << treasury;
            };
            // Pages count from 1, and lower numbers are raised to 1 instead of being refused. The
            // next row does the same with -2.
            row("page 0 asks page 1") << "accounts" << QVariantMap() << 0 << "accounts?page=1";
            row("negative page asks page 1") << "dues" << QVariantMap() << -2 << "dues?page=1";
            // Of the four filters one is left: the search is empty, and neither entry_id nor the
            // unknown key is accepted for the accounts.
            row("only accepted filters with a value")
                << "accounts"
                << QVariantMap { { "search", "" }, { "kind", "SUPPLIER" }, { "entry_id", "9" },
                       { "other", "x" } }
                << 1 << "accounts?page=1&kind=SUPPLIER";
            // With a fixed order the whole target can be compared as text. The boolean is sent as
            // the word true, and Ç goes out as its two UTF-8 bytes, %C3%87.
            row("filters in ascending key order after the page")
                << "instruments"
                << QVariantMap { { "status", "PORTFOLIO" }, { "start", "2025-01-01" },
                       { "search", "ÇEK" }, { "overdue", true }, { "kind", "CHECK" },
                       { "end", "2025-03-31" }, { "direction", "IN" }, { "account_id", "fa-1" } }
                << 4
                << "instruments?page=4&account_id=fa-1&direction=IN&end=2025-03-31&kind=CHECK"
                   "&overdue=true&search=%C3%87EK&start=2025-01-01&status=PORTFOLIO";
            // Sent raw, the ampersand and the equals sign would split the value into further
            // parameters, and a plus is commonly read back as a space. Each is percent-encoded, so
            // the search comes back as the person typed it.
            row("search arrives as typed")
                << "accounts" << QVariantMap { { "search", "A+B & C=D ğ" } } << 3
                << "accounts?page=3&search=A%2BB%20%26%20C%3DD%20%C4%9F";
            // The space and the slash in the id are encoded in both places. A raw slash would make
            // two path segments of it and ask for another resource.
            row("entries carry the account in path and query")
                << "entries" << QVariantMap { { "account_id", "fa 7/x" }, { "search", "" } } << 2
                << "accounts/fa%207%2Fx/entries?page=2&account_id=fa%207%2Fx";
            // Unlike the entries, the sources carry the account in the query alone; it is no part
            // of their path.
            row("sources") << "sources" << QVariantMap { { "account_id", "fa-1" } } << 1
                           << "sources?page=1&account_id=fa-1";
            row("loans") << "loans" << QVariantMap() << 1 << "loans?page=1";
        });
    }

    void listRequests()
    {
        QFETCH(bool, treasury);
        QFETCH(QString, section);
        QFETCH(QVariantMap, filters);
        QFETCH(int, page);
        QFETCH(QString, target);
        Rig rig(treasury);
        QVERIFY(rig.signInAs());
        rig.finance->load(section, filters, page);
        QVERIFY(rig.idle());
        // Comparing the whole list also proves that one load sends one request and nothing
        // besides.
        QCOMPARE(rig.sent(), QStringList { "GET " + rig.base + target });
        const FakeRequest request = rig.server.lastRequest();
        // Reads the value back decoded, which checks the encoding independently of the expected
        // text above. Where an empty search was left out of the request, both sides are empty.
        if (filters.contains("search"))
            QCOMPARE(request.queryValue("search"), filters.value("search").toString());
        QVERIFY(!rig.finance->failed());
    }

    void refusedLoadsSendAndChangeNothing_data()
    {
        QTest::addColumn<bool>("treasury");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QVariantMap>("filters");

        addInstanceRows([](bool treasury, const QString &instance) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(instance + QLatin1Char(' ') + name)) << treasury;
            };
            // Section names are matched by case, so "Accounts" is as unknown as "operations".
            row("capital section") << "Accounts" << QVariantMap();
            row("unknown section") << "operations" << QVariantMap();
            row("empty section") << "" << QVariantMap();
            row("entries without an account") << "entries" << QVariantMap { { "account_id", "" } };
            // A dot segment would be resolved as a step up in the path, and encoding can't prevent
            // that because dots aren't escaped. Such an id is refused, while one that merely
            // contains dots is sent encoded; see idsAreOneEncodedSegment.
            row("entries of a dot account") << "entries" << QVariantMap { { "account_id", ".." } };
            row("allocations without an entry") << "allocations" << QVariantMap();
        });
    }

    void refusedLoadsSendAndChangeNothing()
    {
        QFETCH(bool, treasury);
        QFETCH(QString, section);
        QFETCH(QVariantMap, filters);
        Rig rig(treasury);
        QVERIFY(rig.signInAs());
        // A listing has to be on screen first, or the test couldn't tell a refused load that
        // leaves it alone from one that clears it.
        rig.server.on("GET", rig.base + "accounts", FakeResponse::json(listAnswer(2)));
        rig.finance->load("accounts");
        QVERIFY(rig.idle());
        const QVariantMap before = rig.finance->listing();
        QCOMPARE(ids(before), QStringList({ "r-0", "r-1" }));
        // The successful load has logged signals and sent a request of its own. Both records are
        // emptied so that what they hold afterwards comes from the refused load.
        rig.log.clear();
        rig.server.clearRequests();

        rig.finance->load(section, filters, 1);
        // Checked straight after the call without waiting, since a request would already be
        // counted in flight by now. A refusal is silent: no signal, no message and no change to
        // the listing.
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        QCOMPARE(rig.finance->listing(), before);
        QVERIFY(rig.sent().isEmpty());
    }

    void rolesOutsideTheGateSendNothing_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        // Roles are compared with their exact case, so this one is shut out although MASTER is let
        // in.
        QTest::newRow("master in lower case") << "master" << false;
        QTest::newRow("SELLER") << "SELLER" << false;
        QTest::newRow("USER") << "USER" << false;
    }

    void rolesOutsideTheGateSendNothing()
    {
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        Rig rig(false);
        QVERIFY(rig.signInAs(role));
        rig.finance->load("accounts");
        rig.finance->load("allocations", { { "entry_id", "fe-1" } });
        rig.finance->loadEvents("ins-1");
        rig.finance->openAccount("fa-1");
        QVERIFY(rig.idle());
        // Sent after the reads have finished, so the preview is tried on a controller that is at
        // rest.
        rig.finance->preview(paymentFields());
        QVERIFY(rig.idle());
        // Six requests come from five calls: the accounts, the allocations, the events, the
        // account, the entries that the finance instance reads after opening an account, and the
        // preview.
        QCOMPARE(rig.sent().size(), allowed ? 6 : 0);
        // A role outside the gate gets no signal either, so the calls leave no trace a page could
        // react to.
        QCOMPARE(rig.log.isEmpty(), !allowed);
    }

    void signedOutControllerSendsNothing()
    {
        // The rig is used without signInAs, so there is no session. The treasury instance is taken
        // here, while the role test uses the finance one.
        Rig rig(true);
        rig.finance->load("accounts");
        rig.finance->openAccount("ta-1");
        rig.finance->loadEvents("ins-1");
        rig.finance->preview(paymentFields());
        rig.finance->save();
        rig.finance->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        // Looks at everything the server received, because without a sign-in there should be no
        // request of any kind.
        QVERIFY(rig.server.requests().isEmpty());
    }

    void listAnswersKeepOnePage_data()
    {
        QTest::addColumn<bool>("treasury");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QJsonObject>("stored");

        // The answer has 35 rows, more than the 20 that are kept, and a summary that has to
        // survive the cut.
        QJsonObject many = listAnswer(35);
        many.insert("total", 35);
        many.insert("summary", QJsonObject { { "opening", "100.0000" } });
        QJsonObject cut = many;
        QJsonArray first = many.value("items").toArray();
        // Removing from the end leaves the first 20 rows in their order, r-0 to r-19.
        while (first.size() > 20)
            first.removeLast();
        cut.insert("items", first);
        // The pager says that 35 came for the page.
        cut.insert("items_sent", 35);

        addInstanceRows([&](bool treasury, const QString &instance) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(instance + QLatin1Char(' ') + name)) << treasury;
            };
            row("35 items kept as the first 20") << QJsonValue(many) << cut;
            const QJsonArray three = listAnswer(3).value("items").toArray();
            // Without a total in the answer the three rows are counted. The value 0 in items_sent
            // stands for a page that wasn't cut.
            row("no total counts the rows")
                << QJsonValue(QJsonObject { { "items", three } })
                << QJsonObject { { "total", 3 }, { "items", three }, { "items_sent", 0 } };
            // Two of the three rows are a number and a text. They are dropped, and the total goes
            // from 3 to 1 with them, so the count agrees with the one record shown.
            row("rows that are no records are left out")
                << QJsonValue(QJsonObject {
                       { "items", QJsonArray { 1, three.at(0), "x" } }, { "total", 3 } })
                << QJsonObject { { "items", QJsonArray { three.at(0) } }, { "total", 1 },
                       { "items_sent", 0 } };
        });
    }

    void listAnswersKeepOnePage()
    {
        QFETCH(bool, treasury);
        QFETCH(QJsonValue, answer);
        QFETCH(QJsonObject, stored);
        Rig rig(treasury);
        QVERIFY(rig.signInAs());
        rig.server.on("GET", rig.base + "accounts", FakeResponse::json(answer));
        rig.finance->load("accounts");
        QVERIFY(rig.idle());
        // The whole map is compared, so an extra or missing key fails as well as a wrong row.
        // Going through JSON gives both sides the same number types.
        QCOMPARE(QJsonObject::fromVariantMap(rig.finance->listing()), stored);

        // Allocations and events are cut the same way, also on the treasury.
        rig.server.on("GET", kFinance + "entries/fe-1/allocations", FakeResponse::json(answer));
        // Allocations go through load() but land in events(), not in the listing. Their path is
        // under the finance base for both instances, which is why the route doesn't use rig.base.
        rig.finance->load("allocations", { { "entry_id", "fe-1" } });
        QVERIFY(rig.idle());
        QCOMPARE(QJsonObject::fromVariantMap(rig.finance->events()), stored);
    }

    void failedReadKeepsTheMessageUntilAnAnswer()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        // The server's own sentence has to reach the message unchanged.
        rig.server.on("GET", kFinance + "dues",
            FakeResponse::error(503, QStringLiteral("Vade listesi şu an okunamıyor.")));
        rig.finance->load("dues");
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->failed());
        QCOMPARE(rig.finance->message(), QStringLiteral("Vade listesi şu an okunamıyor."));
        QVERIFY(rig.finance->listing().isEmpty());

        // The answer is held back so that the state between the request and the answer can be
        // examined.
        rig.server.on("GET", kFinance + "dues", FakeResponse::json(listAnswer(1)).held());
        rig.finance->load("dues");
        // A new read clears the failure but shows the last text until its answer.
        QVERIFY(!rig.finance->failed());
        QCOMPARE(rig.finance->message(), QStringLiteral("Vade listesi şu an okunamıyor."));
        // Waits until the server really holds the request. Releasing earlier could find nothing to
        // release.
        QVERIFY(rig.held(1));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->message().isEmpty());
        QCOMPARE(ids(rig.finance->listing()), QStringList { "r-0" });
    }

    void openingAnotherAccountSetsTheOldListAside_data()
    {
        QTest::addColumn<bool>("treasury");
        addInstanceRows([](bool treasury, const QString &instance) {
            QTest::newRow(qPrintable(instance)) << treasury;
        });
    }

    void openingAnotherAccountSetsTheOldListAside()
    {
        QFETCH(bool, treasury);
        Rig rig(treasury);
        QVERIFY(rig.signInAs());
        // Opening A in the finance instance reads its entries as well, so the requests and the log
        // are cleared before the part under test.
        QVERIFY(rig.opened(QJsonObject { { "id", "A" }, { "name", "Anadolu Yapı" } }));
        QCOMPARE(rig.finance->account().value("name").toString(), QStringLiteral("Anadolu Yapı"));

        rig.server.clearRequests();
        rig.log.clear();
        // All three answers are held, so the test decides the order in which they arrive. For the
        // treasury the last route isn't used, since that instance doesn't read the entries by
        // itself.
        rig.server.on(
            "GET", rig.base + "accounts/A/entries", FakeResponse::json(listAnswer(3, "A")).held());
        rig.server.on("GET", rig.base + "accounts/B",
            FakeResponse::json(QJsonObject { { "id", "B" }, { "name", "Bora Tekstil" } }).held());
        rig.server.on(
            "GET", rig.base + "accounts/B/entries", FakeResponse::json(listAnswer(2, "B")).held());
        rig.finance->load("entries", { { "account_id", "A" } });
        QVERIFY(rig.held(1));
        // The old account and its list go at once, before B has answered, so A's data can't be
        // seen under B.
        rig.finance->openAccount("B");
        QVERIFY(rig.finance->account().isEmpty());
        QVERIFY(rig.finance->listing().isEmpty());
        QVERIFY(rig.held(2));

        // Held answers are released by position. A's entries were asked for first and are number
        // 0; once they are gone, B's account moves up to 0, which is why the next release uses the
        // same number.
        rig.server.release(0); // A's entries
        // The drop from two requests in flight to one shows that A's answer was received and
        // handled. Without this wait the empty listing below would prove nothing.
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 1; }));
        QVERIFY(rig.finance->listing().isEmpty());
        QVERIFY(rig.finance->busy());

        rig.server.release(0); // B's account
        // The two instances part here. The treasury is finished once the account is loaded, while
        // the finance instance goes on to read B's entries.
        if (treasury) {
            QVERIFY(rig.idle());
            QCOMPARE(rig.finance->account().value("id").toString(), QStringLiteral("B"));
            QVERIFY(rig.finance->listing().isEmpty());
            QCOMPARE(rig.sent(),
                QStringList({ "GET " + rig.base + "accounts/A/entries?page=1&account_id=A",
                    "GET " + rig.base + "accounts/B" }));
            QCOMPARE(rig.log.count("accountLoaded"), 1);
            return;
        }
        // The third request is sent after B's account has arrived, so it has to be waited for
        // before it can be released.
        QVERIFY(rig.held(1));
        QCOMPARE(rig.finance->account().value("id").toString(), QStringLiteral("B"));
        QVERIFY(rig.finance->listing().isEmpty());
        QVERIFY(rig.finance->busy());
        rig.server.release(0); // B's entries
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.finance->listing()), QStringList({ "B-0", "B-1" }));
        QCOMPARE(rig.sent(),
            QStringList({ "GET " + rig.base + "accounts/A/entries?page=1&account_id=A",
                "GET " + rig.base + "accounts/B",
                "GET " + rig.base + "accounts/B/entries?page=1&account_id=B" }));
        // The signal comes once per opened account, and the entries read that follows doesn't
        // repeat it.
        QCOMPARE(rig.log.count("accountLoaded"), 1);
    }

    void reopeningTheSameAccountKeepsItUntilTheAnswer()
    {
        Rig rig(true);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(QJsonObject { { "id", "ta-1" }, { "balance", "100.0000" } }));
        rig.server.on(
            "GET", kTreasury + "accounts/ta-1/entries", FakeResponse::json(listAnswer(3)));
        // The treasury doesn't read the ledger when an account opens, so the test loads it to have
        // rows that could be lost.
        rig.finance->load("entries", { { "account_id", "ta-1" } });
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.finance->listing()).size(), 3);

        // Replaces the route that opened() set. The balance differs, 80 against 100, so it is
        // plain which of the two answers is on screen.
        rig.server.on("GET", kTreasury + "accounts/ta-1",
            FakeResponse::json(QJsonObject { { "id", "ta-1" }, { "balance", "80.0000" } }).held());
        rig.finance->openAccount("ta-1");
        // The account and its ledger stay until the answer, and the ledger
        // after it, until the ledger is read again.
        QCOMPARE(ids(rig.finance->listing()).size(), 3);
        QCOMPARE(rig.finance->account().value("balance").toString(), QStringLiteral("100.0000"));
        QVERIFY(rig.held(1));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.finance->account().value("balance").toString(), QStringLiteral("80.0000"));
        QCOMPARE(ids(rig.finance->listing()).size(), 3);
    }

    // The treasury's account list stays in view when a read of it fails or
    // answers in another shape, and when an account fails to open from it;
    // the message says what happened. A failed read of another page shows
    // none of its rows.
    void failedReadsKeepTheAccountsShown_data()
    {
        // The column op picks the call that fails. An empty message means that the wording comes
        // from the controller, and the test then asks WrongShapes::unusable whether it fits.
        QTest::addColumn<QString>("op");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        const FakeResponse broken = FakeResponse::error(500, QStringLiteral("Hesaplar okunamadı."));
        // A bare array is valid JSON, but a list has to arrive as an object with "items". This
        // tests the shape, not the parsing.
        const FakeResponse list = FakeResponse::json(QJsonArray { QJsonObject { { "id", "x" } } });
        const FakeResponse record
            = FakeResponse::json(QJsonArray { QJsonObject { { "id", "ta-2" } } });
        QTest::newRow("list: server error") << "list" << broken << "Hesaplar okunamadı.";
        QTest::newRow("list: not an object") << "list" << list << QString();
        // Another page shows none of the accounts of the first, whose total stays.
        QTest::newRow("next page: server error") << "page" << broken << "Hesaplar okunamadı.";
        QTest::newRow("open: server error") << "open" << broken << "Hesaplar okunamadı.";
        QTest::newRow("open: not an object") << "open" << record << QString();
    }

    void failedReadsKeepTheAccountsShown()
    {
        QFETCH(QString, op);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig(true);
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kTreasury + "accounts", FakeResponse::json(listAnswer(3, "ta")));
        // The same search is used again in the later reads, so a repeated read is one of the same
        // list. Another filter would set the rows aside, as anotherListDoesNotShowTheRowsBefore
        // shows.
        rig.finance->load("accounts", { { "search", "kasa" } }, 1);
        QVERIFY(rig.idle());
        const QVariantMap shown = rig.finance->listing();
        QCOMPARE(ids(shown), QStringList({ "ta-0", "ta-1", "ta-2" }));
        rig.log.clear();

        // The failing account is one of those listed, as when a person opens it from the list on
        // screen.
        if (op == "open") {
            rig.server.on("GET", kTreasury + "accounts/ta-2", answer);
            rig.finance->openAccount("ta-2");
        } else {
            rig.server.on("GET", kTreasury + "accounts", answer);
            rig.finance->load("accounts", { { "search", "kasa" } }, op == "page" ? 2 : 1);
        }
        // Nothing goes while the read is under way either.
        QCOMPARE(rig.finance->listing(), shown);
        QVERIFY(rig.idle());
        // The rows shown belong to page 1, so they can't stay once page 2 was asked for and
        // failed. The total of 3 belongs to the whole list and is kept.
        if (op == "page") {
            QVERIFY(ids(rig.finance->listing()).isEmpty());
            QCOMPARE(rig.finance->listing().value("total").toInt(), 3);
        } else {
            QCOMPARE(rig.finance->listing(), shown);
        }
        QVERIFY(rig.finance->failed());
        // The message is printed when the check fails, since a plain boolean check wouldn't show
        // what was said.
        QVERIFY2(message.isEmpty() ? WrongShapes::unusable(rig.finance->message())
                                   : rig.finance->message() == message,
            qPrintable(rig.finance->message()));
        QVERIFY(!rig.log.contains("accountLoaded"));

        // A good answer takes the failure away; the account opens on its own entries.
        rig.server.on("GET", kTreasury + "accounts/ta-2",
            FakeResponse::json(QJsonObject { { "id", "ta-2" }, { "name", "Ana kasa" } }));
        rig.finance->openAccount("ta-2");
        QVERIFY(rig.idle());
        QVERIFY(!rig.finance->failed());
        QVERIFY(rig.finance->message().isEmpty());
        // The log was cleared before the failing read, so the single signal comes from this good
        // opening.
        QCOMPARE(rig.log.count("accountLoaded"), 1);
        // The account list is set aside once an account opens, and the treasury hasn't read a
        // ledger yet, so nothing is left to show.
        QVERIFY(rig.finance->listing().isEmpty());
    }

    // The treasury reads an account again before each read of its ledger,
    // and names that read: a failed opening keeps the ledger's rows and
    // totals only when they answer the same read, never under another
    // search, period or page.
    void failedReopeningShowsOnlyTheLedgerOfItsQuery_data()
    {
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("kept");
        // The ledger on screen was read with the search "kira", no period and page 1. This row
        // asks for exactly that; each later row changes one part of it.
        QTest::newRow("the same ledger") << QVariantMap { { "search", "kira" } } << 1 << true;
        QTest::newRow("another search") << QVariantMap { { "search", "kargo" } } << 1 << false;
        QTest::newRow("another period")
            << QVariantMap { { "search", "kira" }, { "start", "2026-11-01" } } << 1 << false;
        QTest::newRow("another page") << QVariantMap { { "search", "kira" } } << 2 << false;
    }
    void failedReopeningShowsOnlyTheLedgerOfItsQuery()
    {
        QFETCH(QVariantMap, filters);
        QFETCH(int, page);
        QFETCH(bool, kept);
        Rig rig(true);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(QJsonObject { { "id", "ta-1" }, { "name", "Merkez kasa" } }));
        QJsonObject ledger = listAnswer(3, "m");
        // The summary gives the listing something besides rows that would be wrong under another
        // query, so the test can see it dropped too.
        ledger.insert("summary", QJsonObject { { "opening", "10.00" } });
        rig.server.on("GET", kTreasury + "accounts/ta-1/entries", FakeResponse::json(ledger));
        const QVariantMap shown { { "account_id", "ta-1" }, { "search", "kira" } };
        rig.finance->load("entries", shown, 1);
        QVERIFY(rig.idle());
        // Says that the listing holds a completed read. An empty list alone couldn't tell a ledger
        // without entries from one that wasn't read.
        QVERIFY(rig.finance->listingRead());
        const QVariantMap before = rig.finance->listing();

        rig.server.on("GET", kTreasury + "accounts/ta-1",
            FakeResponse::error(500, QStringLiteral("Hesap okunamadı.")));
        // The account is part of the query in the entries read above, so it has to be in the
        // filters here as well for the two to count as the same read.
        QVariantMap asked = filters;
        asked.insert("account_id", "ta-1");
        // The opening names the ledger read that would come next. It is this query, not the
        // account alone, that decides whether the rows on screen may stay after a failure.
        rig.finance->openAccount("ta-1", asked, page);
        QVERIFY(rig.idle());
        QCOMPARE(rig.finance->message(), QStringLiteral("Hesap okunamadı."));
        QCOMPARE(rig.finance->listingRead(), kept);
        if (kept) {
            QCOMPARE(rig.finance->listing(), before);
        } else {
            QVERIFY(ids(rig.finance->listing()).isEmpty());
            QVERIFY(!rig.finance->listing().contains("summary"));
        }
    }

    // Another list, or the accounts of another kind, never shows the rows of
    // the one before, also when it fails.
    void anotherListDoesNotShowTheRowsBefore()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kFinance + "accounts", FakeResponse::json(listAnswer(2)));
        rig.finance->load("accounts", { { "kind", "CUSTOMER" } }, 1);
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.finance->listing()).size(), 2);
        rig.server.on("GET", kFinance + "accounts", FakeResponse::error(500, "Yok."));
        // The kind is part of what makes a list. Customers can't stay on screen under the heading
        // of suppliers, so the rows go when the request starts and not just when it fails.
        rig.finance->load("accounts", { { "kind", "SUPPLIER" } }, 1);
        QVERIFY(rig.finance->listing().isEmpty());
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->listing().isEmpty());

        rig.server.on("GET", kFinance + "accounts", FakeResponse::json(listAnswer(2)));
        // Loads the supplier accounts successfully so that there are rows again for the change of
        // section to remove.
        rig.finance->load("accounts", { { "kind", "SUPPLIER" } }, 1);
        QVERIFY(rig.idle());
        rig.server.on("GET", kFinance + "dues", FakeResponse::error(500, "Yok."));
        rig.finance->load("dues");
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->listing().isEmpty());
        QCOMPARE(rig.finance->message(), QStringLiteral("Yok."));
    }

    void failedOpeningLeavesNoAccountForEntries()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        // An account is open beforehand, so the empty account below is the work of the failed
        // opening and not the starting state.
        QVERIFY(rig.opened(QJsonObject { { "id", "fa-1" } }));
        rig.server.on(
            "GET", kFinance + "accounts/fa-2", FakeResponse::error(404, "Cari hesap bulunamadı."));
        rig.server.clearRequests();
        rig.log.clear();
        rig.finance->openAccount("fa-2");
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->failed());
        QCOMPARE(rig.finance->message(), QStringLiteral("Cari hesap bulunamadı."));
        QVERIFY(rig.finance->account().isEmpty());
        QVERIFY(!rig.log.contains("accountLoaded"));
        // The finance instance reads the entries only after a successful opening, so the failure
        // leaves a single request.
        QCOMPARE(rig.sent(), QStringList { "GET " + kFinance + "accounts/fa-2" });

        // The page then reloads the profile's entries of the account it holds.
        rig.finance->load(
            "entries", { { "account_id", rig.finance->account().value("id").toString() } });
        // The account is empty, so its id is an empty text and load() refuses the entries. Nothing
        // is asked for fa-1, which was open before.
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.sent().size(), 1);
    }

    void idsAreOneEncodedSegment()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        // The slash, the question mark and the hash sign become %2F, %3F and %23, so the id can't
        // start another segment, a query or a fragment. The dots may stay, since the segment as a
        // whole is no dot segment.
        rig.finance->openAccount("../x?y#z");
        QVERIFY(rig.idle());
        rig.finance->loadEvents("i/1", 0);
        QVERIFY(rig.idle());
        rig.finance->load("allocations", { { "entry_id", "e 1" } }, -1);
        QVERIFY(rig.idle());
        // A lone dot is a dot segment and is refused, so nothing is in flight and the list below
        // has no request for it.
        rig.finance->openAccount(".");
        QCOMPARE(rig.api.inFlightCount(), 0);
        // The fallback's answer carries no id, yet the entries are read for the right account: the
        // id comes from the call, not from the record. Pages 0 and -1 both went out as 1.
        QCOMPARE(rig.sent(),
            QStringList({ "GET " + kFinance + "accounts/..%2Fx%3Fy%23z",
                "GET " + kFinance
                    + "accounts/..%2Fx%3Fy%23z/entries?page=1&account_id=..%2Fx%3Fy%23z",
                "GET " + kFinance + "instruments/i%2F1/events?page=1",
                "GET " + kFinance + "entries/e%201/allocations?page=1" }));
    }

    void onlyTheNewestHistoryAnswerCounts_data()
    {
        QTest::addColumn<bool>("treasury");
        QTest::addColumn<bool>("eventsAnswerFirst");
        // Both orders are needed. In order, the outdated answer comes first and must not be shown;
        // reversed, it comes last and must not overwrite the newer one.
        addInstanceRows([](bool treasury, const QString &instance) {
            QTest::newRow(qPrintable(instance + " answers in order")) << treasury << false;
            QTest::newRow(qPrintable(instance + " answers reversed")) << treasury << true;
        });
    }

    void onlyTheNewestHistoryAnswerCounts()
    {
        QFETCH(bool, treasury);
        QFETCH(bool, eventsAnswerFirst);
        Rig rig(treasury);
        QVERIFY(rig.signInAs());
        // Both routes are under the finance base, whichever instance asks.
        rig.server.on("GET", kFinance + "entries/fe-1/allocations",
            FakeResponse::json(listAnswer(2, "alloc")).held());
        rig.server.on("GET", kFinance + "instruments/ins-1/events",
            FakeResponse::json(listAnswer(3, "ev")).held());
        // Allocations and events share one place in the controller, so the later request replaces
        // this one. The search is no accepted filter here and is missing from the request below.
        rig.finance->load("allocations", { { "entry_id", "fe-1" }, { "search", "x" } }, 2);
        QVERIFY(rig.held(1));
        rig.finance->loadEvents("ins-1", -5);
        QVERIFY(rig.held(2));
        QCOMPARE(rig.sent(),
            QStringList({ "GET " + kFinance + "entries/fe-1/allocations?page=2",
                "GET " + kFinance + "instruments/ins-1/events?page=1" }));

        // Position 0 is the allocations and 1 the events, in the order they were sent.
        rig.server.release(eventsAnswerFirst ? 1 : 0);
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 1; }));
        QVERIFY(rig.finance->busy());
        // When the allocations answer first, the list stays empty: their answer is ignored because
        // the events were asked for after them.
        QCOMPARE(ids(rig.finance->events()),
            eventsAnswerFirst ? QStringList({ "ev-0", "ev-1", "ev-2" }) : QStringList());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.finance->events()), QStringList({ "ev-0", "ev-1", "ev-2" }));
        // The allocations were asked for through load(), yet neither answer may touch the main
        // listing.
        QVERIFY(rig.finance->listing().isEmpty());
    }

    void previewIsOneAtATimeWithANewKeyEach()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kFinance + "preview", FakeResponse::json(previewAnswer()).held());
        QVariantMap fields = paymentFields();
        // The key and the hash belong to the controller. Values of the same names from the form
        // must not reach the server, or a person's page could reuse an old key.
        fields.insert("expected_hash", "from-the-form");
        fields.insert("idempotency_key", "from-the-form");
        rig.finance->preview(fields);
        QVERIFY(rig.finance->busy());
        // None of the three calls has an effect while the preview is under way. In particular
        // clearDraft doesn't drop it, so its answer below is still accepted.
        rig.finance->preview(paymentFields());
        rig.finance->save();
        rig.finance->clearDraft();
        QVERIFY(rig.held(1));
        QCOMPARE(rig.api.inFlightCount(), 1);

        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.log.count("previewed"), 1);
        // The calculation is the answer as a whole, hash included, and not a selection of its
        // fields.
        QCOMPARE(rig.finance->calculation(), previewAnswer().toVariantMap());
        QVERIFY(!rig.finance->failed());

        rig.server.on("POST", kFinance + "preview", FakeResponse::json(previewAnswer("h-2")));
        rig.finance->preview(paymentFields());
        QVERIFY(rig.idle());
        const QList<FakeRequest> previews = rig.server.requestsTo(kFinance + "preview");
        QCOMPARE(previews.size(), 2);
        QStringList keys;
        for (const FakeRequest &request : previews) {
            QJsonObject body = request.json().toObject();
            // Taking the key out of the body leaves exactly what the form gave, which the next
            // check compares in full.
            keys << body.take("idempotency_key").toString();
            // The form's fields as given, without a hash of their own.
            QCOMPARE(body, QJsonObject::fromVariantMap(paymentFields()));
        }
        QCOMPARE(keys.size(), 2);
        QVERIFY(keys[0] != keys[1]);
        for (const QString &key : keys) {
            // A UUID without braces has 32 digits and 4 hyphens, 36 characters. The length is
            // checked on its own because QUuid::fromString accepts the form with braces too.
            QCOMPARE(key.size(), 36);
            QVERIFY(!QUuid::fromString(key).isNull());
        }

        // The save carries the second preview's key and hash.
        rig.server.on("POST", kFinance + "operations", FakeResponse::json(operationAnswer()));
        rig.finance->save();
        QVERIFY(rig.idle());
        const QJsonObject saved = rig.operations().value(0).json().toObject();
        // The key made for the preview travels on to the save, so the server sees the same key for
        // the check and for the operation that follows it.
        QCOMPARE(saved.value("idempotency_key").toString(), keys[1]);
        QCOMPARE(saved.value("expected_hash").toString(), QStringLiteral("h-2"));
    }

    void saveNeedsTheHashOfAPreview_data()
    {
        QTest::addColumn<QJsonValue>("hash");
        QTest::addColumn<bool>("sent");
        // A missing, a null and an empty hash are separate rows, since each reaches the controller
        // in a different form and each has to stop the save.
        QTest::newRow("no hash") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null hash") << QJsonValue() << false;
        QTest::newRow("empty hash") << QJsonValue(QString()) << false;
        QTest::newRow("hash") << QJsonValue("h-1") << true;
    }

    void saveNeedsTheHashOfAPreview()
    {
        QFETCH(QJsonValue, hash);
        QFETCH(bool, sent);
        Rig rig(true);
        QVERIFY(rig.signInAs());
        // Tried first without any preview, when there is no draft at all.
        rig.finance->save();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.previewed(previewAnswer(hash)));
        rig.server.on("POST", kTreasury + "operations", FakeResponse::json(operationAnswer()));
        rig.log.clear();
        rig.finance->save();
        // Holds for the refused rows as well: with nothing sent, the controller is at rest
        // already.
        QVERIFY(rig.idle());
        QCOMPARE(rig.operations().size(), sent ? 1 : 0);
        // A refused save emits nothing, so a page gets no sign of a write that didn't start.
        QCOMPARE(rig.log.isEmpty(), !sent);
    }

    void failedPreviewDropsTheDraft()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        // Leaves a draft with the hash h-1 behind. Without it the refused save at the end would
        // prove nothing.
        QVERIFY(rig.previewed());
        rig.server.on("POST", kFinance + "preview",
            FakeResponse::error(
                422, QStringLiteral("İşlem kontrol edilemedi."), QStringList { "amount" }));
        rig.log.clear();
        rig.finance->preview(paymentFields());
        // The old calculation goes as soon as the new preview starts, before its answer, so
        // figures of the earlier fields aren't shown for the new ones.
        QVERIFY(rig.finance->calculation().isEmpty());
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->failed());
        // Only the beginning is compared, because the answer also names a field and the message
        // may go on after the server's sentence.
        QVERIFY(rig.finance->message().startsWith(QStringLiteral("İşlem kontrol edilemedi.")));
        QVERIFY(rig.finance->calculation().isEmpty());
        QVERIFY(!rig.log.contains("previewed"));
        // The earlier preview's hash went with the draft.
        rig.finance->save();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.operations().isEmpty());
    }

    void unknownOutcomeKeepsTheWriteForARetry_data()
    {
        QTest::addColumn<bool>("treasury");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");

        // The connection is closed without a reply, so the sender can't know whether the operation
        // was carried out.
        FakeResponse closed = FakeResponse::empty(200);
        closed.delivery = FakeResponse::Delivery::CloseWithoutReply;
        addInstanceRows([&](bool treasury, const QString &instance) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(instance + QLatin1Char(' ') + name)) << treasury;
            };
            row("no answer") << closed << kUnknownOutcome;
            // A server error doesn't prove that nothing was written. The server's sentence is
            // kept, followed by the warning that the operation may have been saved and by the
            // advice.
            row("server error") << FakeResponse::error(500, QStringLiteral("Geçici sunucu hatası."))
                                << QStringLiteral("Geçici sunucu hatası. İşlem yine de kaydedilmiş "
                                                  "olabilir.")
                    + kAdvice;
            // A 402 is treated like the server error and keeps the write, unlike the 409 and the
            // 404 in definiteFailureDropsTheWrite_data.
            row("payment required")
                << FakeResponse::error(402, QStringLiteral("Lisans süresi doldu."))
                << QStringLiteral("Lisans süresi doldu. İşlem yine de kaydedilmiş olabilir.")
                    + kAdvice;
            row("success that is no JSON")
                << FakeResponse::text("kaydedildi", "text/plain") << kUnreadable;
        });
    }

    void unknownOutcomeKeepsTheWriteForARetry()
    {
        QFETCH(bool, treasury);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig(treasury);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        const QVariantMap calculation = rig.finance->calculation();
        rig.server.on("POST", rig.base + "operations", answer);
        rig.log.clear();
        rig.finance->save();
        // The write counts as pending from the moment it is sent, not just after its answer has
        // failed to come.
        QVERIFY(rig.finance->pending());
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->pending());
        QVERIFY(rig.finance->failed());
        QCOMPARE(rig.finance->message(), message);
        QCOMPARE(rig.finance->calculation(), calculation);
        QVERIFY(!rig.log.contains("saved"));
        // The raw bytes are kept, so that the retry can be compared with them exactly.
        const QByteArray first = rig.operations().value(0).body;

        // Nothing else starts while the write is held; reads go on.
        rig.finance->clearDraft();
        // A new preview would make a new key and replace the draft, and the held operation could
        // no longer be sent as it was. The calls before and after it are refused for the same
        // reason.
        rig.finance->preview(paymentFields());
        rig.finance->save();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.finance->calculation(), calculation);
        // A successful read normally clears the message, as failedReadKeepsTheMessageUntilAnAnswer
        // shows. Here it must not, or the person would lose the warning about the held write.
        rig.finance->load("accounts");
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->pending());
        // The held write's sentence stays through the reads that succeed.
        QVERIFY(rig.finance->failed());
        QCOMPARE(rig.finance->message(), message);

        rig.server.on("POST", rig.base + "operations", FakeResponse::json(operationAnswer()));
        rig.log.clear();
        rig.finance->retry();
        QVERIFY(rig.finance->busy());
        // A second retry while the first is under way does nothing, so a double click can't send
        // the operation twice.
        rig.finance->retry();
        QVERIFY(rig.idle());
        const QList<FakeRequest> operations = rig.operations();
        // The body is identical to the byte, with the same idempotency key, which lets the server
        // recognise a repeat of an operation it has already carried out.
        QCOMPARE(operations.last().body, first);
        QCOMPARE(operations.last().json().toObject().value("expected_hash").toString(),
            QStringLiteral("h-1"));
        QVERIFY(!rig.finance->pending());
        QVERIFY(!rig.finance->failed());
        QCOMPARE(rig.finance->message(), kSaved);
        QCOMPARE(rig.finance->result(), operationAnswer().toVariantMap());
        // The calculation stood for the operation while it was held. Once it is saved, the result
        // takes its place.
        QVERIFY(rig.finance->calculation().isEmpty());
        QCOMPARE(rig.log.count("saved"), 1);
        QCOMPARE(rig.log.last(), QStringLiteral("changed"));

        // The draft went with the success: nothing to save or retry.
        const int sent = int(operations.size());
        // Both calls find nothing to send, so the count of operations stays where it was.
        rig.finance->save();
        rig.finance->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.operations().size(), sent);
    }

    // The record an operation's key is answered with is the person's only
    // when every value it carries back is the one sent, as the server keeps
    // it; a value it does not list tells nothing.
    void savedOnlyWhenTheRecordCarriesWhatWasSent_data()
    {
        QTest::addColumn<bool>("afterLoss");
        QTest::addColumn<QJsonObject>("carried");
        QTest::addColumn<QString>("differing");
        // Each case runs twice: with the answer to the first send, and with the answer to a retry
        // after the first send lost its reply. The comparison has to hold in both.
        for (const bool afterLoss : { false, true }) {
            const auto row = [afterLoss](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QLatin1String(name)
                           + (afterLoss ? QStringLiteral(", sent again") : QString())))
                    << afterLoss;
            };
            // The record says 1300.0000 where 1250.5000 was sent. The text is the label of the
            // field, which the message has to name.
            row("another amount") << QJsonObject { { "amount", "1300.0000" } }
                                  << QStringLiteral("Tutar");
            // Two fields differ, and the message lists both labels, separated by a comma, in this
            // order.
            row("another date and kind")
                << QJsonObject { { "entry_date", "2025-03-15" }, { "kind", "COLLECTION" } }
                << QStringLiteral("Ödeme tarihi, İşlem türü");
            // Values are compared by meaning: 1250.5 equals 1250.5000, and spaces around the
            // description don't count. A plain text comparison would report a difference here that
            // isn't one.
            row("the values sent, as the server keeps them")
                << QJsonObject { { "amount", "1250.5" }, { "entry_date", "2025-03-14" },
                       { "description", " FTR-2025-0042 tahsilatı " } }
                << QString();
        }
    }

    void savedOnlyWhenTheRecordCarriesWhatWasSent()
    {
        QFETCH(bool, afterLoss);
        QFETCH(QJsonObject, carried);
        QFETCH(QString, differing);
        Rig rig(false);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // Starts from an answer that counts as saved and puts the row's values over it, so what
        // decides the outcome is the carried values.
        QJsonObject answer = operationAnswer();
        for (auto it = carried.constBegin(); it != carried.constEnd(); ++it)
            answer.insert(it.key(), it.value());
        rig.server.on("POST", kFinance + "operations", FakeResponse::json(answer));
        // Hangs up on the first send alone. The retry then reaches the route set above and gets
        // the record.
        if (afterLoss)
            rig.server.hangUpOnce("POST", kFinance + "operations");
        rig.log.clear();
        rig.finance->save();
        QVERIFY(rig.idle());
        if (afterLoss) {
            QVERIFY(rig.finance->pending());
            rig.finance->retry();
            QVERIFY(rig.idle());
        }
        // The write is let go whether or not the record matches, because a readable answer has
        // come for its key.
        QVERIFY(!rig.finance->pending());
        const QString said = rig.finance->message();
        if (differing.isEmpty()) {
            QCOMPARE(said, kSaved);
            QCOMPARE(rig.log.count("saved"), 1);
            return;
        }
        // A record with other values shows that the key was answered with something else. The
        // controller reports a failure with unknown outcome, not a success and not a refusal.
        QVERIFY2(rig.finance->failed() && rig.finance->outcomeUnknown(), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("bilinmiyor")) && said.contains(differing),
            qPrintable(said));
        // The message may claim neither that the operation was saved nor that it wasn't, so the
        // stem shared by both Turkish wordings must not appear.
        QVERIFY2(!said.contains(QStringLiteral("kaydedil")), qPrintable(said));
        QVERIFY(!rig.log.contains("saved"));
        // The key is spent: nothing is held to send again.
        const int sent = int(rig.operations().size());
        rig.finance->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.operations().size(), sent);
    }

    void definiteFailureDropsTheWrite_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        // A conflict is a clear refusal, so nothing can have been saved and the server's sentence
        // is shown without the advice.
        QTest::newRow("conflict") << FakeResponse::error(
            409, QStringLiteral("Önizleme sonrası hesap değişti."))
                                  << QStringLiteral("Önizleme sonrası hesap değişti.");
        // An answer without a body has no sentence to show, so the general text takes its place.
        QTest::newRow("not found") << FakeResponse::empty(404) << kGeneric;
    }

    void definiteFailureDropsTheWrite()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig(false);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        rig.server.on("POST", kFinance + "operations", answer);
        rig.finance->save();
        QVERIFY(rig.idle());
        QVERIFY(!rig.finance->pending());
        QVERIFY(rig.finance->failed());
        QCOMPARE(rig.finance->message(), message);
        // The draft goes together with the write. Its hash belongs to a calculation the server has
        // refused, so the person has to preview again.
        QVERIFY(rig.finance->calculation().isEmpty());
        rig.finance->retry();
        rig.finance->save();
        QCOMPARE(rig.api.inFlightCount(), 0);
        // Neither the retry nor the save added a request; the one here is the refused save.
        QCOMPARE(rig.operations().size(), 1);

        // A new operation can start at once.
        rig.finance->clearDraft();
        // Clearing works at this point because no write is held. While one is, the same call does
        // nothing, as unknownOutcomeKeepsTheWriteForARetry checks.
        QVERIFY(!rig.finance->failed());
        QVERIFY(rig.finance->message().isEmpty());
        QVERIFY(rig.previewed());
        QCOMPARE(rig.server.requestsTo(kFinance + "preview").size(), 2);
    }

    void successReportsBeforeTheChange()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        rig.server.on("POST", kFinance + "operations", FakeResponse::json(operationAnswer()));
        rig.log.clear();
        rig.finance->save();
        QVERIFY(rig.idle());
        // Handlers of `saved` already see no pending write.
        QCOMPARE(rig.log, QStringList({ "changed", "changed", "saved", "changed" }));
        // The result is in place once the write has settled, and it stays until the draft is
        // cleared.
        QCOMPARE(rig.finance->result().value("id").toString(), QStringLiteral("op-77"));

        // Clearing drops the shown result and the success text.
        rig.finance->clearDraft();
        QVERIFY(rig.finance->result().isEmpty());
        QVERIFY(rig.finance->message().isEmpty());
    }

    void signOutDropsEverythingAndLateAnswers()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(QJsonObject { { "id", "fa-1" } }));
        QVERIFY(rig.previewed());
        // An empty 500 leaves the write pending, so the sign-out below has a held operation to
        // drop.
        rig.server.on("POST", kFinance + "operations", FakeResponse::empty(500));
        rig.finance->save();
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->pending());

        // Two reads are held on the server, so their answers arrive after the session has ended.
        rig.server.on("GET", kFinance + "dues", FakeResponse::json(listAnswer(4)).held());
        rig.server.on(
            "GET", kFinance + "instruments/ins-1/events", FakeResponse::json(listAnswer(2)).held());
        rig.finance->load("dues");
        rig.finance->loadEvents("ins-1");
        QVERIFY(rig.held(2));
        rig.log.clear();
        rig.session->logout();
        // The reset comes after the last change, so its handlers find the state already emptied.
        // The size check below keeps the look at the entry before it within the log.
        QCOMPARE(rig.log.last(), QStringLiteral("reset"));
        QVERIFY(rig.log.size() >= 2);
        QCOMPARE(rig.log.at(rig.log.size() - 2), QStringLiteral("changed"));
        // Everything is checked right after logout() returns, without waiting: the state is
        // dropped in the call itself, and the reads under way no longer count as busy.
        QVERIFY(!rig.finance->busy());
        QVERIFY(!rig.finance->pending());
        QVERIFY(!rig.finance->failed());
        QVERIFY(rig.finance->message().isEmpty());
        for (const QVariantMap &map : { rig.finance->listing(), rig.finance->account(),
                 rig.finance->calculation(), rig.finance->result(), rig.finance->events() })
            QVERIFY(map.isEmpty());

        // Cleared again so that a signal caused by a late answer would show.
        rig.log.clear();
        // The answers belong to the ended session. If one were accepted, its rows would appear to
        // whoever signs in next.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.log.isEmpty());
        QVERIFY(!rig.finance->busy());
        QVERIFY(rig.finance->listing().isEmpty());
        QVERIFY(rig.finance->events().isEmpty());

        // The next session starts with nothing to retry.
        QVERIFY(rig.signInAs());
        // The held write of the last session must not be sent in the name of the new one, even
        // when the same role signs in again.
        rig.finance->retry();
        rig.finance->save();
        QCOMPARE(rig.api.inFlightCount(), 0);
    }

    void todayIsTheDateInTurkey_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("date");
        // Turkey is three hours ahead of UTC, so the day changes at 21:00 UTC. 20:59:59 is
        // 23:59:59 there, still the 14th; a second later, in the next row, it is midnight of the
        // 15th.
        QTest::newRow("20:59 UTC") << utc("2025-03-14T20:59:59Z") << "2025-03-14";
        QTest::newRow("21:00 UTC") << utc("2025-03-14T21:00:00Z") << "2025-03-15";
        QTest::newRow("new year in Turkey") << utc("2024-12-31T21:00:00Z") << "2025-01-01";
        // There is no summer time in Turkey, so 20:59 UTC is 23:59 on the same day in July too.
        // One hour more would already give the 2nd.
        QTest::newRow("summer, when Europe moves its clocks")
            << utc("2025-07-01T20:59:00Z") << "2025-07-01";
        // 16:30 at five hours behind UTC is 21:30 UTC, which is 00:30 on the 15th in Turkey. The
        // moment counts, not the date written in the clock's own zone.
        QTest::newRow("a clock in another zone")
            << utc("2025-03-14T16:30:00-05:00") << "2025-03-15";
    }

    void todayIsTheDateInTurkey()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, date);
        // The test runs with TZ set to New York, so the machine's date differs.
        QCOMPARE(qgetenv("TZ"), QByteArray("America/New_York"));
        Rig rig(false);
        // No sign-in is needed: the date depends on the clock alone.
        rig.finance->setClock([moment] { return moment; });
        QCOMPARE(rig.finance->today(), date);
        // The date is also a property, which has to give the same value as the method.
        QCOMPARE(rig.finance->property("today").toString(), date);
        // Where the system has no Turkish zone, the fixed offset gives the same day.
        QCOMPARE(dateInZone(moment, QTimeZone(3 * 60 * 60)), date);
    }

    void todayFollowsTheClock()
    {
        Rig rig(true);
        QDateTime now = utc("2025-03-14T20:59:00Z");
        // Captures the variable by reference, so the change below moves the controller's clock
        // without setting it again.
        rig.finance->setClock([&now] { return now; });
        const QString before = rig.finance->today();
        // Sixty seconds bring 20:59 UTC to 21:00, midnight in Turkey. The date must be worked out
        // on each call, as a stored one would still be the 14th.
        now = now.addSecs(60);
        QCOMPARE(before, QStringLiteral("2025-03-14"));
        QCOMPARE(rig.finance->today(), QStringLiteral("2025-03-15"));
        // Ties the zone itself to three hours, 10800 seconds, so a wrong zone is seen apart from
        // the dates.
        QCOMPARE(businessZone().offsetFromUtc(now), 3 * 60 * 60);

        // Without a clock of its own the controller reads the system's.
        rig.finance->setClock(nullptr);
        QCOMPARE(rig.finance->today(), dateInZone(QDateTime::currentDateTimeUtc(), businessZone()));
    }

    // -- answers of the wrong shape ------------------------------------------

    // An operation answered with values of other types than an operation has
    // is held like one whose answer never came, in the finance and in the
    // treasury alike: no result is built from it, and the draft, the
    // calculation and the list stay for the same retry.
    // A cheque's event sent, its answer lost, and refused when sent again:
    // the instruments listed are read again, the list shows the cheque as
    // it stands, and the refusal says what the row proves of the send.
    // Another event moved it once: the person's was not saved. It stands
    // where the person's would have left it: whose is not known. It moved
    // more than once: not known. Nothing moved: the refusal as it came.
    void refusedChequeEventIsJudgedByItsRow_data()
    {
        // The person's event was previewed at revision 3. The distance from 3 tells how many
        // events have happened since: 4 means one, 5 means more than one.
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("told");
        // One event happened, and it left another status than the DEPOSITED a deposit leads to. It
        // can't have been the person's, so the message may say that theirs wasn't saved.
        QTest::newRow("another's event") << 4 << "CLEARED"
                                         << "işleminiz kaydedilmedi";
        // One event happened and led where the person's would have. It may be theirs, with the
        // answer lost, or someone else's, so the message says that this isn't known.
        QTest::newRow("as the person's would") << 4 << "DEPOSITED"
                                               << "bilinmiyor";
        QTest::newRow("moved twice") << 5 << "CLEARED"
                                     << "birden çok kez";
        // The row is as it was before the send, so the refusal stands alone, with nothing added.
        QTest::newRow("nothing moved") << 3 << "PORTFOLIO"
                                       << "";
    }

    void refusedChequeEventIsJudgedByItsRow()
    {
        QFETCH(int, revision);
        QFETCH(QString, status);
        QFETCH(QString, told);
        Rig rig(false);
        QVERIFY(rig.signInAs());
        // Builds the answer for the same cheque in different states, so the row read before the
        // send and the one read after differ just in status and revision.
        const auto row = [](int number, const QString &state) {
            return QJsonObject {
                { "items",
                    QJsonArray { QJsonObject { { "id", "ins-1" }, { "number", "CEK-0042" },
                        { "status", state }, { "revision", number }, { "direction", "IN" } } } },
                { "total", 1 }, { "page", 1 }
            };
        };
        rig.server.on("GET", kFinance + "instruments", FakeResponse::json(row(3, "PORTFOLIO")));
        // The instruments have to be the list on screen, since it is this list that is read again
        // after the refusal.
        rig.finance->load("instruments", { { "search", "CEK" } });
        QVERIFY(rig.idle());
        rig.server.on("POST", kFinance + "preview", FakeResponse::json(previewAnswer()));
        // The target id links the operation to its row, and the expected revision is the 3 that
        // the row shows at this point.
        rig.finance->preview({ { "kind", "INSTRUMENT_EVENT" }, { "entry_date", "2026-03-02" },
            { "target_id", "ins-1" }, { "transition", "DEPOSIT" }, { "expected_revision", 3 } });
        QVERIFY(rig.idle());
        // A server error leaves the outcome open. That makes the later refusal ambiguous: it may
        // be refused because the first send already went through.
        rig.server.on("POST", kFinance + "operations", FakeResponse::error(500, "Sunucu hatası."));
        rig.finance->save(QStringLiteral("CEK-0042"));
        QVERIFY(rig.idle());
        QVERIFY(rig.finance->pending());

        const QString refusal = QStringLiteral("Bu çek / senet için bu işlem yapılamaz.");
        // A 422 is a definite refusal, but it answers the second send and doesn't say what became
        // of the first. The row is read again for that.
        rig.server.on("POST", kFinance + "operations", FakeResponse::error(422, refusal));
        rig.server.on("GET", kFinance + "instruments", FakeResponse::json(row(revision, status)));
        rig.finance->retry();
        QVERIFY(rig.idle());
        QVERIFY(!rig.finance->pending());
        QCOMPARE(rig.operations().size(), 2);
        // One read is the load at the start and the other is made by the controller after the
        // refusal; the test itself asks just once.
        QCOMPARE(rig.server.requestCount("GET", kFinance + "instruments"), 2);
        const QVariantMap shown
            = rig.finance->listing().value("items").toList().constFirst().toMap();
        QCOMPARE(shown.value("status").toString(), status);
        QVERIFY(rig.finance->failed());
        // The server's sentence comes first in each case, and what the row proves is added after
        // it.
        QVERIFY2(rig.finance->message().startsWith(refusal), qPrintable(rig.finance->message()));
        if (told.isEmpty())
            QCOMPARE(rig.finance->message(), refusal);
        else
            QVERIFY2(rig.finance->message().contains(told), qPrintable(rig.finance->message()));
        rig.finance->retry();
        QVERIFY(rig.idle());
        // Still the first send and one retry: the refusal let go of the write, so the last retry
        // had nothing to send.
        QCOMPARE(rig.operations().size(), 2);
    }

    void wrongTypedOperationIsHeld_data()
    {
        WrongShapes::addColumns();
        const QStringList keys { "id", "kind", "entries", "created_at", "allocation_count",
            "instrument_event_count" };
        // The listed keys are the ones whose type is varied. The first argument ends up in the
        // column op, which the test uses to choose the instance.
        WrongShapes::addTypedRows("finance", operationAnswer(), keys);
        WrongShapes::addTypedRows("treasury", operationAnswer(), keys);
    }

    void wrongTypedOperationIsHeld()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        Rig rig(op == "treasury");
        QVERIFY(rig.signInAs());
        rig.server.on("GET", rig.base + "accounts", FakeResponse::json(listAnswer(3)));
        // Puts a list on screen so that the test can check that a bad answer to a write leaves it
        // alone.
        rig.finance->load("accounts", {}, 1);
        QVERIFY(rig.idle());
        const QVariantMap listing = rig.finance->listing();
        QVERIFY(rig.previewed());
        const QVariantMap calculation = rig.finance->calculation();
        rig.log.clear();

        rig.server.on(
            "POST", rig.base + "operations", FakeResponse::text(body, "application/json"));
        rig.finance->save();
        QVERIFY(rig.idle());
        QVERIFY(!rig.log.contains("saved"));
        // The server answered, but the answer can't be read as an operation, so whether it was
        // saved is open and the write is kept.
        QVERIFY(rig.finance->pending());
        QVERIFY(rig.finance->failed());
        QCOMPARE(rig.finance->message(), WrongShapes::writeSentence() + kAdvice);
        QVERIFY(rig.finance->result().isEmpty());
        QCOMPARE(rig.finance->calculation(), calculation);
        QCOMPARE(rig.finance->listing(), listing);

        const QByteArray sent = rig.operations().constLast().body;
        rig.server.on("POST", rig.base + "operations", FakeResponse::json(operationAnswer()));
        rig.finance->retry();
        QVERIFY(rig.idle());
        // The unusable answer changed nothing in the held operation: the retry repeats the same
        // bytes and is then settled as usual.
        QCOMPARE(rig.operations().constLast().body, sent);
        QVERIFY(!rig.finance->pending());
        QCOMPARE(rig.finance->message(), kSaved);
        QCOMPARE(rig.finance->result().value("id").toString(), QStringLiteral("op-77"));
    }

    void wrongShapedAnswersFailAndKeepState_data()
    {
        WrongShapes::addColumns();
        // The shape says what the reader expects: an object with a list of rows for reads of
        // several records, a plain object for a single record, a preview or an operation.
        WrongShapes::addRows("list", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("events", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
        WrongShapes::addRows("save", AnswerReader::Shape::Object);
        // A review is never opened from effects or a hash of other types.
        QJsonObject withTreasury = previewAnswer();
        // Copies the effects under a second name, so the rows below can damage each of the two
        // lists separately. The dotted keys name a field in the first effect.
        withTreasury.insert("treasury_effects", withTreasury.value("effects"));
        WrongShapes::addTypedRows("preview", withTreasury,
            { "expected_hash", "effects", "effects.0.name", "effects.0.before", "effects.0.after",
                "treasury_effects", "treasury_effects.0.before" });
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig(false);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.idle());
        rig.server.on("GET", rig.base + "accounts", FakeResponse::json(listAnswer(3)));
        // Page 1 of the accounts is the listing that has to come through each of the failures
        // below.
        rig.finance->load("accounts", {}, 1);
        QVERIFY(rig.idle());
        const QVariantMap listing = rig.finance->listing();
        QCOMPARE(ids(listing).size(), 3);
        rig.log.clear();

        // Each branch makes one call fail with the wrong body. All but the save come back to the
        // shared checks at the end.
        if (op == "list") {
            rig.server.on("GET", rig.base + "accounts", wrong);
            rig.finance->load("accounts", {}, 1);
        } else if (op == "events") {
            rig.server.on("GET", kFinance + "instruments/in-1/events", wrong);
            rig.finance->loadEvents("in-1");
        } else if (op == "open") {
            rig.server.on("GET", rig.base + "accounts/fa-2", wrong);
            rig.finance->openAccount("fa-2");
        } else if (op == "preview") {
            rig.server.on("POST", rig.base + "preview", wrong);
            rig.finance->preview(paymentFields());
            // The save is tried after the bad preview has been handled. Sooner, it would be
            // refused merely because a preview was under way.
            QVERIFY(rig.idle());
            // Nothing previewed can be saved.
            rig.finance->save();
            QVERIFY(rig.operations().isEmpty());
        } else if (op == "save") {
            // Needs a good preview first, since a save without a usable hash isn't sent.
            QVERIFY(rig.previewed());
            const QVariantMap calculation = rig.finance->calculation();
            rig.server.on("POST", rig.base + "operations", wrong);
            rig.finance->save();
            QVERIFY(rig.idle());
            QCOMPARE(rig.finance->message(), WrongShapes::writeSentence() + kAdvice);
            QVERIFY(rig.finance->failed());
            QVERIFY(rig.finance->pending());
            QCOMPARE(rig.finance->calculation(), calculation);
            QVERIFY(!rig.log.contains("saved"));
            const QByteArray sent = rig.operations().constLast().body;
            rig.server.on("POST", rig.base + "operations", FakeResponse::json(operationAnswer()));
            rig.finance->retry();
            QVERIFY(rig.idle());
            QCOMPARE(rig.operations().size(), 2);
            QCOMPARE(rig.operations().constLast().body, sent);
            QVERIFY(!rig.finance->pending());
            // Leaves early because a bad answer to a write ends differently: the operation stays
            // pending and is then saved, while the checks below expect no pending write and a
            // failure.
            return;
        }
        QVERIFY(rig.idle());
        QVERIFY2(WrongShapes::unusable(rig.finance->message()), qPrintable(rig.finance->message()));
        QVERIFY(rig.finance->failed());
        QVERIFY(!rig.finance->pending());
        // The list shown stays, whatever read failed.
        QCOMPARE(rig.finance->listing(), listing);
        // No row opened an account or got a usable preview, so these have to be empty whichever
        // call failed. Data taken over in part from a bad answer would show here.
        QVERIFY(rig.finance->account().isEmpty());
        QVERIFY(rig.finance->calculation().isEmpty());
        QVERIFY(ids(rig.finance->events()).isEmpty());
        QVERIFY(!rig.log.contains("accountLoaded"));
        QVERIFY(!rig.log.contains("previewed"));
    }

    void listCountsOnlyTheRecordsShown()
    {
        Rig rig(false);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.idle());
        // Three rows without a total, one of them null. The null is left out and the total is
        // counted from the two records kept, so the number shown agrees with the rows.
        rig.server.on("GET", rig.base + "accounts",
            FakeResponse::text(
                R"({"items":[{"id":"fa-1"},null,{"id":"fa-2"}],"page":1})", "application/json"));
        rig.finance->load("accounts", {}, 1);
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.finance->listing()), QStringList({ "fa-1", "fa-2" }));
        QCOMPARE(rig.finance->listing().value("total").toInt(), 2);
    }
};

// Makes the main function that runs the private slots as tests. The class with Q_OBJECT is
// declared in a source file, so the code moc generates for it has to be included at the end, after
// the class.
QTEST_MAIN(TestFinanceController)

#include "tst_financecontroller.moc"
