#include "DocumentsController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "DocumentAnswers.h"
#include "FileOpener.h"
#include "FileSaver.h"
#include "LinePrices.h"
#include "SafeFileName.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUuid>

namespace {

const QString kDocuments = QStringLiteral("/api/v1/documents");
// A held document that may have been saved: the retry sends its key again.
const QString kUnknownAdvice = QStringLiteral(
    "Belge listesinde kontrol edin; belgeyi yeniden girmeyin, aynı belgeyi yeniden deneyin.");
const QString kForms = QStringLiteral("/api/v1/documents/forms");
const QString kFormsCalculate = QStringLiteral("/api/v1/documents/forms/calculate");
const QString kSales = QStringLiteral("/api/v1/sales");
const QString kSalesCalculate = QStringLiteral("/api/v1/sales/calculate");
const QString kSalesInvoice = QStringLiteral("/api/v1/sales/invoice");

const QString kInvoice = QStringLiteral("INVOICE");
const QString kProforma = QStringLiteral("PROFORMA");

const QString kSaved = QStringLiteral("Belge kaydedildi.");
// A write answered by its key after a resend: the document changed since.
const QString kChangedSince
    = QStringLiteral(" Belge ardından başka bir işlemle değişti; şu an: %1.");
// A reversal refused, and the receipt read again: it is closed by another
// reversal, shown on its card, and no second one is offered.
const QString kReceiptReversed
    = QStringLiteral(" Makbuz %1 ters kaydıyla kapalı; kartında gösteriliyor.");
const QString kReceiptReversedResent
    = QStringLiteral(" Makbuz %1 ters kaydıyla kapalı; kartında gösteriliyor. Ters kaydınız "
                     "yeniden gönderilmez.");
const QString kReceiptUnread
    = QStringLiteral(" Makbuzun şimdiki hâli okunamadı (%1); belgeyi yeniden açıp kontrol edin.");
const QString kPdfSaved = QStringLiteral("PDF kaydedildi. Dosyayı açarak yazdırabilirsiniz.");
const QString kPdfNotWritten = QStringLiteral("PDF dosyasına yazılamadı.");
const QString kNotPdf = QStringLiteral("Sunucu geçerli bir PDF döndürmedi.");
const QString kPdfNotOpened
    = QStringLiteral("PDF dosyası açılamadı. Dosyayı kaydettiğiniz klasörden açın.");

// What the review of a new document shows of its calculation: the totals
// and lines, the customer, the terms, the date and the stock effect; a save
// carries its hash.
const AnswerReader::Fields &kCalculationFields = DocumentAnswers::calculation();

// A document as it is opened: its family, kind and id name it in a reversal
// and a PDF, and "reversed_by" says whether it may still be reversed.
const AnswerReader::Fields &kDocumentFields = DocumentAnswers::document();

const QStringList kFamilies = { QStringLiteral("forms"), QStringLiteral("sales"),
    QStringLiteral("quotes"), QStringLiteral("purchases") };

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QVariantList firstItems(const QJsonObject &answer)
{
    return AnswerReader::envelope(answer, DocumentsController::PageSize)
        .value_or(ListEnvelope())
        .items.toVariantList();
}

// The first `MaxSearchLength` characters, never half of a surrogate pair.
QString searchText(const QString &query)
{
    if (query.size() <= DocumentsController::MaxSearchLength)
        return query;
    QString text = query.left(DocumentsController::MaxSearchLength);
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QDateTime systemClock()
{
    return QDateTime::currentDateTime();
}

} // namespace

DocumentsController::DocumentsController(
    ApiClient *api, SessionManager *session, FileSaver *saver, FileOpener *opener, QObject *parent)
    : AreaController(api, session, parent)
    , m_saver(saver)
    , m_opener(opener)
    , m_clock(systemClock)
{
    connect(session, &SessionManager::signedIn, this, &DocumentsController::loadTypes);
}

QString DocumentsController::today() const
{
    return m_clock().toLocalTime().date().toString(Qt::ISODate);
}

void DocumentsController::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(systemClock);
}

// ---------------------------------------------------------------------------
// Reads and previews
// ---------------------------------------------------------------------------

