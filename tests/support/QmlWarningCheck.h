#pragma once

#include <QStringList>

class QQmlEngine;

// A warning or error of the client's QML (a script error, a binding loop, a
// property that cannot be assigned, an item that cannot be anchored) fails
// the test it came in, unless the test expected it. The engine reports each
// warning before it prints it: it is handed to Qt Test's message handler as
// a warning that fails the running test function once printed, so that a
// warning the test ignored (QTest::ignoreMessage, TestCase.ignoreWarning)
// still passes. Qt 6.4 gives none of its own that the client's QML cannot
// avoid: every one counts.
//
// Warnings that come outside a test function, and in the programs that are
// no Qt Test (the walks), are kept: the program prints and judges them
// (unexpected()).
namespace QmlWarningCheck {

// Watches `engine`'s warnings from now on, for as long as it lives.
void watch(QQmlEngine *engine);

// The warnings of every watched engine, in the order they came, since the
// program started; a walk expects none.
QStringList unexpected();

} // namespace QmlWarningCheck
