/*
 * Writes PDF files a page at a time. `Document` collects the drawing of the open page and turns it
 * into numbered objects when the next page begins; `take` hands over the bytes written so far, and
 * `finish` adds what needs the whole document, such as the page feet, the page tree, the fonts and
 * the cross-reference table. `Flow` works on top of it, placing lines from the top down and
 * breaking pages. Text is measured and drawn from the same parsed font faces, which are loaded
 * once and shared.
 */
#include "DevPdf.h"

#include "DevPdfReader.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>

namespace {

// The client's faces, as the program carries them.
const QString kRegularFile = QStringLiteral(":/fonts/GoogleSansFlex-Regular.ttf");
const QString kBoldFile = QStringLiteral(":/fonts/GoogleSansFlex-Bold.ttf");
// An A4 page and its margins, in points.
const double kShortSide = 595;
const double kLongSide = 842;
const double kMargin = 40;
const double kFooterSize = 8;

// What a page needs of a TrueType file: its glyph for each character, the
// advance of each glyph, and the figures of its descriptor.
struct Face
{
    // Kept whole, because the file is embedded complete and glyph numbers in the page drawings
    // refer to it directly.
    QByteArray file;
    QHash<uint, quint16> glyphs; // character → glyph
    QList<quint16> advances; // by glyph, in font units
    // A face whose file cannot be opened keeps these defaults: no glyphs, no advances, but still a
    // divisor that is not zero.
    int unitsPerEm = 1000;
    int ascent = 0;
    int descent = 0;
    // Left, bottom, right and top of the box around all glyphs, in font units.
    int box[4] = { 0, 0, 0, 0 };
};

// TrueType numbers are big-endian. A read beyond the end gives 0, so a short table reads as zeros;
// `at` itself must not be negative.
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
        // The records follow a header of 12 bytes and take 16 bytes each: tag, checksum, offset
        // and length, four bytes apiece. The checksum is not looked at.
        const qsizetype entry = 12 + 16 * i;
        found.insert(file.mid(entry, 4), file.mid(u32(file, entry + 8), u32(file, entry + 12)));
    }
    return found;
}

// The Unicode characters of a character map of format 4 (the basic plane)
// or 12 (every plane).
void readCharacters(const QByteArray &cmap, Face *face)
{
    // The offset of the chosen subtable within `cmap`, or -1 while there is none.
    qsizetype best = -1;
    for (int i = 0; i < u16(cmap, 2); ++i) {
        const qsizetype record = 4 + 8 * i;
        const quint16 platform = u16(cmap, record);
        const quint16 encoding = u16(cmap, record + 2);
        const qsizetype at = u32(cmap, record + 4);
        // A format 12 table for full Unicode wins wherever it stands in the list. Among format 4
        // tables the first one found is kept.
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
            // A group is 12 bytes: first character, last character and the glyph of the first.
            // Glyphs run on with the characters, so a group starting at 65 with glyph 36 gives
            // character 67 glyph 38.
            const qsizetype group = best + 16 + 12 * qsizetype(g);
            const quint32 first = u32(cmap, group);
            // Reads a group no further than 65,535 characters past its first, whatever its end
            // field says.
            const quint32 last = qMin(u32(cmap, group + 4), first + 0xFFFF);
            for (quint32 c = first; c <= last; ++c)
                face->glyphs.insert(c, quint16(u32(cmap, group + 8) + (c - first)));
        }
        return;
    }
    // The table stores twice the number of segments. Four parallel arrays follow, with one entry
    // of two bytes for each segment.
    const int segments = u16(cmap, best + 6) / 2;
    const qsizetype ends = best + 14;
    // Two reserved bytes lie between the ends and the starts, hence the extra 2.
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype ranges = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const quint16 first = u16(cmap, starts + 2 * s);
        const quint16 last = u16(cmap, ends + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s);
        const quint16 range = u16(cmap, ranges + 2 * s);
        // 0xFFFF only closes the table's last segment and is no character.
        for (uint c = first; c <= last && c != 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (range == 0) {
                // The sum wraps at 65536, which is how a negative delta works: character 65 with
                // delta 65507 (that is, -29) gives glyph 36.
                glyph = quint16(c + delta);
            } else {
                // A range offset counts from the place of its own entry, so the address starts at
                // that entry and reaches past the array into the glyph list.
                const quint16 index = u16(cmap, ranges + 2 * s + range + 2 * (c - first));
                // An index of 0 means that the character has no glyph. Adding the delta to it
                // would turn it into some other glyph.
                glyph = index == 0 ? 0 : quint16(index + delta);
            }
            if (glyph != 0)
                face->glyphs.insert(c, glyph);
        }
    }
}

