#pragma once

#include "ApiResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// New contact cards (customers, suppliers) whose create reached the server
// without a usable answer: each may exist. A card create carries no key the
// server could know it again by, so it is never sent a second time unlooked:
// the card is looked for in its list first, by the name sent and the values
// sent with it. The cards of a session are remembered until one is found, so
// that a create of the same card made again looks first as well. A card
// looked for and not found stays unresolved: its editor offers to look again
// or to send it again.
class ContactCreateCheck
{
public:
    enum class Found {
        Card, // a card with the values sent exists: the create was carried out
        Missing, // no such card is listed (yet: a slow server may still save it)
        Unread, // the list could not be read
    };
    // Reads one list page at `path` and calls back with its answer.
    using Read = std::function<void(const QString &path, std::function<void(const ApiResult &)>)>;
    using Done = std::function<void(Found found, const QJsonObject &card, const QString &failure)>;

    // The pages looked at, of `PageSize` cards each, at most.
    static constexpr int PageSize = 20;
    static constexpr int MaxPages = 5;

    // `listPath` is the list of the cards ("/api/v1/customers"), `listName`
    // the word the sentences name it by ("müşteri").
    ContactCreateCheck(const QString &listPath, const QString &listName);

    // The listed card that a create of `sent` made: one with the name sent
    // (trimmed, as the server keeps it) whose other values are those sent,
    // a value the row does not list counting as the same; empty when none.
    static QJsonObject match(const QJsonObject &sent, const QJsonArray &cards);
    // "<list>?search=<name>&page=<page>", every activity included.
    QString searchPath(const QJsonObject &sent, int page) const;

    // Looks for the card of `sent` page by page through `read`.
    void lookFor(const QJsonObject &sent, const Read &read, const Done &done, int page = 1) const;
    // Looks page by page through the cards listed under the name of `sent`
    // for the one that `pick` takes from a page (empty when none there).
    using Pick = std::function<QJsonObject(const QJsonArray &cards)>;
    void find(const QJsonObject &sent, const Pick &pick, const Read &read, const Done &done,
        int page = 1) const;
    // `lookFor`, keeping the outcome: a card found is forgotten, and one not
    // found becomes the unresolved card unless `sendIfMissing` sends it now.
    void check(const QJsonObject &sent, bool sendIfMissing, const Read &read, const Done &done);

    // What the person is told of a look for `sent` that ended in `found`,
    // after `said` (what was said of the create) when the card is not found.
    QString told(
        Found found, const QJsonObject &sent, const QString &said, const QString &failure) const;
    // A create of `sent` while its earlier create's outcome is unknown.
    static QString earlier(const QJsonObject &sent);

    // The card looked for and not found, empty when none.
    const QJsonObject &unresolved() const { return m_unresolved; }
    // It is no longer offered; returns whether there was one.
    bool leave();

    // The creates whose outcome is unknown, by the card they would make.
    void remember(const QJsonObject &sent);
    bool remembers(const QJsonObject &sent) const;
    void forget(const QJsonObject &sent);
    // The session ended: nothing of it is remembered or offered.
    void clear()
    {
        m_unknown.clear();
        m_unresolved = QJsonObject();
    }

private:
    static QString nameOf(const QJsonObject &card);

    QString m_listPath;
    QString m_listName;
    QList<QJsonObject> m_unknown;
    QJsonObject m_unresolved;
};
