// Discovery against a responder on the loopback interface. No test broadcasts:
// every ServerDiscovery here has explicit loopback destinations and a test port.

#include "ServerDiscovery.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <functional>

namespace {

// The second half of most checks here: this valid address is sent after the replies under test, so
// once it is listed, those replies have been read and either listed or refused.
const QString kSentinelUrl = QStringLiteral("https://sentinel.test:8443");

// A received query with its addressing details; replies need only the nonce inside data and
// senderPort.
struct Query
{
    QByteArray data;
    QHostAddress destination;
    QHostAddress sender;
    quint16 senderPort = 0;
    // Milliseconds on the Responder's clock, so only times from the same Responder can be
    // compared.
    qint64 receivedMs = 0;

    // Yields an empty string when data is not a JSON object or its nonce is missing or not a
    // string.
    QString nonce() const
    {
        return QJsonDocument::fromJson(data).object().value(QLatin1String("nonce")).toString();
    }
};

// Stands in for the server program: receives queries on a loopback port and
// answers each through a scripted function.
class Responder : public QObject
{
public:
    using Answer = std::function<QList<QByteArray>(const Query &)>;

    // Must be built before the ServerDiscovery that queries it, because port() is only known once
    // the socket is bound.
    Responder()
    {
        // Started before the socket is bound so that the clock is valid when the first query is
        // stamped.
        clock.start();
        socket.bind(QHostAddress::AnyIPv4, 0);
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            // One readyRead can stand for several datagrams, so the loop empties the queue; a
            // query left behind would hold up later signals.
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram();
                Query query { datagram.data(), datagram.destinationAddress(),
                    datagram.senderAddress(), quint16(datagram.senderPort()), clock.elapsed() };
                // Recorded before it is answered, so a test that sees the n-th query in this list
                // also knows its scripted replies have been written once the event loop returns.
                queries.append(query);
                if (answer) {
                    for (const QByteArray &reply : answer(query))
                        send(query, reply);
                }
            }
        });
    }

    quint16 port() const { return socket.localPort(); }

    void send(const Query &to, const QByteArray &reply)
    {
        socket.writeDatagram(reply, QHostAddress(QHostAddress::LocalHost), to.senderPort);
    }

    QUdpSocket socket;
    QElapsedTimer clock;
    QList<Query> queries;
    // Left empty, queries are recorded but not answered. The returned byte arrays are sent in list
    // order, each as its own datagram, and the function may be replaced between searches.
    Answer answer;
};

// Builds a well-formed answer. The members come out sorted by key whatever the order here, which
// is why the row testing another order writes its JSON by hand.
QByteArray answerJson(const QString &nonce, const QString &url, const QString &name = QString())
{
    QJsonObject object { { QStringLiteral("service"), QStringLiteral("yarnelit") },
        { QStringLiteral("version"), 1 }, { QStringLiteral("nonce"), nonce },
        { QStringLiteral("url"), url } };
    // Tests for null, not empty: a default QString leaves the member out, while an empty but
    // non-null name would still be sent.
    if (!name.isNull())
        object.insert(QStringLiteral("name"), name);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray sentinel(const Query &query)
{
    return answerJson(query.nonce(), kSentinelUrl, QStringLiteral("sentinel"));
}

// Keeps the order of the list, so comparing the result also checks which server was listed first.
QStringList urlsOf(const ServerDiscovery &discovery)
{
    QStringList urls;
    for (const QVariant &server : discovery.servers())
        urls.append(server.toMap().value(QStringLiteral("url")).toString());
    return urls;
}

} // namespace

// Test data columns hold their values through Qt's meta-type system, so both this type and the
// function type below are registered for addColumn and QFETCH.
Q_DECLARE_METATYPE(ServerDiscovery::InterfaceView)
using MakeAnswer = std::function<QByteArray(const QString &)>;
Q_DECLARE_METATYPE(MakeAnswer)

class TestServerDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void queryDatagram();
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row.
    void destinations_data();
    void destinations();
    void answers_data();
    void answers();
    void resendCarriesTheSameQuery();
    void duplicatesAreListedOnce();
    void sameAddressKeepsTheFirstName();
    void atMostThirtyTwoServers();
    void lateAnswersAreNotRead();
    void restartRefusesTheEarlierNonce();
    void stopBeforeAnySearch();
    void stopKeepsTheEntries();
};

