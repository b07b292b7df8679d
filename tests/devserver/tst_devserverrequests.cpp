/*
 * Sends the development server requests that are malformed, mislabelled or full of awkward
 * characters, and checks the status, the error object and the log lines that result. Tests with a
 * table take their rows from the slot of the same name ending in _data. Those that expect a
 * refusal read the stored records before and after the request, so that equal bytes show that
 * nothing was kept. Requests whose framing or label matters are written by hand and go through
 * RawExchange or RawTraffic; the others go through the run's DevServerCalls, which carries a
 * token. The log test alone runs the server as a separate program and reads the lines it wrote.
 */
#include "DevFixtures.h"
#include "DevRequestChecks.h"
#include "DevSampleFiles.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevServerProcess.h"
#include "FramingCases.h"
#include "RawExchange.h"
#include "RawTraffic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <memory>

// What no request can do to the development server: break its framing, send
// a body it cannot read, put control characters into a name, or write a line
// of its own into the server's log.
class TestDevServerRequests : public QObject
{
    Q_OBJECT

private:
    using Run = DevServerRun;

    // Called once per test row, so that a write which slipped through in one row cannot change
    // what the next row reads. Callers check the pointer with QVERIFY before they use it.
    static std::unique_ptr<Run> start() { return DevServerRun::start(); }

    static QString customers()
    {
        // Read as raw bytes before and after a request: a customer added or changed on this page
        // of up to 100 shows as a difference, without the test knowing any card.
        return QStringLiteral("/api/v1/customers?search=&page=1&page_size=100&is_active=");
    }

private slots:
    // Qt Test calls a slot ending in _data once to build the table, then runs the slot of the same
    // name once per row. The two names must stay in step, or the test runs without its rows.
    void framingThatCannotBeTrustedIsRefused_data();
    void framingThatCannotBeTrustedIsRefused();
    void bodiesThatCannotBeReadAreRefused_data();
    void bodiesThatCannotBeReadAreRefused();
    void aBodyIsReadOneWayWhateverItsLabel_data();
    void aBodyIsReadOneWayWhateverItsLabel();
    void textsKeepWhatAPersonWrites();
    void photoFileNamesAreOneLineOfAName_data();
    void photoFileNamesAreOneLineOfAName();
    void logLinesAreOneLineEach_data();
    void logLinesAreOneLineEach();
    void theLogWritesNoLineARequestMade();
    void aHalfClosedSenderGetsItsAnswer();
    void answersAreDatedByTheRecordsClock();
};

void TestDevServerRequests::framingThatCannotBeTrustedIsRefused_data()
{
    // The column names and types must match the QFETCH lines of the test exactly, since Qt Test
    // looks them up by name at run time. "closes" tells whether the connection is expected to end
    // after the answer.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closes");
    for (const FramingCase &framing : FramingCases::all())
        QTest::newRow(framing.name) << framing.bytes << framing.status << framing.closes;
}

// The cases the fake server refuses, refused by the development server in
// the same way: nothing is carried out, and it answers the next request.
void TestDevServerRequests::framingThatCannotBeTrustedIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(bool, closes);
    const auto run = start();
    QVERIFY(run);
    // Signed in: a request that reached its route would be carried out.
    const QByteArray signedIn = "Authorization: Bearer " + run->calls->token() + "\r\n";
    // The header goes straight after the request line. In "GET / HTTP/1.1\r\nHost: x\r\n\r\n" the
    // first line break is at 14, so the insert is at 16, ahead of Host. Bytes with no line break
    // at all get it at their end. QFETCH made a local copy, so the row itself is not changed.
    const qsizetype firstLine = bytes.indexOf("\r\n");
    bytes.insert(firstLine < 0 ? bytes.size() : firstLine + 2, signedIn);
    const QByteArray before = run->calls->get(customers()).body;
    // Taken after the list is read, so that this read is not part of the difference checked below.
    const int requests = run->server.server().requestCount();

    // A connection of its own, because a framing error may cost the connection; the run's own
    // calls must still be answered afterwards.
    RawExchange raw(run->server.port());
    const RawExchange::Answer answer = raw.send(bytes);
    QCOMPARE(answer.status, status);
    QVERIFY(!answer.object().value("error").toObject().value("message").toString().isEmpty());
    QCOMPARE(answer.closed, closes);
    // Compared before the list is read again, since that read is a request too and would move the
    // count.
    QCOMPARE(run->server.server().requestCount(), requests);
    QCOMPARE(run->calls->get(customers()).body, before);
    QCOMPARE(run->server.missing(), QStringList());
}

