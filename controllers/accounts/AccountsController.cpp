#include "AccountsController.h"

#include "SessionManager.h"

AccountsController::AccountsController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &AccountsController::reset);
}

void AccountsController::reset()
{
    emit changed();
}
