/*
 * Runs ProductDetailsController against a fake server and checks two things: the exact requests it
 * sends and the state it shows before and after the answers. Each test builds its own Rig,
 * normally signs in and opens product "P-1", registers the answers it needs, calls the controller
 * and waits before looking at the result. Routes have to be set before the call that reads them,
 * and opened() has to come before the calls under test because it wipes the request log and the
 * change counter. Tests about timing hold answers back and release them by index, so that a late
 * answer meets a controller that has moved on.
 */
#include "ControllerRig.h"
#include "ProductDetailsController.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// The trailing slash lets a section's path be appended directly, as in kProduct + "sales".
const QString kProduct = QStringLiteral("/api/v1/products/P-1/");
// Movements are not read below the product's path, so the expected queries name the product as
// product_id instead.
const QString kMovements = QStringLiteral("/api/v1/stock/movements");
// Compared word for word with the controller's error(), so a change of the sentence there has to
// be made here too.
const QString kGated
    = QStringLiteral("Alış ve tedarikçi kayıtları için yönetim yetkisi gereklidir.");

// Builds a list answer whose ids count up from zero: listAnswer(2, "old") holds "old-0" and
// "old-1" with total 2. The page is 1 whatever page was asked for, so a test that cares about
// another page has to insert it.
QJsonObject listAnswer(int count, const QString &prefix = QStringLiteral("r"))
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "id", QStringLiteral("%1-%2").arg(prefix).arg(i) } });
    return QJsonObject { { "items", items }, { "total", count }, { "page", 1 } };
}

// Keeps the order of the rows, so comparisons also check the order. A listing without "items",
// such as one that holds only a page number, gives an empty list.
QStringList ids(const QVariantMap &listing)
{
    QStringList out;
    for (const QVariant &item : listing.value("items").toList())
        out << item.toMap().value("id").toString();
    return out;
}

// Serves both as the server's answer and as the expected overview(), so the tests require the
// record to come through unchanged. The stock is decimal text, not a number.
QJsonObject overviewAnswer()
{
    return QJsonObject { { "product", QJsonObject { { "id", "P-1" }, { "name", "NYM kablo" } } },
        { "unit_code", "MT" }, { "total_stock", "1430.500" }, { "stock_state", "AVAILABLE" } };
}

// The controller on the shared core. Every request without a route of its
// own gets an empty list; the open product "P-1" answers its overview.
struct Rig : ControllerRig
{
    Rig()
    {
        details = std::make_unique<ProductDetailsController>(&api, session.get());
        // Gives the base rig a way to ask this controller whether it is still reading; the base
        // knows nothing of the concrete controller.
        busy = [this] { return details->busy(); };
        server.setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() } });
        });
        server.on("GET", kProduct + "overview", FakeResponse::json(overviewAnswer()));
        // Counts every emission of changed(), so a test can prove that an ignored call did not
        // even notify.
        QObject::connect(details.get(), &ProductDetailsController::changed, [this] { ++changes; });
    }

    // The account has to be served before signIn() asks for it. The default role passes the gate
    // on purchases, sales, analysis and price history, so only tests about roles need to name one.
    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // Opens "P-1", waits for both reads and forgets what was sent so far.
    bool opened()
    {
        details->openProduct(QStringLiteral("P-1"));
        // The result is kept rather than returned at once, because the log and the counter may
        // only be reset after the wait. Reset earlier, the two opening reads would turn up in the
        // test's own counts.
        const bool done = idle();
        server.clearRequests();
        changes = 0;
        return done;
    }

    // Destroyed before the base's api and session, since members of a derived struct go first; the
    // controller was given pointers to both.
    std::unique_ptr<ProductDetailsController> details;
    int changes = 0;
};

// Checks the complete default state. A failing check returns from this function only, so the
// calling test is marked as failed but runs on to its next line.
void verifyCleared(const ProductDetailsController &details)
{
    QVERIFY(details.productId().isEmpty());
    QCOMPARE(details.section(), QStringLiteral("stock"));
    QCOMPARE(details.grain(), QStringLiteral("month"));
    QVERIFY(details.overview().isEmpty());
    QVERIFY(details.listing().isEmpty());
    QVERIFY(!details.busy());
    QVERIFY(details.error().isEmpty());
    // The filters are read through the navigation state. A key that is absent and one that is
    // empty both pass, as toString() gives an empty string for either.
    const QVariantMap state = details.navigationState();
    QCOMPARE(state.value("warehouse_id").toString(), QString());
    QCOMPARE(state.value("search").toString(), QString());
    QCOMPARE(state.value("type").toString(), QString());
}

} // namespace

