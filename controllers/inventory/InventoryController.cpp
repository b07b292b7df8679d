#include "InventoryController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "CreateCheck.h"
#include "InventoryAnswers.h"
#include "ListEnvelope.h"
#include "ProductRecord.h"
#include "SavedProductMatch.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <utility>

namespace {

const QString kInventoryContext = QStringLiteral("inventory");
const QString kProductsContext = QStringLiteral("products");
const QString kMovementContext = QStringLiteral("movement");
const QString kHistoryContext = QStringLiteral("history");
const QString kSummaryContext = QStringLiteral("summary");
const QString kProductEditContext = QStringLiteral("product-edit");
// A product save that may have been carried out.
const QString kProductAdvice = QStringLiteral(
    "Ürün listesi yeniden okundu; ürünü listede kontrol edin ya da aynı kaydı yeniden deneyin.");
// A movement sent again and answered by its key with the first send's
// record, whose balance another movement has moved since.
const QString kMovementFollowed = QStringLiteral(
    "Stok hareketi kaydedildi; hareketten sonraki bakiye %1 idi, ardından bakiye başka bir "
    "hareketle değişti ve şimdi %2.");
const QString kMovementResentRefused = QStringLiteral(
    "Stok hareketiniz kaydedilmedi: yeniden gönderim reddedildi (%1). Önceki gönderim kayıt "
    "oluşturmamış; bakiyeler sunucudaki şimdiki hâliyle yeniden okunuyor.");
const QString kReferenceMissing = QStringLiteral("Etkin depo ve birim tanımları gerekli.");
// What a look for a new product of unknown outcome found, by its stock code.
const QString kProductFoundSaved = QStringLiteral(
    "“%1” stok kodlu ürün önceki gönderimde kaydedilmiş; sunucudaki kartı gösteriliyor.");
// A product of the code made after the send that holds another value: the
// person's own changed since, or another's. Nothing tells which.
const QString kProductFoundChanged = QStringLiteral(
    "Sunucuda “%1” stok kodlu bir ürün var, ama bilgileri gönderilenden farklı (%2). Bu sizin ürününüz olup sonradan değiştirilmiş de olabilir, başka "
    "bir ürün de: sonuç bilinmiyor. Ürün yeniden gönderilmedi; girdikleriniz duruyor. Ürün "
    "listesinde bu kodu açıp kontrol edin; başka bir ürünse “Yeniden gönder…” ile kendi ürününüzü "
    "gönderin.");
// No send of the create reached the server, or the server refused it.
const QString kProductFoundAnother = QStringLiteral(
    "Sunucuda “%1” stok kodlu bir ürün var, ama gönderiminiz onu oluşturmadı: bu başka bir "
    "işlemle oluşturulmuş bir ürün. Ürününüz kaydedilmedi; girdikleriniz duruyor.");
// A product of the code stood before the send (inactive where a new one is
// active, or made before it): the code was taken, and the new product was
// refused as a second one of it.
const QString kProductFoundExisting = QStringLiteral(
    "Sunucuda “%1” stok kodlu başka bir ürün zaten vardı (%2); ürününüz bu kodla kaydedilmedi. "
    "Ürün yeniden gönderilmedi; ürün listesinde bu kodu açıp kontrol edin ya da başka bir stok "
    "kodu seçin.");
const QString kProductFoundUnconfirmed = QStringLiteral(
    "Sunucuda “%1” stok kodlu bir ürün var, ama listede her bilgisi görünmüyor (%2); önceki "
    "gönderimin kaydedilip kaydedilmediği bilinmiyor. Ürün yeniden gönderilmedi; ürün listesinde "
    "bu kodu açıp kontrol edin.");
const QString kProductMissing = QStringLiteral(
    "“%1” stok kodlu ürün listede henüz görünmüyor; sunucu kaydı geç tamamlayabilir. “Ürünü "
    "yeniden ara” ile yeniden bakın. Ürün yine yoksa “Yeniden gönder…” ile gönderin; göndermeden "
    "önce ürün listede bir kez daha aranır.");
const QString kProductUnread = QStringLiteral(
    "“%1” stok kodlu ürün listede aranamadı: %2 Sonuç hâlâ bilinmiyor; hiçbir şey yeniden "
    "gönderilmedi. “Ürünü yeniden ara” ile yeniden bakın.");
// A new product refused when sent again after its earlier send never left:
// the list could not be read to show what stands under its code.
const QString kProductRefusedUnread
    = QStringLiteral(" Ürününüz kaydedilmedi; ürün listesi okunamadı: %1");
const QString kProductResentUnread = QStringLiteral(
    " Önceki gönderimin kaydedilip kaydedilmediği okunamadı; sonuç hâlâ bilinmiyor ve hiçbir şey "
    "yeniden gönderilmedi. “Yeniden dene” ürünü yeniden okur.");
// The product read lacks a value sent: it tells nothing, and the editor
// offers the record as the server has it.
const QString kProductResentUnshown = QStringLiteral(
    " Önceki gönderimin kaydedilip kaydedilmediği okunamadı; sunucudaki kaydı açıp kontrol edin.");
// No send of the change reached the server: a product that holds it was
// changed so by another account.
const QString kProductNotSentSame = QStringLiteral(
    "“%1” stok kodlu ürün siz düzenlerken başka bir işlemle değişti ve girdiğiniz değerleri "
    "tutuyor; gönderiminiz sunucuya ulaşmadığından düzenlemeniz kaydedilmedi. Sunucudaki kartı "
    "gösteriliyor.");
const QString kProductResentNotSaved
    = QStringLiteral("Ürün kartı siz düzenlerken başka bir işlemle değişti; düzenlemeniz "
                     "kaydedilmedi ve formda duruyor.");
// What the product holds now where it holds otherwise than the edit.
const QString kProductDiffers = QStringLiteral(" Sunucuda farklı olan: %1.");
// The earlier send saved, and another change made after it (what it moved
// among the values the person left, as %2).
const QString kProductResentFollowed = QStringLiteral(
    "“%1” stok kodlu ürünün önceki gönderimi kaydedilmiş; ardından ürün kartı başka bir işlemle "
    "yeniden değişti. Sunucudaki son hâli gösteriliyor.");
const QString kProductResentFollowedNamed = QStringLiteral(
    "“%1” stok kodlu ürünün önceki gönderimi kaydedilmiş; ardından ürün kartı başka bir işlemle "
    "yeniden değişti (değişen: %2). Sunucudaki son hâli gösteriliyor.");
// More than one change came since the edit's base (or the product counts
// none) and the product holds another value than the person's: saved and
// overwritten since, or never saved.
const QString kProductResentUnknown = QStringLiteral(
    "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: ürün kartı siz düzenledikten sonra "
    "birden çok kez değişti; sunucuda şimdi %1. Düzenlemeniz formda duruyor; sunucudaki kaydı "
    "açıp kontrol edin.");
const QString kProductAskedAgain = QStringLiteral(
    "“%1” stok kodlu ürünün önceki kaydının sonucu bilinmiyor; ürün gönderilmedi.");
// The products of one read while a new product is looked for, and the pages
// read at most.
const int kProductCheckPageSize = 100;
const int kProductCheckPages = 10;

// The reference data, read one after the other: units, categories, tax rates
// and the active warehouses. Steps 1 and 3 answer with a list envelope, the
// others with a bare array.
const int kReferenceSteps = 4;

using AnswerReader::Kind;

// What a saved movement shows, with the kinds a movement record has.
const AnswerReader::Fields &kMovementFields = InventoryAnswers::movement();

// A row of the stock history: its direction, quantities and balances as the
// page shows them, and the id that opens it.
const AnswerReader::Fields &kHistoryRowFields = InventoryAnswers::historyRow();

// What a saved product shows, with the kinds a product record has.
const AnswerReader::Fields &kProductFields = InventoryAnswers::savedProduct();

QString referencePath(int step)
{
    switch (step) {
    case 0:
        return QStringLiteral("/api/v1/units");
    case 1:
        return InventoryController::queryPath(QStringLiteral("/api/v1/lookups/categories"),
            { { QStringLiteral("page_size"),
                QString::number(InventoryController::ListPageSize) } });
    case 2:
        return QStringLiteral("/api/v1/tax-rates");
    default:
        return InventoryController::queryPath(QStringLiteral("/api/v1/lookups/warehouses"),
            { { QStringLiteral("is_active"), QStringLiteral("true") },
                { QStringLiteral("page_size"),
                    QString::number(InventoryController::ListPageSize) } });
    }
}

bool answersWithEnvelope(int step)
{
    return step == 1 || step == 3;
}

// What the pages and the product list read of each kind of reference record,
// with its kind: units, categories, tax rates, warehouses.
const AnswerReader::Fields &referenceFields(int step)
{
    static const AnswerReader::Fields units { { "id", Kind::Id }, { "code", Kind::Text, true },
        { "name", Kind::Text, true } };
    static const AnswerReader::Fields categories { { "id", Kind::Id },
        { "name", Kind::Text, true } };
    static const AnswerReader::Fields taxes { { "id", Kind::Id }, { "name", Kind::Text, true },
        { "rate_percent", Kind::Decimal, true }, { "is_active", Kind::Flag, true } };
    static const AnswerReader::Fields warehouses { { "id", Kind::Id }, { "code", Kind::Text, true },
        { "name", Kind::Text, true }, { "is_active", Kind::Flag, true } };
    switch (step) {
    case 0:
        return units;
    case 1:
        return categories;
    case 2:
        return taxes;
    default:
        return warehouses;
    }
}

// A reference answer as the chain takes it: of the step's shape, and every
// entry a record whose fields have their kinds. Anything else is a failed
// read with the generic sentence: a unit without a usable id or code would
// leave every quantity of the product list without its unit.
ApiResult checkedReference(const ApiResult &reply, int step)
{
    const bool envelope = answersWithEnvelope(step);
    ApiResult result = AnswerReader::checked(
        reply, envelope ? AnswerReader::Shape::Envelope : AnswerReader::Shape::List);
    if (!result.ok)
        return result;
    const QJsonArray entries
        = (envelope ? result.data.toObject().value(QLatin1String("items")) : result.data).toArray();
    const AnswerReader::Fields &fields = referenceFields(step);
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject() || !AnswerReader::hasFields(entry.toObject(), fields)) {
            result.ok = false;
            result.uncertain = true;
            result.message = AnswerReader::wrongShapeSentence();
            break;
        }
    }
    return result;
}

