#include "BusinessController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "ApiResult.h"
#include "FileSaver.h"
#include "LinePrices.h"
#include "SalesAnswers.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QHash>
#include <QSignalBlocker>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

const QString kSales = QStringLiteral("/api/v1/sales");
const QString kEDocuments = QStringLiteral("/api/v1/e-documents/");
const QString kCompanySettings = QStringLiteral("/api/v1/company/settings");
// The company settings as the one record their save is about.
const QString kCompanyRecord = QStringLiteral("company");
const QString kCompanyProfile = QStringLiteral("/api/v1/company/profile");
const QString kIntegrationTest = QStringLiteral("/api/v1/company/integration/test");

const QString kDocumentSaved = QStringLiteral("Belge kaydedildi.");
// The sale to be invoiced has an invoice already: the server refused a
// second one, or the look before a resend found it.
const QString kSaleInvoiced = QStringLiteral(
    "%1 satışının faturası zaten kesilmiş: %2. İkinci fatura kesilmedi; faturayı “%2 faturasını "
    "aç” ile açabilirsiniz.");
const QString kSaleInvoicedBeforeResend = QStringLiteral(
    "%1 satışının faturası kesilmiş: %2. Bu faturanın sizin gönderiminizle mi başka bir işlemle "
    "mi kesildiği bilinmiyor; satışa ikinci fatura kesilmesin diye gönderim yinelenmedi. Faturayı "
    "“%2 faturasını aç” ile açıp kontrol edin.");
// The look before a resend could not read the sale: the invoice stays held.
const QString kSaleUnread = QStringLiteral(
    "Fatura taslağının sonucu bilinmiyor; satış yeniden gönderilmeden önce okunamadı: %1 "
    "“Aynı belgeyi kontrol et / tekrar dene” ile yeniden bakın.");
const QString kPdfSaved = QStringLiteral("PDF kaydedildi.");
const QString kPdfNotSaved = QStringLiteral("PDF kaydedilemedi.");
const QString kNotPdf = QStringLiteral("Sunucu geçerli bir PDF döndürmedi.");
const QString kEDocumentPrepared
    = QStringLiteral("E-belge hazırlandı. Gönderim için ayrıca onaylayın.");
const QString kSendOutcome = QStringLiteral("Gönderim sonucu: ");
const QString kDoNotResend = QStringLiteral(" Gönderimi tekrar başlatmayın; durumu sorgulayın.");
// A send that may have reached the integrator: it is queried, never sent again.
const QString kSendMayHaveGone = QStringLiteral(
    "Gönderimin sonucu bilinmiyor; e-belge gönderilmiş olabilir. Gönderimi tekrar başlatmayın; "
    "Durumu sorgula ile belgenin durumunu öğrenin.");
// The same, naming the document: the sentence stays on the sales list too.
const QString kNamedSendMayHaveGone = QStringLiteral(
    "%1 numaralı belgenin e-belge gönderiminin sonucu bilinmiyor; e-belge gönderilmiş olabilir. "
    "Gönderimi tekrar başlatmayın; belgeyi açıp Durumu sorgula ile durumunu öğrenin.");
const QString kNamedDoNotResend
    = QStringLiteral(" %1 numaralı belgenin gönderimini tekrar başlatmayın; durumu sorgulayın.");
const QString kCompanySaved = QStringLiteral("Firma ayarları kaydedildi.");
// A held save sent again and refused as a conflict: the send before it may
// have been saved, or another change came between. The settings read again
// tell which.
const QString kCompanyResentConflict = QStringLiteral(
    "Önceki gönderim kaydedilmiş olabilir. Firma ayarları yeniden okunuyor; kontrol edin.");
const QString kCompanyResentSaved = QStringLiteral(
    "Önceki gönderim kaydedilmiş: firma ayarları sunucudaki hâliyle yeniden okundu; kontrol edin.");
// The earlier send saved, and another change made after it.
const QString kCompanyResentFollowed = QStringLiteral(
    "Önceki gönderim kaydedilmiş; ardından firma ayarları başka bir işlemle yeniden değişti. "
    "Ayarlar sunucudaki son hâliyle yeniden okundu; kontrol edin.");
const QString kCompanyResentNotSaved
    = QStringLiteral("Firma ayarları siz düzenlerken başka bir işlemle değişti; düzenlemeniz "
                     "kaydedilmedi ve formda duruyor.");
const QString kCompanyDiffers = QStringLiteral(" Sunucuda farklı olan: %1.");
// The earlier send saved what the person changed; the change that followed
// moved other values, which are named.
const QString kCompanyResentFollowedNamed = QStringLiteral(
    "Önceki gönderim kaydedilmiş; ardından firma ayarları başka bir işlemle yeniden değişti "
    "(değişen: %1). Ayarlar sunucudaki son hâliyle yeniden okundu; kontrol edin.");
// More than one change came since the edit's base and the settings hold
// another value than the person's: saved and overwritten, or never saved.
const QString kCompanyResentUnknown = QStringLiteral(
    "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: firma ayarları siz düzenledikten "
    "sonra birden çok kez değişti ve sunucuda %1 başka bir değerde. Düzenlemeniz formda duruyor; "
    "sunucudaki güncel ayarlar aşağıda.");
// The settings read again after a conflict: the conflict's sentence no
// longer speaks of the page.
const QString kCompanyNewerOpened
    = QStringLiteral("Sunucudaki güncel firma ayarları açıldı; düzenlemeniz bırakıldı.");
const QString kCompanyTypeAccount = QStringLiteral(
    " Servis kullanıcı adı ve parolası formda tutulmaz; kaydederken yeniden girin.");
