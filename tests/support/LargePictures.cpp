/*
 * Writes test pictures through libpng and libjpeg one row at a time, and measures how far the
 * resident memory of the process peaks. Scene centres the code and answers for a single pixel; the
 * PNG and JPEG writers build each row from it and hand the row to the library. Errors in both
 * libraries leave by longjmp, so each writer is split in two: an inner function that may be cut
 * short, and an outer one that owns the file and the handles and cleans up either way.
 */
#include "LargePictures.h"

#include <QFile>

#include <malloc.h>

#include <png.h>

#include <cstdio>
// jpeglib.h expects the standard types declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

namespace LargePictures {

namespace {

// The grey value of the picture at (x, y): the code's in its middle, else
// -1 for the ground.
struct Scene
{
    QSize size;
    QImage code;
    // Must stay declared after `code`: members are initialised in the order of declaration, and
    // the origin is worked out from the code's size. A code 200 wide in a picture 1000 wide starts
    // at x = 400.
    QPoint origin;

    Scene(const QSize &pictureSize, const QImage &picture)
        : size(pictureSize)
        , code(picture.convertToFormat(QImage::Format_Grayscale8))
        , origin((pictureSize.width() - code.width()) / 2, (pictureSize.height() - code.height()) / 2)
    {
    }

    // The row `y` of the code, or null where the code has none.
    const uchar *codeRow(int y) const
    {
        const int row = y - origin.y();
        return row >= 0 && row < code.height() ? code.constScanLine(row) : nullptr;
    }
    int value(const uchar *row, int x) const
    {
        // `row` is what codeRow() gave for this line, null included. The ground is -1 rather than
        // 255, so that callers can tell it from a white pixel of the code.
        const int column = x - origin.x();
        return row && column >= 0 && column < code.width() ? row[column] : -1;
    }
};

// Lives in writePng's frame, outside the function that calls setjmp: its values survive a longjmp,
// and the row buffer is still freed when writePng returns.
struct PngWrite
{
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uchar> row;
};

void fillPngRow(const Scene &scene, PngKind kind, int y, std::vector<uchar> &row)
{
    // The buffer is reused, and two of the branches rely on zeros: the 1-bit kinds only set bits,
    // and the transparent kind skips the ground, which leaves its alpha at 0.
    std::fill(row.begin(), row.end(), uchar(0));
    const uchar *codeRow = scene.codeRow(y);
    for (int x = 0; x < scene.size.width(); ++x) {
        const int value = scene.value(codeRow, x);
        const int grey = value < 0 ? 255 : value;
        switch (kind) {
        case PngKind::Grey:
            row[size_t(x)] = uchar(grey);
            break;
        // Eight pixels share a byte, the leftmost in the highest bit: x = 10 falls in byte 1 with
        // the mask 0x80 >> 2 = 0x20. Greys up to 127 stay black.
        case PngKind::Mono:
        case PngKind::Palette:
            // Palette index 1 and the grey bit 1 are white.
            if (grey > 127)
                row[size_t(x / 8)] |= uchar(0x80 >> (x % 8));
            break;
        case PngKind::Rgb:
            for (int channel = 0; channel < 3; ++channel)
                row[size_t(x) * 3 + size_t(channel)] = uchar(grey);
            break;
        case PngKind::TransparentInterlaced:
            if (value >= 0) {
                // Big-endian 16 bits of each of R, G, B and A.
                for (int channel = 0; channel < 4; ++channel) {
                    const uchar byte = channel == 3 ? uchar(255) : uchar(value);
                    // The same byte in both halves scales 8 bits to the full 16-bit range: 0x80
                    // becomes 0x8080 and 255 becomes 65535.
                    row[size_t(x) * 8 + size_t(channel) * 2] = byte;
                    row[size_t(x) * 8 + size_t(channel) * 2 + 1] = byte;
                }
            }
            break;
        }
    }
}

bool writePngRows(PngWrite &write, const Scene &scene, PngKind kind)
{
    // A libpng error in any call below comes back here with a value other than zero, and the
    // function reports failure.
    if (setjmp(png_jmpbuf(write.png)))
        return false;
    png_init_io(write.png, write.file);
    int colourType = PNG_COLOR_TYPE_GRAY;
    int depth = 8;
    size_t rowBytes = size_t(scene.size.width());
    switch (kind) {
    case PngKind::Grey:
        break;
    case PngKind::Mono:
        depth = 1;
        // Rounded up to whole bytes: a width of 9 needs 2.
        rowBytes = size_t(scene.size.width() + 7) / 8;
        break;
    case PngKind::Palette:
        colourType = PNG_COLOR_TYPE_PALETTE;
        depth = 1;
        rowBytes = size_t(scene.size.width() + 7) / 8;
        break;
    case PngKind::Rgb:
        colourType = PNG_COLOR_TYPE_RGB;
        rowBytes *= 3;
        break;
    case PngKind::TransparentInterlaced:
        colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        depth = 16;
        rowBytes *= 8;
        break;
    }
    const bool interlaced = kind == PngKind::TransparentInterlaced;
    png_set_IHDR(write.png, write.info, png_uint_32(scene.size.width()),
        png_uint_32(scene.size.height()), depth, colourType,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = { { 0, 0, 0 }, { 255, 255, 255 } };
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(write.png, write.info, palette, 2);
    png_write_info(write.png, write.info);
    // Each pass of an interlaced picture takes its pixels from whole rows.
    const int passes = interlaced ? png_set_interlace_handling(write.png) : 1;
    write.row.resize(rowBytes);
    // Adam7 takes seven passes, and each one goes over all the rows again. Drawing them anew every
    // time costs work but avoids keeping the picture in memory.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < scene.size.height(); ++y) {
            fillPngRow(scene, kind, y, write.row);
            png_write_row(write.png, write.row.data());
        }
    }
    png_write_end(write.png, write.info);
    return true;
}

struct JpegFailure
{
    // Must stay the first member: jpegFailed gets a pointer to the manager and casts it to the
    // whole struct to reach `jump`.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default error_exit, which would end the whole test process. It must
// not return, since libjpeg cannot go on after such an error.
void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure *>(info->err)->jump, 1);
}

