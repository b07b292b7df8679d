#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// A server profile: the server's name, HTTPS address, the CA to trust for it
// and the installation's identity, as a ".yclient" file or as the text of a
// QR code ("yarnelit:client:" + the document in Base64url).
class ServerProfile
{
public:
    static constexpr qsizetype MaxDocumentBytes = 65536;
    static constexpr qsizetype MaxQrTextLength = 90000;

    // Reads and validates a profile from a file URL, a "content" URL or a QR
    // text. Returns the Turkish refusal, or "" with the document's bytes and
    // object filled.
    static QString read(
        const QString &source, QByteArray *bytes = nullptr, QJsonObject *document = nullptr);

    // What the profile dialog shows: "ok", and "error" or the profile hash
    // ("sha256") with the four display values.
    static QVariantMap inspect(const QString &source);

    // SHA-256 of the document's bytes as 64 lower-case hexadecimal digits.
    static QString hash(const QByteArray &bytes);

    // Strict Base64url: only the URL-safe alphabet, padding optional but
    // correct when present. Returns false on any other text.
    static bool decodeBase64Url(const QByteArray &text, QByteArray *decoded);

private:
    ServerProfile() = delete;
};
