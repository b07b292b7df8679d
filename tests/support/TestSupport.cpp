/*
 * Gives tests their shared helpers for fixtures, waiting, timing and files. Waits run the event
 * loop on the calling thread, so replies and queued calls are handled meanwhile. `waitUntil`
 * stretches its limit by the build's time scale, while `awaitFinished` has no limit at all.
 */
#include "TestSupport.h"

#include "PictureStore.h"

#include <QUuid>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QThread>

#include <limits>

namespace TestSupport {

QString fixturePath(const QString &relative)
{
    return QDir(QStringLiteral(YARNELIT_TEST_FIXTURES)).filePath(relative);
}

QByteArray readFixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing test fixture %s", qPrintable(relative));
    return file.readAll();
}

int timeScale()
{
    // Read from the environment once per process. Unset, unreadable or below 2 all give 1, so a
    // wait is never shortened.
    static const int scale = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("YARNELIT_TIME_SCALE", &ok);
        return ok && value > 1 ? value : 1;
    }();
    return scale;
}

int patience(int ms)
{
    const int scale = timeScale();
    // At scale 3, 5000 becomes 15000. Zero and negative values pass unchanged, as does a value
    // whose product could overflow an int.
    return ms > 0 && ms < std::numeric_limits<int>::max() / scale ? ms * scale : ms;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(patience(timeoutMs));
    // The condition is tested before the deadline, so it is looked at even with a timeout of 0,
    // and once more after the last round of events.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void awaitFinished(QNetworkReply *reply)
{
    if (!reply || reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply deleted before it finishes would otherwise leave the loop running for ever.
    QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
}

bool timed()
{
    static const bool held = qEnvironmentVariableIntValue("YARNELIT_TIMED") > 0;
    return held;
}

bool inTime(bool held, const QString &measured)
{
    qInfo("timing: %s%s", qPrintable(measured), held ? "" : " (past its goal)");
    return held || !timed();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

bool isKey(const QJsonValue &value)
{
    // A JSON value that isn't a string gives an empty text here and fails as a null UUID. `QUuid`
    // also parses the form with braces, hence the separate test for them.
    const QString text = value.toString();
    return !QUuid::fromString(text).isNull() && !text.startsWith(QLatin1Char('{'));
}

QByteArray pictureBytes(const QString &url)
{
    const QString prefix
        = QStringLiteral("image://") + QLatin1String(PictureStore::Provider) + QLatin1Char('/');
    return url.startsWith(prefix) ? PictureStore::bytes(url.mid(prefix.size())) : QByteArray();
}

} // namespace TestSupport
