#pragma once

#include "AccountsController.h"
#include "AppSettings.h"
#include "SessionManager.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// A QML-creatable rig for the pages of user administration: a fake server, the
// REST client, settings, a session with an in-memory credential store and the
// user accounts controller, wired as the application wires them. Tests add
// routes, sign in as any role and read what the server received.
class QmlAccountsBackend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AccountsController *controller READ controller CONSTANT)
    Q_PROPERTY(SessionManager *session READ session CONSTANT)
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(QString serverAddress READ serverAddress CONSTANT)

public:
    explicit QmlAccountsBackend(QObject *parent = nullptr);
    ~QmlAccountsBackend() override;

    AccountsController *controller() const;
    SessionManager *session() const;
    AppSettings *settings() const;
    QString serverAddress() const;

    // Answers `method` `path` (the decoded path, no query) with `status` and
    // the JSON value `answer`; a status of 400 or more sends the server's
    // error body with `answer` as its message. Held answers wait for release().
    Q_INVOKABLE void route(const QString &method, const QString &path, int status,
        const QVariant &answer, bool held = false);
    // The user list answer: {"items": users, "total": total}.
    Q_INVOKABLE void setUsers(const QVariantList &users, int total, bool held = false);
    Q_INVOKABLE int heldCount() const;
    Q_INVOKABLE void release();

    // Every request received: {method, target, path, body (the parsed JSON)}.
    Q_INVOKABLE QVariantList requests() const;
    Q_INVOKABLE int requestCount(const QString &method, const QString &path) const;
    Q_INVOKABLE void clearRequests();

    // Starts a sign-in as user "ayse" with this role, id and HR flag; wait on
    // `session.authenticated`.
    Q_INVOKABLE void signIn(
        const QString &role, const QString &userId, bool hrAccess = false, bool remember = false);
    // Items in the credential store.
    Q_INVOKABLE int storedCredentials() const;
    // Makes every removal from the credential store fail (or work again).
    Q_INVOKABLE void setCredentialRemovalFails(bool fails);

private:
    struct Parts;
    std::unique_ptr<Parts> d;
};
