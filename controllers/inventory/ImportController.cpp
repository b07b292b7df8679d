#include "ImportController.h"

#include "SessionManager.h"

ImportController::ImportController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &ImportController::reset);
}

void ImportController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void ImportController::reset()
{
    setPending(false);
}
