// Pictures from the server reach `Image` items as "image://pictures/<n>":
// the store keeps their bytes, the provider reads them at the size asked.
#include "PictureImageProvider.h"
#include "PictureStore.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTest>

namespace {

// Encodes a picture of one colour as JPEG in memory. The buffer writes straight into the byte
// array, so no file is needed.
QByteArray jpeg(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QString idOf(const QString &url)
{
    return url.mid(QStringLiteral("image://pictures/").size());
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The store is static and outlives a test, so
    // pictures left in it would upset the counts that the eviction test relies on.
    void init() { PictureStore::clear(); }

    void eachPictureGetsAUrlOfItsOwn()
    {
        // The same bytes are put twice on purpose: equal pictures are not merged under one URL.
        const QString first = PictureStore::put("one");
        const QString second = PictureStore::put("one");
        QVERIFY(first.startsWith(QStringLiteral("image://pictures/")));
        QVERIFY(first != second);
        QCOMPARE(TestSupport::pictureBytes(first), QByteArray("one"));
        QCOMPARE(TestSupport::pictureBytes(second), QByteArray("one"));
        QVERIFY(PictureStore::holds(first));
        // No bytes, no picture.
        QCOMPARE(PictureStore::put(QByteArray()), QString());
    }

    void onlyANumberNamesAPicture()
    {
        const QString id = idOf(PictureStore::put("kept"));
        QCOMPARE(PictureStore::bytes(id), QByteArray("kept"));
        const QStringList wrong { QString(), id + "?x=1", "../" + id, "-" + id, id + "/", " " + id,
            QStringLiteral("\u0661"), QStringLiteral("99999999999999999999999") };
        for (const QString &other : wrong)
            QVERIFY2(PictureStore::bytes(other).isEmpty(), qPrintable(other));
    }

    void theOldestGoFirstAndTheNewestStays()
    {
        const QString oldest = PictureStore::put("0");
        const QString read = PictureStore::put("1");
        // Together with the two pictures above, this fills the store to exactly MaxPictures, so
        // the next put has to drop one.
        for (int i = 2; i < PictureStore::MaxPictures; ++i)
            PictureStore::put(QByteArray::number(i));
        // A picture read again is kept as if it were new.
        QVERIFY(!PictureStore::bytes(idOf(read)).isEmpty());
        const QString newest = PictureStore::put("last");
        QVERIFY(!PictureStore::holds(oldest));
        QVERIFY(PictureStore::holds(read));
        QVERIFY(PictureStore::holds(newest));

        // One picture past the whole size is still kept, alone.
        const QString huge = PictureStore::put(QByteArray(PictureStore::MaxBytes + 1, 'x'));
        QVERIFY(PictureStore::holds(huge));
        QVERIFY(!PictureStore::holds(newest));
        PictureStore::clear();
        QVERIFY(!PictureStore::holds(huge));
    }

    void providerReadsThePictureAtTheSizeAsked()
    {
        const QString url = PictureStore::put(jpeg(QSize(64, 32), Qt::red));
        PictureImageProvider provider;
        QSize size;
        QImage image = provider.requestImage(idOf(url), &size, QSize());
        QCOMPARE(image.size(), QSize(64, 32));
        QCOMPARE(size, QSize(64, 32));
        image = provider.requestImage(idOf(url), &size, QSize(16, 0));
        QCOMPARE(image.size(), QSize(16, 8));
        // The middle of the 16 by 8 image. JPEG is lossy, so the red is compared with a limit and
        // not with 255.
        QVERIFY(qRed(image.pixel(8, 4)) > 200);
        // Gone or never kept: nothing to draw.
        PictureStore::clear();
        QVERIFY(provider.requestImage(idOf(url), &size, QSize()).isNull());
        QVERIFY(provider.requestImage(QStringLiteral("x"), &size, QSize()).isNull());
        // Bytes that are no picture.
        const QString broken = PictureStore::put("\xFF\xD8\xFF broken");
        QVERIFY(provider.requestImage(idOf(broken), &size, QSize()).isNull());
    }

    void anImageShowsItThroughTheEngine()
    {
        QQmlEngine engine;
        // The engine takes ownership of the provider, so nothing here deletes it.
        engine.addImageProvider(QLatin1String(PictureStore::Provider), new PictureImageProvider);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { asynchronous: true }", QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        image->setProperty("source", PictureStore::put(jpeg(QSize(20, 10), Qt::blue)));
        // The image loads asynchronously, so the check is repeated while events are processed,
        // until it holds or time runs out.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(image->property("sourceSize").toSize(), QSize(20, 10));
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
