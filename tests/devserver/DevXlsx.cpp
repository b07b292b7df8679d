/*
 * Writes .xlsx workbooks of one sheet and reads the first sheet of a given one. On the way out,
 * cells become row XML, which is put between a fixed head and foot and zipped with the fixed parts
 * that parts() builds; cellWorkbook() does this in one go, while SheetWriter compresses the sheet
 * piece by piece as rows are added and adds the other parts in finish(). Cell styles are bare
 * indexes into the style sheet written here, so the two must change together. On the way in,
 * sheet() goes from the workbook part through its relations to the sheet and the shared texts,
 * with one size limit across the parts it opens.
 */
#include "DevXlsx.h"

#include "DevXlsxSheet.h"
#include "DevZip.h"
#include "DevZipStream.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

QByteArray escaped(const QString &text)
{
    // Besides the angle brackets and the ampersand this escapes the double quote, which the
    // sheet's name needs since it is written inside an attribute.
    QString plain = text.toHtmlEscaped();
    // Characters that XML 1.0 cannot hold at all.
    plain.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
    // A carriage return goes too, so a "\r\n" in a cell is written as a single "\n".
    return plain.toUtf8();
}

// The styles a cell is shown with, by their place in styles.xml.
enum Style {
    // Each value is the position of an <xf> in the cellXfs of styles(), counted from 0: inserting
    // or moving one there shifts the format of every cell that names a later number.
    General = 0,
    Day = 1,
    DayTime = 2,
    MonthOnly = 3,
    // A number with 2, 3 or 4 decimals shown, thousands grouped.
    Decimals2 = 4,
    Decimals3 = 5,
    Decimals4 = 6,
};

// The styles of the written workbooks: the number formats their cells are
// shown with.
QByteArray styles()
{
    // The count attributes have to agree with the elements that follow. Own formats take ids from
    // 164 up, as lower ones are kept for built-in formats; two decimals use the built-in format 4,
    // which is why five own formats are enough for seven styles.
    return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<numFmts count=\"5\">"
           "<numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"dd.mm.yyyy hh:mm\"/>"
           "<numFmt numFmtId=\"166\" formatCode=\"mm.yyyy\"/>"
           "<numFmt numFmtId=\"167\" formatCode=\"#,##0.000\"/>"
           "<numFmt numFmtId=\"168\" formatCode=\"#,##0.0000\"/></numFmts>"
           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"7\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"167\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"168\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
           "</cellStyles></styleSheet>";
}

// Excel's number of a wall-clock time: days since 30 December 1899, the
// time of day as the fraction.
QByteArray serial(const QDateTime &at)
{
    // Counting from 30 December rather than from 1 January 1900 makes up for the 29 February 1900
    // that Excel counts though it never was: 1 March 1900 comes out as 61, as Excel has it.
    const qint64 days = QDate(1899, 12, 30).daysTo(at.date());
    // The date and time are taken as the value itself shows them, with no change of time zone;
    // milliseconds are dropped.
    const int seconds = at.time().msecsSinceStartOfDay() / 1000;
    // Midnight is written as a whole number, without a point.
    if (seconds == 0)
        return QByteArray::number(days);
    // One second is about 0.0000116 of a day, so 8 decimals keep seconds apart. 18:00 gives
    // ".75000000", cut below to ".75"; as the seconds are not 0 here, a digit other than 0 is left
    // after the point and the cutting stops before reaching it.
    QByteArray shown = QByteArray::number(double(days) + seconds / 86400.0, 'f', 8);
    while (shown.endsWith('0'))
        shown.chop(1);
    return shown;
}

