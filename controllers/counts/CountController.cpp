#include "CountController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "CountAnswers.h"
#include "ListEnvelope.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QHash>
#include <QJsonArray>
#include <QSignalBlocker>
#include <QUuid>

#include <memory>

namespace {

const QString kCounts = QStringLiteral("/api/v1/stock-counts");
const QString kResolve = QStringLiteral("/api/v1/products/resolve");

const QString kDone = QStringLiteral("İşlem kaydedildi.");
const QString kReady = QStringLiteral("Farklar hazır. Onayladığınızda stok defterine işlenecek.");
const QString kCheckLines = QStringLiteral("Sayılmayan veya değişen satırları kontrol edin.");
const QString kApplied
    = QStringLiteral("Sayım tamamlandı. Farklar stok hareketi olarak kaydedildi.");
// How a held write is completed, by the buttons that resend it: an entry's
// stand in its line editor and on the page, the others' on the page.
const QString kEntryRetryHint = QStringLiteral(
    " Miktarı yeniden girmeyin; Aynı kaydı kontrol et / tekrar dene düğmesi (sayfada Aynı isteği "
    "tekrar dene) aynı isteği yeniden gönderir.");
const QString kRetryHint = QStringLiteral(
    " Yeniden başlatmayın; Aynı isteği tekrar dene düğmesi aynı isteği yeniden gönderir.");
// A cancel carries the count's revision and no key: sent again after its
// first send was carried out, it is refused as a conflict, as it is after
// another change. The count read again tells which.
const QString kCancelResentSaved
    = QStringLiteral("Önceki gönderim kaydedilmiş: sayım iptal edildi.");
const QString kCancelResentNotSaved
    = QStringLiteral("Sayım siz iptal ederken başka bir işlemle değişti; iptal kaydedilmedi. "
                     "Sayım sunucudaki son hâliyle gösteriliyor; kontrol edin.");
// The count is cancelled, but it shows neither who cancelled it nor when:
// the person's cancel is not told from another's.
const QString kCancelResentUnknown = QStringLiteral(
    "Sayım iptal edilmiş, ama iptalin sizin gönderiminizle mi başka bir işlemle mi yapıldığı "
    "bilinmiyor: sayım iptal edeni göstermiyor. Sayım sunucudaki son hâliyle gösteriliyor.");
// A write sent again under its key and refused: the key made nothing, and
// the count as it is now is shown.
const QString kEntryNotSaved = QStringLiteral(
    "Sayım başka bir işlemle değişti; girişiniz kaydedilmedi. Ürünün sayımda şimdi görünen "
    "miktarı: %1. Sayım sunucudaki son hâliyle gösteriliyor; miktarı güncel sayımda yeniden "
    "girin.");
const QString kEntryResentSaved = QStringLiteral(
    "Önceki gönderim kaydedilmiş: ürünün sayımda görünen miktarı %1. Sayım sunucudaki son "
    "hâliyle gösteriliyor.");
const QString kApplyNotSaved = QStringLiteral(
    "Sayım başka bir işlemle değişti; farklar uygulanmadı. Satırlar sunucudaki hâliyle "
    "gösteriliyor; farkları yeniden önizleyin.");
const QString kAppliedByAnother = QStringLiteral(
    "Sayım başka bir işlemle tamamlanmış; sizin onayınız kaydedilmedi. Sayım sunucudaki son "
    "hâliyle gösteriliyor.");
const QString kStartNotSaved = QStringLiteral(
    "Sayım başlatılmadı: yeniden gönderim reddedildi ve önceki gönderim sayım açmamış (%1). "
    "Sayım listesi yeniden okundu.");

// A write sent again, answered by its key with the first send's record,
// after which the count changed again: what it holds now is shown.
const QString kReplayFollowed = QStringLiteral(
    "Önceki gönderim kaydedilmiş; ardından sayım başka bir işlemle yeniden değişti%1. Sayım "
    "sunucudaki son hâliyle gösteriliyor; kontrol edin.");
const QString kReplayMoved = QStringLiteral(" (şimdi %1)");
const QString kEntryReplayFollowed = QStringLiteral(
    "Önceki gönderim kaydedilmiş; ardından sayım başka bir işlemle yeniden değişti. Ürünün "
    "sayımda şimdi görünen miktarı: %1. Sayım sunucudaki son hâliyle gösteriliyor; kontrol edin.");
// A count whose answer is larger than the client reads: how to go on. A
// review carries every line not yet counted, so counting first makes it
// smaller.
const QString kTooLargeWay = QStringLiteral(
    " Sayım tek seferde gösterilemeyecek kadar büyük: depoyu raf veya bölümlere ayırıp her biri "
    "için “Boş / kısmi sayım” ile ayrı bir sayım açın ve o bölümün ürünlerini ekleyin.");
const QString kReviewTooLargeWay = QStringLiteral(
    " Fark önizlemesi sayılmamış ve farkı olan her satırı gösterir: önce ürünleri sayıp yeniden "
    "deneyin. Depo sayıldığı hâliyle de çok büyükse raf veya bölümlere ayırıp her biri için "
    "“Boş / kısmi sayım” ile ayrı bir sayım açın.");

const QString kProductId = QStringLiteral("product_id");
const QString kRevision = QStringLiteral("revision");
const QString kLines = QStringLiteral("lines");
const QString kState = QStringLiteral("state");

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A record's revision as the whole number a write carries.
QJsonValue revisionOf(const QVariantMap &header)
{
    return QJsonValue(header.value(kRevision).toLongLong());
}

using AnswerReader::Kind;

// A product found by its code, as the line editor shows it.
const AnswerReader::Fields kResolvedFields { { "product_id", Kind::Text, true },
    { "id", Kind::Text, true }, { "sku", Kind::Text, true }, { "name", Kind::Text, true },
    { "unit_code", Kind::Text, true }, { "unit_id", Kind::Text, true } };

// The review of a count's differences, as the page shows it and applies it.
const AnswerReader::Fields &kReviewFields = CountAnswers::review();

// A count as it is opened: its revision goes with every entry and with its
// completion, and its state decides what is offered. Its lines are read one
// by one: a line that is no record is left out, a quantity that is no
// decimal string shown as missing.
const AnswerReader::Fields &kDocumentFields = CountAnswers::document();

// A read's answer as the controller takes it: an object whose values have
// other types than `fields` give is of the wrong shape, like one that is no
// object. A review's "errors" is a list of sentences when it is there.
ApiResult checkedRecord(const ApiResult &reply, const AnswerReader::Fields &fields)
{
    const ApiResult result = AnswerReader::checked(reply, fields);
    const QJsonValue errors = result.data.toObject().value(QLatin1String("errors"));
    if (!result.ok || errors.isUndefined() || errors.isNull() || errors.isArray())
        return result;
    ApiResult wrong = result;
    wrong.data = QJsonValue();
    return AnswerReader::checked(wrong, AnswerReader::Shape::Object);
}

// What `result` tells, without the answer it carries.
ApiResult told(const ApiResult &result)
{
    ApiResult outcome = result;
    outcome.data = QJsonValue();
    outcome.raw.clear();
    return outcome;
}

} // namespace

