/*
 * Lays out text, facts, tables and totals as a list of positioned DevPdf lines, and turns raw
 * decimal and ISO strings into their Turkish forms. The laying methods work out x positions from
 * measured text widths and append to the one list the sheet keeps, so the order of calls is the
 * order on the page; pdf() hands that list to DevPdf::layout(). A table goes through measure() for
 * its rows, then heading(), which fixes the column positions, then lines() for each row. The value
 * formatters are static and touch no sheet state.
 */
#include "DevPrintSheet.h"

#include "DevDecimal.h"
#include "DevFixtures.h"

#include <QDateTime>

namespace {

const double kColumnGap = 10;

using DevPdf::Align;
using DevPdf::Cell;
using DevPdf::Face;
using DevPdf::Line;

// `text` in lines no wider than `width` at `size`, broken between words.
QStringList wrapped(const QString &text, double width, double size, Face face = Face::Regular)
{
    QStringList lines;
    QString current;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // The test for an empty `current` lets a word wider than `width` stand whole on a line of
        // its own, as words are never split.
        if (!current.isEmpty() && DevPdf::width(longer, size, face) > width) {
            lines << current;
            current = word;
        } else {
            current = longer;
        }
    }
    // Text without a single word still gives one empty line, so a table row whose wrapped cell is
    // empty is laid all the same.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    return lines;
}

// "1234567.8900" as "1.234.567,89" with `minimum` to `maximum` decimals.
QString turkishNumber(const QString &amount, int minimum, int maximum)
{
    DevDecimal::Value value = 0;
    // Text that cannot be read as a number is shown unchanged.
    if (!DevDecimal::read(amount, &value))
        return amount;
    // Starts from `maximum` decimals and drops zeros down to `minimum`: with 2 to 4, "205.0000"
    // becomes "205.00" while "44.6329" stays; with 0 to 3, "40.000" loses its point as well.
    QString plain = DevDecimal::format(value, maximum);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        while (plain.size() - point - 1 > minimum && plain.endsWith(QLatin1Char('0')))
            plain.chop(1);
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
    }
    // The sign comes off before the grouping, else "-123456" would turn into "-.123.456".
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString whole
        = plain.mid(negative ? 1 : 0, (point < 0 ? plain.size() : point) - (negative ? 1 : 0));
    // `point` was found before the zeros were dropped. When the point went with them it equals the
    // size, as 2 does for "40", and there is no fraction.
    const QString fraction = point < 0 || point >= plain.size() ? QString() : plain.mid(point + 1);
    // Goes from the right so that the positions still to come do not shift: "1234567" gets a dot
    // at 4, then at 1, giving "1.234.567".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole
        + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction);
}

} // namespace

DevPrintSheet::DevPrintSheet(bool landscape)
    : m_landscape(landscape)
{
}

void DevPrintSheet::title(const QString &text, double size)
{
    Line line;
    line.size = size;
    line.space = m_lines.isEmpty() ? 0 : 4;
    line.cells = { Cell { text, DevPdf::margin(), Align::Left, Face::Bold } };
    add(line);
}

void DevPrintSheet::text(const QString &text, double size, DevPdf::Face face)
{
    for (const QString &part : wrapped(text, DevPdf::usableWidth(m_landscape), size, face)) {
        Line line;
        line.size = size;
        line.cells = { Cell { part, DevPdf::margin(), Align::Left, face } };
        add(line);
    }
}

void DevPrintSheet::space(double points)
{
    // A gap is a line too, without cells and of size 0, so it keeps its place among the others.
    Line line;
    line.size = 0;
    line.space = points;
    add(line);
}

