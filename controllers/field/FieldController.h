#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Field operations: teams, dispatches, work orders and the vehicle ledger.
class FieldController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    FieldController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);
};
