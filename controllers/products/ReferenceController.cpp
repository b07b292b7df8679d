#include "ReferenceController.h"

#include "SessionManager.h"

ReferenceController::ReferenceController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &ReferenceController::reset);
}

void ReferenceController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void ReferenceController::reset()
{
    setPending(false);
}
