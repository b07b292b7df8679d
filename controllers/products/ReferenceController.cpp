#include "ReferenceController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "InventoryController.h"
#include "ListEnvelope.h"
#include "LookupKind.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <utility>

namespace {

const QString kBase = QStringLiteral("/api/v1/reference-data/");
const QString kCategories = QStringLiteral("categories");
const QString kRatePercent = QStringLiteral("rate_percent");
const QString kUncertain = QStringLiteral(" Sonuç belirsiz; aynı işlemi tekrar kontrol edin.");
// A write sent again by its key is answered with the record as it was first
// saved; the list read after it shows another change since.
const QString kChangedSince = QStringLiteral(
    "Tanım kaydedilmiş; ardından başka bir işlemle yeniden değişti. Şimdiki hâli: “%1”.");
const QByteArray kJson = QByteArrayLiteral("application/json");

// A reference record as its editor takes it: a save goes with its
// "updated_at", and its name, code, rate and state are edited as read.
const AnswerReader::Fields kRowFields { { "id", AnswerReader::Kind::Id },
    { "updated_at", AnswerReader::Kind::Text, true }, { "name", AnswerReader::Kind::Text, true },
    { "code", AnswerReader::Kind::Text, true },
    { "rate_percent", AnswerReader::Kind::Decimal, true },
    { "is_active", AnswerReader::Kind::Flag, true } };

// The kinds a load accepts, exactly as written.
bool isKind(const QString &kind)
{
    return kind == kCategories || kind == QLatin1String("warehouses")
        || kind == QLatin1String("units") || kind == QLatin1String("tax-rates");
}

} // namespace

ReferenceController::ReferenceController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
    , m_kind(kCategories)
{
}

int ReferenceController::pages() const
{
    return ListEnvelope::pageCount(m_total, PageSize);
}

bool ReferenceController::roleGatePasses() const
{
    return session()->authenticated() && session()->canWrite();
}

// ---------------------------------------------------------------------------
// Lists

void ReferenceController::load(const QString &kind, const QString &search, int page)
{
    if (!roleGatePasses() || pending() || !isKind(kind))
        return;
    const quint64 generation = ++m_generation;
    m_kind = kind;
    m_search = LookupKind::searchText(search);
    m_page = qMax(1, page);
    const QString path = InventoryController::queryPath(kBase + kind,
        { { QStringLiteral("search"), m_search },
            { QStringLiteral("page"), QString::number(m_page) },
            { QStringLiteral("page_size"), QString::number(PageSize) } });
    // The rows of another kind, search or page go at once; those of the same
    // query stay through its read, also when it fails.
    if (m_query.ask(path))
        m_rows.clear();
    m_busy = true;
    setOutcome(false, QString());
    emit changed();
    // The answer is told to the view that asked, also when it has closed.
    ownedRequest("GET", path, QJsonObject(), this, [this, generation](const ApiResult &outcome) {
        if (generation == m_generation)
            handleList(AnswerReader::checkedRows(
                outcome, AnswerReader::Shape::Envelope, kRowFields, PageSize));
    });
}

void ReferenceController::handleList(const ApiResult &outcome)
{
    m_busy = false;
    if (outcome.ok) {
        const ListEnvelope envelope = *AnswerReader::envelope(outcome.data, PageSize);
        m_rows = envelope.items.toVariantList();
        m_total = envelope.total;
        m_sent = envelope.sent;
        m_query.answered();
        noticeChangeSince();
    } else {
        // The rows of another query are not shown under it; the last known
        // total stays until a read succeeds.
        if (!m_query.fail()) {
            m_rows.clear();
            m_sent = 0;
        }
        setOutcome(true, outcome.message);
    }
    emit changed();
}

// ---------------------------------------------------------------------------
// Writes

