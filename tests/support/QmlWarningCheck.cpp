#include "QmlWarningCheck.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace QmlWarningCheck {

namespace {

// Warnings of Qt 6.4 itself, each with why it cannot be avoided.
struct Known
{
    QRegularExpression pattern;
    const char *reason;
};

const QList<Known> &knownWarnings()
{
    static const QList<Known> known {};
    return known;
}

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
    if (!knownReason(text).isEmpty())
        return;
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

QString knownReason(const QString &message)
{
    for (const Known &known : knownWarnings()) {
        if (known.pattern.match(message).hasMatch())
            return QString::fromUtf8(known.reason);
    }
    return {};
}

} // namespace QmlWarningCheck