// A file that cannot be opened gives an empty face and no error; texts then get glyph 0 and a
// width of zero.
Face loadFace(const QString &fileName)
{
    Face face;
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        return face;
    face.file = in.readAll();
    const QHash<QByteArray, QByteArray> table = tables(face.file);
    const QByteArray head = table.value("head");
    // Widths are divided by this figure, so a zero from a damaged file must not get through. 16 is
    // the smallest value the font format allows.
    face.unitsPerEm = qMax(16, int(u16(head, 18)));
    for (int i = 0; i < 4; ++i)
        face.box[i] = s16(head, 36 + 2 * i);
    const QByteArray hhea = table.value("hhea");
    face.ascent = s16(hhea, 4);
    face.descent = s16(hhea, 6);
    const int metrics = u16(hhea, 34);
    const QByteArray hmtx = table.value("hmtx");
    const int glyphCount = u16(table.value("maxp"), 4);
    // Only the first `metrics` glyphs have an advance of their own, and the rest share the last
    // one: with 3 metrics and 5 glyphs, glyphs 3 and 4 read record 2.
    for (int g = 0; g < glyphCount; ++g)
        face.advances.append(u16(hmtx, 4 * qMin(g, metrics - 1)));
    readCharacters(table.value("cmap"), &face);
    return face;
}

// The first call loads both files, whichever face it asks for. They stay loaded, so the reference
// may be kept.
const Face &face(DevPdf::Face which)
{
    static const Face regular = loadFace(kRegularFile);
    static const Face bold = loadFace(kBoldFile);
    return which == DevPdf::Face::Bold ? bold : regular;
}

QByteArray hex4(uint value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

// Gives the same digits as `hex4` for values up to 0xFFFF, but without a temporary array, as it
// runs for every character drawn.
void appendHex4(QByteArray *out, uint value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char four[4] = { digits[(value >> 12) & 15], digits[(value >> 8) & 15],
        digits[(value >> 4) & 15], digits[value & 15] };
    out->append(four, 4);
}

// PDF numbers take a decimal point and no exponent, so the fixed format is needed even for very
// small or large values.
QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// The glyph that shows character `c` in `font`: its own, else "?".
quint16 glyphOf(const Face &font, uint c)
{
    const quint16 glyph = font.glyphs.value(c, 0);
    // A space without a glyph stays glyph 0 and does not show as a question mark.
    return glyph == 0 && c != ' ' ? font.glyphs.value('?', 0) : glyph;
}

// A text as a string of glyph numbers; the characters it uses are noted
// with their glyphs.
void appendGlyphs(QByteArray *out, const Face &font, const QString &text, QMap<quint16, uint> *used)
{
    out->append('<');
    for (const uint c : text.toUcs4()) {
        const quint16 glyph = glyphOf(font, c);
        // The first character seen for a glyph is the one it maps back to. When "?" stands in for
        // a missing character, "?" itself is noted, so copied text agrees with what the page
        // shows.
        if (!used->contains(glyph))
            used->insert(glyph, glyph == font.glyphs.value('?', 0) && c != '?' ? '?' : c);
        appendHex4(out, glyph);
    }
    out->append('>');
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
        // The map wants UTF-16, so a character beyond the basic plane becomes two units: U+1F600
        // is written as D83DDE00.
        const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&it.value()), 1);
        QByteArray units;
        for (const QChar unit : text)
            units += hex4(unit.unicode());
        entries.append("<" + hex4(it.key()) + "> <" + units + ">\n");
    }
    // A block of a character map may hold no more than 100 entries; 250 entries make blocks of
    // 100, 100 and 50.
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        const QList<QByteArray> chunk = entries.mid(i, 100);
        map += QByteArray::number(chunk.size()) + " beginbfchar\n";
        for (const QByteArray &entry : chunk)
            map += entry;
        map += "endbfchar\n";
    }
    return map + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// /Length counts the data alone, without the line break before "endstream".
QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n"
        + data + "\nendstream";
}

