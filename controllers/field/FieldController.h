#pragma once

#include "AnswerReader.h"
#include "AreaController.h"
#include "ListQuery.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

#include <functional>

struct ApiResult;
class FileSaver;

// Field operations: teams and their memberships, vehicles, dispatches, work
// orders with their visits, entries and events, and the vehicle ledger.
//
// Reads go out on named channels; only the newest answer of a channel is
// applied. Writes are one at a time: a write is held as the pending write
// until the server answers definitely, and an unknown outcome keeps it for a
// byte-identical retry. Dispatches, work entries, billing and ledger entries
// are previewed first and posted from the prepared request.
class FieldController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap directory READ directory NOTIFY changed)
    Q_PROPERTY(QVariantMap team READ team NOTIFY changed)
    Q_PROPERTY(QVariantMap vehicle READ vehicle NOTIFY changed)
    Q_PROPERTY(QVariantMap dispatch READ dispatch NOTIFY changed)
    Q_PROPERTY(QVariantMap workOrder READ workOrder NOTIFY changed)
    Q_PROPERTY(QVariantMap workRecords READ workRecords NOTIFY changed)
    Q_PROPERTY(QVariantMap memberships READ memberships NOTIFY changed)
    Q_PROPERTY(QVariantMap preview READ preview NOTIFY changed)
    Q_PROPERTY(QVariantMap lastSaved READ lastSaved NOTIFY changed)
    Q_PROPERTY(QString today READ today NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of the directory, of a team's memberships and of a work
    // order's records answer a read of their list (none included): only
    // then may a page say the list is empty.
    Q_PROPERTY(bool directoryRead READ directoryRead NOTIFY changed)
    Q_PROPERTY(bool membershipsRead READ membershipsRead NOTIFY changed)
    Q_PROPERTY(bool recordsRead READ recordsRead NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool canPost READ canPost NOTIFY changed)

public:
    // `saver` writes the downloaded service reports; it is not owned.
    FieldController(
        ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent = nullptr);

    // The last listing, with the "kind" it was loaded for.
    QVariantMap directory() const { return m_directory; }
    QVariantMap team() const { return m_team; }
    QVariantMap vehicle() const { return m_vehicle; }
    QVariantMap dispatch() const { return m_dispatch; }
    QVariantMap workOrder() const { return m_workOrder; }
    // One list of the open work order, with the "kind" it was loaded for.
    QVariantMap workRecords() const { return m_workRecords; }
    // The memberships of the team asked for last.
    QVariantMap memberships() const { return m_memberships; }
    // The last accepted preview answer.
    QVariantMap preview() const { return m_preview; }
    // The record the last successful write returned.
    QVariantMap lastSaved() const { return m_lastSaved; }
    // The business day, "yyyy-MM-dd".
    QString today() const { return m_today; }
    bool busy() const { return requesting(); }
    bool directoryRead() const { return m_directoryQuery.read(); }
    bool membershipsRead() const { return m_membershipsQuery.read(); }
    bool recordsRead() const { return m_workRecordsQuery.read(); }
    // A prepared request that may be posted now.
    bool canPost() const;

    // Reads the business day.
    Q_INVOKABLE void context();
    // Reads one page of a listing of `kind`, narrowed by `filters`.
    Q_INVOKABLE void load(
        const QString &kind, const QVariantMap &filters = QVariantMap(), int page = 1);
    // Another page of the last listing.
    Q_INVOKABLE void page(int number);
    // The last listing's page again.
    Q_INVOKABLE void reload();
    // Reads one team, vehicle, dispatch or work order.
    Q_INVOKABLE void open(const QString &kind, const QString &id);
    // Reads one page of a team's memberships.
    Q_INVOKABLE void members(const QString &teamId, int page = 1);
    // Reads one page of the open work order's "visits", "entries" (material),
    // "labor", "allocations" or "events".
    Q_INVOKABLE void loadWorkRecords(const QString &kind, int page = 1);

    // Saves a team or vehicle card: a new one without `id`.
    Q_INVOKABLE void saveCard(
        const QString &kind, const QVariantMap &fields, const QString &id = QString());
    // Saves a team membership: a new one without `id`.
    Q_INVOKABLE void saveMembership(
        const QString &teamId, const QVariantMap &fields, const QString &id = QString());
    // Opens a new work order.
    Q_INVOKABLE void saveWork(const QVariantMap &fields);
    // Moves the open dispatch to "IN_PROGRESS", "COMPLETED" or "CANCELLED".
    Q_INVOKABLE void setStatus(const QString &status, const QString &reason);
    // Moves the open work order to `status`.
    Q_INVOKABLE void workStatus(const QString &status, const QString &reason);
    // Gives a vehicle its own stock warehouse.
    Q_INVOKABLE void bindVehicle(const QVariantMap &vehicle);
    // Asks the server to check a planned dispatch.
    Q_INVOKABLE void prepareDispatch(const QVariantMap &fields);
    // Posts the checked dispatch.
    Q_INVOKABLE void postDispatch();
    // Asks the server to preview an "entries" or "billing" write of the open
    // work order, or a "vehicle-entries" ledger entry.
    Q_INVOKABLE void prepareWork(const QString &kind, const QVariantMap &fields);
    Q_INVOKABLE void prepareVehicleEntry(const QVariantMap &fields);
    // Posts the previewed work or ledger entry.
    Q_INVOKABLE void postWork();
    // Drops the prepared request; a preview still on its way is ignored.
    Q_INVOKABLE void invalidate();
    // Sends the pending write again, unchanged.
    Q_INVOKABLE void retry();
    // Downloads the open work order's service report and saves it as `file`.
    Q_INVOKABLE void saveWorkPdf(const QUrl &file);

signals:
    void reset();
    void opened(const QString &kind);
    void prepared();
    void saved(const QString &kind, const QVariantMap &record);

protected:
    void dropSessionState() override;

private:
    using Handler = std::function<void(const QJsonObject &)>;

    bool roleGatePasses() const;
    bool holdsWrite() const { return pending(); }
    // Reads `path` on `channel` behind the role gate; as `ask` does, an
    // answer that lacks `fields` with their kinds is a failed read.
    void get(const QString &channel, const QString &path, Handler handler,
        AnswerReader::Shape shape = AnswerReader::Shape::Object,
        std::function<void()> onFailure = {}, const AnswerReader::Fields &fields = {});
    // What a preview of `kind` ("dispatches", "entries", "billing" or
    // "vehicle-entries") must carry with its kinds to be reviewed.
    static AnswerReader::Fields previewFields(const QString &kind);
    // Sends a read or a preview on `channel`. Its answer is applied while it is
    // the channel's newest: a failure sets its sentence, a success the
    // `answered` text and goes to `handler`. A success empties what an
    // earlier write or saved report said, unless the read completes that
    // write (sent while its answer, or a read completing it, was handled) or
    // a write is held. An answer that lacks `fields` with their kinds is a
    // failure like a wrong-shaped one; for a list, each record of its page.
    void ask(const QByteArray &method, const QString &channel, const QString &path,
        const QJsonObject &body, const QString &answered, Handler handler,
        AnswerReader::Shape shape = AnswerReader::Shape::Object,
        std::function<void()> onFailure = {}, const AnswerReader::Fields &fields = {});
    // Whether a new write may start now.
    bool writeAllowed() const;
    // The record a write of `kind` with `body` to `method` `path` is about,
    // {"id", "name"}: the work order, vehicle, team or dispatch it writes;
    // empty for a new one.
    QVariantMap writtenRecord(const QString &kind, const QByteArray &method, const QString &path,
        const QJsonObject &body) const;
    // Starts a write of `kind` and holds it through the cycle of held writes.
    void mutate(
        const QString &kind, const QByteArray &method, const QString &path, QJsonObject body);
    // A write's answer: a success (`resent`: after a send again), or its
    // first send's refusal.
    void handleWrite(const QString &kind, const QString &rowName, const QJsonObject &sent,
        const ApiResult &outcome, bool resent);
    // Reads the record a held write is about as it now stands.
    void lookAtWritten(const QString &kind, const QString &path, const QJsonObject &sent,
        const HeldWrite::Looked &looked);
    // What that read proved: the record shown as it now stands, the list
    // shown read again.
    void toldWritten(const QString &kind, const QJsonObject &sent, const HeldWrite::Why &why,
        const HeldWrite::Found &found);
    // What a write's answer must carry for the page to show it, by write kind.
    static AnswerReader::Fields answerFields(const QString &kind);
    void applySaved(const QString &kind);
    // After a write sent again by its key was answered (as first saved):
    // reads its record, whose answer tells what changed since.
    void readAfterReplay(const QString &kind, const QString &row, const QJsonObject &answered);
    // Tells when `read`, the record of kind `kind` as read now, holds what
    // another change made of the replayed record since.
    void noticeChangeSince(const QString &kind, const QJsonObject &read);
    // After a work or ledger entry sent again by its key was answered (as
    // first booked): reads the entry in its list, which tells whether it
    // changed since (corrected by a reversal).
    void readEntryAfterReplay(const QString &kind, const QString &row, const QJsonObject &answered);
    void noticeEntrySince(const QJsonObject &listed);
    void dropPrepared();
    // The prepared body: what a preview was sent, with the hash its answer gave.
    static QJsonObject preparedBody(QJsonObject sent, const QJsonObject &answer);
    // The open work order's id as a path segment; "" when none is open.
    QString workOrderSegment() const;

    FileSaver *m_saver = nullptr;
    QVariantMap m_directory;
    QVariantMap m_team;
    QVariantMap m_vehicle;
    QVariantMap m_dispatch;
    QVariantMap m_workOrder;
    QVariantMap m_workRecords;
    QVariantMap m_memberships;
    QVariantMap m_preview;
    QVariantMap m_lastSaved;
    QVariantMap m_listFilters;
    // The queries whose rows `m_directory`, `m_memberships` and `m_workRecords` show.
    ListQuery m_directoryQuery;
    ListQuery m_membershipsQuery;
    ListQuery m_workRecordsQuery;
    QHash<QString, int> m_channels;
    QJsonObject m_preparedBody;
    QString m_listKind;
    QString m_today;
    QString m_membershipTeam;
    QString m_preparedPath;
    QString m_preparedKind;
    // A write's answer, or a read that completes it, is being handled: the
    // reads sent now keep what the write said.
    bool m_completingWrite = false;
    // The record a write sent again was answered with (as first saved), the
    // row of that write and the kind of record it is, until the record is
    // read after it.
    QJsonObject m_replayed;
    QString m_replayedRow;
    QString m_replayedKind;
};
