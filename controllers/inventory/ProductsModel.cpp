/*
 * Hands the base row model a fixed table that pairs each name on the left with a product record
 * key, such as "salePrice" with "sale_price_net", and adds no other behaviour here.
 */
#include "ProductsModel.h"

ProductsModel::ProductsModel(QObject *parent)
    : RowsModel(
        {
            { "productId", QStringLiteral("id") },
            { "sku", QStringLiteral("sku") },
            { "productName", QStringLiteral("name") },
            { "quantity", QStringLiteral("quantity") },
            { "unitCode", QStringLiteral("unit_code") },
            { "salePrice", QStringLiteral("sale_price_net") },
            { "purchasePrice", QStringLiteral("purchase_price_net") },
            { "categoryName", QStringLiteral("category_name") },
            { "active", QStringLiteral("is_active") },
            { "catalogPending", QStringLiteral("catalog_pending") },
        },
        parent)
{
}
