#pragma once

#include "AnswerReader.h"
#include "ContactController.h"
#include "PagedList.h"

#include <QJsonObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class FileSaver;
struct ApiResult;

// Customers and quotes: one page of customer cards, one page of quote rows,
// the open quote with its revisions, the lines of the quote being edited,
// the server's last calculation of them, and at most one quote write whose
// outcome is not yet known (`pending`), kept to be sent again unchanged.
class CommerceController : public ContactController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList customers READ customers NOTIFY changed)
    Q_PROPERTY(QVariantList quotes READ quotes NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QVariantList revisions READ revisions NOTIFY changed)
    Q_PROPERTY(QVariantMap quote READ quote NOTIFY changed)
    Q_PROPERTY(QVariantMap calculation READ calculation NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool deliveryPending READ deliveryPending NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    // The open quote may be saved as a new revision as it stands. Not after
    // it was read again because a resend of its held save found the earlier
    // send saved: that revision holds the person's edit, and the same edit
    // is not saved twice. Any change, or a calculation, offers it again.
    Q_PROPERTY(bool saveOffered READ saveOffered NOTIFY changed)
    // The newest revision of the open quote, read after a resend of its held
    // save or delivery was refused as a conflict and found that the revision
    // does not hold what was sent: another change came between. The edit on
    // the screen stays, not saved, and this revision is offered beside it
    // until another revision is opened, which replaces the edit. Empty
    // otherwise.
    Q_PROPERTY(QVariantMap newerQuote READ newerQuote NOTIFY changed)
    Q_PROPERTY(int customerTotal READ customerTotal NOTIFY changed)
    Q_PROPERTY(int customerPage READ customerPage NOTIFY changed)
    Q_PROPERTY(int customerPages READ customerPages NOTIFY changed)
    Q_PROPERTY(int quoteTotal READ quoteTotal NOTIFY changed)
    Q_PROPERTY(int quotePage READ quotePage NOTIFY changed)
    Q_PROPERTY(int quotePages READ quotePages NOTIFY changed)
    // The customer and quote rows answer a read of their list (none
    // included): only then may a page say the list is empty.
    Q_PROPERTY(bool customersRead READ customersRead NOTIFY changed)
    Q_PROPERTY(bool quotesRead READ quotesRead NOTIFY changed)
    // The rows the server sent for the page shown when it sent more than the
    // page holds (the lists keep only the page); 0 otherwise.
    Q_PROPERTY(int customersSent READ customersSent NOTIFY changed)
    Q_PROPERTY(int quotesSent READ quotesSent NOTIFY changed)
    // The revision of the open quote whose read failed while another one
    // stayed shown (0 when none): the page offers to read it again.
    Q_PROPERTY(int failedRevision READ failedRevision NOTIFY changed)
    // A new card's create may have been carried out and its card is not
    // listed: the editor offers to look for it again, and to send it again
    // by a choice that says a second card may come of it.
    Q_PROPERTY(bool customerUnresolved READ customerUnresolved NOTIFY changed)
    // The card as it is listed now, after a change sent again was refused
    // as a conflict and the card does not hold it: offered beside the edit,
    // which was not saved, until a change of a card is saved. Empty
    // otherwise.
    Q_PROPERTY(QVariantMap newerCustomer READ newerCustomer NOTIFY changed)

public:
    static constexpr int MaxLines = 100;
    static constexpr int PageSize = CardPageSize;

    CommerceController(
        ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent = nullptr);

    QVariantList customers() const { return cards().items; }
    QVariantList quotes() const { return m_quotes.items; }
    QVariantList lines() const { return m_lines; }
    QVariantList revisions() const { return m_revisions; }
    QVariantMap quote() const { return m_quote; }
    QVariantMap calculation() const { return m_calculation; }
    bool busy() const { return requesting(); }
    bool deliveryPending() const;
    bool dirty() const { return m_dirty; }
    bool saveOffered() const { return m_saveOffered; }
    QVariantMap newerQuote() const { return m_newerQuote; }
    int customerTotal() const { return cards().total; }
    int customerPage() const { return cards().page; }
    int customerPages() const { return cardPages(); }
    int quoteTotal() const { return m_quotes.total; }
    int quotePage() const { return m_quotes.page; }
    int quotePages() const;
    bool customersRead() const { return cards().query.read(); }
    bool quotesRead() const { return m_quotes.query.read(); }
    int customersSent() const { return cards().sent; }
    int quotesSent() const { return m_quotes.sent; }
    int failedRevision() const { return m_failedRevision; }
    bool customerUnresolved() const { return cardUnresolved(); }
    QVariantMap newerCustomer() const { return newerCard(); }

    // Customer cards. An empty activity lists active and archived cards.
    // Shown again after its last read failed, the list "customers" or
    // "quotes" is read afresh with the query it was asked for.
    Q_INVOKABLE void readAgainIfFailed(const QString &list);
    Q_INVOKABLE void loadCustomers(const QString &search = QString(), int page = 1,
        const QString &activity = QStringLiteral("true"));
    // Creates a card (empty id) or updates one; `customerSaved` follows. A
    // create whose outcome is unknown looks for its card in the list; a
    // create of a card whose earlier create is unknown looks first and
    // sends nothing while the card is not found.
    Q_INVOKABLE void saveCustomer(const QString &id, const QVariantMap &values);
    // The unresolved card is looked for again; nothing is sent.
    Q_INVOKABLE void lookForCustomer();
    // The person chose to send the unresolved card again, knowing that a
    // second card may come of it: it is looked for once more first.
    Q_INVOKABLE void sendCustomerAgain();
    // The editor of the unresolved card closed; the card stays remembered.
    Q_INVOKABLE void leaveUnresolvedCustomer();

    // Quotes. An empty archive filter lists current quotes.
    Q_INVOKABLE void loadQuotes(const QString &search = QString(), int page = 1,
        const QString &status = QString(), const QString &archive = QStringLiteral("false"));
    Q_INVOKABLE void setQuoteArchived(const QVariantMap &record, bool archived);
    // Opens a quote at `revision`, or at its current revision for 0. Another
    // revision of the open quote that cannot be read leaves the open one
    // shown; any other quote that cannot be read leaves none open.
    Q_INVOKABLE void openQuote(const QString &id, int revision = 0);
    Q_INVOKABLE void newQuote();

    // Lines of the quote being edited.
    Q_INVOKABLE void addLine(const QVariantMap &values);
    // Replaces the line at `index` only while it still equals `expected`.
    Q_INVOKABLE bool replaceLine(int index, const QVariantMap &expected, const QVariantMap &fields);
    Q_INVOKABLE void removeLine(int index);
    // The header changed: the last calculation no longer holds.
    Q_INVOKABLE void invalidateCalculation();
    Q_INVOKABLE void calculate(const QVariantMap &fields);

    // Saves a new quote or a new revision of the open one.
    Q_INVOKABLE void saveQuote(const QVariantMap &fields);
    // Sends the kept write again exactly as before.
    Q_INVOKABLE void retryQuote();
    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void deliverQuote(const QString &warehouseId, const QString &referenceNumber,
        const QString &note, const QVariantMap &paymentTerms = QVariantMap());
    // Downloads the open revision as PDF into `file`.
    Q_INVOKABLE void savePdf(const QUrl &file);

    // A line as the editors hand it over, made ready to send: amounts as text
    // with a decimal point, blank references and texts as null.
    static QVariantMap normalizedLine(const QVariantMap &values);
    // Labels of the fields that an HTTP 422 answer names, each once, in the
    // words of the customer form and the quote editor; a line's field with
    // its line ("Satır 2 · Miktar").
    static QStringList invalidFieldLabels(const QJsonValue &data);

signals:
    void customerSaved(const QVariantMap &customer);
    void quoteLoaded();
    // The quote asked for could not be opened; nothing is open any more.
    void openFailed();
    void visibilitySaved();
    void delivered();

protected:
    void dropSessionState() override;
    void movedPriceTaken(int index, const QString &price, const QJsonValue &version) override;
    void calculationOutdated() override;
    void cardSaved(const QVariantMap &card) override { emit customerSaved(card); }
    // A refusal names the fields in the words of the customer form.
    void tellCardWrite(const ApiResult &result, const QString &advice) override
    {
        applyOutcome(result, advice);
    }

private:
    bool canCommerce() const;
    bool idle() const { return !busy() && !pending(); }

    void reloadQuotes();
    // `advice` follows the sentence of a write whose outcome is unknown.
    void applyOutcome(const ApiResult &result, const QString &advice = {});

    // The quote as the page holds it, each line with the figure its price
    // was converted from; LinePrices::sent makes it what is sent.
    QJsonObject payload(const QVariantMap &fields) const;
    // Keeps and sends the save of `draft` (a payload) as the open quote's
    // new quote or revision.
    void sendQuote(const QJsonObject &draft);
    void acceptQuote(const QJsonObject &quote);
    // Drops the open quote after a failed open, so that nothing acts on it.
    void closeQuote();
    void changeLines(const std::function<void()> &change);

    // The quote writes, each a row of the write table.
    enum class QuoteWrite { Create, Save, Status, Delivery, Visibility };
    // The quote a write to `path` is about.
    static QString quotePathOf(const QString &path);
    // Holds and sends a write of `quote` (a list row), or of the open quote
    // when it is empty, through the cycle of held writes.
    void keepWrite(QuoteWrite kind, const QByteArray &method, const QString &path,
        const QJsonObject &body, const QVariantMap &quote = {});
    // A quote write is held.
    bool quoteHeld() const;
    // The answer to a quote write `sent` to `path`: a success, or its
    // first send's refusal.
    void answered(QuoteWrite kind, const QString &path, const QJsonObject &sent,
        const ApiResult &result, bool resent);
    // Reads the quote a held write `sent` is about and judges it: a save by
    // the revision it made (the first after its base, where more followed),
    // a delivery by the one the quote records, an archive or a status by
    // what the quote holds. A new quote's list is read.
    void lookAtQuote(QuoteWrite kind, const QString &quotePath, const QJsonObject &sent,
        const HeldWrite::Looked &looked);
    // More than one revision followed the one a save was made on: the first
    // of them tells whether it was the save's.
    void lookAtFollowed(const QString &quotePath, const QJsonObject &newest,
        const QJsonObject &sent, const HeldWrite::Looked &looked);
    // What the quote read proved of a held write, shown with the quote as
    // it now stands.
    void told(QuoteWrite kind, const QString &quotePath, const QJsonObject &sent,
        const HeldWrite::Why &why, const HeldWrite::Found &found, bool held);
    // A save `sent` was refused with `refusal` as a conflict: when a line of
    // it goes at a card or cash price, the calculation is asked again, and a
    // price that moved after the save's own calculation is told at the line
    // (whether one does). Any other conflict is told as such.
    bool checkPricesAtSave(const QJsonObject &sent, const QString &refusal);
    // An archive or a restore `answer` came back to a resend: the quote is
    // read, and a change made since the answer was first kept is told.
    void tellSinceVisibility(const QJsonObject &answer);
    // A new quote `answer` came back to a resend: the quote is read, and a
    // change made since the answer was first kept is told.
    void tellSinceCreated(const QJsonObject &answer);
    // A save was not carried out: the quote as the server holds it now
    // (`quote`) is offered beside the edit, when open.
    void tellNotSaved(QuoteWrite kind, const QString &quotePath, const QJsonObject &quote, bool open);
    void readRevisions(const QString &quotePath);

    FileSaver *m_saver = nullptr;
    PagedList m_quotes;
    QVariantList m_lines;
    QVariantList m_revisions;
    QVariantMap m_quote;
    QVariantMap m_newerQuote;
    QVariantMap m_calculation;
    QString m_quoteStatus;
    QString m_quoteArchive = QStringLiteral("false");
    QString m_quoteSearch;
    bool m_dirty = false;
    bool m_saveOffered = true;
    int m_failedRevision = 0;
    // The revision a save made that another followed, found by a look.
    int m_followedRevision = 0;
};
