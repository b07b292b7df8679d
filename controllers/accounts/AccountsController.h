#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// User administration and the signed-in user's own password change.
class AccountsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    AccountsController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

signals:
    void changed();

private:
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
};