CountController::CountController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
    , m_lines(new CountLinesModel(true, this))
    , m_reviewLines(new CountLinesModel(false, this))
{
    m_aside.setMaxThreadCount(1);
    m_aside.setObjectName(QStringLiteral("CountController lines"));
    connect(session, &SessionManager::signedIn, this, [this] {
        if (roleGatePasses())
            readList(1);
    });
}

CountController::~CountController()
{
    // Lines being made ready call back into this object.
    m_aside.clear();
    m_aside.waitForDone();
}

QVariantMap CountController::document() const
{
    QVariantMap whole = m_documentHeader;
    if (m_documentListed)
        whole.insert(kLines, m_lines->toVariantList());
    return whole;
}

QVariantMap CountController::review() const
{
    QVariantMap whole = m_reviewHeader;
    if (m_reviewListed)
        whole.insert(kLines, m_reviewLines->toVariantList());
    return whole;
}

CountController::Split CountController::split(const QJsonObject &answer, bool indexed)
{
    Split made;
    const QJsonValue lines = answer.value(kLines);
    made.listed = lines.isArray();
    if (!made.listed) {
        made.header = answer.toVariantMap();
        return made;
    }
    made.lines = CountLinesModel::prepared(lines, indexed);
    QJsonObject header = answer;
    header.remove(kLines);
    made.header = header.toVariantMap();
    return made;
}

