#include "DevPdf.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>

namespace {

// The client's regular face, as the program carries it.
const QString kFontFile = QStringLiteral(":/fonts/GoogleSansFlex-Regular.ttf");
const int kFontSize = 10;
const int kLeading = 14;
// The usable height of an A4 page upright and across, in points.
const int kUprightTop = 800;
const int kAcrossTop = 553;

// What a page needs of a TrueType file: its glyph for each character, the
// advance of each glyph, and the figures of its descriptor.
struct Face
{
    QByteArray file;
    QHash<uint, quint16> glyphs; // character → glyph
    QList<quint16> advances; // by glyph, in font units
    int unitsPerEm = 1000;
    int ascent = 0;
    int descent = 0;
    int box[4] = { 0, 0, 0, 0 };
};

quint16 u16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

qint16 s16(const QByteArray &data, qsizetype at)
{
    return qint16(u16(data, at));
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

// The tables of the font file by their tag.
QHash<QByteArray, QByteArray> tables(const QByteArray &file)
{
    QHash<QByteArray, QByteArray> found;
    const int count = u16(file, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * i;
        found.insert(file.mid(entry, 4), file.mid(u32(file, entry + 8), u32(file, entry + 12)));
    }
    return found;
}

// The Unicode characters of a character map of format 4 (the basic plane)
// or 12 (every plane).
void readCharacters(const QByteArray &cmap, Face *face)
{
    qsizetype best = -1;
    for (int i = 0; i < u16(cmap, 2); ++i) {
        const qsizetype record = 4 + 8 * i;
        const quint16 platform = u16(cmap, record);
        const quint16 encoding = u16(cmap, record + 2);
        const qsizetype at = u32(cmap, record + 4);
        if (platform == 3 && encoding == 10 && u16(cmap, at) == 12)
            best = at;
        else if (best < 0 && (platform == 0 || (platform == 3 && encoding == 1))
            && u16(cmap, at) == 4)
            best = at;
    }
    if (best < 0)
        return;
    if (u16(cmap, best) == 12) {
        const quint32 groups = u32(cmap, best + 12);
        for (quint32 g = 0; g < groups; ++g) {
            const qsizetype group = best + 16 + 12 * qsizetype(g);
            const quint32 first = u32(cmap, group);
            const quint32 last = qMin(u32(cmap, group + 4), first + 0xFFFF);
            for (quint32 c = first; c <= last; ++c)
                face->glyphs.insert(c, quint16(u32(cmap, group + 8) + (c - first)));
        }
        return;
    }
    const int segments = u16(cmap, best + 6) / 2;
    const qsizetype ends = best + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype ranges = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const quint16 first = u16(cmap, starts + 2 * s);
        const quint16 last = u16(cmap, ends + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s);
        const quint16 range = u16(cmap, ranges + 2 * s);
        for (uint c = first; c <= last && c != 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (range == 0) {
                glyph = quint16(c + delta);
            } else {
                const quint16 index = u16(cmap, ranges + 2 * s + range + 2 * (c - first));
                glyph = index == 0 ? 0 : quint16(index + delta);
            }
            if (glyph != 0)
                face->glyphs.insert(c, glyph);
        }
    }
}

const Face &face()
{
    static const Face loaded = [] {
        Face face;
        QFile in(kFontFile);
        if (!in.open(QIODevice::ReadOnly))
            return face;
        face.file = in.readAll();
        const QHash<QByteArray, QByteArray> table = tables(face.file);
        const QByteArray head = table.value("head");
        face.unitsPerEm = qMax(16, int(u16(head, 18)));
        for (int i = 0; i < 4; ++i)
            face.box[i] = s16(head, 36 + 2 * i);
        const QByteArray hhea = table.value("hhea");
        face.ascent = s16(hhea, 4);
        face.descent = s16(hhea, 6);
        const int metrics = u16(hhea, 34);
        const QByteArray hmtx = table.value("hmtx");
        const int glyphCount = u16(table.value("maxp"), 4);
        for (int g = 0; g < glyphCount; ++g)
            face.advances.append(u16(hmtx, 4 * qMin(g, metrics - 1)));
        readCharacters(table.value("cmap"), &face);
        return face;
    }();
    return loaded;
}

// A length in the PDF's thousandths of the text size.
int scaled(int units)
{
    return units * 1000 / face().unitsPerEm;
}

QByteArray hex4(uint value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

// A line as a string of glyph numbers; the characters it uses are noted
// with their glyphs.
QByteArray glyphString(const QString &line, QMap<quint16, uint> *used)
{
    QByteArray out("<");
    for (const uint c : line.toUcs4()) {
        quint16 glyph = face().glyphs.value(c, 0);
        if (glyph == 0 && c != ' ')
            glyph = face().glyphs.value('?', 0);
        if (!used->contains(glyph))
            used->insert(glyph, glyph == face().glyphs.value('?', 0) && c != '?' ? '?' : c);
        out += hex4(glyph);
    }
    return out + '>';
}

// The map from the glyphs back to their characters, for copying and search.
QByteArray toUnicode(const QMap<quint16, uint> &used)
{
    QByteArray map("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                   "1 begincodespacerange <0000> <FFFF> endcodespacerange\n");
    QList<QByteArray> entries;
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&it.value()), 1);
        QByteArray units;
        for (const QChar unit : text)
            units += hex4(unit.unicode());
        entries.append("<" + hex4(it.key()) + "> <" + units + ">\n");
    }
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        const QList<QByteArray> chunk = entries.mid(i, 100);
        map += QByteArray::number(chunk.size()) + " beginbfchar\n";
        for (const QByteArray &entry : chunk)
            map += entry;
        map += "endbfchar\n";
    }
    return map + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n"
        + data + "\nendstream";
}

