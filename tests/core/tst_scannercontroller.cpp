// The scanning service: image files for real, the camera through its seams.

#include "ApiClient.h"
#include "CameraFrameSource.h"
#include "LargePictures.h"
#include "ProgramPart.h"
#include "ScannerController.h"
#include "ScannerFakes.h"
#include "SessionManager.h"
#include "TestBarcodes.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QCameraDevice>
#include <QDir>
#include <QImageWriter>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>

using LargePictures::PngKind;
using ZXing::BarcodeFormat;

// QTest stores column values by their meta type. The macro has to stand at global scope, before
// the first use of the type in a column.
Q_DECLARE_METATYPE(BarcodeFormat)

// Writes a large picture with the given code in its middle into the file named.
using PictureWriter = std::function<bool(const QString &, const QImage &)>;
Q_DECLARE_METATYPE(PictureWriter)

namespace {

// These texts are compared word for word with message(), so a changed wording in the scanner needs
// the same change here.
const QString kShowCode
    = QStringLiteral("Kodu kameraya gösterin. Tek okuma sonrası kamera kapanır.");
const QString kRead = QStringLiteral("Kod okundu.");
const QString kSeveral
    = QStringLiteral("Birden fazla kod var; tek koda yaklaşın veya görseli kırpın.");
// Expected for more than files that are too large: a missing file, a folder and a content: URL end
// with it as well.
const QString kFileRefused = QStringLiteral("En fazla 10 MB yerel bir görsel seçin.");
// Expected for a file that passes the first checks but whose content cannot be turned into a
// picture.
const QString kUnreadable = QStringLiteral("Görsel okunamadı.");
const QString kNoCode = QStringLiteral("Görselde desteklenen kod bulunamadı.");
// A picture read at 1600 pixels takes a few megabytes however large it is;
// unpacked whole, one of 12 000 × 12 000 takes 144 MB at a byte a pixel.
const qint64 kReadMemory = 64 * 1024 * 1024;

// Records `changed` and `decoded` in the order they were emitted.
struct EventLog
{
    // The lambdas keep the address of this log, so it must not be copied or moved, and it has to
    // exist for as long as the scanner may emit.
    explicit EventLog(ScannerController &scanner)
    {
        QObject::connect(&scanner, &ScannerController::changed, &scanner,
            [this] { events.append(QStringLiteral("changed")); });
        QObject::connect(&scanner, &ScannerController::decoded, &scanner,
            [this](const QString &code) { events.append("decoded:" + code); });
    }
    // filter() keeps the entries that contain the text, in their order, so the codes come out with
    // the "decoded:" prefix still on them.
    QStringList decodedCodes() const { return events.filter(QStringLiteral("decoded:")); }

    QStringList events;
};

// The second code starts 340 pixels to the right of the first at the same height, so both lie side
// by side in one picture.
QImage twoCodes(const QString &first, const QString &second)
{
    return TestBarcodes::canvas({ 700, 350 },
        { { { 20, 20 }, TestBarcodes::qr(first) }, { { 360, 20 }, TestBarcodes::qr(second) } });
}

// What scanning a picture file as "Fotoğraftan oku" does ended with: the
// message right after the call and at the end, the codes read, and the most
// memory the scan took (-1 where the system does not tell it).
struct PictureScan
{
    QString firstMessage;
    QString message;
    QStringList codes;
    qint64 memory = -1;
};

// Runs one whole scan with a scanner of its own. On a timeout the message and codes gathered so
// far are returned and memory stays -1, so callers notice the timeout through the message or the
// codes, not through the memory.
PictureScan scanPicture(const QString &path)
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    PictureScan scan;
    QObject::connect(&scanner, &ScannerController::decoded, &scanner,
        [&scan](const QString &code) { scan.codes.append(code); });
    // Created right before the scan, so that what the test did earlier, such as writing the
    // picture, is not meant to count. The growth is read once the scanner is idle again.
    const LargePictures::PeakMemory memory;
    scanner.scanImage(QUrl::fromLocalFile(path));
    scan.firstMessage = scanner.message();
    // A picture of many megapixels takes seconds on a loaded machine.
    if (QTest::qWaitFor([&scanner] { return !scanner.busy(); }, TestSupport::patience(60000)))
        scan.memory = memory.growth();
    scan.message = scanner.message();
    return scan;
}

// A negative value means that nothing was measured, and the check is then passed over. Otherwise
// the growth has to stay below 64 MB, which is 67 108 864 bytes.
void verifyReadMemory(qint64 used)
{
    if (used >= 0)
        QVERIFY2(used < kReadMemory,
            qPrintable(QStringLiteral("reading took %1 MB").arg(used / (1024 * 1024))));
}

QImage blankPicture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    return image;
}

} // namespace

