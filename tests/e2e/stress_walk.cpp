// yarnelit-stress-walk: signs in to a running development server through the
// client's main window and walks every page slot, its sections and tabs and
// the dialogs and forms its buttons open, resizing each between the wide and
// the narrow window (StressWalk). Meant for a real display (Xvfb, xcb):
// Qt Quick's layouts crash only there.
//
//   yarnelit-stress-walk --server URL --username NAME --password TEXT
//                        [--out DIR] [--rounds N] [--slot N]… [--narrow WxH]
//
// At every stop, wide and narrow, the fit check looks at what the window
// shows (FitCheck) and prints an UNFIT line for each text that is cut,
// overlaps another, lies outside the window or is too faint to read.
// At every stop, wide and narrow, each enabled button and choice list of
// what the person looks at (the page, or the dialog or menu open over it)
// must come into view with the wheel and take a press at its middle; an
// UNREACHED line names each one that does not.
// Every warning that Qt or QML prints about a layout or a null item is
// printed again, with the stop shown at the time, and counted. A stop
// reached after the GUI thread went a second or longer without coming back
// to its event loop is named on a STALL line, and the longest such time of
// the walk is printed at its end. The walk ends with the session's end,
// every dialog it opened built; a warning of the window's QML on the way
// (a script error, a binding loop) is printed on a QML WARNING line and
// fails the walk. Exits 0 when
// the walk ends with every step done, every text fit and every control in
// reach, 1 when a step, the fit check, the reach or the QML failed, and dies with
// the client when the client crashes.
#include "AppController.h"
#include "ClientWindow.h"
#include "FitCheck.h"
#include "QmlWarningCheck.h"
#include "StallMeter.h"
#include "StressWalk.h"
#include "WalkSupport.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

StressWalk *g_walk = nullptr;
int g_layoutWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

