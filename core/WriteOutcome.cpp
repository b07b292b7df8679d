/*
 * Decides from an answer whether a write was done, not sent, refused or possibly carried out
 * unseen, and words that for the user. The choice is made in one place, of; told and sentence
 * change a message only when it is Unknown, and lookFailed words the case where reading the record
 * back failed too.
 */
#include "WriteOutcome.h"

#include <QStringList>

namespace WriteOutcome {

namespace {

// Marks a message that already gives the warning. Both texts of serverError contain it, so telling
// one of them twice adds nothing.
const QString kMayBeSaved = QStringLiteral("kaydedilmiş olabilir");

bool endsSentence(const QString &text)
{
    return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!'))
        || text.endsWith(QLatin1Char('?'));
}

// A server error: the server's own sentence, where it gave one, and that the
// write may still have been carried out.
QString serverError(const ApiResult &result)
{
    const QString said = result.message.trimmed();
    if (said.isEmpty() || said == ApiResult::defaultMessage(result.status))
        return QStringLiteral("Sunucu isteği tamamlayamadı; işlem yine de kaydedilmiş olabilir.");
    // "Bakım var" becomes "Bakım var. İşlem yine de kaydedilmiş olabilir."; a sentence already
    // closed gets only the space.
    return said + (endsSentence(said) ? QStringLiteral(" ") : QStringLiteral(". "))
        + QStringLiteral("İşlem yine de kaydedilmiş olabilir.");
}

} // namespace

Kind of(const ApiResult &result)
{
    if (result.ok)
        return Kind::Done;
    // Status 0 alone is not enough: once the server was reached, the uncertain test below decides.
    if (result.status == 0 && !result.reached)
        return Kind::NotSent;
    // A request that records nothing has nothing to have carried out.
    return result.uncertain && result.records ? Kind::Unknown : Kind::Refused;
}

ApiResult told(const ApiResult &result)
{
    if (of(result) != Kind::Unknown || result.message.contains(kMayBeSaved))
        return result;
    ApiResult unknown = result;
    if (result.status == 0)
        unknown.message = ApiResult::answerLostMessage();
    else if (result.status >= 200 && result.status <= 299)
        unknown.message = ApiResult::answerUnreadableMessage();
    else
        unknown.message = serverError(result);
    return unknown;
}

QString sentence(const ApiResult &result, const QString &advice)
{
    if (of(result) != Kind::Unknown)
        return result.message;
    const QString said = told(result).message;
    return advice.isEmpty() ? said : said + QLatin1Char(' ') + advice;
}

QString lookFailed(
    const QString &said, const ApiResult &look, const QString &consequence, const QString &again)
{
    QString why = look.message.trimmed();
    if (why.isEmpty())
        why = ApiResult::defaultMessage(look.status);
    if (!endsSentence(why))
        why += QLatin1Char('.');
    // With nothing said before, a look that failed with "Bağlantı yok" and no further texts, this
    // gives "Kayıt okunamadı: Bağlantı yok. Sonuç hâlâ bilinmiyor."
    QStringList parts;
    if (!said.trimmed().isEmpty())
        parts.append(said.trimmed());
    parts.append(QStringLiteral("Kayıt okunamadı: ") + why);
    parts.append(QStringLiteral("Sonuç hâlâ bilinmiyor."));
    if (!consequence.isEmpty())
        parts.append(consequence);
    if (!again.isEmpty())
        parts.append(QStringLiteral("“") + again + QStringLiteral("” ile yeniden bakın."));
    return parts.join(QLatin1Char(' '));
}

} // namespace WriteOutcome