// Tests give a new ScannerController its fakes through take() and go on steering camera,
// permission, clock and application state through `fakes` afterwards. `fakes` is declared before
// the scanner, so it is destroyed after it. Starting a scan sets busy() before the call returns,
// while the result arrives through the event loop; that is why results are awaited with the QTRY
// macros and refusals are checked at once.
class TestScannerController : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // image files
    void decodeSize_data();
    void decodeSize();
    void fileFormats_data();
    void fileFormats();
    void fileOutcomes_data();
    void fileOutcomes();
    void fileSizeLimit();
    void largeImageIsReducedOnRead();
    void largePictures_data();
    void largePictures();
    void picturesPastTheBound_data();
    void picturesPastTheBound();
    void storedOrientationIsApplied();
    void urlsThatAreIgnored();
    void imageWhileDecodingIsIgnored();

    // camera
    void startWithoutVideoSink();
    void permission();
    void permissionAnswerAfterStopIsIgnored();
    void cameraRefusals_data();
    void cameraRefusals();
    void noCameraOnThisMachine();
    void singleCodeStopsTheCamera();
    void framesAreThrottled();
    void severalCodesKeepScanning();
    void leavingTheForeground();
    void lateDecodeAfterSignOut();
    void destructionWaitsForTheDecode();

private:
    // Only builds the path; the file need not exist, which the test for a missing file relies on.
    QString dataFile(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    // The suffix of the name picks the file format. A failed write ends the whole run, since
    // QVERIFY returns without a value and so cannot be used in a function that returns a string.
    QString save(const QImage &image, const QString &name) const
    {
        const QString path = dataFile(name);
        if (!image.save(path))
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // Held by pointer so that init() can swap in a new folder; destroying the old one removes its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // SessionManager is given its address in lateDecodeAfterSignOut(). As a member it outlives the
    // session made there.
    ApiClient m_api;
};

// Qt Test calls this before each test function and again before each data row, so fixed names such
// as "picture.png" never meet a file left by an earlier row.
void TestScannerController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The longer side is brought down to 1600 and the other follows in proportion: 4000 × 3000 is
// scaled by 0.4 to 1600 × 1200. Pictures that already fit are not enlarged.
void TestScannerController::decodeSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("4000×3000") << QSize(4000, 3000) << QSize(1600, 1200);
    QTest::newRow("portrait 3000×4000") << QSize(3000, 4000) << QSize(1200, 1600);
    QTest::newRow("exactly 1600 square") << QSize(1600, 1600) << QSize(1600, 1600);
    QTest::newRow("small stays") << QSize(640, 480) << QSize(640, 480);
    // The height decides here: 3200 is halved to 1600, and the width of 800 becomes 400 although
    // it was below the bound.
    QTest::newRow("only higher") << QSize(800, 3200) << QSize(400, 1600);
    // In proportion the height would be 2 × 1600 / 6000, about 0.53. Cut down to 0 it would leave
    // a picture without any pixels.
    QTest::newRow("thin strip keeps a row") << QSize(6000, 2) << QSize(1600, 1);
}

void TestScannerController::decodeSize()
{
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    QCOMPARE(ScannerController::decodeSize(size), expected);
}

// The texts of the product codes include their check digit, and the reader has to return it too.
// For 8690000123452 the first twelve digits, weighted 1 and 3 in turn, add up to 68, so the last
// digit is 2.
void TestScannerController::fileFormats_data()
{
    QTest::addColumn<BarcodeFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");

    QTest::newRow("QR Code") << BarcodeFormat::QRCode
                             << QStringLiteral("yarnelit-profile:v1;https://depo.test:8443")
                             << QSize(300, 300);
    QTest::newRow("Code 128") << BarcodeFormat::Code128 << QStringLiteral("YRN-000123")
                              << QSize(500, 150);
    QTest::newRow("EAN-13") << BarcodeFormat::EAN13 << QStringLiteral("8690000123452")
                            << QSize(400, 150);
    QTest::newRow("EAN-8") << BarcodeFormat::EAN8 << QStringLiteral("96385074") << QSize(300, 150);
    // A UPC-A symbol can also be read as an EAN-13 with a zero in front. The expected text has
    // twelve digits, so that longer form would fail.
    QTest::newRow("UPC-A") << BarcodeFormat::UPCA << QStringLiteral("036000291452")
                           << QSize(400, 150);
    QTest::newRow("UPC-E") << BarcodeFormat::UPCE << QStringLiteral("01234565") << QSize(300, 150);
}

void TestScannerController::fileFormats()
{
    QFETCH(BarcodeFormat, format);
    QFETCH(QString, text);
    QFETCH(QSize, size);

    const QString path
        = save(TestBarcodes::code(format, text, size.width(), size.height()), "code.png");
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    EventLog log(scanner);

    scanner.scanImage(QUrl::fromLocalFile(path));
    // Holds right after the call because the result can only be delivered once the event loop
    // runs, which first happens in the QTRY_VERIFY below.
    QVERIFY(scanner.busy());
    QCOMPARE(scanner.message(), QStringLiteral("Kod okunuyor…"));
    QTRY_VERIFY(!scanner.busy());
    QCOMPARE(log.decodedCodes(), QStringList { "decoded:" + text });
    QCOMPARE(scanner.message(), kRead);
    // `changed` (with the message) comes before `decoded`.
    QCOMPARE(log.events.mid(log.events.size() - 2), (QStringList { "changed", "decoded:" + text }));
    // Reading a file must not count as a camera scan.
    QVERIFY(!scanner.active());
}

