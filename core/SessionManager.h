#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ApiClient;
class AppSettings;
class CredentialVault;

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
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString credentialMessage READ credentialMessage NOTIFY changed)

public:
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
    QString credentialMessage() const { return m_credentialMessage; }

    bool hasUnresolvedWrites() const { return m_hasUnresolvedWrites; }
    void setHasUnresolvedWrites(bool value) { m_hasUnresolvedWrites = value; }

    // Called by the user-accounts controller after the user changed their own password.
    void passwordChanged();

    Q_INVOKABLE void login(const QString &server, const QString &username, const QString &password);
    Q_INVOKABLE void loginWithOptions(const QString &server, const QString &username,
                                      const QString &password, bool remember);
    Q_INVOKABLE void loginRemembered(const QString &server, const QString &username);
    Q_INVOKABLE void forgetSavedLogin();
    Q_INVOKABLE void dismissCredentialMessage();
    Q_INVOKABLE void logout();

signals:
    void changed();
    void signedIn();
    void signedOut();

private:
    ApiClient *m_api = nullptr;
    AppSettings *m_settings = nullptr;
    bool m_authenticated = false;
    bool m_busy = false;
    bool m_hasUnresolvedWrites = false;
    bool m_hrAccess = false;
    QString m_username;
    QString m_role;
    QString m_error;
    QString m_userId;
    QString m_credentialMessage;
    std::shared_ptr<CredentialVault> m_vault;
};
