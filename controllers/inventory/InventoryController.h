#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

class ApiClient;
class SessionManager;
struct ApiResult;

// The stock ledger of the client: the reference data (units, categories, tax
// rates, warehouses) and the working warehouse, the warehouse summary, and
// one notification that reports how the inventory's requests went.
class InventoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList units READ units NOTIFY stateChanged)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY stateChanged)
    Q_PROPERTY(QVariantList taxes READ taxes NOTIFY stateChanged)
    Q_PROPERTY(QVariantList warehouses READ warehouses NOTIFY stateChanged)
    Q_PROPERTY(QString warehouseId READ warehouseId WRITE setWarehouseId NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool movementPending READ movementPending NOTIFY stateChanged)
    Q_PROPERTY(QString notification READ notification NOTIFY stateChanged)
    Q_PROPERTY(QString notificationContext READ notificationContext NOTIFY stateChanged)
    Q_PROPERTY(bool notificationError READ notificationError NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY stateChanged)

public:
    using QueryItems = QList<QPair<QString, QString>>;

    // The first page of the server's lists that the controller keeps.
    static constexpr int ListPageSize = 20;

    InventoryController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QVariantList units() const { return m_units; }
    QVariantList categories() const { return m_categories; }
    QVariantList taxes() const { return m_taxes; }
    QVariantList warehouses() const { return m_warehouses; }
    QString warehouseId() const { return m_warehouseId; }
    bool ready() const { return m_ready; }
    bool busy() const { return m_referenceBusy || m_summaryBusy; }
    bool saving() const { return m_saving; }
    bool movementPending() const { return m_movementPending; }
    QString notification() const { return m_notification; }
    QString notificationContext() const { return m_notificationContext; }
    bool notificationError() const { return m_notificationError; }
    QVariantMap summary() const { return m_summary; }

    // Makes `id` the working warehouse when it is listed and no movement is held.
    void setWarehouseId(const QString &id);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void reloadReferenceData();
    Q_INVOKABLE void chooseWarehouse(const QVariantMap &warehouse);
    Q_INVOKABLE void dismissNotification();

    // The `field` (as text) of the first entry of `list` whose `id`, as text,
    // is exactly `id`; "" when there is none.
    static QString lookup(const QVariantList &list, const QString &id, const QString &field);
    // `path`, "?" and the items in their order, keys and values fully encoded.
    static QString queryPath(const QString &path, const QueryItems &items);

signals:
    void stateChanged();

private:
    friend class ControllerTestAccess;

    bool signedIn() const;
    bool listed(const QString &id) const;
    void notify(const QString &text, bool error, const QString &context);
    void setNotification(const QString &text, bool error, const QString &context);
    void loadReference(int step, int generation);
    void handleReference(int step, int generation, const ApiResult &result);
    void finishReference();
    void loadSummary();
    void setMovementPending(bool pending);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;

    QVariantList m_units;
    QVariantList m_categories;
    QVariantList m_taxes;
    QVariantList m_warehouses;
    QString m_warehouseId;
    bool m_ready = false;
    bool m_saving = false;
    bool m_movementPending = false;
    QString m_notification;
    QString m_notificationContext;
    bool m_notificationError = false;
    QVariantMap m_summary;

    // One loading flag and one reply generation per kind of read.
    bool m_referenceBusy = false;
    bool m_summaryBusy = false;
    int m_referenceGeneration = 0;
    int m_summaryGeneration = 0;
};