void DevPrintSheet::facts(const QList<QPair<QString, QString>> &facts)
{
    const double size = 9;
    // Only the facts that are shown count here, so the long label of an empty value does not push
    // the value column to the right.
    double labels = 0;
    for (const auto &[label, value] : facts) {
        if (!value.trimmed().isEmpty())
            labels = qMax(labels, DevPdf::width(label + QLatin1Char(':'), size, Face::Bold));
    }
    const double valueX = DevPdf::margin() + labels + 8;
    const double valueWidth = DevPdf::usableWidth(m_landscape) - labels - 8;
    for (const auto &[label, value] : facts) {
        if (value.trimmed().isEmpty())
            continue;
        // simplified() turns line breaks and tabs into single spaces, which matters because
        // wrapped() splits at spaces only.
        const QStringList parts = wrapped(value.simplified(), valueWidth, size);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            Line line;
            line.size = size;
            // Later parts of a long value carry no label and line up under its first part.
            if (i == 0)
                line.cells << Cell { label + QLatin1Char(':'), DevPdf::margin(), Align::Left,
                    Face::Bold };
            line.cells << Cell { parts.at(i), valueX };
            add(line);
        }
    }
}

void DevPrintSheet::table(const QList<Column> &columns, const QList<QStringList> &rows, double size)
{
    // Every row is measured before the heading is made, since heading() fixes the widths and
    // positions that the rows' lines then use.
    Table whole = longTable(columns, size);
    for (const QStringList &row : rows)
        whole.measure(row);
    for (const Line &line : whole.heading())
        add(line);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (const Line &line : whole.lines(rows.at(r), r == rows.size() - 1))
            add(line);
    }
}

DevPrintSheet::Table DevPrintSheet::longTable(const QList<Column> &columns, double size)
{
    // Counts up before use, so the first table is number 1, and tables from table() and from here
    // never share a number.
    return Table(columns, m_landscape, ++m_tables, size);
}

DevPrintSheet::Table::Table(const QList<Column> &columns, bool landscape, int number, double size)
    : m_columns(columns)
    , m_landscape(landscape)
    , m_number(number)
    , m_size(size)
{
    // Widths start at the widest heading line in bold, so a column is wide enough for its heading
    // even without rows.
    for (int c = 0; c < columns.size(); ++c) {
        double width = 0;
        for (const QString &heading : columns.at(c).heading)
            width = qMax(width, DevPdf::width(heading, size, Face::Bold));
        // Only one column can take the width left; with several marked, the last one does and the
        // others are measured like figures.
        if (columns.at(c).wraps)
            m_wrapping = c;
        m_widths << width;
    }
}

void DevPrintSheet::Table::measure(const QStringList &row)
{
    // A row with fewer cells than columns is fine, as value() gives an empty text for the missing
    // ones.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (c != m_wrapping)
            m_widths[c] = qMax(m_widths.at(c), DevPdf::width(row.value(c), m_size));
    }
}

QList<DevPdf::Line> DevPrintSheet::Table::heading()
{
    if (m_wrapping >= 0) {
        double fixed = 0;
        for (int c = 0; c < m_columns.size(); ++c)
            fixed += c == m_wrapping ? 0 : m_widths.at(c);
        // With 500 points usable, other columns of 200 together and three columns in all, 500 -
        // 200 - 2 × 10 leaves 280. The column still gets at least 80 and the width of its own
        // heading.
        const double left = DevPdf::usableWidth(m_landscape) - fixed
            - kColumnGap * double(m_columns.size() - 1);
        m_widths[m_wrapping] = qMax(m_widths.at(m_wrapping), qMax(left, 80.0));
    }
    // Cleared first, so a second call does not add the positions twice.
    m_xs.clear();
    double x = DevPdf::margin();
    for (int c = 0; c < m_columns.size(); ++c) {
        // A right-aligned cell is placed by its right edge: a column 60 wide that begins at 100
        // gets 160, and the next one begins at 170.
        m_xs << (m_columns.at(c).align == Align::Right ? x + m_widths.at(c) : x);
        x += m_widths.at(c) + kColumnGap;
    }
    int headingLines = 0;
    // Columns may have headings of different heights; a shorter one fills the upper lines and
    // leaves the lower ones blank.
    for (const Column &column : std::as_const(m_columns))
        headingLines = qMax(headingLines, int(column.heading.size()));
    QList<Line> lines;
    for (int h = 0; h < headingLines; ++h) {
        Line line;
        line.size = m_size;
        line.space = h == 0 ? 6 : 0;
        line.table = m_number;
        line.heading = true;
        line.rule = h == headingLines - 1;
        for (int c = 0; c < m_columns.size(); ++c)
            line.cells << Cell { m_columns.at(c).heading.value(h), m_xs.at(c),
                m_columns.at(c).align, Face::Bold };
        lines << line;
    }
    return lines;
}

