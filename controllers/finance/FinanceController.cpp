#include "FinanceController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "BusinessDay.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QHash>
#include <QJsonArray>
#include <QSignalBlocker>
#include <QUuid>

namespace {

// A row of a finance list as an operation takes it: the record, its
// operation and its charge are named by their ids, an instrument's event
// goes with its revision, and a due is paid from what remains of it.
const AnswerReader::Fields kRowFields { { "id", AnswerReader::Kind::Text, true },
    { "operation_id", AnswerReader::Kind::Text, true },
    { "charge_id", AnswerReader::Kind::Text, true },
    { "revision", AnswerReader::Kind::Count, true }, { "status", AnswerReader::Kind::Text, true },
    { "remaining", AnswerReader::Kind::Decimal, true } };

// A cheque's or note's event refused, and the instrument read again in the
// list: what moved since the person's send, told beside the refusal.
const QString kInstrumentMoved
    = QStringLiteral(" Çek / senet siz gönderirken başka bir işlemle değişti; işleminiz "
                     "kaydedilmedi. Listede şimdiki durumuyla gösteriliyor; yalnız o durumun "
                     "izin verdiği işlemler sunulur.");
const QString kInstrumentAsSent = QStringLiteral(
    " Çek / senet şimdi gönderdiğiniz durumda, ama bu değişikliği sizin önceki gönderiminizin mi "
    "başka bir işlemin mi yaptığı bilinmiyor; işlem yeniden gönderilmez. Listede şimdiki "
    "durumuyla gösteriliyor; hesap hareketlerinde kontrol edin.");
const QString kInstrumentMovedMore = QStringLiteral(
    " Çek / senet siz gönderdikten sonra birden çok kez değişti; işleminizin kaydedilip "
    "kaydedilmediği bilinmiyor. Listede şimdiki durumuyla gösteriliyor; hesap hareketlerinde "
    "kontrol edin.");

// The status each event of a cheque or note leaves it in.
QString statusAfter(const QString &transition)
{
    static const QHash<QString, QString> statuses {
        { QStringLiteral("DEPOSIT"), QStringLiteral("DEPOSITED") },
        { QStringLiteral("ENDORSE"), QStringLiteral("ENDORSED") },
        { QStringLiteral("CLEAR"), QStringLiteral("CLEARED") },
        { QStringLiteral("BOUNCE"), QStringLiteral("BOUNCED") },
        { QStringLiteral("RETURN"), QStringLiteral("RETURNED") },
        { QStringLiteral("CANCEL"), QStringLiteral("CANCELLED") },
    };
    return statuses.value(transition);
}

const QString kFinanceBase = QStringLiteral("/api/v1/finance/");
const QString kTreasuryBase = QStringLiteral("/api/v1/treasury/");
const QString kSaved = QStringLiteral("İşlem ve bağlantılı defter kayıtları kaydedildi.");
// A held operation that may have been carried out: the retry sends its key again.
const QString kUnknownAdvice = QStringLiteral(
    "Hesap hareketlerinde kontrol edin; işlemi yeniden girmeyin, aynı işlemi yeniden deneyin.");
const QString kExpectedHash = QStringLiteral("expected_hash");
// The record the operation's key was answered with holds other values than
// those sent: it is not told as the person's operation.
const QString kNotAsSent = QStringLiteral(
    "İşlemin sonucu bilinmiyor: sunucunun bu işlem için gösterdiği kayıtta %1 gönderdiğinizden "
    "farklı. Hesap hareketlerinde kontrol edin; işlemi yeniden girmeyin.");

// The sections a list load accepts, exactly as written.
const QStringList kSections
    = { QStringLiteral("accounts"), QStringLiteral("entries"), QStringLiteral("dues"),
          QStringLiteral("sources"), QStringLiteral("instruments"), QStringLiteral("loans") };

// The filters a list load passes on; all others stay on the client.
const QStringList kFilterKeys = { QStringLiteral("search"), QStringLiteral("kind"),
    QStringLiteral("account_id"), QStringLiteral("direction"), QStringLiteral("overdue"),
    QStringLiteral("status"), QStringLiteral("start"), QStringLiteral("end") };

// "page" first, then the accepted filters with a value, in ascending key order.
QString listQuery(const QVariantMap &filters, int page)
{
    QString query = QStringLiteral("page=") + QString::number(page);
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        if (!kFilterKeys.contains(it.key()))
            continue;
        const QString text = it.value().toString();
        if (!text.isEmpty())
            query += QLatin1Char('&') + it.key() + QLatin1Char('=') + ApiPath::queryValue(text);
    }
    return query;
}