// `data` deflated as a PDF stream wants it: zlib's format without the
// length that qCompress puts first. The pages of a long report are packed
// by zlib's default level, a tenth of the time of its best for a few more
// bytes.
QByteArray deflated(const QByteArray &data, int level = 9)
{
    return qCompress(data, level).mid(4);
}

// A face's file as every PDF embeds it, packed once.
const QByteArray &packedFont(DevPdf::Face which)
{
    static const QByteArray regular = deflated(face(DevPdf::Face::Regular).file);
    static const QByteArray bold = deflated(face(DevPdf::Face::Bold).file);
    return which == DevPdf::Face::Bold ? bold : regular;
}

// These names have to agree with the font resources that `endPage` writes for each page.
QByteArray fontResource(DevPdf::Face which)
{
    return which == DevPdf::Face::Bold ? QByteArrayLiteral("/F2") : QByteArrayLiteral("/F1");
}

// The five objects of an embedded face, the first at `first`: the font,
// its glyphs' font, their descriptor, the file and the map back to letters.
QList<QByteArray> fontObjects(DevPdf::Face which, int first, const QMap<quint16, uint> &used)
{
    const Face &font = face(which);
    const QByteArray name = DevPdf::fontName(which);
    // PDF measures glyphs in thousandths of the em, so an advance of 1024 in a font of 2048 units
    // becomes 500. The division drops any fraction.
    const auto scaled
        = [&font](int units) { return QByteArray::number(units * 1000 / font.unitsPerEm); };
    QByteArray widths;
    // Only glyphs in use get a width here; any other would fall back to the /DW of 500.
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        widths
            += QByteArray::number(it.key()) + " [" + scaled(font.advances.value(it.key())) + "] ";
    // The offsets name the places in the list returned below, so its order is fixed: 1 the glyphs'
    // font, 2 the descriptor, 3 the file, 4 the map.
    const auto ref = [first](int offset) { return QByteArray::number(first + offset) + " 0 R"; };
    // Identity-H and the identity glyph map make each two-byte code in a text the glyph number
    // itself. That holds only while the font file is embedded with its glyphs in their own order.
    // /Length1 is the size before packing.
    return {
        "<< /Type /Font /Subtype /Type0 /BaseFont /" + name
            + " /Encoding /Identity-H /DescendantFonts [" + ref(1) + "] /ToUnicode " + ref(4)
            + " >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
              " /FontDescriptor "
            + ref(2) + " /CIDToGIDMap /Identity /DW 500 /W [" + widths + "] >>",
        "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox ["
            + scaled(font.box[0]) + ' ' + scaled(font.box[1]) + ' ' + scaled(font.box[2]) + ' '
            + scaled(font.box[3]) + "] /ItalicAngle 0 /Ascent " + scaled(font.ascent) + " /Descent "
            + scaled(font.descent) + " /CapHeight " + scaled(font.ascent) + " /StemV "
            + (which == DevPdf::Face::Bold ? "140" : "80") + " /FontFile2 " + ref(3) + " >>",
        stream("/Filter /FlateDecode /Length1 " + QByteArray::number(font.file.size()),
            packedFont(which)),
        stream(QByteArray(), toUnicode(used)),
    };
}

} // namespace

namespace DevPdf {

QByteArray fontName(Face which)
{
    return which == Face::Bold ? QByteArrayLiteral("GoogleSansFlex-Bold")
                               : QByteArrayLiteral("GoogleSansFlex-Regular");
}

double width(const QString &text, double size, Face which)
{
    // `::Face` is the parsed font, while plain Face in this namespace is the choice between
    // regular and bold.
    const ::Face &font = face(which);
    qint64 units = 0;
    for (const uint c : text.toUcs4())
        units += font.advances.value(glyphOf(font, c));
    // 2000 units at size 10 in a font of 1000 units to the em are 20 points. No kerning is
    // counted, and none is applied in drawing.
    return double(units) * size / font.unitsPerEm;
}

double margin()
{
    return kMargin;
}

// Portrait leaves 595 - 80 = 515 points, landscape 842 - 80 = 762.
double usableWidth(bool landscape)
{
    return (landscape ? kLongSide : kShortSide) - 2 * kMargin;
}

QByteArray layout(const QList<Line> &lines, bool landscape, const QString &footer)
{
    Flow flow(landscape, footer);
    for (const Line &line : lines)
        flow.add(line);
    // The two calls may run in either order: should `finish` go first, it returns everything and
    // leaves `take` empty, and the joined bytes are the same.
    return flow.take() + flow.finish();
}

// ---------------------------------------------------------------------------
// A document a page at a time

// Objects 1 and 2 are the catalog and the page tree, 3 to 7 the regular
// face, 8 to 12 the bold one; each page follows with its own three: the
// page, its drawing and its foot, the foot written once the pages are
// counted.
struct Document::Private
{
    static constexpr int kFirstPage = 13;
    // Page 0 has objects 13, 14 and 15, page 1 has 16, 17 and 18.
    static int pageObject(int page) { return kFirstPage + 3 * page; }

