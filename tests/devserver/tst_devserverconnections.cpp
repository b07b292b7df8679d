#include "DevBodyLimits.h"
#include "DevServerCalls.h"
#include "DevServerProcess.h"
#include "RawTraffic.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A connection of the test's own to the server on 127.0.0.1, whose calls
// give up after the time they are given.
class Wire
{
public:
    struct Answer
    {
        int status = 0; // 0: none came
        QByteArray head;
        QByteArray body;
    };

    explicit Wire(quint16 port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket >= 0
            && ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address)
                != 0)
            close();
    }
    ~Wire() { close(); }
    Wire(const Wire &) = delete;
    Wire &operator=(const Wire &) = delete;

    bool open() const { return m_socket >= 0; }
    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    // Sends all of `bytes`; false once the server refused to take more for
    // `ms` or closed the connection.
    bool send(QByteArrayView bytes, int ms = 10000)
    {
        while (!bytes.isEmpty() && open()) {
            pollfd wait { m_socket, POLLOUT, 0 };
            if (::poll(&wait, 1, ms) <= 0 || (wait.revents & (POLLERR | POLLHUP)))
                return false;
            const ssize_t sent = ::send(m_socket, bytes.data(),
                size_t(qMin<qsizetype>(bytes.size(), 1 << 20)), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && errno != EAGAIN)
                return false;
            if (sent > 0)
                bytes = bytes.sliced(sent);
        }
        return bytes.isEmpty();
    }

    // One answer, read within `ms`, by its length.
    Answer read(int ms)
    {
        Answer answer;
        QElapsedTimer waited;
        waited.start();
        qsizetype end = -1;
        qint64 length = 0;
        while (open()) {
            if (end < 0)
                end = m_buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                answer.head = m_buffer.left(end);
                for (const QByteArray &line : answer.head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (m_buffer.size() >= end + 4 + length) {
                    answer.status = answer.head.mid(9, 3).toInt();
                    answer.body = m_buffer.mid(end + 4, length);
                    m_buffer.remove(0, end + 4 + length);
                    return answer;
                }
            }
            if (!take(int(qMax<qint64>(0, ms - waited.elapsed()))))
                break;
        }
        return Answer();
    }

    // Whether the server closes (or resets) the connection within `ms`;
    // what it sent before is in `bytes`.
    bool closes(int ms, QByteArray *bytes = nullptr)
    {
        QElapsedTimer waited;
        waited.start();
        bool closed = false;
        while (open() && !closed) {
            pollfd wait { m_socket, POLLIN, 0 };
            if (::poll(&wait, 1, int(qMax<qint64>(0, ms - waited.elapsed()))) <= 0)
                break;
            char chunk[65536];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0)
                m_buffer.append(chunk, got);
            else
                closed = got == 0 || errno != EAGAIN;
        }
        if (bytes)
            *bytes = m_buffer;
        return closed;
    }

private:
    // Takes what came within `ms`; false when nothing did, or the
    // connection ended.
    bool take(int ms)
    {
        pollfd wait { m_socket, POLLIN, 0 };
        if (::poll(&wait, 1, ms) <= 0)
            return false;
        char chunk[65536];
        const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got <= 0)
            return got < 0 && errno == EAGAIN;
        m_buffer.append(chunk, got);
        return true;
    }

    int m_socket = -1;
    QByteArray m_buffer;
};

QByteArray post(const QByteArray &target, const QByteArray &token, qint64 length,
    const QByteArray &type = "application/json")
{
    QByteArray head = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token + "\r\n";
    return head + "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(length)
        + "\r\n\r\n";
}

QByteArray key()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
}

