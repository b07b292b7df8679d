/*
 * Checks the parts of the server manager that work without a window: parsing the runtime's event
 * lines, building its command line and environment, choosing addresses, wording and placing the
 * panel, finding Python and locking a project. Most tests are tables, where a data function fills
 * rows and the test function of the same name compares one row per call. The parsing, address and
 * presentation tests pass their inputs in directly, while the interpreter and lock tests work on
 * real files, the PATH variable and process ids. The small helpers at the top turn optional
 * values, reads and interfaces into something a row can hold or compare.
 */
#include "ServerEvent.h"
#include "ServerEventLines.h"
#include "ServerHosts.h"
#include "ServerPresentation.h"
#include "ServerPython.h"
#include "ServerRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// Lets a table column carry lists of interfaces, since Qt Test stores its cells by meta type.
Q_DECLARE_METATYPE(ServerHosts::Interface)

namespace {

// -1 for an absent check, else 0 or 1.
int check(const std::optional<bool> &value)
{
    // Three outcomes fit one int column this way, so a row can tell a check that was not reported
    // (-1) from one that was reported as false (0).
    return value ? int(*value) : -1;
}

// Gives a braced list a type, because a bare one cannot follow the << of a table row. Each element
// stands for one read from the runtime's output.
QList<QByteArray> chunks(std::initializer_list<QByteArray> list)
{
    return QList<QByteArray>(list);
}

// Builds an interface from plain text, so the rows need no network hardware. The addresses keep
// the order in which they are given, which the order checks rely on.
ServerHosts::Interface interface(bool up, bool loopback, const QStringList &addresses)
{
    ServerHosts::Interface result;
    result.up = up;
    result.loopback = loopback;
    for (const QString &address : addresses)
        result.addresses.append(QHostAddress(address));
    return result;
}

} // namespace

class TestServerLogic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a function ending in _data once to fill the table, then the function without
    // that ending once for each row. The two names must stay in step, or the test runs without its
    // rows.
    void eventFromJson_data();
    void eventFromJson();
    void eventMessageIsCut_data();
    void eventMessageIsCut();

    void eventLines_data();
    void eventLines();
    void eventLinesKeepPartialLine();

    void runtimeArguments();
    void searchPath_data();
    void searchPath();
    void runtimeEnvironment();
    void stopCommandIsNineteenBytes();

    void hosts_data();
    void hosts();
    void machineHostsEndWithLoopback();

    void title_data();
    void title();
    void accessAddressAndCopy_data();
    void accessAddressAndCopy();
    void logLine_data();
    void logLine();
    void panelPosition_data();
    void panelPosition();

    void findPython_data();
    void findPython();

    void lockKeepsLiveHolder();
    void lockTakesOverDeadHolder();
};

// ---------------------------------------------------------------------------
// Event lines
// ---------------------------------------------------------------------------

