#include "ApiClient.h"
#include "ApiPath.h"
#include "FakeServer.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

// Collects the results of the requests a test sends.
struct Results
{
    QList<ApiResult> list;
    QStringList log; // order of callbacks and signals

    ApiClient::Callback collect(const QString &name = QStringLiteral("callback"))
    {
        return [this, name](const ApiResult &result) {
            list.append(result);
            log.append(name);
        };
    }
    bool waitFor(int count, int timeoutMs = 10000)
    {
        return TestSupport::waitUntil([&] { return list.size() >= count; }, timeoutMs);
    }
};

const QString kNoConnection = QStringLiteral(
    "Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin.");
// A write whose answer was lost, or came and could not be read, may have
// been carried out; a read whose answer was lost could still connect.
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");
const QString kReadLost
    = QStringLiteral("Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.");
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
const QString kTooLargeRead
    = QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı. "
                     "Aramayı, filtreleri veya dönemi daraltıp yeniden deneyin.");
const QString kTooLargeWrite = QStringLiteral(
    "Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı; işlem kaydedilmiş olabilir.");

// A list answer long enough to be read on the reader thread.
QJsonObject largeList(int rows = 5000)
{
    QJsonArray items;
    for (int i = 0; i < rows; ++i)
        items.append(QJsonObject { { "id", QStringLiteral("p-%1").arg(i) },
            { "name", QStringLiteral("Ürün %1").arg(i) } });
    return QJsonObject { { "items", items }, { "total", rows } };
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestApiClient : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void validateServerUrl_data();
    void validateServerUrl();
    void refusedAddressKeepsPrevious();
    void pathSegments_data();
    void pathSegments();
    void dotSegmentWouldLeaveTheResource();

    void getCarriesNoBodyButContentType();
    void putWithEmptyObjectSendsBraces();
    void queryStaysEncoded();
    void authorizationHeader();
    void redirectIsNotFollowed();
    void sizeGuard();
    void resetSessionDropsLateReplies();
    void destroyedContextGetsNothing();
    void noContextGetsNothing();
    void answersReadAside_data();
    void answersReadAside();
    void clientGoneWhileReading();
    void serverClockFromTheLatestAnswer();

    void outcomeOverHttp_data();
    void outcomeOverHttp();
    void noConnection();
    void closedMidBodyIsUncertain();
    void writeWithoutAnswerIsSentOnce_data();
    void writeWithoutAnswerIsSentOnce();
    void sentenceByFailureKind_data();
    void sentenceByFailureKind();
    void download_data();
    void download();
    void expiredSignalFollowsCallback_data();
    void expiredSignalFollowsCallback();
    void expiredSignalOnlyForCurrentAuthorizedRequests();

    void tlsNeedsTrustedCa();
    void tlsRefusesMismatchAndUntrusted();
    void samePemRebuildsNothing();

private:
    ApiClient *clientFor(const FakeServer &server)
    {
        m_client = std::make_unique<ApiClient>();
        // The transport's own routes are made up: their answers are taken as
        // they come, and they leave without rows.
        m_client->setAnswersDeclared(false);
        m_client->setDoorKept(false);
        if (!m_client->setServerUrl(server.address()))
            qFatal("fake server address refused");
        return m_client.get();
    }
    std::unique_ptr<ApiClient> m_client;
};

