#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Excel workbooks (XLSX) as the development server writes and reads them.
namespace DevXlsx {

// "A", "B", … "Z", "AA", … "XFD": the letters of column `index` (from 0).
QByteArray columnName(int index);

// A cell of a workbook the server writes: a text, a number (a decimal
// string, stored as a number with as many decimals shown as it has), a
// day, a month or a time (stored as Excel's date numbers, shown as
// "02.03.2026", "03.2026" and "02.03.2026 09:05").
struct Cell
{
    enum class Kind { Text, Number, Date, Month, Time };
    Kind kind = Kind::Text;
    // The text, or the decimal string of a number.
    QString text;
    // The day and time on the wall clock, of a day, month or time.
    QDateTime at;

    static Cell of(const QString &text) { return { Kind::Text, text, {} }; }
    // A decimal string ("1234.50", "-6"); anything else stays text.
    static Cell number(const QString &decimal);
    static Cell date(const QDate &day) { return { Kind::Date, {}, QDateTime(day, QTime(0, 0)) }; }
    static Cell month(const QDate &day) { return { Kind::Month, {}, QDateTime(day, QTime(0, 0)) }; }
    // The time as its own offset shows it.
    static Cell time(const QDateTime &at)
    {
        return { Kind::Time, {}, QDateTime(at.date(), at.time()) };
    }
};

// A workbook of one sheet of `rows`, as the server answers a report's
// export; an empty text cell is left out, as a spreadsheet leaves it.
QByteArray cellWorkbook(const QString &sheetName, const QList<QList<Cell>> &rows);
// A workbook of one sheet written a row at a time, as a report's export
// answers it: its sheet is packed (deflated) as its rows come, so that a
// sheet of tens of thousands of rows is never held whole.
class SheetWriter
{
public:
    explicit SheetWriter(const QString &sheetName);
    ~SheetWriter();
    // The next row, from column A; an empty text cell is left out.
    void add(const QList<Cell> &row);
    // The workbook.
    QByteArray finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
// A workbook of one sheet of text cells (templates, the photo mapping):
// every cell is text, so a code keeps every digit it was written with.
QByteArray workbook(const QString &sheetName, const QList<QStringList> &rows);
// A workbook of one sheet whose rows are `sheetData` as it stands (the XML
// of its <row> elements), deflated as spreadsheet programs pack it: a
// sheet as another program may write it, for the files the tests send.
QByteArray workbookOfSheetData(const QString &sheetName, const QByteArray &sheetData);

// One row of a sheet read back: its number in the sheet (from 1) and its
// cells from column A, as wide as its last filled cell.
struct Row
{
    int number = 0;
    QStringList cells;
};

// How much of a workbook is read. A sheet is bounded while it is read, so
// that no sheet costs more than these, however few bytes it came in.
struct Limits
{
    // Filled rows, the heading's included: reading stops one row past
    // them, so that the caller can say the sheet has too many.
    int rows = 5001;
    // The columns a filled cell may stand in, from A.
    int columns = 256;
    // Unpacked bytes of the parts read (the workbook, its shared texts
    // and the sheet).
    qint64 bytes = 64 * 1024 * 1024;
};

// The rows of the first sheet of `workbook` that have a filled cell, as a
// person sees them: shared and inline texts as written, a number as the
// shortest decimal that gives it back (never in exponent form); at most
// `limits.rows` + 1 of them. False with a Turkish sentence in `error` when
// the bytes are no workbook, or one that cannot be read within `limits`:
// a filled cell right of its columns, more cells, rows and shared texts
// (filled or empty) than 64 for each row it may read, a text longer than
// a cell holds, a document type.
bool sheet(
    const QByteArray &workbook, QList<Row> *rows, QString *error, const Limits &limits = Limits());

} // namespace DevXlsx
