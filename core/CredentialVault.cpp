#include "CredentialVault.h"

#include "ApiClient.h"
#include "NativeVault.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

CredentialVault::~CredentialVault() = default;

std::shared_ptr<CredentialVault> CredentialVault::native()
{
    return std::make_shared<NativeVault>();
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

QString CredentialVault::itemLabel()
{
    return QStringLiteral("Yarnelit · Beni hatırla");
}