// Qt Test calls each private slot as a test; a slot with the same name plus "_data" fills its
// table first, and the test then runs once per row. No state is shared between rows, since the Rig
// is local to the test body.
class TestProductDetailsController : public QObject
{
    Q_OBJECT

private slots:
    // The id has to travel as one path segment. A plain slash in "a/b ğ" would split it in two,
    // and "?" or "#" would end the path, so these are percent-encoded; "ğ" becomes its two UTF-8
    // bytes, %C4%9F.
    void openingReadsTheOverviewAndTheFirstStockPage_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << "P-1"
                               << "P-1";
        QTest::newRow("slash, blank and letters beyond ASCII") << "a/b ğ"
                                                               << "a%2Fb%20%C4%9F";
        QTest::newRow("query and fragment signs") << "x?y#z"
                                                  << "x%3Fy%23z";
    }

    void openingReadsTheOverviewAndTheFirstStockPage()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The routes are registered under the plain id, while the expected request lines below
        // carry the encoded segment.
        const QString base = "/api/v1/products/" + id + "/";
        rig.server.on("GET", base + "overview", FakeResponse::json(overviewAnswer()));
        rig.server.on("GET", base + "warehouse-stocks", FakeResponse::json(listAnswer(2)));
        rig.details->openProduct(id);
        // The id and the busy flag are set by the call itself, before any answer can have been
        // handled.
        QCOMPARE(rig.details->productId(), id);
        QVERIFY(rig.details->busy());
        QVERIFY(rig.idle());
        // The comparison fixes the order as well: the overview is asked for first, then the
        // section.
        QCOMPARE(rig.sent(),
            QStringList({ "GET /api/v1/products/" + segment + "/overview",
                "GET /api/v1/products/" + segment + "/warehouse-stocks?page=1" }));
        QCOMPARE(rig.details->overview(), overviewAnswer().toVariantMap());
        QJsonObject listed = listAnswer(2);
        // The controller adds "items_sent" to what the server answered. It is 0 when the list was
        // not cut, and the number of items received when it was; answersKeepOnePage shows both.
        listed.insert("items_sent", 0);
        QCOMPARE(rig.details->listing(), listed.toVariantMap());
        QCOMPARE(rig.details->section(), QStringLiteral("stock"));
        QVERIFY(rig.details->error().isEmpty());
    }

    // "." and ".." are dot segments, which URL resolution removes: "/products/../overview" would
    // become "/overview". They are therefore treated like an empty id. "P-2" is a usable id, so in
    // that row only the missing session can stop the opening.
    void openingWithoutAnIdOrASessionLeavesTheControllerCleared_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("signOutFirst");
        QTest::newRow("empty id") << "" << false;
        QTest::newRow("dot-dot id") << ".." << false;
        QTest::newRow("dot id") << "." << false;
        QTest::newRow("signed out") << "P-2" << true;
    }

    void openingWithoutAnIdOrASessionLeavesTheControllerCleared()
    {
        QFETCH(QString, id);
        QFETCH(bool, signOutFirst);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // Moves the filters, the section and the grain away from their defaults, so that
        // verifyCleared() cannot pass merely because nothing was ever set.
        rig.details->filter("W1", "acme", "RECEIPT");
        rig.details->showAnalysis("year");
        QVERIFY(rig.idle());
        if (signOutFirst)
            rig.session->logout();
        rig.server.clearRequests();

        // Refusing the new id does not leave "P-1" open: the controller ends up cleared in every
        // row.
        rig.details->openProduct(id);
        verifyCleared(*rig.details);
        // Both checks are needed: sent() shows what reached the server, while a request that was
        // started but has not arrived shows only in the in-flight count.
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.sent().isEmpty());
    }

    // A section's row keeps its figures only when they are figures: one
    // that is not is shown as missing and the rest of the row stays; a
    // price in a currency the card does not know, or a rate that prices
    // nothing, is not shown at all.
    void sectionFiguresAreFiguresOrMissing_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("dropped"); // empty: the read fails
        // Figures are expected as decimal text, so the JSON number 12 is dropped although its
        // value would make sense.
        QTest::newRow("stock quantity as a number")
            << "stock" << QJsonObject { { "quantity", 12 } } << "quantity";
        QTest::newRow("stock state not known")
            << "stock" << QJsonObject { { "stock_state", "FROZEN" } } << "stock_state";
        QTest::newRow("purchase cost with five decimals")
            << "purchases" << QJsonObject { { "unit_cost_net", "1.00001" } } << "unit_cost_net";
        QTest::newRow("purchase discount past 100")
            << "purchases" << QJsonObject { { "discount_rate", "150" } } << "discount_rate";
        QTest::newRow("sale price below zero")
            << "sales" << QJsonObject { { "unit_price_net", "-5.0000" } } << "unit_price_net";
        QTest::newRow("analysis net as a number")
            << "analysis" << QJsonObject { { "sale_net", 10 } } << "sale_net";
        QTest::newRow("earlier card price as a number")
            << "price-history" << QJsonObject { { "previous_sale_price_net", 10 } }
            << "previous_sale_price_net";
        // The price "1.0000" is well formed here; it is the currency beside it that makes the
        // whole read fail.
        QTest::newRow("sale in an unknown currency")
            << "sales"
            << QJsonObject { { "original_unit_price_net", "1.0000" },
                   { "original_currency", "XAU" } }
            << QString();
        QTest::newRow("purchase at a zero rate")
            << "purchases" << QJsonObject { { "exchange_rate", "0" } } << QString();
        // The mark has to be a JSON boolean. The text "true" is not converted and fails the read.
        QTest::newRow("purchase reversal mark as text")
            << "purchases" << QJsonObject { { "reversed", "true" } } << QString();
    }

    // Puts one doubtful field into an otherwise plain row and checks whether that field, or the
    // whole read, is lost.
    void sectionFiguresAreFiguresOrMissing()
    {
        QFETCH(QString, section);
        QFETCH(QJsonObject, row);
        QFETCH(QString, dropped);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        row.insert("id", "r-1");
        // A bystander field: finding it afterwards proves that only the bad figure was taken out
        // of the row.
        row.insert("warehouse_code", "MERKEZ");
        // The section names double as the last path segment, except that "stock" is read from
        // "warehouse-stocks".
        rig.server.on("GET",
            kProduct + (section == "stock" ? QStringLiteral("warehouse-stocks") : section),
            FakeResponse::json(
                QJsonObject { { "items", QJsonArray { row } }, { "total", 1 }, { "page", 1 } }));
        rig.details->showSection(section, 1);
        QVERIFY(rig.idle());
        const QVariantList rows = rig.details->listing().value("items").toList();
        if (dropped.isEmpty()) {
            QVERIFY(rows.isEmpty());
            QVERIFY(!rig.details->error().isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        // A dropped figure means that its key is absent, not that it is present with an empty or
        // null value.
        QVERIFY(!rows.at(0).toMap().contains(dropped));
        QCOMPARE(rows.at(0).toMap().value("warehouse_code").toString(), QStringLiteral("MERKEZ"));
        QVERIFY(rig.details->error().isEmpty());
    }

    // Shows which filters each section sends. The warehouse goes to all of them, the search only
    // to purchases, the type only to movements and the grain only to analysis. Whole request lines
    // are compared, so the order of the parameters counts too.
    void sectionQueries_data()
    {
        QTest::addColumn<QStringList>("filters"); // warehouse, search, type
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");

        // All three filters are set even for sections that use one, so a filter missing from the
        // target proves that the section leaves it out.
        const QStringList all { "W1", " acme ", "RECEIPT" };
        const QStringList none { "", "", "" };
        QTest::newRow("stock") << all << "stock" << 1
                               << kProduct + "warehouse-stocks?page=1&warehouse_id=W1";
        QTest::newRow("purchases with the trimmed search")
            << all << "purchases" << 1 << kProduct + "purchases?page=1&warehouse_id=W1&search=acme";
        QTest::newRow("movements") << all << "movements" << 1
                                   << kMovements
                + "?page=1&warehouse_id=W1&product_id=P-1&page_size=20&movement_type=RECEIPT";
        QTest::newRow("sales") << all << "sales" << 2 << kProduct + "sales?page=2&warehouse_id=W1";
        QTest::newRow("analysis at the month grain")
            << all << "analysis" << 1 << kProduct + "analysis?page=1&warehouse_id=W1&grain=month";
        QTest::newRow("price history")
            << all << "price-history" << 7 << kProduct + "price-history?page=7&warehouse_id=W1";
        QTest::newRow("stock without filters")
            << none << "stock" << 1 << kProduct + "warehouse-stocks?page=1";
        // The search is trimmed before it is judged empty: three blanks become nothing, and the
        // parameter is left out instead of being sent without a value.
        QTest::newRow("purchases with a blank search")
            << QStringList { "", "   ", "" } << "purchases" << 1 << kProduct + "purchases?page=1";
        QTest::newRow("movements without filters")
            << none << "movements" << 3 << kMovements + "?page=3&product_id=P-1&page_size=20";
        // Unescaped, the "&" in "W 1&x=y" would start a second parameter, "#" would end the query,
        // and "+" could be read as a blank. The search loses its outer blanks and keeps the inner
        // one as %20.
        QTest::newRow("filter values arrive as typed")
            << QStringList { "W 1&x=y", " a+b #c ", "" } << "purchases" << 1
            << kProduct + "purchases?page=1&warehouse_id=W%201%26x%3Dy&search=a%2Bb%20%23c";
    }

    void sectionQueries()
    {
        QFETCH(QStringList, filters);
        QFETCH(QString, section);
        QFETCH(int, page);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.details->filter(filters[0], filters[1], filters[2]);
        QVERIFY(rig.idle());
        // Removes the read that filter() started, so the final comparison sees the request of
        // showSection() alone.
        rig.server.clearRequests();
        const QVariantMap shown = rig.details->listing();
        rig.details->showSection(section, page);
        QCOMPARE(rig.details->section(), section);
        // The filter read the first page of the stock: read again, its rows
        // stay until the answer; any other list starts empty.
        QCOMPARE(rig.details->listing(),
            section == "stock" && page == 1 ? shown : QVariantMap({ { "page", page } }));
        QVERIFY(rig.details->busy());
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + target });
    }

    // Changing a filter goes back to page 1, because a page number counted under the old filter
    // need not exist under the new one: purchases on page 5 are read again as page 1.
    void filterShowsTheFirstPageOfTheCurrentSection()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.details->showSection("purchases", 5);
        QVERIFY(rig.idle());
        rig.server.clearRequests();
        rig.details->filter("", "kablo", "ISSUE");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + kProduct + "purchases?page=1&search=kablo" });

        // Filters stay in force for later section reads; a section without a
        // picker still gets the warehouse.
        // Each read is let finish: a read replaced while in flight may or may
        // not have reached the server.
        rig.details->filter("W2", "kablo", "ISSUE");
        QVERIFY(rig.idle());
        rig.details->showSection("movements", 2);
        QVERIFY(rig.idle());
        rig.details->showSection("sales");
        QVERIFY(rig.idle());
        // Skips the two purchases reads that the two filter() calls caused, leaving the movements
        // and sales reads. The search "kablo" appears in neither, and the type only in the first.
        QCOMPARE(rig.sent().mid(2),
            QStringList({ "GET " + kMovements
                    + "?page=2&warehouse_id=W2&product_id=P-1&page_size=20&movement_type=ISSUE",
                "GET " + kProduct + "sales?page=1&warehouse_id=W2" }));
    }

    // The limit is counted in UTF-16 units, as QString counts them, not in visible characters.
    void longSearchIsCutTo128Units_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("kept");
        const QString letters = QString(200, QLatin1Char('a'));
        QTest::newRow("200 letters") << letters << letters.left(128);
        // A pair of surrogates is one character: it goes whole or not at all.
        const QString emoji = QString(127, QLatin1Char('b')) + QString::fromUtf8("😀") + "c";
        QTest::newRow("character across the limit") << emoji << emoji.left(127);
        QTest::newRow("blanks are kept") << "  x  "
                                         << "  x  ";
    }

    // Checks two forms of the same text: the stored one, cut but with its blanks, and the sent
    // one, which is trimmed as well.
    void longSearchIsCutTo128Units()
    {
        QFETCH(QString, search);
        QFETCH(QString, kept);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // Purchases is the section that sends the search. Its own read is not waited for, since
        // filter() replaces it; the test therefore looks at the last request instead of the whole
        // log.
        rig.details->showSection("purchases");
        rig.details->filter("", search, "");
        QVERIFY(rig.idle());
        QCOMPARE(rig.details->navigationState().value("search").toString(), kept);
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.queryValue("search"), kept.trimmed());
    }

    // filter() works before a product is opened: the values are stored at once and show in the
    // navigation state, but there is nothing to read yet.
    void filtersAreKeptWithoutAProduct()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.details->filter("W1", "acme", "REVERSAL");
        QCOMPARE(rig.api.inFlightCount(), 0);
        const QVariantMap state = rig.details->navigationState();
        QCOMPARE(state.value("warehouse_id").toString(), QStringLiteral("W1"));
        QCOMPARE(state.value("search").toString(), QStringLiteral("acme"));
        QCOMPARE(state.value("type").toString(), QStringLiteral("REVERSAL"));
        QVERIFY(rig.sent().isEmpty());
    }

    // Pages start at 1, and section names are matched exactly, including case. A bad page is
    // ignored even when the section is valid; it is not raised to 1 as restoreNavigation() does.
    void ignoredSectionCallsChangeNothing_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("page");
        QTest::newRow("page 0") << "stock" << 0;
        QTest::newRow("negative page") << "purchases" << -3;
        QTest::newRow("capital letter") << "Stock" << 1;
        QTest::newRow("unknown") << "history" << 1;
        QTest::newRow("empty") << "" << 1;
    }

    void ignoredSectionCallsChangeNothing()
    {
        QFETCH(QString, section);
        QFETCH(int, page);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Has to be set before opened(), so that the listing holds three rows that a wrongly
        // accepted call would replace.
        rig.server.on("GET", kProduct + "warehouse-stocks", FakeResponse::json(listAnswer(3)));
        QVERIFY(rig.opened());
        const QVariantMap listing = rig.details->listing();
        rig.details->showSection(section, page);
        // No wait comes first: an ignored call must start nothing, so the state right after it is
        // already final.
        QCOMPARE(rig.changes, 0);
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.details->listing(), listing);
        QCOMPARE(rig.details->section(), QStringLiteral("stock"));
        QVERIFY(rig.sent().isEmpty());
    }

    // The session is valid here, which leaves the missing product as the only reason for the calls
    // to do nothing.
    void nothingIsShownWithoutAProduct()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.details->showSection("stock");
        rig.details->showAnalysis("year");
        rig.details->reload();
        QCOMPARE(rig.changes, 0);
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.sent().isEmpty());
    }

    // "month" is already the grain in force, yet the call is still taken: it switches to the
    // analysis and reads it.
    void showAnalysisTakesOnlyMonthOrYear_data()
    {
        QTest::addColumn<QString>("grain");
        QTest::addColumn<bool>("taken");
        QTest::newRow("year") << "year" << true;
        QTest::newRow("month") << "month" << true;
        QTest::newRow("capitals") << "YEAR" << false;
        QTest::newRow("week") << "week" << false;
        QTest::newRow("empty") << "" << false;
    }

    void showAnalysisTakesOnlyMonthOrYear()
    {
        QFETCH(QString, grain);
        QFETCH(bool, taken);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.details->showAnalysis(grain);
        QVERIFY(rig.idle());
        if (!taken) {
            // A grain that is not taken stops the whole call. The section stays on stock instead
            // of switching to the analysis with the old grain.
            QCOMPARE(rig.changes, 0);
            QCOMPARE(rig.details->section(), QStringLiteral("stock"));
            QCOMPARE(rig.details->grain(), QStringLiteral("month"));
            QVERIFY(rig.sent().isEmpty());
            return;
        }
        QCOMPARE(rig.details->section(), QStringLiteral("analysis"));
        QCOMPARE(rig.details->grain(), grain);
        QCOMPARE(rig.sent(), QStringList { "GET " + kProduct + "analysis?page=1&grain=" + grain });
    }

    void answersKeepOnePage_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QJsonObject>("kept");

        // An answer with more rows than a page holds. The extra "note" has to survive the cut.
        QJsonObject fifty = listAnswer(50);
        fifty.insert("page", 2);
        fifty.insert("note", "Ters kayıtlar sayılmaz.");
        QJsonObject twenty = fifty;
        // Expected after the cut: rows "r-0" to "r-19", the server's total still 50, and
        // items_sent telling that 50 rows came in.
        twenty.insert("items", listAnswer(20).value("items"));
        twenty.insert("items_sent", 50);
        QTest::newRow("50 items keep the first 20") << QJsonValue(fifty) << twenty;
        // Without a total the rows are counted, here 3. A missing page is not filled in, although
        // page 2 was asked for.
        QTest::newRow("no total counts the rows")
            << QJsonValue(QJsonObject { { "items", listAnswer(3).value("items") } })
            << QJsonObject { { "total", 3 }, { "items", listAnswer(3).value("items") },
                   { "items_sent", 0 } };
        // The number 1 and the text "x" are no objects and are removed. The total follows, from 3
        // to 1, but items_sent stays 0 because nothing was cut for length.
        QTest::newRow("rows that are no records are left out")
            << QJsonValue(QJsonObject {
                   { "items", QJsonArray { 1, QJsonObject { { "id", "r-0" } }, "x" } },
                   { "total", 3 }, { "page", 1 } })
            << QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "r-0" } } } },
                   { "total", 1 }, { "page", 1 }, { "items_sent", 0 } };
    }

    void answersKeepOnePage()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QJsonObject, kept);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("GET", kProduct + "analysis", FakeResponse::json(answer));
        rig.details->showSection("analysis", 2);
        QVERIFY(rig.idle());
        // Compared as JSON, so the values count and not the number types that the variants happen
        // to hold.
        QCOMPARE(QJsonObject::fromVariantMap(rig.details->listing()), kept);
        QVERIFY(rig.details->error().isEmpty());
    }

    // The listing's page is used only if it is a whole number from 1 up. A missing page, 0, the
    // text "4" and 2.5 all fall back to 1.
    void reloadReadsThePageTheListingNames_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("page");
        QTest::newRow("no page") << QJsonObject { { "items", QJsonArray() } } << "1";
        const QJsonArray none;
        QTest::newRow("page 4") << QJsonObject { { "items", none }, { "page", 4 } } << "4";
        QTest::newRow("page 0") << QJsonObject { { "items", none }, { "page", 0 } } << "1";
        QTest::newRow("page as text") << QJsonObject { { "items", none }, { "page", "4" } } << "1";
        QTest::newRow("fractional page")
            << QJsonObject { { "items", none }, { "page", 2.5 } } << "1";
    }

    void reloadReadsThePageTheListingNames()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, page);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("GET", kProduct + "sales", FakeResponse::json(answer));
        // Page 4 is asked for in every row, yet a reload follows the answer: the row without a
        // page reloads page 1, not 4.
        rig.details->showSection("sales", 4);
        QVERIFY(rig.idle());
        rig.server.clearRequests();
        rig.details->reload();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList(
                { "GET " + kProduct + "overview", "GET " + kProduct + "sales?page=" + page }));
    }

    // After a failed read the listing keeps nothing but the page that was asked for, which is how
    // a reload can try page 3 again instead of starting at page 1.
    void reloadKeepsAFailedSectionsPage()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("GET", kProduct + "warehouse-stocks",
            FakeResponse::error(503, QStringLiteral("Stok okunamadı.")));
        rig.details->showSection("stock", 3);
        QVERIFY(rig.idle());
        QCOMPARE(rig.details->listing(), QVariantMap({ { "page", 3 } }));
        QCOMPARE(rig.details->error(), QStringLiteral("Stok okunamadı."));
        // The overview kept its record; a reload starts it again.
        QCOMPARE(rig.details->overview(), overviewAnswer().toVariantMap());
        rig.server.clearRequests();
        rig.details->reload();
        // The old overview is emptied by the call itself, before the new answer arrives.
        QVERIFY(rig.details->overview().isEmpty());
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().last(), "GET " + kProduct + "warehouse-stocks?page=3");
    }

    // Crosses the four gated sections with six roles, 24 rows in all. The lowercase "master" is
    // refused, so the role is compared with its case.
    void gatedSectionsAreRefusedOutsideTheRoleGate_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("allowed");
        const QStringList gated { "purchases", "sales", "analysis", "price-history" };
        for (const QString &section : gated) {
            for (const char *role : { "USER", "SELLER", "master" })
                QTest::newRow(qPrintable(QString::fromLatin1(role) + " " + section))
                    << QString::fromLatin1(role) << section << false;
            for (const char *role : { "MASTER", "ADMIN", "MANAGER" })
                QTest::newRow(qPrintable(QString::fromLatin1(role) + " " + section))
                    << QString::fromLatin1(role) << section << true;
        }
    }

    void gatedSectionsAreRefusedOutsideTheRoleGate()
    {
        QFETCH(QString, role);
        QFETCH(QString, section);
        QFETCH(bool, allowed);
        Rig rig;
        QVERIFY(rig.signInAs(role));
        QVERIFY(rig.opened());
        rig.details->showSection(section, 3);
        // A refused section is still entered. The refusal shows as an error with the page kept,
        // and no request leaves.
        QCOMPARE(rig.details->section(), section);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().size(), allowed ? 1 : 0);
        if (allowed) {
            QVERIFY(rig.details->error().isEmpty());
            return;
        }
        QCOMPARE(rig.details->listing(), QVariantMap({ { "page", 3 } }));
        QCOMPARE(rig.details->error(), kGated);
        QVERIFY(!rig.details->busy());

        // The other sections stay usable, and leaving takes the sentence away.
        rig.details->showSection("movements");
        QVERIFY(rig.idle());
        QVERIFY(rig.details->error().isEmpty());
        // Still one request: the movements read. The refused section before it added none.
        QCOMPARE(rig.sent().size(), 1);
    }

    void bothFailuresShowTogether()
    {
        Rig rig;
        // This role is refused the sales section, so the section fails without a request while the
        // overview fails with the server's 404.
        QVERIFY(rig.signInAs("USER"));
        rig.server.on("GET", kProduct + "overview",
            FakeResponse::error(404, QStringLiteral("Ürün bulunamadı.")));
        rig.details->restoreNavigation({ { "id", "P-1" }, { "section", "sales" }, { "page", 3 } });
        QVERIFY(rig.idle());
        QCOMPARE(rig.details->listing(), QVariantMap({ { "page", 3 } }));
        // The overview's message comes first and the section's follows on a new line, whichever of
        // them was set earlier.
        QCOMPARE(rig.details->error(), QStringLiteral("Ürün bulunamadı.\n") + kGated);
        QCOMPARE(rig.sent(), QStringList { "GET " + kProduct + "overview" });

        // The overview's message alone once the section is back.
        rig.details->showSection("stock");
        QVERIFY(rig.idle());
        QCOMPARE(rig.details->error(), QStringLiteral("Ürün bulunamadı."));
        QVERIFY(rig.details->overview().isEmpty());
    }

    // The card needs no list of its own, so switching to it abandons a section read and starts
    // none. An overview still loading is left alone and keeps the controller busy.
    void cardDropsTheStockReadStillUnderWay_data()
    {
        QTest::addColumn<bool>("overviewLoading");
        QTest::newRow("overview answered") << false;
        QTest::newRow("overview still loading") << true;
    }

    void cardDropsTheStockReadStillUnderWay()
    {
        QFETCH(bool, overviewLoading);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kProduct + "overview",
            overviewLoading ? FakeResponse::json(overviewAnswer()).held()
                            : FakeResponse::json(overviewAnswer()));
        rig.server.on(
            "GET", kProduct + "warehouse-stocks", FakeResponse::json(listAnswer(3)).held());
        rig.details->openProduct("P-1");
        QVERIFY(rig.held(overviewLoading ? 2 : 1));
        // A held answer only proves that the server has the request. In the row where the overview
        // is answered, this waits until that answer is through and the stock read alone is in
        // flight.
        QVERIFY(TestSupport::waitUntil([&rig, overviewLoading] {
            return rig.api.inFlightCount() == (overviewLoading ? 2 : 1);
        }));
        const int sent = rig.server.requestCount();

        rig.details->showSection("card");
        QCOMPARE(rig.details->section(), QStringLiteral("card"));
        QVERIFY(rig.details->listing().isEmpty());
        QCOMPARE(rig.details->busy(), overviewLoading);
        QCOMPARE(rig.server.requestCount(), sent);

        // The stock answer with its three rows comes in only now, and must not fill the card's
        // empty listing.
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.details->section(), QStringLiteral("card"));
        QVERIFY(rig.details->listing().isEmpty());
        QCOMPARE(rig.details->overview(), overviewAnswer().toVariantMap());
        // With no listing to name a page, the navigation state reports page 1.
        QCOMPARE(rig.details->navigationState().value("page"), QVariant(1));
    }

    void onlyTheLastSectionReadCounts_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("answers in order") << false;
        QTest::newRow("answers reversed") << true;
    }

    // Two section reads are in flight at once and are answered in either order. Only the later
    // call, movements, may fill the listing.
    void onlyTheLastSectionReadCounts()
    {
        QFETCH(bool, newestFirst);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on(
            "GET", kProduct + "purchases", FakeResponse::json(listAnswer(2, "old")).held());
        rig.server.on("GET", kMovements, FakeResponse::json(listAnswer(3, "new")).held());
        rig.details->showSection("purchases");
        // The first read has to reach the server before the second starts; this fixes the held
        // answers at index 0 for purchases and 1 for movements.
        QVERIFY(rig.held(1));
        rig.details->showSection("movements", 2);
        QVERIFY(rig.held(2));

        rig.server.release(newestFirst ? 1 : 0);
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 1; }));
        // Busy follows the read that counts, not the connection: once movements has answered it is
        // false, although the purchases request is still in flight.
        QCOMPARE(rig.details->busy(), !newestFirst);
        // In the other order the purchases answer has arrived and been dropped, so the listing has
        // no rows yet.
        QCOMPARE(ids(rig.details->listing()),
            newestFirst ? QStringList({ "new-0", "new-1", "new-2" }) : QStringList());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.details->section(), QStringLiteral("movements"));
        QCOMPARE(ids(rig.details->listing()), QStringList({ "new-0", "new-1", "new-2" }));
    }

    void busyHoldsUntilBothReadsAnswered_data()
    {
        // The overview is requested before the section, which makes it index 0 among the held
        // answers.
        QTest::addColumn<int>("first"); // index of the held answer released first
        QTest::newRow("overview first") << 0;
        QTest::newRow("section first") << 1;
    }

    void busyHoldsUntilBothReadsAnswered()
    {
        QFETCH(int, first);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kProduct + "overview", FakeResponse::json(overviewAnswer()).held());
        rig.server.on(
            "GET", kProduct + "warehouse-stocks", FakeResponse::json(listAnswer(1)).held());
        rig.details->openProduct("P-1");
        QVERIFY(rig.held(2));
        rig.server.release(first);
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 1; }));
        QVERIFY(rig.details->busy());
        // Each answer is shown as soon as it arrives, without waiting for the other. Only the part
        // still held is empty.
        QCOMPARE(rig.details->overview().isEmpty(), first == 1);
        QCOMPARE(ids(rig.details->listing()).isEmpty(), first == 0);
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(!rig.details->busy());
        QCOMPARE(rig.details->overview(), overviewAnswer().toVariantMap());
        QCOMPARE(ids(rig.details->listing()), QStringList { "r-0" });
    }

    void anotherProductDropsTheFirstOnesAnswers()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kProduct + "overview", FakeResponse::json(overviewAnswer()).held());
        rig.server.on(
            "GET", kProduct + "warehouse-stocks", FakeResponse::json(listAnswer(3, "P1")).held());
        rig.server.on("GET", "/api/v1/products/P-2/overview",
            FakeResponse::json(QJsonObject { { "unit_code", "ADET" } }).held());
        rig.server.on("GET", "/api/v1/products/P-2/warehouse-stocks",
            FakeResponse::json(listAnswer(1, "P2")).held());
        rig.details->openProduct("P-1");
        QVERIFY(rig.held(2));
        rig.details->openProduct("P-2");
        QVERIFY(rig.held(4));

        // The second product's answers first, then the stale ones.
        rig.server.release(2);
        rig.server.release(2);
        QVERIFY(TestSupport::waitUntil([&rig] { return !rig.details->busy(); }));
        rig.server.releaseAll();
        // busy() is already false while the first product's answers are outstanding, so it cannot
        // tell when they have come in.
        QVERIFY(rig.drained());
        QCOMPARE(rig.details->productId(), QStringLiteral("P-2"));
        QCOMPARE(rig.details->overview().value("unit_code").toString(), QStringLiteral("ADET"));
        QCOMPARE(ids(rig.details->listing()), QStringList { "P2-0" });
        QVERIFY(!rig.details->busy());
    }

    void signOutClearsAndDropsLateAnswers()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // Sets filters so that the cleared state after signing out differs from the state before
        // it.
        rig.details->filter("W1", "acme", "ISSUE");
        QVERIFY(rig.idle());
        rig.server.on("GET", kProduct + "overview", FakeResponse::json(overviewAnswer()).held());
        rig.server.on(
            "GET", kProduct + "warehouse-stocks", FakeResponse::json(listAnswer(3)).held());
        rig.details->reload();
        QVERIFY(rig.held(2));
        rig.changes = 0;
        rig.session->logout();
        // Signing out clears the controller within the call and reports it through changed(); no
        // waiting is needed.
        QVERIFY(rig.changes > 0);
        verifyCleared(*rig.details);
        rig.changes = 0;
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        // The two late answers must not only leave the state alone but also cause no notification.
        QCOMPARE(rig.changes, 0);
        verifyCleared(*rig.details);
    }

    // Saves the state, clears the controller and restores it, then expects the same state and a
    // single read of the right page.
    void navigationStateRoundTrip()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // The answer names page 3 itself, because an answer without a page counts as page 1.
        rig.server.on("GET", kProduct + "analysis",
            FakeResponse::json(QJsonObject { { "items", QJsonArray() }, { "page", 3 } }));
        rig.details->filter("W1", " acme ", "RECEIPT");
        rig.details->showAnalysis("year");
        rig.details->showSection("analysis", 3);
        QVERIFY(rig.idle());
        const QVariantMap state = rig.details->navigationState();
        QCOMPARE(state,
            QVariantMap(
                { { "id", "P-1" }, { "section", "analysis" }, { "grain", "year" }, { "page", 3 },
                    { "warehouse_id", "W1" }, { "search", " acme " }, { "type", "RECEIPT" } }));

        rig.details->clear();
        verifyCleared(*rig.details);
        rig.server.clearRequests();
        rig.details->restoreNavigation(state);
        QVERIFY(rig.idle());
        // The analysis sends neither the search nor the type, yet both have to be back in the
        // navigation state, the search with its outer blanks.
        QCOMPARE(rig.sent(),
            QStringList({ "GET " + kProduct + "overview",
                "GET " + kProduct + "analysis?page=3&warehouse_id=W1&grain=year" }));
        QCOMPARE(rig.details->navigationState(), state);
        QCOMPARE(rig.details->overview(), overviewAnswer().toVariantMap());
    }

    // Where showSection() and showAnalysis() ignore a bad value together with the call, restoring
    // replaces it and goes on: page -2 becomes 1 and the grain "YEAR" becomes "month". Only an
    // unusable id stops everything.
    void restoreReadsTheStateLeniently_data()
    {
        QTest::addColumn<QVariantMap>("state");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("grain");

        const QString overview = "GET " + kProduct + "overview";
        QTest::newRow("grain in capitals restores month")
            << QVariantMap { { "id", "P-1" }, { "section", "analysis" }, { "grain", "YEAR" } }
            << QStringList { overview, "GET " + kProduct + "analysis?page=1&grain=month" }
            << "analysis"
            << "month";
        QTest::newRow("only an id")
            << QVariantMap { { "id", "P-1" } }
            << QStringList { overview, "GET " + kProduct + "warehouse-stocks?page=1" } << "stock"
            << "month";
        QTest::newRow("page below 1")
            << QVariantMap { { "id", "P-1" }, { "section", "sales" }, { "page", -2 } }
            << QStringList { overview, "GET " + kProduct + "sales?page=1" } << "sales"
            << "month";
        // The section name is not recognised, so no list is read and stock stays selected; the
        // valid grain is still taken over.
        QTest::newRow("unknown section reads the overview alone")
            << QVariantMap { { "id", "P-1" }, { "section", "Sales" }, { "grain", "year" } }
            << QStringList { overview } << "stock"
            << "year";
        QTest::newRow("long search cut")
            << QVariantMap { { "id", "P-1" }, { "section", "purchases" },
                   { "search", QString(140, QLatin1Char('s')) } }
            << QStringList { overview,
                   "GET " + kProduct + "purchases?page=1&search=" + QString(128, QLatin1Char('s')) }
            << "purchases"
            << "month";
        // Nothing of such a state is used, not even the warehouse: verifyCleared() expects the
        // filter to be empty.
        QTest::newRow("no id stays cleared")
            << QVariantMap { { "section", "sales" }, { "warehouse_id", "W1" } } << QStringList()
            << "stock"
            << "month";
        QTest::newRow("an id that is no segment stays cleared")
            << QVariantMap { { "id", ".." }, { "section", "sales" } } << QStringList() << "stock"
            << "month";
    }

    void restoreReadsTheStateLeniently()
    {
        QFETCH(QVariantMap, state);
        QFETCH(QStringList, sent);
        QFETCH(QString, section);
        QFETCH(QString, grain);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A product is open beforehand, so the rows without a usable id also prove that a failed
        // restore closes it.
        QVERIFY(rig.opened());
        rig.details->restoreNavigation(state);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), sent);
        QCOMPARE(rig.details->section(), section);
        QCOMPARE(rig.details->grain(), grain);
        if (sent.isEmpty())
            verifyCleared(*rig.details);
    }

    void restoreNeedsASession()
    {
        Rig rig;
        rig.details->restoreNavigation({ { "id", "P-1" }, { "section", "sales" } });
        verifyCleared(*rig.details);
        QCOMPARE(rig.api.inFlightCount(), 0);
        // Nobody signs in here, so the complete request log can be expected to be empty.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        WrongShapes::addColumns();
        // The first argument comes back as "op" in the test and selects the read that gets the bad
        // body. The section expects a list envelope, the overview a plain object.
        WrongShapes::addRows("section", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("overview", AnswerReader::Shape::Object);
    }

    // A body of the wrong shape has to count as a failed read, and the failure of one read must
    // not spill over to the other.
    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // The body is labelled as JSON in every row, so it is the content that gets refused and
        // not the content type.
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        if (op == "section") {
            rig.server.on("GET", kProduct + "sales", wrong);
            rig.details->showSection("sales", 2);
            QVERIFY(rig.idle());
            // The failed page keeps only its number, as for any failed read.
            QCOMPARE(rig.details->listing(), QVariantMap({ { "page", 2 } }));
            QCOMPARE(rig.details->overview(), overviewAnswer().toVariantMap());
        } else {
            // Takes the place of the ordinary overview answer for the reload. The section read
            // still gets the empty list, so the error can only come from the overview.
            rig.server.on("GET", kProduct + "overview", wrong);
            rig.details->reload();
            QVERIFY(rig.idle());
            QVERIFY(rig.details->overview().isEmpty());
        }
        QVERIFY2(WrongShapes::unusable(rig.details->error()), qPrintable(rig.details->error()));
    }
};

// Runs the tests under a QCoreApplication, which provides the event loop for the requests without
// needing a display. The .moc include below is required because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestProductDetailsController)

#include "tst_productdetailscontroller.moc"
