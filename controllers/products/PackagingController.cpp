#include "PackagingController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "InventoryController.h"
#include "SessionManager.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QString kBaseQuantity = QStringLiteral("base_quantity");
// A definition carries no idempotency key: one that may have been made is
// never sent again without a look at the list.
const QString kDefinitionAdvice
    = QStringLiteral("Ambalaj tanımının sonucu bilinmiyor; ambalaj listesi yeniden okundu.");
// What the list read again showed of it.
const QString kDefinitionFound
    = QStringLiteral("“%1” ambalajı tanımlanmış; ambalaj listesinde görünüyor.");
// A packaging's code, unit and quantity never change: one of the code with
// another unit or quantity is another packaging, and the definition sent
// was refused as a second one of the code.
const QString kDefinitionOther = QStringLiteral(
    "Üründe “%1” kodlu başka bir ambalaj var; bilgileri gönderdiğinizden farklı (%2). Tanımınız "
    "bu koda kaydedilmedi; girdikleriniz duruyor. Listedeki ambalajı kontrol edin ya da başka "
    "bir kod seçin.");
// A create makes an active packaging: an inactive one of the code (or one
// made before the send) stood before it, and the code was taken.
const QString kDefinitionExisting = QStringLiteral(
    "Üründe “%1” kodlu başka bir ambalaj zaten vardı (%2); tanımınız bu koda kaydedilmedi, "
    "girdikleriniz duruyor. Listedeki ambalajı kontrol edin ya da başka bir kod seçin.");
const QString kDefinitionUnconfirmed = QStringLiteral(
    "Üründe “%1” kodlu bir ambalaj var, ama listede her bilgisi görünmüyor (%2); tanımınızın "
    "kaydedilip kaydedilmediği bilinmiyor. Tanım yeniden gönderilmedi; ürünü yeniden açıp "
    "ambalajı kontrol edin.");
const QString kDefinitionMissing = QStringLiteral(
    "“%1” ambalajı listede henüz görünmüyor; sunucu tanımı geç tamamlayabilir. Ambalajı yeniden "
    "kaydettiğinizde önce liste okunur; ambalaj yine yoksa “Yeniden gönder…” ile "
    "gönderebilirsiniz.");
const QString kDefinitionUnread = QStringLiteral(
    "“%1” ambalajının önceki tanımının sonucu bilinmiyor ve ambalaj listesi okunamadı; tanım "
    "gönderilmedi.");
const QString kDefinitionEarlier = QStringLiteral(
    "“%1” ambalajının önceki tanımının sonucu bilinmiyor ve ambalaj listede görünmüyor; tanım "
    "gönderilmedi. Sunucu önceki tanımı geç tamamlayabilir: yine de göndermek için “Yeniden "
    "gönder…” düğmesini kullanın.");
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

// A packaging as its product's list gives it: picked for a movement by its
// id, shown by what it holds of the base unit, and told from the others by
// its code when a definition of unknown outcome is looked for.
const AnswerReader::Fields kPackagingRowFields { { "id", AnswerReader::Kind::Id },
    { "code", AnswerReader::Kind::Text, true },
    { "base_quantity", AnswerReader::Kind::Decimal, true },
    { "unit_id", AnswerReader::Kind::Text, true },
    { "is_active", AnswerReader::Kind::Flag, true } };

QString codeOf(const QJsonObject &body)
{
    return body.value(QLatin1String("code")).toString().trimmed();
}

// A packaging is named by its code, which the server keeps trimmed and
// compares whatever the case of its letters; the unit the product is
// expected to have is no part of the packaging. Only the comparison and
// the sentences are taken: the product's list is read here, into its cache.
CreateCheck::Rules definitionRules()
{
    CreateCheck::Rules rules;
    rules.nameKey = QStringLiteral("code");
    rules.values.decimals = QStringList { kBaseQuantity };
    rules.values.caseless = QStringList { QStringLiteral("code") };
    rules.values.ignored = QStringList { QStringLiteral("expected_unit_id") };
    rules.labels = { { QStringLiteral("code"), QStringLiteral("Kod") },
        { QStringLiteral("unit_id"), QStringLiteral("Birim") },
        { kBaseQuantity, QStringLiteral("Miktar") } };
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("packaging-create"));
    rules.filled = row.filled;
    rules.madeKey = row.made;
    rules.words.found = kDefinitionFound;
    rules.words.other = kDefinitionOther;
    rules.words.existing = kDefinitionExisting;
    rules.words.unconfirmed = kDefinitionUnconfirmed;
    return rules;
}

} // namespace

PackagingController::PackagingController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
    , m_definitions(definitionRules())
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
            const ApiResult result
                = AnswerReader::checkedRows(answer, AnswerReader::Shape::List, kPackagingRowFields);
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
    const Definition definition { productId, body };
    m_unresolved = Definition();
    // An earlier send of the same packaging may have been carried out.
    if (remembers(definition)) {
        lookFor(definition, Look::AskedAgain);
        return;
    }
    sendDefinition(definition);
}

