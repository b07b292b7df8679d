#include "AppController.h"
#include "ClientWindow.h"
#include "FitCheck.h"
#include "WalkSupport.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace WalkSupport;

// The main window against the development server's hostile records (long
// names, 15-digit figures), on a real display, as a person sees it at the
// window's least width and up: the tables and sheets that scroll sideways
// cut no value at their edge, keep their row buttons in view and scroll
// sideways with Shift and the wheel; a text field left shows its text from
// its start; the focus frame shows where the keyboard put the focus, also
// when a dialog closed by Escape gives it back. The pictures are written to
// test-artifacts/edges/ in the build folder.
class TestEdgeScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestEdgeScreens()
        : WalkSupport::WindowFixture("edges")
    {
    }

private:
    // The screens of the table below, each a page slot and, on the
    // commerce page, its section.
    enum Screen { PriceSheet, ShelfCount, Catalogs, Sales, Customers, Suppliers };

    // Shows `screen` in a window `width` wide with its records, the mouse
    // out of the way; the page.
    QQuickItem *showScreen(Screen screen, int width)
    {
        static const int pageSlots[] = { 24, 25, 23, 12, 8, 8 };
        const int slot = pageSlots[screen];
        if (!m_client->resize(width, 820))
            return nullptr;
        m_client->showSlot(slot);
        QQuickItem *page = m_client->page(slot);
        QString what;
        if (screen == Customers || screen == Suppliers) {
            if (!commerceSectionShown(*m_client, page, screen == Customers ? 0 : 2))
                return nullptr;
        } else if (screen == Catalogs || screen == Sales) {
            const char *table = screen == Catalogs ? "catalogRecordsList" : "salesTableList";
            if (!TestSupport::waitUntil([&] {
                    QQuickItem *list = m_client->shownItem(QLatin1String(table), page);
                    return list && list->property("count").toInt() > 0;
                }))
                return nullptr;
        } else if (!slotLoaded(*m_client, page, slot, &what)) {
            return nullptr;
        }
        // No tool tip of a hovered cell over the picture.
        QTest::mouseMove(m_client->window(), QPoint(width - 2, 2));
        m_client->settle();
        return page;
    }

    static QString pictureName(const QString &tag)
    {
        QString name = tag;
        name.replace(QLatin1Char(' '), QLatin1Char('-'));
        return name + QStringLiteral(".png");
    }

    // The window's picture of `item` (in the scene), within its frame,
    // holds a stroke in ink: a pixel darker than half way to black.
    bool drawsInk(QQuickItem *item) const
    {
        const QImage shown = m_client->window()->grabWindow();
        const qreal ratio = m_client->window()->effectiveDevicePixelRatio();
        const QRect area = item->mapRectToScene(QRectF(4, 4, item->width() - 8, item->height() - 8))
                               .toAlignedRect();
        for (int y = int(area.top() * ratio); y < int(area.bottom() * ratio); ++y) {
            for (int x = int(area.left() * ratio); x < int(area.right() * ratio); ++x) {
                if (qGray(shown.pixel(x, y)) < 128)
                    return true;
            }
        }
        return false;
    }

    void pressKey(Qt::Key key) const
    {
        QTest::keyClick(m_client->window(), key);
        m_client->settle();
    }