// The server's clock is the one its answers tell ("Date", an HTTP date in
// GMT), kept as an offset from this machine's: another time zone or a clock
// of its own changes nothing. An answer that tells none makes it unknown.
void TestApiClient::serverClockFromTheLatestAnswer()
{
    FakeServer server;
    QVERIFY(server.listen());
    const QDateTime theirs = QDateTime::currentDateTimeUtc().addDays(-200);
    server.setDateClock([theirs] { return theirs; });
    server.on("GET", QStringLiteral("/api/v1/items"), FakeResponse::json(QJsonArray {}));
    ApiClient *client = clientFor(server);
    QVERIFY(!client->serverNow().isValid());
    Results results;
    client->request("GET", QStringLiteral("/api/v1/items"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QVERIFY(client->serverNow().isValid());
    // The date tells whole seconds; what passed since is added.
    QVERIFY2(qAbs(client->serverNow().secsTo(theirs)) <= 2,
        qPrintable(client->serverNow().toString(Qt::ISODate)));
    server.setDateClock([] { return QDateTime(); });
    client->request("GET", QStringLiteral("/api/v1/items"), {}, this, results.collect());
    QVERIFY(results.waitFor(2));
    QVERIFY(!client->serverNow().isValid());
}

// Nothing is read from a reply that was aborted (deadline, size guard,
// resetSession): the network library would complain about it.
void TestApiClient::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open")));
}

void TestApiClient::validateServerUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("normalized");

    const QString format = QStringLiteral("Sunucu adresini https://sunucu:port biçiminde girin.");
    const QString https = QStringLiteral(
        "Ağ bağlantısında HTTPS gereklidir. HTTP yalnız desktop localhost testinde kullanılabilir.");

    QTest::newRow("https with port") << "https://sunucu:8443" << QString() << "https://sunucu:8443";
    QTest::newRow("trailing slash dropped") << "https://sunucu:8443/" << QString() << "https://sunucu:8443";
    QTest::newRow("no port kept") << "https://sunucu" << QString() << "https://sunucu";
    QTest::newRow("surrounding spaces") << "  https://sunucu:8443 \t" << QString() << "https://sunucu:8443";
    QTest::newRow("longer path") << "https://sunucu:8443/api" << format << QString();
    QTest::newRow("user info") << "https://ali@sunucu:8443" << format << QString();
    QTest::newRow("password") << "https://ali:gizli@sunucu:8443" << format << QString();
    QTest::newRow("query") << "https://sunucu:8443?a=1" << format << QString();
    QTest::newRow("empty query") << "https://sunucu:8443/?" << format << QString();
    QTest::newRow("fragment") << "https://sunucu:8443#x" << format << QString();
    QTest::newRow("port 0") << "https://sunucu:0" << format << QString();
    QTest::newRow("port too big") << "https://sunucu:65536" << format << QString();
    QTest::newRow("empty") << "" << format << QString();
    QTest::newRow("spaces only") << "   " << format << QString();
    QTest::newRow("no scheme") << "sunucu:8443" << format << QString();
    QTest::newRow("http localhost") << "http://localhost:8000" << QString() << "http://localhost:8000";
    QTest::newRow("http LocalHost") << "http://LocalHost:8000" << QString() << "http://localhost:8000";
    QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8000" << QString() << "http://127.0.0.1:8000";
    QTest::newRow("http 127.255.255.255")
        << "http://127.255.255.255:8000" << QString() << "http://127.255.255.255:8000";
    QTest::newRow("http ::1") << "http://[::1]:8000" << QString() << "http://[::1]:8000";
    QTest::newRow("http LAN") << "http://192.168.1.20:8000" << https << QString();
    QTest::newRow("http 128.0.0.1") << "http://128.0.0.1:8000" << https << QString();
    QTest::newRow("http name") << "http://sunucu:8000" << https << QString();
    QTest::newRow("ftp") << "ftp://sunucu:21" << https << QString();
    QTest::newRow("ftp localhost") << "ftp://localhost:21" << https << QString();
    QTest::newRow("HTTPS capitals") << "HTTPS://Sunucu:8443" << QString() << "https://sunucu:8443";
}

void TestApiClient::validateServerUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QString, normalized);
    QUrl url;
    QCOMPARE(ApiClient::validateServerUrl(text, &url), error);
    if (error.isEmpty())
        QCOMPARE(url.toString(), normalized);
}

void TestApiClient::pathSegments_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("segment");
    QTest::newRow("plain") << "a1b2" << "a1b2";
    QTest::newRow("slash") << "a/b" << "a%2Fb";
    QTest::newRow("query and fragment") << "x?y#z" << "x%3Fy%23z";
    QTest::newRow("plus and space") << "a+b c" << "a%2Bb%20c";
    QTest::newRow("turkish") << "çığ" << "%C3%A7%C4%B1%C4%9F";
    QTest::newRow("dots inside") << "v1.2" << "v1.2";
    QTest::newRow("three dots") << "..." << "...";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("dot") << "." << "";
    QTest::newRow("dot dot") << ".." << "";
}

void TestApiClient::pathSegments()
{
    QFETCH(QString, value);
    QTEST(ApiPath::segment(value), "segment");
}

void TestApiClient::dotSegmentWouldLeaveTheResource()
{
    // Why "." and ".." can never be segments: encoded or not, resolution
    // reads them as steps and the request lands on another resource.
    FakeServer server;
    QVERIFY(server.listen());
    ApiClient *client = clientFor(server);
    Results results;
    client->request("GET", QStringLiteral("/api/v1/users/%2E%2E/password"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QCOMPARE(server.lastRequest().path, QStringLiteral("/api/v1/password"));
}

void TestApiClient::refusedAddressKeepsPrevious()
{
    ApiClient client;
    client.setAnswersDeclared(false);
    client.setDoorKept(false);
    QVERIFY(client.setServerUrl(QStringLiteral("https://eski:8443/")));
    QString error;
    QVERIFY(!client.setServerUrl(QStringLiteral("http://10.0.0.5:8000"), &error));
    QVERIFY(error.startsWith(QStringLiteral("Ağ bağlantısında HTTPS")));
    QCOMPARE(client.serverUrl(), QUrl(QStringLiteral("https://eski:8443")));
}

void TestApiClient::getCarriesNoBodyButContentType()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/items"), FakeResponse::json(QJsonArray{}));
    ApiClient *client = clientFor(server);
    Results results;
    client->request("GET", QStringLiteral("/api/v1/items"), QJsonObject{{"ignored", 1}}, this,
                    results.collect());
    QVERIFY(results.waitFor(1));
    const FakeRequest request = server.lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QVERIFY(request.body.isEmpty());
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QVERIFY(results.list.first().ok);
    QVERIFY(results.list.first().data.isArray());
}

void TestApiClient::putWithEmptyObjectSendsBraces()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("PUT", QStringLiteral("/api/v1/items/1"), FakeResponse::json(QJsonObject{}));
    server.on("PATCH", QStringLiteral("/api/v1/items/1"), FakeResponse::json(QJsonObject{}));
    ApiClient *client = clientFor(server);
    Results results;
    client->request("PUT", QStringLiteral("/api/v1/items/1"), QJsonObject{}, this, results.collect());
    client->request("PATCH", QStringLiteral("/api/v1/items/1"),
                    QJsonObject{{"name", "Çay"}, {"price", "12.50"}}, this, results.collect());
    QVERIFY(results.waitFor(2));
    // The two requests travel on separate connections and may arrive in any order.
    FakeRequest put;
    FakeRequest patch;
    for (const FakeRequest &request : server.requestsTo(QStringLiteral("/api/v1/items/1")))
        (request.method == "PUT" ? put : patch) = request;
    QCOMPARE(put.body, QByteArray("{}"));
    QCOMPARE(patch.method, QByteArray("PATCH"));
    QCOMPARE(patch.json().toObject().value("price").toString(), QStringLiteral("12.50"));
    QVERIFY(!patch.body.contains(' '));
}