// `data` deflated as a PDF stream wants it: zlib's format without the
// length that qCompress puts first.
QByteArray deflated(const QByteArray &data)
{
    return qCompress(data, 9).mid(4);
}

// The font file as every PDF embeds it, packed once.
const QByteArray &packedFont()
{
    static const QByteArray packed = deflated(face().file);
    return packed;
}

} // namespace

namespace DevPdf {

QByteArray fontName()
{
    return QByteArrayLiteral("GoogleSansFlex-Regular");
}

QByteArray textPage(const QStringList &lines, bool landscape)
{
    const int top = landscape ? kAcrossTop : kUprightTop;
    const int perPage = (top - 40) / kLeading;
    QMap<quint16, uint> used { { 0, 0xFFFD } };
    QList<QByteArray> contents;
    for (qsizetype first = 0; first < qMax<qsizetype>(lines.size(), 1); first += perPage) {
        QByteArray content = "BT /F1 " + QByteArray::number(kFontSize) + " Tf 48 "
            + QByteArray::number(top) + " Td " + QByteArray::number(kLeading) + " TL\n";
        for (const QString &line : lines.mid(first, perPage))
            content += glyphString(line, &used) + " Tj T*\n";
        contents.append(content + "ET\n");
    }
    used.remove(0);

    // Objects 1 and 2 are the catalog and the page tree, 3 to 7 the font;
    // each page and its content follow.
    const int pages = int(contents.size());
    QByteArray kids;
    for (int p = 0; p < pages; ++p)
        kids += QByteArray::number(8 + 2 * p) + " 0 R ";
    QByteArray widths;
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        widths += QByteArray::number(it.key()) + " ["
            + QByteArray::number(scaled(face().advances.value(it.key()))) + "] ";
    const Face &font = face();
    QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /" + fontName()
            + " /Encoding /Identity-H /DescendantFonts [4 0 R] /ToUnicode 7 0 R >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + fontName()
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
              " /FontDescriptor 5 0 R /CIDToGIDMap /Identity /DW 500 /W ["
            + widths + "] >>",
        "<< /Type /FontDescriptor /FontName /" + fontName() + " /Flags 32 /FontBBox ["
            + QByteArray::number(scaled(font.box[0])) + ' '
            + QByteArray::number(scaled(font.box[1])) + ' '
            + QByteArray::number(scaled(font.box[2])) + ' '
            + QByteArray::number(scaled(font.box[3])) + "] /ItalicAngle 0 /Ascent "
            + QByteArray::number(scaled(font.ascent)) + " /Descent "
            + QByteArray::number(scaled(font.descent)) + " /CapHeight "
            + QByteArray::number(scaled(font.ascent)) + " /StemV 80 /FontFile2 6 0 R >>",
        stream("/Filter /FlateDecode /Length1 " + QByteArray::number(font.file.size()),
            packedFont()),
        stream(QByteArray(), toUnicode(used)),
    };
    for (int p = 0; p < pages; ++p) {
        objects.append(QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox ")
            + (landscape ? "[0 0 842 595]" : "[0 0 595 842]")
            + " /Resources << /Font << /F1 3 0 R >> >> /Contents "
            + QByteArray::number(9 + 2 * p) + " 0 R >>");
        objects.append(stream(QByteArray(), contents.at(p)));
    }

    QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QString textOf(const QByteArray &pdf)
{
    const QString source = QString::fromLatin1(pdf);
    QHash<QString, QString> letters;
    static const QRegularExpression entry(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]+)>"));
    for (auto it = entry.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text;
        const QString units = match.captured(2);
        for (qsizetype i = 0; i + 4 <= units.size(); i += 4)
            text += QChar(units.mid(i, 4).toUShort(nullptr, 16));
        letters.insert(match.captured(1), text);
    }
    QStringList lines;
    static const QRegularExpression shown(QStringLiteral("<([0-9A-F]*)> Tj"));
    for (auto it = shown.globalMatch(source); it.hasNext();) {
        const QString glyphs = it.next().captured(1);
        QString line;
        for (qsizetype i = 0; i + 4 <= glyphs.size(); i += 4)
            line += letters.value(glyphs.mid(i, 4), QString(QChar(0xFFFD)));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace DevPdf
