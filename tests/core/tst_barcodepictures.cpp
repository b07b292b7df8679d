// The decoder on pictures made by an independent encoder (Debian's zint), each
// read by barcode_probe in a process of its own: the barcode library aborts the
// process on some pictures, and an abort must fail its case, not the suite.

#include "TestBarcodes.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

namespace {

// One barcode as the encoder takes it and as the reader must return it. The two texts differ where
// a check digit is added: for 400638133393 the weighted sum is 20 + 3 × 23 = 89, so the reader
// must give a final 1.
struct Symbol
{
    const char *name;
    const char *symbology;
    const char *data; // what zint is given (EAN and UPC without their check digit)
    const char *text; // what the reader gives back
};

const Symbol kSymbols[] = {
    { "QR Code", "QRCODE", "YARNELIT-PROFIL 42", "YARNELIT-PROFIL 42" },
    { "Code 128", "CODE128", "YRN-000123/a", "YRN-000123/a" },
    { "EAN-13", "EANX", "400638133393", "4006381333931" },
    { "EAN-8", "EANX", "9638507", "96385074" },
    { "UPC-A", "UPCA", "03600029145", "036000291452" },
    { "UPC-E", "UPCE", "0123456", "01234565" },
};

// A failed encoding is only warned about here and comes back as a null image, because data
// functions build their rows before a case runs. In the single-code rows the null picture is then
// caught by the first check in probe().
QImage encoded(const QString &symbology, const QString &data)
{
    QString error;
    const QImage image = TestBarcodes::zint(symbology, data, &error);
    if (image.isNull())
        qWarning("%s", qPrintable(error));
    return image;
}

// Both sides come from the same factor, so the aspect ratio needs no further care: 95 pixels at
// 1.5 become 143. Smooth scaling leaves grey edges at fractional factors, which makes those rows
// harder than whole multiples.
QImage scaled(const QImage &image, double factor)
{
    return image.scaled(qRound(image.width() * factor), qRound(image.height() * factor),
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Pictures side by side (horizontal) or one under the other, 40 pixels apart.
QImage together(const QList<QImage> &pictures, Qt::Orientation orientation)
{
    // A default QSize is -1 by -1, not empty at zero. Two pictures 100 wide therefore give 279
    // pixels: 100, a gap of 40, 100, and 39 of white after the last.
    QSize size;
    for (const QImage &picture : pictures) {
        size = orientation == Qt::Horizontal
            ? QSize(size.width() + picture.width() + 40, qMax(size.height(), picture.height()))
            : QSize(qMax(size.width(), picture.width()), size.height() + picture.height() + 40);
    }
    QImage canvas(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; the white fill also forms the blank margin between
    // neighbouring codes.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QPoint at(0, 0);
    for (const QImage &picture : pictures) {
        painter.drawImage(at, picture);
        at += orientation == Qt::Horizontal ? QPoint(picture.width() + 40, 0)
                                            : QPoint(0, picture.height() + 40);
    }
    return canvas;
}

} // namespace

class TestBarcodePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFormatAtEveryScale_data();
    void everyFormatAtEveryScale();
    void severalCodes_data();
    void severalCodes();
    void largePhoto();

private:
    // Writes the picture and has the probe read it into `codes`.
    void probe(const QImage &picture, const QByteArray &format, QStringList &codes);

    // Holds the picture files handed to the probe and is deleted, with its contents, when the test
    // object goes.
    QTemporaryDir m_dir;
};

void TestBarcodePictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // Encodes one known symbol first. When initTestCase fails, Qt Test runs none of the other
    // functions, so an absent encoder shows up as one clear failure.
    QVERIFY2(!TestBarcodes::zint(QStringLiteral("EANX"), QStringLiteral("400638133393"), &error)
                  .isNull(),
        qPrintable(error));
}

// The checks return from this function alone, not from the caller, so a caller has to ask
// QTest::currentTestFailed() before it looks at `codes`. The list is assigned only after the
// process has ended normally with code 0.
void TestBarcodePictures::probe(const QImage &picture, const QByteArray &format, QStringList &codes)
{
    QVERIFY(!picture.isNull());
    // The name is the same for every picture of a format, so each call overwrites the file before.
    // That works because the probe has finished before the next call.
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("picture.") + format);
    // 90 is the JPEG quality, which adds mild compression noise; PNG stays lossless whatever the
    // number.
    QVERIFY(picture.save(file, format.constData(), 90));

    QProcess process;
    process.start(QStringLiteral(YARNELIT_BARCODE_PROBE), { file });
    // False both when the probe could not be started and when it runs past 60 seconds; the
    // QProcess destructor then kills what is still running.
    QVERIFY(process.waitForFinished(60000));
    const QByteArray errors = process.readAllStandardError();
    // Checked before the exit code, which means nothing after a crash. The captured error output
    // goes into the failure message.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit,
        qPrintable(QStringLiteral("the reader aborted: ") + QString::fromLocal8Bit(errors)));
    QCOMPARE(process.exitCode(), 0);
    // The probe prints one code a line. Skipping empty parts drops the piece after the last
    // newline, and a picture without a reading gives an empty list.
    codes = QString::fromUtf8(process.readAllStandardOutput())
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Six symbols at seven scales in two formats make 84 rows. Each symbol is encoded once and every
// scale starts from that image, so scaling losses do not add up.
void TestBarcodePictures::everyFormatAtEveryScale_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("text");

    for (const Symbol &symbol : kSymbols) {
        const QImage picture = encoded(symbol.symbology, symbol.data);
        for (double factor : { 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0 }) {
            for (const char *format : { "png", "jpg" }) {
                // %g drops needless zeros, so a row is named "QR Code 2× png" or "QR Code 1.5×
                // png".
                QTest::addRow("%s %g× %s", symbol.name, factor, format)
                    << scaled(picture, factor) << QByteArray(format)
                    << QString::fromUtf8(symbol.text);
            }
        }
    }
}

