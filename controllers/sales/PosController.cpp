#include "PosController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "PosRows.h"
#include "SalesAnswers.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QJsonArray>
#include <QUuid>

namespace {

const QString kSettings = QStringLiteral("/api/v1/pos/settings");
const QString kSales = QStringLiteral("/api/v1/sales/");
const QString kReceipts = QStringLiteral("/api/v1/pos/receipts/");

const QString kPrepared = QStringLiteral("PREPARED");
// What the settings panel shows of the saved settings; "revision" goes back
// with the next save.
const AnswerReader::Fields &kSettingsFields = SalesAnswers::posSettings();
// The settings as they are read: they go back with their revision.
const AnswerReader::Fields &kSettingsReadFields = SalesAnswers::posSettingsRead();
// A sale's receipt as it is read (empty while the sale has none): its
// status decides what is offered (cancel a prepared one, recover one whose
// sending is unknown) and its id names it to the bridge.
const AnswerReader::Fields &kReceiptFields = SalesAnswers::receipt();
// Writes that may have been carried out: what to look at before doing them again.
const QString kSettingsAdvice
    = QStringLiteral("Ayarları yeniden açıp kontrol edin, gerekirse yeniden kaydedin.");
const QString kReceiptAdvice
    = QStringLiteral("Fişi yeniden açıp durumunu kontrol edin; yeniden göndermeyin.");
// A prepare whose answer was lost, told from the sale's receipt read again.
const QString kPrepareFound
    = QStringLiteral("Önceki gönderimle fiş hazırlanmış: satışın fişi gönderiminizden sonra "
                     "gönderdiğiniz ödemeyle hazırlandı. Yazarkasaya göndermeye hazır.");
const QString kPrepareOther = QStringLiteral(
    "Satışın fişi gönderiminizden önce başka bir işlemle hazırlanmış; sizin "
    "gönderiminiz yeni bir fiş yapmadı. Fişin ödemesini ve durumunu kontrol edin.");
const QString kPrepareUnknown = QStringLiteral(
    "Önceki gönderimin sonucu bilinmiyor: satışın fişi gönderdiğinizden farklı (ödeme veya "
    "durum); sizin gönderiminizle mi başka bir işlemle mi hazırlandığı bilinmiyor. Fişin "
    "ödemesini ve durumunu kontrol edin.");
const QString kPrepareNotYet = QStringLiteral(
    " Satışın fişi henüz görünmüyor; hazırlanıp hazırlanmadığı bilinmiyor. Satışı daha sonra "
    "yeniden açıp kontrol edin.");
// A cancel whose answer was lost: the receipt read again shows a status,
// and not who set it.
const QString kCancelHeld = QStringLiteral(
    " Fiş şu an iptal edilmiş görünüyor, ama iptalin sizin gönderiminizle mi başka bir işlemle mi "
    "yapıldığı bilinmiyor.");
const QString kCancelOther = QStringLiteral(
    " Fiş şu an başka bir durumda (%1); iptalinizin sonucu bilinmiyor: hiç yapılmamış ya da "
    "ardından başka bir işlemle değişmiş olabilir.");
// A claim whose answer was lost: the receipt read again shows a status,
// but the device never had the basket.
const QString kClaimShown = QStringLiteral(
    " Fiş sunucuda şu an “%1” durumunda; bu denemenin sonucu bilinmiyor. Fişi yeniden "
    "göndermeyin; durumunu cihazdan sorgulayın.");
const QString kSending = QStringLiteral("SENDING");
const QString kUnknown = QStringLiteral("UNKNOWN");
const QString kCompleted = QStringLiteral("COMPLETED");

const QString kSettingsSaved
    = QStringLiteral("Yazarkasa ayarları kaydedildi. Fiş ayrıca onaylanarak gönderilir.");
const QString kSettingsResentSaved = QStringLiteral(
    "Önceki gönderim kaydedilmiş: yazarkasa ayarları sunucudaki hâliyle yeniden okundu.");
const QString kSettingsResentFollowed = QStringLiteral(
    "Önceki gönderim kaydedilmiş; ardından yazarkasa ayarları başka bir işlemle yeniden "
    "değişti. Ayarlar sunucudaki son hâliyle yeniden okundu; kontrol edin.");
const QString kSettingsResentNotSaved
    = QStringLiteral("Yazarkasa ayarları siz düzenlerken başka bir işlemle değişti; düzenlemeniz "
                     "kaydedilmedi ve formda duruyor. Ayarları yeniden açmak düzenlemenizi "
                     "bırakır.");
// The earlier send saved, and another change moved the values named.
const QString kSettingsResentFollowedNamed = QStringLiteral(
    "Önceki gönderim kaydedilmiş; ardından yazarkasa ayarları başka bir işlemle yeniden "
    "değişti (değişen: %1). Ayarlar sunucudaki son hâliyle yeniden okundu; kontrol edin.");
// More than one change since the edit's base, and the person's value is not
// held: saved and overwritten, or never saved.
const QString kSettingsResentUnknown = QStringLiteral(
    "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: yazarkasa ayarları siz "
    "düzenledikten sonra birden çok kez değişti ve sunucuda %1 başka bir değerde. Düzenlemeniz "
    "formda duruyor; ayarları yeniden açmak düzenlemenizi bırakır.");
const QString kSettingsResentUnread
    = QStringLiteral("Önceki gönderimin kaydedilip kaydedilmediği okunamadı; sonuç hâlâ "
                     "bilinmiyor ve hiçbir şey yeniden gönderilmedi. Aynı ayarları yeniden "
                     "kaydettiğinizde önce ayarlar okunur.");
// No send of the save reached the server: settings that hold the values sent
// were saved by another account.
const QString kSettingsNotSentSame = QStringLiteral(
    "Yazarkasa ayarları siz düzenlerken başka bir işlemle değişti ve girdiğiniz değerleri "
    "tutuyor; gönderiminiz sunucuya ulaşmadığından düzenlemeniz kaydedilmedi. Ayarlar "
    "sunucudaki hâliyle yeniden okundu.");
const QString kProbing = QStringLiteral("Windows bağlantısı ve cihazın mali bilgileri okunuyor…");
const QString kNoBridge
    = QStringLiteral("Token USB bağlantısı için Windows satış bilgisayarını kullanın.");
const QString kReceiptPrepared = QStringLiteral(
    "Fiş hazırlandı. Cihaza göndermeden önce tutarı ve ödeme türünü kontrol edin.");
const QString kResultOverdue
    = QStringLiteral("Yazarkasa sonucu bekleniyor. Cihazı kontrol edin; yeniden göndermeyin.");
const QString kCompletedReport = QStringLiteral("Yazarkasa fişi ve tahsilat doğrulandı.");
const QString kUnverifiedReport = QStringLiteral(
    "Cevap kaydedildi; ödeme/fiş tam doğrulanamadı. Yazarkasa geçmişini kontrol edin.");
const QString kCancelled = QStringLiteral("Gönderilmemiş hazırlık iptal edildi.");
const QString kOutputTooLarge = QStringLiteral("Yazarkasa cevabı sınırı aşıyor.");
const QString kDeviceRead
    = QStringLiteral("Mali cihaz bilgileri okundu. KDV/kısım eşleştirmesini kontrol edin.");
const QString kDeviceMissing = QStringLiteral(
    "Cihaz bağlı değil veya mali kısım/fiş limiti bilgisi eksik. USB, sürücü ve TokenX Connect "
    "ekranını kontrol edin.");
const QString kNotAcknowledged
    = QStringLiteral("Cihaz gönderimi doğrulamadı. Fişi tekrar göndermeyin; sonucu kontrol edin.");
const QString kBridgeFailed
    = QStringLiteral("Windows yazarkasa köprüsü başlatılamadı. Kurulum dosyasını kontrol edin.");
const QString kBridgeClosed
    = QStringLiteral("Yazarkasa bağlantısı kapandı. Gönderilmiş işlemin sonucunu kontrol edin.");

} // namespace

