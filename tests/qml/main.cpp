#include "QmlSignInBackend.h"
#include "Startup.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// Sets up the Qt Quick tests like the client: the Basic style, the embedded
// font and the module "Yarnelit" from the resources. Tests also get the
// fixtures folder (`testFixtures`) and a folder for the pictures they save
// (`testArtifacts`, from YARNELIT_TEST_ARTIFACTS, created on demand).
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
        QString artifacts = qEnvironmentVariable("YARNELIT_TEST_ARTIFACTS");
        if (artifacts.isEmpty())
            artifacts = QStringLiteral(YARNELIT_TEST_BINARY_DIR "/test-artifacts");
        QDir().mkpath(artifacts);
        engine->rootContext()->setContextProperty(QStringLiteral("testArtifacts"), artifacts);

        // The sign-in screens' fixture, and stand-ins for brand marks the module lacks.
        qmlRegisterType<QmlSignInBackend>("SignInTest", 1, 0, "SignInBackend");
        for (const char *name : { "BrandLogo", "ZuvBrand", "AboutPage" }) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".qml");
            if (!QFile::exists(QStringLiteral(":/qt/qml/Yarnelit/") + file))
                qmlRegisterType(
                    QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/standins/") + file),
                    "Yarnelit", 1, 0, name);
        }
    }
};

QUICK_TEST_MAIN_WITH_SETUP(yarnelit_qml, QmlTestSetup)

#include "main.moc"
