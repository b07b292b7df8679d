#include "ReportsController.h"

#include "SessionManager.h"

ReportsController::ReportsController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &ReportsController::reset);
}

void ReportsController::reset()
{
    m_busy = false;
    emit changed();
}