// The rows fall into two groups: 400 without a field for a body that gives no record at all, 422
// with the field's name for a record that was read but holds a text that is refused.
void TestDevServerRequests::bodiesThatCannotBeReadAreRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("field");
    // In UTF-8 the byte C7 must be followed by a continuation byte, which 61 is not, and FE never
    // occurs. The letter is written \x61 because a plain "a" after \xc7 would be taken as one more
    // hex digit of the same escape.
    QTest::newRow("not UTF-8") << QByteArray("{\"name\":\"\xc7\x61r\xfe\"}") << 400 << QString();
    QTest::newRow("not JSON") << QByteArray("name=Kuzey") << 400 << QString();
    QTest::newRow("JSON cut short") << QByteArray("{\"name\":\"Kuzey") << 400 << QString();
    QTest::newRow("JSON of a lone text") << QByteArray("\"Kuzey\"") << 400 << QString();
    // The doubled backslash sends the JSON escape itself, six plain characters. The body is
    // therefore valid JSON, and the control character exists only once the text is parsed, which
    // is why the answer is 422 and not 400.
    QTest::newRow("a NUL in a name")
        << QByteArray("{\"name\":\"Kuzey\\u0000Ticaret\",\"type\":\"COMPANY\"}") << 422
        << QStringLiteral("name");
    QTest::newRow("a line break in a name")
        << QByteArray("{\"name\":\"Kuzey\\r\\nTicaret\",\"type\":\"COMPANY\"}") << 422
        << QStringLiteral("name");
    QTest::newRow("a bell in an address")
        << QByteArray("{\"name\":\"Kuzey\",\"address\":\"ara\\u0007\",\"type\":\"COMPANY\"}") << 422
        << QStringLiteral("address");
    // Well-formed JSON with a good record inside, yet refused as a whole: the outermost value has
    // to be an object.
    QTest::newRow("a list where a record is asked for")
        << QByteArray("[{\"name\":\"Kuzey\",\"type\":\"COMPANY\"}]") << 400 << QString();
    // U+202E turns the direction of what follows, so this name would be shown as "raporexe.pdf"
    // although it ends in ".exe".
    QTest::newRow("a file name turned right to left")
        << QByteArray("{\"name\":\"Kuzey\",\"type\":\"COMPANY\","
                      "\"file_name\":\"rapor\\u202Efdp.exe\"}")
        << 422 << QStringLiteral("file_name");
    QTest::newRow("a file name with a folder")
        << QByteArray("{\"name\":\"Kuzey\",\"type\":\"COMPANY\",\"file_name\":\"../rapor.pdf\"}")
        << 422 << QStringLiteral("file_name");
}

// A body the server cannot read is refused with 400, not answered as a
// resource that is not there; a control character with 422 naming its
// field. Neither is carried out.
void TestDevServerRequests::bodiesThatCannotBeReadAreRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, field);
    const auto run = start();
    QVERIFY(run);
    // Read through the same signed-in calls as the request below, so both reads see the list with
    // the same rights.
    const QByteArray before = run->calls->get(customers()).body;
    const DevServerCalls::Answer answer
        = run->calls->sendBytes("POST", QStringLiteral("/api/v1/customers"), body);
    // On failure this prints the server's answer, which tells more than the two numbers that
    // QCOMPARE would show.
    QVERIFY2(answer.status == status, answer.body.constData());
    const QJsonObject error = answer.object.value("error").toObject();
    QVERIFY(!error.value("message").toString().isEmpty());
    // An answer without "fields" and one with an empty list both read as an empty array here, so
    // the rows with no field accept either.
    QCOMPARE(
        error.value("fields").toArray(), field.isEmpty() ? QJsonArray() : QJsonArray { field });
    QCOMPARE(run->calls->get(customers()).body, before);
    QCOMPARE(run->server.missing(), QStringList());
}

