/*
 * Turns a finished reply into the record a callback receives. The body is parsed first, then
 * judged usable or not; that decides `ok`, from which `uncertain` follows, and both steer which
 * sentence the user reads. The server's own message comes first, a 422 adds the names of the
 * refused fields, and a default fills in for a failure that says nothing. Nothing is kept between
 * calls but the label table, so the rules can run on the reader thread as well as on the caller's.
 */
#include "ApiResult.h"

#include "JsonParts.h"
#include "QueryRoutes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <algorithm>

namespace {

// Keys are the last part of a dotted field path, so "lines.2.quantity" is looked up as "quantity".
// A key missing here drops out of the 422 sentence. The language guards the first construction of
// the static table, so two threads may ask for it at once.
const QHash<QString, QString> &fieldLabels()
{
    // Built on first use and shared by every 422 answer afterwards.
    static const QHash<QString, QString> labels{
        {QStringLiteral("quantity"), QStringLiteral("Miktar")},
        {QStringLiteral("start_time"), QStringLiteral("Başlangıç saati")},
        {QStringLiteral("fx"), QStringLiteral("Döviz bilgisi")},
        {QStringLiteral("end_time"), QStringLiteral("Bitiş saati")},
        {QStringLiteral("currency"), QStringLiteral("Para birimi")},
        {QStringLiteral("start_date"), QStringLiteral("Başlangıç tarihi")},
        {QStringLiteral("rate"), QStringLiteral("İşlem kuru")},
        {QStringLiteral("end_date"), QStringLiteral("Bitiş tarihi")},
        {QStringLiteral("rate_date"), QStringLiteral("Kur tarihi")},
        {QStringLiteral("duty"), QStringLiteral("Ekip görevi")},
        {QStringLiteral("reference_rate"), QStringLiteral("Eski kur")},
        {QStringLiteral("status"), QStringLiteral("Durum")},
        {QStringLiteral("folder_id"), QStringLiteral("Yandex klasör kimliği")},
        {QStringLiteral("reason"), QStringLiteral("İşlem gerekçesi")},
        {QStringLiteral("api_key"), QStringLiteral("API anahtarı")},
        {QStringLiteral("amount"), QStringLiteral("Tutar")},
        {QStringLiteral("unit_price_net"), QStringLiteral("Net birim fiyat")},
        {QStringLiteral("work_date"), QStringLiteral("Çalışma tarihi")},
        {QStringLiteral("discount_rate"), QStringLiteral("İskonto oranı")},
        {QStringLiteral("employee_no"), QStringLiteral("Personel numarası")},
        {QStringLiteral("sale_price_net"), QStringLiteral("Satış net fiyatı")},
        {QStringLiteral("full_name"), QStringLiteral("Personel adı")},
        {QStringLiteral("purchase_price_net"), QStringLiteral("Alış net fiyatı")},
        {QStringLiteral("effective_from"), QStringLiteral("Ücret geçerlilik tarihi")},
        {QStringLiteral("unit_cost_net"), QStringLiteral("Net maliyet")},
        {QStringLiteral("net_rate"), QStringLiteral("Net ücret")},
        {QStringLiteral("tax_rate_id"), QStringLiteral("KDV")},
        {QStringLiteral("gross_monthly"), QStringLiteral("Brüt aylık ücret")},
        {QStringLiteral("unit_id"), QStringLiteral("Temel birim")},
        {QStringLiteral("entry_date"), QStringLiteral("Ödeme tarihi")},
        {QStringLiteral("product_id"), QStringLiteral("Ürün")},
        {QStringLiteral("period"), QStringLiteral("Maaş ayı")},
        {QStringLiteral("customer_id"), QStringLiteral("Müşteri")},
        {QStringLiteral("net_salary"), QStringLiteral("Net maaş")},
        {QStringLiteral("supplier_id"), QStringLiteral("Tedarikçi")},
        {QStringLiteral("gross_salary"), QStringLiteral("Brüt maaş")},
        {QStringLiteral("warehouse_id"), QStringLiteral("Depo")},
        {QStringLiteral("sgk_days"), QStringLiteral("SGK gün")},
        {QStringLiteral("description"), QStringLiteral("Açıklama")},
        {QStringLiteral("sgk_employee_premium"), QStringLiteral("SGK personel primi")},
        {QStringLiteral("name"), QStringLiteral("Ad")},
        {QStringLiteral("sgk_employer_premium"), QStringLiteral("SGK işveren primi")},
        {QStringLiteral("title"), QStringLiteral("Başlık")},
        {QStringLiteral("days"), QStringLiteral("Çalışma günü")},
        {QStringLiteral("sku"), QStringLiteral("Stok kodu")},
        {QStringLiteral("hours"), QStringLiteral("Çalışma saati")},
        {QStringLiteral("barcode"), QStringLiteral("Barkod")},
        {QStringLiteral("occurred_on"), QStringLiteral("Kayıt tarihi")},
        {QStringLiteral("username"), QStringLiteral("Kullanıcı adı")},
        {QStringLiteral("liters"), QStringLiteral("Yakıt litre")},
        {QStringLiteral("password"), QStringLiteral("Parola")},
        {QStringLiteral("start_km"), QStringLiteral("Başlangıç kilometresi")},
        {QStringLiteral("email"), QStringLiteral("E-posta")},
        {QStringLiteral("end_km"), QStringLiteral("Bitiş kilometresi")},
        {QStringLiteral("phone"), QStringLiteral("Telefon")},
        {QStringLiteral("amount_total"), QStringLiteral("Belge toplamı")},
        {QStringLiteral("employee_id"), QStringLiteral("Personel")},
        {QStringLiteral("document_no"), QStringLiteral("Belge numarası")},
        {QStringLiteral("job_id"), QStringLiteral("İş")},
        {QStringLiteral("merchant"), QStringLiteral("Firma / istasyon")},
        {QStringLiteral("team_id"), QStringLiteral("Ekip")},
        {QStringLiteral("tax_number"), QStringLiteral("Vergi numarası")},
        {QStringLiteral("vehicle_id"), QStringLiteral("Araç")},
        {QStringLiteral("legal_name"), QStringLiteral("Firma unvanı")},
        {QStringLiteral("plate"), QStringLiteral("Plaka")},
        {QStringLiteral("terminal_id"), QStringLiteral("Mali cihaz numarası")},
        {QStringLiteral("code"), QStringLiteral("Kod")},
    };
    return labels;
}

// Cuts the parameters off: "application/pdf; charset=x" gives "application/pdf". Nothing is
// trimmed or lower-cased, and the view points into `header`, which must outlive it.
QByteArrayView contentTypeOf(const QByteArray &header)
{
    const qsizetype semicolon = header.indexOf(';');
    return semicolon < 0 ? QByteArrayView(header) : QByteArrayView(header).first(semicolon);
}

} // namespace