void TestServerDiscovery::queryDatagram()
{
    Responder responder;
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });

    discovery.start();
    QVERIFY(discovery.searching());
    QCOMPARE(discovery.message(), QStringLiteral("Yerel ağda Yarnelit sunucuları aranıyor…"));
    QTRY_COMPARE(responder.queries.size(), 1);
    const QByteArray first = responder.queries.first().data;
    // 77 bytes is the compact form exactly: 44 up to and including the comma after the 32-digit
    // nonce, 21 for the service member and its comma, 12 for the version member and closing brace.
    QCOMPARE(first.size(), 77);
    static const QRegularExpression form(QStringLiteral(
        "^\\{\"nonce\":\"[0-9a-f]{32}\",\"service\":\"yarnelit\",\"version\":1\\}$"));
    QVERIFY2(form.match(QString::fromUtf8(first)).hasMatch(), first.constData());

    // Starts again while the first search is still running. The differing nonces checked below
    // show that the second datagram belongs to a new search and is not a resend, which would
    // repeat the old nonce.
    discovery.start();
    QTRY_COMPARE(responder.queries.size(), 2);
    QVERIFY(responder.queries.at(1).nonce() != responder.queries.at(0).nonce());
    discovery.stop();
}

void TestServerDiscovery::destinations_data()
{
    using View = ServerDiscovery::InterfaceView;
    auto entry = [](const char *ip, const char *broadcast) {
        QNetworkAddressEntry e;
        e.setIp(QHostAddress(QString::fromLatin1(ip)));
        // With nullptr the broadcast address stays unset, as for IPv6 entries, and such an entry
        // must add no destination.
        if (broadcast)
            e.setBroadcast(QHostAddress(QString::fromLatin1(broadcast)));
        return e;
    };
    QTest::addColumn<QList<View>>("interfaces");
    QTest::addColumn<QStringList>("expected");

    const View loopback { false, { entry("127.0.0.1", nullptr), entry("::1", nullptr) } };
    const View lan { true, { entry("192.168.7.20", "192.168.7.255"), entry("fe80::1", nullptr) } };

    QTest::newRow("loopback only") << QList<View> { loopback } << QStringList { "127.0.0.1" };
    QTest::newRow("one network") << QList<View> { loopback, lan }
                                 << QStringList { "127.0.0.1", "192.168.7.255" };
    // Two interfaces share 192.168.7.255. It is expected once, at its first position, and the
    // second interface still contributes its other network, 10.1.255.255.
    QTest::newRow("same broadcast twice") << QList<View> {
        lan,
        View { true, { entry("192.168.7.21", "192.168.7.255"), entry("10.1.0.4", "10.1.255.255") } }
    } << QStringList { "127.0.0.1", "192.168.7.255", "10.1.255.255" };
    QTest::newRow("interface down or without broadcast")
        << QList<View> { View { false, { entry("192.168.7.20", "192.168.7.255") } } }
        << QStringList { "127.0.0.1" };
    QTest::newRow("IPv6-only network")
        << QList<View> { View { true, { entry("fd00::5", nullptr), entry("fe80::5", nullptr) } } }
        << QStringList { "127.0.0.1" };
    QTest::newRow("IPv4 entry without broadcast")
        << QList<View> { View { true, { entry("172.16.0.9", nullptr) } } }
        << QStringList { "127.0.0.1" };
}

void TestServerDiscovery::destinations()
{
    QFETCH(QList<ServerDiscovery::InterfaceView>, interfaces);
    QFETCH(QStringList, expected);

    QStringList actual;
    for (const QHostAddress &address : ServerDiscovery::destinationsFor(interfaces))
        actual.append(address.toString());
    QCOMPARE(actual, expected);
}

