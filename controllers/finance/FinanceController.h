#pragma once

#include "AnswerReader.h"
#include "AreaController.h"
#include "ListQuery.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

#include <functional>

struct ApiResult;

// Current accounts with their entries, dues, instruments, loans and legacy
// documents, and the finance operations posted on them; a second instance
// serves the company's cash, bank and card accounts under the treasury
// resources. Lists and histories are read behind the role gate, each answer
// only while it is the newest of its kind. An operation is previewed by the
// server first; the previewed operation is then saved as the one pending
// write, which an unknown outcome keeps for a byte-identical retry.
class FinanceController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Uygulama yönetir")
    Q_PROPERTY(QVariantMap listing READ listing NOTIFY changed)
    Q_PROPERTY(QVariantMap account READ account NOTIFY changed)
    Q_PROPERTY(QVariantMap calculation READ calculation NOTIFY changed)
    Q_PROPERTY(QVariantMap result READ result NOTIFY changed)
    Q_PROPERTY(QVariantMap events READ events NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The rows of `listing`, and of `events`, answer a read of their list
    // (none included): only then may a page say the list is empty.
    Q_PROPERTY(bool listingRead READ listingRead NOTIFY changed)
    Q_PROPERTY(bool eventsRead READ eventsRead NOTIFY changed)
    // Read anew at every access, so it follows the clock.
    Q_PROPERTY(QString today READ today CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    // Lists, allocations and events keep this many items of an answer.
    static constexpr int PageSize = 20;

    FinanceController(
        ApiClient *api, SessionManager *session, QObject *parent = nullptr, bool treasury = false);

    bool isTreasury() const { return m_treasury; }
    // "/api/v1/finance/" or "/api/v1/treasury/".
    QString basePath() const { return m_basePath; }

    // The last current list answer.
    QVariantMap listing() const { return m_listing; }
    // The last opened account.
    QVariantMap account() const { return m_account; }
    // The last successful preview answer.
    QVariantMap calculation() const { return m_calculation; }
    // The answer of the last saved operation.
    QVariantMap result() const { return m_result; }
    // The last current allocations of a settlement or events of an instrument.
    QVariantMap events() const { return m_events; }
    bool busy() const { return requesting(); }
    bool listingRead() const { return m_listingQuery.read(); }
    bool eventsRead() const { return m_eventsQuery.read(); }
    // The business day, "yyyy-MM-dd", in Turkey's time.
    QString today() const;

    // Replaces the clock that `today` reads (tests); the default is the system's.
    void setClock(Clock clock);

    // Reads one page of a list: "accounts", "entries" (of the filter
    // "account_id"), "dues", "sources", "instruments", "loans", or the
    // "allocations" of the settlement named by the filter "entry_id".
    Q_INVOKABLE void load(
        const QString &section, const QVariantMap &filters = QVariantMap(), int page = 1);
    // Reads one account; the finance instance then reads its entries. A page
    // that reads the account's entries itself once the account is there
    // names that read (`entryFilters`, `entryPage`): when the opening fails,
    // rows of another query of the entries are not shown under it.
    Q_INVOKABLE void openAccount(
        const QString &id, const QVariantMap &entryFilters = QVariantMap(), int entryPage = 0);
    // Reads one page of an instrument's events.
    Q_INVOKABLE void loadEvents(const QString &id, int page = 1);
    // Starts a new operation from `fields` and asks the server for its effects.
    Q_INVOKABLE void preview(const QVariantMap &fields);
    // Posts the previewed operation as the pending write; `name` names the
    // account it is about (its "account_id"), so that a page of another
    // account tells the held write by it.
    Q_INVOKABLE void save(const QString &name = QString());
    // Posts the pending write again, unchanged.
    Q_INVOKABLE void retry();
    // Drops the operation being prepared.
    Q_INVOKABLE void clearDraft();

signals:
    void previewed();
    void saved();
    void accountLoaded();
    void reset();

protected:
    void dropSessionState() override;

private:
    using Handler = std::function<void(const QJsonObject &)>;
    using Current = std::function<bool()>;

    bool roleGatePasses() const;
    // `failed` runs when the current read fails. The failure of a `list`
    // read is the list's own while a write is held. A record (or each record
    // of a page) lacking `fields` with their kinds is a failed read.
    void read(const QString &path, Current current, Handler handler,
        AnswerReader::Shape shape = AnswerReader::Shape::Object,
        const std::function<void()> &failed = {}, bool list = false,
        const AnswerReader::Fields &fields = {});
    void loadAllocations(const QString &entryId, int page);
    // Allocations or instrument events into `events`; the newest request wins.
    void readHistory(const QString &path);
    // One page of a list into `page`, taken while `newest` still counts the
    // request; a failure keeps only the rows of the query asked.
    void readPage(
        const QString &path, int &newest, QVariantMap &page, ListQuery &query, bool list = false);
    void dropListing();
    // Reads the instruments' list shown again after a cheque's or note's
    // event `sent` was refused when sent again, and finds its row.
    void lookAtInstrument(const QJsonObject &sent, const HeldWrite::Looked &looked);
    // What the instrument's row `row` tells of the event `sent`: moved on
    // since the event was made on it, and how ("" when nothing moved).
    static QString instrumentMoved(const QJsonObject &sent, const QJsonObject &row);
    // An operation's answer: a success, or its first send's refusal.
    void handleOperation(const ApiResult &outcome, const QJsonObject &sent);
    // A cheque's or note's event `sent` was refused with `refused`: the
    // instruments listed are read again, and the instrument's row tells
    // whether it moved since the send (by the person's earlier send or by
    // another change), which is said beside the refusal.
    void checkInstrument(const QJsonObject &sent, const QString &refused);

    bool m_treasury = false;
    QString m_basePath;
    Clock m_clock;
    QVariantMap m_listing;
    // The list `m_listing` holds (a section, or an account's entries), by
    // its path under the base path and its "kind" filter; empty when it
    // holds none.
    QString m_listingPath;
    QString m_listingKind;
    // The query whose rows `m_listing` and `m_events` show.
    ListQuery m_listingQuery;
    ListQuery m_eventsQuery;
    QVariantMap m_account;
    QVariantMap m_calculation;
    QVariantMap m_result;
    QVariantMap m_events;
    // The page's fields, the idempotency key and, once previewed, the expected hash.
    QJsonObject m_draft;
    // Raised at every sign-out; an answer counts only under the number of its request.
    // Raised by every list load and account opening.
    int m_listGeneration = 0;
    int m_accountGeneration = 0;
    // Allocations and instrument events share one map and so one number.
    int m_eventsGeneration = 0;
};
