#include "CatalogController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "CatalogUpload.h"
#include "PictureStore.h"
#include "ProductRecord.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalBlocker>
#include <QUrl>
#include <QUuid>

namespace {

const QString kBase = QStringLiteral("/api/v1/catalogs");
const QByteArray kJson = QByteArrayLiteral("application/json");

const QString kUncertain = QStringLiteral(" Sonuç belirsiz; aynı işlemle tekrar kontrol edin.");
const QString kDiscountSaved = QStringLiteral("Tedarikçinin güncel iskontosu kaydedildi.");
// The same discount refused as a conflict when sent again: its key made
// nothing, so a discount at the rate typed was set so by another change.
const QString kDiscountHeld = QStringLiteral(
    "İskontonuz kaydedilmedi: tedarikçinin iskontosu başka bir işlemle girdiğiniz orana "
    "getirilmiş. Şimdiki hâli: %%1.");
const QString kDiscountNotSaved = QStringLiteral(
    "İskontonuz kaydedilmedi: siz düzenlerken tedarikçinin iskontosu başka bir işlemle değişti. "
    "Şimdiki hâli: %%1. Girdiğiniz oran alanda duruyor.");
const QString kDiscountUnknown = QStringLiteral(
    "İskontonuzun kaydedilip kaydedilmediği bilinmiyor: tedarikçinin iskontosu siz "
    "düzenledikten sonra birden çok kez değişti. Şimdiki hâli: %%1. Girdiğiniz oran alanda "
    "duruyor.");
const QString kDiscountSinceUnread
    = QStringLiteral(" İskontonun şimdiki hâli okunamadı; sayfayı yenileyip kontrol edin.");

// A discount record's rate as the sheet shows it ("47,5").
QString percentText(const QJsonObject &discount)
{
    QString rate = discount.value(QLatin1String("discount_rate")).toVariant().toString();
    rate = SentEdit::canonicalDecimal(rate).value_or(rate);
    return rate.replace(QLatin1Char('.'), QLatin1Char(','));
}
const QString kLinked = QStringLiteral("Üretici kodu ürünle eşleştirildi.");
const QString kApplied = QStringLiteral("İşlem kaydedildi.");
const QString kShelfCounted = QStringLiteral("Raf sayımı kaydedildi: ");
// A plan the server no longer knows: this apply changed nothing, though
// another account may have applied the plan before it went.
const QString kPlanGone = QStringLiteral("Bu önizleme sunucuda artık yok; uygulamanız hiçbir "
                                         "değişiklik yapmadı. Önizlemeyi yeniden yapıp sonra "
                                         "uygulayın.");
const QString kNoProductWithCode = QStringLiteral("Bu kodla eşleşen ürün bulunamadı.");
const QString kUnusablePrices
    = QStringLiteral("Hesaplanan satış fiyatı sıfır veya eksi çıktı; kullanılamaz. Tedarikçi "
                     "indirimini, kâr oranını ve peşin indirimini kontrol edin.");

// Write kinds: they choose what a successful answer does.
const QString kPlanWrite = QStringLiteral("plan");
const QString kAppliedWrite = QStringLiteral("applied");
const QString kRuleWrite = QStringLiteral("rule");
const QString kDiscountWrite = QStringLiteral("discount");
const QString kLinkWrite = QStringLiteral("link");

// What the answer of each write kind must carry for the pages to show it.
AnswerReader::Fields answerFields(const QString &kind)
{
    using AnswerReader::Kind;
    static const AnswerReader::Fields plan { { "items", Kind::Records, true } };
    // A shelf count's number is shown as the server writes it, text or number.
    static const AnswerReader::Fields applied { { "kind", Kind::Text, true } };
    static const AnswerReader::Fields rule { { "rule", Kind::Record }, { "rule.id", Kind::Id },
        { "rule.revision", Kind::Count, true }, { "rule.discount_rate", Kind::Decimal, true },
        { "rule.markup_rate", Kind::Decimal, true },
        { "rule.cash_discount_rate", Kind::Decimal, true } };
    static const AnswerReader::Fields discount { { "supplier_id", Kind::Id },
        { "discount_rate", Kind::Decimal }, { "revision", Kind::Count },
        { "updated_at", Kind::Text, true } };
    if (kind == kPlanWrite)
        return plan;
    if (kind == kAppliedWrite)
        return applied;
    if (kind == kRuleWrite)
        return rule;
    if (kind == kDiscountWrite)
        return discount;
    return {};
}

// A write sent again after its answer was lost is answered by its key with
// the record as the first send saved it; a read of the record after it
// tells whether another write changed it since.
const QString kChangedSince = QStringLiteral(
    "%1 kaydedilmiş; ardından başka bir işlemle yeniden değişti. Şimdiki hâli: %2.");

// The row of the write table of each write kind that is read again.
QString rowOf(const QString &kind)
{
    if (kind == kRuleWrite)
        return QStringLiteral("catalog-rule");
    if (kind == kDiscountWrite)
        return QStringLiteral("supplier-discount");
    if (kind == kLinkWrite)
        return QStringLiteral("catalog-link");
    return QString();
}

// The key of the revision a write's record counts its changes by.
QString revisionOf(const QString &kind)
{
    return kind == kLinkWrite ? QStringLiteral("link_revision") : QStringLiteral("revision");
}

// What a write's record is called where its outcome is told.
QString recordName(const QString &kind)
{
    if (kind == kRuleWrite)
        return QStringLiteral("Fiyat kuralı");
    if (kind == kDiscountWrite)
        return QStringLiteral("Tedarikçinin iskontosu");
    return QStringLiteral("Üretici kodunun eşleştirmesi");
}

// The record a write's answer carries.
QJsonObject answeredRecord(const QString &kind, const QJsonObject &reply)
{
    return kind == kRuleWrite ? reply.value(QLatin1String("rule")).toObject() : reply;
}

// The person's names of the values a rule or a discount holds.
QString labelOf(const QString &key)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("discount_rate"), QStringLiteral("İskonto oranı") },
        { QStringLiteral("markup_rate"), QStringLiteral("Kâr oranı") },
        { QStringLiteral("profit_basis"), QStringLiteral("Kâr tabanı") },
        { QStringLiteral("cash_discount_rate"), QStringLiteral("Peşin indirimi") },
        { QStringLiteral("purchase_tax_rate_id"), QStringLiteral("Alış vergisi") },
        { QStringLiteral("sale_tax_rate_id"), QStringLiteral("Satış vergisi") },
        { QStringLiteral("valid_from"), QStringLiteral("Geçerlilik başlangıcı") },
        { QStringLiteral("valid_until"), QStringLiteral("Geçerlilik bitişi") },
        { QStringLiteral("product_id"), QStringLiteral("Ürün") },
    };
    return labels.value(key, key);
}

