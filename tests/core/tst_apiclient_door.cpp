/*
 * Drives a client against a local fake server and checks which requests reach it and which are
 * held back beforehand. Every test gets a new server, a new client and its own watcher, which
 * collects the text of each refusal in a list shared by the test methods. The data tables describe
 * requests as values, and one helper turns each into the matching client call. A refusal is then
 * seen from three sides: the watcher's text, the result given to the caller, and the server's
 * request count. The last test starts this same program again as a child process, to see a refusal
 * fail a test under the watcher that was installed before.
 */
#include "ApiClient.h"
#include "FakeServer.h"
#include "RequestDoor.h"
#include "TestSupport.h"
#include "WriteOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>
#include <optional>

// The client sends a request other than a GET only when its tables name it,
// and a write only with every key of its body placed by its row. Anything
// else stays on this computer: its caller is told at once, as by a reply,
// that nothing was sent, and a test that sends it fails where it did.
namespace {

// Compared with the whole message of the result, so a change of wording in the client has to be
// repeated here.
const QString kNoRow = QStringLiteral("İstek gönderilmedi: istemci bu işlemi tanımıyor.");
const QString kNoPlace
    = QStringLiteral("İstek gönderilmedi: istemci gönderilecek bilgilerin bir kısmını tanımıyor.");

// How a case's request goes.
enum class Call { Request, Query, Transfer };

// One table row's request. Not every field counts for every call: only a transfer passes on the
// content type, only a query passes on the authorized flag, and a query is never given the method.
struct Sent
{
    Call call = Call::Request;
    QByteArray method;
    QString path;
    QJsonObject body;
    QByteArray contentType = QByteArrayLiteral("application/json");
    bool authorized = true;
};

// A document line as the forms send it.
QJsonObject line(const QJsonObject &more = {})
{
    QJsonObject line { { "product_id", "p-1" }, { "quantity", "2" }, { "unit_price_net", "10.00" },
        { "discount_rate", "0" } };
    // Inserting replaces a key that is already there, so a caller can change a default as well as
    // add to the line: { "quantity", "5" } would give a line with quantity 5, not two quantities.
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        line.insert(it.key(), it.value());
    return line;
}

} // namespace

Q_DECLARE_METATYPE(Call)