// {"k0":0,"k1":0,…}: `count` keys.
QByteArray manyKeys(qint64 count)
{
    QByteArray body;
    body.reserve(count * 12);
    body += '{';
    for (qint64 i = 0; i < count; ++i)
        body += (i > 0 ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    return body + '}';
}

// {"lines":[{"amount":1},…]}: `count` amounts sent as numbers.
QByteArray manyAmounts(qint64 count)
{
    QByteArray body;
    body.reserve(count * 14 + 16);
    body += "{\"lines\":[";
    for (qint64 i = 0; i < count; ++i)
        body += i > 0 ? ",{\"amount\":1}" : "{\"amount\":1}";
    return body + "]}";
}

} // namespace

// What no connection can do to the development server, tried on the release
// program in a process of its own under an address-space limit: bodies
// announced larger than they are, bodies past one ceiling together, bodies
// that cost more to parse than they weigh, connections that stay silent or
// trickle, answers never read, more connections than it may keep, and
// keyed answers without end. While each is under way, another client's
// read is answered within a second; after each, the server's memory is back
// where it was.
class TestDevServerConnections : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevServerProcess> m_server;
    QByteArray m_writer; // "yonetici"
    QByteArray m_reader; // "satis"
    qint64 m_start = 0; // the server's resident memory once warmed up, KiB

    static int scaled(int ms) { return ms * TestSupport::timeScale(); }

    bool start(const QStringList &arguments = {}, qint64 softFiles = 0, qint64 hardFiles = 0)
    {
        m_server = std::make_unique<DevServerProcess>();
        // The test waits on blocking calls, and reads none of its log.
        m_server->discardOutput();
#ifndef __SANITIZE_ADDRESS__
        // As `ulimit -v 3000000`; the sanitizer maps far more for itself.
        m_server->setLimits(3000000LL * 1024, softFiles, hardFiles);
#else
        m_server->setLimits(0, softFiles, hardFiles);
#endif
        QString error;
        if (!m_server->start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM), arguments, &error)) {
            qWarning() << error;
            return false;
        }
        m_writer = signIn("yonetici");
        m_reader = signIn("satis");
        if (m_writer.isEmpty() || m_reader.isEmpty())
            return false;
        // What the first requests make once is counted in the start.
        for (int i = 0; i < 200; ++i)
            otherRead();
        m_start = resident();
        return m_start > 0;
    }

    QByteArray signIn(const char *username)
    {
        const QByteArray body = QByteArrayLiteral("{\"username\":\"") + username
            + "\",\"password\":\"yarnelit-gelistirme\"}";
        Wire wire(m_server->port());
        wire.send(post("/api/v1/auth/login", QByteArray(), body.size()) + body);
        return QJsonDocument::fromJson(wire.read(scaled(5000)).body)
            .object()
            .value(QLatin1String("access_token"))
            .toString()
            .toLatin1();
    }

    QByteArray readRequest() const
    {
        return "GET /api/v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
            + m_reader + "\r\n\r\n";
    }

    // Another client's read on a connection of its own: how long its answer
    // took, -1 when none came.
    qint64 otherRead() const
    {
        QElapsedTimer took;
        took.start();
        Wire wire(m_server->port());
        if (!wire.send(readRequest(), scaled(5000)) || wire.read(scaled(5000)).status != 200)
            return -1;
        return took.elapsed();
    }

    qint64 resident() const
    {
        return RawTraffic::residentKiB(m_server->processId());
    }

    // Another client's read is answered: nothing it did keeps the server
    // from others. How soon is the bench's to measure.
    bool readsAnswered(const char *during)
    {
        if (otherRead() < 0) {
            qWarning("%s: another client's read was never answered", during);
            return false;
        }
        return true;
    }

    // The server's memory is back within a few MiB of where it started.
    bool memoryBack()
    {
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer keeps freed memory back for a while to catch its
        // use: the program's figure says nothing there.
        return true;
#else
        const qint64 limit = m_start + 8 * 1024;
        if (TestSupport::waitUntil([&] { return resident() <= limit; }, 20000))
            return true;
        qWarning("%lld KiB, started at %lld", resident(), m_start);
        return false;
#endif
    }

