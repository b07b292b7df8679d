#include "ProductDetailsController.h"

#include "SessionManager.h"

ProductDetailsController::ProductDetailsController(ApiClient *api, SessionManager *session,
                                                   QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &ProductDetailsController::clear);
}

bool ProductDetailsController::signedIn() const
{
    return m_session && m_session->authenticated();
}

void ProductDetailsController::openProduct(const QString &id)
{
    clear();
    if (!signedIn() || id.isEmpty())
        return;
    m_productId = id;
    reload();
}

void ProductDetailsController::reload()
{
    if (!signedIn() || m_productId.isEmpty())
        return;
    // The overview and section reads arrive with the product area; a reload
    // is announced so that the card shows it started.
    emit changed();
}

QVariantMap ProductDetailsController::navigationState() const
{
    return {{QStringLiteral("id"), m_productId}, {QStringLiteral("section"), m_section}};
}

void ProductDetailsController::restoreNavigation(const QVariantMap &state)
{
    clear();
    const QString id = state.value(QStringLiteral("id")).toString();
    if (!signedIn() || id.isEmpty())
        return;
    m_productId = id;
    const QString section = state.value(QStringLiteral("section")).toString();
    m_section = section.isEmpty() ? QStringLiteral("stock") : section;
    reload();
}

void ProductDetailsController::clear()
{
    m_productId.clear();
    m_section = QStringLiteral("stock");
    m_busy = false;
    m_error.clear();
    emit changed();
}
