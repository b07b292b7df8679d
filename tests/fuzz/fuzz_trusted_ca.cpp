#include "AppSettings.h"
#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

// A certificate file that the user picks as the server's trusted CA: the
// bytes are the file, imported into settings of their own.

namespace {

FuzzTarget::Samples ceilingSamples()
{
    const qsizetype limit = AppSettings::MaxCaFileBytes;
    const QByteArray ca = FuzzTarget::fileOf(YARNELIT_TEST_FIXTURES, "certs/ca.pem");
    // Text before a PEM block is not part of it: a valid CA with a long note.
    const auto withNote = [&ca](qsizetype size) {
        return FuzzTarget::padded("Yarnelit CA\n", size - ca.size(), '#') + '\n' + ca;
    };
    return {
        { QStringLiteral("ca-at-limit.pem"), withNote(limit - 1) },
        { QStringLiteral("ca-past-limit.pem"), withNote(limit) },
    };
}

AppSettings *settings = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, AppSettings::MaxCaFileBytes + 4096, ceilingSamples);
    // Settings and the folder of the installed profile stay inside a
    // throw-away folder.
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    static QCoreApplication application(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("YarnelitFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("fuzz_trusted_ca"));
    settings = new AppSettings(nullptr, home.filePath(QStringLiteral("install")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("ca.pem"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    const QString error = settings->importTrustedCa(QUrl::fromLocalFile(path));
    if (qsizetype(size) > AppSettings::MaxCaFileBytes) {
        FuzzTarget::pastLimit("CA file over 65536 bytes");
        FuzzTarget::require(!error.isEmpty(), "a CA file over 64 KB is refused");
    }
    if (error.isEmpty()) {
        FuzzTarget::require(
            settings->trustedCaFingerprint().size() == 95, "an imported CA has its fingerprint");
        settings->removeTrustedCa();
    }
    return 0;
}
