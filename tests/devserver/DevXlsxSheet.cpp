/*
 * Turns the XML of a workbook's shared texts and of one sheet into strings, pulling each part
 * through a DevXmlRuns so that no single token grows past a bound. The shared texts are read
 * first, because a sheet's cells name them by position. Both passes draw on one element count that
 * is never reset, so an object serves one workbook. A refusal with a sentence for the user leaves
 * it in `stop`; malformed XML just returns false.
 */
#include "DevXlsxSheet.h"

#include "DevXmlRuns.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// From 0: the column of a cell reference ("C7" is 2), or -1.
int columnOf(QStringView reference)
{
    // Letters are digits from 1 to 26 in base 26, so "AA1" gives 1, then 1 * 26 + 1 = 27, and
    // index 26. The loop takes a fourth letter just to tell that there are too many.
    int index = 0;
    qsizetype letters = 0;
    while (letters < reference.size() && reference.at(letters).isLetter() && letters < 4) {
        index = index * 26 + (reference.at(letters).toUpper().unicode() - 'A' + 1);
        ++letters;
    }
    return letters == 0 || letters > 3 ? -1 : index - 1;
}

// A number cell as a person reads it: "12.4", not "12.4000000000000004" or
// "1.24E1".
QString numberText(const QString &stored)
{
    // Up to six decimals are returned untouched, so "1.50" keeps its zero. Other numbers go by way
    // of a double and six decimals: "1.24E1" becomes "12.400000" and is then cut to "12.4".
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,6})?$"));
    if (plain.match(stored).hasMatch())
        return stored;
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok)
        return stored;
    QString shown = QString::number(value, 'f', 6);
    while (shown.endsWith(QLatin1Char('0')))
        shown.chop(1);
    if (shown.endsWith(QLatin1Char('.')))
        shown.chop(1);
    // A small negative such as "-0.0000001" is written "-0.000000" and cut to "-0".
    return shown == QLatin1String("-0") ? QStringLiteral("0") : shown;
}

// The most characters a cell holds, as in Excel.
const qsizetype kCellText = 32767;
// The most bytes that one run of a sheet's XML may take (a text, a tag):
// a cell's characters, each written the longest way ("&#1114111;"). A
// longer text is refused as soon as that much of it is read.
const qint64 kRunBytes = kCellText * 10;
// The most rows a sheet has, as in Excel.
const int kSheetRows = 1048576;
// Cells and rows, filled or empty, read for each filled row a sheet may
// have: room for empty formatted cells and rows around the filled ones.
const qint64 kElementsPerRow = 64;

} // namespace

// With the default 5001 rows the budget is 5002 * 64 = 320,128 elements, the extra row being the
// one read past the limit. The count is widened first so that adding 1 cannot overflow an int.
DevXlsxSheet::DevXlsxSheet(const DevXlsx::Limits &limits)
    : m_limits(limits)
    , m_budget((qint64(limits.rows) + 1) * kElementsPerRow)
{
}

bool DevXlsxSheet::nextElement(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        // The raised error makes atEnd() true, so the loop ends and the caller finds it in
        // hasError().
        if (xml.tokenType() == QXmlStreamReader::DTD)
            xml.raiseError(QStringLiteral("DTD"));
        else if (xml.isStartElement())
            return true;
    }
    return false;
}

bool DevXlsxSheet::sharedTexts(QIODevice *part, QStringList *shared)
{
    DevXmlRuns runs(part, kRunBytes);
    QXmlStreamReader xml(&runs);
    while (nextElement(xml)) {
        if (xml.name() == QLatin1String("si")) {
            // An empty <si> is added too: cells refer to these texts by index, and a gap would
            // shift the later ones.
            QString text;
            if (!counted() || !innerText(xml, &text))
                return false;
            *shared << text;
        }
    }
    return !xml.hasError() || overlong(runs);
}

// Called for its effect on `stop`: a blank string one character over the limit goes through fits()
// to set the sentence. The result is false either way, so it can close a return expression.
bool DevXlsxSheet::overlong(const DevXmlRuns &runs)
{
    if (runs.overlong())
        fits(QString(kCellText + 1, QLatin1Char(' ')));
    return false;
}

