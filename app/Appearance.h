#pragma once

#include <QString>

// What both modes of the program show alike: the embedded font and Qt's own
// texts in Turkish. The client's start-up and the server manager call these;
// the server manager lives in a part of its own, which carries its own copy.

// Registers the embedded family (Regular, Medium, SemiBold and Bold faces)
// once per process and reads the machine's font list, so that the first text
// drawn pays for neither. Safe on any thread; returns the family name.
QString registerYarnelitFonts();

// Whether `registerYarnelitFonts` has finished, on any thread.
bool yarnelitFontsRegistered();

// Registers the embedded family as above and makes it the application font
// (10 points). GUI thread only. Returns the family name.
QString installYarnelitFonts();

// Installs Qt's Turkish catalogs, embedded in the program, so that Qt's own
// texts (standard dialog buttons, file dialogs, message boxes) read in
// Turkish. Once per application object; both modes call it after creating it.
void installYarnelitTranslations();