    // Bytes written but not yet taken; `taken` counts those already handed over. An offset within
    // the whole document is the sum of both.
    QByteArray out;
    qint64 taken = 0;
    // Entry 0 stands for the free object that heads the cross-reference table and is never written
    // as an object.
    QList<qint64> offsets { 0 }; // by object number
    // Indexed by the number of the face; `finish` reads 0 as regular and 1 as bold.
    QMap<quint16, uint> used[2];
    bool boldUsed = false;
    // The page being drawn.
    bool open = false;
    bool pageBold = false;
    double width = 0;
    double height = 0;
    QByteArray graphics;
    QByteArray text;
    // Each page's size and whether it draws in bold.
    struct Size
    {
        double width;
        double height;
        bool bold;
    };
    QList<Size> pages;

    Private()
    {
        // With glyph 0 noted from the start, `appendGlyphs` cannot record a real character for it.
        // `finish` removes the entry again.
        used[0].insert(0, 0xFFFD);
        used[1].insert(0, 0xFFFD);
        // The comment line of bytes above 127 marks the file as binary, as the PDF format advises.
        out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    }

    // Numbers may come in any order, since pages are written before objects 1 to 12. A skipped
    // number holds -1 until its object arrives, and all must have arrived before `finish` writes
    // the table of offsets.
    void object(int number, const QByteArray &body)
    {
        while (offsets.size() <= number)
            offsets.append(-1);
        offsets[number] = taken + out.size();
        out += QByteArray::number(number) + " 0 obj\n";
        out += body;
        out += "\nendobj\n";
    }

    QByteArray drawing()
    {
        // Shapes come before text, so a shaded background cannot cover the letters on it, whatever
        // the order of the calls.
        QByteArray content = graphics;
        if (!text.isEmpty())
            content += "BT\n" + text + "ET\n";
        // Both buffers are emptied so that the next page, or a foot, starts with nothing in them.
        graphics.clear();
        text.clear();
        return content;
    }

