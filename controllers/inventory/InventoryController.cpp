#include "InventoryController.h"

#include "SessionManager.h"

InventoryController::InventoryController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &InventoryController::reset);
}

bool InventoryController::signedIn() const
{
    return m_session && m_session->authenticated();
}

void InventoryController::refresh()
{
    if (!signedIn())
        return;
    // The reference data, product list, history and summary loads arrive
    // with the inventory area; a refresh is announced to the pages.
    emit stateChanged();
}

void InventoryController::reloadReferenceData()
{
    if (!signedIn() || m_saving || m_movementPending)
        return;
    emit stateChanged();
}

void InventoryController::dismissNotification()
{
    m_notification.clear();
    m_notificationContext = QStringLiteral("inventory");
    m_notificationError = false;
    emit stateChanged();
}

void InventoryController::setMovementPending(bool pending)
{
    if (m_movementPending == pending)
        return;
    m_movementPending = pending;
    emit stateChanged();
}

void InventoryController::reset()
{
    m_busy = false;
    m_ready = false;
    m_saving = false;
    m_movementPending = false;
    m_warehouses.clear();
    m_warehouseId.clear();
    m_notification.clear();
    m_notificationContext = QStringLiteral("inventory");
    m_notificationError = false;
    m_summary.clear();
    emit stateChanged();
}
