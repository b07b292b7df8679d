#include "ApiClient.h"
#include "FakeServer.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

// Real waits of the request deadline; kept apart under the "slow" label.
class TestApiClientDeadline : public QObject
{
    Q_OBJECT

private slots:
    // Nothing is read from the aborted reply.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open"))); }
    void deadlineEndsATrickle();
    void deadlineBeforeTheAnswer();
};

void TestApiClientDeadline::deadlineEndsATrickle()
{
    // Bytes keep moving every second, so only the 20-second deadline can end it.
    FakeServer server;
    QVERIFY(server.listen());
    FakeResponse response = FakeResponse::json(QJsonObject{{"data", QString(200, 'x')}});
    response.delivery = FakeResponse::Delivery::Trickle;
    response.trickleIntervalMs = 1000;
    server.on("POST", QStringLiteral("/api/v1/slow"), response);

    ApiClient client;
    QVERIFY(client.setServerUrl(server.address()));
    QList<ApiResult> results;
    QElapsedTimer clock;
    clock.start();
    client.request("POST", QStringLiteral("/api/v1/slow"), {}, this,
                   [&](const ApiResult &result) { results.append(result); });
    QVERIFY(TestSupport::waitUntil([&] { return !results.isEmpty(); }, 40000));
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 19500 && elapsed < 26000, qPrintable(QString::number(elapsed)));
    QCOMPARE(results.first().status, 200);
    QVERIFY(!results.first().ok);
    QVERIFY(results.first().uncertain);
}

// The server read both requests and holds its answers past the deadline: the
// write may have been carried out, and says so; the read could not connect.
void TestApiClientDeadline::deadlineBeforeTheAnswer()
{
    FakeServer server;
    QVERIFY(server.listen());
    const QString path = QStringLiteral("/api/v1/finance/operations");
    server.on("POST", path, FakeResponse::json(QJsonObject { { "id", "op-1" } }).held());
    server.on("GET", path, FakeResponse::json(QJsonObject { { "items", QJsonArray() } }).held());

    ApiClient client;
    QVERIFY(client.setServerUrl(server.address()));
    QMap<QByteArray, ApiResult> results;
    for (const QByteArray &method : { QByteArray("POST"), QByteArray("GET") }) {
        client.request(method, path, QJsonObject { { "amount", "10.00" } }, this,
            [&results, method](const ApiResult &result) { results.insert(method, result); });
    }
    QVERIFY(server.waitForRequests(2));
    QVERIFY(TestSupport::waitUntil([&] { return results.size() == 2; }, 40000));
    server.releaseAll();

    const ApiResult write = results.value("POST");
    QCOMPARE(write.status, 0);
    QVERIFY(write.uncertain);
    QCOMPARE(write.message,
        QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. Listeyi kontrol "
                       "edin ya da aynı isteği tekrar deneyin."));
    const ApiResult read = results.value("GET");
    QCOMPARE(read.status, 0);
    QCOMPARE(read.message,
        QStringLiteral(
            "Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin."));
}

QTEST_GUILESS_MAIN(TestApiClientDeadline)
#include "tst_apiclient_deadline.moc"
