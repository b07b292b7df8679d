#include "AreaController.h"

#include "SessionManager.h"

AreaController::AreaController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, [this] { dropSessionState(); });
}

void AreaController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void AreaController::dropSessionState()
{
    setPending(false);
}
