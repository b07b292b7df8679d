#include "ServerMain.h"

#include "Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>

int runYarnelitServer(int argc, char **argv)
{
    QApplication app(argc, argv);
    installYarnelitFonts();
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("YarnelitServer"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.39.0"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Yarnelit sunucu yöneticisi"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("server"), QStringLiteral("Sunucu yönetim penceresini aç.")});
    parser.addOption({QStringLiteral("project"), QStringLiteral("Sunucu proje klasörü."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("no-start"), QStringLiteral("Pencere açıldığında otomatik başlatma.")});
    parser.process(app);

    QMainWindow window;
    window.setObjectName(QStringLiteral("serverWindow"));
    window.setWindowTitle(QStringLiteral("Yarnelit · Sunucu | ZUV Software"));
    window.setCentralWidget(new QLabel(QStringLiteral("Yarnelit sunucu yöneticisi"), &window));
    window.show();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
