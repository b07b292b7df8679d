#include "AppController.h"
#include "ClientWindow.h"
#include "CountController.h"
#include "DevWholeWarehouse.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

// A company's whole warehouse on the stock count page of a real window:
// the development server holds 70 000 products in stock in Merkez and two
// counts of them. The counted one is opened, reviewed and applied with the
// page's buttons; the review of the one not yet counted is larger than the
// client reads, and the page says how to go on. The pictures go to
// test-artifacts/wholewarehouse/.
class TestWholeWarehouseScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestWholeWarehouseScreens()
        : WalkSupport::WindowFixture("wholewarehouse")
    {
    }

private:
    static constexpr int kCountsSlot = 10;
    static constexpr int kProducts = 70000;
    static constexpr int kDiffering = 10;
    QTemporaryDir m_store;

    CountController *counts() const { return backend()->counts(); }

    // The page scrolled so that the item named `name` is at the top.
    void scrollTo(const char *name) const
    {
        QQuickItem *scroll = shown(QStringLiteral("countsScroll"));
        QQuickItem *target = shown(QLatin1String(name));
        QVERIFY(scroll && target);
        auto *content = scroll->property("contentItem").value<QQuickItem *>();
        const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = scroll->property("contentHeight").toReal() - scroll->height();
        scroll->setProperty("contentY", qMax<qreal>(0, qMin(top, most)));
        m_client->settle();
    }

    // The count `id` opened on the page, as the saved-count picker opens it.
    bool opened(const QString &id) const
    {
        counts()->open(id);
        return idle(counts(), 60000) && !counts()->failed()
            && counts()->documentHeader().value(QStringLiteral("id")).toString() == id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QVERIFY(DevWholeWarehouse::write(m_store.path(), kProducts, kDiffering));
        QString error;
        QVERIFY2(WalkSupport::startClient(
                     m_server, m_client, &error, QStringLiteral("yonetici"), 15000, m_store.path()),
            qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        show(kCountsSlot);
        QVERIFY(waitShown(QStringLiteral("countDocumentCard")));
    }

    void cleanupTestCase() { m_client.reset(); }

    void cleanup() { shotIfFailed(); }

    void countedWarehouseIsReviewedAndApplied()
    {
        QVERIFY2(opened(DevWholeWarehouse::Counted), qPrintable(counts()->message()));
        QCOMPARE(shown(QStringLiteral("countLines"))->property("count").toInt(), kProducts);
        m_client->settle();
        shot(QStringLiteral("counted warehouse open.png"));

        QVERIFY(press(QStringLiteral("previewCountButton")));
        QVERIFY(idle(counts(), 60000));
        QVERIFY2(!counts()->failed(), qPrintable(counts()->message()));
        const int differing = kProducts / kDiffering;
        QCOMPARE(shown(QStringLiteral("countDifferences"))->property("count").toInt(), differing);
        QQuickItem *unchanged = waitShown(QStringLiteral("countUnchangedLines"));
        QVERIFY(unchanged);
        QVERIFY2(unchanged->property("text").toString().contains(QStringLiteral("63.000 satır")),
            qPrintable(unchanged->property("text").toString()));
        scrollTo("previewCountButton");
        shot(QStringLiteral("counted warehouse reviewed.png"));

        QVERIFY(press(QStringLiteral("applyCountButton")));
        QVERIFY(WindowFixture::opened("countApplyConfirm"));
        QVERIFY(m_client->press(inPopup("countApplyConfirm", "countApplyConfirmYes")));
        QTRY_VERIFY_WITH_TIMEOUT(
            counts()->documentHeader().value(QStringLiteral("state")) == QLatin1String("APPLIED"),
            60000);
        QVERIFY(idle(counts(), 60000));
        QCOMPARE(shown(QStringLiteral("countDocumentCard"))->property("badge").toString(),
            QStringLiteral("FARKLAR STOK DEFTERİNE İŞLENDİ"));
        QCOMPARE(counts()->message(),
            QStringLiteral("Sayım tamamlandı. Farklar stok hareketi olarak kaydedildi."));
        m_client->settle();
        shot(QStringLiteral("counted warehouse applied.png"));
    }

    // A review past what the client reads: the page says that it was not
    // read and how to count the warehouse instead, and the count stays open.
    void reviewPastTheLimitSaysHowToGoOn()
    {
        QVERIFY2(opened(DevWholeWarehouse::Uncounted), qPrintable(counts()->message()));
        QVERIFY(press(QStringLiteral("previewCountButton")));
        QVERIFY(idle(counts(), 60000));
        QVERIFY(counts()->failed());
        const QString said = banner("countsBanner");
        QVERIFY2(said.contains(QStringLiteral("16 MiB")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("önce ürünleri sayıp")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("“Boş / kısmi sayım”")), qPrintable(said));
        QCOMPARE(counts()->documentHeader().value(QStringLiteral("state")).toString(),
            QStringLiteral("OPEN"));
        QVERIFY(shown(QStringLiteral("previewCountButton"))->isEnabled());
        m_client->settle();
        shot(QStringLiteral("review past the limit.png"));
    }
};

QTEST_MAIN(TestWholeWarehouseScreens)

#include "tst_wholewarehousescreens.moc"
