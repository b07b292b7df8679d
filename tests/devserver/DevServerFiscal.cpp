/*
 * Answers the requests that follow a saved sale: the cash register receipt of a sale and the
 * electronic document of an invoice. A request is matched by path and its sale is looked up in
 * m_store, while receipts and documents are read and written through m_fixtures under a path made
 * from the sale's id. A POST under the sale creates the thing and gives it an id; the later steps
 * carry only that id, so they search the sales for the one that holds it. The state is the status
 * field of the stored object: a step checks it, changes a copy and puts the copy back. A receipt
 * is therefore prepared, then claimed, then reported or marked unknown, and a document is
 * prepared, sent, then queried.
 */
#include "DevServerFiscal.h"

#include "DevDecimal.h"
#include "DevPricing.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace {

// The patterns in answer() spell this prefix out again, so a change here has to be made there too.
const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

// No answer: the document has no such thing, so the request is for no
// resource here.
FakeResponse none()
{
    // answer() turns status 0 into false, so 0 must stay distinct from the status of every real
    // answer.
    FakeResponse nothing;
    nothing.status = 0;
    return nothing;
}

} // namespace

void DevServerFiscal::load(const DevFixtures &fixtures)
{
    // Sales are found through m_store, receipts and documents through m_fixtures, so both need the
    // same fixtures before the first request.
    m_fixtures = fixtures;
    m_store.setFixtures(fixtures);
}

// The address of the receipt is also its key in the store. prepareReceipt() and receiptStep()
// build the same string themselves, so the three have to stay alike.
QString DevServerFiscal::receiptPath(const QString &saleId)
{
    return kApi + QStringLiteral("/sales/") + saleId + QStringLiteral("/pos-receipt");
}

QString DevServerFiscal::eDocumentPath(const QString &saleId)
{
    return kApi + QStringLiteral("/sales/") + saleId + QStringLiteral("/e-document");
}

bool DevServerFiscal::answer(const FakeRequest &request, FakeResponse *response)
{
    // The id is one path segment, so a longer path below it does not match; the second capture
    // tells which of the two things is meant.
    static const QRegularExpression salePath(
        QStringLiteral("^/api/v1/sales/([^/]+)/(e-document|pos-receipt)$"));
    static const QRegularExpression receiptAction(
        QStringLiteral("^/api/v1/pos/receipts/([^/]+)/(cancel|claim|report|unknown)$"));
    // This pattern has the name of the method and hides it inside this function, which is why the
    // call below goes through this->.
    static const QRegularExpression eDocumentAction(
        QStringLiteral("^/api/v1/e-documents/([^/]+)/(send|query)$"));
    const bool post = request.method == "POST";
    // A body that is no JSON object becomes an empty one, so the steps see missing fields and
    // refuse by their own checks.
    const QJsonObject body = request.json().toObject();
    QRegularExpressionMatch match = salePath.match(request.path);
    if (match.hasMatch() && (post || request.method == "GET")) {
        // A sale that the store does not hold is left unanswered here instead of being refused
        // with a 404.
        const QJsonObject sale = m_store.record(QStringLiteral("sales"), match.captured(1));
        if (sale.isEmpty())
            return false;
        *response = saleAction(sale, match.captured(2), post, body);
        // By now *response has been overwritten even when the result is false, so a caller must
        // not rely on its former content.
        return response->status != 0;
    }
    match = receiptAction.match(request.path);
    // An unknown receipt id gets its 404 from receiptStep(), so a matching path counts as answered
    // whatever the outcome.
    if (post && match.hasMatch()) {
        *response = receiptStep(match.captured(1), match.captured(2), body);
        return true;
    }
    match = eDocumentAction.match(request.path);
    if (post && match.hasMatch()) {
        *response = this->eDocumentAction(match.captured(1), match.captured(2));
        return true;
    }
    return false;
}