const QString kCompanyOpenNewer = QStringLiteral(" Güncel ayarları açmak düzenlemenizi bırakır.");
// Every value sent that can be read back is saved, but a password is never
// answered (nor, by some servers, the account's user name): whether the
// account went with them is not known.
const QString kCompanyAccountUnknown = QStringLiteral(
    "Önceki gönderimde firma bilgileri kaydedilmiş; %1 sunucudan okunamadığından servis "
    "hesabının kaydedilip kaydedilmediği bilinmiyor. “Entegratör bağlantısını sına” ile "
    "kontrol edin; bağlantı doğrulanmazsa servis bilgilerini yeniden girip kaydedin.");
const QString kServicePassword = QStringLiteral("servis parolası");
const QString kServiceAccount = QStringLiteral("servis kullanıcı adı ve parolası");
const QString kCompanyResentUnread = QStringLiteral(
    "Önceki gönderim kaydedilmiş olabilir; firma ayarları okunamadı. Sonuç hâlâ bilinmiyor; "
    "hiçbir şey yeniden gönderilmedi. Düzenlemeniz formda duruyor; yeniden denediğinizde önce "
    "ayarlar okunur.");
// No send of the save reached the server: settings that hold the values sent
// were saved by another account.
const QString kCompanyNotSentSame = QStringLiteral(
    "Firma ayarları siz düzenlerken başka bir işlemle değişti ve girdiğiniz değerleri tutuyor; "
    "gönderiminiz sunucuya ulaşmadığından düzenlemeniz kaydedilmedi. Ayarlar sunucudaki "
    "hâliyle yeniden okundu.");
// Held writes that may have been carried out: where to look, and that the
// retry sends the same request, which the server does not carry out twice.
const QString kDocumentAdvice = QStringLiteral("Satış listesinde kontrol edin; belgeyi yeniden "
                                               "girmeyin, aynı belgeyi yeniden deneyin.");
const QString kCompanyAdvice = QStringLiteral("Ayarları yeniden girmeyin; aynı kaydı yeniden "
                                              "deneyin. Kaydedildiyse ayarlar yeniden okunur.");
const QString kEDocumentAdvice
    = QStringLiteral("E-belge yeniden okunuyor; belgenin e-belge durumunu kontrol edin.");
// A document write sent again and answered with the record its key first
// saved: the record changed since, and what it holds now is named.
const QString kDocumentChangedSince
    = QStringLiteral(" Belge ardından başka bir işlemle değişti; şu an: %1.");
// A prepare whose answer was lost, told from the electronic document read
// again: the person's (of the kind sent, still prepared, made after the
// send), another's made before the send, or neither can be told.
const QString kPrepareFound = QStringLiteral(
    "Önceki gönderimle e-belge hazırlanmış: fatura için gönderiminizden sonra hazırlanan e-belge "
    "gönderdiğiniz türde. Gönderim için ayrıca onaylayın.");
const QString kPrepareOther = QStringLiteral(
    "Faturanın e-belgesi gönderiminizden önce başka bir işlemle hazırlanmış; sizin gönderiminiz "
    "yeni bir e-belge yapmadı. E-belgenin türünü ve durumunu kontrol edin.");
const QString kPrepareUnknown = QStringLiteral(
    "Önceki gönderimin sonucu bilinmiyor: faturanın e-belgesi gönderdiğinizden farklı (tür veya "
    "durum); sizin gönderiminizle mi başka bir işlemle mi hazırlandığı bilinmiyor. E-belgenin "
    "türünü ve durumunu kontrol edin.");
const QString kPrepareNotYet = QStringLiteral(
    " Fatura için henüz bir e-belge görünmüyor; hazırlanıp hazırlanmadığı bilinmiyor. Belgeyi "
    "daha sonra yeniden açıp kontrol edin.");
const QString kPrepareNotResent = QStringLiteral("E-belge yeniden hazırlanmadı.");
const QString kConnected = QStringLiteral("Entegratör bağlantısı doğrulandı / ");
const QString kNotConnected = QStringLiteral("Entegratör bağlantıyı doğrulamadı.");

using AnswerReader::Kind;

// What the documents view shows of a saved sale, proforma or invoice draft.
const AnswerReader::Fields &kDocumentFields = SalesAnswers::document();

// What the sale's review shows of a calculation: its totals and lines, the
// customer, the warehouse and the terms; a save carries its hash.
const AnswerReader::Fields &kCalculationFields = SalesAnswers::calculation();

// What the company page shows of the saved settings; "revision" goes back
// with the next save.
const AnswerReader::Fields &kCompanyFields = SalesAnswers::company();

// The settings as they are read: what the page shows and edits, and the
// revision the next save goes with; a record without some of them shows
// their defaults.
const AnswerReader::Fields &kCompanyReadFields = SalesAnswers::companyRead();

// What the documents view shows of an electronic document; its id names it
// in the send and query paths.
const AnswerReader::Fields &kEDocumentFields = SalesAnswers::eDocument();

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The company page's names of what a save of the settings sends, in the
// page's order: the profile, the integration, then the account.
const QList<QPair<QString, QString>> &companyLabels()
{
    static const QList<QPair<QString, QString>> labels {
        { QStringLiteral("legal_name"), QStringLiteral("Firma ticari unvanı") },
        { QStringLiteral("tax_number"), QStringLiteral("Vergi numarası / TCKN") },
        { QStringLiteral("tax_office"), QStringLiteral("Vergi dairesi") },
        { QStringLiteral("is_demo"), QStringLiteral("Veri türü") },
        { QStringLiteral("address"), QStringLiteral("Açık adres") },
        { QStringLiteral("city"), QStringLiteral("İl") },
        { QStringLiteral("district"), QStringLiteral("İlçe") },
        { QStringLiteral("postal_code"), QStringLiteral("Posta kodu") },
        { QStringLiteral("country"), QStringLiteral("Ülke") },
        { QStringLiteral("phone"), QStringLiteral("Telefon") },
        { QStringLiteral("email"), QStringLiteral("E-posta") },
        { QStringLiteral("website"), QStringLiteral("Web sitesi") },
        { QStringLiteral("provider"), QStringLiteral("Entegratör") },
        { QStringLiteral("environment"), QStringLiteral("Ortam") },
        { QStringLiteral("efatura_enabled"), QStringLiteral("E-Fatura") },
        { QStringLiteral("earsiv_enabled"), QStringLiteral("E-Arşiv") },
        { QStringLiteral("invoice_prefix"), QStringLiteral("Entegratör fatura serisi") },
        { QStringLiteral("sender_alias"), QStringLiteral("Gönderici birimi etiketi") },
        { QStringLiteral("username"), QStringLiteral("Servis kullanıcı adı") },
        { QStringLiteral("credentials_configured"), QStringLiteral("Servis hesabı") },
    };
    return labels;
}

