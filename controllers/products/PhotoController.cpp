#include "PhotoController.h"

#include "SessionManager.h"

PhotoController::PhotoController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &PhotoController::reset);
}

void PhotoController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void PhotoController::reset()
{
    setPending(false);
}
