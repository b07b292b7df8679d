/*
 * Drives a CommerceController against a fake HTTP server and compares the requests sent, the state
 * exposed and the order of the signals. Before a test, init makes a rig with default list answers
 * and a controller wired to a signal log; signIn and open bring it to a known state and empty both
 * logs. A test then registers an answer, calls an operation, waits in settle and compares. Answers
 * can be held back, cut off or swapped between attempts, which stages overlapping reads, lost
 * saves and their resends. The controller uses the rig's api and session, so it is destroyed
 * first.
 */
#include "ApiResult.h"
#include "CommerceController.h"
#include "ContactCreateCheck.h"
#include "FailingFileSaver.h"
#include "FileSaver.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using TestSupport::contentsOf;
using TestSupport::entriesOf;
using TestSupport::writeFile;

const QString kCustomers = QStringLiteral("/api/v1/customers");
const QString kQuotes = QStringLiteral("/api/v1/quotes");
const QString kDone = QStringLiteral("İşlem tamamlandı.");
const QString kQuoteUncertain = QStringLiteral(" Sonuç belirsiz. Aynı teklifi yeniden deneyin.");
const QString kDeliveryUncertain = QStringLiteral(" Sonuç belirsiz. Aynı teslimi yeniden deneyin.");
const QString kConflict = QStringLiteral(" Güncel sürümü yeniden açıp kontrol edin.");
const QString kPdfNotSaved = QStringLiteral("PDF kaydedilemedi; başka bir konum seçin.");
// Given with an explicit length because the text holds a zero byte, at which a constructor without
// a length would stop. The zero and the 0xff after it also show that a download is written as
// bytes: treated as text, the saved file would differ.
const QByteArray kPdf = QByteArray("%PDF-1.4\n1 0 obj <<>> endobj\n\x00\xff trailer\n%%EOF\n", 47);
// A null that is present, as a JSON null becomes in a QVariantMap. An invalid QVariant, which
// value() gives for a missing key, is something else, so the maps compared below must use this
// one.
const QVariant kNull = QVariant::fromValue(nullptr);
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");

// The envelope of both lists. The total is given apart from the items, so a test can claim 25
// records while sending one row and so decide how many pages there are.
QJsonObject listOf(const QJsonArray &items, int total)
{
    return QJsonObject { { "items", items }, { "total", total } };
}

QJsonObject customerCard(const QString &id, const QString &name)
{
    return QJsonObject { { "id", id }, { "name", name }, { "type", "COMPANY" },
        { "phone", "0216 555 01 02" }, { "email", QJsonValue::Null }, { "tax_office", "Kadıköy" },
        { "tax_number", "1234567890" }, { "address", QJsonValue::Null }, { "city", "İstanbul" },
        { "district", "Kadıköy" }, { "country", "Türkiye" }, { "is_active", true },
        { "updated_at", "2025-03-01T09:30:00+03:00" }, { "balance", "12500.00" } };
}

// The number takes the last three characters of the id: "q-1" gives "TKL-2025-0q-1". Revision and
// visibility revision are separate counters, because archiving a quote sends both back as what the
// row was read with.
QJsonObject quoteRow(const QString &id, int current = 1, int visibility = 1)
{
    return QJsonObject { { "id", id }, { "quote_no", "TKL-2025-0" + id.right(3) },
        { "customer_name", "Anadolu Yapı Market Ltd. Şti." }, { "title", "Mutfak dolabı" },
        { "status", "SENT" }, { "grand_total", "14160.00" },
        { "created_at", "2025-03-04T10:15:00+03:00" }, { "is_archived", false },
        { "current_revision", current }, { "visibility_revision", visibility } };
}

// One revision of a quote with a product line and a labour line.
QJsonObject quoteRecord(
    const QString &id, int revision, int current, const QString &status = QStringLiteral("DRAFT"))
{
    // The figures of the line follow from each other: 2 at 4500 is 9000, with 20 % tax 10800. It
    // carries a price mode and a price version, which the editable line drops when the quote is
    // opened.
    const QJsonObject product { { "line_type", "PRODUCT" }, { "product_id", "p-7" },
        { "quantity", "2.000" }, { "unit_price_net", "4500.0000" }, { "discount_rate", "0" },
        { "tax_rate_id", "kdv-20" }, { "price_mode", "CARD" }, { "expected_price_version", 4 },
        { "description_snapshot", "Mutfak dolabı modülü 80 cm" }, { "unit_snapshot", "Adet" },
        { "sku_snapshot", "MD-080" }, { "tax_rate_snapshot", "20" },
        { "grand_total", "10800.00" } };
    // No product, and a discount: 3 at 1000 less 10 % is 2700, with 20 % tax 3240. It is the
    // counterpart to the product line wherever the two are judged by different rules, as with the
    // unit.
    const QJsonObject labour { { "line_type", "LABOR" }, { "product_id", QJsonValue::Null },
        { "quantity", "3" }, { "unit_price_net", "1000.0000" }, { "discount_rate", "10" },
        { "tax_rate_id", "kdv-20" }, { "description_snapshot", "Montaj işçiliği" },
        { "unit_snapshot", "Saat" }, { "grand_total", "3240.00" } };
    // Date and grand total are built from the revision number, so a test can tell revisions apart
    // by them: revision 2 is dated 2025-03-02 and costs 142.00. The total is therefore not the sum
    // of the lines. Revisions must stay single digits, since 10 would give the day "010".
    return QJsonObject { { "id", id }, { "quote_no", "TKL-2025-0042" }, { "revision", revision },
        { "current_revision", current },
        { "revision_created_at", QStringLiteral("2025-03-0%1T10:15:00+03:00").arg(revision) },
        { "status", status }, { "is_archived", false }, { "customer_id", "c-1" },
        { "customer_snapshot", QJsonObject { { "name", "Anadolu Yapı Market Ltd. Şti." } } },
        { "title", "Mutfak dolabı ve montaj" }, { "issuer_name", "Yarnelit Mobilya" },
        { "lines", QJsonArray { product, labour } }, { "subtotal", "12000.00" },
        { "discount_total", "300.00" }, { "tax_total", "2340.00" },
        { "grand_total", QStringLiteral("14%1.00").arg(revision) } };
}

// The quote of `quoteRecord` in EUR at `rate` (missing when undefined), with
// a third line that the currency's lines leave out.
QJsonObject foreignQuote(const QJsonValue &rate)
{
    // Prices that tell where an opened line took its price from. At a rate of 40 the first line's
    // 4500 would convert to 112.50, while the snapshot says 115.3846, so the two sources cannot be
    // confused. The third line has no entry in the snapshot and must be converted: 250 / 40 =
    // 6.25.
    QJsonObject quote = quoteRecord("q-1", 1, 1);
    QJsonArray lines = quote.value("lines").toArray();
    lines.append(QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "p-8" },
        { "quantity", "1" }, { "unit_price_net", "250.0000" }, { "discount_rate", "0" },
        { "tax_rate_id", QJsonValue::Null } });
    quote.insert("lines", lines);
    // The entries match the quote's lines by position. Two entries for three lines leave exactly
    // the last one without a price in the currency.
    QJsonObject snapshot { { "currency", "EUR" },
        { "original_lines",
            QJsonArray { QJsonObject { { "unit_price_net", "115.3846" } },
                QJsonObject { { "quantity", "3" }, { "unit_price_net", "25.0000" } } } } };
    // Undefined stands for a snapshot without the key, a null value for a key that is there and
    // empty. The two are kept apart since both are tried as rates that cannot price a line.
    if (!rate.isUndefined())
        snapshot.insert("rate", rate);
    quote.insert("fx_snapshot", snapshot);
    return quote;
}

// Uses the same formulas as quoteRecord, so a listed revision and the opened one agree in total
// and date: 3 gives 143.00 and 2025-03-03. The order is the caller's; the tests pass the newest
// first.
QJsonArray revisionList(const QList<int> &numbers)
{
    QJsonArray list;
    for (int n : numbers)
        list.append(
            QJsonObject { { "revision", n }, { "grand_total", QStringLiteral("14%1.00").arg(n) },
                { "created_at", QStringLiteral("2025-03-0%1T10:15:00+03:00").arg(n) } });
    return list;
}

// The request reaches the fake server and is recorded, but the connection closes without a reply.
// For the client this is the case in which a write may or may not have been carried out.
FakeResponse closedWithoutAnswer()
{
    FakeResponse response;
    response.delivery = FakeResponse::Delivery::CloseWithoutReply;
    return response;
}

// The REST client's own sentence for an answer.
QString restSentence(const FakeResponse &response, const QByteArray &accepted = "application/json")
{
    // Builds the expected sentence by the same code the client uses, so a test need not copy its
    // wording. The method is fixed as GET: the added words of a write that may have been saved are
    // not in it, and tests of such writes spell them out.
    ApiResult::Reply reply;
    reply.status = response.status;
    reply.body = response.body;
    // Header names are compared without regard to case, as HTTP has it; with the header missing,
    // the reply goes in without a content type.
    for (const auto &header : response.headers)
        if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            reply.contentTypeHeader = header.second;
    return ApiResult::fromReply(reply, accepted, "GET").message;
}

// A body that is not a JSON object comes out as an empty map, so a check for a key fails on it and
// does not crash.
QVariantMap json(const FakeRequest &request)
{
    return request.json().toObject().toVariantMap();
}

} // namespace

// Lets a whole server answer stand in a column of a test table, as the addColumn<FakeResponse>
// calls below need.
Q_DECLARE_METATYPE(FakeResponse)

class TestCommerceController : public QObject
{
    Q_OBJECT

private:
    // New for each test, so that no route, request or session carries over from one to the next.
    std::unique_ptr<SessionRig> rig;
    // Handed to the controller as a pointer; declared before it, so it is still there when the
    // controller is destroyed.
    FileSaver saver;
    // Uses the api and the session of the rig. cleanup resets it before the rig, and the order of
    // the members gives the same order when the object itself goes.
    std::unique_ptr<CommerceController> commerce;
    // What the controller announced, in order: "changed" (with "busy" while
    // busy), "customerSaved", "quoteLoaded", "visibilitySaved", "delivered".
    QStringList log;

    // Makes the controller and ties its signals to the log. It can be called again before sign-in
    // to put in another file saver; the connections of the former controller end with it, so
    // nothing is logged twice.
    void build(FileSaver *fileSaver)
    {
        commerce = std::make_unique<CommerceController>(&rig->api, rig->session.get(), fileSaver);
        log.clear();
        // The busy state is read while the signal is being delivered. The log thus tells whether
        // the controller had already become idle when it announced a change, which a look at
        // busy() afterwards could not show.
        connect(commerce.get(), &CommerceController::changed, this,
            [this] { log << (commerce->busy() ? "changed:busy" : "changed"); });
        connect(commerce.get(), &CommerceController::customerSaved, this,
            [this] { log << "customerSaved"; });
        connect(commerce.get(), &CommerceController::quoteLoaded, this,
            [this] { log << "quoteLoaded"; });
        connect(commerce.get(), &CommerceController::visibilitySaved, this,
            [this] { log << "visibilitySaved"; });
        connect(
            commerce.get(), &CommerceController::delivered, this, [this] { log << "delivered"; });
        // Written to the log as well: the word "openFailed" marks an open that closed the quote
        // shown.
        connect(
            commerce.get(), &CommerceController::openFailed, this, [this] { log << "openFailed"; });
    }

    // The usual wait after an operation: first until the controller is idle, then whether the rig
    // is drained. A timeout of the first gives false without asking the second, so callers wrap it
    // in QVERIFY.
    bool settle()
    {
        return TestSupport::waitUntil([this] { return !commerce->busy(); }) && rig->drained();
    }

    // Signs in as `role` and waits for the starting lists; the request log
    // and the signal log start empty afterwards.
    bool signIn(const QString &role = QStringLiteral("MASTER"))
    {
        // The account must be served before signing in, and settle must follow, since a sign-in
        // starts the two list reads for roles that may sell. Clearing the logs earlier would leave
        // those reads in the request counts of the tests.
        rig->serveSignIn(FakeAccount { role });
        if (!rig->signIn() || !settle())
            return false;
        rig->server.clearRequests();
        log.clear();
        return true;
    }

    // Opens `quote` with `revisions` as its revision list; logs start empty.
    bool open(const QJsonObject &quote, const QJsonArray &revisions = QJsonArray())
    {
        // Both routes are registered by path alone, so the same answers serve a request with
        // ?revision= and one without. They stay registered after this returns; a test that needs
        // other answers for a later open overwrites them.
        const QString path = kQuotes + '/' + quote.value("id").toString();
        rig->server.on("GET", path, FakeResponse::json(quote));
        rig->server.on("GET", path + "/revisions", FakeResponse::json(revisions));
        // Asks for the revision the given record has, so an older revision can be opened too:
        // quoteRecord("q-1", 1, 2) opens revision 1 of a quote whose current one is 2.
        commerce->openQuote(quote.value("id").toString(), quote.value("revision").toInt());
        // An empty quote after the wait means that the open was turned down. Tests of unusable
        // quotes rely on this false, and the logs are then left as they are for a closer look.
        if (!settle() || commerce->quote().isEmpty())
            return false;
        rig->server.clearRequests();
        log.clear();
        return true;
    }

    // Shared table for rules that hold for customers and quotes alike; the test picks the path,
    // the call and the getters by this one flag.
    static void bothLists()
    {
        QTest::addColumn<bool>("quotes");
        QTest::newRow("customers") << false;
        QTest::newRow("quotes") << true;
    }

    // Every state a refused call must leave alone.
    QVariantList snapshot() const
    {
        // Taken before and after a call and compared as a whole, so a refused call that touched a
        // single one of these fails the test. What is not in it, such as the page numbers, is not
        // covered.
        return { commerce->customers(), commerce->quotes(), commerce->lines(),
            commerce->revisions(), commerce->quote(), commerce->calculation(), commerce->message(),
            commerce->failed(), commerce->busy(), commerce->pending(), commerce->dirty() };
    }

private slots:
    // The default answers have to be there before a sign-in, because the lists are asked for as
    // part of it. One record in each list gives later tests a known total of 1 to compare with.
    void init()
    {
        rig = std::make_unique<SessionRig>();
        rig->server.on("GET", kCustomers,
            FakeResponse::json(
                listOf({ customerCard("c-1", "Anadolu Yapı Market Ltd. Şti.") }, 1)));
        rig->server.on("GET", kQuotes, FakeResponse::json(listOf({ quoteRow("q-1") }, 1)));
        build(&saver);
    }

    // The controller goes first, as it still points to the session and api of the rig.
    void cleanup()
    {
        commerce.reset();
        rig.reset();
    }

    // -- sign-in, lists ------------------------------------------------------

