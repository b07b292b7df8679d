// yarnelit-devserver: a development server for the client on 127.0.0.1.
//
//   yarnelit-devserver [--fixtures DIR] [--port-file FILE] [--hostile] [--wrong-types]
//                      [--oversized ROWS [--oversized-path PATH]] [--clock HH:MM]
//                      [--token-lifetime SECONDS] [--idle-limit SECONDS]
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
// at the machine's time of day. --token-lifetime ends a sign-in's token
// after SECONDS (1 to 3600, the client's range; an hour unless given).
// --idle-limit sets how long a connection may wait on its client (30
// seconds unless given; 0.1 to 3600, shorter for tests): for a request's
// head, for the next request, for a silent body and for an answer it does
// not take. It raises its limit of open descriptors as far as the system
// lets it, and keeps its connections below it.
// It keeps what requests write in memory only: a restart begins again from
// the fixtures, the accounts' passwords included.
// It prints its address ("http://127.0.0.1:<port>"), writes the port to FILE
// when asked, and then one line per request (method and target; never a
// header or a body), "MISSING <METHOD> <path>" for each request that no
// resource answered, "FORBIDDEN <METHOD> <path>" for each refused for want
// of a right and "REFUSED <status> <METHOD> <target>" for each whose
// framing or body was refused before any route (a body of another type
// than JSON, a key, a flag or an id its route does not take). What a request sent is
// written with its control characters escaped, one line each.
#include "DevServer.h"
#include "DevRequestChecks.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// How long the server waits without a request before it gives the memory
// its requests freed back to the system.
constexpr int kIdleTrimMs = 500;

} // namespace

int main(int argc, char **argv)
{
    // No window: the letters of the label pictures are drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef __GLIBC__
    // A large buffer (a body, a file, an answer) is mapped on its own and
    // given back to the system as soon as it is freed, however large the
    // buffers before it were.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The small blocks a request frees stay with the process while it
    // works: given back at each free, a request that makes tens of
    // thousands of records (a report of every product, a catalog's cards)
    // took them again from the system page by page, at many times the cost
    // of the work. They are given back once the server is idle (below).
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    FakeServer::raiseDescriptorLimit();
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
    const QCommandLineOption tokenLifetime(QStringLiteral("token-lifetime"),
        QStringLiteral("Seconds a sign-in's token lasts (1 to 3600)."), QStringLiteral("seconds"),
        QStringLiteral("3600"));
    const QCommandLineOption idleLimit(QStringLiteral("idle-limit"),
        QStringLiteral("Seconds a connection may wait on its client (0.1 to 3600)."),
        QStringLiteral("seconds"), QStringLiteral("30"));
    parser.addOption(clock);
    parser.addOption(tokenLifetime);
    parser.addOption(idleLimit);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(businessDay)) {
        out << DevFixtures::today() << Qt::endl;
        return 0;
    }

    bool lifetimeRead = false;
    const int lifetime = parser.value(tokenLifetime).toInt(&lifetimeRead);
    if (!lifetimeRead || lifetime < 1 || lifetime > 3600) {
        err << "yarnelit-devserver: --token-lifetime takes 1 to 3600 seconds" << Qt::endl;
        return 2;
    }

    bool idleRead = false;
    const double idleSeconds = parser.value(idleLimit).toDouble(&idleRead);
    if (!idleRead || idleSeconds < 0.1 || idleSeconds > 3600) {
        err << "yarnelit-devserver: --idle-limit takes 0.1 to 3600 seconds" << Qt::endl;
        return 2;
    }

    DevServer server;
    server.server().setIdleLimit(int(idleSeconds * 1000));
    server.setKeepRequestLog(false);
    server.setTokenLifetime(lifetime);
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
    const auto logged
        = [](const QByteArray &sent) { return DevRequestChecks::logged(QString::fromUtf8(sent)); };
    QObject::connect(&server.server(), &FakeServer::requestReceived, &server,
        [&out, logged](const FakeRequest &request) {
            out << logged(request.method) << ' ' << logged(request.target) << Qt::endl;
        });
    QObject::connect(&server.server(), &FakeServer::requestRefused, &server,
        [&out, logged](const FakeRequest &request, int status) {
            out << "REFUSED " << status << ' ' << logged(request.method) << ' '
                << logged(request.target) << Qt::endl;
        });
    QObject::connect(&server, &DevServer::missingResource, &server, [&out](const QString &request) {
        out << "MISSING " << DevRequestChecks::logged(request) << Qt::endl;
    });
    QObject::connect(
        &server, &DevServer::forbiddenRequest, &server, [&out](const QString &request) {
            out << "FORBIDDEN " << DevRequestChecks::logged(request) << Qt::endl;
        });
    QObject::connect(
        &server, &DevServer::refusedRequest, &server, [&out](int status, const QString &request) {
            out << "REFUSED " << status << ' ' << DevRequestChecks::logged(request) << Qt::endl;
        });

#ifdef __GLIBC__
    // What the requests freed goes back to the system once none came for a
    // moment.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(kIdleTrimMs);
    QObject::connect(&idle, &QTimer::timeout, [] { malloc_trim(0); });
    QObject::connect(&server.server(), &FakeServer::requestReceived, &idle,
        qOverload<>(&QTimer::start));
#endif

    out << "Yarnelit devserver: " << server.url().toString() << Qt::endl;
    out << "Records live in memory only: a restart begins again from the fixtures, "
           "the accounts' passwords included."
        << Qt::endl;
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