PosController::PosController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    m_resultTimer.setSingleShot(true);
    m_resultTimer.setInterval(ResultTimeoutMs);
    connect(&m_resultTimer, &QTimer::timeout, this, [this] {
        const RequestOwners::Answering answering(m_owners, m_bridgeOwner);
        markUnknown(kResultOverdue);
    });
    connect(session, &SessionManager::signedIn, this, &PosController::loadSettings);
    connect(session, &SessionManager::signedOut, this, &PosController::dropSessionState);
    connect(&m_bridge, &QProcess::readyReadStandardOutput, this,
        [this] { takeBridgeOutput(m_bridge.readAllStandardOutput()); });
    // The bridge's standard error carries nothing for the controller.
    connect(&m_bridge, &QProcess::readyReadStandardError, this,
        [this] { m_bridge.readAllStandardError(); });
    connect(&m_bridge, &QProcess::errorOccurred, this, &PosController::handleBridgeError);
    connect(&m_bridge, &QProcess::finished, this, &PosController::handleBridgeFinished);
}

PosController::~PosController()
{
    // The bridge's last signals would find the controller half gone.
    m_bridge.disconnect(this);
    if (m_bridge.state() != QProcess::NotRunning) {
        m_bridge.kill();
        m_bridge.waitForFinished(1000);
    }
}

