#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Stock counts: counting, recounts, review and apply.
class CountController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    CountController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void applied();
};
