#include "DevSampleFiles.h"
#include "DevServerProcess.h"
#include "DevZip.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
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

// What no file can do to the development server: a workbook, an archive or
// a PDF that costs far more to read than it weighs is answered at once,
// and while it is, another account's read is answered; the largest photo
// archive a person sends is previewed without decoding its photos.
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

    // A file sent, and another account's read asked for once the file is
    // with the server.
    struct Sent
    {
        int status = 0;
        QByteArray body;
        // From the moment the file was sent whole to its answer.
        qint64 answeredAfter = -1;
        int readStatus = 0;
        qint64 readAfter = -1;
    };

    Sent sendWhileAnotherReads(
        const QString &target, const QByteArray &file, const QByteArray &type)
    {
        QNetworkRequest upload = request(*m_uploader, target);
        upload.setHeader(QNetworkRequest::ContentTypeHeader, type);
        // A list another account reads.
        const QNetworkRequest read
            = request(*m_reader, QStringLiteral("/api/v1/products?page=1&page_size=20"));
        Sent sent;
        QElapsedTimer sending;
        QElapsedTimer reading;
        std::unique_ptr<QNetworkReply> answered;
        std::unique_ptr<QNetworkReply> sender(m_uploader->network.post(upload, file));
        const auto sentWhole = [&] {
            if (answered)
                return;
            sending.start();
            reading.start();
            answered.reset(m_reader->network.get(read));
            connect(answered.get(), &QNetworkReply::finished, this,
                [&] { sent.readAfter = reading.elapsed(); });
        };
        connect(sender.get(), &QNetworkReply::uploadProgress, this, [&](qint64 done, qint64 total) {
            if (total > 0 && done == total)
                sentWhole();
        });
        connect(sender.get(), &QNetworkReply::finished, this, [&] {
            sentWhole();
            sent.answeredAfter = sending.elapsed();
        });
        sent.body = finished(sender.get());
        sent.status = sender->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        finished(answered.get());
        sent.readStatus = answered->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return sent;
    }

    // A photo of `width` × `height` with a camera's grain, which weighs
    // as a phone's JPEG of it.
    static QByteArray noisyJpeg(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int grain = int(noise.bounded(24));
                line[x]
                    = qRgb((x / 16 + grain) & 0xFF, (y / 12 + grain) & 0xFF, (x + y) / 28 & 0xFF);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 60);
        return bytes;
    }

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
    // wide), a sheet of 600 000 rows, an archive whose 100 entries all
    // name one entry of 20 MiB of zeros (2 GB unpacked), and price lists
    // (DevSampleFiles::CostlyPdf) that unpack to gigabytes, nest, draw
    // themselves or name their codes beyond count. A price list whose cost
    // was only in how it was read is answered with its rows.
    void costlyFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("status");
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
        QTest::newRow("wide sheet, catalog workbook") << catalog << wide << xlsx << 422 << "XFD1";
        QTest::newRow("wide sheet, stock preview") << stock << wide << xlsx << 422 << "XFD1";
        QTest::newRow("long sheet, catalog workbook")
            << catalog << longSheet << xlsx << 422 << "en fazla 5000 kaynak satırı";
        QTest::newRow("long sheet, stock preview")
            << stock << longSheet << xlsx << 422 << "en fazla 500 satır";
        QTest::newRow("archive bomb, photo import")
            << QStringLiteral("/api/v1/photo-import/preview?idempotency_key=") << bomb << zip << 422
            << "ZIP";
        QTest::newRow("archive bomb, catalog package")
            << QStringLiteral("/api/v1/catalogs/packages/preview?idempotency_key=") << bomb << zip
            << 422 << "ZIP";

        using DevSampleFiles::CostlyPdf;
        const QString priceList = QStringLiteral("/api/v1/catalogs/imports/pdf?manufacturer_code="
                                                 "NOAS&price_basis=NET&filename=liste.pdf"
                                                 "&idempotency_key=");
        const QByteArray pdf("application/pdf");
        const struct
        {
            const char *name;
            CostlyPdf kind;
            int status;
            const char *said;
        } pdfs[] = {
            { "contents that unpack to 2 GB", CostlyPdf::Unpacking, 422, "MB sınırını aşıyor" },
            { "one stream named 2000 times", CostlyPdf::RepeatedContents, 422,
                "MB sınırını aşıyor" },
            { "arrays 100 000 deep", CostlyPdf::Nested, 422, "bozuk" },
            { "a form that draws itself", CostlyPdf::SelfDrawing, 422, "karmaşık" },
            { "a font naming its codes 20 000 times", CostlyPdf::WideFont, 422, "karmaşık" },
            { "2500 pages", CostlyPdf::ManyPages, 422, "en fazla 2000 sayfa" },
            { "a page of a million values", CostlyPdf::ManyValues, 422, "karmaşık" },
            { "100 000 objects of one object stream", CostlyPdf::PackedObjects, 200, "" },
        };
        for (const auto &row : pdfs) {
            const QByteArray file = DevSampleFiles::costlyPdf(row.kind);
            QVERIFY2(file.size() < 1024 * 1024, row.name);
            QTest::addRow("price list, %s", row.name)
                << priceList << file << pdf << row.status << row.said;
        }
    }

    void costlyFilesAreRefusedAtOnce()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, type);
        QFETCH(int, status);
        QFETCH(QString, said);
        const Sent sent = sendWhileAnotherReads(target + key(), file, type);
        QVERIFY2(sent.status == status, sent.body.left(300).constData());
        const QJsonObject error
            = QJsonDocument::fromJson(sent.body).object().value(QLatin1String("error")).toObject();
        QVERIFY2(
            error.value(QLatin1String("message")).toString().contains(said), sent.body.constData());
        QCOMPARE(sent.readStatus, 200);
        // The work is some tens of milliseconds; the bounds leave a loaded
        // machine room, and are far below what reading the whole file costs
        // (seconds, or the server's memory).
        QVERIFY2(
            sent.answeredAfter < 500 * kSlower, qPrintable(QString::number(sent.answeredAfter)));
        QVERIFY2(sent.readAfter < 1000 * kSlower, qPrintable(QString::number(sent.readAfter)));
    }

    // The largest photo archive the client sends: 25 MiB of photos of 12
    // megapixels as a phone takes them, and a PNG of as many pixels as one
    // archive may have turned into JPEG. Its preview takes every photo,
    // reading the JPEGs' headers only; decoding them would cost some 0.3 s
    // a photo, five seconds in all, and keep every other client waiting.
    void largestPhotoArchiveKeepsNoOneWaiting()
    {
        const QByteArray photo = noisyJpeg(4000, 3000);
        QVERIFY2(photo.size() > 1024 * 1024 && photo.size() <= 5 * 1024 * 1024,
            qPrintable(QString::number(photo.size())));
        const QByteArray png = DevSampleFiles::picture(2000, 2000, "PNG");
        // Two products' photos, each product within its twelve.
        QList<QPair<QByteArray, QByteArray>> files { { "prd-ttr-2x1.png", png } };
        for (int n = 2; png.size() + (n - 1) * photo.size() <= 25 * 1024 * 1024 - 65536; ++n)
            files.append(
                { (n % 2 ? "prd-ttr-2x1__" : "prd-cat6__") + QByteArray::number(n / 2 + 1) + ".jpg",
                    photo });
        const QByteArray zip = DevZip::archive(files);
        QVERIFY2(zip.size() <= 25 * 1024 * 1024 && zip.size() > 24 * 1024 * 1024,
            qPrintable(QString::number(zip.size())));

        const Sent sent = sendWhileAnotherReads(
            QStringLiteral("/api/v1/photo-import/preview?idempotency_key=") + key(), zip,
            "application/zip");
        QVERIFY2(sent.status == 200, sent.body.left(300).constData());
        const QJsonObject batch = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(batch.value(QLatin1String("photo_count")).toInt(), files.size());
        QVERIFY(batch.value(QLatin1String("can_apply")).toBool());
        QCOMPARE(sent.readStatus, 200);
        // The work of it is some tenths of a second. The bound leaves a
        // loaded machine room for taking in 25 MiB and hashing them as
        // well, and is far below what decoding the photos costs.
        QVERIFY2(
            sent.answeredAfter < 3000 * kSlower, qPrintable(QString::number(sent.answeredAfter)));
        QVERIFY2(sent.readAfter < 3000 * kSlower, qPrintable(QString::number(sent.readAfter)));
    }
};

QTEST_GUILESS_MAIN(TestDevServerFileLimits)
#include "tst_devserverfilelimits.moc"
