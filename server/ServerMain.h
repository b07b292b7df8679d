#pragma once

#include <QtGlobal>

// The server manager as the "--server" mode runs it. Receives the process's
// arguments unchanged ("--server" included) and returns the exit code of its
// event loop.
int runServerManager(int argc, char **argv);

// The part's entry point, which the executable looks up by name when it is
// started with "--server"; the same as runServerManager.
extern "C" Q_DECL_EXPORT int yarnelitServerMain(int argc, char **argv);
