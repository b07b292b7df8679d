#include "HrController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "HrFields.h"
#include "ListEnvelope.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QJsonArray>
#include <QUuid>

#include <utility>

namespace {

const QString kBase = QStringLiteral("/api/v1/hr");
const QString kSaved = QStringLiteral("İK kaydı kaydedildi.");
// A write sent again by its key is answered with the card as first saved;
// the card read after it shows another change since.
const QString kChangedSince = QStringLiteral(
    "İK kaydı kaydedilmiş; ardından başka bir işlemle yeniden değişti. Kart şimdiki hâliyle "
    "gösteriliyor: “%1”.");
// An attendance or payroll entry sent again is answered by its key as first
// kept; its list read after it shows it changed, or voided, since.
const QString kEntryChangedSince = QStringLiteral(
    "İK kaydı kaydedilmiş; ardından başka bir işlemle yeniden değişti. Kayıt geçmişte şimdiki "
    "hâliyle gösteriliyor.");
const QString kEntryVoidedSince = QStringLiteral(
    "İK kaydı kaydedilmiş; ardından başka bir işlemle iptal edildi. Kaydedilen tutar ve bakiye "
    "artık geçerli değil; kayıt geçmişte şimdiki hâliyle gösteriliyor.");
// The same of an assignment or an attendance record, with what the record
// holds now of what the write carries.
const QString kRecordChangedSince = QStringLiteral(
    "İK kaydı kaydedilmiş; ardından başka bir işlemle yeniden değişti. Şimdiki hâli: %1.");
// The record a write's key was answered with holds other values than those
// sent: it is not told as the person's record.
const QString kNotAsSent
    = QStringLiteral("İK kaydının sonucu bilinmiyor: sunucunun bu kayıt için gösterdiği kayıtta %1 "
                     "gönderdiğinizden farklı. Kaydı kontrol edin; yeni kayıt girmeyin.");
const QString kPreviewReady
    = QStringLiteral("Önizleme hazır; kişi, dönem, net tutar ve bakiyeyi kontrol edin.");
// A write sent again under its key and refused: the key made nothing, and
// the records are read as they now stand.
const QString kNotSavedRead = QStringLiteral(
    "İK kaydı kaydedilmedi: yeniden gönderim reddedildi (%1) ve önceki gönderim kayıt "
    "oluşturmamış. Kayıtlar sunucudaki şimdiki hâliyle gösteriliyor; gerekirse yeniden girin.");
// Names the retry button of the HR page and its operation dialog.
const QString kRetryAdvice
    = QStringLiteral(" “Aynı kaydı kontrol et / tekrar dene” ile tamamlayın; yeni kayıt girmeyin.");
// An employee's or job's card, or an assignment, as it is opened: its
// revision goes with the next save.
const AnswerReader::Fields kCardFields { { "id", AnswerReader::Kind::Id },
    { "revision", AnswerReader::Kind::Count, true } };

// The row of the table a write of `kind` is judged by; a card's is the row
// its request takes, `sent` (a new card or a change).
QString rowOf(const QString &kind, const WriteTable::Row *sent)
{
    if (kind == QLatin1String("employee") || kind == QLatin1String("job"))
        return sent ? sent->name : QString();
    if (kind == QLatin1String("rate"))
        return QStringLiteral("hr-rate");
    if (kind == QLatin1String("assignment"))
        return QStringLiteral("hr-assignment");
    if (kind == QLatin1String("reverse"))
        return QStringLiteral("hr-reverse");
    if (kind == QLatin1String("void"))
        return QStringLiteral("hr-void");
    return QStringLiteral("hr-entry");
}

// Rows a page when the answer does not say.
constexpr int kDefaultPageSize = 20;
constexpr int kLargestPage = 100;

// "<path>/<segment><suffix>" for an id that can stand as one path segment, else "".
QString withSegment(const QString &path, const QString &id, const QString &suffix = QString())
{
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return QString();
    return path + QLatin1Char('/') + segment + suffix;
}

// A statement as the page shows it: the answer's summary with only the
// records of its page, counted as they are shown.
QVariantMap statementOf(const QJsonObject &answer, const ListEnvelope &page)
{
    QJsonObject statement = answer;
    statement.insert(QLatin1String("items"), page.items);
    statement.insert(QLatin1String("total"), page.total);
    return statement.toVariantMap();
}

} // namespace

