#include "FieldController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "BusinessDay.h"
#include "FieldAnswers.h"
#include "FieldRules.h"
#include "FileSaver.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringList>
#include <QUuid>

#include <utility>

namespace {

const QString kBase = QStringLiteral("/api/v1/field/");
const QString kWorkOrders = QStringLiteral("/api/v1/field/work-orders/");
const QString kExpectedHash = QStringLiteral("expected_hash");

const QString kSaved = QStringLiteral("Saha kaydı kaydedildi.");
// Names the retry button of the field pages and dialogs.
const QString kUncertain = QStringLiteral(
    " “Aynı kaydı kontrol et / tekrar dene” ile kontrol edin; yeni kayıt girmeyin.");
// The entry a write's key was answered with holds other values than those
// sent: it is not told as the person's entry.
const QString kNotAsSent = QStringLiteral(
    "Saha kaydının sonucu bilinmiyor: sunucunun bu kayıt için gösterdiği kayıtta %1 "
    "gönderdiğinizden farklı. Kayıtları kontrol edin; yeni kayıt girmeyin.");
// A write sent again by its key is answered with the record as first saved;
// the record read after it shows another change since.
const QString kChangedSince
    = QStringLiteral("Saha kaydı kaydedilmiş; ardından başka bir işlemle yeniden değişti.");
const QString kHoldsNow = QStringLiteral(" Şimdiki hâli: %1.");
// The same of a work or ledger entry, which changes after it is booked only
// when a reversal corrects it.
const QString kEntryReversedSince
    = QStringLiteral("Saha kaydı kaydedilmiş; ardından başka bir işlemle ters kayıtla "
                     "düzeltildi. Kayıt şimdiki hâliyle gösteriliyor.");
// A write sent again under its key and refused: the key made nothing, and
// the record is read as it now stands.
const QString kNotSavedRead = QStringLiteral(
    "Saha kaydı kaydedilmedi: yeniden gönderim reddedildi (%1) ve önceki gönderim kayıt "
    "oluşturmamış. Kayıt sunucudaki şimdiki hâliyle gösteriliyor.");
const QString kBilledByAnother = QStringLiteral(
    "İş emri başka bir işlemle belgelendirilmiş (%1); sizin faturalamanız yapılmadı. İş emri "
    "sunucudaki şimdiki hâliyle gösteriliyor.");
const QString kReversedByAnother = QStringLiteral(
    "Ters kaydınız kaydedilmedi: yeniden gönderim reddedildi (%1). Kayıt başka bir işlemle ters "
    "kaydedilmiş olabilir; defter sunucudaki şimdiki hâliyle yeniden okundu.");
const QString kBadVisitTimes = QStringLiteral("Tarihi GG.AA.YYYY, saatleri SS:DD biçiminde girin. "
                                              "Bitiş aynı gün içinde başlangıçtan sonra olmalı.");
const QString kDispatchHint
    = QStringLiteral("Ekip, müşteri, plaka, saat ve çakışmaları kontrol edin.");
const QString kWorkHint = QStringLiteral("Önizlemeyi kontrol edip onaylayın.");
// A read after a saved write failed: the record is shown as the write's
// answer gave it.
const QString kReadAfterSave
    = QStringLiteral("Kayıt yeniden okunamadı, ekranda kaydedildiği hâliyle duruyor: %1");
const QString kPdfNotSaved = QStringLiteral("PDF kaydedilemedi.");
const QString kPdfSaved
    = QStringLiteral("Servis raporu PDF olarak kaydedildi. Dosyayı açarak yazdırabilirsiniz.");
constexpr int kPdfDeadlineMs = 20000;

const QString kChannelDirectory = QStringLiteral("directory");
const QString kChannelMembers = QStringLiteral("members");
const QString kChannelContext = QStringLiteral("context");
const QString kChannelWorkRecords = QStringLiteral("work-records");
const QString kChannelPreview = QStringLiteral("preview");

QString idOf(const QVariantMap &record)
{
    return record.value(QStringLiteral("id")).toString();
}

// A field record as it is listed or opened: its revision goes with the
// next change of it, and its status decides what is offered.
const AnswerReader::Fields &kRecordFields = FieldAnswers::record();

int revisionOf(const QVariantMap &record)
{
    return record.value(QStringLiteral("revision")).toInt();
}

// The keys of `sent` that the entry a work or ledger entry's post was
// answered with carries back otherwise, named as the person knows them;
// none for the other writes.
QStringList notAsSent(const QString &kind, const QJsonObject &answer, const QJsonObject &sent)
{
    if (kind != QLatin1String("work-entry") && kind != QLatin1String("vehicle-entry"))
        return {};
    const WriteTable::Row &row = WriteTable::row(kind);
    QStringList labels;
    for (const QString &key : SentEdit::answeredOtherwise(
             answer.value(QLatin1String("entry")).toObject(), sent, row.carried, row.values())) {
        // The fields of a work entry that the refusal labels do not name.
        static const QHash<QString, QString> entryLabels {
            { QStringLiteral("action"), QStringLiteral("İşlem türü") },
            { QStringLiteral("unit"), QStringLiteral("Birim") },
            { QStringLiteral("billable"), QStringLiteral("Faturalanır") },
            { QStringLiteral("reversal_of_id"), QStringLiteral("Ters kaydı yapılan kalem") },
        };
        QString label = ApiResult::fieldLabel(key);
        if (label.isEmpty())
            label = entryLabels.value(key, key);
        labels.append(label);
    }
    return labels;
}

} // namespace

