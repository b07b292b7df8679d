#include "DevServer.h"

#include "DevBodyLimits.h"
#include "DevCatalogImports.h"
#include "DevDecimal.h"
#include "DevHostile.h"
#include "DevListQuery.h"
#include "DevRecordsInUse.h"
#include "DevRequestChecks.h"
#include "DevRights.h"
#include "DevServerReferences.h"
#include "DevVersions.h"
#include "DevWriteKeys.h"
#include "DevWriteKinds.h"
#include "DevWriteRoutes.h"
#include "DevWriteValues.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

namespace {

// The token of a request's "Authorization: Bearer <token>", or none.
QByteArray bearer(const FakeRequest &request)
{
    const QByteArray header = request.header("Authorization");
    const QByteArray prefix("Bearer ");
    return header.startsWith(prefix) ? header.mid(prefix.size()) : QByteArray();
}

bool readJson(const QString &file, QJsonDocument *document, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot be read").arg(file);
        return false;
    }
    QJsonParseError parse {};
    *document = QJsonDocument::fromJson(in.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: %2 at offset %3")
                     .arg(file, parse.errorString())
                     .arg(parse.offset);
        return false;
    }
    return true;
}

// Files served as they are, by extension: the content type they are sent with.
QByteArray binaryContentType(const QString &suffix)
{
    static const QHash<QString, QByteArray> types {
        { QStringLiteral("pdf"), QByteArrayLiteral("application/pdf") },
        { QStringLiteral("jpg"), QByteArrayLiteral("image/jpeg") },
        { QStringLiteral("xlsx"),
            QByteArrayLiteral(
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") },
        { QStringLiteral("zip"), QByteArrayLiteral("application/zip") },
    };
    return types.value(suffix);
}

// The text of `value` inside its JSON quotes.
QByteArray jsonText(const QString &value)
{
    const QByteArray quoted = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return quoted.mid(2, quoted.size() - 4);
}

// A list answer (an object whose "items" is a list of records) with `rows`
// rows: its own, then copies of them, each copy under an id, a code and a
// stock code of its own, so that no two rows name the same record. Any
// other answer unchanged.
//
// Each row is written once, with a mark where a copy's own values go, and
// the copies are that text with the marks replaced: a document of tens of
// thousands of rows built whole, and every copy made as a record of its
// own, took the sanitizer build longer than the client waits for the first
// byte of an answer.
FakeResponse oversized(const FakeResponse &answer, int rows)
{
    if (answer.status < 200 || answer.status > 299)
        return answer;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    QJsonObject list = document.object();
    const QJsonArray items = list.value(QLatin1String("items")).toArray();
    if (!document.isObject() || items.isEmpty() || items.size() >= rows)
        return answer;

    struct Mark
    {
        QByteArray mark;
        QByteArray value;
    };
    struct Row
    {
        QByteArray text;
        QList<Mark> marks;
    };
    QList<Row> copies;
    for (const QJsonValue item : items) {
        QJsonObject row = item.toObject();
        Row copy;
        for (const char *key : { "id", "code", "sku" }) {
            const QJsonValue value = row.value(QLatin1String(key));
            if (!value.isString())
                continue;
            const QByteArray mark = QByteArrayLiteral("@@copy-of-") + key + "@@";
            copy.marks.append({ mark, jsonText(value.toString()) + "-copy-" });
            row.insert(QLatin1String(key), QString::fromLatin1(mark));
        }
        copy.text = QJsonDocument(row).toJson(QJsonDocument::Compact);
        copies.append(copy);
    }

    list.remove(QLatin1String("items"));
    list.insert(QLatin1String("total"), rows);
    // The other keys of the list, then its rows.
    QByteArray body = QJsonDocument(list).toJson(QJsonDocument::Compact);
    body.chop(1);
    body += list.isEmpty() ? QByteArrayLiteral("\"items\":[") : QByteArrayLiteral(",\"items\":[");
    body.reserve(body.size() + qsizetype(rows) * (copies.constFirst().text.size() + 16));
    for (const QJsonValue row : items)
        body += QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact) + ',';
    for (int copy = 1, written = int(items.size()); written < rows; ++copy) {
        const QByteArray number = QByteArray::number(copy);
        for (qsizetype i = 0; i < copies.size() && written < rows; ++i, ++written) {
            QByteArray text = copies.at(i).text;
            for (const Mark &mark : copies.at(i).marks)
                text.replace(mark.mark, mark.value + number);
            body += text;
            body += ',';
        }
    }
    body.chop(1);
    body += "]}";
    FakeResponse shown = answer;
    shown.body = body;
    return shown;
}

// The decimals of a write sent as another kind than text, and those the
// server cannot keep: each worked out once a request.
QStringList untypedOf(const FakeRequest &request)
{
    return request
        .derived("untyped", [&request] { return QVariant(DevDecimal::untyped(request.json())); })
        .toStringList();
}

QStringList unheldOf(const FakeRequest &request)
{
    return request
        .derived("unheld", [&request] { return QVariant(DevDecimal::unheld(request.json())); })
        .toStringList();
}

// The body that a catalog JSON file is sent in past which its preview is
// worked out apart.
constexpr qsizetype kApartJsonBytes = 512 * 1024;

} // namespace

