#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "FinanceController.h"
#include "HrController.h"
#include "TestSupport.h"
#include "WalkSupport.h"
#include "WrongShapes.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// The checks that write nothing (a treasury payment's check, an HR payment's
// check, a quick sale's calculation), in the main window against the
// development server, each answered once as a proxy that gives every value
// of the answer another type would answer it. A person fills the form and
// presses its button; no review may open from that answer: the reader's
// sentence is shown, the form stays as it was typed, and the same press,
// answered properly, opens the review with the figures of what was sent.
// One picture per case and step goes to test-artifacts/wrong-types-previews/
// in the build folder.
class TestWrongTypesPreviews : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestWrongTypesPreviews()
        : WalkSupport::WindowFixture("wrong-types-previews")
    {
    }

    struct Case
    {
        const char *controller = "";
        QString path;
        // Brings the screen to the press that asks for the check; returns
        // the button a person presses.
        QQuickItem *(TestWrongTypesPreviews::*prepare)() = nullptr;
        // Whether the review the check opens is shown.
        bool (TestWrongTypesPreviews::*reviewShown)() const = nullptr;
        // What the form showed before the check and must still show.
        void (TestWrongTypesPreviews::*kept)() = nullptr;
    };

private:
    int requestCount(const QString &path) { return m_server.server().requestCount("POST", path); }

    // ---------------------------------------------------------------------
    // The cases

    // "Diğer para çıkışı" of 250 TRY from the cash account, up to its
    // "Kontrol et".
    QQuickItem *treasuryPayment()
    {
        return treasuryExpenseFilled() ? waitShown(QStringLiteral("treasuryEntrySubmit")) : nullptr;
    }
    bool treasuryReviewShown() const
    {
        return shown(QStringLiteral("treasuryReviewConfirm")) != nullptr;
    }
    void treasuryKept()
    {
        verifyText(QStringLiteral("treasuryForm_amount"), QStringLiteral("250"));
        verifyText(QStringLiteral("treasuryForm_description"), QStringLiteral("Kırtasiye gideri"));
        QCOMPARE(backend()->treasury()->account().value(QStringLiteral("id")).toString(),
            QStringLiteral("ta-0001"));
    }

    // "Ödeme / avans" of 1500 TRY to the first employee, up to its check.
    QQuickItem *hrPayment()
    {
        return hrPaymentFilled().isEmpty() ? nullptr
                                           : waitShown(QStringLiteral("previewHrOperation"));
    }
    bool hrReviewShown() const { return shown(QStringLiteral("postHrOperation")) != nullptr; }
    void hrKept()
    {
        verifyText(QStringLiteral("hrPayment_amount"), QStringLiteral("1500"));
        verifyText(QStringLiteral("hrPayment_note"), QStringLiteral("Mart avansı elden"));
    }

    // "Hızlı satış" of three of a product at its card price, up to the
    // calculation.
    QQuickItem *quickSale()
    {
        QQuickItem *page = quickSaleWithLine();
        if (!page)
            return nullptr;
        return waitShown(QStringLiteral("saleNextButton"));
    }
    bool saleReviewShown() const { return m_client->page(12)->property("step").toInt() == 3; }
    void saleKept()
    {
        QQuickItem *page = m_client->page(12);
        QCOMPARE(page->property("step").toInt(), 1);
        const QVariantList lines = page->property("lines").toList();
        QCOMPARE(lines.size(), 1);
        QVERIFY(backend()->business()->property("calculation").toMap().isEmpty());
    }

    static QHash<QString, Case> cases()
    {
        using T = TestWrongTypesPreviews;
        return {
            { QStringLiteral("treasury payment"),
                { "treasury", QStringLiteral("/api/v1/treasury/preview"), &T::treasuryPayment,
                    &T::treasuryReviewShown, &T::treasuryKept } },
            { QStringLiteral("hr payment"),
                { "hr", QStringLiteral("/api/v1/hr/payments/preview"), &T::hrPayment,
                    &T::hrReviewShown, &T::hrKept } },
            { QStringLiteral("quick sale"),
                { "business", QStringLiteral("/api/v1/sales/calculate"), &T::quickSale,
                    &T::saleReviewShown, &T::saleKept } },
        };
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanup() { closePopups(); }

    void cleanupTestCase() { m_client.reset(); }

    void wrongTypedCheckOpensNoReview_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : { "treasury payment", "hr payment", "quick sale" })
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void wrongTypedCheckOpensNoReview()
    {
        QFETCH(QString, name);
        const Case c = cases().value(name);
        const QString file = QString(name).replace(QLatin1Char(' '), QLatin1Char('-'));
        QObject *controller = backend()->property(c.controller).value<QObject *>();
        QVERIFY(controller);

        QQuickItem *check = (this->*c.prepare)();
        if (!check)
            shot(file + QStringLiteral("-not-prepared.png"));
        QVERIFY2(check, "the form did not reach its check");
        QVERIFY(!(this->*c.reviewShown)());
        const int sentBefore = requestCount(c.path);

        // The check is answered with every value retyped.
        m_server.retypeOnce("POST", c.path);
        QVERIFY(m_client->press(check));
        QTRY_VERIFY_WITH_TIMEOUT(requestCount(c.path) == sentBefore + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->property("busy").toBool(), 10000);
        m_client->settle();
        shot(file + QStringLiteral("-wrong-types.png"));

        const QString sentence = controller->property("message").toString();
        QVERIFY(controller->property("failed").toBool());
        QVERIFY2(WrongShapes::unusable(sentence), qPrintable(sentence));
        QVERIFY(!controller->property("pending").toBool());
        QVERIFY2(!(this->*c.reviewShown)(), "a review opened from the wrong answer");
        const QStringList texts = shownTexts();
        QVERIFY2(texts.join(QLatin1Char('\n')).contains(sentence),
            qPrintable(texts.join(QStringLiteral(" | "))));
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QStringLiteral("12345")), qPrintable(text));
        (this->*c.kept)();
        if (QTest::currentTestFailed())
            return;

        // The same press, answered properly, opens the review.
        QVERIFY(m_client->press(check));
        QTRY_VERIFY_WITH_TIMEOUT(requestCount(c.path) == sentBefore + 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT((this->*c.reviewShown)(), 10000);
        QVERIFY2(!controller->property("failed").toBool(),
            qPrintable(controller->property("message").toString()));
        m_client->settle();
        shot(file + QStringLiteral("-reviewed.png"));
        if (name == QLatin1String("hr payment")) {
            // The review shows the amount that was sent, computed by the server.
            const QVariantMap calculation = controller->property("calculation").toMap();
            QCOMPARE(calculation.value(QStringLiteral("amount_net")).toString(),
                QStringLiteral("1500.00"));
            const QString shownTexts = this->shownTexts().join(QLatin1Char('\n'));
            QVERIFY2(shownTexts.contains(QStringLiteral("1500")), qPrintable(shownTexts));
            QVERIFY2(!shownTexts.contains(QStringLiteral("10000")), qPrintable(shownTexts));
        }
    }
};

QTEST_MAIN(TestWrongTypesPreviews)

#include "tst_wrongtypespreviews.moc"
