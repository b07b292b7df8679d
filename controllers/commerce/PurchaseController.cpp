#include "PurchaseController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "ListEnvelope.h"
#include "SessionManager.h"

#include <QJsonArray>
#include <QUuid>

namespace {

const QString kSuppliers = QStringLiteral("/api/v1/suppliers");
const QString kReceipts = QStringLiteral("/api/v1/purchase-receipts");

const QString kDone = QStringLiteral("İşlem tamamlandı.");
const QString kLineLimit = QStringLiteral("Alış teslimi en fazla 100 satır olabilir.");
const QString kPreview
    = QStringLiteral("Önizleme hazır. Henüz alış, stok veya ödeme kaydedilmedi.");
const QString kReceived = QStringLiteral("Alış teslimi kaydedildi. Stoklar güncellendi.");
const QString kUncertain = QStringLiteral(" Sonuç belirsiz. Aynı alış teslimini yeniden deneyin.");

bool isBlank(const QVariant &value)
{
    return value.toString().trimmed().isEmpty();
}

} // namespace

PurchaseController::PurchaseController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
    connect(session, &SessionManager::signedIn, this, [this] {
        if (!canPurchase())
            return;
        loadSuppliers(QString(), 1, QStringLiteral("true"));
        loadReceipts(QString(), 1);
    });
}

int PurchaseController::supplierPages() const
{
    return ListEnvelope::pageCount(m_suppliers.total, PageSize);
}

int PurchaseController::receiptPages() const
{
    return ListEnvelope::pageCount(m_receipts.total, PageSize);
}

// Exactly these roles, as the server spells them; nobody after sign-out.
bool PurchaseController::canPurchase() const
{
    return session()->canWrite();
}

// ---------------------------------------------------------------------------
// Requests and outcomes
// ---------------------------------------------------------------------------

void PurchaseController::send(const QByteArray &method, const QString &path,
    const QJsonObject &body, const Handler &handler, AnswerReader::Shape shape)
{
    ++m_busyCount;
    emit changed();
    // The REST client runs each answer at most once and never one sent before
    // the last sign-in or sign-out, which zeroes the count.
    api()->request(method, path, body, this,
        AnswerReader::expecting(shape, [this, handler](const ApiResult &result) {
            --m_busyCount;
            handler(result);
        }));
}

void PurchaseController::result(const ApiResult &result)
{
    writeAnswered();
    m_failed = !result.ok;
    m_message = result.ok ? kDone : result.message;
}

void PurchaseController::requestList(PagedList &list, const QString &resource,
    const QString &search, int page, const QString &filters,
    const std::function<void(int)> &reloadAt)
{
    const QString query = list.begin(search, page) + filters;
    const int generation = list.generation;
    send(
        "GET", resource + QLatin1Char('?') + query, QJsonObject(),
        [this, &list, generation, reloadAt](const ApiResult &answer) {
            if (generation != list.generation) {
                emit changed();
                return;
            }
            // A good list read leaves what was said in place; a failure is
            // shown, after a held write's sentence while one is pending, and
            // a good read then brings that sentence back alone.
            if (!answer.ok || pending())
                readAnswered(answer, m_failed, m_message);
            if (answer.ok) {
                const int lastPage = list.accept(answer.data, PageSize);
                if (reloadAt && lastPage > 0)
                    reloadAt(lastPage);
            }
            emit changed();
        },
        AnswerReader::Shape::Envelope);
}

// ---------------------------------------------------------------------------
// Suppliers
// ---------------------------------------------------------------------------

void PurchaseController::loadSuppliers(const QString &search, int page, const QString &activity)
{
    if (!canPurchase())
        return;
    m_supplierSearch = search;
    m_supplierActivity = activity;
    const QString filters = activity.isEmpty()
        ? QString()
        : QStringLiteral("&is_active=") + ApiPath::queryValue(activity);
    // The list shrank under the user: show its last page instead.
    requestList(m_suppliers, kSuppliers, search, page, filters,
        [this](int lastPage) { loadSuppliers(m_supplierSearch, lastPage, m_supplierActivity); });
}

void PurchaseController::saveSupplier(const QString &id, const QVariantMap &fields)
{
    if (!idle() || !canPurchase())
        return;
    QString path = kSuppliers;
    if (!id.isEmpty()) {
        const QString segment = ApiPath::segment(id);
        if (segment.isEmpty())
            return;
        path += QLatin1Char('/') + segment;
    }
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    for (const char *key : { "tax_office", "tax_number", "phone", "email", "address" }) {
        const QString name = QLatin1String(key);
        if (isBlank(body.value(name).toVariant()))
            body.insert(name, QJsonValue::Null);
    }
    // A new card is always created active.
    if (id.isEmpty())
        body.remove(QLatin1String("is_active"));
    send(id.isEmpty() ? "POST" : "PATCH", path, body, [this](const ApiResult &answer) {
        result(answer);
        emit changed();
        if (!answer.ok)
            return;
        emit supplierSaved(answer.data.toObject().toVariantMap());
        loadSuppliers(m_supplierSearch, m_suppliers.page, m_supplierActivity);
    });
}

// ---------------------------------------------------------------------------
// Receipts
// ---------------------------------------------------------------------------

void PurchaseController::loadReceipts(const QString &search, int page)
{
    if (!canPurchase())
        return;
    m_receiptSearch = search;
    // A page past the end stays as it is: the table offers the pages before it.
    requestList(m_receipts, kReceipts, search, page, QString(), nullptr);
}

