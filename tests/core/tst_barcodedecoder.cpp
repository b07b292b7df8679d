// The decoder over the barcode library, on pictures drawn by the library's writer.

#include "BarcodeDecoder.h"
#include "TestBarcodes.h"

#include <QTest>
#include <QTransform>

using ZXing::BarcodeFormat;

// Lets the library's enum serve as a column type in addColumn() and QFETCH. The macro has to stand
// at global scope, ahead of its first use.
Q_DECLARE_METATYPE(BarcodeFormat)

class TestBarcodeDecoder : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void variants_data();
    void variants();
    void atMostTwoCodes();
    void otherSymbologiesAreNotRead_data();
    void otherSymbologiesAreNotRead();
    void nothingToRead();
};

void TestBarcodeDecoder::formats_data()
{
    QTest::addColumn<BarcodeFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    // The Turkish letters aren't ASCII, so this row also checks that the text encoding survives
    // the round trip.
    QTest::newRow("QR Code") << BarcodeFormat::QRCode
                             << QStringLiteral("YARNELIT-PROFILE çğışöü 42") << QSize(300, 300);
    QTest::newRow("Code 128") << BarcodeFormat::Code128 << QStringLiteral("YRN-000123/a")
                              << QSize(500, 150);
    QTest::newRow("EAN-13") << BarcodeFormat::EAN13 << QStringLiteral("4006381333931")
                            << QSize(400, 150);
    QTest::newRow("EAN-8") << BarcodeFormat::EAN8 << QStringLiteral("96385074") << QSize(300, 150);
    // A UPC-A code can also be read as EAN-13 with a leading zero; the expected text is the
    // 12-digit form without it.
    QTest::newRow("UPC-A") << BarcodeFormat::UPCA << QStringLiteral("036000291452")
                           << QSize(400, 150);
    // The short form is expected back. Expanded to UPC-A, the same code would read 012345000065.
    QTest::newRow("UPC-E") << BarcodeFormat::UPCE << QStringLiteral("01234565") << QSize(300, 150);
}

void TestBarcodeDecoder::formats()
{
    QFETCH(BarcodeFormat, format);
    QFETCH(QString, text);
    QFETCH(QSize, size);

    const QImage picture = TestBarcodes::code(format, text, size.width(), size.height());
    // Comparing with a one-element list also catches a code that is reported twice.
    QCOMPARE(BarcodeDecoder::decode(picture), QStringList { text });
    // Light on dark ground too.
    QImage inverted = picture;
    // Changes only the copy: QImage shares its pixels until one side is modified, then detaches.
    inverted.invertPixels();
    QCOMPARE(BarcodeDecoder::decode(inverted), QStringList { text });
}

void TestBarcodeDecoder::variants_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QStringList>("expected");

    const QImage a = TestBarcodes::qr(QStringLiteral("KOD-A"));
    const QImage b = TestBarcodes::qr(QStringLiteral("KOD-B"));
    const QImage c = TestBarcodes::qr(QStringLiteral("KOD-C"));
    QImage invertedA = a;
    invertedA.invertPixels();
    const QImage barcode
        = TestBarcodes::code(BarcodeFormat::Code128, QStringLiteral("ROT-128"), 500, 150);

    QTest::newRow("QR inverted") << invertedA << QStringList { "KOD-A" };
    QTest::newRow("QR rotated 90°")
        << a.transformed(QTransform().rotate(90)) << QStringList { "KOD-A" };
    QTest::newRow("Code 128 rotated 90°")
        << barcode.transformed(QTransform().rotate(90)) << QStringList { "ROT-128" };
    QTest::newRow("QR on a larger picture")
        << TestBarcodes::canvas({ 900, 700 }, { { { 310, 220 }, a } }) << QStringList { "KOD-A" };
    // Results are merged by text, so a second copy elsewhere in the picture adds no entry.
    QTest::newRow("two identical codes count as one") << TestBarcodes::canvas({ 700, 350 },
        { { { 20, 20 }, a }, { { 360, 20 }, a } }) << QStringList { "KOD-A" };
    // Lists are compared by position, so the left code has to come first in the result.
    QTest::newRow("two different codes")
        << TestBarcodes::canvas({ 700, 350 }, { { { 20, 20 }, a }, { { 360, 20 }, b } })
        << QStringList { "KOD-A", "KOD-B" };
    // Both polarities have to be found in a single call; stopping once the dark code is read would
    // lose KOD-B.
    QTest::newRow("one dark, one light code") << TestBarcodes::canvas({ 700, 350 },
        { { { 20, 20 }, a }, { { 360, 20 }, [&] {
                                  // Works on a copy, since b itself is captured by reference and
                                  // is const.
                                  QImage inverted = b;
                                  inverted.invertPixels();
                                  return inverted;
                              }() } }) << QStringList { "KOD-A", "KOD-B" };
}

void TestBarcodeDecoder::variants()
{
    QFETCH(QImage, picture);
    QFETCH(QStringList, expected);

    const QStringList codes = BarcodeDecoder::decode(picture);
    QCOMPARE(codes, expected);
}

void TestBarcodeDecoder::atMostTwoCodes()
{
    const QImage picture = TestBarcodes::canvas({ 1050, 350 },
        { { { 20, 20 }, TestBarcodes::qr("KOD-A") }, { { 360, 20 }, TestBarcodes::qr("KOD-B") },
            { { 700, 20 }, TestBarcodes::qr("KOD-C") } });
    // Which two of the three are found is the reader's choice.
    const QStringList codes = BarcodeDecoder::decode(picture);
    // Without a second argument the limit is two, although three readable codes are present.
    QCOMPARE(codes.size(), 2);
    QVERIFY(codes.at(0) != codes.at(1));
    // The same picture with the limit raised to three shows that all the codes can be read and
    // that the default alone held the result to two.
    QCOMPARE(BarcodeDecoder::decode(picture, 3).size(), 3);
}

void TestBarcodeDecoder::otherSymbologiesAreNotRead_data()
{
    QTest::addColumn<BarcodeFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    // These pictures come from the same writer as the readable ones, so an empty result means the
    // symbology isn't accepted, not that the drawing is poor.
    QTest::newRow("Data Matrix") << BarcodeFormat::DataMatrix << QStringLiteral("DM-1")
                                 << QSize(200, 200);
    QTest::newRow("Code 39") << BarcodeFormat::Code39 << QStringLiteral("CODE39")
                             << QSize(500, 150);
    QTest::newRow("ITF") << BarcodeFormat::ITF << QStringLiteral("12345678") << QSize(400, 150);
}

void TestBarcodeDecoder::otherSymbologiesAreNotRead()
{
    QFETCH(BarcodeFormat, format);
    QFETCH(QString, text);
    QFETCH(QSize, size);

    QCOMPARE(BarcodeDecoder::decode(TestBarcodes::code(format, text, size.width(), size.height())),
        QStringList());
}

void TestBarcodeDecoder::nothingToRead()
{
    // A null image has no pixels at all and must give an empty list.
    QCOMPARE(BarcodeDecoder::decode(QImage()), QStringList());
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QCOMPARE(BarcodeDecoder::decode(blank), QStringList());
    // Black is what the white picture becomes when inverted, so a blank area of either polarity
    // must yield nothing.
    blank.fill(Qt::black);
    QCOMPARE(BarcodeDecoder::decode(blank), QStringList());
}

QTEST_GUILESS_MAIN(TestBarcodeDecoder)
#include "tst_barcodedecoder.moc"