// The outcome depends on how many different codes a picture holds, not on how many symbols: none
// and several end with a message only, exactly one is reported.
void TestScannerController::fileOutcomes_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code"); // empty when nothing is decoded

    const QImage same = TestBarcodes::qr(QStringLiteral("AYNI"));
    QImage inverted = TestBarcodes::qr(QStringLiteral("TERS"));
    // Swaps dark and light, which leaves light modules on a dark ground.
    inverted.invertPixels();

    QTest::newRow("two different codes") << twoCodes("BIR", "IKI") << kSeveral << QString();
    QTest::newRow("two identical codes count as one")
        << TestBarcodes::canvas({ 700, 350 }, { { { 20, 20 }, same }, { { 360, 20 }, same } })
        << kRead << QStringLiteral("AYNI");
    // Product codes are read one at a time, and still both are seen.
    const QImage ean13 = TestBarcodes::code(BarcodeFormat::EAN13, "8690000123452", 400, 150);
    const QImage ean8 = TestBarcodes::code(BarcodeFormat::EAN8, "96385074", 300, 150);
    // The first code is asked for 400 pixels wide and starts at 10, so it ends at 410; the second
    // covers 450 to 750. The gap keeps two separate symbols on the same scan lines.
    QTest::newRow("two different product codes")
        << TestBarcodes::canvas({ 760, 170 }, { { { 10, 10 }, ean13 }, { { 450, 10 }, ean8 } })
        << kSeveral << QString();
    // Here the two symbols cover 10 to 410 and 420 to 820, and equal texts are merged into one
    // result.
    QTest::newRow("one product code twice")
        << TestBarcodes::canvas({ 830, 170 }, { { { 10, 10 }, ean13 }, { { 420, 10 }, ean13 } })
        << kRead << QStringLiteral("8690000123452");
    QTest::newRow("inverted QR") << inverted << kRead << QStringLiteral("TERS");
    QTest::newRow("QR rotated 90°")
        << TestBarcodes::qr(QStringLiteral("DONUK")).transformed(QTransform().rotate(90)) << kRead
        << QStringLiteral("DONUK");
    QTest::newRow("no code") << blankPicture()
                             << QStringLiteral("Görselde desteklenen kod bulunamadı.") << QString();
}

void TestScannerController::fileOutcomes()
{
    QFETCH(QImage, picture);
    QFETCH(QString, message);
    QFETCH(QString, code);

    const QString path = save(picture, "picture.png");
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    EventLog log(scanner);

    scanner.scanImage(QUrl::fromLocalFile(path));
    QTRY_VERIFY(!scanner.busy());
    QCOMPARE(scanner.message(), message);
    // Compares the whole list, so a second report of the same code would fail as well.
    QCOMPARE(
        log.decodedCodes(), code.isEmpty() ? QStringList() : QStringList { "decoded:" + code });
    // After a read the code is the last event. Without one the last event is the `changed` that
    // carries the message.
    QCOMPARE(log.events.last(), code.isEmpty() ? QStringLiteral("changed") : "decoded:" + code);
}

// The limit itself is still allowed: a file of exactly MaxImageFileBytes is read, one byte more is
// refused. Both files hold the same picture and differ only in padding, so nothing but the size
// can decide.
void TestScannerController::fileSizeLimit()
{
    const QImage picture = TestBarcodes::qr(QStringLiteral("SINIR"));
    const QString atLimit = dataFile("at-limit.png");
    const QString overLimit = dataFile("over-limit.png");
    QVERIFY(TestBarcodes::writePaddedPng(picture, atLimit, ScannerController::MaxImageFileBytes));
    QVERIFY(
        TestBarcodes::writePaddedPng(picture, overLimit, ScannerController::MaxImageFileBytes + 1));
    // 10 × 1024 × 1024, the 10 MB named in the refusal. It also shows that the padding reached the
    // exact size.
    QCOMPARE(QFileInfo(atLimit).size(), 10485760);

    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QSignalSpy decoded(&scanner, &ScannerController::decoded);

    scanner.scanImage(QUrl::fromLocalFile(atLimit));
    QTRY_COMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().first().toString(), QStringLiteral("SINIR"));

    scanner.scanImage(QUrl::fromLocalFile(overLimit));
    // The refusal comes within the call and no decode is started, so there is nothing to wait for.
    QVERIFY(!scanner.busy());
    QCOMPARE(scanner.message(), kFileRefused);
    QCOMPARE(decoded.size(), 1);
}

void TestScannerController::largeImageIsReducedOnRead()
{
    // A 4000 × 3000 photo with a code that survives the reduction.
    const QImage photo = TestBarcodes::canvas(
        { 4000, 3000 }, { { { 1000, 500 }, TestBarcodes::qr(QStringLiteral("BUYUK"), 2000) } });
    const QString path = save(photo, "photo.png");

    // Calls the reader directly first, to see the size it returns; the scan below then shows that
    // the reduced code can still be read. A successful read leaves the error text empty.
    QString error;
    const QImage read = ScannerController::readImageFile(path, &error);
    QCOMPARE(read.size(), QSize(1600, 1200));
    QVERIFY(error.isEmpty());

    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QSignalSpy decoded(&scanner, &ScannerController::decoded);
    scanner.scanImage(QUrl::fromLocalFile(path));
    QTRY_COMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().first().toString(), QStringLiteral("BUYUK"));
}

