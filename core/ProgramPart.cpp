#include "ProgramPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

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

QString loadFailureReason(const QString &file, const QString &loaderText)
{
    QFile part(file);
    if (!part.open(QIODevice::ReadOnly))
        return QStringLiteral("dosya okunamıyor");
    if (part.read(4)
        != QByteArrayLiteral("\x7f"
                             "ELF"))
        return QStringLiteral("dosya bozuk");
    // The loader names a library it needs and could not find before its
    // own words; only that name is taken from what it says.
    static const QRegularExpression missing(
        QStringLiteral("([^\\s:()]+): cannot open shared object file"));
    const QRegularExpressionMatch match = missing.match(loaderText);
    if (match.hasMatch() && QFileInfo(match.captured(1)).fileName() != QFileInfo(file).fileName()) {
        return QStringLiteral("gerektirdiği \"%1\" kitaplığı bulunamadı").arg(match.captured(1));
    }
    return QStringLiteral("dosya bu sistemde açılamıyor");
}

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
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("\"%1\" bileşeni bulunamadı").arg(shown));

    // A loaded part is never unloaded: what it made may live until the end.
    QLibrary library(file);
    if (!library.load()) {
        return fail(QStringLiteral("\"%1\" bileşeni yüklenemedi: %2")
                        .arg(shown, loadFailureReason(file, library.errorString())));
    }
    const QFunctionPointer function = library.resolve(symbol);
    if (!function)
        return fail(QStringLiteral("\"%1\" bileşeni bu Yarnelit sürümüne ait değil").arg(shown));
    return function;
}

} // namespace ProgramPart
