#include "AppController.h"
#include "ClientWindow.h"
#include "DevServerProcess.h"
#include "DevWholeWarehouse.h"
#include "ProductDetailsController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

// A product's card opened in a real window while the count of a whole
// warehouse is applied from another computer on the same development
// server, the server a program of its own as the demo runs it: the card
// shows at once, with the stock before the count, and after the apply with
// the stock counted. The pictures go to test-artifacts/longwork/.
class TestLongWorkScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestLongWorkScreens()
        : WalkSupport::WindowFixture("longwork")
    {
    }

private:
    static constexpr int kProducts = 30000;
    static constexpr int kEveryLineDiffers = 1;
    QTemporaryDir m_store;
    DevServerProcess m_process;
    // The manager, signed in at another computer too.
    QNetworkAccessManager m_other;
    QByteArray m_otherToken;

    QNetworkReply *otherSends(const QByteArray &method, const QString &path, QJsonObject body = {})
    {
        QNetworkRequest request(m_process.url().resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!m_otherToken.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + m_otherToken);
        if (method == "POST" && path.endsWith(QLatin1String("/apply")))
            body.insert("idempotency_key", QUuid::createUuid().toString(QUuid::WithoutBraces));
        return m_other.sendCustomRequest(
            request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // The answer, however long the work behind it takes.
    static QJsonObject answered(QNetworkReply *reply)
    {
        TestSupport::awaitFinished(reply);
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    // The card of the `n`th product of the warehouse opened as the product
    // list opens it; how long until the window shows it, or -1.
    qint64 cardShown(int n) const
    {
        const QString id = DevWholeWarehouse::productId(n);
        const QVariant product = QVariantMap { { "id", id } };
        QElapsedTimer took;
        took.start();
        if (!QMetaObject::invokeMethod(
                m_client->window(), "openProductCard", Q_ARG(QVariant, product)))
            return -1;
        ProductDetailsController *card = backend()->productDetails();
        const bool shownNow = TestSupport::waitUntil(
            [card, id] {
                return !card->busy()
                    && card->overview().value("product").toMap().value("id").toString() == id;
            },
            60000);
        return shownNow ? took.elapsed() : -1;
    }

    QString stockShown() const
    {
        QQuickItem *stock = waitShown(QStringLiteral("productStockLine"));
        return stock ? stock->property("text").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QVERIFY(DevWholeWarehouse::write(m_store.path(), kProducts, kEveryLineDiffers));
        QString error;
        QVERIFY2(m_process.start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM),
                     { QStringLiteral("--fixtures"), m_store.path() }, &error),
            qPrintable(error));
        ClientWindow::prepareApplication();
        m_client = std::make_unique<ClientWindow>();
        QVERIFY2(m_client->load(&error), qPrintable(error));
        QVERIFY2(m_client->signIn(m_process.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 30000, &error),
            qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        std::unique_ptr<QNetworkReply> signedIn(
            otherSends("POST", QStringLiteral("/api/v1/auth/login"),
                { { "username", "yonetici" }, { "password", "yarnelit-gelistirme" } }));
        m_otherToken = answered(signedIn.get()).value("access_token").toString().toLatin1();
        QVERIFY(!m_otherToken.isEmpty());
    }

    void cleanupTestCase()
    {
        m_client.reset();
        QVERIFY(m_process.stop());
    }

    void cleanup() { shotIfFailed(); }

    // While the other person's apply of every line of the warehouse runs,
    // the cards the person opens show; once it is answered, a card shows
    // the stock as counted. That the cards showed within a small share of
    // the apply's time is the bench's to hold.
    void aCardShowsWhileAWholeWarehouseIsApplied()
    {
        QVERIFY(cardShown(kProducts) >= 0);
        const QString before = stockShown();
        QVERIFY(!before.isEmpty());

        std::unique_ptr<QNetworkReply> reviewed(otherSends("POST",
            QStringLiteral("/api/v1/stock-counts/%1/preview").arg(DevWholeWarehouse::Counted)));
        const QJsonObject review = answered(reviewed.get());
        QElapsedTimer applying;
        applying.start();
        std::unique_ptr<QNetworkReply> applied(otherSends("POST",
            QStringLiteral("/api/v1/stock-counts/%1/apply").arg(DevWholeWarehouse::Counted),
            { { "expected_revision", review.value("revision") },
                { "expected_hash", review.value("expected_hash") } }));
        qint64 appliedAfter = -1;
        connect(applied.get(), &QNetworkReply::finished, this,
            [&appliedAfter, &applying] { appliedAfter = applying.elapsed(); });

        qint64 longest = 0;
        int cards = 0;
        for (int n = 1; appliedAfter < 0; ++n) {
            const qint64 took = cardShown(n);
            QVERIFY(took >= 0);
            longest = qMax(longest, took);
            if (cards++ == 0)
                shot(QStringLiteral("card while the warehouse is applied.png"));
        }
        QCOMPARE(applied->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QString measured = QStringLiteral("%1 cards, the longest %2 ms, the apply %3 ms")
                                     .arg(cards)
                                     .arg(longest)
                                     .arg(appliedAfter);
        QVERIFY2(TestSupport::inTime(cards >= 2 && longest * 5 <= appliedAfter, measured),
            qPrintable(measured));

        QVERIFY(cardShown(kProducts) >= 0);
        const QString after = stockShown();
        QVERIFY2(after != before, qPrintable(after));
        m_client->settle();
        shot(QStringLiteral("card after the warehouse was applied.png"));
    }
};

QTEST_MAIN(TestLongWorkScreens)

#include "tst_longworkscreens.moc"