void CountController::whenSplit(
    const QJsonObject &answer, bool indexed, std::function<void(Split &&)> then)
{
    if (answer.value(kLines).toArray().size() <= AsideLines) {
        then(split(answer, indexed));
        return;
    }
    m_preparing = true;
    const quint64 session = m_session;
    const QString owner = visitNow();
    m_aside.start([this, answer = QJsonObject(answer), indexed, session, owner,
                      then = std::move(then)]() mutable {
        auto made = std::make_shared<Split>(split(answer, indexed));
        // The answer as it came is let go here as well.
        answer = QJsonObject();
        QMetaObject::invokeMethod(
            this,
            [this, made, session, owner, then = std::move(then)] {
                if (session != m_session)
                    return;
                m_preparing = false;
                sendAs(owner, [&] { then(std::move(*made)); });
            },
            Qt::QueuedConnection);
    });
}

void CountController::setDocument(Split &&document)
{
    m_documentHeader = std::move(document.header);
    m_documentListed = document.listed;
    letGo(m_lines->take(std::move(document.lines)));
}

void CountController::clearDocument()
{
    setDocument(Split());
}

void CountController::setReview(Split &&review)
{
    m_reviewHeader = std::move(review.header);
    m_reviewListed = review.listed;
    letGo(m_reviewLines->take(std::move(review.lines)));
}

void CountController::clearReview()
{
    setReview(Split());
}

void CountController::letGo(CountLinesModel::Lines &&lines)
{
    if (lines.records.size() <= AsideLines)
        return;
    m_aside.start([lines = std::move(lines)]() mutable { lines = CountLinesModel::Lines(); });
}

QString CountController::tooLargeSaid(const ApiResult &result, bool review)
{
    const bool success = result.status >= 200 && result.status <= 299;
    if (result.ok || !success)
        return result.message;
    const ApiResult::Effect effect
        = result.records ? ApiResult::Effect::Records : ApiResult::Effect::Reads;
    if (result.message != ApiResult::tooLargeMessage(effect, result.uncertain))
        return result.message;
    return result.message + (review ? kReviewTooLargeWay : kTooLargeWay);
}

int CountController::pages() const
{
    return ListEnvelope::pageCount(m_total, PageSize);
}

bool CountController::roleGatePasses() const
{
    return session()->canWrite();
}

bool CountController::idle() const
{
    return !busy() && !pending();
}

QString CountController::documentPath() const
{
    const QString id = ApiPath::segment(m_documentHeader.value(QStringLiteral("id")).toString());
    return id.isEmpty() ? QString() : kCounts + QLatin1Char('/') + id;
}

bool CountController::documentIsOpen() const
{
    return m_documentHeader.value(QStringLiteral("state")).toString() == QLatin1String("OPEN");
}

void CountController::finish(const ApiResult &result)
{
    m_busy = false;
    // A read says nothing of its own when it succeeds: what the last write
    // said stays, as the apply's sentence does while the list is read again.
    readAnswered(result);
}

void CountController::finishWrite(const ApiResult &result)
{
    m_busy = false;
    writeAnswered();
    setOutcome(!result.ok, result.ok ? kDone : result.message);
}