private slots:
    void initTestCase()
    {
        // The test itself opens some hundreds of connections at once.
        rlimit files {};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    void cleanup()
    {
        m_server.reset();
    }

    void announcedBodiesCostWhatArrived();
    void unfinishedBodiesShareOneCeiling();
    void bodiesAreBoundedBeforeTheyAreParsed_data();
    void bodiesAreBoundedBeforeTheyAreParsed();
    void aRefusalNamesAHandfulOfFields();
    void silentAndTricklingConnectionsAreClosed();
    void unreadAnswersStopTheReading();
    void connectionsPastTheCeilingAreRefused();
    void keyedAnswersStayWithinABound();
    void aKeyPastTheBoundIsANewRequest();
};

// Thirty connections announce a body of 96 MiB to the sign-in, which reads
// 16 KiB, and thirty more one of 90 MiB to the catalog package upload,
// which reads it: each sends one byte. The sign-ins are refused at once;
// the uploads cost what they sent, not what they announced.
void TestDevServerConnections::announcedBodiesCostWhatArrived()
{
    QVERIFY(start());
    const qint64 space = RawTraffic::addressSpaceKiB(m_server->processId());
    const QByteArray signIn = post("/api/v1/auth/login", QByteArray(), 96LL << 20) + "{";
    for (int i = 0; i < 30; ++i) {
        Wire wire(m_server->port());
        QVERIFY(wire.send(signIn));
        const Wire::Answer answer = wire.read(scaled(1000));
        QCOMPARE(answer.status, 413);
        QVERIFY2(answer.body.contains("16 KB"), answer.body.constData());
    }

    std::vector<std::unique_ptr<Wire>> uploads;
    for (int i = 0; i < 30; ++i) {
        uploads.push_back(std::make_unique<Wire>(m_server->port()));
        QVERIFY(
            uploads.back()->send(post("/api/v1/catalogs/packages/preview?idempotency_key=" + key(),
                                     m_writer, DevBodyLimits::PackageBytes, "application/zip")
                + "P"));
    }
    QVERIFY(readsAnswered("thirty bodies announced"));
    // Each kept what came of it, not the 90 MiB it announced.
    QVERIFY2(RawTraffic::addressSpaceKiB(m_server->processId()) - space < 64 * 1024,
        qPrintable(QStringLiteral("%1 KiB more address space")
                       .arg(RawTraffic::addressSpaceKiB(m_server->processId()) - space)));
    QVERIFY2(resident() - m_start < 8 * 1024,
        qPrintable(QStringLiteral("%1 KiB more").arg(resident() - m_start)));
    uploads.clear();
    QVERIFY(memoryBack());
    QVERIFY(readsAnswered("after the bodies"));
}

// Four uploads each send 80 MiB of a catalog package of 90 MiB and wait:
// together past the ceiling of unfinished bodies, so that the server
// refuses the one that would pass it (503) rather than grow.
void TestDevServerConnections::unfinishedBodiesShareOneCeiling()
{
    QVERIFY(start());
    std::vector<std::unique_ptr<Wire>> uploads;
    for (int i = 0; i < 4; ++i)
        uploads.push_back(std::make_unique<Wire>(m_server->port()));
    // Whether each body went out whole: a refused one is answered 503 at
    // once, and the server reads on and drops what its client still sends
    // for a moment (so that the client reads the answer) before it ends
    // the connection.
    std::vector<char> sentWhole(uploads.size(), 0);
    std::atomic<bool> done { false };
    std::thread sender([&] {
        const QByteArray chunk(1 << 20, 'x');
        for (size_t at = 0; at < uploads.size(); ++at) {
            const auto &wire = uploads.at(at);
            bool whole
                = wire->send(post("/api/v1/catalogs/packages/preview?idempotency_key=" + key(),
                    m_writer, DevBodyLimits::PackageBytes, "application/zip"));
            for (int mib = 0; whole && mib < 80; ++mib)
                whole = wire->send(chunk, scaled(5000));
            sentWhole[at] = whole;
        }
        done = true;
    });
    bool answered = true;
    while (!done)
        answered &= readsAnswered("bodies up to the ceiling");
    sender.join();
    QVERIFY(answered);
    // A body is taken when it went out whole and was not refused.
    int refused = 0;
    int taken = 0;
    for (size_t at = 0; at < uploads.size(); ++at) {
        const Wire::Answer answer = uploads.at(at)->read(100);
        if (answer.status == 503) {
            QVERIFY(answer.head.contains("Retry-After"));
            ++refused;
        } else if (sentWhole.at(at)) {
            ++taken;
        }
    }
    QVERIFY2(taken >= 1 && taken <= 3, qPrintable(QString::number(taken)));
    QVERIFY(refused >= 1);
#ifndef __SANITIZE_ADDRESS__
    const qint64 ceiling = 256 * 1024;
    QVERIFY2(resident() - m_start < ceiling + 16 * 1024,
        qPrintable(QStringLiteral("%1 KiB more").arg(resident() - m_start)));
#endif
    QVERIFY(readsAnswered("with the bodies held"));
    uploads.clear();
    QVERIFY(memoryBack());
}

