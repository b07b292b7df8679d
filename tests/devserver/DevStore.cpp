#include "DevStore.h"

#include "DevCatalogImports.h"
#include "DevDecimal.h"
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
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

#include <new>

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

} // namespace

bool DevStore::load(const QString &fixturesDir, QStringList *resources, QString *error)
{
    m_variants.clear();
    m_keys.clear();
    m_previews.clear();
    m_fixtures = DevFixtures();
    const QDir dir(fixturesDir);
    if (!dir.exists()) {
        *error = QStringLiteral("%1: no such folder").arg(fixturesDir);
        return false;
    }
    if (!loadResources(dir.filePath(QStringLiteral("resources")), resources, error))
        return false;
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
    m_catalogs.load(m_fixtures, &m_stock, &m_counts, &m_photos, &m_previews);
    m_labels.load(m_fixtures);
    m_field.load(m_fixtures, &m_documents, &m_stock);
    m_photos.load(m_fixtures, &m_previews);
    m_stockImports.load(m_fixtures, &m_stock, &m_previews);
    return true;
}

QStringList DevStore::fixedRoutes()
{
    return DevServerDocuments::fixedRoutes() + DevServerQuotes::fixedRoutes()
        + DevServerStock::fixedRoutes() + DevServerProducts::fixedRoutes()
        + DevServerCounts::fixedRoutes() + DevServerHr::fixedRoutes()
        + DevServerFinance::fixedRoutes() + DevServerCatalogs::fixedRoutes()
        + DevServerLabels::fixedRoutes() + DevServerField::fixedRoutes()
        + DevServerReports::fixedRoutes() + DevServerPhotos::fixedRoutes()
        + DevStockImports::fixedRoutes();
}

QList<QPair<QByteArray, QString>> DevStore::fileRoutes() const
{
    return m_variants.keys();
}

std::unique_ptr<DevStore> DevStore::copy() const
{
    // The copy's place is known before its parts are copied, so that what
    // links them is copied onto the copy's own (DevStoreCopy).
    void *place = ::operator new(sizeof(DevStore));
    try {
        const DevStoreCopy copying(this, place, sizeof(DevStore));
        return std::unique_ptr<DevStore>(new (place) DevStore(*this));
    } catch (...) {
        ::operator delete(place);
        throw;
    }
}

void DevStore::adopt(const DevStore &copy)
{
    DevStoreCopy copying(&copy, this, sizeof(DevStore));
    // The copy's records become this store's, in the records every part and
    // every DevFixtures taken from the store shares; the rest of the copy is
    // copied onto this store, its links onto this store's own parts.
    m_fixtures.adopt(copy.m_fixtures, &copying);
    *this = copy;
}

bool DevStore::loadResources(const QString &dirPath, QStringList *resources, QString *error)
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
        resources->append(QString::fromLatin1(method) + QLatin1Char(' ') + path
            + (variant.key.isEmpty()
                    ? QString()
                    : QLatin1Char('?') + variant.key + QLatin1Char('=') + variant.value));
    }
    for (auto route = routes.cbegin(); route != routes.cend(); ++route)
        m_variants.insert(route.key(), route.value());
    return true;
}

FakeResponse DevStore::answer(const FakeRequest &request, const Asked &asked, Told *told)
{
    if (request.path == QLatin1String("/api/v1/auth/login") && request.method == "POST")
        return login(request, asked);
    if (request.path == QLatin1String("/api/v1/auth/me") && request.method == "GET")
        return profile(request, asked.now);
    // Without a live session nothing else of a request is looked at: not
    // its path, its rights or its body.
    const QJsonObject account = accountOf(request, asked.now);
    if (account.isEmpty())
        return FakeResponse::error(401, QStringLiteral("Oturum gerekli."));
    // A path spelled otherwise than the server routes it names no resource:
    // its rights would be looked up on another path than the one read.
    if (DevRequestChecks::pathRefused(request))
        return missingAnswer(request, told);
    // Nothing is carried out, nor kept under its key, for a request
    // refused by its rights or its body.
    FakeResponse refusal;
    if (forbidden(request, account, told, &refusal))
        return refusal;
    // The server writes only by the routes whose keys it knows, and by the
    // fixed answers of fixture files.
    const bool write = request.method != "GET";
    if (write && !DevWriteKeys::ruleOf(request.method, request.path)
        && !m_variants.contains(qMakePair(request.method, request.path)))
        return missingAnswer(request, told);
    // A body that cannot be read as its route reads it is refused before
    // anything else of it is looked at.
    if (write
        && DevRequestChecks::refused(
            request, DevWriteKeys::takesFile(request.method, request.path), &refusal)) {
        told->refused.append({ refusal.status,
            QString::fromLatin1(request.method) + QLatin1Char(' ')
                + QString::fromUtf8(request.target) });
        return refusal;
    }
    if (asked.failing) {
        told->failed = true;
        return FakeResponse::error(500, QStringLiteral("Sunucu hatası (deneme)."));
    }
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
        if (write && writeRefused(sent, asked.now, told, &answer)) {
            refused = true;
            return answer;
        }
        const FakeRequest read
            = asked.oversized > 0 && sent.method == "GET" ? original(sent) : sent;
        found
            = carryOut(oversizes(read, asked.oversized, asked.oversizedPath) ? unpaged(read) : read,
                asked.now, &answer);
        if (found)
            m_finance.dress(sent, &answer);
        return found ? answer : missingAnswer(sent, told);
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
    told->found = found && !refused;
    if (told->found && request.path == QLatin1String("/api/v1/documents/types"))
        return DevRights::typesFor(account, answer);
    return answer;
}

