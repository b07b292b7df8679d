#include "ScanImageReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

QString pixels(qint64 value)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(value);
}

QString sizeText(const QSize &size)
{
    return pixels(size.width()) + QStringLiteral(" × ") + pixels(size.height());
}

// Bytes of a JPEG from `at`, read as big-endian 16 bits.
int word(const QByteArray &bytes, qsizetype at)
{
    return (uchar(bytes.at(at)) << 8) | uchar(bytes.at(at + 1));
}

// The state of one PNG read, kept outside the function that libpng may jump
// out of, so that nothing of it is left undone by the jump.
struct PngRead
{
    const QByteArray *bytes = nullptr;
    qsizetype at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;

    int width = 0;
    int height = 0;
    int channels = 0;
    bool interlaced = false;
    QImage out;
    // One unpacked row of the picture.
    std::vector<uchar> row;
    // For each column of the picture, the column of `out` it goes into, and
    // how many columns of the picture each column of `out` takes.
    std::vector<int> columnOf;
    std::vector<int> columnsIn;
    // The sums of the rows gathered for the row of `out` being made.
    std::vector<quint32> sums;
    int rowsIn = 0;
    int outRow = -1;
    // The last row of `out` written.
    int written = -1;
};

void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto *read = static_cast<PngRead *>(png_get_io_ptr(png));
    if (qsizetype(length) > read->bytes->size() - read->at)
        png_error(png, "the picture ends early");
    std::memcpy(data, read->bytes->constData() + read->at, length);
    read->at += qsizetype(length);
}

// Warnings of libpng (an unknown chunk, a gamma it ignores) change nothing.
void ignoreWarning(png_structp, png_const_charp) { }

// The brightness of one pixel of `channels` bytes (grey, grey and alpha,
// RGB, RGBA), laid on white when it is not opaque.
inline uint brightness(const uchar *pixel, int channels)
{
    uint value = 0;
    uint alpha = 255;
    switch (channels) {
    case 1:
        value = pixel[0];
        break;
    case 2:
        value = pixel[0];
        alpha = pixel[1];
        break;
    case 3:
        value = (pixel[0] * 11u + pixel[1] * 16u + pixel[2] * 5u) >> 5;
        break;
    default:
        value = (pixel[0] * 11u + pixel[1] * 16u + pixel[2] * 5u) >> 5;
        alpha = pixel[3];
        break;
    }
    return alpha == 255 ? value : (value * alpha + 255u * (255u - alpha) + 127u) / 255u;
}

// Copies the row `from` of `out` to the rows after it up to `to`.
void repeatRow(QImage &out, int from, int to)
{
    for (int y = from + 1; y <= to; ++y)
        std::memcpy(out.scanLine(y), out.constScanLine(from), size_t(out.width()));
}

// Writes the gathered rows as the row `outRow` of the picture; rows of the
// picture that no row of the file reached (an interlaced file gives only
// its odd rows whole) repeat their neighbour above, or below at the top.
void finishRow(PngRead &read)
{
    if (read.rowsIn == 0)
        return;
    uchar *line = read.out.scanLine(read.outRow);
    for (int x = 0; x < read.out.width(); ++x) {
        const quint32 count = quint32(read.columnsIn[size_t(x)]) * quint32(read.rowsIn);
        line[x] = uchar((read.sums[size_t(x)] + count / 2) / count);
    }
    if (read.written < 0) {
        for (int y = 0; y < read.outRow; ++y)
            std::memcpy(read.out.scanLine(y), line, size_t(read.out.width()));
    } else {
        repeatRow(read.out, read.written, read.outRow - 1);
    }
    read.written = read.outRow;
    std::fill(read.sums.begin(), read.sums.end(), 0u);
    read.rowsIn = 0;
}

// Adds the row `y` of the file, held in `row`, to its row of the picture.
void addRow(PngRead &read, int y)
{
    const int target = int(qint64(y) * read.out.height() / read.height);
    if (target != read.outRow) {
        finishRow(read);
        read.outRow = target;
    }
    const uchar *pixel = read.row.data();
    for (int x = 0; x < read.width; ++x, pixel += read.channels)
        read.sums[size_t(read.columnOf[size_t(x)])] += brightness(pixel, read.channels);
    ++read.rowsIn;
}

