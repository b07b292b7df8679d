/*
 * Builds sample files in memory and returns their bytes: pictures, photo archives, price lists,
 * catalogs and workbooks, and files whose small size stands for far more work once they are read.
 * The ordinary ones hand their content to DevPdf, DevXlsx or DevZip; the costly ones are mostly
 * put together here byte by byte. Hand-made PDFs start from the four objects of onePage, to which
 * a caller appends or in which it replaces some, and pdfOf then numbers them by their place in the
 * list. That order therefore has to agree with every reference written as "5 0 R". No call leaves
 * state behind for the next.
 */
#include "DevSampleFiles.h"

#include "DevPdf.h"
#include "DevXlsx.h"
#include "DevZip.h"

#include <QJsonDocument>
#include <QtEndian>

#include <QBuffer>
#include <QImage>

#include <zlib.h>

namespace {

// `data` deflated with a zlib header, as a PDF keeps a stream.
QByteArray deflated(const QByteArray &data)
{
    // compressBound gives the most the packed data can take, so one call has room enough.
    // compress2 then overwrites `size` with the length really used, and the resize cuts off the
    // uninitialized rest.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
        reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    packed.resize(qsizetype(size));
    return packed;
}

// `size` bytes of `byte`, deflated with a zlib header as a PDF keeps a
// stream, without holding them all.
QByteArray deflatedRun(char byte, qint64 size)
{
    z_stream stream {};
    deflateInit(&stream, 9);
    const QByteArray run(1024 * 1024, byte);
    QByteArray out;
    char chunk[65536];
    // The test lets a size of 0 through once, so that even an empty stream is finished properly;
    // the break below ends the loop. A size of 2.5 MiB goes in as parts of 1, 1 and 0.5 MiB, and
    // only the last, which brings `left` to 0, is passed with Z_FINISH.
    for (qint64 left = size; left >= 0;) {
        const qint64 part = qMin<qint64>(left, run.size());
        left -= part;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(run.constData()));
        stream.avail_in = uInt(part);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int done = Z_OK;
        // A full chunk may mean that more output is waiting, so deflate is called again until it
        // leaves room. At the end that is not enough: the stream is complete only once
        // Z_STREAM_END is returned.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof(chunk);
            done = deflate(&stream, flush);
            out.append(chunk, qsizetype(sizeof(chunk) - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && done != Z_STREAM_END));
        if (left == 0)
            break;
    }
    deflateEnd(&stream);
    return out;
}

// `mebibytes` MiB of zeros deflated with a zlib header, made of one
// deflated MiB repeated: each is flushed whole, so that it stands alone.
QByteArray deflatedZeros(int mebibytes)
{
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream stream {};
    // Negative window bits give raw deflate data without header or checksum. Both are written by
    // hand below, because the checksum has to cover all the repeated blocks and not the one that
    // is packed here.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    const auto deflated = [&](int flush, qsizetype size) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(size);
        stream.next_out = reinterpret_cast<Bytef *>(block.data());
        stream.avail_out = uInt(block.size());
        deflate(&stream, flush);
        return block.left(block.size() - qsizetype(stream.avail_out));
    };
    // A full flush ends on a byte boundary and forgets the earlier data, so no copy refers back
    // beyond its own start and the block can be repeated. The finish without input yields just the
    // closing block, which must come once, after the last copy.
    const QByteArray mebibyte = deflated(Z_FULL_FLUSH, zeros.size());
    const QByteArray end = deflated(Z_FINISH, 0);
    deflateEnd(&stream);
    const uLong one = adler32(adler32(0L, Z_NULL, 0),
        reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
    uLong checksum = adler32(0L, Z_NULL, 0);
    // The zlib header: deflate with a 32 KiB window, at the highest level. Read as one big-endian
    // number it is 30938, a multiple of 31 as the format demands.
    QByteArray packed("\x78\xDA");
    packed.reserve(qsizetype(mebibytes) * mebibyte.size() + 16);
    for (int n = 0; n < mebibytes; ++n) {
        packed += mebibyte;
        // Joins the checksum so far with that of one more MiB by arithmetic alone, so the zeros
        // are run through only once, however many MiB are asked for.
        checksum = adler32_combine(checksum, one, zeros.size());
    }
    packed += end;
    char trailer[4];
    qToBigEndian(quint32(checksum), trailer);
    return packed + QByteArray(trailer, 4);
}

