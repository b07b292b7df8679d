#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Sales, stock and movement reports with their exports.
class ReportsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    ReportsController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    bool busy() const { return m_busy; }

signals:
    void changed();

private:
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_busy = false;
};
