#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>

// How the server manager shows the runtime's state: the connection title, the
// check rows, the access address, log lines and where the window opens next
// to the tray icon. Pure functions; the window applies them.
namespace ServerPresentation {

inline constexpr char Neutral[] = "#13273F";
inline constexpr char Healthy[] = "#087F8C";
inline constexpr char ConnectionProblem[] = "#BD3346";
inline constexpr char CheckNeeded[] = "#80520D";
inline constexpr char CheckFailed[] = "#B42336";
inline constexpr char CheckClosed[] = "#65758B";

// Longest text of one log line, in characters.
inline constexpr int LogTextLimit = 1200;
// Lines the event log keeps.
inline constexpr int LogLines = 300;
// The fixed port of the clients' local-network discovery.
inline constexpr int DiscoveryPort = 45873;

struct Title
{
    QString text;
    QString colour;
};

// Open for access: the worker runs and all three checks reported healthy.
bool openForAccess(bool running, bool database, bool api, bool https);

// The connection title and its colour: the first rule that holds. A runtime
// that reported "error" keeps its problem title after it has exited, until
// the next start; one that reported "stopping" shows it only while it runs.
Title title(bool running, const QString &phase, bool open);

// Check row text and style sheet after a reported result.
QString checkText(bool healthy);
QString checkStyle(bool healthy);

// The three-line access address shown after a start.
QString accessAddress(const QString &host, int port, int apiPort);

// The first "https://…" of the address text, up to white space; empty when none.
QString copyableAddress(const QString &addressText);

// "HH:mm:ss", two spaces and the first 1200 characters of the text.
QString logLine(const QTime &time, const QString &text);

// Top-left corner for a window of `window` size opening next to the tray icon
// `icon` within the screen's available `area`: under the top edge when the
// icon sits in the upper half, above the bottom edge otherwise, right-aligned
// with the icon but kept inside the area.
QPoint panelPosition(const QRect &icon, const QRect &area, const QSize &window);

} // namespace ServerPresentation
