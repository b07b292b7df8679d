#include "PackagingController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "InventoryController.h"
#include "SentEdit.h"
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
// A packaging of the code made after the send that holds another value: the
// person's own changed since, or another's. Nothing tells which.
const QString kDefinitionChanged = QStringLiteral(
    "Üründe “%1” kodlu bir ambalaj var, ama bilgileri gönderdiğinizden farklı (%2). Bu sizin tanımınız olup sonradan değiştirilmiş de olabilir, "
    "başka bir ambalaj da: sonuç bilinmiyor. Tanım yeniden gönderilmedi; girdikleriniz duruyor. "
    "Listedeki ambalajı kontrol edin; başka bir ambalajsa “Yeniden gönder…” ile tanımınızı "
    "gönderin.");
// No send of the create reached the server, or the server refused it.
const QString kDefinitionAnother = QStringLiteral(
    "Üründe “%1” kodlu bir ambalaj var, ama gönderiminiz onu oluşturmadı: bu başka bir işlemle "
    "tanımlanmış bir ambalaj. Tanımınız kaydedilmedi; girdikleriniz duruyor.");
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
const QString kStateAdvice = QStringLiteral(
    "Ambalaj listesi yeniden okundu; ambalajın durumunu kontrol edin. Durumu yeniden "
    "değiştirirseniz önce liste okunur.");
// A state set again after its earlier setting's outcome was not known, on
// the list as read before it goes.
const QString kStateHeld = QStringLiteral(
    "Önceki gönderiminiz kaydedilmiş: “%1” ambalajı listede gönderdiğiniz durumda; yeniden "
    "gönderilmedi.");
const QString kStateQuestion = QStringLiteral(
    "“%1” ambalajı, siz listeyi okuduktan sonra başka bir işlemle değişti: şimdi %2. Önceki "
    "gönderiminizin sonucu bilinmiyor. Gönderirseniz %3. Yine de göndermek istiyor musunuz?");
const QString kStateDropped
    = QStringLiteral("Ambalajın durumu gönderilmedi; liste sunucudaki hâliyle görünüyor.");
const QString kStateUnread
    = QStringLiteral("Ambalaj listesi okunamadığı için durum yeniden gönderilmedi.");