// The answer's records as variants (objects become maps), at most the page
// asked for of a paged answer; an answer of another shape gives an empty
// list.
QVariantList records(const QJsonValue &data, bool envelope)
{
    if (envelope)
        return AnswerReader::envelope(data, InventoryController::ListPageSize)
            .value_or(ListEnvelope())
            .items.toVariantList();
    QVariantList out;
    if (!data.isArray())
        return out;
    const QJsonArray array = AnswerReader::records(data.toArray());
    out.reserve(array.size());
    for (const QJsonValue &value : array)
        out.append(value.toVariant());
    return out;
}

// A value of an answer as text: strings as they are, numbers written out.
QString textOf(const QJsonValue &value)
{
    return value.toVariant().toString();
}

QList<QVariantMap> maps(const QJsonArray &array)
{
    QList<QVariantMap> out;
    out.reserve(array.size());
    for (const QJsonValue &value : AnswerReader::records(array))
        out.append(value.toObject().toVariantMap());
    return out;
}

// A product row as the list shows it: its balance in the working warehouse,
// the code of its unit as the reference data name it, and the name of its
// category unless the server sent one (even a null one).
QVariantMap completedProduct(QVariantMap row, const QHash<QString, QString> &balances,
    const QVariantList &units, const QVariantList &categories)
{
    const QString id = row.value(QStringLiteral("id")).toString();
    row.insert(QStringLiteral("quantity"), balances.value(id, QStringLiteral("0.000")));
    row.insert(QStringLiteral("unit_code"),
        InventoryController::lookup(
            units, row.value(QStringLiteral("unit_id")).toString(), QStringLiteral("code")));
    if (!row.contains(QStringLiteral("category_name")))
        row.insert(QStringLiteral("category_name"),
            InventoryController::lookup(categories,
                row.value(QStringLiteral("category_id")).toString(), QStringLiteral("name")));
    return row;
}

QVariantMap recordOf(const QVariantList &list, const QString &id)
{
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map;
    }
    return {};
}

// Whether `movement`, a receipt's or an issue's answer, is the record of
// the movement `sent`: of its direction (a receipt adds, an issue takes
// away), and of its warehouse and product where it names them.
bool answersMovement(const QJsonObject &movement, const QJsonObject &sent, bool receipt)
{
    if (textOf(movement.value(QLatin1String("movement_type")))
        != (receipt ? QLatin1String("RECEIPT") : QLatin1String("ISSUE")))
        return false;
    const QString delta = textOf(movement.value(QLatin1String("quantity_delta"))).trimmed();
    const std::optional<QString> amount = SentEdit::canonicalDecimal(delta);
    if (!amount || *amount == QLatin1String("0") || amount->startsWith(QLatin1Char('-')) == receipt)
        return false;
    for (const char *key : { "warehouse_id", "product_id" }) {
        const QJsonValue named = movement.value(QLatin1String(key));
        if (!named.isUndefined() && !named.isNull()
            && textOf(named) != textOf(sent.value(QLatin1String(key))))
            return false;
    }
    return true;
}

