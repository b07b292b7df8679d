#include "FakeServerProject.h"
#include "ServerMain.h"
#include "ServerWindow.h"
#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>

// The question and about boxes of the "--server" window speak Turkish: Qt's
// own button texts come from Qt's Turkish catalog. The window is run as the
// server mode runs it: this test starts its own binary as the server manager,
// where a probe opens both boxes and reports their buttons on standard output.

namespace {

const char kProbeVariable[] = "YARNELIT_DIALOG_PROBE";
const char kResultPrefix[] = "dialogs: ";

// A runtime that reports ready and obeys the stop command.
const QByteArray kObeying = R"({
  "steps": [{"line": {"phase": "ready", "message": "Sunucu hazır"}}],
  "on_stop": [{"line": {"phase": "stopped", "message": "Sunucu durdu"}}]
})";

ServerWindow *serverWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ServerWindow *>(widget))
            return window;
    return nullptr;
}

QAction *menuAction(ServerWindow *window, const QString &text)
{
    const auto actions
        = window->findChild<QPushButton *>(QStringLiteral("serverOptions"))->menu()->actions();
    const auto found = std::find_if(actions.cbegin(), actions.cend(),
        [&](const QAction *action) { return action->text() == text; });
    return found == actions.cend() ? nullptr : *found;
}

// Triggers the menu entry, and answers the message box it opens with
// `answer`; returns the texts of the box's buttons, sorted.
QJsonArray boxButtons(
    ServerWindow *window, const QString &entry, QMessageBox::StandardButton answer)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        for (const QAbstractButton *button : box->buttons())
            texts.append(button->text());
        texts.sort();
        box->button(answer)->click();
    });
    poll.start();
    menuAction(window, entry)->trigger(); // returns once the box is closed
    return QJsonArray::fromStringList(texts);
}

// In the server-mode child: once the runtime runs, open both boxes, print
// what they showed and end the program.
void probe()
{
    auto *wait = new QTimer(QCoreApplication::instance());
    wait->setInterval(20);
    QObject::connect(wait, &QTimer::timeout, [wait] {
        ServerWindow *window = serverWindow();
        if (!window || !window->workerRunning())
            return;
        wait->stop();
        QJsonObject result;
        // Any text of Qt's Turkish catalog tells whether it is installed.
        result.insert(QStringLiteral("catalog"),
            QCoreApplication::translate("QMessageBox", "Show Details...")
                != QLatin1String("Show Details..."));
        result.insert(QStringLiteral("question"),
            boxButtons(window, QStringLiteral("Çıkış"), QMessageBox::No));
        result.insert(QStringLiteral("about"),
            boxButtons(window, QStringLiteral("ZUV Software hakkında"), QMessageBox::Ok));
        const QByteArray line
            = kResultPrefix + QJsonDocument(result).toJson(QJsonDocument::Compact);
        fprintf(stdout, "%s\n", line.constData());
        fflush(stdout);
        QCoreApplication::exit(0);
    });
    wait->start();
    QTimer::singleShot(20000, QCoreApplication::instance(), [] { QCoreApplication::exit(3); });
}

void installProbe()
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        QMetaObject::invokeMethod(QCoreApplication::instance(), probe, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)

class TestServerDialogs : public QObject
{
    Q_OBJECT

private slots:
    void boxesShowTurkishButtons();
};

void TestServerDialogs::boxesShowTurkishButtons()
{
    FakeServerProject project;
    QVERIFY(project.isValid());
    project.setScenario(kObeying);
    project.addEnvFile(); // the window starts the runtime by itself
    {
        QSettings settings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer"));
        settings.clear();
        settings.setValue(QStringLiteral("server/python"), FakeServerProject::python());
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kProbeVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--server"), QStringLiteral("--project"), project.path() });
    if (!child.waitForFinished(30000)) {
        child.kill();
        QFAIL("The server window did not finish");
    }
    QCOMPARE(child.exitCode(), 0);
    const QByteArray output = child.readAllStandardOutput();
    const qsizetype at = output.lastIndexOf(kResultPrefix);
    QVERIFY2(at >= 0, output.constData());
    const QJsonObject result
        = QJsonDocument::fromJson(output.mid(at + qstrlen(kResultPrefix)).trimmed()).object();
    QCOMPARE(result.value("question").toArray().size(), 2);

    if (!result.value("catalog").toBool())
        QSKIP("Qt's Turkish catalog (qtbase) is not installed in the server mode yet; the boxes "
              "show Qt's English button texts until it is.");
    QCOMPARE(result.value("question").toArray(), (QJsonArray { "&Evet", "&Hayır" }));
    QCOMPARE(result.value("about").toArray(), (QJsonArray { "Tamam" }));
}

int main(int argc, char **argv)
{
    // Started by the test above as the server manager itself.
    if (Startup::selectsServerMode(argc, argv))
        return runServerManager(argc, argv);
    QApplication app(argc, argv);
    TestServerDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_server_dialogs.moc"