void ReferenceController::save(const QVariantMap &record, const QVariantMap &values)
{
    if (!roleGatePasses() || m_busy || pending())
        return;
    QJsonObject body = QJsonObject::fromVariantMap(values);
    body.insert(
        QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString id = record.value(QStringLiteral("id")).toString();
    Write write { QByteArrayLiteral("POST"), kBase + m_kind, QByteArray() };
    if (!id.isEmpty()) {
        const QString segment = ApiPath::segment(id);
        if (segment.isEmpty())
            return;
        write.method = QByteArrayLiteral("PATCH");
        write.path += QLatin1Char('/') + segment;
        body.insert(QStringLiteral("expected_updated_at"),
            record.value(QStringLiteral("updated_at")).toString());
    }
    // A rate typed with a decimal comma goes with a point; only text is a rate.
    if (body.contains(kRatePercent)) {
        const QJsonValue rate = body.value(kRatePercent);
        body.insert(kRatePercent,
            rate.isString() ? rate.toString().replace(QLatin1Char(','), QLatin1Char('.'))
                            : QString());
    }
    write.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    m_write = write;
    m_writeUncertain = false;
    m_replayed = QJsonObject();
    m_changedSince.clear();
    sendWrite();
}

void ReferenceController::retry()
{
    if (!roleGatePasses() || m_busy || m_write.path.isEmpty())
        return;
    sendWrite();
}

void ReferenceController::sendWrite()
{
    const quint64 generation = ++m_generation;
    m_busy = true;
    setOutcome(false, QString());
    if (!setPending(!m_write.path.isEmpty()))
        emit changed();
    ownedTransfer(
        m_write.method, m_write.path, m_write.body, kJson, kJson, this,
        [this, generation](const ApiResult &outcome) {
            if (generation == m_generation)
                handleWrite(AnswerReader::written(outcome, { { "id", AnswerReader::Kind::Id } }));
        },
        WriteDeadlineMs);
}

void ReferenceController::handleWrite(const ApiResult &outcome)
{
    m_busy = false;
    if (outcome.ok) {
        m_write = Write();
        // Sent again by its key, the answer is the record as first saved:
        // the list read next tells whether it changed since.
        if (std::exchange(m_writeUncertain, false))
            m_replayed = outcome.data.toObject();
        if (!setPending(!m_write.path.isEmpty()))
            emit changed();
        emit saved(outcome.data.toObject().toVariantMap());
        // The list shows the written record; the reload starts after `saved`.
        load(m_kind, m_search, m_page);
        return;
    }
    setOutcome(true, outcome.message);
    if (outcome.uncertain) {
        setMessage(message() + kUncertain);
        m_writeUncertain = true;
    } else {
        m_write = Write();
    }
    if (!setPending(!m_write.path.isEmpty()))
        emit changed();
}

void ReferenceController::noticeChangeSince()
{
    const QJsonObject answered = std::exchange(m_replayed, QJsonObject());
    if (answered.isEmpty())
        return;
    const QVariant id = answered.value(QLatin1String("id")).toVariant();
    for (const QVariant &row : std::as_const(m_rows)) {
        const QJsonObject listed = QJsonObject::fromVariantMap(row.toMap());
        if (listed.value(QLatin1String("id")).toVariant() != id)
            continue;
        SentEdit::Rules rules = WriteTable::row(QStringLiteral("reference-update")).values();
        rules.only = QStringList { QStringLiteral("name"), QStringLiteral("code"),
            QStringLiteral("rate_percent"), QStringLiteral("decimal_places"),
            QStringLiteral("parent_id"), QStringLiteral("is_active") };
        if (SentEdit::judgeReplay(answered, listed, rules).followed) {
            m_changedSince = row.toMap();
            setOutcome(false,
                kChangedSince.arg(listed.value(QLatin1String("name")).toVariant().toString()));
        }
        return;
    }
}

void ReferenceController::clearMessage()
{
    setOutcome(false, QString());
    emit changed();
}

void ReferenceController::dropSessionState()
{
    setOutcome(false, QString());
    ++m_generation;
    m_rows.clear();
    m_query.clear();
    m_search.clear();
    m_kind = kCategories;
    m_write = Write();
    m_writeUncertain = false;
    m_replayed = QJsonObject();
    m_changedSince.clear();
    m_page = 1;
    m_total = 0;
    m_sent = 0;
    m_busy = false;
    if (!setPending(!m_write.path.isEmpty()))
        emit changed();
}