// What `now` holds of `keys`, as "label: value".
QString heldNow(const QStringList &keys, const QJsonObject &now)
{
    QStringList told;
    for (const QString &key : keys) {
        const QJsonValue value = now.value(key);
        QString shown = value.isNull() || value.isUndefined() ? QStringLiteral("boş")
                                                              : value.toVariant().toString();
        // A rate as the sheets show it: "%47,5".
        if (key.endsWith(QLatin1String("_rate")) && value.isString()) {
            shown = SentEdit::canonicalDecimal(shown).value_or(shown);
            shown = QLatin1Char('%') + shown.replace(QLatin1Char('.'), QLatin1Char(','));
        }
        told.append(labelOf(key) + QStringLiteral(": ") + shown);
    }
    return told.join(QStringLiteral(", "));
}

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A price example, as the pricing calculator shows it and hands it on: its
// prices and the request the product editor keeps.
const AnswerReader::Fields kExampleFields {
    { "purchase_price_net", AnswerReader::Kind::Decimal, true },
    { "purchase_price_gross", AnswerReader::Kind::Decimal, true },
    { "card_price_net", AnswerReader::Kind::Decimal, true },
    { "card_price_gross", AnswerReader::Kind::Decimal, true },
    { "cash_price_net", AnswerReader::Kind::Decimal, true },
    { "cash_price_gross", AnswerReader::Kind::Decimal, true },
    { "gross_margin_percent", AnswerReader::Kind::Decimal, true },
    { "request", AnswerReader::Kind::Record, true },
};

// A product found by its code, as the line editors take it: its name, code,
// unit, prices and version go into the line.
const AnswerReader::Fields kResolvedFields = AnswerReader::Fields {
    { "id", AnswerReader::Kind::Text, true }, { "product_id", AnswerReader::Kind::Text, true }
} + ProductRecord::values();

// A product's sale prices, as the line editors price a line by them: the
// product they belong to, the card and cash prices, the sale tax that goes
// with a price mode and the version the line is sent with.
const AnswerReader::Fields kPricesFields { { "product_id", AnswerReader::Kind::Id },
    { "price_version", AnswerReader::Kind::Count, true },
    { "card_price_net", AnswerReader::Kind::Decimal, true },
    { "card_price_gross", AnswerReader::Kind::Decimal, true },
    { "cash_price_net", AnswerReader::Kind::Decimal, true },
    { "cash_price_gross", AnswerReader::Kind::Decimal, true },
    { "purchase_price_net", AnswerReader::Kind::Decimal, true },
    { "purchase_price_gross", AnswerReader::Kind::Decimal, true },
    { "purchase_tax_percent", AnswerReader::Kind::Decimal, true },
    { "sale_tax_percent", AnswerReader::Kind::Decimal, true },
    { "sale_tax_rate_id", AnswerReader::Kind::Text, true },
    { "cover_photo_id", AnswerReader::Kind::Text, true },
    { "catalog_pending", AnswerReader::Kind::Flag, true },
    { "catalog_prices", AnswerReader::Kind::Records, true },
    { "catalog_prices.*.price", AnswerReader::Kind::Decimal, true },
    { "catalog_prices.*.currency", AnswerReader::Kind::Text, true },
    { "catalog_prices.*.discount_rate", AnswerReader::Kind::Decimal, true } };

// A supplier's pricing rule, as its dialog edits it and saves it again with
// its revision.
const AnswerReader::Fields kRuleFields { { "revision", AnswerReader::Kind::Count, true },
    { "discount_rate", AnswerReader::Kind::Decimal, true },
    { "markup_rate", AnswerReader::Kind::Decimal, true },
    { "card_markup_rate", AnswerReader::Kind::Decimal, true },
    { "cash_discount_rate", AnswerReader::Kind::Decimal, true } };

// A catalog's entries: the revision of an entry's link goes with the next
// link; a price is taken only in a currency the client knows.
const AnswerReader::Fields kEntryFields { { "id", AnswerReader::Kind::Text, true },
    { "product_id", AnswerReader::Kind::Text, true },
    { "link_revision", AnswerReader::Kind::Count, true },
    { "unit_price", AnswerReader::Kind::Price, true },
    { "currency", AnswerReader::Kind::Currency, true } };

// The entries of a catalog as the page shows and prices them: a price that
// stands without its currency (none was given, or one the client does not
// know was taken away) is no price, and is shown as missing.
QJsonValue pricedInTheirCurrency(const QJsonValue &data)
{
    QJsonObject list = data.toObject();
    QJsonArray items = list.value(QLatin1String("items")).toArray();
    bool changed = false;
    for (QJsonValueRef item : items) {
        QJsonObject entry = item.toObject();
        const QJsonValue currency = entry.value(QLatin1String("currency"));
        if (!entry.contains(QLatin1String("unit_price")) || currency.isString())
            continue;
        entry.remove(QLatin1String("unit_price"));
        item = entry;
        changed = true;
    }
    if (!changed)
        return data;
    list.insert(QStringLiteral("items"), items);
    return list;
}

// The supplier price worksheet: the supplier's discount and the general rule,
// with the revisions their saves go back with.
const AnswerReader::Fields kWorksheetFields { { "supplier_discount_rate",
                                                  AnswerReader::Kind::Decimal, true },
    { "supplier_discount_revision", AnswerReader::Kind::Count, true },
    { "default_discount_rate", AnswerReader::Kind::Decimal, true },
    { "general_rule", AnswerReader::Kind::Record, true },
    { "general_rule.revision", AnswerReader::Kind::Count, true },
    { "general_rule.discount_rate", AnswerReader::Kind::Decimal, true },
    { "general_rule.markup_rate", AnswerReader::Kind::Decimal, true },
    { "general_rule.card_markup_rate", AnswerReader::Kind::Decimal, true },
    { "scope_revisions", AnswerReader::Kind::Record, true },
    { "scope_revisions.supplier", AnswerReader::Kind::Count, true },
    { "scope_revisions.general", AnswerReader::Kind::Count, true },
    { "scope_revisions.catalog", AnswerReader::Kind::Count, true } };