void TestServerLogic::eventFromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("database");
    QTest::addColumn<int>("api");
    QTest::addColumn<int>("https");
    QTest::addColumn<bool>("changed");
    // One column covers both ownership flags: the test joins apiOwned and listenersOwned with
    // "or", so either key of the JSON can make it true.
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QString>("caPath");

    // The unknown key "extra" must not make the event invalid.
    QTest::newRow("ready with everything")
        << QByteArray(
               R"({"phase":"ready","message":"Hazır","database":true,"api":true,"https":false,)"
               R"("changed":true,"api_owned":true,"ca_path":"/p/ca.pem","extra":1})")
        << true << "Hazır" << 1 << 1 << 0 << true << true << "/p/ca.pem";
    QTest::newRow("listeners owned only")
        << QByteArray(R"({"phase":"ready","listeners_owned":true})") << true << "" << -1 << -1 << -1
        << false << true << "";
    QTest::newRow("checks absent stay absent")
        << QByteArray(R"({"phase":"api","message":"API"})") << true << "API" << -1 << -1 << -1
        << false << false << "";
    // A check that is present but not a JSON boolean counts as reported and false, hence 0 here,
    // against the -1 of a check that is absent. Even the string "true" and the number 1 do not
    // pass.
    QTest::newRow("non-boolean checks read false")
        << QByteArray(R"({"phase":"health","database":"true","api":1,"https":null})") << true << ""
        << 0 << 0 << 0 << false << false << "";
    QTest::newRow("non-boolean flags read false")
        << QByteArray(R"({"phase":"ready","changed":"yes","api_owned":1,"ca_path":5})") << true
        << "" << -1 << -1 << -1 << false << false << "";
    QTest::newRow("message not a string") << QByteArray(R"({"phase":"tls","message":7})") << true
                                          << "" << -1 << -1 << -1 << false << false << "";
    // From here on the phase itself is wrong: other letter case, an unknown word, another type,
    // missing, or a trailing space. The whole event is then refused, and the remaining columns are
    // only fillers.
    QTest::newRow("phase in capitals") << QByteArray(R"({"phase":"Ready"})") << false << "" << -1
                                       << -1 << -1 << false << false << "";
    QTest::newRow("unknown phase") << QByteArray(R"({"phase":"starting","message":"x"})") << false
                                   << "" << -1 << -1 << -1 << false << false << "";
    QTest::newRow("phase not a string") << QByteArray(R"({"phase":["ready"]})") << false << "" << -1
                                        << -1 << -1 << false << false << "";
    QTest::newRow("phase missing") << QByteArray(R"({"message":"x","database":true})") << false
                                   << "" << -1 << -1 << -1 << false << false << "";
    QTest::newRow("phase with space") << QByteArray(R"({"phase":"ready "})") << false << "" << -1
                                      << -1 << -1 << false << false << "";
}

void TestServerLogic::eventFromJson()
{
    QFETCH(QByteArray, json);
    const std::optional<ServerEvent> event
        = ServerEvent::fromJson(QJsonDocument::fromJson(json).object());
    QFETCH(bool, accepted);
    QCOMPARE(event.has_value(), accepted);
    // A refused event has no fields to compare, so the row ends once the refusal has been checked.
    if (!event)
        return;
    QTEST(event->message, "message");
    QTEST(check(event->database), "database");
    QTEST(check(event->api), "api");
    QTEST(check(event->https), "https");
    QTEST(event->changed, "changed");
    QTEST(event->apiOwned || event->listenersOwned, "owned");
    QTEST(event->caPath, "caPath");
}

void TestServerLogic::eventMessageIsCut_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1500 characters")
        << QString(1500, QLatin1Char('a')) << QString(1200, QLatin1Char('a'));
    QTest::newRow("exactly 1200") << QString(1200, QLatin1Char('b'))
                                  << QString(1200, QLatin1Char('b'));
    // This letter takes two bytes in UTF-8 but one UTF-16 unit, so a limit counted in bytes would
    // cut the text at 600 letters and fail this row.
    QTest::newRow("Turkish letters count once")
        << QString(1300, QChar(0x15F)) << QString(1200, QChar(0x15F));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\x92"); // two UTF-16 units
    // The emoji occupies units 1200 and 1201. A plain cut at 1200 would keep half of the surrogate
    // pair, so the result has to stop at 1199.
    QTest::newRow("pair across the limit is not split") << QString(1199, QLatin1Char('c')) + emoji
            + QStringLiteral("tail") << QString(1199, QLatin1Char('c'));
}

void TestServerLogic::eventMessageIsCut()
{
    QFETCH(QString, message);
    const QJsonObject object { { "phase", "api" }, { "message", message } };
    const std::optional<ServerEvent> event = ServerEvent::fromJson(object);
    QVERIFY(event);
    QTEST(event->message, "expected");
}

