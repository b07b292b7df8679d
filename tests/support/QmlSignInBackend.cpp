/*
 * Stands in for what the sign-in screens talk to, so that a QML test can script each outcome. A
 * login request goes to a route on the fake server, a search query to a UDP responder on loopback,
 * and camera frames come from fakes shared with the code reader. Most calls only change stored
 * state, such as the hold flag or the announced servers, which the route or the responder reads
 * when the next request arrives; a test therefore sets the scene first and then acts on the
 * screen. The rest writes profiles and QR pictures to disk and searches object trees.
 */
#include "QmlSignInBackend.h"

#include "ScannerController.h"
#include "ScannerFakes.h"
#include "ServerDiscovery.h"
#include "SessionRig.h"
#include "TestBarcodes.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QQuickItem>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>

namespace {

const QString kLogin = QStringLiteral("/api/v1/auth/login");

// The digest covers the certificate's binary form, so line breaks in the PEM text do not change
// it. With several certificates in `pem` the first one counts, and text without a readable
// certificate gives an empty string.
QString shaOf(const QByteArray &pem)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    if (certificates.isEmpty())
        return QString();
    return QString::fromLatin1(
        certificates.constFirst().digest(QCryptographicHash::Sha256).toHex().toUpper());
}

// True only when the file opened and the write took the full length. Truncating matters when a
// test writes the same name twice: a shorter second text leaves no tail of the first.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Walks both trees: QObject children and, for items, their child items
// (delegates of views have no QObject parent).
void collect(QObject *object, const QString &property, const QVariant &value, QObjectList *found,
    bool firstOnly, QSet<QObject *> *seen)
{
    // An item can be reached both as a QObject child and as a child item; `seen` keeps it from
    // being reported twice. With `firstOnly`, one match ends the walk at each level of the
    // recursion.
    if (!object || (firstOnly && !found->isEmpty()) || seen->contains(object))
        return;
    seen->insert(object);
    // An object without the property gives an invalid variant. The validity check rules it out, so
    // that searching for an invalid value does not match objects that merely lack the property.
    const QVariant own = object->property(property.toLatin1().constData());
    if (own.isValid() && own == value)
        found->append(object);
    // The object itself was tested before its children, so the first match is the outermost one on
    // its branch.
    for (QObject *child : object->children())
        collect(child, property, value, found, firstOnly, seen);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collect(child, property, value, found, firstOnly, seen);
    }
}

} // namespace

QmlSignInBackend::QmlSignInBackend(QObject *parent)
    : QmlTestBackend(parent)
    , m_fakes(std::make_unique<FakeScannerSeams>())
{
    acceptLogin();
    // The client takes the certificate over on each change of the settings, so a test that trusts
    // a new one needs no further call before the next request.
    connect(settings(), &AppSettings::changed, this,
        [this] { api()->setTrustedCaPem(settings()->trustedCaPem()); });

    // The search asks only the responder, on the loopback address.
    if (!m_responder.bind(QHostAddress(QHostAddress::LocalHost), 0))
        qFatal("responder did not start");
    // Port 0 lets the system pick a free port, which keeps test programs running side by side
    // apart. The real number is known only after bind(), so the search, which is told the port,
    // has to be built after it.
    connect(&m_responder, &QUdpSocket::readyRead, this, &QmlSignInBackend::answerQueries);
    m_discovery = std::make_unique<ServerDiscovery>(nullptr, m_responder.localPort(),
        QList<QHostAddress> { QHostAddress(QHostAddress::LocalHost) });

    // The reader works on what take() hands over, while the camera methods below go on steering it
    // through `m_fakes`.
    m_scanner = std::make_unique<ScannerController>(session(), nullptr, m_fakes->take());
}

// The reader and the search go before the session they use.
QmlSignInBackend::~QmlSignInBackend() = default;

QObject *QmlSignInBackend::discovery() const
{
    return m_discovery.get();
}

QObject *QmlSignInBackend::scanner() const
{
    return m_scanner.get();
}

QString QmlSignInBackend::installDir() const
{
    return rig().installDir.path();
}

int QmlSignInBackend::loginRequests() const
{
    return rig().server.requestCount("POST", kLogin);
}

// ---------------------------------------------------------------------------
// Sign-in answers

void QmlSignInBackend::serveLogin(const FakeResponse &answer)
{
    // The answer is copied into the route, but the hold flag is read per request. holdLogin()
    // therefore also works on a route that was set before it, and holding one copy leaves the
    // stored answer unheld.
    rig().server.on("POST", kLogin, [this, answer](const FakeRequest &) {
        FakeResponse response = answer;
        if (m_holdLogin)
            response.held();
        return response;
    });
}