// A row of the worksheet: the catalog price, the rates the person edits and
// saves with the product's rule revision, and the stock seen on the shelf.
// The prices it shows are only shown: one of another kind is left empty.
const AnswerReader::Fields kWorksheetRowFields { { "product_id", AnswerReader::Kind::Text, true },
    { "unit_price", AnswerReader::Kind::Decimal, true },
    { "currency", AnswerReader::Kind::Text, true },
    { "discount_rate", AnswerReader::Kind::Decimal, true },
    { "markup_rate", AnswerReader::Kind::Decimal, true },
    { "product_rule_revision", AnswerReader::Kind::Count, true },
    { "observed_quantity", AnswerReader::Kind::Decimal, true },
    { "product_unit_id", AnswerReader::Kind::Text, true } };

// Whether a refusal carries the server's own sentence.
bool saysWhy(const ApiResult &result)
{
    const QJsonValue said = result.data.toObject()
                                .value(QLatin1String("error"))
                                .toObject()
                                .value(QLatin1String("message"));
    return said.isString() && !said.toString().trimmed().isEmpty();
}

// One query item, its value fully encoded.
QString item(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + ApiPath::queryValue(value);
}

// The first `count` characters of `text`, never half of a surrogate pair.
QString firstCharacters(const QString &text, int count)
{
    if (text.size() <= count)
        return text;
    QString cut = text.left(count);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

// A plan's or list's own "page_size": 20 when it does not say.
int pageSizeOf(const QVariantMap &page)
{
    const QVariant size = page.value(QStringLiteral("page_size"));
    return size.isValid() ? size.toInt() : CatalogController::DefaultPageSize;
}

bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Where a plan of `kind` is applied, under the catalog resources.
QString applyPrefix(const QString &kind)
{
    static const QHash<QString, QString> prefixes {
        { QStringLiteral("PRICES"), QStringLiteral("/prices/") },
        { QStringLiteral("MANUAL"), QStringLiteral("/manual-prices/") },
        { QStringLiteral("QUICK_STOCK"), QStringLiteral("/stock/") },
        { QStringLiteral("IMPORT"), QStringLiteral("/imports/") },
        { QStringLiteral("SUPPLIER_XLSX"), QStringLiteral("/imports/xlsx/") },
        { QStringLiteral("CATALOG_PACKAGE"), QStringLiteral("/packages/") },
    };
    return prefixes.value(kind, QStringLiteral("/prices/"));
}

} // namespace

CatalogController::CatalogController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}

QVariantMap CatalogController::boundedPage(const QJsonValue &reply, int asked)
{
    // At most the rows of the page asked for and of the page the answer says
    // it served, read before any row is taken: a server that sends more than
    // its page costs no more than the page.
    const QVariantMap stated { { QStringLiteral("page_size"),
        reply.toObject().value(QLatin1String("page_size")).toVariant() } };
    const int limit = qBound(1, qMin(pageSizeOf(stated), asked), MaxPageSize);
    const std::optional<QJsonObject> envelope = AnswerReader::envelopeObject(reply, limit);
    if (!envelope)
        return reply.toObject().toVariantMap();
    return envelope->toVariantMap();
}

bool CatalogController::signedIn() const
{
    return session()->authenticated();
}

bool CatalogController::roleGatePasses() const
{
    return session()->canWrite();
}

void CatalogController::noteRead(const ApiResult &result)
{
    // A read's success keeps what the last write said, and while a write is
    // held its sentence stays ahead of any read's failure.
    readAnswered(result);
}

bool CatalogController::takeList(quint64 generation, const ApiResult &result)
{
    if (generation != m_listGeneration)
        return false;
    m_busy = false;
    if (result.ok) {
        m_data = boundedPage(result.data, m_pageSize);
        m_dataQuery.answered();
    } else if (!m_dataQuery.fail()) {
        // The rows of another query are not shown under it; what the list
        // says of itself (its total, its supplier) stays.
        m_data.remove(QStringLiteral("items"));
        m_thumbnails.clear();
    }
    return true;
}

void CatalogController::syncPending()
{
    const QSignalBlocker quiet(this);
    setPending(!m_write.path.isEmpty());
}

// ---------------------------------------------------------------------------
// Lists

void CatalogController::setPageSize(int size)
{
    if ((size != 20 && size != 50 && size != 100) || size == m_pageSize || m_busy || pending())
        return;
    m_pageSize = size;
    emit changed();
}

void CatalogController::load(
    const QString &catalogId, const QString &search, int page, const QString &status)
{
    if (!signedIn() || !roleGatePasses() || pending())
        return;
    QString path = kBase;
    if (!catalogId.isEmpty()) {
        const QString catalog = ApiPath::segment(catalogId);
        if (catalog.isEmpty())
            return;
        path += QLatin1Char('/') + catalog + QStringLiteral("/entries");
    }
    QString query
        = item(QStringLiteral("search"), firstCharacters(search.trimmed(), MaxSearchLength))
        + QStringLiteral("&page=") + QString::number(qMax(1, page)) + QStringLiteral("&page_size=")
        + QString::number(m_pageSize);
    if (!status.isEmpty())
        query += QLatin1Char('&') + item(QStringLiteral("status"), status);

    const quint64 generation = ++m_listGeneration;
    m_busy = true;
    readStarts();
    // Another page, search or status of the list shown keeps its rows until
    // the answer, but not after a failed one; another list does not show them.
    if (path != m_dataList)
        m_data.clear();
    m_dataList = path;
    m_dataScope = QVariantMap { { QStringLiteral("list"),
                                    catalogId.isEmpty() ? QStringLiteral("catalogs")
                                                        : QStringLiteral("entries") },
        { QStringLiteral("catalog"), catalogId }, { QStringLiteral("supplier"), QString() } };
    const QString target = path + QLatin1Char('?') + query;
    m_dataQuery.ask(target);
    emit changed();
    ownedRequest("GET", target, QJsonObject(), this, [this, generation](const ApiResult &reply) {
        ApiResult result = AnswerReader::checkedRows(
            reply, AnswerReader::Shape::Envelope, kEntryFields, MaxPageSize);
        if (result.ok)
            result.data = pricedInTheirCurrency(result.data);
        if (!takeList(generation, result))
            return;
        noteRead(result);
        emit changed();
    });
}

