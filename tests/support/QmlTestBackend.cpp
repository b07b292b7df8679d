/*
 * Gives QML tests one object through which they drive the application's controllers against a fake
 * server. A SessionRig holds the server, client, settings, session and vault; the controllers are
 * built on it, nearly all on first access, and so share one session. Tests describe answers as
 * maps, which become server responses, and read the received requests back as maps. Routes belong
 * before the action that sends the request, and held answers wait until a release. The saved
 * settings are wiped before the rig is built, so that one test does not inherit from another.
 */
#include "QmlTestBackend.h"

#include "CredentialVault.h"
#include "FakeVault.h"
#include "PosTestAccess.h"
#include "ScannerFakes.h"
#include "SessionRig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QJSEngine>
#include <QJsonObject>
#include <QSettings>
#include <QtQml/qqml.h>
#include <QTest>

#include <ctime>

namespace {

// QML reads the members through the properties; they stay ours.
template<typename Member> Member *keptByCpp(Member *member)
{
    // An object without a parent that an invokable method returns would otherwise pass to the
    // JavaScript engine, whose garbage collector could then delete what a unique_ptr or the rig
    // still owns.
    QJSEngine::setObjectOwnership(member, QJSEngine::CppOwnership);
    return member;
}

// A controller on the rig's session, built the first time it is asked for.
template<typename Controller>
Controller *built(std::unique_ptr<Controller> &member, SessionRig &rig)
{
    // Later calls return the same controller, so its state lasts for the whole test. This serves
    // controllers that need only the client and the session; those with more arguments are built
    // in their own getters.
    if (!member)
        member = std::make_unique<Controller>(&rig.api, rig.session.get());
    return keptByCpp(member.get());
}

// Makes `controller` read `instant` (ISO 8601) as now; an empty text gives it
// the system's clock again.
template<typename Controller> void fixClock(Controller *controller, const QString &instant)
{
    if (instant.isEmpty()) {
        controller->setClock({});
        return;
    }
    // Parsed once and captured by value: the controller's time stands still at this instant until
    // the clock is set again.
    const QDateTime now = QDateTime::fromString(instant, Qt::ISODate);
    controller->setClock([now] { return now; });
}

// A fresh device: nothing chosen, trusted or remembered. The store needs an
// owner, as the client names it at start-up.
void clearSettingsStore()
{
    // A name that the test program has already set is kept.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("YarnelitTest"));
    QSettings store;
    // This empties the store of the running program's organization and application, and sync()
    // writes that out before anything built later opens it.
    store.clear();
    store.sync();
}

} // namespace

QmlTestBackend::QmlTestBackend(QObject *parent)
    : QObject(parent)
{
    // This has to come before the rig, whose settings would otherwise start with what an earlier
    // test left.
    clearSettingsStore();
    m_rig = std::make_unique<SessionRig>();
    // Unlike the controllers below, this one is built at once and not on first access.
    built(m_lookup, *m_rig);
    // The getters for the client, the settings and the session return bare pointers, so their
    // ownership is settled here once.
    keptByCpp(&m_rig->api);
    keptByCpp(&m_rig->settings);
    keptByCpp(m_rig->session.get());
    // Arriving requests refresh QML bindings on the log and the counts. Changes that no arrival
    // announces, such as clearing the log, emit the signal themselves.
    connect(&m_rig->server, &FakeServer::requestReceived, this, &QmlTestBackend::requestsChanged);
}

// Members go in the reverse order of their building: the controllers before
// the rig whose session they use.
QmlTestBackend::~QmlTestBackend() = default;

SessionManager *QmlTestBackend::session() const
{
    return m_rig->session.get();
}

ApiClient *QmlTestBackend::api() const
{
    return &m_rig->api;
}

AppSettings *QmlTestBackend::settings() const
{
    return &m_rig->settings;
}

InventoryController *QmlTestBackend::inventory()
{
    return built(m_inventory, *m_rig);
}

PurchaseController *QmlTestBackend::purchases()
{
    return built(m_purchases, *m_rig);
}