void QmlSignInBackend::acceptLogin()
{
    rig().serveSignIn();
    serveLogin(FakeResponse::json(SessionRig::tokenAnswer()));
}

void QmlSignInBackend::endWithPasswordChange(bool unresolved)
{
    // The flag has to be in place before passwordChanged() ends the session.
    session()->setHasUnresolvedWrites(unresolved);
    session()->passwordChanged();
}

void QmlSignInBackend::refuseLogin(int status, const QString &message)
{
    serveLogin(FakeResponse::error(status, message));
}

void QmlSignInBackend::holdLogin()
{
    m_holdLogin = true;
}

void QmlSignInBackend::releaseLogin()
{
    // Cleared before the release, so a sign-in still on its way is answered at once when it
    // arrives. releaseAll() is not limited to sign-ins: answers held on other routes go out too.
    m_holdLogin = false;
    rig().server.releaseAll();
}

QVariantMap QmlSignInBackend::lastLogin() const
{
    const QList<FakeRequest> requests = rig().server.requestsTo(kLogin);
    if (requests.isEmpty())
        return {};
    return requests.constLast().json().toObject().toVariantMap();
}

// ---------------------------------------------------------------------------
// Server search

void QmlSignInBackend::announce(const QVariantList &servers)
{
    m_announced = servers;
}

void QmlSignInBackend::setSearchWindow(int searchWindowMs)
{
    // The second interval is half the window, capped at 1200: a window of 400 gives 200, one of
    // 5000 gives 1200 and not 2500.
    m_discovery->setIntervals(searchWindowMs, qMin(searchWindowMs / 2, 1200));
}

void QmlSignInBackend::answerQueries()
{
    // One readyRead can stand for several datagrams, and the signal does not come again while some
    // are left unread, so the queue is emptied here.
    while (m_responder.hasPendingDatagrams()) {
        const QNetworkDatagram query = m_responder.receiveDatagram();
        ++m_queries;
        // The nonce is echoed so that the search can match an answer to its query. A query that is
        // not JSON still counts and is answered with an empty nonce.
        const QString nonce = QJsonDocument::fromJson(query.data())
                                  .object()
                                  .value(QLatin1String("nonce"))
                                  .toString();
        // Each announced server gets its own datagram, as separate machines would send them: three
        // servers make three answers. With none announced the query is counted and left
        // unanswered.
        for (const QVariant &entry : std::as_const(m_announced)) {
            const QVariantMap server = entry.toMap();
            QJsonObject answer { { "service", "yarnelit" }, { "version", 1 }, { "nonce", nonce },
                { "url", server.value(QStringLiteral("url")).toString() } };
            // Without the key the answer has no name member at all; an empty name is sent as such.
            if (server.contains(QStringLiteral("name")))
                answer.insert(
                    QStringLiteral("name"), server.value(QStringLiteral("name")).toString());
            m_responder.writeDatagram(QJsonDocument(answer).toJson(QJsonDocument::Compact),
                query.senderAddress(), quint16(query.senderPort()));
        }
        emit responderChanged();
    }
}

// ---------------------------------------------------------------------------
// Camera

void QmlSignInBackend::setCameraPermission(const QString &status)
{
    // Any text other than "denied" and "undetermined" counts as granted.
    m_fakes->permission->current = status == QLatin1String("denied")
        ? CameraPermission::Status::Denied
        : status == QLatin1String("undetermined") ? CameraPermission::Status::Undetermined
                                                  : CameraPermission::Status::Granted;
}

void QmlSignInBackend::answerCameraPermission(bool granted)
{
    m_fakes->permission->answer(granted);
}

void QmlSignInBackend::setCameraPresent(bool present)
{
    m_fakes->frameSource->videoInput = present;
}

bool QmlSignInBackend::cameraOn() const
{
    return m_fakes->frameSource->on;
}

bool QmlSignInBackend::showCodes(const QStringList &texts)
{
    QList<QPair<QPoint, QImage>> pictures;
    // Codes of size 300 stand 340 apart: the first at x 20, the second at 360.
    for (int i = 0; i < texts.size(); ++i)
        pictures.append({ QPoint(20 + i * 340, 20), TestBarcodes::qr(texts.at(i), 300) });
    // Far enough past the last frame for the reader to take this one.
    *m_fakes->now += 1000;
    // Two codes need a canvas of 720 by 340. qMax keeps room for one code when there are none,
    // which gives a blank frame of 380 by 340 instead of a sliver.
    return m_fakes->frameSource->show(
        TestBarcodes::canvas(QSize(40 + int(qMax(1, int(texts.size()))) * 340, 340), pictures));
}

void QmlSignInBackend::failCamera(const QString &text)
{
    m_fakes->frameSource->failWith(text);
}

