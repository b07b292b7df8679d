#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace TestSupport {

// Absolute path of a file under tests/fixtures.
QString fixturePath(const QString &relative);
QByteArray readFixture(const QString &relative);

// Runs the event loop until `condition` holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace TestSupport
