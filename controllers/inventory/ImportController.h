#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Excel stock import: upload, preview and the apply step.
class ImportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(bool pending READ pending NOTIFY changed)

public:
    ImportController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // A write is held because its outcome is not yet known.
    bool pending() const { return m_pending; }

signals:
    void changed();
    void applied();

private:
    friend class ControllerTestAccess;

    void setPending(bool pending);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_pending = false;
};
