#include "DevXlsx.h"

#include <QtEndian>

#include <array>

namespace {

quint32 crc32(const QByteArray &data)
{
    static const auto table = [] {
        std::array<quint32, 256> made {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray *out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out->append(bytes, 2);
}

void put32(QByteArray *out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out->append(bytes, 4);
}

// A ZIP archive of `files` (name, bytes), stored without compression.
QByteArray archive(const QList<QPair<QByteArray, QByteArray>> &files)
{
    QByteArray out;
    QByteArray directory;
    for (const auto &[name, data] : files) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(data);
        QByteArray header;
        put16(&header, 20); // version needed
        put16(&header, 0x0800); // names in UTF-8
        put16(&header, 0); // stored
        put16(&header, 0); // time
        put16(&header, 0x5C21); // 1 January 2026
        put32(&header, crc);
        put32(&header, quint32(data.size()));
        put32(&header, quint32(data.size()));
        put16(&header, quint16(name.size()));
        put16(&header, 0); // no extra field
        put32(&out, 0x04034B50);
        out += header + name + data;
        put32(&directory, 0x02014B50);
        put16(&directory, 20); // made by
        directory += header;
        put16(&directory, 0); // no comment
        put16(&directory, 0); // disk
        put16(&directory, 0); // internal attributes
        put32(&directory, 0); // external attributes
        put32(&directory, offset);
        directory += name;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    put32(&out, 0x06054B50);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, quint16(files.size()));
    put16(&out, quint16(files.size()));
    put32(&out, quint32(directory.size()));
    put32(&out, start);
    put16(&out, 0);
    return out;
}

QByteArray escaped(const QString &text)
{
    QString plain = text.toHtmlEscaped();
    // Characters that XML 1.0 cannot hold at all.
    plain.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
    return plain.toUtf8();
}

// "A", "B", … "Z", "AA": the letters of column `index` (from 0).
QByteArray column(int index)
{
    QByteArray letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters;
}

} // namespace

namespace DevXlsx {

QByteArray workbook(const QString &sheetName, const QList<QStringList> &rows)
{
    const QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    QByteArray sheet = xml
        + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<sheetData>";
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray number = QByteArray::number(r + 1);
        sheet += "<row r=\"" + number + "\">";
        for (int c = 0; c < rows.at(r).size(); ++c)
            sheet += "<c r=\"" + column(c) + number + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                + escaped(rows.at(r).at(c)) + "</t></is></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return archive({
        { "[Content_Types].xml",
            xml
                + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" "
                  "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>" },
        { "_rels/.rels",
            xml
                + "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"xl/workbook.xml\"/></Relationships>" },
        { "xl/workbook.xml",
            xml
                + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\"><sheets><sheet name=\""
                + escaped(sheetName.left(31)) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" },
        { "xl/_rels/workbook.xml.rels",
            xml
                + "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/worksheet\" "
                  "Target=\"worksheets/sheet1.xml\"/></Relationships>" },
        { "xl/worksheets/sheet1.xml", sheet },
    });
}

} // namespace DevXlsx
