#include "BusinessController.h"

BusinessController::BusinessController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}

void BusinessController::openDocument(const QString &id)
{
    // Opening a sales document arrives with the sales area.
    Q_UNUSED(id)
}

void BusinessController::setDocument(const QVariantMap &document)
{
    m_document = document;
    emit changed();
    emit documentLoaded();
}

void BusinessController::dropSessionState()
{
    m_document.clear();
    AreaController::dropSessionState();
    emit changed();
}
