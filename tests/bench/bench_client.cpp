// yarnelit-bench-client: the client as `yarnelit` starts it, measured from
// the inside. Without arguments it quits on the sign-in window's first frame
// and prints that frame's monotonic time ("frame <ns>") and its peak memory
// ("peak <KiB>"). With a server it goes on: it signs in as the sign-in page
// does ("signin <ns>": from the sign-in call to the first frame of the start
// page) and, with --pages, opens every page slot through the window's route
// call, first each page once and then each again ("first <slot> <ns>",
// "repeat <slot> <ns>": from the route call to the next frame). With
// --list NAME it shows that list (customers, products or movements), reads
// it again and opens its first record ("Ayrıntı", the product card, the
// movement's slip), as a person clicks them, and prints the longest time the
// GUI thread went without coming back to its event loop over the three and
// the CPU time it used ("list <name> <stall ns> <cpu ns>"). With --count it
// counts a whole warehouse as a person does on the stock count page: "Yeni
// sayım", a title, "Sayım aç" for every stocked product of the working
// warehouse, the products of the codes given found by code and counted one
// after the other, "Farkları önizle", another page and back; and prints each
// step's longest stall ("count <step> <stall ns>") and how long it took
// ("took <step> <ns>"). With --review ID it opens the count ID and reviews
// it ("count open …", "count review …"). With --open FILE it opens that file
// for its preview as the file chooser's "Aç" hands it on, on the page that
// offers it: a catalog JSON file (".json") on the catalogs page, a photo
// ZIP (".zip") on the product list; and prints the longest stall from the choice to the preview
// shown ("open <kind> <stall ns>"). With --shots DIR it saves a picture of
// the window after each step there.
//
//   yarnelit-bench-client [--server URL --username NAME --password TEXT
//                          [--pages] [--list NAME] [--count CODE,CODE,…]
//                          [--review ID] [--open FILE] [--shots DIR]]
#include "ApiClient.h"
#include "AppController.h"
#include "CommerceController.h"
#include "CatalogController.h"
#include "CountController.h"
#include "FrameClock.h"
#include "InventoryController.h"
#include "PhotoController.h"
#include "ProductDetailsController.h"
#include "StallMeter.h"
#include "Startup.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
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

// Whether `item` is whole: no loader above it is still making its items. A
// page builds its body a little in each frame, and an item of a body still
// being made is in the window before its bindings and handlers are: a click
// on it may do nothing, a text set in it may be overwritten.
bool whole(const QQuickItem *item)
{
    constexpr int loaderReady = 1; // Loader.Ready
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickLoader") && item->property("status").toInt() != loaderReady)
            return false;
    }
    return true;
}

// The shown item named `name` in the window, its popups included, once it
// is whole.
QQuickItem *shownItem(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> pending { window->contentItem() };
    while (QQuickItem *root = pending.value(0)->parentItem())
        pending = { root };
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == name && item->isVisible())
            return whole(item) ? item : nullptr;
        pending += item->childItems();
    }
    return nullptr;
}

// Scrolls the views around `item` so that it is in sight, as a person
// scrolls to a button before pressing it.
void bringIntoView(QQuickItem *item)
{
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        auto *content = view->property("contentItem").value<QQuickItem *>();
        if (!content || !view->property("contentY").isValid() || !content->isAncestorOf(item))
            continue;
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal shown = view->property("contentY").toReal();
        if (top >= shown && top + item->height() <= shown + view->height())
            continue;
        const qreal most
            = qMax<qreal>(0, view->property("contentHeight").toReal() - view->height());
        view->setProperty("contentY", qBound<qreal>(0, top - view->height() / 3, most));
    }
}

// The item's place in the window.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A click in the middle of the item named `name`, as the mouse gives it;
// false when no such item shows. As a person clicks only what has been drawn
// where it stays, the item must keep its place over a frame: an item just
// shown may not have been laid out yet, and a click at the place it had then
// lands on whatever is there.
bool click(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = shownItem(window, name);
    if (!item || !item->isEnabled())
        return false;
    bringIntoView(item);
    const QRectF before = sceneRect(item);
    FrameClock::waitForNextFrame(window);
    item = shownItem(window, name);
    if (!item || !item->isEnabled() || sceneRect(item) != before)
        return false;
    const QPointF middle = before.center();
    const QPointF global = window->mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    return true;
}

