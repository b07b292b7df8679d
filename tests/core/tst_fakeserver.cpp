#include "ApiClient.h"
#include "FakeServer.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

// The fake server's held answers, as the tests that hold them count on.
class TestFakeServer : public QObject
{
    Q_OBJECT

private slots:
    void aHeldAnswerGoesWithItsConnection();
};

// A client that gives up on a held answer (here: it goes away, as at a
// sign-out) closes its connection. That answer can never be given: it is not
// counted, and releasing passes it over, so a test that waits for its own
// request to be held is not misled by one left from before.
void TestFakeServer::aHeldAnswerGoesWithItsConnection()
{
    const QString path = QStringLiteral("/api/v1/products");
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", path, FakeResponse::json(QJsonObject { { "items", 1 } }).held());

    auto gone = std::make_unique<ApiClient>();
    QVERIFY(gone->setServerUrl(server.address()));
    gone->request("GET", path, QJsonObject(), this, [](const ApiResult &) {});
    QVERIFY(TestSupport::waitUntil([&] { return server.heldCount() == 1; }));
    gone.reset();
    QVERIFY(TestSupport::waitUntil([&] { return server.heldCount() == 0; }));

    ApiClient client;
    QVERIFY(client.setServerUrl(server.address()));
    QList<ApiResult> answers;
    client.request("GET", path, QJsonObject(), this,
        [&answers](const ApiResult &result) { answers.append(result); });
    QVERIFY(TestSupport::waitUntil([&] { return server.heldCount() == 1; }));
    server.release(0);
    QVERIFY(TestSupport::waitUntil([&] { return !answers.isEmpty(); }));
    QVERIFY(answers.first().ok);
    QCOMPARE(server.heldCount(), 0);
}

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
