#include "Appearance.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTranslator>

namespace {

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
