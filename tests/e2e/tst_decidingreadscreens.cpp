#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

// A read whose deciding fields have their types but not their ranges, in the
// main window against the development server, as a proxy before it answers:
// the USD quote TKL-2026-0043 with its rate null or "0". The quote does not
// open as if it had a rate: the quotes list stays, the commerce banner says
// the read failed, and no "Düzenle" offers a line whose price in dollars
// cannot be worked out. Answered properly, the same row opens with its rate
// and its lines' prices. The pictures are written to
// test-artifacts/deciding-reads/.
class TestDecidingReadScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestDecidingReadScreens()
        : WalkSupport::WindowFixture("deciding-reads")
    {
    }

private:
    static inline const QString kQuote = QStringLiteral("/api/v1/quotes/tkl-0043");

    // The rate the quote's answer carries in place of its own; undefined:
    // answered as the server answers. With `m_dropOriginals`, its lines in
    // dollars are left out too, so a line has only its TRY price.
    QJsonValue m_rate = QJsonValue(QJsonValue::Undefined);
    bool m_dropOriginals = false;

    FakeResponse answered(const FakeRequest &request, const FakeResponse &answer) const
    {
        if (m_rate.isUndefined() || request.method != "GET" || request.path != kQuote
            || answer.status != 200)
            return answer;
        QJsonObject quote = QJsonDocument::fromJson(answer.body).object();
        QJsonObject fx = quote.value(QStringLiteral("fx_snapshot")).toObject();
        fx.insert(QStringLiteral("rate"), m_rate);
        if (m_dropOriginals)
            fx.remove(QStringLiteral("original_lines"));
        quote.insert(QStringLiteral("fx_snapshot"), fx);
        FakeResponse changed = answer;
        changed.body = QJsonDocument(quote).toJson(QJsonDocument::Compact);
        return changed;
    }

    // The quotes section of the commerce page, its list shown; the row of
    // TKL-2026-0043 pressed as a person presses it, and its read answered.
    bool openFromTheList()
    {
        show(8);
        QQuickItem *commerce = m_client->page(8);
        if (!WalkSupport::commerceSectionShown(*m_client, commerce, 1))
            return false;
        CommerceController *controller = backend()->commerce();
        if (!idle(controller))
            return false;
        const QVariantList rows = controller->quotes();
        int index = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")) == QStringLiteral("tkl-0043"))
                index = i;
        }
        const int reads = m_server.server().requestCount("GET", kQuote);
        return index >= 0 && press(QStringLiteral("quoteTableOpen%1").arg(index))
            && TestSupport::waitUntil(
                [this, reads] { return m_server.server().requestCount("GET", kQuote) > reads; })
            && idle(controller);
    }

    // Back to the list with nothing open.
    void leaveQuote()
    {
        closePopups();
        QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
        if (quotes && quotes->property("editing").toBool()) {
            QVERIFY(press(QStringLiteral("showQuoteListButton")));
            QTRY_VERIFY(!quotes->property("editing").toBool());
        }
        QVERIFY(idle(backend()->commerce()));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                return answered(request, answer);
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
        m_rate = QJsonValue(QJsonValue::Undefined);
        m_dropOriginals = false;
        leaveQuote();
    }

    void rateThatCannotPrice_data()
    {
        QTest::addColumn<QJsonValue>("rate");
        QTest::addColumn<bool>("dropOriginals");
        QTest::addColumn<QString>("picture");
        QTest::newRow("rate null") << QJsonValue() << false << "rate-null.png";
        QTest::newRow("rate 0, its lines only in TRY")
            << QJsonValue(QStringLiteral("0")) << true << "rate-zero.png";
    }

    void rateThatCannotPrice()
    {
        QFETCH(QJsonValue, rate);
        QFETCH(bool, dropOriginals);
        QFETCH(QString, picture);
        m_rate = rate;
        m_dropOriginals = dropOriginals;
        QVERIFY(openFromTheList());
        m_client->settle();
        shot(picture);

        QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
        QVERIFY(!quotes->property("editing").toBool());
        QVERIFY(backend()->commerce()->quote().isEmpty());
        QCOMPARE(banner("commerceMessage"),
            QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin."));
        QVERIFY(shown(QStringLiteral("quoteTableList")));
        QVERIFY2(!shown(QStringLiteral("quoteLinesEdit0")), "no line is offered for editing");
        QVERIFY(!shown(QStringLiteral("quoteLines")));
    }

    // Answered as the server answers, the same row opens with its rate, and
    // its line goes to the editor with its price in dollars.
    void rateThatPrices()
    {
        QVERIFY(openFromTheList());
        QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
        QTRY_VERIFY(quotes->property("editing").toBool());
        QCOMPARE(backend()->commerce()->quote().value(QStringLiteral("quote_no")).toString(),
            QStringLiteral("TKL-2026-0043"));
        QCOMPARE(backend()->commerce()->lines().constFirst().toMap().value("unit_price_net"),
            QVariant(QStringLiteral("425.0000")));
        QVERIFY(waitShown(QStringLiteral("quoteLinesEdit0")));
        m_client->settle();
        shot(QStringLiteral("rate-read.png"));
    }
};

QTEST_MAIN(TestDecidingReadScreens)
#include "tst_decidingreadscreens.moc"
