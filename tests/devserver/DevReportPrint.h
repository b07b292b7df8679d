#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// A report as the files a person reads, with every row of the report: a PDF
// of its title, period and summary, then every row under its columns'
// headings, across the page;
// days and times are Turkish (02.03.2026 11:42, in Turkey time),
// quantities and amounts in Turkish figures, and every amount carries its
// currency. A workbook of the same, whose cells a spreadsheet can sum and
// sort: counts, quantities and amounts as numbers, days and times as
// dates; codes and labels as text.
namespace DevReportPrint {

// A file made a piece at a time: each call adds the next piece to `piece`
// (perhaps none yet) and says whether more is to come. Each call does a
// bounded share of the work (a page of the PDF, some thousands of rows
// measured or written), whatever the report's length, and a file is
// never held whole before it is done.
using Maker = std::function<bool(QByteArray *piece)>;

// The PDF of `report` (a report answer with its "columns", "items",
// "summary", "title" and "period_label"), issued by `issuer`.
Maker pdfMaker(const QJsonObject &report, const QString &issuer);
// The workbook of `report`, its sheet named `sheetName`: the title, the
// period and the summary lines, an empty line, the columns' headings, then
// a line a row.
Maker workbookMaker(const QJsonObject &report, const QString &sheetName);

// The same files made at once.
QByteArray pdf(const QJsonObject &report, const QString &issuer);
QByteArray workbook(const QJsonObject &report, const QString &sheetName);

} // namespace DevReportPrint
