#include "DevDocumentPrint.h"

#include "DevFixtures.h"
#include "DevPdf.h"

#include <QJsonArray>

namespace {

const auto text = &DevFixtures::text;

// The record's key, or else its snapshot's: a sale keeps its figures in
// both, a purchase or a quote at its top only.
QJsonValue value(const QJsonObject &record, const QString &key)
{
    return record.contains(key) ? record.value(key)
                                : record.value(QStringLiteral("snapshot")).toObject().value(key);
}

} // namespace

namespace DevDocumentPrint {

QStringList lines(const QJsonObject &record, const QString &heading, const QString &company)
{
    const QJsonObject party = value(record,
        record.contains(QStringLiteral("supplier_snapshot")) ? QStringLiteral("supplier_snapshot")
                                                             : QStringLiteral("customer_snapshot"))
                                  .toObject();
    QString date = text(record, QStringLiteral("document_date"));
    if (date.isEmpty())
        date = text(record, QStringLiteral("created_at")).left(10);
    QStringList printed { company, QString(), heading, QStringLiteral("Tarih: ") + date,
        QStringLiteral("Cari: ") + text(party, QStringLiteral("name")) };
    const QString title = value(record, QStringLiteral("title")).toString();
    if (!title.isEmpty())
        printed << title;
    printed << QString();
    for (const QJsonValue &entry : value(record, QStringLiteral("lines")).toArray()) {
        const QJsonObject line = entry.toObject();
        QString sku = text(line, QStringLiteral("sku_snapshot"));
        if (sku.isEmpty())
            sku = text(line, QStringLiteral("sku"));
        QStringList cells { text(line, QStringLiteral("quantity")) + QLatin1Char(' ')
                + text(line, QStringLiteral("unit_snapshot")),
            text(line, QStringLiteral("description_snapshot")), sku };
        // A line without a price (a dispatch note's) prints no amounts.
        if (line.contains(QStringLiteral("grand_total")))
            cells << text(line, QStringLiteral("unit_price_net"))
                  << text(line, QStringLiteral("grand_total"));
        cells.removeAll(QString());
        printed << cells.join(QStringLiteral("  ")).trimmed();
    }
    printed << QString();
    const QString total = value(record, QStringLiteral("grand_total")).toString();
    const QList<QPair<QString, QString>> totals {
        { QStringLiteral("subtotal"), QStringLiteral("Ara toplam: ") },
        { QStringLiteral("discount_total"), QStringLiteral("İskonto: ") },
        { QStringLiteral("tax_total"), QStringLiteral("KDV: ") },
    };
    for (const auto &figure : totals) {
        const QString amount = value(record, figure.first).toString();
        if (!amount.isEmpty())
            printed << figure.second + amount + QStringLiteral(" TRY");
    }
    printed << QStringLiteral("Genel toplam: ") + total + QStringLiteral(" TRY");
    const QJsonObject fx = value(record, QStringLiteral("fx_snapshot")).toObject();
    const QString currency = text(fx, QStringLiteral("currency"));
    if (!currency.isEmpty()) {
        printed << QStringLiteral("Döviz: 1 %1 = %2 TRY (%3)")
                       .arg(currency, text(fx, QStringLiteral("rate")),
                           text(fx, QStringLiteral("rate_date")))
                << QStringLiteral("Belge toplamı: %1 %2")
                       .arg(text(fx.value(QStringLiteral("original_totals")).toObject(),
                                QStringLiteral("grand_total")),
                           currency);
    }
    return printed;
}

QByteArray pdf(const QJsonObject &record, const QString &heading, const QString &company)
{
    return DevPdf::textPage(lines(record, heading, company));
}

} // namespace DevDocumentPrint