// A PNG chunk of `type` holding `data`.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    char crc[4];
    // The checksum covers the type and the data but not the length. The inner call's result is the
    // start value of the outer one, which gives the same sum as both parts in one piece.
    qToBigEndian(quint32(crc32(crc32(0L, reinterpret_cast<const Bytef *>(type.constData()),
                                   uInt(type.size())),
                     reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))),
        crc);
    return QByteArray(length, 4) + type + data + QByteArray(crc, 4);
}

// A PDF stream object with its dictionary. The length counts `data` as stored, without the line
// break before "endstream"; a caller that names a filter passes data already packed.
QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n"
        + data + "\nendstream";
}

// A PDF of `objects`, numbered from 1, the first its catalog; as a reader
// finds objects by their headers, it has no table of where they are.
QByteArray pdfOf(const QList<QByteArray> &objects)
{
    QByteArray pdf("%PDF-1.4\n");
    for (qsizetype i = 0; i < objects.size(); ++i)
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    // /Size is one more than the highest number in the list: five objects give 6. The root is
    // fixed as object 1, so the catalog has to stay first.
    return pdf + "trailer\n<< /Root 1 0 R /Size " + QByteArray::number(objects.size() + 1)
        + " >>\n%%EOF\n";
}

// The catalog, its one page of `contents` and the page's font: objects 1
// to 4 of a price list.
QList<QByteArray> onePage(const QByteArray &contents, const QByteArray &resources = {})
{
    // `contents` is put in as it stands, so it may be one reference or an array of them, and
    // `resources` lands inside the resource dictionary beside the font. Objects that a caller
    // appends are numbered from 5.
    return { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R "
        ">> "
            + resources + " >> /Contents " + contents + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>" };
}

const QByteArray kPriceRow = "BT /F1 10 Tf 50 800 Td (NS-LP6060-40  LED Panel  14,90 USD) Tj ET";

} // namespace