HrController::HrController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
    connect(session, &SessionManager::signedIn, this, [this] { refresh(); });
}

bool HrController::canPost() const
{
    return idle() && !m_prepared.body.isEmpty();
}

// ---------------------------------------------------------------------------
// Guards

// Signed in, and a MASTER (exactly so) or a user whom the server marked for HR.
bool HrController::allowed() const
{
    return session()->canHr();
}

bool HrController::writeBlocked() const
{
    return pending();
}

bool HrController::idle() const
{
    return !requesting() && !writeBlocked();
}

QString HrController::employeeId() const
{
    return m_employee.value(QStringLiteral("id")).toString();
}

QString HrController::jobId() const
{
    return m_job.value(QStringLiteral("id")).toString();
}

// ---------------------------------------------------------------------------
// Reads

void HrController::read(const QString &channel, const QString &path, const Handler &handler,
    AnswerReader::Shape shape, const std::function<void()> &onFailure,
    const AnswerReader::Fields &fields)
{
    if (!allowed())
        return;
    const quint64 number = ++m_lastRead;
    m_newest.insert(channel, number);
    // What a write said stays: the reads that follow it do not wipe it.
    readStarts();
    send(
        "GET", path, QJsonObject(),
        [this, channel, number, handler, onFailure, shape, fields](const ApiResult &answer) {
            const ApiResult result = fields.isEmpty()
                ? answer
                : AnswerReader::checked(answer, shape, fields, kLargestPage);
            if (m_newest.value(channel) == number) {
                readAnswered(result);
                if (result.ok)
                    handler(result.data.toObject());
                else if (onFailure)
                    onFailure();
            }
            emit changed();
        },
        shape);
}

// A list read: `target` takes the items, or `statement` the whole answer when it is null.
void HrController::readPage(
    const QString &channel, const QString &path, int page, QVariantList *target)
{
    const QChar joiner = path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    const QString query
        = path + joiner + QStringLiteral("page_number=") + QString::number(qMax(1, page));
    m_listQueries[channel].ask(query);
    read(
        channel, query,
        [this, channel, target](const QJsonObject &answer) {
            m_listQueries[channel].answered();
            const int pageSize = ListEnvelope::wholeNumber(answer.value(QLatin1String("page_size")))
                                     .value_or(kDefaultPageSize);
            // At most the page the server says it served, and never more
            // than the largest page a list shows.
            const ListEnvelope envelope
                = *AnswerReader::envelope(answer, qBound(1, pageSize, kLargestPage));
            // An attendance record voided by a write sent again is read here.
            if (channel == QLatin1String("attendance")) {
                for (const QJsonValue &item : envelope.items)
                    noticeChangeSince(QStringLiteral("void"), item.toObject());
            }
            if (target)
                *target = envelope.items.toVariantList();
            else
                m_statement = statementOf(answer, envelope);
            if (target)
                noticeEntrySince(channel, *target);
            m_pagination.insert(channel + QStringLiteral("Page"), envelope.page.value_or(1));
            m_pagination.insert(channel + QStringLiteral("Total"), envelope.total);
            m_pagination.insert(channel + QStringLiteral("Sent"), envelope.sent);
            m_pagination.insert(
                channel + QStringLiteral("PageSize"), qBound(1, pageSize, kLargestPage));
            m_pagination.insert(channel + QStringLiteral("Pages"),
                ListEnvelope::pageCount(envelope.total, qMax(1, pageSize)));
        },
        AnswerReader::Shape::Envelope,
        [this, channel, target] {
            // The rows of another search, record or page are not shown under it.
            if (m_listQueries[channel].fail())
                return;
            if (target)
                target->clear();
            else
                m_statement.clear();
            m_pagination.insert(channel + QStringLiteral("Sent"), 0);
        });
}

QVariantMap HrController::listsRead() const
{
    QVariantMap read;
    for (auto it = m_listQueries.cbegin(); it != m_listQueries.cend(); ++it)
        read.insert(it.key(), it.value().read());
    return read;
}