DevServer::DevServer(QObject *parent)
    : QObject(parent)
{
    m_server.setFallback([this](const FakeRequest &request) { return serve(request); });
    m_server.setBodyLimits(&DevBodyLimits::of);
    // Answers are dated by the clock the records are stamped with: a record
    // made before a write was sent is dated before the write's answer.
    m_server.setDateClock([] { return DevFixtures::instant(DevFixtures::now()); });
    setClock(nullptr);
    m_apart.setMaxThreadCount(kApartThreads);
}

DevServer::~DevServer()
{
    // The work under way ends before the server does; what it would answer
    // is dropped with the server.
    m_apart.clear();
    m_apart.waitForDone();
}

void DevServer::setClock(Clock clock)
{
    if (clock) {
        m_clock = std::move(clock);
        return;
    }
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    m_clock = [started] { return started->elapsed(); };
}

QString DevServer::defaultFixtures()
{
    return QStringLiteral(YARNELIT_DEVSERVER_FIXTURES);
}

void DevServer::setKeepRequestLog(bool keep)
{
    disconnect(m_logCleaner);
    if (!keep) {
        m_logCleaner = connect(
            &m_server, &FakeServer::requestReceived, this, [this] { m_server.clearRequests(); },
            Qt::QueuedConnection);
    }
}

