/*
 * Turns what a person types in a file chooser into a checked absolute path, and decides in which
 * folder a chooser starts. A typed name goes through one chain of checks that stops at the first
 * failure and gives back a sentence in place of a path. The start folder comes from settings kept
 * per kind; a save changes them in two steps, a chosen path first waiting in a table shared by the
 * whole process until the write's outcome takes it out.
 */
#include "FileChoice.h"

#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

// The longest file name the file systems of this platform take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The path stays empty, so a failed target never carries a usable file beside its sentence.
FileChoice::Target failure(const QString &sentence)
{
    FileChoice::Target target;
    target.error = sentence;
    return target;
}

// The files that save choosers chose and no write has reached yet, by
// path, with the kind each was chosen for. Main thread only, like the
// choosers and the controllers that write.
QHash<QString, QString> &expectedWrites()
{
    // One table for the process, made on first use: the write that ends an entry is reported
    // through a static function, without the object that added it.
    static QHash<QString, QString> expected;
    return expected;
}

// "~" and "~/…" start at the home folder.
QString expandHome(const QString &text)
{
    if (text == QLatin1String("~"))
        return QDir::homePath();
    // Dropping only the "~" keeps the slash: "~/a.pdf" under /home/ayse gives "/home/ayse/a.pdf".
    // "~ali/a.pdf" stays as typed and is then refused for its slash.
    if (text.startsWith(QLatin1String("~/")))
        return QDir::homePath() + text.mid(1);
    return text;
}

} // namespace