void HrController::readHistory(const QString &kind, int page)
{
    const QString employee = employeeId();
    if (kind == QLatin1String("assignments")) {
        if (!jobId().isEmpty())
            readPage(kind,
                kBase + QStringLiteral("/assignments?job_id=") + ApiPath::queryValue(jobId()), page,
                &m_assignments);
    } else if (kind == QLatin1String("rates") || kind == QLatin1String("statement")) {
        const QString path
            = withSegment(kBase + QStringLiteral("/employees"), employee, QLatin1Char('/') + kind);
        if (!path.isEmpty())
            readPage(kind, path, page, kind == QLatin1String("rates") ? &m_rates : nullptr);
    } else if (kind == QLatin1String("attendance") || kind == QLatin1String("payroll")) {
        if (!employee.isEmpty())
            readPage(kind,
                kBase + QLatin1Char('/') + kind + QStringLiteral("?employee_id=")
                    + ApiPath::queryValue(employee),
                page, kind == QLatin1String("attendance") ? &m_attendance : &m_payroll);
    }
}

void HrController::refresh()
{
    if (writeBlocked() || !allowed())
        return;
    read(QStringLiteral("context"), kBase + QStringLiteral("/context"),
        [this](const QJsonObject &answer) {
            m_today = answer.value(QLatin1String("today")).toVariant().toString();
        });
    loadEmployees(m_employeeSearch, 1);
    loadJobs(m_jobSearch, 1);
    loadCustomers();
}

void HrController::loadEmployees(const QString &search, int page)
{
    if (writeBlocked())
        return;
    m_employeeSearch = search;
    readPage(QStringLiteral("employees"),
        kBase + QStringLiteral("/employees?search=") + ApiPath::queryValue(search), page,
        &m_employees);
}

void HrController::readAgainIfFailed()
{
    // A read on its way is the fresh read.
    if (requesting())
        return;
    for (const QString &list : { QStringLiteral("employees"), QStringLiteral("jobs") }) {
        if (!m_listQueries.value(list).failed())
            continue;
        const int page = m_pagination.value(list + QStringLiteral("Page"), 1).toInt();
        if (list == QLatin1String("employees"))
            loadEmployees(m_employeeSearch, page);
        else
            loadJobs(m_jobSearch, page);
    }
}

void HrController::loadJobs(const QString &search, int page)
{
    if (writeBlocked())
        return;
    m_jobSearch = search;
    readPage(QStringLiteral("jobs"),
        kBase + QStringLiteral("/jobs?search=") + ApiPath::queryValue(search), page, &m_jobs);
}

void HrController::loadCustomers(const QString &search)
{
    readPage(QStringLiteral("customers"),
        kBase + QStringLiteral("/customers?search=") + ApiPath::queryValue(search), 1,
        &m_customers);
}

void HrController::openEmployee(const QString &id)
{
    if (writeBlocked() || id.isEmpty())
        return;
    dropPrepared();
    emit changed();
    const QString path = withSegment(kBase + QStringLiteral("/employees"), id);
    if (!path.isEmpty())
        read(
            QStringLiteral("employee"), path,
            [this](const QJsonObject &answer) { takeEmployee(answer); },
            AnswerReader::Shape::Object,
            [this, id] {
                // Another card must not stay open under the error.
                if (employeeId() != id)
                    dropEmployee();
            },
            kCardFields);
}

void HrController::openJob(const QString &id)
{
    if (writeBlocked() || id.isEmpty())
        return;
    dropPrepared();
    emit changed();
    const QString path = withSegment(kBase + QStringLiteral("/jobs"), id);
    if (!path.isEmpty())
        read(
            QStringLiteral("job"), path, [this](const QJsonObject &answer) { takeJob(answer); },
            AnswerReader::Shape::Object,
            [this, id] {
                if (jobId() != id)
                    dropJob();
            },
            kCardFields);
}

void HrController::takeEmployee(const QJsonObject &answer)
{
    noticeChangeSince(QStringLiteral("employee"), answer);
    m_employee = answer.toVariantMap();
    emit employeeLoaded();
    // Each history on its own channel, so that none replaces another.
    for (const char *kind : { "rates", "attendance", "payroll", "statement" })
        readHistory(QLatin1String(kind), 1);
    lookUpAssignment();
}

void HrController::takeJob(const QJsonObject &answer)
{
    noticeChangeSince(QStringLiteral("job"), answer);
    m_job = answer.toVariantMap();
    emit jobLoaded();
    readHistory(QStringLiteral("assignments"), 1);
    lookUpAssignment();
}

