/*
 * Makes barcode pictures and wraps them in the forms a scanner takes in: still images, video
 * frames and PNG files of a set size. Codes come from two sources, the external zint program and
 * ZXing's own writer. Either result can be placed on a canvas, turned into a frame or written to a
 * file. The functions share no state, and each returns a new picture, a frame or a success flag.
 */
#include "TestBarcodes.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstring>

namespace TestBarcodes {

QImage zint(const QString &symbology, const QString &data, QString *error)
{
    // Each failure path returns through this, so a null image comes with its reason whenever the
    // caller passed `error`.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("zint"));
    if (program.isEmpty())
        return fail(QStringLiteral("zint is not installed (scripts/yarnelit.sh installs it)"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    QProcess process;
    // With both channels merged, `readAll` below also picks up what zint prints to its error
    // stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // zint's scale 1 draws bars 2 pixels wide.
    process.start(program,
        { QStringLiteral("--barcode=") + symbology, QStringLiteral("--scale=2"),
            QStringLiteral("--output=") + file, QStringLiteral("--data=") + data });
    // The wait is false both when zint could not start and when it runs past ten seconds. The exit
    // status is looked at before the code because a crashed process has no meaningful exit code.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        return fail(QStringLiteral("zint failed: ") + QString::fromLocal8Bit(process.readAll()));
    }
    // The picture is loaded into memory here, so it outlives the temporary folder, which is
    // deleted on return.
    const QImage image(file);
    if (image.isNull())
        return fail(QStringLiteral("zint wrote no picture"));
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage code(ZXing::BarcodeFormat format, const QString &text, int width, int height)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(20);
    if (format == ZXing::BarcodeFormat::QRCode)
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix matrix = writer.encode(text.toStdWString(), width, height);
    // The size is taken from the matrix and not from the arguments, so the loops stay inside both
    // even if the writer chose another size.
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        // Fetched anew for each row, since QImage pads its rows to four bytes: a picture 301
        // pixels wide has rows of 304 bytes.
        uchar *line = image.scanLine(y);
        for (int x = 0; x < matrix.width(); ++x)
            line[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

QImage canvas(const QSize &size, const QList<QPair<QPoint, QImage>> &pictures)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before anything is drawn. Pictures
    // are drawn in list order, a later one covering an earlier one where they overlap.
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const auto &picture : pictures)
        painter.drawImage(picture.first, picture.second);
    return image;
}

QVideoFrame videoFrame(const QImage &image)
{
    // ARGB32 is a 32-bit value per pixel, which a little-endian machine stores as the bytes B, G,
    // R, A, the order of the frame's format. The rows can then be copied as they are.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < argb.height(); ++y) {
        // Copied row by row because the frame's rows may be longer than the picture's, four bytes
        // a pixel.
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), argb.constScanLine(y),
            size_t(argb.width()) * 4);
    }
    frame.unmap();
    return frame;
}

bool writePaddedPng(const QImage &image, const QString &fileName, qint64 bytes)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A PNG already over the target is refused, which also keeps the padding length below from
    // going negative. With `bytes` at 1000, a PNG of 900 gets 100 zero bytes.
    if (!image.save(&buffer, "PNG") || png.size() > bytes)
        return false;
    png.append(QByteArray(bytes - png.size(), '\0'));
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(png) == bytes;
}

} // namespace TestBarcodes
