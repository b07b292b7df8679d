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
// A write sent again under its key and refused, read by the name it names:
// the record that stands under it is another's.
const QString kExistsAlready = QStringLiteral(
    "“%1” adlı tanım başka bir işlemle oluşturulmuş; sizin kaydınız oluşturulmadı. Listede "
    "sunucudaki hâliyle gösteriliyor.");
const QString kChangedByAnother = QStringLiteral(
    "Tanım başka bir işlemle değişti (şimdi “%1”); değişikliğiniz kaydedilmedi. Listede "
    "sunucudaki hâliyle gösteriliyor.");
const QString kNotSavedRead = QStringLiteral(
    "Tanım kaydedilmedi: yeniden gönderim reddedildi (%1) ve önceki gönderim kayıt "
    "oluşturmamış. Liste sunucudaki hâliyle gösteriliyor.");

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
    QByteArray method = QByteArrayLiteral("POST");
    QString path = kBase + m_kind;
    if (!id.isEmpty()) {
        const QString segment = ApiPath::segment(id);
        if (segment.isEmpty())
            return;
        method = QByteArrayLiteral("PATCH");
        path += QLatin1Char('/') + segment;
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
    m_replayed = QJsonObject();
    m_changedSince.clear();
    const QString kind = m_kind;
    HeldWrite::Steps steps;
    steps.answer = { { "id", AnswerReader::Kind::Id } };
    steps.answered = [this](const ApiResult &outcome, bool resent) { handleWrite(outcome, resent); };
    steps.look = [this, kind, id, body](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
        lookFor(kind, id, body, looked);
    };
    steps.told = [this, id, body](const HeldWrite::Why &why, const HeldWrite::Found &found, bool) {
        toldFound(id, body, why, found);
    };
    steps.advice = kUncertain.trimmed();
    steps.notSentAdvice = kUncertain.trimmed();
    steps.lookAgain = QStringLiteral("Yeniden dene");
    const QString row
        = id.isEmpty() ? QStringLiteral("reference-create") : QStringLiteral("reference-update");
    m_busy = false;
    setOutcome(false, QString());
    holdWrite(HeldWrite::Write { row, method, path, body, id,
                  body.value(QLatin1String("name")).toVariant().toString() },
        steps);
}

void ReferenceController::retry()
{
    if (!roleGatePasses() || busy() || !pending())
        return;
    setOutcome(false, QString());
    retryHeld();
}

void ReferenceController::handleWrite(const ApiResult &outcome, bool resent)
{
    if (outcome.ok) {
        // Sent again by its key, the answer is the record as first saved:
        // the list read next tells whether it changed since.
        if (resent)
            m_replayed = outcome.data.toObject();
        emit changed();
        emit saved(outcome.data.toObject().toVariantMap());
        // The list shows the written record; the reload starts after `saved`.
        load(m_kind, m_search, m_page);
        return;
    }
    setOutcome(true, outcome.message);
    emit changed();
}

void ReferenceController::lookFor(const QString &kind, const QString &id,
    const QJsonObject &sent, const HeldWrite::Looked &looked)
{
    // The records of the name sent, listed as the page lists them: the one
    // written, or the one that stands under that name.
    const QString name = sent.value(QLatin1String("name")).toVariant().toString();
    m_kind = kind;
    m_search = LookupKind::searchText(name);
    m_page = 1;
    const QString path = InventoryController::queryPath(kBase + kind,
        { { QStringLiteral("search"), m_search }, { QStringLiteral("page"), QStringLiteral("1") },
            { QStringLiteral("page_size"), QString::number(PageSize) } });
    if (m_query.ask(path))
        m_rows.clear();
    const quint64 generation = ++m_generation;
    m_busy = true;
    emit changed();
    ownedRequest("GET", path, QJsonObject(), this,
        [this, generation, id, name, looked](const ApiResult &reply) {
            if (generation != m_generation)
                return;
            m_busy = false;
            const ApiResult outcome = AnswerReader::checkedRows(
                reply, AnswerReader::Shape::Envelope, kRowFields, PageSize);
            HeldWrite::Found found;
            found.verdict = SentEdit::Verdict::NotSaved;
            if (outcome.ok) {
                const ListEnvelope envelope = *AnswerReader::envelope(outcome.data, PageSize);
                m_rows = envelope.items.toVariantList();
                m_total = envelope.total;
                m_sent = envelope.sent;
                m_query.answered();
                for (const QJsonValue &row : envelope.items) {
                    const QJsonObject listed = row.toObject();
                    const bool same = id.isEmpty()
                        ? listed.value(QLatin1String("name")).toVariant().toString().trimmed()
                                  .compare(name.trimmed(), Qt::CaseInsensitive)
                            == 0
                        : listed.value(QLatin1String("id")).toVariant().toString() == id;
                    if (same)
                        found.record = listed;
                }
            } else {
                m_query.fail();
            }
            looked(outcome, found);
        });
}

void ReferenceController::toldFound(const QString &id, const QJsonObject &sent,
    const HeldWrite::Why &why, const HeldWrite::Found &found)
{
    const QString name = sent.value(QLatin1String("name")).toVariant().toString();
    if (found.record.isEmpty())
        setOutcome(true, kNotSavedRead.arg(why.refusal.message));
    else if (id.isEmpty())
        setOutcome(true,
            kExistsAlready.arg(found.record.value(QLatin1String("name")).toVariant().toString()));
    else
        setOutcome(true,
            kChangedByAnother.arg(found.record.value(QLatin1String("name")).toVariant().toString()));
    Q_UNUSED(name)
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
    m_replayed = QJsonObject();
    m_changedSince.clear();
    m_page = 1;
    m_total = 0;
    m_sent = 0;
    m_busy = false;
    emit changed();
}
