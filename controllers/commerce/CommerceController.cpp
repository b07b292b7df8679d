#include "CommerceController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "ApiResult.h"
#include "CommerceAnswers.h"
#include "CurrencyConversion.h"
#include "FileSaver.h"
#include "LinePrices.h"
#include "ListEnvelope.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QHash>
#include <QJsonArray>
#include <QUuid>

#include <algorithm>

namespace {

const QString kCustomers = QStringLiteral("/api/v1/customers");
const QString kQuotes = QStringLiteral("/api/v1/quotes");

const QString kDone = QStringLiteral("İşlem tamamlandı.");
const QString kLineLimit = QStringLiteral("Teklif en fazla 100 satır olabilir.");
const QString kQuoteUncertain = QStringLiteral(" Sonuç belirsiz. Aynı teklifi yeniden deneyin.");
const QString kDeliveryUncertain = QStringLiteral(" Sonuç belirsiz. Aynı teslimi yeniden deneyin.");
const QString kConflict = QStringLiteral(" Güncel sürümü yeniden açıp kontrol edin.");
// A conflict answers a resend of a held write: the send before it may have
// been saved, which moved the version on, or another change came between.
// The quote is read again, and what it holds tells which.
const QString kResentConflict
    = QStringLiteral("Önceki gönderim kaydedilmiş olabilir. Teklifi yeniden açıp kontrol edin.");
const QString kResentSaved = QStringLiteral("Önceki gönderim kaydedilmiş: teklif sunucudaki son "
                                            "hâliyle (sürüm %1) yeniden açıldı; kontrol edin.");
// The send whose answer was lost made the revision after the one it was
// made on, and another change made a newer one.
const QString kResentFollowed = QStringLiteral(
    "Önceki gönderim kaydedilmiş (sürüm %1); ardından teklif başka bir işlemle yeniden "
    "değişti (sürüm %2). Teklif son hâliyle açıldı; kontrol edin.");
// An archive or a restore answered by its key after a resend: the quote
// changed again since the key saved it.
const QString kVisibilityFollowed
    = QStringLiteral(" Teklif ardından başka bir işlemle değişti; şu an %1 (sürüm %2).");
const QString kResentNotSaved
    = QStringLiteral("Teklif siz düzenlerken başka bir işlemle değişti (sürüm %1); düzenlemeniz "
                     "kaydedilmedi ve ekranda duruyor. Son sürümü açmak düzenlemenizi bırakır.");
const QString kResentDeliveryNotSaved
    = QStringLiteral("Teklif siz teslim ederken başka bir işlemle değişti (sürüm %1); teslim "
                     "kaydedilmedi. Son sürümü açıp kontrol edin.");
// A delivery recorded on the quote shows neither its warehouse by id nor its
// payment terms: whether it is the person's is not known.
const QString kResentDeliveryUnknown = QStringLiteral(
    "Teklifte bir teslim kayıtlı (sürüm %1), ama teslimin deposu ve ödeme koşulları sunucudan "
    "geri okunamadığından bu teslimin sizin gönderiminiz olup olmadığı bilinmiyor. Teslim "
    "yeniden gönderilmedi. Güncel sürümü yeniden açıp kontrol edin: teslimin deposu ve ödeme "
    "koşulları.");
// A new quote sent again under its key and refused: had an earlier send
// saved it, the server would have answered with it.
const QString kResentCreateRefused
    = QStringLiteral("Teklif kaydedilmedi: sunucu yeniden gönderimi reddetti ve önceki gönderimi "
                     "tanımadı. Taslak ekranda duruyor.");
// A new quote answered by its key after a resend: it changed since.
const QString kQuoteFollowed
    = QStringLiteral(" Teklif ardından başka bir işlemle değişti; şu an: %1 (sürüm %2).");
// A resend refused for another reason than a conflict, on a quote that
// neither the earlier send nor any other change moved: the refusal stands.
const QString kResentRefused
    = QStringLiteral("Önceki gönderim kaydedilmemiş; teklif sizin gördüğünüz sürümde duruyor. "
                     "Yeniden gönderim de reddedildi: %1");
// A delivery made by another account, read after the person's was refused.
const QString kDeliveredByAnother
    = QStringLiteral("Teklif başka bir işlemle teslim edilmiş (%1); teslim sizin gönderiminizle "
                     "kaydedilmedi. Teklifin teslim kaydı aşağıda.");
// A delivery not recorded, the quote moved on: it is opened as it stands.
const QString kDeliveryNotSavedOpened
    = QStringLiteral("Teklif siz teslim ederken başka bir işlemle değişti (sürüm %1); teslim "
                     "kaydedilmedi. Teklif son hâliyle açıldı; kontrol edin.");
const QString kResentVisibilityNotSaved
    = QStringLiteral("Teklif başka bir işlemle değişti; arşiv değişikliği kaydedilmedi. Listede "
                     "teklifin durumunu kontrol edin.");
// A status change whose answer was lost: the quote read again shows a
// status, but not who set it. One that shows the status sent may be
// another's change as well as the person's; one that shows another may
// have come after the person's, or the person's was never carried out.
const QString kStatusHeld = QStringLiteral(
    "Teklif yeniden açıldı: şu an gönderdiğiniz durumda (sürüm %1), ama durumu sizin "
    "gönderiminizin mi başka bir işlemin mi değiştirdiği bilinmiyor. Durum yeniden gönderilmedi; "
    "teklifin güncel hâlini kontrol edin.");
const QString kStatusOther = QStringLiteral(
    "Teklif yeniden açıldı: şu an başka bir durumda (sürüm %1). Durum değişikliğinizin sonucu "
    "bilinmiyor: hiç yapılmamış ya da ardından başka bir işlemle değişmiş olabilir. Durum "
    "yeniden gönderilmedi; teklifin güncel hâlini kontrol edin.");
// A save refused because a line's card or cash price moved after the save's
// own calculation: the calculation asked again tells it at the line.
const QString kPriceMovedAtSave
    = QStringLiteral("Teklif kaydedilmedi: kaydederken bir satırın fiyatı yeniden değişti. Yeni "
                     "fiyat satırda; onaylayıp yeniden kaydedin.");
const QString kArchived = QStringLiteral("Teklif arşive taşındı.");
const QString kRestored = QStringLiteral("Teklif etkin listeye geri alındı.");
const QString kDelivered = QStringLiteral("Teslim kaydedildi. Malzeme stokları güncellendi.");
// Another revision of the open quote could not be read: the one shown stays.
const QString kRevisionNotRead
    = QStringLiteral("Teklifin %1. sürümü okunamadı; ekranda %2. sürüm duruyor.");
const QString kNewerOpened = QStringLiteral("Teklif sunucudaki son hâliyle (sürüm %1) açıldı; "
                                            "bırakılan düzenleme kaydedilmedi.");
const QString kPdfSaved = QStringLiteral("Teklif PDF dosyası kaydedildi.");
const QString kPdfNotSaved = QStringLiteral("PDF kaydedilemedi; başka bir konum seçin.");
const QString kNotPdf = QStringLiteral("Sunucu geçerli bir PDF döndürmedi.");

constexpr int kPdfDeadlineMs = 20000;

using AnswerReader::Kind;

// A quote revision, as the page opens and shows it. Its lines become the
// draft's lines: their quantities and discounts are within what a line may
// hold, never sent back out of range as if typed.
const AnswerReader::Fields &kQuoteFields = CommerceAnswers::quote();

// A quote revision as it is opened: what the page shows and decides by, and
// what the editor takes and sends again. Its revision goes with the next
// save, its lines (with the prices in the quote's own currency, or the TRY
// prices at the quote's rate) become the draft's lines, each with the price
// it shows, and the visibility revision goes with an archive.
const AnswerReader::Fields &kOpenedQuoteFields = CommerceAnswers::openedQuote();

// A row of the quote list: it opens by its id, and an archive or a restore
// from the list goes with its revisions.
const AnswerReader::Fields &kQuoteRowFields = CommerceAnswers::quoteRow();

// The revisions of a quote, each opened by its number.
const AnswerReader::Fields &kRevisionFields = CommerceAnswers::revision();

// A quote after an archive or a restore: the message follows "is_archived".
const AnswerReader::Fields &kVisibilityFields = CommerceAnswers::visibility();

// A recorded delivery: its number and the stock it moved.
const AnswerReader::Fields &kDeliveryFields = CommerceAnswers::delivery();

// A quote calculation, as the editor shows it: the totals and the lines.
const AnswerReader::Fields &kCalculationFields = CommerceAnswers::quoteCalculation();

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isBlank(const QVariant &value)
{
    return value.toString().trimmed().isEmpty();
}

QJsonValue trimmedOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// What a quote save sends of its header, and what it sends of each line,
// with the names, decimals and server-filled values of the revision it makes.
SentEdit::Rules headerRules()
{
    SentEdit::Rules rules;
    rules.only = QStringList { QStringLiteral("customer_id"), QStringLiteral("title"),
        QStringLiteral("issuer_name"), QStringLiteral("issuer_details"),
        QStringLiteral("valid_until"), QStringLiteral("notes") };
    return rules;
}

SentEdit::Rules lineRules()
{
    SentEdit::Rules rules;
    rules.only = QStringList { QStringLiteral("line_type"), QStringLiteral("product_id"),
        QStringLiteral("quantity"), QStringLiteral("unit_price_net"),
        QStringLiteral("discount_rate"), QStringLiteral("tax_rate_id"),
        QStringLiteral("description"), QStringLiteral("unit") };
    rules.renamed = { { QStringLiteral("description"), QStringLiteral("description_snapshot") },
        { QStringLiteral("unit"), QStringLiteral("unit_snapshot") } };
    rules.decimals = QStringList { QStringLiteral("quantity"), QStringLiteral("unit_price_net"),
        QStringLiteral("discount_rate") };
    // A line without a price takes the product's; a product line's name and
    // unit come from the product.
    rules.serverFilled = QStringList { QStringLiteral("unit_price_net"),
        QStringLiteral("description"), QStringLiteral("unit") };
    return rules;
}

QString currencyOf(const QJsonObject &fx)
{
    const QString currency = fx.value(QLatin1String("currency")).toString();
    return currency.isEmpty() ? QStringLiteral("TRY") : currency;
}

// Whether the quote revision `quote` holds the save `sent`: its header, its
// currency at the rate sent, and its lines with the prices of the quote's
// own currency, where the revision keeps them.
// Whether the quote read again moved on from the versions `sent` was made
// on: a new revision, another visibility, or a delivery.
bool movedOn(const QJsonObject &quote, const QJsonObject &sent, bool delivery)
{
    const QJsonValue revision = sent.value(QLatin1String("expected_revision"));
    const QJsonValue visibility = sent.value(QLatin1String("expected_visibility_revision"));
    return (!revision.isUndefined()
               && quote.value(QLatin1String("revision")).toVariant().toInt() != revision.toInt())
        || (!visibility.isUndefined()
            && quote.value(QLatin1String("visibility_revision")).toVariant().toInt()
                != visibility.toInt())
        || (delivery && quote.value(QLatin1String("delivery")).isObject());
}

bool holdsSave(const QJsonObject &quote, const QJsonObject &sent)
{
    const QJsonObject snapshot = quote.value(QLatin1String("fx_snapshot")).toObject();
    const QJsonObject fx = sent.value(QLatin1String("fx")).toObject();
    if (currencyOf(fx) != currencyOf(snapshot))
        return false;
    if (currencyOf(fx) != QLatin1String("TRY")
        && !SentEdit::sameDecimal(fx.value(QLatin1String("rate")).toVariant().toString(),
            snapshot.value(QLatin1String("rate")).toVariant().toString()))
        return false;
    QJsonArray lines = quote.value(QLatin1String("lines")).toArray();
    const QJsonArray original = snapshot.value(QLatin1String("original_lines")).toArray();
    const QString price = QStringLiteral("unit_price_net");
    for (qsizetype i = 0; i < lines.size() && i < original.size(); ++i) {
        QJsonObject line = lines.at(i).toObject();
        line.insert(price, original.at(i).toObject().value(price));
        lines[i] = line;
    }
    // A product line's unit is the product's: the server names it from the
    // product card, whatever the line brought (the unit of an older
    // revision, or of the card before it changed).
    QJsonArray sentLines = sent.value(QLatin1String("lines")).toArray();
    for (qsizetype i = 0; i < sentLines.size(); ++i) {
        QJsonObject line = sentLines.at(i).toObject();
        if (line.value(QLatin1String("line_type")).toString() != QLatin1String("LABOR")
            && !line.value(QLatin1String("product_id")).toString().trimmed().isEmpty()) {
            line.remove(QStringLiteral("unit"));
            sentLines[i] = line;
        }
    }
    return SentEdit::carries(quote, sent, headerRules())
        && SentEdit::carriesLines(lines, sentLines, lineRules());
}

// What the quote `quote` proves of the delivery `sent`: the delivery it
// records carries back the revision it was made on, the reference and the
// note, never the warehouse by its id nor the payment terms. A quote holds
// one delivery: one that holds another value is another's, and the
// person's was not stored; one that holds every value it shows may still be
// another's of the same revision, so at best the outcome is not known.
SentEdit::Verdict judgeDelivery(const QJsonObject &quote, const QJsonObject &sent)
{
    const QJsonObject delivery = quote.value(QLatin1String("delivery")).toObject();
    if (delivery.isEmpty())
        return SentEdit::Verdict::NotSaved;
    QJsonObject expected = sent;
    expected.insert(QStringLiteral("revision"), sent.value(QLatin1String("expected_revision")));
    if (!delivery.contains(QLatin1String("revision")))
        expected.remove(QStringLiteral("revision"));
    const SentEdit::Judgement judged = SentEdit::judgeCreate(
        expected, delivery, WriteTable::row(QStringLiteral("quote-delivery")).proof());
    if (!judged.lacking.isEmpty())
        return SentEdit::Verdict::NotSaved;
    return judged.verdict;
}

} // namespace

