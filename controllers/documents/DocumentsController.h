#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// The document centre: commercial documents of all four families.
class DocumentsController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    DocumentsController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void saved();
};
