#include "AppController.h"
#include "ClientWindow.h"
#include "WalkSupport.h"
#include "DevServer.h"
#include "FieldController.h"
#include "TestSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The field plan against the development server in a real window, as a
// person uses it: the plan tab of "Saha işleri ve ziyaretler", "Görev planla"
// pressed again and again, the editor resized between the wide and the
// narrow window, and the return to the list. Pictures go to
// test-artifacts/field/ in the build folder.
class TestFieldScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFieldScreens()
        : WalkSupport::WindowFixture("field")
    {
    }

private:
    QQuickItem *fieldPage() const { return m_client->shownItem(QStringLiteral("fieldPage")); }

    QString mode() const
    {
        QQuickItem *page = fieldPage();
        return page ? page->property("mode").toString() : QString();
    }

    bool planListed() const
    {
        FieldController *field = m_client->backend()->field();
        return TestSupport::waitUntil(
            [field] {
                return !field->busy()
                    && field->directory().value(QStringLiteral("kind"))
                    == QLatin1String("dispatches");
            },
            15000);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
    }

    void cleanupTestCase() { m_client.reset(); }

    // The dispatch editor opens from its button, in the window's default size
    // and a wider one, survives being resized down to a phone's width and up
    // again, and goes back to the plan; twenty times over.
    void planTaskOpenedAgainAndAgain_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("default window") << 1280 << 820;
        QTest::newRow("wide window") << 1400 << 900;
    }

    void planTaskOpenedAgainAndAgain()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(m_client->resize(width, height));
        m_client->showSlot(16);
        QVERIFY(m_client->press(m_client->shownItem(QStringLiteral("fieldPlanningTab"))));
        QTRY_VERIFY(fieldPage());
        QVERIFY(planListed());
        QCOMPARE(mode(), QStringLiteral("list"));

        for (int round = 0; round < 20; ++round) {
            QQuickItem *button = m_client->shownItem(QStringLiteral("fieldNewButton"), fieldPage());
            QVERIFY(button);
            QCOMPARE(button->property("text").toString(), QStringLiteral("Görev planla"));
            QVERIFY2(m_client->press(button), qPrintable(QStringLiteral("round %1").arg(round)));
            QTRY_COMPARE(mode(), QStringLiteral("form"));
            QVERIFY(m_client->shownItem(QStringLiteral("fieldTeamPicker")));
            QVERIFY(m_client->shownItem(QStringLiteral("fieldDispatchForm")));
            if (round == 0)
                shot(QStringLiteral("plan-task-%1.png").arg(width));

            QVERIFY(m_client->resize(420, 800));
            QVERIFY(m_client->shownItem(QStringLiteral("fieldTeamPicker")));
            if (round == 0)
                shot(QStringLiteral("plan-task-%1-narrow.png").arg(width));
            QVERIFY(m_client->resize(width, height));

            QVERIFY(m_client->press(m_client->shownItem(QStringLiteral("fieldReturnButton"))));
            QTRY_COMPARE(mode(), QStringLiteral("list"));
        }
    }
};

QTEST_MAIN(TestFieldScreens)

#include "tst_fieldscreens.moc"