QString ApiResult::fieldLabel(const QString &key)
{
    return fieldLabels().value(key);
}

// JSON is judged by its parse alone, so a mislabelled content type does not refuse it. Any other
// type must match exactly and bring at least one byte, which keeps a JSON body from passing as a
// requested file.
bool ApiResult::isUsable(const QByteArray &body, bool usableJson, QByteArrayView contentType,
                         QByteArrayView acceptedType)
{
    if (acceptedType == QByteArrayView("application/json"))
        return usableJson;
    return contentType == acceptedType && !body.isEmpty();
}

// Without a path a calculation cannot be told from a write, so everything but "GET" counts as a
// write here.
ApiResult::Effect ApiResult::effectOf(QByteArrayView method)
{
    return method == QByteArrayView("GET") ? Effect::Lists : Effect::Records;
}

ApiResult::Effect ApiResult::effectOf(QByteArrayView method, const QString &path)
{
    if (method != QByteArrayView("GET"))
        return QueryRoutes::isQuery(method, path) ? Effect::Reads : Effect::Records;
    // "/items?page=2" reads a list, "/items/5" one record.
    return path.contains(QLatin1Char('?')) ? Effect::Lists : Effect::Reads;
}

bool ApiResult::isUncertain(int status, bool ok, QByteArrayView method)
{
    return isUncertain(status, ok, effectOf(method));
}