// Crosses five bodies with nine labels into 45 rows. Three of the labels count as JSON, so 15 rows
// expect the body's own status and 30 expect 415.
void TestDevServerRequests::aBodyIsReadOneWayWhateverItsLabel_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("asJson");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("json");
    struct Body
    {
        // "asJson" is the status when the label says JSON; "field" is the field that the error
        // names then, or an empty text where the body is refused as a whole.
        const char *name;
        const char *method;
        const char *path;
        QByteArray bytes;
        const char *field;
        int asJson;
    };
    // Each body is valid JSON that its route must refuse for its content, so a row labelled as
    // JSON shows that the content was looked at. The last one sends the quantity as the number 3,
    // where the route wants a text such as "3".
    const QList<Body> bodies {
        { "a name with a line break, a NUL and a right-to-left mark", "POST", "/api/v1/customers",
            "{\"name\":\"Kuzey\\r\\nTicaret\\u0000\\u200fA.\\u015e.\",\"type\":\"COMPANY\"}",
            "name", 422 },
        { "a list of cards", "POST", "/api/v1/customers",
            "[{\"name\":\"Kuzey Ticaret\",\"type\":\"COMPANY\"}]", "", 400 },
        { "a flag as text", "PATCH", "/api/v1/customers/cus-anadolu", "{\"is_active\":\"false\"}",
            "is_active", 422 },
        { "a key the route does not take", "PATCH", "/api/v1/customers/cus-anadolu",
            "{\"finance_account_id\":\"fa-0013\"}", "finance_account_id", 422 },
        { "a quantity as a number", "POST", "/api/v1/stock/receipts",
            "{\"product_id\":\"prd-priz-ak\",\"warehouse_id\":\"wh-merkez\",\"quantity\":3}",
            "quantity", 422 },
    };
    // The row "no type" holds a null QByteArray, which the test tells apart from an empty one to
    // leave the header out altogether.
    const QList<QPair<const char *, QByteArray>> types {
        { "JSON", "application/json" },
        { "JSON with its charset", "application/json; charset=utf-8" },
        { "JSON in capitals", "APPLICATION/JSON" },
        { "text", "text/plain" },
        { "text of JSON", "text/json" },
        { "no type", QByteArray() },
        { "a form", "application/x-www-form-urlencoded" },
        { "a multipart form", "multipart/form-data; boundary=yarnelit" },
        { "bytes", "application/octet-stream" },
    };
    for (const Body &body : bodies) {
        for (const auto &[type, contentType] : types) {
            // Media types are compared without regard to case and by their beginning:
            // "APPLICATION/JSON" and "application/json; charset=utf-8" count as JSON, while
            // "text/json" and the null label do not.
            QTest::newRow(
                qPrintable(QLatin1String(body.name) + QStringLiteral(" as ") + QLatin1String(type)))
                << QByteArray(body.method) << QString::fromLatin1(body.path) << body.bytes
                << QString::fromLatin1(body.field) << body.asJson << contentType
                << contentType.toLower().startsWith("application/json");
        }
    }
}

// A body is read one way whatever it is labelled: as JSON, checked as JSON
// (the names rule, the keys and kinds its route takes, one object); labelled
// anything else, refused with 415 on a route that takes no file. Never
// stored, never "404 Kaynak bulunamadı".
void TestDevServerRequests::aBodyIsReadOneWayWhateverItsLabel()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, field);
    QFETCH(int, asJson);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, json);
    const auto run = start();
    QVERIFY(run);
    // One read for each place the bodies aim at: the list a new card would join, the card that the
    // PATCH rows name, and the stock movements a receipt would add to.
    const QStringList reads { customers(), QStringLiteral("/api/v1/customers/cus-anadolu"),
        QStringLiteral("/api/v1/stock/movements?page_size=100") };
    QList<QByteArray> before;
    for (const QString &read : reads)
        before << run->calls->get(read).body;
    // Put together by hand so that the label can be wrong or absent; the token is real, so a
    // refusal cannot be for want of a session.
    QByteArray request = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nAuthorization: Bearer "
        + run->calls->token() + "\r\n";
    if (!contentType.isNull())
        request += "Content-Type: " + contentType + "\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    RawExchange raw(run->server.port());
    const RawExchange::Answer answer = raw.send(request);
    const QJsonObject error = answer.object().value("error").toObject();
    // The label is judged first: a body that would get 422 or 400 as JSON gets 415 under another
    // label, and the error then names no field.
    QVERIFY2(answer.status == (json ? asJson : 415), answer.body.constData());
    QVERIFY(!error.value("message").toString().isEmpty());
    QCOMPARE(error.value("fields").toArray(),
        json && !field.isEmpty() ? QJsonArray { field } : QJsonArray());
    for (qsizetype i = 0; i < reads.size(); ++i)
        QCOMPARE(run->calls->get(reads.at(i)).body, before.at(i));
    QCOMPARE(run->server.missing(), QStringList());
}

