#include "CatalogFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Read in steps of this size, so a device without a size is never asked
// for the whole limit at once.
constexpr qint64 kChunkBytes = 1024 * 1024;

} // namespace

QString CatalogFile::location(const QUrl &file)
{
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

std::optional<CatalogFile> CatalogFile::read(const QUrl &file, qint64 minBytes, qint64 maxBytes)
{
    const QString path = location(file);
    QFile source(path);
    if (path.isEmpty() || !source.open(QIODevice::ReadOnly))
        return std::nullopt;

    // A file that says it is too large is refused without reading it.
    if (!source.isSequential() && source.size() > maxBytes)
        return std::nullopt;
    const qint64 cap = maxBytes + 1;
    QByteArray bytes;
    if (source.size() > 0)
        bytes.reserve(qMin(cap, source.size() + 1));
    while (bytes.size() < cap) {
        const qsizetype before = bytes.size();
        const qint64 room = qMin(cap - before, kChunkBytes);
        bytes.resize(before + room);
        const qint64 got = source.read(bytes.data() + before, room);
        if (got < 0)
            return std::nullopt;
        bytes.resize(before + got);
        if (got == 0)
            break;
    }
    if (bytes.size() < minBytes || bytes.size() > maxBytes)
        return std::nullopt;
    return CatalogFile { QFileInfo(path).fileName(), bytes };
}