// A new product is named by its stock code, and looked for among the
// products listed under it, inactive and catalog products too.
CreateCheck::Rules productCreateRules()
{
    CreateCheck::Rules rules;
    rules.path = [](const QJsonObject &sent, int page) {
        return InventoryController::queryPath(QStringLiteral("/api/v1/products"),
            { { QStringLiteral("page"), QString::number(page) },
                { QStringLiteral("page_size"), QString::number(kProductCheckPageSize) },
                { QStringLiteral("search"), textOf(sent.value(QLatin1String("sku"))) } });
    };
    rules.nameKey = QStringLiteral("sku");
    // Prices and the stock limit are decimals, and the stock code is the
    // same whatever the case of its letters; the calculation behind the
    // prices is no part of the product.
    rules.values.decimals
        = QStringList { QStringLiteral("purchase_price_net"), QStringLiteral("sale_price_net"),
              QStringLiteral("cash_sale_price_net"), QStringLiteral("min_stock") };
    rules.values.caseless = QStringList { QStringLiteral("sku") };
    rules.values.ignored = QStringList { QStringLiteral("price_calculation"),
        QStringLiteral("expected_price_version") };
    // A product made before the send, or inactive where one is made active
    // without being asked, stood before it.
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("product-create"));
    rules.filled = row.filled;
    rules.madeKey = row.made;
    rules.labels = { { QStringLiteral("sku"), QStringLiteral("Stok kodu") },
        { QStringLiteral("name"), QStringLiteral("Ürün adı") },
        { QStringLiteral("unit_id"), QStringLiteral("Birim") },
        { QStringLiteral("category_id"), QStringLiteral("Kategori") },
        { QStringLiteral("purchase_price_net"), QStringLiteral("Alış fiyatı") },
        { QStringLiteral("sale_price_net"), QStringLiteral("Kart fiyatı") },
        { QStringLiteral("cash_sale_price_net"), QStringLiteral("Peşin fiyatı") },
        { QStringLiteral("purchase_tax_rate_id"), QStringLiteral("Alış KDV") },
        { QStringLiteral("sale_tax_rate_id"), QStringLiteral("Satış KDV") },
        { QStringLiteral("min_stock"), QStringLiteral("Az stok uyarısı") },
        { QStringLiteral("barcode"), QStringLiteral("Barkod") },
        { QStringLiteral("brand"), QStringLiteral("Marka") },
        { QStringLiteral("model"), QStringLiteral("Model") },
        { QStringLiteral("description"), QStringLiteral("Açıklama") },
        { QStringLiteral("is_active"), QStringLiteral("Durum") } };
    // A product is told apart by its stock code and the values sent with it:
    // a listed product with one of them unreadable could be the one sent.
    rules.rowFields = ProductRecord::fields();
    rules.recordFields = kProductFields;
    rules.pageSize = kProductCheckPageSize;
    rules.maxPages = kProductCheckPages;
    rules.words = { kProductFoundSaved, kProductFoundChanged, kProductFoundUnconfirmed,
        kProductMissing, kProductUnread, kProductAskedAgain, kProductFoundExisting,
        kProductFoundAnother };
    return rules;
}

} // namespace

InventoryController::InventoryController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
    , m_movement(movementPort())
    , m_productCreates(productCreateRules())
{
    connect(session, &SessionManager::signedIn, this, &InventoryController::refresh);
    connect(session, &SessionManager::signedOut, this, &InventoryController::reset);
}

QString InventoryController::lookup(
    const QVariantList &list, const QString &id, const QString &field)
{
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map.value(field).toString();
    }
    return QString();
}

QString InventoryController::queryPath(const QString &path, const QueryItems &items)
{
    QString out = path + QLatin1Char('?');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('&');
        out += QString::fromLatin1(QUrl::toPercentEncoding(items.at(i).first)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(items.at(i).second));
    }
    return out;
}

QString InventoryController::decimalText(const QString &text)
{
    QString out = text.trimmed();
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

int InventoryController::productsPages() const
{
    return ListEnvelope::pageCount(m_productsTotal, m_productsPageSize);
}

int InventoryController::historyPages() const
{
    return ListEnvelope::pageCount(m_historyTotal, ListPageSize);
}

bool InventoryController::signedIn() const
{
    return m_session && m_session->authenticated();
}

bool InventoryController::listed(const QString &id) const
{
    return !lookup(m_warehouses, id, QStringLiteral("id")).isEmpty();
}

void InventoryController::requestForView(const QByteArray &method, const QString &path,
    const QJsonObject &body, QObject *context,
    const std::function<void(const ApiResult &)> &callback)
{
    m_api->request(method, path, body, context, m_owners.owned(callback));
}

QString InventoryController::beginVisit(const QString &name)
{
    const QString tag = m_owners.begin(name);
    // A held movement's notice stays with its page, also when it opens again.
    if (m_movementPending && !m_notificationOwner.isEmpty()
        && RequestOwners::nameOf(m_notificationOwner) == name) {
        m_notificationOwner = tag;
    }
    emit stateChanged();
    return tag;
}

void InventoryController::endVisit(const QString &tag)
{
    m_owners.end(tag);
}

void InventoryController::readSucceeded(const QString &context)
{
    if (m_notificationError && m_notificationContext == context && !m_movementPending)
        setNotification(QString(), false, kInventoryContext);
}

void InventoryController::setNotification(
    const QString &text, bool error, const QString &context, bool uncertain)
{
    m_notification = text;
    m_notificationError = error;
    m_notificationUncertain = error && uncertain;
    m_notificationContext = context;
    m_notificationOwner = m_owners.current();
    m_notificationShared = false;
}

void InventoryController::notify(
    const QString &text, bool error, const QString &context, bool uncertain)
{
    setNotification(text, error, context, uncertain);
    emit stateChanged();
}

void InventoryController::notifyReferenceFailure(const QString &text)
{
    m_referenceError = text;
    setNotification(text, true, kInventoryContext);
    m_notificationShared = true;
    emit stateChanged();
}

void InventoryController::refresh()
{
    if (!signedIn())
        return;
    if (m_ready) {
        loadProducts();
        loadHistory();
        loadSummary();
        return;
    }
    m_referenceBusy = true;
    emit stateChanged();
    loadReference(0, ++m_referenceGeneration);
}

void InventoryController::reloadReferenceData()
{
    if (!signedIn())
        return;
    if (m_saving || m_movementPending) {
        // Another area saved reference data meanwhile: read it once the write is over.
        m_reloadDeferred = true;
        return;
    }
    m_reloadDeferred = false;
    m_referenceBusy = true;
    emit stateChanged();
    loadReference(0, ++m_referenceGeneration);
}

void InventoryController::reloadAll()
{
    if (!signedIn())
        return;
    if (!m_ready) {
        refresh();
        return;
    }
    if (m_saving || m_movementPending) {
        // The reference data are read once the write is over; the lists now.
        m_reloadDeferred = true;
        refresh();
        return;
    }
    reloadReferenceData();
}

void InventoryController::loadReference(int step, int generation)
{
    requestForView("GET", referencePath(step), QJsonObject(), this,
        [this, step, generation](const ApiResult &result) {
            handleReference(step, generation, checkedReference(result, step));
        });
}

void InventoryController::handleReference(int step, int generation, const ApiResult &result)
{
    if (generation != m_referenceGeneration)
        return;
    if (!result.ok) {
        // The chain stops; what earlier steps replaced stays.
        m_referenceBusy = false;
        notifyReferenceFailure(result.message);
        return;
    }
    QVariantList list = records(result.data, answersWithEnvelope(step));
    switch (step) {
    case 0:
        m_units = list;
        break;
    case 1:
        m_categories = list;
        break;
    case 2:
        m_taxes = list;
        break;
    default: {
        // A working warehouse beyond the first page stays selectable.
        const QVariantMap kept = recordOf(m_warehouses, m_warehouseId);
        if (!m_warehouseId.isEmpty() && !kept.isEmpty()
            && lookup(list, m_warehouseId, QStringLiteral("id")).isEmpty())
            list.append(kept);
        m_warehouses = list;
        break;
    }
    }
    if (step + 1 < kReferenceSteps) {
        loadReference(step + 1, generation);
        return;
    }
    finishReference();
}

void InventoryController::finishReference()
{
    m_referenceBusy = false;
    if (m_units.isEmpty() || m_warehouses.isEmpty()) {
        notifyReferenceFailure(kReferenceMissing);
        return;
    }
    if (!listed(m_warehouseId)) {
        // The first warehouse, unless one has the code "MERKEZ"; the last such one wins.
        QString chosen = m_warehouses.constFirst().toMap().value(QStringLiteral("id")).toString();
        for (const QVariant &entry : std::as_const(m_warehouses)) {
            const QVariantMap map = entry.toMap();
            if (map.value(QStringLiteral("code")).toString() == QLatin1String("MERKEZ"))
                chosen = map.value(QStringLiteral("id")).toString();
        }
        m_warehouseId = chosen;
    }
    m_ready = true;
    m_referenceError.clear();
    readSucceeded(kInventoryContext);
    emit stateChanged();
    refresh();
}

void InventoryController::chooseWarehouse(const QVariantMap &warehouse)
{
    const QString id = warehouse.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return;
    if (!warehouse.value(QStringLiteral("is_active")).toBool() || m_movementPending)
        return;
    if (!listed(id)) {
        // The list keeps the first page and at most one extra record.
        if (m_warehouses.size() > ListPageSize)
            m_warehouses.removeLast();
        m_warehouses.append(warehouse);
    }
    setWarehouseId(id);
}

void InventoryController::setWarehouseId(const QString &id)
{
    if (id == m_warehouseId || m_movementPending || !listed(id))
        return;
    m_warehouseId = id;
    m_historyPage = 1;
    emit stateChanged();
    refresh();
}

void InventoryController::resumeDeferredReload()
{
    if (m_reloadDeferred && !m_saving && !m_movementPending)
        reloadReferenceData();
}

void InventoryController::searchProducts(const QString &text, bool includeInactive)
{
    m_productSearch = text;
    m_includeInactive = includeInactive;
    m_productsPage = 1;
    if (m_ready)
        loadProducts();
}

void InventoryController::setProductsPage(int page)
{
    m_productsPage = qBound(1, page, productsPages());
    if (m_ready)
        loadProducts();
}

void InventoryController::setProductsPageSize(int size)
{
    if ((size != 20 && size != 50 && size != 100) || size == m_productsPageSize || m_productsBusy)
        return;
    m_productsPageSize = size;
    m_productsPage = 1;
    if (m_ready)
        loadProducts();
    else
        emit stateChanged();
}

void InventoryController::resolveCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (!m_ready || trimmed.isEmpty())
        return;
    const int generation = ++m_productsGeneration;
    m_productsBusy = true;
    emit stateChanged();
    const QJsonObject body { { QStringLiteral("code"), trimmed },
        { QStringLiteral("include_inactive"), m_includeInactive } };
    // A look-up records nothing: its failure is told as a read's.
    m_api->query(QStringLiteral("/api/v1/products/resolve"), body, this,
        m_owners.owned([this, generation, trimmed](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, ProductRecord::listed());
            if (generation != m_productsGeneration)
                return;
            if (!result.ok) {
                // No product has the code: the list shows that, none of the
                // rows of the search shown before. An answer that says
                // nothing (a server error, one of the wrong shape) leaves the
                // list of the search as it was.
                if (!result.uncertain) {
                    m_productsQuery.ask(QStringLiteral("code:") + trimmed);
                    m_productsTotal = 0;
                }
                failProducts(result.message);
                return;
            }
            const QJsonObject product = result.data.toObject();
            m_productSearch
                = QLatin1String(ProductKeyPrefix) + textOf(product.value(QLatin1String("id")));
            m_productsPage = 1;
            notify(
                QStringLiteral("Tam kod eşleşmesi: ") + textOf(product.value(QLatin1String("sku"))),
                false, kProductsContext);
            loadProducts();
        }));
}