void TestServerLogic::eventLines_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("phases");

    const QByteArray api = R"({"phase":"api"})";
    const QByteArray tls = R"({"phase":"tls"})";
    QTest::newRow("one line") << chunks({ api + "\n" }) << QStringList { "api" };
    // The order matters because later events replace the state that earlier ones set, as "tls"
    // follows "api" here.
    QTest::newRow("two lines in one read, in order")
        << chunks({ api + "\n" + tls + "\n" }) << QStringList { "api", "tls" };
    // The object is already complete after the second read, but nothing may come out until the
    // line feed arrives in the third.
    QTest::newRow("line split over reads applies once")
        << chunks({ api.left(5), api.mid(5), "\n" }) << QStringList { "api" };
    QTest::newRow("carriage return before line feed")
        << chunks({ api + "\r\n" }) << QStringList { "api" };
    // Arrays, numbers, strings, blank lines and broken JSON are each skipped on their own, and the
    // valid line after them still counts.
    QTest::newRow("non-objects dropped")
        << chunks({ "[1]\n42\n\"ready\"\n\nnot json\n{\"phase\":\n" + tls + "\n" })
        << QStringList { "tls" };
    QTest::newRow("UTF-8 message")
        << chunks({ QByteArray(R"({"phase":"api","message":"Şema hazır"})") + "\n" })
        << QStringList { "api" };
    QTest::newRow("over the limit empties the buffer")
        << chunks({ QByteArray(ServerEventLines::BufferLimit + 1, 'x') }) << QStringList {};
    // The first line is complete, yet the read is 16 bytes over the limit (15 of JSON and a line
    // feed), and the size is judged on the whole buffer before any line is taken out of it.
    QTest::newRow("whole lines in an oversized read are lost too")
        << chunks({ api + "\n" + QByteArray(ServerEventLines::BufferLimit, 'x') })
        << QStringList {};
    // The first read overflows in the middle of a line. What is left of that line, up to its line
    // feed, must be discarded, so that parsing resumes at the start of the next line.
    QTest::newRow("rest of the interrupted line dropped, next line applied") << chunks(
        { "{\"phase\":\"api\",\"message\":\"" + QByteArray(ServerEventLines::BufferLimit, 'x'),
            "xxx\"}\n" + tls + "\n" }) << QStringList { "tls" };
    // The two unfinished reads add up to 70000 bytes of one line. Its end arrives with the third
    // read, and the line behind it must still be recognised.
    QTest::newRow("limit counts bytes kept from earlier reads")
        << chunks({ QByteArray(40000, 'x'), QByteArray(30000, 'y'), "\n" + tls + "\n" })
        << QStringList { "tls" };
    // The JSON around the z's takes 28 bytes: 26 before them and 2 after. With BufferLimit - 29
    // z's the first read is one byte short of the limit, and the line feed fills it exactly.
    QTest::newRow("exactly the limit is kept") << chunks({ "{\"phase\":\"api\",\"message\":\""
            + QByteArray(ServerEventLines::BufferLimit - 29, 'z') + "\"}",
        "\n" }) << QStringList { "api" };
}

void TestServerLogic::eventLines()
{
    QFETCH(QList<QByteArray>, reads);
    // One object takes all the reads of a row, because the unfinished line is carried over from
    // one call to the next.
    ServerEventLines lines;
    QStringList phases;
    for (const QByteArray &read : reads) {
        const QList<QJsonObject> objects = lines.feed(read);
        for (const QJsonObject &object : objects)
            phases.append(object.value("phase").toString());
    }
    QTEST(phases, "phases");
}

void TestServerLogic::eventLinesKeepPartialLine()
{
    // Follows the buffer itself through a line that arrives in pieces: the finished line leaves
    // it, and the start of the next one stays.
    ServerEventLines lines;
    QVERIFY(lines
                .feed(R"({"phase":"api"})"
                      "\n"
                      R"({"phase")")
                .size()
        == 1);
    QCOMPARE(lines.pending(), QByteArray(R"({"phase")"));
    // The text now reads {"phase":"tls"}, which is valid JSON, but without a line feed it is still
    // held back.
    QVERIFY(lines.feed(":\"tls\"}").isEmpty());
    QCOMPARE(lines.feed("\n").size(), 1);
    QVERIFY(lines.pending().isEmpty());
    // Clearing must also drop an unfinished line, or its bytes would be joined to the first line
    // of whatever is fed next.
    lines.feed("partial");
    lines.clear();
    QVERIFY(lines.pending().isEmpty());
}

// ---------------------------------------------------------------------------
// Starting and stopping the runtime
// ---------------------------------------------------------------------------

