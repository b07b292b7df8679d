#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// A file the user chose for a catalog upload, read whole under its kind's
// size limit.
struct CatalogFile
{
    QString name; // the last part of the opened file's name
    QByteArray bytes;

    // What is opened: the local path of a local-file URL, else the URL's
    // whole text (so platform content addresses open like files).
    static QString location(const QUrl &file);

    // Reads at most `maxBytes` + 1 bytes, so a file that grew after it was
    // chosen, or a device that reports no size, never fills memory. Nothing
    // when the file cannot be opened or read, holds fewer than `minBytes`
    // or more than `maxBytes`.
    static std::optional<CatalogFile> read(const QUrl &file, qint64 minBytes, qint64 maxBytes);
};
