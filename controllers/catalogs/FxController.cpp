#include "FxController.h"

#include "ApiClient.h"
#include "SessionManager.h"

#include <QJsonObject>

namespace {

const QString kRatesFallback = QStringLiteral(" Son kayıt varsa tarihiyle gösteriliyor.");

} // namespace

FxController::FxController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
    connect(session, &SessionManager::signedIn, this, [this] { loadRates(false); });
}

bool FxController::signedIn() const
{
    return session() && session()->authenticated();
}

void FxController::loadRates(bool refresh)
{
    if (!signedIn() || m_ratesBusy)
        return;
    m_ratesBusy = true;
    const int generation = ++m_ratesGeneration;
    const int sessionNumber = m_sessionGeneration;
    emit ratesChanged();
    auto done = [this, refresh, generation, sessionNumber](const ApiResult &result) {
        if (generation != m_ratesGeneration || sessionNumber != m_sessionGeneration)
            return;
        handleRates(refresh, result);
    };
    if (refresh)
        api()->request(
            "POST", QStringLiteral("/api/v1/fx/rates/refresh"), QJsonObject(), this, done);
    else
        api()->request("GET", QStringLiteral("/api/v1/fx/rates"), QJsonObject(), this, done);
}

void FxController::handleRates(bool refresh, const ApiResult &result)
{
    m_ratesBusy = false;
    if (result.ok) {
        m_rates = result.data.toObject().toVariantMap();
        m_rateMessage.clear();
    } else {
        m_rateMessage = result.message + kRatesFallback;
    }
    if (result.ok && !refresh) {
        // The stored rates show at once; the refresh keeps the busy state.
        loadRates(true);
        if (m_ratesBusy)
            return;
    }
    emit ratesChanged();
}

void FxController::dropSessionState()
{
    ++m_sessionGeneration;
    m_rates.clear();
    m_rateMessage.clear();
    m_ratesBusy = false;
    emit ratesChanged();
    AreaController::dropSessionState();
}