// Each row is either accepted, with the url and name expected in the list, or refused, with an
// empty url. Most refused rows change a single property of a valid answer, so the refusal can be
// traced to that property.
void TestServerDiscovery::answers_data()
{
    // `answer` receives the search's nonce; `size` > 0 pads the datagram to that many bytes.
    QTest::addColumn<MakeAnswer>("answer");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("url"); // empty when the answer is refused
    QTest::addColumn<QString>("name");

    using Make = MakeAnswer;
    const QString url = QStringLiteral("https://depo.test:8443");
    // The lambdas capture by value because the rows are used after this function has returned,
    // when its local variables no longer exist.
    auto plain = [url](const QString &name = QString()) {
        return Make([url, name](const QString &nonce) { return answerJson(nonce, url, name); });
    };
    // Starts from a valid answer without a name, lets the row change the parsed object, and
    // serialises it again.
    auto edited = [url](std::function<void(QJsonObject &)> edit) {
        return Make([url, edit](const QString &nonce) {
            QJsonObject object = QJsonDocument::fromJson(answerJson(nonce, url)).object();
            edit(object);
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        });
    };
    const QString hundred = QString(100, QLatin1Char('a'));
    // 63 letters, then a character that takes two UTF-16 units at indexes 63 and 64, then one more
    // letter: 66 units. A plain cut to 64 would keep only the first half of the pair, so the
    // expected name stops at 63.
    const QString pairAt64 = QString(63, QLatin1Char('b')) + QString::fromUtf8("\U0001F4E6") + "c";

    QTest::newRow("valid") << plain(QStringLiteral("Merkez depo")) << 0 << url
                           << QStringLiteral("Merkez depo");
    QTest::newRow("no name") << plain() << 0 << url << QString();
    QTest::newRow("name not a string")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("name"), 7); }) << 0 << url
        << QString();
    QTest::newRow("100-character name") << plain(hundred) << 0 << url << hundred.left(64);
    QTest::newRow("name cut never splits a pair")
        << plain(pairAt64) << 0 << url << QString(63, QLatin1Char('b'));
    // Written by hand because QJsonObject would sort the members. It also sends the version as
    // 1.0, which is the same JSON number as 1 and must be accepted.
    QTest::newRow("members in another order, extra member") << Make([url](const QString &nonce) {
        return QByteArray("{\"url\":\"") + url.toUtf8() + "\",\"extra\":[1,2],\"nonce\":\""
            + nonce.toLatin1() + "\",\"version\":1.0,\"service\":\"yarnelit\"}";
    }) << 0 << url << QString();
    QTest::newRow("trailing slash dropped") << edited([](QJsonObject &o) {
        o.insert(QStringLiteral("url"), "https://depo.test:8443/");
    }) << 0 << url << QString();
    // The surrounding spaces are trimmed, but no default port is added to the address.
    QTest::newRow("no port kept as announced")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("url"), " https://depo.test "); })
        << 0 << QStringLiteral("https://depo.test") << QString();
    // With the next row this fixes the limit: a datagram of 1024 bytes is accepted and one of 1025
    // is refused, though both carry the same valid members.
    QTest::newRow("exactly 1024 bytes") << plain() << 1024 << url << QString();

    QTest::newRow("1025 bytes") << plain() << 1025 << QString() << QString();
    // The nonce is well formed but freshly made, so only its difference from the search's own
    // nonce can cause the refusal.
    QTest::newRow("wrong nonce") << Make([url](const QString &) {
        return answerJson(ServerDiscovery::makeNonce(), url);
    }) << 0 << QString() << QString();
    QTest::newRow("upper-case nonce")
        << Make([url](const QString &nonce) { return answerJson(nonce.toUpper(), url); }) << 0
        << QString() << QString();
    QTest::newRow("version as string")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("version"), "1"); }) << 0
        << QString() << QString();
    QTest::newRow("version 2") << edited([](QJsonObject &o) {
        o.insert(QStringLiteral("version"), 2);
    }) << 0 << QString() << QString();
    // Guards against converting the number to an integer, which would turn 1.5 into 1 and let the
    // answer through.
    QTest::newRow("version 1.5") << edited([](QJsonObject &o) {
        o.insert(QStringLiteral("version"), 1.5);
    }) << 0 << QString() << QString();
    // Differs from the accepted service only in its capital letter, so the comparison must be
    // case-sensitive.
    QTest::newRow("other service")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("service"), "Yarnelit"); }) << 0
        << QString() << QString();
    QTest::newRow("no service") << edited([](QJsonObject &o) {
        o.remove(QStringLiteral("service"));
    }) << 0 << QString() << QString();
    // Plain http is refused even for a loopback address; there is no exception for the local
    // machine.
    QTest::newRow("http on this machine")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("url"), "http://127.0.0.1:8443"); })
        << 0 << QString() << QString();
    QTest::newRow("url with a path")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("url"), "https://depo.test/api"); })
        << 0 << QString() << QString();
    QTest::newRow("url not a string")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("url"), 443); }) << 0 << QString()
        << QString();
    QTest::newRow("url of 513 characters") << edited([](QJsonObject &o) {
        o.insert(QStringLiteral("url"), "https://" + QString(497, 'h') + ".test:8443");
    }) << 0 << QString() << QString();
    QTest::newRow("not JSON") << Make([](const QString &) { return QByteArray("yarnelit 1"); }) << 0
                              << QString() << QString();
    // The object inside is a valid answer, so the refusal comes from the outer array alone.
    QTest::newRow("JSON array") << Make([url](const QString &nonce) {
        return "[" + answerJson(nonce, url) + "]";
    }) << 0 << QString() << QString();
}

