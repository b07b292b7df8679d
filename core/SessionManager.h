#pragma once

#include "CredentialVault.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class ApiClient;
class AppSettings;
class QThreadPool;
struct ApiResult;

// Sign-in state of the client: who is signed in, with which role and rights,
// the token's lifetime, the one remembered sign-in, and the end of a sign-in.
class SessionManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

    Q_PROPERTY(bool authenticated READ authenticated NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY changed)
    Q_PROPERTY(QString userId READ userId NOTIFY changed)
    Q_PROPERTY(bool canManageUsers READ canManageUsers NOTIFY changed)
    Q_PROPERTY(bool canCommerce READ canCommerce NOTIFY changed)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
    Q_PROPERTY(bool canHr READ canHr NOTIFY changed)
    // Why the last sign-in failed, or why the last session ended with a fault
    // (expired, refused by the server, its connection settings changed).
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // How the last session ended when nothing failed (a sign-out, a changed
    // password), with the sentence on writes left unresolved where some were.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // The notice tells of writes left unresolved.
    Q_PROPERTY(bool noticeWarns READ noticeWarns NOTIFY changed)
    Q_PROPERTY(QString credentialMessage READ credentialMessage NOTIFY changed)

public:
    // Without a vault the platform's store is used.
    SessionManager(ApiClient *api, AppSettings *settings, QObject *parent = nullptr,
        std::shared_ptr<CredentialVault> vault = {});
    ~SessionManager() override;

    bool authenticated() const { return m_authenticated; }
    bool busy() const { return m_busy; }
    QString username() const { return m_username; }
    QString role() const { return m_role; }
    QString roleLabel() const;
    QString userId() const { return m_userId; }
    bool canManageUsers() const;
    bool canCommerce() const;
    bool canWrite() const;
    bool canHr() const;
    QString error() const { return m_error; }
    QString notice() const { return m_notice; }
    bool noticeWarns() const { return m_noticeWarns; }
    QString credentialMessage() const { return m_credentialMessage; }

    // Set by the application object while some controller holds a write of
    // uncertain outcome; a sign-out then warns about it.
    bool hasUnresolvedWrites() const { return m_hasUnresolvedWrites; }
    void setHasUnresolvedWrites(bool value) { m_hasUnresolvedWrites = value; }

    // Called by the user-accounts controller after the user changed their own password.
    void passwordChanged();

    Q_INVOKABLE void login(const QString &server, const QString &username, const QString &password);
    Q_INVOKABLE void loginWithOptions(
        const QString &server, const QString &username, const QString &password, bool remember);
    Q_INVOKABLE void loginRemembered(const QString &server, const QString &username);
    Q_INVOKABLE void forgetSavedLogin();
    Q_INVOKABLE void dismissCredentialMessage();
    Q_INVOKABLE void logout();

    // The one process-wide thread on which every credential-store job runs,
    // one job at a time in the order submitted. It waits for queued jobs when
    // the process ends.
    static QThreadPool *vaultPool();

    // The token's lifetime timer (for tests).
    bool expiryRunning() const { return m_expiryTimer.isActive(); }
    int expiryIntervalMs() const { return m_expiryTimer.interval(); }

signals:
    void changed();
    void signedIn();
    void signedOut();

private:
    using VaultWork = std::function<CredentialResult()>;
    using VaultDone = std::function<void(CredentialResult &)>;

    void loginImpl(const QString &server, const QString &username, const QString &password,
        bool remember, bool forgetOnSuccess);
    bool beginLogin(const QString &server, const QString &username);
    void authenticate(const QString &username, const QByteArray &password, bool remember);
    void handleLoginAnswer(const ApiResult &result);
    void handleProfileAnswer(const ApiResult &result);
    void completeLogin();
    void publishLogin();
    // How a session ends: with a fault, told as such, or as asked.
    enum class Ending { Fault, Asked };
    void endSession(const QString &message, Ending ending = Ending::Fault);
    void clearPendingSecret();
    QString settingsAccountKey() const;
    void handleSettingsChanged();

    void storeCredential(const QString &savedKey);
    void forgetCredential();
    void removeStaleCredential();
    void runVault(VaultWork work, VaultDone done);
    void removeWithoutCompletion(const QString &key);

    ApiClient *m_api = nullptr;
    AppSettings *m_settings = nullptr;
    QTimer m_expiryTimer;
    bool m_authenticated = false;
    bool m_busy = false;
    bool m_hasUnresolvedWrites = false;
    bool m_hrAccess = false;
    QString m_username;
    QString m_role;
    QString m_error;
    QString m_notice;
    bool m_noticeWarns = false;
    // Writes stood unresolved when the server refused the session: the
    // answer that refused it says nothing of them, whatever its caller did.
    bool m_unresolvedWhenRefused = false;
    QString m_userId;
    QString m_sessionAccountKey;
    QString m_pendingVaultKey;
    QString m_credentialMessage;
    QByteArray m_pendingSecret;
    bool m_rememberedAttempt = false;
    bool m_forgetOnSuccess = false;
    bool m_forgetting = false; // busy only with forgetSavedLogin, no sign-in under way
    quint64 m_vaultEpoch = 0;
    std::shared_ptr<CredentialVault> m_vault;
};
