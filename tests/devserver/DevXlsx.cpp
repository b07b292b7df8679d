#include "DevXlsx.h"

#include "DevZip.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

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
    return DevZip::archive({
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
                + escaped(sheetName.left(31))
                + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" },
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

namespace {

// From 0: the column of a cell reference ("C7" is 2), or -1.
int columnOf(QStringView reference)
{
    int index = 0;
    qsizetype letters = 0;
    while (letters < reference.size() && reference.at(letters).isLetter()) {
        index = index * 26 + (reference.at(letters).toUpper().unicode() - 'A' + 1);
        ++letters;
    }
    return letters == 0 || letters > 3 ? -1 : index - 1;
}

// A number cell as a person reads it: "12.4", not "12.4000000000000004" or
// "1.24E1".
QString numberText(const QString &stored)
{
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
    return shown == QLatin1String("-0") ? QStringLiteral("0") : shown;
}

// The texts of the <t> elements inside the element the reader stands on,
// up to its end; phonetic runs left out.
QString innerText(QXmlStreamReader &xml)
{
    const QString element = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == QLatin1String("rPh"))
            --phonetic;
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && phonetic == 0)
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == element)
            break;
    }
    return text;
}

} // namespace

namespace DevXlsx {

bool sheet(const QByteArray &workbook, QList<Row> *rows, QString *error)
{
    rows->clear();
    QList<DevZip::Entry> entries;
    QString zipError;
    const QString notWorkbook
        = QStringLiteral("Dosya okunabilen bir Excel çalışma kitabı (.xlsx) değil.");
    if (!DevZip::read(workbook, &entries, &zipError)) {
        *error = notWorkbook;
        return false;
    }
    QHash<QString, QByteArray> parts;
    for (const DevZip::Entry &entry : entries)
        parts.insert(entry.name, entry.data);
    if (!parts.contains(QStringLiteral("xl/workbook.xml"))) {
        *error = notWorkbook;
        return false;
    }
    // The first sheet of the workbook, by its relation.
    QString relation;
    {
        QXmlStreamReader xml(parts.value(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd() && relation.isEmpty()) {
            if (xml.readNextStartElement() && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                    if (attribute.name() == QLatin1String("id"))
                        relation = attribute.value().toString();
                }
            }
        }
    }
    QString target = QStringLiteral("worksheets/sheet1.xml");
    {
        QXmlStreamReader xml(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            if (xml.readNextStartElement() && xml.name() == QLatin1String("Relationship")
                && xml.attributes().value(QLatin1String("Id")) == relation)
                target = xml.attributes().value(QLatin1String("Target")).toString();
        }
    }
    const QString sheetPart
        = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    if (!parts.contains(sheetPart)) {
        *error = notWorkbook;
        return false;
    }
    QStringList shared;
    {
        QXmlStreamReader xml(parts.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            if (xml.readNextStartElement() && xml.name() == QLatin1String("si"))
                shared << innerText(xml);
        }
    }
    QXmlStreamReader xml(parts.value(sheetPart));
    Row row;
    int column = -1;
    QString type;
    const auto keep = [&rows](Row &done) {
        while (!done.cells.isEmpty() && done.cells.constLast().trimmed().isEmpty())
            done.cells.removeLast();
        if (!done.cells.isEmpty())
            rows->append(done);
        done = Row();
    };
    int rowCount = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            ++rowCount;
            row = Row();
            const int number = xml.attributes().value(QLatin1String("r")).toInt();
            row.number = number > 0 ? number : rowCount;
            rowCount = row.number;
            column = -1;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            keep(row);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QStringView reference = xml.attributes().value(QLatin1String("r"));
            column = reference.isEmpty() ? column + 1 : columnOf(reference);
            type = xml.attributes().value(QLatin1String("t")).toString();
            QString value;
            QString stored;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                    stored = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == QLatin1String("is"))
                    value = innerText(xml);
                else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
            }
            if (type == QLatin1String("s"))
                value = shared.value(stored.toInt());
            else if (type == QLatin1String("str") || type == QLatin1String("e")
                || type == QLatin1String("b"))
                value = stored;
            else if (type != QLatin1String("inlineStr"))
                value = stored.isEmpty() ? QString() : numberText(stored);
            if (column < 0 || column > 16383)
                continue;
            while (row.cells.size() <= column)
                row.cells << QString();
            row.cells[column] = value;
        }
    }
    if (xml.hasError()) {
        rows->clear();
        *error = notWorkbook;
        return false;
    }
    return true;
}

} // namespace DevXlsx