void DocumentsController::call(const QByteArray &method, const QString &path,
    const QJsonObject &body, const Handler &handler, const Current &current,
    AnswerReader::Shape shape, const AnswerReader::Fields &fields,
    const std::function<void()> &failed, bool list)
{
    if (!session()->authenticated() || !session()->canCommerce())
        return;
    const Answer answered = [this, handler, current, fields, failed, list](
                                const ApiResult &answer) {
        const ApiResult result = fields.isEmpty() ? answer : AnswerReader::checked(answer, fields);
        if (current && !current()) {
            emit changed();
            return;
        }
        // Reads and previews: what the last write said stays, held or not.
        if (list)
            listAnswered(result);
        else
            readAnswered(result);
        if (result.ok)
            handler(result.data.toObject());
        else if (failed)
            failed();
        emit changed();
    };
    // Anything but a read is a calculation here: it records nothing.
    if (method == QByteArrayView("GET"))
        send(method, path, body, answered, shape);
    else
        query(path, body, answered, shape);
}

void DocumentsController::loadTypes()
{
    call(
        "GET", kDocuments + QStringLiteral("/types"), QJsonObject(),
        [this](const QJsonObject &answer) { m_types = firstItems(answer); }, Current(),
        AnswerReader::Shape::Envelope);
}

void DocumentsController::load(const QString &query, const QString &kind, int page)
{
    // Raised before any refusal: list answers on their way are stale either way.
    const int generation = ++m_listGeneration;
    const QString path = kDocuments + QStringLiteral("?search=")
        + ApiPath::queryValue(searchText(query)) + QStringLiteral("&kind=")
        + ApiPath::queryValue(kind) + QStringLiteral("&page=") + QString::number(qMax(1, page))
        + QStringLiteral("&page_size=") + QString::number(PageSize);
    m_listingQuery.ask(path);
    call(
        "GET", path, QJsonObject(),
        [this](const QJsonObject &answer) {
            m_listing = AnswerReader::envelopeObject(answer, PageSize)->toVariantMap();
            m_listingQuery.answered();
        },
        [this, generation] { return generation == m_listGeneration; },
        AnswerReader::Shape::Envelope, {},
        [this] {
            // The documents of another search, kind or page are not shown
            // under it; the total known stays for the pager.
            if (!m_listingQuery.fail())
                m_listing.remove(QStringLiteral("items"));
        },
        true);
}

void DocumentsController::open(const QString &family, const QString &id)
{
    if (pending() || !kFamilies.contains(family))
        return;
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return;
    const int generation = ++m_openGeneration;
    m_document.clear();
    m_exportResult.clear();
    ++m_exportGeneration;
    call(
        "GET",
        kDocuments + QLatin1Char('/') + ApiPath::segment(family) + QLatin1Char('/') + segment,
        QJsonObject(),
        [this](const QJsonObject &answer) {
            m_document = answer.toVariantMap();
            emit documentLoaded();
        },
        [this, generation] { return generation == m_openGeneration; }, AnswerReader::Shape::Object,
        kDocumentFields);
}

void DocumentsController::preview(const QString &kind, const QVariantMap &fields)
{
    if (busy() || pending())
        return;
    const bool invoice = kind == kInvoice;
    const bool salesKind = invoice || kind == kProforma;
    // The lines as the page shows them: a line at the card price carries
    // the price it showed, to tell a card that moved since.
    QJsonObject shown = QJsonObject::fromVariantMap(fields);
    if (refusesUnpriced(shown))
        return;
    shown.insert(QStringLiteral("kind"), invoice ? QStringLiteral("SALE") : kind);
    m_draftPath = invoice ? kSalesInvoice : (salesKind ? kSales : kForms);
    m_draft = QJsonObject();
    m_calculation.clear();
    clearMovedPrices();
    m_exportResult.clear();
    ++m_exportGeneration;
    calculate(kind, shown, false);
}

void DocumentsController::calculate(const QString &kind, const QJsonObject &shown, bool again)
{
    const bool salesKind = kind == kInvoice || kind == kProforma;
    const QJsonObject body = LinePrices::sent(shown);
    m_shown = shown;
    const int generation = ++m_previewGeneration;
    call(
        "POST", salesKind ? kSalesCalculate : kFormsCalculate, body,
        [this, body, shown, kind, again](const QJsonObject &answer) {
            static const QString hashKey = QStringLiteral("expected_hash");
            m_draft = body;
            if (answer.contains(hashKey))
                m_draft.insert(hashKey, answer.value(hashKey));
            else
                m_draft.remove(hashKey);
            m_calculation = answer.toVariantMap();
            m_calculation.insert(QStringLiteral("kind"), kind);
            // A line whose card moved since it was entered is told at the
            // line, and the save waits until the person takes the new price.
            takeMovedPrices(shown, answer, again);
            if (!again)
                emit previewed();
        },
        [this, generation] { return generation == m_previewGeneration; },
        AnswerReader::Shape::Object, kCalculationFields);
}

