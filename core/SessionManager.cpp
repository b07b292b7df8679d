/*
 * Takes a sign-in from a typed or stored password to an open session, and ends it again.
 * beginLogin fixes the server, user and account key, authenticate sends the password, the token's
 * answer leads to the profile request, and completeLogin settles the stored password before
 * publishLogin opens the session. m_busy keeps a second sign-in out meanwhile. Credential-store
 * jobs run on one background thread and come back through runVault, which drops a completion when
 * m_vaultEpoch has moved on since the job was queued. Sign-outs, expiry and faults after the token
 * pass through endSession, which clears the session's state.
 */
#include "SessionManager.h"

#include "ApiClient.h"
#include "AppSettings.h"
#include "SecureBytes.h"

#include <QFutureWatcher>
#include <QJsonObject>
#include <QtConcurrent>
#include <QThreadPool>

#include <cmath>

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

const char kMissingPassword[] = "Kullanıcı adı ve parola gerekli.";
const char kMissingUsername[] = "Kullanıcı adı gerekli.";
const char kWrongPassword[]
    = "Kullanıcı adı veya parola hatalı. Bilgilerinizi kontrol edip yeniden deneyin.";
const char kNoSession[] = "Sunucudan geçerli bir oturum alınamadı.";
const char kConnectionChanged[] = "Bağlantı ayarları değişti. Yeniden giriş yapın.";
const char kExpired[] = "Oturumunuzun süresi doldu. Yeniden giriş yapın.";
const char kRejected[] = "Oturumunuz geçersiz. Yeniden giriş yapın.";
const char kPasswordChanged[] = "Parolanız değiştirildi. Yeni parolanızla giriş yapın.";
const char kUnresolved[]
    = "Sonucu belirsiz işlemi yeniden girmeden önce belge ve hesap/hareket geçmişini kontrol edin.";
const char kNotRememberedHere[] = "Bu sunucu ve kullanıcı için parolanızı girin.";
const char kStoredMissing[] = "Kayıtlı parola bulunamadı. Parolanızı yeniden girin.";
const char kStoreUnreadable[]
    = "Cihazın güvenli parola deposu açılamadı. Parolanızı elle girin veya tekrar deneyin.";
const char kStoredStale[] = "Kayıtlı parola artık geçerli değil. Güncel parolanızı girin.";
const char kNotStored[] = "Giriş yapıldı; parola cihazın güvenli deposuna kaydedilemedi. "
                          "Sonraki girişte parolanızı yeniden girin.";
const char kNotDeletedAfterSignIn[] = "Giriş yapıldı; kayıtlı parola silinemedi. Sunucu ve "
                                      "oturum sayfasından Bu cihazı unut seçeneğini kullanın.";
const char kStaleNotDeleted[] = "Kayıtlı parola silinemedi. Cihazın güvenli deposunu kontrol edin.";
const char kForgetFailed[]
    = "Kayıtlı parola silinemedi. Cihazın güvenli deposunu kontrol edip tekrar deneyin.";

// One hour. An answer that gives a longer lifetime is refused, not cut down to this.
constexpr int kMaxLifetimeSeconds = 3600;

// Exact and case-sensitive: "admin" or an empty role passes no gate.
bool isRoleGate(const QString &role)
{
    return role == QLatin1String("MASTER") || role == QLatin1String("ADMIN")
        || role == QLatin1String("MANAGER");
}

// "expires_in" as whole seconds; 0 for anything that is not a whole number
// within the allowed lifetime.
int lifetimeOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double seconds = value.toDouble();
    // The range is checked before the cast, so int() only gets 1 to 3600: 900 gives 900, while 0,
    // 59.5 and 3601 give 0.
    if (!std::isfinite(seconds) || seconds != std::floor(seconds) || seconds < 1
        || seconds > kMaxLifetimeSeconds)
        return 0;
    return int(seconds);
}

} // namespace

// api is used unchecked and must not be null. Without settings the sign-in calls and
// forgetSavedLogin return at once.
SessionManager::SessionManager(
    ApiClient *api, AppSettings *settings, QObject *parent, std::shared_ptr<CredentialVault> vault)
    : QObject(parent)
    , m_api(api)
    , m_settings(settings)
    , m_vault(vault ? std::move(vault) : CredentialVault::native())
{
    m_expiryTimer.setSingleShot(true);
    connect(&m_expiryTimer, &QTimer::timeout, this, [this] { endSession(tr8(kExpired)); });
    // Latched rather than copied, so a second refusal cannot erase what the first one found.
    // endSession reads it and clears it.
    connect(m_api, &ApiClient::authenticationRefused, this,
        [this] { m_unresolvedWhenRefused = m_unresolvedWhenRefused || m_hasUnresolvedWrites; });
    connect(m_api, &ApiClient::authenticationExpired, this, [this] { endSession(tr8(kRejected)); });
    if (m_settings)
        connect(m_settings, &AppSettings::changed, this, &SessionManager::handleSettingsChanged);
}

