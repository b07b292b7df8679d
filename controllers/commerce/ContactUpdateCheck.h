#pragma once

#include "ContactCreateCheck.h"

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
// update of the session is unknown looks for the card first: it is the
// person's own send when the card holds every value sent, compared as the
// server keeps them (CreateCheck::judge).
class ContactUpdateCheck
{
public:
    enum class Found {
        Saved, // the card holds the values sent: this send was carried out before
        EarlierSaved, // it holds the values of the person's earlier send, not these
        Changed, // it holds other values: another change came between
        // It holds every value it shows, but does not show every value sent:
        // which send was saved is not known.
        Unconfirmed,
        Unlisted, // no card with this id is listed under the name sent
        Unread, // the list could not be read
    };
    using Read = ContactCreateCheck::Read;
    using Done = std::function<void(Found found, const QJsonObject &card, const QString &failure)>;

    ContactUpdateCheck(const QString &listPath, const QString &listName);

    // The update `sent` of card `id` may have been carried out.
    void remember(const QString &id, const QJsonObject &sent);
    // An update of `id` made on the same version as a remembered one.
    bool remembers(const QString &id, const QJsonObject &sent) const;
    void forget(const QString &id) { m_unknown.remove(id); }
    void clear() { m_unknown.clear(); }

    // Looks for card `id` among the cards listed under the name of `sent`,
    // and tells whether it holds `sent` or the remembered earlier send. A
    // card found is forgotten: what it holds is what was saved.
    void check(const QString &id, const QJsonObject &sent, const Read &read, const Done &done);
    // What the person is told of a check of `sent` that ended in `found`.
    QString told(Found found, const QJsonObject &sent, const QJsonObject &card,
        const QString &failure) const;

private:
    ContactCreateCheck m_list;
    // The unknown update of each card, by its id.
    QHash<QString, QJsonObject> m_unknown;
};
