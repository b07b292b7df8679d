#pragma once

#include <QByteArray>
#include <QStringList>

// PDFs of text lines, as the development server answers a document, a
// label sheet or a report that no fixture file holds: A4 pages of lines in
// the client's own typeface, which is embedded in the file (with the map
// from its glyphs back to the letters), so that every letter prints and can
// be copied, Turkish ones (ğ, ü, ş, ı, ö, ç, İ, …) included. The lines run
// on to as many pages as they need, upright or, for wide tables, across.
namespace DevPdf {

QByteArray textPage(const QStringList &lines, bool landscape = false);

// The PostScript name under which the typeface is embedded.
QByteArray fontName();

// The lines a PDF of `textPage` shows, read back as a PDF reader reads
// them: each string of glyphs through the file's map from glyphs to
// letters.
QString textOf(const QByteArray &pdf);

} // namespace DevPdf