// ---------------------------------------------------------------------------
// Reads
// ---------------------------------------------------------------------------

void CountController::refresh(int page)
{
    if (!idle() || !roleGatePasses())
        return;
    readList(page);
}

void CountController::readList(int page)
{
    m_page = page < 2 ? 1 : page;
    m_busy = true;
    emit changed();
    ownedRequest("GET", kCounts + QStringLiteral("?page=") + QString::number(m_page), QJsonObject(),
        this, [this](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checkedRows(
                reply, AnswerReader::Shape::Envelope, { { "id", Kind::Id } }, PageSize);
            finish(result);
            if (result.ok) {
                const ListEnvelope page = *AnswerReader::envelope(result.data, PageSize);
                m_documents = page.items.toVariantList();
                m_total = page.total;
            }
            emit changed();
        });
}

void CountController::open(const QString &id)
{
    const QString segment = ApiPath::segment(id);
    if (!idle() || !roleGatePasses() || segment.isEmpty())
        return;
    m_busy = true;
    clearReview();
    m_product.clear();
    emit changed();
    emit productSelected();
    ownedRequest("GET", kCounts + QLatin1Char('/') + segment, QJsonObject(), this,
        [this, id](const ApiResult &reply) {
            ApiResult result = AnswerReader::checked(reply, kDocumentFields);
            if (!result.ok) {
                result.message = tooLargeSaid(result);
                finish(result);
                // The count on screen read again stays as it was last read;
                // another count that could not be read leaves none open:
                // nothing may be entered into the one shown before.
                if (m_documentHeader.value(QStringLiteral("id")).toString() != id)
                    clearDocument();
                emit changed();
                emit documentLoaded();
                return;
            }
            whenSplit(result.data.toObject(), true, [this, told = told(result)](Split &&document) {
                finish(told);
                setDocument(std::move(document));
                emit changed();
                emit documentLoaded();
            });
        });
}

void CountController::select(const QVariantMap &product)
{
    if (!idle())
        return;
    choose(product);
}

void CountController::choose(const QVariantMap &product)
{
    m_product = product;
    const QString identity = product.contains(kProductId)
        ? product.value(kProductId).toString()
        : product.value(QStringLiteral("id")).toString();
    m_product.insert(kProductId, identity);
    const int row = identity.isEmpty() ? -1 : m_lines->rowOf(identity);
    if (row >= 0)
        m_product = m_lines->line(row).toVariantMap();
    emit changed();
    emit productSelected();
}

void CountController::resolve(const QString &code)
{
    if (!idle() || !roleGatePasses())
        return;
    m_busy = true;
    emit changed();
    ownedQuery(kResolve,
        QJsonObject {
            { QStringLiteral("code"), code.trimmed() },
            { QStringLiteral("include_inactive"), true },
        },
        this, [this](const ApiResult &reply) {
            const ApiResult result = checkedRecord(reply, kResolvedFields);
            finish(result);
            if (result.ok)
                choose(result.data.toObject().toVariantMap());
            emit changed();
        });
}

void CountController::preview()
{
    const QString path = documentPath();
    if (!idle() || !documentIsOpen() || !roleGatePasses() || path.isEmpty())
        return;
    m_busy = true;
    clearReview();
    emit changed();
    ownedQuery(
        path + QStringLiteral("/preview"), QJsonObject(), this, [this](const ApiResult &reply) {
            ApiResult result = checkedRecord(reply, kReviewFields);
            if (!result.ok) {
                result.message = tooLargeSaid(result, true);
                finish(result);
                emit changed();
                return;
            }
            whenSplit(result.data.toObject(), false, [this, told = told(result)](Split &&review) {
                finish(told);
                setReview(std::move(review));
                readSays(m_reviewHeader.value(QStringLiteral("can_apply")).toBool() ? kReady
                                                                                    : kCheckLines);
                emit changed();
            });
        });
}

