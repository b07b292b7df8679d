#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <ZXing/BarcodeFormat.h>

class QVideoFrame;

// Pictures of codes for the scanner tests, drawn with the barcode library's
// own writer: black on white with a quiet zone.
namespace TestBarcodes {

// A picture of a code drawn by an encoder that is not the reader's own:
// Debian's zint, with `symbology` one of its type names ("EANX", "UPCA",
// "UPCE", "CODE128", "QRCODE"), each bar or module 4 pixels wide. Null, with
// the reason in `error`, when zint is missing or refuses the data.
QImage zint(const QString &symbology, const QString &data, QString *error = nullptr);

QImage code(ZXing::BarcodeFormat format, const QString &text, int width, int height);
inline QImage qr(const QString &text, int side = 300)
{
    return code(ZXing::BarcodeFormat::QRCode, text, side, side);
}
// A white canvas with each picture drawn at its position.
QImage canvas(const QSize &size, const QList<QPair<QPoint, QImage>> &pictures);
// A camera frame carrying the picture.
QVideoFrame videoFrame(const QImage &image);
// Writes `image` as PNG and pads the file with trailing bytes to exactly `bytes`.
bool writePaddedPng(const QImage &image, const QString &fileName, qint64 bytes);

} // namespace TestBarcodes
