// Runs the client start-up with a root component given on the command line,
// so tests can see what start-up sets up and how it ends.
#include "Startup.h"

#include <QKeySequence>
#include <QQuickStyle>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    const int code = Startup::runClient(argc, argv, url);
    std::printf("style:%s\n", qPrintable(QQuickStyle::name()));
    // What a button's text "R&D" would grab as its shortcut.
    std::printf(
        "mnemonic:%s\n", qPrintable(QKeySequence::mnemonic(QStringLiteral("R&D")).toString()));
    return code;
}
