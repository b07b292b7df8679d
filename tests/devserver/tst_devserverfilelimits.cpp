#include "DevSampleFiles.h"
#include "DevServerProcess.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' allocator makes Qt's XML reader, which reallocates at
// every token, some ten times slower: the server's work grows with it.
constexpr int kSlower = 3;
#else
constexpr int kSlower = 1;
#endif

// What no file can do to the development server: a workbook or an archive
// that costs far more to read than it weighs is refused at once, and while
// it is, another account's read is answered.
class TestDevServerFileLimits : public QObject
{
    Q_OBJECT

private:
    // A client of its own: its connections, its account's token.
    struct Client
    {
        QNetworkAccessManager network;
        QByteArray token;
    };

    // A server, and its clients, for each case: one file's harm stays its own.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<Client> m_uploader;
    std::unique_ptr<Client> m_reader;

    QNetworkRequest request(const Client &client, const QString &target) const
    {
        QNetworkRequest request(m_server->url().resolved(QUrl(target)));
        if (!client.token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + client.token);
        return request;
    }

    // The answer's body, once it came; a reply the server never answers
    // fails the test by its status.
    static QByteArray finished(QNetworkReply *reply)
    {
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(60000);
        return reply->readAll();
    }

    bool signIn(Client *client, const QString &username)
    {
        QNetworkRequest login = request(*client, QStringLiteral("/api/v1/auth/login"));
        login.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(client->network.post(login,
            QJsonDocument(
                QJsonObject { { QStringLiteral("username"), username },
                    { QStringLiteral("password"), QStringLiteral("yarnelit-gelistirme") } })
                .toJson(QJsonDocument::Compact)));
        client->token = QJsonDocument::fromJson(finished(reply.get()))
                            .object()
                            .value(QLatin1String("access_token"))
                            .toString()
                            .toLatin1();
        return !client->token.isEmpty();
    }

    static QString key() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

private slots:
    void init()
    {
        m_server = std::make_unique<DevServerProcess>();
        m_uploader = std::make_unique<Client>();
        m_reader = std::make_unique<Client>();
        QString error;
        QVERIFY2(m_server->start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM), {}, &error),
            qPrintable(error));
        QVERIFY(signIn(m_uploader.get(), QStringLiteral("yonetici")));
        QVERIFY(signIn(m_reader.get(), QStringLiteral("satis")));
    }

    void cleanup()
    {
        m_uploader.reset();
        m_reader.reset();
        m_server.reset();
    }

    // Each file to each route that reads it: a sheet of 20 000 rows with a
    // cell in its last column (every row of it would be 16 384 cells
    // wide), a sheet of 600 000 rows, and an archive whose 100 entries all
    // name one entry of 20 MiB of zeros (2 GB unpacked).
    void costlyFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("said");
        const QByteArray xlsx("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        const QByteArray wide = DevSampleFiles::wideSheet(20000);
        const QByteArray longSheet = DevSampleFiles::longSheet(600000);
        const QByteArray bomb = DevSampleFiles::overlappingArchive(100, 20 * 1024 * 1024);
        QVERIFY(wide.size() < 150 * 1024);
        QVERIFY(longSheet.size() < 60 * 1024);
        QVERIFY(bomb.size() < 40 * 1024);
        // Each target ends with the key or reference that makes the
        // request a new one.
        const QString catalog
            = QStringLiteral("/api/v1/catalogs/imports/xlsx?mode=CATALOG&idempotency_key=");
        const QString stock
            = QStringLiteral("/api/v1/imports/preview?kind=STOCK&mode=BALANCE&document_reference=");
        const QByteArray zip("application/zip");
        QTest::newRow("wide sheet, catalog workbook") << catalog << wide << xlsx << "XFD1";
        QTest::newRow("wide sheet, stock preview") << stock << wide << xlsx << "XFD1";
        QTest::newRow("long sheet, catalog workbook")
            << catalog << longSheet << xlsx << "en fazla 5000 kaynak satırı";
        QTest::newRow("long sheet, stock preview")
            << stock << longSheet << xlsx << "en fazla 500 satır";
        QTest::newRow("archive bomb, photo import")
            << QStringLiteral("/api/v1/photo-import/preview?idempotency_key=") << bomb << zip
            << "ZIP";
        QTest::newRow("archive bomb, catalog package")
            << QStringLiteral("/api/v1/catalogs/packages/preview?idempotency_key=") << bomb << zip
            << "ZIP";
    }

    void costlyFilesAreRefusedAtOnce()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, type);
        QFETCH(QString, said);
        QNetworkRequest upload = request(*m_uploader, target + key());
        upload.setHeader(QNetworkRequest::ContentTypeHeader, type);
        // The read asked for while the server has the file: a list another
        // account reads.
        const QNetworkRequest read
            = request(*m_reader, QStringLiteral("/api/v1/products?page=1&page_size=20"));
        QElapsedTimer uploading;
        uploading.start();
        std::unique_ptr<QNetworkReply> refused(m_uploader->network.post(upload, file));
        qint64 refusedAfter = -1;
        connect(refused.get(), &QNetworkReply::finished, this,
            [&] { refusedAfter = uploading.elapsed(); });
        QElapsedTimer reading;
        reading.start();
        std::unique_ptr<QNetworkReply> answered(m_reader->network.get(read));
        qint64 answeredAfter = -1;
        connect(answered.get(), &QNetworkReply::finished, this,
            [&] { answeredAfter = reading.elapsed(); });

        const QByteArray refusal = finished(refused.get());
        finished(answered.get());
        QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 422);
        const QJsonObject error
            = QJsonDocument::fromJson(refusal).object().value(QLatin1String("error")).toObject();
        QVERIFY2(
            error.value(QLatin1String("message")).toString().contains(said), refusal.constData());
        QCOMPARE(answered->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The work is some tens of milliseconds; the bounds leave a loaded
        // machine room, and are far below what reading the whole file costs
        // (seconds, or the server's memory).
        QVERIFY2(refusedAfter < 500 * kSlower, qPrintable(QString::number(refusedAfter)));
        QVERIFY2(answeredAfter < 1000 * kSlower, qPrintable(QString::number(answeredAfter)));
    }
};

QTEST_GUILESS_MAIN(TestDevServerFileLimits)
#include "tst_devserverfilelimits.moc"
