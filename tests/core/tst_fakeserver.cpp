#include "ApiClient.h"
#include "CatalogUpload.h"
#include "FakeServer.h"
#include "FramingCases.h"
#include "RawExchange.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The fake server's held answers, as the tests that hold them count on.
class TestFakeServer : public QObject
{
    Q_OBJECT

private slots:
    void aHeldAnswerGoesWithItsConnection();
    void framingThatCannotBeTrustedIsRefused_data();
    void framingThatCannotBeTrustedIsRefused();
    void requestsSplitOrInARowAreRead();
    void theLargestUploadIsRead();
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

void TestFakeServer::framingThatCannotBeTrustedIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closes");
    for (const FramingCase &framing : FramingCases::all())
        QTest::newRow(framing.name) << framing.bytes << framing.status << framing.closes;
}

// Refused before any route, answered at once with a sentence, and the
// server goes on answering: on the same connection where the framing held,
// on a new one where it did not.
void TestFakeServer::framingThatCannotBeTrustedIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(bool, closes);
    const QString path = QString::fromLatin1(FramingCases::path());
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", path, FakeResponse::json(QJsonObject { { "id", "cus-1" } }, 201));
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    QSignalSpy refused(&server, &FakeServer::requestRefused);

    RawExchange raw(server.port());
    const RawExchange::Answer answer = raw.send(bytes);
    QCOMPARE(answer.status, status);
    QVERIFY(!answer.body.isEmpty());
    QCOMPARE(answer.closed, closes);
    QCOMPARE(server.requestCount(), 0);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(1).toInt(), status);

    const QByteArray ping = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (!closes)
        QCOMPARE(raw.send(ping).status, 200);
    RawExchange next(server.port());
    QCOMPARE(next.send(ping).status, 200);
}

// A client's requests as TCP hands them over: split anywhere, or several
// sent together; each is answered, in order.
void TestFakeServer::requestsSplitOrInARowAreRead()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", QStringLiteral("/echo"),
        [](const FakeRequest &request) { return FakeResponse::text(request.body, "text/plain"); });
    const QByteArray one = "POST /echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nfirst";
    const QByteArray two = "POST /echo HTTP/1.1\r\nContent-Length: 6\r\n\r\nsecond";
    const QByteArray bare = "GET /none HTTP/1.1\r\n\r\n";

    RawExchange split(server.port());
    for (qsizetype i = 0; i + 1 < one.size(); ++i)
        QCOMPARE(split.send(one.mid(i, 1), 1).status, 0);
    QCOMPARE(split.send(one.right(1)).body, QByteArray("first"));

    // A blank line between two requests, as some clients send one after a
    // body, is passed over.
    RawExchange inARow(server.port());
    const RawExchange::Answer first = inARow.send(one + "\r\n" + bare + "\r\n" + two);
    QCOMPARE(first.body, QByteArray("first"));
    QCOMPARE(inARow.send(QByteArray()).status, 404);
    QCOMPARE(inARow.send(QByteArray()).body, QByteArray("second"));
    QVERIFY(inARow.connected());
    QCOMPARE(server.requestCount(), 4);

    // A request that breaks the framing is refused after those before it
    // are answered, and ends the connection.
    RawExchange broken(server.port());
    QCOMPARE(broken.send(one + "POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n").body,
        QByteArray("first"));
    const RawExchange::Answer refused = broken.send(QByteArray());
    QCOMPARE(refused.status, 400);
    QVERIFY(refused.closed);
    QCOMPARE(server.requestCount(), 5);
}

// The limit of a body lies above what the client uploads at most.
void TestFakeServer::theLargestUploadIsRead()
{
    static_assert(FakeServer::MaxBodyBytes > CatalogUpload::PackageLimit);
    static_assert(FakeServer::MaxBodyBytes > CatalogUpload::PdfLimit);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", QStringLiteral("/upload"), [](const FakeRequest &request) {
        return FakeResponse::json(QJsonObject { { "size", request.body.size() } });
    });
    const QByteArray body(CatalogUpload::PdfLimit, 'x');
    RawExchange raw(server.port());
    const RawExchange::Answer answer
        = raw.send("POST /upload HTTP/1.1\r\nContent-Type: application/pdf\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body,
            30000);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, "{\"size\":" + QByteArray::number(body.size()) + "}");
}

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
