#include "DevServerCalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

std::unique_ptr<DevServerRun> DevServerRun::start(const QString &fixtures)
{
    auto run = std::make_unique<DevServerRun>();
    QString error;
    if (!run->server.load(fixtures, &error)) {
        qWarning(
            "the development server cannot load %s: %s", qPrintable(fixtures), qPrintable(error));
        return nullptr;
    }
    if (!run->server.listen())
        return nullptr;
    run->calls = std::make_unique<DevServerCalls>(run->server);
    if (!run->calls->signIn())
        return nullptr;
    return run;
}

bool DevServerRun::copyFixtures(const QString &folder)
{
    const QString source = DevServer::defaultFixtures();
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString copy = folder + QLatin1Char('/') + file.mid(source.size() + 1);
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(file, copy))
            return false;
    }
    return true;
}

QJsonObject DevServerRun::readFixture(const QString &folder, const QString &name)
{
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

bool DevServerRun::writeFixture(
    const QString &folder, const QString &name, const QJsonObject &object)
{
    QFile file(folder + QLatin1Char('/') + name);
    const QByteArray bytes = QJsonDocument(object).toJson();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}
