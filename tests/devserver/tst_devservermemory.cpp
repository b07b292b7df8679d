#include "DevServerProcess.h"
#include "RawExchange.h"
#include "RawTraffic.h"

#include <QJsonObject>
#include <QTest>

// What a client sends stays in the development server only while its
// connection is open: after tens of thousands of short connections and
// after rounds of long bodies cut off and closed, the program's memory is
// back where it started, as a person sees it in the system's figures.
class TestDevServerMemory : public QObject
{
    Q_OBJECT

private slots:
    void memoryComesBackAfterClosedConnections();
};

void TestDevServerMemory::memoryComesBackAfterClosedConnections()
{
    DevServerProcess server;
    QString error;
    QVERIFY2(
        server.start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM), {}, &error), qPrintable(error));
    const quint16 port = server.port();
    const QByteArray login = R"({"username":"satis","password":"yarnelit-gelistirme"})";
    RawExchange signIn(port);
    const QByteArray token
        = signIn
              .send("POST /api/v1/auth/login HTTP/1.1\r\nContent-Type: application/json\r\n"
                    "Content-Length: "
                  + QByteArray::number(login.size()) + "\r\n\r\n" + login)
              .object()
              .value("access_token")
              .toString()
              .toLatin1();
    QVERIFY(!token.isEmpty());
    const QByteArray bearer = "Authorization: Bearer " + token + "\r\n";
    const QByteArray me = "GET /api/v1/auth/me HTTP/1.1\r\n" + bearer + "\r\n";
    // A catalog package of 90 MiB announced, 40 MiB of it sent: eight of
    // them pass the ceiling of bodies under way, where the last are
    // refused.
    const QByteArray cutOff
        = "POST /api/v1/catalogs/packages/preview?idempotency_key=cut-off HTTP/1.1\r\n" + bearer
        + "Content-Type: application/zip\r\nContent-Length: 94371840\r\n\r\n";
    const qint64 sent = 40 * 1024 * 1024;

    int answered = 0;
    RawTraffic::beside([&] { answered = RawTraffic::shortExchanges(port, me, 500); });
    QCOMPARE(answered, 500);
    const qint64 start = RawTraffic::residentKiB(server.processId());
    QVERIFY(start > 0);
    // A few MiB above the start: what the allocator keeps for itself.
    const qint64 limit = start + 8 * 1024;
    const auto resident = [&server] { return RawTraffic::residentKiB(server.processId()); };

    RawTraffic::beside([&] { answered = RawTraffic::shortExchanges(port, me, 30000); });
    QCOMPARE(answered, 30000);
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer keeps freed memory back for a while to catch its use,
    // so the program's figure says nothing there; the traffic still runs
    // under its checks.
    const bool measured = false;
#else
    const bool measured = true;
#endif
    if (measured)
        QTRY_VERIFY2_WITH_TIMEOUT(resident() <= limit,
            qPrintable(QStringLiteral("%1 KiB, started at %2").arg(resident()).arg(start)), 30000);
    // Rounds enough to see memory grow if cut-off bodies kept any, few
    // enough for two cores: each round sends 320 MiB.
    for (int round = 0; round < 4; ++round) {
        RawTraffic::beside([&] { RawTraffic::cutOffBodies(port, cutOff, sent, 8); });
        if (measured)
            QTRY_VERIFY2_WITH_TIMEOUT(resident() <= limit,
                qPrintable(QStringLiteral("round %1: %2 KiB, started at %3")
                               .arg(round)
                               .arg(resident())
                               .arg(start)),
                30000);
    }
    // It still answers, and it carried out none of the cut-off bodies.
    RawTraffic::beside([&] { answered = RawTraffic::shortExchanges(port, me, 1); });
    QCOMPARE(answered, 1);
    QVERIFY(server.stop());
    QCOMPARE(server.count("POST", QStringLiteral("/api/v1/catalogs/packages/preview")), 0);
}

QTEST_GUILESS_MAIN(TestDevServerMemory)
#include "tst_devservermemory.moc"
