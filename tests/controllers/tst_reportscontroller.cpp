/*
 * Tests ReportsController against a fake HTTP server: which requests it sends, what it keeps of an
 * answer, which signals it emits, and what an export leaves on disk. Rig joins the controller to
 * the shared ControllerRig, logs its signals by name and answers report requests that have no
 * route of their own. A typical test signs in, shows a report with shown(), sets a route, calls
 * the controller, waits for it to settle and compares state, log, requests and files. Routes
 * marked held() keep their answer back until releaseAll(), which lets a test act while a request
 * is on its way. Where a call must do nothing, snapshot() is compared before and after it.
 */
#include "ControllerRig.h"
#include "FailingFileSaver.h"
#include "FullFileSystem.h"
#include "ReportsController.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using TestSupport::contentsOf;
using TestSupport::entriesOf;
using TestSupport::utc;
using TestSupport::writeFile;

const QString kReports = QStringLiteral("/api/v1/reports");
// The tests compare these sentences with message(), some in full and some by their start, so a
// reworded sentence in the controller has to be changed here too.
const QString kBadPeriod = QStringLiteral("Tarihleri GG.AA.YYYY biçiminde girin; başlangıç ≤ "
                                          "bitiş ve en fazla 366 gün olmalı.");
const QString kNoKind = QStringLiteral("Geçerli bir rapor seçin.");
const QString kNotWritten
    = QStringLiteral("Rapor kaydedilemedi; yazılabilir başka bir konum seçin.");
const QString kNotAReportFile = QStringLiteral("Sunucu geçerli bir rapor dosyası döndürmedi.");
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
// The media types serve both as the Content-Type of the fake downloads and as the Accept header
// expected of an export request.
const QByteArray kPdfType = "application/pdf";
const QByteArray kXlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
// File bodies with bytes that a text conversion would damage.
const QByteArray kPdf = QByteArray("%PDF-1.4\n1 0 obj <<>> endobj\n\x00\xff trailer\n%%EOF\n", 47);
// The length is given because a QByteArray built from a plain literal stops at the first zero
// byte, which would keep only 5 of these 12 bytes.
const QByteArray kXlsx = QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00\xfe\xca", 12);

// The filters the page sends by default for March 2026.
QVariantMap pageDefaults()
{
    // The blank entries are here on purpose: the page sends them, and the controller is expected
    // to leave them out of the query. With these defaults only the two dates, group_by and
    // stock_filter reach the server.
    return QVariantMap { { "start_date", "2026-03-01" }, { "end_date", "2026-03-31" },
        { "group_by", "DAY" }, { "search", "" }, { "warehouse_id", "" }, { "product_id", "" },
        { "category_id", "" }, { "customer_id", "" }, { "project_id", "" },
        { "stock_filter", "ALL" } };
}

QJsonObject reportOf(const QString &kind, int rows, int page = 1)
{
    // The row number becomes a two-digit day, so row 0 has the period 2026-03-01 and row 24 has
    // 2026-03-25. More than 31 rows would give days that March does not have.
    QJsonArray items;
    for (int i = 0; i < rows; ++i)
        items.append(QJsonObject {
            { "period", QStringLiteral("2026-03-%1").arg(i + 1, 2, 10, QLatin1Char('0')) },
            { "grand_total", "1250.00" } });
    // The total follows the number of rows while pages stays at 3, so a test that needs the two to
    // disagree with the rows overwrites them in the returned object.
    return QJsonObject { { "kind", kind }, { "items", items }, { "total", rows }, { "page", page },
        { "pages", 3 }, { "period_label", "01.03.2026 - 31.03.2026" } };
}

// The controller on the shared core, with a log of its signals. Every report
// request without a route of its own gets a sales report of three rows.
struct Rig : ControllerRig
{
    // A saver passed in stays the caller's and must outlive the rig, as only its address is kept.
    // Without one the rig's own plainSaver is used.
    explicit Rig(FileSaver *fileSaver = nullptr)
        : saver(fileSaver ? fileSaver : &plainSaver)
    {
        reports = std::make_unique<ReportsController>(&api, session.get(), saver);
        // Gives the shared rig this controller's busy state, so that waiting on the rig takes the
        // controller's work into account.
        busy = [this] { return reports->busy(); };
        // The kind is the fifth section of the path, counting the empty one before the first
        // slash: "/api/v1/reports/sales" gives "", "api", "v1", "reports", "sales". The page asked
        // for is echoed in the answer, so a test can tell from the report which page it is looking
        // at.
        server.setFallback([](const FakeRequest &request) {
            const QString kind = request.path.section('/', 4, 4);
            return FakeResponse::json(reportOf(kind, 3, request.queryValue("page").toInt()));
        });
        // The three signals share one log, so tests can check their order as well as their number.
        // fileSaved is kept apart in savedFiles because its URL matters, and it therefore does not
        // show up in the log.
        note(reports.get(), &ReportsController::changed, "changed");
        note(reports.get(), &ReportsController::loaded, "loaded");
        note(reports.get(), &ReportsController::reset, "reset");
        QObject::connect(reports.get(), &ReportsController::fileSaved,
            [this](const QUrl &url) { savedFiles << url; });
    }

    // Shows page `page` of `kind` with the default filters; logs start empty.
    bool shown(const QString &kind = QStringLiteral("sales"), int page = 1)
    {
        // A load that was refused or failed leaves no report in a fresh rig, so the check for an
        // empty report turns it into false and the caller's QVERIFY stops the test there. The logs
        // are cleared last, after the load has added its own request and signals.
        reports->load(kind, pageDefaults(), page);
        if (!idle() || reports->report().isEmpty())
            return false;
        return logsCleared();
    }

    // The page number of every report request sent, in order.
    QStringList pagesAsked() const
    {
        // The path prefix keeps out requests made for other purposes. Exports lie under the same
        // prefix and would be listed too, with the page they ask for.
        QStringList pages;
        for (const FakeRequest &request : server.requests())
            if (request.path.startsWith(kReports))
                pages << request.queryValue("page");
        return pages;
    }

    // Every state a refused call must leave alone.
    QVariantList snapshot() const
    {
        // The order of the values matters to signOutDuringAnExportWritesNothing, which compares
        // the list with literal values: report, export result, busy, failed, message.
        return { reports->report(), reports->exportResult(), reports->busy(), reports->failed(),
            reports->message() };
    }