FxController *QmlTestBackend::fx()
{
    return built(m_fx, *m_rig);
}

AccountsController *QmlTestBackend::accounts()
{
    // An empty user list is routed before the controller exists, so that its first request for
    // users finds an answer. Later calls leave the routes alone.
    if (!m_accounts)
        setUsers({}, 0);
    return built(m_accounts, *m_rig);
}

ProductDetailsController *QmlTestBackend::productDetails()
{
    return built(m_productDetails, *m_rig);
}

ReferenceController *QmlTestBackend::references()
{
    return built(m_references, *m_rig);
}

PhotoController *QmlTestBackend::photos()
{
    // Built by hand because it also takes the saver. The same `m_saver` goes to the other
    // controllers that save files and is the one saveThroughSaver() uses, so they share whatever
    // it remembers.
    if (!m_photos)
        m_photos = std::make_unique<PhotoController>(&m_rig->api, session(), &m_saver);
    return keptByCpp(m_photos.get());
}

ImportController *QmlTestBackend::imports()
{
    if (!m_imports)
        m_imports = std::make_unique<ImportController>(&m_rig->api, session(), &m_saver);
    return keptByCpp(m_imports.get());
}

FileOpener *QmlTestBackend::opener()
{
    return keptByCpp(&m_opener);
}

QStringList QmlTestBackend::openedUrls() const
{
    QStringList urls;
    // Fully encoded, so a space in a file name reads as %20 and a test can compare exact text.
    for (const QUrl &url : m_opener.opened)
        urls.append(url.toString(QUrl::FullyEncoded));
    return urls;
}

QUrl QmlTestBackend::writeFile(const QString &name, const QString &text)
{
    // An existing file of this name is replaced. An empty URL tells the test that the file could
    // not be opened or written.
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QUrl();
    return QUrl::fromLocalFile(file.fileName());
}

QUrl QmlTestBackend::fileUrl(const QString &name) const
{
    // The file need not exist, so this also serves as the target of a save.
    return QUrl::fromLocalFile(m_files.filePath(name));
}

