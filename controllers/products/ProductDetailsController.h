#pragma once

#include "ListQuery.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

class ApiClient;
class SessionManager;
struct ApiResult;

// The product card: one product's overview and one page of the section on
// screen, with the section filters and the grain of the period analysis. It
// only reads. The overview and the section are read side by side; each answer
// counts only while no newer read of its kind, and no clear, came after it.
class ProductDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QString productId READ productId NOTIFY changed)
    Q_PROPERTY(QVariantMap overview READ overview NOTIFY changed)
    Q_PROPERTY(QVariantMap listing READ listing NOTIFY changed)
    Q_PROPERTY(QString section READ section NOTIFY changed)
    Q_PROPERTY(QString grain READ grain NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of `listing` answer a read of its section (none included):
    // only then may a page say the list is empty.
    Q_PROPERTY(bool listingRead READ listingRead NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // A section keeps this many records of an answer; movements ask for as many.
    static constexpr int PageSize = 20;
    // The purchase search keeps this many UTF-16 units.
    static constexpr int MaxSearchLength = 128;

    ProductDetailsController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QString productId() const { return m_productId; }
    QVariantMap overview() const { return m_overview; }
    // One page of the section: while it is read, or after it failed or was
    // refused, only {"page": n}; after an answer the answer itself.
    QVariantMap listing() const { return m_listing; }
    QString section() const { return m_section; }
    QString grain() const { return m_grain; }
    bool busy() const { return m_overviewBusy || m_listingBusy; }
    bool listingRead() const { return m_listingQuery.read(); }
    // The overview's failure, then on a new line the section's.
    QString error() const;

    // Forgets the open product and opens `id` at page 1 of "stock", no filters.
    Q_INVOKABLE void openProduct(const QString &id);
    // Reads the overview again and the current section at its current page.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void showSection(const QString &section, int page = 1);
    // Stores the filters and shows page 1 of the current section.
    Q_INVOKABLE void filter(const QString &warehouseId, const QString &search, const QString &type);
    // "month" or "year": shows page 1 of "analysis" at that grain.
    Q_INVOKABLE void showAnalysis(const QString &grain);
    // What a navigation-history route keeps of the card.
    Q_INVOKABLE QVariantMap navigationState() const;
    // Opens what `navigationState` returned again.
    Q_INVOKABLE void restoreNavigation(const QVariantMap &state);
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    bool signedIn() const;
    void loadOverview();
    // The request path, with its query, of one page of a listed section.
    QString sectionPath(const QString &section, int page) const;
    void handleOverview(const ApiResult &outcome);
    void handleListing(const ApiResult &outcome, int page);

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    QString m_productId;
    QString m_section;
    QString m_filterWarehouseId;
    QString m_filterSearch;
    QString m_filterType;
    QString m_grain;
    QString m_overviewError;
    QString m_listingError;
    QVariantMap m_overview;
    QVariantMap m_listing;
    // The query whose rows `m_listing` holds.
    ListQuery m_listingQuery;
    // Raised by clear(); with the counter of its kind it names the newest read.
    quint64 m_openGeneration = 0;
    quint64 m_overviewGeneration = 0;
    quint64 m_listingGeneration = 0;
    bool m_overviewBusy = false;
    bool m_listingBusy = false;
};
