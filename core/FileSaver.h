#pragma once

#include <QByteArray>
#include <QUrl>

class QIODevice;

// Writes what the user asked to keep (a PDF, a spreadsheet, labels, a report)
// to the place the user chose. The application object owns one and hands it
// to the controllers that save files; each caller says in its own words what
// a failure means.
//
//     if (!FileSaver::accepts(target))
//         return;                       // a web address: nothing is fetched
//     … download the bytes …
//     if (!saver->save(target, bytes))
//         report(QStringLiteral("PDF kaydedilemedi; başka bir konum seçin."));
class FileSaver
{
public:
    FileSaver() = default;
    virtual ~FileSaver() = default;
    FileSaver(const FileSaver &) = delete;
    FileSaver &operator=(const FileSaver &) = delete;

    // True for a target that may be written: a local file, or a "content"
    // document of a platform's document provider. Anything else (a web
    // address, a relative name) is refused before the caller fetches anything.
    static bool accepts(const QUrl &target);

    // Writes all of `bytes` to `target` at once: the old file stays as it was
    // until every byte is written, and nothing is left behind on a failure.
    // This platform has no document provider, so a "content" target fails
    // without creating anything. False when nothing was saved. A save
    // chooser that chose `target` keeps its folder only when this succeeds.
    bool save(const QUrl &target, const QByteArray &bytes);

private:
    bool write(const QUrl &target, const QByteArray &bytes);

protected:
    // Writes `bytes` to the opened file; false unless every byte went in.
    // Tests override it to break off a write midway.
    virtual bool writeAll(QIODevice &file, const QByteArray &bytes);
};
