#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The text of a commercial document's PDF, the same for every kind: the
// company, the heading, the date and the party, one line for each of the
// record's lines (quantity, unit, name, code, net unit price in TRY, line
// total) and the record's own totals; a foreign-currency document adds its
// currency, rate and total in that currency. Every figure is the record's,
// as it was calculated and kept: nothing is added up again here.
namespace DevDocumentPrint {

// The lines of the PDF of `record` (a record of the document store) under
// `heading` ("Teklif  TKL-2026-0001  (revizyon 1)"), for `company`.
QStringList lines(const QJsonObject &record, const QString &heading, const QString &company);
// The PDF itself.
QByteArray pdf(const QJsonObject &record, const QString &heading, const QString &company);

} // namespace DevDocumentPrint