// The company page's name of a key of the settings ("profile.phone").
QString companyLabel(const QString &key)
{
    const QString leaf = key.section(QLatin1Char('.'), -1);
    for (const auto &[name, label] : companyLabels()) {
        if (name == leaf)
            return label;
    }
    return leaf;
}

QString companyLabels(const QStringList &keys)
{
    QStringList names;
    for (const QString &key : keys) {
        const QString label = companyLabel(key);
        if (!names.contains(label))
            names.append(label);
    }
    return names.join(QStringLiteral(", "));
}

// What the settings read again prove of the save `sent`, made on `base`:
// judged by the values the person changed, the account apart.
struct CompanyResend
{
    SentEdit::Judgement judged;
    // An account went with the save: its password is never answered.
    bool accountUnread = false;
    // Nor is its user name, where the settings do not carry one.
    bool userNameUnread = false;
};

CompanyResend judgeResentCompany(
    const QJsonObject &base, const QJsonObject &settings, const QJsonObject &sent)
{
    CompanyResend told;
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("company-settings"));
    QJsonObject values { { QStringLiteral("profile"), sent.value(QLatin1String("profile")) },
        { QStringLiteral("integration"), sent.value(QLatin1String("integration")) } };
    // An account stored, or the stored one removed, as asked: a change of
    // the account whatever it was before.
    QJsonObject before = base;
    if (sent.contains(QLatin1String("username"))) {
        told.accountUnread = true;
        told.userNameUnread = !settings.contains(QLatin1String("username"));
        values.insert(QStringLiteral("credentials_configured"), true);
        before.insert(QStringLiteral("credentials_configured"), QJsonValue::Null);
        if (!told.userNameUnread) {
            values.insert(QStringLiteral("username"), sent.value(QLatin1String("username")));
            before.insert(QStringLiteral("username"), QJsonValue::Null);
        }
    } else if (sent.value(QLatin1String("clear_credentials")).toBool()) {
        values.insert(QStringLiteral("credentials_configured"), false);
        before.insert(QStringLiteral("credentials_configured"), QJsonValue::Null);
    }
    const qint64 since = settings.value(QLatin1String("revision")).toInteger()
        - sent.value(QLatin1String("expected_revision")).toInteger();
    told.judged = SentEdit::judgeChange(before, values, settings, since, row.values());
    return told;
}

} // namespace

BusinessController::BusinessController(
    ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent)
    : AreaController(api, session, parent)
    , m_saver(saver)
{
    connect(session, &SessionManager::signedIn, this, &BusinessController::loadCompany);
}

bool BusinessController::master() const
{
    return session()->role() == QLatin1String("MASTER");
}

bool BusinessController::mayWorkEDocuments() const
{
    const QString role = session()->role();
    return role == QLatin1String("MASTER") || role == QLatin1String("ADMIN")
        || role == QLatin1String("MANAGER");
}

QString BusinessController::documentPath(const QString &action) const
{
    const QString id = ApiPath::segment(m_document.value(QStringLiteral("id")).toString());
    return id.isEmpty() ? QString() : kSales + QLatin1Char('/') + id + action;
}

QString BusinessController::eDocumentPath(const QString &action) const
{
    const QString id = ApiPath::segment(m_eDocument.value(QStringLiteral("id")).toString());
    return id.isEmpty() ? QString() : kEDocuments + id + action;
}

void BusinessController::finish()
{
    if (!setPending(!m_pendingPath.isEmpty() || !m_heldPrepare.isEmpty()))
        emit changed();
}

// ---------------------------------------------------------------------------
// The request frame

void BusinessController::call(const QByteArray &method, const QString &path,
    const QJsonObject &body, const Handler &onSuccess, AnswerReader::Shape shape,
    const std::function<void()> &onFailure, const std::optional<AnswerReader::Fields> &written,
    const AnswerReader::Fields &shown, bool list, const QString &advice, bool recordsNothing)
{
    if (!session()->authenticated() || path.isEmpty())
        return;
    const bool read = method == QByteArrayView("GET");
    const Answer answered = [this, onSuccess, onFailure, path, read, written, shown, list, advice](
                                const ApiResult &answer) {
        // A write answered with what cannot be its record may still have
        // been carried out: its outcome is unknown. An answer that lacks
        // what is shown of it is not used.
        const ApiResult result = written ? AnswerReader::written(answer, *written)
            : shown.isEmpty()            ? answer
                                         : AnswerReader::checked(answer, shown);
        if (read && list) {
            listAnswered(result);
        } else if (read) {
            // What the last write said stays, held or not.
            readAnswered(result);
        } else {
            writeOutcome(result, QString(), advice);
        }
        if (result.ok) {
            onSuccess(result.data.toObject());
        } else if (onFailure) {
            onFailure();
        } else if (result.uncertain && path.endsWith(QLatin1String("/send"))) {
            // The integrator may have the document: never send it twice.
            // Only a send that never left may say so in its own words.
            // The sentence names the document: it stays when the person
            // goes back to the list.
            m_eDocument.insert(QStringLiteral("status"), QStringLiteral("UNKNOWN"));
            const bool neverLeft = WriteOutcome::of(result) == WriteOutcome::Kind::NotSent;
            const QString number
                = m_document.value(QStringLiteral("document_no")).toString().trimmed();
            if (neverLeft)
                setMessage(
                    message() + (number.isEmpty() ? kDoNotResend : kNamedDoNotResend.arg(number)));
            else
                setMessage(number.isEmpty() ? kSendMayHaveGone : kNamedSendMayHaveGone.arg(number));
            // Whether it went is not known: neither sent nor refused.
            if (!neverLeft)
                markUnknown();
        } else if (WriteOutcome::unknown(result) && path.endsWith(QLatin1String("/e-document"))) {
            // The electronic document may have been made: the prepare is
            // held, the document read again, and what it proves of the
            // prepare is told. Sent again, a prepare could make a second
            // one: it waits for a read that answers.
            markUnknown();
            m_heldPrepare = path;
            m_prepareSaid = message();
            setRetryLooks(true);
            checkPrepared(path);
        }
        finish();
    };
    if (recordsNothing)
        query(path, body, answered, shape);
    else
        send(method, path, body, answered, shape);
}

