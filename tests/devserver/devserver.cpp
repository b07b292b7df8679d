// yarnelit-devserver: a development server for the client on 127.0.0.1.
//
//   yarnelit-devserver [--fixtures DIR] [--port-file FILE] [--hostile] [--wrong-types]
//                      [--oversized ROWS [--oversized-path PATH]] [--clock HH:MM]
//   yarnelit-devserver --business-day
//
// --business-day prints the day its records take as today ("2026-03-02")
// and ends: the day the demo runs the client on.
// --hostile serves the hostile fixture set: every name and title with a long
// tail of "&", markup and right-to-left marks, every balance and quantity
// with 15 digits. --wrong-types answers every write as a proxy that types
// every value wrongly would, after carrying it out. --oversized answers every
// paged list with ROWS rows, whatever page size was asked for, as a server
// that ignores it would; with --oversized-path only the lists at PATH and
// below it. --clock starts its business clock, the time its writes are
// stamped with, at HH:MM of the business day (the demo's 09:00) instead of
// at the machine's time of day.
// It prints its address ("http://127.0.0.1:<port>"), writes the port to FILE
// when asked, and then one line per request (method and target; never a
// header or a body), and "MISSING <METHOD> <path>" for each request that no
// resource answered. It runs until it is ended.
#include "DevServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    // No window: the letters of the label pictures are drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("yarnelit-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves sign-in, the profile and fixture resources to the Yarnelit client."));
    parser.addHelpOption();
    const QCommandLineOption fixtures(QStringLiteral("fixtures"),
        QStringLiteral("Fixture folder (accounts.json, resources/)."), QStringLiteral("dir"),
        DevServer::defaultFixtures());
    const QCommandLineOption portFile(QStringLiteral("port-file"),
        QStringLiteral("Write the port to this file once listening."), QStringLiteral("file"));
    const QCommandLineOption hostile(QStringLiteral("hostile"),
        QStringLiteral("Serve long names with \"&\", markup and right-to-left marks, "
                       "and 15-digit figures."));
    const QCommandLineOption wrongTypes(QStringLiteral("wrong-types"),
        QStringLiteral("Answer every write with every value of another type."));
    const QCommandLineOption businessDay(QStringLiteral("business-day"),
        QStringLiteral("Print the business day (yyyy-MM-dd) and end."));
    parser.addOption(businessDay);
    parser.addOption(fixtures);
    parser.addOption(portFile);
    parser.addOption(hostile);
    const QCommandLineOption oversized(QStringLiteral("oversized"),
        QStringLiteral("Answer every paged list with this many rows, whatever the page size."),
        QStringLiteral("rows"));
    const QCommandLineOption oversizedPath(QStringLiteral("oversized-path"),
        QStringLiteral("Only the lists at this path and below answer oversized."),
        QStringLiteral("path"));
    const QCommandLineOption clock(QStringLiteral("clock"),
        QStringLiteral("Start the business clock at this time of day (HH:MM)."),
        QStringLiteral("time"));
    parser.addOption(wrongTypes);
    parser.addOption(oversized);
    parser.addOption(oversizedPath);
    parser.addOption(clock);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(businessDay)) {
        out << DevFixtures::today() << Qt::endl;
        return 0;
    }

    DevServer server;
    server.setKeepRequestLog(false);
    server.setHostile(parser.isSet(hostile));
    server.setWrongTypes(parser.isSet(wrongTypes));
    server.setOversized(parser.value(oversized).toInt(), parser.value(oversizedPath));
    QString error;
    if (!server.load(parser.value(fixtures), &error)) {
        err << "yarnelit-devserver: " << error << Qt::endl;
        return 2;
    }
    if (parser.isSet(clock)) {
        const QTime start = QTime::fromString(parser.value(clock), QStringLiteral("HH:mm"));
        if (!start.isValid()) {
            err << "yarnelit-devserver: --clock takes a time of day, HH:MM" << Qt::endl;
            return 2;
        }
        DevFixtures::setClock(start);
    }
    if (!server.listen()) {
        err << "yarnelit-devserver: cannot listen on 127.0.0.1" << Qt::endl;
        return 2;
    }
    QObject::connect(&server.server(), &FakeServer::requestReceived, &server,
        [&out](const FakeRequest &request) {
            out << request.method << ' ' << request.target << Qt::endl;
        });
    QObject::connect(&server, &DevServer::missingResource, &server,
        [&out](const QString &request) { out << "MISSING " << request << Qt::endl; });

    out << "Yarnelit devserver: " << server.url().toString() << Qt::endl;
    for (const QString &resource : server.resources())
        out << "  " << resource << Qt::endl;

    if (parser.isSet(portFile)) {
        QSaveFile file(parser.value(portFile));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QByteArray::number(server.port()) + '\n') < 0 || !file.commit()) {
            err << "yarnelit-devserver: cannot write " << parser.value(portFile) << Qt::endl;
            return 2;
        }
    }

    return app.exec();
}
