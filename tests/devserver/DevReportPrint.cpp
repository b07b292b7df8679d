#include "DevReportPrint.h"

#include "DevFixtures.h"
#include "DevPrintSheet.h"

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

// A cell as a person reads it: a code under its Turkish label, a figure with
// its currency, a date and a time as in Turkey.
QString cellOf(const QJsonValue &value, const QJsonObject &column, Kind kind)
{
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T"));
    static const QRegularExpression month(QStringLiteral("^(\\d{4})-(\\d{2})$"));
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
    if (time.match(shown).hasMatch())
        return DevPrintSheet::dateTime(shown);
    if (day.match(shown).hasMatch())
        return DevPrintSheet::date(shown);
    const QRegularExpressionMatch inMonth = month.match(shown);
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
        const bool figure = kind != Kind::Text
            || text(column, QStringLiteral("key")).endsWith(QLatin1String("_count"));
        heading << DevPrintSheet::Column { { label },
            figure ? DevPdf::Align::Right : DevPdf::Align::Left,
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

} // namespace DevReportPrint
