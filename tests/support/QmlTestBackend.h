#pragma once

#include "AccountsController.h"
#include "ApiClient.h"
#include "AppSettings.h"
#include "BusinessController.h"
#include "CatalogController.h"
#include "CommerceController.h"
#include "CountController.h"
#include "DocumentsController.h"
#include "FakeServer.h"
#include "FieldController.h"
#include "FileSaver.h"
#include "FinanceController.h"
#include "FxController.h"
#include "HrController.h"
#include "ImportController.h"
#include "InventoryController.h"
#include "LabelController.h"
#include "LookupController.h"
#include "PhotoController.h"
#include "PackagingController.h"
#include "PosController.h"
#include "PurchaseController.h"
#include "ProductDetailsController.h"
#include "RecordingFileOpener.h"
#include "ReferenceController.h"
#include "ReportsController.h"
#include "ScannerController.h"
#include "SessionManager.h"

#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class SessionRig;
struct FakeScannerSeams;

// The client's core as QML tests see it: a `SessionRig` (a fake server on
// loopback, the REST client, local settings over a temporary install folder
// and a session manager with an in-memory vault) and the lookup service. The
// settings store is emptied when the fixture is made, so every fixture starts
// from a fresh device. QML tests create it, add routes, sign in and read what
// the server received.
//
// The inventory, exchange-rate, user accounts, product card, reference data,
// photo, packaging, finance, HR, reports, point-of-sale, sales, catalog, count,
// document, label and commerce controllers and the code reader (with a fake
// camera) are built on the same session the first time a test asks for them,
// so tests that do not use them see no requests of theirs. The user list
// answers an empty page from the moment the accounts controller is built until
// a test sets its own.
//
// A response description (a map) says what a route answers:
//   json     the JSON body (object or array)
//   status   HTTP status (default 200, or 400 with "error")
//   error    a message: answer with the server's error body instead of json
//   held     wait for release() before answering
//   delayMs  wait this long before answering
//   body, contentType  answer these bytes (the text as UTF-8) instead of json
//   bodyFile  with contentType: answer the bytes of this file (a URL) instead
//   hangUp   no answer: the connection is closed once the request is read
class QmlTestBackend : public QObject
{
    Q_OBJECT

    Q_PROPERTY(LookupController *lookup READ lookup CONSTANT)
    Q_PROPERTY(SessionManager *session READ session CONSTANT)
    Q_PROPERTY(ApiClient *api READ api CONSTANT)
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(InventoryController *inventory READ inventory CONSTANT)
    Q_PROPERTY(PurchaseController *purchases READ purchases CONSTANT)
    Q_PROPERTY(FxController *fx READ fx CONSTANT)
    Q_PROPERTY(AccountsController *accounts READ accounts CONSTANT)
    Q_PROPERTY(ProductDetailsController *productDetails READ productDetails CONSTANT)
    Q_PROPERTY(ReferenceController *references READ references CONSTANT)
    Q_PROPERTY(PhotoController *photos READ photos CONSTANT)
    Q_PROPERTY(ImportController *imports READ imports CONSTANT)
    Q_PROPERTY(FileOpener *opener READ opener CONSTANT)
    Q_PROPERTY(FinanceController *finance READ finance CONSTANT)
    Q_PROPERTY(FinanceController *treasury READ treasury CONSTANT)
    Q_PROPERTY(HrController *hr READ hr CONSTANT)
    Q_PROPERTY(FieldController *field READ field CONSTANT)
    Q_PROPERTY(ReportsController *reports READ reports CONSTANT)
    Q_PROPERTY(PackagingController *packaging READ packaging CONSTANT)
    Q_PROPERTY(PosController *pos READ pos CONSTANT)
    Q_PROPERTY(BusinessController *business READ business CONSTANT)
    Q_PROPERTY(CatalogController *catalogs READ catalogs CONSTANT)
    Q_PROPERTY(CountController *counts READ counts CONSTANT)
    Q_PROPERTY(LabelController *labels READ labels CONSTANT)
    Q_PROPERTY(CommerceController *commerce READ commerce CONSTANT)
    Q_PROPERTY(DocumentsController *documents READ documents CONSTANT)
    Q_PROPERTY(ScannerController *scanner READ scanner CONSTANT)
    Q_PROPERTY(QString serverAddress READ serverAddress CONSTANT)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestsChanged)

