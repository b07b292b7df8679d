/*
 * Keeps the client's settings in a QSettings store and turns typed addresses, certificate files
 * and profile files into values for it. Getters read the store on each call, and a change is
 * announced by changed() or, for the sidebar and favourites, by navigationChanged(). Choosing a
 * server, importing a certificate authority and importing a profile check their input before they
 * write, and return an empty string on success or a sentence for the user. The constructor tries
 * the installed profile, which goes the same way as one opened by hand: inspect, then import with
 * the hash that the inspection gave.
 */
#include "AppSettings.h"

#include "ApiClient.h"
#include "CredentialVault.h"
#include "ServerProfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslCertificateExtension>

namespace {

const QString kServerUrl = QStringLiteral("serverUrl");
const QString kServerName = QStringLiteral("serverName");
const QString kLastUsername = QStringLiteral("lastUsername");
const QString kSavedLoginKey = QStringLiteral("savedLoginKey");
const QString kTrustedCaPem = QStringLiteral("trustedCaPem");
const QString kCompact = QStringLiteral("navigation/compact");
const QString kFavorites = QStringLiteral("navigation/favorites");
// A prefix, not a whole key: the kind is appended, so "pdf" is kept under "saveFolders/pdf".
const QString kSaveFolders = QStringLiteral("saveFolders/");

constexpr int kMaxFavorites = 8;
// Counted in UTF-16 units, as cut() does.
constexpr int kMaxServerName = 64;

// The sentences hold Turkish letters outside ASCII, so their bytes are read as UTF-8.
QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

const QStringList &defaultFavorites()
{
    static const QStringList list { QStringLiteral("products"), QStringLiteral("sales"),
        QStringLiteral("finance"), QStringLiteral("hr") };
    return list;
}

// The first `max` UTF-16 units, without splitting a surrogate pair.
QString cut(const QString &text, int max)
{
    if (text.size() <= max)
        return text;
    QString head = text.left(max);
    // With `max` 64 and a pair at units 63 and 64, the head would end in half a character; that
    // unit is dropped and 63 remain. `max` must be at least 1, since the unit before it is read.
    if (head.at(max - 1).isHighSurrogate())
        head.chop(1);
    return head;
}

// Kinds of saved files are the client's own words; anything else could name
// another key of the store.
bool isSaveKind(const QString &kind)
{
    // No "/" can match, so a kind cannot lead into another group of keys.
    static const QRegularExpression word(QStringLiteral("^[a-z0-9-]{1,32}$"));
    return word.match(kind).hasMatch();
}

} // namespace

AppSettings::AppSettings(QObject *parent, const QString &installDir)
    : QObject(parent)
    , m_installDir(installDir)
{
    // Runs once the store and the folder are set. Nobody can be connected yet, so a changed() from
    // here reaches no one; users read the values after construction.
    importInstalledProfile();
}

AppSettings::~AppSettings() = default;

// ---------------------------------------------------------------------------
// Stored values

QString AppSettings::serverUrl() const
{
    return m_store.value(kServerUrl).toString();
}

void AppSettings::setServerUrl(const QString &url)
{
    if (url == serverUrl())
        return;
    m_store.setValue(kServerUrl, url);
    // The name belonged to the previous server. Without the key, serverName() falls back to the
    // new host.
    m_store.remove(kServerName);
    emit changed();
}

QString AppSettings::lastUsername() const
{
    return m_store.value(kLastUsername).toString();
}

void AppSettings::setLastUsername(const QString &username)
{
    // Written and announced even when the name is the same, so a slot on changed() must not set it
    // again.
    m_store.setValue(kLastUsername, username);
    emit changed();
}

QString AppSettings::serverHost() const
{
    return QUrl(serverUrl(), QUrl::TolerantMode).host(QUrl::FullyDecoded);
}

QString AppSettings::serverName() const
{
    const QVariant name = m_store.value(kServerName);
    // Only a missing key falls back to the host; a name stored as empty is returned empty.
    return name.isValid() ? name.toString() : serverHost();
}

QString AppSettings::savedLoginKey() const
{
    return m_store.value(kSavedLoginKey).toString();
}

void AppSettings::setSavedLoginKey(const QString &key)
{
    if (key == savedLoginKey())
        return;
    // Signing out of the remembered login leaves no entry behind, rather than an empty one.
    if (key.isEmpty())
        m_store.remove(kSavedLoginKey);
    else
        m_store.setValue(kSavedLoginKey, key);
    // Written out at once, so the key does not wait for QSettings' own later write and get lost if
    // the program stops first.
    m_store.sync();
    emit changed();
}

QByteArray AppSettings::trustedCaPem() const
{
    return m_store.value(kTrustedCaPem).toByteArray();
}

QString AppSettings::trustedCaFingerprint() const
{
    return fingerprintOf(trustedCaPem());
}

bool AppSettings::sidebarCompact() const
{
    return m_store.value(kCompact, false).toBool();
}