// Each row carries a function that writes the picture, not the picture. Qt Test builds all rows
// before it runs the first one, so finished pictures of this size would all be in memory together.
void TestScannerController::largePictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<PictureWriter>("write");

    // Size and kind are captured by value because the writer is called long after this function
    // has returned.
    const auto png = [](QSize size, PngKind kind) {
        return PictureWriter([size, kind](const QString &file, const QImage &code) {
            return LargePictures::writePng(file, size, code, kind);
        });
    };
    const auto jpeg = [](QSize size, bool progressive) {
        return PictureWriter([size, progressive](const QString &file, const QImage &code) {
            return LargePictures::writeJpeg(file, size, code, progressive);
        });
    };
    const QSize photo(8000, 6000);
    const QSize scan(12000, 12000);
    // The decoder of Qt's PNG plugin unpacks these whole before it reduces
    // them, and refuses to past 128 MB.
    QTest::newRow("PNG 8000 × 6000, grey") << photo << png(photo, PngKind::Grey);
    QTest::newRow("PNG 8000 × 6000, two-colour palette") << photo << png(photo, PngKind::Palette);
    QTest::newRow("PNG 8000 × 6000, 16-bit RGBA, interlaced, transparent ground")
        << photo << png(photo, PngKind::TransparentInterlaced);
    QTest::newRow("PNG 8000 × 6000, RGB") << photo << png(photo, PngKind::Rgb);
    QTest::newRow("PNG 12000 × 12000, grey") << scan << png(scan, PngKind::Grey);
    QTest::newRow("PNG 12000 × 12000, RGB") << scan << png(scan, PngKind::Rgb);
    QTest::newRow("JPEG 8000 × 6000") << photo << jpeg(photo, false);
    QTest::newRow("JPEG 12000 × 12000") << scan << jpeg(scan, false);
    // Unpacked whole by its decoder, within the bound for such pictures.
    QTest::newRow("progressive JPEG 4000 × 3000") << QSize(4000, 3000) << jpeg({ 4000, 3000 }, true);
}

// A picture of many megapixels is read at the size it is decoded at, and
// reading it takes about what that size takes, whatever its own.
void TestScannerController::largePictures()
{
    // Only needed for the side of the code and for the expected size; the writer already has its
    // own copy.
    QFETCH(QSize, size);
    QFETCH(PictureWriter, write);

    // Its modules stay some 10 pixels wide at 1600 pixels.
    const int side = qMax(size.width(), size.height()) / 5;
    const QString path = dataFile("picture");
    // The code takes a fifth of the longer side, which makes it 320 pixels wide after the
    // reduction in every row: 8000 / 5 = 1600 at a factor of 0.2, and 12000 / 5 = 2400 at 1600 /
    // 12000. The file name has no suffix, so the format has to be found from the content.
    QVERIFY(write(path, TestBarcodes::qr(QStringLiteral("YRN-BUYUK-1"), side)));
    // A larger file would be refused for its bytes, and the row would no longer test the number of
    // pixels.
    QVERIFY(QFileInfo(path).size() <= ScannerController::MaxImageFileBytes);

    const PictureScan scan = scanPicture(path);
    QCOMPARE(scan.firstMessage, QStringLiteral("Kod okunuyor…"));
    QCOMPARE(scan.message, kRead);
    QCOMPARE(scan.codes, QStringList { QStringLiteral("YRN-BUYUK-1") });
    verifyReadMemory(scan.memory);

    // Reads the file a second time without the scanner, because the scan reports codes but not the
    // size it worked at. 12000 × 12000 has to come back as 1600 × 1600.
    QString error;
    QCOMPARE(ScannerController::readImageFile(path, &error).size(),
        ScannerController::decodeSize(size));
    QVERIFY(error.isEmpty());
}

// Two kinds of bounds meet here. Either side may be at most 20000, whatever the other is, so 20001
// × 1 is refused although it has few pixels. Progressive JPEGs and formats other than PNG and JPEG
// are also held to 24 megapixels, which 6000 × 5000 exceeds with 30.
void TestScannerController::picturesPastTheBound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // At the bound the picture is really read, so it ends with the message for a picture without a
    // code and not with a refusal.
    QTest::newRow("PNG 20000 × 1, at the bound") << "20000x1.png" << kNoCode;
    QTest::newRow("PNG 20001 × 1")
        << "20001x1.png"
        << QStringLiteral("Görsel en fazla 20.000 × 20.000 piksel olabilir; bu görsel 20.001 × 1 "
                          "piksel. Görseli küçültüp veya kodun olduğu yeri kırpıp yeniden seçin.");
    QTest::newRow("PNG 1 × 20001")
        << "1x20001.png"
        << QStringLiteral("Görsel en fazla 20.000 × 20.000 piksel olabilir; bu görsel 1 × 20.001 "
                          "piksel. Görseli küçültüp veya kodun olduğu yeri kırpıp yeniden seçin.");
    QTest::newRow("PNG 30000 × 30000")
        << "30000x30000.png"
        << QStringLiteral("Görsel en fazla 20.000 × 20.000 piksel olabilir; bu görsel 30.000 × "
                          "30.000 piksel. Görseli küçültüp veya kodun olduğu yeri kırpıp yeniden "
                          "seçin.");
    QTest::newRow("progressive JPEG 6000 × 5000")
        << "progressive.jpg"
        << QStringLiteral("Aşamalı (progressive) kaydedilmiş bir JPEG en fazla 24 megapiksel "
                          "okunur; bu görsel 6.000 × 5.000 piksel. Görseli küçültüp ya da PNG veya "
                          "normal JPEG olarak kaydedip yeniden seçin.");
    QTest::newRow("BMP 6000 × 5000")
        << "large.bmp"
        << QStringLiteral("PNG ve JPEG dışındaki görseller en fazla 24 megapiksel okunur; bu görsel "
                          "6.000 × 5.000 piksel. Görseli PNG veya JPEG olarak kaydedip yeniden "
                          "seçin.");
}

