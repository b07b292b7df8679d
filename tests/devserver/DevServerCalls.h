#pragma once

#include "DevServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>

#include <memory>

// Requests to a development server as the tests of its answers send them:
// JSON in, JSON out, each awaited.
class DevServerCalls
{
public:
    struct Answer
    {
        int status = 0;
        QJsonObject object;
        QByteArray body;
    };

    explicit DevServerCalls(DevServer &server)
        : m_server(server)
    {
    }

    // Signs in as `username` with `password` (the development password
    // unless given); the token is used by every later request, and is
    // empty after a refused sign-in.
    bool signIn(const QString &username = QStringLiteral("yonetici"),
        const QString &password = QStringLiteral("yarnelit-gelistirme"));
    QByteArray token() const { return m_token; }
    // Sends the later requests with `token` (none: without a session).
    void setToken(const QByteArray &token) { m_token = token; }

    // `method` `path` with `body` as JSON (none for a GET), with the token.
    Answer send(
        const QByteArray &method, const QString &path, const QJsonObject &body = QJsonObject());
    Answer get(const QString &path) { return send("GET", path); }
    // `method` `path` with `body` and the versions of the records it
    // changes that its route is sent with (DevVersions), each read from the
    // server as a client reads a record before it changes it; a version the
    // body holds already is sent as it is.
    Answer change(const QByteArray &method, const QString &path, const QJsonObject &body);
    // `body` saved at `path` as its calculation or preview at `preview`
    // answered it: with the token of that answer ("expected_hash", for a
    // purchase receipt "expected_calculation_hash") and the versions it is
    // sent with, as `change` reads them.
    Answer reviewed(const QString &preview, const QString &path, QJsonObject body);
    // `body` with the versions `change` sends it with.
    QJsonObject withVersions(const QByteArray &method, const QString &path, QJsonObject body);
    // `method` `path` with `body` as it is, byte for byte, labelled with
    // `contentType`.
    Answer sendBytes(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &contentType = QByteArrayLiteral("application/json"));

    // The ids of the rows that the list `list` answers, its first hundred.
    QStringList idsAt(const QString &list);
    // Where the records of the segment after `before` are listed: that path
    // itself, or the list a record of a route stands for there
    // ("/api/v1/fx/products" names a product of "/api/v1/products").
    QString listOf(const QString &before);
    // `route` with a record of the store in each star or brace
    // ("/api/v1/customers/*"): the first of the list it stands in, or an id
    // of nothing where no list holds one. The reads of lists that are not
    // there are reported as missing.
    QString filled(const QString &route);

private:
    DevServer &m_server;
    QNetworkAccessManager m_network;
    QByteArray m_token;
};

// A development server of its own on the fixtures, signed in as the
// development master: where each test of the server's answers starts.
struct DevServerRun
{
    DevServer server;
    std::unique_ptr<DevServerCalls> calls;

    // On `fixtures`, the development fixtures unless given. Null when the
    // server could not load them, listen or sign in.
    static std::unique_ptr<DevServerRun> start(
        const QString &fixtures = DevServer::defaultFixtures());

    // A copy of the development fixtures in `folder`, for a test to change
    // before it starts a server on it.
    static bool copyFixtures(const QString &folder);
    // The JSON object of the fixture file `name` (a path below `folder`), and
    // that file written again as `object`.
    static QJsonObject readFixture(const QString &folder, const QString &name);
    static bool writeFixture(const QString &folder, const QString &name, const QJsonObject &object);
};
