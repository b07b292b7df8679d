#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

class ApiClient;
class SessionManager;
struct ApiResult;

// Exchange rates and foreign-currency price bases.
class FxController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QVariantMap rates READ rates NOTIFY ratesChanged)
    Q_PROPERTY(QString rateMessage READ rateMessage NOTIFY ratesChanged)
    Q_PROPERTY(bool ratesBusy READ ratesBusy NOTIFY ratesChanged)

public:
    FxController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // A write is held because its outcome is not yet known.
    bool pending() const { return m_pending; }

    // The server's last rates answer, taken as it comes.
    QVariantMap rates() const { return m_rates; }
    // Why the last rates request failed; empty after a successful one.
    QString rateMessage() const { return m_rateMessage; }
    bool ratesBusy() const { return m_ratesBusy; }

    // Reads the server's current rates, then asks it to refresh them; with
    // `refresh` only the refresh is asked for. One request at a time.
    Q_INVOKABLE void loadRates(bool refresh = false);

signals:
    void changed();
    void saved();
    void ratesChanged();

private:
    friend class ControllerTestAccess;

    bool signedIn() const;
    void handleRates(bool refresh, const ApiResult &result);
    void setPending(bool pending);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_pending = false;

    QVariantMap m_rates;
    QString m_rateMessage;
    bool m_ratesBusy = false;
    // A rates answer counts only while both numbers are still the current ones.
    int m_ratesGeneration = 0;
    int m_sessionGeneration = 0;
};