// Expects `ok` already settled. Status 0 and 500 upwards are uncertain for reads too, and even
// when nothing was sent; `reached` tells those cases apart.
bool ApiResult::isUncertain(int status, bool ok, Effect effect)
{
    if (status == 0 || status >= 500)
        return true;
    if (status == 402)
        return effect == Effect::Records;
    // A success without a usable answer: a 204 with an empty body, where JSON was asked for, is
    // uncertain, while a 404 is not.
    return status >= 200 && status <= 299 && !ok;
}

QString ApiResult::readAnswerLostMessage()
{
    return QStringLiteral("Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.");
}

QString ApiResult::readTimedOutMessage()
{
    return QStringLiteral("Sunucu zamanında yanıt vermedi. Biraz sonra yeniden deneyin.");
}

QString ApiResult::answerLostMessage()
{
    return QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
}

QString ApiResult::answerUnreadableMessage()
{
    return QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");
}

// A list gets the advice to narrow its search whatever `uncertain` says; only a write warns that
// it may have been saved. The limit is spelled out in the sentences, so they must change together
// with `MaxBodyBytes`.
QString ApiResult::tooLargeMessage(Effect effect, bool uncertain)
{
    if (effect == Effect::Lists)
        return QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı. "
                              "Aramayı, filtreleri veya dönemi daraltıp yeniden deneyin.");
    if (uncertain && effect == Effect::Records)
        return QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için "
                              "okunmadı; işlem kaydedilmiş olabilir.");
    return QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı.");
}

QString ApiResult::defaultMessage(const Reply &reply, Effect effect)
{
    const bool read = effect != Effect::Records;
    // `requestWritten` splits status 0 in two: a request that went out lost its answer, one that
    // did not falls through to the sentence about connecting.
    if (reply.status == 0 && reply.requestWritten) {
        if (read)
            return reply.timedOut ? readTimedOutMessage() : readAnswerLostMessage();
        return answerLostMessage();
    }
    // Reads that end here with a 2xx status get the general sentence below, since nothing can have
    // been saved.
    if (reply.status >= 200 && reply.status <= 299 && !read && reply.requestWritten)
        return answerUnreadableMessage();
    return defaultMessage(reply.status);
}

QString ApiResult::defaultMessage(int status)
{
    if (status >= 300 && status <= 399)
        return QStringLiteral("Sunucu yönlendirme döndürüyor. Doğrudan API adresini girin.");
    if (status == 0)
        return QStringLiteral(
            "Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin.");
    if (status == 401)
        return QStringLiteral("Oturumunuzun süresi doldu. Yeniden giriş yapın.");
    return QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
}

// Anything but an array becomes an empty one, and so gives "".
QString ApiResult::fieldErrorSentence(const QJsonValue &fields)
{
    const QJsonArray paths = fields.toArray();
    QStringList labels;
    for (const QJsonValue &value : paths) {
        // Splitting gives at least one part even for an empty text, so `constLast` always has
        // something to return.
        const QStringList parts = value.toString().split(QLatin1Char('.'));
        QString label = fieldLabel(parts.constLast());
        if (label.isEmpty())
            continue;
        // Line numbers are sent from 0 and shown from 1: "lines.2.quantity" becomes "Satır 3 ·
        // Miktar".
        const qsizetype lines = parts.indexOf(QStringLiteral("lines"));
        if (lines >= 0 && lines + 1 < parts.size()) {
            const QString &next = parts.at(lines + 1);
            bool isNumber = false;
            const int index = next.toInt(&isNumber, 10);
            // `toInt` alone would also take a sign or surrounding spaces, as in "+2". Such a part,
            // or an index above 99, leaves the label without its line number.
            const bool plainDigits = !next.isEmpty()
                && std::all_of(next.cbegin(), next.cend(), [](QChar c) { return c.isDigit(); });
            if (isNumber && plainDigits && index >= 0 && index <= 99)
                label = QStringLiteral("Satır %1 · ").arg(index + 1) + label;
        }
        // Compared with the line prefix on, so the same field on two lines is named twice, but on
        // one line once.
        if (!labels.contains(label))
            labels.append(label);
        // Unknown and repeated fields were not added, so they do not use up the six places.
        if (labels.size() == 6)
            break;
    }
    if (labels.isEmpty())
        return QString();
    return QStringLiteral("Kontrol edin: ") + labels.join(QStringLiteral(", ")) + QLatin1Char('.');
}

