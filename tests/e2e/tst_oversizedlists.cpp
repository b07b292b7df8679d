#include "ApiClient.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "CatalogController.h"
#include "CommerceController.h"
#include "FrameClock.h"
#include "InventoryController.h"
#include "ProductsModel.h"
#include "StallMeter.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace WalkSupport;

namespace {

// The development server as a process of its own, so that what it does to
// answer costs the client's GUI thread nothing. It prints a line for every
// request it receives.
class ServerProcess
{
public:
    ~ServerProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool start(const QStringList &arguments, QString *error)
    {
        const QString portFile = m_folder.filePath(QStringLiteral("port"));
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_output += m_process.readAllStandardOutput();
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM),
            QStringList { QStringLiteral("--port-file"), portFile } + arguments);
        QFile port(portFile);
        if (!m_process.waitForStarted()
            || !TestSupport::waitUntil([&port] { return port.size() > 0; }, 15000)
            || !port.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("the development server did not start");
            return false;
        }
        m_url = QUrl(QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port.readAll().trimmed()));
        return true;
    }

    QUrl url() const { return m_url; }

    // The requests received so far for `path` (any query).
    int count(const QByteArray &method, const QString &path) const
    {
        const QByteArray start = method + ' ' + path.toUtf8();
        int found = 0;
        for (const QByteArray &line : m_output.split('\n')) {
            if (line == start || line.startsWith(start + '?'))
                ++found;
        }
        return found;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_output;
    QUrl m_url;
};

} // namespace

// The main window against a development server that ignores the page size
// the client asks for and answers every list with 20 000 rows, on a real
// display: the window keeps answering while such a list arrives and while
// one of its records opens, shows the page it asked for and says that the
// server sent more, and reads the stock balances of that page only. The
// pictures are written to test-artifacts/oversized/ in the build folder.
//
// What the GUI thread spends is measured by its own CPU time, which a busy
// machine does not inflate; the longest stall by the clock is printed.
class TestOversizedLists : public QObject
{
    Q_OBJECT

private:
    static constexpr int kRows = 20000;
    // A page of 20 rows costs the GUI thread some milliseconds; 20 000 rows
    // taken in one by one cost it many seconds.
    static constexpr double kCpuBudgetMs = 1000;

    // The GUI thread's CPU time and its longest stall over one step.
    struct Step
    {
        StallMeter stalls;
        qint64 cpuStart = FrameClock::threadCpuNs();
        Step() { stalls.start(); }
        double cpuMs() const { return double(FrameClock::threadCpuNs() - cpuStart) / 1e6; }
    };

    // Whether `step` kept within the budget; says what it spent.
    static bool withinBudget(const Step &step, const char *what)
    {
        qInfo("%s: %.0f ms of GUI-thread CPU time, longest stall %.0f ms", what, step.cpuMs(),
            step.stalls.longestMs());
        return step.cpuMs() < kCpuBudgetMs;
    }

    // Waits until no request of the client is in flight, so that a step
    // pays only for its own.
    bool quiet() const
    {
        ApiClient *api = m_client->backend()->api();
        return TestSupport::waitUntil([api] { return api->inFlightCount() == 0; }, 60000);
    }

    QString pagerText(const QString &pager, const char *part) const
    {
        return shownText(*m_client, pager + QLatin1String(part));
    }

    void shot(const QString &name) const { saveShot(*m_client, "oversized", name); }

