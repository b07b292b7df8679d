// yarnelit-bench-client: the client as `yarnelit` starts it, measured from
// the inside. Without arguments it quits on the sign-in window's first frame
// and prints that frame's monotonic time ("frame <ns>") and its peak memory
// ("peak <KiB>"). With a server it goes on: it signs in as the sign-in page
// does ("signin <ns>": from the sign-in call to the first frame of the start
// page) and, with --pages, opens every page slot through the window's route
// call, first each page once and then each again ("first <slot> <ns>",
// "repeat <slot> <ns>": from the route call to the next frame).
//
//   yarnelit-bench-client [--server URL --username NAME --password TEXT [--pages]]
#include "AppController.h"
#include "FrameClock.h"
#include "Startup.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

constexpr int kSlots = 27;

void print(const char *key, qint64 value)
{
    std::printf("%s %lld\n", key, static_cast<long long>(value));
}

void print(const char *key, int slot, qint64 value)
{
    std::printf("%s %d %lld\n", key, slot, static_cast<long long>(value));
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

struct Visit
{
    qint64 wallNs = -1;
    qint64 cpuNs = -1;
};

// Waits until no request of the client is in flight and the answers that
// came in are on screen, so that a visit pays only for its own page.
void settle(QQuickWindow *window, ApiClient *api)
{
    waitUntil([api] { return api->inFlightCount() == 0; }, 15000);
    QCoreApplication::processEvents();
    FrameClock::waitForNextFrame(window, 5000);
}

// Opens `slot` through the window's route call and returns the time to the
// next frame and the GUI thread's CPU time until then (offscreen, Qt Quick
// renders on the GUI thread, so drawing the frame counts); -1 when the page
// did not change or no frame came.
Visit visit(QQuickWindow *window, ApiClient *api, int slot)
{
    settle(window, api);
    const qint64 cpuStart = FrameClock::threadCpuNs();
    const qint64 start = FrameClock::nowNs();
    QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, QVariant(slot)));
    if (window->property("pageIndex").toInt() != slot)
        return {};
    qint64 cpuEnd = -1;
    const qint64 frame = FrameClock::waitForNextFrame(window, 5000, &cpuEnd);
    if (frame < 0)
        return {};
    return { frame - start, cpuStart < 0 || cpuEnd < 0 ? -1 : cpuEnd - cpuStart };
}

void print(const char *key, int slot, const Visit &visit)
{
    print(key, slot, visit.wallNs);
    print(QByteArray(key).append("cpu").constData(), slot, visit.cpuNs);
}

// Signs in, then visits the pages; returns the exit code.
int walk(QQuickWindow *window, const QCommandLineParser &parser)
{
    auto *backend = window->findChild<AppController *>(QStringLiteral("appController"));
    if (!backend)
        return 1;
    SessionManager *session = backend->session();
    const QString refused
        = backend->settings()->selectServer(parser.value(QStringLiteral("server")));
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(refused));
        return 1;
    }

    qint64 signedIn = -1;
    QObject::connect(session, &SessionManager::changed, window, [&signedIn, session, window] {
        if (session->authenticated() && signedIn < 0) {
            signedIn = 0;
            FrameClock::onNextFrame(window, [&signedIn](qint64 at) { signedIn = at; });
        }
    });
    const qint64 start = FrameClock::nowNs();
    session->loginWithOptions(backend->settings()->serverUrl(),
        parser.value(QStringLiteral("username")), parser.value(QStringLiteral("password")), false);
    if (!waitUntil(
            [&signedIn, session] {
                return signedIn > 0 || (!session->busy() && !session->authenticated());
            },
            15000)
        || signedIn <= 0) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(session->error()));
        return 1;
    }
    print("signin", signedIn - start);
    if (!parser.isSet(QStringLiteral("pages")))
        return 0;

    // The start page's own loads finish first, so that their answers do not
    // land in the middle of a visit.
    InventoryController *inventory = backend->inventory();
    FxController *fx = backend->fx();
    waitUntil(
        [inventory, fx] { return inventory->ready() && !inventory->busy() && !fx->ratesBusy(); },
        15000);

    for (int slot = 1; slot < kSlots; ++slot)
        print("first", slot, visit(window, backend->api(), slot));
    for (int slot = 0; slot < kSlots; ++slot)
        print("repeat", slot, visit(window, backend->api(), slot));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Startup::prepareClient();

    QCommandLineParser parser;
    parser.addOptions({
        { QStringLiteral("server"), QStringLiteral("Server address."), QStringLiteral("url") },
        { QStringLiteral("username"), QStringLiteral("User name."), QStringLiteral("name") },
        { QStringLiteral("password"), QStringLiteral("Password."), QStringLiteral("text") },
        { QStringLiteral("pages"), QStringLiteral("Visit every page slot after signing in.") },
    });
    parser.process(app);

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app, [&parser](QObject *root) {
            auto *window = qobject_cast<QQuickWindow *>(root);
            if (!window)
                return;
            FrameClock::onNextFrame(window, [window, &parser](qint64 at) {
                print("frame", at);
                print("peak", FrameClock::peakResidentKib());
                std::fflush(stdout);
                const int code = parser.isSet(QStringLiteral("server")) ? walk(window, parser) : 0;
                std::fflush(stdout);
                QCoreApplication::exit(code);
            });
        });
    Startup::loadMain(engine, Startup::mainComponentUrl());
    return app.exec();
}