CommerceController::CommerceController(
    ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent)
    : ContactController(api, session, kCustomers, QStringLiteral("müşteri"), parent)
    , m_saver(saver)
{
    connect(session, &SessionManager::signedIn, this, [this] {
        if (!canCommerce())
            return;
        loadCustomers(QString(), 1, QStringLiteral("true"));
        loadQuotes(QString(), 1, QString(), QStringLiteral("false"));
    });
}

int CommerceController::quotePages() const
{
    return ListEnvelope::pageCount(m_quotes.total, PageSize);
}

bool CommerceController::canCommerce() const
{
    return session()->canCommerce();
}

// ---------------------------------------------------------------------------
// Requests and outcomes
// ---------------------------------------------------------------------------

void CommerceController::applyOutcome(const ApiResult &result, const QString &advice)
{
    writeOutcome(result, kDone, advice);
    if (result.status != 422)
        return;
    // Each refused field is named once, in the words of the form that holds
    // it: in place of the REST client's naming, not beside it.
    const QStringList labels = invalidFieldLabels(result.data);
    if (labels.isEmpty())
        return;
    QString said = message();
    const QString restNaming = ApiResult::fieldErrorSentence(result.data.toObject()
                                                                 .value(QLatin1String("error"))
                                                                 .toObject()
                                                                 .value(QLatin1String("fields")));
    if (!restNaming.isEmpty() && said.endsWith(restNaming))
        said.chop(restNaming.size());
    said = said.trimmed();
    const QString naming
        = QStringLiteral("Kontrol edin: ") + labels.join(QStringLiteral(", ")) + QLatin1Char('.');
    setMessage(said.isEmpty() ? naming : said + QLatin1Char(' ') + naming);
}

