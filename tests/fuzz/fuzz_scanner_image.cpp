/*
 * Writes each input to a reused temporary file, has ScannerController read it as a picture and
 * passes a readable one to BarcodeDecoder. Along the way it checks that either a picture or an
 * error came back, and that file size, side lengths and number of codes keep to their limits. The
 * samples are codes drawn with ZXing's writer and saved through Qt. One QGuiApplication, made
 * before the first run, serves them all.
 */
#include "BarcodeDecoder.h"
#include "FuzzTarget.h"
#include "ScannerController.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

// A picture that the user picks for the code reader: the bytes are the file.
// It goes the way of a picked file in the client's own process: the file's
// size is checked, the image read (reduced to fit 1600 × 1600) and the codes
// read from it.

namespace {

QImage code(ZXing::BarcodeFormat format, const QString &text, int width, int height)
{
    ZXing::MultiFormatWriter writer(format);
    // Readers need blank space round a code to tell where it begins.
    writer.setMargin(20);
    // EAN-13 holds digits only, so the text encoding matters just for QR.
    if (format == ZXing::BarcodeFormat::QRCode)
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix matrix = writer.encode(text.toStdWString(), width, height);
    // Sized from the matrix, not from the arguments, so the loops below stay inside both.
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        // QImage pads each row to a multiple of four bytes (301 pixels take 304), so rows are
        // reached through scanLine().
        uchar *line = image.scanLine(y);
        for (int x = 0; x < matrix.width(); ++x)
            line[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A format that Qt has no plugin to write ends the process here, before an empty sample can be
    // used.
    if (!writer.write(image)) {
        std::fprintf(stderr, "fuzz: cannot write a %s picture\n", format);
        std::exit(1);
    }
    return bytes;
}

// `picture` centred on a white canvas of `size`.
QImage onCanvas(const QImage &picture, const QSize &size)
{
    QImage canvas(size, QImage::Format_Grayscale8);
    // A new QImage holds uninitialised memory; without the fill the border would be noise.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // A 300 × 120 code on a 1600 × 200 canvas lands at 650, 40. At a width of 1601 it is still
    // 650, as the half is cut off.
    painter.drawImage(
        (size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2, picture);
    return canvas;
}

FuzzTarget::Samples ceilingSamples()
{
    const qsizetype limit = ScannerController::MaxImageFileBytes;
    const int side = ScannerController::MaxDecodeSide;
    const QImage qr = code(ZXing::BarcodeFormat::QRCode, QStringLiteral("URUN-0042"), 240, 240);
    // The writer adds the thirteenth digit: 8 + 9 from the odd places and 3 × (6 + 1) from the
    // even ones make 38, so the check digit is 2.
    const QImage ean = code(ZXing::BarcodeFormat::EAN13, QStringLiteral("869000000001"), 300, 120);
    // Bytes after the end of a PNG are not read: the picture stays readable.
    const QByteArray png = encoded(qr, "png");
    return {
        { QStringLiteral("file-at-limit.png"), FuzzTarget::padded(png, limit, '\0') },
        { QStringLiteral("file-past-limit.png"), FuzzTarget::padded(png, limit + 1, '\0') },
        { QStringLiteral("side-at-limit.png"), encoded(onCanvas(ean, QSize(side, 200)), "png") },
        { QStringLiteral("side-past-limit.png"),
            encoded(onCanvas(ean, QSize(side + 1, 200)), "png") },
        { QStringLiteral("large.jpg"),
            encoded(onCanvas(qr.scaled(960, 960), QSize(4000, 3000)), "jpeg") },
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, ScannerController::MaxImageFileBytes + 65536, ceilingSamples);
    // QGuiApplication picks its platform when it is built, so this must come first. Offscreen
    // needs no display; a platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, because it must outlive this function and last through the runs.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("picture"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    QString error;
    const QImage image = ScannerController::readImageFile(path, &error);
    // Fails in both bad cases: neither picture nor sentence (true, true), or both of them (false,
    // false).
    FuzzTarget::require(image.isNull() != error.isEmpty(), "a picture or a sentence, never both");
    if (qint64(size) > ScannerController::MaxImageFileBytes) {
        FuzzTarget::pastLimit("picture file over 10 MiB");
        FuzzTarget::require(image.isNull(), "a file over 10 MiB is refused");
    }
    if (image.isNull())
        return 0;
    // Asked of the file again, since `image` may already be reduced. A size the reader cannot tell
    // is -1 × -1 and marks nothing.
    const QSize stored = QImageReader(path).size();
    if (stored.width() > ScannerController::MaxDecodeSide
        || stored.height() > ScannerController::MaxDecodeSide)
        FuzzTarget::pastLimit("picture wider or higher than 1600 pixels");
    FuzzTarget::require(image.width() <= ScannerController::MaxDecodeSide
            && image.height() <= ScannerController::MaxDecodeSide,
        "a picture is read within 1600 × 1600");
    const QStringList codes = BarcodeDecoder::decode(image);
    FuzzTarget::require(codes.size() <= BarcodeDecoder::MaxSymbols, "at most two codes");
    return 0;
}
