#include "AppController.h"
#include "KeyboardPress.h"
#include "FitCheck.h"
#include "FrameWait.h"
#include "PendingWriteAccess.h"
#include "QmlSignInBackend.h"
#include "QmlWarningCheck.h"
#include "QmlTestBackend.h"
#include "StepIncubation.h"
#include "Startup.h"
#include "ViewScrolling.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqml.h>
#include <QtQuickTest>

// Holds or settles a controller's pending write in the application object
// that a test's main window created, as if a write's outcome were unknown.
class PendingWrites : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    using QObject::QObject;

    // The sixteen application object properties whose writes the window guards.
    QStringList names() const { return ControllerTestAccess::pendingNames(); }

    Q_INVOKABLE bool set(QObject *application, const QString &name, bool pending)
    {
        auto *app = qobject_cast<AppController *>(application);
        return app && ControllerTestAccess::setPending(*app, name, pending);
    }
};

// Sets up the Qt Quick tests like the client: the Basic style, the embedded
// font, Qt's Turkish texts, no mnemonic shortcuts, Enter pressing focused
// buttons and the module "Yarnelit" from the resources. Tests also get the
// fixtures folder (`testFixtures`) and a folder for the pictures they save
// (`testArtifacts`, from YARNELIT_TEST_ARTIFACTS, created on demand), and
// `import YarnelitTest` offers `QmlTestBackend`: the core over a fake server,
// `SignInBackend`: the same for the sign-in screens, and `PendingWrites`,
// which flips the pending writes of a window's controllers, and `FitCheck`,
// which names every text of a window that a person cannot read whole, and
// `StepIncubation`, which makes what is built in frames a piece at a time,
// and `Frames`, which waits for a window's next frame (Qt's own
// `TestCase.waitForRendering` is not safe with the threaded render loop of a
// real window). A warning of the QML under test that the test did not
// expect (TestCase.ignoreWarning) fails it (QmlWarningCheck).
class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        installYarnelitFonts();
        installYarnelitTranslations();
        Startup::disableMnemonics();
        KeyboardPress::install(QCoreApplication::instance());
        ViewScrolling::install(QCoreApplication::instance());
        qmlRegisterType<QmlTestBackend>("YarnelitTest", 1, 0, "QmlTestBackend");
        qmlRegisterType<QmlSignInBackend>("YarnelitTest", 1, 0, "SignInBackend");
        qmlRegisterType<PendingWrites>("YarnelitTest", 1, 0, "PendingWrites");
        qmlRegisterType<StepIncubation>("YarnelitTest", 1, 0, "StepIncubation");
        qmlRegisterSingletonType<QmlFitCheck>("YarnelitTest", 1, 0, "FitCheck",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new QmlFitCheck; });
        qmlRegisterSingletonType<QmlFrames>("YarnelitTest", 1, 0, "Frames",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new QmlFrames; });
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // A warning of the QML under test that the test did not expect fails it.
        QmlWarningCheck::watch(engine);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("testFixtures"),
                                                  QStringLiteral(YARNELIT_TEST_FIXTURES));
        QString artifacts = qEnvironmentVariable("YARNELIT_TEST_ARTIFACTS");
        if (artifacts.isEmpty())
            artifacts = QStringLiteral(YARNELIT_TEST_BINARY_DIR "/test-artifacts");
        QDir().mkpath(artifacts);
        engine->rootContext()->setContextProperty(QStringLiteral("testArtifacts"), artifacts);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(yarnelit_qml, QmlTestSetup)

#include "main.moc"