namespace DevSampleFiles {

QByteArray picture(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Half transparent where the format keeps it, to show how it is flattened.
    image.fill(QColor(200, 60, 40, QByteArray(format) == "JPEG" ? 255 : 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A product's first photo bears its name alone and the later ones a number: a count of 3 for "A"
// gives "A.jpg", "A__2.jpg" and "A__3.jpg", of 49x37, 50x38 and 51x39 pixels. A count of 0 adds
// nothing.
QByteArray photoArchive(const QList<QPair<QString, int>> &products)
{
    QList<QPair<QByteArray, QByteArray>> files;
    for (const auto &[product, count] : products) {
        for (int n = 1; n <= count; ++n) {
            const QByteArray suffix
                = n == 1 ? QByteArray(".jpg") : "__" + QByteArray::number(n) + ".jpg";
            files.append({ product.toUtf8() + suffix, picture(48 + n, 36 + n) });
        }
    }
    return DevZip::archive(files, true);
}

QByteArray priceList(const QStringList &lines)
{
    return DevPdf::textPage(lines);
}

QByteArray priceTable(const QList<QStringList> &rows)
{
    // The code at the margin, the name beside it, the figures right-aligned
    // at the right margin, a column's width apart.
    const double right = DevPdf::margin() + DevPdf::usableWidth(false);
    QList<DevPdf::Line> lines;
    for (const QStringList &row : rows) {
        DevPdf::Line line;
        line.size = 9;
        for (qsizetype c = 0; c < row.size(); ++c) {
            // With four cells, the third ends 60 points left of the right margin and the fourth at
            // it. Places are counted from the row's end, so rows of different lengths line up at
            // their last figure.
            if (c < 2)
                line.cells << DevPdf::Cell { row.at(c), DevPdf::margin() + 80 * double(c) };
            else
                line.cells << DevPdf::Cell { row.at(c), right - 60 * double(row.size() - 1 - c),
                    DevPdf::Align::Right };
        }
        lines << line;
    }
    return DevPdf::layout(lines);
}

QJsonObject catalogJson(const QString &manufacturer, const QString &title, const QJsonArray &items)
{
    return { { QStringLiteral("manufacturer_code"), manufacturer },
        { QStringLiteral("title"), title }, { QStringLiteral("items"), items } };
}

// The price stays a text, so its decimals are kept as written, and an empty one becomes a JSON
// null rather than an empty text. The unit is the same for every item.
QJsonObject catalogItem(
    const QString &code, const QString &name, const QString &price, const QString &currency)
{
    return { { QStringLiteral("manufacturer_code"), code }, { QStringLiteral("name"), name },
        { QStringLiteral("unit_price"), price.isEmpty() ? QJsonValue() : QJsonValue(price) },
        { QStringLiteral("currency"), currency },
        { QStringLiteral("unit_code"), QStringLiteral("ADET") } };
}

// `photos` pairs a name without folder or extension with the picture's bytes; both are added here,
// so "A" is stored as "photos/A.jpg".
QByteArray catalogPackage(const QString &version, const QJsonArray &catalogs,
    const QList<QPair<QString, QByteArray>> &photos)
{
    QList<QPair<QByteArray, QByteArray>> files { { "catalog.json",
        QJsonDocument(QJsonObject { { QStringLiteral("version"), version },
                          { QStringLiteral("catalogs"), catalogs } })
            .toJson() } };
    for (const auto &[name, bytes] : photos)
        files.append({ "photos/" + name.toUtf8() + ".jpg", bytes });
    return DevZip::archive(files, true);
}

QByteArray supplierWorkbook(const QList<QStringList> &rows)
{
    return DevXlsx::workbook(QStringLiteral("Tedarikçi"), rows);
}

// XFD is the last column a sheet can have, the 16384th. Each row stores a single cell there, so a
// reader that fills in the empty ones before it would hold 16,384,000 cells for 1000 rows.
QByteArray wideSheet(int rows)
{
    QByteArray sheetData;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray number = QByteArray::number(r);
        sheetData += "<row r=\"" + number + "\"><c r=\"XFD" + number
            + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    }
    return DevXlsx::workbookOfSheetData(QStringLiteral("Stok"), sheetData);
}

QByteArray longSheet(int rows)
{
    QByteArray sheetData = "<row>";
    for (const char *heading :
        { "Stok kodu", "Depo kodu", "Miktar", "Tedarikçi", "Ürün kodu", "Ürün adı", "Fiyat" })
        sheetData += "<c t=\"inlineStr\"><is><t>" + QByteArray(heading) + "</t></is></c>";
    sheetData += "</row>";
    // One data row is 26 bytes long. The count is widened before the multiplication, so that a
    // large one does not overflow an int.
    sheetData.reserve(sheetData.size() + qsizetype(rows) * 26);
    for (int r = 0; r < rows; ++r)
        sheetData += "<row><c><v>1</v></c></row>";
    return DevXlsx::workbookOfSheetData(QStringLiteral("Stok"), sheetData);
}

// The header promises one grey pixel, which needs two bytes of image data (a filter byte and the
// pixel), while the data chunk unpacks to `mebibytes` MiB.
QByteArray pngBomb(int mebibytes)
{
    // One pixel of 8-bit grey, no interlace.
    char header[13] = {};
    qToBigEndian(quint32(1), header);
    qToBigEndian(quint32(1), header + 4);
    header[8] = 8;
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", QByteArray(header, 13))
        + pngChunk("IDAT", deflatedZeros(mebibytes)) + pngChunk("IEND", QByteArray());
}

// The zeros follow the JPEG's end marker, where a decoder stops, so the picture stays readable.
// `size` is a minimum: a picture already longer is returned unchanged.
QByteArray paddedJpeg(int width, int height, int size)
{
    QByteArray jpeg = picture(width, height, "JPEG");
    jpeg.append(QByteArray(qMax<qsizetype>(0, size - jpeg.size()), '\0'));
    return jpeg;
}

// The sheet's only cell holds index 0 into the shared texts, and that entry is `characters`
// letters long. A run of one letter packs very well, so the archive stays small.
QByteArray longTextSheet(int characters)
{
    const QByteArray workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/"
                                "spreadsheetml/2006/main\"><sheets><sheet name=\"Stok\" "
                                "sheetId=\"1\" r:id=\"rId1\" xmlns:r=\"http://schemas."
                                "openxmlformats.org/officeDocument/2006/relationships\"/>"
                                "</sheets></workbook>";
    const QByteArray relations
        = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "relationships\"><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "worksheet\"/></Relationships>";
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                             "2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0"
                             "</v></c></row></sheetData></worksheet>";
    const QByteArray shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                              "2006/main\" count=\"1\" uniqueCount=\"1\"><si><t>"
        + QByteArray(characters, 'x') + "</t></si></sst>";
    return DevZip::archive(
        { { "xl/workbook.xml", workbook }, { "xl/_rels/workbook.xml.rels", relations },
            { "xl/worksheets/sheet1.xml", sheet }, { "xl/sharedStrings.xml", shared } },
        true);
}

// Writes `count` directory entries that all lead to the same stored data: 10 entries for a file of
// 1 MiB unpack to 10 MiB, though the data is there once.
QByteArray overlappingArchive(int count, int size)
{
    // The one entry as an archiver writes it, its directory entry kept as a
    // pattern for the others.
    const QByteArray single = DevZip::archive({ { "prd-cat6.jpg", QByteArray(size, '\0') } }, true);
    // The end record takes 22 bytes when the archive has no comment, and its field at 16 tells
    // where the directory starts. The 46 bytes taken as the pattern are an entry's fixed part,
    // before its name; its offset of the local header is copied along.
    const qsizetype end = single.size() - 22;
    const qsizetype start = qsizetype(qFromLittleEndian<quint32>(single.constData() + end + 16));
    const QByteArray local = single.left(start);
    const QByteArray pattern = single.mid(start, 46);
    QByteArray directory;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "kopya-" + QByteArray::number(i) + "/prd-cat6.jpg";
        QByteArray entry = pattern;
        // The name's length is the only field that differs between entries; the name itself
        // follows the fixed part directly.
        qToLittleEndian(quint16(name.size()), entry.data() + 28);
        directory += entry + name;
    }
    QByteArray zip = local + directory + single.right(22);
    char *tail = zip.data() + zip.size() - 22;
    // The end record has to agree with the new directory: the entries on this disk, the entries in
    // all, and the directory's size in bytes. Its start is unchanged, as the part before it is the
    // same. The counts are 16 bits wide, so `count` may be at most 65535.
    qToLittleEndian(quint16(count), tail + 8);
    qToLittleEndian(quint16(count), tail + 10);
    qToLittleEndian(quint32(directory.size()), tail + 12);
    return zip;
}

QByteArray costlyPdf(CostlyPdf kind)
{
    switch (kind) {
    case CostlyPdf::Unpacking: {
        // The page lists the same stream 32 times. Unpacked anew for each mention, its 64 MiB
        // become 2 GiB.
        QByteArray contents = "[";
        for (int i = 0; i < 32; ++i)
            contents += "5 0 R ";
        QList<QByteArray> objects = onePage(contents + "]");
        objects << stream("/Filter /FlateDecode", deflatedRun(' ', 64 * 1024 * 1024));
        return pdfOf(objects);
    }
    case CostlyPdf::RepeatedContents: {
        // Nothing is packed here: 64 KiB of spaces named 2000 times come to 125 MiB of contents if
        // they are joined.
        QByteArray contents = "[";
        for (int i = 0; i < 2000; ++i)
            contents += "5 0 R ";
        QList<QByteArray> objects = onePage(contents + "]");
        objects << stream({}, QByteArray(64 * 1024, ' '));
        return pdfOf(objects);
    }
    case CostlyPdf::Nested: {
        QList<QByteArray> objects = onePage("5 0 R");
        // The brackets are never closed, so a parser that calls itself for each array goes 100000
        // levels deep. Replacing the entry in place keeps the catalog object 1.
        objects[0] = "<< /Type /Catalog /Pages 2 0 R /Deep " + QByteArray(100000, '[') + " >>";
        objects << stream({}, kPriceRow);
        return pdfOf(objects);
    }
    case CostlyPdf::SelfDrawing: {
        QByteArray draws;
        for (int i = 0; i < 100; ++i)
            draws += "/X1 Do ";
        QList<QByteArray> objects = onePage("5 0 R", "/XObject << /X1 6 0 R >>");
        // The page's contents become object 5 and the form object 6, which its own resources name
        // as /X1. Followed without a limit, the draws grow a hundredfold a level: 100, 10,000,
        // then 1,000,000.
        objects << stream({}, draws)
                << stream("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << "
                          "/XObject << /X1 6 0 R >> >>",
                       draws + kPriceRow);
        return pdfOf(objects);
    }
    case CostlyPdf::WideFont: {
        QByteArray widths;
        // Each triple gives the codes from 0 to 65535 one width. Spread out code by code, 20000 of
        // them make about 1.3 billion assignments.
        for (int i = 0; i < 20000; ++i)
            widths += "0 65535 500 ";
        QList<QByteArray> objects = onePage("5 0 R");
        objects[3] = "<< /Type /Font /Subtype /Type0 /BaseFont /Yazi /Encoding /Identity-H "
                     "/DescendantFonts [6 0 R] >>";
        objects << stream({}, "BT /F1 10 Tf 50 800 Td <0041> Tj ET")
                << "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Yazi /W [" + widths + "] >>";
        return pdfOf(objects);
    }
    case CostlyPdf::PackedObjects: {
        QByteArray header;
        // The header pairs each object number, 100 to 100099, with an offset, and every offset is
        // 0. All of them thus lead to the one "null", with 2 MiB of spaces behind it.
        for (int i = 0; i < 100000; ++i)
            header += QByteArray::number(100 + i) + " 0 ";
        const QByteArray data = header + "null" + QByteArray(2 * 1024 * 1024, ' ');
        QList<QByteArray> objects = onePage("5 0 R");
        objects << stream({}, kPriceRow);
        objects << stream("/Type /ObjStm /N 100000 /First " + QByteArray::number(header.size())
                + " /Filter /FlateDecode",
            deflated(data));
        return pdfOf(objects);
    }
    case CostlyPdf::ManyValues: {
        // The page is object 100, kept in an object stream as writers of
        // PDF 1.5 keep objects.
        QList<QByteArray> objects = onePage("5 0 R");
        QByteArray values;
        values.reserve(2 * 1000000);
        for (int i = 0; i < 1000000; ++i)
            values += "0 ";
        // Cuts the closing ">>" off the page's dictionary to add the million values, then closes
        // it again.
        const QByteArray page = objects.at(2).chopped(2) + "/Values [" + values + "] >>";
        objects[1] = "<< /Type /Pages /Kids [100 0 R] /Count 1 >>";
        // /First is 6 because the header "100 0 " is six characters long: object 100 at offset 0,
        // with the page right behind it.
        objects << stream({}, kPriceRow)
                << stream("/Type /ObjStm /N 1 /First 6 /Filter /FlateDecode",
                       deflated("100 0 " + page));
        return pdfOf(objects);
    }
    case CostlyPdf::ManyPages: {
        QList<QByteArray> objects = onePage("5 0 R");
        objects << stream({}, kPriceRow);
        // Pages 6 and on are the first page again.
        QByteArray kids = "3 0 R ";
        for (int i = 1; i < 2500; ++i) {
            // The number is worked out before the page is appended: with five objects in the list
            // the first copy is object 6, and the last of the 2499 copies is object 2504.
            kids += QByteArray::number(objects.size() + 1) + " 0 R ";
            objects << objects.at(2);
        }
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 2500 >>";
        return pdfOf(objects);
    }
    }
    return {};
}

} // namespace DevSampleFiles