// A picture past the bounds is refused with a sentence that names them,
// before any of its pixels is read.
void TestScannerController::picturesPastTheBound()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    const QString path = dataFile(name);
    // A null image stands where the other test passes a code, as these pictures need none.
    const QImage nothing;
    if (name.endsWith(QLatin1String(".png"))) {
        // The size is taken from the file name: "20001x1.png" loses its last four characters and
        // splits into 20001 and 1. A new PNG row has to keep that pattern.
        const QStringList sides = name.chopped(4).split(QLatin1Char('x'));
        QVERIFY(LargePictures::writePng(path, QSize(sides.at(0).toInt(), sides.at(1).toInt()),
            nothing, PngKind::Mono));
    } else if (name == QLatin1String("progressive.jpg")) {
        // A small progressive JPEG whose frame header says 6000 × 5000.
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(small));
        // FF C2 is the marker that opens the frame header of a progressive JPEG. indexOf() gives
        // -1 if it is missing, and the file itself starts with another marker, so a real match
        // lies above 0.
        const qsizetype frame = bytes.indexOf(QByteArrayLiteral("\xFF\xC2"));
        QVERIFY(frame > 0);
        // Writes two bytes with the high one first, as JPEG stores its numbers: 5000 is 0x1388 and
        // becomes 0x13, 0x88.
        const auto put = [&bytes](qsizetype at, int value) {
            bytes[at] = char(value >> 8);
            bytes[at + 1] = char(value & 0xFF);
        };
        // After the marker come two bytes of length and one of sample precision, so the height
        // starts at offset 5 and the width at 7. The height is stored first.
        put(frame + 5, 5000);
        put(frame + 7, 6000);
        // Closed by its destructor at the end of this branch, so all bytes are on disk before the
        // size is checked and the scan starts.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    } else {
        // One bit per pixel keeps the file small: a row takes 750 bytes, padded to 752, and 5000
        // rows make about 3.8 MB. That stays below the file limit, so the pixel bound is what
        // refuses it.
        QImage mono(6000, 5000, QImage::Format_Mono);
        mono.fill(1);
        QVERIFY(mono.save(path, "BMP"));
    }
    QVERIFY(QFileInfo(path).size() <= ScannerController::MaxImageFileBytes);

    const PictureScan scan = scanPicture(path);
    QCOMPARE(scan.message, message);
    // The memory check that follows would catch a reader that unpacked the picture before refusing
    // it.
    QCOMPARE(scan.codes, QStringList());
    verifyReadMemory(scan.memory);
}

