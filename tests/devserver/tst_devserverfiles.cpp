#include "DevServer.h"
#include "DevSampleFiles.h"
#include "DevServerCalls.h"
#include "DevZip.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

// The files the development server reads: a ZIP of product photos is
// previewed from what the archive holds and applied as previewed, and
// nothing else.
class TestDevServerFiles : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    struct Run
    {
        DevServer server;
        std::unique_ptr<DevServerCalls> calls;
    };

    static std::unique_ptr<Run> start()
    {
        auto run = std::make_unique<Run>();
        QString error;
        if (!run->server.load(DevServer::defaultFixtures(), &error) || !run->server.listen())
            return nullptr;
        run->calls = std::make_unique<DevServerCalls>(run->server);
        if (!run->calls->signIn())
            return nullptr;
        return run;
    }

    static QByteArray picture(int width, int height, const char *format = "JPEG")
    {
        return DevSampleFiles::picture(width, height, format);
    }

    static QJsonArray photosOf(DevServerCalls &calls, const QString &product)
    {
        return calls.get(QStringLiteral("/api/v1/products/%1/photos").arg(product))
            .object.value(QLatin1String("items"))
            .toArray();
    }

    static Answer previewPhotos(DevServerCalls &calls, const QByteArray &zip)
    {
        return calls.sendBytes("POST",
            QStringLiteral("/api/v1/photo-import/preview?idempotency_key=%1")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)),
            zip);
    }

    static Answer applyPhotos(DevServerCalls &calls, const QJsonObject &batch)
    {
        return calls.send("POST",
            QStringLiteral("/api/v1/photo-import/%1/apply")
                .arg(batch.value(QLatin1String("id")).toString()),
            { { QStringLiteral("idempotency_key"),
                  QUuid::createUuid().toString(QUuid::WithoutBraces) },
                { QStringLiteral("expected_hash"), batch.value(QLatin1String("expected_hash")) } });
    }

    static QStringList column(const QJsonArray &rows, const char *key)
    {
        QStringList values;
        for (const QJsonValue &row : rows)
            values << row.toObject().value(QLatin1String(key)).toVariant().toString();
        return values;
    }