QList<DevPdf::Line> DevPrintSheet::Table::lines(const QStringList &row, bool last)
{
    // Needs the widths and positions from heading(). Without a wrapping column a single blank part
    // stands in, so the row makes exactly one line.
    const QStringList parts = m_wrapping >= 0
        ? wrapped(row.value(m_wrapping), m_widths.at(m_wrapping), m_size)
        : QStringList { QString() };
    QList<Line> lines;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        Line line;
        line.size = m_size;
        line.space = p == 0 ? 2 : 0;
        line.table = m_number;
        line.rule = last && p == parts.size() - 1;
        for (int c = 0; c < m_columns.size(); ++c) {
            // The wrapped column has a cell on each line, the others only on the row's first.
            if (c == m_wrapping)
                line.cells << Cell { parts.at(p), m_xs.at(c), m_columns.at(c).align };
            else if (p == 0)
                line.cells << Cell { row.value(c), m_xs.at(c), m_columns.at(c).align };
        }
        lines << line;
    }
    return lines;
}

void DevPrintSheet::totals(const QList<QPair<QString, QString>> &totals, bool strongLast)
{
    const double size = 9;
    const double right = DevPdf::margin() + DevPdf::usableWidth(m_landscape);
    // Measured in bold even for regular rows, because the last value may be bold and the labels
    // must end 14 points left of the widest value.
    double values = 0;
    for (const auto &[label, value] : totals)
        values = qMax(values, DevPdf::width(value, size, Face::Bold));
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const Face face = strongLast && i == totals.size() - 1 ? Face::Bold : Face::Regular;
        Line line;
        line.size = size;
        line.space = i == 0 ? 6 : 0;
        line.cells = { Cell { totals.at(i).first + QLatin1Char(':'), right - values - 14,
                           Align::Right, face },
            Cell { totals.at(i).second, right, Align::Right, face } };
        add(line);
    }
}

QByteArray DevPrintSheet::pdf(const QString &footer) const
{
    return DevPdf::layout(m_lines, m_landscape, footer);
}

QString DevPrintSheet::date(const QString &iso)
{
    const QDate day = DevFixtures::day(iso);
    return day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

QString DevPrintSheet::dateTime(const QString &iso)
{
    const QDateTime at = DevFixtures::instant(iso);
    // Text without a readable time goes on to date(), which shows its day or, failing that, the
    // text itself.
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : date(iso);
}

QString DevPrintSheet::money(const QString &amount, const QString &currency)
{
    if (amount.trimmed().isEmpty())
        return QStringLiteral("—");
    // Equal limits keep both decimals: "12500" becomes "12.500,00".
    const QString shown = turkishNumber(amount, 2, 2);
    return currency.isEmpty() ? shown : shown + QLatin1Char(' ') + currency;
}

QString DevPrintSheet::price(const QString &amount, const QString &currency)
{
    if (amount.trimmed().isEmpty())
        return QStringLiteral("—");
    const QString shown = turkishNumber(amount, 2, 4);
    return currency.isEmpty() ? shown : shown + QLatin1Char(' ') + currency;
}

QString DevPrintSheet::quantity(const QString &amount)
{
    return amount.trimmed().isEmpty() ? QStringLiteral("—") : turkishNumber(amount, 0, 3);
}

QString DevPrintSheet::percent(const QString &rate)
{
    return rate.trimmed().isEmpty() ? QStringLiteral("—")
                                    : QLatin1Char('%') + turkishNumber(rate, 0, 4);
}

QString DevPrintSheet::rate(const QString &rate)
{
    return rate.trimmed().isEmpty() ? QStringLiteral("—") : turkishNumber(rate, 4, 4);
}