SessionManager::~SessionManager()
{
    clearPendingSecret();
    // A password write still queued or running is undone behind it.
    if (!m_pendingVaultKey.isEmpty())
        removeWithoutCompletion(m_pendingVaultKey);
}

QThreadPool *SessionManager::vaultPool()
{
    static QThreadPool pool;
    // The initialiser runs once, before the pool is first handed out, so no job can start while
    // more than one thread is allowed.
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

// ---------------------------------------------------------------------------
// Role and rights

QString SessionManager::roleLabel() const
{
    if (m_role == QLatin1String("MASTER"))
        return QStringLiteral("Master");
    if (m_role == QLatin1String("ADMIN") || m_role == QLatin1String("MANAGER"))
        return tr8("Yönetici");
    if (m_role == QLatin1String("SELLER") || m_role == QLatin1String("SALES"))
        return tr8("Satıcı");
    return tr8("Kullanıcı");
}

// Not tied to m_authenticated: the role is set by the profile answer, before publishLogin, and
// cleared by endSession.
bool SessionManager::canManageUsers() const
{
    return isRoleGate(m_role);
}

bool SessionManager::canCommerce() const
{
    return isRoleGate(m_role) || m_role == QLatin1String("SELLER")
        || m_role == QLatin1String("SALES");
}

bool SessionManager::canWrite() const
{
    return isRoleGate(m_role);
}

bool SessionManager::canHr() const
{
    // Asks for m_authenticated too, so this right stays false while a password is still being
    // stored, when the role is already known. ADMIN and MANAGER need the server's flag here.
    return m_authenticated && (m_role == QLatin1String("MASTER") || m_hrAccess);
}

// ---------------------------------------------------------------------------
// Sign-in

void SessionManager::login(const QString &server, const QString &username, const QString &password)
{
    loginImpl(server, username, password, false, false);
}

void SessionManager::loginWithOptions(
    const QString &server, const QString &username, const QString &password, bool remember)
{
    // Not remembering is also a request to forget: once the sign-in succeeds, completeLogin has
    // the account's stored password deleted.
    loginImpl(server, username, password, remember, !remember);
}

void SessionManager::loginImpl(const QString &server, const QString &username,
    const QString &password, bool remember, bool forgetOnSuccess)
{
    if (m_busy || m_authenticated || !m_settings)
        return;
    m_notice.clear();
    m_noticeWarns = false;
    if (password.isEmpty()) {
        m_error = tr8(kMissingPassword);
        emit changed();
        return;
    }
    if (!beginLogin(server, username))
        return;
    m_forgetOnSuccess = forgetOnSuccess;
    // The password goes as typed, never trimmed.
    QByteArray bytes = password.toUtf8();
    authenticate(username.trimmed(), bytes, remember);
    SecureBytes::wipe(bytes);
}

// Returns true with busy set and the account key fixed; the caller must then start the work that
// clears busy in the end. It also resets the two attempt flags, so callers set theirs only
// afterwards.
bool SessionManager::beginLogin(const QString &server, const QString &username)
{
    if (m_busy || m_authenticated)
        return false;
    m_error.clear();
    m_notice.clear();
    m_noticeWarns = false;
    m_credentialMessage.clear();
    const bool accepted = m_api->setServerUrl(server, &m_error);
    if (accepted && !username.trimmed().isEmpty()) {
        m_api->resetSession();
        ++m_vaultEpoch;
        // Both announce a settings change while busy is still clear.
        m_settings->setServerUrl(server.trimmed());
        m_settings->setLastUsername(username.trimmed());
        // Compared later with settingsAccountKey, to notice a server, user or CA that changed
        // during the sign-in.
        m_sessionAccountKey
            = CredentialVault::accountKey(server, username, m_settings->trustedCaFingerprint());
        m_rememberedAttempt = false;
        m_forgetOnSuccess = false;
        m_busy = true;
        emit changed();
        return true;
    }
    // A message left by setServerUrl wins; the username is named only when there is none.
    if (m_error.isEmpty())
        m_error = tr8(kMissingUsername);
    emit changed();
    return false;
}

void SessionManager::authenticate(
    const QString &username, const QByteArray &password, bool remember)
{
    // Held back until the sign-in has succeeded, since a refused password must not be stored. It
    // is a separate copy because the caller wipes its own bytes as soon as this returns.
    if (remember) {
        SecureBytes::wipe(m_pendingSecret);
        m_pendingSecret = SecureBytes::unsharedCopy(password);
    }
    const QJsonObject body {
        { QStringLiteral("username"), username },
        { QStringLiteral("password"), QString::fromUtf8(password) },
    };
    // A sign-in records nothing: an answer lost or unreadable saved nothing.
    m_api->query(
        QStringLiteral("/api/v1/auth/login"), body, this,
        [this](const ApiResult &result) { handleLoginAnswer(result); }, false);
}

void SessionManager::handleLoginAnswer(const ApiResult &result)
{
    if (result.ok) {
        const QJsonObject data = result.data.toObject();
        const QJsonValue tokenValue = data.value(QLatin1String("access_token"));
        QByteArray token = tokenValue.isString() ? tokenValue.toString().toUtf8() : QByteArray();
        const int lifetime = lifetimeOf(data.value(QLatin1String("expires_in")));
        if (token.isEmpty() || lifetime < 1) {
            SecureBytes::wipe(token);
            endSession(tr8(kNoSession));
            return;
        }
        m_api->setToken(token);
        SecureBytes::wipe(token);
        // The time runs from the token's arrival, not from the profile's, so it can also end a
        // sign-in still waiting on the store. At most 3600 * 1000 = 3,600,000 ms, well within int.
        m_expiryTimer.start(lifetime * 1000);
        m_api->request(
            "GET", QStringLiteral("/api/v1/auth/me"), QJsonObject(), this,
            [this](const ApiResult &profile) { handleProfileAnswer(profile); }, true);
        return;
    }

    // A sign-in answered without a token it can hold opens no session, and
    // says so in its own words.
    if (result.status >= 200 && result.status < 300 && result.data.isObject()) {
        endSession(tr8(kNoSession));
        return;
    }
    clearPendingSecret();
    m_error = result.status == 401 ? tr8(kWrongPassword) : result.message;
    // A typed password that is refused leaves the stored one alone.
    if (m_rememberedAttempt && result.status == 401) {
        // The stored password is stale; busy stays set until it is removed.
        removeStaleCredential();
        return;
    }
    m_busy = false;
    emit changed();
}

void SessionManager::handleProfileAnswer(const ApiResult &result)
{
    if (!result.ok) {
        endSession(result.message);
        return;
    }
    const QJsonObject data = result.data.toObject();
    m_username = data.value(QLatin1String("username")).toString();
    m_role = data.value(QLatin1String("role")).toString();
    m_hrAccess = data.value(QLatin1String("hr_access")) == QJsonValue(true);
    // An id that is not text leaves m_userId empty but does not stop the sign-in.
    const QJsonValue id = data.value(QLatin1String("id"));
    m_userId = id.isString() ? id.toString() : QString();
    completeLogin();
}

// Stores the password, deletes the stored one or does neither, and then publishes. A pending
// secret is there only when the user asked to be remembered, and a deletion is started only when
// the saved item belongs to the account signing in.
void SessionManager::completeLogin()
{
    const QString savedKey = m_settings->savedLoginKey();
    if (!m_pendingSecret.isEmpty())
        storeCredential(savedKey);
    else if (m_forgetOnSuccess && !m_rememberedAttempt && savedKey == m_sessionAccountKey)
        forgetCredential();
    else
        publishLogin();
}

void SessionManager::publishLogin()
{
    // endSession empties the key, so a sign-in that ended in the meantime is not opened after all.
    if (m_sessionAccountKey.isEmpty())
        return;
    if (settingsAccountKey() != m_sessionAccountKey) {
        endSession(tr8(kConnectionChanged));
        return;
    }
    m_authenticated = true;
    m_busy = false;
    emit changed();
    emit signedIn();
}

// Built from the same three parts as the key in beginLogin. Keep the two in step: a difference
// would make publishLogin end the sign-in as changed.
QString SessionManager::settingsAccountKey() const
{
    return CredentialVault::accountKey(
        m_settings->serverUrl(), m_settings->lastUsername(), m_settings->trustedCaFingerprint());
}

void SessionManager::handleSettingsChanged()
{
    // Only a sign-in under way is bound to the settings it started with; a
    // running "forget this device" is not a sign-in.
    if (!m_busy || m_forgetting || m_sessionAccountKey.isEmpty())
        return;
    if (settingsAccountKey() != m_sessionAccountKey)
        endSession(tr8(kConnectionChanged));
}

// ---------------------------------------------------------------------------
// End of a sign-in

void SessionManager::logout()
{
    endSession(QString(), Ending::Asked);
}

void SessionManager::passwordChanged()
{
    // This comes first because it clears busy, and forgetSavedLogin does nothing while busy is
    // set.
    endSession(tr8(kPasswordChanged), Ending::Asked);
    forgetSavedLogin();
}

// Ends a sign-in under way as well as an open session. All state is cleared before the signals go
// out, so their listeners see a signed-out manager.
void SessionManager::endSession(const QString &message, Ending ending)
{
    // Moved on first, so that no store job still running can complete the sign-in being ended.
    ++m_vaultEpoch;
    clearPendingSecret();
    // The write may be queued, running or finished but not yet announced. The removal goes behind
    // it on the single thread, so it undoes the write in each case. The key is cleared so that the
    // destructor does not queue a second removal.
    if (!m_pendingVaultKey.isEmpty()) {
        const QString key = m_pendingVaultKey;
        m_pendingVaultKey.clear();
        removeWithoutCompletion(key);
    }
    m_sessionAccountKey.clear();
    m_expiryTimer.stop();
    m_api->resetSession();
    m_authenticated = false;
    m_busy = false;
    // The completion of forgetSavedLogin is dropped by the new epoch, so its flags have to be
    // cleared here.
    m_forgetting = false;
    m_hrAccess = false;
    m_username.clear();
    m_role.clear();
    m_userId.clear();
    QString said = message;
    const bool unresolved = m_hasUnresolvedWrites || m_unresolvedWhenRefused;
    if (unresolved) {
        if (!said.isEmpty())
            said += QLatin1Char(' ');
        said += tr8(kUnresolved);
    }
    m_hasUnresolvedWrites = false;
    m_unresolvedWhenRefused = false;
    // A session that ended as asked is no failure to sign in.
    const bool fault = ending == Ending::Fault;
    // A sign-out with an unresolved write gives an empty error, a notice holding kUnresolved
    // alone, and noticeWarns true.
    m_error = fault ? said : QString();
    m_notice = fault ? QString() : said;
    m_noticeWarns = !fault && unresolved;
    emit changed();
    emit signedOut();
}

void SessionManager::clearPendingSecret()
{
    SecureBytes::wipe(m_pendingSecret);
}

void SessionManager::dismissCredentialMessage()
{
    m_credentialMessage.clear();
    emit changed();
}

// ---------------------------------------------------------------------------
// Remembered sign-in

void SessionManager::loginRemembered(const QString &server, const QString &username)
{
    if (m_busy || m_authenticated || !m_settings)
        return;
    m_notice.clear();
    m_noticeWarns = false;
    if (!m_settings->hasSavedLoginFor(server, username)) {
        m_error = tr8(kNotRememberedHere);
        emit changed();
        return;
    }
    if (!beginLogin(server, username))
        return;
    // With this set, a 401 removes the stored password instead of only reporting it.
    m_rememberedAttempt = true;

    const QString key = m_sessionAccountKey;
    const QString user = username.trimmed();
    const std::shared_ptr<CredentialVault> vault = m_vault;
    // The job holds the vault and the key by value and not this object, since it runs on the
    // store's thread and may outlast the manager.
    runVault([vault, key] { return vault->read(key); },
        [this, key, user](CredentialResult &result) {
            if (result.ok && result.found && !result.secret.isEmpty()) {
                // remember is false because the password is already stored. Busy stays set for the
                // sign-in that goes on from here.
                authenticate(user, result.secret, false);
                SecureBytes::wipe(result.secret);
                return;
            }
            // Cleared before the setting is written, so that a change announced by it is not taken
            // for one made during a sign-in.
            m_busy = false;
            // The setting is dropped only when the store answered that it has no such item; a
            // store that could not be read keeps it for another try.
            if (result.ok && !result.found && m_settings->savedLoginKey() == key)
                m_settings->setSavedLoginKey(QString());
            m_error = result.ok ? tr8(kStoredMissing) : tr8(kStoreUnreadable);
            emit changed();
        });
}

void SessionManager::forgetSavedLogin()
{
    if (m_busy || !m_settings)
        return;
    const QString savedKey = m_settings->savedLoginKey();
    if (savedKey.isEmpty())
        return;
    m_busy = true;
    // Without this, a settings change during the removal could end an open session through
    // handleSettingsChanged.
    m_forgetting = true;
    m_credentialMessage.clear();
    emit changed();

    const std::shared_ptr<CredentialVault> vault = m_vault;
    runVault([vault, savedKey] { return vault->remove(savedKey); },
        [this](CredentialResult &result) {
            m_busy = false;
            m_forgetting = false;
            if (result.ok)
                m_settings->setSavedLoginKey(QString());
            else
                m_credentialMessage = tr8(kForgetFailed);
            emit changed();
        });
}

void SessionManager::storeCredential(const QString &savedKey)
{
    // The job gets its own copy, since the pending one is wiped before the job may have run.
    const std::shared_ptr<QByteArray> secret = SecureBytes::sharedCopy(m_pendingSecret);
    clearPendingSecret();
    // Until the completion clears it, this marks a write that endSession or the destructor must
    // undo.
    m_pendingVaultKey = m_sessionAccountKey;

    const QString accountKey = m_sessionAccountKey;
    const std::shared_ptr<CredentialVault> vault = m_vault;
    runVault(
        [vault, secret, savedKey, accountKey] {
            // Only one remembered sign-in per device: another account's item
            // goes first, and nothing is written when it cannot.
            if (!savedKey.isEmpty() && savedKey != accountKey && !vault->remove(savedKey).ok) {
                SecureBytes::wipe(*secret);
                return CredentialResult();
            }
            CredentialResult result = vault->write(accountKey, *secret);
            SecureBytes::wipe(*secret);
            return result;
        },
        [this, accountKey](CredentialResult &result) {
            // Writing the setting may end the sign-in through handleSettingsChanged. The epoch is
            // noted before and compared after, so a sign-in ended in between is not published. A
            // password that could not be stored does not stop the sign-in.
            const quint64 epoch = m_vaultEpoch;
            if (result.ok)
                m_settings->setSavedLoginKey(accountKey);
            else
                m_credentialMessage = tr8(kNotStored);
            if (epoch == m_vaultEpoch) {
                m_pendingVaultKey.clear();
                publishLogin();
            }
        });
}

// A failed deletion does not stop the sign-in either; the setting then still names the item, so it
// can be forgotten later.
void SessionManager::forgetCredential()
{
    const QString key = m_sessionAccountKey;
    const std::shared_ptr<CredentialVault> vault = m_vault;
    runVault([vault, key] { return vault->remove(key); },
        [this](CredentialResult &result) {
            if (result.ok)
                m_settings->setSavedLoginKey(QString());
            else
                m_credentialMessage = tr8(kNotDeletedAfterSignIn);
            publishLogin();
        });
}

// Busy is still set from the refused sign-in, so no new one can start before the removal has been
// tried.
void SessionManager::removeStaleCredential()
{
    const QString key = m_sessionAccountKey;
    const std::shared_ptr<CredentialVault> vault = m_vault;
    runVault([vault, key] { return vault->remove(key); },
        [this, key](CredentialResult &result) {
            m_busy = false;
            if (result.ok && m_settings->savedLoginKey() == key)
                m_settings->setSavedLoginKey(QString());
            m_error = tr8(kStoredStale);
            if (!result.ok)
                m_credentialMessage = tr8(kStaleNotDeleted);
            emit changed();
        });
}

// Runs work on the store's thread and done on this object's thread, so done may touch members
// without a lock and work must not touch them.
void SessionManager::runVault(VaultWork work, VaultDone done)
{
    auto *watcher = new QFutureWatcher<CredentialResult>(this);
    const quint64 epoch = m_vaultEpoch;
    // Connected before setFuture, so a job that finishes at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, epoch, done = std::move(done)] {
            // Taken out of the future, so the only copy of the bytes is wiped here.
            CredentialResult result = watcher->future().takeResult();
            watcher->deleteLater();
            if (epoch == m_vaultEpoch)
                done(result);
            // Reached for a dropped completion too: a password read too late is wiped all the
            // same.
            SecureBytes::wipe(result.secret);
        });
    watcher->setFuture(QtConcurrent::run(vaultPool(), std::move(work)));
}

void SessionManager::removeWithoutCompletion(const QString &key)
{
    // The job owns its share of the vault and outlives this manager if need be.
    const std::shared_ptr<CredentialVault> vault = m_vault;
    vaultPool()->start([vault, key] { vault->remove(key); });
}