struct JpegWrite
{
    FILE *file = nullptr;
    jpeg_compress_struct info {};
    JpegFailure failure {};
    std::vector<uchar> row;
};

bool writeJpegRows(JpegWrite &write, const Scene &scene, bool progressive)
{
    if (setjmp(write.failure.jump))
        return false;
    jpeg_stdio_dest(&write.info, write.file);
    write.info.image_width = JDIMENSION(scene.size.width());
    write.info.image_height = JDIMENSION(scene.size.height());
    write.info.input_components = 3;
    write.info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so that has to be set before; quality and
    // progression come after, or the defaults would overwrite them.
    jpeg_set_defaults(&write.info);
    jpeg_set_quality(&write.info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&write.info);
    jpeg_start_compress(&write.info, TRUE);
    write.row.resize(size_t(scene.size.width()) * 3);
    for (int y = 0; y < scene.size.height(); ++y) {
        const uchar *codeRow = scene.codeRow(y);
        for (int x = 0; x < scene.size.width(); ++x) {
            const int value = scene.value(codeRow, x);
            const uchar grey = uchar(value < 0 ? 255 : value);
            write.row[size_t(x) * 3] = grey;
            write.row[size_t(x) * 3 + 1] = grey;
            write.row[size_t(x) * 3 + 2] = grey;
        }
        JSAMPROW rows[1] = { write.row.data() };
        jpeg_write_scanlines(&write.info, rows, 1);
    }
    jpeg_finish_compress(&write.info);
    return true;
}

qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // With the colon the name matches a whole field. A line such as "VmHWM:   1234 kB" is cut
    // after the colon, trimmed and split at the space, which gives 1234.
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

} // namespace

bool writePng(const QString &fileName, const QSize &size, const QImage &code, PngKind kind)
{
    const Scene scene(size, code);
    PngWrite write;
    write.file = std::fopen(QFile::encodeName(fileName).constData(), "wb");
    if (!write.file)
        return false;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    write.info = write.png ? png_create_info_struct(write.png) : nullptr;
    const bool written = write.info && writePngRows(write, scene, kind);
    png_destroy_write_struct(&write.png, &write.info);
    // fclose comes first in the condition so that it runs even after a failed write. Its result
    // counts because buffered bytes may reach the disk only here, and a full disk shows up then.
    return std::fclose(write.file) == 0 && written;
}

bool writeJpeg(const QString &fileName, const QSize &size, const QImage &code, bool progressive)
{
    const Scene scene(size, code);
    JpegWrite write;
    write.file = std::fopen(QFile::encodeName(fileName).constData(), "wb");
    if (!write.file)
        return false;
    // libjpeg needs its error manager in place before jpeg_create_compress, which may already
    // report through it.
    write.info.err = jpeg_std_error(&write.failure.manager);
    write.failure.manager.error_exit = jpegFailed;
    jpeg_create_compress(&write.info);
    const bool written = writeJpegRows(write, scene, progressive);
    jpeg_destroy_compress(&write.info);
    return std::fclose(write.file) == 0 && written;
}

PeakMemory::PeakMemory()
{
    // What was freed before goes back to the system, so that it is counted
    // again when it is taken again.
    malloc_trim(0);
    // Writing 5 sets the peak back to what the process holds now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) {
        // QFile buffers the write, so the reset reaches the kernel at the close at the latest; the
        // starting value must be read after it.
        clear.close();
        m_start = statusKilobytes("VmHWM");
    }
}

qint64 PeakMemory::growth() const
{
    // The kernel counts in kilobytes and the result is in bytes: a start of 80000 and a peak of
    // 92000 give 12000 * 1024 = 12288000. A failed reset leaves m_start at -1, and so the answer
    // too.
    const qint64 peak = statusKilobytes("VmHWM");
    return m_start < 0 || peak < 0 ? -1 : (peak - m_start) * 1024;
}

} // namespace LargePictures
