/*
 * Sets up a temporary project folder with the Python runtime script in it, and exchanges data with
 * that script only through files. The scenario goes in as fake-runtime.json; the results come back
 * as record.json, stdin.bin and signals.txt, read from disk anew at each query. A file that does
 * not exist yet therefore gives an empty object, empty bytes or false.
 */
#include "FakeServerProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

QString runtimeSource()
{
    return QDir(QStringLiteral(YARNELIT_TEST_FIXTURES))
        .absoluteFilePath(QStringLiteral("../support/fake_server_runtime.py"));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

FakeServerProject::FakeServerProject()
{
    m_path = QFileInfo(m_dir.path()).canonicalFilePath();
    // The order matters: QFile::copy creates no folders, so "scripts" has to exist first.
    m_valid = m_dir.isValid() && QDir(m_path).mkpath(QStringLiteral("scripts"))
        && QFile::copy(runtimeSource(), filePath(QStringLiteral("scripts/server_runtime.py")));
    setScenario("{}");
}

QString FakeServerProject::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

void FakeServerProject::setScenario(const QByteArray &json)
{
    // "{}" passes, since an empty object is still a document; only text that fails to parse gives
    // a null one.
    if (QJsonDocument::fromJson(json).isNull())
        qFatal("Scenario is not JSON: %s", json.constData());
    QFile file(filePath(QStringLiteral("fake-runtime.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write the scenario");
    file.write(json);
}

void FakeServerProject::addEnvFile()
{
    touch(QStringLiteral(".env"));
}

QJsonObject FakeServerProject::record() const
{
    // A missing or half-written record parses to a null document and so to an empty object, even
    // when started() already sees the file.
    return QJsonDocument::fromJson(readAll(filePath(QStringLiteral("record.json")))).object();
}

bool FakeServerProject::started() const
{
    return exists(QStringLiteral("record.json"));
}

QByteArray FakeServerProject::stdinBytes() const
{
    return readAll(filePath(QStringLiteral("stdin.bin")));
}

bool FakeServerProject::terminated() const
{
    return exists(QStringLiteral("signals.txt"));
}

void FakeServerProject::touch(const QString &name) const
{
    QFile file(filePath(name));
    // Append creates a missing file and leaves the content of an existing one alone.
    file.open(QIODevice::Append);
}

bool FakeServerProject::exists(const QString &name) const
{
    return QFileInfo::exists(filePath(name));
}

QString FakeServerProject::python()
{
    // The system interpreter: a version manager's shim would change the
    // environment the fake records.
    const QString system = QStringLiteral("/usr/bin/python3");
    if (QFileInfo(system).isExecutable())
        return system;
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}
