// yarnelit-bench-bare: the floor the client's start-up is measured against.
// A bare Qt Quick window of the client's size (Basic style, one button),
// built like the client and quitting on its first frame. It prints the
// monotonic time of that frame ("frame <ns>") and its peak memory
// ("peak <KiB>").
#include "FrameClock.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *root) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        FrameClock::onNextFrame(window, [](qint64 at) {
            std::printf("frame %lld\npeak %lld\n", static_cast<long long>(at),
                static_cast<long long>(FrameClock::peakResidentKib()));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "import QtQuick.Controls.Basic\n"
                                      "ApplicationWindow {\n"
                                      "    width: 1280; height: 820; visible: true\n"
                                      "    Button { anchors.centerIn: parent; text: \"Tamam\" }\n"
                                      "}\n"));
    return app.exec();
}
