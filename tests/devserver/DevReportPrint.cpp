/*
 * Turns a report's JSON into a PDF or an xlsx workbook in bounded steps. Columns sorts the
 * report's columns into kinds once, and from then on the kind picks how a value is formatted,
 * aligned and typed in both files. Each file has a state object that keeps its own copy of the
 * rows and a position in them; its step() advances that position and returns true while rows
 * remain. The makers wrap step() in a function the caller repeats until it returns false, and the
 * one-shot functions run that same loop to the end.
 */
#include "DevReportPrint.h"

#include "DevFixtures.h"
#include "DevPrintSheet.h"
#include "DevXlsx.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <memory>

namespace {

const auto text = &DevFixtures::text;

// How a column's figures are written.
enum class Kind { Text, Quantity, Money, Price };

// The kind is worked out from the column's key and label, and the first test that fits wins. A key
// such as "quantity_total" is therefore a quantity, although its ending alone would make it money.
Kind kindOf(const QJsonObject &column)
{
    const QString key = text(column, QStringLiteral("key"));
    const QString label = text(column, QStringLiteral("label"));
    if (key.contains(QLatin1String("quantity")))
        return Kind::Quantity;
    // Tested before the TRY label: a "unit_cost" column labelled with TRY has to come out as a
    // price, not as money.
    if (key.startsWith(QLatin1String("unit_")) && key.contains(QLatin1String("cost")))
        return Kind::Price;
    if (label.contains(QLatin1String("TRY")) || key.endsWith(QLatin1String("_total"))
        || key.endsWith(QLatin1String("_net")) || key.contains(QLatin1String("value")))
        return Kind::Money;
    return Kind::Text;
}

// Whether a column's values are figures: quantities, amounts and counts.
bool figures(const QJsonObject &column, Kind kind)
{
    // A "_count" column keeps the kind Text, so its value is printed without a currency, yet it
    // still counts as a figure: right-aligned in the PDF and a number in the workbook.
    return kind != Kind::Text
        || text(column, QStringLiteral("key")).endsWith(QLatin1String("_count"));
}

const QRegularExpression &dayPattern()
{
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return day;
}

// Open at the end, unlike the day pattern: whatever follows the T is accepted here, so a match
// alone does not prove a valid time.
const QRegularExpression &timePattern()
{
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T"));
    return time;
}

const QRegularExpression &monthPattern()
{
    static const QRegularExpression month(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    return month;
}

// A cell of the workbook: a code under its Turkish label, a figure as a
// number, a day, month or time in Turkey as a date.
DevXlsx::Cell workbookCell(const QJsonValue &value, const QJsonObject &column, Kind kind)
{
    using Cell = DevXlsx::Cell;
    // Fifteen significant digits drop the noise of binary fractions: 0.30000000000000004 is
    // written as 0.3.
    if (value.isDouble())
        return Cell::number(QString::number(value.toDouble(), 'g', 15));
    const QString shown = value.toString();
    // Labels are looked up before the figure and date tests, so a code that looks like a number or
    // a day still shows its label.
    const QJsonValue label = column.value(QStringLiteral("labels")).toObject().value(shown);
    if (label.isString())
        return Cell::of(label.toString());
    if (figures(column, kind))
        return Cell::number(shown);
    if (timePattern().match(shown).hasMatch() && DevFixtures::instant(shown).isValid())
        return Cell::time(DevFixtures::instant(shown));
    // The pattern checks only the shape. "2026-02-30" matches it but is no date, so it falls
    // through and stays text.
    if (dayPattern().match(shown).hasMatch() && QDate::fromString(shown, Qt::ISODate).isValid())
        return Cell::date(QDate::fromString(shown, Qt::ISODate));
    const QRegularExpressionMatch inMonth = monthPattern().match(shown);
    // Without a match both captures are empty and read as 0, which gives an invalid date;
    // "2026-13" matches but is invalid too. Both end as plain text below.
    const QDate first(inMonth.captured(1).toInt(), inMonth.captured(2).toInt(), 1);
    if (inMonth.hasMatch() && first.isValid())
        return Cell::month(first);
    return Cell::of(shown);
}

// A cell as a person reads it: a code under its Turkish label, a figure with
// its currency, a date and a time as in Turkey.
QString cellOf(const QJsonValue &value, const QJsonObject &column, Kind kind)
{
    if (value.isDouble())
        return QString::number(value.toDouble());
    const QString shown = value.toString();
    // A null, missing or boolean value also becomes an empty string above, so it prints as a dash.
    // This comes before the label lookup, so a label for an empty code is not used here.
    if (shown.isEmpty())
        return QStringLiteral("—");
    const QJsonValue label = column.value(QStringLiteral("labels")).toObject().value(shown);
    if (label.isString())
        return label.toString();
    switch (kind) {
    case Kind::Quantity:
        return DevPrintSheet::quantity(shown);
    case Kind::Money:
        return DevPrintSheet::money(shown, QStringLiteral("TRY"));
    case Kind::Price:
        return DevPrintSheet::price(shown, QStringLiteral("TRY"));
    case Kind::Text:
        break;
    }
    if (timePattern().match(shown).hasMatch())
        return DevPrintSheet::dateTime(shown);
    if (dayPattern().match(shown).hasMatch())
        return DevPrintSheet::date(shown);
    const QRegularExpressionMatch inMonth = monthPattern().match(shown);
    // Year and month change places: "2026-03" prints as "03.2026".
    if (inMonth.hasMatch())
        return inMonth.captured(2) + QLatin1Char('.') + inMonth.captured(1);
    return shown;
}

// What one call of a maker does at most: rows measured, rows written to
// the workbook, rows laid out in the PDF (a page is ended at most once).
constexpr qsizetype kMeasuredRows = 2000;
constexpr qsizetype kWrittenRows = 2000;
constexpr qsizetype kLaidRows = 400;

// The columns of a report as its files show them.
struct Columns
{
    // Parallel lists: kinds.at(c) belongs to columns.at(c), so both must grow together.
    QList<QJsonObject> columns;
    QList<Kind> kinds;

    explicit Columns(const QJsonObject &report)
    {
        for (const QJsonValue &value : report.value(QStringLiteral("columns")).toArray()) {
            columns << value.toObject();
            kinds << kindOf(value.toObject());
        }
    }

    QStringList printed(const QJsonObject &row) const
    {
        // Cells follow the order of the columns, not of the row's keys. A key the row lacks still
        // yields a cell, which keeps the later cells under their own headings.
        QStringList cells;
        for (qsizetype c = 0; c < columns.size(); ++c)
            cells << cellOf(row.value(text(columns.at(c), QStringLiteral("key"))), columns.at(c),
                kinds.at(c));
        return cells;
    }

    QList<DevXlsx::Cell> written(const QJsonObject &row) const
    {
        QList<DevXlsx::Cell> cells;
        for (qsizetype c = 0; c < columns.size(); ++c)
            cells << workbookCell(row.value(text(columns.at(c), QStringLiteral("key"))),
                columns.at(c), kinds.at(c));
        return cells;
    }
};

// The report's PDF as it is made: its rows measured, then laid a page at a
// time.
struct PdfMaking
{
    PdfMaking(const QJsonObject &report, const QString &issuer)
        : rows(report.value(QStringLiteral("items")).toArray())
        , columns(report)
        , head(true)
        , flow(true,
              text(report, QStringLiteral("title")) + QStringLiteral(" · ")
                  + text(report, QStringLiteral("period_label")))
        , table(head.longTable(heading(columns)))
    {
        if (!issuer.isEmpty())
            head.text(issuer, 9, DevPdf::Face::Bold);
        head.title(text(report, QStringLiteral("title")), 14);
        QList<QPair<QString, QString>> facts {
            { QStringLiteral("Dönem"),
                text(report, QStringLiteral("period_label")) + QStringLiteral(" · Türkiye saati") },
        };
        for (const QJsonValue &card : report.value(QStringLiteral("summary")).toArray())
            facts << qMakePair(text(card.toObject(), QStringLiteral("label")),
                text(card.toObject(), QStringLiteral("value")));
        head.facts(facts);
    }

    static QList<DevPrintSheet::Column> heading(const Columns &columns)
    {
        QList<DevPrintSheet::Column> heading;
        for (qsizetype c = 0; c < columns.columns.size(); ++c) {
            const QJsonObject &column = columns.columns.at(c);
            const Kind kind = columns.kinds.at(c);
            QString label = text(column, QStringLiteral("label"));
            // A column can be money by its key alone, so its label may lack the currency: "Tutar"
            // becomes "Tutar TRY", while a label that already has it is left as it is.
            if ((kind == Kind::Money || kind == Kind::Price) && !label.contains(QLatin1String("TRY")))
                label += QStringLiteral(" TRY");
            heading << DevPrintSheet::Column { { label },
                figures(column, kind) ? DevPdf::Align::Right : DevPdf::Align::Left,
                text(column, QStringLiteral("key")) == QLatin1String("product_name") };
        }
        return heading;
    }

    // Works in two passes over the rows, with `next` as the position in both. With 4500 rows, the
    // first two calls measure 2000 each and leave `piece` untouched; the third measures the last
    // 500, rewinds and goes straight on to lay the first rows.
    bool step(QByteArray *piece)
    {
        if (!laying) {
            // The columns take the width of their longest cell.
            const qsizetype end = qMin(rows.size(), next + kMeasuredRows);
            for (; next < end; ++next)
                table.measure(columns.printed(rows.at(next).toObject()));
            // No line of the table may be laid before the last row is measured, since a later,
            // longer cell would still change the column widths.
            if (next < rows.size())
                return true;
            laying = true;
            next = 0;
            for (const DevPdf::Line &line : head.lines())
                flow.add(line);
            for (const DevPdf::Line &line : table.heading())
                flow.add(line);
        }
        // Rows until a page is ended.
        const int pages = flow.pageCount();
        const qsizetype end = qMin(rows.size(), next + kLaidRows);
        // Stops after the row that ends a page or after 400 rows, whichever comes first. That row
        // is already in the flow and `next` has moved past it, so the following call neither
        // repeats nor skips it.
        for (; next < end && flow.pageCount() == pages; ++next) {
            for (const DevPdf::Line &line :
                table.lines(columns.printed(rows.at(next).toObject()), next == rows.size() - 1))
                flow.add(line);
        }
        *piece += flow.take();
        if (next < rows.size())
            return true;
        // A report without rows passes both loops at once, so its head, its column headings and
        // this note all come out of the first call.
        if (rows.isEmpty()) {
            DevPrintSheet none(true);
            none.space(4);
            none.text(QStringLiteral("Bu dönemde kayıt yok."));
            for (const DevPdf::Line &line : none.lines())
                flow.add(line);
        }
        *piece += flow.finish();
        return false;
    }

    // Members are initialised in the order declared here: `table` is built from `head` and
    // `columns`, so it must stay below them.
    const QJsonArray rows;
    const Columns columns;
    DevPrintSheet head;
    DevPdf::Flow flow;
    DevPrintSheet::Table table;
    qsizetype next = 0;
    bool laying = false;
};

// The report's workbook as it is written, some thousands of rows at a time.
struct WorkbookMaking
{
    WorkbookMaking(const QJsonObject &report, const QString &sheetName)
        : rows(report.value(QStringLiteral("items")).toArray())
        , columns(report)
        , sheet(sheetName)
    {
        using Cell = DevXlsx::Cell;
        sheet.add({ Cell::of(text(report, QStringLiteral("title"))) });
        sheet.add({ Cell::of(QStringLiteral("Dönem: ") + text(report, QStringLiteral("period_label"))
            + QStringLiteral(" · Europe/Istanbul")) });
        for (const QJsonValue &card : report.value(QStringLiteral("summary")).toArray())
            sheet.add({ Cell::of(text(card.toObject(), QStringLiteral("label"))
                + QStringLiteral(": ") + text(card.toObject(), QStringLiteral("value"))) });
        sheet.add({});
        QList<Cell> heading;
        // Labels go in as they are, without the currency the PDF adds to its money headings.
        for (const QJsonObject &column : columns.columns)
            heading << Cell::of(text(column, QStringLiteral("label")));
        sheet.add(heading);
    }

    // Rows gather in the sheet writer and `piece` receives bytes only on the last call. With 4500
    // rows, two calls return true with nothing added and the third delivers the workbook.
    bool step(QByteArray *piece)
    {
        const qsizetype end = qMin(rows.size(), next + kWrittenRows);
        for (; next < end; ++next)
            sheet.add(columns.written(rows.at(next).toObject()));
        if (next < rows.size())
            return true;
        *piece += sheet.finish();
        return false;
    }

    const QJsonArray rows;
    const Columns columns;
    DevXlsx::SheetWriter sheet;
    qsizetype next = 0;
};

// The whole file of a maker.
QByteArray whole(const DevReportPrint::Maker &maker)
{
    QByteArray file;
    // The steps append to `file` rather than replace it, and the call that returns false has
    // already added its last piece, so the empty body loses nothing.
    while (maker(&file)) { }
    return file;
}

} // namespace

namespace DevReportPrint {

Maker pdfMaker(const QJsonObject &report, const QString &issuer)
{
    // std::function needs a copyable callable, so the state is shared: copies of a maker advance
    // the same file. Once it returns false it must not be called again, as another call would
    // finish the file a second time.
    auto making = std::make_shared<PdfMaking>(report, issuer);
    return [making](QByteArray *piece) { return making->step(piece); };
}

Maker workbookMaker(const QJsonObject &report, const QString &sheetName)
{
    auto making = std::make_shared<WorkbookMaking>(report, sheetName);
    return [making](QByteArray *piece) { return making->step(piece); };
}

QByteArray pdf(const QJsonObject &report, const QString &issuer)
{
    return whole(pdfMaker(report, issuer));
}

QByteArray workbook(const QJsonObject &report, const QString &sheetName)
{
    return whole(workbookMaker(report, sheetName));
}

} // namespace DevReportPrint
