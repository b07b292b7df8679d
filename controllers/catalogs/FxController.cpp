#include "FxController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QHash>
#include <QJsonArray>
#include <QSignalBlocker>
#include <QUuid>

#include <algorithm>

namespace {

const QString kRatesFallback = QStringLiteral(" Son kayıt varsa tarihiyle gösteriliyor.");
const QString kUncertain = QStringLiteral(" Sonuç belirsiz. Aynı işlemi tekrar deneyin.");
// A plan the server no longer knows answers an apply whose key it does not
// know either: this apply changed nothing. Another account may still have
// applied the plan before it went.
const QString kPlanGone = QStringLiteral("Bu fiyat önizlemesi sunucuda artık yok; uygulamanız "
                                         "hiçbir fiyatı değiştirmedi. Önizlemeyi yeniden yapıp "
                                         "sonra uygulayın.");
const QString kPreviewReady
    = QStringLiteral("Fiyat önizlemesi hazır. Eski ve yeni fiyatları kontrol edin.");
const QString kBasisSaved
    = QStringLiteral("Döviz referansları kaydedildi. TRY kart fiyatları değişmedi.");
// A basis sent again after its answer was lost is answered by its key with
// the basis as the first send saved it; a read after it tells whether
// another write changed it since.
const QString kBasisChangedSince = QStringLiteral("Döviz referansları kaydedilmiş; ardından "
                                                  "başka bir işlemle yeniden değişti. Şimdiki "
                                                  "hâli: %1.");
const QString kPricesUpdated = QStringLiteral("%1 ürünün fiyatı güncellendi.");
// What a plan of every product a search finds is called while it is held.
const QString kEveryProduct = QStringLiteral("Toplu fiyat güncellemesi");

const QString kPrices = QStringLiteral("/api/v1/fx/prices/");

// Rows of a plan page.
constexpr int kPlanPageSize = 20;

// The reads whose failure a good answer of the same read takes away.
const QString kBasisRead = QStringLiteral("basis");
const QString kPlanRead = QStringLiteral("plan");

// Write kinds: they choose what a successful answer does.
const QString kPreviewWrite = QStringLiteral("PREVIEW");
const QString kBasisWrite = QStringLiteral("BASIS");
const QString kPricesWrite = QStringLiteral("PRICES");

// What the answer of each write kind must carry for the dialogs to show it.
AnswerReader::Fields answerFields(const QString &kind)
{
    using AnswerReader::Kind;
    static const AnswerReader::Fields plan { { "id", Kind::Id }, { "expected_hash", Kind::Text },
        { "items", Kind::Records }, { "total", Kind::Count, true }, { "page", Kind::Count, true },
        { "items.*.old_price", Kind::Decimal, true }, { "items.*.new_price", Kind::Decimal, true },
        { "items.*.base_price", Kind::Decimal, true } };
    static const AnswerReader::Fields basis { { "product_id", Kind::Id },
        { "revision", Kind::Count }, { "purchase_currency", Kind::Text, true },
        { "sale_currency", Kind::Text, true }, { "purchase_price", Kind::Decimal, true },
        { "sale_price", Kind::Decimal, true }, { "unit_matches", Kind::Flag, true } };
    static const AnswerReader::Fields prices { { "updated", Kind::Count } };
    if (kind == kPreviewWrite)
        return plan;
    if (kind == kBasisWrite)
        return basis;
    return prices;
}

// What a read of a product's basis or of a plan's page carries with its
// kinds: a basis is edited and saved again with its revision (none yet for
// a product without one), a plan's prices are shown and applied with its
// hash.
const AnswerReader::Fields kBasisReadFields { { "product_id", AnswerReader::Kind::Id },
    { "revision", AnswerReader::Kind::Count, true },
    { "purchase_currency", AnswerReader::Kind::Text, true },
    { "sale_currency", AnswerReader::Kind::Text, true },
    { "purchase_price", AnswerReader::Kind::Decimal, true },
    { "sale_price", AnswerReader::Kind::Decimal, true },
    { "unit_matches", AnswerReader::Kind::Flag, true } };
const AnswerReader::Fields kPlanPageFields { { "id", AnswerReader::Kind::Id, true },
    { "expected_hash", AnswerReader::Kind::Text, true },
    { "items", AnswerReader::Kind::Records, true }, { "total", AnswerReader::Kind::Count, true },
    { "page", AnswerReader::Kind::Count, true },
    { "items.*.old_price", AnswerReader::Kind::Decimal, true },
    { "items.*.new_price", AnswerReader::Kind::Decimal, true },
    { "items.*.base_price", AnswerReader::Kind::Decimal, true } };

// The person's names of a basis's values.
QString basisLabel(const QString &key)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("purchase_currency"), QStringLiteral("Alış para birimi") },
        { QStringLiteral("purchase_price"), QStringLiteral("Alış fiyatı") },
        { QStringLiteral("sale_currency"), QStringLiteral("Satış para birimi") },
        { QStringLiteral("sale_price"), QStringLiteral("Satış fiyatı") },
    };
    return labels.value(key, key);
}

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString basisPath(const QString &segment)
{
    return QStringLiteral("/api/v1/fx/products/") + segment + QStringLiteral("/basis");
}