void HrController::noticeChangeSince(const QString &kind, const QJsonObject &read)
{
    if (m_replayedKind != kind
        || m_replayed.value(QLatin1String("id")) != read.value(QLatin1String("id")))
        return;
    m_replayedKind.clear();
    const QJsonObject answered = std::exchange(m_replayed, QJsonObject());
    if (kind == QLatin1String("assignment") || kind == QLatin1String("void")) {
        // The values the write carries, and the revision, which moves with
        // any other change of the record.
        const WriteTable::Row &row
            = WriteTable::row(kind == QLatin1String("void") ? QStringLiteral("hr-void")
                                                            : QStringLiteral("hr-assignment"));
        SentEdit::Rules rules = row.values();
        rules.only = row.carried + QStringList { QStringLiteral("revision") };
        if (!SentEdit::judgeReplay(answered, read, rules).followed)
            return;
        QStringList now;
        for (const QString &key : row.carried) {
            if (!read.contains(key))
                continue;
            const QString label = key == QLatin1String("is_void") ? QStringLiteral("İptal")
                                                                  : ApiResult::fieldLabel(key);
            now.append(SentEdit::heldField(label.isEmpty() ? key : label, read.value(key)));
        }
        m_changedSince = true;
        setMessage(kRecordChangedSince.arg(now.join(QStringLiteral(", "))));
        emit changed();
        return;
    }
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("hr-card-update"));
    SentEdit::Rules rules = row.values();
    rules.only = row.carried;
    if (!SentEdit::judgeReplay(answered, read, rules).followed)
        return;
    const QString name
        = read.value(QLatin1String(kind == QLatin1String("job") ? "name" : "full_name"))
              .toVariant()
              .toString();
    m_changedSince = true;
    setMessage(kChangedSince.arg(name));
    emit changed();
}

void HrController::noticeEntrySince(const QString &kind, const QVariantList &rows)
{
    if (m_replayedKind != kind)
        return;
    const QVariant id = m_replayed.value(QLatin1String("id")).toVariant();
    for (const QVariant &row : rows) {
        const QJsonObject listed = QJsonObject::fromVariantMap(row.toMap());
        if (listed.value(QLatin1String("id")).toVariant() != id)
            continue;
        m_replayedKind.clear();
        const QJsonObject answered = std::exchange(m_replayed, QJsonObject());
        if (!SentEdit::judgeReplay(
                answered, listed, WriteTable::row(QStringLiteral("hr-entry")).values())
                 .followed)
            return;
        m_changedSince = true;
        setMessage(listed.value(QLatin1String("is_void")).toBool() ? kEntryVoidedSince
                                                                   : kEntryChangedSince);
        emit changed();
        return;
    }
}

void HrController::lookUpAssignment()
{
    m_assignment.clear();
    if (m_employee.isEmpty() || m_job.isEmpty()) {
        emit assignmentLoaded();
        return;
    }
    read(
        QStringLiteral("assignment"),
        kBase + QStringLiteral("/assignments?employee_id=") + ApiPath::queryValue(employeeId())
            + QStringLiteral("&job_id=") + ApiPath::queryValue(jobId()),
        [this](const QJsonObject &answer) {
            const QJsonObject found = AnswerReader::envelope(answer, 1)->items.at(0).toObject();
            noticeChangeSince(QStringLiteral("assignment"), found);
            m_assignment = found.toVariantMap();
            emit assignmentLoaded();
        },
        AnswerReader::Shape::Envelope, {}, kCardFields);
}

void HrController::clearEmployee()
{
    if (!idle())
        return;
    dropEmployee();
}

void HrController::dropEmployee()
{
    m_employee.clear();
    m_rates.clear();
    m_attendance.clear();
    m_payroll.clear();
    m_statement.clear();
    m_assignment.clear();
    dropPrepared();
    emit changed();
    emit employeeLoaded();
    emit assignmentLoaded();
}

void HrController::clearJob()
{
    if (!idle())
        return;
    dropJob();
}

void HrController::dropJob()
{
    m_job.clear();
    m_assignments.clear();
    m_assignment.clear();
    dropPrepared();
    emit changed();
    emit jobLoaded();
    emit assignmentLoaded();
}

void HrController::history(const QString &kind, int page)
{
    if (writeBlocked())
        return;
    readHistory(kind, page);
}

