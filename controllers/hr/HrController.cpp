#include "HrController.h"

#include "SessionManager.h"

HrController::HrController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &HrController::reset);
}

void HrController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void HrController::reset()
{
    setPending(false);
}
