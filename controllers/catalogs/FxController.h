#pragma once

#include "AreaController.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

struct ApiResult;

// Exchange rates and foreign-currency price bases.
class FxController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap rates READ rates NOTIFY ratesChanged)
    Q_PROPERTY(QString rateMessage READ rateMessage NOTIFY ratesChanged)
    Q_PROPERTY(bool ratesBusy READ ratesBusy NOTIFY ratesChanged)

public:
    FxController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // The server's last rates answer, taken as it comes.
    QVariantMap rates() const { return m_rates; }
    // Why the last rates request failed; empty after a successful one.
    QString rateMessage() const { return m_rateMessage; }
    bool ratesBusy() const { return m_ratesBusy; }

    // Reads the server's current rates, then asks it to refresh them; with
    // `refresh` only the refresh is asked for. One request at a time.
    Q_INVOKABLE void loadRates(bool refresh = false);

signals:
    void saved();
    void ratesChanged();

protected:
    void dropSessionState() override;

private:
    bool signedIn() const;
    void handleRates(bool refresh, const ApiResult &result);

    QVariantMap m_rates;
    QString m_rateMessage;
    bool m_ratesBusy = false;
    // A rates answer counts only while both numbers are still the current ones.
    int m_ratesGeneration = 0;
    int m_sessionGeneration = 0;
};