// A list answer with its "items" cut to one page; every other key as sent.
// Only answers read as paged lists reach it.
QVariantMap onePage(const QJsonObject &answer)
{
    return AnswerReader::envelopeObject(answer, FinanceController::PageSize)
        .value_or(answer)
        .toVariantMap();
}

QDateTime systemClock()
{
    return QDateTime::currentDateTimeUtc();
}

// A list answer without what it said of its rows (the rows, a ledger's
// period totals), which do not answer another query; the total known stays
// for the pager.
void dropRows(QVariantMap &page)
{
    page.remove(QStringLiteral("items"));
    page.remove(QStringLiteral("summary"));
}

// The keys of what was sent that the operation's record carries back
// otherwise, each compared as the server keeps it.
QStringList notAsSent(const QJsonObject &record, const QJsonObject &sent)
{
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("finance-operation"));
    return SentEdit::answeredOtherwise(record, sent, row.carried, row.values());
}

// The person's names of `keys`.
QString labelled(const QStringList &keys)
{
    QStringList labels;
    for (const QString &key : keys) {
        const QString label = key == QLatin1String("kind") ? QStringLiteral("İşlem türü")
                                                           : ApiResult::fieldLabel(key);
        labels.append(label.isEmpty() ? key : label);
    }
    return labels.join(QStringLiteral(", "));
}

bool hasHash(const QJsonObject &object)
{
    const QJsonValue hash = object.value(kExpectedHash);
    return !hash.isUndefined() && !hash.isNull() && hash != QJsonValue(QString());
}

} // namespace

FinanceController::FinanceController(
    ApiClient *api, SessionManager *session, QObject *parent, bool treasury)
    : AreaController(api, session, parent)
    , m_treasury(treasury)
    , m_basePath(treasury ? kTreasuryBase : kFinanceBase)
    , m_clock(systemClock)
{
}

QString FinanceController::today() const
{
    return dateInZone(m_clock(), businessZone());
}

void FinanceController::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(systemClock);
}

bool FinanceController::roleGatePasses() const
{
    return session()->authenticated() && session()->canWrite();
}

void FinanceController::read(const QString &path, Current current, Handler handler,
    AnswerReader::Shape shape, const std::function<void()> &failed, bool list,
    const AnswerReader::Fields &fields)
{
    // A read's failure is no longer current but stays in view until the
    // answer; a write's outcome, held or not, stays as it is.
    if (readOutcomeShown() && !pending())
        setFailed(false);
    send(
        "GET", path, QJsonObject(),
        [this, current, handler, failed, list, shape, fields](const ApiResult &answer) {
            const ApiResult outcome = fields.isEmpty()
                ? answer
                : AnswerReader::checked(answer, shape, fields, PageSize);
            if (current()) {
                // A held write's sentence stays, whatever the reads do meanwhile.
                if (list)
                    listAnswered(outcome);
                else
                    readAnswered(outcome);
                if (outcome.ok)
                    handler(outcome.data.toObject());
                else if (failed)
                    failed();
            }
            emit changed();
        },
        shape);
}

void FinanceController::load(const QString &section, const QVariantMap &filters, int page)
{
    if (!roleGatePasses())
        return;
    page = qMax(1, page);
    if (section == QLatin1String("allocations")) {
        loadAllocations(filters.value(QStringLiteral("entry_id")).toString(), page);
        return;
    }
    if (!kSections.contains(section))
        return;
    QString path = section;
    if (section == QLatin1String("entries")) {
        const QString account
            = ApiPath::segment(filters.value(QStringLiteral("account_id")).toString());
        if (account.isEmpty())
            return;
        path = QStringLiteral("accounts/") + account + QStringLiteral("/entries");
    }
    // Another page, search or period of the list shown keeps its rows until
    // the answer, but not after a failed one; another list, or the accounts
    // of another kind, does not show them.
    const QString kind = filters.value(QStringLiteral("kind")).toString();
    if (path != m_listingPath || kind != m_listingKind)
        dropListing();
    m_listingPath = path;
    m_listingKind = kind;
    readPage(m_basePath + path + QLatin1Char('?') + listQuery(filters, page), m_listGeneration,
        m_listing, m_listingQuery, true);
}