void TestServerLogic::runtimeArguments()
{
    // Python's "-u" turns off output buffering, so event lines reach the pipe as they are printed.
    // The order is fixed here, and the command line test reads the script and the port by their
    // positions.
    QCOMPARE(ServerRuntime::arguments("/srv/yarnelit", "10.0.0.5", 8443, 8000),
        (QStringList { "-u", "/srv/yarnelit/scripts/server_runtime.py", "--host", "10.0.0.5",
            "--port", "8443", "--api-port", "8000" }));
    QCOMPARE(ServerRuntime::lockPath("/srv/y"), QStringLiteral("/srv/y/.local/server-gui.lock"));
    QCOMPARE(ServerRuntime::localFolder("/srv/y"), QStringLiteral("/srv/y/.local"));
}

void TestServerLogic::searchPath_data()
{
    QTest::addColumn<QString>("inherited");
    QTest::addColumn<QString>("expected");
    // The four fixed folders come first and the inherited ones follow unchanged, so /usr/bin
    // appears twice; duplicates are harmless to a search that stops at the first match.
    QTest::newRow("inherited follows")
        << "/home/u/bin:/usr/bin"
        << "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/home/u/bin:/usr/bin";
    // A trailing colon would add an empty entry, which Unix shells take as the current folder.
    QTest::newRow("empty adds no empty entry") << ""
                                               << "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin";
}

void TestServerLogic::searchPath()
{
    QFETCH(QString, inherited);
    QTEST(ServerRuntime::searchPath(inherited), "expected");
}