// One list as a person meets it: the page slot that shows it, the view of
// its rows, the button that reads it again, the button that opens its first
// record, the controller whose `busy` tells that a read runs, and whether
// the opened record shows.
struct ListWalk
{
    const char *name;
    int slot;
    const char *rows;
    const char *refresh;
    const char *open;
    std::function<QObject *(AppController *)> controller;
    std::function<bool(QQuickWindow *, AppController *)> opened;
};

// Whether the popup named `name` is open.
bool popupOpen(QQuickWindow *window, const char *name)
{
    QObject *popup = window->findChild<QObject *>(QLatin1String(name));
    return popup && popup->property("opened").toBool();
}

const ListWalk *listWalk(const QString &name)
{
    static const ListWalk walks[] = {
        { "customers", 8, "customerTableList", "customerRefresh", "customerTableOpen0",
            [](AppController *backend) -> QObject * { return backend->commerce(); },
            [](QQuickWindow *window, AppController *) {
                return popupOpen(window, "customerEditor");
            } },
        { "products", 1, "productList", "workspaceRefreshButton", "productDetailsOpen0",
            [](AppController *backend) -> QObject * { return backend->inventory(); },
            [](QQuickWindow *window, AppController *backend) {
                return window->property("pageIndex").toInt() == 17
                    && !backend->productDetails()->property("busy").toBool()
                    && !backend->productDetails()->productId().isEmpty();
            } },
        { "movements", 3, "historyList", "workspaceRefreshButton", "historyDetails0",
            [](AppController *backend) -> QObject * { return backend->inventory(); },
            [](QQuickWindow *window, AppController *) {
                return popupOpen(window, "stockHistoryDetailDialog");
            } },
    };
    for (const ListWalk &walk : walks) {
        if (name == QLatin1String(walk.name))
            return &walk;
    }
    return nullptr;
}

// The list shown, read again and its first record opened, as a person does
// it; false when a step did not come about.
bool walkList(QQuickWindow *window, AppController *backend, const ListWalk &walk)
{
    ApiClient *api = backend->api();
    QObject *controller = walk.controller(backend);
    settle(window, api);
    const auto listShown = [window, &walk] {
        QQuickItem *list = shownItem(window, QLatin1String(walk.rows));
        return list && list->property("count").toInt() > 0;
    };
    const auto busy = [controller] { return controller->property("busy").toBool(); };
    const auto answered = [api, busy] { return api->inFlightCount() == 0 && !busy(); };
    StallMeter stalls;
    stalls.start();
    const qint64 cpuStart = FrameClock::threadCpuNs();
    QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, QVariant(walk.slot)));
    if (!waitUntil(listShown, 30000) || !waitUntil(answered, 30000))
        return false;
    FrameClock::waitForNextFrame(window);
    if (!waitUntil([window, &walk] { return click(window, QLatin1String(walk.refresh)); }, 30000))
        return false;
    if (!waitUntil(busy, 30000) || !waitUntil(answered, 60000))
        return false;
    FrameClock::waitForNextFrame(window);
    if (!waitUntil([window, &walk] { return click(window, QLatin1String(walk.open)); }, 30000))
        return false;
    if (!waitUntil([window, backend, &walk] { return walk.opened(window, backend); }, 30000))
        return false;
    FrameClock::waitForNextFrame(window);
    stalls.stop();
    std::printf("list %s %lld %lld\n", walk.name, static_cast<long long>(stalls.longestNs()),
        static_cast<long long>(FrameClock::threadCpuNs() - cpuStart));
    return true;
}

constexpr int kCountsSlot = 10;

// Clicks the item named `name` once it shows and takes clicks; false when it
// never did.
bool clickWhenReady(QQuickWindow *window, const char *name)
{
    return waitUntil([window, name] { return click(window, QLatin1String(name)); }, 30000);
}

// Sets the text of the shown field named `name`; false when none shows.
bool type(QQuickWindow *window, const QString &name, const QString &text)
{
    QQuickItem *field = shownItem(window, name);
    return field && field->isEnabled() && field->setProperty("text", text);
}

// Where pictures of the window go after each step; none when empty.
QString &shotFolder()
{
    static QString folder;
    return folder;
}