void InventoryController::loadProducts()
{
    const int generation = ++m_productsGeneration;
    m_productsBusy = true;
    emit stateChanged();
    QueryItems query { { QStringLiteral("page"), QString::number(m_productsPage) },
        { QStringLiteral("page_size"), QString::number(m_productsPageSize) },
        { QStringLiteral("search"), m_productSearch } };
    if (!m_includeInactive) {
        query.append({ QStringLiteral("is_active"), QStringLiteral("true") });
        query.append({ QStringLiteral("include_catalog_pending"), QStringLiteral("true") });
    }
    const QString path = queryPath(QStringLiteral("/api/v1/products"), query);
    m_productsQuery.ask(path);
    requestForView("GET", path, QJsonObject(), this, [this, generation](const ApiResult &reply) {
        // A row goes whole into the product editor, a movement or a sale.
        const ApiResult result = AnswerReader::checkedRows(
            reply, AnswerReader::Shape::Envelope, ProductRecord::listed(), m_productsPageSize);
        if (generation != m_productsGeneration)
            return;
        if (!result.ok) {
            failProducts(result.message);
            return;
        }
        const ListEnvelope page = *AnswerReader::envelope(result.data, m_productsPageSize);
        m_productsTotal = page.total;
        const int pages = productsPages();
        if (m_productsPage > pages) {
            // The list shrank under the page shown: read its new last page.
            m_productsPage = pages;
            loadProducts();
            return;
        }
        loadBalances(1, generation, maps(page.items), {}, page.sent);
    });
}

void InventoryController::loadBalances(int chunk, int generation, const QList<QVariantMap> &rows,
    const QHash<QString, QString> &balances, int sent)
{
    if (rows.isEmpty()) {
        m_products.replace({});
        m_productsSent = 0;
        m_productsQuery.answered();
        m_productsBusy = false;
        readSucceeded(kProductsContext);
        emit stateChanged();
        return;
    }
    // One read per 20 products, each sent after the previous one answered.
    QueryItems query { { QStringLiteral("warehouse_id"), m_warehouseId },
        { QStringLiteral("page_size"), QString::number(ListPageSize) },
        { QStringLiteral("page"), QStringLiteral("1") } };
    const qsizetype first = qsizetype(chunk - 1) * ListPageSize;
    const qsizetype end = qMin(rows.size(), first + ListPageSize);
    for (qsizetype i = first; i < end; ++i)
        query.append(
            { QStringLiteral("product_ids"), rows.at(i).value(QStringLiteral("id")).toString() });
    requestForView("GET", queryPath(QStringLiteral("/api/v1/stock/balances"), query), QJsonObject(),
        this, [this, chunk, generation, rows, balances, first, end, sent](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, AnswerReader::Shape::Envelope);
            if (generation != m_productsGeneration)
                return;
            if (!result.ok) {
                failProducts(result.message);
                return;
            }
            QHash<QString, QString> gathered = balances;
            // No page to show: every balance that came is looked at, so that
            // each product of the chunk finds its own wherever it stands;
            // only those of the page's products are kept.
            QSet<QString> shown;
            for (qsizetype i = first; i < end; ++i)
                shown.insert(rows.at(i).value(QStringLiteral("id")).toString());
            const ListEnvelope page = *AnswerReader::envelope(result.data, 0);
            for (const QJsonValue &item : page.items) {
                const QJsonObject balance = item.toObject();
                const QString product = textOf(balance.value(QLatin1String("product_id")));
                if (!shown.contains(product))
                    continue;
                // A quantity that is no decimal string is shown as missing.
                gathered.insert(product,
                    AnswerReader::decimal(balance.value(QLatin1String("quantity")))
                        .value_or(QString()));
            }
            if (rows.size() > end) {
                loadBalances(chunk + 1, generation, rows, gathered, sent);
                return;
            }
            QList<QVariantMap> completed;
            completed.reserve(rows.size());
            for (const QVariantMap &row : rows)
                completed.append(completedProduct(row, gathered, m_units, m_categories));
            m_products.replace(completed);
            m_productsSent = sent;
            m_productsQuery.answered();
            m_productsBusy = false;
            readSucceeded(kProductsContext);
            emit stateChanged();
        });
}