bool PosController::pending() const
{
    const QString status = receiptStatus();
    return m_bridgeBusy || !m_pendingReport.isEmpty() || !m_heldPrepare.saleId.isEmpty()
        || status == kSending || status == kUnknown;
}

bool PosController::master() const
{
    return m_session->role() == QLatin1String("MASTER");
}

// ---------------------------------------------------------------------------
// Visits

QString PosController::beginVisit(const QString &name)
{
    const QString tag = m_owners.begin(name);
    emit changed();
    return tag;
}

void PosController::endVisit(const QString &tag)
{
    m_owners.end(tag);
}

// ---------------------------------------------------------------------------
// Requests

void PosController::request(const QByteArray &method, const QString &path, const QJsonObject &body,
    const Handler &onSuccess, bool allowNotFound, const AnswerReader::Fields &written,
    const FailureHandler &onFailure)
{
    if (!m_session->authenticated() || !m_session->canCommerce() || path.isEmpty())
        return;
    const int generation = m_generation;
    ++m_busyCount;
    emit changed();
    const bool write = method != QByteArrayView("GET");
    m_api->request(method, path, body, this,
        m_owners.owned([this, generation, onSuccess, allowNotFound, write, path, written,
                           onFailure](const ApiResult &answer) {
            if (generation != m_generation)
                return;
            const ApiResult result = write ? AnswerReader::written(answer, written)
                                           : AnswerReader::checked(answer, written);
            --m_busyCount;
            if (result.ok) {
                m_failed = false;
                onSuccess(result.data.toObject());
            } else if (allowNotFound && result.status == 404) {
                m_failed = false;
            } else if (onFailure && onFailure(result)) {
                return;
            } else {
                m_failed = true;
                m_message = write ? WriteOutcome::sentence(
                                result, path == kSettings ? kSettingsAdvice : kReceiptAdvice)
                                  : result.message;
                if (write && WriteOutcome::unknown(result))
                    m_unknownSentence = m_message;
                stampOutcome();
            }
            emit changed();
        }));
}

QString PosController::path(const QString &action) const
{
    const QString id = ApiPath::segment(m_receipt.value(QStringLiteral("id")).toString());
    return id.isEmpty() ? QString() : kReceipts + id + action;
}

QString PosController::salePath(const QString &saleId) const
{
    const QString id = ApiPath::segment(saleId);
    return id.isEmpty() ? QString() : kSales + id + QStringLiteral("/pos-receipt");
}

QString PosController::receiptStatus() const
{
    return m_receipt.value(QStringLiteral("status")).toString();
}

bool PosController::deviceConnected() const
{
    const QVariant connected = m_device.value(QStringLiteral("connected"));
    return connected.typeId() == QMetaType::Bool && connected.toBool();
}

