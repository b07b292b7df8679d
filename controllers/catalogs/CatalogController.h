#pragma once

#include "AreaController.h"
#include "FileWork.h"
#include "ListQuery.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

#include <functional>
#include <QVariantMap>

struct ApiResult;
struct CatalogUpload;

// The one controller behind the catalog and pricing screens: catalog and
// entry lists, the server's plans (previews of prices, shelf counts and file
// imports, read page by page and applied by their token), price rules,
// supplier discounts and code links. Every write goes out as one kept
// request that an unknown outcome holds for a byte-identical retry; every
// read counts only while it is the newest of its kind. Its maps belong to
// whichever screen asked last.
class CatalogController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")
    Q_PROPERTY(QVariantMap data READ data NOTIFY changed)
    // Which list `data` holds, so that a page shows its rows only under the
    // record they belong to: "list" is "catalogs", "entries" or "worksheet"
    // (empty for none), "catalog" the catalog's id ("" for every catalog)
    // and "supplier" the worksheet's supplier.
    Q_PROPERTY(QVariantMap dataScope READ dataScope NOTIFY changed)
    Q_PROPERTY(QVariantMap plan READ plan NOTIFY changed)
    Q_PROPERTY(QVariantMap rule READ rule NOTIFY changed)
    // A supplier discount that was told not saved (or not known) because
    // another change came between: {"supplier_id", "discount_rate" (the
    // rate the supplier has now), "typed" (the rate the person sent)}; empty
    // otherwise. A step that would save the typed rate on its way asks first.
    Q_PROPERTY(QVariantMap discountConflict READ discountConflict NOTIFY changed)
    Q_PROPERTY(QVariantMap example READ example NOTIFY changed)
    Q_PROPERTY(QVariantMap prices READ prices NOTIFY changed)
    Q_PROPERTY(QVariantMap thumbnails READ thumbnails NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of `data` answer a read of its list or worksheet (none
    // included): only then may a page say the list is empty.
    Q_PROPERTY(bool dataRead READ dataRead NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY changed)

public:
    // A write may take this long; the REST client holds it to its own limit.
    static constexpr int WriteDeadlineMs = 180000;
    static constexpr int DefaultPageSize = 20;
    static constexpr int MaxPageSize = 100;
    static constexpr int MaxSearchLength = 128;
    // A thumbnail larger than this is not kept.
    static constexpr qsizetype MaxThumbnailBytes = 600000;
    static constexpr int ThumbnailDeadlineMs = 20000;

    CatalogController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // The last list page, or the worksheet.
    QVariantMap data() const { return m_data; }
    QVariantMap dataScope() const { return m_dataScope; }
    // The current server plan page; after an apply it carries "result".
    QVariantMap plan() const { return m_plan; }
    // The current price rule, or the last discount answer.
    QVariantMap rule() const { return m_rule; }
    QVariantMap discountConflict() const { return m_discountConflict; }
    QVariantMap example() const { return m_example; }
    QVariantMap prices() const { return m_prices; }
    QVariantMap thumbnails() const { return m_thumbnails; }
    bool busy() const { return m_busy; }
    bool dataRead() const { return m_dataQuery.read(); }
    int pageSize() const { return m_pageSize; }

    // A list or plan answer as it is kept: an object's "items" cut to its own
    // "page_size" (20 when missing, held to 1…100); anything but an object
    // gives an empty map.
    static QVariantMap boundedPage(const QJsonValue &reply, int asked);

    // 20, 50 or 100 rows a page; the caller reads its page again.
    Q_INVOKABLE void setPageSize(int size);
    // The catalog list, or with a catalog id the entries of that catalog.
    Q_INVOKABLE void load(const QString &catalogId = QString(), const QString &search = QString(),
        int page = 1, const QString &status = QString());
    // The supplier's price worksheet, a catalog's or with no catalog id every
    // catalog's, with the cover thumbnails of the page's linked rows.
    Q_INVOKABLE void loadWorksheet(const QString &catalogId, const QString &supplierId,
        const QString &search = QString(), int page = 1, const QString &category = QString(),
        const QString &warehouseId = QString());
    // One price worked out by the server from a catalog price and rates.
    Q_INVOKABLE void calculate(const QVariantMap &values);
    // Drops the example and any calculation still on its way.
    Q_INVOKABLE void invalidateExample();
    // A product's sale prices and its cover thumbnail.
    Q_INVOKABLE void loadPrices(const QString &productId);
    // The product of a typed or scanned code, announced by productResolved.
    Q_INVOKABLE void resolveCode(const QString &code);
    Q_INVOKABLE void loadRule(const QString &supplierId, const QString &manufacturerId,
        const QString &productId = QString(), const QString &category = QString());
    Q_INVOKABLE void saveRule(
        const QString &supplierId, const QString &manufacturerId, const QVariantMap &values);
    Q_INVOKABLE void saveSupplierDiscount(
        const QString &supplierId, const QString &rate, int revision);
    // Links a catalog entry to a product, acknowledging the entry's warnings.
    Q_INVOKABLE void link(const QVariantMap &entry, const QVariantMap &product);
    Q_INVOKABLE void previewPrices(const QVariantMap &values);
    Q_INVOKABLE void previewManual(const QVariantMap &values);
    Q_INVOKABLE void previewShelf(const QVariantMap &values);
    // A catalog JSON file, or a supplier workbook when its name ends in ".xlsx".
    Q_INVOKABLE void previewImport(const QUrl &file);
    Q_INVOKABLE void previewPackage(const QUrl &file);
    // `mode` "CATALOG" creates and updates products; "PRICES" only prices.
    Q_INVOKABLE void previewWorkbook(
        const QUrl &file, const QString &mode = QStringLiteral("CATALOG"));
    Q_INVOKABLE void previewPdf(const QUrl &file, const QString &manufacturerCode,
        const QString &priceBasis, const QString &unitCode);
    Q_INVOKABLE void planPage(int page);
    Q_INVOKABLE void applyPlan();
    // Sends the kept write again: same method, target, content type and bytes.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void invalidatePlan();

signals:
    void saved();
    void supplierDiscountSaved(const QVariantMap &result);
    void productResolved(const QVariantMap &product);
    // A code found no product, or its resolution failed: the trimmed code and
    // the sentence to show where it was typed.
    void codeUnresolved(const QString &code, const QString &sentence);
    void calculated(const QVariantMap &result);

protected:
    void dropSessionState() override;

private:
    // The one write whose outcome the controller waits for; a write is kept
    // exactly while `path` is not empty.
    struct KeptWrite
    {
        QString path; // with its query
        QString kind; // "plan", "applied", "rule", "discount" or "link"
        QByteArray body;
        QByteArray method;
        QByteArray contentType;
        // Where the record the write changes is read again ("" for none),
        // and whether a send of it got no answer: the answer to a later send
        // may then be the first one's, replayed by its key.
        QString reread;
        bool uncertain = false;
    };

    bool signedIn() const;
    bool roleGatePasses() const;
    // A read's answer in `failed` and `message`.
    void noteRead(const ApiResult &result);
    // A list or worksheet read answered: false when a newer read was sent
    // since; else its rows are taken, or after a failure only those of its
    // query kept.
    bool takeList(quint64 generation, const ApiResult &result);
    // A JSON write with a fresh idempotency key in its body.
    // Keeps and sends a write; a link is about the catalog shown and named
    // by its `entry`.
    // `reread` is where the record written is read again.
    void write(const QString &suffix, QJsonObject values, const QString &kind,
        const QByteArray &method, const QVariantMap &entry = {}, const QString &reread = {});
    // The same with its body made already, its idempotency key in it.
    void sendJson(const QString &suffix, const QByteArray &body, const QString &kind,
        const QByteArray &method, const QVariantMap &entry = {}, const QString &reread = {});
    // The cover thumbnail of `productId`, kept while `current` says the read
    // it belongs to still counts; `alone` makes it the map's one entry.
    void fetchThumbnail(const QString &productId, const QString &photoId,
        const std::function<bool()> &current, bool alone);
    // A chosen file made ready by `make` on the file thread, the controller
    // busy meanwhile, then sent with `sendUpload`.
    void readUpload(std::function<CatalogUpload()> make, bool dropPlan);
    // A chosen file's bytes as they are, the key and parameters in the query;
    // `dropPlan` empties the plan shown as the upload leaves.
    void sendUpload(const CatalogUpload &upload, bool dropPlan);
    // The sentence of a chosen file that cannot be used; nothing is sent.
    void refuseFile(const QString &sentence);
    void sendWrite();
    void handleWrite(const ApiResult &result);
    void applySuccess(const QString &kind, const QJsonObject &reply);
    // A supplier's discount sent again and refused as a conflict: the
    // discount read again tells whether the edit `sent` on `base` (the
    // discount as read before it) was saved, not saved, or not known.
    void checkDiscountConflict(const QJsonObject &sent, const QJsonObject &base);
    // The sheet shows `discount`, when it is of the sheet's supplier: its
    // rate, revision and time, and the rate on every row.
    void showDiscount(const QVariantMap &discount);
    // The supplier's discount as the server holds it now ("discount_rate",
    // "revision", "updated_at"), handed to `then`; empty when it could not
    // be read.
    void readDiscountNow(
        const QString &supplierId, const std::function<void(const QJsonObject &)> &then);
    // A write answered after an earlier send of it was lost: the answer may
    // be that send's, replayed by its key. The record is read again at
    // `reread`, and what changed since is told with what it holds now.
    void checkSince(const QString &kind, const QString &reread, const QJsonObject &reply);
    void dropWrite();
    // Brings the shared `pending` flag in line with the kept write without an
    // announcement of its own: the caller emits `changed` once, after the
    // signals of an outcome.
    void syncPending();

    QVariantMap m_data;
    // The list `m_data` holds (the catalogs, or one catalog's entries), by
    // its path; empty when it holds none, as for a worksheet.
    QString m_dataList;
    QVariantMap m_dataScope;
    // The query whose rows `m_data` holds.
    ListQuery m_dataQuery;
    QVariantMap m_plan;
    QVariantMap m_rule;
    QVariantMap m_discountConflict;
    QVariantMap m_example;
    QVariantMap m_prices;
    QVariantMap m_thumbnails;
    KeptWrite m_write;
    // The kept write is being sent again: its answer may be the first one
    // replayed by its key.
    bool m_writeResent = false;
    // Reply generations: an answer counts only while its number is current.
    // `load` and `planPage` share the list generation.
    quint64 m_listGeneration = 0;
    quint64 m_pricesGeneration = 0;
    quint64 m_exampleGeneration = 0;
    quint64 m_ruleGeneration = 0;
    quint64 m_writeGeneration = 0;
    quint64 m_resolveGeneration = 0;
    bool m_busy = false;
    int m_pageSize = DefaultPageSize;
    // Where a chosen catalog file is read and made ready, one at a time; what
    // a session that ended had chosen is not sent.
    FileWork m_files { this, QStringLiteral("CatalogController files") };
};
