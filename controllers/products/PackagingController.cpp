#include "PackagingController.h"

#include "SessionManager.h"

PackagingController::PackagingController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &PackagingController::reset);
}

void PackagingController::reset()
{
    emit changed();
}