// The rows of the PNG in `read`, read into `read.out`. libpng reports every
// fault by jumping back here; false then.
bool readRows(PngRead &read, const QSize &target)
{
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    png_set_read_fn(read.png, &read, readBytes);
    // Text and profile chunks are kept small; the picture's own limits
    // were checked from its header.
    png_set_chunk_malloc_max(read.png, 8 * 1024 * 1024);
    png_set_user_limits(read.png, ScanImageReader::MaxSide, ScanImageReader::MaxSide);
    png_read_info(read.png, read.info);

    read.width = int(png_get_image_width(read.png, read.info));
    read.height = int(png_get_image_height(read.png, read.info));
    // Every kind of PNG arrives as 8-bit grey or RGB, with alpha when it
    // has transparency.
    png_set_strip_16(read.png);
    png_set_palette_to_rgb(read.png);
    png_set_expand_gray_1_2_4_to_8(read.png);
    if (png_get_valid(read.png, read.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(read.png);
    read.interlaced = png_get_interlace_type(read.png, read.info) != PNG_INTERLACE_NONE;
    const int passes = png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    read.channels = png_get_channels(read.png, read.info);

    // The size asked for, which is never larger than the picture.
    const QSize outSize = target.isEmpty() || target.width() > read.width
            || target.height() > read.height
        ? QSize(read.width, read.height)
        : target;
    read.out = QImage(outSize, QImage::Format_Grayscale8);
    if (read.out.isNull() || read.channels < 1 || read.channels > 4)
        return false;
    read.row.assign(png_get_rowbytes(read.png, read.info), 0);
    read.sums.assign(size_t(outSize.width()), 0u);
    read.columnsIn.assign(size_t(outSize.width()), 0);
    read.columnOf.resize(size_t(read.width));
    for (int x = 0; x < read.width; ++x) {
        const int column = int(qint64(x) * outSize.width() / read.width);
        read.columnOf[size_t(x)] = column;
        ++read.columnsIn[size_t(column)];
    }

    if (!read.interlaced) {
        for (int y = 0; y < read.height; ++y) {
            png_read_row(read.png, read.row.data(), nullptr);
            addRow(read, y);
        }
    } else if (read.height == 1) {
        // One row: each pass puts its pixels in place in the same row.
        for (int pass = 0; pass < passes; ++pass)
            png_read_row(read.png, read.row.data(), nullptr);
        addRow(read, 0);
    } else {
        // The last of the seven passes holds the odd rows whole; the even
        // rows come in pieces over the others and are left out.
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < read.height; ++y) {
                png_read_row(read.png, read.row.data(), nullptr);
                if (pass == passes - 1 && (y & 1))
                    addRow(read, y);
            }
        }
    }
    finishRow(read);
    if (read.written < 0)
        return false;
    repeatRow(read.out, read.written, read.out.height() - 1);
    png_read_end(read.png, nullptr);
    return true;
}

} // namespace

QString ScanImageReader::check(const QByteArray &bytes, Header *header)
{
    const QString unreadable = QStringLiteral("Görsel okunamadı.");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    header->format = reader.format();
    header->size = reader.size();
    header->multiScan = false;
    if (header->format.isEmpty() || !header->size.isValid() || header->size.isEmpty())
        return unreadable;

    const QSize size = header->size;
    if (size.width() > MaxSide || size.height() > MaxSide)
        return QStringLiteral("Görsel en fazla %1 piksel olabilir; bu görsel %2 piksel. Görseli "
                              "küçültüp veya kodun olduğu yeri kırpıp yeniden seçin.")
            .arg(sizeText({ MaxSide, MaxSide }), sizeText(size));
    const qint64 count = qint64(size.width()) * size.height();
    if (header->format == "jpeg") {
        header->multiScan = isMultiScanJpeg(bytes);
        if (header->multiScan && count > MaxWholePixels)
            return QStringLiteral("Aşamalı (progressive) kaydedilmiş bir JPEG en fazla %1 "
                                  "megapiksel okunur; bu görsel %2 piksel. Görseli küçültüp ya da "
                                  "PNG veya normal JPEG olarak kaydedip yeniden seçin.")
                .arg(MaxWholePixels / 1000000)
                .arg(sizeText(size));
    } else if (header->format != "png" && count > MaxWholePixels) {
        return QStringLiteral("PNG ve JPEG dışındaki görseller en fazla %1 megapiksel okunur; bu "
                              "görsel %2 piksel. Görseli PNG veya JPEG olarak kaydedip yeniden "
                              "seçin.")
            .arg(MaxWholePixels / 1000000)
            .arg(sizeText(size));
    }
    return {};
}

QImage ScanImageReader::read(const QByteArray &bytes, const Header &header, const QSize &target)
{
    if (header.format == "png")
        return readPng(bytes, target);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, header.format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    // A JPEG's decoder reduces the picture while it reads it.
    if (target != header.size)
        reader.setScaledSize(target);
    return reader.read();
}

bool ScanImageReader::isMultiScanJpeg(const QByteArray &bytes)
{
    int scans = 0;
    qsizetype at = 2;
    const qsizetype end = bytes.size();
    while (at + 1 < end) {
        if (uchar(bytes.at(at)) != 0xFF) {
            ++at;
            continue;
        }
        const uchar marker = uchar(bytes.at(at + 1));
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        at += 2;
        if (marker == 0xD9)
            break;
        // Markers without a length: restarts, a start of image, a stuffed 0.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (at + 1 >= end)
            break;
        const int length = word(bytes, at);
        // Progressive and hierarchical frames are read scan by scan.
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE
            || marker == 0xC5 || marker == 0xC7 || marker == 0xCD || marker == 0xCF)
            return true;
        if (marker == 0xDA && ++scans > 1)
            return true;
        at += length;
        if (marker == 0xDA) {
            // The coded data up to the next marker that is no restart.
            while (at + 1 < end) {
                if (uchar(bytes.at(at)) == 0xFF) {
                    const uchar next = uchar(bytes.at(at + 1));
                    if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7))
                        break;
                }
                ++at;
            }
        }
    }
    return false;
}

QImage ScanImageReader::readPng(const QByteArray &bytes, const QSize &target)
{
    PngRead read;
    read.bytes = &bytes;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (!read.png)
        return {};
    read.info = png_create_info_struct(read.png);
    const bool done = read.info && readRows(read, target);
    png_destroy_read_struct(&read.png, read.info ? &read.info : nullptr, nullptr);
    return done ? read.out : QImage();
}