// Sends the row's answer and then the sentinel, waits for the sentinel, and judges the row by what
// is listed with it. This way a refusal is proved without waiting for a timeout.
void TestServerDiscovery::answers()
{
    QFETCH(MakeAnswer, answer);
    QFETCH(int, size);
    QFETCH(QString, url);
    QFETCH(QString, name);

    Responder responder;
    responder.answer = [&](const Query &query) {
        QByteArray reply = answer(query.nonce());
        if (size > 0) {
            QJsonObject object = QJsonDocument::fromJson(reply).object();
            // An empty pad is inserted first so that the size measured next includes the member's
            // own key, quotes and comma. The plain answer then measures 117 bytes, so 907 one-byte
            // letters bring it to 1024.
            object.insert(QStringLiteral("pad"), QString());
            const int bare = int(QJsonDocument(object).toJson(QJsonDocument::Compact).size());
            object.insert(QStringLiteral("pad"), QString(size - bare, QLatin1Char('x')));
            reply = QJsonDocument(object).toJson(QJsonDocument::Compact);
            // A datagram of another size would test the wrong side of the limit, so the run is
            // aborted instead of giving a misleading result.
            if (reply.size() != size)
                qFatal("padding went wrong");
        }
        // The sentinel follows, so that its arrival shows the answer was read.
        return QList<QByteArray> { reply, sentinel(query) };
    };
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });
    // The arguments are the length of the search and the resend delay, in milliseconds. A delay
    // longer than the search means one query and so one round of replies, which keeps the signal
    // counts below exact.
    discovery.setIntervals(4000, 60000);
    QSignalSpy changed(&discovery, &ServerDiscovery::changed);

    discovery.start();
    // Drops whatever start() itself signalled. No events are processed between the two calls, so
    // no signal caused by an answer can be lost.
    changed.clear();
    QTRY_VERIFY(urlsOf(discovery).contains(kSentinelUrl));

    if (url.isEmpty()) {
        QCOMPARE(urlsOf(discovery), QStringList { kSentinelUrl });
        // The one signal belongs to the sentinel: a refused answer must not signal a change.
        QCOMPARE(changed.size(), 1);
    } else {
        QCOMPARE(urlsOf(discovery), (QStringList { url, kSentinelUrl }));
        const QVariantMap entry = discovery.servers().first().toMap();
        // Both keys are expected even when the answer had no usable name; the name is then empty,
        // not absent.
        QCOMPARE(entry.keys(), (QStringList { "name", "url" }));
        QCOMPARE(entry.value(QStringLiteral("name")).toString(), name);
        // One signal for each server added, the row's own and the sentinel.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(discovery.message(),
            QStringLiteral("2 sunucu bulundu. Bağlanacağınız sunucuyu seçin."));
    }
    discovery.stop();
}

