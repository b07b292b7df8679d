#include "DocumentsController.h"

#include "SessionManager.h"

DocumentsController::DocumentsController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &DocumentsController::reset);
}

void DocumentsController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void DocumentsController::reset()
{
    setPending(false);
}