private slots:
    void initTestCase()
    {
        m_server.setHostile(true);
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(startDataLoaded(backend()));
        prepareFixturePages(*m_client);
    }

    void cleanupTestCase() { m_client.reset(); }

    // What a view that scrolls sideways shows first ends at its edge with
    // a whole column; scrolled to its end, it shows its last column whole,
    // and the row buttons stay in view at either end.
    void valuesWholeAtTheEdges_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("width");
        QTest::newRow("price sheet at 800") << int(PriceSheet) << 800;
        QTest::newRow("price sheet at 1280") << int(PriceSheet) << 1280;
        QTest::newRow("price sheet at 1400") << int(PriceSheet) << 1400;
        QTest::newRow("shelf count at 800") << int(ShelfCount) << 800;
        QTest::newRow("shelf count at 360") << int(ShelfCount) << 360;
        QTest::newRow("catalogs at 360") << int(Catalogs) << 360;
        QTest::newRow("sales at 360") << int(Sales) << 360;
        QTest::newRow("customers at 360") << int(Customers) << 360;
        QTest::newRow("suppliers at 360") << int(Suppliers) << 360;
    }

    void valuesWholeAtTheEdges()
    {
        QFETCH(int, screen);
        QFETCH(int, width);
        QQuickItem *page = showScreen(Screen(screen), width);
        QVERIFY(page);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY2(
            scrollSideways(*m_client, page, false) > 0, "nothing on the screen scrolls sideways");
        shot(pictureName(tag));
        QStringList findings = FitCheck::check(m_client->window(), tag);
        scrollSideways(*m_client, page, true);
        shot(pictureName(tag + QStringLiteral(" end")));
        findings += FitCheck::check(m_client->window(), tag + QStringLiteral(" at its end"));
        scrollSideways(*m_client, page, false);
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
    }

    // Shift with the wheel scrolls a table sideways, not up and down.
    void shiftWheelScrollsSideways()
    {
        QVERIFY(showScreen(Customers, 360));
        QQuickItem *list = waitShown(QStringLiteral("customerTableList"));
        QVERIFY(list);
        QVERIFY2(list->property("contentWidth").toReal() > list->width() + 1,
            "the customer list is wider than the window");
        list->setProperty("contentX", list->property("originX"));
        list->setProperty("contentY", list->property("originY"));
        const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        wheel(*m_client, middle, -2, 1, Qt::ShiftModifier);
        shot(QStringLiteral("customers-scrolled-sideways.png"));
        QCOMPARE(list->property("contentY").toReal(), list->property("originY").toReal());
        QVERIFY2(list->property("contentX").toReal() > list->property("originX").toReal() + 1,
            "Shift and the wheel leave the list where it was sideways");
        // Turned back, it goes back to its start.
        wheel(*m_client, middle, 4, 1, Qt::ShiftModifier);
        QCOMPARE(list->property("contentX").toReal(), list->property("originX").toReal());
    }

    // A long name typed over, then left with Tab, shows from its start.
    void fieldLeftShowsItsStart()
    {
        QVERIFY(m_client->resize(1280, 820));
        const QVariantMap cable = fixtureProduct(backend());
        QVERIFY(!cable.isEmpty());
        QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("edit")), Q_ARG(QVariant, cable));
        QQuickItem *name = waitShown(QStringLiteral("editName"));
        QVERIFY(name);
        QTRY_VERIFY(name->property("text").toString().endsWith(QStringLiteral("Şubesi\u200E")));
        QVERIFY2(name->property("contentWidth").toReal() > name->width(),
            "the name is longer than its field");
        name->forceActiveFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_End);
        pressKey(Qt::Key_Tab);
        QVERIFY(!name->hasActiveFocus());
        shot(QStringLiteral("name-left.png"));
        const QStringList findings = FitCheck::check(m_client->window(), QStringLiteral("editor"))
                                         .filter(QStringLiteral("editName"));
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
    }

    // The top bar's star and help toggle keep their glyph in ink with the
    // keyboard's focus frame around it.
    void topBarGlyphsShowWithTheirFocusFrame_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("favourite star") << QStringLiteral("favoriteCurrentScreen");
        QTest::newRow("help toggle") << QStringLiteral("workspaceHelpToggle");
    }

    void topBarGlyphsShowWithTheirFocusFrame()
    {
        QFETCH(QString, button);
        QVERIFY(m_client->resize(1280, 820));
        m_client->showSlot(1);
        QQuickItem *control = waitShown(button);
        QVERIFY(control);
        control->forceActiveFocus(Qt::TabFocusReason);
        m_client->settle();
        QVERIFY(control->property("visualFocus").toBool());
        shot(pictureName(QString::fromLatin1(QTest::currentDataTag())));
        auto *frame = control->property("background").value<QQuickItem *>();
        QVERIFY(frame);
        QCOMPARE(frame->property("border").value<QObject *>()->property("width").toReal(), 2.0);
        QVERIFY2(drawsInk(control), "the focused button draws no glyph");
        const QStringList findings = FitCheck::check(m_client->window(), QStringLiteral("top bar"))
                                         .filter(QStringLiteral("low contrast"));
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        control->setFocus(false);
    }

    // A dialog closed by Escape gives the focus back to the button that
    // opened it with the focus frame: the keyboard is in use. Closed by a
    // click, the button takes the focus back without the frame.
    void focusFrameAfterADialog_data()
    {
        QTest::addColumn<bool>("openByKey");
        QTest::addColumn<bool>("closeByEscape");
        QTest::addColumn<bool>("frame");
        QTest::newRow("Space, then Escape") << true << true << true;
        QTest::newRow("click, then Escape") << false << true << true;
        QTest::newRow("Space, then a click on Kapat") << true << false << false;
    }

    void focusFrameAfterADialog()
    {
        QFETCH(bool, openByKey);
        QFETCH(bool, closeByEscape);
        QFETCH(bool, frame);
        QVERIFY(m_client->resize(1280, 820));
        m_client->showSlot(23);
        QQuickItem *opener = waitShown(QStringLiteral("catalogUpdate"));
        QVERIFY(opener);
        QTRY_VERIFY(opener->isEnabled());
        if (openByKey) {
            opener->forceActiveFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_Space);
        } else {
            m_client->click(opener);
        }
        QVERIFY(opened("catalogUpdateSetup"));
        if (closeByEscape)
            pressKey(Qt::Key_Escape);
        else
            QVERIFY(m_client->press(inPopup("catalogUpdateSetup", "catalogUpdateSetupClose")));
        QVERIFY(closed("catalogUpdateSetup"));
        QTRY_VERIFY(opener->hasActiveFocus());
        m_client->settle();
        shot(pictureName(QString::fromLatin1(QTest::currentDataTag())));
        QCOMPARE(opener->property("visualFocus").toBool(), frame);
        opener->setFocus(false);
    }
};

QTEST_MAIN(TestEdgeScreens)
#include "tst_edgescreens.moc"
