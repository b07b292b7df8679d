#include "QmlWarningCheck.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQmlError>
#include <QTest>
#include <QThread>

namespace QmlWarningCheck {

namespace {

QMutex &guard()
{
    static QMutex mutex;
    return mutex;
}

QStringList &seen()
{
    static QStringList list;
    return list;
}

void take(const QQmlError &error)
{
    // Debug and info lines are no warnings.
    if (error.messageType() != QtWarningMsg && error.messageType() != QtCriticalMsg
        && error.messageType() != QtFatalMsg)
        return;
    const QString text = error.toString();
    {
        const QMutexLocker lock(&guard());
        seen().append(text);
    }
    // Qt Test fails a test function only from the thread that runs it.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()
        || !QTest::currentTestFunction())
        return;
    if (error.messageType() == QtWarningMsg) {
        // Printed next by the engine through Qt Test's handler, which passes
        // it when the test said to ignore it and otherwise fails the test.
        QTest::failOnWarning(text.toUtf8().constData());
    } else {
        QTest::qFail(("QML error: " + text).toUtf8().constData(), __FILE__, __LINE__);
    }
}

} // namespace

void watch(QQmlEngine *engine)
{
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            take(error);
    });
}

QStringList unexpected()
{
    const QMutexLocker lock(&guard());
    return seen();
}

} // namespace QmlWarningCheck
