#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;

// A warning or error of the client's QML (a script error, a binding loop, a
// property that cannot be assigned, an item that cannot be anchored) fails
// the test it came in, unless the test expected it. The engine reports each
// warning before it prints it: one that is not among the known ones below is
// handed to Qt Test's message handler as a warning that fails the running
// test function once printed, so that a warning the test ignored
// (QTest::ignoreMessage, TestCase.ignoreWarning) still passes.
//
// Warnings that come outside a test function, and in the programs that are
// no Qt Test (the walks), are kept: the program prints and judges them
// (unexpected()).
namespace QmlWarningCheck {

// Watches `engine`'s warnings from now on, for as long as it lives.
void watch(QQmlEngine *engine);

// The warnings of every watched engine that were not known, in the order
// they came, since the program started.
QStringList unexpected();

// Why `message` is a warning Qt 6.4 gives of its own that no QML of the
// client can avoid, or nothing when it is not one of them.
QString knownReason(const QString &message);

} // namespace QmlWarningCheck
