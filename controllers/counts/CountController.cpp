#include "CountController.h"

#include "SessionManager.h"

CountController::CountController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &CountController::reset);
}

void CountController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void CountController::reset()
{
    setPending(false);
}