void PurchaseController::openReceipt(const QString &id)
{
    if (!idle() || !canPurchase())
        return;
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return;
    send("GET", kReceipts + QLatin1Char('/') + segment, QJsonObject(),
        [this](const ApiResult &answer) {
            result(answer);
            if (answer.ok) {
                m_lines.clear();
                acceptReceipt(answer.data.toObject());
            }
            emit changed();
            if (answer.ok)
                emit receiptLoaded();
        });
}

void PurchaseController::newReceipt()
{
    if (!idle())
        return;
    m_receipt.clear();
    m_calculation.clear();
    m_lines.clear();
    m_message.clear();
    m_failed = false;
    emit changed();
    emit receiptLoaded();
}

void PurchaseController::acceptReceipt(const QJsonObject &record)
{
    m_receipt = record.toVariantMap();
    m_calculation = m_receipt;
}

// ---------------------------------------------------------------------------
// Lines and calculation
// ---------------------------------------------------------------------------

QVariantMap PurchaseController::normalizedLine(const QVariantMap &fields)
{
    QVariantMap line = fields;
    for (const char *key : { "quantity", "unit_price_net", "discount_rate" }) {
        const QString name = QLatin1String(key);
        if (line.contains(name))
            line.insert(name,
                line.value(name).toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    }
    for (const char *key : { "description", "unit_price_net", "tax_rate_id" }) {
        const QString name = QLatin1String(key);
        if (isBlank(line.value(name)))
            line.insert(name, QVariant::fromValue(nullptr));
    }
    return line;
}

void PurchaseController::changeLines(const std::function<void()> &change)
{
    change();
    m_calculation.clear();
    emit changed();
}

void PurchaseController::addLine(const QVariantMap &fields)
{
    if (!drafting() || !canPurchase())
        return;
    if (m_lines.size() >= MaxLines) {
        m_failed = true;
        m_message = kLineLimit;
        emit changed();
        return;
    }
    changeLines([this, &fields] { m_lines.append(normalizedLine(fields)); });
}

bool PurchaseController::replaceLine(
    int index, const QVariantMap &expected, const QVariantMap &fields)
{
    if (!drafting() || !canPurchase() || index < 0 || index >= m_lines.size())
        return false;
    // Compared as JSON: a line that went through QML comes back with its
    // nulls and numbers in other variant types.
    if (QJsonObject::fromVariantMap(m_lines.at(index).toMap())
        != QJsonObject::fromVariantMap(expected))
        return false;
    changeLines([this, index, &fields] { m_lines[index] = normalizedLine(fields); });
    return true;
}

void PurchaseController::removeLine(int index)
{
    if (!drafting() || index < 0 || index >= m_lines.size())
        return;
    changeLines([this, index] { m_lines.removeAt(index); });
}

void PurchaseController::invalidateCalculation()
{
    if (pending() || !m_receipt.isEmpty())
        return;
    changeLines([] {});
}

QJsonObject PurchaseController::payload(const QVariantMap &fields) const
{
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    body.insert(QStringLiteral("lines"), QJsonArray::fromVariantList(m_lines));
    if (isBlank(body.value(QLatin1String("note")).toVariant()))
        body.insert(QStringLiteral("note"), QJsonValue::Null);
    return body;
}

void PurchaseController::calculate(const QVariantMap &fields)
{
    if (!drafting() || !canPurchase())
        return;
    send("POST", kReceipts + QStringLiteral("/calculate"), payload(fields),
        [this](const ApiResult &answer) {
            result(answer);
            if (answer.ok) {
                m_calculation = answer.data.toObject().toVariantMap();
                m_message = kPreview;
            } else {
                m_calculation.clear();
            }
            emit changed();
        });
}

// ---------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------

void PurchaseController::receive(const QVariantMap &fields)
{
    if (!drafting() || !canPurchase())
        return;
    const QString hash = m_calculation.value(QStringLiteral("calculation_hash")).toString();
    if (hash.isEmpty())
        return;
    // Built once: the server recognises a repeated recording by its key and
    // compares the body with the reviewed calculation through the hash.
    QJsonObject body = payload(fields);
    body.insert(QStringLiteral("expected_calculation_hash"), hash);
    body.insert(
        QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_pendingBody = body;
    setPending(true);
    retry();
}

void PurchaseController::retry()
{
    if (busy() || !pending() || m_pendingBody.isEmpty() || !canPurchase())
        return;
    send("POST", kReceipts, m_pendingBody,
        [this](const ApiResult &answer) { handleRecording(answer); });
}

void PurchaseController::handleRecording(const ApiResult &answer)
{
    result(answer);
    if (answer.ok) {
        m_pendingBody = QJsonObject();
        setPending(false);
        m_message = kReceived;
        acceptReceipt(answer.data.toObject());
        emit changed();
        emit received();
        emit receiptLoaded();
        // The page shows the recorded receipt; its row joins the list.
        loadReceipts(m_receiptSearch, m_receipts.page);
        return;
    }
    if (answer.uncertain) {
        m_message += kUncertain;
    } else {
        m_pendingBody = QJsonObject();
        setPending(false);
        m_calculation.clear();
    }
    emit changed();
}

// ---------------------------------------------------------------------------
// End of a session
// ---------------------------------------------------------------------------

void PurchaseController::dropSessionState()
{
    ++m_suppliers.generation;
    ++m_receipts.generation;
    m_busyCount = 0;
    m_suppliers = PagedList { {}, 1, 0, m_suppliers.generation };
    m_receipts = PagedList { {}, 1, 0, m_receipts.generation };
    m_lines.clear();
    m_calculation.clear();
    m_receipt.clear();
    m_pendingBody = QJsonObject();
    m_message.clear();
    m_failed = false;
    AreaController::dropSessionState();
    emit changed();
    emit receiptLoaded();
}
