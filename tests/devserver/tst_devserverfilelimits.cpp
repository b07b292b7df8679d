#include "DevPdfReader.h"
#include "DevSampleFiles.h"
#include "DevServerCalls.h"
#include "DevXlsx.h"
#include "DevServerProcess.h"
#include "DevZip.h"
#include "RawTraffic.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

// What no file can do to the development server: a workbook, an archive or
// a PDF that costs far more to read than it weighs is answered, and while it
// is, another account's read is answered; the largest photo archive a person
// sends is previewed without decoding its photos. How soon each is answered,
// and how long the read waited meanwhile, are printed here and held to
// their goals by the bench (scripts/bench.sh, "server times"): a loaded
// machine changes them within one run.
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

    // The answer's body, once it came, however long the work took.
    static QByteArray finished(QNetworkReply *reply)
    {
        TestSupport::awaitFinished(reply);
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
    // with the server, on a connection of its own opened then.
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
        // Another account asks who it is, on a fresh connection: no
        // connection the server already serves, nor one its own client
        // kept open, carries it.
        const QNetworkRequest read = request(*m_reader, QStringLiteral("/api/v1/auth/me"));
        QNetworkAccessManager fresh;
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
            answered.reset(fresh.get(read));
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

    // How long another account's read takes alone, on a connection of its
    // own: the least of three, measured when each case starts, on the
    // machine as loaded as it is then.
    qint64 m_alone = 1;

    qint64 readAlone()
    {
        qint64 least = -1;
        for (int round = 0; round < 3; ++round) {
            QNetworkAccessManager fresh;
            QElapsedTimer took;
            took.start();
            std::unique_ptr<QNetworkReply> reply(
                fresh.get(request(*m_reader, QStringLiteral("/api/v1/auth/me"))));
            finished(reply.get());
            least = least < 0 ? took.elapsed() : qMin(least, took.elapsed());
        }
        return qMax<qint64>(1, least);
    }

    // Another account's read, asked for while the server worked on `sent`
    // apart from its connections, was answered and did not wait for that
    // work: it came within half of it. Work of no more than a hundred
    // reads' time keeps no one waiting long, whatever the machine's load
    // adds to a read.
    bool keptNoOneWaiting(const Sent &sent) const
    {
        return sent.readStatus == 200
            && (sent.answeredAfter <= 100 * m_alone || 2 * sent.readAfter <= sent.answeredAfter);
    }
    // The same for work of a fraction of a second done in one piece: the
    // read waited for about that work at most, with a hundred reads' time
    // for the machine's load.
    bool waitedNoMoreThanTheWork(const Sent &sent) const
    {
        return sent.readStatus == 200
            && sent.readAfter <= 2 * sent.answeredAfter + 100 * m_alone;
    }
    QString waited(const Sent &sent) const
    {
        return QStringLiteral("the read %1 ms while the work took %2 ms (a read alone %3 ms)")
            .arg(sent.readAfter)
            .arg(sent.answeredAfter)
            .arg(m_alone);
    }

    // Twice the work took at most about twice the time of the work: `twice`
    // against `once`, both measured in one run, with a hundred reads' time
    // for the machine's load.
    bool aboutTwice(qint64 twice, qint64 once) const
    {
        return twice <= 5 * once / 2 + 100 * m_alone;
    }
    static QString against(const Sent &twice, const Sent &once)
    {
        return QStringLiteral("%1 ms against %2 ms")
            .arg(twice.answeredAfter)
            .arg(once.answeredAfter);
    }

    // The server's memory in RAM, in KiB.
    qint64 resident() const { return RawTraffic::residentKiB(m_server->processId()); }

    // Whether the server's memory comes back to within a few MiB of
    // `start` (KiB): what the allocator and the libraries a first file
    // loads keep. The sanitizer keeps freed memory back for a while to
    // catch its use, so there the figure says nothing.
    bool memoryReturnsTo(qint64 start, qint64 slackKiB = 8 * 1024) const
    {
#ifdef __SANITIZE_ADDRESS__
        Q_UNUSED(start);
        Q_UNUSED(slackKiB);
        return true;
#else
        return TestSupport::waitUntil([&] { return resident() <= start + slackKiB; }, 10000);
#endif
    }

    // A photo of `width` × `height` with a camera's grain, which weighs
    // as a phone's JPEG of it.
    static QByteArray noisyJpeg(int width, int height)
    {
        return noisy(width, height, 24, "JPEG");
    }

    // A picture of `width` × `height` with grain of `grain` levels in
    // `format`: a PNG of 2048 × 2048 with 8 weighs some 3,3 MB, as a
    // person's photo saved as PNG does.
    static QByteArray noisy(int width, int height, int grain, const char *format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int shade = int(noise.bounded(grain));
                line[x]
                    = qRgb((x / 16 + shade) & 0xFF, (y / 12 + shade) & 0xFF, (x + y) / 28 & 0xFF);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format, qstrcmp(format, "JPEG") == 0 ? 60 : -1);
        return bytes;
    }

    // A copy of the development fixtures in `folder` with `count` more
    // active products (STK-00001 and on), none of them moved: the stock of a
    // trading company, one report row a product.
    static bool largeStore(const QString &folder, int count)
    {
        if (!DevServerRun::copyFixtures(folder))
            return false;
        const QString list = QStringLiteral("resources/GET/api/v1/products.json");
        QJsonObject products = DevServerRun::readFixture(folder, list);
        QJsonArray items = products.value(QLatin1String("items")).toArray();
        const QJsonObject shape = items.first().toObject();
        for (int n = 1; n <= count; ++n) {
            QJsonObject product = shape;
            const QString number = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
            product.insert(QStringLiteral("id"), QStringLiteral("prd-stk-") + number);
            product.insert(QStringLiteral("sku"), QStringLiteral("STK-") + number);
            product.insert(QStringLiteral("name"), QStringLiteral("Deneme ürünü ") + number);
            product.insert(QStringLiteral("barcode"), QJsonValue());
            items.append(product);
        }
        products.insert(QStringLiteral("items"), items);
        products.insert(QStringLiteral("total"), items.size());
        return DevServerRun::writeFixture(folder, list, products);
    }

    // `target` read, and another account's read asked for on a connection
    // of its own once the answer's head came: while the server makes its
    // body.
    Sent readWhileAnotherReads(const QString &target)
    {
        const QNetworkRequest read = request(*m_reader, QStringLiteral("/api/v1/auth/me"));
        QNetworkAccessManager fresh;
        Sent sent;
        QElapsedTimer sending;
        QElapsedTimer reading;
        sending.start();
        std::unique_ptr<QNetworkReply> reader(m_uploader->network.get(request(*m_uploader, target)));
        std::unique_ptr<QNetworkReply> answered;
        connect(reader.get(), &QNetworkReply::metaDataChanged, this, [&] {
            if (answered)
                return;
            reading.start();
            answered.reset(fresh.get(read));
            connect(answered.get(), &QNetworkReply::finished, this,
                [&] { sent.readAfter = reading.elapsed(); });
        });
        connect(reader.get(), &QNetworkReply::finished, this,
            [&] { sent.answeredAfter = sending.elapsed(); });
        sent.body = finished(reader.get());
        sent.status = reader->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!answered)
            return sent;
        finished(answered.get());
        sent.readStatus = answered->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return sent;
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
        m_alone = readAlone();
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
        // One shared text of 60 MiB (some 60 KB packed): refused once a
        // cell's worth of it is read.
        const QByteArray longText = DevSampleFiles::longTextSheet(60 * 1024 * 1024);
        QVERIFY(longText.size() < 100 * 1024);
        QTest::newRow("a text of 60 MiB, catalog workbook")
            << catalog << longText << xlsx << 422 << "karakterden uzun";
        QTest::newRow("a text of 60 MiB, stock preview")
            << stock << longText << xlsx << 422 << "karakterden uzun";

        // A PNG of one pixel whose data unpacks to 512 MiB (512 KB of it), on
        // its own, in a photo archive and in a catalog package; a JPEG of
        // 8 × 8 pixels padded to 5 MiB, on its own and fifty of them in a
        // package (some 300 KB).
        const QByteArray pngBomb = DevSampleFiles::pngBomb(512);
        QVERIFY(pngBomb.size() < 1024 * 1024);
        const QString upload
            = QStringLiteral("/api/v1/products/prd-cat6/"
                             "photos?filename=foto.png&expected_version=1&idempotency_key=");
        const QString photoImport = QStringLiteral("/api/v1/photo-import/preview?idempotency_key=");
        const QString package
            = QStringLiteral("/api/v1/catalogs/packages/preview?idempotency_key=");
        const QByteArray unpacking("sıkıştırılmış verisi");
        QTest::newRow("PNG bomb, photo upload")
            << upload << pngBomb << QByteArray("image/png") << 422 << QString(unpacking);
        const QByteArray bombArchive = DevZip::archive({ { "prd-cat6.png", pngBomb } }, true);
        QVERIFY(bombArchive.size() < 64 * 1024);
        QTest::newRow("PNG bomb, photo import")
            << photoImport << bombArchive << zip << 200 << QString(unpacking);
        const QJsonArray catalogs { DevSampleFiles::catalogJson(QStringLiteral("NOAS"),
            QStringLiteral("Paket"),
            QJsonArray { DevSampleFiles::catalogItem(QStringLiteral("NS-PNG-1"),
                QStringLiteral("Resimli ürün"), QStringLiteral("10,00")) }) };
        QTest::newRow("PNG bomb, catalog package")
            << package
            << DevSampleFiles::catalogPackage(
                   QStringLiteral("1"), catalogs, { { QStringLiteral("NOAS/NS-PNG-1"), pngBomb } })
            << zip << 200 << "";
        const QByteArray padded = DevSampleFiles::paddedJpeg(8, 8, 5 * 1024 * 1024);
        QTest::newRow("padded JPEG, photo upload")
            << QString(upload).replace(QLatin1String("foto.png"), QLatin1String("foto.jpg"))
            << padded << QByteArray("image/jpeg") << 422 << "pikselinin tuttuğundan";
    }

    void costlyFilesAreRefusedAtOnce()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, type);
        QFETCH(int, status);
        QFETCH(QString, said);
        const qint64 start = resident();
        QVERIFY(start > 0);
        const Sent sent = sendWhileAnotherReads(target + key(), file, type);
        QVERIFY2(sent.status == status, sent.body.left(300).constData());
        // The refusal, or the first photo's of an archive.
        const QJsonObject answer = QJsonDocument::fromJson(sent.body).object();
        const QJsonObject error = answer.contains(QLatin1String("error"))
            ? answer.value(QLatin1String("error")).toObject()
            : answer.value(QLatin1String("errors")).toArray().first().toObject();
        QVERIFY2(error.value(QLatin1String("message")).toString().contains(said),
            sent.body.left(1000).constData());
        // Another account's read was answered meanwhile. The work is some
        // tens of milliseconds, far below what reading the whole file costs
        // (seconds, and the server's memory, which comes back below): the
        // read waited for about that work at most.
        QCOMPARE(sent.readStatus, 200);
        QVERIFY2(TestSupport::inTime(waitedNoMoreThanTheWork(sent), waited(sent)),
            qPrintable(waited(sent)));
        // Nothing of the file is kept but a refused photo's line of an
        // archive's preview.
        QVERIFY2(memoryReturnsTo(start),
            qPrintable(QStringLiteral("%1 KiB, started at %2").arg(resident()).arg(start)));
    }

    // Files whose reading is linear but long: a price list page of 50 000
    // lines, fifty photos padded to 5 MiB in a package (refused by their
    // headers, before they are unpacked). Answered within a second, as is
    // another account's read meanwhile; the memory kept is the plan's.
    void longFilesAreReadInLinearTime_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("status");
        // What the preview may keep, in MiB.
        QTest::addColumn<int>("kept");
        // The same file of half its length, which takes half the time.
        QTest::addColumn<QByteArray>("half");
        const QString priceList = QStringLiteral("/api/v1/catalogs/imports/pdf?manufacturer_code="
                                                 "NOAS&price_basis=NET&filename=liste.pdf"
                                                 "&idempotency_key=");
        const QByteArray pdf("application/pdf");
        const QString package
            = QStringLiteral("/api/v1/catalogs/packages/preview?idempotency_key=");
        const QByteArray zip("application/zip");
        const QByteArray padded = DevSampleFiles::paddedJpeg(8, 8, 5 * 1024 * 1024);
        // A page of 50 000 price rows (some 360 KB): its text and its rows
        // are read in linear time.
        const auto priceRows = [](int count) {
            QStringList lines { QStringLiteral("NOAS Uzun Fiyat Listesi") };
            for (int n = 0; n < count; ++n)
                lines << QStringLiteral("NS-%1 Ürün %1 12,50 TL").arg(n, 6, 10, QLatin1Char('0'));
            return DevSampleFiles::priceList(lines);
        };
        QTest::newRow("price list, a page of 50 000 lines")
            << priceList << priceRows(50000) << pdf << 200 << 48 << priceRows(25000);

        const auto paddedPackage = [&padded](int count) {
            QJsonArray paddedItems;
            QList<QPair<QString, QByteArray>> paddedPhotos;
            for (int n = 0; n < count; ++n) {
                const QString code = QStringLiteral("NS-DOLGU-%1").arg(n);
                paddedItems.append(DevSampleFiles::catalogItem(
                    code, QStringLiteral("Dolgulu ürün"), QStringLiteral("10,00")));
                paddedPhotos.append({ QStringLiteral("NOAS/") + code, padded });
            }
            return DevSampleFiles::catalogPackage(QStringLiteral("1"),
                { DevSampleFiles::catalogJson(
                    QStringLiteral("NOAS"), QStringLiteral("Dolgulu"), paddedItems) },
                paddedPhotos);
        };
        const QByteArray fifty = paddedPackage(50);
        QVERIFY2(fifty.size() < 512 * 1024, qPrintable(QString::number(fifty.size())));
        QTest::newRow("padded JPEGs, catalog package")
            << package << fifty << zip << 200 << 8 << paddedPackage(25);
    }

    void longFilesAreReadInLinearTime()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, type);
        QFETCH(int, status);
        QFETCH(int, kept);
        QFETCH(QByteArray, half);
        const Sent shorter = sendWhileAnotherReads(target + key(), half, type);
        QVERIFY2(shorter.status == status, shorter.body.left(300).constData());
        const qint64 start = resident();
        QVERIFY(start > 0);
        const Sent sent = sendWhileAnotherReads(target + key(), file, type);
        QVERIFY2(sent.status == status, sent.body.left(300).constData());
        // Another account's read answered meanwhile. Some tenths of a second
        // of work, twice that for a file twice as long; reading the page in
        // the square of its lines took minutes, and unpacking the photos to
        // refuse them seconds.
        QCOMPARE(sent.readStatus, 200);
        QVERIFY2(TestSupport::inTime(
                     aboutTwice(sent.answeredAfter, shorter.answeredAfter), against(sent, shorter)),
            qPrintable(against(sent, shorter)));
        QVERIFY2(TestSupport::inTime(waitedNoMoreThanTheWork(sent), waited(sent)),
            qPrintable(waited(sent)));
        QVERIFY2(memoryReturnsTo(start, kept * 1024),
            qPrintable(QStringLiteral("%1 KiB, started at %2").arg(resident()).arg(start)));
    }

    // A price list of 50 000 new codes, applied: its catalog and the new
    // product cards of its codes are kept in linear time. Looking each code
    // up among the products, and adding each new card to them one by one,
    // took minutes while every other client waited; making 100 000 records
    // still takes some seconds, and another client waits for them.
    void aLongPriceListIsAppliedInLinearTime()
    {
        // The price list of `count` new codes from `first`, previewed and
        // applied.
        const auto applied = [this](int first, int count) {
            QStringList lines { QStringLiteral("NOAS Uzun Fiyat Listesi") };
            for (int n = first; n < first + count; ++n)
                lines << QStringLiteral("NS-%1 Ürün %1 12,50 TL").arg(n, 6, 10, QLatin1Char('0'));
            const Sent previewed = sendWhileAnotherReads(
                QStringLiteral("/api/v1/catalogs/imports/pdf?manufacturer_code=NOAS"
                               "&price_basis=NET&filename=liste.pdf&idempotency_key=")
                    + key(),
                DevSampleFiles::priceList(lines), "application/pdf");
            const QJsonObject plan = QJsonDocument::fromJson(previewed.body).object();
            if (previewed.status != 200 || !plan.value("can_apply").toBool())
                return previewed;
            const QJsonObject body { { "expected_hash", plan.value("expected_hash") },
                { "idempotency_key", key() } };
            return sendWhileAnotherReads(QStringLiteral("/api/v1/catalogs/imports/%1/apply")
                                             .arg(plan.value("id").toString()),
                QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
        };
        const Sent shorter = applied(100000, 25000);
        QVERIFY2(shorter.status == 200, shorter.body.left(300).constData());
        QCOMPARE(QJsonDocument::fromJson(shorter.body).object().value("created").toInt(), 25000);
        const Sent sent = applied(0, 50000);
        QVERIFY2(sent.status == 200, sent.body.left(300).constData());
        QCOMPARE(QJsonDocument::fromJson(sent.body).object().value("created").toInt(), 50000);
        QCOMPARE(sent.readStatus, 200);
        QVERIFY2(TestSupport::inTime(
                     aboutTwice(sent.answeredAfter, shorter.answeredAfter), against(sent, shorter)),
            qPrintable(against(sent, shorter)));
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

        const Sent shorter = sendWhileAnotherReads(
            QStringLiteral("/api/v1/photo-import/preview?idempotency_key=") + key(),
            DevZip::archive(files.first(files.size() / 2)), "application/zip");
        QVERIFY2(shorter.status == 200, shorter.body.left(300).constData());
        const Sent sent = sendWhileAnotherReads(
            QStringLiteral("/api/v1/photo-import/preview?idempotency_key=") + key(), zip,
            "application/zip");
        QVERIFY2(sent.status == 200, sent.body.left(300).constData());
        const QJsonObject batch = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(batch.value(QLatin1String("photo_count")).toInt(), files.size());
        QVERIFY(batch.value(QLatin1String("can_apply")).toBool());
        // The work of it is some tenths of a second, taking in 25 MiB and
        // hashing them, and twice that of half the archive: decoding the
        // photos would cost seconds on top. Another account's read is
        // answered meanwhile, within half of it.
        QCOMPARE(sent.readStatus, 200);
        QVERIFY2(TestSupport::inTime(
                     aboutTwice(sent.answeredAfter, shorter.answeredAfter), against(sent, shorter)),
            qPrintable(against(sent, shorter)));
        QVERIFY2(
            TestSupport::inTime(keptNoOneWaiting(sent), waited(sent)), qPrintable(waited(sent)));
    }

    // The largest catalog JSON file the client sends: 25 MiB of some
    // 220 000 items, counted as rows, not as all their values. Its preview
    // is read apart from the connections, and another account's read is
    // answered within a second meanwhile; it was refused at 200 000 values.
    void largestCatalogJsonIsTaken()
    {
        // A catalog of `count` items, as compact JSON.
        const auto catalogOf = [](int count) {
            QJsonArray items;
            for (int n = 0; n < count; ++n)
                items.append(DevSampleFiles::catalogItem(
                    QStringLiteral("NS-%1").arg(n, 7, 10, QLatin1Char('0')),
                    QStringLiteral("Ürün %1").arg(n), QStringLiteral("12,50")));
            QJsonObject catalog = DevSampleFiles::catalogJson(
                QStringLiteral("NOAS"), QStringLiteral("Büyük"), items);
            catalog.insert(QStringLiteral("idempotency_key"), key());
            return QJsonDocument(catalog).toJson(QJsonDocument::Compact);
        };
        const QByteArray file = catalogOf(220000);
        QVERIFY2(file.size() > 20 * 1024 * 1024 && file.size() <= 25 * 1024 * 1024,
            qPrintable(QString::number(file.size())));
        const Sent shorter
            = sendWhileAnotherReads(QStringLiteral("/api/v1/catalogs/imports/preview"),
                catalogOf(110000), "application/json");
        QVERIFY2(shorter.status == 200, shorter.body.left(300).constData());
        const Sent sent = sendWhileAnotherReads(
            QStringLiteral("/api/v1/catalogs/imports/preview"), file, "application/json");
        QVERIFY2(sent.status == 200, sent.body.left(300).constData());
        const QJsonObject plan = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(plan.value(QLatin1String("total")).toInt(), 220000);
        QVERIFY(plan.value(QLatin1String("can_apply")).toBool());
        QCOMPARE(sent.readStatus, 200);
        QVERIFY2(
            TestSupport::inTime(keptNoOneWaiting(sent), waited(sent)), qPrintable(waited(sent)));
        // Some seconds of work, mostly apart, twice that of half the file.
        QVERIFY2(TestSupport::inTime(
                     aboutTwice(sent.answeredAfter, shorter.answeredAfter), against(sent, shorter)),
            qPrintable(against(sent, shorter)));
    }

    // A catalog JSON file of more items than 25 MiB of the shortest items
    // hold is refused at once, before it is parsed, with the file named
    // and what to change of it; and so is an item that holds far more
    // values than an item has.
    void catalogJsonPastItsRowsIsRefusedAtOnce_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("said");
        const QByteArray item = R"({"manufacturer_code":"A1","name":"B"})";
        QByteArray many = R"({"manufacturer_code":"NOAS","items":[)";
        many.reserve(many.size() + 600001 * (item.size() + 1));
        for (int n = 0; n <= 600000; ++n)
            many += (n ? "," : "") + item;
        many += "]}";
        QTest::newRow("600 001 items")
            << many << "Katalog JSON dosyası en fazla 600000 ürün satırı taşıyabilir";
        QByteArray wide = R"({"manufacturer_code":"NOAS","items":[{"manufacturer_code":"A1",)"
                          R"("name":"B","fields":[)";
        for (int n = 0; n < 100; ++n)
            wide += (n ? ",\"x\"" : "\"x\"");
        wide += "]}]}";
        QTest::newRow("an item of a hundred values") << wide << "dosyanın 1. satırı";
    }

    void catalogJsonPastItsRowsIsRefusedAtOnce()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, said);
        // What reading a catalog of these items costs: a tenth of the
        // largest refused, 60 000 of them, previewed.
        QByteArray read = R"({"manufacturer_code":"NOAS","items":[)";
        for (int n = 0; n < 60000; ++n)
            read += (n ? "," : "")
                + QStringLiteral(R"({"manufacturer_code":"A%1","name":"B"})").arg(n).toLatin1();
        read += "]}";
        const Sent parsed = sendWhileAnotherReads(
            QStringLiteral("/api/v1/catalogs/imports/preview"), read, "application/json");
        QVERIFY2(parsed.status == 200, parsed.body.left(300).constData());
        const Sent sent = sendWhileAnotherReads(
            QStringLiteral("/api/v1/catalogs/imports/preview"), file, "application/json");
        QVERIFY2(sent.status == 413, sent.body.left(300).constData());
        const QString refusal = QJsonDocument::fromJson(sent.body)
                                    .object()
                                    .value(QLatin1String("error"))
                                    .toObject()
                                    .value(QLatin1String("message"))
                                    .toString();
        QVERIFY2(refusal.contains(said), qPrintable(refusal));
        QVERIFY2(refusal.contains(QStringLiteral("Katalog JSON dosyası")), qPrintable(refusal));
        // Refused in the time it takes to look at 23 MB once, never parsed:
        // sooner than a tenth of it is read.
        const QString measured = QStringLiteral("%1 ms, reading a tenth of it %2 ms")
                                     .arg(sent.answeredAfter)
                                     .arg(parsed.answeredAfter);
        QVERIFY2(TestSupport::inTime(sent.answeredAfter <= parsed.answeredAfter, measured),
            qPrintable(measured));
        QCOMPARE(sent.readStatus, 200);
        QVERIFY2(TestSupport::inTime(waitedNoMoreThanTheWork(sent), waited(sent)),
            qPrintable(waited(sent)));
    }

    // Photos in PNG as a person saves them, up to the client's own limits:
    // one of 2048 × 2048 (some 3,3 MB) uploaded, and an archive of eight of
    // 1000 × 1000 previewed and applied. Each is taken, turned into JPEG
    // apart from the connections while another account's read is answered
    // within a second; PNG and WebP photos were refused past 4 megapixels
    // a request.
    void pngPhotosAreTaken()
    {
        const QByteArray large = noisy(2048, 2048, 8, "PNG");
        QVERIFY2(large.size() > 3 * 1024 * 1024 && large.size() <= 5 * 1024 * 1024,
            qPrintable(QString::number(large.size())));
        const Sent uploaded = sendWhileAnotherReads(
            QStringLiteral("/api/v1/products/prd-cat6/photos?filename=raf.png&expected_version=1"
                           "&idempotency_key=")
                + key(),
            large, "application/octet-stream");
        QVERIFY2(uploaded.status == 201, uploaded.body.left(300).constData());
        QCOMPARE(uploaded.readStatus, 200);
        QVERIFY2(TestSupport::inTime(keptNoOneWaiting(uploaded), waited(uploaded)),
            qPrintable(waited(uploaded)));

        QList<QPair<QByteArray, QByteArray>> files;
        for (int n = 1; n <= 4; ++n) {
            const QByteArray number = n == 1 ? QByteArray() : "__" + QByteArray::number(n);
            files.append({ "prd-ttr-2x1" + number + ".png", noisy(1000, 1000, 32 + n, "PNG") });
            files.append({ "prd-priz-ak" + number + ".png", noisy(1000, 1000, 40 + n, "PNG") });
        }
        const QByteArray zip = DevZip::archive(files);
        QVERIFY2(zip.size() <= 25 * 1024 * 1024, qPrintable(QString::number(zip.size())));
        const Sent previewed = sendWhileAnotherReads(
            QStringLiteral("/api/v1/photo-import/preview?idempotency_key=") + key(), zip,
            "application/zip");
        QVERIFY2(previewed.status == 200, previewed.body.left(300).constData());
        const QJsonObject batch = QJsonDocument::fromJson(previewed.body).object();
        QVERIFY2(batch.value(QLatin1String("errors")).toArray().isEmpty(),
            previewed.body.left(600).constData());
        QCOMPARE(batch.value(QLatin1String("photo_count")).toInt(), 8);
        QCOMPARE(previewed.readStatus, 200);
        QVERIFY2(TestSupport::inTime(keptNoOneWaiting(previewed), waited(previewed)),
            qPrintable(waited(previewed)));
        const QJsonObject body { { "expected_hash", batch.value("expected_hash") },
            { "idempotency_key", key() } };
        const Sent applied
            = sendWhileAnotherReads(QStringLiteral("/api/v1/photo-import/%1/apply")
                                        .arg(batch.value(QLatin1String("id")).toString()),
                QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
        QVERIFY2(applied.status == 200, applied.body.left(300).constData());
        QCOMPARE(QJsonDocument::fromJson(applied.body).object().value("added").toInt(), 8);
    }

    // Previews kept until they are applied share one budget: photo
    // archives of 24 MiB previewed one after another drop the oldest once
    // they pass it, and the server's memory stays within it.
    void previewsKeepOneBudget()
    {
        const QByteArray photo = noisyJpeg(4000, 3000);
        // Two products' photos, each product within its twelve.
        QList<QPair<QByteArray, QByteArray>> files;
        for (int n = 2; n * photo.size() <= 24 * 1024 * 1024; ++n)
            files.append(
                { (n % 2 ? "prd-ttr-2x1__" : "prd-cat6__") + QByteArray::number(n / 2 + 1) + ".jpg",
                    photo });
        const QByteArray zip = DevZip::archive(files);
        QVERIFY2(zip.size() > 16 * 1024 * 1024, qPrintable(QString::number(zip.size())));
        const auto preview = [&] {
            return sendWhileAnotherReads(
                QStringLiteral("/api/v1/photo-import/preview?idempotency_key=") + key(), zip,
                "application/zip");
        };
        const Sent first = preview();
        QVERIFY2(first.status == 200, first.body.left(300).constData());
        const QString firstId
            = QJsonDocument::fromJson(first.body).object().value(QLatin1String("id")).toString();
        const qint64 start = RawTraffic::residentKiB(m_server->processId());
        // Past 256 MiB of previews, fewer than the 20 batches kept at most.
        const int rounds = int(256 * 1024 * 1024 / zip.size()) + 2;
        QVERIFY(rounds < 20);
        QString lastId;
        for (int round = 0; round < rounds; ++round) {
            const Sent sent = preview();
            QVERIFY2(sent.status == 200, sent.body.left(300).constData());
            QCOMPARE(sent.readStatus, 200);
            lastId
                = QJsonDocument::fromJson(sent.body).object().value(QLatin1String("id")).toString();
        }
        const auto page = [&](const QString &id) {
            std::unique_ptr<QNetworkReply> reply(m_uploader->network.get(request(*m_uploader,
                QStringLiteral("/api/v1/photo-import/") + id + QStringLiteral("?page=1"))));
            finished(reply.get());
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        };
        QCOMPARE(page(lastId), 200);
        QCOMPARE(page(firstId), 404);
#ifndef __SANITIZE_ADDRESS__
        // What the previews keep, the budget, and some MiB of the allocator's.
        const qint64 grown = RawTraffic::residentKiB(m_server->processId()) - start;
        QVERIFY2(grown < (256 + 64) * 1024, qPrintable(QString::number(grown)));
#endif
    }

    // A report's files hold every row of the filtered report, as the client
    // says they do: the stock report of 30 000 products, saved as a PDF and
    // as a workbook, holds each product once, in the report's order. Each
    // file is made a page at a time while it goes out: another account's
    // read is answered within a second meanwhile, and the memory the file
    // took comes back.
    void aLongReportIsSavedWhole()
    {
        const int count = 30000;
        QTemporaryDir store;
        QVERIFY(store.isValid());
        QVERIFY(largeStore(store.path(), count));
        m_server = std::make_unique<DevServerProcess>();
        QString error;
        QVERIFY2(m_server->start(QStringLiteral(YARNELIT_DEVSERVER_PROGRAM),
                     { QStringLiteral("--fixtures"), store.path() }, &error),
            qPrintable(error));
        QVERIFY(signIn(m_uploader.get(), QStringLiteral("yonetici")));
        QVERIFY(signIn(m_reader.get(), QStringLiteral("satis")));
        const QString query = QStringLiteral(
            "?end_date=2026-03-31&group_by=DAY&start_date=2026-03-01&stock_filter=ALL&page=1"
            "&page_size=20");
        // The report the window shows, and its rows.
        std::unique_ptr<QNetworkReply> shown(m_uploader->network.get(
            request(*m_uploader, QStringLiteral("/api/v1/reports/stock") + query)));
        const QJsonObject report = QJsonDocument::fromJson(finished(shown.get())).object();
        const int total = report.value(QLatin1String("total")).toInt();
        QVERIFY2(total >= count, qPrintable(QString::number(total)));
        QStringList expected;
        for (int n = 1; n <= count; ++n)
            expected << QStringLiteral("STK-%1").arg(n, 5, 10, QLatin1Char('0'));

        for (const QString &format : { QStringLiteral("pdf"), QStringLiteral("xlsx") }) {
            const qint64 start = resident();
            const Sent sent = readWhileAnotherReads(
                QStringLiteral("/api/v1/reports/stock/export/") + format + query);
            QCOMPARE(sent.status, 200);
            QCOMPARE(sent.readStatus, 200);
            QVERIFY2(TestSupport::inTime(keptNoOneWaiting(sent), waited(sent)),
                qPrintable(waited(sent)));
            // Within the client's 16 MiB.
            QVERIFY2(sent.body.size() < 16 * 1024 * 1024,
                qPrintable(QString::number(sent.body.size())));

            // Every product's code, once each, in the report's order.
            QStringList codes;
            if (format == QLatin1String("pdf")) {
                QVERIFY(sent.body.startsWith("%PDF-"));
                QList<QStringList> pages;
                QVERIFY2(DevPdfReader::pages(sent.body, &pages, &error), qPrintable(error));
                for (const QStringList &page : std::as_const(pages)) {
                    for (const QString &line : page) {
                        // A row's first cell is its code.
                        const QString first = line.section(QStringLiteral("  "), 0, 0);
                        if (first.startsWith(QLatin1String("STK-")))
                            codes << first;
                    }
                }
                // Its pages counted on each of them.
                QVERIFY2(pages.last().last().endsWith(
                             QStringLiteral("Sayfa %1 / %1").arg(pages.size())),
                    qPrintable(pages.last().last()));
            } else {
                QVERIFY(sent.body.startsWith("PK"));
                QList<DevXlsx::Row> rows;
                DevXlsx::Limits limits;
                limits.rows = count + 100;
                QVERIFY2(DevXlsx::sheet(sent.body, &rows, &error, limits), qPrintable(error));
                for (const DevXlsx::Row &row : std::as_const(rows)) {
                    if (row.cells.value(0).startsWith(QLatin1String("STK-")))
                        codes << row.cells.value(0);
                }
            }
            QCOMPARE(codes.size(), count);
            QCOMPARE(codes, expected);
            QVERIFY2(memoryReturnsTo(start, 32 * 1024),
                qPrintable(QStringLiteral("%1 KiB, started at %2").arg(resident()).arg(start)));
        }
    }
};

QTEST_GUILESS_MAIN(TestDevServerFileLimits)
#include "tst_devserverfilelimits.moc"
