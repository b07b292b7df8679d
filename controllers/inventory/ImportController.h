#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Excel stock import: upload, preview and the apply step.
class ImportController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    ImportController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void applied();
};
