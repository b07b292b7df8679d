#pragma once

#include "DevFixtures.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The PDF of a commercial document as a person reads it, the same for
// every kind: the issuer with its address and tax office, the document's
// kind and number, its facts (date, party, the supplier's own document
// number, warehouse, payment terms and due date, currency and rate), a
// table of its lines under column headings (quantity × net unit price =
// the line's amount, its discount, the net amount, the KDV rate and
// amount, the total with KDV), and its totals, each figure with its
// currency. A foreign-currency document prints its lines and totals in its
// currency and its totals again in TRY at its rate; a dispatch note prints
// no prices, a receipt its amount. Payment terms are printed when they
// were agreed (cash or term), never a state of their review. An invoice is
// headed as the draft it is, not the official e-document. Dates are
// Turkish (02.03.2026). Every figure is the record's, as it was calculated
// and kept.
namespace DevDocumentPrint {

// Who issues the documents: the company settings' name and address.
struct Issuer
{
    QString name;
    QString details;
};
// The company's profile: the one kept with its settings.
QJsonObject companyProfile(const DevFixtures &fixtures);
Issuer issuerOf(const QJsonObject &profile);

// The PDF of `record` (a record of the document store) under `heading`
// ("Teklif  TKL-2026-0001  (revizyon 1)"), issued by `issuer` unless the
// record names its own (a quote's issuer, a document's company).
QByteArray pdf(const QJsonObject &record, const QString &heading, const Issuer &issuer);

} // namespace DevDocumentPrint
