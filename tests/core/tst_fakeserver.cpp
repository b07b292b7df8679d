#include "ApiClient.h"
#include "CatalogUpload.h"
#include "FakeServer.h"
#include "FramingCases.h"
#include "RawExchange.h"
#include "RawTraffic.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QHostAddress>
#include <QTcpSocket>

#include <atomic>
#include <memory>
#include <thread>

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
    void aConnectionThatAsksNothingIsClosedQuietly();
    void aTricklingRequestIsEndedInTime_data();
    void aTricklingRequestIsEndedInTime();
    void bodiesHaveTheirRoutesLimits();
    void aFileIsCountedByItsRows_data();
    void aFileIsCountedByItsRows();
    void aLaterAnswerKeepsOnlyItsConnectionWaiting();
    void aBodyIsParsedOnce();
    void unfinishedBodiesShareOneCeiling();
    void bodiesAnsweredLaterShareTheCeiling();
    void unreadAnswersStopTheReading();
    void aHalfClosedSenderGetsItsAnswers_data();
    void aHalfClosedSenderGetsItsAnswers();
    void aMadeBodyGoesOutBetweenOtherAnswers();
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
    gone->setAnswersDeclared(false);
    QVERIFY(gone->setServerUrl(server.address()));
    gone->request("GET", path, QJsonObject(), this, [](const ApiResult &) {});
    QVERIFY(TestSupport::waitUntil([&] { return server.heldCount() == 1; }));
    gone.reset();
    QVERIFY(TestSupport::waitUntil([&] { return server.heldCount() == 0; }));

    ApiClient client;
    client.setAnswersDeclared(false);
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

// A connection that asks nothing, from its start or after its last
// answer, is closed once the idle limit has passed, never sooner, and
// without an answer: nothing was asked. One that asks again within the
// limit is answered on the same connection.
void TestFakeServer::aConnectionThatAsksNothingIsClosedQuietly()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.setIdleLimit(1000);
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    QSignalSpy refused(&server, &FakeServer::requestRefused);
    QElapsedTimer waited;
    waited.start();
    RawExchange kept(server.port());
    RawExchange silent(server.port());
    QCOMPARE(kept.send(ping()).status, 200);
    QCOMPARE(kept.send(ping()).status, 200);
    QVERIFY(kept.connected());
    QTRY_VERIFY_WITH_TIMEOUT(!kept.connected() && !silent.connected(), 10000);
    QVERIFY(waited.elapsed() >= 1000);
    QCOMPARE(kept.send(QByteArray(), 100).status, 0);
    QCOMPARE(silent.send(QByteArray(), 100).status, 0);
    QCOMPARE(refused.size(), 0);
    QTRY_COMPARE(server.keptConnections(), 0);
}

// A head sent a byte at a time, and a body so, are refused with 408 once
// the idle limit has passed since the head's first byte (the body's head):
// bytes that keep coming do not keep a request alive.
void TestFakeServer::aTricklingRequestIsEndedInTime_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("trickled");
    QTest::newRow("head") << QByteArray()
                          << QByteArray("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    QTest::newRow("body") << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: 100\r\n\r\n")
                          << QByteArray(100, 'x');
}

void TestFakeServer::aTricklingRequestIsEndedInTime()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, trickled);
    FakeServer server;
    QVERIFY(server.listen());
    server.setIdleLimit(600);
    // Timed from before the connection: the server counts a silent head
    // from the moment it accepted it.
    QElapsedTimer waited;
    waited.start();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(client.waitForConnected(5000));
    client.write(head);
    QByteArray answer;
    for (qsizetype sent = 0;
         client.state() == QAbstractSocket::ConnectedState && waited.elapsed() < 10000;) {
        if (sent < trickled.size() && waited.elapsed() >= sent * 100)
            client.write(trickled.mid(sent++, 1));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        client.waitForReadyRead(5);
        answer += client.readAll();
    }
    QVERIFY2(answer.startsWith("HTTP/1.1 408 "), answer.constData());
    QVERIFY2(waited.elapsed() >= 600, qPrintable(QString::number(waited.elapsed())));
    // Ended with some of the trickle still to send.
    QVERIFY2(
        waited.elapsed() / 100 < trickled.size(), qPrintable(QString::number(waited.elapsed())));
}

