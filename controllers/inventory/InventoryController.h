#pragma once

#include "CreateCheck.h"
#include "HeldWrite.h"
#include "ListQuery.h"
#include "ProductsModel.h"
#include "RequestOwners.h"
#include "StockMovementsModel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class ApiClient;
class SessionManager;
struct ApiResult;

// The stock ledger of the client: the reference data (units, categories, tax
// rates, warehouses) and the working warehouse, the product list with the
// balances of that warehouse, its stock receipts and issues, its movement
// history and summary, and one notification that reports how the
// inventory's requests went.
class InventoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(ProductsModel *products READ products CONSTANT)
    Q_PROPERTY(StockMovementsModel *history READ history CONSTANT)
    Q_PROPERTY(QVariantList units READ units NOTIFY stateChanged)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY stateChanged)
    Q_PROPERTY(QVariantList taxes READ taxes NOTIFY stateChanged)
    Q_PROPERTY(QVariantList warehouses READ warehouses NOTIFY stateChanged)
    Q_PROPERTY(QString warehouseId READ warehouseId WRITE setWarehouseId NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool movementPending READ movementPending NOTIFY stateChanged)
    Q_PROPERTY(QString notification READ notification NOTIFY stateChanged)
    Q_PROPERTY(QString notificationContext READ notificationContext NOTIFY stateChanged)
    Q_PROPERTY(bool notificationError READ notificationError NOTIFY stateChanged)
    Q_PROPERTY(bool notificationUncertain READ notificationUncertain NOTIFY stateChanged)
    Q_PROPERTY(QString notificationOwner READ notificationOwner NOTIFY stateChanged)
    Q_PROPERTY(int productsPage READ productsPage NOTIFY stateChanged)
    Q_PROPERTY(int productsTotal READ productsTotal NOTIFY stateChanged)
    Q_PROPERTY(QString productSearch READ productSearch NOTIFY stateChanged)
    Q_PROPERTY(bool includeInactive READ includeInactive NOTIFY stateChanged)
    Q_PROPERTY(int productsPages READ productsPages NOTIFY stateChanged)
    Q_PROPERTY(int productsPageSize READ productsPageSize NOTIFY stateChanged)
    Q_PROPERTY(int historyPage READ historyPage NOTIFY stateChanged)
    Q_PROPERTY(int historyTotal READ historyTotal NOTIFY stateChanged)
    Q_PROPERTY(int historyPages READ historyPages NOTIFY stateChanged)
    // How many movements the server sent for the history page when it sent
    // more than the page holds; 0 otherwise.
    Q_PROPERTY(int historySent READ historySent NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY stateChanged)
    // The last read of the product list, or of the stock history, failed: a
    // page that shows it again reads it afresh.
    Q_PROPERTY(bool productsFailed READ productsFailed NOTIFY stateChanged)
    Q_PROPERTY(bool historyFailed READ historyFailed NOTIFY stateChanged)
    // The rows of the product list, or of the stock history, answer a read
    // of it (none included): only then may the page say the list is empty.
    // Both wait on the reference data, and are not read before they are in.
    Q_PROPERTY(bool productsRead READ productsRead NOTIFY stateChanged)
    Q_PROPERTY(bool historyRead READ historyRead NOTIFY stateChanged)
    // The products the server sent for the page shown when it sent more than
    // the page holds (the list keeps only the page); 0 otherwise.
    Q_PROPERTY(int productsSent READ productsSent NOTIFY stateChanged)
    // The notification tells why the reference data, which every page of its
    // context waits on, could not be read: each of those pages shows it,
    // whichever page was open when the read failed.
    Q_PROPERTY(bool notificationShared READ notificationShared NOTIFY stateChanged)
    // Why the reference data could not be read (the sentence of the failed
    // read, or that units or warehouses are missing); "" once they are in.
    // It stays when the notification is closed: the lists that wait on the
    // reference data keep saying why.
    Q_PROPERTY(QString referenceError READ referenceError NOTIFY stateChanged)
    // A product save whose outcome is unknown is kept: `retryProduct` sends
    // it again unchanged, and no other product save goes meanwhile.
    Q_PROPERTY(bool productPending READ productPending NOTIFY stateChanged)
    // The kept save is a new product that may have been saved and was not
    // found under its stock code: `retryProduct` only looks for it again,
    // and `sendProductAgain` sends it by the person's choice.
    Q_PROPERTY(bool productUnresolved READ productUnresolved NOTIFY stateChanged)
    // The last product save was refused because the record had changed on
    // the server since it was read.
    Q_PROPERTY(bool productConflict READ productConflict NOTIFY stateChanged)