void DocumentsController::movedPriceTaken(
    int index, const QString &price, const QJsonValue &version)
{
    LinePrices::takeShown(m_shown, index, price, version);
    // The line goes with the version of the price confirmed: the token of
    // the calculation is asked for the document as it now goes.
    if (version.isDouble() && !m_draft.isEmpty()) {
        m_draft = QJsonObject();
        calculate(m_calculation.value(QStringLiteral("kind")).toString(), m_shown, true);
    }
}

void DocumentsController::calculationOutdated()
{
    m_draft = QJsonObject();
    m_calculation.remove(QStringLiteral("expected_hash"));
}

void DocumentsController::invalidate()
{
    if (pending())
        return;
    clearUnpriced();
    ++m_previewGeneration;
    m_draft = QJsonObject();
    m_calculation.clear();
    clearMovedPrices();
    emit changed();
}

void DocumentsController::clearDraft()
{
    if (pending() || busy())
        return;
    invalidate();
    ++m_openGeneration;
    ++m_exportGeneration;
    m_document.clear();
    m_exportResult.clear();
    setOutcome(false, QString());
    writeAnswered();
    emit changed();
}

// ---------------------------------------------------------------------------
// The pending write: save and reversal
// ---------------------------------------------------------------------------

void DocumentsController::save()
{
    if (busy() || pending() || m_draft.isEmpty() || pricesToConfirm() > 0
        || !session()->authenticated())
        return;
    QJsonObject body = m_draft;
    body.insert(QStringLiteral("idempotency_key"), newKey());
    // A new document is named by its kind and party until it has a number.
    const QString kind = m_calculation.value(QStringLiteral("kind")).toString();
    QString name = kind;
    for (const QVariant &type : std::as_const(m_types)) {
        if (type.toMap().value(QStringLiteral("kind")).toString() == kind)
            name = type.toMap().value(QStringLiteral("name")).toString();
    }
    const QString party = m_calculation.value(QStringLiteral("customer_snapshot"))
                              .toMap()
                              .value(QStringLiteral("name"))
                              .toString();
    if (!party.isEmpty())
        name += QStringLiteral(" · ") + party;
    keepWrite(m_draftPath, body, QString(), name);
}

void DocumentsController::reverse(const QString &reason)
{
    if (busy() || pending() || !session()->authenticated())
        return;
    const QString kind = m_document.value(QStringLiteral("kind")).toString();
    if (m_document.value(QStringLiteral("family")).toString() != QLatin1String("forms")
        || (kind != QLatin1String("COLLECTION") && kind != QLatin1String("PAYMENT")))
        return;
    const QString segment = ApiPath::segment(m_document.value(QStringLiteral("id")).toString());
    if (segment.isEmpty())
        return;
    keepWrite(kForms + QLatin1Char('/') + segment + QStringLiteral("/reverse"),
        QJsonObject {
            { QStringLiteral("reason"), reason },
            { QStringLiteral("idempotency_key"), newKey() },
        },
        m_document.value(QStringLiteral("id")).toString(),
        m_document.value(QStringLiteral("document_no")).toString());
}

void DocumentsController::retry()
{
    if (busy() || !pending() || !session()->authenticated())
        return;
    retryHeld();
}

