#pragma once

#include "AreaController.h"
#include "CountLinesModel.h"

#include <QJsonObject>
#include <QString>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

struct ApiResult;

// Stock counts: count documents of one warehouse, one line per counted
// product. The controller lists and opens documents, creates one, chooses the
// product to count, records a counted quantity or a recount, asks the server
// for the review of the differences, applies them or cancels the count. The
// server computes every quantity; the controller keeps its answers as sent.
//
// One request at a time: every operation is refused while one runs, and all
// but `retry` while a write (create, entry, apply, cancel) is pending, so an
// answer always belongs to the last request and no generations are needed.
//
// A change costs the size of what changed. The lines of the count and of its
// review are held in models (`lines`, `reviewLines`) that the page lists: an
// entry replaces its product's row in place, and a product's line is found
// by an index. The page reads the rest of the count and of the review from
// `documentHeader` and `reviewHeader`; `document` and `review` hold the whole
// answers, lines included, made on each reading, for code that needs them
// whole. The lines of a long answer are made ready on a thread of the
// controller's own, while the controller stays busy.
class CountController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList documents READ documents NOTIFY changed)
    Q_PROPERTY(QVariantMap document READ document NOTIFY changed)
    Q_PROPERTY(QVariantMap documentHeader READ documentHeader NOTIFY changed)
    Q_PROPERTY(CountLinesModel *lines READ lines CONSTANT)
    Q_PROPERTY(QVariantMap review READ review NOTIFY changed)
    Q_PROPERTY(QVariantMap reviewHeader READ reviewHeader NOTIFY changed)
    Q_PROPERTY(CountLinesModel *reviewLines READ reviewLines CONSTANT)
    Q_PROPERTY(QVariantMap product READ product NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pages READ pages NOTIFY changed)

public:
    // The server's list page holds this many documents.
    static constexpr int PageSize = 20;
    // An answer with more lines than this has them made ready on the
    // controller's thread; fewer take less time to make than to hand over.
    static constexpr qsizetype AsideLines = 1000;

    CountController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);
    ~CountController() override;

    // "items" of the last successful list answer.
    QVariantList documents() const { return m_documents; }
    // The open count document, its lines included; empty when none is open.
    QVariantMap document() const;
    // The open count document without its lines, and its lines.
    QVariantMap documentHeader() const { return m_documentHeader; }
    CountLinesModel *lines() const { return m_lines; }
    // The last successful difference review, its lines included; empty when
    // there is none.
    QVariantMap review() const;
    // The review without its lines, and its lines.
    QVariantMap reviewHeader() const { return m_reviewHeader; }
    CountLinesModel *reviewLines() const { return m_reviewLines; }
    // The product being counted: a product record, or its count line.
    QVariantMap product() const { return m_product; }
    // A request runs, or its answer is being made ready.
    bool busy() const { return m_busy || m_preparing || requesting(); }
    int page() const { return m_page; }
    int pages() const;

    // Reads one page of count documents; a page below 2 reads page 1.
    Q_INVOKABLE void refresh(int page = 1);
    // Opens a count of the warehouse: all its stocked products, or none yet.
    Q_INVOKABLE void create(const QString &warehouseId, const QString &title, bool fullWarehouse);
    Q_INVOKABLE void open(const QString &id);
    // Chooses a product record or a count line; the open document's line of
    // that product takes its place.
    Q_INVOKABLE void select(const QVariantMap &product);
    // Finds a product by an exact code and chooses it.
    Q_INVOKABLE void resolve(const QString &code);
    // Records the counted total of the chosen product, or asks for a recount.
    Q_INVOKABLE void save(const QString &quantity, bool recount = false);
    Q_INVOKABLE void preview();
    // Applies the reviewed differences as stock movements.
    Q_INVOKABLE void apply();
    Q_INVOKABLE void cancel();
    // Sends the pending write again, unchanged.
    Q_INVOKABLE void retry();

signals:
    void documentLoaded();
    void productSelected();
    void applied();

protected:
    void dropSessionState() override;

private:
    // A count's answer (a count document or a review) as the controller
    // holds it: the answer without its lines, whether it came with a list
    // of lines, and the lines.
    struct Split
    {
        QVariantMap header;
        bool listed = false;
        CountLinesModel::Lines lines;
    };
    static Split split(const QJsonObject &answer, bool indexed);
    // Runs `then` with `answer` split: at once when its lines are few, else
    // once they were made ready on the controller's thread, as the answer of
    // the request being answered now (its outcome and the requests it sends
    // are that request's owner's). The controller is busy meanwhile; an
    // answer made ready after the session ended is dropped.
    void whenSplit(const QJsonObject &answer, bool indexed, std::function<void(Split &&)> then);
    void setDocument(Split &&document);
    void clearDocument();
    void setReview(Split &&review);
    void clearReview();
    // Lines no longer shown, let go on the controller's thread when many.
    void letGo(CountLinesModel::Lines &&lines);
    // The sentence of a count's answer (of its `review`) that was too large
    // to read, with the way to go on; the result's own for any other failure.
    static QString tooLargeSaid(const ApiResult &result, bool review = false);

    bool roleGatePasses() const;
    // Nothing runs and no write waits for its outcome.
    bool idle() const;
    // The open document's path, or "" when its id cannot stand as a segment.
    QString documentPath() const;
    bool documentIsOpen() const;

    // The first step of every read's answer, and of every write's.
    void finish(const ApiResult &result);
    void finishWrite(const ApiResult &result);
    void readList(int page);
    void choose(const QVariantMap &product);
    // Holds a write and sends it, through the cycle of held writes.
    void mutate(const QString &path, const QJsonObject &body);
    // A write's answer: a success (`resent`: after a send again), or its
    // first send's refusal.
    void handleWrite(const QString &path, const ApiResult &result, bool resent);
    // Reads the count a held write `sent` to `path` is about, and judges it:
    // an entry by its product's line, an apply by the count's state, a
    // cancel by it too; a new count's list is read.
    void lookAtCount(const QString &path, const QJsonObject &sent, const HeldWrite::Looked &looked);
    // What the count read proved, shown with its lines as the server holds
    // them.
    void toldCount(const QString &path, const QJsonObject &sent, const HeldWrite::Why &why,
        const HeldWrite::Found &found);
    // The held write `path`, sent again, was answered with `answer`, which
    // may be its first send's record: the count read again tells whether
    // another change followed it.
    void checkReplayedCount(const QString &path, const QJsonObject &answer);
    static AnswerReader::Fields answerFields(const QString &path);
    void takeEntry(const QJsonObject &answer);

    QVariantList m_documents;
    QVariantMap m_documentHeader;
    bool m_documentListed = false;
    CountLinesModel *m_lines = nullptr;
    QVariantMap m_reviewHeader;
    bool m_reviewListed = false;
    CountLinesModel *m_reviewLines = nullptr;
    QVariantMap m_product;
    bool m_busy = false;
    // An answer's lines are being made ready.
    bool m_preparing = false;
    // Raised at the end of a session: lines made ready for it are dropped.
    quint64 m_session = 0;
    // Where long line lists are made ready and let go, one at a time.
    QThreadPool m_aside;
    int m_page = 1;
    int m_total = 0;
};
