#include "PackagingController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "InventoryController.h"
#include "SessionManager.h"
#include "WriteOutcome.h"

#include <QJsonArray>

namespace {

const QString kBaseQuantity = QStringLiteral("base_quantity");
// A definition carries no idempotency key: one that may have been made is
// never sent again without a look at the list.
const QString kDefinitionAdvice = QStringLiteral(
    "Ambalaj tanımının sonucu bilinmiyor. Aynı tanımı tekrar göndermeyin; yeniden okunan ambalaj "
    "listesini kontrol edin.");
// A state change that may have been carried out.
const QString kStateAdvice
    = QStringLiteral("Ambalaj listesi yeniden okundu; ambalajın durumunu kontrol edin.");

// A conversion preview, as the stock movement's confirmation shows it.
const AnswerReader::Fields kConversionFields { { "product_id", AnswerReader::Kind::Text, true },
    { "quantity_input", AnswerReader::Kind::Text, true },
    { "unit_input", AnswerReader::Kind::Text, true },
    { "quantity_base", AnswerReader::Kind::Decimal, true },
    { "unit_base", AnswerReader::Kind::Text, true },
    { "unit_id", AnswerReader::Kind::Text, true } };

} // namespace

PackagingController::PackagingController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
    // The product editor reads a product's packagings before it shows them.
    setClaimUnowned(true);
}

bool PackagingController::writeAllowed() const
{
    return !busy() && session()->canWrite();
}

QString PackagingController::packagingsPath(const QString &productId)
{
    const QString segment = ApiPath::segment(productId);
    if (segment.isEmpty())
        return QString();
    return QStringLiteral("/api/v1/products/") + segment + QStringLiteral("/packagings");
}

void PackagingController::send(const QByteArray &method, const QString &path,
    const QJsonObject &body, std::function<void(const ApiResult &)> handle,
    AnswerReader::Shape shape)
{
    ++m_requestCount;
    emit changed();
    ownedRequest(method, path, body, this,
        AnswerReader::expecting(shape, [this, handle = std::move(handle)](const ApiResult &result) {
            --m_requestCount;
            handle(result);
        }));
}

void PackagingController::tell(const QString &productId, bool failed, const QString &message)
{
    setOutcome(failed, message);
    m_outcomeProduct = productId;
    m_failedLoad.clear();
}

void PackagingController::tellRead(const QString &productId, const QString &failure)
{
    if (m_uncertainDefinition == productId)
        tell(productId, true,
            failure.isEmpty() ? m_definitionSentence
                              : m_definitionSentence + QLatin1Char('\n') + failure);
    else
        tell(productId, !failure.isEmpty(), failure);
    if (!failure.isEmpty())
        m_failedLoad = productId;
}

// ---------------------------------------------------------------------------
// Lists

void PackagingController::load(const QString &productId)
{
    const QString path = packagingsPath(productId);
    if (path.isEmpty() || !session()->authenticated())
        return;
    const int generation = ++m_loadGenerations[productId];
    send(
        "GET", path, QJsonObject(),
        [this, productId, generation](const ApiResult &answer) {
            // A packaging is picked for a movement by its id and shown by
            // what it holds of the base unit.
            const ApiResult result = AnswerReader::checkedRows(answer, AnswerReader::Shape::List,
                { { "id", AnswerReader::Kind::Id },
                    { "base_quantity", AnswerReader::Kind::Decimal, true },
                    { "unit_id", AnswerReader::Kind::Text, true },
                    { "is_active", AnswerReader::Kind::Flag, true } });
            if (m_loadGenerations.value(productId) == generation) {
                if (result.ok) {
                    // It takes away its own earlier failure, nothing else.
                    if (m_failedLoad == productId && failed())
                        tellRead(productId, QString());
                    storeList(
                        productId, AnswerReader::records(result.data.toArray()).toVariantList());
                } else {
                    // The cached list stays as it was.
                    tellRead(productId, result.message);
                }
            }
            emit changed();
        },
        AnswerReader::Shape::List);
}