// What a person writes stays: the lines of an address, a tab in it, the
// marks of a name written right to left.
void TestDevServerRequests::textsKeepWhatAPersonWrites()
{
    const auto run = start();
    QVERIFY(run);
    // The counterpart of the refusals above: a right-to-left mark is kept in a customer's name,
    // and a line break and a tab are kept in an address, though a line break in a name gives 422.
    // Both texts must come back unchanged, not trimmed or tidied.
    const QString name = QStringLiteral("\u200Fשלום Ticaret");
    const QString address = QStringLiteral("Liman cad. 4\r\nKapı:\tarka");
    const DevServerCalls::Answer made
        = run->calls->send("POST", QStringLiteral("/api/v1/customers"),
            { { "name", name }, { "address", address }, { "type", "COMPANY" } });
    QVERIFY2(made.status == 201, made.body.constData());
    QCOMPARE(made.object.value("name").toString(), name);
    QCOMPARE(made.object.value("address").toString(), address);
}

void TestDevServerRequests::photoFileNamesAreOneLineOfAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::newRow("a header forged after a line break")
        << QStringLiteral("../../etc/passwd\r\nX-Injected: 1\u202E.jpg") << 422;
    // Shown with the direction turned, this name reads "kabloexe.jpg". The next row's U+200F is
    // refused here too, although a customer's name may hold it.
    QTest::newRow("a turned direction") << QStringLiteral("kablo\u202Egpj.exe") << 422;
    QTest::newRow("a right-to-left mark") << QStringLiteral("kablo\u200F.jpg") << 422;
    QTest::newRow("a folder") << QStringLiteral("../kablo.jpg") << 422;
    QTest::newRow("a folder of Windows") << QStringLiteral("..\\kablo.jpg") << 422;
    // The one accepted row. Its spaces, brackets, "#" and Turkish letters have to survive the
    // percent-encoding of the query; a bare "#" would end the query and begin a fragment.
    QTest::newRow("a Turkish name") << QStringLiteral("Kablo makarası (ön) #2.jpg") << 201;
}

// A photo's file name follows the rule of a name: one line, no mark that
// turns the direction of what follows, no folder. Anything else is refused
// with 422 naming "filename", and the gallery stays as it was; a name as a
// person writes it is kept and listed as sent.
void TestDevServerRequests::photoFileNamesAreOneLineOfAName()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    const auto run = start();
    QVERIFY(run);
    const QString photos = QStringLiteral("/api/v1/products/prd-cat6/photos");
    const DevServerCalls::Answer before = run->calls->get(photos);
    QCOMPARE(before.status, 200);
    // The name is filled in last on purpose: its encoded form holds sequences such as "%20", which
    // a later arg() would take for a place marker. The version comes from the list just read, so
    // that only the name can be the reason for a refusal.
    const DevServerCalls::Answer answer = run->calls->sendBytes("POST",
        photos
            + QStringLiteral("?idempotency_key=%1&expected_version=%2&filename=%3")
                  .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                  .arg(before.object.value("version").toInteger())
                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(name))),
        DevSampleFiles::picture(64, 48), "application/octet-stream");
    QVERIFY2(answer.status == status, answer.body.constData());
    const DevServerCalls::Answer after = run->calls->get(photos);
    if (status == 422) {
        const QJsonObject error = answer.object.value("error").toObject();
        QCOMPARE(error.value("fields").toArray(), QJsonArray { QStringLiteral("filename") });
        QVERIFY(!error.value("message").toString().isEmpty());
        // The compared body includes the gallery's version, so a refused upload must not have
        // raised that either.
        QCOMPARE(after.body, before.body);
        return;
    }
    QStringList names;
    for (const QJsonValue &photo : after.object.value("items").toArray())
        names << photo.toObject().value("filename").toString();
    // Looks for the name among all items, since the gallery may hold other photos as well.
    QVERIFY2(names.contains(name), qPrintable(names.join(QStringLiteral(", "))));
}