void BusinessController::write(const QByteArray &method, const QString &path,
    const QJsonObject &body, const AnswerReader::Fields &fields, const Handler &onSuccess,
    const QString &advice)
{
    call(method, path, body, onSuccess, AnswerReader::Shape::Object, {}, fields, {}, false, advice);
}

// ---------------------------------------------------------------------------
// Company

void BusinessController::loadCompany()
{
    const bool full = master();
    // The settings go back with their revision at the next save: read with
    // the kinds a save answers with.
    call(
        "GET", full ? kCompanySettings : kCompanyProfile, QJsonObject(),
        [this, full](const QJsonObject &answer) {
            m_company = full ? answer.toVariantMap()
                             : QVariantMap { { QStringLiteral("profile"), answer.toVariantMap() } };
            // The settings offered beside a refused or unknown edit are now
            // the page's: what was said of the edit no longer stands.
            if (!m_newerCompany.isEmpty() && !pending())
                setOutcome(false, kCompanyNewerOpened);
            m_newerCompany.clear();
            m_newerCompanyUnknown = false;
            emit companyLoaded();
        },
        AnswerReader::Shape::Object, {}, std::nullopt,
        full ? kCompanyReadFields : AnswerReader::Fields {});
}

void BusinessController::saveCompany(const QVariantMap &profile, const QVariantMap &integration,
    const QString &username, const QString &password, bool clear)
{
    if (busy() || pending() || !master())
        return;
    QJsonObject body {
        { QStringLiteral("expected_revision"),
            m_company.value(QStringLiteral("revision")).toInt() },
        { QStringLiteral("profile"), QJsonObject::fromVariantMap(profile) },
        { QStringLiteral("integration"), QJsonObject::fromVariantMap(integration) },
        { QStringLiteral("clear_credentials"), clear },
    };
    if (!username.isEmpty() || !password.isEmpty()) {
        body.insert(QStringLiteral("username"), username);
        body.insert(QStringLiteral("password"), password);
    }
    // Held like a sale: an answer that cannot be the settings record leaves
    // the save's outcome unknown, and `retry` sends the same request.
    m_pendingMethod = "PUT";
    m_pendingBody = body;
    m_pendingPath = kCompanySettings;
    m_companyBase = QJsonObject::fromVariantMap(m_company);
    m_companyResent = false;
    m_companyCarried = false;
    m_companyLooks = false;
    m_documentResent = false;
    writeFor(kCompanyRecord, QStringLiteral("Şirket ayarları"));
    sendPending();
}

void BusinessController::testConnection()
{
    if (busy() || !master())
        return;
    // A test of the connection records nothing.
    call(
        "POST", kIntegrationTest, QJsonObject(),
        [this](const QJsonObject &answer) {
            const bool connected = answer.value(QStringLiteral("connected")) == QJsonValue(true);
            setOutcome(!connected,
                connected ? kConnected
                        + answer.value(QStringLiteral("environment")).toVariant().toString()
                          : kNotConnected);
        },
        AnswerReader::Shape::Object, {}, std::nullopt, {}, false, {}, true);
}

// ---------------------------------------------------------------------------
// Sale drafts and writes

void BusinessController::preview(const QVariantMap &fields)
{
    if (busy() || pending() || !session()->canCommerce())
        return;
    m_draft = QJsonObject();
    m_calculation.clear();
    clearMovedPrices();
    const QJsonObject shown = QJsonObject::fromVariantMap(fields);
    if (refusesUnpriced(shown))
        return;
    calculate(shown, false);
}

void BusinessController::calculate(const QJsonObject &shown, bool again)
{
    m_shown = shown;
    const QJsonObject body = LinePrices::sent(shown);
    call(
        "POST", kSales + QStringLiteral("/calculate"), body,
        [this, body, shown, again](const QJsonObject &answer) {
            m_calculation = answer.toVariantMap();
            m_draft = body;
            m_draft.insert(
                QStringLiteral("expected_hash"), answer.value(QStringLiteral("expected_hash")));
            // A line whose card moved since it was entered is told at the
            // line, and the sale waits until the person takes the new price.
            takeMovedPrices(shown, answer, again);
            if (!again)
                emit previewed();
        },
        AnswerReader::Shape::Object, {}, std::nullopt, kCalculationFields, false, {}, true);
}

void BusinessController::movedPriceTaken(int index, const QString &price, const QJsonValue &version)
{
    LinePrices::takeShown(m_shown, index, price, version);
    // The line goes with the version of the price confirmed: the token of
    // the calculation is asked for the draft as it now goes.
    if (version.isDouble() && !m_draft.isEmpty()) {
        m_draft = QJsonObject();
        calculate(m_shown, true);
    }
}

