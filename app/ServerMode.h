#pragma once

// The "--server" mode: the server manager window. Receives the process's
// arguments unchanged and returns the exit code of its event loop. The
// manager lives in a part of its own beside the executable (Qt Widgets),
// loaded only in this mode; without it the mode says so and ends with 1.
int runYarnelitServer(int argc, char **argv);