QJsonObject PosController::fiscalDevice() const
{
    const QVariant limit = m_device.value(QStringLiteral("receipt_limit"));
    return QJsonObject {
        { QStringLiteral("terminal_id"), m_device.value(QStringLiteral("terminal_id")).toString() },
        { QStringLiteral("receipt_limit"),
            limit.isValid() ? QJsonValue::fromVariant(limit) : QJsonValue(QJsonValue::Null) },
        // Each section as its row is sent: what else the bridge read stays.
        { QStringLiteral("sections"),
            PosRows::cut(
                QJsonArray::fromVariantList(m_device.value(QStringLiteral("sections")).toList()),
                PosRows::deviceSection()) },
    };
}

// ---------------------------------------------------------------------------
// Settings

void PosController::loadSettings()
{
    // The settings go back with their revision at the next save.
    request(
        "GET", kSettings, QJsonObject(),
        [this](const QJsonObject &answer) {
            m_settings = answer.toVariantMap();
            emit settingsLoaded();
        },
        false, kSettingsReadFields);
}

void PosController::saveSettings(
    bool enabled, const QString &terminal, const QVariantList &departments)
{
    if (busy() || !master())
        return;
    const QJsonObject body {
        { QStringLiteral("expected_revision"),
            m_settings.value(QStringLiteral("revision")).toInt() },
        { QStringLiteral("enabled"), enabled },
        { QStringLiteral("terminal_id"), terminal.trimmed().toUpper() },
        // Each department as its row is sent, whatever the panel held.
        { QStringLiteral("departments"),
            PosRows::cut(QJsonArray::fromVariantList(departments), PosRows::department()) },
    };
    // The same settings saved again after a resend refused and a read that
    // failed: the settings are read again, nothing is sent.
    if (m_settingsLook && body == m_unknownSettings) {
        checkResentSettings(body, m_unknownSettingsBase);
        return;
    }
    request(
        "PUT", kSettings, body,
        [this](const QJsonObject &answer) {
            m_unknownSettings = QJsonObject();
            m_settingsCarried = false;
            m_settingsLook = false;
            m_settings = answer.toVariantMap();
            m_message = kSettingsSaved;
            stampOutcome();
            emit settingsLoaded();
        },
        false, kSettingsFields,
        [this, body](const ApiResult &result) {
            // The settings carry the revision they were read at, and no key:
            // sent again after the earlier send was saved, they are refused
            // as a conflict, as after another change.
            const QString version = QStringLiteral("expected_revision");
            const bool resent = result.status == 409 && !m_unknownSettings.isEmpty()
                && m_unknownSettings.value(version) == body.value(version);
            // A save that never left is held as well: refused when saved
            // again, the settings read tell whose they are.
            const WriteOutcome::Kind kind = WriteOutcome::of(result);
            const bool held
                = kind == WriteOutcome::Kind::Unknown || kind == WriteOutcome::Kind::NotSent;
            if (held && m_unknownSettings != body) {
                m_unknownSettings = body;
                m_unknownSettingsBase = QJsonObject::fromVariantMap(m_settings);
                m_settingsCarried = false;
            }
            if (kind == WriteOutcome::Kind::Unknown)
                m_settingsCarried = true;
            if (resent)
                checkResentSettings(body, m_unknownSettingsBase);
            return resent;
        });
}

namespace {

// The settings page's names of the settings' keys.
QString settingsLabels(const QStringList &keys)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("enabled"), QStringLiteral("Yazarkasaya gönderim") },
        { QStringLiteral("terminal_id"), QStringLiteral("Mali cihaz numarası") },
        { QStringLiteral("departments"), QStringLiteral("Departmanlar") },
    };
    QStringList names;
    for (const QString &key : keys)
        names.append(labels.value(key, key));
    return names.join(QStringLiteral(", "));
}

} // namespace

