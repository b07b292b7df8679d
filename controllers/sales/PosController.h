#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Point-of-sale receipts of sales. The cash-register bridge it talks to runs
// only on another platform and is never started here.
class PosController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString saleId READ saleId NOTIFY changed)

public:
    PosController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);
    ~PosController() override;

    // A device send runs, a device result is held for the server, or the
    // current receipt's outcome is not known.
    bool pending() const;
    bool busy() const { return m_busy; }
    QString saleId() const { return m_saleId; }

    // Makes `id` the current sale ("" leaves the controller without one).
    void setSale(const QString &id);

signals:
    void changed();

private:
    friend class ControllerTestAccess;

    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_busy = false;
    bool m_bridgeBusy = false;
    bool m_deviceSending = false;
    bool m_deviceResultHeld = false;
    QString m_receiptStatus;
    QString m_saleId;
};