void FinanceController::loadAllocations(const QString &entryId, int page)
{
    const QString entry = ApiPath::segment(entryId);
    if (entry.isEmpty())
        return;
    readHistory(kFinanceBase + QStringLiteral("entries/") + entry
        + QStringLiteral("/allocations?page=") + QString::number(page));
}

void FinanceController::loadEvents(const QString &id, int page)
{
    const QString instrument = ApiPath::segment(id);
    if (instrument.isEmpty() || !roleGatePasses())
        return;
    readHistory(kFinanceBase + QStringLiteral("instruments/") + instrument
        + QStringLiteral("/events?page=") + QString::number(qMax(1, page)));
}

void FinanceController::readHistory(const QString &path)
{
    readPage(path, m_eventsGeneration, m_events, m_eventsQuery);
}

void FinanceController::readPage(
    const QString &path, int &newest, QVariantMap &page, ListQuery &query, bool list)
{
    const int generation = ++newest;
    query.ask(path);
    read(
        path, [&newest, generation] { return generation == newest; },
        [&page, &query](const QJsonObject &answer) {
            page = onePage(answer);
            query.answered();
        },
        AnswerReader::Shape::Envelope,
        [&page, &query] {
            // The rows of another page, search or period are not shown under it.
            if (!query.fail())
                dropRows(page);
        },
        list, kRowFields);
}

void FinanceController::openAccount(
    const QString &id, const QVariantMap &entryFilters, int entryPage)
{
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty() || !roleGatePasses())
        return;
    // Another account's map goes at once; the same account's stays until the answer.
    if (m_account.value(QStringLiteral("id")).toString() != id)
        m_account.clear();
    // A list answer still on its way belongs to what was shown before. The
    // list the account is opened from stays until the account is there, so
    // a failed opening leaves it in view; another account's entries go now.
    ++m_listGeneration;
    const QString ledger = QStringLiteral("accounts/") + segment + QStringLiteral("/entries");
    if (m_listingPath != ledger && m_listingPath.endsWith(QLatin1String("/entries")))
        dropListing();
    // The entries read that follows the opening is asked now: a failed
    // opening keeps the rows shown only when they answer that same read.
    const bool entriesNamed = entryPage > 0 && m_listingPath == ledger;
    if (entriesNamed) {
        QVariantMap filters = entryFilters;
        filters.insert(QStringLiteral("account_id"), id);
        m_listingQuery.ask(m_basePath + ledger + QLatin1Char('?') + listQuery(filters, entryPage));
    }
    const int generation = ++m_accountGeneration;
    read(
        m_basePath + QStringLiteral("accounts/") + segment,
        [this, generation] { return generation == m_accountGeneration; },
        [this, id, ledger](const QJsonObject &answer) {
            // Only the account's own entries go on showing under it.
            if (m_listingPath != ledger)
                dropListing();
            m_account = answer.toVariantMap();
            emit accountLoaded();
            if (!m_treasury)
                load(QStringLiteral("entries"), { { QStringLiteral("account_id"), id } }, 1);
        },
        AnswerReader::Shape::Object,
        [this, entriesNamed] {
            if (entriesNamed && !m_listingQuery.fail())
                dropRows(m_listing);
        },
        true,
        { { "id", AnswerReader::Kind::Text, true }, { "kind", AnswerReader::Kind::Text, true } });
}

void FinanceController::dropListing()
{
    m_listing.clear();
    m_listingPath.clear();
    m_listingKind.clear();
    m_listingQuery.clear();
}

