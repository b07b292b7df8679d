#pragma once

#include "RowsModel.h"

#include <QtQml/qqmlregistration.h>

// The product rows of the current page of the product list, each completed
// by the inventory controller with its balance in the working warehouse, its
// unit code and its category name.
class ProductsModel : public RowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("InventoryController üzerinden erişilir")

public:
    explicit ProductsModel(QObject *parent = nullptr);
};
