#include "PurchaseController.h"

#include "SessionManager.h"

PurchaseController::PurchaseController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &PurchaseController::reset);
}

void PurchaseController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void PurchaseController::reset()
{
    setPending(false);
}