void TestServerDiscovery::resendCarriesTheSameQuery()
{
    Responder responder;
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });
    discovery.setIntervals(4000, 150);

    discovery.start();
    QTRY_COMPARE(responder.queries.size(), 2);
    // Compares the whole datagram, nonce included, so an answer to either sending fits the same
    // search.
    QCOMPARE(responder.queries.at(1).data, responder.queries.at(0).data);
    // Coarse timers may fire up to 5 % early, which makes 142.5 ms of the 150; 135 leaves some
    // room for differences in when the two datagrams are read.
    QVERIFY(responder.queries.at(1).receivedMs - responder.queries.at(0).receivedMs >= 135);
    QVERIFY(discovery.searching());
    discovery.stop();
}

void TestServerDiscovery::duplicatesAreListedOnce()
{
    // The server hears the query at two local addresses and again after the resend.
    Responder responder;
    responder.answer = [](const Query &query) {
        return QList<QByteArray> { answerJson(
            query.nonce(), QStringLiteral("https://depo.test:8443"), "Depo") };
    };
    ServerDiscovery discovery(nullptr, responder.port(),
        { QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("127.0.0.2")) });
    // Two destinations, each queried at the start and again after 50 ms, give the four queries
    // awaited below, and four identical answers with them.
    discovery.setIntervals(4000, 50);
    QSignalSpy changed(&discovery, &ServerDiscovery::changed);

    discovery.start();
    changed.clear();
    QTRY_COMPARE(responder.queries.size(), 4);
    QCOMPARE(responder.queries.at(0).destination, QHostAddress(QStringLiteral("127.0.0.1")));
    QCOMPARE(responder.queries.at(1).destination, QHostAddress(QStringLiteral("127.0.0.2")));
    // Sent only after the fourth query has been answered, so the sentinel is behind all four
    // answers when the client reads it.
    responder.send(responder.queries.last(), sentinel(responder.queries.last()));
    QTRY_VERIFY(urlsOf(discovery).contains(kSentinelUrl));

    QCOMPARE(urlsOf(discovery), (QStringList { "https://depo.test:8443", kSentinelUrl }));
    // One signal for the server and one for the sentinel; the three repeated answers must cause
    // none.
    QCOMPARE(changed.size(), 2);
    discovery.stop();
}

void TestServerDiscovery::sameAddressKeepsTheFirstName()
{
    Responder responder;
    responder.answer = [](const Query &query) {
        const QString url = QStringLiteral("https://depo.test:8443");
        // The second address differs by its trailing slash alone. Since that slash is dropped,
        // both answers name the same server, and the later one must neither add an entry nor
        // replace the name.
        return QList<QByteArray> { answerJson(query.nonce(), url, "Birinci"),
            answerJson(query.nonce(), url + "/", "İkinci"), sentinel(query) };
    };
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });
    discovery.setIntervals(4000, 60000);

    discovery.start();
    QTRY_VERIFY(urlsOf(discovery).contains(kSentinelUrl));
    QCOMPARE(discovery.servers().size(), 2);
    QCOMPARE(discovery.servers().first().toMap().value("name").toString(), QString("Birinci"));
    discovery.stop();
}

void TestServerDiscovery::atMostThirtyTwoServers()
{
    Responder responder;
    responder.answer = [](const Query &query) {
        // All 33 are written before the client reads any, so it reads them in one go.
        QList<QByteArray> replies;
        for (int i = 1; i <= 33; ++i) {
            replies.append(
                answerJson(query.nonce(), QStringLiteral("https://depo%1.test:8443").arg(i),
                    QStringLiteral("Depo %1").arg(i)));
        }
        return replies;
    };
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });
    discovery.setIntervals(4000, 60000);
    QSignalSpy changed(&discovery, &ServerDiscovery::changed);

    discovery.start();
    changed.clear();
    QTRY_COMPARE(discovery.servers().size(), 32);
    // Reaching 32 does not show that the list stops there. This gives a 33rd answer still waiting
    // the chance to be read before the size is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(discovery.servers().size(), 32);
    // The answer beyond the limit is dropped without a signal, and the check after this one shows
    // that it is the last to arrive that is dropped, not an earlier entry.
    QCOMPARE(changed.size(), 32);
    QVERIFY(!urlsOf(discovery).contains(QStringLiteral("https://depo33.test:8443")));
    QCOMPARE(
        discovery.message(), QStringLiteral("32 sunucu bulundu. Bağlanacağınız sunucuyu seçin."));
    discovery.stop();
}

