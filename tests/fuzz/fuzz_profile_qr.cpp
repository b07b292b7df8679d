#include "FuzzTarget.h"
#include "ServerProfile.h"

// The text of a scanned QR code, as UTF-8, with and without the profile prefix.

namespace {

const QByteArray kPrefix = "yarnelit:client:";

FuzzTarget::Samples ceilingSamples()
{
    const qsizetype textLimit = ServerProfile::MaxQrTextLength;
    const qsizetype documentLimit = ServerProfile::MaxDocumentBytes;
    const QByteArray valid = FuzzTarget::fileOf(YARNELIT_FUZZ_CORPUS, "fuzz_profile_file/valid");
    const auto qr = [](const QByteArray &document) {
        return kPrefix
            + document.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // A text of exactly the limit: its Base64 part is whole groups of four
    // characters, each three bytes of the document.
    static_assert((ServerProfile::MaxQrTextLength - 16) % 4 == 0);
    const QByteArray longest = qr(FuzzTarget::padded(valid, (textLimit - kPrefix.size()) / 4 * 3));
    return {
        // The decoded document at its own limit, and one byte past it.
        { QStringLiteral("document-at-limit"), qr(FuzzTarget::padded(valid, documentLimit)) },
        { QStringLiteral("document-past-limit"), qr(FuzzTarget::padded(valid, documentLimit + 1)) },
        // The whole text at its limit (its document is then past 64 KB), and
        // one character more.
        { QStringLiteral("text-at-limit"), longest },
        { QStringLiteral("text-past-limit"), longest + 'A' },
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, ServerProfile::MaxQrTextLength + 4096, ceilingSamples);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    const QString error = ServerProfile::read(text);
    (void)ServerProfile::inspect(QString::fromLatin1(kPrefix) + text);

    QByteArray decoded;
    (void)ServerProfile::decodeBase64Url(bytes, &decoded);

    if (text.startsWith(QLatin1String(kPrefix)) && text.size() > ServerProfile::MaxQrTextLength) {
        FuzzTarget::pastLimit("QR text over 90000 characters");
        FuzzTarget::require(!error.isEmpty(), "a QR text over 90000 characters is refused");
    }
    return 0;
}