void TestApiClient::queryStaysEncoded()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/products"), FakeResponse::json(QJsonObject{}));
    ApiClient *client = clientFor(server);
    Results results;
    client->request("GET", QStringLiteral("/api/v1/products?search=a%2Bb%20c&page=1"), {}, this,
                    results.collect());
    QVERIFY(results.waitFor(1));
    QCOMPARE(server.lastRequest().target, QByteArray("/api/v1/products?search=a%2Bb%20c&page=1"));
    QCOMPARE(server.lastRequest().queryValue(QStringLiteral("search")), QStringLiteral("a+b c"));
}

void TestApiClient::authorizationHeader()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", QStringLiteral("/api/v1/auth/login"), FakeResponse::json(QJsonObject{}));
    server.on("GET", QStringLiteral("/api/v1/auth/me"), FakeResponse::json(QJsonObject{}));
    ApiClient *client = clientFor(server);
    Results results;

    client->request("GET", QStringLiteral("/api/v1/auth/me"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QVERIFY(!server.lastRequest().hasHeader("Authorization"));

    client->setToken("tok-123");
    client->request("POST", QStringLiteral("/api/v1/auth/login"), {}, this, results.collect(), false);
    QVERIFY(results.waitFor(2));
    QVERIFY(!server.lastRequest().hasHeader("Authorization"));

    client->request("GET", QStringLiteral("/api/v1/auth/me"), {}, this, results.collect());
    QVERIFY(results.waitFor(3));
    QCOMPARE(server.lastRequest().header("Authorization"), QByteArray("Bearer tok-123"));

    client->transfer("GET", QStringLiteral("/api/v1/auth/me"), {}, {}, "application/json", this,
                     results.collect(), 0);
    QVERIFY(results.waitFor(4));
    QCOMPARE(server.lastRequest().header("Authorization"), QByteArray("Bearer tok-123"));
    QVERIFY(!server.lastRequest().hasHeader("Content-Type"));

    client->resetSession();
    QVERIFY(!client->hasToken());
    client->request("GET", QStringLiteral("/api/v1/auth/me"), {}, this, results.collect());
    QVERIFY(results.waitFor(5));
    QVERIFY(!server.lastRequest().hasHeader("Authorization"));
}

void TestApiClient::redirectIsNotFollowed()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/old"),
              FakeResponse::empty(302).withHeader("Location", server.address().toUtf8() + "/api/v1/new"));
    server.on("GET", QStringLiteral("/api/v1/new"), FakeResponse::json(QJsonObject{}));
    ApiClient *client = clientFor(server);
    Results results;
    client->request("GET", QStringLiteral("/api/v1/old"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QCOMPARE(results.list.first().status, 302);
    QVERIFY(!results.list.first().ok);
    QVERIFY(!results.list.first().uncertain);
    QCOMPARE(results.list.first().message,
             QStringLiteral("Sunucu yönlendirme döndürüyor. Doğrudan API adresini girin."));
    QCOMPARE(server.requestCount("GET", QStringLiteral("/api/v1/new")), 0);
}

void TestApiClient::sizeGuard()
{
    FakeServer server;
    QVERIFY(server.listen());
    const qint64 limit = ApiResult::MaxBodyBytes;
    server.on("GET", QStringLiteral("/api/v1/exact"),
              FakeResponse::text(QByteArray(limit, 'x'), "application/octet-stream"));
    // Announces one byte too many, sends a little and then waits: only the
    // guard can end this before the transfer timeout.
    FakeResponse over = FakeResponse::text(QByteArray(64 * 1024, 'x'), "application/octet-stream");
    over.announcedLength = limit + 1;
    over.delivery = FakeResponse::Delivery::StallAfterHeaders;
    over.stallAfterBytes = 64 * 1024;
    server.on("GET", QStringLiteral("/api/v1/over"), over);
    FakeResponse unannounced = FakeResponse::text(QByteArray(limit + 1, 'x'), "application/octet-stream");
    unannounced.chunked = true;
    server.on("GET", QStringLiteral("/api/v1/unannounced"), unannounced);
    ApiClient *client = clientFor(server);
    Results results;

    client->transfer("GET", QStringLiteral("/api/v1/exact"), {}, {}, "application/octet-stream", this,
                     results.collect(), 60000);
    QVERIFY(results.waitFor(1, 30000));
    QVERIFY(results.list.at(0).ok);
    QCOMPARE(results.list.at(0).raw.size(), limit);

    // The answer stalls: only the guard ends it within the wait, which is
    // half the transfer's deadline.
    client->transfer("GET", QStringLiteral("/api/v1/over?page=1"), {}, {},
        "application/octet-stream", this, results.collect(), 60000);
    QVERIFY(results.waitFor(2, 30000));
    QVERIFY(!results.list.at(1).ok);
    QVERIFY(results.list.at(1).uncertain);
    QCOMPARE(results.list.at(1).status, 200);
    QVERIFY(results.list.at(1).raw.size() < limit);
    // Not the server's failure: the same request would fail again.
    QCOMPARE(results.list.at(1).message, kTooLargeRead);

    client->transfer("GET", QStringLiteral("/api/v1/unannounced"), {}, {}, "application/octet-stream",
                     this, results.collect(), 60000);
    QVERIFY(results.waitFor(3, 30000));
    QVERIFY(!results.list.at(2).ok);
    QVERIFY(results.list.at(2).raw.size() <= limit);
    // One record, which no narrower query makes smaller.
    QCOMPARE(results.list.at(2).message,
        QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı."));

    // A write answered beyond the limit may have been carried out.
    server.on("POST", QStringLiteral("/api/v1/over"), over);
    client->request("POST", QStringLiteral("/api/v1/over"), {}, this, results.collect());
    QVERIFY(results.waitFor(4, 30000));
    QVERIFY(!results.list.at(3).ok);
    QVERIFY(results.list.at(3).uncertain);
    QCOMPARE(results.list.at(3).message, kTooLargeWrite);

    // A calculation answered beyond the limit saved nothing.
    client->query(QStringLiteral("/api/v1/over"), {}, this, results.collect());
    QVERIFY(results.waitFor(5, 30000));
    QVERIFY(!results.list.at(4).ok);
    QVERIFY(!results.list.at(4).records);
    QCOMPARE(results.list.at(4).message,
        QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı."));
}

void TestApiClient::resetSessionDropsLateReplies()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/slow"), FakeResponse::json(QJsonObject{}).held());
    server.on("GET", QStringLiteral("/api/v1/fast"), FakeResponse::json(QJsonObject{}));
    ApiClient *client = clientFor(server);
    Results results;
    QSignalSpy expired(client, &ApiClient::authenticationExpired);

    client->setToken("t");
    client->request("GET", QStringLiteral("/api/v1/slow"), {}, this, results.collect(QStringLiteral("old")));
    QVERIFY(server.waitForRequests(1));
    QCOMPARE(client->inFlightCount(), 1);
    const quint64 epoch = client->sessionEpoch();
    client->resetSession();
    QCOMPARE(client->sessionEpoch(), epoch + 1);
    QCOMPARE(client->inFlightCount(), 0);
    server.releaseAll();

    client->request("GET", QStringLiteral("/api/v1/fast"), {}, this, results.collect(QStringLiteral("new")));
    QVERIFY(results.waitFor(1));
    QTest::qWait(100);
    QCOMPARE(results.log, QStringList{QStringLiteral("new")});
    QCOMPARE(expired.count(), 0);
}

void TestApiClient::destroyedContextGetsNothing()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/slow"), FakeResponse::json(QJsonObject{}).held());
    ApiClient *client = clientFor(server);
    bool called = false;
    auto context = std::make_unique<QObject>();
    client->request("GET", QStringLiteral("/api/v1/slow"), {}, context.get(),
                    [&](const ApiResult &) { called = true; });
    QVERIFY(server.waitForRequests(1));
    context.reset();
    server.releaseAll();
    QVERIFY(TestSupport::waitUntil([&] { return client->inFlightCount() == 0; }));
    QVERIFY(!called);
}

void TestApiClient::noContextGetsNothing()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", QStringLiteral("/api/v1/x"), FakeResponse::json(QJsonObject{}));
    ApiClient *client = clientFor(server);
    bool called = false;
    client->request("POST", QStringLiteral("/api/v1/x"), {}, nullptr, [&](const ApiResult &) { called = true; });
    QVERIFY(server.waitForRequests(1));
    QVERIFY(TestSupport::waitUntil([&] { return client->inFlightCount() == 0; }));
    QVERIFY(!called);
}