void PosController::checkResentSettings(const QJsonObject &sent, const QJsonObject &read)
{
    const QJsonObject base = read;
    const bool carried = m_settingsCarried;
    m_settingsLook = false;
    request(
        "GET", kSettings, QJsonObject(),
        [this, sent, base, carried](const QJsonObject &answer) {
            m_unknownSettings = QJsonObject();
            m_unknownSettingsBase = QJsonObject();
            m_settingsCarried = false;
            // Judged by what the person changed from the settings as read.
            SentEdit::Rules rules = WriteTable::row(QStringLiteral("pos-settings")).values();
            rules.only = QStringList { QStringLiteral("enabled"), QStringLiteral("terminal_id"),
                QStringLiteral("departments") };
            const qint64 since = answer.value(QLatin1String("revision")).toInteger()
                - sent.value(QLatin1String("expected_revision")).toInteger();
            const SentEdit::Judgement judged
                = SentEdit::judgeChange(base, sent, answer, since, rules);
            // No send of it reached the server: whatever the settings hold,
            // another account's write put it there.
            const bool saved = carried && judged.verdict == SentEdit::Verdict::Saved;
            m_failed = !saved;
            if (!carried) {
                m_message = judged.verdict == SentEdit::Verdict::Saved ? kSettingsNotSentSame
                                                                       : kSettingsResentNotSaved;
            } else if (saved) {
                m_message = !judged.since.isEmpty()
                    ? kSettingsResentFollowedNamed.arg(settingsLabels(judged.since))
                    : judged.followed ? kSettingsResentFollowed
                                      : kSettingsResentSaved;
            } else if (judged.verdict == SentEdit::Verdict::NotSaved) {
                m_message = kSettingsResentNotSaved;
            } else {
                m_message = kSettingsResentUnknown.arg(settingsLabels(judged.lacking));
                m_unknownSentence = m_message;
            }
            stampOutcome();
            if (!carried)
                m_settings = answer.toVariantMap();
            // Settings that do not hold the edit leave it in the form.
            if (saved) {
                m_settings = answer.toVariantMap();
                emit settingsLoaded();
            }
        },
        false, kSettingsReadFields,
        [this](const ApiResult &result) {
            // The read proves nothing: the save stays held, and saved again
            // it reads again.
            m_settingsLook = true;
            m_failed = true;
            m_message = kSettingsResentUnread + QLatin1Char(' ') + result.message;
            m_unknownSentence = m_message;
            stampOutcome();
            emit changed();
            return true;
        });
}

// ---------------------------------------------------------------------------
// The receipt

void PosController::setSale(const QString &id)
{
    if ((pending() && id != m_saleId) || busy())
        return;
    m_saleId = id;
    m_receipt.clear();
    m_pendingReport = QJsonObject();
    m_message.clear();
    stampOutcome();
    emit changed();
    if (id.isEmpty())
        return;
    request(
        "GET", salePath(id), QJsonObject(),
        [this](const QJsonObject &answer) { m_receipt = answer.toVariantMap(); }, true,
        kReceiptFields);
}

void PosController::probe()
{
    if (busy())
        return;
    m_device.clear();
    m_message = kProbing;
    stampOutcome();
    emit changed();
    command(BridgeLineCodec::probeCommand());
}

void PosController::prepare(const QString &payment)
{
    if (busy() || pending() || m_saleId.isEmpty() || !deviceConnected())
        return;
    const QJsonObject body { { QStringLiteral("payment"), payment },
        { QStringLiteral("device"), fiscalDevice() } };
    const QDateTime sentAt = m_api->serverNow();
    const QString saleId = m_saleId;
    request(
        "POST", salePath(m_saleId), body,
        [this](const QJsonObject &answer) {
            m_receipt = answer.toVariantMap();
            m_message = kReceiptPrepared;
            stampOutcome();
        },
        false, {},
        [this, body, sentAt, saleId](const ApiResult &result) {
            if (!WriteOutcome::unknown(result))
                return false;
            // The receipt may have been made: the prepare is held and the
            // sale's receipt read again.
            m_failed = true;
            m_message = WriteOutcome::sentence(result, kReceiptAdvice);
            m_unknownSentence = m_message;
            m_heldPrepare = HeldPrepare { saleId, body, sentAt, m_message };
            stampOutcome();
            emit changed();
            checkPrepared(saleId, body, sentAt);
            return true;
        });
}

