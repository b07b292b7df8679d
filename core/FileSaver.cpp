#include "FileSaver.h"

#include <QSaveFile>

bool FileSaver::accepts(const QUrl &target)
{
    return target.isLocalFile() || target.scheme() == QLatin1String("content");
}

bool FileSaver::save(const QUrl &target, const QByteArray &bytes)
{
    // A "content" target would need a document provider; there is none here.
    if (!target.isLocalFile())
        return false;
    const QString path = target.toLocalFile();
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeAll(file, bytes)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FileSaver::writeAll(QIODevice &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}