QStringList CommerceController::invalidFieldLabels(const QJsonValue &data)
{
    // The fields of the customer form and the quote editor, as they name them.
    static const QHash<QString, QString> table {
        { QStringLiteral("name"), QStringLiteral("Ad / unvan") },
        { QStringLiteral("type"), QStringLiteral("Kayıt türü") },
        { QStringLiteral("tax_office"), QStringLiteral("Vergi dairesi") },
        { QStringLiteral("tax_number"), QStringLiteral("Vergi / kimlik numarası") },
        { QStringLiteral("city"), QStringLiteral("İl") },
        { QStringLiteral("district"), QStringLiteral("İlçe") },
        { QStringLiteral("country"), QStringLiteral("Ülke") },
        { QStringLiteral("customer_id"), QStringLiteral("Müşteri") },
        { QStringLiteral("issuer_name"), QStringLiteral("Düzenleyen işletme") },
        { QStringLiteral("title"), QStringLiteral("Başlık") },
        { QStringLiteral("quantity"), QStringLiteral("Miktar") },
        { QStringLiteral("unit_price_net"), QStringLiteral("Birim fiyat") },
        { QStringLiteral("discount_rate"), QStringLiteral("İndirim") },
        { QStringLiteral("lines"), QStringLiteral("Teklif kalemleri") },
        { QStringLiteral("email"), QStringLiteral("E-posta") },
        { QStringLiteral("phone"), QStringLiteral("Telefon") },
        { QStringLiteral("address"), QStringLiteral("Adres") },
        { QStringLiteral("valid_until"), QStringLiteral("Geçerlilik tarihi") },
    };
    const QJsonArray fields = data.toObject()
                                  .value(QLatin1String("error"))
                                  .toObject()
                                  .value(QLatin1String("fields"))
                                  .toArray();
    QStringList labels;
    for (const QJsonValue &field : fields) {
        const QStringList parts = field.toString().split(QLatin1Char('.'));
        const QString &last = parts.constLast();
        QString label = table.value(last, ApiResult::fieldLabel(last));
        // A field of a line is named with its line, as the REST client does;
        // fields no form names are one "Form bilgileri".
        const qsizetype lines = parts.indexOf(QStringLiteral("lines"));
        if (label.isEmpty()) {
            label = QStringLiteral("Form bilgileri");
        } else if (lines >= 0 && lines + 1 < parts.size() - 1) {
            const QString &index = parts.at(lines + 1);
            const bool digits = !index.isEmpty()
                && std::all_of(index.cbegin(), index.cend(), [](QChar c) { return c.isDigit(); });
            const int number = digits && index.size() <= 2 ? index.toInt() : -1;
            if (number >= 0)
                label = QStringLiteral("Satır %1 · ").arg(number + 1) + label;
        }
        if (!labels.contains(label))
            labels.append(label);
    }
    return labels;
}

// ---------------------------------------------------------------------------
// Customers
// ---------------------------------------------------------------------------

void CommerceController::loadCustomers(const QString &search, int page, const QString &activity)
{
    if (!canCommerce())
        return;
    loadCards(search, page, activity);
}

void CommerceController::saveCustomer(const QString &id, const QVariantMap &values)
{
    if (busy() || !canCommerce())
        return;
    saveCard(id, values);
}

void CommerceController::lookForCustomer()
{
    if (busy())
        return;
    lookForCard();
}

void CommerceController::sendCustomerAgain()
{
    if (busy() || !canCommerce())
        return;
    sendCardAgain();
}

void CommerceController::leaveUnresolvedCustomer()
{
    leaveUnresolvedCard();
}

// ---------------------------------------------------------------------------
// Quote list, opening and status
// ---------------------------------------------------------------------------

void CommerceController::loadQuotes(
    const QString &search, int page, const QString &status, const QString &archive)
{
    if (!canCommerce())
        return;
    m_quoteSearch = search;
    m_quoteStatus = status;
    m_quoteArchive = archive;
    QString filters;
    if (!status.isEmpty())
        filters += QStringLiteral("&status=") + ApiPath::queryValue(status);
    filters += QStringLiteral("&is_archived=")
        + ApiPath::queryValue(archive.isEmpty() ? QStringLiteral("false") : archive);
    requestList(
        m_quotes, kQuotes, search, page, filters, PageSize,
        [this](
            int lastPage) { loadQuotes(m_quoteSearch, lastPage, m_quoteStatus, m_quoteArchive); },
        kQuoteRowFields);
}

void CommerceController::reloadQuotes()
{
    loadQuotes(m_quoteSearch, m_quotes.page, m_quoteStatus, m_quoteArchive);
}

