#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// PDFs as the development server answers a document, a label sheet or a
// report that no fixture file holds: A4 pages of text (or pages drawn to
// their own measures, as labels are) in the client's own typeface (its
// regular and bold faces), embedded in the file with the map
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

// An A4 side and a millimetre, in points.
constexpr double kPointsPerMillimetre = 72 / 25.4;
constexpr double kA4Width = 210 * kPointsPerMillimetre;
constexpr double kA4Height = 297 * kPointsPerMillimetre;

// A PDF made a page at a time: each page drawn where its own measures put
// things (points from the page's lower left corner), and packed as soon as
// the next one starts, so that a file of a thousand pages holds the drawing
// of one; its bytes are taken as they are made. Its faces are embedded once
// the last page is done, with the letters the pages used.
class Document
{
public:
    Document();
    ~Document();

    // Starts a page of `width` × `height` points, ending the one before.
    void page(double width, double height);
    // `shown` with its baseline at `y`, from `x` on or (aligned right)
    // ending at `x`.
    void text(const QString &shown, double x, double y, double size, Face face = Face::Regular,
        Align align = Align::Left);
    // A rectangle filled in `grey` (0 black, 1 white), its lower left corner
    // at `x`, `y`.
    void fill(double x, double y, double width, double height, double grey = 0);
    // The outline of a rectangle, `line` points wide, in `grey`.
    void frame(double x, double y, double width, double height, double line, double grey = 0);
    // A straight line, `line` points wide.
    void rule(double x1, double y1, double x2, double y2, double line = 0.5);
    int pageCount() const;

    // The bytes made since the last take: the file's head and the pages
    // already ended.
    QByteArray take();
    // Ends the last page and the file, and gives the bytes not yet taken.
    // `footer`, when given, draws at the foot of each page, knowing how many
    // there are (the pages' numbers).
    using Footer = std::function<void(Document &document, int page, int pages)>;
    QByteArray finish(const Footer &footer = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Lines laid down the pages as `layout` lays them, a line at a time: a line
// that does not fit starts a new page, where its table's heading comes
// again. Each page is packed as the next one starts.
class Flow
{
public:
    explicit Flow(bool landscape = false, const QString &footer = {});
    ~Flow();
    void add(const Line &line);
    int pageCount() const;
    // The bytes of the pages ended so far.
    QByteArray take();
    // The rest of the file.
    QByteArray finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The PDF of plain lines of text.
QByteArray textPage(const QStringList &lines, bool landscape = false);

// The PostScript name under which a face is embedded.
QByteArray fontName(Face face = Face::Regular);

// The lines a PDF shows, read back as a reader reads them (DevPdfReader):
// the pieces of a line that stand apart joined by two spaces.
QString textOf(const QByteArray &pdf);

} // namespace DevPdf