// A sale's fiscal receipt or an invoice's electronic document, read or
// prepared; a status of 0 when the document has no such thing.
FakeResponse DevServerFiscal::saleAction(
    const QJsonObject &sale, const QString &action, bool post, const QJsonObject &body)
{
    const QString id = text(sale, QStringLiteral("id"));
    const QString kind = text(sale, QStringLiteral("kind"));
    if (action == QLatin1String("e-document")) {
        // Preparing a document for something other than an invoice is refused outright, while
        // reading one falls through to none() and counts as not answered.
        if (post && kind != QLatin1String("INVOICE"))
            return FakeResponse::error(
                409, QStringLiteral("Yalnız faturanın e-belgesi hazırlanır."));
        if (kind != QLatin1String("INVOICE"))
            return none();
        if (!post) {
            // An invoice without one yet answers 404, as the client expects.
            const QJsonObject document = m_fixtures.object(eDocumentPath(id));
            return document.isEmpty()
                ? FakeResponse::error(404, QStringLiteral("Bu faturanın e-belgesi yok."))
                : FakeResponse::json(document);
        }
        // Both ids are derived from the sale's id, the external one as a name-based UUID, so
        // preparing the same invoice again yields the same ids.
        const QJsonObject document {
            { QStringLiteral("id"), QStringLiteral("edoc-") + id },
            { QStringLiteral("sale_id"), id },
            { QStringLiteral("kind"), body.value(QStringLiteral("kind")) },
            { QStringLiteral("status"), QStringLiteral("PREPARED") },
            { QStringLiteral("environment"), QStringLiteral("TEST") },
            { QStringLiteral("external_id"),
                QUuid::createUuidV5(QUuid(), id).toString(QUuid::WithoutBraces) },
            { QStringLiteral("provider_number"), QJsonValue::Null },
            { QStringLiteral("receiver_alias"), body.value(QStringLiteral("receiver_alias")) },
            { QStringLiteral("prepared_at"), DevFixtures::now() },
        };
        m_fixtures.putObject(eDocumentPath(id), document);
        return FakeResponse::json(document, 201);
    }
    // Unlike the electronic document, a receipt asked of another kind of record is left unanswered
    // for POST as well as for GET.
    if (kind != QLatin1String("SALE"))
        return none();
    if (post)
        return prepareReceipt(sale, body);
    // The sale's fiscal receipt as its preparation and steps left it; a
    // sale without one answers 404.
    const QJsonObject receipt = m_fixtures.object(receiptPath(id));
    return receipt.isEmpty() ? FakeResponse::error(404, QStringLiteral("Bu satışın fişi yok."))
                             : FakeResponse::json(receipt);
}

