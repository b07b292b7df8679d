#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkReply;

namespace TestSupport {

// Absolute path of a file under tests/fixtures.
QString fixturePath(const QString &relative);
QByteArray readFixture(const QString &relative);

// A wait of `ms` as the plain build needs it, in this build: longer by the
// figure the sanitizer build gives its tests (YARNELIT_TIME_SCALE), which run
// the same work several times slower there.
int patience(int ms);

// How many times slower this build runs the same work than the plain build:
// 1 there, YARNELIT_TIME_SCALE in the sanitizer build.
int timeScale();

// Runs the event loop until `condition` holds or the time is up (`timeoutMs`
// as the plain build needs it, see `patience`).
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Runs the event loop until `reply` has finished, however long the work
// behind it takes: a test of work at a company's scale waits for its
// answer, and the suite's own time limit ends one whose answer never comes.
void awaitFinished(QNetworkReply *reply);

// Whether this run holds the work it measures to its times. Only the
// bench's runs of the tests do (scripts/bench.sh sets YARNELIT_TIMED): a
// time, or a ratio of two times measured in one run, fails when the
// machine's load changes, so the suite asserts only what holds whatever
// the timing, and prints its figures.
bool timed();
// `held` in a timed run, true in any other; `measured` (what took how long
// against what) is printed either way, marked when it is past its goal.
bool inTime(bool held, const QString &measured);

// Files a test saves: the names in a folder (hidden ones too), a file written
// whole, and a file's bytes ("<none>" when it cannot be read).
QStringList entriesOf(const QString &folder);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray contentsOf(const QString &path);

// A time written in ISO 8601 ("2026-03-02T09:00:00Z").
QDateTime utc(const char *text);
// An idempotency key as the client writes them: a UUID without braces.
bool isKey(const QJsonValue &value);
// The bytes of a picture a controller shows ("image://pictures/…"); none for
// any other text or a picture no longer kept.
QByteArray pictureBytes(const QString &url);

} // namespace TestSupport
