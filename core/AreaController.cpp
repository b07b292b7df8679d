#include "AreaController.h"

#include "SessionManager.h"

AreaController::AreaController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, [this] { dropSessionState(); });
}

bool AreaController::setPending(bool pending)
{
    if (m_pending == pending)
        return false;
    m_pending = pending;
    emit changed();
    return true;
}

void AreaController::dropSessionState()
{
    setPending(false);
}