// A large answer is read on the reader thread while the window goes on.
// Callbacks still come in the order their replies finished, a short answer
// waiting for a longer one before it, and only while their session and
// their context last.
void TestApiClient::answersReadAside_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("nothing") << QString() << QStringList { "large", "small" };
    QTest::newRow("session reset") << QStringLiteral("reset") << QStringList();
    QTest::newRow("large answer's context gone")
        << QStringLiteral("context") << QStringList { "small" };
}

void TestApiClient::answersReadAside()
{
    QFETCH(QString, meanwhile);
    FakeServer server;
    QVERIFY(server.listen());
    const QJsonObject large = largeList();
    QVERIFY(QJsonDocument(large).toJson(QJsonDocument::Compact).size() > ApiClient::ReadAsideBytes);
    server.on("GET", QStringLiteral("/api/v1/large"), FakeResponse::json(large).held());
    server.on("GET", QStringLiteral("/api/v1/small"),
        FakeResponse::json(QJsonObject { { "id", "s-1" } }).held());
    ApiClient *client = clientFor(server);
    // The reader waits at the gate: the large answer stays being read.
    QSemaphore gate;
    client->setBeforeReading([&gate] { gate.acquire(); });
    auto openGate = qScopeGuard([&gate] { gate.release(100); });
    Results results;
    auto largeContext = std::make_unique<QObject>();

    client->request(
        "GET", QStringLiteral("/api/v1/large"), {}, largeContext.get(), results.collect("large"));
    QTRY_COMPARE(server.heldCount(), 1);
    client->request("GET", QStringLiteral("/api/v1/small"), {}, this, results.collect("small"));
    QTRY_COMPARE(server.heldCount(), 2);
    server.release(0);
    QTRY_COMPARE(client->readingCount(), 1);
    server.release(0);
    QTRY_COMPARE(client->answerCount(), 2);
    QCOMPARE(client->inFlightCount(), 2);
    QCOMPARE(results.log, QStringList());

    if (meanwhile == QLatin1String("reset")) {
        client->resetSession();
        QCOMPARE(client->inFlightCount(), 0);
    } else if (meanwhile == QLatin1String("context")) {
        largeContext.reset();
    }
    gate.release();
    QVERIFY(TestSupport::waitUntil(
        [client] { return client->readingCount() == 0 && client->inFlightCount() == 0; }));
    QCoreApplication::processEvents();
    QTEST(results.log, "calls");
    if (!results.list.isEmpty() && results.log.constFirst() == QLatin1String("large")) {
        QVERIFY(results.list.constFirst().ok);
        QCOMPARE(results.list.constFirst().data, QJsonValue(large));
        QCOMPARE(results.list.at(1).data.toObject().value("id").toString(), QStringLiteral("s-1"));
    }
}

