#include "AppController.h"
#include "ClientWindow.h"
#include "CountController.h"
#include "DevWholeWarehouse.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// A company's whole warehouse on the stock count page of a real window:
// the development server holds 70 000 products in stock in Merkez and counts
// of them. A counted one is opened, reviewed and applied with the page's
// buttons; another with the keyboard alone and a third with the wheel alone,
// however long its lists; the review of the one not yet counted is larger
// than the client reads, and the page says how to go on. The pictures go to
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
    // The counts of every line counted: one for each way of working them.
    static constexpr int kCountedCounts = 3;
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

    // The count on the page applied and the count controller at rest,
    // however long a whole warehouse's apply takes.
    bool applied() const
    {
        QTest::qWaitFor([this] {
            return counts()->documentHeader().value(QStringLiteral("state"))
                == QLatin1String("APPLIED");
        }, 60000);
        return counts()->documentHeader().value(QStringLiteral("state")) == QLatin1String("APPLIED")
            && idle(counts(), 60000);
    }

    // The name of the item that holds the keyboard focus, for a failure.
    QString focusName() const
    {
        QQuickItem *focus = m_client->window()->activeFocusItem();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

    // Presses `key` until `done` holds, at most `most` times; how many it
    // took, or -1.
    int keysUntil(Qt::Key key, int most, const std::function<bool()> &done,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        for (int presses = 0; presses <= most; ++presses) {
            if (done())
                return presses;
            QTest::keyClick(m_client->window(), key, modifiers);
            m_client->settle();
        }
        return -1;
    }

    // Turns the wheel notch by notch over `point` of the window, the pointer
    // resting there, until a press reaches the item named `name`; false
    // when it did not within `most` notches.
    bool wheelUntilPressable(const QPointF &point, const char *name, int most) const
    {
        for (int notch = 0; notch < most; ++notch) {
            QQuickItem *target = shown(QLatin1String(name));
            if (target && WalkSupport::pressReaches(*m_client, target))
                return true;
            WalkSupport::wheel(*m_client, point, -1);
        }
        QQuickItem *target = shown(QLatin1String(name));
        return target && WalkSupport::pressReaches(*m_client, target);
    }

    static QPointF middleOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QVERIFY(DevWholeWarehouse::write(m_store.path(), kProducts, kDiffering, kCountedCounts));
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
        QVERIFY(applied());
        QCOMPARE(shown(QStringLiteral("countDocumentCard"))->property("badge").toString(),
            QStringLiteral("FARKLAR STOK DEFTERİNE İŞLENDİ"));
        QCOMPARE(counts()->message(),
            QStringLiteral("Sayım tamamlandı. Farklar stok hareketi olarak kaydedildi."));
        m_client->settle();
        shot(QStringLiteral("counted warehouse applied.png"));
    }

    // The count worked with the keyboard alone, from the code field where a
    // person types a code: a few Tabs reach its 70 000 lines as one stop,
    // the arrows choose a line and Return counts it; the next Tab leaves the
    // lines for "Farkları önizle", Space reviews, a Tab passes the review's
    // lines and Return applies, the question answered with the keyboard.
    void countedWarehouseWorkedByKeyboard()
    {
        const QString id = DevWholeWarehouse::countedCount(1);
        QVERIFY(opened(id));
        QQuickItem *lines = shown(QStringLiteral("countLines"));
        QCOMPARE(lines->property("count").toInt(), kProducts);
        shown(QStringLiteral("countCode"))->forceActiveFocus(Qt::TabFocusReason);
        m_client->settle();

        const int tabs = keysUntil(Qt::Key_Tab, 8, [lines] { return lines->hasActiveFocus(); });
        QVERIFY2(tabs > 0, qPrintable(QStringLiteral("the lines not reached: at ") + focusName()));
        QVERIFY(WalkSupport::inView(lines));
        QTest::keyClick(m_client->window(), Qt::Key_Down);
        QTest::keyClick(m_client->window(), Qt::Key_Down);
        QTest::keyClick(m_client->window(), Qt::Key_End);
        QTest::keyClick(m_client->window(), Qt::Key_Up);
        m_client->settle();
        QCOMPARE(lines->property("currentIndex").toInt(), kProducts - 2);
        shot(QStringLiteral("keyboard in the lines.png"));
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(WindowFixture::opened("countLineEditorDialog"));
        QCOMPARE(counts()->product().value(QStringLiteral("product_id")).toString(),
            DevWholeWarehouse::productId(kProducts - 1));
        QTRY_VERIFY(m_client->window()->activeFocusItem()
            && m_client->window()->activeFocusItem()->objectName() == QLatin1String("countQuantity"));
        // The field holds what was counted so far: typed over.
        QTest::keyClick(m_client->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_client->window(), '4');
        QTest::keyClick(m_client->window(), '2');
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            counts()->product().value(QStringLiteral("counted_quantity")) == QLatin1String("42.000"),
            60000);
        QVERIFY(idle(counts(), 60000));
        QVERIFY(WindowFixture::closed("countLineEditorDialog"));
        QVERIFY2(!counts()->failed(), qPrintable(counts()->message()));
        // The keyboard is back where it was.
        QTRY_VERIFY2(lines->hasActiveFocus(), qPrintable(focusName()));

        QQuickItem *preview = shown(QStringLiteral("previewCountButton"));
        QTest::keyClick(m_client->window(), Qt::Key_Tab);
        m_client->settle();
        QVERIFY2(preview->hasActiveFocus(), qPrintable(focusName()));
        QVERIFY(WalkSupport::inView(preview));
        QTest::keyClick(m_client->window(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!counts()->reviewHeader().isEmpty() || counts()->failed(), 60000);
        QVERIFY(idle(counts(), 60000));
        QVERIFY2(!counts()->failed(), qPrintable(counts()->message()));
        QQuickItem *differences = shown(QStringLiteral("countDifferences"));
        QVERIFY(differences->property("count").toInt() > 0);

        QQuickItem *apply = shown(QStringLiteral("applyCountButton"));
        QTRY_VERIFY(apply->isEnabled());
        QCOMPARE(keysUntil(Qt::Key_Tab, 3, [differences] { return differences->hasActiveFocus(); }),
            1);
        QTest::keyClick(m_client->window(), Qt::Key_PageDown);
        m_client->settle();
        QVERIFY(differences->property("currentIndex").toInt() > 0);
        QTest::keyClick(m_client->window(), Qt::Key_Tab);
        m_client->settle();
        QVERIFY2(apply->hasActiveFocus(), qPrintable(focusName()));
        QVERIFY(WalkSupport::inView(apply));
        shot(QStringLiteral("keyboard at the apply.png"));
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(WindowFixture::opened("countApplyConfirm"));
        QQuickItem *yes = inPopup("countApplyConfirm", "countApplyConfirmYes");
        QVERIFY(yes);
        QVERIFY(keysUntil(Qt::Key_Tab, 4, [yes] { return yes->hasActiveFocus(); }) >= 0);
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(applied());
        m_client->settle();
        shot(QStringLiteral("keyboard applied.png"));
    }

    // The count worked with the wheel alone, the pointer resting where a
    // person rests it: beside the lists, over the count's card, the page
    // turns down past 70 000 lines to "Farkları önizle"; over its strip
    // the page turns on past the review's lines to the apply.
    void countedWarehouseWorkedByWheel()
    {
        const QString id = DevWholeWarehouse::countedCount(2);
        QVERIFY(opened(id));
        QQuickItem *scroll = shown(QStringLiteral("countsScroll"));
        scroll->setProperty("contentY", 0);
        m_client->settle();
        QQuickItem *lines = shown(QStringLiteral("countLines"));
        QCOMPARE(lines->property("count").toInt(), kProducts);

        const qreal linesAt = lines->property("contentY").toReal();
        const QPointF beside = middleOf(shown(QStringLiteral("countDocumentCard")));
        QVERIFY2(wheelUntilPressable(beside, "previewCountButton", 60),
            qPrintable(QStringLiteral("the page stopped at %1, its lines at %2")
                           .arg(scroll->property("contentY").toReal())
                           .arg(lines->property("contentY").toReal())));
        // The turning stayed with the page: the lines did not move.
        QCOMPARE(lines->property("contentY").toReal(), linesAt);
        shot(QStringLiteral("wheel at the preview.png"));
        QQuickItem *preview = shown(QStringLiteral("previewCountButton"));
        const QPointF strip = middleOf(preview);
        m_client->click(preview);
        QTRY_VERIFY_WITH_TIMEOUT(!counts()->reviewHeader().isEmpty() || counts()->failed(), 60000);
        QVERIFY(idle(counts(), 60000));
        QVERIFY2(!counts()->failed(), qPrintable(counts()->message()));
        QQuickItem *differences = shown(QStringLiteral("countDifferences"));
        QVERIFY(differences->property("count").toInt() > 0);
        m_client->settle();

        QVERIFY2(wheelUntilPressable(strip, "applyCountButton", 60),
            qPrintable(QStringLiteral("the page stopped at %1, the review's lines at %2")
                           .arg(scroll->property("contentY").toReal())
                           .arg(differences->property("contentY").toReal())));
        QQuickItem *apply = shown(QStringLiteral("applyCountButton"));
        QVERIFY(apply->isEnabled());
        shot(QStringLiteral("wheel at the apply.png"));
        m_client->click(apply);
        QVERIFY(WindowFixture::opened("countApplyConfirm"));
        QVERIFY(m_client->press(inPopup("countApplyConfirm", "countApplyConfirmYes")));
        QVERIFY(applied());
        m_client->settle();
        shot(QStringLiteral("wheel applied.png"));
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