FieldController::FieldController(
    ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent)
    : AreaController(api, session, parent)
    , m_saver(saver)
    , m_today(dateInZone(QDateTime::currentDateTimeUtc(), businessZone()))
{
}

bool FieldController::canPost() const
{
    return !busy() && !holdsWrite() && !m_preparedBody.isEmpty()
        && m_preview.value(QStringLiteral("can_save")).toBool();
}

bool FieldController::roleGatePasses() const
{
    return session()->authenticated() && session()->canWrite();
}

QString FieldController::workOrderSegment() const
{
    return ApiPath::segment(idOf(m_workOrder));
}

// ---- Reads ---------------------------------------------------------------

void FieldController::get(const QString &channel, const QString &path, Handler handler,
    AnswerReader::Shape shape, std::function<void()> onFailure, const AnswerReader::Fields &fields)
{
    if (roleGatePasses())
        ask("GET", channel, path, QJsonObject(), QString(), std::move(handler), shape,
            std::move(onFailure), fields);
}

void FieldController::ask(const QByteArray &method, const QString &channel, const QString &path,
    const QJsonObject &body, const QString &answered, Handler handler, AnswerReader::Shape shape,
    std::function<void()> onFailure, const AnswerReader::Fields &fields)
{
    const int sequence = ++m_channels[channel];
    const bool completesWrite = m_completingWrite;
    const Answer reply = [this, channel, sequence, answered, handler, onFailure, fields,
                             completesWrite, shape](const ApiResult &answer) {
        if (m_channels.value(channel) == sequence) {
            const ApiResult outcome = fields.isEmpty()
                ? answer
                : AnswerReader::checked(answer, shape, fields, FieldRules::PageSize);
            // A read after a write that its answer proved keeps that write
            // told as saved, and says apart that the record could not be
            // read again.
            const bool savedShown
                = completesWrite && !outcome.ok && !pending() && !failed() && !message().isEmpty();
            const QString saved = message();
            readAnswered(outcome);
            if (savedShown)
                setOutcome(false,
                    saved.contains(outcome.message)
                        ? saved
                        : saved + QLatin1Char('\n') + kReadAfterSave.arg(outcome.message));
            // A good read of something else empties what the last write
            // or the saved report said; a held write's sentence stays.
            if (outcome.ok && !completesWrite && !pending())
                setOutcome(false, QString());
            // A preview has a sentence of its own.
            if (outcome.ok && !answered.isEmpty())
                readSays(answered);
            const QScopedValueRollback completing(m_completingWrite, completesWrite);
            if (outcome.ok)
                handler(outcome.data.toObject());
            else if (onFailure)
                onFailure();
        }
        emit changed();
    };
    // Besides reads, only previews are asked here: they record nothing.
    if (method == QByteArrayView("GET"))
        send(method, path, body, reply, shape);
    else
        query(path, body, reply, shape);
}

void FieldController::context()
{
    get(kChannelContext, kBase + QStringLiteral("context"), [this](const QJsonObject &answer) {
        m_today = answer.value(QStringLiteral("today")).toString();
    });
}

void FieldController::load(const QString &kind, const QVariantMap &filters, int page)
{
    if (!FieldRules::validKind(kind) || holdsWrite() || !roleGatePasses())
        return;
    m_listKind = kind;
    m_listFilters = filters;
    const QString path = FieldRules::listPath(kind, filters, page);
    // The rows of another list, search, filter or page go at once; those of
    // the same query stay through its read, also when it fails.
    if (m_directoryQuery.ask(path))
        m_directory.clear();
    get(
        kChannelDirectory, path,
        [this, kind](const QJsonObject &answer) {
            m_directory = FieldRules::bounded(answer);
            m_directory.insert(QStringLiteral("kind"), kind);
            m_directoryQuery.answered();
        },
        AnswerReader::Shape::Envelope,
        [this] {
            if (!m_directoryQuery.fail())
                m_directory.clear();
        },
        kRecordFields);
}

void FieldController::page(int number)
{
    if (busy() || m_listKind.isEmpty())
        return;
    load(m_listKind, m_listFilters, number);
}

void FieldController::reload()
{
    if (busy() || m_listKind.isEmpty())
        return;
    const QVariant shown = m_directory.value(QStringLiteral("page"));
    load(m_listKind, m_listFilters, shown.isValid() ? shown.toInt() : 1);
}

