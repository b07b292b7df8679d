#pragma once

#include "AreaController.h"

#include <QJsonObject>
#include <QString>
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
class CountController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList documents READ documents NOTIFY changed)
    Q_PROPERTY(QVariantMap document READ document NOTIFY changed)
    Q_PROPERTY(QVariantMap review READ review NOTIFY changed)
    Q_PROPERTY(QVariantMap product READ product NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pages READ pages NOTIFY changed)

public:
    // The server's list page holds this many documents.
    static constexpr int PageSize = 20;

    CountController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // "items" of the last successful list answer.
    QVariantList documents() const { return m_documents; }
    // The open count document; empty when none is open.
    QVariantMap document() const { return m_document; }
    // The last successful difference review; empty when there is none.
    QVariantMap review() const { return m_review; }
    // The product being counted: a product record, or its count line.
    QVariantMap product() const { return m_product; }
    bool busy() const { return m_busy; }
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
    // Stores a write as the pending write and sends it.
    void mutate(const QString &path, const QJsonObject &body);
    void sendPending();
    void handleWrite(const QString &path, const ApiResult &result);
    // A cancel sent again was refused as a conflict (`said`): the count read
    // again at `countPath` tells whether the earlier send cancelled it.
    void checkResentCancel(const QString &countPath, const QString &said);
    // The held write `path`, sent again, was answered with `answer`, which
    // may be its first send's record: the count read again tells whether
    // another change followed it.
    void checkReplayedCount(const QString &path, const QJsonObject &answer);
    static AnswerReader::Fields answerFields(const QString &path);
    void takeEntry(const QJsonObject &answer);
    void dropPending();

    QVariantList m_documents;
    QVariantMap m_document;
    QVariantMap m_review;
    QVariantMap m_product;
    QJsonObject m_pendingBody;
    QString m_pendingPath;
    // The held write went out again: an earlier send of it may have been saved.
    bool m_pendingResent = false;
    bool m_busy = false;
    int m_page = 1;
    int m_total = 0;
};