void QmlSignInBackend::setApplicationActive(bool active)
{
    m_fakes->applicationState->set(active ? Qt::ApplicationActive : Qt::ApplicationInactive);
}

// ---------------------------------------------------------------------------
// Files

QString QmlSignInBackend::urlOf(const QString &path) const
{
    return QUrl::fromLocalFile(path).toString();
}

QString QmlSignInBackend::writeText(const QString &name, const QString &text)
{
    const QString path = m_files.filePath(name);
    if (!writeBytes(path, text.toUtf8()))
        qWarning("cannot write %s", qPrintable(path));
    return urlOf(path);
}

QString QmlSignInBackend::profileJson(const QVariantMap &changes) const
{
    const QString ca = changes.value(QStringLiteral("ca"), QStringLiteral("ca.pem")).toString();
    const QByteArray pem = TestSupport::readFixture(QStringLiteral("certs/") + ca);
    // The certificate and its fingerprint come from the same bytes and so agree; a test gets a
    // mismatch by passing its own "ca_sha256".
    QJsonObject document { { "format", "yarnelit-client" }, { "version", 1 },
        { "server_name", "Merkez Depo" }, { "server_url", "https://depo.local:9443" },
        { "ca_pem", QString::fromLatin1(pem) }, { "ca_sha256", shaOf(pem) },
        { "installation_id", "6f1c2a9e-4b7d-4e8a-9c3b-2d5e7f901a2b" } };
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // "ca" only chose the certificate file above and is no member of the profile.
        if (it.key() == QLatin1String("ca"))
            continue;
        if (it.value().isNull())
            document.remove(it.key());
        else
            document.insert(it.key(), QJsonValue::fromVariant(it.value()));
    }
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

QString QmlSignInBackend::profileQrText(const QVariantMap &changes) const
{
    // The URL-safe alphabet without padding leaves only letters, digits, "-" and "_" after the
    // prefix.
    return QStringLiteral("yarnelit:client:")
        + QString::fromLatin1(profileJson(changes).toUtf8().toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString QmlSignInBackend::writeProfile(const QString &name, const QVariantMap &changes)
{
    return writeText(name, profileJson(changes));
}

QString QmlSignInBackend::writeInstalledProfile(const QVariantMap &changes)
{
    // This goes to the path the settings name, not to the fixture's own folder. The directory must
    // exist already, as opening a file does not create it.
    const QString path = settings()->installedProfilePath();
    if (!writeBytes(path, profileJson(changes).toUtf8()))
        qWarning("cannot write %s", qPrintable(path));
    return urlOf(path);
}

QString QmlSignInBackend::writeCodesImage(const QString &name, const QStringList &texts)
{
    QList<QPair<QPoint, QImage>> pictures;
    for (int i = 0; i < texts.size(); ++i)
        pictures.append({ QPoint(20 + i * 340, 20), TestBarcodes::qr(texts.at(i), 300) });
    // The same layout as in showCodes(), so a picture file and a camera frame show the codes
    // alike.
    const QImage image
        = TestBarcodes::canvas(QSize(40 + int(qMax(1, int(texts.size()))) * 340, 340), pictures);
    const QString path = m_files.filePath(name);
    if (!image.save(path, "PNG"))
        qWarning("cannot write %s", qPrintable(path));
    return urlOf(path);
}

QString QmlSignInBackend::writePaddedCodeImage(
    const QString &name, const QString &text, qint64 bytes)
{
    const QString path = m_files.filePath(name);
    if (!TestBarcodes::writePaddedPng(TestBarcodes::qr(text, 300), path, bytes))
        qWarning("cannot write %s", qPrintable(path));
    return urlOf(path);
}

QString QmlSignInBackend::fixtureUrl(const QString &relative) const
{
    return urlOf(TestSupport::fixturePath(relative));
}

QString QmlSignInBackend::fingerprintOf(const QString &certificateFixture) const
{
    // Uses the application's own function rather than shaOf(), so the text has the form that the
    // settings produce.
    return AppSettings::fingerprintOf(
        TestSupport::readFixture(QStringLiteral("certs/") + certificateFixture));
}

// ---------------------------------------------------------------------------
// Finding objects

QObject *QmlSignInBackend::find(QObject *root, const QString &property, const QVariant &value) const
{
    QObjectList found;
    QSet<QObject *> seen;
    collect(root, property, value, &found, true, &seen);
    return found.isEmpty() ? nullptr : found.constFirst();
}

QObjectList QmlSignInBackend::findAll(
    QObject *root, const QString &property, const QVariant &value) const
{
    QObjectList found;
    QSet<QObject *> seen;
    collect(root, property, value, &found, false, &seen);
    return found;
}