public:
    using QueryItems = QList<QPair<QString, QString>>;

    // The first page of the server's lists that the controller keeps, the
    // rows of a movement page and the products of one balance read.
    static constexpr int ListPageSize = 20;
    // The search text that lists exactly one product: this, then its id.
    static constexpr const char *ProductKeyPrefix = "yarnelit:product:";

    InventoryController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    ProductsModel *products() { return &m_products; }
    StockMovementsModel *history() { return &m_history; }
    QVariantList units() const { return m_units; }
    QVariantList categories() const { return m_categories; }
    QVariantList taxes() const { return m_taxes; }
    QVariantList warehouses() const { return m_warehouses; }
    QString warehouseId() const { return m_warehouseId; }
    bool ready() const { return m_ready; }
    bool busy() const
    {
        return m_referenceBusy || m_productsBusy || m_historyBusy || m_summaryBusy;
    }
    bool saving() const { return m_saving; }
    bool movementPending() const { return m_movementPending; }
    QString notification() const { return m_notification; }
    QString notificationContext() const { return m_notificationContext; }
    bool notificationError() const { return m_notificationError; }
    // The failure told is a write that may have been carried out all the same.
    bool notificationUncertain() const { return m_notificationUncertain; }
    // The visit whose request the notification answers ("" for none).
    QString notificationOwner() const { return m_notificationOwner; }
    int productsPage() const { return m_productsPage; }
    int productsTotal() const { return m_productsTotal; }
    QString productSearch() const { return m_productSearch; }
    bool includeInactive() const { return m_includeInactive; }
    int productsPages() const;
    int productsPageSize() const { return m_productsPageSize; }
    int historyPage() const { return m_historyPage; }
    int historyTotal() const { return m_historyTotal; }
    int historySent() const { return m_historySent; }
    int historyPages() const;
    QVariantMap summary() const { return m_summary; }
    bool productsFailed() const { return m_productsQuery.failed(); }
    bool historyFailed() const { return m_historyQuery.failed(); }
    bool productsRead() const { return m_productsQuery.read(); }
    bool historyRead() const { return m_historyQuery.read(); }
    int productsSent() const { return m_productsSent; }
    bool notificationShared() const { return m_notificationShared; }
    QString referenceError() const { return m_referenceError; }
    bool productPending() const { return !m_heldProduct.isEmpty(); }
    bool productUnresolved() const
    {
        return productPending() && !m_productCreates.unresolved().isEmpty();
    }
    bool productConflict() const { return m_productConflict; }

    // Makes `id` the working warehouse when it is listed and no movement is held.
    void setWarehouseId(const QString &id);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void reloadReferenceData();
    // Reads everything again, the reference data first, then the lists; a
    // reference read that must wait for a write runs after it, the lists now.
    Q_INVOKABLE void reloadAll();
    Q_INVOKABLE void chooseWarehouse(const QVariantMap &warehouse);
    Q_INVOKABLE void dismissNotification();
    // A page that shows the notification opens (its tag for this opening)
    // or closes; the requests sent meanwhile are its own.
    Q_INVOKABLE QString beginVisit(const QString &name);
    Q_INVOKABLE void endVisit(const QString &tag);

    // A new search of the product list from page 1.
    Q_INVOKABLE void searchProducts(const QString &text, bool includeInactive = false);
    // Lists the one product that has `code`.
    Q_INVOKABLE void resolveCode(const QString &code);
    Q_INVOKABLE void setProductsPage(int page);
    Q_INVOKABLE void setProductsPageSize(int size);
    // Creates a product (`original` without an id) or sends what the editor
    // changed of `original`; the answer comes as `productSaved`. `started`
    // holds the values the form started from: a key that `original` lacks is
    // sent only when its value differs from there, so a field the person left
    // alone never empties what the server holds.
    Q_INVOKABLE void saveProduct(const QVariantMap &original, const QVariantMap &values,
        const QVariantMap &started = QVariantMap());
    // Sends the kept product save again, the same body with the same version.
    // A new product whose create may have been carried out is looked for
    // under its stock code at once, and again here: found as sent, it is the
    // first send carried out; not found, it is not sent.
    Q_INVOKABLE void retryProduct();
    // The person chose to send the unresolved new product again, knowing
    // that a second product may come of it: it is looked for once more first.
    Q_INVOKABLE void sendProductAgain();
    // Reads the whole record of product `id` (the product list searched with
    // the product's key); the answer comes as `productRead`, also when
    // another read was asked for meanwhile.
    Q_INVOKABLE void readProduct(const QString &id);

    // Records a receipt (true) or an issue of the working warehouse, kept
    // until the server answers definitely.
    Q_INVOKABLE void submitMovement(bool receipt, const QString &productId, const QString &quantity,
        const QString &unitCost, const QString &note, const QString &packagingId = QString(),
        const QString &expectedUnitId = QString());
    // Sends the kept movement again, unchanged.
    Q_INVOKABLE void retryMovement();
    // The history of one product ("" for all) from page 1.
    Q_INVOKABLE void showHistory(const QString &productId = QString());
    Q_INVOKABLE void setHistoryPage(int page);

    // The `field` (as text) of the first entry of `list` whose `id`, as text,
    // is exactly `id`; "" when there is none.
    static QString lookup(const QVariantList &list, const QString &id, const QString &field);
    // `path`, "?" and the items in their order, keys and values fully encoded.
    static QString queryPath(const QString &path, const QueryItems &items);
    // A typed decimal as the server takes it: trimmed, every "," made a ".".
    static QString decimalText(const QString &text);