void BusinessController::calculationOutdated()
{
    m_draft = QJsonObject();
    m_calculation.remove(QStringLiteral("expected_hash"));
}

void BusinessController::save()
{
    if (busy() || pending() || m_draft.isEmpty() || pricesToConfirm() > 0)
        return;
    m_pendingBody = m_draft;
    m_pendingBody.insert(QStringLiteral("idempotency_key"), newKey());
    m_pendingPath = kSales;
    // A new sale, named by its kind and customer until it has a number.
    const QString customer = m_calculation.value(QStringLiteral("customer_snapshot"))
                                 .toMap()
                                 .value(QStringLiteral("name"))
                                 .toString();
    const QString kind
        = m_draft.value(QLatin1String("kind")).toString() == QLatin1String("PROFORMA")
        ? QStringLiteral("Proforma")
        : QStringLiteral("Satış");
    writeFor(QString(), customer.isEmpty() ? kind : kind + QStringLiteral(" · ") + customer);
    sendPending();
}

void BusinessController::invoice()
{
    if (busy() || pending()
        || m_document.value(QStringLiteral("kind")).toString() != QLatin1String("SALE"))
        return;
    const QString path = documentPath(QStringLiteral("/invoice"));
    if (path.isEmpty())
        return;
    m_pendingBody = QJsonObject { { QStringLiteral("idempotency_key"), newKey() } };
    m_pendingPath = path;
    m_saleInvoice.clear();
    writeFor(m_document.value(QStringLiteral("id")).toString(),
        m_document.value(QStringLiteral("document_no")).toString());
    sendPending();
}

QString BusinessController::invoicedSale(const QString &path)
{
    static const QString action = QStringLiteral("/invoice");
    return path.startsWith(kSales + QLatin1Char('/')) && path.endsWith(action)
            && path != kSales + action
        ? path.chopped(action.size())
        : QString();
}

void BusinessController::readSaleInvoice(const QString &salePath, bool beforeResend)
{
    send("GET", salePath, QJsonObject(), [this, salePath, beforeResend](const ApiResult &answer) {
        const ApiResult read = AnswerReader::checked(answer, kDocumentFields);
        const QJsonObject sale = read.data.toObject();
        const QString invoiceId = sale.value(QLatin1String("invoice_id")).toString();
        const QString invoiceNo = sale.value(QLatin1String("invoice_no")).toString();
        if (!read.ok || invoiceId.isEmpty() || invoiceNo.isEmpty()) {
            if (beforeResend && read.ok) {
                // The sale has no invoice: the same request goes again, by
                // its key.
                sendPending();
                return;
            }
            if (beforeResend) {
                setOutcome(true, kSaleUnread.arg(read.message));
                markUnknown();
            }
            finish();
            return;
        }
        // The sale has its invoice: nothing is sent (again), and the
        // invoice is told by its number, opened on the person's word.
        if (beforeResend) {
            m_pendingBody = QJsonObject();
            m_pendingPath.clear();
        }
        const QString saleNo = sale.value(QLatin1String("document_no")).toString();
        // The sale shows as it stands: with its invoice, and no other offered.
        if (m_document.value(QStringLiteral("id")) == sale.value(QLatin1String("id")).toVariant())
            m_document = sale.toVariantMap();
        m_saleInvoice = QVariantMap { { QStringLiteral("id"), invoiceId },
            { QStringLiteral("document_no"), invoiceNo }, { QStringLiteral("sale_no"), saleNo } };
        setOutcome(true,
            (beforeResend ? kSaleInvoicedBeforeResend : kSaleInvoiced).arg(saleNo, invoiceNo));
        if (beforeResend)
            markUnknown();
        finish();
    });
}

bool BusinessController::companySaveHeld() const
{
    return pending() && m_pendingPath == kCompanySettings;
}

void BusinessController::retry()
{
    if (busy() || !pending())
        return;
    // A held prepare is looked for again, never sent again.
    if (!m_heldPrepare.isEmpty()) {
        checkPrepared(m_heldPrepare);
        return;
    }
    if (m_pendingPath.isEmpty())
        return;
    // A resend refused whose look failed is looked at again, never sent.
    if (m_pendingPath == kCompanySettings && m_companyLooks) {
        checkResentCompany(m_pendingBody);
        return;
    }
    m_companyResent = m_pendingPath == kCompanySettings;
    m_documentResent = !m_companyResent;
    // A sale is invoiced once: before its invoice goes again, the sale is
    // read, and an invoice it has by now is told instead.
    const QString sale = invoicedSale(m_pendingPath);
    if (!sale.isEmpty()) {
        readSaleInvoice(sale, true);
        return;
    }
    sendPending();
}