// The XML of `cell` at `reference` ("B7"); nothing for an empty text.
QByteArray cellXml(const QByteArray &reference, const DevXlsx::Cell &cell)
{
    using Kind = DevXlsx::Cell::Kind;
    const QByteArray at = "<c r=\"" + reference + "\"";
    // Style 0 is what a cell without an "s" attribute has, so it is left out. The value goes in
    // unescaped, so callers pass plain figures.
    const auto styled = [&at](Style style, const QByteArray &value) {
        return at + (style == General ? QByteArray() : " s=\"" + QByteArray::number(style) + "\"")
            + "><v>" + value + "</v></c>";
    };
    switch (cell.kind) {
    case Kind::Number: {
        // The decimals written in the text choose the style: "12.50" has 2 and is shown with two
        // decimals and grouped thousands, while "12" and "12.5" fall to General. The text itself
        // is the stored value, with no trip through a double.
        const qsizetype point = cell.text.indexOf(QLatin1Char('.'));
        const qsizetype decimals = point < 0 ? 0 : cell.text.size() - point - 1;
        const Style style = decimals == 2 ? Decimals2
            : decimals == 3               ? Decimals3
            : decimals == 4               ? Decimals4
                                          : General;
        return styled(style, cell.text.toLatin1());
    }
    case Kind::Date:
        // An invalid date gives no cell at all. The cells after it keep their columns, because
        // each one carries its own reference.
        return cell.at.isValid() ? styled(Day, serial(cell.at)) : QByteArray();
    case Kind::Month:
        return cell.at.isValid() ? styled(MonthOnly, serial(cell.at)) : QByteArray();
    case Kind::Time:
        return cell.at.isValid() ? styled(DayTime, serial(cell.at)) : QByteArray();
    case Kind::Text:
        break;
    }
    if (cell.text.isEmpty())
        return {};
    // The text stands in the cell itself, so the written workbooks need no shared strings part.
    // Without xml:space, spaces at the start or end of a text could be lost.
    return at + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escaped(cell.text)
        + "</t></is></c>";
}