// ---------------------------------------------------------------------------
// Writes
// ---------------------------------------------------------------------------

void CountController::create(const QString &warehouseId, const QString &title, bool fullWarehouse)
{
    if (!idle() || !roleGatePasses())
        return;
    mutate(kCounts,
        QJsonObject {
            { QStringLiteral("warehouse_id"), warehouseId },
            { QStringLiteral("title"), title.trimmed() },
            { QStringLiteral("scope"),
                fullWarehouse ? QStringLiteral("WAREHOUSE") : QStringLiteral("EMPTY") },
            { QStringLiteral("idempotency_key"), newKey() },
        });
}

void CountController::save(const QString &quantity, bool recount)
{
    const QString path = documentPath();
    if (!idle() || !documentIsOpen() || m_product.isEmpty() || !roleGatePasses() || path.isEmpty())
        return;
    QJsonObject body {
        { kProductId, m_product.value(kProductId).toString() },
        { QStringLiteral("mode"), recount ? QStringLiteral("RECOUNT") : QStringLiteral("SET") },
        { QStringLiteral("expected_revision"), revisionOf(m_documentHeader) },
        { QStringLiteral("idempotency_key"), newKey() },
    };
    if (!recount) {
        body.insert(QStringLiteral("quantity"),
            quantity.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    }
    mutate(path + QStringLiteral("/entries"), body);
}

void CountController::apply()
{
    const QString path = documentPath();
    if (!idle() || !m_reviewHeader.value(QStringLiteral("can_apply")).toBool() || !roleGatePasses()
        || path.isEmpty())
        return;
    mutate(path + QStringLiteral("/apply"),
        QJsonObject {
            { QStringLiteral("expected_revision"), revisionOf(m_reviewHeader) },
            { QStringLiteral("expected_hash"),
                m_reviewHeader.value(QStringLiteral("expected_hash")).toString() },
            { QStringLiteral("idempotency_key"), newKey() },
        });
}

void CountController::cancel()
{
    const QString path = documentPath();
    if (!idle() || !documentIsOpen() || !roleGatePasses() || path.isEmpty())
        return;
    // No idempotency key: the expected revision alone guards a cancel.
    mutate(path + QStringLiteral("/cancel"),
        QJsonObject { { QStringLiteral("expected_revision"), revisionOf(m_documentHeader) } });
}

void CountController::retry()
{
    if (busy() || !pending() || !roleGatePasses())
        return;
    retryHeld();
}

void CountController::mutate(const QString &path, const QJsonObject &body)
{
    const bool entry = path.endsWith(QLatin1String("/entries"));
    const QString row = path == kCounts         ? QStringLiteral("count-start")
        : entry                                 ? QStringLiteral("count-entry")
        : path.endsWith(QLatin1String("/apply")) ? QStringLiteral("count-apply")
                                                : QStringLiteral("count-cancel");
    // The count it writes: the one open, or a new one by its title.
    QString id;
    QString name = body.value(QLatin1String("title")).toString();
    if (path != kCounts) {
        const QString number = m_documentHeader.value(QStringLiteral("count_no")).toString();
        id = m_documentHeader.value(QStringLiteral("id")).toString();
        name = number.isEmpty() ? m_documentHeader.value(QStringLiteral("title")).toString()
                                : number;
    }
    HeldWrite::Steps steps;
    steps.answer = answerFields(path);
    steps.answered = [this, path](const ApiResult &result, bool resent) {
        handleWrite(path, result, resent);
    };
    steps.look = [this, path, body](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
        lookAtCount(path, body, looked);
    };
    steps.told = [this, path, body](const HeldWrite::Why &why, const HeldWrite::Found &found,
                     bool) { toldCount(path, body, why, found); };
    steps.advice = (entry ? kEntryRetryHint : kRetryHint).trimmed();
    steps.notSentAdvice = steps.advice;
    steps.lookAgain = QStringLiteral("Aynı isteği tekrar dene");
    holdWrite(HeldWrite::Write { row, "POST", path, body, id, name }, steps);
}

// What the page shows of a write's answer: an entry's new revision and line,
// or the whole count document of a creation, an apply or a cancel.
AnswerReader::Fields CountController::answerFields(const QString &path)
{
    return path.endsWith(QLatin1String("/entries")) ? CountAnswers::entry()
                                                    : CountAnswers::written();
}

void CountController::handleWrite(const QString &path, const ApiResult &result, bool resent)
{
    finishWrite(result);
    if (result.ok && resent) {
        // Sent again, the write may be answered by its key with the record
        // its first send made: the count read now tells whether it changed
        // since.
        checkReplayedCount(path, result.data.toObject());
        return;
    }
    if (result.ok) {
        clearReview();
        if (path.endsWith(QLatin1String("/entries"))) {
            takeEntry(result.data.toObject());
        } else {
            const bool apply = path.endsWith(QLatin1String("/apply"));
            if (apply)
                setMessage(kApplied);
            whenSplit(result.data.toObject(), true, [this, apply](Split &&document) {
                setDocument(std::move(document));
                m_product.clear();
                emit documentLoaded();
                emit productSelected();
                if (apply)
                    emit applied();
                readList(m_page);
            });
        }
    } else {
        clearReview();
    }
    emit changed();
}

void CountController::lookAtCount(
    const QString &path, const QJsonObject &sent, const HeldWrite::Looked &looked)
{
    // A new count has no record to read until it is made: the list is read,
    // and a key refused made nothing of it.
    if (path == kCounts) {
        m_busy = true;
        emit changed();
        ownedRequest("GET", kCounts + QStringLiteral("?page=") + QString::number(m_page),
            QJsonObject(), this, [this, looked](const ApiResult &reply) {
                m_busy = false;
                HeldWrite::Found found;
                found.verdict = SentEdit::Verdict::NotSaved;
                looked(AnswerReader::checked(reply, AnswerReader::Shape::Envelope), found);
            });
        return;
    }
    const QString countPath = path.left(path.lastIndexOf(QLatin1Char('/')));
    const QString productId = sent.value(kProductId).toString();
    m_busy = true;
    emit changed();
    ownedRequest("GET", countPath, QJsonObject(), this,
        [this, path, sent, productId, looked](const ApiResult &reply) {
            m_busy = false;
            const ApiResult result = AnswerReader::checked(reply, kDocumentFields);
            HeldWrite::Found found;
            if (!result.ok) {
                looked(result, found);
                return;
            }
            const QJsonObject count = result.data.toObject();
            found.record = count;
            if (path.endsWith(QLatin1String("/entries"))) {
                // The product's line holds what was entered, or another value.
                QJsonObject line;
                for (const QJsonValue &each : count.value(kLines).toArray()) {
                    if (each.toObject().value(kProductId).toVariant().toString() == productId)
                        line = each.toObject();
                }
                const QJsonValue counted = line.value(QLatin1String("counted_quantity"));
                const bool holds = sent.value(QLatin1String("mode")).toString()
                        == QLatin1String("RECOUNT")
                    ? !line.isEmpty() && (counted.isNull() || counted.isUndefined())
                    : counted.isString()
                        && SentEdit::sameDecimal(counted.toString(),
                            sent.value(QLatin1String("quantity")).toString());
                found.verdict = holds ? SentEdit::Verdict::Saved : SentEdit::Verdict::NotSaved;
            } else if (path.endsWith(QLatin1String("/apply"))) {
                found.verdict = count.value(kState).toString() == QLatin1String("APPLIED")
                    ? SentEdit::Verdict::Saved
                    : SentEdit::Verdict::NotSaved;
            } else {
                // A cancelled count stays cancelled: one in another state was
                // not cancelled by anyone, the person included. One cancelled
                // shows nobody who cancelled it: not known, and nothing is
                // left for the cancel to do.
                const QJsonObject cancelled { { kState, QStringLiteral("CANCELLED") } };
                const SentEdit::Judgement judged = SentEdit::judgeCreate(
                    cancelled, count, WriteTable::row(QStringLiteral("count-cancel")).proof());
                found.verdict = !judged.lacking.isEmpty() ? SentEdit::Verdict::NotSaved
                                                          : judged.verdict;
                found.moot = true;
            }
            looked(result, found);
        });
}

void CountController::toldCount(const QString &path, const QJsonObject &sent,
    const HeldWrite::Why &why, const HeldWrite::Found &found)
{
    clearReview();
    if (path == kCounts) {
        setOutcome(true, kStartNotSaved.arg(why.refusal.message));
        readList(m_page);
        emit changed();
        return;
    }
    // The count as the server holds it now: its lines, and, for an entry,
    // the product's line, which the line editor shows until the person
    // enters again on it.
    setDocument(split(found.record, true));
    const bool entry = path.endsWith(QLatin1String("/entries"));
    QJsonObject line;
    if (entry) {
        for (const QJsonValue &each : found.record.value(kLines).toArray()) {
            if (each.toObject().value(kProductId).toVariant().toString()
                == sent.value(kProductId).toString())
                line = each.toObject();
        }
    }
    m_product = line.toVariantMap();
    const bool saved = found.verdict == SentEdit::Verdict::Saved;
    if (entry) {
        const QJsonValue counted = line.value(QLatin1String("counted_quantity"));
        setOutcome(!saved,
            (saved ? kEntryResentSaved : kEntryNotSaved)
                .arg(counted.isString() && !counted.toString().isEmpty() ? counted.toString()
                                                                         : QStringLiteral("yok")));
    } else if (path.endsWith(QLatin1String("/apply"))) {
        setOutcome(!saved,
            saved                                       ? kApplied
                : found.verdict == SentEdit::Verdict::Other ? kAppliedByAnother
                                                         : kApplyNotSaved);
        if (saved)
            emit applied();
    } else {
        setOutcome(!saved,
            saved                                              ? kCancelResentSaved
                : found.verdict == SentEdit::Verdict::NotSaved ? kCancelResentNotSaved
                                                               : kCancelResentUnknown);
    }
    emit changed();
    emit documentLoaded();
    emit productSelected();
    readList(m_page);
}

namespace {

// What the count holds now under `keys` that a person reads: its title and
// state, named.
QString moved(const QStringList &keys, const QJsonObject &now)
{
    static const QHash<QString, QString> states { { QStringLiteral("OPEN"),
                                                      QStringLiteral("açık") },
        { QStringLiteral("APPLIED"), QStringLiteral("tamamlandı") },
        { QStringLiteral("CANCELLED"), QStringLiteral("iptal edildi") } };
    QStringList told;
    if (keys.contains(QStringLiteral("title")))
        told.append(
            QStringLiteral("başlık “%1”").arg(now.value(QLatin1String("title")).toString()));
    if (keys.contains(kState)) {
        const QString state = now.value(kState).toString();
        told.append(QStringLiteral("durum: %1").arg(states.value(state, state)));
    }
    return told.isEmpty() ? QString() : kReplayMoved.arg(told.join(QStringLiteral(", ")));
}

} // namespace

void CountController::checkReplayedCount(const QString &path, const QJsonObject &answer)
{
    const bool entry = path.endsWith(QLatin1String("/entries"));
    const QString productId = m_product.value(kProductId).toString();
    // The count the write answered: the open one, or the one it started.
    const QString countPath = entry || path != kCounts
        ? path.left(path.lastIndexOf(QLatin1Char('/')))
        : kCounts + QLatin1Char('/')
            + ApiPath::segment(answer.value(QLatin1String("id")).toVariant().toString());
    // Until the count is read, the answer stands as it came.
    clearReview();
    if (entry) {
        takeEntry(answer);
    } else {
        setDocument(split(answer, true));
        m_product.clear();
    }
    m_busy = true;
    emit changed();
    ownedRequest("GET", countPath, QJsonObject(), this,
        [this, path, answer, entry, productId](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, kDocumentFields);
            m_busy = false;
            QJsonObject now;
            if (result.ok)
                now = result.data.toObject();
            // What the answer shows, and the same of the count now: an
            // entry's line and revision, or the whole count.
            QJsonObject answered = answer;
            QJsonObject shown = now;
            QJsonObject line;
            if (entry) {
                for (const QJsonValue &each : now.value(kLines).toArray()) {
                    if (each.toObject().value(kProductId).toVariant().toString() == productId)
                        line = each.toObject();
                }
                answered = QJsonObject { { kRevision, answer.value(kRevision) },
                    { QStringLiteral("line"), answer.value(QLatin1String("line")) } };
                shown = QJsonObject { { kRevision, now.value(kRevision) },
                    { QStringLiteral("line"), line } };
            }
            SentEdit::Rules rules = WriteTable::row(entry ? QStringLiteral("count-entry")
                    : path == kCounts                     ? QStringLiteral("count-start")
                                                          : QStringLiteral("count-apply"))
                                        .values();
            rules.decimals += QStringList { QStringLiteral("expected_quantity"),
                QStringLiteral("counted_quantity"), QStringLiteral("difference") };
            const SentEdit::Judgement judged
                = SentEdit::judgeReplay(answered, result.ok ? shown : QJsonObject(), rules);
            // Only a count whose revision moved on past the answer's changed
            // since; an older one read tells nothing new.
            const QJsonValue answeredRevision = answer.value(kRevision);
            const QJsonValue nowRevision = now.value(kRevision);
            const bool movedOn = !answeredRevision.isDouble() || !nowRevision.isDouble()
                || nowRevision.toInteger() > answeredRevision.toInteger();
            if (judged.followed && movedOn) {
                setDocument(split(now, true));
                if (entry && !line.isEmpty())
                    m_product = line.toVariantMap();
                else if (!entry)
                    m_product.clear();
                const QJsonValue counted = line.value(QLatin1String("counted_quantity"));
                setOutcome(false,
                    entry ? kEntryReplayFollowed.arg(
                        counted.isString() && !counted.toString().isEmpty() ? counted.toString()
                                                                            : QStringLiteral("yok"))
                          : kReplayFollowed.arg(moved(judged.since, now)));
            } else if (path.endsWith(QLatin1String("/apply"))) {
                setOutcome(false, kApplied);
            }
            // In the order the write's own answer announces them: the line
            // or the count first, then the end of the wait.
            if (entry) {
                if (judged.followed && movedOn)
                    emit productSelected();
                emit changed();
                return;
            }
            emit documentLoaded();
            emit productSelected();
            if (path.endsWith(QLatin1String("/apply")))
                emit applied();
            readList(m_page);
            emit changed();
        });
}

// The answer of an entry patches the open document: its new revision, and the
// product's line replaced in place, or added at the end for a product that had
// none. The document is not read again.
void CountController::takeEntry(const QJsonObject &answer)
{
    const QJsonObject line = answer.value(QLatin1String("line")).toObject();
    m_documentHeader.insert(kRevision, answer.value(kRevision).toInteger());
    m_lines->put(m_product.value(kProductId).toString(), line);
    m_documentListed = true;
    m_product = line.toVariantMap();
    emit productSelected();
}

// ---------------------------------------------------------------------------
// End of a session
// ---------------------------------------------------------------------------

void CountController::dropSessionState()
{
    setOutcome(false, QString());
    m_busy = false;
    // Lines still being made ready belong to the session that ended.
    ++m_session;
    m_preparing = false;
    m_documents.clear();
    clearDocument();
    clearReview();
    m_product.clear();
    writeAnswered();
    m_page = 1;
    m_total = 0;
    emit changed();
    emit documentLoaded();
    emit productSelected();
}
