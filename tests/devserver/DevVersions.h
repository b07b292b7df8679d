#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

// The versions a write of the development server is made on: every
// expected token the client's requests carry ("expected_revision",
// "expected_updated_at", "expected_hash", …), route by route, as the client
// sends it. A write the client sends with a token is refused without it
// (422 naming the key: null or a blank text is no token); where the client
// sends none, none is asked. A token that names a version of a record
// (a revision, a time of change, a price version, a unit) is compared here
// with the record as the store holds it, before anything else of the body
// is looked at: a record the write names that is not there is missing
// (404), and a version that is no longer the record's is a conflict (409),
// whatever else the body holds; the values are checked after it (422).
// A token of a calculation or a preview ("expected_hash") is the route's
// own to compare, with the draft as it stands. A file sent as the body
// carries its version in its query, held to the same rules.
//
// The check and the write it guards are one step: the server calls it
// from the same call that carries the write out, with nothing between.
class DevVersions
{
public:
    struct Token
    {
        QByteArray method;
        // The route as the key table writes it: a star for a record's id.
        QString path;
        // The key of the body, or of each line ("lines.expected_price_version").
        QString key;
        // Asked only of a body (or a line) that holds this key, not null:
        // a packaging's unit where a packaging is named.
        QString when;
        // The record the version is of: a path of the store, where "{path}"
        // stands for the request's path, "{1}" for its first star and
        // "{product_id}" for the body's (or the line's) key; empty where the
        // route compares the token itself.
        QString record;
        // The record's key that holds the version.
        QString field;
        // The sentence of a version that is no longer the record's, where
        // the route says what moved ("Ürünün temel birimi değişti; …").
        QString conflict;

        Token &onlyWith(const QString &key)
        {
            when = key;
            return *this;
        }
        Token &says(const QString &sentence)
        {
            conflict = sentence;
            return *this;
        }
    };

    // The whole table.
    static const QList<Token> &tokens();
    // The tokens of `method` `path`.
    static QList<const Token *> tokensOf(const QByteArray &method, const QString &path);

    // The record `path` as the store holds it: what a GET of it answers
    // (`read`, for the records a part of the server keeps itself), or an
    // empty object when there is none.
    using Read = std::function<QJsonObject(const QString &path)>;

    // Refuses a write whose record is not there (404: a change of a record
    // its path names, or the record a version is of) or whose version is
    // no longer the record's (409), in that order. A token that is no
    // version at all (of another kind, null) is left to the checks of the
    // values, which refuse it.
    static bool stale(const DevFixtures &fixtures, const FakeRequest &request, const Read &read,
        FakeResponse *response);
    // The tokens a write's body lacks ("lines.0.expected_price_version"),
    // each with the sentence that says so.
    struct Missing
    {
        QString place;
        QString sentence;
    };
    static QList<Missing> missing(const FakeRequest &request);

    // The record a token's version is of, for the body (or the line)
    // `body` of `request`; empty where the route compares it itself.
    static QString recordOf(
        const Token &token, const FakeRequest &request, const QJsonObject &body);
    // A version as it is compared: a whole number as its digits, a text as
    // it is; null when none is given.
    static QString compared(const QJsonValue &value);
};