void InventoryController::failProducts(const QString &message)
{
    // The rows of the same query stay, with the message; those of another
    // search, page or code are not shown under it. The balances of a page
    // half read are never shown.
    if (!m_productsQuery.fail()) {
        m_products.replace({});
        m_productsSent = 0;
    }
    m_productsBusy = false;
    notify(message, true, kProductsContext);
}

void InventoryController::submitMovement(bool receipt, const QString &productId,
    const QString &quantity, const QString &unitCost, const QString &note,
    const QString &packagingId, const QString &expectedUnitId)
{
    if (m_saving || m_movementPending || !m_ready || !m_session->canWrite())
        return;
    if (productId.isEmpty()) {
        notify(QStringLiteral("Bir ürün seçin."), true, kMovementContext);
        return;
    }
    // The quantity and the cost are the server's to judge.
    QJsonObject movement { { QStringLiteral("product_id"), productId },
        { QStringLiteral("warehouse_id"), m_warehouseId },
        { QStringLiteral("quantity"), decimalText(quantity) }, { QStringLiteral("note"), note },
        { QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces) } };
    if (!unitCost.trimmed().isEmpty())
        movement.insert(QStringLiteral("unit_cost_net"), decimalText(unitCost));
    if (!packagingId.isEmpty())
        movement.insert(QStringLiteral("packaging_id"), packagingId);
    if (!expectedUnitId.isEmpty())
        movement.insert(QStringLiteral("expected_unit_id"), expectedUnitId);
    HeldWrite::Write write;
    write.row = QStringLiteral("stock-movement");
    write.method = "POST";
    write.path = receipt ? QStringLiteral("/api/v1/stock/receipts")
                         : QStringLiteral("/api/v1/stock/issues");
    write.body = movement;
    HeldWrite::Steps steps;
    steps.answered = [this, movement](const ApiResult &result, bool resent) {
        movementAnswered(movement, result, resent);
    };
    // It may have been recorded: the same key lets the server tell on retry.
    steps.advice = QStringLiteral("Sonuç doğrulanamadı; aynı işlemi yeniden deneyin.");
    steps.notSentAdvice = steps.advice;
    m_movement.start(write, steps);
}

void InventoryController::retryMovement()
{
    if (m_saving || !m_movement.held() || !m_session->canWrite())
        return;
    // Answered by its key, the movement is the first send's, whose answer
    // may tell a balance that moved since.
    m_movement.retry();
}

HeldWrite::Port InventoryController::movementPort()
{
    HeldWrite::Port port;
    port.send = [this](const HeldWrite::Write &write,
                    const std::function<void(const ApiResult &)> &answer) {
        m_saving = true;
        setNotification(QString(), false, kInventoryContext);
        emit stateChanged();
        const bool receipt = write.path.endsWith(QLatin1String("/receipts"));
        const QJsonObject sent = write.body;
        requestForView(write.method, write.path, write.body, this,
            [this, receipt, sent, answer](const ApiResult &reply) {
                ApiResult result = AnswerReader::written(reply, kMovementFields);
                // A movement of the other direction, or of another warehouse,
                // is no record of this one: an issue is never told as a
                // receipt.
                if (result.ok && !answersMovement(result.data.toObject(), sent, receipt))
                    result = AnswerReader::unusable(result);
                m_saving = false;
                answer(result);
            });
    };
    port.holding = [this](bool held) { m_movementPending = held; };
    port.tell = [this](const QString &said, bool, const ApiResult &) {
        if (!said.isEmpty())
            setNotification(said, true, kMovementContext, true);
    };
    port.said = [this] { return m_notification; };
    port.changed = [this] {
        emit stateChanged();
        resumeDeferredReload();
    };
    return port;
}

void InventoryController::movementAnswered(
    const QJsonObject &sent, const ApiResult &result, bool resent)
{
    if (result.ok) {
        const QJsonObject movement = result.data.toObject();
        if (resent) {
            // Sent again, it may be answered with the first send's record:
            // the balance now tells whether another movement followed it.
            m_saving = true;
            emit stateChanged();
            checkReplayedMovement(sent, movement);
            return;
        }
        notify(QStringLiteral("Stok hareketi kaydedildi. Yeni bakiye: ")
                + textOf(movement.value(QLatin1String("balance_after"))),
            false, kMovementContext);
        emit movementSaved(movement.toVariantMap());
        refresh();
    } else if (resent) {
        // Sent again under its key and refused: the key made nothing. The
        // balances are read as they now stand.
        notify(kMovementResentRefused.arg(result.message), true, kMovementContext);
        refresh();
    } else {
        // The server refused it: nothing took effect and nothing is kept.
        notify(result.message, true, kMovementContext);
    }
    emit stateChanged();
    resumeDeferredReload();
}

void InventoryController::checkReplayedMovement(
    const QJsonObject &sent, const QJsonObject &movement)
{
    const QString after = textOf(movement.value(QLatin1String("balance_after")));
    const QString productId = textOf(sent.value(QLatin1String("product_id")));
    const QueryItems query { { QStringLiteral("warehouse_id"),
                                 textOf(sent.value(QLatin1String("warehouse_id"))) },
        { QStringLiteral("page_size"), QString::number(ListPageSize) },
        { QStringLiteral("page"), QStringLiteral("1") },
        { QStringLiteral("product_ids"), productId } };
    requestForView("GET", queryPath(QStringLiteral("/api/v1/stock/balances"), query), QJsonObject(),
        this, [this, after, productId, movement](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, AnswerReader::Shape::Envelope);
            QJsonObject now;
            if (result.ok) {
                const std::optional<ListEnvelope> page
                    = AnswerReader::envelope(result.data, ListPageSize);
                for (const QJsonValue &item : page ? page->items : QJsonArray()) {
                    if (textOf(item.toObject().value(QLatin1String("product_id"))) == productId)
                        now = item.toObject();
                }
            }
            SentEdit::Rules rules;
            rules.decimals = QStringList { QStringLiteral("quantity") };
            const QJsonValue balance = now.value(QLatin1String("quantity"));
            const bool read = balance.isString() && SentEdit::canonicalDecimal(balance.toString());
            const SentEdit::Judgement judged
                = SentEdit::judgeReplay(QJsonObject { { QStringLiteral("quantity"), after } },
                    read ? QJsonObject { { QStringLiteral("quantity"), balance } } : QJsonObject(),
                    rules);
            m_saving = false;
            notify(!judged.followed
                    ? QStringLiteral("Stok hareketi kaydedildi. Yeni bakiye: ") + after
                    : kMovementFollowed.arg(after, balance.toString()),
                false, kMovementContext);
            emit movementSaved(movement.toVariantMap());
            refresh();
            resumeDeferredReload();
        });
}

