#include "PurchaseController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "CommerceAnswers.h"
#include "LinePrices.h"
#include "ListEnvelope.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QHash>
#include <QJsonArray>
#include <QUuid>

#include <utility>

namespace {

// A supplier's card saved (or archived) while a receipt is held.
const QString kSupplierWaitsForHeld = QStringLiteral(
    "Tedarikçi kartı kaydedilmedi: %1 sonucu henüz belli değil. Önce “Alışlar” sekmesinde "
    "“Aynı alışı yeniden dene” ile sonucunu öğrenin.");

const QString kSuppliers = QStringLiteral("/api/v1/suppliers");
const QString kReceipts = QStringLiteral("/api/v1/purchase-receipts");

const QString kDone = QStringLiteral("İşlem tamamlandı.");
const QString kLineLimit = QStringLiteral("Alış teslimi en fazla 100 satır olabilir.");
const QString kPreview
    = QStringLiteral("Önizleme hazır. Henüz alış, stok veya ödeme kaydedilmedi.");
const QString kReceived = QStringLiteral("Alış teslimi kaydedildi. Stoklar güncellendi.");
const QString kUncertain = QStringLiteral(" Sonuç belirsiz. Aynı alış teslimini yeniden deneyin.");
// A recording sent again under its key and refused: the key made nothing.
const QString kNotRecorded = QStringLiteral(
    "Alış teslimi kaydedilmedi: yeniden gönderim reddedildi ve önceki gönderim kayıt "
    "oluşturmamış (%1). Taslak ekranda duruyor.");
// The supplier's document is recorded under another receipt.
const QString kRecordedByAnother = QStringLiteral(
    "Bu tedarikçinin %1 numaralı belgesi başka bir işlemin %2 numaralı alışında kayıtlı; sizin "
    "gönderiminiz kaydedilmedi. Taslağınız ekranda duruyor; kayıtlı alış yanında.");
// A recording answered by its key after a resend: the receipt changed since.
const QString kChangedSince
    = QStringLiteral(" Alış teslimi ardından başka bir işlemle değişti; şu an: %1.");

using AnswerReader::Kind;

// A recorded receipt, as the page shows it: number, totals, lines and the
// supplier account it was charged to.
const AnswerReader::Fields &kReceiptFields = CommerceAnswers::receipt();

// A receipt as it is opened: besides what a recorded one shows, the supplier
// account it was charged to decides whether a payment is offered and where
// the account button leads.
// What remains to be paid may also come empty, which the card shows as
// nothing paid yet.
const AnswerReader::Fields &kOpenedReceiptFields = CommerceAnswers::openedReceipt();

// A receipt calculation, as the draft shows it and sends its hash back.
const AnswerReader::Fields &kCalculationFields = CommerceAnswers::receiptCalculation();

bool isBlank(const QVariant &value)
{
    return value.toString().trimmed().isEmpty();
}

} // namespace

PurchaseController::PurchaseController(ApiClient *api, SessionManager *session, QObject *parent)
    : ContactController(api, session, kSuppliers, QStringLiteral("tedarikçi"), parent)
{
    connect(session, &SessionManager::signedIn, this, [this] {
        if (!canPurchase())
            return;
        loadSuppliers(QString(), 1, QStringLiteral("true"));
        loadReceipts(QString(), 1);
    });
}

int PurchaseController::receiptPages() const
{
    return ListEnvelope::pageCount(m_receipts.total, PageSize);
}

// Exactly these roles, as the server spells them; nobody after sign-out.
bool PurchaseController::canPurchase() const
{
    return session()->canWrite();
}

// ---------------------------------------------------------------------------
// Requests and outcomes
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Suppliers
// ---------------------------------------------------------------------------

void PurchaseController::loadSuppliers(const QString &search, int page, const QString &activity)
{
    if (!canPurchase())
        return;
    loadCards(search, page, activity);
}

void PurchaseController::saveSupplier(const QString &id, const QVariantMap &fields)
{
    if (!canPurchase() || busy())
        return;
    // A receipt held: the card waits, and the person is told where the
    // held receipt is retried.
    if (pending()) {
        const QString held = heldRecord().value(QStringLiteral("name")).toString();
        refuseWhileHeld(kSupplierWaitsForHeld.arg(held.isEmpty()
                ? QStringLiteral("bekleyen alış işleminin")
                : QStringLiteral("“") + held + QStringLiteral("” için bekleyen alış işleminin")));
        return;
    }
    saveCard(id, fields);
}

