#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// An Excel workbook (XLSX) of one sheet of text cells, as the development
// server answers a report's export: every cell is text, so an amount or a
// quantity keeps every digit it was written with.
namespace DevXlsx {

QByteArray workbook(const QString &sheetName, const QList<QStringList> &rows);

} // namespace DevXlsx
