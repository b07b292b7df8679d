#pragma once

#include "FakeServer.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// A development server for the client, built on the test fake server: it
// signs users in from a fixture list of accounts, answers the profile of the
// signed-in user and serves the resources that fixture files hold (JSON, and
// files such as PDFs and pictures), over plain HTTP on 127.0.0.1.
//
// Fixture folder:
//   accounts.json                        [{"username", "password", "profile": {…}}, …]
//   resources/<METHOD>/<path>.json       the answer to METHOD /<path> (query ignored)
//   resources/<METHOD>/<path>.<ext>      the file's bytes as the answer to METHOD /<path>,
//                                        with the content type of its extension:
//                                        pdf, jpg, xlsx or zip
//   resources/<METHOD>/<path>~<key>=<value>.<ext>
//                                        the answer to METHOD /<path> when its query has
//                                        <key>=<value> (one page of a paged list), or
//                                        whose JSON body has the string <value> at <key>
//                                        (one preview of several); other requests get the
//                                        file without the condition
//
// Every resource asks for a bearer token that a sign-in gave.
class DevServer : public QObject
{
    Q_OBJECT

public:
    explicit DevServer(QObject *parent = nullptr);

    // Reads the fixture folder; on failure returns false and sets `error`.
    bool load(const QString &fixturesDir, QString *error);
    bool listen();

    QUrl url() const { return m_server.url(); }
    quint16 port() const { return m_server.port(); }
    FakeServer &server() { return m_server; }
    // "METHOD /path" of every resource, sorted.
    QStringList resources() const { return m_resources; }
    // Forget each request once answered, so a long run keeps no log.
    void setKeepRequestLog(bool keep);

    // The folder of the fixtures that come with the sources.
    static QString defaultFixtures();

private:
    struct Account
    {
        QString password;
        QJsonObject profile;
    };

    FakeResponse login(const FakeRequest &request);
    FakeResponse profile(const FakeRequest &request) const;
    bool authorized(const FakeRequest &request) const;
    bool loadAccounts(const QString &file, QString *error);
    bool loadResources(const QString &dir, QString *error);

    FakeServer m_server;
    QHash<QString, Account> m_accounts;
    QHash<QByteArray, QJsonObject> m_tokens;
    QStringList m_resources;
    QMetaObject::Connection m_logCleaner;
};