void CommerceController::readAgainIfFailed(const QString &list)
{
    // A read on its way is the fresh read.
    if (requesting())
        return;
    if (list == QLatin1String("customers") && cardsFailed())
        reloadCards();
    else if (list == QLatin1String("quotes") && m_quotes.query.failed())
        reloadQuotes();
}

void CommerceController::openQuote(const QString &id, int revision)
{
    if (!idle() || !canCommerce())
        return;
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return;
    const QString quotePath = kQuotes + QLatin1Char('/') + segment;
    QString path = quotePath;
    if (revision >= 1)
        path += QStringLiteral("?revision=") + QString::number(revision);
    // Another revision of the quote shown: a failed read leaves the shown one.
    const int shown = m_quote.value(QStringLiteral("revision")).toInt();
    const bool otherRevision = revision >= 1 && !m_quote.isEmpty() && revision != shown
        && m_quote.value(QStringLiteral("id")).toString() == id;
    // The newest revision opened in place of an edit that was not saved:
    // the page says that the edit is gone, not only that a read succeeded.
    const bool leavesUnsavedEdit
        = !m_newerQuote.isEmpty() && m_newerQuote.value(QStringLiteral("id")).toString() == id;
    send("GET", path, QJsonObject(),
        [this, quotePath, otherRevision, revision, shown, leavesUnsavedEdit](
            const ApiResult &answer) {
            const ApiResult result = AnswerReader::checked(answer, kOpenedQuoteFields);
            applyOutcome(result);
            if (result.ok) {
                acceptQuote(result.data.toObject());
                if (leavesUnsavedEdit)
                    setOutcome(
                        false, kNewerOpened.arg(m_quote.value(QStringLiteral("revision")).toInt()));
                readRevisions(quotePath);
            } else if (otherRevision) {
                m_failedRevision = revision;
                setMessage(
                    kRevisionNotRead.arg(revision).arg(shown) + QLatin1Char(' ') + message());
            } else {
                closeQuote();
            }
            emit changed();
        });
}

void CommerceController::readRevisions(const QString &quotePath)
{
    send(
        "GET", quotePath + QStringLiteral("/revisions"), QJsonObject(),
        [this](const ApiResult &answer) {
            const ApiResult revisions
                = AnswerReader::checkedRows(answer, AnswerReader::Shape::List, kRevisionFields);
            if (revisions.ok)
                m_revisions = AnswerReader::records(revisions.data.toArray()).toVariantList();
            else
                applyOutcome(revisions);
            emit changed();
        },
        AnswerReader::Shape::List);
}

void CommerceController::closeQuote()
{
    clearUnpriced();
    clearMovedPrices();
    m_newerQuote.clear();
    m_failedRevision = 0;
    m_quote.clear();
    m_calculation.clear();
    m_lines.clear();
    m_revisions.clear();
    m_dirty = false;
    m_saveOffered = true;
    emit openFailed();
}

void CommerceController::newQuote()
{
    if (!idle())
        return;
    clearUnpriced();
    clearMovedPrices();
    m_newerQuote.clear();
    m_failedRevision = 0;
    m_quote.clear();
    m_calculation.clear();
    m_lines.clear();
    m_revisions.clear();
    setOutcome(false, QString());
    m_dirty = false;
    m_saveOffered = true;
    emit changed();
    emit quoteLoaded();
}

void CommerceController::setStatus(const QString &status)
{
    if (!idle() || m_quote.isEmpty() || !canCommerce())
        return;
    const QString segment = ApiPath::segment(m_quote.value(QStringLiteral("id")).toString());
    if (segment.isEmpty())
        return;
    const QJsonObject body { { QStringLiteral("status"), status },
        { QStringLiteral("expected_revision"),
            m_quote.value(QStringLiteral("revision")).toInt() } };
    keepWrite(QuoteWrite::Status, "PATCH",
        kQuotes + QLatin1Char('/') + segment + QStringLiteral("/status"), body);
}

// ---------------------------------------------------------------------------
// Lines and calculation
// ---------------------------------------------------------------------------