const QString kStateMissing = QStringLiteral("Ambalaj ürünün listesinde bulunamadı.");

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
    rules.words.changed = kDefinitionChanged;
    rules.words.another = kDefinitionAnother;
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
            const bool notSentBefore = m_notSent.productId == definition.productId
                && codeOf(m_notSent.body) == codeOf(definition.body);
            m_notSent = WriteOutcome::of(answer) == WriteOutcome::Kind::NotSent ? definition
                                                                                : Definition();
            if (notSentBefore && WriteOutcome::of(answer) == WriteOutcome::Kind::Refused) {
                // No send of it reached the server before: what stands under
                // its code is another's, read and told so.
                writeAnswered();
                m_refusal = answer.message;
                lookFor(definition, Look::AfterRefused);
                return;
            }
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
            if (look == Look::AfterRefused) {
                const QString refusal = std::exchange(m_refusal, QString());
                if (result.ok)
                    storeList(
                        productId, AnswerReader::records(result.data.toArray()).toVariantList());
                const bool listed = result.ok
                    && m_definitions
                            .compare(definition.body, AnswerReader::records(result.data.toArray()))
                            .found
                        != CreateCheck::Found::Missing;
                tell(productId, true,
                    !result.ok
                        ? refusal + QStringLiteral(" Ambalaj listesi okunamadı: ") + result.message
                        : listed ? kDefinitionAnother.arg(code)
                                 : refusal);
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
            const bool unproven = match.found == CreateCheck::Found::Changed;
            if (unproven && look != Look::SendIfMissing) {
                // The person's own changed since, or another's: not known,
                // and sent again only on the person's word.
                m_unresolved = definition;
                m_uncertainDefinition = productId;
                m_definitionSentence = m_definitions.told(
                    match.found, definition.body, match.record, QString(), QString());
                tell(productId, true, m_definitionSentence);
                markUnknown();
                emit changed();
                return;
            }
            if (match.found != CreateCheck::Found::Missing && !unproven) {
                // Made, another of the code that stood before, or not to be
                // told from the list: sent again it would be refused, so it
                // is no longer offered.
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
            case Look::AfterRefused:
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
    const QJsonObject body { { QStringLiteral("is_active"), active } };
    // The same state of the same packaging set again while the earlier
    // setting's outcome is not known keeps the packaging as the person
    // first read it.
    const bool again = m_stateEdit.unknown && m_stateEdit.productId == productId
        && m_stateEdit.packagingId == packagingId && m_stateEdit.sent == body;
    if (!again) {
        m_stateEdit = StateEdit();
        m_stateEdit.productId = productId;
        m_stateEdit.packagingId = packagingId;
        m_stateEdit.sent = body;
        for (const QVariant &row : m_catalogs.value(productId).toList()) {
            if (row.toMap().value(QStringLiteral("id")).toString() == packagingId)
                m_stateEdit.base = QJsonObject::fromVariantMap(row.toMap());
        }
    }
    m_stateEdit.question.clear();
    if (again && !m_stateEdit.base.isEmpty())
        readBeforeStateResend();
    else
        sendState();
}

void PackagingController::sendState()
{
    const QString productId = m_stateEdit.productId;
    send("PATCH",
        packagingsPath(productId) + QLatin1Char('/') + ApiPath::segment(m_stateEdit.packagingId),
        m_stateEdit.sent, [this, productId](const ApiResult &result) {
            const ApiResult answer = AnswerReader::written(result);
            finishWrite(productId, answer, true);
            // A setting of unknown outcome is kept for the person's next
            // press; any other answer ends it.
            if (WriteOutcome::unknown(answer)) {
                m_stateEdit.unknown = true;
                m_stateEdit.said = message();
            } else {
                m_stateEdit = StateEdit();
            }
        });
}

void PackagingController::readBeforeStateResend()
{
    const QString productId = m_stateEdit.productId;
    const int generation = ++m_loadGenerations[productId];
    send(
        "GET", packagingsPath(productId), QJsonObject(),
        [this, productId, generation](const ApiResult &answer) {
            const ApiResult result
                = AnswerReader::checkedRows(answer, AnswerReader::Shape::List, kPackagingRowFields);
            QJsonObject now;
            if (result.ok) {
                const QJsonArray rows = AnswerReader::records(result.data.toArray());
                if (m_loadGenerations.value(productId) == generation)
                    storeList(productId, rows.toVariantList());
                for (const QJsonValue &row : rows) {
                    if (row.toObject().value(QLatin1String("id")).toVariant().toString()
                        == m_stateEdit.packagingId)
                        now = row.toObject();
                }
            }
            if (now.isEmpty()) {
                // Nothing proves what became of the earlier setting: nothing goes.
                ApiResult look = result;
                if (result.ok)
                    look.message = kStateMissing;
                const bool wasActive = m_stateEdit.base.value(QLatin1String("is_active")).toBool();
                tell(productId, true,
                    WriteOutcome::lookFailed(m_stateEdit.said, look, kStateUnread,
                        wasActive ? QStringLiteral("Pasife al") : QStringLiteral("Etkinleştir")));
                markUnknown();
                emit changed();
                return;
            }
            const WriteTable::Row &row = WriteTable::row(QStringLiteral("packaging-active"));
            static const QStringList fields { QStringLiteral("is_active"), QStringLiteral("code"),
                QStringLiteral("unit_id"), QStringLiteral("base_quantity") };
            SentEdit::Rules rules = row.values();
            rules.decimals.append(kBaseQuantity);
            const SentEdit::Resend judged = SentEdit::judgeResend(
                m_stateEdit.base, m_stateEdit.sent, now, fields, row.unreadable, rules);
            const QString code = codeOf(now);
            switch (judged.step) {
            case SentEdit::Resend::Step::Held:
                m_stateEdit = StateEdit();
                writeAnswered();
                tell(productId, false, kStateHeld.arg(code));
                emit changed();
                return;
            case SentEdit::Resend::Step::Send:
                sendState();
                return;
            case SentEdit::Resend::Step::Ask:
                break;
            }
            const auto state = [](const QJsonValue &active) {
                return active.toBool() ? QStringLiteral("etkin") : QStringLiteral("pasif");
            };
            static const QHash<QString, QString> labels { { QStringLiteral("code"),
                                                              QStringLiteral("Kod") },
                { QStringLiteral("unit_id"), QStringLiteral("Birim") },
                { kBaseQuantity, QStringLiteral("Miktar") } };
            QStringList held;
            for (const QString &field : judged.moved) {
                held.append(field == QLatin1String("is_active")
                        ? QStringLiteral("durumu ") + state(now.value(field))
                        : SentEdit::heldField(labels.value(field, field), now.value(field)));
            }
            m_stateEdit.question = kStateQuestion.arg(code, held.join(QStringLiteral(", ")),
                QStringLiteral("ambalaj ")
                    + state(m_stateEdit.sent.value(QLatin1String("is_active")))
                    + QStringLiteral(" olur"));
            // What was said of the earlier setting stays while the person decides.
            tell(productId, true, m_stateEdit.said);
            markUnknown();
            emit changed();
        },
        AnswerReader::Shape::List);
}

void PackagingController::confirmResend()
{
    if (!writeAllowed() || m_stateEdit.question.isEmpty())
        return;
    m_stateEdit.question.clear();
    sendState();
}

void PackagingController::dropResend()
{
    if (m_stateEdit.question.isEmpty())
        return;
    m_stateEdit.question.clear();
    tell(m_stateEdit.productId, false, kStateDropped);
    emit changed();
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
    m_notSent = Definition();
    m_refusal.clear();
    m_unresolved = Definition();
    m_stateEdit = StateEdit();
    m_requestCount = 0;
    ++m_conversionGeneration;
    m_catalogs.clear();
    m_conversion.clear();
    m_loadGenerations.clear();
    emit catalogsChanged();
    emit changed();
}