bool DevServer::load(const QString &fixturesDir, QString *error)
{
    m_server.clearRoutes();
    m_variants.clear();
    m_keys.clear();
    m_resources.clear();
    m_missing.clear();
    const QDir dir(fixturesDir);
    if (!dir.exists()) {
        *error = QStringLiteral("%1: no such folder").arg(fixturesDir);
        return false;
    }
    if (!loadResources(dir.filePath(QStringLiteral("resources")), error))
        return false;
    m_fixtures = DevFixtures();
    m_fixtures.setFolder(dir.filePath(QStringLiteral("resources")));
    if (!m_accounts.load(dir.filePath(QStringLiteral("accounts.json")), m_fixtures, error))
        return false;
    m_documents.load(m_fixtures, &m_stock);
    m_stock.load(m_fixtures);
    m_reports.load(m_fixtures, &m_stock);
    m_quotes.load(m_fixtures, &m_stock);
    m_products.load(m_fixtures, &m_stock);
    m_counts.load(m_fixtures, &m_products, &m_stock);
    m_lists.load(m_fixtures);
    m_hr.load(m_fixtures);
    m_finance.load(m_fixtures);
    m_previews.clear();
    m_catalogs.load(m_fixtures, &m_stock, &m_counts, &m_photos, &m_previews);
    m_labels.load(m_fixtures);
    m_field.load(m_fixtures, &m_documents, &m_stock);
    m_photos.load(m_fixtures, &m_previews);
    m_stockImports.load(m_fixtures, &m_stock, &m_previews);
    for (const QString &route : DevServerDocuments::fixedRoutes() + DevServerQuotes::fixedRoutes()
            + DevServerStock::fixedRoutes() + DevServerProducts::fixedRoutes()
            + DevServerCounts::fixedRoutes() + DevServerHr::fixedRoutes()
            + DevServerFinance::fixedRoutes() + DevServerCatalogs::fixedRoutes()
            + DevServerLabels::fixedRoutes() + DevServerField::fixedRoutes()
            + DevServerReports::fixedRoutes() + DevServerPhotos::fixedRoutes()
            + DevStockImports::fixedRoutes()) {
        const qsizetype space = route.indexOf(QLatin1Char(' '));
        const QByteArray method = route.left(space).toLatin1();
        const QString path = route.mid(space + 1);
        m_resources.removeAll(route);
        m_resources.append(route + QStringLiteral(" (computed)"));
        m_server.on(method, path, [this](const FakeRequest &request) { return serve(request); });
    }
    m_resources.sort();

    m_server.on("POST", QStringLiteral("/api/v1/auth/login"),
        [this](const FakeRequest &request) { return login(request); });
    m_server.on("GET", QStringLiteral("/api/v1/auth/me"),
        [this](const FakeRequest &request) { return profile(request); });
    return true;
}

FakeResponse DevServer::serve(const FakeRequest &request)
{
    const std::function<void(const FakeRequest &)> work = apartWork(request);
    if (!work)
        return named(answer(request));
    // What takes long is worked out on a thread of its own, from the
    // request (and what the store held when it came); then the request is
    // carried out here, as any other, with that work done. Meanwhile the
    // other connections are answered.
    FakeResponse later;
    later.later = [this, request, work](const FakeResponse::Answer &answered) {
        m_apart.start([this, apart = request.apart(), request, answered, work]() mutable {
            work(apart);
            QMetaObject::invokeMethod(
                this,
                [this, apart = std::move(apart), request, answered]() mutable {
                    // The request alone holds what was worked out: what
                    // it takes to change is not copied.
                    request.adopt(apart);
                    apart = FakeRequest();
                    answered(named(answer(request)));
                },
                Qt::QueuedConnection);
        });
    };
    return later;
}

std::function<void(const FakeRequest &)> DevServer::apartWork(const FakeRequest &request)
{
    if (request.method != "POST")
        return {};
    static const QRegularExpression photo(QStringLiteral("^/api/v1/products/[^/]+/photos$"));
    const bool file = (request.path == QLatin1String("/api/v1/catalogs/imports/preview")
                          && request.body.size() > kApartJsonBytes)
        || request.path == QLatin1String("/api/v1/photo-import/preview")
        || request.path == QLatin1String("/api/v1/catalogs/packages/preview")
        || photo.match(request.path).hasMatch();
    const bool apply = request.path.startsWith(QLatin1String("/api/v1/catalogs/"))
        && request.path.endsWith(QLatin1String("/apply"));
    if (!file && !apply)
        return {};
    // Only for an account that may send it: a refusal is answered at once.
    const QJsonObject account = accountOf(request);
    if (account.isEmpty()
        || !DevRights::grants(account, DevRights::required(request.method, request.path)))
        return {};
    if (file)
        return &DevServer::prepare;
    const std::function<void(const FakeRequest &)> applying = m_catalogs.applyApart(request);
    if (!applying)
        return {};
    return [applying](const FakeRequest &work) {
        prepare(work);
        applying(work);
    };
}