QVariantMap CommerceController::normalizedLine(const QVariantMap &values)
{
    QVariantMap line = values;
    for (const char *key : { "quantity", "unit_price_net", "discount_rate" }) {
        const QString name = QLatin1String(key);
        if (line.contains(name))
            line.insert(name,
                line.value(name).toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    }
    for (const char *key :
        { "product_id", "description", "unit", "unit_price_net", "tax_rate_id" }) {
        const QString name = QLatin1String(key);
        if (isBlank(line.value(name)))
            line.insert(name, QVariant::fromValue(nullptr));
    }
    return line;
}

void CommerceController::changeLines(const std::function<void()> &change)
{
    change();
    clearUnpriced();
    clearMovedPrices();
    m_dirty = true;
    m_saveOffered = true;
    m_calculation.clear();
    emit changed();
}

void CommerceController::addLine(const QVariantMap &values)
{
    if (!idle())
        return;
    if (m_lines.size() >= MaxLines) {
        setOutcome(true, kLineLimit);
        emit changed();
        return;
    }
    changeLines([this, &values] { m_lines.append(normalizedLine(values)); });
}

bool CommerceController::replaceLine(
    int index, const QVariantMap &expected, const QVariantMap &fields)
{
    if (!idle() || !canCommerce() || index < 0 || index >= m_lines.size())
        return false;
    if (m_lines.at(index).toMap() != expected)
        return false;
    changeLines([this, index, &fields] { m_lines[index] = normalizedLine(fields); });
    return true;
}

void CommerceController::removeLine(int index)
{
    if (!idle() || index < 0 || index >= m_lines.size())
        return;
    changeLines([this, index] { m_lines.removeAt(index); });
}

void CommerceController::movedPriceTaken(int index, const QString &price, const QJsonValue &version)
{
    LinePrices::takeShown(m_lines, index, price, version);
}

void CommerceController::calculationOutdated()
{
    // The quote is saved only after a new calculation.
    m_saveOffered = false;
}

void CommerceController::invalidateCalculation()
{
    changeLines([] {});
}

QJsonObject CommerceController::payload(const QVariantMap &fields) const
{
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    // A line keeps the converted figure its price came from for the page
    // (LinePrices::OfferKey); the server takes the price alone.
    body.insert(QStringLiteral("lines"), QJsonArray::fromVariantList(m_lines));
    body.insert(QStringLiteral("currency"), QStringLiteral("TRY"));
    for (const char *key : { "issuer_details", "valid_until", "notes" }) {
        const QString name = QLatin1String(key);
        const QJsonValue value = body.value(name);
        if (!value.isString() || value.toString().trimmed().isEmpty())
            body.insert(name, QJsonValue::Null);
    }
    return body;
}

void CommerceController::calculate(const QVariantMap &fields)
{
    if (!idle() || !canCommerce())
        return;
    const QJsonObject draft = payload(fields);
    if (refusesUnpriced(draft))
        return;
    query(kQuotes + QStringLiteral("/calculate"), LinePrices::sent(draft),
        [this, draft](const ApiResult &answer) {
            const ApiResult result = AnswerReader::checked(answer, kCalculationFields);
            applyOutcome(result);
            if (result.ok) {
                m_calculation = result.data.toObject().toVariantMap();
                m_saveOffered = true;
                // A line whose card moved since it was entered is told at
                // the line; the quote waits until the person takes it.
                takeMovedPrices(draft, result.data.toObject());
            }
            emit changed();
        });
}

void CommerceController::acceptQuote(const QJsonObject &quote)
{
    clearUnpriced();
    clearMovedPrices();
    m_newerQuote.clear();
    m_dirty = false;
    m_failedRevision = 0;
    m_saveOffered = true;
    const QString id = quote.value(QLatin1String("id")).toVariant().toString();
    if (m_quote.value(QStringLiteral("id")).toString() != id)
        m_revisions.clear();
    const int revision = quote.value(QLatin1String("revision")).toVariant().toInt();
    const bool listed
        = std::any_of(m_revisions.cbegin(), m_revisions.cend(), [revision](const QVariant &entry) {
              return entry.toMap().value(QStringLiteral("revision")).toInt() == revision;
          });
    if (!listed) {
        m_revisions.prepend(QVariantMap {
            { QStringLiteral("revision"), revision },
            { QStringLiteral("grand_total"),
                quote.value(QLatin1String("grand_total")).toVariant().toString() },
            { QStringLiteral("created_at"),
                quote.value(QLatin1String("revision_created_at")).toVariant().toString() },
        });
    }
    m_quote = quote.toVariantMap();
    m_calculation = m_quote;

    // Prices in the quote's own currency, where the quote has one.
    const QJsonObject snapshot = quote.value(QLatin1String("fx_snapshot")).toObject();
    const QJsonArray original = snapshot.value(QLatin1String("original_lines")).toArray();
    const QString currency = snapshot.value(QLatin1String("currency")).toString();
    const bool foreign = !currency.isEmpty() && currency != QLatin1String("TRY");
    const QJsonArray serverLines = quote.value(QLatin1String("lines")).toArray();
    m_lines.clear();
    for (qsizetype i = 0; i < serverLines.size(); ++i) {
        const QJsonObject server = serverLines.at(i).toObject();
        QVariantMap line;
        for (const char *key : { "line_type", "product_id", "quantity", "unit_price_net",
                 "discount_rate", "tax_rate_id" }) {
            const QString name = QLatin1String(key);
            if (server.contains(name))
                line.insert(name, server.value(name).toVariant());
        }
        if (i < original.size()) {
            const QJsonObject entry = original.at(i).toObject();
            line.remove(QStringLiteral("unit_price_net"));
            if (entry.contains(QLatin1String("unit_price_net")))
                line.insert(QStringLiteral("unit_price_net"),
                    entry.value(QLatin1String("unit_price_net")).toVariant());
        } else if (foreign && server.value(QLatin1String("unit_price_net")).isString()) {
            // A line the snapshot leaves out has only its TRY price: it is
            // edited in the quote's currency at the quote's rate, or without
            // a price where the rate cannot be read.
            const CurrencyConversion::Offer offer = CurrencyConversion::convert(
                server.value(QLatin1String("unit_price_net")).toString(), QStringLiteral("TRY"),
                QString(), currency, snapshot.value(QLatin1String("rate")).toString());
            line.remove(QStringLiteral("unit_price_net"));
            if (offer.error.isEmpty())
                line.insert(QStringLiteral("unit_price_net"), offer.amount);
        }
        if (server.contains(QLatin1String("description_snapshot")))
            line.insert(QStringLiteral("description"),
                server.value(QLatin1String("description_snapshot")).toVariant());
        if (server.contains(QLatin1String("unit_snapshot")))
            line.insert(
                QStringLiteral("unit"), server.value(QLatin1String("unit_snapshot")).toVariant());
        m_lines.append(line);
    }
    emit changed();
    emit quoteLoaded();
}

// ---------------------------------------------------------------------------
// Kept writes: save, delivery, visibility
// ---------------------------------------------------------------------------

QString CommerceController::quotePathOf(const QString &path)
{
    // The quote a write is about, whatever its action.
    QString quotePath = path;
    for (const char *action : { "/delivery", "/visibility", "/status" }) {
        if (quotePath.endsWith(QLatin1String(action)))
            quotePath.chop(qsizetype(qstrlen(action)));
    }
    return quotePath;
}

void CommerceController::keepWrite(
    QuoteWrite kind, const QByteArray &method, const QString &path, const QJsonObject &body,
    const QVariantMap &quote)
{
    static const QHash<QuoteWrite, QString> rows {
        { QuoteWrite::Create, QStringLiteral("quote-create") },
        { QuoteWrite::Save, QStringLiteral("quote-revision") },
        { QuoteWrite::Status, QStringLiteral("quote-status") },
        { QuoteWrite::Delivery, QStringLiteral("quote-delivery") },
        { QuoteWrite::Visibility, QStringLiteral("quote-visibility") },
    };
    // The quote it writes: the one open, or the row archived or restored.
    const QVariantMap &record = quote.isEmpty() ? m_quote : quote;
    const QString number = record.value(QStringLiteral("quote_no")).toString();
    const QString quotePath = quotePathOf(path);
    HeldWrite::Steps steps;
    steps.answer = kind == QuoteWrite::Visibility ? kVisibilityFields
        : kind == QuoteWrite::Delivery            ? kDeliveryFields
                                                  : kQuoteFields;
    steps.answered = [this, kind, path, body](const ApiResult &result, bool resent) {
        answered(kind, path, body, result, resent);
    };
    steps.look = [this, kind, quotePath, body](
                     const HeldWrite::Why &, const HeldWrite::Looked &looked) {
        lookAtQuote(kind, quotePath, body, looked);
    };
    steps.told = [this, kind, quotePath, body](
                     const HeldWrite::Why &why, const HeldWrite::Found &found, bool held) {
        told(kind, quotePath, body, why, found, held);
    };
    steps.advice = kind == QuoteWrite::Delivery ? kDeliveryUncertain.trimmed()
        : kind == QuoteWrite::Status            ? QString()
                                                : kQuoteUncertain.trimmed();
    steps.notSentAdvice = steps.advice;
    steps.lookAgain = QStringLiteral("Teklifi yeniden kontrol et");
    // A status change is no write the page offers again: its quote is read
    // at once, and told.
    steps.once = kind == QuoteWrite::Status;
    holdWrite(HeldWrite::Write { rows.value(kind), method, path, body,
                  record.value(QStringLiteral("id")).toString(),
                  !number.isEmpty() ? number : body.value(QLatin1String("title")).toString() },
        steps);
}

void CommerceController::saveQuote(const QVariantMap &fields)
{
    if (!idle() || !canCommerce() || !m_saveOffered || pricesToConfirm() > 0)
        return;
    const QJsonObject draft = payload(fields);
    if (refusesUnpriced(draft))
        return;
    const QJsonArray lines = draft.value(QLatin1String("lines")).toArray();
    const bool atShownPrices = std::any_of(lines.cbegin(), lines.cend(),
        [](const QJsonValue &line) { return line.toObject().contains(LinePrices::ShownKey); });
    if (!atShownPrices) {
        sendQuote(draft);
        return;
    }
    // A quote carries no token of its calculation, so a line left to the
    // card's or cash price would be saved at whatever the card says at the
    // save. The calculation is asked once more first: a price that moved
    // since the line showed it is told at the line and the save waits for
    // it, as after "Hesapla"; otherwise the quote is saved.
    query(kQuotes + QStringLiteral("/calculate"), LinePrices::sent(draft),
        [this, draft](const ApiResult &answer) {
            const ApiResult result = AnswerReader::checked(answer, kCalculationFields);
            if (!result.ok) {
                applyOutcome(result);
                emit changed();
                return;
            }
            takeMovedPrices(draft, result.data.toObject());
            if (pricesToConfirm() == 0) {
                sendQuote(draft);
                return;
            }
            m_calculation = result.data.toObject().toVariantMap();
            setOutcome(false, QString());
            emit changed();
        });
}

void CommerceController::sendQuote(const QJsonObject &draft)
{
    QJsonObject body = LinePrices::sent(draft);
    const QString id = m_quote.value(QStringLiteral("id")).toString();
    if (id.isEmpty()) {
        body.insert(QStringLiteral("idempotency_key"), newKey());
        keepWrite(QuoteWrite::Create, "POST", kQuotes, body);
        return;
    }
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return;
    body.insert(
        QStringLiteral("expected_revision"), m_quote.value(QStringLiteral("revision")).toInt());
    keepWrite(QuoteWrite::Save, "PATCH", kQuotes + QLatin1Char('/') + segment, body);
}

void CommerceController::retryQuote()
{
    if (busy() || !quoteHeld())
        return;
    retryHeld();
}

bool CommerceController::quoteHeld() const
{
    return heldWrite().held() && heldWrite().write().row.startsWith(QLatin1String("quote-"));
}

bool CommerceController::deliveryPending() const
{
    return pending() && heldWrite().write().row == QLatin1String("quote-delivery");
}

void CommerceController::deliverQuote(const QString &warehouseId, const QString &referenceNumber,
    const QString &note, const QVariantMap &paymentTerms)
{
    static const QStringList deliverers { QStringLiteral("MASTER"), QStringLiteral("ADMIN"),
        QStringLiteral("MANAGER") };
    if (!idle() || m_dirty || !deliverers.contains(session()->role()))
        return;
    const QVariant revision = m_quote.value(QStringLiteral("revision"));
    if (m_quote.value(QStringLiteral("status")).toString() != QLatin1String("ACCEPTED")
        || revision != m_quote.value(QStringLiteral("current_revision"))
        || !m_quote.value(QStringLiteral("delivery")).toMap().isEmpty() || warehouseId.isEmpty())
        return;
    const QString segment = ApiPath::segment(m_quote.value(QStringLiteral("id")).toString());
    if (segment.isEmpty())
        return;
    const QJsonObject body {
        { QStringLiteral("allow_negative_stock"), true },
        { QStringLiteral("payment_terms"), QJsonObject::fromVariantMap(paymentTerms) },
        { QStringLiteral("warehouse_id"), warehouseId },
        { QStringLiteral("expected_revision"), revision.toInt() },
        { QStringLiteral("reference_number"), trimmedOrNull(referenceNumber) },
        { QStringLiteral("note"), trimmedOrNull(note) },
        { QStringLiteral("idempotency_key"), newKey() },
    };
    keepWrite(QuoteWrite::Delivery, "POST",
        kQuotes + QLatin1Char('/') + segment + QStringLiteral("/delivery"), body);
}

void CommerceController::setQuoteArchived(const QVariantMap &record, bool archived)
{
    if (!idle() || !canCommerce())
        return;
    const QString segment = ApiPath::segment(record.value(QStringLiteral("id")).toString());
    if (segment.isEmpty())
        return;
    const QJsonObject body {
        { QStringLiteral("is_archived"), archived },
        { QStringLiteral("expected_revision"),
            record.value(QStringLiteral("current_revision")).toInt() },
        { QStringLiteral("expected_visibility_revision"),
            record.value(QStringLiteral("visibility_revision")).toInt() },
        { QStringLiteral("idempotency_key"), newKey() },
    };
    keepWrite(QuoteWrite::Visibility, "PATCH",
        kQuotes + QLatin1Char('/') + segment + QStringLiteral("/visibility"), body, record);
}

void CommerceController::answered(QuoteWrite kind, const QString &path,
    const QJsonObject &sent, const ApiResult &result, bool resent)
{
    applyOutcome(result);
    if (result.ok) {
        const QJsonObject record = result.data.toObject();
        switch (kind) {
        case QuoteWrite::Visibility: {
            const QVariant id = record.value(QLatin1String("id")).toVariant();
            if (!id.isNull() && id == m_quote.value(QStringLiteral("id")))
                m_quote = record.toVariantMap();
            setMessage(record.value(QLatin1String("is_archived")).toBool() ? kArchived : kRestored);
            emit visibilitySaved();
            // Sent again, the answer may be the one the server kept under
            // its key since the first send: what came after it is told.
            if (resent)
                tellSinceVisibility(record);
            break;
        }
        case QuoteWrite::Delivery:
            m_quote.insert(QStringLiteral("delivery"), record.toVariantMap());
            setMessage(kDelivered);
            emit delivered();
            break;
        case QuoteWrite::Create:
        case QuoteWrite::Save:
        case QuoteWrite::Status:
            acceptQuote(record);
            // A new quote answered to a resend may be the one its key kept
            // since the first send: what came after it is told.
            if (resent && kind == QuoteWrite::Create)
                tellSinceCreated(record);
            break;
        }
        reloadQuotes();
    } else if (result.status == 409 && (kind == QuoteWrite::Save || kind == QuoteWrite::Create)
        && checkPricesAtSave(sent, result.message)) {
        // A line's card price moved after the save's calculation: it is
        // told at the line once the calculation answers.
    } else if (result.status == 409 && kind != QuoteWrite::Status) {
        setMessage(message() + kConflict);
    }
    Q_UNUSED(path)
    emit changed();
}

bool CommerceController::checkPricesAtSave(const QJsonObject &sent, const QString &refusal)
{
    // The lines as the editor holds them, with the prices they showed.
    QJsonObject shown = sent;
    shown.insert(QStringLiteral("lines"), QJsonArray::fromVariantList(m_lines));
    const QJsonArray lines = shown.value(QLatin1String("lines")).toArray();
    if (std::none_of(lines.cbegin(), lines.cend(),
            [](const QJsonValue &line) { return line.toObject().contains(LinePrices::ShownKey); }))
        return false;
    QJsonObject body = LinePrices::sent(shown);
    for (const char *key : { "expected_revision", "idempotency_key" })
        body.remove(QLatin1String(key));
    setOutcome(true, refusal);
    query(kQuotes + QStringLiteral("/calculate"), body,
        [this, shown, refusal](const ApiResult &answer) {
            const ApiResult result = AnswerReader::checked(answer, kCalculationFields);
            if (result.ok) {
                takeMovedPrices(shown, result.data.toObject());
                if (pricesToConfirm() > 0) {
                    m_calculation = result.data.toObject().toVariantMap();
                    setOutcome(true, kPriceMovedAtSave);
                    emit changed();
                    return;
                }
            }
            setOutcome(true, refusal + kConflict);
            emit changed();
        });
    return true;
}

void CommerceController::lookAtQuote(QuoteWrite kind, const QString &quotePath,
    const QJsonObject &sent, const HeldWrite::Looked &looked)
{
    if (kind == QuoteWrite::Create) {
        // A new quote has no record to read until it is made: its list is
        // read, and, a key refused having made nothing, nothing of it is
        // the person's.
        send(
            "GET", kQuotes + QStringLiteral("?search=&page=1&is_archived=false"), QJsonObject(),
            [looked](const ApiResult &answer) {
                HeldWrite::Found found;
                found.verdict = SentEdit::Verdict::NotSaved;
                looked(AnswerReader::checkedRows(
                           answer, AnswerReader::Shape::Envelope, CommerceAnswers::quoteRow()),
                    found);
            },
            AnswerReader::Shape::Envelope);
        return;
    }
    send("GET", quotePath, QJsonObject(),
        [this, kind, quotePath, sent, looked](const ApiResult &answer) {
            const ApiResult result = AnswerReader::checked(answer, kOpenedQuoteFields);
            HeldWrite::Found found;
            if (!result.ok) {
                looked(result, found);
                return;
            }
            const QJsonObject quote = result.data.toObject();
            found.record = quote;
            switch (kind) {
            case QuoteWrite::Delivery:
                found.verdict = judgeDelivery(quote, sent);
                break;
            case QuoteWrite::Visibility:
            case QuoteWrite::Status: {
                const QString key = kind == QuoteWrite::Status ? QStringLiteral("status")
                                                               : QStringLiteral("is_archived");
                const SentEdit::Judgement judged
                    = SentEdit::judgeCreate(QJsonObject { { key, sent.value(key) } }, quote,
                        WriteTable::row(kind == QuoteWrite::Status
                                ? QStringLiteral("quote-status")
                                : QStringLiteral("quote-visibility"))
                            .proof());
                found.verdict = judged.lacking.isEmpty() ? judged.verdict
                    : kind == QuoteWrite::Status         ? SentEdit::Verdict::Unknown
                                                         : SentEdit::Verdict::NotSaved;
                break;
            }
            case QuoteWrite::Save: {
                const int base = sent.value(QLatin1String("expected_revision")).toInt();
                const int revision = quote.value(QLatin1String("revision")).toVariant().toInt();
                if (holdsSave(quote, sent)) {
                    found.verdict = SentEdit::Verdict::Saved;
                } else if (revision > base + 1) {
                    // More than one revision came after the one the edit was
                    // made on: the first of them may be the person's own.
                    lookAtFollowed(quotePath, quote, sent, looked);
                    return;
                } else {
                    found.verdict = SentEdit::Verdict::NotSaved;
                }
                break;
            }
            case QuoteWrite::Create:
                break;
            }
            looked(result, found);
        });
}

void CommerceController::told(QuoteWrite kind, const QString &quotePath, const QJsonObject &sent,
    const HeldWrite::Why &why, const HeldWrite::Found &found, bool held)
{
    const QJsonObject &quote = found.record;
    const int revision = quote.value(QLatin1String("revision")).toVariant().toInt();
    const bool open = !m_quote.isEmpty()
        && quote.value(QLatin1String("id")).toVariant() == m_quote.value(QStringLiteral("id"));
    const bool saved = found.verdict == SentEdit::Verdict::Saved;
    const QString refusal = why.refusal.status == 409 ? QString() : why.refusal.message;
    switch (kind) {
    case QuoteWrite::Create:
        setOutcome(true, kResentCreateRefused);
        break;
    case QuoteWrite::Status:
        // The quote shows no one who set its status: at best not known.
        if (open || !quote.isEmpty())
            acceptQuote(quote);
        setOutcome(true,
            message() + QLatin1Char(' ')
                + (found.keys.isEmpty() && found.verdict != SentEdit::Verdict::NotSaved
                        ? kStatusHeld
                        : kStatusOther)
                      .arg(revision));
        readRevisions(quotePath);
        break;
    case QuoteWrite::Visibility:
        if (open)
            m_quote = quote.toVariantMap();
        setOutcome(!saved, saved ? kResentSaved.arg(revision) : kResentVisibilityNotSaved);
        break;
    case QuoteWrite::Delivery:
        // The quote as it now stands, the delivery it holds shown (whoever
        // made it), and no delivery form under it.
        acceptQuote(quote);
        readRevisions(quotePath);
        if (saved) {
            setOutcome(false, kResentSaved.arg(revision));
            emit delivered();
        } else if (held) {
            setOutcome(true, kResentDeliveryUnknown.arg(revision));
        } else if (quote.value(QLatin1String("delivery")).isObject()) {
            setOutcome(true,
                kDeliveredByAnother.arg(quote.value(QLatin1String("delivery"))
                                            .toObject()
                                            .value(QLatin1String("delivery_no"))
                                            .toVariant()
                                            .toString()));
        } else {
            setOutcome(true,
                refusal.isEmpty() ? kDeliveryNotSavedOpened.arg(revision)
                                  : kResentRefused.arg(refusal));
        }
        break;
    case QuoteWrite::Save:
        if (saved) {
            // The send whose answer was lost made the revision: the quote is
            // shown as it is saved, and nothing offers to save it again.
            acceptQuote(quote);
            m_saveOffered = false;
            setOutcome(false,
                m_followedRevision > 0 ? kResentFollowed.arg(m_followedRevision).arg(revision)
                                       : kResentSaved.arg(revision));
            readRevisions(quotePath);
        } else if (!refusal.isEmpty() && !movedOn(quote, sent, false)) {
            // Nothing came between: the refusal of the send is the outcome,
            // and the edit stays as it is.
            setOutcome(true, kResentRefused.arg(refusal));
        } else {
            tellNotSaved(QuoteWrite::Save, quotePath, quote, open);
        }
        break;
    }
    m_followedRevision = 0;
    reloadQuotes();
    emit changed();
}

void CommerceController::tellSinceCreated(const QJsonObject &answer)
{
    const QString segment
        = ApiPath::segment(answer.value(QLatin1String("id")).toVariant().toString());
    if (segment.isEmpty())
        return;
    const QString quotePath = kQuotes + QLatin1Char('/') + segment;
    const QString said = message();
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("quote-create"));
    SentEdit::Rules rules = row.values();
    rules.only = row.carried;
    readAfterReplay(quotePath, kOpenedQuoteFields, answer, rules,
        [this, said, quotePath](const QJsonObject &now, const SentEdit::Judgement &judged) {
            static const QHash<QString, QString> labels {
                { QStringLiteral("title"), QStringLiteral("başlık") },
                { QStringLiteral("customer_id"), QStringLiteral("müşteri") },
                { QStringLiteral("notes"), QStringLiteral("notlar") },
                { QStringLiteral("status"), QStringLiteral("durum") },
            };
            const QStringList held = SentEdit::heldSince(judged.since, now, labels,
                QStringLiteral("boş"), QStringLiteral("satırlar farklı"));
            // The quote shows what it holds now, and no draft was left on it.
            if (!m_dirty
                && m_quote.value(QStringLiteral("id"))
                    == now.value(QLatin1String("id")).toVariant())
                acceptQuote(now);
            setOutcome(false,
                said
                    + kQuoteFollowed.arg(held.join(QStringLiteral(", ")))
                          .arg(now.value(QLatin1String("revision")).toVariant().toInt()));
            readRevisions(quotePath);
        });
}