QString QmlTestBackend::fileText(const QString &name) const
{
    QFile file(m_files.filePath(name));
    // A missing file and an empty one both read as an empty text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QUrl QmlTestBackend::makeFolder(const QString &name)
{
    const QString path = m_files.filePath(name);
    // Missing parent folders are made too, and a folder that exists already counts as success.
    return QDir().mkpath(path) ? QUrl::fromLocalFile(path) : QUrl();
}

QString QmlTestBackend::textAt(const QUrl &file) const
{
    QFile opened(file.toLocalFile());
    return opened.open(QIODevice::ReadOnly) ? QString::fromUtf8(opened.readAll()) : QString();
}

bool QmlTestBackend::saveThroughSaver(const QUrl &file, const QString &text)
{
    return m_saver.save(file, text.toUtf8());
}

void QmlTestBackend::forgetSaveFolders()
{
    // Removing a key also removes the keys below it, so the whole group goes.
    QSettings().remove(QStringLiteral("saveFolders"));
}

FinanceController *QmlTestBackend::finance()
{
    return built(m_finance, *m_rig);
}

FinanceController *QmlTestBackend::treasury()
{
    // A second FinanceController, separate from finance(): what a test loads or selects in one
    // does not show in the other.
    if (!m_treasury)
        m_treasury
            = std::make_unique<FinanceController>(&m_rig->api, m_rig->session.get(), nullptr, true);
    return keptByCpp(m_treasury.get());
}

HrController *QmlTestBackend::hr()
{
    return built(m_hr, *m_rig);
}

ReportsController *QmlTestBackend::reports()
{
    if (!m_reports)
        m_reports = std::make_unique<ReportsController>(&m_rig->api, session(), &m_saver);
    return keptByCpp(m_reports.get());
}

void QmlTestBackend::setReportsNow(const QString &instant)
{
    // Going through the getter builds the controller if need be, so the time can be fixed before a
    // page first uses it.
    fixClock(reports(), instant);
}

PackagingController *QmlTestBackend::packaging()
{
    return built(m_packaging, *m_rig);
}

PosController *QmlTestBackend::pos()
{
    return built(m_pos, *m_rig);
}

BusinessController *QmlTestBackend::business()
{
    if (!m_business)
        m_business
            = std::make_unique<BusinessController>(&m_rig->api, m_rig->session.get(), &m_saver);
    return keptByCpp(m_business.get());
}

void QmlTestBackend::openPosSale(const QString &id)
{
    pos()->setSale(id);
}

void QmlTestBackend::feedPosBridge(const QString &lines)
{
    // The text is passed on as it is, with no line end added.
    PosTestAccess::feedOutput(*pos(), lines.toUtf8());
}

CatalogController *QmlTestBackend::catalogs()
{
    return built(m_catalogs, *m_rig);
}

CountController *QmlTestBackend::counts()
{
    return built(m_counts, *m_rig);
}

LabelController *QmlTestBackend::labels()
{
    if (!m_labels)
        m_labels = std::make_unique<LabelController>(&m_rig->api, session(), &m_saver, &m_opener);
    return keptByCpp(m_labels.get());
}

DocumentsController *QmlTestBackend::documents()
{
    if (!m_documents)
        m_documents
            = std::make_unique<DocumentsController>(&m_rig->api, session(), &m_saver, &m_opener);
    return keptByCpp(m_documents.get());
}

CommerceController *QmlTestBackend::commerce()
{
    if (!m_commerce)
        m_commerce = std::make_unique<CommerceController>(&m_rig->api, session(), &m_saver);
    return keptByCpp(m_commerce.get());
}

ScannerController *QmlTestBackend::scanner()
{
    // The fakes are kept in a member beside the controller that works on them. QmlSignInBackend
    // has a scanner() of its own with separate fakes.
    if (!m_scanner) {
        m_scannerFakes = std::make_unique<FakeScannerSeams>();
        m_scanner = std::make_unique<ScannerController>(
            m_rig->session.get(), nullptr, m_scannerFakes->take());
    }
    return keptByCpp(m_scanner.get());
}

FieldController *QmlTestBackend::field()
{
    if (!m_field)
        m_field = std::make_unique<FieldController>(&m_rig->api, session(), &m_saver);
    return keptByCpp(m_field.get());
}

QString QmlTestBackend::serverAddress() const
{
    return m_rig->server.address();
}

void QmlTestBackend::setDocumentsNow(const QString &instant)
{
    fixClock(documents(), instant);
}

int QmlTestBackend::requestCount() const
{
    return m_rig->server.requestCount();
}

// ---------------------------------------------------------------------------
// Routes

FakeResponse QmlTestBackend::describe(const QVariantMap &description) const
{
    FakeResponse response;
    // The kinds are tried in a fixed order: hang-up, raw content, error, JSON. A description with
    // both "error" and "json" thus answers with the error, and an empty one with status 200 and a
    // JSON null.
    if (description.value(QStringLiteral("hangUp")).toBool()) {
        response = FakeResponse::hangUp();
    } else if (description.contains(QStringLiteral("contentType"))) {
        QByteArray body = description.value(QStringLiteral("body")).toString().toUtf8();
        // A file takes the place of "body" and is sent byte for byte, which allows binary content
        // such as pictures. One that cannot be read gives an empty body.
        if (description.contains(QStringLiteral("bodyFile"))) {
            QFile file(description.value(QStringLiteral("bodyFile")).toUrl().toLocalFile());
            body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        response = FakeResponse::text(body, description.value(QStringLiteral("contentType")).toByteArray(),
            description.value(QStringLiteral("status"), 200).toInt());
    } else if (description.contains(QStringLiteral("error"))) {
        // An error without a status is a 400; { error: "x", status: 409 } sends 409.
        response = FakeResponse::error(description.value(QStringLiteral("status"), 400).toInt(),
            description.value(QStringLiteral("error")).toString());
    } else {
        response
            = FakeResponse::json(QJsonValue::fromVariant(description.value(QStringLiteral("json"))),
                description.value(QStringLiteral("status"), 200).toInt());
    }
    // Holding and delaying come after the choice of kind, so they combine with each of them. A
    // missing, zero or negative delay means none.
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
    // Inserted last, so the `json` argument wins over a "json" among the options. The other
    // options stay in force: { status: 201, held: true } gives a held 201.
    description.insert(QStringLiteral("json"), json.toVariant());
    m_rig->server.on(method.toUtf8(), path, describe(description));
}

void QmlTestBackend::routeError(
    const QString &method, const QString &path, int status, const QString &message)
{
    m_rig->server.on(method.toUtf8(), path, FakeResponse::error(status, message));
}

void QmlTestBackend::routeFunction(
    const QString &method, const QString &path, const QJSValue &handler)
{
    // Checked when the route is set, so the warning appears at the faulty call and not at some
    // later request. No route is added.
    if (!handler.isCallable()) {
        qWarning("QmlTestBackend::routeFunction: the handler is not a function");
        return;
    }
    // The handler runs anew for each request, so it can answer the first and the second one
    // differently.
    m_rig->server.on(method.toUtf8(), path, [this, handler](const FakeRequest &request) {
        QJSValue callable = handler;
        QJSEngine *engine = qjsEngine(this);
        // Without a JavaScript engine for this object the handler is called with undefined.
        const QJSValue argument = engine ? engine->toScriptValue(toMap(request)) : QJSValue();
        const QJSValue answer = callable.call({ argument });
        // An exception in the handler comes back as an error value. Turned into a 500, it gives
        // the client a reply to finish on instead of leaving it waiting.
        if (answer.isError()) {
            qWarning("QmlTestBackend: route handler failed: %s", qPrintable(answer.toString()));
            return FakeResponse::error(500, QStringLiteral("Test route failed"));
        }
        // The returned object is read like the options of route(), plus "json". A handler that
        // returns nothing gives status 200 with a JSON null.
        return describe(answer.toVariant().toMap());
    });
}

void QmlTestBackend::clearRoutes()
{
    m_rig->server.clearRoutes();
}

void QmlTestBackend::setUsers(const QVariantList &users, int total, bool held)
{
    // `total` is sent as given and not counted from `users`, so two users with a total of 50 make
    // the first page of a longer list.
    m_rig->server.on("GET", QStringLiteral("/api/v1/users"),
        describe({ { QStringLiteral("json"),
                       QVariantMap { { QStringLiteral("items"), users },
                           { QStringLiteral("total"), total } } },
            { QStringLiteral("held"), held } }));
}

// ---------------------------------------------------------------------------
// The request log

QVariantMap QmlTestBackend::toMap(const FakeRequest &request)
{
    // A map holds one value per name: for ?a=1&a=2 the test sees "2".
    QVariantMap query;
    for (const auto &item : request.query.queryItems(QUrl::FullyDecoded))
        query.insert(item.first, item.second);
    QVariantMap headers;
    // Names are put in lower case so that tests find a header however the client spelled it. Of
    // repeated headers the last one stays.
    for (const auto &header : request.headers)
        headers.insert(
            QString::fromLatin1(header.first).toLower(), QString::fromLatin1(header.second));
    // "target" is the request target as received, "path" the server's parsed path. The body
    // appears twice, as text and parsed, so a test can check either.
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
    for (const FakeRequest &request : m_rig->server.requests())
        list.append(toMap(request));
    return list;
}

QVariantList QmlTestBackend::requestsTo(const QString &path) const
{
    QVariantList list;
    for (const FakeRequest &request : m_rig->server.requestsTo(path))
        list.append(toMap(request));
    return list;
}

QVariantMap QmlTestBackend::lastRequest() const
{
    // The server is asked for its last request only when there is one; otherwise the test gets an
    // empty map.
    return m_rig->server.requestCount() > 0 ? toMap(m_rig->server.lastRequest()) : QVariantMap();
}

void QmlTestBackend::clearRequests()
{
    m_rig->server.clearRequests();
    emit requestsChanged();
}

// ---------------------------------------------------------------------------
// Held replies

int QmlTestBackend::heldCount() const
{
    return m_rig->server.heldCount();
}

void QmlTestBackend::release(int index)
{
    // Acts at once on what is held now. Unlike releaseAll(), it does not wait for requests still
    // under way.
    m_rig->server.release(index);
    emit requestsChanged();
}

void QmlTestBackend::releaseAll()
{
    // A request the client has sent may still be on its way to the server
    // on a busy machine. Wait, briefly, until each one is either answered or
    // held, so that a release never misses a request and leaves it held.
    QDeadlineTimer deadline(3000);
    // With three requests in flight and two held, this waits until the third is held or answered.
    // qWait() keeps the event loop running, which lets that happen; a plain sleep would block it.
    // A reply that is delayed but not held can use up the time limit, after which the release goes
    // ahead anyway.
    while (m_rig->api.inFlightCount() > m_rig->server.heldCount() && !deadline.hasExpired())
        QTest::qWait(2);
    m_rig->server.releaseAll();
    emit requestsChanged();
}

int QmlTestBackend::repliesAwaited() const
{
    return m_rig->api.inFlightCount();
}

double QmlTestBackend::threadCpuMs() const
{
    // Counts the processor time of the calling thread, not time spent asleep, so the difference of
    // two readings shows what the work between them cost. One second and 500000000 nanoseconds
    // give 1500.
    timespec spent {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1000.0 + double(spent.tv_nsec) / 1e6;
}

// ---------------------------------------------------------------------------
// Sign-in

void QmlTestBackend::signIn(
    const QString &username, const QString &role, const QVariantMap &options)
{
    FakeAccount user;
    user.username = username;
    user.role = role;
    // Without an "id" the account keeps the one FakeAccount starts with.
    user.id = options.value(QStringLiteral("id"), user.id).toString();
    user.hrAccess = options.value(QStringLiteral("hrAccess")).toBool();
    const QVariant remember = options.value(QStringLiteral("remember"));
    // The routes must know this user before the sign-in sends its request.
    m_rig->serveSignIn(user);
    // A missing "remember" differs from false: missing keeps the saved login as it is, true saves
    // one and false forgets it.
    m_rig->startSignIn(!remember.isValid() ? SessionRig::SavedLogin::Keep
            : remember.toBool()            ? SessionRig::SavedLogin::Save
                                           : SessionRig::SavedLogin::Forget);
}

void QmlTestBackend::signOut()
{
    m_rig->session->logout();
}

// ---------------------------------------------------------------------------
// Vault

QString QmlTestBackend::accountKey(const QString &server, const QString &username) const
{
    // The fingerprint of the trusted certificate is part of the key. The same server and user give
    // another key once that trust changes, so set the certificate before asking for a key.
    return CredentialVault::accountKey(server, username, m_rig->settings.trustedCaFingerprint());
}

void QmlTestBackend::remember(
    const QString &server, const QString &username, const QString &password)
{
    // Puts the password and the settings' reference to it in place without a sign-in, as if an
    // earlier run had saved them. Both use the same key; without the second step the settings
    // would not point to the stored item.
    const QString key = accountKey(server, username);
    m_rig->vault->setItem(key, password.toUtf8());
    m_rig->settings.setSavedLoginKey(key);
}

bool QmlTestBackend::vaultContains(const QString &key) const
{
    return m_rig->vault->contains(key);
}

int QmlTestBackend::storedCredentials() const
{
    return m_rig->vault->itemCount();
}

QStringList QmlTestBackend::vaultCalls() const
{
    return m_rig->vault->calls();
}

void QmlTestBackend::setVaultFails(bool read, bool write, bool remove)
{
    // Each call sets all three, so passing false for one makes that operation work again.
    m_rig->vault->setReadFails(read);
    m_rig->vault->setWriteFails(write);
    m_rig->vault->setRemoveFails(remove);
}

void QmlTestBackend::holdVault()
{
    m_rig->vault->hold();
}

void QmlTestBackend::releaseVault()
{
    m_rig->vault->release();
}