void PosController::checkPrepared(
    const QString &saleId, const QJsonObject &sent, const QDateTime &sentAt)
{
    const QString said = m_heldPrepare.said;
    request(
        "GET", salePath(saleId), QJsonObject(),
        [this, sent, sentAt](const QJsonObject &answer) {
            m_heldPrepare = HeldPrepare();
            SentEdit::Proof proof = WriteTable::row(QStringLiteral("pos-receipt-prepare")).proof();
            proof.sentAt = sentAt;
            // The device goes with the send; the receipt shows only its payment.
            const QJsonObject judgedSent { { QStringLiteral("payment"),
                sent.value(QLatin1String("payment")) } };
            m_receipt = answer.toVariantMap();
            switch (SentEdit::judgeCreate(judgedSent, answer, proof).verdict) {
            case SentEdit::Verdict::Saved:
                m_failed = false;
                m_message = kPrepareFound;
                break;
            case SentEdit::Verdict::Other:
            case SentEdit::Verdict::NotSaved:
                m_failed = true;
                m_message = kPrepareOther;
                break;
            case SentEdit::Verdict::Unknown:
                m_failed = true;
                m_message = kPrepareUnknown;
                m_unknownSentence = m_message;
                break;
            }
            stampOutcome();
        },
        false, kReceiptFields,
        [this, said](const ApiResult &result) {
            // None yet (the server may still be making it): still not
            // known, and the prepare is no longer held. Unread, nothing is
            // proven: it stays held, and the read is offered again.
            m_failed = true;
            if (result.status == 404) {
                m_heldPrepare = HeldPrepare();
                m_message = said + kPrepareNotYet;
            } else {
                m_message = WriteOutcome::lookFailed(said, result,
                    QStringLiteral("Fiş yeniden hazırlanmadı."),
                    QStringLiteral("Sunucu ve bu bilgisayardaki fiş sonucunu kontrol et"));
            }
            m_unknownSentence = m_message;
            stampOutcome();
            emit changed();
            return true;
        });
}

void PosController::send()
{
    const QString claimPath = path(QStringLiteral("/claim"));
    if (busy() || receiptStatus() != kPrepared || !deviceConnected() || claimPath.isEmpty()
        || !m_session->authenticated() || !m_session->canCommerce())
        return;
    // Belongs to this one attempt and is never used again.
    const QString attemptId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_bridgeBusy = true;
    emit changed();
    const QJsonObject body { { QStringLiteral("attempt_id"), attemptId },
        { QStringLiteral("device"), fiscalDevice() }, { QStringLiteral("confirm_send"), true } };
    const int generation = m_generation;
    // Not counted in `busyCount`: `bridgeBusy` keeps the controller busy.
    m_api->request("POST", claimPath, body, this,
        m_owners.owned([this, generation, attemptId](const ApiResult &answer) {
            if (generation != m_generation)
                return;
            const ApiResult result = AnswerReader::written(answer);
            if (result.ok) {
                m_failed = false;
                m_receipt = result.data.toObject().toVariantMap();
                m_resultTimer.start();
                command(BridgeLineCodec::sendCommand(
                    QJsonObject::fromVariantMap(m_receipt.value(QStringLiteral("basket")).toMap()),
                    attemptId, m_receipt.value(QStringLiteral("terminal_id")).toString()));
            } else {
                // A refused claim is treated like one whose outcome is unknown.
                m_bridgeBusy = false;
                m_failed = true;
                m_message = WriteOutcome::sentence(result, kReceiptAdvice);
                stampOutcome();
                m_receipt.insert(QStringLiteral("status"), kUnknown);
                m_receipt.insert(QStringLiteral("attempt_id"), attemptId);
                // It may have been claimed: what the receipt shows now is
                // told, and the attempt stays not known.
                if (WriteOutcome::unknown(result)) {
                    m_unknownSentence = m_message;
                    checkClaimed();
                }
            }
            emit changed();
        }));
}

void PosController::checkClaimed()
{
    const QString said = m_message;
    request(
        "GET", salePath(m_saleId), QJsonObject(),
        [this, said](const QJsonObject &answer) {
            // The receipt stays an attempt not known, whatever it shows: the
            // device was never given it, and only asking the device tells.
            const QString status = answer.value(QLatin1String("status")).toString();
            m_failed = true;
            m_message = said + kClaimShown.arg(status.isEmpty() ? QStringLiteral("?") : status);
            m_unknownSentence = m_message;
            stampOutcome();
        },
        false, kReceiptFields,
        [this, said](const ApiResult &result) {
            m_failed = true;
            m_message = said + QLatin1Char(' ') + result.message;
            m_unknownSentence = m_message;
            stampOutcome();
            emit changed();
            return true;
        });
}

