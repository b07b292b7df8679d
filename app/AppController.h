/*
 * Gathers the client's services and controllers as value members and gives QML constant pointers
 * to them. The API client, the settings, the session and the two file helpers come first, and the
 * controllers below them are built with the addresses of those they use. The order of the members
 * is therefore part of the design: whatever is pointed to must be declared above what receives its
 * address. The private methods link the controllers once they are built and keep the session told
 * of open writes.
 */
#pragma once

#include "AccountsController.h"
#include "ApiClient.h"
#include "AppSettings.h"
#include "BusinessController.h"
#include "CatalogController.h"
#include "CommerceController.h"
#include "CountController.h"
#include "DocumentsController.h"
#include "FieldController.h"
#include "FileOpener.h"
#include "FileSaver.h"
#include "FinanceController.h"
#include "FxController.h"
#include "HrController.h"
#include "ImportController.h"
#include "InventoryController.h"
#include "LabelController.h"
#include "LookupController.h"
#include "PackagingController.h"
#include "PhotoController.h"
#include "PosController.h"
#include "ProductDetailsController.h"
#include "PurchaseController.h"
#include "ReferenceController.h"
#include "ReportsController.h"
#include "ScannerController.h"
#include "ServerDiscovery.h"
#include "SessionManager.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The client's one root object. The main window declares it once; it builds
// the REST client, the settings, the session and every controller in a fixed
// order, holds them for the life of the window and wires them together.
class AppController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(FxController *fx READ fx CONSTANT)
    Q_PROPERTY(CatalogController *catalogs READ catalogs CONSTANT)
    Q_PROPERTY(ReferenceController *references READ references CONSTANT)
    Q_PROPERTY(PhotoController *photos READ photos CONSTANT)
    Q_PROPERTY(FinanceController *finance READ finance CONSTANT)
    Q_PROPERTY(FinanceController *treasury READ treasury CONSTANT)
    Q_PROPERTY(DocumentsController *documents READ documents CONSTANT)
    Q_PROPERTY(BusinessController *business READ business CONSTANT)
    Q_PROPERTY(FieldController *field READ field CONSTANT)
    Q_PROPERTY(ReportsController *reports READ reports CONSTANT)
    Q_PROPERTY(PosController *pos READ pos CONSTANT)
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(SessionManager *session READ session CONSTANT)
    Q_PROPERTY(InventoryController *inventory READ inventory CONSTANT)
    Q_PROPERTY(ProductDetailsController *productDetails READ productDetails CONSTANT)
    Q_PROPERTY(ImportController *imports READ imports CONSTANT)
    Q_PROPERTY(ServerDiscovery *discovery READ discovery CONSTANT)
    Q_PROPERTY(AccountsController *accounts READ accounts CONSTANT)
    Q_PROPERTY(CommerceController *commerce READ commerce CONSTANT)
    Q_PROPERTY(PurchaseController *purchases READ purchases CONSTANT)
    Q_PROPERTY(PackagingController *packaging READ packaging CONSTANT)
    Q_PROPERTY(LabelController *labels READ labels CONSTANT)
    Q_PROPERTY(HrController *hr READ hr CONSTANT)
    Q_PROPERTY(LookupController *lookup READ lookup CONSTANT)
    Q_PROPERTY(CountController *counts READ counts CONSTANT)
    Q_PROPERTY(ScannerController *scanner READ scanner CONSTANT)
    Q_PROPERTY(FileOpener *opener READ opener CONSTANT)

public:
    explicit AppController(QObject *parent = nullptr);
    ~AppController() override;

    // The getters from here on return the address of a member, so the result is never null and
    // stays the same on each call, as CONSTANT promises to QML. The object keeps ownership: a
    // caller must not delete the pointer or use it after the AppController is gone.
    FxController *fx() { return &m_fx; }
    CatalogController *catalogs() { return &m_catalogs; }
    ReferenceController *references() { return &m_references; }
    PhotoController *photos() { return &m_photos; }
    FinanceController *finance() { return &m_finance; }
    FinanceController *treasury() { return &m_treasury; }
    DocumentsController *documents() { return &m_documents; }
    BusinessController *business() { return &m_business; }
    FieldController *field() { return &m_field; }
    ReportsController *reports() { return &m_reports; }
    PosController *pos() { return &m_pos; }
    AppSettings *settings() { return &m_settings; }
    // Has no Q_PROPERTY, so QML cannot read the API client from this object; C++ code can.
    ApiClient *api() { return &m_api; }
    SessionManager *session() { return &m_session; }
    InventoryController *inventory() { return &m_inventory; }
    ProductDetailsController *productDetails() { return &m_productDetails; }
    ImportController *imports() { return &m_imports; }
    ServerDiscovery *discovery() { return &m_discovery; }
    AccountsController *accounts() { return &m_accounts; }
    CommerceController *commerce() { return &m_commerce; }
    PurchaseController *purchases() { return &m_purchases; }
    PackagingController *packaging() { return &m_packaging; }
    LabelController *labels() { return &m_labels; }
    HrController *hr() { return &m_hr; }
    LookupController *lookup() { return &m_lookup; }
    CountController *counts() { return &m_counts; }
    ScannerController *scanner() { return &m_scanner; }
    FileOpener *opener() { return &m_opener; }

private:
    friend class ControllerTestAccess;

    // Called once, from the constructor. A second call would double the connections, and each
    // signal would then run its receivers twice.
    void connectMembers();
    // Copies the certificate text from the settings to the API client, at construction and after
    // each change signal of the settings, whichever setting changed.
    void applyTrustedCa();
    // Runs when m_business reports a loaded document and tells m_pos the id of that sale, or an
    // empty id.
    void handOverSale();
    void updateUnresolvedState();

    // Declaration order is construction order; members are destroyed in reverse.
    ApiClient m_api;
    AppSettings m_settings;
    // Receives the addresses of m_api and m_settings, so both must stay above it.
    SessionManager m_session;
    // Shared by the controllers that are given its address; it has no getter here.
    FileSaver m_saver;
    FileOpener m_opener;
    // Since destruction runs backwards, each controller from here on is gone before the session
    // and the API client.
    InventoryController m_inventory;
    ProductDetailsController m_productDetails;
    ImportController m_imports;
    // Is given no other member, so its place in the order is free.
    ServerDiscovery m_discovery;
    AccountsController m_accounts;
    CommerceController m_commerce;
    PurchaseController m_purchases;
    PackagingController m_packaging;
    LabelController m_labels;
    ScannerController m_scanner;
    CountController m_counts;
    HrController m_hr;
    LookupController m_lookup;
    BusinessController m_business;
    PosController m_pos;
    ReportsController m_reports;
    FieldController m_field;
    DocumentsController m_documents;
    FinanceController m_finance;
    // The same type as m_finance, but built with true instead of false as its last argument. The
    // two are separate objects, and the pending state of both counts for the session.
    FinanceController m_treasury;
    PhotoController m_photos;
    FxController m_fx;
    ReferenceController m_references;
    CatalogController m_catalogs;
};