// A value the rates card reads: absent or null, or of its own type.
bool absentOr(const QJsonObject &object, const char *key, QJsonValue::Type type)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isUndefined() || value.isNull() || value.type() == type;
}

bool absentOrRate(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isUndefined() || value.isNull() || AnswerReader::rate(value).has_value();
}

// Whether a rates snapshot has the types its readers take it in: its flags
// booleans, its texts strings, and each rate a record whose rates are
// decimal strings above zero, as a document takes them. Keys it lacks are
// read as missing.
bool ratesFit(const QJsonObject &snapshot)
{
    if (!absentOr(snapshot, "id", QJsonValue::String)
        || !absentOr(snapshot, "available", QJsonValue::Bool)
        || !absentOr(snapshot, "rate_date", QJsonValue::String)
        || !absentOr(snapshot, "stale", QJsonValue::Bool)
        || !absentOr(snapshot, "message", QJsonValue::String)
        || !absentOr(snapshot, "rates", QJsonValue::Array))
        return false;
    const QJsonArray rates = snapshot.value(QLatin1String("rates")).toArray();
    return std::all_of(rates.begin(), rates.end(), [](const QJsonValue &value) {
        const QJsonObject rate = value.toObject();
        return value.isObject() && absentOr(rate, "currency", QJsonValue::String)
            && absentOrRate(rate, "buy") && absentOrRate(rate, "sell")
            && absentOr(rate, "buy_display", QJsonValue::String)
            && absentOr(rate, "sell_display", QJsonValue::String);
    });
}

// A rates answer as the controller takes it: one whose values have other
// types than a snapshot's is of the wrong shape, like one that is no object.
// The refresh writes the day's rates: answered with success but nothing
// usable, it may have stored them, and its outcome is unknown.
ApiResult checkedRates(const ApiResult &answer, bool refresh)
{
    const ApiResult result = AnswerReader::checked(answer, AnswerReader::Shape::Object);
    if (result.ok && ratesFit(result.data.toObject()))
        return result;
    ApiResult unusable = answer;
    if (result.ok)
        unusable.data = QJsonValue();
    // A failure the server reported leaves the last rates shown: the
    // refresh is taken again, by the person or at the next sign-in.
    const bool answered = unusable.status >= 200 && unusable.status <= 299;
    if (refresh)
        return answered ? AnswerReader::written(unusable) : unusable;
    return AnswerReader::checked(unusable, AnswerReader::Shape::Object);
}

} // namespace

FxController::FxController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
    connect(session, &SessionManager::signedIn, this, [this] { loadRates(false); });
}

bool FxController::signedIn() const
{
    return session() && session()->authenticated();
}

bool FxController::writable() const
{
    return signedIn() && session()->canWrite() && !m_busy && !pending();
}

void FxController::setPendingQuietly(bool pending)
{
    const QSignalBlocker quiet(this);
    setPending(pending);
}

// ---------------------------------------------------------------------------
// Rates