    ServerProcess m_server;
    std::unique_ptr<ClientWindow> m_client;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start({ QStringLiteral("--oversized"), QString::number(kRows) }, &error),
            qPrintable(error));
        m_client = std::make_unique<ClientWindow>();
        QVERIFY2(m_client->load(&error), qPrintable(error));
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 60000, &error),
            qPrintable(error));
        QVERIFY(m_client->resize(1280, 820));
    }

    void cleanupTestCase() { m_client.reset(); }

    // The customer directory shows its page of 20 cards and says that the
    // server sent 20 000; read again, the list costs no more; a card's
    // "Ayrıntı" opens its editor at once.
    void customerListAndItsDetail()
    {
        CommerceController *commerce = m_client->backend()->commerce();
        QVERIFY(quiet());
        QQuickItem *page = nullptr;
        {
            Step step;
            m_client->showSlot(8);
            page = m_client->page(8);
            QVERIFY(page);
            QVERIFY(commerceSectionShown(*m_client, page, 0));
            QVERIFY(idle(commerce));
            m_client->settle();
            QVERIFY(withinBudget(step, "the customer list shown"));
        }
        QQuickItem *rows = m_client->shownItem(QStringLiteral("customerTableList"), page);
        QVERIFY(rows);
        QCOMPARE(rows->property("count").toInt(), 20);
        const QString pager = QStringLiteral("customerTablePagination");
        QCOMPARE(pagerText(pager, "Summary"), QStringLiteral("Sayfa 1 / 1000 · 20000 kayıt"));
        QCOMPARE(pagerText(pager, "Sent"),
            QStringLiteral(
                "Sunucu bu sayfa için 20000 kayıt gönderdi; yalnız istenen 20 kayıt gösteriliyor."));
        QVERIFY(wholeOnScreen(m_client->shownItem(pager + QStringLiteral("Sent"), page)));
        shot(QStringLiteral("customers.png"));

        {
            Step step;
            const int reads = m_server.count("GET", QStringLiteral("/api/v1/customers"));
            QVERIFY(m_client->press(QStringLiteral("customerRefresh")));
            QVERIFY(TestSupport::waitUntil(
                [&] { return m_server.count("GET", QStringLiteral("/api/v1/customers")) > reads; },
                15000));
            QVERIFY(idle(commerce));
            m_client->settle();
            QVERIFY(withinBudget(step, "the customer list read again"));
        }
        QCOMPARE(rows->property("count").toInt(), 20);

        {
            Step step;
            QVERIFY(m_client->press(QStringLiteral("customerTableOpen0")));
            QVERIFY(popupOpened(*m_client, QStringLiteral("customerEditor")));
            m_client->settle();
            QVERIFY(withinBudget(step, "a customer's detail opened"));
        }
        shot(QStringLiteral("customer-detail.png"));
        QVERIFY(m_client->press(QStringLiteral("customerCancelButton")));
    }

    // The supplier's catalogue worksheet ("Toplu katalog fiyatı hesapla")
    // keeps the page it asked for, however many rows the server states and
    // sends: its rows are gone over again at each change of the page (each
    // thumbnail that arrives), so every row beyond the page would cost that
    // many times over.
    void supplierWorksheetKeepsItsPage()
    {
        CatalogController *catalogs = m_client->backend()->catalogs();
        QVERIFY(quiet());
        // The catalogue of the fixtures' supplier, as a person opens it.
        prepareFixturePages(*m_client);
        QQuickItem *page = nullptr;
        {
            Step step;
            m_client->showSlot(24);
            page = m_client->page(24);
            QVERIFY(page);
            QVERIFY(worksheetShown(m_client->backend(), page));
            QVERIFY(quiet());
            m_client->settle();
            QVERIFY(withinBudget(step, "the supplier worksheet shown"));
        }
        QQuickItem *rows = m_client->shownItem(QStringLiteral("sheetRows"), page);
        QVERIFY(rows);
        QCOMPARE(rows->property("count").toInt(), catalogs->pageSize());
        QVERIFY(m_server.count("GET", QStringLiteral("/api/v1/catalogs/cat-oztas-2026/worksheet")) > 0);
        shot(QStringLiteral("worksheet.png"));
    }

    // The product list reads the balances of the page it shows, 20
    // products a read: one read for a page of 20, not one for every 20 of
    // the 20 000 products the server sent.
    void productListReadsThePageBalances()
    {
        InventoryController *inventory = m_client->backend()->inventory();
        const QString balances = QStringLiteral("/api/v1/stock/balances");
        m_client->showSlot(1);
        QVERIFY(productsShown(inventory));
        m_client->settle();
        QCOMPARE(inventory->products()->count(), 20);
        QCOMPARE(pagerText(QStringLiteral("productsPagination"), "Sent"),
            QStringLiteral(
                "Sunucu bu sayfa için 20000 kayıt gönderdi; yalnız istenen 20 kayıt gösteriliyor."));
        shot(QStringLiteral("products.png"));

        QVERIFY(quiet());
        const int before = m_server.count("GET", balances);
        {
            Step step;
            QVERIFY(m_client->press(QStringLiteral("productsPaginationNext")));
            QVERIFY(TestSupport::waitUntil(
                [inventory] { return inventory->productsPage() == 2 && !inventory->busy(); },
                30000));
            m_client->settle();
            QVERIFY(withinBudget(step, "the second product page"));
        }
        QTRY_COMPARE(m_server.count("GET", balances) - before, 1);
        QCOMPARE(inventory->products()->count(), 20);
        shot(QStringLiteral("products-page-2.png"));
    }
};

QTEST_MAIN(TestOversizedLists)
#include "tst_oversizedlists.moc"