const QByteArray kXmlHead("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
// Built from kXmlHead when the program starts, so it has to stay below it: constants of one source
// file are initialised in the order they are written.
const QByteArray kSheetHead = kXmlHead
    + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData>";
const QByteArray kSheetFoot("</sheetData></worksheet>");

// The parts of a workbook of one sheet but the sheet itself, with the
// styles its cells name.
QList<QPair<QByteArray, QByteArray>> parts(const QString &sheetName)
{
    const QByteArray &xml = kXmlHead;
    // The paths, content types and relation ids name each other, so renaming a part means changing
    // each place that mentions it. The sheet's name is cut to Excel's 31 characters before it is
    // escaped; cutting afterwards could split an entity such as "&amp;".
    return {
        { "[Content_Types].xml",
            xml
                + "<Types "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" "
                  "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>" },
        { "_rels/.rels",
            xml
                + "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"xl/workbook.xml\"/></Relationships>" },
        { "xl/workbook.xml",
            xml
                + "<workbook "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\"><sheets><sheet name=\""
                + escaped(sheetName.left(31))
                + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" },
        { "xl/_rels/workbook.xml.rels",
            xml
                + "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/worksheet\" "
                  "Target=\"worksheets/sheet1.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/styles\" "
                  "Target=\"styles.xml\"/></Relationships>" },
        { "xl/styles.xml", xml + styles() },
    };
}

// A workbook of one sheet of `sheetData` (its <row> elements), with the
// styles its cells name; deflated or stored.
QByteArray package(const QString &sheetName, const QByteArray &sheetData, bool deflate)
{
    QList<QPair<QByteArray, QByteArray>> files = parts(sheetName);
    // Position 4 puts the sheet after the workbook's relations and before the styles;
    // SheetWriter::finish() uses the same place.
    files.insert(4, { "xl/worksheets/sheet1.xml", kSheetHead + sheetData + kSheetFoot });
    return DevZip::archive(files, deflate);
}

// The XML of row `number` of `cells`.
QByteArray rowXml(int number, const QList<DevXlsx::Cell> &cells)
{
    const QByteArray at = QByteArray::number(number);
    QByteArray xml = "<row r=\"" + at + "\">";
    // The column comes from the place in the list, so an empty cell still takes up its column:
    // with a blank second cell, row 7 holds A7 and C7.
    for (int c = 0; c < cells.size(); ++c)
        xml += cellXml(DevXlsx::columnName(c) + at, cells.at(c));
    return xml + "</row>";
}

} // namespace

namespace DevXlsx {

// Letters of a column counted from 0. There is no digit for zero in this numbering, hence the n -
// 1 in each step: index 25 gives "Z", and index 27 starts with n = 28, gives "B", goes on with n =
// 1 and ends as "AB".
QByteArray columnName(int index)
{
    QByteArray letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters;
}

// Makes a number cell of a plain decimal and hands anything else to of(): an empty text, "+5",
// ".5" or "1,5" does not match the pattern.
Cell Cell::number(const QString &decimal)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")));
    // A spreadsheet keeps 15 digits of a number: a figure with more stays
    // text, every digit as written.
    qsizetype digits = 0;
    // Zeros before the first other digit do not count, those after it do: "0.05" has 1 digit,
    // "100.00" has 5. "1234567890123.45" has 15 and is still a number; one more digit makes it a
    // text.
    for (const QChar c : decimal)
        digits += c.isDigit() && (digits > 0 || c != u'0');
    return plain.match(decimal).hasMatch() && digits <= 15 ? Cell { Kind::Number, decimal, {} }
                                                           : of(decimal);
}

// Builds the whole sheet in memory and stores it without compression. Rows are numbered from 1,
// and an empty list still takes its row number.
QByteArray cellWorkbook(const QString &sheetName, const QList<QList<Cell>> &rows)
{
    QByteArray sheetData;
    for (int r = 0; r < rows.size(); ++r)
        sheetData += rowXml(r + 1, rows.at(r));
    return package(sheetName, sheetData, false);
}

// State of a sheet in progress: text gathers in `waiting`, moves in blocks into the compressor,
// and is joined with the other parts in finish().
struct SheetWriter::Private
{
    explicit Private(const QString &name)
        : sheetName(name)
        , sheet("xl/worksheets/sheet1.xml")
    {
    }

    QString sheetName;
    DevZip::Deflater sheet;
    // Sheet XML not yet handed to the compressor; it begins with the sheet's head, so that the
    // head comes before any row.
    QByteArray waiting;
    // Rows added so far, which is also the number of the last one.
    int rows = 0;
};

SheetWriter::SheetWriter(const QString &sheetName)
    : d(std::make_unique<Private>(sheetName))
{
    d->waiting = kSheetHead;
}

// Defined here because the unique_ptr can delete Private only where that type is complete.
SheetWriter::~SheetWriter() = default;

void SheetWriter::add(const QList<Cell> &row)
{
    // The count goes up first, so the first row is number 1.
    d->waiting += rowXml(++d->rows, row);
    // Packed some tens of kilobytes at a time.
    if (d->waiting.size() >= 64 * 1024) {
        d->sheet.add(d->waiting);
        d->waiting.clear();
    }
}

// Closes the sheet and returns the finished archive. It is the last call on a writer: a row added
// later would stand behind the closing tags.
QByteArray SheetWriter::finish()
{
    // Whatever is below the 64 KB mark is still waiting here, which for a small sheet is all of
    // it, head included.
    d->sheet.add(d->waiting + kSheetFoot);
    d->waiting.clear();
    QList<DevZip::Packed> entries;
    const QList<QPair<QByteArray, QByteArray>> files = parts(d->sheetName);
    for (const auto &[name, data] : files)
        entries.append(DevZip::packed(name, data));
    entries.insert(4, d->sheet.finish());
    return DevZip::packedArchive(entries);
}

// Takes ready <row> elements and puts them in as they are: escaping, row numbers, cell references
// and style indexes are the caller's to get right.
QByteArray workbookOfSheetData(const QString &sheetName, const QByteArray &sheetData)
{
    return package(sheetName, sheetData, true);
}

// Each value goes through Cell::of() and not Cell::number(), so a figure is not turned into a
// number cell here.
QByteArray workbook(const QString &sheetName, const QList<QStringList> &rows)
{
    QList<QList<Cell>> cells;
    for (const QStringList &row : rows) {
        QList<Cell> texts;
        for (const QString &text : row)
            texts << Cell::of(text);
        cells << texts;
    }
    return cellWorkbook(sheetName, cells);
}

} // namespace DevXlsx

namespace {

// The entries of a workbook's archive: its parts, pictures included. Only
// the parts read are unpacked.
const int kParts = 10000;

} // namespace