void TestDevServerRequests::logLinesAreOneLineEach_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // Ordinary letters stay as they are, "ü" included; only characters that could break or disturb
    // a line become the percent-encoded bytes of their UTF-8 form. U+0085 is C2 85 in UTF-8 and so
    // becomes "%C2%85".
    QTest::newRow("plain") << QStringLiteral("GET /api/v1/ürünler")
                           << QStringLiteral("GET /api/v1/ürünler");
    QTest::newRow("line feed") << QStringLiteral("GET /a\nGET /b")
                               << QStringLiteral("GET /a%0AGET /b");
    QTest::newRow("carriage return") << QStringLiteral("GET /a\r") << QStringLiteral("GET /a%0D");
    // Only the escape character is encoded: the "[2J" after it stays, being plain text once
    // nothing introduces it.
    QTest::newRow("NUL and escape") << QStringLiteral("/a") + QChar(0) + QStringLiteral("\x1b[2J")
                                    << QStringLiteral("/a%00%1B[2J");
    QTest::newRow("C1 control") << QStringLiteral("/a\u0085b") << QStringLiteral("/a%C2%85b");
    QTest::newRow("line separator")
        << QStringLiteral("/a\u2028b") << QStringLiteral("/a%E2%80%A8b");
    QTest::newRow("direction turned")
        << QStringLiteral("/a\u202Eb") << QStringLiteral("/a%E2%80%AEb");
}

void TestDevServerRequests::logLinesAreOneLineEach()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    // Checks the function directly, without a server; theLogWritesNoLineARequestMade() shows the
    // same form in the program's own output.
    QCOMPARE(DevRequestChecks::logged(text), line);
}

// The program's own log: a path that decodes to a line break, a request
// refused for its framing and one refused for want of a right each make
// one line of the program, never a line that looks like another request.
void TestDevServerRequests::theLogWritesNoLineARequestMade()
{
    DevServerProcess server;
    QString error;
    QVERIFY2(
        server.start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM), {}, &error), qPrintable(error));
    const quint16 port = server.port();

    // A new connection for each request, so that the one refused for its framing cannot disturb
    // those after it.
    const auto exchange = [port](const QByteArray &bytes) {
        RawExchange raw(port);
        return raw.send(bytes).status;
    };
    // "depo" is a plain user, which the 403 further down depends on: the list of users is not open
    // to it.
    const QByteArray login = R"({"username":"depo","password":"yarnelit-gelistirme"})";
    RawExchange signIn(port);
    const RawExchange::Answer signedIn = signIn.send(
        "POST /api/v1/auth/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(login.size()) + "\r\n\r\n" + login);
    const QByteArray token = signedIn.object().value("access_token").toString().toLatin1();
    QVERIFY(!token.isEmpty());
    const QByteArray bearer = "Authorization: Bearer " + token + "\r\n";
    QCOMPARE(
        exchange("GET /api/v1/x%0AGET%20/api/v1/forged%0D%0A HTTP/1.1\r\n" + bearer + "\r\n"), 404);
    // Sent without a token and still answered 400, not 401: the framing is judged before the
    // session.
    QCOMPARE(exchange("POST /api/v1/customers HTTP/1.1\r\nContent-Length: -1000\r\n\r\n"), 400);
    QCOMPARE(exchange("GET /api/v1/users?page=1 HTTP/1.1\r\n" + bearer + "\r\n"), 403);
    QCOMPARE(exchange("GET /api/v1/products?page=1 HTTP/1.1\r\n" + bearer + "\r\n"), 200);

    QVERIFY(server.stop());
    // Read only after the program has stopped, when no further line can be added.
    const QList<QByteArray> lines = server.lines();
    // The path was decoded before it was logged, as the space from "%20" shows, and its control
    // characters were then encoded again. The line breaks therefore reach the log as "%0A" and
    // "%0D%0A" within one line.
    QVERIFY(lines.contains("MISSING GET /api/v1/x%0AGET /api/v1/forged%0D%0A"));
    QVERIFY(lines.contains("REFUSED 400 POST /api/v1/customers"));
    // A refused request is logged without its query, while the served one below keeps "?page=1".
    QVERIFY(lines.contains("FORBIDDEN GET /api/v1/users"));
    QVERIFY(lines.contains("GET /api/v1/products?page=1"));
    for (const QByteArray &line : lines)
        QVERIFY2(!line.startsWith("GET /api/v1/forged"), line.constData());
}