signals:
    void stateChanged();
    void productSaved(const QVariantMap &product);
    // The record that `readProduct(id)` asked for, or `error`, the sentence
    // of a failed read, with an empty record.
    void productRead(const QString &id, const QVariantMap &product, const QString &error);
    void movementSaved(const QVariantMap &movement);

private:
    friend class ControllerTestAccess;

    bool signedIn() const;
    // Sends through the REST client; the answer runs as the sending visit's.
    void requestForView(const QByteArray &method, const QString &path, const QJsonObject &body,
        QObject *context, const std::function<void(const ApiResult &)> &callback);
    // A read of `context` succeeded: a failure it showed goes.
    void readSucceeded(const QString &context);
    bool listed(const QString &id) const;
    void notify(const QString &text, bool error, const QString &context, bool uncertain = false);
    // The reference data could not be read, or lack what the lists need:
    // told on every page that waits on them.
    void notifyReferenceFailure(const QString &text);
    void setNotification(
        const QString &text, bool error, const QString &context, bool uncertain = false);
    void loadReference(int step, int generation);
    void handleReference(int step, int generation, const ApiResult &result);
    void finishReference();
    void resumeDeferredReload();
    void loadProducts();
    // `sent`: the products the server sent for the page when they were more
    // than the page, of which `rows` holds the page.
    void loadBalances(int chunk, int generation, const QList<QVariantMap> &rows,
        const QHash<QString, QString> &balances, int sent);
    void failProducts(const QString &message);
    // The editor's values as a product body: trimmed codes and name, decimals
    // with a point, blanks that the server stores as null.
    static QJsonObject productBody(QJsonObject values, const QJsonObject &original);
    void sendProduct();
    // Looks for the kept new product among the products listed under its
    // stock code, then takes it as saved, sends it (`sendIfMissing`), holds
    // it unresolved, or stops; `said` leads what is told when not found.
    void checkHeldProduct(bool sendIfMissing, const QString &said);
    void endProductCheck(const QString &sentence, bool error, bool uncertain);
    // A held change `held` sent again was refused as a conflict (`said`):
    // the product read again tells whether the earlier send was saved.
    void checkResentProduct(const QJsonObject &held, const QString &said);
    // A new product `sent` was refused (`refusal`) when sent again after its
    // earlier send never reached the server: what stands under its code is
    // read and told as another's.
    void readRefusedCreate(const QJsonObject &sent, const ApiResult &refusal);
    // How the held movement's cycle (core/HeldWrite) reaches this controller.
    HeldWrite::Port movementPort();
    // The movement `sent` answered definitely (a success, or a refusal;
    // `resent` after it went again): what it did is told.
    void movementAnswered(const QJsonObject &sent, const ApiResult &result, bool resent);
    // The kept movement, sent again, was answered with `movement`: the
    // product's balance read now tells whether another movement followed.
    void checkReplayedMovement(const QJsonObject &sent, const QJsonObject &movement);
    void loadHistory();
    void loadSummary();
    void setMovementPending(bool pending);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;

    QVariantList m_units;
    QVariantList m_categories;
    QVariantList m_taxes;
    QVariantList m_warehouses;
    QString m_warehouseId;
    bool m_ready = false;
    bool m_saving = false;
    // The receipt or issue last sent, held in the area's one cycle while its
    // outcome is unknown and sent again under its key.
    HeldWrite m_movement;
    bool m_movementPending = false;
    QString m_notification;
    QString m_notificationContext;
    bool m_notificationError = false;
    bool m_notificationUncertain = false;
    QString m_notificationOwner;
    bool m_notificationShared = false;
    QString m_referenceError;
    // The product save last sent ("method", "path", "body", and the "id" of
    // a change), kept while its outcome is unknown.
    QJsonObject m_heldProduct;
    // New products of this session whose create may have been carried out.
    CreateCheck m_productCreates;
    // The held product change went out again: a conflict may answer the
    // send before it, which the server took.
    bool m_productResent = false;
    // A send of the held change reached the server without a usable
    // answer: a product that holds it may be this change's.
    bool m_productCarried = false;
    // The held change's resend was refused and the product's read failed:
    // its retry reads again, and what was said of it.
    bool m_productLooks = false;
    QString m_productSaid;
    // The held new product's last send never reached the server.
    bool m_productNotSent = false;
    bool m_productConflict = false;
    RequestOwners m_owners;
    int m_productsPage = 1;
    int m_productsTotal = 0;
    int m_productsSent = 0;
    QString m_productSearch;
    bool m_includeInactive = false;
    int m_productsPageSize = ListPageSize;
    int m_historyPage = 1;
    int m_historyTotal = 0;
    int m_historySent = 0;
    QString m_historyProductId; // "" for every product
    QVariantMap m_summary;
    ProductsModel m_products;
    StockMovementsModel m_history;
    // The queries whose rows the two lists show.
    ListQuery m_productsQuery;
    ListQuery m_historyQuery;

    // A reference reload asked for while a write was under way, run once it is over.
    bool m_reloadDeferred = false;

    // One loading flag and one reply generation per kind of read.
    bool m_referenceBusy = false;
    bool m_productsBusy = false;
    bool m_historyBusy = false;
    bool m_summaryBusy = false;
    int m_referenceGeneration = 0;
    int m_productsGeneration = 0;
    int m_historyGeneration = 0;
    int m_summaryGeneration = 0;
    int m_productReadGeneration = 0;
};
