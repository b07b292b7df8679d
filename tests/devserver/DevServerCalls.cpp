/*
 * Sends HTTP requests to a development server and waits for the answers. A request goes down from
 * change or reviewed, which add record versions and a calculation token, through send, which
 * writes the JSON, to sendBytes, which adds the bearer token that signIn or setToken stored. The
 * versions are themselves read with get, so one changing call may cost several requests.
 * DevServerRun loads the fixtures, listens and signs in, in that order, and hands back null when a
 * step fails.
 */
#include "DevServerCalls.h"

#include "DevVersions.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>

bool DevServerCalls::signIn(const QString &username, const QString &password)
{
    // The old token goes first, so the login itself carries no Authorization header and a failed
    // login leaves no earlier session behind.
    m_token.clear();
    const Answer answer = send("POST", QStringLiteral("/api/v1/auth/login"),
        { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
    // An answer without a string access_token turns into an empty token here, which is what makes
    // the result false.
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
    // The path is resolved as a URL, so a query written into it, as idsAt does, reaches the server
    // as a query.
    QNetworkRequest request(m_server.url().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!m_token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_token);
    QNetworkReply *reply = method == "GET" ? m_network.get(request)
                                           : m_network.sendCustomRequest(request, method, body);
    // Work at a company's scale takes what it takes: the answer is awaited.
    TestSupport::awaitFinished(reply);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // A bare array or a body that is not JSON leaves `object` empty; idsAt therefore parses `body`
    // itself.
    answer.object = QJsonDocument::fromJson(answer.body).object();
    reply->deleteLater();
    return answer;
}

DevServerCalls::Answer DevServerCalls::change(
    const QByteArray &method, const QString &path, const QJsonObject &body)
{
    return send(method, path, withVersions(method, path, body));
}

QJsonObject DevServerCalls::withVersions(
    const QByteArray &method, const QString &path, QJsonObject body)
{
    FakeRequest asked;
    asked.method = method;
    asked.path = path;
    // The version a record holds now, as a read of it answers.
    const auto versionOf = [this](const DevVersions::Token &token, const QString &record) {
        // The version is read from the server at this moment. A record without one counts as 0, or
        // as null where the version is an updated_at time.
        const QJsonValue held = get(record).object.value(token.field);
        if (held.isUndefined() || held.isNull())
            return token.field == QLatin1String("updated_at") ? QJsonValue() : QJsonValue(0);
        return held;
    };
    for (const DevVersions::Token *token : DevVersions::tokensOf(method, path)) {
        if (token->record.isEmpty())
            continue;
        const QString key = token->key.section(QLatin1Char('.'), -1);
        if (!token->key.startsWith(QLatin1String("lines."))) {
            const QString record = DevVersions::recordOf(*token, asked, body);
            // A token with a `when` applies only if the body holds that member with a value other
            // than null.
            if (!body.contains(key) && !record.isEmpty()
                && (token->when.isEmpty()
                    || (body.contains(token->when) && !body.value(token->when).isNull())))
                body.insert(key, versionOf(*token, record));
            continue;
        }
        QJsonArray lines = body.value(QLatin1String("lines")).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QJsonObject line = lines.at(i).toObject();
            const QString record = DevVersions::recordOf(*token, asked, line);
            if (line.contains(key) || record.isEmpty() || !line.contains(token->when))
                continue;
            line.insert(key, versionOf(*token, record));
            // QJsonArray hands out copies, so the changed line has to be put back, and the array
            // back into the body below.
            lines.replace(i, line);
        }
        if (body.contains(QLatin1String("lines")))
            body.insert(QLatin1String("lines"), lines);
    }
    return body;
}

DevServerCalls::Answer DevServerCalls::reviewed(
    const QString &preview, const QString &path, QJsonObject body)
{
    // The preview is sent with the versions the save route needs, not those of its own path, so
    // both work from the same records.
    const Answer calculated = send("POST", preview, withVersions("POST", path, body));
    const bool purchase = path == QLatin1String("/api/v1/purchase-receipts");
    const QJsonValue token = calculated.object.value(
        purchase ? QLatin1String("calculation_hash") : QLatin1String("expected_hash"));
    if (token.isString())
        body.insert(
            purchase ? QLatin1String("expected_calculation_hash") : QLatin1String("expected_hash"),
            token);
    // The versions added for the preview went into a copy; change reads them again for the save.
    return change("POST", path, body);
}

QStringList DevServerCalls::idsAt(const QString &list)
{
    const QJsonDocument answer = QJsonDocument::fromJson(
        get(list + QStringLiteral("?page=1&page_number=1&page_size=100")).body);
    // Some lists answer a bare array, others a page object with its rows in "items".
    const QJsonArray rows = answer.isArray()
        ? answer.array()
        : answer.object().value(QLatin1String("items")).toArray();
    QStringList ids;
    for (const QJsonValue &row : rows) {
        const QString id = row.toObject().value(QLatin1String("id")).toString();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

QString DevServerCalls::listOf(const QString &before)
{
    if (before == QLatin1String("/api/v1/fx/products"))
        return QStringLiteral("/api/v1/products");
    if (before == QLatin1String("/api/v1/catalogs/rules"))
        return QStringLiteral("/api/v1/suppliers");
    if (before.startsWith(QLatin1String("/api/v1/catalogs/rules/")))
        return QStringLiteral("/api/v1/catalogs/manufacturers");
    if (before == QLatin1String("/api/v1/catalogs/entries")) {
        // The entries of the first catalog that has two.
        for (const QString &catalog : idsAt(QStringLiteral("/api/v1/catalogs"))) {
            const QString entries = QStringLiteral("/api/v1/catalogs/%1/entries").arg(catalog);
            if (idsAt(entries).size() >= 2)
                return entries;
        }
    }
    return before;
}

QString DevServerCalls::filled(const QString &route)
{
    QString path;
    for (const QString &part : route.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QLatin1String("*") && !part.startsWith(QLatin1Char('{'))) {
            path += QLatin1Char('/') + part;
            continue;
        }
        const QStringList ids = idsAt(listOf(path));
        path += QLatin1Char('/') + (ids.isEmpty() ? QStringLiteral("kayit-0001") : ids.first());
    }
    return path;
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
    // The calls hold a reference to the server, which stays in place inside the heap object. As
    // the later member, they are destroyed before it.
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
        // Cuts the source folder and its slash: "/a/fix/x/y.json" below "/a/fix" becomes
        // "x/y.json".
        const QString copy = folder + QLatin1Char('/') + file.mid(source.size() + 1);
        // QFile::copy does not overwrite, so a file already in the target folder makes the whole
        // copy fail.
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(file, copy))
            return false;
    }
    return true;
}

QJsonObject DevServerRun::readFixture(const QString &folder, const QString &name)
{
    QFile file(folder + QLatin1Char('/') + name);
    // A file that cannot be opened and one that holds no JSON object both give an empty object.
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
