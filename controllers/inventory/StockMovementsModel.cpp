/*
 * Turns raw stock movement records into rows with ready-made display texts. labelled() derives
 * three texts from a record through the file's helpers and stores them under new keys, and the
 * constructor's table lists those same keys beside the raw ones. A key renamed in one place must
 * be renamed in the other.
 */
#include "StockMovementsModel.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

QString text(const QVariantMap &movement, const char *key)
{
    // A missing key gives an invalid QVariant, whose text is empty, so the label helpers need no
    // separate check for absence.
    return movement.value(QLatin1String(key)).toString();
}

// A time without an offset is the machine's local time.
QString timeLabel(const QString &createdAt)
{
    const QDateTime time = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!time.isValid())
        return QString();
    // Static, so the zone is looked up once and not for each row.
    static const QTimeZone turkey(QByteArrayLiteral("Europe/Istanbul"));
    // "2024-01-01T21:30:00Z" becomes "02.01.2024 00:30": the date can move along with the hour.
    return time.toTimeZone(turkey).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString typeLabel(const QString &type)
{
    if (type == QLatin1String("RECEIPT"))
        return QStringLiteral("Giriş");
    if (type == QLatin1String("ISSUE"))
        return QStringLiteral("Çıkış");
    // The stock pages read every other code as a reversal.
    return QStringLiteral("Ters kayıt");
}

// "2 BOX / B12 × 12 PCS": the entered quantity in the packaging's unit, the
// packaging, and how many base units it holds.
QString packagingLabel(const QVariantMap &movement)
{
    // The code alone decides whether there is a label; the other parts are joined unchecked, so an
    // absent one leaves a gap.
    const QString code = text(movement, "packaging_code");
    if (code.isEmpty())
        return QString();
    return text(movement, "entered_quantity") + QLatin1Char(' ')
        + text(movement, "packaging_unit_code") + QStringLiteral(" / ") + code
        + QStringLiteral(" × ") + text(movement, "packaging_base_quantity") + QLatin1Char(' ')
        + text(movement, "unit_code");
}

} // namespace

StockMovementsModel::StockMovementsModel(QObject *parent)
    : RowsModel(
        {
            { "movementId", QStringLiteral("id") },
            { "productSku", QStringLiteral("product_sku") },
            { "productName", QStringLiteral("product_name") },
            { "quantityDelta", QStringLiteral("quantity_delta") },
            { "balanceAfter", QStringLiteral("balance_after") },
            { "actorName", QStringLiteral("created_by_username") },
            { "warehouseCode", QStringLiteral("warehouse_code") },
            { "unitCode", QStringLiteral("unit_code") },
            { "timeLabel", QStringLiteral("time_label") },
            { "typeLabel", QStringLiteral("type_label") },
            { "packagingLabel", QStringLiteral("packaging_label") },
        },
        parent)
{
}

// Works on its own copy, so the caller's map keeps its raw form. The helpers read only raw keys,
// never the added ones, so the inserts can run in any order.
QVariantMap StockMovementsModel::labelled(QVariantMap movement)
{
    movement.insert(QStringLiteral("time_label"), timeLabel(text(movement, "created_at")));
    movement.insert(QStringLiteral("type_label"), typeLabel(text(movement, "movement_type")));
    movement.insert(QStringLiteral("packaging_label"), packagingLabel(movement));
    return movement;
}