void FinanceController::preview(const QVariantMap &fields)
{
    if (busy() || pending() || !roleGatePasses())
        return;
    m_draft = QJsonObject::fromVariantMap(fields);
    // Only the server's preview answer gives the hash a save may carry.
    m_draft.remove(kExpectedHash);
    m_draft.insert(
        QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_calculation.clear();
    m_result.clear();
    setOutcome(false, QString());
    query(m_basePath + QStringLiteral("preview"), m_draft, [this](const ApiResult &answer) {
        using AnswerReader::Kind;
        // A preview writes nothing: it is answered like a read. The review
        // shows every effect's account and balances, and a save carries the hash.
        const ApiResult outcome = AnswerReader::checked(answer,
            { { "expected_hash", Kind::Text, true }, { "effects", Kind::Records, true },
                { "effects.*.name", Kind::Text, true }, { "effects.*.before", Kind::Decimal, true },
                { "effects.*.after", Kind::Decimal, true },
                { "treasury_effects", Kind::Records, true },
                { "treasury_effects.*.name", Kind::Text, true },
                { "treasury_effects.*.before", Kind::Decimal, true },
                { "treasury_effects.*.after", Kind::Decimal, true } });
        readAnswered(outcome);
        if (outcome.ok) {
            const QJsonObject answer = outcome.data.toObject();
            m_calculation = answer.toVariantMap();
            if (hasHash(answer))
                m_draft.insert(kExpectedHash, answer.value(kExpectedHash));
            emit previewed();
        } else {
            m_draft = QJsonObject();
        }
        emit changed();
    });
}

void FinanceController::save(const QString &name)
{
    if (busy() || pending() || !hasHash(m_draft) || !roleGatePasses())
        return;
    const QJsonObject body = m_draft;
    const QString account = body.value(QLatin1String("account_id")).toString();
    HeldWrite::Steps steps;
    using AnswerReader::Kind;
    // The result shows the operation's id, kind, date, ledger records and counts.
    steps.answer = { { "id", Kind::Id }, { "kind", Kind::Text }, { "entries", Kind::Records },
        { "created_at", Kind::Text, true }, { "allocation_count", Kind::Count, true },
        { "instrument_event_count", Kind::Count, true } };
    steps.answered
        = [this, body](const ApiResult &outcome, bool) { handleOperation(outcome, body); };
    // What the operation is about, as it now stands: a cheque's or note's
    // event the instrument's row in the list shown, any other the account
    // it is booked on.
    const bool instrument
        = body.value(QLatin1String("kind")).toString() == QLatin1String("INSTRUMENT_EVENT");
    if (instrument && m_listingPath == QLatin1String("instruments")
        && !m_listingQuery.asked().isEmpty())
        steps.look = [this, body](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
            lookAtInstrument(body, looked);
        };
    else if (!ApiPath::segment(account).isEmpty())
        steps.look = readLook(m_basePath + QStringLiteral("accounts/") + ApiPath::segment(account));
    steps.told = [this, account, body, instrument](
                     const HeldWrite::Why &why, const HeldWrite::Found &found, bool) {
        m_draft = QJsonObject();
        m_calculation.clear();
        if (instrument)
            setOutcome(true, why.refusal.message + instrumentMoved(body, found.record));
        else
            setOutcome(found.verdict != SentEdit::Verdict::Saved, lookedSentence(why, found));
        emit changed();
        if (!instrument && !account.isEmpty()
            && m_account.value(QStringLiteral("id")).toString() == account)
            openAccount(account, {}, 1);
    };
    steps.advice = kUnknownAdvice;
    steps.notSentAdvice = kUnknownAdvice;
    steps.lookAgain = QStringLiteral("Yeniden dene");
    holdWrite(HeldWrite::Write { QStringLiteral("finance-operation"), "POST",
                  m_basePath + QStringLiteral("operations"), body, account, name },
        steps);
}

void FinanceController::retry()
{
    if (busy() || !pending() || !roleGatePasses())
        return;
    retryHeld();
}

void FinanceController::lookAtInstrument(const QJsonObject &sent, const HeldWrite::Looked &looked)
{
    const QString path = m_listingQuery.asked();
    const int generation = ++m_listGeneration;
    m_listingQuery.ask(path);
    send(
        "GET", path, QJsonObject(),
        [this, generation, sent, looked](const ApiResult &answer) {
            const ApiResult read = AnswerReader::checkedRows(
                answer, AnswerReader::Shape::Envelope, kRowFields);
            HeldWrite::Found found;
            found.verdict = SentEdit::Verdict::NotSaved;
            if (read.ok && generation == m_listGeneration) {
                const QJsonObject list = read.data.toObject();
                m_listing = onePage(list);
                m_listingQuery.answered();
                const QString target = sent.value(QLatin1String("target_id")).toString();
                for (const QJsonValue &item : list.value(QLatin1String("items")).toArray()) {
                    if (item.toObject().value(QLatin1String("id")).toString() == target)
                        found.record = item.toObject();
                }
            }
            looked(read, found);
        },
        AnswerReader::Shape::Envelope);
}

QString FinanceController::instrumentMoved(const QJsonObject &sent, const QJsonObject &row)
{
    const QJsonValue revision = row.value(QLatin1String("revision"));
    if (row.isEmpty() || !revision.isDouble())
        return QString();
    const qint64 since
        = revision.toInteger() - sent.value(QLatin1String("expected_revision")).toInteger();
    // Nothing moved: the refusal is the outcome as it came.
    if (since <= 0)
        return QString();
    const bool asSent = row.value(QLatin1String("status")).toString()
        == statusAfter(sent.value(QLatin1String("transition")).toString());
    return since > 1 ? kInstrumentMovedMore : asSent ? kInstrumentAsSent : kInstrumentMoved;
}

void FinanceController::checkInstrument(const QJsonObject &sent, const QString &refused)
{
    // Only the instruments the page lists are read again: their rows then
    // show what the refusal left.
    const QString path = m_listingQuery.asked();
    if (m_listingPath != QLatin1String("instruments") || path.isEmpty())
        return;
    const int generation = ++m_listGeneration;
    m_listingQuery.ask(path);
    read(
        path, [this, generation] { return generation == m_listGeneration; },
        [this, sent, refused](const QJsonObject &answer) {
            m_listing = onePage(answer);
            m_listingQuery.answered();
            const QString target = sent.value(QLatin1String("target_id")).toString();
            QJsonObject row;
            for (const QJsonValue &item : answer.value(QLatin1String("items")).toArray()) {
                if (item.toObject().value(QLatin1String("id")).toString() == target)
                    row = item.toObject();
            }
            const QJsonValue revision = row.value(QLatin1String("revision"));
            if (row.isEmpty() || !revision.isDouble())
                return;
            const qint64 since
                = revision.toInteger() - sent.value(QLatin1String("expected_revision")).toInteger();
            // Nothing moved: the refusal is the outcome as it came.
            if (since <= 0)
                return;
            const bool asSent = row.value(QLatin1String("status")).toString()
                == statusAfter(sent.value(QLatin1String("transition")).toString());
            setOutcome(true,
                refused
                    + (since > 1     ? kInstrumentMovedMore
                            : asSent ? kInstrumentAsSent
                                     : kInstrumentMoved));
        },
        AnswerReader::Shape::Envelope,
        [this] {
            if (!m_listingQuery.fail())
                dropRows(m_listing);
        },
        true, kRowFields);
}

void FinanceController::handleOperation(const ApiResult &outcome, const QJsonObject &sent)
{
    writeOutcome(outcome, kSaved, kUnknownAdvice);
    const QStringList differing
        = outcome.ok ? notAsSent(outcome.data.toObject(), sent) : QStringList();
    if (!differing.isEmpty()) {
        // The key is spent: sent again it is answered the same. The draft
        // stays in view beside the record the server showed.
        setOutcome(true, kNotAsSent.arg(labelled(differing)));
        markUnknown();
        m_result = outcome.data.toObject().toVariantMap();
        emit changed();
        return;
    }
    if (outcome.ok)
        m_result = outcome.data.toObject().toVariantMap();
    // A cheque's or note's event refused: the instrument is read again,
    // and what moved since the send is told.
    if (!outcome.ok
        && sent.value(QLatin1String("kind")).toString() == QLatin1String("INSTRUMENT_EVENT"))
        checkInstrument(sent, outcome.message);
    m_draft = QJsonObject();
    m_calculation.clear();
    // Handlers of `saved` already see that no write is held.
    if (outcome.ok) {
        emit changed();
        emit saved();
    }
    emit changed();
}

void FinanceController::clearDraft()
{
    if (busy() || pending())
        return;
    m_draft = QJsonObject();
    m_calculation.clear();
    m_result.clear();
    setOutcome(false, QString());
    emit changed();
}

void FinanceController::dropSessionState()
{
    setOutcome(false, QString());
    dropListing();
    m_account.clear();
    m_calculation.clear();
    m_result.clear();
    m_events.clear();
    m_eventsQuery.clear();
    m_draft = QJsonObject();
    const bool announced = pending();
    AreaController::dropSessionState();
    if (!announced)
        emit changed();
    emit reset();
}
