#include "DevServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The development server: sign-in from the fixture accounts, the profile of
// the signed-in user and the fixture resources behind the bearer token.
class TestDevServer : public QObject
{
    Q_OBJECT

private:
    struct Answer
    {
        int status = 0;
        QJsonObject object;
    };

    Answer send(const QByteArray &method, const QString &path, const QJsonObject &body = QJsonObject(),
                const QByteArray &token = QByteArray())
    {
        QNetworkRequest request(m_server.url().resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = method == "GET"
            ? m_network.get(request)
            : m_network.sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.object = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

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
        QNetworkRequest request(url);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = network.sendCustomRequest(request, method);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        File file { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->rawHeader("Content-Type"), reply->readAll() };
        reply->deleteLater();
        return file;
    }

    QByteArray signIn(const QString &username, const QString &password)
    {
        const Answer answer = send("POST", QStringLiteral("/api/v1/auth/login"),
            { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
        return answer.object.value(QLatin1String("access_token")).toString().toLatin1();
    }

    DevServer m_server;
    QNetworkAccessManager m_network;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_server.listen());
        QCOMPARE(m_server.url().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(m_server.url().scheme(), QStringLiteral("http"));
        QVERIFY(m_server.resources().contains(QStringLiteral("GET /api/v1/users")));
        QVERIFY(m_server.resources().contains(QStringLiteral("GET /api/v1/lookups/warehouses")));
    }

    void signInChecksTheAccount_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("master") << "yonetici" << "yarnelit-gelistirme" << 200;
        QTest::newRow("seller") << "satis" << "yarnelit-gelistirme" << 200;
        QTest::newRow("wrong password") << "yonetici" << "yanlis" << 401;
        QTest::newRow("password of another case") << "yonetici" << "Yarnelit-gelistirme" << 401;
        QTest::newRow("unknown user") << "kimse" << "yarnelit-gelistirme" << 401;
        QTest::newRow("empty") << "" << "" << 401;
    }

    void signInChecksTheAccount()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(int, status);
        const Answer answer = send("POST", QStringLiteral("/api/v1/auth/login"),
            { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
        QCOMPARE(answer.status, status);
        if (status == 200) {
            QVERIFY(answer.object.value(QLatin1String("access_token")).toString().size() >= 32);
            QVERIFY(answer.object.value(QLatin1String("expires_in")).toInt() > 0);
        } else {
            QCOMPARE(answer.object.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString(),
                     QStringLiteral("Kullanıcı adı veya parola hatalı."));
        }
    }

    void profileBelongsToTheToken()
    {
        const QByteArray master = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QByteArray seller = signIn(QStringLiteral("satis"), QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(master != seller);
        const Answer mine = send("GET", QStringLiteral("/api/v1/auth/me"), {}, master);
        QCOMPARE(mine.status, 200);
        QCOMPARE(mine.object.value(QLatin1String("role")).toString(), QStringLiteral("MASTER"));
        QCOMPARE(mine.object.value(QLatin1String("username")).toString(), QStringLiteral("yonetici"));
        const Answer theirs = send("GET", QStringLiteral("/api/v1/auth/me"), {}, seller);
        QCOMPARE(theirs.object.value(QLatin1String("role")).toString(), QStringLiteral("SELLER"));
        QCOMPARE(send("GET", QStringLiteral("/api/v1/auth/me")).status, 401);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/auth/me"), {}, "not-a-token").status, 401);
    }

    void resourcesNeedASession()
    {
        const QByteArray token = signIn(QStringLiteral("depo"), QStringLiteral("yarnelit-gelistirme"));
        QCOMPARE(send("GET", QStringLiteral("/api/v1/users?page=1&page_size=20")).status, 401);
        const Answer users = send("GET", QStringLiteral("/api/v1/users?page=1&page_size=20"), {}, token);
        QCOMPARE(users.status, 200);
        QCOMPARE(users.object.value(QLatin1String("total")).toInt(), 4);
        QCOMPARE(users.object.value(QLatin1String("items")).toArray().size(), 4);
        const Answer unknown = send("GET", QStringLiteral("/api/v1/nothing-here"), {}, token);
        QCOMPARE(unknown.status, 404);
        QCOMPARE(send("POST", QStringLiteral("/api/v1/users"), {}, token).status, 404);
    }

    // A fixture named with "~key=value" answers only requests whose query
    // carries that item; every other query gets the plain fixture.
    void queryVariantsAnswerTheirPage_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("page");
        QTest::newRow("page 2") << "/api/v1/photo-import/zip-nym-0001?page=2" << 2;
        QTest::newRow("page 1") << "/api/v1/photo-import/zip-nym-0001?page=1" << 1;
        QTest::newRow("no query") << "/api/v1/photo-import/zip-nym-0001" << 1;
        QTest::newRow("another item") << "/api/v1/photo-import/zip-nym-0001?sayfa=2" << 1;
    }

    void queryVariantsAnswerTheirPage()
    {
        QFETCH(QString, target);
        QFETCH(int, page);
        QVERIFY(m_server.resources().contains(
            QStringLiteral("GET /api/v1/photo-import/zip-nym-0001?page=2")));
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        QCOMPARE(send("GET", target).status, 401);
        const Answer answer = send("GET", target, {}, token);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object.value(QLatin1String("page")).toInt(), page);
        QCOMPARE(
            answer.object.value(QLatin1String("id")).toString(), QStringLiteral("zip-nym-0001"));
    }

    // A fixture named with "~key=value" also answers a request whose JSON
    // body holds that string: the visit preview of one team is free of
    // conflicts, every other team's clashes.
    void bodyVariantsAnswerTheirPreview_data()
    {
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("free team") << "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02" << true;
        QTest::newRow("busy team") << "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" << false;
        QTest::newRow("no team") << QString() << false;
    }

    void bodyVariantsAnswerTheirPreview()
    {
        QFETCH(QString, team);
        QFETCH(bool, canSave);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        QJsonObject body { { QStringLiteral("work_date"), QStringLiteral("2025-03-17") } };
        if (!team.isEmpty())
            body.insert(QStringLiteral("team_id"), team);
        const Answer answer
            = send("POST", QStringLiteral("/api/v1/field/dispatches/preview"), body, token);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object.value(QLatin1String("can_save")).toBool(), canSave);
    }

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
        QVERIFY(pdf.body.trimmed().endsWith("%%EOF"));
    }

    // The stock import: a preview with rows of every operation, its apply
    // and a real workbook as the template.
    void stockImportIsServed()
    {
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const Answer preview = send("POST",
            QStringLiteral("/api/v1/imports/preview?kind=STOCK&mode=BALANCE&document_reference=S-1"),
            {}, token);
        QCOMPARE(preview.status, 200);
        QStringList operations;
        for (const QJsonValue row : preview.object.value(QLatin1String("rows")).toArray())
            operations << row.toObject().value(QLatin1String("operation")).toString();
        QCOMPARE(operations, (QStringList { "BALANCE", "RECEIPT", "CREATE", "UPDATE" }));
        const QString id = preview.object.value(QLatin1String("id")).toString();
        const Answer applied
            = send("POST", QStringLiteral("/api/v1/imports/%1/apply").arg(id), {}, token);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("movements")).toArray().size(), 2);
        const File workbook = fetch(m_network, "GET",
            m_server.url().resolved(QUrl(QStringLiteral("/api/v1/imports/template"))), token);
        QCOMPARE(workbook.status, 200);
        QVERIFY(workbook.body.startsWith("PK"));
    }

    // A fixture file that is no JSON is served byte for byte with the content
    // type of its extension; files of other kinds are no resources.
    void filesAreServedWithTheTypeOfTheirExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("pdf") << "GET/api/v1/x/7/pdf.pdf" << QByteArray("GET") << "/api/v1/x/7/pdf"
                             << 200 << QByteArray("application/pdf");
        QTest::newRow("jpg") << "GET/api/v1/photos/p 1/image.jpg" << QByteArray("GET")
                             << "/api/v1/photos/p%201/image" << 200 << QByteArray("image/jpeg");
        QTest::newRow("xlsx")
            << "GET/api/v1/template.xlsx" << QByteArray("GET") << "/api/v1/template" << 200
            << QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        QTest::newRow("zip") << "POST/api/v1/export.zip" << QByteArray("POST") << "/api/v1/export"
                             << 200 << QByteArray("application/zip");
        QTest::newRow("other files are no resources")
            << "GET/api/v1/notes.txt" << QByteArray("GET") << "/api/v1/notes" << 404
            << QByteArray("application/json");
    }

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
        if (status == 200)
            QCOMPARE(answer.body, bytes);
    }

    void requestLogNeverKeepsSecrets()
    {
        // The program forgets each request once answered; nothing with the
        // password stays in memory.
        DevServer server;
        QString error;
        QVERIFY(server.load(DevServer::defaultFixtures(), &error));
        QVERIFY(server.listen());
        server.setKeepRequestLog(false);
        QNetworkRequest request(server.url().resolved(QUrl(QStringLiteral("/api/v1/auth/login"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = m_network.post(request, R"({"username":"depo","password":"yarnelit-gelistirme"})");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        reply->deleteLater();
        QTRY_COMPARE(server.server().requestCount(), 0);
    }

    void fixtureFoldersAreChecked_data()
    {
        QTest::addColumn<QString>("accounts");
        QTest::addColumn<QString>("resourceName");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("errorPart");
        const QString account = QStringLiteral(
            R"([{"username":"a","password":"b","profile":{"id":"1","username":"a","role":"USER"}}])");
        QTest::newRow("missing accounts") << QString() << QString() << QString() << "accounts.json";
        QTest::newRow("accounts not a list") << "{}" << QString() << QString() << "list of accounts";
        QTest::newRow("account without password")
            << R"([{"username":"a","profile":{"id":"1"}}])" << QString() << QString() << "password";
        QTest::newRow("broken resource") << account << "GET/api/v1/users.json" << "{" << "users.json";
        QTest::newRow("resource outside a method folder") << account << "users.json" << "{}" << "method";
        QTest::newRow("valid") << account << "GET/api/v1/users.json" << "{}" << QString();
    }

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
        if (!accounts.isNull())
            write(QStringLiteral("accounts.json"), accounts);
        if (!resourceName.isNull())
            write(QStringLiteral("resources/") + resourceName, resource);
        DevServer server;
        QString error;
        const bool loaded = server.load(dir.path(), &error);
        QCOMPARE(loaded, errorPart.isNull());
        if (!loaded)
            QVERIFY2(error.contains(errorPart), qPrintable(error));
        QVERIFY(!server.load(dir.filePath(QStringLiteral("no-such-folder")), &error));
    }
};

QTEST_GUILESS_MAIN(TestDevServer)

#include "tst_devserver.moc"