void AppSettings::setSidebarCompact(bool compact)
{
    if (compact == sidebarCompact())
        return;
    m_store.setValue(kCompact, compact);
    emit navigationChanged();
}

QStringList AppSettings::favoriteScreens() const
{
    // Presence decides, not content: a user who removed every favourite keeps an empty list
    // instead of getting the defaults back.
    if (!m_store.contains(kFavorites))
        return defaultFavorites();
    return m_store.value(kFavorites).toStringList();
}

void AppSettings::setFavoriteScreens(const QStringList &keys)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z][a-z-]{0,31}$"));
    QStringList taken;
    for (const QString &key : keys) {
        // Only accepted keys count towards the limit: of ten keys with two malformed, all eight
        // others are kept, in the order given.
        if (taken.size() >= kMaxFavorites)
            break;
        if (pattern.match(key).hasMatch() && !taken.contains(key))
            taken.append(key);
    }
    // Compared after cleaning, and with the defaults while nothing is stored, so setting the
    // defaults again writes nothing.
    if (taken == favoriteScreens())
        return;
    m_store.setValue(kFavorites, taken);
    emit navigationChanged();
}

void AppSettings::toggleFavoriteScreen(const QString &key)
{
    // Starts from the defaults while nothing is stored: the first toggle of "hr" stores products,
    // sales and finance. A new key on a full list is not added.
    QStringList list = favoriteScreens();
    if (list.contains(key))
        list.removeAll(key);
    else if (list.size() < kMaxFavorites)
        list.append(key);
    setFavoriteScreens(list);
}

// ---------------------------------------------------------------------------
// Server address

QString AppSettings::resolveServerAddress(const QString &text, QUrl *completed)
{
    QString address = text.trimmed();
    if (!address.contains(QLatin1String("://"))) {
        QHostAddress host;
        if (host.setAddress(address) && host.protocol() == QAbstractSocket::IPv6Protocol)
            address = QLatin1Char('[') + address + QLatin1Char(']');
        address.prepend(QLatin1String("https://"));
    }
    QUrl url;
    // An empty answer from the check means valid. On failure `completed` is left untouched, so
    // callers look at the returned sentence first.
    if (!ApiClient::validateServerUrl(address, &url).isEmpty())
        return tr8("Sunucunun IP adresini veya ağ adını girin (örnek: 192.168.1.20).");
    // port() is -1 when the address names none; a port that was typed is kept.
    if (url.port() < 0)
        url.setPort(url.scheme() == QLatin1String("https") ? 8443 : 8000);
    if (completed)
        *completed = url;
    return QString();
}

QString AppSettings::selectServer(const QString &address, const QString &name)
{
    QUrl url;
    const QString error = resolveServerAddress(address, &url);
    if (!error.isEmpty())
        return error;
    // Nothing is stored before the address resolves, so a mistyped one leaves the earlier server
    // in place. The trusted certificate authority and the login key are not touched.
    m_store.setValue(kServerUrl, url.toString());
    const QString trimmed = name.trimmed();
    m_store.setValue(kServerName, trimmed.isEmpty() ? url.host() : cut(trimmed, kMaxServerName));
    emit changed();
    return QString();
}

QString AppSettings::selectServer(const QString &address)
{
    return selectServer(address, QString());
}

QString AppSettings::hostForAddress(const QString &address) const
{
    QUrl url;
    if (!resolveServerAddress(address, &url).isEmpty())
        return QString();
    return url.host();
}

bool AppSettings::hasSavedLoginFor(const QString &server, const QString &username) const
{
    const QString key = CredentialVault::accountKey(server, username, trustedCaFingerprint());
    // Without a remembered login savedLoginKey() is "", and an empty account key would equal it;
    // hence the first test.
    return !key.isEmpty() && key == savedLoginKey();
}

// ---------------------------------------------------------------------------
// Trusted certificate authority