class TestApiClientDoor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row, not just once per test method, so request counts
    // and collected refusals start from zero in each row.
    void init()
    {
        m_told.clear();
        // The test support fails a test that sends what the door holds
        // back; here that is what is tested, so the door tells this test.
        m_supportWatcher = RequestDoor::setWatcher(
            [this](const RequestDoor::Refusal &refusal) { m_told.append(refusal.text()); });
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_client = std::make_unique<ApiClient>();
        QVERIFY(m_client->setServerUrl(m_server->address()));
        m_client->setToken("t");
        // What the door lets through is answered as it comes.
        m_client->setAnswersDeclared(false);
        // Answers paths that have no reply of their own, so the rows can name any path without
        // registering it on the server.
        m_server->setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "id", "r-1" } });
        });
    }

    // Also runs after a failed row. The watcher captures this object, so the earlier one is put
    // back here, and the client goes before the server it talks to.
    void cleanup()
    {
        RequestDoor::setWatcher(m_supportWatcher);
        m_client.reset();
        m_server.reset();
    }

    // The told column is the refusal's exact text: method, path without its query string, then the
    // reason. Body keys follow "no row" in brackets only when there are some, as the first two
    // rows show.
    void heldBack_data()
    {
        QTest::addColumn<Sent>("sent");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("sentence");

        const QString forms = QStringLiteral("/api/v1/documents/forms");
        QTest::newRow("a write no row names")
            << Sent { Call::Request, "POST", "/api/v1/stock/transfers", { { "quantity", "1" } } }
            << "POST /api/v1/stock/transfers: no row (keys quantity)" << kNoRow;
        QTest::newRow("a method no row takes")
            << Sent { Call::Request, "DELETE", "/api/v1/products/p-1", {} }
            << "DELETE /api/v1/products/p-1: no row" << kNoRow;
        QTest::newRow("a key without a place")
            << Sent { Call::Request, "POST", "/api/v1/stock-counts/c-1/cancel",
                   { { "expected_revision", 3 }, { "reason", "yanlış depo" } } }
            << "POST /api/v1/stock-counts/c-1/cancel: keys without a place in count-cancel: "
               "reason"
            << kNoPlace;
        // The first line is acceptable and only the second has the extra key, so looking at the
        // first element of the array would not be enough. The key is reported as lines.serial_no,
        // without the index of the line.
        QTest::newRow("a line's key without a place")
            << Sent { Call::Request, "POST", forms,
                   { { "kind", "DELIVERY" }, { "customer_id", "c-1" }, { "idempotency_key", "k-1" },
                       { "lines", QJsonArray { line(), line({ { "serial_no", "A-7" } }) } } } }
            << "POST /api/v1/documents/forms: keys without a place in document-create: "
               "lines.serial_no"
            << kNoPlace;
        QTest::newRow("a nested key without a place")
            << Sent { Call::Request, "PUT", "/api/v1/company/settings",
                   { { "expected_revision", 4 },
                       { "profile",
                           QJsonObject {
                               { "legal_name", "Örnek Ltd." }, { "logo", "logo.png" } } } } }
            << "PUT /api/v1/company/settings: keys without a place in company-settings: "
               "profile.logo"
            << kNoPlace;
        // The same path and key find the row count-cancel when sent as a request, as the case
        // above with the extra key shows. Sent as a query they match no row, so the kind of call
        // counts too.
        QTest::newRow("a query on a write's path")
            << Sent { Call::Query, "POST", "/api/v1/stock-counts/c-1/cancel",
                   { { "expected_revision", 3 } } }
            << "POST /api/v1/stock-counts/c-1/cancel: no row (keys expected_revision)" << kNoRow;
        // The empty body makes the helper send plain bytes, so no keys are listed, and the
        // filename parameter is missing from the reported path.
        QTest::newRow("a file to no row")
            << Sent { Call::Transfer, "POST", "/api/v1/products/p-1/documents?filename=a.pdf", {},
                   "application/pdf" }
            << "POST /api/v1/products/p-1/documents: no row" << kNoRow;
        // The body goes out as serialized JSON under the default content type, so the crop key can
        // only be found by reading the bytes.
        QTest::newRow("JSON bytes with a key without a place")
            << Sent { Call::Transfer, "POST", "/api/v1/products/p-1/photos/ph-1/action",
                   { { "action", "SET_COVER" }, { "expected_version", 3 },
                       { "idempotency_key", "k-2" }, { "crop", "1:1" } } }
            << "POST /api/v1/products/p-1/photos/ph-1/action: keys without a place in "
               "photo-action: crop"
            << kNoPlace;
    }

    // Held back: the server hears nothing, the caller is told on a later
    // turn that nothing was sent (not a write of unknown outcome), and
    // nothing stays in flight.
    void heldBack()
    {
        QFETCH(Sent, sent);
        QFETCH(QString, told);
        QFETCH(QString, sentence);
        std::optional<ApiResult> answered;
        int calls = 0;
        send(sent, [&](const ApiResult &result) {
            answered = result;
            ++calls;
        });
        // Has to come before anything that runs the event loop. The refusal text is already there
        // at this point, while the caller's answer must still be pending.
        QVERIFY2(!answered, "answered within the call that sent it");
        QCOMPARE(m_told, QStringList { told });
        QTRY_VERIFY(answered.has_value());
        QCOMPARE(calls, 1);
        QVERIFY(!answered->ok);
        QCOMPARE(answered->status, 0);
        // Status 0 alone does not say that nothing was sent, since a write that ran into its
        // deadline has it too. These two flags tell the cases apart.
        QVERIFY(!answered->reached);
        QVERIFY(!answered->uncertain);
        QCOMPARE(WriteOutcome::of(*answered), WriteOutcome::Kind::NotSent);
        QCOMPARE(answered->message, sentence);
        QCOMPARE(m_client->inFlightCount(), 0);
        // A read sent after it is the first the server hears.
        bool read = false;
        m_client->request("GET", QStringLiteral("/api/v1/me"), {}, this,
            [&read](const ApiResult &) { read = true; });
        QTRY_VERIFY(read);
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(m_server->lastRequest().method, QByteArray("GET"));
    }

    void letThrough_data()
    {
        QTest::addColumn<Sent>("sent");

        QTest::newRow("a read, whatever its path")
            << Sent { Call::Request, "GET", "/api/v1/anything/at/all?x=1", {} };
        QTest::newRow("the sign-in") << Sent { Call::Query, "POST", "/api/v1/auth/login",
            { { "username", "ayse" }, { "password", "gizli" } }, "application/json", false };
        // The unknown key inside the line passes here, whereas a write with an unknown key in a
        // line is refused.
        QTest::newRow("a calculation, whatever it carries")
            << Sent { Call::Query, "POST", "/api/v1/sales/calculate",
                   { { "lines", QJsonArray { line({ { "anything", 1 } }) } } } };
        QTest::newRow("a write with its keys placed, a line's version too")
            << Sent { Call::Request, "POST", "/api/v1/documents/forms",
                   { { "kind", "DELIVERY" }, { "customer_id", "c-1" }, { "idempotency_key", "k-1" },
                       { "lines", QJsonArray { line({ { "expected_price_version", 5 } }) } } } };
        QTest::newRow("a file to its row") << Sent { Call::Transfer, "POST",
            "/api/v1/products/p-1/photos?filename=a.jpg", {}, "application/octet-stream" };
    }

    void letThrough()
    {
        QFETCH(Sent, sent);
        bool answered = false;
        send(sent, [&answered](const ApiResult &) { answered = true; });
        QTRY_VERIFY(answered);
        QCOMPARE(m_told, QStringList());
        QCOMPARE(m_server->requestCount(), 1);
        // For the query rows the method was never handed to the client, so this checks that a
        // query goes out as a POST.
        QCOMPARE(m_server->lastRequest().method, sent.method);
    }

    // Held back as a reply is dropped: nothing reaches a caller that is
    // gone, or a session that ended.
    void heldBackAnswersNoOneGone()
    {
        auto context = std::make_unique<QObject>();
        bool called = false;
        m_client->request("POST", QStringLiteral("/api/v1/stock/transfers"), {}, context.get(),
            [&called](const ApiResult &) { called = true; });
        // Destroyed before the event loop has run, while the refusal's answer is still pending.
        // The second request keeps a living context, so only the session reset can silence that
        // one.
        context.reset();
        m_client->request("POST", QStringLiteral("/api/v1/stock/transfers"), {}, this,
            [&called](const ApiResult &) { called = true; });
        m_client->resetSession();
        bool read = false;
        m_client->request("GET", QStringLiteral("/api/v1/me"), {}, this,
            [&read](const ApiResult &) { read = true; });
        // Waiting for the read's round trip runs the event loop, which gives both held answers the
        // chance to arrive before the flag is checked.
        QTRY_VERIFY(read);
        QVERIFY(!called);
        QCOMPARE(m_client->inFlightCount(), 0);
    }

    // In a test program, what the door holds back fails the test that sent
    // it: this one, run again in a process of its own, sends a write of no
    // row and fails there, naming the request; the server hears nothing.
    void testThatSendsItFails()
    {
        // The child takes this branch and returns at its end, which keeps it from starting a child
        // of its own.
        if (qEnvironmentVariableIsSet("YARNELIT_DOOR_CHILD")) {
            // The child has been through init() as well, so the collecting watcher is in place and
            // would swallow the refusal. The earlier watcher must be back before the request is
            // sent.
            RequestDoor::setWatcher(m_supportWatcher);
            bool answered = false;
            m_client->request("POST", QStringLiteral("/api/v1/stock/transfers"),
                { { "quantity", "1" } }, this, [&answered](const ApiResult &) { answered = true; });
            QTRY_VERIFY(answered);
            QCOMPARE(m_server->requestCount(), 0);
            return;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("YARNELIT_DOOR_CHILD"), QStringLiteral("1"));
        environment.remove(QStringLiteral("YARNELIT_DOOR_LOG"));
        child.setProcessEnvironment(environment);
        // Puts both output streams into the one text that is searched below and printed when a
        // check fails.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("testThatSendsItFails") });
        QVERIFY(child.waitForFinished(TestSupport::patience(30000)));
        const QString said = QString::fromUtf8(child.readAll());
        // A Qt Test program exits with its number of failed tests, so 1 means that just this test
        // failed. A crash or a clean pass would not do.
        QVERIFY2(
            child.exitStatus() == QProcess::NormalExit && child.exitCode() == 1, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("FAIL!  : TestApiClientDoor::testThatSendsItFails() "
                                              "Not sent, the client's tables have no place for "
                                              "it: POST /api/v1/stock/transfers: no row")),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("1 failed")), qPrintable(said));
    }

private:
    // Makes the client call a row asks for, with the test object as context. An empty body in a
    // transfer becomes the word "bytes", which is not JSON; any other body is serialized
    // compactly.
    void send(const Sent &sent, const ApiClient::Callback &callback)
    {
        switch (sent.call) {
        case Call::Request:
            m_client->request(sent.method, sent.path, sent.body, this, callback);
            break;
        case Call::Query:
            m_client->query(sent.path, sent.body, this, callback, sent.authorized);
            break;
        case Call::Transfer:
            m_client->transfer(sent.method, sent.path,
                sent.body.isEmpty() ? QByteArray("bytes")
                                    : QJsonDocument(sent.body).toJson(QJsonDocument::Compact),
                sent.contentType, QByteArrayLiteral("application/json"), this, callback, 20000);
            break;
        }
    }

    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<ApiClient> m_client;
    // The watcher that was installed before init() replaced it, kept for cleanup() and for the
    // child process.
    RequestDoor::Watcher m_supportWatcher;
    QStringList m_told;
};

QTEST_GUILESS_MAIN(TestApiClientDoor)
#include "tst_apiclient_door.moc"
