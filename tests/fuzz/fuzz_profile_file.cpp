#include "ServerProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

// A ".yclient" file a user picks: the bytes are the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("profile.yclient"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    const QString source = QUrl::fromLocalFile(path).toString();
    QByteArray bytes;
    QJsonObject document;
    if (ServerProfile::read(source, &bytes, &document).isEmpty()) {
        const QVariantMap shown = ServerProfile::inspect(source);
        (void)shown.value(QStringLiteral("sha256"));
    }
    return 0;
}
