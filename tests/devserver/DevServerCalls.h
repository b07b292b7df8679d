#pragma once

#include "DevServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>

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

    // Signs in as `username` with the development password; the token is
    // used by every later request.
    bool signIn(const QString &username = QStringLiteral("yonetici"));
    QByteArray token() const { return m_token; }

    // `method` `path` with `body` as JSON (none for a GET), with the token.
    Answer send(
        const QByteArray &method, const QString &path, const QJsonObject &body = QJsonObject());
    Answer get(const QString &path) { return send("GET", path); }

private:
    DevServer &m_server;
    QNetworkAccessManager m_network;
    QByteArray m_token;
};