void PosController::report(const QJsonObject &answer)
{
    const QString basketId = answer.value(QStringLiteral("basket_id")).toVariant().toString();
    const QString attemptId = answer.value(QStringLiteral("attempt_id")).toVariant().toString();
    // An answer counts only when it names this receipt and its attempt.
    if (basketId.isEmpty() || attemptId.isEmpty()
        || basketId != m_receipt.value(QStringLiteral("id")).toString()
        || attemptId != m_receipt.value(QStringLiteral("attempt_id")).toString())
        return;
    m_resultTimer.stop();
    m_bridgeBusy = false;
    m_pendingReport = answer;
    request("POST", path(QStringLiteral("/report")), m_pendingReport,
        [this](const QJsonObject &accepted) {
            m_receipt = accepted.toVariantMap();
            m_pendingReport = QJsonObject();
            m_failed = receiptStatus() != kCompleted;
            m_message = m_failed ? kUnverifiedReport : kCompletedReport;
            stampOutcome();
        });
}

void PosController::markUnknown(const QString &text)
{
    m_resultTimer.stop();
    m_bridgeBusy = false;
    m_failed = true;
    m_message = text;
    stampOutcome();
    if (receiptStatus() == kSending) {
        m_receipt.insert(QStringLiteral("status"), kUnknown);
        request("POST", path(QStringLiteral("/unknown")),
            QJsonObject { { QStringLiteral("attempt_id"),
                m_receipt.value(QStringLiteral("attempt_id")).toString() } },
            [this](const QJsonObject &answer) { m_receipt = answer.toVariantMap(); });
    }
    emit changed();
}

void PosController::recover()
{
    if (m_busyCount > 0)
        return;
    if (!m_heldPrepare.saleId.isEmpty()) {
        checkPrepared(m_heldPrepare.saleId, m_heldPrepare.sent, m_heldPrepare.sentAt);
        return;
    }
    if (!m_pendingReport.isEmpty()) {
        report(m_pendingReport);
        return;
    }
    m_bridgeBusy = false;
    m_resultTimer.stop();
    emit changed();
    if (m_saleId.isEmpty())
        return;
    request(
        "GET", salePath(m_saleId), QJsonObject(),
        [this](const QJsonObject &answer) {
            m_receipt = answer.toVariantMap();
            const QString status = receiptStatus();
            if (status == kSending || status == kUnknown)
                command(BridgeLineCodec::recoverCommand(answer.value(QStringLiteral("id"))));
        },
        false, kReceiptFields);
}

void PosController::cancel()
{
    if (busy() || receiptStatus() != kPrepared)
        return;
    const QString saleId = m_saleId;
    request(
        "POST", path(QStringLiteral("/cancel")), QJsonObject(),
        [this](const QJsonObject &answer) {
            m_receipt = answer.toVariantMap();
            m_message = kCancelled;
            stampOutcome();
        },
        false, {},
        [this, saleId](const ApiResult &result) {
            if (!WriteOutcome::unknown(result))
                return false;
            // The cancel may have been carried out, and the receipt shown
            // is the one read before it: the receipt is read again, and
            // no second cancel is offered on what was shown.
            m_failed = true;
            m_message = WriteOutcome::sentence(result, kReceiptAdvice);
            m_unknownSentence = m_message;
            stampOutcome();
            m_receipt.clear();
            emit changed();
            checkCancelled(saleId);
            return true;
        });
}

