#include "ApiClient.h"
#include "FakeServer.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

constexpr qint64 MiB = 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory aside, up to 256 MiB, before using it again.
constexpr qint64 kFreedKept = 256 * MiB;
#else
constexpr qint64 kFreedKept = 0;
#endif

// A figure of this process from /proc/self/status ("VmRSS", "VmHWM"), in bytes.
qint64 statusBytes(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// A fake server on a thread of its own, as a server in another process: it
// writes while the client's thread is busy.
class ServerThread
{
public:
    ServerThread()
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
    }
    ~ServerThread()
    {
        run([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    // Runs `work` on the server's thread and waits for it.
    template<typename Work> void run(Work work)
    {
        QMetaObject::invokeMethod(&m_anchor, work, Qt::BlockingQueuedConnection);
    }
    FakeServer *server()
    {
        if (!m_server)
            run([this] { m_server = std::make_unique<FakeServer>(); });
        return m_server.get();
    }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<FakeServer> m_server;
};

} // namespace

// Memory the client spends on answers it does not read.
class TestApiClientMemory : public QObject
{
    Q_OBJECT

private slots:
    void floodIsCutOff();
};

// An answer without a length that goes on far past the limit: the transfer
// ends at the limit, and the memory it took is given back.
void TestApiClientMemory::floodIsCutOff()
{
    ServerThread thread;
    FakeServer &server = *thread.server();
    bool listening = false;
    thread.run([&] {
        listening = server.listen();
        server.on("GET", QStringLiteral("/api/v1/auth/me"), FakeResponse::json(QJsonObject {}));
        FakeResponse flood = FakeResponse::text("{\"items\":[", "application/json");
        flood.delivery = FakeResponse::Delivery::Flood;
        flood.floodBytes = 1024 * MiB;
        server.on("GET", QStringLiteral("/api/v1/customers"), flood);
    });
    QVERIFY(listening);
    ApiClient client;
    client.setAnswersDeclared(false);
    QVERIFY(client.setServerUrl(server.address()));
    QList<ApiResult> results;
    const auto collect = [&results](const ApiResult &result) { results.append(result); };
    const auto settled = [&client] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return client.inFlightCount() == 0;
    };

    // The network library is loaded and its connection open before memory is measured.
    client.request("GET", QStringLiteral("/api/v1/auth/me"), {}, this, collect);
    QVERIFY(TestSupport::waitUntil([&] { return results.size() == 1 && settled(); }));
    const qint64 before = statusBytes("VmRSS");
    QVERIFY(before > 0);
    // The peak is counted from here on.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool peakFromHere = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();

    client.request("GET", QStringLiteral("/api/v1/customers?page=1"), {}, this, collect);
    QVERIFY(TestSupport::waitUntil([&] { return results.size() == 2 && settled(); }, 60000));
    const ApiResult &result = results.at(1);
    QVERIFY(!result.ok);

    // The connection is closed: the server sent the limit and what the
    // connection's buffers took, not the rest of the gigabyte.
    int open = -1;
    QVERIFY(TestSupport::waitUntil([&] {
        thread.run([&] { open = server.openConnections(); });
        return open == 0;
    }));
    qint64 flooded = 0;
    thread.run([&] { flooded = server.floodedBytes(); });
    QVERIFY2(flooded < 64 * MiB, qPrintable(QStringLiteral("%1 MiB sent").arg(flooded / MiB)));

    // What the answer took is given back; on the way it never held more
    // than the limit and its copies.
    const qint64 after = statusBytes("VmRSS");
    const qint64 peak = statusBytes("VmHWM");
    QVERIFY2(after - before < 8 * MiB + kFreedKept,
        qPrintable(QStringLiteral("%1 MiB kept").arg((after - before) / MiB)));
    if (peakFromHere)
        QVERIFY2(peak - before < 64 * MiB + kFreedKept,
            qPrintable(QStringLiteral("%1 MiB at the peak").arg((peak - before) / MiB)));

    QVERIFY(result.raw.size() <= ApiResult::MaxBodyBytes);
    QCOMPARE(result.message,
        QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı. "
                       "Aramayı, filtreleri veya dönemi daraltıp yeniden deneyin."));
}

QTEST_GUILESS_MAIN(TestApiClientMemory)
#include "tst_apiclient_memory.moc"
