#include "FxController.h"

#include "SessionManager.h"

FxController::FxController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &FxController::reset);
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
    setPending(false);
}