    // Declared before the controller, and so destroyed after it, as the controller may hold a
    // pointer to it.
    FileSaver plainSaver;
    FileSaver *saver;
    std::unique_ptr<ReportsController> reports;
    QList<QUrl> savedFiles;
};

} // namespace

// Lets a FakeResponse be a column of a test table and be fetched with QFETCH. The macro
// specializes a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FakeResponse)

class TestReportsController : public QObject
{
    Q_OBJECT

private slots:
    // -- what a report may hold ------------------------------------------------

    // A row's figure that is no figure is shown as missing and the rest of
    // the row kept; a figure that comes as a number, as a report may give
    // it, is shown as its text. A report whose kind, count or comparison
    // cannot be trusted is not shown at all, as a comparison without its
    // percent says the period before sold nothing.
    void reportFiguresAreFiguresOrMissing_data()
    {
        // The key is a dotted path into the report built by the test. It names the one value that
        // is replaced, and the rest of the report stays sound.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("shown");
        // What the row or the summary shows there: undefined when missing.
        QTest::addColumn<QJsonValue>("taken");
        // An undefined QJsonValue marks a key that must be absent. A null would not do, since null
        // is itself a value that JSON can carry.
        const QJsonValue missing(QJsonValue::Undefined);
        QTest::newRow("sales total as a number") << "sales" << QByteArray("items.0.grand_total")
                                                 << QJsonValue(1250) << true << QJsonValue("1250");
        QTest::newRow("sales bar as text") << "sales" << QByteArray("items.0.bar_percent")
                                           << QJsonValue("45.5") << true << QJsonValue("45.5");
        // A bar is a share of 100, so 150 is dropped although it is a proper number. The row
        // stays, without its bar.
        QTest::newRow("sales bar past 100 %")
            << "sales" << QByteArray("items.0.bar_percent") << QJsonValue(150) << true << missing;
        QTest::newRow("sales period as a number") << "sales" << QByteArray("items.0.period")
                                                  << QJsonValue(2026) << true << QJsonValue("2026");
        // Counts are treated more strictly than amounts: a document count that comes as text is
        // dropped, while an amount may come as text or as a number.
        QTest::newRow("sales documents as text") << "sales" << QByteArray("items.0.document_count")
                                                 << QJsonValue("3") << true << missing;
        QTest::newRow("stock value as a number") << "stock" << QByteArray("items.0.stock_value_net")
                                                 << QJsonValue(10.5) << true << QJsonValue("10.5");
        // A unit cost below zero counts as no figure. The total cost of a movement is another
        // matter: the test's sound row holds -25.00 there.
        QTest::newRow("stock cost below zero") << "stock" << QByteArray("items.0.unit_cost_net")
                                               << QJsonValue("-1.0000") << true << missing;
        QTest::newRow("movement cost as a list")
            << "movements" << QByteArray("items.0.total_cost_net") << QJsonValue(QJsonArray())
            << true << missing;
        QTest::newRow("a kind of no report")
            << "sales" << QByteArray("kind") << QJsonValue("purchases") << false << missing;
        QTest::newRow("total as text")
            << "sales" << QByteArray("total") << QJsonValue("3") << false << missing;
        // The same kind of slip that only changes a row's figure into text costs the whole report
        // here, because the comparison is not shown without its percent.
        QTest::newRow("comparison percent as a number")
            << "sales" << QByteArray("comparison.change_percent") << QJsonValue(12.5) << false
            << missing;
        QTest::newRow("summary value as a number")
            << "sales" << QByteArray("summary.0.value") << QJsonValue(1250) << true
            << QJsonValue("1250");
        QTest::newRow("summary value as a record") << "sales" << QByteArray("summary.0.value")
                                                   << QJsonValue(QJsonObject()) << true << missing;
    }

