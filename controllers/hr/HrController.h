#pragma once

#include "AnswerReader.h"
#include "AreaController.h"
#include "ListQuery.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

struct ApiResult;

// Human resources: employees, jobs and their customers, and for the opened
// employee or job its rates, assignments, attendance, payroll and statement.
//
// Reads travel on named channels; only the newest read of a channel applies.
// Writes travel one at a time as a pending write with an idempotency key that
// is held, and resent unchanged on retry, until the server answers definitely.
// Attendance, payroll and payments are previewed first; only the previewed
// body, with the token the preview returned, is posted. Every request needs
// the HR right: a MASTER, or a user the server marked for HR.
class HrController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList employees READ employees NOTIFY changed)
    Q_PROPERTY(QVariantList jobs READ jobs NOTIFY changed)
    Q_PROPERTY(QVariantList customers READ customers NOTIFY changed)
    Q_PROPERTY(QVariantList rates READ rates NOTIFY changed)
    Q_PROPERTY(QVariantList assignments READ assignments NOTIFY changed)
    Q_PROPERTY(QVariantList attendance READ attendance NOTIFY changed)
    Q_PROPERTY(QVariantList payroll READ payroll NOTIFY changed)
    Q_PROPERTY(QVariantMap employee READ employee NOTIFY changed)
    Q_PROPERTY(QVariantMap job READ job NOTIFY changed)
    Q_PROPERTY(QVariantMap assignment READ assignment NOTIFY changed)
    Q_PROPERTY(QVariantMap statement READ statement NOTIFY changed)
    Q_PROPERTY(QVariantMap calculation READ calculation NOTIFY changed)
    Q_PROPERTY(QVariantMap pagination READ pagination NOTIFY changed)
    Q_PROPERTY(QString today READ today NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // By list name ("employees", "jobs", "rates", …): its rows answer a read
    // of it (none included). Only then may a page say the list is empty.
    Q_PROPERTY(QVariantMap listsRead READ listsRead NOTIFY changed)
    Q_PROPERTY(bool canPost READ canPost NOTIFY changed)
    // The record of the last write, answered by its key as first saved, was
    // read changed since: what the write's answer showed no longer stands.
    Q_PROPERTY(bool changedSince READ changedSince NOTIFY changed)

public:
    HrController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QVariantList employees() const { return m_employees; }
    QVariantList jobs() const { return m_jobs; }
    QVariantList customers() const { return m_customers; }
    QVariantList rates() const { return m_rates; }
    QVariantList assignments() const { return m_assignments; }
    QVariantList attendance() const { return m_attendance; }
    QVariantList payroll() const { return m_payroll; }
    QVariantMap employee() const { return m_employee; }
    QVariantMap job() const { return m_job; }
    // The assignment that links the opened employee to the opened job.
    QVariantMap assignment() const { return m_assignment; }
    // The whole statement answer: its "items" and the envelope keys.
    QVariantMap statement() const { return m_statement; }
    // The last preview answer.
    QVariantMap calculation() const { return m_calculation; }
    // "<channel>Page", "<channel>Total" and "<channel>Pages" of every paged channel.
    QVariantMap pagination() const { return m_pagination; }
    // The business day as the server states it (yyyy-MM-dd).
    QString today() const { return m_today; }
    bool busy() const { return requesting(); }
    QVariantMap listsRead() const;
    bool canPost() const;
    bool changedSince() const { return m_changedSince; }

    // Reads. None but `loadCustomers` starts while a write is out or pending.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadEmployees(const QString &search = QString(), int page = 1);
    // Shown again after their last read failed, the employee and job lists
    // are read afresh with the search and page they were asked for.
    Q_INVOKABLE void readAgainIfFailed();
    Q_INVOKABLE void loadJobs(const QString &search = QString(), int page = 1);
    Q_INVOKABLE void loadCustomers(const QString &search = QString());
    Q_INVOKABLE void openEmployee(const QString &id);
    Q_INVOKABLE void openJob(const QString &id);
    Q_INVOKABLE void clearEmployee();
    Q_INVOKABLE void clearJob();
    // One page of "assignments" (of the opened job), "rates", "statement",
    // "attendance" or "payroll" (of the opened employee).
    Q_INVOKABLE void history(const QString &kind, int page = 1);

    // Writes. Each starts only while nothing is in flight or pending.
    Q_INVOKABLE void saveEmployee(const QVariantMap &fields);
    Q_INVOKABLE void saveJob(const QVariantMap &fields);
    Q_INVOKABLE void saveRate(const QVariantMap &fields);
    Q_INVOKABLE void assign(const QVariantMap &fields);
    // Asks the server to calculate an "attendance", "payroll" or "payments"
    // posting for the opened employee; a success prepares the posting.
    Q_INVOKABLE void preview(const QString &kind, const QVariantMap &fields);
    Q_INVOKABLE void invalidate();
    Q_INVOKABLE void post();
    // Sends the pending write again, unchanged.
    Q_INVOKABLE void retry();
    // Corrects a statement entry by a counter-entry, or voids the attendance
    // record behind an attendance entry.
    Q_INVOKABLE void reverse(const QVariantMap &entry, const QString &reason);
    Q_INVOKABLE void voidAttendance(const QString &id, const QString &reason);

signals:
    void employeeLoaded();
    void jobLoaded();
    void assignmentLoaded();
    // The session ended and every record was dropped.
    void reset();
    void saved(const QString &kind, const QVariantMap &record);

protected:
    void dropSessionState() override;

private:
    using Handler = std::function<void(const QJsonObject &)>;

    struct Prepared
    {
        QString kind;
        QJsonObject body;
    };

    bool allowed() const;
    bool idle() const;
    bool writeBlocked() const;
    QString employeeId() const;
    QString jobId() const;

    // A read on `channel`: its newest answer of `shape` reaches `handler`,
    // its newest failure `onFailure` when given. A record (or, for a paged
    // list, each record of the page) lacking `fields` with their kinds is a
    // failed read.
    void read(const QString &channel, const QString &path, const Handler &handler,
        AnswerReader::Shape shape = AnswerReader::Shape::Object,
        const std::function<void()> &onFailure = {}, const AnswerReader::Fields &fields = {});
    // Closes the open card or job with what belongs to it.
    void dropEmployee();
    void dropJob();
    void readPage(const QString &channel, const QString &path, int page, QVariantList *target);
    // A history page when what it belongs to is open; otherwise nothing is sent.
    void readHistory(const QString &kind, int page);
    void takeEmployee(const QJsonObject &answer);
    void takeJob(const QJsonObject &answer);
    // Tells when the card read after a write answered by its key (as first
    // saved) holds what another change made of it since.
    void noticeChangeSince(const QString &kind, const QJsonObject &read);
    // The same for an attendance or payroll entry, found among the `rows`
    // of its list read after the write.
    void noticeEntrySince(const QString &kind, const QVariantList &rows);
    void lookUpAssignment();
    void dropPrepared();

    void saveCard(
        const QString &kind, const QString &collection, const QVariantMap &open, QJsonObject body);
    // Holds and sends a write of `kind` through the cycle of held writes.
    void startWrite(
        const QString &kind, const QByteArray &method, const QString &path, QJsonObject body);
    // A write's answer: a success (`resent`: after a send again), or its
    // first send's refusal.
    void handleWrite(const QString &kind, const QString &row, const QJsonObject &sent,
        const ApiResult &result, bool resent);
    // Reads the record a held write of `kind` is about: the open job or
    // employee, or a new card's list.
    void lookAtWritten(const QString &kind, bool created, const HeldWrite::Looked &looked);
    // What that read proved: the records shown as they now stand.
    void toldWritten(const QString &kind, const HeldWrite::Why &why, const HeldWrite::Found &found);
    void handlePreview(const QString &kind, const QJsonObject &sent, const ApiResult &result);

    QVariantList m_employees;
    QVariantList m_jobs;
    QVariantList m_customers;
    QVariantList m_rates;
    QVariantList m_assignments;
    QVariantList m_attendance;
    QVariantList m_payroll;
    QVariantMap m_employee;
    QVariantMap m_job;
    QVariantMap m_assignment;
    QVariantMap m_statement;
    QVariantMap m_calculation;
    QVariantMap m_pagination;
    QString m_today;

    // Channel name → number of its newest read. Numbers come from one counter
    // that never restarts, so no answer can match a read of a later session.
    QHash<QString, quint64> m_newest;
    // The query whose rows each list channel holds.
    QHash<QString, ListQuery> m_listQueries;
    quint64 m_lastRead = 0;
    QString m_employeeSearch;
    QString m_jobSearch;
    Prepared m_prepared;
    // The card a write sent again was answered with, by its kind, until the
    // card is read after it.
    QString m_replayedKind;
    QJsonObject m_replayed;
    bool m_changedSince = false;
};