void FieldController::open(const QString &kind, const QString &id)
{
    if (!FieldRules::validKind(kind) || kind == QLatin1String("vehicle-entries")
        || !FieldRules::isRecordId(id) || holdsWrite())
        return;
    get(
        QStringLiteral("detail:") + kind, kBase + kind + QLatin1Char('/') + ApiPath::segment(id),
        [this, kind](const QJsonObject &answer) {
            noticeChangeSince(kind, answer);
            const QVariantMap record = answer.toVariantMap();
            if (kind == QLatin1String("teams"))
                m_team = record;
            else if (kind == QLatin1String("vehicles"))
                m_vehicle = record;
            else if (kind == QLatin1String("work-orders"))
                m_workOrder = record;
            else
                m_dispatch = record;
            emit opened(kind);
        },
        AnswerReader::Shape::Object,
        [this, kind, id] {
            // The record asked for could not be read. Read again, the one on
            // screen stays as it was last read; another one shown before of
            // that kind must not stay open under the error.
            QVariantMap &shown = kind == QLatin1String("teams") ? m_team
                : kind == QLatin1String("vehicles")             ? m_vehicle
                : kind == QLatin1String("work-orders")          ? m_workOrder
                                                                : m_dispatch;
            if (idOf(shown) != id)
                shown.clear();
        },
        kRecordFields);
}

void FieldController::members(const QString &teamId, int page)
{
    if (!FieldRules::isRecordId(teamId) || holdsWrite() || !roleGatePasses())
        return;
    m_membershipTeam = teamId;
    const QString path = kBase + QStringLiteral("teams/") + ApiPath::segment(teamId)
        + QStringLiteral("/memberships?page_number=") + QString::number(qMax(page, 1))
        + QStringLiteral("&page_size=") + QString::number(FieldRules::PageSize);
    if (m_membershipsQuery.ask(path))
        m_memberships.clear();
    get(
        kChannelMembers, path,
        [this](const QJsonObject &answer) {
            // A membership saved by a write sent again is read here.
            for (const QJsonValue &row : answer.value(QLatin1String("items")).toArray())
                noticeChangeSince(QStringLiteral("memberships"), row.toObject());
            m_memberships = FieldRules::bounded(answer);
            m_membershipsQuery.answered();
        },
        AnswerReader::Shape::Envelope,
        [this] {
            if (!m_membershipsQuery.fail())
                m_memberships.clear();
        });
}

void FieldController::loadWorkRecords(const QString &kind, int page)
{
    static const QStringList kinds = { QStringLiteral("visits"), QStringLiteral("entries"),
        QStringLiteral("labor"), QStringLiteral("allocations"), QStringLiteral("events") };
    const QString work = workOrderSegment();
    if (work.isEmpty() || holdsWrite() || !kinds.contains(kind) || !roleGatePasses())
        return;
    const bool labor = kind == QLatin1String("labor");
    QString path = kWorkOrders + work + QLatin1Char('/')
        + (labor ? QStringLiteral("entries") : kind) + QStringLiteral("?page_size=")
        + QString::number(FieldRules::PageSize) + QStringLiteral("&page_number=")
        + QString::number(qMax(page, 1));
    if (labor)
        path += QStringLiteral("&category=LABOR");
    else if (kind == QLatin1String("entries"))
        path += QStringLiteral("&category=MATERIAL");
    if (m_workRecordsQuery.ask(path))
        m_workRecords.clear();
    const QString askedFor = idOf(m_workOrder);
    get(
        kChannelWorkRecords, path,
        [this, kind, askedFor](const QJsonObject &answer) {
            // A list of a work order that is no longer open is not shown under another.
            if (idOf(m_workOrder) != askedFor)
                return;
            m_workRecords = FieldRules::bounded(answer);
            m_workRecords.insert(QStringLiteral("kind"), kind);
            m_workRecordsQuery.answered();
        },
        AnswerReader::Shape::Envelope,
        [this] {
            if (!m_workRecordsQuery.fail())
                m_workRecords.clear();
        });
}

// ---- Writes --------------------------------------------------------------

bool FieldController::writeAllowed() const
{
    return !busy() && !holdsWrite() && roleGatePasses();
}