void TestServerLogic::runtimeEnvironment()
{
    QProcessEnvironment inherited;
    // The inherited set has no PATH and a PYTHONUTF8 that contradicts the wanted one, so the test
    // covers both adding a variable and overwriting one.
    inherited.insert("HOME", "/home/u");
    inherited.insert("PYTHONUTF8", "0");
    QProcessEnvironment env = ServerRuntime::environment(inherited);
    QCOMPARE(env.value("HOME"), QStringLiteral("/home/u"));
    QCOMPARE(env.value("PATH"), QStringLiteral("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"));
    QCOMPARE(env.value("PYTHONUTF8"), QStringLiteral("1"));
    QCOMPARE(env.value("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    // HOME, PATH and the two Python variables: the count shows that nothing else was added.
    QCOMPARE(env.keys().size(), 4);
}

void TestServerLogic::stopCommandIsNineteenBytes()
{
    const QByteArray command = ServerRuntime::stopCommand();
    // The JSON is 18 bytes long and the line feed that ends the command is the nineteenth.
    QCOMPARE(command, QByteArray("{\"command\":\"stop\"}\n"));
    QCOMPARE(command.size(), 19);
}

// ---------------------------------------------------------------------------
// Access addresses
// ---------------------------------------------------------------------------

void TestServerLogic::hosts_data()
{
    QTest::addColumn<QList<ServerHosts::Interface>>("interfaces");
    QTest::addColumn<QStringList>("expected");
    using Interfaces = QList<ServerHosts::Interface>;

    QTest::newRow("no usable address offers only loopback") << Interfaces {
        interface(true, true, { "127.0.0.1", "::1" }), interface(false, false, { "10.1.1.1" })
    } << QStringList { "127.0.0.1" };
    QTest::newRow("interface order and address order kept, duplicates stay")
        << Interfaces { interface(true, false, { "192.168.1.20", "10.0.0.5" }),
               interface(true, true, { "127.0.0.1" }), interface(true, false, { "10.0.0.5" }) }
        << QStringList { "192.168.1.20", "10.0.0.5", "10.0.0.5", "127.0.0.1" };
    QTest::newRow("link-local and IPv6 left out")
        << Interfaces { interface(true, false,
               { "169.254.10.3", "fe80::1", "2001:db8::5", "169.255.0.1", "172.16.0.9" }) }
        << QStringList { "169.255.0.1", "172.16.0.9", "127.0.0.1" };
    QTest::newRow("interface that is down left out") << Interfaces {
        interface(false, false, { "10.9.9.9" }), interface(true, false, { "10.8.8.8" })
    } << QStringList { "10.8.8.8", "127.0.0.1" };
}

void TestServerLogic::hosts()
{
    QFETCH(QList<ServerHosts::Interface>, interfaces);
    QTEST(ServerHosts::list(interfaces), "expected");
}

void TestServerLogic::machineHostsEndWithLoopback()
{
    // This one reads the real interfaces, whose addresses differ between machines, so it checks
    // the rules of the list and not its exact content.
    const QStringList hosts = ServerHosts::list(ServerHosts::machineInterfaces());
    QVERIFY(!hosts.isEmpty());
    QCOMPARE(hosts.last(), QStringLiteral("127.0.0.1"));
    // Stops before the last entry, which is the loopback address checked above; on a machine
    // without a network the loop does not run at all.
    for (qsizetype i = 0; i + 1 < hosts.size(); ++i) {
        const QHostAddress address(hosts.at(i));
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
        QVERIFY2(!address.isLinkLocal(), qPrintable(hosts.at(i)));
    }
}

// ---------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------

void TestServerLogic::title_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");

    // The rows fix which condition wins. An error shows whether or not the process runs,
    // "stopping" outranks open access while it runs, and "ready" means nothing once the process
    // has ended.
    QTest::newRow("nothing runs") << false << "" << false << "Bağlı değil"
                                  << "#13273F";
    QTest::newRow("fresh start before any event") << true << "" << false << "Bağlanıyor…"
                                                  << "#13273F";
    QTest::newRow("database phase") << true << "database" << false << "Bağlanıyor…"
                                    << "#13273F";
    QTest::newRow("ready and open") << true << "ready" << true << "Sunucu erişime açık"
                                    << "#087F8C";
    // "ready" alone is not enough for the open title: with a failed check the same phase asks for
    // attention instead.
    QTest::newRow("ready, one check failed") << true << "ready" << false << "Kontrol gerekli"
                                             << "#80520D";
    QTest::newRow("health, one check failed") << true << "health" << false << "Kontrol gerekli"
                                              << "#80520D";
    QTest::newRow("stopping wins over open") << true << "stopping" << true << "Durduruluyor…"
                                             << "#13273F";
    QTest::newRow("stop ended without \"stopped\"") << false << "stopping" << false << "Bağlı değil"
                                                    << "#13273F";
    QTest::newRow("error while running") << true << "error" << false << "Bağlantı sorunu"
                                         << "#BD3346";
    QTest::newRow("error stays after exit") << false << "error" << false << "Bağlantı sorunu"
                                            << "#BD3346";
    QTest::newRow("stopped but still running") << true << "stopped" << false << "Bağlı değil"
                                               << "#13273F";
    QTest::newRow("ready after exit") << false << "ready" << false << "Bağlı değil"
                                      << "#13273F";

    // Access counts as open with all four inputs true. The first and the third are then turned off
    // one at a time, and either is enough to close it.
    QVERIFY(ServerPresentation::openForAccess(true, true, true, true));
    QVERIFY(!ServerPresentation::openForAccess(false, true, true, true));
    QVERIFY(!ServerPresentation::openForAccess(true, true, false, true));
}

void TestServerLogic::title()
{
    QFETCH(bool, running);
    QFETCH(QString, phase);
    QFETCH(bool, open);
    const ServerPresentation::Title title = ServerPresentation::title(running, phase, open);
    QTEST(title.text, "text");
    QTEST(title.colour, "colour");
}

void TestServerLogic::accessAddressAndCopy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("copied");
    // The text given is the full three-line one built by accessAddress, so the line feed has to
    // end the address, and the http address on the second line must not be copied.
    QTest::newRow("access address") << ServerPresentation::accessAddress("192.168.1.20", 8443, 8000)
                                    << "https://192.168.1.20:8443";
    QTest::newRow("placeholder") << "Başlatıldığında doğrulanmış erişim adresi görünür."
                                 << "";
    QTest::newRow("http only") << "Yerel API: http://127.0.0.1:8000"
                               << "";
    // Only the first https address is taken, and the tab ends it just as a line feed would.
    QTest::newRow("address mid-text") << "bkz. https://a.b:1\thttps://c"
                                      << "https://a.b:1";
}