    void reportFiguresAreFiguresOrMissing()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, shown);
        QFETCH(QJsonValue, taken);
        // Starts from a report of one row and fills in valid figures, so that a failure or a
        // missing key can only come from the value replaced below.
        QJsonObject report = reportOf(kind, 1);
        QJsonObject row = report.value("items").toArray().at(0).toObject();
        row.insert("document_count", 2);
        row.insert("stock_value_net", "125.00");
        row.insert("unit_cost_net", "12.5000");
        row.insert("total_cost_net", "-25.00");
        report.insert("comparison",
            QJsonObject { { "change_net", "125.00" }, { "change_percent", "12.50" } });
        report.insert("summary",
            QJsonArray { QJsonObject { { "label", "Net satış" }, { "value", "1.250,00 TRY" } } });
        // For "items.0.bar_percent" the parts are "items", "0" and "bar_percent". Only the first
        // and last are used: the first chooses the branch and the last is the key to replace. The
        // index is there for the reader, since the report has a single row and a single summary
        // entry.
        const QList<QByteArray> path = key.split('.');
        if (path.first() == "items") {
            row.insert(QString::fromLatin1(path.last()), value);
            report.insert("items", QJsonArray { row });
        } else if (path.size() == 1) {
            report.insert(QString::fromLatin1(key), value);
        } else if (path.first() == "comparison") {
            QJsonObject comparison = report.value("comparison").toObject();
            comparison.insert(QString::fromLatin1(path.last()), value);
            report.insert("comparison", comparison);
        } else {
            report.insert("summary",
                QJsonArray { QJsonObject { { "label", "Net satış" }, { "value", value } } });
        }
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kReports + "/" + kind, FakeResponse::json(report));
        rig.reports->load(kind, pageDefaults(), 1);
        QVERIFY(rig.idle());
        // The rows that replace kind, total or the comparison all expect no report and end here.
        // Below this point the path therefore starts with either "items" or "summary", which is
        // what the choice of holder relies on.
        if (!shown) {
            QVERIFY(rig.reports->failed());
            QVERIFY2(
                WrongShapes::unusable(rig.reports->message()), qPrintable(rig.reports->message()));
            QVERIFY(rig.reports->report().isEmpty());
            return;
        }
        QVERIFY(!rig.reports->failed());
        const QString field = QString::fromLatin1(path.last());
        const QVariantMap holder = path.first() == "items"
            ? rig.reports->report().value("items").toList().value(0).toMap()
            : rig.reports->report().value("summary").toList().value(0).toMap();
        // Missing means that the key is not there at all, so an empty text or a null under it
        // would fail the test.
        if (taken.isUndefined())
            QVERIFY(!holder.contains(field));
        else
            QCOMPARE(holder.value(field), taken.toVariant());
        // The period shows that the rest of the row was kept. The case that replaces the period
        // itself is left out: its row holds the number 2026, for which QJsonValue::toString()
        // gives an empty text, while the controller shows "2026".
        if (path.first() == "items" && field != QLatin1String("period"))
            QCOMPARE(holder.value("period").toString(), row.value("period").toString());
    }

    // The columns are the server's: a row keeps every key they name, as it
    // comes, beside those the client knows of; what no column names goes.
    void rowsKeepWhatTheirColumnsName()
    {
        // Two keys are named by columns, one by detail_columns and one by neither, so the test
        // covers both lists and the key that has to go.
        QJsonObject report = reportOf("sales", 1);
        report.insert("columns",
            QJsonArray { QJsonObject { { "key", "period" }, { "label", "DÖNEM" } },
                QJsonObject { { "key", "quantity" }, { "label", "MİKTAR" } },
                QJsonObject { { "key", "returned" }, { "label", "İADE" } } });
        report.insert("detail_columns",
            QJsonArray { QJsonObject { { "key", "channel" }, { "label", "KANAL" } } });
        QJsonObject row = report.value("items").toArray().at(0).toObject();
        row.insert("quantity", "12.000");
        row.insert("returned", 2);
        row.insert("channel", "Mağaza");
        row.insert("internal_note", "kimse okumaz");
        report.insert("items", QJsonArray { row });
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kReports + "/sales", FakeResponse::json(report));
        rig.reports->load("sales", pageDefaults(), 1);
        QVERIFY(rig.idle());
        QVERIFY2(!rig.reports->failed(), qPrintable(rig.reports->message()));
        const QVariantMap first = rig.reports->report().value("items").toList().value(0).toMap();
        QCOMPARE(first.value("quantity").toString(), QStringLiteral("12.000"));
        // The server sends the number 2 here. The comparison is made on its text, so it holds for
        // a kept number as well as for one turned into text.
        QCOMPARE(first.value("returned").toString(), QStringLiteral("2"));
        QCOMPARE(first.value("channel").toString(), QStringLiteral("Mağaza"));
        // The other keys prove that the row was kept; this one was named in neither list and must
        // not reach the page.
        QVERIFY(!first.contains("internal_note"));
    }

    // -- the query ------------------------------------------------------------

    void queryHoldsTheKnownFiltersInKeyOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");
        // Keys are sorted by name, which is why group_by stands between the two dates. The page
        // and the page size follow after the sorted filters and are not sorted among them.
        const QString period = "end_date=2026-03-31&group_by=DAY&start_date=2026-03-01";
        QTest::newRow("the page's defaults")
            << "sales" << pageDefaults() << 1
            << "/api/v1/reports/sales?" + period + "&stock_filter=ALL&page=1&page_size=20";
        // Each change here must leave no trace in the query. Spaces and a tab count as blank, an
        // invalid QVariant and a map are no usable values, and token is no known filter. The page
        // and page_size keys must not win over the page argument and the fixed size of 20, so the
        // query ends in page=2 and page_size=20.
        QVariantMap blanks = pageDefaults();
        blanks.insert("search", "   ");
        blanks.insert("warehouse_id", "\t");
        blanks.insert("page_size", "5000");
        blanks.insert("page", "9");
        blanks.insert("token", "sızmamalı");
        blanks.insert("group_by", QVariant());
        blanks.insert("stock_filter", QVariantMap { { "value", "LOW" } });
        QTest::newRow("blank values and unknown keys stay home")
            << "stock" << blanks << 2
            << "/api/v1/reports/stock?end_date=2026-03-31&start_date=2026-03-01"
               "&page=2&page_size=20";
        // Covers a number as a value, outer spaces that are trimmed, and characters that would
        // break the query if sent as they are. An unencoded "+" is commonly read as a space, "&"
        // would start a new key and "#" would end the query. The letter ğ becomes its two UTF-8
        // bytes, C4 and 9F.
        QVariantMap every = pageDefaults();
        every.insert("category_id", 7);
        every.insert("customer_id", " cus/1 ");
        every.insert("product_id", "prd 9");
        every.insert("project_id", "job-2");
        every.insert("search", "  A+B & C=D ğ#  ");
        every.insert("stock_filter", "IDLE");
        every.insert("warehouse_id", "wh-1");
        QTest::newRow("every key, trimmed and encoded")
            << "movements" << every << 5
            << "/api/v1/reports/movements?category_id=7&customer_id=cus%2F1"
               "&end_date=2026-03-31&group_by=DAY&product_id=prd%209&project_id=job-2"
               "&search=A%2BB%20%26%20C%3DD%20%C4%9F%23&start_date=2026-03-01"
               "&stock_filter=IDLE&warehouse_id=wh-1&page=5&page_size=20";
    }

    void queryHoldsTheKnownFiltersInKeyOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, filters);
        QFETCH(int, page);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.reports->load(kind, filters, page);
        // The load has to be busy before it returns, without waiting for the event loop, so that
        // the page can react at once.
        QVERIFY(rig.reports->busy());
        QVERIFY(rig.idle());
        // The whole list is compared, so a second request or another method fails the test as well
        // as a different query.
        QCOMPARE(rig.sent(), QStringList { "GET " + target });
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.header("Accept"), "application/json");
        QVERIFY(request.header("Authorization").startsWith("Bearer "));
        // The first change marks the start of the load and the second its result. The loaded
        // signal comes last, so a listener finds the new report in place.
        QCOMPARE(rig.log, QStringList({ "changed", "changed", "loaded" }));
    }

    // -- the period -------------------------------------------------------------

    void periodRule_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("valid");
        // Both ends count. From 1 January to 31 December 2024 there are 365 steps and so 366 days,
        // the longest period allowed; the next row has 367.
        QTest::newRow("a leap year, 366 days") << "2024-01-01"
                                               << "2024-12-31" << true;
        QTest::newRow("one day more") << "2024-01-01"
                                      << "2025-01-01" << false;
        QTest::newRow("one day") << "2026-03-01"
                                 << "2026-03-01" << true;
        QTest::newRow("end before start") << "2026-03-02"
                                          << "2026-03-01" << false;
        // Together with the next three rows this fixes the years at 2000 to 2100, checked at each
        // end: a start in 1999 is refused even if the end lies in range, and so is an end in 2101.
        QTest::newRow("start in 1999") << "1999-12-31"
                                       << "2000-01-01" << false;
        QTest::newRow("first year") << "2000-01-01"
                                    << "2000-01-31" << true;
        QTest::newRow("last year") << "2100-01-01"
                                   << "2100-12-31" << true;
        QTest::newRow("end in 2101") << "2100-12-31"
                                     << "2101-01-01" << false;
        // Only the form YYYY-MM-DD with leading zeros passes. The following rows each break that
        // form in one way, and the 29 February row keeps the form but names a day that 2023 does
        // not have.
        QTest::newRow("day.month.year") << "01.01.2024"
                                        << "2024-01-31" << false;
        QTest::newRow("slashes") << "2024/01/01"
                                 << "2024-01-31" << false;
        QTest::newRow("no leading zero") << "2024-1-01"
                                         << "2024-01-31" << false;
        QTest::newRow("date with a time") << "2024-01-01T00:00"
                                          << "2024-01-31" << false;
        QTest::newRow("impossible day") << "2023-02-29"
                                        << "2023-03-31" << false;
        QTest::newRow("no end") << "2024-01-01"
                                << "" << false;
    }

    void periodRule()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, valid);
        // The rule is a static method, so it is tested without a rig, a session or a server.
        QCOMPARE(ReportsController::periodValid(start, end), valid);
    }

    // A refused period clears the report and supersedes a load on its way;
    // paging and reloading repeat the refusal with the same filters.
    void refusedPeriodStaysRefused()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.shown());
        // The answer has five rows and is held back, so it is still on its way when the refused
        // load comes in. The fallback would have answered at once.
        rig.server.on("GET", kReports + "/sales", FakeResponse::json(reportOf("sales", 5)).held());
        rig.reports->load("sales", pageDefaults());
        QVERIFY(rig.held(1));
        QVariantMap refused = pageDefaults();
        refused.insert("start_date", "01.03.2026");
        rig.log.clear();
        rig.reports->load("sales", refused);
        // The refusal is complete when load() returns. The earlier load no longer counts as busy
        // although the server has not answered it yet.
        QVERIFY(!rig.reports->busy());
        QVERIFY(rig.reports->failed());
        QCOMPARE(rig.reports->message(), kBadPeriod);
        QVERIFY(rig.reports->report().isEmpty());
        // The log was cleared just before the call, so this is the one change made by the refusal.
        // No loaded signal may follow it.
        QCOMPARE(rig.log, QStringList { "changed" });

        // Now the superseded answer arrives. It must bring neither its five rows nor a signal, and
        // the refusal has to stay in place.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.reports->report().isEmpty());
        QCOMPARE(rig.reports->message(), kBadPeriod);
        QCOMPARE(rig.log, QStringList { "changed" });

        // The refused filters were taken over as the current ones, so paging and reloading check
        // them again. Each call adds one changed signal to the one already logged, three in all,
        // and nothing is sent.
        rig.server.clearRequests();
        rig.reports->page(2);
        rig.reports->reload();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.reports->message(), kBadPeriod);
        QCOMPARE(rig.log, QStringList({ "changed", "changed", "changed" }));
    }

    // -- kinds, pages and answers -------------------------------------------------

    void unknownKindKeepsTheShownReport_data()
    {
        // Kinds are matched exactly, letter case included. The kind becomes a part of the request
        // path, so one that contains slashes would lead to another address if it were sent.
        QTest::addColumn<QString>("kind");
        QTest::newRow("upper case") << "SALES";
        QTest::newRow("empty") << "";
        QTest::newRow("another area") << "finance";
        QTest::newRow("a path") << "sales/../users";
    }

    void unknownKindKeepsTheShownReport()
    {
        QFETCH(QString, kind);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Kind and page differ from the defaults of shown(), so the reload at the end can prove
        // that it repeats this load and not some starting value.
        QVERIFY(rig.shown("stock", 2));
        const QVariantMap shown = rig.reports->report();
        QVariantMap other = pageDefaults();
        // This search text must not turn up in the query of the reload below: a load refused for
        // its kind does not store its filters either.
        other.insert("search", "başka");
        rig.reports->load(kind, other);
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QVERIFY(rig.reports->failed());
        QCOMPARE(rig.reports->message(), kNoKind);
        QCOMPARE(rig.reports->report(), shown);
        // One change for the message and no loaded signal, although a report is still shown.
        QCOMPARE(rig.log, QStringList { "changed" });
        // The kind and filters of the last accepted load still stand.
        rig.reports->reload();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList { "GET /api/v1/reports/stock?end_date=2026-03-31&group_by=DAY"
                          "&start_date=2026-03-01&stock_filter=ALL&page=2&page_size=20" });
    }

    void pagesAsked_data()
    {
        QTest::addColumn<int>("shownPage"); // 0: the last load failed
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("asked");
        // Page numbers below 1 are raised to 1. A reload takes the page of the report shown, and
        // without a report it goes back to page 1.
        QTest::newRow("page 0") << 1 << "page" << 0 << "1";
        QTest::newRow("page -3") << 1 << "page" << -3 << "1";
        QTest::newRow("page 3") << 1 << "page" << 3 << "3";
        QTest::newRow("reload after page 4") << 4 << "reload" << 0 << "4";
        QTest::newRow("reload after a failure") << 0 << "reload" << 0 << "1";
    }

    void pagesAsked()
    {
        QFETCH(int, shownPage);
        QFETCH(QString, call);
        QFETCH(int, number);
        QFETCH(QString, asked);
        Rig rig;
        QVERIFY(rig.signInAs());
        if (shownPage > 0) {
            QVERIFY(rig.shown("sales", shownPage));
        } else {
            // Page 4 is shown first and then page 5 fails, so the expected page 1 can be neither
            // the page last shown nor the page last tried.
            QVERIFY(rig.shown("sales", 4));
            rig.server.on("GET", kReports + "/sales", FakeResponse::error(503, "Bakımdayız."));
            rig.reports->page(5);
            QVERIFY(rig.idle());
            QVERIFY(rig.reports->failed());
            QCOMPARE(rig.reports->message(), "Bakımdayız.");
            QVERIFY(rig.reports->report().isEmpty());
            // Clears away the request for page 5, so that only the page asked for by the call
            // under test is compared.
            rig.server.clearRequests();
        }
        if (call == "page")
            rig.reports->page(number);
        else
            rig.reports->reload();
        // After the failure the 503 route still stands and the next request fails too. That does
        // no harm here, as only the page number sent is checked.
        QVERIFY(rig.idle());
        QCOMPARE(rig.pagesAsked(), QStringList { asked });
    }

    void pageAndReloadNeedALoadAndQuiet()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // No load has been accepted yet, so there is nothing to page or repeat. Both calls are
        // dropped without a message or a signal, unlike the load of an unknown kind.
        rig.reports->page(2);
        rig.reports->reload();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.log, QStringList());

        rig.server.on("GET", kReports + "/sales", FakeResponse::json(reportOf("sales", 1)).held());
        rig.reports->load("sales", pageDefaults());
        QVERIFY(rig.held(1));
        // While a load is on its way, paging and reloading are dropped and not queued. A new
        // load() is different and takes the place of the earlier one, as the next test shows.
        rig.reports->page(2);
        rig.reports->reload();
        QCOMPARE(rig.server.requestCount(), 1);
        rig.server.releaseAll();
        QVERIFY(rig.idle());
    }

    void ofTwoQuickLoadsOnlyTheSecondShows()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The held answer has nine rows and the fallback gives three, so the count in the message
        // tells which of the two answers was taken.
        rig.server.on("GET", kReports + "/sales", FakeResponse::json(reportOf("sales", 9)).held());
        rig.reports->load("sales", pageDefaults());
        QVERIFY(rig.held(1));
        rig.reports->load("stock", pageDefaults());
        // The first answer is still held back at this point, so the wait is for the kind that is
        // shown. The controller must be idle by then: the superseded request no longer keeps it
        // busy.
        QTRY_COMPARE(rig.reports->report().value("kind"), QVariant("stock"));
        QVERIFY(!rig.reports->busy());
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QCOMPARE(rig.reports->report().value("kind"), QVariant("stock"));
        QCOMPARE(rig.reports->message(), "Rapor hazır · 3 kayıt · Europe/Istanbul");
        // The late answer must not announce itself either, so there is a single loaded signal for
        // two loads.
        QCOMPARE(rig.log.count("loaded"), 1);
    }

    void answerShapes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        // The page size is 20, so 5 of the 25 rows are cut off. The message keeps the server's
        // count of 137, which covers the pages that are not shown.
        QJsonObject many = reportOf("sales", 25);
        many.insert("total", 137);
        QTest::newRow("25 rows keep 20")
            << many << 20 << "Rapor hazır · 137 kayıt · Europe/Istanbul";
        QJsonObject untold = reportOf("sales", 3);
        untold.remove("total");
        QTest::newRow("no total counts the rows")
            << untold << 3 << "Rapor hazır · 3 kayıt · Europe/Istanbul";
        // Of four rows, numbers 1 and 3 counted from 0 become a null and a plain text. Both are
        // dropped, and the message counts the 2 that are left although the answer still says 4.
        QJsonObject holes = reportOf("sales", 4);
        QJsonArray rows = holes.value("items").toArray();
        rows.replace(1, QJsonValue::Null);
        rows.replace(3, QStringLiteral("satır"));
        holes.insert("items", rows);
        QTest::newRow("rows that are no records")
            << holes << 2 << "Rapor hazır · 2 kayıt · Europe/Istanbul";
        // Rows not given are none.
        QJsonObject none = reportOf("sales", 0);
        none.insert("items", QJsonValue::Null);
        QTest::newRow("null rows") << none << 0 << "Rapor hazır · 0 kayıt · Europe/Istanbul";
        none.remove("items");
        none.remove("total");
        QTest::newRow("no rows, no total")
            << none << 0 << "Rapor hazır · 0 kayıt · Europe/Istanbul";
    }

    void answerShapes()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, rows);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kReports + "/sales", FakeResponse::json(answer));
        rig.reports->load("sales", pageDefaults());
        QVERIFY(rig.idle());
        const QVariantMap report = rig.reports->report();
        // The key has to be there even when the answer had none, so an empty report can be told
        // from no report at all.
        QVERIFY(report.contains("items"));
        QCOMPARE(report.value("items").toList().size(), rows);
        QCOMPARE(rig.reports->message(), message);
        QVERIFY(!rig.reports->failed());
    }

    // A failed read of the report shown keeps its rows; a failed read of
    // another page leaves no report.
    void failedLoadKeepsOnlyTheReportOfItsQuery_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("kept");
        // shown() has loaded page 1, so asking for page 1 again repeats the query of the rows on
        // screen and they stay. Page 2 is another query, and the old rows under it would be wrong.
        QTest::newRow("the same page") << 1 << true;
        QTest::newRow("another page") << 2 << false;
    }
    void failedLoadKeepsOnlyTheReportOfItsQuery()
    {
        QFETCH(int, page);
        QFETCH(bool, kept);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.shown());
        const QVariantMap shown = rig.reports->report();
        QVERIFY(!shown.isEmpty());
        rig.server.on("GET", kReports + "/sales", FakeResponse::error(422, "Dönem geçersiz."));
        rig.reports->page(page);
        QVERIFY(rig.idle());
        QVERIFY(rig.reports->failed());
        QVERIFY(rig.reports->message().startsWith("Dönem geçersiz."));
        QCOMPARE(rig.reports->report(), kept ? shown : QVariantMap());
        // A failure gives the same two changes as a success, one at the start and one at the end,
        // but no loaded signal.
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));
    }

    void roleGate_data()
    {
        QTest::addColumn<QString>("role"); // empty: nobody signed in
        // None of these may use reports. The role is matched with its letter case, so "master" in
        // small letters is refused too.
        QTest::newRow("USER") << "USER";
        QTest::newRow("SELLER") << "SELLER";
        QTest::newRow("lower-case master") << "master";
        QTest::newRow("signed out") << "";
    }

    void roleGate()
    {
        QFETCH(QString, role);
        QTemporaryDir dir;
        Rig rig;
        if (!role.isEmpty())
            QVERIFY(rig.signInAs(role));
        // Without the right role every call is dropped in silence. The second load has an unknown
        // kind and still must not set the message for it, so the role is checked before the kind.
        rig.reports->load("sales", pageDefaults());
        rig.reports->load("SALES", pageDefaults());
        rig.reports->page(1);
        rig.reports->reload();
        rig.reports->save("pdf", QUrl::fromLocalFile(dir.filePath("rapor.pdf")));
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.log, QStringList());
        QVERIFY(rig.reports->message().isEmpty());
        QVERIFY(!rig.reports->failed());
    }

    // -- export ----------------------------------------------------------------------

    void exportWritesTheWholeReport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("pdf") << "pdf" << kPdfType << kPdf;
        QTest::newRow("xlsx") << "xlsx" << kXlsxType << kXlsx;
    }

    void exportWritesTheWholeReport()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        // Page 3 is shown so that the export can be seen to ask for page 1: the file holds the
        // whole filtered report and does not depend on the page on screen.
        QVERIFY(rig.shown("stock", 3));
        // The parameter after the media type must not keep the download from being accepted; only
        // the type itself counts.
        rig.server.on("GET", kReports + "/stock/export/" + format,
            FakeResponse::text(body, type + "; charset=binary"));
        // The name holds a space, a percent sequence and a letter outside ASCII. If the URL were
        // decoded once too often, "%25" would shrink to "%" and the file would get another name.
        const QString name = "Stok raporu %25 ç." + format;
        const QUrl target = QUrl::fromLocalFile(dir.filePath(name));
        rig.reports->save(format, target);
        // Busy state and progress message have to be set when save() returns, before the server
        // has answered.
        QVERIFY(rig.reports->busy());
        QCOMPARE(rig.reports->message(), "Filtreli rapor dosyası hazırlanıyor…");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList { "GET /api/v1/reports/stock/export/" + format
                + "?end_date=2026-03-31&group_by=DAY&start_date=2026-03-01&stock_filter=ALL"
                  "&page=1&page_size=20" });
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.header("Accept"), type);
        QVERIFY(!request.hasHeader("Content-Type"));
        QCOMPARE(contentsOf(dir.filePath(name)), body);
        // The chosen name is the only entry in the folder, so no helper file may remain beside the
        // finished one.
        QCOMPARE(entriesOf(dir.path()), QStringList { name });
        // The format is given in upper case although save() took it in lower case, and the file
        // name is the decoded one.
        const QVariantMap expected {
            { "file_name", name },
            { "url", target },
            { "format", format.toUpper() },
            { "kind", "stock" },
            { "period_label", "01.03.2026 - 31.03.2026" },
        };
        QCOMPARE(rig.reports->exportResult(), expected);
        QCOMPARE(rig.reports->message(),
            format.toUpper()
                + " raporu kaydedildi. Görünen sayfa dışındaki filtreli kayıtlar da dahil.");
        QVERIFY(!rig.reports->failed());
        QCOMPARE(rig.savedFiles, QList<QUrl> { target });
        // One change at the start and one at the end. An export does not replace the report, so
        // there is no loaded signal.
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));
        // The report stays shown.
        QCOMPARE(rig.reports->report().value("page").toInt(), 3);

        // A new load clears the facts of the file.
        rig.reports->load("stock", pageDefaults());
        // Checked before the wait: the facts of the old file go as soon as the new load starts,
        // not when its answer comes.
        QVERIFY(rig.reports->exportResult().isEmpty());
        QVERIFY(rig.idle());
    }

    void exportWithoutPeriodLabelKeepsTheKey()
    {
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        QJsonObject answer = reportOf("movements", 2);
        // Without this key the export has no period to copy from the report.
        answer.remove("period_label");
        rig.server.on("GET", kReports + "/movements", FakeResponse::json(answer));
        rig.server.on(
            "GET", kReports + "/movements/export/xlsx", FakeResponse::text(kXlsx, kXlsxType));
        rig.reports->load("movements", pageDefaults());
        QVERIFY(rig.idle());
        rig.reports->save("xlsx", QUrl::fromLocalFile(dir.filePath("m.xlsx")));
        QVERIFY(rig.idle());
        const QVariantMap result = rig.reports->exportResult();
        // The key stays in the result with an invalid value, so a reader finds the same set of
        // keys for each export.
        QVERIFY(result.contains("period_label"));
        QVERIFY(!result.value("period_label").isValid());
        QCOMPARE(result.value("kind"), QVariant("movements"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<QString>("state"); // "shown", "none" (no report), "busy", "failed"
        // The test ends by checking that this file does not exist, so a file of that name already
        // in the temporary folder would make it fail.
        const QUrl local = QUrl::fromLocalFile(QDir::temp().filePath("rapor.pdf"));
        // Formats are matched exactly, in small letters. The row has a valid target and a shown
        // report, so the format is the only reason to refuse.
        QTest::newRow("PDF in upper case") << "PDF" << local << "shown";
        QTest::newRow("csv") << "csv" << local << "shown";
        QTest::newRow("empty format") << "" << local << "shown";
        QTest::newRow("web address") << "pdf" << QUrl("https://ornek.com.tr/rapor.pdf") << "shown";
        // A URL without a scheme is not a local file for QUrl, so a bare name is refused and not
        // resolved against the working folder.
        QTest::newRow("relative name") << "pdf" << QUrl("rapor.pdf") << "shown";
        QTest::newRow("no report yet") << "pdf" << local << "none";
        QTest::newRow("after a failed load") << "xlsx" << local << "failed";
        QTest::newRow("while loading") << "pdf" << local << "busy";
    }

    void saveRefusals()
    {
        QFETCH(QString, format);
        QFETCH(QUrl, target);
        QFETCH(QString, state);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The state "none" has no branch of its own: the rig is only signed in and has loaded
        // nothing.
        if (state == "shown") {
            QVERIFY(rig.shown());
        } else if (state == "failed") {
            rig.server.on("GET", kReports + "/sales", FakeResponse::error(500, "Hata."));
            rig.reports->load("sales", pageDefaults());
            QVERIFY(rig.idle());
        } else if (state == "busy") {
            rig.server.on(
                "GET", kReports + "/sales", FakeResponse::json(reportOf("sales", 1)).held());
            rig.reports->load("sales", pageDefaults());
            QVERIFY(rig.held(1));
        }
        // Drops what the preparation left behind, so the checks see only what save() does. In the
        // busy state the snapshot taken next holds busy as true, and it must stay so.
        rig.server.clearRequests();
        rig.log.clear();
        const QVariantList before = rig.snapshot();
        rig.reports->save(format, target);
        QCOMPARE(rig.log, QStringList());
        QCOMPARE(rig.snapshot(), before);
        // Lets the load of the busy state finish, as the rig could not become idle with an answer
        // held back. An export wrongly queued behind that load would show in the counts below.
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestsTo(kReports + "/sales/export/pdf").size(), 0);
        QCOMPARE(rig.server.requestsTo(kReports + "/sales/export/xlsx").size(), 0);
        QVERIFY(rig.savedFiles.isEmpty());
        QVERIFY(!QFile::exists(QDir::temp().filePath("rapor.pdf")));
    }

    void downloadsThatAreNoReportFileWriteNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        // The declared type is right in this and the next three rows and the content is not, so
        // the first bytes of the body have to be looked at as well.
        QTest::newRow("JSON with the PDF type")
            << "pdf" << FakeResponse::text("{", kPdfType) << kNotAReportFile;
        QTest::newRow("JSON with the workbook type")
            << "xlsx" << FakeResponse::text("{\"error\":{}}", kXlsxType) << kNotAReportFile;
        QTest::newRow("a PDF for a workbook")
            << "xlsx" << FakeResponse::text(kPdf, kXlsxType) << kNotAReportFile;
        // The marker is checked with its dash, so "%PDF" alone is not enough.
        QTest::newRow("%PDF without the dash")
            << "pdf" << FakeResponse::text("%PDF1.4", kPdfType) << kNotAReportFile;
        // The body is a sound PDF, but its type is not the one asked for. A wrong type and an
        // empty body give the general message, unlike content that does not match its type.
        QTest::newRow("the other type") << "pdf" << FakeResponse::text(kPdf, kXlsxType) << kGeneric;
        QTest::newRow("empty body") << "xlsx" << FakeResponse::text("", kXlsxType) << kGeneric;
        // A refusal by the server is shown in the server's own words.
        QTest::newRow("server error")
            << "pdf" << FakeResponse::error(422, "Rapor çok büyük.") << "Rapor çok büyük.";
    }

    void downloadsThatAreNoReportFileWriteNothing()
    {
        QFETCH(QString, format);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The target already exists with older content, which a failed export must leave as it
        // was. The name has no extension, so the same path serves both formats.
        QVERIFY(writeFile(dir.filePath("rapor"), "eski rapor"));
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.shown());
        const QVariantMap shown = rig.reports->report();
        rig.server.on("GET", kReports + "/sales/export/" + format, answer);
        rig.reports->save(format, QUrl::fromLocalFile(dir.filePath("rapor")));
        QVERIFY(rig.idle());
        QVERIFY(rig.reports->failed());
        QVERIFY(rig.reports->message().startsWith(message));
        QVERIFY(rig.reports->exportResult().isEmpty());
        // The report on screen outlives a failed export, although failed() is now true.
        QCOMPARE(rig.reports->report(), shown);
        QVERIFY(rig.savedFiles.isEmpty());
        QCOMPARE(contentsOf(dir.filePath("rapor")), QByteArray("eski rapor"));
        // No second entry may appear, so an unfinished file must not stay behind either.
        QCOMPARE(entriesOf(dir.path()), QStringList { "rapor" });
    }

    void unwritableTargetsKeepWhatWasThere_data()
    {
        // Three rows name a place where writing fails or is made to fail. The empty name stands
        // for a target that is a URL but no local path.
        QTest::addColumn<QString>("name"); // under the folder; empty: a "content" URL
        QTest::addColumn<bool>("breakWrite");
        QTest::newRow("missing folder") << "yok/rapor.pdf" << false;
        QTest::newRow("folder in the file's place") << "klasor" << false;
        QTest::newRow("write broken off midway") << "rapor.pdf" << true;
        QTest::newRow("content document") << "" << false;
    }

    void unwritableTargetsKeepWhatWasThere()
    {
        QFETCH(QString, name);
        QFETCH(bool, breakWrite);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("klasor"));
        QVERIFY(writeFile(dir.filePath("rapor.pdf"), "eski rapor"));
        const QString before = QDir::currentPath();
        // With the working folder inside the test folder, a file written under a relative name by
        // mistake would show in the list of entries below.
        QVERIFY(QDir::setCurrent(dir.path()));
        // Created before the rig, and so destroyed after it, because the controller keeps a
        // pointer to its saver.
        FailingFileSaver failing;
        Rig rig(breakWrite ? &failing : nullptr);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.shown());
        rig.server.on("GET", kReports + "/sales/export/pdf", FakeResponse::text(kPdf, kPdfType));
        rig.reports->save("pdf",
            name.isEmpty() ? QUrl("content://com.ornek.belgeler/document/rapor.pdf")
                           : QUrl::fromLocalFile(dir.filePath(name)));
        // A QVERIFY that fails leaves the method at once, so the outcome is stored until the
        // working folder has been set back. Otherwise later tests would run in a folder that is
        // about to be deleted.
        const bool idle = rig.idle();
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(idle);
        // The download did take place, so these targets fail only when the file is written.
        // saveRefusals covers the targets that are turned down before a request is sent.
        QCOMPARE(rig.server.requestsTo(kReports + "/sales/export/pdf").size(), 1);
        QVERIFY(rig.reports->failed());
        QCOMPARE(rig.reports->message(), kNotWritten);
        QVERIFY(rig.reports->exportResult().isEmpty());
        QVERIFY(rig.savedFiles.isEmpty());
        // The old report has to survive even when the write onto it breaks off midway, so the
        // target cannot be emptied before the new content is complete.
        QCOMPARE(contentsOf(dir.filePath("rapor.pdf")), QByteArray("eski rapor"));
        QCOMPARE(entriesOf(dir.path()), QStringList({ "klasor", "rapor.pdf" }));
        QVERIFY(entriesOf(dir.filePath("klasor")).isEmpty());
    }

    // The real saving helper on a file system that has run full: the report
    // is a few dozen bytes that the disk refuses only at the flush. The page
    // hears the failure sentence, and no file takes the chosen name.
    void fullFileSystemShowsTheFailure()
    {
        FullFileSystem full;
        // Not every machine can provide such a file system, so the test is skipped with the reason
        // and does not fail.
        if (!full.ready())
            QSKIP(qPrintable(full.why()));
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.shown());
        rig.server.on("GET", kReports + "/sales/export/pdf", FakeResponse::text(kPdf, kPdfType));
        rig.reports->save("pdf", QUrl::fromLocalFile(full.filePath("rapor2.pdf")));
        QVERIFY(rig.idle());
        QVERIFY(rig.reports->failed());
        QCOMPARE(rig.reports->message(), kNotWritten);
        QVERIFY(rig.reports->exportResult().isEmpty());
        QVERIFY(rig.savedFiles.isEmpty());
        // The one entry that may remain is "dolu"; neither the chosen name nor a partly written
        // file may stand beside it.
        QCOMPARE(entriesOf(full.path()), QStringList { "dolu" });
    }

    void loadDuringAnExportIsIgnored()
    {
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.shown());
        rig.server.on(
            "GET", kReports + "/sales/export/pdf", FakeResponse::text(kPdf, kPdfType).held());
        // The export is held back at the server, so the calls below arrive while it is still
        // running.
        rig.reports->save("pdf", QUrl::fromLocalFile(dir.filePath("rapor.pdf")));
        QVERIFY(rig.held(1));
        // The snapshot holds the busy state and the progress message, so a call that overwrote the
        // message would be noticed.
        const QVariantList before = rig.snapshot();
        rig.log.clear();
        // A load replaces an earlier load but not an export. The unknown kind is ignored as well
        // and sets no message, so the check for a running export comes before the check of the
        // kind.
        rig.reports->load("stock", pageDefaults());
        rig.reports->load("SALES", pageDefaults());
        rig.reports->page(2);
        rig.reports->reload();
        rig.reports->save("xlsx", QUrl::fromLocalFile(dir.filePath("rapor.xlsx")));
        QCOMPARE(rig.snapshot(), before);
        QCOMPARE(rig.log, QStringList());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // Only the PDF request was sent. The ignored calls were dropped and not kept for later, so
        // nothing starts when the export ends, and no workbook is written.
        QCOMPARE(rig.sent().size(), 1);
        QCOMPARE(entriesOf(dir.path()), QStringList { "rapor.pdf" });
        QCOMPARE(rig.reports->report().value("kind"), QVariant("sales"));
    }

    // -- the end of a session --------------------------------------------------------

    void signOutDuringAnExportWritesNothing()
    {
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.shown());
        rig.server.on(
            "GET", kReports + "/sales/export/xlsx", FakeResponse::text(kXlsx, kXlsxType).held());
        rig.reports->save("xlsx", QUrl::fromLocalFile(dir.filePath("rapor.xlsx")));
        QVERIFY(rig.held(1));
        rig.log.clear();
        rig.session->logout();
        // Signing out acts at once, before the server answers. The changed signal comes first and
        // reset follows, so a listener to reset finds the state already emptied.
        QCOMPARE(rig.log, QStringList({ "changed", "reset" }));
        QCOMPARE(rig.snapshot(), QVariantList({ QVariantMap(), QVariantMap(), false, false, "" }));
        // The download arrives after its session has ended. It must not be written or announced,
        // and the log stays at the two signals of the sign-out.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.savedFiles.isEmpty());
        QCOMPARE(entriesOf(dir.path()), QStringList());
        QCOMPARE(rig.log, QStringList({ "changed", "reset" }));

        // Nothing of the old session can be paged or reloaded by the next one.
        rig.server.clearRequests();
        // The new session starts without a kind, filters or page, so paging and reloading are
        // dropped just as before a first load.
        QVERIFY(rig.signInAs());
        rig.reports->page(2);
        rig.reports->reload();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
    }

    void signOutDuringALoadIgnoresItsAnswer()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kReports + "/sales", FakeResponse::json(reportOf("sales", 4)).held());
        rig.reports->load("sales", pageDefaults());
        QVERIFY(rig.held(1));
        rig.session->logout();
        // The load stops counting as busy on sign-out, although its answer is still held back.
        QVERIFY(!rig.reports->busy());
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        // The late answer holds four rows of the old session. They must not appear after sign-out,
        // and no loaded signal may be given for them.
        QVERIFY(rig.reports->report().isEmpty());
        QCOMPARE(rig.log.count("loaded"), 0);
    }

    // -- the business day --------------------------------------------------------------

    void defaultsAreTurkeysDateAtEachRead_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // The machine runs in New York; Turkey is three hours ahead of UTC.
        QTest::newRow("last second of February in Turkey")
            << utc("2026-02-28T20:59:59Z") << "2026-02-01"
            << "2026-02-28";
        QTest::newRow("first second of March in Turkey")
            << utc("2026-02-28T21:00:00Z") << "2026-03-01"
            << "2026-03-01";
        // At 03:00 UTC it is 06:00 on 1 January in Turkey but still 22:00 on 31 December in New
        // York, so a date taken from the machine's own zone would give the wrong year.
        QTest::newRow("new year's eve in New York") << utc("2027-01-01T03:00:00Z") << "2027-01-01"
                                                    << "2027-01-01";
    }

    void defaultsAreTurkeysDateAtEachRead()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, start);
        QFETCH(QString, end);
        Rig rig;
        // The controller's clock reads this variable by reference, so assigning to it moves the
        // time. Forty days back is a different date in each row, which makes a value kept from the
        // first read show up in the second.
        QDateTime clock = now.addDays(-40);
        rig.reports->setClock([&clock] { return clock; });
        QVERIFY(rig.reports->defaultEnd() != end);
        clock = now;
        // Read through the property system, by the names that QML would use, so a renamed property
        // fails here too.
        QCOMPARE(rig.reports->property("defaultStart").toString(), start);
        QCOMPARE(rig.reports->property("defaultEnd").toString(), end);
        // Moving the clock gives no signal. The dates are worked out when they are read, and
        // nobody is told that they have changed.
        QCOMPARE(rig.log, QStringList());
    }

    // -- answers of the wrong shape ------------------------------------------

    // A report whose rows cannot be read is no report: the failure says so
    // and no count stands over an empty table.
    void wrongShapedAnswersFail_data()
    {
        // The bodies come from a table shared with other tests, here set for an answer that wraps
        // a single report.
        WrongShapes::addColumns();
        WrongShapes::addRows("report", AnswerReader::Shape::Envelope);
    }

    void wrongShapedAnswersFail()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The bodies are sent as JSON with a normal status, so the failure has to come from
        // reading the content and not from the transport.
        rig.server.on("GET", kReports + "/sales", FakeResponse::text(body, "application/json"));
        rig.reports->load("sales", pageDefaults());
        QVERIFY(rig.idle());
        QVERIFY2(WrongShapes::unusable(rig.reports->message()), qPrintable(rig.reports->message()));
        QVERIFY(rig.reports->failed());
        QVERIFY(rig.reports->report().isEmpty());
        // The failure must not be announced as a loaded report, even though the request itself
        // succeeded.
        QCOMPARE(rig.log.count("loaded"), 0);
    }
};

// The test runs with an event loop but without a window system. The class with Q_OBJECT is defined
// in this source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestReportsController)
#include "tst_reportscontroller.moc"