void TestScannerController::storedOrientationIsApplied()
{
    // Stored as 400 × 200 with the instruction to turn it a quarter.
    QImage landscape(400, 200, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    const QString path = dataFile("turned.jpg");
    QImageWriter writer(path);
    // Without support for this option the file would carry no orientation, and the size check
    // below would fail for a reason that has nothing to do with the scanner.
    QVERIFY(writer.supportsOption(QImageIOHandler::ImageTransformation));
    // The pixels are still written as 400 × 200; only the instruction is added. Applied on
    // reading, it swaps the sides to 200 × 400.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(landscape));

    QString error;
    QCOMPARE(ScannerController::readImageFile(path, &error).size(), QSize(200, 400));
}

// URLs fall into two groups. Web, qrc and empty ones are dropped without a signal or a message,
// while a local file or content: URL that cannot be used gets a message.
void TestScannerController::urlsThatAreIgnored()
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QSignalSpy changed(&scanner, &ScannerController::changed);

    scanner.scanImage(QUrl(QStringLiteral("https://depo.test/kod.png")));
    scanner.scanImage(QUrl(QStringLiteral("qrc:/visual/app/yarnelit-512.png")));
    scanner.scanImage(QUrl());
    QCOMPARE(changed.size(), 0);
    QVERIFY(scanner.message().isEmpty());

    // Files that cannot be read as a local image.
    QVERIFY(QDir(m_dir->path()).mkdir("folder.png"));
    QFile text(dataFile("notes.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not an image at all");
    text.close();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        TestBarcodes::qr(QStringLiteral("KESIK")).save(&buffer, "PNG");
    }
    // The first half of a real PNG: the header is there, so the size can be read, but the pixel
    // data breaks off. The text file above does not even have a header.
    QFile cut(dataFile("cut.png"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(png.left(png.size() / 2));
    cut.close();

    const QList<QPair<QUrl, QString>> cases {
        { QUrl::fromLocalFile(dataFile("missing.png")), kFileRefused },
        { QUrl::fromLocalFile(dataFile("folder.png")), kFileRefused },
        { QUrl(QStringLiteral("content://media/external/images/1")), kFileRefused },
        { QUrl::fromLocalFile(dataFile("notes.png")), kUnreadable },
        { QUrl::fromLocalFile(dataFile("cut.png")), kUnreadable },
    };
    // One scanner goes through all cases, so a failure must leave it ready to take the next file.
    for (const auto &[url, message] : cases) {
        scanner.scanImage(url);
        // A picture whose header reads is read off the window's thread, and
        // fails there.
        QTRY_VERIFY(!scanner.busy());
        QCOMPARE(scanner.message(), message);
    }
}

void TestScannerController::imageWhileDecodingIsIgnored()
{
    const QString first = save(TestBarcodes::qr(QStringLiteral("ILK")), "first.png");
    const QString second = save(TestBarcodes::qr(QStringLiteral("IKINCI")), "second.png");
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QSignalSpy decoded(&scanner, &ScannerController::decoded);

    scanner.scanImage(QUrl::fromLocalFile(first));
    QVERIFY(scanner.busy());
    // Created after the first call, so that the signal for starting that scan is not counted. The
    // event loop has not run since then, so the first result cannot slip in before the check
    // either.
    QSignalSpy changed(&scanner, &ScannerController::changed);
    scanner.scanImage(QUrl::fromLocalFile(second));
    QCOMPARE(changed.size(), 0);

    // Shows that the running scan was not disturbed: one code arrives, and it is from the first
    // file.
    QTRY_COMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().first().toString(), QStringLiteral("ILK"));
}

void TestScannerController::startWithoutVideoSink()
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QObject notASink;

    // start() takes any QObject, so the type has to be checked when it is called. An object of
    // another class and a null pointer both leave the camera off.
    scanner.start(&notASink);
    QVERIFY(!scanner.active());
    QCOMPARE(scanner.message(), QStringLiteral("Kamera görüntü alanı hazır değil."));
    scanner.start(nullptr);
    QVERIFY(!scanner.active());
    QCOMPARE(fakes.frameSource->activations, 0);
}

// One scanner goes through the four answers in turn, so each start() also has to replace the state
// and message left by the one before.
void TestScannerController::permission()
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QVideoSink sink;

    // Already granted: the camera comes on at once, into the given sink.
    scanner.start(&sink);
    QVERIFY(scanner.active());
    QCOMPARE(scanner.message(), kShowCode);
    QVERIFY(fakes.frameSource->on);
    QCOMPARE(fakes.frameSource->sink.data(), &sink);
    QCOMPARE(fakes.permission->requests, 0);

    // Denied before the scan.
    fakes.permission->current = CameraPermission::Status::Denied;
    // The camera is still on from the first start. A refused start has to switch it off, not just
    // leave things as they are.
    scanner.start(&sink);
    QVERIFY(!scanner.active());
    QVERIFY(!fakes.frameSource->on);
    QCOMPARE(scanner.message(),
        QStringLiteral("Kamera izni kapalı. Sistem ayarlarından izin verin veya fotoğraf seçin."));

    // Asked, and granted later.
    fakes.permission->current = CameraPermission::Status::Undetermined;
    scanner.start(&sink);
    // The scan counts as active while the question is open, although the camera stays off until
    // the answer arrives.
    QVERIFY(scanner.active());
    QVERIFY(fakes.permission->hasRequest());
    QVERIFY(!fakes.frameSource->on);
    QCOMPARE(scanner.message(), kShowCode);
    fakes.permission->answer(true);
    QVERIFY(fakes.frameSource->on);
    QVERIFY(scanner.active());

    // Asked, and refused.
    scanner.start(&sink);
    fakes.permission->answer(false);
    QVERIFY(!scanner.active());
    QVERIFY(!fakes.frameSource->on);
    QCOMPARE(scanner.message(),
        QStringLiteral("Kamera izni verilmedi. Sistem ayarlarından izin verebilir veya "
                       "fotoğraf seçebilirsiniz."));
}

void TestScannerController::permissionAnswerAfterStopIsIgnored()
{
    FakeScannerSeams fakes;
    fakes.permission->current = CameraPermission::Status::Undetermined;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QVideoSink sink;

    scanner.start(&sink);
    scanner.stop();
    // Created after stop(), so it counts only what the late answer causes, and that has to be
    // nothing.
    QSignalSpy changed(&scanner, &ScannerController::changed);
    fakes.permission->answer(true);
    QVERIFY(!fakes.frameSource->on);
    QVERIFY(!scanner.active());
    QCOMPARE(changed.size(), 0);

    // An answer to an earlier start does not count for the next one.
    scanner.start(&sink);
    fakes.permission->answer(false); // answers the second request
    QCOMPARE(fakes.permission->requests, 2);
    // A new start after the refusal replaces its message and is active again while it waits for
    // its own answer.
    scanner.start(&sink);
    QVERIFY(scanner.active());
    QCOMPARE(scanner.message(), kShowCode);
}

