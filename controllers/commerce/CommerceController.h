#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Customers and quotes.
class CommerceController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    CommerceController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void delivered();
};
