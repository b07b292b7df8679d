#pragma once

#include <QByteArray>
#include <QJsonObject>

// A report as the files a person reads: a PDF of its title, period and
// summary, then every row under its columns' headings, across the page;
// days and times are Turkish (02.03.2026 11:42, in Turkey time),
// quantities and amounts in Turkish figures, and every amount carries its
// currency. A workbook of the same, whose cells a spreadsheet can sum and
// sort: counts, quantities and amounts as numbers, days and times as
// dates; codes and labels as text.
namespace DevReportPrint {

// The PDF of `report` (a report answer with its "columns", "items",
// "summary", "title" and "period_label"), issued by `issuer`.
QByteArray pdf(const QJsonObject &report, const QString &issuer);
// The workbook of `report`, its sheet named `sheetName`: the title, the
// period and the summary lines, an empty line, the columns' headings, then
// a line a row.
QByteArray workbook(const QJsonObject &report, const QString &sheetName);

} // namespace DevReportPrint