// Lets a 200 ms search run out unanswered, then sends answers that would have been accepted in
// time.
void TestServerDiscovery::lateAnswersAreNotRead()
{
    Responder responder;
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });
    discovery.setIntervals(200, 60000);
    QSignalSpy changed(&discovery, &ServerDiscovery::changed);

    discovery.start();
    QTRY_COMPARE(responder.queries.size(), 1);
    QTRY_VERIFY(!discovery.searching());
    QCOMPARE(discovery.message(),
        QStringLiteral("Sunucu bulunamadı. Aynı ağı kontrol edin veya IP adresini elle girin."));
    changed.clear();

    const Query query = responder.queries.first();
    // Carries the right nonce and a valid address, so lateness is the only possible reason for it
    // not to be listed.
    responder.send(query, answerJson(query.nonce(), "https://depo.test:8443"));
    responder.send(query, sentinel(query));
    // There is no event to wait for when nothing should happen, so the loop gives the event queue
    // a fixed number of turns in which a late read would show up.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QVERIFY(discovery.servers().isEmpty());
    QCOMPARE(changed.size(), 0);
}

void TestServerDiscovery::restartRefusesTheEarlierNonce()
{
    Responder responder;
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });
    discovery.setIntervals(4000, 60000);

    discovery.start();
    // The first query has to arrive before the restart, because its nonce is needed for the
    // outdated answer.
    QTRY_COMPARE(responder.queries.size(), 1);
    discovery.start();
    QTRY_COMPARE(responder.queries.size(), 2);

    const Query earlier = responder.queries.at(0);
    const Query current = responder.queries.at(1);
    // Sent to the port of the current query but with the earlier nonce, so it is the nonce check
    // that is tested and not a change of port.
    responder.send(current, answerJson(earlier.nonce(), "https://eski.test:8443"));
    responder.send(current, sentinel(current));
    QTRY_VERIFY(urlsOf(discovery).contains(kSentinelUrl));
    QCOMPARE(urlsOf(discovery), QStringList { kSentinelUrl });
    discovery.stop();
}

void TestServerDiscovery::stopBeforeAnySearch()
{
    // No search is started, so nothing is sent and the port number has no effect.
    ServerDiscovery discovery(nullptr, 9, { QHostAddress(QHostAddress::LocalHost) });
    QSignalSpy changed(&discovery, &ServerDiscovery::changed);
    QVERIFY(discovery.message().isEmpty());

    discovery.stop();
    // stop() signals and sets the closing message even when there was no search to end.
    QCOMPARE(changed.size(), 1);
    QVERIFY(!discovery.searching());
    QCOMPARE(discovery.message(),
        QStringLiteral("Sunucu bulunamadı. Aynı ağı kontrol edin veya IP adresini elle girin."));
}

void TestServerDiscovery::stopKeepsTheEntries()
{
    Responder responder;
    responder.answer = [](const Query &query) {
        return QList<QByteArray> { answerJson(query.nonce(), "https://depo.test:8443", "Depo") };
    };
    ServerDiscovery discovery(nullptr, responder.port(), { QHostAddress(QHostAddress::LocalHost) });
    discovery.setIntervals(4000, 60000);

    discovery.start();
    QTRY_COMPARE(discovery.servers().size(), 1);
    // Ends the search long before its 4000 ms are over; the servers found so far stay listed and
    // the message counts them.
    discovery.stop();
    QVERIFY(!discovery.searching());
    QCOMPARE(discovery.servers().size(), 1);
    QCOMPARE(
        discovery.message(), QStringLiteral("1 sunucu bulundu. Bağlanacağınız sunucuyu seçin."));

    // The next search starts empty.
    responder.answer = nullptr;
    discovery.start();
    // Checked directly after start(), with no events processed in between, so the old entries must
    // be cleared by start() itself and not when the next answer comes in.
    QVERIFY(discovery.servers().isEmpty());
    discovery.stop();
}

// Runs the tests under a QCoreApplication, which provides the event loop that sockets and timers
// need without requiring a display.
QTEST_GUILESS_MAIN(TestServerDiscovery)
#include "tst_serverdiscovery.moc"