void BusinessController::sendPending()
{
    writeSent();
    {
        // `send` announces the held write with the request.
        const QSignalBlocker quiet(this);
        setPending(!m_pendingPath.isEmpty());
    }
    if (m_pendingPath == kCompanySettings) {
        sendCompany();
        return;
    }
    const QString path = m_pendingPath;
    const bool resent = std::exchange(m_documentResent, false);
    send("POST", m_pendingPath, m_pendingBody, [this, path, resent](const ApiResult &answer) {
        const ApiResult result = AnswerReader::written(answer, kDocumentFields);
        writeOutcome(result, kDocumentSaved, kDocumentAdvice);
        // Sent again, the answer may be the one the server kept under the
        // write's key since its first send: what came after it is told.
        if (result.ok && resent)
            tellSinceDocument(WriteTable::rowFor("POST", path), result.data.toObject());
        if (result.ok) {
            m_document = result.data.toObject().toVariantMap();
            m_eDocument.clear();
            m_eDocumentUnread = false;
            m_draft = QJsonObject();
            m_calculation.clear();
            clearMovedPrices();
            m_pendingBody = QJsonObject();
            m_pendingPath.clear();
            emit documentLoaded();
            emit saved();
            // An invoice sent again is answered by its key as first made,
            // and may have an electronic document by now: it shows as the
            // server holds it.
            if (resent
                && m_document.value(QStringLiteral("kind")).toString() == QLatin1String("INVOICE"))
                readEDocument(documentPath(QStringLiteral("/e-document")));
        } else if (!result.uncertain) {
            // Definitely not written: the draft or the sale stays for a new try.
            m_pendingBody = QJsonObject();
            m_pendingPath.clear();
            // Refused because the sale changed after its calculation (a card
            // price moved, say): neither the draft nor a price confirmed on
            // it is offered for saving again until a new calculation.
            if (path == kSales && result.status == 409) {
                calculationOutdated();
                withdrawConfirmations();
            }
            // A sale sent again under its key and refused: the key made
            // nothing, and the sales list is read as it now stands.
            if (path == kSales && resent) {
                finish();
                readRefused(kSales + QStringLiteral("?search=&page=1&page_size=")
                        + QString::number(PageSize),
                    result, AnswerReader::Shape::Envelope, [this](const QJsonObject &page) {
                        // The sales as they now stand replace the list shown.
                        const std::optional<ListEnvelope> list
                            = AnswerReader::envelope(page, PageSize);
                        if (!list)
                            return;
                        ++m_generation;
                        m_documents = list->items.toVariantList();
                        m_page = list->page.value_or(1);
                        m_total = list->total;
                        m_documentsSent = list->sent;
                    });
                return;
            }
            // An invoice refused because the sale has one: that invoice is
            // read from the sale and told.
            if (result.status == 409 && !invoicedSale(path).isEmpty()) {
                readSaleInvoice(invoicedSale(path), false);
                return;
            }
        }
        finish();
    });
}

void BusinessController::tellSinceDocument(const WriteTable::Row *row, const QJsonObject &answer)
{
    const QString segment
        = ApiPath::segment(answer.value(QLatin1String("id")).toVariant().toString());
    if (!row || segment.isEmpty())
        return;
    SentEdit::Rules rules = row->values();
    rules.only = row->carried;
    const QString said = message();
    send("GET", kSales + QLatin1Char('/') + segment, QJsonObject(),
        [this, answer, rules, said](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, kDocumentFields);
            // Unread, the document tells nothing more: the write is saved.
            if (!result.ok) {
                finish();
                return;
            }
            const QJsonObject now = result.data.toObject();
            const SentEdit::Judgement judged = SentEdit::judgeReplay(answer, now, rules);
            if (!judged.followed) {
                finish();
                return;
            }
            static const QHash<QString, QString> labels {
                { QStringLiteral("kind"), QStringLiteral("tür") },
                { QStringLiteral("source_sale_id"), QStringLiteral("kaynak satış") },
                { QStringLiteral("document_no"), QStringLiteral("belge no") },
                { QStringLiteral("status"), QStringLiteral("durum") },
                { QStringLiteral("reversed_by"), QStringLiteral("iptal belgesi") },
            };
            QStringList held;
            for (const QString &key : judged.since) {
                const QJsonValue value = now.value(key);
                const QString text = value.isNull() || value.isUndefined()
                    ? QStringLiteral("yok")
                    : QStringLiteral("“") + value.toVariant().toString() + QStringLiteral("”");
                held.append(labels.value(key, key) + QLatin1Char(' ') + text);
            }
            setOutcome(false, said + kDocumentChangedSince.arg(held.join(QStringLiteral(", "))));
            if (m_document.value(QStringLiteral("id"))
                == now.value(QLatin1String("id")).toVariant())
                m_document = now.toVariantMap();
            finish();
        });
}

void BusinessController::sendCompany()
{
    const QJsonObject sent = m_pendingBody;
    send(m_pendingMethod, m_pendingPath, m_pendingBody, [this, sent](const ApiResult &answer) {
        const ApiResult result = AnswerReader::written(answer, kCompanyFields);
        writeOutcome(result, kCompanySaved, kCompanyAdvice);
        if (WriteOutcome::unknown(result))
            m_companyCarried = true;
        // A resend refused is no outcome of its own: the save stays held
        // until the settings read tell what became of it.
        const bool resentConflict = !result.ok && !result.uncertain && result.status == 409
            && std::exchange(m_companyResent, false);
        if ((result.ok || !result.uncertain) && !resentConflict) {
            m_pendingMethod.clear();
            m_pendingBody = QJsonObject();
            m_pendingPath.clear();
        }
        if (result.ok) {
            m_company = result.data.toObject().toVariantMap();
            m_newerCompany.clear();
            m_newerCompanyUnknown = false;
            {
                // Handlers of `companyLoaded` already see no save held;
                // `finish` announces it.
                const QSignalBlocker quiet(this);
                setPending(false);
            }
            emit companyLoaded();
        }
        // The settings carry the revision they were read at, and no key: a
        // send taken before the answer was lost makes the same settings sent
        // again a conflict, and so does another person's change in between.
        // The settings are read again to tell which.
        // The read goes before the end of this answer is announced, so the
        // page sees the save's check under way, not a failure.
        if (resentConflict) {
            m_companyLooks = true;
            setOutcome(true, kCompanyResentConflict);
            checkResentCompany(sent);
        }
        finish();
    });
}

