#include "ApiClient.h"
#include "FakeServer.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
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
    client.setAnswersDeclared(false);
    client.setDoorKept(false);
    QVERIFY(client.setServerUrl(server.address()));
    QList<ApiResult> results;
    QElapsedTimer clock;
    clock.start();
    client.request("POST", QStringLiteral("/api/v1/slow"), {}, this,
                   [&](const ApiResult &result) { results.append(result); });
    QVERIFY(TestSupport::waitUntil([&] { return !results.isEmpty(); }, 40000));
    const qint64 elapsed = clock.elapsed();
    // Never before the deadline; the wait above stops a request that a
    // trickle would keep alive for ever.
    QVERIFY2(elapsed >= 19500, qPrintable(QString::number(elapsed)));
    QCOMPARE(results.first().status, 200);
    QVERIFY(!results.first().ok);
    QVERIFY(results.first().uncertain);
}

// Servers that hold their answers past the deadline. A write that left may
// have been carried out, and says so, with a body or without one (a request
// without a body is never told sent by the network library); a read that
// left got no answer, which is no failure to connect; a write whose secure
// connection never finished its handshake could not connect. All wait out
// the same deadline together.
void TestApiClientDeadline::deadlineBeforeTheAnswer()
{
    const QString path = QStringLiteral("/api/v1/finance/operations");
    const QString done = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
    // A read past its deadline: the server was late, not the connection.
    const QString readLate
        = QStringLiteral("Sunucu zamanında yanıt vermedi. Biraz sonra yeniden deneyin.");
    const QString noConnection = QStringLiteral(
        "Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin.");

    FakeServer plain;
    QVERIFY(plain.listen());
    FakeServer secure;
    QVERIFY(secure.listenTls());
    for (FakeServer *server : { &plain, &secure }) {
        server->on("POST", path, FakeResponse::json(QJsonObject { { "id", "op-1" } }).held());
        server->on("GET", path, FakeResponse::json(QJsonObject { { "items", QJsonArray() } }).held());
    }
    // Takes the connection and never answers the handshake.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> taken;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            taken.append(socket);
    });

    ApiClient plainClient;
    QVERIFY(plainClient.setServerUrl(plain.address()));
    ApiClient secureClient;
    QVERIFY(secureClient.setServerUrl(secure.address()));
    secureClient.setTrustedCaPem(TestSupport::readFixture(QStringLiteral("certs/ca.pem")));
    ApiClient silentClient;
    QVERIFY(silentClient.setServerUrl(
        QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort())));

    QMap<QString, ApiResult> results;
    const auto collect = [&results](const QString &name) {
        return [&results, name](const ApiResult &result) { results.insert(name, result); };
    };
    for (const QByteArray &method : { QByteArray("POST"), QByteArray("GET") }) {
        plainClient.request(method, path, QJsonObject { { "amount", "10.00" } }, this,
            collect(QString::fromLatin1(method)));
    }
    plainClient.transfer("POST", path, QByteArray(), QByteArray(), "application/json", this,
        collect(QStringLiteral("bodyless")), 20000);
    secureClient.transfer("POST", path, QByteArray(), QByteArray(), "application/json", this,
        collect(QStringLiteral("bodyless over TLS")), 20000);
    silentClient.transfer("POST", path, QByteArray(), QByteArray(), "application/json", this,
        collect(QStringLiteral("handshake never done")), 20000);
    QVERIFY(plain.waitForRequests(3));
    QVERIFY(secure.waitForRequests(1));
    QVERIFY(TestSupport::waitUntil([&] { return results.size() == 5; }, 40000));
    plain.releaseAll();
    secure.releaseAll();

    const QMap<QString, QString> expected {
        { QStringLiteral("POST"), done },
        { QStringLiteral("bodyless"), done },
        { QStringLiteral("bodyless over TLS"), done },
        { QStringLiteral("GET"), readLate },
        { QStringLiteral("handshake never done"), noConnection },
    };
    for (auto row = expected.cbegin(); row != expected.cend(); ++row) {
        const ApiResult result = results.value(row.key());
        QVERIFY2(result.status == 0 && result.uncertain, qPrintable(row.key()));
        QVERIFY2(result.message == row.value(), qPrintable(row.key() + ": " + result.message));
    }
    QVERIFY(!taken.isEmpty());
}

QTEST_GUILESS_MAIN(TestApiClientDeadline)
#include "tst_apiclient_deadline.moc"
