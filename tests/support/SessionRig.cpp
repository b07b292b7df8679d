/*
 * Signs session managers in against a fake HTTP server for tests. A sign-in runs in three steps:
 * the two sign-in routes get their answers, the login starts, and the event loop runs until the
 * session is no longer busy. The static functions do this for a session and server passed in, and
 * the member overloads hand them the rig's own. The username passes between the members through
 * `m_username`, which the member `serveSignIn` sets and `startSignIn` reads.
 */
#include "SessionRig.h"

#include <QThreadPool>

SessionRig::SessionRig()
    : settings(nullptr, installDir.path())
{
    if (!server.listen())
        qFatal("fake server did not start");
    session = std::make_unique<SessionManager>(&api, &settings, nullptr, vault);
    // Also sets `m_username` to the default account's name, so a test may call `signIn` without
    // serving an account first.
    serveSignIn();
}

// Vault jobs of this session finish before the session and the store go.
SessionRig::~SessionRig()
{
    // Release comes before the wait, so that jobs held in the vault can end while the pool is
    // waited for. The limit is five seconds longer than the vault's own gate timeout.
    vault->release();
    SessionManager::vaultPool()->waitForDone(FakeVault::GateTimeoutMs + 5000);
}

QJsonObject SessionRig::tokenAnswer()
{
    return QJsonObject { { "token_type", "bearer" }, { "access_token", "tok-1" },
        { "expires_in", 900 } };
}

QJsonObject SessionRig::profileAnswer(const FakeAccount &user)
{
    return QJsonObject { { "username", user.username }, { "role", user.role }, { "id", user.id },
        { "hr_access", user.hrAccess } };
}

void SessionRig::serveSignIn(FakeServer &server, const FakeAccount &user)
{
    server.on("POST", QStringLiteral("/api/v1/auth/login"), FakeResponse::json(tokenAnswer()));
    server.on("GET", QStringLiteral("/api/v1/auth/me"), FakeResponse::json(profileAnswer(user)));
}

void SessionRig::startSignIn(
    SessionManager &session, const QString &server, const QString &username, SavedLogin saved)
{
    const QString password = QStringLiteral("parola");
    if (saved == SavedLogin::Keep)
        session.login(server, username, password);
    else
        session.loginWithOptions(server, username, password, saved == SavedLogin::Save);
}

bool SessionRig::signedIn(SessionManager &session)
{
    // A session still busy when the wait runs out counts as not signed in. One that is idle from
    // the start returns at once with its present state, so the login has to be started first.
    return TestSupport::waitUntil([&session] { return !session.busy(); })
        && session.authenticated();
}

bool SessionRig::signIn(SessionManager &session, FakeServer &server, const FakeAccount &user)
{
    serveSignIn(server, user);
    startSignIn(session, server.address(), user.username);
    return signedIn(session);
}

void SessionRig::serveSignIn(const FakeAccount &user)
{
    serveSignIn(server, user);
    m_username = user.username;
}

void SessionRig::startSignIn(SavedLogin saved)
{
    startSignIn(*session, server.address(), m_username, saved);
}

bool SessionRig::signIn(SavedLogin saved)
{
    startSignIn(saved);
    return signedIn(*session);
}

bool SessionRig::drained(int timeoutMs)
{
    // Holds at once when nothing is in flight, so call it after the action that sends.
    return TestSupport::waitUntil([this] { return api.inFlightCount() == 0; }, timeoutMs);
}

QStringList SessionRig::sent() const
{
    QStringList out;
    for (const FakeRequest &request : server.requests()) {
        // Skips the whole auth prefix, whenever the request was sent, so a test's expected list
        // needs no sign-in entries.
        if (request.path.startsWith(QLatin1String("/api/v1/auth/")))
            continue;
        out.append(QString::fromLatin1(request.method + ' ' + request.target));
    }
    return out;
}
