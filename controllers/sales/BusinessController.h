#pragma once

#include "AnswerReader.h"
#include "AreaController.h"
#include "ListQuery.h"
#include "WriteTable.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class FileSaver;

// Sales documents, invoices, electronic invoices and the company settings.
//
// A sale or proforma is calculated by the server (`preview`) and kept as a
// draft with the token of that calculation; `save` writes it once under its
// own idempotency key, and `invoice` turns a saved sale into an invoice draft
// the same way. A write whose outcome is not known stays pending, and `retry`
// sends it again unchanged; so does a save of the company settings. Beside
// the writes stand one page of the sales list, the opened document with its
// electronic document, the PDF of the opened document, and the company's
// profile and e-invoice integration.
class BusinessController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap company READ company NOTIFY changed)
    Q_PROPERTY(QVariantMap calculation READ calculation NOTIFY changed)
    Q_PROPERTY(QVariantMap document READ document NOTIFY changed)
    Q_PROPERTY(QVariantMap eDocument READ eDocument NOTIFY changed)
    // The invoice's electronic document could not be read: whether it has
    // one is not known, so none is shown and none is prepared.
    Q_PROPERTY(bool eDocumentUnread READ eDocumentUnread NOTIFY changed)
    Q_PROPERTY(QVariantList documents READ documents NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // How many documents the server sent for the page when it sent more
    // than the page holds; 0 otherwise.
    Q_PROPERTY(int documentsSent READ documentsSent NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of `documents` answer a read of the list (none included): only
    // then may a page say the list is empty.
    Q_PROPERTY(bool documentsRead READ documentsRead NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool companySaveHeld READ companySaveHeld NOTIFY changed)
    // The invoice the sale asked to be invoiced has already: {"id",
    // "document_no", "sale_no"}, told when the server refused a second
    // invoice or a look before a resend found it; empty otherwise.
    Q_PROPERTY(QVariantMap saleInvoice READ saleInvoice NOTIFY changed)
    // The company settings as the server holds them, read after a resend of
    // the held save was refused as a conflict and found that they do not
    // hold what was sent: another change came between. The edit stays in the
    // page's form, not saved, and these settings are offered beside it until
    // the settings are read or saved. Empty otherwise.
    Q_PROPERTY(QVariantMap newerCompany READ newerCompany NOTIFY changed)
    // The settings of `newerCompany` neither show nor refuse the edit: more
    // than one change came after the one it was made on, and whether it was
    // saved among them is not known.
    Q_PROPERTY(bool newerCompanyUnknown READ newerCompanyUnknown NOTIFY changed)

public:
    static constexpr int PageSize = 20;
    static constexpr int PdfDeadlineMs = 20000;

    BusinessController(
        ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent = nullptr);

    // For "MASTER" the settings record ("profile", "integration",
    // "credentials_configured", "revision"); for any other role only "profile".
    QVariantMap company() const { return m_company; }
    QVariantMap newerCompany() const { return m_newerCompany; }
    bool newerCompanyUnknown() const { return m_newerCompanyUnknown; }
    // The server's calculation of the previewed sale, with "expected_hash".
    QVariantMap calculation() const { return m_calculation; }
    // The sales document that is open or was just saved.
    QVariantMap document() const { return m_document; }
    // The electronic document of the open invoice; empty when it has none.
    QVariantMap eDocument() const { return m_eDocument; }
    bool eDocumentUnread() const { return m_eDocumentUnread; }
    // The rows of the current sales-list page.
    QVariantList documents() const { return m_documents; }
    // The write held is a save of the company settings.
    bool companySaveHeld() const;
    QVariantMap saleInvoice() const { return m_saleInvoice; }
    int total() const { return m_total; }
    int documentsSent() const { return m_documentsSent; }
    int page() const { return m_page; }
    bool busy() const { return requesting(); }
    bool documentsRead() const { return m_documentsQuery.read(); }

    Q_INVOKABLE void loadCompany();
    // "MASTER" only. The account is sent only when one of its two fields is
    // typed; both are then sent as given.
    Q_INVOKABLE void saveCompany(const QVariantMap &profile, const QVariantMap &integration,
        const QString &username, const QString &password, bool clear);
    // "MASTER" only: asks the server to check the integrator account.
    Q_INVOKABLE void testConnection();

    // The server calculates the sale; a success makes it the draft.
    Q_INVOKABLE void preview(const QVariantMap &fields);
    // Writes the draft once, under a new idempotency key; refused while a
    // price that moved waits for its confirmation (`movedPrices`).
    Q_INVOKABLE void save();
    // Drops the document, the draft and the message.
    Q_INVOKABLE void clearDraft();
    // Drops the draft after an edit; nothing can be saved until a new preview.
    Q_INVOKABLE void invalidate();
    // Turns the open sale into an invoice draft, under a new idempotency key.
    Q_INVOKABLE void invoice();
    // Sends the pending write again, body and key unchanged.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void loadDocuments(
        const QString &query = QString(), int page = 1, const QString &kind = QString());
    // Opens one sales document; an invoice also reads its electronic document.
    Q_INVOKABLE void openDocument(const QString &id);
    // Downloads the open document's PDF into a local file.
    Q_INVOKABLE void savePdf(const QUrl &file);

    // "MASTER", "ADMIN" or "MANAGER" only; `kind` "EFATURA" or "EARSIV".
    Q_INVOKABLE void prepareEDocument(const QString &kind, const QString &alias);
    // Never repeated by the client: an uncertain outcome leaves "UNKNOWN".
    Q_INVOKABLE void sendEDocument(bool confirmLive);
    Q_INVOKABLE void queryEDocument();

signals:
    void companyLoaded();
    void previewed();
    void documentLoaded();
    void saved();
    // All state was dropped at sign-out.
    void reset();

protected:
    void dropSessionState() override;
    void movedPriceTaken(int index, const QString &price, const QJsonValue &version) override;
    void calculationOutdated() override;

private:
    friend class ControllerTestAccess;

    using Handler = std::function<void(const QJsonObject &)>;

    // The request frame: signed in only, counted in `busy`; the outcome in
    // `failed` and `message`, the handler on success only.
    // Sends one request; a success of `shape` reaches `onSuccess`, and any
    // failure `onFailure` when given. With `written`, the request is a write
    // whose success is a record carrying those fields with their kinds; any
    // other 2xx answer leaves its outcome unknown. With `recordsNothing`, the
    // request (a calculation) is sent as one that records nothing.
    void call(const QByteArray &method, const QString &path, const QJsonObject &body,
        const Handler &onSuccess, AnswerReader::Shape shape = AnswerReader::Shape::Object,
        const std::function<void()> &onFailure = {},
        const std::optional<AnswerReader::Fields> &written = std::nullopt,
        const AnswerReader::Fields &shown = {}, bool list = false, const QString &advice = {},
        bool recordsNothing = false);
    // A write through `call` whose answer is the record it wrote, carrying
    // `fields`; `advice` follows the sentence of an unknown outcome.
    void write(const QByteArray &method, const QString &path, const QJsonObject &body,
        const AnswerReader::Fields &fields, const Handler &onSuccess, const QString &advice = {});
    // Asks the server for the calculation of `shown` (the draft as the page
    // holds it); `again` after a confirmation, which keeps the lines
    // confirmed.
    void calculate(const QJsonObject &shown, bool again);
    // Sends the pending write.
    void sendPending();
    // Sends the held save of the company settings.
    void sendCompany();
    // Reads the settings again after a resend of the save `sent` was refused
    // as a conflict: the earlier send was saved when they hold what was sent.
    void checkResentCompany(const QJsonObject &sent);
    // A sale or an invoice written by the write of `row` was answered with
    // `answer` to a resend: the document is read, and a change made since
    // the answer was first kept is told.
    void tellSinceDocument(const WriteTable::Row *row, const QJsonObject &answer);
    void readEDocument(const QString &documentPath);
    // The sale whose invoice `path` makes ("/api/v1/sales/<id>"), or "".
    static QString invoicedSale(const QString &path);
    // Reads the sale at `salePath` for the invoice it has: found, it is
    // told (`saleInvoice`) and nothing is sent; `beforeResend`, the held
    // invoice is then dropped, and it goes again by its key when the sale
    // has none.
    void readSaleInvoice(const QString &salePath, bool beforeResend);
    // Reads the electronic document again after a prepare whose answer was
    // lost, and tells what it proves of that prepare. The prepare stays held
    // until a read answers: a read that fails proves nothing, and the
    // prepare is never sent again on it.
    void checkPrepared(const QString &documentPath);
    // Announces the end of an answer, with the pending flag brought in line.
    void finish();
    bool master() const;
    bool mayWorkEDocuments() const;
    // "/api/v1/sales/<id>" of the open document followed by `action`; "" when
    // the document has no usable id.
    QString documentPath(const QString &action = QString()) const;
    QString eDocumentPath(const QString &action) const;

    void setDocument(const QVariantMap &document);

    FileSaver *m_saver = nullptr;
    QVariantMap m_company;
    QVariantMap m_newerCompany;
    bool m_newerCompanyUnknown = false;
    // The settings as read before the held save was edited: what the person
    // changed is told from them.
    QJsonObject m_companyBase;
    QVariantMap m_calculation;
    QVariantMap m_document;
    QVariantMap m_saleInvoice;
    QVariantMap m_eDocument;
    bool m_eDocumentUnread = false;
    QVariantList m_documents;
    // The query whose documents `m_documents` holds.
    ListQuery m_documentsQuery;
    // The body of the last successful preview with its "expected_hash".
    QJsonObject m_draft;
    // That draft as the page held it: its lines at a card or cash price
    // with the price they showed.
    QJsonObject m_shown;
    // The write whose outcome is not yet known: a sale, an invoice draft (a
    // POST) or the company settings (a PUT).
    QByteArray m_pendingMethod = "POST";
    QJsonObject m_pendingBody;
    QString m_pendingPath;
    // The held company settings have been sent again: a conflict then may
    // answer the send before, which the server took.
    bool m_companyResent = false;
    // A send of the held company save reached the server without a usable
    // answer; its resend was refused and the settings read failed, so its
    // retry looks again.
    bool m_companyCarried = false;
    bool m_companyLooks = false;
    // The held sale or invoice has been sent again: its answer may be the
    // one its key kept from an earlier send.
    bool m_documentResent = false;
    // The last prepare of an electronic document, and the server's clock
    // when it went: a document made before it is another's.
    QJsonObject m_prepareSent;
    QDateTime m_prepareSentAt;
    // The prepare held after its answer was lost, by its path, until a read
    // of the electronic document tells what became of it; and what the
    // person was told of it then.
    QString m_heldPrepare;
    QString m_prepareSaid;
    int m_total = 0;
    int m_documentsSent = 0;
    int m_page = 1;
    // Raised by every list load and at sign-out; an older list answer is dropped.
    int m_generation = 0;
};
