#include "AppController.h"
#include "ClientWindow.h"
#include "WalkSupport.h"
#include "DevServer.h"
#include "TestSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The stock count page of the main window against the development server, as
// a person sees it: the open count with its counted, uncounted and stale
// lines, and the review of its differences, in a wide and a narrow window.
// The pictures are written to test-artifacts/counts/ in the build folder.
class TestCountScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestCountScreens()
        : WalkSupport::WindowFixture("counts")
    {
    }

private:
    QQuickItem *item(const char *name) const
    {
        return m_client->window()->findChild<QQuickItem *>(QLatin1String(name));
    }

    bool countsIdle() const
    {
        CountController *counts = m_client->backend()->counts();
        return TestSupport::waitUntil([counts] { return !counts->busy(); });
    }

    // Scrolls the page so that the item named `name` is at the top.
    void scrollTo(const char *name) const
    {
        QQuickItem *scroll = item("countsScroll");
        QQuickItem *target = item(name);
        QVERIFY(scroll && target);
        auto *content = scroll->property("contentItem").value<QQuickItem *>();
        const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = scroll->property("contentHeight").toReal() - scroll->height();
        scroll->setProperty("contentY", qMax<qreal>(0, qMin(top, most)));
    }

    void resize(int width, int height) const { QVERIFY(m_client->resize(width, height)); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(countsIdle());
    }

    void cleanupTestCase() { m_client.reset(); }

    void openCountWithItsReview()
    {
        resize(1280, 900);
        m_client->showSlot(10);
        QVERIFY(item("countsPage") && item("countsPage")->isVisible());
        QCOMPARE(item("countDocumentCard")->property("title").toString(),
            QStringLiteral("Sayım seçilmedi"));

        CountController *counts = m_client->backend()->counts();
        counts->open(QStringLiteral("cnt-0007"));
        QVERIFY(countsIdle());
        counts->preview();
        QVERIFY(countsIdle());
        QVERIFY2(!counts->failed(), qPrintable(counts->message()));

        QCOMPARE(item("countDocumentCard")->property("title").toString(),
            QStringLiteral("SAY-2026-0007"));
        QCOMPARE(item("countLines")->property("count").toInt(), 3);
        QCOMPARE(item("countDifferences")->property("count").toInt(), 3);
        QVERIFY(item("countReviewBanner")->isVisible());
        shot(QStringLiteral("counts-open-wide.png"));
        scrollTo("countReviewBanner");
        shot(QStringLiteral("counts-review-wide.png"));

        resize(420, 820);
        QVERIFY(m_client->window()->property("narrow").toBool());
        QVERIFY(item("countsPage")->isVisible());
        item("countsScroll")->setProperty("contentY", 0);
        shot(QStringLiteral("counts-open-narrow.png"));
        scrollTo("countReviewBanner");
        shot(QStringLiteral("counts-review-narrow.png"));
    }

    // A click on the stale line opens its editor with what was counted.
    void lineEditor()
    {
        resize(1280, 900);
        item("countsScroll")->setProperty("contentY", 0);
        m_client->settle();
        QQuickItem *lines = item("countLines");
        QVERIFY(lines);
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(
            lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 2));
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "clicked");
        QQuickItem *quantity = nullptr;
        QTRY_VERIFY((quantity = item("countQuantity")) && quantity->isVisible());
        QCOMPARE(quantity->property("text").toString(), QStringLiteral("21.000"));
        shot(QStringLiteral("counts-line-editor.png"));
    }
};

QTEST_MAIN(TestCountScreens)

#include "tst_countscreens.moc"
