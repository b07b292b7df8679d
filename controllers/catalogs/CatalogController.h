#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Manufacturer and supplier catalogs, price rules and the pricing plans.
class CatalogController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")
    Q_PROPERTY(bool pending READ pending NOTIFY changed)

public:
    CatalogController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // A write is held because its outcome is not yet known.
    bool pending() const { return m_pending; }

signals:
    void changed();
    void saved();

private:
    friend class ControllerTestAccess;

    void setPending(bool pending);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_pending = false;
};
