#pragma once

// The tests of one folder that link the same libraries are built into one
// program (tests/TestPrograms.cmake): each test's Qt Test main is a function
// of its own there (TestProgramMain.h), and the program's main runs the test
// named on its command line:
//
//   <program> <test> [Qt Test arguments…]
//
// A process that a test starts from its own program (a test of a child
// process) runs the same test: the name stays in the environment
// (YARNELIT_TEST) for it.
namespace TestPrograms {

struct Test
{
    const char *name;
    int (*main)(int argc, char **argv);
};

// Runs the test of `tests` (`count` of them) that the command line names
// first, with the rest of the command line; the one test when the program
// has only one. Lists the tests and fails when none is named.
int run(const Test *tests, int count, int argc, char **argv);

} // namespace TestPrograms
