#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// What the controllers of the business areas share: the REST client and the
// session they were given, the one change signal, and the pending write that
// a controller holds while the outcome of a write is not yet known. Every
// controller drops its state when the session ends.
class AreaController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool pending READ pending NOTIFY changed)

public:
    AreaController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // A write is held because its outcome is not yet known.
    bool pending() const { return m_pending; }

signals:
    void changed();

protected:
    ApiClient *api() const { return m_api; }
    SessionManager *session() const { return m_session; }

    // Returns whether the state changed, which has then been announced.
    bool setPending(bool pending);
    // Drops the controller's state at the end of a session. Not named
    // "reset": several controllers have a signal of that name.
    virtual void dropSessionState();

private:
    friend class ControllerTestAccess;

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_pending = false;
};
