#include "AccountsController.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "FieldController.h"
#include "ReportsController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

// Answers in the forms the server may give them and the development server
// does not, in the main window against the development server, changed as a
// proxy changes them before they answer:
// - the work order IS-2025-0040 without its visits and the product groups
//   on vehicles: it opens, and its card counts 0 of each; read again while
//   the server fails, it stays on screen with the failure said above it,
//   its own "Yenile" reads it (not the list), and "Servis raporu PDF /
//   yazdır" saves its report;
// - the accepted quote TKL-2026-0040 with an empty delivery: it opens with
//   nothing delivered, and the delivery is offered;
// - the sales report with a column of its own ("MİKTAR" of each period's
//   quantity), totals as numbers and bars as texts: the table shows the
//   column's figures, and the chart each period's total and its bar;
// - the users searched and answered without rows: the list shows none of
//   the accounts it showed before, and says that it found none.
// The pictures are written to test-artifacts/answer-forms/.
class TestAnswerFormScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestAnswerFormScreens()
        : WalkSupport::WindowFixture("answer-forms")
    {
    }

private:
    static inline const QString kWork
        = QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505");
    static inline const QString kQuote = QStringLiteral("/api/v1/quotes/tkl-0040");
    static inline const QString kSalesReport = QStringLiteral("/api/v1/reports/sales");

    // What the proxy does to the answers of one route: changes the record,
    // or answers with a server error in its place.
    struct Rewrite
    {
        QByteArray method;
        QString path;
        std::function<void(QJsonObject &)> change;
        int status = 0;
    };
    QList<Rewrite> m_rewrites;

    FakeResponse rewritten(const FakeRequest &request, const FakeResponse &answer) const
    {
        for (const Rewrite &rewrite : m_rewrites) {
            if (request.method != rewrite.method || request.path != rewrite.path
                || answer.status != 200)
                continue;
            if (rewrite.status != 0)
                return FakeResponse::error(rewrite.status, QStringLiteral("Sunucu hatası"));
            QJsonObject record = QJsonDocument::fromJson(answer.body).object();
            rewrite.change(record);
            FakeResponse changed = answer;
            changed.body = QJsonDocument(record).toJson(QJsonDocument::Compact);
            return changed;
        }
        return answer;
    }

    void rewrite(const QByteArray &method, const QString &path,
        std::function<void(QJsonObject &)> change, int status = 0)
    {
        m_rewrites.append({ method, path, std::move(change), status });
    }

    int reads(const QString &path) const { return m_server.server().requestCount("GET", path); }

    // The facts of the work order's card, label to value, as they show.
    QMap<QString, QString> workFacts() const
    {
        QMap<QString, QString> facts;
        QQuickItem *scope = shown(QStringLiteral("workScope"));
        QString label;
        for (QQuickItem *item : scope ? ClientWindow::itemsBelow(scope) : QList<QQuickItem *>()) {
            if (!item->isVisible())
                continue;
            if (item->objectName() == QLatin1String("taskContextLabel"))
                label = item->property("text").toString();
            else if (item->objectName() == QLatin1String("taskContextValue"))
                facts.insert(label, item->property("text").toString());
        }
        return facts;
    }

    // The page scrolled so that `item` shows, as a person scrolls it.
    void bringIntoView(QQuickItem *item) const
    {
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->property("contentY").isValid() || !up->property("contentHeight").isValid())
                continue;
            auto *content = up->property("contentItem").value<QQuickItem *>();
            if (!content)
                continue;
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most
                = qMax<qreal>(0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", qBound<qreal>(0, top - 24, most));
            break;
        }
        m_client->settle();
    }

    // The texts of the first row of the table whose list is `list`.
    QStringList firstRowCells(const QString &list) const
    {
        QQuickItem *view = shown(list);
        auto *content = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content)
            return {};
        QQuickItem *first = nullptr;
        for (QQuickItem *row : content->childItems()) {
            if (row->isVisible() && row->height() > 0 && (!first || row->y() < first->y()))
                first = row;
        }
        QStringList cells;
        for (QQuickItem *cell : first ? ClientWindow::itemsBelow(first) : QList<QQuickItem *>()) {
            if (cell->isVisible() && cell->parentItem()
                && QByteArray(cell->parentItem()->metaObject()->className()).startsWith("QQuickRow")
                && cell->property("textFormat").isValid())
                cells << cell->property("text").toString();
        }
        return cells;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                return rewritten(request, answer);
            });
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanupTestCase()
    {
        m_server.server().setAnswerFilter({});
        m_client.reset();
    }

    void cleanup()
    {
        shotIfFailed();
        m_rewrites.clear();
        closePopups();
    }

    void workOrderCountsAndItsFailedRead()
    {
        rewrite("GET", kWork, [](QJsonObject &work) {
            work.remove(QStringLiteral("visits"));
            work.remove(QStringLiteral("unreturned_groups"));
        });
        QQuickItem *orders = openWorkSection(kWork.section(QLatin1Char('/'), -1), 0);
        QVERIFY(orders);
        FieldController *field = backend()->field();
        QCOMPARE(field->workOrder().value(QStringLiteral("work_no")).toString(),
            QStringLiteral("IS-2025-0040"));
        m_client->settle();
        shot(QStringLiteral("work-order-without-counts.png"));
        QMap<QString, QString> facts = workFacts();
        QCOMPARE(facts.value(QStringLiteral("Ziyaret")), QStringLiteral("0"));
        QCOMPARE(facts.value(QStringLiteral("Araçta kalan ürün grubu")), QStringLiteral("0"));
        const QString notice
            = shown(QStringLiteral("taskContextNotice"))->property("text").toString();
        QVERIFY(notice != QLatin1String("Adres girilmedi"));

        // Read again while the server fails: the card stays as it was read,
        // the failure is said, and "Yenile" reads the work order itself.
        m_rewrites.clear();
        rewrite("GET", kWork, {}, 500);
        const QString list = QStringLiteral("/api/v1/field/work-orders");
        const int workReads = reads(kWork);
        const int listReads = reads(list);
        QVERIFY(press(QStringLiteral("workRefresh")));
        QVERIFY(TestSupport::waitUntil([this, workReads] { return reads(kWork) > workReads; }));
        QVERIFY(idle(field));
        m_client->settle();
        shot(QStringLiteral("work-order-read-again-failed.png"));
        QCOMPARE(reads(list), listReads);
        QVERIFY(orders->property("detailMode").toBool());
        QCOMPARE(field->workOrder().value(QStringLiteral("work_no")).toString(),
            QStringLiteral("IS-2025-0040"));
        QVERIFY(field->failed());
        const QStringList texts = shownTexts();
        QVERIFY2(
            std::any_of(texts.cbegin(), texts.cend(),
                [](const QString &text) { return text.contains(QStringLiteral("Sunucu hatası")); }),
            "the failure is said");
        facts = workFacts();
        QCOMPARE(facts.value(QStringLiteral("Ziyaret")), QStringLiteral("0"));
        QCOMPARE(shown(QStringLiteral("taskContextNotice"))->property("text").toString(), notice);
        QVERIFY(press(QStringLiteral("workRefresh")));
        QVERIFY(TestSupport::waitUntil([this, workReads] { return reads(kWork) > workReads + 1; }));
        QVERIFY(idle(field));
        QCOMPARE(reads(list), listReads);

        // Its service report is saved from the card still shown.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("servis-raporu.pdf"));
        QVERIFY(press(QStringLiteral("workSection4")));
        QVERIFY(m_client->answerChooser(
            QStringLiteral("workReportChooser"), QUrl::fromLocalFile(file)));
        QVERIFY(press(QStringLiteral("workReport")));
        QVERIFY(TestSupport::waitUntil([&file] { return QFile::exists(file); }));
        QVERIFY(idle(field));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.read(5) == "%PDF-");
        m_client->settle();
        shot(QStringLiteral("work-order-report-saved.png"));
    }

    void quoteWithAnEmptyDelivery()
    {
        rewrite("GET", kQuote,
            [](QJsonObject &quote) { quote.insert(QStringLiteral("delivery"), QJsonObject()); });
        QVERIFY(openQuoteFromList(QStringLiteral("tkl-0040"), kQuote));
        CommerceController *commerce = backend()->commerce();
        QVERIFY2(!commerce->failed(), qPrintable(commerce->message()));
        QCOMPARE(commerce->quote().value(QStringLiteral("quote_no")).toString(),
            QStringLiteral("TKL-2026-0040"));
        QVERIFY(!commerce->quote().contains(QStringLiteral("delivery")));
        QQuickItem *section = waitShown(QStringLiteral("quoteDeliverySection"));
        QVERIFY(section);
        bringIntoView(section);
        shot(QStringLiteral("quote-with-empty-delivery.png"));
        QQuickItem *title = shown(QStringLiteral("quoteDeliveryTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("SATIŞ TESLİMİ"));
        QVERIFY(!shown(QStringLiteral("quoteDeliveryCard")));
        QQuickItem *deliver = waitShown(QStringLiteral("deliverQuoteButton"));
        QVERIFY(deliver);
        QCOMPARE(
            deliver->property("text").toString(), QStringLiteral("Teslimi kaydet ve stoktan düş"));
        leaveQuote();
    }

    void salesReportAsItComes()
    {
        rewrite("GET", kSalesReport, [](QJsonObject &report) {
            QJsonArray columns = report.value(QStringLiteral("columns")).toArray();
            columns.append(QJsonObject {
                { "key", "quantity" }, { "label", "MİKTAR" }, { "width", 100 }, { "mono", true } });
            report.insert(QStringLiteral("columns"), columns);
            QJsonArray rows = report.value(QStringLiteral("items")).toArray();
            for (qsizetype at = 0; at < rows.size(); ++at) {
                QJsonObject row = rows.at(at).toObject();
                row.insert(QStringLiteral("quantity"), QStringLiteral("12.000"));
                // A total as a number, a bar as a text.
                row.insert(QStringLiteral("grand_total"),
                    row.value(QStringLiteral("grand_total")).toString().toDouble());
                row.insert(QStringLiteral("bar_percent"),
                    QString::number(row.value(QStringLiteral("bar_percent")).toDouble()));
                rows.replace(at, row);
            }
            report.insert(QStringLiteral("items"), rows);
        });
        show(15);
        QQuickItem *page = m_client->page(15);
        QVERIFY(page);
        page->setProperty("reportType", 0);
        page->setProperty("startDate", QStringLiteral("2026-02-01"));
        page->setProperty("endDate", QStringLiteral("2026-03-31"));
        page->setProperty("dirty", true);
        ReportsController *reports = backend()->reports();
        QVERIFY(press(QStringLiteral("reportRefreshButton")));
        QVERIFY(WalkSupport::salesReportShown(backend()));
        QVERIFY2(!reports->failed(), qPrintable(reports->message()));
        const QVariantList items = reports->report().value(QStringLiteral("items")).toList();
        QVERIFY(!items.isEmpty());
        const QVariantMap first = items.first().toMap();
        const QString total = first.value(QStringLiteral("grand_total")).toString();
        QVERIFY(!total.isEmpty());
        m_client->settle();
        shot(QStringLiteral("sales-report-with-its-own-column.png"));
        const QStringList cells = firstRowCells(QStringLiteral("reportTableList"));
        QVERIFY2(cells.contains(QStringLiteral("12.000")), qPrintable(cells.join(" | ")));
        QVERIFY2(cells.contains(total), qPrintable(cells.join(" | ")));

        QVERIFY(press(QStringLiteral("reportChartButton")));
        QVERIFY(opened("reportChartDialog"));
        m_client->settle();
        shot(QStringLiteral("sales-chart.png"));
        QQuickItem *text = shown(QStringLiteral("reportChartText"));
        QVERIFY(text);
        const QString line = text->property("text").toString();
        QVERIFY2(line.endsWith(total + QStringLiteral(" TRY")), qPrintable(line));
        bool drawn = false;
        for (QQuickItem *fill : m_client->items(QStringLiteral("reportChartFill")))
            drawn = drawn || (fill->isVisible() && fill->width() > 0);
        QVERIFY(drawn);
    }

    void usersSearchedWithoutRows()
    {
        show(7);
        AccountsController *accounts = backend()->accounts();
        QVERIFY(idle(accounts));
        QVERIFY(!accounts->users().isEmpty());
        rewrite("GET", QStringLiteral("/api/v1/users"), [](QJsonObject &answer) {
            answer = QJsonObject { { "total", 0 }, { "page", 1 } };
        });
        QVERIFY(fill(QStringLiteral("accountSearch"), QStringLiteral("kimse")));
        QVERIFY(press(QStringLiteral("accountSearchButton")));
        QVERIFY(TestSupport::waitUntil([accounts] { return accounts->users().isEmpty(); }));
        QVERIFY(idle(accounts));
        QVERIFY(!accounts->failed());
        m_client->settle();
        shot(QStringLiteral("users-found-none.png"));
        QVERIFY(waitShown(QStringLiteral("accountsTableEmpty")));
    }
};

QTEST_MAIN(TestAnswerFormScreens)

#include "tst_answerformscreens.moc"
