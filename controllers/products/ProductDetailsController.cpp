/*
 * Turns the card's commands into two independent GET requests, one for a product's overview and
 * one for a page of the selected section, and keeps their answers for display. Opening, restoring
 * and reloading start both, while filtering or changing the section or grain starts only the
 * section's. The id, filters and grain are stored before a read starts, because the request paths
 * are built from those members. Requests are not cancelled: each callback compares the counters
 * captured at sending with the current ones and drops an answer that has been overtaken.
 */
#include "ProductDetailsController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "InventoryController.h"
#include "ListEnvelope.h"
#include "ServerDiscovery.h"
#include "SessionManager.h"

#include <QJsonObject>

namespace {

const QString kStock = QStringLiteral("stock");
const QString kMonth = QStringLiteral("month");
const QString kYear = QStringLiteral("year");
const QString kPage = QStringLiteral("page");
const QString kGated
    = QStringLiteral("Alış ve tedarikçi kayıtları için yönetim yetkisi gereklidir.");

// A section of the card: whether it lists records read here, the product's
// resource that lists them, and whether only the role gate may read them.
struct Section
{
    // The key callers pass to showSection and navigation states store; a name that is not in the
    // table is ignored there.
    QLatin1StringView name;
    bool listed;
    QLatin1StringView suffix; // after "/api/v1/products/<id>"
    // Checked against canWrite() before sending, so a gated section without that right costs no
    // request and shows kGated instead.
    bool gated;
};

// In the order of the card's tabs. "movements" lists the stock movements
// resource, not one of the product's own; the card shows the overview, and
// the photos are the photo controller's.
constexpr Section kSections[] = {
    { QLatin1StringView("stock"), true, QLatin1StringView("/warehouse-stocks"), false },
    { QLatin1StringView("purchases"), true, QLatin1StringView("/purchases"), true },
    { QLatin1StringView("movements"), true, QLatin1StringView(), false },
    { QLatin1StringView("card"), false, QLatin1StringView(), false },
    { QLatin1StringView("photos"), false, QLatin1StringView(), false },
    { QLatin1StringView("sales"), true, QLatin1StringView("/sales"), true },
    { QLatin1StringView("analysis"), true, QLatin1StringView("/analysis"), true },
    { QLatin1StringView("price-history"), true, QLatin1StringView("/price-history"), true },
};

using AnswerReader::Kind;

// The overview as the card shows it and hands its product on: the record
// goes with the card's commands (editing, a movement, a sale), so its id,
// names, prices and version are of their kinds; the stock is a figure.
const AnswerReader::Fields kOverviewFields { { "product", Kind::Record, true },
    { "product.id", Kind::Text, true }, { "product.sku", Kind::Text, true },
    { "product.name", Kind::Text, true }, { "product.barcode", Kind::Text, true },
    { "product.brand", Kind::Text, true }, { "product.model", Kind::Text, true },
    { "product.unit_id", Kind::Text, true }, { "product.sale_price_net", Kind::Decimal, true },
    { "product.purchase_price_net", Kind::Decimal, true },
    { "product.cash_sale_price_net", Kind::Decimal, true },
    { "product.min_stock", Kind::Decimal, true }, { "product.is_active", Kind::Flag, true },
    { "product.catalog_pending", Kind::Flag, true }, { "product.price_version", Kind::Count, true },
    { "unit_code", Kind::Text, true }, { "category_name", Kind::Text, true },
    { "total_stock", Kind::Decimal, true } };

// Points into the static table, so the result stays valid. Null marks an unknown name; showSection
// turns such names away, and sectionPath relies on that.
const Section *findSection(const QString &name)
{
    for (const Section &section : kSections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

// A page number as the card keeps it: a whole JSON number, at least 1; 1 for
// anything else.
int pageOf(const QVariant &value)
{
    // A stored 3 stays 3, while 0, -2 or a missing value becomes 1, so a restored or reloaded page
    // passes showSection's test for page < 1.
    return qMax(1, ListEnvelope::wholeNumber(QJsonValue::fromVariant(value)).value_or(1));
}

QString cutSearch(const QString &text)
{
    // Both filter and restoreNavigation store the search through this cut, so a restored state
    // cannot bring in a longer text than typing can.
    return ServerDiscovery::cutText(text, ProductDetailsController::MaxSearchLength);
}

} // namespace

ProductDetailsController::ProductDetailsController(
    ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
    , m_section(kStock)
    , m_grain(kMonth)
{
    connect(session, &SessionManager::signedOut, this, &ProductDetailsController::clear);
}

bool ProductDetailsController::signedIn() const
{
    // Tests the pointer as well, which lets showSection call canWrite() on the session once this
    // has returned true.
    return m_session && m_session->authenticated();
}

QString ProductDetailsController::error() const
{
    if (m_overviewError.isEmpty())
        return m_listingError;
    if (m_listingError.isEmpty())
        return m_overviewError;
    return m_overviewError + QLatin1Char('\n') + m_listingError;
}

void ProductDetailsController::clear()
{
    // Raising the counters makes the callbacks of requests still under way fail their comparison,
    // so a late answer cannot refill the emptied card.
    ++m_openGeneration;
    ++m_overviewGeneration;
    ++m_listingGeneration;
    m_productId.clear();
    m_filterWarehouseId.clear();
    m_filterSearch.clear();
    m_filterType.clear();
    m_overviewError.clear();
    m_listingError.clear();
    m_overview.clear();
    m_listing.clear();
    m_listingQuery.clear();
    // The handlers that lower these flags do not run for dropped answers, so the card would stay
    // busy if they were not lowered here.
    m_overviewBusy = false;
    m_listingBusy = false;
    m_section = kStock;
    m_grain = kMonth;
    emit changed();
}

void ProductDetailsController::openProduct(const QString &id)
{
    // Clearing comes before the checks, so a refused id leaves an empty card and not the previous
    // product.
    clear();
    // An id that cannot stand as one path segment opens nothing.
    if (!signedIn() || ApiPath::segment(id).isEmpty())
        return;
    m_productId = id;
    reload();
}

void ProductDetailsController::reload()
{
    if (!signedIn() || m_productId.isEmpty())
        return;
    // The page is taken from the listing, either from its last answer or from the bare page entry
    // kept while there are no rows. The card and photos tabs keep no page, which gives 1.
    const int page = pageOf(m_listing.value(kPage));
    loadOverview();
    showSection(m_section, page);
}

void ProductDetailsController::loadOverview()
{
    const quint64 generation = ++m_overviewGeneration;
    const quint64 open = m_openGeneration;
    // Unlike the section's rows, the old overview goes at once, also on a reload; a failed read
    // therefore leaves it empty beside its error.
    m_overview.clear();
    m_overviewError.clear();
    m_overviewBusy = true;
    emit changed();
    m_api->request("GET",
        QStringLiteral("/api/v1/products/") + ApiPath::segment(m_productId)
            + QStringLiteral("/overview"),
        QJsonObject(), this, [this, open, generation](const ApiResult &outcome) {
            if (open == m_openGeneration && generation == m_overviewGeneration)
                handleOverview(AnswerReader::checked(outcome, kOverviewFields));
        });
}

void ProductDetailsController::handleOverview(const ApiResult &outcome)
{
    m_overviewBusy = false;
    if (outcome.ok)
        m_overview = outcome.data.toObject().toVariantMap();
    else
        m_overviewError = outcome.message;
    emit changed();
}

void ProductDetailsController::showSection(const QString &section, int page)
{
    // A page below 1 or an unknown section returns before anything is changed, so the section on
    // screen and its running read stay as they are.
    if (!signedIn() || page < 1 || m_productId.isEmpty())
        return;
    const Section *rule = findSection(section);
    if (!rule)
        return;
    // A section read still under way is abandoned.
    const quint64 generation = ++m_listingGeneration;
    m_section = section;
    m_listingError.clear();
    // The abandoned read can no longer lower this flag, and a section that is not read returns
    // below without starting another.
    m_listingBusy = false;
    // Without write rights "purchases" is listed and gated, so it is not readable and gets the
    // kGated error; "card" is not listed, so it is not readable either but gets no error.
    const bool readable = rule->listed && !(rule->gated && !m_session->canWrite());
    const QString path = readable ? sectionPath(section, page) : QString();
    // The rows of the same section, filters and page stay through their
    // read, also when it fails; those of another go at once.
    if (!readable || m_listingQuery.ask(path)) {
        // With the rows gone, the page number must still be kept, because navigationState and
        // reload take it from the listing.
        m_listing.clear();
        if (rule->listed)
            m_listing.insert(kPage, page);
    }
    if (!readable) {
        m_listingQuery.clear();
        if (rule->listed)
            m_listingError = kGated;
        emit changed();
        return;
    }
    m_listingBusy = true;
    emit changed();
    const quint64 open = m_openGeneration;
    m_api->request(
        "GET", path, QJsonObject(), this, [this, open, generation, page](const ApiResult &outcome) {
            if (open == m_openGeneration && generation == m_listingGeneration)
                handleListing(AnswerReader::checked(outcome, AnswerReader::Shape::Envelope), page);
        });
}

QString ProductDetailsController::sectionPath(const QString &section, int page) const
{
    // The finished path also identifies the listing in m_listingQuery, so whatever is added to the
    // query decides whether the rows on screen still belong to it.
    InventoryController::QueryItems query { { kPage, QString::number(page) } };
    if (!m_filterWarehouseId.isEmpty())
        query.append({ QStringLiteral("warehouse_id"), m_filterWarehouseId });
    // Handled before the general path because its suffix is empty; further down it would address
    // the product itself. Here the product goes into the query instead.
    if (section == QLatin1String("movements")) {
        query.append({ QStringLiteral("product_id"), m_productId });
        query.append({ QStringLiteral("page_size"), QString::number(PageSize) });
        if (!m_filterType.isEmpty())
            query.append({ QStringLiteral("movement_type"), m_filterType });
        return InventoryController::queryPath(QStringLiteral("/api/v1/stock/movements"), query);
    }
    if (section == QLatin1String("purchases")) {
        // Trimmed for the request only: the stored text keeps its spaces for navigationState, and
        // a search of blanks sends no search item.
        const QString search = m_filterSearch.trimmed();
        if (!search.isEmpty())
            query.append({ QStringLiteral("search"), search });
    } else if (section == QLatin1String("analysis")) {
        query.append({ QStringLiteral("grain"), m_grain });
    }
    return InventoryController::queryPath(QStringLiteral("/api/v1/products/")
            + ApiPath::segment(m_productId) + findSection(section)->suffix,
        query);
}

// The page comes from the request because a failure carries none. If page 3 fails with no rows of
// its own to keep, the listing becomes {"page": 3} and a reload asks for page 3 again.
void ProductDetailsController::handleListing(const ApiResult &outcome, int page)
{
    m_listingBusy = false;
    if (outcome.ok) {
        m_listingQuery.answered();
        // Dereferenced without a test, relying on showSection having passed the answer through
        // checked() with the envelope shape.
        m_listing = AnswerReader::envelopeObject(outcome.data, PageSize)->toVariantMap();
    } else {
        // The rows of another section, filter or page are not shown under it.
        if (!m_listingQuery.fail())
            m_listing = { { kPage, page } };
        m_listingError = outcome.message;
    }
    emit changed();
}

void ProductDetailsController::filter(
    const QString &warehouseId, const QString &search, const QString &type)
{
    // Kept even when nothing can be shown now: they hold for every later read.
    m_filterWarehouseId = warehouseId;
    m_filterSearch = cutSearch(search);
    m_filterType = type;
    // Starts at page 1 because the old page number counted through differently filtered rows.
    showSection(m_section, 1);
}

void ProductDetailsController::showAnalysis(const QString &grain)
{
    // An unknown grain changes nothing, not even the section; restoreNavigation instead turns it
    // into "month".
    if (grain != kMonth && grain != kYear)
        return;
    m_grain = grain;
    showSection(QStringLiteral("analysis"), 1);
}

QVariantMap ProductDetailsController::navigationState() const
{
    return {
        { QStringLiteral("id"), m_productId },
        { QStringLiteral("section"), m_section },
        { QStringLiteral("grain"), m_grain },
        { kPage, m_listing.value(kPage, 1) },
        { QStringLiteral("warehouse_id"), m_filterWarehouseId },
        { QStringLiteral("search"), m_filterSearch },
        { QStringLiteral("type"), m_filterType },
    };
}

void ProductDetailsController::restoreNavigation(const QVariantMap &state)
{
    clear();
    const QString id = state.value(QStringLiteral("id")).toString();
    if (!signedIn() || ApiPath::segment(id).isEmpty())
        return;
    m_productId = id;
    m_filterWarehouseId = state.value(QStringLiteral("warehouse_id")).toString();
    m_filterSearch = cutSearch(state.value(QStringLiteral("search")).toString());
    m_filterType = state.value(QStringLiteral("type")).toString();
    m_grain = state.value(QStringLiteral("grain")).toString() == kYear ? kYear : kMonth;
    // Called directly and not through reload(), which would take the page from the listing just
    // cleared and always land on page 1.
    loadOverview();
    showSection(
        state.value(QStringLiteral("section"), kStock).toString(), pageOf(state.value(kPage)));
}
