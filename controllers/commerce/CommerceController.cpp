#include "CommerceController.h"

#include "SessionManager.h"

CommerceController::CommerceController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &CommerceController::reset);
}

void CommerceController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void CommerceController::reset()
{
    setPending(false);
}