    void endPage()
    {
        if (!open)
            return;
        open = false;
        const int page = int(pages.size());
        pages.append({ width, height, pageBold });
        const int number = pageObject(page);
        // The fonts are named by numbers that are set in advance; the objects themselves are
        // written only in `finish`.
        QByteArray fonts = "/F1 3 0 R";
        if (pageBold)
            fonts += " /F2 8 0 R";
        // /Contents names two streams: the drawing, written right below, and the foot, which
        // `finish` adds under number + 2.
        object(number,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + ::number(width) + ' '
                + ::number(height) + "] /Resources << /Font << " + fonts + " >> >> /Contents ["
                + QByteArray::number(number + 1) + " 0 R " + QByteArray::number(number + 2)
                + " 0 R] >>");
        object(number + 1, stream("/Filter /FlateDecode", deflated(drawing(), 6)));
    }
};

Document::Document()
    : d(std::make_unique<Private>())
{
}

Document::~Document() = default;

void Document::page(double width, double height)
{
    // Has to come first, because it writes the old page with the size and bold mark that the next
    // lines replace.
    d->endPage();
    d->open = true;
    d->pageBold = false;
    d->width = width;
    d->height = height;
}

void Document::text(const QString &shown, double x, double y, double size, Face which, Align align)
{
    // Without an open page there is nothing to draw on, and the call is ignored.
    if (shown.isEmpty() || !d->open)
        return;
    if (which == Face::Bold) {
        d->boldUsed = true;
        d->pageBold = true;
    }
    // For right alignment `x` is the right edge: a text 55 points wide at x 555 starts at 500.
    const double from = align == Align::Right ? x - width(shown, size, which) : x;
    QByteArray &content = d->text;
    // Every text sets its font and an absolute position again, so none depends on the text before
    // it.
    content += fontResource(which);
    content += ' ';
    content += number(size);
    content += " Tf 1 0 0 1 ";
    content += number(from);
    content += ' ';
    content += number(y);
    content += " Tm ";
    appendGlyphs(&content, face(which), shown, &d->used[int(which)]);
    content += " Tj\n";
}

void Document::fill(double x, double y, double width, double height, double grey)
{
    if (!d->open)
        return;
    QByteArray &out = d->graphics;
    // Black is the colour a page starts with and needs no setting. A grey is enclosed in q and Q,
    // which restore the colour, so that it does not tint later shapes.
    const bool black = grey <= 0;
    if (!black)
        out += "q " + QByteArray::number(grey, 'f', 3) + " g ";
    out += number(x) + ' ' + number(y) + ' ' + number(width) + ' ' + number(height) + " re f";
    out += black ? "\n" : " Q\n";
}

void Document::frame(double x, double y, double width, double height, double line, double grey)
{
    if (!d->open)
        return;
    d->graphics += "q " + QByteArray::number(grey, 'f', 3) + " G " + number(line) + " w "
        + number(x) + ' ' + number(y) + ' ' + number(width) + ' ' + number(height) + " re S Q\n";
}

void Document::rule(double x1, double y1, double x2, double y2, double line)
{
    if (!d->open)
        return;
    // The line width set here stays in force, which does no harm as `frame` and `rule` both set
    // their own before drawing.
    d->graphics += number(line) + " w " + number(x1) + ' ' + number(y1) + " m " + number(x2)
        + ' ' + number(y2) + " l S\n";
}

int Document::pageCount() const
{
    // The open page joins `pages` only when it ends, so it is counted separately.
    return int(d->pages.size()) + (d->open ? 1 : 0);
}

// Leaves the buffer empty but adds its size to `taken`, so later offsets still count from the
// start of the document. The caller must join the pieces in the order taken; the open page is not
// among them yet.
QByteArray Document::take()
{
    QByteArray bytes;
    bytes.swap(d->out);
    d->taken += bytes.size();
    return bytes;
}

QByteArray Document::finish(const Footer &footer)
{
    d->endPage();
    const int count = int(d->pages.size());
    // Each page's foot, now that the pages are counted.
    for (int p = 0; p < count; ++p) {
        if (footer) {
            // The page is opened again so that the drawing calls accept the foot. It is closed by
            // the flag alone, since `endPage` would add another page.
            d->open = true;
            d->width = d->pages.at(p).width;
            d->height = d->pages.at(p).height;
            footer(*this, p, count);
            d->open = false;
        }
        // Written even when there is no footer, because the page already names this object in its
        // contents.
        d->object(Private::pageObject(p) + 2, stream("/Filter /FlateDecode", deflated(d->drawing())));
    }
    QByteArray kids;
    kids.reserve(count * 10);
    for (int p = 0; p < count; ++p)
        kids += QByteArray::number(Private::pageObject(p)) + " 0 R ";
    d->object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    d->object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>");
    // Glyph 0 goes before the fonts are written, so that neither the widths nor the map lists it.
    d->used[0].remove(0);
    d->used[1].remove(0);
    const QList<QByteArray> regular = fontObjects(Face::Regular, 3, d->used[0]);
    for (int i = 0; i < regular.size(); ++i)
        d->object(3 + i, regular.at(i));
    // Without any bold text, objects 8 to 12 are still written, as null, so that the numbering has
    // no gap and the large font file is left out.
    const QList<QByteArray> bold = d->boldUsed ? fontObjects(Face::Bold, 8, d->used[1])
                                               : QList<QByteArray>(5, QByteArrayLiteral("null"));
    for (int i = 0; i < bold.size(); ++i)
        d->object(8 + i, bold.at(i));

    QByteArray &pdf = d->out;
    // Counted from the start of the document, bytes already taken included.
    const qint64 xref = d->taken + pdf.size();
    const qsizetype objects = d->offsets.size();
    // The table is one higher than the last object number: two pages end at object 18 and give 19
    // entries. Each entry must be exactly 20 bytes, so the padding and the space before the line
    // break have to stay.
    pdf += "xref\n0 " + QByteArray::number(objects) + "\n0000000000 65535 f \n";
    for (qsizetype i = 1; i < objects; ++i)
        pdf += QByteArray::number(d->offsets.at(i)).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    // Returns only what has not been taken before; the full file is all earlier pieces followed by
    // this one.
    return take();
}

struct Flow::Private
{
    bool landscape = false;
    QString footer;
    double pageWidth = 0;
    double pageHeight = 0;
    double top = 0;
    // The baseline of the line placed last. PDF counts upwards from the bottom, so it shrinks as
    // lines are added.
    double y = 0;
    // True only until the first line is placed, so a line too tall for any page does not leave an
    // empty first page behind.
    bool pageEmpty = true;
    // The heading lines of the table met last.
    QList<Line> heading;
    int headingTable = 0;
    Document document;