// A client that goes while an answer is being read waits for the reader and
// calls nothing.
void TestApiClient::clientGoneWhileReading()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/large"), FakeResponse::json(largeList()));
    ApiClient *client = clientFor(server);
    QSemaphore gate;
    client->setBeforeReading([&gate] { gate.acquire(); });
    bool called = false;
    client->request(
        "GET", QStringLiteral("/api/v1/large"), {}, this, [&](const ApiResult &) { called = true; });
    QTRY_COMPARE(client->readingCount(), 1);
    gate.release();
    m_client.reset();
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

void TestApiClient::outcomeOverHttp_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("uncertain");
    QTest::addColumn<QString>("message");

    const QString generic = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
    const QByteArray json = "application/json";
    QTest::newRow("200 array") << QByteArray("GET") << 200 << QByteArray("[]") << json << true << false << QString();
    QTest::newRow("200 empty") << QByteArray("POST") << 200 << QByteArray() << json << false << true
                               << kUnreadable;
    QTest::newRow("200 html") << QByteArray("POST") << 200 << QByteArray("<html>")
                              << QByteArray("text/html") << false << true << kUnreadable;
    QTest::newRow("200 html to a read") << QByteArray("GET") << 200 << QByteArray("<html>")
                                        << QByteArray("text/html") << false << true << generic;
    QTest::newRow("402 get") << QByteArray("GET") << 402 << QByteArray() << QByteArray() << false << false << generic;
    QTest::newRow("402 post") << QByteArray("POST") << 402 << QByteArray() << QByteArray() << false << true << generic;
    QTest::newRow("404") << QByteArray("GET") << 404
                         << QByteArray("{\"error\":{\"message\":\"Kayıt yok.\"}}") << json << false << false
                         << QStringLiteral("Kayıt yok.");
    QTest::newRow("422") << QByteArray("POST") << 422
                         << QByteArray("{\"error\":{\"fields\":[\"lines.0.quantity\",\"customer_id\"]}}")
                         << json << false << false
                         << QStringLiteral("Kontrol edin: Satır 1 · Miktar, Müşteri.");
    QTest::newRow("500") << QByteArray("PUT") << 500 << QByteArray() << QByteArray() << false << true << generic;
    QTest::newRow("502 get") << QByteArray("GET") << 502 << QByteArray() << QByteArray() << false << true << generic;
}

