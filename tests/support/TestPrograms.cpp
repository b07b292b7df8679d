/*
 * Chooses one test out of a program's table and runs its main. The name is looked for in the
 * program's own file name, then in the first argument, then in the environment, and a table of one
 * needs no name. The choice is put in the environment before the test runs, so child processes
 * inherit it.
 */
#include "TestPrograms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kVariable[] = "YARNELIT_TEST";

const TestPrograms::Test *named(const TestPrograms::Test *tests, int count, const char *name)
{
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(tests[i].name, name) == 0)
            return &tests[i];
    }
    return nullptr;
}

} // namespace

int TestPrograms::run(const Test *tests, int count, int argc, char **argv)
{
    // Started through the link named after a test, or with its name first.
    const char *slash = std::strrchr(argv[0], '/');
    const Test *chosen = named(tests, count, slash ? slash + 1 : argv[0]);
    if (!chosen && argc > 1 && (chosen = named(tests, count, argv[1]))) {
        // Drops the name so that Qt Test doesn't take it for a test function: `prog tst_a -v2`
        // becomes `prog -v2`, with `argc` down from 3 to 2 and the null end kept.
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        argv[--argc] = nullptr;
    }
    // Started again by one of its tests.
    if (!chosen) {
        if (const char *inherited = std::getenv(kVariable))
            chosen = named(tests, count, inherited);
    }
    if (!chosen && count == 1)
        chosen = tests;
    if (!chosen) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test arguments...]\nits tests:\n", argv[0]);
        for (int i = 0; i < count; ++i)
            std::fprintf(stderr, "  %s\n", tests[i].name);
        return 2;
    }
    // Overwrites an inherited value, so a test named on the command line is also the one its
    // children see.
    setenv(kVariable, chosen->name, 1);
    return chosen->main(argc, argv);
}
