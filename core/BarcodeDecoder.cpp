#include "BarcodeDecoder.h"

// The reader's text as UTF-8 (its public form of Result::utf8 in this version).
#define ZX_USE_UTF8

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <exception>

namespace {

void readInto(const QImage &gray, const ZXing::DecodeHints &hints, QStringList &codes)
{
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
        ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::Results results;
    try {
        results = ZXing::ReadBarcodes(view, hints);
    } catch (const std::exception &) {
        return; // a picture the reader cannot cope with holds no code for us
    }
    for (const ZXing::Result &result : results) {
        if (!result.isValid())
            continue;
        const QString text = QString::fromStdString(result.text());
        if (!codes.contains(text))
            codes.append(text);
    }
}

} // namespace

QStringList BarcodeDecoder::decode(const QImage &image, int maxSymbols)
{
    if (image.isNull() || maxSymbols <= 0)
        return {};
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);

    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code128
        | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA
        | ZXing::BarcodeFormat::UPCE);
    hints.setTryRotate(true);
    hints.setMaxNumberOfSymbols(uint8_t(qMin(maxSymbols, 255)));

    QStringList codes;
    readInto(gray, hints, codes);
    // This version of the reader cannot look for light codes on dark ground
    // itself: an inverted copy is read after the image, when room is left.
    if (codes.size() < maxSymbols) {
        gray.invertPixels();
        readInto(gray, hints, codes);
    }
    while (codes.size() > maxSymbols)
        codes.removeLast();
    return codes;
}