// The fiscal receipt of a sale: its basket, each line at its price with
// tax, in the device section of its tax rate.
FakeResponse DevServerFiscal::prepareReceipt(const QJsonObject &sale, const QJsonObject &body)
{
    const QString path = kApi + QStringLiteral("/sales/") + text(sale, QStringLiteral("id"))
        + QStringLiteral("/pos-receipt");
    // A sale with no receipt, or with one that is PREPARED or CANCELLED, passes and gets a new
    // receipt in its place. The three refused states mean that the device has, or may have,
    // received the basket already.
    const QString status = text(m_fixtures.object(path), QStringLiteral("status"));
    if (status == QLatin1String("SENDING") || status == QLatin1String("UNKNOWN")
        || status == QLatin1String("COMPLETED"))
        return FakeResponse::error(
            409, QStringLiteral("Bu satışın fişi gönderildi veya sonucu bekleniyor."));
    const QString payment = text(body, QStringLiteral("payment"));
    if (payment != QLatin1String("CASH") && payment != QLatin1String("CARD"))
        return FakeResponse::error(422, QStringLiteral("Ödeme türü geçersiz."));
    // The settings give the table from tax rate to device section and the terminal used when the
    // request names none.
    const QJsonObject settings = m_fixtures.object(kApi + QStringLiteral("/pos/settings"));
    QJsonArray lines;
    for (const QJsonValue &value : sale.value(QStringLiteral("snapshot"))
                                       .toObject()
                                       .value(QStringLiteral("lines"))
                                       .toArray()) {
        const QJsonObject line = value.toObject();
        const DevDecimal::Value quantity
            = DevDecimal::parse(text(line, QStringLiteral("quantity")));
        const QString rate = text(line, QStringLiteral("tax_rate_snapshot"));
        // The device takes a line only in the section its tax rate is mapped
        // to; a rate the table does not map has no section to go to.
        int section = 0;
        // Rates are compared as parsed numbers, not as text. The loop does not stop at a match, so
        // the last fitting row wins: with sections 2 and 5 both mapped to a rate, the line goes to
        // 5. A fitting row without a whole section_no counts as section 1.
        for (const QJsonValue &department :
            settings.value(QStringLiteral("departments")).toArray()) {
            if (DevDecimal::parse(text(department.toObject(), QStringLiteral("tax_rate")))
                == DevDecimal::parse(rate))
                section = department.toObject().value(QStringLiteral("section_no")).toInt(1);
        }
        // One unmapped line refuses the whole receipt, and nothing has been stored yet. In the
        // message the first percent sign of the pair is literal and stands before the rate.
        if (section == 0)
            return FakeResponse::error(422,
                QStringLiteral("“%1” satırının KDV oranı (%%2) yazarkasa bölüm "
                               "tablosunda yok; fiş hazırlanmadı. Satış noktası ayarlarında bu "
                               "oran için bir bölüm tanımlayın.")
                    .arg(text(line, QStringLiteral("description_snapshot")),
                        DevPricing::turkishQuantity(DevDecimal::parse(rate))));
        // The unit price is the line's total with tax divided by its quantity: 120.00 for 3 gives
        // 40.00. With two decimals it may not multiply back exactly, as 100.00 for 3 gives 33.33,
        // so the receipt's total is taken from the sale and not summed from the lines. A zero
        // quantity gives price 0 and avoids the division.
        lines.append(QJsonObject {
            { QStringLiteral("name"), line.value(QStringLiteral("description_snapshot")) },
            { QStringLiteral("quantity"), line.value(QStringLiteral("quantity")) },
            { QStringLiteral("unit_price"),
                DevDecimal::format(quantity == 0
                        ? 0
                        : DevDecimal::divide(
                            DevDecimal::parse(text(line, QStringLiteral("grand_total"))), quantity),
                    2) },
            { QStringLiteral("tax_rate"), rate }, { QStringLiteral("section_no"), section } });
    }
    const QString total = text(sale, QStringLiteral("grand_total"));
    const QJsonObject device = body.value(QStringLiteral("device")).toObject();
    // The id keeps only what follows the last dash of the sale's id, so "sale-2026-17" gives
    // "pos-17". receiptStep() searches by this id alone, so these endings must differ between
    // sales. The attempt stays null until a claim sets it.
    const QJsonObject receipt {
        { QStringLiteral("id"),
            QStringLiteral("pos-")
                + text(sale, QStringLiteral("id")).section(QLatin1Char('-'), -1) },
        { QStringLiteral("sale_id"), sale.value(QStringLiteral("id")) },
        { QStringLiteral("status"), QStringLiteral("PREPARED") },
        { QStringLiteral("attempt_id"), QJsonValue::Null },
        { QStringLiteral("terminal_id"),
            text(device, QStringLiteral("terminal_id")).isEmpty()
                ? settings.value(QStringLiteral("terminal_id"))
                : device.value(QStringLiteral("terminal_id")) },
        { QStringLiteral("payment"), payment }, { QStringLiteral("total"), total },
        { QStringLiteral("basket"),
            QJsonObject {
                { QStringLiteral("document_no"), sale.value(QStringLiteral("document_no")) },
                { QStringLiteral("lines"), lines }, { QStringLiteral("total"), total } } }
    };
    m_fixtures.putObject(path, receipt);
    return FakeResponse::json(receipt, 201);
}

