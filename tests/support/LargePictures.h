#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures of many megapixels for the code reader's tests, written a row at
// a time so that making them never holds the whole picture: a white (or
// transparent) ground with a picture of a code in its middle. They are made
// when the test runs; only their compressed bytes reach the disk.
namespace LargePictures {

enum class PngKind {
    Grey, // 8-bit grey
    Mono, // 1-bit grey
    Palette, // 1-bit palette of black and white
    Rgb, // 8-bit RGB
    // 16-bit RGBA, interlaced, the ground transparent and the code opaque
    TransparentInterlaced,
};

// Writes a PNG of `size` and `kind` with `code` (a grey picture, black on
// white) in its middle.
bool writePng(const QString &fileName, const QSize &size, const QImage &code, PngKind kind);
// Writes a colour JPEG of `size` with `code` in its middle; a progressive
// one when `progressive`, else a baseline one.
bool writeJpeg(const QString &fileName, const QSize &size, const QImage &code, bool progressive);

// The most memory this process held while it was measured, past what it
// held when the measure started: the kernel's peak of resident memory,
// set back at the start. -1 where the system does not tell it.
class PeakMemory
{
public:
    PeakMemory();
    qint64 growth() const;

private:
    qint64 m_start = -1;
};

} // namespace LargePictures
