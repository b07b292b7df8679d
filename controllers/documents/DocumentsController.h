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

class FileOpener;
class FileSaver;
struct ApiResult;

// The document centre: one list of the commercial documents of four families
// ("forms", "sales", "quotes", "purchases"), one opened document with its PDF,
// and new documents made in two steps: the server previews the page's fields,
// then exactly the previewed body is saved under an idempotency key as the
// one pending write, kept for a byte-identical retry while its outcome is not
// known. Collection and payment receipts are reversed the same way.
//
// Reads may overlap: `busy` counts the requests in flight, and each kind of
// answer is taken only while it belongs to the newest request of its kind.
class DocumentsController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList types READ types NOTIFY changed)
    Q_PROPERTY(QVariantMap listing READ listing NOTIFY changed)
    Q_PROPERTY(QVariantMap document READ document NOTIFY changed)
    Q_PROPERTY(QVariantMap calculation READ calculation NOTIFY changed)
    Q_PROPERTY(QVariantMap exportResult READ exportResult NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of `listing` answer a read of its list (none included): only
    // then may a page say the list is empty.
    Q_PROPERTY(bool listingRead READ listingRead NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // Read anew at every access, so it follows the clock.
    Q_PROPERTY(QString today READ today CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    // Lists and types keep this many items of an answer.
    static constexpr int PageSize = 20;
    // A longer search text is cut to this many characters.
    static constexpr int MaxSearchLength = 128;
    static constexpr int PdfDeadlineMs = 20000;

    DocumentsController(ApiClient *api, SessionManager *session, FileSaver *saver,
        FileOpener *opener, QObject *parent = nullptr);

    // The kinds the user can create: {"kind", "name"}.
    QVariantList types() const { return m_types; }
    // The last current list answer: "items", "total", "page".
    QVariantMap listing() const { return m_listing; }
    // The document last opened, saved or reversed.
    QVariantMap document() const { return m_document; }
    // The last current preview answer, its "kind" the kind the page previewed.
    QVariantMap calculation() const { return m_calculation; }
    // The last PDF written: "url", "file_name", "document_no", "bytes".
    QVariantMap exportResult() const { return m_exportResult; }
    bool busy() const { return requesting(); }
    bool listingRead() const { return m_listingQuery.read(); }
    // The business day, the machine's local date as "yyyy-MM-dd".
    QString today() const;

    // Replaces the clock that `today` reads (tests); the default is the system's.
    void setClock(Clock clock);

    Q_INVOKABLE void loadTypes();
    // One page of the list; an empty kind lists every kind.
    Q_INVOKABLE void load(
        const QString &query = QString(), const QString &kind = QString(), int page = 1);
    Q_INVOKABLE void open(const QString &family, const QString &id);
    // Asks the server to calculate a new document of `kind` from the page's
    // fields; the body sent becomes the draft that `save` posts.
    Q_INVOKABLE void preview(const QString &kind, const QVariantMap &fields);
    Q_INVOKABLE void save();
    // Sends the pending write again, unchanged.
    Q_INVOKABLE void retry();
    // Reverses the opened collection or payment receipt.
    Q_INVOKABLE void reverse(const QString &reason);
    // The form changed: the preview no longer holds.
    Q_INVOKABLE void invalidate();
    // Drops the draft, the opened document, the export and the message.
    Q_INVOKABLE void clearDraft();
    // Downloads the opened document's PDF and writes it to `url`, a local
    // file or a "content" document; any other target is refused.
    Q_INVOKABLE void savePdf(const QUrl &url);
    // The proposed target: the documents folder and the document number made
    // safe as a file name.
    Q_INVOKABLE QUrl suggestedPdfUrl() const;
    // Opens the PDF written last in the system's application for it.
    Q_INVOKABLE void openPdf();

signals:
    void previewed();
    void documentLoaded();
    void saved();
    void reset();
    void fileSaved(const QUrl &url);

protected:
    void dropSessionState() override;
    void movedPriceTaken(int index, const QString &price, const QJsonValue &version) override;
    void calculationOutdated() override;

private:
    using Handler = std::function<void(const QJsonObject &)>;
    using Current = std::function<bool()>;

    // A read or preview: behind the session and the commerce right, counted
    // in `busy`, its answer handled only while `current` says it still is,
    // and only when it carries `fields` with their kinds.
    // `failed` runs when the current request fails.
    void call(const QByteArray &method, const QString &path, const QJsonObject &body,
        const Handler &handler, const Current &current = Current(),
        AnswerReader::Shape shape = AnswerReader::Shape::Object,
        const AnswerReader::Fields &fields = {}, const std::function<void()> &failed = {},
        bool list = false);
    // Holds and sends a write of `body` to `path` about the record `id`
    // named `name`, through the cycle of held writes.
    void keepWrite(
        const QString &path, const QJsonObject &body, const QString &id, const QString &name);
    // A write's answer: a success, or its first send's refusal.
    void handlePending(const ApiResult &result, bool formsPath, const QString &path);
    // Asks the server for the calculation of `shown` (the draft as the page
    // holds it) of `kind`; `again` after a confirmation, which keeps the
    // lines confirmed.
    void calculate(const QString &kind, const QJsonObject &shown, bool again);
    // The document `saved` came back to a resend of the write to `path`: it
    // is read, and a change made since the answer was first kept is told.
    void tellSince(const WriteTable::Row *row, const QString &path, const QVariantMap &saved);
    // Reads the receipt at `documentPath` again after its reversal was
    // refused (`resent`: on a send after the first) and shows it as it is.
    void rereadReversed(const QString &documentPath, bool resent);
    // Checks the downloaded bytes and writes them to `url`.
    void handlePdf(const ApiResult &result, const QUrl &url, const QString &documentNo);

    FileSaver *m_saver = nullptr;
    FileOpener *m_opener = nullptr;
    Clock m_clock;
    QVariantList m_types;
    QVariantMap m_listing;
    // The query whose documents `m_listing` holds.
    ListQuery m_listingQuery;
    QVariantMap m_document;
    QVariantMap m_calculation;
    QVariantMap m_exportResult;
    // The body the last successful preview sent, with its "expected_hash".
    QJsonObject m_draft;
    // That draft as the page held it: its lines at a card price with the
    // price they showed.
    QJsonObject m_shown;
    QString m_draftPath;
    // Raised at every sign-out; an answer of an older session is ignored.
    int m_listGeneration = 0;
    int m_openGeneration = 0;
    int m_previewGeneration = 0;
    int m_exportGeneration = 0;
};
