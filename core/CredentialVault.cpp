#include "CredentialVault.h"

#include "ApiClient.h"
#include "ProgramPart.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// The Secret Service client and the libraries behind it live in the vault
// part, so that a start without a remembered sign-in loads none of them.
class PartVault final : public CredentialVault
{
public:
    CredentialResult read(const QString &key) override
    {
        CredentialVault *store = loaded();
        return store ? store->read(key) : CredentialResult {};
    }
    CredentialResult write(const QString &key, const QByteArray &secret) override
    {
        CredentialVault *store = loaded();
        return store ? store->write(key, secret) : CredentialResult {};
    }
    CredentialResult remove(const QString &key) override
    {
        CredentialVault *store = loaded();
        return store ? store->remove(key) : CredentialResult {};
    }

private:
    // The part's store, made once per process; it holds no state and lives
    // until the end, like the part itself.
    static CredentialVault *loaded()
    {
        static CredentialVault *const store = [] {
            QString error;
            using Create = CredentialVault *(*)();
            const auto create = reinterpret_cast<Create>(ProgramPart::resolve(
                QLatin1String(ProgramPart::kVault), "yarnelitCreateVault", &error));
            if (!create)
                qWarning("Parola deposu açılamadı: %s", qPrintable(error));
            return create ? create() : nullptr;
        }();
        return store;
    }
};

} // namespace

std::shared_ptr<CredentialVault> CredentialVault::native()
{
    return std::make_shared<PartVault>();
}

QString CredentialVault::accountKey(
    const QString &server, const QString &username, const QString &caFingerprint)
{
    QUrl url;
    const QString user = username.trimmed();
    if (!ApiClient::validateServerUrl(server, &url).isEmpty() || user.isEmpty())
        return QString();

    url.setHost(url.host(QUrl::FullyDecoded).toLower());
    if (url.port() < 0)
        url.setPort(url.scheme() == QLatin1String("https") ? 443 : 80);
    const QString address = url.toString(QUrl::FullyEncoded);

    const QJsonArray parts { address, user, caFingerprint };
    const QByteArray bytes = QJsonDocument(parts).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