void InventoryController::showHistory(const QString &productId)
{
    m_historyProductId = productId;
    m_historyPage = 1;
    if (m_ready)
        loadHistory();
}

void InventoryController::setHistoryPage(int page)
{
    m_historyPage = qBound(1, page, historyPages());
    if (m_ready)
        loadHistory();
}

void InventoryController::loadHistory()
{
    const int generation = ++m_historyGeneration;
    m_historyBusy = true;
    emit stateChanged();
    QueryItems query { { QStringLiteral("warehouse_id"), m_warehouseId },
        { QStringLiteral("page_size"), QString::number(ListPageSize) },
        { QStringLiteral("page"), QString::number(m_historyPage) } };
    if (!m_historyProductId.isEmpty())
        query.append({ QStringLiteral("product_id"), m_historyProductId });
    const QString path = queryPath(QStringLiteral("/api/v1/stock/movements"), query);
    m_historyQuery.ask(path);
    requestForView("GET", path, QJsonObject(), this, [this, generation](const ApiResult &reply) {
        const ApiResult result = AnswerReader::checkedRows(
            reply, AnswerReader::Shape::Envelope, kHistoryRowFields, ListPageSize);
        if (generation != m_historyGeneration)
            return;
        m_historyBusy = false;
        if (!result.ok) {
            // The rows of the same query stay; those of another product
            // or page are not shown under it.
            if (!m_historyQuery.fail()) {
                m_history.replace({});
                m_historySent = 0;
            }
            notify(result.message, true, kHistoryContext);
            return;
        }
        // The page as the server answers it, even past a total that shrank.
        const ListEnvelope page = *AnswerReader::envelope(result.data, ListPageSize);
        m_historyTotal = page.total;
        m_historySent = page.sent;
        QList<QVariantMap> rows = maps(page.items);
        for (QVariantMap &row : rows)
            row = StockMovementsModel::labelled(row);
        m_history.replace(rows);
        m_historyQuery.answered();
        readSucceeded(kHistoryContext);
        emit stateChanged();
    });
}

void InventoryController::loadSummary()
{
    const int generation = ++m_summaryGeneration;
    m_summaryBusy = true;
    emit stateChanged();
    const QString path = queryPath(QStringLiteral("/api/v1/stock/summary"),
        { { QStringLiteral("warehouse_id"), m_warehouseId } });
    requestForView("GET", path, QJsonObject(), this, [this, generation](const ApiResult &reply) {
        const ApiResult result = AnswerReader::checked(reply, AnswerReader::Shape::Object);
        if (generation != m_summaryGeneration)
            return;
        m_summaryBusy = false;
        if (result.ok) {
            m_summary = result.data.toObject().toVariantMap();
            readSucceeded(kSummaryContext);
        } else {
            m_summary.clear();
            setNotification(result.message, true, kSummaryContext);
        }
        emit stateChanged();
    });
}

void InventoryController::saveProduct(
    const QVariantMap &original, const QVariantMap &values, const QVariantMap &started)
{
    if (m_saving || productPending() || !m_session->canWrite())
        return;
    const QString id = original.value(QStringLiteral("id")).toString();
    const QJsonObject before = QJsonObject::fromVariantMap(original);
    const QJsonObject typed = QJsonObject::fromVariantMap(values);
    QJsonObject body = productBody(typed, before);
    if (!id.isEmpty()) {
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            if (body.contains(it.key()) && body.value(it.key()) == it.value())
                body.remove(it.key());
        }
        // A key the record came without shows the form's default: left as
        // it was, it says nothing about the product.
        const QJsonObject start = QJsonObject::fromVariantMap(started);
        for (const QString &key : typed.keys()) {
            if (!before.contains(key) && start.contains(key)
                && start.value(key) == typed.value(key))
                body.remove(key);
        }
        if (body.isEmpty()) {
            emit productSaved(original);
            return;
        }
        body.insert(QStringLiteral("expected_price_version"),
            before.value(QLatin1String("price_version")).toVariant().toInt());
    }
    QString path = QStringLiteral("/api/v1/products");
    if (!id.isEmpty()) {
        const QString segment = ApiPath::segment(id);
        if (segment.isEmpty())
            return;
        path += QLatin1Char('/') + segment;
    }
    m_heldProduct
        = QJsonObject { { QStringLiteral("method"),
                            id.isEmpty() ? QStringLiteral("POST") : QStringLiteral("PATCH") },
              { QStringLiteral("path"), path }, { QStringLiteral("body"), body },
              { QStringLiteral("id"), id }, { QStringLiteral("base"), before } };
    m_productResent = false;
    m_productCarried = false;
    m_productLooks = false;
    m_productNotSent = false;
    if (id.isEmpty()) {
        m_productCreates.leave();
        // The same product's earlier create may have been carried out: it
        // is looked for first, and sent only by the person's choice.
        if (m_productCreates.remembers(body)) {
            checkHeldProduct(false, m_productCreates.askedAgain(body));
            return;
        }
    }
    sendProduct();
}

void InventoryController::retryProduct()
{
    if (m_saving || !productPending() || !m_session->canWrite())
        return;
    // A new product that may have been saved is only looked for again: a
    // second send is the person's choice (`sendProductAgain`). An update
    // carries its version, and a create that never left the client is no
    // record yet: both go again as they were.
    if (productUnresolved()) {
        checkHeldProduct(false, QString());
        return;
    }
    // A resend refused whose read failed reads again; nothing is sent.
    if (m_productLooks) {
        checkResentProduct(m_heldProduct, m_productSaid);
        return;
    }
    // An update sent again after its first send was saved is refused as a
    // conflict, which the product then tells.
    if (m_heldProduct.value(QLatin1String("method")).toString() != QLatin1String("POST"))
        m_productResent = true;
    sendProduct();
}

void InventoryController::sendProductAgain()
{
    if (m_saving || !productUnresolved() || !m_session->canWrite())
        return;
    checkHeldProduct(true, QString());
}