void BusinessController::checkResentCompany(const QJsonObject &sent)
{
    const QJsonObject base = m_companyBase;
    call(
        "GET", kCompanySettings, QJsonObject(),
        [this, sent, base](const QJsonObject &settings) {
            // Read: the save is held no longer.
            const bool carried = m_companyCarried;
            m_companyLooks = false;
            m_companyCarried = false;
            m_pendingMethod.clear();
            m_pendingBody = QJsonObject();
            m_pendingPath.clear();
            const CompanyResend told = judgeResentCompany(base, settings, sent);
            const SentEdit::Judgement &judged = told.judged;
            if (!carried) {
                // No send of it reached the server: whatever the settings
                // hold, another account's write put it there.
                m_newerCompany = settings.toVariantMap();
                m_newerCompanyUnknown = false;
                setOutcome(true,
                    (judged.verdict == SentEdit::Verdict::Saved ? kCompanyNotSentSame
                                                                : kCompanyResentNotSaved
                                + kCompanyDiffers.arg(companyLabels(judged.lacking)))
                        + kCompanyOpenNewer);
                return;
            }
            if (judged.verdict != SentEdit::Verdict::Saved) {
                // The edit stays in the form; the settings read are offered.
                m_newerCompany = settings.toVariantMap();
                m_newerCompanyUnknown = judged.verdict != SentEdit::Verdict::NotSaved;
                QString said = m_newerCompanyUnknown
                    ? kCompanyResentUnknown.arg(companyLabels(judged.lacking))
                    : kCompanyResentNotSaved + kCompanyDiffers.arg(companyLabels(judged.lacking));
                if (sent.contains(QLatin1String("username")))
                    said += kCompanyTypeAccount;
                setOutcome(true, said + kCompanyOpenNewer);
                if (m_newerCompanyUnknown)
                    markUnknown();
                return;
            }
            m_company = settings.toVariantMap();
            if (told.accountUnread) {
                setOutcome(true,
                    kCompanyAccountUnknown.arg(
                        told.userNameUnread ? kServiceAccount : kServicePassword));
                markUnknown();
            } else if (!judged.since.isEmpty()) {
                setOutcome(false, kCompanyResentFollowedNamed.arg(companyLabels(judged.since)));
            } else {
                setOutcome(false, judged.followed ? kCompanyResentFollowed : kCompanyResentSaved);
            }
            emit companyLoaded();
        },
        AnswerReader::Shape::Object,
        [this] {
            // The look proves nothing: the save stays held, and its retry
            // looks again.
            setOutcome(true, kCompanyResentUnread);
            markUnknown();
        },
        std::nullopt, kCompanyReadFields);
}

void BusinessController::invalidate()
{
    if (pending())
        return;
    clearUnpriced();
    m_draft = QJsonObject();
    m_calculation.clear();
    clearMovedPrices();
    emit changed();
}

void BusinessController::clearDraft()
{
    if (busy() || pending())
        return;
    m_document.clear();
    m_saleInvoice.clear();
    m_eDocument.clear();
    m_eDocumentUnread = false;
    m_draft = QJsonObject();
    m_calculation.clear();
    clearMovedPrices();
    setMessage(QString());
    writeAnswered();
    emit changed();
}

// ---------------------------------------------------------------------------
// The sales list and one document

void BusinessController::loadDocuments(const QString &query, int page, const QString &kind)
{
    if (!session()->canCommerce())
        return;
    QString target = kSales + QStringLiteral("?search=") + ApiPath::queryValue(query)
        + QStringLiteral("&page=") + QString::number(page < 2 ? 1 : page)
        + QStringLiteral("&page_size=") + QString::number(PageSize);
    if (!kind.isEmpty())
        target += QStringLiteral("&kind=") + ApiPath::queryValue(kind);
    const int generation = ++m_generation;
    m_documentsQuery.ask(target);
    call(
        "GET", target, QJsonObject(),
        [this, generation](const QJsonObject &answer) {
            if (generation != m_generation)
                return;
            const ListEnvelope list = *AnswerReader::envelope(answer, PageSize);
            m_documents = list.items.toVariantList();
            m_page = list.page.value_or(1);
            m_total = list.total;
            m_documentsSent = list.sent;
            m_documentsQuery.answered();
        },
        AnswerReader::Shape::Envelope,
        [this, generation] {
            // The documents of another search, kind or page are not shown under it.
            if (generation != m_generation || m_documentsQuery.fail())
                return;
            m_documents.clear();
            m_documentsSent = 0;
        },
        std::nullopt, {}, true);
}

void BusinessController::openDocument(const QString &id)
{
    if (busy() || pending())
        return;
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return;
    call(
        "GET", kSales + QLatin1Char('/') + segment, QJsonObject(),
        [this](const QJsonObject &answer) {
            // A document opened shows none of the outcomes of another one,
            // nor of its own earlier opening.
            setOutcome(false, QString());
            m_document = answer.toVariantMap();
            m_saleInvoice.clear();
            m_eDocument.clear();
            m_eDocumentUnread = false;
            emit documentLoaded();
            if (m_document.value(QStringLiteral("kind")).toString() == QLatin1String("INVOICE"))
                readEDocument(documentPath(QStringLiteral("/e-document")));
        },
        AnswerReader::Shape::Object,
        [this, id] {
            // The document asked for could not be read. Read again, the one
            // on screen stays as it was last read; another one shown before
            // must not stay on screen with its actions under the error.
            if ((m_document.isEmpty() && m_eDocument.isEmpty())
                || m_document.value(QStringLiteral("id")).toString() == id)
                return;
            m_document.clear();
            m_eDocument.clear();
            m_eDocumentUnread = false;
            emit documentLoaded();
        },
        std::nullopt, kDocumentFields);
}

void BusinessController::readEDocument(const QString &documentPath)
{
    if (documentPath.isEmpty())
        return;
    send("GET", documentPath, QJsonObject(), [this](const ApiResult &answer) {
        // Its status decides what may be done with it: prepared, sent or queried.
        const ApiResult result = AnswerReader::checked(answer, kEDocumentFields);
        m_eDocumentUnread = !result.ok && result.status != 404;
        if (result.ok) {
            m_eDocument = result.data.toObject().toVariantMap();
        } else if (result.status != 404) {
            // 404: the invoice has no electronic document yet.
            readAnswered(result);
        }
        finish();
    });
}

