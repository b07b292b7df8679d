#pragma once

#include "AreaController.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

struct ApiResult;

// Exchange rates, a product's foreign-currency reference prices and the
// server's plans that reprice products by a rate. Rates are read by anyone
// signed in; the basis and the plan need a writing role. Every write goes
// out as one kept request that an unknown outcome holds for a retry with the
// same body.
class FxController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap rates READ rates NOTIFY ratesChanged)
    Q_PROPERTY(QString rateMessage READ rateMessage NOTIFY ratesChanged)
    Q_PROPERTY(bool ratesBusy READ ratesBusy NOTIFY ratesChanged)
    Q_PROPERTY(QVariantMap plan READ plan NOTIFY changed)
    Q_PROPERTY(QVariantMap basis READ basis NOTIFY changed)
    Q_PROPERTY(QVariantMap result READ result NOTIFY changed)
    Q_PROPERTY(QVariantMap planRecord READ planRecord NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    FxController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // The server's last rates answer, taken as it comes.
    QVariantMap rates() const { return m_rates; }
    // Why the last rates request failed; empty after a successful one.
    QString rateMessage() const { return m_rateMessage; }
    bool ratesBusy() const { return m_ratesBusy; }
    // The price plan page shown; after an apply it carries "result".
    QVariantMap plan() const { return m_plan; }
    // The reference prices of the product last read or saved.
    QVariantMap basis() const { return m_basis; }
    // The answer of the last successful write.
    QVariantMap result() const { return m_result; }
    // The product the plan is about ({"id", "name"}), or every product a
    // search finds ("id" empty); empty without a plan.
    QVariantMap planRecord() const { return m_planRecord; }
    bool busy() const { return m_busy; }

    // A writing role, nothing in flight and no write held.
    bool writable() const;

    // Reads the server's current rates, then asks it to refresh them; with
    // `refresh` only the refresh is asked for. One request at a time.
    Q_INVOKABLE void loadRates(bool refresh = false);
    Q_INVOKABLE void loadBasis(const QString &productId);
    // Saves the reference prices of the product whose basis is held;
    // `productName` names the product while the save is held.
    Q_INVOKABLE void saveBasis(
        const QString &productId, const QVariantMap &fields, const QString &productName = {});
    // Asks for a plan of `fields`; a plan of one product ("product_ids") is
    // about that product, named `productName`, and one of a search about
    // every product it finds.
    Q_INVOKABLE void previewPrices(const QVariantMap &fields, const QString &productName = {});
    Q_INVOKABLE void loadPlanPage(int page);
    Q_INVOKABLE void applyPrices();
    // Sends the held write again, with its key and body unchanged. Its
    // outcome shows in the view where it was pressed; pressed in another
    // view than the one that sent it, that view, when closed, shows the
    // outcome with its result (a plan, a basis) at its next opening too.
    Q_INVOKABLE void retry();
    // A view opens (AreaController::beginVisit); the held write, and an
    // outcome that its view has not yet shown, go to this opening of it.
    Q_INVOKABLE QString beginVisit(const QString &name);
    Q_INVOKABLE void resetPlan();

signals:
    void ratesChanged();
    void basisLoaded();
    void saved();

protected:
    void dropSessionState() override;

private:
    // The one write whose outcome the controller waits for; held exactly
    // while `pending` is true.
    struct KeptWrite
    {
        QString kind; // "PREVIEW", "BASIS" or "PRICES"
        QByteArray method;
        QString path;
        QJsonObject body;
        // The opening of the view that sent it, which shows its result.
        QString home;
        // The last retry was pressed in another view than `home`.
        bool retriedElsewhere = false;
        // A send of it got no answer: the answer to a later send may be the
        // first one's, replayed by its key.
        bool uncertain = false;
    };

    bool signedIn() const;
    void handleRates(bool refresh, const ApiResult &result);
    // Keeps and sends the write of `kind`, about `record` ({"id", "name"}).
    void start(const QString &kind, const QByteArray &method, const QString &path,
        const QJsonObject &body, const QVariantMap &record);
    void send();
    void handleWrite(const ApiResult &result);
    // A basis saved by a send after one whose answer was lost: the answer
    // may be that send's, replayed by its key. The basis is read again at
    // `path`, and what changed since is told with what it holds now.
    void checkBasisSince(const QString &path, const QJsonObject &answer);
    // Brings the shared `pending` flag in line without an announcement of its
    // own: the caller emits `changed` once, after the outcome's signals.
    void setPendingQuietly(bool pending);

    QVariantMap m_rates;
    QVariantMap m_plan;
    QVariantMap m_basis;
    QVariantMap m_result;
    QVariantMap m_planRecord;
    QString m_rateMessage;
    KeptWrite m_write;
    // The view (by name) whose result a retry answered while it was closed.
    QString m_unseenBy;
    bool m_ratesBusy = false;
    bool m_busy = false;
    // An answer counts only while the numbers it was sent under are current.
    quint64 m_sessionGeneration = 0;
    quint64 m_ratesGeneration = 0;
    quint64 m_basisGeneration = 0;
};
