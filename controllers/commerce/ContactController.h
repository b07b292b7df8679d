#pragma once

#include "AreaController.h"
#include "ContactCreateCheck.h"
#include "ContactUpdateCheck.h"
#include "PagedList.h"

#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

struct ApiResult;

// The contact cards of one directory, customers or suppliers, as both keep
// them: one page of cards with its search and activity filter, and their
// saves. A save keeps nothing to send again. A new card whose create may
// have been carried out is looked for in the list before anything goes
// again (ContactCreateCheck), and a change of a card refused as a conflict
// after its earlier send was unknown is judged by the card as it is listed
// now (ContactUpdateCheck). A controller that keeps a directory gives only
// where its cards live and what they are called; its own gates stay with
// its public operations.
class ContactController : public AreaController
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    // Rows of one page of cards, as the server serves them.
    static constexpr int CardPageSize = 20;

protected:
    // `path` is the cards' resource ("/api/v1/customers"), `noun` what the
    // sentences call a card's list ("müşteri").
    ContactController(ApiClient *api, SessionManager *session, const QString &path,
        const QString &noun, QObject *parent = nullptr);

    const PagedList &cards() const { return m_cards; }
    int cardPages() const;
    // A new card looked for and not found: its editor offers to look again
    // or to send it again.
    bool cardUnresolved() const { return !m_creates.unresolved().isEmpty(); }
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
    // Creates a card (empty id) or updates card `id` with `values`.
    void saveCard(const QString &id, const QVariantMap &values);
    // The unresolved new card: looked for again, nothing sent; sent again
    // after one more look; its editor closed.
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
    void sendCard(const QString &id, const QJsonObject &body);
    // Reads one page of the list for a card looked for.
    ContactCreateCheck::Read readCards();
    // Looks for the card of `sent`; `sendIfMissing` sends it when it is not
    // listed. `said` leads the sentence of a card not found.
    void checkCreate(const QJsonObject &sent, bool sendIfMissing, const QString &said);
    // A change `sent` of card `id` was refused as a conflict after an
    // earlier change of it was unknown: the card tells which was saved.
    void checkUpdate(const QString &id, const QJsonObject &sent);

    QString m_path;
    QString m_advice;
    PagedList m_cards;
    QString m_search;
    QString m_activity = QStringLiteral("true");
    ContactCreateCheck m_creates;
    ContactUpdateCheck m_updates;
    QVariantMap m_newerCard;
};
