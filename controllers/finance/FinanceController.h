#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Current accounts and their operations; a second instance serves the
// treasury accounts under their own base path.
class FinanceController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Uygulama yönetir")
    Q_PROPERTY(bool pending READ pending NOTIFY changed)

public:
    FinanceController(ApiClient *api, SessionManager *session, QObject *parent = nullptr,
                      bool treasury = false);

    bool pending() const { return m_pending; }
    bool isTreasury() const { return m_treasury; }
    QString basePath() const { return m_basePath; }

signals:
    void changed();

private:
    friend class ControllerTestAccess;

    void setPending(bool pending);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_treasury = false;
    QString m_basePath;
    bool m_pending = false;
};