void InventoryController::checkHeldProduct(bool sendIfMissing, const QString &said)
{
    m_saving = true;
    m_productConflict = false;
    setNotification(QString(), false, kInventoryContext);
    emit stateChanged();
    const QJsonObject sent = m_heldProduct.value(QLatin1String("body")).toObject();
    const auto read = [this](const QString &path, std::function<void(const ApiResult &)> answer) {
        requestForView("GET", path, QJsonObject(), this, answer);
    };
    m_productCreates.check(sent, sendIfMissing, read,
        [this, sent, sendIfMissing, said](
            CreateCheck::Found found, const QJsonObject &record, const QString &failure) {
            using Found = CreateCheck::Found;
            const QString sentence = m_productCreates.told(found, sent, record, said, failure);
            switch (found) {
            case Found::Record:
                m_heldProduct = QJsonObject();
                endProductCheck(sentence, false, false);
                emit productSaved(record.toVariantMap());
                refresh();
                return;
            case Found::Existing:
                // Sent again it would be refused as a second product with
                // the code, and nothing of that product is this save's.
                m_heldProduct = QJsonObject();
                endProductCheck(sentence, true, false);
                return;
            case Found::Changed:
                // The person's own changed since, or another's: held, locked
                // as sent, and sent again only on the person's word that it
                // is another.
                if (sendIfMissing) {
                    sendProduct();
                    return;
                }
                endProductCheck(sentence, true, true);
                loadProducts();
                return;
            case Found::Unconfirmed:
                // Sent again it would be refused as well; whether it is
                // this save's is not known.
                m_heldProduct = QJsonObject();
                endProductCheck(sentence, true, true);
                return;
            case Found::Missing:
                if (sendIfMissing) {
                    sendProduct();
                    return;
                }
                // Held, locked as sent; the list read again shows the
                // product once the server has it.
                endProductCheck(sentence, true, true);
                loadProducts();
                return;
            case Found::Unread:
                endProductCheck(sentence, true, true);
                return;
            }
        });
}

void InventoryController::endProductCheck(const QString &sentence, bool error, bool uncertain)
{
    m_saving = false;
    notify(sentence, error, kProductEditContext, uncertain);
    resumeDeferredReload();
}

void InventoryController::sendProduct()
{
    m_saving = true;
    m_productConflict = false;
    setNotification(QString(), false, kInventoryContext);
    emit stateChanged();
    const QByteArray method = m_heldProduct.value(QLatin1String("method")).toString().toLatin1();
    const QJsonObject body = m_heldProduct.value(QLatin1String("body")).toObject();
    // The server's clock at the send: a product it made earlier is another.
    const QDateTime sentAt = m_api->serverNow();
    requestForView(method, m_heldProduct.value(QLatin1String("path")).toString(), body, this,
        [this, method, body, sentAt](const ApiResult &reply) {
            const ApiResult result = AnswerReader::written(reply, kProductFields);
            const bool create = method == "POST";
            if (create && WriteOutcome::unknown(result)) {
                // The product may exist: it is looked for before anything
                // goes again, still as part of this save.
                m_productCreates.remember(body, sentAt);
                checkHeldProduct(false, WriteOutcome::sentence(result, QString()));
                return;
            }
            m_saving = false;
            if (!create && WriteOutcome::unknown(result))
                m_productCarried = true;
            const bool notSentBefore = std::exchange(m_productNotSent,
                create && WriteOutcome::of(result) == WriteOutcome::Kind::NotSent);
            if (result.ok) {
                m_heldProduct = QJsonObject();
                if (create)
                    m_productCreates.forget(body);
                notify(QStringLiteral("Ürün kaydedildi."), false, kProductEditContext);
                emit productSaved(result.data.toObject().toVariantMap());
                refresh();
            } else if (!result.uncertain) {
                // Refused: nothing took effect, and nothing is kept.
                const QJsonObject held = m_heldProduct;
                m_heldProduct = QJsonObject();
                m_productCreates.leave();
                if (result.status == 409 && std::exchange(m_productResent, false)) {
                    checkResentProduct(held, result.message);
                    return;
                }
                // A new product refused once its earlier send never left:
                // no send of it made what stands under its code.
                if (create && notSentBefore) {
                    readRefusedCreate(body, result);
                    return;
                }
                m_productConflict = result.status == 409;
                notify(result.message, true, kProductEditContext);
            } else {
                // It may have been saved: the same body with the same
                // version goes again, so the retry never meets this save
                // as somebody else's change; the list is read again to
                // show it if it was.
                notify(WriteOutcome::sentence(result, kProductAdvice), true, kProductEditContext,
                    true);
                if (WriteOutcome::unknown(result))
                    loadProducts();
            }
            // Reference data saved elsewhere while this save ran are read now.
            resumeDeferredReload();
        });
}

void InventoryController::readRefusedCreate(const QJsonObject &sent, const ApiResult &refusal)
{
    m_saving = true;
    emit stateChanged();
    const auto read = [this](const QString &path, std::function<void(const ApiResult &)> answer) {
        requestForView("GET", path, QJsonObject(), this, answer);
    };
    m_productCreates.look(
        sent, read, [this, sent, refusal](const ApiResult &look, const HeldWrite::Found &raw) {
            if (!look.ok) {
                endProductCheck(
                    refusal.message + kProductRefusedUnread.arg(look.message), true, false);
                return;
            }
            HeldWrite::Why why;
            why.refusal = refusal;
            const HeldWrite::Found found = HeldWrite::settled(raw, why);
            endProductCheck(found.missing ? refusal.message
                                          : m_productCreates.told(found, sent, refusal.message),
                true, false);
            loadProducts();
        });
}

