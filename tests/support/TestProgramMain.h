#pragma once

// Read before every test source (the tests' precompiled header ends with
// it): QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN make a
// function named after the test class instead of `main`, which the main of
// the program that holds the test calls for it (TestPrograms.h). The body
// is Qt Test's own.
#include <QtTest/qtest.h>

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    int yarnelitTestMain_##TestObject(int argc, char *argv[])                                      \
    {                                                                                              \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                    \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