void TestDevServerConnections::bodiesAreBoundedBeforeTheyAreParsed_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QByteArray customers = "/api/v1/customers";
    const QByteArray login = "/api/v1/auth/login";
    QTest::newRow("a million keys, signed in")
        << customers << true << manyKeys(1000000) << 413 << "4 MB";
    QTest::newRow("seven million amounts")
        << QByteArray("/api/v1/sales/calculate") << true << manyAmounts(7000000) << 413 << "4 MB";
    QTest::newRow("a million keys to the sign-in")
        << login << false << manyKeys(1000000) << 413 << "16 KB";
    QTest::newRow("a million keys to a file upload")
        << QByteArray("/api/v1/catalogs/imports/pdf?manufacturer_code=NOAS&price_basis=NET"
                      "&filename=liste.pdf&idempotency_key=")
            + key()
        << true << manyKeys(1000000) << 413 << "10000 alan";
    QTest::newRow("300 000 keys within 4 MB")
        << customers << true << manyKeys(300000) << 413 << "10000 alan";
    QByteArray values = "{\"a\":[0";
    while (values.size() < 3 * 1024 * 1024)
        values += ",0";
    QTest::newRow("1.5 million values within 4 MB")
        << customers << true << values + "]}" << 413 << "200000 değer";
    QTest::newRow("nested 100 000 deep")
        << customers << true << "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"
        << 413 << "iç içe en fazla 32";
    QTest::newRow("a thousand keys to the sign-in")
        << login << false << manyKeys(1000) << 401 << "Kullanıcı adı veya parola hatalı";
}

// Bodies that cost far more to parse than they weigh, signed in or not:
// each refused at once, before anything parses it, and other clients are
// answered meanwhile.
void TestDevServerConnections::bodiesAreBoundedBeforeTheyAreParsed()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, signedIn);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, said);
    QVERIFY(start());
    Wire wire(m_server->port());
    // A read alone, on a connection of its own: the unit of this run.
    const qint64 alone = qMax<qint64>(1, otherRead());
    QElapsedTimer took;
    took.start();
    // A body refused by its length is refused before it is all sent.
    wire.send(post(target, signedIn ? m_writer : QByteArray(), body.size()) + body);
    const qint64 sending = took.elapsed();
    const Wire::Answer answer = wire.read(scaled(5000));
    QCOMPARE(answer.status, status);
    // Answered as soon as the body went out, or before: parsing the largest
    // of these took a minute after it.
    const qint64 answered = took.elapsed();
    const QString measured = QStringLiteral("%1 ms, %2 ms of them sending, a read alone %3 ms")
                                 .arg(answered)
                                 .arg(sending)
                                 .arg(alone);
    QVERIFY2(
        TestSupport::inTime(answered <= 2 * sending + 50 * alone, measured), qPrintable(measured));
    QVERIFY2(QString::fromUtf8(answer.body).contains(said), answer.body.constData());
    QVERIFY(readsAnswered("after the body"));
    QVERIFY(memoryBack());
}

