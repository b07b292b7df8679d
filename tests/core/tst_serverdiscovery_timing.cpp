// The real listening window and resend delay of a search, on the loopback interface.

#include "ServerDiscovery.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

class TestServerDiscoveryTiming : public QObject
{
    Q_OBJECT

private slots:
    void resendAndWindow();
};

void TestServerDiscoveryTiming::resendAndWindow()
{
    QUdpSocket responder;
    QVERIFY(responder.bind(QHostAddress::LocalHost, 0));
    QList<qint64> arrivals;
    QElapsedTimer clock;
    connect(&responder, &QUdpSocket::readyRead, this, [&] {
        while (responder.hasPendingDatagrams()) {
            responder.receiveDatagram();
            arrivals.append(clock.elapsed());
        }
    });

    ServerDiscovery discovery(
        nullptr, responder.localPort(), { QHostAddress(QHostAddress::LocalHost) });
    clock.start();
    discovery.start();
    // Timers may fire up to 5 % early (coarse timers), never earlier; how
    // late they fire is the machine's business, so the waits below only
    // stop a search that never ends.
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 2, 20000);
    QVERIFY2(arrivals.at(1) >= 1140, QByteArray::number(arrivals.at(1)).constData());
    QTRY_VERIFY_WITH_TIMEOUT(!discovery.searching(), 30000);
    const qint64 ended = clock.elapsed();
    QVERIFY2(ended >= 3800, QByteArray::number(ended).constData());
    // One query and one resend, nothing after.
    QCOMPARE(arrivals.size(), 2);
}

QTEST_GUILESS_MAIN(TestServerDiscoveryTiming)
#include "tst_serverdiscovery_timing.moc"
