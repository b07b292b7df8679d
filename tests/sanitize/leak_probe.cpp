// Leaks on purpose, in the places where a leak of the project's own code can
// sit: called straight from main, from a timer of Qt's event loop (which on
// this platform runs inside GLib's main loop) and from a QML handler. Each
// leaked object is a class of the project. The leak check of a sanitizer
// build must report all three with the suppressions of tests/sanitize in
// force; "sanitizer_reports_project_leaks" fails otherwise.
//
// With --window the QML handler runs once a window has been drawn on the
// display, as in the tests on a real display: the leaks must still be
// reported, and nothing else.

#include "BridgeLineCodec.h"

#include <QGuiApplication>
#include <QObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Written so the compiler cannot prove the pointer unused and drop the leak;
// overwritten after each leak so that nothing still points at it.
volatile void *lastLeak = nullptr;

__attribute__((noinline)) void leakFromMain()
{
    auto *codec = new BridgeLineCodec;
    codec->feed("a line still waiting for its line feed");
    lastLeak = codec;
}

__attribute__((noinline)) void leakFromEventLoop()
{
    auto *codec = new BridgeLineCodec;
    codec->feed("{\"phase\":");
    lastLeak = codec;
}

} // namespace

class LeakFromQml : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void leak()
    {
        leakFromQmlHandler();
        lastLeak = nullptr;
    }

    // The last leak, from the event loop, then the end.
    Q_INVOKABLE void finish()
    {
        QTimer::singleShot(0, [] {
            leakFromEventLoop();
            lastLeak = nullptr;
            QCoreApplication::quit();
        });
    }

private:
    __attribute__((noinline)) static void leakFromQmlHandler()
    {
        auto *codec = new BridgeLineCodec;
        codec->feed("{");
        lastLeak = codec;
    }
};

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    leakFromMain();
    lastLeak = nullptr;

    const QByteArray qml = QCoreApplication::arguments().contains(QStringLiteral("--window"))
        ? "import QtQuick\n"
          "Window {\n"
          "    property bool drawn: false\n"
          "    width: 240; height: 120; visible: true; color: \"white\"\n"
          "    Text { anchors.centerIn: parent; text: \"Sızıntı denemesi\" }\n"
          "    onFrameSwapped: if (!drawn) { drawn = true; probe.leak(); probe.finish() }\n"
          "}\n"
        : "import QtQml\nQtObject { Component.onCompleted: { probe.leak(); probe.finish() } }\n";
    LeakFromQml fromQml;
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("probe"), &fromQml);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 2;
    }
    return application.exec();
}

#include "leak_probe.moc"
