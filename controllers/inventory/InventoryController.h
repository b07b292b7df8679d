#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Reference data and the working warehouse, the product list with stock
// balances, stock movements, the movement history and the warehouse summary.
class InventoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool movementPending READ movementPending NOTIFY stateChanged)
    Q_PROPERTY(QVariantList warehouses READ warehouses NOTIFY stateChanged)
    Q_PROPERTY(QString warehouseId READ warehouseId NOTIFY stateChanged)
    Q_PROPERTY(QString notification READ notification NOTIFY stateChanged)
    Q_PROPERTY(QString notificationContext READ notificationContext NOTIFY stateChanged)
    Q_PROPERTY(bool notificationError READ notificationError NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY stateChanged)

public:
    InventoryController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    bool ready() const { return m_ready; }
    bool saving() const { return m_saving; }
    bool movementPending() const { return m_movementPending; }
    QVariantList warehouses() const { return m_warehouses; }
    QString warehouseId() const { return m_warehouseId; }
    QString notification() const { return m_notification; }
    QString notificationContext() const { return m_notificationContext; }
    bool notificationError() const { return m_notificationError; }
    QVariantMap summary() const { return m_summary; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void reloadReferenceData();
    Q_INVOKABLE void dismissNotification();

signals:
    void stateChanged();

private:
    friend class ControllerTestAccess;

    bool signedIn() const;
    void setMovementPending(bool pending);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_busy = false;
    bool m_ready = false;
    bool m_saving = false;
    bool m_movementPending = false;
    QVariantList m_warehouses;
    QString m_warehouseId;
    QString m_notification;
    QString m_notificationContext = QStringLiteral("inventory");
    bool m_notificationError = false;
    QVariantMap m_summary;
};
