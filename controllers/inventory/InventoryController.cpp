#include "InventoryController.h"

#include "ApiClient.h"
#include "SessionManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kInventoryContext = QStringLiteral("inventory");
const QString kSummaryContext = QStringLiteral("summary");
const QString kReferenceMissing = QStringLiteral("Etkin depo ve birim tanımları gerekli.");

// The reference data, read one after the other: units, categories, tax rates
// and the active warehouses. Steps 1 and 3 answer with a list envelope, the
// others with a bare array.
const int kReferenceSteps = 4;

QString referencePath(int step)
{
    switch (step) {
    case 0:
        return QStringLiteral("/api/v1/units");
    case 1:
        return InventoryController::queryPath(QStringLiteral("/api/v1/lookups/categories"),
            { { QStringLiteral("page_size"),
                QString::number(InventoryController::ListPageSize) } });
    case 2:
        return QStringLiteral("/api/v1/tax-rates");
    default:
        return InventoryController::queryPath(QStringLiteral("/api/v1/lookups/warehouses"),
            { { QStringLiteral("is_active"), QStringLiteral("true") },
                { QStringLiteral("page_size"),
                    QString::number(InventoryController::ListPageSize) } });
    }
}

bool answersWithEnvelope(int step)
{
    return step == 1 || step == 3;
}

// The answer's records as variants (objects become maps); an answer of
// another shape gives an empty list.
QVariantList records(const QJsonValue &data, bool envelope)
{
    const QJsonValue list = envelope ? data.toObject().value(QLatin1String("items")) : data;
    QVariantList out;
    if (!list.isArray())
        return out;
    const QJsonArray array = list.toArray();
    out.reserve(array.size());
    for (const QJsonValue &value : array)
        out.append(value.toVariant());
    return out;
}

QVariantMap recordOf(const QVariantList &list, const QString &id)
{
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map;
    }
    return {};
}

} // namespace

InventoryController::InventoryController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedIn, this, &InventoryController::refresh);
    connect(session, &SessionManager::signedOut, this, &InventoryController::reset);
}

QString InventoryController::lookup(
    const QVariantList &list, const QString &id, const QString &field)
{
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map.value(field).toString();
    }
    return QString();
}

QString InventoryController::queryPath(const QString &path, const QueryItems &items)
{
    QString out = path + QLatin1Char('?');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('&');
        out += QString::fromLatin1(QUrl::toPercentEncoding(items.at(i).first)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(items.at(i).second));
    }
    return out;
}

bool InventoryController::signedIn() const
{
    return m_session && m_session->authenticated();
}

bool InventoryController::listed(const QString &id) const
{
    return !lookup(m_warehouses, id, QStringLiteral("id")).isEmpty();
}

void InventoryController::setNotification(const QString &text, bool error, const QString &context)
{
    m_notification = text;
    m_notificationError = error;
    m_notificationContext = context;
}

void InventoryController::notify(const QString &text, bool error, const QString &context)
{
    setNotification(text, error, context);
    emit stateChanged();
}

void InventoryController::refresh()
{
    if (!signedIn())
        return;
    if (m_ready) {
        loadSummary();
        return;
    }
    m_referenceBusy = true;
    emit stateChanged();
    loadReference(0, ++m_referenceGeneration);
}

void InventoryController::reloadReferenceData()
{
    if (!signedIn() || m_saving || m_movementPending)
        return;
    m_referenceBusy = true;
    emit stateChanged();
    loadReference(0, ++m_referenceGeneration);
}

void InventoryController::loadReference(int step, int generation)
{
    m_api->request("GET", referencePath(step), QJsonObject(), this,
        [this, step, generation](
            const ApiResult &result) { handleReference(step, generation, result); });
}

void InventoryController::handleReference(int step, int generation, const ApiResult &result)
{
    if (generation != m_referenceGeneration)
        return;
    if (!result.ok) {
        // The chain stops; what earlier steps replaced stays.
        m_referenceBusy = false;
        notify(result.message, true, kInventoryContext);
        return;
    }
    QVariantList list = records(result.data, answersWithEnvelope(step));
    switch (step) {
    case 0:
        m_units = list;
        break;
    case 1:
        m_categories = list;
        break;
    case 2:
        m_taxes = list;
        break;
    default: {
        // A working warehouse beyond the first page stays selectable.
        const QVariantMap kept = recordOf(m_warehouses, m_warehouseId);
        if (!m_warehouseId.isEmpty() && !kept.isEmpty()
            && lookup(list, m_warehouseId, QStringLiteral("id")).isEmpty())
            list.append(kept);
        m_warehouses = list;
        break;
    }
    }
    if (step + 1 < kReferenceSteps) {
        loadReference(step + 1, generation);
        return;
    }
    finishReference();
}

void InventoryController::finishReference()
{
    m_referenceBusy = false;
    if (m_units.isEmpty() || m_warehouses.isEmpty()) {
        notify(kReferenceMissing, true, kInventoryContext);
        return;
    }
    if (!listed(m_warehouseId)) {
        // The first warehouse, unless one has the code "MERKEZ"; the last such one wins.
        QString chosen = m_warehouses.constFirst().toMap().value(QStringLiteral("id")).toString();
        for (const QVariant &entry : std::as_const(m_warehouses)) {
            const QVariantMap map = entry.toMap();
            if (map.value(QStringLiteral("code")).toString() == QLatin1String("MERKEZ"))
                chosen = map.value(QStringLiteral("id")).toString();
        }
        m_warehouseId = chosen;
    }
    m_ready = true;
    emit stateChanged();
    refresh();
}

void InventoryController::chooseWarehouse(const QVariantMap &warehouse)
{
    const QString id = warehouse.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return;
    if (!warehouse.value(QStringLiteral("is_active")).toBool() || m_movementPending)
        return;
    if (!listed(id)) {
        // The list keeps the first page and at most one extra record.
        if (m_warehouses.size() > ListPageSize)
            m_warehouses.removeLast();
        m_warehouses.append(warehouse);
    }
    setWarehouseId(id);
}

void InventoryController::setWarehouseId(const QString &id)
{
    if (id == m_warehouseId || m_movementPending || !listed(id))
        return;
    m_warehouseId = id;
    emit stateChanged();
    refresh();
}

void InventoryController::loadSummary()
{
    const int generation = ++m_summaryGeneration;
    m_summaryBusy = true;
    emit stateChanged();
    const QString path = queryPath(QStringLiteral("/api/v1/stock/summary"),
        { { QStringLiteral("warehouse_id"), m_warehouseId } });
    m_api->request("GET", path, QJsonObject(), this, [this, generation](const ApiResult &result) {
        if (generation != m_summaryGeneration)
            return;
        m_summaryBusy = false;
        if (result.ok) {
            m_summary = result.data.toObject().toVariantMap();
        } else {
            m_summary.clear();
            setNotification(result.message, true, kSummaryContext);
        }
        emit stateChanged();
    });
}

void InventoryController::dismissNotification()
{
    notify(QString(), false, kInventoryContext);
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
    // Replies still under way belong to the ended session.
    ++m_referenceGeneration;
    ++m_summaryGeneration;
    m_ready = false;
    m_saving = false;
    m_referenceBusy = false;
    m_summaryBusy = false;
    m_movementPending = false;
    m_warehouseId.clear();
    m_units.clear();
    m_categories.clear();
    m_taxes.clear();
    m_warehouses.clear();
    m_summary.clear();
    setNotification(QString(), false, kInventoryContext);
    emit stateChanged();
}