void DevServer::prepare(const FakeRequest &work)
{
    work.json();
    DevRequestChecks::faultyField(work);
    untypedOf(work);
    unheldOf(work);
    DevServerKeys::fingerprintOf(work);
    DevCatalogImports::prepare(work);
    DevServerPhotos::prepare(work);
}

FakeResponse DevServer::named(const FakeResponse &answer)
{
    if (answer.status != 422)
        return answer;
    QJsonObject body = QJsonDocument::fromJson(answer.body).object();
    QJsonObject error = body.value(QLatin1String("error")).toObject();
    const QJsonArray fields = error.value(QLatin1String("fields")).toArray();
    if (fields.size() <= kNamedFields)
        return answer;
    QJsonArray named;
    for (qsizetype i = 0; i < kNamedFields; ++i)
        named.append(fields.at(i));
    error.insert(QLatin1String("fields"), named);
    error.insert(QLatin1String("message"),
        error.value(QLatin1String("message")).toString()
            + QStringLiteral(" İlk %1 alan adıyla verildi; %2 alan daha hatalı.")
                  .arg(kNamedFields)
                  .arg(fields.size() - kNamedFields));
    body.insert(QLatin1String("error"), error);
    FakeResponse shown = answer;
    shown.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return shown;
}

FakeResponse DevServer::answer(const FakeRequest &request)
{
    // Without a live session nothing else of a request is looked at: not
    // its path, its rights or its body.
    const QJsonObject account = accountOf(request);
    if (account.isEmpty())
        return FakeResponse::error(401, QStringLiteral("Oturum gerekli."));
    // A path spelled otherwise than the server routes it names no resource:
    // its rights would be looked up on another path than the one read.
    if (DevRequestChecks::pathRefused(request))
        return missingAnswer(request);
    // Nothing is carried out, nor kept under its key, for a request
    // refused by its rights or its body.
    FakeResponse refusal;
    if (forbidden(request, account, &refusal))
        return refusal;
    // The server writes only by the routes whose keys it knows, and by the
    // fixed answers of fixture files.
    const bool write = request.method != "GET";
    if (write && !DevWriteKeys::ruleOf(request.method, request.path)
        && !m_variants.contains(qMakePair(request.method, request.path)))
        return missingAnswer(request);
    // A body that cannot be read as its route reads it is refused before
    // anything else of it is looked at.
    if (write
        && DevRequestChecks::refused(
            request, DevWriteKeys::takesFile(request.method, request.path), &refusal)) {
        emit refusedRequest(refusal.status,
            QString::fromLatin1(request.method) + QLatin1Char(' ')
                + QString::fromUtf8(request.target));
        return refusal;
    }
    if (m_failOnce.removeOne(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path))
        return FakeResponse::error(500, QStringLiteral("Sunucu hatası (deneme)."));
    // Texts are stored trimmed, as a server keeps them.
    const FakeRequest sent = write ? DevWriteKinds::trimmed(request) : request;
    const QString user = account.value(QLatin1String("username")).toString();
    m_fixtures.setActor(user);
    // A request that nothing answers gets 404, which its key never keeps:
    // a retry is missing again.
    bool found = true;
    bool refused = false;
    const auto perform = [&] {
        FakeResponse answer;
        // The records the write names, their versions and its values are
        // looked at in the same step that carries it out, in that order
        // (404, 409, 422): nothing of the store changes between the check
        // and the write.
        if (write && writeRefused(sent, &answer)) {
            refused = true;
            return answer;
        }
        const FakeRequest asked
            = m_oversized > 0 && sent.method == "GET" ? original(sent) : sent;
        found = carryOut(oversizes(asked) ? unpaged(asked) : asked, &answer);
        if (found)
            m_finance.dress(sent, &answer);
        return found ? answer : missingAnswer(sent);
    };
    // A key is the account's own, held by its record.
    const FakeResponse answer = write
        ? m_keys.answer(sent, account.value(QLatin1String("id")).toString(), perform)
        : perform();
    // An account that a write left inactive keeps none of its sessions: a
    // reactivation brings none back.
    if (write)
        m_accounts.endInactiveSessions();
    // The document centre offers each account the kinds it may make.
    if (found && !refused && request.path == QLatin1String("/api/v1/documents/types"))
        return dressed(request, DevRights::typesFor(account, answer));
    return found && !refused ? dressed(request, answer) : answer;
}

