#include "ServerProfile.h"

// The text of a scanned QR code, as UTF-8, with and without the profile prefix.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data),
        static_cast<qsizetype>(size));
    (void)ServerProfile::read(text);
    (void)ServerProfile::inspect(QStringLiteral("yarnelit:client:") + text);

    QByteArray decoded;
    (void)ServerProfile::decodeBase64Url(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), &decoded);
    return 0;
}
