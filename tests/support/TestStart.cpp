// Compiled into every test program (not into the test-support library, whose
// unused parts the linker leaves out), so that each starts as the client
// does: with the tables its areas hand in, behind the door they make.
#include "RequestDoor.h"
#include "RequestTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtGlobal>

namespace {

// A request the door held back fails the test that sent it, where it was
// sent; outside a test function (a walk of its own) the program stops.
void failTheTest(const RequestDoor::Refusal &refusal)
{
    const QByteArray said
        = "Not sent, the client's tables have no place for it: " + refusal.text().toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(said.constData(), __FILE__, __LINE__);
    else
        qFatal("%s", said.constData());
}

// While the door's log is taken (YARNELIT_DOOR_LOG names its file), what it
// would hold back is written there, with the test that sent it, and sent.
void logTo(const QString &log, const RequestDoor::Refusal &refusal)
{
    QFile file(log);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        qFatal("The door's log %s cannot be written", qUtf8Printable(log));
    // The test's name: its program holds other tests as well.
    QString program = qEnvironmentVariable("YARNELIT_TEST");
    if (program.isEmpty() && QCoreApplication::instance())
        program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const char *test = QTest::currentTestFunction();
    const char *row = QTest::currentDataTag();
    file.write((refusal.text() + QStringLiteral("\t") + program + QStringLiteral("::")
        + QString::fromUtf8(test ? test : "-")
        + (row ? QStringLiteral("(") + QString::fromUtf8(row) + QStringLiteral(")") : QString())
        + QLatin1Char('\n'))
                   .toUtf8());
}

void startAsTheClient()
{
    RequestTables::handIn();
    const QString log = qEnvironmentVariable("YARNELIT_DOOR_LOG");
    if (log.isEmpty()) {
        RequestDoor::setWatcher(failTheTest);
        return;
    }
    RequestDoor::setLogging(true);
    RequestDoor::setWatcher([log](const RequestDoor::Refusal &refusal) { logTo(log, refusal); });
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(startAsTheClient)