void CommerceController::tellSinceVisibility(const QJsonObject &answer)
{
    const QString segment
        = ApiPath::segment(answer.value(QLatin1String("id")).toVariant().toString());
    if (segment.isEmpty())
        return;
    const QString said = message();
    SentEdit::Rules rules = WriteTable::row(QStringLiteral("quote-visibility")).values();
    rules.only = QStringList { QStringLiteral("is_archived"), QStringLiteral("status"),
        QStringLiteral("revision") };
    readAfterReplay(kQuotes + QLatin1Char('/') + segment, kOpenedQuoteFields, answer, rules,
        [this, said](const QJsonObject &now, const SentEdit::Judgement &) {
            setOutcome(false,
                said
                    + kVisibilityFollowed
                          .arg(now.value(QLatin1String("is_archived")).toBool()
                                  ? QStringLiteral("arşivde")
                                  : QStringLiteral("etkin listede"))
                          .arg(now.value(QLatin1String("revision")).toVariant().toInt()));
        });
}

void CommerceController::tellNotSaved(
    QuoteWrite kind, const QString &quotePath, const QJsonObject &quote, bool open)
{
    // Another change came between: the person's edit stays on the screen,
    // and the newest revision is offered beside it.
    if (open) {
        m_newerQuote = quote.toVariantMap();
        readRevisions(quotePath);
    }
    setOutcome(true,
        (kind == QuoteWrite::Save ? kResentNotSaved : kResentDeliveryNotSaved)
            .arg(quote.value(QLatin1String("revision")).toVariant().toInt()));
}

