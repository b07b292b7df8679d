#pragma once

// The "--server" mode: the server manager window. Receives the process's
// arguments unchanged and returns the exit code of its event loop.
int runYarnelitServer(int argc, char **argv);
