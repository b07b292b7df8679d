#include "QmlTestBackend.h"

#include "FakeVault.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QtQml/qqml.h>

QmlTestBackend::QmlTestBackend(QObject *parent)
    : QObject(parent)
{
    if (!m_server.listen())
        qWarning("QmlTestBackend: the fake server did not start");
    m_api = std::make_unique<ApiClient>();
    m_settings = std::make_unique<AppSettings>(nullptr, m_installDir.path());
    m_vault = std::make_shared<FakeVault>();
    m_session = std::make_unique<SessionManager>(m_api.get(), m_settings.get(), nullptr, m_vault);
    m_lookup = std::make_unique<LookupController>(m_api.get(), m_session.get());
    connect(&m_server, &FakeServer::requestReceived, this, &QmlTestBackend::requestsChanged);
    // QML reads the members through the properties; they stay ours.
    for (QObject *member : std::initializer_list<QObject *> {
             m_api.get(), m_settings.get(), m_session.get(), m_lookup.get() })
        QJSEngine::setObjectOwnership(member, QJSEngine::CppOwnership);
}

// Members go in the reverse order of their building: the controllers, the
// lookup and the session before the client they use, the server and the
// folder last.
QmlTestBackend::~QmlTestBackend() = default;

InventoryController *QmlTestBackend::inventory()
{
    if (!m_inventory) {
        m_inventory = std::make_unique<InventoryController>(m_api.get(), m_session.get());
        QJSEngine::setObjectOwnership(m_inventory.get(), QJSEngine::CppOwnership);
    }
    return m_inventory.get();
}

FxController *QmlTestBackend::fx()
{
    if (!m_fx) {
        m_fx = std::make_unique<FxController>(m_api.get(), m_session.get());
        QJSEngine::setObjectOwnership(m_fx.get(), QJSEngine::CppOwnership);
    }
    return m_fx.get();
}

FakeResponse QmlTestBackend::describe(const QVariantMap &description) const
{
    FakeResponse response;
    if (description.contains(QStringLiteral("error"))) {
        response = FakeResponse::error(description.value(QStringLiteral("status"), 400).toInt(),
            description.value(QStringLiteral("error")).toString());
    } else {
        response
            = FakeResponse::json(QJsonValue::fromVariant(description.value(QStringLiteral("json"))),
                description.value(QStringLiteral("status"), 200).toInt());
    }
    if (description.value(QStringLiteral("held")).toBool())
        response.held();
    const int delay = description.value(QStringLiteral("delayMs")).toInt();
    if (delay > 0)
        response.delayed(delay);
    return response;
}

void QmlTestBackend::route(
    const QString &method, const QString &path, const QJSValue &json, const QVariantMap &options)
{
    QVariantMap description = options;
    description.insert(QStringLiteral("json"), json.toVariant());
    m_server.on(method.toUtf8(), path, describe(description));
}

void QmlTestBackend::routeError(
    const QString &method, const QString &path, int status, const QString &message)
{
    m_server.on(method.toUtf8(), path, FakeResponse::error(status, message));
}

void QmlTestBackend::routeFunction(
    const QString &method, const QString &path, const QJSValue &handler)
{
    if (!handler.isCallable()) {
        qWarning("QmlTestBackend::routeFunction: the handler is not a function");
        return;
    }
    m_server.on(method.toUtf8(), path, [this, handler](const FakeRequest &request) {
        QJSValue callable = handler;
        QJSEngine *engine = qjsEngine(this);
        const QJSValue argument = engine ? engine->toScriptValue(toMap(request)) : QJSValue();
        const QJSValue answer = callable.call({ argument });
        if (answer.isError()) {
            qWarning("QmlTestBackend: route handler failed: %s", qPrintable(answer.toString()));
            return FakeResponse::error(500, QStringLiteral("Test route failed"));
        }
        return describe(answer.toVariant().toMap());
    });
}

void QmlTestBackend::clearRoutes()
{
    m_server.clearRoutes();
}

QVariantMap QmlTestBackend::toMap(const FakeRequest &request)
{
    QVariantMap query;
    for (const auto &item : request.query.queryItems(QUrl::FullyDecoded))
        query.insert(item.first, item.second);
    QVariantMap headers;
    for (const auto &header : request.headers)
        headers.insert(
            QString::fromLatin1(header.first).toLower(), QString::fromLatin1(header.second));
    return QVariantMap {
        { QStringLiteral("method"), QString::fromLatin1(request.method) },
        { QStringLiteral("target"), QString::fromLatin1(request.target) },
        { QStringLiteral("path"), request.path },
        { QStringLiteral("query"), query },
        { QStringLiteral("headers"), headers },
        { QStringLiteral("body"), QString::fromUtf8(request.body) },
        { QStringLiteral("json"), request.json().toVariant() },
    };
}

QVariantList QmlTestBackend::requests() const
{
    QVariantList list;
    for (const FakeRequest &request : m_server.requests())
        list.append(toMap(request));
    return list;
}

QVariantList QmlTestBackend::requestsTo(const QString &path) const
{
    QVariantList list;
    for (const FakeRequest &request : m_server.requestsTo(path))
        list.append(toMap(request));
    return list;
}

QVariantMap QmlTestBackend::lastRequest() const
{
    return m_server.requestCount() > 0 ? toMap(m_server.lastRequest()) : QVariantMap();
}

void QmlTestBackend::clearRequests()
{
    m_server.clearRequests();
    emit requestsChanged();
}

void QmlTestBackend::release(int index)
{
    m_server.release(index);
    emit requestsChanged();
}

void QmlTestBackend::releaseAll()
{
    m_server.releaseAll();
    emit requestsChanged();
}

void QmlTestBackend::signIn(const QString &username, const QString &role)
{
    m_server.on("POST", QStringLiteral("/api/v1/auth/login"),
        FakeResponse::json(QJsonObject { { "access_token", "tok-qml" }, { "expires_in", 900 } }));
    m_server.on("GET", QStringLiteral("/api/v1/auth/me"),
        FakeResponse::json(
            QJsonObject { { "username", username }, { "role", role }, { "id", "u-1" } }));
    m_session->login(m_server.address(), username, QStringLiteral("parola"));
}

void QmlTestBackend::signOut()
{
    m_session->logout();
}
