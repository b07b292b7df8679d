/*
 * Runs a real session and accounts controller against a fake HTTP server and a fake credential
 * store, and offers both ends to a test. The test sets answers with route() or setUsers(), signs
 * in with signIn(), and then reads back which requests arrived. Answers marked as held wait until
 * release(), so a test can look at the state in between. The settings store is emptied for each
 * new backend, so two of them should not be in use at once.
 */
#include "QmlAccountsBackend.h"

#include "AccountsController.h"
#include "ApiClient.h"
#include "AppSettings.h"
#include "FakeServer.h"
#include "FakeVault.h"
#include "SessionManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJSValue>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>

// The order of the members matters: settings takes its path from installDir, session takes
// pointers to api and settings and shares the vault, and accounts builds on session. Destruction
// runs in reverse, so each goes before what it points to.
struct QmlAccountsBackend::Parts
{
    Parts()
        : settings(nullptr, installDir.path())
        , session(&api, &settings, nullptr, vault)
        , accounts(&api, &session)
    {
    }

    QTemporaryDir installDir;
    FakeServer server;
    ApiClient api;
    AppSettings settings;
    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    SessionManager session;
    AccountsController accounts;
};

namespace {

// Every backend starts from empty settings, also within one test process.
bool clearStore()
{
    QSettings store;
    store.clear();
    store.sync();
    return true;
}

} // namespace

// The comma expression empties the store before Parts is made, so that AppSettings is built over
// an empty one.
QmlAccountsBackend::QmlAccountsBackend(QObject *parent)
    : QObject(parent)
    , d((clearStore(), std::make_unique<Parts>()))
{
    if (!d->server.listen())
        qFatal("fake server did not start");
    d->server.on("POST", QStringLiteral("/api/v1/auth/login"),
        FakeResponse::json(QJsonObject { { "access_token", "tok-qml" }, { "expires_in", 900 } }));
    // An empty list is in place from the start, so a test that does not care about users still
    // gets an answer to the request.
    setUsers({}, 0);
}

// `d` is destroyed after this body, so the vault and the session still exist while the pool is
// waited for. The wait is bounded, in milliseconds.
QmlAccountsBackend::~QmlAccountsBackend()
{
    // Store jobs of this session finish before the store goes away.
    SessionManager::vaultPool()->waitForDone(FakeVault::GateTimeoutMs + 5000);
}

// Points into Parts, as session() and settings() do: the backend keeps ownership, and the pointer
// is dead once the backend is.
AccountsController *QmlAccountsBackend::controller() const
{
    return &d->accounts;
}

SessionManager *QmlAccountsBackend::session() const
{
    return &d->session;
}

AppSettings *QmlAccountsBackend::settings() const
{
    return &d->settings;
}

QString QmlAccountsBackend::serverAddress() const
{
    return d->server.address();
}

void QmlAccountsBackend::route(
    const QString &method, const QString &path, int status, const QVariant &answer, bool held)
{
    // A JavaScript object or list arrives wrapped; unwrap it into plain variants.
    const QVariant plain = answer.userType() == qMetaTypeId<QJSValue>()
        ? answer.value<QJSValue>().toVariant()
        : answer;
    // From 400 up the answer is taken as the text of an error; below that it becomes the JSON
    // body. So 409 takes a string, and 200 a map or a list.
    FakeResponse response = status >= 400
        ? FakeResponse::error(status, plain.toString())
        : FakeResponse::json(QJsonValue::fromVariant(plain), status);
    if (held)
        response.held();
    d->server.on(method.toLatin1(), path, response);
}

// `total` is not derived from `users`: two users with a total of 120 imitate the first page of a
// longer list.
void QmlAccountsBackend::setUsers(const QVariantList &users, int total, bool held)
{
    route(QStringLiteral("GET"), QStringLiteral("/api/v1/users"), 200,
        QVariantMap { { "items", users }, { "total", total } }, held);
}

int QmlAccountsBackend::heldCount() const
{
    return d->server.heldCount();
}

void QmlAccountsBackend::release()
{
    d->server.releaseAll();
}

QVariantList QmlAccountsBackend::requests() const
{
    QVariantList list;
    const QList<FakeRequest> received = d->server.requests();
    for (const FakeRequest &request : received) {
        list.append(QVariantMap { { "method", QString::fromLatin1(request.method) },
            { "target", QString::fromLatin1(request.target) }, { "path", request.path },
            { "body", request.json().toVariant() } });
    }
    return list;
}

int QmlAccountsBackend::requestCount(const QString &method, const QString &path) const
{
    return d->server.requestCount(method.toLatin1(), path);
}

void QmlAccountsBackend::clearRequests()
{
    d->server.clearRequests();
}

void QmlAccountsBackend::signIn(
    const QString &role, const QString &userId, bool hrAccess, bool remember)
{
    // Set before the login starts, so that the profile with this role and HR access is ready when
    // it is asked for.
    d->server.on("GET", QStringLiteral("/api/v1/auth/me"),
        FakeResponse::json(QJsonObject { { "username", "ayse" }, { "role", role }, { "id", userId },
            { "hr_access", hrAccess } }));
    d->session.loginWithOptions(
        d->server.address(), QStringLiteral("ayse"), QStringLiteral("parola"), remember);
}

// Counts in the vault itself rather than asking the session, so it shows what was really stored.
int QmlAccountsBackend::storedCredentials() const
{
    return d->vault->itemCount();
}

void QmlAccountsBackend::setCredentialRemovalFails(bool fails)
{
    d->vault->setRemoveFails(fails);
}
