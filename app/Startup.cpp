#include "Startup.h"

#include "AssetImageProvider.h"
#include "KeyboardFocus.h"
#include "KeyboardPress.h"
#include "RequestTables.h"
#include "ServerMode.h"
#include "TextFaces.h"
#include "ViewScrolling.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QThreadPool>
#include <QtQml/QQmlExtensionPlugin>

#include <cstring>
#include <memory>

// The QML module is linked statically; this makes its plugin known to Qt
// before main() runs.
Q_IMPORT_QML_PLUGIN(YarnelitPlugin)

// Defined by Qt GUI; the Mac's behaviour, where no text grabs a mnemonic.
Q_GUI_EXPORT void qt_set_sequence_auto_mnemonic(bool enable);

namespace {

const char kVersion[] = "0.39.0";

} // namespace

namespace Startup {

void setWindowIcon()
{
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(
        AssetImageProvider::readPng(QStringLiteral(":/visual/app/yarnelit-512.png")))));
}

void disableMnemonics()
{
    qt_set_sequence_auto_mnemonic(false);
}

bool selectsServerMode(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && std::strcmp(argv[i], "--server") == 0)
            return true;
    }
    return false;
}

QUrl mainComponentUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Yarnelit/Main.qml"));
}

QUrl signInPageUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Yarnelit/LoginPage.qml"));
}

void loadImageFormatsAside()
{
    // The first picture that Qt reads by its name or from the network (a
    // photo from the server, say) makes it load every image format plugin on
    // the machine and the libraries behind them. The sign-in window needs
    // none of them: the client's own pictures come through its picture
    // provider. Once the window is shown, a pool thread loads them, so that
    // no later page waits for them.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

void registerFontsAside()
{
    // Registering the embedded faces and reading the machine's font list take
    // about as long as building the QML engine, and only the window's texts
    // need them. Done on a pool thread while the engine is built and the
    // window's types load; if the pool has no thread free, the GUI thread does
    // it when it installs the fonts. Once done, it wakes the GUI thread, which
    // may be waiting for events in `loadMain`.
    QThreadPool::globalInstance()->start([] {
        registerYarnelitFonts();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
}

void prepareClient()
{
    RequestTables::handIn();
    registerFontsAside();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installYarnelitTranslations();
    disableMnemonics();
    KeyboardPress::install(QCoreApplication::instance());
    KeyboardFocus::install(QCoreApplication::instance());
    ViewScrolling::install(QCoreApplication::instance());

    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("yarnelit.app"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
}

QSize firstWindowSize(const QSize &wanted, const QSize &least, const QSize &available)
{
    if (available.isEmpty())
        return wanted;
    return wanted.boundedTo(available).expandedTo(least);
}

void loadMain(QQmlApplicationEngine &engine, const QUrl &mainUrl)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    // The window's types load on Qt's type loader thread, which needs this
    // thread at each QML plugin it starts: this thread serves it while the
    // fonts are registered aside, then installs them and prepares the faces
    // of the sign-in window's texts, one per turn of the event loop, and
    // stops preparing as soon as the types are there.
    const QQmlComponent types(&engine, mainUrl, QQmlComponent::Asynchronous);
    while (types.isLoading() && !yarnelitFontsRegistered())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QString family = installYarnelitFonts();
    const QList<TextFace> faces = signInFaces();
    for (qsizetype i = 0; i < faces.size() && types.isLoading(); ++i) {
        prepareTextFace(family, faces.at(i));
        QCoreApplication::processEvents();
    }
    while (types.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The sign-in page's types load while the window's objects are created;
    // the window's loader waits for them when it creates the page.
    const QQmlComponent signInTypes(&engine, signInPageUrl(), QQmlComponent::Asynchronous);
    engine.load(mainUrl);

    // The window icon (a 512-pixel picture) and the image format plugins
    // wait for the window's first frame.
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!window) {
        setWindowIcon();
        return;
    }
    // A window larger than its screen would put the sign-in fields out of
    // reach on a small one.
    if (const QScreen *screen = window->screen()) {
        window->resize(firstWindowSize(
            window->size(), window->minimumSize(), screen->availableGeometry().size()));
    }
    auto shown = std::make_shared<QMetaObject::Connection>();
    *shown = QObject::connect(
        window, &QQuickWindow::frameSwapped, QCoreApplication::instance(),
        [shown] {
            QObject::disconnect(*shown);
            setWindowIcon();
            loadImageFormatsAside();
        },
        Qt::QueuedConnection);
}

int runClient(int &argc, char **argv, const QUrl &mainUrl)
{
    QGuiApplication app(argc, argv);
    prepareClient();
    QQmlApplicationEngine engine;
    loadMain(engine, mainUrl);
    return app.exec();
}

} // namespace Startup

int runYarnelit(int &argc, char **argv)
{
    if (Startup::selectsServerMode(argc, argv))
        return runYarnelitServer(argc, argv);
    return Startup::runClient(argc, argv, Startup::mainComponentUrl());
}
