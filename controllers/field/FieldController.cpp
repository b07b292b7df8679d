#include "FieldController.h"

#include "SessionManager.h"

FieldController::FieldController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &FieldController::reset);
}

void FieldController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void FieldController::reset()
{
    setPending(false);
}