QString AppSettings::fingerprintOf(const QByteArray &pem)
{
    // Without a certificate the TLS backend is not even loaded.
    if (pem.isEmpty())
        return QString();
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    // Text without a readable PEM block gives an empty list, not an error, and constFirst() needs
    // an entry.
    if (certificates.isEmpty())
        return QString();
    return QString::fromLatin1(
        certificates.constFirst().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

bool AppSettings::isUsableCa(const QSslCertificate &certificate, const QDateTime &nowUtc)
{
    if (certificate.isNull())
        return false;
    bool ca = false;
    // With several basic-constraints extensions the last one decides.
    for (const QSslCertificateExtension &extension : certificate.extensions()) {
        // The identifier of X.509 basic constraints. A certificate without that extension leaves
        // `ca` false and is refused.
        if (extension.oid() == QLatin1String("2.5.29.19"))
            ca = extension.value().toMap().value(QStringLiteral("ca")).toBool();
    }
    // The first moment of validity counts as valid, the moment of expiry no longer does.
    return ca && !certificate.isBlacklisted() && certificate.effectiveDate() <= nowUtc
        && certificate.expiryDate() > nowUtc;
}

QString AppSettings::importTrustedCa(const QUrl &file)
{
    // "content" is the scheme of Android's file chooser; QFile opens such an address in its full
    // URL form, a local file by its path.
    if (!file.isLocalFile() && file.scheme() != QLatin1String("content"))
        return tr8("Yerel bir PEM sertifika dosyası seçin.");
    QFile source(file.isLocalFile() ? file.toLocalFile() : file.toString());
    if (!source.open(QIODevice::ReadOnly))
        return tr8("Sertifika dosyası okunamadı.");
    // One byte beyond the limit is enough to tell a file that is too large without reading the
    // rest: 65536 bytes pass, 65537 do not.
    const QByteArray bytes = source.read(MaxCaFileBytes + 1);
    if (bytes.size() > MaxCaFileBytes)
        return tr8("Tek bir PEM biçiminde CA sertifikası seçin (en fazla 64 KB).");
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    // A bundle is refused as well as an empty file: fingerprintOf() describes the first
    // certificate only, so a second would be trusted without being shown.
    if (certificates.size() != 1)
        return tr8("Tek bir PEM biçiminde CA sertifikası seçin (en fazla 64 KB).");
    if (!isUsableCa(certificates.constFirst()))
        return tr8("Geçerli ve süresi dolmamış bir CA sertifikası gerekli.");

    // Encoded again from the parsed certificate, so other text in the file does not reach the
    // store.
    m_store.setValue(kTrustedCaPem, certificates.constFirst().toPem());
    emit changed();
    return QString();
}

void AppSettings::removeTrustedCa()
{
    m_store.remove(kTrustedCaPem);
    emit changed();
}

// ---------------------------------------------------------------------------
// Server profiles

QVariantMap AppSettings::inspectClientProfile(const QString &source) const
{
    return ServerProfile::inspect(source);
}

QString AppSettings::importClientProfile(const QString &source, const QString &expectedHash)
{
    QByteArray bytes;
    QJsonObject document;
    const QString error = ServerProfile::read(source, &bytes, &document);
    if (!error.isEmpty())
        return error;
    // The file is read a second time here, after the user saw the inspection. The hash ties both
    // reads together, and an empty one is refused so that a profile cannot be imported without
    // inspection.
    if (expectedHash.isEmpty() || expectedHash != ServerProfile::hash(bytes))
        return tr8("Sunucu profili incelemeden sonra değişmiş; yeniden açın.");

    m_store.setValue(kServerUrl, document.value(QLatin1String("server_url")).toString());
    m_store.setValue(kServerName, document.value(QLatin1String("server_name")).toString());
    m_store.setValue(kTrustedCaPem, document.value(QLatin1String("ca_pem")).toString().toLatin1());
    // Comes before status(), which can report only writes already attempted.
    m_store.sync();
    emit changed();
    if (m_store.status() != QSettings::NoError)
        return tr8("Sunucu profili kaydedilemedi; cihaz ayar izinlerini kontrol edin.");
    return QString();
}

QString AppSettings::installedProfilePath() const
{
    const QString dir
        = m_installDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_installDir;
    return dir + QStringLiteral("/server-profile.yclient");
}

QString AppSettings::saveFolder(const QString &kind)
{
    // Static, so it opens its own QSettings. That is the store of m_store only while the
    // application's organisation and name stay as they were when m_store was built. A malformed
    // kind reads like one never saved.
    return isSaveKind(kind) ? QSettings().value(kSaveFolders + kind).toString() : QString();
}

void AppSettings::setSaveFolder(const QString &kind, const QString &folder)
{
    // An empty folder is ignored and does not erase the one remembered.
    if (!isSaveKind(kind) || folder.isEmpty())
        return;
    QSettings().setValue(kSaveFolders + kind, folder);
}

QVariantMap AppSettings::installedClientProfile() const
{
    const QString source = QUrl::fromLocalFile(installedProfilePath()).toString();
    QVariantMap result = ServerProfile::inspect(source);
    // Handed back with the result, so that the caller can pass the same source on to
    // importClientProfile().
    result.insert(QStringLiteral("source"), source);
    return result;
}

void AppSettings::importInstalledProfile()
{
    // Any one of the three marks a device already set up, whose choices the installed profile must
    // not replace. While all are empty, each start tries again.
    if (!serverUrl().isEmpty() || !trustedCaPem().isEmpty() || !savedLoginKey().isEmpty())
        return;
    const QVariantMap installed = installedClientProfile();
    if (!installed.value(QStringLiteral("ok")).toBool())
        return;
    // A failure here leaves the user to choose a server by hand.
    importClientProfile(installed.value(QStringLiteral("source")).toString(),
        installed.value(QStringLiteral("sha256")).toString());
}