// ---------------------------------------------------------------------------
// Pricing reads

void CatalogController::loadWorksheet(const QString &catalogId, const QString &supplierId,
    const QString &search, int page, const QString &category, const QString &warehouseId)
{
    if (pending() || !signedIn() || !roleGatePasses())
        return;
    QString path = kBase;
    if (!catalogId.isEmpty()) {
        const QString catalog = ApiPath::segment(catalogId);
        if (catalog.isEmpty())
            return;
        path += QLatin1Char('/') + catalog;
    }
    QStringList query;
    if (!supplierId.isEmpty())
        query << item(QStringLiteral("supplier_id"), supplierId);
    query << item(QStringLiteral("search"), firstCharacters(search.trimmed(), MaxSearchLength))
          << QStringLiteral("page=") + QString::number(qMax(1, page))
          << QStringLiteral("page_size=") + QString::number(m_pageSize);
    if (!category.isEmpty())
        query << item(QStringLiteral("category"), category);
    if (!warehouseId.isEmpty())
        query << item(QStringLiteral("warehouse_id"), warehouseId);

    const quint64 generation = ++m_listGeneration;
    const QString target = path + QStringLiteral("/worksheet?") + query.join(QLatin1Char('&'));
    // The rows of the same worksheet stay through its read; those of another
    // search, page, category or warehouse go at once.
    if (m_dataQuery.ask(target)) {
        m_data.clear();
        m_thumbnails.clear();
    }
    m_dataList.clear();
    m_dataScope = QVariantMap { { QStringLiteral("list"), QStringLiteral("worksheet") },
        { QStringLiteral("catalog"), catalogId }, { QStringLiteral("supplier"), supplierId } };
    m_busy = true;
    readStarts();
    emit changed();
    ownedRequest("GET", target, QJsonObject(), this, [this, generation](const ApiResult &reply) {
        const ApiResult result
            = AnswerReader::checkedRows(AnswerReader::checked(reply, kWorksheetFields),
                AnswerReader::Shape::Envelope, kWorksheetRowFields, MaxPageSize);
        if (!takeList(generation, result))
            return;
        if (result.ok) {
            const auto current = [this, generation] { return generation == m_listGeneration; };
            for (const QVariant &row : m_data.value(QStringLiteral("items")).toList()) {
                const QVariantMap entry = row.toMap();
                fetchThumbnail(entry.value(QStringLiteral("product_id")).toString(),
                    entry.value(QStringLiteral("cover_photo_id")).toString(), current, false);
            }
        }
        noteRead(result);
        emit changed();
    });
}

void CatalogController::fetchThumbnail(const QString &productId, const QString &photoId,
    const std::function<bool()> &current, bool alone)
{
    const QString product = ApiPath::segment(productId);
    const QString photo = ApiPath::segment(photoId);
    if (product.isEmpty() || photo.isEmpty())
        return;
    ownedTransfer(
        "GET",
        QStringLiteral("/api/v1/products/") + product + QStringLiteral("/photos/") + photo
            + QStringLiteral("/file?thumbnail=true"),
        QByteArray(), QByteArray(), QByteArrayLiteral("image/jpeg"), this,
        [this, productId, current, alone](const ApiResult &result) {
            if (!current() || !result.ok || result.raw.size() > MaxThumbnailBytes)
                return;
            if (alone)
                m_thumbnails.clear();
            m_thumbnails.insert(productId, PictureStore::put(result.raw));
            emit changed();
        },
        ThumbnailDeadlineMs);
}

void CatalogController::calculate(const QVariantMap &values)
{
    if (!signedIn())
        return;
    const quint64 generation = ++m_exampleGeneration;
    m_example.clear();
    emit changed();
    ownedQuery(kBase + QStringLiteral("/prices/example"), QJsonObject::fromVariantMap(values), this,
        [this, generation](const ApiResult &reply) {
            ApiResult result = AnswerReader::checked(reply, kExampleFields);
            if (generation != m_exampleGeneration)
                return;
            // A sale price at or below zero is no price: it is never shown
            // as the result, nor offered to a document.
            if (result.ok) {
                const QJsonObject example = result.data.toObject();
                for (const char *key : { "card_price_net", "card_price_gross", "cash_price_net",
                         "cash_price_gross" }) {
                    const QJsonValue price = example.value(QLatin1String(key));
                    if (!price.isUndefined() && !price.isNull() && !AnswerReader::rate(price)) {
                        result.ok = false;
                        result.message = kUnusablePrices;
                        break;
                    }
                }
            }
            if (result.ok) {
                m_example = result.data.toObject().toVariantMap();
                emit calculated(m_example);
            }
            // The calculator's own refusal is told in the calculator, also
            // while a write of the page below it is held.
            listAnswered(result);
            emit changed();
        });
}

void CatalogController::invalidateExample()
{
    ++m_exampleGeneration;
    m_example.clear();
    emit changed();
}

void CatalogController::loadPrices(const QString &productId)
{
    const quint64 generation = ++m_pricesGeneration;
    m_prices.clear();
    emit changed();
    const QString product = ApiPath::segment(productId);
    if (product.isEmpty() || !signedIn())
        return;
    ownedRequest("GET",
        QStringLiteral("/api/v1/products/") + product + QStringLiteral("/sale-prices"),
        QJsonObject(), this, [this, generation](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, kPricesFields);
            if (generation != m_pricesGeneration)
                return;
            if (result.ok) {
                m_prices = result.data.toObject().toVariantMap();
                fetchThumbnail(
                    m_prices.value(QStringLiteral("product_id")).toString(),
                    m_prices.value(QStringLiteral("cover_photo_id")).toString(),
                    [this, generation] { return generation == m_pricesGeneration; }, true);
            }
            noteRead(result);
            emit changed();
        });
}

void CatalogController::resolveCode(const QString &code)
{
    if (!signedIn() || m_busy)
        return;
    const quint64 generation = ++m_resolveGeneration;
    m_prices.clear();
    m_busy = true;
    readStarts();
    emit changed();
    const QString sent = code.trimmed();
    ownedQuery(QStringLiteral("/api/v1/products/resolve"),
        QJsonObject { { QStringLiteral("code"), sent } }, this,
        [this, generation, sent](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, kResolvedFields);
            if (generation != m_resolveGeneration)
                return;
            m_busy = false;
            if (result.ok) {
                emit productResolved(result.data.toObject().toVariantMap());
            }
            noteRead(result);
            // A refusal says why in the server's own words where it gives
            // them (a product out of use); a code nothing has is told so.
            if (!result.ok)
                emit codeUnresolved(sent,
                    result.status == 404 && !saysWhy(result) ? kNoProductWithCode : result.message);
            emit changed();
        });
}