void TestScannerController::cameraRefusals_data()
{
    QTest::addColumn<bool>("videoInput");
    QTest::addColumn<Qt::ApplicationState>("state");
    QTest::addColumn<QString>("message");

    QTest::newRow("no camera")
        << false << Qt::ApplicationActive
        << QStringLiteral("Kamera bulunamadı. Fotoğraftan veya klavye okuyucudan okuyabilirsiniz.");
    QTest::newRow("not in the foreground")
        << true << Qt::ApplicationInactive
        << QStringLiteral("Uygulamaya dönüp kamerayı yeniden başlatın.");
}

// Camera and application state are set before the scanner is built, so the first start already
// meets them. The second half uses the same scanner again, which shows that a refused start does
// not block a later one.
void TestScannerController::cameraRefusals()
{
    QFETCH(bool, videoInput);
    QFETCH(Qt::ApplicationState, state);
    QFETCH(QString, message);

    FakeScannerSeams fakes;
    fakes.frameSource->videoInput = videoInput;
    fakes.applicationState->current = state;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QVideoSink sink;

    scanner.start(&sink);
    QVERIFY(!scanner.active());
    QCOMPARE(scanner.message(), message);
    QCOMPARE(fakes.frameSource->activations, 0);

    // A camera error while scanning.
    fakes.frameSource->videoInput = true;
    fakes.applicationState->current = Qt::ApplicationActive;
    scanner.start(&sink);
    QVERIFY(scanner.active());
    // The text of the error becomes the end of the message shown to the user.
    fakes.frameSource->failWith(QStringLiteral("Aygıt meşgul"));
    QVERIFY(!scanner.active());
    QVERIFY(!fakes.frameSource->on);
    QCOMPARE(scanner.message(), QStringLiteral("Kamera açılamadı: Aygıt meşgul"));
}

// Uses the real CameraFrameSource, so the result depends on the machine; with a camera present the
// expected message would not come, and the test is skipped.
void TestScannerController::noCameraOnThisMachine()
{
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    FakeScannerSeams fakes;
    ScannerSeams seams = fakes.take();
    // Only the frame source is replaced. Permission, clock and application state stay fake, so no
    // system question can come up.
    seams.frameSource = std::make_unique<CameraFrameSource>();
    // The camera part, from the build's folder rather than this test's.
    ProgramPart::setDirectory(QStringLiteral(YARNELIT_TEST_BINARY_DIR));
    ScannerController scanner(nullptr, nullptr, std::move(seams));
    QVideoSink sink;

    scanner.start(&sink);
    QVERIFY(!scanner.active());
    QCOMPARE(scanner.message(),
        QStringLiteral("Kamera bulunamadı. Fotoğraftan veya klavye okuyucudan okuyabilirsiniz."));
}

void TestScannerController::singleCodeStopsTheCamera()
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    EventLog log(scanner);
    QVideoSink sink;

    // The clock is then set to 1000, far enough from the scanner's start for the first frame not
    // to be dropped as too early.
    scanner.start(&sink);
    *fakes.now = 1000;
    QVERIFY(fakes.frameSource->show(TestBarcodes::qr(QStringLiteral("KAMERA"))));
    QVERIFY(scanner.busy());
    QTRY_COMPARE(log.decodedCodes(), QStringList { "decoded:KAMERA" });

    QCOMPARE(log.events.mid(log.events.size() - 2), (QStringList { "changed", "decoded:KAMERA" }));
    QCOMPARE(scanner.message(), kRead);
    QVERIFY(!scanner.active());
    QVERIFY(!fakes.frameSource->on);
    // The picture went blank and no longer reaches the scanner.
    QVERIFY(!sink.videoFrame().isValid());
    // Puts a frame straight into the sink, past the fake camera. If the scanner still listened to
    // the sink, it would be busy again at once.
    sink.setVideoFrame(TestBarcodes::videoFrame(TestBarcodes::qr(QStringLiteral("SONRA"))));
    QVERIFY(!scanner.busy());
}

// The time between two decodes lies somewhere above 150 ms and at most at 250 ms; the test fixes
// no exact value. Moving the clock by hand makes it independent of how fast the machine is.
void TestScannerController::framesAreThrottled()
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QVideoSink sink;
    QSignalSpy decoded(&scanner, &ScannerController::decoded);
    const QImage code = TestBarcodes::qr(QStringLiteral("SEYREK"));

    scanner.start(&sink);
    // The clock started with the scanner: a frame 150 ms later is too early.
    *fakes.now = 150;
    fakes.frameSource->show(code);
    QVERIFY(!scanner.busy());

    // A picture without a code is decoded and the scan goes on.
    *fakes.now = 250;
    fakes.frameSource->show(blankPicture());
    QVERIFY(scanner.busy());
    // Frames during a decode are dropped, not queued.
    *fakes.now = 900;
    // This frame must not count as the last decoded one. The clock goes back to 400 and 500 below,
    // and the distance is still measured from 250.
    fakes.frameSource->show(code);
    QTRY_VERIFY(!scanner.busy());
    QVERIFY(scanner.active());
    QCOMPARE(scanner.message(), kShowCode);
    QCOMPARE(decoded.size(), 0);

    // 150 ms after the last decoded frame: ignored; 250 ms after: decoded.
    *fakes.now = 400;
    // 400 - 250 = 150 is too soon, 500 - 250 = 250 is enough.
    fakes.frameSource->show(code);
    QVERIFY(!scanner.busy());
    *fakes.now = 500;
    fakes.frameSource->show(code);
    QVERIFY(scanner.busy());
    QTRY_COMPARE(decoded.size(), 1);

    // An empty frame is not decoded.
    scanner.start(&sink);
    *fakes.now = 2000;
    // The code read above ended the scan, hence the new start. With the clock at 2000 the waiting
    // time has passed, so only the empty frame itself can be the reason for not decoding.
    sink.setVideoFrame(QVideoFrame());
    QVERIFY(!scanner.busy());
}

