#include "FinanceController.h"

#include "SessionManager.h"

FinanceController::FinanceController(ApiClient *api, SessionManager *session, QObject *parent,
                                     bool treasury)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
    , m_treasury(treasury)
    , m_basePath(treasury ? QStringLiteral("/api/v1/treasury/") : QStringLiteral("/api/v1/finance/"))
{
    connect(session, &SessionManager::signedOut, this, &FinanceController::reset);
}

void FinanceController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void FinanceController::reset()
{
    setPending(false);
}
