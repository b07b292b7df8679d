#pragma once

#include "AreaController.h"
#include "ContactCreateCheck.h"
#include "ContactUpdateCheck.h"
#include "PagedList.h"

#include <QJsonObject>

#include <optional>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

struct ApiResult;

// The contact cards of one directory, customers or suppliers, as both keep
// them: one page of cards with its search and activity filter, and their
// saves. A save whose outcome its answer does not tell is held by the cycle
// every write goes through (HeldWrite): a new card is looked for in the list
// before anything goes again (ContactCreateCheck), and a change of a card
// sent again and refused is judged by the card as it is listed now
// (ContactUpdateCheck). A controller that keeps a directory gives only
// where its cards live and what they are called; its own gates stay with
// its public operations.
class ContactController : public AreaController
{
    Q_OBJECT
    QML_ANONYMOUS
    // A write of a card is held: its editor shows what was sent, locked,
    // and its save is the held write's retry.
    Q_PROPERTY(bool cardHeld READ cardHeld NOTIFY changed)

public:
    // Rows of one page of cards, as the server serves them.
    static constexpr int CardPageSize = 20;

    bool cardHeld() const;

protected:
    // `path` is the cards' resource ("/api/v1/customers"), `noun` what the
    // sentences call a card's list ("müşteri").
    ContactController(ApiClient *api, SessionManager *session, const QString &path,
        const QString &noun, QObject *parent = nullptr);

    const PagedList &cards() const { return m_cards; }
    int cardPages() const;
    // A held write of a card whose retry only looks (a new card looked for
    // and not found, or found changed; a change whose record was not
    // read): its editor offers to look again, or, for a new card, to send
    // it again on the person's word.
    bool cardUnresolved() const;
    // The card as listed after a change sent again was refused as a
    // conflict and the card does not hold it; empty otherwise.
    QVariantMap newerCard() const { return m_newerCard; }
    // The last list read failed.
    bool cardsFailed() const { return m_cards.query.failed(); }

    // One page of the cards matching `search`; `activity` "true", "false"
    // or "" for all.
    void loadCards(const QString &search, int page, const QString &activity);
    // The page last asked for, with its search and filter.
    void reloadCards();
    // Creates a card (empty id) or updates card `id` with `values`; a held
    // write of the card goes again instead, as it was held.
    void saveCard(const QString &id, const QVariantMap &values);
    // The held card: looked for again, nothing sent; a new card sent again
    // on the person's word, after one more look; its editor closed, which
    // lets it go (a new card stays remembered, and is looked for first).
    void lookForCard();
    void sendCardAgain();
    void leaveUnresolvedCard();

    // A card was saved: as the server answered it, or as it is listed.
    virtual void cardSaved(const QVariantMap &card);
    // A save's answer becomes the outcome shown; `advice` follows the
    // sentence of one that may have been carried out.
    virtual void tellCardWrite(const ApiResult &result, const QString &advice);

    void dropSessionState() override;

private:
    // Holds and sends the write of `body` to card `id` (a new card when empty).
    void holdCard(const QString &id, const QJsonObject &body);
    // Reads one page of the list for a card looked for.
    ContactCreateCheck::Read readCards();

    QString m_path;
    QString m_advice;
    // The rows of the directory's writes.
    QString m_createRow;
    QString m_updateRow;
    // What leads the sentence of a new card's look not found, when another
    // than what the held write said (a save again, a look again).
    std::optional<QString> m_lookSaid;
    // What the last look at a changed card found.
    ContactUpdateCheck::Found m_updateFound = ContactUpdateCheck::Found::Unknown;
    PagedList m_cards;
    QString m_search;
    QString m_activity = QStringLiteral("true");
    ContactCreateCheck m_creates;
    ContactUpdateCheck m_updates;
    // The held write of a card, apart from the controller's own.
    HeldWrite::Port cardPort();
    HeldWrite m_cardWrite;
    QVariantMap m_newerCard;
};