// Warnings about a layout or about a null or missing item.
bool aboutLayoutOrNull(const QString &message)
{
    static const QRegularExpression pattern(
        QStringLiteral("layout|null|undefined|destroyed|deleted|binding loop"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(message).hasMatch();
}

void printLayoutWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && aboutLayoutOrNull(message)) {
        ++g_layoutWarnings;
        out() << "WARNING at " << (g_walk ? g_walk->current() : QString()) << ": " << message
              << Qt::endl;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    // A plain GUI application: the library links no Qt Widgets, so the mouse
    // helpers of QTest take qApp as the QGuiApplication it is.
    QGuiApplication app(argc, argv);
    ClientWindow::prepareApplication();

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption server(
        QStringLiteral("server"), QStringLiteral("Server address."), QStringLiteral("url"));
    const QCommandLineOption username(
        QStringLiteral("username"), QStringLiteral("User name."), QStringLiteral("name"));
    const QCommandLineOption password(
        QStringLiteral("password"), QStringLiteral("Password."), QStringLiteral("text"));
    const QCommandLineOption output(QStringLiteral("out"),
        QStringLiteral("Folder for a picture of every stop, wide and narrow."),
        QStringLiteral("dir"));
    const QCommandLineOption rounds(QStringLiteral("rounds"),
        QStringLiteral("Times each stop goes to the narrow size and back (default 3)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption onlySlots(QStringLiteral("slot"),
        QStringLiteral("Walk only this page slot (may be given more than once)."),
        QStringLiteral("n"));
    const QCommandLineOption narrow(QStringLiteral("narrow"),
        QStringLiteral("The narrow size, WIDTHxHEIGHT (default 360x480, the window's least size)."),
        QStringLiteral("size"));
    parser.addOptions({ server, username, password, output, rounds, onlySlots, narrow });
    parser.process(app);
    for (const auto &option : { server, username, password }) {
        if (!parser.isSet(option)) {
            out() << "missing --" << option.names().constFirst() << Qt::endl;
            return 2;
        }
    }

    g_previousHandler = qInstallMessageHandler(printLayoutWarnings);
    ClientWindow client;
    QString error;
    if (!client.load(&error)) {
        out() << error << Qt::endl;
        return 1;
    }
    if (!client.signIn(QUrl(parser.value(server)), parser.value(username), parser.value(password),
            15000, &error)) {
        out() << "sign-in failed: " << error << Qt::endl;
        return 1;
    }
    out() << "signed in as " << client.backend()->session()->username() << " ("
          << client.backend()->session()->roleLabel() << ")" << Qt::endl;

    StressWalk walk(client, out());
    g_walk = &walk;
    // Every stop, wide and narrow: each text readable whole.
    int unfit = 0;
    // Every stop, wide and narrow: each control the person may use comes
    // into view with the wheel and takes a press at its middle.
    int outOfReach = 0;
    // The GUI thread's stalls on the way to each stop.
    StallMeter stalls;
    double longestStallMs = 0;
    QString longestStallAt;
    stalls.start();
    walk.setStopHook([&](const StressWalk::Stop &stop) {
        const QString where = QStringLiteral("%1 (%2, %3×%4)")
                                  .arg(stop.name, stop.kind)
                                  .arg(stop.size.width())
                                  .arg(stop.size.height());
        const double stalled = stalls.longestMs();
        if (stalled >= 1000)
            out() << "STALL " << qRound(stalled) << " ms on the way to " << where << Qt::endl;
        if (stalled > longestStallMs) {
            longestStallMs = stalled;
            longestStallAt = where;
        }
        const QStringList findings = FitCheck::check(client.window(), where);
        for (const QString &finding : findings)
            out() << "UNFIT " << finding << Qt::endl;
        unfit += int(findings.size());
        const QStringList unreached
            = WalkSupport::actionsOutOfReach(client, WalkSupport::topLayer(client));
        for (const QString &finding : unreached)
            out() << "UNREACHED " << where << ": " << finding << Qt::endl;
        outOfReach += int(unreached.size());
        stalls.start();
    });
    walk.setResizeRounds(parser.value(rounds).toInt());
    if (parser.isSet(narrow)) {
        const QStringList parts = parser.value(narrow).split(QLatin1Char('x'));
        if (parts.size() != 2 || parts.at(0).toInt() <= 0 || parts.at(1).toInt() <= 0) {
            out() << "--narrow takes WIDTHxHEIGHT" << Qt::endl;
            return 2;
        }
        walk.setSizes(QSize(1280, 820), QSize(parts.at(0).toInt(), parts.at(1).toInt()));
    }
    if (parser.isSet(output))
        walk.setPictures(parser.value(output), parser.value(username) + QLatin1Char('-'));
    bool passed = true;
    if (parser.isSet(onlySlots)) {
        walk.prepare();
        for (const QString &slot : parser.values(onlySlots))
            walk.walkSlot(slot.toInt());
        passed = walk.failures().isEmpty();
    } else {
        passed = walk.walk();
    }
    g_walk = nullptr;
    // The session ends with every dialog the walk opened built and bound,
    // and the last stop shown.
    if (!client.endSession()) {
        out() << "FAILED: the sign-in page did not come when the session ended" << Qt::endl;
        passed = false;
    }

    out() << "walked " << walk.stops() << " stops as " << parser.value(username) << "; "
          << g_layoutWarnings << " warnings about a layout or a null item" << Qt::endl;
    out() << "longest stall of the GUI thread: " << qRound(longestStallMs) << " ms, on the way to "
          << longestStallAt << Qt::endl;
    const QStringList failures = walk.failures();
    for (const QString &failure : failures)
        out() << "FAILED: " << failure << Qt::endl;
    if (unfit > 0) {
        out() << "FAILED: " << unfit
              << " texts that do not fit, overlap or are hard to read (UNFIT lines above)"
              << Qt::endl;
        passed = false;
    }
    // The window's QML warned of nothing on the way.
    const QStringList qmlWarnings = QmlWarningCheck::unexpected();
    for (const QString &warning : qmlWarnings)
        out() << "QML WARNING: " << warning << Qt::endl;
    if (!qmlWarnings.isEmpty()) {
        out() << "FAILED: " << qmlWarnings.size()
              << " warnings of the window's QML (QML WARNING lines above)" << Qt::endl;
        passed = false;
    }
    if (outOfReach > 0) {
        out() << "FAILED: " << outOfReach
              << " controls that no wheel brings into view or no press reaches (UNREACHED lines "
                 "above)"
              << Qt::endl;
        passed = false;
    }
    return passed ? 0 : 1;
}