    void place(const Line &line, double at)
    {
        for (const Cell &cell : line.cells)
            document.text(cell.text, cell.x, at, line.size, cell.face, cell.align);
        // The rule lies four points under the baseline and runs from margin to margin, whatever
        // the cells cover.
        if (line.rule)
            document.rule(kMargin, at - 4, pageWidth - kMargin, at - 4, 0.5);
    }
};

Flow::Flow(bool landscape, const QString &footer)
    : d(std::make_unique<Private>())
{
    d->landscape = landscape;
    d->footer = footer;
    d->pageWidth = landscape ? kLongSide : kShortSide;
    d->pageHeight = landscape ? kShortSide : kLongSide;
    d->top = d->pageHeight - kMargin;
    d->y = d->top;
    // The first page opens at once, so even a document without lines has one page.
    d->document.page(d->pageWidth, d->pageHeight);
}

Flow::~Flow() = default;

void Flow::add(const Line &line)
{
    // A line of size 10 without extra space takes 14.5 points; from 802 down to the margin at 40,
    // 52 of them fit on a portrait page.
    const auto advance = [](const Line &placed) { return placed.space + placed.size * 1.45; };
    if (line.heading) {
        // Headings of the same table pile up into several lines; the first heading of another
        // table starts afresh.
        if (d->headingTable != line.table)
            d->heading.clear();
        d->headingTable = line.table;
        d->heading.append(line);
    }
    if (d->y - advance(line) < kMargin && !d->pageEmpty) {
        d->document.page(d->pageWidth, d->pageHeight);
        d->y = d->top;
        // A heading that itself causes the break is not repeated, as it is about to be placed
        // anyway. Table 0 means that the line belongs to no table.
        if (!line.heading && line.table != 0 && line.table == d->headingTable) {
            for (const Line &repeated : std::as_const(d->heading)) {
                // Repeated headings drop their extra space above, so they start right at the top
                // of the page.
                d->y -= repeated.size * 1.45;
                d->place(repeated, d->y);
            }
        }
    }
    d->y -= advance(line);
    d->place(line, d->y);
    d->pageEmpty = false;
}

int Flow::pageCount() const
{
    return d->document.pageCount();
}

QByteArray Flow::take()
{
    return d->document.take();
}

QByteArray Flow::finish()
{
    const QString footer = d->footer;
    const double pageWidth = d->pageWidth;
    return d->document.finish([footer, pageWidth](Document &document, int page, int pages) {
        // A single page without footer text gets no foot. In all other cases the page number is
        // drawn, counted from 1: "Sayfa 1 / 3".
        if (pages < 2 && footer.isEmpty())
            return;
        document.text(footer, kMargin, kMargin / 2, kFooterSize);
        document.text(QStringLiteral("Sayfa %1 / %2").arg(page + 1).arg(pages),
            pageWidth - kMargin, kMargin / 2, kFooterSize, Face::Regular, Align::Right);
    });
}

// Each string becomes one line at the left margin and is not wrapped. An empty string draws
// nothing but still takes up its line.
QByteArray textPage(const QStringList &lines, bool landscape)
{
    QList<Line> placed;
    for (const QString &text : lines) {
        Line line;
        line.size = 10;
        line.cells = { Cell { text, kMargin } };
        placed.append(line);
    }
    return layout(placed, landscape);
}

QString textOf(const QByteArray &pdf)
{
    QList<QStringList> pages;
    QString error;
    // A file that cannot be read gives an empty text, the same as a PDF without any; the reader's
    // error is dropped.
    if (!DevPdfReader::pages(pdf, &pages, &error))
        return {};
    QStringList lines;
    for (const QStringList &page : std::as_const(pages))
        lines += page;
    return lines.join(QLatin1Char('\n'));
}

} // namespace DevPdf
