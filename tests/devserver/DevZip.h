#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// ZIP archives as the development server meets them: written for the
// workbooks it answers (stored, or deflated as most archivers make them),
// and read from the archives a client sends (photos, catalog packages).
// Reading checks what a server must not take on trust: the archive's own
// directory, each entry's sizes and checksum, and how much an entry may
// unpack to, so that a small archive cannot unpack to gigabytes.
namespace DevZip {

struct Entry
{
    // The entry's name as the archive gives it ("fotolar/prd-1.jpg").
    QString name;
    QByteArray data;
};

// A ZIP archive of `files` (name, bytes), stored or deflated.
QByteArray archive(const QList<QPair<QByteArray, QByteArray>> &files, bool deflate = false);

// The file entries of `zip` (folders, and the resource forks and hidden
// files that desktop archivers add, left out): at most `entryCount` of
// them, each at most `entryLimit` bytes and all together at most
// `totalLimit` bytes unpacked. False with a Turkish sentence in `error`
// when `zip` is no ZIP archive, or one that cannot be read whole within
// those limits.
bool read(const QByteArray &zip, QList<Entry> *entries, QString *error,
    qint64 entryLimit = 32 * 1024 * 1024, int entryCount = 5000,
    qint64 totalLimit = 256 * 1024 * 1024);

// The last part of an entry's name: "prd-1.jpg" of "fotolar/prd-1.jpg".
QString baseName(const QString &name);

} // namespace DevZip
