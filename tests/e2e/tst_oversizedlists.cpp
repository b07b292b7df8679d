#include "ApiClient.h"
#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServerProcess.h"
#include "FrameClock.h"
#include "InventoryController.h"
#include "ProductsModel.h"
#include "SessionManager.h"
#include "StallMeter.h"
#include "StockMovementsModel.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace WalkSupport;

namespace {

// What the pager of a page of `pageSize` says under an answer of `rows` rows.
QString sentLine(int rows, int pageSize = 20)
{
    return QStringLiteral("Sunucu bu sayfa için %1 kayıt gönderdi; yalnız istenen %2 kayıt "
                          "gösteriliyor.")
        .arg(rows)
        .arg(pageSize);
}

// The rows a list view has made for its model: those it shows and those it
// keeps for reuse.
int delegatesMade(QQuickItem *list)
{
    auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    return content ? int(content->childItems().size()) : -1;
}

} // namespace

// The main window against a development server that ignores the page size
// the client asks for and answers every list with 20 000 rows (see listRows()), on a real
// display: each list keeps the page it asked for, makes the rows of that
// page only and its pager says that the server sent more; a list that opens
// shows its record; the product list reads the stock balances of its page
// only. An answer over the client's size limit is said to be too large, not
// a failure of the server. The pictures are written to
// test-artifacts/oversized/ in the build folder.
//
// How long the GUI thread stopped answering is printed (the bench holds the
// budget for it): by its own CPU time, which a busy machine does not
// inflate, and the longest stall by the clock.
class TestOversizedLists : public QObject
{
    Q_OBJECT

private:
    // The rows of every list: 20 000, and 1 250 in the sanitizer build.
    // Right after the sign-in every area reads its list at once, and a read
    // that waits behind the others for one of the six connections the
    // network library opens to a server runs out of its 15-second transfer
    // time, which counts from the moment the read is asked. Every row costs
    // several times as much in the sanitizer build, on both sides: with a
    // quarter of the rows that queue took longer than 15 seconds there, the
    // inventory's reference data were among the reads cut off, and the
    // stock page then waited on them (offering to read them again) while its
    // movements and products were never asked for. A sixteenth of the rows
    // keeps the queue about as long as the plain build's.
    static int listRows() { return TestSupport::timeScale() > 1 ? 1250 : 20000; }
    // What the pager of a page of 20 sums up (a last page of fewer rows
    // counts).
    static QString summary()
    {
        return QStringLiteral("Sayfa 1 / %1 · %2 kayıt")
            .arg((listRows() + 19) / 20)
            .arg(listRows());
    }

    // The GUI thread's CPU time and its longest stall over one step.
    struct Step
    {
        const char *what;
        StallMeter stalls;
        qint64 cpuStart = FrameClock::threadCpuNs();
        explicit Step(const char *what)
            : what(what)
        {
            stalls.start();
        }
        ~Step()
        {
            qInfo("%s: %.0f ms of GUI-thread CPU time, longest stall %.0f ms", what,
                double(FrameClock::threadCpuNs() - cpuStart) / 1e6, stalls.longestMs());
        }
    };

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

    // Waits until the pager named `pager` of a page of `pageSize` says that
    // the server sent 20 000 rows.
    bool pagerSaysSent(const QString &pager, int pageSize = 20) const
    {
        return TestSupport::waitUntil(
            [&] { return pagerText(pager, "Sent") == sentLine(listRows(), pageSize); }, 30000);
    }

    void shot(const QString &name) const { saveShot(*m_client, "oversized", name); }