// ---------------------------------------------------------------------------
// Rules, discounts and links

void CatalogController::loadRule(const QString &supplierId, const QString &manufacturerId,
    const QString &productId, const QString &category)
{
    if (pending() || !signedIn())
        return;
    const QString supplier = ApiPath::segment(supplierId);
    const QString manufacturer = ApiPath::segment(manufacturerId);
    if (supplier.isEmpty() || manufacturer.isEmpty())
        return;
    QStringList query;
    if (!productId.isEmpty())
        query << item(QStringLiteral("product_id"), productId);
    if (!category.isEmpty())
        query << item(QStringLiteral("category"), category);

    const quint64 generation = ++m_ruleGeneration;
    m_rule.clear();
    emit changed();
    ownedRequest("GET",
        kBase + QStringLiteral("/rules/") + supplier + QLatin1Char('/') + manufacturer
            + QLatin1Char('?') + query.join(QLatin1Char('&')),
        QJsonObject(), this, [this, generation](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, kRuleFields);
            if (generation != m_ruleGeneration)
                return;
            if (result.ok) {
                m_rule = result.data.toObject().toVariantMap();
            }
            noteRead(result);
            emit changed();
        });
}

void CatalogController::saveRule(
    const QString &supplierId, const QString &manufacturerId, const QVariantMap &values)
{
    const QString supplier = ApiPath::segment(supplierId);
    const QString manufacturer = ApiPath::segment(manufacturerId);
    if (supplier.isEmpty() || manufacturer.isEmpty())
        return;
    // The rule is read again where its dialog reads it: of the product or
    // category the values name.
    QStringList query;
    const QString productId = values.value(QStringLiteral("product_id")).toString();
    const QString category = values.value(QStringLiteral("category")).toString();
    if (!productId.isEmpty())
        query << item(QStringLiteral("product_id"), productId);
    if (!category.isEmpty())
        query << item(QStringLiteral("category"), category);
    const QString suffix = QStringLiteral("/rules/") + supplier + QLatin1Char('/') + manufacturer;
    write(suffix, QJsonObject::fromVariantMap(values), kRuleWrite, "PUT", {},
        kBase + suffix + QLatin1Char('?') + query.join(QLatin1Char('&')));
}

void CatalogController::saveSupplierDiscount(
    const QString &supplierId, const QString &rate, int revision)
{
    const QString supplier = ApiPath::segment(supplierId);
    if (supplier.isEmpty())
        return;
    write(QStringLiteral("/suppliers/") + supplier + QStringLiteral("/discount"),
        QJsonObject { { QStringLiteral("discount_rate"), rate },
            { QStringLiteral("expected_revision"), revision } },
        kDiscountWrite, "POST", {},
        // The supplier's discount is read on its worksheet of every catalog.
        kBase + QStringLiteral("/worksheet?") + item(QStringLiteral("supplier_id"), supplierId)
            + QStringLiteral("&search=&page=1&page_size=") + QString::number(DefaultPageSize));
}

void CatalogController::link(const QVariantMap &entry, const QVariantMap &product)
{
    const QString entrySegment = ApiPath::segment(entry.value(QStringLiteral("id")).toString());
    if (entrySegment.isEmpty())
        return;
    const QVariant revision = entry.value(QStringLiteral("link_revision"));
    const QVariant warnings = entry.value(QStringLiteral("warnings"));
    const QJsonObject values {
        { QStringLiteral("product_id"),
            QJsonValue::fromVariant(product.value(QStringLiteral("id"))) },
        { QStringLiteral("unit_id"),
            QJsonValue::fromVariant(product.value(QStringLiteral("unit_id"))) },
        { QStringLiteral("expected_revision"),
            revision.isNull() ? QJsonValue(0) : QJsonValue::fromVariant(revision) },
        { QStringLiteral("acknowledged_warnings"),
            warnings.isNull() ? QJsonValue(QJsonArray()) : QJsonValue::fromVariant(warnings) },
    };
    // The entry is read again in the list of its catalog, found by its code.
    const QString catalog
        = ApiPath::segment(m_dataScope.value(QStringLiteral("catalog")).toString());
    const QString code = entry.value(QStringLiteral("manufacturer_code")).toString();
    const QString reread
        = m_dataScope.value(QStringLiteral("list")).toString() == QLatin1String("entries")
            && !catalog.isEmpty()
        ? kBase + QLatin1Char('/') + catalog + QStringLiteral("/entries?")
            + item(QStringLiteral("search"), firstCharacters(code.trimmed(), MaxSearchLength))
            + QStringLiteral("&page=1&page_size=") + QString::number(MaxPageSize)
        : QString();
    write(QStringLiteral("/entries/") + entrySegment + QStringLiteral("/product"), values,
        kLinkWrite, "PUT", entry, reread);
}

// ---------------------------------------------------------------------------
// Previews

void CatalogController::previewPrices(const QVariantMap &values)
{
    write(
        QStringLiteral("/prices/preview"), QJsonObject::fromVariantMap(values), kPlanWrite, "POST");
}

void CatalogController::previewManual(const QVariantMap &values)
{
    write(QStringLiteral("/manual-prices/preview"), QJsonObject::fromVariantMap(values), kPlanWrite,
        "POST");
}

void CatalogController::previewShelf(const QVariantMap &values)
{
    write(
        QStringLiteral("/stock/preview"), QJsonObject::fromVariantMap(values), kPlanWrite, "POST");
}

void CatalogController::refuseFile(const QString &sentence)
{
    writeAnswered();
    setOutcome(true, sentence);
    emit changed();
}

