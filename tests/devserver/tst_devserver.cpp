/*
 * Drives a development server over real HTTP in the same process and checks its sign-in, fixtures,
 * calculations, writes, stock movements and imports. initTestCase loads the default fixtures into
 * one shared server, and a typical test then signs in, takes the token and passes it to send or
 * fetch. What a test writes to the shared server stays there for the tests after it, and Qt Test
 * runs the slots in the order they are declared. Tests that check balances after their own writes,
 * or that need fixture files of their own, therefore start a separate server. A function ending in
 * _data supplies the rows with which the test of the same name is run, once for each row.
 */
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevStockImports.h"
#include "DevXlsx.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The development server: sign-in from the fixture accounts, the profile of
// the signed-in user and the fixture resources behind the bearer token.
class TestDevServer : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    // `method` `path` with `body`, with `token` (none: without a session).
    Answer send(const QByteArray &method, const QString &path,
        const QJsonObject &body = QJsonObject(), const QByteArray &token = QByteArray())
    {
        // The token is replaced on every call, also by an empty one. m_calls lives as long as the
        // test object, so without this a request meant to go without a session would still carry
        // the token of the last signIn, and the 401 checks would fail.
        m_calls.setToken(token);
        return m_calls.send(method, path, body);
    }

    // What fetch brings back from a raw request. The status stays 0 when no HTTP status arrived,
    // for example when the connection failed, so a comparison with 200 or 401 then fails.
    struct File
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    // A request without a body, as a download sends it.
    static File fetch(QNetworkAccessManager &network, const QByteArray &method, const QUrl &url,
        const QByteArray &token)
    {
        // The URL must be absolute here, unlike the paths given to send. Callers build it with
        // m_server.url().resolved(...), which puts the path behind the server's scheme, host and
        // port.
        QNetworkRequest request(url);
        // An empty token leaves the header out altogether, so the server sees a request without a
        // session and not one with an empty bearer token.
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        // The method is passed through as text, so one function serves GET as well as the POST of
        // a file fixture that needs no body.
        QNetworkReply *reply = network.sendCustomRequest(request, method);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A reply that has already finished emits no second signal, and waiting for it would use
        // up the whole five seconds. The result of the wait is not looked at: after a timeout the
        // File holds whatever had arrived by then, and the caller's comparisons decide.
        if (!reply->isFinished())
            finished.wait(5000);
        // The members are filled in the order of the struct: status, content type, body. A missing
        // status attribute is an invalid QVariant, which toInt turns into 0.
        File file { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->rawHeader("Content-Type"), reply->readAll() };
        // The body has been copied out by now. The reply is deleted later by the event loop,
        // because Qt asks that a reply is not deleted directly while its signals may still be in
        // progress.
        reply->deleteLater();
        return file;
    }

    // The token of a sign-in as `username` with `password`; empty when it
    // is refused.
    QByteArray signIn(const QString &username, const QString &password)
    {
        // The session also stays set in m_calls, but the tests pass the returned token to send
        // explicitly, since each send sets the token anew. That lets a test hold the tokens of two
        // users side by side.
        m_calls.signIn(username, password);
        return m_calls.token();
    }

    // `text` as the file `name` of a fixture folder in `dir`, which then
    // also holds the one account "yonetici".
    static bool writeFixture(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
    {
        // Opening a QFile does not create folders, so mkpath first makes the parents, such as
        // resources/GET/api/v1/batches. The count of written bytes is compared so that a short
        // write is reported. The file is closed when `out` goes out of scope, so its bytes are on
        // disk before a server loads the folder.
        const auto write = [&dir](const QString &file, const QByteArray &bytes) {
            const QString path = dir.filePath(file);
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        };
        // The accounts file is written again with the same text on each call, so a test may call
        // this once for each fixture it needs. The name and password must remain those that
        // DevServerCalls::signIn() uses without arguments, because the variant tests sign in that
        // way. If the accounts cannot be written, the second file is not tried.
        return write(QStringLiteral("accounts.json"),
                   R"([{"username":"yonetici","password":"yarnelit-gelistirme",)"
                   R"("profile":{"id":"1","username":"yonetici","role":"MASTER"}}])")
            && write(name, text);
    }

    // Shared by the tests that do not start their own server, and never reset between them.
    // everyListedProductAnswers expects 1480.500 of prd-nym-3x25 in stock, while
    // invoiceOfASaleAndItsElectronicDocument later sells 100 of it here, so a test that reads
    // fixture balances has to stay ahead of those that save.
    DevServer m_server;
    // Must be declared after m_server, because members are initialised in the order of declaration
    // and this one is constructed from the server.
    DevServerCalls m_calls { m_server };
    QNetworkAccessManager m_network;

private slots:
    // Qt Test runs this once before the other slots and skips them all if it fails, so they can
    // rely on a loaded server that is listening.
    void initTestCase()
    {
        QString error;
        // Loading comes before listening, so no request can meet a server without accounts. The
        // error text becomes the failure message, which names the fixture at fault.
        QVERIFY2(m_server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_server.listen());
        // The loopback address keeps the server reachable from this machine only; binding to
        // another interface would fail here.
        QCOMPARE(m_server.url().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(m_server.url().scheme(), QStringLiteral("http"));
        // Resources are listed as method, blank and path. Finding these two shows that the
        // resources were taken in and not just the accounts.
        QVERIFY(m_server.resources().contains(QStringLiteral("GET /api/v1/users")));
        QVERIFY(m_server.resources().contains(QStringLiteral("GET /api/v1/lookups/warehouses")));
    }

    // New ids and numbers start above every one the fixture files hold,
    // also those of records that no list shows, and never repeat.
    void claimsStartAboveEveryFixtureNumber_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("first");
        // emp-0006 has a record file but no row in the employee list.
        QTest::newRow("employee") << QStringLiteral("emp-") << QStringLiteral("emp-0007");
        // No fixture uses this prefix, so its numbers begin at 1, padded to four digits like the
        // others.
        QTest::newRow("new kind") << QStringLiteral("zz-") << QStringLiteral("zz-0001");
    }

    // Works on DevFixtures directly, without a server, so no write of another test can have used
    // up a number.
    void claimsStartAboveEveryFixtureNumber()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, first);
        DevFixtures fixtures;
        // The folder is the resources part below the fixture folder, whereas DevServer::load takes
        // the fixture folder itself, which also holds accounts.json.
        fixtures.setFolder(DevServer::defaultFixtures() + QStringLiteral("/resources"));
        QCOMPARE(fixtures.claim(prefix), first);
        // A copy must go on from the numbers already given out and not scan the files afresh.
        // After emp-0007 was claimed above, the copy may not give emp-0007 again. claim is also
        // callable on a const object, as the copy shows.
        const DevFixtures copy = fixtures;
        QVERIFY(copy.claim(prefix) != first);
    }

    // Records carry times in UTC, with Turkey's offset or with none (Turkey
    // time): they are read as Turkey time, so a late UTC time falls on the
    // next Turkish day, and rows are listed newest first by the instant, not
    // by the text; rows of one moment keep their order, an unreadable time
    // goes last.
    void recordTimesAreTurkeyInstants()
    {
        // 22:30 in UTC plus three hours is 01:30 on 2 March. Both the offset and the date are
        // checked, since a time that was converted but left on 1 March would put the record under
        // the wrong day.
        const QDateTime late = DevFixtures::instant(QStringLiteral("2026-03-01T22:30:00Z"));
        QCOMPARE(late.offsetFromUtc(), 3 * 60 * 60);
        QCOMPARE(late.date(), QDate(2026, 3, 2));
        QCOMPARE(late.time(), QTime(1, 30));
        // Without an offset the clock time is taken as it stands: 09:00 stays 09:00 and only the
        // offset of three hours is attached.
        const QDateTime plain = DevFixtures::instant(QStringLiteral("2026-03-02T09:00:00"));
        QCOMPARE(plain.offsetFromUtc(), 3 * 60 * 60);
        QCOMPARE(plain.time(), QTime(9, 0));
        // A date without a time is not a moment, so it gives an invalid value instead of midnight.
        QVERIFY(!DevFixtures::instant(QStringLiteral("2026-03-02")).isValid());

        const auto row = [](const char *id, const char *at) {
            return QJsonObject { { "id", id }, { "created_at", at } };
        };
        // In Turkey time these are a 08:30, c 09:00, d 09:00, e 10:00 and f 08:45:00.5, while b
        // has none. Newest first gives e, then c and d in their given order, then f, a and b.
        // Sorted by text, f would fall behind a, because its written hour is 05.
        const QList<QJsonObject> rows { row("a", "2026-03-02T08:30:00+03:00"), row("b", ""),
            row("c", "2026-03-02T06:00:00Z"), row("d", "2026-03-02T09:00:00"),
            row("e", "2026-03-02T10:00:00+03:00"), row("f", "2026-03-02T05:45:00.500Z") };
        QStringList ids;
        for (const QJsonObject &sorted : DevFixtures::newestFirst(rows))
            ids.append(sorted.value("id").toString());
        QCOMPARE(ids, QStringList({ "e", "c", "d", "f", "a", "b" }));
    }

    // A string literal streamed into a row is stored as a QString, so it fits the QString columns
    // without a conversion.
    void signInChecksTheAccount_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("master") << "yonetici"
                                << "yarnelit-gelistirme" << 200;
        QTest::newRow("seller") << "satis"
                                << "yarnelit-gelistirme" << 200;
        QTest::newRow("wrong password") << "yonetici"
                                        << "yanlis" << 401;
        // Only the first letter differs from the right password, so a comparison that ignores case
        // would let this row in.
        QTest::newRow("password of another case") << "yonetici"
                                                  << "Yarnelit-gelistirme" << 401;
        QTest::newRow("unknown user") << "kimse"
                                      << "yarnelit-gelistirme" << 401;
        QTest::newRow("empty") << ""
                               << "" << 401;
    }

    // One request for each row, sent without a token. The expected status also chooses what is
    // checked in the answer: token and lifetime for 200, the error message otherwise.
    void signInChecksTheAccount()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(int, status);
        const Answer answer = send("POST", QStringLiteral("/api/v1/auth/login"),
            { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
        QCOMPARE(answer.status, status);
        if (status == 200) {
            // A lower bound on the length instead of an exact text, since the token is not known
            // in advance. The lifetime must be positive, or a client would take the session as
            // already over.
            QVERIFY(answer.object.value(QLatin1String("access_token")).toString().size() >= 32);
            QVERIFY(answer.object.value(QLatin1String("expires_in")).toInt() > 0);
        } else {
            // A wrong password, an unknown user and empty fields all get this same message, so the
            // answer does not tell which of the two fields was wrong.
            QCOMPARE(answer.object.value(QLatin1String("error"))
                         .toObject()
                         .value(QLatin1String("message"))
                         .toString(),
                QStringLiteral("Kullanıcı adı veya parola hatalı."));
        }
    }

    // Both users are signed in before either profile is read. The master's token must still give
    // the master's profile after the seller has signed in, so the server has to look the user up
    // by token and not remember the last one.
    void profileBelongsToTheToken()
    {
        const QByteArray master
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QByteArray seller
            = signIn(QStringLiteral("satis"), QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(master != seller);
        const Answer mine = send("GET", QStringLiteral("/api/v1/auth/me"), {}, master);
        QCOMPARE(mine.status, 200);
        QCOMPARE(mine.object.value(QLatin1String("role")).toString(), QStringLiteral("MASTER"));
        QCOMPARE(
            mine.object.value(QLatin1String("username")).toString(), QStringLiteral("yonetici"));
        const Answer theirs = send("GET", QStringLiteral("/api/v1/auth/me"), {}, seller);
        QCOMPARE(theirs.object.value(QLatin1String("role")).toString(), QStringLiteral("SELLER"));
        // A request without a token and one with a token that was never given out are both
        // refused. The second would pass if the server only looked for the presence of the header.
        QCOMPARE(send("GET", QStringLiteral("/api/v1/auth/me")).status, 401);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/auth/me"), {}, "not-a-token").status, 401);
    }

    // The same request is sent without and with a session, so the 401 can only come from the
    // missing token and not from the path or the query.
    void resourcesNeedASession()
    {
        const QByteArray token
            = signIn(QStringLiteral("depo"), QStringLiteral("yarnelit-gelistirme"));
        QCOMPARE(send("GET", QStringLiteral("/api/v1/units?page=1&page_size=20")).status, 401);
        const Answer units
            = send("GET", QStringLiteral("/api/v1/units?page=1&page_size=20"), {}, token);
        QCOMPARE(units.status, 200);
        QVERIFY(units.body.contains("unit-adet"));
        // With a session, a path that has no resource gives 404, which keeps it apart from the 401
        // of a missing session.
        const Answer unknown = send("GET", QStringLiteral("/api/v1/nothing-here"), {}, token);
        QCOMPARE(unknown.status, 404);
        // The path exists for GET only. Resources are found by method and path together, so
        // another method on it answers 404, not 405.
        QCOMPARE(send("DELETE", QStringLiteral("/api/v1/units"), {}, token).status, 404);
    }

    // A request that no resource answers is reported as missing, with its
    // method and path (never its query), so that a walk can fail on it.
    void missingResourcesAreReported()
    {
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        // The server is shared and earlier tests ask for resources that do not exist on purpose,
        // so the list has to be emptied before its exact content is compared.
        m_server.clearMissing();
        QSignalSpy reported(&m_server, &DevServer::missingResource);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/nothing-here?page=2"), {}, token).status, 404);
        // The route for sales exists, but there is no sale with this number. Such a request counts
        // as missing just like an unknown path.
        QCOMPARE(send("GET", QStringLiteral("/api/v1/sales/sat-9999"), {}, token).status, 404);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/users"), {}, token).status, 200);
        // The order is that of the requests. The first entry has lost its "?page=2", and the
        // request for the users in between adds nothing because it was answered.
        QCOMPARE(m_server.missing(),
            QStringList({ "GET /api/v1/nothing-here", "GET /api/v1/sales/sat-9999" }));
        // The signal comes once for each missing request, so two requests give two signals.
        QCOMPARE(reported.size(), 2);
        // An invoice without an electronic document answers 404 as the
        // client expects it: that is an answer, not a missing resource.
        QCOMPARE(send("GET", QStringLiteral("/api/v1/sales/sat-0042/e-document"), {}, token).status,
            404);
        // Still the two entries from above: the 404 for the electronic document was not added to
        // them.
        QCOMPARE(m_server.missing().size(), 2);
        // Leaves the shared list empty for the tests that follow.
        m_server.clearMissing();
    }

    // Every row of the sales list and of the document centre's list opens.
    void listedDocumentsOpen_data()
    {
        // `list` is the request that gives the rows, and `records` is the start of the path under
        // which each row is opened.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("records");
        QTest::newRow("sales") << "/api/v1/sales?search=&page=1&page_size=20"
                               << "/api/v1/sales/";
        QTest::newRow("document centre") << "/api/v1/documents?search=&kind=&page=1&page_size=20"
                                         << "/api/v1/documents/";
    }

    // Walks from a list to each of its records and on to the record's PDF, as a user would by
    // clicking through the rows.
    void listedDocumentsOpen()
    {
        QFETCH(QString, list);
        QFETCH(QString, records);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonArray rows
            = send("GET", list, {}, token).object.value(QLatin1String("items")).toArray();
        // An empty or nearly empty list would let the loop below pass without checking much, so a
        // minimum of rows is asked for first.
        QVERIFY(rows.size() >= 4);
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            // Rows of the document centre can belong to a family, which becomes a part of the
            // path: family "forms" and id "irs-0001" give /api/v1/documents/forms/irs-0001. A row
            // without a family is opened by its id directly behind `records`.
            const QString family = row.value(QLatin1String("family")).toString();
            const QString path = records
                + (family.isEmpty() ? QString() : family + QLatin1Char('/'))
                + row.value(QLatin1String("id")).toString();
            const Answer opened = send("GET", path, {}, token);
            QVERIFY2(opened.status == 200, qPrintable(path));
            // The JSON values are compared as they are, without converting them to text, so the
            // record and its row must agree in type as well as in content.
            QCOMPARE(opened.object.value(QLatin1String("kind")), row.value(QLatin1String("kind")));
            QCOMPARE(opened.object.value(QLatin1String("document_no")),
                row.value(QLatin1String("document_no")));
            // fetch is used instead of send because the content type of the answer is checked too.
            const File pdf = fetch(m_network, "GET",
                m_server.url().resolved(QUrl(path + QStringLiteral("/pdf"))), token);
            QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
            QVERIFY(pdf.body.startsWith("%PDF-"));
        }
    }

    // A calculation prices the lines that were sent: the product's cash or
    // card price unless the line brings its own, its discount and its tax.
    void calculationPricesTheLinesSent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("line");
        // Each request has a single line, so the total of the line and that of the document are
        // the same amount. They are separate columns because the answer gives them in separate
        // fields.
        QTest::addColumn<QString>("lineTotal");
        QTest::addColumn<QString>("grandTotal");
        // A cable line without a price of its own, so the server has to take it from the product
        // by price_mode. Quantities and rates travel as text, which keeps decimals such as 2.5
        // exact.
        const auto cable = [](const char *quantity, const char *mode, const char *discount) {
            return QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                { "quantity", quantity }, { "discount_rate", discount },
                { "tax_rate_id", "tax-20" }, { "price_mode", mode } };
        };
        // 50 × 26.50 = 1 325.00, tax 265.00.
        QTest::newRow("cash price")
            << "/api/v1/sales/calculate" << cable("50", "CASH", "0") << "1590.00"
            << "1590.00";
        // 50 × 27.90 = 1 395.00, 10 % off 1 255.50, tax 251.10.
        QTest::newRow("card price, discount")
            << "/api/v1/sales/calculate" << cable("50", "CARD", "10") << "1506.60"
            << "1506.60";
        // 2.5 × 27.90 = 69.75, tax 13.95.
        QTest::newRow("decimal quantity")
            << "/api/v1/sales/calculate" << cable("2.5", "CARD", "0") << "83.70"
            << "83.70";
        // A price of the seller's own holds on a sale too: 10 × 25.00, tax 50.00.
        QJsonObject own = cable("10", "CARD", "0");
        // The price mode goes and the line's own price takes its place. With the card price the
        // total would be 10 × 27.90 × 1.20 = 334.80, so 300.00 shows that the sent price was used.
        own.remove(QStringLiteral("price_mode"));
        own.insert(QStringLiteral("unit_price_net"), QStringLiteral("25.0000"));
        QTest::newRow("sale line, own price") << "/api/v1/sales/calculate" << own << "300.00"
                                              << "300.00";
        // Labour has no product to take a price from, so the line must bring its own. It also
        // carries the 10 % tax, which shows that the rate comes from the line and is not fixed at
        // 20 %.
        QJsonObject labour { { "line_type", "LABOR" }, { "description", "Montaj" },
            { "quantity", "3" }, { "unit_price_net", "450.0000" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-10" } };
        // 3 × 450 = 1 350, tax 10 %.
        QTest::newRow("labour, own price")
            << "/api/v1/documents/forms/calculate" << labour << "1485.00"
            << "1485.00";
    }

    // Sends one line to the calculation of its route, checks the totals, then sends the draft
    // again, once unchanged and once altered, to see how expected_hash behaves.
    void calculationPricesTheLinesSent()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, line);
        QFETCH(QString, lineTotal);
        QFETCH(QString, grandTotal);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        // The kind follows from the route, since the two calculations take different ones: the
        // forms route gets a sales order, the sales route a sale.
        const QJsonObject body {
            { "kind", path.contains(QLatin1String("forms")) ? "SALES_ORDER" : "SALE" },
            { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
            { "lines", QJsonArray { line } }
        };
        const Answer answer = send("POST", path, body, token);
        QCOMPARE(answer.status, 200);
        const QJsonObject priced
            = answer.object.value(QLatin1String("lines")).toArray().at(0).toObject();
        QCOMPARE(priced.value(QLatin1String("grand_total")).toString(), lineTotal);
        QCOMPARE(answer.object.value(QLatin1String("grand_total")).toString(), grandTotal);
        // Only the customer's id was sent, so the name in the snapshot must have been looked up in
        // the fixtures.
        QCOMPARE(answer.object.value(QLatin1String("customer_snapshot"))
                     .toObject()
                     .value("name")
                     .toString(),
            QStringLiteral("Anadolu Yapı Market Ltd. Şti."));
        QVERIFY(!answer.object.value(QLatin1String("expected_hash")).toString().isEmpty());
        // The same draft gives the same token; another draft another one.
        QCOMPARE(send("POST", path, body, token).object.value(QLatin1String("expected_hash")),
            answer.object.value(QLatin1String("expected_hash")));
        // Nothing but the customer changes, and the lines stay the same. The token must still
        // differ, so it has to cover the draft's other fields and not only its lines.
        QJsonObject other = body;
        other.insert(QStringLiteral("customer_id"), QStringLiteral("cus-ege-cam"));
        QVERIFY(send("POST", path, other, token).object.value(QLatin1String("expected_hash"))
            != answer.object.value(QLatin1String("expected_hash")));
    }

    // An HR payment's preview is computed from the payment sent: its amount
    // is the net amount, and it lowers the person's balance.
    void hrPaymentPreviewComputesWhatWasSent_data()
    {
        // `net`, `before` and `after` are texts with two decimals. In the refused rows they stay
        // empty, because the test returns before it would compare them.
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("1500 to a person owed 12450")
            << "emp-0001" << "1500" << 200 << "1500.00" << "12450.00" << "10950.00";
        // The balance is already below zero and goes further down: −1300.00 − 2500.50 = −3800.50.
        // The amount is sent as "2500.5" and has to come back with two decimals.
        QTest::newRow("kuruş, past zero") << "emp-0002" << "2500.5" << 200 << "2500.50"
                                          << "-1300.00" << "-3800.50";
        QTest::newRow("no amount") << "emp-0001" << "" << 422 << "" << "" << "";
        QTest::newRow("unknown person") << "emp-9999" << "100" << 422 << "" << "" << "";
    }

    // Previews one payment twice and then with another amount. Nothing is saved, so the balance
    // before the payment is the same in every call.
    void hrPaymentPreviewComputesWhatWasSent()
    {
        QFETCH(QString, employee);
        QFETCH(QString, amount);
        QFETCH(int, status);
        QFETCH(QString, net);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QString path = QStringLiteral("/api/v1/hr/payments/preview");
        // A resource that the server works out, instead of reading it from a file, is listed with
        // "(computed)" behind its path. A fixture file answering here would give fixed figures
        // whatever was sent.
        QVERIFY(m_server.resources().contains("POST " + path + " (computed)"));
        const QJsonObject body { { "employee_id", employee }, { "entry_date", "2026-03-02" },
            { "kind", "PAYMENT" }, { "amount", amount }, { "note", "" },
            { "job_id", QJsonValue::Null } };
        const Answer answer = send("POST", path, body, token);
        QCOMPARE(answer.status, status);
        // A refused preview has no figures and no token, so there is nothing more to compare.
        if (status != 200)
            return;
        QCOMPARE(answer.object.value("employee_id").toString(), employee);
        QCOMPARE(answer.object.value("amount_net").toString(), net);
        QCOMPARE(answer.object.value("balance_before").toString(), before);
        QCOMPARE(answer.object.value("balance_after").toString(), after);
        const QString hash = answer.object.value("expected_hash").toString();
        QVERIFY(!hash.isEmpty());
        // The same payment gives the same token; another amount another one.
        QCOMPARE(send("POST", path, body, token).object.value("expected_hash").toString(), hash);
        // An amount of 1 differs from the amount in each row that gets this far, so the token has
        // to change.
        QJsonObject other = body;
        other.insert("amount", "1");
        QVERIFY(send("POST", path, other, token).object.value("expected_hash").toString() != hash);
    }

    // Every product of the list has its card, its stock, its sale prices
    // and its packagings, each answered from its record: the prices with
    // and without tax, and the cash price only where the product has one.
    void everyListedProductAnswers_data()
    {
        // The cash price is a JSON value and not a text, so that a product without one can expect
        // a real null. An empty string would not pass for it.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cardGross");
        QTest::addColumn<QJsonValue>("cashGross");
        QTest::addColumn<QString>("totalStock");
        // 27.90 and 26.50 with 20 % tax; 1 250.5 m in one warehouse, 180 in
        // the other and 50 on the montage van.
        QTest::newRow("cable with its own files")
            << "prd-nym-3x25"
            << "33.4800" << QJsonValue("31.8000") << "1480.500";
        // 1 790 and 1 720 with tax; 14 rolls.
        QTest::newRow("cord") << "prd-ttr-2x1"
                              << "2148.0000" << QJsonValue("2064.0000") << "14.000";
        // No separate cash price; 320 m opened and 400 received on
        // ALS-2026-0141 in Merkez depo, 300 received on ALS-2026-0087 in
        // the branch.
        QTest::newRow("thin cable") << "prd-nym-3x15"
                                    << "22.2000" << QJsonValue(QJsonValue::Null) << "1020.000";
        // A product that quotes and sales sell: 5 opened, 3 sold on
        // SAT/2026/0041 and 3 on SAT/2026/0043, one short.
        QTest::newRow("kitchen module") << "prd-md080"
                                        << "5400.0000" << QJsonValue("5280.0000") << "-1.000";
    }

    // Checks one product's figures closely, then asks every listed product for all of its parts,
    // so that no row of the list leads to a page that cannot be filled.
    void everyListedProductAnswers()
    {
        QFETCH(QString, id);
        QFETCH(QString, cardGross);
        QFETCH(QJsonValue, cashGross);
        QFETCH(QString, totalStock);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        // Empties what earlier tests left in the shared list, so that the comparisons with an
        // empty list below speak for this row's requests alone.
        m_server.clearMissing();
        const QString product = QStringLiteral("/api/v1/products/") + id;
        const Answer prices = send("GET", product + QStringLiteral("/sale-prices"), {}, token);
        QCOMPARE(prices.status, 200);
        QCOMPARE(prices.object.value(QLatin1String("product_id")).toString(), id);
        // Prices have four decimals: 27.90 with 20 % tax is 33.48, written as "33.4800". The text
        // is compared, so the number of decimals counts too.
        QCOMPARE(prices.object.value(QLatin1String("card_price_gross")).toString(), cardGross);
        QCOMPARE(prices.object.value(QLatin1String("cash_price_gross")), cashGross);
        QCOMPARE(prices.object.value(QLatin1String("sale_tax_rate_id")).toString(),
            QStringLiteral("tax-20"));
        QCOMPARE(prices.object.value(QLatin1String("sale_tax_percent")).toString(),
            QStringLiteral("20"));
        QVERIFY(prices.object.value(QLatin1String("price_version")).toInt() >= 1);
        const Answer overview = send("GET", product + QStringLiteral("/overview"), {}, token);
        QCOMPARE(overview.status, 200);
        QCOMPARE(
            overview.object.value(QLatin1String("product")).toObject().value("id").toString(), id);
        QVERIFY(!overview.object.value(QLatin1String("unit_code")).toString().isEmpty());
        // The total adds up all warehouses with three decimals and may be negative, as for the
        // kitchen module: 5 − 3 − 3 = −1.
        QCOMPARE(overview.object.value(QLatin1String("total_stock")).toString(), totalStock);
        QCOMPARE(
            send("GET", product + QStringLiteral("/warehouse-stocks?page=1"), {}, token).status,
            200);
        QCOMPARE(send("GET", product + QStringLiteral("/packagings"), {}, token).status, 200);
        QCOMPARE(m_server.missing(), QStringList());

        // And so does every other product of the list.
        const QJsonArray rows = send("GET", QStringLiteral("/api/v1/products?page=1"), {}, token)
                                    .object.value(QLatin1String("items"))
                                    .toArray();
        for (const QJsonValue &row : rows) {
            // The path is built from the row's id, so a row whose id does not lead to a record of
            // its own fails here with that path in the message.
            const QString path
                = QStringLiteral("/api/v1/products/") + row.toObject().value("id").toString();
            for (const char *part : { "/overview", "/sale-prices", "/warehouse-stocks",
                     "/packagings", "/purchases", "/sales", "/analysis", "/price-history" })
                QVERIFY2(send("GET", path + QLatin1String(part), {}, token).status == 200,
                    qPrintable(path + QLatin1String(part)));
            // The currency reference of a product lies under /fx/products and not under /products,
            // so it is asked for apart from the parts above.
            const QString basis = QStringLiteral("/api/v1/fx/products/")
                + row.toObject().value("id").toString() + QStringLiteral("/basis");
            QVERIFY2(send("GET", basis, {}, token).status == 200, qPrintable(basis));
        }
        // The loop has asked for many more resources since the first check, so the list of missing
        // ones is compared again.
        QCOMPARE(m_server.missing(), QStringList());
    }

    // Every product that a quote, sale or document of the fixtures sells is
    // a product of the list, so its line can be opened and priced.
    void soldProductsAreListed()
    {
        // Takes the ids of the product list from the server but reads the quotes and sales
        // straight from their fixture files, so records that no list shows are checked as well.
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        // A set, because each line of every record is looked up in it. The list is asked for
        // without is_active=true, the filter that leaves inactive products out.
        QSet<QString> listed;
        for (const QJsonValue &row : send("GET", QStringLiteral("/api/v1/products"), {}, token)
                                         .object.value(QLatin1String("items"))
                                         .toArray())
            listed.insert(row.toObject().value(QLatin1String("id")).toString());
        for (const QString &list : { QStringLiteral("quotes"), QStringLiteral("sales") }) {
            // The folders below resources mirror the method and the path, so the records of
            // /api/v1/sales lie in GET/api/v1/sales, one JSON file each.
            const QDir folder(
                DevServer::defaultFixtures() + QStringLiteral("/resources/GET/api/v1/") + list);
            for (const QString &file :
                folder.entryList({ QStringLiteral("*.json") }, QDir::Files)) {
                QFile in(folder.filePath(file));
                QVERIFY(in.open(QIODevice::ReadOnly));
                const QJsonObject record = QJsonDocument::fromJson(in.readAll()).object();
                QJsonArray lines = record.value(QLatin1String("lines")).toArray();
                // Some records keep their lines at the top and others inside their snapshot. The
                // snapshot is looked at only when the top has none.
                if (lines.isEmpty())
                    lines = record.value(QLatin1String("snapshot"))
                                .toObject()
                                .value("lines")
                                .toArray();
                for (const QJsonValue &line : lines) {
                    const QJsonValue product = line.toObject().value(QLatin1String("product_id"));
                    // Lines without a product, such as labour, have no text in product_id and are
                    // passed over.
                    if (product.isString())
                        QVERIFY2(listed.contains(product.toString()),
                            qPrintable(file + QLatin1Char(' ') + product.toString()));
                }
            }
        }
    }

    // The product list answers its search and its pages.
    void productListAnswersItsSearch_data()
    {
        // The queries are already percent-encoded, with %20 for a blank and %3A for a colon, since
        // they are appended to the path as they are.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("ids");
        // "kablo 3x1" is part of a name with 3x15 but not of one with 3x25, so one product remains
        // although the search text is only the beginning of the size.
        QTest::newRow("part of a name, any case")
            << "search=kablo%203x1&is_active=true" << 1 << QStringList { "prd-nym-3x15" };
        QTest::newRow("stock code") << "search=KBL-TTR" << 1 << QStringList { "prd-ttr-2x1" };
        // Decoded, the text is "yarnelit:product:prd-md080", which names a product by its id. It
        // must find exactly that one.
        QTest::newRow("search key of one product")
            << "search=yarnelit%3Aproduct%3Aprd-md080&is_active=true" << 1
            << QStringList { "prd-md080" };
        QTest::newRow("inactive only when asked")
            << "search=NYAF&is_active=true" << 0 << QStringList {};
        QTest::newRow("inactive listed") << "search=NYAF" << 1 << QStringList { "prd-eski-nyaf" };
        // With five rows to a page, the second page holds rows 6 to 10. The total counts all 19
        // active products and not the five shown, so a client can work out the number of pages.
        QTest::newRow("second page of five") << "search=&page=2&page_size=5&is_active=true" << 19
                                             << QStringList { "prd-klemens-4", "prd-dubel-8",
                                                    "prd-spiral-16", "prd-priz-ak", "prd-bant-19" };
    }

    // Compares the ids in the order in which they were listed, so a change in the sorting fails as
    // well as a wrong filter.
    void productListAnswersItsSearch()
    {
        QFETCH(QString, query);
        QFETCH(int, total);
        QFETCH(QStringList, ids);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const Answer answer = send("GET", QStringLiteral("/api/v1/products?") + query, {}, token);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object.value(QLatin1String("total")).toInt(), total);
        QStringList listed;
        for (const QJsonValue &row : answer.object.value(QLatin1String("items")).toArray())
            listed << row.toObject().value(QLatin1String("id")).toString();
        QCOMPARE(listed, ids);
    }

    // A code finds the one product whose stock code (in any case) or
    // barcode it is; an inactive product only when asked for.
    void codeResolvesToItsProduct_data()
    {
        // An empty `id` stands for a code that must not be found.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<QString>("id");
        QTest::newRow("stock code") << "KBL-TTR-21" << false << "prd-ttr-2x1";
        // Blanks around the code and small letters must not matter: this has to find the same
        // product as "KBL-NYM-315".
        QTest::newRow("stock code in small letters, blanks")
            << "  kbl-nym-315 " << false << "prd-nym-3x15";
        QTest::newRow("barcode") << "8691234500019" << false << "prd-nym-3x25";
        QTest::newRow("inactive, not asked for") << "KBL-NYAF-15-ESKI" << false << "";
        QTest::newRow("inactive, asked for") << "KBL-NYAF-15-ESKI" << true << "prd-eski-nyaf";
        QTest::newRow("unknown") << "YOK-123" << true << "";
        // Inactive products are asked for too, so the widest search is used and an empty code
        // still finds nothing.
        QTest::newRow("empty") << "" << true << "";
    }

    // Resolving is a POST with the code in its body, and the answer is the product itself instead
    // of a list.
    void codeResolvesToItsProduct()
    {
        QFETCH(QString, code);
        QFETCH(bool, inactive);
        QFETCH(QString, id);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const Answer answer = send("POST", QStringLiteral("/api/v1/products/resolve"),
            { { "code", code }, { "include_inactive", inactive } }, token);
        // The expected status is derived from the expected id: none means 404, any other 200.
        QCOMPARE(answer.status, id.isEmpty() ? 404 : 200);
        // Holds for the refused rows as well, because a missing "id" field reads as an empty text.
        QCOMPARE(answer.object.value(QLatin1String("id")).toString(), id);
    }

    // A new count carries the title, warehouse and scope sent; an entry
    // the quantity sent against the balance; the review and the apply
    // follow, and the applied count moves the balance it counted.
    void countEchoesWhatWasSent()
    {
        // A server of its own, since applying the count lowers a fixture balance from 180 to
        // 172.5, which tests on the shared server would otherwise see.
        DevServer server;
        QString error;
        QVERIFY2(server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(server.listen());
        DevServerCalls calls(server);
        QVERIFY(calls.signIn());
        // `calls` keeps the token of its sign-in, so these short forms need none.
        const auto post = [&](const QString &path, const QJsonObject &body) {
            return calls.send("POST", path, body);
        };
        const auto get = [&](const QString &path) { return calls.get(path); };

        // Refused as a server refuses them.
        QCOMPARE(
            post(QStringLiteral("/api/v1/stock-counts"),
                { { "warehouse_id", "wh-sube" }, { "title", "   " }, { "scope", "EMPTY" } })
                .status,
            422);
        // The title is fine this time and only the warehouse is unknown, so the refusal must come
        // from the warehouse. The request before had a known warehouse and a title of blanks.
        QCOMPARE(
            post(QStringLiteral("/api/v1/stock-counts"),
                { { "warehouse_id", "wh-yok" }, { "title", "Raf" }, { "scope", "EMPTY" } })
                .status,
            422);

        // The title has blanks at both ends, Turkish letters and an ampersand: the blanks must go,
        // and the rest must come back unchanged.
        const Answer created = post(QStringLiteral("/api/v1/stock-counts"),
            { { "warehouse_id", "wh-sube" }, { "title", " Şube rafı & vitrin " },
                { "scope", "EMPTY" }, { "idempotency_key", "k1" } });
        QCOMPARE(created.status, 201);
        const QJsonObject count = created.object;
        QCOMPARE(count.value("title").toString(), QStringLiteral("Şube rafı & vitrin"));
        // Only the warehouse's id was sent; its code is looked up from the fixtures.
        QCOMPARE(count.value("warehouse_code").toString(), QStringLiteral("SUBE1"));
        QCOMPARE(count.value("state").toString(), QStringLiteral("OPEN"));
        QVERIFY(count.value("lines").toArray().isEmpty());
        const QString path = QStringLiteral("/api/v1/stock-counts/") + count.value("id").toString();
        // Reading the count gives exactly the object that creating it answered, so a client may
        // use either.
        QCOMPARE(get(path).object, count);
        // The new count has to stand first in the list, ahead of those from the fixtures.
        QCOMPARE(get(QStringLiteral("/api/v1/stock-counts?page=1"))
                     .object.value("items")
                     .toArray()
                     .first()
                     .toObject()
                     .value("title")
                     .toString(),
            QStringLiteral("Şube rafı & vitrin"));

        // The quantity doubles as the idempotency key. The same quantity therefore means the same
        // entry sent again, and another quantity a new entry.
        const auto entry = [&](int revision, const QString &quantity) {
            return post(path + QStringLiteral("/entries"),
                { { "product_id", "prd-nym-3x25" }, { "mode", "SET" },
                    { "expected_revision", revision }, { "quantity", quantity },
                    { "idempotency_key", quantity } });
        };
        // The revision is right, so the refusal is for the quantity, which has four decimals where
        // quantities are kept with three.
        QCOMPARE(entry(1, QStringLiteral("12.3456")).status, 422);
        // The count is still at revision 1, so an entry based on revision 7 is a conflict. It uses
        // the same key as the accepted entry that follows, so a refused request must not be
        // remembered under its key.
        QCOMPARE(entry(7, QStringLiteral("172.5")).status, 409);
        const Answer counted = entry(1, QStringLiteral("172.5"));
        QCOMPARE(counted.status, 200);
        // Every accepted entry raises the revision. Going from 1 to 2 also shows that the two
        // refused entries left the count untouched.
        QCOMPARE(counted.object.value("revision").toInt(), 2);
        const QJsonObject line = counted.object.value("line").toObject();
        QCOMPARE(line.value("counted_quantity").toString(), QStringLiteral("172.500"));
        // 180 m in the branch's warehouse.
        QCOMPARE(line.value("expected_quantity").toString(), QStringLiteral("180.000"));
        // Counted minus expected: 172.5 − 180 = −7.5, so a shortage is negative.
        QCOMPARE(line.value("difference").toString(), QStringLiteral("-7.500"));
        // The same entry sent again with its key, as a retry after an
        // unknown outcome: the first answer, and no second entry.
        const Answer again = entry(1, QStringLiteral("172.5"));
        // The retry still names revision 1 although the count is now at 2. It must be recognised
        // by its key before the revision is compared, or it would get 409.
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object, counted.object);

        // The review changes nothing, but it gives the hash that the apply has to send back, so it
        // must come after the last entry.
        const Answer review = post(path + QStringLiteral("/preview"), {});
        QCOMPARE(review.status, 200);
        QVERIFY(review.object.value("can_apply").toBool());
        QCOMPARE(review.object.value("changed_lines").toInt(), 1);
        // The revision is right and only the hash is wrong. The refusal must leave the count open,
        // since the apply after it has to succeed.
        QCOMPARE(post(path + QStringLiteral("/apply"),
                     { { "expected_revision", 2 }, { "expected_hash", "another" } })
                     .status,
            409);
        // Both proofs are needed: the revision reached by the entry and the hash of the review
        // just read.
        const Answer applied = post(path + QStringLiteral("/apply"),
            { { "expected_revision", 2 },
                { "expected_hash", review.object.value("expected_hash").toString() },
                { "idempotency_key", "k3" } });
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value("state").toString(), QStringLiteral("APPLIED"));
        QCOMPARE(applied.object.value("title").toString(), QStringLiteral("Şube rafı & vitrin"));
        const QJsonArray stocks
            = get(QStringLiteral("/api/v1/products/prd-nym-3x25/warehouse-stocks"))
                  .object.value("items")
                  .toArray();
        // The second row is the branch's warehouse, after the main one. Its balance has become the
        // counted 172.5 instead of the 180 before.
        QCOMPARE(stocks.at(1).toObject().value("quantity").toString(), QStringLiteral("172.500"));
        QCOMPARE(server.missing(), QStringList());
    }

    // A saved sale takes its products out of the warehouse and a received
    // purchase brings them in: the card, the stock by warehouse and the
    // balance list say so. Currency references saved for a product come
    // back as sent, and a save against an older revision is refused.
    void savedRecordsMoveTheStock()
    {
        // The balances checked below depend on exactly one sale and one receipt, so the test works
        // on a server that nothing else has written to.
        DevServer server;
        QString error;
        QVERIFY2(server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(server.listen());
        DevServerCalls calls(server);
        QVERIFY(calls.signIn());
        // The lines carry no price, as only the quantities matter for the stock.
        const auto line = [](const char *product, const char *quantity) {
            return QJsonObject { { "line_type", "PRODUCT" }, { "product_id", product },
                { "quantity", quantity }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } };
        };
        // reviewed takes the path of the calculation, the path of the save and the draft, and
        // gives the answer of the save. purchaseReceiptIsReceived goes through the same two steps
        // by hand.
        QCOMPARE(calls
                     .reviewed(QStringLiteral("/api/v1/sales/calculate"),
                         QStringLiteral("/api/v1/sales"),
                         { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
                             { "warehouse_id", "wh-merkez" },
                             { "lines", QJsonArray { line("prd-ttr-2x1", "3") } },
                             { "idempotency_key", "s1" } })
                     .status,
            201);
        QCOMPARE(calls
                     .reviewed(QStringLiteral("/api/v1/purchase-receipts/calculate"),
                         QStringLiteral("/api/v1/purchase-receipts"),
                         { { "supplier_id", "sup-anadolu-elektrik" }, { "warehouse_id", "wh-sube" },
                             { "lines", QJsonArray { line("prd-ttr-2x1", "2.5") } },
                             { "idempotency_key", "p1" } })
                     .status,
            201);
        // 14 rolls in the main warehouse, 3 sold; 2.5 received in the branch.
        const QJsonObject overview
            = calls.get(QStringLiteral("/api/v1/products/prd-ttr-2x1/overview")).object;
        // 14 − 3 + 2.5 = 13.5 over all warehouses.
        QCOMPARE(overview.value("total_stock").toString(), QStringLiteral("13.500"));
        // The product lay in the main warehouse only; the receipt brings it to the branch, which
        // makes two.
        QCOMPARE(overview.value("stocked_warehouses").toInt(), 2);
        // product_ids stands twice in the query, and both products must come back in that order. A
        // server that kept only one value for each key would give a single row.
        const QJsonArray balances
            = calls
                  .get(QStringLiteral(
                      "/api/v1/stock/balances?warehouse_id=wh-merkez&page_size=20&page=1"
                      "&product_ids=prd-ttr-2x1&product_ids=prd-cat6"))
                  .object.value("items")
                  .toArray();
        QCOMPARE(balances.size(), 2);
        // 14 − 3 = 11 in the main warehouse, where the 2.5 received in the branch must not appear.
        // The other product was neither sold nor received and keeps its 3.
        QCOMPARE(balances.at(0).toObject().value("quantity").toString(), QStringLiteral("11.000"));
        QCOMPARE(balances.at(1).toObject().value("quantity").toString(), QStringLiteral("3.000"));

        const QString basis = QStringLiteral("/api/v1/fx/products/prd-ttr-2x1/basis");
        // Revision 0 stands for a product without saved references, and the first save has to
        // expect it.
        QCOMPARE(calls.get(basis).object.value("revision").toInt(), 0);
        const Answer saved = calls.send("PUT", basis,
            { { "sale_currency", "USD" }, { "sale_price", "52.5" }, { "expected_revision", 0 },
                { "idempotency_key", "b1" } });
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.object.value("revision").toInt(), 1);
        QCOMPARE(saved.object.value("sale_currency").toString(), QStringLiteral("USD"));
        // The price sent as "52.5" comes back with four decimals, the same amount in the server's
        // own form.
        QCOMPARE(saved.object.value("sale_price").toString(), QStringLiteral("52.5000"));
        QCOMPARE(calls.get(basis).object, saved.object);
        // The stored revision is 1 by now, so expecting 0 is a conflict. The key differs from that
        // of the first save, so this cannot be taken for its retry.
        QCOMPARE(calls
                     .send("PUT", basis,
                         { { "sale_price", "60" }, { "expected_revision", 0 },
                             { "idempotency_key", "b2" } })
                     .status,
            409);
        QCOMPARE(server.missing(), QStringList());
    }

    // Behind a proxy that types every value wrongly: each write is carried
    // out and its answer keeps its shape with no field of its own type;
    // reads and the sign-in pass unchanged. Asked once, only the next
    // answer to that request is retyped.
    void wrongTypesAnswerWritesOnly()
    {
        DevServer server;
        QString error;
        QVERIFY2(server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(server.listen());
        // Switched on before the sign-in, so that the sign-in, though a POST, is shown to keep its
        // types. Otherwise no token could be read and the write below would get 401.
        server.setWrongTypes(true);
        DevServerCalls calls(server);
        QVERIFY(calls.signIn());
        const QString basis = QStringLiteral("/api/v1/fx/products/prd-ttr-2x1/basis");
        const Answer saved = calls.send("PUT", basis,
            { { "sale_currency", "USD" }, { "sale_price", "52.5" }, { "expected_revision", 0 },
                { "idempotency_key", "b1" } });
        QCOMPARE(saved.status, 200);
        QVERIFY(!saved.object.isEmpty());
        // The first check walks the fields that are there: a revision that is still a number or a
        // currency that is still a text fails with the name of its field.
        for (auto field = saved.object.begin(); field != saved.object.end(); ++field) {
            QVERIFY2(!(field.key() == QLatin1String("revision") && field.value().isDouble())
                    && !(field.key() == QLatin1String("sale_currency") && field.value().isString()),
                qPrintable(field.key()));
        }
        // The number 1 has become the text "1", and the text "USD" the number 12345. toString
        // gives an empty text for a JSON number and toInt gives 0 for a text, so both lines check
        // the type as well.
        QCOMPARE(saved.object.value("revision").toString(), QStringLiteral("1"));
        QCOMPARE(saved.object.value("sale_currency").toInt(), 12345);
        // The write was carried out, and a read tells it in its own types.
        const QJsonObject read = calls.get(basis).object;
        QCOMPARE(read.value("revision").toInt(), 1);
        QCOMPARE(read.value("sale_currency").toString(), QStringLiteral("USD"));

        // The general switch goes off first, so that the retyped answer below can only come from
        // retypeOnce.
        server.setWrongTypes(false);
        server.retypeOnce("GET", basis);
        // Two equal requests in a row: the first gets the revision as text, the second as a number
        // again, because the request to retype was used up.
        QCOMPARE(calls.get(basis).object.value("revision").toString(), QStringLiteral("1"));
        QCOMPARE(calls.get(basis).object.value("revision").toInt(), 1);
        QCOMPARE(server.missing(), QStringList());
    }

    // Each write answers a record of the kind that was asked for, with the
    // lines that were sent, and that record then opens by its id.
    void writesAnswerTheirOwnKind_data()
    {
        // `kind` is what the request asks for and `answeredKind` what the saved record must be.
        // `opened` is the path for reading it, with %1 for the id.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answeredKind");
        QTest::addColumn<QString>("opened");
        QTest::newRow("sale") << "/api/v1/sales"
                              << "SALE"
                              << "SALE"
                              << "/api/v1/sales/%1";
        QTest::newRow("proforma") << "/api/v1/sales"
                                  << "PROFORMA"
                                  << "PROFORMA"
                                  << "/api/v1/sales/%1";
        // The only row where the two kinds differ: a body of kind SALE sent to the invoice route
        // gives an INVOICE. It is read through the document centre instead of the sales route.
        QTest::newRow("invoice of the document centre") << "/api/v1/sales/invoice"
                                                        << "SALE"
                                                        << "INVOICE"
                                                        << "/api/v1/documents/sales/%1";
        QTest::newRow("sales order") << "/api/v1/documents/forms"
                                     << "SALES_ORDER"
                                     << "SALES_ORDER"
                                     << "/api/v1/documents/forms/%1";
        // The body has product lines like the other rows, but a collection keeps none of them and
        // takes its total from the amount.
        QTest::newRow("collection") << "/api/v1/documents/forms"
                                    << "COLLECTION"
                                    << "COLLECTION"
                                    << "/api/v1/documents/forms/%1";
    }

    // Builds one body for all routes, takes out the keys that the route does not use, saves it
    // after a calculation, opens the result and saves once more under a new key.
    void writesAnswerTheirOwnKind()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(QString, answeredKind);
        QFETCH(QString, opened);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        // A sale may take the stock below zero: the fixtures hold 3 of prd-cat6 in wh-merkez, and
        // the sale row saves 2 twice, which ends at −1. The key is a fresh UUID because the server
        // lives on between rows, and a repeated key would bring back the earlier record.
        QJsonObject body { { "kind", kind }, { "customer_id", "cus-karadeniz" },
            { "warehouse_id", "wh-merkez" }, { "amount", "750.00" }, { "payment_method", "BANK" },
            { "allow_negative_stock", kind == QLatin1String("SALE") },
            { "idempotency_key", QUuid::createUuid().toString(QUuid::WithoutBraces) },
            { "lines",
                QJsonArray { QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-cat6" },
                                 { "quantity", "2" }, { "discount_rate", "0" },
                                 { "tax_rate_id", "tax-20" }, { "price_mode", "CARD" } },
                    QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-priz-ak" },
                        { "quantity", "5" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
                        { "price_mode", "CARD" } } } } };
        // Each route takes the keys of its own form: a sale's leave to go
        // below zero, a receipt's amount and method.
        // Named lists: a list made inside the condition would end before the loop reads it.
        const QList<const char *> saleOnly { "allow_negative_stock" };
        // The lists name the keys that belong to one side only, and the loop below removes those
        // of the other side. A sales route loses amount and payment_method, a forms route
        // allow_negative_stock.
        const QList<const char *> receiptOnly { "amount", "payment_method" };
        for (const char *key :
            path.startsWith(QLatin1String("/api/v1/sales")) ? receiptOnly : saleOnly)
            body.remove(QLatin1String(key));
        // A second caller on the shared server, given the token of the sign-in above, because send
        // offers no calculation followed by a save.
        DevServerCalls calls(m_server);
        calls.setToken(token);
        // The prefix also matches /api/v1/sales/invoice, so an invoice is calculated like a sale.
        const QString calculation = path.startsWith(QLatin1String("/api/v1/sales"))
            ? QStringLiteral("/api/v1/sales/calculate")
            : QStringLiteral("/api/v1/documents/forms/calculate");
        const Answer saved = calls.reviewed(calculation, path, body);
        // The answer's body is the failure message, since a refused save gives its reason there.
        QVERIFY2(saved.status == 201, saved.body.constData());
        QCOMPARE(saved.object.value(QLatin1String("kind")).toString(), answeredKind);
        const QJsonObject snapshot = saved.object.value(QLatin1String("snapshot")).toObject();
        QCOMPARE(
            snapshot.value(QLatin1String("customer_snapshot")).toObject().value("name").toString(),
            QStringLiteral("Karadeniz Otel İşletmeleri Tic. Ltd. Şti."));
        QStringList products;
        for (const QJsonValue line : snapshot.value(QLatin1String("lines")).toArray())
            products << line.toObject().value(QLatin1String("product_id")).toString();
        // A collection is money received: its total is the 750.00 that was sent, and the lines are
        // dropped. The other kinds keep both products in the order they were sent.
        if (kind == QLatin1String("COLLECTION")) {
            QCOMPARE(saved.object.value(QLatin1String("grand_total")).toString(),
                QStringLiteral("750.00"));
            QVERIFY(products.isEmpty());
        } else {
            QCOMPARE(products, QStringList({ "prd-cat6", "prd-priz-ak" }));
        }
        const QString id = saved.object.value(QLatin1String("id")).toString();
        const Answer read = send("GET", opened.arg(id), {}, token);
        QCOMPARE(read.status, 200);
        // The document number was given out by the save, so finding it again shows that the same
        // record was opened and not another of its kind.
        QCOMPARE(read.object.value(QLatin1String("document_no")),
            saved.object.value(QLatin1String("document_no")));
        QCOMPARE(read.object.value(QLatin1String("kind")).toString(), answeredKind);
        // A second save with a key of its own is a document of its own.
        QJsonObject again = body;
        again.insert(
            QLatin1String("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(
            calls.reviewed(calculation, path, again).object.value(QLatin1String("id")).toString()
            != id);
    }

    // A new directory entry is the record sent with an id of its own; a
    // change is the listed row with the changes. No password comes back.
    void directoryWritesAnswerTheRecord_data()
    {
        // The method is a QByteArray, which needs an explicit constructor in each row, because a
        // bare literal would be stored as a QString.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("new customer")
            << QByteArray("POST") << "/api/v1/customers"
            << QJsonObject { { "name", "Marmara Aydınlatma" }, { "type", "COMPANY" } } << "cus-0032"
            << "Marmara Aydınlatma";
        // The name stays empty because none is sent for a user, and the test then skips that
        // comparison. The ids of the two new rows are the next free ones of the fixtures, so no
        // earlier test may create a customer or a user on the shared server.
        QTest::newRow("new user") << QByteArray("POST") << "/api/v1/users"
                                  << QJsonObject { { "username", "muhasebe" },
                                         { "password", "Gizli-2026!" }, { "role", "ADMIN" } }
                                  << "usr-0005" << QString();
        QTest::newRow("changed supplier")
            << QByteArray("PATCH") << "/api/v1/suppliers/sup-ege-cam"
            << QJsonObject { { "phone", "0232 444 77 31" },
                   { "expected_updated_at", "2025-11-28T10:12:00+03:00" } }
            << "sup-ege-cam"
            << "Ege Cam ve Alüminyum San. A.Ş.";
    }

    // One request for each row, after which every field that was sent is looked for in the answer.
    void directoryWritesAnswerTheRecord()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, id);
        QFETCH(QString, name);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        m_server.clearMissing();
        const Answer answer = send(method, path, body, token);
        // Creating answers 201 and changing 200.
        QCOMPARE(answer.status, method == "POST" ? 201 : 200);
        QCOMPARE(answer.object.value(QLatin1String("id")).toString(), id);
        // For the changed supplier only a phone number is sent, so its name can come only from the
        // stored row, which shows that a change keeps the other fields.
        if (!name.isEmpty())
            QCOMPARE(answer.object.value(QLatin1String("name")).toString(), name);
        // Each field comes back as it was sent, with two exceptions that must be absent and not
        // just empty: the password, and fields starting with "expected_", which only guard the
        // request.
        for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
            if (it.key() == QLatin1String("password")
                || it.key().startsWith(QLatin1String("expected_")))
                QVERIFY(!answer.object.contains(it.key()));
            else
                QCOMPARE(answer.object.value(it.key()), it.value());
        }
        QVERIFY(m_server.missing().isEmpty());
    }

    // A purchase receipt is calculated from the lines sent at their own
    // prices and received with them; it then opens by its id.
    void purchaseReceiptIsReceived()
    {
        // Goes through calculation and save by hand, without reviewed, so that the hash passed
        // between them is visible.
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonObject body { { "supplier_id", "sup-anadolu-elektrik" },
            { "warehouse_id", "wh-merkez" },
            { "lines",
                QJsonArray { QJsonObject { { "product_id", "prd-cat6" }, { "quantity", "3" },
                    { "unit_price_net", "2950.0000" }, { "discount_rate", "10" },
                    { "tax_rate_id", "tax-20" } } } } };
        const Answer calculation
            = send("POST", QStringLiteral("/api/v1/purchase-receipts/calculate"), body, token);
        // 3 × 2 950 = 8 850, 10 % off 7 965, tax 1 593.
        QCOMPARE(calculation.object.value(QLatin1String("grand_total")).toString(),
            QStringLiteral("9558.00"));
        QVERIFY(!calculation.object.value(QLatin1String("calculation_hash")).toString().isEmpty());
        // The calculation gives calculation_hash, and the save expects the same value as
        // expected_calculation_hash. The body must otherwise stay as it was calculated, since the
        // hash stands for that draft.
        QJsonObject reviewed = body;
        reviewed.insert(QLatin1String("expected_calculation_hash"),
            calculation.object.value(QLatin1String("calculation_hash")));
        const Answer received
            = send("POST", QStringLiteral("/api/v1/purchase-receipts"), reviewed, token);
        QCOMPARE(received.status, 201);
        QCOMPARE(received.object.value(QLatin1String("supplier_snapshot"))
                     .toObject()
                     .value("name")
                     .toString(),
            QStringLiteral("Anadolu Elektrik Toptan A.Ş."));
        // The id is known only from the save. Reading the receipt by it has to give the total that
        // was calculated above.
        const QString id = received.object.value(QLatin1String("id")).toString();
        QCOMPARE(send("GET", QStringLiteral("/api/v1/purchase-receipts/") + id, {}, token)
                     .object.value(QLatin1String("grand_total"))
                     .toString(),
            QStringLiteral("9558.00"));
    }

    // An invoice draft made from a saved sale refers to it; its electronic
    // document is prepared, sent to the test environment and queried.
    void invoiceOfASaleAndItsElectronicDocument()
    {
        // A chain in which each step needs the id made by the one before: the sale, its invoice
        // draft, the electronic document, then sending and querying it.
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonObject body { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
            { "warehouse_id", "wh-merkez" },
            { "lines",
                QJsonArray {
                    QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                        { "quantity", "100" }, { "discount_rate", "0" },
                        { "tax_rate_id", "tax-20" }, { "price_mode", "CASH" } } } } };
        DevServerCalls calls(m_server);
        calls.setToken(token);
        const Answer sale = calls.reviewed(
            QStringLiteral("/api/v1/sales/calculate"), QStringLiteral("/api/v1/sales"), body);
        QCOMPARE(sale.status, 201);
        const QString saleId = sale.object.value(QLatin1String("id")).toString();
        // No fiscal receipt was prepared for it, and a sale has no e-document.
        QCOMPARE(send("GET", QStringLiteral("/api/v1/sales/%1/pos-receipt").arg(saleId), {}, token)
                     .status,
            404);
        // The sale exists, so this is a conflict with its kind and not a 404.
        QCOMPARE(send("POST", QStringLiteral("/api/v1/sales/%1/e-document").arg(saleId),
                     { { "kind", "EFATURA" } }, token)
                     .status,
            409);

        // The body is empty, as everything in the draft is taken from the sale named in the path.
        const Answer invoice
            = send("POST", QStringLiteral("/api/v1/sales/%1/invoice").arg(saleId), {}, token);
        QCOMPARE(invoice.status, 201);
        QCOMPARE(invoice.object.value(QLatin1String("kind")).toString(), QStringLiteral("INVOICE"));
        QCOMPARE(invoice.object.value(QLatin1String("source_sale_id")).toString(), saleId);
        // The invoice takes over the sale's total, and its snapshot names the sale's document
        // number, so the two can be matched by id and by number.
        QCOMPARE(invoice.object.value(QLatin1String("grand_total")),
            sale.object.value(QLatin1String("grand_total")));
        QCOMPARE(invoice.object.value(QLatin1String("snapshot")).toObject().value("source_number"),
            sale.object.value(QLatin1String("document_no")));
        const QString invoiceId = invoice.object.value(QLatin1String("id")).toString();
        // An invoice draft is made from a sale only.
        QCOMPARE(send("POST", QStringLiteral("/api/v1/sales/%1/invoice").arg(invoiceId), {}, token)
                     .status,
            409);

        // The invoice exists but has no electronic document yet. The same request answers with one
        // after the preparation below, so the 404 depends on the state and not on the path.
        QCOMPARE(
            send("GET", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoiceId), {}, token)
                .status,
            404);
        // Preparing creates the electronic document in the state PREPARED. Sending takes it to
        // SENDING, and querying then to SUBMITTED.
        const Answer prepared
            = send("POST", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoiceId),
                { { "kind", "EARSIV" }, { "receiver_alias", QJsonValue::Null } }, token);
        QCOMPARE(prepared.status, 201);
        QCOMPARE(
            prepared.object.value(QLatin1String("status")).toString(), QStringLiteral("PREPARED"));
        QCOMPARE(prepared.object.value(QLatin1String("kind")).toString(), QStringLiteral("EARSIV"));
        QCOMPARE(
            prepared.object.value(QLatin1String("environment")).toString(), QStringLiteral("TEST"));
        const QString eDocument = prepared.object.value(QLatin1String("id")).toString();
        QCOMPARE(
            send("GET", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoiceId), {}, token)
                .object.value(QLatin1String("id"))
                .toString(),
            eDocument);
        // Both places are filled by one call of arg, the first with the document's id and the
        // second with the action.
        const QString actions = QStringLiteral("/api/v1/e-documents/%1/%2");
        // Sending must be confirmed explicitly. The live confirmation stays false, which fits the
        // environment TEST checked above.
        const QJsonObject confirm { { "confirm_send", true }, { "confirm_live", false } };
        QCOMPARE(send("POST", actions.arg(eDocument, "send"), confirm, token)
                     .object.value(QLatin1String("status"))
                     .toString(),
            QStringLiteral("SENDING"));
        // The document is no longer PREPARED, so sending it a second time is refused instead of
        // repeated.
        QCOMPARE(send("POST", actions.arg(eDocument, "send"), confirm, token).status, 409);
        const Answer queried = send("POST", actions.arg(eDocument, "query"), {}, token);
        QCOMPARE(
            queried.object.value(QLatin1String("status")).toString(), QStringLiteral("SUBMITTED"));
        // The provider's number is looked for only after the query, once the document counts as
        // submitted.
        QVERIFY(!queried.object.value(QLatin1String("provider_number")).toString().isEmpty());
        // The fixtures' prepared electronic document is sent the same way.
        QCOMPARE(send("POST", actions.arg("edoc-0007", "send"), confirm, token)
                     .object.value(QLatin1String("status"))
                     .toString(),
            QStringLiteral("SENDING"));
    }

    // A fixture named with "~key=value" answers only requests whose query
    // carries that item; every other query gets the plain fixture.
    void queryVariantsAnswerTheirPage_data()
    {
        // Only the first row matches the variant's "page=2". The last one has the right value
        // under another key and must therefore get the plain fixture.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("page");
        QTest::newRow("page 2") << "/api/v1/batches/b-1?page=2" << 2;
        QTest::newRow("page 1") << "/api/v1/batches/b-1?page=1" << 1;
        QTest::newRow("no query") << "/api/v1/batches/b-1" << 1;
        QTest::newRow("another item") << "/api/v1/batches/b-1?sayfa=2" << 1;
    }

    // Writes a plain fixture and a variant beside it, each with its page number in the body, so
    // the answer shows which of the two files was used.
    void queryVariantsAnswerTheirPage()
    {
        QFETCH(QString, target);
        QFETCH(int, page);
        // The folder and its files are removed when this goes out of scope, also when a check
        // fails and returns early.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFixture(dir, QStringLiteral("resources/GET/api/v1/batches/b-1.json"),
            R"({"id":"b-1","page":1})"));
        QVERIFY(writeFixture(dir, QStringLiteral("resources/GET/api/v1/batches/b-1~page=2.json"),
            R"({"id":"b-1","page":2})"));
        DevServer server;
        QString error;
        QVERIFY2(server.load(dir.path(), &error), qPrintable(error));
        // The variant is listed with its condition as a query, so "~page=2" in the file name
        // becomes "?page=2".
        QVERIFY(server.resources().contains(QStringLiteral("GET /api/v1/batches/b-1?page=2")));
        QVERIFY(server.listen());
        DevServerCalls calls(server);
        // Checked before the sign-in: a query that matches a variant does not get round the need
        // for a session.
        QCOMPARE(calls.send("GET", target).status, 401);
        QVERIFY(calls.signIn());
        const Answer answer = calls.send("GET", target);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object.value(QLatin1String("page")).toInt(), page);
        QCOMPARE(answer.object.value(QLatin1String("id")).toString(), QStringLiteral("b-1"));
    }

    // A fixture named with "~key=value" also answers a request whose JSON
    // body holds that string: the preview of one team is free, every other
    // team's clashes.
    void bodyVariantsAnswerTheirPreview_data()
    {
        // An empty `team` means that the body carries no team_id at all.
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("free team") << "team-2" << true;
        QTest::newRow("busy team") << "team-1" << false;
        QTest::newRow("no team") << QString() << false;
    }

    // The plain file answers that saving is not possible, and the variant for team-2 that it is. A
    // true in the answer therefore shows that the variant was chosen by the body.
    void bodyVariantsAnswerTheirPreview()
    {
        QFETCH(QString, team);
        QFETCH(bool, canSave);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFixture(dir, QStringLiteral("resources/POST/api/v1/plans/preview.json"),
            R"({"can_save":false})"));
        QVERIFY(writeFixture(dir,
            QStringLiteral("resources/POST/api/v1/plans/preview~team_id=team-2.json"),
            R"({"can_save":true})"));
        DevServer server;
        QString error;
        QVERIFY2(server.load(dir.path(), &error), qPrintable(error));
        QVERIFY(server.listen());
        DevServerCalls calls(server);
        QVERIFY(calls.signIn());
        // The date is in every request and is no part of a file name, so fields that no variant
        // names must not disturb the choice.
        QJsonObject body { { QStringLiteral("work_date"), QStringLiteral("2025-03-17") } };
        if (!team.isEmpty())
            body.insert(QStringLiteral("team_id"), team);
        const Answer answer = calls.send("POST", QStringLiteral("/api/v1/plans/preview"), body);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object.value(QLatin1String("can_save")).toBool(), canSave);
    }

    // Downloads one document as the seller, with and without a session, because a download has to
    // be guarded by the token like the JSON resources.
    void documentPdfIsServedAsPdf()
    {
        const QByteArray token
            = signIn(QStringLiteral("satis"), QStringLiteral("yarnelit-gelistirme"));
        const QUrl url
            = m_server.url().resolved(QUrl(QStringLiteral("/api/v1/documents/forms/irs-0001/pdf")));
        QCOMPARE(fetch(m_network, "GET", url, QByteArray()).status, 401);
        const File pdf = fetch(m_network, "GET", url, token);
        QCOMPARE(pdf.status, 200);
        QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
        QVERIFY(pdf.body.startsWith("%PDF-"));
        // The end marker shows that the file arrived whole. It is trimmed first because a line
        // break may follow the marker.
        QVERIFY(pdf.body.trimmed().endsWith("%%EOF"));
    }

    // The stock import: a workbook previewed as rows of each operation its
    // mode and the cards give, applied, and a real workbook as the template.
    void stockImportIsServed()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        // Three rows below the headings give four operations: a receipt for a known card, a new
        // card together with its receipt, and a change of a card. The third row names no warehouse
        // and no quantity, only a value in the eighth column, so nothing is received for it.
        const QByteArray workbook = DevXlsx::workbook(QStringLiteral("Stok"),
            { DevStockImports::headings(), { "AKS-BNT-19", "SUBE1", "3" },
                { "AKS-LED-99", "SUBE1", "2", "ADET", "LED ampul 9W" },
                { "BGL-DBL-8", "", "", "", "", "", "", "30" } });
        // The workbook goes out as raw bytes under its own content type, and the options of the
        // import therefore travel in the query.
        const DevServerCalls::Answer preview = run->calls->sendBytes("POST",
            QStringLiteral(
                "/api/v1/imports/preview?kind=STOCK&mode=RECEIPT&document_reference=S-1"),
            workbook, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        QCOMPARE(preview.status, 200);
        QStringList operations;
        for (const QJsonValue row : preview.object.value(QLatin1String("rows")).toArray())
            operations << row.toObject().value(QLatin1String("operation")).toString();
        QCOMPARE(operations, (QStringList { "RECEIPT", "CREATE", "RECEIPT", "UPDATE" }));
        const QString id = preview.object.value(QLatin1String("id")).toString();
        const DevServerCalls::Answer applied
            = run->calls->send("POST", QStringLiteral("/api/v1/imports/%1/apply").arg(id));
        QCOMPARE(applied.status, 200);
        // Only the two receipts move stock; creating and changing a card do not.
        QCOMPARE(applied.object.value(QLatin1String("movements")).toArray().size(), 2);
        const DevServerCalls::Answer workbookAnswer
            = run->calls->get(QStringLiteral("/api/v1/imports/template"));
        QCOMPARE(workbookAnswer.status, 200);
        // An xlsx workbook is a ZIP archive, and those begin with "PK".
        QVERIFY(workbookAnswer.body.startsWith("PK"));
    }

    // A fixture file that is no JSON is served byte for byte with the content
    // type of its extension; files of other kinds are no resources.
    void filesAreServedWithTheTypeOfTheirExtension_data()
    {
        // `file` is the path below the resources folder, and `path` the one asked for. The
        // extension is left out of the request and decides only the content type.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("pdf") << "GET/api/v1/x/7/pdf.pdf" << QByteArray("GET") << "/api/v1/x/7/pdf"
                             << 200 << QByteArray("application/pdf");
        // The folder name contains a blank, which the request writes as %20, so the path has to be
        // decoded before the file is looked up.
        QTest::newRow("jpg") << "GET/api/v1/photos/p 1/image.jpg" << QByteArray("GET")
                             << "/api/v1/photos/p%201/image" << 200 << QByteArray("image/jpeg");
        QTest::newRow("xlsx")
            << "GET/api/v1/template.xlsx" << QByteArray("GET") << "/api/v1/template" << 200
            << QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        QTest::newRow("zip") << "POST/api/v1/export.zip" << QByteArray("POST") << "/api/v1/export"
                             << 200 << QByteArray("application/zip");
        // The content type here is that of the error answer, which is JSON, and not that of the
        // text file.
        QTest::newRow("other files are no resources")
            << "GET/api/v1/notes.txt" << QByteArray("GET") << "/api/v1/notes" << 404
            << QByteArray("application/json");
    }

    // Serves a single file from a fresh fixture folder and compares what arrives with what was
    // written, byte for byte.
    void filesAreServedWithTheTypeOfTheirExtension()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        // Bytes that a text conversion would damage.
        const QByteArray bytes("\x00\xff\xd8\r\n\x1a body", 12);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto write = [&dir](const QString &name, const QByteArray &content) {
            const QString target = dir.filePath(name);
            QDir().mkpath(QFileInfo(target).path());
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        };
        // The account is not the one that DevServerCalls uses by default, which is why this test
        // signs in with a request of its own.
        write(QStringLiteral("accounts.json"),
            R"([{"username":"a","password":"b","profile":{"id":"1","username":"a","role":"USER"}}])");
        write(QStringLiteral("resources/") + file, bytes);

        DevServer server;
        QString error;
        QVERIFY2(server.load(dir.path(), &error), qPrintable(error));
        QVERIFY(server.listen());
        QNetworkRequest login(server.url().resolved(QUrl(QStringLiteral("/api/v1/auth/login"))));
        login.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = m_network.post(login, R"({"username":"a","password":"b"})");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // No event loop has run since the request was posted, so the signal cannot have been
        // missed and waiting for it is enough.
        QVERIFY(finished.wait(5000));
        const QByteArray token = QJsonDocument::fromJson(reply->readAll())
                                     .object()
                                     .value(QLatin1String("access_token"))
                                     .toString()
                                     .toLatin1();
        reply->deleteLater();

        const File answer = fetch(m_network, method, server.url().resolved(QUrl(path)), token);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.contentType, contentType);
        // The body of a 404 is the server's error text, so only a served file is compared. The
        // bytes start with a zero, and anything that treats them as a C string would deliver an
        // empty body.
        if (status == 200)
            QCOMPARE(answer.body, bytes);
    }

    // Turns off the keeping of requests, signs in once and waits until the server holds no
    // request.
    void requestLogNeverKeepsSecrets()
    {
        // The program forgets each request once answered; nothing with the
        // password stays in memory.
        DevServer server;
        QString error;
        QVERIFY(server.load(DevServer::defaultFixtures(), &error));
        QVERIFY(server.listen());
        // Set before the sign-in is sent, so that the request with the password already falls
        // under it.
        server.setKeepRequestLog(false);
        QNetworkRequest request(server.url().resolved(QUrl(QStringLiteral("/api/v1/auth/login"))));
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply
            = m_network.post(request, R"({"username":"depo","password":"yarnelit-gelistirme"})");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        reply->deleteLater();
        // Polls instead of comparing once, because the client can have its answer before the
        // server has dropped the request.
        QTRY_COMPARE(server.server().requestCount(), 0);
    }

    void fixtureFoldersAreChecked_data()
    {
        // A null text means that the file is not written at all, and an empty `errorPart` that is
        // null means that loading must succeed. The error is compared by a part only, so its
        // wording may change around that word.
        QTest::addColumn<QString>("accounts");
        QTest::addColumn<QString>("resourceName");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("errorPart");
        const QString account = QStringLiteral(
            R"([{"username":"a","password":"b","profile":{"id":"1","username":"a","role":"USER"}}])");
        QTest::newRow("missing accounts") << QString() << QString() << QString() << "accounts.json";
        QTest::newRow("accounts not a list")
            << "{}" << QString() << QString() << "list of accounts";
        QTest::newRow("account without password")
            << R"([{"username":"a","profile":{"id":"1"}}])" << QString() << QString() << "password";
        // The accounts are valid here, so loading gets as far as the resources and must name the
        // file that is not valid JSON.
        QTest::newRow("broken resource") << account << "GET/api/v1/users.json"
                                         << "{"
                                         << "users.json";
        // The file lies directly in resources, so no folder says which HTTP method it answers.
        QTest::newRow("resource outside a method folder") << account << "users.json"
                                                          << "{}"
                                                          << "method";
        QTest::newRow("valid") << account << "GET/api/v1/users.json"
                               << "{}" << QString();
    }

    // Writes the files of one row, loads them and compares the outcome. The server never listens,
    // since faults in the fixtures have to show at loading and not at the first request.
    void fixtureFoldersAreChecked()
    {
        QFETCH(QString, accounts);
        QFETCH(QString, resourceName);
        QFETCH(QString, resource);
        QFETCH(QString, errorPart);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto write = [&dir](const QString &name, const QString &text) {
            const QString path = dir.filePath(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        };
        // Asks for null and not for empty: a row may want a file that exists but holds nothing
        // usable, which is different from no file.
        if (!accounts.isNull())
            write(QStringLiteral("accounts.json"), accounts);
        if (!resourceName.isNull())
            write(QStringLiteral("resources/") + resourceName, resource);
        DevServer server;
        QString error;
        const bool loaded = server.load(dir.path(), &error);
        QCOMPARE(loaded, errorPart.isNull());
        // The message has to point at the cause, by the file's name or the word for what is wrong,
        // so that whoever edits the fixtures can find it.
        if (!loaded)
            QVERIFY2(error.contains(errorPart), qPrintable(error));
        // A folder that does not exist is refused too, and in the valid row this holds for a
        // server that has already loaded another folder.
        QVERIFY(!server.load(dir.filePath(QStringLiteral("no-such-folder")), &error));
    }
};

// Runs with a QCoreApplication, which provides the event loop that the network requests and signal
// spies need, without requiring a display.
QTEST_GUILESS_MAIN(TestDevServer)

#include "tst_devserver.moc"
