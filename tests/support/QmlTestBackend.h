#pragma once

#include "ApiClient.h"
#include "AppSettings.h"
#include "FakeServer.h"
#include "FxController.h"
#include "InventoryController.h"
#include "LookupController.h"
#include "SessionManager.h"

#include <QJSValue>
#include <QObject>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class FakeVault;

// The client's core as QML tests see it: a fake server on loopback, the REST
// client, local settings over a temporary install folder, a session manager
// with an in-memory vault and the lookup service, built in the order the
// application builds them. QML tests create it, add routes, sign in and read
// what the server received.
//
// The inventory and exchange-rate controllers are built on the same session
// the first time a test asks for them, so tests that do not use them see no
// requests of theirs.
//
// A response description (a map) says what a route answers:
//   json     the JSON body (object or array)
//   status   HTTP status (default 200, or 400 with "error")
//   error    a message: answer with the server's error body instead of json
//   held     wait for release() before answering
//   delayMs  wait this long before answering
class QmlTestBackend : public QObject
{
    Q_OBJECT

    Q_PROPERTY(LookupController *lookup READ lookup CONSTANT)
    Q_PROPERTY(SessionManager *session READ session CONSTANT)
    Q_PROPERTY(ApiClient *api READ api CONSTANT)
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(InventoryController *inventory READ inventory CONSTANT)
    Q_PROPERTY(FxController *fx READ fx CONSTANT)
    Q_PROPERTY(QString serverAddress READ serverAddress CONSTANT)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestsChanged)

public:
    explicit QmlTestBackend(QObject *parent = nullptr);
    ~QmlTestBackend() override;

    LookupController *lookup() const { return m_lookup.get(); }
    SessionManager *session() const { return m_session.get(); }
    ApiClient *api() const { return m_api.get(); }
    AppSettings *settings() const { return m_settings.get(); }
    InventoryController *inventory();
    FxController *fx();
    QString serverAddress() const { return m_server.address(); }
    int requestCount() const { return m_server.requestCount(); }

    FakeServer *server() { return &m_server; }
    FakeVault *vault() const { return m_vault.get(); }

    // Answers `method` `path` with `json`; `options` as in a response description.
    Q_INVOKABLE void route(const QString &method, const QString &path, const QJSValue &json,
        const QVariantMap &options = QVariantMap());
    // Answers with the server's error body.
    Q_INVOKABLE void routeError(
        const QString &method, const QString &path, int status, const QString &message);
    // Calls `handler(request)` for each request; it returns a response description.
    Q_INVOKABLE void routeFunction(
        const QString &method, const QString &path, const QJSValue &handler);
    Q_INVOKABLE void clearRoutes();

    // Every request received, oldest first, as maps of "method", "target" (as
    // sent), "path" (decoded), "query" (decoded values by key), "headers"
    // (lower-case names) and "body" (text) with "json" (the body parsed).
    Q_INVOKABLE QVariantList requests() const;
    Q_INVOKABLE QVariantList requestsTo(const QString &path) const;
    Q_INVOKABLE QVariantMap lastRequest() const;
    Q_INVOKABLE void clearRequests();

    // Held answers wait in arrival order.
    Q_INVOKABLE int heldCount() const { return m_server.heldCount(); }
    Q_INVOKABLE void release(int index = 0);
    // Requests the REST client has sent and not yet settled.
    Q_INVOKABLE int repliesAwaited() const { return m_api->inFlightCount(); }
    Q_INVOKABLE void releaseAll();

    // Adds the sign-in routes (token and profile with `role`) and starts a
    // sign-in against the fake server; `session.authenticated` turns true
    // when it is done.
    Q_INVOKABLE void signIn(const QString &username = QStringLiteral("ayse"),
        const QString &role = QStringLiteral("MASTER"));
    Q_INVOKABLE void signOut();

signals:
    void requestsChanged();

private:
    FakeResponse describe(const QVariantMap &description) const;
    static QVariantMap toMap(const FakeRequest &request);

    QTemporaryDir m_installDir;
    FakeServer m_server;
    std::unique_ptr<ApiClient> m_api;
    std::unique_ptr<AppSettings> m_settings;
    std::shared_ptr<FakeVault> m_vault;
    std::unique_ptr<SessionManager> m_session;
    std::unique_ptr<LookupController> m_lookup;
    std::unique_ptr<InventoryController> m_inventory;
    std::unique_ptr<FxController> m_fx;
};
