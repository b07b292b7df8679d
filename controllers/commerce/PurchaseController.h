#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Suppliers and purchase receipts.
class PurchaseController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    PurchaseController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void received();
};
