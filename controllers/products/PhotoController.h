#pragma once

#include "AreaController.h"

#include <QtQml/qqmlregistration.h>

// Product photos, photo search and batch photo import.
class PhotoController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")

public:
    PhotoController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void saved();
};
