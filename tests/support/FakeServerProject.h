#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// A project folder for the server manager whose runtime is the fake of
// fake_server_runtime.py: it records how it was started and replays the
// scenario the test writes (see the script for the scenario's keys).
class FakeServerProject
{
public:
    FakeServerProject();

    bool isValid() const { return m_valid; }
    // The canonical path of the folder.
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    // Writes fake-runtime.json; `json` is the scenario object as text.
    void setScenario(const QByteArray &json);
    // Adds the ".env" file that allows the automatic start.
    void addEnvFile();

    // What the runtime recorded at its start: argv, cwd, env, pid. Empty
    // until it has started.
    QJsonObject record() const;
    bool started() const;
    // Every byte the runtime read from its standard input.
    QByteArray stdinBytes() const;
    // True once the runtime has received SIGTERM (recorded before it acts).
    bool terminated() const;

    void touch(const QString &name) const;
    bool exists(const QString &name) const;

    // The interpreter the tests run the fake with.
    static QString python();

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_valid = false;
};
