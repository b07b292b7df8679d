#include "Appearance.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QTranslator>

#include <atomic>

namespace {

// The bytes of a resource, without a copy when it is stored uncompressed.
QByteArray resourceBytes(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
    return resource.uncompressedData();
}

// The four faces of the one embedded family (fonts/tools/make_fonts.py),
// registered from the program's own bytes: neither registering nor drawing
// with a face copies it.
QString registerEmbeddedFont()
{
    QString family;
    for (const char *style : { "Regular", "Medium", "SemiBold", "Bold" }) {
        const int id = QFontDatabase::addApplicationFontFromData(resourceBytes(
            QStringLiteral(":/fonts/GoogleSansFlex-%1.ttf").arg(QLatin1String(style))));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            qFatal("Embedded Google Sans Flex could not be loaded.");
        family = families.constFirst();
    }
    return family;
}

const char kTranslatorName[] = "yarnelitQtTranslation";

std::atomic<bool> fontsRegistered { false };

} // namespace

QString registerYarnelitFonts()
{
    // Qt's font database is guarded by a lock of its own, and a function-local
    // static is set up once even when two threads ask at the same time.
    static const QString family = [] {
        const QString registered = registerEmbeddedFont();
        QFontDatabase::families(); // reads the system fonts once, here
        fontsRegistered.store(true, std::memory_order_release);
        return registered;
    }();
    return family;
}

bool yarnelitFontsRegistered()
{
    return fontsRegistered.load(std::memory_order_acquire);
}

QString installYarnelitFonts()
{
    const QString family = registerYarnelitFonts();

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
