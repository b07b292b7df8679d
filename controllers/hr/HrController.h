#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Human resources: employees, jobs, rates, attendance, payroll and payments.
class HrController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    HrController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);
};
