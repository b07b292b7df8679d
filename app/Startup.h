#pragma once

#include <QString>
#include <QUrl>

// The program's entry: chooses between the client and the server manager.
int runYarnelit(int &argc, char **argv);

// Registers the embedded font once per process and makes it the application
// font (10 points). Returns the font's family name.
QString installYarnelitFonts();

namespace Startup {

// True when one of the arguments after the program name is exactly "--server".
bool selectsServerMode(int argc, const char *const *argv);

// Where the engine finds the module's root component.
QUrl mainComponentUrl();

// Starts the client with the given root component and runs it to the end.
// `runYarnelit` passes `mainComponentUrl()`.
int runClient(int &argc, char **argv, const QUrl &mainUrl);

} // namespace Startup
