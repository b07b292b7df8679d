#include "BusinessController.h"

#include "SessionManager.h"

BusinessController::BusinessController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &BusinessController::reset);
}

void BusinessController::openDocument(const QString &id)
{
    // Opening a sales document arrives with the sales area.
    Q_UNUSED(id)
}

void BusinessController::setPending(bool pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    emit changed();
}

void BusinessController::setDocument(const QVariantMap &document)
{
    m_document = document;
    emit changed();
    emit documentLoaded();
}

void BusinessController::reset()
{
    m_pending = false;
    m_document.clear();
    emit changed();
}
