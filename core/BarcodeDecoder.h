#pragma once

#include <QImage>
#include <QStringList>

// Reads QR codes and product barcodes (QR Code, Code 128, EAN-13, EAN-8,
// UPC-A, UPC-E) from an image, also rotated and light on dark ground.
// Safe to call from any thread: it keeps no state.
class BarcodeDecoder
{
public:
    static constexpr int MaxSymbols = 2;

    // The texts of at most `maxSymbols` different codes, in the order found.
    static QStringList decode(const QImage &image, int maxSymbols = MaxSymbols);
};
