#include "FxController.h"

#include "ApiClient.h"
#include "SessionManager.h"

#include <QJsonObject>

namespace {

const QString kRatesFallback = QStringLiteral(" Son kayıt varsa tarihiyle gösteriliyor.");

} // namespace

FxController::FxController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedIn, this, [this] { loadRates(false); });
    connect(session, &SessionManager::signedOut, this, &FxController::reset);
}

bool FxController::signedIn() const
{
    return m_session && m_session->authenticated();
}

void FxController::loadRates(bool refresh)
{
    if (!signedIn() || m_ratesBusy)
        return;
    m_ratesBusy = true;
    const int generation = ++m_ratesGeneration;
    const int session = m_sessionGeneration;
    emit ratesChanged();
    auto done = [this, refresh, generation, session](const ApiResult &result) {
        if (generation != m_ratesGeneration || session != m_sessionGeneration)
            return;
        handleRates(refresh, result);
    };
    if (refresh)
        m_api->request(
            "POST", QStringLiteral("/api/v1/fx/rates/refresh"), QJsonObject(), this, done);
    else
        m_api->request("GET", QStringLiteral("/api/v1/fx/rates"), QJsonObject(), this, done);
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

void FxController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void FxController::reset()
{
    ++m_sessionGeneration;
    m_rates.clear();
    m_rateMessage.clear();
    m_ratesBusy = false;
    emit ratesChanged();
    setPending(false);
}
