#pragma once

#include "AnswerReader.h"
#include "ApiResult.h"
#include "HeldWrite.h"
#include "SentEdit.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// The one rule of creates that carry no key the server could know them again
// by (a new customer, supplier, product, packaging or user account). One
// whose answer was lost may have been carried out, and sent a second time it
// may make a second record: so it is never sent again unlooked. Its record is
// looked for in its list first, by what names it, and a record of that name
// is taken for it only when it holds every value sent, as the server keeps
// them; one that holds another value is another record. A value that no
// listed record shows again (a password) leaves the outcome unknown. The
// creates of a session whose outcome is unknown are remembered by their name
// until their record is found, so that the same record asked for again looks
// first as well. A record looked for and not found stays unresolved: its
// editor offers to look again (the only thing its main button, Return and
// Space do), or to send it again by a choice that says a second record may
// come of it.
class CreateCheck
{
public:
    enum class Found {
        Record, // the record sent is listed: the create was carried out
        // A record of its name holds every value it shows, but a value sent
        // is one it does not show (a password): whether this create made it
        // is not known, and nothing is sent over it.
        Unconfirmed,
        // A listed record of its name holds other values and did not stand
        // before the send: this create's record changed since, or another's;
        // which is not known, and nothing is sent over it.
        Changed,
        Missing, // no such record is listed (yet: a slow server may still save it)
        Unread, // the list could not be read
        // A listed record of its name stood before the send (inactive where
        // a create makes an active one, made before it, or known before
        // it): another record; nothing is sent over it.
        Existing,
    };
    // What a list holds of a create, and the listed record it found.
    struct Match
    {
        Found found = Found::Missing;
        QJsonObject record;
        // The keys sent that the record holds otherwise (Changed), does not
        // show (Unconfirmed), or that show it stood before (Existing).
        QStringList keys;
    };
    // Reads one list page at `path` and calls back with its answer.
    using Read = std::function<void(const QString &path, std::function<void(const ApiResult &)>)>;
    using Done
        = std::function<void(Found found, const QJsonObject &record, const QString &failure)>;

    // What the person is told, each with the record's name as %1: it was
    // found; a record of its name made after the send holds other values
    // (the person's own changed since, or another's), with their names as
    // %2; one of its name shows all but what %2 names; it is not listed yet;
    // the list could not be read (its failure as %2); a create asked for
    // again while an earlier one's outcome is unknown; a record of its name
    // stood before the send, with what shows it as %2; and a record of its
    // name that no send of the create can have made (none reached the
    // server, or the server refused them).
    struct Words
    {
        QString found;
        QString changed;
        QString unconfirmed;
        QString missing;
        QString unread;
        QString askedAgain;
        QString existing;
        QString another;
    };

    struct Rules
    {
        // Page `page` of the records listed under the name of `sent`.
        std::function<QString(const QJsonObject &sent, int page)> path;
        // The key of what names a create: two creates of one name make one
        // record, and the listed records of that name are the ones looked at.
        QString nameKey;
        // How the values sent are found in a listed record, as the server
        // keeps them: decimals on their digits, texts it keeps in one letter
        // case, keys that are no part of the record.
        SentEdit::Rules values;
        // Keys sent that no listed record shows again (a password).
        QStringList unreadable;
        // What every record a create makes holds ("is_active": true), and
        // the key of the server's stamp of when a record was made: a record
        // without the one, or stamped before the send, stood before it.
        QJsonObject filled;
        QString madeKey;
        // The person's names of the keys, for what differs.
        QHash<QString, QString> labels;
        // The fields that every listed row decides by, with their kinds: a
        // row that lacks one or has it of another kind makes the list
        // unread, never a record "not listed".
        AnswerReader::Fields rowFields;
        // The fields the record found must carry to be taken as saved.
        AnswerReader::Fields recordFields;
        // The pages looked at, of `pageSize` rows each, at most.
        int pageSize = 20;
        int maxPages = 5;
        Words words;
    };

    explicit CreateCheck(Rules rules);

    // What names `sent`: its value under the name key, trimmed.
    QString name(const QJsonObject &sent) const;
    // What `rows` hold of `sent`: the record of its name that holds every
    // value sent, else one that shows all it shows, else another of its name.
    Match compare(const QJsonObject &sent, const QJsonArray &rows) const;
    // What `record` holds of `sent`, whatever its name.
    Match judge(const QJsonObject &sent, const QJsonObject &record) const;
    // The person's names of `keys`, joined.
    QString labelled(const QStringList &keys) const;

    // Looks for the record of `sent` page by page through `read`.
    void lookFor(const QJsonObject &sent, const Read &read, const Done &done) const;
    // Looks page by page through the rows listed under the name of `sent`
    // for what `pick` takes from a page (a record found, or another under
    // its name); `lookFor` picks by `compare`. A record found ends the look;
    // anything else found is told once every page was looked at.
    using Pick = std::function<Match(const QJsonObject &sent, const QJsonArray &rows)>;
    void find(const QJsonObject &sent, const Pick &pick, const Read &read, const Done &done) const;
    // `lookFor`, keeping the outcome: a record found (or another that stood
    // under its name before) is forgotten, and one not found, or found
    // changed since, becomes the unresolved create unless `sendIfMissing`
    // (the person's word that a record found is another) sends it now.
    void check(const QJsonObject &sent, bool sendIfMissing, const Read &read, const Done &done);

    // What the person is told of a look for `sent` that ended in `found`
    // with `record`, after `said` (what was said of the create) when it is
    // not found.
    QString told(Found found, const QJsonObject &sent, const QJsonObject &record,
        const QString &said, const QString &failure) const;
    // A create of `sent` asked for while its earlier create's outcome is
    // unknown: it was not sent.
    QString askedAgain(const QJsonObject &sent) const;

    // The held write's look for `sent`, through `read`: what it found, as
    // the cycle takes it. A list that could not be read is a failed read.
    void look(const QJsonObject &sent, const Read &read, const HeldWrite::Looked &looked) const;
    // What the person is told of what the cycle settled of `sent`, after
    // `said` when it is not found.
    QString told(const HeldWrite::Found &found, const QJsonObject &sent, const QString &said) const;

    // The create looked for and not found, empty when none.
    const QJsonObject &unresolved() const { return m_unresolved; }
    // It is no longer offered; returns whether there was one.
    bool leave();

    // The creates whose outcome is unknown, by the name of what they make,
    // with the server's clock when each was sent (invalid when not known).
    void remember(const QJsonObject &sent, const QDateTime &sentAt = {});
    bool remembers(const QJsonObject &sent) const;
    void forget(const QJsonObject &sent);
    // The session ended: nothing of it is remembered or offered.
    void clear();

protected:
    const Rules &rules() const { return m_rules; }

private:
    void findFrom(const QJsonObject &sent, const Pick &pick, const Read &read, const Done &done,
        int page, const Match &best) const;

    // How a listed record proves `sent`.
    SentEdit::Proof proof(const QJsonObject &sent) const;

    Rules m_rules;
    QStringList m_unknown;
    QHash<QString, QDateTime> m_sentAt;
    // The send time of a create settled by a look, for what is told of it.
    QHash<QString, QDateTime> m_settledSentAt;
    QJsonObject m_unresolved;
};