void CatalogController::previewImport(const QUrl &file)
{
    if (file.toString().endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        previewWorkbook(file, QStringLiteral("CATALOG"));
        return;
    }
    if (pending() || m_busy || !roleGatePasses())
        return;
    QString refusal;
    if (!CatalogUpload::catalogJsonOpens(file, &refusal)) {
        refuseFile(refusal);
        return;
    }
    // A catalog file of megabytes is read, parsed and made ready to send on
    // a thread of its own: the window answers meanwhile, the controller busy.
    m_busy = true;
    emit changed();
    m_files.start<CatalogUpload>(
        [file, key = newKey()] { return CatalogUpload::catalogJsonUpload(file, key); },
        [this](CatalogUpload upload) {
            m_busy = false;
            if (!upload.refusal.isEmpty()) {
                refuseFile(upload.refusal);
                return;
            }
            sendJson(upload.resource, upload.body, kPlanWrite, "POST");
        });
}

void CatalogController::previewWorkbook(const QUrl &file, const QString &mode)
{
    if (pending() || m_busy || !signedIn() || !roleGatePasses())
        return;
    readUpload([file, mode] { return CatalogUpload::workbook(file, mode); }, true);
}

void CatalogController::previewPackage(const QUrl &file)
{
    if (pending() || m_busy || !signedIn() || !roleGatePasses())
        return;
    readUpload([file] { return CatalogUpload::package(file); }, true);
}

void CatalogController::previewPdf(const QUrl &file, const QString &manufacturerCode,
    const QString &priceBasis, const QString &unitCode)
{
    if (pending() || m_busy || !roleGatePasses())
        return;
    // The plan shown stays until the answer replaces it.
    readUpload(
        [file, manufacturerCode, priceBasis, unitCode] {
            return CatalogUpload::pdf(file, manufacturerCode, priceBasis, unitCode);
        },
        false);
}

void CatalogController::readUpload(std::function<CatalogUpload()> make, bool dropPlan)
{
    // Files of up to 90 MB are read on a thread of their own: the window
    // answers meanwhile, the controller busy.
    m_busy = true;
    emit changed();
    m_files.start<CatalogUpload>(std::move(make), [this, dropPlan](CatalogUpload upload) {
        m_busy = false;
        sendUpload(upload, dropPlan);
    });
}

// ---------------------------------------------------------------------------
// Plans

void CatalogController::planPage(int page)
{
    if (pending() || m_busy || m_plan.isEmpty())
        return;
    const QString id = m_plan.value(QStringLiteral("id")).toString();
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return;
    const quint64 generation = ++m_listGeneration;
    m_busy = true;
    readStarts();
    emit changed();
    ownedRequest("GET",
        kBase + QStringLiteral("/plans/") + segment + QStringLiteral("?page=")
            + QString::number(qMax(1, page)) + QStringLiteral("&page_size=")
            + QString::number(m_pageSize),
        QJsonObject(), this, [this, generation, id](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, AnswerReader::Shape::Object);
            if (generation != m_listGeneration)
                return;
            m_busy = false;
            // The plan was dropped or replaced while its page was on the way.
            if (m_plan.value(QStringLiteral("id")).toString() != id) {
                emit changed();
                return;
            }
            if (result.ok) {
                m_plan = boundedPage(result.data, m_pageSize);
            }
            noteRead(result);
            emit changed();
        });
}

void CatalogController::applyPlan()
{
    if (!isTrue(m_plan.value(QStringLiteral("can_apply"))))
        return;
    const QString segment = ApiPath::segment(m_plan.value(QStringLiteral("id")).toString());
    if (segment.isEmpty())
        return;
    write(applyPrefix(m_plan.value(QStringLiteral("kind")).toString()) + segment
            + QStringLiteral("/apply"),
        QJsonObject { { QStringLiteral("expected_hash"),
            QJsonValue::fromVariant(m_plan.value(QStringLiteral("expected_hash"))) } },
        kAppliedWrite, "POST");
}

void CatalogController::invalidatePlan()
{
    if (pending())
        return;
    m_plan.clear();
    emit changed();
}

// ---------------------------------------------------------------------------
// The write protocol

void CatalogController::write(const QString &suffix, QJsonObject values, const QString &kind,
    const QByteArray &method, const QVariantMap &entry, const QString &reread)
{
    if (m_busy || pending() || !signedIn() || !roleGatePasses())
        return;
    values.insert(QStringLiteral("idempotency_key"), newKey());
    sendJson(
        suffix, QJsonDocument(values).toJson(QJsonDocument::Compact), kind, method, entry, reread);
}

void CatalogController::sendJson(const QString &suffix, const QByteArray &body, const QString &kind,
    const QByteArray &method, const QVariantMap &entry, const QString &reread)
{
    if (m_busy || pending() || !signedIn() || !roleGatePasses())
        return;
    // A catalog entry's link is about the catalog shown, and told by the
    // entry's code and name.
    const QString code = entry.value(QStringLiteral("manufacturer_code")).toString();
    const QString name = entry.value(QStringLiteral("name")).toString();
    writeFor(entry.isEmpty() ? QString() : m_dataScope.value(QStringLiteral("catalog")).toString(),
        code.isEmpty() || name.isEmpty() ? code + name : code + QStringLiteral(" · ") + name);
    m_write = KeptWrite { kBase + suffix, kind, body, method, kJson, reread };
    sendWrite();
}

void CatalogController::sendUpload(const CatalogUpload &upload, bool dropPlan)
{
    if (!upload.refusal.isEmpty()) {
        refuseFile(upload.refusal);
        return;
    }
    if (dropPlan)
        m_plan.clear();
    writeFor(QString(), QString());
    m_write = KeptWrite { kBase + upload.resource, kPlanWrite, upload.body, "POST",
        upload.contentType, QString(), false };
    sendWrite();
}

void CatalogController::retry()
{
    if (m_write.path.isEmpty() || m_busy || !signedIn())
        return;
    m_writeResent = true;
    sendWrite();
}

void CatalogController::sendWrite()
{
    writeSent();
    const quint64 generation = ++m_writeGeneration;
    m_busy = true;
    setOutcome(false, QString());
    writeAnswered();
    syncPending();
    emit changed();
    ownedTransfer(
        m_write.method, m_write.path, m_write.body, m_write.contentType, kJson, this,
        [this, generation](const ApiResult &result) {
            if (generation == m_writeGeneration)
                handleWrite(AnswerReader::written(result, answerFields(m_write.kind)));
        },
        WriteDeadlineMs);
}

