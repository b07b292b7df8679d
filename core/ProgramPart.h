#pragma once

#include <QString>
#include <QtGlobal>

// Parts of the program that live in shared objects beside the executable and
// are loaded the first time they are needed: the server manager's window
// (Qt Widgets), the camera (Qt Multimedia) and the credential store (the
// Secret Service client). The client's start loads none of them.
namespace ProgramPart {

// The server manager: "yarnelitServerMain", int (int argc, char **argv).
inline constexpr char kServer[] = "yarnelit-server";
// The camera: "yarnelitCreateCamera", QObject *(QObject *parent).
inline constexpr char kCamera[] = "yarnelit-camera";
// The credential store: "yarnelitCreateVault", CredentialVault *().
inline constexpr char kVault[] = "yarnelit-vault";

// The folder the parts are loaded from: the executable's own, unless a test
// has chosen another.
QString directory();
// Chooses the folder for the rest of the process; an empty folder goes back
// to the executable's own. For tests, whose programs live in other folders.
void setDirectory(const QString &folder);

// The file of the part `name` in directory(): "<folder>/lib<name>.so".
QString filePath(const QString &name);

// Loads the part `name` (once per process; it stays loaded) and returns its
// exported function `symbol`. Null when the part is missing, cannot be loaded
// or lacks the function; `error` then says which in Turkish, the file first:
// "\"<file>\" bileşeni bulunamadı".
QFunctionPointer resolve(const QString &name, const char *symbol, QString *error);

// Why the part in `file` could not be loaded, in Turkish, from the file
// itself and the loader's own (English) text, which is never shown.
QString loadFailureReason(const QString &file, const QString &loaderText);

} // namespace ProgramPart