FileChoice::Target FileChoice::resolve(
    const QString &folder, const QString &typed, const QString &suffix, bool saving)
{
    const QString text = expandHome(typed.trimmed());
    if (text.isEmpty())
        return failure(saving ? QStringLiteral("Dosya adı yazın.")
                              : QStringLiteral("Listeden bir dosya seçin ya da adını yazın."));
    QString path;
    if (QDir::isAbsolutePath(text)) {
        // Cleaning also drops a trailing slash, so the later test for a missing folder has to read
        // `text`, not `path`.
        path = QDir::cleanPath(text);
    } else if (text.contains(QLatin1Char('/'))) {
        return failure(QString::fromUtf8("Dosya adında \"/\" kullanılamaz. Başka bir klasör "
                                         "için tam yolu yazın ya da klasörü listeden açın."));
    } else {
        // A name without a slash can still leave the folder: ".." cleans to the one above and is
        // then opened as a folder.
        path = QDir::cleanPath(folder + QLatin1Char('/') + text);
    }

    Target target;
    // Tested before the suffix is added; otherwise typing the existing folder "Belgeler" would
    // propose "Belgeler.pdf" instead of opening it.
    if (QFileInfo(path).isDir()) {
        target.path = path;
        target.isFolder = true;
        return target;
    }
    // "/…/yok/" names a folder that is not there.
    if (text.endsWith(QLatin1Char('/')))
        return failure(quoted(path) + QString::fromUtf8(" klasörü bulunamadı."));

    // With "pdf", "rapor" and "rapor." both become "rapor.pdf", "rapor.PDF" stays, and "rapor.txt"
    // becomes "rapor.txt.pdf".
    if (saving && !suffix.isEmpty()
        && !path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += (path.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + suffix;
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (!saving) {
        if (!file.exists())
            return failure(quoted(name) + QString::fromUtf8(" bulunamadı."));
        if (!file.isReadable())
            return failure(quoted(name) + QString::fromUtf8(" dosyasını okuma izniniz yok."));
        target.path = path;
        return target;
    }

    // Counted after the suffix and in encoded bytes, not characters: in UTF-8 a letter such as "ş"
    // takes two.
    if (QFile::encodeName(name).size() > kMaxNameBytes)
        return failure(QString::fromUtf8("Dosya adı çok uzun; daha kısa bir ad yazın."));
    // The suffix may have turned the name into that of an existing folder, which the earlier test
    // could not see.
    if (file.isDir())
        return failure(quoted(name) + QString::fromUtf8(" bir klasörün adı; başka bir ad yazın."));
    const QFileInfo parent(file.absolutePath());
    if (!parent.isDir())
        return failure(quoted(parent.filePath()) + QString::fromUtf8(" klasörü bulunamadı."));
    if (!parent.isWritable())
        return failure(
            quoted(parent.filePath()) + QString::fromUtf8(" klasörüne yazma izniniz yok."));
    if (file.exists() && !file.isWritable())
        return failure(quoted(name) + QString::fromUtf8(" dosyasına yazma izniniz yok."));
    target.path = path;
    target.exists = file.exists();
    return target;
}

QString FileChoice::firstFolder(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        // A relative candidate is skipped because it would be looked up from the working folder.
        if (!candidate.isEmpty() && QDir::isAbsolutePath(candidate) && QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QDir::rootPath();
}

QString FileChoice::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QVariantMap FileChoice::target(
    const QUrl &folder, const QString &typed, const QString &suffix, bool saving) const
{
    const Target target = resolve(folder.toLocalFile(), typed, suffix, saving);
    return { { QStringLiteral("file"),
                 target.path.isEmpty() ? QUrl() : QUrl::fromLocalFile(target.path) },
        { QStringLiteral("error"), target.error }, { QStringLiteral("folder"), target.isFolder },
        { QStringLiteral("exists"), target.exists } };
}

QUrl FileChoice::startFolder(const QString &kind, const QUrl &proposedFile) const
{
    QStringList candidates;
    // A remembered folder that is empty or has since been removed does no harm here: `firstFolder`
    // passes over it to the next candidate.
    if (!kind.isEmpty())
        candidates << AppSettings::saveFolder(kind);
    if (proposedFile.isLocalFile())
        candidates << QFileInfo(proposedFile.toLocalFile()).absolutePath();
    // Never the working folder: a program started from a menu has "/" or its
    // installation folder there.
    candidates << documentsFolder() << QDir::homePath();
    return QUrl::fromLocalFile(firstFolder(candidates));
}

void FileChoice::remember(const QString &kind, const QUrl &file) const
{
    if (kind.isEmpty() || !file.isLocalFile())
        return;
    AppSettings::setSaveFolder(kind, QFileInfo(file.toLocalFile()).absolutePath());
}

void FileChoice::expect(const QString &kind, const QUrl &file) const
{
    if (kind.isEmpty() || !file.isLocalFile())
        return;
    // Keyed by the cleaned path, as `written` looks it up, so two spellings of one file meet.
    // Choosing the same file again replaces its kind.
    expectedWrites().insert(QDir::cleanPath(file.toLocalFile()), kind);
}

void FileChoice::written(const QUrl &target, bool ok)
{
    if (!target.isLocalFile())
        return;
    const QString path = QDir::cleanPath(target.toLocalFile());
    // Taken out whether or not the write succeeded, so a failed save leaves no entry for a later
    // write to the same path. A path nobody expected gives an empty kind and changes no setting.
    const QString kind = expectedWrites().take(path);
    if (ok && !kind.isEmpty())
        AppSettings::setSaveFolder(kind, QFileInfo(path).absolutePath());
}

QString FileChoice::location(const QUrl &file) const
{
    if (file.isLocalFile())
        return QDir::toNativeSeparators(QDir::cleanPath(file.toLocalFile()));
    return file.toString();
}

QUrl FileChoice::parentFolder(const QUrl &folder) const
{
    const QString path = QDir::cleanPath(folder.toLocalFile());
    // A URL that is not a local file gives an empty path and ends here too, like the root.
    if (path.isEmpty() || QDir(path).isRoot())
        return QUrl();
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

QString FileChoice::localPath(const QUrl &url) const
{
    return QDir::cleanPath(url.toLocalFile());
}