void PurchaseController::lookForSupplier()
{
    if (busy())
        return;
    lookForCard();
}

void PurchaseController::sendSupplierAgain()
{
    if (!idle() || !canPurchase())
        return;
    sendCardAgain();
}

void PurchaseController::leaveUnresolvedSupplier()
{
    leaveUnresolvedCard();
}

// ---------------------------------------------------------------------------
// Receipts
// ---------------------------------------------------------------------------

void PurchaseController::readAgainIfFailed(const QString &list)
{
    // A read on its way is the fresh read.
    if (requesting())
        return;
    if (list == QLatin1String("suppliers") && cardsFailed())
        reloadCards();
    else if (list == QLatin1String("receipts") && m_receipts.query.failed())
        loadReceipts(m_receiptSearch, m_receipts.page);
}

void PurchaseController::loadReceipts(const QString &search, int page)
{
    if (!canPurchase())
        return;
    m_receiptSearch = search;
    // A page past the end stays as it is: the table offers the pages before it.
    requestList(
        m_receipts, kReceipts, search, page, QString(), PageSize, nullptr, { { "id", Kind::Id } });
}

void PurchaseController::openReceipt(const QString &id)
{
    if (!idle() || !canPurchase())
        return;
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return;
    send("GET", kReceipts + QLatin1Char('/') + segment, QJsonObject(),
        [this](const ApiResult &reply) {
            const ApiResult answer = AnswerReader::checked(reply, kOpenedReceiptFields);
            writeOutcome(answer, kDone);
            if (answer.ok) {
                m_lines.clear();
                m_foundReceipt.clear();
                acceptReceipt(answer.data.toObject());
            }
            emit changed();
            if (answer.ok)
                emit receiptLoaded();
        });
}

void PurchaseController::newReceipt()
{
    if (!idle())
        return;
    m_receipt.clear();
    m_foundReceipt.clear();
    m_calculation.clear();
    clearMovedPrices();
    m_lines.clear();
    setOutcome(false, QString());
    emit changed();
    emit receiptLoaded();
}

void PurchaseController::acceptReceipt(const QJsonObject &record)
{
    m_receipt = record.toVariantMap();
    m_calculation = m_receipt;
    clearMovedPrices();
}

// ---------------------------------------------------------------------------
// Lines and calculation
// ---------------------------------------------------------------------------