void PackagingController::sendDefinition(const Definition &definition)
{
    // The server's clock at the send: a packaging it made earlier is another.
    const QDateTime sentAt = api()->serverNow();
    send("POST", packagingsPath(definition.productId), definition.body,
        [this, definition, sentAt](const ApiResult &result) {
            const ApiResult answer = AnswerReader::written(result);
            if (answer.ok)
                forget(definition);
            else if (WriteOutcome::unknown(answer) && !remembers(definition))
                m_unknownDefinitions.append(definition);
            if (WriteOutcome::unknown(answer))
                m_definitions.remember(definition.body, sentAt);
            finishWrite(definition.productId, answer, false);
            // The packaging may have been made: the list read again tells.
            if (WriteOutcome::unknown(answer))
                lookFor(definition, Look::AfterUnknown);
        });
}

void PackagingController::sendDefinitionAgain()
{
    if (!writeAllowed() || m_unresolved.body.isEmpty())
        return;
    lookFor(m_unresolved, Look::SendIfMissing);
}

void PackagingController::leaveUnresolvedDefinition()
{
    if (m_unresolved.body.isEmpty())
        return;
    m_unresolved = Definition();
    emit changed();
}

bool PackagingController::remembers(const Definition &definition) const
{
    const QString code = codeOf(definition.body);
    return std::any_of(
        m_unknownDefinitions.cbegin(), m_unknownDefinitions.cend(), [&](const Definition &unknown) {
            return unknown.productId == definition.productId && codeOf(unknown.body) == code;
        });
}

void PackagingController::forget(const Definition &definition)
{
    const QString code = codeOf(definition.body);
    m_unknownDefinitions.erase(
        std::remove_if(m_unknownDefinitions.begin(), m_unknownDefinitions.end(),
            [&](const Definition &unknown) {
                return unknown.productId == definition.productId && codeOf(unknown.body) == code;
            }),
        m_unknownDefinitions.end());
    m_definitions.forget(definition.body);
}

void PackagingController::lookFor(const Definition &definition, Look look)
{
    const QString productId = definition.productId;
    const int generation = ++m_loadGenerations[productId];
    send(
        "GET", packagingsPath(productId), QJsonObject(),
        [this, definition, look, generation](const ApiResult &answer) {
            // A row whose code cannot be read could be the definition: the
            // list is not read, never taken as not listing it.
            const ApiResult result
                = AnswerReader::checkedRows(answer, AnswerReader::Shape::List, kPackagingRowFields);
            const QString productId = definition.productId;
            const QString code = codeOf(definition.body);
            if (m_loadGenerations.value(productId) != generation) {
                emit changed();
                return;
            }
            if (!result.ok) {
                // Not known either way, and nothing is sent: what was said
                // stays, the list's failure after it.
                if (look != Look::AfterUnknown) {
                    m_uncertainDefinition = productId;
                    m_definitionSentence = kDefinitionUnread.arg(code);
                }
                tellRead(productId, result.message);
                markUnknown();
                emit changed();
                return;
            }
            const QJsonArray rows = AnswerReader::records(result.data.toArray());
            storeList(productId, rows.toVariantList());
            const CreateCheck::Match match = m_definitions.compare(definition.body, rows);
            if (match.found != CreateCheck::Found::Missing) {
                // Made, another of the code, or not to be told from the list:
                // sent again it would be refused, so it is no longer offered.
                forget(definition);
                m_unresolved = Definition();
                m_uncertainDefinition.clear();
                const QString sentence = m_definitions.told(
                    match.found, definition.body, match.record, QString(), QString());
                const bool made = match.found == CreateCheck::Found::Record;
                tell(productId, !made, sentence);
                if (match.found == CreateCheck::Found::Unconfirmed) {
                    m_uncertainDefinition = productId;
                    m_definitionSentence = sentence;
                    markUnknown();
                }
                emit changed();
                if (made)
                    emit saved();
                return;
            }
            switch (look) {
            case Look::SendIfMissing:
                m_unresolved = Definition();
                sendDefinition(definition);
                emit changed();
                return;
            case Look::AfterUnknown:
                m_definitionSentence += QLatin1Char(' ') + kDefinitionMissing.arg(code);
                break;
            case Look::AskedAgain:
                // It is not sent; the define dialog offers the choice.
                m_unresolved = definition;
                m_uncertainDefinition = productId;
                m_definitionSentence = kDefinitionEarlier.arg(code);
                break;
            }
            tell(productId, true, m_definitionSentence);
            markUnknown();
            emit changed();
        },
        AnswerReader::Shape::List);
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
        markUnknown();
        emit definitionUncertain();
    } else if (WriteOutcome::unknown(result)) {
        markUnknown();
    }
    // A definition of unknown outcome is looked for by its sender.
    if (result.ok || (result.uncertain && !(definition && WriteOutcome::unknown(result))))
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
    m_unknownDefinitions.clear();
    m_definitions.clear();
    m_unresolved = Definition();
    m_requestCount = 0;
    ++m_conversionGeneration;
    m_catalogs.clear();
    m_conversion.clear();
    m_loadGenerations.clear();
    emit catalogsChanged();
    emit changed();
}
