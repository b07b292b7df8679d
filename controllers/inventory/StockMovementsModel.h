#pragma once

#include "RowsModel.h"

#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

// The stock movements of the current page of the movement history.
class StockMovementsModel : public RowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("InventoryController üzerinden erişilir")

public:
    explicit StockMovementsModel(QObject *parent = nullptr);

    // A movement record with the texts the history shows added: "time_label"
    // (Turkey time, "dd.MM.yyyy HH:mm"; "" when "created_at" is unreadable),
    // "type_label" and "packaging_label" ("" without a packaging).
    static QVariantMap labelled(QVariantMap movement);
};