void CommerceController::lookAtFollowed(const QString &quotePath, const QJsonObject &newest,
    const QJsonObject &sent, const HeldWrite::Looked &looked)
{
    const int base = sent.value(QLatin1String("expected_revision")).toInt();
    const int newestRevision = newest.value(QLatin1String("revision")).toVariant().toInt();
    send(
        "GET", quotePath + QStringLiteral("/revisions"), QJsonObject(),
        [this, quotePath, newest, sent, base, newestRevision, looked](const ApiResult &answer) {
            const ApiResult listed
                = AnswerReader::checkedRows(answer, AnswerReader::Shape::List, kRevisionFields);
            HeldWrite::Found found;
            found.record = newest;
            if (!listed.ok) {
                looked(listed, found);
                return;
            }
            // A save carries the revision it was made on and is refused on
            // any other: the person's can only be the first one after it.
            int first = 0;
            for (const QJsonValue &entry : AnswerReader::records(listed.data.toArray())) {
                const int number = entry.toObject().value(QLatin1String("revision")).toInt();
                if (number > base && number < newestRevision && (first == 0 || number < first))
                    first = number;
            }
            if (first == 0) {
                found.verdict = SentEdit::Verdict::NotSaved;
                looked(listed, found);
                return;
            }
            send("GET", quotePath + QStringLiteral("?revision=") + QString::number(first),
                QJsonObject(), [this, found, sent, first, looked](const ApiResult &reply) {
                    const ApiResult result = AnswerReader::checked(reply, kOpenedQuoteFields);
                    HeldWrite::Found told = found;
                    if (result.ok && holdsSave(result.data.toObject(), sent)) {
                        // Saved, and followed: the quote is shown as it
                        // stands now.
                        told.verdict = SentEdit::Verdict::Saved;
                        m_followedRevision = first;
                    } else {
                        told.verdict = SentEdit::Verdict::NotSaved;
                    }
                    looked(result, told);
                });
        },
        AnswerReader::Shape::List);
}