void CatalogController::handleWrite(const ApiResult &result)
{
    m_busy = false;
    writeAnswered();
    if (result.ok) {
        const QString kind = m_write.kind;
        const QString reread = m_write.reread;
        const bool replayed = m_write.uncertain;
        dropWrite();
        if (replayed && !reread.isEmpty()) {
            checkSince(kind, reread, result.data.toObject());
            return;
        }
        applySuccess(kind, result.data.toObject());
    } else if (m_write.kind == kAppliedWrite && result.status == 404) {
        // The server no longer knows the plan: nothing was applied, and the
        // plan shown can no longer be.
        dropWrite();
        m_plan.insert(QStringLiteral("can_apply"), false);
        setOutcome(true, kPlanGone);
    } else if (m_writeResent && m_write.kind == kDiscountWrite && result.status == 409
        && !result.uncertain) {
        // Sent again by its key and refused as a conflict: the first send was
        // not kept, and the discount read again tells what moved since.
        const QJsonObject sent = QJsonDocument::fromJson(m_write.body).object();
        const QString supplier
            = QUrl::fromPercentEncoding(m_write.path.section(QLatin1Char('/'), -2, -2).toUtf8());
        QJsonObject base { { QStringLiteral("supplier_id"), supplier },
            { QStringLiteral("revision"), sent.value(QLatin1String("expected_revision")) } };
        if (m_data.value(QStringLiteral("supplier_id")).toString() == supplier)
            base.insert(QStringLiteral("discount_rate"),
                QJsonValue::fromVariant(m_data.value(QStringLiteral("supplier_discount_rate"))));
        setOutcome(true, result.message);
        dropWrite();
        checkDiscountConflict(QJsonObject { { QStringLiteral("discount_rate"),
                                  sent.value(QLatin1String("discount_rate")) } },
            base);
    } else {
        setOutcome(true, result.message);
        // A preview records nothing: its failure is told as it came and it
        // is asked for again, never held.
        if (result.uncertain && result.records) {
            setMessage(message() + kUncertain);
            m_write.uncertain = true;
        } else if (m_write.uncertain && result.records) {
            // Sent again under its key and refused: the key made nothing, and
            // what the write is about is read as it now stands.
            const QString reread = m_write.reread.isEmpty() ? kBase : m_write.reread;
            dropWrite();
            readRefused(reread, result,
                reread.contains(QLatin1Char('?')) || reread == kBase
                    ? AnswerReader::Shape::Envelope
                    : AnswerReader::Shape::Object);
            return;
        } else {
            dropWrite();
        }
    }
    emit changed();
}

void CatalogController::applySuccess(const QString &kind, const QJsonObject &reply)
{
    const QVariantMap answer = reply.toVariantMap();
    if (kind == kPlanWrite) {
        m_plan = boundedPage(reply, m_pageSize);
        // The plan is shown at the user's page size.
        if (pageSizeOf(m_plan) != m_pageSize)
            planPage(1);
    } else if (kind == kRuleWrite) {
        m_plan.clear();
        m_rule = answer.value(QStringLiteral("rule")).toMap();
    } else if (kind == kDiscountWrite) {
        m_plan.clear();
        m_rule = answer;
        m_discountConflict.clear();
        showDiscount(answer);
        setMessage(kDiscountSaved);
        emit supplierDiscountSaved(answer);
    } else if (kind == kLinkWrite) {
        setMessage(kLinked);
        emit saved();
    } else if (kind == kAppliedWrite) {
        m_plan.insert(QStringLiteral("result"), answer);
        m_plan.insert(QStringLiteral("can_apply"), false);
        setMessage(reply.value(QLatin1String("kind")).toString() == QLatin1String("QUICK_STOCK")
                ? kShelfCounted + reply.value(QLatin1String("count_no")).toVariant().toString()
                : kApplied);
        emit saved();
    }
}

void CatalogController::showDiscount(const QVariantMap &discount)
{
    const QString supplier = m_data.value(QStringLiteral("supplier_id")).toString();
    if (supplier.isEmpty() || supplier != discount.value(QStringLiteral("supplier_id")).toString())
        return;
    const QVariant rate = discount.value(QStringLiteral("discount_rate"));
    m_data.insert(QStringLiteral("supplier_discount_rate"), rate);
    m_data.insert(
        QStringLiteral("supplier_discount_revision"), discount.value(QStringLiteral("revision")));
    m_data.insert(QStringLiteral("supplier_discount_updated_at"),
        discount.value(QStringLiteral("updated_at")));
    QVariantList items = m_data.value(QStringLiteral("items")).toList();
    for (QVariant &row : items) {
        QVariantMap entry = row.toMap();
        entry.insert(QStringLiteral("discount_rate"), rate);
        row = entry;
    }
    m_data.insert(QStringLiteral("items"), items);
}

void CatalogController::readDiscountNow(
    const QString &supplierId, const std::function<void(const QJsonObject &)> &then)
{
    const QString supplier = ApiPath::segment(supplierId);
    if (supplier.isEmpty()) {
        then(QJsonObject());
        return;
    }
    m_busy = true;
    const quint64 generation = m_writeGeneration;
    ownedRequest("GET",
        kBase + QStringLiteral("/worksheet?supplier_id=") + supplier
            + QStringLiteral("&page=1&page_size=") + QString::number(DefaultPageSize),
        QJsonObject(), this, [this, generation, supplierId, then](const ApiResult &reply) {
            if (generation != m_writeGeneration)
                return;
            m_busy = false;
            const ApiResult result = AnswerReader::checked(reply, kWorksheetFields);
            const QJsonObject sheet = result.data.toObject();
            // Only a sheet of this supplier that states its discount tells
            // what the discount holds now.
            if (!result.ok || !sheet.contains(QLatin1String("supplier_discount_rate"))
                || sheet.value(QLatin1String("supplier_id")).toVariant().toString() != supplierId) {
                then(QJsonObject());
                return;
            }
            then(QJsonObject { { QStringLiteral("supplier_id"), supplierId },
                { QStringLiteral("discount_rate"),
                    sheet.value(QLatin1String("supplier_discount_rate")) },
                { QStringLiteral("revision"),
                    sheet.value(QLatin1String("supplier_discount_revision")) },
                { QStringLiteral("updated_at"),
                    sheet.value(QLatin1String("supplier_discount_updated_at")) } });
        });
}