void InventoryController::checkResentProduct(const QJsonObject &held, const QString &said)
{
    m_saving = true;
    // Held until the product is read: a read that fails keeps it so.
    m_heldProduct = held;
    m_productSaid = said;
    m_productLooks = false;
    const bool carried = m_productCarried;
    emit stateChanged();
    const QString id = textOf(held.value(QLatin1String("id")));
    const QJsonObject sent = held.value(QLatin1String("body")).toObject();
    const QJsonObject base = held.value(QLatin1String("base")).toObject();
    const QueryItems query { { QStringLiteral("page"), QStringLiteral("1") },
        { QStringLiteral("page_size"), QString::number(ListPageSize) },
        { QStringLiteral("search"), QLatin1String(ProductKeyPrefix) + id } };
    requestForView("GET", queryPath(QStringLiteral("/api/v1/products"), query), QJsonObject(), this,
        [this, id, sent, base, said, carried](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checkedRows(
                reply, AnswerReader::Shape::Envelope, ProductRecord::fields(), ListPageSize);
            QJsonObject product;
            if (result.ok) {
                const ListEnvelope page = *AnswerReader::envelope(result.data, ListPageSize);
                for (const QJsonValue &item : page.items) {
                    if (textOf(item.toObject().value(QLatin1String("id"))) == id)
                        product = item.toObject();
                }
            }
            // A product without one of the values sent cannot tell that it
            // holds it: that is a read that tells nothing, and the edit stays
            // with the form, which offers the record as the server has it.
            if (!result.ok) {
                // Nothing is known: the change stays held, and its retry
                // reads again.
                m_productLooks = true;
                endProductCheck(said + kProductResentUnread, true, true);
                return;
            }
            m_heldProduct = QJsonObject();
            m_productCarried = false;
            if (product.isEmpty() || !SavedProductMatch::shows(sent, product)) {
                m_productConflict = true;
                endProductCheck(said + kProductResentUnshown, true, true);
                return;
            }
            // Judged by what the person changed from the product as read,
            // and by how many changes its price version counts since.
            const QJsonValue version = product.value(QLatin1String("price_version"));
            const qint64 read = sent.value(QLatin1String("expected_price_version")).toInteger();
            const qint64 since = version.isDouble() ? version.toInteger() - read : -1;
            const SentEdit::Judgement judged = SentEdit::judgeChange(base, sent, product, since,
                WriteTable::row(QStringLiteral("product-update")).values());
            const QString sku = textOf(product.value(QLatin1String("sku")));
            if (!carried && judged.verdict == SentEdit::Verdict::Saved) {
                // No send of it reached the server: another account's change.
                m_productConflict = true;
                endProductCheck(kProductNotSentSame.arg(sku), true, false);
                return;
            }
            if (judged.verdict == SentEdit::Verdict::Saved) {
                // What moved since the edit's base besides the person's
                // change: the values sent, and those the person left.
                QStringList moved = judged.since;
                for (auto it = base.constBegin(); it != base.constEnd(); ++it) {
                    const QString &key = it.key();
                    if (key == QLatin1String("id") || key == QLatin1String("price_version")
                        || judged.changed.contains(key) || moved.contains(key)
                        || !product.contains(key))
                        continue;
                    if (!SavedProductMatch::holds(key, it.value(), product.value(key)))
                        moved.append(key);
                }
                const QString sentence = !judged.followed && moved.isEmpty()
                    ? kProductFoundSaved.arg(sku)
                    : moved.isEmpty()
                    ? kProductResentFollowed.arg(sku)
                    : kProductResentFollowedNamed.arg(sku, m_productCreates.labelled(moved));
                endProductCheck(sentence, false, false);
                emit productSaved(product.toVariantMap());
                refresh();
                return;
            }
            // What the product holds now where it differs from the edit.
            QStringList held;
            for (const QString &key : judged.lacking) {
                const QString value = textOf(product.value(key));
                held.append(m_productCreates.labelled({ key }) + QStringLiteral(" “")
                    + (value.isEmpty() ? QStringLiteral("boş") : value) + QStringLiteral("”"));
            }
            m_productConflict = true;
            if (judged.verdict == SentEdit::Verdict::NotSaved)
                endProductCheck(
                    kProductResentNotSaved + kProductDiffers.arg(held.join(QStringLiteral(", "))),
                    true, false);
            else
                endProductCheck(
                    kProductResentUnknown.arg(held.join(QStringLiteral(", "))), true, true);
        });
}

void InventoryController::readProduct(const QString &id)
{
    // Every answer comes, named by its id: the product editor and a line
    // editor may each read a product at the same time. Only the end of the
    // session drops the answers still to come.
    const int generation = m_productReadGeneration;
    if (id.isEmpty() || !signedIn()) {
        emit productRead(id, {}, QStringLiteral("Ürün kartı okunamadı; yeniden deneyin."));
        return;
    }
    // Inactive and catalog products too: the search key lists the one product.
    const QueryItems query { { QStringLiteral("page"), QStringLiteral("1") },
        { QStringLiteral("page_size"), QString::number(ListPageSize) },
        { QStringLiteral("search"), QLatin1String(ProductKeyPrefix) + id } };
    m_api->request("GET", queryPath(QStringLiteral("/api/v1/products"), query), QJsonObject(), this,
        [this, id, generation](const ApiResult &reply) {
            // The record decides what an editor shows and sends: its own
            // name, its code, its prices and the version a save goes with.
            // One of another kind is a failed read, which the editor tells
            // and offers to read again, never a record to take.
            const ApiResult result = AnswerReader::checkedRows(
                reply, AnswerReader::Shape::Envelope, ProductRecord::fields(), ListPageSize);
            if (generation != m_productReadGeneration)
                return;
            if (!result.ok) {
                emit productRead(id, {}, result.message);
                return;
            }
            const ListEnvelope page = *AnswerReader::envelope(result.data, ListPageSize);
            for (const QJsonValue &item : page.items) {
                const QJsonObject product = item.toObject();
                if (textOf(product.value(QLatin1String("id"))) == id) {
                    emit productRead(id, product.toVariantMap(), QString());
                    return;
                }
            }
            emit productRead(id, {},
                QStringLiteral("Ürün sunucuda bulunamadı; listeyi yenileyip yeniden deneyin."));
        });
}

QJsonObject InventoryController::productBody(QJsonObject values, const QJsonObject &original)
{
    static const QStringList decimalKeys { QStringLiteral("purchase_price_net"),
        QStringLiteral("sale_price_net"), QStringLiteral("cash_sale_price_net"),
        QStringLiteral("min_stock") };
    static const QStringList nullWhenBlank { QStringLiteral("category_id"),
        QStringLiteral("purchase_tax_rate_id"), QStringLiteral("sale_tax_rate_id"),
        QStringLiteral("description"), QStringLiteral("brand"), QStringLiteral("model"),
        QStringLiteral("barcode"), QStringLiteral("cash_sale_price_net") };
    // What the editor checks is the trimmed text, so that is what is stored;
    // an untouched value stays as the server holds it.
    static const QStringList trimmedKeys { QStringLiteral("sku"), QStringLiteral("name"),
        QStringLiteral("barcode") };
    for (const QString &key : trimmedKeys) {
        const QJsonValue value = values.value(key);
        if (value.isString() && value != original.value(key))
            values.insert(key, value.toString().trimmed());
    }
    for (const QString &key : decimalKeys) {
        if (values.contains(key))
            values.insert(key, decimalText(values.value(key).toString()));
    }
    for (const QString &key : nullWhenBlank) {
        if (values.contains(key) && values.value(key).toString().trimmed().isEmpty())
            values.insert(key, QJsonValue::Null);
    }
    return values;
}

void InventoryController::dismissNotification()
{
    notify(QString(), false, kInventoryContext);
}

void InventoryController::setMovementPending(bool pending)
{
    if (m_movementPending == pending)
        return;
    m_movementPending = pending;
    emit stateChanged();
}

void InventoryController::reset()
{
    // Replies still under way belong to the ended session.
    ++m_referenceGeneration;
    ++m_productsGeneration;
    ++m_historyGeneration;
    ++m_summaryGeneration;
    ++m_productReadGeneration;
    m_ready = false;
    m_saving = false;
    m_referenceBusy = false;
    m_productsBusy = false;
    m_historyBusy = false;
    m_summaryBusy = false;
    m_movement.drop();
    m_movementPending = false;
    m_heldProduct = QJsonObject();
    m_productCarried = false;
    m_productLooks = false;
    m_productNotSent = false;
    m_productSaid.clear();
    m_productCreates.clear();
    m_productConflict = false;
    m_referenceError.clear();
    m_reloadDeferred = false;
    m_warehouseId.clear();
    m_productSearch.clear();
    m_historyProductId.clear();
    m_includeInactive = false;
    m_units.clear();
    m_categories.clear();
    m_taxes.clear();
    m_warehouses.clear();
    m_summary.clear();
    m_products.replace({});
    m_history.replace({});
    m_productsQuery.clear();
    m_historyQuery.clear();
    m_productsPageSize = ListPageSize;
    m_productsPage = 1;
    m_historyPage = 1;
    m_productsTotal = 0;
    m_productsSent = 0;
    m_historyTotal = 0;
    m_historySent = 0;
    setNotification(QString(), false, kInventoryContext);
    emit stateChanged();
}
