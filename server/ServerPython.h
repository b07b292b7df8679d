#pragma once

#include <QString>

// The path of "python3", else of "python", on the search path, skipping any
// path that contains "WindowsApps" (in any letter case: the Store stubs there
// only open the Store). Empty when neither gives a usable path.
QString findServerPython();
