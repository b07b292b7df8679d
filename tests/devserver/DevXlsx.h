#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Excel workbooks (XLSX) as the development server writes and reads them.
namespace DevXlsx {

// A workbook of one sheet of text cells, as the server answers a report's
// export: every cell is text, so an amount or a quantity keeps every digit
// it was written with.
QByteArray workbook(const QString &sheetName, const QList<QStringList> &rows);

// One row of a sheet read back: its number in the sheet (from 1) and its
// cells from column A, as wide as its last filled cell.
struct Row
{
    int number = 0;
    QStringList cells;
};

// The rows of the first sheet of `workbook` that have a filled cell, as a
// person sees them: shared and inline texts as written, a number as the
// shortest decimal that gives it back (never in exponent form). False with
// a Turkish sentence in `error` when the bytes are no workbook.
bool sheet(const QByteArray &workbook, QList<Row> *rows, QString *error);

} // namespace DevXlsx