void TestApiClient::outcomeOverHttp()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    FakeServer server;
    QVERIFY(server.listen());
    server.on(method, QStringLiteral("/api/v1/thing"),
              FakeResponse::text(body, contentType.isEmpty() ? QByteArray() : contentType, status));
    ApiClient *client = clientFor(server);
    Results results;
    client->request(method, QStringLiteral("/api/v1/thing"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    const ApiResult &result = results.list.first();
    QCOMPARE(result.status, status);
    QTEST(result.ok, "ok");
    QTEST(result.uncertain, "uncertain");
    QTEST(result.message, "message");
    QCOMPARE(result.raw, body);
}

void TestApiClient::noConnection()
{
    ApiClient client;
    client.setAnswersDeclared(false);
    client.setDoorKept(false);
    QVERIFY(client.setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    Results results;
    client.request("POST", QStringLiteral("/api/v1/x"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QCOMPARE(results.list.first().status, 0);
    QVERIFY(!results.list.first().ok);
    QVERIFY(results.list.first().uncertain);
    QCOMPARE(results.list.first().message,
             QStringLiteral("Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin."));

    // Without any address the request fails the same way.
    ApiClient unset;
    unset.setAnswersDeclared(false);
    unset.setDoorKept(false);
    unset.request("GET", QStringLiteral("/api/v1/x"), {}, this, results.collect());
    QVERIFY(results.waitFor(2));
    QCOMPARE(results.list.at(1).status, 0);
}

void TestApiClient::closedMidBodyIsUncertain()
{
    FakeServer server;
    QVERIFY(server.listen());
    FakeResponse response = FakeResponse::json(QJsonObject{{"id", "123456789"}, {"name", "Uzun bir ad"}});
    response.delivery = FakeResponse::Delivery::CloseMidBody;
    server.on("POST", QStringLiteral("/api/v1/x"), response);
    ApiClient *client = clientFor(server);
    Results results;
    client->request("POST", QStringLiteral("/api/v1/x"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QCOMPARE(results.list.first().status, 200);
    QVERIFY(!results.list.first().ok);
    QVERIFY(results.list.first().uncertain);
}

// A server that reads a write and hangs up without answering may have
// carried it out: the network library must not send it again by itself, or
// the write could be done twice behind a clean success.
void TestApiClient::writeWithoutAnswerIsSentOnce_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QByteArray>("body"); // of the transfer

    const QByteArray json = R"({"quantity":"5"})";
    QTest::newRow("request, closed") << false << false << false << QByteArray();
    QTest::newRow("request, reset") << false << false << true << QByteArray();
    QTest::newRow("transfer, closed") << false << true << false << json;
    QTest::newRow("transfer, reset") << false << true << true << json;
    QTest::newRow("transfer without a body, closed") << false << true << false << QByteArray();
    QTest::newRow("transfer without a body, reset") << false << true << true << QByteArray();
    QTest::newRow("transfer without a body over TLS") << true << true << false << QByteArray();
    QTest::newRow("request over TLS, closed") << true << false << false << QByteArray();
    QTest::newRow("transfer over TLS, closed") << true << true << false << json;
}

void TestApiClient::writeWithoutAnswerIsSentOnce()
{
    QFETCH(bool, tls);
    QFETCH(bool, transfer);
    QFETCH(bool, reset);
    QFETCH(QByteArray, body);

    FakeServer server;
    QVERIFY(tls ? server.listenTls() : server.listen());
    const QString path = QStringLiteral("/api/v1/stock-movements");
    // The first arrival gets no answer; any later one would succeed.
    server.on("POST", path, [reset, answered = 0](const FakeRequest &) mutable {
        if (answered++ == 0) {
            return FakeResponse::hangUp(reset ? FakeResponse::Delivery::ResetWithoutReply
                                              : FakeResponse::Delivery::CloseWithoutReply);
        }
        return FakeResponse::json(QJsonObject { { "id", "m-1" } }, 201);
    });
    ApiClient *client = clientFor(server);
    if (tls)
        client->setTrustedCaPem(TestSupport::readFixture(QStringLiteral("certs/ca.pem")));
    Results results;
    const auto send = [&] {
        if (transfer) {
            client->transfer("POST", path, body, "application/json", "application/json", this,
                results.collect(), 60000);
        } else {
            client->request("POST", path, QJsonObject { { "quantity", "5" } }, this,
                results.collect());
        }
    };

    send();
    QVERIFY(results.waitFor(1));
    QCOMPARE(server.requestCount("POST", path), 1);
    QCOMPARE(server.requests().at(0).body, transfer ? body : QByteArray(R"({"quantity":"5"})"));
    const ApiResult &unanswered = results.list.at(0);
    QCOMPARE(unanswered.status, 0);
    QVERIFY(!unanswered.ok);
    QVERIFY(unanswered.uncertain);
    // A write that left whole may have been carried out, with a body or
    // without one.
    QCOMPARE(unanswered.message, kUnknownOutcome);

    // The caller's own retry goes out, once, on a new connection.
    send();
    QVERIFY(results.waitFor(2));
    QCOMPARE(server.requestCount("POST", path), 2);
    QVERIFY(results.list.at(1).ok);
    QCOMPARE(server.requests().at(1).body, server.requests().at(0).body);
}

// What the user reads when no usable answer comes back depends on what the
// transport knows: a request that never left could not connect; a write
// that left whole may have been carried out, and saying "could not connect"
// would invite the same entry a second time. Reads keep the plain sentences.
void TestApiClient::sentenceByFailureKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("bodyless"); // an upload that sends no bytes
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    struct Kind
    {
        const char *name;
        int status;
        QString write; // the sentence of a write
        QString read; // the sentence of a read
    };
    const QList<Kind> kinds = {
        { "refused", 0, kNoConnection, kNoConnection },
        { "untrusted certificate", 0, kNoConnection, kNoConnection },
        { "closed after the request", 0, kUnknownOutcome, kReadLost },
        { "reset after the request", 0, kUnknownOutcome, kReadLost },
        { "closed mid-body", 200, kUnreadable, kGeneric },
        { "empty success", 200, kUnreadable, kGeneric },
        { "server error", 500, kGeneric, kGeneric },
        // The sign-in changes no record: signing in again is safe.
        { "sign-in closed after the request", 0, kNoConnection, kNoConnection },
    };
    const QList<QByteArray> methods = { "GET", "POST", "PUT", "PATCH", "DELETE" };
    for (const Kind &kind : kinds) {
        for (const QByteArray &method : methods) {
            const QString &message = method == "GET" ? kind.read : kind.write;
            QTest::addRow("%s, %s", kind.name, method.constData())
                << QString::fromLatin1(kind.name) << method << false << false << kind.status
                << message;
        }
        if (QByteArray(kind.name).startsWith("sign-in"))
            continue;
        QTest::addRow("%s, upload", kind.name)
            << QString::fromLatin1(kind.name) << QByteArray("POST") << true << false
            << kind.status << kind.write;
        QTest::addRow("%s, write without a body", kind.name)
            << QString::fromLatin1(kind.name) << QByteArray("POST") << true << true << kind.status
            << kind.write;
        QTest::addRow("%s, download", kind.name)
            << QString::fromLatin1(kind.name) << QByteArray("GET") << true << false << kind.status
            << kind.read;
    }
}

void TestApiClient::sentenceByFailureKind()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, method);
    QFETCH(bool, transfer);
    QFETCH(bool, bodyless);

    FakeServer server;
    const bool tls = kind == QLatin1String("untrusted certificate");
    QVERIFY(tls ? server.listenTls() : server.listen());
    const QString path = QStringLiteral("/api/v1/stock-movements");
    FakeResponse response = FakeResponse::json(QJsonObject { { "id", "m-1" } });
    const bool signIn = kind.startsWith(QLatin1String("sign-in"));
    if (kind == QLatin1String("closed after the request") || signIn)
        response = FakeResponse::hangUp(FakeResponse::Delivery::CloseWithoutReply);
    else if (kind == QLatin1String("reset after the request"))
        response = FakeResponse::hangUp(FakeResponse::Delivery::ResetWithoutReply);
    else if (kind == QLatin1String("closed mid-body"))
        response.delivery = FakeResponse::Delivery::CloseMidBody;
    else if (kind == QLatin1String("empty success"))
        response = FakeResponse::text(QByteArray(), "application/json");
    else if (kind == QLatin1String("server error"))
        response = FakeResponse::empty(500);
    server.on(method, path, response);

    ApiClient client;
    client.setAnswersDeclared(false);
    client.setDoorKept(false);
    if (kind == QLatin1String("refused"))
        QVERIFY(client.setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    else
        QVERIFY(client.setServerUrl(server.address()));
    Results results;
    if (signIn) {
        client.request(
            method, path, QJsonObject { { "username", "ayse" } }, this, results.collect(), false);
    } else if (transfer) {
        const bool upload = method != "GET" && !bodyless;
        client.transfer(method, path, upload ? QByteArray(R"({"quantity":"5"})") : QByteArray(),
            upload ? QByteArray("application/json") : QByteArray(), "application/json", this,
            results.collect(), 60000);
    } else {
        client.request(method, path, QJsonObject { { "quantity", "5" } }, this, results.collect());
    }
    QVERIFY(results.waitFor(1));
    const ApiResult &result = results.list.first();
    QTEST(result.status, "status");
    QVERIFY(!result.ok);
    QVERIFY(result.uncertain);
    QTEST(result.message, "message");
    // A request that never left reached nothing; a write goes out once (a
    // read that gets no answer the network library may send again itself).
    if (kind == QLatin1String("refused") || tls)
        QCOMPARE(server.requestCount(), 0);
    else if (method != "GET")
        QCOMPARE(server.requestCount(), 1);
    else
        QVERIFY(server.requestCount() >= 1);
}

void TestApiClient::download_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::newRow("exact") << QByteArray("application/pdf") << QByteArray("%PDF-1.4") << true;
    QTest::newRow("with parameter") << QByteArray("application/pdf;charset=binary") << QByteArray("%PDF-1.4") << true;
    QTest::newRow("capitals") << QByteArray("APPLICATION/PDF") << QByteArray("%PDF-1.4") << false;
    QTest::newRow("empty body") << QByteArray("application/pdf") << QByteArray() << false;
    QTest::newRow("json instead") << QByteArray("application/json") << QByteArray("{}") << false;
}

void TestApiClient::download()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/doc.pdf"), FakeResponse::text(body, contentType));
    ApiClient *client = clientFor(server);
    client->setToken("abc");
    Results results;
    client->transfer("GET", QStringLiteral("/api/v1/doc.pdf"), {}, {}, "application/pdf", this,
                     results.collect(), 20000);
    QVERIFY(results.waitFor(1));
    QTEST(results.list.first().ok, "ok");
    QCOMPARE(results.list.first().uncertain, !results.list.first().ok);
    QCOMPARE(server.lastRequest().header("Accept"), QByteArray("application/pdf"));
    QCOMPARE(server.lastRequest().header("Authorization"), QByteArray("Bearer abc"));
    if (results.list.first().ok)
        QCOMPARE(results.list.first().raw, body);
}

void TestApiClient::expiredSignalFollowsCallback_data()
{
    QTest::addColumn<bool>("readAside");

    QTest::newRow("short answer") << false;
    QTest::newRow("answer read aside") << true;
}

void TestApiClient::expiredSignalFollowsCallback()
{
    QFETCH(bool, readAside);
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/me"),
        readAside ? FakeResponse::json(largeList(), 401) : FakeResponse::error(401, QString()));
    ApiClient *client = clientFor(server);
    client->setToken("t");
    Results results;
    connect(client, &ApiClient::authenticationExpired, this, [&] { results.log.append("expired"); });
    client->request("GET", QStringLiteral("/api/v1/me"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QCOMPARE(results.log, (QStringList{"callback", "expired"}));
    QCOMPARE(results.list.first().message, QStringLiteral("Oturumunuzun süresi doldu. Yeniden giriş yapın."));
}

void TestApiClient::expiredSignalOnlyForCurrentAuthorizedRequests()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", QStringLiteral("/api/v1/auth/login"), FakeResponse::error(401, QString()));
    server.on("GET", QStringLiteral("/api/v1/me"), FakeResponse::error(401, QString()));
    ApiClient *client = clientFor(server);
    QSignalSpy expired(client, &ApiClient::authenticationExpired);
    Results results;

    // The sign-in request is not authorized: its 401 is a wrong password.
    client->request("POST", QStringLiteral("/api/v1/auth/login"), {}, this, results.collect(), false);
    QVERIFY(results.waitFor(1));
    QCOMPARE(expired.count(), 0);

    // A callback that ends the session itself causes no second sign-out.
    client->request("GET", QStringLiteral("/api/v1/me"), {}, this, [&](const ApiResult &result) {
        results.list.append(result);
        client->resetSession();
    });
    QVERIFY(results.waitFor(2));
    QCOMPARE(expired.count(), 0);

    client->request("GET", QStringLiteral("/api/v1/me"), {}, this, results.collect());
    QVERIFY(results.waitFor(3));
    QCOMPARE(expired.count(), 1);
}

void TestApiClient::tlsNeedsTrustedCa()
{
    FakeServer server;
    QVERIFY(server.listenTls());
    server.on("GET", QStringLiteral("/api/v1/ping"), FakeResponse::json(QJsonObject{{"ok", true}}));
    ApiClient *client = clientFor(server);
    Results results;

    client->request("GET", QStringLiteral("/api/v1/ping"), {}, this, results.collect());
    QVERIFY(results.waitFor(1));
    QCOMPARE(results.list.at(0).status, 0);
    QVERIFY(results.list.at(0).uncertain);

    client->setTrustedCaPem(TestSupport::readFixture(QStringLiteral("certs/ca.pem")));
    client->request("GET", QStringLiteral("/api/v1/ping"), {}, this, results.collect());
    QVERIFY(results.waitFor(2));
    QVERIFY(results.list.at(1).ok);
    QCOMPARE(results.list.at(1).status, 200);

    // Taking the CA away returns to the platform's roots only.
    client->setTrustedCaPem(QByteArray());
    client->request("GET", QStringLiteral("/api/v1/ping"), {}, this, results.collect());
    QVERIFY(results.waitFor(3));
    QCOMPARE(results.list.at(2).status, 0);
}

void TestApiClient::tlsRefusesMismatchAndUntrusted()
{
    const QByteArray ca = TestSupport::readFixture(QStringLiteral("certs/ca.pem"));
    struct Case
    {
        QString cert;
        QString key;
    };
    const QList<Case> cases{
        {QStringLiteral("certs/mismatch.pem"), QStringLiteral("certs/mismatch-key.pem")},
        {QStringLiteral("certs/untrusted-server.pem"), QStringLiteral("certs/untrusted-server-key.pem")},
    };
    for (const Case &c : cases) {
        FakeServer server;
        QVERIFY(server.listenTls(TestSupport::fixturePath(c.cert), TestSupport::fixturePath(c.key)));
        server.on("GET", QStringLiteral("/api/v1/ping"), FakeResponse::json(QJsonObject{}));
        ApiClient *client = clientFor(server);
        client->setTrustedCaPem(ca);
        Results results;
        client->request("GET", QStringLiteral("/api/v1/ping"), {}, this, results.collect());
        QVERIFY(results.waitFor(1));
        QVERIFY2(results.list.first().status == 0, qPrintable(c.cert));
        QVERIFY(!results.list.first().ok);
        QCOMPARE(server.requestCount(), 0);
    }
}

void TestApiClient::samePemRebuildsNothing()
{
    ApiClient client;
    client.setAnswersDeclared(false);
    client.setDoorKept(false);
    const QByteArray ca = TestSupport::readFixture(QStringLiteral("certs/ca.pem"));
    QCOMPARE(client.tlsRebuildCount(), 0);
    client.setTrustedCaPem(QByteArray());
    QCOMPARE(client.tlsRebuildCount(), 0);
    client.setTrustedCaPem(ca);
    QCOMPARE(client.tlsRebuildCount(), 1);
    client.setTrustedCaPem(ca);
    QCOMPARE(client.tlsRebuildCount(), 1);
    client.setTrustedCaPem(QByteArray());
    QCOMPARE(client.tlsRebuildCount(), 2);
    QVERIFY(client.trustedCaPem().isEmpty());
}

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_apiclient.moc"
