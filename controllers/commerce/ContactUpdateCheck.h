#pragma once

#include "ContactCreateCheck.h"
#include "SentEdit.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

// Changes of contact cards (customers, suppliers) whose outcome is unknown.
// An update carries the time the card was last changed ("expected_updated_at")
// and no key the server could know it again by: sent again after its first
// send was carried out, it is refused as a conflict, as it is when someone
// else changed the card in between. Only the card as it is listed now tells
// the two apart, so a conflict that answers an update of a card whose earlier
// update of the session is unknown looks for the card first. It is judged by
// the values the person changed from the card as it was listed before the
// edit: the card holds them all, and the send was saved (another change that
// followed is named); it holds another, and since a card counts no changes,
// whether the send was saved and overwritten or never saved is not known.
class ContactUpdateCheck
{
public:
    enum class Found {
        Saved, // the card holds the values changed: this send was carried out before
        // It holds them, and another change followed, of the values named.
        SavedFollowed,
        EarlierSaved, // it holds the values of the person's earlier send, not these
        // It holds another value where the person changed one: saved and
        // overwritten since, or never saved; which is not known.
        Unknown,
        // It holds every value it shows, but does not show every value sent:
        // which send was saved is not known.
        Unconfirmed,
        Unlisted, // no card with this id is listed under the name sent
        Unread, // the list could not be read
    };
    using Read = ContactCreateCheck::Read;
    using Done = std::function<void(Found found, const QJsonObject &card, const QString &failure)>;

    ContactUpdateCheck(const QString &listPath, const QString &listName);

    // The update `sent` of card `id` may have been carried out; `base` is
    // the card as listed before the edit (empty when it was not listed).
    void remember(const QString &id, const QJsonObject &sent, const QJsonObject &base = {});
    // An update of `id` made on the same version as a remembered one.
    bool remembers(const QString &id, const QJsonObject &sent) const;
    // The update of `id` is settled: its base stays for what is told of it.
    void forget(const QString &id)
    {
        m_unknown.remove(id);
        if (m_bases.contains(id))
            m_settledBases.insert(id, m_bases.take(id));
    }
    void clear()
    {
        m_unknown.clear();
        m_bases.clear();
        m_settledBases.clear();
    }

    // Looks for card `id` among the cards listed under the name of `sent`,
    // and tells whether it holds `sent` or the remembered earlier send. A
    // card found is forgotten: what it holds is what was saved.
    void check(const QString &id, const QJsonObject &sent, const Read &read, const Done &done);
    // What the person is told of a check of `sent` that ended in `found`.
    QString told(Found found, const QJsonObject &sent, const QJsonObject &card,
        const QString &failure) const;

private:
    ContactCreateCheck m_list;
    // What the card `sent` to holds of it, judged by the values changed.
    SentEdit::Judgement judge(
        const QString &id, const QJsonObject &sent, const QJsonObject &card) const;

    // The unknown update of each card, by its id, and the card as listed
    // before it was edited.
    QHash<QString, QJsonObject> m_unknown;
    QHash<QString, QJsonObject> m_bases;
    // The base of an update settled by a check, for what is told of it.
    QHash<QString, QJsonObject> m_settledBases;
};