// A client that closes its sending side once its request is sent still
// gets the answer to what was carried out: the customer it made, once.
void TestDevServerRequests::aHalfClosedSenderGetsItsAnswer()
{
    const auto run = start();
    QVERIFY(run);
    const QByteArray body = R"({"name":"Yarı Kapalı Ticaret","type":"COMPANY"})";
    // Content-Length counts bytes, not letters: each "ı" in the name takes two bytes in UTF-8, so
    // the length must come from the QByteArray.
    const QByteArray request = "POST /api/v1/customers HTTP/1.1\r\nAuthorization: Bearer "
        + run->calls->token() + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QByteArray answered;
    // The lambda fills "answered" by reference and the next line reads it, so beside() has to
    // return only once the exchange is over.
    RawTraffic::beside([&] { answered = RawTraffic::halfClosed(run->server.port(), request); });
    QVERIFY2(answered.startsWith("HTTP/1.1 201 "), answered.constData());
    const QJsonObject made
        = QJsonDocument::fromJson(answered.mid(answered.indexOf("\r\n\r\n") + 4)).object();
    QCOMPARE(made.value("name").toString(), QStringLiteral("Yarı Kapalı Ticaret"));
    // The search text is "Yarı Kapalı" in percent-encoded UTF-8. Exactly one hit with the same id
    // shows that the request was carried out once and not repeated when the sender closed its
    // side.
    const QJsonArray listed
        = run->calls
              ->get(QStringLiteral(
                  "/api/v1/customers?search=Yar%C4%B1%20Kapal%C4%B1&page=1&page_size=100"))
              .object.value("items")
              .toArray();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().toObject().value("id"), made.value("id"));
}

// Every answer says the server's time as HTTP does ("Date"), by the clock
// its records are stamped with: a client tells a record made before its
// send from one its send made by that clock alone, whatever its own clock.
void TestDevServerRequests::answersAreDatedByTheRecordsClock()
{
    const auto run = start();
    QVERIFY(run);
    RawExchange raw(run->server.port());
    const RawExchange::Answer answer = raw.send("GET /api/v1/products?page=1 HTTP/1.1\r\n"
                                                "Authorization: Bearer "
        + run->calls->token() + "\r\n\r\n");
    QCOMPARE(answer.status, 200);
    const QByteArray date = answer.header("Date");
    QVERIFY2(date.endsWith(" GMT"), date.constData());
    // Qt's RFC 2822 reader is given a numeric offset in place of the zone's name: "Mon, 02 Mar
    // 2026 09:00:00 GMT" loses its last four characters and gains " +0000".
    const QDateTime said
        = QDateTime::fromString(QString::fromLatin1(date.chopped(4)) + QStringLiteral(" +0000"),
            Qt::RFC2822Date);
    QVERIFY2(said.isValid(), date.constData());
    const QDateTime stamped = DevFixtures::instant(DevFixtures::now());
    // The header carries whole seconds and the records' clock is read only after the answer has
    // come, so a difference of up to two seconds is allowed in either direction.
    QVERIFY2(qAbs(said.secsTo(stamped)) <= 2,
        qPrintable(said.toString(Qt::ISODate) + QStringLiteral(" / ") + stamped.toString(Qt::ISODate)));
    QCOMPARE(stamped.date().toString(Qt::ISODate), DevFixtures::today());
}

// Runs on a QCoreApplication, which gives the event loop that sockets need without a display. The
// .moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDevServerRequests)
#include "tst_devserverrequests.moc"