void TestServerLogic::accessAddressAndCopy()
{
    // The port is written out even when it is 443, the default for https. This check does not
    // depend on the row and is repeated with each one.
    QCOMPARE(ServerPresentation::accessAddress("10.0.0.5", 443, 9000),
        QStringLiteral(
            "https://10.0.0.5:443\nYerel API: http://127.0.0.1:9000\nLAN keşfi: UDP 45873"));
    QFETCH(QString, text);
    QTEST(ServerPresentation::copyableAddress(text), "copied");
}

void TestServerLogic::logLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("message") << "Sunucu hazır"
                             << "09:05:07  Sunucu hazır";
    QTest::newRow("empty keeps time and spaces") << ""
                                                 << "09:05:07  ";
    // The limit applies to the message alone: the 10 characters of time and spaces come on top,
    // which makes 1210 in all.
    QTest::newRow("cut at 1200") << QString(1500, QLatin1Char('m'))
                                 << QStringLiteral("09:05:07  ") + QString(1200, QLatin1Char('m'));
}

void TestServerLogic::logLine()
{
    // Single-digit parts of the time are chosen to show the leading zeros.
    QFETCH(QString, text);
    QTEST(ServerPresentation::logLine(QTime(9, 5, 7), text), "expected");
}

void TestServerLogic::panelPosition_data()
{
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");

    const QSize window(440, 680);
    // QRect's right edge is left + width - 1, here 1880 + 24 - 1 = 1903. The window's x is that
    // edge minus its width, 1463, and its y is the top of the area plus 8, so 25 + 8 = 33.
    QTest::newRow("tray at top right: 8 below the top")
        << QRect(1880, 0, 24, 24) << QRect(0, 25, 1920, 1055) << window << QPoint(1903 - 440, 33);
    // With the icon at the bottom the window is placed from the area's last row, 1039, which gives
    // y = 1039 - 680 = 359.
    QTest::newRow("tray at bottom right: above the bottom") << QRect(1880, 1050, 24,
        24) << QRect(0, 0, 1920, 1040) << window << QPoint(1463, 1039 - 680);
    // The icon's right edge is 33, and 33 - 440 would be -407, so x is held at the left edge of
    // the area.
    QTest::newRow("icon near the left edge stays inside")
        << QRect(10, 0, 24, 24) << QRect(0, 0, 1920, 1080) << window << QPoint(0, 8);
    // The icon ends at 2013, beyond the area's last column, 1919. That column is used instead, so
    // x is 1479.
    QTest::newRow("icon past the right edge is clamped") << QRect(1990, 1050, 24,
        24) << QRect(0, 0, 1920, 1080) << window << QPoint(1919 - 440, 399);
    // Measured from the bottom, y would be 499 - 680 = -181. When the window does not fit, its top
    // edge stays visible and the bottom is cut off.
    QTest::newRow("window taller than the area keeps the top")
        << QRect(900, 480, 24, 24) << QRect(0, 0, 1920, 500) << window << QPoint(923 - 440, 0);
    QTest::newRow("window wider than the area keeps the left")
        << QRect(280, 0, 20, 20) << QRect(0, 0, 300, 1000) << window << QPoint(0, 8);
    // The area starts at (1920, 24), so the position must be worked out from the area's own corner
    // and not from zero: y is 24 + 8 = 32 and x is 2751.
    QTest::newRow("second screen") << QRect(3170, 0, 22, 22) << QRect(1920, 24, 1280, 1000)
                                   << window << QPoint(3191 - 440, 32);
}

void TestServerLogic::panelPosition()
{
    QFETCH(QRect, icon);
    QFETCH(QRect, area);
    QFETCH(QSize, window);
    QTEST(ServerPresentation::panelPosition(icon, area, window), "expected");
}

// ---------------------------------------------------------------------------
// Interpreter
// ---------------------------------------------------------------------------

