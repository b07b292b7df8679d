#include "StockMovementsModel.h"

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