public:
    explicit QmlTestBackend(QObject *parent = nullptr);
    ~QmlTestBackend() override;

    LookupController *lookup() const { return m_lookup.get(); }
    SessionManager *session() const;
    ApiClient *api() const;
    AppSettings *settings() const;
    InventoryController *inventory();
    PurchaseController *purchases();
    FxController *fx();
    AccountsController *accounts();
    ProductDetailsController *productDetails();
    ReferenceController *references();
    PhotoController *photos();
    ImportController *imports();
    FileOpener *opener();
    FinanceController *finance();
    // The finance controller over "/api/v1/treasury/".
    FinanceController *treasury();
    HrController *hr();
    FieldController *field();
    ReportsController *reports();
    PackagingController *packaging();
    PosController *pos();
    BusinessController *business();
    CatalogController *catalogs();
    CountController *counts();
    LabelController *labels();
    CommerceController *commerce();
    // The document centre, saving through the backend's saver and opening
    // through its recording opener.
    DocumentsController *documents();
    // The code reader, with a fake camera.
    ScannerController *scanner();
    QString serverAddress() const;
    int requestCount() const;

    // The core under the properties, for fixtures built on this one.
    SessionRig &rig() const { return *m_rig; }

    // Answers `method` `path` with `json`; `options` as in a response description.
    Q_INVOKABLE void route(const QString &method, const QString &path, const QJSValue &json,
        const QVariantMap &options = QVariantMap());
    // Answers with the server's error body.
    Q_INVOKABLE void routeError(
        const QString &method, const QString &path, int status, const QString &message);
    // Calls `handler(request)` for each request; it returns a response description.
    Q_INVOKABLE void routeFunction(
        const QString &method, const QString &path, const QJSValue &handler);
    Q_INVOKABLE void clearRoutes();
    // The point-of-sale controller follows the receipt of sale `id`, as
    // when the sales controller has opened it.
    Q_INVOKABLE void openPosSale(const QString &id);
    // `lines` as if the cash-register bridge wrote them to its output.
    Q_INVOKABLE void feedPosBridge(const QString &lines);
    // The user list answer: {"items": users, "total": total}.
    Q_INVOKABLE void setUsers(const QVariantList &users, int total, bool held = false);

    // What `opener` was asked to open, oldest first, as text.
    Q_INVOKABLE QStringList openedUrls() const;

    // Files of a folder of the backend's own: `writeFile` writes `text` as
    // UTF-8 to `name` (a path inside the folder) and returns its URL,
    // `fileUrl` names one that need not exist, `fileText` reads one back (""
    // when it is missing).
    Q_INVOKABLE QUrl writeFile(const QString &name, const QString &text);
    Q_INVOKABLE QUrl fileUrl(const QString &name) const;
    Q_INVOKABLE QString fileText(const QString &name) const;
    // Makes the folder `name` (with the folders above it) in the backend's
    // folder and returns its URL.
    Q_INVOKABLE QUrl makeFolder(const QString &name);
    // The text of any local file ("" when it is missing).
    Q_INVOKABLE QString textAt(const QUrl &file) const;
    // Writes `text` to `file` through the saver the controllers use; false
    // when nothing was saved.
    Q_INVOKABLE bool saveThroughSaver(const QUrl &file, const QString &text);
    // Forgets the folders that the file choosers remembered.
    Q_INVOKABLE void forgetSaveFolders();
    // Fixes the instant that the reports controller reads as now (ISO 8601);
    // an empty text gives it the system's clock again.
    Q_INVOKABLE void setReportsNow(const QString &instant);
    // Fixes the instant that the documents controller reads as now (ISO
    // 8601); an empty text gives it the system's clock again.
    Q_INVOKABLE void setDocumentsNow(const QString &instant);

    // Every request received, oldest first, as maps of "method", "target" (as
    // sent), "path" (decoded), "query" (decoded values by key), "headers"
    // (lower-case names) and "body" (text) with "json" (the body parsed).
    Q_INVOKABLE QVariantList requests() const;
    Q_INVOKABLE QVariantList requestsTo(const QString &path) const;
    Q_INVOKABLE QVariantMap lastRequest() const;
    Q_INVOKABLE void clearRequests();

    // Held answers wait in arrival order.
    Q_INVOKABLE int heldCount() const;
    Q_INVOKABLE void release(int index = 0);
    Q_INVOKABLE void releaseAll();
    // Requests the REST client has sent and not yet settled.
    Q_INVOKABLE int repliesAwaited() const;
    // The CPU time this thread (the window's, in a QML test) has used, in
    // milliseconds: what a step costs the window, whatever else the machine
    // is doing.
    Q_INVOKABLE double threadCpuMs() const;

    // Adds the sign-in routes (token and profile) and starts a sign-in against
    // the fake server; `session.authenticated` turns true when it is done.
    // `options`: "id" (the user's id, default "u-1"), "hrAccess" (false) and
    // "remember": true or false signs in as with "Beni hatırla" ticked or
    // unticked; without it the sign-in leaves a remembered one alone.
    Q_INVOKABLE void signIn(const QString &username = QStringLiteral("ayse"),
        const QString &role = QStringLiteral("MASTER"), const QVariantMap &options = {});
    Q_INVOKABLE void signOut();

    // The in-memory vault.
    Q_INVOKABLE QString accountKey(const QString &server, const QString &username) const;
    // Stores a remembered sign-in as a successful "Beni hatırla" would.
    Q_INVOKABLE void remember(
        const QString &server, const QString &username, const QString &password);
    Q_INVOKABLE bool vaultContains(const QString &key) const;
    Q_INVOKABLE int storedCredentials() const;
    Q_INVOKABLE QStringList vaultCalls() const;
    // Makes the vault's reads, writes and removals fail (or work again).
    Q_INVOKABLE void setVaultFails(bool read, bool write, bool remove);
    Q_INVOKABLE void holdVault();
    Q_INVOKABLE void releaseVault();

