#pragma once

#include "AreaController.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Reference data maintenance: categories, warehouses, units and tax rates.
class ReferenceController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")

public:
    ReferenceController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void saved(const QVariantMap &record);
};