bool DevServer::writeRefused(const FakeRequest &request, FakeResponse *response)
{
    // The same change sent again after a lost answer finds the record as
    // it left it, and is answered as it was.
    const DevVersions::Read read = [this](const QString &path) {
        FakeRequest asked;
        asked.method = "GET";
        asked.path = path;
        asked.target = path.toUtf8();
        FakeResponse answer;
        if (!carryOut(asked, &answer) || answer.status != 200)
            return QJsonObject();
        return QJsonDocument::fromJson(answer.body).object();
    };
    if (!m_lists.repeats(request) && DevVersions::stale(m_fixtures, request, read, response))
        return true;
    if (!bodyRefused(request, response))
        return false;
    emit refusedRequest(response->status,
        QString::fromLatin1(request.method) + QLatin1Char(' ') + QString::fromUtf8(request.target));
    return true;
}

bool DevServer::carryOut(const FakeRequest &request, FakeResponse *response)
{
    if (DevWriteRoutes::routedOnly(request.method)
        && !DevWriteRoutes::routeOf(request.method, request.path))
        return false;
    if (request.method != "GET") {
        const QStringList untyped = untypedOf(request);
        if (!untyped.isEmpty()) {
            *response = FakeResponse::error(422,
                QStringLiteral("Miktar ve tutarlar metin olarak gönderilmeli (örneğin \"2\" "
                               "veya \"2.5\"); sayı olarak gönderilen değer okunmaz."),
                untyped);
            return true;
        }
        const QStringList unheld = unheldOf(request);
        if (!unheld.isEmpty()) {
            *response = FakeResponse::error(422,
                QStringLiteral("Sayı geçersiz veya çok uzun: miktarlar en fazla 15 tam ve 3 "
                               "ondalık, tutarlar en fazla 14 tam ve 4 ondalık basamak olabilir."),
                unheld);
            return true;
        }
        if (DevRecordsInUse::refused(m_fixtures, request, response))
            return true;
    }
    if (accountWrite(request, response) || computed(request, response)
        || DevListQuery::answer(m_fixtures, request, response))
        return true;
    for (const Variant &variant : m_variants.value(qMakePair(request.method, request.path))) {
        if (variant.key.isEmpty() || request.queryValue(variant.key) == variant.value
            || DevFixtures::text(request.json().toObject(), variant.key) == variant.value) {
            *response = variant.answer;
            // A list or record that a write of the run changed answers as
            // it stands now.
            if (request.method == "GET" && variant.key.isEmpty()
                && m_fixtures.changedAt(request.path)) {
                const QJsonDocument file = QJsonDocument::fromJson(variant.answer.body);
                const QJsonValue stored
                    = file.isArray() ? QJsonValue(file.array()) : QJsonValue(file.object());
                const QJsonValue now = m_fixtures.changed(request.path, stored);
                if (!file.isNull() && now != stored)
                    *response = FakeResponse::json(now);
            }
            return true;
        }
    }
    return m_lists.answer(request, response);
}

bool DevServer::computed(const FakeRequest &request, FakeResponse *response)
{
    return m_documents.answer(request, response) || m_quotes.answer(request, response)
        || m_stock.answer(request, response) || m_reports.answer(request, response)
        || m_products.answer(request, response) || m_counts.answer(request, response)
        || m_hr.answer(request, response) || m_finance.answer(request, response)
        || m_catalogs.answer(request, response) || m_labels.answer(request, response)
        || m_field.answer(request, response) || m_photos.answer(request, response)
        || m_stockImports.answer(request, response)
        || DevServerReferences::answer(m_fixtures, request, response);
}

