#pragma once

#include "ApiClient.h"
#include "AppSettings.h"
#include "FakeServer.h"
#include "FakeVault.h"
#include "SessionManager.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The account the fake server signs in.
struct FakeAccount
{
    QString role = QStringLiteral("MASTER");
    QString id = QStringLiteral("u-1");
    bool hrAccess = false;
    QString username = QStringLiteral("ayse");
};

// The client's core over a fake server: the server on loopback, the REST
// client, local settings over a temporary install folder and a session
// manager with an in-memory vault, built in the order the application builds
// them. The server answers a sign-in as a MASTER from the start.
//
// A controller under test is built on `api` and `session` after the rig and
// destroyed before it; a test rig of its own may derive from this one.
class SessionRig
{
public:
    // What a sign-in does with the device's remembered sign-in: a plain one
    // leaves it alone; with "Beni hatırla" ticked it is saved, unticked it is
    // forgotten when it was this account's.
    enum class SavedLogin { Keep, Save, Forget };

    SessionRig();
    ~SessionRig();
    SessionRig(const SessionRig &) = delete;
    SessionRig &operator=(const SessionRig &) = delete;

    // The server's answers to a sign-in: the token, then the profile of `user`.
    static QJsonObject tokenAnswer();
    static QJsonObject profileAnswer(const FakeAccount &user);
    // Answers the sign-in routes of `server` for `user`.
    static void serveSignIn(FakeServer &server, const FakeAccount &user = {});
    // Starts a sign-in of `session` at `server` as `username`; the fake
    // accounts take any password.
    static void startSignIn(SessionManager &session, const QString &server, const QString &username,
        SavedLogin saved = SavedLogin::Keep);
    // Waits until a sign-in of `session` is over; true when it signed in.
    static bool signedIn(SessionManager &session);
    // Signs `session` in at `server` as `user` and waits for it.
    static bool signIn(SessionManager &session, FakeServer &server, const FakeAccount &user = {});

    // The sign-in routes for `user`; the next sign-in uses its name.
    void serveSignIn(const FakeAccount &user = {});
    void startSignIn(SavedLogin saved = SavedLogin::Keep);
    bool signIn(SavedLogin saved = SavedLogin::Keep);

    // Waits until every reply the client is waiting for has been handled.
    bool drained(int timeoutMs = 5000);

    // The requests sent to the server after sign-in, as "METHOD target".
    QStringList sent() const;

    QTemporaryDir installDir;
    FakeServer server;
    ApiClient api;
    AppSettings settings;
    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    std::unique_ptr<SessionManager> session;

private:
    QString m_username;
};
