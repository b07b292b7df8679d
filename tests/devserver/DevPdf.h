#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// PDFs as the development server answers a document, a label sheet or a
// report that no fixture file holds: A4 pages of text in the client's own
// typeface (its regular and bold faces), embedded in the file with the map
// from its glyphs back to the letters, so that every letter prints and can
// be copied, Turkish ones (ğ, ü, ş, ı, ö, ç, İ, …) included. Lines run on to
// as many pages as they need, upright or, for wide tables, across; a
// table's heading comes again on every page its rows reach, and a page of
// several is numbered.
namespace DevPdf {

enum class Face { Regular, Bold };
enum class Align { Left, Right };

// A piece of text on a line: from `x` on, or (aligned right) ending at `x`.
struct Cell
{
    QString text;
    double x = 0;
    Align align = Align::Left;
    Face face = Face::Regular;
};

struct Line
{
    QList<Cell> cells;
    double size = 9; // points
    double space = 0; // points above the line, besides its own height
    bool rule = false; // a thin rule under the line, across the page
    int table = 0; // the table the line belongs to, 0 for none
    bool heading = false; // a heading line of its table
};

// The width of `text` at `size` points in `face`.
double width(const QString &text, double size, Face face = Face::Regular);
// The page's margin, where the text starts, and the width between the margins.
double margin();
double usableWidth(bool landscape);

// The PDF of `lines`; `footer` is printed at the foot of every page.
QByteArray layout(const QList<Line> &lines, bool landscape = false, const QString &footer = {});
// The PDF of plain lines of text.
QByteArray textPage(const QStringList &lines, bool landscape = false);

// The PostScript name under which a face is embedded.
QByteArray fontName(Face face = Face::Regular);

// The lines a PDF shows, read back as a reader reads them (DevPdfReader):
// the pieces of a line that stand apart joined by two spaces.
QString textOf(const QByteArray &pdf);

} // namespace DevPdf