// Several codes end a file scan, but a camera scan goes on: the message asks the user to move
// closer, and a later frame may then hold just one code.
void TestScannerController::severalCodesKeepScanning()
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QVideoSink sink;
    QSignalSpy decoded(&scanner, &ScannerController::decoded);

    scanner.start(&sink);
    *fakes.now = 1000;
    fakes.frameSource->show(twoCodes("SOL", "SAG"));
    QTRY_VERIFY(!scanner.busy());
    QCOMPARE(scanner.message(), kSeveral);
    QVERIFY(scanner.active());
    QVERIFY(fakes.frameSource->on);
    QCOMPARE(decoded.size(), 0);
}

void TestScannerController::leavingTheForeground()
{
    FakeScannerSeams fakes;
    ScannerController scanner(nullptr, nullptr, fakes.take());
    QVideoSink sink;

    scanner.start(&sink);
    // set() makes the scanner react to the change, while assigning `current`, as further down,
    // only changes what it finds when it asks.
    fakes.applicationState->set(Qt::ApplicationInactive);
    QVERIFY(!scanner.active());
    QVERIFY(!fakes.frameSource->on);
    // Leaving is not treated as an error, so the message stays as it was.
    QCOMPARE(scanner.message(), kShowCode);

    // Coming back does not restart the camera.
    fakes.applicationState->set(Qt::ApplicationActive);
    QVERIFY(!scanner.active());

    // While the permission question is open, the scan stays.
    fakes.permission->current = CameraPermission::Status::Undetermined;
    scanner.start(&sink);
    fakes.applicationState->set(Qt::ApplicationInactive);
    QVERIFY(scanner.active());
    // The application has to be in the foreground when the answer arrives, since the camera is not
    // switched on otherwise.
    fakes.applicationState->current = Qt::ApplicationActive;
    fakes.permission->answer(true);
    QVERIFY(fakes.frameSource->on);

    // An image being read is not a camera scan: its result still arrives.
    QSignalSpy decoded(&scanner, &ScannerController::decoded);
    // Started while the camera scan is still active, and the application is hidden before the
    // result can be delivered.
    scanner.scanImage(QUrl::fromLocalFile(save(TestBarcodes::qr("FOTO"), "photo.png")));
    fakes.applicationState->set(Qt::ApplicationHidden);
    QTRY_COMPARE(decoded.size(), 1);
}

// Signing out during a decode clears the message and stops the camera at once, but the running
// decode cannot be taken back. Its result has to be thrown away, so that a code from the old
// session is not reported afterwards.
void TestScannerController::lateDecodeAfterSignOut()
{
    SessionManager session(&m_api, nullptr);
    FakeScannerSeams fakes;
    ScannerController scanner(&session, nullptr, fakes.take());
    EventLog log(scanner);
    QVideoSink sink;

    scanner.start(&sink);
    *fakes.now = 1000;
    fakes.frameSource->show(TestBarcodes::qr(QStringLiteral("GEC")));
    QVERIFY(scanner.busy());
    // Emitted by hand, which takes the place of a real sign-out with a server.
    emit session.signedOut();
    QVERIFY(!scanner.active());
    QVERIFY(scanner.message().isEmpty());
    QVERIFY(!fakes.frameSource->on);

    // Drops the events up to the sign-out. What follows may only be the single `changed` for the
    // end of the decode, with no code after it.
    log.events.clear();
    QTRY_VERIFY(!scanner.busy());
    QCOMPARE(log.events, QStringList { "changed" });
    QVERIFY(scanner.message().isEmpty());
}

void TestScannerController::destructionWaitsForTheDecode()
{
    // 1600 × 1600 is the largest size that is decoded without reduction, and with no code in it
    // there is no early find.
    const QString path = save(TestBarcodes::canvas({ 1600, 1600 }, {}), "blank.png");
    FakeScannerSeams fakes;
    auto scanner = std::make_unique<ScannerController>(nullptr, nullptr, fakes.take());
    scanner->scanImage(QUrl::fromLocalFile(path));
    QVERIFY(scanner->busy());
    scanner.reset(); // must neither crash nor leave the task running
}

// Creates a GUI application with an event loop, through which the results of the decodes reach the
// tests.
QTEST_MAIN(TestScannerController)
#include "tst_scannercontroller.moc"