QVariantMap PurchaseController::normalizedLine(const QVariantMap &fields)
{
    QVariantMap line = fields;
    for (const char *key : { "quantity", "unit_price_net", "discount_rate" }) {
        const QString name = QLatin1String(key);
        if (line.contains(name))
            line.insert(name,
                line.value(name).toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    }
    for (const char *key : { "description", "unit_price_net", "tax_rate_id" }) {
        const QString name = QLatin1String(key);
        if (isBlank(line.value(name)))
            line.insert(name, QVariant::fromValue(nullptr));
    }
    return line;
}

void PurchaseController::changeLines(const std::function<void()> &change)
{
    change();
    clearUnpriced();
    clearMovedPrices();
    m_calculation.clear();
    emit changed();
}

void PurchaseController::addLine(const QVariantMap &fields)
{
    if (!drafting() || !canPurchase())
        return;
    if (m_lines.size() >= MaxLines) {
        setOutcome(true, kLineLimit);
        emit changed();
        return;
    }
    changeLines([this, &fields] { m_lines.append(normalizedLine(fields)); });
}

bool PurchaseController::replaceLine(
    int index, const QVariantMap &expected, const QVariantMap &fields)
{
    if (!drafting() || !canPurchase() || index < 0 || index >= m_lines.size())
        return false;
    // Compared as JSON: a line that went through QML comes back with its
    // nulls and numbers in other variant types.
    if (QJsonObject::fromVariantMap(m_lines.at(index).toMap())
        != QJsonObject::fromVariantMap(expected))
        return false;
    changeLines([this, index, &fields] { m_lines[index] = normalizedLine(fields); });
    return true;
}

void PurchaseController::removeLine(int index)
{
    if (!drafting() || index < 0 || index >= m_lines.size())
        return;
    changeLines([this, index] { m_lines.removeAt(index); });
}

void PurchaseController::movedPriceTaken(int index, const QString &price, const QJsonValue &version)
{
    LinePrices::takeShown(m_lines, index, price, version);
}

void PurchaseController::invalidateCalculation()
{
    if (pending() || !m_receipt.isEmpty())
        return;
    changeLines([] {});
}

QJsonObject PurchaseController::payload(const QVariantMap &fields) const
{
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    body.insert(QStringLiteral("lines"), QJsonArray::fromVariantList(m_lines));
    if (isBlank(body.value(QLatin1String("note")).toVariant()))
        body.insert(QStringLiteral("note"), QJsonValue::Null);
    return body;
}

void PurchaseController::calculate(const QVariantMap &fields)
{
    if (!drafting() || !canPurchase())
        return;
    const QJsonObject shown = payload(fields);
    if (refusesUnpriced(shown))
        return;
    clearMovedPrices();
    query(kReceipts + QStringLiteral("/calculate"), LinePrices::sent(shown),
        [this, shown](const ApiResult &reply) {
            const ApiResult answer = AnswerReader::checked(reply, kCalculationFields);
            writeOutcome(answer, kDone);
            if (answer.ok) {
                m_calculation = answer.data.toObject().toVariantMap();
                setMessage(kPreview);
                // A line left to the card's purchase price that moved since it
                // was entered is told at the line; the receipt waits for it.
                takeMovedPrices(shown, answer.data.toObject());
            } else {
                m_calculation.clear();
            }
            emit changed();
        });
}

// ---------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------

void PurchaseController::receive(const QVariantMap &fields)
{
    if (!drafting() || !canPurchase() || pricesToConfirm() > 0)
        return;
    const QString hash = m_calculation.value(QStringLiteral("calculation_hash")).toString();
    if (hash.isEmpty())
        return;
    // Built once: the server recognises a repeated recording by its key and
    // compares the body with the reviewed calculation through the hash.
    QJsonObject body = payload(fields);
    if (refusesUnpriced(body))
        return;
    body = LinePrices::sent(body);
    body.insert(QStringLiteral("expected_calculation_hash"), hash);
    body.insert(
        QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_foundReceipt.clear();
    // A new receipt, named by the supplier's document it records.
    const QString reference = body.value(QLatin1String("reference_number")).toString().trimmed();
    HeldWrite::Steps steps;
    steps.answer = kReceiptFields;
    steps.answered
        = [this](const ApiResult &answer, bool resent) { handleRecording(answer, resent); };
    steps.look = [this, body](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
        lookForReceipt(body, looked);
    };
    steps.told = [this, body](const HeldWrite::Why &why, const HeldWrite::Found &found, bool) {
        toldReceipt(body, why, found);
    };
    steps.advice = kUncertain.trimmed();
    steps.notSentAdvice = kUncertain.trimmed();
    steps.lookAgain = QStringLiteral("Alışı yeniden kontrol et");
    holdWrite(HeldWrite::Write { QStringLiteral("purchase-receipt"), "POST", kReceipts, body,
                  QString(),
                  reference.isEmpty() ? QStringLiteral("Alış teslimi")
                                      : QStringLiteral("Alış teslimi · ") + reference },
        steps);
}

void PurchaseController::retry()
{
    if (busy() || !pending() || !canPurchase())
        return;
    retryHeld();
}

void PurchaseController::handleRecording(const ApiResult &answer, bool resent)
{
    writeOutcome(answer, kDone);
    if (answer.ok) {
        setMessage(kReceived);
        acceptReceipt(answer.data.toObject());
        // Sent again, the answer may be the receipt its key kept since the
        // first send: what came after it is told.
        if (resent)
            tellSinceRecorded(answer.data.toObject());
        emit changed();
        emit received();
        emit receiptLoaded();
        // The page shows the recorded receipt; its row joins the list.
        loadReceipts(m_receiptSearch, m_receipts.page);
        return;
    }
    m_calculation.clear();
    // Refused because the receipt changed after its calculation: a price
    // confirmed on it says so at its line until a new calculation.
    if (answer.status != 409 || !withdrawConfirmations())
        clearMovedPrices();
    emit changed();
}

void PurchaseController::lookForReceipt(const QJsonObject &sent, const HeldWrite::Looked &looked)
{
    const QString reference = sent.value(QLatin1String("reference_number")).toString().trimmed();
    const QString supplier = sent.value(QLatin1String("supplier_id")).toVariant().toString();
    send(
        "GET",
        kReceipts + QStringLiteral("?search=") + ApiPath::queryValue(reference)
            + QStringLiteral("&page=1"),
        QJsonObject(),
        [looked, reference, supplier](const ApiResult &reply) {
            const ApiResult read = AnswerReader::checkedRows(reply, AnswerReader::Shape::Envelope,
                { { "id", Kind::Id }, { "supplier_id", Kind::Text, true },
                    { "reference_number", Kind::Text, true } });
            HeldWrite::Found found;
            found.verdict = SentEdit::Verdict::NotSaved;
            if (read.ok && !reference.isEmpty()) {
                // The receipt that records this supplier's document, whoever
                // recorded it.
                for (const QJsonValue &row :
                    read.data.toObject().value(QLatin1String("items")).toArray()) {
                    const QJsonObject receipt = row.toObject();
                    if (receipt.value(QLatin1String("supplier_id")).toVariant().toString()
                            == supplier
                        && receipt.value(QLatin1String("reference_number")).toString().trimmed()
                            == reference) {
                        found.verdict = SentEdit::Verdict::Saved;
                        found.record = receipt;
                        break;
                    }
                }
            }
            looked(read, found);
        },
        AnswerReader::Shape::Envelope);
}

void PurchaseController::toldReceipt(
    const QJsonObject &sent, const HeldWrite::Why &why, const HeldWrite::Found &found)
{
    // Refused under its key, the recording made nothing: a receipt found
    // under the supplier's document is another's. The draft stays, unlocked.
    m_calculation.clear();
    clearMovedPrices();
    m_foundReceipt = found.record.toVariantMap();
    const QString reference = sent.value(QLatin1String("reference_number")).toString().trimmed();
    if (found.record.isEmpty()) {
        setOutcome(true, kNotRecorded.arg(why.refusal.message));
    } else {
        const QString number = found.record.value(QLatin1String("receipt_no")).toVariant().toString();
        setOutcome(true, kRecordedByAnother.arg(reference, number));
    }
    loadReceipts(m_receiptSearch, m_receipts.page);
    emit changed();
}

void PurchaseController::tellSinceRecorded(const QJsonObject &answer)
{
    const QString segment
        = ApiPath::segment(answer.value(QLatin1String("id")).toVariant().toString());
    if (segment.isEmpty())
        return;
    const QString said = message();
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("purchase-receipt"));
    SentEdit::Rules rules = row.values();
    rules.only = row.carried;
    readAfterReplay(kReceipts + QLatin1Char('/') + segment, kReceiptFields, answer, rules,
        [this, said](const QJsonObject &now, const SentEdit::Judgement &judged) {
            static const QHash<QString, QString> labels {
                { QStringLiteral("supplier_id"), QStringLiteral("tedarikçi") },
                { QStringLiteral("warehouse_id"), QStringLiteral("depo") },
                { QStringLiteral("reference_number"), QStringLiteral("belge no") },
                { QStringLiteral("note"), QStringLiteral("not") },
            };
            const QStringList held = SentEdit::heldSince(judged.since, now, labels,
                QStringLiteral("boş"), QStringLiteral("satırlar farklı"));
            if (m_receipt.value(QStringLiteral("id")) == now.value(QLatin1String("id")).toVariant())
                acceptReceipt(now);
            setOutcome(false, said + kChangedSince.arg(held.join(QStringLiteral(", "))));
        });
}

// ---------------------------------------------------------------------------
// End of a session
// ---------------------------------------------------------------------------

void PurchaseController::dropSessionState()
{
    setOutcome(false, QString());
    ++m_receipts.generation;
    m_receipts.clear();
    m_lines.clear();
    m_calculation.clear();
    m_receipt.clear();
    m_foundReceipt.clear();
    ContactController::dropSessionState();
    emit changed();
    emit receiptLoaded();
}