// A body that holds a thousand wrong amounts is refused with the first few
// of them named and the number of the others said, not with a thousand
// names.
void TestDevServerConnections::aRefusalNamesAHandfulOfFields()
{
    auto run = DevServerRun::start();
    QVERIFY(run);
    const DevServerCalls::Answer answer = run->calls->sendBytes(
        "POST", QStringLiteral("/api/v1/sales/calculate"), manyAmounts(1000));
    QCOMPARE(answer.status, 422);
    const QJsonObject error = answer.object.value("error").toObject();
    QCOMPARE(error.value("fields").toArray().size(), 6);
    QCOMPARE(error.value("fields").toArray().first().toString(), QStringLiteral("lines.0.amount"));
    QVERIFY2(error.value("message").toString().contains(QStringLiteral("994 alan daha")),
        qPrintable(error.value("message").toString()));
}

// With an idle limit of a second: a connection that never sends a byte, a
// head sent a byte every quarter of a second, a body sent so, and a
// connection that waits after its answer are all closed once the limit has
// passed, never sooner; the unfinished requests with 408, the others
// without a word.
void TestDevServerConnections::silentAndTricklingConnectionsAreClosed()
{
    const int limit = scaled(1000);
    QVERIFY(start({ QStringLiteral("--idle-limit"), QString::number(limit / 1000.0) }));
    struct Case
    {
        const char *name;
        QByteArray trickled; // sent a byte at a time
        int status; // of the answer it gets before the close; 0: none
        std::unique_ptr<Wire> wire;
        qint64 closedAt = -1;
        QByteArray bytes;
    };
    Case cases[] = {
        { "silent", QByteArray(), 0, nullptr, -1, QByteArray() },
        { "head trickled", "GET /api/v1/auth/me HTTP/1.1\r\nHost: 127.0.0.1\r\n", 408, nullptr, -1,
            QByteArray() },
        { "body trickled", QByteArray(1000, 'x'), 408, nullptr, -1, QByteArray() },
        { "kept after its answer", QByteArray(), 0, nullptr, -1, QByteArray() },
    };
    QElapsedTimer clock;
    for (Case &c : cases)
        c.wire = std::make_unique<Wire>(m_server->port());
    // The head of the trickled body, and the answered request, in whole.
    QVERIFY(cases[2].wire->send(post("/api/v1/customers", m_writer, 1000)));
    QVERIFY(cases[3].wire->send(readRequest()));
    QCOMPARE(cases[3].wire->read(scaled(1000)).status, 200);
    // Each waits on its client from here: the trickles send their first
    // byte now.
    clock.start();
    qsizetype sent = 0;
    while (clock.elapsed() < limit + scaled(3000)) {
        for (Case &c : cases) {
            if (c.closedAt >= 0)
                continue;
            if (c.wire->closes(5, &c.bytes))
                c.closedAt = clock.elapsed();
        }
        if (std::all_of(
                std::begin(cases), std::end(cases), [](const Case &c) { return c.closedAt >= 0; }))
            break;
        const qsizetype due = clock.elapsed() / 250;
        for (; sent <= due; ++sent) {
            for (Case &c : cases) {
                if (c.closedAt < 0 && sent < c.trickled.size())
                    c.wire->send(c.trickled.mid(sent, 1), 100);
            }
        }
    }
    for (const Case &c : cases) {
        QVERIFY2(c.closedAt >= 0, c.name);
        QVERIFY2(c.closedAt >= limit - 50,
            qPrintable(QStringLiteral("%1: closed after %2 ms").arg(c.name).arg(c.closedAt)));
        // Bytes that keep coming do not keep a connection: a trickle was
        // closed with some of it still to send.
        QVERIFY2(c.trickled.isEmpty() || c.closedAt / 250 < c.trickled.size(),
            qPrintable(QStringLiteral("%1: closed after %2 ms").arg(c.name).arg(c.closedAt)));
        if (c.status == 0)
            QVERIFY2(c.bytes.isEmpty(), c.name);
        else
            QVERIFY2(c.bytes.startsWith("HTTP/1.1 408 "), c.name);
    }
    QVERIFY(readsAnswered("after the closes"));
    QVERIFY(memoryBack());
}