bool DevXlsxSheet::rows(QIODevice *part, const QStringList &shared, QList<DevXlsx::Row> *rows)
{
    DevXmlRuns runs(part, kRunBytes);
    QXmlStreamReader xml(&runs);
    DevXlsx::Row row;
    int column = -1;
    // A row reaches `rows` only through this, at its end tag, so a row cut off by an XML error is
    // never returned.
    const auto keep = [rows](DevXlsx::Row &done) {
        while (!done.cells.isEmpty() && done.cells.constLast().trimmed().isEmpty())
            done.cells.removeLast();
        if (!done.cells.isEmpty())
            rows->append(done);
        done = DevXlsx::Row();
    };
    int rowCount = 0;
    // One filled row past the limit is enough to say there are too many.
    while (!xml.atEnd() && rows->size() <= m_limits.rows) {
        xml.readNext();
        if (xml.tokenType() == QXmlStreamReader::DTD)
            return false;
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            if (!counted())
                return false;
            row = DevXlsx::Row();
            // A missing or unreadable number comes out as 0, and the row then follows the last
            // one: after row 7 comes 8.
            const int number = xml.attributes().value(QLatin1String("r")).toInt();
            row.number = number > 0 ? number : rowCount + 1;
            if (row.number > kSheetRows)
                return false;
            rowCount = row.number;
            column = -1;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            keep(row);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            if (!counted())
                return false;
            const QString reference = xml.attributes().value(QLatin1String("r")).toString();
            // The column moves on for blank cells too, before they are skipped, since a cell
            // without a reference stands right of the one before it.
            column = reference.isEmpty() ? column + 1 : columnOf(reference);
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            QString value;
            QString stored;
            // Reads up to the cell's end tag. A formula's element is passed over; only <v> and
            // <is> give a value.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    stored = xml.readElementText();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    if (!innerText(xml, &value))
                        return false;
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            if (!fits(stored))
                return false;
            // An index outside the list gives an empty string, so the cell then counts as blank.
            if (type == QLatin1String("s"))
                value = shared.value(stored.toInt());
            else if (type == QLatin1String("str") || type == QLatin1String("e")
                || type == QLatin1String("b"))
                value = stored;
            else if (type != QLatin1String("inlineStr"))
                value = stored.isEmpty() ? QString() : numberText(stored);
            if (column < 0 || value.trimmed().isEmpty())
                continue;
            // A filled cell far to the right would widen every row to it.
            if (column >= m_limits.columns) {
                stop = QStringLiteral("Excel sayfasında %1 hücresi okunmuyor: en fazla %2 "
                                      "sütun (A–%3) okunur.")
                           .arg(reference.isEmpty()
                                   ? QString::fromLatin1(DevXlsx::columnName(column))
                                       + QString::number(row.number)
                                   : reference)
                           .arg(m_limits.columns)
                           .arg(QString::fromLatin1(DevXlsx::columnName(m_limits.columns - 1)));
                return false;
            }
            // Skipped blank cells leave gaps, filled here so that the index stays the column: a
            // first filled cell in C makes the row three wide.
            while (row.cells.size() <= column)
                row.cells << QString();
            row.cells[column] = value;
        }
    }
    return rows->size() > m_limits.rows || !xml.hasError() || overlong(runs);
}

bool DevXlsxSheet::counted()
{
    if (++m_elements <= m_budget)
        return true;
    stop = QStringLiteral("Excel sayfası okunabilecek %1 hücreden fazlasını tutuyor; boş "
                          "satır ve sütunları silip dosyayı yeniden kaydedin.")
               .arg(QLocale(QLocale::Turkish).toString(m_budget));
    return false;
}

bool DevXlsxSheet::fits(const QString &text)
{
    if (text.size() <= kCellText)
        return true;
    stop = QStringLiteral("Excel'de %1 karakterden uzun bir hücre var; bir hücre en fazla bu "
                          "kadar metin tutar.")
               .arg(QLocale(QLocale::Turkish).toString(kCellText));
    return false;
}

bool DevXlsxSheet::innerText(QXmlStreamReader &xml, QString *text)
{
    const QString element = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == QLatin1String("rPh"))
            --phonetic;
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && phonetic == 0)
            *text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == element)
            break;
        // Checked after each piece, so a text split into many short runs is stopped while it
        // grows, though none of them is too long for DevXmlRuns.
        if (!fits(*text))
            return false;
    }
    return true;
}