    void signInLoadsBothListsForCommerceRoles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("loads");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        QTest::newRow("SELLER") << "SELLER" << true;
        QTest::newRow("SALES") << "SALES" << true;
        QTest::newRow("USER") << "USER" << false;
        QTest::newRow("TECHNICIAN") << "TECHNICIAN" << false;
        // The role is taken exactly as written: "master" is none of the roles with the right, so
        // neither list is read.
        QTest::newRow("lower-case master") << "master" << false;
    }

    void signInLoadsBothListsForCommerceRoles()
    {
        QFETCH(QString, role);
        QFETCH(bool, loads);
        // Before sign-in the controller is idle and counts one page for an empty list, so a pager
        // has no "page 1 of 0" to show.
        QVERIFY(!commerce->busy());
        QCOMPARE(commerce->customerPages(), 1);
        rig->serveSignIn(FakeAccount { role });
        QVERIFY(rig->signIn());
        QVERIFY(settle());
        // The exact order is part of the check: customers first, then quotes, with active cards
        // and quotes outside the archive as the starting filters. A role without the right sends
        // nothing at all after signing in.
        const QStringList expected = loads
            ? QStringList { "GET /api/v1/customers?search=&page=1&is_active=true",
                  "GET /api/v1/quotes?search=&page=1&is_archived=false" }
            : QStringList();
        QCOMPARE(rig->sent(), expected);
        QCOMPARE(commerce->customers().size(), loads ? 1 : 0);
        QCOMPARE(commerce->quotes().size(), loads ? 1 : 0);
        QCOMPARE(commerce->customerTotal(), loads ? 1 : 0);
        // A successful list read reports nothing.
        QVERIFY(commerce->message().isEmpty());
        QVERIFY(!commerce->failed());
    }

    void listQueries_data()
    {
        QTest::addColumn<bool>("quotes");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("target");
        // An empty activity filter leaves is_active out of the query, which asks for active and
        // archived cards together. Quotes differ: an empty archive filter is sent as
        // is_archived=false.
        QTest::newRow("customers, all cards")
            << false << QVariantList { "", 1, "" } << "/api/v1/customers?search=&page=1";
        QTest::newRow("customers, archived, page 0")
            << false << QVariantList { "", 0, "false" }
            << "/api/v1/customers?search=&page=1&is_active=false";
        QTest::newRow("customers, negative page")
            << false << QVariantList { "", -4, "true" }
            << "/api/v1/customers?search=&page=1&is_active=true";
        // The plus signs must go as %2B: a bare + in a query is commonly read as a space, and
        // "C++" would be searched as "C" and two spaces. The &, = and # would otherwise end the
        // value early.
        QTest::newRow("customers, typed search")
            << false << QVariantList { "C++ & Ş=1#", 2, "true" }
            << "/api/v1/customers?search=C%2B%2B%20%26%20%C5%9E%3D1%23&page=2&is_active=true";
        QTest::newRow("quotes, status")
            << true << QVariantList { "", 3, "SENT", "false" }
            << "/api/v1/quotes?search=&page=3&status=SENT&is_archived=false";
        QTest::newRow("quotes, empty archive") << true << QVariantList { "", 1, "", "" }
                                               << "/api/v1/quotes?search=&page=1&is_archived=false";
        QTest::newRow("quotes, archive, page 0")
            << true << QVariantList { "Çelik+", 0, "", "true" }
            << "/api/v1/quotes?search=%C3%87elik%2B&page=1&is_archived=true";
    }

    // Checks the query twice: as the raw target, where encoding, order and left-out filters show,
    // and as the value the server decodes from it, which must be the text as typed.
    void listQueries()
    {
        QFETCH(bool, quotes);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, target);
        QVERIFY(signIn());
        // Enough records that no page is past the end.
        rig->server.on("GET", kCustomers, FakeResponse::json(listOf({}, 100)));
        rig->server.on("GET", kQuotes, FakeResponse::json(listOf({}, 100)));
        if (quotes)
            commerce->loadQuotes(arguments.at(0).toString(), arguments.at(1).toInt(),
                arguments.at(2).toString(), arguments.at(3).toString());
        else
            commerce->loadCustomers(
                arguments.at(0).toString(), arguments.at(1).toInt(), arguments.at(2).toString());
        QVERIFY(settle());
        // One request in all. The list reads that came with sign-in are already cleared, and a
        // page within the total causes no second read.
        QCOMPARE(rig->sent(), QStringList { "GET " + target });
        // The server reads the search as it was typed.
        QCOMPARE(rig->server.lastRequest().queryValue("search"), arguments.at(0).toString());
        // Pages below 1 are raised to 1, so -4 and 0 both read and report the first page.
        QCOMPARE(quotes ? commerce->quotePage() : commerce->customerPage(),
            qMax(1, arguments.at(1).toInt()));
    }

    // The log is looked at before waiting: the refusal happens within the call, without turning
    // busy and back, and no request follows later.
    void listsAreRefusedWithoutTheRight()
    {
        QVERIFY(signIn("USER"));
        commerce->loadCustomers();
        commerce->loadQuotes();
        QVERIFY(log.isEmpty());
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
    }

    // The user is on page 3 when the total drops to 25: page 2 is asked for
    // at once and the list stays busy until it has come.
    void shrunkenListAsksForItsLastPage_data() { bothLists(); }

    // The answer for page 2 is held, which freezes the moment between the two reads. Page 3 of 25
    // records is past the end, page 2 is the last, and the second request must carry the same
    // search, status and archive filter as the first.
    void shrunkenListAsksForItsLastPage()
    {
        QFETCH(bool, quotes);
        QVERIFY(signIn());
        const QString path = quotes ? kQuotes : kCustomers;
        // The row's id carries the page it was answered for, so a row left over from page 3 would
        // show as "q-3" or "c-3" in the final list.
        rig->server.on("GET", path, [quotes](const FakeRequest &request) {
            const QString page = request.queryValue("page");
            const QJsonObject item
                = quotes ? quoteRow("q-" + page) : customerCard("c-" + page, page);
            FakeResponse answer = FakeResponse::json(listOf({ item }, 25));
            if (page == "2")
                answer.held();
            return answer;
        });
        if (quotes)
            commerce->loadQuotes("dolap", 3, "SENT", "true");
        else
            commerce->loadCustomers("yapı", 3, "false");
        // Two waits, since a request being recorded and its answer being parked are two steps; the
        // busy check needs the second one to have happened.
        QVERIFY(rig->server.waitForRequests(2));
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        QVERIFY(commerce->busy());
        rig->server.releaseAll();
        QVERIFY(settle());
        const QStringList expected = quotes
            ? QStringList { "GET /api/v1/quotes?search=dolap&page=3&status=SENT&is_archived=true",
                  "GET /api/v1/quotes?search=dolap&page=2&status=SENT&is_archived=true" }
            : QStringList { "GET /api/v1/customers?search=yap%C4%B1&page=3&is_active=false",
                  "GET /api/v1/customers?search=yap%C4%B1&page=2&is_active=false" };
        QCOMPARE(rig->sent(), expected);
        const QVariantList items = quotes ? commerce->quotes() : commerce->customers();
        QCOMPARE(items.value(0).toMap().value("id").toString(), quotes ? "q-2" : "c-2");
        QCOMPARE(quotes ? commerce->quotePage() : commerce->customerPage(), 2);
        QCOMPARE(quotes ? commerce->quotePages() : commerce->customerPages(), 2);
        // A plain "changed" before the last entry would mean that the controller went idle between
        // the two reads, and a view would briefly have shown an empty page past the end.
        QVERIFY(!log.mid(0, log.size() - 1).contains("changed"));
        QCOMPARE(log.constLast(), "changed");
    }

    // A read of the list shown (the same page) that fails, or answers in
    // another shape, leaves its rows under its message; a failed read of
    // another page shows none of them, and the total known stays.
    void failedListReadKeepsTheRowsShown_data()
    {
        QTest::addColumn<bool>("quotes");
        QTest::addColumn<QByteArray>("status"); // "500" or a wrong-shaped body
        QTest::addColumn<int>("page");
        // Five failures for each list: three on the page shown, where the rows must stay, and two
        // on another page, where they must go.
        for (const bool quotes : { false, true }) {
            const char *list = quotes ? "quotes" : "customers";
            QTest::addRow("%s: server error", list) << quotes << QByteArray("500") << 1;
            QTest::addRow("%s: not an object", list)
                << quotes << QByteArray(R"([{"id":"x"}])") << 1;
            QTest::addRow("%s: items not a list", list)
                << quotes << QByteArray(R"({"items":{"id":"x"},"total":40})") << 1;
            QTest::addRow("%s: another page, server error", list)
                << quotes << QByteArray("500") << 2;
            QTest::addRow("%s: another page, not an object", list)
                << quotes << QByteArray(R"([{"id":"x"}])") << 2;
        }
    }

    void failedListReadKeepsTheRowsShown()
    {
        // Loads a good page 1 of 25 records, then fails a read of page 1 or 2 and looks at what is
        // left. Rows kept for another page would be the rows of page 1 under the number 2.
        QFETCH(bool, quotes);
        QFETCH(QByteArray, status);
        QFETCH(int, page);
        QVERIFY(signIn());
        const QString path = quotes ? kQuotes : kCustomers;
        const auto rows
            = [this, quotes] { return quotes ? commerce->quotes() : commerce->customers(); };
        const auto total = [this, quotes] {
            return quotes ? commerce->quoteTotal() : commerce->customerTotal();
        };
        const auto load = [this, quotes](int number) {
            if (quotes)
                commerce->loadQuotes(QString(), number);
            else
                commerce->loadCustomers(QString(), number);
        };
        const QJsonObject item = quotes ? quoteRow("q-1") : customerCard("c-1", "Anadolu Yapı");
        // A total of 25 with a single row: page 2 then exists, so the failing read of it is not
        // taken for a page past the end.
        rig->server.on("GET", path, FakeResponse::json(listOf({ item }, 25)));
        load(1);
        QVERIFY(settle());
        const QVariantList shown = rows();
        QCOMPARE(shown.size(), 1);

        rig->server.on("GET", path,
            status == "500" ? FakeResponse::error(500, QStringLiteral("Liste okunamadı."))
                            : FakeResponse::text(status, "application/json"));
        load(page);
        QVERIFY(settle());
        // For page 1 the earlier rows stay, for page 2 the list is empty; the total of 25 is kept
        // in both cases, since a failed read brings no new one.
        QCOMPARE(rows(), page == 1 ? shown : QVariantList());
        QCOMPARE(total(), 25);
        QVERIFY(commerce->failed());
        // A server error is reported in the server's own words. A body of another shape has no
        // such sentence, so the helper judges whether the message calls the answer unusable.
        QVERIFY2(status == "500" ? commerce->message() == QStringLiteral("Liste okunamadı.")
                                 : WrongShapes::unusable(commerce->message()),
            qPrintable(commerce->message()));

        // After the failure a good read works as usual. Two rows instead of one show that the list
        // was replaced and not left as it was.
        rig->server.on("GET", path, FakeResponse::json(listOf({ item, item }, 25)));
        load(2);
        QVERIFY(settle());
        QCOMPARE(rows().size(), 2);
    }

    // Two loads answered in reverse order: the second one's answer stays and
    // the list is busy until both have come back.
    void outrunListAnswersAreDropped_data() { bothLists(); }

    // The first search is held on the server while the second is answered at once, so the answers
    // arrive in reverse. Applying the late one would put the row "ilk" and a total of 40 under a
    // search for "son".
    void outrunListAnswersAreDropped()
    {
        QFETCH(bool, quotes);
        QVERIFY(signIn());
        const QString path = quotes ? kQuotes : kCustomers;
        rig->server.on("GET", path, [quotes](const FakeRequest &request) {
            const QString search = request.queryValue("search");
            const QJsonObject item
                = quotes ? quoteRow("q-" + search) : customerCard("c-" + search, search);
            FakeResponse answer = FakeResponse::json(listOf({ item }, search == "ilk" ? 40 : 7));
            if (search == "ilk")
                answer.held();
            return answer;
        });
        auto load = [this, quotes](const QString &search) {
            if (quotes)
                commerce->loadQuotes(search);
            else
                commerce->loadCustomers(search);
        };
        load("ilk");
        load("son");
        // Three entries: one for each start and one for the answer to the second search. At that
        // point the first is still out, which is why the controller must still be busy.
        QVERIFY(TestSupport::waitUntil([this] { return log.size() == 3; }));
        QVERIFY(commerce->busy());
        QCOMPARE(rig->server.heldCount(), 1);
        rig->server.releaseAll();
        QVERIFY(settle());
        const QVariantList items = quotes ? commerce->quotes() : commerce->customers();
        QCOMPARE(items.value(0).toMap().value("id").toString(), quotes ? "q-son" : "c-son");
        QCOMPARE(quotes ? commerce->quoteTotal() : commerce->customerTotal(), 7);
        // The late answer brings just the closing "changed": its content is dropped, but it still
        // has to be counted for the busy state to end.
        QCOMPARE(log, QStringList({ "changed:busy", "changed:busy", "changed:busy", "changed" }));
    }

    // A failed read under new filters shows no rows, since those at hand belong to the former
    // query. The total of 1 is the one known from sign-in, while the page is already the one asked
    // for.
    void failedListShowsNoRowsOfAnotherQuery()
    {
        QVERIFY(signIn());
        const FakeResponse failure = FakeResponse::error(503, "Bakım çalışması sürüyor.");
        rig->server.on("GET", kQuotes, failure);
        commerce->loadQuotes("cam", 2, "SENT");
        QVERIFY(settle());
        QVERIFY(commerce->quotes().isEmpty());
        QCOMPARE(commerce->quoteTotal(), 1);
        QCOMPARE(commerce->quotePage(), 2);
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), restSentence(failure));

        // A good read of another list leaves the report in place; a good
        // read of the same list takes it away.
        commerce->loadCustomers();
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), restSentence(failure));
        rig->server.on("GET", kQuotes, FakeResponse::json(listOf({}, 0)));
        commerce->loadQuotes();
        QVERIFY(settle());
        QVERIFY(commerce->quotes().isEmpty());
        QVERIFY(!commerce->failed());
        QVERIFY(commerce->message().isEmpty());
    }

    // A list shown again after its read failed is read afresh, with the
    // query it was asked for; one that was read well is not.
    void listShownAgainAfterAFailureIsReadAfresh()
    {
        // Fails a filtered read, then asks for both lists to be read again if they failed. Only
        // the quotes did, so one request goes out, and it repeats the search, page and status of
        // the failed one.
        QVERIFY(signIn());
        rig->server.on("GET", kQuotes, FakeResponse::error(503, "Bakım çalışması sürüyor."));
        commerce->loadQuotes("cam", 2, "SENT");
        QVERIFY(settle());
        // 21 records, so that page 2 exists. With a smaller total the page would be past the end
        // and a second request would spoil the count.
        rig->server.on("GET", kQuotes, FakeResponse::json(listOf({ quoteRow("q-1") }, 21)));
        rig->server.clearRequests();
        commerce->readAgainIfFailed("customers");
        commerce->readAgainIfFailed("quotes");
        QVERIFY(settle());
        QCOMPARE(rig->server.requests().size(), 1);
        const FakeRequest again = rig->server.lastRequest();
        QCOMPARE(again.path, kQuotes);
        QCOMPARE(again.queryValue("search"), QStringLiteral("cam"));
        QCOMPARE(again.queryValue("page"), QStringLiteral("2"));
        QCOMPARE(again.queryValue("status"), QStringLiteral("SENT"));
        QCOMPARE(commerce->quotes().size(), 1);
        // The good read has ended the failure, so the same call now sends nothing and the count
        // stays at 1.
        commerce->readAgainIfFailed("quotes");
        QVERIFY(settle());
        QCOMPARE(rig->server.requests().size(), 1);
    }

    // -- whose outcome --------------------------------------------------------

    void outcomeBelongsToTheViewThatAsked()
    {
        // Follows the owner of an outcome while views open and close. The owner is settled when an
        // operation starts, not when its answer comes: the revisions fail after the quotes closed
        // and the customers opened, and the failure is still the quotes'.
        QVERIFY(signIn());
        const QString quotes = commerce->beginVisit("quotes");
        // The quote and then its revisions are read for the quotes; the
        // answers come after the customers opened.
        const QJsonObject quote = quoteRecord("q-1", 1, 1);
        // The quote is held so that the visits can change in between; its revision list is asked
        // for only after it arrives, when the customers are already open, and is the read that
        // fails.
        rig->server.on("GET", kQuotes + "/q-1", FakeResponse::json(quote).held());
        rig->server.on("GET", kQuotes + "/q-1/revisions",
            FakeResponse::error(503, "Bakım çalışması sürüyor."));
        commerce->openQuote("q-1");
        commerce->endVisit(quotes);
        const QString customers = commerce->beginVisit("customers");
        // beginVisit gives a token of its own for a visit. Views compare it with outcomeOwner() to
        // know whether a message is theirs to show.
        QVERIFY(quotes != customers);
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        rig->server.releaseAll();
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->outcomeOwner(), quotes);

        // What the customers ask is theirs.
        rig->server.on("POST", kCustomers, FakeResponse::json(customerCard("c-5", "Ege Cam")));
        commerce->saveCustomer("", QVariantMap { { "name", "Marmara Ahşap" } });
        QVERIFY(settle());
        QCOMPARE(commerce->message(), kDone);
        QCOMPARE(commerce->outcomeOwner(), customers);

        // A dialog opened over the customers owns what it asks, until it
        // closes; the customers own what follows.
        const QString dialog = commerce->beginVisit(customers + "/editor");
        // A dialog's token is built on that of the view below it, followed by "/editor#" and a
        // part of its own, so two openings of the same dialog can be told apart.
        QVERIFY(dialog.startsWith(customers + "/editor#"));
        commerce->saveCustomer("", QVariantMap { { "name", "Ege Kereste" } });
        QVERIFY(settle());
        QCOMPARE(commerce->outcomeOwner(), dialog);
        commerce->endVisit(dialog);
        // With the dialog closed, the view below is the one asking again, without having to begin
        // a new visit.
        commerce->saveCustomer("", QVariantMap { { "name", "Trakya Cam" } });
        QVERIFY(settle());
        QCOMPARE(commerce->outcomeOwner(), customers);
        commerce->endVisit(customers);
    }

    // A held write outlives the visit that sent it. Its sentence must find a view again, or the
    // person would have no place to retry: it passes to the next visit of the same name and to no
    // other.
    void heldWriteStaysWithItsViewWhenItOpensAgain()
    {
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        const QString first = commerce->beginVisit("quotes");
        rig->server.on(
            "PATCH", kQuotes + "/q-1", FakeResponse::error(503, "Sunucu yanıt vermedi."));
        commerce->saveQuote(QVariantMap { { "title", "Mutfak dolabı" } });
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        QCOMPARE(commerce->outcomeOwner(), first);
        commerce->endVisit(first);

        // Another view opening does not take it; the same view opening again does.
        const QString customers = commerce->beginVisit("customers");
        // While the customers are open the owner is still the ended quotes visit, so the
        // customers' view does not show a quote's message.
        QCOMPARE(commerce->outcomeOwner(), first);
        commerce->endVisit(customers);
        // The new token takes over the held write together with its sentence, which still ends
        // with the advice to retry.
        const QString again = commerce->beginVisit("quotes");
        QCOMPARE(commerce->outcomeOwner(), again);
        QVERIFY(commerce->message().endsWith(kQuoteUncertain));
        commerce->endVisit(again);
    }

    // -- outcome rule -------------------------------------------------------

    void invalidFieldLabels_data()
    {
        QTest::addColumn<QJsonValue>("fields");
        QTest::addColumn<QStringList>("labels");
        // Read through once: the index counts from 0 and the label from 1, so lines.0.quantity
        // becomes "Satır 1 · Miktar". The number 7 is no field name and gives the general label;
        // the repeated first field adds nothing. The order is that of first appearance.
        QTest::newRow("lines twice, a title, a line's product and a number")
            << QJsonValue(QJsonArray { "lines.0.quantity", "lines.1.quantity", "title",
                   "lines.2.product_id", 7, "lines.0.quantity" })
            << QStringList { "Satır 1 · Miktar", "Satır 2 · Miktar", "Başlık", "Satır 3 · Ürün",
                   "Form bilgileri" };
        QTest::newRow("the whole table")
            << QJsonValue(QJsonArray { "name", "type", "tax_office", "tax_number", "city",
                   "district", "country", "customer_id", "issuer_name", "title", "lines.0.quantity",
                   "lines.0.unit_price_net", "lines.0.discount_rate", "lines", "email", "phone",
                   "address", "valid_until" })
            << QStringList { "Ad / unvan", "Kayıt türü", "Vergi dairesi", "Vergi / kimlik numarası",
                   "İl", "İlçe", "Ülke", "Müşteri", "Düzenleyen işletme", "Başlık",
                   "Satır 1 · Miktar", "Satır 1 · Birim fiyat", "Satır 1 · İndirim",
                   "Teklif kalemleri", "E-posta", "Telefon", "Adres", "Geçerlilik tarihi" };
        // Fields that the editor has no label of its own for are still named, by the words the
        // REST client uses, and a line number is put before them where there is one.
        QTest::newRow("the REST client's words where the form has none")
            << QJsonValue(QJsonArray { "lines.4.tax_rate_id", "fx.rate" })
            << QStringList { "Satır 5 · KDV", "İşlem kuru" };
        // Four fields without a known name fall together into one general label: an unknown line
        // field, an unknown part, a line without a field and a name that ends at its dot.
        QTest::newRow("unknown parts count once")
            << QJsonValue(QJsonArray { "lines.0.iban", "fx.bank", "lines.3", "customer." })
            << QStringList { "Form bilgileri" };
        // With an index that is no usable line number, the field keeps its name and loses the
        // line. Both entries then read "Miktar" and count as one.
        QTest::newRow("a line past the hundredth or not a number")
            << QJsonValue(QJsonArray { "lines.100.quantity", "lines.x.quantity" })
            << QStringList { "Miktar" };
        QTest::newRow("case counts")
            << QJsonValue(QJsonArray { "Title", "EMAIL" }) << QStringList { "Form bilgileri" };
        QTest::newRow("no fields") << QJsonValue(QJsonArray {}) << QStringList {};
        QTest::newRow("fields not a list") << QJsonValue("title") << QStringList {};
    }

    // The list sits under "error" in the answer, beside the server's sentence; the test wraps the
    // column's value the same way.
    void invalidFieldLabels()
    {
        QFETCH(QJsonValue, fields);
        const QJsonObject data { { "error",
            QJsonObject { { "message", "Geçersiz." }, { "fields", fields } } } };
        QTEST(CommerceController::invalidFieldLabels(data), "labels");
    }

    // An answer that is no object, one whose fields are not under "error" and a null each give no
    // labels, so the caller can pass on whatever the server sent.
    void invalidFieldLabelsOfOtherAnswers()
    {
        QVERIFY(CommerceController::invalidFieldLabels(QJsonArray { "title" }).isEmpty());
        QVERIFY(CommerceController::invalidFieldLabels(
            QJsonObject { { "fields", QJsonArray { "title" } } })
                    .isEmpty());
        QVERIFY(CommerceController::invalidFieldLabels(QJsonValue()).isEmpty());
    }

    // The server's sentence stays and each field is named once, in the
    // editor's words, in place of the REST client's naming; the last
    // calculation is kept.
    void unprocessableCalculationNamesTheFields()
    {
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        const QVariantMap before = commerce->calculation();
        const FakeResponse refusal = FakeResponse::error(422, "Teklif geçersiz.",
            { "lines.0.quantity", "lines.1.quantity", "title", "lines.2.product_id" });
        // Adds a number to the field list by editing the finished body. This depends on the list
        // ending with that field in the serialized text; if it did not, nothing would be replaced
        // and the message below would lack its last label.
        FakeResponse answer = refusal;
        // A field that is not text counts as an unknown one.
        answer.body.replace("\"lines.2.product_id\"]", "\"lines.2.product_id\",5]");
        rig->server.on("POST", kQuotes + "/calculate", answer);
        commerce->calculate({ { "title", "Mutfak" } });
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(),
            QStringLiteral("Teklif geçersiz. Kontrol edin: Satır 1 · Miktar, Satır 2 · Miktar, "
                           "Başlık, Satır 3 · Ürün, Form bilgileri."));
        // The raw names are kept for marking the fields in the form. The number is not among them:
        // it counts for the sentence, where it adds "Form bilgileri", but points to no field.
        QCOMPARE(commerce->refusedFields(),
            QStringList({ "lines.0.quantity", "lines.1.quantity", "title", "lines.2.product_id" }));
        QCOMPARE(commerce->calculation(), before);
    }

    // "Hesapla" records nothing: an empty answer, one without content or one
    // lost says the calculation could not be done, never that something may
    // have been saved, and holds nothing.
    void failedCalculationSavedNothing_data()
    {
        // The same three answers to a save would leave it held with its outcome unknown. For a
        // calculation they are plain failures, worded accordingly.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << FakeResponse::text(QByteArray(), "application/json")
                               << QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
        QTest::newRow("no content") << FakeResponse::empty(
            204) << QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
        QTest::newRow("lost") << closedWithoutAnswer()
                              << QStringLiteral("Sunucudan yanıt alınamadı. Bağlantıyı kontrol "
                                                "edip yeniden deneyin.");
    }

    void failedCalculationSavedNothing()
    {
        // After opening, the calculation is the quote itself, so there is something to lose: the
        // failure must leave it, hold nothing for a resend and not call the outcome unknown.
        QFETCH(FakeResponse, answer);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        const QVariantMap before = commerce->calculation();
        rig->server.on("POST", kQuotes + "/calculate", answer);
        commerce->calculate({ { "title", "Mutfak" } });
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        QTEST(commerce->message(), "message");
        QVERIFY(!commerce->pending());
        QVERIFY(!commerce->outcomeUnknown());
        QCOMPARE(commerce->calculation(), before);
    }

    // -- lines ---------------------------------------------------------------

    void normalizedLine_data()
    {
        QTest::addColumn<QVariantMap>("given");
        QTest::addColumn<QVariantMap>("stored");
        // Amounts are trimmed and a decimal comma becomes a point: " 1,5 " is stored as "1.5".
        // Description and unit were not given and are stored as null, so that the request names
        // them.
        QTest::newRow("typed amounts")
            << QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "p-7" },
                   { "quantity", " 1,5 " }, { "unit_price_net", "\t4500,25" },
                   { "discount_rate", "12,5 " }, { "tax_rate_id", "kdv-20" } }
            << QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "p-7" },
                   { "quantity", "1.5" }, { "unit_price_net", "4500.25" },
                   { "discount_rate", "12.5" }, { "tax_rate_id", "kdv-20" },
                   { "description", kNull }, { "unit", kNull } };
        // Numbers from the form are stored as text, 12.5 as "12.5", which is how amounts go in the
        // request body.
        QTest::newRow("numbers become text")
            << QVariantMap { { "quantity", 2 }, { "unit_price_net", 12.5 }, { "discount_rate", 0 },
                   { "product_id", "p-1" } }
            << QVariantMap { { "quantity", "2" }, { "unit_price_net", "12.5" },
                   { "discount_rate", "0" }, { "product_id", "p-1" }, { "description", kNull },
                   { "unit", kNull }, { "tax_rate_id", kNull } };
        // A missing price becomes null, which leaves the price to the card; the price mode and the
        // expected price version are kept for it. A missing discount is not added, unlike the
        // price, tax rate, description and unit.
        QTest::newRow("no price: the card price")
            << QVariantMap { { "product_id", "p-1" }, { "quantity", "1" }, { "price_mode", "CASH" },
                   { "expected_price_version", 9 }, { "tax_rate_id", "kdv-10" } }
            << QVariantMap { { "product_id", "p-1" }, { "quantity", "1" }, { "price_mode", "CASH" },
                   { "expected_price_version", 9 }, { "tax_rate_id", "kdv-10" },
                   { "unit_price_net", kNull }, { "description", kNull }, { "unit", kNull } };
        // Blank is not treated alike everywhere: a blank price, product or tax rate becomes null,
        // while a blank discount stays an empty text. The description keeps its outer spaces as
        // typed.
        QTest::newRow("blank price and references")
            << QVariantMap { { "line_type", "LABOR" }, { "product_id", "  " },
                   { "unit_price_net", " " }, { "tax_rate_id", "" }, { "description", " Montaj " },
                   { "unit", "Saat" }, { "quantity", "3" }, { "discount_rate", "" } }
            << QVariantMap { { "line_type", "LABOR" }, { "product_id", kNull },
                   { "unit_price_net", kNull }, { "tax_rate_id", kNull },
                   { "description", " Montaj " }, { "unit", "Saat" }, { "quantity", "3" },
                   { "discount_rate", "" } };
        // Unknown keys pass through untouched, so the editor can keep its own values in a line. A
        // product id that is not blank is not trimmed either.
        QTest::newRow("keys of the editor stay, null stays null")
            << QVariantMap { { "product_id", " p-3" }, { "urun_adi", "Tezgah" },
                   { "unit_price_net", kNull }, { "description", kNull } }
            << QVariantMap { { "product_id", " p-3" }, { "urun_adi", "Tezgah" },
                   { "unit_price_net", kNull }, { "description", kNull }, { "unit", kNull },
                   { "tax_rate_id", kNull } };
    }

    // A static function, so no sign-in or controller state plays a part here.
    void normalizedLine()
    {
        QFETCH(QVariantMap, given);
        QTEST(CommerceController::normalizedLine(given), "stored");
    }

    // Goes through replacing, removing and adding, and then sends the result. An accepted edit
    // marks the draft and drops the calculation, since its sums no longer fit the lines; a refused
    // one leaves both and emits nothing.
    void editingLinesMarksTheDraft()
    {
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        QVERIFY(!commerce->dirty());
        QVERIFY(!commerce->calculation().isEmpty());
        const QVariantMap first = commerce->lines().at(0).toMap();

        // A line that changed since the editor read it is not replaced.
        QVariantMap stale = first;
        // The second argument is the line as the editor read it. Here it says 5.000 where the
        // draft has 2.000, so the replacement is refused; without this check an edit could land on
        // a line that has since moved or changed.
        stale.insert("quantity", "5.000");
        QVERIFY(!commerce->replaceLine(0, stale, { { "quantity", "1" } }));
        QVERIFY(!commerce->dirty());
        // With two lines, 2 is the first index past the end. It and -1 are refused, for replacing
        // as well as for removing.
        QVERIFY(!commerce->replaceLine(2, first, { { "quantity", "1" } }));
        QVERIFY(!commerce->replaceLine(-1, first, { { "quantity", "1" } }));
        commerce->removeLine(2);
        commerce->removeLine(-1);
        QVERIFY(log.isEmpty());
        QCOMPARE(commerce->lines().size(), 2);

        // The whole line is replaced: keys the new one lacks are gone.
        QVERIFY(commerce->replaceLine(0, first,
            { { "line_type", "PRODUCT" }, { "product_id", "p-9" }, { "quantity", "4,5" } }));
        // Discount, price and the rest of the former line are gone or null; nothing is carried
        // over by merging. The comma in "4,5" shows that a replaced line passes through the same
        // normalizing.
        QCOMPARE(commerce->lines().at(0).toMap(),
            QVariantMap({ { "line_type", "PRODUCT" }, { "product_id", "p-9" },
                { "quantity", "4.5" }, { "description", kNull }, { "unit", kNull },
                { "unit_price_net", kNull }, { "tax_rate_id", kNull } }));
        QVERIFY(commerce->dirty());
        QVERIFY(commerce->calculation().isEmpty());

        commerce->removeLine(1);
        QCOMPARE(commerce->lines().size(), 1);
        commerce->addLine({ { "line_type", "LABOR" }, { "description", "Nakliye" },
            { "quantity", "1" }, { "unit_price_net", "250" } });
        QCOMPARE(commerce->lines().size(), 2);
        // One signal for each accepted edit: the replacement, the removal and the addition.
        QCOMPARE(log, QStringList({ "changed", "changed", "changed" }));

        // The request carries the stored lines, nulls included.
        // A calculation prices every line it was sent.
        const QJsonObject priced { { "quantity", "1.000" }, { "unit_price_net", "37.5000" } };
        rig->server.on("POST", kQuotes + "/calculate",
            FakeResponse::json(QJsonObject {
                { "grand_total", "90.00" }, { "lines", QJsonArray { priced, priced } } }));
        commerce->calculate({});
        QVERIFY(settle());
        const QJsonArray sent
            = rig->server.lastRequest().json().toObject().value("lines").toArray();
        QCOMPARE(sent.size(), 2);
        // isNull is false for a missing key, so this proves that the price is sent as null and not
        // left out.
        QVERIFY(sent.at(0).toObject().value("unit_price_net").isNull());
        QCOMPARE(sent.at(1).toObject().value("description").toString(), "Nakliye");
        QCOMPARE(commerce->calculation().value("grand_total").toString(), "90.00");
        // A calculation does not make the draft clean.
        QVERIFY(commerce->dirty());
    }

    // Called by the editor when something outside the lines changes. The sums are dropped and the
    // draft is marked, while the lines themselves stay.
    void headerChangeForgetsTheCalculation()
    {
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        commerce->invalidateCalculation();
        QVERIFY(commerce->dirty());
        QVERIFY(commerce->calculation().isEmpty());
        QCOMPARE(commerce->lines().size(), 2);
    }

    // The 101st line is refused with a message and nothing else changes.
    void lineLimit()
    {
        QVERIFY(signIn());
        QJsonObject quote = quoteRecord("q-1", 1, 1);
        QJsonArray lines;
        // Fills the quote exactly to the limit. Opening accepts 100 lines; the limit is met only
        // by adding.
        for (int i = 0; i < CommerceController::MaxLines; ++i)
            lines.append(QJsonObject { { "line_type", "LABOR" }, { "quantity", "1" },
                { "unit_price_net", "100.0000" },
                { "description_snapshot", QStringLiteral("Kalem %1").arg(i + 1) } });
        quote.insert("lines", lines);
        QVERIFY(open(quote));
        const QVariantMap calculation = commerce->calculation();
        commerce->addLine(
            { { "line_type", "LABOR" }, { "description", "Fazla" }, { "quantity", "1" } });
        QCOMPARE(commerce->lines().size(), 100);
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), "Teklif en fazla 100 satır olabilir.");
        QVERIFY(!commerce->dirty());
        // A refused line leaves the sums valid, so the calculation must still be there and the
        // draft must not count as changed. The single "changed" in the log belongs to the message.
        QCOMPARE(commerce->calculation(), calculation);
        QCOMPARE(log, QStringList { "changed" });

        // Below the limit again, a line goes in.
        commerce->removeLine(99);
        commerce->addLine(
            { { "line_type", "LABOR" }, { "description", "Son" }, { "quantity", "1" } });
        QCOMPARE(commerce->lines().size(), 100);
        QCOMPARE(commerce->lines().constLast().toMap().value("description").toString(), "Son");
    }

    // Replacing needs the right to sell; adding and removing do not.
    void replacingNeedsTheCommerceRight()
    {
        // The role USER can build up a draft but not replace, calculate or save. The current line
        // is passed as the expected one, so the refusal can only come from the missing right.
        QVERIFY(signIn("USER"));
        commerce->addLine({ { "quantity", "1" }, { "description", "Montaj" } });
        commerce->addLine({ { "quantity", "2" }, { "description", "Söküm" } });
        QCOMPARE(commerce->lines().size(), 2);
        const QVariantMap first = commerce->lines().at(0).toMap();
        QVERIFY(!commerce->replaceLine(0, first, { { "quantity", "3" } }));
        QCOMPARE(commerce->lines().at(0).toMap(), first);
        commerce->removeLine(0);
        QCOMPARE(commerce->lines().size(), 1);
        commerce->calculate({});
        commerce->saveQuote({});
        QVERIFY(settle());
        // Both calls end without a request: the right is checked before anything is sent.
        QCOMPARE(rig->server.requestCount(), 0);
    }

    void quoteBody()
    {
        // Shows how header values become the request body. A calculation is used because it sends
        // the same kind of body as a save without recording anything, hence without a key.
        QVERIFY(signIn());
        commerce->addLine(
            { { "product_id", "p-7" }, { "quantity", "1" }, { "unit_price_net", "425" } });
        rig->server.on("POST", kQuotes + "/calculate",
            FakeResponse::json(QJsonObject { { "grand_total", "1.00" } }));
        const QVariantMap fx { { "currency", "USD" }, { "rate", "36.25" },
            { "rate_date", "2025-03-04" } };
        // Chosen to hit the special cases: a currency that must not pass, a number where text
        // belongs, a blank title and blank notes.
        commerce->calculate({ { "fx", fx }, { "customer_id", "c-1" },
            { "issuer_name", "Yarnelit Mobilya" }, { "issuer_details", 5 }, { "title", "  " },
            { "notes", "   " }, { "currency", "USD" } });
        QVERIFY(settle());
        const QVariantMap body = json(rig->server.lastRequest());
        // The currency of the quote itself is sent as TRY, whatever the header says; the foreign
        // one travels in "fx" together with its rate and date.
        QCOMPARE(body.value("currency").toString(), "TRY");
        QCOMPARE(body.value("fx").toMap().value("currency").toString(), "USD");
        // A blank title goes as typed, so the server can refuse it and name the field. Blank notes
        // are sent as null.
        QCOMPARE(body.value("title").toString(), "  ");
        // Wrong type, missing and blank all end as null. The key itself must be there, which is
        // checked first, since value() of a missing key would look null as well.
        for (const char *key : { "issuer_details", "valid_until", "notes" }) {
            QVERIFY2(body.contains(key), key);
            QVERIFY2(body.value(key).isNull(), key);
        }
        QCOMPARE(body.value("lines").toList().size(), 1);
        QVERIFY(!body.contains("idempotency_key"));
    }

    // -- opening quotes --------------------------------------------------------

    void openingAsksForTheRevision_data()
    {
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("target");
        // Anything below 1 means the current revision and leaves the query out; a positive number
        // is passed on.
        QTest::newRow("current") << 0 << "/api/v1/quotes/q%2F1";
        QTest::newRow("negative") << -2 << "/api/v1/quotes/q%2F1";
        QTest::newRow("third") << 3 << "/api/v1/quotes/q%2F1?revision=3";
    }

    void openingAsksForTheRevision()
    {
        // The slash in the id must be sent as %2F. Unencoded it would split the id into two path
        // segments and ask for another resource.
        QFETCH(int, revision);
        QFETCH(QString, target);
        QVERIFY(signIn());
        // One handler for both requests, told apart by the end of the path, so the routes need not
        // spell the encoded id.
        rig->server.setFallback([](const FakeRequest &request) {
            if (request.path.endsWith("/revisions"))
                return FakeResponse::json(revisionList({ 3, 2, 1 }));
            return FakeResponse::json(quoteRecord("q/1", 3, 3));
        });
        commerce->openQuote("q/1", revision);
        QVERIFY(settle());
        QCOMPARE(
            rig->sent(), QStringList({ "GET " + target, "GET /api/v1/quotes/q%2F1/revisions" }));
    }

    void openingInstallsTheQuoteAndItsRevisions()
    {
        // Opens over a changed draft and holds the revision list, to look at the state between the
        // two answers: the quote is already installed and clean while the controller is still
        // busy.
        QVERIFY(signIn());
        const QJsonObject quote = quoteRecord("q-1", 2, 2);
        rig->server.on("GET", kQuotes + "/q-1", FakeResponse::json(quote));
        rig->server.on(
            "GET", kQuotes + "/q-1/revisions", FakeResponse::json(revisionList({ 2, 1 })).held());
        commerce->newQuote();
        commerce->addLine({ { "quantity", "1" } });
        log.clear();
        commerce->openQuote("q-1");
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // Installed, and still busy until the revision list has come.
        QVERIFY(commerce->busy());
        QCOMPARE(QJsonObject::fromVariantMap(commerce->quote()), quote);
        // The saved quote holds its own sums, so it serves as the calculation until the first
        // edit.
        QCOMPARE(commerce->calculation(), commerce->quote());
        QVERIFY(!commerce->dirty());
        // Until the list comes, the revision just loaded is the only entry, made from the quote's
        // own number, total and date.
        QCOMPARE(commerce->revisions(),
            QVariantList({ QVariantMap { { "revision", 2 }, { "grand_total", "142.00" },
                { "created_at", "2025-03-02T10:15:00+03:00" } } }));
        rig->server.releaseAll();
        QVERIFY(settle());
        QCOMPARE(commerce->revisions(), revisionList({ 2, 1 }).toVariantList());
        QVERIFY(!commerce->failed());
        QCOMPARE(commerce->message(), kDone);
        // The revision list brings a further "changed" but no second "quoteLoaded", which would
        // make an editor read the quote in again.
        QCOMPARE(log.count("quoteLoaded"), 1);
        QCOMPARE(log.constLast(), "changed");
    }

    // Editable lines: the eight keys, descriptions and units from the
    // server's snapshots, prices in the quote's currency where it has them.
    // A line the snapshot leaves out has only its TRY price: converted at
    // the quote's rate, never taken as a EUR price.
    void openedLinesBecomeEditable()
    {
        // Reads a EUR quote at a rate of 40 and compares the lines as complete maps, so a key too
        // many fails as well as one missing: price mode, price version and totals of the record
        // must not be among them.
        QVERIFY(signIn());
        QVERIFY(open(foreignQuote(QJsonValue("40.0000"))));
        const QVariantList editable = commerce->lines();
        QCOMPARE(editable.size(), 3);
        // 115.3846 is the snapshot's own price. Converting the lira price would have given 112.50.
        QCOMPARE(editable.at(0).toMap(),
            QVariantMap({ { "line_type", "PRODUCT" }, { "product_id", "p-7" },
                { "quantity", "2.000" }, { "unit_price_net", "115.3846" }, { "discount_rate", "0" },
                { "tax_rate_id", "kdv-20" }, { "description", "Mutfak dolabı modülü 80 cm" },
                { "unit", "Adet" } }));
        QCOMPARE(editable.at(1).toMap(),
            QVariantMap({ { "line_type", "LABOR" }, { "product_id", kNull }, { "quantity", "3" },
                { "unit_price_net", "25.0000" }, { "discount_rate", "10" },
                { "tax_rate_id", "kdv-20" }, { "description", "Montaj işçiliği" },
                { "unit", "Saat" } }));
        // Not in the snapshot, so converted: 250.0000 / 40 = 6.2500, with four decimals like the
        // other prices. The record has no description or unit, and the line gets no such keys.
        QCOMPARE(editable.at(2).toMap(),
            QVariantMap({ { "line_type", "PRODUCT" }, { "product_id", "p-8" }, { "quantity", "1" },
                { "unit_price_net", "6.2500" }, { "discount_rate", "0" },
                { "tax_rate_id", kNull } }));
    }

    // A quote in another currency whose rate cannot price its lines, or one
    // of whose lines comes without the price it shows, is a failed read:
    // nothing of it opens, so no line is left without its price for the
    // server to fill at a card price.
    void openedLinesNeedTheirPrices_data()
    {
        QTest::addColumn<QJsonObject>("quote");
        // Six rates that cannot divide a price: missing, null, zero in two spellings, negative,
        // and one written with a comma. The third line needs the rate, so each of them makes the
        // quote unusable.
        QTest::newRow("rate missing") << foreignQuote(QJsonValue::Undefined);
        QTest::newRow("rate null") << foreignQuote(QJsonValue());
        QTest::newRow("rate zero") << foreignQuote(QJsonValue("0"));
        QTest::newRow("rate zeros") << foreignQuote(QJsonValue("0.0000"));
        QTest::newRow("rate negative") << foreignQuote(QJsonValue("-40.0000"));
        QTest::newRow("rate unreadable") << foreignQuote(QJsonValue("40,0000"));
        QJsonObject quote = foreignQuote(QJsonValue("40.0000"));
        QJsonObject snapshot = quote.value("fx_snapshot").toObject();
        QJsonArray originals = snapshot.value("original_lines").toArray();
        // The rate is good here, but the labour line's entry in the currency has no price. Falling
        // back to the converted lira price is not accepted for a line that the snapshot does list.
        originals.replace(1, QJsonObject { { "quantity", "3" } });
        snapshot.insert("original_lines", originals);
        quote.insert("fx_snapshot", snapshot);
        QTest::newRow("line in the currency without its price") << quote;
        // The same demand without a foreign currency: a lira quote whose labour line has no price.
        quote = quoteRecord("q-1", 1, 1);
        QJsonArray lines = quote.value("lines").toArray();
        QJsonObject labour = lines.at(1).toObject();
        labour.remove("unit_price_net");
        lines.replace(1, labour);
        quote.insert("lines", lines);
        QTest::newRow("lira line without its price") << quote;
    }
    void openedLinesNeedTheirPrices()
    {
        // open returns false because the quote stays empty. The message must call the answer
        // unusable, and neither quote nor lines may be filled in part.
        QFETCH(QJsonObject, quote);
        QVERIFY(signIn());
        QVERIFY(!open(quote));
        QVERIFY(commerce->failed());
        QVERIFY2(WrongShapes::unusable(commerce->message()), qPrintable(commerce->message()));
        QVERIFY(commerce->quote().isEmpty());
        QVERIFY(commerce->lines().isEmpty());
    }

    // Another revision of the same quote keeps the list; another quote
    // starts it again; the loaded revision is never listed twice.
    void revisionListAcrossOpens()
    {
        // Opens revision 2, then revision 1 of the same quote, then another quote, while the
        // revision list fails from the second open on. What is listed afterwards shows which parts
        // survive an open.
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 2, 2), revisionList({ 2, 1 })));
        const FakeResponse broken = FakeResponse::error(500, "Revizyonlar okunamadı.");
        rig->server.on("GET", kQuotes + "/q-1/revisions", broken);
        rig->server.on("GET", kQuotes + "/q-1", FakeResponse::json(quoteRecord("q-1", 1, 2)));
        commerce->openQuote("q-1", 1);
        QVERIFY(settle());
        // The revision list failed: the quote is open and the failure shown.
        QCOMPARE(commerce->quote().value("revision").toInt(), 1);
        // Same quote, so the list read earlier is still right and stays. Revision 1 is already in
        // it and is not added again.
        QCOMPARE(commerce->revisions(), revisionList({ 2, 1 }).toVariantList());
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), restSentence(broken));

        rig->server.on("GET", kQuotes + "/q-2", FakeResponse::json(quoteRecord("q-2", 1, 1)));
        rig->server.on("GET", kQuotes + "/q-2/revisions", broken);
        commerce->openQuote("q-2");
        QVERIFY(settle());
        // Another quote, so the former list is dropped and the new one starts with the loaded
        // revision; 141.00 is the total of revision 1.
        QCOMPARE(commerce->revisions().size(), 1);
        QCOMPARE(commerce->revisions().at(0).toMap().value("grand_total").toString(), "141.00");
    }

    void newQuoteStartsAnEmptyDraft()
    {
        // Leaves nothing of the former quote, not even its message. The change is announced before
        // "quoteLoaded", so the state is already the empty one when an editor fills its form, and
        // no request is involved.
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1), revisionList({ 1 })));
        commerce->addLine({ { "quantity", "1" } });
        log.clear();
        commerce->newQuote();
        QVERIFY(commerce->quote().isEmpty());
        QVERIFY(commerce->calculation().isEmpty());
        QVERIFY(commerce->lines().isEmpty());
        QVERIFY(commerce->revisions().isEmpty());
        QVERIFY(commerce->message().isEmpty());
        QVERIFY(!commerce->failed());
        QVERIFY(!commerce->dirty());
        QCOMPARE(log, QStringList({ "changed", "quoteLoaded" }));
    }

    // -- saving quotes ---------------------------------------------------------

    // A quote's save held after its answer was lost; a customer archived
    // meanwhile from the customers' list goes, and its outcome is its own:
    // not under the quote's name, not as the held write's. The quote's
    // sentence stays with the view that sent it.
    void anotherWritesOutcomeWhileAQuoteIsHeld()
    {
        // Two writes with separate outcomes. The quote's save is held and has its own sentence and
        // owner; the customer's result must be reported as that of the customers' view without
        // ending or renaming the held one.
        QVERIFY(signIn());
        const QString quotes = commerce->beginVisit(QStringLiteral("quotes"));
        commerce->addLine(
            { { "product_id", "p-7" }, { "quantity", "2" }, { "unit_price_net", "4500" } });
        rig->server.on("POST", kQuotes, closedWithoutAnswer());
        // Without an open quote this creates one. The connection closes before an answer, so the
        // write is held.
        commerce->saveQuote({ { "customer_id", "c-1" }, { "title", "Mutfak dolabı" } });
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        const QString held = commerce->message();
        QCOMPARE(commerce->heldMessage(), held);
        QCOMPARE(commerce->heldOwner(), quotes);
        commerce->endVisit(quotes);

        const QString customers = commerce->beginVisit(QStringLiteral("customers"));
        QJsonObject archived = customerCard("c-1", "Karadeniz Otel");
        archived.insert("is_active", false);
        rig->server.on("PATCH", kCustomers + "/c-1", FakeResponse::json(archived));
        commerce->saveCustomer("c-1", { { "name", "Karadeniz Otel" }, { "is_active", false } });
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount("PATCH", kCustomers + "/c-1"), 1);
        QVERIFY(!commerce->failed());
        QCOMPARE(commerce->message(), QStringLiteral("İşlem tamamlandı."));
        QCOMPARE(commerce->outcomeOwner(), customers);
        // The message is the archived card's, so no quote is named as its record, and it is marked
        // as standing beside a held write.
        QVERIFY(commerce->outcomeRecord().isEmpty());
        QVERIFY(commerce->outcomeBesideHeld());
        // The quote is still held, its sentence with its own view.
        QVERIFY(commerce->pending());
        // The held sentence and its owner are read through getters of their own, since message()
        // and outcomeOwner() now describe the customer's save.
        QCOMPARE(commerce->heldMessage(), held);
        QCOMPARE(commerce->heldOwner(), quotes);
        commerce->endVisit(customers);
    }

    // A new quote whose connection closes without an answer, then a server
    // error, then a success: every attempt carries the same bytes and key.
    void newQuoteIsResentUnchanged()
    {
        // Three attempts of one save, with the answer changed between them. A repeated key lets a
        // server recognise a save it has already carried out, so a resend with a new key or other
        // values could make a second quote.
        QVERIFY(signIn());
        commerce->addLine(
            { { "product_id", "p-7" }, { "quantity", "2" }, { "unit_price_net", "4500" } });
        // Shared with the handler, which reads it anew at each request. Assigning through the
        // pointer changes the next answer without registering the route again.
        auto answer = std::make_shared<FakeResponse>(closedWithoutAnswer());
        rig->server.on("POST", kQuotes, [answer](const FakeRequest &) { return *answer; });
        commerce->saveQuote({ { "customer_id", "c-1" }, { "title", "Mutfak dolabı" } });
        // Pending from the moment of sending, not only once the answer is lost.
        QVERIFY(commerce->pending());
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        QVERIFY(!commerce->deliveryPending());
        QVERIFY(commerce->failed());
        QVERIFY(commerce->message().endsWith(kQuoteUncertain));

        *answer = FakeResponse::error(500, "Sunucu hatası.");
        commerce->retryQuote();
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        // A 500 after a write does not prove that nothing was saved. The message therefore has
        // three parts: the server's sentence, the client's warning and the advice to retry the
        // same quote.
        QCOMPARE(commerce->message(),
            "Sunucu hatası. İşlem yine de kaydedilmiş olabilir." + kQuoteUncertain);

        *answer = FakeResponse::json(quoteRecord("q-7", 1, 1));
        commerce->retryQuote();
        QVERIFY(settle());
        QVERIFY(!commerce->pending());
        QVERIFY(!commerce->failed());
        QCOMPARE(commerce->quote().value("id").toString(), "q-7");
        QCOMPARE(commerce->revisions().size(), 1);
        QVERIFY(!commerce->dirty());

        const QList<FakeRequest> posts = rig->server.requestsTo(kQuotes);
        QList<FakeRequest> saves;
        // The list is read at the same path, so its GET requests have to be left out before the
        // bodies are compared.
        for (const FakeRequest &request : posts)
            if (request.method == "POST")
                saves.append(request);
        QVERIFY(saves.size() >= 3);
        for (const FakeRequest &save : saves)
            QCOMPARE(save.body, saves.first().body);
        const QVariantMap body = json(saves.first());
        // The key is a UUID in small letters with hyphens and without braces.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(body.value("idempotency_key").toString())
                    .hasMatch());
        // There is no revision to replace yet, so a new quote is protected by its key alone. A
        // revision is the opposite case and carries only the number it replaces.
        QVERIFY(!body.contains("expected_revision"));
        QCOMPARE(body.value("currency").toString(), "TRY");
        QCOMPARE(
            body.value("lines").toList().at(0).toMap().value("unit_price_net").toString(), "4500");
        // The list is read again with its last filters.
        QCOMPARE(rig->sent().constLast(), "GET /api/v1/quotes?search=&page=1&is_archived=false");
    }

    void revisionCarriesTheRevisionItReplaces()
    {
        // Sets a filter first, so that the list read after the save shows whether it is
        // remembered.
        QVERIFY(signIn());
        commerce->loadQuotes("dolap", 1, "SENT");
        QVERIFY(settle());
        QVERIFY(open(quoteRecord("q-1", 2, 2), revisionList({ 2, 1 })));
        rig->server.on("PATCH", kQuotes + "/q-1", FakeResponse::json(quoteRecord("q-1", 3, 3)));
        commerce->saveQuote({ { "title", "Mutfak dolabı" } });
        QVERIFY(settle());
        const FakeRequest save = rig->server.requests().first();
        QCOMPARE(save.method, "PATCH");
        QCOMPARE(save.target, "/api/v1/quotes/q-1");
        const QVariantMap body = json(save);
        // The number tells the server which revision the edit was made on. When another one has
        // been saved since, the save is refused as a conflict and overwrites nothing.
        QCOMPARE(body.value("expected_revision").toInt(), 2);
        QVERIFY(!body.contains("idempotency_key"));
        // The saved revision is the open one, first in the list.
        QCOMPARE(commerce->quote().value("revision").toInt(), 3);
        // The answer's revision 3 goes to the front of the list that held 2 and 1, without the
        // list being asked for again.
        QCOMPARE(commerce->revisions().at(0).toMap().value("revision").toInt(), 3);
        QCOMPARE(commerce->revisions().size(), 3);
        QCOMPARE(rig->sent().constLast(),
            "GET /api/v1/quotes?search=dolap&page=1&status=SENT&is_archived=false");
    }

    void definiteFailuresDropTheWrite_data()
    {
        // These answers say for certain that nothing was saved, so the write is dropped and can be
        // edited. Only a conflict gets an added sentence: opening the current revision is what
        // helps there.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("conflict") << 409 << kConflict;
        // The field is named once (the REST client's sentence already names it).
        QTest::newRow("refused") << 422 << "";
        QTest::newRow("forbidden") << 403 << "";
    }

    void definiteFailuresDropTheWrite()
    {
        QFETCH(int, status);
        QFETCH(QString, suffix);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 2, 2)));
        const FakeResponse refusal
            = FakeResponse::error(status, "Teklif kaydedilemedi.", { "title" });
        rig->server.on("PATCH", kQuotes + "/q-1", refusal);
        commerce->saveQuote({});
        QVERIFY(settle());
        QVERIFY(!commerce->pending());
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), restSentence(refusal) + suffix);
        // The open revision is untouched, and one request in all means that neither the quote nor
        // the list is read after a refusal on the first send.
        QCOMPARE(commerce->quote().value("revision").toInt(), 2);
        QCOMPARE(rig->server.requestCount(), 1);
    }

    // A save held as uncertain and then resent meets a conflict. Either the
    // send before it was the person's own and was saved, which moved the
    // revision on, or another account saved a revision in between: the
    // quote read again tells which. The earlier send is told as saved only
    // when the revision it made holds every value sent, as the server keeps
    // it: decimals as numbers, and a product line's unit left to the
    // product, which names it. When the newest revision holds it, the quote
    // shows it, and nothing offers to save it once more until the person
    // changes it. When more revisions followed, the one right after the
    // edit's own tells: holding the edit, it was saved and a newer revision
    // followed, which the quote shows, said so. Otherwise the edit stays on
    // the screen as the draft, said to be not saved, with the newest
    // revision offered beside it; opening that one replaces the draft. When
    // a revision that tells cannot be read, the sentence says to reopen the
    // quote and the draft stays.
    void conflictAfterAResendIsToldByTheRevision_data()
    {
        // The three columns are the answer to the first send, the state the server is in
        // afterwards, and what the controller must conclude from it. The test builds the server's
        // state by comparing these texts, so their spelling matters.
        QTest::addColumn<FakeResponse>("first");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("outcome");
        const FakeResponse closed = closedWithoutAnswer();
        QTest::newRow("answer lost, earlier send saved") << closed << "saved"
                                                         << "saved";
        QTest::newRow("server error, earlier send saved")
            << FakeResponse::error(502, "Ağ geçidi hatası.") << "saved"
            << "saved";
        // The id and revision could not be used, so this answer counts as lost even though it came
        // with a success status.
        QTest::newRow("answer without a usable quote, earlier send saved")
            << FakeResponse::text(R"({"id":"q-1","revision":"üç"})", "application/json") << "saved"
            << "saved";
        // "2" and "2.000" are the same quantity. Comparing texts would take the person's own save
        // for someone else's.
        QTest::newRow("prices written another way, earlier send saved")
            << closed << "saved with trailing zeros"
            << "saved";
        // The product's unit belongs to the product and may come back under another name. The row
        // with another labour unit is the counterpart: there the unit was the person's entry, and
        // a difference counts.
        QTest::newRow("product's unit named by the server, earlier send saved")
            << closed << "saved with the product's unit"
            << "saved";
        QTest::newRow("another account's title") << closed << "other title"
                                                 << "not saved";
        QTest::newRow("another account's quantity") << closed << "other quantity"
                                                    << "not saved";
        QTest::newRow("another account's labour unit") << closed << "other labour unit"
                                                       << "not saved";
        QTest::newRow("another account's line") << closed << "other line"
                                                << "not saved";
        QTest::newRow("saved quote not read") << closed << "unread"
                                              << "unread";
        // Revision 3 holds the edit and revision 4 came after it. Judging by the newest one alone
        // would report a saved edit as lost.
        QTest::newRow("earlier send saved, another account's revision after it")
            << closed << "followed"
            << "followed";
        QTest::newRow("two revisions of another account") << closed << "followed by others"
                                                          << "not saved";
        QTest::newRow("revision after the edit's not read") << closed << "followed, unread"
                                                            << "unread";
    }

    // A held save resent and refused for another reason than a conflict
    // (the quote's customer was archived meanwhile, 422): the quote read
    // again tells whether the earlier send was saved. Saved, it is told as
    // saved and shown; saved by nobody and moved by nothing, the refusal is
    // the outcome and the edit stays.
    void refusedResendIsJudgedByTheQuote_data()
    {
        // The revision number tells the two cases apart: 3 when the earlier send was saved, 2 when
        // nothing moved.
        QTest::addColumn<bool>("saved");
        QTest::newRow("earlier send saved") << true;
        QTest::newRow("nothing saved") << false;
    }

    void refusedResendIsJudgedByTheQuote()
    {
        // The first send loses its answer, the resend is refused with 422, and the quote read
        // afterwards decides. The refusal alone would not do, since it says nothing about the
        // first send.
        QFETCH(bool, saved);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 2, 2), revisionList({ 2, 1 })));
        rig->server.on("PATCH", kQuotes + "/q-1", closedWithoutAnswer());
        // Marks the draft as changed, as the editor does for a title. Without it the later checks
        // of dirty() would not tell a kept draft from a clean one.
        commerce->invalidateCalculation();
        const QString title = QStringLiteral("Mutfak dolabı ve montaj B");
        commerce->saveQuote({ { "title", title } });
        QVERIFY(settle());
        QVERIFY(commerce->pending());

        const QString refusal
            = QStringLiteral("Arşivlenen müşteri yeni işlemlerde seçilemez: Ege Cam.");
        rig->server.on(
            "PATCH", kQuotes + "/q-1", FakeResponse::error(422, refusal, { "customer_id" }));
        // Saved, the quote comes back as revision 3 with the title that was sent; not saved, it is
        // revision 2 with the title it had.
        QJsonObject now = quoteRecord("q-1", saved ? 3 : 2, saved ? 3 : 2);
        if (saved)
            now.insert("title", title);
        rig->server.on("GET", kQuotes + "/q-1", FakeResponse::json(now));
        rig->server.on("GET", kQuotes + "/q-1/revisions",
            FakeResponse::json(revisionList(saved ? QList<int> { 3, 2, 1 } : QList<int> { 2, 1 })));
        commerce->retryQuote();
        QVERIFY(settle());
        QVERIFY(!commerce->pending());
        // The first send and one resend. What follows is reading only.
        QCOMPARE(rig->server.requestCount("PATCH", kQuotes + "/q-1"), 2);
        if (saved) {
            QVERIFY(!commerce->failed());
            QCOMPARE(commerce->message(),
                QStringLiteral("Önceki gönderim kaydedilmiş: teklif sunucudaki son hâliyle (sürüm "
                               "3) yeniden açıldı; kontrol edin."));
            QCOMPARE(commerce->quote().value("title").toString(), title);
            QVERIFY(!commerce->dirty());
            return;
        }
        // Nothing was saved, so the message says so and repeats the reason of the refusal. No
        // newer revision exists, hence none is offered beside the draft.
        QVERIFY(commerce->failed());
        QVERIFY2(commerce->message().startsWith(QStringLiteral("Önceki gönderim kaydedilmemiş"))
                && commerce->message().contains(refusal),
            qPrintable(commerce->message()));
        QCOMPARE(commerce->quote().value("revision").toInt(), 2);
        QVERIFY(commerce->dirty());
        QVERIFY(commerce->newerQuote().isEmpty());
    }

    void conflictAfterAResendIsToldByTheRevision()
    {
        // Sends an edit of revision 2, gets no usable answer, resends it into a 409 and lets the
        // controller read the quote to find out what became of the first send. The columns decide
        // what it finds.
        QFETCH(FakeResponse, first);
        QFETCH(QString, server);
        QFETCH(QString, outcome);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 2, 2), revisionList({ 2, 1 })));
        // The lines before the save, to check later that a draft kept on the screen was not
        // replaced by what was read.
        const QVariantList draft = commerce->lines();
        auto answer = std::make_shared<FakeResponse>(first);
        rig->server.on(
            "PATCH", kQuotes + "/q-1", [answer](const FakeRequest &) { return *answer; });
        // The title edited, as the editor tells it.
        commerce->invalidateCalculation();
        const QString title = QStringLiteral("Mutfak dolabı ve montaj B");
        commerce->saveQuote({ { "title", title } });
        QVERIFY(settle());
        QVERIFY(commerce->pending());

        const FakeResponse conflict
            = FakeResponse::error(409, "Teklif başka bir kullanıcı tarafından değiştirildi.");
        *answer = conflict;
        // The revision the save made (3), as the server holds it.
        const bool followed = server.startsWith(QLatin1String("followed"));
        // Revision 3 is the one that came right after revision 2, whoever made it. In the followed
        // cases the current number is 4, which tells the controller that it must look back at 3.
        QJsonObject made = quoteRecord("q-1", 3, followed ? 4 : 3);
        QJsonArray lines = made.value("lines").toArray();
        QJsonObject product = lines.at(0).toObject();
        QJsonObject labour = lines.at(1).toObject();
        // In these two cases revision 3 is another account's: its title is not the one sent, so
        // the edit cannot be in it.
        if (server != QLatin1String("other title") && server != QLatin1String("followed by others"))
            made.insert("title", title);
        if (server == QLatin1String("saved with trailing zeros")) {
            // Same values in another spelling, against "2.000" and "10" in the draft.
            product.insert("quantity", "2");
            labour.insert("discount_rate", "10.0000");
        } else if (server == QLatin1String("saved with the product's unit")) {
            // A changed unit on the product line, with a code the draft does not know. It must not
            // count as a difference.
            product.insert("unit_snapshot", "Takım");
            product.insert("unit_code_snapshot", "TKM");
        } else if (server == QLatin1String("other quantity")) {
            // Different in value, 4 against 3, not just in spelling.
            labour.insert("quantity", "4.000");
        } else if (server == QLatin1String("other labour unit")) {
            labour.insert("unit_snapshot", "Gün");
        }
        // One line is missing in this case, although the remaining one matches.
        made.insert("lines",
            server == QLatin1String("other line") ? QJsonArray { product }
                                                  : QJsonArray { product, labour });
        // The newest revision: the one the save made, or another account's
        // after it.
        QJsonObject newest = made;
        if (followed) {
            newest = quoteRecord("q-1", 4, 4);
            newest.insert("title", "Mutfak dolabı (satış ekibi)");
        }
        // Answers by the revision asked for: none gives the newest, 3 the one after the edit's
        // own. The unread cases fail exactly the read that would decide, which is revision 3 when
        // others followed and the newest otherwise.
        rig->server.on("GET", kQuotes + "/q-1", [=](const FakeRequest &request) {
            const QString asked = request.queryValue("revision");
            if (server.endsWith(QLatin1String("unread")) && asked == (followed ? "3" : ""))
                return FakeResponse::error(503, "Teklif okunamadı.");
            if (asked == QLatin1String("3"))
                return FakeResponse::json(made);
            return asked.isEmpty() ? FakeResponse::json(newest)
                                   : FakeResponse::error(404, "Teklif sürümü bulunamadı.");
        });
        rig->server.on("GET", kQuotes + "/q-1/revisions",
            FakeResponse::json(
                revisionList(followed ? QList<int> { 4, 3, 2, 1 } : QList<int> { 3, 2, 1 })));
        commerce->retryQuote();
        QVERIFY(settle());
        // Read, the quote tells the outcome; unread, nothing does, and the
        // save stays held: its retry looks again and sends nothing.
        const bool unread = outcome == QLatin1String("unread");
        QCOMPARE(commerce->pending(), unread);
        // One read is enough when the newest revision is 3. When it is 4, a second read fetches
        // revision 3. The revision list has a path of its own and is not in this count.
        QCOMPARE(rig->server.requestCount("GET", kQuotes + "/q-1"), followed ? 2 : 1);
        rig->server.clearRequests();
        commerce->retryQuote();
        QVERIFY(settle());
        // A second retry must never send the edit again. With the outcome settled it does nothing
        // at all; still unknown, it reads once more.
        QCOMPARE(rig->server.requestCount("PATCH", kQuotes + "/q-1"), 0);
        if (!unread)
            QCOMPARE(rig->server.requestCount(), 0);

        if (outcome == QLatin1String("saved") || outcome == QLatin1String("followed")) {
            QVERIFY(!commerce->failed());
            QCOMPARE(commerce->message(),
                followed ? QStringLiteral("Önceki gönderim kaydedilmiş (sürüm 3); ardından teklif "
                                          "başka bir işlemle yeniden değişti (sürüm 4). Teklif son "
                                          "hâliyle açıldı; kontrol edin.")
                         : QStringLiteral("Önceki gönderim kaydedilmiş: teklif sunucudaki son "
                                          "hâliyle (sürüm 3) yeniden açıldı; kontrol edin."));
            QVERIFY2(
                !commerce->message().contains("kaydedilmedi"), qPrintable(commerce->message()));
            QCOMPARE(commerce->quote().value("revision").toInt(), followed ? 4 : 3);
            // In the followed case the title shown is the other account's, not the one sent; the
            // message names both revisions so the person knows why.
            QCOMPARE(commerce->quote().value("title").toString(), newest.value("title").toString());
            QCOMPARE(commerce->revisions().size(), followed ? 4 : 3);
            QVERIFY(!commerce->dirty());
            QVERIFY(commerce->newerQuote().isEmpty());
            // The edit is saved: nothing offers to save it once more until
            // something changes.
            QVERIFY(!commerce->saveOffered());
            // Without a change there is nothing to save, so even a direct call sends no request.
            // Otherwise a click would add a revision equal to the last.
            commerce->saveQuote({ { "title", title } });
            QVERIFY(settle());
            QCOMPARE(rig->server.requestCount(), 0);
            return;
        }

        // The edit stays as the draft on the revision it was made on, and
        // is said to be not saved.
        QVERIFY(commerce->failed());
        // The draft stays on revision 2, so a later save still carries 2 as the revision it
        // replaces and cannot overwrite the newer one unnoticed.
        QCOMPARE(commerce->quote().value("revision").toInt(), 2);
        QCOMPARE(commerce->lines(), draft);
        QVERIFY(commerce->dirty());
        QVERIFY(commerce->saveOffered());
        if (unread) {
            QVERIFY2(commerce->message()
                    == QStringLiteral("Aynı işlem yeniden gönderildi ve reddedildi: Teklif başka "
                                      "bir kullanıcı tarafından değiştirildi. Kayıt okunamadı: "
                                      "Teklif okunamadı. Sonuç hâlâ bilinmiyor. Hiçbir şey "
                                      "yeniden gönderilmedi. “Teklifi yeniden kontrol et” ile "
                                      "yeniden bakın."),
                qPrintable(commerce->message()));
            QVERIFY(commerce->outcomeUnknown());
            // Tells a view that the retry will look and not send, so that it can word its button
            // accordingly. No newer quote is offered, because none was read that could be relied
            // on.
            QVERIFY(commerce->retryLooks());
            QVERIFY(commerce->newerQuote().isEmpty());
            return;
        }
        const int revision = followed ? 4 : 3;
        QCOMPARE(commerce->message(),
            QStringLiteral("Teklif siz düzenlerken başka bir işlemle değişti (sürüm %1); "
                           "düzenlemeniz kaydedilmedi ve ekranda duruyor. Son sürümü açmak "
                           "düzenlemenizi bırakır.")
                .arg(revision));
        QVERIFY2(!commerce->message().contains("kaydedilmiş"), qPrintable(commerce->message()));
        // The newest revision is offered beside the draft, and listed.
        QCOMPARE(commerce->newerQuote().value("revision").toInt(), revision);
        // The revision offered is a separate record; the quote, its lines and the draft's mark are
        // untouched by it.
        QCOMPARE(
            commerce->newerQuote().value("title").toString(), newest.value("title").toString());
        QCOMPARE(commerce->revisions().size(), revision);
        // That signal would make the editor load the quote and lose the person's text.
        QVERIFY(!log.contains("quoteLoaded"));

        // The draft saved again on the revision it was made on is refused on
        // its first send, with the server's sentence; the newest revision
        // stays offered beside it.
        rig->server.on("PATCH", kQuotes + "/q-1", conflict);
        commerce->saveQuote({ { "title", title } });
        QVERIFY(settle());
        // This save is a new one and not a resend, so its conflict is final: the server's sentence
        // and the advice, with no reading to find out more.
        QCOMPARE(commerce->message(), restSentence(conflict) + kConflict);
        QCOMPARE(commerce->lines(), draft);
        QCOMPARE(commerce->newerQuote().value("revision").toInt(), revision);

        // Opened, it replaces the draft.
        commerce->openQuote("q-1");
        // The person's choice to open the newest revision is what ends the draft; the offer goes
        // with it.
        QVERIFY(settle());
        QCOMPARE(commerce->quote().value("revision").toInt(), revision);
        QVERIFY(!commerce->dirty());
        QVERIFY(commerce->newerQuote().isEmpty());
    }

    // A delivery or an archive held as uncertain and resent meets a
    // conflict. Both carry their key, which the server answers again once it
    // saved it: refused, the key saved nothing, whatever the quote shows.
    // The quote is read and shown as it now stands: a delivery recorded on
    // it is another account's, shown with its number and no delivery form,
    // however alike it reads.
    void conflictAfterAResendOfADeliveryOrArchive_data()
    {
        // The columns are the kind of write, whether the quote read afterwards shows the wished
        // state, the expected sentence, and a word that also picks the row in which the recorded
        // delivery differs from the one sent.
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("signal");
        const QString deliveredByAnother
            = "Teklif başka bir işlemle teslim edilmiş (TES-0001); teslim sizin gönderiminizle "
              "kaydedilmedi. Teklifin teslim kaydı aşağıda.";
        // The delivery found has the same reference number as the one sent and is still reported
        // as another's. With a key in the request, likeness is no proof; a refused key is.
        QTest::newRow("a delivery recorded as sent") << true << true << deliveredByAnother << "";
        QTest::newRow("another's delivery of the revision recorded")
            << true << true << deliveredByAnother << "another";
        QTest::newRow("delivery not recorded")
            << true << false
            << "Teklif siz teslim ederken başka bir işlemle değişti (sürüm 3); teslim "
               "kaydedilmedi. Teklif son hâliyle açıldı; kontrol edin."
            << "";
        QTest::newRow("archived by another")
            << false << true
            << "Teklif başka bir işlemle değişti; arşiv değişikliği kaydedilmedi. Listede "
               "teklifin durumunu kontrol edin."
            << "";
        QTest::newRow("not archived") << false << false
                                      << "Teklif başka bir işlemle değişti; arşiv değişikliği "
                                         "kaydedilmedi. Listede teklifin durumunu kontrol edin."
                                      << "";
    }

    void conflictAfterAResendOfADeliveryOrArchive()
    {
        QFETCH(bool, delivery);
        QFETCH(bool, shown);
        QFETCH(QString, message);
        QFETCH(QString, signal);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 2, 2, "ACCEPTED")));
        // The two operations differ in path and method but share the held write, its retry and the
        // questions asked afterwards.
        const QString path = kQuotes + (delivery ? "/q-1/delivery" : "/q-1/visibility");
        rig->server.on(delivery ? "POST" : "PATCH", path, FakeResponse::empty(502));
        if (delivery)
            commerce->deliverQuote("wh-merkez", "İRS-7", "");
        else
            commerce->setQuoteArchived(quoteRow("q-1", 2, 1).toVariantMap(), true);
        // An empty 502 leaves the outcome open, so the write is held for the retry.
        QVERIFY(settle());
        QVERIFY(commerce->pending());

        // Shown, the quote is still at revision 2 and only its delivery or archive mark changed.
        // Not shown, it has moved on to revision 3.
        QJsonObject newest = quoteRecord("q-1", shown ? 2 : 3, shown ? 2 : 3, "ACCEPTED");
        const bool another = signal == QLatin1String("another");
        if (shown && delivery)
            newest.insert("delivery",
                QJsonObject { { "delivery_no", "TES-0001" }, { "revision", 2 },
                    { "warehouse_code", "KDK" }, { "warehouse_name", "Kadıköy şube deposu" },
                    { "reference_number", another ? QJsonValue() : QJsonValue("İRS-7") },
                    { "note", QJsonValue::Null } });
        newest.insert("is_archived", shown && !delivery);
        rig->server.on(
            delivery ? "POST" : "PATCH", path, FakeResponse::error(409, "Teklif değişti."));
        rig->server.on("GET", kQuotes + "/q-1", FakeResponse::json(newest));
        rig->server.on(
            "GET", kQuotes + "/q-1/revisions", FakeResponse::json(revisionList({ 2, 1 })));
        log.clear();
        commerce->retryQuote();
        QVERIFY(settle());
        QVERIFY(!commerce->pending());
        QCOMPARE(commerce->message(), message);
        // A failure with a known outcome: the write did not happen. It must not be announced as
        // delivered, since views act on that signal.
        QVERIFY(commerce->failed());
        QVERIFY(!commerce->outcomeUnknown());
        QVERIFY(!log.contains("delivered"));
        QCOMPARE(log.contains("visibilitySaved"), signal == QLatin1String("visibilitySaved"));
        // The quote read is the one shown: nothing is offered beside it.
        QVERIFY(commerce->newerQuote().isEmpty());
        // After a delivery the quote read is the open one. For an archive change this is not
        // checked, as that write starts from a row of the list.
        if (delivery)
            QCOMPARE(commerce->quote().value("revision").toInt(), shown ? 2 : 3);
        // Nothing is sent again by itself.
        QCOMPARE(rig->server.requestCount(delivery ? "POST" : "PATCH", path), 2);
        // The number of the other delivery is on the open quote, which is what keeps a second
        // delivery from being offered.
        if (shown && delivery)
            QCOMPARE(commerce->quote().value("delivery").toMap().value("delivery_no").toString(),
                "TES-0001");
    }

    // While a write waits for its outcome, nothing else about quotes moves;
    // the lists, the header change, the PDF and customer cards still work.
    void keptWriteBlocksQuoteWork()
    {
        // Leaves a save held and calls the quote operations one after another. If one of them went
        // through, the open quote could change under a write whose bytes are fixed, and its later
        // answer would meet another draft.
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 2, 2, "ACCEPTED")));
        rig->server.on("PATCH", kQuotes + "/q-1", FakeResponse::empty(502));
        commerce->saveQuote({});
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        rig->server.clearRequests();
        log.clear();
        // Pending is part of the snapshot, so a call that dropped the held write would show here
        // as well.
        const QVariantList before = snapshot();
        commerce->openQuote("q-1");
        commerce->newQuote();
        commerce->addLine({ { "quantity", "1" } });
        // The current line is passed as expected and the role may sell; the held write is the only
        // reason left for the refusal.
        QVERIFY(
            !commerce->replaceLine(0, commerce->lines().at(0).toMap(), { { "quantity", "1" } }));
        commerce->removeLine(0);
        commerce->calculate({});
        commerce->saveQuote({});
        commerce->setStatus("SENT");
        commerce->deliverQuote("wh-merkez", "", "");
        commerce->setQuoteArchived(quoteRow("q-1").toVariantMap(), true);
        QVERIFY(log.isEmpty());
        QCOMPARE(snapshot(), before);
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);

        commerce->loadQuotes();
        QVERIFY(settle());
        rig->server.on("GET", kQuotes + "/q-1/pdf", FakeResponse::text(kPdf, "application/pdf"));
        QTemporaryDir dir;
        commerce->savePdf(QUrl::fromLocalFile(dir.filePath("teklif.pdf")));
        QVERIFY(settle());
        QCOMPARE(contentsOf(dir.filePath("teklif.pdf")), kPdf);
        rig->server.on("POST", kCustomers, FakeResponse::json(customerCard("c-5", "Ege Cam")));
        commerce->saveCustomer("", { { "name", "Ege Cam" } });
        QVERIFY(settle());
        // The quote list, the PDF, the new card and the customer list read after it.
        QCOMPARE(rig->server.requestCount(), 4);
        commerce->invalidateCalculation();
        // The editor may go on changing its header. That drops the sums but not the held save,
        // which goes again as it was sent.
        QVERIFY(commerce->calculation().isEmpty());
        QVERIFY(commerce->pending());
    }

    void busyRefusesUserOperations()
    {
        // Holds a calculation on the server to keep the controller busy, then tries the operations
        // a person could start meanwhile. They are turned down in silence: no signal, no message
        // and nothing queued.
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1, "ACCEPTED")));
        rig->server.on("POST", kQuotes + "/calculate", FakeResponse::json(QJsonObject()).held());
        commerce->calculate({});
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        log.clear();
        const QVariantList before = snapshot();
        commerce->openQuote("q-1");
        commerce->newQuote();
        commerce->addLine({ { "quantity", "1" } });
        commerce->removeLine(0);
        commerce->saveQuote({});
        commerce->setStatus("SENT");
        commerce->deliverQuote("wh-merkez", "", "");
        commerce->setQuoteArchived(quoteRow("q-1").toVariantMap(), true);
        commerce->saveCustomer("", { { "name", "Ege Cam" } });
        // The file is not written: the call ends before a download starts.
        commerce->savePdf(QUrl::fromLocalFile("/tmp/teklif.pdf"));
        commerce->retryQuote();
        QVERIFY(log.isEmpty());
        QCOMPARE(snapshot(), before);
        rig->server.releaseAll();
        QVERIFY(settle());
        // The calculation is still the only request after everything has settled, so none of the
        // refused calls was made up for later.
        QCOMPARE(rig->server.requestCount(), 1);
    }

    // -- status ----------------------------------------------------------------

    void statusChange()
    {
        // Without an open quote there is no id or revision to send, and the call does nothing.
        QVERIFY(signIn());
        commerce->setStatus("SENT");
        QVERIFY(log.isEmpty());
        QVERIFY(open(quoteRecord("q-1", 2, 2)));
        rig->server.on(
            "PATCH", kQuotes + "/q-1/status", FakeResponse::json(quoteRecord("q-1", 2, 2, "SENT")));
        commerce->setStatus("SENT");
        // Unlike a save, a status change is not held: it carries no key, and the revision in its
        // body is enough to refuse it when the quote moved on.
        QVERIFY(!commerce->pending());
        QVERIFY(settle());
        QCOMPARE(rig->sent(),
            QStringList({ "PATCH /api/v1/quotes/q-1/status",
                "GET /api/v1/quotes?search=&page=1&is_archived=false" }));
        // Compared as a whole, so nothing but the status and the revision it applies to may be
        // sent.
        QCOMPARE(rig->server.requests().first().json().toObject(),
            QJsonObject({ { "status", "SENT" }, { "expected_revision", 2 } }));
        QCOMPARE(commerce->quote().value("status").toString(), "SENT");
        QCOMPARE(commerce->message(), kDone);

        // A conflict reports the REST client's sentence alone and keeps nothing.
        rig->server.clearRequests();
        const FakeResponse conflict
            = FakeResponse::error(409, "Teklif başka bir kullanıcı tarafından değiştirildi.");
        rig->server.on("PATCH", kQuotes + "/q-1/status", conflict);
        commerce->setStatus("ACCEPTED");
        QVERIFY(settle());
        QCOMPARE(commerce->message(), restSentence(conflict));
        QVERIFY(!commerce->pending());
        QCOMPARE(rig->server.requestCount(), 1);
    }

    // -- delivery --------------------------------------------------------------

    void deliveryIsRefused_data()
    {
        // One row for each condition: the role, the revision being the current one, no earlier
        // delivery, no unsaved edit, a warehouse and the accepted status. The other values of a
        // row are good, so the refusal has a single cause.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QJsonObject>("quote");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("warehouse");
        const QJsonObject accepted = quoteRecord("q-1", 2, 2, "ACCEPTED");
        QJsonObject delivered = accepted;
        delivered.insert("delivery", QJsonObject { { "delivery_no", "TES-0001" } });
        QTest::newRow("seller") << "SELLER" << accepted << false << "wh-merkez";
        QTest::newRow("sales") << "SALES" << accepted << false << "wh-merkez";
        // Revision 1 of a quote that is at 2: accepted, but no longer what is agreed.
        QTest::newRow("older revision")
            << "MASTER" << quoteRecord("q-1", 1, 2, "ACCEPTED") << false << "wh-merkez";
        QTest::newRow("already delivered") << "MASTER" << delivered << false << "wh-merkez";
        QTest::newRow("changed in the editor") << "ADMIN" << accepted << true << "wh-merkez";
        QTest::newRow("no warehouse") << "MANAGER" << accepted << false << "";
        QTest::newRow("only sent")
            << "MASTER" << quoteRecord("q-1", 2, 2, "SENT") << false << "wh-merkez";
    }

    void deliveryIsRefused()
    {
        QFETCH(QString, role);
        QFETCH(QJsonObject, quote);
        QFETCH(bool, dirty);
        QFETCH(QString, warehouse);
        QVERIFY(signIn(role));
        rig->server.on("GET", kQuotes + "/q-1", FakeResponse::json(quote));
        rig->server.on("GET", kQuotes + "/q-1/revisions", FakeResponse::json(QJsonArray()));
        QVERIFY(open(quote));
        // Marks the draft as changed. Delivering it would record the saved revision, not what the
        // screen shows.
        if (dirty)
            commerce->invalidateCalculation();
        log.clear();
        const QVariantList before = snapshot();
        commerce->deliverQuote(warehouse, "İrsaliye 12", "");
        // Looked at before waiting: the refusal is immediate and silent, and the delivery path
        // gets no request afterwards.
        QVERIFY(log.isEmpty());
        QCOMPARE(snapshot(), before);
        QVERIFY(settle());
        QCOMPARE(rig->server.requestsTo(kQuotes + "/q-1/delivery").size(), 0);
    }

    void uncertainDeliveryIsResentUnchanged()
    {
        // A delivery times out at the gateway, is held and completes on the retry. It changes
        // stock, so the second request must be recognisable as the first: same bytes, same key.
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 2, 2, "ACCEPTED")));
        const QString path = kQuotes + "/q-1/delivery";
        rig->server.on("POST", path, FakeResponse::error(504, "Ağ geçidi zaman aşımı."));
        const QVariantMap terms { { "mode", "TERM" }, { "due_date", "2025-04-30" } };
        // The reference number has outer spaces and the note consists of blanks, to show how both
        // are cleaned for the body.
        commerce->deliverQuote("wh-merkez", "  İRS-2025-118 ", " \t", terms);
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        QVERIFY(commerce->deliveryPending());
        QVERIFY(commerce->failed());
        QVERIFY(commerce->message().endsWith(kDeliveryUncertain));

        const QJsonObject delivery { { "delivery_no", "TES-2025-0031" }, { "revision", 2 },
            { "warehouse_code", "MERKEZ" }, { "warehouse_name", "Merkez depo" } };
        rig->server.on("POST", path, FakeResponse::json(delivery));
        commerce->retryQuote();
        QVERIFY(settle());
        QVERIFY(!commerce->pending());
        QVERIFY(!commerce->deliveryPending());
        QVERIFY(!commerce->failed());
        QCOMPARE(commerce->message(), "Teslim kaydedildi. Malzeme stokları güncellendi.");
        // The answer is the delivery alone, not a quote. It is put into the open quote, whose
        // status and other values stay.
        QCOMPARE(commerce->quote().value("delivery").toMap(), delivery.toVariantMap());
        QCOMPARE(commerce->quote().value("status").toString(), "ACCEPTED");
        QCOMPARE(log.count("delivered"), 1);
        // The last "changed" comes after "delivered".
        QVERIFY(log.indexOf("delivered") < log.lastIndexOf("changed"));

        const QList<FakeRequest> sends = rig->server.requestsTo(path);
        QCOMPARE(sends.size(), 2);
        QCOMPARE(sends.at(1).body, sends.at(0).body);
        const QJsonObject body = sends.at(0).json().toObject();
        // keys() gives the names in alphabetical order, which is why the expected list is written
        // that way. An added or a missing key fails.
        QCOMPARE(body.keys(),
            QStringList({ "allow_negative_stock", "expected_revision", "idempotency_key", "note",
                "payment_terms", "reference_number", "warehouse_id" }));
        QCOMPARE(body.value("allow_negative_stock"), QJsonValue(true));
        QCOMPARE(body.value("payment_terms").toObject(), QJsonObject::fromVariantMap(terms));
        QCOMPARE(body.value("warehouse_id").toString(), "wh-merkez");
        QCOMPARE(body.value("expected_revision"), QJsonValue(2));
        // Trimmed, while the note of blanks below becomes null.
        QCOMPARE(body.value("reference_number").toString(), "İRS-2025-118");
        QVERIFY(body.value("note").isNull());
        // The length of a UUID in text: 32 digits and 4 hyphens.
        QCOMPARE(body.value("idempotency_key").toString().size(), 36);

        // One delivery a quote.
        rig->server.clearRequests();
        // The quote now holds a delivery, so a further one is refused before it is sent.
        commerce->deliverQuote("wh-merkez", "", "");
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
    }

    // A delivery that is an empty record is none: the accepted quote opens
    // with nothing delivered and its delivery is offered; a revision saved
    // and answered so is told saved, and the quote it answers has none.
    void anEmptyDeliveryIsNone()
    {
        // Tries the empty record at three places: on an opened quote, on a draft, and in the
        // answer to a save. Taken for a delivery, it would block the real one or make a good
        // answer look unusable.
        QVERIFY(signIn());
        QJsonObject accepted = quoteRecord("q-1", 2, 2, "ACCEPTED");
        accepted.insert("delivery", QJsonObject());
        QVERIFY(open(accepted));
        QVERIFY(!commerce->failed());
        // The key is removed from the quote and not just ignored, so a view may test for its
        // presence.
        QVERIFY(!commerce->quote().contains("delivery"));
        const QJsonObject delivery { { "delivery_no", "TES-2026-0004" }, { "revision", 2 },
            { "warehouse_code", "MERKEZ" }, { "warehouse_name", "Merkez depo" },
            { "lines",
                QJsonArray {
                    QJsonObject { { "sku", "MD-080" }, { "quantity", "2.000" }, { "unit", "Adet" },
                        { "balance_before", "12.000" }, { "balance_after", "10.000" } } } } };
        rig->server.on("POST", kQuotes + "/q-1/delivery", FakeResponse::json(delivery));
        commerce->deliverQuote("wh-merkez", "", "");
        QVERIFY(settle());
        QCOMPARE(rig->server.requestsTo(kQuotes + "/q-1/delivery").size(), 1);
        QCOMPARE(commerce->quote().value("delivery").toMap(), delivery.toVariantMap());

        QJsonObject draft = quoteRecord("q-2", 2, 2);
        draft.insert("delivery", QJsonObject());
        QVERIFY(open(draft));
        QJsonObject saved = quoteRecord("q-2", 3, 3);
        saved.insert("delivery", QJsonObject());
        rig->server.on("PATCH", kQuotes + "/q-2", FakeResponse::json(saved));
        rig->server.on(
            "GET", kQuotes + "/q-2/revisions", FakeResponse::json(revisionList({ 3, 2, 1 })));
        commerce->invalidateCalculation();
        commerce->saveQuote({ { "title", "Mutfak dolabı ve montaj" } });
        QVERIFY(settle());
        // The save is complete: an empty delivery in the answer is not a value of a wrong shape
        // that would leave the write held.
        QVERIFY(!commerce->pending());
        QVERIFY2(!commerce->failed(), qPrintable(commerce->message()));
        QCOMPARE(commerce->quote().value("revision").toInt(), 3);
        QVERIFY(!commerce->quote().contains("delivery"));
    }

    void deliveryWithoutTermsSendsAnEmptyRecord()
    {
        // A conflict on the first send is definite: the delivery is dropped, the message advises
        // to open the current revision, and "delivered" is not announced. The body is checked on
        // the way: no reference number goes as null, the note as typed.
        QVERIFY(signIn("ADMIN"));
        QVERIFY(open(quoteRecord("q-1", 1, 1, "ACCEPTED")));
        rig->server.on(
            "POST", kQuotes + "/q-1/delivery", FakeResponse::error(409, "Teklif değişti."));
        commerce->deliverQuote("wh-sube", "", "Arka kapıdan teslim");
        QVERIFY(settle());
        const QJsonObject body = rig->server.requests().first().json().toObject();
        QCOMPARE(body.value("payment_terms").toObject(), QJsonObject());
        QVERIFY(body.value("reference_number").isNull());
        QCOMPARE(body.value("note").toString(), "Arka kapıdan teslim");
        QVERIFY(!commerce->pending());
        QVERIFY(commerce->message().endsWith(kConflict));
        QVERIFY(!log.contains("delivered"));
    }

    // -- archive -------------------------------------------------------------

    void archiveAndTakeBack_data()
    {
        // One row archives the quote that is open, the other takes back one that is not, to show
        // when the open quote is touched.
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("replacesOpenQuote");
        QTest::addColumn<QString>("message");
        QTest::newRow("open quote to the archive")
            << "q-1" << true << true << "Teklif arşive taşındı.";
        QTest::newRow("another quote back")
            << "q-2" << false << false << "Teklif etkin listeye geri alındı.";
    }

    void archiveAndTakeBack()
    {
        QFETCH(QString, row);
        QFETCH(bool, archived);
        QFETCH(bool, replacesOpenQuote);
        QFETCH(QString, message);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 3, 3)));
        QJsonObject answer = quoteRecord(row, 3, 3);
        answer.insert("is_archived", archived);
        rig->server.on("PATCH", kQuotes + '/' + row + "/visibility", FakeResponse::json(answer));
        // The versions come from the list row, 3 and 5, not from the open quote, so a quote can be
        // archived without opening it.
        commerce->setQuoteArchived(quoteRow(row, 3, 5).toVariantMap(), archived);
        QVERIFY(settle());
        const FakeRequest request = rig->server.requests().first();
        const QJsonObject body = request.json().toObject();
        QCOMPARE(body.keys(),
            QStringList({ "expected_revision", "expected_visibility_revision", "idempotency_key",
                "is_archived" }));
        QCOMPARE(body.value("is_archived").toBool(), archived);
        // Two numbers, because content and archive state change separately: either one having
        // moved on is a reason for the server to refuse.
        QCOMPARE(body.value("expected_revision"), QJsonValue(3));
        QCOMPARE(body.value("expected_visibility_revision"), QJsonValue(5));
        QCOMPARE(commerce->message(), message);
        // When the answer is the open quote, the new state shows on it. For "q-2" the open "q-1"
        // must stay as it is and not be replaced by the answer.
        QCOMPARE(commerce->quote().value("is_archived").toBool(), replacesOpenQuote);
        QCOMPARE(commerce->quote().value("id").toString(), "q-1");
        QCOMPARE(log.count("visibilitySaved"), 1);
        QCOMPARE(rig->sent().constLast(), "GET /api/v1/quotes?search=&page=1&is_archived=false");
    }

    void uncertainArchiveKeepsTheWrite()
    {
        // An archive change is held like a save, with the quote's advice and not the delivery's.
        // The first call shows that a row without an id is refused before anything is sent.
        QVERIFY(signIn("SELLER"));
        rig->server.on("PATCH", kQuotes + "/q-1/visibility", closedWithoutAnswer());
        commerce->setQuoteArchived({ { "id", "" }, { "current_revision", 1 } }, true);
        QVERIFY(log.isEmpty());
        commerce->setQuoteArchived(quoteRow("q-1").toVariantMap(), true);
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        QVERIFY(!commerce->deliveryPending());
        QVERIFY(commerce->message().endsWith(kQuoteUncertain));
        QVERIFY(!log.contains("visibilitySaved"));
    }

    // The held write's sentence stays through the list reads that follow:
    // a failed read is the list's own failure, not a line of the held
    // sentence, and shows none of its rows; a successful one ends it.
    void heldSentenceOutlivesListReads()
    {
        // A held write and a failing list share the controller. The list's failure has its own
        // getter, so it can be shown without replacing the sentence that tells the person to
        // retry.
        QVERIFY(signIn("SELLER"));
        rig->server.on("PATCH", kQuotes + "/q-1/visibility", closedWithoutAnswer());
        commerce->setQuoteArchived(quoteRow("q-1").toVariantMap(), true);
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        const QString held = commerce->message();
        QVERIFY(held.endsWith(kQuoteUncertain));

        rig->server.on("GET", kCustomers, FakeResponse::error(503, "Liste okunamadı."));
        commerce->loadCustomers();
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        // The held sentence is unchanged by the failed read, word for word; the list's words are
        // found in listFailure() alone.
        QCOMPARE(commerce->message(), held);
        QCOMPARE(commerce->listFailure(), QStringLiteral("Liste okunamadı."));

        rig->server.on("GET", kCustomers, FakeResponse::json(listOf({}, 0)));
        commerce->loadCustomers();
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        QCOMPARE(commerce->message(), held);
        // The good read clears the list's failure and marks the customers as read, while the write
        // is still pending.
        QCOMPARE(commerce->listFailure(), QString());
        QVERIFY(commerce->customersRead());
    }

    // -- customers ---------------------------------------------------------------

    void customerBodies_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonObject>("body");
        // A new card is sent without its activity, which the form gave. A blank phone becomes null
        // but an empty city stays an empty text; the name and the e-mail go as typed, outer spaces
        // included. Contact and tax fields that were not given are sent as null.
        QTest::newRow("new card") << ""
                                  << QVariantMap { { "name", "  " }, { "type", "PERSON" },
                                         { "phone", "   " }, { "email", " ayse@ornek.com.tr" },
                                         { "city", "" }, { "is_active", true } }
                                  << "POST /api/v1/customers"
                                  << QJsonObject { { "name", "  " }, { "type", "PERSON" },
                                         { "phone", QJsonValue::Null },
                                         { "email", " ayse@ornek.com.tr" }, { "city", "" },
                                         { "tax_office", QJsonValue::Null },
                                         { "tax_number", QJsonValue::Null },
                                         { "address", QJsonValue::Null } };
        // An update also carries the activity and the version the card was read with. The type was
        // not given and is not added. In the path the slash and the space are encoded, so the id
        // stays one segment.
        QTest::newRow("archiving a card")
            << "c/7 ş"
            << QVariantMap { { "name", "Ege Cam San. A.Ş." }, { "tax_office", "Bornova" },
                   { "tax_number", "9876543210" },
                   { "address", "Kazımdirik Mah.\n372. Sok. No: 4" }, { "is_active", false },
                   { "expected_updated_at", "2025-03-01T09:30:00+03:00" } }
            << "PATCH /api/v1/customers/c%2F7%20%C5%9F"
            << QJsonObject { { "name", "Ege Cam San. A.Ş." }, { "tax_office", "Bornova" },
                   { "tax_number", "9876543210" },
                   { "address", "Kazımdirik Mah.\n372. Sok. No: 4" }, { "phone", QJsonValue::Null },
                   { "email", QJsonValue::Null }, { "is_active", false },
                   { "expected_updated_at", "2025-03-01T09:30:00+03:00" } };
    }

    void customerBodies()
    {
        QFETCH(QString, id);
        QFETCH(QVariantMap, values);
        QFETCH(QString, target);
        QFETCH(QJsonObject, body);
        QVERIFY(signIn("SALES"));
        // A search and no activity filter, so the list read after the save shows that both are
        // kept.
        commerce->loadCustomers("ege", 1, "");
        QVERIFY(settle());
        rig->server.clearRequests();
        log.clear();
        const QJsonObject saved = customerCard("c-5", "Ege Cam San. A.Ş.");
        // The fallback answers the write, whose path is encoded in one of the rows; the list keeps
        // its own route from init.
        rig->server.setFallback([saved](const FakeRequest &) { return FakeResponse::json(saved); });
        // The log holds names only. The spy keeps the card handed over with the signal.
        QSignalSpy savedSpy(commerce.get(), &CommerceController::customerSaved);
        commerce->saveCustomer(id, values);
        QVERIFY(settle());
        QCOMPARE(rig->sent(), QStringList({ target, "GET /api/v1/customers?search=ege&page=1" }));
        QCOMPARE(rig->server.requests().first().json().toObject(), body);
        QCOMPARE(savedSpy.size(), 1);
        QCOMPARE(savedSpy.at(0).at(0).toMap(), saved.toVariantMap());
        // The card comes after the change and before the list is asked for.
        QCOMPARE(log,
            QStringList({ "changed:busy", "changed", "customerSaved", "changed:busy", "changed" }));
        QCOMPARE(commerce->message(), kDone);
    }

    void customerFailuresKeepNothing()
    {
        // Goes through the ways a card's save can be refused, one after another on the same
        // controller, so each step also shows that nothing of the former one is left.
        QVERIFY(signIn());
        const FakeResponse conflict
            = FakeResponse::error(409, "Kart başka bir kullanıcı tarafından değiştirildi.");
        rig->server.on("PATCH", kCustomers + "/c-1", conflict);
        commerce->saveCustomer("c-1", { { "name", "Anadolu Yapı" } });
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), restSentence(conflict));
        QVERIFY(!commerce->pending());
        // A conflict on a first send is final: the list is not read to look for the change.
        QCOMPARE(rig->server.requestCount(), 1);

        const FakeResponse refusal
            = FakeResponse::error(422, "Kart geçersiz.", { "name", "email", "iban" });
        rig->server.on("POST", kCustomers, refusal);
        commerce->saveCustomer("", { { "name", "" } });
        QVERIFY(settle());
        // The first two fields have labels in the form; "iban" has none and becomes the general
        // one. The raw names below keep all three.
        QCOMPARE(commerce->message(),
            QStringLiteral("Kart geçersiz. Kontrol edin: Ad / unvan, E-posta, Form bilgileri."));
        QCOMPARE(commerce->refusedFields(), QStringList({ "name", "email", "iban" }));
        // Without the server's sentence the naming stands alone.
        rig->server.on("POST", kCustomers, FakeResponse::error(422, QString(), { "name" }));
        commerce->saveCustomer("", { { "name", " " } });
        QVERIFY(settle());
        QCOMPARE(commerce->message(), QStringLiteral("Kontrol edin: Ad / unvan."));
        // The next outcome takes the refused fields away.
        rig->server.on("POST", kCustomers, conflict);
        commerce->saveCustomer("", { { "name", "Anadolu Yapı" } });
        QVERIFY(settle());
        // A conflict names no fields, so a form must stop marking those of the refusal before.
        QVERIFY(commerce->refusedFields().isEmpty());
        QVERIFY(!log.contains("customerSaved"));

        // "." cannot stand as a path segment: nothing is sent.
        rig->server.clearRequests();
        commerce->saveCustomer(".", { { "name", "Ege" } });
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
    }

    // The card a create made, among the cards a search lists: one of its
    // name that holds every value sent, as the server keeps them.
    void contactCardMatch_data()
    {
        // The columns are the card sent, the cards listed, the verdict and the id of the card it
        // rests on, which is empty when none was found.
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QJsonArray>("cards");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("id");
        // Name with outer spaces, e-mail in mixed case and a null tax number: what the server
        // stores differently without changing its meaning.
        const QJsonObject sent { { "name", " Ege Cam " }, { "type", "COMPANY" },
            { "phone", "0232 555 01 02" }, { "email", "Bilgi@EgeCam.com.tr" },
            { "tax_number", QJsonValue::Null } };
        // Equal after cleaning: the name without spaces, the e-mail in small letters, and an empty
        // tax number where null was sent.
        QJsonObject same = customerCard("c-1", "Ege Cam");
        same.insert("phone", "0232 555 01 02");
        same.insert("email", "bilgi@egecam.com.tr");
        same.insert("tax_number", "");
        QJsonObject otherPhone = same;
        otherPhone.insert("id", "c-2");
        otherPhone.insert("phone", "0212 000 00 00");
        QJsonObject longer = same;
        longer.insert("id", "c-3");
        longer.insert("name", "Ege Cam Sanayi");
        QJsonObject row { { "id", "c-4" }, { "name", "Ege Cam" } };
        QTest::newRow("the name trimmed, the e-mail in small letters, blank and null alike")
            << sent << QJsonArray { otherPhone, same } << "record"
            << "c-1";
        // Same name but another phone: reported as "other" with that card's id, so the caller can
        // tell it from a list without the name.
        QTest::newRow("another phone is another card")
            << sent << QJsonArray { otherPhone } << "other"
            << "c-2";
        // A search finds names that only hold the text, so the whole name has to match.
        QTest::newRow("another name that holds it") << sent << QJsonArray { longer } << "missing"
                                                    << "";
        // The row lacks the fields to compare, so it neither proves nor rules out the card. It
        // outranks the card with another phone, which is ruled out.
        QTest::newRow("a row that lists only the name")
            << sent << QJsonArray { otherPhone, row } << "unconfirmed"
            << "c-4";
        // A blank name would match nothing in particular, so no card is taken for it.
        QTest::newRow("nothing sent to look for")
            << QJsonObject { { "name", "  " } } << QJsonArray { row } << "missing"
            << "";
    }

    void contactCardMatch()
    {
        QFETCH(QJsonObject, sent);
        QFETCH(QJsonArray, cards);
        QFETCH(QString, found);
        QFETCH(QString, id);
        const ContactCreateCheck check(kCustomers, QStringLiteral("müşteri"));
        const CreateCheck::Match match = check.compare(sent, cards);
        // The words follow the order of the enum's values, as the number of the verdict is the
        // index; the table can then name a verdict by a word.
        const char *names[] = { "record", "unconfirmed", "other", "missing", "unread" };
        QCOMPARE(QString::fromLatin1(names[int(match.found)]), found);
        QCOMPARE(match.record.value("id").toString(), id);
    }

    // A new card whose create may have been carried out is looked for in
    // the list, among cards of every activity, before anything goes again.
    // Found, it is told as saved and the editor closes on `customerSaved`.
    // Not listed (a server that finishes late), the editor offers to look
    // again, and to send it again by the person's choice, which looks once
    // more first. A list that cannot be read says so, also one whose row
    // has a name that is no text: that row could be the card. None of it is
    // a failure: the outcome is not known.
    void newCardOfUnknownOutcome_data()
    {
        // The first columns set what the look right after the lost create finds, the third what
        // the person does next. "look" searches again, "send" asks for another create and finds
        // nothing, and "send listed" asks for one but finds the card.
        QTest::addColumn<bool>("listedAtOnce");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("namesReadable");
        QTest::newRow("listed at once") << true << true << "" << true;
        QTest::newRow("listed when looked for again") << false << true << "look" << true;
        QTest::newRow("never listed, sent again by the choice") << false << true << "send" << true;
        QTest::newRow("listed before the choice sends") << false << true << "send listed" << true;
        QTest::newRow("list unreadable, then listed") << false << false << "look" << true;
        QTest::newRow("a listed name unreadable, then listed") << true << true << "look" << false;
    }

    // Runs the whole course of a create without an answer: the look that follows, the same card
    // entered anew in another editor, and the person's choice. The number of POST requests matters
    // most, since one too many would make a second card.
    void newCardOfUnknownOutcome()
    {
        QFETCH(bool, listedAtOnce);
        QFETCH(bool, readable);
        QFETCH(QString, then);
        QFETCH(bool, namesReadable);
        QVERIFY(signIn());
        const QString name = QStringLiteral("Ege Cam");
        // The card as the create made it.
        const QJsonObject card { { "id", "c-9" }, { "name", name }, { "type", "COMPANY" },
            { "phone", QJsonValue::Null }, { "email", QJsonValue::Null },
            { "tax_office", QJsonValue::Null }, { "tax_number", QJsonValue::Null },
            { "address", QJsonValue::Null }, { "is_active", true } };
        // A card whose name only holds the one sent.
        const QJsonObject other = customerCard("c-2", name + " Sanayi");
        // The same card with its name as a list. It cannot be compared, so the look must not
        // report the card as missing.
        QJsonObject unnamed = card;
        unnamed.insert("name", QJsonArray { name });
        rig->server.on("POST", kCustomers, closedWithoutAnswer());
        rig->server.on("GET", kCustomers,
            !readable ? FakeResponse::error(503, "Liste alınamadı.")
                      : FakeResponse::json(
                          listOf(listedAtOnce ? QJsonArray { other, namesReadable ? card : unnamed }
                                              : QJsonArray { other },
                              2)));
        commerce->saveCustomer(
            "", { { "name", name }, { "type", "COMPANY" }, { "is_active", true } });
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount("POST", kCustomers), 1);
        // Request 0 is the create, request 1 the look that follows by itself. It searches by name
        // and leaves out the activity, since the card could have been archived in the meantime.
        const FakeRequest look = rig->server.requestsTo(kCustomers).at(1);
        QCOMPARE(look.method, QByteArray("GET"));
        QCOMPARE(look.queryValue("search"), name);
        QVERIFY(!look.query.hasQueryItem("is_active"));
        // Found at once, the create is finished like an answered one. The other rows go on below
        // with an open outcome.
        if (listedAtOnce && namesReadable) {
            QVERIFY(!commerce->failed());
            QCOMPARE(
                commerce->message(), "“Ege Cam” kartı kaydedilmiş; müşteri listesinde görünüyor.");
            QVERIFY(log.contains("customerSaved"));
            QVERIFY(!commerce->customerUnresolved());
            return;
        }
        // Still failed() in the sense of a message to show, but with the outcome marked as
        // unknown, so a view can word it as open and not as refused.
        QVERIFY(commerce->customerUnresolved());
        QVERIFY(commerce->failed());
        QVERIFY(commerce->outcomeUnknown());
        QVERIFY(!log.contains("customerSaved"));
        QVERIFY2(commerce->message().startsWith(ApiResult::answerLostMessage()),
            qPrintable(commerce->message()));
        // A list that could not be read proves nothing, and says how to look again.
        QVERIFY2(commerce->message().contains(!readable
                         ? "Kayıt okunamadı: Liste alınamadı. Sonuç hâlâ bilinmiyor. Hiçbir şey "
                           "yeniden gönderilmedi. “Kartı yeniden ara” ile yeniden bakın."
                         : !namesReadable ? "Kayıt okunamadı: "
                                          : "“Ege Cam” kartı müşteri listesinde henüz görünmüyor"),
            qPrintable(commerce->message()));

        // The same card saved again from a new editor looks first.
        commerce->leaveUnresolvedCustomer();
        QVERIFY(!commerce->customerUnresolved());
        rig->server.clearRequests();
        commerce->saveCustomer(
            "", { { "name", name }, { "type", "COMPANY" }, { "is_active", true } });
        QVERIFY(settle());
        // The same values are recognised, so the save turns into a look and creates nothing. It
        // finds no usable card again, and the question is open once more.
        QCOMPARE(rig->server.requestCount("POST", kCustomers), 0);
        QVERIFY(commerce->customerUnresolved());
        QVERIFY(commerce->outcomeUnknown());

        rig->server.clearRequests();
        log.clear();
        // Looked for again, the card is listed now (a server that finished late).
        const bool listedLater = then == "look" || then == "send listed";
        rig->server.on("GET", kCustomers,
            FakeResponse::json(
                listOf(listedLater ? QJsonArray { other, card } : QJsonArray { other }, 2)));
        rig->server.on("POST", kCustomers, FakeResponse::json(card, 201));
        if (then == "look")
            commerce->lookForCustomer();
        else
            commerce->sendCustomerAgain();
        QVERIFY(settle());
        // Even the choice to send looks first: with the card listed nothing goes, without it
        // exactly one create does.
        QCOMPARE(rig->server.requestCount("POST", kCustomers), listedLater ? 0 : 1);
        QVERIFY(log.contains("customerSaved"));
        QVERIFY(!commerce->customerUnresolved());
        QVERIFY(!commerce->failed());
        // A card found and a card made end alike for the editor, by the same signal; only the
        // sentence tells which it was.
        QCOMPARE(commerce->message(),
            listedLater ? "“Ege Cam” kartı kaydedilmiş; müşteri listesinde görünüyor." : kDone);
        // Found or made, the card is no longer one of unknown outcome.
        rig->server.clearRequests();
        // With the outcome settled, a card of this name is an ordinary new one: it is sent
        // straight away.
        commerce->saveCustomer("", { { "name", name } });
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount("POST", kCustomers), 1);
    }

    // A look whose listed row cannot be read (its name a list, its id a
    // number) is a look that failed, never one that did not find the card:
    // the editor says the list could not be read, and "Yeniden gönder…"
    // only looks again, sending nothing over it.
    void unreadableLookFindsNothingMissing_data()
    {
        // Each row spoils one field of the card that would match. An empty id is among them, since
        // a card without one could not be opened or told apart.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("name as a list") << "name" << QJsonValue(QJsonArray { "Ege Cam" });
        QTest::newRow("name as a number") << "name" << QJsonValue(7);
        QTest::newRow("id as a number") << "id" << QJsonValue(9);
        QTest::newRow("id empty") << "id" << QJsonValue("");
        QTest::newRow("phone as a record") << "phone" << QJsonValue(QJsonObject());
    }
    void unreadableLookFindsNothingMissing()
    {
        // The spoiled row stands second, after a card with a longer name, so the look has to judge
        // every row and may not stop at the first that can be read.
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY(signIn());
        QJsonObject card { { "id", "c-9" }, { "name", "Ege Cam" }, { "type", "COMPANY" },
            { "phone", QJsonValue::Null }, { "is_active", true } };
        card.insert(key, value);
        rig->server.on("POST", kCustomers, closedWithoutAnswer());
        rig->server.on("GET", kCustomers,
            FakeResponse::json(listOf({ customerCard("c-2", "Ege Camcılık"), card }, 2)));
        const QVariantMap values { { "name", "Ege Cam" }, { "type", "COMPANY" } };
        commerce->saveCustomer("", values);
        QVERIFY(settle());
        const QString unread = "Kayıt okunamadı: Sunucunun yanıt";
        QVERIFY2(commerce->message().contains(unread), qPrintable(commerce->message()));
        // The sentence for a card not in the list must not appear: it would invite the person to
        // create it a second time.
        QVERIFY(!commerce->message().contains("henüz görünmüyor"));
        QVERIFY(commerce->outcomeUnknown());
        QVERIFY(commerce->customerUnresolved());

        rig->server.clearRequests();
        commerce->sendCustomerAgain();
        QVERIFY(settle());
        // The choice to send begins with a look, which fails as before, and ends there. One GET
        // and no POST.
        QCOMPARE(rig->server.requestCount("GET", kCustomers), 1);
        QCOMPARE(rig->server.requestCount("POST", kCustomers), 0);
        QVERIFY2(commerce->message().contains(unread), qPrintable(commerce->message()));
        QVERIFY(commerce->customerUnresolved());
    }

    // An update carries the card's version: one of unknown outcome is
    // refused if sent again after it was carried out. It is held, told as
    // unknown, not as failed, and looked for only once its resend is
    // refused.
    void cardUpdateOfUnknownOutcome()
    {
        // Three saves of the same card: two without a definite answer, then one that is refused.
        // Each time the sentence must be an edit's, because an update sent twice does no harm: its
        // version lets the server turn the second one down.
        QVERIFY(signIn());
        rig->server.on("PATCH", kCustomers + "/c-1", FakeResponse::error(502, "Ağ geçidi hatası."));
        commerce->saveCustomer("c-1", { { "name", "Anadolu Yapı" } });
        QVERIFY(settle());
        QVERIFY(commerce->outcomeUnknown());
        QVERIFY(!commerce->customerUnresolved());
        // The list is read again once, to show the card as it is now. It is not a search for the
        // card.
        QCOMPARE(rig->server.requestCount("GET", kCustomers), 1);
        // An edit's advice, not a new card's: the edit is sent again and the
        // card then compared with it field by field.
        const QString editAdvice = QStringLiteral(
            "Düzenlemeniz düzenleyicide duruyor: yeniden kaydedin; önceki gönderim kaydedilmişse "
            "kart gönderdiklerinizle alan alan karşılaştırılıp söylenir.");
        QVERIFY2(commerce->message().endsWith(editAdvice), qPrintable(commerce->message()));
        QVERIFY(!commerce->message().contains(QStringLiteral("yoksa yeniden kaydedin")));
        // The same for an answer that came after the deadline.
        rig->server.on("PATCH", kCustomers + "/c-1", closedWithoutAnswer());
        commerce->saveCustomer("c-1", { { "name", "Anadolu Yapı" } });
        QVERIFY(settle());
        QVERIFY(commerce->outcomeUnknown());
        QVERIFY2(commerce->message().startsWith(
                     QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.")),
            qPrintable(commerce->message()));
        QVERIFY(commerce->message().endsWith(editAdvice));
        // Saved again, the held change goes as it was held, never the name
        // typed since; refused, it is no outcome of its own: the card is
        // looked for, and, not listed, its outcome stays unknown.
        rig->server.on(
            "PATCH", kCustomers + "/c-1", FakeResponse::error(422, "Ad gerekli.", { "name" }));
        rig->server.clearRequests();
        // The name typed since is empty, and the server refuses the resend for its name. What went
        // was the held "Anadolu Yapı", as the body below shows.
        commerce->saveCustomer("c-1", { { "name", "" } });
        QVERIFY(settle());
        QCOMPARE(rig->server.requestsTo(kCustomers + "/c-1")
                     .first()
                     .json()
                     .toObject()
                     .value("name")
                     .toString(),
            QStringLiteral("Anadolu Yapı"));
        // The look, then the list read again.
        QCOMPARE(rig->server.requestCount("GET", kCustomers), 2);
        // The default list has a card with a longer name only, so nothing was found out, and the
        // change stays held with its outcome unknown.
        QVERIFY(commerce->failed());
        QVERIFY(commerce->outcomeUnknown());
        QVERIFY(commerce->cardHeld());
    }

    // A card's change whose outcome was unknown, sent again and refused as a
    // conflict: the card as it is listed now tells whether the earlier send
    // was saved. What goes again is what was held, never what was typed
    // after it. Only a card that holds what was sent is told as saved (and
    // closes the editor); otherwise the edit stays in the editor, not known
    // to be saved and still held, with the card as it is now offered beside
    // it. A list that could not be read proves nothing: the change stays
    // held, and its save looks again.
    void cardChangeSentAgainMeetsAConflict_data()
    {
        // "listed" is the phone the list shows for the card, with three special values: empty
        // leaves the card out, "-" leaves out its phone, and "unread" fails the read. "resent" is
        // the phone typed at the second save.
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("resent");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral("0216 555 01 02");
        const QString edited = QStringLiteral("0216 555 09 09");
        QTest::newRow("earlier send saved") << saved << saved
                                            << "Önceki gönderim kaydedilmiş: “Anadolu Yapı” kartı "
                                               "gönderdiğiniz bilgilerle listede.";
        // A card counts no changes: another phone is saved and overwritten,
        // or never saved, and which is not known.
        QTest::newRow("another person's phone")
            << "0232 111 22 33" << saved
            << "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “Anadolu Yapı” kartında "
               "değiştirdiğiniz Telefon şimdi başka bir değerde; kart başka bir işlemle de "
               "değişti. Düzenlemeniz düzenleyicide duruyor; kartın güncel hâlini açmak "
               "düzenlemenizi bırakır.";
        // The edit typed after the hold has another phone. The card is judged by the one that was
        // really sent, so it is found saved.
        QTest::newRow("earlier send saved, what was typed after the hold not sent")
            << saved << edited
            << "Önceki gönderim kaydedilmiş: “Anadolu Yapı” kartı gönderdiğiniz bilgilerle "
               "listede.";
        QTest::newRow("renamed by another person")
            << "" << saved
            << "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “Anadolu Yapı” kartı bu "
               "adla listede yok, kart başka bir işlemle değişmiş. Düzenlemeniz düzenleyicide "
               "duruyor; kartı listeden yeniden açıp kontrol edin.";
        // A list that shows no phone cannot tell whether the phone sent was saved.
        QTest::newRow("a list without phones")
            << "-" << saved
            << "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “Anadolu Yapı” kartının "
               "listede her bilgisi görünmüyor (Telefon). Düzenlemeniz düzenleyicide duruyor; "
               "kartı listede açıp kontrol edin.";
        QTest::newRow("list not read")
            << "unread" << saved
            << "Aynı işlem yeniden gönderildi ve reddedildi: Kayıt başka bir işlemle değişti; "
               "yeniden açıp kontrol edin. Kayıt okunamadı: Liste okunamadı. Sonuç hâlâ "
               "bilinmiyor. Hiçbir şey yeniden gönderilmedi. “Kartı yeniden ara” ile yeniden "
               "bakın.";
    }

    // A card change whose answer was lost is judged by what the person
    // changed from the card as listed before the edit, not by the whole
    // form: a later change of another field by someone else leaves the
    // person's change saved, and is named.
    void cardChangeJudgedByWhatWasChanged_data()
    {
        // An e-mail in the row means that someone changed it after the person's save; an empty one
        // stands for the row in which the phone is not the person's.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        // The phone went from 01 02 to 09 09 and is listed so: saved. The e-mail differs from both
        // the card read and the form, though the person left it alone, so it is named as the other
        // change.
        QTest::newRow("phone saved, then the e-mail changed by another")
            << "0216 555 09 09"
            << "satis@anadoluyapi.com.tr"
            << "Önceki gönderim kaydedilmiş: “Anadolu Yapı” kartı düzenlemenizi taşıyor; "
               "ardından kart başka bir işlemle yeniden değişti (değişen: E-posta). Kart güncel "
               "hâliyle açıldı; kontrol edin.";
        QTest::newRow("the phone changed by another")
            << "0232 111 22 33"
            << ""
            << "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “Anadolu Yapı” kartında "
               "değiştirdiğiniz Telefon şimdi başka bir değerde; kart başka bir işlemle de "
               "değişti. Düzenlemeniz düzenleyicide duruyor; kartın güncel hâlini açmak "
               "düzenlemenizi bırakır.";
    }

    void cardChangeJudgedByWhatWasChanged()
    {
        // Reads the card, sends the whole form with one field changed, loses the answer and
        // resends into a conflict. The list then shows the card as others left it, and only the
        // phone may decide whether the edit was saved.
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, message);
        QVERIFY(signIn());
        // The card as read holds an e-mail the person leaves as it is.
        QJsonObject read = customerCard("c-1", "Anadolu Yapı");
        read.insert("email", "satinalma@anadoluyapi.com.tr");
        // The card must be read before the edit, since what the person changed is worked out
        // against the card as it was listed.
        rig->server.on("GET", kCustomers, FakeResponse::json(listOf({ read }, 1)));
        commerce->loadCustomers();
        QVERIFY(settle());
        // The whole form goes, with the phone changed.
        QVariantMap values = read.toVariantMap();
        // These three are values of the record and not of the form. The version goes under its own
        // name, expected_updated_at.
        for (const char *key : { "id", "updated_at", "balance" })
            values.remove(key);
        values.insert("expected_updated_at", read.value("updated_at").toString());
        values.insert("phone", "0216 555 09 09");
        rig->server.on("PATCH", kCustomers + "/c-1", FakeResponse::hangUp());
        commerce->saveCustomer("c-1", values);
        QVERIFY(settle());
        QVERIFY(commerce->outcomeUnknown());

        QJsonObject card = read;
        card.insert("phone", phone);
        card.insert("email", email.isEmpty() ? QJsonValue() : QJsonValue(email));
        // A later version in both rows, so it only says that the card changed and not by whom.
        card.insert("updated_at", "2025-03-02T10:00:00+03:00");
        rig->server.on("GET", kCustomers, FakeResponse::json(listOf({ card }, 1)));
        rig->server.on("PATCH", kCustomers + "/c-1",
            FakeResponse::error(409, "Kayıt başka bir işlemle değişti."));
        log.clear();
        commerce->saveCustomer("c-1", values);
        QVERIFY(settle());
        QCOMPARE(commerce->message(), message);
        // The rows differ in this: the first is told as saved and closes the editor, the second
        // keeps the edit with its outcome unknown.
        const bool saved = !email.isEmpty();
        QCOMPARE(commerce->failed(), !saved);
        QCOMPARE(commerce->outcomeUnknown(), !saved);
        QCOMPARE(log.contains("customerSaved"), saved);
        // Beside an edit not known to be saved, the card as it is now.
        QCOMPARE(commerce->newerCustomer().value("phone").toString(), saved ? QString() : phone);
    }

    void cardChangeSentAgainMeetsAConflict()
    {
        // The first save is lost behind a 502, the second meets a conflict, and the list decides.
        // Afterwards the held change is let go, to show that a later conflict of a first send is
        // treated as an ordinary one.
        QFETCH(QString, listed);
        QFETCH(QString, resent);
        QFETCH(QString, message);
        // The card as listed before the edit: the person changes its phone.
        QJsonObject read = customerCard("c-1", "Anadolu Yapı");
        // Another phone than the form will send, so the phone is the one field changed: 00 00 as
        // read, 01 02 as sent.
        read.insert("phone", "0216 555 00 00");
        rig->server.on("GET", kCustomers, FakeResponse::json(listOf({ read }, 1)));
        QVERIFY(signIn());
        const QString version = QStringLiteral("2025-03-01T09:30:00+03:00");
        // The editor's values: every field of the card.
        QVariantMap values = customerCard("c-1", "Anadolu Yapı").toVariantMap();
        for (const char *key : { "id", "updated_at", "balance" })
            values.remove(key);
        values.insert("expected_updated_at", version);
        rig->server.on("PATCH", kCustomers + "/c-1", FakeResponse::error(502, "Ağ geçidi hatası."));
        commerce->saveCustomer("c-1", values);
        QVERIFY(settle());
        QVERIFY(commerce->outcomeUnknown());

        // The card as the server lists it now, beside another of the name.
        QJsonObject card = customerCard("c-1", "Anadolu Yapı");
        card.insert("phone", listed);
        if (listed == QLatin1String("-"))
            card.remove("phone");
        card.insert("updated_at", "2025-03-02T10:00:00+03:00");
        // The other card has the same name and even the phone that was sent. It must not be taken
        // for the edited one: the cards are told apart by id, and with "c-1" missing nothing is
        // proved.
        const QJsonArray rows = listed.isEmpty()
            ? QJsonArray { customerCard("c-9", "Anadolu Yapı") }
            : QJsonArray { customerCard("c-9", "Anadolu Yapı"), card };
        rig->server.on("GET", kCustomers,
            listed == QLatin1String("unread") ? FakeResponse::error(503, "Liste okunamadı.")
                                              : FakeResponse::json(listOf(rows, rows.size())));
        rig->server.on("PATCH", kCustomers + "/c-1",
            FakeResponse::error(
                409, "Kayıt başka bir işlemle değişti; yeniden açıp kontrol edin."));
        rig->server.clearRequests();
        log.clear();
        // Kept before the form's value is replaced, to compare the request with what was held and
        // not with what was typed later.
        const QString held = values.value("phone").toString();
        values.insert("phone", resent);
        commerce->saveCustomer("c-1", values);
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount("PATCH", kCustomers + "/c-1"), 1);
        QCOMPARE(rig->server.requestsTo(kCustomers + "/c-1")
                     .first()
                     .json()
                     .toObject()
                     .value("phone")
                     .toString(),
            held);
        // Searches by the card's name and without an activity filter, so an archived card is found
        // too.
        QVERIFY(rig->sent().contains("GET /api/v1/customers?search=Anadolu%20Yap%C4%B1&page=1"));
        QCOMPARE(commerce->message(), message);
        const bool saved = message.startsWith(QStringLiteral("Önceki gönderim kaydedilmiş:"));
        QCOMPARE(commerce->failed(), !saved);
        QVERIFY(!commerce->outcomeUnknown() || !saved);
        // Only a card that holds the edit closes the editor.
        QCOMPARE(log.contains("customerSaved"), saved);
        // Not known either way is said as such, never as refused; the
        // change stays held.
        QCOMPARE(commerce->outcomeUnknown(), !saved);
        QCOMPARE(commerce->cardHeld(), !saved);
        // A card can be offered only when it was read: not after a failed read and not when it is
        // missing from the list.
        const bool offered = !saved && listed != QLatin1String("unread") && !listed.isEmpty();
        QCOMPARE(commerce->newerCustomer().isEmpty(), !offered);
        // The card listed without a phone is still offered, with an empty value for it, so the
        // expectation is cleared to match.
        if (listed == QLatin1String("-"))
            listed.clear();
        QCOMPARE(commerce->newerCustomer().value("phone").toString(), offered ? listed : QString());

        // A change of the card read anew, once the held one is let go, is no
        // resend: its conflict is the server's own sentence, and the card
        // offered stays offered.
        commerce->leaveUnresolvedCustomer();
        // Letting go ends the hold. The save that follows is built from the form again, with the
        // card's new version.
        QVERIFY(!commerce->cardHeld());
        rig->server.clearRequests();
        values.insert("expected_updated_at", "2025-03-02T10:00:00+03:00");
        commerce->saveCustomer("c-1", values);
        QVERIFY(settle());
        // A conflict on a first send needs no look, as nothing was sent before it whose fate is
        // open.
        QCOMPARE(rig->server.requestCount("GET", kCustomers), 0);
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->newerCustomer().value("phone").toString(), offered ? listed : QString());
        // A saved change leaves nothing to offer.
        rig->server.on("PATCH", kCustomers + "/c-1", FakeResponse::json(card));
        commerce->saveCustomer("c-1", values);
        QVERIFY(settle());
        QVERIFY(commerce->newerCustomer().isEmpty());
    }

    void customerSaveWaitsForTheList()
    {
        // A list read counts as busy, and a card's save is refused while it lasts. It is not kept
        // for later either: after everything has settled no POST has gone.
        QVERIFY(signIn());
        rig->server.on("GET", kCustomers, FakeResponse::json(listOf({}, 0)).held());
        commerce->loadCustomers();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        commerce->saveCustomer("", { { "name", "Ege Cam" } });
        rig->server.releaseAll();
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount("POST", kCustomers), 0);
    }

    // -- PDF ---------------------------------------------------------------------

    void savingThePdf_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("file");
        const QByteArray html = "<html><body>Oturum açın</body></html>";
        const FakeResponse htmlReply = FakeResponse::text(html, "text/html; charset=utf-8");
        QTest::newRow("a PDF over the old file")
            << FakeResponse::text(kPdf, "application/pdf") << "teklif.pdf" << false
            << "Teklif PDF dosyası kaydedildi." << kPdf;
        QTest::newRow("a PDF with parameters")
            << FakeResponse::text(kPdf, "application/pdf; name=x") << "yeni.pdf" << false
            << "Teklif PDF dosyası kaydedildi." << kPdf;
        // The content type says PDF but the bytes do not. The content itself is looked at before
        // the old file is replaced.
        QTest::newRow("web page served as PDF")
            << FakeResponse::text(html, "application/pdf") << "teklif.pdf" << true
            << "Sunucu geçerli bir PDF döndürmedi." << QByteArray("eski");
        // Refused for its type already, with the client's sentence for an answer of a kind that
        // was not asked for.
        QTest::newRow("web page") << htmlReply << "teklif.pdf" << true
                                  << restSentence(htmlReply, "application/pdf")
                                  << QByteArray("eski");
        QTest::newRow("missing folder")
            << FakeResponse::text(kPdf, "application/pdf") << "yok/teklif.pdf" << true
            << kPdfNotSaved << QByteArray("<none>");
    }

    void savingThePdf()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, target);
        QFETCH(bool, failed);
        QFETCH(QString, message);
        QFETCH(QByteArray, file);
        QVERIFY(signIn());
        // An older revision is open, 2 of 3, so the request must name it; without the number the
        // server would be asked for the current one.
        QVERIFY(open(quoteRecord("q-1", 2, 3)));
        QTemporaryDir dir;
        // Present in all rows, also where another name is the target, so that the folder's content
        // can show a stray or a lost file.
        QVERIFY(writeFile(dir.filePath("teklif.pdf"), "eski"));
        rig->server.on("GET", kQuotes + "/q-1/pdf", answer);
        commerce->savePdf(QUrl::fromLocalFile(dir.filePath(target)));
        QVERIFY(commerce->busy());
        QVERIFY(settle());
        QCOMPARE(commerce->failed(), failed);
        QCOMPARE(commerce->message(), message);
        QCOMPARE(contentsOf(dir.filePath(target)), file);
        const QStringList expected = target == "yeni.pdf" ? QStringList { "teklif.pdf", "yeni.pdf" }
                                                          : QStringList { "teklif.pdf" };
        // The complete list of the folder: no temporary file may be left, neither after a success
        // nor after a failure.
        QCOMPARE(entriesOf(dir.path()), expected);
        const FakeRequest request = rig->server.lastRequest();
        QCOMPARE(request.target, "/api/v1/quotes/q-1/pdf?revision=2");
        // The request asks for a PDF and carries the session's authorization.
        QCOMPARE(request.header("Accept"), "application/pdf");
        QCOMPARE(request.header("Authorization"), "Bearer tok-1");
    }

    void pdfWriteBrokenOffKeepsTheOldFile()
    {
        // Local to this test, while the controller is a member that outlives it. The controller is
        // therefore destroyed at the end, before the saver goes out of scope.
        FailingFileSaver failing;
        // Replaces the controller from init and has to come before sign-in, because the lists are
        // loaded by the controller that exists then.
        build(&failing);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("teklif.pdf"), "eski"));
        rig->server.on("GET", kQuotes + "/q-1/pdf", FakeResponse::text(kPdf, "application/pdf"));
        commerce->savePdf(QUrl::fromLocalFile(dir.filePath("teklif.pdf")));
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), kPdfNotSaved);
        // A write that breaks off must not cost the file that was there: the old content is whole
        // and nothing else is left in the folder.
        QCOMPARE(contentsOf(dir.filePath("teklif.pdf")), QByteArray("eski"));
        QCOMPARE(entriesOf(dir.path()), QStringList { "teklif.pdf" });
        commerce.reset();
    }

    // A "content" document is downloaded, then fails at the write without
    // creating a file named after the address.
    void pdfToAContentDocument()
    {
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        rig->server.on("GET", kQuotes + "/q-1/pdf", FakeResponse::text(kPdf, "application/pdf"));
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        // A relative name would be created in the current folder. Moving into an empty one makes
        // such a file visible in the check at the end.
        QVERIFY(QDir::setCurrent(dir.path()));
        commerce->savePdf(QUrl("content:teklif.pdf"));
        // Kept in a variable so that the folder is changed back before a failed wait can end the
        // test; the tests after this one would otherwise run in a folder that is gone.
        const bool settled = settle();
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(settled);
        QCOMPARE(rig->server.requestCount(), 1);
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(), kPdfNotSaved);
        QVERIFY(entriesOf(dir.path()).isEmpty());
    }

    void pdfIsRefusedSilently()
    {
        QVERIFY(signIn());
        // Without an open quote there is nothing to download.
        commerce->savePdf(QUrl::fromLocalFile("/tmp/teklif.pdf"));
        QVERIFY(log.isEmpty());
        QVERIFY(open(quoteRecord("q-1", 1, 1)));
        // Two web addresses, a name without a scheme and an empty one. None is a place to write
        // to, so the download is not even started and no message appears.
        for (const char *target :
            { "https://ornek.com.tr/teklif.pdf", "ftp://depo/teklif.pdf", "teklif.pdf", "" })
            commerce->savePdf(QUrl(QString::fromLatin1(target)));
        QVERIFY(log.isEmpty());
        QVERIFY(settle());
        QCOMPARE(rig->server.requestCount(), 0);
    }

    // -- sign-out --------------------------------------------------------------

    void signOutDuringAHeldSave()
    {
        // Signs out while a save waits for its answer, with the message of an earlier failure on
        // the screen. The sign-out must empty everything at once, without waiting for the server.
        QVERIFY(signIn());
        rig->server.on("POST", kQuotes + "/calculate", FakeResponse::error(500, "Hesaplanamadı."));
        commerce->addLine({ { "quantity", "1" } });
        commerce->calculate({});
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        rig->server.on("POST", kQuotes, FakeResponse::json(quoteRecord("q-7", 1, 1)).held());
        commerce->saveQuote({});
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        QVERIFY(commerce->busy());
        QVERIFY(commerce->pending());
        log.clear();

        rig->session->logout();
        // Checked without a wait: the reset is done when logout() returns, so the next person
        // cannot see or resend what belonged to the last.
        QVERIFY(!commerce->busy());
        QVERIFY(!commerce->pending());
        QVERIFY(!commerce->deliveryPending());
        QVERIFY(commerce->customers().isEmpty());
        QVERIFY(commerce->quotes().isEmpty());
        QVERIFY(commerce->lines().isEmpty());
        QVERIFY(commerce->revisions().isEmpty());
        QVERIFY(commerce->quote().isEmpty());
        QVERIFY(commerce->calculation().isEmpty());
        QVERIFY(!commerce->dirty());
        QVERIFY(commerce->message().isEmpty());
        // The message is emptied, but the mark of the failed calculation stays. A view has to go
        // by the message to know whether there is something to show.
        QVERIFY(commerce->failed());
        // "quoteLoaded" follows the change, as with a new quote, so an open editor empties its
        // form.
        QCOMPARE(log.mid(log.size() - 2), QStringList({ "changed", "quoteLoaded" }));

        // The late answer is never handled.
        log.clear();
        // The held answer is a good quote. If it were still handled, it would open a quote of the
        // former session.
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QVERIFY(log.isEmpty());
        QVERIFY(commerce->quote().isEmpty());

        // Nothing is left to resend.
        commerce->retryQuote();
        QVERIFY(log.isEmpty());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        // The first column of a row names the operation, and the test picks its branch by that
        // text. The shape given here decides which bodies count as wrong: an envelope, a list or
        // an object.
        WrongShapes::addColumns();
        WrongShapes::addRows("customers", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("quotes", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("revisions", AnswerReader::Shape::List);
        WrongShapes::addRows("calculate", AnswerReader::Shape::Object);
        // A calculation whose figures have other types is not shown either.
        WrongShapes::addTypedRows("calculate",
            QJsonObject { { "subtotal", "100.00" }, { "discount_total", "0.00" },
                { "tax_total", "20.00" }, { "grand_total", "120.00" },
                { "lines", QJsonArray { QJsonObject { { "line_total", "120.00" } } } },
                { "fx_snapshot", QJsonObject { { "currency", "TRY" } } } },
            { "subtotal", "discount_total", "tax_total", "grand_total", "lines", "fx_snapshot" });
        WrongShapes::addRows("save", AnswerReader::Shape::Object);
        WrongShapes::addRows("customer save", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        // Brings the controller to a full state, lets one operation meet an unusable answer and
        // compares the state afterwards. Reads are plain failures; writes may have been carried
        // out and say so.
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("tkl-1", 2, 2), revisionList({ 2, 1 })));
        const QVariantList customers = commerce->customers();
        const QVariantList quotes = commerce->quotes();
        const QVariantMap quote = commerce->quote();
        const QVariantList revisions = commerce->revisions();
        const QVariantMap calculation = commerce->calculation();
        QString suffix;

        if (op == "customers") {
            rig->server.on("GET", kCustomers, wrong);
            commerce->loadCustomers();
        } else if (op == "quotes") {
            rig->server.on("GET", kQuotes, wrong);
            commerce->loadQuotes();
        } else if (op == "revisions") {
            // The quote itself is read well again and only its revision list is wrong, so the
            // revisions known before must stay.
            rig->server.on("GET", kQuotes + "/tkl-1/revisions", wrong);
            commerce->openQuote("tkl-1");
        } else if (op == "calculate") {
            rig->server.on("POST", kQuotes + "/calculate", wrong);
            commerce->calculate({ { "title", "Mutfak dolabı" } });
        } else if (op == "save" || op == "customer save") {
            const bool quoteSave = op == "save";
            const QString path = quoteSave ? kQuotes + "/tkl-1" : kCustomers + "/c-1";
            rig->server.on("PATCH", path, wrong);
            if (quoteSave) {
                commerce->saveQuote({ { "title", "Mutfak dolabı" } });
                suffix = kQuoteUncertain;
            } else {
                commerce->saveCustomer("c-1", { { "name", "Anadolu Yapı" } });
                suffix = " Müşteri listesi yeniden okundu. Düzenlemeniz düzenleyicide duruyor: "
                         "yeniden kaydedin; önceki gönderim kaydedilmişse kart gönderdiklerinizle "
                         "alan alan karşılaştırılıp söylenir.";
            }
            QVERIFY(settle());
            // The answer had a success status, yet without a usable card the save is not announced
            // as done.
            QVERIFY(!log.contains("customerSaved"));
            // The write may have been saved: a quote keeps it to be sent again unchanged.
            QCOMPARE(commerce->pending(), quoteSave);
            if (quoteSave) {
                // Taken before the requests are cleared, to compare the resend with it byte by
                // byte.
                const QByteArray sent = rig->server.lastRequest().body;
                rig->server.on("PATCH", path, FakeResponse::json(quoteRecord("tkl-1", 3, 3)));
                rig->server.clearRequests();
                commerce->retryQuote();
                QVERIFY(settle());
                QCOMPARE(rig->server.requests().value(0).body, sent);
                QVERIFY(!commerce->pending());
                QCOMPARE(commerce->quote().value("revision").toInt(), 3);
                return;
            }
        }
        QVERIFY(settle());
        // The two kinds are worded differently: a write by a fixed sentence and its advice, a read
        // by one that the helper checks for the unusable answer.
        const bool write = op == "save" || op == "customer save";
        if (write)
            QCOMPARE(commerce->message(), WrongShapes::writeSentence() + suffix);
        else
            QVERIFY2(WrongShapes::says(commerce->message(), {}, suffix),
                qPrintable(commerce->message()));
        QVERIFY(commerce->failed());
        // Equal to what was read before the wrong answer. After the card's save the list is read
        // again as well, with the same rows.
        QCOMPARE(commerce->customers(), customers);
        QCOMPARE(commerce->quotes(), quotes);
        QCOMPARE(commerce->quote(), quote);
        QCOMPARE(commerce->revisions(), revisions);
        QCOMPARE(commerce->calculation(), calculation);
        QVERIFY(!log.contains("customerSaved"));
    }

    // A quote save or a delivery answered with values of other types than the
    // record has is held as a write whose outcome is unknown, with its retry:
    // the open quote, its lines and revisions stay, nothing is announced as
    // delivered, and the same request completes it.
    void wrongTypedQuoteWriteIsHeld_data()
    {
        WrongShapes::addColumns();
        // The record is complete, and each named field is spoiled in turn. A revision or total of
        // a wrong type must not reach the open quote, even if the rest is good.
        WrongShapes::addTypedRows("save", quoteRecord("q-1", 3, 3),
            { "id", "quote_no", "revision", "status", "grand_total", "tax_total", "lines",
                "is_archived", "customer_snapshot" });
        const QJsonObject delivery { { "delivery_no", "TES-2025-0031" }, { "revision", 2 },
            { "warehouse_name", "Merkez depo" },
            { "lines",
                QJsonArray { QJsonObject { { "sku", "MD-080" }, { "quantity", "2.000" },
                    { "balance_before", "5.000" }, { "balance_after", "3.000" } } } } };
        WrongShapes::addTypedRows(
            "delivery", delivery, { "delivery_no", "revision", "warehouse_name", "lines" });
        // The types are right here, but a delivery without a number cannot be shown or referred
        // to, so it is not accepted as one.
        QTest::newRow("delivery: empty number")
            << QString("delivery") << QByteArray(R"({"delivery_no":"","lines":[]})");
    }

    void wrongTypedQuoteWriteIsHeld()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // The two operations run through the same steps and differ in status, path, method and
        // advice. A delivery needs an accepted quote to be sent at all.
        const bool delivery = op == "delivery";
        QVERIFY(signIn());
        QVERIFY(open(
            quoteRecord("q-1", 2, 2, delivery ? "ACCEPTED" : "DRAFT"), revisionList({ 2, 1 })));
        const QVariantMap quote = commerce->quote();
        const QVariantList lines = commerce->lines();
        const QVariantList revisions = commerce->revisions();
        const QString path = kQuotes + (delivery ? "/q-1/delivery" : "/q-1");
        const QByteArray method = delivery ? "POST" : "PATCH";
        rig->server.on(method, path, FakeResponse::text(body, "application/json"));
        if (delivery)
            commerce->deliverQuote("wh-merkez", "İRS-1", "");
        else
            commerce->saveQuote({ { "title", "Mutfak dolabı" } });
        QVERIFY(settle());
        QVERIFY(commerce->pending());
        QCOMPARE(commerce->deliveryPending(), delivery);
        QVERIFY(commerce->failed());
        QCOMPARE(commerce->message(),
            WrongShapes::writeSentence() + (delivery ? kDeliveryUncertain : kQuoteUncertain));
        QVERIFY(!log.contains("delivered"));
        QCOMPARE(commerce->quote(), quote);
        QCOMPARE(commerce->lines(), lines);
        QCOMPARE(commerce->revisions(), revisions);
        // The held write is the only request: the quote list is read again once the save is known,
        // not before.
        QCOMPARE(rig->sent(), QStringList { QString::fromLatin1(method) + ' ' + path });

        const QByteArray sent = rig->server.lastRequest().body;
        rig->server.on(method, path,
            FakeResponse::json(delivery ? QJsonObject { { "delivery_no", "TES-2025-0031" } }
                                        : quoteRecord("q-1", 3, 3)));
        rig->server.clearRequests();
        commerce->retryQuote();
        QVERIFY(settle());
        // The resend repeats the stored bytes, so a server that had saved the first one gets the
        // same request once more.
        QCOMPARE(rig->server.requests().value(0).body, sent);
        QVERIFY(!commerce->pending());
        QVERIFY(!commerce->failed());
        if (delivery)
            QCOMPARE(log.count("delivered"), 1);
        else
            QCOMPARE(commerce->quote().value("revision").toInt(), 3);
    }

    // A failed open never leaves the quote shown before open under the error:
    // nothing may be saved into it or as a new quote from it.
    void failedOpenClosesTheOpenQuote_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        // A null byte array marks the server error. The test asks isNull(), so an empty body from
        // the other rows is still served as an empty body.
        QTest::newRow("open: not found") << "open" << QByteArray();
    }

    void failedOpenClosesTheOpenQuote()
    {
        QFETCH(QByteArray, body);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("tkl-1", 2, 2), revisionList({ 2, 1 })));
        QVERIFY(!commerce->lines().isEmpty());
        // Another quote than the one open. Its failure closes "tkl-1", so a save cannot go to a
        // quote that the person no longer meant.
        rig->server.on("GET", kQuotes + "/tkl-0039",
            body.isNull() ? FakeResponse::error(404, "Kaynak bulunamadı.")
                          : FakeResponse::text(body, "application/json"));
        commerce->openQuote("tkl-0039");
        QVERIFY(settle());
        QVERIFY2(body.isNull() ? commerce->message() == QStringLiteral("Kaynak bulunamadı.")
                               : WrongShapes::unusable(commerce->message()),
            qPrintable(commerce->message()));
        QVERIFY(commerce->failed());
        QVERIFY(commerce->quote().isEmpty());
        QVERIFY(commerce->lines().isEmpty());
        QVERIFY(commerce->revisions().isEmpty());
        QVERIFY(commerce->calculation().isEmpty());
        QVERIFY(!commerce->dirty());
        // One "openFailed" and no "quoteLoaded": a view can leave the editor instead of filling it
        // with nothing.
        QCOMPARE(log.filter("openFailed").size(), 1);
        QVERIFY(!log.contains("quoteLoaded"));
        // The revision list of the quote asked for is not read either.
        QCOMPARE(rig->server.requests().size(), 1);
    }

    // Another revision of the quote shown that cannot be read leaves the
    // shown revision open, with its edits, and says which revision failed;
    // reading it again opens it.
    void failedRevisionOpenKeepsTheShownRevision_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        // Null again stands for a server error, here a 500.
        QTest::newRow("open: server error") << "open" << QByteArray();
    }

    void failedRevisionOpenKeepsTheShownRevision()
    {
        QFETCH(QByteArray, body);
        QVERIFY(signIn());
        QVERIFY(open(quoteRecord("tkl-1", 2, 2), revisionList({ 2, 1 })));
        // An unsaved edit, to show that the failed read of revision 1 does not cost it.
        commerce->addLine({ { "quantity", "4" } });
        const QVariantList lines = commerce->lines();
        const FakeResponse failure = body.isNull() ? FakeResponse::error(500, "Sunucu hatası.")
                                                   : FakeResponse::text(body, "application/json");
        rig->server.on("GET", kQuotes + "/tkl-1", failure);
        commerce->openQuote("tkl-1", 1);
        QVERIFY(settle());
        QVERIFY(commerce->failed());
        // The sentence names both revisions, the one that failed and the one still shown. The
        // reason follows it: the server's own words or the note on an unusable answer.
        const QString told
            = QStringLiteral("Teklifin 1. sürümü okunamadı; ekranda 2. sürüm duruyor. ");
        QVERIFY2(body.isNull() ? commerce->message() == told + QStringLiteral("Sunucu hatası.")
                               : WrongShapes::says(commerce->message(), told, {}),
            qPrintable(commerce->message()));
        // Remembered so that a view can offer the same read again without knowing the number
        // itself; 0 means that there is none.
        QCOMPARE(commerce->failedRevision(), 1);
        QCOMPARE(commerce->quote().value("revision").toInt(), 2);
        QCOMPARE(commerce->lines(), lines);
        QVERIFY(commerce->dirty());
        QCOMPARE(commerce->revisions(), revisionList({ 2, 1 }).toVariantList());
        // Neither signal may come: the quote stays open, and the editor must not reload its form
        // over the edit.
        QVERIFY(!log.contains("openFailed"));
        QVERIFY(!log.contains("quoteLoaded"));

        rig->server.on("GET", kQuotes + "/tkl-1", FakeResponse::json(quoteRecord("tkl-1", 1, 2)));
        // Asked for again, the revision opens and replaces the draft, as any open does; the
        // remembered number is cleared.
        commerce->openQuote("tkl-1", commerce->failedRevision());
        QVERIFY(settle());
        QCOMPARE(commerce->quote().value("revision").toInt(), 1);
        QCOMPARE(commerce->failedRevision(), 0);
        QVERIFY(!commerce->failed());
        // The last request is the revision list, which is read only after the quote itself has
        // come.
        QCOMPARE(rig->server.requests().constLast().target,
            QByteArray("/api/v1/quotes/tkl-1/revisions"));
    }

    void listRowsThatAreNoRecordsAreLeftOutAndNotCounted()
    {
        // Five entries, of which two are records, and no total. The rest is left out, and the
        // total is then the number of records kept: 2, not 5.
        rig->server.on("GET", kQuotes,
            FakeResponse::text(R"({"items":[null,{"id":"q-1"},"q-2",{"id":"q-3"},7],"page":1})",
                "application/json"));
        QVERIFY(signIn());
        QCOMPARE(commerce->quotes().size(), 2);
        QCOMPARE(commerce->quotes().at(1).toMap().value("id").toString(), QStringLiteral("q-3"));
        QCOMPARE(commerce->quoteTotal(), 2);
    }
};

// Runs without a GUI application object; the controller's timers and network need just the event
// loop.
QTEST_GUILESS_MAIN(TestCommerceController)
#include "tst_commercecontroller.moc"