void CatalogController::checkDiscountConflict(const QJsonObject &sent, const QJsonObject &base)
{
    readDiscountNow(base.value(QLatin1String("supplier_id")).toString(),
        [this, sent, base](const QJsonObject &now) {
            if (now.isEmpty()) {
                setMessage(message() + kDiscountSinceUnread);
                emit changed();
                return;
            }
            const WriteTable::Row &row = WriteTable::row(QStringLiteral("supplier-discount"));
            SentEdit::Rules rules = row.values();
            rules.only = row.carried;
            // Each save of the discount counts one revision.
            const qint64 since = now.value(QLatin1String("revision")).toInteger(-1)
                - base.value(QLatin1String("revision")).toInteger();
            const SentEdit::Judgement judged
                = SentEdit::judgeChange(base, sent, now, since < 0 ? -1 : since, rules);
            // The sheet shows the discount as it stands now; the rate typed
            // stays in its field.
            showDiscount(now.toVariantMap());
            // Refused under its key, the save made nothing: a discount at
            // the rate sent is another's.
            if (judged.verdict == SentEdit::Verdict::Saved)
                setOutcome(true, kDiscountHeld.arg(percentText(now)));
            else if (judged.verdict == SentEdit::Verdict::NotSaved)
                setOutcome(true, kDiscountNotSaved.arg(percentText(now)));
            else
                setOutcome(true, kDiscountUnknown.arg(percentText(now)));
            // The rate typed stays in its field: saving it on the way to a
            // price preview would overwrite the change told here.
            if (judged.verdict != SentEdit::Verdict::Saved)
                m_discountConflict = QVariantMap {
                    { QStringLiteral("supplier_id"),
                        base.value(QLatin1String("supplier_id")).toVariant() },
                    { QStringLiteral("discount_rate"),
                        now.value(QLatin1String("discount_rate")).toVariant() },
                    { QStringLiteral("typed"),
                        sent.value(QLatin1String("discount_rate")).toVariant() },
                };
            emit changed();
        });
}

void CatalogController::checkSince(
    const QString &kind, const QString &reread, const QJsonObject &reply)
{
    // Busy until the record is read: what is told waits for it.
    m_busy = true;
    emit changed();
    const quint64 generation = m_writeGeneration;
    ownedRequest("GET", reread, QJsonObject(), this,
        [this, generation, kind, reply](const ApiResult &answer) {
            if (generation != m_writeGeneration)
                return;
            m_busy = false;
            const QJsonObject answered = answeredRecord(kind, reply);
            // The record as it stands now, with the keys the write's answer
            // carries; nothing when it cannot be read.
            std::optional<QJsonObject> now;
            if (kind == kRuleWrite) {
                const ApiResult read = AnswerReader::checked(answer, kRuleFields);
                if (read.ok)
                    now = read.data.toObject();
            } else if (kind == kLinkWrite) {
                const ApiResult read = AnswerReader::checkedRows(
                    answer, AnswerReader::Shape::Envelope, kEntryFields, MaxPageSize);
                const QJsonValue id = answered.value(QLatin1String("id"));
                if (read.ok && !id.isUndefined()) {
                    for (const QJsonValue &row :
                        read.data.toObject().value(QLatin1String("items")).toArray()) {
                        if (row.toObject().value(QLatin1String("id")) == id)
                            now = row.toObject();
                    }
                }
            } else {
                const ApiResult read = AnswerReader::checked(answer, kWorksheetFields);
                const QJsonObject sheet = read.data.toObject();
                if (read.ok
                    && sheet.value(QLatin1String("supplier_id"))
                        == answered.value(QLatin1String("supplier_id"))
                    && AnswerReader::decimal(sheet.value(QLatin1String("supplier_discount_rate")))
                    && sheet.value(QLatin1String("supplier_discount_revision")).isDouble())
                    now = QJsonObject {
                        { QStringLiteral("supplier_id"),
                            sheet.value(QLatin1String("supplier_id")) },
                        { QStringLiteral("discount_rate"),
                            sheet.value(QLatin1String("supplier_discount_rate")) },
                        { QStringLiteral("revision"),
                            sheet.value(QLatin1String("supplier_discount_revision")) },
                        { QStringLiteral("updated_at"),
                            sheet.value(QLatin1String("supplier_discount_updated_at")) },
                    };
            }
            if (!now) {
                // The key proves the write saved; what came since is not known.
                applySuccess(kind, reply);
                emit changed();
                return;
            }
            const WriteTable::Row &row = WriteTable::row(rowOf(kind));
            SentEdit::Rules rules = row.values();
            rules.only = row.carried;
            const SentEdit::Judgement judged = SentEdit::judgeReplay(answered, *now, rules);
            // A revision counted further than the answer's: another write
            // came since, whatever it changed.
            const QJsonValue answeredRevision = answered.value(revisionOf(kind));
            const QJsonValue nowRevision = now->value(revisionOf(kind));
            const bool moved = answeredRevision.isDouble() && nowRevision.isDouble()
                && nowRevision.toInteger() > answeredRevision.toInteger();
            if (!judged.followed && !moved) {
                applySuccess(kind, reply);
                emit changed();
                return;
            }
            // What is shown is the record as it stands now.
            applySuccess(
                kind, kind == kRuleWrite ? QJsonObject { { QStringLiteral("rule"), *now } } : *now);
            const QStringList told = judged.since.isEmpty() ? row.carried : judged.since;
            QStringList shown;
            for (const QString &key : told) {
                if (now->contains(key))
                    shown.append(key);
            }
            setOutcome(false, kChangedSince.arg(recordName(kind), heldNow(shown, *now)));
            emit changed();
        });
}

void CatalogController::dropWrite()
{
    m_writeResent = false;
    m_write.path.clear();
    m_write.body.clear();
    m_write.kind.clear();
    syncPending();
}

// ---------------------------------------------------------------------------
// End of a session

void CatalogController::dropSessionState()
{
    setOutcome(false, QString());
    ++m_listGeneration;
    ++m_pricesGeneration;
    ++m_exampleGeneration;
    ++m_ruleGeneration;
    ++m_writeGeneration;
    ++m_resolveGeneration;
    m_files.drop();
    m_data.clear();
    m_dataList.clear();
    m_dataScope.clear();
    m_dataQuery.clear();
    m_plan.clear();
    m_rule.clear();
    m_example.clear();
    m_prices.clear();
    m_discountConflict.clear();
    m_thumbnails.clear();
    writeAnswered();
    dropWrite();
    m_busy = false;
    m_pageSize = DefaultPageSize;
    emit changed();
}