signals:
    void requestsChanged();

private:
    FakeResponse describe(const QVariantMap &description) const;
    static QVariantMap toMap(const FakeRequest &request);

    std::unique_ptr<SessionRig> m_rig;
    std::unique_ptr<LookupController> m_lookup;
    std::unique_ptr<InventoryController> m_inventory;
    std::unique_ptr<PurchaseController> m_purchases;
    std::unique_ptr<FxController> m_fx;
    std::unique_ptr<AccountsController> m_accounts;
    std::unique_ptr<ProductDetailsController> m_productDetails;
    std::unique_ptr<ReferenceController> m_references;
    FileSaver m_saver;
    RecordingFileOpener m_opener;
    QTemporaryDir m_files;
    std::unique_ptr<PhotoController> m_photos;
    std::unique_ptr<ImportController> m_imports;
    std::unique_ptr<ReportsController> m_reports;
    std::unique_ptr<FinanceController> m_finance;
    std::unique_ptr<FinanceController> m_treasury;
    std::unique_ptr<HrController> m_hr;
    std::unique_ptr<PackagingController> m_packaging;
    std::unique_ptr<PosController> m_pos;
    std::unique_ptr<BusinessController> m_business;
    std::unique_ptr<CatalogController> m_catalogs;
    std::unique_ptr<CountController> m_counts;
    std::unique_ptr<LabelController> m_labels;
    std::unique_ptr<CommerceController> m_commerce;
    std::unique_ptr<DocumentsController> m_documents;
    std::unique_ptr<FakeScannerSeams> m_scannerFakes;
    std::unique_ptr<ScannerController> m_scanner;
    std::unique_ptr<FieldController> m_field;
};
