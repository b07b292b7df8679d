/*
 * Builds every controller around one API client and one session, then connects their signals so
 * that the work of one reaches the others. Two kinds of signal matter. A change signal recomputes
 * whether any write is still open and reports the result to the session. A signal that something
 * was saved, applied, delivered or received calls the inventory, and in some cases the product
 * details too, to refresh or reload. The wiring waits for the constructor's body, when all members
 * exist.
 */
#include "AppController.h"

// The declaration order in the header decides the order of construction, not this list. m_saver
// and m_opener are absent here and are default-constructed right after m_session, so they already
// exist when m_imports and m_labels receive their addresses.
AppController::AppController(QObject *parent)
    : QObject(parent)
    , m_api(nullptr)
    , m_settings(nullptr)
    , m_session(&m_api, &m_settings, nullptr, nullptr)
    , m_inventory(&m_api, &m_session, nullptr)
    , m_productDetails(&m_api, &m_session, nullptr)
    , m_imports(&m_api, &m_session, &m_saver, nullptr)
    , m_discovery(nullptr, ServerDiscovery::DefaultPort, {})
    , m_accounts(&m_api, &m_session, nullptr)
    , m_commerce(&m_api, &m_session, &m_saver, nullptr)
    , m_purchases(&m_api, &m_session, nullptr)
    , m_packaging(&m_api, &m_session, nullptr)
    , m_labels(&m_api, &m_session, &m_saver, &m_opener, nullptr)
    , m_scanner(&m_session, nullptr)
    , m_counts(&m_api, &m_session, nullptr)
    , m_hr(&m_api, &m_session, nullptr)
    , m_lookup(&m_api, &m_session, nullptr)
    , m_business(&m_api, &m_session, &m_saver, nullptr)
    , m_pos(&m_api, &m_session, nullptr)
    , m_reports(&m_api, &m_session, &m_saver, nullptr)
    , m_field(&m_api, &m_session, &m_saver, nullptr)
    , m_documents(&m_api, &m_session, &m_saver, &m_opener, nullptr)
    , m_finance(&m_api, &m_session, nullptr, false)
    , m_treasury(&m_api, &m_session, nullptr, true)
    , m_photos(&m_api, &m_session, &m_saver, nullptr)
    , m_fx(&m_api, &m_session, nullptr)
    , m_references(&m_api, &m_session, nullptr)
    , m_catalogs(&m_api, &m_session, nullptr)
{
    connectMembers();
}

AppController::~AppController() = default;

void AppController::connectMembers()
{
    // One lambda serves all the change signals; it takes no arguments, so it fits a signal with
    // any parameters.
    auto unresolved = [this] { updateUnresolvedState(); };
    connect(&m_catalogs, &CatalogController::changed, this, unresolved);
    connect(&m_catalogs, &CatalogController::saved, &m_inventory, &InventoryController::refresh);
    connect(&m_catalogs, &CatalogController::saved, &m_productDetails, &ProductDetailsController::reload);
    connect(&m_references, &ReferenceController::changed, this, unresolved);
    // The signal's map is dropped: the inventory reloads its reference data whatever the map
    // holds.
    connect(&m_references, &ReferenceController::saved, &m_inventory,
            [this](const QVariantMap &) { m_inventory.reloadReferenceData(); });
    connect(&m_fx, &FxController::changed, this, unresolved);
    connect(&m_fx, &FxController::saved, &m_inventory, &InventoryController::refresh);
    connect(&m_fx, &FxController::saved, &m_productDetails, &ProductDetailsController::reload);
    connect(&m_photos, &PhotoController::changed, this, unresolved);
    connect(&m_photos, &PhotoController::saved, &m_inventory, &InventoryController::refresh);
    connect(&m_photos, &PhotoController::saved, &m_productDetails, &ProductDetailsController::reload);
    connect(&m_treasury, &FinanceController::changed, this, unresolved);
    connect(&m_finance, &FinanceController::changed, this, unresolved);
    connect(&m_documents, &DocumentsController::changed, this, unresolved);
    connect(&m_documents, &DocumentsController::saved, &m_inventory, &InventoryController::refresh);
    connect(&m_field, &FieldController::changed, this, unresolved);
    connect(&m_business, &BusinessController::documentLoaded, this, [this] { handOverSale(); });
    connect(&m_pos, &PosController::changed, this, unresolved);
    connect(&m_business, &BusinessController::changed, this, unresolved);
    connect(&m_business, &BusinessController::saved, &m_inventory, &InventoryController::refresh);
    connect(&m_hr, &HrController::changed, this, unresolved);
    connect(&m_counts, &CountController::applied, &m_inventory, &InventoryController::refresh);
    connect(&m_counts, &CountController::changed, this, unresolved);

    // Applied once directly, since the connection below reports only later changes of the
    // settings.
    applyTrustedCa();

    connect(&m_settings, &AppSettings::changed, this, [this] { applyTrustedCa(); });
    connect(&m_inventory, &InventoryController::stateChanged, this, unresolved);
    connect(&m_imports, &ImportController::changed, this, unresolved);
    connect(&m_commerce, &CommerceController::changed, this, unresolved);
    connect(&m_imports, &ImportController::applied, &m_inventory, &InventoryController::refresh);
    connect(&m_commerce, &CommerceController::delivered, &m_inventory, &InventoryController::refresh);
    connect(&m_purchases, &PurchaseController::received, &m_inventory, &InventoryController::refresh);
    connect(&m_purchases, &PurchaseController::changed, this, unresolved);
}

void AppController::applyTrustedCa()
{
    // The session manager reacts to the same change first (it connected earlier).
    m_api.setTrustedCaPem(m_settings.trustedCaPem());
}

void AppController::handOverSale()
{
    // A document of kind "SALE" with the id "42" hands over "42"; one of another kind, or without
    // a kind, hands over an empty string. The call is made either way, so a document that is no
    // sale also replaces what was handed over before.
    const QVariantMap document = m_business.document();
    const bool sale = document.value(QStringLiteral("kind")).toString() == QLatin1String("SALE");
    m_pos.setSale(sale ? document.value(QStringLiteral("id")).toString() : QString());
}

void AppController::updateUnresolvedState()
{
    // Recomputed from all the flags each time instead of counted up and down, so a repeated signal
    // does no harm and one finished write cannot hide another that is still open. A controller
    // with a pending flag needs both a place in this expression and a change signal connected in
    // connectMembers.
    const bool unresolved = m_inventory.movementPending() || m_inventory.productPending()
        || m_imports.pending() || m_commerce.pending() || m_purchases.pending()
        || m_counts.pending() || m_hr.pending()
        || m_business.pending() || m_pos.pending() || m_field.pending() || m_documents.pending()
        || m_finance.pending() || m_treasury.pending() || m_photos.pending() || m_fx.pending()
        || m_references.pending() || m_catalogs.pending();
    m_session.setHasUnresolvedWrites(unresolved);
}
