#pragma once

#include "Appearance.h"

#include <QSize>
#include <QString>
#include <QUrl>

class QQmlApplicationEngine;

// The program's entry: chooses between the client and the server manager.
int runYarnelit(int &argc, char **argv);

namespace Startup {

// True when one of the arguments after the program name is exactly "--server".
bool selectsServerMode(int argc, const char *const *argv);

// Turns off mnemonic shortcuts process-wide, as on the Mac: a "&" in a
// button's, menu item's or tab's text (often a record name such as
// "R&D Merkez Ltd.") is shown as itself and never becomes an Alt shortcut.
void disableMnemonics();

// Where the engine finds the module's root component.
QUrl mainComponentUrl();

// The sign-in page, which the root component loads from its own file.
QUrl signInPageUrl();

// What the client sets up before any QML loads: the areas' request tables
// (RequestTables), the Basic style, Qt's Turkish catalogs, no mnemonics,
// Enter pressing focused buttons, and the names that place the settings
// store and give the version. It also starts registering the embedded font
// on a pool thread, which `loadMain` installs. Needs the GUI application
// object.
void prepareClient();

// The application's window icon.
void setWindowIcon();

// The window's first size: the size it asks for (`wanted`), within the area
// that the screen leaves to windows (`available`), but never below its
// least size (`least`). An unknown area keeps the wanted size.
QSize firstWindowSize(const QSize &wanted, const QSize &least, const QSize &available);

// Loads the root component into `engine`: while its types load, the
// embedded font is installed as the application font and the faces of the
// sign-in window's texts are prepared (`signInFaces`); then the window is
// created, while the sign-in page's types load, at its first size on its
// screen (`firstWindowSize`). A root that cannot be
// created ends the application's event loop with exit code 1 at its first
// turn. The window icon and the loading of Qt's image format plugins follow
// the window's first frame.
void loadMain(QQmlApplicationEngine &engine, const QUrl &mainUrl);

// Starts the client with the given root component and runs it to the end.
// `runYarnelit` passes `mainComponentUrl()`.
int runClient(int &argc, char **argv, const QUrl &mainUrl);

} // namespace Startup