// "depo" asks for a product's photo of 35 KB again and again on one
// connection and reads none of the answers: the server stops reading that
// connection once its answers wait, answers others meanwhile, ends the
// connection after the idle limit and gives back what it held.
void TestDevServerConnections::unreadAnswersStopTheReading()
{
    const int limit = scaled(2000);
    QVERIFY(start({ QStringLiteral("--idle-limit"), QString::number(limit / 1000.0) }));
    const QByteArray depo = signIn("depo");
    QVERIFY(!depo.isEmpty());
    const QByteArray photo
        = "GET /api/v1/products/prd-nym-3x25/photos/ph-nym-kapak/file HTTP/1.1\r\nHost: "
          "127.0.0.1\r\nAuthorization: Bearer "
        + depo + "\r\n\r\n";
    {
        Wire once(m_server->port());
        QVERIFY(once.send(photo));
        const Wire::Answer answer = once.read(scaled(2000));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body.size() > 30000);
    }
    Wire piped(m_server->port());
    std::atomic<int> requests { 0 };
    std::atomic<bool> done { false };
    std::thread sender([&] {
        // A thousand requests at a time, until the server takes no more
        // for half a second (scaled: a server of the sanitizer build that
        // is busy with the thousand before can take longer than that, and
        // then reads on while the connection is expected to have stopped).
        QByteArray thousand;
        for (int i = 0; i < 1000; ++i)
            thousand += photo;
        while (requests < 200000 && piped.send(thousand, scaled(500)))
            requests += 1000;
        done = true;
    });
    bool answered = true;
    while (!done)
        answered &= readsAnswered("answers not read");
    sender.join();
    QVERIFY(answered);
    QVERIFY(requests < 200000);
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(resident() - m_start < 16 * 1024,
        qPrintable(QStringLiteral("%1 KiB more after %2 requests")
                       .arg(resident() - m_start)
                       .arg(requests.load())));
#endif
    QVERIFY(readsAnswered("with the answers waiting"));
    // Its client took nothing for the idle limit: the connection ends.
    QVERIFY(!piped.send(photo, limit + scaled(3000)));
    QVERIFY(memoryBack());
}

// The server may keep 448 connections with its 512 descriptors (its soft
// limit of 256 raised to the hard one at start). 500 silent connections
// come: those past the ceiling are answered 503 at once, a connection it
// keeps is served meanwhile, and once the silent ones are closed after the
// idle limit new connections are served again.
void TestDevServerConnections::connectionsPastTheCeilingAreRefused()
{
    const int limit = scaled(5000);
    QVERIFY(start({ QStringLiteral("--idle-limit"), QString::number(limit / 1000.0) }, 256, 512));
    QFile limits(QStringLiteral("/proc/%1/limits").arg(m_server->processId()));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    QByteArrayList files;
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith("Max open files"))
            files = line.simplified().split(' ');
    }
    QCOMPARE(files.value(3), QByteArray("512"));
    QCOMPARE(files.value(4), QByteArray("512"));

    Wire kept(m_server->port());
    QVERIFY(kept.send(readRequest()));
    QCOMPARE(kept.read(scaled(1000)).status, 200);
    QElapsedTimer took;
    took.start();
    std::vector<std::unique_ptr<Wire>> silent;
    for (int i = 0; i < 500; ++i)
        silent.push_back(std::make_unique<Wire>(m_server->port()));
    // The refused ones hear so at once.
    std::vector<bool> heard(silent.size(), false);
    int refused = 0;
    while (refused < 500 - 447 && took.elapsed() < scaled(2000)) {
        for (size_t i = 0; i < silent.size(); ++i) {
            QByteArray bytes;
            if (!heard[i] && silent[i]->closes(0, &bytes)) {
                QVERIFY2(bytes.startsWith("HTTP/1.1 503 "), bytes.constData());
                heard[i] = true;
                ++refused;
            }
        }
    }
    // 447 of them are kept beside the first.
    QCOMPARE(refused, 500 - 447);
    QVERIFY(kept.send(readRequest()));
    QCOMPARE(kept.read(scaled(1000)).status, 200);

    // The idle limit closes the silent ones.
    int closed = 0;
    for (const auto &wire : silent)
        closed += wire->closes(limit + scaled(3000));
    QCOMPARE(closed, 500);
    QVERIFY(readsAnswered("after the silent connections"));
    QVERIFY(memoryBack());
}

