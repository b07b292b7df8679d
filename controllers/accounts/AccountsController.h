#pragma once

#include "CreateCheck.h"
#include "ListQuery.h"
#include "RequestOwners.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class ApiClient;
class SessionManager;
struct ApiResult;

// User administration and the signed-in user's own password change: one page
// of the server's accounts with its search, the account writes, and the own
// password change that ends the session. One request at a time. The users
// page and the settings page both show its outcome: each opening of a view
// begins a visit, and the outcome carries the visit whose request it answers
// (`outcomeOwner`).
class AccountsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

    Q_PROPERTY(QVariantList users READ users NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of `users` answer a read of the list (none included): only
    // then may a page say the list is empty.
    Q_PROPERTY(bool usersRead READ usersRead NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // How many accounts the server sent for the page when it sent more than
    // the page holds; 0 otherwise.
    Q_PROPERTY(int sent READ sent NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pages READ pages NOTIFY changed)
    Q_PROPERTY(QString outcomeOwner READ outcomeOwner NOTIFY changed)
    // The last write reached the server and its outcome is not known: it
    // may have been carried out.
    Q_PROPERTY(bool outcomeUnknown READ outcomeUnknown NOTIFY changed)
    // A new account whose create may have been carried out was looked for
    // and not found: it was not sent again, and the editor offers to look
    // again or to send it by a choice that says a second one may come of it.
    Q_PROPERTY(bool createUnresolved READ createUnresolved NOTIFY changed)
    // A new account whose create may have been carried out was found under
    // its name with the role sent, but whether it is the person's is not
    // known (its password is never shown again): the account as listed,
    // which the editor offers to open so that the person, once they know it
    // is theirs, sets its password with "Parolayı yenile". Empty otherwise.
    Q_PROPERTY(QVariantMap foundAccount READ foundAccount NOTIFY changed)
    // A change of an account whose earlier send's outcome was not known,
    // asked for again: it goes with no version, so the account was read
    // first and moved since the person read it. What it holds now and what
    // the send would change; the change goes only by `confirmResend`. Empty
    // while no change waits.
    Q_PROPERTY(QString resendQuestion READ resendQuestion NOTIFY changed)

public:
    // Rows of one list page as the server serves them.
    static constexpr int PageSize = 20;

    AccountsController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QVariantList users() const { return m_state.users; }
    bool busy() const { return m_state.busy; }
    bool usersRead() const { return m_listQuery.read(); }
    QString message() const { return m_state.message; }
    bool failed() const { return m_state.failed; }
    int total() const { return m_state.total; }
    int sent() const { return m_state.sent; }
    int page() const { return m_state.page; }
    int pages() const;
    // The visit whose request the outcome shown answers ("" for none).
    QString outcomeOwner() const { return m_state.owner; }
    bool outcomeUnknown() const { return m_state.unknown; }
    bool createUnresolved() const { return !m_accountCreates.unresolved().isEmpty(); }
    QVariantMap foundAccount() const { return m_foundAccount; }
    QString resendQuestion() const { return m_edit.question; }

    // A view that shows the outcome opens: its tag for this opening, which
    // owns the requests sent until it closes or another view opens.
    Q_INVOKABLE QString beginVisit(const QString &name);
    Q_INVOKABLE void endVisit(const QString &tag);

    // "/api/v1/users?search=…&page=…" with both values fully encoded.
    static QString listPath(const QString &search, int page);
    // "/api/v1/users/<id><suffix>" with the id as one encoded path segment;
    // empty (nothing to send) when the id is empty, "." or "..".
    static QString userPath(const QString &id, const QString &suffix = QString());
    // May this role list and change accounts? Whole, case-sensitive comparison.
    static bool managesUsers(const QString &role);

    Q_INVOKABLE void load(const QString &search, int page);
    // Shown again after its last read failed, the list is read afresh with
    // the search and page it was asked for.
    Q_INVOKABLE void readAgainIfFailed();
    Q_INVOKABLE void load(const QString &search);
    Q_INVOKABLE void load();
    // Creates an account. A create of unknown outcome is looked for in the
    // list at once; so is a create of the same name asked for again, which
    // is not sent while that account is not listed.
    Q_INVOKABLE void create(const QString &username, const QString &password, const QString &role);
    // The unresolved new account: looked for again; sent again as it was
    // sent, by the person's choice, after one more look; its editor closed.
    Q_INVOKABLE void lookForAccount();
    Q_INVOKABLE void sendAccountAgain();
    Q_INVOKABLE void leaveUnresolvedAccount();
    Q_INVOKABLE void update(const QString &id, const QString &role, bool active);
    // Saves role and activity, then sets the account's new password in the
    // same busy span; an empty password saves the rights alone.
    Q_INVOKABLE void update(
        const QString &id, const QString &role, bool active, const QString &newPassword);
    Q_INVOKABLE void setHrAccess(const QString &id, bool enabled);
    // The change that waits on `resendQuestion`: sent as it stands, or left
    // unsent.
    Q_INVOKABLE void confirmResend();
    Q_INVOKABLE void dropResend();
    Q_INVOKABLE void resetPassword(const QString &id, const QString &password);
    Q_INVOKABLE void changePassword(const QString &oldPassword, const QString &newPassword);

signals:
    void changed();
    // A create, update, HR-access change or password reset succeeded; the
    // list is reloaded right after.
    void saved();

private:
    struct State
    {
        QVariantList users;
        QString message;
        QString searchText;
        // The visit whose request the outcome answers.
        QString owner;
        bool busy = false;
        bool failed = false;
        // The outcome is the list's failure, which a good list read takes away.
        bool listFailed = false;
        bool unknown = false;
        int page = 1;
        int total = 0;
        int sent = 0;

        bool operator==(const State &other) const;
        bool operator!=(const State &other) const { return !(*this == other); }
    };

    // A write request, built by the public write operations.
    struct Write
    {
        QByteArray method;
        QString path;
        QJsonObject body;
    };

    // A change of one account's rights as the person made it from the
    // account as listed. It goes with no version, so the server takes every
    // send: kept while its outcome is not known, it is sent again only on
    // the account as read then, and lets the send tell what another write
    // changed between the sends.
    struct Edit
    {
        QString id;
        QJsonObject base;
        QJsonObject sent;
        // The account as listed or read after the outcome was not known.
        QJsonObject seen;
        bool unknown = false;
        // What the person was told when its outcome was not known.
        QString said;
        // The requests of the send in hand, and what the person is asked
        // before they go again.
        Write request;
        Write followUp;
        QString question;
    };

    void setState(const State &next);
    bool canManage() const;
    // `account`: the id of the account whose fields `request` changes.
    void write(const Write &request, const Write &followUp = Write(), const QString &account = {});
    // What another write changed of the account since the edit's base, as
    // the account was listed since and as `answer` holds it: "label: value"
    // joined, empty when nothing did.
    QString changedBetween(const QJsonObject &answer) const;
    void send(const Write &request, std::function<void(const ApiResult &)> done);
    // Sends the edit's requests.
    void sendEdit();
    // Reads the account of the edit whose earlier send's outcome was not
    // known before it goes again: sent when nothing moved since the base,
    // told saved when the account holds it, asked otherwise.
    void readBeforeResend();
    // The person's words for an account's `field` holding `value`.
    static QString shownField(const QString &field, const QJsonValue &value);
    // Sends a request whose answer runs as the sending visit's.
    void ask(const QByteArray &method, const QString &path, const QJsonObject &body,
        std::function<void(const ApiResult &)> answer);
    // The outcome now set in `state` belongs to the request being answered,
    // or else to the view open now.
    void stamp(State &state) const { state.owner = m_owners.current(); }
    // `rightsSaved`: the first part of an update with a new password went
    // through. `advice` follows the sentence of a write whose outcome is
    // unknown.
    void finishWrite(const ApiResult &result, const QString &advice, bool rightsSaved = false);
    // A span of requests begins: busy, with no outcome shown.
    void startBusy();
    void sendCreate(const QJsonObject &body);
    // The answer of a new account's write; one whose outcome is unknown is
    // looked for in the list.
    // A create refused after its earlier send never reached the server:
    // the account of its name is looked for and told as another's.
    void lookAfterRefusal(const QJsonObject &sent, const ApiResult &refusal);
    void finishCreate(const QJsonObject &body, const ApiResult &result);
    // Looks for the account of `sent` in the list, then tells it as made,
    // sends it (`sendIfMissing`), or keeps it unresolved; `said` leads what
    // is told when it is not found. Still busy.
    void checkCreate(const QJsonObject &sent, bool sendIfMissing, const QString &said);
    // Ends a busy span: the outcome is set, and the list shown is read again.
    void endWithOutcome(bool failed, const QString &message, bool unknown, bool reload);
    void handleList(const ApiResult &result);
    void handleSignedIn();
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    State m_state;
    // The query whose accounts `m_state.users` holds.
    ListQuery m_listQuery;
    RequestOwners m_owners;
    // The new accounts of this session whose write may have been carried
    // out: a create of one of them looks for it before anything is sent, so
    // that a retry never makes a second account.
    CreateCheck m_accountCreates;
    // The server's clock when the last new account was sent.
    QDateTime m_createSentAt;
    QVariantMap m_foundAccount;
    // The last create never reached the server: sent again as it was, a
    // refusal of it is judged by the account that stands.
    QJsonObject m_unsentCreate;
    // The own password's last change may have been carried out.
    bool m_passwordUnknown = false;
    Edit m_edit;
};
