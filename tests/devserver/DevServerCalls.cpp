#include "DevServerCalls.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>

bool DevServerCalls::signIn(const QString &username, const QString &password)
{
    m_token.clear();
    const Answer answer = send("POST", QStringLiteral("/api/v1/auth/login"),
        { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
    m_token = answer.object.value(QLatin1String("access_token")).toString().toLatin1();
    return !m_token.isEmpty();
}

DevServerCalls::Answer DevServerCalls::send(
    const QByteArray &method, const QString &path, const QJsonObject &body)
{
    return sendBytes(method, path,
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
}

DevServerCalls::Answer DevServerCalls::sendBytes(const QByteArray &method, const QString &path,
    const QByteArray &body, const QByteArray &contentType)
{
    QNetworkRequest request(m_server.url().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!m_token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_token);
    QNetworkReply *reply = method == "GET" ? m_network.get(request)
                                           : m_network.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(5000);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.object = QJsonDocument::fromJson(answer.body).object();
    reply->deleteLater();
    return answer;
}

std::unique_ptr<DevServerRun> DevServerRun::start()
{
    auto run = std::make_unique<DevServerRun>();
    QString error;
    if (!run->server.load(DevServer::defaultFixtures(), &error) || !run->server.listen())
        return nullptr;
    run->calls = std::make_unique<DevServerCalls>(run->server);
    if (!run->calls->signIn())
        return nullptr;
    return run;
}
