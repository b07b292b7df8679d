#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Manufacturer and supplier catalogs, price rules and the pricing plans.
class CatalogController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")

public:
    CatalogController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void saved();
};