bool DevStore::carryOut(const FakeRequest &request, qint64 now, FakeResponse *response)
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
    if (accountWrite(request, now, response) || computed(request, response)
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

bool DevStore::computed(const FakeRequest &request, FakeResponse *response)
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

FakeResponse DevStore::missingAnswer(const FakeRequest &request, Told *told)
{
    told->missing.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    return FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı."));
}

FakeResponse DevStore::login(const FakeRequest &request, const Asked &asked)
{
    return m_accounts.signIn(request.json().toObject(), asked.now, asked.tokenLifetime);
}

bool DevStore::accountWrite(const FakeRequest &request, qint64 now, FakeResponse *response)
{
    if (request.method != "POST")
        return false;
    const QJsonObject body = request.json().toObject();
    if (request.path == QLatin1String("/api/v1/auth/change-password")) {
        *response = m_accounts.changeOwnPassword(bearer(request), now, body);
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

QJsonObject DevStore::accountOf(const FakeRequest &request, qint64 now) const
{
    return m_accounts.account(bearer(request), now);
}

bool DevStore::forbidden(
    const FakeRequest &request, const QJsonObject &account, Told *told, FakeResponse *response)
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
    told->forbidden.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    *response = FakeResponse::error(403, sentence);
    return true;
}

bool DevStore::bodyRefused(const FakeRequest &request, FakeResponse *response) const
{
    return DevWriteKeys::refused(m_fixtures, request, response)
        || DevWriteKinds::refused(m_fixtures, request, response)
        || DevWriteValues::refused(m_fixtures, request, response)
        || DevWriteRoutes::refused(m_fixtures, request, response)
        || m_accounts.refusedChange(request, response);
}

bool DevStore::writeRefused(
    const FakeRequest &request, qint64 now, Told *told, FakeResponse *response)
{
    // The same change sent again after a lost answer finds the record as
    // it left it, and is answered as it was.
    const DevVersions::Read read = [this, now](const QString &path) {
        FakeRequest asked;
        asked.method = "GET";
        asked.path = path;
        asked.target = path.toUtf8();
        FakeResponse answer;
        if (!carryOut(asked, now, &answer) || answer.status != 200)
            return QJsonObject();
        return QJsonDocument::fromJson(answer.body).object();
    };
    if (!m_lists.repeats(request) && DevVersions::stale(m_fixtures, request, read, response))
        return true;
    if (!bodyRefused(request, response))
        return false;
    told->refused.append({ response->status,
        QString::fromLatin1(request.method) + QLatin1Char(' ')
            + QString::fromUtf8(request.target) });
    return true;
}

FakeResponse DevStore::profile(const FakeRequest &request, qint64 now) const
{
    const QJsonObject account = accountOf(request, now);
    if (account.isEmpty())
        return FakeResponse::error(401, QStringLiteral("Oturum gerekli."));
    return FakeResponse::json(account);
}

void DevStore::prepare(const FakeRequest &work)
{
    work.json();
    DevRequestChecks::faultyField(work);
    untypedOf(work);
    unheldOf(work);
    DevServerKeys::fingerprintOf(work);
    DevCatalogImports::prepare(work);
    DevServerPhotos::prepare(work);
}

bool DevStore::oversizes(const FakeRequest &request, int rows, const QString &path)
{
    return rows > 0 && request.method == "GET"
        && (path.isEmpty() || request.path == path
            || request.path.startsWith(path + QLatin1Char('/')));
}

FakeRequest DevStore::unpaged(const FakeRequest &request)
{
    // Every row from the first, whatever page was asked for: the fixtures'
    // lists are shorter than the longest page the server serves.
    FakeRequest asked = request;
    for (const char *key : { "page", "page_number", "page_size" })
        asked.query.removeAllQueryItems(QLatin1String(key));
    asked.query.addQueryItem(QStringLiteral("page_size"), QStringLiteral("100"));
    return asked;
}

FakeRequest DevStore::original(const FakeRequest &request)
{
    // A copy of an oversized list's row is read as the row it copies: its
    // card, its file, its lines.
    static const QRegularExpression copy(QStringLiteral("-copy-[0-9]+(?=/|$)"));
    FakeRequest asked = request;
    asked.path.remove(copy);
    return asked;
}
