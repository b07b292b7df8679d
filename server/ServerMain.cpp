/*
 * Sets up the Qt application, reads the command line and runs the server window until the event
 * loop ends. The application object comes first because widgets cannot be created without it, and
 * the exported entry point simply forwards to the same function.
 */
#include "ServerMain.h"

#include "Appearance.h"
#include "ServerWindow.h"

#include <QApplication>
#include <QCommandLineParser>

int runServerManager(int argc, char **argv)
{
    QApplication app(argc, argv);
    installYarnelitFonts();
    installYarnelitTranslations();
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("YarnelitServer"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.39.0"));
    // Closing the window keeps the manager in the tray; only "Çıkış" ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Yarnelit sunucu yöneticisi"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Its value is not read, but the argument arrives with the others, and `process` ends the
    // program on an option it does not know.
    parser.addOption(
        { QStringLiteral("server"), QStringLiteral("Sunucu yönetim penceresini aç.") });
    const QCommandLineOption project(
        QStringLiteral("project"), QStringLiteral("Sunucu proje klasörü."), QStringLiteral("path"));
    parser.addOption(project);
    const QCommandLineOption noStart(
        QStringLiteral("no-start"), QStringLiteral("Pencere açıldığında otomatik başlatma."));
    parser.addOption(noStart);
    // Does not return for --help, --version or a wrong option, so no window is made then.
    parser.process(app);

    // Destroyed after the loop has ended: a worker still running is stopped then.
    ServerWindow window(parser.value(project), !parser.isSet(noStart));
    window.show();
    return app.exec();
}

int yarnelitServerMain(int argc, char **argv)
{
    return runServerManager(argc, argv);
}