void TestBarcodePictures::everyFormatAtEveryScale()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QFETCH(QString, text);

    QStringList codes;
    probe(picture, format, codes);
    if (QTest::currentTestFailed())
        return;
    // Compares the whole list, so a second, false reading fails the row as well as a missing one.
    QCOMPARE(codes, QStringList { text });
}

void TestBarcodePictures::severalCodes_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QStringList>("expected");

    const QImage ean13 = encoded("EANX", "400638133393");
    const QImage otherEan13 = encoded("EANX", "869000012345");
    const QImage ean8 = encoded("EANX", "9638507");
    const QImage code128 = encoded("CODE128", "YRN-000123/a");
    const QImage upcA = encoded("UPCA", "03600029145");
    const QImage qr = encoded("QRCODE", "YARNELIT-PROFIL 42");
    const QString ean13Text = QStringLiteral("4006381333931");
    const QString otherEan13Text = QStringLiteral("8690000123452");
    const QString ean8Text = QStringLiteral("96385074");
    const QString code128Text = QStringLiteral("YRN-000123/a");

    // A repeated code is expected once: the same text from two places counts as one result.
    QTest::newRow("the same EAN-13 twice, side by side")
        << together({ ean13, ean13 }, Qt::Horizontal) << QStringList { ean13Text };
    // Scaled after joining, so the gap of 40 grows to 80 along with the bars.
    QTest::newRow("the same Code 128 twice, one under the other")
        << scaled(together({ code128, code128 }, Qt::Vertical), 2) << QStringList { code128Text };
    QTest::newRow("EAN-13 and EAN-8")
        << scaled(together({ ean13, ean8 }, Qt::Horizontal), 1.5)
        << QStringList { ean13Text, ean8Text };
    QTest::newRow("two EAN-13, one under the other")
        << together({ ean13, otherEan13 }, Qt::Vertical)
        << QStringList { ean13Text, otherEan13Text };
    // The QR Code is enlarged 3 times before joining and 2 times after, 6 in all, against 2 for
    // the EAN-13.
    QTest::newRow("QR Code and EAN-13")
        << scaled(together({ scaled(qr, 3), ean13 }, Qt::Horizontal), 2)
        << QStringList { QStringLiteral("YARNELIT-PROFIL 42"), ean13Text };
    // The quarter turn lays the bars of the EAN-13 flat, so the reader has to find codes in two
    // directions in one picture.
    QTest::newRow("Code 128 across, EAN-13 standing")
        << together({ code128, ean13.transformed(QTransform().rotate(90)) }, Qt::Horizontal)
        << QStringList { code128Text, ean13Text };

    // Three different codes: two of them are reported, which two is the reader's choice.
    QTest::newRow("three codes, two reported")
        << together({ ean13, ean8, upcA }, Qt::Horizontal)
        << QStringList { ean13Text, ean8Text, QStringLiteral("036000291452") };
}

void TestBarcodePictures::severalCodes()
{
    QFETCH(QImage, picture);
    QFETCH(QStringList, expected);

    // The order is the reader's.
    QStringList codes;
    probe(picture, "png", codes);
    if (QTest::currentTestFailed())
        return;
    // The length of the expected list picks the rule: up to two codes must match exactly once both
    // sides are sorted, while a longer list is a set of candidates.
    if (expected.size() <= 2) {
        QStringList wanted = expected;
        wanted.sort();
        codes.sort();
        QCOMPARE(codes, wanted);
        return;
    }
    // The count comes first because at(0) and at(1) below need two entries.
    QCOMPARE(codes.size(), 2);
    QVERIFY(codes.at(0) != codes.at(1));
    QVERIFY(expected.contains(codes.at(0)) && expected.contains(codes.at(1)));
}

// A photo-sized picture: a lightly noisy page with one EAN-13 in it, as a JPEG.
void TestBarcodePictures::largePhoto()
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        // The cast fits because Format_RGB32 stores each pixel as one 32-bit QRgb.
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // bounded(40) gives 0 to 39, so the grey runs from 200 to 239 and blue from 190 to
            // 229: a slightly yellow page, still far lighter than the bars.
            const int grey = 200 + int(random.bounded(40));
            line[x] = qRgb(grey, grey, grey - 10);
        }
    }
    QPainter painter(&photo);
    painter.drawImage(QPoint(1200, 1100), scaled(encoded("EANX", "400638133393"), 3));
    // Ends painting before the image is saved by probe().
    painter.end();
    QStringList codes;
    probe(photo, "jpg", codes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(codes, QStringList { QStringLiteral("4006381333931") });
}

QTEST_GUILESS_MAIN(TestBarcodePictures)
#include "tst_barcodepictures.moc"