void DocumentsController::keepWrite(
    const QString &path, const QJsonObject &body, const QString &id, const QString &name)
{
    const bool formsPath = path.startsWith(kForms);
    const WriteTable::Row *row = WriteTable::rowFor("POST", path, body);
    const bool reversal = path.endsWith(QLatin1String("/reverse"));
    using AnswerReader::Kind;
    HeldWrite::Steps steps;
    // The saved document as the detail card shows it.
    steps.answer = { { "id", Kind::Id }, { "kind", Kind::Text }, { "document_no", Kind::Text },
        { "grand_total", Kind::Decimal }, { "family", Kind::Text, true },
        { "reversed_by", Kind::Text, true }, { "snapshot", Kind::Record, true } };
    steps.answered = [this, formsPath, path, row, reversal](
                         const ApiResult &result, bool resent) {
        handlePending(result, formsPath, path);
        // Sent again, the answer may be the one its key kept since the
        // first send: what came after it is told.
        if (result.ok && resent)
            tellSince(row, path, m_document);
        // A reversal refused: the receipt is read again and shown as it
        // stands, with what it allows now.
        if (!result.ok && reversal)
            rereadReversed(path.chopped(int(qstrlen("/reverse"))), resent);
    };
    // What the write is about, as it now stands: the receipt reversed, the
    // sale invoiced, a new document's list.
    if (reversal)
        steps.look = readLook(path.chopped(int(qstrlen("/reverse"))), kDocumentFields);
    else
        steps.look = readLook(m_listingQuery.asked().isEmpty()
                ? kDocuments + QStringLiteral("?page=1")
                : m_listingQuery.asked(),
            {}, AnswerReader::Shape::Envelope);
    steps.told = [this, reversal](
                     const HeldWrite::Why &why, const HeldWrite::Found &found, bool) {
        const QString by = found.record.value(QLatin1String("reversed_by")).toString();
        if (reversal && !found.record.isEmpty()) {
            // The receipt as it now stands, and the reversal that exists.
            m_document = found.record.toVariantMap();
            emit documentLoaded();
        }
        setOutcome(found.verdict != SentEdit::Verdict::Saved,
            reversal && !by.isEmpty() ? why.refusal.message + kReceiptReversedResent.arg(by)
                                      : lookedSentence(why, found));
        emit changed();
    };
    steps.advice = kUnknownAdvice;
    steps.notSentAdvice = kUnknownAdvice;
    steps.lookAgain = QStringLiteral("Yeniden dene");
    holdWrite(
        HeldWrite::Write { row ? row->name : QString(), "POST", path, body, id, name }, steps);
}

void DocumentsController::rereadReversed(const QString &documentPath, bool resent)
{
    const QString refused = message();
    const int generation = ++m_openGeneration;
    send("GET", documentPath, QJsonObject(),
        [this, refused, resent, generation](const ApiResult &answer) {
            const ApiResult result = AnswerReader::checked(answer, kDocumentFields);
            if (generation != m_openGeneration) {
                emit changed();
                return;
            }
            if (!result.ok) {
                setOutcome(true, refused + kReceiptUnread.arg(result.message));
                emit changed();
                return;
            }
            m_document = result.data.toObject().toVariantMap();
            const QString by = m_document.value(QStringLiteral("reversed_by")).toString();
            if (!by.isEmpty())
                setOutcome(
                    true, refused + (resent ? kReceiptReversedResent : kReceiptReversed).arg(by));
            emit documentLoaded();
            emit changed();
        });
}

void DocumentsController::tellSince(
    const WriteTable::Row *row, const QString &path, const QVariantMap &saved)
{
    // A form's answer may leave its family out: it is the path's.
    QString family = saved.value(QStringLiteral("family")).toString();
    if (family.isEmpty() && path.startsWith(kForms))
        family = QStringLiteral("forms");
    const QString segment = ApiPath::segment(saved.value(QStringLiteral("id")).toString());
    if (!row || !kFamilies.contains(family) || segment.isEmpty())
        return;
    SentEdit::Rules rules = row->values();
    rules.only = row->carried;
    const QJsonObject answer = QJsonObject::fromVariantMap(saved);
    const QString said = message();
    readAfterReplay(kDocuments + QLatin1Char('/') + family + QLatin1Char('/') + segment,
        kDocumentFields, answer, rules,
        [this, said](const QJsonObject &now, const SentEdit::Judgement &judged) {
            static const QHash<QString, QString> labels {
                { QStringLiteral("kind"), QStringLiteral("tür") },
                { QStringLiteral("customer_id"), QStringLiteral("cari") },
                { QStringLiteral("source_sale_id"), QStringLiteral("kaynak satış") },
                { QStringLiteral("document_no"), QStringLiteral("belge no") },
                { QStringLiteral("status"), QStringLiteral("durum") },
                { QStringLiteral("reversed_by"), QStringLiteral("iptal belgesi") },
            };
            const QStringList held = SentEdit::heldSince(judged.since, now, labels,
                QStringLiteral("yok"), QStringLiteral("satırlar farklı"));
            setOutcome(false, said + kChangedSince.arg(held.join(QStringLiteral(", "))));
        });
}

