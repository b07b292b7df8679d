#include "DevReportPrint.h"

#include "DevFixtures.h"
#include "DevPrintSheet.h"
#include "DevXlsx.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

const auto text = &DevFixtures::text;

// How a column's figures are written.
enum class Kind { Text, Quantity, Money, Price };

Kind kindOf(const QJsonObject &column)
{
    const QString key = text(column, QStringLiteral("key"));
    const QString label = text(column, QStringLiteral("label"));
    if (key.contains(QLatin1String("quantity")))
        return Kind::Quantity;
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
    return kind != Kind::Text
        || text(column, QStringLiteral("key")).endsWith(QLatin1String("_count"));
}

const QRegularExpression &dayPattern()
{
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return day;
}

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
    if (value.isDouble())
        return Cell::number(QString::number(value.toDouble(), 'g', 15));
    const QString shown = value.toString();
    const QJsonValue label = column.value(QStringLiteral("labels")).toObject().value(shown);
    if (label.isString())
        return Cell::of(label.toString());
    if (figures(column, kind))
        return Cell::number(shown);
    if (timePattern().match(shown).hasMatch() && DevFixtures::instant(shown).isValid())
        return Cell::time(DevFixtures::instant(shown));
    if (dayPattern().match(shown).hasMatch() && QDate::fromString(shown, Qt::ISODate).isValid())
        return Cell::date(QDate::fromString(shown, Qt::ISODate));
    const QRegularExpressionMatch inMonth = monthPattern().match(shown);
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
    if (inMonth.hasMatch())
        return inMonth.captured(2) + QLatin1Char('.') + inMonth.captured(1);
    return shown;
}

} // namespace

namespace DevReportPrint {

QByteArray pdf(const QJsonObject &report, const QString &issuer)
{
    DevPrintSheet sheet(true);
    if (!issuer.isEmpty())
        sheet.text(issuer, 9, DevPdf::Face::Bold);
    sheet.title(text(report, QStringLiteral("title")), 14);
    QList<QPair<QString, QString>> facts {
        { QStringLiteral("Dönem"),
            text(report, QStringLiteral("period_label")) + QStringLiteral(" · Türkiye saati") },
    };
    for (const QJsonValue &card : report.value(QStringLiteral("summary")).toArray())
        facts << qMakePair(text(card.toObject(), QStringLiteral("label")),
            text(card.toObject(), QStringLiteral("value")));
    sheet.facts(facts);

    const QJsonArray columns = report.value(QStringLiteral("columns")).toArray();
    QList<DevPrintSheet::Column> heading;
    QList<Kind> kinds;
    for (const QJsonValue &value : columns) {
        const QJsonObject column = value.toObject();
        const Kind kind = kindOf(column);
        QString label = text(column, QStringLiteral("label"));
        if ((kind == Kind::Money || kind == Kind::Price) && !label.contains(QLatin1String("TRY")))
            label += QStringLiteral(" TRY");
        heading << DevPrintSheet::Column { { label },
            figures(column, kind) ? DevPdf::Align::Right : DevPdf::Align::Left,
            text(column, QStringLiteral("key")) == QLatin1String("product_name") };
        kinds << kind;
    }
    QList<QStringList> rows;
    for (const QJsonValue &value : report.value(QStringLiteral("items")).toArray()) {
        QStringList cells;
        for (qsizetype c = 0; c < columns.size(); ++c)
            cells << cellOf(
                value.toObject().value(text(columns.at(c).toObject(), QStringLiteral("key"))),
                columns.at(c).toObject(), kinds.at(c));
        rows << cells;
    }
    sheet.table(heading, rows);
    if (rows.isEmpty()) {
        sheet.space(4);
        sheet.text(QStringLiteral("Bu dönemde kayıt yok."));
    }
    return sheet.pdf(text(report, QStringLiteral("title")) + QStringLiteral(" · ")
        + text(report, QStringLiteral("period_label")));
}

QByteArray workbook(const QJsonObject &report, const QString &sheetName)
{
    using Cell = DevXlsx::Cell;
    QList<QList<Cell>> sheet {
        { Cell::of(text(report, QStringLiteral("title"))) },
        { Cell::of(QStringLiteral("Dönem: ") + text(report, QStringLiteral("period_label"))
            + QStringLiteral(" · Europe/Istanbul")) },
    };
    for (const QJsonValue &card : report.value(QStringLiteral("summary")).toArray())
        sheet << QList<Cell> { Cell::of(text(card.toObject(), QStringLiteral("label"))
            + QStringLiteral(": ") + text(card.toObject(), QStringLiteral("value"))) };
    sheet << QList<Cell>();
    const QJsonArray columns = report.value(QStringLiteral("columns")).toArray();
    QList<Cell> heading;
    for (const QJsonValue &column : columns)
        heading << Cell::of(text(column.toObject(), QStringLiteral("label")));
    sheet << heading;
    for (const QJsonValue &value : report.value(QStringLiteral("items")).toArray()) {
        QList<Cell> cells;
        for (const QJsonValue &column : columns)
            cells << workbookCell(
                value.toObject().value(text(column.toObject(), QStringLiteral("key"))),
                column.toObject(), kindOf(column.toObject()));
        sheet << cells;
    }
    return DevXlsx::cellWorkbook(sheetName, sheet);
}

} // namespace DevReportPrint