void FxController::loadRates(bool refresh)
{
    if (!signedIn() || m_ratesBusy)
        return;
    m_ratesBusy = true;
    const quint64 generation = ++m_ratesGeneration;
    const quint64 sessionNumber = m_sessionGeneration;
    emit ratesChanged();
    auto done = [this, refresh, generation, sessionNumber](const ApiResult &result) {
        if (generation != m_ratesGeneration || sessionNumber != m_sessionGeneration)
            return;
        handleRates(refresh, checkedRates(result, refresh));
    };
    if (refresh)
        api()->request(
            "POST", QStringLiteral("/api/v1/fx/rates/refresh"), QJsonObject(), this, done);
    else
        api()->request("GET", QStringLiteral("/api/v1/fx/rates"), QJsonObject(), this, done);
}

void FxController::handleRates(bool refresh, const ApiResult &result)
{
    m_ratesBusy = false;
    if (result.ok) {
        m_rates = result.data.toObject().toVariantMap();
        m_rateMessage.clear();
    } else {
        m_rateMessage = result.message + kRatesFallback;
    }
    if (result.ok && !refresh) {
        // The stored rates show at once; the refresh keeps the busy state.
        loadRates(true);
        if (m_ratesBusy)
            return;
    }
    emit ratesChanged();
}

// ---------------------------------------------------------------------------
// Basis and plan reads

void FxController::loadBasis(const QString &productId)
{
    const QString segment = ApiPath::segment(productId);
    if (!writable() || segment.isEmpty())
        return;
    m_busy = true;
    m_basis.clear();
    readStarts();
    const quint64 sessionNumber = m_sessionGeneration;
    const quint64 generation = ++m_basisGeneration;
    emit changed();
    ownedRequest("GET", basisPath(segment), QJsonObject(), this,
        [this, sessionNumber, generation](const ApiResult &answer) {
            if (sessionNumber != m_sessionGeneration || generation != m_basisGeneration)
                return;
            const ApiResult result = AnswerReader::checked(answer, kBasisReadFields);
            m_busy = false;
            // A good read takes away the failure of the read before it.
            readAnswered(result, kBasisRead);
            if (result.ok) {
                m_basis = result.data.toObject().toVariantMap();
                emit basisLoaded();
            }
            emit changed();
        });
}

void FxController::loadPlanPage(int page)
{
    const QString segment = ApiPath::segment(m_plan.value(QStringLiteral("id")).toString());
    if (page < 1 || !writable() || segment.isEmpty())
        return;
    m_busy = true;
    readStarts();
    const quint64 sessionNumber = m_sessionGeneration;
    emit changed();
    ownedRequest("GET", kPrices + segment + QStringLiteral("?page=") + QString::number(page),
        QJsonObject(), this, [this, sessionNumber](const ApiResult &answer) {
            if (sessionNumber != m_sessionGeneration)
                return;
            const ApiResult result = AnswerReader::checked(answer, kPlanPageFields);
            m_busy = false;
            readAnswered(result, kPlanRead);
            if (result.ok) {
                // A page of the plan keeps at most its 20 rows.
                const QJsonObject page = result.data.toObject();
                m_plan = AnswerReader::envelopeObject(page, kPlanPageSize)
                             .value_or(page)
                             .toVariantMap();
            }
            emit changed();
        });
}

void FxController::resetPlan()
{
    if (m_busy || pending())
        return;
    m_plan.clear();
    m_planRecord.clear();
    m_result.clear();
    writeAnswered();
    setOutcome(false, QString());
    emit changed();
}

// ---------------------------------------------------------------------------
// Writes

void FxController::saveBasis(
    const QString &productId, const QVariantMap &fields, const QString &productName)
{
    const QString segment = ApiPath::segment(productId);
    if (!writable() || segment.isEmpty()
        || m_basis.value(QStringLiteral("product_id")).toString() != productId)
        return;
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    body.insert(QStringLiteral("idempotency_key"), newKey());
    body.insert(QStringLiteral("expected_revision"),
        m_basis.value(QStringLiteral("revision")).toLongLong());
    start(kBasisWrite, "PUT", basisPath(segment), body,
        { { QStringLiteral("id"), productId }, { QStringLiteral("name"), productName } });
}

