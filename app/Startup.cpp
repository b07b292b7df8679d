#include "Startup.h"

#include "ServerMain.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QTranslator>

#include <cstring>

// The QML module is linked statically; this makes its plugin known to Qt
// before main() runs.
Q_IMPORT_QML_PLUGIN(YarnelitPlugin)

// Defined by Qt GUI; the Mac's behaviour, where no text grabs a mnemonic.
Q_GUI_EXPORT void qt_set_sequence_auto_mnemonic(bool enable);

namespace {

const char kVersion[] = "0.39.0";

// The four faces of the one embedded family (fonts/tools/make_fonts.py).
QString registerEmbeddedFont()
{
    QString family;
    for (const char *style : { "Regular", "Medium", "SemiBold", "Bold" }) {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/fonts/GoogleSansFlex-%1.ttf").arg(QLatin1String(style)));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            qFatal("Embedded Google Sans Flex could not be loaded.");
        family = families.constFirst();
    }
    return family;
}

const char kTranslatorName[] = "yarnelitQtTranslation";

} // namespace

QString installYarnelitFonts()
{
    static const QString family = registerEmbeddedFont();

    QFont font(family);
    font.setPointSize(10);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferDefaultHinting);
    // The embedded font's default digits are its tabular figures, so every
    // text lines up in columns without asking for an OpenType feature.
    QGuiApplication::setFont(font);
    return family;
}

void installYarnelitTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app
        || app->findChild<QTranslator *>(
            QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly))
        return;
    // qtbase: dialog buttons, message boxes and widget file dialogs;
    // qtdeclarative: the Qt Quick file and folder dialogs.
    for (const char *catalog : { "qtbase_tr", "qtdeclarative_tr" }) {
        auto *translator = new QTranslator(app);
        translator->setObjectName(QLatin1String(kTranslatorName));
        if (translator->load(QLatin1String(catalog), QStringLiteral(":/translations"))) {
            QCoreApplication::installTranslator(translator);
        } else {
            qWarning("Qt's Turkish catalog %s could not be loaded.", catalog);
            delete translator;
        }
    }
}

namespace Startup {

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

int runClient(int &argc, char **argv, const QUrl &mainUrl)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installYarnelitFonts();
    installYarnelitTranslations();
    disableMnemonics();

    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("yarnelit.app"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/visual/app/yarnelit-512.png")));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(mainUrl);

    return app.exec();
}

} // namespace Startup

int runYarnelit(int &argc, char **argv)
{
    if (Startup::selectsServerMode(argc, argv))
        return runYarnelitServer(argc, argv);
    return Startup::runClient(argc, argv, Startup::mainComponentUrl());
}
