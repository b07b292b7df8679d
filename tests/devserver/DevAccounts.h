#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

// The accounts of the development server and their sessions, each held by
// the user record it belongs to: its id, never its name. A sign-in finds
// the record that holds the user name it is given; a password set, a stop
// and every token name the record by its id, so what happens to one
// account never reaches another that takes its name. A user name does not
// change once the account is made.
//
// The fixture accounts ([{"username", "password", "profile": {"id", …}}])
// give the passwords of the fixture records; an account made by a write
// and a record whose password an administrator sets sign in with the
// password given.
class DevAccounts
{
public:
    // Reads the fixture accounts; on failure returns false and sets `error`.
    bool load(const QString &file, const DevFixtures &fixtures, QString *error);

    // The answer to a sign-in with `body` ({"username", "password"}) at
    // `now`: a token that ends `lifetime` seconds later, or the refusal.
    FakeResponse signIn(const QJsonObject &body, qint64 now, int lifetime);
    // The account of `token` as it stands now (its user record: "id",
    // "username", "role", "hr_access", "is_active"), or an empty object for
    // a token that was never given, has ended or whose account is stopped.
    QJsonObject account(const QByteArray &token, qint64 now) const;

    // The own password of the account of `token` changed: its other
    // sessions end.
    FakeResponse changeOwnPassword(const QByteArray &token, qint64 now, const QJsonObject &body);
    // The password of the account of the user record `id` set by an
    // administrator from the session of `token`: every other session of
    // that account ends. False when no user record has that id.
    bool setPassword(const QString &id, const QByteArray &token, const QJsonObject &body,
        FakeResponse *response);
    // The account of a user record that a write made.
    void created(const QString &id, const QString &password);
    // Ends the sessions of every account that is no longer active.
    void endInactiveSessions();

    // Refuses a change of a user record that would leave no active
    // master: the last one keeps its role and its activity (422 naming the
    // key), since only a master gives the role. Its user name is fixed by
    // the keys its route takes (DevWriteKeys).
    bool refusedChange(const FakeRequest &request, FakeResponse *response) const;

    static const QString &usersPath();

private:
    struct Token
    {
        QString id;
        qint64 expiresAt = 0;
    };

    // The account of the user record `id` as it stands now, or an empty
    // object when it has none or is not active.
    QJsonObject accountOf(const QString &id) const;
    // The id of the user record that holds `username`, or an empty string.
    QString idNamed(const QString &username) const;
    void endOtherSessions(const QString &id, const QByteArray &kept);

    DevFixtures m_fixtures;
    // By user record id: the password, and the fixture profile of an
    // account that came with the fixtures.
    QHash<QString, QString> m_passwords;
    QHash<QString, QJsonObject> m_profiles;
    QHash<QByteArray, Token> m_tokens;
};