// The limits of a body by its route: a body announced past its route's
// length is refused before a byte of it is read, one whose JSON has more
// members, values or depth than its route allows once it arrived, and the
// connection of the latter stays open.
void TestFakeServer::bodiesHaveTheirRoutesLimits()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.setBodyLimits([](const FakeRequest &head) {
        return head.path == QLatin1String("/small") ? BodyLimits { 1024, 4, 10, 50 }
                                                    : BodyLimits { 1 << 20, 4, 10, 50 };
    });
    server.on("POST", QStringLiteral("/small"), FakeResponse::empty(204));
    server.on("POST", QStringLiteral("/large"), FakeResponse::empty(204));
    const auto post = [](const char *path, const QByteArray &body) {
        return "POST " + QByteArray(path) + " HTTP/1.1\r\nContent-Type: application/json\r\n"
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    QSignalSpy refused(&server, &FakeServer::requestRefused);
    RawExchange raw(server.port());
    RawExchange::Answer answer = raw.send(post("/small", QByteArray(2000, ' ')));
    QCOMPARE(answer.status, 413);
    QVERIFY(answer.closed);
    QVERIFY2(answer.body.contains("1 KB"), answer.body.constData());

    const struct
    {
        QByteArray body;
        int status;
        const char *said;
    } cases[] = {
        { R"({"a":[1,2,3],"b":{"c":[[1]]}})", 204, "" },
        { R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"k":11})", 413,
            "10 alan" },
        { "{\"a\":[" + QByteArray("0,").repeated(60) + "0]}", 413, "50 değer" },
        { R"({"a":[[[[1]]]]})", 413, "en fazla 4" },
        // Brackets and commas inside a text are text.
        { R"({"a":"[[[[[,,,,,,,,,,,,,{{{{"})", 204, "" },
    };
    RawExchange open(server.port());
    for (const auto &row : cases) {
        answer = open.send(post("/large", row.body));
        QVERIFY2(answer.status == row.status, row.body.constData());
        QVERIFY2(QString::fromUtf8(answer.body).contains(QString::fromUtf8(row.said)),
            answer.body.constData());
        QVERIFY(open.connected());
    }
    QCOMPARE(server.requestCount(), 2);
    QCOMPARE(refused.size(), 4);
}

// A body that carries a file of rows has its rows counted as rows, each
// within a row's values, and the values of its rows not against the
// body's: a long file of ordinary rows is taken whole. Only the body's own
// list of that name holds rows.
void TestFakeServer::aFileIsCountedByItsRows_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("said");
    const auto rows = [](int count, const QByteArray &row) {
        QByteArray list = "[";
        for (int n = 0; n < count; ++n)
            list += (n ? "," : "") + row;
        return list + "]";
    };
    const QByteArray row = R"({"code":"A-1","name":"B","price":"1"})";
    QTest::newRow("four rows of three values, more than the body's values")
        << "{\"title\":\"Liste\",\"items\":" + rows(4, row) + "}" << QString();
    QTest::newRow("the rows before the body's other values")
        << "{\"items\":" + rows(4, row) + ",\"title\":\"Liste\"}" << QString();
    QTest::newRow("five rows")
        << "{\"items\":" + rows(5, row) + "}"
        << "Katalog dosyası en fazla 4 ürün satırı taşıyabilir";
    QTest::newRow("a row of four values")
        << "{\"items\":[" + row + R"(,{"code":"A-2","name":"B","price":"1","x":"y"}]})"
        << "dosyanın 2. satırı";
    QTest::newRow("a list of that name below the body")
        << "{\"more\":{\"items\":" + rows(4, row) + "}}" << "en fazla 10 değer";
    QTest::newRow("its name as a text")
        << "{\"title\":\"items\",\"list\":" + rows(4, row) + "}" << "en fazla 10 değer";
}

void TestFakeServer::aFileIsCountedByItsRows()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, said);
    const BodyLimits limits { 0, 8, 10, 10, "items", 4, 3, QStringLiteral("Katalog dosyası"),
        QStringLiteral("ürün satırı") };
    const QString refusal = limits.exceeded(body);
    QVERIFY2(said.isEmpty() ? refusal.isEmpty() : refusal.contains(said), qPrintable(refusal));
}

// A route that answers later keeps its own connection waiting, and only
// it: another connection is answered meanwhile; then the answer goes out,
// and the request that waited behind it on the connection is answered. An
// answer for a connection closed meanwhile goes nowhere.
void TestFakeServer::aLaterAnswerKeepsOnlyItsConnectionWaiting()
{
    FakeServer server;
    QVERIFY(server.listen());
    QList<FakeResponse::Answer> waiting;
    server.on("GET", QStringLiteral("/slow"), [&waiting](const FakeRequest &) {
        FakeResponse response;
        response.later = [&waiting](const FakeResponse::Answer &answer) { waiting.append(answer); };
        return response;
    });
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    const QByteArray slow = "GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(first.waitForConnected(5000));
    first.write(slow + ping());
    QTRY_COMPARE(waiting.size(), 1);
    RawExchange other(server.port());
    QCOMPARE(other.send(ping()).status, 200);
    QCOMPARE(first.bytesAvailable(), 0);

    waiting.takeFirst()(FakeResponse::json(QJsonObject { { "done", true } }));
    QByteArray answered;
    QTRY_VERIFY((answered += first.readAll()).count("HTTP/1.1 200") == 2);
    QVERIFY2(answered.indexOf("done") < answered.indexOf("ok"), answered.constData());

    const int open = server.openConnections();
    {
        QTcpSocket gone;
        gone.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(gone.waitForConnected(5000));
        gone.write(slow);
        QTRY_COMPARE(waiting.size(), 1);
    }
    QTRY_COMPARE(server.openConnections(), open);
    waiting.takeFirst()(FakeResponse::json(QJsonObject { { "done", true } }));
    QCOMPARE(RawExchange(server.port()).send(ping()).status, 200);
}

// A body is parsed once however often its JSON is asked for, by the
// request or a copy of it; a copy apart parses its own, and what it
// derived is taken back.
void TestFakeServer::aBodyIsParsedOnce()
{
    FakeRequest request;
    request.body = R"({"a":[1,2,3]})";
    int made = 0;
    const auto count = [&made] { return QVariant(++made); };
    QCOMPARE(request.derived("count", count).toInt(), 1);
    const FakeRequest copy = request;
    QCOMPARE(copy.derived("count", count).toInt(), 1);
    QCOMPARE(request.json().toObject().value("a").toArray().size(), 3);

    const FakeRequest apart = request.apart();
    QCOMPARE(apart.derived("count", count).toInt(), 2);
    QCOMPARE(apart.derived("other", count).toInt(), 3);
    request.adopt(apart);
    QCOMPARE(request.derived("other", count).toInt(), 3);
    request.forget("other");
    QCOMPARE(request.derived("other", count).toInt(), 4);

    // Another body is another request.
    FakeRequest changed = request;
    changed.body = R"({"a":[]})";
    QCOMPARE(changed.derived("count", count).toInt(), 5);
    QCOMPARE(changed.json().toObject().value("a").toArray().size(), 0);
}

// Bodies under way together have one ceiling: a body that would pass it is
// refused with 503 and its connection closed, the others go on, and no
// more is held than the ceiling. A body announced long costs what came.
void TestFakeServer::unfinishedBodiesShareOneCeiling()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.setHeldCeiling(8 << 20);
    server.on("POST", QStringLiteral("/upload"), [](const FakeRequest &request) {
        return FakeResponse::json(QJsonObject { { "size", request.body.size() } });
    });
    const QByteArray head = "POST /upload HTTP/1.1\r\nContent-Type: application/zip\r\n"
                            "Content-Length: 6291456\r\n\r\n";
    QList<std::shared_ptr<QTcpSocket>> senders;
    for (int i = 0; i < 30; ++i) {
        auto sender = std::make_shared<QTcpSocket>();
        sender->connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(sender->waitForConnected(5000));
        sender->write(head + "P");
        senders.append(sender);
    }
    QTRY_COMPARE(server.keptConnections(), 30);
    QTRY_VERIFY(server.bytesHeld() > 0);
    QVERIFY2(server.bytesHeld() <= 30 * 64 * 1024, qPrintable(QString::number(server.bytesHeld())));

    // Two of them send 4 MiB more each: the first has its whole length
    // of room, and the second would pass the ceiling.
    const QByteArray four(4 << 20, 'x');
    senders.at(0)->write(four);
    QTRY_VERIFY_WITH_TIMEOUT(server.bytesHeld() >= 6291456, 10000);
    QByteArray refusal;
    connect(senders.at(1).get(), &QTcpSocket::readyRead, this,
        [&] { refusal += senders.at(1)->readAll(); });
    senders.at(1)->write(four);
    QTRY_VERIFY_WITH_TIMEOUT(senders.at(1)->state() != QAbstractSocket::ConnectedState, 10000);
    QVERIFY2(refusal.startsWith("HTTP/1.1 503 "), refusal.constData());
    QVERIFY(refusal.contains("Retry-After: 1"));
    QVERIFY(server.bytesHeld() <= server.heldCeiling());
    // The first goes on to its end.
    senders.at(0)->write(QByteArray(6291456 - 1 - four.size(), 'y'));
    QTRY_VERIFY_WITH_TIMEOUT(senders.at(0)->bytesAvailable() > 0, 10000);
    QVERIFY(senders.at(0)->readAll().endsWith("{\"size\":6291456}"));
    senders.clear();
    QTRY_COMPARE(server.keptConnections(), 0);
    QCOMPARE(server.bytesHeld(), 0);
}

// A body whose route answers it later is held toward the ceiling until the
// route answers, also when its client left meanwhile (the route still holds
// it): a body that would pass the ceiling then is refused with 503; once
// the route answered, there is room again.
void TestFakeServer::bodiesAnsweredLaterShareTheCeiling()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.setHeldCeiling(8 << 20);
    QList<FakeResponse::Answer> waiting;
    server.on("POST", QStringLiteral("/later"), [&waiting](const FakeRequest &) {
        FakeResponse response;
        response.later = [&waiting](const FakeResponse::Answer &answer) { waiting.append(answer); };
        return response;
    });
    server.on("POST", QStringLiteral("/upload"), [](const FakeRequest &request) {
        return FakeResponse::json(QJsonObject { { "size", request.body.size() } });
    });
    const QByteArray body(6 << 20, 'x');
    const auto post = [&body](const char *path) {
        return QByteArray("POST ") + path
            + " HTTP/1.1\r\nContent-Type: application/zip\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    {
        QTcpSocket gone;
        gone.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(gone.waitForConnected(5000));
        gone.write(post("/later"));
        QTRY_COMPARE_WITH_TIMEOUT(waiting.size(), 1, 10000);
    }
    QTRY_COMPARE(server.keptConnections(), 0);
    QVERIFY(server.bytesHeld() >= body.size());
    const RawExchange::Answer refused = RawExchange(server.port()).send(post("/upload"), 10000);
    QCOMPARE(refused.status, 503);

    waiting.takeFirst()(FakeResponse::json(QJsonObject { { "done", true } }));
    QCOMPARE(server.bytesHeld(), 0);
    const RawExchange::Answer taken = RawExchange(server.port()).send(post("/upload"), 10000);
    QCOMPARE(taken.status, 200);
    QCOMPARE(taken.object().value("size").toInt(), body.size());
}

// Answers its client does not take stop the reading of its further
// requests: of a hundred thousand asked for on one connection, only those
// that fill the answers' backlog are read, and another client is answered.
void TestFakeServer::unreadAnswersStopTheReading()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/photo"),
        FakeResponse::text(QByteArray(35 * 1024, 'p'), "image/jpeg"));
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    const QByteArray photo = "GET /photo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::atomic<int> sent { 0 };
    std::atomic<bool> done { false };
    std::thread sender([&] {
        sent = RawTraffic::pipelined(server.port(), photo, 100000, 500);
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(server.requestCount("GET", QStringLiteral("/photo")) < 1000);
    }
    sender.join();
    QVERIFY(sent > 1000);
    QVERIFY2(server.requestCount("GET", QStringLiteral("/photo")) < 1000,
        qPrintable(QString::number(server.requestCount("GET", QStringLiteral("/photo")))));
    RawExchange other(server.port());
    QCOMPARE(other.send(ping()).status, 200);
    QTRY_VERIFY_WITH_TIMEOUT(server.keptConnections() == 1, 10000);
    QVERIFY(server.bytesHeld() < (1 << 20));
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

// A body made a piece at a time goes out whole, each piece made on a turn
// of the event loop of its own: a request of another connection, sent once
// the first piece was made, is answered while the body is still being made
// (the maker goes on until it sees that answer). When the client reads its
// first piece is up to its own network thread, which tells nothing of the
// server. A client that goes away midway leaves nothing of the maker.
void TestFakeServer::aMadeBodyGoesOutBetweenOtherAnswers()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/ping"), FakeResponse::json(QJsonObject { { "ok", true } }));
    const int most = 1000000;
    int made = 0;
    bool pinged = false;
    std::weak_ptr<int> maker;
    QNetworkAccessManager network;
    QNetworkAccessManager other;
    std::unique_ptr<QNetworkReply> ping;
    const auto sendPing = [&] {
        ping.reset(other.get(QNetworkRequest(server.url().resolved(QUrl(QStringLiteral("/ping"))))));
        connect(ping.get(), &QNetworkReply::finished, this, [&] { pinged = true; });
    };
    server.on("GET", QStringLiteral("/made"), [&](const FakeRequest &) {
        made = 0;
        auto held = std::make_shared<int>(0);
        maker = held;
        return FakeResponse::made(
            [this, &made, &pinged, &sendPing, held](QByteArray *piece) {
                if (++made == 1)
                    QTimer::singleShot(0, this, sendPing);
                piece->append(QByteArray(16, char('a' + made % 26)));
                return !pinged && made < most;
            },
            "application/pdf");
    });
    const QUrl target = server.url().resolved(QUrl(QStringLiteral("/made")));
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(target)));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
    QVERIFY(pinged);
    QVERIFY2(made < most, qPrintable(QString::number(made)));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QByteArray body = reply->readAll();
    QCOMPARE(body.size(), qsizetype(made) * 16);
    QCOMPARE(body.right(1), QByteArray(1, char('a' + made % 26)));
    QTRY_VERIFY(maker.expired());

    // A client that resets its connection once the body began.
    QTcpSocket left;
    left.connectToHost(QHostAddress::LocalHost, server.port());
    left.write("GET /made HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QTRY_VERIFY(left.bytesAvailable() > 0);
    left.abort();
    QTRY_VERIFY(maker.expired());
    QVERIFY(made < most);
}

QTEST_GUILESS_MAIN(TestFakeServer)
#include "tst_fakeserver.moc"
