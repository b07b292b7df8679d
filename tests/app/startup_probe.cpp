// Runs the client start-up with a root component given on the command line,
// so tests can see what start-up sets up and how it ends.
//
// With "--sign-in" it starts the client's own window instead and reports, at
// the window's first frame, which of Qt's image format plugins the process
// has loaded and whether the window's pictures are there ("first-frame:"),
// and once more when start-up's work after that frame is done ("later:").
#include "Startup.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The image format plugins mapped into this process, by file name.
QString imageFormatPlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    QStringList names;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0)
            names.append(QString::fromUtf8(line.mid(at + 14)));
    }
    names.removeDuplicates();
    names.sort();
    return names.join(QLatin1Char(','));
}

// The item called `name` in the item tree under `item`.
QQuickItem *findItem(QQuickItem *item, const char *name)
{
    if (!item || item->objectName() == QLatin1String(name))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The `Image` status of the picture `name` inside the window's item `owner`.
int pictureStatus(QQuickWindow *window, const char *owner, const char *name)
{
    QQuickItem *image = findItem(findItem(window->contentItem(), owner), name);
    return image ? image->property("status").toInt() : -1;
}

int runSignIn(int &argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Startup::prepareClient();
    QQmlApplicationEngine engine;
    Startup::loadMain(engine, Startup::mainComponentUrl());
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!window)
        return 3;
    // The plugins mapped once the first frame is drawn, read before the frame
    // is reported: the work that waits for the first frame (start-up's own,
    // the sign-in page's artwork) starts when it is reported, so none of it
    // has begun here, however fast or slow the machine.
    auto atFirstFrame = std::make_shared<std::optional<QString>>();
    QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [atFirstFrame] {
            if (!atFirstFrame->has_value())
                *atFirstFrame = imageFormatPlugins();
        },
        Qt::DirectConnection);
    // Queued behind start-up's own work after the frame: by the time this
    // runs start-up has handed the plugins to the thread pool, and once the
    // pool is done every one of them is there.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [window, atFirstFrame, reported = false]() mutable {
            if (reported)
                return;
            reported = true;
            std::printf("first-frame: plugins=%s logo=%d lock=%d\n",
                qPrintable(atFirstFrame->value_or(QStringLiteral("?"))),
                pictureStatus(window, "loginArtworkPanel", "brandLogoImage"),
                pictureStatus(window, "loginButton", "assetIconImage"));
            QThreadPool::globalInstance()->waitForDone();
            std::printf("later: plugins=%s\n", qPrintable(imageFormatPlugins()));
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "--sign-in") == 0)
        return runSignIn(argc, argv);
    const QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    const int code = Startup::runClient(argc, argv, url);
    std::printf("style:%s\n", qPrintable(QQuickStyle::name()));
    // What a button's text "R&D" would grab as its shortcut.
    std::printf(
        "mnemonic:%s\n", qPrintable(QKeySequence::mnemonic(QStringLiteral("R&D")).toString()));
    return code;
}