namespace DevXlsx {

// Reads the first sheet into `rows`. On failure it returns false with `rows` empty and a sentence
// in `error`; on success `error` is left as it was, so callers go by the result.
bool sheet(const QByteArray &workbook, QList<Row> *rows, QString *error, const Limits &limits)
{
    rows->clear();
    const QString notWorkbook
        = QStringLiteral("Dosya okunabilen bir Excel çalışma kitabı (.xlsx) değil.");
    // The parts read, found in the archive's directory: their sizes all
    // together within the limit before a byte of them is unpacked; each is
    // then unpacked only as far as it is read.
    QHash<QString, DevZip::Item> parts;
    // Sum of the sizes the archive's directory gives for the parts found so far. The second search
    // gets what is left: with a limit of 50 MB and 1 MB found first, the sheet and its shared
    // texts have 49 MB between them.
    qint64 declared = 0;
    // Adds the named parts to `parts`. True does not mean that each was found, so the code below
    // asks `parts` before it opens one.
    const auto find = [&](const QStringList &names) {
        QList<DevZip::Item> items;
        DevZip::Fault fault = DevZip::Fault::None;
        if (!DevZip::directory(workbook, &items, nullptr,
                DevZip::Limits { limits.bytes, kParts, limits.bytes - declared }, names, &fault)) {
            *error = fault == DevZip::Fault::TooLarge
                ? QStringLiteral("Excel dosyası açıldığında %1 MB sınırını aşıyor.")
                      .arg(limits.bytes / (1024 * 1024))
                : notWorkbook;
            return false;
        }
        for (const DevZip::Item &item : std::as_const(items)) {
            declared += item.size;
            parts.insert(item.name, item);
        }
        return true;
    };
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString relationsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    // Two searches are needed, as the sheet's own path is known only after these two parts are
    // read.
    if (!find({ workbookPart, relationsPart }))
        return false;
    if (!parts.contains(workbookPart)) {
        *error = notWorkbook;
        return false;
    }
    // The first sheet of the workbook, by its relation.
    QString relation;
    {
        DevZipStream part(workbook, parts.value(workbookPart));
        QXmlStreamReader xml(&part);
        // Stops at the first sheet that carries a relation id, so later sheets are not looked at.
        while (relation.isEmpty() && DevXlsxSheet::nextElement(xml)) {
            if (xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                    // name() leaves out the namespace prefix, so "r:id" is found whatever prefix
                    // the file uses, and "sheetId" is not mistaken for it.
                    if (attribute.name() == QLatin1String("id"))
                        relation = attribute.value().toString();
                }
            }
        }
        // Once the id is found, the rest of the part is not read and cannot make the file fail.
        if (xml.hasError() && relation.isEmpty()) {
            *error = notWorkbook;
            return false;
        }
    }
    // The usual path, kept when the workbook has no relations part or no relation matches.
    QString target = QStringLiteral("worksheets/sheet1.xml");
    if (parts.contains(relationsPart)) {
        DevZipStream part(workbook, parts.value(relationsPart));
        QXmlStreamReader xml(&part);
        // Unlike the search above, this reads the part to its end, so broken XML anywhere in it
        // refuses the file.
        while (DevXlsxSheet::nextElement(xml)) {
            if (xml.name() == QLatin1String("Relationship")
                && xml.attributes().value(QLatin1String("Id")) == relation)
                target = xml.attributes().value(QLatin1String("Target")).toString();
        }
        if (xml.hasError()) {
            *error = notWorkbook;
            return false;
        }
    }
    // A target with a leading slash counts from the root of the archive, others from "xl/":
    // "/xl/worksheets/sheet2.xml" and "worksheets/sheet2.xml" both give
    // "xl/worksheets/sheet2.xml".
    const QString sheetPart
        = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    if (!find({ sheetPart, sharedPart }))
        return false;
    if (!parts.contains(sheetPart)) {
        *error = notWorkbook;
        return false;
    }
    DevXlsxSheet reading(limits);
    QStringList shared;
    bool read = true;
    // Optional: a workbook with its texts in the cells, as written above, has no such part, and
    // `shared` stays empty. It is read before the rows, which are given the list.
    if (parts.contains(sharedPart)) {
        DevZipStream part(workbook, parts.value(sharedPart));
        read = reading.sharedTexts(&part, &shared);
    }
    if (read) {
        DevZipStream part(workbook, parts.value(sheetPart));
        read = reading.rows(&part, shared, rows);
    }
    if (!read) {
        // Rows read before the failure are thrown away, so a caller never gets half a sheet. A
        // reason given by the reader itself goes before the general sentence.
        rows->clear();
        *error = reading.stop.isEmpty() ? notWorkbook : reading.stop;
        return false;
    }
    return true;
}

} // namespace DevXlsx
