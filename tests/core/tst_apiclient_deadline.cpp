#include "ApiClient.h"
#include "FakeServer.h"
#include "TestSupport.h"

#include <QElapsedTimer>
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

QTEST_GUILESS_MAIN(TestApiClientDeadline)
#include "tst_apiclient_deadline.moc"