void PackagingController::storeList(const QString &productId, const QVariantList &packagings)
{
    // Product ids order as text, by UTF-16 code unit: the first key goes.
    if (!m_catalogs.contains(productId) && m_catalogs.size() >= CacheLimit)
        m_catalogs.erase(m_catalogs.begin());
    m_catalogs.insert(productId, packagings);
    // The outcome of a write stays on screen through the reload after it.
    emit catalogsChanged();
}

// ---------------------------------------------------------------------------
// Writes

void PackagingController::create(const QString &productId, const QVariantMap &fields)
{
    const QString path = packagingsPath(productId);
    if (!writeAllowed() || path.isEmpty())
        return;
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    const QVariant factor = fields.value(kBaseQuantity);
    body.insert(kBaseQuantity,
        factor.typeId() == QMetaType::QString ? InventoryController::decimalText(factor.toString())
                                              : QString());
    send("POST", path, body, [this, productId](const ApiResult &result) {
        finishWrite(productId, AnswerReader::written(result), false);
    });
}

void PackagingController::setActive(
    const QString &productId, const QString &packagingId, bool active)
{
    const QString path = packagingsPath(productId);
    const QString packaging = ApiPath::segment(packagingId);
    if (!writeAllowed() || path.isEmpty() || packaging.isEmpty())
        return;
    send("PATCH", path + QLatin1Char('/') + packaging,
        QJsonObject { { QStringLiteral("is_active"), active } },
        [this, productId](const ApiResult &result) {
            finishWrite(productId, AnswerReader::written(result), true);
        });
}

// A definition reports its success and reloads through `saved`; a state
// change reloads silently. An unknown outcome reloads either way, with the
// failure left on screen; a definition's says not to send it again.
void PackagingController::finishWrite(
    const QString &productId, const ApiResult &result, bool reloadOnSuccess)
{
    writeAnswered();
    m_uncertainDefinition.clear();
    const bool definition = !reloadOnSuccess;
    tell(productId, !result.ok,
        result.ok ? QString()
                  : WriteOutcome::sentence(result, definition ? QString() : kStateAdvice));
    if (result.ok && definition) {
        setMessage(QStringLiteral("Ambalaj tanımı kaydedildi."));
        emit saved();
    } else if (WriteOutcome::unknown(result) && definition) {
        m_uncertainDefinition = productId;
        m_definitionSentence = WriteOutcome::sentence(result, kDefinitionAdvice);
        setMessage(m_definitionSentence);
        emit definitionUncertain();
    }
    if (result.ok || result.uncertain)
        load(productId);
    emit changed();
}

// ---------------------------------------------------------------------------
// Conversion preview

void PackagingController::preview(const QString &productId, const QString &quantity,
    const QString &packagingId, const QString &expectedUnitId)
{
    if (!writeAllowed() || productId.isEmpty())
        return;
    const int generation = ++m_conversionGeneration;
    m_conversion.clear();
    setMessage(QString());
    m_outcomeProduct = productId;
    m_failedLoad.clear();
    m_uncertainDefinition.clear();
    QJsonObject body { { QStringLiteral("product_id"), productId },
        { QStringLiteral("quantity"), InventoryController::decimalText(quantity) } };
    if (!packagingId.isEmpty())
        body.insert(QStringLiteral("packaging_id"), packagingId);
    if (!expectedUnitId.isEmpty())
        body.insert(QStringLiteral("expected_unit_id"), expectedUnitId);
    send("POST", QStringLiteral("/api/v1/stock/conversion"), body,
        [this, generation, productId](const ApiResult &answer) {
            const ApiResult result = AnswerReader::checked(answer, kConversionFields);
            if (generation != m_conversionGeneration) {
                emit changed();
                return;
            }
            tell(productId, !result.ok, result.ok ? QString() : result.message);
            if (result.ok)
                m_conversion = result.data.toObject().toVariantMap();
            emit changed();
            if (result.ok)
                emit conversionReady();
        });
}

// ---------------------------------------------------------------------------

void PackagingController::dropSessionState()
{
    tell(QString(), false, QString());
    m_uncertainDefinition.clear();
    m_requestCount = 0;
    ++m_conversionGeneration;
    m_catalogs.clear();
    m_conversion.clear();
    m_loadGenerations.clear();
    emit catalogsChanged();
    emit changed();
}
