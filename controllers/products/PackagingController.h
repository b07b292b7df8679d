#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Packaging units of a product and conversions between them.
class PackagingController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    PackagingController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void changed();

private:
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
};
