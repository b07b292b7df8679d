/*
 * Looks up the server manager's entry function by name at run time and hands the process over to
 * it.
 */
#include "ServerMode.h"

#include "ProgramPart.h"

#include <QString>

#include <cstdio>

int runYarnelitServer(int argc, char **argv)
{
    using Entry = int (*)(int, char **);
    QString error;
    // The cast is unchecked: the function's real signature must match `Entry`, or the call is
    // undefined.
    const auto entry = reinterpret_cast<Entry>(
        ProgramPart::resolve(QLatin1String(ProgramPart::kServer), "yarnelitServerMain", &error));
    if (!entry) {
        const QString message
            = QStringLiteral("Sunucu yöneticisi açılamadı: %1. Yarnelit'i yeniden kurun.")
                  .arg(error);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return 1;
    }
    return entry(argc, argv);
}