// Runs `step` with the GUI thread's stalls measured until `done` holds and
// a frame followed; prints "<key> <name> <longest stall ns>" and "took
// <name> <ns>". False when the step did not come about.
bool measured(QQuickWindow *window, const QString &name, const std::function<bool()> &step,
    const std::function<bool()> &done, int timeoutMs = 120000, const char *key = "count")
{
    StallMeter stalls;
    stalls.start();
    const qint64 start = FrameClock::nowNs();
    if (!step()) {
        std::fprintf(stderr, "%s step \"%s\" could not be taken\n", key, qPrintable(name));
        return false;
    }
    if (!waitUntil(done, timeoutMs)) {
        std::fprintf(stderr, "%s step \"%s\" was taken but did not come about\n", key,
            qPrintable(name));
        return false;
    }
    FrameClock::waitForNextFrame(window);
    stalls.stop();
    std::printf("%s %s %lld\ntook %s %lld\n", key, qPrintable(name),
        static_cast<long long>(stalls.longestNs()), qPrintable(name),
        static_cast<long long>(FrameClock::nowNs() - start));
    std::fflush(stdout);
    if (!shotFolder().isEmpty())
        window->grabWindow().save(shotFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return true;
}

// A product found by `code` and counted through the line editor.
bool countProduct(
    QQuickWindow *window, CountController *counts, const QString &code, const QString &name)
{
    const auto idle = [counts] { return !counts->busy() && !counts->pending(); };
    const auto editorShown
        = [window] { return shownItem(window, QStringLiteral("countQuantity")) != nullptr; };
    return measured(
        window, name,
        [&] {
            return type(window, QStringLiteral("countCode"), code)
                && clickWhenReady(window, "resolveCountButton") && waitUntil(editorShown, 30000)
                && counts->product().value(QStringLiteral("sku_snapshot")).toString() == code
                && type(window, QStringLiteral("countQuantity"), QStringLiteral("7"))
                && clickWhenReady(window, "saveCountLineButton");
        },
        [&] { return idle() && !editorShown(); });
}

// The stock count page as a person counts a warehouse with it; false when
// a step did not come about.
bool walkCount(QQuickWindow *window, AppController *backend, const QStringList &codes)
{
    CountController *counts = backend->counts();
    ApiClient *api = backend->api();
    settle(window, api);
    QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, QVariant(kCountsSlot)));
    if (!waitUntil([window] { return click(window, QStringLiteral("newCountButton")); }, 30000)
        || !waitUntil(
            [window] {
                return type(window, QStringLiteral("countTitle"), QStringLiteral("Bench sayımı"));
            },
            30000))
        return false;
    settle(window, api);
    const auto answered = [api, counts] { return api->inFlightCount() == 0 && !counts->busy(); };
    const bool opened = measured(
        window, "open", [window] { return clickWhenReady(window, "createCountButton"); },
        [answered, counts] { return answered() && counts->lines()->count() > 0; });
    if (!opened)
        return false;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (!countProduct(window, counts, codes.at(i), QStringLiteral("entry%1").arg(i + 1)))
            return false;
    }
    settle(window, api);
    if (!measured(
            window, "review", [window] { return clickWhenReady(window, "previewCountButton"); },
            [answered, counts] { return answered() && !counts->reviewHeader().isEmpty(); }))
        return false;
    QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, QVariant(0)));
    settle(window, api);
    return measured(
        window, "return",
        [window] {
            QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, QVariant(kCountsSlot)));
            return window->property("pageIndex").toInt() == kCountsSlot;
        },
        [window, answered] {
            return answered() && shownItem(window, QStringLiteral("countLines")) != nullptr;
        });
}

// The saved count `id` opened on the stock count page and its differences
// reviewed; false when a step did not come about.
bool walkReview(QQuickWindow *window, AppController *backend, const QString &id)
{
    CountController *counts = backend->counts();
    ApiClient *api = backend->api();
    settle(window, api);
    QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, QVariant(kCountsSlot)));
    if (!waitUntil([window] { return shownItem(window, QStringLiteral("countLines")); }, 30000))
        return false;
    settle(window, api);
    const auto answered = [api, counts] { return api->inFlightCount() == 0 && !counts->busy(); };
    return measured(
               window, "open",
               [counts, &id] {
                   counts->open(id);
                   return counts->busy();
               },
               [answered, counts] { return answered() && counts->lines()->count() > 0; })
        && measured(
            window, "review", [window] { return clickWhenReady(window, "previewCountButton"); },
            [answered, counts] { return answered() && !counts->reviewHeader().isEmpty(); });
}

