#include "SessionManager.h"

// Interim: the public face of the session manager, so that services written
// beside it can connect to its signals. The sign-in itself follows.

SessionManager::SessionManager(ApiClient *api, AppSettings *settings, QObject *parent,
                               std::shared_ptr<CredentialVault> vault)
    : QObject(parent)
    , m_api(api)
    , m_settings(settings)
    , m_vault(std::move(vault))
{
}

SessionManager::~SessionManager() = default;

QString SessionManager::roleLabel() const
{
    return QStringLiteral("Kullanıcı");
}

bool SessionManager::canManageUsers() const { return false; }
bool SessionManager::canCommerce() const { return false; }
bool SessionManager::canWrite() const { return false; }
bool SessionManager::canHr() const { return false; }

void SessionManager::passwordChanged() {}
void SessionManager::login(const QString &, const QString &, const QString &) {}
void SessionManager::loginWithOptions(const QString &, const QString &, const QString &, bool) {}
void SessionManager::loginRemembered(const QString &, const QString &) {}
void SessionManager::forgetSavedLogin() {}
void SessionManager::dismissCredentialMessage() {}
void SessionManager::logout() {}