void FxController::previewPrices(const QVariantMap &fields, const QString &productName)
{
    if (!writable())
        return;
    m_plan.clear();
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    body.insert(QStringLiteral("idempotency_key"), newKey());
    // The plan and its apply are about the one product asked for, or about
    // every product the search finds.
    const QJsonArray products = body.value(QLatin1String("product_ids")).toArray();
    m_planRecord = products.size() == 1
        ? QVariantMap { { QStringLiteral("id"), products.first().toString() },
              { QStringLiteral("name"), productName } }
        : QVariantMap { { QStringLiteral("id"), QString() },
              { QStringLiteral("name"), kEveryProduct } };
    start(kPreviewWrite, "POST", kPrices + QStringLiteral("preview"), body, m_planRecord);
}

void FxController::applyPrices()
{
    const QString segment = ApiPath::segment(m_plan.value(QStringLiteral("id")).toString());
    if (!writable() || segment.isEmpty() || m_plan.contains(QStringLiteral("result")))
        return;
    const QJsonObject body { { QStringLiteral("idempotency_key"), newKey() },
        { QStringLiteral("expected_hash"),
            m_plan.value(QStringLiteral("expected_hash")).toString() } };
    start(kPricesWrite, "POST", kPrices + segment + QStringLiteral("/apply"), body, m_planRecord);
}

void FxController::start(const QString &kind, const QByteArray &method, const QString &path,
    const QJsonObject &body, const QVariantMap &record)
{
    m_write = KeptWrite { kind, method, path, body, visitNow() };
    writeFor(record.value(QStringLiteral("id")).toString(),
        record.value(QStringLiteral("name")).toString());
    m_unseenBy.clear();
    setPendingQuietly(true);
    m_result.clear();
    send();
}

void FxController::retry()
{
    // The retry's outcome is told where it was pressed; a view that sent
    // the write and is closed shows it, with its result, at its next opening.
    m_write.retriedElsewhere
        = RequestOwners::nameOf(visitNow()) != RequestOwners::nameOf(m_write.home);
    send();
}

QString FxController::beginVisit(const QString &name)
{
    const QString tag = AreaController::beginVisit(name);
    const QString view = RequestOwners::nameOf(tag);
    if (pending() && view == RequestOwners::nameOf(m_write.home))
        m_write.home = tag;
    if (!m_unseenBy.isEmpty() && view == m_unseenBy) {
        m_unseenBy.clear();
        giveOutcomeTo(tag);
        emit changed();
    }
    return tag;
}

void FxController::send()
{
    if (!pending() || m_busy || !signedIn())
        return;
    writeSent();
    m_busy = true;
    setFailed(false);
    const quint64 sessionNumber = m_sessionGeneration;
    emit changed();
    ownedRequest(m_write.method, m_write.path, m_write.body, this,
        [this, sessionNumber](const ApiResult &result) {
            if (sessionNumber == m_sessionGeneration)
                handleWrite(AnswerReader::written(result, answerFields(m_write.kind)));
        });
}

