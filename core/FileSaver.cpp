#include "FileSaver.h"

#include "FileChoice.h"

#include <QSaveFile>

bool FileSaver::accepts(const QUrl &target)
{
    return target.isLocalFile() || target.scheme() == QLatin1String("content");
}

bool FileSaver::save(const QUrl &target, const QByteArray &bytes)
{
    const bool ok = write(target, bytes);
    // A save chooser keeps the folder only of a file that is there now.
    FileChoice::written(target, ok);
    return ok;
}

bool FileSaver::write(const QUrl &target, const QByteArray &bytes)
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
    // Small writes wait in the file's buffer; a full disk refuses them only
    // when they are flushed, and the commit would not tell. So every byte is
    // flushed first, and the file takes the name only when all went in.
    if (!writeAll(file, bytes) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FileSaver::writeAll(QIODevice &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}
