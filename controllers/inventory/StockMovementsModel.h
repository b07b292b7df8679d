#pragma once

#include "RowsModel.h"

#include <QtQml/qqmlregistration.h>

// The stock movements of the current page of the movement history.
class StockMovementsModel : public RowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("InventoryController üzerinden erişilir")

public:
    explicit StockMovementsModel(QObject *parent = nullptr);
};