void PosController::checkCancelled(const QString &saleId)
{
    const QString said = m_message;
    request(
        "GET", salePath(saleId), QJsonObject(),
        [this, said](const QJsonObject &answer) {
            m_receipt = answer.toVariantMap();
            // The receipt shows no one who cancelled it: at best not known.
            const SentEdit::Judgement judged = SentEdit::judgeCreate(
                QJsonObject { { QStringLiteral("status"), QStringLiteral("CANCELLED") } }, answer,
                WriteTable::row(QStringLiteral("pos-receipt-report")).proof());
            m_failed = true;
            m_message = said
                + (judged.lacking.isEmpty() ? kCancelHeld : kCancelOther.arg(receiptStatus()));
            m_unknownSentence = m_message;
            stampOutcome();
        },
        false, kReceiptFields,
        [this, said](const ApiResult &result) {
            // Unread: still not known, and said so.
            m_failed = true;
            m_message = said + QLatin1Char(' ') + result.message;
            m_unknownSentence = m_message;
            stampOutcome();
            emit changed();
            return true;
        });
}

// ---------------------------------------------------------------------------
// The bridge channel

void PosController::command(const QJsonObject &)
{
    m_bridgeOwner = m_owners.current();
    // Starting and feeding the bridge exists only where `supported` is true.
    m_failed = true;
    m_message = kNoBridge;
    stampOutcome();
    emit changed();
}

void PosController::takeBridgeOutput(const QByteArray &bytes)
{
    const BridgeLineCodec::Batch batch = m_bridgeOutput.feed(bytes);
    if (batch.overflowed) {
        if (m_session->authenticated())
            markUnknown(kOutputTooLarge);
        return;
    }
    for (const QJsonObject &event : batch.events)
        bridgeMessage(event);
}

void PosController::bridgeMessage(const QJsonObject &event)
{
    const RequestOwners::Answering answering(m_owners, m_bridgeOwner);
    if (!m_session->authenticated())
        return;
    const QString name = event.value(QStringLiteral("event")).toString();
    if (name == QLatin1String("ready")) {
        if (event.value(QStringLiteral("protocol")).toInt() == BridgeProtocol) {
            m_bridgeReady = true;
            const QJsonObject queued = m_queuedCommand;
            m_queuedCommand = QJsonObject();
            if (!queued.isEmpty())
                command(queued);
        }
    } else if (name == QLatin1String("device")) {
        m_device = event.toVariantMap();
        m_failed = !deviceConnected();
        m_message = m_failed ? kDeviceMissing : kDeviceRead;
        stampOutcome();
    } else if (name == QLatin1String("result")) {
        report(event.value(QStringLiteral("result")).toObject());
    } else if (name == QLatin1String("error")) {
        markUnknown(event.value(QStringLiteral("message")).toString());
    } else if (name == QLatin1String("ack")) {
        if (event.value(QStringLiteral("accepted")) != QJsonValue(true))
            markUnknown(kNotAcknowledged);
    }
    emit changed();
}

void PosController::handleBridgeError(QProcess::ProcessError)
{
    const RequestOwners::Answering answering(m_owners, m_bridgeOwner);
    m_bridgeReady = false;
    // Killing the bridge at sign-out ends in an error too; nobody is told.
    if (m_session->authenticated())
        markUnknown(kBridgeFailed);
}

void PosController::handleBridgeFinished()
{
    const RequestOwners::Answering answering(m_owners, m_bridgeOwner);
    m_bridgeReady = false;
    m_device.clear();
    if (m_session->authenticated())
        markUnknown(kBridgeClosed);
}

// ---------------------------------------------------------------------------
// Sign-out

void PosController::dropSessionState()
{
    ++m_generation;
    m_resultTimer.stop();
    m_bridge.kill();
    m_bridgeOutput.clear();
    m_queuedCommand = QJsonObject();
    m_pendingReport = QJsonObject();
    m_heldPrepare = HeldPrepare();
    m_settings.clear();
    m_unknownSettings = QJsonObject();
    m_settingsCarried = false;
    m_settingsLook = false;
    m_device.clear();
    m_receipt.clear();
    m_saleId.clear();
    m_message.clear();
    m_unknownSentence.clear();
    m_outcomeOwner.clear();
    m_bridgeOwner.clear();
    m_busyCount = 0;
    m_bridgeReady = false;
    m_bridgeBusy = false;
    m_failed = false;
    emit changed();
    emit reset();
}