void DocumentsController::handlePending(
    const ApiResult &result, bool formsPath, const QString &path)
{
    writeOutcome(result, kSaved, kUnknownAdvice);
    if (result.ok) {
        m_document = result.data.toObject().toVariantMap();
        // The sales resources answer with the sale; it belongs to that family.
        if (!formsPath)
            m_document.insert(QStringLiteral("family"), QStringLiteral("sales"));
        m_draft = QJsonObject();
        m_calculation.clear();
        clearMovedPrices();
        m_exportResult.clear();
        ++m_exportGeneration;
        emit documentLoaded();
        emit saved();
    } else if (result.status == 409 && path == m_draftPath && !m_draft.isEmpty()) {
        // The draft and its calculation stay, so the page shows what it
        // tried. Refused because the document changed after its
        // calculation (a card price moved, say): neither the draft nor a
        // price confirmed on it is offered for saving again until a new
        // calculation.
        calculationOutdated();
        withdrawConfirmations();
    }
    emit changed();
}

// ---------------------------------------------------------------------------
// PDF
// ---------------------------------------------------------------------------

void DocumentsController::savePdf(const QUrl &url)
{
    if (busy() || pending() || m_document.isEmpty() || !FileSaver::accepts(url))
        return;
    const QString family = m_document.value(QStringLiteral("family")).toString();
    const QString id = m_document.value(QStringLiteral("id")).toString();
    const QString segment = ApiPath::segment(id);
    if (!kFamilies.contains(family) || segment.isEmpty())
        return;
    const int generation = ++m_exportGeneration;
    const QString documentNo = m_document.value(QStringLiteral("document_no")).toString();
    m_exportResult.clear();
    transfer(
        "GET",
        kDocuments + QLatin1Char('/') + ApiPath::segment(family) + QLatin1Char('/') + segment
            + QStringLiteral("/pdf"),
        QByteArray(), QByteArray(), "application/pdf",
        [this, generation, id, url, documentNo](const ApiResult &result) {
            // Another document was opened meanwhile: this PDF is not wanted.
            if (generation != m_exportGeneration
                || m_document.value(QStringLiteral("id")).toString() != id) {
                emit changed();
                return;
            }
            handlePdf(result, url, documentNo);
        },
        PdfDeadlineMs);
}

void DocumentsController::handlePdf(
    const ApiResult &result, const QUrl &url, const QString &documentNo)
{
    // The saved file is the user's own outcome: the reads after it keep it.
    writeAnswered();
    if (!result.ok || !result.raw.startsWith("%PDF-")) {
        setOutcome(true, result.ok ? kNotPdf : result.message);
        emit changed();
        return;
    }
    const bool written = m_saver->save(url, result.raw);
    setOutcome(!written, written ? kPdfSaved : kPdfNotWritten);
    if (written) {
        m_exportResult = QVariantMap {
            { QStringLiteral("url"), url },
            { QStringLiteral("file_name"), url.fileName(QUrl::FullyDecoded) },
            { QStringLiteral("document_no"), documentNo },
            { QStringLiteral("bytes"), qint64(result.raw.size()) },
        };
        emit fileSaved(url);
    }
    emit changed();
}

QUrl DocumentsController::suggestedPdfUrl() const
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString name = safeFileName(m_document.value(QStringLiteral("document_no")).toString());
    return QUrl::fromLocalFile(folder.filePath(name + QStringLiteral(".pdf")));
}

void DocumentsController::openPdf()
{
    const QUrl url = m_exportResult.value(QStringLiteral("url")).toUrl();
    if (url.isEmpty() || m_opener->open(url))
        return;
    setOutcome(true, kPdfNotOpened);
    emit changed();
}

// ---------------------------------------------------------------------------
// End of a session
// ---------------------------------------------------------------------------

void DocumentsController::dropSessionState()
{
    setOutcome(false, QString());
    ++m_listGeneration;
    ++m_openGeneration;
    ++m_previewGeneration;
    ++m_exportGeneration;
    m_types.clear();
    m_listing.clear();
    m_listingQuery.clear();
    m_document.clear();
    m_calculation.clear();
    m_exportResult.clear();
    m_draft = QJsonObject();
    m_shown = QJsonObject();
    m_draftPath.clear();
    writeAnswered();
    emit changed();
    emit reset();
}
