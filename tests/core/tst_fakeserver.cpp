#include "ApiClient.h"
#include "CatalogUpload.h"
#include "FakeServer.h"
#include "FramingCases.h"
#include "RawExchange.h"
#include "RawTraffic.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The fake server's held answers, as the tests that hold them count on.
class TestFakeServer : public QObject
{
    Q_OBJECT

private:
    static QByteArray ping() { return "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

private slots:
    void aHeldAnswerGoesWithItsConnection();
    void framingThatCannotBeTrustedIsRefused_data();
    void framingThatCannotBeTrustedIsRefused();
    void requestsSplitOrInARowAreRead();
    void theLargestUploadIsRead();
    void closedConnectionsLeaveNothingHeld();
    void anUnfinishedRequestIsEndedAfterTheIdleLimit_data();
    void anUnfinishedRequestIsEndedAfterTheIdleLimit();
    void aConnectionBetweenRequestsIsNotEnded();
    void aHalfClosedSenderGetsItsAnswers_data();
    void aHalfClosedSenderGetsItsAnswers();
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

// Whatever a client sent, once its connection is closed the server holds
// nothing of it: after thousands of short connections, and after rounds of
// bodies cut off halfway, it keeps no connection and no byte, and the
// process's memory is back where it was.
void TestFakeServer::closedConnectionsLeaveNothingHeld()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    // This test keeps no log: a long run would otherwise hold every request.
    connect(
        &server, &FakeServer::requestReceived, &server, [&server] { server.clearRequests(); },
        Qt::QueuedConnection);
    const quint16 port = server.port();
    const QByteArray cutOff = "POST /upload HTTP/1.1\r\nContent-Type: application/pdf\r\n"
                              "Content-Length: 94371840\r\n\r\n";
    const auto settled = [&server] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return server.keptConnections() == 0 && server.bytesHeld() == 0;
    };
    // Warmed up, so that what the first connections make once is counted in
    // the start.
    RawTraffic::beside([&] {
        RawTraffic::shortExchanges(port, ping(), 500);
        RawTraffic::cutOffBodies(port, cutOff, 4 * 1024 * 1024, 8);
    });
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
    const qint64 start = RawTraffic::residentKiB(QCoreApplication::applicationPid());

    int answered = 0;
    RawTraffic::beside([&] { answered = RawTraffic::shortExchanges(port, ping(), 30000); });
    QCOMPARE(answered, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
    for (int round = 0; round < 10; ++round) {
        RawTraffic::beside([&] { RawTraffic::cutOffBodies(port, cutOff, 4 * 1024 * 1024, 8); });
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
    }

    const qint64 grown = RawTraffic::residentKiB(QCoreApplication::applicationPid()) - start;
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer keeps freed memory back for a while to catch its use:
    // the counts above are the measure there.
    Q_UNUSED(grown)
#else
    QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));
#endif
}

void TestFakeServer::anUnfinishedRequestIsEndedAfterTheIdleLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("answered");
    QTest::newRow("request line only") << QByteArray("GET /ping HTTP/1.1\r\n") << 0;
    QTest::newRow("headers sent in part")
        << QByteArray("POST /echo HTTP/1.1\r\nContent-Type: text/pl") << 0;
    QTest::newRow("a body shorter than its length")
        << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc") << 0;
    QTest::newRow("after an answered request") << ping() + "GET /pi" << 1;
}

// A request that stays unfinished is refused with 408 once nothing more of
// it came for the idle limit (never sooner), and its connection closes with
// all it held; what was answered before it stays answered.
void TestFakeServer::anUnfinishedRequestIsEndedAfterTheIdleLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, answered);
    FakeServer server;
    QVERIFY(server.listen());
    server.setIdleLimit(300);
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    server.on("POST", QStringLiteral("/echo"),
        [](const FakeRequest &request) { return FakeResponse::text(request.body, "text/plain"); });
    QSignalSpy refused(&server, &FakeServer::requestRefused);

    RawExchange raw(server.port());
    QElapsedTimer waited;
    waited.start();
    RawExchange::Answer answer = raw.send(bytes, 10000);
    if (answered > 0) {
        QCOMPARE(answer.status, 200);
        answer = raw.send(QByteArray(), 10000);
    }
    QCOMPARE(answer.status, 408);
    QVERIFY(waited.elapsed() >= 300);
    QVERIFY(!answer.object().value("error").toObject().value("message").toString().isEmpty());
    QVERIFY(answer.closed);
    QCOMPARE(server.requestCount(), answered);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(1).toInt(), 408);
    QTRY_COMPARE(server.keptConnections(), 0);
}

// Only a request under way has an idle limit: a connection that waits for
// its client's next request stays open, as a client keeps it to reuse.
void TestFakeServer::aConnectionBetweenRequestsIsNotEnded()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.setIdleLimit(300);
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    RawExchange kept(server.port());
    QCOMPARE(kept.send(ping()).status, 200);
    // Another connection's unfinished request is ended: the idle limit has
    // passed for the first one too.
    RawExchange unfinished(server.port());
    QCOMPARE(unfinished.send("GET /ping HTTP/1.1\r\n", 10000).status, 408);
    QVERIFY(kept.connected());
    QCOMPARE(kept.send(ping()).status, 200);
}

void TestFakeServer::aHalfClosedSenderGetsItsAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("bodies");
    const QByteArray ok = R"({"ok":true})";
    const QByteArray long8 = "GET /long HTTP/1.1\r\n\r\n";
    QTest::newRow("one request") << ping() << QByteArrayList { ok };
    QTest::newRow("a long answer") << long8 << QByteArrayList { QByteArray(8 << 20, 'y') };
    QTest::newRow("two requests in a row")
        << ping() + long8 << QByteArrayList { ok, QByteArray(8 << 20, 'y') };
    QTest::newRow("a request cut short")
        << QByteArray("GET /ping HTTP/1.1\r\nHo") << QByteArrayList {};
}

// A client may close its sending side once its requests are sent: each
// request is answered in full, and then the server closes the connection.
// What it sent unfinished can never be finished, and is not answered.
void TestFakeServer::aHalfClosedSenderGetsItsAnswers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, bodies);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    server.on("GET", QStringLiteral("/long"),
        FakeResponse::text(QByteArray(8 << 20, 'y'), "application/octet-stream"));
    QByteArray answered;
    RawTraffic::beside([&] { answered = RawTraffic::halfClosed(server.port(), bytes); });

    QByteArrayList read;
    while (!answered.isEmpty()) {
        const qsizetype headEnd = answered.indexOf("\r\n\r\n");
        QVERIFY2(headEnd > 0 && answered.startsWith("HTTP/1.1 200 "), answered.left(200));
        const qsizetype length = answered.indexOf("Content-Length: ");
        QVERIFY(length > 0 && length < headEnd);
        const qsizetype size
            = answered.mid(length + 16, headEnd - length - 16).trimmed().toLongLong();
        read << answered.mid(headEnd + 4, size);
        answered.remove(0, headEnd + 4 + size);
    }
    QCOMPARE(read, bodies);
    QCOMPARE(server.requestCount(), int(bodies.size()));
    QTRY_COMPARE(server.keptConnections(), 0);
}

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
