/*
 * Reads a server profile from a QR text or a file and checks it before anything is handed on. Both
 * sources end as the same raw bytes, so read() applies one chain of checks to them: size, exact
 * key set, installation id, name, address and CA certificate. The first check that fails ends the
 * chain with a message for the user, and an empty string means success. inspect() wraps the result
 * in a map for display, together with a hash of the bytes.
 */
#include "ServerProfile.h"

#include "ApiClient.h"
#include "AppSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>
#include <QUuid>

namespace {

const QString kQrPrefix = QStringLiteral("yarnelit:client:");

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

bool isBase64UrlChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_';
}

// Opens a local file by its path, a "content" URL by its whole text; reads at
// most `limit` bytes. Returns false when the source cannot be opened.
bool readLimited(const QUrl &url, const QString &text, qsizetype limit, QByteArray *bytes)
{
    // A "content" URL has no local path, so its full text is given to QFile, which Qt resolves on
    // Android.
    QFile file(url.isLocalFile() ? url.toLocalFile() : text);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(limit);
    return true;
}

} // namespace

// Takes base64url with full padding or none, and checks the form before Qt decodes it. `decoded`
// may be null when only the validity matters, and it is left alone on failure.
bool ServerProfile::decodeBase64Url(const QByteArray &text, QByteArray *decoded)
{
    qsizetype padding = 0;
    // Counts at most three trailing '='. A fourth stays in the data part, where the alphabet check
    // refuses it.
    while (padding < text.size() && padding < 3 && text.at(text.size() - 1 - padding) == '=')
        ++padding;
    const qsizetype dataLength = text.size() - padding;
    for (qsizetype i = 0; i < dataLength; ++i) {
        if (!isBase64UrlChar(text.at(i)))
            return false;
    }
    // A lone character after full groups never encodes a byte.
    if (dataLength % 4 == 1)
        return false;
    // Padding, if present, must complete the last group exactly: "QQ==" has two data characters
    // and two '=', while "QQ=" is refused for its length of 3. "QQ" without padding passes.
    if (padding > 0 && (text.size() % 4 != 0 || padding != 4 - dataLength % 4))
        return false;

    auto result = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    if (decoded)
        *decoded = std::move(result.decoded);
    return true;
}

// Taken over the raw bytes, not the parsed JSON, so a change of spacing or key order gives another
// hash.
QString ServerProfile::hash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Returns an empty string on success and otherwise the error to show. The out parameters may be
// null, and they are written only once every check has passed.
QString ServerProfile::read(const QString &source, QByteArray *bytesOut, QJsonObject *documentOut)
{
    QByteArray bytes;
    if (source.startsWith(kQrPrefix)) {
        // Checked before decoding, so an overlong text costs no decoding work.
        if (source.size() > MaxQrTextLength)
            return tr8("Sunucu profili çok büyük.");
        // Characters outside Latin-1 become '?', which the alphabet refuses.
        if (!decodeBase64Url(source.mid(kQrPrefix.size()).toLatin1(), &bytes))
            return tr8("Sunucu QR kodu okunamadı.");
    } else {
        const QUrl url(source, QUrl::TolerantMode);
        if (!url.isLocalFile() && url.scheme() != QLatin1String("content"))
            return tr8("Yerel .yclient sunucu profilini seçin.");
        // Asks for one byte over the limit, so that a file too large shows itself in the size
        // check below without being read whole.
        if (!readLimited(url, source, MaxDocumentBytes + 1, &bytes))
            return tr8("Sunucu profili dosyası okunamadı.");
    }
    if (bytes.size() > MaxDocumentBytes)
        return tr8("Sunucu profili 64 KB sınırını aşıyor.");

    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject document = json.object();
    static const QSet<QString> kKeys { QStringLiteral("format"), QStringLiteral("version"),
        QStringLiteral("server_name"), QStringLiteral("server_url"), QStringLiteral("ca_pem"),
        QStringLiteral("ca_sha256"), QStringLiteral("installation_id") };
    const QStringList keys = document.keys();
    const QJsonValue version = document.value(QLatin1String("version"));
    // The key sets must be equal, so an unknown key is refused just as a missing one is. The order
    // of the keys does not matter.
    if (parseError.error != QJsonParseError::NoError || !json.isObject()
        || QSet<QString>(keys.cbegin(), keys.cend()) != kKeys
        || document.value(QLatin1String("format")) != QJsonValue(QStringLiteral("yarnelit-client"))
        || !version.isDouble() || version.toDouble() != 1.0) {
        return tr8("Yarnelit sunucu profili tanınmadı.");
    }

    const QString installationId = document.value(QLatin1String("installation_id")).toString();
    const QUuid uuid = QUuid::fromString(installationId);
    // The id must read the same when written back, which leaves one spelling: lower case, with
    // hyphens and without braces. The null UUID is refused too.
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces) != installationId)
        return tr8("Sunucu kurulum kimliği geçersiz.");

    const QString name = document.value(QLatin1String("server_name")).toString().trimmed();
    if (name.isEmpty() || name.size() > 64)
        return tr8("Sunucu adı geçersiz.");

    QUrl serverUrl;
    // `serverUrl` is filled by the validator and serves only the scheme check; callers get the
    // address as the document spells it.
    if (!ApiClient::validateServerUrl(
            document.value(QLatin1String("server_url")).toString(), &serverUrl)
             .isEmpty()
        || serverUrl.scheme() != QLatin1String("https")) {
        return tr8("Sunucu profili doğrulanmış HTTPS adresi gerektirir.");
    }

    const QByteArray pem = document.value(QLatin1String("ca_pem")).toString().toLatin1();
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    // No certificate, unreadable PEM and a chain of several are all refused here, which also makes
    // constFirst() below valid.
    if (certificates.size() != 1)
        return tr8("Profilde tek bir CA sertifikası bulunmalıdır.");

    const QSslCertificate &ca = certificates.constFirst();
    // The fingerprint is compared as text, so the profile must give it in upper-case hex without
    // separators.
    const QString digest
        = QString::fromLatin1(ca.digest(QCryptographicHash::Sha256).toHex().toUpper());
    if (!AppSettings::isUsableCa(ca)
        || document.value(QLatin1String("ca_sha256")) != QJsonValue(digest)) {
        return tr8("Profilin CA süresi veya SHA-256 kimliği doğrulanamadı.");
    }

    if (bytesOut)
        *bytesOut = bytes;
    if (documentOut)
        *documentOut = document;
    return QString();
}

// The map always has "ok". On failure it adds only "error", on success the hash and four fields of
// the document; the certificate text itself is left out.
QVariantMap ServerProfile::inspect(const QString &source)
{
    QByteArray bytes;
    QJsonObject document;
    const QString error = read(source, &bytes, &document);
    QVariantMap result;
    if (!error.isEmpty()) {
        result.insert(QStringLiteral("ok"), false);
        result.insert(QStringLiteral("error"), error);
        return result;
    }
    result.insert(QStringLiteral("ok"), true);
    result.insert(QStringLiteral("sha256"), hash(bytes));
    for (const char *key : { "server_name", "server_url", "ca_sha256", "installation_id" }) {
        const QString name = QString::fromLatin1(key);
        result.insert(name, document.value(name).toString());
    }
    return result;
}