void TestServerLogic::findPython_data()
{
    QTest::addColumn<QStringList>("files"); // relative to a temporary folder
    QTest::addColumn<QStringList>("path"); // folders of the search path, in order
    QTest::addColumn<QString>("expected");

    // Folder "a" comes first in the path but holds only "python". The name matters more than the
    // folder order: python3 is looked for in every folder before python is considered.
    QTest::newRow("python3 before python")
        << QStringList { "b/python3", "a/python" } << QStringList { "a", "b" } << "b/python3";
    QTest::newRow("python when there is no python3")
        << QStringList { "a/python" } << QStringList { "a" } << "a/python";
    // Windows keeps store aliases in a folder of this name, which can open the store instead of
    // running Python, so a python3 found there loses even to a plain python elsewhere.
    QTest::newRow("WindowsApps python3 skipped")
        << QStringList { "WindowsApps/python3", "c/python" } << QStringList { "WindowsApps", "c" }
        << "c/python";
    QTest::newRow("any letter case of WindowsApps skipped")
        << QStringList { "x/windowsAPPS/python3", "y/WINDOWSAPPS/python" }
        << QStringList { "x/windowsAPPS", "y/WINDOWSAPPS" } << "";
    QTest::newRow("nothing found") << QStringList {} << QStringList { "a" } << "";
}

void TestServerLogic::findPython()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, path);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &file : files) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(file).path()));
        QFile executable(dir.filePath(file));
        QVERIFY(executable.open(QIODevice::WriteOnly));
        executable.write("#!/bin/sh\n");
        executable.close();
        // The execute permission makes the file count as a program in a search of the path; the
        // content alone does not.
        QVERIFY(executable.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QStringList folders;
    for (const QString &folder : path)
        folders.append(dir.filePath(folder));

    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", folders.join(QLatin1Char(':')).toLocal8Bit());
    const QString found = findServerPython();
    // PATH belongs to the whole process. It is put back before the comparison, because a failing
    // QCOMPARE returns at once and would leave the later tests with the altered path.
    qputenv("PATH", saved);
    QCOMPARE(found, expected.isEmpty() ? QString() : dir.filePath(expected));
}

// ---------------------------------------------------------------------------
// Project lock
// ---------------------------------------------------------------------------

namespace {

// A lock file as another manager would leave it, without the kernel lock a
// live QLockFile also holds (as on file systems that have none), an hour old.
void writeForeignLock(const QString &project, qint64 pid)
{
    QDir().mkpath(ServerRuntime::localFolder(project));
    QFile file(ServerRuntime::lockPath(project));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QLockFile keeps the process id, the program name and the host name on separate lines. The
    // real names of this program and machine are used, since it looks for the process only on its
    // own host and compares the program's name too.
    file.write(QByteArray::number(pid) + '\n'
        + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n');
    file.close();
    // Setting a file time needs an open file, and ReadWrite opens it without emptying it. An hour
    // is far beyond the 30 seconds after which QLockFile by default takes a lock as stale.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(
        QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

} // namespace

void TestServerLogic::lockKeepsLiveHolder()
{
    QTemporaryDir project;
    // The test's own process id stands for a manager that is still running, so the age of the file
    // alone must not be enough to take the lock.
    writeForeignLock(project.path(), QCoreApplication::applicationPid());
    const auto lock = ServerRuntime::projectLock(project.path());
    QVERIFY(!lock->tryLock(0));
    // Tells a lock held by someone else from a failure to create the file, such as missing
    // permission. The file must also survive the attempt.
    QCOMPARE(lock->error(), QLockFile::LockFailedError);
    QVERIFY(QFileInfo::exists(ServerRuntime::lockPath(project.path())));
}

void TestServerLogic::lockTakesOverDeadHolder()
{
    QProcess child;
    // The shell prints its own process id and ends. Waiting for it also collects the ended
    // process, so the id no longer belongs to a running one.
    child.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("echo $$") });
    QVERIFY(child.waitForFinished(10000));
    const qint64 deadPid = child.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(deadPid > 0);

    QTemporaryDir project;
    writeForeignLock(project.path(), deadPid);
    const auto lock = ServerRuntime::projectLock(project.path());
    // The same file with a dead holder is replaced at the first try, without waiting, so a crashed
    // manager does not block its project.
    QVERIFY(lock->tryLock(0));
}

// Creates a QCoreApplication without a display; the lock tests need it for the program's path and
// process id.
QTEST_GUILESS_MAIN(TestServerLogic)
#include "tst_server_logic.moc"
