#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Reads a picture file for the code reader at the size it is decoded at,
// with memory bound to that size, whatever the picture's own size: a PNG is
// unpacked a row at a time and each row is added into the smaller picture,
// a JPEG is reduced by its decoder while it is read. A picture larger than
// MaxSide on a side is refused before any pixel is read, and so is one that
// would have to be unpacked whole (a progressive JPEG, a format other than
// PNG and JPEG) when it has more than MaxWholePixels.
class ScanImageReader
{
public:
    // The most pixels a picture may have on either side: an A4 page scanned
    // at 1200 dpi (9921 × 14031) and the longest screenshots fit.
    static constexpr int MaxSide = 20000;
    // The most pixels of a picture that is unpacked whole: a camera's
    // progressive JPEG keeps some 72 MB of coefficients in its decoder, a
    // picture of another format 96 MB at four bytes a pixel.
    static constexpr qint64 MaxWholePixels = 24000000;

    struct Header
    {
        QSize size;
        QByteArray format;
        // A JPEG that holds its picture in more than one scan: its decoder
        // keeps every coefficient of the picture until the last scan.
        bool multiScan = false;
    };

    // Reads the header of the picture in `bytes` into `header`. Why the
    // picture is not read, as the sentence the person reads, or nothing
    // when it can be read.
    static QString check(const QByteArray &bytes, Header *header);
    // The picture of `bytes`, whose `header` check() read and took, at
    // `target` (its size, or within it keeping the aspect ratio), its
    // stored orientation applied. Null when its data cannot be read.
    static QImage read(const QByteArray &bytes, const Header &header, const QSize &target);

    // Whether the JPEG `bytes` hold their picture in more than one scan.
    static bool isMultiScanJpeg(const QByteArray &bytes);
    // A PNG read a row at a time into a grayscale picture of `target`:
    // transparent pixels are laid on white, as a picture viewer shows them.
    static QImage readPng(const QByteArray &bytes, const QSize &target);
};