void HrController::dropPrepared()
{
    m_prepared = Prepared();
    m_calculation.clear();
}

// ---------------------------------------------------------------------------
// Writes

void HrController::saveEmployee(const QVariantMap &fields)
{
    if (!idle() || !allowed())
        return;
    saveCard(QStringLiteral("employee"), kBase + QStringLiteral("/employees"), m_employee,
        HrFields::normalise(fields));
}

void HrController::saveJob(const QVariantMap &fields)
{
    if (!idle() || !allowed())
        return;
    QJsonObject body = HrFields::normalise(fields);
    // A job made from a quote stays linked to it.
    const QString quoteId = m_job.value(QStringLiteral("quote_id")).toString();
    if (!quoteId.isEmpty())
        body.insert(QLatin1String("quote_id"), quoteId);
    saveCard(QStringLiteral("job"), kBase + QStringLiteral("/jobs"), m_job, body);
}

// A new card when none is open; else the open card, at the revision last read.
void HrController::saveCard(
    const QString &kind, const QString &collection, const QVariantMap &open, QJsonObject body)
{
    const QString id = open.value(QStringLiteral("id")).toString();
    if (id.isEmpty()) {
        startWrite(kind, "POST", collection, body);
        return;
    }
    const QString path = withSegment(collection, id);
    if (path.isEmpty())
        return;
    body.insert(QLatin1String("expected_revision"), open.value(QStringLiteral("revision")).toInt());
    startWrite(kind, "PUT", path, body);
}

void HrController::saveRate(const QVariantMap &fields)
{
    if (!idle() || employeeId().isEmpty() || !allowed())
        return;
    const QString path
        = withSegment(kBase + QStringLiteral("/employees"), employeeId(), QStringLiteral("/rates"));
    if (!path.isEmpty())
        startWrite(QStringLiteral("rate"), "POST", path, HrFields::normalise(fields));
}

void HrController::assign(const QVariantMap &fields)
{
    if (!idle() || employeeId().isEmpty() || jobId().isEmpty() || !allowed())
        return;
    const QString path
        = withSegment(kBase + QStringLiteral("/jobs"), jobId(), QStringLiteral("/assignments"));
    if (path.isEmpty())
        return;
    QJsonObject body = HrFields::normalise(fields);
    body.insert(QLatin1String("employee_id"), employeeId());
    body.insert(
        QLatin1String("expected_revision"), m_assignment.value(QStringLiteral("revision")).toInt());
    startWrite(QStringLiteral("assignment"), "POST", path, body);
}

void HrController::preview(const QString &kind, const QVariantMap &fields)
{
    const bool known = kind == QLatin1String("attendance") || kind == QLatin1String("payroll")
        || kind == QLatin1String("payments");
    if (!idle() || employeeId().isEmpty() || !allowed() || !known)
        return;
    dropPrepared();
    emit changed();

    QJsonObject body = HrFields::normalise(fields);
    // Attendance always belongs to the open job; pay only when the user links it.
    const bool linked = kind == QLatin1String("attendance")
        || body.value(QLatin1String("link_job")) == QJsonValue(true);
    body.remove(QLatin1String("link_job"));
    body.insert(QLatin1String("employee_id"), employeeId());
    body.insert(QLatin1String("job_id"),
        linked && !jobId().isEmpty() ? QJsonValue(jobId()) : QJsonValue(QJsonValue::Null));

    query(kBase + QLatin1Char('/') + kind + QStringLiteral("/preview"), body,
        [this, kind, body](const ApiResult &result) { handlePreview(kind, body, result); });
}

// The answer is taken whenever it arrives: a caller that dropped the preview
// meanwhile ignores it itself.
void HrController::handlePreview(
    const QString &kind, const QJsonObject &sent, const ApiResult &answer)
{
    using AnswerReader::Kind;
    // A preview writes nothing: it is answered like a read. The review shows
    // the net amount, the balances and the server's note; a posting carries the hash.
    const ApiResult result = AnswerReader::checked(answer,
        { { "expected_hash", Kind::Text, true }, { "employee_id", Kind::Text, true },
            { "amount_net", Kind::Decimal, true }, { "balance_before", Kind::Decimal, true },
            { "balance_after", Kind::Decimal, true }, { "message", Kind::Text, true } });
    readAnswered(result);
    if (result.ok) {
        const QJsonObject answer = result.data.toObject();
        m_calculation = answer.toVariantMap();
        m_prepared.kind = kind;
        m_prepared.body = sent;
        m_prepared.body.insert(
            QLatin1String("expected_hash"), answer.value(QLatin1String("expected_hash")));
        readSays(kPreviewReady);
    }
    emit changed();
}

