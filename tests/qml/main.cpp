#include "Startup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// Sets up the Qt Quick tests like the client: the Basic style, the embedded
// font and the module "Yarnelit" from the resources.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        installYarnelitFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("testFixtures"),
                                                  QStringLiteral(YARNELIT_TEST_FIXTURES));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(yarnelit_qml, QmlTestSetup)

#include "main.moc"