// Whether `controller` is done and failed without the preview `held`;
// says why.
bool previewRefused(QObject *controller, const QVariantMap &held)
{
    if (controller->property("busy").toBool() || controller->property("pending").toBool()
        || !controller->property("failed").toBool() || !held.value(QStringLiteral("id")).isNull())
        return false;
    std::fprintf(stderr, "the preview failed: %s\n",
        qPrintable(controller->property("message").toString()));
    return true;
}

// The file at `path` opened for its preview, as the page's file chooser
// hands it to its controller once "Aç" is pressed, until the preview's
// answer is in; false when it did not come.
bool walkOpen(QQuickWindow *window, AppController *backend, const QString &path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    ApiClient *api = backend->api();
    int slot = -1;
    QString kind;
    std::function<void()> open;
    std::function<bool()> shown;
    // The preview refused, with its sentence.
    std::function<bool()> failure;
    if (suffix == QLatin1String("json")) {
        CatalogController *catalogs = backend->catalogs();
        slot = 23;
        kind = QStringLiteral("catalog");
        open = [catalogs, file] { catalogs->previewImport(file); };
        shown = [catalogs] {
            return !catalogs->busy() && !catalogs->plan().value(QStringLiteral("id")).isNull();
        };
        failure = [catalogs] { return previewRefused(catalogs, catalogs->plan()); };
    } else if (suffix == QLatin1String("zip")) {
        PhotoController *photos = backend->photos();
        slot = 1;
        kind = QStringLiteral("zip");
        open = [photos, file] { photos->previewZip(file); };
        shown = [photos] {
            return !photos->busy() && !photos->batch().value(QStringLiteral("id")).isNull();
        };
        failure = [photos] { return previewRefused(photos, photos->batch()); };
    } else {
        std::fprintf(stderr, "no page opens a \"%s\" file\n", qPrintable(suffix));
        return false;
    }
    settle(window, api);
    QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, QVariant(slot)));
    // The page's own reads answered: the controller takes the file then.
    QObject *controller = suffix == QLatin1String("json") ? static_cast<QObject *>(backend->catalogs())
                                                          : backend->photos();
    waitUntil([api, controller] {
        return api->inFlightCount() == 0 && !controller->property("busy").toBool();
    }, 30000);
    settle(window, api);
    return measured(
        window, kind,
        [&open, controller] {
            open();
            return controller->property("busy").toBool();
        },
        [api, &shown, &failure] { return api->inFlightCount() == 0 && (shown() || failure()); },
        120000, "open")
        && !failure();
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
    if (parser.isSet(QStringLiteral("open"))) {
        if (!walkOpen(window, backend, parser.value(QStringLiteral("open")))) {
            std::fprintf(stderr, "the file's preview did not show\n");
            return 1;
        }
        return 0;
    }
    if (parser.isSet(QStringLiteral("count")) || parser.isSet(QStringLiteral("review"))) {
        const bool walked = parser.isSet(QStringLiteral("count"))
            ? walkCount(
                window, backend, parser.value(QStringLiteral("count")).split(QLatin1Char(',')))
            : walkReview(window, backend, parser.value(QStringLiteral("review")));
        if (!walked || backend->counts()->failed()) {
            std::fprintf(
                stderr, "the count did not show: %s\n", qPrintable(backend->counts()->message()));
            return 1;
        }
        return 0;
    }
    if (parser.isSet(QStringLiteral("list"))) {
        const ListWalk *walk = listWalk(parser.value(QStringLiteral("list")));
        if (!walk || !walkList(window, backend, *walk)) {
            std::fprintf(stderr, "the list or its first record did not show\n");
            return 1;
        }
        return 0;
    }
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
        { QStringLiteral("list"),
            QStringLiteral("Show a list (customers, products or movements), read it again and "
                           "open its first record."),
            QStringLiteral("name") },
        { QStringLiteral("count"),
            QStringLiteral("Count the working warehouse, three products by these codes."),
            QStringLiteral("codes") },
        { QStringLiteral("review"), QStringLiteral("Open the count of this id and review it."),
            QStringLiteral("id") },
        { QStringLiteral("open"),
            QStringLiteral("Open this file for its preview (a catalog JSON file or a photo "
                           "ZIP)."),
            QStringLiteral("file") },
        { QStringLiteral("shots"), QStringLiteral("Save a picture of the window after each step."),
            QStringLiteral("folder") },
    });
    parser.process(app);
    shotFolder() = parser.value(QStringLiteral("shots"));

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