ApiResult ApiResult::fromReply(const Reply &reply, QByteArrayView acceptedType, Effect effect,
    const JsonParts::EntryWork &work, std::optional<JsonParts::ListPlace> *worked)
{
    // Cleared before the parse, because an answer over the limit skips it and would leave the
    // caller an old place.
    if (worked)
        worked->reset();
    ApiResult result;
    result.records = effect == Effect::Records;
    result.status = reply.status;
    result.raw = reply.body;

    // An answer over the limit was cut off: nothing of it is read.
    const bool tooLarge = reply.tooLarge || reply.body.size() > MaxBodyBytes;
    QJsonParseError parseError{};
    const QJsonDocument document
        = tooLarge ? QJsonDocument()
                   : JsonParts::parse(reply.body, &parseError, JsonParts::InPartsFrom, work, worked);
    // `parseError` starts as NoError and stays so when the parse is skipped, hence the separate
    // test of `tooLarge`.
    const bool parsed = !tooLarge && parseError.error == QJsonParseError::NoError;
    if (parsed && document.isObject())
        result.data = document.object();
    else if (parsed && document.isArray())
        result.data = document.array();
    // An empty "{}" or "[]" is usable. A bare number or text is not, and leaves `data` null.
    const bool usableJson = parsed && (document.isObject() || document.isArray());

    const bool usable = isUsable(reply.body, usableJson, contentTypeOf(reply.contentTypeHeader),
                                 acceptedType);
    const bool success = reply.status >= 200 && reply.status <= 299;
    // A 200 whose connection broke afterwards is still a failure, even if the part received
    // happens to parse.
    result.ok = success && !reply.networkError && usable && !tooLarge;
    // Must follow `ok`, which decides the 2xx case.
    result.uncertain = isUncertain(reply.status, result.ok, effect);
    // With status 0 and nothing written, `uncertain` is true but `reached` false: the request was
    // not carried out.
    result.reached = reply.status != 0 || reply.requestWritten;

    // `toObject` and `value` give empty results for a wrong type, so a list, a null or a missing
    // "error" passes through without checks.
    const QJsonValue error = result.data.toObject().value(QStringLiteral("error"));
    const QJsonValue message = error.toObject().value(QStringLiteral("message"));
    if (message.isString())
        result.message = message.toString();

    // "quantity" refused with the message "Geçersiz." reads "Geçersiz. Kontrol edin: Miktar." When
    // no field is known, the server's message stays as it is.
    if (reply.status == 422) {
        const QString sentence = fieldErrorSentence(error.toObject().value(QStringLiteral("fields")));
        if (!sentence.isEmpty())
            result.message = result.message.isEmpty() ? sentence : result.message + QLatin1Char(' ') + sentence;
    }

    // A write that may have been carried out must not read as a failure to
    // connect, or the user enters it a second time. A success too large to
    // read is no failure of the server: the same request fails again, a
    // narrower one does not.
    if (success && tooLarge)
        result.message = tooLargeMessage(effect, result.uncertain);
    else if (result.message.isEmpty() && !result.ok)
        result.message = defaultMessage(reply, effect);
    return result;
}