void FieldController::mutate(
    const QString &kind, const QByteArray &method, const QString &path, QJsonObject body)
{
    if (!writeAllowed())
        return;
    body.insert(
        QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_replayed = QJsonObject();
    const QVariantMap record = writtenRecord(kind, method, path, body);
    const WriteTable::Row *row = WriteTable::rowFor(method, path, body);
    const QString rowName = row ? row->name : QString();
    HeldWrite::Steps steps;
    steps.answer = answerFields(kind);
    steps.answered = [this, kind, rowName, body](const ApiResult &outcome, bool resent) {
        handleWrite(kind, rowName, body, outcome, resent);
    };
    steps.look = [this, kind, path, body](
                     const HeldWrite::Why &, const HeldWrite::Looked &looked) {
        lookAtWritten(kind, path, body, looked);
    };
    steps.told = [this, kind, body](const HeldWrite::Why &why, const HeldWrite::Found &found,
                     bool) { toldWritten(kind, body, why, found); };
    steps.advice = kUncertain.trimmed();
    steps.notSentAdvice = kUncertain.trimmed();
    steps.lookAgain = QStringLiteral("Aynı kaydı kontrol et / tekrar dene");
    holdWrite(HeldWrite::Write { rowName, method, path, body,
                  record.value(QStringLiteral("id")).toString(),
                  record.value(QStringLiteral("name")).toString() },
        steps);
}

QVariantMap FieldController::writtenRecord(const QString &kind, const QByteArray &method,
    const QString &path, const QJsonObject &body) const
{
    const auto named = [](const QVariantMap &record, const char *key) {
        return QVariantMap { { QStringLiteral("id"), idOf(record) },
            { QStringLiteral("name"), record.value(QLatin1String(key)).toString() } };
    };
    // The work order open, whose status, entries and billing these are.
    if (kind == QLatin1String("work-status") || kind == QLatin1String("work-entry")
        || kind == QLatin1String("work-billing"))
        return named(m_workOrder, "work_no");
    if (kind == QLatin1String("memberships"))
        return named(m_team, "name");
    // A dispatch's status is the open dispatch's; a new one is of none yet.
    if (kind == QLatin1String("dispatches") && body.contains(QLatin1String("status")))
        return named(m_dispatch, "dispatch_no");
    // A vehicle's entry or warehouse is that vehicle's; a card saved, its own.
    QString id;
    if (kind == QLatin1String("vehicle-entry"))
        id = body.value(QLatin1String("vehicle_id")).toString();
    else if (kind == QLatin1String("vehicle-warehouse"))
        id = path.section(QLatin1Char('/'), -2, -2);
    else if ((kind == QLatin1String("vehicles") || kind == QLatin1String("teams"))
        && method == "PUT")
        id = path.section(QLatin1Char('/'), -1);
    if (kind == QLatin1String("vehicles") || kind == QLatin1String("teams"))
        return { { QStringLiteral("id"), id },
            { QStringLiteral("name"),
                body.value(QLatin1String(kind == QLatin1String("teams") ? "name" : "plate"))
                    .toString() } };
    if (kind == QLatin1String("vehicle-entry") || kind == QLatin1String("vehicle-warehouse"))
        return { { QStringLiteral("id"), id },
            { QStringLiteral("name"),
                id == idOf(m_vehicle) ? m_vehicle.value(QStringLiteral("plate")).toString()
                                      : QString() } };
    return {};
}

void FieldController::retry()
{
    if (busy() || !pending() || !roleGatePasses())
        return;
    retryHeld();
}

AnswerReader::Fields FieldController::answerFields(const QString &kind)
{
    return FieldAnswers::written(kind);
}

void FieldController::handleWrite(const QString &kind, const QString &rowName,
    const QJsonObject &sent, const ApiResult &outcome, bool resent)
{
    // The reads that the saved record's pages send now complete the write.
    const QScopedValueRollback completing(m_completingWrite, true);
    writeOutcome(outcome, kSaved);
    const QStringList differing
        = outcome.ok ? notAsSent(kind, outcome.data.toObject(), sent) : QStringList();
    if (!differing.isEmpty()) {
        // Not known to be the person's: nothing of it is taken as saved. The
        // key is spent; sent again it is answered the same.
        setOutcome(true, kNotAsSent.arg(differing.join(QStringLiteral(", "))));
        markUnknown();
    }
    // A saved or refused write leaves nothing prepared to post again.
    dropPrepared();
    // An entry or a billing refused because the work order moved on since
    // it was read: the order is read again, so that the entry still in its
    // dialog is checked again on the order as it stands now.
    if (!outcome.ok && outcome.status == 409
        && (kind == QLatin1String("work-entry") || kind == QLatin1String("work-billing")))
        open(QStringLiteral("work-orders"), idOf(m_workOrder));
    if (outcome.ok && differing.isEmpty()) {
        m_lastSaved = outcome.data.toObject().toVariantMap();
        applySaved(kind);
        if (resent)
            readAfterReplay(kind, rowName, outcome.data.toObject());
    }
    emit changed();
}

void FieldController::lookAtWritten(
    const QString &kind, const QString &path, const QJsonObject &sent, const HeldWrite::Looked &looked)
{
    // The record the write is about, as it now stands: its work order, its
    // vehicle, its team, its dispatch, or its card; a new one's list.
    QString recordPath;
    if (kind == QLatin1String("work-status") || kind == QLatin1String("work-entry")
        || kind == QLatin1String("work-billing")) {
        recordPath = kWorkOrders + workOrderSegment();
    } else if (kind == QLatin1String("vehicle-entry")) {
        const QString vehicle = ApiPath::segment(sent.value(QLatin1String("vehicle_id")).toString());
        recordPath = vehicle.isEmpty() ? QString() : kBase + QStringLiteral("vehicles/") + vehicle;
    } else if (kind == QLatin1String("vehicle-warehouse")) {
        recordPath = path.section(QLatin1Char('/'), 0, -2);
    } else if (kind == QLatin1String("memberships")) {
        recordPath = kBase + QStringLiteral("teams/") + ApiPath::segment(m_membershipTeam);
    } else if (kind == QLatin1String("dispatches") && sent.contains(QLatin1String("status"))) {
        recordPath = path.section(QLatin1Char('/'), 0, -2);
    } else if (path != kBase + kind) {
        // A card changed: its own path.
        recordPath = path;
    }
    const bool list = recordPath.isEmpty() || recordPath.endsWith(QLatin1Char('/'));
    if (list)
        recordPath = FieldRules::listPath(
            kind == QLatin1String("vehicle-entry") ? QStringLiteral("vehicle-entries")
                : kind == QLatin1String("work-orders") || kind.startsWith(QLatin1String("work-"))
                ? QStringLiteral("work-orders")
                : FieldRules::validKind(kind) ? kind
                                              : QStringLiteral("work-orders"),
            {}, 1);
    send(
        "GET", recordPath, QJsonObject(),
        [looked, list](const ApiResult &answer) {
            const ApiResult read = list
                ? AnswerReader::checked(answer, AnswerReader::Shape::Envelope)
                : AnswerReader::checked(answer, kRecordFields);
            // Refused under its key, the write made nothing: the record read
            // is as others left it.
            HeldWrite::Found found;
            found.verdict = SentEdit::Verdict::NotSaved;
            if (!list)
                found.record = read.data.toObject();
            looked(read, found);
        },
        list ? AnswerReader::Shape::Envelope : AnswerReader::Shape::Object);
}

void FieldController::toldWritten(const QString &kind, const QJsonObject &sent,
    const HeldWrite::Why &why, const HeldWrite::Found &found)
{
    // The reads sent now complete the write: they keep what is said of it.
    const QScopedValueRollback completing(m_completingWrite, true);
    dropPrepared();
    const QVariantMap record = found.record.toVariantMap();
    QString said = kNotSavedRead.arg(why.refusal.message);
    // The record as it now stands takes the place of the one shown.
    if (kind == QLatin1String("work-status") || kind == QLatin1String("work-entry")
        || kind == QLatin1String("work-billing")) {
        if (!record.isEmpty())
            m_workOrder = record;
        // A work order billed by another write: its invoice, not the person's.
        const QVariantMap billing = record.value(QStringLiteral("billing")).toMap();
        const QString invoice = billing.value(QStringLiteral("invoice_no")).toString();
        if (kind == QLatin1String("work-billing") && !invoice.isEmpty())
            said = kBilledByAnother.arg(invoice);
        loadWorkRecords(QStringLiteral("entries"), 1);
    } else if (kind == QLatin1String("vehicle-entry") || kind == QLatin1String("vehicles")
        || kind == QLatin1String("vehicle-warehouse")) {
        if (!record.isEmpty() && idOf(record) == idOf(m_vehicle))
            m_vehicle = record;
        if (kind == QLatin1String("vehicle-entry")
            && !sent.value(QLatin1String("reversal_of_id")).toString().isEmpty())
            said = kReversedByAnother.arg(why.refusal.message);
    } else if (kind == QLatin1String("teams") && !record.isEmpty()
        && idOf(record) == idOf(m_team)) {
        m_team = record;
    } else if (kind == QLatin1String("dispatches") && !record.isEmpty()
        && idOf(record) == idOf(m_dispatch)) {
        m_dispatch = record;
    } else if (kind == QLatin1String("memberships")) {
        members(m_membershipTeam, 1);
    }
    setOutcome(true, said);
    emit changed();
    // The list shown (a vehicle's ledger among them) is read again, so that
    // what another write made shows.
    reload();
}

void FieldController::readAfterReplay(
    const QString &kind, const QString &row, const QJsonObject &answered)
{
    // The kind of record each write answers with.
    QString recordKind = kind;
    if (kind == QLatin1String("vehicle-warehouse"))
        recordKind = QStringLiteral("vehicles");
    else if (kind == QLatin1String("work-status"))
        recordKind = QStringLiteral("work-orders");
    if (kind == QLatin1String("work-entry") || kind == QLatin1String("vehicle-entry")) {
        readEntryAfterReplay(kind, row, answered);
        return;
    }
    static const QStringList readable { QStringLiteral("teams"), QStringLiteral("vehicles"),
        QStringLiteral("work-orders"), QStringLiteral("dispatches"),
        QStringLiteral("memberships") };
    if (!readable.contains(recordKind) || row.isEmpty())
        return;
    m_replayed = answered;
    m_replayedRow = row;
    m_replayedKind = recordKind;
    // A membership is read with its team's, which the save reads already.
    const QString segment = ApiPath::segment(idOf(answered.toVariantMap()));
    if (recordKind == QLatin1String("memberships") || segment.isEmpty())
        return;
    // A look of its own: its failure leaves the saved record shown and what
    // was said of the write as they are.
    send(
        "GET", kBase + recordKind + QLatin1Char('/') + segment, QJsonObject(),
        [this, recordKind](const ApiResult &answer) {
            const ApiResult outcome = AnswerReader::checked(
                answer, AnswerReader::Shape::Object, kRecordFields, FieldRules::PageSize);
            if (!outcome.ok) {
                m_replayed = QJsonObject();
                emit changed();
                return;
            }
            const QJsonObject now = outcome.data.toObject();
            noticeChangeSince(recordKind, now);
            // The record shown is the one read now, while it is still open.
            QVariantMap *shown = recordKind == QLatin1String("teams") ? &m_team
                : recordKind == QLatin1String("vehicles")             ? &m_vehicle
                : recordKind == QLatin1String("work-orders")          ? &m_workOrder
                                                                      : &m_dispatch;
            if (idOf(*shown) == idOf(now.toVariantMap()))
                *shown = now.toVariantMap();
            emit changed();
        },
        AnswerReader::Shape::Object);
}

void FieldController::readEntryAfterReplay(
    const QString &kind, const QString &row, const QJsonObject &answered)
{
    const QJsonObject entry = answered.value(QLatin1String("entry")).toObject();
    const auto text = [](const QJsonObject &record, const char *key) {
        return record.value(QLatin1String(key)).toVariant().toString();
    };
    // The entry is looked for where it is listed: a ledger entry among its
    // vehicle's of its day, a work entry among its work order's of its
    // category.
    QString path;
    if (kind == QLatin1String("vehicle-entry")) {
        const QString day = text(entry, "occurred_on");
        if (text(entry, "vehicle_id").isEmpty() || day.isEmpty())
            return;
        path = FieldRules::listPath(QStringLiteral("vehicle-entries"),
            { { QStringLiteral("vehicle_id"), text(entry, "vehicle_id") },
                { QStringLiteral("start_date"), day }, { QStringLiteral("end_date"), day } },
            1);
    } else {
        const QString work
            = ApiPath::segment(text(answered.value(QLatin1String("work_order")).toObject(), "id"));
        if (work.isEmpty())
            return;
        path = kWorkOrders + work + QStringLiteral("/entries?page_size=")
            + QString::number(FieldRules::PageSize) + QStringLiteral("&page_number=1");
        const QString category = text(entry, "category");
        if (!category.isEmpty())
            path += QStringLiteral("&category=") + ApiPath::queryValue(category);
    }
    if (ApiPath::segment(text(entry, "id")).isEmpty())
        return;
    m_replayed = entry;
    m_replayedRow = row;
    m_replayedKind = kind;
    // A look of its own: its failure leaves the saved entry shown and what
    // was said of the write as they are.
    send(
        "GET", path, QJsonObject(),
        [this](const ApiResult &answer) {
            const ApiResult outcome = AnswerReader::checked(
                answer, AnswerReader::Shape::Envelope, kRecordFields, FieldRules::PageSize);
            const QJsonArray rows = outcome.ok
                ? outcome.data.toObject().value(QLatin1String("items")).toArray()
                : QJsonArray();
            for (const QJsonValue &listed : rows)
                noticeEntrySince(listed.toObject());
            m_replayed = QJsonObject();
            emit changed();
        },
        AnswerReader::Shape::Envelope);
}

void FieldController::noticeEntrySince(const QJsonObject &listed)
{
    if (m_replayed.isEmpty()
        || m_replayed.value(QLatin1String("id")) != listed.value(QLatin1String("id")))
        return;
    const QJsonObject answered = std::exchange(m_replayed, QJsonObject());
    // What the list does not show of the entry tells nothing.
    QJsonObject shown;
    for (auto it = answered.begin(); it != answered.end(); ++it) {
        if (listed.contains(it.key()))
            shown.insert(it.key(), it.value());
    }
    const WriteTable::Row &row = WriteTable::row(m_replayedRow);
    const SentEdit::Judgement judged = SentEdit::judgeReplay(shown, listed, row.values());
    if (!judged.followed)
        return;
    // The page shows the entry as it stands now.
    QVariantMap saved = m_lastSaved;
    saved.insert(QStringLiteral("entry"), listed.toVariantMap());
    m_lastSaved = saved;
    if (listed.value(QLatin1String("reversed")).toBool()) {
        setOutcome(false, kEntryReversedSince);
        return;
    }
    QStringList now;
    for (const QString &key : judged.since) {
        const QString label = ApiResult::fieldLabel(key);
        now.append(SentEdit::heldField(label.isEmpty() ? key : label, listed.value(key)));
    }
    setOutcome(false, kChangedSince + kHoldsNow.arg(now.join(QStringLiteral(", "))));
}

void FieldController::noticeChangeSince(const QString &kind, const QJsonObject &read)
{
    if (m_replayed.isEmpty() || kind != m_replayedKind
        || m_replayed.value(QLatin1String("id")) != read.value(QLatin1String("id")))
        return;
    const QJsonObject answered = std::exchange(m_replayed, QJsonObject());
    const WriteTable::Row &row = WriteTable::row(m_replayedRow);
    // The values the write carries back, and the revision, which moves with
    // any other change of the record.
    SentEdit::Rules rules = row.values();
    rules.only = row.carried + QStringList { QStringLiteral("revision") };
    const SentEdit::Judgement judged = SentEdit::judgeReplay(answered, read, rules);
    if (!judged.followed)
        return;
    // What the record holds now of what changed, by the names the person knows.
    QStringList now;
    for (const QString &key : judged.since) {
        if (!row.carried.contains(key))
            continue;
        const QString label = key == QLatin1String("is_active") ? QStringLiteral("Aktif")
                                                                : ApiResult::fieldLabel(key);
        now.append(SentEdit::heldField(label.isEmpty() ? key : label, read.value(key)));
    }
    setOutcome(false,
        kChangedSince
            + (now.isEmpty() ? QString() : kHoldsNow.arg(now.join(QStringLiteral(", ")))));
}

void FieldController::applySaved(const QString &kind)
{
    const QVariantMap record = m_lastSaved;
    if (kind == QLatin1String("teams")) {
        m_team = record;
    } else if (kind == QLatin1String("vehicles")) {
        m_vehicle = record;
    } else if (kind == QLatin1String("dispatches")) {
        m_dispatch = record;
    } else if (kind == QLatin1String("work-orders") || kind == QLatin1String("work-status")
        || kind == QLatin1String("work-billing")) {
        m_workOrder = record;
    } else if (kind == QLatin1String("work-entry")) {
        m_workOrder = record.value(QStringLiteral("work_order")).toMap();
    } else if (kind == QLatin1String("vehicle-entry")) {
        // A ledger entry of another work order leaves the open one alone.
        const QVariantMap work = record.value(QStringLiteral("work_order")).toMap();
        if (idOf(work) == idOf(m_workOrder))
            m_workOrder = work;
    }
    emit saved(kind, record);
    if (kind == QLatin1String("memberships")) {
        open(QStringLiteral("teams"), m_membershipTeam);
        members(m_membershipTeam, 1);
    } else if (kind == QLatin1String("dispatches")) {
        open(QStringLiteral("dispatches"), idOf(record));
    }
}

void FieldController::saveCard(const QString &kind, const QVariantMap &fields, const QString &id)
{
    if (kind != QLatin1String("teams") && kind != QLatin1String("vehicles"))
        return;
    if (id.isEmpty()) {
        mutate(kind, "POST", kBase + kind, FieldRules::fields(fields));
        return;
    }
    if (FieldRules::isRecordId(id))
        mutate(kind, "PUT", kBase + kind + QLatin1Char('/') + ApiPath::segment(id),
            FieldRules::fields(fields));
}

void FieldController::saveMembership(
    const QString &teamId, const QVariantMap &fields, const QString &id)
{
    if (!FieldRules::isRecordId(teamId) || (!id.isEmpty() && !FieldRules::isRecordId(id))
        || !writeAllowed())
        return;
    // The reads that follow a successful save are of this team.
    m_membershipTeam = teamId;
    QString path = kBase + QStringLiteral("teams/") + ApiPath::segment(teamId)
        + QStringLiteral("/memberships");
    if (!id.isEmpty())
        path += QLatin1Char('/') + ApiPath::segment(id);
    mutate(QStringLiteral("memberships"), id.isEmpty() ? "POST" : "PUT", path,
        FieldRules::fields(fields));
}

void FieldController::saveWork(const QVariantMap &fields)
{
    mutate(QStringLiteral("work-orders"), "POST", kBase + QStringLiteral("work-orders"),
        QJsonObject::fromVariantMap(fields));
}

void FieldController::setStatus(const QString &status, const QString &reason)
{
    static const QStringList statuses = { QStringLiteral("IN_PROGRESS"),
        QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED") };
    const QString dispatch = ApiPath::segment(idOf(m_dispatch));
    if (!statuses.contains(status) || dispatch.isEmpty())
        return;
    mutate(QStringLiteral("dispatches"), "POST",
        kBase + QStringLiteral("dispatches/") + dispatch + QStringLiteral("/status"),
        QJsonObject { { QStringLiteral("expected_revision"), revisionOf(m_dispatch) },
            { QStringLiteral("status"), status }, { QStringLiteral("reason"), reason.trimmed() } });
}

void FieldController::workStatus(const QString &status, const QString &reason)
{
    const QString work = workOrderSegment();
    if (work.isEmpty())
        return;
    mutate(QStringLiteral("work-status"), "POST", kWorkOrders + work + QStringLiteral("/status"),
        QJsonObject { { QStringLiteral("status"), status },
            { QStringLiteral("reason"), reason.trimmed() },
            { QStringLiteral("expected_revision"), revisionOf(m_workOrder) } });
}

void FieldController::bindVehicle(const QVariantMap &vehicle)
{
    const QString id = idOf(vehicle);
    if (!FieldRules::isRecordId(id))
        return;
    mutate(QStringLiteral("vehicle-warehouse"), "POST",
        kBase + QStringLiteral("vehicles/") + ApiPath::segment(id) + QStringLiteral("/warehouse"),
        QJsonObject { { QStringLiteral("expected_revision"), revisionOf(vehicle) } });
}

// ---- Previews ------------------------------------------------------------

void FieldController::dropPrepared()
{
    ++m_channels[kChannelPreview];
    m_preparedBody = QJsonObject();
    m_preparedPath.clear();
    m_preparedKind.clear();
    m_preview.clear();
}

QJsonObject FieldController::preparedBody(QJsonObject sent, const QJsonObject &answer)
{
    const QJsonValue hash = answer.value(kExpectedHash);
    if (hash.isUndefined() || hash.isNull())
        sent.remove(kExpectedHash);
    else
        sent.insert(kExpectedHash, hash);
    return sent;
}

AnswerReader::Fields FieldController::previewFields(const QString &kind)
{
    return FieldAnswers::preview(kind);
}

void FieldController::prepareDispatch(const QVariantMap &fields)
{
    if (busy() || holdsWrite() || !roleGatePasses())
        return;
    dropPrepared();
    if (!FieldRules::visitTimesValid(fields)) {
        // Refused before it is asked, the preview is told like a failed read.
        readSays(kBadVisitTimes);
        setFailed(true);
        emit changed();
        return;
    }
    const QJsonObject body = FieldRules::fields(fields);
    ask(
        "POST", kChannelPreview, kBase + QStringLiteral("dispatches/preview"), body, kDispatchHint,
        [this, body](const QJsonObject &answer) {
            m_preview = answer.toVariantMap();
            m_preparedBody = preparedBody(body, answer);
            emit prepared();
        },
        AnswerReader::Shape::Object, {}, previewFields(QStringLiteral("dispatches")));
}

void FieldController::postDispatch()
{
    // A work or ledger preview is posted to its own path, never as a dispatch.
    if (!canPost() || !m_preparedPath.isEmpty())
        return;
    mutate(
        QStringLiteral("dispatches"), "POST", kBase + QStringLiteral("dispatches"), m_preparedBody);
}

void FieldController::prepareWork(const QString &kind, const QVariantMap &fields)
{
    static const QHash<QString, QString> savedKinds
        = { { QStringLiteral("entries"), QStringLiteral("work-entry") },
              { QStringLiteral("billing"), QStringLiteral("work-billing") },
              { QStringLiteral("vehicle-entries"), QStringLiteral("vehicle-entry") } };
    if (busy() || holdsWrite() || !savedKinds.contains(kind) || !roleGatePasses())
        return;
    QString path = kBase + QStringLiteral("vehicle-entries");
    if (kind != QLatin1String("vehicle-entries")) {
        const QString work = workOrderSegment();
        if (work.isEmpty())
            return;
        path = kWorkOrders + work + QLatin1Char('/') + kind;
    }
    dropPrepared();
    const QJsonObject body = QJsonObject::fromVariantMap(fields);
    const QString savedKind = savedKinds.value(kind);
    ask(
        "POST", kChannelPreview, path + QStringLiteral("/preview"), body, kWorkHint,
        [this, body, path, savedKind](const QJsonObject &answer) {
            m_preview = answer.toVariantMap();
            // The server's check of these entries is the review the user confirms.
            m_preview.insert(QStringLiteral("can_save"), true);
            m_preparedBody = preparedBody(body, answer);
            m_preparedPath = path;
            m_preparedKind = savedKind;
            emit prepared();
        },
        AnswerReader::Shape::Object, {}, previewFields(kind));
}

void FieldController::prepareVehicleEntry(const QVariantMap &fields)
{
    prepareWork(QStringLiteral("vehicle-entries"), fields);
}

void FieldController::postWork()
{
    if (!canPost() || m_preparedPath.isEmpty())
        return;
    mutate(m_preparedKind, "POST", m_preparedPath, m_preparedBody);
}

void FieldController::invalidate()
{
    if (holdsWrite())
        return;
    dropPrepared();
    emit changed();
}

// ---- Service report ------------------------------------------------------

void FieldController::saveWorkPdf(const QUrl &file)
{
    const QString work = workOrderSegment();
    if (busy() || holdsWrite() || work.isEmpty() || !FileSaver::accepts(file) || !roleGatePasses())
        return;
    transfer(
        "GET", kWorkOrders + work + QStringLiteral("/report.pdf"), QByteArray(), QByteArray(),
        "application/pdf",
        [this, file](const ApiResult &outcome) {
            // The saved report is the user's own outcome, until a read answers.
            writeAnswered();
            if (!outcome.ok) {
                setOutcome(true, outcome.message);
            } else {
                const bool saved
                    = outcome.raw.startsWith("%PDF") && m_saver->save(file, outcome.raw);
                setOutcome(!saved, saved ? kPdfSaved : kPdfNotSaved);
            }
            emit changed();
        },
        kPdfDeadlineMs);
}

// ---- Session -------------------------------------------------------------

void FieldController::dropSessionState()
{
    setOutcome(false, QString());
    m_directory.clear();
    m_team.clear();
    m_vehicle.clear();
    m_dispatch.clear();
    m_workOrder.clear();
    m_workRecords.clear();
    m_memberships.clear();
    m_preview.clear();
    m_lastSaved.clear();
    m_listFilters.clear();
    m_preparedBody = QJsonObject();
    m_preparedPath.clear();
    m_preparedKind.clear();
    m_replayed = QJsonObject();
    m_replayedRow.clear();
    m_replayedKind.clear();
    m_listKind.clear();
    m_membershipTeam.clear();
    m_channels.clear();
    m_directoryQuery.clear();
    m_membershipsQuery.clear();
    m_workRecordsQuery.clear();
    const bool announced = pending();
    AreaController::dropSessionState();
    if (!announced)
        emit changed();
    emit reset();
}
