#include "CatalogController.h"

#include "SessionManager.h"

CatalogController::CatalogController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &CatalogController::reset);
}

void CatalogController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void CatalogController::reset()
{
    setPending(false);
}