void HrController::invalidate()
{
    dropPrepared();
    emit changed();
}

void HrController::post()
{
    if (!idle() || m_prepared.body.isEmpty() || !allowed())
        return;
    startWrite(
        m_prepared.kind, "POST", kBase + QLatin1Char('/') + m_prepared.kind, m_prepared.body);
}

void HrController::reverse(const QVariantMap &entry, const QString &reason)
{
    if (!idle() || !allowed())
        return;
    // An attendance record is voided, not countered.
    if (entry.value(QStringLiteral("source_type")).toString() == QLatin1String("ATTENDANCE")) {
        voidAttendance(entry.value(QStringLiteral("source_id")).toString(), reason);
        return;
    }
    const QString path = withSegment(kBase + QStringLiteral("/entries"),
        entry.value(QStringLiteral("id")).toString(), QStringLiteral("/reverse"));
    if (!path.isEmpty())
        startWrite(QStringLiteral("reverse"), "POST", path,
            QJsonObject { { QStringLiteral("reason"), reason.trimmed() } });
}

void HrController::voidAttendance(const QString &id, const QString &reason)
{
    if (!idle() || id.isEmpty() || !allowed())
        return;
    const QString path
        = withSegment(kBase + QStringLiteral("/attendance"), id, QStringLiteral("/void"));
    if (!path.isEmpty())
        startWrite(QStringLiteral("void"), "POST", path,
            QJsonObject { { QStringLiteral("reason"), reason.trimmed() } });
}

