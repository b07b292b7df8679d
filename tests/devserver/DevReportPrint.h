#pragma once

#include <QByteArray>
#include <QJsonObject>

// A report as a PDF a person reads: its title, period and summary, then
// every row under its columns' headings, across the page. Days and times
// are Turkish (02.03.2026 11:42, in Turkey time), quantities and amounts
// in Turkish figures, and every amount carries its currency.
namespace DevReportPrint {

// The PDF of `report` (a report answer with its "columns", "items",
// "summary", "title" and "period_label"), issued by `issuer`.
QByteArray pdf(const QJsonObject &report, const QString &issuer);

} // namespace DevReportPrint
