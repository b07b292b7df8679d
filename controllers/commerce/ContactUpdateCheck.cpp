#include "ContactUpdateCheck.h"

namespace {

const QString kVersion = QStringLiteral("expected_updated_at");

const QString kSaved
    = QStringLiteral("Önceki gönderim kaydedilmiş: “%1” kartı gönderdiğiniz bilgilerle listede.");
const QString kEarlierSaved
    = QStringLiteral("“%1” kartının önceki gönderimi kaydedilmiş; son düzenlemeniz kaydedilmedi ve "
                     "düzenleyicide duruyor (kartta farklı olan: %2). Kartın güncel hâlini açmak "
                     "düzenlemenizi bırakır.");
const QString kChanged
    = QStringLiteral("“%1” kartı siz düzenlerken başka bir işlemle değişti (kartta farklı olan: "
                     "%2); düzenlemeniz kaydedilmedi ve düzenleyicide duruyor. Kartın güncel "
                     "hâlini açmak düzenlemenizi bırakır.");
const QString kUnconfirmed = QStringLiteral(
    "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “%1” kartının listede her bilgisi "
    "görünmüyor (%2). Düzenlemeniz düzenleyicide duruyor; kartı listede açıp kontrol edin.");
const QString kUnlisted
    = QStringLiteral("“%1” kartı siz düzenlerken başka bir işlemle değişti; düzenlemeniz "
                     "kaydedilmedi ve düzenleyicide duruyor. Kart bu adla listede yok; listeden "
                     "yeniden açıp kontrol edin.");
const QString kUnread
    = QStringLiteral("Önceki gönderimin kaydedilip kaydedilmediği okunamadı: %1 Düzenlemeniz "
                     "düzenleyicide duruyor; kartı listede kontrol edin.");

QString nameOf(const QJsonObject &card)
{
    return card.value(QLatin1String("name")).toVariant().toString().trimmed();
}

} // namespace

ContactUpdateCheck::ContactUpdateCheck(const QString &listPath, const QString &listName)
    : m_list(listPath, listName)
{
}

void ContactUpdateCheck::remember(const QString &id, const QJsonObject &sent)
{
    if (!id.isEmpty() && sent.contains(kVersion))
        m_unknown.insert(id, sent);
}

bool ContactUpdateCheck::remembers(const QString &id, const QJsonObject &sent) const
{
    const auto it = m_unknown.constFind(id);
    return it != m_unknown.constEnd() && sent.contains(kVersion)
        && it->value(kVersion) == sent.value(kVersion);
}

void ContactUpdateCheck::check(
    const QString &id, const QJsonObject &sent, const Read &read, const Done &done)
{
    const QJsonObject earlier = m_unknown.value(id);
    const auto pick = [id](const QJsonObject &, const QJsonArray &cards) {
        for (const QJsonValue &value : cards) {
            const QJsonObject card = value.toObject();
            if (card.value(QLatin1String("id")).toVariant().toString() == id)
                return CreateCheck::Match { CreateCheck::Found::Record, card, {} };
        }
        return CreateCheck::Match {};
    };
    m_list.find(sent, pick, read,
        [this, id, sent, earlier, done](
            ContactCreateCheck::Found found, const QJsonObject &card, const QString &failure) {
            using Listed = ContactCreateCheck::Found;
            // The card listed shows what was saved: nothing more to tell.
            if (found == Listed::Record)
                forget(id);
            if (found == Listed::Unread) {
                done(Found::Unread, {}, failure);
                return;
            }
            if (found != Listed::Record) {
                done(Found::Unlisted, {}, QString());
                return;
            }
            switch (m_list.judge(sent, card).found) {
            case Listed::Record:
                done(Found::Saved, card, QString());
                return;
            case Listed::Unconfirmed:
                done(Found::Unconfirmed, card, QString());
                return;
            case Listed::Other:
            case Listed::Existing:
            case Listed::Missing:
            case Listed::Unread:
                break;
            }
            const bool earlierSaved
                = !earlier.isEmpty() && m_list.judge(earlier, card).found == Listed::Record;
            done(earlierSaved ? Found::EarlierSaved : Found::Changed, card, QString());
        });
}

QString ContactUpdateCheck::told(
    Found found, const QJsonObject &sent, const QJsonObject &card, const QString &failure) const
{
    switch (found) {
    case Found::Saved:
        return kSaved.arg(nameOf(card));
    case Found::EarlierSaved:
    case Found::Changed:
    case Found::Unconfirmed:
        break;
    case Found::Unlisted:
        return kUnlisted.arg(nameOf(sent));
    case Found::Unread:
        return kUnread.arg(failure);
    }
    const QString what = m_list.labelled(m_list.judge(sent, card).keys);
    const QString &sentence = found == Found::EarlierSaved ? kEarlierSaved
        : found == Found::Changed                          ? kChanged
                                                           : kUnconfirmed;
    return sentence.arg(nameOf(card), what);
}