private slots:
    // An archive of two pictures for one product and one for another is
    // previewed as those three photos, and applied it adds exactly them, as
    // JPEG, to the two galleries; a second apply adds nothing.
    void photoArchiveAddsWhatItHolds_data()
    {
        QTest::addColumn<bool>("deflate");
        QTest::newRow("stored") << false;
        QTest::newRow("deflated, as archivers make it") << true;
    }

    void photoArchiveAddsWhatItHolds()
    {
        QFETCH(bool, deflate);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonArray cableBefore = photosOf(calls, QStringLiteral("prd-cat6"));
        const QJsonArray cordBefore = photosOf(calls, QStringLiteral("prd-ttr-2x1"));
        const QByteArray zip = DevZip::archive(
            { { "fotolar/prd-cat6.jpg", picture(320, 240) },
                { "fotolar/prd-cat6__2.png", picture(100, 80, "PNG") },
                { "prd-ttr-2x1.JPG", picture(64, 64) }, { "__MACOSX/._prd-cat6.jpg", "x" } },
            deflate);
        const Answer preview = previewPhotos(calls, zip);
        QCOMPARE(preview.status, 200);
        const QJsonObject batch = preview.object;
        QCOMPARE(batch.value(QLatin1String("photo_count")).toInt(), 3);
        QCOMPARE(batch.value(QLatin1String("product_count")).toInt(), 2);
        QCOMPARE(batch.value(QLatin1String("total")).toInt(), 3);
        QVERIFY(batch.value(QLatin1String("errors")).toArray().isEmpty());
        QVERIFY(batch.value(QLatin1String("can_apply")).toBool());
        const QJsonArray rows = batch.value(QLatin1String("items")).toArray();
        QCOMPARE(column(rows, "filename"),
            QStringList({ "fotolar/prd-cat6.jpg", "fotolar/prd-cat6__2.png", "prd-ttr-2x1.JPG" }));
        QCOMPARE(column(rows, "product_id"),
            QStringList({ "prd-cat6", "prd-cat6", "prd-ttr-2x1" }));
        QCOMPARE(column(rows, "sku"), QStringList({ "KBL-CAT6-305", "KBL-CAT6-305", "KBL-TTR-21" }));
        QCOMPARE(column(rows, "status"), QStringList({ "READY", "READY", "READY" }));
        QCOMPARE(column(rows, "width"), QStringList({ "320", "100", "64" }));
        QCOMPARE(column(rows, "height"), QStringList({ "240", "80", "64" }));
        // The preview adds nothing.
        QCOMPARE(photosOf(calls, QStringLiteral("prd-cat6")), cableBefore);

        const Answer applied = applyPhotos(calls, batch);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("added")).toInt(), 3);
        QCOMPARE(applied.object.value(QLatin1String("product_count")).toInt(), 2);
        const QJsonArray cable = photosOf(calls, QStringLiteral("prd-cat6"));
        QCOMPARE(cable.size(), cableBefore.size() + 2);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-ttr-2x1")).size(), cordBefore.size() + 1);
        // Each added photo reads back as the JPEG of the picture sent.
        for (qsizetype i = cableBefore.size(); i < cable.size(); ++i) {
            const QJsonObject photo = cable.at(i).toObject();
            const Answer file = calls.get(QStringLiteral("/api/v1/products/prd-cat6/photos/%1/file")
                                              .arg(photo.value(QLatin1String("id")).toString()));
            QCOMPARE(file.status, 200);
            QVERIFY(file.body.startsWith("\xFF\xD8\xFF"));
            const QImage image = QImage::fromData(file.body, "JPEG");
            QCOMPARE(image.width(), photo.value(QLatin1String("width")).toInt());
            QCOMPARE(image.height(), photo.value(QLatin1String("height")).toInt());
        }
        QCOMPARE(applyPhotos(calls, batch).status, 409);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-cat6")).size(), cableBefore.size() + 2);
    }

    // What is not a ZIP of photos is refused whole; an archive with a file
    // that cannot be taken lists it with its reason, beside the photos that
    // could, and applies nothing.
    void photoArchiveRefusesWhatItCannotTake_data()
    {
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("refused");
        const QByteArray photo = picture(40, 30);
        QTest::newRow("not a ZIP") << picture(10, 10) << 422 << QString();
        QTest::newRow("a ZIP cut short") << DevZip::archive({ { "prd-cat6.jpg", photo } }).left(60)
                                         << 422 << QString();
        QTest::newRow("an empty ZIP") << DevZip::archive({}) << 422 << QString();
        QTest::newRow("a text file") << DevZip::archive(
            { { "prd-cat6.jpg", photo }, { "notlar.txt", "fiyatlar" } }) << 200 << "notlar.txt";
        QTest::newRow("no such product") << DevZip::archive(
            { { "prd-cat6.jpg", photo }, { "prd-yok.jpg", photo } }) << 200 << "prd-yok.jpg";
        QTest::newRow("text named as a picture")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "prd-ttr-2x1.jpg", "JFIF değil" } })
            << 200 << "prd-ttr-2x1.jpg";
        QTest::newRow("the same photo twice")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "eski/prd-cat6.jpg", photo } })
            << 200 << "eski/prd-cat6.jpg";
        // The cable has one photo already.
        QList<QPair<QByteArray, QByteArray>> twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append({ "prd-cat6__" + QByteArray::number(i) + ".jpg", photo });
        QTest::newRow("a 13th active photo of a product")
            << DevZip::archive(twelve) << 200 << "prd-cat6__12.jpg";
    }

    void photoArchiveRefusesWhatItCannotTake()
    {
        QFETCH(QByteArray, upload);
        QFETCH(int, status);
        QFETCH(QString, refused);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonArray before = photosOf(calls, QStringLiteral("prd-cat6"));
        const Answer preview = previewPhotos(calls, upload);
        QCOMPARE(preview.status, status);
        if (status != 200) {
            QVERIFY(!preview.object.value(QLatin1String("error"))
                         .toObject()
                         .value(QLatin1String("message"))
                         .toString()
                         .isEmpty());
            return;
        }
        const QJsonObject batch = preview.object;
        QVERIFY(!batch.value(QLatin1String("can_apply")).toBool());
        const QJsonArray errors = batch.value(QLatin1String("errors")).toArray();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().toObject().value(QLatin1String("filename")).toString(), refused);
        QVERIFY(!errors.first().toObject().value(QLatin1String("message")).toString().isEmpty());
        const QJsonArray rows = batch.value(QLatin1String("items")).toArray();
        for (const QJsonValue &row : rows) {
            const bool bad = row.toObject().value(QLatin1String("filename")).toString() == refused;
            QCOMPARE(row.toObject().value(QLatin1String("status")).toString(),
                bad ? QStringLiteral("ERROR") : QStringLiteral("READY"));
            QCOMPARE(row.toObject().value(QLatin1String("error")).isString(), bad);
        }
        QCOMPARE(applyPhotos(calls, batch).status, 409);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-cat6")), before);
    }

    // The rows come 20 a page, the second page from the same preview.
    void photoArchivePagesItsRows()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonObject batch = previewPhotos(calls,
            DevSampleFiles::photoArchive(
                { { QStringLiteral("prd-cat6"), 11 }, { QStringLiteral("prd-ttr-2x1"), 11 } }))
                                      .object;
        QCOMPARE(batch.value(QLatin1String("total")).toInt(), 22);
        QCOMPARE(batch.value(QLatin1String("items")).toArray().size(), 20);
        const Answer second = calls.get(QStringLiteral("/api/v1/photo-import/%1?page=2")
                                            .arg(batch.value(QLatin1String("id")).toString()));
        QCOMPARE(second.status, 200);
        QCOMPARE(second.object.value(QLatin1String("page")).toInt(), 2);
        QCOMPARE(column(second.object.value(QLatin1String("items")).toArray(), "filename"),
            QStringList({ "prd-ttr-2x1__10.jpg", "prd-ttr-2x1__11.jpg" }));
        QCOMPARE(calls.get(QStringLiteral("/api/v1/photo-import/zip-yok")).status, 404);
    }
};

QTEST_MAIN(TestDevServerFiles)
#include "tst_devserverfiles.moc"