    DevServerProcess m_server;
    std::unique_ptr<ClientWindow> m_client;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM),
                     { QStringLiteral("--oversized"), QString::number(listRows()) }, &error),
            qPrintable(error));
        m_client = std::make_unique<ClientWindow>();
        QVERIFY2(m_client->load(&error), qPrintable(error));
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 60000, &error),
            qPrintable(error));
        QVERIFY(m_client->resize(1280, 820));
    }

    void cleanupTestCase()
    {
        m_client.reset();
        // What the server refused, for a step that failed.
        for (const QByteArray &line : m_server.lines()) {
            if (line.startsWith("REFUSED"))
                qInfo("server: %s", line.constData());
        }
    }

    // The customer directory shows its page of 20 cards, makes no more rows
    // than that and says that the server sent 20 000; read again, the list
    // stays the page; a card's "Ayrıntı" opens its editor.
    void customerListAndItsDetail()
    {
        CommerceController *commerce = m_client->backend()->commerce();
        QVERIFY(quiet());
        QQuickItem *page = nullptr;
        {
            Step step("the customer list shown");
            m_client->showSlot(8);
            page = m_client->page(8);
            QVERIFY(page);
            QVERIFY(commerceSectionShown(*m_client, page, 0));
            QVERIFY(idle(commerce));
            m_client->settle();
        }
        QQuickItem *rows = m_client->shownItem(QStringLiteral("customerTableList"), page);
        QVERIFY(rows);
        QCOMPARE(commerce->customers().size(), 20);
        QCOMPARE(rows->property("count").toInt(), 20);
        QVERIFY(delegatesMade(rows) > 0);
        QVERIFY(delegatesMade(rows) <= 20);
        const QString pager = QStringLiteral("customerTablePagination");
        QCOMPARE(pagerText(pager, "Summary"), summary());
        QCOMPARE(pagerText(pager, "Sent"), sentLine(listRows()));
        QVERIFY(wholeOnScreen(m_client->shownItem(pager + QStringLiteral("Sent"), page)));
        shot(QStringLiteral("customers.png"));

        {
            Step step("the customer list read again");
            const int reads = m_server.count("GET", QStringLiteral("/api/v1/customers"));
            QVERIFY(m_client->press(QStringLiteral("customerRefresh")));
            QVERIFY(TestSupport::waitUntil(
                [&] { return m_server.count("GET", QStringLiteral("/api/v1/customers")) > reads; },
                15000));
            QVERIFY(quiet());
            QVERIFY(idle(commerce));
            m_client->settle();
        }
        QCOMPARE(rows->property("count").toInt(), 20);
        QVERIFY(delegatesMade(rows) <= 20);
        QCOMPARE(pagerText(pager, "Sent"), sentLine(listRows()));

        {
            Step step("a customer's detail opened");
            QVERIFY(m_client->press(QStringLiteral("customerTableOpen0")));
            QVERIFY(popupOpened(*m_client, QStringLiteral("customerEditor")));
            m_client->settle();
        }
        shot(QStringLiteral("customer-detail.png"));
        QVERIFY(m_client->press(QStringLiteral("customerCancelButton")));
    }

    // The stock movements keep their page of 20 and make no more rows than
    // that; the pager says that the server sent 20 000, and a movement's slip
    // opens.
    void stockMovementsSayMoreCame()
    {
        InventoryController *inventory = m_client->backend()->inventory();
        QVERIFY(quiet());
        {
            Step step("the stock movements shown");
            m_client->showSlot(3);
            // A failed read says why (the inventory's notice).
            QVERIFY2(
                TestSupport::waitUntil(
                    [inventory] { return !inventory->busy() && inventory->history()->count() > 0; },
                    30000),
                qPrintable(inventory->notification()));
            m_client->settle();
        }
        QQuickItem *rows = m_client->shownItem(QStringLiteral("historyList"));
        QVERIFY(rows);
        QCOMPARE(inventory->history()->count(), 20);
        QVERIFY(delegatesMade(rows) > 0);
        QVERIFY(delegatesMade(rows) <= 20);
        const QString pager = QStringLiteral("stockHistoryPagination");
        QCOMPARE(pagerText(pager, "Summary"), summary());
        QVERIFY(pagerSaysSent(pager));
        shot(QStringLiteral("stock-movements.png"));

        {
            Step step("a movement's slip opened");
            QVERIFY(m_client->press(QStringLiteral("historyDetails0")));
            QVERIFY(popupOpened(*m_client, QStringLiteral("stockHistoryDetailDialog")));
            m_client->settle();
        }
        shot(QStringLiteral("stock-movement-slip.png"));
        closePopups(*m_client);
    }

    // Every paged list of the window says, under its page, that the server
    // sent more than the page; the record picker's list too.
    void pagersSayMoreCame_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("pager");
        QTest::addColumn<int>("pageSize");

        QTest::newRow("users") << 7 << QStringLiteral("accountsTablePagination") << 20;
        // The personnel lists keep the page the server says it served, up
        // to 100 rows.
        QTest::newRow("personnel") << 11 << QStringLiteral("hrDirectoryTablePagination") << 100;
        QTest::newRow("sales") << 12 << QStringLiteral("salesTablePagination") << 20;
        QTest::newRow("document centre")
            << 18 << QStringLiteral("accountingDocumentsTablePagination") << 20;
        QTest::newRow("current accounts") << 20 << QStringLiteral("financeTablePagination") << 20;
        QTest::newRow("definitions") << 21 << QStringLiteral("referenceTablePagination") << 20;
        QTest::newRow("treasury") << 22 << QStringLiteral("treasuryTablePagination") << 20;
        QTest::newRow("catalogs") << 23 << QStringLiteral("catalogRecordsPagination") << 20;
    }

    void pagersSayMoreCame()
    {
        QFETCH(int, slot);
        QFETCH(QString, pager);
        QFETCH(int, pageSize);
        QVERIFY(quiet());
        {
            Step step("the list shown");
            m_client->showSlot(slot);
            QVERIFY2(pagerSaysSent(pager, pageSize), qPrintable(pagerText(pager, "Sent")));
            m_client->settle();
        }
        shot(QStringLiteral("pager-slot-%1.png").arg(slot, 2, 10, QLatin1Char('0')));
    }

    // The product picker of the stock movements searches one page of 20 and
    // says that the server sent more.
    void pickerSaysMoreCame()
    {
        QVERIFY(quiet());
        m_client->showSlot(3);
        QVERIFY(m_client->press(QStringLiteral("historyProductPickerOpen")));
        QVERIFY(popupOpened(*m_client, QStringLiteral("historyProductPickerDialog")));
        QVERIFY(pagerSaysSent(QStringLiteral("historyProductPickerPagination")));
        QQuickItem *results = m_client->shownItem(QStringLiteral("historyProductPickerResults"));
        QVERIFY(results);
        QCOMPARE(results->property("count").toInt(), 20);
        shot(QStringLiteral("product-picker.png"));
        closePopups(*m_client);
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
            Step step("the supplier worksheet shown");
            m_client->showSlot(24);
            page = m_client->page(24);
            QVERIFY(page);
            QVERIFY(worksheetShown(m_client->backend(), page));
            QVERIFY(quiet());
            m_client->settle();
        }
        QQuickItem *rows = m_client->shownItem(QStringLiteral("sheetRows"), page);
        QVERIFY(rows);
        QCOMPARE(rows->property("count").toInt(), catalogs->pageSize());
        QVERIFY(
            m_server.count("GET", QStringLiteral("/api/v1/catalogs/cat-oztas-2026/worksheet")) > 0);
        QVERIFY(pagerSaysSent(QStringLiteral("supplierPricesPagination")));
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
        QVERIFY2(productsShown(inventory), qPrintable(inventory->notification()));
        m_client->settle();
        QCOMPARE(inventory->products()->count(), 20);
        QVERIFY(delegatesMade(m_client->shownItem(QStringLiteral("productList"))) <= 20);
        QCOMPARE(pagerText(QStringLiteral("productsPagination"), "Sent"), sentLine(listRows()));
        shot(QStringLiteral("products.png"));

        QVERIFY(quiet());
        const int before = m_server.count("GET", balances);
        {
            Step step("the second product page");
            QVERIFY(m_client->press(QStringLiteral("productsPaginationNext")));
            QVERIFY(TestSupport::waitUntil(
                [inventory] { return inventory->productsPage() == 2 && !inventory->busy(); },
                30000));
            m_client->settle();
        }
        QTRY_COMPARE(m_server.count("GET", balances) - before, 1);
        QCOMPARE(inventory->products()->count(), 20);
        shot(QStringLiteral("products-page-2.png"));
    }

    // A server whose stock movements answer more than the client's 16 MiB:
    // the page says that the answer was too large and what to do, not that
    // the server failed, and shows none of it.
    void answerOverTheLimitSaysSo()
    {
        // About 500 bytes a movement: 40 000 of them are well over 16 MiB.
        DevServerProcess large;
        QString error;
        QVERIFY2(
            large.start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM),
                { QStringLiteral("--oversized"), QStringLiteral("40000"),
                    QStringLiteral("--oversized-path"), QStringLiteral("/api/v1/stock/movements") },
                &error),
            qPrintable(error));
        QVERIFY(quiet());
        m_client->backend()->session()->logout();
        QVERIFY2(m_client->signIn(large.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 60000, &error),
            qPrintable(error));
        InventoryController *inventory = m_client->backend()->inventory();
        m_client->showSlot(3);
        // Read on this visit of the page, as a person reads it again.
        QVERIFY(quiet());
        const int reads = large.count("GET", QStringLiteral("/api/v1/stock/movements"));
        QVERIFY(m_client->press(QStringLiteral("workspaceRefreshButton")));
        const QString tooLarge = QStringLiteral(
            "Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı. Aramayı, "
            "filtreleri veya dönemi daraltıp yeniden deneyin.");
        // A read that failed otherwise says what it was told.
        QVERIFY2(
            TestSupport::waitUntil([&] { return shownTexts(*m_client).contains(tooLarge); }, 60000),
            qPrintable(inventory->notification()));
        QVERIFY(large.count("GET", QStringLiteral("/api/v1/stock/movements")) > reads);
        QCOMPARE(inventory->history()->count(), 0);
        QVERIFY(!shownTexts(*m_client).contains(
            QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.")));
        QVERIFY(idle(inventory, 60000));
        m_client->settle();
        shot(QStringLiteral("too-large.png"));
    }
};

QTEST_MAIN(TestOversizedLists)
#include "tst_oversizedlists.moc"
