#include "AppController.h"
#include "ClientWindow.h"
#include "InventoryController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The figures a person reads follow the records, in a real window against
// the development server: a receipt of 7 m of cable entered on the stock
// page moves the start page's figures and the stock and movement reports,
// read where a person reads them.
class TestFlowWalkFigures : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFlowWalkFigures()
        : WalkSupport::WindowFixture("flows-figures")
    {
    }

private:
    // The value a start-page figure shows.
    QString figure(const char *name) const
    {
        QQuickItem *item = shown(QLatin1String(name));
        return item ? item->property("value").toString() : QString();
    }

    // The reports page on tab `type` for March 2026 and the cable, brought
    // as a person brings it; the page.
    QQuickItem *showReport(int type)
    {
        show(15);
        QQuickItem *page = m_client->page(15);
        if (!page)
            return nullptr;
        page->setProperty("reportType", type);
        page->setProperty("startDate", QStringLiteral("2026-03-01"));
        page->setProperty("endDate", QStringLiteral("2026-03-31"));
        page->setProperty(
            "product", WalkSupport::product(backend(), QStringLiteral("prd-nym-3x25")));
        page->setProperty("dirty", true);
        if (!press(QStringLiteral("reportRefreshButton")) || !idle(backend()->reports()))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->ready() && !backend()->inventory()->busy(); }));
    }

    void cleanupTestCase() { m_client.reset(); }

    // The start page counts the 19 active products of the list and the 27
    // movements of Merkez depo; after a receipt, 28 movements; the stock
    // report says 1257.500 m of cable, and the movement report lists the
    // receipt with its cost, 7 × 18,40 = 128,80 TRY.
    void startPageAndReportsFollowAReceipt()
    {
        show(0);
        QTRY_COMPARE(figure("summaryActiveProducts"), QStringLiteral("19"));
        QTRY_COMPARE(figure("summaryCriticalProducts"), QStringLiteral("6"));
        QTRY_COMPARE(figure("summaryMovementCount"), QStringLiteral("27"));
        shot(QStringLiteral("start-before-receipt.png"));

        QQuickItem *page = openManualReceipt(QStringLiteral("prd-nym-3x25"));
        QVERIFY(page);
        page->setProperty("quantityText", QStringLiteral("7"));
        page->setProperty("costText", QStringLiteral("18,40"));
        page->setProperty("noteText", QStringLiteral("Anadolu Elektrik teslimatı"));
        QVERIFY(press(QStringLiteral("submitStockButton")));
        QVERIFY(idle(backend()->packaging()));
        QVERIFY(press(QStringLiteral("stockConfirmButton")));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        QCOMPARE(page->property("savedMovement").toMap().value("balance_after").toString(),
            QStringLiteral("1257.500"));

        show(0);
        QTRY_COMPARE(figure("summaryMovementCount"), QStringLiteral("28"));
        QCOMPARE(figure("summaryActiveProducts"), QStringLiteral("19"));
        shot(QStringLiteral("start-after-receipt.png"));

        QQuickItem *stock = showReport(1);
        QVERIFY(stock);
        QTRY_VERIFY(stock->property("ready").toBool());
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("1257.500")));
        QVERIFY(shownTexts().contains(QStringLiteral("KBL-NYM-325")));
        shot(QStringLiteral("stock-report-after-receipt.png"));

        QQuickItem *movements = showReport(2);
        QVERIFY(movements);
        QTRY_VERIFY(movements->property("ready").toBool());
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("7.000")));
        QVERIFY(shownTexts().contains(QStringLiteral("128.80")));
        QVERIFY(shownTexts().contains(QStringLiteral("128,80 TRY")));
        shot(QStringLiteral("movement-report-after-receipt.png"));
        QCOMPARE(m_server.missing(), QStringList());
    }
};

QTEST_MAIN(TestFlowWalkFigures)
#include "tst_flowwalkfigures.moc"