// A step of a fiscal receipt: claimed for an attempt, its device's answer
// recorded, its attempt marked unknown, or cancelled before it was sent.
FakeResponse DevServerFiscal::receiptStep(
    const QString &receiptId, const QString &step, const QJsonObject &body)
{
    // The request names the receipt, but receipts are stored by sale, so each sale's receipt is
    // tried until the id fits.
    for (const QString &saleId : m_store.ids(QStringLiteral("sales"))) {
        const QString path
            = kApi + QStringLiteral("/sales/") + saleId + QStringLiteral("/pos-receipt");
        // This is a copy: the refusals below return before putObject(), so they leave the stored
        // receipt as it was.
        QJsonObject receipt = m_fixtures.object(path);
        if (receipt.isEmpty() || text(receipt, QStringLiteral("id")) != receiptId)
            continue;
        const QString status = text(receipt, QStringLiteral("status"));
        const QString attempt = text(body, QStringLiteral("attempt_id"));
        if (step == QLatin1String("cancel") || step == QLatin1String("claim")) {
            if (status != QLatin1String("PREPARED"))
                return FakeResponse::error(409,
                    step == QLatin1String("cancel")
                        ? QStringLiteral("Yalnız cihaza gönderilmemiş fiş iptal edilir.")
                        : QStringLiteral("Fiş gönderime hazır değil."));
            // Only a JSON true confirms; a missing field or the text "true" reads as false. The
            // status is checked first, so a receipt already claimed answers 409 here, not 422.
            if (step == QLatin1String("claim")
                && !body.value(QStringLiteral("confirm_send")).toBool())
                return FakeResponse::error(422, QStringLiteral("Gönderimi onaylayın."));
            receipt.insert(QStringLiteral("status"),
                step == QLatin1String("cancel") ? QStringLiteral("CANCELLED")
                                                : QStringLiteral("SENDING"));
            // The attempt stored here is what a later report or unknown must repeat to be
            // accepted.
            if (step == QLatin1String("claim"))
                receipt.insert(QStringLiteral("attempt_id"), attempt);
        } else {
            // UNKNOWN is accepted beside SENDING so that a late answer of the device can still
            // settle the receipt. COMPLETED and CANCELLED take no further step.
            if ((status != QLatin1String("SENDING") && status != QLatin1String("UNKNOWN"))
                || attempt != text(receipt, QStringLiteral("attempt_id")))
                return FakeResponse::error(
                    409, QStringLiteral("Bu gönderim denemesi fişin denemesi değil."));
            if (step == QLatin1String("unknown")) {
                receipt.insert(QStringLiteral("status"), QStringLiteral("UNKNOWN"));
            } else {
                // A missing "ok" counts as success, but without a receipt number the outcome stays
                // UNKNOWN, which leaves the receipt open to another report of the same attempt.
                const bool done = body.value(QStringLiteral("ok")).toBool(true)
                    && !text(body, QStringLiteral("receipt_no")).isEmpty();
                receipt.insert(QStringLiteral("status"),
                    done ? QStringLiteral("COMPLETED") : QStringLiteral("UNKNOWN"));
                // The numbers are recorded for an unsettled outcome too, and a later report
                // replaces them.
                receipt.insert(QStringLiteral("result"),
                    QJsonObject {
                        { QStringLiteral("receipt_no"), body.value(QStringLiteral("receipt_no")) },
                        { QStringLiteral("z_no"), body.value(QStringLiteral("z_no")) } });
            }
        }
        m_fixtures.putObject(path, receipt);
        return FakeResponse::json(receipt);
    }
    return FakeResponse::error(404, QStringLiteral("Fiş bulunamadı."));
}

// Sending hands the document to the integrator's test environment; a query
// then finds it accepted.
FakeResponse DevServerFiscal::eDocumentAction(const QString &id, const QString &action)
{
    for (const QString &saleId : m_store.ids(QStringLiteral("sales"))) {
        const QString path = eDocumentPath(saleId);
        QJsonObject document = m_fixtures.object(path);
        if (text(document, QStringLiteral("id")) != id)
            continue;
        if (action == QLatin1String("send")) {
            if (text(document, QStringLiteral("status")) != QLatin1String("PREPARED"))
                return FakeResponse::error(409, QStringLiteral("E-belge zaten gönderildi."));
            document.insert(QStringLiteral("status"), QStringLiteral("SENDING"));
            document.insert(QStringLiteral("sent_at"), DevFixtures::now());
        } else if (text(document, QStringLiteral("status")) == QLatin1String("SENDING")) {
            document.insert(QStringLiteral("status"), QStringLiteral("SUBMITTED"));
            // The remainder has at most nine digits and is filled with zeros on the left, so 4711
            // becomes 000004711 and the number is always 16 characters long.
            document.insert(QStringLiteral("provider_number"),
                QStringLiteral("TST2026")
                    + QString::number(qHash(id) % 1000000000).rightJustified(9, QLatin1Char('0')));
        }
        m_fixtures.putObject(path, document);
        return FakeResponse::json(document);
    }
    return FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı."));
}
