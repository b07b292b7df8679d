/*
 * Writes each input to a temporary file and reads it back through ServerProfile by its file URL. A
 * document read without an error is also passed to inspect(), and one over the size limit must
 * give an error. The runs of a process share one path, so they must follow one another.
 */
#include "FuzzTarget.h"
#include "ServerProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

// A ".yclient" file a user picks: the bytes are the file.

namespace {

FuzzTarget::Samples ceilingSamples()
{
    const qsizetype limit = ServerProfile::MaxDocumentBytes;
    // A valid profile with blanks after the object, which JSON allows.
    const QByteArray valid = FuzzTarget::fileOf(YARNELIT_FUZZ_CORPUS, "fuzz_profile_file/valid");
    return {
        { QStringLiteral("valid-at-limit"), FuzzTarget::padded(valid, limit) },
        { QStringLiteral("valid-past-limit"), FuzzTarget::padded(valid, limit + 1) },
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, ServerProfile::MaxDocumentBytes + 4096, ceilingSamples);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("profile.yclient"));
    QFile file(path);
    // Truncation drops the previous run's bytes: a 20-byte input after a 500-byte one leaves 20
    // bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    // Closing flushes QFile's write buffer; before that, read() could find the file short or
    // empty.
    file.close();

    const QString source = QUrl::fromLocalFile(path).toString();
    QByteArray bytes;
    QJsonObject document;
    const QString error = ServerProfile::read(source, &bytes, &document);
    if (error.isEmpty()) {
        const QVariantMap shown = ServerProfile::inspect(source);
        (void)shown.value(QStringLiteral("sha256"));
    }
    if (qsizetype(size) > ServerProfile::MaxDocumentBytes) {
        FuzzTarget::pastLimit("profile file over 65536 bytes");
        FuzzTarget::require(!error.isEmpty(), "a profile over 64 KB is refused");
    }
    return 0;
}