void DevServer::retypeOnce(const QByteArray &method, const QString &path)
{
    m_retypeOnce.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

void DevServer::failOnce(const QByteArray &method, const QString &path)
{
    m_failOnce.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

FakeResponse DevServer::dressed(const FakeRequest &request, const FakeResponse &answer)
{
    const FakeResponse served = oversizes(request) ? oversized(answer, m_oversized) : answer;
    const FakeResponse shown = m_hostile ? DevHostile::dress(served) : served;
    const bool once = m_retypeOnce.removeOne(
        QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    const bool write
        = request.method != "GET" && !request.path.startsWith(QLatin1String("/api/v1/auth/"));
    return once || (m_wrongTypes && write) ? DevHostile::retype(shown) : shown;
}

bool DevServer::oversizes(const FakeRequest &request) const
{
    return m_oversized > 0 && request.method == "GET"
        && (m_oversizedPath.isEmpty() || request.path == m_oversizedPath
            || request.path.startsWith(m_oversizedPath + QLatin1Char('/')));
}

FakeRequest DevServer::unpaged(const FakeRequest &request)
{
    // Every row from the first, whatever page was asked for: the fixtures'
    // lists are shorter than the longest page the server serves.
    FakeRequest asked = request;
    for (const char *key : { "page", "page_number", "page_size" })
        asked.query.removeAllQueryItems(QLatin1String(key));
    asked.query.addQueryItem(QStringLiteral("page_size"), QStringLiteral("100"));
    return asked;
}

FakeRequest DevServer::original(const FakeRequest &request)
{
    // A copy of an oversized list's row is read as the row it copies: its
    // card, its file, its lines.
    static const QRegularExpression copy(QStringLiteral("-copy-[0-9]+(?=/|$)"));
    FakeRequest asked = request;
    asked.path.remove(copy);
    return asked;
}

FakeResponse DevServer::missingAnswer(const FakeRequest &request)
{
    const QString line = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    m_missing.append(line);
    emit missingResource(line);
    return FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı."));
}

bool DevServer::listen()
{
    return m_server.listen();
}

bool DevServer::loadResources(const QString &dirPath, QString *error)
{
    const QDir dir(dirPath);
    if (!dir.exists())
        return true;
    // The answers of each "METHOD /path", those that ask for a query item first.
    QMap<QPair<QByteArray, QString>, QList<Variant>> routes;
    QDirIterator it(dirPath, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString suffix = QFileInfo(file).suffix();
        const QByteArray binaryType = binaryContentType(suffix);
        if (suffix != QLatin1String("json") && binaryType.isEmpty())
            continue;
        const QString relative = dir.relativeFilePath(file);
        const int slash = relative.indexOf(QLatin1Char('/'));
        if (slash <= 0) {
            *error = QStringLiteral("%1: resources belong in a folder named after the method")
                         .arg(file);
            return false;
        }
        const QByteArray method = relative.left(slash).toUpper().toLatin1();
        QString path = relative.mid(slash);
        path.chop(suffix.size() + 1);
        Variant variant;
        const int tilde = path.lastIndexOf(QLatin1Char('~'));
        if (tilde > path.lastIndexOf(QLatin1Char('/'))) {
            const QString condition = path.mid(tilde + 1);
            const int equals = condition.indexOf(QLatin1Char('='));
            if (equals <= 0) {
                *error = QStringLiteral("%1: a query condition reads ~key=value").arg(file);
                return false;
            }
            variant.key = condition.left(equals);
            variant.value = condition.mid(equals + 1);
            path.truncate(tilde);
        }

        if (binaryType.isEmpty()) {
            QJsonDocument document;
            if (!readJson(file, &document, error))
                return false;
            variant.answer = FakeResponse::json(
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
        } else {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("%1: cannot be read").arg(file);
                return false;
            }
            variant.answer = FakeResponse::text(in.readAll(), binaryType);
        }
        QList<Variant> &variants = routes[qMakePair(method, path)];
        if (variant.key.isEmpty())
            variants.append(variant);
        else
            variants.prepend(variant);
        m_resources.append(QString::fromLatin1(method) + QLatin1Char(' ') + path
            + (variant.key.isEmpty()
                    ? QString()
                    : QLatin1Char('?') + variant.key + QLatin1Char('=') + variant.value));
    }
    for (auto route = routes.cbegin(); route != routes.cend(); ++route) {
        m_variants.insert(route.key(), route.value());
        m_server.on(route.key().first, route.key().second,
            [this](const FakeRequest &request) { return serve(request); });
    }
    m_resources.sort();
    return true;
}

FakeResponse DevServer::login(const FakeRequest &request)
{
    return m_accounts.signIn(request.json().toObject(), m_clock(), m_tokenLifetime);
}

bool DevServer::accountWrite(const FakeRequest &request, FakeResponse *response)
{
    if (request.method != "POST")
        return false;
    const QJsonObject body = request.json().toObject();
    if (request.path == QLatin1String("/api/v1/auth/change-password")) {
        *response = m_accounts.changeOwnPassword(bearer(request), m_clock(), body);
        return true;
    }
    const QString &users = DevAccounts::usersPath();
    if (request.path.startsWith(users + QLatin1Char('/'))
        && request.path.endsWith(QLatin1String("/password"))) {
        const QString id = request.path.mid(users.size() + 1).section(QLatin1Char('/'), 0, 0);
        return m_accounts.setPassword(id, bearer(request), body, response);
    }
    if (request.path == users && m_lists.answer(request, response)) {
        // The new user signs in with the password given.
        if (response->status == 201)
            m_accounts.created(QJsonDocument::fromJson(response->body)
                                   .object()
                                   .value(QLatin1String("id"))
                                   .toString(),
                body.value(QLatin1String("password")).toString());
        return true;
    }
    return false;
}

QJsonObject DevServer::accountOf(const FakeRequest &request) const
{
    return m_accounts.account(bearer(request), m_clock());
}

bool DevServer::forbidden(
    const FakeRequest &request, const QJsonObject &account, FakeResponse *response)
{
    const DevRights::Right right = DevRights::required(request.method, request.path);
    QString sentence = DevRights::grants(account, right) ? QString() : DevRights::refusal(right);
    const DevRights::Right kindRight = DevRights::bodyRight(request);
    if (sentence.isEmpty() && !DevRights::grants(account, kindRight))
        sentence = DevRights::refusal(kindRight);
    const QString &users = DevAccounts::usersPath();
    if (sentence.isEmpty()
        && (request.path == users || request.path.startsWith(users + QLatin1Char('/')))) {
        const QString id = request.path.mid(users.size() + 1).section(QLatin1Char('/'), 0, 0);
        sentence = DevRights::accountWriteRefusal(account, request.method, request.path,
            id.isEmpty() ? QJsonObject() : m_fixtures.row(users, id), request.json().toObject());
    }
    if (sentence.isEmpty())
        return false;
    emit forbiddenRequest(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    *response = FakeResponse::error(403, sentence);
    return true;
}

bool DevServer::bodyRefused(const FakeRequest &request, FakeResponse *response) const
{
    return DevWriteKeys::refused(m_fixtures, request, response)
        || DevWriteKinds::refused(m_fixtures, request, response)
        || DevWriteValues::refused(m_fixtures, request, response)
        || DevWriteRoutes::refused(m_fixtures, request, response)
        || m_accounts.refusedChange(request, response);
}

FakeResponse DevServer::profile(const FakeRequest &request) const
{
    const QJsonObject account = accountOf(request);
    if (account.isEmpty())
        return FakeResponse::error(401, QStringLiteral("Oturum gerekli."));
    return FakeResponse::json(account);
}
