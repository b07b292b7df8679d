#pragma once

#include "AnswerReader.h"
#include "ContactController.h"
#include "PagedList.h"

#include <QJsonObject>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

struct ApiResult;

// Suppliers and purchase receipts: one page of supplier cards, one page of
// receipt rows, the lines of the receipt being drafted, the server's last
// calculation of them, the opened or just-recorded receipt, and at most one
// recording whose outcome is not yet known (`pending`), kept to be sent again
// unchanged.
class PurchaseController : public ContactController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList suppliers READ suppliers NOTIFY changed)
    Q_PROPERTY(QVariantList receipts READ receipts NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QVariantMap calculation READ calculation NOTIFY changed)
    Q_PROPERTY(QVariantMap receipt READ receipt NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int supplierTotal READ supplierTotal NOTIFY changed)
    Q_PROPERTY(int supplierPage READ supplierPage NOTIFY changed)
    Q_PROPERTY(int supplierPages READ supplierPages NOTIFY changed)
    Q_PROPERTY(int receiptTotal READ receiptTotal NOTIFY changed)
    Q_PROPERTY(int receiptPage READ receiptPage NOTIFY changed)
    Q_PROPERTY(int receiptPages READ receiptPages NOTIFY changed)
    // The supplier and receipt rows answer a read of their list (none
    // included): only then may a page say the list is empty.
    Q_PROPERTY(bool suppliersRead READ suppliersRead NOTIFY changed)
    Q_PROPERTY(bool receiptsRead READ receiptsRead NOTIFY changed)
    // The rows the server sent for the page shown when it sent more than the
    // page holds (the lists keep only the page); 0 otherwise.
    Q_PROPERTY(int suppliersSent READ suppliersSent NOTIFY changed)
    Q_PROPERTY(int receiptsSent READ receiptsSent NOTIFY changed)
    // A new card's create may have been carried out and its card is not
    // listed: the editor offers to look for it again, and to send it again
    // by a choice that says a second card may come of it.
    Q_PROPERTY(bool supplierUnresolved READ supplierUnresolved NOTIFY changed)
    // The card as it is listed now, after a change sent again was refused
    // as a conflict and the card does not hold it: offered beside the edit,
    // which was not saved, until a change of a card is saved. Empty
    // otherwise.
    Q_PROPERTY(QVariantMap newerSupplier READ newerSupplier NOTIFY changed)
    // The receipt recorded under the supplier's document that a held
    // recording sent again was refused over, as its list shows it: another
    // recording's, offered beside the draft, which was not recorded. Empty
    // otherwise.
    Q_PROPERTY(QVariantMap foundReceipt READ foundReceipt NOTIFY changed)

public:
    static constexpr int MaxLines = 100;
    static constexpr int PageSize = CardPageSize;

    PurchaseController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QVariantList suppliers() const { return cards().items; }
    QVariantList receipts() const { return m_receipts.items; }
    QVariantList lines() const { return m_lines; }
    QVariantMap calculation() const { return m_calculation; }
    QVariantMap receipt() const { return m_receipt; }
    bool busy() const { return requesting(); }
    int supplierTotal() const { return cards().total; }
    int supplierPage() const { return cards().page; }
    int supplierPages() const { return cardPages(); }
    int receiptTotal() const { return m_receipts.total; }
    int receiptPage() const { return m_receipts.page; }
    int receiptPages() const;
    bool suppliersRead() const { return cards().query.read(); }
    bool receiptsRead() const { return m_receipts.query.read(); }
    int suppliersSent() const { return cards().sent; }
    int receiptsSent() const { return m_receipts.sent; }
    bool supplierUnresolved() const { return cardUnresolved(); }
    QVariantMap newerSupplier() const { return newerCard(); }
    QVariantMap foundReceipt() const { return m_foundReceipt; }

    // Supplier cards. An empty activity lists active and archived cards.
    // Shown again after its last read failed, the list "suppliers" or
    // "receipts" is read afresh with the query it was asked for.
    Q_INVOKABLE void readAgainIfFailed(const QString &list);
    Q_INVOKABLE void loadSuppliers(const QString &search = QString(), int page = 1,
        const QString &activity = QStringLiteral("true"));
    // Creates a card (empty id) or updates one; `supplierSaved` follows. A
    // create whose outcome is unknown looks for its card in the list; a
    // create of a card whose earlier create is unknown looks first and
    // sends nothing while the card is not found.
    Q_INVOKABLE void saveSupplier(const QString &id, const QVariantMap &fields);
    // The unresolved card is looked for again; nothing is sent.
    Q_INVOKABLE void lookForSupplier();
    // The person chose to send the unresolved card again, knowing that a
    // second card may come of it: it is looked for once more first.
    Q_INVOKABLE void sendSupplierAgain();
    // The editor of the unresolved card closed; the card stays remembered.
    Q_INVOKABLE void leaveUnresolvedSupplier();

    Q_INVOKABLE void loadReceipts(const QString &search = QString(), int page = 1);
    // Opens a recorded receipt for reading.
    Q_INVOKABLE void openReceipt(const QString &id);
    Q_INVOKABLE void newReceipt();

    // Lines of the draft.
    Q_INVOKABLE void addLine(const QVariantMap &fields);
    // Replaces the line at `index` only while it still equals `expected`.
    Q_INVOKABLE bool replaceLine(int index, const QVariantMap &expected, const QVariantMap &fields);
    Q_INVOKABLE void removeLine(int index);
    // A header field changed: the last calculation no longer holds.
    Q_INVOKABLE void invalidateCalculation();
    Q_INVOKABLE void calculate(const QVariantMap &fields);

    // Records the calculated draft; the write is held until its outcome is
    // known, and `retry` sends it again unchanged, under its key. Sent again
    // and refused, the receipts recorded under the supplier's document are
    // read: the one found is another recording's.
    Q_INVOKABLE void receive(const QVariantMap &fields);
    Q_INVOKABLE void retry();

    // A purchase line as the page hands it over, ready to send: amounts as
    // text with a decimal point, a blank description, price or tax as null.
    static QVariantMap normalizedLine(const QVariantMap &fields);

signals:
    void supplierSaved(const QVariantMap &supplier);
    void receiptLoaded();
    void received();

protected:
    void dropSessionState() override;
    void movedPriceTaken(int index, const QString &price, const QJsonValue &version) override;
    void cardSaved(const QVariantMap &card) override { emit supplierSaved(card); }

private:
    bool canPurchase() const;
    bool idle() const { return !busy() && !pending(); }
    bool drafting() const { return idle() && m_receipt.isEmpty(); }

    // The body of a calculation or recording: the header fields with the
    // draft's lines.
    QJsonObject payload(const QVariantMap &fields) const;
    void changeLines(const std::function<void()> &change);
    void acceptReceipt(const QJsonObject &record);
    // `resent`: the recording went before, and its key may have kept it.
    void handleRecording(const ApiResult &result, bool resent);
    // Reads the receipts recorded under the supplier's document of `sent`.
    void lookForReceipt(const QJsonObject &sent, const HeldWrite::Looked &looked);
    // What that read proved, with the receipt found offered beside the draft.
    void toldReceipt(const QJsonObject &sent, const HeldWrite::Why &why,
        const HeldWrite::Found &found);
    // A receipt `answer` came back to a resend: it is read, and a change
    // made since the answer was first kept is told.
    void tellSinceRecorded(const QJsonObject &answer);

    PagedList m_receipts;
    QVariantList m_lines;
    QVariantMap m_calculation;
    QVariantMap m_receipt;
    QVariantMap m_foundReceipt;
    QString m_receiptSearch;
};