void HrController::startWrite(
    const QString &kind, const QByteArray &method, const QString &path, QJsonObject body)
{
    body.insert(
        QLatin1String("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A job's card is the job's; every other write is the open employee's
    // (a new card, of no one yet).
    const bool job = kind == QLatin1String("job");
    const QVariantMap &record = job ? m_job : m_employee;
    const bool created = (kind == QLatin1String("employee") || job) && method == "POST";
    m_replayedKind.clear();
    m_replayed = QJsonObject();
    m_changedSince = false;
    const WriteTable::Row *taken = WriteTable::rowFor(method, path, body);
    const QString row = rowOf(kind, taken);
    HeldWrite::Steps steps;
    steps.answer = { { "id", AnswerReader::Kind::Id } };
    steps.answered = [this, kind, row, body](const ApiResult &result, bool resent) {
        handleWrite(kind, row, body, result, resent);
    };
    steps.look = [this, kind, created](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
        lookAtWritten(kind, created, looked);
    };
    steps.told = [this, kind](const HeldWrite::Why &why, const HeldWrite::Found &found, bool) {
        toldWritten(kind, why, found);
    };
    steps.advice = kRetryAdvice.trimmed();
    steps.notSentAdvice = kRetryAdvice.trimmed();
    steps.lookAgain = QStringLiteral("Aynı kaydı kontrol et / tekrar dene");
    holdWrite(HeldWrite::Write { row, method, path, body,
                  created ? QString() : record.value(QStringLiteral("id")).toString(),
                  created ? body.value(QLatin1String(job ? "name" : "full_name")).toString()
                          : record.value(QLatin1String(job ? "name" : "full_name")).toString() },
        steps);
}

void HrController::retry()
{
    if (busy() || !pending() || !allowed())
        return;
    retryHeld();
}

void HrController::handleWrite(const QString &kind, const QString &row, const QJsonObject &sent,
    const ApiResult &result, bool resent)
{
    writeOutcome(result, kSaved);
    // What the record answered carries back of what was sent, as the server
    // keeps it: another value leaves the write not known to be the person's.
    QStringList differing;
    if (result.ok) {
        const WriteTable::Row &written = WriteTable::row(row);
        for (const QString &key : SentEdit::answeredOtherwise(
                 result.data.toObject(), sent, written.carried, written.values())) {
            const QString label = ApiResult::fieldLabel(key);
            differing.append(label.isEmpty() ? key : label);
        }
    }
    if (!differing.isEmpty()) {
        setOutcome(true, kNotAsSent.arg(differing.join(QStringLiteral(", "))));
        markUnknown();
    }
    // Sent again by its key, a card's, an entry's, an assignment's or a void's write is
    // answered as first saved: the record read next tells whether it changed
    // since.
    if (resent && result.ok && differing.isEmpty()
        && (kind == QLatin1String("employee") || kind == QLatin1String("job")
            || kind == QLatin1String("attendance") || kind == QLatin1String("payroll")
            || kind == QLatin1String("assignment") || kind == QLatin1String("void"))) {
        m_replayedKind = kind;
        m_replayed = result.data.toObject();
    }

    dropPrepared();
    emit changed();
    if (result.ok) {
        const QVariantMap record = result.data.toObject().toVariantMap();
        const QString recordId = record.value(QStringLiteral("id")).toString();
        // A saved card opens as the server wrote it; whatever else is open is read again.
        if (kind == QLatin1String("employee")) {
            openEmployee(recordId);
            loadEmployees(m_employeeSearch, 1);
        } else if (!employeeId().isEmpty()) {
            openEmployee(employeeId());
        }
        if (kind == QLatin1String("job")) {
            openJob(recordId);
            loadJobs(m_jobSearch, 1);
        } else if (!jobId().isEmpty()) {
            openJob(jobId());
        }
        // What the server showed is read again, but not taken as the person's.
        if (differing.isEmpty())
            emit saved(kind, record);
    }
    emit changed();
}

void HrController::lookAtWritten(
    const QString &kind, bool created, const HeldWrite::Looked &looked)
{
    // The record the write is about, as it stands: the open job for a job's
    // write, else the open employee; a new card's list.
    const bool job = kind == QLatin1String("job") || kind == QLatin1String("assignment");
    const QString id = job ? jobId() : employeeId();
    QString path = created || id.isEmpty()
        ? kBase + (job ? QStringLiteral("/jobs") : QStringLiteral("/employees"))
            + QStringLiteral("?page_number=1")
        : withSegment(kBase + (job ? QStringLiteral("/jobs") : QStringLiteral("/employees")), id);
    const bool list = path.contains(QLatin1Char('?'));
    send(
        "GET", path, QJsonObject(),
        [looked, list](const ApiResult &answer) {
            const ApiResult result = list
                ? AnswerReader::checked(answer, AnswerReader::Shape::Envelope)
                : AnswerReader::checked(answer, kCardFields);
            // Refused under its key, the write made nothing: the record
            // read is as others left it.
            HeldWrite::Found found;
            found.verdict = SentEdit::Verdict::NotSaved;
            if (!list)
                found.record = result.data.toObject();
            looked(result, found);
        },
        list ? AnswerReader::Shape::Envelope : AnswerReader::Shape::Object);
}

void HrController::toldWritten(
    const QString &kind, const HeldWrite::Why &why, const HeldWrite::Found &found)
{
    Q_UNUSED(kind)
    dropPrepared();
    setOutcome(true, kNotSavedRead.arg(why.refusal.message));
    emit changed();
    // The records as they now stand: the employee and the job with their
    // histories, the lists.
    if (!employeeId().isEmpty())
        openEmployee(employeeId());
    if (!jobId().isEmpty())
        openJob(jobId());
    if (found.record.isEmpty()) {
        loadEmployees(m_employeeSearch, 1);
        loadJobs(m_jobSearch, 1);
    }
    emit changed();
}

// ---------------------------------------------------------------------------
// Session

void HrController::dropSessionState()
{
    setOutcome(false, QString());
    m_employees.clear();
    m_jobs.clear();
    m_customers.clear();
    m_rates.clear();
    m_assignments.clear();
    m_attendance.clear();
    m_payroll.clear();
    m_employee.clear();
    m_job.clear();
    m_assignment.clear();
    m_statement.clear();
    m_calculation.clear();
    m_pagination.clear();
    m_prepared = Prepared();
    m_replayedKind.clear();
    m_replayed = QJsonObject();
    m_changedSince = false;
    m_newest.clear();
    m_listQueries.clear();
    m_today.clear();
    m_employeeSearch.clear();
    m_jobSearch.clear();
    AreaController::dropSessionState();
    emit changed();
    emit reset();
    emit employeeLoaded();
    emit jobLoaded();
    emit assignmentLoaded();
}