// 3 000 previews of a sale of a hundred lines, each under a key of its
// own (an answer of 45 KB each): the answers kept under their keys stay
// within their bound, and the server's memory stays flat once the bound is
// reached.
void TestDevServerConnections::keyedAnswersStayWithinABound()
{
    QVERIFY(start());
    QJsonArray lines;
    for (int i = 0; i < 100; ++i)
        lines.append(QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
            { "quantity", "50" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
            { "price_mode", "CASH" } });
    QJsonObject sale { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
        { "warehouse_id", "wh-merkez" }, { "lines", lines } };
    Wire wire(m_server->port());
    const auto previews = [&](int count) {
        for (int i = 0; i < count; ++i) {
            sale.insert(QStringLiteral("idempotency_key"), QString::fromLatin1(key()));
            const QByteArray body = QJsonDocument(sale).toJson(QJsonDocument::Compact);
            if (!wire.send(post("/api/v1/sales/calculate", m_writer, body.size()) + body))
                return false;
            const Wire::Answer answer = wire.read(scaled(5000));
            if (answer.status != 200 || answer.body.size() < 40000)
                return false;
        }
        return true;
    };
    QVERIFY(previews(1000));
    const qint64 bounded = resident();
    QVERIFY(readsAnswered("keyed previews"));
    QVERIFY(previews(2000));
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(resident() - bounded < 4 * 1024,
        qPrintable(QStringLiteral("%1 KiB after 1 000 previews, %2 KiB after 3 000")
                       .arg(bounded)
                       .arg(resident())));
#endif
}

// A key whose answer the bound dropped is a key the server does not know:
// the request that brings it again is carried out anew; one still kept is
// answered from what it kept.
void TestDevServerConnections::aKeyPastTheBoundIsANewRequest()
{
    auto run = DevServerRun::start();
    QVERIFY(run);
    run->server.setKeyBound(2, DevServerKeys::MostBytes);
    const auto receipt = [&](const QString &key) {
        return run->calls->send("POST", QStringLiteral("/api/v1/stock/receipts"),
            QJsonObject { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-sube" },
                { "quantity", "1" }, { "note", "" }, { "idempotency_key", key } });
    };
    const QString first = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const DevServerCalls::Answer kept = receipt(first);
    QCOMPARE(kept.status, 201);
    const QString id = kept.object.value("id").toString();
    QVERIFY(!id.isEmpty());
    QCOMPARE(receipt(first).object.value("id").toString(), id);
    receipt(QUuid::createUuid().toString(QUuid::WithoutBraces));
    receipt(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const DevServerCalls::Answer again = receipt(first);
    QCOMPARE(again.status, 201);
    QVERIFY(again.object.value("id").toString() != id);
}

QTEST_GUILESS_MAIN(TestDevServerConnections)
#include "tst_devserverconnections.moc"