void FxController::handleWrite(const ApiResult &result)
{
    m_busy = false;
    writeAnswered();
    // A preview records nothing: it is asked for again, never held.
    const bool keep = !result.ok && result.uncertain && result.records;
    setFailed(!result.ok);
    const QString kind = m_write.kind;
    // The view that shows the result was closed meanwhile: its next opening
    // shows the outcome.
    const QString home = m_write.home;
    const bool replayed = m_write.uncertain;
    const QString path = m_write.path;
    m_unseenBy
        = m_write.retriedElsewhere && !visitOpen(home) ? RequestOwners::nameOf(home) : QString();
    if (!keep)
        m_write = KeptWrite {};
    else
        m_write.uncertain = true;
    setPendingQuietly(keep);
    if (result.ok) {
        const QVariantMap answer = result.data.toObject().toVariantMap();
        m_result = answer;
        if (kind == kPreviewWrite) {
            m_plan = answer;
            setMessage(kPreviewReady);
        } else if (kind == kBasisWrite && replayed) {
            checkBasisSince(path, result.data.toObject());
            return;
        } else if (kind == kBasisWrite) {
            m_basis = answer;
            setMessage(kBasisSaved);
            emit basisLoaded();
            emit saved();
        } else if (kind == kPricesWrite) {
            m_plan.insert(QStringLiteral("result"), answer);
            setMessage(kPricesUpdated.arg(answer.value(QStringLiteral("updated")).toLongLong()));
            emit saved();
        }
    } else if (kind == kPricesWrite && result.status == 404) {
        // The server no longer knows the plan: this apply changed no price,
        // and the plan shown can no longer be applied; a new preview makes a
        // new one.
        m_plan.clear();
        setMessage(kPlanGone);
    } else if (replayed && result.records && !keep) {
        // Sent again under its key and refused: the key made nothing. What
        // the write is about is read as it now stands: the basis, or the
        // plan's prices.
        setMessage(result.message);
        readRefused(kind == kBasisWrite ? path : path.section(QLatin1Char('/'), 0, -2), result,
            AnswerReader::Shape::Object, [this, kind](const QJsonObject &record) {
                if (kind == kBasisWrite && !record.isEmpty()) {
                    m_basis = record.toVariantMap();
                    emit basisLoaded();
                }
            });
        return;
    } else {
        setMessage(result.message);
        if (keep)
            setMessage(message() + kUncertain);
    }
    emit changed();
}

void FxController::checkBasisSince(const QString &path, const QJsonObject &answer)
{
    // Busy until the basis is read: what is told waits for it.
    m_busy = true;
    const quint64 sessionNumber = m_sessionGeneration;
    const quint64 generation = ++m_basisGeneration;
    emit changed();
    ownedRequest("GET", path, QJsonObject(), this,
        [this, sessionNumber, generation, answer](const ApiResult &reply) {
            if (sessionNumber != m_sessionGeneration || generation != m_basisGeneration)
                return;
            m_busy = false;
            const ApiResult read = AnswerReader::checked(reply, kBasisReadFields);
            const QJsonObject now = read.data.toObject();
            QString told = kBasisSaved;
            m_basis = answer.toVariantMap();
            if (read.ok
                && now.value(QLatin1String("product_id"))
                    == answer.value(QLatin1String("product_id"))) {
                const WriteTable::Row &row = WriteTable::row(QStringLiteral("fx-basis"));
                SentEdit::Rules rules = row.values();
                rules.only = row.carried;
                const SentEdit::Judgement judged = SentEdit::judgeReplay(answer, now, rules);
                const QJsonValue answeredRevision = answer.value(QLatin1String("revision"));
                const QJsonValue nowRevision = now.value(QLatin1String("revision"));
                const bool moved = answeredRevision.isDouble() && nowRevision.isDouble()
                    && nowRevision.toInteger() > answeredRevision.toInteger();
                if (judged.followed || moved) {
                    // The dialog shows the basis as it stands now.
                    m_basis = now.toVariantMap();
                    QStringList held;
                    for (const QString &key : row.carried) {
                        const QJsonValue value = now.value(key);
                        held.append(basisLabel(key) + QStringLiteral(": ")
                            + (value.isNull() || value.isUndefined()
                                    ? QStringLiteral("boş")
                                    : value.toVariant().toString()));
                    }
                    told = kBasisChangedSince.arg(held.join(QStringLiteral(", ")));
                }
            }
            m_result = m_basis;
            setMessage(told);
            emit basisLoaded();
            emit saved();
            emit changed();
        });
}

// ---------------------------------------------------------------------------
// End of a session

void FxController::dropSessionState()
{
    writeAnswered();
    setOutcome(false, QString());
    ++m_sessionGeneration;
    ++m_ratesGeneration;
    ++m_basisGeneration;
    m_rates.clear();
    m_plan.clear();
    m_planRecord.clear();
    m_basis.clear();
    m_result.clear();
    m_write = KeptWrite {};
    m_unseenBy.clear();
    m_rateMessage.clear();
    m_ratesBusy = false;
    m_busy = false;
    setPendingQuietly(false);
    emit changed();
    emit ratesChanged();
}