void BusinessController::checkPrepared(const QString &documentPath)
{
    const QJsonObject sent = m_prepareSent;
    const QDateTime sentAt = m_prepareSentAt;
    send("GET", documentPath, QJsonObject(), [this, sent, sentAt](const ApiResult &answer) {
        const ApiResult result = AnswerReader::checked(answer, kEDocumentFields);
        const QString said = m_prepareSaid;
        // Only a read that answers tells anything: until then the prepare
        // stays held, its sentence with what went wrong with the read.
        const bool answered = result.ok || result.status == 404;
        if (answered) {
            m_heldPrepare.clear();
            setRetryLooks(false);
        }
        if (result.status == 404) {
            // None yet: the server may still be making it.
            setOutcome(true, said + kPrepareNotYet);
            markUnknown();
        } else if (!result.ok) {
            tellHeld(true,
                WriteOutcome::lookFailed(said, result, kPrepareNotResent,
                    QStringLiteral("E-belge durumunu yeniden oku")));
            markUnknown();
        } else {
            const QJsonObject record = result.data.toObject();
            m_eDocument = record.toVariantMap();
            SentEdit::Proof proof = WriteTable::row(QStringLiteral("e-document-prepare")).proof();
            proof.sentAt = sentAt;
            switch (SentEdit::judgeCreate(sent, record, proof).verdict) {
            case SentEdit::Verdict::Saved:
                setOutcome(false, kPrepareFound);
                break;
            case SentEdit::Verdict::Other:
            case SentEdit::Verdict::NotSaved:
                setOutcome(true, kPrepareOther);
                break;
            case SentEdit::Verdict::Unknown:
                setOutcome(true, kPrepareUnknown);
                markUnknown();
                break;
            }
        }
        finish();
    });
}

void BusinessController::savePdf(const QUrl &file)
{
    // Only a local file: a web address or a content document sends nothing.
    if (busy() || m_document.isEmpty() || !file.isLocalFile())
        return;
    const QString path = documentPath(QStringLiteral("/pdf"));
    if (path.isEmpty())
        return;
    transfer(
        "GET", path, QByteArray(), QByteArray(), "application/pdf",
        [this, file](const ApiResult &result) {
            // The saved file is the user's own outcome: the reads after it keep it.
            writeOutcome(result, result.message);
            if (result.ok) {
                // Only a PDF replaces the user's file.
                const bool isPdf = result.raw.startsWith("%PDF-");
                const bool written = isPdf && m_saver->save(file, result.raw);
                setOutcome(!written, written ? kPdfSaved : (isPdf ? kPdfNotSaved : kNotPdf));
            }
            finish();
        },
        PdfDeadlineMs);
}

// ---------------------------------------------------------------------------
// Electronic documents

void BusinessController::prepareEDocument(const QString &kind, const QString &alias)
{
    if (busy() || pending() || !mayWorkEDocuments() || m_eDocumentUnread
        || m_document.value(QStringLiteral("kind")).toString() != QLatin1String("INVOICE"))
        return;
    // Held under the invoice's number when its answer is lost.
    writeFor(m_document.value(QStringLiteral("id")).toString(),
        m_document.value(QStringLiteral("document_no")).toString());
    const QJsonObject body { { QStringLiteral("kind"), kind },
        { QStringLiteral("receiver_alias"),
            alias.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(alias) } };
    m_prepareSent = body;
    m_prepareSentAt = api()->serverNow();
    writeSent();
    write(
        "POST", documentPath(QStringLiteral("/e-document")), body, kEDocumentFields,
        [this](const QJsonObject &answer) {
            m_eDocument = answer.toVariantMap();
            setMessage(kEDocumentPrepared);
        },
        kEDocumentAdvice);
}

void BusinessController::sendEDocument(bool confirmLive)
{
    if (busy() || m_eDocument.isEmpty() || !mayWorkEDocuments())
        return;
    const QJsonObject body { { QStringLiteral("confirm_send"), true },
        { QStringLiteral("confirm_live"), confirmLive } };
    write("POST", eDocumentPath(QStringLiteral("/send")), body, kEDocumentFields,
        [this](const QJsonObject &answer) {
            m_eDocument = answer.toVariantMap();
            setMessage(kSendOutcome + answer.value(QStringLiteral("status")).toString());
        });
}

void BusinessController::queryEDocument()
{
    if (busy() || m_eDocument.isEmpty() || !mayWorkEDocuments())
        return;
    // The query records nothing: an answer that is not the record is a
    // failed read, never a write that may have been done.
    call(
        "POST", eDocumentPath(QStringLiteral("/query")), QJsonObject(),
        [this](const QJsonObject &answer) { m_eDocument = answer.toVariantMap(); },
        // Asking the integrator for the document's state is a look-up.
        AnswerReader::Shape::Object, {}, std::nullopt, kEDocumentFields, false, {}, true);
}

// ---------------------------------------------------------------------------
// End of a session

void BusinessController::setDocument(const QVariantMap &document)
{
    m_document = document;
    emit changed();
    emit documentLoaded();
}

void BusinessController::dropSessionState()
{
    setOutcome(false, QString());
    m_total = 0;
    m_documentsSent = 0;
    m_page = 1;
    ++m_generation;
    m_company.clear();
    m_newerCompany.clear();
    m_newerCompanyUnknown = false;
    m_companyBase = QJsonObject();
    m_companyCarried = false;
    m_companyLooks = false;
    m_calculation.clear();
    m_document.clear();
    m_saleInvoice.clear();
    m_eDocument.clear();
    m_eDocumentUnread = false;
    m_documents.clear();
    m_documentsQuery.clear();
    m_draft = QJsonObject();
    m_shown = QJsonObject();
    clearMovedPrices();
    m_pendingMethod.clear();
    m_pendingBody = QJsonObject();
    m_pendingPath.clear();
    m_heldPrepare.clear();
    m_prepareSaid.clear();
    setRetryLooks(false);
    writeAnswered();
    finish();
    emit reset();
}
