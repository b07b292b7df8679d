#include "ProgramPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

QString &chosenDirectory()
{
    static QString folder;
    return folder;
}

// The running program's folder, also before any application object exists
// (the server manager's part is loaded before its application is made).
QString executableDirectory()
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.canonicalFilePath();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace

namespace ProgramPart {

QString directory()
{
    const QString &chosen = chosenDirectory();
    return chosen.isEmpty() ? executableDirectory() : chosen;
}

void setDirectory(const QString &folder)
{
    chosenDirectory() = folder;
}

QString filePath(const QString &name)
{
    return QDir(directory()).filePath(QStringLiteral("lib%1.so").arg(name));
}

QFunctionPointer resolve(const QString &name, const char *symbol, QString *error)
{
    const QString file = filePath(name);
    auto fail = [error](const QString &text) -> QFunctionPointer {
        if (error)
            *error = text;
        return nullptr;
    };
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("\"%1\" bulunamadı").arg(QDir::toNativeSeparators(file)));

    // A loaded part is never unloaded: what it made may live until the end.
    QLibrary library(file);
    if (!library.load()) {
        return fail(QStringLiteral("\"%1\" yüklenemedi (%2)")
                        .arg(QDir::toNativeSeparators(file), library.errorString()));
    }
    const QFunctionPointer function = library.resolve(symbol);
    if (!function) {
        return fail(QStringLiteral("\"%1\" bu sürüme ait değil (%2 yok)")
                        .arg(QDir::toNativeSeparators(file), QLatin1String(symbol)));
    }
    return function;
}

} // namespace ProgramPart