// ---------------------------------------------------------------------------
// PDF
// ---------------------------------------------------------------------------

void CommerceController::savePdf(const QUrl &file)
{
    if (busy() || m_quote.isEmpty() || !FileSaver::accepts(file))
        return;
    const QString segment = ApiPath::segment(m_quote.value(QStringLiteral("id")).toString());
    if (segment.isEmpty())
        return;
    const QString path = kQuotes + QLatin1Char('/') + segment + QStringLiteral("/pdf?revision=")
        + QString::number(m_quote.value(QStringLiteral("revision")).toInt());
    transfer(
        "GET", path, QByteArray(), "application/json", "application/pdf",
        [this, file](const ApiResult &result) {
            applyOutcome(result);
            if (result.ok) {
                const bool isPdf = result.raw.startsWith("%PDF-");
                const bool saved = isPdf && m_saver->save(file, result.raw);
                setOutcome(!saved, saved ? kPdfSaved : (isPdf ? kPdfNotSaved : kNotPdf));
            }
            emit changed();
        },
        kPdfDeadlineMs);
}

// ---------------------------------------------------------------------------
// End of a session
// ---------------------------------------------------------------------------

void CommerceController::dropSessionState()
{
    setMessage(QString());
    ++m_quotes.generation;
    m_quotes.clear();
    m_lines.clear();
    m_revisions.clear();
    m_quote.clear();
    m_newerQuote.clear();
    m_calculation.clear();
    m_dirty = false;
    m_saveOffered = true;
    m_failedRevision = 0;
    ContactController::dropSessionState();
    emit changed();
    emit quoteLoaded();
}
